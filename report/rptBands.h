// Bands: the horizontal strips of a report page whose class says when the engine prints
// them (title, page header, data record, group header ...). Every band has the common
// switches (AllowSplit, Child, KeepChild, OutlineText, StartNewPage, Stretched,
// PrintChildIfInvisible); each class publishes those it uses. Data bands run over a
// report dataset, or over RowCount records of their own; group headers start a group
// when their Condition changes.
#pragma once

#include "platform/core/Variant.h"
#include "report/rptComponent.h"

#include <memory>

class TrptChild;
class TrptGroupHeader;
class TrptUserDataSet;

class TrptBand : public TrptReportComponent {
    TALO_CLASS(TrptBand, TrptReportComponent)
public:
    explicit TrptBand(TComponent* AOwner) : TrptReportComponent(AOwner) {}

    // The place of the band's class in the kind table (title 0 ... overlay 17); 0 for
    // classes outside it.
    Integer GetBandKind() const;
    // The class name without its first "Trpt" and its first "Band" (MasterData, Data4).
    String GetBandName() const;
    String TypeCaption() override;
    // A band draws nothing of its own.
    void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
    // On a dot-matrix page a band stands on whole character cells and text lines.
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetHeight(Extended Value) override;

    bool GetVertical() const { return vertical_; }
    void SetVertical(bool Value) { vertical_ = Value; }
    bool GetAllowSplit() const { return allowSplit_; }
    void SetAllowSplit(bool Value) { allowSplit_ = Value; }
    TrptChild* GetChild() const { return child_; }
    // Refuses the band itself and any child whose chain of children leads back to it.
    void SetChild(TrptChild* Value);
    bool GetKeepChild() const { return keepChild_; }
    void SetKeepChild(bool Value) { keepChild_ = Value; }
    const String& GetOutlineText() const { return outlineText_; }
    void SetOutlineText(const String& Value) { outlineText_ = Value; }
    bool GetStartNewPage() const { return startNewPage_; }
    void SetStartNewPage(bool Value) { startNewPage_ = Value; }
    bool GetStretched() const { return stretched_; }
    void SetStretched(bool Value) { stretched_ = Value; }
    bool GetPrintChildIfInvisible() const { return printChildIfInvisible_; }
    void SetPrintChildIfInvisible(bool Value) { printChildIfInvisible_ = Value; }

    // Script procedure run after the band's height is known.
    String OnAfterCalcHeight;
    // True while the band is output again at the top of a new page or column.
    bool Overflow = false;
    // Record numbers of the band's run: within the group, and through the run.
    Integer RowNo = 0;
    Integer RowThroughNo = 0;

    // The band tree the engine builds at the start of every run: a data band's detail
    // bands (a group header's whole chain of group headers, outermost first), its header
    // and footer, its outermost group; a group header's footer.
    std::vector<TrptBand*> DependentBands;
    TrptBand* ConnectedHeader = nullptr;
    TrptBand* ConnectedFooter = nullptr;
    TrptGroupHeader* FirstGroup = nullptr;
    // Some of the band's objects were moved into vertical bands: each row is output with
    // their copies, one per vertical record. Found anew at every run.
    bool CrossedByVertical = false;
    // The number of objects of the design while output objects were added (-1: none).
    Integer DesignObjectCount = -1;
    // The height of the band's last preparation.
    Extended PreparedHeight = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool vertical_ = false;
    bool allowSplit_ = false;
    TrptChild* child_ = nullptr;
    bool keepChild_ = false;
    String outlineText_;
    bool startNewPage_ = false;
    bool stretched_ = false;
    bool printChildIfInvisible_ = false;
};

class TrptReportTitle : public TrptBand {
    TALO_CLASS(TrptReportTitle, TrptBand)
public:
    using TrptBand::TrptBand;
};

class TrptReportSummary : public TrptBand {
    TALO_CLASS(TrptReportSummary, TrptBand)
public:
    using TrptBand::TrptBand;
};

class TrptPageHeader : public TrptBand {
    TALO_CLASS(TrptPageHeader, TrptBand)
public:
    using TrptBand::TrptBand;
    bool PrintOnFirstPage = true;
};

class TrptPageFooter : public TrptBand {
    TALO_CLASS(TrptPageFooter, TrptBand)
public:
    using TrptBand::TrptBand;
    bool PrintOnFirstPage = true;
    bool PrintOnLastPage = true;
};

class TrptHeader : public TrptBand {
    TALO_CLASS(TrptHeader, TrptBand)
public:
    using TrptBand::TrptBand;
    bool ReprintOnNewPage = false;
};

class TrptFooter : public TrptBand {
    TALO_CLASS(TrptFooter, TrptBand)
public:
    using TrptBand::TrptBand;
};

// The most records a data band without a dataset runs over: a million rows fill some
// thirty thousand pages, while a count from a damaged file would make pages without end.
constexpr Integer kMaxBandRowCount = 1000000;

// The base of the data bands (master, detail, subdetail and three more levels).
class TrptDataBand : public TrptBand {
    TALO_CLASS(TrptDataBand, TrptBand)
public:
    explicit TrptDataBand(TComponent* AOwner);
    ~TrptDataBand() override;
    String TypeCaption() override;

