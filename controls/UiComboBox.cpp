// The combo box: completion in the edit part, type-ahead in drop-down lists, read-only and
// item-only typing, Enter as Tab, the flat frame and button painted over the native combo,
// and the Values list.
#include "controls/UiComboBox.h"

#include "controls/UiThemeSrv.h"
#include "platform/rtti/Persistent.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinApi.h"

namespace {

// In milliseconds, counted from the last key typed into a drop-down list; after that pause the
// next letter begins a new search.
constexpr Cardinal kSearchDelay = 1500;
// Element details of the themed combo-box drop-down button.
constexpr Integer kThemedDropHot = 3, kThemedDropPressed = 4;

// GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the number
// negative.
bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

// The byte length of the character at Pos (2 for a double-byte character).
Integer CharLengthAt(const String& Text, Integer Pos)
{
    // At or past the end there is no character to measure, so one byte is assumed.
    if (Pos >= Integer(Text.size()))
        return 1;
    return plat::NextCharPos(Text, Pos) - Pos;
}

// Steps back by a whole character, so a double-byte character is not cut in half. Callers pass a
// text that is not empty.
String WithoutLastChar(const String& Text)
{
    return Text.substr(0, size_t(plat::PrevCharPos(Text, Integer(Text.size()))));
}

} // namespace

TUiCustomComboBox::TUiCustomComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), FPaintCanvas(std::make_unique<TControlCanvas>()),
      FSearchTimer(std::make_unique<TTimer>(nullptr))
{
    // The completion here replaces the framework's.
    TCustomComboBox::SetAutoComplete(false);
    FPaintCanvas->SetControl(this);
    FLook.NormalColor = GetColor();
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetInterval(kSearchDelay);
    // Works as a one-shot: the first tick switches the timer off and forgets the search text. A
    // tick that arrives while ListChar is still handling a key (event handlers may run a message
    // loop) does nothing and leaves the timer on, so the text in use is not cleared under it.
    FSearchTimer->OnTimer = TNotifyEvent([this](TObject*) {
        if (FTyping)
            return;
        FSearchTimer->SetEnabled(false);
        FSearchText.clear();
    });
}

// The frame controller is not owned and outlives this control, so it has to drop its link here.
// The timer callback captures this and is detached before the members go.
TUiCustomComboBox::~TUiCustomComboBox()
{
    if (FLook.FrameController)
        FLook.FrameController->UnlinkControl(this);
    FSearchTimer->OnTimer = nullptr;
}

// Dropped width and the edit's read-only state live in the native window and are lost with it, so
// they are applied again each time a handle is created. A width of 0 leaves the native width
// alone.
void TUiCustomComboBox::CreateWnd()
{
    TCustomComboBox::CreateWnd();
    if (FDropDownWidth)
        SetDroppedWidth(FDropDownWidth);
    // The list styles have no edit part, hence the test of the edit handle.
    if (FReadOnly && GetEditHandle())
        SendMessage(GetEditHandle(), EM_SETREADONLY, TRUE, 0);
}

// ---- helpers ------------------------------------------------------------------------------------

void TUiCustomComboBox::DeleteItemNotify(void* Data)
{
    if (OnDeleteItem)
        OnDeleteItem(this, Data);
}

void TUiCustomComboBox::InvalidKey()
{
    if (FBeepOnInvalidKey)
        MessageBeep(0);
}

// Prefix search by the native combo, ignoring case and starting at the first item: with Paris and
// Prague in the list, "pr" gives 1. The result is -1 when nothing matches, and also without a
// window, so a search does not create one.
Integer TUiCustomComboBox::FindItem(const String& Text)
{
    if (!HandleAllocated())
        return -1;
    return Integer(SendMessage(GetHandle(), CB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(Text.c_str())));
}

// Sets the text without setting off completion: FSuppress makes the CM_TEXTCHANGED handler skip
// its search. An equal text is left alone, which also keeps the caret where it is.
void TUiCustomComboBox::SetTextQuiet(const String& Text)
{
    if (GetText() == Text)
        return;
    FSuppress = true;
    SetText(Text);
    FSuppress = false;
}

void TUiCustomComboBox::GetEditSel(Integer& Start, Integer& Length)
{
    Start = GetSelStart();
    Length = GetSelLength();
}

void TUiCustomComboBox::SetEditSel(Integer Start, Integer Length)
{
    // The message takes start and end, not start and length, packed as two 16-bit words, so both
    // positions must fit in 16 bits.
    SendMessage(GetHandle(), CB_SETEDITSEL, 0, MAKELPARAM(Word(Start), Word(Start + Length)));
}

// Calls the TWinControl version directly, so the length check, Enter as Tab and automatic
// drop-down in this class's KeyPress do not run. Key is a copy: a handler that changes it has no
// effect on the search already made.
void TUiCustomComboBox::RunKeyPress(char Key)
{
    // OnKeyPress is told of the key the search used.
    TWinControl::KeyPress(Key);
}

void TUiCustomComboBox::RestartSearchTimer()
{
    // Switching off and on again restarts the count, so the delay runs from the latest key.
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetInterval(kSearchDelay);
    FSearchTimer->SetEnabled(true);
}

// ---- completion in the edit part ----------------------------------------------------------------

