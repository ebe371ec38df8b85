// The band kinds, their stream part, options and run-time preparation.
#include "report2/objects/R2_Bands.h"

#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "report2/R2_utils.h"
#include "report2/R2_utilsGraphics.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Report.h"

namespace {

// The type byte and the base name of each band kind, by BandType.
struct BandKind {
    Byte ObjectType;
    const char* BaseName;
};
// The constructor indexes this table with the band type, so a row's position must equal its rmbt
// value. The type bytes do not follow that order: position 8 holds 66 and position 9 holds 54. A
// row inserted or moved on its own gives every band after it the wrong byte and name.
constexpr BandKind BandKinds[] = {
    {50, "ReportTitle"}, {51, "ReportSummary"}, {52, "PageHeader"}, {53, "PageFooter"}, {56, "Header"},
    {57, "Footer"},      {60, "MasterData"},    {61, "DetailData"}, {66, "Overlay"},    {54, "ColumnHeader"},
    {55, "ColumnFooter"}, {58, "GroupHeader"},  {59, "GroupFooter"}, {63, "CrossHeader"}, {64, "CrossData"},
    {65, "CrossFooter"},
};

constexpr Integer BandKindNameText = 47077;

// The empty test must come first because the next ones read the first character. That character
// alone decides: "7" and "12" pass, while "0", "-3" and an empty string do not.
bool StartsWithDigit1To9(const String& Text) { return !Text.empty() && Text[0] >= '1' && Text[0] <= '9'; }

}  // namespace

// The text number is the base plus the type, so type 3 reads 47080. The names therefore have to
// stay consecutive and in band type order, with the one for rmbtNone last; a higher type gives an
// empty string.
String BandKindName(Byte Type) { return Type <= rmbtNone ? LibraryText(BandKindNameText + Type) : String(); }

// ---- TR2CustomBandView -----------------------------------------------------------------------

TR2CustomBandView::TR2CustomBandView(Byte Type) : BandType(Type), font_(std::make_unique<TFont>())
{
    IsBand = true;
    IsCrossBand = IsCrossBandType(Type);
    // The 16 rows cover types 0 to 15. Any other type skips the table, keeps the ObjectType it had
    // from its base and gets the general name below.
    if (Type < std::size(BandKinds)) {
        ObjectType = BandKinds[Type].ObjectType;
        BaseName = BandKinds[Type].BaseName;
    } else {
        BaseName = "BandView";
    }
    // Set on every kind, although the option table below publishes it under master data alone.
    SetFlag(r2bPrintColumnFirst, true);
    if (Type == rmbtPageHeader || Type == rmbtPageFooter) {
        SetFlag(r2bPrintOnFirstPage, true);
        SetFlag(r2bPrintOnLastPage, true);
    }
}

TR2CustomBandView::~TR2CustomBandView() = default;

// Copies the settings into the font the band owns; the pointer in font_ does not change and the
// caller keeps its own object.
void TR2CustomBandView::SetFont(TFont* Value) { font_->Assign(Value); }

void TR2CustomBandView::SetDataSetName(const String& Value)
{
    // The first character tells a name from a record count. "Orders" or an empty string is stored
    // as a name, "25" goes on to become a virtual dataset, and "0", "-3" or "12abc" take the count
    // path and change nothing.
    if (Value.empty() || !(Value[0] == '-' || (Value[0] >= '0' && Value[0] <= '9'))) {
        IsVirtualDataSet = false;
        dataSetName_ = Value;
        return;
    }
    // A count that is no whole number above 0 is refused outright, flag and name
    // unchanged: setting the flag with the old name would make the next run read that
    // name as a count.
    Integer count = 0;
    if (TryStrToInt(Value, count) && count > 0) {
        IsVirtualDataSet = true;
        dataSetName_ = Value;
    }
}

void TR2CustomBandView::SetCrossDataSetName(const String& Value)
{
    crossDataSetName_ = Value;
    // The flag is derived again on each change, so it cannot lag behind the name stored above.
    IsVirtualCrossDataSet = StartsWithDigit1To9(Value);
}

Double TR2CustomBandView::GetColumnMeasure(Integer Index) const
{
    // The fields hold internal units and callers see the current unit. Index 0 is the gap, 1 the
    // width and 2 the offset, and SetColumnMeasure must keep the same numbering.
    switch (Index) {
    case 0: return ToUnits(ColumnGap, CurrentUnit());
    case 1: return ToUnits(ColumnWidth, CurrentUnit());
    case 2: return ToUnits(ColumnOffset, CurrentUnit());
    default: return 0;
    }
}

