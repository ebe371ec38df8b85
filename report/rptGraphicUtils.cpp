/*
 * Breaks text into lines and answers questions about the result. Font, options, geometry and
 * spacing have to be set before LayOut, as nothing is laid out again when they change. LayOut
 * takes each source line through WrapParagraph, and AddLine stores every piece in lines_, marks_,
 * layoutWidths_ and tags_, which share one index and must keep equal lengths. The size methods and
 * SplitOverflow work on these stored lines. Widths are compared in layout units, while sizes are
 * returned in report units.
 */
#include "report/rptGraphicUtils.h"

#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/devices/Threads.h"
#include "platform/gfx/Gdi.h"
#include "report/rptUtils.h"
#include "report/rptWideStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

TrptDrawText* rptDrawText = nullptr;

namespace {

TCriticalSection* drawTextLock = nullptr;

// Layout units (600 dots per inch) per report unit (96 per inch).
constexpr Extended kLayout = 600.0 / 96.0;

// Russian letters of the hyphenation rules.
constexpr std::u16string_view kVowels = u"АЕЁИОУЫЭЮЯ";
constexpr std::u16string_view kConsonants = u"БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬЪ";
constexpr std::u16string_view kSigns = u"ЬЪ";
constexpr WideChar kShortI = u'Й';

bool IsIn(WideChar c, std::u16string_view set)
{
    return set.find(c) != std::u16string_view::npos;
}

bool HasVowel(const WideString& Part)
{
    return std::any_of(Part.begin(), Part.end(), [](WideChar c) { return IsIn(c, kVowels); });
}

// Upper case of the Latin and Russian letters; other characters unchanged.
WideString RussianUpper(WideString Text)
{
    for (WideChar& c : Text) {
        // Both ranges lie 32 above their capitals; the letter at 0x451 stands outside them and is
        // mapped by itself. The length stays the same, so break points found in the result fit the
        // original word.
        if ((c >= u'a' && c <= u'z') || (c >= 0x430 && c <= 0x44F))
            c = WideChar(c - 32);
        else if (c == 0x451)
            c = 0x401;
    }
    return Text;
}

} // namespace

// ПИСЬМО gives 2 and 4: after И, since a vowel may end a part, and after Ь, which counts as a
// consonant here. There is no break after С, because a sign follows it.
std::vector<Integer> HyphenPositions(const WideString& Word)
{
    std::vector<Integer> points;
    const Integer n = Integer(Word.size());
    if (n <= 3)
        return points;
    for (Integer k = 1; k < n; ++k) {
        const WideChar c = Word[size_t(k - 1)];
        const WideChar next = Word[size_t(k)];
        bool candidate = false;
        // In КАССА the break after the first vowel is refused because a doubled С and a vowel
        // follow; it falls between the two С, at 3. The test k <= n - 3 also keeps the index k + 2
        // inside the word.
        if (IsIn(c, kConsonants))
            candidate = !IsIn(next, kVowels) && !IsIn(next, kSigns);
        else if (IsIn(c, kVowels))
            // A vowel before a doubled consonant and a vowel stays with the first of the pair.
            candidate = next != kShortI && !(k <= n - 3 && IsIn(next, kConsonants) &&
                                             next == Word[size_t(k + 1)] && IsIn(Word[size_t(k + 2)], kVowels));
        if (candidate && k >= 2 && n - k >= 2 && HasVowel(Word.substr(0, size_t(k))) &&
            HasVowel(Word.substr(size_t(k))))
            points.push_back(k);
    }
    return points;
}

// ---------------------------------------------------------------------------------------
// TrptDrawText

TrptDrawText::TrptDrawText()
    : canvas_(std::make_unique<TCanvas>()), dc_(CreateCompatibleDC(nullptr)), lines_(std::make_unique<TWideStrings>())
{
    canvas_->SetHandle(dc_);
}

TrptDrawText::~TrptDrawText()
{
    // The canvas lets go of the context before it is deleted, since canvas_ itself is destroyed
    // only after this body.
    canvas_->SetHandle(nullptr);
    DeleteDC(dc_);
}

void TrptDrawText::Acquire()
{
    if (drawTextLock)
        drawTextLock->Enter();
}

void TrptDrawText::Release()
{
    if (drawTextLock)
        drawTextLock->Leave();
}

