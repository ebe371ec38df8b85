// The text editor the base grid lays over its current cell when it edits in place: a
// borderless masked edit owned and placed by the grid, which hands navigation keys to
// the grid and asks the grid what may be edited.
#pragma once

#include "grid/base/Grids_gd.h"
#include "platform/stdctrls/Mask.h"

class TInplaceEdit : public TCustomMaskEdit {
    TALO_CLASS(TInplaceEdit, TCustomMaskEdit)
public:
    explicit TInplaceEdit(TComponent* AOwner);
    ~TInplaceEdit() override;

    TCustomGrid_gd* GetGrid() const { return grid_; }
    void SetGrid(TCustomGrid_gd* Value) { grid_ = Value; }
    // The message time of the grid's last left-button press.
    DWORD GetClickTime() const { return clickTime_; }
    void SetClickTime(DWORD Value)
    {
        clickTime_ = Value;
        clickArmed_ = true;
    }

    // Mask, text and maximum length of the grid's current cell.
    void LoadContents();
    // Placed over Rect, shown; an empty rectangle hides the editor. MoveTo also repaints.
    void UpdatePosition(const TRect& Rect) { PlaceAt(Rect, false); }
    void MoveTo(const TRect& Rect) { PlaceAt(Rect, true); }
    void HideWindow();
    // No selection, the caret at the end.
    void CollapseSelection();

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

protected:
    void CreateParams(TCreateParams& Params) override;

private:
    void PlaceAt(const TRect& Rect, bool Redraw);
    void SetTextMargins();
    void InvalidateEditor();
    void SendKeyToGrid(Word& Key, TShiftState Shift);
    void FireGridKeyEvent(Word& Key, TShiftState Shift);
    bool CaretAtStart();
    bool CaretAtEnd();
    Integer CaretPos();
    bool CanModify();

    TCustomGrid_gd* grid_ = nullptr;
    DWORD clickTime_ = 0;
    bool clickArmed_ = false;
};
