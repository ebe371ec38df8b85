// The edit box's text, selection, keys, mouse, clipboard, masks, caret and painting; its
// layout is in GDEditBoxLayout.cpp.
#include "grid/base/GDEditBox.h"

#include "grid/base/GDGLib.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"

namespace {

// Every CR LF, lone CR and lone LF as CR LF, the one form of a line break the box stores.
String NormaliseLineBreaks(const String& text)
{
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // A CR LF pair counts as one break, so its LF is skipped. "a\nb\r\nc" becomes
            // "a\r\nb\r\nc", and text already in that form comes out unchanged.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Positions and lengths in the box are byte counts, while the length limit and the Chars methods
// count characters. The two differ once a character takes two bytes.
Integer CharCount(const char* s, Integer bytes)
{
    return TSGLib::BytesToChars(s, bytes, bytes);
}

// The key state of a mouse message with these buttons and keys held.
WPARAM MouseKeys(TShiftState Shift)
{
    WPARAM keys = 0;
    if (Shift.Contains(ssLeft))
        keys |= MK_LBUTTON;
    if (Shift.Contains(ssRight))
        keys |= MK_RBUTTON;
    if (Shift.Contains(ssMiddle))
        keys |= MK_MBUTTON;
    if (Shift.Contains(ssShift))
        keys |= MK_SHIFT;
    if (Shift.Contains(ssCtrl))
        keys |= MK_CONTROL;
    return keys;
}

} // namespace

// The box caches a pointer to a mask found through this link, which must not outlive the
// definitions it came from.
void TgdEditMaskLink::MaskDefsReleased()
{
    editBox_->ForgetMask();
}

// A change may alter which mask the name finds, so the next edit looks it up again.
void TgdEditMaskLink::MaskDefsChanged()
{
    editBox_->ForgetMask();
}

TgdGridEditBox::TgdGridEditBox(TComponent* AOwner)
    : TgdGridControl(AOwner), maskLink_(std::make_unique<TgdEditMaskLink>(this))
{
    // A one-pixel bitmap is enough here: it only provides a canvas on which text can be measured
    // before the box has a window.
    measureBitmap_ = std::make_unique<TBitmap>();
    measureBitmap_->SetSize(1, 1);
    measureBitmap_->GetCanvas()->SetFont(GetFont());
    ownDevice_ = std::make_unique<TgdCanvasTextDevice>(measureBitmap_->GetCanvas());
    lines_.Add(0);
    SetCursor(crDefault);
}

TgdGridEditBox::~TgdGridEditBox()
{
    // The caret belongs to Windows, not to a member, so it has to be destroyed by hand if the box
    // goes while it has the focus.
    if (caretCreated_)
        DestroyCaret();
}

TgdTextDevice& TgdGridEditBox::Device()
{
    return device_ ? *device_ : *ownDevice_;
}

void TgdGridEditBox::SetTextDevice(TgdTextDevice* Value)
{
    // Kept as a plain pointer that the box does not free; null goes back to the box's own device.
    // Text widths depend on the device, hence the full relayout.
    device_ = Value;
    FullRelayout();
    Invalidate();
}

void TgdGridEditBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Compared before the base class stores the new size. A mere move keeps the layout.
    bool resized = AWidth != GetWidth() || AHeight != GetHeight();
    TgdGridControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (resized)
        FullRelayout();
}

void TgdGridEditBox::ApplyFont()
{
    // The measuring canvas needs the new font before Layout, which would otherwise break the lines
    // by the old widths.
    measureBitmap_->GetCanvas()->SetFont(GetFont());
    Layout();
    if (caretCreated_) {
        // The caret's height and slant come from the font, so it is made anew. CreateCaret leaves
        // a new caret hidden, which is why it is shown again here.
        ReplaceCaret();
        ShowCaret(GetHandle());
    }
    UpdateCaretGeometry();
    PlaceCaret();
    Invalidate();
}

void TgdGridEditBox::SetAlignment(TAlignment Value)
{
    if (Value == GetAlignment())
        return;
    TgdGridControl::SetAlignment(Value);
    // Set before the relayout so that the new inset is already counted in it.
    rightInset_ = Value == taRightJustify ? 1 : 0;
    FullRelayout();
    Invalidate();
}

