#include "platform/stdctrls/CheckLst.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

namespace {

// The check box's side, and the room left and right of it.
constexpr Integer CheckSize = 13;
constexpr Integer CheckMargin = 2;

} // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
    SetStyle(lbOwnerDrawFixed);
}

Integer TCheckListBox::CheckAreaWidth() { return CheckSize + 2 * CheckMargin; }

void TCheckListBox::CreateParams(TCreateParams& Params)
{
    TCustomListBox::CreateParams(Params);
    // The boxes are drawn by the list itself, so its rows are always owner-drawn.
    if (!(Params.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) Params.Style |= LBS_OWNERDRAWFIXED;
}

void TCheckListBox::CreateWnd()
{
    // The rows go back into the new window one by one (a sorted window puts each in its
    // place), each taking the state it had in the old window.
    states_.clear();
    restored_ = 0;
    TCustomListBox::CreateWnd();
    saved_.clear();
}

void TCheckListBox::DestroyWnd()
{
    saved_ = states_;
    TCustomListBox::DestroyWnd();
}

Integer TCheckListBox::CheckIndex(Integer Index)
{
    GetHandle();   // the states live with the window's rows
    if (Index < 0 || Index >= Integer(states_.size()))
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return Index;
}

TCheckBoxState TCheckListBox::GetState(Integer Index) { return states_[size_t(CheckIndex(Index))]; }

void TCheckListBox::SetState(Integer Index, TCheckBoxState Value)
{
    TCheckBoxState& state = states_[size_t(CheckIndex(Index))];
    if (state == Value) return;
    state = Value;
    InvalidateRow(Index);
}

bool TCheckListBox::GetChecked(Integer Index) { return GetState(Index) == cbChecked; }

void TCheckListBox::SetChecked(Integer Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }

void TCheckListBox::InvalidateRow(Integer Index)
{
    RECT r = ItemRect(Index);
    InvalidateRect(GetHandle(), &r, false);
}

void TCheckListBox::ToggleClickCheck(Integer Index)
{
    if (Index < 0 || Index >= Integer(states_.size()) || !GetEnabled()) return;
    SetState(Index, states_[size_t(Index)] == cbChecked ? cbUnchecked : cbChecked);
    if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::KeyPress(char& Key)
{
    TCustomListBox::KeyPress(Key);
    if (Key != ' ') return;
    // The space bar turns the current row over instead of searching for a blank.
    ToggleClickCheck(GetItemIndex());
    Key = 0;
}

void TCheckListBox::WndProc(TMessage& Message)
{
    TCustomListBox::WndProc(Message);
    // Follow the window's rows: the answer of an addition is the new row's place.
    switch (Message.Msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        if (Message.Result >= 0 && Message.Result <= LRESULT(states_.size())) {
            const TCheckBoxState state = restored_ < saved_.size() ? saved_[restored_++] : cbUnchecked;
            states_.insert(states_.begin() + Message.Result, state);
        }
        break;
    case LB_DELETESTRING:
        if (Message.Result != LB_ERR && Message.WParam < states_.size()) states_.erase(states_.begin() + Message.WParam);
        break;
    case LB_RESETCONTENT:
        states_.clear();
        break;
    default:
        break;
    }
}

void TCheckListBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_DRAWITEM: {
        // The box first, on the control's colour, then the row right of it as any
        // owner-drawn row (selection, OnDrawItem, focus rectangle).
        DRAWITEMSTRUCT* dis = MessageAs<TWMDrawItem>(Message).DrawItemStruct;
        const Integer index = Integer(dis->itemID);
        if (index >= 0) {
            RECT area = dis->rcItem;
            area.Right = area.Left + CheckAreaWidth();
            TCanvas* canvas = GetCanvas();
            canvas->SetHandle(dis->hDC);
            canvas->GetBrush()->SetColor(GetColor());
            canvas->FillRect(area);
            canvas->SetHandle(nullptr);
            const Integer top = area.Top + (area.Bottom - area.Top - CheckSize) / 2;
            RECT box = Rect(area.Left + CheckMargin, top, area.Left + CheckMargin + CheckSize, top + CheckSize);
            const TCheckBoxState state = index < Integer(states_.size()) ? states_[size_t(index)] : cbUnchecked;
            UINT flags = DFCS_BUTTONCHECK;
            if (state == cbChecked) flags |= DFCS_CHECKED;
            if (state == cbGrayed) flags |= DFCS_BUTTON3STATE | DFCS_CHECKED;
            if (!GetEnabled()) flags |= DFCS_INACTIVE;
            DrawFrameControl(dis->hDC, &box, DFC_BUTTON, flags);
            dis->rcItem.Left = area.Right;
        }
        TCustomListBox::Dispatch(Message);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The press selects the row as in any list; on the box it also turns it over.
        const TPoint at = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        TCustomListBox::Dispatch(Message);
        const Integer index = ItemAtPos(at, true);
        if (index >= 0 && at.X >= ItemRect(index).Left && at.X < ItemRect(index).Left + CheckAreaWidth())
            ToggleClickCheck(index);
        return;
    }
    default:
        TCustomListBox::Dispatch(Message);
    }
}
