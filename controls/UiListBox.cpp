// The list box: type-ahead search, group header bands, item hints, the horizontal extent
// from the items, and the flat frame and state colours of the edits.
#include "controls/UiListBox.h"

#include "controls/UiGrafx.h"
#include "controls/UiThemeSrv.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WinApi.h"

namespace {

// Milliseconds without typing after which a search starts afresh.
constexpr Cardinal kSearchDelay = 1500;
// The largest horizontal extent a list box window takes.
constexpr Integer kMaxHorzExtent = 65535;

// Text with the last character removed (a double-byte character whole).
String WithoutLastChar(const String& Text)
{
    // PrevCharPos finds where the character ending at the given position starts, so substr keeps
    // everything before it: for "abc" it gets 3, answers 2, and "ab" remains.
    return Text.substr(0, size_t(plat::PrevCharPos(Text, Integer(Text.size()))));
}

// The hint laid over an item: the pointer goes through it to the list below, which would
// otherwise lose the mouse to its own hint and hide it again.
class TItemHintWindow : public THintWindow {
public:
    explicit TItemHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

protected:
    void CreateParams(TCreateParams& Params) override
    {
        THintWindow::CreateParams(Params);
        // A layered window that also has the transparent style passes mouse events to the window
        // beneath it, so both bits are needed.
        Params.ExStyle |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
    }
};

} // namespace

// Sets up the search timer and the header font before any window exists. The header font starts as
// a bold copy of the list's font in the highlight colour. Its OnChange is hooked last, so these
// initial settings don't count as a change of the group font.
TUiCustomListBox::TUiCustomListBox(TComponent* AOwner)
    : TCustomListBox(AOwner), FFrameCanvas(std::make_unique<TCanvas>()), FSearchTimer(std::make_unique<TTimer>(nullptr)),
      FGroupFont(std::make_unique<TFont>())
{
    SetExtendedSelect(true);
    SetIntegralHeight(false);
    SetBorderStyle(bsSingle);
    FLook.NormalColor = GetColor();
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetInterval(kSearchDelay);
    FSearchTimer->OnTimer = TNotifyEvent([this](TObject* Sender) { SearchTimerFired(Sender); });
    FGroupFont->Assign(GetFont());
    FGroupFont->SetStyle(FGroupFont->GetStyle() + fsBold);
    FGroupFont->SetColor(clHighlight);
    FGroupFont->OnChange = TNotifyEvent([this](TObject*) { GroupFontChange(); });
}

// The controller must drop its link before this control is gone. Both handlers capture this, so
// they are cleared before the members are destroyed.
TUiCustomListBox::~TUiCustomListBox()
{
    if (FLook.FrameController)
        FLook.FrameController->UnlinkControl(this);
    FSearchTimer->OnTimer = nullptr;
    FGroupFont->OnChange = nullptr;
}

// The scroll bar style is decided here, when the window is created, which is why SetHorzScrollBar
// has to recreate the window.
void TUiCustomListBox::CreateParams(TCreateParams& Params)
{
    TCustomListBox::CreateParams(Params);
    if (FHorzScrollBar)
        Params.Style |= WS_HSCROLL;
    else
        Params.Style &= ~DWORD(WS_HSCROLL);
}

void TUiCustomListBox::CreateWnd()
{
    TCustomListBox::CreateWnd();
    // A new window knows nothing of the extent, so the remembered one is sent again after each
    // creation, including those made by RecreateWnd.
    SendMessage(GetHandle(), LB_SETHORIZONTALEXTENT, FHorzExtent, 0);
    ShowScrollBar(GetHandle(), SB_HORZ, FHorzScrollBar);
}

// ---- searching as the user types ----------------------------------------------------------------

Integer TUiCustomListBox::FindItem(const String& Text)
{
    if (!HandleAllocated())
        return -1;
    // Starting after index -1 searches from the top for the first item that begins with Text,
    // ignoring case. With the items "Beta" and "Bravo", "b" gives 0 and "br" gives 1. No match
    // gives -1, the same answer as for a list without a window.
    return Integer(SendMessage(GetHandle(), LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(Text.c_str())));
}

void TUiCustomListBox::RunKeyPress(char Key)
{
    // OnKeyPress sees what the search did with the key; the list's own handling does not.
    TWinControl::KeyPress(Key);
}