void TgdGridEditBox::SetVertAlignment(TgdVertAlignment Value)
{
    if (Value == GetVertAlignment())
        return;
    TgdGridControl::SetVertAlignment(Value);
    FullRelayout();
    Invalidate();
}

void TgdGridEditBox::SetWordWrap(TgdWordWrap Value)
{
    if (Value == GetWordWrap())
        return;
    TgdGridControl::SetWordWrap(Value);
    FullRelayout();
    Invalidate();
}

Integer TgdGridEditBox::GetTextHeight()
{
    return LineCount() * LineHeight();
}

// ---- text and undo -----------------------------------------------------------------------------

void TgdGridEditBox::SaveUndo()
{
    // Only the text before the first change is kept, and later edits do not replace it. After
    // typing "c" and "d" behind "ab", one undo brings back "ab".
    if (hasUndo_)
        return;
    undoText_ = text_;
    hasUndo_ = true;
}

bool TgdGridEditBox::ChangeNotify(bool ByUser)
{
    // The owner may resize the box in DoAdjustSize. Lines are laid out again only if the height
    // really changed, and the result tells the caller so.
    Integer height = GetHeight();
    DoEditChange(true);
    DoAdjustSize(ByUser);
    if (GetHeight() == height)
        return false;
    Layout();
    return true;
}

void TgdGridEditBox::SetTextInternal(const String& Value, bool ByUser, bool Interactive)
{
    // Only an interactive change by the user can be undone. Text set in another way drops the
    // saved text, which would no longer belong to the new contents.
    if (ByUser && Interactive && (GetEditable() || GetSelectable()))
        SaveUndo();
    else
        hasUndo_ = false;
    text_ = Value;
    topLine_ = 0;
    Layout();
    // The old offsets may lie beyond the end of the new text, so they are zeroed before the owner
    // is notified.
    caretPos_ = selStart_ = selLength_ = 0;
    if (ByUser)
        ChangeNotify(Interactive);
    // Asked after the layout and the notification. Right-aligned text on a single line starts with
    // the caret and the scroll position at its end, other text at its beginning.
    bool rightSingle = HorzAlign() == htaRight && !IsMultiLine();
    scrollPos_ = rightSingle ? Length(text_) : 0;
    caretPos_ = selStart_ = rightSingle ? Length(text_) : 0;
    caretAtLineEnd_ = true;
    UpdateCaretGeometry();
    PlaceCaret();
    Invalidate();
    DoEditChange(true);
    DoValueChanged(ByUser, false, Interactive);
}

bool TgdGridEditBox::Undo(bool ByUser)
{
    if (!hasUndo_)
        return false;
    // True is returned even when the request is declined: it says that there was something to
    // undo. HandleKey consumes the key either way.
    if (DoUndoRequest(ByUser)) {
        // With ByUser false the restored text saves no undo of its own, so there is one step back
        // and no redo. ChangeNotify then lets the owner adjust the size.
        SetTextInternal(undoText_, false, false);
        ChangeNotify(true);
        hasUndo_ = false;
    }
    return true;
}

bool TgdGridEditBox::FitsMaxLength(const String& Text) const
{
    if (maxLength_ <= 0)
        return true;
    const char* s = text_.c_str();
    Integer selected = CharCount(s + selStart_, selLength_);
    // The selection is about to be replaced, so its characters are taken off. With a limit of 5
    // and "ell" selected in "hello", "abc" fits (5 + 3 - 3 = 5) and "abcd" does not (6).
    return CharCount(s, Length(text_)) + CharCount(Text.c_str(), Length(Text)) - selected <= maxLength_;
}

bool TgdGridEditBox::MaskAccepts(String& Text)
{
    // A separate flag marks the lookup as done, so that a name without a mask is not searched for
    // again at each insertion.
    if (!maskLookedUp_) {
        cachedMask_ = maskLink_->FindMask(maskName_);
        maskLookedUp_ = true;
    }
    if (!cachedMask_ || (cachedMask_->CheckModes() & 1) == 0)
        return true;
    // The mask may alter what is inserted. It works on a copy, so a refused text reaches
    // DoInvalidMaskEdit as it was typed, and that call then decides.
    String changed = Text;
    if (cachedMask_->Validate(text_, changed, cachedMask_->Options() & 1, false, selStart_ + 1)) {
        Text = changed;
        return true;
    }
    return DoInvalidMaskEdit(Text);
}