void TrptDrawText::AssignFont(TFont* Font)
{
    TFont* f = canvas_->GetFont();
    f->SetName(Font->GetName());
    // A negative height asks GDI for the character height without internal leading. 12 points give
    // 12 * 600 / 72 = 100 layout units.
    f->SetHeight(-rptDeviceUnits(Extended(Font->GetSize()) * 600 / 72));
    f->SetStyle(Font->GetStyle());
    f->SetCharset(Font->GetCharset());
    f->SetColor(Font->GetColor());
    fontSize_ = Font->GetSize();
}

void TrptDrawText::Configure(bool WordWrap, bool AllowTags, Integer Rotation, bool Wysiwyg, bool Clipped,
                             bool WordBreak, bool RTLReading)
{
    wordWrap_ = WordWrap;
    tags_.AllowTags = AllowTags;
    // A negative angle leaves a negative remainder, hence the second step: -90 gives 270, and 450
    // gives 90.
    rotation_ = ((Rotation % 360) + 360) % 360;
    wysiwyg_ = Wysiwyg;
    wordBreak_ = WordBreak;
    rtlReading_ = RTLReading;
    options_ = (RTLReading ? Integer(ETO_RTLREADING) : 0) | (Clipped ? Integer(ETO_CLIPPED) : 0);
}

void TrptDrawText::SetGeometry(const TRect& TextRect, const TRect& DeviceRect, Extended ScaleX, Extended ScaleY,
                               Extended PrintScale)
{
    textRect_ = TextRect;
    deviceRect_ = DeviceRect;
    scaleX_ = ScaleX;
    scaleY_ = ScaleY;
    printScale_ = PrintScale;
}

void TrptDrawText::SetSpacing(Extended ParagraphIndent, Extended CharSpacing, Extended LineSpacing)
{
    paragraphIndent_ = ParagraphIndent;
    charSpacing_ = CharSpacing;
    lineSpacing_ = LineSpacing;
}

TEXTMETRIC TrptDrawText::Metrics()
{
    TEXTMETRIC tm;
    GetTextMetrics(canvas_->GetHandle(), &tm);
    return tm;
}

void TrptDrawText::AddLine(const WideString& Text, TrptHTMLTags Tags)
{
    lines_->Add(Text);
    marks_.push_back(0);
    layoutWidths_.emplace_back();
    tags_.Add(std::move(Tags));
}

void TrptDrawText::LayOut(TWideStrings* Lines)
{
    plainText_.clear();
    lines_->Clear();
    marks_.clear();
    layoutWidths_.clear();
    TFont* font = canvas_->GetFont();
    tags_.Reset(font->GetColor(), fontSize_, font->GetStyle());
    if (!Lines || Lines->Count() == 0)
        return;
    // Measuring switches the font's style at tags, and a later paragraph may go on in that style,
    // so the starting style is put back only after the loop.
    const TFontStyles style = font->GetStyle();
    Integer width = textRect_.Right - textRect_.Left;
    // Text turned this way runs along the height: a rectangle 200 wide and 50 high wraps at 50
    // when the rotation is 90.
    if ((rotation_ >= 90 && rotation_ < 180) || rotation_ >= 270)
        width = textRect_.Bottom - textRect_.Top;
    for (Integer i = 0; i < Lines->Count(); ++i) {
        WideString line = Lines->GetStrings(i);
        // The blank gives the line a character to carry a record; SplitOverflow reads the first
        // record of a line to find the cut.
        if (line.empty())
            line.push_back(u' ');
        // Stored with its tags, which are removed only from WrapParagraph's own copy; the CharPos
        // of the records points into this text.
        plainText_ += line + u"\r\n";
        const Integer first = lines_->Count();
        // With a width of 100 and an indent of 16 the first line gets 84 * 6.25 = 525 layout units
        // and the later ones 625.
        WrapParagraph(line, rptDeviceUnits(width * kLayout), rptDeviceUnits(charSpacing_ * kLayout),
                      rptDeviceUnits((width - paragraphIndent_) * kLayout));
        const Integer made = lines_->Count() - first;
        if (made == 1) {
            marks_[size_t(first)] = rptParagraphStart | rptParagraphEnd;
        } else if (made > 1) {
            marks_[size_t(first)] = rptParagraphStart;
            marks_.back() = rptParagraphEnd;
        }
    }
    font->SetStyle(style);
}

