// The names the data-aware grid's classes publish, with their defaults; a form holding a bound
// grid whose every published property (and every property of a designed column, of a combo's
// list and of a record's row and cell) is set reads back what it wrote, its columns bound; and
// the grid's bound layout read back into the grid it came from and into a new bound grid gives
// the grid it came from.
#include "dbgrid/tests/DBGridTestSupport.h"

#include "grid/base/tests/GridPublishedNames.h"
#include "grid/control/tests/GridSweepSupport.h"

#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/ui/testing/PublishedSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using plat::test::PlatformScope;
using plat::test::PublishedNames;

namespace {

using namespace gctest;

// What a bound grid publishes besides the plain grid's: its binding and how it names and
// selects records, and its shape (the rows of a bound grid are its records).
const NameList kBinding = {"DataSource",         "DatasetType=dstBDE",         "BookmarkType=bmtDefault",
                           "BookmarkCompareType=bctDefault", "RecordSelection=rseBookmarkRange",
                           "FieldState=fsDefault", "ExactRowCount",              "UseRecordIds=False",
                           "Rows",               "Cols",                       "StoreData=False",
                           "RowMoving=True",     "ResizeRows=rrAll",           "FixedRowCount=0"};
const NameList kRecordEvents = {"OnGetRecordID", "OnCompareRecordID", "OnFieldLayoutChange", "OnUpdateField",
                                "OnScanRecords"};
// A combo's list: the combo's settings (its first column is the one shown) and whether it
// shows the lookup field's dataset.
const NameList kListSettings = {"AutoFill=False",      "AutoFillConvertCase=afcOnEdit", "AutoSearch=asNone",
                                "CompareType=ctCaseInsensitive", "DropDownRows", "DropDownCols",
                                "DropDownStyle=ddDropDown", "ValueCol=1",         "ValueColSorted=False",
                                "AutoLookup=True"};

const std::vector<PublishedNames>& Tables()
{
    static const std::vector<PublishedNames> tables = {
        {TgdDBGrid::StaticClass(),
         kFramework + kListLook + kGridOwn + kGridEvents + kBinding + kRecordEvents +
             NameList{"AutoInsert=True", "ConfirmDelete=True", "CellSelectMode=cmRange"}},
        {TgdDBComboGrid::StaticClass(),
         kListSettings + kListLook + kBinding + kGridEvents + kRecordEvents +
             NameList{"Ctl3D", "Font", "ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint"}},
        {TgdDBCol::StaticClass(), gridtest::kColNames + NameList{"ComboDatasource"}, gridtest::kColLegacy},
        {TgdDBRow::StaticClass(), gridtest::kRowNames, gridtest::kDesignRowUnpublished},
        {TgdDBCell::StaticClass(), gridtest::kCellNames, gridtest::kCellUnpublished},
        {TgdDBRowItem::StaticClass(), {"Row"}},
        {TgdDBCellItem::StaticClass(), {"DataCol", "Cell"}},
        {TgdDBGridStreamComponent::StaticClass(), {"SavePropKinds", "SaveData", "DataBound"}},
    };
    return tables;
}

// Handlers of the data-aware grid's record events, besides the plain grid's.
void PublishDBGridHandlers()
{
    PublishGridHandlers();
    plat::test::PublishSweepHandlers<
        TgdDBButtonEvent, TgdDBCellChangedEvent, TgdDBCellEditEvent, TgdDBCellEditingEvent, TgdDBCellLoadedEvent,
        TgdDBClickCellEvent, TgdDBComboCellEvent, TgdDBComboCellLoadedEvent, TgdDBComboGetValueEvent,
        TgdDBCompareRecordIDEvent, TgdDBDateTimeCellEvent, TgdDBDateTimeGetValueEvent, TgdDBDblClickCellEvent,
        TgdDBDeleteRowEvent, TgdDBGetDrawInfoEvent, TgdDBGetRecordIDEvent, TgdDBInsertRowEvent,
        TgdDBInvalidCellEditEvent, TgdDBInvalidCellValueEvent, TgdDBPaintCellEvent, TgdDBPrintCellEvent,
        TgdDBPrintRowEvent, TgdDBRowChangedEvent, TgdDBRowEditingEvent, TgdDBRowLoadedEvent, TgdDBScanRecordsEvent,
        TgdDBShowEditorEvent, TgdDBSpinButtonEvent, TgdDBSpinIncrementEvent, TgdDBSpinRepeatEvent,
        TgdDBTopLeftChangedEvent, TgdDBUndoCellEditEvent, TgdDBUndoRowEditEvent, TgdDBUpdateFieldEvent>();
    RegisterClasses({TgdDBGrid::StaticClass()});
}

// A data module "Data" of ten articles behind the data source "Source1", and a second data
// source "Source2" over the same records.
struct Articles {
    TDataModule* module = new TDataModule(Application);
    TMemoryDataSet* records = new TMemoryDataSet(module);
    Articles()
    {
        module->SetName("Data");
        dbtest::FillArticles(*records, 10);
        for (const char* name : {"Source1", "Source2"}) {
            auto* source = new TDataSource(module);
            source->SetName(name);
            source->SetDataSet(records);
        }
    }
    ~Articles() { delete module; }
    TDataSource* Source() { return static_cast<TDataSource*>(module->FindComponent("Source1")); }
    // The bookmark of record k (1-based).
    Variant Record(Integer k)
    {
        records->First();
        records->MoveBy(k - 1);
        return Variant(records->GetBookmark());
    }
};

// The bound grid's settings: its data source, designed columns; what a bound grid does not
// take (its rows are its records) and records named by ids, which need a handler that gives
// them, are left as they are.
void DBGridSettings(plat::test::PropertySweep& s)
{
    GridSettings(s);
    s.Value("DataSource", "Data.Source1")
        .Value("FieldState", "fsCustomized")
        .Skip("UseRecordIds")
        .Skip("Rows")
        .Skip("StoreData")
        .Skip("FixedRowCount");
}

// A combo's list over the second data source.
void DBListSettings(plat::test::PropertySweep& s)
{
    ListSettings(s);
    s.Value("DataSource", "Data.Source2").Skip("UseRecordIds").Skip("Rows").Skip("StoreData").Skip("FixedRowCount");
    // A bound list takes no single-row sizing.
    s.Value("ResizeRows", "rrNone");
}

// A designed column shows its field; with no combo of its own it names no combo's data source.
void DBColSettings(plat::test::PropertySweep& s)
{
    ColSettings(s);
    s.Value("FieldName", "Code").Skip("ComboDatasource");
}

// A record's place, height and visibility are the grid's: not stored while it is bound.
void RecordRowSettings(plat::test::PropertySweep& s) { s.Skip("DisplayRow").Skip("Height").Skip("Visible"); }

// A bound grid on the form with every setting of its own, column 1 designed with every
// setting of its own, column 2 with a combo whose list has every setting of its own, and
// every setting of the row of record 2 and of its cell in column 3.
struct SweptDBGrid {
    Articles data;
    std::unique_ptr<plat::test::TSweepForm> form;
    TgdDBGrid* grid = nullptr;
    std::vector<String> problems;

