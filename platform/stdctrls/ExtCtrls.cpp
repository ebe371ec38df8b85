// Panels, bevels, shapes, images, paint boxes, splitters and radio groups.
#include "platform/stdctrls/ExtCtrls.h"

#include "platform/gfx/Bitmap.h"

#include <algorithm>

// Draws a family of simple controls and turns mouse and size messages into new layouts. Setters
// store a value and, where the look depends on it, invalidate or rearrange, so the drawing itself
// is worked out later in Paint from the stored fields. Frame3D is shared by the panel and the
// bevel; it shrinks the caller's rectangle as it draws, which lets successive frames nest. The
// splitter carries its drag state from mouse press through moves to release, and the radio group
// keeps a row of child buttons in step with its string list, rebuilding and then arranging them
// when the list changes.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width)
{
    TPen* pen = Canvas->GetPen();
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    // Right and Bottom become the last pixels inside the frame while drawing, and are made
    // exclusive again at the end. A 10 by 10 rectangle at the origin is drawn over 0 to 9 and,
    // with Width 1, comes back as 1, 1, 9, 9.
    --Rect.Bottom;
    --Rect.Right;
    // Once nothing is left inside, further frames would draw over the same pixels: the
    // rest of a wider frame leaves the inside empty.
    for (Integer i = 0; i < Width; ++i) {
        if (Rect.Left > Rect.Right || Rect.Top > Rect.Bottom) {
            // Set so that the two increments after the loop give a rectangle of zero width and
            // height. A 3 by 3 rectangle with Width 5 draws two rings and comes back as 2, 2, 2,
            // 2.
            Rect = TRect(Rect.Left, Rect.Top, Rect.Left - 1, Rect.Top - 1);
            break;
        }
        pen->SetColor(TopColor);
        Canvas->Polyline({{Rect.Left, Rect.Bottom}, {Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}});
        pen->SetColor(BottomColor);
        // A polyline leaves out its last pixel, so this one runs to Left - 1 to cover the bottom
        // left corner. It also repaints both corners it shares with the first line, which
        // therefore take BottomColor.
        Canvas->Polyline({{Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left - 1, Rect.Bottom}});
        InflateRect(Rect, -1, -1);
    }
    ++Rect.Bottom;
    ++Rect.Right;
}

// ---- TCustomPanel ---------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Assigning the whole set discards the flags left by the base constructor, so a flag missing
    // here is off. csOpaque relies on Paint covering the entire client area.
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                  csDoubleClicks, csReplicatable};
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
    SetUseDockManager(true);
}

