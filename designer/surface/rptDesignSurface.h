// The design surface's logic: the objects of one report page shown at a scale and edited
// with the mouse and the keyboard (selecting, moving, sizing, inserting, deleting,
// grouping, tabbing from object to object, opening the in-place text editor), the band
// layout after every gesture, and the painting of the page onto a canvas. It works on
// the two lists the designer window owns (every object of the page, and the selection)
// and tells the window what happened through its events; it neither owns nor creates
// report objects, and frees them only when deleting.
//
// It has no window of its own: TrptDesignerWorkspace gives it one and answers its
// TrptSurfaceView requests (repaints, cursors, the window canvas for the figures drawn
// in XOR, the in-place editor, the popup menu, scrolling). Without a view the surface
// runs as it is, which is how it is tested: with synthetic events in client pixels.
#pragma once

#include "designer/surface/rptSurfaceGeometry.h"
#include "platform/gfx/Colors.h"
#include "platform/rtti/Event.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <optional>
#include <vector>

class TCanvas;
class TList;
class TrptGuideAligner;
class TrptBand;
class TrptComponent;
class TrptCustomMemoView;
class TrptPage;

// What a drag does.
enum TrptMouseMode : Byte {
    mmIdle,
    mmMove,
    mmSize,
    mmBandSize,
    mmScaleGroup,
    mmMemoEdit,
    mmRubberBand,
    mmInsertRect,
    mmInsertLine,
    mmGuideDrag,
    mmContainer
};

// Insertion states.
constexpr Byte isNone = 0;
constexpr Byte isInserting = 1;
constexpr Byte isDragOver = 2;

// The page's bounds of the selection, or the pointer's position, for the status bar
// (Left, Top, Width, Height in the rectangle's four fields).
using TrptPositionInfoEvent = TEvent<void(TObject* Sender, const TrptFloatRect& Rect)>;

// What the surface asks of the window that shows it.
class TrptSurfaceView {
public:
    virtual ~TrptSurfaceView() = default;
    // Paints the surface now / at the next idle moment.
    virtual void RepaintSurface() = 0;
    virtual void InvalidateSurface() = 0;
    // Paints these client rectangles of the surface now (the rest stays as it is).
    virtual void RepaintSurfaceRects(const std::vector<TRect>& Rects) = 0;
    // The surface window's and the paper's new place and size after a change of scale
    // or page dimensions; the paper's colour after a change of the workspace colour.
    virtual void LayoutChanged() = 0;
    virtual void PaperColorChanged() = 0;
    virtual void SetSurfaceCursor(TCursor Cursor) = 0;
    virtual TCursor GetSurfaceCursor() = 0;
    // The client size of the surface window.
    virtual TSize SurfaceSize() = 0;
    // The pointer in the surface's client coordinates.
    virtual TPoint PointerPosition() = 0;
    // The window's own canvas, for the figures drawn in XOR (nil: none shown).
    virtual TCanvas* WindowCanvas() = 0;
    // Ends the in-place editor's edit when it is shown; opens it on a text object.
    virtual void EndInplaceEdit() = 0;
    virtual void OpenInplaceEditor(TrptCustomMemoView* Memo) = 0;
    // A press on the surface: its scroll box becomes the form's active control (or no
    // control, for pages other than report pages).
    virtual void ActivateForPress(bool ReportPage) = 0;
    // The window has a popup menu; opens it at the client point.
    virtual bool HasPopupMenu() = 0;
    virtual void PopupAt(Integer X, Integer Y) = 0;
    // Scrolls the surrounding scroll box so that the client point stays visible.
    virtual void ScrollToPointer(Integer X, Integer Y) = 0;
    // The surface window comes in front of the dialog page's controls again.
    virtual void BringSurfaceToFront() = 0;
};

class TrptDesignSurface : public TObject {
    TALO_CLASS(TrptDesignSurface, TObject)
public:
    TrptDesignSurface();
    ~TrptDesignSurface() override;

