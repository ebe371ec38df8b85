// A windowless rectangle that draws only a configurable frame and reports the area inside
// it as its client area; and the library's table of named colours.
#pragma once

#include "controls/UiCommon.h"
#include "platform/ui/Controls.h"

#include <array>

class TUiBorder : public TGraphicControl, public IFramedByController {
    TALO_CLASS(TUiBorder, TGraphicControl)
public:
    explicit TUiBorder(TComponent* AOwner);
    ~TUiBorder() override;

    // Inside the frames; the empty rectangle when the frames leave nothing.
    TRect GetClientRect() override;
    void ApplyFrameController() override;

    Integer GetBevelWidth() const { return FBevelWidth; }
    virtual void SetBevelWidth(Integer Value);
    Integer GetBorderWidth() const { return FBorderWidth; }
    virtual void SetBorderWidth(Integer Value);
    TColor GetBorderColor() const { return FBorderColor; }
    virtual void SetBorderColor(TColor Value);
    TColor GetBorderHighlight() const { return FBorderHighlight; }
    virtual void SetBorderHighlight(TColor Value);
    TColor GetBorderShadow() const { return FBorderShadow; }
    virtual void SetBorderShadow(TColor Value);
    TFrameStyleEx GetBorderInner() const { return FBorderInner; }
    virtual void SetBorderInner(TFrameStyleEx Value);
    TFrameStyleEx GetBorderOuter() const { return FBorderOuter; }
    virtual void SetBorderOuter(TFrameStyleEx Value);
    TSides GetBorderSides() const { return FBorderSides; }
    virtual void SetBorderSides(TSides Value);
    TColor GetFlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor Value);
    // Kept within -255..255.
    Integer GetFlatColorAdjustment() const { return FFlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(Integer Value);
    TUiFrameController* GetFrameController() const { return FFrameController; }
    virtual void SetFrameController(TUiFrameController* Value);
    TUiFrameControllerNotifications GetFrameControllerNotifications() const { return FFrameControllerNotifications; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    // Takes the border width and the frames off Rect.
    virtual void RemoveFrameExtent(TRect& Rect);

private:
    // Stores a changed frame setting and repaints at once.
    template <class T>
    void SetFrameValue(T& Field, T Value);

    Integer FBevelWidth = 1;
    Integer FBorderWidth = 0;
    TColor FBorderColor = clBtnFace;
    TColor FBorderHighlight = clBtnHighlight;
    TColor FBorderShadow = clBtnShadow;
    TFrameStyleEx FBorderInner = fsNone;
    TFrameStyleEx FBorderOuter = fsGroove;
    TSides FBorderSides = AllSides;
    TColor FFlatColor = clBtnShadow;
    Integer FFlatColorAdjustment = 30;
    TUiFrameController* FFrameController = nullptr;
    TUiFrameControllerNotifications FFrameControllerNotifications =
        TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications);
};

// A colour of the library's colour table with its English name.
struct TUiNamedColor {
    TColor Color;
    const char* Name;
};

// Forty explicit colours, then the system colours.
extern const std::array<TUiNamedColor, 70> UiNamedColors;