bool TUiCustomComboBox::MatchText(const String& Text, char Key)
{
    // Completes Text to the first item that begins with it and selects the added part, so the next
    // key typed replaces it. For "Pr" and the item Prague the selection starts at 2 and is 4 long.
    // Without a match it returns false and has changed nothing, which lets callers fall back to
    // their own handling.
    const Integer found = FindItem(Text);
    if (found < 0)
        return false;
    const Integer before = GetItemIndex();
    const String item = GetItems()->Get(found);
    if (FKeepSearchCase) {
        // Keeps the letters as typed and adds the rest of the item: "pr" becomes "prague". The min
        // keeps substr within range should the item be shorter than Text.
        SetTextQuiet(Text + item.substr(std::min(Text.size(), item.size())));
    } else {
        FSuppress = true;
        // Passing through -1 makes this a real change even if the found item is already current,
        // so the edit shows the full item text again.
        SetItemIndex(-1);
        SetItemIndex(found);
        FSuppress = false;
    }
    Click();
    Change();
    RunKeyPress(Key);
    // Done after the events, since selecting the item or a handler may have moved the selection.
    SetEditSel(Integer(Text.size()), Integer(item.size()) - Integer(Text.size()));
    if (GetItemIndex() != before && OnMatch)
        OnMatch(this);
    return true;
}

// Keeps FSearchText in step with keys that move the caret or change the text. True means the key
// must not reach the edit. A refused editing key is instead set to 0 and passed on, so the edit
// receives a key that does nothing.
bool TUiCustomComboBox::EditKeyDown(TMessage& Message)
{
    // A plain key press ends the mark set by WM_SYSKEYDOWN; left standing, it would make EditChar
    // skip the search for the next character.
    FSysKey = false;
    switch (Message.WParam) {
    case VK_RETURN:
        NoteEnterDown();
        return false;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        // These keys pick another item, and the text change that follows must not be completed.
        // The CM_TEXTCHANGED handler lowers the flag again.
        FSuppress = true;
        FSearchText.clear();
        return FReadOnly;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        // Moving the caret accepts a completed tail, so the whole text now counts as typed.
        FSearchText = GetText();
        return false;
    case VK_INSERT:
        // Shift+Insert pastes, which could bring in a text that is no item.
        if (ShiftHeld() && !FAllowEdit)
            Message.WParam = 0;
        return false;
    case VK_DELETE: {
        Integer start, length;
        GetEditSel(start, length);
        const String text = GetText();
        FSearchText = text;
        // Makes the same deletion the edit will make: the selection, or the one character after
        // the caret when nothing is selected. With "Prague", start 2 and length 4, "Pr" remains.
        if (start < Integer(FSearchText.size()))
            FSearchText.erase(size_t(start), size_t(std::max(length, CharLengthAt(text, start))));
        // Without AllowEdit only deleting the complete text passes, because a partial deletion
        // could leave something that is not in the list.
        if (!FAllowEdit && !(start == 0 && length >= Integer(text.size())))
            Message.WParam = 0;
        return false;
    }
    case VK_F4:
        return FReadOnly;
    default:
        return false;
    }
}

// Shortens the typed text and completes it again. The result is that of MatchText: true keeps the
// key from the edit, false lets the edit delete for itself.
bool TUiCustomComboBox::EditBackspace()
{
    String s = FSearchText;
    if (s.empty()) {
        InvalidKey();
    } else {
        Integer start, length;
        GetEditSel(start, length);
        // The caret is at the end of the typed part, usually with the completed tail selected, so
        // the last typed character goes. With "Pra" typed and "gue" selected, "Pr" is searched
        // next and "ague" becomes the tail.
        if (start >= Integer(s.size())) {
            s = WithoutLastChar(s);
        } else if (length > 0 && FAllowEdit) {
            // The selection begins inside the typed text, so exactly that piece is cut out.
            s.erase(size_t(start), size_t(length));
            SetItemIndex(-1);
            SetEditSel(start, 0);
        } else if (FAllowEdit && start > 0) {
            // The caret stands inside the text with nothing selected: the character before it
            // goes, both bytes of a double-byte one.
            const Integer prev = plat::PrevCharPos(s, start);
            s.erase(size_t(prev), size_t(start - prev));
        }
        Change();
        if (s.empty()) {
            SetItemIndex(-1);
            if (FKeepSearchCase)
                SetTextQuiet("");
            FSearchText.clear();
            Click();
            Change();
            RunKeyPress(char(VK_BACK));
        }
    }
    FSearchText = s;
    return MatchText(s, char(VK_BACK));
}

