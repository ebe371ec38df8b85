// The glyph buttons: layout, off-screen painting and the glyph sources, the frame
// controller and action links, and the radio button's and check box's behaviour.
#include "controls/UiGlyphButton.h"

#include "controls/UiGrafx.h"
#include "controls/UiThemeSrv.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"

namespace {

// Element details of the themed radio button (unchecked normal first) and check box.
constexpr Integer kThemedRadioFirst = 7, kThemedCheckBoxFirst = 15;

// A bitmap of the given size, filled with Color.
void MakeFilled(TBitmap* Bitmap, Integer Width, Integer Height, TColor Color)
{
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(Width, Height);
    TCanvas* c = Bitmap->GetCanvas();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(Color);
    c->FillRect(TRect{0, 0, Width, Height});
}

// Draws Source over Target, Key pixels of Source leaving Target's showing.
void DrawKeyed(TBitmap* Target, TBitmap* Source, TColor Key)
{
    const TRect all{0, 0, Source->GetWidth(), Source->GetHeight()};
    StretchDrawTransparent(Target->GetCanvas(), Source, all, Key, all);
}

} // namespace

// ---- TUiCustomGlyphButton -----------------------------------------------------------------------

TUiCustomGlyphButton::TUiCustomGlyphButton(TComponent* AOwner)
    : TUiCustomButton(AOwner), FPictureCount(6), FCustomGlyphs(std::make_unique<TBitmap>()),
      FBackground(std::make_unique<TBitmap>())
{
    controlStyle_ += csSetCaption;
    controlStyle_ += csReplicatable;
    SetAlignmentVertical(avTop);
    SetColor(clWindow);
    SetParentColor(true);
    // A change to the bitmap reaches CustomGlyphsChanged this way, which keeps the glyph size in
    // step with the strip.
    FCustomGlyphs->OnChange = TNotifyEvent(this, &TUiCustomGlyphButton::CustomGlyphsChanged);
}

TUiCustomGlyphButton::~TUiCustomGlyphButton()
{
    if (FFrameController)
        FFrameController->UnlinkControl(this);
}

bool TUiCustomGlyphButton::GetChecked() const
{
    // The base holds no checked state, so SetChecked below does nothing; the radio button and the
    // check box bring their own.
    return false;
}

void TUiCustomGlyphButton::SetChecked(bool) {}

// Changes the state without the Click that SetChecked would otherwise fire. The former flag is put
// back, not simply cleared, so a quiet call made inside another leaves clicks disabled until the
// outer one ends, also when SetChecked throws.
void TUiCustomGlyphButton::SetCheckedQuietly(bool Value)
{
    const bool was = FClicksDisabled;
    FClicksDisabled = true;
    try {
        SetChecked(Value);
    } catch (...) {
        FClicksDisabled = was;
        throw;
    }
    FClicksDisabled = was;
}

void TUiCustomGlyphButton::SetAlignment(TAlignment Value) { SetAndInvalidate(FAlignment, Value); }
void TUiCustomGlyphButton::SetHotTrackStyle(TUiButtonHotTrackStyle Value) { SetAndInvalidate(FHotTrackStyle, Value); }
void TUiCustomGlyphButton::SetFrameColor(TColor Value) { SetAndInvalidate(FFrameColor, Value); }
void TUiCustomGlyphButton::SetFillColor(TColor Value) { SetAndInvalidate(FFillColor, Value); }
void TUiCustomGlyphButton::SetFocusColor(TColor Value) { SetAndInvalidate(FFocusColor, Value); }
void TUiCustomGlyphButton::SetDisabledColor(TColor Value) { SetAndInvalidate(FDisabledColor, Value); }
void TUiCustomGlyphButton::SetReadOnly(bool Value) { SetAndInvalidate(FReadOnly, Value); }
void TUiCustomGlyphButton::SetReadOnlyColor(TColor Value) { SetAndInvalidate(FReadOnlyColor, Value); }
void TUiCustomGlyphButton::SetReadOnlyColorOnFocus(bool Value) { SetAndInvalidate(FReadOnlyColorOnFocus, Value); }
void TUiCustomGlyphButton::SetTransparentColor(TColor Value) { SetAndInvalidate(FTransparentColor, Value); }
void TUiCustomGlyphButton::SetWinMaskColor(TColor Value) { SetAndInvalidate(FWinMaskColor, Value); }

