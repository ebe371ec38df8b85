// Menus: items and their properties, a popup menu at a point driven by keys and the
// mouse, OnClick with the item's Tag, context menus of controls, shortcut text.
#include "platform/stdctrls/Menus.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat::test;

namespace {

class MenusTest : public ::testing::Test {
protected:
    PlatformScope platform;
    TForm* form = nullptr;
    TPopupMenu* menu = nullptr;
    std::vector<Integer> clicked;

    TMenuItem* Item(TMenuItem* parent, const char* caption, Integer tag)
    {
        auto* i = new TMenuItem(form);
        i->SetCaption(caption);
        i->SetTag(tag);
        i->OnClick = [this](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->GetTag()); };
        parent->Add(i);
        return i;
    }
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 300);
        menu = new TPopupMenu(form);
        Item(menu->GetItems(), "&Open", 1);
        Item(menu->GetItems(), "-", 0);
        Item(menu->GetItems(), "&Save", 2);
        TMenuItem* more = Item(menu->GetItems(), "&More", 3);
        Item(more, "&Alpha", 31);
        Item(more, "&Beta", 32);
        Item(menu->GetItems(), "&Disabled", 4)->SetEnabled(false);
        form->Show();
    }
};

TEST_F(MenusTest, KeyboardSelectionSkipsSeparatorsAndClicksWithTheTag)
{
    menu->Popup(200, 200);
    ASSERT_EQ(plat::OpenMenuWindows().size(), 1u);
    RECT r;
    GetWindowRect(plat::OpenMenuWindows()[0], &r);
    EXPECT_EQ(r.Left, 200);
    EXPECT_EQ(r.Top, 200);
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);          // over the separator
    EXPECT_EQ(plat::HighlightedMenuItem()->GetTag(), 2);
    PressKey(VK_RETURN);
    EXPECT_TRUE(plat::OpenMenuWindows().empty());
    EXPECT_EQ(clicked, (std::vector<Integer>{2}));
}

TEST_F(MenusTest, SubmenusAcceleratorsAndEsc)
{
    menu->Popup(200, 200);
    TypeText("m");                  // opens "More", whose click runs first
    ASSERT_EQ(plat::OpenMenuWindows().size(), 2u);
    EXPECT_EQ(clicked, (std::vector<Integer>{3}));
    clicked.clear();
    EXPECT_EQ(plat::HighlightedMenuItem()->GetTag(), 31);
    PressKey(VK_ESCAPE);            // closes the sub-menu only
    EXPECT_EQ(plat::OpenMenuWindows().size(), 1u);
    PressKey(VK_RIGHT);             // opens it again, clicking it again
    EXPECT_EQ(clicked, (std::vector<Integer>{3}));
    clicked.clear();
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_EQ(clicked, (std::vector<Integer>{32}));
    menu->Popup(10, 10);
    TypeText("d");                  // a disabled item does nothing
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(plat::OpenMenuWindows().empty());
    EXPECT_EQ(clicked.size(), 1u);
}

// An item's picture leaves the menu's drawing as it was: the text of that item and of the
// items below it (a highlighted one too) looks the same as without the picture.
TEST_F(MenusTest, TextAfterAPictureIsDrawnAsWithoutIt)
{
    TImageList images(form);
    TBitmap square;
    square.SetSize(16, 16);
    square.GetCanvas()->GetBrush()->SetColor(clRed);
    square.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(&square, nullptr);
    menu->SetImages(&images);
    auto shown = [&](bool picture) {
        menu->GetItems()->GetItems(0)->SetImageIndex(picture ? 0 : -1);
        menu->Popup(200, 200);
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        EXPECT_EQ(plat::HighlightedMenuItem()->GetTag(), 2);
        const Picture pic = SnapshotWindow(plat::OpenMenuWindows()[0]);
        PressKey(VK_ESCAPE);
        return pic;
    };
    const Picture plain = shown(false), pictured = shown(true);
    ASSERT_EQ(plain.width, pictured.width);
    ASSERT_EQ(plain.height, pictured.height);
    // Right of the picture column everything is the same.
    Integer differ = 0;
    for (Integer y = 0; y < plain.height; ++y)
        for (Integer x = images.GetWidth() + 6; x < plain.width; ++x) differ += plain.At(x, y) != pictured.At(x, y);
    EXPECT_EQ(differ, 0);
}

