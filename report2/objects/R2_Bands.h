// Bands: the sixteen band kinds with their kind code, type byte and base name, their
// options (bits of the flag word), their own part of the report stream, and what a band
// does when a report run starts and ends (its datasets and compiled conditions).
#pragma once

#include "platform/core/Variant.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/objects/R2_Class.h"

#include <memory>
#include <vector>

class TR2ReportPage;

// The band kinds (BandType); 16 and 17 have no class of their own (17: the page's band
// of the objects that lie in no band).
enum TR2BandType : Byte {
    rmbtReportTitle, rmbtReportSummary, rmbtPageHeader, rmbtPageFooter, rmbtHeader, rmbtFooter,
    rmbtMasterData, rmbtDetailData, rmbtOverlay, rmbtColumnHeader, rmbtColumnFooter, rmbtGroupHeader,
    rmbtGroupFooter, rmbtCrossHeader, rmbtCrossData, rmbtCrossFooter, rmbtChild, rmbtNone,
};

// The band options: bits of the flag word.
enum : Integer {
    r2bNewPageAfter = 0,
    r2bPrintIfSubsetEmpty = 1,
    r2bPageBreaked = 2,
    r2bPrintOnFirstPage = 3,
    r2bPrintOnLastPage = 4,
    r2bReprintOnNewPage = 5,
    r2bAutoAppendBlank = 7,
    r2bAdjustColumns = 8,
    r2bPrintColumnFirst = 9,
    r2bReprintOnNewColumn = 10,
    r2bPrintAtDesignPos = 12,
    r2bHideIfEmpty = 13,
    r2bKeepFooter = 15,
    r2bKeepTogether = 16,
    r2bPrintBeforeSummaryBand = 17,
};

class TR2CustomBandView : public TR2ReportView {
    TALO_CLASS(TR2CustomBandView, TR2ReportView)
public:
    explicit TR2CustomBandView(Byte Type = rmbtNone);
    ~TR2CustomBandView() override;

    bool UsesMemo() override { return false; }
    // Bands are drawn only by a designer, which this system does not contain.
    void Draw(TCanvas* /*ACanvas*/) override {}
    // A separator and check items for the options of the band's kind (forced page break,
    // print when empty, stretch, split, first and last page, reprint, blank rows), each
    // turning the band's own option over.
    void DefinePopupMenu(TPopupMenu* Menu) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value);
    bool GetParentFont() const { return ParentFont; }
    void SetParentFont(bool Value) { ParentFont = Value; }
    // A text starting with "-" or a digit is a record count: it is taken only when it is
    // a whole number above 0 (anything else is refused and changes nothing); any other
    // text names a dataset.
    const String& GetDataSetName() const { return dataSetName_; }
    void SetDataSetName(const String& Value);
    // A text starting with a digit 1 to 9 is a record count.
    const String& GetCrossDataSetName() const { return crossDataSetName_; }
    void SetCrossDataSetName(const String& Value);
    // The column measures in the object's current unit: 0 ColumnGap, 1 ColumnWidth,
    // 2 ColumnOffset; other indexes read 0 and write nothing.
    Double GetColumnMeasure(Integer Index) const;
    void SetColumnMeasure(Integer Index, Double Value);

    Byte BandType;
    bool ParentFont = true;
    bool IsVirtualDataSet = false;
    bool IsVirtualCrossDataSet = false;
    Integer LinesPerPage = 0;
    String NewPageCondition;
    String MasterBand;
    TR2RangeBegin RangeBegin = rmrbDefault;
    TR2RangeEnd RangeEnd = rmreDefault;
    Integer RangeEndCount = 0;
    // Internal units.
    Integer ColumnGap = 5292;
    Integer Columns = 1;
    Integer ColumnWidth = 52917;
    Integer ColumnOffset = 0;
    String GroupCondition;
    String StoredText;
    // Published on cross data bands; no behaviour of its own.
    String DataSource;

private:
    std::unique_ptr<TFont> font_;
    String dataSetName_;
    String crossDataSetName_;
};

class TR2Band : public TR2CustomBandView {
    TALO_CLASS(TR2Band, TR2CustomBandView)
public:
    explicit TR2Band(Byte Type = rmbtNone) : TR2CustomBandView(Type) {}
    ~TR2Band() override;

    // At the start of a run: compiles the conditions, resolves the dataset names through
    // the dictionary, finds or makes the datasets and applies the band's range to them.
    void Prepare() override;
    // At the end of a run: puts the datasets' own ranges back, ends their walk and frees
    // the datasets made for the run.
    // The cross dataset of a band of kinds 4 to 15, looked up and opened when the page
    // has a cross data band.
    void PrepareCrossDataset();
    void Unprepare();

    // The record numbers text objects read: within the group or master record, and
    // through the whole walk.
    Integer LineNo = 1;
    Integer LineThroughNo = 1;
    // The last value of a group header's condition.
    Variant LastGroupValue;
    // The datasets the band walks during a run.
    TR2Dataset* Dataset = nullptr;
    TR2Dataset* CrossDataset = nullptr;
    Integer CurColumn = 1;
    Integer LinesOnPage = 0;
    Integer Level = 0;
    bool IsFirstPart = false;
    // Links made by the page's preparation.
    TR2Band* NextGroup = nullptr;
    TR2Band* PrevGroup = nullptr;
    TR2Band* FirstGroup = nullptr;
    TR2Band* LastGroup = nullptr;
    TR2Band* HeaderBand = nullptr;
    TR2Band* FooterBand = nullptr;
    TR2Band* DataBand = nullptr;
    TR2Band* MasterDataBand = nullptr;
    // Printing state (internal units).
    Integer CalculatedHeight = 0;
    bool AdvanceY = false;
    bool ViewsSaved = false;
    Integer ColumnStartX = 0, ColumnStartY = 0, ReprintY = 0;
    Integer MaxBottom = 0;
    // While the band's own page break runs (footers, new page, headers printed again).
    bool BreakingPage = false;
    // While the band, a header, prints again at the top of a new page or column
    // (ShowBandAgain of the page).
    bool PrintingAgain = false;
    // On a cross data band: the most cross records a walk reached in the run.
    Integer MaxCrossRecords = 0;
    // The objects printed with the band, in page order (not owned).
    std::vector<TR2View*> Objects;
    // Its child sub-report objects, whose pages print inside the band.
    std::vector<TR2View*> SubReports;

