// Pages of a report: the common page base, the report page (paper, margins, columns and
// the bands placed on it), the data page, which holds the report's dataset and database
// components, and the subreport object, which embeds a report page inside a band.
#pragma once

#include "report/rptView.h"

#include <memory>

class TPicture;
class TStringList;
class TrptFrame;
class TrptBand;
class TrptPictureView;
class TrptSubreport;
enum TPrinterOrientation : uint8_t;

TALO_ENUM(TrptDuplexMode, dmNone, dmVertical, dmHorizontal, dmSimplex);

// Pixels per millimetre of report units (96 per inch).
constexpr Extended rpt01cm = 3.77953;

class TrptPage : public TrptComponent {
    TALO_CLASS(TrptPage, TrptComponent)
public:
    explicit TrptPage(TComponent* AOwner) : TrptComponent(AOwner) {}
};

class TrptDataPage : public TrptPage {
    TALO_CLASS(TrptDataPage, TrptPage)
public:
    // 1000 by 1000.
    explicit TrptDataPage(TComponent* AOwner);
    String TypeCaption() override;
};

// The most columns a page takes, as many as the page settings offer.
constexpr Integer kMaxPageColumns = 32767;
// The most times a page without a dataset is output: more pages than anyone prints of
// one page, while a count from a damaged file would make pages without end.
constexpr Integer kMaxPageCount = 32767;

// One kind of printed page. Paper sizes and margins are millimetres; Width and Height
// are the paper in report pixels.
class TrptReportPage : public TrptPage {
    TALO_CLASS(TrptReportPage, TrptPage)
public:
    // A4 portrait, no margins.
    explicit TrptReportPage(TComponent* AOwner);
    ~TrptReportPage() override;
    String TypeCaption() override;

    TPrinterOrientation GetOrientation() const { return orientation_; }
    // A change swaps the paper's sides and turns the margins with the paper.
    void SetOrientation(TPrinterOrientation Value);
    Extended GetPaperWidth() const { return paperWidth_; }
    Extended GetPaperHeight() const { return paperHeight_; }
    // Rounded to 8 decimals; the paper becomes user-defined (PaperSize 256).
    virtual void SetPaperWidth(Extended Value);
    virtual void SetPaperHeight(Extended Value);
    Integer GetPaperSize() const { return paperSize_; }
    // A standard paper number takes the paper's size (turned for landscape); a number
    // the paper table lacks, or 256 and above, keeps the size.
    virtual void SetPaperSize(Integer Value);
    // Number and both sizes at once.
    void SetSizeAndDimensions(Integer ASize, Extended AWidth, Extended AHeight);
    // Width and Height from the paper, in whole pixels.
    void UpdateDimensions();
    // A new page of the designer: margins of 10 mm and the current printer's default
    // paper and orientation.
    virtual void SetDefaults();

    Extended GetLeftMargin() const { return leftMargin_; }
    void SetLeftMargin(Extended Value) { leftMargin_ = Value; }
    Extended GetTopMargin() const { return topMargin_; }
    void SetTopMargin(Extended Value) { topMargin_ = Value; }
    Extended GetRightMargin() const { return rightMargin_; }
    void SetRightMargin(Extended Value) { rightMargin_ = Value; }
    Extended GetBottomMargin() const { return bottomMargin_; }
    void SetBottomMargin(Extended Value) { bottomMargin_ = Value; }
    Integer GetColumns() const { return columns_; }
    // Divides the width between the margins into equal columns (ColumnWidth) whose
    // left edges ColumnPositions lists in millimetres; ERangeError beyond kMaxPageColumns.
    void SetColumns(Integer Value);
    Extended GetColumnWidth() const { return columnWidth_; }
    void SetColumnWidth(Extended Value) { columnWidth_ = Value; }
    TStrings* GetColumnPositions() const;
    void SetColumnPositions(TStrings* Value);
    Integer GetPageCount() const { return pageCount_; }
    // Values below 1 are ignored; ERangeError beyond kMaxPageCount.
    void SetPageCount(Integer Value);
    // The background picture, colour and frame of the printable area belong to a picture
    // object of the page's own.
    TPicture* GetBackPicture() const;
    void SetBackPicture(TPicture* Value);
    Integer GetColor() const;
    void SetColor(Integer Value);
    TrptFrame* GetFrame() const;
    void SetFrame(TrptFrame* Value);
    // The background object sized to the printable area and drawn there, unless the
    // background is hidden (or not printable while printing).
    void DrawBackground(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY);
    TrptDataSet* GetDataSet() const { return dataSet_.Get(); }
    void SetDataSet(TrptDataSet* Value) { dataSet_.Set(Value); }
    String GetDataSetName() const { return dataSet_.GetName(); }
    void SetDataSetName(const String& Value) { dataSet_.SetName(Value); }
    TStrings* GetHGuides() const;
    void SetHGuides(TStrings* Value);
    TStrings* GetVGuides() const;
    void SetVGuides(TStrings* Value);
    void ClearGuides();