// A menu's default item shows its caption in bold; the other items look as they did.
TEST_F(MenusTest, TheDefaultItemIsBold)
{
    auto shown = [&](bool isDefault) {
        menu->GetItems()->GetItems(2)->SetDefault(isDefault);
        menu->Popup(200, 200);
        const Picture pic = SnapshotWindow(plat::OpenMenuWindows()[0]);
        PressKey(VK_ESCAPE);
        return pic;
    };
    const Picture plain = shown(false), bold = shown(true);
    ASSERT_EQ(plain.height, bold.height);
    const Integer width = std::min(plain.width, bold.width);
    // Rows where the two differ, and the ink of each.
    Integer first = bold.height, last = -1, plainInk = 0, boldInk = 0;
    auto dark = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 128; };
    for (Integer y = 0; y < bold.height; ++y)
        for (Integer x = 0; x < width; ++x) {
            plainInk += dark(plain.At(x, y));
            boldInk += dark(bold.At(x, y));
            if (plain.At(x, y) != bold.At(x, y)) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    EXPECT_GT(boldInk, plainInk + 10);
    // Only the third row (Open, the separator, then Save) changed.
    ASSERT_GE(last, first);
    EXPECT_GT(first, bold.height / 4);
    EXPECT_LT(last, bold.height * 3 / 4);
}

TEST_F(MenusTest, MouseChoosesAndAPressOutsideCloses)
{
    menu->SetAlignment(paRight);
    menu->Popup(300, 150);
    HWND wnd = plat::OpenMenuWindows()[0];
    RECT r;
    GetWindowRect(wnd, &r);
    EXPECT_EQ(r.Right, 300);
    ClickAt({r.Left + 20, r.Top + 8});     // the first item
    EXPECT_EQ(clicked, (std::vector<Integer>{1}));
    menu->Popup(300, 150);
    ClickAt({5, 5});
    EXPECT_TRUE(plat::OpenMenuWindows().empty());
    EXPECT_EQ(clicked.size(), 1u);
}

// An error raised by an item chosen from a menu window is shown by the application, and
// the program goes on: by the mouse, by Enter, and from an item opening its sub-items.
TEST_F(MenusTest, AnErrorOfAChosenItemIsShownAndTheProgramGoesOn)
{
    const struct {
        const char* how;
        Integer tag;
        std::function<void(HWND)> choose;
    } cases[] = {
        {"mouse", 1, [](HWND wnd) {
             RECT r;
             GetWindowRect(wnd, &r);
             ClickAt({r.Left + 20, r.Top + 8});
         }},
        {"Enter", 2, [](HWND) {
             PressKey(VK_DOWN);
             PressKey(VK_DOWN);
             PressKey(VK_RETURN);
         }},
        {"opening sub-items", 3, [](HWND) { TypeText("m"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        TMenuItem* item = menu->GetItems()->Find(c.tag == 1 ? "&Open" : c.tag == 2 ? "&Save" : "&More");
        ASSERT_NE(item, nullptr);
        const auto kept = item->OnClick;
        item->OnClick = [](TObject*) { throw Exception("boom"); };
        const size_t shown = MessageBoxes().size();
        AnswerNextDialog(mrOk);
        menu->Popup(300, 150);
        c.choose(plat::OpenMenuWindows()[0]);
        RunUntilIdle();
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_NE(MessageBoxes().back().text.find("boom"), String::npos);
        item->OnClick = kept;
        plat::CloseAllMenus();
    }
    // The menus still work.
    menu->Popup(300, 150);
    TypeText("o");
    EXPECT_EQ(clicked, (std::vector<Integer>{1}));
}

TEST_F(MenusTest, ControlsShowTheirPopupMenuOnRightClick)
{
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 100, 24);
    edit->SetPopupMenu(menu);
    bool popped = false;
    menu->OnPopup = [&](TObject*) { popped = true; };
    Click(edit, Centre, mbRight);
    EXPECT_TRUE(popped);
    EXPECT_EQ(menu->GetPopupComponent(), edit);
    EXPECT_TRUE(menu->IsOpen());
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(menu->IsOpen());
    menu->SetAutoPopup(false);
    popped = false;
    Click(edit, Centre, mbRight);
    EXPECT_FALSE(popped);
}

TEST_F(MenusTest, ItemsChecksRadioGroupsAndShortcuts)
{
    TMenuItem* root = menu->GetItems();
    TMenuItem* a = root->GetItems(0);
    TMenuItem* b = root->GetItems(2);
    a->SetRadioItem(true);
    b->SetRadioItem(true);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->GetChecked());
    b->SetAutoCheck(true);
    b->SetRadioItem(false);
    b->Click();
    EXPECT_FALSE(b->GetChecked());
    EXPECT_EQ(root->Find("save"), b);
    EXPECT_EQ(root->IndexOf(b), 2);
    EXPECT_THROW(root->GetItems(99), EMenuError);
    b->SetShortCut(ShortCut('S', {ssCtrl}));
    EXPECT_EQ(ShortCutToText(b->GetShortCut()), "Ctrl+S");
    EXPECT_EQ(TextToShortCut("Shift+F12"), TShortCut(scShift | VK_F12));
    EXPECT_EQ(menu->FindItemByShortCut(ShortCut('S', {ssCtrl})), b);
    EXPECT_EQ(StripHotkey("&Save && exit"), "Save & exit");
    delete b;
    EXPECT_EQ(root->IndexOf(b), -1);
    // Freeing an item shown in an open menu closes the menu first.
    menu->Popup(10, 10);
    delete root->GetItems(0);
    EXPECT_TRUE(plat::OpenMenuWindows().empty());
}

} // namespace

