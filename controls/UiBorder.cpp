/*
 * Draws a see-through frame and reports what lies inside it as the client area. RemoveFrameExtent
 * takes off the same border width, sides, styles and bevel width that Paint draws with, so a
 * setting that changes the frame's thickness has to reach both. The settings come from the setters
 * or from a linked frame controller; that link is undone from either end, in Notification when the
 * controller goes and in the destructor when the border goes. The table of named colours stands
 * apart from the control.
 */
#include "controls/UiBorder.h"

namespace {

// The face colour handed to the frame painter for rounded frames; never painted, since
// the border is see-through.
constexpr TColor kRoundedFaceColor = 0x0000FFFF;

} // namespace

// Explicit values hold blue, green and red from the high byte down: 0x0066FF is red 255, green
// 102, blue 0. Values with the top bit set name a system colour by its index, so their look
// follows the user's scheme. Some system values occur twice: 0x8000000D is Highlight, Hot Light
// and Menu Highlight, so a search by colour from the front finds the name Highlight. The array
// size is fixed at 70; a row removed without lowering it leaves a last entry with a null name.
const std::array<TUiNamedColor, 70> UiNamedColors = {{
    {0x000000, "Black"},
    {0x003399, "Brown"},
    {0x003333, "Olive Green"},
    {0x003300, "Dark Green"},
    {0x663300, "Dark Teal"},
    {0x800000, "Dark Blue"},
    {0x993333, "Indigo"},
    {0x333333, "Gray 80%"},
    {0x000080, "Dark Red"},
    {0x0066FF, "Orange"},
    {0x008080, "Dark Yellow"},
    {0x008000, "Green"},
    {0x808000, "Teal"},
    {0xFF0000, "Blue"},
    {0x996666, "Blue Gray"},
    {0x808080, "Gray 50%"},
    {0x0000FF, "Red"},
    {0x0099FF, "Light Orange"},
    {0x00CC99, "Lime"},
    {0x669933, "Sea Green"},
    {0x999933, "Aqua"},
    {0xFF6633, "Light Blue"},
    {0x800080, "Violet"},
    {0x999999, "Gray 40%"},
    {0xFF00FF, "Pink"},
    {0x00CCFF, "Gold"},
    {0x00FFFF, "Yellow"},
    {0x00FF00, "Bright Green"},
    {0xFFFF00, "Turquoise"},
    {0xFFCC00, "Sky Blue"},
    {0x663399, "Plum"},
    {0xC0C0C0, "Gray 25%"},
    {0xCC99FF, "Rose"},
    {0x99CCFF, "Tan"},
    {0x99FFFF, "Light Yellow"},
    {0xCCFFCC, "Light Green"},
    {0xFFFFCC, "Light Turquoise"},
    {0xFFCC99, "Pale Blue"},
    {0xFF99CC, "Lavender"},
    {0xFFFFFF, "White"},
    {TColor(0x80000000), "Scroll Bar"},
    {TColor(0x80000001), "Background"},
    {TColor(0x80000002), "Active Caption"},
    {TColor(0x80000003), "Inactive Caption"},
    {TColor(0x80000004), "Menu"},
    {TColor(0x80000005), "Window"},
    {TColor(0x80000006), "Window Frame"},
    {TColor(0x80000007), "Menu Text"},
    {TColor(0x80000008), "Window Text"},
    {TColor(0x80000009), "Caption Text"},
    {TColor(0x8000000A), "Active Border"},
    {TColor(0x8000000B), "Inactive Border"},
    {TColor(0x8000000C), "App WorkSpace"},
    {TColor(0x8000000D), "Highlight"},
    {TColor(0x8000000E), "Highlight Text"},
    {TColor(0x8000000F), "Button Face"},
    {TColor(0x80000010), "Button Shadow"},
    {TColor(0x80000011), "Gray Text"},
    {TColor(0x80000012), "Button Text"},
    {TColor(0x80000013), "Inactive Caption Text"},
    {TColor(0x80000014), "Button Highlight"},
    {TColor(0x80000015), "3D Dark Shadow"},
    {TColor(0x80000016), "3D Light"},
    {TColor(0x80000017), "Info Text"},
    {TColor(0x80000018), "Info Background"},
    {TColor(0x8000000D), "Hot Light"},
    {TColor(0x8000001B), "Gradient Active Caption"},
    {TColor(0x8000001C), "Gradient Inactive Caption"},
    {TColor(0x8000000D), "Menu Highlight"},
    {TColor(0x8000000F), "Menu Bar"},
}};

TUiBorder::TUiBorder(TComponent* AOwner) : TGraphicControl(AOwner)
{
    // The parent has to paint behind this control, since Paint leaves the area inside the frame
    // alone.
    controlStyle_.Exclude(csOpaque);
    SetBounds(0, 0, 50, 50);
}

