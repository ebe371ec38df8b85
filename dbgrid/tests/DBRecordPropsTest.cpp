// Row and cell settings of a bound grid kept by record: they stay with their records as the
// window scrolls, a record without settings reads the defaults, bookmarks decide which
// settings a record has, nothing survives the dataset being opened again, and bound layouts
// carry the settings to a grid whose dataset opens later.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "grid/base/GDDefLinks.h"

#include "platform/core/Stream.h"
#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

using namespace dbtest;

namespace {

// Whether the pixel in the middle of a cell's free right part has the colour (the Name
// column's texts end well before its right edge).
bool CellShows(DBGridOnForm<>& f, const plat::test::Picture& pic, Integer displayCol, Integer displayRow,
               TColor color)
{
    TRect r = f.grid->CellRect(displayCol, displayRow);
    return pic.ColorAt(r.Right - 4, (r.Top + r.Bottom) / 2) == COLORREF(ColorToRGB(color));
}

// The display rows 1..Rows whose Name cell shows the colour.
std::vector<Integer> RowsShowing(DBGridOnForm<>& f, TColor color, Integer displayCol = 2)
{
    plat::test::Picture pic = f.Snap();
    std::vector<Integer> rows;
    for (Integer row = 1; row <= f.grid->GetRows(); ++row)
        if (CellShows(f, pic, displayCol, row, color))
            rows.push_back(row);
    return rows;
}

// A bound grid in list-box mode (no current cell drawn on the probed cells) with 50
// articles, the Name column wide enough for a free right part.
struct BoundGrid : DBGridOnForm<> {
    explicit BoundGrid(Integer records = 50) : DBGridOnForm<>(records, 400, 200)
    {
        Bind();
        WidenName();
    }
    void WidenName()
    {
        if (grid->GetCols() >= 2)
            grid->GetCol(Variant(2))->SetWidth(160);
    }
    Variant Record(Integer k) { return Variant(BookmarkOf(k)); }
};

}  // namespace

TEST(DBRecordProps, RowAndCellColoursStayWithTheirRecords)
{
    BoundGrid f;
    ASSERT_GE(f.grid->GetRows(), 8);
    TgdDBRow(f.grid, f.Record(3)).SetColor(clRed);
    TgdDBCell(f.grid, 2, f.Record(5)).SetColor(clBlue);
    EXPECT_EQ(RowsShowing(f, clRed), std::vector<Integer>{3});
    EXPECT_EQ(RowsShowing(f, clBlue), std::vector<Integer>{5});

    // Out of the window: no display row shows either colour.
    f.grid->SetTopDataRow(f.Record(20));
    EXPECT_EQ(f.grid->GetDBRowDisplayRow(f.Record(3)), -1);
    EXPECT_TRUE(RowsShowing(f, clRed).empty());
    EXPECT_TRUE(RowsShowing(f, clBlue).empty());

    // Back with record 2 on top: the colours come back one row higher.
    f.grid->SetTopDataRow(f.Record(2));
    ASSERT_EQ(f.grid->GetDBRowDisplayRow(f.Record(3)), 2);
    EXPECT_EQ(RowsShowing(f, clRed), std::vector<Integer>{2});
    EXPECT_EQ(RowsShowing(f, clBlue), std::vector<Integer>{4});
    EXPECT_EQ(f.grid->GetRowColor(2), clRed);

    // The default again removes the record's settings.
    TgdDBRow(f.grid, f.Record(3)).SetColor(gdNoColor);
    TgdDBCell(f.grid, 2, f.Record(5)).SetColor(gdNoColor);
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
    EXPECT_EQ(f.grid->GetRecordCellPropCount(), 0);
    EXPECT_TRUE(RowsShowing(f, clRed).empty());
    EXPECT_EQ(TgdDBRow(f.grid, f.Record(3)).GetColor(), gdNoColor);
}

// A record's look given while its cells load shows in that same paint: the record's row
// coloured by the OnCellLoaded handler, or coloured by OnGetDrawInfo from the value loaded.
TEST(DBRecordProps, ALookGivenWhileTheRecordLoadsShowsInThatPaint)
{
    for (bool byDrawInfo : {false, true}) {
        SCOPED_TRACE(byDrawInfo ? "OnGetDrawInfo" : "OnCellLoaded");
        BoundGrid f;
        std::map<String, String> names;
        f.grid->OnCellLoaded = [&](TObject*, Integer col, const Variant& row, Variant& value) {
            if (col != 2)
                return;
            names[VarToStr(row)] = VarToStr(value);
            if (!byDrawInfo && VarToStr(value) == "Name 3")
                TgdDBRow(f.grid, row).SetColor(clRed);
        };
        if (byDrawInfo)
            f.grid->OnGetDrawInfo = [&](TObject*, Integer, const Variant& row, TgdDrawInfo& info) {
                if (names[VarToStr(row)] == "Name 3")
                    info.Color = clRed;
            };
        f.grid->Invalidate();
        EXPECT_EQ(RowsShowing(f, clRed), std::vector<Integer>{3});
    }
}

