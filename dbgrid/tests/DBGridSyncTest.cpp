// The bound grid follows its dataset: moves of the dataset, a dataset that will not go to
// the grid's record, changes of the records and of the fields, the value written when a
// record is posted, the window's size and the vertical scroll bar, and the events.
#include "DBGridTestSupport.h"

#include "grid/base/GDCurrentCell.h"
#include "grid/base/tests/MaskDefsDouble.h"

#include <gtest/gtest.h>

#include <map>

using namespace dbtest;

namespace {

// The grid's rows against the dataset: row r shows the record the window holds there,
// the current row the dataset's record, and every bookmark the grid has cached is the
// record's.
// shift: records deleted before the current one since the bookmarks were taken.
void ExpectRowsFollowTheDataset(DBGridOnForm<>& f, const char* what, Integer shift = 0)
{
    SCOPED_TRACE(what);
    TgdDBGrid* g = f.grid;
    // Row r is matched to record recNo - cur + r + shift. With the dataset at record 10 and the
    // current row 4, row 1 must hold record 7 and row 5 record 11. After one record was deleted at
    // the front, shift is 1, because BookmarkOf counts the records as they stood before the
    // delete.
    const Integer cur = g->GetCurrentDataRow();
    // A current row of 0 means no record, and the arithmetic below would then name the wrong rows.
    // The assertion leaves only this helper; the calling test goes on.
    ASSERT_GT(cur, 0);
    EXPECT_EQ(g->GetCurrentBookmark(), f.ds->GetBookmark());
    EXPECT_EQ(f.Cell(1, cur), f.Code());
    const Integer recNo = f.ds->GetRecNo();
    TgdStandardDataset* source = g->GetStandardSource();
    for (Integer r = 1; r <= g->GetRows(); ++r) {
        const String expected = f.BookmarkOf(recNo - cur + r + shift);
        // A row beyond the cache, or one whose cached bookmark is empty, is passed over here. Only
        // a cached bookmark of another record fails.
        if (r <= source->GetCacheCount() && !VarIsEmpty(source->CachedBookmark(r))) {
            EXPECT_EQ(source->CachedBookmark(r).AsString(), expected) << "cached row " << r;
        }
        EXPECT_EQ(g->GetBookmarkOfRow(r), expected) << "row " << r;
    }
}

// Accepts text made of the digits 0 to 9 alone, so "77" passes while "12a" and the code "C01"
// fail. It stands in for a real mask, letting a test decide by the text whether a value is valid.
class DigitsMask : public TgdMaskDefinition {
public:
    Integer CheckModes() override { return 3; }
    Integer Options() override { return 0; }
    bool Validate(const String& text, String&, Integer, bool, Integer) override
    {
        // An empty text has no offending character and therefore passes.
        return text.find_first_not_of("0123456789") == String::npos;
    }
};

// Checks the value only when the cell is left, not key by key.
class DigitsOnExitMask : public DigitsMask {
public:
    Integer CheckModes() override { return 2; }
};

// Gives the tests a switch for the loading state that streaming normally sets. The inherited
// constructors let DBGridOnForm create this class in place of the plain grid.
class LoadingGrid : public TgdDBGrid {
public:
    using TgdDBGrid::TgdDBGrid;
    // Changes the state flag and nothing else: clearing it runs none of the steps that usually end
    // the loading of a component.
    void SetLoadingFlag(bool on)
    {
        if (on)
            FComponentState += csLoading;
        else
            FComponentState -= csLoading;
    }
};

void Scroll(TgdDBGrid* g, Integer code, Integer pos = 0)
{
    // The code travels in the low word and the thumb position in the high word, which leaves 16
    // bits for the position. SendMessage returns after the message has been handled, so the caller
    // can check the dataset at once.
    SendMessage(g->GetHandle(), WM_VSCROLL, MAKEWPARAM(code, pos), 0);
}

}  // namespace

// The cases run one after another on the same dataset, each starting where the last one ended, so
// their order matters. With a window of 10 rows the records visited are 1, 4, 14, 37, 22, 60, 1
// and 40.
TEST(DBGridSync, DatasetMovesOfAnySizeKeepTheRowsRight)
{
    DBGridOnForm<> f(60);
    f.Bind();
    // The first case moves from record 1 to record 4 and is meant to stay inside the window, which
    // needs at least four rows.
    ASSERT_GT(f.grid->GetRows(), 4);
    const Integer window = f.grid->GetRows();
    ExpectRowsFollowTheDataset(f, "opened");
    struct Case {
        const char* what;
        std::function<void(TDataSet*)> move;
    } cases[] = {
        {"inside the window", [](TDataSet* d) { d->MoveBy(3); }},
        {"one past the window", [&](TDataSet* d) { d->MoveBy(window); }},
        {"more than the window holds", [&](TDataSet* d) { d->MoveBy(2 * window + 3); }},
        {"back by more than the window", [&](TDataSet* d) { d->MoveBy(-(window + 5)); }},
        {"to the last", [](TDataSet* d) { d->Last(); }},
        {"to the first", [](TDataSet* d) { d->First(); }},
        {"by bookmark", [&](TDataSet* d) { d->SetBookmark(f.BookmarkOf(40)); }},
    };
    for (const auto& c : cases) {
        c.move(f.ds);
        ExpectRowsFollowTheDataset(f, c.what);
    }
}

