/*
 * Checks when open drop-downs close, and how a combo and its grid handle their settings. The first
 * tests place two fake grid hosts on panels of a real form, open or register their drop-downs, and
 * then send clicks and messages through the platform. The list of open drop-downs and the message
 * observers live outside the fixture, so each of these tests has to end with them cleared. What
 * the code under test asked of a grid is read from the log of its fake, which is why logs are
 * cleared before the step that counts. The last two tests need no form and compare recorded calls.
 */
#include "grid/base/GDDropDown.h"

#include "grid/base/GDEditors.h"
#include "grid/base/tests/FakeGridHost.h"

#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/MessageObservers.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

namespace pt = plat::test;
using gridtest::FakeComboGrid;
using gridtest::FakeGridHost;

namespace {
// A form with two panels standing for two grids' windows and a third one elsewhere.
struct GDDropDownHooks : ::testing::Test {
    // Declared first so that it is set up before the form and torn down after the other members.
    // The order below matters too: Panel() uses form, which must exist before the panels are
    // initialised.
    pt::PlatformScope platform;
    TForm* form = new TForm(Application);
    TPanel* first = Panel(10);
    TPanel* second = Panel(120);
    TPanel* elsewhere = Panel(230);
    FakeGridHost gridA, gridB;

    GDDropDownHooks()
    {
        form->SetBounds(0, 0, 400, 200);
        form->Show();
        // The window handle ties a fake host to its panel, so a click on that panel counts as a
        // click in that grid.
        gridA.Window = first->GetHandle();
        gridB.Window = second->GetHandle();
    }
    // The hosts are members and are about to be destroyed, so none of them may stay in the list
    // for the next test.
    ~GDDropDownHooks() override
    {
        while (!DropDownGrids().empty())
            RemoveDropDownHook(DropDownGrids().back());
    }
    TPanel* Panel(Integer left)
    {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(left, 10, 100, 100);
        return panel;
    }
};
} // namespace

TEST_F(GDDropDownHooks, AClickClosesTheDropDownsOfTheGridsItMissesUpToTheGridItHits)
{
    gridA.OpenDropDown();
    gridB.OpenDropDown();
    // The list holds gridA, then gridB. The click misses gridB, which closes, and hits gridA,
    // which stays open and listed.
    pt::Click(first);
    EXPECT_TRUE(gridB.Logged("CloseDropDowns()"));
    EXPECT_FALSE(gridA.Logged("CloseDropDowns()"));
    EXPECT_EQ(DropDownGrids(), (std::vector<GridHost*>{&gridA}));

    pt::Click(elsewhere);
    EXPECT_TRUE(gridA.Logged("CloseDropDowns()"));
    EXPECT_TRUE(DropDownGrids().empty());
    EXPECT_EQ(plat::MessageObserverCount(), 0);
}

TEST_F(GDDropDownHooks, APressOnTheEditorOrInADesignedGridClosesNothing)
{
    TgdDefaultGridControl editor(form);
    editor.SetParent(form);
    editor.SetLeft(300);
    editor.SetTop(120);
    editor.SetWidth(50);
    editor.SetHeight(20);
    editor.SetVisible(true);
    // The editor lies below the panels, which end at 110, so it is outside the grid's window and
    // only its role as the grid's editor can spare the drop-down.
    gridA.Editor = &editor;
    gridA.OpenDropDown();
    gridA.Designing = true;
    pt::Click(elsewhere);
    EXPECT_TRUE(gridA.Log.empty());
    gridA.Designing = false;
    pt::Click(editor.GetControl(), pt::Centre, mbRight);
    EXPECT_TRUE(gridA.Log.empty());
    // A capture still held after the right click would draw the next click away from the panel it
    // is aimed at.
    ReleaseCapture();
    // A designed grid's open date/time drop-down does close.
    gridA.Designing = true;
    gridA.DateTimeDroppedDown = true;
    pt::Click(elsewhere);
    EXPECT_TRUE(gridA.Logged("CloseDropDowns()"));
}

TEST_F(GDDropDownHooks, AListOnlyComboGivenToTheCurrentColumnInTheDesignerSelectsTheCellText)
{
    TgdDefaultGridControl editor(form);
    editor.SetParent(form);
    gridA.Editor = &editor;
    gridA.CurrentDisplayCol = 2;
    gridA.CurrentDisplayRow = 1;
    // Only the first case meets all three conditions: designing, a list-only style and the combo's
    // column being current. Each of the others breaks exactly one.
    const struct { bool designing; TgdDropDownStyle style; Integer current; bool selects; } cases[] = {
        {true, ddDropDownList, 2, true},
        {false, ddDropDownList, 2, false},
        {true, ddDropDown, 2, false},
        {true, ddDropDownList, 3, false},
    };
    for (const auto& c : cases) {
        gridA.Designing = c.designing;
        gridA.CurrentDisplayCol = c.current;
        TgdCombo list(&gridA);
        list.SetDropDownStyle(c.style);
        TgdCol* col = gridA.Col(2);
        // Taking the old combo away and clearing the log first leaves only what the assignment
        // below causes.
        col->SetCombo(nullptr);
        gridA.Clear();
        col->SetCombo(&list);
        EXPECT_EQ(gridA.Logged("ReadCellValue(2,1)"), c.selects) << c.designing << c.style << c.current;
        EXPECT_EQ(gridA.Logged("ResetEditor()"), c.selects) << c.designing << c.style << c.current;
    }
}

