/*
 * Keeps the text of a code editor as a list of lines and turns keys, mouse cells and pasted text
 * into edits, caret moves and notices to a host, which may be null. An edit first calls SaveUndo,
 * then changes the lines under an InternalChange guard, moves marks and caret, and marks the
 * colouring as stale. A line change made without the guard counts as new text and resets caret,
 * selection and undo. Caret and selection are 1-based lines and byte columns, so a double-byte
 * character takes two columns; bookmarks use 0-based lines.
 */
#include "designer/tools/rptCodeText.h"

#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <cstdio>

namespace {

// Control characters count as blank along with the space. The cast matters where char is signed:
// without it bytes from 0x80 up would be negative and pass as blanks.
bool IsBlank(char C) { return static_cast<Byte>(C) <= ' '; }

Integer TrimmedLength(const String& S)
{
    size_t n = S.size();
    while (n > 0 && IsBlank(S[n - 1]))
        --n;
    return static_cast<Integer>(n);
}

// 1-based column of the first non-blank character; 0 for a blank line.
Integer FirstNonBlank(const String& S)
{
    for (size_t i = 0; i < S.size(); ++i)
        if (!IsBlank(S[i]))
            return static_cast<Integer>(i + 1);
    return 0;
}

// The range includes ASCII letters, so a trail byte can look like an ordinary letter. That is why
// the code below finds characters by walking from the start of the string.
bool IsTrailByte(Byte B) { return B >= 0x40 && B != 0x7F && B != 0xFF; }

// Bytes of the character starting at byte I: a lead byte takes the trail byte after it.
Integer CharBytes(const String& S, size_t I)
{
    // A lead byte at the end of the string, or before a byte that cannot be a trail byte, counts
    // as one byte. The result is therefore at least 1, and loops that step by it come to an end.
    return IsDBCSLeadByte(static_cast<Byte>(S[I])) && I + 1 < S.size() &&
                   IsTrailByte(static_cast<Byte>(S[I + 1]))
               ? 2
               : 1;
}

// Byte index of the start of the character that holds byte I (I may be S.size()).
size_t CharStart(const String& S, size_t I)
{
    // Whether a byte is a lead or a trail byte depends on what precedes it, so the walk starts at
    // byte 0. With a double-byte character in bytes 0-1, I = 1 gives 0 and I = 2 gives 2.
    size_t p = 0;
    while (p < I) {
        const size_t n = static_cast<size_t>(CharBytes(S, p));
        if (p + n > I)
            break;
        p += n;
    }
    return p;
}

// Letters, digits and "_"; the single bytes 0xC0-0xFF; a double-byte character unless
// it is one of the punctuation and symbol rows (lead bytes 0xA1-0xA9).
bool IsWordChar(const String& S, size_t I)
{
    const Byte b = static_cast<Byte>(S[I]);
    if (CharBytes(S, I) == 2)
        return b < 0xA1 || b > 0xA9;
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' ||
           b >= 0xC0;
}

// Line pieces of a text: every CR LF, CR or LF starts a new piece.
std::vector<String> SplitLines(const String& Text)
{
    // There is at least one piece, even for an empty text, and InsertText relies on that when it
    // takes the first and the last one. "a\r\n" gives "a" and an empty piece.
    std::vector<String> pieces(1);
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Folds a position into one number for comparing. Columns 1 to MaxLineLength keep the order: the
// last column of line Y gives (Y + 1) * MaxLineLength, and column 1 of the next line gives one
// more.
Integer SortKey(TPoint P) { return P.Y * TrptCodeText::MaxLineLength + P.X; }

// What the object slot of a run line holds.
TObject RunLineMark;

} // namespace

// Changes the editor makes to its lines itself, which must not reset it.
class TrptCodeText::InternalChange {
public:
    explicit InternalChange(TrptCodeText& Owner) : owner_(Owner), was_(Owner.internalChange_)
    {
        owner_.internalChange_ = true;
    }
    // Puts back the earlier value instead of false, so a guard made while another one is alive
    // does not end the outer one's protection.
    ~InternalChange() { owner_.internalChange_ = was_; }
    InternalChange(const InternalChange&) = delete;
    InternalChange& operator=(const InternalChange&) = delete;

private:
    TrptCodeText& owner_;
    bool was_;
};

TrptCodeText::TrptCodeText(TrptCodeTextHost* Host)
    : host_(Host), lines_(std::make_unique<TStringList>()), undo_(std::make_unique<TStringList>())
{
    bookmarks_.fill(-1);
    // Added before OnChange is set, so the constructor does not run LinesChange. From here on the
    // text has at least one line, which the caret needs to stand on.
    lines_->Add("");
    lines_->OnChange = [this](TObject*) { LinesChange(); };
}

// The handler captures this object, so it is cut off before the members are destroyed and a late
// notice from the list cannot reach them.
TrptCodeText::~TrptCodeText() { lines_->OnChange = nullptr; }

// ---- text --------------------------------------------------------------------------------------

TStrings* TrptCodeText::GetLines() const { return lines_.get(); }

// Runs without the guard on purpose: the notice from the list has LinesChange start afresh with
// the new text.
void TrptCodeText::SetLines(TStrings* Value) { lines_->Assign(*Value); }

Integer TrptCodeText::LineCount() const { return lines_->GetCount(); }

String TrptCodeText::Line(Integer Y) const { return lines_->Get(Y - 1); }

// Trailing blanks do not count, so End, Ctrl+End and the word moves stop after the last visible
// character even when spaces follow it.
Integer TrptCodeText::LineLength(Integer Y) const { return TrimmedLength(lines_->Get(Y - 1)); }

void TrptCodeText::PutLine(Integer Y, const String& S)
{
    InternalChange change(*this);
    lines_->Put(Y - 1, S);
}

void TrptCodeText::LinesChange()
{
    if (internalChange_)
        return;
    {
        // An emptied list gets its one line back. The guard keeps this Add from calling
        // LinesChange a second time.
        InternalChange change(*this);
        if (lines_->GetCount() == 0)
            lines_->Add("");
    }
    highlighter_.Invalidate(1);
    NewUndoStep = true;
    // The snapshots belong to the replaced text. Modified, bookmarks and break points are left as
    // they are.
    undo_->Clear();
    pos_ = {1, 1};
    offset_ = {};
    selStart_ = selEnd_ = {};
    pendingLead_ = 0;
    UpdateCaret();
    UpdateScrollBars();
    Repaint();
}

Integer TrptCodeText::OffsetOf(TPoint P) const
{
    Integer offset = 0;
    for (Integer y = 1; y < P.Y && y <= LineCount(); ++y)
        offset += static_cast<Integer>(lines_->Get(y - 1).size()) + 2;
    return offset + P.X;
}

TPoint TrptCodeText::PositionOf(Integer Offset) const
{
    Integer y = 1;
    for (; y < LineCount(); ++y) {
        const Integer length = static_cast<Integer>(lines_->Get(y - 1).size());
        if (Offset <= length + 2)
            break;
        Offset -= length + 2;
    }
    const Integer length = static_cast<Integer>(lines_->Get(y - 1).size());
    return {std::clamp(Offset, 1, length + 1), y};
}

// ---- host ----------------------------------------------------------------------------------------

void TrptCodeText::Repaint() const
{
    if (host_)
        host_->CodeRepaint();
}

void TrptCodeText::UpdateCaret() const
{
    if (host_)
        host_->CodeCaretMoved();
}

void TrptCodeText::UpdateScrollBars() const
{
    if (host_)
        host_->CodeScrollBarsChanged();
}

void TrptCodeText::DoChange()
{
    Modified = true;
    if (host_)
        host_->CodeChanged();
}

void TrptCodeText::ClearError()
{
    if (errorText_.empty())
        return;
    errorText_.clear();
    Repaint();
}

void TrptCodeText::SetErrorText(const String& Value)
{
    errorText_ = Value;
    Repaint();
}

void TrptCodeText::SetActiveLine(Integer Value)
{
    activeLine_ = Value;
    Repaint();
}

// ---- caret, selection and view -------------------------------------------------------------------

void TrptCodeText::SetPos(Integer X, Integer Y)
{
    // A caret move dismisses the error text. The line is clamped to the existing ones, but the
    // column only to 1..MaxLineLength, so the caret may stand past the end of its line; edits
    // there have to pad or treat the gap as blank.
    ClearError();
    X = std::clamp(X, 1, MaxLineLength);
    Y = std::clamp(Y, 1, LineCount());
    const String line = lines_->Get(Y - 1);
    // A column on the second byte of a character is moved back to its first, so that an edit at
    // the caret cannot split the character.
    if (X - 1 < static_cast<Integer>(line.size()))
        X = static_cast<Integer>(CharStart(line, static_cast<size_t>(X - 1))) + 1;
    pos_ = {X, Y};
    // Until SetWindowSize has given a size there is no view to scroll, and only the caret moves.
    if (windowSize_.X > 0 && windowSize_.Y > 0) {
        if (offset_.Y >= LineCount())
            offset_.Y = LineCount() - 1;
        // Each direction on its own, so that a caret moved right and down (Ctrl+End)
        // ends up in view on both.
        bool scrolled = true;
        // offset_ counts the hidden columns, so the visible ones are offset_.X + 1 to offset_.X +
        // windowSize_.X. In a window of 80 columns, moving from offset 0 to column 100 gives
        // offset 20; going back to column 5 then gives offset 4.
        if (offset_.X + windowSize_.X < X)
            offset_.X = X - windowSize_.X;
        else if (offset_.X >= X)
            offset_.X = X - 1;
        else
            scrolled = false;
        if (offset_.Y + windowSize_.Y < Y) {
            offset_.Y = Y - windowSize_.Y;
            scrolled = true;
        } else if (offset_.Y >= Y) {
            offset_.Y = Y - 1;
            scrolled = true;
        }
        if (scrolled)
            Repaint();
    }
    UpdateCaret();
    UpdateScrollBars();
}

void TrptCodeText::SetOffset(TPoint Value)
{
    // Scrolls without moving the caret, which may leave the view; the next SetPos scrolls it back
    // in.
    Value.X = std::clamp(Value.X, 0, MaxLineLength);
    Value.Y = std::clamp(Value.Y, 0, LineCount());
    if (Value == offset_)
        return;
    offset_ = Value;
    UpdateCaret();
    Repaint();
}

void TrptCodeText::SetWindowSize(Integer Columns, Integer Rows)
{
    windowSize_ = {std::max(Columns, 0), std::max(Rows, 0)};
    UpdateScrollBars();
}

void TrptCodeText::SetSelection(TPoint Start, TPoint End)
{
    selStart_ = Start;
    // A start column of 0 means no selection, whatever End holds.
    selEnd_ = Start.X == 0 ? TPoint{} : End;
    Repaint();
}

void TrptCodeText::OrderedSelection(TPoint& A, TPoint& B) const
{
    // The stored ends are the anchor and the moving end, so they may be in reverse order. The swap
    // is made on the copies, and the anchor keeps its place for a later Shift move.
    A = selStart_;
    B = selEnd_;
    if (SortKey(B) < SortKey(A))
        std::swap(A, B);
}

// Stricter than HasSelection: a selection whose ends coincide holds no text, and the delete keys
// then have to act on a single character.
bool TrptCodeText::HasSelectedText() const { return HasSelection() && SortKey(selStart_) != SortKey(selEnd_); }

void TrptCodeText::ClearSel()
{
    selStart_ = selEnd_ = {};
    Repaint();
}

void TrptCodeText::SelectAll()
{
    SetPos(1, 1);
    selStart_ = pos_;
    SetPos(LineLength(LineCount()) + 1, LineCount());
    selEnd_ = pos_;
    Repaint();
}

TrptCellAttributes TrptCodeText::CellAt(Integer X, Integer Y) const
{
    TrptCellAttributes cell{highlighter_.CodeAt(X, Y), false};
    if (HasSelection()) {
        TPoint a, b;
        OrderedSelection(a, b);
        const Integer key = SortKey({X, Y});
        // The end is exclusive: a selection from column 3 to column 6 marks the cells 3, 4 and 5.
        cell.Selected = key >= SortKey(a) && key < SortKey(b);
    }
    return cell;
}

String TrptCodeText::GetSelText() const
{
    if (!HasSelection())
        return String();
    TPoint a, b;
    OrderedSelection(a, b);
    // A start in the empty area past the end of its line contributes nothing, not even the line
    // break, so the copy begins with the next line. If that passes the last selected line, nothing
    // but empty area was selected.
    if (a.X - 1 > static_cast<Integer>(lines_->Get(a.Y - 1).size()))
        a = {1, a.Y + 1};
    if (a.Y > b.Y)
        return String();
    const String last = lines_->Get(b.Y - 1);
    // The end may also lie past the end of its line, so it is cut to the bytes that exist.
    const Integer endX = std::min<Integer>(b.X - 1, static_cast<Integer>(last.size()));
    if (a.Y == b.Y)
        return endX >= a.X ? last.substr(static_cast<size_t>(a.X - 1), static_cast<size_t>(endX - a.X + 1)) : String();
    String text = lines_->Get(a.Y - 1).substr(static_cast<size_t>(a.X - 1));
    for (Integer y = a.Y + 1; y < b.Y; ++y)
        text += "\r\n" + lines_->Get(y - 1);
    return text + "\r\n" + last.substr(0, static_cast<size_t>(endX));
}

// ---- undo --------------------------------------------------------------------------------------

void TrptCodeText::SaveUndo()
{
    // While NewUndoStep is false, further edits belong to the snapshot already taken, so a run of
    // typed characters is undone at once. Call this before changing the text, since the snapshot
    // has to hold the old text and caret.
    if (!NewUndoStep)
        return;
    char head[32];
    std::snprintf(head, sizeof head, "%5d%5d", pos_.X, pos_.Y);
    undo_->Add(head + lines_->GetText());
    if (undo_->GetCount() > UndoLimit)
        undo_->Delete(0);
    NewUndoStep = false;
}

void TrptCodeText::Undo()
{
    // Set even when there is nothing to undo, so the next edit takes a snapshot of its own.
    NewUndoStep = true;
    if (undo_->GetCount() == 0)
        return;
    const String snapshot = undo_->Get(undo_->GetCount() - 1);
    const Integer x = StrToIntDef(Trim(snapshot.substr(0, 5)), 1);
    const Integer y = StrToIntDef(Trim(snapshot.substr(5, 5)), 1);
    {
        // Without the guard LinesChange would take the restored text for a new one and clear the
        // remaining snapshots.
        InternalChange change(*this);
        lines_->SetText(snapshot.size() > 10 ? snapshot.substr(10) : String());
        if (lines_->GetCount() == 0)
            lines_->Add("");
    }
    undo_->Delete(undo_->GetCount() - 1);
    selStart_ = selEnd_ = {};
    // Comes after the text is back, because SetPos clamps to the lines present at the time of the
    // call.
    SetPos(x, y);
    InvalidateSyntax(1);
    UpdateScrollBars();
    DoChange();
}

// ---- editing -----------------------------------------------------------------------------------

void TrptCodeText::InsertText(const String& S)
{
    // Replaces the selection with S, or inserts S at the caret when there is none. An empty S
    // therefore deletes the selection, which is how the delete and cut commands use it.
    SaveUndo();
    TPoint a = pos_, b = pos_;
    if (HasSelection())
        OrderedSelection(a, b);
    const TPoint oldPos = pos_;
    InternalChange change(*this);

    String first = lines_->Get(a.Y - 1);
    // A start past the end of the line is first reached with spaces: for "ab" and column 5 the
    // line becomes "ab" and two spaces, and S follows them.
    if (static_cast<Integer>(first.size()) < a.X - 1) {
        first.append(static_cast<size_t>(a.X - 1) - first.size(), ' ');
        lines_->Put(a.Y - 1, first);
    }
    const String last = b.Y == a.Y ? first : lines_->Get(b.Y - 1);
    // The range ends with the character before column b.X, within its line.
    Integer endX = std::min<Integer>(b.X - 1, static_cast<Integer>(last.size()));
    if (b.Y == a.Y)
        endX = std::max(endX, a.X - 1);
    const String text = first.substr(0, static_cast<size_t>(a.X - 1)) + S;
    // Splitting without the tail tells where the caret ends up. Inserting "x\ny" at column 3 of
    // "abcd" gives "abx" and "y" here, so the caret goes to column 2 of the next line, while the
    // full split gives "abx" and "ycd".
    const std::vector<String> caretPieces = SplitLines(text);
    std::vector<String> pieces = SplitLines(text + last.substr(static_cast<size_t>(endX)));

    TObject* slot = lines_->GetObject(a.Y - 1);
    lines_->BeginUpdate();
    // From the bottom up, so that a deletion does not move the lines still to be deleted. What
    // remains of the last line is already part of the joined text.
    for (Integer y = b.Y; y > a.Y; --y)
        lines_->Delete(y - 1);
    lines_->Put(a.Y - 1, pieces[0]);
    // The object slot carries the run-line mark, so the first line keeps its mark through the
    // replacement.
    lines_->PutObject(a.Y - 1, slot);
    for (size_t i = 1; i < pieces.size(); ++i)
        lines_->Insert(a.Y - 1 + static_cast<Integer>(i), pieces[i]);
    lines_->EndUpdate();

    const TPoint caret{static_cast<Integer>(caretPieces.back().size()) + 1,
                       a.Y + static_cast<Integer>(caretPieces.size()) - 1};
    ShiftMarks(oldPos.Y, caret.Y - oldPos.Y);
    SetPos(caret.X, caret.Y);
    selStart_ = selEnd_ = {};
    DoChange();
    // Colouring has to start again from the topmost line involved, whichever end of the range the
    // caret was on.
    InvalidateSyntax(std::min({caret.Y, a.Y, b.Y}));
}

bool TrptCodeText::TypeChar(char C, bool Ctrl)
{
    const Byte b = static_cast<Byte>(C);
    // A double-byte character arrives as two calls. The lead byte waits in pendingLead_ without
    // touching the text, and both bytes go in together, so the lines do not hold half a character
    // in between.
    if (pendingLead_ != 0) {
        const char lead = pendingLead_;
        pendingLead_ = 0;
        if (IsTrailByte(b)) {
            InsertText(String{lead, C});
            NewUndoStep = false;
            return true;
        }
        // A lead byte without its trail byte stands alone.
        InsertText(String(1, lead));
        NewUndoStep = false;
    }
    // Control characters and 0x7F are refused. A space with Ctrl is refused too, because KeyDown
    // uses that combination to ask for completion.
    const bool accepted = (b == ' ' && !Ctrl) || (b > ' ' && b != 0x7F);
    if (!accepted)
        return false;
    if (IsDBCSLeadByte(b)) {
        pendingLead_ = C;
        return true;
    }
    InsertText(String(1, C));
    NewUndoStep = false;
    return true;
}

// Fills up to the next column that is a multiple of 8: from column 1 seven spaces lead to column
// 8, from column 8 eight lead to column 16, and from column 10 six lead to column 16 as well.
void TrptCodeText::InsertTab() { InsertText(String(static_cast<size_t>(8 - pos_.X % 8), ' ')); }

void TrptCodeText::NewLine()
{
    // Removing the selection already takes the snapshot, so the SaveUndo below adds none and a
    // single Undo brings back both the selected text and the unsplit line.
    if (HasSelectedText())
        InsertText(String());
    SaveUndo();
    const Integer y = pos_.Y, x = pos_.X;
    const String line = lines_->Get(y - 1);
    const String before = line.substr(0, std::min<size_t>(static_cast<size_t>(x - 1), line.size()));
    const String rest = static_cast<size_t>(x - 1) < line.size() ? TrimRight(line.substr(static_cast<size_t>(x - 1))) : String();
    const Integer first = FirstNonBlank(before);
    // The new line takes over the indentation of the text before the caret; if only blanks precede
    // the caret, it keeps the caret's own column. Splitting after "    foo" finds the first
    // character in column 5, so four spaces are inserted below.
    const Integer indent = first == 0 ? x : first;
    {
        InternalChange change(*this);
        lines_->BeginUpdate();
        lines_->Put(y - 1, before);
        lines_->Insert(y, rest);
        lines_->EndUpdate();
    }
    // At column 1 the whole text of the line moves down, so its own marks go along; otherwise they
    // stay with the first half.
    ShiftMarks(x == 1 ? y - 1 : y, 1);
    selStart_ = selEnd_ = {};
    SetPos(1, y + 1);
    // Needs the caret at the start of the new line and no selection, or it would replace the old
    // range. With no indentation it inserts nothing but still reports the change to the host.
    InsertText(String(static_cast<size_t>(indent - 1), ' '));
    InvalidateSyntax(y);
}

// What the delete keys do first: the error bar goes, and a selection is deleted (true).
bool TrptCodeText::DeleteSelection()
{
    ClearError();
    if (HasSelectedText()) {
        InsertText(String());
        return true;
    }
    // A selection without text is dropped, and false lets the key go on to delete a character.
    selStart_ = selEnd_ = {};
    return false;
}

void TrptCodeText::DeleteBack()
{
    if (DeleteSelection())
        return;
    const Integer x = pos_.X, y = pos_.Y;
    String line = lines_->Get(y - 1);
    if (x > 1) {
        // On a blank line, or right before the first visible character, Backspace removes
        // indentation instead of one character.
        if (TrimmedLength(line) == 0 || x == FirstNonBlank(line)) {
            UnindentBack();
            return;
        }
        SaveUndo();
        Integer newX = x - 1;
        // The character before the caret goes with all its bytes: if it fills columns 3 and 4 and
        // the caret is at 5, two bytes are erased and the caret goes to 3. A caret further past
        // the end has no character before it and just steps left.
        if (x - 1 <= static_cast<Integer>(line.size())) {
            const size_t start = CharStart(line, static_cast<size_t>(x - 2));
            line.erase(start, static_cast<size_t>(x - 1) - start);
            PutLine(y, line);
            newX = static_cast<Integer>(start) + 1;
        }
        SetPos(newX, y);
        InvalidateSyntax(y);
        DoChange();
    } else if (y > 1) {
        SaveUndo();
        // The line joins the one above: its marks go with it.
        ShiftMarks(y - 1, -1);
        // Trailing blanks of the upper line are dropped, so the lower text joins right after its
        // last visible character, and the caret goes to that seam.
        const String previous = TrimRight(lines_->Get(y - 2));
        {
            InternalChange change(*this);
            lines_->BeginUpdate();
            lines_->Put(y - 2, previous + line);
            lines_->Delete(y - 1);
            lines_->EndUpdate();
        }
        SetPos(static_cast<Integer>(previous.size()) + 1, y - 1);
        UpdateScrollBars();
        InvalidateSyntax(y - 1);
        DoChange();
    }
}

// Backspace in the indentation: back to the indentation of the nearest line above that
// is indented less (column 1 when there is none).
void TrptCodeText::UnindentBack()
{
    const Integer x = pos_.X, y = pos_.Y;
    Integer column = 1;
    // The first line has no line above to align with, so only one character, or one column past
    // the end, goes.
    if (y == 1) {
        const String line = lines_->Get(0);
        column = x - 1 <= static_cast<Integer>(line.size()) ? static_cast<Integer>(CharStart(line, static_cast<size_t>(x - 2))) + 1 : x - 1;
    } else {
        for (Integer above = y - 1; above >= 1; --above) {
            const Integer first = FirstNonBlank(lines_->Get(above - 1));
            // With the caret at column 9 and a line above starting at column 5, columns 5 to 8 are
            // removed. Blank lines give 0 and are skipped.
            if (first > 0 && first < x) {
                column = first;
                break;
            }
        }
    }
    // The blanks are turned into a selection and deleted by InsertText, which also takes care of
    // undo, caret and notices.
    selStart_ = {column, y};
    selEnd_ = {x, y};
    InsertText(String());
}

void TrptCodeText::DeleteForward()
{
    if (DeleteSelection())
        return;
    const Integer x = pos_.X, y = pos_.Y;
    String line = lines_->Get(y - 1);
    bool changed = true;
    // With nothing but blanks from the caret on, the next line is joined. The resize brings this
    // line to exactly the caret column, cutting trailing blanks or padding with spaces, so the
    // joined text starts at the caret.
    if (x > TrimmedLength(line) && y < LineCount()) {
        SaveUndo();
        line.resize(static_cast<size_t>(x - 1), ' ');
        {
            InternalChange change(*this);
            lines_->BeginUpdate();
            lines_->Put(y - 1, line + TrimRight(lines_->Get(y)));
            lines_->Delete(y);
            lines_->EndUpdate();
        }
        // Marks on the line that was joined move up to this one, and those below it follow.
        ShiftMarks(y, -1);
    } else if (x - 1 < static_cast<Integer>(line.size())) {
        SaveUndo();
        line.erase(static_cast<size_t>(x - 1), static_cast<size_t>(CharBytes(line, static_cast<size_t>(x - 1))));
        PutLine(y, line);
    } else {
        // At the end of the last line there is nothing to delete, so the host gets no change
        // notice and no snapshot is taken.
        changed = false;
    }
    UpdateScrollBars();
    if (changed) {
        InvalidateSyntax(y);
        DoChange();
    }
}

void TrptCodeText::DeleteLine()
{
    // Deleting a line is a step of its own, even in the middle of typing.
    NewUndoStep = true;
    SaveUndo();
    const Integer y = pos_.Y;
    if (y < LineCount()) {
        {
            InternalChange change(*this);
            lines_->Delete(y - 1);
        }
        ShiftMarks(y, -1);
        SetPos(pos_.X, y);
    } else {
        // The last line is emptied rather than removed, so the text keeps at least one line.
        PutLine(y, String());
        SetPos(1, y);
    }
    selStart_ = selEnd_ = {};
    UpdateScrollBars();
    DoChange();
    InvalidateSyntax(y);
}

void TrptCodeText::IndentBlock(bool Unindent)
{
    if (!HasSelection())
        return;
    SaveUndo();
    TPoint a, b;
    OrderedSelection(a, b);
    const Integer last = b.X == 1 && b.Y > a.Y ? b.Y - 1 : b.Y;
    InternalChange change(*this);
    lines_->BeginUpdate();
    if (!Unindent) {
        for (Integer y = a.Y; y <= last; ++y)
            lines_->Put(y - 1, "  " + lines_->Get(y - 1));
    } else {
        // Removes at most two columns, and no more than the least indented non-blank line has, so
        // the block keeps its shape. With indentations of 4 and 1, each line loses one column.
        Integer count = 2;
        for (Integer y = a.Y; y <= last; ++y)
            if (const Integer first = FirstNonBlank(lines_->Get(y - 1)); first > 0)
                count = std::min(count, first - 1);
        for (Integer y = a.Y; y <= last; ++y) {
            String line = lines_->Get(y - 1);
            if (FirstNonBlank(line) > 0)
                lines_->Put(y - 1, line.erase(0, static_cast<size_t>(count)));
        }
    }
    lines_->EndUpdate();
    InvalidateSyntax(a.Y);
    DoChange();
}

// ---- words -------------------------------------------------------------------------------------

void TrptCodeText::WordLeft()
{
    const Integer y = pos_.Y;
    if (pos_.X == 1) {
        if (y > 1)
            SetPos(LineLength(y - 1) + 1, y - 1);
        return;
    }
    const String line = lines_->Get(y - 1);
    // A caret after the end of the line stands right after its last character.
    size_t i = static_cast<size_t>(std::min(pos_.X, TrimmedLength(line) + 1) - 1);
    // First back over what separates the words, then back over the word itself. In "foo  bar" with
    // the caret before "bar", the first loop stops after "foo" and the second reaches column 1.
    while (i > 0 && !IsWordChar(line, CharStart(line, i - 1)))
        i = CharStart(line, i - 1);
    while (i > 0 && IsWordChar(line, CharStart(line, i - 1)))
        i = CharStart(line, i - 1);
    SetPos(static_cast<Integer>(i) + 1, y);
}

void TrptCodeText::WordRight()
{
    Integer y = pos_.Y;
    String line = lines_->Get(y - 1);
    Integer length = TrimmedLength(line);
    size_t i = static_cast<size_t>(pos_.X - 1);
    if (pos_.X > length) {
        // After the end: on to the first word of the next line.
        if (y == LineCount())
            return;
        ++y;
        line = lines_->Get(y - 1);
        length = TrimmedLength(line);
        i = 0;
    } else {
        // Leaves the word under the caret, then the loop below skips to the next one: in "foo
        // bar" column 1 leads to column 6. With no word left the caret stops after the last
        // visible character, and the next call goes on to the line below.
        while (static_cast<Integer>(i) < length && IsWordChar(line, i))
            i += static_cast<size_t>(CharBytes(line, i));
    }
    while (static_cast<Integer>(i) < length && !IsWordChar(line, i))
        i += static_cast<size_t>(CharBytes(line, i));
    SetPos(static_cast<Integer>(i) + 1, y);
}

// Selects the word whose character is at column X of the caret line, or, when that cell
// holds no word character, the word before it. The caret goes to the word's end.
bool TrptCodeText::SelectWordAt(Integer X)
{
    const Integer y = pos_.Y;
    const String line = lines_->Get(y - 1);
    const size_t length = static_cast<size_t>(TrimmedLength(line));
    size_t start = std::min(static_cast<size_t>(X - 1), length);
    if (start < length && IsWordChar(line, CharStart(line, start))) {
        start = CharStart(line, start);
    } else {
        while (start > 0 && !IsWordChar(line, CharStart(line, start - 1)))
            start = CharStart(line, start - 1);
        // No word at or before the column: caret and selection are left untouched, and the callers
        // choose what to do instead.
        if (start == 0)
            return false;
        start = CharStart(line, start - 1);
    }
    while (start > 0 && IsWordChar(line, CharStart(line, start - 1)))
        start = CharStart(line, start - 1);
    size_t end = start;
    while (end < length && IsWordChar(line, end))
        end += static_cast<size_t>(CharBytes(line, end));
    // The start is set before the end so that the caret finishes at the end of the word. Both ends
    // go through SetPos, which scrolls them into view.
    SetPos(static_cast<Integer>(start) + 1, y);
    selStart_ = pos_;
    SetPos(static_cast<Integer>(end) + 1, y);
    selEnd_ = pos_;
    Repaint();
    return true;
}

// Selects the word at column X of the caret line or the next one after it on the line.
bool TrptCodeText::SelectWordFrom(Integer X)
{
    const String line = lines_->Get(pos_.Y - 1);
    const size_t length = static_cast<size_t>(TrimmedLength(line));
    size_t i = static_cast<size_t>(X - 1);
    if (i < length)
        i = CharStart(line, i);
    while (i < length && !IsWordChar(line, i))
        i += static_cast<size_t>(CharBytes(line, i));
    if (i >= length)
        return false;
    // Hands over the column found, and SelectWordAt extends it in both directions, so a column in
    // the middle of a word selects the whole word.
    return SelectWordAt(static_cast<Integer>(i) + 1);
}

void TrptCodeText::DblClick()
{
    dblClicked_ = true;
    if (!SelectWordAt(pos_.X)) {
        // With no word to select, both ends are put at the caret, which selects no text.
        selStart_ = pos_;
        selEnd_ = pos_;
    }
}

// Ctrl+Backspace: the word before the caret (or the one the caret is in) goes; with no
// word before the caret on its line it is a plain Backspace.
void TrptCodeText::DeleteWordBack()
{
    selStart_ = selEnd_ = {};
    // Looks at the cell before the caret, so a caret right after a word takes that word and not
    // the one that follows.
    if (pos_.X > 1)
        SelectWordAt(pos_.X - 1);
    DeleteBack();
}

// Ctrl+Delete: the word at or after the caret goes (to the clipboard with Cut); with no
// word there on its line it is a plain Delete.
void TrptCodeText::DeleteWordForward(bool Cut)
{
    selStart_ = selEnd_ = {};
    SelectWordFrom(pos_.X);
    if (Cut)
        CutToClipboard();
    else
        DeleteForward();
}

// ---- clipboard ---------------------------------------------------------------------------------

void TrptCodeText::CopyToClipboard()
{
    if (HasSelection() && host_)
        host_->CodeCopy(GetSelText());
}

void TrptCodeText::CutToClipboard()
{
    if (HasSelection()) {
        CopyToClipboard();
        InsertText(String());
    }
    Repaint();
}

void TrptCodeText::PasteFromClipboard()
{
    // The text may use CR LF, CR or LF; InsertText splits at each of them and replaces a
    // selection.
    if (host_)
        InsertText(host_->CodePaste());
}

// ---- keys --------------------------------------------------------------------------------------

// With Shift the selection reaches from where the caret was (or from where it already
// starts) to the caret; without, it goes.
void TrptCodeText::ExtendSelection(bool Shift)
{
    if (Shift) {
        // oldPos_ must have been stored before the caret moved, as KeyDown and MouseDown do; it is
        // the anchor of a new selection.
        if (!HasSelection())
            selStart_ = oldPos_;
        selEnd_ = pos_;
    } else {
        selStart_ = selEnd_ = {};
    }
    Repaint();
}

void TrptCodeText::Navigated(bool Shift)
{
    // Moving the caret closes the undo step, so what is typed at the new place is undone
    // separately.
    NewUndoStep = true;
    ExtendSelection(Shift);
}

void TrptCodeText::PageUp()
{
    const Integer rows = windowSize_.Y;
    Integer y = pos_.Y;
    if (rows < offset_.Y) {
        const Integer step = std::max(rows - 1, 1);
        offset_.Y -= step;
        y -= step;
    } else if (offset_.Y > 0) {
        y -= offset_.Y;
        offset_.Y = 0;
    } else {
        y = 1;
    }
    SetPos(pos_.X, y);
    // SetPos repaints when it scrolls by itself, but here the offset was changed beforehand, so
    // the repaint is asked for explicitly.
    Repaint();
}

void TrptCodeText::PageDown()
{
    const Integer rows = windowSize_.Y;
    Integer y = pos_.Y;
    if (offset_.Y + rows < LineCount()) {
        const Integer step = std::max(rows - 1, 1);
        offset_.Y += step;
        y += step;
    } else {
        // One more than the last useful offset. Once the window size is known, SetPos brings it
        // back to LineCount() - 1, which puts the last line on the top row.
        offset_.Y = LineCount();
        y = LineCount();
    }
    SetPos(pos_.X, y);
    Repaint();
}

bool TrptCodeText::KeyDown(Word Key, bool Shift, bool Ctrl, bool Alt)
{
    // Kept before any key moves the caret, since ExtendSelection needs the place where a Shift
    // selection starts.
    oldPos_ = pos_;
    const bool onlyCtrl = Ctrl && !Shift && !Alt;
    const bool ctrlShift = Ctrl && Shift && !Alt;
    switch (Key) {
    case VK_BACK:
        // A lead byte still waiting for its second half is dropped, so it does not join with what
        // is typed after the deletion.
        pendingLead_ = 0;
        if (Ctrl)
            DeleteWordBack();
        else
            DeleteBack();
        NewUndoStep = true;
        return true;
    case VK_TAB:
        InsertTab();
        NewUndoStep = true;
        return true;
    case VK_RETURN:
        if (!Shift && !Ctrl && !Alt) {
            NewLine();
            NewUndoStep = true;
        }
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        Key == VK_PRIOR ? PageUp() : PageDown();
        Navigated(Shift);
        return true;
    case VK_HOME:
        SetPos(1, Ctrl ? 1 : pos_.Y);
        Navigated(Shift);
        return true;
    case VK_END: {
        const Integer y = Ctrl ? LineCount() : pos_.Y;
        SetPos(LineLength(y) + 1, y);
        Navigated(Shift);
        return true;
    }
    case VK_LEFT:
        if (Ctrl) {
            WordLeft();
        } else if (pos_.X > 1) {
            const String line = lines_->Get(pos_.Y - 1);
            // Within the line the caret goes to the start of the character before it, two columns
            // back for a double-byte one; past the end it steps one column at a time.
            const Integer x = pos_.X - 1 <= static_cast<Integer>(line.size())
                                  ? static_cast<Integer>(CharStart(line, static_cast<size_t>(pos_.X - 2))) + 1
                                  : pos_.X - 1;
            SetPos(x, pos_.Y);
        }
        Navigated(Shift);
        return true;
    case VK_RIGHT:
        if (Ctrl) {
            WordRight();
        } else {
            const String line = lines_->Get(pos_.Y - 1);
            const Integer step = pos_.X - 1 < static_cast<Integer>(line.size())
                                     ? CharBytes(line, static_cast<size_t>(pos_.X - 1))
                                     : 1;
            SetPos(pos_.X + step, pos_.Y);
        }
        Navigated(Shift);
        return true;
    case VK_UP:
    case VK_DOWN:
        // SetPos does the limiting: it holds the first and last line and moves the caret off the
        // second byte of a character on the new line.
        SetPos(pos_.X, pos_.Y + (Key == VK_UP ? -1 : 1));
        Navigated(Shift);
        return true;
    case VK_INSERT:
        if (Ctrl)
            CopyToClipboard();
        else if (Shift)
            PasteFromClipboard();
        NewUndoStep = true;
        return true;
    case VK_DELETE:
        pendingLead_ = 0;
        if (Ctrl)
            DeleteWordForward(Shift);
        else if (Shift)
            CutToClipboard();
        else
            DeleteForward();
        NewUndoStep = true;
        return true;
    default:
        break;
    }
    if (onlyCtrl) {
        switch (Key) {
        case 'A':
            SelectAll();
            return false;
        case 'Y':
            DeleteLine();
            return false;
        case VK_SPACE:
            if (host_)
                host_->CodeCompletion();
            return true;
        case 'C':
            CopyToClipboard();
            return true;
        case 'V':
            PasteFromClipboard();
            return true;
        case 'X':
            CutToClipboard();
            return true;
        case 'I':
        case 'U':
            IndentBlock(Key == 'U');
            return true;
        case 'Z':
            Undo();
            return true;
        default:
            if (Key >= '0' && Key <= '9')
                GotoBookmark(Key - '0');
            return false;
        }
    }
    if (ctrlShift && Key >= '0' && Key <= '9') {
        const Integer index = Key - '0';
        const Integer line = pos_.Y - 1;
        const Integer here = GetBookmark(line);
        // On a line without a bookmark the digit sets its own, taking it away from the line it was
        // on. The same digit again removes it, and a line holding another digit's bookmark stays
        // as it is.
        if (here == -1)
            AddBookmark(line, index);
        else if (here == index)
            DeleteBookmark(index);
    }
    return false;
}

// ---- mouse -------------------------------------------------------------------------------------

void TrptCodeText::MouseDown(TPoint Cell, bool Shift, bool InGutter)
{
    if (dblClicked_) {
        // The press that came with a double click keeps the word selected.
        dblClicked_ = false;
        return;
    }
    NewUndoStep = true;
    pendingLead_ = 0;
    selecting_ = true;
    gutterPressed_ = InGutter;
    oldPos_ = pos_;
    // Moves within the pressed cell are ignored by MouseMove, so a slight tremor during a click
    // does not start a selection.
    lastCell_ = Cell;
    SetPos(Cell.X, Cell.Y);
    ExtendSelection(Shift);
}

void TrptCodeText::MouseMove(TPoint Cell)
{
    if (!selecting_ || Cell == lastCell_)
        return;
    lastCell_ = Cell;
    // Taken before the caret moves: on the first move of a drag this is where the button went
    // down, and it becomes the fixed end of the selection.
    const TPoint anchor = pos_;
    SetPos(Cell.X, Cell.Y);
    if (!HasSelection())
        selStart_ = anchor;
    selEnd_ = pos_;
    Repaint();
}

void TrptCodeText::MouseUp(bool InGutter)
{
    selecting_ = false;
    // Both press and release have to be in the gutter, so a drag that leaves it sets no break
    // point. The line is that of the caret, which the press and later moves have placed.
    if (gutterPressed_ && InGutter)
        ToggleBreakPoint(pos_.Y, String());
    gutterPressed_ = false;
}

// ---- search and completion ---------------------------------------------------------------------

bool TrptCodeText::Find(const String& Text, bool MatchCase, Integer& Start)
{
    if (Text.empty())
        return false;
    String all = lines_->GetText();
    String pattern = Text;
    if (!MatchCase) {
        all = UpperCase(all);
        pattern = UpperCase(pattern);
    }
    // Where characters start: a match must not begin on the second byte of one.
    std::vector<bool> starts(all.size() + 1, false);
    for (size_t p = 0; p < all.size(); p += static_cast<size_t>(CharBytes(all, p)))
        starts[p] = true;
    // Start is a 1-based offset in the joined text and is left just after the match, so repeated
    // calls walk through the text. In the lines "ab" and "ab", searching "ab" from 1 leaves 3, and
    // the next call finds offset 5 and leaves 7.
    size_t from = static_cast<size_t>(std::max(Start, 1) - 1);
    for (;;) {
        const size_t m = all.find(pattern, from);
        if (m == String::npos)
            return false;
        if (!starts[m]) {
            from = m + 1;
            continue;
        }
        const Integer first = static_cast<Integer>(m) + 1;
        const Integer after = first + static_cast<Integer>(pattern.size());
        selStart_ = PositionOf(first);
        selEnd_ = PositionOf(after);
        Start = after;
        // The caret goes to the start of the match while the selection covers all of it.
        SetPos(selStart_.X, selStart_.Y);
        Repaint();
        return true;
    }
}

String TrptCodeText::CompletionPrefix() const
{
    const String line = lines_->Get(pos_.Y - 1);
    const String head = Trim(line.substr(0, std::min<size_t>(static_cast<size_t>(pos_.X), line.size())));
    std::vector<size_t> chars;
    for (size_t p = 0; p < head.size(); p += static_cast<size_t>(CharBytes(head, p)))
        chars.push_back(p);
    String prefix;
    bool inSingle = false, inDouble = false;
    Integer parens = 0, brackets = 0;
    // Reads backwards from the last character but one, so the final character, such as the dot
    // just typed, is left out. For "x := a.b[i]." the index in brackets is skipped and the scan
    // stops at "=", which gives " a.b" with the space in front.
    for (Integer k = static_cast<Integer>(chars.size()) - 2; k >= 0; --k) {
        const size_t p = chars[static_cast<size_t>(k)];
        const Integer n = CharBytes(head, p);
        const char c = n == 1 ? head[p] : '\0';
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
            continue;
        }
        if (c == '"' && !inSingle) {
            inDouble = !inDouble;
            continue;
        }
        const bool quoted = inSingle || inDouble;
        if (!quoted) {
            // Going backwards, a closing bracket opens a group and its contents are skipped. An
            // opening one without a partner ends the scan: "Foo(a." gives "a".
            if (c == ')') {
                ++parens;
                continue;
            }
            if (c == '(' && parens > 0) {
                --parens;
                continue;
            }
            if (c == ']') {
                ++brackets;
                continue;
            }
            if (c == '[' && brackets > 0) {
                --brackets;
                continue;
            }
        }
        if (quoted || parens > 0 || brackets > 0)
            continue;
        const bool name = c == ' ' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                          (c >= 'a' && c <= 'z');
        if (!name)
            break;
        prefix.insert(prefix.begin(), c);
    }
    return prefix;
}