// Selects the first item that begins with Text and makes Text the current search. Without a match
// neither the selection nor FSearchText changes, so a wrong key is dropped: after "br", an
// unmatched "x" leaves "br" to be continued.
void TUiCustomListBox::Search(const String& Text)
{
    const Integer old = GetItemIndex();
    const Integer found = FindItem(Text);
    if (found < 0) {
        if (FBeepOnInvalidKey)
            MessageBeep(0);
        return;
    }
    // With multiple selection, setting an item index is not enough: the old item is deselected,
    // the found one selected, and the caret moved there so that keyboard moves continue from it.
    if (GetMultiSelect()) {
        SendMessage(GetHandle(), LB_SETSEL, FALSE, old);
        SendMessage(GetHandle(), LB_SETSEL, TRUE, found);
        SendMessage(GetHandle(), LB_SETCARETINDEX, WPARAM(found), 0);
    } else {
        SetItemIndex(found);
    }
    FSearchText = Text;
    // Text is empty when Backspace is pressed with nothing typed, and back() is undefined on an
    // empty string, so the handler gets the Backspace itself.
    RunKeyPress(Text.empty() ? char(VK_BACK) : Text.back());
    if (OnMatch)
        OnMatch(this);
}

// Switching the timer off and on again makes the delay count from the latest key, not from the
// first one of the search.
void TUiCustomListBox::RestartSearchTimer()
{
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetInterval(kSearchDelay);
    FSearchTimer->SetEnabled(true);
}

void TUiCustomListBox::SearchTimerFired(TObject*)
{
    // A handler called by Search may run its own message loop, in which the timer can fire. The
    // text in use must not be cleared then; the timer stays enabled and tries again after the next
    // interval.
    if (FTyping)
        return;
    // The timer works as a one-shot: it stays off until the next typed character restarts it.
    FSearchTimer->SetEnabled(false);
    FSearchText.clear();
}

// Handles a character in place of the list: Dispatch does not pass it on. Backspace shortens the
// search, Enter may act as Tab, Escape removes the selection, and a printable character extends
// the search.
void TUiCustomListBox::CharTyped(TWMKey& Message)
{
    const Byte ch = Byte(Message.CharCode);
    Message.Result = 0;
    if (ch == VK_BACK) {
        if (FSearchText.empty()) {
            if (FBeepOnInvalidKey)
                MessageBeep(0);
            Search(FSearchText);
            return;
        }
        const String rest = WithoutLastChar(FSearchText);
        if (!rest.empty()) {
            Search(rest);
            return;
        }
        // The last character of the search was removed, so the list returns to its first item.
        // Search is not used here, so Click and RunKeyPress are called directly.
        SetItemIndex(0);
        Click();
        FSearchText.clear();
        RunKeyPress(char(VK_BACK));
        return;
    }
    if (ch == VK_RETURN) {
        char key = char(VK_RETURN);
        // EnterAsTab is tried only with FTabOnEnter set. When it reports that it took the key, the
        // key press handler is not run.
        if (!FTabOnEnter || !EnterAsTab(this, key))
            RunKeyPress(key);
        return;
    }
    if (ch == VK_ESCAPE) {
        // The search text needs no clearing here, because WM_KEYDOWN for Escape, which comes
        // before this character, has already emptied it.
        SetItemIndex(-1);
        return;
    }
    // Control characters never join the search. Neither does the space in a multiple-selection
    // list without extended selection, where it is the key that toggles an item.
    if (ch < 32 || (ch == ' ' && GetMultiSelect() && !GetExtendedSelect()))
        return;
    // The flag covers both the search and the timer restart, so SearchTimerFired cannot empty the
    // text halfway through a key.
    FTyping = true;
    Search(FSearchText + char(ch));
    RestartSearchTimer();
    FTyping = false;
}

// ---- group headers ------------------------------------------------------------------------------

String TUiCustomListBox::ItemText(Integer Index)
{
    // A virtual list stores no strings, so its text is asked for by index each time.
    return IsVirtual() ? DoGetData(Index) : GetItems()->Get(Index);
}

bool TUiCustomListBox::IsGroupItem(Integer Index)
{
    if (Index < 0 || Index >= GetCount())
        return false;
    // An item is a header when its text starts with the prefix; a text shorter than the prefix
    // does not match. An empty prefix matches every item.
    return ItemText(Index).compare(0, FGroupPrefix.size(), FGroupPrefix) == 0;
}

