// The panel and its dock manager.
#include "controls/UiPanel.h"

#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

// ---- the dock manager ------------------------------------------------------------------------

TUiPanelDockManager::TUiPanelDockManager(TUiCustomPanel* DockSite)
    : TDockTree(DockSite), FPanel(DockSite), FCaptionFont(std::make_unique<TFont>())
{
    FCaptionFont->SetName("Verdana");
    FCaptionFont->SetSize(8);
    // At design time no hook is installed, and FHooked stays false so that the destructor leaves
    // WindowProc alone. The lambda captures this, so it must not stay on the panel longer than
    // this object lives.
    if (!FPanel->GetComponentState().Contains(csDesigning)) {
        FPreviousWindowProc = FPanel->WindowProc;
        FPanel->WindowProc = [this](TMessage& Message) {
            // Invalidate only marks the area, and PaintDockFrame reads the focus when it paints,
            // so the caption bars follow a focus change that comes with the message passed on
            // below.
            if (Message.Msg == WM_COMMAND || Message.Msg == WM_MOUSEACTIVATE)
                FPanel->Invalidate();
            FPreviousWindowProc(Message);
        };
        FHooked = true;
    }
}

TUiPanelDockManager::~TUiPanelDockManager()
{
    // Puts back the procedure saved in the constructor; otherwise the panel's next message would
    // run a lambda whose captured this is gone.
    if (FHooked)
        FPanel->WindowProc = FPreviousWindowProc;
}

bool TUiPanelDockManager::GrabberAtLeft() const
{
    return FPanel->GetAlign() == alTop || FPanel->GetAlign() == alBottom;
}

void TUiPanelDockManager::AdjustDockRect(TControl*, TRect& DockRect)
{
    // With the 14 pixel grabber, a docked rectangle (0, 0, 200, 100) becomes (14, 0, 200, 100) in
    // a panel aligned to the top or bottom, and (0, 14, 200, 100) in others.
    if (GrabberAtLeft())
        DockRect.Left += GrabberSize;
    else
        DockRect.Top += GrabberSize;
}

void TUiPanelDockManager::PaintDockFrame(TCanvas* Canvas, TControl* Client, const TRect& ARect)
{
    if (!FPanel->GetShowDockClientCaptions())
        return;
    auto* windowed = dynamic_cast<TWinControl*>(Client);
    // A client that is not a window cannot take the focus, so its caption is drawn as active.
    const bool active = !windowed || windowed->Focused();
    Canvas->SetFont(FCaptionFont.get());
    Canvas->GetFont()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    Canvas->GetBrush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    Canvas->GetBrush()->SetStyle(bsSolid);
    const String text = Client->GetText();
    TRect caption, close;
    if (GrabberAtLeft()) {
        // The bar is 14 pixels wide over the client's full height, with the 11 by 11 close square
        // at its top, so the text starts from the bottom end.
        caption = TRect{ARect.Left, ARect.Top, ARect.Left + GrabberSize, ARect.Bottom};
        close = TRect{ARect.Left + 1, ARect.Top + 1, ARect.Left + 12, ARect.Top + 12};
        Canvas->FillRect(caption);
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->GetFont()->SetColor(clCaptionText);
        Canvas->GetFont()->SetHandle(CreateRotatedFont(FCaptionFont.get(), 90));
        // Baseline alignment puts the turned text's baseline 2 pixels left of the bar's right
        // edge, with the text rising from 3 pixels above the bottom. The old alignment is put back
        // because later output on the same device context would otherwise be misplaced.
        const UINT previous = SetTextAlign(Canvas->GetHandle(), TA_BASELINE);
        Canvas->TextRect(caption, caption.Right - 2, caption.Bottom - 3, text);
        SetTextAlign(Canvas->GetHandle(), previous);
    } else {
        caption = TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + GrabberSize};
        close = TRect{ARect.Right - 15, ARect.Top + 1, ARect.Right - 2, ARect.Top + 12};
        Canvas->FillRect(caption);
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->TextRect(caption, ARect.Left + 2, ARect.Top, text);
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    PaintCloseCross(Canvas, close, FPanel->GetVisualStyle(), true, false);
}