void TUiCustomGlyphButton::SetTransparent(bool Value)
{
    if (Value == GetTransparent())
        return;
    // The kept background is either the plain colour or a copy of the parent's image, so switching
    // between the two makes it useless.
    MarkBackgroundStale();
    TUiCustomButton::SetTransparent(Value);
}

void TUiCustomGlyphButton::SetCustomGlyphs(TBitmap* Value)
{
    FCustomGlyphs->Assign(Value);
}

void TUiCustomGlyphButton::CustomGlyphsChanged(TObject*)
{
    // The bitmap decides: a filled one switches custom glyphs on, an empty one brings back the
    // built-in glyph and its size.
    SetUseCustomGlyphs(!FCustomGlyphs->GetEmpty());
    MarkBackgroundStale();
    Invalidate();
}

void TUiCustomGlyphButton::SetUseCustomGlyphs(bool Value)
{
    FUseCustomGlyphs = Value;
    if (Value) {
        // The strip holds FPictureCount pictures of equal width side by side. With 6 pictures a
        // strip 78 wide gives 13 each; a strip 80 wide also gives 13, and its last 2 columns are
        // not used.
        FGlyphWidth = FCustomGlyphs->GetWidth() / FPictureCount;
        FGlyphHeight = FCustomGlyphs->GetHeight();
    } else {
        // The built-in glyph is 13 by 13; the points blended in TUiRadioButton::FinishGlyph rely
        // on this size.
        FGlyphWidth = 13;
        FGlyphHeight = 13;
    }
    Invalidate();
}

void TUiCustomGlyphButton::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FFrameController, Value);
}

void TUiCustomGlyphButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TUiCustomButton::Notification(AComponent, Operation);
    // The controller may go before the button; without this the destructor would call
    // UnlinkControl on a destroyed object.
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TUiCustomGlyphButton::ApplyFrameController()
{
    TUiFrameController* c = FFrameController;
    // A controller whose frame is hidden changes nothing here, and colours taken from it earlier
    // stay.
    if (!c || !c->GetFrameVisible())
        return;
    const TUiFrameControllerNotifications n = FFrameControllerNotifications;
    // The hot-track look shows the controller's colours.
    FHotTrack = true;
    if (n.Contains(fcpColor))
        FFillColor = c->GetColor();
    if (n.Contains(fcpFrameColor))
        FFrameColor = c->GetFrameColor();
    if (n.Contains(fcpFocusColor))
        FFocusColor = c->GetFocusColor();
    if (n.Contains(fcpDisabledColor))
        FDisabledColor = c->GetDisabledColor();
    if (n.Contains(fcpReadOnlyColor))
        FReadOnlyColor = c->GetReadOnlyColor();
    if (n.Contains(fcpReadOnlyColorOnFocus))
        FReadOnlyColorOnFocus = c->GetReadOnlyColorOnFocus();
    // Must come before the hot colour below, which is taken only when the style is htsFrame. If
    // this notification is off, the button's present style decides.
    if (n.Contains(fcpFrameHotTrack))
        FHotTrackStyle = c->GetFrameHotTrack() ? htsFrame : htsInterior;
    if (n.Contains(fcpFrameHotColor) && FHotTrackStyle == htsFrame)
        FHotTrackColor = c->GetFrameHotColor();
    Invalidate();
}

void TUiCustomGlyphButton::DefineProperties(TFiler* Filer)
{
    TUiCustomButton::DefineProperties(Filer);
    // Accepts a stored "Flat" value and applies it as the hot-track setting. There is no writer
    // and the last argument is false, so the name is read but never written back.
    Filer->DefineProperty("Flat", [this](TReader* Reader) { SetHotTrack(Reader->ReadBoolean()); }, {}, false);
}

// ---- actions --------------------------------------------------------------------------------------

TUiCheckedActionLink::TUiCheckedActionLink(TObject* AClient)
    : TWinControlActionLink(AClient), FClient(dynamic_cast<TUiCustomGlyphButton*>(AClient))
{
    // The other methods use FClient without a null check, so a wrong client has to be refused
    // here.
    if (!FClient)
        throw EInvalidOperation("A checked action link needs a glyph button as its client");
}

