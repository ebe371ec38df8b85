// The status bar: a bottom panel for status panes with a size grip.
#include "controls/UiPanel.h"

#include "controls/UiThemeSrv.h"
#include "platform/core/CodePage.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

namespace {

// Part numbers given to TThemeServices::StatusDetails: the background is painted under the whole
// bar, the pane as the frame of the simple text, and the gripper in the bottom-right corner.
constexpr Integer kThemedStatusBackground = 1;
constexpr Integer kThemedStatusPane = 2;
constexpr Integer kThemedGripper = 4;
// What a press in the grip sends the form: sizing by the bottom-right corner.
constexpr WPARAM kSizeFromBottomRight = WPARAM(SC_SIZE) + WPARAM(WMSZ_BOTTOMRIGHT);

} // namespace

// The frame fields are written directly rather than through SetBorderOuter and SetBorderInner, so
// building the bar does not count as a style change and FAutoStyle keeps its initial value.
// FGripCanvas is tied to the bar here because the grip may be painted on the window after the
// normal paint has ended.
TUiStatusBar::TUiStatusBar(TComponent* AOwner)
    : TUiCustomPanel(AOwner), FGripCanvas(std::make_unique<TControlCanvas>())
{
    FBorderOuter = fsNone;
    FBorderInner = fsNone;
    SetAlign(alBottom);
    SetHeight(19);
    FGripCanvas->SetControl(this);
}

TUiStatusBar::~TUiStatusBar() = default;

// Both conditions must hold. With another visual style, or with theming turned off, the bar goes
// through the panel's own painting instead.
bool TUiStatusBar::Themed() const
{
    return GetVisualStyle() == vsWinXP && GlobalThemeServices()->ThemingEnabled();
}

TRect TUiStatusBar::GripRect()
{
    return TRect{GetWidth() - GripWidth, 0, GetWidth(), GetHeight()};
}

// The answer is cached in FGripAllowed and worked out again on window creation, on a change of
// ShowSizeGrip and at each WM_PAINT. A form that is maximized or gets another border style is
// therefore noticed at the next paint. Without a parent form the grip is not allowed.
void TUiStatusBar::UpdateGripAllowed()
{
    TCustomForm* form = GetParentForm(this);
    FGripAllowed = form && (form->GetBorderStyle() == bsSizeable || form->GetBorderStyle() == bsSizeToolWin) &&
                   form->GetWindowState() != wsMaximized;
}

// This is the test for the mouse and the cursor. It leaves out design time, so presses there are
// handled normally, while WM_PAINT checks the two flags itself and still draws the grip in the
// designer.
bool TUiStatusBar::GripShown() const
{
    return FShowSizeGrip && FGripAllowed && !GetComponentState().Contains(csDesigning);
}

void TUiStatusBar::CreateWnd()
{
    TUiCustomPanel::CreateWnd();
    UpdateGripAllowed();
}

// Stored properties have been read by now, so the automatic look is laid over them, unless a
// border setter saw a differing value and cleared FAutoStyle.
void TUiStatusBar::Loaded()
{
    TUiCustomPanel::Loaded();
    if (FAutoStyle)
        ApplyAutoStyle();
}

void TUiStatusBar::ApplyAutoStyle()
{
    // The border setters below clear FAutoStyle when they change something. Without this copy,
    // applying the automatic style would switch it off.
    const bool autoStyle = FAutoStyle;
    SetBorderInner(fsNone);
    SetBorderOuter(fsNone);
    SetBorderSides(AllSides);
    SetHeight(19);
    SetBorderWidth(0);
    FAutoStyle = autoStyle;
}

void TUiStatusBar::SetBorderInner(TFrameStyleEx Value)
{
    // The comparison has to come before the inherited setter stores the value, or a change could
    // no longer be seen. The same order holds in the two setters below.
    if (Value != GetBorderInner())
        FAutoStyle = false;
    TUiCustomPanel::SetBorderInner(Value);
}

void TUiStatusBar::SetBorderOuter(TFrameStyleEx Value)
{
    if (Value != GetBorderOuter())
        FAutoStyle = false;
    TUiCustomPanel::SetBorderOuter(Value);
}

void TUiStatusBar::SetBorderSides(TSides Value)
{
    if (Value != GetBorderSides())
        FAutoStyle = false;
    TUiCustomPanel::SetBorderSides(Value);
}

void TUiStatusBar::SetShowSizeGrip(bool Value)
{
    if (FShowSizeGrip == Value)
        return;
    FShowSizeGrip = Value;
    UpdateGripAllowed();
    Invalidate();
}

void TUiStatusBar::SetSimpleCaption(const String& Value)
{
    if (FSimpleCaption == Value)
        return;
    FSimpleCaption = Value;
    Invalidate();
}