// ---- the panel -------------------------------------------------------------------------------

TUiCustomPanel::TUiCustomPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    controlStyle_.Exclude(csSetCaption);
    SetBevelOuter(bvNone);
}

TUiCustomPanel::~TUiCustomPanel()
{
    if (FFrameController)
        FFrameController->UnlinkControl(this);
    // The dock manager goes while the panel it watches is whole.
    SetDockSite(false);
}

TObject* TUiCustomPanel::CreateDockManager()
{
    SetDoubleBuffered(true);
    return new TUiPanelDockManager(this);
}

TUiPanelDockManager* TUiCustomPanel::GetPanelDockManager() const
{
    // Gives null when there is no dock manager or it is of another kind; a manager derived from
    // TUiPanelDockManager, such as the size panel's, is found too.
    return dynamic_cast<TUiPanelDockManager*>(GetDockManager());
}

void TUiCustomPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    // The panel does not own its controller, so the pointer has to be dropped when the controller
    // goes, or the destructor would use a dead object.
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TUiCustomPanel::DefineProperties(TFiler* Filer)
{
    TCustomPanel::DefineProperties(Filer);
    // Names that a form stream may still hold: the first two are read and dropped, so such a
    // stream still loads. None of the three has a writer, and the last argument says there is
    // nothing to store.
    Filer->DefineProperty("FrameSides", &TUiOldPropReader::SkipSetValue, {}, false);
    Filer->DefineProperty("ThemeAware", &TUiOldPropReader::SkipBooleanValue, {}, false);
    Filer->DefineProperty(
        "UseGradients",
        [this](TReader* Reader) {
            // A stored true selects the gradient style, while false leaves the style as it is, so
            // it cannot undo a style read earlier.
            if (Reader->ReadBoolean())
                SetVisualStyle(vsGradient);
        },
        {}, false);
}

TPoint TUiCustomPanel::CursorClientPos()
{
    return ScreenToClient(Mouse->GetCursorPos());
}

void TUiCustomPanel::AdjustForFrames(TRect& Rect, bool IncludeBorderWidth)
{
    // The framework's widths are taken up to what a rectangle holds.
    const Integer border = BoundedExtent(GetBorderWidth());
    // A 100 by 50 rectangle with a border width of 4 shrinks to (4, 4, 96, 46). The border comes
    // off on all four sides, while RemoveFrameWidths gets FBorderSides to tell which sides have
    // frames.
    if (IncludeBorderWidth)
        InflateRect(Rect, -border, -border);
    RemoveFrameWidths(Rect, FBorderSides, FBorderOuter, FBorderInner, BoundedExtent(GetBevelWidth()));
}

TRect TUiCustomPanel::WholeRect()
{
    return TRect{0, 0, GetWidth(), GetHeight()};
}

TPoint TUiCustomPanel::MarginExtent()
{
    return TPoint{1, 1};
}

void TUiCustomPanel::GradientColors(TColor& Start, TColor& Stop)
{
    // Paint passes two unset variables, so both outputs must be assigned on either path; an
    // override has the same duty.
    if (FGradientColorStyle == gcsCustom) {
        Start = FGradientColorStart;
        Stop = FGradientColorStop;
    } else {
        StyleGradientColors(FGradientColorStyle, Start, Stop);
    }
}

void TUiCustomPanel::FrameFlatColor(TColor& Color, Integer& Adjustment)
{
    // A gradient style other than gcsCustom brings its own frame colour, used unadjusted; with
    // custom gradient colours or another visual style the panel's flat colour and its adjustment
    // apply.
    if (FVisualStyle == vsGradient && FGradientColorStyle != gcsCustom) {
        Color = StyleGradientFrameColor(FGradientColorStyle);
        Adjustment = 0;
    } else {
        Color = FFlatColor;
        Adjustment = FFlatColorAdjustment;
    }
}

// ---- layout ------------------------------------------------------------------------------------