bool TgdGridEditBox::InsertText(String Text, bool ByUser)
{
    Text = NormaliseLineBreaks(Text);
    // The checks run before anything is changed, so a refusal leaves text, selection and undo
    // alone. StartEdit is asked only for text that fits, and the mask only once editing is
    // allowed.
    if (Text.empty() || !FitsMaxLength(Text) || !StartEdit(ByUser) || !MaskAccepts(Text))
        return false;
    // Taken before the selection is deleted, so that undo brings the replaced text back too.
    SaveUndo();
    // The selection replaced and the text inserted make one change: the owner hears of it
    // once, with the selection collapsed at the insertion point; then the caret moves over
    // the inserted characters.
    if (selLength_ > 0)
        DeleteRange(selStart_, selLength_, false);
    // DeleteRange has moved the caret to the start of the removed selection, so the position is
    // read only now.
    Integer at = caretPos_;
    text_.insert(size_t(at), Text);
    // The scroll position is a byte offset and moves along with the text behind the insertion.
    // With scrollPos_ 10, three bytes inserted at 4 make it 13.
    if (at < scrollPos_)
        scrollPos_ += Length(Text);
    Layout();
    selStart_ = at;
    selLength_ = 0;
    ChangeNotify(true);
    // Over the inserted characters, across wrap boundaries: after the last of them.
    caretPos_ = selStart_ = CharBoundary(at + Length(Text));
    caretAtLineEnd_ = true;
    selLength_ = 0;
    ScrollIntoView(0.25);
    Invalidate();
    return true;
}

void TgdGridEditBox::DeleteRange(Integer From, Integer Count, bool Notify)
{
    if (Count <= 0)
        return;
    SaveUndo();
    text_.erase(size_t(From), size_t(Count));
    // Only the bytes removed before the scroll position count. With scrollPos_ 10, deleting 4
    // bytes at 8 takes off 2 and leaves 8, while deleting 3 bytes at 2 leaves 7.
    if (From < scrollPos_)
        scrollPos_ -= Min(Count, scrollPos_ - From);
    Layout();
    caretPos_ = selStart_ = CharBoundary(From);
    caretAtLineEnd_ = true;
    selLength_ = 0;
    if (Notify)
        ChangeNotify(true);
    ScrollIntoView(0.25);
    Invalidate();
}

bool TgdGridEditBox::DeleteByUser(Integer From, Integer Count)
{
    // StartEdit is asked here because DeleteRange changes the text without asking. The caller
    // reports the changed value.
    if (Count <= 0 || !StartEdit(true))
        return false;
    DeleteRange(From, Count);
    return true;
}

// ---- selection ---------------------------------------------------------------------------------

Integer TgdGridEditBox::SelectionAnchor() const
{
    // The anchor is the end of the selection away from the caret. For a selection from 3 to 7 it
    // is 7 with the caret at 3, and 3 with the caret at 7.
    if (selLength_ == 0)
        return caretPos_;
    return caretPos_ == selStart_ ? selStart_ + selLength_ : selStart_;
}

void TgdGridEditBox::SetSelection(Integer From, Integer To)
{
    // The ends may come in either order: 7 and 3 give start 3 and length 4. The caret is not
    // touched, so callers place it first.
    Integer start = Min(From, To), length = Max(From, To) - start;
    if (start == selStart_ && length == selLength_)
        return;
    selStart_ = start;
    selLength_ = length;
    Invalidate();
    DoEditChange(false);
}

void TgdGridEditBox::MoveCaret(const Spot& S, bool Extend, double KeepFree)
{
    // Read before the caret moves, because SelectionAnchor works from the old caret position.
    // Without Extend both ends are the new position, which collapses the selection.
    Integer anchor = Extend ? SelectionAnchor() : S.pos;
    caretPos_ = S.pos;
    caretAtLineEnd_ = S.atLineEnd;
    SetSelection(anchor, S.pos);
    ScrollIntoView(KeepFree);
}

