// The size panel: an aligned panel with a size bar along its inner edge. Dragging the
// bar resizes the panel within limits; an optional hot spot in the middle of the bar
// collapses the panel to the bar and restores it with one click. The collapsed state
// and the size to restore are stored with the form.
#pragma once

#include "controls/UiPanel.h"

TALO_ENUM(TSplitterStyle, ssStandard, ssGroove, ssBump, ssGroupBar);
using TSizeBarWidth = Integer;   // 1 and up

class TUiCustomSizePanel;

// The dock tree of a size panel: the caption bars of its clients clear of its size bar.
class TUiSizePanelDockManager : public TUiPanelDockManager {
    TALO_CLASS(TUiSizePanelDockManager, TUiPanelDockManager)
public:
    // The site must be a size panel (EInvalidCast otherwise).
    explicit TUiSizePanelDockManager(TUiCustomPanel* DockSite);
    // The tree's dock rectangle, moved off the bar of a right or bottom panel.
    void PositionDockRect(TControl* Client, TPoint Pos, TControl*& DropCtl, TAlign& DropAlign,
                          TRect& DockRect) override;
    // The size bar, then the caption bar of every visible client (nothing while the
    // panel is collapsed).
    void PaintSite(HDC DC) override;
    void PaintDockFrame(TCanvas* Canvas, TControl* Client, const TRect& ARect) override;

private:
    TUiCustomSizePanel* FSizePanel;
};

class TUiCustomSizePanel : public TUiCustomPanel {
    TALO_CLASS(TUiCustomSizePanel, TUiCustomPanel)
public:
    explicit TUiCustomSizePanel(TComponent* AOwner);
    ~TUiCustomSizePanel() override;

    void Dispatch(TMessage& Message) override;
    // The panel's area without the bar (and the pixel beside it).
    TRect GetClientRect() override;
    TRect WholeRect() override;
    // Nothing while the panel is collapsed to its bar.
    void AdjustForFrames(TRect& Rect, bool IncludeBorderWidth) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

    // The side the bar is on: the alignment's, or Side for alNone and alCustom; -1 for
    // alClient (no bar).
    Integer EffectiveSide() const;
    // A top or bottom panel: its bar is a horizontal strip.
    virtual bool SizeBarIsHorizontal() const;
    virtual TRect SizeBarRect();
    TRect GetHotSpotRect() const { return FHotSpotRect; }
    // The parent's client area less what its aligned controls take.
    virtual TRect ParentFreeRect();
    // Keeps a bar position within MarginMin and MarginMax.
    virtual void ClampDragPos(Integer& Pos);
    virtual Integer AvailableExtent();
    virtual void ClearHotSpotClosed() { FHotSpotClosed = false; }
    bool GetDragging() const { return FDragging; }

