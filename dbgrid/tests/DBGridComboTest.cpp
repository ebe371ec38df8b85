// Combos of a data-aware grid whose list is bound to a dataset: the list's size follows the
// records it has, typed characters and the cell's text are looked up among all its records,
// the record found is shown where AutoSearch says, and a lookup field's combo writes the
// chosen record's key.

#include "dbgrid/tests/DBGridTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDDropDown.h"

#include "platform/core/DateTime.h"
#include "platform/data/Fields.h"
#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// An editing grid over the articles whose Name column offers a combo listing the words of
// a dataset of its own; the current cell is on that column of the first record.
struct DBComboCell {
    DBGridOnForm<> f{5, 300, 300};
    WordList wordList;
    TMemoryDataSet* words = wordList.words;
    TDataSource* wordSource = wordList.source;
    TgdCombo* combo = nullptr;

    DBComboCell(const std::vector<String>& entries, bool sorted, Integer dropDownRows = 4,
                TgdComboAutoSearchType autoSearch = asTop)
        : wordList(f.form, entries)
    {
        f.grid->SetGridMode(gmEdit);
        f.Bind();
        TgdCol* col = f.grid->DBColAt(2);
        col->SetButtonType(btCombo);
        combo = col->CreateCombo();
        combo->SetValueColSorted(sorted);
        combo->SetAutoSearch(autoSearch);
        combo->SetDropDownRows(dropDownRows);
        dynamic_cast<TgdDBComboGrid*>(combo->GetGrid())->SetDataSource(wordSource);
        f.grid->SetFocus();
        f.grid->MoveToCell(f.grid->DBColAt(2)->GetDisplayCol(), 1);
        f.grid->PrepareComboForCell(2, 1);
        plat::test::RunUntilIdle();
    }
    TgdDBComboGrid* List() { return dynamic_cast<TgdDBComboGrid*>(f.grid->GetComboList()); }
    String CellText() { return VarToStr(f.grid->GetCurrentCell()->GetValue()); }
    // A character typed into the cell: the list's value for it becomes the cell's.
    String Type(char ch)
    {
        Variant value;
        f.grid->ComboSearchValue(ch, value);
        f.grid->AcceptDropDownValue(value);
        return VarIsEmpty(value) ? String("(none)") : VarToStr(value);
    }
    // The list's text in its display row.
    String ListRow(Integer row) { return VarToStr(List()->ReadCellValue(1, row)); }
};

struct Keystroke {
    UInt64 waitMs;
    char ch;
    const char* shows;
};

void ExpectTyping(DBComboCell& cell, const std::vector<Keystroke>& strokes)
{
    for (size_t i = 0; i < strokes.size(); ++i) {
        plat::test::Advance(strokes[i].waitMs);
        EXPECT_EQ(cell.Type(strokes[i].ch), strokes[i].shows) << "keystroke " << i << " '" << strokes[i].ch << "'";
    }
}

std::vector<String> Items(Integer count)
{
    std::vector<String> items;
    for (Integer k = 1; k <= count; ++k)
        items.push_back(Format("item%.2d", {k}));
    return items;
}

}  // namespace