    // ---- printing ----
    // Prints the band at the page's position: stretching, column and page breaks and
    // splitting over pages; fires OnBeginBand and OnEndBand.
    Integer PrintBand();
    // Whether the band, at Top with that height, needs a new page; moves to the next
    // column instead when columns are allowed and one is left.
    bool CheckPageBreak(Integer ATop, Integer AHeight, bool AllowColumns);
    // The calculated text objects on the page's notification list add the row of this
    // band.
    void NotifyDataObjects();
    // Every group header of the page evaluates its condition and keeps the value.
    void RefreshGroupValues();
    // Records the values of the band's calculated text objects for the second pass.
    void StoreCalcValues();

private:
    void DoPrint();
    void NextColumn();
    // The left edge of column number Column (counted from 0) from the band's first column,
    // kept within the 32-bit range.
    Integer ColumnX(Integer Column) const;
    void ReprintHeadersOnNewColumn();
    void PrintSplit();
    // Where an object of a split band stands for the next part, and the lines its text
    // has left.
    struct SplitPlace {
        bool Pending, InPart;
        Integer Top, Height, Lines;
        bool operator==(const SplitPlace&) const = default;
    };
    std::vector<SplitPlace> SplitPlaces() const;
    void PrintObjects(bool Continuation);
    void PrintObject(TR2View* View);
    // The band's height with its stretching objects (over every cross-tab column when it
    // has cross objects).
    void CalcHeight();
    // The height its objects need as they stand; cross objects measured only when asked.
    Integer MeasureObjects(bool WithCrossObjects);
    void ApplyStretch();
    // Cross-tab columns: objects of the cross bands that lie in this band, printed once
    // per record of the cross dataset between the cross header and footer.
    bool HasCrossObjects() const;
    void PrintCross();
    void PrintCrossColumn(TR2Band* Cross, Integer X);
    // The band's child sub-report pages, each built at its object's place; the band then
    // ends below the lowest of them.
    void PrintSubReports(Integer StartPageNo);
    void RestoreObjects();
    // Starts a new page for the band: page footers, page break, headers reprinted.
    void BreakPage();
    bool FixedTop() const;
    Integer ColumnFooterHeight() const;
    TR2ReportPage* ReportPage() const;
    bool Stretches() const { return GetFlag(r2fStretched); }

private:
    bool rangeSaved_ = false;
    TR2RangeBegin savedRangeBegin_ = rmrbFirst;
    TR2RangeEnd savedRangeEnd_ = rmreLast;
    Integer savedRangeEndCount_ = 0;
    bool ownsDataset_ = false;
    bool ownsCrossDataset_ = false;
};

#define R2_BAND_KIND(Class, Parent, Kind)                         \
    class Class : public Parent {                                 \
        TALO_CLASS(Class, Parent)                                 \
    public:                                                       \
        Class() : Parent(Kind) {}                                 \
                                                                  \
    protected:                                                    \
        explicit Class(Byte Type) : Parent(Type) {}               \
    };

R2_BAND_KIND(TR2BandReportTitle, TR2Band, rmbtReportTitle)
R2_BAND_KIND(TR2BandReportSummary, TR2Band, rmbtReportSummary)
R2_BAND_KIND(TR2BandPageHeader, TR2Band, rmbtPageHeader)
R2_BAND_KIND(TR2BandPageFooter, TR2Band, rmbtPageFooter)
R2_BAND_KIND(TR2BandHeader, TR2Band, rmbtHeader)
R2_BAND_KIND(TR2BandFooter, TR2Band, rmbtFooter)
R2_BAND_KIND(TR2BandMasterData, TR2Band, rmbtMasterData)
R2_BAND_KIND(TR2BandDetailData, TR2BandMasterData, rmbtDetailData)
R2_BAND_KIND(TR2BandOverlay, TR2Band, rmbtOverlay)
R2_BAND_KIND(TR2BandColumnHeader, TR2Band, rmbtColumnHeader)
R2_BAND_KIND(TR2BandColumnFooter, TR2Band, rmbtColumnFooter)
R2_BAND_KIND(TR2BandGroupHeader, TR2Band, rmbtGroupHeader)
R2_BAND_KIND(TR2BandGroupFooter, TR2Band, rmbtGroupFooter)
R2_BAND_KIND(TR2BandCrossHeader, TR2Band, rmbtCrossHeader)
R2_BAND_KIND(TR2BandCrossData, TR2Band, rmbtCrossData)
R2_BAND_KIND(TR2BandCrossFooter, TR2Band, rmbtCrossFooter)

#undef R2_BAND_KIND

// Whether the kind is one of the three vertical (cross-tab) kinds.
inline bool IsCrossBandType(Byte Type)
{
    return Type == rmbtCrossHeader || Type == rmbtCrossData || Type == rmbtCrossFooter;
}

// The display name of a band kind (a library text); "" outside 0 .. 17.
String BandKindName(Byte Type);

// Publishes the band classes (the engine's start-up).
void PublishBandClasses();
