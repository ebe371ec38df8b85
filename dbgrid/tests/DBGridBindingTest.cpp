// Binding the data-aware grid: the record source switch, columns from the fields, the
// row count, errors, and the first picture of a lookup grid.
#include "DBGridTestSupport.h"

#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Actions.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/rtti/TypInfo.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

using namespace dbtest;

TEST(DBGridBinding, OpenDatasetGivesColumnsAndRows)
{
    DBGridOnForm<> f;
    EXPECT_EQ(f.grid->GetDatasetType(), dstBDE);
    f.Bind();
    EXPECT_EQ(f.grid->GetDatasetType(), dstStandard) << "no engine dataset: the standard source";
    ASSERT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.grid->GetCol(Variant(1))->GetHeading(), "Article");
    EXPECT_EQ(f.grid->GetCol(Variant(2))->GetHeading(), "Description");
    EXPECT_EQ(f.grid->GetCol(Variant(3))->GetHeading(), "Price");
    EXPECT_EQ(f.grid->GetCol(Variant("name")), f.grid->GetCol(Variant(2))) << "by field name, any case";
    EXPECT_EQ(ErrorOf([&] { f.grid->GetCol(Variant("Nothing")); }), "Grid1: Unknown field name 'Nothing'");
    EXPECT_EQ(ErrorOf([&] { f.grid->GetCol(Variant(4)); }), "Grid1: Column index 4 out of range");
    EXPECT_EQ(f.grid->GetRows(), f.grid->VisibleRecordCount());
    EXPECT_EQ(f.grid->GetDBRows(), 50);
    EXPECT_EQ(f.Cell(1, 1), "C01");
    EXPECT_EQ(f.Cell(2, 3), "Name 3");
    EXPECT_EQ(f.grid->GetCurrentDataRow(), 1);
    EXPECT_EQ(f.grid->GetCurrentBookmark(), f.BookmarkOf(1));
}

TEST(DBGridBinding, SameSourceAgainDoesNothingAndNilResets)
{
    DBGridOnForm<> f;
    Integer layoutChanges = 0;
    f.grid->OnFieldLayoutChange = [&](TObject*) { ++layoutChanges; };
    f.Bind();
    ASSERT_GT(layoutChanges, 0);
    layoutChanges = 0;
    f.Bind();
    EXPECT_EQ(layoutChanges, 0) << "the same data source again";
    EXPECT_EQ(f.grid->GetCols(), 3);

    f.grid->SetDataSource(nullptr);
    EXPECT_FALSE(f.grid->IsDataBound());
    EXPECT_EQ(f.grid->GetCols(), 4);
    EXPECT_EQ(f.grid->GetRows(), 4);
    for (Integer c = 1; c <= 4; ++c) {
        EXPECT_EQ(f.grid->DBColAt(c)->GetField(), nullptr);
        EXPECT_EQ(f.grid->DBColAt(c)->GetFieldName(), "") << "no field bindings";
    }
    EXPECT_EQ(f.grid->GetDBRows(), 4);
    EXPECT_EQ(f.grid->GetCellSelectMode(), cmRange) << "the plain grid's mode again";
    EXPECT_EQ(f.grid->GetDatasetType(), dstStandard) << "a stored type is kept";
}

TEST(DBGridBinding, DefaultColumnsFollowOpenAndClose)
{
    DBGridOnForm<> f(20);
    f.ds->FieldByName("Name")->SetDisplayWidth(12);
    f.Bind();
    ASSERT_EQ(f.grid->GetCols(), 3);
    const char* names[] = {"Code", "Name", "Price"};
    for (Integer c = 1; c <= 3; ++c) {
        TgdDBCol* col = f.grid->DBColAt(c);
        EXPECT_EQ(col->GetFieldName(), names[c - 1]);
        EXPECT_EQ(col->GetWidth(), col->DefaultWidth());
    }
    EXPECT_GT(f.grid->DBColAt(2)->GetWidth(), f.grid->DBColAt(1)->GetWidth()) << "12 characters against 10";

    f.ds->Close();
    EXPECT_EQ(f.grid->GetCols(), 1);
    EXPECT_LE(f.grid->GetRows(), 1);
    EXPECT_EQ(f.grid->GetDBRows(), 0);

    // The application clears the grid before it opens the query again.
    f.grid->SetCols(0);
    f.grid->SetDBRows(0);
    f.ds->Open();
    EXPECT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.grid->DBColAt(3)->GetHeading(), "Price");
    EXPECT_EQ(f.Cell(3, 2), f.ds->FieldByName("Price")->GetDisplayText().empty() ? "" : "2.5");
}

