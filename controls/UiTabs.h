// The owner-drawn tab control: a strip of tabs of five shapes on any of the four sides
// of a card, in one or several rows, with images, multi-line captions and accelerators.
// All geometry is computed as if the tabs were on top in the standard sequence (the
// layout space: x along the strip, y from the strip's outer edge towards the card) and
// only then mapped onto the control, so every orientation shares one layout.
#pragma once

#include "controls/UiCommon.h"
#include "platform/rtti/Event.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <vector>

class TBitmap;
class TPopupMenu;
class TTimer;
class TChangeLink;
class TCustomImageList;

TALO_EXCEPTION(EUiTabControlError, Exception, "");

TALO_ENUM(TUiTabStyle, tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsBackSlant);
TALO_ENUM(TUiTabOrientation, toTop, toLeft, toBottom, toRight);
TALO_ENUM(TUiTabSequence, tsStandard, tsReverse);
TALO_ENUM(TUiImagePosition, ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch);
// In the library's namespace: the report runtime's text alignments have the same value names.
namespace ui {
TALO_ENUM(TUiHorizontalAlignment, haLeft, haCenter, haRight);
TALO_ENUM(TUiVerticalAlignment, vaTop, vaCenter, vaBottom);
} // namespace ui
using ui::TUiHorizontalAlignment;
using ui::TUiVerticalAlignment;
TALO_ENUM(TUiTabHotTrackStyle, htsTab, htsText);
// The state a tab's text is drawn in, as OnGetTextColor is told.
TALO_ENUM(TUiTextStyle, txsHot, txsSelected, txsUnselected, txsDisabled);

using TUiTabChangingEvent = TEvent<void(TObject* Sender, Integer NewIndex, bool& AllowChange)>;
using TUiTabCloseEvent = TEvent<void(TObject* Sender, bool& AllowClose)>;
using TUiGetTextColorEvent =
    TEvent<void(TObject* Sender, Integer ATabIndex, TUiTextStyle AStyle, TColor& AColor, bool& Handled)>;
using TUiPaintBackgroundEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool& Handled)>;
using TUiPaintCardBackgroundEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, Integer ARow, const TRect& ARect, bool& Handled)>;
using TUiPaintTabBackgroundEvent =
    TEvent<void(TObject* Sender, TCanvas* ACanvas, Integer ATabIndex, const TRect& ARect, bool& Handled)>;
using TUiTabOrderChangeEvent = TEvent<void(TObject* Sender, Integer OldIndex, Integer NewIndex)>;

// What one tab shows and where the layout put it.
class TUiTabData : public TPersistent {
    TALO_CLASS(TUiTabData, TPersistent)
public:
    TUiTabData() = default;
    // From another tab: everything but the layout (LayoutRect, Row).
    void Assign(TPersistent* Source) override;

    String Caption;          // may hold CR LF line breaks and '&' accelerator marks
    TColor Color = clBtnFace;
    Integer DisabledIndex = -1;
    bool Enabled = true;
    String Hint;
    Integer ImageIndex = -1;
    TRect LayoutRect;        // in layout space
    bool Visible = true;
    Integer Row = 0;         // 0: the row touching the card
};

class TUiTabDataList : public TPersistent {
    TALO_CLASS(TUiTabDataList, TPersistent)
public:
    TUiTabDataList() = default;
    ~TUiTabDataList() override;
    // Fresh copies of another list's tabs.
    void Assign(TPersistent* Source) override;

    virtual Integer Count() const { return Integer(FItems.size()); }
    virtual TUiTabData* Items(Integer Index) const;
    // Frees the item it replaces.
    virtual void SetItems(Integer Index, TUiTabData* Item);
    // Takes ownership.
    void Add(TUiTabData* Item);
    void Clear();

private:
    std::vector<std::unique_ptr<TUiTabData>> FItems;
};

// One cached tab region and the device rectangle it was built for.
class TUiTabRegionCacheItem : public TObject {
    TALO_CLASS(TUiTabRegionCacheItem, TObject)
public:
    TUiTabRegionCacheItem() = default;
    ~TUiTabRegionCacheItem() override;
    // Deletes the region held before (when it is another one).
    virtual void SetRegion(HRGN Region);
    HRGN GetRegion() const { return FRegion; }

    TRect Bounds{-1, -1, -1, -1};

private:
    HRGN FRegion = nullptr;
};