TEST(DBRecordProps, ARecordWithoutSettingsReadsTheDefaults)
{
    BoundGrid f;
    struct Reading {
        const char* name;
        Integer id, sub;
        Variant expected;
    } readings[] = {
        {"Color", piColor, 0, Variant(Integer(536870911))},
        {"ParentFont", piParentFont, 0, Variant(true)},
        {"HorzAlignment", piHorzAlignment, 0, Variant(Integer(htaDefault))},
        {"ControlType", piControlType, 0, Variant(Integer(ctDefault))},
        {"SpinOptions", piSpinOptions, 0, Variant(Integer(AllSpinOptions().Mask()))},
        {"SpinIncrement", piSpinIncrement, 0, Variant(1.0)},
        {"ParentCombo", piParentCombo, 0, Variant(true)},
    };
    auto check = [&](const char* when) {
        for (const auto& r : readings) {
            EXPECT_TRUE(VariantsEqualLoose(f.grid->GetDBRowPropValue(f.Record(4), r.id, r.sub), r.expected))
                << when << ": row " << r.name;
            for (Integer col = 1; col <= f.grid->GetCols(); ++col)
                EXPECT_TRUE(VariantsEqualLoose(f.grid->GetDBCellPropValue(col, f.Record(4), r.id, r.sub), r.expected))
                    << when << ": cell " << col << " " << r.name;
        }
    };
    check("no settings");
    // An unrelated setting makes the elements; the other readings stay.
    TgdDBRow(f.grid, f.Record(4)).SetIs3D(true);
    for (Integer col = 1; col <= f.grid->GetCols(); ++col)
        TgdDBCell(f.grid, col, f.Record(4)).SetIs3D(true);
    ASSERT_EQ(f.grid->GetRecordRowPropCount(), 1);
    ASSERT_EQ(f.grid->GetRecordCellPropCount(), f.grid->GetCols());
    check("with elements");

    // Every record row has the default height and is visible, whatever is written.
    f.grid->SetRowHeight(2, 40);
    f.grid->SetRowVisible(3, false);
    for (Integer row = 1; row <= f.grid->GetRows(); ++row) {
        EXPECT_EQ(f.grid->GetRowHeight(row), f.grid->GetDefaultRowHeight()) << row;
        EXPECT_TRUE(f.grid->GetRowVisible(row)) << row;
    }
    EXPECT_EQ(f.grid->GetDBRowDisplayRow(f.Record(4)), 4);
    EXPECT_EQ(f.grid->GetDBRowDisplayRow(f.Record(40)), -1);
}

// Record rows have no row id: their records are named by DataRow. The heading row, and every
// row of an unbound grid, keep theirs.
TEST(DBRecordProps, RecordRowsHaveNoRowId)
{
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        DBGridOnForm<> f(50, 400, 200);
        f.grid->SetRows(8);
        if (bound)
            f.Bind();
        const Integer last = f.grid->GetRows();
        ASSERT_GE(last, 2);
        EXPECT_GE(f.grid->GetRowId(0), 0);
        for (Integer row : {Integer(1), last}) {
            EXPECT_EQ(f.grid->GetRowId(row) == -1, bound) << row;
        }
    }
}

TEST(DBRecordProps, BookmarksDecideWhichSettingsARecordHas)
{
    // The dataset counts two bookmarks that name no record as equal: "x" and "yz" are
    // one key spelled two ways.
    BoundGrid f;
    TgdDBRow(f.grid, Variant(String("x"))).SetColor(clRed);
    EXPECT_EQ(TgdDBRow(f.grid, Variant(String("yz"))).GetColor(), clRed);
    EXPECT_EQ(TgdDBRow(f.grid, f.Record(1)).GetColor(), gdNoColor);
    String spelled = "x";
    EXPECT_TRUE(f.grid->SameBookmark(spelled, "yz"));
    EXPECT_EQ(spelled, "yz");
    String other = f.BookmarkOf(2);
    EXPECT_FALSE(f.grid->SameBookmark(other, f.BookmarkOf(3)));
    EXPECT_EQ(other, f.BookmarkOf(2));
}

TEST(DBRecordProps, AsStringTheSettingsAreInPlainStringOrder)
{
    // Record 256 and later have bookmarks that sort before record 1 as plain strings.
    BoundGrid f(300);
    const std::vector<Integer> records = {1, 2, 256, 257};
    auto orderOfItems = [&] {
        for (Integer k : records)
            TgdDBRow(f.grid, f.Record(k)).SetColor(clYellow);
        std::unique_ptr<TgdPropCollection> items(f.grid->CreateRowCollection(true));
        std::vector<String> order;
        for (Integer i = 0; i < items->GetCount(); ++i)
            order.push_back(VarToStr(static_cast<TgdDBRowItem*>(items->GetItem(i))->GetDataRow()));
        for (Integer k : records)
            TgdDBRow(f.grid, f.Record(k)).SetColor(gdNoColor);
        return order;
    };
    std::vector<String> byRecord;
    for (Integer k : records)
        byRecord.push_back(f.BookmarkOf(k));
    std::vector<String> byString = byRecord;
    std::sort(byString.begin(), byString.end());
    ASSERT_NE(byString, byRecord);

    EXPECT_EQ(orderOfItems(), byRecord);
    f.grid->SetBookmarkCompareType(bctAsString);
    EXPECT_EQ(orderOfItems(), byString);
}