// Sends the grid to record 6 while a handler steps the dataset back after every move. The attempts
// run 1 to 6 to 5, then 5 to 6 to 5 three times more; after that the grid accepts record 5 instead
// of trying forever.
TEST(DBGridSync, ARecordTheDatasetWillNotReachIsGivenUpAfterFiveAttempts)
{
    DBGridOnForm<> f(30);
    f.Bind();
    // Every move lands one record short of where it was sent.
    Integer moves = 0;
    bool stepping = false;
    f.ds->AfterScroll = [&](TDataSet* d) {
        // The MoveBy below raises AfterScroll itself. Without this guard the handler would call
        // itself again and count its own step back as an attempt of the grid.
        if (stepping)
            return;
        ++moves;
        stepping = true;
        d->MoveBy(-1);
        stepping = false;
    };
    f.ds->DisableControls();
    f.ds->EnableControls();
    f.grid->SetRowSelectMode(rsMulti);
    // Something has to be selected beforehand, or the count of 0 at the end would prove nothing.
    f.grid->GetSelection()->SelectBookmark(f.BookmarkOf(2), true);
    f.grid->SetCurrentBookmark(f.BookmarkOf(6));
    EXPECT_EQ(moves, 4) << "four attempts move the dataset, the fifth gives in";
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark()) << "the dataset's record is taken";
    EXPECT_EQ(f.Code(), "C05");
    EXPECT_EQ(f.grid->GetSelection()->Count(), 0) << "giving in gives up the selected records";
    // The handler refers to locals that are destroyed before the form and its dataset, so it is
    // taken off before a scroll during their teardown could call it.
    f.ds->AfterScroll = nullptr;
}

TEST(DBGridSync, ExternalChangesReadTheWindowAgain)
{
    DBGridOnForm<> f(40);
    f.Bind();
    const Integer rows = f.grid->GetRows();
    // The dataset stands on record 1, so the delete makes C02 current in row 1. The number of rows
    // stays, since a further record moves up into the window from below.
    f.ds->Delete();
    EXPECT_EQ(f.grid->GetRows(), rows);
    EXPECT_EQ(f.Cell(1, 1), "C02");
    EXPECT_EQ(f.grid->GetBookmarkOfRow(1), f.BookmarkOf(2));
    ExpectRowsFollowTheDataset(f, "after a delete", 1);

    // The paints left by the delete are worked off first. Otherwise they would still be pending
    // after the post and satisfy the check that the post asks for a repaint.
    plat::test::RunUntilIdle();
    f.ds->Edit();
    f.ds->FieldByName("Name")->SetAsString("Changed");
    f.ds->Post();
    EXPECT_EQ(f.Cell(2, 1), "Changed");
    EXPECT_FALSE(gctest::NothingPending(f.grid)) << "the rows are painted again";

    f.ds->Refresh();
    ExpectRowsFollowTheDataset(f, "after a refresh", 1);

    Integer layouts = 0;
    f.grid->OnFieldLayoutChange = [&](TObject*) { ++layouts; };
    // The column has no heading of its own set here, so it shows the field's label. One label
    // change must give exactly one layout event and leave the three columns in place.
    f.ds->FieldByName("Code")->SetDisplayLabel("Art. No.");
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(f.grid->GetCol(Variant(1))->GetHeading(), "Art. No.");
    EXPECT_EQ(f.grid->GetCols(), 3);
}

TEST(DBGridSync, RecordsAddedToASmallDatasetGetRows)
{
    DBGridOnForm<> f(3);
    f.Bind();
    EXPECT_EQ(f.grid->GetRows(), 3);
    // With fewer records than the window can hold, the row count equals the record count, and an
    // added record must add a row. The dataset stands on the appended record, so the grid's
    // current row becomes 4.
    f.ds->AppendRecord({Variant("C04"), Variant("Name 4"), Variant(4.5)});
    EXPECT_EQ(f.grid->GetRows(), 4);
    EXPECT_EQ(f.grid->GetCurrentDataRow(), 4);
    EXPECT_EQ(f.Cell(1, 4), "C04");
    // The inserted record is not posted yet but already takes a row: 4 becomes 5, and Cancel takes
    // it back to 4.
    f.ds->Insert();
    f.ds->FieldByName("Code")->SetAsString("C00");
    EXPECT_EQ(f.grid->GetRows(), 5) << "the inserted record has its row";
    f.ds->Cancel();
    EXPECT_EQ(f.grid->GetRows(), 4);
}