// Tab regions keyed by their device rectangle, most recently added first; building
// regions is dear and they are asked for in every paint and hit test.
class TUiTabRegionCache : public TObject {
    TALO_CLASS(TUiTabRegionCache, TObject)
public:
    TUiTabRegionCache() = default;
    ~TUiTabRegionCache() override;

    HRGN Find(const TRect& Bounds) const;
    // The cache owns Region from now on, unless an item of the same bounds exists (that
    // item moves to the front instead). Frees the last item when over capacity.
    void Add(const TRect& Bounds, HRGN Region);
    void Clear();
    Integer Count() const { return Integer(FItems.size()); }
    Integer GetCapacity() const { return FCapacity; }
    // -1 caches every region; 0 and values below -1 raise.
    void SetCapacity(Integer Value);

private:
    std::vector<std::unique_ptr<TUiTabRegionCacheItem>> FItems;
    Integer FCapacity = 1;
};

class TUiCustomTabControl;

// The colours of the tab faces and the highlight bar.
class TUiTabColors : public TPersistent {
    TALO_CLASS(TUiTabColors, TPersistent)
public:
    explicit TUiTabColors(TUiCustomTabControl* Control) : FControl(Control) {}
    void Assign(TPersistent* Source) override;

    TColor GetHighlightBar() const { return FHighlightBar; }
    virtual void SetHighlightBar(TColor Value);
    TColor GetShadow() const { return FShadow; }
    virtual void SetShadow(TColor Value);
    TColor GetUnselected() const { return FUnselected; }
    virtual void SetUnselected(TColor Value);

private:
    void Changed(TColor& Field, TColor Value);

    TUiCustomTabControl* FControl;
    TColor FHighlightBar = clHighlight;
    TColor FShadow = clBtnFace;
    TColor FUnselected = clWindow;
};

// The colours of the tab captions.
class TUiTextColors : public TPersistent {
    TALO_CLASS(TUiTextColors, TPersistent)
public:
    explicit TUiTextColors(TUiCustomTabControl* Control) : FControl(Control) {}
    void Assign(TPersistent* Source) override;

    TColor GetDisabled() const { return FDisabled; }
    virtual void SetDisabled(TColor Value);
    TColor GetSelected() const { return FSelected; }
    virtual void SetSelected(TColor Value);
    TColor GetUnselected() const { return FUnselected; }
    virtual void SetUnselected(TColor Value);

private:
    void Changed(TColor& Field, TColor Value);

    TUiCustomTabControl* FControl;
    TColor FDisabled = clGrayText;
    TColor FSelected = clBtnText;
    TColor FUnselected = clBtnText;
};

class TUiCustomTabControl;

// Paints the face of a strip button: a gradient from the control's unselected tab
// colour at the top to its shadow colour at the bottom (swapped while pressed), or a
// plain face without gradients, outlined in FrameColor.
void PaintTabButtonFace(TCanvas* Canvas, const TRect& Rect, TUiCustomTabControl* Control, TColor FrameColor,
                        bool Pressed);

// The two arrow buttons that scroll a strip too long to show whole; the first button
// is the left (or lower) half, the second the right (or upper) half. Held down, a
// button repeats after InitialDelay every RepeatInterval milliseconds.
class TUiTabScroller : public TCustomControl {
    TALO_CLASS(TUiTabScroller, TCustomControl)
public:
    explicit TUiTabScroller(TComponent* AOwner);
    ~TUiTabScroller() override;
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    TColor GetFrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor Value);
    TOrientation GetOrientation() const { return FOrientation; }
    virtual void SetOrientation(TOrientation Value);
    bool GetPressed() const { return FPressed; }
    // 0: the first (down or left) button, 1: the second (up or right) one.
    Integer GetWhichButton() const { return FWhichButton; }

    TNotifyEvent OnUpRightClick;
    TNotifyEvent OnDownLeftClick;

    Word InitialDelay = 400;
    Word RepeatInterval = 100;

protected:
    void Paint() override;
    virtual void DoDownLeftClick();
    virtual void DoUpRightClick();

private:
    // Is the point inside the half of the given button?
    bool InButton(Integer Which, Integer X, Integer Y);
    void Fire();
    void RepeatTimerTimer(TObject* Sender);

    TColor FFrameColor = clBtnShadow;
    TOrientation FOrientation = orHorizontal;
    bool FMouseHeld = false;
    bool FPressed = false;
    Integer FWhichButton = 0;
    std::unique_ptr<TTimer> FRepeatTimer;
};