TEST(DBGridCombo, TheListIsAsHighAsItsRecords)
{
    const struct {
        Integer records;
        Integer rows;
    } cases[] = {{2, 2}, {0, 1}, {6, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records");
        DBComboCell cell(Items(c.records), false, 4);
        TgdDBComboGrid* list = cell.List();
        list->SetHeadingOn(true);
        list->SetBorderStyle(bsSingle);
        plat::test::PressKeys("F4");
        ASSERT_TRUE(cell.f.grid->IsComboDroppedDown());
        const Integer expected =
            2 * GetSystemMetrics(SM_CYBORDER) + list->GetHeadingHeight() + c.rows * list->GetDefaultRowHeight();
        EXPECT_EQ(list->GetHeight(), expected);
        if (c.records > 0) {
            EXPECT_EQ(cell.ListRow(1), "item01") << "the list opens on its first record";
            EXPECT_EQ(cell.words->GetRecNo(), 1);
        }
        plat::test::PressKeys("Escape");
    }
}

TEST(DBGridCombo, SortedRecordsAreSearchedByThePrefixTypedWithinTwoSeconds)
{
    DBComboCell cell({"apple", "banana", "berry", "brown", "cherry"}, true);
    ExpectTyping(cell, {
                           {0, 'b', "banana"},
                           {1500, 'r', "brown"},     // "br" within two seconds
                           {2000, 'b', "banana"},    // two seconds later a new search
                           {100, 'b', "berry"},      // no "bb": the next record with b
                           {100, 'x', "(none)"},     // nothing begins with "bx"
                           {3000, 'c', "cherry"},
                       });
    EXPECT_EQ(cell.CellText(), "cherry");
    EXPECT_EQ(cell.f.grid->GetComboSearchText(), "c");
}

TEST(DBGridCombo, UnsortedRecordsAreWalkedByTheirFirstLetterAndWrapRound)
{
    DBComboCell cell({"cherry", "bread", "apple", "bacon", "banana"}, false);
    ExpectTyping(cell, {
                           {0, 'b', "bread"},
                           {0, 'b', "bacon"},
                           {0, 'b', "banana"},
                           {0, 'b', "bread"},     // past the last one: from the first record
                           {0, 'a', "apple"},
                           {0, 'z', "(none)"},
                       });
    EXPECT_EQ(cell.CellText(), "apple");
    EXPECT_EQ(VarToStr(cell.words->FieldByName("Word")->GetAsString()), "apple")
        << "the list's dataset stays on the last record found";
}

TEST(DBGridCombo, TheFoundRecordIsShownWhereAutoSearchSays)
{
    // The record first heads the list; from its line there (P) the list then moves back,
    // for asBottom when P < 5, for asCenter only when P < 5 div 2. Near the end the list
    // cannot start with the record.
    const struct {
        TgdComboAutoSearchType autoSearch;
        const char* found;
        const char* top;
        Integer line;
    } cases[] = {
        {asTop, "item10", "item10", 1},    {asBottom, "item10", "item06", 5}, {asCenter, "item10", "item08", 3},
        {asTop, "item18", "item16", 3},    {asBottom, "item18", "item14", 5}, {asCenter, "item18", "item16", 3},
        {asCenter, "item17", "item16", 2}, {asCenter, "item02", "item01", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Integer(c.autoSearch) << " " << c.found);
        DBComboCell cell(Items(20), false, 5, c.autoSearch);
        cell.f.grid->GetCurrentCell()->SetValue(Variant(String(c.found)), true, true);
        plat::test::PressKeys("F4");
        ASSERT_TRUE(cell.f.grid->IsComboDroppedDown());
        TgdDBComboGrid* list = cell.List();
        ASSERT_EQ(list->FullVisibleRowCount(), 5);
        EXPECT_EQ(cell.ListRow(1), c.top);
        EXPECT_EQ(list->GetCurrentDisplayRow(), c.line);
        EXPECT_EQ(cell.ListRow(c.line), c.found);
        EXPECT_EQ(cell.words->FieldByName("Word")->GetAsString(), c.found);
        plat::test::PressKeys("Escape");
    }
}

TEST(DBGridCombo, AutoFillNeedsASearch)
{
    DBComboCell cell({"x"}, false);
    cell.combo->SetAutoSearch(asNone);
    cell.combo->SetAutoFill(true);
    EXPECT_EQ(cell.combo->GetAutoSearch(), asTop);
    cell.combo->SetAutoSearch(asBottom);
    cell.combo->SetAutoFill(false);
    cell.combo->SetAutoFill(true);
    EXPECT_EQ(cell.combo->GetAutoSearch(), asBottom) << "a search already chosen stays";
}

namespace {

// Sales whose Customer lookup field shows the name of the customer whose Id the record's
// CustId holds; one sale, of customer 7 (Alder).
struct LookupSales {
    DBGridOnForm<> f{-1, 300, 300};
    TMemoryDataSet* customers = new TMemoryDataSet(f.form);
    TIntegerField* custId = nullptr;

    LookupSales()
    {
        customers->GetFieldDefs()->Add("Id", ftInteger);
        customers->GetFieldDefs()->Add("Name", ftString, 20);
        customers->CreateDataSet();
        customers->AppendRecord({Variant(7), Variant("Alder")});
        customers->AppendRecord({Variant(9), Variant("Birch")});
        customers->AppendRecord({Variant(4), Variant("Cedar")});
        customers->First();

        auto* code = new TStringField(f.ds);
        code->SetFieldName("Code");
        code->SetSize(10);
        code->SetDataSet(f.ds);
        custId = new TIntegerField(f.ds);
        custId->SetFieldName("CustId");
        custId->SetDataSet(f.ds);
        auto* customer = new TStringField(f.ds);
        customer->SetFieldName("Customer");
        customer->SetFieldKind(fkLookup);
        customer->SetLookupDataSet(customers);
        customer->SetKeyFields("CustId");
        customer->SetLookupKeyFields("Id");
        customer->SetLookupResultField("Name");
        customer->SetDataSet(f.ds);
        f.ds->CreateDataSet();
        f.ds->AppendRecord({Variant("S1"), Variant(7)});
        f.ds->First();
    }
    // The grid edits, bound, with a combo on the Customer column and the current cell there.
    TgdCol* EditCustomer()
    {
        f.grid->SetGridMode(gmEdit);
        f.grid->SetAutoInsert(false);
        f.Bind();
        TgdCol* col = f.grid->DBColAt(3);
        col->SetButtonType(btCombo);
        col->CreateCombo();
        f.grid->SetFocus();
        f.grid->MoveToCell(col->GetDisplayCol(), 1);
        plat::test::RunUntilIdle();
        return col;
    }
};

}  // namespace

TEST(DBGridCombo, ALookupFieldsComboWritesTheChosenKey)
{
    LookupSales sales;
    auto& f = sales.f;
    TMemoryDataSet* customers = sales.customers;
    TIntegerField* custId = sales.custId;
    TgdCol* col = sales.EditCustomer();
    ASSERT_EQ(f.grid->GetCols(), 3);
    ASSERT_EQ(f.Cell(3, 1), "Alder");

    plat::test::PressKeys("F4");
    ASSERT_TRUE(f.grid->IsComboDroppedDown());
    auto* list = dynamic_cast<TgdDBComboGrid*>(f.grid->GetComboList());
    ASSERT_TRUE(list->IsDataBound());
    EXPECT_EQ(list->GetDataSource()->GetDataSet(), customers);
    EXPECT_EQ(list->GetCols(), 1) << "only the shown field";
    EXPECT_EQ(VarToStr(list->ReadCellValue(1, 2)), "Birch");
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Enter");
    EXPECT_FALSE(f.grid->IsComboDroppedDown());
    EXPECT_EQ(custId->GetAsInteger(), 9) << "the key of the chosen record, not its name";
    EXPECT_EQ(f.Cell(3, 1), "Birch");
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.ds->GetState(), dsBrowse);
    f.ds->First();
    EXPECT_EQ(f.ds->FieldByName("CustId")->GetAsInteger(), 9);

    // A list-only lookup cell takes the key of the record its typed letter finds.
    col->SetDropDownStyle(ddDropDownList);
    f.grid->ResetCombo(false);
    plat::test::TypeText("c");
    EXPECT_EQ(custId->GetAsInteger(), 4);
    EXPECT_EQ(f.Cell(3, 1), "Cedar");
}