// Posting the record pulls the value still waiting in the current cell into the field. The steps
// cover that write being refused by the mask, cancelled by a handler, altered by a handler, and
// accepted despite the mask.
TEST(DBGridSync, AnInvalidPendingValueAbortsThePost)
{
    DBGridOnForm<> f(5);
    gridtest::MaskDefsDouble masks(f.form);
    DigitsMask digits;
    masks.masks["Digits"] = &digits;
    f.Bind();
    f.grid->SetMaskDefs(&masks);
    f.grid->GetCol(Variant(1))->SetMaskName("Digits");
    ASSERT_EQ(f.grid->GetCurrentDataCol(), 1);
    ASSERT_EQ(f.grid->GetCurrentDataRow(), 1);

    // Puts the grid into the state of a cell being typed in: the record in edit, the text in the
    // cell's buffer, and the row marked as having a value to write. The field itself is still
    // unchanged, so what Post does to it is the grid's doing.
    auto pend = [&](const char* text) {
        f.ds->Edit();
        f.grid->GetCurrentCell()->SetBufferedValue(Variant(text), false);
        f.grid->SetRowEditPending(true);
    };
    pend("12a");
    EXPECT_EQ(ErrorOf([&] { f.ds->Post(); }), "Grid1: Invalid value for field 'Code'");
    EXPECT_EQ(f.ds->GetState(), dsEdit) << "the post is aborted";
    EXPECT_EQ(f.Code(), "C01") << "the field keeps its value";
    // The aborted post leaves the dataset in edit state; the record is given back before the next
    // step begins its own edit.
    f.ds->Cancel();

    // A handler may cancel the write; another may change the value written.
    f.grid->OnUpdateField = [](TObject*, Integer, const Variant&, Variant&, bool& cancel) { cancel = true; };
    // "77" satisfies the mask, so only the handler's cancel can keep it out. The post itself goes
    // through and the field stays C01.
    pend("77");
    f.ds->Post();
    EXPECT_EQ(f.Code(), "C01");
    Variant row;
    // The value is passed by reference and read back after the call: 77 goes in, 88 is written.
    // The row arrives as the record's bookmark, not as a row number.
    f.grid->OnUpdateField = [&](TObject*, Integer col, const Variant& dataRow, Variant& value, bool&) {
        EXPECT_EQ(col, 1);
        row = dataRow;
        value = Variant("88");
    };
    pend("77");
    f.ds->Post();
    EXPECT_EQ(f.Code(), "88");
    EXPECT_EQ(row.AsString(), f.BookmarkOf(1)) << "the record's bookmark";
    // Left in place, this handler would also turn the next value into 88 and hide whether "12a"
    // was let in.
    f.grid->OnUpdateField = nullptr;

    // With a handler that accepts, the invalid value goes in.
    f.grid->OnInvalidMaskValue = [](TObject*, Integer, const Variant&, bool& accept) { accept = true; };
    pend("12a");
    f.ds->Post();
    EXPECT_EQ(f.Code(), "12a");
}

TEST(DBGridSync, TheMaskIsCheckedOnceAndOnlyForAChangedValue)
{
    DBGridOnForm<> f(5);
    gridtest::MaskDefsDouble masks(f.form);
    DigitsOnExitMask digits;
    masks.masks["Digits"] = &digits;
    // Typing has to open the cell for editing in the second half of this test, which goes through
    // the keyboard and not through the buffer.
    f.grid->SetGridMode(gmEdit);
    f.Bind();
    f.grid->SetMaskDefs(&masks);
    f.grid->GetCol(Variant(1))->SetMaskName("Digits");
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    ASSERT_EQ(f.grid->GetCurrentDataCol(), 1);

    // A pending value equal to the field's is the field's own: it is not checked.
    f.ds->Edit();
    // The field holds "C01", which the digits mask would reject. A post without an error therefore
    // shows that the mask was not asked about an unchanged value.
    f.grid->GetCurrentCell()->SetBufferedValue(Variant(f.Code()), false);
    f.grid->SetRowEditPending(true);
    EXPECT_EQ(ErrorOf([&] { f.ds->Post(); }), "(no error)");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    // Drops the buffered text of the first half, so that the typing below starts from the field's
    // own value.
    f.grid->GetCurrentCell()->ClearBufferedValue();

    // Leaving the cell checks the typed value; the write that follows does not ask again.
    Integer asked = 0;
    // Accepting lets the value go on to the field. If the write checked the mask a second time,
    // the count would be 2.
    f.grid->OnInvalidMaskValue = [&](TObject*, Integer, const Variant&, bool& accept) {
        ++asked;
        accept = true;
    };
    // The letter gets into the editor because this mask looks at the text only on exit. Tab leaves
    // the cell, which runs the check and then the write.
    plat::test::TypeText("12a");
    plat::test::PressKeys("Tab");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.Code(), "12a");
}

TEST(DBGridSync, AnEmptyPictureEmptiesTheField)
{
    // With -1 the test defines the fields and creates the dataset itself, as it needs a graphic
    // field.
    DBGridOnForm<> f(-1);
    f.ds->GetFieldDefs()->Add("Code", ftString, 4);
    f.ds->GetFieldDefs()->Add("Photo", ftGraphic);
    f.ds->CreateDataSet();
    // The photo field starts with some content, so that finding it null at the end is the work of
    // the post.
    f.ds->AppendRecord({Variant("P1"), Variant("not a picture yet")});
    f.ds->First();
    f.Bind();
    // The move is made in display positions, one column to the right, while the assertions below
    // count data columns.
    f.grid->MoveToCell(f.grid->GetCurrentDisplayCol() + 1, f.grid->GetCurrentDisplayRow());
    ASSERT_EQ(f.grid->GetCurrentDataCol(), 2);
    ASSERT_EQ(f.grid->ControlTypeAt(2, 1), ctPicture);
    TBitmap empty;
    f.ds->Edit();
    // A bitmap without an image is still a value in the buffer, not a missing one. Writing it has
    // to clear the field and not store an empty image.
    f.grid->GetCurrentCell()->SetBufferedValue(BitmapToVariant(&empty), false);
    f.grid->SetRowEditPending(true);
    f.ds->Post();
    EXPECT_TRUE(f.ds->FieldByName("Photo")->GetIsNull());
}

