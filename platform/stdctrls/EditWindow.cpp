// The EDIT window class: single- and multi-line text editing over CP936 bytes, or over
// UTF-16 in a Unicode window (CreateWindowExW). Positions are byte offsets, or UTF-16
// code unit offsets; a double-byte character, or a surrogate pair, is one caret step and
// is never split. A Unicode window types UTF-16 characters (WM_CHAR), keeps the 8-bit
// messages (WM_SETTEXT, WM_GETTEXT, EM_REPLACESEL...) in code page 936, converted at its
// edge, and takes its wide text through WM_SETTEXTW and WM_GETTEXTW; its clipboard text
// is CF_UNICODETEXT. Multi-line text keeps "\r\n" line breaks; display
// lines (with word wrap, the wrapped segments) are kept as a table of start offsets that
// is updated only around a change, so large texts stay quick to type in.
#include "platform/stdctrls/StdWindowsImpl.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace plat {
namespace {

// The kind decides whether a change joins the undo step before it. Typing joins Typing and
// Deleting joins Deleting while the caret stays put; Other starts a step of its own; None stands
// in lastKind after something has broken the run, so the next change saves the text again.
enum class UndoKind { None, Typing, Deleting, Other };

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The two kinds of text an edit keeps: how its characters are stepped over, measured,
// drawn, converted and exchanged with the clipboard.
template <class S>
struct TextOf;

// Code page 936 bytes: a double-byte character is one step.
template <>
struct TextOf<String> {
    static Integer Next(const String& t, Integer i) { return NextCharPos(t, i); }
    static Integer Prev(const String& t, Integer i) { return PrevCharPos(t, i); }
    static Integer Snap(const String& t, Integer i) { return SnapToChar(t, i); }
    static const String& CrLf()
    {
        static const String crlf = "\r\n";
        return crlf;
    }
    static String FromAnsi(const String& a) { return a; }
    static String ToAnsi(const String& t) { return t; }
    static void ExtentEx(HDC dc, const char* p, Integer n, Integer* dx, SIZE* size)
    {
        GetTextExtentExPoint(dc, p, n, 0, nullptr, dx, size);
    }
    static void Extent(HDC dc, const char* p, Integer n, SIZE* size) { GetTextExtentPoint32(dc, p, n, size); }
    static void Out(HDC dc, Integer x, Integer y, const char* p, Integer n) { TextOut(dc, x, y, p, n); }
    static String Clipboard() { return ClipboardText(); }
    static void SetClipboard(const String& t) { SetClipboardText(t); }
    static String Upper(const String& t) { return UpperCase(t); }
    static String Lower(const String& t) { return LowerCase(t); }
};

// UTF-16: a surrogate pair is one step.
template <>
struct TextOf<WideString> {
    static Integer Next(const WideString& t, Integer i)
    {
        const Integer n = Integer(t.size());
        if (i >= n) return n;
        // A surrogate without its partner counts as one step of its own, so broken text still
        // moves forward. With a pair at 0 and 'a' at 2, the steps from 0 are 2, then 3, and at the
        // end the result stays at the length.
        return IsHighSurrogate(t[size_t(i)]) && i + 1 < n && IsLowSurrogate(t[size_t(i + 1)]) ? i + 2 : i + 1;
    }
    static Integer Prev(const WideString& t, Integer i)
    {
        if (i <= 0) return 0;
        i = std::min(i, Integer(t.size()));
        return i >= 2 && IsLowSurrogate(t[size_t(i - 1)]) && IsHighSurrogate(t[size_t(i - 2)]) ? i - 2 : i - 1;
    }
    static Integer Snap(const WideString& t, Integer i)
    {
        if (i <= 0) return 0;
        if (i >= Integer(t.size())) return Integer(t.size());
        // An offset that falls between the halves of a pair moves back to its first half: with a
        // pair at 4 and 5, Snap(5) gives 4. Offsets outside the text have already become 0 or the
        // length, so both index reads are in range.
        return IsLowSurrogate(t[size_t(i)]) && IsHighSurrogate(t[size_t(i - 1)]) ? i - 1 : i;
    }
    static const WideString& CrLf()
    {
        static const WideString crlf = u"\r\n";
        return crlf;
    }
    static WideString FromAnsi(const String& a) { return AnsiToWide(a); }
    static String ToAnsi(const WideString& t) { return WideToAnsi(t); }
    static void ExtentEx(HDC dc, const WideChar* p, Integer n, Integer* dx, SIZE* size)
    {
        GetTextExtentExPointW(dc, p, n, 0, nullptr, dx, size);
    }
    static void Extent(HDC dc, const WideChar* p, Integer n, SIZE* size)
    {
        // The 8-bit version has a plain extent call; here the same extent call as in ExtentEx is
        // used with no array for the character positions, which leaves just the total size.
        GetTextExtentExPointW(dc, p, n, 0, nullptr, nullptr, size);
    }
    static void Out(HDC dc, Integer x, Integer y, const WideChar* p, Integer n)
    {
        ExtTextOutW(dc, x, y, 0, nullptr, p, UINT(n), nullptr);
    }
    static WideString Clipboard() { return ClipboardWideText(); }
    static void SetClipboard(const WideString& t) { SetClipboardWideText(t); }
    // ASCII letters only, as the 8-bit text folds them.
    static WideString Upper(WideString t)
    {
        for (char16_t& c : t)
            if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        return t;
    }
    static WideString Lower(WideString t)
    {
        for (char16_t& c : t)
            if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        return t;
    }
};

// Character steps in either kind of text.
template <class S>
Integer NextPos(const S& t, Integer i)
{
    return TextOf<S>::Next(t, i);
}
template <class S>
Integer PrevPos(const S& t, Integer i)
{
    return TextOf<S>::Prev(t, i);
}
template <class S>
Integer SnapPos(const S& t, Integer i)
{
    return TextOf<S>::Snap(t, i);
}

// The state of one edit. The selection runs between anchor, the end that stays, and caret, the end
// that moves, so either may be the larger; SelMin and SelMax put them in order. The line table
// describes the current text, so code that changes text must run Relayout or LayoutAll before it
// asks for a line, a point or a width.
template <class S>
struct Edit {
    using Text = TextOf<S>;
    HWND wnd = nullptr;
    S text;
    Integer anchor = 0, caret = 0;
    // Counted in the units of text: bytes in an 8-bit edit, UTF-16 code units in a wide one. Text
    // set by the program may be longer than this.
    Integer limit = 0x7FFFFFFE;
    char passwordChar = 0;
    bool modified = false;
    bool focused = false;
    bool selecting = false;
    // Undo: the text and selection before the last change; EM_UNDO swaps them in.
    bool canUndo = false;
    S undoText;
    Integer undoAnchor = 0, undoCaret = 0;
    UndoKind lastKind = UndoKind::None;
    // Where the caret stood after the last change. A following change of the same kind joins its
    // undo step if the caret is still there; -1 matches no caret position.
    Integer runEnd = -1;
    Integer leftMargin = 1, rightMargin = 1;
    // The formatting rectangle set by EM_SETRECT; until then (and again after a resize) it
    // follows the client area and the margins.
    bool ownRect = false;
    TRect rect;
    HFONT font = nullptr;
    Integer xOffset = 0;         // horizontal scroll in pixels
    Integer topLine = 0;         // first visible display line
    // Start offsets in ascending order, the first being 0. There is at least one entry, even for
    // empty text, so the line lookups need no special case for it.
    std::vector<Integer> lines{0};
    Integer wrapWidth = -1;      // the width the lines were wrapped at
    char pendingLead = 0;        // first byte of a double-byte character typed
    char16_t pendingHigh = 0;    // first half of a surrogate pair typed (Unicode windows)
    std::vector<Integer> tabStops;   // dialog units, as EM_SETTABSTOPS gave them
    DWORD bars = 0;              // the scroll bars asked for at creation
    HDC measureDC = nullptr;     // a memory DC for text metrics, made on first use