TRect TUiCustomPanel::GetClientRect()
{
    return TRect{0, 0, GetWidth(), GetHeight()};
}

// The panel draws its border itself, between its outer and inner frames: the window keeps
// no border of its own, and the children keep clear of frames and border alike.
void TUiCustomPanel::AlignControls(TControl* AControl, TRect& Rect)
{
    // A dock site takes its frames off in AdjustClientRect, which the alignment asks.
    if (!GetDockSite())
        AdjustForFrames(Rect, true);
    TCustomPanel::AlignControls(AControl, Rect);
}

void TUiCustomPanel::AdjustClientRect(TRect& Rect)
{
    TCustomPanel::AdjustClientRect(Rect);
    // The counterpart of the test in AlignControls: a dock site loses the frames here and other
    // panels there, so the widths are not taken off twice.
    if (GetDockSite())
        AdjustForFrames(Rect, true);
}

void TUiCustomPanel::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Place and size held as a child control holds them, so the kept edge's shift is a
    // number. A bottom (right) panel that changes its size keeps its outer edge; bounds
    // read from a stream are where the panel was and stand as they are.
    ALeft = std::clamp(ALeft, -plat::MaxChildReach, plat::MaxChildReach);
    ATop = std::clamp(ATop, -plat::MaxChildReach, plat::MaxChildReach);
    AWidth = std::clamp(AWidth, 0, plat::MaxChildReach);
    AHeight = std::clamp(AHeight, 0, plat::MaxChildReach);
    const bool loading = GetComponentState().Contains(csLoading);
    // A bottom panel at top 200, 40 high, set to a height of 60 with the same top, gets 200 + 40 -
    // 60 = 180, and its lower edge stays at 240. The sum needs the old height, so it comes before
    // the inherited call.
    if (!loading && GetAlign() == alBottom && AHeight != GetHeight())
        ATop += GetHeight() - AHeight;
    if (!loading && GetAlign() == alRight && AWidth != GetWidth())
        ALeft += GetWidth() - AWidth;
    TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Has to run before the inherited handler takes over the new size: GetWidth and GetHeight are read
// here as the old size and Pos as the new one. Dispatch keeps that order.
void TUiCustomPanel::WindowPosChanged(const WINDOWPOS& Pos)
{
    if (!HandleAllocated())
        return;
    // A caption's place depends on the whole panel size, so repainting strips at the edges would
    // leave parts of the old text behind.
    if (GetFullRepaint() || !GetText().empty()) {
        Invalidate();
        return;
    }
    if (Pos.flags & SWP_NOSIZE)
        return;
    // Only the frames move: the strip from just inside the nearer right (bottom) frame,
    // before or after the change, to the new edge.
    const TPoint margin = MarginExtent();
    TRect before = TRect{0, 0, GetWidth(), GetHeight()};
    TRect after = TRect{0, 0, Pos.cx, Pos.cy};
    AdjustForFrames(before, true);
    AdjustForFrames(after, true);
    // Growing from 100 to 120 wide with 2 pixels of frame at the right gives inner edges 98 and
    // 118, and the strip runs from 98 - 1 = 97 to 120: it covers the old frame, now inside the
    // face, and the new one. Shrinking from 120 to 100 gives 97 to 100.
    if (Pos.cx != GetWidth()) {
        RECT strip = TRect{std::min(before.Right, after.Right) - margin.X, 0, Pos.cx, Pos.cy};
        InvalidateRect(GetHandle(), &strip, TRUE);
    }
    if (Pos.cy != GetHeight()) {
        RECT strip = TRect{0, std::min(before.Bottom, after.Bottom) - margin.Y, Pos.cx, Pos.cy};
        InvalidateRect(GetHandle(), &strip, TRUE);
    }
}