void TR2CustomBandView::SetColumnMeasure(Integer Index, Double Value)
{
    // An index outside 0 to 2 yields a null target and the value is dropped, just as reading such
    // an index gives 0.
    Integer* target = Index == 0 ? &ColumnGap : Index == 1 ? &ColumnWidth : Index == 2 ? &ColumnOffset : nullptr;
    if (target)
        *target = FromUnits(Value, CurrentUnit());
}

void TR2CustomBandView::SaveToStream(TStream* Stream)
{
    // Tested before anything is written, so a refused band leaves no half-written part in the
    // stream.
    if (Height < 0)
        throw EWriteError("The band's height %d is below 0: it cannot be stored", {Height});
    TR2ReportView::SaveToStream(Stream);
    // The version of the band's own part, which follows the base part. LoadFromStream uses it to
    // decide which trailing fields to expect, so a new field needs a higher number here and a
    // matching test there.
    StreamSaveWord(Stream, 2);
    StreamSaveString(Stream, dataSetName_);
    StreamSaveString(Stream, crossDataSetName_);
    StreamSaveFlag(Stream, ParentFont);
    StreamSaveFont(Stream, font_.get());
    // Field order and limits mirror LoadFromStream. Changing them on one side alone makes stored
    // bands unreadable or shifts every later field.
    StreamSaveIntIn(Stream, LinesPerPage, -R2MaxPageLines, R2MaxPageLines, "lines per page");
    StreamSaveString(Stream, NewPageCondition);
    StreamSaveString(Stream, MasterBand);
    StreamSaveByte(Stream, RangeBegin);
    StreamSaveByte(Stream, RangeEnd);
    StreamSaveInt(Stream, RangeEndCount);
    StreamSaveIntIn(Stream, ColumnGap, -R2MaxPageExtent, R2MaxPageExtent, "column gap");
    StreamSaveIntIn(Stream, Columns, -R2MaxPageLines, R2MaxPageLines, "column count");
    StreamSaveIntIn(Stream, ColumnWidth, -R2MaxPageExtent, R2MaxPageExtent, "column width");
    StreamSaveString(Stream, GroupCondition);
    StreamSaveIntIn(Stream, ColumnOffset, -R2MaxPageExtent, R2MaxPageExtent, "column offset");
    StreamSaveString(Stream, StoredText);
}

void TR2CustomBandView::LoadFromStream(TStream* Stream)
{
    TR2ReportView::LoadFromStream(Stream);
    // Height is read by the base part, so it can be tested no earlier than here.
    if (Height < 0)
        throw EReadError("The band's height %d is below 0", {Height});
    const Word version = StreamLoadWord(Stream);
    // A stream below version 2 carries no stored text. Without this, a band loaded a second time
    // would keep the text of its earlier content.
    StoredText.clear();
    // Both names go through their setters because the virtual flags are not in the stream and have
    // to be worked out from the names.
    SetDataSetName(StreamLoadString(Stream));
    SetCrossDataSetName(StreamLoadString(Stream));
    ParentFont = StreamLoadFlag(Stream);
    StreamLoadFont(Stream, font_.get());
    LinesPerPage = StreamLoadIntIn(Stream, -R2MaxPageLines, R2MaxPageLines, "lines per page");
    NewPageCondition = StreamLoadString(Stream);
    MasterBand = StreamLoadString(Stream);
    RangeBegin = TR2RangeBegin(StreamLoadByte(Stream));
    RangeEnd = TR2RangeEnd(StreamLoadByte(Stream));
    RangeEndCount = StreamLoadInt(Stream);
    ColumnGap = StreamLoadIntIn(Stream, -R2MaxPageExtent, R2MaxPageExtent, "column gap");
    Columns = StreamLoadIntIn(Stream, -R2MaxPageLines, R2MaxPageLines, "column count");
    ColumnWidth = StreamLoadIntIn(Stream, -R2MaxPageExtent, R2MaxPageExtent, "column width");
    GroupCondition = StreamLoadString(Stream);
    // A version 0 part ends at the group condition. Reading on would consume bytes of whatever
    // comes next, so the offset becomes 0 instead.
    ColumnOffset = version >= 1 ? StreamLoadIntIn(Stream, -R2MaxPageExtent, R2MaxPageExtent, "column offset") : 0;
    if (version >= 2)
        StoredText = StreamLoadString(Stream);
}

// ---- TR2Band -------------------------------------------------------------------------------

TR2Band::~TR2Band()
{
    // Datasets found by name or taken from the report belong to others; the flag marks the ones
    // made for this band from a record count.
    if (ownsDataset_)
        delete Dataset;
    if (ownsCrossDataset_)
        delete CrossDataset;
}