// Builds the text as it would be after this key and looks for an item that begins with it. True
// means completion has put the text in the edit, so the key must not be inserted as well.
bool TUiCustomComboBox::EditPrintable(TMessage& Message)
{
    char key = char(Message.WParam);
    // Runs before the search because OnKeyPress or the length check may change or refuse the key.
    // The outcome goes back into the message, since the edit may still insert it.
    KeyPress(key);
    Message.WParam = WPARAM(Byte(key));
    // Includes 0, a refused key: no search is made for it.
    if (Byte(key) < 32)
        return false;
    if (FTrailPending) {
        // The second byte of a character the edit took as free text.
        FTrailPending = false;
        Integer start, length;
        GetEditSel(start, length);
        FSearchText.insert(std::min(size_t(start), FSearchText.size()), 1, key);
        return false;
    }
    Integer start, length;
    GetEditSel(start, length);
    String s = FSearchText;
    // A completed tail is not part of FSearchText, so nothing is cut for it: with "Pr" typed and
    // "ague" selected, start is 2, equal to the size, and typing "a" gives "Pra". Only a selection
    // that begins within the typed part is removed.
    if (length > 0 && start < Integer(s.size()))
        s.erase(size_t(start), size_t(length));
    const String old = FSearchText;
    const size_t at = std::min(size_t(start), s.size());
    s.insert(at, 1, key);
    MSG trail{};
    // A double-byte character arrives as two WM_CHAR messages. The second is looked at but left in
    // the queue, so the search can use the whole character before it is decided who consumes the
    // message.
    const bool lead = IsDBCSLeadByte(Byte(key));
    const bool hasTrail = lead && PeekMessage(&trail, GetEditHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE);
    if (hasTrail)
        s.insert(at + 1, 1, char(trail.wParam));
    FSearchText = s;
    if (MatchText(s, key)) {
        // The completed text already holds the second byte, so its message must not be typed into
        // it again.
        if (hasTrail)
            PeekMessage(&trail, GetEditHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        return true;
    }
    if (FAllowEdit) {
        // Takes the completed tail away and puts the caret back, so that the edit itself can
        // insert the key. With "Pr" typed, "ague" selected and "x" pressed, the edit goes back to
        // "Pr" and then receives the "x".
        SetTextQuiet(old);
        SetEditSel(start, 0);
        if (hasTrail) {
            // The second byte will come as its own message. It leaves the search text for now and
            // is added again when FTrailPending is seen.
            FSearchText.erase(at + 1, 1);
            FTrailPending = true;
        }
        return false;
    }
    // Only items may be typed: the search text goes back, the key becomes 0, and a waiting second
    // byte is removed from the queue so that it is not taken for a character of its own.
    InvalidKey();
    FSearchText = old;
    Message.WParam = 0;
    if (hasTrail)
        PeekMessage(&trail, GetEditHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    return false;
}

// Sorts the characters for the edit; true means the edit does not receive the character.
bool TUiCustomComboBox::EditChar(TMessage& Message)
{
    const Byte ch = Byte(Message.WParam);
    // The character belongs to a key press that came as WM_SYSKEYDOWN; it goes to the edit without
    // a search.
    if (FSysKey) {
        FSysKey = false;
        return false;
    }
    if (FReadOnly) {
        // The Tab is posted to the combo, so it is handled after this message is finished. An
        // Enter that met an open list belongs to that list and does not move the focus.
        if (ch == VK_RETURN && FTabOnEnter && !ListDroppedAtEnter())
            PostMessage(GetHandle(), WM_KEYDOWN, VK_TAB, 0);
        // With read-only set, code 3 alone still reaches the edit.
        return ch != 3;
    }
    switch (ch) {
    case VK_BACK:
        return EditBackspace();
    case VK_RETURN:
        // The list's own confirmation of this Enter has been announced already.
        if (FDroppedAtEnter && !FSelEndOkSinceEnter && OnSelEndOk)
            OnSelEndOk(this);
        // Tells the next CM_TEXTCHANGED to keep the search text instead of taking over the
        // confirmed text.
        FEnterPressed = true;
        return false;
    case 22:
    case 24:
        if (!FAllowEdit)
            Message.WParam = 0;
        return false;
    case VK_ESCAPE:
        FSearchText.clear();
        // With the list open the key goes on to the native control; with it closed it ends here.
        return !GetDroppedDown();
    default:
        break;
    }
    if (ch < 32)
        return false;
    return EditPrintable(Message);
}

void TUiCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc)
{
    // Completion concerns the edit child alone; messages for the combo's other windows, and
    // everything when AutoComplete is off, take the inherited way.
    if (!FAutoComplete || ComboWnd != GetEditHandle()) {
        TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
        return;
    }
    bool swallow = false;
    bool rematch = false;
    switch (Message.Msg) {
    case WM_KEYDOWN:
        // Noted before the key is handled. The match itself has to wait until the edit has changed
        // its text, so it follows the inherited call at the end.
        rematch = Message.WParam == VK_INSERT && ShiftHeld() && FAllowEdit;
        swallow = EditKeyDown(Message);
        // A key a read-only combo keeps from the edit still reaches the form and OnKeyDown.
        if (swallow)
            DoKeyDown(MessageAs<TWMKey>(Message));
        break;
    case WM_SYSKEYDOWN:
        // Marks that the WM_CHAR which may follow belongs to a system key; EditChar reads and
        // clears it.
        FSysKey = true;
        swallow = FReadOnly && Message.WParam != VK_F4;
        if (swallow)
            DoKeyDown(MessageAs<TWMKey>(Message));
        break;
    case WM_CHAR:
        rematch = (Message.WParam == 22 || Message.WParam == 24) && FAllowEdit && !FReadOnly;
        swallow = EditChar(Message);
        break;
    case WM_LBUTTONDOWN:
        // A click moves the caret and so accepts a completed tail, as the arrow keys do.
        if (GetStyle() == csDropDown)
            FSearchText = GetText();
        break;
    default:
        break;
    }
    if (swallow) {
        Message.Result = 0;
        return;
    }
    TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
    if (rematch) {
        // The edit has its new text by now; it is taken as typed and completed. Key 0 stands for
        // no particular key.
        FSearchText = GetText();
        MatchText(FSearchText, 0);
    }
}

// ---- typing into a drop-down list ---------------------------------------------------------------

void TUiCustomComboBox::ListSearch(const String& Text, char Key)
{
    // Type-ahead for the styles without an edit part: selects the first item beginning with Text.
    // FSearchText is stored only after a match, so a wrong letter does not spoil the search: after
    // "Pr", an "x" that matches nothing leaves "Pr" to go on from.
    const Integer found = FindItem(Text);
    if (found < 0) {
        InvalidKey();
        return;
    }
    const Integer before = GetItemIndex();
    SetItemIndex(found);
    FSearchText = Text;
    Click();
    Change();
    RunKeyPress(Key);
    if (found != before && OnMatch)
        OnMatch(this);
}

void TUiCustomComboBox::ListChar(TMessage& Message)
{
    const Byte ch = Byte(Message.WParam);
    if (ch == VK_BACK) {
        if (FSearchText.empty()) {
            InvalidKey();
            ListSearch(FSearchText, char(VK_BACK));
            return;
        }
        // One character less may match an earlier item, so the search is made again with the
        // shorter text.
        const String rest = WithoutLastChar(FSearchText);
        if (!rest.empty()) {
            ListSearch(rest, char(VK_BACK));
            return;
        }
        // The last typed character is gone: the list returns to its first item and the next letter
        // starts afresh.
        SetItemIndex(0);
        Click();
        Change();
        FSearchText.clear();
        RunKeyPress(char(VK_BACK));
        return;
    }
    // Holds off the timer callback until the events raised by the search have finished.
    FTyping = true;
    ListSearch(FSearchText + char(ch), char(ch));
    RestartSearchTimer();
    FTyping = false;
}

// Records the list's state at key-down, because the list may already have closed when the
// character message for the same Enter arrives. NoteEnterDown must therefore run before
// ListDroppedAtEnter is asked.
void TUiCustomComboBox::NoteEnterDown()
{
    FDroppedAtEnter = GetDroppedDown();
    FSelEndOkSinceEnter = false;
}

bool TUiCustomComboBox::ListDroppedAtEnter()
{
    const bool dropped = FDroppedAtEnter || GetDroppedDown();
    // Reading uses the note up, so it cannot affect a later Enter.
    FDroppedAtEnter = false;
    return dropped;
}

void TUiCustomComboBox::KeyPress(char& Key)
{
    // The order of the tests matters: ListDroppedAtEnter clears its note and is reached only for
    // an Enter that could become a Tab.
    if (Key == '\r' && FTabOnEnter && !ListDroppedAtEnter() && EnterAsTab(this, Key))
        return;
    // A key that would lengthen a full text is refused. With a selection it is let through, since
    // it replaces the selected part; otherwise a completed tail would block typing.
    if (GetStyle() == csDropDown && GetMaxLength() > 0 && Byte(Key) > 31 &&
        Integer(GetText().size()) >= GetMaxLength() && GetSelLength() == 0) {
        InvalidKey();
        Key = 0;
    }
    // OnKeyPress may set Key to 0 in here, which is why 0 is tested afterwards.
    TCustomComboBox::KeyPress(Key);
    // A read-only combo shows no list.
    if (FReadOnly || Key == char(VK_BACK) || Key == char(VK_ESCAPE) || Key == 0)
        return;
    if (Key == char(VK_TAB)) {
        if (FAutoDropDown && GetDroppedDown())
            SetDroppedDown(false);
    } else if (FAutoDropDown && !GetDroppedDown()) {
        SetDroppedDown(true);
    }
}

// ---- mouse wheel --------------------------------------------------------------------------------

namespace {

Integer WheelScrollLines()
{
    // The preset 3 stays in force if the system call fails.
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return Integer(lines);
}

} // namespace

bool TUiCustomComboBox::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    // Read-only reports the wheel as handled, so the item does not change.
    if (TCustomComboBox::DoMouseWheelDown(Shift, MousePos) || FReadOnly)
        return true;
    if (GetDroppedDown()) {
        const Integer top = Integer(SendMessage(GetHandle(), CB_GETTOPINDEX, 0, 0));
        // An open list scrolls without changing its selection; a closed one moves by one item and
        // reports it through Click and Change.
        SendMessage(GetHandle(), CB_SETTOPINDEX, WPARAM(top + WheelScrollLines()), 0);
    } else if (GetItemIndex() < GetItems()->GetCount() - 1) {
        SetItemIndex(GetItemIndex() + 1);
        Click();
        Change();
    }
    return true;
}