    // ---- wiring ----
    TrptSurfaceView* GetView() const { return view_; }
    void SetView(TrptSurfaceView* View) { view_ = View; }
    // The sender of the events and the workspace the container objects are given (the
    // surface itself unless the window says otherwise).
    TObject* Sender = this;

    // ---- model (shared with the designer window, not owned) ----
    // Every object of the page (its descendants, then the report and the page).
    TList* Objects = nullptr;
    // The selection; holds the page itself when nothing else is selected.
    TList* SelectedObjects = nullptr;
    TrptPage* Page = nullptr;

    // ---- settings ----
    Extended GridX = 3.77953;
    Extended GridY = 3.77953;
    // Moves and sizes go in whole grid steps (Alt inverts it for a gesture).
    bool GridAlign = true;
    bool GridLCD = false;
    // Bands are not stacked automatically.
    bool FreeBands = false;
    // Extra page pixels between stacked bands.
    Integer BandsGap = 0;
    // Objects without a complete frame show marks at their corners.
    bool ShowCornerMarks = true;
    // Drags snap to the page's guides and show alignment lines.
    bool GetShowGuides() const { return showGuides_; }
    void SetShowGuides(bool Value);
    TrptGuideAligner* GetGuideAligner() const { return guides_.get(); }

    Extended GetScale() const { return scale_; }
    // The paper at the new scale, and the surface over its printable area.
    void SetScale(Extended Value);
    // Paper size and margins in page pixels; lays out paper, surface and bands anew.
    void SetPageDimensions(Integer PageWidth, Integer PageHeight, const TRect& Margins);
    Integer GetPageWidth() const { return pageWidth_; }
    Integer GetPageHeight() const { return pageHeight_; }
    const TRect& GetMargins() const { return margins_; }
    // The paper panel's size and the surface window's bounds relative to the panel's
    // top-left corner, at the current scale.
    TSize PaperSize() const;
    TRect SurfaceBounds() const;
    Byte GetGridType() const { return gridType_; }
    void SetGridType(Byte Value);
    bool GetShowBandCaptions() const { return showBandCaptions_; }
    void SetShowBandCaptions(bool Value);
    Extended GetBandCaptionHeight() const { return bandCaptionHeight_; }
    bool GetShowGrid() const { return showGrid_; }
    void SetShowGrid(bool Value);
    TColor GetWorkspaceColor() const { return workspaceColor_; }
    void SetWorkspaceColor(TColor Value);

    // ---- state ----
    TrptMouseMode GetMouseMode() const { return mouseMode_; }
    Byte GetActiveHandle() const { return activeHandle_; }
    bool GetButtonDown() const { return buttonDown_; }
    bool GetInputLocked() const { return inputLocked_; }
    Byte GetInsertState() const { return insertState_; }
    TClass GetInsertClass() const { return insertClass_; }
    Word GetInsertFlags() const { return insertFlags_; }
    // Left, Top, Width, Height of the object being inserted.
    const TrptFloatRect& GetInsertRect() const { return insertRect_; }
    // Client pixels: left, top, right, bottom.
    const TrptFloatRect& GetRubberBand() const { return rubberBand_; }
    // The band whose edge is dragged.
    TrptBand* GetSizedBand() const { return sizedBand_; }
    // The text object the in-place editor opens on (Alt over a text object).
    TrptCustomMemoView* GetEditedMemo() const { return editedMemo_; }
    // Objects changed since the last NotifyModified.
    bool GetObjectsModified() const { return objectsModified_; }
    void MarkModified() { objectsModified_ = true; }

