/*
 * Drives a list box through simulated keys, mouse moves and clock steps and checks what a user or
 * a stored form would see: selection, search text, group headers, scroll extent, hints, pixels and
 * streamed text. Most tests build a small form first, fill the list, show the form and then act on
 * it. The search tests give the list the focus before typing, since the keys go to the focused
 * control. Picture tests check a few telling pixels before comparing the whole form with a stored
 * reference image.
 */
#include "ControlsTestSupport.h"

#include "controls/UiListBox.h"
#include "controls/UiPanel.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

// GoogleTest makes a new fixture for each test, so the platform and the theme sandbox start afresh
// every time. Members are built in declaration order and destroyed in reverse: the platform is
// there before the sandbox and outlives it.
class UiListBoxes : public ::testing::Test {
protected:
    PlatformScope platform;
    ThemeSandbox sandbox;
};

// A form with a list box of the given items and an edit to move the focus to.
struct ListForm {
    // Plain pointers: a ListForm going out of scope deletes none of the three.
    TForm* form;
    TEdit* edit;
    TUiListBox* list;

    // The default bounds make a 120 x 100 box that ends at x = 124, clear of the edit at x = 200.
    // The items are added before the form is shown.
    explicit ListForm(std::initializer_list<const char*> items, TRect bounds = TRect{4, 4, 124, 104})
    {
        form = NewForm(300, 200);
        edit = Place<TEdit>(form, TRect{200, 4, 296, 25});
        list = Place<TUiListBox>(form, bounds);
        for (const char* item : items)
            list->GetItems()->Add(item);
        form->Show();
    }
};

} // namespace

TEST_F(UiListBoxes, TypingSearchesTheItemsUntilAPause)
{
    ListForm f({"Apple", "Banana", "Blueberry"});
    Integer matches = 0;
    f.list->OnMatch = TNotifyEvent([&](TObject*) { ++matches; });
    f.list->SetFocus();

    // A lower-case "b" finds "Banana", so the search ignores case, and it takes the first of the
    // two items that fit.
    plat::test::TypeText("b");
    EXPECT_EQ(f.list->GetItemIndex(), 1);
    // A wait of 1000 is short enough to keep the search going, so "l" extends "b" to "bl" and the
    // selection moves to "Blueberry". The wait of 1600 further down is long enough to drop the
    // text.
    plat::test::Advance(1000);
    plat::test::TypeText("l");
    EXPECT_EQ(f.list->GetItemIndex(), 2);
    EXPECT_EQ(f.list->GetSearchText(), "bl");
    // One match for each letter that found an item: "b", then "l".
    EXPECT_EQ(matches, 2);
    // A letter that continues no item beeps and keeps the selection and the search.
    const Integer beeps = plat::test::BeepCount();
    plat::test::TypeText("x");
    EXPECT_EQ(plat::test::BeepCount(), beeps + 1);
    EXPECT_EQ(f.list->GetItemIndex(), 2);
    EXPECT_EQ(f.list->GetSearchText(), "bl");

    plat::test::Advance(1600);
    EXPECT_EQ(f.list->GetSearchText(), "");
    plat::test::TypeText("a");
    EXPECT_EQ(f.list->GetItemIndex(), 0);
    // A navigation key starts afresh too.
    plat::test::PressKeys("Down");
    EXPECT_EQ(f.list->GetSearchText(), "");
}

TEST_F(UiListBoxes, EscapeBackspaceAndEnter)
{
    ListForm f({"Apple", "Banana", "Blueberry"});
    std::vector<char> pressed;
    Integer clicks = 0;
    f.list->OnKeyPress = TKeyPressEvent([&](TObject*, char& key) { pressed.push_back(key); });
    f.list->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    f.list->SetFocus();

    plat::test::TypeText("bl");
    EXPECT_EQ(f.list->GetItemIndex(), 2);
    // The shortened text is searched again from the top: "b" gives "Banana" at 1 instead of
    // staying on "Blueberry" at 2.
    plat::test::PressKeys("Backspace");
    EXPECT_EQ(f.list->GetItemIndex(), 1);
    EXPECT_EQ(f.list->GetSearchText(), "b");
    // Emptied: the first item, with a click.
    plat::test::PressKeys("Backspace");
    EXPECT_EQ(f.list->GetItemIndex(), 0);
    EXPECT_EQ(f.list->GetSearchText(), "");
    // The count runs from the start of the test, so typing "bl" and the first Backspace raised no
    // click.
    EXPECT_EQ(clicks, 1);
    // On an empty search: a beep, and the empty text finds the first item.
    f.list->SetItemIndex(2);
    const Integer beeps = plat::test::BeepCount();
    plat::test::PressKeys("Backspace");
    EXPECT_EQ(plat::test::BeepCount(), beeps + 1);
    EXPECT_EQ(f.list->GetItemIndex(), 0);

    plat::test::PressKeys("Esc");
    EXPECT_EQ(f.list->GetItemIndex(), -1);

    // Drops what the earlier keys recorded, so that the comparison sees Enter alone.
    pressed.clear();
    plat::test::PressKeys("Enter");
    EXPECT_EQ(pressed, (std::vector<char>{'\r'}));
    EXPECT_TRUE(f.list->Focused());
    // With this on, Enter moves the focus to the edit and does not reach OnKeyPress: the record
    // still holds the single '\r' from the Enter before.
    f.list->SetTabOnEnter(true);
    plat::test::PressKeys("Enter");
    EXPECT_TRUE(f.edit->Focused());
    EXPECT_EQ(pressed, (std::vector<char>{'\r'}));
}