    SweptDBGrid()
    {
        PublishDBGridHandlers();
        form = NewGridSweepForm();
        grid = new TgdDBGrid(form.get());
        grid->SetName("Grid1");
        grid->SetParent(form.get());
        SweepObject(form.get(), grid, "Grid1.", DBGridSettings, problems);
        SweepObject(form.get(), grid->GetCol(1), "Grid1.Col1.", DBColSettings, problems);
        TgdCol* col = grid->GetCol(2);
        col->SetButtonType(btCombo);
        SweepObject(form.get(), dynamic_cast<TPersistent*>(col->CreateCombo()->GetGrid()), "Grid1.Col2.Combo.",
                    DBListSettings, problems);
        TgdDBRow row(grid, data.Record(2));
        SweepObject(form.get(), &row, "Grid1.Record2.", RecordRowSettings, problems);
        TgdDBCell cell(grid, 3, data.Record(2));
        SweepObject(form.get(), &cell, "Grid1.Record2.Col3.", nullptr, problems);
    }
};

// What differs between two bound grids: their published settings (their handlers too,
// unless withEvents is false), their columns and what their cells show, the settings of
// each record's row and cells, and column 2's combo list.
std::vector<String> DBGridDifferences(TgdDBGrid* a, TgdDBGrid* b, Articles& data, bool withEvents = true)
{
    std::vector<String> found = plat::test::PublishedValueDifferences(a, b, "Grid", withEvents);
    auto add = [&](std::vector<String> more) { found.insert(found.end(), more.begin(), more.end()); };
    const Integer cols = std::min(a->GetCols(), b->GetCols());
    for (Integer c = 1; c <= cols; ++c) {
        add(plat::test::PublishedValueDifferences(a->GetCol(c), b->GetCol(c), "Col" + IntToStr(c)));
        const String x = VarToStr(a->ReadDBCellValue(c, data.Record(1)));
        const String y = VarToStr(b->ReadDBCellValue(c, data.Record(1)));
        if (x != y)
            found.push_back("Col" + IntToStr(c) + ": shows '" + x + "' for the first record against '" + y + "'");
    }
    for (Integer k = 1; k <= 10; ++k) {
        TgdDBRow x(a, data.Record(k)), y(b, data.Record(k));
        add(plat::test::PublishedValueDifferences(&x, &y, "Record" + IntToStr(k)));
        for (Integer c = 1; c <= cols; ++c) {
            TgdDBCell p(a, c, data.Record(k)), q(b, c, data.Record(k));
            add(plat::test::PublishedValueDifferences(&p, &q, "Record" + IntToStr(k) + ".Col" + IntToStr(c)));
        }
    }
    TgdCombo* x = a->GetCol(2)->GetCombo();
    TgdCombo* y = b->GetCol(2)->GetCombo();
    if (!x || !y)
        found.push_back("Col2.Combo: one of the grids has none");
    else
        add(plat::test::PublishedValueDifferences(dynamic_cast<TPersistent*>(x->GetGrid()),
                                                  dynamic_cast<TPersistent*>(y->GetGrid()), "Col2.Combo"));
    return found;
}

} // namespace

