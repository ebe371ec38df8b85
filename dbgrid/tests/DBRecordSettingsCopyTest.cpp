// Record-keyed row and cell settings carried to another grid (by assignment and in a bound
// layout, own fonts and combos included) and scaled with the grid.

#include "dbgrid/tests/DBGridTestSupport.h"
#include "grid/base/GDDefLinks.h"
#include "grid/control/tests/ComboSettingsSupport.h"

#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

using namespace dbtest;
using gctest::ListOf;

namespace {

template <class G>
Variant Key(DBGridOnForm<G>& f, Integer k)
{
    return Variant(f.BookmarkOf(k));
}

TFont* RowFont(TgdCustomDBGrid* g, const Variant& dataRow)
{
    return FromPropVariant<TFont*>(g->GetDBRowPropValue(dataRow, piFont));
}

TFont* CellFont(TgdCustomDBGrid* g, Integer dataCol, const Variant& dataRow)
{
    return FromPropVariant<TFont*>(g->GetDBCellPropValue(dataCol, dataRow, piFont));
}

void GiveOwnFonts(DBGridOnForm<>& f)
{
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    ASSERT_TRUE(f.grid->SetDBRowPropValue(Key(f, 4), piFont, ToPropVariant(&font)));
    font.SetSize(8);
    ASSERT_TRUE(f.grid->SetDBCellPropValue(2, Key(f, 6), piFont, ToPropVariant(&font)));
}

}  // namespace

// A grid given another grid on the same dataset takes copies of its records' settings; a
// source on another dataset (whose bookmarks name other records) passes none.
TEST(DBRecordSettingsCopy, AssignTakesTheSettingsOfTheSameRecords)
{
    DBGridOnForm<> f(30);
    f.Bind();
    TgdDBRow(f.grid, Key(f, 3)).SetColor(clRed);
    TgdDBCell(f.grid, 2, Key(f, 5)).SetColor(clBlue);
    GiveOwnFonts(f);
    TgdDBRow(f.grid, Key(f, 3)).SetKeepFont(true);
    TgdDBCell(f.grid, 1, Key(f, 8)).SetKeepFont(true);

    auto* copy = new TgdDBGrid(f.form);
    copy->SetParent(f.form);
    copy->Assign(f.grid);
    ASSERT_EQ(copy->GetDataSource(), f.src);
    EXPECT_EQ(TgdDBRow(copy, Key(f, 3)).GetColor(), clRed);
    EXPECT_EQ(TgdDBCell(copy, 2, Key(f, 5)).GetColor(), clBlue);
    EXPECT_EQ(TgdDBRow(copy, Key(f, 5)).GetColor(), TColor(gdNoColor));
    ASSERT_NE(RowFont(copy, Key(f, 4)), nullptr);
    EXPECT_EQ(RowFont(copy, Key(f, 4))->GetSize(), 10);
    EXPECT_NE(RowFont(copy, Key(f, 4)), RowFont(f.grid, Key(f, 4)));
    ASSERT_NE(CellFont(copy, 2, Key(f, 6)), nullptr);
    EXPECT_EQ(CellFont(copy, 2, Key(f, 6))->GetSize(), 8);
    EXPECT_TRUE(TgdDBRow(copy, Key(f, 3)).GetKeepFont());
    EXPECT_TRUE(TgdDBCell(copy, 1, Key(f, 8)).GetKeepFont());
    EXPECT_EQ(copy->GetRecordRowPropCount(), 2);
    EXPECT_EQ(copy->GetRecordCellPropCount(), 3);
    // The copies are the new grid's own: changing one leaves the source alone.
    TgdDBRow(copy, Key(f, 3)).SetColor(clGreen);
    EXPECT_EQ(TgdDBRow(f.grid, Key(f, 3)).GetColor(), clRed);

    // A grid on another dataset: the assigned grid shows that dataset now, with that
    // grid's settings and none of the earlier ones.
    TMemoryDataSet other(f.form);
    FillArticles(other, 30);
    TDataSource otherSource(f.form);
    otherSource.SetDataSet(&other);
    auto* elsewhere = new TgdDBGrid(f.form);
    elsewhere->SetParent(f.form);
    elsewhere->SetDataSource(&otherSource);
    other.First();
    TgdDBRow(elsewhere, Variant(other.GetBookmark())).SetColor(clYellow);
    copy->Assign(elsewhere);
    ASSERT_EQ(copy->GetDataSource(), &otherSource);
    EXPECT_EQ(copy->GetRecordRowPropCount(), 1);
    EXPECT_EQ(copy->GetRecordCellPropCount(), 0);
    EXPECT_EQ(TgdDBRow(copy, Variant(other.GetBookmark())).GetColor(), clYellow);
}

