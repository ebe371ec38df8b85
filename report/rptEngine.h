// The report's collaborators of a run, as the report and its script see them: the
// generation engine, which walks the pages and bands, and the prepared pages it fills.
// They point at each other; the report owns both. The state here is what system
// variables and scripts read while a report runs.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Types.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Event.h"
#include "platform/rtti/Persistent.h"

#include <memory>
#include <vector>

class TList;
class TrptBand;
class TrptNullBand;
class TrptComponent;
class TCanvas;
class TStream;
class TrptExportFilter;
enum TMouseButton : uint8_t;
enum TShiftStateItem : uint8_t;
using TCursor = SmallInt;
class TrptCustomPreviewPages;
class TrptDialogPage;
class TrptPictureView;
class TrptReport;
class TrptReportPage;
class TrptXMLItem;

class TrptCustomEngine : public TPersistent {
    TALO_CLASS(TrptCustomEngine, TPersistent)
public:
    explicit TrptCustomEngine(TrptReport* AReport);
    ~TrptCustomEngine() override;

    // Runs the report into the prepared pages; true when they are complete.
    virtual bool Run() = 0;
    // The value of an aggregate call (SUM, AVG, MIN, MAX or COUNT) over the expression
    // text, for the band given by its handle (0: the band the call is shown in), with
    // the call's flags.
    virtual Variant CalcAggregate(const String& Name, const String& Expr, Integer Band, Integer Flags) = 0;

    TrptReport* GetReport() const { return report_; }
    // Objects told about every printed data record; emptied before each script
    // preparation.
    TList* GetNotifyList() const { return notifyList_.get(); }
    // The DoublePass engine option of the report.
    bool GetDoublePass() const;

    TrptCustomPreviewPages* PreviewPages = nullptr;
    Integer CurColumn = 1;
    Integer CurVColumn = 0;
    Extended CurX = 0;
    Extended CurY = 0;
    bool FinalPass = false;
    Extended PageHeight = 0;
    Extended PageWidth = 0;
    TDateTime StartDate = 0;
    TDateTime StartTime = 0;
    // 0 in the first pass; the first pass's page count in the final pass.
    Integer TotalPages = 0;
    bool SecondScriptCall = false;
    // Record number of the data band being output, restarting per group ("Line"), and
    // running through the run ("Line#").
    Integer LineNumber = 0;
    Integer LineThroughNumber = 0;
    // From the start of a run to its end.
    bool Running = false;
    // Shows a dialog page in place of the page's own modal window when the host sets it;
    // the page's window then holds the answer in its ModalResult.
    TEvent<void(TrptDialogPage* Page)> DialogRunner;

private:
    TrptReport* report_;
    std::unique_ptr<TList> notifyList_;
};

// Publishes what the engine maintains for scripts (CurY, FinalPass, TotalPages ...).
void PublishEngine();

// The table of contents of prepared pages: a tree of entries (text, page, position) that
// the engine and scripts build while a report runs. New entries go under CurrentItem.
class TrptCustomOutline : public TPersistent {
    TALO_CLASS(TrptCustomOutline, TPersistent)
public:
    explicit TrptCustomOutline(TrptCustomPreviewPages* APreviewPages) : previewPages_(APreviewPages) {}

    // Children of CurrentItem (0 without one).
    virtual Integer ItemCount() = 0;
    // A new entry under CurrentItem on the current page, which becomes CurrentItem.
    virtual void AddItem(const String& Text, Integer Top) = 0;
    virtual void EnterItem(Integer Index) = 0;
    virtual void LevelRoot() = 0;
    // The parent of CurrentItem, unless it is the root.
    virtual void LevelUp() = 0;
    // Page and Top keep the caller's values where the entry has none.
    virtual void ReadItem(Integer Index, String& Text, Integer& Page, Integer& Top) = 0;
    // The entries after From (the one following it and its descendants) move to the next
    // page, NewTop being the new position of the first.
    virtual void MoveItemsToPage(TrptXMLItem* From, Integer NewTop) = 0;
    // The last child of CurrentItem; nil without one.
    virtual TrptXMLItem* LastItem() = 0;

    TrptCustomPreviewPages* GetPreviewPages() const { return previewPages_; }
    TrptCustomEngine* GetEngine() const;

    TrptXMLItem* CurrentItem = nullptr;

private:
    TrptCustomPreviewPages* previewPages_;
};