// The base of the close and menu buttons: pressed while the mouse is held inside it,
// clicked when released there.
class TUiTabStripButton : public TCustomControl {
    TALO_CLASS(TUiTabStripButton, TCustomControl)
public:
    explicit TUiTabStripButton(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

    TColor GetFrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor Value);
    bool GetPressed() const { return FPressed; }

protected:
    virtual void ButtonClicked() = 0;
    TUiCustomTabControl* TabControl() const;

    TColor FFrameColor = clBtnShadow;
    bool FMouseHeld = false;
    bool FPressed = false;
};

class TUiTabCloseButton : public TUiTabStripButton {
    TALO_CLASS(TUiTabCloseButton, TUiTabStripButton)
public:
    explicit TUiTabCloseButton(TComponent* AOwner) : TUiTabStripButton(AOwner) {}
    TNotifyEvent OnClose;

protected:
    void Paint() override;
    void ButtonClicked() override { DoCloseClick(); }
    virtual void DoCloseClick();
};

// Lists the visible tabs in a pop-up menu; choosing one selects it.
class TUiTabMenuButton : public TUiTabStripButton {
    TALO_CLASS(TUiTabMenuButton, TUiTabStripButton)
public:
    explicit TUiTabMenuButton(TComponent* AOwner);
    ~TUiTabMenuButton() override;
    TPopupMenu* GetMenu() const { return FMenu; }
    virtual void ShowTabMenu();

protected:
    void Paint() override;
    void ButtonClicked() override { ShowTabMenu(); }

private:
    TPopupMenu* FMenu;
};

class TUiCustomTabControl : public TCustomControl {
    TALO_CLASS(TUiCustomTabControl, TCustomControl)
public:
    explicit TUiCustomTabControl(TComponent* AOwner);
    ~TUiCustomTabControl() override;

    void Dispatch(TMessage& Message) override;
    void AdjustClientRect(TRect& Rect) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    // Focused, the control keeps the focus: the arrow keys move between its tabs.
    bool PassesFocusOn() const override { return false; }

    // ---- the tabs ----
    TUiTabDataList* GetTabs() const { return FTabs.get(); }
    TUiTabRegionCache* GetRegionCache() const { return FRegionCache.get(); }
    Integer TabCount() const { return FTabs->Count(); }
    // The first and last visible tab (-1: none).
    Integer FirstVisibleTab() const;
    Integer LastVisibleTab() const;

    // ---- layout (all in pixels; rectangles exclude right and bottom unless said) ----
    // Marks the layout for recalculation and repaints.
    virtual void TabsChanged();
    virtual void RepaintTabs();
    // Recalculates a dirty layout, chooses the first shown tab and keeps the selection
    // on a tab that may be selected; run at the start of every paint.
    void PrepareLayout();
    // Tab sizes, the depth of a row (FixedDimension), the rows and every tab's place.
    void RecalculateLayout();
    // The font the tabs are measured and drawn with, selected into the buffer's canvas
    // (turned for vertical text); RestoreTabFont undoes the latest one.
    void SelectTabFont();
    void RestoreTabFont();
    // The extent of a caption in the selected tab font: lines split at CR LF, each
    // measured without its accelerator mark; vertical text stacks the lines sideways.
    TSize TextBlockExtent(const String& Text, bool Horizontal);
    // The room a tab's image and caption need (0 x 0 for a hidden tab).
    TSize TabContentSize(Integer Index);
    // The smallest content: a sample caption in the tab font.
    TSize MinimumContentSize();
    // The width of a slanted edge (and the overlap of neighbouring tabs) for depth X.
    Integer SlantSize(Integer X) const;
    // The tab that holds content of W x H (before TabWidth and TabHeight apply).
    TSize TabSizeForContent(Integer W, Integer H) const;
    Integer RowsNeeded();
    void PlaceTabs();
    // Spreads the free length of a row over its tabs (indexes First..Last).
    void AlignRowTabs(Integer First, Integer Last);
    // Makes the selected tab's row the front row; the rows keep their cyclic order.
    void BringRowToFront();

