// The move and size loops behind SC_MOVE and SC_SIZE: the window follows the pointer
// until the button comes up (or, started without a pressed button, until a click or
// Enter); Esc puts it back. The loop takes the pointer and the keys from the queue
// itself, whatever window they were meant for (and the pointer's place and button when
// their messages found no window), and dispatches everything else (paint, timers,
// posted messages), so the window repaints as it goes.
#include "platform/ui/WindowImpl.h"

namespace plat {
namespace {

// The edges that move with the pointer: left/top/right/bottom of a WMSZ_* edge.
struct Edges {
    bool left = false, top = false, right = false, bottom = false;
};

Edges EdgesOf(Integer edge)
{
    Edges e;
    e.left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    e.right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    e.top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    e.bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    return e;
}

// The rectangle a size drag by (dx, dy) gives, the window's track limits kept: the
// moving edge stops, the opposite one stays.
TRect SizedRect(const TRect& from, Integer edge, Integer dx, Integer dy, const MINMAXINFO& mm)
{
    Edges e = EdgesOf(edge);
    TRect r = from;
    if (e.left) r.Left += dx;
    if (e.right) r.Right += dx;
    if (e.top) r.Top += dy;
    if (e.bottom) r.Bottom += dy;
    Integer w = Max(mm.ptMinTrackSize.X, Min(r.Width(), mm.ptMaxTrackSize.X));
    Integer h = Max(mm.ptMinTrackSize.Y, Min(r.Height(), mm.ptMaxTrackSize.Y));
    if (e.left) r.Left = r.Right - w;
    else r.Right = r.Left + w;
    if (e.top) r.Top = r.Bottom - h;
    else r.Bottom = r.Top + h;
    return r;
}

} // namespace

void MoveSizeLoop(HWND wnd, WPARAM command)
{
    Window* w = WindowOf(wnd);
    if (!w || (w->style & (WS_MINIMIZE | WS_MAXIMIZE))) return;
    bool sizing = (command & 0xFFF0) == SC_SIZE;
    Integer edge = sizing ? Integer(command & 0x0F) : 0;
    if (sizing && (!(w->style & WS_THICKFRAME) || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)) return;
    MINMAXINFO mm{};
    mm.ptMinTrackSize = {1, 1};
    mm.ptMaxTrackSize = {0x7FFF, 0x7FFF};
    SendMessage(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    const TRect start = w->rect;
    // The drag starts where the press that started it was (later input may have moved
    // the pointer on already).
    DWORD pos = GetMessagePos();
    const TPoint origin{GET_X_LPARAM(LPARAM(pos)), GET_Y_LPARAM(LPARAM(pos))};
    // Started by a press (a caption, a border, a grip) the loop ends with the release;
    // started otherwise (a menu, a key) it ends with the next click.
    bool byPress = GetKeyState(VK_LBUTTON) < 0;

    SendMessage(wnd, WM_ENTERSIZEMOVE, 0, 0);
    if (!IsWindow(wnd)) return;
    SetCapture(wnd);
    TPoint last = origin;
    auto follow = [&](TPoint pt) {
        last = pt;
        Integer dx = pt.X - origin.X, dy = pt.Y - origin.Y;
        RECT r = sizing ? SizedRect(start, edge, dx, dy, mm) : Bounds(start.Left + dx, start.Top + dy, start.Width(), start.Height());
        SendMessage(wnd, sizing ? WM_SIZING : WM_MOVING, WPARAM(edge), reinterpret_cast<LPARAM>(&r));
        if (!IsWindow(wnd)) return;
        SetWindowPos(wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? 0u : UINT(SWP_NOSIZE)));
    };
    bool done = false;
    {
        WaitingLoopScope waits;
        while (!done && IsWindow(wnd) && GetCapture() == wnd) {
            MSG m;
            if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                // Pointer input that came before the loop took the mouse and found no
                // window under it (the pointer already off the window) moved the pointer
                // and the button all the same.
                POINT at;
                GetCursorPos(&at);
                if (at != last) follow(at);
                if (byPress && GetAsyncKeyState(VK_LBUTTON) >= 0) done = true;
                else WaitMessage();
                continue;
            }
            switch (m.message) {
            case WM_MOUSEMOVE:
            case WM_NCMOUSEMOVE:
                follow(m.pt);
                break;
            case WM_LBUTTONUP:
            case WM_NCLBUTTONUP:
                follow(m.pt);
                done = true;
                break;
            case WM_LBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_NCLBUTTONDBLCLK:
                done = !byPress;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (m.wParam == VK_ESCAPE) {
                    SetWindowPos(wnd, nullptr, start.Left, start.Top, start.Width(), start.Height(),
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                    done = true;
                } else if (m.wParam == VK_RETURN) {
                    done = true;
                }
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
            case WM_MOUSEWHEEL:
                break;   // the loop has the keyboard and the pointer
            case WM_QUIT:
                // Ends the loop; the program's own loop still has to see it.
                PostQuitMessage(Integer(m.wParam));
                done = true;
                break;
            default:
                TranslateMessage(&m);
                DispatchMessage(&m);
                break;
            }
        }
    }
    if (IsWindow(wnd) && GetCapture() == wnd) ReleaseCapture();
    if (IsWindow(wnd)) SendMessage(wnd, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace plat