    DWORD Style() const { return DWORD(GetWindowLong(wnd, GWL_STYLE)); }
    bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
    bool Wrap() const
    {
        DWORD s = Style();
        // Lines wrap in a multi-line edit that can't scroll sideways. The scroll bar is looked up
        // in bars, as it was asked for at creation, while the other two bits are read from the
        // current style.
        return (s & ES_MULTILINE) && !(bars & WS_HSCROLL) && !(s & ES_AUTOHSCROLL);
    }
    Integer SelMin() const { return std::min(anchor, caret); }
    Integer SelMax() const { return std::max(anchor, caret); }
    Integer Len() const { return Integer(text.size()); }
};

// The edit behind a window: of 8-bit text, or of wide text for a Unicode window.
struct EditSlot {
    // One of the two is filled, when WM_NCCREATE arrives, and EditProc picks the code for the
    // message by testing which one it is.
    std::unique_ptr<Edit<String>> narrow;
    std::unique_ptr<Edit<WideString>> wide;
};

std::unordered_map<HWND, EditSlot>& Edits()
{
    // References to the elements of an unordered_map stay valid when others are added, so an edit
    // handling a message isn't disturbed by a window created meanwhile. Erasing its own entry does
    // end its life.
    static std::unordered_map<HWND, EditSlot> edits;
    return edits;
}

EditSlot* EditOf(HWND wnd)
{
    auto it = Edits().find(wnd);
    // Null for a window whose WM_NCCREATE has not come yet or whose WM_NCDESTROY is done. Callers
    // use this to find out whether an edit still exists.
    return it == Edits().end() ? nullptr : &it->second;
}

// ---- measuring -----------------------------------------------------------------------

// Text is measured on a memory DC of the edit's own: measuring needs only the font, and a
// window DC would work out the window's visible area at every change.
template <class S>
struct MeasureDC {
    HDC dc;
    HGDIOBJ old;
    MeasureDC(Edit<S>& e)
    {
        if (!e.measureDC) e.measureDC = CreateCompatibleDC(nullptr);
        dc = e.measureDC;
        // Guards may nest on the one DC: UpdateScrollBars holds one while VisibleLines makes
        // another through LineHeight. The inner one finds the same font selected and puts that
        // font back, so the outer one can go on measuring.
        old = SelectObject(dc, FontOrDefault(e.font));
    }
    // The font is taken out of the DC after each use, so between measurements the kept DC does not
    // hold on to a font that belongs to someone else.
    ~MeasureDC() { SelectObject(dc, old); }
};

template <class S>
Integer LineHeight(Edit<S>& e)
{
    MeasureDC m(e);
    return FontLineHeight(m.dc);
}

template <class S>
TRect FormatRect(Edit<S>& e)
{
    if (e.ownRect) return e.rect;
    RECT r;
    GetClientRect(e.wnd, &r);
    r.Left += e.leftMargin;
    r.Right -= e.rightMargin;
    // Margins wider than the client area would give a negative width, which the wrapping and
    // scrolling sums can't use; the rectangle becomes empty instead. With a client width of 100
    // and margins of 1 it runs from 1 to 99.
    if (r.Right < r.Left) r.Right = r.Left;
    r.Top += 1;
    return r;
}

// The text shown for [from, to): password characters stand in for each character.
template <class S>
S ShownText(const Edit<S>& e, Integer from, Integer to)
{
    if (!e.passwordChar || e.Multi()) return e.text.substr(size_t(from), size_t(to - from));
    S s;
    // One mark for a whole character, so the result can be shorter than to - from: a double-byte
    // character followed by 'a' is three bytes but shows two marks. Lengths of the shown text must
    // not be used as offsets into the real one.
    for (Integer i = from; i < to; i = NextPos(e.text, i)) s += e.passwordChar;
    return s;
}

// Multi-line text expands tabs at the tab stops; a single line shows them as they are.
template <class S>
bool ExpandsTabs(const Edit<S>& e, Integer from, Integer to)
{
    return e.Multi() && to > from && std::find(e.text.begin() + from, e.text.begin() + to, '\t') != e.text.begin() + to;
}

// The tab stops in pixels from the start of a display line. They are kept in dialog
// units (a quarter of the font's average character width): none set means one every 32
// units, one value an even step of that many, several values the stops themselves, and
// past the last of those the tabs go on at the default step.
struct TabRule {
    std::vector<Integer> stops;
    Integer step = 1;
    Integer Next(Integer x) const
    {
        for (Integer stop : stops)
            if (stop > x) return stop;
        // The result is greater than x even when x stands on a stop, so a tab has some width. With
        // a step of 64, x = 0 gives 64, x = 64 gives 128 and x = 70 gives 128.
        return (x / step + 1) * step;
    }
};

template <class S>
TabRule TabsOf(const Edit<S>& e, HDC dc)
{
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    Integer average = std::max<Integer>(1, Integer(tm.tmAveCharWidth));
    // At least one pixel, because Next divides by the step. With an average character width of 8,
    // the default 32 units come to 32 * 8 / 4 = 64 pixels.
    auto pixels = [&](Integer units) { return std::max<Integer>(1, MulDiv(units, average, 4)); };
    TabRule rule;
    rule.step = pixels(32);
    if (e.tabStops.size() == 1) {
        rule.step = pixels(e.tabStops[0]);
    } else {
        // Stops that do not lie to the right of the one before them are dropped, which keeps the
        // list ascending; Next depends on that, since it takes the first stop beyond x.
        for (Integer units : e.tabStops)
            if (rule.stops.empty() || pixels(units) > rule.stops.back()) rule.stops.push_back(pixels(units));
    }
    return rule;
}

// Pixel offsets of every character boundary of [from, to) relative to `from`: result[k]
// is the x of byte from + k (both bytes of a double-byte character map to its start).
// With tabs `from` is the start of a display line, where the tab stops count from.
template <class S>
std::vector<Integer> Offsets(HDC dc, const Edit<S>& e, Integer from, Integer to);

// Splits the range at its tabs and measures the stretches between them with Offsets, which can't
// come back here because a stretch holds no tab. With 8-pixel letters and a step of 64, "ab\tc"
// gives 0, 8, 16, 64, 72: the tab starts at 16 and the letter after it stands at 64.
template <class S>
std::vector<Integer> TabbedOffsets(HDC dc, const Edit<S>& e, Integer from, Integer to)
{
    std::vector<Integer> xs(size_t(to - from + 1), 0);
    TabRule rule = TabsOf(e, dc);
    Integer x = 0;
    for (Integer p = from; p < to;) {
        Integer q = p;
        while (q < to && e.text[size_t(q)] != '\t') q = NextPos(e.text, q);
        std::vector<Integer> part = Offsets(dc, e, p, q);
        for (Integer k = p; k <= q; ++k) xs[size_t(k - from)] = x + part[size_t(k - p)];
        x += part[size_t(q - p)];
        if (q < to) x = rule.Next(x);   // the tab at q
        p = q < to ? q + 1 : q;
    }
    // The loop sets the end of a stretch of text, but not the position behind a tab that closes
    // the range; without this line the width of "a\t" would read as 0.
    xs[size_t(to - from)] = x;
    return xs;
}

template <class S>
std::vector<Integer> Offsets(HDC dc, const Edit<S>& e, Integer from, Integer to)
{
    if (ExpandsTabs(e, from, to)) return TabbedOffsets(dc, e, from, to);

    std::vector<Integer> xs(size_t(to - from + 1), 0);
    if (to <= from) return xs;
    if (e.passwordChar && !e.Multi()) {
        SIZE sz{};
        GetTextExtentPoint32(dc, &e.passwordChar, 1, &sz);
        Integer x = 0;
        for (Integer i = from; i < to;) {
            Integer n = NextPos(e.text, i);
            for (Integer k = i; k < n; ++k) xs[size_t(k - from)] = x;
            x += sz.cx;
            i = n;
        }
        xs[size_t(to - from)] = x;
        return xs;
    }
    std::vector<Integer> dx(size_t(to - from), 0);
    SIZE sz{};
    // One call measures the whole range, and dx[k] is then the width up to and including unit k.
    // Asking for each character by itself would cost a call per character on every layout.
    Edit<S>::Text::ExtentEx(dc, e.text.data() + from, to - from, dx.data(), &sz);
    Integer prevEnd = 0;
    for (Integer i = from; i < to;) {
        Integer n = NextPos(e.text, i);
        for (Integer k = i; k < n; ++k) xs[size_t(k - from)] = prevEnd;
        // The width is read at the last unit of the character, so what dx holds for a first half
        // doesn't matter. A 16-pixel double-byte character followed by an 8-pixel 'a' gives 0, 0,
        // 16, 24.
        prevEnd = dx[size_t(n - 1 - from)];
        i = n;
    }
    xs[size_t(to - from)] = prevEnd;
    return xs;
}

// The width of [from, to); with tabs `from` is the start of a display line.
template <class S>
Integer TextWidth(HDC dc, const Edit<S>& e, Integer from, Integer to)
{
    if (to <= from) return 0;
    if (ExpandsTabs(e, from, to)) return TabbedOffsets(dc, e, from, to).back();
    S s = ShownText(e, from, to);
    SIZE sz{};
    Edit<S>::Text::Extent(dc, s.data(), Integer(s.size()), &sz);
    return sz.cx;
}

// ---- display lines ---------------------------------------------------------------------

template <class S>
Integer LineCount(const Edit<S>& e) { return Integer(e.lines.size()); }

template <class S>
Integer LineEnd(const Edit<S>& e, Integer line)
{
    if (line + 1 >= LineCount(e)) return e.Len();
    Integer next = e.lines[size_t(line + 1)];
    if (next >= 2 && e.text[size_t(next - 2)] == '\r' && e.text[size_t(next - 1)] == '\n') return next - 2;
    return next;
}

template <class S>
Integer LineOf(const Edit<S>& e, Integer pos)
{
    auto it = std::upper_bound(e.lines.begin(), e.lines.end(), pos);
    return Integer(it - e.lines.begin()) - 1;
}

// Display lines of the paragraphs in [from, to] (from is a paragraph start, to is the end
// of a paragraph: a "\r\n" or the text end).
template <class S>
void LayoutRange(Edit<S>& e, HDC dc, Integer from, Integer to, std::vector<Integer>& out)
{
    Integer width = e.wrapWidth;
    Integer p = from;
    while (true) {
        // A search that finds nothing turns negative in this conversion, and the paragraph then
        // runs to the end of the range. A break beyond the range is treated the same way, so the
        // layout doesn't run on into paragraphs that have not changed.
        Integer end = Integer(e.text.find(Edit<S>::Text::CrLf(), size_t(p)));
        if (end < 0 || end > to) end = to;
        out.push_back(p);
        if (e.Wrap() && width > 0 && end > p) {
            // The paragraph is measured once and the lines cut from it use differences of these
            // offsets, so a long paragraph isn't measured again for each wrapped line. With tabs
            // that doesn't work, since a tab's width depends on where its line starts.
            std::vector<Integer> xs = Offsets(dc, e, p, end);
            Integer base = p;   // the byte xs[0] stands for
            const bool tabs = ExpandsTabs(e, p, end);
            Integer start = p;
            // x of byte i on the display line that starts at `start`.
            auto X = [&](Integer i) { return xs[size_t(i - base)] - xs[size_t(start - base)]; };
            while (true) {
                if (tabs && base != start) {
                    // Tab stops count from each display line's own start.
                    xs = Offsets(dc, e, start, end);
                    base = start;
                }
                if (X(end) <= width) break;
                // The longest run from `start` that fits, broken after a space when there is one.
                Integer fit = start;
                for (Integer i = start; i < end;) {
                    Integer n = NextPos(e.text, i);
                    if (X(n) > width) break;
                    fit = n;
                    i = n;
                }
                // A line takes at least one character even when the width is too small for it.
                // Otherwise start would not move and the loop would not end.
                if (fit == start) fit = NextPos(e.text, start);
                Integer brk = fit;
                // Looking back byte by byte can't cut a character in two: the second byte of a
                // double-byte character is 0x40 or more, so it is not a space. With 8-pixel
                // characters and a width of 50, "hello world" fits 6 characters, the space is at
                // 5, and the next line starts at 6.
                for (Integer i = fit; i > start; --i)
                    if (e.text[size_t(i - 1)] == ' ') {
                        brk = i;
                        break;
                    }
                // Spaces after the break stay on the line they follow.
                while (brk < end && e.text[size_t(brk)] == ' ') ++brk;
                // Only spaces were left, and they hang on the line they follow. Adding a start
                // here would show an empty line under the paragraph.
                if (brk >= end) break;
                out.push_back(brk);
                start = brk;
            }
        }
        // Text that ends in a line break gets one more, empty line: in "ab\r\n" the break is at 2
        // and the range ends at 4, so the loop goes round again from 4 and adds 4 as a start.
        if (end >= to) break;
        p = end + 2;
    }
}

template <class S>
void LayoutAll(Edit<S>& e)
{
    RECT fr = FormatRect(e);
    // Kept for Relayout, which wraps changed paragraphs to the same width. When the format
    // rectangle of a wrapping edit changes, the whole layout must be done again, or old and new
    // lines would be wrapped at different widths.
    e.wrapWidth = fr.Width();
    e.lines.clear();
    if (!e.Multi()) {
        e.lines.push_back(0);
        return;
    }
    MeasureDC m(e);
    LayoutRange(e, m.dc, 0, e.Len(), e.lines);
}

// The text [start, oldEnd) was replaced; the new text has [start, newEnd) there.
template <class S>
void Relayout(Edit<S>& e, Integer start, Integer oldEnd, Integer newEnd)
{
    if (!e.Multi()) return;
    // The line table still holds offsets of the old text here, while e.text is already the new
    // one. Inserting two characters gives a delta of 2, which carries offsets behind the change
    // from one to the other.
    Integer delta = newEnd - oldEnd;
    // The paragraph around the change, in the new text.
    Integer p0 = start;
    while (p0 > 0 && e.text[size_t(p0 - 1)] != '\n') --p0;
    Integer pe = Integer(e.text.find(Edit<S>::Text::CrLf(), size_t(newEnd > 0 ? newEnd - 1 : 0)));
    if (pe < 0) pe = e.Len();
    // A break found one place before newEnd straddles the end of the change, so the search goes on
    // from newEnd. That break then lies inside the range and LayoutRange splits the text at it.
    if (pe < newEnd) pe = Integer(e.text.find(Edit<S>::Text::CrLf(), size_t(newEnd)));
    if (pe < 0) pe = e.Len();
    Integer oldPe = pe - delta;
    auto first = std::lower_bound(e.lines.begin(), e.lines.end(), p0);
    // The entries from first to last are replaced, later ones only shift. Inserting "xy" at 5 in
    // "ab\r\ncd\r\nef" with starts 0, 4, 8 gives p0 = 4, pe = 8 and oldPe = 6: the 4 is laid out
    // again, the 8 becomes 10, and the table reads 0, 4, 10.
    auto last = std::upper_bound(e.lines.begin(), e.lines.end(), oldPe);
    std::vector<Integer> fresh;
    {
        MeasureDC m(e);
        LayoutRange(e, m.dc, p0, pe, fresh);
    }
    size_t firstIdx = size_t(first - e.lines.begin());
    // The later entries are copied before the table is cut, as resize drops them and ends the use
    // of last.
    std::vector<Integer> tail(last, e.lines.end());
    for (Integer& v : tail) v += delta;
    e.lines.resize(firstIdx);
    e.lines.insert(e.lines.end(), fresh.begin(), fresh.end());
    e.lines.insert(e.lines.end(), tail.begin(), tail.end());
    if (e.lines.empty()) e.lines.push_back(0);
}

// ---- view --------------------------------------------------------------------------------

template <class S>
Integer VisibleLines(Edit<S>& e)
{
    RECT fr = FormatRect(e);
    Integer h = LineHeight(e);
    // Counts whole lines, so a line cut by the bottom edge is left out: a height of 50 with lines
    // of 16 gives 3. At least 1 is returned, so that Page Up and Page Down move even in a very low
    // window.
    return std::max<Integer>(1, fr.Height() / h);
}

template <class S>
void UpdateScrollBars(Edit<S>& e)
{
    if (e.bars & WS_VSCROLL) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = 0;
        // The range is inclusive, counted in display lines: 40 lines run from 0 to 39.
        si.nMax = LineCount(e) - 1;
        si.nPage = UINT(VisibleLines(e));
        si.nPos = e.topLine;
        SetScrollInfo(e.wnd, SB_VERT, &si, TRUE);
    }
    if (e.bars & WS_HSCROLL) {
        RECT fr = FormatRect(e);
        Integer widest = 0;
        MeasureDC m(e);
        // Measures the lines on view and not the whole text, which would be slow for a large one.
        // The horizontal range therefore follows what is shown and can change while scrolling up
        // and down.
        Integer last = std::min(LineCount(e), e.topLine + VisibleLines(e) + 1);
        for (Integer i = e.topLine; i < last; ++i)
            widest = std::max(widest, TextWidth(m.dc, e, e.lines[size_t(i)], LineEnd(e, i)));
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = 0;
        // Never less than the right edge of the view. If short lines come into view after
        // scrolling right, the current offset is still inside the range.
        si.nMax = std::max(widest, e.xOffset + fr.Width());
        si.nPage = UINT(fr.Width());
        si.nPos = e.xOffset;
        SetScrollInfo(e.wnd, SB_HORZ, &si, TRUE);
    }
}