// Counts as linked only while button and action agree. A button whose state was changed apart from
// its action is therefore left alone by SetChecked below.
bool TUiCheckedActionLink::IsCheckedLinked()
{
    return TWinControlActionLink::IsCheckedLinked() && FClient->GetChecked() == CustomAction()->GetChecked();
}

void TUiCheckedActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked())
        FClient->SetCheckedQuietly(Value);
}

TClass TUiCustomGlyphButton::GetActionLinkClass() const
{
    return TUiCheckedActionLink::StaticClass();
}

void TUiCustomGlyphButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TUiCustomButton::ActionChange(Sender, CheckDefaults);
    // With CheckDefaults a button that is already checked keeps its state; in all other cases it
    // takes the action's. It is done quietly, because copying the action's state is not a click by
    // the user.
    if (auto* action = dynamic_cast<TCustomAction*>(Sender))
        if (!CheckDefaults || !GetChecked())
            SetCheckedQuietly(action->GetChecked());
}

bool TUiCustomGlyphButton::CheckedFromAction()
{
    TActionLink* link = GetActionLink();
    return link && link->IsCheckedLinked();
}

// ---- input ----------------------------------------------------------------------------------------

void TUiCustomGlyphButton::KeyDown(Word& Key, TShiftState Shift)
{
    TUiCustomButton::KeyDown(Key, Shift);
    if (FReadOnly)
        return;
    // Space only presses the button; the click waits for KeyUp. Escape in between clears
    // FKeyToggle, so letting go of Space afterwards clicks nothing.
    if (Key == VK_SPACE) {
        FKeyToggle = true;
        FPressed = true;
        RepaintButton();
    } else if (Key == VK_ESCAPE) {
        FKeyToggle = false;
        FPressed = false;
        RepaintButton();
    }
}

void TUiCustomGlyphButton::KeyUp(Word& Key, TShiftState Shift)
{
    TUiCustomButton::KeyUp(Key, Shift);
    if (FReadOnly || Key != VK_SPACE)
        return;
    // Both flags are cleared before ButtonClick, because it may repaint and run the Click handler,
    // which should find the button released.
    FPressed = false;
    if (FKeyToggle) {
        FKeyToggle = false;
        ButtonClick();
    }
    RepaintButton();
}

void TUiCustomGlyphButton::KeyPress(char& Key)
{
    // When EnterAsTab has dealt with the key, the base class must not see it as well.
    if (FTabOnEnter && EnterAsTab(this, Key))
        return;
    TUiCustomButton::KeyPress(Key);
}

void TUiCustomGlyphButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Set before the base handles the press, so that focus arriving during it is known to come
    // from the mouse: a radio button then does not check itself in WM_SETFOCUS but waits for the
    // click.
    FUsingMouse = true;
    TUiCustomButton::MouseDown(Button, Shift, X, Y);
}

void TUiCustomGlyphButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The base runs first, so a ButtonClick made from it still finds FUsingMouse set;
    // TUiCustomCheckBox::ButtonClick tests it.
    TUiCustomButton::MouseUp(Button, Shift, X, Y);
    FUsingMouse = false;
}

void TUiCustomGlyphButton::DoExit()
{
    // If the focus leaves while Space is held, the release goes to another control. Forgetting the
    // press here keeps the button from staying down and from clicking on a later release.
    FPressed = false;
    FKeyToggle = false;
    TUiCustomButton::DoExit();
}

void TUiCustomGlyphButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
    case WM_SIZE:
        // An erase may have put a new parent image under the button and a resize changes its
        // extent, so the copy is taken afresh at the next Paint. The message itself still goes to
        // the base below.
        MarkBackgroundStale();
        break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED:
        // These messages change what GetColor or the enabled look gives. The base handles them
        // first, then the button is redrawn with the new values; returning here avoids a second
        // dispatch.
        MarkBackgroundStale();
        TUiCustomButton::Dispatch(Message);
        Invalidate();
        return;
    default:
        break;
    }
    TUiCustomButton::Dispatch(Message);
}