TEST_F(UiListBoxes, MultiSelectSearchMovesTheSelection)
{
    ListForm f({"Apple", "Banana", "Blueberry"});
    f.list->SetMultiSelect(true);
    f.list->SetFocus();
    plat::test::TypeText("b");
    plat::test::TypeText("l");
    // "b" selected item 1 and "bl" moves on to item 2. If the search only added to the selection,
    // item 1 would stay selected and the count would be 2.
    EXPECT_FALSE(f.list->GetSelected(1));
    EXPECT_TRUE(f.list->GetSelected(2));
    EXPECT_EQ(f.list->GetSelCount(), 1);
    EXPECT_EQ(f.list->GetItemIndex(), 2);
}

TEST_F(UiListBoxes, GroupHelpers)
{
    TUiListBox list(nullptr);
    TForm* form = NewForm(200, 200);
    list.SetParent(form);
    for (const char* item : {"Suelto", "//Bebidas", "Agua", "Cola", "//Frutas", "Pera", "//Otros"})
        list.GetItems()->Add(item);
    struct Case {
        Integer index;
        bool isGroup;
        // The header is the index of the nearest header at or above the item, and a header is its
        // own; -1 means there is none. The number counts the headers from 0 and is -1 for an
        // ordinary item.
        Integer header, number;
    };
    // "Pera" at 5 lies under "//Frutas" at 4, the second header, hence number 1 for item 4. Index
    // 7 is one past the last item: it is no header itself, yet the upward lookup still ends at 6.
    const Case cases[] = {
        {0, false, -1, -1}, {1, true, 1, 0}, {2, false, 1, -1}, {3, false, 1, -1},
        {4, true, 4, 1},    {5, false, 4, -1}, {6, true, 6, 2}, {7, false, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(list.IsGroupItem(c.index), c.isGroup);
        EXPECT_EQ(list.GroupHeaderOf(c.index), c.header);
        EXPECT_EQ(list.HasGroup(c.index), c.header != -1);
        EXPECT_EQ(list.GroupNumber(c.index), c.number);
    }
    // The prefix is case-sensitive; an empty one makes every item a header.
    list.SetGroupPrefix("s");
    EXPECT_FALSE(list.IsGroupItem(0));
    list.SetGroupPrefix("");
    EXPECT_TRUE(list.IsGroupItem(0));
    // With every item a header, the number equals the index: items 0 and 1 come first, so item 2
    // gets 2.
    EXPECT_EQ(list.GroupNumber(2), 2);
    // Showing groups makes the list owner-drawn, tall enough for the font.
    list.SetShowGroups(true);
    EXPECT_EQ(list.GetStyle(), lbOwnerDrawFixed);
    EXPECT_GE(list.GetItemHeight(), MinimumFontHeight(list.GetFont()));
    // The list is a local object, so it is detached before the form is deleted; the form then has
    // no hold on it, and its own destructor runs at the end of the test.
    list.SetParent(nullptr);
    delete form;
}

TEST_F(UiListBoxes, TheHorizontalExtentFollowsTheWidestItem)
{
    ListForm f({"Corto"});
    f.list->SetHorzScrollBar(true);
    plat::test::RunUntilIdle();
    // The expected extent is the widest text measured with one extra "x", which leaves a small
    // margin at its end.
    const Integer shortWidth = TextExtentOnScreen(f.list->GetFont(), "Cortox").cx;
    EXPECT_EQ(f.list->GetHorzExtent(), shortWidth);

    const String longer = "Una descripcion bastante mas larga que la caja";
    f.list->GetItems()->Add(longer);
    const Integer longWidth = TextExtentOnScreen(f.list->GetFont(), longer + "x").cx;
    EXPECT_EQ(f.list->GetHorzExtent(), longWidth);
    // Asks the window itself, so the property and the native scroll range cannot drift apart
    // unnoticed.
    EXPECT_EQ(SendMessage(f.list->GetHandle(), LB_GETHORIZONTALEXTENT, 0, 0), LRESULT(longWidth));
    EXPECT_NE(GetWindowLong(f.list->GetHandle(), GWL_STYLE) & WS_HSCROLL, 0);
    // Removing the widest item must bring the extent back down, so the remaining items have to
    // count again.
    f.list->GetItems()->Delete(1);
    EXPECT_EQ(f.list->GetHorzExtent(), shortWidth);

    // An item wider than a window can scroll: added, and the extent stops at the limit.
    const String huge(12000, 'W');
    // Makes sure the limit is really passed: 12000 letters exceed 65535 pixels only if each is
    // wider than about 5.5 pixels on average.
    ASSERT_GT(TextExtentOnScreen(f.list->GetFont(), huge).cx, 65535);
    f.list->GetItems()->Add(huge);
    EXPECT_EQ(f.list->GetItems()->GetCount(), 2);
    EXPECT_EQ(f.list->GetHorzExtent(), 65535);
    f.list->GetItems()->Clear();
    // An empty list has extent 0, without the margin of the extra "x".
    EXPECT_EQ(f.list->GetHorzExtent(), 0);
}

TEST_F(UiListBoxes, AHintShowsTheFullTextOfAWideItem)
{
    ListForm f({"Corto", "Una linea demasiado larga para la caja", "//Cabecera tambien demasiado larga"},
               TRect{20, 30, 140, 130});
    f.list->SetOwnerDrawIndent(6);
    f.list->SetShowGroups(true);
    Application->SetHintColor(clInfoBk);
    // Read after SetShowGroups, which can change the item height; the mouse positions below are
    // worked out from it.
    const Integer itemHeight = f.list->GetItemHeight();

    // The middle of the second row: with a height of 16, y is 16 + 8 = 24, inside row 1, which
    // spans 16 to 31.
    plat::test::MoveTo(f.list, TPoint{30, itemHeight + itemHeight / 2});
    THintWindow* hint = f.list->GetItemHint();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(IsWindowVisible(hint->GetHandle()));
    EXPECT_EQ(hint->GetCaption(), "Una linea demasiado larga para la caja");
    EXPECT_EQ(hint->GetColor(), clInfoBk);
    const TPoint listOrigin = plat::test::ScreenPoint(f.list, TPoint{0, 0});
    const TRect item = f.list->ItemRect(1);
    const TRect bounds = hint->GetBoundsRect();
    // The 6 is the indent set above. Vertically the hint is centred on its row and then raised by
    // 2: a hint 20 high on a row of 16 starts (16 - 20) / 2 - 2 = -4, four pixels above the row.
    EXPECT_EQ(bounds.Left, listOrigin.X + item.Left + 6 - 1);
    EXPECT_EQ(bounds.Top, listOrigin.Y + item.Top + (item.Height() - bounds.Height()) / 2 - 2);

    // A header's hint has no prefix.
    plat::test::MoveTo(f.list, TPoint{30, 2 * itemHeight + itemHeight / 2});
    EXPECT_EQ(hint->GetCaption(), "Cabecera tambien demasiado larga");
    // A short item hides it, and so does leaving the box.
    plat::test::MoveTo(f.list, TPoint{30, itemHeight / 2});
    EXPECT_FALSE(IsWindowVisible(hint->GetHandle()));
    // Brings the hint back first, so that the last check shows leaving the box hide it and not the
    // short item.
    plat::test::MoveTo(f.list, TPoint{30, itemHeight + itemHeight / 2});
    EXPECT_TRUE(IsWindowVisible(hint->GetHandle()));
    plat::test::MoveMouse(TPoint{700, 700});
    EXPECT_FALSE(IsWindowVisible(hint->GetHandle()));
}

TEST_F(UiListBoxes, TheSaleScreensKeyLegend)
{
    TForm* form = NewForm(220, 100, clBlack);
    auto* panel = Place<TUiPanel>(form, TRect{0, 0, 220, 100});
    panel->SetBorderOuter(fsNone);
    panel->SetColor(clBlack);
    auto* legend = Place<TUiListBox>(panel, TRect{0, 0, 220, 100});
    legend->SetAlign(alClient);
    legend->SetBorderStyle(bsNone);
    legend->SetColor(clBlack);
    legend->GetFont()->SetColor(clWhite);
    legend->GetFont()->SetHeight(-14);
    legend->SetTabStop(false);
    for (const char* item : {"F1  ：  Codigo EAN", "F2  ：  Cantidad", "F3  ：  Descuento", "F12 ：  Cobrar"})
        legend->GetItems()->Add(item);
    form->Show();
    const Picture pic = Snapshot(form);
    // The opposite corners of the 220 x 100 area. A border on the panel or the list would show
    // here, which is why both are turned off above.
    EXPECT_EQ(pic.ColorAt(0, 0), Rgb(clBlack));
    EXPECT_EQ(pic.ColorAt(219, 99), Rgb(clBlack));
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("listbox-key-legend.png")));
}

