// The base grid: window messages, the mouse state machine (selecting, sizing and moving
// lines, automatic scrolling), the keyboard map, and when the in-place editor is made,
// filled, shown and hidden.
#include "grid/base/Grids_gd.h"
#include "grid/base/Grids_gdInplaceEdit.h"

#include "platform/ui/Forms.h"

// ---- window creation and messages -------------------------------------------------------------

void TCustomGrid_gd::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
        Params.Style |= WS_VSCROLL;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
        Params.Style |= WS_HSCROLL;
    // This assigns rather than adds, so class style bits set by the inherited call are dropped.
    // CS_DBLCLKS is what makes Windows send double-click messages to the window.
    Params.WindowClass.style = CS_DBLCLKS;
    if (borderStyle_ == bsSingle) {
        // The sunken client edge replaces the plain border, so WS_BORDER is cleared first;
        // otherwise the window would carry both frames.
        if (GetCtl3D()) {
            Params.Style &= ~DWORD(WS_BORDER);
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        } else {
            Params.Style |= WS_BORDER;
        }
    }
}

// A case that breaks goes on to the inherited handling at the end, while one that returns is
// finished. Cases that call TCustomControl::Dispatch themselves do so before their own work, so
// that work sees the inherited effects and can overrule the result, as CM_WANTSPECIALKEY does.
void TCustomGrid_gd::Dispatch(TMessage& Message)
{
    HWND editor = inplaceEdit_ && inplaceEdit_->HandleAllocated() ? inplaceEdit_->GetHandle() : nullptr;
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS;
        // With row selection there is no cell to edit, so Tab and characters are not claimed here
        // and a dialog can keep Tab for moving between controls.
        if (!options_.Contains(optRowSelect)) {
            if (options_.Contains(optTabs))
                Message.Result |= DLGC_WANTTAB;
            if (options_.Contains(optEditing))
                Message.Result |= DLGC_WANTCHARS;
        }
        return;
    case WM_SETCURSOR: {
        auto& m = MessageAs<TWMSetCursor>(Message);
        // The test works on a copy, so hovering over a boundary changes the cursor without
        // starting to size. While a line is being sized the copy already holds that state, and the
        // cursor stays even when the pointer strays from the boundary.
        TGridState state = gridState_;
        if (m.HitTest == HTCLIENT && state == gstNormal) {
            GridMetrics metrics;
            ComputeMetrics(metrics);
            Integer index, pos, ofs;
            HitTestSizing(hitPoint_.X, hitPoint_.Y, metrics, state, index, pos, ofs);
        }
        if (m.HitTest == HTCLIENT && (state == gstRowSizing || state == gstColSizing) && Screen) {
            ::SetCursor(Screen->GetCursors(state == gstRowSizing ? crVSplit : crHSplit));
            Message.Result = 1;
            return;
        }
        break;
    }
    case WM_NCHITTEST:
        TCustomControl::Dispatch(Message);
        // WM_SETCURSOR carries no position, so the point is kept here; Windows sends the hit test
        // before it asks for the cursor.
        hitPoint_ = ScreenToClient({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
        return;
    case WM_CHAR: {
        Byte ch = Byte(Message.WParam);
        // Backspace (8) and everything from the space (32) upwards open the editor. Control
        // characters such as Tab (9), Enter (13) and Escape (27) take the inherited path, where
        // KeyPress deals with Enter.
        if (options_.Contains(optEditing) && (ch == 8 || ch >= 32)) {
            ShowEditorChar(char(ch));
            return;
        }
        break;
    }
    case WM_COMMAND: {
        auto& m = MessageAs<TWMCommand>(Message);
        // Each change of the editor's text is written to the cell at once, without waiting for the
        // editor to close.
        if (editor && m.Ctl == editor && m.NotifyCode == EN_CHANGE)
            StoreEditorText();
        break;
    }
    case CM_WANTSPECIALKEY:
        TCustomControl::Dispatch(Message);
        // Claiming Enter keeps it from a form's default button, so it can reach KeyPress and
        // switch the editor on or off.
        if (options_.Contains(optEditing) && Message.WParam == VK_RETURN)
            Message.Result = 1;
        return;
    case WM_SETFOCUS:
        TCustomControl::Dispatch(Message);
        // Focus coming back from the grid's own editor is part of editing; only focus from
        // elsewhere repaints the selection and brings the editor up again.
        if (!editor || MessageAs<TWMSetFocus>(Message).FocusedWnd != editor) {
            InvalidateRange(GetSelection());
            UpdateEditorState();
        }
        return;
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(Message);
        InvalidateRange(GetSelection());
        // Focus passing to the editor must not hide it. When it goes to another window, the text
        // is stored and the editor closed.
        if (inplaceEdit_ && MessageAs<TWMKillFocus>(Message).FocusedWnd != editor)
            HideEditorWindow();
        return;
    case WM_LBUTTONDOWN:
        TCustomControl::Dispatch(Message);
        // This follows the inherited handling because the press itself can create the editor,
        // through MouseDown and ShowEditor, and a new editor needs the time as well.
        if (inplaceEdit_)
            inplaceEdit_->SetClickTime(GetMessageTime());
        return;
    case WM_SIZE:
        TCustomControl::Dispatch(Message);
        SyncScrollRanges();
        // Right-to-left columns are measured from the right edge, so a change of width shifts them
        // on screen and the old pixels cannot be kept.
        if (IsRightToLeft())
            Invalidate();
        return;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        auto& m = MessageAs<TWMScroll>(Message);
        if (m.ScrollBar) {
            break;   // a scroll-bar control of its own
        }
        ScrollCommand(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, m.ScrollCode, m.Pos, true);
        return;
    }
    case WM_TIMER:
        if (MessageAs<TWMTimer>(Message).TimerID == AutoScrollTimerId) {
            TimerTick();
            return;
        }
        break;
    case WM_CANCELMODE:
        TCustomControl::Dispatch(Message);
        CancelGridMode();
        return;
    case CM_CANCELMODE:
        if (inplaceEdit_)
            inplaceEdit_->WndProc(Message);
        DefaultHandler(Message);
        CancelGridMode();
        return;
    case CM_FONTCHANGED:
        if (inplaceEdit_)
            inplaceEdit_->SetFont(GetFont());
        break;
    case CM_CTL3DCHANGED:
        TCustomControl::Dispatch(Message);
        RecreateWnd();
        return;
    case CM_SHOWINGCHANGED:
        TCustomControl::Dispatch(Message);
        if (GetShowing())
            SyncScrollRanges();
        return;
    case CM_DESIGNHITTEST: {
        auto& m = MessageAs<TCMHitTest>(Message);
        // A nonzero result lets the grid receive the mouse at design time, so lines can be sized
        // there.
        Message.Result = IsSizingPoint(m.XPos, m.YPos) ? -1 : 0;
        return;
    }
    case CM_EXIT:
        TCustomControl::Dispatch(Message);
        if (!options_.Contains(optAlwaysShowEditor))
            HideEditor();
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
}

// ---- sizing hit test --------------------------------------------------------------------------

void TCustomGrid_gd::AxisTestSizing(const AxisMetrics& a, Integer P, TGridState Result,
                                    TGridState& State, Integer& Index, Integer& SizingPos,
                                    Integer& SizingOfs)
{
    Integer line = a.LineWidth;
    Integer half = line <= 6 ? (7 - line) / 2 : 0;
    Integer zone = Max(line, 7);
    // b runs along the trailing edges of the scrolled lines. It starts after the fixed ones and
    // takes in the grid line only after the test, so at the test it is the edge of line i itself.
    Int64 b = a.FixedEnd;
    for (Integer i = a.FirstCell; i < a.CellCount; ++i) {
        b += a.Size(i);
        if (b > a.DataEnd)
            break;
        if (b - half <= P && P <= b + zone - half) {
            State = Result;
            SizingPos = Integer(b);
            // The distance from pointer to boundary is kept so the line does not jump when
            // dragging starts: pressed at 98 for a boundary at 100, the offset is 2 and is added
            // to later mouse positions.
            SizingOfs = Integer(b - P);
            Index = i;
            return;
        }
        b += line;
    }
    // When the lines run up to the client edge, the boundary of the line cut off there is out of
    // sight. The edge itself then stands in for it, and the line after the last full one is sized.
    if (a.ClientExtent == a.DataEnd && a.ClientExtent - half <= P && P <= a.ClientExtent) {
        State = Result;
        SizingPos = a.ClientExtent;
        SizingOfs = a.ClientExtent - P;
        Index = a.LastFullCell + 1;
    }
}

void TCustomGrid_gd::HitTestSizing(Integer X, Integer Y, GridMetrics& Metrics, TGridState& State,
                                   Integer& Index, Integer& SizingPos, Integer& SizingOfs)
{
    // State and Index are reset on each call, but SizingPos and SizingOfs are written only on a
    // hit, so callers must check State before reading them.
    State = gstNormal;
    Index = -1;
    TGridOptions opts = EffectiveOptions();
    bool cols = opts.Contains(optColSizing), rows = opts.Contains(optRowSizing);
    if (!cols && !rows)
        return;
    Integer w = GetClientWidth();
    Metrics.Horz.ClientExtent = w;
    Metrics.Vert.ClientExtent = GetClientHeight();
    bool rtl = IsRightToLeft();
    const AxisMetrics& h = Metrics.Horz;
    const AxisMetrics& v = Metrics.Vert;
    // In right-to-left layout the fixed columns lie at the right: with a width of 300 and FixedEnd
    // 50 they take the points above 250.
    bool rightOfFixed = rtl ? X < w - h.FixedEnd : X > h.FixedEnd;
    bool inFixedCols = rtl ? X > w - h.FixedEnd : X < h.FixedEnd;
    if (rightOfFixed && cols) {
        // Columns are sized from the fixed rows, and rows below from the fixed columns. For
        // right-to-left the point is mirrored first, so the returned position also runs from the
        // right edge and must be mirrored back before it is drawn.
        if (Y < v.FixedEnd)
            AxisTestSizing(h, rtl ? w - X : X, gstColSizing, State, Index, SizingPos, SizingOfs);
    } else if (Y > v.FixedEnd && rows && inFixedCols) {
        AxisTestSizing(v, Y, gstRowSizing, State, Index, SizingPos, SizingOfs);
    }
}

bool TCustomGrid_gd::IsSizingPoint(Integer X, Integer Y)
{
    // While any mouse operation is running, every point counts, so the drag goes on when the
    // pointer leaves the boundary.
    if (gridState_ != gstNormal)
        return true;
    GridMetrics m;
    ComputeMetrics(m);
    TGridState state;
    Integer index, pos, ofs;
    HitTestSizing(X, Y, m, state, index, pos, ofs);
    return state != gstNormal;
}

void TCustomGrid_gd::DesignerModified()
{
    // There is no form designer to tell.
}

// ---- feedback -----------------------------------------------------------------------------------

namespace {

// A dotted XOR pen of the given width on the canvas for the life of the object.
class XorPen {
public:
    XorPen(TCanvas* canvas, Integer width) : canvas_(canvas)
    {
        saved_.Assign(canvas->GetPen());
        TPen* pen = canvas->GetPen();
        pen->SetStyle(psDot);
        // XOR with white inverts the pixels, so drawing the same line again restores them. Each
        // mark must therefore be drawn twice at the same place, and nothing may repaint or scroll
        // beneath it in between.
        pen->SetMode(pmXor);
        pen->SetColor(clWhite);
        pen->SetWidth(width);
    }
    ~XorPen() { canvas_->SetPen(&saved_); }

private:
    TCanvas* canvas_;
    TPen saved_;
};

} // namespace

// Draws or erases the sizing line at sizingPos_, which is in screen direction. gridState_ picks
// the orientation, so the state must still be set when the line is erased.
void TCustomGrid_gd::XorSizingLine(const GridMetrics& Metrics)
{
    TCanvas* c = GetCanvas();
    XorPen pen(c, 1);
    if (gridState_ == gstRowSizing) {
        if (IsRightToLeft()) {
            c->MoveTo(Metrics.Horz.ClientExtent, sizingPos_);
            c->LineTo(Metrics.Horz.ClientExtent - Metrics.Horz.DataEnd, sizingPos_);
        } else {
            c->MoveTo(0, sizingPos_);
            c->LineTo(Metrics.Horz.DataEnd, sizingPos_);
        }
    } else {
        c->MoveTo(sizingPos_, 0);
        c->LineTo(sizingPos_, Metrics.Vert.DataEnd);
    }
}

void TCustomGrid_gd::XorMoveMark()
{
    TCanvas* c = GetCanvas();
    XorPen pen(c, 5);
    if (gridState_ == gstRowMoving) {
        TRect r = CellRect(0, movePos_);
        // The mark lies on the side where the line will land. Moving row 2 to 5 marks the bottom
        // of row 5; moving row 5 to 2 marks the top of row 2.
        Integer pos = movePos_ > moveIndex_ ? r.Bottom : r.Top;
        c->MoveTo(0, pos);
        c->LineTo(GetClientWidth(), pos);
    } else {
        TRect r = CellRect(movePos_, 0);
        bool rtl = IsRightToLeft();
        Integer pos = movePos_ > moveIndex_ ? (rtl ? r.Left : r.Right) : (rtl ? r.Right : r.Left);
        c->MoveTo(pos, 0);
        c->LineTo(pos, GetClientHeight());
    }
}

// Moves the mark to the line under the pointer, scrolling by one line when the pointer is outside
// the fully visible ones. Both MouseMove and TimerTick call it, so scrolling goes on while the
// mouse is still.
void TCustomGrid_gd::TrackMoveMark(Integer M, Integer Hit, const TPoint& Point, Integer Bar, bool Rows)
{
    GridMetrics m;
    ComputeMetrics(m);
    if (!Rows && IsRightToLeft())
        M = GetClientWidth() - M;
    const AxisMetrics* a = Rows ? &m.Vert : &m.Horz;
    // Nothing is redrawn when the target is unchanged, or when it is already the first movable or
    // the last line and the pointer is beyond that end. This avoids flicker on every timer tick.
    if (Hit == movePos_ || (movePos_ == a->FixedCount && M < a->FixedEnd) ||
        (movePos_ == a->CellCount - 1 && M > a->DataEnd))
        return;
    // The old mark has to be erased before scrolling, since a scroll would carry its pixels
    // elsewhere and the second XOR would miss them.
    XorMoveMark();
    if (M < a->FixedEnd) {
        if (movePos_ > a->FixedCount) {
            ScrollCommand(Bar, SB_LINEUP, 0, false);
            // Newly exposed cells are painted now, so the mark is later inverted over finished
            // pixels. The metrics are then recomputed because the first and last visible lines
            // have changed.
            Update();
            ComputeMetrics(m);
        }
        Hit = a->FirstCell;
    } else if (M >= a->FullEnd) {
        if (movePos_ == a->LastFullCell && movePos_ < a->CellCount - 1) {
            ScrollCommand(Bar, SB_LINEDOWN, 0, false);
            Update();
            ComputeMetrics(m);
        }
        Hit = a->LastFullCell;
    } else if (Hit < 0) {
        Hit = movePos_;
    }
    bool agreed = Rows ? CheckRowDrag(moveIndex_, Hit, Point) : CheckColDrag(moveIndex_, Hit, Point);
    // If the check refuses the target, movePos_ stays and the mark is redrawn at the same line as
    // before.
    if (agreed)
        movePos_ = Hit;
    XorMoveMark();
}

// ---- the timer ----------------------------------------------------------------------------------

void TCustomGrid_gd::StartTimer()
{
    if (HandleAllocated() && SetTimer(GetHandle(), AutoScrollTimerId, AutoScrollInterval, nullptr))
        timerOn_ = true;
}

void TCustomGrid_gd::StopTimer()
{
    // The flag is set only when SetTimer succeeded, so this can be called when no timer is
    // running.
    if (timerOn_ && HandleAllocated())
        KillTimer(GetHandle(), AutoScrollTimerId);
    timerOn_ = false;
}

void TCustomGrid_gd::TimerTick()
{
    if (gridState_ != gstSelecting && gridState_ != gstRowMoving && gridState_ != gstColMoving)
        return;
    POINT screen;
    GetCursorPos(&screen);
    // The pointer is read directly because no mouse messages arrive while it rests, and that is
    // just when scrolling has to continue.
    TPoint p = ScreenToClient(screen);
    GridMetrics m;
    ComputeMetrics(m);
    TGridCoord c = CellAtPoint(p.X, p.Y, m);
    if (gridState_ == gstColMoving) {
        TrackMoveMark(p.X, c.X, p, SB_HORZ, false);
        return;
    }
    if (gridState_ == gstRowMoving) {
        TrackMoveMark(p.Y, c.Y, p, SB_VERT, true);
        return;
    }
    // The bits are 1 for the previous column, 2 for the next, 4 for the row above and 8 for the
    // row below. A pointer past the last full column and row gives 2 | 8 = 10, which moves the
    // anchor diagonally. In right-to-left layout the previous column is at the right.
    Integer bits = 0;
    Integer w = GetClientWidth();
    if (IsRightToLeft()) {
        if (p.X < w - m.Horz.FullEnd)
            bits |= 2;
        else if (p.X > w - m.Horz.FixedEnd)
            bits |= 1;
    } else {
        if (p.X < m.Horz.FixedEnd)
            bits |= 1;
        else if (p.X > m.Horz.FullEnd)
            bits |= 2;
    }
    if (p.Y < m.Vert.FixedEnd)
        bits |= 4;
    else if (p.Y > m.Vert.FullEnd)
        bits |= 8;
    if (bits)
        AutoScrollAnchor(bits);
}

void TCustomGrid_gd::AutoScrollAnchor(Integer Directions)
{
    // The anchor moves at most one cell per tick in each direction and stops at the fixed cells
    // and the last column and row. At a limit it is unchanged and SetAnchor is not called.
    TGridCoord a = anchor_;
    if ((Directions & 1) && a.X > fixedCols_)
        --a.X;
    if ((Directions & 2) && a.X < colCount_ - 1)
        ++a.X;
    if ((Directions & 4) && a.Y > fixedRows_)
        --a.Y;
    if ((Directions & 8) && a.Y < rowCount_ - 1)
        ++a.Y;
    if (a != anchor_)
        SetAnchor(a);
}

// Takes back whatever the current state put on screen and stops its timer. It leaves gridState_
// alone, since it depends on it; the callers reset the state afterwards.
void TCustomGrid_gd::EndFeedback()
{
    switch (gridState_) {
    case gstSelecting:
        StopTimer();
        break;
    case gstRowSizing:
    case gstColSizing: {
        GridMetrics m;
        ComputeMetrics(m);
        XorSizingLine(m);
        break;
    }
    case gstRowMoving:
    case gstColMoving:
        XorMoveMark();
        StopTimer();
        break;
    default:
        break;
    }
}

void TCustomGrid_gd::CancelGridMode()
{
    try {
        EndFeedback();
    } catch (...) {
        // The state is reset even when erasing the mark fails; otherwise later mouse moves would
        // go on with the cancelled operation.
        gridState_ = gstNormal;
        throw;
    }
    gridState_ = gstNormal;
}

// ---- the mouse ----------------------------------------------------------------------------------

bool TCustomGrid_gd::IsActiveControl()
{
    if (TCustomForm* form = GetParentForm(this))
        return form->GetActiveControl() == this;
    if (!HandleAllocated())
        return false;
    // Without a parent form the focus is followed up through the parent windows, so a focused
    // child, such as the in-place editor, counts as the grid being active.
    for (HWND h = GetFocus(); h && IsWindow(h); h = ::GetParent(h))
        if (h == GetHandle())
            return true;
    return false;
}

// Decides what a press starts: sizing, selecting, editing or moving a line. The result tells
// MouseDown whether to report the press; it is false only when sizing begins.
bool TCustomGrid_gd::MouseDownBody(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button != mbLeft)
        return true;
    if (Shift.Contains(ssDouble)) {
        DblClick();
        return true;
    }
    GridMetrics m;
    ComputeMetrics(m);
    // The hit test writes straight into the grid's fields, so a hit on a boundary already puts the
    // grid in the sizing state.
    HitTestSizing(X, Y, m, gridState_, sizingIndex_, sizingPos_, sizingOfs_);
    if (gridState_ != gstNormal) {
        if (gridState_ == gstColSizing && IsRightToLeft())
            sizingPos_ = GetClientWidth() - sizingPos_;
        XorSizingLine(m);
        return false;
    }
    TGridCoord c = CellAtPoint(X, Y, m);
    if (c.X >= fixedCols_ && c.Y >= fixedRows_) {
        if (options_.Contains(optEditing)) {
            // Pressing the current cell turns editing on. Pressing another cell only moves there,
            // and the editor follows if editor mode is already on.
            if (c == current_) {
                ShowEditor();
            } else {
                SetCurrentCell(c.X, c.Y, true, true);
                UpdateEditorState();
            }
            Click();
        } else {
            gridState_ = gstSelecting;
            StartTimer();
            if (Shift.Contains(ssShift))
                SetAnchor(c);
            else
                SetCurrentCell(c.X, c.Y, true, true);
        }
        return true;
    }
    // A point outside the cells gives a negative index, hence the checks against 0. The corner
    // where fixed rows and columns meet fits neither test, so it starts no move.
    bool rowMove = options_.Contains(optRowMoving) && c.X >= 0 && c.X < fixedCols_ && c.Y >= fixedRows_;
    bool colMove = !rowMove && options_.Contains(optColMoving) && c.Y >= 0 && c.Y < fixedRows_ &&
                   c.X >= fixedCols_;
    if (!rowMove && !colMove)
        return true;
    moveIndex_ = rowMove ? c.Y : c.X;
    movePos_ = moveIndex_;
    TPoint at{X, Y};
    bool agreed = rowMove ? BeginRowDrag(moveIndex_, movePos_, at) : BeginColDrag(moveIndex_, movePos_, at);
    if (agreed) {
        gridState_ = rowMove ? gstRowMoving : gstColMoving;
        // Pending painting is finished first; done later, it would wipe out the mark and the
        // erasing XOR would then leave a stray one.
        Update();
        XorMoveMark();
        StartTimer();
    }
    return true;
}

