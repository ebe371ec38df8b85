/*
 * Lays out, paints and drives a row of flat buttons and other controls. Inserting or removing a
 * child reaches the bar as CM_CONTROLCHANGE, which keeps row_ in step and runs Arrange; a change
 * of a button's style or visibility leads back to Arrange too, so sizes and positions are set in
 * one place. A button turns mouse messages into pressed_, hot_ and menuPress_, Click turns a
 * finished press into a change of down_, and Paint draws from these flags. The images, colour and
 * caption font come from the bar.
 */
#include "platform/stdctrls/ComCtrlsToolBar.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Messages.h"

#include <algorithm>

// ---- TToolButton ---------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // A quick second press is another click, not a double click.
    controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption};
    SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::GetToolBar() const { return dynamic_cast<TToolBar*>(GetParent()); }

// Gives -1 both without a tool bar as parent and while the bar has not yet put the button in its
// row.
Integer TToolButton::GetIndex() const
{
    TToolBar* bar = GetToolBar();
    if (!bar) return -1;
    auto at = std::find(bar->row_.begin(), bar->row_.end(), this);
    return at == bar->row_.end() ? -1 : Integer(at - bar->row_.begin());
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    if (style_ == Value) return;
    style_ = Value;
    // Arrange picks the width by style, so a new style can move every control after this one.
    if (TToolBar* bar = GetToolBar()) bar->Arrange();
    Invalidate();
}

void TToolButton::SetImageIndex(Integer Value)
{
    if (imageIndex_ == Value) return;
    imageIndex_ = Value;
    Invalidate();
}

void TToolButton::SetDown(bool Value)
{
    if (down_ == Value) return;
    down_ = Value;
    // down_ is already set here. ReleaseGroup calls SetDown(false) on the neighbours, and since
    // only a button going down gets this far, the calls do not go round in circles.
    if (down_ && grouped_)
        if (TToolBar* bar = GetToolBar()) bar->ReleaseGroup(this);
    Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value)
{
    if (dropdownMenu_ == Value) return;
    // The menu is not owned. The free notification lets Notification clear the pointer when the
    // menu is destroyed first.
    if (dropdownMenu_) dropdownMenu_->RemoveFreeNotification(this);
    dropdownMenu_ = Value;
    if (Value) Value->FreeNotification(this);
}

TClass TToolButton::GetActionLinkClass() const { return TToolButtonActionLink::StaticClass(); }

void TToolButton::ActionChange(TObject* Sender, bool CheckDefaults)
{
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(Sender)) {
        // With CheckDefaults only values still at their default, -1 and not down, are taken from
        // the action, so what was set on the button itself is kept.
        if (!CheckDefaults || imageIndex_ == -1) SetImageIndex(action->GetImageIndex());
        if (!CheckDefaults || !down_) SetDown(action->GetChecked());
    }
}

TToolButtonActionLink::TToolButtonActionLink(TObject* AClient)
    : TControlActionLink(AClient), button_(dynamic_cast<TToolButton*>(AClient))
{
}

bool TToolButtonActionLink::IsCheckedLinked()
{
    // The link holds only while button and action agree. Once Down is set on the button alone,
    // SetChecked passes nothing on until the two are equal again. The comparison uses the action's
    // value at the time of the call.
    return TControlActionLink::IsCheckedLinked() && button_->GetDown() == CustomAction()->GetChecked();
}

bool TToolButtonActionLink::IsImageIndexLinked()
{
    return TControlActionLink::IsImageIndexLinked() && button_->GetImageIndex() == CustomAction()->GetImageIndex();
}

void TToolButtonActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked()) button_->SetDown(Value);
}

void TToolButtonActionLink::SetImageIndex(Integer Value)
{
    if (IsImageIndexLinked()) button_->SetImageIndex(Value);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == dropdownMenu_) dropdownMenu_ = nullptr;
}

void TToolButton::Click()
{
    // A press that opened the drop-down menu is no click.
    if (menuPress_) {
        menuPress_ = false;
        return;
    }
    // The state changes before the inherited Click, so code run from there already sees the new
    // Down.
    if (style_ == tbsCheck) {
        // A grouped button that is down stays down unless the group may be all up.
        if (!(down_ && grouped_ && !allowAllUp_)) SetDown(!down_);
    }
    TGraphicControl::Click();
}

