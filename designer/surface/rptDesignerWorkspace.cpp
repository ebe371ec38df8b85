/*
 * Turns the window messages of one panel into calls on the design surface's logic, and the logic's
 * requests back into window operations. The input handlers let the panel do its own handling first
 * and then pass the event to surface_, which answers through the view methods overridden here. The
 * paper is a sibling window beneath the panel, not its child, so LayoutChanged sizes the paper
 * where it stands and places the panel relative to it. surface_ holds a pointer back to this
 * window, set in the constructor and withdrawn in the destructor.
 */
#include "designer/surface/rptDesignerWorkspace.h"

#include "designer/surface/rptInplaceMemo.h"
#include "designer/surface/rptMarginsPanel.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gdi.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

namespace {

// One region of many rectangles, joined pairwise level by level: adding them one at a
// time to a growing region costs the square of their number.
HRGN JoinedRegion(const std::vector<TRect>& Rects)
{
    std::vector<HRGN> parts;
    for (const TRect& r : Rects)
        parts.push_back(CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom));
    // An empty region, not a null handle: InvalidateRgn takes null to mean the whole client area.
    if (parts.empty())
        return CreateRectRgn(0, 0, 0, 0);
    // Five regions become three, then two, then one. An odd last region goes up a level unjoined,
    // and kept never passes i, so no handle is overwritten before it is read.
    while (parts.size() > 1) {
        size_t kept = 0;
        for (size_t i = 0; i < parts.size(); i += 2) {
            if (i + 1 < parts.size()) {
                CombineRgn(parts[i], parts[i], parts[i + 1], RGN_OR);
                DeleteObject(parts[i + 1]);
            }
            parts[kept++] = parts[i];
        }
        parts.resize(kept);
    }
    return parts[0];
}

} // namespace

TrptDesignerWorkspace::TrptDesignerWorkspace(TComponent* AOwner)
    : TrptDesignerWorkspace(AOwner, std::make_unique<TrptDesignSurface>())
{
}

TrptDesignerWorkspace::TrptDesignerWorkspace(TComponent* AOwner, std::unique_ptr<TrptDesignSurface> Surface)
    : TCustomPanel(AOwner), surface_(std::move(Surface))
{
    SetFullRepaint(false);
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    surface_->Sender = this;
    surface_->SetView(this);
    // The paper gets no parent here: SetParent puts it into the panel's own parent. The text
    // editor is a child and so moves with the panel.
    paper_ = new TMarginsPanel(this, this);
    paper_->SetColor(surface_->GetWorkspaceColor());
    inplace_ = new TInplaceMemo(this);
    inplace_->SetParent(this);
}

TrptDesignerWorkspace::~TrptDesignerWorkspace()
{
    // This body runs before the members are destroyed, so surface_ no longer points at the window
    // when its own destructor runs.
    surface_->SetView(nullptr);
}

void TrptDesignerWorkspace::SetParent(TWinControl* AParent)
{
    TCustomPanel::SetParent(AParent);
    // paper_ is null until the constructor has made it, and during destruction the paper is left
    // alone.
    if (paper_ && !GetComponentState().Contains(csDestroying)) {
        paper_->SetParent(AParent);
        // As siblings the two share one z order: without this the paper could cover the panel in
        // its new parent.
        paper_->SendToBack();
    }
}

void TrptDesignerWorkspace::SetOrigin(const TPoint& Origin)
{
    // The paper has to move first, because LayoutChanged reads its position. With the origin at
    // (10, 10) and surface bounds starting at (38, 38), the panel lands at (48, 48).
    paper_->SetBounds(Origin.X, Origin.Y, paper_->GetWidth(), paper_->GetHeight());
    LayoutChanged();
}

void TrptDesignerWorkspace::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        // Paint covers every pixel.
        Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // Tab selects the next object and the arrows move or size the selection: neither
        // moves the focus off the page.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return;
    case WM_CONTEXTMENU:
        // The press opened the popup menu already.
        Message.Result = 0;
        return;
    case WM_MOVE:
        // The base handles the move first, so the handler already sees the new position.
        TCustomPanel::Dispatch(Message);
        if (OnSurfaceMoved)
            OnSurfaceMoved(this);
        return;
    case CM_MOUSELEAVE:
        TCustomPanel::Dispatch(Message);
        surface_->CancelHover();
        return;
    default:
        TCustomPanel::Dispatch(Message);
    }
}

// ---- painting -------------------------------------------------------------------------

void TrptDesignerWorkspace::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TRect clip = canvas->GetClipRect();
    if (clip.Width() <= 0 || clip.Height() <= 0)
        return;
    surface_->Paint(canvas);
}

// ---- input ----------------------------------------------------------------------------

void TrptDesignerWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseDown(Button, Shift, X, Y);
    surface_->MouseDown(Button, Shift, X, Y);
}

void TrptDesignerWorkspace::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseMove(Shift, X, Y);
    surface_->MouseMove(Shift, X, Y);
}

void TrptDesignerWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomPanel::MouseUp(Button, Shift, X, Y);
    surface_->MouseUp(Button, Shift, X, Y);
}

void TrptDesignerWorkspace::DblClick()
{
    TCustomPanel::DblClick();
    surface_->DblClick();
}

void TrptDesignerWorkspace::KeyDown(Word& Key, TShiftState Shift)
{
    // The base sees the key first, and the surface gets whatever value it leaves in Key.
    TCustomPanel::KeyDown(Key, Shift);
    surface_->KeyDown(Key, Shift);
}

