#include "report/rptXML.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "report/rptUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr size_t kBufferSize = 4096;
// What the writer gathers before it hands it to the stream (a file takes one write call).
constexpr size_t kWriteBlock = 65536;
// Elements nested deeper than this count as a damaged document (keeps hostile input
// from exhausting the stack; report trees are a few levels deep).
constexpr Integer kMaxDepth = 200;
// The marker of an item left unloaded by a partial load or written while unloaded.
const char* const kUnloadedMark = " ld=\"0\"";
// The marker as FindAttributeWord looks for it.
constexpr std::string_view kUnloadedWord = "LD=\"0\"";

[[noreturn]] void InvalidFormat()
{
    throw TrptInvalidXMLException();
}

// Runs one read; a failure of the standard library inside it (input the reader did not
// foresee) leaves as the reader's own error, which every loader handles.
template <class Read>
void ReadOrFail(Read read)
{
    try {
        read();
    } catch (const Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    } catch (const std::exception&) {
        InvalidFormat();
    }
}

char UpperXMLByte(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool StartsWithAt(std::string_view s, size_t pos, std::string_view word)
{
    return pos <= s.size() && s.substr(pos, word.size()) == word;
}

// Where Word (in upper case) stands in Text right after a blank or at the start, Text's
// single-byte characters compared in upper case as UpperCase folds them (the bytes of
// a double-byte character as they are); npos when it does not.
size_t FindAttributeWord(const String& text, std::string_view word)
{
    const size_t n = text.size();
    if (word.empty() || word.size() > n)
        return String::npos;
    const bool ascii = std::all_of(word.begin(), word.end(), [](char c) { return Byte(c) < 0x80; });
    if (ascii) {
        // What follows a blank begins a character, and so does every byte after an ASCII
        // one: a match of an ASCII word folds every byte it covers. Only the places after
        // a blank need a look.
        const char* const first = text.data();
        const char* const last = first + n;
        for (const char* p = first; p && size_t(last - p) >= word.size();) {
            size_t k = 0;
            while (k < word.size() && UpperXMLByte(p[k]) == word[k])
                ++k;
            if (k == word.size())
                return size_t(p - first);
            p = static_cast<const char*>(std::memchr(p, ' ', size_t(last - p)));
            if (p)
                ++p;
        }
        return String::npos;
    }
    bool trail = false;   // text[i] is the second byte of a double-byte character
    for (size_t i = 0; i + word.size() <= n; ++i) {
        if (i == 0 || text[i - 1] == ' ') {
            bool t = trail;
            size_t k = 0;
            for (; k < word.size(); ++k) {
                const char c = text[i + k];
                if ((t ? c : UpperXMLByte(c)) != word[k])
                    break;
                t = !t && IsDBCSLeadByte(Byte(c)) && i + k + 1 < n;
            }
            if (k == word.size())
                return i;
        }
        trail = !trail && IsDBCSLeadByte(Byte(text[i])) && i + 1 < n;
    }
    return String::npos;
}

// Where the attribute Name starts in Text (the blank before it or the start of Text
// counts as its boundary), or npos. Both are compared in upper case.
size_t FindAttribute(const String& text, const String& name, size_t& valueStart)
{
    // The names asked for are ASCII, and mostly short: folded on the stack.
    char folded[32];
    String longer;
    std::string_view needle;
    if (name.size() + 2 <= sizeof folded) {
        for (size_t i = 0; i < name.size(); ++i)
            folded[i] = UpperXMLByte(name[i]);
        folded[name.size()] = '=';
        folded[name.size() + 1] = '"';
        needle = std::string_view(folded, name.size() + 2);
        // The second byte of a double-byte character is not folded.
        if (!std::all_of(name.begin(), name.end(), [](char c) { return Byte(c) < 0x80; }))
            needle = {};
    }
    if (needle.empty()) {
        longer = UpperCase(name) + "=\"";
        needle = longer;
    }
    const size_t pos = FindAttributeWord(text, needle);
    if (pos != String::npos)
        valueStart = pos + needle.size();
    return pos;
}

} // namespace

