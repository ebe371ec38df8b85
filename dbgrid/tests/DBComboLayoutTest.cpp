// The combos of a bound grid's columns, records' rows and records' cells carried in a bound
// layout: every setting a program gives a combo, and its list, come back.

#include "dbgrid/tests/DBGridTestSupport.h"
#include "grid/control/tests/ComboSettingsSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"

#include <gtest/gtest.h>

using namespace dbtest;
using gctest::ComboSettings;

namespace {

template <class Form>
Variant Key(Form& f, Integer k) { return Variant(f.BookmarkOf(k)); }

struct Levels {
    std::vector<String> col, row, cell;
};

// Column 2, the row of record 3 and the cell of record 5 in column 3.
template <class Form>
Levels CombosOf(Form& f, Form& keys)
{
    return {ComboSettings(f.grid->GetCol(2)->GetCombo()), ComboSettings(TgdDBRow(f.grid, Key(keys, 3)).GetCombo()),
            ComboSettings(TgdDBCell(f.grid, 3, Key(keys, 5)).GetCombo())};
}

template <class Form>
void GiveCombos(Form& f, void (*set)(TgdCombo*))
{
    TgdCol* col = f.grid->GetCol(2);
    col->SetButtonType(btCombo);
    set(col->CreateCombo());
    TgdCombo given(f.grid);
    TgdDBRow row(f.grid, Key(f, 3));
    row.SetButtonType(btCombo);
    ASSERT_TRUE(f.grid->SetDBRowPropValue(Key(f, 3), piCombo, ToPropVariant(&given)));
    ASSERT_NE(row.GetCombo(), nullptr);
    set(row.GetCombo());
    TgdDBCell cell(f.grid, 3, Key(f, 5));
    cell.SetButtonType(btCombo);
    ASSERT_TRUE(f.grid->SetDBCellPropValue(3, Key(f, 5), piCombo, ToPropVariant(&given)));
    ASSERT_NE(cell.GetCombo(), nullptr);
    set(cell.GetCombo());
}

// Every program on the given grid's combos, through a bound layout into a fresh grid.
template <class G>
void CheckABoundLayoutCarriesEveryComboSetting()
{
    using Form = DBGridOnForm<G>;
    for (const auto& program : gctest::comboPrograms) {
        Form source(30);
        source.Bind();
        GiveCombos(source, program.set);
        TMemoryStream layout;
        source.grid->SaveAllToStream(&layout, false);
        const Levels given = CombosOf(source, source);

        Form target(30);
        target.Bind();
        layout.SetPosition(0);
        target.grid->LoadFromStream(&layout);
        const Levels seen = CombosOf(target, source);
        EXPECT_EQ(seen.col, given.col) << program.name << ": column combo";
        EXPECT_EQ(seen.row, given.row) << program.name << ": record row combo";
        EXPECT_EQ(seen.cell, given.cell) << program.name << ": record cell combo";
    }
}

} // namespace

// Combos whose lists are plain combo grids.
TEST(DBComboLayout, ABoundLayoutCarriesEveryComboSettingOfPlainLists)
{
    CheckABoundLayoutCarriesEveryComboSetting<ComboMakingGrid>();
}

// The bound grid's own combos, whose lists are data-aware combo grids.
TEST(DBComboLayout, ABoundLayoutCarriesEveryComboSettingOfDataAwareLists)
{
    CheckABoundLayoutCarriesEveryComboSetting<TgdDBGrid>();
}

namespace {

// A form "Till" whose bound grid's Name column offers a combo listing the words of a dataset
// of the form's own, with the list's binding settings changed from their defaults.
struct TillWithWordCombo {
    DBGridOnForm<> f{5, 300, 300};
    TDataSource* wordSource = WordList(f.form, {"apple", "banana", "cherry"}).source;

    TillWithWordCombo()
    {
        f.form->SetName("Till");
        f.src->SetName("Articles");
        wordSource->SetName("WordSource");
        f.grid->SetGridMode(gmEdit);
        f.Bind();
    }
    TgdDBComboGrid* ListOfColumn() { return dynamic_cast<TgdDBComboGrid*>(f.grid->DBColAt(2)->GetCombo()->GetGrid()); }
    // The column's combo makes the columns designed ones: a form carries those, not the
    // columns a grid makes from the fields.
    void GiveCombo()
    {
        f.grid->SetFieldState(fsCustomized);
        TgdCol* col = f.grid->DBColAt(2);
        col->SetButtonType(btCombo);
        TgdCombo* combo = col->CreateCombo();
        combo->SetDropDownRows(6);
        combo->SetValueColSorted(true);
        combo->SetAutoSearch(asTop);
        TgdDBComboGrid* list = ListOfColumn();
        list->SetDataSource(wordSource);
        list->SetDatasetType(dstStandard);
        list->SetRecordSelection(rseBookmarkSet);
        list->SetBookmarkCompareType(bctAsString);
        list->SetUseRecordIds(true);
    }
    std::vector<String> Binding()
    {
        TgdDBComboGrid* list = ListOfColumn();
        return {list->GetDataSource() ? list->GetDataSource()->GetName() : String("no source"),
                Format("DatasetType %d RecordSelection %d BookmarkCompareType %d UseRecordIds %d",
                       {Integer(list->GetDatasetType()), Integer(list->GetRecordSelection()),
                        Integer(list->GetBookmarkCompareType()), Integer(list->GetUseRecordIds())})};
    }
};

} // namespace

