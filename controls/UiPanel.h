// The containers most forms are built on: the panel with outer and inner frames, a flat
// or gradient face, a grid of dots or lines, a vertically aligned caption, transparency
// over its parent and a memory of its children's enabled states; the group box with its
// six captioned styles; the status bar that hosts status panes and draws a size grip;
// and the dock manager that paints the caption bars of a panel's docked clients.
#pragma once

#include "controls/UiCommon.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/Docking.h"

#include <memory>
#include <utility>
#include <vector>

TALO_ENUM(TUiGridStyle, gsDots, gsDottedLines, gsSolidLines);
TALO_ENUM(TUiGroupBoxStyle, gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline);

class TUiCustomPanel;

// The dock tree of a panel: each docked client gets a caption bar ("grabber") at its top,
// or at its left in panels aligned to the top or bottom.
class TUiPanelDockManager : public TDockTree {
    TALO_CLASS(TUiPanelDockManager, TDockTree)
public:
    static constexpr Integer GrabberSize = 14;

    // Unless the panel is being designed, watches its messages: a command or a mouse
    // activation repaints it.
    explicit TUiPanelDockManager(TUiCustomPanel* DockSite);
    ~TUiPanelDockManager() override;

    TUiCustomPanel* GetDockSite() const { return FPanel; }
    TFont* GetCaptionFont() const { return FCaptionFont.get(); }
    // Panels aligned to the top or the bottom put the grabber at the left.
    bool GrabberAtLeft() const;
    // Takes the grabber off a docked client's rectangle.
    void AdjustDockRect(TControl* Client, TRect& DockRect) override;
    // The grabber of Client, whose docked rectangle (grabber included) is ARect: the
    // caption bar in the caption colours of the client's focus, with a close cross.
    void PaintDockFrame(TCanvas* Canvas, TControl* Client, const TRect& ARect) override;

private:
    TUiCustomPanel* FPanel;
    std::unique_ptr<TFont> FCaptionFont;
    TWndMethod FPreviousWindowProc;
    bool FHooked = false;
};

class TUiCustomPanel : public TCustomPanel, public IFramedByController {
    TALO_CLASS(TUiCustomPanel, TCustomPanel)
public:
    explicit TUiCustomPanel(TComponent* AOwner);
    ~TUiCustomPanel() override;

    void Dispatch(TMessage& Message) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void AdjustClientRect(TRect& Rect) override;
    void ApplyFrameController() override;
    // The whole panel: its border (BorderWidth) lies inside, between the frames, where
    // the panel paints it, and the window has no border of its own.
    TRect GetClientRect() override;

    // The mouse position in client coordinates.
    virtual TPoint CursorClientPos();
    // The area inside the frames on the sides in BorderSides (and inside BorderWidth on
    // every side when asked).
    virtual void AdjustForFrames(TRect& Rect, bool IncludeBorderWidth);
    // The rectangle the frames are painted on: (0, 0, Width, Height).
    virtual TRect WholeRect();
    // How far the frame strips repainted after a size change reach inside the frames.
    virtual TPoint MarginExtent();
    // The two colours of the gradient face.
    virtual void GradientColors(TColor& Start, TColor& Stop);
    // The colour (and its adjustment) of flat frames.
    virtual void FrameFlatColor(TColor& Color, Integer& Adjustment);
    TUiPanelDockManager* GetPanelDockManager() const;