void TCustomPanel::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    if (borderStyle_ == bsSingle) {
        // The border belongs to the window itself, outside the client area, so Paint has nothing
        // to draw for it.
        if (GetCtl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
        else Params.Style |= WS_BORDER;
    }
    // With these class styles Windows would repaint the whole panel at each size change. Clearing
    // them leaves that choice to fullRepaint_ in the WM_SIZE handling.
    Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomControl::AdjustClientRect(Rect);
    // Each bevel other than bvNone takes bevelWidth_ on all sides, and bvSpace counts too. With
    // width 2, one bevel insets the children by 2 and both by 4, matching the rings drawn by
    // Paint.
    Integer bevel = (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
    InflateRect(Rect, -bevel, -bevel);
}

void TCustomPanel::Paint()
{
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    // Works on r by reference, so each call starts where the previous frame ended. The calls must
    // stay in the order outer bevel, border, inner bevel, and what is left of r is the area for
    // fill and text.
    auto ring = [&](TPanelBevel b) {
        if (b == bvNone) return;
        TColor top = b == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottom = b == bvLowered ? clBtnHighlight : clBtnShadow;
        // A space bevel has the panel's own colour: it can't be seen but still uses up its width.
        if (b == bvSpace) top = bottom = GetColor();
        Frame3D(c, r, top, bottom, bevelWidth_);
    };
    ring(bevelOuter_);
    // The border between the bevels, in the panel's colour.
    Frame3D(c, r, GetColor(), GetColor(), GetBorderWidth());
    ring(bevelInner_);
    c->GetBrush()->SetColor(GetColor());
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(r);
    String text = GetText();
    if (text.empty()) return;
    c->SetFont(GetFont());
    c->GetBrush()->SetStyle(bsClear);
    // Indexed by the numeric value of alignment_, so the entries must keep the order of the
    // TAlignment values.
    static const UINT aligns[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    RECT tr = r;
    HDC dc = c->GetHandle();
    SetBkMode(dc, TRANSPARENT);
    // DT_VCENTER only takes effect together with DT_SINGLELINE, so a caption stays on one line.
    UINT fmt = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | aligns[alignment_];
    if (GetEnabled()) {
        SetTextColor(dc, ColorToRGB(GetFont()->GetColor()));
        DrawText(dc, text.data(), Integer(text.size()), &tr, fmt);
    } else {
        plat::DrawDisabledText(dc, text.data(), Integer(text.size()), &tr, fmt);
    }
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    alignment_ = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value)
{
    bevelInner_ = Value;
    // Bevels change the area that AdjustClientRect leaves for aligned children, so they are laid
    // out again before the repaint.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value)
{
    bevelOuter_ = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(Integer Value)
{
    // Zero is not accepted as a width; a bevel is removed by setting it to bvNone.
    bevelWidth_ = std::clamp<Integer>(Value, 1, plat::MaxChildReach);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value)
{
    // Recreating the window is costly, so an unchanged value stops here. A changed one needs it
    // because CreateParams reads the style only when the window is made.
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TCustomPanel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    case WM_SIZE:
        TCustomControl::Dispatch(Message);
        // Without fullRepaint_ a resize repaints only what Windows itself reports as exposed,
        // which can leave old bevel edges or text in place.
        if (fullRepaint_) Invalidate();
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

// ---- TBevel ---------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    controlStyle_.Include(csReplicatable);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value)
{
    shape_ = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    style_ = Value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas* c = GetCanvas();
    // Lowered puts the shadow on the top and left and the highlight on the bottom and right;
    // raised swaps the two.
    TColor c1 = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor c2 = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    Integer w = GetWidth(), h = GetHeight();
    TPen* pen = c->GetPen();
    pen->SetWidth(1);
    auto line = [&](TColor col, Integer x1, Integer y1, Integer x2, Integer y2) {
        pen->SetColor(col);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    switch (shape_) {
    case bsBox: {
        TRect r = GetClientRect();
        Frame3D(c, r, c1, c2, 1);
        break;
    }
    case bsFrame: {
        // Two one-pixel frames, shifted diagonally by one pixel, give an etched groove or ridge.
        // For a 50 by 50 bevel the first covers 1 to 49 and the second 0 to 48; the second must
        // come last, as it wins where they cross.
        TRect r{1, 1, w, h};
        Frame3D(c, r, c2, c2, 1);
        TRect r2{0, 0, w - 1, h - 1};
        Frame3D(c, r2, c1, c1, 1);
        break;
    }
    case bsTopLine:
        // LineTo leaves out its end point, so passing w as the end fills the row up to pixel w -
        // 1.
        line(c1, 0, 0, w, 0);
        line(c2, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(c1, 0, h - 2, w, h - 2);
        line(c2, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(c1, 0, 0, 0, h);
        line(c2, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(c1, w - 2, 0, w - 2, h);
        line(c2, w - 1, 0, w - 1, h);
        break;
    // Draws nothing at run time or design time; the control only takes up room.
    case bsSpacer:
        break;
    }
}

// ---- TShape ---------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>())
{
    controlStyle_.Include(csReplicatable);
    SetBounds(0, 0, 65, 65);
    // Changing a property of the pen or brush directly bypasses the setters of the shape, so these
    // handlers request the repaint.
    pen_->OnChange = [this](TObject*) { Invalidate(); };
    brush_->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType Value)
{
    shape_ = Value;
    Invalidate();
}

void TShape::Paint()
{
    TCanvas* c = GetCanvas();
    c->SetPen(pen_.get());
    c->SetBrush(brush_.get());
    Integer pw = pen_->GetWidth();
    // A thick pen is centred on the outline, so the figure is moved in by half its width to keep
    // the stroke within the control. At 65 wide with a pen of 5, x is 2 and w is 61, and the
    // stroke covers 0 to 64.
    Integer x = pw / 2, y = pw / 2;
    Integer w = GetWidth() - pw + 1, h = GetHeight() - pw + 1;
    // A pen of width 0 still draws one pixel, so the size is cut back to what a width of 1 gives.
    if (pw == 0) {
        --w;
        --h;
    }
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
        // The largest square that fits, centred. With a pen of 1 in a 100 by 60 control, s is 60
        // and x becomes 20.
        Integer s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (shape_) {
    case stRectangle:
    case stSquare:
        c->Rectangle(x, y, x + w, y + h);
        break;
    case stRoundRect:
    case stRoundSquare:
        c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4);
        break;
    case stEllipse:
    case stCircle:
        c->Ellipse(x, y, x + w, y + h);
        break;
    }
}

// ---- TImage ---------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>())
{
    controlStyle_.Include(csReplicatable);
    SetBounds(0, 0, 105, 105);
    picture_->OnChange = [this](TObject* s) { PictureChanged(s); };
}

TImage::~TImage() = default;

void TImage::PictureChanged(TObject*)
{
    // An empty picture has no size to adopt, so the control keeps its bounds instead of collapsing
    // to nothing.
    if (GetAutoSize() && picture_->GetWidth() > 0 && picture_->GetHeight() > 0)
        SetBounds(GetLeft(), GetTop(), picture_->GetWidth(), picture_->GetHeight());
    Invalidate();
}

bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    // On false both arguments are left as they came in.
    if (picture_->GetWidth() <= 0 || picture_->GetHeight() <= 0) return false;
    NewWidth = picture_->GetWidth();
    NewHeight = picture_->GetHeight();
    return true;
}

void TImage::SetStretch(bool Value)
{
    stretch_ = Value;
    Invalidate();
}

void TImage::SetCenter(bool Value)
{
    center_ = Value;
    Invalidate();
}

void TImage::SetProportional(bool Value)
{
    proportional_ = Value;
    Invalidate();
}

void TImage::SetTransparent(bool Value)
{
    transparent_ = Value;
    // Applied to the present graphic at once; Paint applies the stored flag again, which covers a
    // graphic assigned later.
    if (TGraphic* g = picture_->GetGraphic()) g->SetTransparent(Value);
    Invalidate();
}

// Gives the target rectangle in the control's coordinates, or an empty one when the picture has no
// size.
TRect TImage::DestRect()
{
    Integer w = picture_->GetWidth(), h = picture_->GetHeight();
    Integer cw = GetWidth(), ch = GetHeight();
    if (w <= 0 || h <= 0) return {};
    // Proportional without stretch only shrinks a picture that is too big; a smaller one keeps its
    // size. Stretch with proportional also enlarges.
    if (stretch_ || (proportional_ && (w > cw || h > ch))) {
        if (proportional_ && w > 0 && h > 0) {
            // Fit keeping the aspect ratio.
            if (Int64(cw) * h > Int64(ch) * w) {
                Integer nw = MulDiv(w, ch, h);
                w = nw;
                h = ch;
            } else {
                Integer nh = MulDiv(h, cw, w);
                h = nh;
                w = cw;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r = Bounds(0, 0, w, h);
    // The offset goes negative for an unscaled picture larger than the control, which then shows
    // its middle: 300 wide in 100 starts at -100.
    if (center_) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint()
{
    // The control's own canvas: the image's canvas would turn the picture into a bitmap
    // (an empty one of the control's size when it has none).
    TCanvas* c = TGraphicControl::GetCanvas();
    TGraphic* g = picture_->GetGraphic();
    if (!g || g->GetEmpty()) {
        if (GetComponentState().Contains(csDesigning)) {
            c->GetPen()->SetStyle(psDash);
            c->GetBrush()->SetStyle(bsClear);
            c->Rectangle(0, 0, GetWidth(), GetHeight());
        }
        return;
    }
    g->SetTransparent(transparent_);
    c->StretchDraw(DestRect(), g);
}

TCanvas* TImage::GetCanvas()
{
    // Only an empty picture takes the control's size. Once it has content its own size stands,
    // whatever the control's size becomes.
    if (!picture_->GetGraphic() || picture_->GetGraphic()->GetEmpty()) {
        TBitmap* b = picture_->GetBitmap();
        b->SetWidth(GetWidth());
        b->SetHeight(GetHeight());
    }
    return picture_->GetBitmap()->GetCanvas();
}

// ---- TPaintBox ------------------------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner)
{
    controlStyle_.Include(csReplicatable);
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint()
{
    TCanvas* c = TGraphicControl::GetCanvas();
    // Font and brush colour are set up before OnPaint, so the handler starts from the control's
    // own settings.
    c->SetFont(GetFont());
    c->GetBrush()->SetColor(GetColor());
    if (GetComponentState().Contains(csDesigning)) {
        c->GetPen()->SetStyle(psDash);
        c->GetBrush()->SetStyle(bsClear);
        c->Rectangle(0, 0, GetWidth(), GetHeight());
    }
    if (OnPaint) OnPaint(this);
}

// ---- TCustomControlBar ----------------------------------------------------------------------

TCustomControlBar::TCustomControlBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
    SetBounds(0, 0, 100, 50);
    SetColor(clBtnFace);
    SetDockSite(true);
}

void TCustomControlBar::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(GetClientRect());
}

// ---- TSplitter ------------------------------------------------------------------------------

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetAlign(alLeft);
    SetBounds(0, 0, 3, 100);
    SetCursor(crHSplit);
    controlStyle_ = TControlStyle{csCaptureMouse};
}

// Finds the first visible sibling with the same alignment whose edge exactly meets the splitter.
// For alLeft, a control ending at 100 matches a splitter whose Left is 100. Returns null without a
// parent or such a neighbour.
TControl* TSplitter::FindResizeControl()
{
    TWinControl* p = GetParent();
    if (!p) return nullptr;
    TAlign a = GetAlign();
    TRect me = GetBoundsRect();
    for (Integer i = 0; i < p->GetControlCount(); ++i) {
        TControl* c = p->GetControls(i);
        if (c == this || !c->GetVisible() || c->GetAlign() != a) continue;
        TRect r = c->GetBoundsRect();
        bool touches = (a == alLeft && r.Right == me.Left) || (a == alRight && r.Left == me.Right) ||
                       (a == alTop && r.Bottom == me.Top) || (a == alBottom && r.Top == me.Bottom);
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    control_ = FindResizeControl();
    if (!control_) return;
    // Kept in screen coordinates because the splitter moves along with the control it resizes,
    // which would shift client coordinates during the drag.
    downPos_ = ClientToScreen({X, Y});
    bool horizontal = GetAlign() == alLeft || GetAlign() == alRight;
    // Later moves are measured from this size and downPos_, not from the previous move, so
    // rounding to the minimum doesn't build up an error.
    startSize_ = horizontal ? control_->GetWidth() : control_->GetHeight();
    dragging_ = true;
}

void TSplitter::MoveTo(Integer delta)
{
    if (!control_) return;
    TAlign a = GetAlign();
    // On the right or bottom, moving towards positive coordinates makes the control smaller: a
    // start size of 200 and a delta of 30 give 170.
    Integer size = startSize_ + ((a == alLeft || a == alTop) ? delta : -delta);
    // With minSize_ 30 and snapping on, 20 is raised to 30 while 14 closes the control to 0.
    // Without snapping the result stops at 30.
    if (size < minSize_) size = autoSnap_ && size < minSize_ / 2 ? 0 : minSize_;
    bool accept = true;
    // Called after the minimum and snapping have been applied; nothing below checks the size
    // against them again.
    if (OnCanResize) OnCanResize(this, size, accept);
    if (!accept) return;
    // The control's edge away from the splitter stays: one aligned right or at the bottom
    // grows towards the splitter (grown the other way, it could be laid out beyond the
    // controls behind it).
    const TRect r = control_->GetBoundsRect();
    switch (a) {
    case alLeft: control_->SetWidth(size); break;
    case alRight: control_->SetBounds(r.Right - size, r.Top, size, r.Height()); break;
    case alBottom: control_->SetBounds(r.Left, r.Bottom - size, r.Width(), size); break;
    default: control_->SetHeight(size); break;
    }
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    TPoint p = ClientToScreen({X, Y});
    bool horizontal = GetAlign() == alLeft || GetAlign() == alRight;
    // Only rsUpdate resizes during the drag. With the other styles the control keeps its size
    // until MouseUp calls MoveTo.
    if (resizeStyle_ == plat::rsUpdate) MoveTo(horizontal ? p.X - downPos_.X : p.Y - downPos_.Y);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!dragging_) return;
    dragging_ = false;
    TPoint p = ClientToScreen({X, Y});
    bool horizontal = GetAlign() == alLeft || GetAlign() == alRight;
    MoveTo(horizontal ? p.X - downPos_.X : p.Y - downPos_.Y);
    // Cleared only after MoveTo, which does nothing without control_.
    control_ = nullptr;
    if (OnMoved) OnMoved(this);
}

void TSplitter::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetParent() ? GetParent()->GetColor() : clBtnFace);
    c->GetBrush()->SetStyle(bsSolid);
    c->FillRect(GetClientRect());
}

// ---- TCustomRadioGroup ----------------------------------------------------------------------

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), items_(std::make_unique<TStringList>())
{
    // The group creates and places its own buttons, so it doesn't accept other controls dropped
    // into it.
    controlStyle_.Exclude(csAcceptsControls);
    items_->OnChange = [this](TObject*) { UpdateButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup()
{
    // Cut first, so that nothing the list does while being destroyed can call UpdateButtons on a
    // group already being torn down.
    items_->OnChange = nullptr;
}

// The button still belongs to the group: UpdateButtons deletes it once the list becomes too short,
// so don't hold the pointer across changes to the items.
TRadioButton* TCustomRadioGroup::GetButtons(Integer Index) const
{
    if (Index < 0 || Index >= Integer(buttons_.size())) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return buttons_[size_t(Index)];
}

void TCustomRadioGroup::UpdateButtons()
{
    Integer n = items_->GetCount();
    // Surplus buttons go from the end, since each remaining button's click handler has its
    // position stored in it.
    while (Integer(buttons_.size()) > n) {
        TRadioButton* b = buttons_.back();
        buttons_.pop_back();
        delete b;
    }
    while (Integer(buttons_.size()) < n) {
        auto* b = new TRadioButton(nullptr);
        b->SetParent(this);
        Integer index = Integer(buttons_.size());
        b->OnClick = [this, index](TObject*) {
            // UpdateButtons and SetItemIndex set itemIndex_ before checking a button, so a click
            // raised by their SetChecked finds the index already equal and isn't reported as a
            // user's choice.
            if (buttons_[size_t(index)]->GetChecked() && itemIndex_ != index && CanModify()) {
                itemIndex_ = index;
                Click();
            }
        };
        buttons_.push_back(b);
    }
    for (Integer i = 0; i < n; ++i) buttons_[size_t(i)]->SetCaption(items_->Get(i));
    // The selection is held by position, not by text. With index 4 selected, cutting the list to 3
    // items clears it, while inserting a line at the top leaves index 4 selected on a different
    // item.
    if (itemIndex_ >= n) itemIndex_ = -1;
    for (Integer i = 0; i < n; ++i) buttons_[size_t(i)]->SetChecked(i == itemIndex_);
    ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons()
{
    Integer n = Integer(buttons_.size());
    if (n == 0) return;
    TRect r = GetClientRect();
    AdjustClientRect(r);
    Integer cols = std::max<Integer>(1, columns_);
    // Rounded up, so 7 buttons in 3 columns need 3 rows.
    Integer rows = (n + cols - 1) / cols;
    Integer colWidth = std::max<Integer>(1, (r.Width() - 10) / cols);
    Integer rowHeight = std::max<Integer>(1, r.Height() / std::max<Integer>(1, rows));
    for (Integer i = 0; i < n; ++i) {
        // Fills down each column before starting the next: with 3 rows, index 4 lands in column 1,
        // row 1.
        Integer col = i / rows, row = i % rows;
        // Buttons are 17 high and centred in their row, so a row of 25 puts them 4 pixels down.
        buttons_[size_t(i)]->SetBounds(r.Left + 8 + col * colWidth, r.Top + row * rowHeight + (rowHeight - 17) / 2,
                                       colWidth - 8, 17);
    }
}

void TCustomRadioGroup::SetItemIndex(Integer Value)
{
    // An index out of range is treated as no selection, not as an error; -1 unchecks all buttons.
    if (Value < -1 || Value >= Integer(buttons_.size())) Value = -1;
    if (itemIndex_ == Value) return;
    itemIndex_ = Value;
    for (Integer i = 0; i < Integer(buttons_.size()); ++i) buttons_[size_t(i)]->SetChecked(i == Value);
}

void TCustomRadioGroup::SetColumns(Integer Value)
{
    // At least one column keeps the divisions in ArrangeButtons valid.
    columns_ = std::clamp<Integer>(Value, 1, 16);
    ArrangeButtons();
}

void TCustomRadioGroup::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED:
        TCustomGroupBox::Dispatch(Message);
        // Runs after the base class has handled the message, so the layout uses the updated client
        // area.
        ArrangeButtons();
        return;
    case CM_ENABLEDCHANGED:
        TCustomGroupBox::Dispatch(Message);
        // The buttons are windows of their own, so the group's enabled state is passed on for them
        // to look and act disabled too.
        for (TRadioButton* b : buttons_) b->SetEnabled(GetEnabled());
        return;
    default:
        TCustomGroupBox::Dispatch(Message);
    }
}