bool TUiCustomComboBox::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    if (TCustomComboBox::DoMouseWheelUp(Shift, MousePos) || FReadOnly)
        return true;
    if (GetDroppedDown()) {
        const Integer top = Integer(SendMessage(GetHandle(), CB_GETTOPINDEX, 0, 0));
        // Stops at the first line: from top index 2 with 3 lines the result is 0, not -1, which
        // would turn into a huge unsigned value.
        SendMessage(GetHandle(), CB_SETTOPINDEX, WPARAM(std::max<Integer>(0, top - WheelScrollLines())), 0);
    } else if (GetItemIndex() < 1) {
        SetItemIndex(0);
    } else {
        SetItemIndex(GetItemIndex() - 1);
        Click();
        Change();
    }
    return true;
}

// ---- properties ---------------------------------------------------------------------------------

void TUiCustomComboBox::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    FReadOnly = Value;
    // Without a window there is nothing to tell yet; CreateWnd passes the state on later.
    if (EditStyle() && HandleAllocated() && GetEditHandle())
        SendMessage(GetEditHandle(), EM_SETREADONLY, Value, 0);
    UpdateColors();
    Invalidate();
}

void TUiCustomComboBox::SetDropDownWidth(Integer Value)
{
    if (FDropDownWidth == Value)
        return;
    FDropDownWidth = Value;
    SetDroppedWidth(Value);
}

void TUiCustomComboBox::SetFlatButtons(bool Value)
{
    if (FFlatButtons == Value)
        return;
    FFlatButtons = Value;
    Invalidate();
}

void TUiCustomComboBox::SetFlatButtonColor(TColor Value)
{
    if (FFlatButtonColor == Value)
        return;
    FFlatButtonColor = Value;
    Invalidate();
}

void TUiCustomComboBox::CloseUp()
{
    TCustomComboBox::CloseUp();
    // The painted button looks pressed while the list is open, so it needs repainting once the
    // list has closed.
    Invalidate();
}

// ---- colours and frame --------------------------------------------------------------------------