TEST(DBGridBinding, DesignedColumnsBindByName)
{
    DBGridOnForm<> f(10);
    f.grid->SetFieldState(fsCustomized);
    f.grid->SetCols(3);
    f.grid->DBColAt(1)->SetFieldName("Name");
    f.grid->DBColAt(2)->SetFieldName("Nowhere");
    f.grid->DBColAt(3)->SetFieldName("code");
    f.grid->DBColAt(3)->SetWidth(50);
    f.Bind();
    EXPECT_EQ(f.grid->GetCols(), 3) << "designed columns are neither added nor removed";
    EXPECT_EQ(f.grid->DBColAt(1)->GetField(), f.ds->FieldByName("Name"));
    EXPECT_EQ(f.grid->DBColAt(2)->GetField(), nullptr);
    EXPECT_EQ(f.grid->DBColAt(2)->GetFieldName(), "Nowhere") << "the designed name stays";
    EXPECT_EQ(f.grid->DBColAt(3)->GetField(), f.ds->FieldByName("Code"));
    EXPECT_EQ(f.grid->DBColAt(3)->GetWidth(), 50);
    EXPECT_EQ(f.Cell(1, 1), "Name 1");
    EXPECT_EQ(f.Cell(2, 1), "");
    f.ds->Close();
    EXPECT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.grid->DBColAt(1)->GetFieldName(), "Name");
}

// Designed columns read from a form stream into a grid that is bound already bind once the
// grid has loaded (their names are only stored while it loads).
TEST(DBGridBinding, DesignedColumnsReadIntoABoundGridBindOnceLoaded)
{
    DBGridOnForm<> f(10);
    f.Bind();
    f.grid->SetFieldState(fsCustomized);
    f.grid->SetCols(2);
    f.grid->DBColAt(1)->SetFieldName("Name");
    f.grid->DBColAt(2)->SetFieldName("Price");
    TMemoryStream stream;
    WriteComponent(&stream, f.grid);
    f.grid->SetName("Designed");
    auto* target = new TgdDBGrid(f.form);
    target->SetParent(f.form);
    target->SetDataSource(f.src);
    stream.SetPosition(0);
    ReadComponent(&stream, target);
    ASSERT_EQ(target->GetCols(), 2);
    EXPECT_EQ(target->DBColAt(1)->GetField(), f.ds->FieldByName("Name"));
    EXPECT_EQ(target->DBColAt(2)->GetField(), f.ds->FieldByName("Price"));
    EXPECT_EQ(VarToStr(target->ReadCellValue(1, 1)), "Name 1");
}

TEST(DBGridBinding, RowsAreRecordsWhileBound)
{
    DBGridOnForm<> f(30);
    f.grid->SetCellSelectMode(cmRange);
    f.Bind();
    EXPECT_EQ(f.grid->GetDBRows(), 30);
    f.grid->SetDBRows(0);
    EXPECT_EQ(f.grid->GetDBRows(), 30) << "writes are ignored";
    const Integer rows = f.grid->GetRows();
    f.grid->DeleteRows(1, 2);
    EXPECT_EQ(f.grid->GetRows(), rows);
    EXPECT_EQ(f.ds->GetRecordCount(), 30);
    EXPECT_EQ(f.grid->GetCellSelectMode(), cmNone);
    f.grid->SetCellSelectMode(cmRange);
    EXPECT_EQ(f.grid->GetCellSelectMode(), cmNone);
    f.ds->AppendRecord({Variant("X"), Variant("Extra"), Variant(1.0)});
    EXPECT_EQ(f.grid->GetDBRows(), 31);
}