void TgdGridEditBox::SetSelStart(Integer Offset)
{
    if (Offset < 0 || Offset > Length(text_))
        return;
    // Keeps the caret from landing between the two bytes of one character.
    Offset = CharBoundary(Offset);
    caretPos_ = Offset;
    caretAtLineEnd_ = true;
    ScrollIntoView(0);
    // The caret has moved and scrolled into view by now even if the selection stays the same; only
    // the repaint and the notification are skipped.
    if (Offset == selStart_ && selLength_ == 0)
        return;
    selStart_ = Offset;
    selLength_ = 0;
    Invalidate();
    DoEditChange(false);
}

void TgdGridEditBox::SetSelLength(Integer Value)
{
    if (Value < 0)
        return;
    // Cut off at the end of the text, then aligned to a whole character. With 10 bytes of text and
    // the start at 6, a length of 9 becomes 4.
    Value = CharBoundary(selStart_ + Min(Value, Length(text_) - selStart_)) - selStart_;
    if (Value == selLength_)
        return;
    selLength_ = Value;
    Invalidate();
    DoEditChange(false);
}

Integer TgdGridEditBox::GetSelStartChars() const
{
    return CharCount(text_.c_str(), selStart_);
}

Integer TgdGridEditBox::GetSelLengthChars() const
{
    return CharCount(text_.c_str() + selStart_, selLength_);
}

void TgdGridEditBox::SetSelStartChars(Integer Chars)
{
    if (Chars < 0 || Chars > CharCount(text_.c_str(), Length(text_)))
        return;
    SetSelStart(TSGLib::CharsToBytes(text_.c_str(), Chars, Length(text_), false));
}

void TgdGridEditBox::SetSelLengthChars(Integer Chars)
{
    if (Chars < 0)
        return;
    Integer rest = Length(text_) - selStart_;
    SetSelLength(TSGLib::CharsToBytes(text_.c_str() + selStart_, Chars, rest, false));
}

void TgdGridEditBox::SetSelText(const String& Value)
{
    String text = NormaliseLineBreaks(Value);
    // An empty text is still a change when it removes a selection. The length limit applies here,
    // but the mask is not consulted and no undo text is saved.
    if ((text.empty() && selLength_ == 0) || !FitsMaxLength(text) || !StartEdit(false))
        return;
    text_.replace(size_t(selStart_), size_t(selLength_), text);
    Layout();
    caretPos_ = selStart_ = CharBoundary(selStart_ + Length(text));
    selLength_ = 0;
    caretAtLineEnd_ = true;
    ChangeNotify(true);
    ScrollIntoView(0.25);
    Invalidate();
    DoEditChange(true);
    DoValueChanged(true, false, false);
}

void TgdGridEditBox::SelectAll()
{
    Integer n = Length(text_);
    bool rightSingle = HorzAlign() == htaRight && !IsMultiLine();
    // Apart from right-aligned single lines the caret goes to the start, so that scrolling it into
    // view shows the beginning of a long text.
    caretPos_ = rightSingle ? n : 0;
    caretAtLineEnd_ = true;
    SetSelection(0, n);
    ScrollIntoView(0);
    Invalidate();
}

void TgdGridEditBox::SelectAfterMouseDown(bool SelectAllText)
{
    if (SelectAllText)
        SelectAll();
}

// ---- clipboard ---------------------------------------------------------------------------------

void TgdGridEditBox::CopyToClipboard()
{
    if (selLength_ > 0)
        Clipboard()->SetAsText(GetSelText());
}

void TgdGridEditBox::CutToClipboard(bool Interactive)
{
    // A box the user may not change keeps its text, whoever asks.
    if (selLength_ == 0 || !GetEditable() || !StartEdit(Interactive))
        return;
    SaveUndo();
    CopyToClipboard();
    // DeleteRange takes the text out and tells the owner about the size. The value change is
    // reported here, so callers must not report it a second time.
    DeleteRange(selStart_, selLength_);
    DoEditChange(true);
    DoValueChanged(true, false, Interactive);
}