// Disabling records the children's own states and then turns them off; enabling gives the recorded
// states back. Without the record, a child that the program had disabled itself would come back
// enabled.
void TUiCustomPanel::EnabledChanged()
{
    const Integer count = GetControlCount();
    if (!GetEnabled()) {
        FChildStates.clear();
        for (Integer i = 0; i < count; ++i) {
            TControl* child = GetControls(i);
            FChildStates.emplace_back(child, child->GetEnabled());
        }
        // A second loop, so that the states are all recorded before a SetEnabled call can affect
        // other children.
        for (const auto& [child, enabled] : FChildStates)
            child->SetEnabled(false);
        return;
    }
    for (Integer i = 0; i < count; ++i) {
        TControl* child = GetControls(i);
        // The loop runs over the present children and the stored pointers are only compared, so an
        // entry for a child that has left the panel is not followed. A child added while the panel
        // was disabled has no entry and is enabled.
        auto it = std::find_if(FChildStates.begin(), FChildStates.end(),
                               [child](const auto& state) { return state.first == child; });
        child->SetEnabled(it == FChildStates.end() || it->second);
    }
    FChildStates.clear();
}

void TUiCustomPanel::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
        if (auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam))
            WindowPosChanged(*pos);
        break;
    case WM_ERASEBKGND:
        // The parent's background is drawn as the erase step, and the result 1 tells Windows that
        // erasing is done. Returning here keeps the inherited handler from filling over it.
        if (FTransparent && FPaintClientArea) {
            PaintParentBackground(this, reinterpret_cast<HDC>(Message.WParam), true);
            Message.Result = 1;
            return;
        }
        break;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        // No window border: BorderWidth lies inside, between the frames.
        DefaultHandler(Message);
        return;
    case CM_ENABLEDCHANGED:
        TCustomPanel::Dispatch(Message);
        Repaint();
        EnabledChanged();
        return;
    case WM_THEMECHANGED:
        TCustomPanel::Dispatch(Message);
        XPColorScheme = ReadXPColorScheme();
        return;
    default:
        break;
    }
    TCustomPanel::Dispatch(Message);
}

// ---- properties ---------------------------------------------------------------------------------

template <class T>
bool TUiCustomPanel::SetAndInvalidate(T& Field, T Value)
{
    // The result tells whether the value changed; the gradient colour and direction setters use it
    // to refresh transparent children only after a real change.
    if (Field == Value)
        return false;
    Field = Value;
    Invalidate();
    return true;
}

template <class T>
void TUiCustomPanel::SetFrameValue(T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    // Frame settings change the room that AdjustForFrames leaves for the children, so a repaint
    // alone would leave them placed for the old frames.
    Realign();
    Invalidate();
}

void TUiCustomPanel::SetAlignmentVertical(TAlignmentVertical Value) { SetAndInvalidate(FAlignmentVertical, Value); }
void TUiCustomPanel::SetBorderColor(TColor Value) { SetAndInvalidate(FBorderColor, Value); }
void TUiCustomPanel::SetBorderInner(TFrameStyleEx Value) { SetFrameValue(FBorderInner, Value); }
void TUiCustomPanel::SetBorderOuter(TFrameStyleEx Value) { SetFrameValue(FBorderOuter, Value); }
void TUiCustomPanel::SetBorderSides(TSides Value) { SetFrameValue(FBorderSides, Value); }
void TUiCustomPanel::SetBorderHighlight(TColor Value) { SetAndInvalidate(FBorderHighlight, Value); }
void TUiCustomPanel::SetBorderShadow(TColor Value) { SetAndInvalidate(FBorderShadow, Value); }
void TUiCustomPanel::SetFlatColor(TColor Value) { SetAndInvalidate(FFlatColor, Value); }
void TUiCustomPanel::SetFlatColorAdjustment(Integer Value)
{
    // Clamped before the comparison, so setting 300 while 255 is stored changes nothing and causes
    // no repaint.
    SetAndInvalidate(FFlatColorAdjustment, ClampColorAdjustment(Value));
}
void TUiCustomPanel::SetGradientColorStyle(TUiGradientColorStyle Value) { SetAndInvalidate(FGradientColorStyle, Value); }
void TUiCustomPanel::SetGridColor(TColor Value) { SetAndInvalidate(FGridColor, Value); }
void TUiCustomPanel::SetGridStyle(TUiGridStyle Value) { SetAndInvalidate(FGridStyle, Value); }
void TUiCustomPanel::SetGridXSize(Word Value) { SetAndInvalidate(FGridXSize, Value); }
void TUiCustomPanel::SetGridYSize(Word Value) { SetAndInvalidate(FGridYSize, Value); }
void TUiCustomPanel::SetPaintClientArea(bool Value) { SetAndInvalidate(FPaintClientArea, Value); }
void TUiCustomPanel::SetShowGrid(bool Value) { SetAndInvalidate(FShowGrid, Value); }
void TUiCustomPanel::SetTextMargin(Integer Value) { SetAndInvalidate(FTextMargin, BoundedExtent(Value, true)); }
void TUiCustomPanel::SetTextMarginVertical(Integer Value) { SetAndInvalidate(FTextMarginVertical, BoundedExtent(Value, true)); }
void TUiCustomPanel::SetWordWrap(bool Value) { SetAndInvalidate(FWordWrap, Value); }
void TUiCustomPanel::SetVisualStyle(TUiVisualStyle Value) { SetAndInvalidate(FVisualStyle, Value); }

