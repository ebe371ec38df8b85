// The till's lists after the keys a cashier presses in them, in any order and count: what
// each key leaves on the screen (painted only where it changed) is what a full repaint
// draws, in list-box and in browse mode.
#include "SaleScreenFixture.h"

#include "app/Statements.h"
#include "app/UnitOfCustomList.h"
#include "app/UnitOfNewInput.h"
#include "app/UnitOfSelectDanCode.h"
#include "app/UnitOfViewProp.h"

#include "dbgrid/GDDBGrid.h"
#include "platform/core/Format.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace apptest;

// Where the grid on the screen differs from what a full repaint draws ("" nowhere).
String DifferenceFromRepaint(TgdBaseGrid* grid)
{
    pt::RunUntilIdle();
    const pt::Picture shown = pt::Snapshot(grid);
    grid->Invalidate();
    const pt::Picture repainted = pt::Snapshot(grid);
    if (shown.width != repainted.width || shown.px.size() != repainted.px.size())
        return "another size";
    for (size_t i = 0; i < shown.px.size(); ++i)
        if (shown.px[i] != repainted.px[i]) {
            const Integer y = Integer(i) / shown.width;
            return "pixel row " + IntToStr(y) + ", grid row " + IntToStr(grid->MouseCoord(0, y).Y);
        }
    return String();
}

// The keys pressed: a walk over the keys, each pressed one to three times in a row, drawn
// from a fixed seed so that every run presses the same, after `first`.
std::vector<String> KeyWalk(std::vector<String> first, const std::vector<String>& keys, size_t steps)
{
    std::vector<String> walk = std::move(first);
    Cardinal state = 151;
    for (size_t step = 0; step < steps; ++step) {
        state = state * 1103515245u + 12345u;
        const String& key = keys[(state >> 16) % keys.size()];
        walk.insert(walk.end(), 1 + (state >> 8) % 3, key);
    }
    return walk;
}

const std::vector<String> kListKeys = {"Up", "Down", "PgUp", "PgDn", "Home", "End", "Ctrl+Home", "Ctrl+End"};

// The moves that left a row blank in the article lookup: k Downs from the first record,
// then PgDn.
std::vector<String> DownsThenPgDn()
{
    std::vector<String> keys;
    for (Integer downs = 1; downs <= 4; ++downs) {
        keys.push_back("Ctrl+Home");
        keys.insert(keys.end(), size_t(downs), "Down");
        keys.push_back("PgDn");
    }
    return keys;
}

class ListKeys : public SaleScreenTest {
protected:
    // Presses the walk into the grid, in list-box then in browse mode, each time from
    // where `start` puts it, and compares the picture after each key; `start` also gives
    // the keys their place.
    static void Walk(TgdBaseGrid* grid, const std::vector<String>& walk, const std::function<void()>& start)
    {
        for (TgdGridMode mode : {gmListBox, gmBrowse}) {
            SCOPED_TRACE(mode == gmListBox ? "list-box mode" : "browse mode");
            grid->SetGridMode(mode);
            start();
            String pressed;
            for (const String& key : walk) {
                pt::PressKeys(key);
                pressed += " " + key;
                const String difference = DifferenceFromRepaint(grid);
                if (!difference.empty()) {
                    ADD_FAILURE() << "after" << pressed << ": differs at " << difference;
                    break;
                }
            }
        }
    }
    // Shows the dialog modally; `work` runs in it and the dialog is closed afterwards.
    template <class Dialog>
    static void InDialog(Dialog* dialog, const std::function<void(Dialog*)>& work)
    {
        std::unique_ptr<Dialog> owned(dialog);
        pt::AnswerNextDialog([work, dialog](TCustomForm*) {
            work(dialog);
            dialog->SetModalResult(2);
        });
        dialog->ShowModal();
    }
    static void Insert(const char* statement, Integer from, Integer to)
    {
        for (Integer k = from; k <= to; ++k)
            ExecuteSQL(Format(statement, {k, k}));
    }
};

