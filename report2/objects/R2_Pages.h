// Report pages as the objects on them see them: the page base with its objects and the
// position a run has reached, the report page with its margins and page metrics, the
// dialog page with its form, and the report's list of design pages.
#pragma once

#include "platform/gfx/Colors.h"
#include "report2/objects/R2_Common.h"
#include "report2/printers/R2_Printer.h"

#include <memory>
#include <vector>

class TFont;
class TForm;
class TPicture;
class TStream;
class TStrings;
class TR2Band;
class TR2CustomBandView;
class TR2Report;
class TR2View;

class TR2CustomPage : public TR2CustomComponent {
    TALO_CLASS(TR2CustomPage, TR2CustomComponent)
public:
    explicit TR2CustomPage(TR2Report* Report = nullptr);
    // Frees the page's objects.
    ~TR2CustomPage() override;

    const String& GetName() const { return name_; }
    // While the report is designed a name another page has (any letter case) is ignored.
    void SetName(const String& Value);
    bool GetVisible() const { return Visible; }
    void SetVisible(bool Value) { Visible = Value; }
    TR2Report* GetReport() const { return report_; }
    // The page's font; the writer copies.
    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value);

    // The page's objects in page order; the page owns them.
    const std::vector<TR2View*>& GetObjects() const { return objects_; }
    Integer ObjectCount() const { return Integer(objects_.size()); }
    // The upper-cased names of the objects, then the page's own.
    virtual void GetObjectNames(TStrings* List);
    // The first object of that name (any letter case); nil when none has it.
    virtual TR2View* FindObject(const String& Name) const;
    // Called before an object of the page is freed.
    virtual void ObjectRemoved(TR2View* /*View*/) {}
    // Frees the object at the index (nothing for an index outside the list).
    void Delete(Integer Index);
    void Clear();
    // The report printer of the report's master report; the process-wide default
    // report printer without a report.
    TR2Printer* GetPrinter() const;
    // The first band of the kind in top order (bands at the same top in page order).
    TR2CustomBandView* FirstBand(Byte BandType) const;
    // Every object of the report's notification list is told of the report's current
    // object (one just printed).
    void NotifyObjects();

    // The page's own part of the report stream (its objects are records of their own).
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // At the start and at the end of a report run.
    virtual void PreparePage() {}
    virtual void DonePage() {}
    // Stacks the bands without gaps; answers whether anything moved.
    virtual bool ArrangeBands() = 0;

    bool Visible = true;
    TNotifyEvent OnActivate;

    // ---- the position a run has reached (internal units) ----
    TR2CustomPage* ParentPage = nullptr;
    bool IsSubReportPage = false;
    TR2View* SubReportObject = nullptr;
    Integer CrossColumn = 0;
    Integer CurrentRecord = 0;
    Integer CurX = 0, CurY = 0, CurBottomY = 0;
    // The calculated text objects the page's data bands accumulate: the page's own,
    // joined by their Prepare, and on a sub-report page its parent page's before them.
    std::vector<TR2View*> NotifyList;

protected:
    // Takes the object off the list without touching it (it keeps the page).
    void Unlist(TR2View* View) { std::erase(objects_, View); }

private:
    friend class TR2View;
    String name_;
    TR2Report* report_;
    std::vector<TR2View*> objects_;
    std::unique_ptr<TFont> font_;
};

// Bands kept in top order: AddSorted puts a band before the first one whose top is
// greater, so bands at the same top keep the order they were added in.
struct TSortList {
    void AddSorted(TR2CustomBandView* Band);
    std::vector<TR2CustomBandView*> Items;
};

TALO_ENUM(TR2Duplex, rmdpNone, rmdpHorizontal, rmdpVertical);