// ---- painting ------------------------------------------------------------------------------------

void TUiCustomGlyphButton::RepaintButton()
{
    Repaint();
}

void TUiCustomGlyphButton::FocusChanged()
{
    Repaint();
}

void TUiCustomGlyphButton::DrawParentBackground(HDC DC)
{
    PaintParentBackground(this, DC, false);
}

bool TUiCustomGlyphButton::GlyphAtRight() const
{
    // Right-to-left reading, as the caption and the focus frame read it.
    const bool rightToLeft = RightToLeftReading();
    // The alignment places the caption, and the glyph goes to the other side of it only in these
    // two pairs: taLeftJustify when reading left to right, taRightJustify when reading right to
    // left. Every other pair puts the glyph at the left edge.
    return (!rightToLeft && FAlignment == taLeftJustify) || (rightToLeft && FAlignment == taRightJustify);
}

TRect TUiCustomGlyphButton::GlyphRect()
{
    // For a button 100 wide and 30 high with a 13 by 13 glyph, x is 87 at the right or 0 at the
    // left, and y is 2 at the top, 8 when centred and 15 at the bottom.
    const Integer x = GlyphAtRight() ? GetWidth() - FGlyphWidth : 0;
    Integer y = 2;
    if (GetAlignmentVertical() == avCenter)
        y = (GetHeight() - FGlyphHeight) / 2;
    else if (GetAlignmentVertical() == avBottom)
        y = GetHeight() - FGlyphHeight - 2;
    return TRect{x, y, x + FGlyphWidth, y + FGlyphHeight};
}

TRect TUiCustomGlyphButton::CaptionRect()
{
    TRect r = GetClientRect();
    // One pixel is kept free on each side for the focus frame, which Paint draws one pixel outside
    // this rectangle. With a client area 100 wide and a 13 wide glyph at the left, the caption
    // runs from 1 + 17 = 18 to 99.
    InflateRect(r, -1, -1);
    if (GlyphAtRight())
        r.Right -= FGlyphWidth + 4;
    else
        r.Left += FGlyphWidth + 4;
    return r;
}

void TUiCustomGlyphButton::GetHotTrackRect(TRect& Rect)
{
    Rect = GlyphRect();
}

TUiGlyphState TUiCustomGlyphButton::GlyphState() const
{
    // Disabled wins over pressed, and pressed over hot, so a held button does not change its look
    // when the mouse leaves it.
    if (!GetEnabled())
        return glsDisabled;
    if (FPressed)
        return glsDown;
    return FMouseOver ? glsHot : glsNormal;
}

// The row of pictures in a custom strip: 0 normal, 1 pressed, 2 disabled. Hovering has no picture
// of its own.
Integer TUiCustomGlyphButton::GlyphVariant() const
{
    if (!GetEnabled())
        return 2;
    return FPressed ? 1 : 0;
}

void TUiCustomGlyphButton::SelectGlyph(TBitmap*)
{
    // DrawStateGlyph calls this on each paint, so a class that can be shown has to override it.
    throw EAbstractError();
}

void TUiCustomGlyphButton::FinishGlyph(TBitmap*) {}

// Cuts picture Index out of the strip; Index 3 at width 13 copies columns 39 up to 52. Index is
// not checked against the strip, and Height comes before Width in the parameters, so take care
// with the order in calls.
void TUiCustomGlyphButton::ExtractGlyph(Integer Index, TBitmap* Bitmap, Integer Height, Integer Width, TBitmap* Strip)
{
    Bitmap->SetSize(Width, Height);
    Bitmap->GetCanvas()->CopyRect(TRect{0, 0, Width, Height}, Strip->GetCanvas(),
                                  TRect{Index * Width, 0, (Index + 1) * Width, Height});
}

