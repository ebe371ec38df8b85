// The self-drawn check-box editor of check cells, and the picture strip every check box
// and the grid's own drawing of check cells take their pictures from.
#pragma once

#include "grid/base/GDGridControl.h"
#include "platform/core/Variant.h"

class TBitmap;

// The program's check-box pictures: 13 x 234, eighteen cells of 13 x 13. Cells 0-8 are
// three groups (stCross, stCheck, stFlat) of checked, unchecked and grayed; cells 9-17 the
// same pressed. Drawn on first use, freed at the grid library's shut-down.
TBitmap* CheckBoxStrip();
void FreeCheckBoxStrip();
constexpr Integer CheckBoxSize = 13;

class TgdGridCheckBox : public TgdGridControl {
    TALO_CLASS(TgdGridCheckBox, TgdGridControl)

public:
    explicit TgdGridCheckBox(TComponent* AOwner);

    // 0 unchecked, 1 checked, 2 grayed.
    Integer GetState() const { return state_; }
    const Variant& GetValue() const { return value_; }
    // A program change: only when CanChange(false) allows it.
    void SetValue(const Variant& Value);
    // A user change: only when StartEdit(false) allows it.
    void SetValueByUser(const Variant& Value, bool Interactive);
    // Stores the value, derives the state (a number outside 0..2 is grayed), clears the
    // undo copy, repaints and fires OnEditChange(true) and OnValueChanged.
    void SetValueInternal(const Variant& Value, bool ByUser, bool Interactive);
    // The next state: checked after unchecked, grayed after checked with AllowGrayed,
    // else unchecked. The first change of an edit keeps an undo copy.
    void Toggle();
    // Restores the value before the edit (Esc, Ctrl+Z); false without an undo copy.
    bool Undo(bool ByUser);
    bool GetHasUndo() const { return hasUndo_; }

    const String& GetCheckBoxValues() const { return checkBoxValues_; }
    void SetCheckBoxValues(const String& Value) { checkBoxValues_ = Value; }
    bool GetAllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
    TgdCheckBoxStyle GetStyle() const { return style_; }
    void SetStyle(TgdCheckBoxStyle Value);

    // The box is drawn pressed (the mouse or the space bar holds it down).
    bool ShowsPressed() const;
    // The strip with the cell for a state (pressed when allowed and shown so) and the
    // raster operation: MERGECOPY for flat boxes, which take the brush where the picture
    // is white, else SRCCOPY.
    TBitmap* GetCheckBitmap(Integer State, bool PressedAllowed, TRect& Source, DWORD& Rop) const;
    // Draws the box of the current state centred in rect, with a focus rectangle around
    // the picture when focused.
    void PaintCheck(TCanvas* Canvas, const TRect& Rect, bool Focused);
    // Ends a mouse press without toggling (the capture was taken away).
    void EndMouseTracking();

    bool AcceptsChar(char Ch) override { return Ch == ' '; }
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void KeyUp(Word& Key, TShiftState Shift) override;

protected:
    void Paint() override;
    void FocusGained() override;
    void FocusLost() override;

private:
    bool PressUnderWay() const { return mouseTracking_ || spacePressed_; }
    void ToggleAndRepaint();
    void MouseReleased();

    Integer state_ = 0;
    Variant value_ = Variant(Byte(0));
    String checkBoxValues_;
    bool allowGrayed_ = false;
    TgdCheckBoxStyle style_ = stCheck;
    Variant undoValue_ = Variant(Byte(0));
    bool hasUndo_ = false;
    bool mouseTracking_ = false;
    bool mousePressed_ = false;
    bool spacePressed_ = false;
    bool spaceRefused_ = false;
};