void TrptDesignerWorkspace::KeyUp(Word& Key, TShiftState Shift)
{
    TCustomPanel::KeyUp(Key, Shift);
    surface_->KeyUp(Key, Shift);
}

// ---- what the surface asks --------------------------------------------------------------

void TrptDesignerWorkspace::RepaintSurface()
{
    // Paints before returning, while InvalidateSurface only marks the window for a later paint.
    Repaint();
}

void TrptDesignerWorkspace::InvalidateSurface()
{
    Invalidate();
}

void TrptDesignerWorkspace::RepaintSurfaceRects(const std::vector<TRect>& Rects)
{
    // Asking for the handle would create the window just to repaint it.
    if (!HandleAllocated())
        return;
    HRGN region = JoinedRegion(Rects);
    InvalidateRgn(GetHandle(), region, false);
    // InvalidateRgn does not take over the region, so it is still ours to delete.
    DeleteObject(region);
    // Paints the marked parts now instead of waiting for the message queue to run empty.
    Update();
}

void TrptDesignerWorkspace::LayoutChanged()
{
    const TSize paper = surface_->PaperSize();
    paper_->SetBounds(paper_->GetLeft(), paper_->GetTop(), paper.cx, paper.cy);
    // Filling a dialog's form, the surface has the form's size (the paper none).
    if (GetAlign() == alClient) {
        Invalidate();
        return;
    }
    const TRect bounds = surface_->SurfaceBounds();
    // SurfaceBounds is relative to the sheet, so the paper's position is added to get coordinates
    // in the common parent.
    SetBounds(paper_->GetLeft() + bounds.Left, paper_->GetTop() + bounds.Top, bounds.Width(), bounds.Height());
    paper_->Invalidate();
    Invalidate();
}

void TrptDesignerWorkspace::PaperColorChanged()
{
    paper_->SetColor(surface_->GetWorkspaceColor());
}

void TrptDesignerWorkspace::SetSurfaceCursor(TCursor Cursor)
{
    SetCursor(Cursor);
}

TCursor TrptDesignerWorkspace::GetSurfaceCursor()
{
    return GetCursor();
}

TSize TrptDesignerWorkspace::SurfaceSize()
{
    return {GetClientWidth(), GetClientHeight()};
}

TPoint TrptDesignerWorkspace::PointerPosition()
{
    // Stays at the screen's corner if the pointer position can't be read.
    POINT p{0, 0};
    GetCursorPos(&p);
    return ScreenToClient(p);
}

TCanvas* TrptDesignerWorkspace::WindowCanvas()
{
    // Null while there is no window: the caller has to test for it.
    return HandleAllocated() ? GetCanvas() : nullptr;
}

void TrptDesignerWorkspace::EndInplaceEdit()
{
    if (inplace_->GetVisible())
        inplace_->EditDone();
}

void TrptDesignerWorkspace::OpenInplaceEditor(TrptCustomMemoView* Memo)
{
    inplace_->Edit(Memo);
}

void TrptDesignerWorkspace::ActivateForPress(bool ReportPage)
{
    TCustomForm* form = GetParentForm(this);
    if (!form)
        return;
    // The scroll box hands the focus on to the surface and would scroll the surface into
    // view: a press keeps the view where it is.
    auto* box = dynamic_cast<TScrollingWinControl*>(GetParent());
    const TPoint at = box ? TPoint{box->GetHorzScrollBar()->GetPosition(), box->GetVertScrollBar()->GetPosition()}
                          : TPoint{0, 0};
    // Changing the active control may scroll the box, so the positions read above are put back
    // after it, not before.
    form->SetActiveControl(ReportPage ? GetParent() : nullptr);
    if (box) {
        box->GetHorzScrollBar()->SetPosition(at.X);
        box->GetVertScrollBar()->SetPosition(at.Y);
    }
}

bool TrptDesignerWorkspace::HasPopupMenu()
{
    return GetPopupMenu() != nullptr;
}

void TrptDesignerWorkspace::PopupAt(Integer X, Integer Y)
{
    const TPoint p = ClientToScreen(TPoint{X, Y});
    // Needs a menu to be assigned, which HasPopupMenu tells.
    GetPopupMenu()->Popup(p.X, p.Y);
}

void TrptDesignerWorkspace::ScrollToPointer(Integer X, Integer Y)
{
    auto* box = dynamic_cast<TScrollingWinControl*>(GetParent());
    if (!box)
        return;
    const Extended s = surface_->GetScale();
    const TRect& m = surface_->GetMargins();
    // The point comes in relative to the printable area, and the scaled margins take it to the
    // paper's coordinates. With a left margin of 38 at scale 1.5, X = 700 becomes 757.
    const Integer px = X + Integer(Round(m.Left * s)), py = Y + Integer(Round(m.Top * s));
    // Scrolls just far enough to bring the point to the nearer edge, and not at all if it is in
    // view. With px = 757, a client width of 600 and position 100, the view ends at 700, so the
    // position becomes 157.
    auto follow = [](TControlScrollBar* bar, Integer p, Integer client) {
        if (p > client + bar->GetPosition())
            bar->SetPosition(p - client);
        else if (p < bar->GetPosition())
            bar->SetPosition(p);
    };
    follow(box->GetHorzScrollBar(), px, box->GetClientWidth());
    follow(box->GetVertScrollBar(), py, box->GetClientHeight());
}

void TrptDesignerWorkspace::BringSurfaceToFront()
{
    BringToFront();
}