// OnComboInit sees a lookup field's list already bound to the lookup records.
TEST(DBGridCombo, ALookupListIsFilledBeforeOnComboInit)
{
    LookupSales sales;
    auto& f = sales.f;
    sales.EditCustomer();
    std::vector<String> seen;
    f.grid->OnComboInit = [&](TObject*, TgdBaseGrid* list, Integer, const Variant&) {
        auto* lookup = dynamic_cast<TgdDBComboGrid*>(list);
        seen.push_back(Format("bound %d, %d rows, %d cols",
                              {Integer(lookup->IsDataBound()), lookup->GetRows(), lookup->GetCols()}));
    };
    plat::test::PressKeys("F4");
    ASSERT_TRUE(f.grid->IsComboDroppedDown());
    EXPECT_EQ(seen, (std::vector<String>{"bound 1, 3 rows, 1 cols"}));
}

namespace {

// The sales grid being designed, its list open under the Customer cell on the form.
struct DesignedLookupList : LookupSales {
    TgdDBComboGrid* list = nullptr;
    TDataSource* other = new TDataSource(f.form);

    DesignedLookupList()
    {
        other->SetDataSet(f.ds);
        f.grid->SetDesigning(true);
        f.Bind();
        TgdCol* col = f.grid->DBColAt(3);
        col->SetButtonType(btCombo);
        col->CreateCombo();
        f.grid->MoveToCell(col->GetDisplayCol(), 1);
        f.grid->DropDownCombo(3, 1);
        list = dynamic_cast<TgdDBComboGrid*>(f.grid->GetComboList());
    }
    TDataSet* Shown() { return list->GetDataSource() ? list->GetDataSource()->GetDataSet() : nullptr; }
};

}  // namespace