void TgdGridEditBox::PasteFromClipboard(bool Interactive)
{
    if (!GetEditable() || !Clipboard()->HasFormat(CF_TEXT))
        return;
    // Nothing is reported when the limit, the mask or the owner refuses the text.
    if (InsertText(Clipboard()->GetAsText(), Interactive)) {
        DoEditChange(true);
        DoValueChanged(true, true, Interactive);
    }
}

// ---- masks -------------------------------------------------------------------------------------

void TgdGridEditBox::SetMaskDefs(TgdMaskDefsComponent* Value)
{
    maskLink_->SetMaskDefs(Value);
    ForgetMask();
}

void TgdGridEditBox::SetMaskName(const String& Value)
{
    if (Value == maskName_)
        return;
    maskName_ = Value;
    ForgetMask();
}

void TgdGridEditBox::ForgetMask()
{
    // Pointer and flag go together: with the flag left set, MaskAccepts would take the null
    // pointer for "no mask" and let text through unchecked.
    cachedMask_ = nullptr;
    maskLookedUp_ = false;
}

// ---- keys --------------------------------------------------------------------------------------

TgdGridEditBox::KeyResult TgdGridEditBox::HandleKey(Word Key, TShiftState Shift)
{
    KeyResult r;
    // An unconsumed key goes on to DoEditKeyDown, so each branch below also decides which keys the
    // box leaves to others.
    if (Shift.Contains(ssAlt))
        return r;
    bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    const char* s = text_.c_str();
    Integer n = Length(text_);
    bool all = IsAllSelected();
    bool multi = IsMultiLine();
    // The line and the x position used for vertical moves are stored values and must match the
    // present caret.
    UpdateCaretGeometry();
    Spot caret = Caret();
    Integer line = caretLine_;
    auto wordSpot = [&](bool right) -> Spot {
        return right ? Spot{caret.pos + TSGLib::NextWordLength(s, caret.pos), false}
                     : Spot{caret.pos - TSGLib::PrevWordLength(s, caret.pos), false};
    };
    auto lineSpot = [&](Integer target) { return HitTestLine(target, caretPoint_.X); };
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
        bool right = Key == VK_RIGHT;
        // A fresh press at the end of the text is not consumed, but a repeated one is. Holding the
        // arrow down thus stops at the edge, and it takes a new press to get past it.
        bool atLimit = right ? caret.pos >= n : caret.pos <= 0;
        if (shift && !ctrl) {
            r.consumed = true;
            MoveCaret(right ? StepRight(caret) : StepLeft(caret), true, 0.25);
        } else if (shift) {
            r.consumed = !atLimit || keyRepeating_;
            if (!atLimit)
                MoveCaret(wordSpot(right), true, 0.25);
        } else {
            // With the whole text selected, plain arrows are not consumed and the selection stays.
            r.consumed = !all && (!atLimit || keyRepeating_);
            if (r.consumed && !atLimit)
                MoveCaret(ctrl ? wordSpot(right) : right ? StepRight(caret) : StepLeft(caret), false, 0.25);
        }
        return r;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (ctrl)
            return r;
        bool page = Key == VK_PRIOR || Key == VK_NEXT;
        bool down = Key == VK_DOWN || Key == VK_NEXT;
        // A page is the number of whole lines that fit: a height of 100 with lines of 16 gives 6.
        // The inner Max avoids a division by zero, the outer one keeps the step at one line or
        // more.
        Integer step = page ? Max(1, GetClientHeight() / Max(1, LineHeight())) : 1;
        bool atLimit = down ? line >= LineCount() - 1 : line <= 0;
        if (shift)
            r.consumed = true;
        else if (!multi || all)
            return r;
        else
            r.consumed = !atLimit || keyRepeating_;
        if (multi && !atLimit) {
            Integer target = Max(0, Min(line + (down ? step : -step), LineCount() - 1));
            if (page)
                topLine_ = Max(0, Min(topLine_ + (down ? step : -step), LineCount() - 1));
            MoveCaret(lineSpot(target), shift, 0);
            Invalidate();
        }
        return r;
    }
    case VK_HOME:
    case VK_END: {
        bool home = Key == VK_HOME;
        if (!ctrl) {
            r.consumed = true;
            // Where a line wraps, its end and the start of the next line can be the same offset.
            // The second value tells them apart: true for End, false for Home.
            Spot target = home ? Spot{multi ? GetLineStart(line) : 0, false} : Spot{LineEndPos(multi ? line : 0), true};
            MoveCaret(target, shift, 0);
            return r;
        }
        Integer target = home ? 0 : n;
        if (shift)
            r.consumed = caret.pos != target;
        else
            r.consumed = !all && caret.pos != target;
        if (r.consumed)
            MoveCaret({target, true}, shift, 0);
        return r;
    }
    case VK_BACK:
        r.consumed = true;
        // A selection is removed as a whole; otherwise one character goes, which may be two bytes
        // long. The key is consumed even at the start of the text.
        if (selLength_ > 0)
            r.changed = DeleteByUser(selStart_, selLength_);
        else if (caret.pos > 0)
            r.changed = DeleteByUser(caret.pos - TSMbcs::CharLengthBefore(s, caret.pos),
                                     TSMbcs::CharLengthBefore(s, caret.pos));
        return r;
    case VK_DELETE:
        if (ctrl)
            return r;
        r.consumed = true;
        if (shift)
            CutToClipboard(true);
        else if (selLength_ > 0)
            r.changed = DeleteByUser(selStart_, selLength_);
        else if (caret.pos < n)
            r.changed = DeleteByUser(caret.pos, TSMbcs::CharLengthAt(s, caret.pos));
        return r;
    case VK_INSERT:
        if (ctrl && !shift) {
            r.consumed = true;
            CopyToClipboard();
        } else if (shift && !ctrl) {
            r.consumed = true;
            PasteFromClipboard(true);
        }
        return r;
    // With nothing to undo the key is not consumed, so Escape can still serve the owner.
    case VK_ESCAPE:
    case 'Z':
        // Escape undoes with Shift or Ctrl held too; Ctrl+Z only as it stands.
        if ((Key == VK_ESCAPE ? !Shift.Contains(ssAlt) : Shift == TShiftState{ssCtrl}) && hasUndo_) {
            r.consumed = true;
            r.undone = Undo(true);
        }
        return r;
    case VK_F2:
        if (Shift.Empty()) {
            r.consumed = true;
            MoveCaret(caret, false, 0);
        }
        return r;
    case VK_RETURN:
        // Only Ctrl+Enter makes a line break. Enter alone, or with Shift, is left unconsumed.
        if (ctrl && !shift) {
            r.consumed = true;
            r.changed = InsertText("\r\n", true);
        }
        return r;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
        if (Shift != TShiftState{ssCtrl})
            return r;
        // Cut and paste report their own changes, so the result's changed flag stays false and
        // KeyDown does not report them again.
        r.consumed = true;
        if (Key == 'A')
            SelectAll();
        else if (Key == 'C')
            CopyToClipboard();
        else if (Key == 'V')
            PasteFromClipboard(true);
        else
            CutToClipboard(true);
        return r;
    default:
        return r;
    }
}