void TToolButton::DropDown()
{
    if (!dropdownMenu_) return;
    TPoint corner = ClientToScreen(Point(0, GetHeight()));
    dropdownMenu_->SetPopupComponent(this);
    dropdownMenu_->Popup(corner.X, corner.Y);
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Cleared on each press, so that a menu press that was never followed by a click cannot
    // swallow a later one.
    menuPress_ = false;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !GetEnabled() || style_ == tbsSeparator || style_ == tbsDivider) return;
    // The arrow part is the last ArrowWidth pixels: in a button 36 wide it starts at X = 23.
    bool onArrow = style_ == tbsDropDown && X >= GetWidth() - ArrowWidth;
    if (style_ == tbsDropDown && (onArrow || !OnClick)) {
        // Set before the menu opens, so that Click finds it whenever the click of this press
        // arrives. pressed_ stays false, and the face is not drawn sunken.
        menuPress_ = true;
        DropDown();
        return;
    }
    pressed_ = true;
    Invalidate();
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !pressed_) return;
    pressed_ = false;
    Invalidate();
}

void TToolButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        TGraphicControl::Dispatch(Message);
        if (Message.LParam == 0) {
            hot_ = Message.Msg == CM_MOUSEENTER;
            Invalidate();
        }
        return;
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(Message);
        // Hidden controls take no room in the row, so the others have to close up or make way.
        if (TToolBar* bar = GetToolBar()) bar->Arrange();
        return;
    default:
        TGraphicControl::Dispatch(Message);
    }
}