void TUiCustomComboBox::UpdateColors()
{
    // While the form loads, the properties arrive one after another; Loaded applies the final
    // colour once.
    if (GetComponentState().Contains(csLoading))
        return;
    // SetColor leads to CM_COLORCHANGED, whose handler reports to FLook. The flag marks that
    // change as coming from here, and it must be lowered even if SetColor throws.
    FLook.UpdatingColor = true;
    try {
        SetColor(FLook.StateColor(GetEnabled(), FReadOnly));
    } catch (...) {
        FLook.UpdatingColor = false;
        throw;
    }
    FLook.UpdatingColor = false;
}

void TUiCustomComboBox::RedrawHotParts()
{
    // Nothing is redrawn if neither the flat button nor the frame reacts to hovering, or while the
    // list is open.
    if (!HandleAllocated() || GetDroppedDown() || !(FFlatButtons || FLook.FrameHotTrack))
        return;
    TRect r = GetClientRect();
    if (!FLook.FrameHotTrack)
        r.Left = r.Right - GetSystemMetrics(SM_CXVSCROLL) - 2;
    // The background is not erased first, which avoids flicker; the child windows are included
    // because the edit part lies inside the area.
    RedrawWindow(GetHandle(), &r, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
}

void TUiCustomComboBox::UpdateFrame(bool ByMouse, bool Active)
{
    // Hovering and focus are kept apart, so losing one does not end the highlight the other still
    // calls for.
    if (ByMouse)
        FLook.MouseOver = Active;
    else
        FLook.InControl = Active;
    RedrawHotParts();
    UpdateColors();
}

void TUiCustomComboBox::InvalidateFrame()
{
    Invalidate();
}

void TUiCustomComboBox::SetDisabledColor(TColor Value)
{
    if (FLook.DisabledColor == Value)
        return;
    FLook.DisabledColor = Value;
    // The new colour shows only if the disabled rule decides the colour at present; the focus and
    // read-only setters below test their own rule the same way.
    if (FLook.ColorRule(GetEnabled(), FReadOnly) == TUiFieldLook::crDisabled)
        UpdateColors();
}

void TUiCustomComboBox::SetFocusColor(TColor Value)
{
    if (FLook.FocusColor == Value)
        return;
    FLook.FocusColor = Value;
    if (FLook.ColorRule(GetEnabled(), FReadOnly) == TUiFieldLook::crFocused)
        UpdateColors();
}

void TUiCustomComboBox::SetReadOnlyColor(TColor Value)
{
    if (FLook.ReadOnlyColor == Value)
        return;
    FLook.ReadOnlyColor = Value;
    if (FLook.ColorRule(GetEnabled(), FReadOnly) == TUiFieldLook::crReadOnly)
        UpdateColors();
}

void TUiCustomComboBox::SetReadOnlyColorOnFocus(bool Value)
{
    if (FLook.ReadOnlyColorOnFocus == Value)
        return;
    FLook.ReadOnlyColorOnFocus = Value;
    UpdateColors();
}

void TUiCustomComboBox::SetFrameVisible(bool Value)
{
    if (FLook.FrameVisible == Value)
        return;
    FLook.FrameVisible = Value;
    // The flat frame is painted in place of the native 3-D border.
    SetParentCtl3D(!Value);
    // ParentCtl3D is set first and Ctl3D after it, so the control's own value is the one that
    // stands.
    SetCtl3D(!Value);
    InvalidateFrame();
}

void TUiCustomComboBox::SetFrameHotTrack(bool Value)
{
    if (!SetFieldFrameHotTrack(this, FLook, Value))
        return;
    InvalidateFrame();
}

// Shared by the frame setters below: an unchanged value causes no repaint. The two style setters
// pass their value through FrameStyleOnly before the comparison.
template <class T>
static void SetComboFrameValue(TUiCustomComboBox* Combo, T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Combo->Invalidate();
}

void TUiCustomComboBox::SetFrameStyle(TFrameStyle Value) { SetComboFrameValue(this, FLook.FrameStyle, FrameStyleOnly(Value)); }
void TUiCustomComboBox::SetFrameColor(TColor Value) { SetComboFrameValue(this, FLook.FrameColor, Value); }
void TUiCustomComboBox::SetFrameHotStyle(TFrameStyle Value) { SetComboFrameValue(this, FLook.FrameHotStyle, FrameStyleOnly(Value)); }
void TUiCustomComboBox::SetFrameHotColor(TColor Value) { SetComboFrameValue(this, FLook.FrameHotColor, Value); }
void TUiCustomComboBox::SetFrameSides(TSides Value) { SetComboFrameValue(this, FLook.FrameSides, Value); }
void TUiCustomComboBox::SetFramingPreference(TFramingPreference Value)
{
    SetComboFrameValue(this, FLook.FramingPreference, Value);
}

void TUiCustomComboBox::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FLook.FrameController, Value);
}

void TUiCustomComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomComboBox::Notification(AComponent, Operation);
    // The controller is being destroyed; a pointer kept here would be used again by painting or
    // the destructor.
    if (Operation == opRemove && AComponent == FLook.FrameController)
        FLook.FrameController = nullptr;
}

void TUiCustomComboBox::DefineProperties(TFiler* Filer)
{
    TCustomComboBox::DefineProperties(Filer);
    // The values read go through the ordinary setters, so they have the same effects as the
    // current properties.
    DefineRetiredFrameProperties(Filer, {[this](bool v) { SetFrameHotTrack(v); },
                                         [this](TFrameStyle v) { SetFrameStyle(v); },
                                         [this](TFrameStyle v) { SetFrameHotStyle(v); }});
}

