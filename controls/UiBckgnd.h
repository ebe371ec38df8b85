// A thin bar filled with a gradient that fades from its colour to a highlight colour,
// across its thickness or along it: a separator between parts of a form.
#pragma once

#include "controls/UiCommon.h"
#include "platform/ui/Controls.h"

TALO_ENUM(TUiHighlightLocation, hlCenter, hlUpperLeft, hlLowerRight);

class TUiSeparator : public TGraphicControl {
    TALO_CLASS(TUiSeparator, TGraphicControl)
public:
    explicit TUiSeparator(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    TColor GetHighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor Value);
    TUiHighlightLocation GetHighlightLocation() const { return FHighlightLocation; }
    void SetHighlightLocation(TUiHighlightLocation Value);
    // Changing it (outside loading) swaps Width and Height.
    TOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TOrientation Value);
    bool GetShowGradient() const { return FShowGradient; }
    void SetShowGradient(bool Value);

    // The gradient the properties give: its direction and its two colours.
    TGradientDirection GradientDirection() const { return FDirection; }
    TColor GradientStart() const { return FStartColor; }
    TColor GradientStop() const { return FStopColor; }

protected:
    void Loaded() override;
    void Resize() override;
    void Paint() override;

private:
    void UpdateGradient();

    TColor FHighlightColor = clHighlight;
    TUiHighlightLocation FHighlightLocation = hlCenter;
    TOrientation FOrientation = orHorizontal;
    bool FShowGradient = true;
    TGradientDirection FDirection = gdVerticalCenter;
    TColor FStartColor = clWindow;
    TColor FStopColor = clHighlight;
    // Created in the form designer: the first resize gives the default size.
    bool FSizePending = false;
};