// A page of bands and objects laid out on paper.
class TR2ReportPage : public TR2CustomPage {
    TALO_CLASS(TR2ReportPage, TR2CustomPage)
public:
    // A page as the report stream makes it, before it loads.
    explicit TR2ReportPage(TR2Report* Report = nullptr);
    // A new page on the paper, matched against the report's printer.
    TR2ReportPage(TR2Report* Report, Byte Orientation, Integer Bin, Integer Height, Integer Width, Integer Paper);
    ~TR2ReportPage() override;

    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    bool ArrangeBands() override;
    // Asks the page's printer for the paper and takes what it gives, with the page
    // metrics; a paper the printer cannot take becomes the custom paper of that size
    // with the driver's default bin. Bin 65535 (or -1) stays the default bin.
    void ChangePaper(Integer Paper, Integer Width, Byte Orientation, Integer Bin, Integer Height);

    // The width between the margins in screen pixels.
    Integer PrintableWidthPixels() const;
    // The room between the margins in internal units; 0 or less where they meet.
    Int64 PrintableWidth() const;
    Int64 PrintableHeight() const;
    // What is wrong when a margin lies beyond what a file holds, or the margins leave no
    // room on the paper; empty otherwise. Such a page could not be read back, or every
    // band of it would be split over pages without end.
    String NoRoomText() const;

    // ---- a report run ----
    // Sorts the bands by kind, attaches objects, headers, footers and groups to them and
    // binds the objects to data (skipped in the final pass of two).
    void PreparePage() override;
    // The calculated text objects of the page compile their expressions (first pass).
    void PrepareCalcObjects();
    // Unprepares the bands (in the final pass or when the run stops).
    void DonePage() override;
    // Builds the page's finished pages: titles, headers, the data walk, footers.
    void BuildPage();
    // Footers of this page, a new finished page, overlay and headers.
    void NewPage();
    // Prints the band unless the report's OnBeforePrintBand declines it.
    void ShowBand(TR2CustomBandView* Band);
    // Prints a header again at the top of a new page or column, as ShowBand does; in a
    // two-pass run its calculated texts repeat the values of its first print.
    void ShowBandAgain(TR2Band* Band);
    // Prints the first band of that name (any letter case) without asking.
    void ShowBandByName(const String& Name);
    void PrintColumnFooters(bool AtEnd);
    void PrintPageFooters(bool AtEnd);
    // Centres the objects of the finished page between the margins (final pass).
    void AutoCenter(Integer Index);
    // The first band of the run's list of that kind; nil when none.
    TR2Band* FirstRunBand(Byte Kind) const;
    // The usable height from the top margin down to the page footer (internal units).
    Integer CurBottom() const;
    // The lowest position the page's bands may fill on a finished page: CurBottom, or on a
    // child sub-report page its top page's, less room for its parents' column footers and
    // its own page footer (which prints there).
    Integer RunBottom() const;
    // The page of a child sub-report inside a row of its parent page.
    bool IsChildSubReportPage() const;
    // Headers reprinted after a band broke the page; the band's column starts below.
    void ReprintHeaders(TR2Band* Band);

    TSortList Bands[18];
    Integer MaxLevel = 0;
    Integer StartPageNo = 0;
    bool PrintingPageHeader = false;
    TR2Band* LastBand = nullptr;
    bool Reprinting = false;
    bool DataDone = false;

    TPicture* GetBackPicture() const { return backPicture_.get(); }
    // Copies the picture; its size in screen pixels follows from the graphic's
    // resolution.
    void SetBackPicture(TPicture* Value);
    // The background position in the display unit: 0 left, 1 top; else 0.
    Double GetBackPicturePos(Integer Index) const;
    void SetBackPicturePos(Integer Index, Double Value);
    // The left margin stays on a sub-report page.
    void SetLeftMargin(Integer Value);