    TRect TabAreaRect();
    Integer TabAreaDepth();
    Integer TabAreaLength();
    // The card of row K (inclusive right and bottom); (0, 0, 0, 0) when nothing is left.
    TRect CardRect(Integer Row);
    // Where the child controls (the pages) go.
    TRect DisplayRect();
    TPoint LayoutToDevice(TPoint P);
    TRect LayoutRectToDevice(const TRect& R);
    TRect TabLayoutRect(Integer Index);
    TRect TabRect(Integer Index);
    // The outline of a tab in layout space, from its bottom-left corner round to its
    // bottom-right corner (the edge along the card stays open).
    std::vector<TPoint> TabShape(Integer Index);
    // The same mapped onto the control.
    std::vector<TPoint> DeviceTabShape(Integer Index);
    // The tab's region, owned by the region cache (null for a degenerate shape).
    HRGN TabRegion(Integer Index, const TRect& DeviceRect);
    // The tab under a point of the control (-1: none); the selected tab wins overlaps.
    Integer TabAtPoint(Integer X, Integer Y);
    bool TabInView(Integer Index);
    Integer ScrollOrigin();
    // The size of the strip buttons, and where each of them goes.
    Integer ButtonSize();
    Integer CloseButtonSize();
    Integer MenuButtonSize();
    TRect CloseButtonRect();
    TRect MenuButtonRect();
    TRect ScrollerRect();

    // Places the close and menu buttons (when shown) and the scroller (when the strip
    // scrolls; parked outside otherwise).
    void PositionStripButtons();
    TUiTabScroller* GetScroller() const { return FScroller; }
    TUiTabCloseButton* GetCloseButton() const { return FCloseButton; }
    TUiTabMenuButton* GetMenuButton() const { return FMenuButton; }
    // Scrolls the strip by one tab (as far as needed to show another one).
    void ScrollTabs(bool Forward);
    // The close button's handler: closes the selected tab when OnClose allows it.
    void CloseTabClicked();
    // Where the drop marker goes over a target tab while a tab is dragged.
    TRect DropMarkerRect(Integer Target);
    // Shows or removes the marker at Rect (its screen pixels are inverted).
    virtual void DrawDropMarker(const TRect& Rect);

    // ---- state ----
    Integer GetFixedDimension() const { return FFixedDimension; }
    Integer GetRowCount() const { return FRowCount; }
    Integer GetFirstShownTab() const { return FFirstShownTab; }
    void SetFirstShownTab(Integer Value) { FFirstShownTab = Value; }
    bool GetScrollingNeeded() const { return FScrollingNeeded; }
    bool GetLayoutDirty() const { return FLayoutDirty; }
    virtual void SetLayoutDirty(bool Value);
    Integer GetHotTab() const { return FHotTab; }
    bool GetCardVisible() const { return FCardVisible; }
    virtual void SetCardVisible(bool Value);
    Integer GetRegionCacheCapacity() const { return FRegionCacheCapacity; }
    virtual void SetRegionCacheCapacity(Integer Value);
    TFont* GetTabFont() const { return FTabFont.get(); }
    TBitmap* GetBuffer() const { return FBuffer.get(); }

    // ---- selection ----
    Integer GetTabIndex() const { return FTabIndex; }
    virtual void SetTabIndex(Integer Value);
    // May the selection move to Index? Asks OnChanging for another tab.
    bool CanChangeTab(Integer Index);