TEST_F(UiListBoxes, GroupBandsAndFlatFrames)
{
    TForm* form = NewForm(280, 110, clBtnFace);
    auto* holder = Place<TEdit>(form, TRect{250, 4, 276, 25});
    auto* groups = Place<TUiListBox>(form, TRect{4, 4, 124, 104});
    groups->SetShowGroups(true);
    groups->SetOwnerDrawIndent(8);
    for (const char* item : {"//Bebidas", "Agua", "Cola", "//Frutas", "Pera"})
        groups->GetItems()->Add(item);
    auto* flat = Place<TUiListBox>(form, TRect{130, 4, 240, 50});
    auto* hot = Place<TUiListBox>(form, TRect{130, 56, 240, 104});
    // Both boxes get the same settings and item, so the focus alone accounts for the difference
    // between their frames.
    for (TUiListBox* l : {flat, hot}) {
        l->SetFrameHotTrack(true);
        l->GetItems()->Add("Efectivo");
    }
    form->Show();
    holder->SetFocus();
    // The focus ends on this box and leaves the other one idle, so one picture holds both frame
    // states.
    hot->SetFocus();

    // A band: the gradient from the band colour at the left to the list's colour at the
    // right.
    const Picture g = Snapshot(groups);
    const Integer h = groups->GetItemHeight();
    const Integer inside = 2;   // the client edge
    EXPECT_EQ(g.ColorAt(inside, inside + 1), Rgb(clInactiveCaptionText));
    EXPECT_NE(g.ColorAt(inside + 40, inside + 1), g.ColorAt(inside + 90, inside + 1));
    // An item is indented: its text starts beyond the indent.
    EXPECT_EQ(g.ColorAt(inside + 4, inside + h + h / 2), Rgb(clWindow));
    // The flat frame, thin while idle, two rings while focused.
    const Picture idle = Snapshot(flat);
    EXPECT_EQ(idle.ColorAt(0, 10), Rgb(clBtnShadow));
    EXPECT_EQ(idle.ColorAt(1, 10), Rgb(clWindow));
    const Picture focused = Snapshot(hot);
    // Column 1 tells the two states apart: the idle frame shows the window colour there, the
    // focused one its second ring.
    EXPECT_EQ(focused.ColorAt(1, 10), Rgb(clBtnShadow));
    EXPECT_TRUE(MatchesReference(Snapshot(form), ReferencePath("listbox-groups-frames.png")));
}