void TgdGridEditBox::KeyDown(Word& Key, TShiftState Shift)
{
    TgdGridControl::KeyDown(Key, Shift);
    KeyResult r;
    // The base class may already have used the key and set it to 0.
    if (Key != 0 && (GetEditable() || GetSelectable()))
        r = HandleKey(Key, Shift);
    if (r.consumed)
        Key = 0;
    else if (Key != 0)
        DoEditKeyDown(Key, Shift);
    // An undo is reported as an edit change only; edits made by a key also report a changed value.
    if (r.changed || r.undone)
        DoEditChange(true);
    if (r.changed)
        DoValueChanged(true, false, true);
}

void TgdGridEditBox::KeyPress(char& Key)
{
    TgdGridControl::KeyPress(Key);
    if (Key == 0)
        return;
    bool inserted = false;
    // A two-byte character arrives as two key presses. The first byte is held back and inserted
    // together with the second, so the text never receives half a character. Tested first, because
    // a second byte can itself look like a lead byte.
    if (pendingLeadByte_) {
        String pair{pendingLeadByte_, Key};
        pendingLeadByte_ = 0;
        inserted = InsertText(pair, true);
    } else if (Byte(Key) < 32 || Byte(Key) == 127) {
        // Control characters (and the DEL that Ctrl+Backspace types) come from keys
        // handled on key-down, or insert nothing.
    } else if (TSGLib::IsLeadByte(Byte(Key))) {
        pendingLeadByte_ = Key;
    } else {
        inserted = InsertText(String(1, Key), true);
    }
    DoEditKeyPress(Key);
    if (inserted) {
        DoEditChange(true);
        DoValueChanged(true, true, true);
    }
}