namespace {

class RefusingLink : public TgdGridDataLink {
public:
    using TgdGridDataLink::TgdGridDataLink;
    void BindDataSource(TDataSource* source) override
    {
        if (source)
            throw EDatabaseError("the link refuses");
        SetDataSource(source);
    }
};

class RefusingGrid : public TgdDBGrid {
public:
    explicit RefusingGrid(TComponent* owner) : TgdDBGrid(owner) { SetDataLink(new RefusingLink(this)); }
};

}  // namespace

namespace {

// A link that takes the actions it is offered, as a link of dataset actions does.
class ActionLink : public TgdGridDataLink {
public:
    using TgdGridDataLink::TgdGridDataLink;
    bool ExecuteAction(TBasicAction* action) override { return (executed = action) != nullptr; }
    bool UpdateAction(TBasicAction* action) override { return (updated = action) != nullptr; }
    TBasicAction* executed = nullptr;
    TBasicAction* updated = nullptr;
};

class ActionGrid : public TgdDBGrid {
public:
    explicit ActionGrid(TComponent* owner) : TgdDBGrid(owner) { SetDataLink(link = new ActionLink(this)); }
    ActionLink* link;
};

// An action every control would take as its target.
class AnyTargetAction : public TBasicAction {
public:
    using TBasicAction::TBasicAction;
    bool HandlesTarget(TObject*) override { return true; }
};

}  // namespace

TEST(DBGridBinding, ActionsGoToTheDataLinkAndNowhereElse)
{
    DBGridOnForm<ActionGrid> f(5);
    auto* action = new AnyTargetAction(f.form);
    EXPECT_TRUE(f.grid->ExecuteAction(action));
    EXPECT_TRUE(f.grid->UpdateAction(action));
    EXPECT_EQ(f.grid->link->executed, action);
    EXPECT_EQ(f.grid->link->updated, action);

    // The grid's usual link takes no action, and the control's own handling (which would
    // take an action that handles any target) is not asked.
    DBGridOnForm<> plain(5);
    auto* other = new AnyTargetAction(plain.form);
    EXPECT_FALSE(plain.grid->ExecuteAction(other));
    EXPECT_FALSE(plain.grid->UpdateAction(other));
}

TEST(DBGridBinding, Errors)
{
    DBGridOnForm<> f(5);
    EXPECT_EQ(ErrorOf([&] { f.grid->CheckDataRow(Variant(3)); }), "Grid1: Invalid bookmark value");
    f.Bind();
    EXPECT_EQ(ErrorOf([&] { f.grid->CheckDataRow(Variant(3)); }), "Grid1: Invalid bookmark value");
    EXPECT_EQ(ErrorOf([&] { f.grid->CheckDataRow(Variant(f.BookmarkOf(2))); }), "(no error)");
    auto* plain = new TgdGrid(f.form);
    EXPECT_EQ(ErrorOf([&] { f.grid->Assign(plain); }), "Grid1: Cannot assign TgdGrid to TgdDBGrid");
}

TEST(DBGridBinding, ASourceTheLinkRefusesLeavesTheGridUnbound)
{
    DBGridOnForm<RefusingGrid> r(5);
    EXPECT_EQ(ErrorOf([&] { r.Bind(); }), "the link refuses");
    EXPECT_FALSE(r.grid->IsDataBound());
    EXPECT_EQ(r.grid->GetDataSource(), nullptr);
    EXPECT_EQ(r.grid->GetDrawLockCount(), 0);
    EXPECT_EQ(r.grid->GetDropDownFitLockCount(), 0);
    EXPECT_FALSE(r.grid->IsUpdating());
}

TEST(DBGridBinding, AssignFromAnotherDataAwareGridTakesItsSource)
{
    DBGridOnForm<> f(5);
    f.Bind();
    auto* copy = new TgdDBGrid(f.form);
    copy->SetParent(f.form);
    copy->Assign(f.grid);
    EXPECT_EQ(copy->GetDataSource(), f.src);
    EXPECT_EQ(copy->GetCols(), 3);
    // The source going away unbinds the grids.
    delete f.src;
    f.src = nullptr;
    EXPECT_FALSE(f.grid->IsDataBound());
    EXPECT_FALSE(copy->IsDataBound());
}