// Builds the glyph in a bitmap of its own and draws it on Canvas in one step. When the button is
// transparent, Canvas must already show the background, because the ground under the glyph is
// copied from it.
void TUiCustomGlyphButton::DrawStateGlyph(TCanvas* Canvas)
{
    const TRect at = GlyphRect();
    const TRect all{0, 0, FGlyphWidth, FGlyphHeight};
    const bool themed = Themed();
    TBitmap glyph;
    // Filled with the key colour first, so that pixels SelectGlyph leaves untouched let the ground
    // show through.
    MakeFilled(&glyph, FGlyphWidth, FGlyphHeight, FTransparentColor);
    TBitmap result;
    if (GetTransparent()) {
        // What the canvas shows under the glyph is its ground.
        MakeFilled(&result, FGlyphWidth, FGlyphHeight, GetColor());
        result.GetCanvas()->CopyRect(all, Canvas, at);
        // A themed element is painted straight onto the copied ground, so SelectGlyph gets the
        // result bitmap itself; the other glyphs are drawn apart and laid over the ground by
        // colour key.
        if (themed) {
            SelectGlyph(&result);
        } else {
            SelectGlyph(&glyph);
            DrawKeyed(&result, &glyph, FTransparentColor);
        }
    } else {
        SelectGlyph(&glyph);
        MakeFilled(&result, FGlyphWidth, FGlyphHeight, GetColor());
        DrawKeyed(&result, &glyph, FTransparentColor);
    }
    // In custom glyphs the pixels of FWinMaskColor stand for the window background: they are
    // replaced by clWindow, so one strip suits any colour scheme.
    if (FUseCustomGlyphs) {
        TBitmap masked;
        MakeFilled(&masked, FGlyphWidth, FGlyphHeight, clWindow);
        DrawKeyed(&masked, &result, FWinMaskColor);
        result.Assign(&masked);
    }
    // Has to follow the composition above, since the outline is blended with the colours that now
    // lie under it.
    if (!themed && GetTransparent())
        FinishGlyph(&result);
    Canvas->Draw(at.Left, at.Top, &result);
}

void TUiCustomGlyphButton::Paint()
{
    if (GetComponentState().Contains(csDestroying))
        return;
    const TPoint size = ShownBufferSize(this, TRect{0, 0, GetWidth(), GetHeight()});
    const Integer w = size.X, h = size.Y;
    if (w <= 0 || h <= 0)
        return;
    const TRect all{0, 0, w, h};
    // The background is kept between paints and rebuilt only when marked stale or when the size
    // has changed.
    if (FUpdateBackground || FBackground->GetWidth() != w || FBackground->GetHeight() != h) {
        MakeFilled(FBackground.get(), w, h, GetColor());
        // Transparent: the parent's image, painted by the erase, is the ground.
        if (GetTransparent())
            FBackground->GetCanvas()->CopyRect(all, GetCanvas(), all);
        FUpdateBackground = false;
    }
    // Everything is put together in this buffer and reaches the screen in one Draw, which avoids
    // flicker. The order matters: background, then the glyph that reads it, then caption and focus
    // frame.
    TBitmap buffer;
    MakeFilled(&buffer, w, h, GetColor());
    TCanvas* c = buffer.GetCanvas();
    // Needed before DrawCaption and also before TextWidth, which measures the caption for the
    // focus frame.
    c->SetFont(GetFont());
    c->GetBrush()->SetColor(GetColor());
    c->Draw(0, 0, FBackground.get());
    DrawStateGlyph(c);
    const TRect caption = CaptionRect();
    const bool rightToLeft = RightToLeftReading();
    DrawCaption(c, caption, DT_WORDBREAK | DT_EXPANDTABS | (rightToLeft ? UINT(DT_RIGHT) : 0u));
    const String text = GetCaption();
    if (Focused() && !text.empty()) {
        TRect focus = caption;
        InflateRect(focus, 1, 1);
        // The frame hugs the text but never exceeds the caption area. A caption from 18 to 99
        // grows to 17 to 100, which is 83 wide; text 40 wide gives a frame of 43, from 17 to 60,
        // or from 57 to 100 when reading right to left. A long, wrapped caption gets the full 83.
        const Integer width = SmallerOf(focus.Width(), c->TextWidth(Trim(text)) + 3);
        if (rightToLeft)
            focus.Left = focus.Right - width;
        else
            focus.Right = focus.Left + width;
        TRect unused;
        PaintDottedFocusFrame(c, focus, unused);
    }
    GetCanvas()->Draw(0, 0, &buffer);
}

