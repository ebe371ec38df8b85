// A data-aware grid that was never bound behaves as the plain grid: the same steps on a
// TgdGrid and on a TgdDBGrid leave the same rows, columns, settings, values, current cell
// and picture, and the events name rows by their numbers.
#include "DBGridTestSupport.h"

#include "grid/base/GDColumns.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dbtest;

namespace {

// Everything the steps below can change, as text.
String StateOf(TgdBaseGrid* g)
{
    String out = "cols " + IntToStr(g->GetCols()) + " rows " + IntToStr(g->GetRows()) + " current " +
                 IntToStr(g->GetCurrentDataCol()) + "," + IntToStr(g->GetCurrentDataRow()) + "\n";
    // Rows are walked by data number and their display position is only printed after "at", so a
    // row moved on screen keeps its line here and differs in that number alone.
    for (Integer r = 1; r <= g->GetRows(); ++r) {
        out += "row " + IntToStr(r) + " color " + IntToStr(Integer(g->GetRowColor(r))) + " height " +
               IntToStr(g->GetRowHeight(r)) + " ro " + IntToStr(g->GetRowReadOnly(r)) + " visible " +
               IntToStr(g->GetRowVisible(r)) + " wrap " + IntToStr(g->GetRowWordWrap(r)) + " at " +
               IntToStr(g->GetRowDisplayRow(r)) + ":";
        // Each cell prints its value, colour, read-only setting, alignment and check state; the
        // bars keep an empty value from running into the number after it.
        for (Integer c = 1; c <= g->GetCols(); ++c)
            out += " [" + VarToStr(g->ReadCellValue(c, r)) + "|" + IntToStr(Integer(g->GetCellColor(c, r))) + "|" +
                   IntToStr(g->GetCellReadOnly(c, r)) + "|" + IntToStr(g->GetCellHorzAlignment(c, r)) + "|" +
                   IntToStr(g->GetCellCheckState(c, r)) + "]";
        out += "\n";
    }
    for (Integer c = 1; c <= g->GetCols(); ++c) {
        TgdCol* col = g->GetCol(Variant(c));
        out += "col " + IntToStr(c) + " " + col->GetHeading() + " w " + IntToStr(col->GetWidth()) + " at " +
               IntToStr(col->GetDisplayCol()) + "\n";
    }
    return out;
}

// The action takes the base class, so one function drives both kinds of grid; the label names the
// step in a failure message.
struct Step {
    const char* what;
    std::function<void(TgdBaseGrid*)> act;
};

// A shown form with either grid, 6 x 6 cells holding "c,r".
template <class G>
struct Sample {
    // Members are initialised in this order: the platform scope, then the form, then the grid,
    // whose constructor is given the form. Moving the grid above the form would pass it an
    // uninitialised pointer.
    plat::test::PlatformScope platform;
    TForm* form = new TForm(Application);
    G* grid = new G(form);
    Sample()
    {
        form->SetBounds(0, 0, 800, 600);
        grid->SetName("Grid1");
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, 420, 200);
        grid->SetParent(form);
        grid->SetCols(6);
        grid->SetRows(6);
        grid->SetStoreData(true);
        // Each value names its own cell, for example "3,2" in column 3, row 2, so after deletions
        // the text still tells where a cell came from.
        for (Integer c = 1; c <= 6; ++c)
            for (Integer r = 1; r <= 6; ++r)
                grid->WriteCellValue(c, r, Variant(IntToStr(c) + "," + IntToStr(r)));
        form->Show();
        plat::test::RunUntilIdle();
    }
};