void TrptDrawText::WrapParagraph(WideString Line, Integer Width, Integer Spacing, Integer FirstWidth)
{
    TrptHTMLTags tags = tags_.ExpandTags(Line);
    const Integer n = Integer(Line.size());
    // Such a line is not measured, yet its first style goes to the font, because a following
    // paragraph whose first record has NoChange starts in the font's current style.
    if (n < 2 || !wordWrap_) {
        if (!tags.empty() && !tags[0].NoChange)
            canvas_->GetFont()->SetStyle(tags[0].FontStyle);
        AddLine(Line, std::move(tags));
        return;
    }
    std::vector<Integer> widths;
    TFont* font = canvas_->GetFont();
    // The style the measure starts in: the first record's when it changes the style.
    const TFontStyles style = tags[0].NoChange ? font->GetStyle() : tags[0].FontStyle;
    const Integer total = tags_.MeasureCharacters(canvas_.get(), Line, tags, Spacing, UseDefaultCharset, widths);
    // A total equal to FirstWidth goes on to the loop below, which also makes one line of it but
    // stores no widths.
    if (total < FirstWidth) {
        const bool oneStyle = std::all_of(tags.begin() + 1, tags.end(), [](const TrptHTMLTag& t) { return t.NoChange; });
        AddLine(Line, std::move(tags));
        if (oneStyle)
            layoutWidths_.back() = {true,    Line,    font->GetName(),   font->GetHeight(), font->GetCharset(),
                                    style,   Spacing, UseDefaultCharset, total,             std::move(widths)};
        return;
    }
    // position[i]: where character i (1-based) ends.
    std::vector<Int64> position(size_t(n) + 1, 0);
    for (Integer i = 1; i <= n; ++i)
        position[size_t(i)] = position[size_t(i - 1)] + widths[size_t(i - 1)];
    // A laid-out line gets the records of the characters L..B it took (a blank it broke
    // at included), and a copy of the last one for a hyphen it gained.
    auto emit = [&](const WideString& text, Integer from, Integer to, bool hyphen) {
        // Both ends count from 1 and are included. A blank dropped from the text keeps its record,
        // so a line may have one more record than characters.
        TrptHTMLTags part(tags.begin() + (from - 1), tags.begin() + to);
        if (hyphen)
            part.push_back(part.back());
        AddLine(text, std::move(part));
    };

    // With characters of 10 units and a limit of 55, "AB CD EF" overflows at its second blank,
    // which ends at 60. That blank is already the last break, so the line is "AB CD" with records
    // 1 to 6, and the next one starts at 7. Each break leaves lastBreak at lineStart or later, so
    // the scan moves on even when a single character is too wide.
    Integer lineStart = 1;   // L
    Integer lastBreak = 1;   // B
    Int64 startPosition = 0; // C
    Integer limit = FirstWidth;
    Integer i = 1;
    while (i <= n) {
        const WideChar c = Line[size_t(i - 1)];
        if (c == u' ' && !(tags_.AllowTags && tags[size_t(i - 1)].NoWrap))
            lastBreak = i;
        if (position[size_t(i)] - startPosition <= limit) {
            ++i;
            continue;
        }
        const Integer L = lineStart;
        WideString text;
        bool hyphen = false;
        // A blank in the first place of the line does not count, as breaking there would leave an
        // empty line.
        if (lastBreak > L) {
            // A blank of this line: the word after it may be hyphenated.
            const WideString prefix = wordBreak_ ? HyphenPrefix(Line, lastBreak + 1, i) : WideString();
            if (!prefix.empty()) {
                text = Line.substr(size_t(L - 1), size_t(lastBreak - L + 1)) + prefix + u"-";
                lastBreak += Integer(prefix.size());
                hyphen = true;
            } else {
                text = Line.substr(size_t(L - 1), size_t(lastBreak - L));
            }
        } else if (i == L) {
            // A character wider than the whole line stands alone.
            text = Line.substr(size_t(L - 1), 1);
            lastBreak = L;
        } else {
            // A word longer than the line.
            const WideString prefix = wordBreak_ ? HyphenPrefix(Line, L, i) : WideString();
            if (!prefix.empty()) {
                text = prefix + u"-";
                lastBreak = L + Integer(prefix.size()) - 1;
                hyphen = true;
            } else {
                text = Line.substr(size_t(L - 1), size_t(i - L));
                lastBreak = i - 1;
            }
        }
        emit(text, L, lastBreak, hyphen);
        startPosition = position[size_t(lastBreak)];
        lineStart = lastBreak + 1;
        i = lastBreak + 1;
        limit = Width;
    }
    // Nothing is left when the last break took the final character, such as a closing blank that
    // did not fit.
    if (lineStart <= n)
        emit(Line.substr(size_t(lineStart - 1)), lineStart, n, false);
}