    // The first band (or other object) of the page of that class; nil when none.
    TrptComponent* FindBand(TClass BandClass) const;
    // A subreport shows this page.
    bool IsSubreportPage() const { return subreport_ != nullptr; }
    TrptSubreport* GetSubreport() const { return subreport_; }
    // Aligns the bands and their objects within the printable area: horizontal bands
    // span its width, vertical bands reach its bottom; the page keeps its paper size.
    void AlignChildren() override;

    bool MirrorMargins = false;
    Integer Bin = 7;
    Integer BinOtherPages = 7;
    bool BackPictureVisible = true;
    bool BackPicturePrintable = true;
    TrptDuplexMode Duplex = dmNone;
    bool EndlessHeight = false;
    bool EndlessWidth = false;
    bool LargeDesignHeight = false;
    String OutlineText;
    bool PrintIfEmpty = true;
    bool PrintOnPreviousPage = false;
    bool ResetPageNumbers = false;
    bool TitleBeforeHeader = true;
    // Script procedures.
    String OnBeforePrint;
    String OnAfterPrint;
    String OnManualBuild;
    // The master bands with a dataset, top to bottom (built by the engine for each run).
    std::vector<TrptBand*> DependentBands;
    // The page's vertical master bands, left to right.
    std::vector<TrptBand*> VerticalSubBands;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TrptSubreport;

    TPrinterOrientation orientation_;
    Extended paperWidth_ = 0;
    Extended paperHeight_ = 0;
    Integer paperSize_ = 0;
    Extended leftMargin_ = 0;
    Extended topMargin_ = 0;
    Extended rightMargin_ = 0;
    Extended bottomMargin_ = 0;
    Integer columns_ = 0;
    Extended columnWidth_ = 0;
    std::unique_ptr<TStringList> columnPositions_;
    Integer pageCount_ = 1;
    std::unique_ptr<TrptPictureView> background_;
    TrptDataSetLink dataSet_;
    std::unique_ptr<TStringList> hGuides_;
    std::unique_ptr<TStringList> vGuides_;
    TrptSubreport* subreport_ = nullptr;
};

// Embeds a report page inside a band. It is not carried into prepared pages itself: its
// page's output is.
class TrptSubreport : public TrptView {
    TALO_CLASS(TrptSubreport, TrptView)
public:
    // Framed on all sides, silver, in Tahoma 8.
    explicit TrptSubreport(TComponent* AOwner);
    ~TrptSubreport() override;
    String TypeCaption() override;
    // The view, then the object's name in its font at its top-left corner, so that the
    // designer tells subreports apart.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;

    TrptReportPage* GetPage() const { return page_; }
    // The page learns that this subreport shows it. The page this subreport showed, when
    // it named this subreport, names another subreport that still shows it (a copy going
    // leaves the link with its original).
    void SetPage(TrptReportPage* Value);

    bool PrintOnParent = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TrptReportPage;
    // Another subreport of the page's owner that shows Page and stays; nil when none.
    TrptSubreport* OtherShowing(TrptReportPage* Page) const;

    TrptReportPage* page_ = nullptr;
};

// Publishes the page classes (start-up of the library).
void PublishPages();