namespace {

// A plain grid of the same size with the same columns, filled by hand with the texts the
// bound grid should show: its headings and the records from the first one on.
plat::test::Picture PlainPicture(TgdDBGrid* bound, TDataSet* ds)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 800, 600);
    auto* plain = new TgdGrid(form);
    plain->SetBorderStyle(bsNone);
    plain->SetBounds(0, 0, bound->GetWidth(), bound->GetHeight());
    plain->SetParent(form);
    plain->SetStoreData(true);
    // In the same mode: an edit grid shows its editor over the current cell.
    plain->SetGridMode(bound->GetGridMode());
    plain->SetCols(bound->GetCols());
    // Every record has its row, so the plain grid scrolls over the records as the bound one does.
    plain->SetRows(ds->GetRecordCount());
    plain->SetRowChangedIndicator(bound->GetRowChangedIndicator());
    for (Integer c = 1; c <= bound->GetCols(); ++c) {
        TgdCol* col = plain->GetCol(Variant(c));
        col->SetWidth(bound->GetCol(Variant(c))->GetWidth());
        col->SetHeading(bound->GetCol(Variant(c))->GetHeading());
        col->SetHorzAlignment(bound->GetCol(Variant(c))->GetHorzAlignment());
    }
    ds->DisableControls();
    ds->First();
    // Only the records of the bound grid's window have values (a part row below stays empty).
    for (Integer r = 1; r <= bound->GetRows() && !ds->Eof(); ++r, ds->Next())
        for (Integer c = 1; c <= bound->GetCols(); ++c)
            plain->WriteCellValue(c, r, Variant(ds->GetFields()->GetField(c - 1)->GetDisplayText()));
    ds->First();
    ds->EnableControls();
    form->Show();
    plat::test::RunUntilIdle();
    return plat::test::Snapshot(plain);
}

// Compares the pixels of the Width x Height area at the top left (the whole picture when 0).
void ExpectSamePicture(const plat::test::Picture& a, const plat::test::Picture& b, Integer width = 0,
                       Integer height = 0)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    Integer differing = 0;
    for (Integer y = 0; y < (height > 0 ? height : a.height); ++y)
        for (Integer x = 0; x < (width > 0 ? width : a.width); ++x)
            if (a.At(x, y) != b.At(x, y) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
    EXPECT_EQ(differing, 0);
}

}  // namespace

TEST(DBGridLookup, ShowsLabelsAndRecordsAsAPlainGridWouldDrawThem)
{
    DBGridOnForm<> f(50, 300, 200);
    f.grid->SetGridMode(gmListBox);
    f.Bind();
    plat::test::Picture bound = f.Snap();
    // Heading texts sit in their columns: dark pixels inside each heading cell.
    Integer left = f.grid->GetRowBarWidth();
    for (Integer c = 1; c <= 3; ++c) {
        const Integer width = f.grid->GetCol(Variant(c))->GetWidth();
        bool text = false;
        for (Integer x = left + 2; x < left + width - 2 && !text; ++x)
            for (Integer y = 2; y < f.grid->GetHeadingHeight() - 2 && !text; ++y)
                text = (bound.At(x, y) & 0xFFFFFF) < 0x404040;
        EXPECT_TRUE(text) << "heading " << c;
        left += width + 1;
    }
    plat::test::Picture plain = PlainPicture(f.grid, f.ds);
    // Compared down to the last record row: the scroll bars differ (the bound grid's
    // stand for record positions) and the plain grid draws the lines of a part row below.
    ExpectSamePicture(bound, plain, f.grid->GetClientWidth(), f.grid->CellBounds(1, f.grid->GetRows()).Bottom);
    EXPECT_TRUE(plat::test::MatchesReference(bound, std::string(TALO_TEST_DATA) + "/lookup-grid.png"));
}

