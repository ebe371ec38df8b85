/*
 * Holds UTF-16 lines, each paired with an object pointer the list does not own, and converts them
 * to and from flat text, byte streams, 8-bit string lists and property streaming. Loading from a
 * file or stream hands the decoded text to SetText, which rebuilds the list by splitting at
 * breaks; saving starts from GetText, which joins the lines again. Objects travel only through the
 * Assign, AddStrings and AssignTo routes, as the text and stream forms carry lines alone. The free
 * functions at the end pick a code page or locale for a font character set.
 */
#include "report/rptWideStrings.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Filer.h"

#include <algorithm>

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kLineSeparator = u'\u2028';

// A line of a text ends at CR, LF and U+2028; the text itself ends at a NUL.
bool EndsLine(char16_t c)
{
    return c == kCR || c == kLF || c == kLineSeparator || c == u'\0';
}

[[noreturn]] void OutOfBounds()
{
    throw Exception("Wide String Out of Bounds");
}

WideString FromUtf16LE(const String& bytes)
{
    WideString w;
    w.reserve(bytes.size() / 2);
    // The bound i + 1 drops an odd last byte. Byte() stops a byte of 0x80 or more from being
    // sign-extended over the other half of the unit.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        w += char16_t(Byte(bytes[i]) | (Byte(bytes[i + 1]) << 8));
    return w;
}

String ToUtf16LE(const WideString& text)
{
    String bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first whatever the machine's byte order: U+2028 becomes 28 20.
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

} // namespace

TWideStrings::~TWideStrings()
{
    Clear();
}

void TWideStrings::Clear()
{
    lines_.clear();
}

WideString TWideStrings::GetStrings(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        return WideString();
    return lines_[size_t(Index)].text;
}

void TWideStrings::CheckInsertIndex(Integer Index) const
{
    if (Index < 0 || Index > GetCount())
        OutOfBounds();
}

// Replacing a line changes its text only; the object stored with it stays.
void TWideStrings::SetStrings(Integer Index, const WideString& S)
{
    CheckInsertIndex(Index);
    if (Index == GetCount())
        Add(S);
    else
        lines_[size_t(Index)].text = S;
}

void TWideStrings::Insert(Integer Index, const WideString& S)
{
    // Must come before the iterator arithmetic, since begin() + Index outside 0..Count is
    // undefined.
    CheckInsertIndex(Index);
    lines_.insert(lines_.begin() + Index, Line{S, nullptr});
}

TObject* TWideStrings::GetObjects(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    return lines_[size_t(Index)].object;
}

void TWideStrings::SetObjects(Integer Index, TObject* AObject)
{
    if (Index >= 0 && Index < GetCount())
        lines_[size_t(Index)].object = AObject;
}

Integer TWideStrings::Add(const WideString& S)
{
    lines_.push_back(Line{S, nullptr});
    return GetCount() - 1;
}

Integer TWideStrings::AddObject(const WideString& S, TObject* AObject)
{
    Integer i = Add(S);
    lines_[size_t(i)].object = AObject;
    return i;
}

void TWideStrings::AddStrings(const TWideStrings* Source)
{
    const std::vector<Line> copy = Source->lines_;   // Source may be this list
    lines_.insert(lines_.end(), copy.begin(), copy.end());
}

void TWideStrings::Delete(Integer Index)
{
    if (Index < 0 || Index >= GetCount())
        throw EListError("List index out of bounds (%d)", {Index});
    lines_.erase(lines_.begin() + Index);
}

Integer TWideStrings::IndexOf(const WideString& S) const
{
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].text == S)
            return Integer(i);
    return -1;
}

// An empty list gives empty text, while one empty line gives a single CR LF, so SetText can tell
// the two apart.
WideString TWideStrings::GetText() const
{
    WideString text;
    for (const Line& line : lines_) {
        text += line.text;
        text += u"\r\n";
    }
    return text;
}