void TUiCustomComboBox::Loaded()
{
    TCustomComboBox::Loaded();
    // Makes up for the colour updates skipped during loading; UpdateFrame then starts the control
    // as not focused.
    UpdateColors();
    UpdateFrame(false, false);
}

// ---- painting -----------------------------------------------------------------------------------

void TUiCustomComboBox::DrawButton(TCanvas* Canvas, const TRect& Button, bool Themed)
{
    // Four looks, tested in this order: read-only is a blank area, a button neither focused nor
    // hovered shows just its arrow, and an active one is drawn either by the theme or as a flat
    // button.
    const bool dropped = GetDroppedDown();
    if (FReadOnly) {
        Canvas->GetBrush()->SetColor(GetColor());
        Canvas->FillRect(Button);
        return;
    }
    if (!FLook.InControl && !FLook.MouseOver) {
        Canvas->GetBrush()->SetColor(GetColor());
        Canvas->FillRect(Button);
        PaintDropDownArrow(Canvas, Button, Themed ? vsWinXP : vsClassic, GetEnabled(), false);
        return;
    }
    if (Themed) {
        GlobalThemeServices()->PaintElement(Canvas->GetHandle(),
                                            TThemeServices::ComboBoxDetails(dropped ? kThemedDropPressed : kThemedDropHot),
                                            Button);
        return;
    }
    TRect inner = Button;
    // The standard face colour gets a plain bevel whose light and dark sides swap when the list is
    // open, so it looks sunk; other colours get a frame derived from that colour. Both leave the
    // area inside the edges in inner, which is filled next.
    if (FFlatButtonColor == clBtnFace) {
        PaintBevel(Canvas, Button, dropped ? clBtnShadow : clBtnHighlight, inner, AllSides, 1,
                   dropped ? clBtnHighlight : clBtnShadow);
    } else {
        PaintColorStyledFrame(Canvas, Button, FFlatButtonColor, inner, dropped ? fsStatus : fsPopup);
    }
    Canvas->GetBrush()->SetColor(FFlatButtonColor);
    Canvas->FillRect(inner);
    PaintDropDownArrow(Canvas, inner, vsClassic, GetEnabled(), dropped);
}

// Runs after the native combo has painted and covers parts of it. The order counts: first the
// native border is covered in the control's colour, then comes the button, and the frame goes on
// last so nothing overlaps it.
void TUiCustomComboBox::PaintOver()
{
    TCanvas* c = FPaintCanvas.get();
    const bool themed = GlobalThemeServices()->ThemingEnabled();
    const Integer b = themed ? 1 : 2;
    const TRect client = GetClientRect();
    const Integer w = GetSystemMetrics(SM_CXVSCROLL);
    const bool rtl = UseRightToLeftAlignment();
    // The button column lies at the right, or at the left when the alignment is right to left. For
    // a client area of 120 by 24, a scroll bar width of 17 and no theme, it spans 103 to 118
    // across and 2 to 22 down.
    TRect button = rtl ? TRect{client.Left + b, client.Top + b, client.Left + w, client.Bottom - b}
                       : TRect{client.Right - w, client.Top + b, client.Right - b, client.Bottom - b};
    TRect rest = client;
    if (rtl)
        rest.Left += w;
    else
        rest.Right -= w;
    // What is left beside the button column, one pixel in from the edge.
    InflateRect(rest, -1, -1);
    TRect inner;
    if (FLook.PaintsFrame()) {
        if (themed) {
            PaintBoxOutline(c, client, GetColor(), inner);
            PaintBevel(c, rest, GetColor(), inner, AllSides, 2, GetColor());
        } else {
            PaintBevel(c, client, GetColor(), inner, AllSides, 2, GetColor());
        }
    } else if (themed && ColorToRGB(GetColor()) != 0xFFFFFF) {
        // Without a flat frame, a themed combo whose colour is not white gets its inner edge
        // filled. The colour is converted first because it may be a system colour constant.
        PaintBevel(c, rest, GetColor(), inner, AllSides, 2, GetColor());
    }
    // The native button is two pixels wider on the inner side: that strip takes the
    // control's colour where the button is painted over (themed or flat) or, read-only,
    // not shown at all; else the native button's edge stays beside the flat one.
    if ((themed || FReadOnly || FFlatButtons) && GetStyle() != csSimple) {
        c->GetBrush()->SetColor(GetColor());
        // With the button starting at 103 this covers 101 to 103.
        const TRect strip = rtl ? TRect{button.Right, button.Top, button.Right + 2, button.Bottom}
                                : TRect{button.Left - 2, button.Top, button.Left, button.Bottom};
        c->FillRect(strip);
    }
    if (FFlatButtons || FReadOnly)
        DrawButton(c, button, themed);
    if (FLook.PaintsFrame()) {
        const bool hot = FLook.Hot();
        const TFrameStyle style = hot ? FLook.FrameHotStyle : FLook.FrameStyle;
        const TColor color = hot ? FLook.FrameHotColor : FLook.FrameColor;
        // The two flat styles use the chosen colour alone. The others are shaded: with the
        // standard shades on a window-coloured control, otherwise with shades based on the
        // control's own colour.
        if (style == fsFlat)
            PaintSides(c, client, color, inner, FLook.FrameSides, color);
        else if (style == fsFlatBold)
            PaintBevel(c, client, color, inner, FLook.FrameSides, 2, color);
        else if (GetColor() == clWindow)
            PaintStyledFrameSides(c, client, style, inner, FLook.FrameSides);
        else
            PaintColorStyledFrameSides(c, client, GetColor(), inner, FLook.FrameSides, style);
    }
}