void TUiStatusBar::SetSimpleFrameStyle(TFrameStyle Value)
{
    if (FSimpleFrameStyle == FrameStyleOnly(Value))
        return;
    FSimpleFrameStyle = Value;
    Invalidate();
}

void TUiStatusBar::SetSimpleStatus(bool Value)
{
    if (FSimpleStatus == Value)
        return;
    FSimpleStatus = Value;
    // Alignment is held back while the panes are shown or hidden, so the bar is laid out once at
    // the end instead of once for each child.
    DisableAlign();
    const bool designing = GetComponentState().Contains(csDesigning);
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* child = GetControls(i);
        child->SetVisible(!FSimpleStatus);
        // The designer shows invisible controls too. The extra style flag keeps the panes out of
        // sight there while the simple text is on, and is taken away again when they return.
        if (designing) {
            TControlStyle style = child->GetControlStyle();
            if (FSimpleStatus)
                style.Include(csNoDesignVisible);
            else
                style.Exclude(csNoDesignVisible);
            child->SetControlStyle(style);
        }
    }
    EnableAlign();
    Invalidate();
}

// Moves the inner area by a pixel or two to suit the frame. From a panel rectangle of (0, 0, 200,
// 19), without the theme library the panes get (-1, 1, 201, 20) and simple mode gets (0, 2, 200,
// 20). With the library loaded, simple mode gets (1, 1, 199, 19) and the panes get the rectangle
// unchanged.
TRect TUiStatusBar::GetClientRect()
{
    TRect r = TUiCustomPanel::GetClientRect();
    if (!GlobalThemeServices()->GetLibraryLoaded()) {
        r.Bottom += 1;
        if (FSimpleStatus) {
            r.Top = 2;
        } else {
            r.Top = 1;
            r.Left -= 1;
            r.Right += 1;
        }
    } else if (FSimpleStatus) {
        r.Left += 1;
        r.Top += 1;
        r.Right -= 1;
    }
    return r;
}

void TUiStatusBar::GradientColors(TColor& Start, TColor& Stop)
{
    if (GetGradientColorStyle() == gcsCustom) {
        Start = GetGradientColorStop();
        Stop = GetGradientColorStart();
    } else {
        TColor line;
        StyleGroupColors(GetGradientColorStyle(), Start, Stop, line);
    }
}

void TUiStatusBar::Resize()
{
    TUiCustomPanel::Resize();
    const Integer width = GetWidth();
    // The first call has no earlier width to compare with, so it just records the current one and
    // leaves the panes as they are.
    if (!FResizedBefore) {
        FResizedBefore = true;
        FLastWidth = width;
        return;
    }
    const Integer delta = width - FLastWidth;
    if (FAutoScalePanes && GetControlCount() > 0 && delta != 0 && FLastWidth > 0) {
        DisableAlign();
        for (Integer i = 0; i < GetControlCount(); ++i) {
            TControl* child = GetControls(i);
            // Each pane takes a share of the change equal to its share of the old width. When the
            // bar grows from 400 to 500, a pane of 100 has the ratio 0.25 and becomes 125. The
            // check that FLastWidth is above zero guards this division.
            const float ratio = float(child->GetWidth()) / float(FLastWidth);
            child->SetWidth(child->GetWidth() + Integer(Round(double(delta) * double(ratio))));
        }
        EnableAlign();
    }
    FLastWidth = width;
}

// ---- painting -----------------------------------------------------------------------------------

void TUiStatusBar::Paint()
{
    TCanvas* c = GetCanvas();
    if (Themed()) {
        HDC dc = c->GetHandle();
        const TThemeElementRef background = TThemeServices::StatusDetails(kThemedStatusBackground);
        GlobalThemeServices()->PaintElement(dc, background, TRect{0, 0, GetWidth(), GetHeight()});
        if (FSimpleStatus) {
            PaintSimpleFrame(GetClientRect());
            if (!FSimpleCaption.empty())
                GlobalThemeServices()->PaintElementText(dc, background, AnsiToWide(FSimpleCaption), GetClientRect(),
                                                        DT_VCENTER | DT_SINGLELINE, 0);
        }
        return;
    }
    TUiCustomPanel::Paint();
    if (!FSimpleStatus)
        return;
    TRect r = GetClientRect();
    r.Bottom -= 1;
    PaintSimpleFrame(r);
    InflateRect(r, -1, -1);
    if (!FSimpleCaption.empty()) {
        c->SetFont(GetFont());
        c->GetBrush()->SetStyle(bsClear);
        // The height is measured on a fixed text, so the line sits equally high whatever the
        // caption says. With 16 pixels of room and a text height of 13, it starts 1 pixel down.
        // The clear brush lets the background show through the text.
        c->TextOut(r.Left + 2, r.Top + (r.Height() - c->TextHeight("Pp")) / 2, FSimpleCaption);
        c->GetBrush()->SetStyle(bsSolid);
    }
}