    TAlignmentVertical GetAlignmentVertical() const { return FAlignmentVertical; }
    virtual void SetAlignmentVertical(TAlignmentVertical Value);
    TColor GetBorderColor() const { return FBorderColor; }
    virtual void SetBorderColor(TColor Value);
    TFrameStyleEx GetBorderInner() const { return FBorderInner; }
    virtual void SetBorderInner(TFrameStyleEx Value);
    TFrameStyleEx GetBorderOuter() const { return FBorderOuter; }
    virtual void SetBorderOuter(TFrameStyleEx Value);
    TSides GetBorderSides() const { return FBorderSides; }
    virtual void SetBorderSides(TSides Value);
    TColor GetBorderHighlight() const { return FBorderHighlight; }
    virtual void SetBorderHighlight(TColor Value);
    TColor GetBorderShadow() const { return FBorderShadow; }
    virtual void SetBorderShadow(TColor Value);
    TColor GetFlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor Value);
    // Kept within -255..255.
    Integer GetFlatColorAdjustment() const { return FFlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(Integer Value);
    TUiFrameController* GetFrameController() const { return FFrameController; }
    virtual void SetFrameController(TUiFrameController* Value);
    TUiFrameControllerNotifications GetFrameControllerNotifications() const { return FFrameControllerNotifications; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications Value) { FFrameControllerNotifications = Value; }
    TUiGradientColorStyle GetGradientColorStyle() const { return FGradientColorStyle; }
    virtual void SetGradientColorStyle(TUiGradientColorStyle Value);
    TColor GetGradientColorStart() const { return FGradientColorStart; }
    virtual void SetGradientColorStart(TColor Value);
    TColor GetGradientColorStop() const { return FGradientColorStop; }
    virtual void SetGradientColorStop(TColor Value);
    TGradientDirection GetGradientDirection() const { return FGradientDirection; }
    virtual void SetGradientDirection(TGradientDirection Value);
    TColor GetGridColor() const { return FGridColor; }
    virtual void SetGridColor(TColor Value);
    TUiGridStyle GetGridStyle() const { return FGridStyle; }
    virtual void SetGridStyle(TUiGridStyle Value);
    Word GetGridXSize() const { return FGridXSize; }
    virtual void SetGridXSize(Word Value);
    Word GetGridYSize() const { return FGridYSize; }
    virtual void SetGridYSize(Word Value);
    bool GetPaintClientArea() const { return FPaintClientArea; }
    virtual void SetPaintClientArea(bool Value);
    bool GetShowDockClientCaptions() const { return FShowDockClientCaptions; }
    void SetShowDockClientCaptions(bool Value) { FShowDockClientCaptions = Value; }
    bool GetShowGrid() const { return FShowGrid; }
    virtual void SetShowGrid(bool Value);
    bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    Integer GetTextMargin() const { return FTextMargin; }
    virtual void SetTextMargin(Integer Value);
    Integer GetTextMarginVertical() const { return FTextMarginVertical; }
    virtual void SetTextMarginVertical(Integer Value);
    bool GetWordWrap() const { return FWordWrap; }
    virtual void SetWordWrap(bool Value);
    TUiVisualStyle GetVisualStyle() const { return FVisualStyle; }
    virtual void SetVisualStyle(TUiVisualStyle Value);

    TNotifyEvent OnPaint;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler* Filer) override;
    void Paint() override;
    TObject* CreateDockManager() override;

    virtual void PaintCaption(TRect Rect);
    virtual void PaintGrid(const TRect& Rect);
    // Stores a changed value and repaints.
    template <class T>
    bool SetAndInvalidate(T& Field, T Value);
    // Stores a changed frame setting, realigns the children and repaints.
    template <class T>
    void SetFrameValue(T& Field, T Value);

    TAlignmentVertical FAlignmentVertical = avCenter;
    TFrameStyleEx FBorderInner = fsNone;
    TFrameStyleEx FBorderOuter = fsRaised;
    TSides FBorderSides = AllSides;
    TColor FBorderColor = clBtnFace;
    TColor FBorderHighlight = clBtnHighlight;
    TColor FBorderShadow = clBtnShadow;
    TColor FFlatColor = clBtnShadow;
    Integer FFlatColorAdjustment = 30;
    TUiFrameController* FFrameController = nullptr;
    TUiFrameControllerNotifications FFrameControllerNotifications =
        TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications);

private:
    void WindowPosChanged(const WINDOWPOS& Pos);
    void EnabledChanged();

    TUiGradientColorStyle FGradientColorStyle = gcsSystem;
    TColor FGradientColorStart = clWhite;
    TColor FGradientColorStop = clBtnFace;
    TGradientDirection FGradientDirection = gdHorizontalEnd;
    TColor FGridColor = clBtnShadow;
    TUiGridStyle FGridStyle = gsDots;
    Word FGridXSize = 8;
    Word FGridYSize = 8;
    bool FPaintClientArea = true;
    bool FShowDockClientCaptions = true;
    bool FShowGrid = false;
    Integer FTextMargin = 0;
    Integer FTextMarginVertical = 0;
    bool FTransparent = false;
    TUiVisualStyle FVisualStyle = vsWinXP;
    bool FWordWrap = true;
    // The enabled state of each child when the panel was disabled.
    std::vector<std::pair<TControl*, bool>> FChildStates;
};