void TUiCustomComboBox::DrawOwnerItem(TWMDrawItem& Message)
{
    DRAWITEMSTRUCT* dis = Message.DrawItemStruct;
    const TOwnerDrawState state = OwnerDrawStateOf(dis->itemState);
    const Integer index = Integer(dis->itemID);
    const TRect r = dis->rcItem;
    TCanvas* c = GetCanvas();
    // The canvas borrows the device context of the message; font and brush are set for each item,
    // so a previous item's highlight colours do not carry over.
    c->SetHandle(dis->hDC);
    c->SetFont(GetFont());
    c->SetBrush(GetBrush());
    const bool selected = state.Contains(odSelected);
    TRect inner;
    // A negative index means there is no item to draw, as in an empty combo: just the focus frame
    // or the plain background is painted.
    if (index >= 0) {
        if (selected) {
            c->GetBrush()->SetColor(clHighlight);
            c->GetFont()->SetColor(clHighlightText);
        }
        DrawItem(index, r, state);
        if (selected)
            PaintDottedFocusFrame(c, r, inner);
    } else if (selected) {
        PaintDottedFocusFrame(c, r, inner);
    } else {
        c->FillRect(r);
    }
    // The device context belongs to the sender of the message, so the canvas must let go of it
    // before returning.
    c->SetHandle(nullptr);
    Message.Result = 1;
}

// ---- messages -----------------------------------------------------------------------------------

void TUiCustomComboBox::Dispatch(TMessage& Message)
{
    // A case that ends in break continues to the inherited Dispatch at the bottom. One that
    // returns has either called it already, because its own work must come afterwards, or keeps
    // the message from the native control.
    switch (Message.Msg) {
    case WM_PAINT:
        TCustomComboBox::Dispatch(Message);
        if (HandleAllocated()) {
            try {
                PaintOver();
            } catch (...) {
                // The device context taken for painting must be given back after every paint, also
                // when painting throws.
                FPaintCanvas->FreeHandle();
                throw;
            }
            FPaintCanvas->FreeHandle();
        }
        return;
    case WM_CHAR:
        if (ListStyle()) {
            if (FReadOnly) {
                // No search; the key press still runs (Enter as Tab, OnKeyPress).
                DoKeyPress(MessageAs<TWMKey>(Message));
                return;
            }
            const Byte ch = Byte(Message.WParam);
            // Other control characters, Enter among them, take the inherited way.
            if (ch == VK_BACK || ch >= 32) {
                ListChar(Message);
                return;
            }
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (FReadOnly && ListStyle()) {
            // The list neither moves nor opens (Alt+Down, F4 included); the form and
            // OnKeyDown still hear the key.
            DoKeyDown(MessageAs<TWMKey>(Message));
            return;
        }
        if (Message.Msg == WM_SYSKEYDOWN)
            break;
        if (Message.WParam == VK_RETURN)
            NoteEnterDown();
        // VK_PRIOR to VK_DOWN is an unbroken run of codes: Page Up, Page Down, End, Home and the
        // four arrows. Each moves the selection, so a search begun before no longer applies.
        if (Message.WParam == VK_ESCAPE || (Message.WParam >= VK_PRIOR && Message.WParam <= VK_DOWN))
            FSearchText.clear();
        break;
    case WM_KILLFOCUS:
        FSearchText.clear();
        break;
    case WM_PASTE:
    case WM_CUT:
        // Sent to the combo itself (by code or a menu): refused without AllowEdit, else
        // the text is completed like typed text.
        if (!FAllowEdit)
            return;
        if (Message.Msg == WM_PASTE)
            TCustomComboBox::Dispatch(Message);
        FSearchText = GetText();
        MatchText(FSearchText, 0);
        if (Message.Msg == WM_CUT)
            TCustomComboBox::Dispatch(Message);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Swallowing the click keeps the list from opening.
        if (FReadOnly)
            return;
        break;
    case WM_SIZE:
        TCustomComboBox::Dispatch(Message);
        if (FLook.PaintsFrame())
            Invalidate();
        return;
    case CM_TEXTCHANGED:
        TCustomComboBox::Dispatch(Message);
        // Completes a text that was set or typed outside the search code. Skipped while FSuppress
        // is up, since then the change came from this class or from picking an item.
        if (FAutoComplete && !GetComponentState().Contains(csDesigning) && !FSuppress && !GetDroppedDown() &&
            GetStyle() == csDropDown) {
            if (FEnterPressed)
                FEnterPressed = false;
            else
                FSearchText = GetText();
            // An emptied text stays empty: the empty prefix would pick the first item.
            const Integer found = GetText().empty() ? -1 : FindItem(FSearchText);
            if (found >= 0) {
                // Selecting the item changes the text again; the flag stops that nested message
                // from starting another completion.
                FSuppress = true;
                SetItemIndex(found);
                const Integer length = Integer(GetItems()->Get(found).size());
                SetEditSel(Integer(FSearchText.size()), length - Integer(FSearchText.size()));
            }
        }
        // Lowered on every pass, so a flag raised by an arrow key or a confirmed selection covers
        // a single text change.
        FSuppress = false;
        return;
    case CN_COMMAND: {
        TCustomComboBox::Dispatch(Message);
        const Word code = MessageAs<TWMCommand>(Message).NotifyCode;
        if (code == CBN_SELENDOK) {
            // The text change that follows a pick from the list is not to be completed. The second
            // flag tells EditChar that OnSelEndOk has already been raised for this Enter.
            FSuppress = true;
            FSelEndOkSinceEnter = true;
            if (OnSelEndOk)
                OnSelEndOk(this);
        } else if (code == CBN_SELENDCANCEL && OnSelEndCancel) {
            OnSelEndCancel(this);
        }
        return;
    }
    case WM_DELETEITEM:
        // An item with data is announced before the native list forgets it.
        if (auto* dis = reinterpret_cast<DELETEITEMSTRUCT*>(Message.LParam); dis && dis->itemData) {
            void* data = reinterpret_cast<void*>(dis->itemData);
            // Cleared before the handler runs, so the inherited handling below no longer sees data
            // the handler may have freed.
            dis->itemData = 0;
            DeleteItemNotify(data);
        }
        break;
    case CN_DRAWITEM:
    case WM_DRAWITEM:
        DrawOwnerItem(MessageAs<TWMDrawItem>(Message));
        return;
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
        TCustomComboBox::Dispatch(Message);
        // A change of the parent's colour matters only while the control follows it.
        if (Message.Msg == CM_COLORCHANGED || GetParentColor())
            FLook.ColorChanged(GetColor());
        if (FLook.PaintsFrame())
            Invalidate();
        return;
    case CM_ENABLEDCHANGED:
        TCustomComboBox::Dispatch(Message);
        UpdateColors();
        return;
    case CM_ENTER:
        TCustomComboBox::Dispatch(Message);
        UpdateFrame(false, true);
        return;
    case CM_EXIT:
        TCustomComboBox::Dispatch(Message);
        UpdateFrame(false, false);
        // Raised on leaving, after the frame and colour are updated, and only where free text is
        // possible: the text is not empty and IndexOf does not find it among the items.
        if (GetStyle() == csDropDown && !GetText().empty() && IndexOf(GetText()) < 0 && OnNotInList)
            OnNotInList(this);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        TCustomComboBox::Dispatch(Message);
        if (Message.LParam != 0)
            return;
        const bool entering = Message.Msg == CM_MOUSEENTER;
        TNotifyEvent& event = entering ? OnMouseEnter : OnMouseLeave;
        if (event)
            event(this);
        UpdateFrame(true, entering);
        return;
    }
    default:
        break;
    }
    TCustomComboBox::Dispatch(Message);
}