// Where the outline and the anchors stood when output began that may yet move to another
// page or column, and where that output was to go.
struct TrptOutputMark {
    TrptXMLItem* Level = nullptr;   // the outline's CurrentItem (nil: its root)
    Integer Entries = 0;            // entries under Level then
    Integer Anchors = 0;
    Integer Page = 0;
    Extended Top = 0;
};

// The prepared report: every page and every object the engine output, the page numbers
// users see, anchors and the outline. TrptPreviewPages implements it.
class TrptCustomPreviewPages : public TObject {
    TALO_CLASS(TrptCustomPreviewPages, TObject)
public:
    explicit TrptCustomPreviewPages(TrptReport* AReport);
    ~TrptCustomPreviewPages() override;

    virtual Integer PageCount() = 0;
    // The page with its objects (owned by the pages); nil out of range.
    virtual TrptReportPage* BuildPage(Integer Index) = 0;
    // Paper width and height in report units, rounded; (0, 0) out of range.
    virtual TPoint PageSizeOf(Integer Index) = 0;
    virtual void Clear() = 0;
    virtual void StartRun() = 0;
    // Records a band (with its objects) or another output object on the current page.
    virtual void OutputObject(TrptComponent* Obj) = 0;
    // Moves on to the next page, or appends one made from the template page Page.
    virtual void OutputPage(TrptReportPage* Page) = 0;
    virtual void RegisterSourcePage(TrptReportPage* Page) = 0;
    virtual void RegisterSourceObject(TrptComponent* Obj) = 0;
    virtual void StartPass() = 0;
    virtual void DiscardPassOutput() = 0;
    // Keeping output together: the current page's records from Position on are set aside,
    // and put on the current page at (X, Y) again.
    virtual void CutObjectsFrom(Integer Position) = 0;
    virtual void PasteCutObjects(Extended X, Extended Y) = 0;
    virtual void FinishRun() = 0;
    virtual void CountLogicalPage() = 0;
    // The pages of the current logical run learn their total.
    virtual void CloseLogicalRun() = 0;
    // The anchors added after the one at From move to the next page.
    virtual void MoveAnchorsToPage(Integer From, Integer NewTop) = 0;
    // The current page holds output of the template band Band already.
    virtual bool BandOnCurrentPage(TrptBand* Band) = 0;
    virtual Integer CurrentObjectCount() = 0;
    virtual Integer LastAnchorIndex() = 0;
    // The outline and anchors as they stand, for output at Top of the current page.
    virtual TrptOutputMark MarkOutput(Extended Top) = 0;
    // The outline entries (with their children) and anchors added since Mark that still
    // point at Mark's page go with the output to the current page, at NewTop for Mark's top.
    virtual void MoveOutputSince(const TrptOutputMark& Mark, Extended NewTop) = 0;
    // The lowest bottom of the bands on the current page (at X, or of every column for 0).
    virtual Extended BottomOfBands(Extended X) = 0;
    // The logical number of the current page and the total of its logical run.
    virtual Integer LogicalPageNumber() = 0;
    virtual Integer LogicalPageTotal() = 0;
    // Page editing; requests for pages that do not exist are ignored.
    virtual void InsertBlankPage(Integer Index) = 0;
    virtual void RemovePage(Integer Index) = 0;
    virtual void ReplacePage(Integer Index, TrptReportPage* Page) = 0;
    virtual void AppendReportPages(TrptReport* Report) = 0;
    // The prepared report as a file. Loading clears the pages first; with PartialLoad
    // pages are read from Stream when first used, so it must stay open as long as they
    // are. LoadFromFile answers false for a missing file (which raises the file error
    // when MustExist); SaveToFile replaces the file at once.
    virtual void LoadFromStream(TStream* Stream, bool PartialLoad = false) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    virtual bool LoadFromFile(const String& FileName, bool MustExist = false) = 0;
    virtual void SaveToFile(const String& FileName) = 0;
    virtual void StorePicture(TrptPictureView* Picture) = 0;
    virtual void RenderPage(Integer Index, TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                            Extended OffsetY) = 0;
    // Prints the pages on the current printer by the report's print options; false when
    // nothing or not everything was printed (the reason shown to the user).
    virtual bool Print() = 0;
    // Hands the pages (of the filter's PageRange) object by object to the filter. True
    // when the export ran, also when the filter declined to begin; false without a
    // filter, for a settings dialog not confirmed, and for a failure (its message goes
    // to the report's errors, which are reported).
    virtual bool Export(TrptExportFilter* Filter) = 0;
    // The preview's pointer at (X, Y) over page Index, whose corner lies at (OffsetX,
    // OffsetY), drawn at Scale: a move (Click false) or a click (DblClick: its second
    // click). Cursor comes in as the preview's default and goes out as the one to show.
    virtual void HandlePointer(Integer Index, Integer X, Integer Y, TMouseButton Button, Set<TShiftStateItem> Shift,
                               Extended Scale, Extended OffsetX, Extended OffsetY, bool Click, TCursor& Cursor,
                               bool DblClick) = 0;