// A designer switching the list's settings sees the list at once: the lookup dataset comes
// back with AutoLookup, a data source of the designer's replaces the lookup.
TEST(DBGridCombo, ALookupListBeingDesignedFollowsItsSettings)
{
    DesignedLookupList d;
    ASSERT_TRUE(d.f.grid->IsComboDroppedDown());
    ASSERT_EQ(d.list->GetParent(), d.f.form) << "designed on the grid's form";
    EXPECT_EQ(d.Shown(), d.customers);

    d.list->SetAutoLookup(false);
    EXPECT_EQ(d.Shown(), nullptr);
    d.list->SetAutoLookup(true);
    EXPECT_EQ(d.Shown(), d.customers);
    EXPECT_EQ(d.list->GetCols(), 1);
    EXPECT_EQ(VarToStr(d.list->ReadCellValue(1, 2)), "Birch");

    // The designer's own data source: no lookup any more.
    d.list->SetDataSource(d.other);
    EXPECT_FALSE(d.list->GetAutoLookup());
    EXPECT_EQ(d.list->GetAutoLookupSource(), nullptr);
    EXPECT_EQ(d.Shown(), d.f.ds);
    // Cleared with AutoLookup on again: the lookup field's dataset once more.
    d.list->SetAutoLookup(true);
    EXPECT_EQ(d.Shown(), d.customers);
    d.f.grid->CloseDropDowns(false);
}

// A list being designed is as high as the rows it shows: its records, up to DropDownRows.
TEST(DBGridCombo, AListBeingDesignedIsAsHighAsItsRecords)
{
    DesignedLookupList d;
    const Integer row = d.list->GetDefaultRowHeight();
    const Integer heading = d.list->GetHeadingOn() ? d.list->GetHeadingHeight() : 0;
    for (const auto& [dropDownRows, shown] : {std::pair{2, 2}, {6, 3}, {1, 1}}) {
        d.list->SetDropDownRows(dropDownRows);
        EXPECT_EQ(d.list->GetClientHeight(), heading + shown * row) << dropDownRows;
    }
    d.customers->Close();
    d.list->SetDropDownRows(5);
    EXPECT_EQ(d.list->GetClientHeight(), heading + 5 * row) << "no records to count: the rows asked for";
    d.f.grid->CloseDropDowns(false);
}