void TrptCodeText::AcceptCompletion(const String& Item)
{
    if (Item.empty())
        return;
    // Only the leading name of the item is inserted. "Round(X: Extended)" becomes "Round()", and
    // the caret is then moved between the parentheses for the arguments.
    size_t end = static_cast<size_t>(CharBytes(Item, 0));
    while (end < Item.size() && IsWordChar(Item, end))
        end += static_cast<size_t>(CharBytes(Item, end));
    const bool call = end < Item.size() && Item[end] == '(';
    InsertText(Item.substr(0, end) + (call ? "()" : ""));
    if (call)
        SetPos(pos_.X - 1, pos_.Y);
}

// ---- marks -------------------------------------------------------------------------------------

void TrptCodeText::AddBookmark(Integer Line, Integer Index)
{
    if (Index < 0 || Index >= static_cast<Integer>(bookmarks_.size()))
        return;
    // Line is 0-based. An index holds one line, so setting it again moves the bookmark.
    bookmarks_[static_cast<size_t>(Index)] = Line;
    Repaint();
}

void TrptCodeText::DeleteBookmark(Integer Index)
{
    if (Index < 0 || Index >= static_cast<Integer>(bookmarks_.size()))
        return;
    bookmarks_[static_cast<size_t>(Index)] = -1;
    Repaint();
}

