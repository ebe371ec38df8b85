// Check list box: each row's state follows its row through additions, sorting, deletions
// and a new window; a click on the box and the space bar turn a row over; owner-drawn rows
// get the rectangle right of the box at the list's row height; and a picture of the
// states.
#include "platform/stdctrls/CheckLst.h"

#include "platform/core/Variant.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Works a check list box on a shown form with a robot's mouse and keys, then reads all rows back
// as one string, so a single comparison covers text, order and state. The fixture fills three rows
// and logs the current row at each OnClickCheck, which separates checks made by the user from
// those set in code. Within a test the steps build on one another, so their order matters.
class CheckListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 300, 240);
        list = new TCheckListBox(form);
        list->SetParent(form);
        list->SetBounds(10, 10, 160, 120);
        for (const char* s : {"Orders", "Customers", "Stock"}) list->GetItems()->Add(s);
        // The row is read while the event runs, so the log also proves that the clicked row is
        // already the current one by then.
        list->OnClickCheck = TNotifyEvent([this](TObject*) { clickChecks.push_back(list->GetItemIndex()); });
        form->Show();
    }
    // "Orders+ Customers- ..." : every row with its state.
    String States()
    {
        String out;
        for (Integer i = 0; i < list->GetItems()->GetCount(); ++i) {
            static const char marks[] = {'-', '+', '?'};
            // The state's number picks its mark, so the marks must stay in the order unchecked,
            // checked, grayed.
            out += (i ? " " : "") + list->GetItems()->Get(i) + marks[list->GetState(i)];
        }
        return out;
    }
    TPoint RowPoint(Integer index, Integer x)
    {
        const TRect r = list->ItemRect(index);
        // x counts from the row's left edge: a small one hits the box, a larger one the text. The
        // height is the middle of the row.
        return Point(r.Left + x, (r.Top + r.Bottom) / 2);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    PlatformScope platform;
    TForm* form = nullptr;
    TCheckListBox* list = nullptr;
    std::vector<Integer> clickChecks;
};

TEST_F(CheckListBoxTest, StatesFollowTheirRowsAndSurviveANewWindow)
{
    list->SetChecked(1, true);
    list->SetState(2, cbGrayed);
    EXPECT_EQ(States(), "Orders- Customers+ Stock?");
    list->GetItems()->Insert(0, "Sales");
    // The insertion moved Customers from 1 to 2. Its check must go with it and not pass to Stock,
    // which takes over index 2.
    list->GetItems()->Delete(2);   // Customers
    list->GetItems()->Add("Tills");
    EXPECT_EQ(States(), "Sales- Orders- Stock? Tills-");
    // A grayed row is not a checked one: GetChecked answers false although the state differs from
    // unchecked.
    EXPECT_TRUE(list->GetChecked(2) == false && list->GetState(2) == cbGrayed);
    // A property that makes the window anew keeps the rows' states.
    list->SetChecked(0, true);
    list->SetItemHeight(20);
    EXPECT_EQ(States(), "Sales+ Orders- Stock? Tills-");
    // A sorted list puts a new row, and its state, in its place.
    list->SetSorted(true);
    EXPECT_EQ(States(), "Orders- Sales+ Stock? Tills-");
    list->GetItems()->Add("Payments");
    EXPECT_EQ(States(), "Orders- Payments- Sales+ Stock? Tills-");
    // Five rows use the indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_THROW(list->GetChecked(5), EListError);
    EXPECT_THROW(list->SetChecked(-1, true), EListError);
    list->GetItems()->Clear();
    EXPECT_EQ(States(), "");
    list->GetItems()->Add("Again");
    EXPECT_EQ(States(), "Again-");
    // Nothing the program sets is a user's check.
    EXPECT_TRUE(clickChecks.empty());
}

TEST_F(CheckListBoxTest, RowsFilledBeforeTheWindowTakeStatesOnceItIsMade)
{
    auto* early = new TCheckListBox(form);
    // The rows go in while the control has no parent, and the states are set only after SetParent.
    early->GetItems()->Add("One");
    early->GetItems()->Add("Two");
    early->SetParent(form);
    early->SetBounds(180, 10, 100, 60);
    early->SetChecked(1, true);
    EXPECT_FALSE(early->GetChecked(0));
    EXPECT_TRUE(early->GetChecked(1));
}

