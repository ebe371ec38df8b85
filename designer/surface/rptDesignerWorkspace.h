// The window of the design surface: a panel over the printable area of the page, with the
// sheet of paper (TMarginsPanel) under it and the in-place text editor on it. It hands
// its mouse and keyboard to the surface's logic (TrptDesignSurface), paints it straight
// on its canvas, clipped to the update region (the surface drawing only what may reach
// it; a window's pixels reach the screen once its paint is done, so nothing flickers),
// and answers what the logic asks of a window: repaints (of the whole surface or of what
// a move changed), cursors, the window canvas for the XOR figures of a gesture, the popup
// menu and the scrolling of the scroll box around it.
#pragma once

#include "designer/surface/rptDesignSurface.h"
#include "platform/stdctrls/ExtCtrls.h"

#include <memory>

class TInplaceMemo;
class TMarginsPanel;

class TrptDesignerWorkspace : public TCustomPanel, public TrptSurfaceView {
    TALO_CLASS(TrptDesignerWorkspace, TCustomPanel)
public:
    explicit TrptDesignerWorkspace(TComponent* AOwner);
    // With the logic of a descendant surface (the report-page workspace's).
    TrptDesignerWorkspace(TComponent* AOwner, std::unique_ptr<TrptDesignSurface> Surface);
    ~TrptDesignerWorkspace() override;

    TrptDesignSurface* GetSurface() const { return surface_.get(); }
    TMarginsPanel* GetPaper() const { return paper_; }
    TInplaceMemo* GetInplaceEditor() const { return inplace_; }
    // The paper goes with the surface into the same parent.
    void SetParent(TWinControl* AParent) override;
    // Places the paper at that point of the common parent, the surface over its
    // printable area.
    void SetOrigin(const TPoint& Origin);
    void Dispatch(TMessage& Message) override;

    // The surface control moved (scrolling).
    TNotifyEvent OnSurfaceMoved;

    // ---- TrptSurfaceView ----
    void RepaintSurface() override;
    void InvalidateSurface() override;
    void RepaintSurfaceRects(const std::vector<TRect>& Rects) override;
    void LayoutChanged() override;
    void PaperColorChanged() override;
    void SetSurfaceCursor(TCursor Cursor) override;
    TCursor GetSurfaceCursor() override;
    TSize SurfaceSize() override;
    TPoint PointerPosition() override;
    TCanvas* WindowCanvas() override;
    void EndInplaceEdit() override;
    void OpenInplaceEditor(TrptCustomMemoView* Memo) override;
    void ActivateForPress(bool ReportPage) override;
    bool HasPopupMenu() override;
    void PopupAt(Integer X, Integer Y) override;
    void ScrollToPointer(Integer X, Integer Y) override;
    void BringSurfaceToFront() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;

private:
    friend class TMarginsPanel;

    std::unique_ptr<TrptDesignSurface> surface_;
    TMarginsPanel* paper_ = nullptr;
    TInplaceMemo* inplace_ = nullptr;
};