// At the last record a taller window finds nothing more below, so the added rows must be filled
// from above. If 6 rows showed records 55 to 60 and 12 fit after growing, they must show 49 to 60.
TEST(DBGridSync, ResizingGrowsTheWindowAndFillsItToTheTop)
{
    DBGridOnForm<> f(60, 300, 150);
    f.Bind();
    f.ds->Last();
    const Integer before = f.grid->GetRows();
    f.grid->SetBounds(0, 0, 300, 320);
    plat::test::RunUntilIdle();
    const Integer visible = f.grid->VisibleRecordCount();
    EXPECT_GT(visible, before);
    // The buffer of the data link has to grow with the window, since it supplies the records for
    // the rows.
    EXPECT_EQ(f.grid->GetDataLink()->GetBufferCount(), visible);
    EXPECT_EQ(f.grid->GetRows(), visible) << "no empty rows below the last record";
    EXPECT_EQ(f.grid->GetTopRow(), 1);
    EXPECT_EQ(f.grid->GetBookmarkOfRow(visible), f.BookmarkOf(60));
    ExpectRowsFollowTheDataset(f, "after growing");
}

TEST(DBGridSync, ScrollCodesMoveTheDataset)
{
    DBGridOnForm<> f(50);
    f.Bind();
    const Integer page = f.grid->FullVisibleRowCount();
    // Each case gives the start record, scroll code, thumb position and expected record. Moves
    // stop at the ends: line down at 50 stays at 50, thumb position 0 goes to 1 and 70 goes to 50.
    // Tracking is ignored while it is switched off, and so is 9, which is no standard scroll code.
    struct Case {
        Integer from, code, pos, to;
    } cases[] = {
        {1, SB_LINEDOWN, 0, 2},        {2, SB_LINEUP, 0, 1},           {1, SB_LINEUP, 0, 1},
        {50, SB_LINEDOWN, 0, 50},      {1, SB_PAGEDOWN, 0, 1 + page},  {30, SB_PAGEUP, 0, 30 - page},
        {20, SB_TOP, 0, 1},            {5, SB_BOTTOM, 0, 50},          {1, SB_THUMBPOSITION, 20, 20},
        {9, SB_THUMBPOSITION, 0, 1},   {9, SB_THUMBPOSITION, 70, 50},  {9, SB_THUMBTRACK, 20, 9},
        {9, 9, 0, 9},
    };
    for (const auto& c : cases) {
        // Setting the start anew makes the cases independent of each other.
        f.ds->SetRecNo(c.from);
        Scroll(f.grid, c.code, c.pos);
        EXPECT_EQ(f.ds->GetRecNo(), c.to) << "code " << c.code << " from " << c.from;
        EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());
    }
    // The same message that left the dataset at 9 in the table now moves it to 20.
    f.grid->SetThumbTracking(true);
    f.ds->SetRecNo(9);
    Scroll(f.grid, SB_THUMBTRACK, 20);
    EXPECT_EQ(f.ds->GetRecNo(), 20) << "tracking follows the thumb";
}

// Without usable record numbers the thumb cannot stand for a record. Its five positions mean
// first, a page back, stay, a page on and last.
TEST(DBGridSync, AnUnsequencedDatasetHasAFivePositionBar)
{
    plat::test::PlatformScope platform;
    auto* form = new TForm(Application);
    auto* ds = new Unsequenced(form);
    FillArticles(*ds, 50);
    auto* src = new TDataSource(form);
    src->SetDataSet(ds);
    auto* grid = new TgdDBGrid(form);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetParent(form);
    form->Show();
    plat::test::RunUntilIdle();
    grid->SetDataSource(src);
    const Integer page = grid->FullVisibleRowCount();
    // From record 20 with a page of 8 the expected records are 1, 12, 20, 28 and 50. The start
    // lies far enough from both ends that a page move is not cut short.
    struct Case {
        Integer from, pos, to;
    } cases[] = {{20, 1, 1}, {20, 2, 20 - page}, {20, 3, 20}, {20, 4, 20 + page}, {20, 5, 50}};
    for (const auto& c : cases) {
        ds->SetRecNo(c.from);
        Scroll(grid, SB_THUMBPOSITION, c.pos);
        EXPECT_EQ(ds->GetRecNo(), c.to) << "position " << c.pos;
    }
    ds->SetRecNo(20);
    Scroll(grid, SB_THUMBTRACK, 5);
    EXPECT_EQ(ds->GetRecNo(), 20) << "only the final position counts";
}