// The x of a line's first character inside the format rectangle (alignment).
template <class S>
Integer LineIndent(Edit<S>& e, HDC dc, Integer line)
{
    DWORD s = e.Style();
    // The two lowest style bits hold the alignment. A line of 40 pixels in a width of 100 is moved
    // in by 30 when centred and by 60 when aligned right; a line too wide for the rectangle starts
    // at its left, where scrolling expects it.
    if ((s & 3) == ES_LEFT) return 0;
    RECT fr = FormatRect(e);
    Integer w = TextWidth(dc, e, e.lines[size_t(line)], LineEnd(e, line));
    Integer room = fr.Width() - w;
    if (room <= 0) return 0;
    return (s & 3) == ES_CENTER ? room / 2 : room;
}

template <class S>
TPoint PosToPoint(Edit<S>& e, Integer pos)
{
    MeasureDC m(e);
    RECT fr = FormatRect(e);
    Integer line = LineOf(e, pos);
    Integer start = e.lines[size_t(line)];
    // A position inside the line break is measured as the end of the visible line. The point may
    // lie outside the window, even above it, when the position is scrolled out of view.
    Integer x = fr.Left + LineIndent(e, m.dc, line) + TextWidth(m.dc, e, start, std::min(pos, LineEnd(e, line))) - e.xOffset;
    Integer y = fr.Top + (line - e.topLine) * FontLineHeight(m.dc);
    return {x, y};
}