Integer TrptDrawText::KnownLayoutWidth(Integer Index, const WideString& Text, Integer Spacing,
                                       std::vector<Integer>& Widths)
{
    if (Index < 0 || size_t(Index) >= layoutWidths_.size() || Index >= tags_.Count() || !layoutWidths_[size_t(Index)].known)
        return -1;
    const LayoutWidth& known = layoutWidths_[size_t(Index)];
    const TrptHTMLTags& tags = tags_[Index];
    const TFont* font = canvas_->GetFont();
    const bool same = known.text == Text && known.spacing == Spacing && known.defaultCharset == UseDefaultCharset &&
                      known.style == font->GetStyle() && known.fontHeight == font->GetHeight() &&
                      known.charset == font->GetCharset() && known.fontName == font->GetName() && !tags.empty() &&
                      std::all_of(tags.begin() + 1, tags.end(), [](const TrptHTMLTag& t) { return t.NoChange; });
    if (!same)
        return -1;
    Widths = known.widths;
    return known.total;
}

WideString TrptDrawText::HyphenPrefix(const WideString& Text, Integer Start, Integer Overflow) const
{
    // The word is followed to its end beyond the overflow, since the hyphenation rules look at the
    // remainder too. When the overflowing character is the very blank broken at, the end lies
    // before Start and there is no prefix.
    size_t end = Text.find_first_of(u" .,-;", size_t(std::max(Overflow, 1) - 1));
    if (end == WideString::npos)
        end = Text.size();
    const size_t from = size_t(Start - 1);
    if (end <= from)
        return WideString();
    const WideString word = Text.substr(from, end - from);
    Integer best = 0;
    // Points ascend, so the last one accepted is the longest. For Start 5 and Overflow 9 four
    // characters fit and the point may be 3 at most, which gives up one character's place for the
    // hyphen.
    for (Integer point : HyphenPositions(RussianUpper(word)))
        if (point < Overflow - Start)
            best = point;
    return word.substr(0, size_t(best));
}

void TrptDrawText::ClearParagraphMarks(bool First, bool Last)
{
    if (marks_.empty())
        return;
    if (First)
        marks_.front() &= ~rptParagraphStart;
    if (Last)
        marks_.back() &= ~rptParagraphEnd;
}

Integer TrptDrawText::CharacterHeight() const
{
    return std::abs(canvas_->GetFont()->GetHeight());
}

Extended TrptDrawText::LineAdvance()
{
    return CharacterHeight() / kLayout + lineSpacing_;
}

// The spacing below the last line is taken off again: three lines of 12 points (16 report units
// each) with a spacing of 2 give 3 * 18 - 2 = 52, plus the leading.
Extended TrptDrawText::TextHeight()
{
    const Integer n = lines_->Count();
    if (n == 0)
        return 0;
    // The internal leading once, above the first line.
    return n * LineAdvance() + Metrics().tmInternalLeading / kLayout - lineSpacing_;
}

Extended TrptDrawText::TextWidth()
{
    const Integer n = lines_->Count();
    if (n == 0)
        return 0;
    TFont* font = canvas_->GetFont();
    const TFontStyles style = font->GetStyle();
    std::vector<Integer> widths;
    Extended widest = 0;
    for (Integer i = 0; i < n; ++i) {
        const WideString line = lines_->GetStrings(i);
        // Character spacing is passed as 0 and added below for the whole line, so it is converted
        // to whole units once, not for each character.
        Int64 extent = tags_.MeasureCharacters(canvas_.get(), line, tags_[i], 0, UseDefaultCharset, widths);
        extent += rptDeviceUnits(Extended(line.size()) * charSpacing_ * kLayout);
        if (marks_[size_t(i)] & rptParagraphStart)
            extent += rptDeviceUnits(paragraphIndent_ * kLayout);
        widest = std::max(widest, extent / kLayout);
    }
    font->SetStyle(style);
    return widest;
}