// Scaling a bound grid scales the own fonts of its records' rows and cells, and its row
// height.
TEST(DBRecordSettingsCopy, ScalingReachesTheRecordsFonts)
{
    DBGridOnForm<> f(30);
    f.Bind();
    GiveOwnFonts(f);
    f.grid->SetAutoScale(true);
    const Integer height = f.grid->GetDefaultRowHeight();
    f.grid->ScaleBy(2, 1);
    ASSERT_NE(RowFont(f.grid, Key(f, 4)), nullptr);
    EXPECT_EQ(RowFont(f.grid, Key(f, 4))->GetSize(), 20);
    ASSERT_NE(CellFont(f.grid, 2, Key(f, 6)), nullptr);
    EXPECT_EQ(CellFont(f.grid, 2, Key(f, 6))->GetSize(), 16);
    EXPECT_EQ(f.grid->GetDefaultRowHeight(), 2 * height);
}

// A bound layout carries a record row's own font and a record cell's combo: they wait for
// the dataset with the other settings and reach the same records when it opens.
TEST(DBRecordSettingsCopy, ABoundLayoutCarriesOwnFontsAndCombos)
{
    DBGridOnForm<ComboMakingGrid> source(30);
    source.Bind();
    {
        TgdDBRow row(source.grid, Key(source, 3));
        row.SetParentFont(false);
        TFont font;
        font.Assign(source.grid->GetFont());
        font.SetSize(15);
        font.SetStyle(TFontStyles{fsBold});
        row.SetFont(&font);
        TgdDBCell cell(source.grid, 2, Key(source, 5));
        cell.SetButtonType(btCombo);
        TgdCombo combo(source.grid);
        ListOf(&combo)->SetCols(4);
        ASSERT_TRUE(source.grid->SetDBCellPropValue(2, Key(source, 5), piCombo, ToPropVariant(&combo)));
        ASSERT_NE(cell.GetCombo(), nullptr);
        ASSERT_EQ(ListOf(cell.GetCombo())->GetCols(), 4);
    }
    TMemoryStream layout;
    source.grid->SaveAllToStream(&layout, false);

    DBGridOnForm<ComboMakingGrid> target(-1);
    target.Bind();
    layout.SetPosition(0);
    target.grid->LoadFromStream(&layout);
    EXPECT_EQ(target.grid->GetRecordRowPropCount(), 0);
    FillArticles(*target.ds, 30);

    TgdDBRow row(target.grid, Key(source, 3));
    EXPECT_FALSE(row.GetParentFont());
    ASSERT_NE(row.GetFont(), nullptr);
    EXPECT_EQ(row.GetFont()->GetSize(), 15);
    EXPECT_TRUE(row.GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(target.grid->GetRowFont(3)->GetSize(), 15);
    TgdDBCell cell(target.grid, 2, Key(source, 5));
    EXPECT_EQ(cell.GetButtonType(), btCombo);
    ASSERT_NE(cell.GetCombo(), nullptr);
    EXPECT_EQ(ListOf(cell.GetCombo())->GetCols(), 4);
    // Other records and cells keep the grid's font and no combo.
    EXPECT_TRUE(TgdDBRow(target.grid, Key(source, 4)).GetParentFont());
    EXPECT_EQ(TgdDBCell(target.grid, 2, Key(source, 6)).GetCombo(), nullptr);
}

// A bound layout names the date/time definitions of records' rows and cells, resolved once
// the whole layout is read, and carries whether they keep a copy of the grid's font: both
// reach the records whether the dataset is open when the layout is read or opens later.
TEST(DBRecordSettingsCopy, ABoundLayoutCarriesDateTimeDefinitionsAndKeptFonts)
{
    DBGridOnForm<> f(30);
    f.form->SetName("Till");
    auto* def = new TgdDateTimeDefComponent(f.form);
    def->SetName("Dates");
    f.Bind();
    {
        TgdDBRow row(f.grid, Key(f, 3));
        row.SetDateTimeDef(def);
        row.SetKeepFont(true);
        TgdDBCell cell(f.grid, 2, Key(f, 5));
        cell.SetDateTimeDef(def);
        cell.SetKeepFont(true);
        TgdDBCell(f.grid, 1, Key(f, 6)).SetKeepFont(true);
    }
    TMemoryStream layout;
    f.grid->SaveAllToStream(&layout, false);

    for (bool openFirst : {true, false}) {
        SCOPED_TRACE(openFirst ? "dataset open" : "dataset opened after reading");
        // A grid on the same form, bound to a dataset whose records have the same bookmarks.
        auto* ds = new TMemoryDataSet(f.form);
        if (openFirst)
            FillArticles(*ds, 30);
        auto* src = new TDataSource(f.form);
        src->SetDataSet(ds);
        auto* target = new TgdDBGrid(f.form);
        target->SetParent(f.form);
        target->SetDataSource(src);
        layout.SetPosition(0);
        target->LoadFromStream(&layout);
        if (!openFirst)
            FillArticles(*ds, 30);

        TgdDBRow row(target, Key(f, 3));
        EXPECT_EQ(row.GetDateTimeDef(), def);
        EXPECT_TRUE(row.GetKeepFont());
        TgdDBCell cell(target, 2, Key(f, 5));
        EXPECT_EQ(cell.GetDateTimeDef(), def);
        EXPECT_TRUE(cell.GetKeepFont());
        EXPECT_TRUE(TgdDBCell(target, 1, Key(f, 6)).GetKeepFont());
        EXPECT_EQ(target->GetRowDateTimeDef(3), def);
        EXPECT_EQ(target->GetCellDateTimeDef(2, 5), def);
        // Nothing reached the other records.
        EXPECT_EQ(TgdDBRow(target, Key(f, 4)).GetDateTimeDef(), nullptr);
        EXPECT_FALSE(TgdDBRow(target, Key(f, 4)).GetKeepFont());
        EXPECT_EQ(TgdDBCell(target, 1, Key(f, 5)).GetDateTimeDef(), nullptr);
        EXPECT_EQ(target->GetRecordRowPropCount(), 1);
        EXPECT_EQ(target->GetRecordCellPropCount(), 2);
    }
}

// A definition freed while the settings naming it wait for the dataset is not applied.
TEST(DBRecordSettingsCopy, ADateTimeDefinitionFreedWhileWaitingIsNotApplied)
{
    DBGridOnForm<> f(30);
    f.form->SetName("Till");
    auto* def = new TgdDateTimeDefComponent(f.form);
    def->SetName("Dates");
    f.Bind();
    TgdDBRow(f.grid, Key(f, 3)).SetDateTimeDef(def);
    TgdDBCell(f.grid, 2, Key(f, 5)).SetDateTimeDef(def);
    TgdDBCell(f.grid, 2, Key(f, 5)).SetColor(clRed);
    TMemoryStream layout;
    f.grid->SaveAllToStream(&layout, false);

    auto* ds = new TMemoryDataSet(f.form);
    auto* src = new TDataSource(f.form);
    src->SetDataSet(ds);
    auto* target = new TgdDBGrid(f.form);
    target->SetParent(f.form);
    target->SetDataSource(src);
    layout.SetPosition(0);
    target->LoadFromStream(&layout);
    delete def;
    FillArticles(*ds, 30);
    EXPECT_EQ(TgdDBRow(target, Key(f, 3)).GetDateTimeDef(), nullptr);
    EXPECT_EQ(TgdDBCell(target, 2, Key(f, 5)).GetDateTimeDef(), nullptr);
    EXPECT_EQ(TgdDBCell(target, 2, Key(f, 5)).GetColor(), clRed);
    EXPECT_EQ(target->GetRecordRowPropCount(), 0);
}

// One record row assigned to another takes its settings: its combo as a copy of its own, its
// font only when it does not follow the grid's.
TEST(DBRecordSettingsCopy, ARecordRowAssignedFromAnotherTakesItsSettings)
{
    for (bool ownFont : {true, false}) {
        SCOPED_TRACE(ownFont ? "own font" : "grid's font");
        DBGridOnForm<> f(10);
        f.Bind();
        TgdDBRow from(f.grid, Key(f, 2));
        from.SetColor(clRed);
        from.SetIs3D(true);
        from.GetGrid()->CreateDBRowCombo(Key(f, 2))->SetDropDownRows(6);
        if (ownFont) {
            TFont font;
            font.SetSize(20);
            from.SetFont(&font);
        }
        TgdDBRow to(f.grid, Key(f, 4));
        to.Assign(&from);
        EXPECT_EQ(to.GetColor(), clRed);
        EXPECT_TRUE(to.GetIs3D());
        ASSERT_NE(to.GetCombo(), nullptr);
        EXPECT_NE(to.GetCombo(), from.GetCombo());
        EXPECT_EQ(to.GetCombo()->GetDropDownRows(), 6);
        EXPECT_EQ(to.GetParentFont(), !ownFont);
        if (ownFont) {
            ASSERT_NE(to.GetFont(), nullptr);
            EXPECT_EQ(to.GetFont()->GetSize(), 20);
        } else {
            EXPECT_EQ(to.GetFont(), nullptr);
        }
    }
}

// Unbound, a record row is the plain grid's row of that number and is assigned as one: the
// whole row is copied, its height included.
TEST(DBRecordSettingsCopy, AnUnboundRecordRowIsAssignedAsAPlainRow)
{
    DBGridOnForm<> f(-1);
    f.grid->SetRows(6);
    TgdDBRow from(f.grid, Variant(2));
    from.SetColor(clRed);
    from.SetHeight(30);
    TgdDBRow to(f.grid, Variant(4));
    to.Assign(&from);
    EXPECT_EQ(f.grid->GetRowColor(4), clRed);
    EXPECT_EQ(f.grid->GetRowHeight(4), 30);
    EXPECT_EQ(to.GetHeight(), 30);
}
