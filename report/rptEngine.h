// The report's collaborators of a run, as the report and its script see them: the
// generation engine, which walks the pages and bands, and the prepared pages it fills.
// They point at each other; the report owns both. The state here is what system
// variables and scripts read while a report runs.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Types.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Persistent.h"

#include <memory>

class TList;
class TrptBand;
class TrptComponent;
class TrptCustomPreviewPages;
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

private:
    TrptReport* report_;
    std::unique_ptr<TList> notifyList_;
};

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