void TCustomGrid_gd::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Closing the editor first stores its text in the cell it belongs to, before the press can
    // change the current cell.
    HideEditorWindow();
    if (!Designing() && (CanFocus() || !GetParentForm(this))) {
        SetFocus();
        // If the grid did not become active, for instance because the control being left kept the
        // focus, the press is dropped and the capture released so that no drag begins.
        if (!IsActiveControl()) {
            SetMouseCapture(false);
            return;
        }
    }
    try {
        // A press on a boundary starts sizing and is not reported further.
        if (MouseDownBody(Button, Shift, X, Y))
            TCustomControl::MouseDown(Button, Shift, X, Y);   // the mouse-down event
    } catch (...) {
        // The press failed: no selecting, moving or timer is left behind.
        CancelGridMode();
        throw;
    }
}

void TCustomGrid_gd::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    GridMetrics m;
    ComputeMetrics(m);
    switch (gridState_) {
    case gstSelecting:
    case gstRowMoving:
    case gstColMoving: {
        TGridCoord c = CellAtPoint(X, Y, m);
        // The mouse is followed over scrollable cells up to one line past the last full one, which
        // may be partly visible. Beyond that, TimerTick takes over at its own pace.
        if (c.X >= fixedCols_ && c.Y >= fixedRows_ && c.X <= m.Horz.LastFullCell + 1 &&
            c.Y <= m.Vert.LastFullCell + 1) {
            if (gridState_ == gstSelecting) {
                if (c != anchor_)
                    SetAnchor(c);
            } else if (gridState_ == gstColMoving) {
                TrackMoveMark(X, c.X, {X, Y}, SB_HORZ, false);
            } else {
                TrackMoveMark(Y, c.Y, {X, Y}, SB_VERT, true);
            }
        }
        break;
    }
    case gstRowSizing:
    case gstColSizing:
        // The line is erased at the old position before sizingPos_ changes.
        XorSizingLine(m);
        // The offset is measured along the leading-edge axis, which runs leftwards on
        // screen for right-to-left columns.
        if (gridState_ == gstRowSizing)
            sizingPos_ = Y + sizingOfs_;
        else
            sizingPos_ = IsRightToLeft() ? X - sizingOfs_ : X + sizingOfs_;
        XorSizingLine(m);
        break;
    default:
        break;
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid_gd::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    EndGridMouse(Shift, X, Y);
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid_gd::EndGridMouse(TShiftState Shift, Integer X, Integer Y)
{
    // The destructor resets the state on every way out, exceptions from handlers included, while
    // the switch below can still read which operation is ending.
    struct BackToNormal {
        TGridState& state;
        ~BackToNormal() { state = gstNormal; }
    } backToNormal{gridState_};
    // The release point is taken into the selection first, while the state still says selecting.
    if (gridState_ == gstSelecting)
        MouseMove(Shift, X, Y);
    EndFeedback();
    switch (gridState_) {
    case gstSelecting:
        UpdateEditorState();
        Click();
        break;
    case gstRowSizing:
    case gstColSizing: {
        GridMetrics m;
        ComputeMetrics(m);
        bool cols = gridState_ == gstColSizing;
        if (cols && IsRightToLeft())
            sizingPos_ = GetClientWidth() - sizingPos_;
        const AxisMetrics& a = cols ? m.Horz : m.Vert;
        // Adds up sizes and grid lines to find where the sized line starts. With FixedEnd 50, a
        // first column of 64 and a line width of 1, the second scrolled column starts at 115;
        // dropped at 195, it measures 195 - 115 = 80.
        Int64 start = a.FixedEnd;
        for (Integer i = a.FirstCell; i < sizingIndex_; ++i)
            start += a.Size(i) + a.LineWidth;
        Integer size = MetricPosition(sizingPos_ - start);
        // A size of 1 or less is ignored, so a line cannot be dragged out of sight.
        if (size > 1) {
            if (cols)
                SetColWidths(sizingIndex_, size);
            else
                SetRowHeights(sizingIndex_, size);
            DesignerModified();
        }
        break;
    }
    case gstRowMoving:
    case gstColMoving: {
        bool rows = gridState_ == gstRowMoving;
        TPoint at{X, Y};
        bool agreed = rows ? EndRowDrag(moveIndex_, movePos_, at) : EndColDrag(moveIndex_, movePos_, at);
        if (agreed && moveIndex_ != movePos_) {
            if (rows)
                MoveRow(moveIndex_, movePos_);
            else
                MoveColumn(moveIndex_, movePos_);
            DesignerModified();
        }
        UpdateEditorState();
        break;
    }
    default:
        UpdateEditorState();
        break;
    }
}

// ---- the keyboard -------------------------------------------------------------------------------

void TCustomGrid_gd::KeyDown(Word& Key, TShiftState Shift)
{
    // The inherited call comes first so that a key handler can change or clear the key. A key the
    // grid does not accept becomes 0, which matches no case below.
    TCustomControl::KeyDown(Key, Shift);
    if (!GridAcceptsKey(Key, Shift))
        Key = 0;
    GridMetrics m;
    ComputeMetrics(m);
    TGridCoord cell = current_;
    TGridCoord topLeft = topLeft_;
    // A page is one less than the number of full lines: with columns 3 to 7 in view it is 4, so
    // one stays visible as a bridge. It is at least 1, so paging still moves in a tiny window.
    Integer pageWidth = Max(1, m.Horz.LastFullCell - topLeft_.X);
    Integer pageHeight = Max(1, m.Vert.LastFullCell - topLeft_.Y);
    Integer f = IsRightToLeft() ? -1 : 1;
    bool rowSelect = options_.Contains(optRowSelect);
    bool repaintAll = false;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_PRIOR: cell.Y = topLeft_.Y; break;
        case VK_NEXT: cell.Y = m.Vert.LastFullCell; break;
        case VK_END:
            cell = {colCount_ - 1, rowCount_ - 1};
            repaintAll = IsRightToLeft();
            break;
        case VK_HOME:
            cell = {fixedCols_, fixedRows_};
            repaintAll = IsRightToLeft();
            break;
        case VK_LEFT:
            if (!rowSelect) {
                // The cell and the view move by the same amount, so the cell keeps its place on
                // screen. Either may go out of range here; both are clamped after the switch.
                cell.X -= f * pageWidth;
                topLeft.X -= f * pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                cell.X += f * pageWidth;
                topLeft.X += f * pageWidth;
            }
            break;
        // With Ctrl, the up and down arrows scroll the view and leave the current cell where it
        // is.
        case VK_UP: --topLeft.Y; break;
        case VK_DOWN: ++topLeft.Y; break;
        default: break;
        }
    } else {
        switch (Key) {
        case VK_TAB:
            if (Shift.Contains(ssAlt))
                break;
            if (Shift.Contains(ssShift)) {
                // Tab runs through the scrollable cells and wraps. With one fixed row and column
                // in a grid of 5 columns and 10 rows, cell (4, 3) leads to (1, 4) and (4, 9) back
                // to (1, 1); Shift goes the other way.
                if (--cell.X < fixedCols_) {
                    cell.X = colCount_ - 1;
                    if (--cell.Y < fixedRows_)
                        cell.Y = rowCount_ - 1;
                }
            } else if (++cell.X >= colCount_) {
                cell.X = fixedCols_;
                if (++cell.Y >= rowCount_)
                    cell.Y = fixedRows_;
            }
            break;
        case VK_PRIOR:
            cell.Y -= pageHeight;
            topLeft.Y -= pageHeight;
            break;
        case VK_NEXT:
            cell.Y += pageHeight;
            topLeft.Y += pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                cell.Y = fixedRows_;
            else
                cell.X = fixedCols_;
            break;
        case VK_END:
            if (rowSelect)
                cell.Y = rowCount_ - 1;
            else
                cell.X = colCount_ - 1;
            break;
        case VK_LEFT:
            // With whole rows selected there is no column to move to, so left and right step
            // through the rows instead.
            if (rowSelect)
                cell.Y -= f;
            else
                cell.X -= f;
            break;
        case VK_RIGHT:
            if (rowSelect)
                cell.Y += f;
            else
                cell.X += f;
            break;
        case VK_UP: --cell.Y; break;
        case VK_DOWN: ++cell.Y; break;
        case VK_F2: SetEditorMode(true); break;
        default: break;
        }
    }
    TGridCoord limit = ScrollLimit(m);
    // The outer Max lets the fixed count win when the scroll limit is smaller, so a fixed line
    // never becomes the first scrolled one.
    topLeft.X = Max(fixedCols_, Min(topLeft.X, Max(limit.X, fixedCols_)));
    topLeft.Y = Max(fixedRows_, Min(topLeft.Y, Max(limit.Y, fixedRows_)));
    if (topLeft != topLeft_)
        MoveTopLeft(topLeft.X, topLeft.Y);
    // Corrects the steps taken above: with 10 rows, paging 4 down from row 8 gives 12 and ends at
    // row 9.
    cell.X = Max(fixedCols_, Min(cell.X, colCount_ - 1));
    cell.Y = Max(fixedRows_, Min(cell.Y, rowCount_ - 1));
    if (cell != current_)
        FocusCellAt(cell.X, cell.Y, !Shift.Contains(ssShift));
    if (repaintAll)
        Invalidate();
}