// Records the names of the events as they come, first with the loading flag set and then without
// it. The row, layout, top-left and print events must be silent in the first part, while the cell
// and row-loaded events still come.
TEST(DBGridEvents, RowsAreBookmarksAndStreamsSilenceSomeEvents)
{
    DBGridOnForm<LoadingGrid> f(20);
    std::vector<String> seen;
    auto note = [&](const char* what) { seen.push_back(what); };
    Variant changedTo;
    f.grid->OnRowChanged = [&](TObject*, const Variant&, const Variant& now) {
        note("row");
        changedTo = now;
    };
    f.grid->OnCellChanged = [&](TObject*, Integer, Integer, const Variant&, const Variant&) { note("cell"); };
    f.grid->OnFieldLayoutChange = [&](TObject*) { note("layout"); };
    Variant oldTop, newTop;
    f.grid->OnTopLeftChanged = [&](TObject*, Integer, const Variant& o, Integer, const Variant& n, bool) {
        note("topleft");
        oldTop = o;
        newTop = n;
    };
    Variant loadedRow;
    f.grid->OnRowLoaded = [&](TObject*, const Variant& row) {
        note("loaded");
        loadedRow = row;
    };

    // The flag is set before binding, because binding already lays out the fields and would raise
    // the events under test.
    f.grid->SetLoadingFlag(true);
    f.Bind();
    f.ds->MoveBy(2);
    // Reading a cell is what makes the grid report its row as loaded.
    f.grid->ReadCellValue(1, 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "row"), 0) << "silent while loading";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "layout"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "topleft"), 0);
    EXPECT_GT(std::count(seen.begin(), seen.end(), "cell"), 0) << "not one of the silenced events";
    EXPECT_GT(std::count(seen.begin(), seen.end(), "loaded"), 0);
    bool cancel = false;
    Integer printed = 0;
    f.grid->OnPrintRow = [&](TObject*, const Variant&, bool&) { ++printed; };
    f.grid->DoPrintRow(Variant(f.BookmarkOf(1)), cancel);
    EXPECT_EQ(printed, 0);

    f.grid->SetLoadingFlag(false);
    seen.clear();
    // The dataset was moved to record 3 during the silent part, so this ends on record 6. The
    // event passes that record's bookmark as a string.
    f.ds->MoveBy(3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "row"), 1);
    EXPECT_EQ(VarType(changedTo), varString);
    EXPECT_EQ(changedTo.AsString(), f.BookmarkOf(6)) << "the record's bookmark";
    f.grid->ReadCellValue(2, 3);
    EXPECT_EQ(VarType(loadedRow), varString);
    f.grid->DoPrintRow(Variant(f.BookmarkOf(1)), cancel);
    EXPECT_EQ(printed, 1);
    f.ds->FieldByName("Name")->SetDisplayLabel("Label");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "layout"), 1);
    // A scroll of the dataset past the window brings another record to the top row.
    seen.clear();
    // The top bookmark is taken before the move, to be compared with the old value that the event
    // hands over.
    const String top = f.grid->GetBookmarkOfRow(1);
    f.ds->MoveBy(f.grid->GetRows() + 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "topleft"), 1);
    EXPECT_EQ(oldTop.AsString(), top);
    EXPECT_EQ(newTop.AsString(), f.grid->GetBookmarkOfRow(1));
    EXPECT_NE(newTop.AsString(), top);
}

// Asking for record ids is not enough; they are used once a handler supplies them. Until then rows
// are named by bookmark strings and the number 1 is refused, afterwards an id of another type
// passes the check.
TEST(DBGridEvents, RecordIdsOnlyWithAHandler)
{
    DBGridOnForm<> f(10);
    f.grid->SetUseRecordIds(true);
    f.Bind();
    EXPECT_FALSE(f.grid->UsesRecordIds()) << "no handler: bookmarks";
    EXPECT_EQ(VarType(f.grid->GetCurrentDataRowVariant()), varString);
    EXPECT_EQ(ErrorOf([&] { f.grid->CheckDataRow(Variant(1)); }), "Grid1: Invalid bookmark value");

    Integer asked = 0;
    f.grid->SetOnGetRecordID(TgdDBGetRecordIDEvent([&](TObject*, const Variant& row, Variant& id) {
        ++asked;
        EXPECT_EQ(VarType(row), varString);
        id = Variant("id-" + f.ds->FieldByName("Code")->GetAsString());
    }));
    EXPECT_TRUE(f.grid->UsesRecordIds());
    EXPECT_EQ(f.grid->GetCurrentDataRowVariant().AsString(), "id-C01");
    EXPECT_GT(asked, 0);
    EXPECT_EQ(ErrorOf([&] { f.grid->CheckDataRow(Variant(1)); }), "(no error)");
    // Without a comparing handler the grid orders the ids itself, "a" before "b". An error raised
    // in such a handler reaches the caller with the grid's name in front.
    EXPECT_EQ(f.grid->CompareRecordIds(Variant("a"), Variant("b")), -1);
    f.grid->OnCompareRecordID = [](TObject*, const Variant&, const Variant&, Integer&) {
        throw Exception("cannot compare");
    };
    EXPECT_EQ(ErrorOf([&] { f.grid->CompareRecordIds(Variant("a"), Variant("b")); }), "Grid1: cannot compare");
}