TEST(DBGridPublished, EachClassPublishesItsNamesWithTheirDefaults)
{
    PlatformScope platform;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    // Unparented, as a reader starts from it.
    auto* grid = new TgdDBGrid(form.get());
    TgdDBRow row(grid, Variant(1));
    TgdDBCell cell(grid, 1, Variant(1));
    std::vector<String> found;
    for (const PublishedNames& table : Tables()) {
        TObject* fresh = nullptr;
        if (table.cls == TgdDBGrid::StaticClass())
            fresh = grid;
        else if (table.cls == TgdDBCol::StaticClass())
            fresh = grid->GetCol(1);
        else if (table.cls == TgdDBRow::StaticClass())
            fresh = &row;
        else if (table.cls == TgdDBCell::StaticClass())
            fresh = &cell;
        auto differences = plat::test::PublishedDifferences(table, fresh);
        found.insert(found.end(), differences.begin(), differences.end());
    }
    EXPECT_EQ(plat::test::Lines(found), "");
}

// A bound grid with every setting of its own, handlers of the form's own and designed
// columns: the form read back holds the same grid, its columns bound and showing the same
// fields, and writes the same text.
TEST(DBGridPublished, AFormSettingEveryPropertyOfABoundGridReadsBackAsWritten)
{
    PlatformScope platform;
    SweptDBGrid swept;
    std::vector<String> found = swept.problems;
    const auto differences = plat::test::FormRoundTrip(swept.form.get(), "Grid1", [&](TComponent* read) {
        auto* grid = dynamic_cast<TgdDBGrid*>(read);
        return grid ? DBGridDifferences(swept.grid, grid, swept.data)
                    : std::vector<String>{"the form read back holds no Grid1"};
    });
    found.insert(found.end(), differences.begin(), differences.end());
    EXPECT_EQ(plat::test::Lines(found), "");
}

// The grid's bound layout (every kind, the records' settings too) read back into the grid it
// came from leaves the grid (bound, with the form's handlers) as it was; read into a new grid
// bound to the same records it gives the grid it came from, save the handlers, which a layout
// does not hold (and the tab order, which two grids on one form cannot share).
TEST(DBGridPublished, ABoundLayoutReadsBackIntoTheGridItCameFromAndIntoANewBoundGrid)
{
    PlatformScope platform;
    SweptDBGrid swept;
    TMemoryStream layout;
    swept.grid->SaveAllToStream(&layout, false);
    const String before = plat::test::FormText(swept.form.get());
    layout.SetPosition(0);
    ASSERT_NO_THROW(swept.grid->LoadFromStream(&layout));
    EXPECT_EQ(plat::test::FirstDifferentLine(before, plat::test::FormText(swept.form.get())), "");

    auto* fresh = new TgdDBGrid(swept.form.get());
    fresh->SetName("Grid2");
    fresh->SetParent(swept.form.get());
    fresh->SetDataSource(swept.data.Source());
    layout.SetPosition(0);
    ASSERT_NO_THROW(fresh->LoadFromStream(&layout));
    std::vector<String> found = DBGridDifferences(swept.grid, fresh, swept.data, false);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const String& line) { return line.rfind("Grid.TabOrder:", 0) == 0; }),
                found.end());
    EXPECT_EQ(plat::test::Lines(found), "");
}