TEST_F(CheckListBoxTest, TheBoxAndTheSpaceBarTurnARowOverAndTheTextOnlySelects)
{
    const Integer box = TCheckListBox::CheckAreaWidth() / 2;
    // States and log are both cumulative: a step starts from what the step before left. The space
    // step relies on row 2 being current after the last click, so that VK_UP leads to row 1 and
    // the log gains a 1. In the grayed step SetState logs nothing, and only the click adds the 0.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* states;
        std::vector<Integer> clickChecks;
    } steps[] = {
        {"click on the text", [&] { Click(list, RowPoint(1, 60)); }, "Orders- Customers- Stock-", {}},
        {"click on the box", [&] { Click(list, RowPoint(2, box)); }, "Orders- Customers- Stock+", {2}},
        {"again", [&] { Click(list, RowPoint(2, box)); }, "Orders- Customers- Stock-", {2, 2}},
        {"space on the current row", [&] { PressKey(VK_UP); PressKey(VK_SPACE); }, "Orders- Customers+ Stock-",
         {2, 2, 1}},
        {"a grayed row becomes checked", [&] { list->SetState(0, cbGrayed); Click(list, RowPoint(0, box)); },
         "Orders+ Customers+ Stock-", {2, 2, 1, 0}},
        {"below the rows", [&] { Click(list, Point(box, list->GetClientHeight() - 2)); }, "Orders+ Customers+ Stock-",
         {2, 2, 1, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(States(), s.states);
        EXPECT_EQ(clickChecks, s.clickChecks);
    }
    // A double click on the text checks nothing and reaches OnDblClick.
    Integer doubleClicks = 0;
    list->OnDblClick = TNotifyEvent([&](TObject*) { ++doubleClicks; });
    DoubleClick(list, RowPoint(2, 60));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(States(), "Orders+ Customers+ Stock-");
}

TEST_F(CheckListBoxTest, OwnerDrawnRowsGetTheRectangleRightOfTheBoxAtTheRowHeight)
{
    for (Integer height : {16, 22}) {
        SCOPED_TRACE(height);
        list->SetItemHeight(height);
        std::vector<std::pair<Integer, TRect>> drawn;
        list->OnDrawItem = TDrawItemEvent([&](TWinControl*, Integer index, TRect r, TOwnerDrawState) {
            drawn.emplace_back(index, r);
        });
        list->Invalidate();
        // The repaint asked for by Invalidate happens here; before this the list of drawn rows may
        // still be empty.
        RunUntilIdle();
        ASSERT_EQ(drawn.size(), 3u);
        for (const auto& [index, r] : drawn) {
            const TRect row = list->ItemRect(index);
            EXPECT_EQ(r.Left, row.Left + TCheckListBox::CheckAreaWidth());
            EXPECT_EQ(r.Right, row.Right);
            EXPECT_EQ(r.Height(), height);
            // At height 22 the rows start at 0, 22 and 44. This holds because three rows fit the
            // control and nothing is scrolled.
            EXPECT_EQ(r.Top, index * height);
        }
        // The handler refers to this pass's vector, so it has to go before the vector does.
        list->OnDrawItem = nullptr;
    }
}

TEST_F(CheckListBoxTest, PublishedAsAnOwnerDrawnList)
{
    EXPECT_EQ(FindClass("TCheckListBox"), TCheckListBox::StaticClass());
    EXPECT_EQ(list->GetStyle(), lbOwnerDrawFixed);
    // The height is set by its published name, then read through the ordinary getter to show that
    // both reach the same value.
    SetPropValue(list, "ItemHeight", Variant(18));
    EXPECT_EQ(list->GetItemHeight(), 18);
}

TEST_F(CheckListBoxTest, PictureOfTheStates)
{
    // A fourth row in Chinese characters brings wide glyphs into the picture, beside the
    // unchecked, checked and grayed rows.
    list->GetItems()->Add("中文数据");
    list->SetChecked(1, true);
    list->SetState(2, cbGrayed);
    list->SetChecked(3, true);
    list->SetFocus();
    list->SetItemIndex(1);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(list), std::string(TALO_TEST_DATA) + "/pictures/check-list-box.png",
                                 CompareOptions{16, {}, 12}));
}

} // namespace