class TUiPanel : public TUiCustomPanel {
    TALO_CLASS(TUiPanel, TUiCustomPanel)
public:
    explicit TUiPanel(TComponent* AOwner) : TUiCustomPanel(AOwner) {}
};

class TUiCustomGroupBox : public TUiCustomPanel {
    TALO_CLASS(TUiCustomGroupBox, TUiCustomPanel)
public:
    explicit TUiCustomGroupBox(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;
    void AdjustClientRect(TRect& Rect) override;
    // Only a gsCustom box follows its frame controller.
    void ApplyFrameController() override;

    TUiGroupBoxStyle GetGroupStyle() const { return FGroupStyle; }
    virtual void SetGroupStyle(TUiGroupBoxStyle Value);

protected:
    void Paint() override;

private:
    bool Themed() const;
    // Where the caption goes for the style (empty for gsCustom or without a caption).
    TRect CaptionRect();

    TUiGroupBoxStyle FGroupStyle = gsFlat;
};

class TUiGroupBox : public TUiCustomGroupBox {
    TALO_CLASS(TUiGroupBox, TUiCustomGroupBox)
public:
    explicit TUiGroupBox(TComponent* AOwner) : TUiCustomGroupBox(AOwner) {}
};

// A bottom-aligned panel for status panes, with a size grip in its right corner that
// sizes the form, a simple mode showing one caption instead of the panes, and panes that
// can grow with it.
class TUiStatusBar : public TUiCustomPanel {
    TALO_CLASS(TUiStatusBar, TUiCustomPanel)
public:
    static constexpr Integer GripWidth = 13;

    explicit TUiStatusBar(TComponent* AOwner);
    ~TUiStatusBar() override;

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    TRect GetClientRect() override;
    // The panel's colours, swapped: GradientColorStop (or the style's stop colour) starts.
    void GradientColors(TColor& Start, TColor& Stop) override;
    void SetBorderInner(TFrameStyleEx Value) override;
    void SetBorderOuter(TFrameStyleEx Value) override;
    void SetBorderSides(TSides Value) override;

    // The grip may show: the bar is on a sizeable form that is not maximized.
    bool GripAllowed() const { return FGripAllowed; }
    // (Width - GripWidth, 0, Width, Height).
    TRect GripRect();
    // Drawn in the visual style (vsWinXP with theming on).
    bool Themed() const;

    bool GetAutoScalePanes() const { return FAutoScalePanes; }
    void SetAutoScalePanes(bool Value) { FAutoScalePanes = Value; }
    bool GetAutoStyle() const { return FAutoStyle; }
    void SetAutoStyle(bool Value) { FAutoStyle = Value; }
    bool GetShowSizeGrip() const { return FShowSizeGrip; }
    virtual void SetShowSizeGrip(bool Value);
    const String& GetSimpleCaption() const { return FSimpleCaption; }
    virtual void SetSimpleCaption(const String& Value);
    TFrameStyle GetSimpleFrameStyle() const { return FSimpleFrameStyle; }
    virtual void SetSimpleFrameStyle(TFrameStyle Value);
    bool GetSimpleStatus() const { return FSimpleStatus; }
    virtual void SetSimpleStatus(bool Value);

protected:
    void Loaded() override;
    void CreateWnd() override;
    void Resize() override;
    void Paint() override;
    virtual void PaintSimpleFrame(TRect Rect);
    virtual void PaintSizeGrip(TCanvas* Canvas, const TRect& Rect);
    // A bar of standard looks: no frames, all sides, 19 pixels high, no border.
    virtual void ApplyAutoStyle();

private:
    void UpdateGripAllowed();
    bool GripShown() const;

    bool FAutoScalePanes = false;
    bool FAutoStyle = true;
    bool FShowSizeGrip = true;
    String FSimpleCaption;
    TFrameStyle FSimpleFrameStyle = fsFlat;
    bool FSimpleStatus = false;
    bool FGripAllowed = false;
    bool FResizedBefore = false;
    Integer FLastWidth = 0;
    std::unique_ptr<TControlCanvas> FGripCanvas;
};