// Each pass takes one line and then at most one CR, one LF and one U+2028, in that order. So
// "a\r\n\r\nb" gives "a", "", "b", and "a\n\rb" gives the same three lines, because a CR after an
// LF starts a new break.
void TWideStrings::SetText(const WideString& Value)
{
    Clear();
    const size_t n = Value.size();
    size_t i = 0;
    while (i < n) {
        size_t start = i;
        while (i < n && !EndsLine(Value[i]))
            ++i;
        lines_.push_back(Line{WideString(Value, start, i - start), nullptr});
        if (i < n && Value[i] == kCR)
            ++i;
        if (i < n && Value[i] == kLF)
            ++i;
        if (i < n && Value[i] == kLineSeparator)
            ++i;
        // Nothing above steps over a NUL, so without this break the loop would add empty lines
        // forever.
        if (i < n && Value[i] == u'\0')
            break;
    }
}

void TWideStrings::SetText(WideString&& Value)
{
    // A text without a break (as most texts of report objects are) becomes the one line.
    if (!Value.empty() && std::none_of(Value.begin(), Value.end(), EndsLine)) {
        Clear();
        lines_.push_back(Line{std::move(Value), nullptr});
        return;
    }
    // Empty text comes this way too and leaves the list with no lines, not with one empty line.
    SetText(static_cast<const WideString&>(Value));
}

void TWideStrings::LoadFromStream(TStream* Stream)
{
    // Reading starts at the stream's current position, so text that follows other data can be
    // loaded once the caller has moved past that data.
    const Int64 size = Stream->GetSize() - Stream->GetPosition();
    if (size <= 0) {
        Clear();
        return;
    }
    String bytes(size_t(size), '\0');
    Stream->ReadBuffer(bytes.data(), Int64(size));
    // The Byte casts matter where char is signed: a plain char would never compare equal to 0xFF.
    if (size > 2 && Byte(bytes[0]) == 0xFF && Byte(bytes[1]) == 0xFE)
        SetText(FromUtf16LE(bytes.substr(2)));
    else
        SetText(AnsiToWide(bytes, CP_ACP));
}

void TWideStrings::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TWideStrings::SaveToStream(TStream* Stream) const
{
    const String bytes = ToUtf16LE(GetText());
    if (!bytes.empty())
        Stream->WriteBuffer(bytes.data(), Int64(bytes.size()));
}

void TWideStrings::SaveToFile(const String& FileName) const
{
    TFileStream stream(FileName, fmCreate);
    const Byte mark[2] = {0xFF, 0xFE};
    // SaveToStream writes no mark of its own, so it has to go out before the text.
    stream.WriteBuffer(mark, 2);
    SaveToStream(&stream);
}

void TWideStrings::Assign(TPersistent* Source)
{
    if (auto* wide = dynamic_cast<TWideStrings*>(Source)) {
        // Without this test, assigning a list to itself would clear the lines before they were
        // copied.
        if (wide == this)
            return;
        Clear();
        AddStrings(wide);
        return;
    }
    inherited::Assign(Source);
}

// Lines are converted one at a time and never pass through SetText, so a line that contains a
// break stays one line.
void TWideStrings::Assign(const TStrings& Source)
{
    Clear();
    for (Integer i = 0; i < Source.Count(); ++i)
        AddObject(AnsiToWide(Source.Get(i), CP_ACP), Source.GetObject(i));
}

void TWideStrings::AssignTo(TStrings& Dest) const
{
    Dest.BeginUpdate();
    try {
        Dest.Clear();
        for (const Line& line : lines_)
            Dest.AddObject(WideToAnsi(line.text, CP_ACP), line.object);
    } catch (...) {
        Dest.EndUpdate();
        throw;
    }
    Dest.EndUpdate();
}

void TWideStrings::DefineProperties(TFiler* Filer)
{
    // The handlers capture this, so the list must outlive the filer's use of them.
    Filer->DefineProperty("UTF8", [this](TReader* r) { ReadUtf8(r); },
                          [this](TWriter* w) { WriteUtf8(w); }, GetCount() > 0);
    Filer->DefineProperty("Strings", [this](TReader* r) { ReadStrings(r); }, nullptr, false);
}