// ---- the combo with values ----------------------------------------------------------------------

TUiComboBox::TUiComboBox(TComponent* AOwner) : TUiCustomComboBox(AOwner), FValues(std::make_unique<TStringList>())
{
    // Any edit of the list, including one made directly on it, leads to ValuesChanged.
    FValues->OnChange = [this](TObject*) { ValuesChanged(); };
}

// The handler captures this, so it is detached before the list is destroyed.
TUiComboBox::~TUiComboBox()
{
    FValues->OnChange = nullptr;
}

void TUiComboBox::SetValues(TStrings* Value)
{
    // Null is turned away by AssignError before the dereference below.
    if (!Value)
        plat::AssignError(nullptr, FValues.get());
    FValues->Assign(*Value);
}

// Values pair with items by position, and an empty or absent value stands for the item's own text.
// With items Red and Green and values "r" and "", index 0 gives "r" and index 1 gives "Green". An
// index outside both lists gives an empty string.
String TUiComboBox::ValueAt(Integer Index)
{
    if (Index >= 0 && Index < FValues->GetCount() && !FValues->Get(Index).empty())
        return FValues->Get(Index);
    if (Index >= 0 && Index < GetItems()->GetCount())
        return GetItems()->Get(Index);
    return {};
}

String TUiComboBox::GetValue()
{
    const String text = GetText();
    Integer index = -1;
    // Where text can be typed, the item is looked up by that text, as the item index need not
    // follow typing; the list styles use the index itself. Text that matches no item is returned
    // as it is.
    if (GetStyle() == csDropDown || GetStyle() == csSimple)
        index = text.empty() ? -1 : IndexOf(text);
    else
        index = GetItemIndex();
    if (index >= 0 && index < FValues->GetCount() && !FValues->Get(index).empty())
        return FValues->Get(index);
    return text;
}

void TUiComboBox::SetValue(const String& Value)
{
    // Setting the same value again is skipped, except when Values has changed, because the value
    // may then belong to another item.
    if (FLastValueSet && Value == FLastValue && !FValuesChanging)
        return;
    FSetting = true;
    try {
        // The first item with the value wins when several share it; if none has it, -1 clears the
        // selection. FSetting mutes Click and Change meanwhile, so setting the value from code
        // raises no events and does not call back into SetValue.
        Integer found = -1;
        for (Integer i = 0; i < GetItems()->GetCount() && found < 0; ++i)
            if (ValueAt(i) == Value)
                found = i;
        SetItemIndex(found);
    } catch (...) {
        FSetting = false;
        throw;
    }
    FSetting = false;
    FLastValue = Value;
    // Distinguishes an empty value that was set from one never set.
    FLastValueSet = true;
}

void TUiComboBox::ValuesChanged()
{
    FValuesChanging = true;
    try {
        // Looks the current value up again under the changed list. The flag forces SetValue past
        // its equality test and keeps Change quiet.
        SetValue(GetValue());
    } catch (...) {
        FValuesChanging = false;
        throw;
    }
    FValuesChanging = false;
}

void TUiComboBox::Change()
{
    if (FSetting || FValuesChanging)
        return;
    TUiCustomComboBox::Change();
    // Brings FLastValue up to date with the item the user chose. Without it a later SetValue to
    // the old value would look unchanged and be skipped.
    if (GetItemIndex() >= 0)
        SetValue(ValueAt(GetItemIndex()));
}

void TUiComboBox::Click()
{
    // Silent while SetValue selects the item; otherwise it follows the selection as Change does.
    if (FSetting)
        return;
    TUiCustomComboBox::Click();
    if (GetItemIndex() >= 0)
        SetValue(ValueAt(GetItemIndex()));
}