void TgdGridEditBox::KeyUp(Word& Key, TShiftState Shift)
{
    // The flag is set from the next key-down message; clearing it here makes the press after a
    // release count as a fresh one.
    keyRepeating_ = false;
    TgdGridControl::KeyUp(Key, Shift);
    if (Key != 0)
        DoEditKeyUp(Key, Shift);
}

// ---- mouse -------------------------------------------------------------------------------------

void TgdGridEditBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The caret shows again (or for the first time) once the press is handled.
    if (caretCreated_)
        HideCaret(GetHandle());
    // SetFocus below can lead to FocusGained, which reads the flag and leaves the new caret hidden
    // until the press is done.
    mouseDownInProgress_ = true;
    // The destructor runs on each way out, exceptions included. Windows counts HideCaret calls, so
    // each needs its ShowCaret or the caret stays invisible.
    struct Done {
        TgdGridEditBox* box;
        ~Done()
        {
            box->mouseDownInProgress_ = false;
            if (box->caretCreated_)
                ShowCaret(box->GetHandle());
        }
    } done{this};
    bool second = Shift.Contains(ssDouble);
    if (!second) {
        if (CanFocus())
            SetFocus();
        else if (HandleAllocated())
            ::SetFocus(GetHandle());
    }
    // The second press of a double click keeps the selection the double click made.
    if (Button == mbLeft && !second && (GetEditable() || GetSelectable())) {
        Spot s = HitTest(X, Y);
        MoveCaret(s, false, 0);
        selectAnchor_ = s.pos;
        // Windows can send a mouse move without any movement. MouseMove compares with this point
        // so that such a move does not start a selection.
        pressPoint_ = {X, Y};
        dragSelecting_ = GetMouseCapture();
    }
    TgdGridControl::MouseDown(Button, Shift, X, Y);
}

void TgdGridEditBox::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (dragSelecting_ && TPoint{X, Y} != pressPoint_) {
        bool multi = IsMultiLine();
        // Beyond the left or right edge of a single line, each move takes the caret one character
        // further, which scrolls the text along.
        Spot s = !multi && X < 0                  ? StepLeft(Caret())
                 : !multi && X >= GetClientWidth() ? StepRight(Caret())
                                                   : HitTest(X, Y);
        bool moved = s.pos != caretPos_ || s.atLineEnd != caretAtLineEnd_;
        caretPos_ = s.pos;
        caretAtLineEnd_ = s.atLineEnd;
        SetSelection(selectAnchor_, s.pos);
        ScrollIntoView(0);
        // Held still outside, the mouse keeps scrolling: the move comes again.
        MSG waiting;
        // The message is posted again only while the caret still moves, so it ends at the end of
        // the text, and only if no real mouse message is waiting, which would carry a newer
        // position.
        if (moved && GetMouseCapture() &&
            !PeekMessage(&waiting, GetHandle(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
            PostMessage(GetHandle(), WM_MOUSEMOVE, MouseKeys(Shift), PointToLParam(X, Y));
    }
    TgdGridControl::MouseMove(Shift, X, Y);
}

void TgdGridEditBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft) {
        if (GetMouseCapture())
            SetMouseCapture(false);
        dragSelecting_ = false;
    }
    TgdGridControl::MouseUp(Button, Shift, X, Y);
}

void TgdGridEditBox::DblClick()
{
    SelectAll();
    TgdGridControl::DblClick();
}

// ---- focus and caret ---------------------------------------------------------------------------