// The character boundary nearest to a client point.
template <class S>
Integer PointToPos(Edit<S>& e, TPoint p)
{
    MeasureDC m(e);
    RECT fr = FormatRect(e);
    Integer h = FontLineHeight(m.dc);
    Integer dy = p.Y - fr.Top;
    // Division would round -5 / 16 to 0 and take a point above the text for the first visible
    // line. With -1 it means the line above, so dragging the mouse over the top edge scrolls up.
    Integer line = e.topLine + (dy < 0 ? -1 : dy / h);
    line = std::clamp<Integer>(line, 0, LineCount(e) - 1);
    Integer start = e.lines[size_t(line)], end = LineEnd(e, line);
    Integer x = p.X - fr.Left + e.xOffset - LineIndent(e, m.dc, line);
    std::vector<Integer> xs = Offsets(m.dc, e, start, end);
    Integer best = start;
    for (Integer i = start; i <= end;) {
        Integer cx = xs[size_t(i - start)];
        if (i == end) {
            best = i;
            break;
        }
        Integer n = NextPos(e.text, i);
        Integer nx = xs[size_t(n - start)];
        // The boundary changes at the middle of the character, rounded up: for one from 8 to 15
        // the sum is 23 and the limit 12, so x = 11 gives its start and x = 12 its end.
        if (x < (cx + nx) / 2 + ((cx + nx) % 2)) {
            best = i;
            break;
        }
        i = n;
        best = i;
    }
    return best;
}

template <class S>
void PlaceCaret(Edit<S>& e)
{
    // The system has one caret, shown by the window with the focus. Moving it from an edit without
    // focus would move the caret of another window.
    if (!e.focused) return;
    TPoint p = PosToPoint(e, e.caret);
    SetCaretPos(p.X, p.Y);
}

template <class S>
void ScrollCaret(Edit<S>& e)
{
    RECT fr = FormatRect(e);
    if (e.Multi()) {
        Integer line = LineOf(e, e.caret);
        Integer vis = VisibleLines(e);
        if (line < e.topLine) e.topLine = line;
        else if (line >= e.topLine + vis) e.topLine = line - vis + 1;
    }
    if (!e.Wrap()) {
        MeasureDC m(e);
        Integer line = LineOf(e, e.caret);
        Integer cx = LineIndent(e, m.dc, line) + TextWidth(m.dc, e, e.lines[size_t(line)], e.caret);
        Integer w = fr.Width();
        // To the left the view goes a quarter of its width further than the caret, so that text
        // before it can be seen; to the right it goes just far enough. With a width of 100, a
        // caret at 40 and an offset of 60 gives 15; one at 150 with offset 0 gives 51.
        if (cx < e.xOffset) e.xOffset = std::max<Integer>(0, cx - w / 4);
        else if (cx > e.xOffset + w - 1) e.xOffset = cx - w + 1;
        // Shrinking text pulls the view back so no empty space is left on the right.
        Integer full = TextWidth(m.dc, e, e.lines[size_t(line)], LineEnd(e, line));
        // For example, 120 pixels of text in a width of 100 at offset 51 leave empty space, and
        // the offset falls back to 120 - 100 + 1 = 21. The one extra pixel leaves room for the
        // caret behind the last character.
        if (!e.Multi() && e.xOffset > 0 && full - e.xOffset < w - 1)
            e.xOffset = std::max<Integer>(0, full - w + 1);
    } else {
        e.xOffset = 0;
    }
}

template <class S>
void Changed(Edit<S>& e, bool scroll = true)
{
    // Scrolling comes first, because the scroll bars and the caret position are worked out from
    // topLine and xOffset.
    if (scroll) ScrollCaret(e);
    InvalidateRect(e.wnd, nullptr, TRUE);
    UpdateScrollBars(e);
    PlaceCaret(e);
}

// ---- changing the text ---------------------------------------------------------------------

template <class S>
void Snapshot(Edit<S>& e, UndoKind kind)
{
    // Must run before the text is touched, as it saves the text as it stands. Typing "abc" behind
    // "x" saves "x" at the first letter; the next two find the caret at runEnd and join in, so one
    // undo takes all three away and the text isn't copied at each key.
    bool continues = kind != UndoKind::Other && kind == e.lastKind && e.caret == e.runEnd && e.anchor == e.caret;
    if (!continues) {
        e.undoText = e.text;
        e.undoAnchor = e.anchor;
        e.undoCaret = e.caret;
        e.canUndo = true;
    }
    e.lastKind = kind;
}

// Cuts s to fit the length limit without splitting a character.
template <class S>
S FitLimit(const Edit<S>& e, const S& s, Integer replacedLen)
{
    // What is being replaced makes room for the new text. The room is negative when the program
    // has set a text longer than the limit, and then nothing fits. With one byte of room, a
    // double-byte character is left out whole.
    Integer room = e.limit - (e.Len() - replacedLen);
    if (room <= 0) return {};
    if (Integer(s.size()) <= room) return s;
    Integer cut = 0;
    while (cut < Integer(s.size())) {
        Integer n = NextPos(s, cut);
        if (n > room) break;
        cut = n;
    }
    return s.substr(0, size_t(cut));
}

template <class S>
S ApplyCase(const Edit<S>& e, const S& s)
{
    DWORD st = e.Style();
    if (st & ES_UPPERCASE) return Edit<S>::Text::Upper(s);
    if (st & ES_LOWERCASE) return Edit<S>::Text::Lower(s);
    return s;
}

// Replaces the selection with s (cut to the limit); sends the change notifications when
// notify. Returns false when nothing could be inserted of a non-empty s.
template <class S>
bool ReplaceSelection(Edit<S>& e, std::type_identity_t<S> s, UndoKind kind, bool notify, bool setModified = true,
                      bool undoable = true)
{
    if (!e.Multi()) {
        // A single line keeps only the first line of what it is given.
        size_t nl = s.find_first_of(Edit<S>::Text::CrLf());
        if (nl != S::npos) s.resize(nl);
    }
    s = ApplyCase(e, s);
    Integer a = e.SelMin(), b = e.SelMax();
    S fit = FitLimit(e, s, b - a);
    // Measured after a single line has dropped what follows its first line break, so that loss
    // does not count as hitting the limit and sends no EN_MAXTEXT.
    bool truncated = fit.size() < s.size();
    // Nothing to remove and nothing to insert: the text, the undo state and the modified flag stay
    // as they are. With a selection the code goes on even if nothing fits, and the selection is
    // deleted.
    if (a == b && fit.empty()) {
        if (truncated && notify) NotifyParent(e.wnd, EN_MAXTEXT);
        return s.empty();
    }
    if (undoable) Snapshot(e, kind);
    e.text.replace(size_t(a), size_t(b - a), fit);
    Integer newEnd = a + Integer(fit.size());
    Relayout(e, a, b, newEnd);
    e.anchor = e.caret = newEnd;
    e.runEnd = newEnd;
    if (setModified) e.modified = true;
    if (notify) NotifyParent(e.wnd, EN_UPDATE);
    Changed(e);
    if (notify) {
        NotifyParent(e.wnd, EN_CHANGE);
        if (truncated) NotifyParent(e.wnd, EN_MAXTEXT);
    }
    return !fit.empty() || s.empty();
}

template <class S>
void DeleteRange(Edit<S>& e, Integer a, Integer b, UndoKind kind)
{
    if (a >= b) return;
    // The range is made the selection first. Snapshot then sees anchor and caret apart and starts
    // a new undo step, and undoing brings the removed text back selected.
    e.anchor = a;
    e.caret = b;
    ReplaceSelection(e, {}, kind, true);
    e.runEnd = a;
}

template <class S>
void SetAllText(Edit<S>& e, const S& s)
{
    e.text = s;
    e.anchor = e.caret = 0;
    e.xOffset = 0;
    e.topLine = 0;
    e.modified = false;
    e.canUndo = false;
    e.lastKind = UndoKind::None;
    // The text must be in place before the layout. Nothing is repainted or announced here; the
    // callers do that afterwards with Changed and NotifyParent.
    LayoutAll(e);
}

template <class S>
void SetSel(Edit<S>& e, Integer start, Integer end)
{
    Integer n = e.Len();
    // A start of -1 drops the selection at the caret. Otherwise a negative or too large value
    // means the end of the text, so 0 and -1 select everything, with the caret at the end. The
    // view does not scroll; EM_SCROLLCARET does that.
    if (start == -1) {
        e.anchor = e.caret;
    } else {
        if (start < 0 || start > n) start = n;
        if (end < 0 || end > n) end = n;
        e.anchor = SnapPos(e.text, start);
        e.caret = SnapPos(e.text, end);
    }
    e.lastKind = UndoKind::None;
    InvalidateRect(e.wnd, nullptr, FALSE);
    PlaceCaret(e);
}

