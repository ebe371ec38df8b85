// A report stream written byte by byte, independently of the engine's writers: one A4
// page, a master data band over 3 empty records and a memo "[_RM_Line]" in it, on the
// virtual printer. Options give the variants of older versions, scripts and damaged
// records.
#pragma once

#include "platform/core/Types.h"

#include <cstring>
#include <string>
#include <vector>

namespace r2test {

// The defaults give a complete version 53 stream. Version also moves two format limits in
// FixtureReport: from 52 on the header carries an offset to the page part, and above 50 the page
// is named by its class instead of by a byte.
struct FixtureOptions {
    uint16_t Version = 53;
    std::vector<std::string> Script;
    // An extra object record placed before the dictionary: its tag, class, an end
    // offset relative to the record's natural end, and its body.
    bool ExtraRecord = false;
    uint8_t ExtraTag = 62;
    std::string ExtraClass = "TR2Unknown";
    // 0 stores the true end of the extra record, a positive value points past it and a negative
    // one back into its body; the bytes written stay the same.
    int32_t ExtraEndShift = 0;
    std::string ExtraBody = std::string(7, '\x11');
    // The memo's text and the band's record count.
    std::string MemoLine = "[_RM_Line]";
    std::string Records = "3";
    std::string Signature = "RerezeZorizez Report File 3.0\x1a";
    std::string Title = "T";
};

class FixtureWriter {
public:
    std::string Bytes;

    void U8(uint8_t v) { Bytes.push_back(char(v)); }
    // Low byte first; bits above the sixteenth are dropped, so lengths passed by S must stay below
    // 65536.
    void U16(uint32_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void I32(int32_t v)
    {
        // Shifting the unsigned copy gives the two's complement bytes low byte first: 2100 (0x834)
        // becomes 34 08 00 00, and -1 four FF bytes.
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            U8(uint8_t(u >> (8 * i)));
    }
    void S(const std::string& t)
    {
        U16(uint32_t(t.size()));
        Bytes += t;
    }
    // The length counts bytes including the CR LF after each line, the last one too: the single
    // line "[_RM_Line]" is stored with length 12. An empty list is just a zero length.
    void Lines(const std::vector<std::string>& ls)
    {
        std::string t;
        for (const std::string& l : ls)
            t += l + "\r\n";
        I32(int32_t(t.size()));
        Bytes += t;
    }
    void Font(const std::string& Name, int32_t Size, uint16_t Style)
    {
        S(Name);
        I32(Size);
        U16(Style);
        I32(0);
        U16(134);
    }
    // Overwrites four bytes already written, in the byte order of I32, so a placeholder must have
    // been put at At first; the stream does not grow.
    void Patch(size_t At, int32_t v)
    {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            Bytes[At + size_t(i)] = char(uint8_t(u >> (8 * i)));
    }
    // The leading part shared by the band and the memo record; the fields of the class itself must
    // follow directly after it.
    void View(const std::string& Name, int32_t L, int32_t T, int32_t W, int32_t H, uint32_t Flags,
              const std::vector<std::string>& Memo)
    {
        U16(1);
        S(Name);
        for (int32_t v : {L, T, W, H, 529, 529})
            I32(v);
        I32(int32_t(Flags));
        I32(0x1FFFFFFF);
        U8(0);
        U8(0);
        for (int i = 0; i < 4; ++i) {
            U8(0);
            U8(0);
            I32(0);
            I32(265);
        }
        U16(0);
        U8(1);
        U16(0);
        S("");
        Lines(Memo);
        S("");
        S("");
        // The explicit length is needed because the literal begins with a zero byte; without it
        // the string would end up empty.
        Bytes += std::string("\x00\x00\x02\x2e", 4);
    }
};

inline std::string FixtureReport(const FixtureOptions& O = {})
{
    const std::string face = "宋体";
    FixtureWriter b;
    b.S(O.Signature);
    b.U16(O.Version);
    size_t bodyAt = 0;
    // The offset is not known yet, so a zero holds its place until the script has been written;
    // Patch then stores the position of the 255 byte that follows the header.
    if (O.Version >= 52) {
        b.U16(0);
        bodyAt = b.Bytes.size();
        b.I32(0);
    }
    b.S(O.Title);
    for (int i = 0; i < 4; ++i)
        b.S("");
    b.U8(1);
    b.I32(0);
    b.I32(0);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.S("Virtual Printer");
    b.Lines(O.Script);
    if (O.Version >= 52) {
        b.U16(0);
        b.Patch(bodyAt, int32_t(b.Bytes.size()));
    }
    b.U8(255);
    if (O.Version > 50)
        b.S("TR2ReportPage");
    else
        b.U8(1);
    b.U16(1);
    b.S("Page1");
    b.U8(1);
    b.I32(9);
    b.I32(2100);
    b.I32(2970);
    for (int i = 0; i < 4; ++i)
        b.I32(15000);
    b.U8(0);
    b.U8(0);
    b.I32(65535);
    b.U8(0);
    b.U8(0);
    const size_t k = b.Bytes.size();
    b.U8(0);
    // An absolute offset to the byte just after this number: one byte at k plus four for the
    // number itself, so k = 300 stores 305.
    b.I32(int32_t(k + 5));
    b.I32(0);
    b.I32(0);
    b.I32(-1);
    b.I32(-1);
    b.U8(0);
    b.U8(0);
    b.U8(0);
    b.U16(0);

    // Writes one record around Body: the end offset is reserved first and patched once the body's
    // length is known. It counts from the start of the stream, so the result must be read from
    // position 0.
    auto object = [&](uint8_t Tag, const std::string& Class, auto Body, int32_t EndShift = 0) {
        b.U8(Tag);
        b.S(Class);
        const size_t q = b.Bytes.size();
        b.I32(0);
        b.U8(0);
        Body();
        b.Patch(q, int32_t(b.Bytes.size()) + EndShift);
    };
    object(60, "TR2BandMasterData", [&] {
        b.View("MasterData1", 0, 20000, 180000, 7938, 0x18000200, {});
        b.U16(2);
        b.S(O.Records);
        b.S("");
        b.U8(1);
        b.Font(face, 10, 0);
        b.I32(0);
        b.S("");
        b.S("");
        b.U8(2);
        b.U8(3);
        b.I32(0);
        b.I32(5292);
        b.I32(1);
        b.I32(52917);
        b.S("");
        b.I32(0);
        b.S("");
    });
    object(0, "TR2MemoView", [&] {
        // Top and height equal those of the band, which places the memo inside it.
        b.View("Memo1", 0, 20000, 50000, 7938, 0x18000020, {O.MemoLine});
        b.U16(0);
        b.Font(face, 10, 0);
        b.U8(0);
        b.U8(0);
        b.I32(2);
        b.I32(0);
        b.S("");
        b.U8(0);
        b.U8(0);
        b.I32(0);
        b.I32(0x1FFFFFFF);
        b.S("");
        b.Font(face, 10, 2);
    });
    if (O.ExtraRecord)
        object(O.ExtraTag, O.ExtraClass, [&] { b.Bytes += O.ExtraBody; }, O.ExtraEndShift);
    b.U8(254);
    // A fixed number that does not follow O.Version, so an older report still gets this dictionary
    // version.
    b.U16(53);
    b.S("RerezeZorizez Dictionary File 30\x1a");
    b.I32(0);
    b.I32(0);
    return b.Bytes;
}

}  // namespace r2test