    // ---- operations ----
    // Stop and resume all mouse and keyboard handling (while locked only the background
    // and the grid are painted); locking ends an insertion and lets go of every object the
    // surface names, since the window locks it before it frees or replaces the objects.
    void LockInput();
    void UnlockInput();
    // Repaints and reports the selection's bounds.
    void RefreshView();
    // The band layout of the page; with Reparent false the bands only let go of their
    // objects.
    void AdjustBands(bool Reparent);
    // The number of selected objects; the page or the report alone counts as none.
    Integer SelectedCount() const;
    // Completes groups, fires OnSelectChange and repaints.
    void SelectionChanged();
    // Left, Top, Width, Height: one object's own, several objects' common absolute box.
    TrptFloatRect GetSelectionBounds() const;
    // The selected object farthest right, then lowest (nil when nothing is selected).
    TrptComponent* FindCornerObject() const;
    // Fires OnModified when objects changed since the last call.
    void NotifyModified();
    // Deletes the selected objects (those with rfDontDelete stay). Refuses, deleting
    // nothing, when one of them comes from an ancestor report.
    virtual void DeleteObjects();
    // Asks the window to edit the one selected object.
    virtual void EditObject();
    // Enters insertion mode for ClassRef with its palette flags and default size; nil
    // leaves it.
    virtual void StartInsertion(TClass ClassRef, Word Flags, Extended Width, Extended Height);
    // The smallest free group number for the selection; no group.
    void GroupSelection();
    void UngroupSelection();
    // The pointer left the surface (or is over the paper margins while inserting).
    void CancelHover();

    // ---- input, in client pixels ----
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    virtual void DblClick();
    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyUp(Word& Key, TShiftState Shift);

    // ---- keyboard operations ----
    void ShiftSelection(Integer Dx, Integer Dy, TShiftState Shift);
    void ResizeSelection(Integer Dx, Integer Dy);
    void SelectNearest(Integer Dx, Integer Dy);
    void MoveToNeighbour(Integer Dx, Integer Dy);
    void SelectNextObject();

    // ---- painting ----
    // The whole surface onto Canvas in client pixels: background, (unless input is locked)
    // the page's colour and background picture, the grid, then the objects.
    void Paint(TCanvas* Canvas);
    // The workspace colour over the whole surface.
    void DrawBackground(TCanvas* Canvas);
    // The grid of the grid type, over whatever the background shows.
    void DrawGrid(TCanvas* Canvas);
    // Every object, its design-time marks and the selection handles.
    virtual void DrawObjects(TCanvas* Canvas);
    void DrawObject(TCanvas* Canvas, TrptComponent* Obj);
    // The client pixels an object and its design-time marks can touch (its selection
    // handles aside); none when its drawing may reach anywhere (text not clipped, kinds
    // of objects whose drawing is not bounded).
    std::optional<TRect> PaintExtent(TrptComponent* Obj) const;
    // Corner: the object whose corner handle scales a multi-selection (FindCornerObject,
    // found once for all the handles drawn), tinted.
    void DrawSelection(TCanvas* Canvas, TrptComponent* Obj, TrptComponent* Corner);
    // A selection handle centred on the page point.
    void DrawHandle(TCanvas* Canvas, Extended X, Extended Y);
    // The figures drawn on the window in XOR (twice erases them) or dotted.
    void DrawRubberBand(TCanvas* Canvas);
    void DrawInsertionRect(TCanvas* Canvas);
    void DrawLineCross(TCanvas* Canvas, bool Started);

    // ---- events ----
    TNotifyEvent OnModified;
    TNotifyEvent OnEditRequest;
    TNotifyEvent OnInsertDone;
    TrptPositionInfoEvent OnPositionInfo;
    TNotifyEvent OnSelectChange;

protected:
    // Forgets every object the surface keeps apart from the window's lists (the band being
    // sized, the text being edited).
    virtual void ForgetObjects();
    // Called with every drag delta after grid snapping; Skip abandons the move. With
    // guides shown it pulls the delta onto the page's guides.
    virtual void AlignDelta(Extended& Dx, Extended& Dy, bool& Skip);
    // Grid snapping (Alt inverts GridAlign), then AlignDelta; true: skip this move.
    bool AdjustDelta(Extended& Dx, Extended& Dy, TShiftState Shift);