void TUiStatusBar::PaintSimpleFrame(TRect Rect)
{
    TCanvas* c = GetCanvas();
    if (Themed()) {
        GlobalThemeServices()->PaintElement(c->GetHandle(), TThemeServices::StatusDetails(kThemedStatusPane), Rect);
        return;
    }
    // Without themes, a frame is drawn in the classic style alone; in the other styles the simple
    // text stands directly on the panel.
    if (GetVisualStyle() != vsClassic)
        return;
    c->GetPen()->SetWidth(1);
    if (FSimpleFrameStyle == fsFlat) {
        PaintCutCornerFrame(c, Rect, AdjustedColor(GetFlatColor(), GetFlatColorAdjustment()));
    } else {
        TRect inner;
        PaintStyledFrame(c, Rect, FSimpleFrameStyle, inner);
    }
}

void TUiStatusBar::PaintSizeGrip(TCanvas* Canvas, const TRect& Rect)
{
    const Integer r = Rect.Right, b = Rect.Bottom;
    if (Themed()) {
        GlobalThemeServices()->PaintElement(Canvas->GetHandle(), TThemeServices::StatusDetails(kThemedGripper),
                                            TRect{r - 20, Rect.Top, r, b});
        return;
    }
    TColor light = clBtnHighlight, dark = clBtnShadow;
    if (GetVisualStyle() == vsGradient) {
        TColor stop;
        StyleGroupColors(GetGradientColorStyle(), stop, light, dark);
    }
    // Six squares of 2 by 2 form a staircase against the corner: three in the right column, then
    // two, then one. With r = 200 and b = 18 the first is (195, 6, 197, 8).
    const TRect squares[] = {
        {r - 5, b - 12, r - 3, b - 10}, {r - 5, b - 8, r - 3, b - 6}, {r - 5, b - 4, r - 3, b - 2},
        {r - 9, b - 8, r - 7, b - 6},   {r - 9, b - 4, r - 7, b - 2}, {r - 13, b - 4, r - 11, b - 2},
    };
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(light);
    for (const TRect& s : squares)
        Canvas->FillRect(s);
    Canvas->GetBrush()->SetColor(dark);
    for (TRect s : squares) {
        // The dark square goes one pixel up and left and is painted last, so a light edge remains
        // at its right and bottom. The loop variable is a copy because the offset changes it.
        OffsetRect(s, -1, -1);
        Canvas->FillRect(s);
    }
}

// ---- messages -----------------------------------------------------------------------------------

void TUiStatusBar::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDOWN && GripShown() &&
        PtInRect(GripRect(), TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)})) {
        // The form's size loop takes over: the grip sizes the form from its corner.
        ReleaseCapture();
        if (TCustomForm* form = GetParentForm(this))
            SendMessage(form->GetHandle(), WM_SYSCOMMAND, kSizeFromBottomRight, 0);
        // The press is used up here: the panel does not see it, so it does not handle it as an
        // ordinary mouse press.
        return;
    }
    TUiCustomPanel::WndProc(Message);
}

void TUiStatusBar::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_PAINT: {
        UpdateGripAllowed();
        TUiCustomPanel::Dispatch(Message);
        if (!FShowSizeGrip || !FGripAllowed)
            return;
        TRect r = GetClientRect();
        r.Bottom -= 1;
        // Over the panes too: drawn after them, on the DC given or on the window.
        if (HDC given = reinterpret_cast<HDC>(Message.WParam)) {
            TCanvas canvas;
            canvas.SetHandle(given);
            PaintSizeGrip(&canvas, r);
            // The device context belongs to the sender, so the temporary canvas lets go of it
            // before it is destroyed.
            canvas.SetHandle(nullptr);
        } else {
            PaintSizeGrip(FGripCanvas.get(), r);
            // FGripCanvas lives as long as the bar, so the window's device context is given back
            // after each paint instead of being held between paints.
            FGripCanvas->FreeHandle();
        }
        return;
    }
    case WM_SETCURSOR:
        if (GripShown()) {
            if (PtInRect(GripRect(), CursorClientPos())) {
                ::SetCursor(Screen->GetCursors(crSizeNWSE));
                // A nonzero result tells Windows that the cursor has been set. Passing the message
                // on could let the default handling put the normal cursor back.
                Message.Result = 1;
                return;
            }
        }
        break;
    default:
        break;
    }
    TUiCustomPanel::Dispatch(Message);
}