// The prefix is a marker for the code and is cut from what the user sees: with the prefix "##",
// "##Fruit" shows as "Fruit". While groups are off the text is left whole.
String TUiCustomListBox::ShownText(Integer Index)
{
    String text = ItemText(Index);
    if (FShowGroups && IsGroupItem(Index))
        text.erase(0, FGroupPrefix.size());
    return text;
}

// Walks upwards from the item itself, so a header is its own answer. With headers at 0 and 4,
// index 6 gives 4. An index past the end starts at the last item, and -1 means no header stands at
// or above it.
Integer TUiCustomListBox::GroupHeaderOf(Integer Index)
{
    for (Integer i = std::min(Index, GetCount() - 1); i >= 0; --i)
        if (IsGroupItem(i))
            return i;
    return -1;
}

// Numbers the headers from zero by counting those above. With headers at 0, 4 and 9, index 4 gives
// 1, while index 5, an ordinary item, gives -1. The cost grows with the index.
Integer TUiCustomListBox::GroupNumber(Integer Index)
{
    if (!IsGroupItem(Index))
        return -1;
    Integer above = 0;
    for (Integer i = 0; i < Index; ++i)
        if (IsGroupItem(i))
            ++above;
    return above;
}

void TUiCustomListBox::SetShowGroups(bool Value)
{
    if (FShowGroups == Value)
        return;
    FShowGroups = Value;
    // The bands are painted in answer to CN_DRAWITEM, which only an owner-drawn list receives.
    // Turning groups off leaves the style as it is; the items are then drawn without bands.
    if (Value) {
        SetStyle(lbOwnerDrawFixed);
        AdjustItemHeight();
    }
    Invalidate();
}

void TUiCustomListBox::AdjustItemHeight()
{
    // The height only grows: a font that needs 16 pixels raises 13 to 16 but leaves 20 alone.
    SetItemHeight(LargerOf(MinimumFontHeight(GetFont()), GetItemHeight()));
}

void TUiCustomListBox::SetGroupPrefix(const String& Value)
{
    if (FGroupPrefix == Value)
        return;
    FGroupPrefix = Value;
    Invalidate();
}

void TUiCustomListBox::SetGroupColor(TColor Value)
{
    if (FGroupColor == Value)
        return;
    FGroupColor = Value;
    Invalidate();
}

void TUiCustomListBox::SetGroupFont(TFont* Value)
{
    // Only the contents are taken over, so the caller keeps its font. The repaint comes through
    // the OnChange hooked in the constructor, which calls GroupFontChange.
    FGroupFont->Assign(Value);
}

void TUiCustomListBox::GroupFontChange()
{
    FGroupFontChanged = true;
    GroupFontChanged();
    Invalidate();
}

void TUiCustomListBox::SetUseGradients(bool Value)
{
    if (FUseGradients == Value)
        return;
    FUseGradients = Value;
    Invalidate();
}

void TUiCustomListBox::SetOwnerDrawIndent(Integer Value)
{
    if (FOwnerDrawIndent == Value)
        return;
    FOwnerDrawIndent = Value;
    Invalidate();
}

// ---- owner drawing ------------------------------------------------------------------------------

void TUiCustomListBox::DrawOwnerItem(TWMDrawItem& Message)
{
    // Prepares the canvas for one item, picks the drawing method and adds the focus rectangle. The
    // drawing methods rely on the font, brush and selection colours set here.
    DRAWITEMSTRUCT* dis = Message.DrawItemStruct;
    const TOwnerDrawState state = OwnerDrawStateOf(dis->itemState);
    const Integer index = Integer(dis->itemID);
    const bool header = FShowGroups && IsGroupItem(index);
    TRect r = dis->rcItem;
    // Only ordinary items are indented, from the side where reading starts; a header's band keeps
    // the full width. With an indent of 10, an item at 0 to 200 is drawn from 10 to 200, or from 0
    // to 190 right to left.
    if (!header) {
        if (UseRightToLeftAlignment())
            r.Right -= FOwnerDrawIndent;
        else
            r.Left += FOwnerDrawIndent;
    }
    TCanvas* c = GetCanvas();
    c->SetHandle(dis->hDC);
    c->SetFont(GetFont());
    c->SetBrush(GetBrush());
    if (index >= 0 && state.Contains(odSelected)) {
        c->GetBrush()->SetColor(clHighlight);
        c->GetFont()->SetColor(clHighlightText);
    }
    // An empty list with the focus asks for item -1. There is no text to draw then, only the
    // background and the focus rectangle below.
    if (index < 0)
        c->FillRect(r);
    else if (header)
        DrawGroupItem(index, r, state);
    else
        DrawItem(index, r, state);
    if (state.Contains(odFocused))
        DrawFocusRect(dis->hDC, &r);
    // The device context belongs to the message and is valid only while it is handled, so the
    // canvas must let go of it.
    c->SetHandle(nullptr);
    Message.Result = 1;
}

void TUiCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
    DoDrawItem(Index, Rect, State);
}

void TUiCustomListBox::DoDrawItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
    // A handler replaces the default drawing entirely, background included.
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        DefaultDrawItem(Index, Rect);
}

void TUiCustomListBox::DrawItemText(Integer, const TRect& Rect, const String& Text)
{
    TRect r = Rect;
    // DT_NOPREFIX keeps an ampersand in the text visible instead of turning it into an underline.
    // The two pixels of margin below are also counted by UpdateItemHint.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (UseRightToLeftAlignment()) {
        r.Right -= 2;
        flags |= DT_RIGHT | DT_RTLREADING;
    } else {
        r.Left += 2;
    }
    DrawText(GetCanvas()->GetHandle(), Text.c_str(), Integer(Text.size()), &r, flags);
}

void TUiCustomListBox::DefaultDrawItem(Integer Index, TRect Rect)
{
    TCanvas* c = GetCanvas();
    // The brush already has the right colour: DrawOwnerItem made it the highlight colour for a
    // selected item.
    c->FillRect(Rect);
    if (Index < GetCount()) {
        SetBkMode(c->GetHandle(), TRANSPARENT);
        DrawItemText(Index, Rect, ItemText(Index));
    }
}

void TUiCustomListBox::DrawGroupItem(Integer Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas* c = GetCanvas();
    c->SetFont(FGroupFont.get());
    // With themes on, the theme's colours take the place of both the group font's colour and
    // FGroupColor.
    const bool themed = GlobalThemeServices()->ThemingEnabled();
    const TColor text = themed ? ThemedColor(tckSpecialGroupHeadFill) : FGroupFont->GetColor();
    const TColor band = themed ? ThemedColor(tckBarGradient) : FGroupColor;
    if (State.Contains(odSelected)) {
        c->GetFont()->SetColor(clHighlightText);
        c->FillRect(Rect);
    } else {
        c->GetFont()->SetColor(text);
        // Without gradients, or on a display with few colours, the band is a plain fill. Otherwise
        // it shades between the list's colour and the band colour, and the two swap places for
        // right-to-left reading.
        if (!FUseGradients || !FullColorDisplay) {
            c->GetBrush()->SetColor(band);
            c->FillRect(Rect);
        } else if (UseRightToLeftAlignment()) {
            ShadeRect(c, Rect, gdVerticalEnd, 1, band, GetColor());
        } else {
            ShadeRect(c, Rect, gdVerticalEnd, 1, GetColor(), band);
        }
    }
    HDC dc = c->GetHandle();
    // The clip keeps a long caption inside its band. Saving the state first lets RestoreDC remove
    // the clip, so the next item is not cut by it.
    const Integer saved = SaveDC(dc);
    IntersectClipRect(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    c->GetBrush()->SetStyle(bsClear);
    SetBkMode(dc, TRANSPARENT);
    DrawItemText(Index, Rect, ShownText(Index));
    RestoreDC(dc, saved);
    // The clear brush was for the text alone; later fills with this canvas need a solid one.
    c->GetBrush()->SetStyle(bsSolid);
}

// ---- item hints ---------------------------------------------------------------------------------

void TUiCustomListBox::HideItemHint()
{
    // The hint window is hidden, not destroyed, so that UpdateItemHint can reuse it. The handle
    // check avoids creating a window just to hide it.
    if (FHint && FHint->HandleAllocated())
        ShowWindow(FHint->GetHandle(), SW_HIDE);
}

// Shows the full text of the item under the pointer when it doesn't fit, and hides the hint in all
// other cases. It runs on every mouse move, so it must cope with being called again for the same
// item.
void TUiCustomListBox::UpdateItemHint(TPoint ClientPoint)
{
    if (!FShowItemHints)
        return;
    const Integer index = ItemAtPos(ClientPoint, true);
    if (index < 0 || GetComponentState().Contains(csDesigning)) {
        HideItemHint();
        return;
    }
    String text = ShownText(index);
    // The 2 is the margin of DrawItemText. With a client width of 120 and an indent of 10 there is
    // room for 110: a text of 108 just fits, one of 109 gets a hint.
    const Integer width = TextExtentOnScreen(GetFont(), text).cx + 2;
    if (width <= GetClientWidth() - FOwnerDrawIndent || !Application->GetActive()) {
        HideItemHint();
        return;
    }
    if (!FHint) {
        FHint = std::make_unique<TItemHintWindow>(nullptr);
        FHint->SetColor(Application->GetHintColor());
    }
    FHint->GetFont()->Assign(GetFont());
    // Each tab becomes eight spaces. The next search may resume at the same position because a
    // space now stands there, so the loop ends.
    for (size_t tab = text.find('\t'); tab != String::npos; tab = text.find('\t', tab))
        text.replace(tab, 1, "        ");
    TRect bounds = FHint->CalcHintRect(Screen->GetWidth(), text);
    const TRect item = ItemRect(index);
    TPoint origin{item.Left, item.Top};
    ::ClientToScreen(GetHandle(), &origin);
    // Moves the hint from the origin to the item's place on the screen, centred on its height and
    // two pixels up. An item 16 high with a hint 20 high gives -2 - 2, so the hint starts 4 pixels
    // above the item.
    OffsetRect(bounds, origin.X + FOwnerDrawIndent - 1,
               origin.Y + (item.Height() - bounds.Height()) / 2 - 2);
    // The hint is activated again only if it is hidden or its place or text has changed; otherwise
    // each mouse move over the item would redraw it.
    const bool hidden = !FHint->HandleAllocated() || !IsWindowVisible(FHint->GetHandle());
    if (hidden || FHint->GetBoundsRect() != bounds || FHint->GetCaption() != text)
        FHint->ActivateHint(bounds, text);
}

// ---- horizontal extent --------------------------------------------------------------------------

void TUiCustomListBox::SetHorzScrollBar(bool Value)
{
    if (FHorzScrollBar == Value)
        return;
    FHorzScrollBar = Value;
    // The window must exist with its new style before the items are measured.
    RecreateWnd();
    if (Value)
        UpdateHorzExtent();
}

void TUiCustomListBox::SetHorzExtent(Word Value)
{
    if (FHorzExtent == Value)
        return;
    // Without a window the value is only remembered; CreateWnd sends it later.
    FHorzExtent = Value;
    if (HandleAllocated())
        SendMessage(GetHandle(), LB_SETHORIZONTALEXTENT, Value, 0);
}

Integer TUiCustomListBox::ItemWidth(const String& Text)
{
    // Wider than a window can scroll: the extent stops at the limit rather than failing
    // the addition of the item.
    return std::min(TextExtentOnScreen(GetFont(), Text + "x").cx, kMaxHorzExtent);
}

// Measures every item anew, which is needed when the widest one may have gone or the font has
// changed. An empty list gives 0. ItemWidth stops at 65535, so the cast to Word loses nothing;
// uncapped, 70000 would wrap to 4464.
void TUiCustomListBox::UpdateHorzExtent()
{
    Integer widest = 0;
    const Integer n = GetCount();
    for (Integer i = 0; i < n; ++i)
        widest = std::max(widest, ItemWidth(ItemText(i)));
    SetHorzExtent(Word(widest));
}

// ---- colours and frame --------------------------------------------------------------------------

void TUiCustomListBox::UpdateColors()
{
    // The properties are still being read, so the state colour waits for Loaded, which calls this
    // again.
    if (GetComponentState().Contains(csLoading))
        return;
    // SetColor comes back through Dispatch as CM_COLORCHANGED, which reports the colour to FLook.
    // The flag marks that colour as one set for the state, and it must be lowered even when
    // SetColor throws.
    FLook.UpdatingColor = true;
    try {
        SetColor(FLook.StateColor(GetEnabled(), false));
    } catch (...) {
        FLook.UpdatingColor = false;
        throw;
    }
    FLook.UpdatingColor = false;
}

// Mouse and focus are kept as separate flags, so leaving with the mouse does not undo the focused
// state. The flag must be set before the repaint and the colour update that follow.
void TUiCustomListBox::UpdateFrame(bool ByMouse, bool Active)
{
    if (ByMouse)
        FLook.MouseOver = Active;
    else
        FLook.InControl = Active;
    if (FLook.FrameHotTrack)
        RepaintFrame();
    UpdateColors();
}

void TUiCustomListBox::RepaintFrame()
{
    if (HandleAllocated())
        RedrawWindowFrame(GetHandle(), TRect{0, 0, GetWidth(), GetHeight()});
}

void TUiCustomListBox::PaintFrame()
{
    // The frame lies outside the client area, so the window's own device context is needed. On
    // both ways out the canvas is detached before the context is released.
    HDC dc = GetWindowDC(GetHandle());
    FFrameCanvas->SetHandle(dc);
    try {
        FLook.PaintFrame(FFrameCanvas.get(), GetWidth(), GetHeight(), GetColor());
    } catch (...) {
        FFrameCanvas->SetHandle(nullptr);
        ReleaseDC(GetHandle(), dc);
        throw;
    }
    FFrameCanvas->SetHandle(nullptr);
    ReleaseDC(GetHandle(), dc);
}

void TUiCustomListBox::SetDisabledColor(TColor Value)
{
    if (FLook.DisabledColor == Value)
        return;
    FLook.DisabledColor = Value;
    if (!GetEnabled())
        UpdateColors();
}

void TUiCustomListBox::SetFocusColor(TColor Value)
{
    if (FLook.FocusColor == Value)
        return;
    FLook.FocusColor = Value;
    // The colour is applied at once only when the present state uses it; otherwise it waits for
    // the next state change.
    if (FLook.ColorRule(GetEnabled(), false) == TUiFieldLook::crFocused)
        UpdateColors();
}

void TUiCustomListBox::SetFrameVisible(bool Value)
{
    if (FLook.FrameVisible == Value)
        return;
    FLook.FrameVisible = Value;
    if (Value)
        SetCtl3D(true);
    RecreateWnd();
}

void TUiCustomListBox::SetFrameHotTrack(bool Value)
{
    if (!SetFieldFrameHotTrack(this, FLook, Value))
        return;
    RepaintFrame();
    Invalidate();
}

// Shared by the frame setters: an unchanged value costs no repaint, and a new one is stored before
// the frame is redrawn.
template <class T>
static void SetFrameValue(TUiCustomListBox* ListBox, T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    ListBox->RepaintFrame();
}

void TUiCustomListBox::SetFrameStyle(TFrameStyle Value) { SetFrameValue(this, FLook.FrameStyle, FrameStyleOnly(Value)); }
void TUiCustomListBox::SetFrameColor(TColor Value) { SetFrameValue(this, FLook.FrameColor, Value); }
void TUiCustomListBox::SetFrameHotStyle(TFrameStyle Value) { SetFrameValue(this, FLook.FrameHotStyle, FrameStyleOnly(Value)); }
void TUiCustomListBox::SetFrameHotColor(TColor Value) { SetFrameValue(this, FLook.FrameHotColor, Value); }
void TUiCustomListBox::SetFrameSides(TSides Value) { SetFrameValue(this, FLook.FrameSides, Value); }

void TUiCustomListBox::SetFramingPreference(TFramingPreference Value)
{
    if (FLook.FramingPreference == Value)
        return;
    FLook.FramingPreference = Value;
    if (Value == fpCustomFraming)
        RepaintFrame();
}

void TUiCustomListBox::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FLook.FrameController, Value);
}

void TUiCustomListBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomListBox::Notification(AComponent, Operation);
    // The controller is being destroyed, so the pointer is dropped here and the destructor will
    // not unlink from an object that is gone.
    if (Operation == opRemove && AComponent == FLook.FrameController)
        FLook.FrameController = nullptr;
}

void TUiCustomListBox::DefineProperties(TFiler* Filer)
{
    TCustomListBox::DefineProperties(Filer);
    // Values of the retired properties go through the present setters, so they are treated like
    // values set in code.
    DefineRetiredFrameProperties(Filer, {[this](bool v) { SetFrameHotTrack(v); },
                                         [this](TFrameStyle v) { SetFrameStyle(v); },
                                         [this](TFrameStyle v) { SetFrameHotStyle(v); }});
}

void TUiCustomListBox::Loaded()
{
    TCustomListBox::Loaded();
    // UpdateColors did nothing during loading, so the colour for the current state is first
    // applied here, after the inherited method has ended the loading.
    UpdateColors();
    UpdateFrame(false, false);
    if (FHorzScrollBar)
        UpdateHorzExtent();
}

// ---- messages -----------------------------------------------------------------------------------

void TUiCustomListBox::Dispatch(TMessage& Message)
{
    // A case that breaks goes on to the inherited Dispatch at the end; one that returns has either
    // called it already or replaces it.
    switch (Message.Msg) {
    case WM_CHAR:
        if (!FIncrementalSearch)
            break;
        CharTyped(MessageAs<TWMKey>(Message));
        return;
    case WM_KEYDOWN:
        // The range from VK_PRIOR to VK_DOWN holds Page Up, Page Down, End, Home and the four
        // arrows. They move the selection by other means, so the next letter starts a new search.
        if (Message.WParam == VK_ESCAPE || (Message.WParam >= VK_PRIOR && Message.WParam <= VK_DOWN))
            FSearchText.clear();
        break;
    case WM_LBUTTONDOWN:
        FSearchText.clear();
        break;
    case WM_MOUSEMOVE:
        TCustomListBox::Dispatch(Message);
        UpdateItemHint(MessageAs<TWMMouse>(Message).Pos());
        return;
    case CN_DRAWITEM:
        DrawOwnerItem(MessageAs<TWMDrawItem>(Message));
        return;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        TCustomListBox::Dispatch(Message);
        // An added item can only widen the extent: it alone is measured.
        if (FHorzScrollBar && !IsVirtual() && Message.LParam)
            SetHorzExtent(Word(std::max<Integer>(
                FHorzExtent, ItemWidth(reinterpret_cast<const char*>(Message.LParam)))));
        return;
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
        // The inherited call comes first, so the removed items are no longer measured.
        TCustomListBox::Dispatch(Message);
        if (FHorzScrollBar)
            UpdateHorzExtent();
        return;
    case WM_SIZE:
        TCustomListBox::Dispatch(Message);
        if (FLook.PaintsFrame())
            RepaintFrame();
        // The bands' gradients depend on the width.
        if (FUseGradients)
            Invalidate();
        return;
    case WM_NCPAINT:
        // The inherited painting draws the standard border and scroll bars first; the flat frame
        // then goes over the border.
        TCustomListBox::Dispatch(Message);
        if (HandleAllocated() && FLook.PaintsFrame()) {
            PaintFrame();
            Message.Result = 0;
        }
        return;
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
        TCustomListBox::Dispatch(Message);
        // A change of the parent's colour concerns the list only while it takes its colour from
        // the parent.
        if (Message.Msg == CM_COLORCHANGED || GetParentColor())
            FLook.ColorChanged(GetColor());
        if (FLook.PaintsFrame())
            RepaintFrame();
        return;
    case CM_ENABLEDCHANGED:
        TCustomListBox::Dispatch(Message);
        UpdateColors();
        return;
    case CM_FONTCHANGED:
        TCustomListBox::Dispatch(Message);
        // The new font may need taller rows, and it changes the width of every item, so both
        // measures are taken again after the inherited call.
        if (FShowGroups)
            AdjustItemHeight();
        if (FHorzScrollBar)
            UpdateHorzExtent();
        return;
    case CM_ENTER:
        UpdateFrame(false, true);
        TCustomListBox::Dispatch(Message);
        return;
    case CM_EXIT:
        TCustomListBox::Dispatch(Message);
        UpdateFrame(false, false);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        TCustomListBox::Dispatch(Message);
        // A sender in LParam means the mouse crossed a child control, not the list itself, so
        // neither the events nor the frame react.
        if (Message.LParam != 0)
            return;
        const bool entering = Message.Msg == CM_MOUSEENTER;
        TNotifyEvent& event = entering ? OnMouseEnter : OnMouseLeave;
        if (event)
            event(this);
        UpdateFrame(true, entering);
        if (!entering) {
            HideItemHint();
        } else if (HandleAllocated()) {
            // The message carries no position, so the cursor is read and converted; the hint can
            // then appear on entering, before the first move.
            TPoint p;
            GetCursorPos(&p);
            ::ScreenToClient(GetHandle(), &p);
            UpdateItemHint(p);
        }
        return;
    }
    default:
        break;
    }
    TCustomListBox::Dispatch(Message);
}