void TCustomGrid_gd::KeyPress(char& Key)
{
    TCustomControl::KeyPress(Key);
    if (!options_.Contains(optAlwaysShowEditor) && Key == '\r') {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        // Clearing the key marks Enter as used up by the switch.
        Key = 0;
    }
}

// ---- the in-place editor ----------------------------------------------------------------------

bool TCustomGrid_gd::CanShowEditor()
{
    // editorMode_ is only the wish to edit; this decides whether the editor may appear now. Unless
    // it is always shown, the grid must also be the active control.
    return options_.Contains(optEditing) && !options_.Contains(optRowSelect) && editorMode_ &&
           !Designing() && HandleAllocated() &&
           (options_.Contains(optAlwaysShowEditor) || IsActiveControl());
}

TInplaceEdit* TCustomGrid_gd::CreateEditor()
{
    return new TInplaceEdit(this);
}

void TCustomGrid_gd::ShowEditor()
{
    // The mode stays on even if the editor cannot appear yet; a later UpdateEditorState, such as
    // the one on gaining focus, then shows it.
    editorMode_ = true;
    UpdateEditorState();
}

void TCustomGrid_gd::HideEditor()
{
    editorMode_ = false;
    HideEditorWindow();
}

void TCustomGrid_gd::SetEditorMode(bool Value)
{
    if (!Value) {
        HideEditor();
        return;
    }
    ShowEditor();
    // Loading a cell selects its whole text, so the next key would replace it. Here the caret goes
    // to the end instead, to let F2 continue the existing text.
    if (inplaceEdit_)
        inplaceEdit_->CollapseSelection();
}