// The record ids the program gives are kept per row; a refresh asks for them again and
// keeps the grid on the dataset's record.
TEST(DBGridEvents, RefreshingAsksForTheRecordIdsAgain)
{
    DBGridOnForm<> f(10);
    f.grid->SetUseRecordIds(true);
    f.Bind();
    String prefix = "a-";
    // The id is built from the dataset's current field values. Row 5 gives "a-C05" while the
    // dataset's record is 3, so the grid must make the asked row's record readable during the
    // call.
    f.grid->SetOnGetRecordID(TgdDBGetRecordIDEvent([&](TObject*, const Variant&, Variant& id) {
        id = Variant(prefix + f.ds->FieldByName("Code")->GetAsString());
    }));
    f.ds->MoveBy(2);
    EXPECT_EQ(f.grid->GetCurrentDataRowVariant().AsString(), "a-C03");
    EXPECT_EQ(f.grid->GetDataRowOf(5).AsString(), "a-C05");
    prefix = "b-";
    EXPECT_EQ(f.grid->GetDataRowOf(5).AsString(), "a-C05") << "kept for the row";
    // The prefix is b- in the first pass and c- in the second, so an id kept from before a refresh
    // would show. Both passes must leave record 3 in row 3 and record 1 at the top.
    for (bool toTop : {false, true}) {
        f.grid->RefreshRecords(toTop);
        EXPECT_EQ(f.grid->GetCurrentDataRowVariant().AsString(), prefix + "C03") << toTop;
        EXPECT_EQ(f.grid->GetDataRowOf(5).AsString(), prefix + "C05") << toTop;
        EXPECT_EQ(f.grid->GetCurrentDataRow(), 3) << toTop;
        EXPECT_EQ(f.Cell(2, 1), "Name 1") << toTop;
        prefix = "c-";
    }
}

TEST(DBGridEvents, PaintingNamesRecordsByBookmark)
{
    DBGridOnForm<> f(10);
    f.Bind();
    // Both maps are keyed by record number, which in this dataset is the first byte of the
    // bookmark. An integer row is stored under its negative, so the heading's 0 stays 0 and any
    // other number would land apart from the records.
    std::map<Integer, Variant> painted, drawInfo;
    std::vector<String> loaded;
    f.grid->OnPaintCell = [&](TObject*, Integer col, const Variant& row, const TRect&, Integer, bool&) {
        if (col == 2)
            painted[VarIsStr(row) ? Integer(Byte(row.AsString()[0])) : -row.AsInteger()] = row;
    };
    f.grid->OnGetDrawInfo = [&](TObject*, Integer col, const Variant& row, TgdDrawInfo&) {
        if (col == 2 && VarIsStr(row))
            drawInfo[Integer(Byte(row.AsString()[0]))] = row;
    };
    f.grid->OnRowLoaded = [&](TObject*, const Variant& row) { loaded.push_back(row.AsString()); };
    // The handlers are in place by now, and repainting the whole grid brings every shown row
    // through them.
    f.grid->Invalidate();
    plat::test::RunUntilIdle();
    ASSERT_TRUE(painted.count(0)) << "the heading is row 0";
    EXPECT_EQ(VarType(painted[0]), varInteger);
    for (Integer r = 1; r <= f.grid->GetRows(); ++r) {
        // Reading the map with [] would add an empty entry for a missing row, so its presence is
        // asserted first.
        ASSERT_TRUE(painted.count(r)) << "record " << r;
        EXPECT_EQ(painted[r].AsString(), f.BookmarkOf(r));
        EXPECT_EQ(drawInfo[r].AsString(), f.BookmarkOf(r));
    }
    ASSERT_EQ(Integer(loaded.size()), f.grid->GetRows()) << "once per painted row, not per cell";
    EXPECT_EQ(loaded.front(), f.BookmarkOf(1));
}

TEST(DBGridSync, TheCurrentAndTopRecordsSetByBookmark)
{
    DBGridOnForm<> f(60);
    f.Bind();
    const Integer window = f.grid->GetRows();
    // In the window the dataset moves by rows; outside it, to the bookmark.
    f.grid->SetCurrentDataRow(Variant(f.BookmarkOf(3)));
    EXPECT_EQ(f.ds->GetRecNo(), 3);
    EXPECT_EQ(f.grid->GetCurrentDataRow(), 3);
    f.grid->SetCurrentDataRow(Variant(f.BookmarkOf(45)));
    EXPECT_EQ(f.ds->GetRecNo(), 45);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(45));
    EXPECT_EQ(ErrorOf([&] { f.grid->SetCurrentDataRow(Variant(2)); }), "Grid1: Invalid bookmark value");

    // The current record is 45 at this point. With a window of 10 the rows now cover records 20 to
    // 29, so 45 cannot stay current; the test asks only that grid and dataset agree on the record.
    f.grid->SetTopDataRow(Variant(f.BookmarkOf(20)));
    EXPECT_EQ(f.grid->GetBookmarkOfRow(1), f.BookmarkOf(20));
    EXPECT_EQ(f.grid->GetRows(), window);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark()) << "the current record follows the dataset";
    EXPECT_EQ(f.Cell(1, f.grid->GetCurrentDataRow()), f.Code());
}

TEST(DBGridSync, TheGridsOwnJumpToAnotherRecordGivesTheSelectionUp)
{
    DBGridOnForm<> f(40);
    f.grid->SetRowSelectMode(rsMulti);
    f.Bind();
    // Each move reaches the grid as a full change notice, the controls being held meanwhile.
    f.ds->BeforeScroll = [](TDataSet* d) { d->DisableControls(); };
    f.ds->AfterScroll = [](TDataSet* d) { d->EnableControls(); };
    // The range includes both ends: records 30 to 35 are six.
    f.grid->GetSelection()->SelectBookmarks(f.BookmarkOf(30), f.BookmarkOf(35), true);
    // Two jumps made through the dataset and one made through the grid differ only in who starts
    // them. The selection must survive the first two and go with GoLastRecord.
    f.ds->Last();
    f.ds->First();
    plat::test::RunUntilIdle();
    EXPECT_EQ(f.grid->GetSelection()->Count(), 6) << "the program's moves keep it";
    f.grid->GoLastRecord();
    ASSERT_EQ(f.ds->GetRecNo(), 40);
    EXPECT_EQ(f.grid->GetSelection()->Count(), 0);
}