    // ---- properties ----
    bool GetAlignTabs() const { return FAlignTabs; }
    virtual void SetAlignTabs(bool Value);
    bool GetAllowTabDragging() const { return FAllowTabDragging; }
    void SetAllowTabDragging(bool Value) { FAllowTabDragging = Value; }
    TColor GetBackgroundColor() const { return FBackgroundColor; }
    virtual void SetBackgroundColor(TColor Value);
    bool GetBoldCurrentTab() const { return FBoldCurrentTab; }
    virtual void SetBoldCurrentTab(bool Value);
    Integer GetCutCornerSize() const { return FCutCornerSize; }
    virtual void SetCutCornerSize(Integer Value);
    TColor GetFlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor Value);
    Integer GetFlatColorAdjustment() const { return FFlatColorAdjustment; }
    // Kept within -255..255.
    virtual void SetFlatColorAdjustment(Integer Value);
    bool GetHotTrack() const { return FHotTrack; }
    virtual void SetHotTrack(bool Value);
    TColor GetHotTrackColor() const { return FHotTrackColor; }
    virtual void SetHotTrackColor(TColor Value);
    TUiHotTrackColorType GetHotTrackColorType() const { return FHotTrackColorType; }
    virtual void SetHotTrackColorType(TUiHotTrackColorType Value);
    TUiTabHotTrackStyle GetHotTrackStyle() const { return FHotTrackStyle; }
    virtual void SetHotTrackStyle(TUiTabHotTrackStyle Value);
    TUiHorizontalAlignment GetImageAlignment() const { return FImageAlignment; }
    virtual void SetImageAlignment(TUiHorizontalAlignment Value);
    TUiVerticalAlignment GetImageAlignmentVertical() const { return FImageAlignmentVertical; }
    virtual void SetImageAlignmentVertical(TUiVerticalAlignment Value);
    Integer GetImageMargin() const { return FImageMargin; }
    virtual void SetImageMargin(Integer Value);
    TUiImagePosition GetImagePosition() const { return FImagePosition; }
    virtual void SetImagePosition(TUiImagePosition Value);
    TCustomImageList* GetImages() const { return FImages; }
    virtual void SetImages(TCustomImageList* Value);
    Integer GetMargin() const { return FMargin; }
    virtual void SetMargin(Integer Value);
    bool GetMultiLine() const { return FMultiLine; }
    virtual void SetMultiLine(bool Value);
    bool GetParentBackgroundColor() const { return FParentBackgroundColor; }
    virtual void SetParentBackgroundColor(bool Value);
    Integer GetRowIndent() const { return FRowIndent; }
    virtual void SetRowIndent(Integer Value);
    Integer GetRowOverlap() const { return FRowOverlap; }
    virtual void SetRowOverlap(Integer Value);
    bool GetShowCardFrame() const { return FShowCardFrame; }
    virtual void SetShowCardFrame(bool Value);
    bool GetShowCloseButton() const { return FShowCloseButton; }
    virtual void SetShowCloseButton(bool Value);
    bool GetShowMenuButton() const { return FShowMenuButton; }
    virtual void SetShowMenuButton(bool Value);
    bool GetShowFocusRect() const { return FShowFocusRect; }
    virtual void SetShowFocusRect(bool Value);
    bool GetShowFullFrame() const { return FShowFullFrame; }
    virtual void SetShowFullFrame(bool Value);
    bool GetShowShadow() const { return FShowShadow; }
    virtual void SetShowShadow(bool Value);
    bool GetSoftCorners() const { return FSoftCorners; }
    virtual void SetSoftCorners(bool Value);
    TUiTabColors* GetTabColors() const { return FTabColors.get(); }
    void SetTabColors(TUiTabColors* Value) { FTabColors->Assign(Value); }
    Integer GetTabHeight() const { return FTabHeight; }
    virtual void SetTabHeight(Integer Value);
    bool GetTabHints() const { return FTabHints; }
    virtual void SetTabHints(bool Value);
    TUiTabOrientation GetTabOrientation() const { return FTabOrientation; }
    virtual void SetTabOrientation(TUiTabOrientation Value);
    Integer GetTabOverlap() const { return FTabOverlap; }
    virtual void SetTabOverlap(Integer Value);
    TUiTabSequence GetTabSequence() const { return FTabSequence; }
    virtual void SetTabSequence(TUiTabSequence Value);
    TUiTabStyle GetTabStyle() const { return FTabStyle; }
    virtual void SetTabStyle(TUiTabStyle Value);
    Integer GetTabWidth() const { return FTabWidth; }
    virtual void SetTabWidth(Integer Value);
    TUiHorizontalAlignment GetTextAlignment() const { return FTextAlignment; }
    virtual void SetTextAlignment(TUiHorizontalAlignment Value);
    TUiVerticalAlignment GetTextAlignmentVertical() const { return FTextAlignmentVertical; }
    virtual void SetTextAlignmentVertical(TUiVerticalAlignment Value);
    TUiTextColors* GetTextColors() const { return FTextColors.get(); }
    void SetTextColors(TUiTextColors* Value) { FTextColors->Assign(Value); }
    TOrientation GetTextOrientation() const { return FTextOrientation; }
    virtual void SetTextOrientation(TOrientation Value);
    bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool GetUseColoredTabs() const { return FUseColoredTabs; }
    virtual void SetUseColoredTabs(bool Value);
    bool GetUseGradients() const { return FUseGradients; }
    virtual void SetUseGradients(bool Value);

    TNotifyEvent OnChange;
    TUiTabChangingEvent OnChanging;
    TUiTabCloseEvent OnClose;
    TUiGetTextColorEvent OnGetTextColor;
    TNotifyEvent OnPageChange;
    TUiPaintBackgroundEvent OnPaintBackground;
    TUiPaintCardBackgroundEvent OnPaintCardBackground;
    TUiPaintTabBackgroundEvent OnPaintTabBackground;
    TNotifyEvent OnScrolledTabs;
    TNotifyEvent OnTabClick;
    TUiTabOrderChangeEvent OnTabOrderChange;

    // The shape of a tab's content inside its device rectangle.
    TRect TabContentRect(const TRect& Device);
    const std::vector<Integer>& GetOutlineCommands() const { return FOutlineCommands; }

    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, Integer X, Integer Y) override;
    bool GetDropMarkerShown() const { return FDropMarkerShown; }
    bool GetHoverTimerRunning() const { return FHoverTimer != 0; }

    Word DragScrollDelay = 400;
    Word DragScrollInterval = 300;

