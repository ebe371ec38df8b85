// Report pages as the objects on them see them: the page base with its objects and the
// position a run has reached, the report page with its margins and page metrics, the
// dialog page with its form, and the report's list of design pages.
#pragma once

#include "report2/objects/R2_Common.h"
#include "report2/printers/R2_Printer.h"

#include <memory>
#include <vector>

class TForm;
class TStrings;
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

    bool Visible = true;
    TNotifyEvent OnActivate;

    // ---- the position a run has reached (internal units) ----
    TR2CustomPage* ParentPage = nullptr;
    bool IsSubReportPage = false;
    TR2View* SubReportObject = nullptr;
    Integer CrossColumn = 0;
    Integer CurrentRecord = 0;
    Integer CurX = 0, CurY = 0, CurBottomY = 0;
    // The calculated text objects of the page, joined by their Prepare.
    std::vector<TR2View*> CalcObjects;

private:
    friend class TR2View;
    String name_;
    TR2Report* report_;
    std::vector<TR2View*> objects_;
};

// A page of bands and objects laid out on paper.
class TR2ReportPage : public TR2CustomPage {
    TALO_CLASS(TR2ReportPage, TR2CustomPage)
public:
    explicit TR2ReportPage(TR2Report* Report = nullptr) : TR2CustomPage(Report) {}

    // The width between the margins in screen pixels.
    Integer PrintableWidthPixels() const;

    Integer PaperWidth = 0, PaperHeight = 0, PaperSize = 0;
    Byte Orientation = 0;
    Integer Bin = R2DefaultBin;
    Integer LeftMargin = 15000, TopMargin = 15000, RightMargin = 15000, BottomMargin = 15000;
    TR2PrinterPageInfo PrnInfo;
    // The design page whose number a fixed sub-report page carries (1-based).
    Integer DesignPageNo = 0;
    // For a sub-report page: its parent pages from the nearest to the top-level page.
    std::vector<TR2CustomPage*> ParentPages;
};

// A page shown as a form before the report is built.
class TR2DialogPage : public TR2CustomPage {
    TALO_CLASS(TR2DialogPage, TR2CustomPage)
public:
    explicit TR2DialogPage(TR2Report* Report = nullptr) : TR2CustomPage(Report) {}

    // The form the page is shown in while the report runs; nil otherwise.
    TForm* Form = nullptr;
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