namespace {

TEST_F(MenusTest, AnItemFollowsItsActionAndRunsIt)
{
    auto* list = new TActionList(form);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetCaption("&Print");
    action->SetChecked(true);
    action->SetEnabled(false);
    action->SetHint("Prints");
    action->SetImageIndex(3);
    action->SetShortCut(ShortCut('P', {ssCtrl}));
    std::vector<TComponent*> ranFor;
    action->OnExecute = [&](TObject*) { ranFor.push_back(action->GetActionComponent()); };

    TMenuItem* item = menu->GetItems()->GetItems(0);
    item->SetAction(action);
    EXPECT_EQ(item->GetCaption(), "&Print");
    EXPECT_TRUE(item->GetChecked());
    EXPECT_FALSE(item->GetEnabled());
    EXPECT_EQ(item->GetHint(), "Prints");
    EXPECT_EQ(item->GetImageIndex(), 3);
    EXPECT_EQ(item->GetShortCut(), ShortCut('P', {ssCtrl}));
    // A disabled action's item does nothing; the item's own handler gave way.
    item->Click();
    EXPECT_TRUE(ranFor.empty());
    EXPECT_TRUE(clicked.empty());

    action->SetEnabled(true);
    action->SetChecked(false);
    action->SetCaption("P&rint...");
    action->SetVisible(false);
    EXPECT_TRUE(item->GetEnabled());
    EXPECT_FALSE(item->GetChecked());
    EXPECT_EQ(item->GetCaption(), "P&rint...");
    EXPECT_FALSE(item->GetVisible());
    item->Click();
    EXPECT_EQ(ranFor, std::vector<TComponent*>{item});
    EXPECT_EQ(action->GetActionComponent(), nullptr);

    // A caption of the item's own no longer follows the action.
    item->SetCaption("Mine");
    action->SetCaption("Theirs");
    EXPECT_EQ(item->GetCaption(), "Mine");
    // A freed action leaves the item without a link.
    delete action;
    EXPECT_EQ(item->GetAction(), nullptr);
    item->Click();
    EXPECT_EQ(ranFor.size(), 1u);
}

// Every shortcut with a name reads back from its text, whatever the letters' case; a
// text naming no key is no shortcut.
TEST(MenuShortCuts, EveryShortCutTextReadsBack)
{
    for (TShortCut mods : {TShortCut(0), TShortCut(scShift), TShortCut(scCtrl), TShortCut(scAlt),
                           TShortCut(scShift | scCtrl | scAlt)})
        for (Word vk = 1; vk < 256; ++vk) {
            const String text = ShortCutToText(TShortCut(mods | vk));
            if (text.empty()) continue;
            EXPECT_EQ(TextToShortCut(text), TShortCut(mods | vk)) << text;
            EXPECT_EQ(TextToShortCut(LowerCase(text)), TShortCut(mods | vk)) << text;
        }
    const struct { const char* text; TShortCut expected; } cases[] = {
        {"Ctrl+Del", TShortCut(scCtrl | VK_DELETE)}, {"alt+x", TShortCut(scAlt | 'X')},
        {"Num 7", TShortCut(VK_NUMPAD7)}, {"F24", TShortCut(VK_F24)}, {"Ctrl+", 0}, {"Ctrl+Nothing", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToShortCut(c.text), c.expected) << c.text;
}

TEST(MainMenuTest, TheBarDropsItsItemsOnAClickAndOnAlt)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 400, 300);
    auto* menu = new TMainMenu(form);
    std::vector<Integer> clicked;
    auto add = [&](TMenuItem* parent, const char* caption, Integer tag) {
        auto* i = new TMenuItem(form);
        i->SetCaption(caption);
        i->SetTag(tag);
        i->OnClick = [&clicked](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->GetTag()); };
        parent->Add(i);
        return i;
    };
    TMenuItem* file = add(menu->GetItems(), "&File", 1);
    add(file, "&Open", 11);
    add(file, "E&xit", 12);
    add(menu->GetItems(), "&Help", 2);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetAlign(alClient);
    form->Show();
    TMenuBar* bar = menu->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetAlign(), alTop);
    EXPECT_EQ(edit->GetTop(), bar->GetHeight());      // the bar takes the top of the form
    TRect r = bar->ItemRect(0);
    Click(bar, {r.Left + 3, r.Top + 3});
    ASSERT_EQ(plat::OpenMenuWindows().size(), 1u);
    RECT wr;
    GetWindowRect(plat::OpenMenuWindows()[0], &wr);
    EXPECT_EQ(wr.Top, ScreenPoint(bar, {0, r.Bottom}).Y);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    EXPECT_EQ(clicked, (std::vector<Integer>{11}));
    edit->SetFocus();
    PressKeys("Alt+F");
    ASSERT_EQ(plat::OpenMenuWindows().size(), 1u);
    TypeText("x");
    EXPECT_EQ(clicked, (std::vector<Integer>{11, 12}));
    Click(bar, {bar->ItemRect(1).Left + 3, 3});     // an item without sub-items clicks at once
    EXPECT_EQ(clicked.back(), 2);
}

} // namespace