    // Hover: handles, band edges, Alt over text objects; sets MouseMode and the cursor.
    void Hover(TShiftState Shift, Integer X, Integer Y);
    // The dragging branches. Each answers false when the move was skipped (too small
    // for the grid) and leaves the position to report in dragReport_.
    bool DragMove(TShiftState Shift, Integer X, Integer Y);
    bool DragSize(TShiftState Shift, Integer X, Integer Y);
    bool DragBandEdge(TShiftState Shift, Integer X, Integer Y);
    bool DragScaleGroup(TShiftState Shift, Integer X, Integer Y);
    bool DragInsertRect(TShiftState Shift, Integer X, Integer Y);
    bool DragInsertLine(TShiftState Shift, Integer X, Integer Y);
    bool DragContainer(TShiftState Shift, Integer X, Integer Y);
    void DragRubberBand(Integer X, Integer Y);
    // The delta from the last point to the client point, snapped; false when the move is
    // to be skipped.
    bool DeltaFromLastPoint(TShiftState Shift, Integer X, Integer Y, Extended& Dx, Extended& Dy);
    // Advances the last point by the delta applied and repaints.
    void ApplyDelta(Extended Dx, Extended Dy);
    // The client area of the objects a move takes along (the selection and everything in
    // it), with their selection handles or without; none when one of them may draw
    // anywhere.
    virtual std::optional<std::vector<TRect>> MovingArea(bool WithHandles) const;
    // Repaints what a move changed: the moved objects where they were (Before) and where
    // they are, the alignment lines shown before and the ones collected now.
    void RepaintMoved(const std::optional<std::vector<TRect>>& Before);
    // The objects a press selects at the client point (see MouseDown).
    void SelectAt(TShiftState Shift, Integer X, Integer Y);
    void StartRubberBand(Integer X, Integer Y);
    void FinishRubberBand();
    void FinishInsertion();
    // The insertion point out of sight (no preview until the pointer comes in).
    void ParkInsertPoint();
    void ReportPosition(const TrptFloatRect& Rect);
    void ReportSelection();
    void Repaint();
    void Invalidate();
    void SetCursor(TCursor Cursor);
    // Draws one of the XOR figures on the window.
    void DrawOnWindow(void (TrptDesignSurface::*Figure)(TCanvas*));
    void DrawLineCrossOnWindow(bool Started);
    TrptComponent* Selected(Integer Index) const;
    bool IsSelected(TrptComponent* Obj) const;
    void SelectOnly(TrptComponent* Obj);
    TrptFloatRect AbsSelectionBox() const;
    // The surface window's client size (without a window: the printable area's).
    TSize ClientSize() const;
    // The page or the report alone in the selection counts as no selection.
    bool IsPageOrReport(TrptComponent* Obj) const;

    TrptSurfaceView* view_ = nullptr;
    std::unique_ptr<TrptGuideAligner> guides_;
    bool showGuides_ = false;
    Extended scale_ = 1.0;
    Byte gridType_ = gtCentimetres;
    bool showGrid_ = true;
    bool showBandCaptions_ = false;
    Extended bandCaptionHeight_ = 3.77953 * 5;
    TColor workspaceColor_ = TColor(0xFFFFFF);
    Integer pageWidth_ = 0;
    Integer pageHeight_ = 0;
    TRect margins_{0, 0, 0, 0};
    TrptMouseMode mouseMode_ = mmIdle;
    Byte activeHandle_ = hnNone;
    bool buttonDown_ = false;
    bool ignoreNextPress_ = false;
    bool inputLocked_ = false;
    bool objectsModified_ = false;
    // The selection handles shown before the press are wiped out (by the press's repaint
    // or the first step's): a move's repaint need not take them in.
    bool handlesWiped_ = false;
    Byte insertState_ = isNone;
    TClass insertClass_ = nullptr;
    Word insertFlags_ = 0;
    TrptFloatRect insertRect_;
    TrptFloatPoint defaultInsertSize_;
    TrptFloatPoint lastPoint_;
    TrptFloatRect rubberBand_;
    TrptFloatRect groupRect_;
    TrptFloatRect groupRectAtPress_;
    TrptBand* sizedBand_ = nullptr;
    TrptCustomMemoView* editedMemo_ = nullptr;
    std::optional<TrptFloatRect> dragReport_;

private:
    void UpdateBandCaptionHeight();
    // PaintExtent of an object whose drawing is bounded.
    TRect BoundedExtent(TrptComponent* Obj) const;
};
