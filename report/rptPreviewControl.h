// The on-screen viewer of prepared pages: TrptPreview, a control a report links as its
// preview, showing the pages in a scrolling page area (TrptPreviewWorkspace) with an
// outline tree or a column of page thumbnails beside it, and carrying the preview's
// commands (navigation, zoom, print, export, save and load of prepared-report files,
// search, page settings, page editing). The layout, zoom and search rules live in the
// toolkit-free classes it drives (TrptPageList, TrptPreviewState, TrptPageSearch).
#pragma once

#include "report/rptCustomPreview.h"
#include "report/rptPageList.h"
#include "report/rptPreviewSearch.h"
#include "report/rptPreviewState.h"
#include "report/rptScrollWin.h"

#include <vector>

class TLabel;
class TPanel;
class TPopupMenu;
class TSplitter;
class TToolButton;
class TTreeView;
class TrptExportFilter;
class TrptPreview;
class TrptPreviewForm;

using TrptPageChangedEvent = TEvent<void(TObject* Sender, Integer PageNo)>;

// A scrolling page area: the main view at the preview's zoom, or the thumbnail view of
// every page at a tenth of its size with its number.
class TrptPreviewWorkspace : public TrptScrollWin {
    TALO_CLASS(TrptPreviewWorkspace, TrptScrollWin)
public:
    explicit TrptPreviewWorkspace(TComponent* AOwner);

    // Adds a page of w x h pixels at zoom 1 at the workspace's zoom.
    void AddPage(Integer w, Integer h) { pageItems_.AddPage(w, h, Zoom); }
    void ClearPages() { pageItems_.Clear(); }
    void CalcPageBounds(Integer AvailableWidth) { pageItems_.CalcBounds(AvailableWidth); }
    // The scroll ranges reach 10 pixels past the widest row and the last page.
    void UpdateScrollRanges();
    // Scrolls so that page PageN (1-based) starts 10 pixels below the view's top; not
    // while the page change comes from this view's own scrolling.
    void ScrollToPage(Integer PageN);
    // Scrolls to Top report units below the top margin of page PageN.
    void ScrollToPosition(Integer PageN, Integer Top);
    // The background, the current page's frame and (unless OnlyFrame) the visible pages.
    void DrawPages(bool OnlyFrame);
    // Searches on from where the last hit was (the process-wide search text); a hit is
    // scrolled into view and shown inverted.
    bool FindText();
    // The page's rectangle in the view, scrolling not applied.
    TRect PageBounds(Integer Index) const;
    const TrptPageList& PageItems() const { return pageItems_; }
    TPoint GetOffset() const { return offset_; }

    TrptPreview* Preview = nullptr;
    TrptCustomPreviewPages* PreviewPages = nullptr;
    bool ThumbnailMode = false;
    Extended Zoom = 1;
    Integer ShownPage = 1;
    bool Locked = false;
    bool RightToLeft = false;
    TColor ActiveFrameColor = 8405024;
    TColor BackColor = 8421504;
    TColor FrameColor = 0;
    TCursor RestCursor;
    // Where the search goes on, and the page recorded for it.
    TrptPageSearch Search;

protected:
    void Paint() override;
    void Resize() override;
    void HorzPositionChanged() override;
    void VertPositionChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    // The page under a point of the client area, with its rectangle on the screen.
    Integer PageAt(Integer X, Integer Y, TRect& Bounds) const;
    void MakeCurrent(Integer Index);

    TrptPageList pageItems_;
    TPoint offset_;
    bool updatesSuspended_ = false;
    bool down_ = false;
    TPoint previousPointer_;
    Cardinal lastClickTicks_ = 0;
};

class TrptPreview : public TCustomControl, public TrptCustomPreview {
    TALO_CLASS(TrptPreview, TCustomControl)
public:
    explicit TrptPreview(TComponent* AOwner);
    ~TrptPreview() override;

    // Called by the report.
    void InitPreview() override;
    void LockPreview() override;
    void UnlockPreview() override;
    void ReprepareReport() override;
    void ProgressStarted() override;
    void ProgressStep(Integer PageIndex) override;
    void ProgressStopped() override;
    void ShowObjectHint(const String& Hint) override;
    void HideObjectHint() override;
    void SetStatusText(Integer Panel, const String& Text) override;
    void RepaintPages() override;
    void ReportUnlinked() override;