TEST(DBGridCombo, TheDateTimeDropDownOpensOnTheFieldsValue)
{
    DBGridOnForm<> f(-1, 300, 300);
    f.ds->GetFieldDefs()->Add("Code", ftString, 10);
    f.ds->GetFieldDefs()->Add("Sold", ftDateTime);
    f.ds->CreateDataSet();
    const TDateTime first = EncodeDate(2024, 1, 31) + EncodeTime(10, 30, 15, 0);
    const TDateTime second = EncodeDate(2023, 12, 24);
    f.ds->AppendRecord({Variant("A"), VarFromDateTime(first)});
    f.ds->AppendRecord({Variant("B"), VarFromDateTime(second)});
    f.ds->AppendRecord({Variant("C"), Null()});
    f.ds->First();
    // A display text that does not read back as a date.
    static_cast<TDateTimeField*>(f.ds->FieldByName("Sold"))->SetDisplayFormat("dd mmm yyyy \"sold\"");
    f.grid->SetGridMode(gmEdit);
    f.Bind();
    f.grid->MoveToCell(2, 1);
    Variant value;
    f.grid->GetCurrentCellDateTime(value);
    EXPECT_DOUBLE_EQ(value.AsDouble(), first);
    f.ds->Next();
    f.grid->GetCurrentCellDateTime(value);
    EXPECT_DOUBLE_EQ(value.AsDouble(), second);

    // A Null date opens on now.
    f.ds->Next();
    f.grid->GetCurrentCellDateTime(value);
    EXPECT_DOUBLE_EQ(value.AsDouble(), Now());
}

TEST(DBGridCombo, KeysTypedIntoTheCellReplaceTheCompletedPart)
{
    const struct { const char* keys; const char* text; Integer selStart, selLength; } cases[] = {
        {"ba", "Banana", 2, 4},
        {"bx", "Bx", 2, 0},
    };
    for (const auto& c : cases) {
        DBComboCell cell({"Cherry", "Apple", "Banana"}, false);
        cell.combo->SetAutoFill(true);
        cell.f.grid->ResetCombo(false);
        cell.f.grid->PrepareComboForCell(2, 1);
        plat::test::TypeText(c.keys);
        TgdCurrentCell* current = cell.f.grid->GetCurrentCell();
        EXPECT_EQ(cell.CellText(), c.text) << c.keys;
        EXPECT_EQ(current->GetSelStart(), c.selStart) << c.keys;
        EXPECT_EQ(current->GetSelLength(), c.selLength) << c.keys;
    }
}

TEST(DBGridCombo, TypedTextIsCompletedFromTheRecordsAndAFailedSearchLeavesTheList)
{
    DBComboCell cell({"Cherry", "Apple", "Banana"}, false);
    cell.combo->SetAutoFill(true);
    cell.f.grid->ResetCombo(false);
    cell.f.grid->PrepareComboForCell(2, 1);
    // A typed cell text is completed from the records (in the records' case).
    TgdCurrentCell* current = cell.f.grid->GetCurrentCell();
    current->SetValue(Variant(String("ba")), true, true);
    EXPECT_TRUE(cell.f.grid->ComboAutoFill(false));
    EXPECT_EQ(cell.CellText(), "Banana");
    EXPECT_EQ(cell.words->FieldByName("Word")->GetAsString(), "Banana");

    // Nothing begins with the text: the list's dataset stays on its record.
    cell.words->First();
    cell.words->Next();
    current->SetValue(Variant(String("zz")), true, true);
    EXPECT_FALSE(cell.f.grid->ComboAutoFill(false));
    cell.f.grid->ComboLocateCellValue();
    EXPECT_EQ(cell.words->FieldByName("Word")->GetAsString(), "Apple");
    EXPECT_EQ(cell.CellText(), "zz");
}

namespace {

// An editing grid over five articles whose Name column offers a combo listing the grid's
// own records by name; the current cell is on that column of the third record.
struct OwnRecordsCombo {
    DBGridOnForm<> f{5, 300, 300};
    TgdCol* col = nullptr;