template <class C>
bool IsWordChar(C c)
{
    // Words are whatever stands between blanks and line breaks, so punctuation and Chinese
    // characters belong to the word they touch.
    return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

template <class S>
Integer WordLeft(const Edit<S>& e, Integer pos)
{
    // Steps back once, passes blanks, then runs to the start of the word. In "ab cd" it goes from
    // 5 to 3, and from 3 to 0.
    Integer p = PrevPos(e.text, pos);
    while (p > 0 && !IsWordChar(e.text[size_t(p)])) p = PrevPos(e.text, p);
    while (p > 0 && IsWordChar(e.text[size_t(PrevPos(e.text, p))])) p = PrevPos(e.text, p);
    return p;
}

template <class S>
Integer WordRight(const Edit<S>& e, Integer pos)
{
    Integer n = e.Len(), p = pos;
    // Before a line break the move crosses just the break. Otherwise it passes the word and the
    // blanks behind it, so "ab  cd" goes from 0 to 4, and it stops at a break it meets on the way.
    if (p < n && e.text[size_t(p)] == '\r') return std::min(n, p + 2);
    while (p < n && IsWordChar(e.text[size_t(p)])) p = NextPos(e.text, p);
    while (p < n && (e.text[size_t(p)] == ' ' || e.text[size_t(p)] == '\t')) ++p;
    return p;
}

template <class S>
void MoveCaret(Edit<S>& e, Integer pos, bool extend)
{
    e.caret = pos;
    if (!extend) e.anchor = pos;
    // Moving the caret closes the undo step, even if it later comes back to the same place before
    // more is typed.
    e.lastKind = UndoKind::None;
    ScrollCaret(e);
    InvalidateRect(e.wnd, nullptr, FALSE);
    UpdateScrollBars(e);
    PlaceCaret(e);
}

template <class S>
Integer VerticalMove(Edit<S>& e, Integer pos, Integer lines)
{
    MeasureDC m(e);
    Integer line = LineOf(e, pos);
    // The column is kept in pixels, including the indent of centred or right-aligned lines,
    // because characters differ in width. It is taken from pos at each move.
    Integer x = TextWidth(m.dc, e, e.lines[size_t(line)], pos) + LineIndent(e, m.dc, line);
    Integer target = std::clamp<Integer>(line + lines, 0, LineCount(e) - 1);
    Integer start = e.lines[size_t(target)], end = LineEnd(e, target);
    Integer best = start;
    std::vector<Integer> xs = Offsets(m.dc, e, start, end);
    Integer indent = LineIndent(e, m.dc, target);
    for (Integer i = start; i <= end; i = NextPos(e.text, i)) {
        if (xs[size_t(i - start)] + indent > x) break;
        best = i;
        // Needed at the end of the text: NextPos stays at the length there, so the loop condition
        // alone would hold for ever.
        if (i == end) break;
    }
    return best;
}

// ---- clipboard ----------------------------------------------------------------------------

template <class S>
bool ReadOnly(const Edit<S>& e) { return (e.Style() & ES_READONLY) != 0; }

template <class S>
void Copy(Edit<S>& e)
{
    // Masked text must not leave the edit through the clipboard, so both this and Cut do nothing
    // while a password character is set.
    if (e.passwordChar || e.SelMin() == e.SelMax()) return;
    Edit<S>::Text::SetClipboard(e.text.substr(size_t(e.SelMin()), size_t(e.SelMax() - e.SelMin())));
}

template <class S>
void Cut(Edit<S>& e)
{
    if (e.passwordChar || ReadOnly(e) || e.SelMin() == e.SelMax()) return;
    Copy(e);
    ReplaceSelection(e, {}, UndoKind::Other, true);
}

template <class S>
void Paste(Edit<S>& e)
{
    if (ReadOnly(e)) return;
    S s = Edit<S>::Text::Clipboard();
    if (s.empty()) return;
    // A numeric edit takes a paste whole or not at all: "12a" inserts nothing and beeps. A line
    // break counts as a wrong character too.
    if (e.Style() & ES_NUMBER) {
        for (auto c : s)
            if (c < '0' || c > '9') {
                MessageBeep(0);
                return;
            }
    }
    ReplaceSelection(e, s, UndoKind::Other, true);
}

template <class S>
void Clear(Edit<S>& e)
{
    if (ReadOnly(e) || e.SelMin() == e.SelMax()) return;
    ReplaceSelection(e, {}, UndoKind::Other, true);
}

template <class S>
bool Undo(Edit<S>& e)
{
    if (!e.canUndo || ReadOnly(e)) return false;
    S t = e.text;
    Integer a = e.anchor, c = e.caret;
    // Text and selection change places with the saved ones, and canUndo stays set, so a second
    // undo brings the change back. The selection is held within the new length, and the whole text
    // is laid out since the two versions may differ anywhere.
    e.text = e.undoText;
    e.undoText = t;
    e.anchor = std::min(e.undoAnchor, e.Len());
    e.caret = std::min(e.undoCaret, e.Len());
    e.undoAnchor = a;
    e.undoCaret = c;
    e.lastKind = UndoKind::None;
    e.modified = true;
    LayoutAll(e);
    NotifyParent(e.wnd, EN_UPDATE);
    Changed(e);
    NotifyParent(e.wnd, EN_CHANGE);
    return true;
}

// ---- input ------------------------------------------------------------------------------

template <class S>
void KeyDown(Edit<S>& e, Word vk)
{
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    Integer lineIdx = LineOf(e, e.caret);
    switch (vk) {
    case VK_LEFT:
        // With a selection and no Shift, the arrow just drops the selection at its left end; Right
        // does the same at the right end.
        if (!shift && e.anchor != e.caret) MoveCaret(e, e.SelMin(), false);
        else MoveCaret(e, ctrl ? WordLeft(e, e.caret) : PrevPos(e.text, e.caret), shift);
        // A "\r\n" is one step.
        if (e.caret > 0 && e.text[size_t(e.caret - 1)] == '\r' && e.caret < e.Len() && e.text[size_t(e.caret)] == '\n')
            MoveCaret(e, e.caret - 1, shift);
        break;
    case VK_RIGHT:
        if (!shift && e.anchor != e.caret) MoveCaret(e, e.SelMax(), false);
        else if (!ctrl && e.caret < e.Len() && e.text[size_t(e.caret)] == '\r' && e.caret + 1 < e.Len() &&
                 e.text[size_t(e.caret + 1)] == '\n')
            MoveCaret(e, e.caret + 2, shift);
        else MoveCaret(e, ctrl ? WordRight(e, e.caret) : NextPos(e.text, e.caret), shift);
        break;
    case VK_HOME:
        MoveCaret(e, ctrl || !e.Multi() ? 0 : e.lines[size_t(lineIdx)], shift);
        break;
    case VK_END:
        MoveCaret(e, ctrl || !e.Multi() ? e.Len() : LineEnd(e, lineIdx), shift);
        break;
    case VK_UP:
        if (e.Multi()) MoveCaret(e, VerticalMove(e, e.caret, -1), shift);
        else MoveCaret(e, PrevPos(e.text, e.caret), shift);
        break;
    case VK_DOWN:
        if (e.Multi()) MoveCaret(e, VerticalMove(e, e.caret, 1), shift);
        else MoveCaret(e, NextPos(e.text, e.caret), shift);
        break;
    case VK_PRIOR:
        if (e.Multi()) {
            Integer vis = VisibleLines(e);
            e.topLine = std::max<Integer>(0, e.topLine - vis);
            MoveCaret(e, VerticalMove(e, e.caret, -vis), shift);
        }
        break;
    case VK_NEXT:
        if (e.Multi()) {
            Integer vis = VisibleLines(e);
            e.topLine = std::max<Integer>(0, std::min(LineCount(e) - vis, e.topLine + vis));
            MoveCaret(e, VerticalMove(e, e.caret, vis), shift);
        }
        break;
    case VK_DELETE:
        if (ReadOnly(e)) break;
        if (shift) Cut(e);
        else if (e.anchor != e.caret) ReplaceSelection(e, {}, UndoKind::Other, true);
        else if (e.caret < e.Len()) {
            Integer n = NextPos(e.text, e.caret);
            // A line break is removed whole, as a lone '\n' left behind would not count as a break
            // in the layout.
            if (e.text[size_t(e.caret)] == '\r' && n < e.Len() && e.text[size_t(n)] == '\n') ++n;
            DeleteRange(e, e.caret, n, UndoKind::Other);
        }
        break;
    case VK_INSERT:
        if (ctrl) Copy(e);
        else if (shift) Paste(e);
        break;
    default:
        break;
    }
}

// Typed characters that are text go in place of the selection.
template <class S>
void TypeChars(Edit<S>& e, const S& chars)
{
    if (ReadOnly(e)) {
        MessageBeep(0);
        return;
    }
    // A numeric edit takes one digit at a time. A double-byte character has two units here, as has
    // a surrogate pair, and the size test refuses both.
    if ((e.Style() & ES_NUMBER) && (chars.size() != 1 || chars[0] < '0' || chars[0] > '9')) {
        MessageBeep(0);
        return;
    }
    if (!ReplaceSelection(e, chars, UndoKind::Typing, true)) MessageBeep(0);
}

// WM_CHAR: a code page 936 byte (a double-byte character comes as lead byte, then trail
// byte), or in a Unicode window a UTF-16 code unit (a surrogate pair comes as its two
// halves).
template <class S>
void Char(Edit<S>& e, WPARAM wp)
{
    if constexpr (std::is_same_v<S, WideString>) {
        // Units from 0x80 up are text in a Unicode window and must not be read as code page bytes
        // further down. Lower values go on to the control characters and ASCII handling that both
        // kinds of edit share.
        if (wp >= 0x80) {
            const char16_t unit = char16_t(wp);
            if (IsHighSurrogate(unit)) {
                e.pendingHigh = unit;
                return;
            }
            const char16_t high = e.pendingHigh;
            e.pendingHigh = 0;
            if (IsLowSurrogate(unit)) {
                // A second half without a first one is dropped, and a first half is forgotten when
                // some other unit of 0x80 or more follows it, so typing puts no broken pair into
                // the text.
                if (high) TypeChars(e, WideString{high, unit});
            } else {
                TypeChars(e, WideString(1, unit));
            }
            return;
        }
    }
    const Byte ch = Byte(wp);
    // The trail byte has to be taken before the lead byte test below: many trail bytes lie in the
    // lead byte range too, as in 0xD6 0xD0, and would be held back as the start of another
    // character.
    if (e.pendingLead) {
        String s{e.pendingLead, char(ch)};
        e.pendingLead = 0;
        if (ReadOnly(e)) return;
        if (!ReplaceSelection(e, Edit<S>::Text::FromAnsi(s), UndoKind::Typing, true)) MessageBeep(0);
        return;
    }
    switch (ch) {
    case 1: SetSel(e, 0, -1); return;   // Ctrl+A: the whole text
    // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22, X is 24
    // and Z is 26.
    case 3: Copy(e); return;
    case 22: Paste(e); return;
    case 24: Cut(e); return;
    case 26: Undo(e); return;
    case 8:
        if (ReadOnly(e)) return;
        if (e.anchor != e.caret) {
            ReplaceSelection(e, {}, UndoKind::Deleting, true);
        } else if (e.caret > 0) {
            Integer from = PrevPos(e.text, e.caret);
            if (e.caret >= 2 && e.text[size_t(e.caret - 1)] == '\n' && e.text[size_t(e.caret - 2)] == '\r')
                from = e.caret - 2;
            // Done here by hand and not through a selection, because Snapshot joins deletions just
            // while anchor and caret are together. This way several presses of Backspace in a row
            // are undone in one go.
            Snapshot(e, UndoKind::Deleting);
            Integer caret = e.caret;
            e.text.erase(size_t(from), size_t(caret - from));
            Relayout(e, from, caret, from);
            e.anchor = e.caret = from;
            e.runEnd = from;
            e.modified = true;
            NotifyParent(e.wnd, EN_UPDATE);
            Changed(e);
            NotifyParent(e.wnd, EN_CHANGE);
        }
        return;
    case 13:
        // A one-line edit has no use for Enter (a dialog's default button takes it
        // before it becomes a character): it beeps.
        if (!e.Multi()) MessageBeep(0);
        else if (!ReadOnly(e)) ReplaceSelection(e, Edit<S>::Text::CrLf(), UndoKind::Other, true);
        return;
    case 9:
        if (e.Multi() && !ReadOnly(e)) ReplaceSelection(e, S(1, '\t'), UndoKind::Typing, true);
        return;
    default:
        break;
    }
    // What is left below 32 is control codes, and 127 is what Ctrl+Backspace sends; neither is
    // text.
    if (ch < 32 || ch == 127) return;
    if (IsDBCSLeadByte(ch) && !ReadOnly(e)) {
        e.pendingLead = char(ch);
        return;
    }
    TypeChars(e, Edit<S>::Text::FromAnsi(String(1, char(ch))));
}

template <class S>
void SelectWordAt(Edit<S>& e, Integer pos)
{
    // Takes in the word around pos and the spaces behind it, so that deleting it leaves no double
    // gap: in "ab cd", position 1 selects from 0 to 3, with the caret at 3.
    Integer a = pos, b = pos;
    while (a > 0 && IsWordChar(e.text[size_t(PrevPos(e.text, a))])) a = PrevPos(e.text, a);
    while (b < e.Len() && IsWordChar(e.text[size_t(b)])) b = NextPos(e.text, b);
    while (b < e.Len() && e.text[size_t(b)] == ' ') ++b;
    e.anchor = a;
    e.caret = b;
    InvalidateRect(e.wnd, nullptr, FALSE);
    PlaceCaret(e);
}

// ---- painting ----------------------------------------------------------------------------

template <class S>
void Paint(Edit<S>& e, HDC dc)
{
    // The clip region, colours and background mode set below are undone by RestoreDC at the end.
    // With WM_PRINTCLIENT the DC belongs to the sender, who expects it back as it was.
    Integer saved = SaveDC(dc);
    DWORD style = e.Style();
    bool enabled = IsWindowEnabled(e.wnd);
    UINT colorMsg = (!enabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = ControlColor(e.wnd, dc, colorMsg);
    RECT cr;
    GetClientRect(e.wnd, &cr);
    if (brush) FillRect(dc, &cr, brush);
    // Read after ControlColor, since the colours may have been set on the DC while it asked for
    // the brush.
    COLORREF fg = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    COLORREF bg = GetBkColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(e.font));
    RECT fr = FormatRect(e);
    Integer h = FontLineHeight(dc);
    // Sideways the text is cut at the margins, while up and down it may use the whole client area,
    // so a line partly below the format rectangle is still drawn.
    IntersectClipRect(dc, fr.Left, cr.Top, fr.Right, cr.Bottom);
    bool showSel = (e.focused || (style & ES_NOHIDESEL)) && e.anchor != e.caret;
    Integer s0 = e.SelMin(), s1 = e.SelMax();
    Integer last = std::min(LineCount(e), e.topLine + fr.Height() / h + 2);
    SetBkMode(dc, TRANSPARENT);
    for (Integer line = e.topLine; line < last; ++line) {
        Integer start = e.lines[size_t(line)], end = LineEnd(e, line);
        Integer y = fr.Top + (line - e.topLine) * h;
        Integer x0 = fr.Left + LineIndent(e, dc, line) - e.xOffset;
        // A line with tabs is measured once: where each of its characters stands.
        const bool tabs = ExpandsTabs(e, start, end);
        const std::vector<Integer> xs = tabs ? Offsets(dc, e, start, end) : std::vector<Integer>();
        // Positions are measured from the line's start and not from the start of the run, so the
        // end of one run is the start of the next and the highlight meets the text beside it
        // without a gap.
        auto xAt = [&](Integer i) { return x0 + (tabs ? xs[size_t(i - start)] : TextWidth(dc, e, start, i)); };
        auto run = [&](Integer a, Integer b, bool sel) {
            if (a >= b) return;
            Integer x = xAt(a);
            Integer w = xAt(b) - x;
            if (sel) {
                RECT r{x, y, x + w, y + h};
                HBRUSH hb = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
                FillRect(dc, &r, hb);
                DeleteObject(hb);
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, fg);
            }
            if (!tabs) {
                S s = ShownText(e, a, b);
                Edit<S>::Text::Out(dc, x, y, s.data(), Integer(s.size()));
                return;
            }
            // Each stretch between tabs is drawn where the tab stops put it.
            for (Integer p = a; p < b;) {
                Integer q = p;
                while (q < b && e.text[size_t(q)] != '\t') q = NextPos(e.text, q);
                // A tab itself is not drawn; it is the gap before the next stretch, and in a
                // selection the highlight filled above shows through it.
                if (q > p) Edit<S>::Text::Out(dc, xAt(p), y, e.text.data() + p, q - p);
                p = q < b ? q + 1 : q;
            }
        };
        // The line is drawn in up to three runs: before, in and after the selection. With a
        // selection from 2 to 8 and a line from 5 to 12, the first run is empty, 5 to 8 is
        // highlighted and 8 to 12 is plain.
        if (showSel && s1 > start && s0 < end) {
            Integer a = std::max(s0, start), b = std::min(s1, end);
            run(start, a, false);
            run(a, b, true);
            run(b, end, false);
        } else {
            run(start, end, false);
        }
    }
    SetBkColor(dc, bg);
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

// ---- the window procedure -------------------------------------------------------------------

LRESULT EditProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// The edit of a window being created (WM_NCCREATE).
template <class S>
void Attach(std::unique_ptr<Edit<S>>& slot, HWND wnd, const CREATESTRUCT* cs)
{
    slot = std::make_unique<Edit<S>>();
    slot->wnd = wnd;
    DWORD style = DWORD(cs->style);
    if (style & ES_PASSWORD) slot->passwordChar = '*';
    slot->bars = style & (WS_VSCROLL | WS_HSCROLL);
    if (style & ES_MULTILINE) slot->limit = 0x7FFFFFFE;
}

// Copies text and a terminating zero into a buffer of max characters; the count copied.
template <class C>
LRESULT CopyOut(const std::basic_string<C>& text, C* buf, Integer max)
{
    if (!buf || max <= 0) return 0;
    // max counts the terminating zero as well: a buffer of 5 takes "abcd" from "abcdef", and the
    // result is 4.
    Integer n = std::min<Integer>(max - 1, Integer(text.size()));
    std::copy(text.begin(), text.begin() + n, buf);
    buf[n] = 0;
    return n;
}

template <class S>
LRESULT Proc(Edit<S>& e, HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    using Text = typename Edit<S>::Text;
    switch (msg) {
    case WM_CREATE:
        // A text given at creation was stored at WM_NCCREATE without a layout, so the line table
        // is first built here.
        LayoutAll(e);
        return 0;
    case WM_NCDESTROY: {
        if (e.focused) DestroyCaret();
        if (e.measureDC) DeleteDC(e.measureDC);
        LRESULT r = DefWindowProc(wnd, msg, wp, lp);
        // The edit lives in the map, so this ends the life of e. It has to come last, after the
        // default handling, with the result kept in a local.
        Edits().erase(wnd);
        return r;
    }
    case WM_GETTEXT:
        return CopyOut(Text::ToAnsi(e.text), reinterpret_cast<char*>(lp), Integer(wp));
    case WM_GETTEXTLENGTH:
        // The length is that of the converted text: a Chinese character is one unit in a Unicode
        // window but two bytes in code page 936, and callers size their byte buffer by this.
        return LRESULT(Text::ToAnsi(e.text).size());
    case WM_SETTEXT: {
        // The length limit holds for typing only, not for text set by the program.
        SetAllText(e, Text::FromAnsi(lp ? reinterpret_cast<const char*>(lp) : ""));
        DefWindowProc(wnd, msg, wp, lp);
        bool notify = !e.Multi();
        if (notify) NotifyParent(wnd, EN_UPDATE);
        Changed(e, false);
        if (notify) NotifyParent(wnd, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXTW:
    case WM_GETTEXTLENGTHW:
    case WM_SETTEXTW:
        // A Unicode window's wide text; any other edit keeps 8-bit text only.
        if constexpr (std::is_same_v<S, WideString>) {
            if (msg == WM_GETTEXTW) return CopyOut(e.text, reinterpret_cast<WideChar*>(lp), Integer(wp));
            if (msg == WM_GETTEXTLENGTHW) return e.Len();
            const WideString text = lp ? reinterpret_cast<const WideChar*>(lp) : u"";
            SetAllText(e, text);
            const String ansi = WideToAnsi(text);
            DefWindowProc(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ansi.c_str()));
            bool notify = !e.Multi();
            if (notify) NotifyParent(wnd, EN_UPDATE);
            Changed(e, false);
            if (notify) NotifyParent(wnd, EN_CHANGE);
            return TRUE;
        }
        return DefWindowProc(wnd, msg, wp, lp);
    case WM_SETFONT:
        e.font = reinterpret_cast<HFONT>(wp);
        // Line widths depend on the font, so the layout is renewed even when the sender asks for
        // no redraw. The caret is made again because its height is the line height. The font stays
        // the sender's; it is not deleted here.
        LayoutAll(e);
        if (e.focused) {
            DestroyCaret();
            CreateCaret(wnd, nullptr, 1, LineHeight(e));
            ShowCaret(wnd);
        }
        if (lp) Changed(e);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e.font);
    case WM_SIZE:
        e.ownRect = false;
        // Without wrapping the line starts don't depend on the width, and a large text needn't be
        // laid out again while the window is being sized.
        if (e.Wrap()) LayoutAll(e);
        ScrollCaret(e);
        UpdateScrollBars(e);
        InvalidateRect(wnd, nullptr, TRUE);
        PlaceCaret(e);
        return 0;
    case WM_STYLECHANGED:
        LayoutAll(e);
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as done, because Paint fills the client area itself; erasing it
        // before would flicker.
        return 1;
    case WM_PAINT:
        return PaintMessage(wnd, wp, [&](HDC dc) { Paint(e, dc); });
    case WM_PRINTCLIENT:
        Paint(e, reinterpret_cast<HDC>(wp));
        return 0;
    case WM_ENABLE:
        InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // Set before PlaceCaret, which does nothing for an edit without focus.
        e.focused = true;
        CreateCaret(wnd, nullptr, 1, LineHeight(e));
        PlaceCaret(e);
        ShowCaret(wnd);
        InvalidateRect(wnd, nullptr, FALSE);
        NotifyParent(wnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e.focused = false;
        // A character half typed when the focus leaves is forgotten; otherwise its first half
        // would join whatever is typed after the focus comes back.
        e.pendingLead = 0;
        e.pendingHigh = 0;
        DestroyCaret();
        InvalidateRect(wnd, nullptr, FALSE);
        NotifyParent(wnd, EN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // In a dialog this lets Enter and Tab reach a multi-line edit as text, where the dialog
        // would otherwise use them itself.
        if (e.Multi()) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        KeyDown(e, Word(wp));
        return 0;
    case WM_CHAR:
        Char(e, wp);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != wnd) SetFocus(wnd);
        // Taking the focus sends notifications, and a handler may destroy this window. The edit is
        // looked up again before e is used, as it may be gone.
        if (!EditOf(wnd)) return 0;
        Integer pos = PointToPos(e, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        MoveCaret(e, pos, (wp & MK_SHIFT) != 0);
        e.selecting = true;
        // With the mouse captured, moves outside the window still arrive, so a drag can go past
        // the edges and scroll the text.
        SetCapture(wnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e.selecting) MoveCaret(e, PointToPos(e, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), true);
        return 0;
    case WM_LBUTTONUP:
        if (e.selecting) {
            e.selecting = false;
            if (GetCapture() == wnd) ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        SelectWordAt(e, PointToPos(e, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        return 0;
    case WM_CAPTURECHANGED:
        e.selecting = false;
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(uintptr_t(lp)) == HTCLIENT) {
            SetCursor(LoadCursor(nullptr, IDC_IBEAM));
            return TRUE;
        }
        return DefWindowProc(wnd, msg, wp, lp);
    case WM_VSCROLL:
    case WM_HSCROLL: {
        bool vert = msg == WM_VSCROLL;
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(wnd, vert ? SB_VERT : SB_HORZ, &si);
        Integer pos = vert ? e.topLine : e.xOffset;
        // A step is one line up or down, or 8 pixels sideways; a page is the visible lines, or the
        // width of the format rectangle.
        Integer line = vert ? 1 : 8, page = vert ? VisibleLines(e) : FormatRect(e).Width();
        switch (LOWORD(wp)) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        // The position comes from the scroll information because wParam carries only 16 bits of
        // it, too few for a text of more than 65535 lines.
        case SB_THUMBTRACK: case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: return 0;
        }
        if (vert) e.topLine = std::clamp<Integer>(pos, 0, std::max<Integer>(0, LineCount(e) - VisibleLines(e)));
        else e.xOffset = std::clamp<Integer>(pos, 0, std::max<Integer>(0, si.nMax - Integer(si.nPage) + 1));
        UpdateScrollBars(e);
        InvalidateRect(wnd, nullptr, TRUE);
        PlaceCaret(e);
        return 0;
    }
    case WM_MOUSEWHEEL:
        if (e.Multi()) {
            // Turning the wheel away from the user is positive and scrolls up: a delta of 120
            // gives -3 lines.
            Integer lines = -GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3;
            EditProc(wnd, EM_LINESCROLL, 0, lines);
            return 0;
        }
        return DefWindowProc(wnd, msg, wp, lp);
    case WM_CUT: Cut(e); return 0;
    case WM_COPY: Copy(e); return 0;
    case WM_PASTE: Paste(e); return 0;
    case WM_CLEAR: Clear(e); return 0;
    case WM_UNDO:
    case EM_UNDO:
        return Undo(e);
    case EM_CANUNDO:
        return e.canUndo;
    case EM_EMPTYUNDOBUFFER:
        e.canUndo = false;
        e.lastKind = UndoKind::None;
        return 0;
    case EM_GETSEL: {
        if (wp) *reinterpret_cast<DWORD*>(wp) = DWORD(e.SelMin());
        if (lp) *reinterpret_cast<DWORD*>(lp) = DWORD(e.SelMax());
        // The full values go through the two pointers. The packed result has 16 bits for each, so
        // an end at 70000 is reported there as 65535.
        return LRESULT(MAKELONG(Word(std::min<Integer>(e.SelMin(), 0xFFFF)), Word(std::min<Integer>(e.SelMax(), 0xFFFF))));
    }
    case EM_SETSEL:
        SetSel(e, Integer(intptr_t(wp)), Integer(lp));
        return 0;
    // Works on a read-only edit as well: ReplaceSelection doesn't look at that style, as the
    // checks stand where the user's own input comes in.
    case EM_REPLACESEL: {
        S s = Text::FromAnsi(lp ? reinterpret_cast<const char*>(lp) : "");
        e.lastKind = UndoKind::None;
        // Without wParam the change cannot be undone: the undo state stays as it was, and
        // the text is not copied for it (memos append their lines this way).
        ReplaceSelection(e, s, UndoKind::Other, true, true, wp != 0);
        e.lastKind = UndoKind::None;
        return 0;
    }
    case EM_LIMITTEXT: {
        Integer v = Integer(wp);
        e.limit = v <= 0 ? 0x7FFFFFFE : v;
        return 0;
    }
    case EM_GETLIMITTEXT:
        return e.limit;
    case EM_SETPASSWORDCHAR: {
        e.passwordChar = char(wp);
        LONG s = GetWindowLong(wnd, GWL_STYLE);
        SetWindowLong(wnd, GWL_STYLE, e.passwordChar ? (s | LONG(ES_PASSWORD)) : (s & ~LONG(ES_PASSWORD)));
        Changed(e);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        // The cast keeps a character of 0x80 or more from being returned as a negative number.
        return Byte(e.passwordChar);
    case EM_SETREADONLY: {
        LONG s = GetWindowLong(wnd, GWL_STYLE);
        // The read-only state is held just in the style bit, which ReadOnly looks up at each use,
        // so there is no second flag to keep in step.
        SetWindowLong(wnd, GWL_STYLE, wp ? (s | LONG(ES_READONLY)) : (s & ~LONG(ES_READONLY)));
        InvalidateRect(wnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETMARGINS: {
        // EC_USEFONTINFO contains both margin bits, so it is tested before lParam is read as
        // widths. The layout is renewed below because the margins change the wrap width.
        if (wp & EC_LEFTMARGIN) e.leftMargin = wp == EC_USEFONTINFO ? 1 : LOWORD(uintptr_t(lp));
        if (wp & EC_RIGHTMARGIN) e.rightMargin = wp == EC_USEFONTINFO ? 1 : HIWORD(uintptr_t(lp));
        if (wp == EC_USEFONTINFO) e.leftMargin = e.rightMargin = 1;
        LayoutAll(e);
        Changed(e);
        return 0;
    }
    case EM_GETMARGINS:
        return LRESULT(MAKELONG(Word(e.leftMargin), Word(e.rightMargin)));
    case EM_GETMODIFY:
        return e.modified;
    case EM_SETMODIFY:
        e.modified = wp != 0;
        return 0;
    case EM_CHARFROMPOS: {
        Integer pos = PointToPos(e, {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return LRESULT(MAKELONG(Word(pos), Word(LineOf(e, pos))));
    }
    case EM_POSFROMCHAR: {
        Integer pos = Integer(wp);
        // The position at the end of the text has no character, so it gives -1, as positions
        // outside the text do.
        if (pos < 0 || pos >= e.Len()) return -1;
        TPoint p = PosToPoint(e, pos);
        return LRESULT(MAKELONG(Word(p.X), Word(p.Y)));
    }
    case EM_SCROLLCARET:
        ScrollCaret(e);
        Changed(e, false);
        return TRUE;
    case EM_GETLINECOUNT:
        return LineCount(e);
    case EM_LINEFROMCHAR: {
        Integer pos = Integer(intptr_t(wp));
        if (pos < 0) pos = e.SelMin();
        return LineOf(e, std::min(pos, e.Len()));
    }
    case EM_LINEINDEX: {
        Integer line = Integer(intptr_t(wp));
        if (line < 0) line = LineOf(e, e.caret);
        if (line >= LineCount(e)) return -1;
        return e.lines[size_t(line)];
    }
    case EM_LINELENGTH: {
        Integer pos = Integer(intptr_t(wp));
        // A negative position asks for the characters outside the selection on the lines it
        // touches: in the one line "hello world" with 2 to 5 selected that is 2 + (11 - 5) = 8.
        if (pos < 0) {
            Integer a = LineOf(e, e.SelMin()), b = LineOf(e, e.SelMax());
            return (e.SelMin() - e.lines[size_t(a)]) + (LineEnd(e, b) - e.SelMax());
        }
        if (pos > e.Len()) return 0;
        Integer line = LineOf(e, pos);
        return LineEnd(e, line) - e.lines[size_t(line)];
    }
    case EM_GETLINE: {
        Integer line = Integer(wp);
        char* buf = reinterpret_cast<char*>(lp);
        if (!buf || line < 0 || line >= LineCount(e)) return 0;
        // The sender puts the buffer's size in its first word, so it must be read before the text
        // overwrites it. The text is copied without a terminating zero; the sender relies on the
        // returned count.
        Word max = *reinterpret_cast<Word*>(buf);
        Integer start = e.lines[size_t(line)];
        const String text = Text::ToAnsi(e.text.substr(size_t(start), size_t(LineEnd(e, line) - start)));
        Integer n = std::min<Integer>(max, Integer(text.size()));
        std::copy(text.begin(), text.begin() + n, buf);
        return n;
    }
    case EM_LINESCROLL: {
        if (!e.Multi()) return FALSE;
        Integer vis = VisibleLines(e);
        // The caret stays where it is in the text and may leave the view, unlike with the keys,
        // which bring it back into view.
        e.topLine = std::clamp<Integer>(e.topLine + Integer(lp), 0, std::max<Integer>(0, LineCount(e) - vis));
        if (!e.Wrap()) e.xOffset = std::max<Integer>(0, e.xOffset + Integer(intptr_t(wp)) * 8);
        UpdateScrollBars(e);
        InvalidateRect(wnd, nullptr, TRUE);
        PlaceCaret(e);
        return TRUE;
    }
    case EM_SCROLL: {
        if (!e.Multi()) return 0;
        Integer vis = VisibleLines(e), d = 0;
        switch (wp) {
        case SB_LINEUP: d = -1; break;
        case SB_LINEDOWN: d = 1; break;
        case SB_PAGEUP: d = -vis; break;
        case SB_PAGEDOWN: d = vis; break;
        default: return 0;
        }
        Integer before = e.topLine;
        EditProc(wnd, EM_LINESCROLL, 0, d);
        return LRESULT(MAKELONG(Word(e.topLine - before), TRUE));
    }
    case EM_GETFIRSTVISIBLELINE:
        return e.Multi() ? e.topLine : SnapPos(e.text, PointToPos(e, {FormatRect(e).Left, FormatRect(e).Top}));
    case EM_GETRECT: {
        if (lp) *reinterpret_cast<RECT*>(lp) = FormatRect(e);
        return 0;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
        // A null rectangle gives the format rectangle back to the client area and the margins.
        e.ownRect = lp != 0;
        if (lp) {
            e.rect = *reinterpret_cast<const RECT*>(lp);
            if (e.rect.Right < e.rect.Left) e.rect.Right = e.rect.Left;
            if (e.rect.Bottom < e.rect.Top) e.rect.Bottom = e.rect.Top;
        }
        LayoutAll(e);
        if (msg == EM_SETRECT) Changed(e);
        else PlaceCaret(e);
        return 0;
    }
    case EM_SETTABSTOPS: {
        if (!e.Multi()) return FALSE;
        e.tabStops.clear();
        const Integer* tabs = reinterpret_cast<const Integer*>(lp);
        // The values are copied, so the sender's array needn't outlive the message. A count of 0
        // leaves the list empty, which means the default stops.
        for (WPARAM i = 0; tabs && i < wp; ++i) e.tabStops.push_back(tabs[i]);
        LayoutAll(e);
        Changed(e, false);
        return TRUE;
    }
    case EM_FMTLINES:
        return wp != 0;
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

LRESULT EditProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        const bool wide = IsWindowUnicode(wnd);
        if (wide) Attach(Edits()[wnd].wide, wnd, cs);
        else Attach(Edits()[wnd].narrow, wnd, cs);
        DefWindowProc(wnd, msg, wp, lp);
        // Looked up again after the default handling instead of trusting that the entry is still
        // there. The text is only stored at this point; WM_CREATE builds its lines.
        EditSlot* slot = EditOf(wnd);
        if (slot && cs->lpszName) {
            if (wide) slot->wide->text = AnsiToWide(cs->lpszName);
            else slot->narrow->text = cs->lpszName;
        }
        return TRUE;
    }
    EditSlot* slot = EditOf(wnd);
    // Covers messages that come before WM_NCCREATE or after the edit has been erased, when there
    // is no state to work on.
    if (!slot) return DefWindowProc(wnd, msg, wp, lp);
    return slot->wide ? Proc(*slot->wide, wnd, msg, wp, lp) : Proc(*slot->narrow, wnd, msg, wp, lp);
}

} // namespace

void RegisterEditClass()
{
    WNDCLASS wc;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, which selects a word; without it a second click
    // would come as a plain WM_LBUTTONDOWN.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = EditProc;
    wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = "EDIT";
    RegisterClass(&wc);
}

} // namespace plat