namespace {

TEST(MainMenuTest, ShortcutsOfTheFormsMenuAndOfPopupMenusRunWhileAControlHasTheFocus)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 400, 300);
    auto* menu = new TMainMenu(form);
    EXPECT_EQ(form->GetMenu(), menu);   // a form's first main menu becomes its Menu
    std::vector<Integer> clicked;
    auto add = [&](TMenu* owner, const char* caption, const char* shortCut, Integer tag) {
        auto* i = new TMenuItem(form);
        i->SetCaption(caption);
        i->SetShortCut(TextToShortCut(shortCut));
        i->SetTag(tag);
        i->OnClick = [&clicked](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->GetTag()); };
        owner->GetItems()->Add(i);
        return i;
    };
    add(menu, "&Save", "Ctrl+S", 1);
    add(menu, "&Print", "F9", 2)->SetEnabled(false);
    // An item linked to an action of the form's action list: its key runs the action
    // once, though the item and the action both have it.
    auto* actions = new TActionList(form);
    auto* action = new TAction(form);
    action->SetActionList(actions);
    action->SetShortCut(TextToShortCut("Ctrl+E"));
    action->OnExecute = [&clicked](TObject*) { clicked.push_back(5); };
    add(menu, "&Edit", "", 0)->SetAction(action);
    auto* popup = new TPopupMenu(form);
    add(popup, "&Copy", "Ctrl+D", 3);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetPopupMenu(popup);
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(60);
    form->Show();
    edit->SetFocus();

    struct Case {
        const char* keys;
        std::vector<Integer> clicked;
    };
    const Case cases[] = {
        {"Ctrl+S", {1}},     // the form's main menu
        {"Ctrl+E", {5}},     // an item's action
        {"F9", {}},          // a disabled item does not run
        {"Ctrl+D", {3}},     // the focused control's popup menu
        {"Ctrl+Q", {}},      // no item has it
    };
    for (const Case& c : cases) {
        clicked.clear();
        PressKeys(c.keys);
        EXPECT_EQ(clicked, c.clicked) << c.keys;
    }
    other->SetFocus();      // another control's popup menu does not answer
    clicked.clear();
    PressKeys("Ctrl+D");
    PressKeys("Ctrl+S");
    EXPECT_EQ(clicked, (std::vector<Integer>{1}));

    delete menu;            // the form lets go of a freed menu
    EXPECT_EQ(form->GetMenu(), nullptr);
    clicked.clear();
    PressKeys("Ctrl+S");
    EXPECT_TRUE(clicked.empty());
}

} // namespace