void TUiCustomPanel::SetGradientColorStart(TColor Value)
{
    // Transparent children show this gradient behind them, so they are stale as soon as it
    // changes.
    if (SetAndInvalidate(FGradientColorStart, Value))
        InvalidateTransparentChildren(this);
}

void TUiCustomPanel::SetGradientColorStop(TColor Value)
{
    if (SetAndInvalidate(FGradientColorStop, Value))
        InvalidateTransparentChildren(this);
}

void TUiCustomPanel::SetGradientDirection(TGradientDirection Value)
{
    if (SetAndInvalidate(FGradientDirection, Value))
        InvalidateTransparentChildren(this);
}

void TUiCustomPanel::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    // csOpaque tells the framework that the panel covers what lies behind it, which a transparent
    // panel does not.
    if (FTransparent)
        controlStyle_.Exclude(csOpaque);
    else
        controlStyle_.Include(csOpaque);
    Invalidate();
    for (Integer i = 0; i < GetControlCount(); ++i)
        GetControls(i)->Invalidate();
}

void TUiCustomPanel::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FFrameController, Value);
}

void TUiCustomPanel::ApplyFrameController()
{
    const TFramedControlFields fields{FBorderOuter, FBorderSides, FFlatColor, FFlatColorAdjustment,
                                      FBorderHighlight, FBorderShadow};
    if (TakeFrameControllerSettings(this, FFrameController, FFrameControllerNotifications, fields))
        Invalidate();
}

// ---- painting -----------------------------------------------------------------------------------

void TUiCustomPanel::Paint()
{
    TCanvas* c = GetCanvas();
    TColor flatColor;
    Integer adjustment;
    FrameFlatColor(flatColor, adjustment);
    const TColor parentColor = GetParent() ? GetParent()->GetColor() : GetColor();
    TRect r;
    PaintInnerOuterFrames(c, WholeRect(), FBorderOuter, r, FTransparent, parentColor, GetColor(), adjustment,
                          flatColor, FBorderShadow, FBorderHighlight, FBorderColor, BoundedExtent(GetBevelWidth()),
                          FBorderSides, BoundedExtent(GetBorderWidth()), FBorderInner);
    if (!FTransparent && FPaintClientArea) {
        if (FVisualStyle == vsGradient) {
            TColor start, stop;
            GradientColors(start, stop);
            ShadeRect(c, r, FGradientDirection, 1, stop, start);
        } else {
            c->GetBrush()->SetColor(GetColor());
            c->GetBrush()->SetStyle(bsSolid);
            c->FillRect(r);
        }
    }
    // The grid goes over the face, which would otherwise cover it, and under the caption.
    if (FShowGrid)
        PaintGrid(r);
    // With a clear brush the caption leaves the face and grid visible around its letters. The
    // solid brush is set again before the OnPaint handler draws on top.
    c->GetBrush()->SetStyle(bsClear);
    PaintCaption(r);
    c->GetBrush()->SetStyle(bsSolid);
    if (OnPaint)
        OnPaint(this);
}