TEST(DBGridLookup, AQueryOnSqliteShowsTheSameAsAMemoryDataset)
{
    plat::test::TempDir dir("talo-dbgrid");
    std::filesystem::create_directory(dir.File("Data"));
    plat::SetApplicationDir(dir.PathWithDelim());
    struct Restore {
        ~Restore() { plat::SetApplicationDir(""); }
    } restore;
    plat::test::Picture memory;
    {
        DBGridOnForm<> f(50, 300, 200);
        f.grid->SetGridMode(gmListBox);
        f.Bind();
        memory = f.Snap();
    }
    DBGridOnForm<> f(-1, 300, 200);
    {
        TADOConnection master(nullptr);
        master.SetConnectionString("Data Source=sqlite:Data");
        master.Execute("CREATE DATABASE Shop");
    }
    auto* conn = new TADOConnection(f.form);
    conn->SetConnectionString("Data Source=sqlite:Data;Initial Catalog=Shop");
    conn->Execute("CREATE TABLE Article (Code VARCHAR(10), Name VARCHAR(20), Price FLOAT)");
    for (Integer k = 1; k <= 50; ++k)
        conn->Execute(Format("INSERT INTO Article VALUES ('C%.2d', 'Name %d', %d.5)", {k, k, k}));
    auto* query = new TADOQuery(f.form);
    query->SetConnection(conn);
    query->SQL()->Add("SELECT Code, Name, Price FROM Article ORDER BY Code");
    f.src->SetDataSet(query);
    f.grid->SetGridMode(gmListBox);
    f.Bind();
    query->Open();
    query->FieldByName("Code")->SetDisplayLabel("Article");
    query->FieldByName("Name")->SetDisplayLabel("Description");
    ASSERT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.Cell(2, 1), "Name 1");
    ExpectSamePicture(f.Snap(), memory);
    query->Close();
}

// Unordered bookmarks select records as a set; the engine source orders its bookmarks, so
// switching to it brings the default bookmarks back, and with them range selection.
TEST(DBGridBinding, TheEngineSourceBringsBackRangeSelection)
{
    DBGridOnForm<> f(-1);
    f.grid->SetDatasetType(dstStandard);
    f.grid->SetBookmarkType(bmtNonOrdered);
    ASSERT_EQ(f.grid->GetRecordSelection(), rseBookmarkSet);
    f.grid->SetDatasetType(dstBDE);
    EXPECT_EQ(f.grid->GetBookmarkType(), bmtDefault);
    EXPECT_TRUE(f.grid->GetSelection()->GetRangeMode());
    EXPECT_EQ(f.grid->GetRecordSelection(), rseBookmarkRange);
}

TEST(DBGridBinding, AnotherOpenSourceReplacesTheFirst)
{
    DBGridOnForm<> f(20);
    f.Bind();
    auto* other = new TMemoryDataSet(f.form);
    other->GetFieldDefs()->Add("Customer", ftString, 12);
    other->CreateDataSet();
    other->AppendRecord({Variant("Ana")});
    other->AppendRecord({Variant("Luis")});
    other->First();
    auto* otherSource = new TDataSource(f.form);
    otherSource->SetDataSet(other);
    f.grid->SetDataSource(otherSource);
    ASSERT_EQ(f.grid->GetCols(), 1);
    EXPECT_EQ(f.grid->GetCol(Variant(1))->GetHeading(), "Customer");
    EXPECT_EQ(f.grid->GetRows(), 2);
    EXPECT_EQ(f.Cell(1, 2), "Luis");
    EXPECT_EQ(f.grid->GetCurrentBookmark(), other->GetBookmark());
    f.ds->Next();   // the first dataset no longer reaches the grid
    EXPECT_EQ(f.grid->GetCurrentBookmark(), other->GetBookmark());
    f.grid->SetDataSource(f.src);
    EXPECT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.Cell(1, f.grid->GetCurrentDataRow()), "C02");
}

TEST(DBGridBinding, TheDatasetGoingAwayLeavesABoundEmptyGrid)
{
    DBGridOnForm<> f(10);
    f.Bind();
    delete f.ds;
    f.ds = nullptr;
    EXPECT_TRUE(f.grid->IsDataBound()) << "still bound to its data source";
    EXPECT_FALSE(f.grid->IsSourceActive());
    EXPECT_EQ(f.grid->GetCols(), 1);
    EXPECT_EQ(f.grid->GetDBRows(), 0);
    f.Snap();
    auto* again = new TMemoryDataSet(f.form);
    FillArticles(*again, 4);
    f.src->SetDataSet(again);
    EXPECT_EQ(f.grid->GetCols(), 3);
    EXPECT_EQ(f.grid->GetRows(), 4);
    EXPECT_EQ(f.Cell(1, 4), "C04");
}