void TrptCodeText::GotoBookmark(Integer Index)
{
    if (Index < 0 || Index >= static_cast<Integer>(bookmarks_.size()) || bookmarks_[static_cast<size_t>(Index)] < 0)
        return;
    // The stored line becomes 1-based, and SetPos raises column 0 to 1.
    SetPos(0, bookmarks_[static_cast<size_t>(Index)] + 1);
}

Integer TrptCodeText::GetBookmark(Integer Line) const
{
    for (size_t i = 0; i < bookmarks_.size(); ++i)
        if (bookmarks_[i] == Line)
            return static_cast<Integer>(i);
    return -1;
}

Integer TrptCodeText::BookmarkLine(Integer Index) const
{
    if (Index < 0 || Index >= static_cast<Integer>(bookmarks_.size()))
        return -1;
    return bookmarks_[static_cast<size_t>(Index)];
}

std::vector<TrptCodeText::BreakPoint>::iterator TrptCodeText::FindBreakPoint(Integer Line)
{
    return std::find_if(breakPoints_.begin(), breakPoints_.end(), [&](const BreakPoint& b) { return b.Line == Line; });
}

std::vector<TrptCodeText::BreakPoint>::const_iterator TrptCodeText::FindBreakPoint(Integer Line) const
{
    return std::find_if(breakPoints_.begin(), breakPoints_.end(), [&](const BreakPoint& b) { return b.Line == Line; });
}