TUiBorder::~TUiBorder()
{
    if (FFrameController)
        FFrameController->UnlinkControl(this);
}

void TUiBorder::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFrameController)
        FFrameController = nullptr;
}

void TUiBorder::RemoveFrameExtent(TRect& Rect)
{
    InflateRect(Rect, -FBorderWidth, -FBorderWidth);
    RemoveFrameWidths(Rect, FBorderSides, FBorderOuter, FBorderInner, FBevelWidth);
    // Frames thicker than the control make the edges cross: 10 wide with a border width of 6 gives
    // left 6 and right 4, and the whole rectangle becomes zero. Edges that only meet are kept as
    // they are.
    if (Rect.Left > Rect.Right || Rect.Top > Rect.Bottom)
        Rect = TRect{0, 0, 0, 0};
}

TRect TUiBorder::GetClientRect()
{
    TRect r = TGraphicControl::GetClientRect();
    RemoveFrameExtent(r);
    return r;
}

void TUiBorder::Paint()
{
    TCanvas* c = GetCanvas();
    // The full size, not GetClientRect, which here is already the area inside the frame.
    TRect r{0, 0, GetWidth(), GetHeight()};
    // In the designer a border without an outer frame gets a dotted outline to be found by. The
    // frames then start one pixel further in, so they do not paint over it, and pen and brush go
    // back to solid.
    if (GetComponentState().Contains(csDesigning) && FBorderOuter == fsNone && FBorderWidth > 0) {
        c->GetPen()->SetStyle(psDot);
        c->GetPen()->SetColor(clBlack);
        c->GetBrush()->SetStyle(bsClear);
        c->Rectangle(r);
        c->GetPen()->SetStyle(psSolid);
        c->GetBrush()->SetStyle(bsSolid);
        InflateRect(r, -1, -1);
    }
    const TColor parentColor = GetParent() ? GetParent()->GetColor() : GetColor();
    TRect inner;
    PaintInnerOuterFrames(c, r, FBorderOuter, inner, true, parentColor, kRoundedFaceColor, FFlatColorAdjustment,
                          FFlatColor, FBorderShadow, FBorderHighlight, FBorderColor, FBevelWidth, FBorderSides,
                          FBorderWidth, FBorderInner);
}

template <class T>
void TUiBorder::SetFrameValue(T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Repaint();
}

// The value is bounded before SetFrameValue compares it, so the field never takes the raw number.
void TUiBorder::SetBevelWidth(Integer Value) { SetFrameValue(FBevelWidth, BoundedExtent(Value)); }
void TUiBorder::SetBorderWidth(Integer Value) { SetFrameValue(FBorderWidth, BoundedExtent(Value)); }
void TUiBorder::SetBorderColor(TColor Value) { SetFrameValue(FBorderColor, Value); }
void TUiBorder::SetBorderHighlight(TColor Value) { SetFrameValue(FBorderHighlight, Value); }
void TUiBorder::SetBorderShadow(TColor Value) { SetFrameValue(FBorderShadow, Value); }
void TUiBorder::SetBorderInner(TFrameStyleEx Value) { SetFrameValue(FBorderInner, Value); }
void TUiBorder::SetBorderOuter(TFrameStyleEx Value) { SetFrameValue(FBorderOuter, Value); }
void TUiBorder::SetBorderSides(TSides Value) { SetFrameValue(FBorderSides, Value); }

void TUiBorder::SetFlatColor(TColor Value)
{
    if (FFlatColor == Value)
        return;
    FFlatColor = Value;
    Invalidate();
}

void TUiBorder::SetFlatColorAdjustment(Integer Value)
{
    // Clamped before the comparison: 300 is stored as 255, and setting 300 again changes nothing
    // and causes no repaint.
    Value = ClampColorAdjustment(Value);
    if (FFlatColorAdjustment == Value)
        return;
    FFlatColorAdjustment = Value;
    Invalidate();
}

void TUiBorder::SetFrameController(TUiFrameController* Value)
{
    LinkFrameController(this, FFrameController, Value);
}

// Hands over the outer style, the sides and the flat, highlight and shadow colours together, with
// one repaint if the helper reports a change. The inner style, the border width and the bevel
// width are not among these fields.
void TUiBorder::ApplyFrameController()
{
    const TFramedControlFields fields{FBorderOuter, FBorderSides, FFlatColor, FFlatColorAdjustment,
                                      FBorderHighlight, FBorderShadow};
    if (TakeFrameControllerSettings(this, FFrameController, FFrameControllerNotifications, fields))
        Invalidate();
}