    TrptReport* GetReport() const { return report_; }
    // Owned by the pages; scripts reach it as "Outline".
    TrptCustomOutline* GetOutline() const { return outline_.get(); }

    TrptCustomEngine* Engine = nullptr;
    // 0: the next OutputPage moves on to the next page (reusing one that exists);
    // 1: it appends a page.
    Byte AddPageMode = 0;
    // Index of the page being written; -1 without pages.
    Integer CurrentPage = 0;
    // The page the preview shows.
    Integer PreviewPageNo = 0;
    // The page index at which the numbering of the current run starts.
    Integer PageNumberOffset = 0;

protected:
    std::unique_ptr<TrptCustomOutline> outline_;

private:
    TrptReport* report_;
};

class TrptAggregateList;
class TrptDataBand;
class TrptGroupHeader;

// The bands repeated at the top of every new page and column: report title and page
// header, the column header, and the headers of the sections open at the moment.
class TrptHeaderList {
public:
    struct Item {
        TrptBand* Band;
        // PageOffsetX when the band was added.
        Extended Left;
        // Added while a keep block was open.
        bool Kept;
    };

    void Add(TrptBand* Band, bool Kept, Extended Left) { items_.push_back({Band, Left, Kept}); }
    // The first item of that band; nothing when none.
    void RemoveBand(TrptBand* Band);
    void Clear() { items_.clear(); }
    Integer Count() const { return Integer(items_.size()); }
    Item& operator[](Integer Index) { return items_[size_t(Index)]; }

private:
    std::vector<Item> items_;
};

// The generation engine: walks the report pages, shows their bands once or once per
// record, decides where each band goes (this page, the next column or page, or split
// across both) and hands it to the prepared pages. Coordinates are report units inside
// the margins of the page being run.
class TrptEngine : public TrptCustomEngine {
    TALO_CLASS(TrptEngine, TrptCustomEngine)
public:
    explicit TrptEngine(TrptReport* AReport);
    ~TrptEngine() override;

    // False when the run found errors (ErrorLog says which), when a dialog page was
    // cancelled and when the run was stopped by Terminated (the pages produced so far
    // stay, but they are not the whole report: Cancelled tells that case apart).
    bool Run() override;
    Variant CalcAggregate(const String& Name, const String& Expr, Integer Band, Integer Flags) override;

    // Operations scripts and host events may call during a run.
    void NewPage();
    void NewColumn();
    // The band, its child chain and its aggregates (nothing for nil).
    void ShowBand(TrptBand* Band);
    void ShowBandOfClass(TClass BandClass);
    void FinishPage();
    Extended FreeSpace();
    // Column header and page header with their child chains.
    Extended TopBandsHeight();
    // Column footer and page footer.
    Extended BottomBandsHeight();
    void StopReport();

    TrptAggregateList* GetAggregates() const { return aggregates_.get(); }
    TrptHeaderList* GetReprintList() { return &reprintList_; }
    // The last run stopped because Terminated was set.
    bool GetCancelled() const { return cancelled_; }