protected:
    void Loaded() override;
    void Paint() override;
    Integer GetDlgCode() override;
    // Closing and moving the selected tab: nothing here (the page control closes and
    // moves its pages).
    virtual void CloseActiveTab() {}
    virtual void MoveActiveTab(Integer /*NewIndex*/) {}
    virtual bool DoClose();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler* Filer) override;

    virtual void DoChanging(Integer NewIndex, bool& AllowChange);
    virtual void DoTabClick();
    virtual void DoChange();
    virtual void DoPageChange();
    virtual void DoTabOrderChange(Integer OldIndex, Integer NewIndex);
    virtual void DoPaintBackground(TCanvas* Canvas, const TRect& Rect, bool& Handled);
    virtual void DoPaintCardBackground(TCanvas* Canvas, Integer Row, bool& Handled, const TRect& Rect);
    virtual void DoPaintTabBackground(TCanvas* Canvas, Integer TabIndex, bool& Handled, const TRect& Rect);
    virtual void DoGetTextColor(Integer TabIndex, TUiTextStyle Style, bool& Handled, TColor& Color);

    bool Loading() const;
    // Focuses the control's own window, as a click on it does.
    void TakeFocus();
    bool HorizontalTabs() const { return FTabOrientation == toTop || FTabOrientation == toBottom; }
    bool Reversed() const { return FTabSequence == tsReverse; }

    Integer FTabIndex = -1;
    bool FChangeApproved = false;
    bool FHotTrackRepaint = false;
    Integer FHotTab = -1;
    Integer FLoadTabIndex = 0;
    TRect FLastDisplayRect;