TEST_F(GDDropDownHooks, ActivationClosesAllButDesignedGrids)
{
    gridA.Designing = true;
    gridA.OpenDropDown();
    gridB.OpenDropDown();
    // Sent, not posted, so the observers have run by the time the call returns and no message loop
    // is needed before the checks.
    SendMessage(elsewhere->GetHandle(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(gridB.Logged("CloseDropDowns()"));
    EXPECT_FALSE(gridA.Logged("CloseDropDowns()"));
    EXPECT_EQ(DropDownGrids(), (std::vector<GridHost*>{&gridA}));
}

TEST_F(GDDropDownHooks, ObserversExistExactlyWhileAGridIsListed)
{
    EXPECT_EQ(plat::MessageObserverCount(), 0);
    AddDropDownHook(&gridA);
    AddDropDownHook(&gridB);
    AddDropDownHook(&gridA);   // already listed: listed once, in its place
    EXPECT_EQ(DropDownGrids(), (std::vector<GridHost*>{&gridA, &gridB}));
    // The two observers serve the whole list: there are still two after one of the two grids
    // leaves, and none once the list is empty.
    EXPECT_EQ(plat::MessageObserverCount(), 2);
    RemoveDropDownHook(&gridB);
    EXPECT_EQ(plat::MessageObserverCount(), 2);
    RemoveDropDownHook(&gridA);   // one removal after two registrations: no grid left
    EXPECT_TRUE(DropDownGrids().empty());
    EXPECT_EQ(plat::MessageObserverCount(), 0);
    RemoveDropDownHook(&gridA);   // not listed: nothing
    EXPECT_EQ(plat::MessageObserverCount(), 0);
}

TEST(GDComboGrid, AutoFillNeedsASearchOutsideLoading)
{
    FakeGridHost owner;
    FakeComboGrid grid(&owner);
    grid.SetAutoFill(true);
    // Auto fill cannot work without a search, so switching it on picks asTop. A grid being loaded
    // keeps asNone, and a search chosen earlier, asCenter below, is not replaced.
    EXPECT_EQ(grid.GetAutoSearch(), asTop);

    FakeComboGrid loading(&owner);
    loading.Loading = true;
    loading.SetAutoFill(true);
    EXPECT_EQ(loading.GetAutoSearch(), asNone);

    FakeComboGrid searching(&owner);
    searching.SetAutoSearch(asCenter);
    searching.SetAutoFill(true);
    EXPECT_EQ(searching.GetAutoSearch(), asCenter);

    // Rows and columns shown re-fit the drop-down; the style moves the owner's editor.
    grid.Calls.clear();
    grid.Settings.SetDropDownRows(8);
    grid.Settings.SetDropDownRows(8);
    grid.Settings.SetDropDownCols(2);
    // Three calls give two updates, as the repeated 8 changes nothing. The arguments are columns,
    // then rows: (1,8) after the rows are set, (2,8) after the columns.
    EXPECT_EQ(grid.Calls, (std::vector<std::string>{"UpdateDropDownSize(1,8)", "UpdateDropDownSize(2,8)"}));
    grid.Settings.SetDropDownStyle(ddDropDownList);
    EXPECT_TRUE(owner.Logged("ResetEditor()"));
}

TEST(GDCombo, SettersWriteOnlyChangedValuesAndResetRestoresTheGrid)
{
    FakeGridHost owner;
    TgdCombo combo(&owner);
    EXPECT_EQ(owner.Log, (std::vector<std::string>{"SetupComboGrid()", "InitComboGrid()"}));
    auto* grid = static_cast<FakeComboGrid*>(combo.GetGrid());
    combo.SetValueCol(1);
    combo.SetAutoLookup(false);
    // Both values were already in force, so nothing reaches the grid.
    EXPECT_TRUE(grid->Calls.empty());
    combo.SetValueCol(2);
    combo.SetDropDownRows(6);
    EXPECT_EQ(combo.GetValueCol(), 2);
    EXPECT_EQ(grid->Calls, (std::vector<std::string>{"SetValueCol", "SetDropDownRows", "UpdateDropDownSize(1,6)"}));

    TgdCombo other(&owner);
    other.Assign(&combo);
    EXPECT_EQ(other.GetValueCol(), 2);
    EXPECT_EQ(other.GetDropDownRows(), 6);

    grid->Calls.clear();
    owner.Clear();
    owner.ComboDroppedDown = true;
    combo.Reset();
    EXPECT_EQ(owner.Log, (std::vector<std::string>{"ComboChanged(0)"}));
    // The locks are released in the reverse of the order they were taken, and the drop-down is
    // sized only after both are off. The size goes from the 6 rows set above back to 4, and the
    // value column from 2 to 1.
    EXPECT_EQ(grid->Calls, (std::vector<std::string>{"DrawLock", "FitLock", "RestoreDefaults", "FitUnlock",
                                                     "DrawUnlock", "UpdateDropDownSize(1,4)"}));
    EXPECT_EQ(combo.GetValueCol(), 1);
}