void TR2Band::Prepare()
{
    TR2Report* report = GetReport();
    if (!report)
        return;
    // The compiled postfix form replaces the expression text in the same field, and a group
    // header's GroupCondition is treated likewise below. After this call neither field holds what
    // the user typed.
    NewPageCondition = report->GetParser()->CompileToPostfix(NewPageCondition);
    CurColumn = 1;
    // The dictionary may turn the entered name into another one, so the result goes through the
    // setter to keep the virtual flag in step with it.
    SetDataSetName(report->GetDictionary()->RealDataSetName(GetDataSetName()));
    SetCrossDataSetName(report->GetDictionary()->RealDataSetName(GetCrossDataSetName()));

    if (BandType == rmbtGroupHeader) {
        GroupCondition = report->GetParser()->CompileToPostfix(GroupCondition);
    } else {
        // The report's own dataset is kept between runs, while any other pointer is dropped before
        // the new lookup. It is dropped without being deleted, so Unprepare must have released an
        // owned dataset beforehand.
        if (Dataset != report->GetDataset())
            Dataset = nullptr;
        ResolveBandDataSet(report, GetDataSetName(), IsVirtualDataSet, Dataset);
        // A count such as "25" gives a dataset that serves this band alone and must be deleted by
        // it. A named one is left to its owner.
        ownsDataset_ = IsVirtualDataSet && Dataset;
    }
    MaxCrossRecords = 0;
    // Leaving here on an error keeps rangeSaved_ unset, which tells Unprepare that there is no
    // range to give back.
    if (report->ErrorFlag)
        return;
    // A master data band without a dataset of its own falls back on the report's. ownsDataset_ is
    // already false at this point, so the band will not delete it.
    if (BandType == rmbtMasterData && !Dataset && report->GetDataset()) {
        // Taken once and kept from one run to the next; a failing Init is the run's
        // calculation error, as for the datasets named by the band.
        Dataset = report->GetDataset();
        try {
            Dataset->Init();
        } catch (const Exception& e) {
            report->BuildCalcErrorText(e);
            return;
        }
    }
    if (!Dataset)
        return;
    // The dataset can outlive the run, so its range is recorded before the lines below overwrite
    // parts of it.
    rangeSaved_ = true;
    savedRangeBegin_ = Dataset->GetRangeBegin();
    savedRangeEnd_ = Dataset->GetRangeEnd();
    savedRangeEndCount_ = Dataset->GetRangeEndCount();
    // The default value means "leave the dataset's own setting". Begin and end are judged
    // separately, so a band may override one and keep the other.
    if (RangeBegin != rmrbDefault)
        Dataset->SetRangeBegin(RangeBegin);
    // A virtual dataset is excluded because its end comes from its record count; a band's range
    // end must not replace that.
    if (RangeEnd != rmreDefault && !IsVirtualDataSet) {
        Dataset->SetRangeEnd(RangeEnd);
        // A count of 0 or less leaves the dataset's own count in place, even though the kind of
        // range end has just changed.
        if (RangeEndCount > 0)
            Dataset->SetRangeEndCount(RangeEndCount);
    }
}

void TR2Band::PrepareCrossDataset()
{
    // This relies on the order of the band types. By the table above the span runs from position 4
    // to 15, so the report title, summary, page header and page footer have no cross dataset.
    if (BandType < rmbtHeader || BandType > rmbtCrossFooter)
        return;
    CrossDataset = nullptr;
    // Uses the cross name as Prepare left it, already mapped through the dictionary, so Prepare
    // has to run first.
    ResolveBandDataSet(GetReport(), GetCrossDataSetName(), IsVirtualCrossDataSet, CrossDataset);
    ownsCrossDataset_ = IsVirtualCrossDataSet && CrossDataset;
}

void TR2Band::Unprepare()
{
    if (Dataset) {
        // Only a range this run took is given back (a run that failed before taking it
        // leaves the dataset's own).
        if (rangeSaved_ && (RangeBegin != rmrbDefault || RangeEnd != rmreDefault)) {
            // All three values go back together, since a band that changed just one of them has
            // still saved the full set. If begin and end are both default, Prepare changed nothing
            // and this step is skipped.
            Dataset->SetRangeBegin(savedRangeBegin_);
            Dataset->SetRangeEnd(savedRangeEnd_);
            Dataset->SetRangeEndCount(savedRangeEndCount_);
        }
        // Cleared so that a later run failing before it saves a range does not put back the values
        // of this one.
        rangeSaved_ = false;
        // The dataset is closed while it still exists; the delete has to come after this.
        Dataset->Exit();
        if (ownsDataset_)
            delete Dataset;
        // A named dataset is looked up again at the next run (it may be gone by then);
        // the report's own dataset stays.
        if (ownsDataset_ || !GetReport() || Dataset != GetReport()->GetDataset())
            Dataset = nullptr;
        // The flag must fall together with the pointer. Left set, it could make the band delete a
        // dataset it later merely borrows.
        ownsDataset_ = false;
    }
    if (CrossDataset) {
        CrossDataset->Exit();
        if (ownsCrossDataset_)
            delete CrossDataset;
        // Unlike Dataset, this pointer is cleared in every case, because PrepareCrossDataset looks
        // the dataset up afresh.
        CrossDataset = nullptr;
        ownsCrossDataset_ = false;
    }
}

