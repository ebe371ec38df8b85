/*
 * Keeps a range, page size and position for each of two scroll bars and mirrors them into the
 * window's native bars. Scroll messages enter through Dispatch, Scroll turns them into a wanted
 * position, and SetPosition, which the offset setters share, clamps and stores it and calls the
 * descendant's hook. The stored values are the master copy, so they can be set before the window
 * exists.
 */
#include "report/rptScrollWin.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

TrptScrollWin::TrptScrollWin(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }

void TrptScrollWin::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // WS_CLIPCHILDREN keeps the fill in Paint from drawing over child windows.
    Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
    if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TrptScrollWin::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Ranges set before there was a handle were just stored, since ApplyRange returns early then,
    // so both bars are filled in here.
    ApplyRange(SB_HORZ);
    ApplyRange(SB_VERT);
}

void TrptScrollWin::SetBorderStyle(TBorderStyle Value)
{
    if (borderStyle_ == Value) return;
    borderStyle_ = Value;
    RecreateWnd();
}

// The scroll bar shows 0 .. range with the page, or nothing to scroll when the page
// holds the whole range.
void TrptScrollWin::ApplyRange(Integer Which)
{
    if (!HandleAllocated()) return;
    const Bar& b = BarOf(Which);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = b.range < b.page ? 0 : b.range;
    si.nPage = UINT(std::max<Integer>(0, b.page));
    si.nPos = b.position;
    SetScrollInfo(GetHandle(), Which, &si, true);
}

void TrptScrollWin::SetPosition(Integer Which, Integer Value)
{
    Bar& b = BarOf(Which);
    // With range 500 and page 200 a request for 450 becomes 300. A page larger than the range
    // makes the limit negative, and the outer max turns that into 0.
    Value = std::max<Integer>(0, std::min(Value, b.range - b.page));
    if (Value == b.position) return;
    // Stored before the hook runs, so a descendant that reads the offset there gets the new value.
    b.position = Value;
    if (HandleAllocated()) SetScrollPos(GetHandle(), Which, Value, true);
    if (Which == SB_HORZ)
        HorzPositionChanged();
    else
        VertPositionChanged();
}

void TrptScrollWin::SetHorzOffset(Integer Value) { SetPosition(SB_HORZ, Value); }
void TrptScrollWin::SetVertOffset(Integer Value) { SetPosition(SB_VERT, Value); }

void TrptScrollWin::SetHorzExtent(Integer Value)
{
    horz_.range = Value;
    ApplyRange(SB_HORZ);
}

void TrptScrollWin::SetVertExtent(Integer Value)
{
    vert_.range = Value;
    ApplyRange(SB_VERT);
}

void TrptScrollWin::SetHorzPageSize(Integer Value)
{
    horz_.page = Value;
    ApplyRange(SB_HORZ);
}

void TrptScrollWin::SetVertPageSize(Integer Value)
{
    vert_.page = Value;
    ApplyRange(SB_VERT);
}

void TrptScrollWin::Scroll(Integer Which, TMessage& Message)
{
    auto& m = MessageAs<TWMScroll>(Message);
    const Bar& b = BarOf(Which);
    Integer pos = b.position;
    switch (m.ScrollCode) {
    case SB_LINEUP: pos -= SmallChange; break;
    case SB_LINEDOWN: pos += SmallChange; break;
    case SB_PAGEUP: pos -= LargeChange; break;
    case SB_PAGEDOWN: pos += LargeChange; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        // The message carries a 16-bit thumb position, so the bar is asked for the full one first.
        pos = HandleAllocated() && GetScrollInfo(GetHandle(), Which, &si) ? si.nTrackPos : m.Pos;
        break;
    }
    case SB_TOP: pos = 0; break;
    // SetPosition cuts this down to range - page.
    case SB_BOTTOM: pos = b.range; break;
    default: return;
    }
    SetPosition(Which, pos);
}

void TrptScrollWin::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_HSCROLL:
        Scroll(SB_HORZ, Message);
        return;
    case WM_VSCROLL:
        Scroll(SB_VERT, Message);
        return;
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return;
    case WM_ERASEBKGND:
        // Tells Windows the background is done, because Paint fills the whole client area; erasing
        // first would flicker.
        Message.Result = 1;
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TrptScrollWin::Paint()
{
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(GetClientRect());
}