TEST(DBGridSync, FontChangesResizeTheFieldColumnsOnly)
{
    DBGridOnForm<> f(5);
    f.Bind();
    // Setting a width marks it as chosen by hand. Column 2 is left alone and keeps following its
    // field's default width.
    f.grid->DBColAt(1)->SetWidth(41);
    const Integer before = f.grid->DBColAt(2)->GetWidth();
    Integer layouts = 0;
    f.grid->OnFieldLayoutChange = [&](TObject*) { ++layouts; };
    f.grid->GetFont()->SetSize(f.grid->GetFont()->GetSize() * 2);
    plat::test::RunUntilIdle();
    EXPECT_GT(f.grid->DBColAt(2)->GetWidth(), before) << "the field's width in the new font";
    EXPECT_EQ(f.grid->DBColAt(2)->GetWidth(), f.grid->DBColAt(2)->DefaultWidth());
    EXPECT_EQ(f.grid->DBColAt(1)->GetWidth(), 41) << "a designed width stays";
    EXPECT_GT(layouts, 0);
}

TEST(DBGridSync, AnEmptyDatasetAndAFilter)
{
    DBGridOnForm<> f(0);
    // An open dataset without records still has fields, hence three columns, no rows, and a
    // current row of 0.
    f.Bind();
    EXPECT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.grid->GetRows(), 0);
    EXPECT_EQ(f.grid->GetDBRows(), 0);
    EXPECT_EQ(f.grid->GetCurrentDataRow(), 0);
    f.Snap();
    f.ds->AppendRecord({Variant("C01"), Variant("Only"), Variant(1.0)});
    EXPECT_EQ(f.grid->GetRows(), 1);
    EXPECT_EQ(f.Cell(2, 1), "Only");
    f.ds->AppendRecord({Variant("C02"), Variant("Second"), Variant(2.0)});
    f.ds->SetFilter("Code = 'C01'");
    // The current record is C02, which the filter removes, so the grid has to go along with the
    // dataset to C01.
    f.ds->SetFiltered(true);
    EXPECT_EQ(f.grid->GetRows(), 1);
    EXPECT_EQ(f.Cell(2, 1), "Only");
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());
    // The filter is already on, so a new condition takes effect at once. No record matches, and
    // switching the filter off must bring both rows back.
    f.ds->SetFilter("Code = 'none'");
    EXPECT_EQ(f.grid->GetRows(), 0);
    f.Snap();
    f.ds->SetFiltered(false);
    EXPECT_EQ(f.grid->GetRows(), 2);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.ds->GetBookmark());
}

TEST(DBGridSync, MovingTheCurrentCellMovesTheDataset)
{
    DBGridOnForm<> f(30);
    f.Bind();
    Variant changedTo;
    f.grid->OnRowChanged = [&](TObject*, const Variant&, const Variant& now) { changedTo = now; };
    // The window still begins at record 1, so data row 5 is record 5. The grid turns the change of
    // row into a move of the dataset and reports the new record by bookmark.
    f.grid->SetCurrentDataCell(2, 5);
    EXPECT_EQ(f.ds->GetRecNo(), 5);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(5));
    EXPECT_EQ(changedTo.AsString(), f.BookmarkOf(5));
    f.grid->SetCurrentDataCell(1, 2);
    EXPECT_EQ(f.ds->GetRecNo(), 2);
    EXPECT_EQ(f.grid->GetCurrentDataCol(), 1);
    ExpectRowsFollowTheDataset(f, "after the grid moved");
}

TEST(DBGridSync, HidingTheHeadingMakesRoomForAnotherRecord)
{
    DBGridOnForm<> f(60, 300, 200);
    f.Bind();
    const Integer before = f.grid->GetRows();
    f.grid->SetHeadingOn(false);
    plat::test::RunUntilIdle();
    EXPECT_EQ(f.grid->GetRows(), f.grid->VisibleRecordCount());
    // Equality is allowed, because the height the heading frees need not amount to a further row.
    EXPECT_GE(f.grid->GetRows(), before);
    f.grid->SetDefaultRowHeight(28);
    plat::test::RunUntilIdle();
    EXPECT_EQ(f.grid->GetRows(), f.grid->VisibleRecordCount());
    EXPECT_LT(f.grid->GetRows(), before) << "taller rows, fewer records";
    ExpectRowsFollowTheDataset(f, "after the rows changed height");
}