    bool InBeginPage = false;
    bool InFinishPage = false;
    TrptBand* CurrentBand = nullptr;
    TrptBand* BreakingBand = nullptr;
    bool AtFirstReportPage = false;
    Extended ColumnTop = 0;
    bool FirstBandPending = false;
    bool OnFirstPage = false;
    bool OnLastPage = false;
    bool KeepActive = false;
    TrptBand* KeepOwner = nullptr;
    Integer KeepStart = 0;
    TrptXMLItem* KeepOutlinePos = nullptr;
    Integer KeepAnchorIndex = 0;
    bool KeepingHeader = false;
    bool KeepingFooter = false;
    Extended CarriedFooterHeight = 0;
    bool UseCarriedFooter = false;
    TrptReportPage* CurrentPage = nullptr;
    Extended PageOffsetX = 0;
    TrptBand* PageBreakBand = nullptr;
    // Collects the bands that subreports printed on their parent band output; nil
    // otherwise.
    TrptNullBand* OutputTarget = nullptr;
    // The crossed horizontal band whose row is being prepared and output.
    TrptBand* VerticalHost = nullptr;
    // Where each vertical page's copied cells begin in VerticalHost's objects, and a final
    // end position.
    std::vector<Integer> VerticalPageStarts;
    // Vertical headers repeated at the left of each continuation page.
    std::vector<TrptBand*> VerticalReprintList;
    // A new page shows no data headers (a row continued on the next page).
    bool SuppressHeaders = false;

private:
    // ---- Runs, passes and the page frame
    bool PrepareRun();
    void FinishRun();
    bool RunDialogPages();
    void RunReportPages();
    void RunPagesOnce();
    void RunReportPage(TrptReportPage* Page);
    void RunPageInstance();
    void StartPageRun();
    void BeginPage();
    void StartNextColumn();
    void ShowPageObjects();
    void ShowFooterBand(TrptBand* Band);
    void ShowColumnFooter();
    void ShowBandChain(TrptBand* Band);
    // The subreports of a band just output (those not printed on it), each from its own
    // place in the band; output then goes on below the longest.
    void PrintSubreports(TrptBand* Band);
    // The subreports of the band printed on it: their output objects join the band.
    void PrintSubreportsOnParent(TrptBand* Band);
    void OutputBand(TrptBand* Band);
    // ---- Vertical bands: a crossed row with its cells copied per vertical record
    void ConnectBands(bool Vertical);
    void MoveCellsIntoVerticalBands();
    void PrepareVerticalBands(TrptBand* Host);
    void RunVerticalBands(const std::vector<TrptBand*>& Bands);
    void ShowVerticalBand(TrptBand* Band);
    // Goes on at the left of a new vertical page, after the repeated vertical headers.
    void StartVerticalPage(TrptBand* Host);
    // Outputs the host row in slices, one per vertical page; X is where the row begins.
    void OutputVerticalPages(Extended X);
    void AddVerticalReprintHeader(TrptBand* Band);
    void RemoveVerticalReprintHeader(TrptBand* Band);
    // The first overlay of the current page printed on top of the page or below it.
    TrptBand* FindOverlay(bool OnTop) const;
    TrptBand* FindPageBand(TClass BandClass) const;
    void AddPageOutline();
    void AddBandOutline(TrptBand* Band);
    void OutlineUp(TrptBand* Band);
    void AddReprintHeader(TrptBand* Band);
    void RemoveReprintHeader(TrptBand* Band);
    // Breaks to a new column or page, moving an open keep block along.
    void Break(bool Column);

    // ---- Band preparation, stretching and splitting
    void PrepareBand(TrptBand* Band);
    void FinishBand(TrptBand* Band);
    void ComputeShiftTree(TrptBand* Band);
    void ShiftObjects(TrptBand* Band);
    void StretchCells(TrptBand* Host);
    void RepeatSuppressedValues(TrptBand* Band);
    void SplitBand(TrptBand* Band);

    // ---- Data bands and groups
    void BuildBandTree();
    bool HasPrintableRecords(const std::vector<TrptBand*>& Bands, bool ParentIsBand, bool PrintAnyway);
    void RunDataBands(const std::vector<TrptBand*>& Bands);
    void ShowGroupHeaders(TrptDataBand* Band, TrptGroupHeader* Group, bool First, Integer From);
    void ShowGroupFooters(TrptGroupHeader* Group, Integer From, TrptDataBand* Band, bool Opened = true);
    void CheckGroupChange(TrptDataBand* Band, TrptGroupHeader* Group, Extended RowY, Integer RowStart);
    void ApplyDrillDown(TrptDataBand* Band, TrptGroupHeader* Group);
    void StartKeep(TrptBand* Band, Integer Position);
    void EndKeep(TrptBand* Band);
    void FinishDataColumn(TrptDataBand* Band, Integer RowStart, Extended RowY);
    void ResetSuppressedValues(TrptBand* Band);
    void NotifyObjects(TrptBand* Band);

    std::unique_ptr<TrptAggregateList> aggregates_;
    TrptHeaderList reprintList_;
    // Where the cells each vertical record copied into VerticalHost begin and end.
    std::vector<std::pair<Integer, Integer>> cellGroups_;
    // The vertical headers are being shown again at the left of a continuation page.
    bool reprintingVertical_ = false;
    bool cancelled_ = false;
};