// Bound in a designer a grid gives up its cell range selection for good; at run time the
// plain setting comes back when the grid is unbound.
TEST(DBGridBinding, DesignTimeBindingGivesUpCellRanges)
{
    for (bool designing : {true, false}) {
        DBGridOnForm<> f(5);
        f.grid->SetDesigning(designing);
        f.grid->SetCellSelectMode(cmRange);
        f.Bind();
        EXPECT_EQ(f.grid->GetCellSelectMode(), cmNone) << designing;
        f.grid->SetDataSource(nullptr);
        EXPECT_EQ(f.grid->GetCellSelectMode(), designing ? cmNone : cmRange) << designing;
    }
}

// The automatic lookup dataset reads back as given.
TEST(DBGridBinding, TheAutoLookupDatasetReadsBack)
{
    DBGridOnForm<> f(5);
    EXPECT_EQ(f.grid->GetAutoLookupDataset(), nullptr);
    f.grid->SetAutoLookupDataset(f.ds);
    EXPECT_EQ(f.grid->GetAutoLookupDataset(), f.ds);
    f.grid->SetAutoLookupDataset(nullptr);
    EXPECT_EQ(f.grid->GetAutoLookupDataset(), nullptr);
}

// A bound grid stores no values of its own, whichever way the store is switched on; a combo
// list on the lookup data source it made for itself gives that source up to store values.
TEST(DBGridBinding, ABoundGridStoresNoValuesOfItsOwn)
{
    const std::vector<std::pair<const char*, std::function<void(TgdCustomDBGrid*)>>> ways = {
        {"setter", [](TgdCustomDBGrid* g) { g->SetStoreData(true); }},
        {"published", [](TgdCustomDBGrid* g) { SetOrdProp(g, "StoreData", 1); }},
    };
    for (const auto& [way, set] : ways) {
        DBGridOnForm<> f(5);
        f.Bind();
        set(f.grid);
        EXPECT_FALSE(f.grid->GetStoreData()) << way << ": bound";
        EXPECT_EQ(f.grid->GetDataSource(), f.src) << way;
        f.grid->SetDataSource(nullptr);
        set(f.grid);
        EXPECT_TRUE(f.grid->GetStoreData()) << way << ": unbound";

        auto* other = new TgdDBComboGrid(f.form);
        other->SetParent(f.form);
        other->SetDataSource(f.src);
        set(other);
        EXPECT_FALSE(other->GetStoreData()) << way << ": a list on a data source of the form";
        EXPECT_EQ(other->GetDataSource(), f.src) << way;

        auto* own = new TgdDBComboGrid(f.form);
        own->SetParent(f.form);
        own->SetAutoLookupDataset(f.ds);
        ASSERT_TRUE(own->IsDataBound());
        set(own);
        EXPECT_TRUE(own->GetStoreData()) << way << ": a list on its own lookup source";
        EXPECT_FALSE(own->GetAutoLookup()) << way;
        EXPECT_EQ(own->GetDataSource(), nullptr) << way;
        EXPECT_EQ(own->GetAutoLookupSource(), nullptr) << way;
    }
}

// Copying a data-aware grid's settings binds the copy to the same data source, unless the
// data source is excluded or is the other grid's own lookup data source.
TEST(DBGridBinding, CopiedSettingsTakeTheDataSourceUnlessExcludedOrPrivate)
{
    struct Case {
        const char* name;
        bool ownLookup;
        std::function<void(TgdCustomDBGrid* copy, TgdCustomDBGrid* from)> copyFrom;
        bool takesSource;
    };
    const std::vector<Case> cases = {
        {"grid settings", false, [](auto* copy, auto* from) { copy->AssignProperties(from, {pkGrid}, false); }, true},
        {"assign", false, [](auto* copy, auto* from) { copy->Assign(from); }, true},
        {"excluded", false, [](auto* copy, auto* from) { copy->AssignGridProperties(from, "Cols;DATASOURCE;"); },
         false},
        {"own lookup, grid settings", true,
         [](auto* copy, auto* from) { copy->AssignProperties(from, {pkGrid}, false); }, false},
        {"own lookup, assign", true, [](auto* copy, auto* from) { copy->Assign(from); }, false},
    };
    for (const Case& c : cases) {
        DBGridOnForm<> f(5);
        TgdCustomDBGrid* from = f.grid;
        if (c.ownLookup) {
            auto* list = new TgdDBComboGrid(f.form);
            list->SetParent(f.form);
            list->SetAutoLookupDataset(f.ds);
            from = list;
        } else {
            f.Bind();
        }
        auto* copy = new TgdDBGrid(f.form);
        copy->SetParent(f.form);
        auto* before = new TDataSource(f.form);
        before->SetDataSet(f.ds);
        copy->SetDataSource(before);
        c.copyFrom(copy, from);
        TDataSource* expected = c.takesSource ? from->GetDataSource() : c.ownLookup ? nullptr : before;
        EXPECT_EQ(copy->GetDataSource(), expected) << c.name;
        EXPECT_EQ(copy->IsDataBound(), expected != nullptr) << c.name;
    }
}