// ---- TUiRadioButton -------------------------------------------------------------------------------

TUiRadioButton::TUiRadioButton(TComponent* AOwner) : TUiCustomGlyphButton(AOwner)
{
    // Two states, unchecked and checked, times the three variants of GlyphVariant.
    FPictureCount = 6;
    // An unchecked radio button is no tab stop; SetChecked makes the checked one reachable, so Tab
    // enters a group at its chosen button.
    SetTabStop(false);
}

// Checking one button unchecks each other TUiRadioButton with the same direct parent; the parent
// alone forms the group, so separate groups need separate parents. The siblings get
// SetChecked(false), which returns before the loop and before Click, so there is no recursion and
// just the newly checked button clicks.
void TUiRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    SetTabStop(Value);
    Repaint();
    if (!Value)
        return;
    if (TWinControl* parent = GetParent())
        for (Integer i = 0; i < parent->GetControlCount(); ++i)
            if (auto* other = dynamic_cast<TUiRadioButton*>(parent->GetControls(i)); other && other != this)
                other->SetChecked(false);
    // Comes last, so a Click handler finds the whole group settled.
    if (!FClicksDisabled)
        Click();
}

// Read-only applies to the whole group. The calls among siblings end because each button stores
// the value before passing it on and returns at once when it already has it: with three buttons
// the first sets the second, the second sets the third, and the third finds nothing left to do.
void TUiRadioButton::SetReadOnly(bool Value)
{
    if (Value == GetReadOnly())
        return;
    TUiCustomGlyphButton::SetReadOnly(Value);
    Repaint();
    if (TWinControl* parent = GetParent())
        for (Integer i = 0; i < parent->GetControlCount(); ++i)
            if (auto* other = dynamic_cast<TUiRadioButton*>(parent->GetControls(i)); other && other != this)
                other->SetReadOnly(Value);
}

void TUiRadioButton::ButtonClick()
{
    // Clicking the checked button changes nothing; it can be unchecked only by checking another or
    // from code.
    if (!FChecked && !GetReadOnly())
        SetChecked(true);
}

bool TUiRadioButton::DownClicks(Word Key, TShiftState Shift)
{
    // Down alone clicks the button in place instead of moving on.
    if (Key != VK_DOWN || !Shift.Empty() || !CanFocus())
        return false;
    if (!FClicksDisabled)
        Click();
    // True even while clicks are disabled: the key is used up either way and does not move the
    // focus.
    return true;
}

void TUiRadioButton::WndProc(TMessage& Message)
{
    // A double click is a press like any other (the framework turns it into one) and
    // then fires OnDblClick.
    const bool doubleClick = Message.Msg == WM_LBUTTONDBLCLK;
    TUiCustomGlyphButton::WndProc(Message);
    if (doubleClick)
        DblClick();
}

void TUiRadioButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        TUiCustomGlyphButton::Dispatch(Message);
        // Focus that arrives from the keyboard or from code checks the button. With the mouse the
        // check is left to the click, so pressing and then moving away need not change the choice.
        if (!FUsingMouse && !GetReadOnly())
            SetChecked(true);
        return;
    case CM_DIALOGCHAR:
        if (plat::IsAccelerator(Word(Message.WParam), GetCaption()) && CanFocus()) {
            // No explicit check is needed here: the focus arriving checks the button through
            // WM_SETFOCUS above.
            SetFocus();
            Message.Result = 1;
            return;
        }
        break;
    case CM_DIALOGKEY:
        if (auto& key = MessageAs<TCMDialogKey>(Message); DownClicks(key.CharCode, KeyDataToShiftState(key.KeyData))) {
            Message.Result = 1;
            return;
        }
        break;
    // Only a key meant for this very button counts, hence the test of LParam. The keyboard state
    // is cut down to Shift, Ctrl and Alt because DownClicks wants an empty set, and other flags,
    // such as a held mouse button, should not stop the Down key.
    case CM_CHILDKEY:
        // Offered the key before the form moves the focus with the arrows.
        if (reinterpret_cast<TControl*>(Message.LParam) == this &&
            DownClicks(Word(Message.WParam), KeyboardStateToShiftState() * TShiftState{ssShift, ssCtrl, ssAlt})) {
            Message.Result = 1;
            return;
        }
        break;
    case BM_GETCHECK:
        Message.Result = FChecked ? BST_CHECKED : BST_UNCHECKED;
        return;
    default:
        break;
    }
    TUiCustomGlyphButton::Dispatch(Message);
}