void TrptCodeText::AddBreakPoint(Integer Line, const String& Condition)
{
    // There is one entry per line: adding a break point where one exists just replaces its
    // condition.
    if (auto it = FindBreakPoint(Line); it != breakPoints_.end())
        it->Condition = Condition;
    else
        breakPoints_.push_back({Line, Condition});
    Repaint();
}

void TrptCodeText::ToggleBreakPoint(Integer Line, const String& Condition)
{
    if (IsBreakPoint(Line))
        DeleteBreakPoint(Line);
    else
        AddBreakPoint(Line, Condition);
}

void TrptCodeText::DeleteBreakPoint(Integer Line)
{
    if (auto it = FindBreakPoint(Line); it != breakPoints_.end())
        breakPoints_.erase(it);
    Repaint();
}

bool TrptCodeText::IsBreakPoint(Integer Line) const { return FindBreakPoint(Line) != breakPoints_.end(); }

String TrptCodeText::GetBreakPointCondition(Integer Line) const
{
    const auto it = FindBreakPoint(Line);
    return it == breakPoints_.end() ? String() : it->Condition;
}

void TrptCodeText::DeleteTemporaryBreakPoints()
{
    // The condition text "F4" is what marks a break point as temporary, so an ordinary one must
    // not use it.
    std::erase_if(breakPoints_, [](const BreakPoint& b) { return b.Condition == "F4"; });
    Repaint();
}

