// The base grid's in-place editor.
#include "grid/base/Grids_gdInplaceEdit.h"

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner)
{
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetTabStop(false);
    SetBorderStyle(bsNone);
    SetDoubleBuffered(false);
}

// The grid's pointer is cleared only while it still names this editor, so destroying an old editor
// leaves a newer one in place.
TInplaceEdit::~TInplaceEdit()
{
    if (grid_ && grid_->inplaceEdit_ == this)
        grid_->inplaceEdit_ = nullptr;
}

void TInplaceEdit::CreateParams(TCreateParams& Params)
{
    TCustomMaskEdit::CreateParams(Params);
    // A multi-line edit takes a formatting rectangle and sends no change notification
    // when its text is set by the grid.
    Params.Style |= ES_MULTILINE;
}

bool TInplaceEdit::CanModify()
{
    return grid_ && grid_->EditorCanModify();
}

// The order matters: the old text goes first, so the new mask is never applied to the previous
// cell's text, and the mask is in place before the new text arrives.
void TInplaceEdit::LoadContents()
{
    Integer col = grid_->GetCol(), row = grid_->GetRow();
    SetText("");
    SetEditMask(grid_->GetCellEditMask(col, row));
    SetText(grid_->GetCellEditText(col, row));
    SetMaxLength(grid_->GetEditorMaxLength());
}

// ---- placing ------------------------------------------------------------------------------------