// The first source that applies wins: custom strip, visual theme, hot-track drawing, and last the
// classic system control.
void TUiRadioButton::SelectGlyph(TBitmap* Bitmap)
{
    TCanvas* c = Bitmap->GetCanvas();
    const TRect all{0, 0, GetGlyphWidth(), GetGlyphHeight()};
    if (GetUseCustomGlyphs()) {
        // Pictures come in pairs, unchecked then checked, one pair per variant. Checked and
        // disabled gives 1 + 2 * 2 = 5, the last of the six.
        ExtractGlyph((FChecked ? 1 : 0) + 2 * GlyphVariant(), Bitmap, GetGlyphHeight(), GetGlyphWidth(),
                     GetCustomGlyphs());
    } else if (Themed()) {
        // Offset within a group of four: normal, hot, pressed, disabled. The checked group follows
        // the unchecked one, so checked and pressed gives 7 + 4 + 2 = 13.
        Integer state = 0;
        if (!GetEnabled())
            state = 3;
        else if (FPressed)
            state = 2;
        else if (FMouseOver)
            state = 1;
        // When transparent, the bitmap already holds the image under the glyph, and a fill would
        // wipe it out.
        if (!GetTransparent()) {
            c->GetBrush()->SetColor(GetColor());
            c->FillRect(all);
        }
        GlobalThemeServices()->PaintElement(c->GetHandle(),
                                            TThemeServices::ButtonDetails(kThemedRadioFirst + (FChecked ? 4 : 0) + state),
                                            all);
    } else if (GetHotTrack()) {
        TColor frame, light;
        HotTrackColors(frame, light);
        PaintRadioGlyph(c, all, FChecked, GetReadOnlyColor(), GetReadOnlyColorOnFocus(), GetReadOnly(),
                        TColor(0x00008080), GetTransparent(), GetColor(), frame, light, GetDisabledColor(),
                        GetFocusColor(), GetFillColor(), GetHighlightColor(), GetFrameColor(), GetHotTrackStyle(),
                        Focused(), GlyphState());
    } else {
        // The corners outside the circle keep this key colour, as DFCS_TRANSPARENT leaves them
        // untouched, and DrawStateGlyph later lets the ground show there.
        c->GetBrush()->SetColor(GetTransparentColor());
        c->FillRect(all);
        UINT state = DFCS_BUTTONRADIO | DFCS_TRANSPARENT;
        if (FChecked)
            state |= DFCS_CHECKED;
        if (FPressed)
            state |= DFCS_PUSHED;
        if (!GetEnabled())
            state |= DFCS_INACTIVE;
        TRect r = all;
        DrawFrameControl(c->GetHandle(), &r, DFC_BUTTON, state);
    }
}

void TUiRadioButton::FinishGlyph(TBitmap* Bitmap)
{
    // The circle's outline, softened into what lies under it.
    static const TPoint strong[] = {{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4},
                                    {0, 8}, {12, 8}, {1, 10}, {11, 10}, {2, 11}, {10, 11}, {4, 12}, {8, 12}};
    static const TPoint faint[] = {{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}};
    // The points lie in 0 to 12 and so fit the 13 by 13 glyph. Each is blended from the pixel
    // already there, the strong ones with 128 and the faint ones with 40, so a second run on the
    // same bitmap would darken or tint the outline further.
    TCanvas* c = Bitmap->GetCanvas();
    for (const TPoint& p : strong)
        c->SetPixels(p.X, p.Y, BlendedColor(GetFrameColor(), c->GetPixels(p.X, p.Y), 128));
    for (const TPoint& p : faint)
        c->SetPixels(p.X, p.Y, BlendedColor(GetFrameColor(), c->GetPixels(p.X, p.Y), 40));
}

// ---- TUiCustomCheckBox ----------------------------------------------------------------------------