void TWideStrings::WriteUtf8(TWriter* Writer)
{
    Writer->WriteListBegin();
    for (const Line& line : lines_)
        Writer->WriteString(WideToUtf8(line.text));
    Writer->WriteListEnd();
}

void TWideStrings::ReadUtf8(TReader* Reader)
{
    Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
        // The stored kind decides the decoding: 8-bit strings hold UTF-8 here, and other kinds are
        // read as wide text directly.
        const TValueType kind = Reader->NextValue();
        if (kind == vaString || kind == vaLString)
            Add(Utf8ToWide(Reader->ReadString()));
        else
            Add(Reader->ReadWideString());
    }
    Reader->ReadListEnd();
}

// Differs from ReadUtf8 only in taking 8-bit strings as system code page text. Both clear first,
// so if a stream held both properties, the one read last would win.
void TWideStrings::ReadStrings(TReader* Reader)
{
    Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
        const TValueType kind = Reader->NextValue();
        if (kind == vaString || kind == vaLString)
            Add(AnsiToWide(Reader->ReadString(), CP_ACP));
        else
            Add(Reader->ReadWideString());
    }
    Reader->ReadListEnd();
}

// ---------------------------------------------------------------------------------------
// Character sets

Cardinal CodePageOfCharset(Byte Charset)
{
    switch (Charset) {
    case DEFAULT_CHARSET: return CharsetToCodePage(DEFAULT_CHARSET);
    // On Windows CP_MACCP and CP_OEMCP are placeholders that the conversion resolves to the
    // system's own pages, so the result is not always a real page number.
    case MAC_CHARSET: return CP_MACCP;
    case OEM_CHARSET: return CP_OEMCP;
    case SYMBOL_CHARSET: return CP_SYMBOL;
    case ANSI_CHARSET: case SHIFTJIS_CHARSET: case HANGEUL_CHARSET: case JOHAB_CHARSET:
    case GB2312_CHARSET: case CHINESEBIG5_CHARSET: case GREEK_CHARSET: case TURKISH_CHARSET:
    case VIETNAMESE_CHARSET: case HEBREW_CHARSET: case ARABIC_CHARSET: case BALTIC_CHARSET:
    case RUSSIAN_CHARSET: case THAI_CHARSET: case EASTEUROPE_CHARSET:
        return CharsetToCodePage(Charset);
    default:
        // The system knows no code page for it.
        throw EOSError();
    }
}

WideString AnsiToWideStr(const String& S, Byte Charset, Cardinal CodePage)
{
    // Resolved before the test for empty text, so an unknown character set throws even when there
    // is nothing to convert. CP_ACP is itself 0 on Windows, so passing it selects the page of
    // Charset.
    if (CodePage == 0)
        CodePage = CodePageOfCharset(Charset);
    return S.empty() ? WideString() : AnsiToWide(S, CodePage);
}

String WideToAnsiStr(const WideString& W, Byte Charset, Cardinal CodePage)
{
    if (CodePage == 0)
        CodePage = CodePageOfCharset(Charset);
    return W.empty() ? String() : WideToAnsi(W, CodePage);
}

Cardinal LocaleOfCharset(Byte Charset)
{
    switch (Charset) {
    case SHIFTJIS_CHARSET: return 1041;
    case HANGEUL_CHARSET: return 1042;
    case JOHAB_CHARSET: return 2066;
    case GB2312_CHARSET: return 2052;
    case CHINESEBIG5_CHARSET: return 3076;
    case GREEK_CHARSET: return 1032;
    case TURKISH_CHARSET: return 1055;
    case VIETNAMESE_CHARSET: return 1066;
    case HEBREW_CHARSET: return 1037;
    case ARABIC_CHARSET: return 13313;
    case BALTIC_CHARSET: return 1061;
    case RUSSIAN_CHARSET: return 1049;
    case THAI_CHARSET: return 1054;
    case EASTEUROPE_CHARSET: return 1029;
    // Unlike CodePageOfCharset, an unknown character set is no error here. ANSI_CHARSET and
    // DEFAULT_CHARSET also end up here, so their result can differ between threads.
    default: return GetThreadLocale();
    }
}