// The lists of the till's dialogs, each with more rows than a page holds; every list is a
// case of its own so that the test program's shards share them.
class DialogListKeys : public ListKeys {
protected:
    void SetUp() override
    {
        ListKeys::SetUp();
        ApplicationState.PosCode = "POS01";
    }
    // Walks the keys through the dialog's list, from its first row.
    template <class Dialog>
    void WalkIn(Dialog* dialog, Integer atLeast)
    {
        const std::vector<String> walk = KeyWalk(DownsThenPgDn(), kListKeys, 6);
        InDialog<Dialog>(dialog, [&](Dialog* d) {
            ASSERT_GE(d->ADOQuery1->GetRecordCount(), atLeast);
            Walk(d->gdDBGrid1, walk, [&] {
                d->gdDBGrid1->SetFocus();
                pt::PressKeys("Ctrl+Home");
            });
        });
    }
};

TEST_F(DialogListKeys, TheArticleLookupAfterEachKeyLooksAsAFullRepaint)
{
    auto* lookup = new TFormOfViewProp(Application);
    lookup->HeadingList = "    EAN    |           Articulo            |    Articulo      |    Articulo      | Precio |"
                          "    Fecha    |";
    lookup->FirstSQL = SqlLookupFirst;
    lookup->SearchSQL = SqlLookupSearchPattern;
    lookup->ParamCount = 4;
    lookup->SelectMode = 1;
    WalkIn(lookup, 36);
}

TEST_F(DialogListKeys, TheCustomerListAfterEachKeyLooksAsAFullRepaint)
{
    Insert("Insert Into KV_CUSTOMLIST(TNumCode,TName,TNameJian,TPerson,THANDSET,TPhone,TFAX,TURL,TEMAIL,TADDRESS,"
           "TMemo,TStopFlag,TCANDEL,TORderNum) Values('KH9%.4d','Cliente %d','','','','','','','','','',0,0,9)",
           1, 30);
    auto* customers = new TFormOfCustomList(Application);
    customers->SetPickerMode();
    WalkIn(customers, 30);
}

TEST_F(DialogListKeys, TheDocumentPickerAfterEachKeyLooksAsAFullRepaint)
{
    Insert("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleCount,SSaleMoney,SSaleZheKou,SSaleZheMoney,"
           "SSaleMan,SDanFlag) Values('POS01','POS0120240302%.4d','2024-03-02 09:00:00',%d,7.5,0,7.5,'001',1)",
           1, 30);
    auto* picker = new TFormOfSelectDanCode(Application);
    picker->Flag = 1;
    WalkIn(picker, 30);
}

TEST_F(DialogListKeys, TheSpecialItemsAfterEachKeyLookAsAFullRepaint)
{
    Insert("Insert Into KV_GOOD_FUNEW(AGName,AGPrice,AGOF,AGVisible) Values('Especial %.2d',1.%d,0,1)", 1, 30);
    WalkIn(new TFormOfNewInput(Application), 30);
}

// The sale lines move with Up and Down pressed in the barcode field; PgUp, PgDn, End and
// Ctrl+End stay there (Home, with Ctrl or without, opens the customer list, which is not a
// key of the lines); Up from the first line goes to none.
TEST_F(ListKeys, TheSaleLinesAfterEachKeyLookAsAFullRepaint)
{
    Insert("Insert Into KV_GOODLIST(GNeiCode,GBarcode,GNameX,GSalePrice,GUpdateTime) Values('T','7700000%.5d',"
           "'Articulo %d',1.00,'2024-03-01 10:00:00')",
           1, 40);
    Open();
    for (Integer k = 1; k <= 40; ++k)
        Scan(Format("7700000%.5d", {k}));
    ASSERT_EQ(LineCount(), 40);
    std::vector<String> keys = kListKeys;
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const String& k) { return k.find("Home") != String::npos; }),
               keys.end());
    // From the last line scanned, up the lines and back.
    Walk(screen->UpperGrid, KeyWalk(std::vector<String>(16, "Up"), keys, 6), [&] { screen->UiEdit1->SetFocus(); });
}

}  // namespace