    OwnRecordsCombo()
    {
        f.grid->SetGridMode(gmEdit);
        f.Bind();
        col = f.grid->DBColAt(2);
        col->SetButtonType(btCombo);
        TgdCombo* combo = col->CreateCombo();
        combo->SetAutoSearch(asTop);
        combo->SetValueCol(2);
        dynamic_cast<TgdDBComboGrid*>(combo->GetGrid())->SetDataSource(f.src);
        f.grid->SetFocus();
        f.grid->MoveToCell(col->GetDisplayCol(), 3);
        plat::test::RunUntilIdle();
    }
    String NameOf(Integer k)
    {
        f.ds->SetBookmark(f.BookmarkOf(k));
        return f.ds->FieldByName("Name")->GetAsString();
    }
    TgdDBComboGrid* List() { return dynamic_cast<TgdDBComboGrid*>(f.grid->GetComboList()); }
};

}  // namespace

TEST(DBGridCombo, AListOfTheGridsOwnRecordsLeavesTheGridOnItsRecord)
{
    OwnRecordsCombo c;
    // A value typed before the list opens is kept: the record is posted before the list moves.
    plat::test::TypeText("Zed");
    plat::test::PressKeys("F4");
    ASSERT_TRUE(c.f.grid->IsComboDroppedDown());
    EXPECT_EQ(c.f.ds->GetState(), dsBrowse);
    EXPECT_EQ(c.f.ds->FieldByName("Name")->GetAsString(), "Zed");
    EXPECT_EQ(c.f.ds->GetRecNo(), 3);
    EXPECT_EQ(c.List()->GetCurrentBookmark(), c.f.BookmarkOf(3)) << "the list opens on the grid's record";

    // Walking the list moves the shared dataset; the grid keeps its row and gets its record
    // back before the chosen value is written into it.
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Down");
    EXPECT_EQ(c.f.grid->GetCurrentBookmark(), c.f.BookmarkOf(3));
    plat::test::PressKeys("Enter");
    EXPECT_FALSE(c.f.grid->IsComboDroppedDown());
    EXPECT_EQ(c.f.ds->GetRecNo(), 3);
    EXPECT_EQ(VarToStr(c.f.grid->GetCurrentCell()->GetValue()), "Name 5");

    // Closed without a choice: back on the record as well.
    plat::test::PressKeys("F4");
    plat::test::PressKeys("Up");
    plat::test::PressKeys("Escape");
    EXPECT_FALSE(c.f.grid->IsComboDroppedDown());
    EXPECT_EQ(c.f.ds->GetRecNo(), 3);

    plat::test::PressKeys("Down");
    EXPECT_EQ(c.f.ds->GetState(), dsBrowse);
    const std::vector<String> names{c.NameOf(1), c.NameOf(2), c.NameOf(3), c.NameOf(4), c.NameOf(5)};
    EXPECT_EQ(names, (std::vector<String>{"Name 1", "Name 2", "Name 5", "Name 4", "Name 5"}));
}

TEST(DBGridCombo, TypingIntoAListOnlyCellOfTheGridsOwnRecordsStaysOnTheRecord)
{
    OwnRecordsCombo c;
    c.col->SetDropDownStyle(ddDropDownList);
    c.f.grid->ResetCombo(false);
    // Unsorted: the letter walks on from the record whose name the cell shows.
    plat::test::TypeText("N");
    EXPECT_EQ(c.f.ds->GetRecNo(), 3);
    EXPECT_EQ(VarToStr(c.f.grid->GetCurrentCell()->GetValue()), "Name 4");
    plat::test::PressKeys("Down");
    EXPECT_EQ(c.NameOf(3), "Name 4");
    EXPECT_EQ(c.NameOf(4), "Name 4");
}

