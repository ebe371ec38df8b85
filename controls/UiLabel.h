// The text label of the forms: a label that draws the library's frames around its text,
// writes it raised, recessed or shadowed, turns it to any angle or lays it along an arc,
// blinks on the shared blink timer, changes colour under the mouse, shortens long
// captions with an ellipsis and follows a frame controller.
#pragma once

#include "controls/UiCommon.h"
#include "platform/stdctrls/StdCtrls.h"

TALO_ENUM(TUiCondenseCaption, ccNone, ccAtEnd, ccWithinPath);
TALO_ENUM(TCenterPoint, cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter,
          cpLowerLeft, cpLowerCenter, cpLowerRight);
TALO_ENUM(TRotation, roNone, roFlat, roCurve);

class TUiLabel : public TCustomLabel, public IFramedByController {
    TALO_CLASS(TUiLabel, TCustomLabel)
public:
    explicit TUiLabel(TComponent* AOwner);
    ~TUiLabel() override;

    void Dispatch(TMessage& Message) override;
    void ApplyFrameController() override;

    // Degrees, 0..359: other values are taken modulo 360.
    Integer GetAngle() const { return FAngle; }
    void SetAngle(Integer Value);
    bool GetBlinking() const { return FBlinking; }
    void SetBlinking(bool Value);
    TColor GetBlinkColor() const { return FBlinkColor; }
    void SetBlinkColor(TColor Value);
    // The shared blink list's phases: one value for every blinking control.
    Word GetBlinkIntervalOff() const;
    void SetBlinkIntervalOff(Word Value);
    Word GetBlinkIntervalOn() const;
    void SetBlinkIntervalOn(Word Value);
    Integer GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(Integer Value);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TFrameStyleEx GetBorderInner() const { return FBorderInner; }
    void SetBorderInner(TFrameStyleEx Value);
    TFrameStyleEx GetBorderOuter() const { return FBorderOuter; }
    void SetBorderOuter(TFrameStyleEx Value);
    TSides GetBorderSides() const { return FBorderSides; }
    void SetBorderSides(TSides Value);
    TColor GetBorderHighlight() const { return FBorderHighlight; }
    void SetBorderHighlight(TColor Value);
    TColor GetBorderShadow() const { return FBorderShadow; }
    void SetBorderShadow(TColor Value);
    Integer GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer Value);
    // Anything but ccNone turns AutoSize off.
    TUiCondenseCaption GetCondenseCaption() const { return FCondenseCaption; }
    void SetCondenseCaption(TUiCondenseCaption Value);
    TColor GetFlatColor() const { return FFlatColor; }
    void SetFlatColor(TColor Value);
    Integer GetFlatColorAdjustment() const { return FFlatColorAdjustment; }
    void SetFlatColorAdjustment(Integer Value);
    TUiFrameController* GetFrameController() const { return FFrameController; }
    void SetFrameController(TUiFrameController* Value);
    TUiFrameControllerNotifications GetFrameControllerNotifications() const { return FFrameControllerNotifications; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }
    TCenterPoint GetCenterPoint() const { return FCenterPoint; }
    void SetCenterPoint(TCenterPoint Value);
    TColor GetFlyByColor() const { return FFlyByColor; }
    void SetFlyByColor(TColor Value);
    bool GetFlyByEnabled() const { return FFlyByEnabled; }
    void SetFlyByEnabled(bool Value);
    bool GetLightTextStyle() const { return FLightTextStyle; }
    void SetLightTextStyle(bool Value);
    TRotation GetRotation() const { return FRotation; }
    void SetRotation(TRotation Value);
    TColor GetHighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor Value);
    TColor GetShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    Integer GetShadowDepth() const { return FShadowDepth; }
    void SetShadowDepth(Integer Value);
    Integer GetTextMargin() const { return FTextMargin; }
    void SetTextMargin(Integer Value);
    TTextStyle GetTextStyle() const { return FTextStyle; }
    void SetTextStyle(TTextStyle Value);

    // The colour the text is drawn in now: the font colour, or BlinkColor in the blink phase.
    TColor DisplayColor() const { return FDisplayColor; }

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler* Filer) override;
    void AdjustBounds() override;
    void Paint() override;

    // Phase 1 shows BlinkColor, phase 0 the normal colour.
    virtual void ShowBlinkPhase(Byte Phase);
    // Grows Rect (at the origin) from the text's size to the label's: frames, border and
    // shadow, turned by the angle of flat rotated text.
    virtual void AddFrameExtent(TRect& Rect);
    // The area inside the frames (and the border, with IncludeBorderWidth).
    virtual void RemoveFrameExtent(TRect& Rect, bool IncludeBorderWidth);

private:
    // Changes a frame setting: stores it, fits the size and repaints.
    template <class T>
    void SetFrameValue(T& Field, T Value);
    template <class T>
    void SetAndInvalidate(T& Field, T Value);
    // The copies the text style draws before the text: raised and recessed ones a pixel
    // off, the shadow ShadowOffset right and down.
    template <class Draw>
    void DrawStylePasses(Draw draw, Integer ShadowOffset) const;
    // The font becomes "Verdana" when rotated text needs a TrueType face.
    void EnsureRotatableFont();
    TAlignment DrawnAlignment() const;
    UINT CondenseFlag() const;
    TPoint CenterPointPos() const;
    void PaintStraightText();
    void PaintCurvedText();

    Integer FAngle = 0;
    bool FBlinking = false;
    TColor FBlinkColor = clHighlight;
    Integer FBevelWidth = 1;
    TFrameStyleEx FBorderInner = fsNone;
    TFrameStyleEx FBorderOuter = fsNone;
    TSides FBorderSides = AllSides;
    TColor FBorderColor = clBtnFace;
    TColor FBorderHighlight = clBtnHighlight;
    TColor FBorderShadow = clBtnShadow;
    Integer FBorderWidth = 0;
    TUiCondenseCaption FCondenseCaption = ccNone;
    TColor FFlatColor = clBtnShadow;
    Integer FFlatColorAdjustment = 30;
    TUiFrameController* FFrameController = nullptr;
    TUiFrameControllerNotifications FFrameControllerNotifications =
        TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications);
    TCenterPoint FCenterPoint = cpCenter;
    TColor FFlyByColor = clHighlight;
    bool FFlyByEnabled = false;
    bool FLightTextStyle = false;
    TRotation FRotation = roNone;
    TColor FHighlightColor = clBtnHighlight;
    TColor FShadowColor = clBtnShadow;
    Integer FShadowDepth = 2;
    Integer FTextMargin = 0;
    TTextStyle FTextStyle = tsNormal;

    TColor FNormalColor = clWindowText;    // the font colour, remembered
    TColor FDisplayColor = clWindowText;   // what the text is drawn in
    TColor FFlyBySavedColor = clWindowText;
    bool FFlyByShowing = false;            // the mouse is over and the fly-by colour shows
    bool FConstructing = false;            // the parent's colour is not taken meanwhile
};