// The list's own data source is named by the form it lives on; a form read again (here a new
// form of that name) binds the list to its own source of that name.
TEST(DBComboLayout, AFormStreamAndALayoutCarryTheListsBinding)
{
    const struct {
        const char* carrier;
        void (*write)(TgdDBGrid*, TStream*);
        void (*read)(TgdDBGrid*, TStream*);
    } carriers[] = {
        {"form stream", [](TgdDBGrid* g, TStream* s) { WriteComponent(s, g); },
         [](TgdDBGrid* g, TStream* s) { ReadComponent(s, g); }},
        {"layout", [](TgdDBGrid* g, TStream* s) { g->SaveAllToStream(s, false); },
         [](TgdDBGrid* g, TStream* s) { g->LoadFromStream(s); }},
    };
    for (const auto& c : carriers) {
        SCOPED_TRACE(c.carrier);
        TMemoryStream stream;
        std::vector<String> given, settings;
        {
            TillWithWordCombo source;
            source.GiveCombo();
            given = source.Binding();
            settings = ComboSettings(source.f.grid->DBColAt(2)->GetCombo());
            c.write(source.f.grid, &stream);
            source.f.form->SetName("Before");
        }
        TillWithWordCombo target;
        stream.SetPosition(0);
        c.read(target.f.grid, &stream);
        ASSERT_NE(target.f.grid->DBColAt(2)->GetCombo(), nullptr);
        EXPECT_EQ(target.Binding(), given);
        EXPECT_EQ(target.ListOfColumn()->GetDataSource(), target.wordSource);
        EXPECT_EQ(ComboSettings(target.f.grid->DBColAt(2)->GetCombo()), settings);

        // The list read back lists the words.
        target.f.grid->MoveToCell(target.f.grid->DBColAt(2)->GetDisplayCol(), 1);
        target.f.grid->DropDownCombo(2, 1);
        ASSERT_TRUE(target.f.grid->IsComboDroppedDown());
        EXPECT_EQ(VarToStr(target.f.grid->GetComboList()->ReadCellValue(1, 1)), "apple");
        target.f.grid->CloseDropDowns(false);
    }
}

// A program gives one record's row and another record's cell combos of their own through
// the grid; a bound layout brings them back to the same records and to no others.
TEST(DBComboLayout, CombosMadeForARecordsRowAndCellComeBackFromALayout)
{
    using Form = DBGridOnForm<TgdDBGrid>;
    Form source(30);
    source.Bind();
    TgdCombo* row = source.grid->CreateDBRowCombo(Key(source, 3));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(source.grid->CreateDBRowCombo(Key(source, 3)), row) << "a record keeps the combo it has";
    TgdCombo* cell = source.grid->CreateDBCellCombo(3, Key(source, 5));
    ASSERT_NE(cell, nullptr);
    TgdDBRow(source.grid, Key(source, 3)).SetButtonType(btCombo);
    TgdDBCell(source.grid, 3, Key(source, 5)).SetButtonType(btCombo);
    for (TgdCombo* combo : {row, cell})
        gctest::comboPrograms[0].set(combo);
    EXPECT_EQ(TgdDBRow(source.grid, Key(source, 3)).GetCombo(), row);
    EXPECT_FALSE(TgdDBRow(source.grid, Key(source, 3)).GetParentCombo());
    EXPECT_EQ(TgdDBCell(source.grid, 3, Key(source, 5)).GetCombo(), cell);
    EXPECT_EQ(TgdDBRow(source.grid, Key(source, 5)).GetCombo(), nullptr);
    EXPECT_EQ(TgdDBCell(source.grid, 2, Key(source, 5)).GetCombo(), nullptr);

    TMemoryStream layout;
    source.grid->SaveAllToStream(&layout, false);
    const std::vector<String> rowGiven = ComboSettings(row), cellGiven = ComboSettings(cell);
    const Variant record3 = Key(source, 3), record5 = Key(source, 5);

    Form target(30);   // the source's form goes
    target.Bind();
    layout.SetPosition(0);
    target.grid->LoadFromStream(&layout);
    EXPECT_EQ(ComboSettings(TgdDBRow(target.grid, record3).GetCombo()), rowGiven);
    EXPECT_EQ(ComboSettings(TgdDBCell(target.grid, 3, record5).GetCombo()), cellGiven);
    EXPECT_EQ(target.grid->GetRecordRowPropCount(), 1);
    EXPECT_EQ(target.grid->GetRecordCellPropCount(), 1);
}