// A click on a record of the open list hands its value to the cell; an OnClickCell handler
// of the list takes the click instead, merely by being assigned.
TEST(DBGridCombo, AListClickGoesToTheCellUnlessTheListHasAClickHandler)
{
    for (const bool handler : {false, true}) {
        SCOPED_TRACE(handler ? "with a handler" : "without a handler");
        DBComboCell cell({"alpha", "beta", "gamma"}, true);
        plat::test::PressKeys("F4");
        ASSERT_TRUE(cell.f.grid->IsComboDroppedDown());
        TgdDBComboGrid* list = cell.List();
        ASSERT_EQ(cell.ListRow(2), "beta");
        std::vector<String> clicked;
        if (handler)
            list->OnClickCell = [&](TObject*, Integer, const Variant& row, Integer, const Variant&, TgdClickPosition,
                                    TgdClickPosition) { clicked.push_back(VarToStr(row)); };
        const TRect r = list->CellRect(1, 2);
        plat::test::Click(list, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        if (handler) {
            EXPECT_EQ(clicked, (std::vector<String>{cell.wordList.words->GetBookmark()}));
            EXPECT_TRUE(cell.f.grid->IsComboDroppedDown());
            EXPECT_EQ(cell.f.Cell(2, 1), "Name 1");
        } else {
            EXPECT_FALSE(cell.f.grid->IsComboDroppedDown());
            EXPECT_EQ(cell.CellText(), "beta");
        }
    }
}

// However a record of a bound list is chosen, the value event names it by its bookmark and
// the cell takes the value of that record, for a list of its own records and for a lookup
// field's list alike.
TEST(DBGridCombo, TheChosenRecordIsNamedByItsBookmark)
{
    enum Way { byEnter, byClick, byTyping };
    for (const Way way : {byEnter, byClick, byTyping}) {
        SCOPED_TRACE(way == byEnter ? "Enter" : way == byClick ? "click" : "typing");
        // A list of words: the third one chosen.
        {
            DBComboCell cell({"apple", "banana", "cherry"}, true);
            std::vector<Variant> named;
            cell.f.grid->OnComboGetValue = [&](TObject*, TgdBaseGrid*, Integer, const Variant&, const Variant& comboRow,
                                               Variant&) { named.push_back(comboRow); };
            String third;
            for (cell.words->First(); !cell.words->Eof(); cell.words->Next())
                third = cell.words->GetBookmark();
            cell.words->First();
            if (way == byTyping) {
                cell.Type('c');
            } else {
                plat::test::PressKeys("F4");
                ASSERT_TRUE(cell.f.grid->IsComboDroppedDown());
                if (way == byEnter) {
                    plat::test::PressKeys("Down");
                    plat::test::PressKeys("Down");
                    plat::test::PressKeys("Enter");
                } else {
                    const TRect r = cell.List()->CellRect(1, 3);
                    plat::test::Click(cell.List(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
                }
            }
            EXPECT_EQ(cell.CellText(), "cherry");
            ASSERT_EQ(named.size(), 1u);
            EXPECT_TRUE(VarIsStr(named[0]));
            EXPECT_EQ(VarToStr(named[0]), third);
        }
        // A lookup field's list: the second customer chosen, its key written.
        {
            LookupSales sales;
            auto& f = sales.f;
            TgdCol* col = sales.EditCustomer();
            std::vector<Variant> named;
            f.grid->OnComboGetValue = [&](TObject*, TgdBaseGrid*, Integer, const Variant&, const Variant& comboRow,
                                          Variant&) { named.push_back(comboRow); };
            sales.customers->First();
            sales.customers->Next();
            const String second = sales.customers->GetBookmark();
            sales.customers->First();
            if (way == byTyping) {
                // A list-only cell takes the record its typed letter finds.
                col->SetDropDownStyle(ddDropDownList);
                f.grid->ResetCombo(false);
                plat::test::TypeText("b");
            } else {
                plat::test::PressKeys("F4");
                ASSERT_TRUE(f.grid->IsComboDroppedDown());
                auto* list = dynamic_cast<TgdDBComboGrid*>(f.grid->GetComboList());
                if (way == byEnter) {
                    plat::test::PressKeys("Down");
                    plat::test::PressKeys("Enter");
                } else {
                    const TRect r = list->CellRect(1, 2);
                    plat::test::Click(list, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
                }
            }
            EXPECT_EQ(sales.custId->GetAsInteger(), 9);
            EXPECT_EQ(f.Cell(3, 1), "Birch");
            ASSERT_FALSE(named.empty());
            EXPECT_TRUE(VarIsStr(named.back()));
            EXPECT_EQ(VarToStr(named.back()), second);
        }
    }
}

// With record ids in use, the combo's and the date/time drop-down's events name the grid's
// record by its bookmark; the event asking the chosen value names it as the grid's DataRow,
// by its id.
TEST(DBGridCombo, WithRecordIdsTheDropDownEventsNameTheRecordByBookmarkAndTheValueByItsId)
{
    DBComboCell cell({"apple", "banana", "cherry"}, true);
    auto& f = cell.f;
    f.grid->SetUseRecordIds(true);
    f.grid->SetOnGetRecordID([&](TObject*, const Variant&, Variant& id) { id = Variant("id-" + f.Code()); });
    ASSERT_TRUE(f.grid->UsesRecordIds());
    std::vector<String> log;
    auto comboEvent = [&log](const char* what) {
        return [&log, what](TObject*, TgdBaseGrid*, Integer, const Variant& row) {
            log.push_back(String(what) + " " + VarToStr(row));
        };
    };
    auto dateTimeEvent = [&log](const char* what) {
        return [&log, what](TObject*, TgdDateTimeDefComponent*, Integer, const Variant& row) {
            log.push_back(String(what) + " " + VarToStr(row));
        };
    };
    f.grid->OnComboInit = comboEvent("init");
    f.grid->OnComboDropDown = comboEvent("drop down");
    f.grid->OnComboRollUp = comboEvent("roll up");
    f.grid->OnComboGetValue = [&log](TObject*, TgdBaseGrid*, Integer, const Variant& row, const Variant&, Variant&) {
        log.push_back("value " + VarToStr(row));
    };
    f.grid->OnDateTimeInit = dateTimeEvent("date init");
    f.grid->OnDateTimeDropDown = dateTimeEvent("date drop down");
    f.grid->OnDateTimeRollUp = dateTimeEvent("date roll up");
    f.grid->OnDateTimeGetValue = [&log](TObject*, TgdDateTimeDefComponent*, Integer, const Variant& row, Variant&) {
        log.push_back("date value " + VarToStr(row));
    };
    f.ds->Next();
    f.grid->ResetCombo(false);
    plat::test::RunUntilIdle();
    const String second = f.BookmarkOf(2);
    log.clear();
    plat::test::PressKeys("F4");
    ASSERT_TRUE(f.grid->IsComboDroppedDown());
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Enter");
    EXPECT_EQ(cell.CellText(), "banana");
    EXPECT_EQ(log, (std::vector<String>{"init " + second, "drop down " + second, "value id-C02", "roll up " + second}));

    // The price column opens a date/time drop-down.
    f.grid->DBColAt(3)->SetButtonType(btDateTimeDropDown);
    f.grid->DBColAt(3)->SetDateTimeDef(new TgdDateTimeDefComponent(f.form));
    f.grid->MoveToCell(f.grid->DBColAt(3)->GetDisplayCol(), f.grid->GetCurrentDisplayRow());
    plat::test::RunUntilIdle();
    log.clear();
    plat::test::PressKeys("F4");
    plat::test::PressKeys("Enter");
    EXPECT_EQ(log, (std::vector<String>{"date init " + second, "date drop down " + second, "date value " + second,
                                        "date roll up " + second}));
}

// Turning AutoLookup on gives up the list's own values and data source, also when it was
// on already.
TEST(DBGridCombo, TurningAutoLookupOnLeavesTheListWithoutDataOfItsOwn)
{
    const struct {
        const char* name;
        bool storeData;
    } cases[] = {{"a list bound to a dataset of its own", false}, {"a list storing its own values", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBComboCell cell({"apple", "banana"}, false);
        TgdDBComboGrid* list = cell.List();
        if (c.storeData) {
            list->SetDataSource(nullptr);
            list->SetStoreData(true);
        }
        ASSERT_TRUE(list->GetAutoLookup());
        ASSERT_TRUE(list->GetStoreData() || list->GetDataSource());
        list->SetAutoLookup(true);
        EXPECT_TRUE(list->GetAutoLookup());
        EXPECT_FALSE(list->GetStoreData());
        EXPECT_EQ(list->GetDataSource(), nullptr);
    }
}