namespace {

// The text of a grid written alone, against an ancestor grid when one is given.
String FormTextOf(TgdDBGrid* grid, TgdDBGrid* ancestor)
{
    TMemoryStream bin, text;
    WriteDescendent(&bin, grid, ancestor);
    bin.SetPosition(0);
    ObjectBinaryToText(&bin, &text);
    return String(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
}

}  // namespace

// Columns that follow the dataset's fields are not carried by a form: they come from the
// fields again. Designed columns are, in full against an ancestor whose columns followed its
// fields; nothing of the columns is written while a layout stream holds the grid's own settings.
TEST(DBGridBinding, AFormCarriesDesignedColumnsOnly)
{
    struct Case {
        const char* name;
        bool bound;
        TgdFieldState state;
        int ancestor;   // 0 none, else the ancestor's field state + 1
        bool locked;
        bool colProperties, colPropCount;
    };
    const Case cases[] = {
        {"bound, columns of the fields", true, fsDefault, 0, false, false, false},
        {"unbound, columns of its own", false, fsDefault, 0, false, true, false},
        {"designed against an ancestor following its fields", true, fsCustomized, fsDefault + 1, false, true, true},
        {"designed against the same designed columns", true, fsCustomized, fsCustomized + 1, false, false, true},
        {"designed, properties locked", true, fsCustomized, fsDefault + 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DBGridOnForm<> f(5);
        TgdDBGrid* ancestor = nullptr;
        for (TgdDBGrid* g : {f.grid, c.ancestor ? new TgdDBGrid(f.form) : nullptr}) {
            if (!g)
                continue;
            g->SetParent(f.form);
            if (c.bound)
                g->SetDataSource(f.src);
            g->GetCol(Variant(2))->SetHeading("Designed");
            if (g != f.grid)
                ancestor = g;
        }
        f.grid->SetFieldState(c.state);
        if (ancestor)
            ancestor->SetFieldState(TgdFieldState(c.ancestor - 1));
        if (c.locked)
            f.grid->LockPropStreaming(false);
        const String text = FormTextOf(f.grid, ancestor);
        EXPECT_EQ(text.find("ColProperties") != String::npos, c.colProperties) << text;
        EXPECT_EQ(text.find("ColPropCount") != String::npos, c.colPropCount) << text;
        if (c.colProperties && c.bound) {
            EXPECT_NE(text.find("DataCol = 3"), String::npos) << "every column: " << text;
        }
    }
}

// A field made on the grid's form changes the field layout the grid reports; a field made
// on another owner, or while the grid has no dataset, does not reach it.
TEST(DBGridBinding, AFieldMadeOnTheFormIsSeenByTheGrid)
{
    struct Case {
        const char* name;
        bool bound, onForm;
        Integer layoutChanges;
    };
    const Case cases[] = {
        {"on the form", true, true, 1},
        {"on the dataset", true, false, 0},
        {"no dataset", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DBGridOnForm<> f(5);
        if (c.bound)
            f.Bind();
        Integer layoutChanges = 0;
        f.grid->OnFieldLayoutChange = [&](TObject*) { ++layoutChanges; };
        auto* field = new TStringField(c.onForm ? static_cast<TComponent*>(f.form) : f.ds);
        EXPECT_EQ(layoutChanges, c.layoutChanges);
        EXPECT_EQ(f.grid->GetCols(), c.bound ? 3 : 4) << "the field is no field of the dataset yet";
        delete field;
    }
}