    Integer GetShownPage() const override { return state_.GetShownPage(); }
    void SetShownPage(Integer Value) override;
    Integer GetPageCount() const;
    Extended GetZoom() const { return state_.GetZoom(); }
    void SetZoom(Extended Value);
    TrptZoomMode GetZoomMode() const { return state_.GetZoomMode(); }
    void SetZoomMode(TrptZoomMode Value);
    bool GetRunning() const { return state_.Running; }
    bool GetLocked() const { return state_.Locked; }
    bool GetFindDone() const { return state_.FindDone; }

    void First() { SetShownPage(1); }
    void Next() { SetShownPage(GetShownPage() + 1); }
    void Prior() { SetShownPage(GetShownPage() - 1); }
    void Last() { SetShownPage(GetPageCount()); }
    void ScrollToPosition(Integer PageN, Integer Top) override;

    void Print();
    void Save();
    void SaveToFile(const String& FileName);
    void Load();
    // A missing file loads nothing and raises nothing.
    void LoadFromFile(const String& FileName);
    void Export(TrptExportFilter* Filter);
    void EditPageSettings();
    void Find();
    void FindNext();
    void EditPage();
    void EditTemplate();
    void Clear();
    void AddPage();
    void DeletePage();
    // Stops the preparation of the report (the report's Terminated).
    void Cancel();
    void CancelIfRunning();

    // One wheel step: zooms (Zoom) or scrolls the main view by 20 pixels.
    void ScrollByWheel(Integer WheelDelta, bool Horizontal, bool Zoom);
    // Lays both views out again for the zoom, mode and size.
    void UpdatePages();
    void UpdateOutline();
    void DoPageChanged();
    // A message over the pages ("Saving file...") until HideMessageText.
    void ShowMessageText(const String& Text);
    void HideMessageText();

    bool GetOutlineVisible() const;
    void SetOutlineVisible(bool Value);
    bool GetThumbnailVisible() const;
    void SetThumbnailVisible(bool Value);
    Integer GetOutlineWidth() const;
    void SetOutlineWidth(Integer Value);
    TColor GetActiveFrameColor() const;
    void SetActiveFrameColor(TColor Value);
    TColor GetBackColor() const;
    void SetBackColor(TColor Value);
    TColor GetFrameColor() const;
    void SetFrameColor(TColor Value);
    TColor GetOutlineColor() const { return outlineColor_; }
    void SetOutlineColor(TColor Value);
    TBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle Value);

    TrptPreviewWorkspace* GetWorkspace() const { return workspace_; }
    TrptPreviewWorkspace* GetThumbnail() const { return thumbnail_; }
    TTreeView* GetOutlineTree() const { return outlineTree_; }
    TPanel* GetMessagePanel() const { return messagePanel_; }

    TrptPageChangedEvent OnPageChanged;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Resize() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TrptPreviewWorkspace;
    TrptPreviewForm* OwnerForm() const;
    void OutlineClick(TObject* Sender);
    void SplitterMoved(TObject* Sender);
    void CollapseAll(TObject* Sender);
    void ExpandAll(TObject* Sender);
    void Unlocked();
    // The main view's width for laying pages out: without its scroll bar and margins.
    Integer LayoutWidth(TrptPreviewWorkspace* View) const;
    void RunCommand(TrptPreviewCommand Command);
    void ShowSidePanel(TControl* Panel, TControl* Other, TToolButton* Button, bool Value);
    // Runs Action, then unlocks the preview, also when Action fails.
    template <class F>
    void ThenUnlock(F Action);

    TrptPreviewState state_;
    TPopupMenu* outlinePopup_;
    TTreeView* outlineTree_;
    TrptPreviewWorkspace* thumbnail_;
    TSplitter* splitter_;
    TrptPreviewWorkspace* workspace_;
    TPanel* messagePanel_;
    TLabel* messageLabel_;
    // The page and top of each outline node (a node's Data is its index here).
    std::vector<TPoint> outlineTargets_;
    Cardinal firstPageTicks_ = 0;
    Integer refreshInterval_ = 5;
    TColor outlineColor_;
    TBorderStyle borderStyle_ = bsSingle;
    bool destroying_ = false;
    // The children were mirrored for a right-to-left layout (once: InitPreview runs at
    // every link and every show).
    bool mirrored_ = false;
    // The views scroll to a page set here; their scrolling does not choose another.
    bool scrollingToPage_ = false;
};

// The published members of the preview control (at the library's start-up).
void PublishPreviewControl();