// ---- publishing ----------------------------------------------------------------------------

namespace {

// A band option and the kinds that publish it.
struct BandOption {
    const char* Name;
    Integer Bit;
    // An initializer_list merely refers to its elements. Here they live as long as the table,
    // because it is initialised in place at namespace scope; a BandOption returned from a function
    // would point at elements already gone.
    std::initializer_list<Byte> Kinds;
};

// Adding a kind to a row publishes that option for it, provided PublishBandClasses calls
// PublishOptions for the kind. The names are what the outside sees, while the bits are what
// GetFlag and SetFlag work on.
const BandOption BandOptions[] = {
    {"NewPageAfter", r2bNewPageAfter,
     {rmbtReportTitle, rmbtReportSummary, rmbtPageHeader, rmbtColumnHeader, rmbtHeader, rmbtFooter, rmbtMasterData,
      rmbtGroupHeader}},
    {"PrintIfSubsetEmpty", r2bPrintIfSubsetEmpty, {rmbtMasterData}},
    {"PageBreaked", r2bPageBreaked,
     {rmbtReportTitle, rmbtReportSummary, rmbtPageHeader, rmbtHeader, rmbtFooter, rmbtMasterData, rmbtDetailData,
      rmbtColumnHeader, rmbtGroupHeader, rmbtGroupFooter}},
    {"PrintOnFirstPage", r2bPrintOnFirstPage, {rmbtPageHeader, rmbtPageFooter, rmbtMasterData}},
    {"PrintOnLastPage", r2bPrintOnLastPage, {rmbtPageHeader, rmbtPageFooter, rmbtMasterData}},
    {"ReprintOnNewPage", r2bReprintOnNewPage, {rmbtHeader, rmbtGroupHeader, rmbtCrossHeader}},
    {"AutoAppendBlank", r2bAutoAppendBlank, {rmbtMasterData}},
    {"AdjustColumns", r2bAdjustColumns, {rmbtMasterData}},
    {"PrintColumnFirst", r2bPrintColumnFirst, {rmbtMasterData}},
    {"ReprintOnNewColumn", r2bReprintOnNewColumn, {rmbtColumnHeader, rmbtHeader, rmbtGroupHeader}},
    {"PrintAtDesignPos", r2bPrintAtDesignPos, {rmbtMasterData}},
    {"HideIfEmpty", r2bHideIfEmpty,
     {rmbtReportTitle, rmbtReportSummary, rmbtPageHeader, rmbtPageFooter, rmbtHeader, rmbtFooter, rmbtMasterData,
      rmbtDetailData, rmbtColumnHeader, rmbtColumnFooter, rmbtGroupHeader, rmbtGroupFooter}},
    {"KeepFooter", r2bKeepFooter, {rmbtMasterData}},
    {"KeepTogether", r2bKeepTogether, {rmbtMasterData, rmbtGroupHeader}},
    {"PrintBeforeSummaryBand", r2bPrintBeforeSummaryBand, {rmbtColumnFooter}},
    {"Stretched", r2fStretched,
     {rmbtReportTitle, rmbtReportSummary, rmbtPageHeader, rmbtColumnHeader, rmbtHeader, rmbtFooter, rmbtMasterData,
      rmbtGroupHeader, rmbtGroupFooter, rmbtCrossHeader}},
};

bool Publishes(const BandOption& Option, Byte Kind)
{
    for (Byte kind : Option.Kinds)
        if (kind == Kind)
            return true;
    return false;
}

// The options a kind publishes (a detail data band inherits those of master data).
template <class C>
plat::Published<C>& PublishOptions(plat::Published<C>&& Publisher, Byte Kind)
{
    for (const BandOption& option : BandOptions) {
        if (!Publishes(option, Kind))
            continue;
        // Captured by value, so the accessors stay valid when they are called after the loop has
        // ended.
        const Integer bit = option.Bit;
        Publisher.Property(option.Name, [bit](C* band) { return band->GetFlag(bit); },
                           [bit](C* band, bool value) { band->SetFlag(bit, value); });
    }
    // Returning an lvalue reference lets a temporary publisher be handed on to PublishColumns or
    // PublishMasterBand. It is good until the end of that full expression and must not be kept.
    return Publisher;
}

template <class C>
void PublishColumns(plat::Published<C>& Publisher)
{
    // The three measures go through GetColumnMeasure and SetColumnMeasure, so they are shown in
    // the current unit. Columns and LinesPerPage are plain counts, checked against the same limits
    // as in the stream.
    Publisher
        .Property("Columns", [](C* b) { return b->Columns; },
                  [](C* b, Integer v) { b->Columns = R2CheckedInRange(v, -R2MaxPageLines, R2MaxPageLines, "column count"); })
        .Property("ColumnGap", [](C* b) { return b->GetColumnMeasure(0); },
                  [](C* b, Double v) { b->SetColumnMeasure(0, v); })
        .Property("ColumnWidth", [](C* b) { return b->GetColumnMeasure(1); },
                  [](C* b, Double v) { b->SetColumnMeasure(1, v); })
        .Property("ColumnOffset", [](C* b) { return b->GetColumnMeasure(2); },
                  [](C* b, Double v) { b->SetColumnMeasure(2, v); })
        .Property("DataSetName", &C::GetDataSetName, &C::SetDataSetName)
        .Property("LinesPerPage", [](C* b) { return b->LinesPerPage; },
                  [](C* b, Integer v) {
                      b->LinesPerPage = R2CheckedInRange(v, -R2MaxPageLines, R2MaxPageLines, "lines per page");
                  })
        .Property("RangeBegin", [](C* b) { return b->RangeBegin; }, [](C* b, TR2RangeBegin v) { b->RangeBegin = v; })
        .Property("RangeEnd", [](C* b) { return b->RangeEnd; }, [](C* b, TR2RangeEnd v) { b->RangeEnd = v; })
        .Property("RangeEndCount", [](C* b) { return b->RangeEndCount; },
                  [](C* b, Integer v) { b->RangeEndCount = v; });
}

template <class C>
plat::Published<C>& PublishMasterBand(plat::Published<C>& Publisher)
{
    return Publisher.Property("MasterBand", [](C* b) { return b->MasterBand; },
                              [](C* b, const String& v) { b->MasterBand = v; });
}

}  // namespace

