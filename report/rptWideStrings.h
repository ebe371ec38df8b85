// TWideStrings: the report library's list of wide (UTF-16) lines with an object each,
// used for the text of text objects, laid-out lines and resource texts; and the
// conversions between 8-bit and wide text in the code page of a font's character set.
#pragma once

#include "platform/rtti/Persistent.h"

#include <vector>

class TStream;
class TStrings;

class TWideStrings : public TPersistent {
    TALO_CLASS(TWideStrings, TPersistent)
public:
    TWideStrings() = default;
    ~TWideStrings() override;

    void Clear();
    Integer GetCount() const { return Integer(lines_.size()); }
    Integer Count() const { return GetCount(); }
    // An empty line out of range.
    WideString GetStrings(Integer Index) const;
    // The line at Index, which must be in range, read in place.
    const WideString& LineAt(Integer Index) const { return lines_[size_t(Index)].text; }
    // Replaces the line; appends at Index = Count; "Wide String Out of Bounds" beyond.
    void SetStrings(Integer Index, const WideString& S);
    // Inserts before Index (appends at Count); "Wide String Out of Bounds" outside
    // 0..Count.
    void Insert(Integer Index, const WideString& S);
    // nullptr out of range; writes out of range are ignored.
    TObject* GetObjects(Integer Index) const;
    void SetObjects(Integer Index, TObject* AObject);
    Integer Add(const WideString& S);
    Integer AddObject(const WideString& S, TObject* AObject);
    void AddStrings(const TWideStrings* Source);
    // "List index out of bounds (%d)" out of range.
    void Delete(Integer Index);
    // Compared code unit by code unit.
    Integer IndexOf(const WideString& S) const;
    // Every line followed by CR LF.
    WideString GetText() const;
    // Lines end at CR, LF, CR LF or U+2028 (and the combinations of CR, LF, U+2028 in
    // that order); a NUL ends the text; a break at the very end adds no empty line.
    void SetText(const WideString& Value);
    void SetText(WideString&& Value);

    // UTF-16 little-endian after the mark FF FE, else 8-bit text of the system code page.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    // UTF-16 little-endian without a mark (the stream form the lists were stored in).
    void SaveToStream(TStream* Stream) const;
    // With the mark FF FE, so that the file loads back as wide text.
    void SaveToFile(const String& FileName) const;

    // From another TWideStrings (anything else: the platform's assign error).
    void Assign(TPersistent* Source) override;
    // From and to 8-bit lines of the system code page, with their objects.
    void Assign(const TStrings& Source);
    void AssignTo(TStrings& Dest) const;

protected:
    // "UTF8": the lines as UTF-8 strings (written when there are lines); "Strings": the
    // older form of the lines (read only).
    void DefineProperties(TFiler* Filer) override;

private:
    struct Line {
        WideString text;
        TObject* object = nullptr;
    };
    void CheckInsertIndex(Integer Index) const;
    void ReadUtf8(class TReader* Reader);
    void WriteUtf8(class TWriter* Writer);
    void ReadStrings(class TReader* Reader);

    std::vector<Line> lines_;
};

// The code page of a font character set (DEFAULT_CHARSET: the system's, 936).
Cardinal CodePageOfCharset(Byte Charset);
// 8-bit text to wide and back in CodePage, or, when CodePage is 0, in the code page of
// Charset.
WideString AnsiToWideStr(const String& S, Byte Charset, Cardinal CodePage = 0);
String WideToAnsiStr(const WideString& W, Byte Charset, Cardinal CodePage = 0);
// The locale identifier of a character set; other character sets give the thread's
// locale.
Cardinal LocaleOfCharset(Byte Charset);