// Settings kept by bookmark go when the dataset closes: the records of the dataset opened
// again may carry the bookmarks of others. The application's own record ids keep their
// meaning, and so their settings.
TEST(DBRecordProps, NothingKeptByBookmarkBeforeTheDatasetOpensAgain)
{
    for (bool ids : {false, true}) {
        SCOPED_TRACE(ids ? "record ids" : "bookmarks");
        // Records are named by their codes, which the records of a dataset filled again share.
        BoundGrid f;
        std::map<String, String> codeOf;
        auto learnCodes = [&] {
            codeOf.clear();
            for (f.ds->First(); !f.ds->Eof(); f.ds->Next())
                codeOf[f.ds->GetBookmark()] = f.Code();
            f.ds->First();
        };
        learnCodes();
        if (ids) {
            f.grid->SetOnGetRecordID(
                [&](TObject*, const Variant& dataRow, Variant& id) { id = codeOf[VarToStr(dataRow)]; });
            f.grid->SetUseRecordIds(true);
        }
        const Variant third = ids ? Variant(String("C03")) : f.Record(3);
        TgdDBRow(f.grid, third).SetColor(clRed);
        TgdDBCell(f.grid, 1, third).SetReadOnly(roOn);
        ASSERT_EQ(RowsShowing(f, clRed), std::vector<Integer>{3});

        f.ds->Close();
        EXPECT_EQ(f.grid->GetRecordRowPropCount(), ids ? 1 : 0);
        EXPECT_EQ(f.grid->GetRecordCellPropCount(), ids ? 1 : 0);
        f.ds->Open();
        f.ds->DisableControls();
        for (Integer k = 1; k <= 50; ++k)
            f.ds->AppendRecord({Variant(Format("C%.2d", {k})), Variant("Name " + IntToStr(k)), Variant(k + 0.5)});
        learnCodes();
        f.ds->EnableControls();
        f.WidenName();
        EXPECT_EQ(RowsShowing(f, clRed), ids ? std::vector<Integer>{3} : std::vector<Integer>{});
        EXPECT_EQ(TgdDBRow(f.grid, third).GetColor(), ids ? clRed : gdNoColor);
        EXPECT_EQ(TgdDBCell(f.grid, 1, third).GetReadOnly(), ids ? roOn : roDefault);
    }
}

// Record ids going out of use give the keys another meaning.
TEST(DBRecordProps, NothingKeptWhenRecordIdsGoOutOfUse)
{
    BoundGrid f;
    std::map<String, String> codeOf;
    for (f.ds->First(); !f.ds->Eof(); f.ds->Next())
        codeOf[f.ds->GetBookmark()] = f.Code();
    f.ds->First();
    f.grid->SetOnGetRecordID([&](TObject*, const Variant& dataRow, Variant& id) { id = codeOf[VarToStr(dataRow)]; });
    f.grid->SetUseRecordIds(true);
    TgdDBRow(f.grid, Variant(String("C03"))).SetColor(clRed);
    ASSERT_EQ(f.grid->GetRecordRowPropCount(), 1);
    f.grid->SetUseRecordIds(false);
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
    EXPECT_TRUE(RowsShowing(f, clRed).empty());
}

// Writes whose record key fails its check are refused (reported while range errors are on).
// A cell of no column is refused while range errors are on; off, its setting is kept for the
// record, shown by no row.
TEST(DBRecordProps, WritesThatCannotBeKeptAreRefused)
{
    BoundGrid f;
    struct Case {
        const char* what;
        std::function<bool()> write;
        const char* error;  // with range errors on
        bool kept;          // with range errors off
    } cases[] = {
        {"row by number", [&] { return f.grid->SetDBRowPropValue(Variant(3), piColor, Variant(Integer(clRed))); },
         "Grid1: Invalid bookmark value", false},
        {"cell by number",
         [&] { return f.grid->SetDBCellPropValue(2, Variant(3), piColor, Variant(Integer(clRed))); },
         "Grid1: Invalid bookmark value", false},
        {"cell of no column",
         [&] { return f.grid->SetDBCellPropValue(9, f.Record(3), piColor, Variant(Integer(clRed))); },
         "Grid1: Column index 9 out of range", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { c.write(); }), c.error) << c.what;
        EXPECT_EQ(f.grid->GetRecordRowPropCount() + f.grid->GetRecordCellPropCount(), 0) << c.what;
        f.grid->SetRangeErrors(false);
        EXPECT_EQ(c.write(), c.kept) << c.what;
        f.grid->SetRangeErrors(true);
        EXPECT_EQ(f.grid->GetRecordRowPropCount() + f.grid->GetRecordCellPropCount(), c.kept ? 1 : 0) << c.what;
    }
    EXPECT_EQ(f.grid->GetDBCellPropValue(9, f.Record(3), piColor).AsInteger(), Integer(clRed));
    EXPECT_TRUE(RowsShowing(f, clRed).empty());
    f.grid->SetRangeErrors(false);
    EXPECT_TRUE(f.grid->SetDBCellPropValue(9, f.Record(3), piParentFont, Variant(false)));
    f.grid->SetRangeErrors(true);
    // Closed: there are no records to keep settings for.
    f.ds->Close();
    EXPECT_FALSE(f.grid->SetDBRowPropValue(f.Record(3), piColor, Variant(Integer(clRed))));
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
}