void TUiCustomPanel::PaintGrid(const TRect& Rect)
{
    TCanvas* c = GetCanvas();
    const Integer a = Rect.Left, b = Rect.Top, right = Rect.Right, bottom = Rect.Bottom;
    const Integer dx = FGridXSize, dy = FGridYSize;
    // A spacing of 0 gives no lines in that direction instead of a division by zero. Only whole
    // cells count: 100 pixels with a spacing of 8 give 12 columns, at offsets 7, 15 and on to 95,
    // the last pixel of each cell.
    const Integer columns = dx ? (right - a) / dx : 0;
    const Integer rows = dy ? (bottom - b) / dy : 0;
    c->GetPen()->SetColor(FGridColor);
    c->GetPen()->SetStyle(psSolid);
    c->GetPen()->SetWidth(1);
    HDC dc = c->GetHandle();
    // SetPixel needs a plain RGB value, so a system colour such as the default clBtnShadow is
    // resolved first.
    const COLORREF pixel = ColorToRGB(FGridColor);
    if (FGridStyle == gsDots) {
        for (Integer i = 1; i <= columns; ++i)
            for (Integer j = 1; j <= rows; ++j)
                SetPixel(dc, a + i * dx - 1, b + j * dy - 1, pixel);
        return;
    }
    const bool dotted = FGridStyle == gsDottedLines;
    for (Integer i = 1; i <= columns; ++i) {
        const Integer x = a + i * dx - 1;
        if (dotted) {
            for (Integer y = b + 1; y < bottom; y += 2)
                SetPixel(dc, x, y, pixel);
        } else {
            c->MoveTo(x, b);
            c->LineTo(x, bottom);
        }
    }
    for (Integer j = 1; j <= rows; ++j) {
        const Integer y = b + j * dy - 1;
        if (dotted) {
            for (Integer x = a + 1; x < right; x += 2)
                SetPixel(dc, x, y, pixel);
        } else {
            c->MoveTo(a, y);
            c->LineTo(right, y);
        }
    }
}

void TUiCustomPanel::PaintCaption(TRect Rect)
{
    const String text = GetText();
    if (text.empty())
        return;
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    InflateRect(Rect, -FTextMargin, -FTextMarginVertical);
    // Indexed by the alignment value, so the order left, right, centre must match the order of
    // that enumeration.
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // DrawText applies DT_VCENTER only to single-line output, which is not asked for here; the
    // vertical place comes from the switch below.
    const UINT flags = (FWordWrap ? UINT(DT_WORDBREAK) : 0u) | kAlign[GetAlignment()] | DT_EXPANDTABS | DT_VCENTER;
    // Measured on a copy with the same flags, so the wrapping matches the final output;
    // DT_CALCRECT changes the rectangle and draws nothing.
    TRect calc = Rect;
    DrawText(c->GetHandle(), text.data(), Integer(text.size()), &calc, flags | DT_CALCRECT);
    const Integer h = calc.Height();
    switch (FAlignmentVertical) {
    case avTop:
        Rect.Bottom = std::min(Rect.Bottom, Rect.Top + h);
        break;
    case avCenter:
        // For an area from 0 to 100 and text 20 high, centring gives 40 to 60, while avTop keeps 0
        // to 20 and avBottom starts at 100 - 20 - 1 = 79.
        Rect.Top = (Rect.Top + Rect.Bottom - h) / 2;
        Rect.Bottom = std::min(Rect.Bottom, Rect.Top + h);
        break;
    case avBottom:
        Rect.Top = std::max(Rect.Top, Rect.Bottom - h - 1);
        break;
    }
    if (!GetEnabled())
        c->GetFont()->SetColor(clGrayText);
    DrawText(c->GetHandle(), text.data(), Integer(text.size()), &Rect, flags);
}