    TrptDataSet* GetDataSet() const { return dataSet_.Get(); }
    void SetDataSet(TrptDataSet* Value) { dataSet_.Set(Value); }
    String GetDataSetName() const { return dataSet_.GetName(); }
    void SetDataSetName(const String& Value) { dataSet_.SetName(Value); }
    Integer GetColumns() const { return columns_; }
    // Below 0 is 0 (one column); ERangeError beyond kMaxPageColumns, as for a page.
    void SetColumns(Integer Value);
    Extended GetColumnWidth() const { return columnWidth_; }
    void SetColumnWidth(Extended Value) { columnWidth_ = Value; }
    Extended GetColumnGap() const { return columnGap_; }
    void SetColumnGap(Extended Value) { columnGap_ = Value; }
    Integer GetRowCount() const { return rowCount_; }
    // Also the number of records of RowDataSet; ERangeError beyond kMaxBandRowCount.
    void SetRowCount(Integer Value);
    // The records a band without a dataset runs over: RowCount of them.
    TrptUserDataSet* GetRowDataSet() const { return rowDataSet_.get(); }

    // Moves the band to its column (past the last column: the first; the first column
    // starts a new row).
    void SetCurrentColumn(Integer Value);
    Integer GetCurrentColumn() const { return currentColumn_; }

    bool FooterAfterEach = false;
    bool KeepFooter = false;
    bool KeepHeader = false;
    bool KeepTogether = false;
    bool PrintIfDetailEmpty = false;
    // Script procedure run between a master record and its details.
    String OnMasterDetail;
    // The lowest point of the current row of columns.
    Extended ColumnMaxY = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TrptDataSetLink dataSet_;
    Integer columns_ = 0;
    Extended columnWidth_ = 0;
    Extended columnGap_ = 0;
    Integer rowCount_ = 0;
    Integer currentColumn_ = 0;
    std::unique_ptr<TrptUserDataSet> rowDataSet_;
};

class TrptMasterData : public TrptDataBand {
    TALO_CLASS(TrptMasterData, TrptDataBand)
public:
    using TrptDataBand::TrptDataBand;
};

class TrptDetailData : public TrptDataBand {
    TALO_CLASS(TrptDetailData, TrptDataBand)
public:
    using TrptDataBand::TrptDataBand;
};

class TrptSubdetailData : public TrptDataBand {
    TALO_CLASS(TrptSubdetailData, TrptDataBand)
public:
    using TrptDataBand::TrptDataBand;
};

class TrptDataBand4 : public TrptDataBand {
    TALO_CLASS(TrptDataBand4, TrptDataBand)
public:
    using TrptDataBand::TrptDataBand;
};

class TrptDataBand5 : public TrptDataBand {
    TALO_CLASS(TrptDataBand5, TrptDataBand)
public:
    using TrptDataBand::TrptDataBand;
};

class TrptDataBand6 : public TrptDataBand {
    TALO_CLASS(TrptDataBand6, TrptDataBand)
public:
    using TrptDataBand::TrptDataBand;
};

class TrptGroupHeader : public TrptBand {
    TALO_CLASS(TrptGroupHeader, TrptBand)
public:
    using TrptBand::TrptBand;
    // With DrillDown, prepared pages also keep the group instance (its RowThroughNo as
    // the Tag attribute).
    String WriteChangedAttributes(TrptComponent* Ref) override;

    // The expression whose change starts a new group.
    String Condition;
    bool DrillDown = false;
    bool ExpandDrillDown = false;
    bool ShowFooterIfDrillDown = false;
    bool KeepTogether = false;
    bool ReprintOnNewPage = false;
    bool ResetPageNumbers = false;
    // The value of Condition for the group being output.
    Variant LastConditionValue;
};

class TrptGroupFooter : public TrptBand {
    TALO_CLASS(TrptGroupFooter, TrptBand)
public:
    using TrptBand::TrptBand;
    bool HideIfSingleDataRecord = false;
};

class TrptChild : public TrptBand {
    TALO_CLASS(TrptChild, TrptBand)
public:
    using TrptBand::TrptBand;
};

class TrptColumnHeader : public TrptBand {
    TALO_CLASS(TrptColumnHeader, TrptBand)
public:
    using TrptBand::TrptBand;
};

class TrptColumnFooter : public TrptBand {
    TALO_CLASS(TrptColumnFooter, TrptBand)
public:
    using TrptBand::TrptBand;
};

class TrptOverlay : public TrptBand {
    TALO_CLASS(TrptOverlay, TrptBand)
public:
    using TrptBand::TrptBand;
    bool PrintOnTop = false;
};

// A temporary container the engine outputs loose objects in.
class TrptNullBand : public TrptBand {
    TALO_CLASS(TrptNullBand, TrptBand)
public:
    using TrptBand::TrptBand;
};

// Publishes the band classes (start-up of the library).
void PublishBands();
// The band classes in the order of their kinds (GetBandKind).
const std::vector<TClass>& BandClasses();