void TInplaceEdit::InvalidateEditor()
{
    // Validating first drops whatever update was pending; the whole client area is then marked
    // once, with its background to be erased.
    HWND h = GetHandle();
    ValidateRect(h, nullptr);
    InvalidateRect(h, nullptr, true);
    // The grid does not paint what the editor covers.
    RECT r;
    ::GetClientRect(h, &r);
    POINT corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
    HWND g = grid_->GetHandle();
    MapWindowPoints(h, g, corners, 2);
    RECT inGrid{corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
    ValidateRect(g, &inGrid);
    InvalidateRect(g, &inGrid, false);
}

// The formatting rectangle leaves 2 pixels at the left, top and right but none at the bottom: a 64
// x 24 editor gets 2, 2, 62, 24. EM_SETRECTNP works only on a multi-line edit, hence the style set
// in CreateParams.
void TInplaceEdit::SetTextMargins()
{
    RECT r{2, 2, GetWidth() - 2, GetHeight()};
    SendMessage(GetHandle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
    SendMessage(GetHandle(), EM_SCROLLCARET, 0, 0);
}

void TInplaceEdit::PlaceAt(const TRect& Rect, bool Redraw)
{
    // An empty rectangle is what the grid's geometry yields for a cell that is scrolled out of
    // view.
    if (IsRectEmpty(Rect)) {
        HideWindow();
        return;
    }
    HWND h = GetHandle();
    // Visibility has to be read before SetWindowPos shows the window; an editor that was hidden is
    // then always repainted.
    Redraw = Redraw || !IsWindowVisible(h);
    // Runs at the old position, because the move below is made without redrawing and the grid must
    // repaint the cells being uncovered.
    InvalidateEditor();
    SetWindowPos(h, nullptr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
    SetTextMargins();
    if (Redraw)
        InvalidateEditor();
    // Focus is taken over only from the grid itself, so placing the editor does not pull it away
    // from another control.
    if (grid_->Focused())
        ::SetFocus(h);
}

void TInplaceEdit::HideWindow()
{
    if (!HandleAllocated() || !IsWindowVisible(GetHandle()))
        return;
    // Read before hiding, since a hidden window can no longer be relied on to hold the focus that
    // is handed back to the grid below.
    bool hadFocus = Focused();
    InvalidateEditor();
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
    if (hadFocus)
        ::SetFocus(grid_->GetHandle());
}

void TInplaceEdit::CollapseSelection()
{
    // A start beyond the text is cut to its length, so the caret lands at the end with nothing
    // selected.
    SendMessage(GetHandle(), EM_SETSEL, WPARAM(0x7FFFFFFF), LPARAM(-1));
}

// ---- keys ---------------------------------------------------------------------------------------

void TInplaceEdit::SendKeyToGrid(Word& Key, TShiftState Shift)
{
    grid_->KeyDown(Key, Shift);
    // Cleared whatever the grid did with the key, so KeyDown's last step does not pass it to the
    // edit control too.
    Key = 0;
}

void TInplaceEdit::FireGridKeyEvent(Word& Key, TShiftState Shift)
{
    if (grid_->OnKeyDown)
        grid_->OnKeyDown(grid_, Key, Shift);
}

// EM_GETSEL does not tell which end of the selection holds the caret. With "abcd" selected
// backwards from the end to 1 it reports 1 and 4, while the caret is at 1; so a focused editor
// looks up the character at the caret's pixel position. Otherwise the selection's end serves.
Integer TInplaceEdit::CaretPos()
{
    HWND h = GetHandle();
    POINT p;
    if (GetFocus() == h && ::GetCaretPos(&p))
        return LOWORD(uintptr_t(SendMessage(h, EM_CHARFROMPOS, 0, PointToLParam(p.X, p.Y))));
    DWORD start = 0, end = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return Integer(end);
}

// True for a bare caret at 0, or for fully selected text with the caret at its front. In "abcd" a
// selection of 0 to 2 gives false, so the arrow key still works inside the text.
bool TInplaceEdit::CaretAtStart()
{
    DWORD start = 0, end = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return CaretPos() == 0 && start == 0 && (end == 0 || Integer(end) == GetTextLen());
}

bool TInplaceEdit::CaretAtEnd()
{
    DWORD start = 0, end = 0;
    SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    Integer len = GetTextLen();
    return CaretPos() == len && (start == 0 || start == end) && Integer(end) == len;
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    bool movingOn = grid_->GetOptions().Contains(optAlwaysShowEditor);
    bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        SendKeyToGrid(Key, Shift);
        break;
    case VK_TAB:
        if (!Shift.Contains(ssAlt))
            SendKeyToGrid(Key, Shift);
        break;
    case VK_INSERT:
        if (Shift.Empty())
            SendKeyToGrid(Key, Shift);
        else if (Shift == TShiftState{ssShift} && !CanModify())
            Key = 0;
        break;
    case VK_DELETE:
        if (ctrl)
            SendKeyToGrid(Key, Shift);
        else if (!CanModify())
            Key = 0;
        break;
    // These keys leave the cell only when the editor is always shown, and then only with Ctrl or
    // with the caret already at the matching edge; otherwise they move within the text.
    case VK_LEFT:
    case VK_HOME:
        if (movingOn && (ctrl || CaretAtStart()))
            SendKeyToGrid(Key, Shift);
        break;
    case VK_RIGHT:
    case VK_END:
        if (movingOn && (ctrl || CaretAtEnd()))
            SendKeyToGrid(Key, Shift);
        break;
    case VK_F2:
        FireGridKeyEvent(Key, Shift);
        // The handler receives the key by reference and may have cleared or replaced it.
        if (Key == VK_F2) {
            CollapseSelection();
            Key = 0;   // the edit control never sees it
            return;
        }
        break;
    default:
        break;
    }
    if (Key != 0) {
        FireGridKeyEvent(Key, Shift);
        TCustomMaskEdit::KeyDown(Key, Shift);
    }
}

void TInplaceEdit::KeyPress(char& Key)
{
    grid_->KeyPress(Key);
    // Read after the grid has handled the key, which it may have changed or cleared; a cleared key
    // gives 0 and matches no case below.
    Byte code = Byte(Key);
    if (code >= 32 && !grid_->EditorAcceptsChar(Key)) {
        Key = 0;
        MessageBeep(0);
        code = 0;
    }
    switch (code) {
    case 9:
    case 27:
        Key = 0;
        break;
    // Enter toggles between everything selected and a bare caret at the end. Clearing the key
    // keeps a line break out of the multi-line edit.
    case 13: {
        DWORD start = 0, end = 0;
        SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (start == 0 && Integer(end) == GetTextLen())
            CollapseSelection();
        else
            SelectAll();
        Key = 0;
        break;
    }
    // Backspace, Ctrl+V and Ctrl+X change the text though their codes are below 32, so they need
    // their own check.
    case 8:
    case 22:
    case 24:
        if (!CanModify())
            Key = 0;
        break;
    default:
        if (code >= 32 && !CanModify())
            Key = 0;
        break;
    }
    if (Key != 0)
        TCustomMaskEdit::KeyPress(Key);
}

void TInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
    grid_->KeyUp(Key, Shift);
}

void TInplaceEdit::DblClick()
{
    grid_->DblClick();
}

bool TInplaceEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    return grid_->DoMouseWheel(Shift, WheelDelta, MousePos);
}

// ---- messages -------------------------------------------------------------------------------------

void TInplaceEdit::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS:
        // The grid stays its form's focused control while its editor has the focus.
        if (ReportFocusAs(this, grid_))
            Dispatch(Message);
        return;
    case WM_LBUTTONDOWN:
        // A press right after the grid's own press (which opened the editor) is a
        // double click.
        if (clickArmed_ && DWORD(GetMessageTime() - clickTime_) < GetDoubleClickTime())
            Message.Msg = WM_LBUTTONDBLCLK;
        // The mark serves a single press; the next one counts as an ordinary click.
        clickTime_ = 0;
        clickArmed_ = false;
        break;
    default:
        break;
    }
    TCustomMaskEdit::WndProc(Message);
}

void TInplaceEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // The inherited answer comes first because the Tab bit is added to its result.
        TCustomMaskEdit::Dispatch(Message);
        if (grid_->GetOptions().Contains(optTabs))
            Message.Result |= DLGC_WANTTAB;
        return;
    // These messages can also come from the edit's context menu, bypassing the key checks, so
    // permission is asked again here.
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
        if (CanModify())
            TCustomMaskEdit::Dispatch(Message);
        return;
    case CM_SHOWINGCHANGED:
        return;   // the grid shows and hides the window itself
    default:
        TCustomMaskEdit::Dispatch(Message);
        return;
    }
}