TEST(DBRecordProps, ARecordRowMadeReadOnlyIsResetByTheReadOnlyId)
{
    BoundGrid f;
    f.grid->SetGridMode(gmEdit);
    TgdDBRow(f.grid, f.Record(3)).SetReadOnly(true);
    EXPECT_TRUE(f.grid->GetRowReadOnly(3));
    EXPECT_TRUE(f.grid->IsCellReadOnly(1, 3));
    EXPECT_FALSE(f.grid->IsCellReadOnly(1, 4));
    // A cell's own setting overrides its row's.
    TgdDBCell(f.grid, 1, f.Record(3)).SetReadOnly(roOff);
    EXPECT_FALSE(f.grid->IsCellReadOnly(1, 3));
    EXPECT_TRUE(f.grid->IsCellReadOnly(2, 3));

    f.grid->ResetRowProps({piCellReadOnly});
    EXPECT_FALSE(f.grid->GetRowReadOnly(3));
    EXPECT_FALSE(TgdDBRow(f.grid, f.Record(3)).GetReadOnly());
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
}

// The records' selected state lives in the record selection: resetting it deselects every
// record, those outside the window too; the other ids leave the selection alone.
TEST(DBRecordProps, ResettingTheSelectedStateDeselectsEveryRecord)
{
    const struct {
        const char* what;
        TgdPropIdSet ids;
        Integer selectedAfter;
        TColor row3After;
    } cases[] = {
        {"selected state", {piSelected}, 0, clRed},
        {"colour", {piColor}, 3, clNone},
        {"both", {piSelected, piColor}, 0, clNone},
        {"nothing", {}, 3, clRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoundGrid f;
        f.grid->SetRowSelectMode(rsMulti);
        for (Integer k : {2, 3, 40})
            f.grid->SetDataRowSelected(f.Record(k), true);
        TgdDBRow(f.grid, f.Record(3)).SetColor(clRed);
        ASSERT_EQ(f.grid->GetSelection()->Count(), 3);
        Integer changes = 0;
        f.grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { ++changes; };
        f.grid->ResetRowProps(c.ids);
        EXPECT_EQ(f.grid->GetSelection()->Count(), c.selectedAfter);
        EXPECT_EQ(f.grid->IsDataRowSelected(f.Record(40)), c.selectedAfter > 0);
        EXPECT_EQ(TgdDBRow(f.grid, f.Record(3)).GetColor(), c.row3After);
        EXPECT_EQ(changes > 0, c.selectedAfter == 0) << "the selection change is reported";
    }
}

TEST(DBRecordProps, AnUnboundGridKeepsRowsByNumber)
{
    DBGridOnForm<> f(-1);
    f.grid->SetRows(5);
    EXPECT_TRUE(f.grid->SetDBRowPropValue(Variant(2), piColor, Variant(Integer(clRed))));
    EXPECT_EQ(f.grid->GetRowColor(2), clRed);
    EXPECT_TRUE(f.grid->SetDBRowPropValue(Variant(2), piCellReadOnly, Variant(Integer(roOn))));
    EXPECT_TRUE(f.grid->GetRowReadOnly(2));
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
}

// ---- bound layouts ---------------------------------------------------------------------------------

TEST(DBBoundLayout, SettingsWaitForTheDatasetAndApplyWhenItOpens)
{
    BoundGrid source;
    TgdDBRow(source.grid, source.Record(3)).SetColor(clRed);
    TgdDBCell(source.grid, 2, source.Record(5)).SetColor(clBlue);
    TgdDBCell(source.grid, 1, source.Record(5)).SetReadOnly(roOn);
    TMemoryStream layout;
    source.grid->SaveAllToStream(&layout, false);

    // A grid bound to a dataset not opened yet; its records will have the same bookmarks.
    BoundGrid target(-1);
    layout.SetPosition(0);
    target.grid->LoadFromStream(&layout);
    EXPECT_TRUE(target.grid->IsDataBound());
    EXPECT_EQ(target.grid->GetWaitingRows()->GetCount(), 1);
    EXPECT_EQ(target.grid->GetWaitingCells()->GetCount(), 2);
    EXPECT_EQ(target.grid->GetRecordRowPropCount(), 0);

    FillArticles(*target.ds, 50);
    target.WidenName();
    EXPECT_EQ(target.grid->GetWaitingRows()->GetCount(), 0);
    EXPECT_EQ(target.grid->GetWaitingCells()->GetCount(), 0);
    EXPECT_EQ(RowsShowing(target, clRed), std::vector<Integer>{3});
    EXPECT_EQ(RowsShowing(target, clBlue), std::vector<Integer>{5});
    EXPECT_EQ(TgdDBCell(target.grid, 1, source.Record(5)).GetReadOnly(), roOn);
    // Only what was streamed reached the records.
    EXPECT_EQ(TgdDBCell(target.grid, 2, source.Record(5)).GetReadOnly(), roDefault);
    EXPECT_EQ(TgdDBCell(target.grid, 1, source.Record(5)).GetColor(), gdNoColor);

    // Settings waiting for one binding do not wait for the next.
    BoundGrid rebound(-1);
    layout.SetPosition(0);
    rebound.grid->LoadFromStream(&layout);
    ASSERT_EQ(rebound.grid->GetWaitingRows()->GetCount(), 1);
    rebound.grid->SetDataSource(nullptr);
    EXPECT_EQ(rebound.grid->GetWaitingRows()->GetCount(), 0);
    EXPECT_EQ(rebound.grid->GetWaitingCells()->GetCount(), 0);

    // Into an open grid the layout applies at once.
    BoundGrid open;
    layout.SetPosition(0);
    open.grid->LoadFromStream(&layout);
    EXPECT_EQ(TgdDBRow(open.grid, open.Record(3)).GetColor(), clRed);
    EXPECT_EQ(open.grid->GetWaitingRows()->GetCount(), 0);
}

TEST(DBBoundLayout, TheBindingOfTheLayoutDecides)
{
    // A layout of an unbound grid unbinds a bound one.
    DBGridOnForm<> unbound(-1);
    TMemoryStream plain;
    unbound.grid->SaveAllToStream(&plain, false);
    BoundGrid bound;
    plain.SetPosition(0);
    bound.grid->LoadFromStream(&plain);
    EXPECT_FALSE(bound.grid->IsDataBound());
    EXPECT_EQ(bound.grid->GetDataSource(), nullptr);

    // A bound layout read into an unbound grid keeps nothing waiting.
    BoundGrid source;
    TgdDBRow(source.grid, source.Record(3)).SetColor(clRed);
    TMemoryStream layout;
    source.grid->SaveAllToStream(&layout, false);
    DBGridOnForm<> other(-1);
    layout.SetPosition(0);
    other.grid->LoadFromStream(&layout);
    EXPECT_EQ(other.grid->GetWaitingRows()->GetCount(), 0);
    EXPECT_FALSE(other.grid->IsLoadingBoundLayout());
}

TEST(DBRecordProps, SettingsFollowTheirRecordsThroughANewOrder)
{
    BoundGrid f;
    const std::vector<Integer> records = {1, 4, 6, 9, 12, 15, 20};
    auto colourOf = [](Integer k) { return TColor(RGB(10 * k, 0, 0)); };
    for (Integer k : records)
        TgdDBRow(f.grid, f.Record(k)).SetColor(colourOf(k));
    f.ds->SetIndexFieldNames("Code DESC");
    for (Integer k : records)
        EXPECT_EQ(TgdDBRow(f.grid, f.Record(k)).GetColor(), colourOf(k)) << "record " << k;
    f.ds->SetIndexFieldNames("");
    for (Integer k : records)
        EXPECT_EQ(TgdDBRow(f.grid, f.Record(k)).GetColor(), colourOf(k)) << "record " << k;
}

TEST(DBRecordProps, ARemovedDateTimeDefinitionLeavesTheRecords)
{
    BoundGrid f;
    auto* def = new TgdDateTimeDefComponent(f.form);
    const Variant ref = ToPropVariant(def);
    ASSERT_TRUE(f.grid->SetDBRowPropValue(f.Record(3), piDateTimeDef, ref));
    ASSERT_TRUE(f.grid->SetDBCellPropValue(1, f.Record(4), piDateTimeDef, ref));
    TgdDBCell(f.grid, 1, f.Record(4)).SetColor(clRed);
    delete def;
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
    ASSERT_EQ(f.grid->GetRecordCellPropCount(), 1);
    EXPECT_EQ(f.grid->GetDBCellPropValue(1, f.Record(4), piDateTimeDef).AsInteger(), 0);
}

// The alignment of a record's cell: the cell's own, then the record row's and the column's
// own in the grid's overlap order, then the column's alignment taken from its field (a
// float field aligns right).
TEST(DBRecordProps, ARecordRowsAlignmentComesBeforeTheFieldsAlignment)
{
    struct Case {
        const char* what;
        TgdDrawOverlap overlap;
        TgdHorzAlignment cell, row, column;
        TgdHorzAlignment expected;
    } cases[] = {
        {"the field's", doDrawColOnTop, htaDefault, htaDefault, htaDefault, htaRight},
        {"the row's over the field's, column on top", doDrawColOnTop, htaDefault, htaCenter, htaDefault, htaCenter},
        {"the row's over the field's, row on top", doDrawRowOnTop, htaDefault, htaCenter, htaDefault, htaCenter},
        {"the column's own, column on top", doDrawColOnTop, htaDefault, htaCenter, htaLeft, htaLeft},
        {"the row's, row on top", doDrawRowOnTop, htaDefault, htaCenter, htaLeft, htaCenter},
        {"the column's own without a row", doDrawRowOnTop, htaDefault, htaDefault, htaLeft, htaLeft},
        {"the cell's", doDrawColOnTop, htaLeft, htaCenter, htaRight, htaLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoundGrid f(10);
        f.grid->SetDrawOverlap(c.overlap);
        if (c.column != htaDefault)
            f.grid->DBColAt(3)->SetHorzAlignment(c.column);
        if (c.row != htaDefault)
            TgdDBRow(f.grid, f.Record(2)).SetHorzAlignment(c.row);
        if (c.cell != htaDefault)
            TgdDBCell(f.grid, 3, f.Record(2)).SetHorzAlignment(c.cell);
        EXPECT_EQ(Integer(f.grid->HorzAlignmentAt(3, 2)), Integer(c.expected));
        EXPECT_EQ(Integer(f.grid->HorzAlignmentAt(3, 3)), Integer(c.column != htaDefault ? c.column : htaRight))
            << "another record";
    }
}

// A record's cell leaving its parent font keeps the font it was shown with: its row's or its
// column's (whichever DrawOverlap puts on top), else the grid's.
TEST(DBRecordProps, ACellLeavingItsParentFontKeepsTheFontItShows)
{
    struct Case {
        TgdDrawOverlap overlap;
        Integer rowSize, colSize;  // 0: no font of its own
        Integer shown;
    } cases[] = {
        {doDrawRowOnTop, 20, 16, 20}, {doDrawColOnTop, 20, 16, 16}, {doDrawRowOnTop, 0, 16, 16},
        {doDrawColOnTop, 20, 0, 20},  {doDrawRowOnTop, 0, 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.rowSize << ", column " << c.colSize << ", "
                                        << (c.overlap == doDrawRowOnTop ? "row" : "column") << " on top");
        BoundGrid f;
        f.grid->GetFont()->SetSize(9);
        f.grid->SetDrawOverlap(c.overlap);
        TFont font;
        if (c.rowSize) {
            font.SetSize(c.rowSize);
            TgdDBRow(f.grid, f.Record(2)).SetFont(&font);
        }
        if (c.colSize) {
            font.SetSize(c.colSize);
            f.grid->GetCol(Variant(2))->SetFont(&font);
        }
        const Integer row = f.grid->GetDBRowDisplayRow(f.Record(2));
        ASSERT_EQ(f.grid->FontAt(2, row)->GetSize(), c.shown);
        TgdDBCell(f.grid, 2, f.Record(2)).SetParentFont(false);
        EXPECT_EQ(f.grid->FontAt(2, row)->GetSize(), c.shown);
        EXPECT_EQ(TgdDBCell(f.grid, 2, f.Record(2)).GetFont()->GetSize(), c.shown);
    }
}

// A record cell's own combo drops down columns as wide as the cell's column.
TEST(DBRecordProps, ACellsOwnComboFitsItsDropDownToTheColumn)
{
    for (Integer width : {50, 120}) {
        BoundGrid f;
        f.grid->GetCol(Variant(2))->SetWidth(width);
        TgdCombo* combo = f.grid->CreateDBCellCombo(2, f.Record(3));
        ASSERT_NE(combo, nullptr);
        auto* list = dynamic_cast<TgdBaseGrid*>(combo->GetGrid());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetDefaultColWidth(), width + 10);
        list->SetDefaultColWidth(33);
        EXPECT_EQ(f.grid->CreateDBCellCombo(2, f.Record(3)), combo) << "made once";
        EXPECT_EQ(list->GetDefaultColWidth(), 33);
    }
}

// Positions compare while the grid reads records, -2 otherwise; a bookmark DataRow names its
// record by id while record ids are in use.
TEST(DBRecordProps, PositionsAndRecordsOfDataRows)
{
    struct Case {
        const char* what;
        bool bind, open;
        Integer compared;
    } cases[] = {{"bound", true, true, -1}, {"closed", true, false, -2}, {"unbound", false, true, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DBGridOnForm<> f(10);
        if (c.bind)
            f.Bind();
        if (!c.open)
            f.ds->Close();
        EXPECT_EQ(f.grid->ComparePositions({f.BookmarkOf(2), bpOn}, {f.BookmarkOf(5), bpOn}), c.compared);
    }
    BoundGrid f;
    const Variant third = f.Record(3);
    EXPECT_EQ(VarToStr(f.grid->RecordOfDataRow(third)), VarToStr(third));
    f.grid->SetOnGetRecordID([&](TObject*, const Variant& dataRow, Variant& id) {
        id = VarToStr(dataRow) == VarToStr(third) ? Variant(String("C03")) : Variant(String("other"));
    });
    f.grid->SetUseRecordIds(true);
    EXPECT_EQ(VarToStr(f.grid->RecordOfDataRow(third)), "C03");
}

// A record's row answers, as a designed row does, where it is shown, its height, whether it
// is visible and selected; a bound grid's own rules decide, and its layouts store none of it.
TEST(DBRecordProps, ARecordRowAnswersItsPlaceHeightAndSelection)
{
    BoundGrid f;
    f.grid->SetRowSelectMode(rsMulti);
    struct Case {
        Integer record, displayRow;
    } cases[] = {{3, 3}, {40, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        TgdDBRow row(f.grid, f.Record(c.record));
        row.SetHeight(40);
        row.SetVisible(false);
        row.SetDisplayRow(7);
        EXPECT_EQ(row.GetDisplayRow(), c.displayRow);
        EXPECT_EQ(GetPropValue(&row, "DisplayRow").AsInteger(), c.displayRow);
        EXPECT_EQ(GetPropValue(&row, "Height").AsInteger(), f.grid->GetDefaultRowHeight());
        EXPECT_TRUE(GetPropValue(&row, "Visible").AsBoolean());
        EXPECT_EQ(row.GetRowId(), -1);
        EXPECT_FALSE(row.GetSelected());
        row.SetSelected(true);
        EXPECT_TRUE(row.GetSelected());
        EXPECT_TRUE(f.grid->IsDataRowSelected(f.Record(c.record)));
    }
    TgdDBRow(f.grid, f.Record(3)).SetColor(clRed);
    TMemoryStream layout;
    f.grid->SaveAllToStream(&layout, false);
    const String text(static_cast<const char*>(layout.Memory()), size_t(layout.GetSize()));
    ASSERT_NE(text.find("RowProperties"), String::npos);
    EXPECT_EQ(text.find("DisplayRow"), String::npos);
}

// Code written for the plain grid's designed rows and cells serves a record's row and cell:
// what it gives reaches the row showing the record, what it reads is the bound grid's answer,
// and a plain grid's cell and a record's cell take each other's settings.
TEST(DBRecordProps, ARecordsRowAndCellServeWhereAPlainRowAndCellDo)
{
    BoundGrid f;
    auto* plain = new TgdGrid(f.form);
    plain->SetParent(f.form);
    plain->SetCols(3);
    plain->SetRows(10);
    // A routine of the plain grid's model: marks a row and tells what the row answers.
    auto mark = [](TgdDesignRow& row) {
        row.SetColor(clYellow);
        row.SetWordWrap(wwOn);
        row.SetRowChanged(true);
        return Format("height %d visible %d changed %d id %d", {row.GetHeight(), Integer(row.GetVisible()),
                                                                 Integer(row.GetRowChanged()), row.GetRowId()});
    };
    TgdDesignRow plainRow(plain, Variant(3));
    TgdDBRow recordRow(f.grid, f.Record(3));
    const struct {
        const char* name;
        TgdDesignRow* row;
        TgdBaseGrid* grid;
        String answers;
    } rows[] = {
        {"plain grid's row 3", &plainRow, plain,
         Format("height %d visible 1 changed 1 id %d", {plain->GetDefaultRowHeight(), plain->GetRowId(3)})},
        {"record 3's row", &recordRow, f.grid, Format("height %d visible 1 changed 0 id -1", {f.grid->GetDefaultRowHeight()})},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mark(*c.row), c.answers);
        EXPECT_EQ(c.grid->GetRowColor(3), clYellow);
        EXPECT_EQ(c.grid->GetRowWordWrap(3), wwOn);
    }
    EXPECT_EQ(f.grid->GetRecordRowPropCount(), 1);

    // A plain cell takes a record cell's settings, and a record's cell a plain cell's.
    TgdDBCell recordCell(f.grid, 2, f.Record(5));
    recordCell.SetColor(clBlue);
    recordCell.SetReadOnly(roOn);
    TgdCell plainCell(plain, Variant(4), 2);
    plainCell.Assign(&recordCell);
    EXPECT_EQ(plain->GetCellColor(2, 4), clBlue);
    EXPECT_EQ(plainCell.GetReadOnly(), roOn);
    TgdCell given(plain, Variant(6), 1);
    given.SetHorzAlignment(htaRight);
    TgdDBCell(f.grid, 1, f.Record(7)).Assign(&given);
    EXPECT_EQ(f.grid->GetCellHorzAlignment(1, 7), htaRight);
    EXPECT_EQ(f.grid->GetCellHorzAlignment(1, 6), htaDefault);
}

// Each setting of a record's row and cell has its reader and writer by name; what they write
// is what the row showing the record reads.
TEST(DBRecordProps, SettingsByNameReachTheRecord)
{
    BoundGrid f;
    const Variant rec = f.Record(4);
    f.grid->SetDBRowColor(rec, clRed);
    f.grid->SetDBRowIs3D(rec, true);
    f.grid->SetDBRowWordWrap(rec, wwOn);
    f.grid->SetDBRowMaskName(rec, "digits");
    f.grid->SetDBRowStretchPicture(rec, dopOn);
    f.grid->SetDBCellColor(2, rec, clBlue);
    f.grid->SetDBCellHorzAlignment(2, rec, htaRight);
    TFont font;
    font.SetSize(17);
    f.grid->SetDBCellFont(2, rec, &font);
    EXPECT_EQ(f.grid->GetDBRowColor(rec), clRed);
    EXPECT_TRUE(f.grid->GetDBRowIs3D(rec));
    EXPECT_EQ(f.grid->GetDBRowWordWrap(rec), wwOn);
    EXPECT_EQ(f.grid->GetDBRowMaskName(rec), "digits");
    EXPECT_EQ(f.grid->GetDBRowStretchPicture(rec), dopOn);
    EXPECT_EQ(f.grid->GetDBCellColor(2, rec), clBlue);
    EXPECT_EQ(f.grid->GetDBCellHorzAlignment(2, rec), htaRight);
    EXPECT_FALSE(f.grid->GetDBCellParentFont(2, rec));
    ASSERT_NE(f.grid->GetDBCellFont(2, rec), nullptr);
    EXPECT_EQ(f.grid->GetDBCellFont(2, rec)->GetSize(), 17);
    // The row showing the record reads the same; the record's holders too.
    EXPECT_EQ(f.grid->GetRowColor(4), clRed);
    EXPECT_TRUE(f.grid->GetRowIs3D(4));
    EXPECT_EQ(TgdDBRow(f.grid, rec).GetMaskName(), "digits");
    EXPECT_EQ(TgdDBCell(f.grid, 2, rec).GetColor(), clBlue);
    EXPECT_EQ(f.grid->FontAt(2, 4)->GetSize(), 17);
    EXPECT_EQ(f.grid->GetDBRowColor(f.Record(5)), gdNoColor) << "another record";
}

// A record row never reads as changed, whatever a caller writes and wherever the window
// scrolls; an unbound grid's rows keep what is written.
TEST(DBRecordProps, RecordRowsNeverReadAsChanged)
{
    for (bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        DBGridOnForm<> f(50, 400, 200);
        f.grid->SetRows(8);
        if (bound)
            f.Bind();
        f.grid->SetRowChanged(4, true);
        EXPECT_EQ(f.grid->GetRowChanged(4), !bound);
        if (!bound)
            continue;
        f.grid->SetTopDataRow(Variant(f.BookmarkOf(20)));
        f.ds->Edit();
        f.ds->FieldByName("Name")->SetAsString("Changed");
        for (Integer row = 1; row <= f.grid->GetRows(); ++row)
            EXPECT_FALSE(f.grid->GetRowChanged(row)) << row;
        f.ds->Cancel();
    }
}

namespace {

// A component whose published method names each record "id <bookmark>", as a form file
// binds an event to a method of its form.
class RecordIdSource : public TComponent {
    TALO_CLASS(RecordIdSource, TComponent)

public:
    using TCreateArg = TComponent;
    explicit RecordIdSource(TComponent* AOwner) : TComponent(AOwner)
    {
        static const bool published = [] {
            plat::Published<RecordIdSource>().Method("RecordId", &RecordIdSource::RecordId);
            return true;
        }();
        (void)published;
    }
    void RecordId(TObject*, const Variant& dataRow, Variant& id) { id = Variant("id " + VarToStr(dataRow)); }
};

}  // namespace

// Record ids coming into use or going out of use drop what was kept per record, whichever
// way the handler is set: the grid's setter, a script or inspector, a form file.
TEST(DBRecordProps, TheRecordIdHandlerResetsTheKeysWhicheverWayItIsSet)
{
    using Set = std::function<void(TgdDBGrid*, RecordIdSource*)>;
    const Set publishedClear = [](TgdDBGrid* g, RecordIdSource*) { SetMethodProp(g, "OnGetRecordID", TMethod()); };
    const std::vector<std::tuple<const char*, Set, Set>> ways = {
        {"setter",
         [](TgdDBGrid* g, RecordIdSource* s) { g->SetOnGetRecordID(TgdDBGetRecordIDEvent(s, &RecordIdSource::RecordId)); },
         [](TgdDBGrid* g, RecordIdSource*) { g->SetOnGetRecordID(TgdDBGetRecordIDEvent()); }},
        {"handler through the property",
         [](TgdDBGrid* g, RecordIdSource* s) {
             SetEventProp(g, GetPropInfo(g, "OnGetRecordID"), s,
                          std::function<void(TObject*, const Variant&, Variant&)>(
                              [s](TObject* sender, const Variant& row, Variant& id) { s->RecordId(sender, row, id); }));
         },
         publishedClear},
        {"published method by name",
         [](TgdDBGrid* g, RecordIdSource* s) { SetMethodProp(g, "OnGetRecordID", TMethod{s, "RecordId"}); },
         publishedClear},
    };
    for (const auto& [way, set, clear] : ways) {
        SCOPED_TRACE(way);
        BoundGrid f;
        auto* source = new RecordIdSource(f.form);
        f.grid->SetUseRecordIds(true);
        TgdDBRow(f.grid, f.Record(3)).SetColor(clRed);
        ASSERT_EQ(RowsShowing(f, clRed), std::vector<Integer>{3});

        set(f.grid, source);
        ASSERT_TRUE(f.grid->UsesRecordIds());
        EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
        EXPECT_TRUE(RowsShowing(f, clRed).empty());

        TgdDBRow(f.grid, Variant("id " + f.BookmarkOf(3))).SetColor(clRed);
        ASSERT_EQ(RowsShowing(f, clRed), std::vector<Integer>{3}) << "keyed by the handler's ids";
        clear(f.grid, source);
        EXPECT_FALSE(f.grid->UsesRecordIds());
        EXPECT_EQ(f.grid->GetRecordRowPropCount(), 0);
        EXPECT_TRUE(RowsShowing(f, clRed).empty());
    }
}