TUiCustomCheckBox::TUiCustomCheckBox(TComponent* AOwner) : TUiCustomGlyphButton(AOwner)
{
    // Three states times three variants. SetUseCustomGlyphs divides the strip by this number, so
    // it must be set before a strip arrives.
    FPictureCount = 9;
    SetTabStop(true);
}

void TUiCustomCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    Repaint();
    // Any real change of state clicks, also one made from code; SetCheckedQuietly is the way to
    // avoid that. Setting the present state again does not click.
    if (!FClicksDisabled)
        Click();
}

void TUiCustomCheckBox::SetChecked(bool Value)
{
    // A grayed box leaves that state with either value.
    SetState(Value ? cbChecked : cbUnchecked);
}

void TUiCustomCheckBox::ButtonClick()
{
    // Stops just the mouse; for the keyboard, KeyUp and the accelerator below test read-only
    // themselves before they call this.
    if (FUsingMouse && GetReadOnly())
        return;
    // With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it the box
    // alternates between two states, and a grayed state set from code leads to checked.
    switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TUiCustomCheckBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        if (plat::IsAccelerator(Word(Message.WParam), GetCaption()) && CanFocus()) {
            SetFocus();
            // Unlike a radio button, the box does not change on focus, so the click is made here.
            // Focus is tested again because SetFocus may not have succeeded; the key counts as
            // handled in either case.
            if (Focused() && !GetReadOnly())
                ButtonClick();
            Message.Result = 1;
            return;
        }
        break;
    case BM_GETCHECK:
        // Relies on the order of TCheckBoxState matching BST_UNCHECKED, BST_CHECKED and
        // BST_INDETERMINATE, which are 0, 1 and 2.
        Message.Result = LRESULT(FState);
        return;
    default:
        break;
    }
    TUiCustomGlyphButton::Dispatch(Message);
}

void TUiCustomCheckBox::SelectGlyph(TBitmap* Bitmap)
{
    TCanvas* c = Bitmap->GetCanvas();
    const TRect all{0, 0, GetGlyphWidth(), GetGlyphHeight()};
    if (GetUseCustomGlyphs()) {
        // Three pictures per variant, in the order of TCheckBoxState. Checked and pressed gives 1
        // + 3 = 4; grayed and disabled gives 2 + 6 = 8, the last of the nine.
        ExtractGlyph(Integer(FState) + 3 * GlyphVariant(), Bitmap, GetGlyphHeight(), GetGlyphWidth(),
                     GetCustomGlyphs());
    } else if (Themed()) {
        // The same four offsets as for the radio button, with one group of four per state: grayed
        // and disabled gives 15 + 8 + 3 = 26.
        Integer state = 0;
        if (!GetEnabled())
            state = 3;
        else if (FPressed)
            state = 2;
        else if (FMouseOver)
            state = 1;
        c->GetBrush()->SetColor(GetColor());
        c->FillRect(all);
        GlobalThemeServices()->PaintElement(
            c->GetHandle(), TThemeServices::ButtonDetails(kThemedCheckBoxFirst + 4 * Integer(FState) + state), all);
    } else if (GetHotTrack()) {
        TColor frame, light;
        HotTrackColors(frame, light);
        PaintCheckGlyph(c, all, FState, GetReadOnlyColor(), GetReadOnlyColorOnFocus(), GetReadOnly(), frame, light,
                        GetDisabledColor(), GetFocusColor(), GetFillColor(), GetHighlightColor(), GetFrameColor(),
                        GetHotTrackStyle(), Focused(), GlyphState());
    } else {
        c->GetBrush()->SetColor(GetTransparentColor());
        c->FillRect(all);
        // The system draws the grayed mark only when DFCS_BUTTON3STATE and DFCS_CHECKED are given
        // together, so the grayed case below sets both.
        UINT state = DFCS_BUTTONCHECK;
        if (FState == cbChecked)
            state |= DFCS_CHECKED;
        else if (FState == cbGrayed)
            state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
        if (FPressed)
            state |= DFCS_PUSHED;
        if (!GetEnabled())
            state |= DFCS_INACTIVE;
        TRect r = all;
        DrawFrameControl(c->GetHandle(), &r, DFC_BUTTON, state);
    }
}