void TgdGridEditBox::ReplaceCaret()
{
    TEXTMETRIC tm = Metrics();
    caretBitmap_.reset();
    if (tm.tmItalic && tm.tmOverhang > 0) {
        // A white slant from the bottom-left to the top-right corner on black.
        Integer w = Max(1, tm.tmOverhang + 1 - (tm.tmWeight >= FW_BOLD ? 1 : 0));
        Integer h = Max(1, tm.tmHeight);
        caretBitmap_ = std::make_unique<TBitmap>();
        caretBitmap_->SetSize(w, h);
        TCanvas* c = caretBitmap_->GetCanvas();
        // Windows inverts the screen where a caret bitmap is white and leaves it alone where it is
        // black.
        c->GetBrush()->SetColor(clBlack);
        c->FillRect({0, 0, w, h});
        // Spreads the width evenly over the height, rounded to the nearest pixel. With w 4 and h
        // 16, row 0 gets x 3 (52 / 15), row 8 gets 1 (28 / 15) and row 15 gets 0. A height of 1
        // would divide by zero and uses x 0.
        for (Integer y = 0; y < h; ++y)
            c->SetPixels(h > 1 ? ((h - 1 - y) * (w - 1) + (h - 1) / 2) / (h - 1) : 0, y, clWhite);
        CreateCaret(GetHandle(), caretBitmap_->GetHandle(), w, h);
    } else {
        CreateCaret(GetHandle(), nullptr, 1, tm.tmHeight);
    }
    caretCreated_ = true;
}

void TgdGridEditBox::FocusGained()
{
    ReplaceCaret();
    UpdateCaretGeometry();
    PlaceCaret();
    if (!mouseDownInProgress_)
        ShowCaret(GetHandle());
    // The selection is painted only while the box shows the focus, so gaining it changes the
    // picture.
    if (selLength_ > 0)
        Invalidate();
}

void TgdGridEditBox::FocusLost()
{
    // Windows has one caret per message queue, so it is given up with the focus. It is destroyed
    // before the bitmap it was made from.
    if (caretCreated_) {
        HideCaret(GetHandle());
        DestroyCaret();
        caretCreated_ = false;
    }
    caretBitmap_.reset();
    // The key or button may be released over another window, whose messages do not come here, so
    // both states end now.
    keyRepeating_ = false;
    dragSelecting_ = false;
    if (selLength_ > 0)
        Invalidate();
}

// ---- messages and painting ---------------------------------------------------------------------

void TgdGridEditBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The key message says whether the key was already down: auto-repeat.
        keyRepeating_ = (Message.LParam & (LPARAM(1) << 30)) != 0;
        break;
    case WM_CUT:
        // Clipboard messages come from outside the key handling, so the change is passed on as not
        // interactive.
        CutToClipboard(false);
        return;
    case WM_COPY:
        CopyToClipboard();
        return;
    case WM_PASTE:
        PasteFromClipboard(false);
        return;
    case WM_SETCURSOR:
        // Another application-wide cursor, such as a wait cursor, takes precedence, and so do the
        // parts of the window outside the client area. A result of 1 stops further cursor
        // handling.
        if ((GetEditable() || GetSelectable()) && Screen && Screen->GetCursor() == crDefault &&
            LOWORD(uintptr_t(Message.LParam)) == HTCLIENT) {
            ::SetCursor(Screen->GetCursors(crIBeam));
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TgdGridControl::Dispatch(Message);
}

void TgdGridEditBox::PaintText(TCanvas* Canvas, Integer CellHeight, const TRect& Rect, Integer Left,
                               Integer Top, bool ShowSelection)
{
    TgdCanvasTextDevice canvasDevice(Canvas);
    // A device set from outside is used for drawing as well as measuring, so that the text matches
    // the line breaks in lines_.
    TgdTextDevice& dev = device_ ? *device_ : canvasDevice;
    // Draws with the lines of the last layout, so Layout must have run since the text or its width
    // changed. Without ShowSelection a length of 0 is passed and nothing is highlighted.
    DrawEditText(dev, text_, CellHeight, GetWordWrap() != wwOff, GetVertAlignment(), HorzAlign(),
                 clHighlightText, clHighlight, ShowSelection ? selLength_ : 0, selStart_, &lines_,
                 topLine_, scrollPos_, Top, Left, Rect);
}

void TgdGridEditBox::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->SetFont(GetFont());
    PaintText(canvas, GetClientHeight(), TextRect(), 0, 0, ShowsFocus());
}