private:
    // The size of one tab during placement: its content made as deep as the deepest,
    // its length capped at Available; TabLength is that length.
    TSize PlacementSize(Integer Index, Integer Available);
    Integer TabLength(Integer Index, Integer Available);
    // The length of the strip the tabs may take in a placement.
    Integer AvailableLength();
    // The strip length the close and menu buttons take (each with 2 pixels of room).
    Integer StripButtonsLength();
    // A strip button of the given size, placed past Before pixels of buttons.
    TRect StripButtonRect(Integer Width, Integer Height, Integer Before);
    // Stores a changed value; relayouts (Relayout) or repaints.
    template <class T>
    void Change(T& Field, T Value, bool Relayout);
    void ImageListChange(TObject* Sender);
    // Copies the parent's colour into BackgroundColor while that follows the parent.
    void ParentColorChanged();
    void ComputeScrollingNeeded();

    // Interaction: hot tracking and its hover timer, accelerators, the scroller's
    // handlers, drag scrolling.
    void EndHotTracking();
    void StopHoverTimer();
    void HoverTimerTick();
    bool DialogChar(Word CharCode);
    void ScrollerUpRightClick(TObject* Sender);
    void ScrollerDownLeftClick(TObject* Sender);
    void DragScrollTimerTimer(TObject* Sender);
    void EraseDropMarker();
    // The strip buttons' frame colour follows FlatColor and its adjustment.
    void UpdateButtonFrameColors();

    // Painting: cards and tabs in their order, one tab, one card, the outlines.
    void PaintCardsAndTabs();
    void PaintTab(Integer Index);
    void PaintTabBackground(Integer Index, const TRect& R);
    void PaintTabContents(Integer Index, const TRect& R);
    // Draws the caption in R, which it narrows to the caption's block (the focus frame's
    // place).
    void PaintCaption(Integer Index, TRect& R, TColor Color);
    void PaintFocusRect(TRect Focus);
    void PaintCard(Integer Row);
    void AddCommand(Integer Opcode, Integer X = 0, Integer Y = 0);
    void AddTabOutline(Integer Index);
    void AddCardOutline(Integer Row, const TRect& R);
    void AddShadowRuns(const TRect& R);
    void ReplayOutline();

    std::unique_ptr<TUiTabDataList> FTabs;
    std::unique_ptr<TUiTabRegionCache> FRegionCache;
    std::unique_ptr<TUiTabColors> FTabColors;
    std::unique_ptr<TUiTextColors> FTextColors;
    std::unique_ptr<TFont> FTabFont;
    std::unique_ptr<TBitmap> FBuffer;
    std::vector<HFONT> FFontStack;
    std::vector<Integer> FOutlineCommands;
    bool FPaintedOnce = false;

    TUiTabScroller* FScroller = nullptr;
    TUiTabCloseButton* FCloseButton = nullptr;
    TUiTabMenuButton* FMenuButton = nullptr;
    UINT_PTR FHoverTimer = 0;
    String FSavedHint;
    Integer FDragSourceTab = -1;
    Integer FDropTargetTab = -1;
    TRect FDropMarkerRect;
    bool FDropMarkerShown = false;
    std::unique_ptr<TTimer> FDragScrollTimer;
    std::unique_ptr<TChangeLink> FImageChangeLink;

    bool FAlignTabs = false;
    bool FAllowTabDragging = false;
    TColor FBackgroundColor = clBtnFace;
    bool FBoldCurrentTab = false;
    Integer FCutCornerSize = 6;
    TColor FFlatColor = clBtnShadow;
    Integer FFlatColorAdjustment = 0;
    bool FHotTrack = true;
    TColor FHotTrackColor = 0x149BF0;
    TUiHotTrackColorType FHotTrackColorType = htctActual;
    TUiTabHotTrackStyle FHotTrackStyle = htsTab;
    TUiHorizontalAlignment FImageAlignment = ui::haCenter;
    TUiVerticalAlignment FImageAlignmentVertical = ui::vaCenter;
    Integer FImageMargin = 2;
    TUiImagePosition FImagePosition = ipLeft;
    TCustomImageList* FImages = nullptr;
    Integer FMargin = 0;
    bool FMultiLine = false;
    bool FParentBackgroundColor = true;
    Integer FRowIndent = 5;
    Integer FRowOverlap = 5;
    bool FShowCardFrame = true;
    bool FShowCloseButton = false;
    bool FShowMenuButton = false;
    bool FShowFocusRect = true;
    bool FShowFullFrame = true;
    bool FShowShadow = true;
    bool FSoftCorners = false;
    Integer FTabHeight = 0;
    bool FTabHints = false;
    TUiTabOrientation FTabOrientation = toTop;
    Integer FTabOverlap = -1;
    TUiTabSequence FTabSequence = tsStandard;
    TUiTabStyle FTabStyle = tsSingleSlant;
    Integer FTabWidth = 0;
    TUiHorizontalAlignment FTextAlignment = ui::haCenter;
    TUiVerticalAlignment FTextAlignmentVertical = ui::vaCenter;
    TOrientation FTextOrientation = orHorizontal;
    bool FTransparent = false;
    bool FUseColoredTabs = false;
    bool FUseGradients = true;

    bool FCardVisible = true;
    Integer FRegionCacheCapacity = 1;
    Integer FRowCount = 1;
    Integer FFirstShownTab = 0;
    bool FScrollingNeeded = false;
    bool FLayoutDirty = false;
    Integer FFixedDimension = 0;
    TSize FContentMax;   // the largest content of the visible tabs, at the last layout
};

class TUiPageControl;

// One page of a page control: a container shown while its tab is selected.
class TUiTabSheet : public TCustomControl {
    TALO_CLASS(TUiTabSheet, TCustomControl)
public:
    explicit TUiTabSheet(TComponent* AOwner);
    ~TUiTabSheet() override;
    void Dispatch(TMessage& Message) override;

    TUiPageControl* GetPageControl() const { return FPageControl; }
    virtual void SetPageControl(TUiPageControl* Value);
    // The position in the page list (-1 without a page control).
    virtual Integer GetPageIndex() const;
    virtual void SetPageIndex(Integer Value);
    // The index of the sheet's tab among the visible tabs (-1 when it has none).
    virtual Integer VisibleTabIndex() const;

    // A page control couples its pages' colour with its own (see TUiPageControl).
    virtual void SetColor(TColor Value);
    Integer GetDisabledIndex() const { return FDisabledIndex; }
    virtual void SetDisabledIndex(Integer Value);
    Integer GetImageIndex() const { return FImageIndex; }
    virtual void SetImageIndex(Integer Value);
    bool GetTabEnabled() const { return FTabEnabled; }
    virtual void SetTabEnabled(bool Value);
    bool GetTabVisible() const { return FTabVisible; }
    virtual void SetTabVisible(bool Value);
    // The page control alone shows and hides its pages: setting this raises.
    virtual void SetVisible(bool Value);

