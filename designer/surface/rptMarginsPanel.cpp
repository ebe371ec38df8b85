/*
 * Paints the paper sheet and passes the mouse on to the design surface lying over it. Paint reads
 * the scale and margins from the surface each time, so the panel holds no copy that could go
 * stale. Mouse events run through the panel's base class first, then through ToSurface into the
 * workspace's own handlers.
 */
#include "designer/surface/rptMarginsPanel.h"

#include "designer/surface/rptDesignerWorkspace.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Messages.h"

namespace {

constexpr TColor clPaperEdge = TColor(0x505050);
constexpr TColor clPaperCorner = TColor(0x808080);
constexpr TColor clMargin = TColor(0xC0C0C0);

} // namespace

TMarginsPanel::TMarginsPanel(TComponent* AOwner, TrptDesignerWorkspace* Workspace)
    : TCustomPanel(AOwner), workspace_(Workspace)
{
    SetColor(clWindow);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetFullRepaint(false);
}

void TMarginsPanel::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_ERASEBKGND) {
        // A result of 1 tells Windows that the background is done; Paint fills the sheet itself,
        // so erasing first would only flicker.
        Message.Result = 1;
        return;
    }
    TCustomPanel::Dispatch(Message);
}

void TMarginsPanel::Paint()
{
    TCanvas* canvas = GetCanvas();
    const Integer w = GetWidth(), h = GetHeight();
    TrptDesignSurface* surface = workspace_->GetSurface();
    const Extended s = surface->GetScale();
    const TRect& m = surface->GetMargins();
    TPen* pen = canvas->GetPen();
    pen->SetColor(clPaperEdge);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    pen->SetWidth(1);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetColor());
    // GDI leaves out the right and bottom edge of a rectangle, so the border ends at w - 2 and h -
    // 2 and the shadow takes the last column and row.
    canvas->Rectangle(0, 0, w - 1, h - 1);
    // A shadow along the bottom and the right, its ends softened.
    canvas->Polyline({{1, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
    canvas->SetPixels(0, h - 1, clPaperCorner);
    canvas->SetPixels(w - 1, 0, clPaperCorner);
    const Integer x1 = Integer(Round(m.Left * s)), y1 = Integer(Round(m.Top * s));
    const Integer x2 = w - Integer(Round(m.Right * s)) + 1, y2 = h - Integer(Round(m.Bottom * s)) + 1;
    pen->SetColor(clMargin);
    pen->SetStyle(psDot);
    // The dots run one pixel outside the margin: a left margin of 40 at scale 1 puts the line at x
    // = 39.
    canvas->Polyline({{x1 - 1, y1 - 1}, {x1 - 1, y2}, {x2, y2}, {x2, y1 - 1}, {x1 - 1, y1 - 1}});
}

TPoint TMarginsPanel::ToSurface(Integer X, Integer Y) const
{
    // Holds as long as both controls share a parent. Points left of or above the surface come out
    // negative: panel at 10, surface at 50, X = 20 gives -20.
    return {X + GetLeft() - workspace_->GetLeft(), Y + GetTop() - workspace_->GetTop()};
}

void TMarginsPanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    const TPoint p = ToSurface(X, Y);
    workspace_->MouseDown(Button, Shift, p.X, p.Y);
}

void TMarginsPanel::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    TrptDesignSurface* surface = workspace_->GetSurface();
    // During an insertion the pointer on the margins is off the surface, so the hover is cancelled
    // instead of moved along.
    if (surface->GetInsertState() != isNone) {
        surface->CancelHover();
    } else {
        const TPoint p = ToSurface(X, Y);
        workspace_->MouseMove(Shift, p.X, p.Y);
    }
    SetCursor(workspace_->GetCursor());
}

void TMarginsPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    const TPoint p = ToSurface(X, Y);
    workspace_->MouseUp(Button, Shift, p.X, p.Y);
}
