/*
 * Replaces the content of a memory stream by its packed or unpacked form and offers small text,
 * path and message helpers; the functions share no state. Both stream functions build the whole
 * result apart and clear the caller's stream only then, so an error on the way leaves its bytes in
 * place. The size header written by one bounds the reads of the other and exposes missing or
 * surplus data.
 */
#include "remotedb/untFunctions.h"

#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/WinApi.h"
#include "remotedb/ZLibStreams.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

void CompressStream(TMemoryStream* Stream)
{
    const Int64 size = Stream->GetSize();
    // Empty content gets no header; unpacking accepts zero bytes likewise.
    if (size == 0)
        return;
    TMemoryStream packed;
    Stream->SetPosition(0);
    {
        TZCompressionStream z(&packed, TCompressionLevel::clMax);
        z.CopyFrom(Stream, size);
        z.Finish();
    }
    // Lowest byte first: 300 is 0x12C and is written as 2C 01 and six zero bytes.
    Byte header[8];
    for (int i = 0; i < 8; ++i)
        header[i] = Byte(UInt64(size) >> (8 * i));
    Stream->Clear();
    Stream->WriteBuffer(header, 8);
    packed.SetPosition(0);
    Stream->CopyFrom(&packed, packed.GetSize());
    Stream->SetPosition(0);
}

void DecompressStream(TMemoryStream* Stream)
{
    if (Stream->GetSize() == 0)
        return;
    Stream->SetPosition(0);
    Byte header[8];
    // Fewer bytes than announced (or than the header takes) is a short read.
    if (Stream->Read(header, 8) != 8)
        throw EReadError();
    UInt64 size = 0;
    for (int i = 0; i < 8; ++i)
        size |= UInt64(header[i]) << (8 * i);
    if (size > UInt64(MaxInflatedBytes))
        throw EZDecompressionError("Compressed data announces %d bytes, more than the %d allowed",
                                  {Int64(std::min<UInt64>(size, UInt64(INT64_MAX))), MaxInflatedBytes});
    // The output grows as the data comes, so a header that lies costs nothing.
    std::vector<Byte> out;
    {
        TZDecompressionStream z(Stream);
        Byte chunk[65536];
        // Data cut before its end (zlib's "buffer error") is a short read as well.
        const auto read = [&z, &chunk](Integer count) {
            try {
                return z.Read(chunk, count);
            } catch (const EZDecompressionError& e) {
                if (e.ZCode() == Z_BUF_ERROR)
                    throw EReadError();
                throw;
            }
        };
        while (out.size() < size) {
            // Asks for no more than is still due: with 100000 bytes announced and a full first
            // read of 65536, the second asks for 34464.
            const Integer n = read(Integer(std::min<UInt64>(sizeof chunk, size - out.size())));
            if (n <= 0)
                throw EReadError();
            out.insert(out.end(), chunk, chunk + n);
        }
        // One byte past the announced size is enough to expose surplus data; an announced size of
        // 0 skips the loop and comes straight here.
        if (read(1) > 0)
            throw EZDecompressionError("Compressed data gives more than the %d bytes announced",
                                      {Int64(size)});
    }
    Stream->Clear();
    if (!out.empty())
        Stream->WriteBuffer(out.data(), out.size());
    Stream->SetPosition(0);
}

String GetModulePath() { return IncludeTrailingPathDelimiter(plat::ApplicationDir()); }

String GetTimeText() { return FormatDateTime("hhnnss", Now()); }

String GetDateText() { return FormatDateTime("yyyymmdd", Now()); }

bool IsDottedQuadIP(const String& Text)
{
    Integer parts = 0;
    size_t i = 0;
    while (true) {
        Integer value = 0;
        Integer digits = 0;
        // Leading zeros are allowed ("0010" is 10); the value stops growing past 255.
        while (i < Text.size() && Text[i] >= '0' && Text[i] <= '9') {
            // 256 is a lasting mark for "too large": a further digit gives at least 2560, cut to
            // 256 again, so a long run of digits cannot overflow.
            value = std::min(value * 10 + (Text[i] - '0'), 256);
            ++digits;
            ++i;
        }
        if (digits == 0 || value > 255)
            return false;
        ++parts;
        if (i == Text.size())
            return parts == 4;
        if (Text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
}

void ShowInfoAndAbort(const String& Text)
{
    MessageBox(nullptr, Text.c_str(), "提示信息", MB_OK | MB_ICONINFORMATION);
    Abort();
}

void SplitToList(const String& Text, TStrings* List, const String& Separator)
{
    List->Clear();
    String rest = Text;
    // An empty separator would be found at 0 and erase nothing, so the loop would not end; the
    // text is then kept as one entry.
    if (!Separator.empty()) {
        for (size_t p; (p = rest.find(Separator)) != String::npos;) {
            List->Add(rest.substr(0, p));
            rest.erase(0, p + Separator.size());
        }
    }
    // Trim only decides whether the rest is added, unchanged: "a,,b, " split at commas gives "a",
    // an empty entry and "b".
    if (!Trim(rest).empty())
        List->Add(rest);
}