void TrptCodeText::SetRunLine(Integer Line, bool Flag)
{
    if (Line < 1 || Line > LineCount())
        return;
    // The mark is not an edit; the guard keeps a notice from the list from resetting caret and
    // undo.
    InternalChange change(*this);
    lines_->PutObject(Line - 1, Flag ? &RunLineMark : nullptr);
}

bool TrptCodeText::IsRunLine(Integer Line) const
{
    return Line >= 1 && Line <= LineCount() && lines_->GetObject(Line - 1) == &RunLineMark;
}

// Bookmarks keep 0-based lines: an index >= L is a line after L.
void TrptCodeText::ShiftMarks(Integer L, Integer D)
{
    if (D == 0)
        return;
    for (BreakPoint& b : breakPoints_)
        if (b.Line > L)
            b.Line += D;
    for (Integer& b : bookmarks_)
        if (b >= L)
            b += D;
}

// ---- colouring ---------------------------------------------------------------------------------

void TrptCodeText::SetSyntax(const String& Name)
{
    highlighter_.SetSyntax(Name);
    Repaint();
}

void TrptCodeText::InvalidateSyntax(Integer Line)
{
    highlighter_.Invalidate(Line);
    Repaint();
}

// CellAt asks the highlighter for codes without giving it the text, so the colouring has to be
// brought up to date here, as far as the last line to be painted, before the cells are read.
void TrptCodeText::UpdateSyntax(Integer UpTo) { highlighter_.Update(*lines_, UpTo); }