TEST_F(UiListBoxes, ColoursFollowTheStateAndOldFormsLoad)
{
    ListForm f({"Uno"});
    f.list->SetColor(clBlack);
    f.list->SetFocusColor(clYellow);
    f.list->SetFocus();
    EXPECT_EQ(f.list->GetColor(), clYellow);
    f.edit->SetFocus();
    EXPECT_EQ(f.list->GetColor(), clBlack);
    f.list->SetEnabled(false);
    EXPECT_EQ(f.list->GetColor(), clBtnFace);
    // The stream keeps the list's own colour, not the one its state shows.
    EXPECT_NE(StreamText(f.list).find("  Color = clBlack"), String::npos);

    std::unique_ptr<TUiListBox> old =
        LoadFromText<TUiListBox>("object Lista: TUiListBox\n  FrameFlat = True\n  GroupPrefix = '#'\nend\n");
    // A stored FrameFlat = True comes back as hot tracking together with the fsStatus frame style.
    EXPECT_TRUE(old->GetFrameHotTrack());
    EXPECT_EQ(old->GetFrameStyle(), fsStatus);
    EXPECT_EQ(old->GetGroupPrefix(), "#");
    TUiListBox plain(nullptr);
    plain.SetName("Plain");
    EXPECT_EQ(StreamText(&plain).find("GroupPrefix"), String::npos);
    EXPECT_EQ(StreamText(&plain).find("GroupFont"), String::npos);
    // The group font is left out of the stream until it is changed; a new size is enough to have
    // it written.
    plain.GetGroupFont()->SetSize(12);
    EXPECT_NE(StreamText(&plain).find("GroupFont"), String::npos);
}