TEST(DBGridSync, KeysAndClicksInsideTheWindowMoveTheDataset)
{
    DBGridOnForm<> f(30);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.ds->GetRecNo(), 3);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(3));
    plat::test::PressKeys("Up");
    EXPECT_EQ(f.ds->GetRecNo(), 2);
    const TRect cell = f.grid->CellBounds(2, 6);
    // The point lies a few pixels inside the cell's corner, clear of its border lines. Row 6 is
    // record 6, as the earlier keys did not scroll the window.
    plat::test::Click(f.grid, TPoint{cell.Left + 5, cell.Top + 3});
    EXPECT_EQ(f.ds->GetRecNo(), 6);
    EXPECT_EQ(f.grid->GetCurrentDataRow(), 6);
    ExpectRowsFollowTheDataset(f, "after the keys and the click");
}

// A grid bound to a closed dataset has no records to name: a click on it reports nothing.
TEST(DBGridEvents, AGridWithoutRecordsReportsNoClicks)
{
    DBGridOnForm<> f(10);
    f.Bind();
    Integer clicks = 0;
    f.grid->OnClickCell = [&](TObject*, Integer, const Variant&, Integer, const Variant&, TgdClickPosition,
                              TgdClickPosition) { ++clicks; };
    plat::test::Click(f.grid, CentreOf(f.grid, 1, 2));
    EXPECT_EQ(clicks, 1);
    f.ds->Close();
    // The wait keeps the second click from counting as part of a double click, which could leave
    // the counter at 1 for the wrong reason.
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 1, 2));
    EXPECT_EQ(clicks, 1);
}

// The current cell moved to a record the dataset refuses to go to: the dataset stays, no
// error reaches the caller, and the selected records are given up.
TEST(DBGridSync, ARefusedMoveGivesUpTheSelectedRecords)
{
    DBGridOnForm<> f(30);
    f.grid->SetRowSelectMode(rsMulti);
    f.Bind();
    TgdDBSelection* sel = f.grid->GetSelection();
    sel->SelectBookmark(f.BookmarkOf(2), true);
    sel->SelectBookmark(f.BookmarkOf(3), true);
    // This move succeeds and sets the baseline: the dataset is at 4 and two records stay selected,
    // so the later loss comes from the refusal alone.
    f.grid->SetCurrentDataCell(2, 4);
    ASSERT_EQ(f.ds->GetRecNo(), 4);
    ASSERT_EQ(sel->Count(), 2) << "a move that succeeds keeps them";

    // An exception in BeforeScroll stops the dataset before it leaves its record. The grid has to
    // absorb it and come back to record 4.
    f.ds->BeforeScroll = [](TDataSet*) { throw Exception("not now"); };
    EXPECT_NO_THROW(f.grid->SetCurrentDataCell(2, 6));
    f.ds->BeforeScroll = nullptr;
    EXPECT_EQ(f.ds->GetRecNo(), 4);
    EXPECT_EQ(sel->Count(), 0);
    EXPECT_FALSE(f.grid->GetRowSelected(2));
}

// The anchor of a range click stays while records are selected; once none is, the current
// record moving elsewhere makes the current record the anchor again.
TEST(DBGridSync, TheRangeAnchorFollowsTheCurrentRecordWhenNothingIsSelected)
{
    DBGridOnForm<> f(30);
    f.grid->SetRowSelectMode(rsMulti);
    f.Bind();
    f.grid->SetFocus();
    plat::test::RunUntilIdle();
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 1));
    // Lets the double-click time pass, so that the Shift click counts as a click of its own.
    plat::test::Advance(1000);
    plat::test::Click(f.grid, CentreOf(f.grid, 0, 3), mbLeft, TShiftState{ssShift});
    ASSERT_EQ(f.grid->GetSelection()->Count(), 3);
    // The range runs from the anchor at record 1 to the clicked record 3. Extending it does not
    // move the anchor.
    ASSERT_EQ(f.grid->GetSelectBaseBookmark(), f.BookmarkOf(1));
    // With records selected a browse key takes the selection along: the record reached is
    // selected alone and anchors the next range.
    const String reached = f.BookmarkOf(f.ds->GetRecNo() + 1);
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.grid->GetCurrentBookmark(), reached);
    EXPECT_EQ(f.grid->GetSelectBaseBookmark(), reached) << "records are selected";
    EXPECT_EQ(f.grid->GetSelection()->Count(), 1);

    // With nothing selected the next move resets the anchor. An empty bookmark stands for the
    // current record, so no particular record is stored.
    f.grid->GetSelection()->Clear();
    plat::test::PressKeys("Up");
    EXPECT_TRUE(f.grid->GetSelectBaseBookmark().empty());
}

// After a change of the fields' layout a single-select list box selects the current record
// alone, anew, and says so.
TEST(DBGridSync, AListBoxSelectsTheCurrentRecordAfterALayoutChange)
{
    DBGridOnForm<> f(20);
    f.grid->SetGridMode(gmListBox);
    f.grid->SetRowSelectMode(rsSingle);
    f.Bind();
    f.ds->MoveBy(2);
    // Another record put into the selection behind the grid's back.
    f.grid->GetSelection()->SelectBookmark(f.BookmarkOf(7), true);
    ASSERT_EQ(SelectedRecords(f), "3,7");
    // The counter is attached after the setup, so it sees only the one event of the layout change.
    Integer events = 0;
    f.grid->OnSelectChanged = [&](TObject*, TgdSelectType, bool) { ++events; };
    f.ds->FieldByName("Code")->SetDisplayLabel("Art. No.");
    EXPECT_EQ(SelectedRecords(f), "3");
    EXPECT_EQ(events, 1);
}