void TCustomGrid_gd::ShowEditorChar(char Ch)
{
    ShowEditor();
    // The character is posted to the editor, where it replaces the selected text of a freshly
    // loaded cell. The Byte cast stops sign extension: a char of -28 is sent as 228.
    if (inplaceEdit_)
        PostMessage(inplaceEdit_->GetHandle(), WM_CHAR, WPARAM(Byte(Ch)), 0);
}

void TCustomGrid_gd::UpdateEditorState()
{
    if (!CanShowEditor())
        return;
    // The cell is noted before its contents load, so a store set off by the loading goes to the
    // right cell. A maximum length of -1 marks contents that may not be modified.
    auto fill = [this] {
        editorCol_ = current_.X;
        editorRow_ = current_.Y;
        inplaceEdit_->LoadContents();
        editorModifiable_ = inplaceEdit_->GetMaxLength() != -1;
        inplaceEdit_->SelectAll();
    };
    if (!inplaceEdit_) {
        inplaceEdit_ = CreateEditor();
        inplaceEdit_->SetGrid(this);
        inplaceEdit_->SetParent(this);
        fill();
    } else if (editorCol_ != current_.X || editorRow_ != current_.Y) {
        // The old text is stored while editorCol_ and editorRow_ still name the old cell; filling
        // first would write it to the wrong one.
        HideEditorWindow();
        fill();
    }
    // Asked again because storing and loading can run handlers that end editing. The editor is
    // also placed anew when the cell is unchanged, as its rectangle may have moved.
    if (CanShowEditor())
        inplaceEdit_->MoveTo(CellRect(current_.X, current_.Y));
}

void TCustomGrid_gd::HideEditorWindow()
{
    if (!inplaceEdit_)
        return;
    auto forget = [this] {
        // With -1 noted, later stores find no cell and do nothing, and the next UpdateEditorState
        // reloads even the same cell. The cell is forgotten before the window is hidden, so a
        // store set off by hiding is ignored too.
        editorCol_ = -1;
        editorRow_ = -1;
        inplaceEdit_->HideWindow();
    };
    try {
        // If the cell rejects the text, the editor is still closed and the exception passed on, so
        // the rejected text is not stored again on the next attempt to hide.
        StoreEditorText();
    } catch (...) {
        forget();
        throw;
    }
    forget();
}

void TCustomGrid_gd::StoreEditorText()
{
    if (inplaceEdit_ && editorCol_ != -1 && editorRow_ != -1)
        SetCellEditText(editorCol_, editorRow_, inplaceEdit_->GetText());
}