void PublishBandClasses()
{
    using B = TR2CustomBandView;
    plat::Published<B>()
        .Property("Font", &B::GetFont, &B::SetFont)
        .Property("ParentFont", &B::GetParentFont, &B::SetParentFont);

    // Nothing ties the class to the constant beside it. A mismatched pair would compile and
    // publish another kind's options.
    PublishOptions(plat::Published<TR2BandReportTitle>(), rmbtReportTitle);
    PublishOptions(plat::Published<TR2BandReportSummary>(), rmbtReportSummary);
    PublishOptions(plat::Published<TR2BandPageHeader>(), rmbtPageHeader);
    PublishOptions(plat::Published<TR2BandPageFooter>(), rmbtPageFooter);
    PublishOptions(plat::Published<TR2BandHeader>(), rmbtHeader);
    PublishOptions(plat::Published<TR2BandFooter>(), rmbtFooter);
    PublishColumns(PublishOptions(plat::Published<TR2BandMasterData>(), rmbtMasterData));
    {
        // A named object is needed because PublishMasterBand takes a non-const reference, which a
        // temporary cannot bind to.
        plat::Published<TR2BandDetailData> detail;
        PublishMasterBand(detail);
    }
    PublishOptions(plat::Published<TR2BandColumnHeader>(), rmbtColumnHeader);
    PublishOptions(plat::Published<TR2BandColumnFooter>(), rmbtColumnFooter);
    PublishMasterBand(PublishOptions(plat::Published<TR2BandGroupHeader>(), rmbtGroupHeader))
        .Property("GroupCondition", [](TR2BandGroupHeader* b) { return b->GroupCondition; },
                  [](TR2BandGroupHeader* b, const String& v) { b->GroupCondition = v; });
    PublishOptions(plat::Published<TR2BandGroupFooter>(), rmbtGroupFooter);
    PublishOptions(plat::Published<TR2BandCrossHeader>(), rmbtCrossHeader);
    // Cross data has no row in the option table, so its data source is published directly.
    plat::Published<TR2BandCrossData>().Property(
        "DataSource", [](TR2BandCrossData* b) { return b->DataSource; },
        [](TR2BandCrossData* b, const String& v) { b->DataSource = v; });
}