String AttributeValue(const String& Text, const String& Name)
{
    size_t start = 0;
    if (FindAttribute(Text, Name, start) == String::npos)
        return String();
    size_t end = Text.find('"', start);
    if (end == String::npos)
        end = Text.size();
    return UnescapeXMLText(std::string_view(Text).substr(start, end - start));
}

// ---------------------------------------------------------------------------------------
// Escaping

namespace {

// The reference that stands for one of the six escaped characters, nullptr for others.
const char* ReferenceOf(char32_t c)
{
    switch (c) {
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    case '"': return "&#34;";
    case '&': return "&#38;";
    case '<': return "&#60;";
    case '>': return "&#62;";
    default: return nullptr;
    }
}

// The escaping of AppendReportXMLText over bytes or UTF-16 units, written straight into
// room made at the end of Out a block of units at a time (five bytes a unit, the most a
// unit becomes) and cut to what was written. Put copies plain text from Text[i] to out,
// consuming at most up to Limit (a character begun before it is completed), advances i
// and returns the end of what it wrote.
template <class Ch, class PutPlain>
void AppendEscaped(String& Out, std::basic_string_view<Ch> Text, PutPlain Put)
{
    static constexpr Ch kQuot[] = {'&', 'q', 'u', 'o', 't', ';'};
    constexpr size_t kBlock = 4096;
    for (size_t i = 0; i < Text.size();) {
        const size_t limit = std::min(Text.size(), i + kBlock);
        const size_t start = Out.size();
        Out.resize(start + (limit - i) * 5);
        char* out = Out.data() + start;
        while (i < limit) {
            const char* reference = ReferenceOf(char32_t(Text[i]));
            if (!reference) {
                out = Put(out, Text, i, limit);
                continue;
            }
            size_t length = 1;
            if (Text[i] == '&' && Text.compare(i, 6, std::basic_string_view<Ch>(kQuot, 6)) == 0) {
                reference = "&#34;";
                length = 6;
            }
            std::memcpy(out, reference, 5);
            out += 5;
            i += length;
        }
        Out.resize(size_t(out - Out.data()));
    }
}

bool IsSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

void AppendReportXMLText(String& Out, std::string_view Text)
{
    // Runs of plain bytes are copied at once.
    AppendEscaped(Out, Text, [](char* out, std::string_view text, size_t& i, size_t limit) {
        size_t end = i + 1;
        while (end < limit && !ReferenceOf(char32_t(text[end])))
            ++end;
        std::memcpy(out, text.data() + i, end - i);
        out += end - i;
        i = end;
        return out;
    });
}

void AppendReportXMLText(String& Out, std::u16string_view Text)
{
    AppendEscaped(Out, Text, [](char* out, std::u16string_view text, size_t& i, size_t limit) {
        char32_t c = text[i++];
        if (c < 0x80) {
            // A run of plain ASCII is copied at once.
            *out++ = char(c);
            while (i < limit && text[i] < 0x80 && !ReferenceOf(text[i]))
                *out++ = char(text[i++]);
            return out;
        }
        if (IsSurrogate(char16_t(c))) {
            // A pair is one character; a lone half has no UTF-8 form.
            if (c >= 0xDC00 || i == text.size() || text[i] < 0xDC00 || text[i] > 0xDFFF) {
                *out++ = '?';
                return out;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
        }
        size_t n;
        if (c < 0x800) {
            *out = char(0xC0 | (c >> 6));
            n = 1;
        } else if (c < 0x10000) {
            *out = char(0xE0 | (c >> 12));
            n = 2;
        } else {
            *out = char(0xF0 | (c >> 18));
            n = 3;
        }
        for (size_t k = 1; k <= n; ++k)
            out[k] = char(0x80 | ((c >> (6 * (n - k))) & 0x3F));
        return out + n + 1;
    });
}

String EscapeReportXMLText(const String& Text)
{
    String out;
    out.reserve(Text.size() + 16);
    AppendReportXMLText(out, Text);
    return out;
}

String UnescapeXMLText(std::string_view Text)
{
    String out;
    out.reserve(Text.size());
    const size_t n = Text.size();
    size_t i = 0;
    while (i < n) {
        // The bytes up to the next '&' as they are.
        const auto* amp = static_cast<const char*>(std::memchr(Text.data() + i, '&', n - i));
        const size_t next = amp ? size_t(amp - Text.data()) : n;
        out.append(Text.data() + i, next - i);
        i = next;
        if (i == n)
            break;
        const char c = Text[i];
        if (c == '&' && i + 1 < n) {
            if (Text[i + 1] == '#') {
                // The text up to the next ';' is the character's code, taken modulo 256;
                // what is no integer there raises the conversion error. Without a ';'
                // before the end the text stays as it is.
                const auto* semi = static_cast<const char*>(std::memchr(Text.data() + i + 2, ';', n - i - 2));
                if (semi) {
                    const size_t j = size_t(semi - Text.data());
                    out += char(Byte(StrToInt(String(Text.substr(i + 2, j - i - 2)))));
                    i = j + 1;
                    continue;
                }
            } else {
                static const struct {
                    const char* name;
                    char ch;
                } kNamed[] = {{"quot;", '"'}, {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}};
                bool named = false;
                for (const auto& e : kNamed) {
                    if (StartsWithAt(Text, i + 1, e.name)) {
                        out += e.ch;
                        i += 1 + std::char_traits<char>::length(e.name);
                        named = true;
                        break;
                    }
                }
                if (named)
                    continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

namespace {

// Appends First..Last as a count of characters (the append of an iterator range goes the
// long way, through a general replace).
void AppendChars(String& Out, const char* First, const char* Last)
{
    Out.append(First, size_t(Last - First));
}

} // namespace

void AppendFloatXMLText(String& Out, Extended Value)
{
    char text[40];
    // Whole numbers of up to fifteen digits are their own text.
    if (std::fabs(Value) < 1e15 && Value == std::trunc(Value) && Value != 0) {
        AppendChars(Out, text, std::to_chars(text, text + sizeof text, Int64(Value)).ptr);
        return;
    }
    // The shortest decimal that reads back as the same double, when it has at most fifteen
    // significant digits, is also the nearest fifteen-digit decimal (doubles are finer than
    // fifteen digits), so it is the text rounding to fifteen digits gives; from 0.0001 to
    // below 1E15 that text has no exponent. The shortest form costs far less to find.
    if (std::fabs(Value) >= 1e-4 && std::fabs(Value) < 1e15) {
        const auto end = std::to_chars(text, text + sizeof text, double(Value), std::chars_format::fixed);
        if (end.ec == std::errc()) {
            char* digit = text;
            while (digit != end.ptr && (*digit == '-' || *digit == '0' || *digit == '.'))
                ++digit;
            const auto significant = (end.ptr - digit) - (std::find(digit, end.ptr, '.') != end.ptr ? 1 : 0);
            if (significant <= 15) {
                AppendChars(Out, text, end.ptr);
                return;
            }
        }
    }
    // Other numbers (neither zero nor very large or small) have the same fifteen
    // significant digits in the plain decimal form from to_chars, which also writes '.'
    // whatever the locale; an exponent form is the general formatter's business.
    if (Value != 0 && std::isfinite(Value)) {
        const auto end = std::to_chars(text, text + sizeof text, double(Value), std::chars_format::general, 15);
        if (end.ec == std::errc() && std::find(text, end.ptr, 'e') == end.ptr) {
            AppendChars(Out, text, end.ptr);
            return;
        }
    }
    String s = FloatToStr(Value);
    const char sep = FormatSettings.DecimalSeparator;
    if (sep != '.')
        std::replace(s.begin(), s.end(), sep, '.');
    Out += s;
}

String FloatToXMLText(Extended Value)
{
    String s;
    AppendFloatXMLText(s, Value);
    return s;
}

String ValueToXMLText(const Variant& Value)
{
    switch (VarType(Value)) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64:
        return IntToStr(Value.AsInt64());
    case varSingle: case varDouble: case varCurrency:
        return FloatToStr(Value.AsDouble());
    case varDate:
        return DateToStr(Value.AsDate());
    case varString: case varOleStr:
        return EscapeReportXMLText(Value.AsString());
    case varBoolean:
        return Value.AsBoolean() ? "1" : "0";
    default:
        return String();
    }
}

// ---------------------------------------------------------------------------------------
// TrptXMLItem

TrptXMLItem::~TrptXMLItem()
{
    Clear();
    if (parent_)
        parent_->Detach(this);
}

void TrptXMLItem::Detach(TrptXMLItem* Item)
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    if (it != items_.end())
        items_.erase(it);
    Item->parent_ = nullptr;
}

void TrptXMLItem::Clear()
{
    // The children are let go of first, so that none looks for itself in the list.
    std::vector<TrptXMLItem*> items;
    items.swap(items_);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        (*it)->parent_ = nullptr;
        delete *it;
    }
    if (unloadable_)
        loaded_ = false;
}

TrptXMLItem* TrptXMLItem::GetItem(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (%d)", {Index});
    return items_[size_t(Index)];
}

TrptXMLItem* TrptXMLItem::Add()
{
    auto* item = new TrptXMLItem;
    AddItem(item);
    return item;
}

void TrptXMLItem::AddItem(TrptXMLItem* Item)
{
    InsertItem(Count(), Item);
}

void TrptXMLItem::InsertItem(Integer Index, TrptXMLItem* Item)
{
    if (Item->parent_)
        Item->parent_->Detach(Item);
    Index = std::clamp(Index, 0, Count());
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
}

Integer TrptXMLItem::Find(const String& AName) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (AnsiSameText(items_[i]->name_, AName))
            return Integer(i);
    return -1;
}

TrptXMLItem* TrptXMLItem::FindOrAddItem(const String& AName)
{
    Integer i = Find(AName);
    if (i >= 0)
        return items_[size_t(i)];
    TrptXMLItem* item = Add();
    item->name_ = AName;
    return item;
}

Integer TrptXMLItem::IndexOf(const TrptXMLItem* Item) const
{
    auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : Integer(it - items_.begin());
}

String TrptXMLItem::GetProp(const String& AName) const
{
    return AttributeValue(text_, AName);
}

void TrptXMLItem::SetProp(const String& AName, const String& AValue)
{
    const String attribute = AName + "=\"" + EscapeReportXMLText(AValue) + "\"";
    size_t start = 0;
    size_t at = FindAttribute(text_, AName, start);
    if (at != String::npos) {
        size_t end = text_.find('"', start);
        end = end == String::npos ? text_.size() : end + 1;
        text_.erase(at, end - at);
    } else {
        at = text_.size();
    }
    const bool blank = at > 0 && text_[at - 1] != ' ';
    text_.insert(at, blank ? " " + attribute : attribute);
}

// ---------------------------------------------------------------------------------------
// TrptXMLReader

TrptXMLReader::TrptXMLReader(TStream* Stream)
    : stream_(Stream)
    , size_(Stream->GetSize())
    , position_(Stream->GetPosition())
    , buffer_(kBufferSize)
{
}

TrptXMLReader::~TrptXMLReader()
{
    stream_->SetPosition(position_);
}

bool TrptXMLReader::Fill()
{
    if (position_ >= size_)
        return false;
    fill_ = size_t(stream_->Read(buffer_.data(), Integer(kBufferSize)));
    next_ = 0;
    return fill_ != 0;
}

void TrptXMLReader::Consume(size_t Count)
{
    next_ += Count;
    position_ += Int64(Count);
}

Integer TrptXMLReader::NextChar()
{
    if (next_ == fill_ && !Fill())
        return -1;
    ++position_;
    return Byte(buffer_[next_++]);
}

void TrptXMLReader::SkipComment()
{
    // Up to two dashes directly followed by '>'; a third dash starts the count again.
    Integer dashes = 0;
    for (;;) {
        Integer c = NextChar();
        if (c < 0)
            return;
        if (c == '-') {
            dashes = dashes == 2 ? 0 : dashes + 1;
        } else {
            if (c == '>' && dashes == 2)
                return;
            dashes = 0;
        }
    }
}

bool TrptXMLReader::ReadTag(String& Tag, Int64& Start)
{
    for (;;) {
        // Whatever stands before the next '<' is passed over.
        for (;;) {
            if (next_ == fill_ && !Fill())
                return false;
            const char* from = buffer_.data() + next_;
            const auto* open = static_cast<const char*>(std::memchr(from, '<', fill_ - next_));
            if (open) {
                Consume(size_t(open - from) + 1);
                break;
            }
            Consume(fill_ - next_);
        }
        Start = position_ - 1;
        Tag.clear();
        bool comment = false;
        for (;;) {
            if (next_ == fill_ && !Fill())
                InvalidFormat();
            const char* from = buffer_.data() + next_;
            const char* const end = buffer_.data() + fill_;
            // The tag ends at '>'; a '<' before it is an error.
            const auto* close = static_cast<const char*>(std::memchr(from, '>', size_t(end - from)));
            const char* stop = close ? close : end;
            if (const auto* open = static_cast<const char*>(std::memchr(from, '<', size_t(stop - from))))
                stop = open;
            const size_t before = Tag.size();
            Tag.append(from, stop);
            // "<!--" opens a comment as soon as its third character is read.
            if (before < 3 && Tag.size() >= 3 && Tag.compare(0, 3, "!--") == 0) {
                Consume(3 - before);
                SkipComment();
                comment = true;
                break;
            }
            Consume(size_t(stop - from));
            if (stop == end)
                continue;
            Consume(1);
            if (*stop == '<')
                InvalidFormat();
            break;
        }
        if (!comment)
            return true;
    }
}

void TrptXMLReader::ReadHeader()
{
    ReadOrFail([this] {
        String tag;
        Int64 start = 0;
        if (!ReadTag(tag, start) || tag.compare(0, 4, "?xml") != 0)
            InvalidFormat();
        // The version is the three characters after "version=" and the quote that opens
        // the value (whatever stands there); a declaration cut short gives fewer.
        String version;
        const size_t at = tag.find("version=");
        if (at != String::npos && at + 9 < tag.size())
            version = tag.substr(at + 9, 3);
        LegacyFormat = version == "1.0" && tag.find("standalone=") == String::npos;
    });
}

TrptXMLReader::Outcome TrptXMLReader::NextTag(Int64& Start)
{
    if (!ReadTag(tag_, Start))
        return Outcome::End;
    if (!tag_.empty() && tag_.back() == ' ')
        tag_.pop_back();
    if (tag_.empty() || tag_[0] == ' ')
        return Outcome::End;   // a tag without a name
    return tag_[0] == '/' ? Outcome::Closing : Outcome::Element;
}

void TrptXMLReader::ReadElement(TrptXMLItem* Item, Int64 Start, bool Partial, Integer Depth)
{
    const size_t blank = tag_.find(' ');
    size_t nameEnd = std::min(blank, tag_.size());
    bool childless = false;
    if (tag_[nameEnd - 1] == '/') {
        --nameEnd;
        childless = true;
    }
    String text;
    if (blank != String::npos) {
        size_t textEnd = tag_.size();
        if (textEnd > blank + 1 && tag_[textEnd - 1] == '/') {
            --textEnd;
            childless = true;
        }
        text.assign(tag_, blank + 1, textEnd - blank - 1);
    }
    Item->SetName(tag_.substr(0, nameEnd));
    Item->SetText(std::move(text));
    Item->SetOffset(Start);
    if (!childless) {
        for (;;) {
            if (Depth + 1 > kMaxDepth)
                InvalidFormat();
            Int64 start = 0;
            const Outcome outcome = NextTag(start);
            if (outcome == Outcome::End)
                break;   // the end of the stream closes every open element
            if (outcome == Outcome::Closing) {
                const size_t closingEnd = tag_.find(' ');
                if (!AnsiSameText(tag_.substr(0, closingEnd), "/" + Item->GetName()))
                    InvalidFormat();
                break;
            }
            auto* child = new TrptXMLItem;
            Item->AddItem(child);
            try {
                ReadElement(child, start, Partial, Depth + 1);
            } catch (...) {
                delete child;
                throw;
            }
        }
    }
    // The unloaded marker, also when it is the only attribute (no blank before it).
    const size_t mark = FindAttributeWord(Item->GetText(), kUnloadedWord);
    if (mark != String::npos) {
        String t = " " + Item->GetText();
        t.erase(mark, std::char_traits<char>::length(kUnloadedMark));
        Item->SetText(t.empty() ? t : t.substr(1));
        // Read partially, the item stays in the source until it is loaded, and may go to
        // the temporary file again (written with its mark); read whole it is an item as
        // any other.
        if (Partial) {
            Item->SetUnloadable(true);
            Item->Clear();
            Item->SetOffset(Start);
            Item->SetInSource(true);
            Item->SetLoaded(false);
        }
    }
}

void TrptXMLReader::ReadRootItem(TrptXMLItem* Item, bool Partial)
{
    ReadOrFail([&] {
        Int64 start = 0;
        if (NextTag(start) == Outcome::Element)
            ReadElement(Item, start, Partial, 0);
    });
}

namespace {

// Reads the element at Offset of Stream into Item completely, keeping Item's attribute
// text (the item was unloaded; what it holds now is what counts).
void ReadItemAt(TStream* stream, Int64 offset, TrptXMLItem* item)
{
    const String text = item->GetText();
    const Int64 saved = stream->GetPosition();
    stream->SetPosition(offset);
    try {
        TrptXMLReader reader(stream);
        item->Clear();
        reader.ReadRootItem(item, false);
    } catch (...) {
        stream->SetPosition(saved);
        item->SetText(text);
        throw;
    }
    stream->SetPosition(saved);
    item->SetText(text);
    item->SetOffset(offset);
    item->SetLoaded(true);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TrptXMLWriter

TrptXMLWriter::TrptXMLWriter(TStream* Stream, bool Indented, TStream* TempStream, TStream* SourceStream)
    : stream_(Stream), indented_(Indented), temp_(TempStream), source_(SourceStream)
{
}

TrptXMLWriter::~TrptXMLWriter() = default;

void TrptXMLWriter::Put(std::string_view Text)
{
    buffer_ += Text;
    FlushFull();
}

void TrptXMLWriter::FlushFull()
{
    if (buffer_.size() > kWriteBlock)
        Flush();
}

void TrptXMLWriter::Flush()
{
    if (!buffer_.empty())
        stream_->WriteBuffer(buffer_.data(), Int64(buffer_.size()));
    buffer_.clear();
}

void TrptXMLWriter::WriteHeader(bool Legacy)
{
    Put(Legacy ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               : "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");
    Put(indented_ ? "\r\n" : "");
}

void TrptXMLWriter::BeginElement(const String& Name, Integer Level)
{
    if (indented_)
        buffer_.append(size_t(Level) * 2, ' ');
    buffer_ += '<';
    buffer_ += Name;
}

void TrptXMLWriter::EndLine()
{
    if (indented_)
        buffer_ += "\r\n";
}

void TrptXMLWriter::EndStartTag(bool HasChildren)
{
    buffer_ += HasChildren ? ">" : "/>";
    EndLine();
    FlushFull();
}

void TrptXMLWriter::EndElement(const String& Name, Integer Level)
{
    if (indented_)
        buffer_.append(size_t(Level) * 2, ' ');
    buffer_ += "</";
    buffer_ += Name;
    buffer_ += '>';
    EndLine();
    FlushFull();
}

void TrptXMLWriter::WriteItem(TrptXMLItem* Item, Integer Level)
{
    TStream* from = Item->GetInSource() ? source_ : temp_;
    const bool readBack = from && Item->GetUnloadable() && !Item->GetLoaded();
    if (readBack)
        ReadItemAt(from, Item->GetOffset(), Item);
    const String& name = Item->GetName();
    BeginElement(name, Level);
    const String& text = Item->GetText();
    if (!text.empty()) {
        if (text[0] != ' ')
            buffer_ += ' ';
        buffer_ += text;
    }
    if (Item->GetUnloadable())
        buffer_ += kUnloadedMark;
    if (Item->Count() == 0 && !Item->GetValue().empty()) {
        buffer_ += '>';
        buffer_ += Item->GetValue();
        buffer_ += "</";
        buffer_ += name;
        buffer_ += '>';
        EndLine();
        FlushFull();
    } else {
        EndStartTag(Item->Count() > 0);
    }
    for (Integer i = 0; i < Item->Count(); ++i)
        WriteItem(Item->GetItem(i), Level + 1);
    if (Item->Count() > 0)
        EndElement(name, Level);
    if (readBack)
        Item->Clear();
}

// ---------------------------------------------------------------------------------------
// TrptXMLDocument

TrptXMLDocument::TrptXMLDocument() : root_(std::make_unique<TrptXMLItem>())
{
}

TrptXMLDocument::~TrptXMLDocument()
{
    DeleteTempFile();
}

void TrptXMLDocument::Clear()
{
    root_->Clear();
    DeleteTempFile();
}

void TrptXMLDocument::LoadFromStream(TStream* Stream, bool Partial)
{
    DeleteTempFile();
    root_->Clear();
    root_->SetOffset(0);
    {
        TrptXMLReader reader(Stream);
        reader.ReadHeader();
        legacyHeader_ = reader.LegacyFormat;
        reader.ReadRootItem(root_.get(), Partial);
    }
    if (Partial)
        sourceStream_.reset(Stream);
}

void TrptXMLDocument::SaveToStream(TStream* Stream)
{
    TrptXMLWriter writer(Stream, indented_, tempStream_.get(), sourceStream_.get());
    writer.WriteHeader(legacyHeader_);
    writer.WriteItem(root_.get());
    writer.Flush();
}

void TrptXMLDocument::CreateTempFile()
{
    if (tempFileCreated_)
        return;
    // The folder is used as given: a long TempDir must not send files elsewhere.
    const String folder = !tempDir_.empty() && DirectoryExists(tempDir_) ? tempDir_ : GetTempPath();
    tempFileName_ = MakeTempFileName(folder);
    tempStream_ = std::make_unique<TFileStream>(tempFileName_, fmOpenReadWrite);
    tempFileCreated_ = true;
}

void TrptXMLDocument::DeleteTempFile()
{
    sourceStream_.reset();
    tempStream_.reset();
    if (tempFileCreated_) {
        ::DeleteFile(tempFileName_);
        tempFileName_.clear();
        tempFileCreated_ = false;
    }
}

void TrptXMLDocument::UnloadItem(TrptXMLItem* Item)
{
    if (!Item->GetLoaded() || !Item->GetUnloadable())
        return;
    CreateTempFile();
    const Int64 offset = tempStream_->Seek(0, soEnd);
    // Items inside it that are unloaded themselves are read back and written with it.
    TrptXMLWriter writer(tempStream_.get(), indented_, tempStream_.get(), sourceStream_.get());
    writer.WriteItem(Item, 0);
    writer.Flush();
    Item->SetOffset(offset);
    Item->SetInSource(false);
    Item->Clear();
}

void TrptXMLDocument::LoadItem(TrptXMLItem* Item)
{
    TStream* from = Item->GetInSource() ? sourceStream_.get() : tempStream_.get();
    if (!from || !Item->GetUnloadable() || Item->GetLoaded())
        return;
    ReadItemAt(from, Item->GetOffset(), Item);
}