    Integer PaperWidth = 0, PaperHeight = 0, PaperSize = 0;
    Byte Orientation = 0;
    Integer Bin = R2DefaultBin;
    TR2Duplex Duplex = rmdpNone;
    bool PrintToPrevPage = false;
    bool ResetPageNo = false;
    bool NewPrintJob = false;
    bool AutoHCenter = false, AutoVCenter = false;
    Word StoredWord = 0;
    bool ShowBackPicture = true;
    Integer BackPictureLeft = 0, BackPictureTop = 0;
    Integer BackPictureWidth = -1, BackPictureHeight = -1;
    Integer LeftMargin = 15000, TopMargin = 15000, RightMargin = 15000, BottomMargin = 15000;
    TR2PrinterPageInfo PrnInfo;
    // The design page whose number a fixed sub-report page carries (1-based).
    Integer DesignPageNo = 0;
    // For a sub-report page: its parent pages from the nearest to the top-level page.
    std::vector<TR2CustomPage*> ParentPages;
    // The fixed sub-report objects printed after the page (filled by its preparation).
    std::vector<TR2View*> SubReports;

private:
    void PrepareBands();
    void BindObjects();
    void WalkDataBands(TR2Band* Master, Byte Kind, Integer Level);
    void WalkRecords(TR2Band* Band);
    bool CheckGroups(TR2Band* Band);
    void AppendBlank(TR2Band* Band, bool Always, Integer Reserved, bool NewPageCheck);
    void Push(TR2Band* Band);
    void Flush();
    void AddFinishedPage();
    // Each fixed sub-report page builds itself from the page number the page began on.
    void PrintFixedSubReports();
    // The new page of a sub-report page's break: its parents' overlays and headers first.
    void StartUnderParents();
    // This page, then (on a break that leaves the last finished page) its parent pages.
    std::vector<TR2ReportPage*> FooterPages(bool AtEnd) const;
    void PrintOwnPageFooter(bool AtEnd);
    // Back to the left of the page, or of the place a child sub-report page prints at.
    void ResetCurX();

    std::unique_ptr<TPicture> backPicture_;
    // The band of the objects that lie in no band, made at the first preparation; not one
    // of the page's objects, so it is never stored.
    std::unique_ptr<TR2Band> objectsBand_;
    std::vector<TR2Band*> pending_;
};

// A page shown as a form before the report is built.
class TR2DialogPage : public TR2CustomPage {
    TALO_CLASS(TR2DialogPage, TR2CustomPage)
public:
    explicit TR2DialogPage(TR2Report* Report = nullptr) : TR2CustomPage(Report) {}
    ~TR2DialogPage() override;

    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    // Shows the page's controls on a modal form (once, in the first pass); a result
    // other than OK cancels the run. A page without controls, or a hidden one, only
    // fires OnActivate.
    void PreparePage() override;
    // In the final pass or when the run stops: frees the page's objects and the form.
    void DonePage() override;
    bool ArrangeBands() override { return false; }

    // A TFormBorderStyle (bsDialog) and a TPosition (poScreenCenter).
    Byte BorderStyle = 3;
    String Caption = "Form";
    TColor Color = clBtnFace;
    Integer Left = 220, Top = 180, Width = 380, Height = 300;
    Byte Position = 4;
    // The form the page is shown in while the report runs; nil otherwise.
    TForm* Form = nullptr;

private:
    // Frees the form, its controls taken off it first.
    void FreeForm();
};

// The report's design pages, owned.
class TR2Pages : public TObject {
    TALO_CLASS(TR2Pages, TObject)
public:
    explicit TR2Pages(TR2Report* Report) : report_(Report) {}
    ~TR2Pages() override;

    Integer Count() const { return Integer(pages_.size()); }
    // Nil outside 0 .. Count - 1.
    TR2CustomPage* GetPages(Integer Index) const;
    // Takes the page over and answers it.
    TR2CustomPage* Add(TR2CustomPage* Page);
    TR2DialogPage* AddDialogPage();
    // A portrait page on the default paper of the report's printer, default bin.
    TR2ReportPage* AddReportPage();
    Integer IndexOf(const TR2CustomPage* Page) const;
    // The page of that name, any letter case; nil when none has it.
    TR2CustomPage* FindPage(const String& Name) const;
    void Delete(Integer Index);
    void Clear();

private:
    TR2Report* report_;
    std::vector<std::unique_ptr<TR2CustomPage>> pages_;
};

// Publishes the page classes (the engine's start-up).
void PublishPageClasses();