void TToolButton::Paint()
{
    TCanvas* c = GetCanvas();
    HDC dc = c->GetHandle();
    RECT r = GetClientRect();
    TToolBar* bar = GetToolBar();
    c->GetBrush()->SetColor(bar ? bar->GetColor() : clBtnFace);
    c->FillRect(r);
    if (style_ == tbsSeparator || style_ == tbsDivider) {
        if (style_ == tbsDivider) {
            // For the 8 pixels Arrange gives a divider the line's rectangle runs from 3 to 5, the
            // middle.
            RECT line = Rect(r.Width() / 2 - 1, 1, r.Width() / 2 + 1, r.Bottom - 1);
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    bool sunken = pressed_ || down_;
    bool enabled = GetEnabled();
    // Flat: an edge only while the pointer is on the button or while it is pressed.
    RECT face = r;
    // From here on face is the part without the arrow; image and caption are centred on it, not on
    // the whole button.
    if (style_ == tbsDropDown) face.Right -= ArrowWidth;
    if (sunken || (hot_ && enabled)) {
        RECT e = face;
        DrawEdge(dc, &e, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        if (style_ == tbsDropDown) {
            RECT a = Rect(face.Right, 0, r.Right, r.Bottom);
            DrawEdge(dc, &a, BDR_RAISEDINNER, BF_RECT);
        }
    }
    if (down_ && !pressed_) {
        // A check button held down shows the dithered face of the classic look.
        for (Integer y = face.Top + 1; y < face.Bottom - 1; ++y)
            for (Integer x = face.Left + 1 + ((y + face.Left) & 1); x < face.Right - 1; x += 2)
                SetPixel(dc, x, y, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    Integer shift = sunken ? 1 : 0;
    TCustomImageList* images = bar ? bar->GetImages() : nullptr;
    Integer textTop = face.Top + 3;
    // An index outside the list, such as the default -1, draws no image, and the caption then
    // starts near the top.
    if (images && imageIndex_ >= 0 && imageIndex_ < images->GetCount()) {
        Integer x = (face.Right - face.Left - images->GetWidth()) / 2 + shift;
        Integer y = bar->GetShowCaptions() ? 3 + shift : (r.Bottom - images->GetHeight()) / 2 + shift;
        images->Draw(c, x, y, imageIndex_, enabled);
        textTop = y + images->GetHeight() + 1;
    }
    if (bar && bar->GetShowCaptions() && !GetCaption().empty()) {
        c->SetFont(bar->GetFont());
        c->GetFont()->SetColor(enabled ? clBtnText : clGrayText);
        // A clear brush keeps the text from painting a box over the face; it is set back to solid
        // for later fills.
        c->GetBrush()->SetStyle(bsClear);
        Integer w = c->TextWidth(GetCaption());
        c->TextOut((face.Right - face.Left - w) / 2 + shift, textTop + shift, GetCaption());
        c->GetBrush()->SetStyle(bsSolid);
    }
    if (style_ == tbsDropDown) {
        // The arrow: a small triangle pointing down in the middle of its part.
        Integer cx = face.Right + ArrowWidth / 2;
        Integer cy = r.Bottom / 2;
        c->GetPen()->SetColor(enabled ? clBtnText : clGrayText);
        // LineTo leaves out its end point, so the three lines are 5, 3 and 1 pixels long.
        for (Integer i = 0; i < 3; ++i) {
            c->MoveTo(cx - 2 + i, cy - 1 + i);
            c->LineTo(cx + 3 - i, cy - 1 + i);
        }
    }
}

// ---- TToolBar ------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
    SetParentColor(false);
    SetColor(clBtnFace);
}

void TToolBar::SetImages(TCustomImageList* Value)
{
    if (images_ == Value) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = Value;
    if (Value) Value->FreeNotification(this);
    Invalidate();
    // The buttons draw their images from this list, so they are repainted along with the bar.
    for (TControl* c : row_) c->Invalidate();
}

void TToolBar::SetButtonWidth(Integer Value)
{
    buttonWidth_ = Value;
    Arrange();
}

void TToolBar::SetButtonHeight(Integer Value)
{
    buttonHeight_ = Value;
    Arrange();
}

void TToolBar::SetWrapable(bool Value)
{
    if (wrapable_ == Value) return;
    wrapable_ = Value;
    Arrange();
}

void TToolBar::SetShowCaptions(bool Value)
{
    showCaptions_ = Value;
    Arrange();
}

// Walks the row once, with x as the distance from the starting edge. Buttons get the bar's size,
// separators and dividers a width of 8, and other controls keep their own.
void TToolBar::Arrange()
{
    const Integer width = GetClientWidth();
    Integer x = 0;
    Integer rowTop = 0;
    Integer rowHeight = buttonHeight_;
    for (TControl* c : row_) {
        if (!c->GetVisible()) continue;
        auto* button = dynamic_cast<TToolButton*>(c);
        Integer w = c->GetWidth();
        Integer h = c->GetHeight();
        if (button) {
            TToolButtonStyle s = button->GetStyle();
            if (s == tbsSeparator || s == tbsDivider)
                w = 8;
            else
                w = buttonWidth_ + (s == tbsDropDown ? TToolButton::ArrowWidth : 0);
            h = buttonHeight_;
        }
        // With a width of 50 and buttons of 23 the third would reach 69 and starts a new row. The
        // test x > 0 lets a control wider than the bar stay first in its row instead of leaving an
        // empty row above it.
        if (wrapable_ && x > 0 && x + w > width) {
            x = 0;
            rowTop += rowHeight;
            rowHeight = buttonHeight_;
        }
        // A control taller than the buttons makes its row higher, and the next row starts below
        // it.
        rowHeight = std::max(rowHeight, h);
        // Other controls keep their size and are centred on the buttons' row.
        Integer top = rowTop + 2 + (button ? 0 : std::max<Integer>(0, (buttonHeight_ - h) / 2));
        // Mirrored, only the horizontal place is turned round: in a bar 150 wide the first button
        // of 23 goes to 127.
        c->SetBounds(rightToLeft_ ? width - x - w : x, top, w, h);
        x += w;
    }
}

void TToolBar::FlipChildren(bool AllLevels)
{
    rightToLeft_ = !rightToLeft_;
    TCustomControl::FlipChildren(AllLevels);
    // Runs after the inherited flip, so the final places are those of the row order.
    Arrange();
}

void TToolBar::Resize()
{
    TCustomControl::Resize();
    // A row running from the right edge follows it; wrapped rows break anew.
    if (rightToLeft_ || wrapable_) Arrange();
}

// Expects the pressed button to be down already. With grouped check buttons A, B and C, a
// separator and then D, pressing B releases A and C; the separator ends the search and D is left
// alone.
void TToolBar::ReleaseGroup(TToolButton* Pressed)
{
    auto at = std::find(row_.begin(), row_.end(), Pressed);
    if (at == row_.end()) return;
    // The group: the grouped check buttons next to the pressed one, up to a
    // non-grouped control on each side.
    auto inGroup = [](TControl* c) {
        auto* b = dynamic_cast<TToolButton*>(c);
        return b && b->GetGrouped() && b->GetStyle() == tbsCheck;
    };
    auto first = at;
    while (first != row_.begin() && inGroup(*(first - 1))) --first;
    auto last = at;
    while (last + 1 != row_.end() && inGroup(*(last + 1))) ++last;
    // last is the final member itself, not one past it, hence <=. All but the pressed one have
    // passed inGroup, which makes the cast valid.
    for (auto it = first; it <= last; ++it)
        if (*it != Pressed) static_cast<TToolButton*>(*it)->SetDown(false);
}

void TToolBar::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(GetClientRect());
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

void TToolBar::Dispatch(TMessage& Message)
{
    // WParam carries the control, and a nonzero LParam means it was inserted. row_ holds plain
    // pointers, so a removed control has to leave it here; a new one goes to the end.
    if (Message.Msg == CM_CONTROLCHANGE) {
        auto* control = reinterpret_cast<TControl*>(Message.WParam);
        if (Message.LParam) {
            row_.push_back(control);
        } else {
            row_.erase(std::remove(row_.begin(), row_.end(), control), row_.end());
        }
        TCustomControl::Dispatch(Message);
        Arrange();
        return;
    }
    TCustomControl::Dispatch(Message);
}
