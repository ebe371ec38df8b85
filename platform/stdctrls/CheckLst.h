// Check list box: an owner-drawn list box with a check box at the left of every row. A
// click on the box or the space bar on the current row turns it over and tells
// OnClickCheck; the program reads and sets each row's state. Rows painted by OnDrawItem
// get the rectangle right of the box.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

#include <vector>

class TCheckListBox : public TCustomListBox {
    TALO_CLASS(TCheckListBox, TCustomListBox)
public:
    explicit TCheckListBox(TComponent* AOwner);

    // EListError for an index outside the list.
    bool GetChecked(Integer Index);
    void SetChecked(Integer Index, bool Value);
    TCheckBoxState GetState(Integer Index);
    void SetState(Integer Index, TCheckBoxState Value);
    // The width at the left of each row that the check box takes.
    static Integer CheckAreaWidth();

    // After the user turned a row's check box over.
    TNotifyEvent OnClickCheck;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void KeyPress(char& Key) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    // The user's turn: unchecked and grayed become checked, checked unchecked.
    void ToggleClickCheck(Integer Index);
    Integer CheckIndex(Integer Index);
    void InvalidateRow(Integer Index);

    // One state per row of the window, kept in step with the window's rows as they are
    // added, inserted and deleted, and carried over when the window is made anew: the
    // states of the old window's rows in order, and how many went back already.
    std::vector<TCheckBoxState> states_;
    std::vector<TCheckBoxState> saved_;
    size_t restored_ = 0;
};
