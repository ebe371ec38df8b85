// A container panel with a one-pixel two-colour frame, a single-line caption and an
// optional see-through background.
#pragma once

#include "platform/stdctrls/ExtCtrls.h"

class TFlatPanel : public TCustomPanel {
    TALO_CLASS(TFlatPanel, TCustomPanel)
public:
    explicit TFlatPanel(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    bool GetTransparent() const { return FTransparent; }
    // Repaints even when the value is the same.
    void SetTransparent(bool Value);
    // Sets the frame's top and left colour (index 0) or its right and bottom colour (index 1).
    void SetColors(Integer Index, TColor Value);
    TColor GetColorHighLight() const { return FColorHighLight; }
    void SetColorHighLight(TColor Value) { SetColors(0, Value); }
    TColor GetColorShadow() const { return FColorShadow; }
    void SetColorShadow(TColor Value) { SetColors(1, Value); }

protected:
    void Paint() override;

private:
    bool FTransparent = false;
    TColor FColorHighLight = 0x8396A0;
    TColor FColorShadow = 0x8396A0;
};