// The steps build on each other: all run in turn on one grid, and each starts from what the
// previous one left. Reordering them changes what the later ones act on.
const Step steps[] = {
    {"row settings", [](TgdBaseGrid* g) {
         g->SetRowColor(2, clRed);
         g->SetRowHeight(3, 30);
         g->SetRowReadOnly(4, true);
         g->SetRowWordWrap(5, wwOn);
         // The state is taken after the whole step, so for row 2 the comparison covers a colour
         // that was set and then withdrawn.
         g->SetRowColor(2, gdNoColor);
     }},
    {"cell settings", [](TgdBaseGrid* g) {
         g->SetCellColor(2, 2, clYellow);
         g->SetCellReadOnly(3, 3, roOn);
         g->SetCellHorzAlignment(4, 4, htaRight);
         g->SetCellColor(2, 2, gdNoColor);
         g->SetCellColor(5, 1, clLime);
     }},
    {"values and check states", [](TgdBaseGrid* g) {
         g->WriteCellValue(1, 1, Variant(Integer(7)));
         g->GetCol(Variant(6))->SetControlType(ctCheck);
         g->SetCellCheckState(6, 2, 1);
         g->SetCellCheckState(6, 3, 2);
         // Cell (9,9) lies outside the 6 x 6 grid. The state includes both sizes, so a grid that
         // grew on this write would differ from one that did not.
         g->WriteCellValue(9, 9, Variant("outside"));
     }},
    {"rows and columns", [](TgdBaseGrid* g) {
         g->DeleteRows(2, 3);
         g->DeleteCols(1, 1);
         g->AddColAt(2);
         // Explicit sizes close the deletions and the insertion, so the next step can count on
         // columns 2 to 4 and on row 4.
         g->SetRows(7);
         g->SetCols(5);
         g->SetRowDisplayRow(1, 3);
     }},
    {"headings and widths", [](TgdBaseGrid* g) {
         g->GetCol(Variant(2))->SetHeading("Two");
         g->GetCol(Variant(3))->SetWidth(90);
         g->GetCol(Variant(4))->SetVisible(false);
         g->SetCurrentDataCell(3, 4);
     }},
};

}  // namespace

// Each grid runs the whole list and records its state after every step; the texts are then
// compared pair by pair, so the first mismatch shows the step where the two parted.
TEST(DBGridUnbound, SameStepsSameGridAsThePlainOne)
{
    std::vector<String> plainStates, dataStates;
    plat::test::Picture plainPicture, dataPicture;
    {
        // The block ends the plain grid's platform scope before the second sample starts its own.
        Sample<TgdGrid> s;
        for (const Step& step : steps) {
            step.act(s.grid);
            plainStates.push_back(StateOf(s.grid));
        }
        plat::test::RunUntilIdle();
        plainPicture = plat::test::Snapshot(s.grid);
    }
    {
        Sample<TgdDBGrid> s;
        for (const Step& step : steps) {
            step.act(s.grid);
            dataStates.push_back(StateOf(s.grid));
        }
        plat::test::RunUntilIdle();
        dataPicture = plat::test::Snapshot(s.grid);
        // Confirms that no step bound the grid, so the comparison really concerns the unbound
        // case.
        EXPECT_FALSE(s.grid->IsDataBound());
    }
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(dataStates[i], plainStates[i]) << steps[i].what;
    // The sizes are compared first to report a plain number. The pixels go through EXPECT_TRUE,
    // which prints the message instead of their contents.
    ASSERT_EQ(dataPicture.px.size(), plainPicture.px.size());
    EXPECT_TRUE(dataPicture.px == plainPicture.px) << "the same picture";
}

TEST(DBGridUnbound, EventsNameRowsByNumber)
{
    Sample<TgdDBGrid> s;
    TgdDBGrid* g = s.grid;
    std::vector<String> seen;
    // The value comes by reference, so the handler can replace what the read returns: cell (2,2)
    // holds "2,2" but reads as "from handler".
    g->OnCellLoaded = [&](TObject*, Integer col, const Variant& row, Variant& value) {
        seen.push_back("loaded " + IntToStr(col) + " " + VarTypeAsText(VarType(row)) + " " + VarToStr(row));
        if (col == 2 && row.AsInteger() == 2)
            value = Variant("from handler");
    };
    g->OnRowLoaded = [&](TObject*, const Variant& row) { seen.push_back("row " + VarToStr(row)); };
    EXPECT_EQ(VarToStr(g->ReadCellValue(2, 2)), "from handler");
    EXPECT_EQ(VarToStr(g->ReadCellValue(3, 2)), "3,2");
    // Two reads give three entries: "row 2" and a cell event for the first, then only a cell event
    // for the second, which is in the same row. The assertion stops the test before the indexing
    // below can overrun.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "row 2") << "once per row";
    EXPECT_EQ(seen[1], "loaded 2 Integer 2");
    // Starts out empty, so the type check below also fails if the event never fires.
    Variant deleted;
    g->OnDeleteRow = [&](TObject*, const Variant& row, bool) { deleted = row; };
    g->DeleteRows(4, 4);
    EXPECT_EQ(VarType(deleted), varInteger);
    EXPECT_EQ(deleted.AsInteger(), 4);
    Variant oldRow, newRow;
    g->OnRowChanged = [&](TObject*, const Variant& o, const Variant& n) {
        oldRow = o;
        newRow = n;
    };
    g->SetCurrentDataCell(1, 3);
    EXPECT_EQ(VarToStr(newRow), "3");
    // The type is checked as well as the text, because a string "3" would pass the comparison
    // above.
    EXPECT_EQ(VarType(newRow), varInteger);
}
