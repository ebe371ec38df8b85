// Drop-down pickers for a colour and a line style, opened under a tool bar button in a
// pop-up window that goes away when it loses the focus. A caller constructs the picker
// with the button, sets its event (and Tag when several pickers share a handler) and
// never frees it: the pop-up frees it with itself.
//
// The colour palette (6 rows of 8) is one table for the whole program: colours chosen
// through "Other..." are added to its free places and stay until the program ends.
#pragma once

#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

#include <array>
#include <optional>

class TrptPopupForm;

class TrptColorPalette {
public:
    static constexpr Integer Count = 48;
    static constexpr Integer Columns = 8;
    TrptColorPalette() { Reset(); }
    TColor Get(Integer Index) const { return colors_[size_t(Index)]; }
    // A colour not in the table takes the first free place (button-face) among the last
    // ten; with none free the custom colours move down one place, dropping the oldest,
    // and the new one takes the last place.
    void AddCustom(TColor Color);
    // The table as the program starts with it.
    void Reset();

private:
    std::array<TColor, Count> colors_{};
};

TrptColorPalette& rptColorPalette();

// Where the pointer is in a colour picker: a palette index, or none for the "Other..."
// button below the swatches.
std::optional<Integer> ColorSelectorIndexAt(Integer X, Integer Y);
// The line style (0 solid ... 5 double) under a point of a line picker; above the first
// item is the first, below the last the last.
Integer LineSelectorItemAt(Integer Y);

class TrptCustomSelector : public TPanel {
    TALO_CLASS(TrptCustomSelector, TPanel)
public:
    // Marks the item under (X, Y): as pressed while the button is down.
    virtual void HighlightItem(Integer X, Integer Y, bool Pressed) = 0;
    TrptPopupForm* GetPopup() const { return popup_; }
    void Dispatch(TMessage& Message) override;

protected:
    // Opens a pop-up under Opener (its client point (0, height + 2)) holding the picker,
    // sized Width by Height, with the opener's Tag.
    TrptCustomSelector(TControl* Opener, Integer Width, Integer Height);
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void Paint() override;
    // After a choice: hides the pop-up, which then goes with the picker.
    void ClosePopup();
    // The frame of the highlight drawn by Paint; empty for none.
    TRect highlight_;
    bool pressed_ = false;

private:
    TrptPopupForm* popup_;
};

class TrptColorSelector : public TrptCustomSelector {
    TALO_CLASS(TrptColorSelector, TrptCustomSelector)
public:
    explicit TrptColorSelector(TControl* Opener);
    void HighlightItem(Integer X, Integer Y, bool Pressed) override;
    // The colour shown first in the colour dialog and, after a choice, the one chosen.
    TColor GetColor() const { return color_; }
    void SetColor(TColor Value) { color_ = Value; }
    TNotifyEvent OnColorChanged;

protected:
    void Paint() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // The colour dialog behind "Other..."; false when it was cancelled.
    bool ChooseOther();
    TColor color_ = clBlack;
};

class TrptLineSelector : public TrptCustomSelector {
    TALO_CLASS(TrptLineSelector, TrptCustomSelector)
public:
    explicit TrptLineSelector(TControl* Opener);
    void HighlightItem(Integer X, Integer Y, bool Pressed) override;
    // The chosen style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 double.
    Integer GetStyle() const { return style_; }
    TNotifyEvent OnStyleChanged;

protected:
    void Paint() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    Integer style_ = 0;
};