// A line advance of nothing or less (a line spacing as negative as the font is tall) puts
// every line where the first one stands: all of them fit, and nothing is left below.
Extended TrptDrawText::FreeHeight()
{
    const Extended advance = LineAdvance();
    if (advance <= 0)
        return 0.0001;
    // SplitOverflow counts lines from the same height, so both agree on how many fit. From 0 to 51
    // with an advance of 16, three lines fit into 52 and 4 is left.
    const Extended height = textRect_.Bottom - textRect_.Top + 1;
    const Extended n = std::trunc(height / advance);
    if (n == 0)
        return 0;
    const Extended rest = height - n * advance;
    return rest == 0 ? 0.0001 : rest;
}

WideString TrptDrawText::SplitOverflow(bool& InsideParagraph)
{
    InsideParagraph = false;
    const Integer count = lines_->Count();
    if (count == 0)
        return WideString();
    const Extended advance = LineAdvance();
    if (advance <= 0)
        return WideString();
    // A rectangle narrower than nothing (gaps wider than the object) holds no line.
    const Extended lines = std::trunc((textRect_.Bottom - textRect_.Top + 1) / advance);
    // Limited before the conversion, so a huge quotient cannot overflow an Integer.
    const Integer fit = Integer(std::clamp<Extended>(lines, 0, count));
    if (fit >= count)
        return WideString();
    // Copied, because deleting the lines below destroys the records it comes from.
    const TrptHTMLTag first = tags_[fit].front();
    // Marks 0 and 1 lack the end flag, so the paragraph of the last line kept goes on in the rest.
    InsideParagraph = fit > 0 && marks_[size_t(fit - 1)] < rptParagraphEnd;
    while (lines_->Count() > fit) {
        lines_->Delete(fit);
        tags_.Delete(fit);
    }
    marks_.resize(size_t(fit));
    layoutWidths_.resize(size_t(fit));

    // CharPos counts from 1. The rest is copied before plainText_ is shortened, and min keeps
    // substr from throwing when the position lies past the end.
    const size_t cut = size_t(first.CharPos - 1);
    WideString rest = plainText_.substr(std::min(cut, plainText_.size()));
    if (InsideParagraph && !rest.empty() && rest[0] == u' ')
        rest.erase(0, 1);
    plainText_.resize(std::min(cut, plainText_.size()));
    if (wordBreak_) {
        // A hyphen ending the last line kept stays with the text kept.
        WideString kept;
        for (Integer i = 0; i < fit; ++i)
            kept += lines_->GetStrings(i) + u"\r\n";
        if (kept.size() > 2 && kept[kept.size() - 3] == u'-')
            plainText_ += u"-";
    }
    if (tags_.AllowTags) {
        // The rest starts in the style of its first character.
        if (first.FontStyle.Contains(fsBold))
            rest = u"<b>" + rest;
        if (first.FontStyle.Contains(fsItalic))
            rest = u"<i>" + rest;
        if (first.FontStyle.Contains(fsUnderline))
            rest = u"<u>" + rest;
        // The colour holds red in its lowest byte, while the tag wants red first: 0x0080FF becomes
        // FF8000. Each tag is put in front of the earlier ones, so the colour ends up outermost.
        const Cardinal c = Cardinal(first.FontColor);
        const String rgb = Format("%.2X%.2X%.2X", {Integer(c & 0xFF), Integer((c >> 8) & 0xFF), Integer((c >> 16) & 0xFF)});
        rest = u"<font color=\"#" + AnsiToWide(rgb) + u"\">" + rest;
    }
    return rest;
}

// ---------------------------------------------------------------------------------------

void CreateTextDrawers()
{
    drawTextLock = new TCriticalSection;
    rptDrawText = new TrptDrawText;
}

void FreeTextDrawers()
{
    // The drawer goes before the lock, the reverse of their creation. With the pointers null,
    // Acquire and Release do nothing and a second call deletes nothing.
    delete rptDrawText;
    rptDrawText = nullptr;
    delete drawTextLock;
    drawTextLock = nullptr;
}
