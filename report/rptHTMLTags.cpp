// Inline tags of text objects and the measuring of characters in their styles.
#include "report/rptGraphicUtils.h"

#include "platform/core/CodePage.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Gdi.h"
#include "report/rptUtils.h"
#include "report/rptWideStrings.h"

#include <algorithm>
#include <cstdint>

namespace {

WideChar AsciiUpper(WideChar c)
{
    // Moves only a to z, by 32: "b" (98) becomes "B" (66). Letters outside ASCII stay as they are,
    // which is enough because tag words are plain ASCII.
    return c >= u'a' && c <= u'z' ? WideChar(c - 32) : c;
}

// Line has Word at Index, letters compared without case.
bool HasAt(const WideString& Line, size_t Index, const char* Word)
{
    // Only the letter from Line is raised, so Word has to be given in capitals. A line that ends
    // inside the word does not match.
    for (; *Word; ++Word, ++Index)
        if (Index >= Line.size() || AsciiUpper(Line[Index]) != WideChar(*Word))
            return false;
    return true;
}

bool IsHexDigit(WideChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// The colour of a font tag's value: "#RRGGBB" in double quotes, or a colour name without
// its "cl". False for anything else (the tag then stays as text).
bool TagColor(const WideString& Value, TColor& Color)
{
    // More than three characters means at least one digit between the opening quote with its "#"
    // and the closing quote.
    if (Value.size() > 3 && Value[0] == u'"' && Value[1] == u'#' && Value.back() == u'"') {
        const WideString digits = Value.substr(2, Value.size() - 3);
        // Fewer than six digits are accepted and read as one number: "#FF" gives 0x0000FF, which
        // is blue.
        if (digits.empty() || digits.size() > 6)
            return false;
        Cardinal rgb = 0;
        for (WideChar c : digits) {
            if (!IsHexDigit(c))
                return false;
            const WideChar u = AsciiUpper(c);
            rgb = rgb * 16 + Cardinal(u <= u'9' ? u - u'0' : u - u'A' + 10);
        }
        // TColor keeps red in the lowest byte, so the outer two bytes change places: "#FF8000" is
        // read as 0xFF8000 and stored as 0x0080FF.
        Color = TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
        return true;
    }
    String name = "cl";
    for (WideChar c : Value) {
        // Blanks, control characters and anything beyond ASCII are refused, so the narrowing to
        // char below loses nothing.
        if (c <= u' ' || c > 0x7E)
            return false;
        name += char(c);
    }
    Integer value = 0;
    if (Value.empty() || !IdentToColor(name, value))
        return false;
    Color = TColor(value);
    return true;
}

} // namespace

// Needed before the first line of a new text: colour, size, style and position carry over from one
// ExpandTags call to the next.
void TrptHTMLTagsList::Reset(TColor ADefaultColor, Integer ADefaultSize, TFontStyles ADefaultStyle)
{
    lines_.clear();
    DefaultColor = ADefaultColor;
    DefaultSize = ADefaultSize;
    DefaultStyle = ADefaultStyle;
    color_ = ADefaultColor;
    size_ = ADefaultSize;
    style_ = ADefaultStyle;
    baselineShift_ = 0;
    noWrap_ = false;
    // Positions count from 1.
    nextPosition_ = 1;
}

// Records the current state for the next visible character. NoChange tells MeasureCharacters that
// the character can join the run before it.
void TrptHTMLTagsList::Append(TrptHTMLTags& Tags)
{
    TrptHTMLTag tag;
    tag.CharPos = nextPosition_;
    tag.FontSize = size_;
    tag.BaselineShift = baselineShift_;
    tag.FontStyle = style_;
    tag.FontColor = color_;
    tag.NoWrap = noWrap_;
    tag.Reduced = size_ != DefaultSize;
    // Without tags nothing alters the state, so no character starts a run.
    if (!AllowTags) {
        tag.NoChange = true;
    } else {
        const TrptHTMLTag* previous = nullptr;
        // The previous character is the last one of this line or, at a line's start, the last one
        // stored in lines_. ExpandTags does not store its result there itself. With neither, the
        // defaults are compared.
        if (!Tags.empty())
            previous = &Tags.back();
        else if (!lines_.empty() && !lines_.back().empty())
            previous = &lines_.back().back();
        if (previous)
            tag.NoChange = tag.FontStyle == previous->FontStyle && tag.FontColor == previous->FontColor &&
                           tag.FontSize == previous->FontSize && tag.BaselineShift == previous->BaselineShift &&
                           tag.NoWrap == previous->NoWrap;
        else
            tag.NoChange = tag.FontStyle == DefaultStyle && tag.FontColor == DefaultColor &&
                           tag.FontSize == DefaultSize;
    }
    Tags.push_back(tag);
}

// Replaces Line with its visible text and returns one entry per character left, so both share the
// same index. A tag left open at the end of the line stays in force for the next call.
TrptHTMLTags TrptHTMLTagsList::ExpandTags(WideString& Line)
{
    TrptHTMLTags tags;
    tags.reserve(Line.size());
    WideString text;
    text.reserve(Line.size());
    // A default size of 10 gives 6.67, rounded to 7. MeasureCharacters uses the same factor for
    // the widths.
    const Integer reduced = Integer(Round(DefaultSize / 1.5));
    size_t i = 0;
    while (i < Line.size()) {
        // Stays 0 unless a known tag is read completely; the "<" is then kept as ordinary text.
        size_t length = 0;
        if (AllowTags && Line[i] == u'<') {
            const bool closing = i + 1 < Line.size() && Line[i + 1] == u'/';
            const size_t name = i + (closing ? 2 : 1);
            // The styles switched by a tag of their own.
            struct Switch {
                const char* word;
                TFontStyle style;
            };
            // The ">" is part of each word, so "<br>" is not taken for "<b>".
            static const Switch switches[] = {
                {"B>", fsBold}, {"I>", fsItalic}, {"U>", fsUnderline}, {"STRIKE>", fsStrikeOut}};
            for (const Switch& s : switches) {
                if (HasAt(Line, name, s.word)) {
                    if (closing)
                        style_.Exclude(s.style);
                    else
                        style_.Include(s.style);
                    // Counted from the "<": "</b>" gives 2 + 2 = 4.
                    length = name - i + std::char_traits<char>::length(s.word);
                    break;
                }
            }
            if (length == 0 && (HasAt(Line, name, "SUB>") || HasAt(Line, name, "SUP>"))) {
                const bool sub = HasAt(Line, name, "SUB>");
                // Either closing tag restores the default size and baseline, whichever of the two
                // was opened.
                size_ = closing ? DefaultSize : reduced;
                baselineShift_ = !closing && sub ? 1 : 0;
                length = name - i + 4;
            } else if (length == 0 && HasAt(Line, name, "NOWRAP>")) {
                noWrap_ = !closing;
                length = name - i + 7;
            } else if (length == 0 && closing && HasAt(Line, name, "FONT>")) {
                // Colours do not nest: closing an inner font tag goes back to the default, not to
                // the outer tag's colour.
                color_ = DefaultColor;
                length = name - i + 5;
            } else if (length == 0 && !closing && HasAt(Line, name, "FONT COLOR")) {
                // "=", blanks allowed around it, then the value up to the next ">".
                size_t p = name + 10;
                while (p < Line.size() && Line[p] == u' ')
                    ++p;
                // For "<font color=Red>" at index 0, p is 11 (the "="), end is 15 and the value
                // runs from 12 to 14, so length becomes 16.
                const size_t end = Line.find(u'>', p);
                if (p < Line.size() && Line[p] == u'=' && end != WideString::npos) {
                    size_t from = p + 1;
                    while (from < end && Line[from] == u' ')
                        ++from;
                    size_t to = end;
                    while (to > from && Line[to - 1] == u' ')
                        --to;
                    TColor color = 0;
                    if (TagColor(Line.substr(from, to - from), color)) {
                        color_ = color;
                        length = end + 1 - i;
                    }
                }
            }
        }
        // Skipped tags still advance the position, so CharPos refers to the text with its tags: in
        // "a<b>c" the "c" has CharPos 5.
        if (length > 0) {
            nextPosition_ += Integer(length);
            i += length;
            continue;
        }
        text += Line[i];
        Append(tags);
        ++nextPosition_;
        ++i;
    }
    // A line that is empty or holds only tags becomes one blank, so the result has at least one
    // entry. The blank takes up no position.
    if (text.empty()) {
        text.push_back(u' ');
        Append(tags);
    }
    nextPosition_ += 2;   // the line break
    Line = text;
    return tags;
}

// Passes the text through the charset's code page and back, so characters the charset lacks come
// back as the conversion replaces them.
WideString rptTextInCharset(const WideString& Text, Byte Charset)
{
    const Cardinal codePage = CodePageOfCharset(Charset);
    WideString text = AnsiToWide(WideToAnsi(Text, codePage), codePage);
    // The length must not change, because widths and tags are matched to characters by index.
    if (text.size() == Text.size())
        return text;
    // A character outside the basic plane: one by one.
    text.clear();
    for (WideChar c : Text) {
        const WideString one = AnsiToWide(WideToAnsi(WideString(1, c), codePage), codePage);
        // What does not come back as exactly one character becomes "?", which keeps the length
        // equal to Text's.
        text += one.size() == 1 ? one[0] : u'?';
    }
    return text;
}

// Measures run by run, fills Widths with one entry per character and returns their sum. The font
// must already have the style in force before Text, since a first character marked NoChange leaves
// it alone. Afterwards it keeps the last style set.
Integer TrptHTMLTagsList::MeasureCharacters(TCanvas* Canvas, const WideString& Text, const TrptHTMLTags& Tags,
                                            Integer Spacing, bool DefaultCharset, std::vector<Integer>& Widths) const
{
    const size_t n = Text.size();
    Widths.assign(n, 0);
    if (n == 0)
        return 0;
    TFont* font = Canvas->GetFont();
    const WideString text =
        !DefaultCharset && font->GetCharset() != DEFAULT_CHARSET ? rptTextInCharset(Text, font->GetCharset()) : Text;
    // Characters past the end of Tags count as unchanged.
    auto changes = [&](size_t i) { return i < Tags.size() && !Tags[i].NoChange; };

    Canvas->Lock();
    Int64 total = 0;
    std::vector<Integer> extents;
    size_t start = 0;
    while (start < n) {
        size_t end = start + 1;
        // A run extends to the next character whose tag changes something, so one call measures
        // all of it.
        while (end < n && !changes(end))
            ++end;
        if (changes(start))
            font->SetStyle(Tags[start].FontStyle);
        extents.assign(end - start, 0);
        SIZE size{};
        GetTextExtentExPointW(Canvas->GetHandle(), text.data() + start, Integer(end - start), 0, nullptr,
                              extents.data(), &size);
        Integer before = 0;
        for (size_t i = start; i < end; ++i) {
            // The extents are cumulative within the run: 5 and 12 with a spacing of 1 give widths
            // of 6 and 8.
            Extended width = Extended(extents[i - start]) - before + Spacing;
            before = extents[i - start];
            // The font keeps its full size while measuring, so sub- and superscripts are scaled
            // here, spacing included: 9 becomes 6.
            if (i < Tags.size() && Tags[i].Reduced)
                width /= 1.5;
            Widths[i] = rptDeviceUnits(width);
            total += Widths[i];
        }
        start = end;
    }
    Canvas->Unlock();
    // A line of many wide characters (or of a great spacing) measures past 32 bits.
    return Integer(std::clamp<Int64>(total, INT32_MIN, INT32_MAX));
}