// Made for the current record, the new combo is the one the cell's list shows next; a
// grid without records refuses; unbound, the DataRow is the plain grid's row.
TEST(DBComboLayout, ARecordsNewComboReplacesThePreparedListAndNeedsRecords)
{
    DBGridOnForm<TgdDBGrid> f(5);
    f.grid->SetGridMode(gmEdit);
    f.Bind();
    TgdCol* col = f.grid->DBColAt(2);
    col->SetButtonType(btCombo);
    col->CreateCombo()->SetDropDownRows(3);
    TgdDBCell(f.grid, 2, Key(f, 1)).SetButtonType(btCombo);
    TgdDBRow(f.grid, Key(f, 1)).SetButtonType(btCombo);
    f.grid->MoveToCell(col->GetDisplayCol(), 1);
    f.grid->PrepareComboForCell(2, 1);
    ASSERT_EQ(f.grid->GetGridCombo()->GetDropDownRows(), 3);
    f.grid->CreateDBCellCombo(2, Key(f, 1))->SetDropDownRows(6);
    f.grid->PrepareComboForCell(2, 1);
    EXPECT_EQ(f.grid->GetGridCombo()->GetDropDownRows(), 6);
    // The row's own combo serves a column without one.
    f.grid->MoveToCell(f.grid->DBColAt(3)->GetDisplayCol(), 1);
    f.grid->PrepareComboForCell(3, 1);
    f.grid->CreateDBRowCombo(Key(f, 1))->SetDropDownRows(5);
    f.grid->PrepareComboForCell(3, 1);
    EXPECT_EQ(f.grid->GetGridCombo()->GetDropDownRows(), 5);

    f.ds->Close();
    EXPECT_EQ(f.grid->CreateDBRowCombo(Key(f, 2)), nullptr);
    EXPECT_EQ(f.grid->CreateDBCellCombo(2, Key(f, 2)), nullptr);

    DBGridOnForm<ComboMakingGrid> plain(0);
    plain.grid->SetCols(3);
    plain.grid->SetRows(4);
    TgdCombo* own = plain.grid->CreateDBRowCombo(Variant(Integer(2)));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(plain.grid->GetRowCombo(2), own);
    TgdCombo* cellOwn = plain.grid->CreateDBCellCombo(3, Variant(Integer(4)));
    ASSERT_NE(cellOwn, nullptr);
    EXPECT_EQ(plain.grid->GetCellOwnCombo(3, 4), cellOwn);
}

// The data-aware list publishes the plain list's settings save the display column, which it
// does not have (its records' first column is shown).
TEST(DBComboLayout, TheDataAwareListHasNoDisplayColumnProperty)
{
    for (const char* name : {"AutoFill", "AutoSearch", "CompareType", "DropDownRows", "ValueCol", "ValueColSorted"}) {
        EXPECT_NE(GetPropInfo(TgdDBComboGrid::StaticClass(), name), nullptr) << name;
        EXPECT_NE(GetPropInfo(TgdComboGrid::StaticClass(), name), nullptr) << name;
    }
    EXPECT_EQ(GetPropInfo(TgdDBComboGrid::StaticClass(), "ComboDisplayCol"), nullptr);
    EXPECT_NE(GetPropInfo(TgdComboGrid::StaticClass(), "ComboDisplayCol"), nullptr);
}

// The combos a data-aware grid makes, for a column, a record's row or a record's cell, are
// data-aware combos whose lists are data-aware lists.
TEST(DBComboLayout, ADataAwareGridMakesDataAwareCombos)
{
    DBGridOnForm<> f(5);
    f.Bind();
    const Variant record(f.BookmarkOf(2));
    TgdCol* col = f.grid->GetCol(Variant(2));
    col->SetButtonType(btCombo);
    col->CreateCombo();
    for (TgdCombo* combo : {col->GetCombo(), f.grid->CreateDBRowCombo(record), f.grid->CreateDBCellCombo(3, record)}) {
        ASSERT_NE(combo, nullptr);
        EXPECT_NE(dynamic_cast<TgdDBCombo*>(combo), nullptr);
        EXPECT_TRUE(combo->InheritsFrom(TgdDBCombo::StaticClass()));
        EXPECT_NE(dynamic_cast<TgdDBComboGrid*>(combo->GetGrid()), nullptr);
    }
}