    TUiPaintBackgroundEvent OnPaintBackground;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void Paint() override;
    void ReadState(TReader* Reader) override;
    virtual void DoHide();
    virtual void DoShow();

private:
    friend class TUiPageControl;
    void Changed();

    TUiPageControl* FPageControl = nullptr;
    Integer FImageIndex = -1;
    Integer FDisabledIndex = -1;
    bool FTabEnabled = true;
    bool FTabVisible = true;
};

// The tab control with pages: one tab per page whose tab is visible (tab index i is the
// i-th such page); selecting a tab shows its page in the display rectangle.
class TUiPageControl : public TUiCustomTabControl {
    TALO_CLASS(TUiPageControl, TUiCustomTabControl)
public:
    explicit TUiPageControl(TComponent* AOwner);
    ~TUiPageControl() override;
    void Dispatch(TMessage& Message) override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

    virtual TUiTabSheet* GetPages(Integer Index) const;
    virtual Integer PageCount() const { return Integer(FPages.size()); }
    TUiTabSheet* GetActivePage() const { return FActivePage; }
    virtual void SetActivePage(TUiTabSheet* Page);
    virtual Integer GetActivePageIndex() const;
    virtual void SetActivePageIndex(Integer Value);
    TUiTabSheet* GetActivePageDefault() const { return FActivePageDefault; }
    void SetActivePageDefault(TUiTabSheet* Value);
    bool GetSaveResources() const { return FSaveResources; }
    virtual void SetSaveResources(bool Value);
    bool GetDblClickUndocks() const { return FDblClickUndocks; }
    void SetDblClickUndocks(bool Value) { FDblClickUndocks = Value; }

    // The page after (or before) Current, wrapping; only pages with a visible tab when
    // CheckTabVisible. Null without such a page.
    TUiTabSheet* NextPage(TUiTabSheet* Current, bool GoForward, bool CheckTabVisible);
    void SelectAdjacentPage(bool GoForward);
    TUiTabSheet* PageForTabIndex(Integer TabIndex) const;
    virtual void HideAllPageTabs();
    virtual void ShowAllPageTabs();

    void TabsChanged() override;
    void SetUseColoredTabs(bool Value) override;
    // Showing one of the pages, or a control on one, makes that page the active one.
    void ShowControl(TControl* AControl) override;

    // As a dock site, every form docked here gets a page of its own, captioned with the
    // form's caption; the page goes when the form leaves. The dock rectangle is the whole
    // control; a form docked here already is refused.
    void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
    void DockDrop(TDragDockObject* Source, Integer X, Integer Y) override;
    void DoAddDockClient(TControl* Client, const TRect& ARect) override;
    bool DoUnDock(TWinControl* NewTarget, TControl* Client) override;
    // The page made for the client being docked, and the page to free once its client
    // has left (nil otherwise).
    TUiTabSheet* GetNewDockSheet() const { return FNewDockSheet; }
    TUiTabSheet* GetUndockingSheet() const { return FUndockingSheet; }

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // A press on the tab of a docked client's page starts dragging the client off.
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CreateParams(TCreateParams& Params) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void DoChanging(Integer NewIndex, bool& AllowChange) override;
    void DoChange() override;
    void DoPageChange() override;
    void DoPaintCardBackground(TCanvas* Canvas, Integer Row, bool& Handled, const TRect& Rect) override;
    void CloseActiveTab() override;
    void MoveActiveTab(Integer NewIndex) override;

private:
    friend class TUiTabSheet;
    void InsertPage(TUiTabSheet* Page);
    void RemovePage(TUiTabSheet* Page);
    void MovePage(TUiTabSheet* Page, Integer NewIndex);
    // Shows Page (or none) in place of the active page, keeping the form's focus sane.
    void SwitchToPage(TUiTabSheet* Page);
    void FocusFirstChildOfHiddenTabPage();
    // The page a client docked here sits on, or nil.
    TUiTabSheet* DockedClientOf(TControl* Client) const;
    // The docked client on the page of a visible tab, or nil.
    TControl* DockedClientAt(Integer TabIndex) const;
    void DockNotification(TMessage& Message);
    void ClientUndocked();

    std::vector<TUiTabSheet*> FPages;
    TUiTabSheet* FActivePage = nullptr;
    TUiTabSheet* FActivePageDefault = nullptr;
    bool FSaveResources = false;
    bool FDblClickUndocks = true;
    bool FInLoaded = false;
    TUiTabSheet* FNewDockSheet = nullptr;
    TUiTabSheet* FUndockingSheet = nullptr;
};