    TAlign GetAlign() const { return TUiCustomPanel::GetAlign(); }
    virtual void SetAlign(TAlign Value);
    TSide GetSide() const { return FSide; }
    virtual void SetSide(TSide Value);
    TSizeBarWidth GetSizeBarWidth() const { return FSizeBarWidth; }
    virtual void SetSizeBarWidth(TSizeBarWidth Value);
    TSplitterStyle GetSizeBarStyle() const { return FSizeBarStyle; }
    virtual void SetSizeBarStyle(TSplitterStyle Value);
    bool GetLockBar() const { return FLockBar; }
    void SetLockBar(bool Value) { FLockBar = Value; }
    Integer GetMarginMin() const { return FMarginMin; }
    virtual void SetMarginMin(Integer Value);
    Integer GetMarginMax() const { return FMarginMax; }
    virtual void SetMarginMax(Integer Value);
    // The margins brought within the room the panel has now, as their setters do.
    void CheckMargins();
    bool GetRealTimeDrag() const { return FRealTimeDrag; }
    void SetRealTimeDrag(bool Value) { FRealTimeDrag = Value; }
    bool GetHotSpotVisible() const { return FHotSpotVisible; }
    virtual void SetHotSpotVisible(bool Value);
    Integer GetHotSpotSizePercent() const { return FHotSpotSizePercent; }
    virtual void SetHotSpotSizePercent(Integer Value);
    bool GetHotSpotIgnoreMargins() const { return FHotSpotIgnoreMargins; }
    void SetHotSpotIgnoreMargins(bool Value) { FHotSpotIgnoreMargins = Value; }
    TColor GetHotSpotColor() const { return FHotSpotColor; }
    TColor GetHotSpotHighlight() const { return FHotSpotHighlight; }
    virtual void SetHotSpotHighlight(TColor Value);
    TColor GetHotSpotDotColor() const { return FHotSpotDotColor; }
    TColor GetHotSpotFrameColor() const { return FHotSpotFrameColor; }
    // Kept within 0..255, so that a bad value never makes painting fail.
    Integer GetGradientColorAdjustment() const { return FGradientColorAdjustment; }
    virtual void SetGradientColorAdjustment(Integer Value);
    TUiGroupBarGradientPath GetGradientPath() const { return FGradientPath; }
    virtual void SetGradientPath(TUiGroupBarGradientPath Value);
    bool GetHotSpotClosed() const { return FHotSpotClosed; }
    Integer GetHotSpotPosition() const { return FHotSpotPosition; }

    TNotifyEvent OnHotSpotClick;

protected:
    friend class TUiSizePanelDockManager;
    void Paint() override;
    void DefineProperties(TFiler* Filer) override;
    TObject* CreateDockManager() override;
    void PaintSizeBarOn(TCanvas* Canvas);
    void PaintHotSpotOn(TCanvas* Canvas, bool Highlighted);
    virtual void InvertDragBar(Integer Pos);
    virtual void UpdateHotSpotRect(const TRect& BarRect);
    virtual void PaintHotSpot(bool Highlighted);
    virtual void PaintSizeBar();
    virtual void DoHotSpotClick();

    TColor FHotSpotColor = clBtnFace;
    TColor FHotSpotDotColor = clHighlight;
    TColor FHotSpotFrameColor = clBtnShadow;

private:
    void UpdateHover(TPoint P);
    void EndDragDC();
    void SetCursorFor(TPoint P, bool& Handled);

    TSide FSide = sdLeft;
    TSizeBarWidth FSizeBarWidth = 4;
    TSplitterStyle FSizeBarStyle = ssStandard;
    bool FLockBar = false;
    Integer FMarginMin = 0;
    Integer FMarginMax = 0;
    bool FRealTimeDrag = false;
    bool FHotSpotVisible = false;
    Integer FHotSpotSizePercent = 40;
    bool FHotSpotIgnoreMargins = false;
    TColor FHotSpotHighlight = clWindow;
    Integer FGradientColorAdjustment = 30;
    TUiGroupBarGradientPath FGradientPath = gpTopToBottom;
    bool FHotSpotClosed = false;
    Integer FHotSpotPosition = 100;

    bool FDragging = false;
    bool FHotSpotPressed = false;
    bool FHotSpotIdle = true;
    TRect FHotSpotRect;
    Integer FDragStart = 0;
    Integer FDragStartWidth = 0;
    Integer FDragStartHeight = 0;
    Integer FGrabOffset = 0;
    Integer FDragPos = 0;
    HBRUSH FPatternBrush = nullptr;
    HCURSOR FCursorHorz = nullptr;
    HCURSOR FCursorHorzHotSpot = nullptr;
    HCURSOR FCursorVert = nullptr;
    HCURSOR FCursorVertHotSpot = nullptr;
};

class TUiSizePanel : public TUiCustomSizePanel {
    TALO_CLASS(TUiSizePanel, TUiCustomSizePanel)
public:
    explicit TUiSizePanel(TComponent* AOwner) : TUiCustomSizePanel(AOwner) {}
    virtual void SetHotSpotColor(TColor Value);
    virtual void SetHotSpotDotColor(TColor Value);
    virtual void SetHotSpotFrameColor(TColor Value);
};
