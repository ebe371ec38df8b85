/*
 * Drives TUiComboBox through simulated keys, mouse moves, clipboard and window messages, and
 * checks its text, selection, item index and events. ComboForm builds a shown form with a focused
 * combo and an edit behind it in the tab order; the simulated keys name no control, so they rely
 * on that focus. Event handlers count into local variables, usually set up after the starting
 * state so that preparing a case is not counted. The picture tests compare single pixels first and
 * then whole snapshots with reference images.
 */
#include "ControlsTestSupport.h"

#include "controls/UiComboBox.h"
#include "controls/UiTmSchema.h"
#include "platform/gfx/Colors.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

class UiComboBoxes : public ::testing::Test {
protected:
    // Declared before the sandbox, so it is set up first and torn down last.
    PlatformScope platform;
    ThemeSandbox sandbox;
};

// A form with a combo of the given items and an edit after it in the tab order.
struct ComboForm {
    // These are plain pointers and ComboForm has no destructor. A test that builds one form after
    // another deletes f.form itself at the end of each round, and combo and next must not be used
    // after that.
    TForm* form;
    TUiComboBox* combo;
    TEdit* next;
    Integer matches = 0;

    explicit ComboForm(std::initializer_list<const char*> items, TComboBoxStyle style = csDropDown)
    {
        form = NewForm(300, 200);
        combo = Place<TUiComboBox>(form, TRect{4, 4, 154, 25});
        combo->SetStyle(style);
        next = Place<TEdit>(form, TRect{4, 40, 154, 61});
        for (const char* item : items)
            combo->GetItems()->Add(item);
        // The handler holds this, so a ComboForm must stay where it was built: a copy's combo
        // would still count in the first one's matches. It is attached after the items are added
        // but before the form shows.
        combo->OnMatch = TNotifyEvent([this](TObject*) { ++matches; });
        form->Show();
        combo->SetFocus();
    }
    // The shown text with the selected part in brackets.
    std::string Shown() const
    {
        // With the text "Apple", a selection start of 1 and a length of 4, this gives "A[pple]".
        // With nothing selected no brackets are added, so "ab" in a table also says that the
        // selection is empty.
        const std::string text = combo->GetText();
        const size_t a = size_t(combo->GetSelStart()), n = size_t(combo->GetSelLength());
        if (n == 0)
            return text;
        return text.substr(0, a) + "[" + text.substr(a, n) + "]" + text.substr(a + n);
    }
};

} // namespace

// ---- typing ------------------------------------------------------------------------------------

TEST_F(UiComboBoxes, TypedPrefixesAreCompletedFromTheItems)
{
    struct Step {
        const char* keys;   // typed text, or a key name after '!'
        const char* shown;
        Integer index, matches;
    };
    // OnMatch follows the item rather than the keys: "p" after "a" stays on Apple and leaves the
    // count at 1, while "r" moves to Apricot and makes it 2. Deleting the last typed letter keeps
    // Apple, now wholly selected, yet counts once more, from 4 to 5.
    const Step steps[] = {
        {"a", "A[pple]", 0, 1},          {"p", "Ap[ple]", 0, 1},          {"r", "Apr[icot]", 1, 2},
        // Text no item begins with is no item (ItemIndex -1), so the next match is one.
        {"!Backspace", "Ap[ple]", 0, 3}, {"!Backspace", "A[pple]", 0, 3}, {"b", "ab", -1, 3},
        {"!Backspace", "A[pple]", 0, 4}, {"!Backspace", "[Apple]", 0, 5}, {"b", "B[anana]", 2, 6},
    };
    // One form serves the whole table. Each step starts from what the step before left, so rows
    // cannot be reordered or removed alone.
    ComboForm f({"Apple", "Apricot", "Banana"});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        if (s.keys[0] == '!')
            plat::test::PressKeys(s.keys + 1);
        else
            plat::test::TypeText(s.keys);
        // The completed text is the item's, the rest after the typed prefix selected.
        EXPECT_EQ(f.Shown(), s.shown);
        EXPECT_EQ(f.combo->GetItemIndex(), s.index);
        EXPECT_EQ(f.matches, s.matches);
    }
    EXPECT_EQ(f.combo->GetText(), "Banana");
    // Esc forgets what was typed.
    plat::test::PressKeys("Esc");
    EXPECT_EQ(f.combo->GetSearchText(), "");
}

TEST_F(UiComboBoxes, KeepSearchCaseKeepsTheTypedLetters)
{
    ComboForm f({"Apple", "Apricot", "Banana"});
    f.combo->SetKeepSearchCase(true);
    plat::test::TypeText("AP");
    // Without the option the typed letters take the item's case, as "a" becoming "A[pple]" shows.
    // Here the typed "AP" stays and just the rest comes from "Apple".
    EXPECT_EQ(f.Shown(), "AP[ple]");
}

TEST_F(UiComboBoxes, ALetterNoItemBeginsWith)
{
    for (bool allowEdit : {true, false}) {
        SCOPED_TRACE(allowEdit ? "AllowEdit" : "items only");
        ComboForm f({"Apple", "Apricot", "Banana"});
        f.combo->SetAllowEdit(allowEdit);
        plat::test::TypeText("ap");
        // The beep count keeps running, so it is read after "ap" and the difference belongs to "z"
        // alone.
        const Integer beeps = plat::test::BeepCount();
        plat::test::TypeText("z");
        if (allowEdit) {
            EXPECT_EQ(f.Shown(), "apz");
            EXPECT_EQ(f.combo->GetSearchText(), "apz");
            EXPECT_EQ(plat::test::BeepCount(), beeps);
        } else {
            EXPECT_EQ(f.Shown(), "Ap[ple]");
            // The search text holds the letters as typed, "ap", while the edit shows the item's
            // "Ap". A refused key changes neither.
            EXPECT_EQ(f.combo->GetSearchText(), "ap");
            EXPECT_EQ(plat::test::BeepCount(), beeps + 1);
        }
        delete f.form;
    }
}

TEST_F(UiComboBoxes, WithoutAllowEditTheTextCannotBeCutPastedOrPartlyDeleted)
{
    ComboForm f({"Apple", "Apricot", "Banana"});
    f.combo->SetAllowEdit(false);
    Clipboard()->SetAsText("Banana");
    plat::test::TypeText("b");
    EXPECT_EQ(f.combo->GetText(), "Banana");
    // A caret in the middle with nothing selected would make Delete take a single letter, leaving
    // a text that is no item.
    f.combo->SetSelStart(2);
    f.combo->SetSelLength(0);
    plat::test::PressKeys("Delete");
    EXPECT_EQ(f.combo->GetText(), "Banana");
    for (const char* keys : {"Ctrl+V", "Ctrl+X", "Shift+Insert"}) {
        SCOPED_TRACE(keys);
        f.combo->SelectAll();
        plat::test::PressKeys(keys);
        EXPECT_EQ(f.combo->GetText(), "Banana");
    }
    // The messages reach the combo without a key press, so blocking the key combinations alone
    // would not be enough.
    f.combo->Perform(WM_PASTE, 0, 0);
    f.combo->Perform(WM_CUT, 0, 0);
    EXPECT_EQ(f.combo->GetText(), "Banana");
    f.combo->SelectAll();
    // Deleting the whole text is let through: the result is empty, not a piece of an item. The
    // same key changed nothing above, where the caret stood at 2.
    plat::test::PressKeys("Delete");
    EXPECT_EQ(f.combo->GetText(), "");
    // With AllowEdit a paste is completed like typed text.
    f.combo->SetAllowEdit(true);
    Clipboard()->SetAsText("ap");
    f.combo->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(f.combo->GetText(), "Apple");
    // The caret stands after the two pasted letters, so the completed "ple" behind it is what
    // further typing replaces.
    EXPECT_EQ(f.combo->GetSelStart(), 2);
}

TEST_F(UiComboBoxes, DropDownListsSearchUntilAPause)
{
    ComboForm f({"Com1", "Com2", "Com3", "Com4", "Com5", "Com6", "Com7", "Com8"}, csDropDownList);
    plat::test::TypeText("c");
    EXPECT_EQ(f.combo->GetItemIndex(), 0);
    // The wait runs from the last key, not the first: three pauses of 700 put "3" 2100 after "c",
    // and the search still reads "com3" and finds item 2.
    for (const char* key : {"o", "m", "3"}) {
        plat::test::Advance(700);
        plat::test::TypeText(key);
    }
    EXPECT_EQ(f.combo->GetItemIndex(), 2);
    EXPECT_EQ(f.combo->GetText(), "Com3");
    // 1600 is long enough to start afresh. Were the old search still alive, "c" would extend
    // "com3" and match nothing, instead of going to item 0.
    plat::test::Advance(1600);
    plat::test::TypeText("c");
    EXPECT_EQ(f.combo->GetItemIndex(), 0);
    // A character no item continues beeps and keeps the selection.
    const Integer beeps = plat::test::BeepCount();
    plat::test::TypeText("x");
    EXPECT_EQ(plat::test::BeepCount(), beeps + 1);
    EXPECT_EQ(f.combo->GetItemIndex(), 0);
}

TEST_F(UiComboBoxes, AReadOnlyComboOnlyLetsTheTextBeCopied)
{
    ComboForm f({"Ana", "Beto", "Carla"});
    // Set before OnChange is attached and before the combo becomes read-only, so the count below
    // covers just the user's attempts.
    f.combo->SetItemIndex(1);
    f.combo->SetReadOnly(true);
    f.combo->SetTabOnEnter(true);
    Integer changes = 0;
    f.combo->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    plat::test::TypeText("c");
    plat::test::PressKeys("Down");
    plat::test::Wheel(f.combo, -120);
    // The combo is 150 wide, so x = 140 falls at its right end, where a drop-down button would be.
    plat::test::Click(f.combo, TPoint{140, 10});
    EXPECT_FALSE(f.combo->GetDroppedDown());
    EXPECT_EQ(f.combo->GetText(), "Beto");
    EXPECT_EQ(changes, 0);
    f.combo->SelectAll();
    plat::test::PressKeys("Ctrl+C");
    EXPECT_EQ(Clipboard()->GetAsText(), "Beto");
    plat::test::PressKeys("Enter");
    EXPECT_TRUE(f.next->Focused());
}

// A read-only combo shows no button: where the button would stand, inside the frame, there
// is nothing but its colour, focused or not.
TEST_F(UiComboBoxes, AReadOnlyComboShowsNoButtonNorAMarkWhereItWas)
{
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        SCOPED_TRACE(style);
        ComboForm f({"Ana", "Beto"}, style);
        f.combo->SetItemIndex(1);
        f.combo->SetReadOnly(true);
        for (bool focused : {true, false}) {
            if (!focused)
                f.next->SetFocus();
            // Lets pending painting finish after the focus change, before the picture is taken.
            plat::test::RunUntilIdle();
            const Picture shown = Snapshot(f.combo);
            const COLORREF color = ColorToRGB(f.combo->GetColor());
            const Integer w = GetSystemMetrics(SM_CXVSCROLL);
            // Scans the button's place inside the frame: with a scroll bar 17 wide and a combo of
            // 150, x runs from 131 to 147, and with a height of 21, y runs from 4 to 16. ASSERT_EQ
            // stops at the first wrong pixel.
            for (Integer x = shown.width - w - 2; x < shown.width - 2; ++x)
                for (Integer y = 4; y < shown.height - 4; ++y)
                    ASSERT_EQ(shown.ColorAt(x, y), color) << "at " << x << "," << y << (focused ? " focused" : "");
        }
        delete f.form;
    }
}

TEST_F(UiComboBoxes, EnterAsTabOnlyWithTheListClosed)
{
    ComboForm f({"Ana", "Beto"});
    f.combo->SetTabOnEnter(true);
    std::vector<char> seen;
    f.combo->OnKeyPress = TKeyPressEvent([&](TObject*, char& key) { seen.push_back(key); });
    // With the list open, Enter belongs to the list: it closes it, reaches OnKeyPress and leaves
    // the focus alone. The second Enter finds the list closed, moves on and is not heard.
    f.combo->SetDroppedDown(true);
    plat::test::PressKeys("Enter");
    EXPECT_FALSE(f.combo->GetDroppedDown());
    EXPECT_FALSE(f.next->Focused());
    EXPECT_EQ(seen, (std::vector<char>{'\r'}));
    seen.clear();
    plat::test::PressKeys("Enter");
    EXPECT_TRUE(f.next->Focused());
    EXPECT_TRUE(seen.empty());
}

TEST_F(UiComboBoxes, AFullMaxLengthBeeps)
{
    ComboForm f({"Apple"});
    // "xyz" begins no item, so completion adds nothing and the three typed letters alone fill the
    // limit.
    f.combo->SetMaxLength(3);
    plat::test::TypeText("xyz");
    const Integer beeps = plat::test::BeepCount();
    plat::test::TypeText("w");
    EXPECT_EQ(plat::test::BeepCount(), beeps + 1);
    EXPECT_EQ(f.combo->GetText(), "xyz");
}

TEST_F(UiComboBoxes, ADoubleByteCharacterCompletesAndGoesWhole)
{
    ComboForm f({"Apple", "收银员", "收款"});
    plat::test::TypeText("收");
    EXPECT_EQ(f.combo->GetItemIndex(), 1);
    EXPECT_EQ(f.combo->GetSearchText(), "收");
    // One typed character moves the selection start to 2: positions count its two bytes, so code
    // that uses them must not split the pair.
    EXPECT_EQ(f.combo->GetSelStart(), 2);
    plat::test::TypeText("款");
    EXPECT_EQ(f.combo->GetItemIndex(), 2);
    EXPECT_EQ(f.combo->GetText(), "收款");
    // Backspace has to remove both bytes of the last character. What remains begins two items, and
    // the first of them, item 1, is chosen.
    plat::test::PressKeys("Backspace");
    EXPECT_EQ(f.combo->GetSearchText(), "收");
    EXPECT_EQ(f.combo->GetItemIndex(), 1);
}

// ---- values, notifications, wheel --------------------------------------------------------------

TEST_F(UiComboBoxes, ValuesRunBesideTheItems)
{
    ComboForm f({"A", "B", "C"}, csDropDownList);
    f.combo->GetValues()->Add("1");
    // An empty value stands for the item's own text, so item 1 has the value "B". An index past
    // the end gives an empty string instead of an error.
    f.combo->GetValues()->Add("");
    f.combo->GetValues()->Add("3");
    EXPECT_EQ(f.combo->ValueAt(0), "1");
    EXPECT_EQ(f.combo->ValueAt(1), "B");
    EXPECT_EQ(f.combo->ValueAt(5), "");
    f.combo->SetValue("3");
    EXPECT_EQ(f.combo->GetItemIndex(), 2);
    EXPECT_EQ(f.combo->GetValue(), "3");
    // A value that belongs to no item clears the selection rather than keeping the previous one.
    f.combo->SetValue("9");
    EXPECT_EQ(f.combo->GetItemIndex(), -1);
    f.combo->SetItemIndex(1);
    EXPECT_EQ(f.combo->GetValue(), "B");

    // The print settings' ports: equal values, set by value.
    ComboForm ports({"Com1", "Com2", "Com3"}, csDropDownList);
    // The item list itself serves as the list of values, so setting the value "Com2" selects the
    // item with that text.
    ports.combo->SetValues(ports.combo->GetItems());
    ports.combo->SetValue("Com2");
    EXPECT_EQ(ports.combo->GetText(), "Com2");
}

TEST_F(UiComboBoxes, LeavingWithTextThatIsNoItem)
{
    ComboForm f({"Apple", "Banana"});
    Integer notInList = 0;
    f.combo->OnNotInList = TNotifyEvent([&](TObject*) { ++notInList; });
    struct Case {
        const char* text;
        Integer fired;
    };
    // An empty text does not count as missing from the list, and "banana" is found although the
    // item is written "Banana".
    for (const Case& c : {Case{"Kiwi", 1}, Case{"", 0}, Case{"banana", 0}}) {
        SCOPED_TRACE(c.text);
        notInList = 0;
        // The round before ended with the focus on the other edit, and only leaving the combo
        // raises the event, so the focus comes back first.
        f.combo->SetFocus();
        f.combo->SetText(c.text);
        f.next->SetFocus();
        EXPECT_EQ(notInList, c.fired);
    }
}

TEST_F(UiComboBoxes, AConfirmedPickIsNotCompletedAgain)
{
    // "Ap" begins "Apricot" too: completing it again would pick the wrong item.
    ComboForm f({"Apricot", "Ap"});
    Integer ok = 0, cancel = 0;
    f.combo->OnSelEndOk = TNotifyEvent([&](TObject*) { ++ok; });
    f.combo->OnSelEndCancel = TNotifyEvent([&](TObject*) { ++cancel; });
    f.combo->SetDroppedDown(true);
    // Nothing is selected at first, so the first Down goes to item 0 and the second to item 1,
    // "Ap".
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Down");
    plat::test::PressKeys("Enter");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(f.combo->GetItemIndex(), 1);
    EXPECT_EQ(f.combo->GetText(), "Ap");

    // The same text set by code after a confirmed selection stays as it is; otherwise
    // it is completed.
    f.combo->SetItemIndex(-1);
    // Plays the notification that a pick in the list was confirmed, with the code in the high word
    // of WPARAM. The text set next is then taken as that pick and is not completed.
    f.combo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELENDOK), 0);
    f.combo->SetText("Ap");
    EXPECT_EQ(f.combo->GetText(), "Ap");
    EXPECT_EQ(f.combo->GetItemIndex(), -1);
    // Emptied by code, the combo stays empty instead of showing the first item.
    f.combo->SetText("");
    // An empty text begins every item, so completing it would bring up "Apricot".
    EXPECT_EQ(f.combo->GetText(), "");
    EXPECT_EQ(f.combo->GetItemIndex(), -1);
    // The confirmation does not last: the same "Ap" that stayed as it was a moment ago is now
    // completed to the first item beginning with it.
    f.combo->SetText("Ap");
    EXPECT_EQ(f.combo->GetText(), "Apricot");
    EXPECT_EQ(f.combo->GetItemIndex(), 0);

    f.combo->SetDroppedDown(true);
    plat::test::PressKeys("Esc");
    // Counted since before the first pick, so this also shows that confirming with Enter raised no
    // cancel.
    EXPECT_EQ(cancel, 1);
}

TEST_F(UiComboBoxes, TheWheelStepsThroughTheItems)
{
    struct Case {
        Integer start, delta, index, clicks;
    };
    // A notch of -120 goes to the next item and +120 to the one before; at either end the index
    // stays and no event comes. From no item (-1), an upward notch lands on item 0, also without
    // an event.
    const Case cases[] = {
        {0, -120, 1, 1}, {2, -120, 2, 0}, {-1, 120, 0, 0}, {2, 120, 1, 1}, {0, 120, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.delta));
        ComboForm f({"A", "B", "C"}, csDropDownList);
        // Done before the handlers are attached, so choosing the starting item is not counted.
        f.combo->SetItemIndex(c.start);
        Integer clicks = 0, changes = 0;
        f.combo->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
        f.combo->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
        plat::test::Wheel(f.combo, c.delta);
        EXPECT_EQ(f.combo->GetItemIndex(), c.index);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(changes, c.clicks);
        delete f.form;
    }
}

TEST_F(UiComboBoxes, DeletingAnItemWithDataAnnouncesIt)
{
    ComboForm f({"Sin datos"});
    TObject data;
    f.combo->GetItems()->AddObject("Con datos", &data);
    std::vector<void*> deleted;
    f.combo->OnDeleteItem = TUiDeleteComboItemEvent([&](TObject*, void* item) { deleted.push_back(item); });
    // The item without data goes first and raises nothing.
    f.combo->GetItems()->Delete(0);
    EXPECT_TRUE(deleted.empty());
    // Index 0 again: the item with data moved up when the first was deleted. The event hands over
    // the data pointer, not the item's text.
    f.combo->GetItems()->Delete(0);
    EXPECT_EQ(deleted, (std::vector<void*>{&data}));
}

TEST_F(UiComboBoxes, TheDropDownWidthOutlivesTheWindow)
{
    ComboForm f({"A"});
    // 250 is wider than the combo's 150, so a list that fell back to the control's own width would
    // be noticed.
    f.combo->SetDropDownWidth(250);
    f.combo->SetSorted(true);   // recreates the window
    plat::test::RunUntilIdle();
    EXPECT_EQ(SendMessage(f.combo->GetHandle(), CB_GETDROPPEDWIDTH, 0, 0), 250);
}

// ---- pictures ----------------------------------------------------------------------------------

TEST_F(UiComboBoxes, FlatFramesAndButtons)
{
    TForm* form = NewForm(330, 60, clBtnFace);
    // Takes the focus, so that no combo is drawn in its focused look while the idle picture is
    // taken.
    auto* holder = Place<TEdit>(form, TRect{300, 4, 326, 25});
    std::vector<TUiComboBox*> combos;
    for (Integer i = 0; i < 4; ++i) {
        // Four combos, 70 wide, in steps of 74: the left edges are 4, 78, 152 and 226. The 70
        // returns in the pixel positions below.
        auto* c = Place<TUiComboBox>(form, TRect{4 + 74 * i, 4, 74 + 74 * i, 25});
        c->SetFrameVisible(true);
        c->SetFlatButtons(true);
        c->SetFrameHotTrack(true);
        c->GetItems()->Add("Caja 1");
        c->SetItemIndex(0);
        combos.push_back(c);
    }
    combos[3]->SetReadOnly(true);
    auto* drawn = Place<TUiComboBox>(form, TRect{4, 32, 150, 53});
    drawn->SetStyle(csOwnerDrawFixed);
    drawn->GetItems()->Add("Impresora");
    drawn->SetItemIndex(0);
    form->Show();
    holder->SetFocus();

    const Integer w = GetSystemMetrics(SM_CXVSCROLL);
    // Idle: the arrow on the control's colour, no button face.
    const Picture idle = Snapshot(combos[0]);
    EXPECT_EQ(idle.ColorAt(70 - w + 2, 4), Rgb(clWindow));
    EXPECT_EQ(idle.ColorAt(0, 10), Rgb(clBtnShadow));
    // Hovered: the flat button face with its bevel.
    plat::test::MoveTo(combos[1]);
    const Picture hover = Snapshot(combos[1]);
    EXPECT_EQ(hover.ColorAt(70 - w + 4, 6), Rgb(clBtnFace));
    // The bevel's corner tells the states apart: highlight when raised under the mouse, shadow
    // when pressed in.
    EXPECT_EQ(hover.ColorAt(70 - w, 3), Rgb(clBtnHighlight));
    // Far outside the form, so no combo stays hot in the pictures that follow.
    plat::test::MoveMouse(TPoint{700, 700});
    // Dropped: the button pressed in.
    combos[2]->SetFocus();
    combos[2]->SetDroppedDown(true);
    const Picture dropped = Snapshot(combos[2]);
    EXPECT_EQ(dropped.ColorAt(70 - w, 3), Rgb(clBtnShadow));
    // Beside the flat button, where the native one is wider, nothing but the control's
    // colour: no edge of the native button, in any state.
    for (const Picture* pic : {&idle, &hover, &dropped})
        for (Integer x = 70 - w - 2; x < 70 - w; ++x)
            for (Integer y = 3; y < pic->height - 3; ++y)
                ASSERT_EQ(pic->ColorAt(x, y), Rgb(clWindow)) << "at " << x << "," << y << " of picture " << (pic - &idle);
    std::vector<Picture> parts{idle, hover, dropped, Snapshot(combos[3]), Snapshot(drawn)};
    combos[2]->SetDroppedDown(false);
    // Read-only: no button at all.
    EXPECT_EQ(parts[3].ColorAt(70 - w + 8, 10), Rgb(clInfoBk));
    // The owner-drawn selection with its dotted focus frame.
    drawn->SetFocus();
    EXPECT_TRUE(MatchesReference(Snapshot(drawn), ReferencePath("combo-owner-draw.png")));
    EXPECT_TRUE(MatchesReference(SideBySide(parts), ReferencePath("combo-flat.png")));
}

TEST_F(UiComboBoxes, ThemedDropButton)
{
    // Replaces the fixture's classic look for this test and, being a local, is undone before the
    // fixture's own sandbox goes.
    ThemeSandbox themed(true);
    TForm* form = NewForm(200, 60, clBtnFace);
    auto* holder = Place<TEdit>(form, TRect{170, 4, 196, 25});
    auto* combo = Place<TUiComboBox>(form, TRect{4, 4, 154, 25});
    combo->SetFlatButtons(true);
    combo->GetItems()->Add("KVDEMO");
    combo->SetItemIndex(0);
    form->Show();
    holder->SetFocus();
    plat::test::MoveTo(combo);
    const COLORREF hot = plat::uxtheme::TestThemeColor("combobox", CP_DROPDOWNBUTTON, 2, plat::uxtheme::TestColor::Fill);
    const Integer w = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(Snapshot(combo).ColorAt(150 - w + 3, 10), hot);
    EXPECT_TRUE(MatchesReference(Snapshot(combo), ReferencePath("combo-themed.png")));
}

TEST_F(UiComboBoxes, TheKeyPressAfterACompletionIsTheKeyPressed)
{
    // OnKeyPress hears the key that led to the completion or the search, never the last
    // letter of the search text.
    struct Case {
        TComboBoxStyle style;
        const char* typed;
        char last; // the key of the last key press heard
    };
    // '\b' in the typed text stands for a press of Backspace; the loop below sends it by key name
    // and sends the other characters as text. The case "\b" alone presses it with nothing typed
    // yet.
    const Case cases[] = {
        {csDropDown, "apr\b", '\b'},
        {csDropDown, "a\b", '\b'},
        {csDropDown, "\b", '\b'},
        {csDropDown, "ap", 'p'},
        {csDropDownList, "co\b", '\b'},
        {csDropDownList, "\b", '\b'},
        {csDropDownList, "c", 'c'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style == csDropDown ? "edit " : "list ") + c.typed);
        ComboForm f({"Apple", "Apricot", "Banana", "Coco", "Corn"}, c.style);
        std::vector<char> heard;
        f.combo->OnKeyPress = TKeyPressEvent([&](TObject*, char& key) { heard.push_back(key); });
        for (const char* k = c.typed; *k; ++k) {
            if (*k == '\b')
                plat::test::PressKeys("Backspace");
            else
                plat::test::TypeText(std::string(1, *k));
        }
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), c.last);
        // A zero character would mean that the handler heard a key already swallowed by the
        // completion.
        EXPECT_EQ(std::count(heard.begin(), heard.end(), char(0)), 0);
        delete f.form;
    }
}

TEST_F(UiComboBoxes, AReadOnlyComboKeepsItsListClosedButTheFormHearsTheKeys)
{
    // No key opens or moves a read-only list; the form's key preview and OnKeyDown still
    // hear them, and Enter with TabOnEnter moves on.
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        // A new form for each key, so that one key's effect cannot hide another's. F2 is there as
        // a key with no part in opening the list.
        for (const char* keys : {"Alt+Down", "Alt+Up", "F4", "Down", "F2"}) {
            SCOPED_TRACE(std::string(style == csDropDown ? "edit " : "list ") + keys);
            ComboForm f({"Ana", "Beto", "Carla"}, style);
            f.combo->SetItemIndex(1);
            f.combo->SetReadOnly(true);
            Integer changes = 0, formKeys = 0, comboKeys = 0;
            f.combo->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
            f.combo->OnKeyDown = TKeyEvent([&](TObject*, Word&, TShiftState) { ++comboKeys; });
            f.form->SetKeyPreview(true);
            f.form->OnKeyDown = TKeyEvent([&](TObject*, Word&, TShiftState) { ++formKeys; });
            plat::test::PressKeys(keys);
            EXPECT_FALSE(f.combo->GetDroppedDown());
            EXPECT_EQ(f.combo->GetItemIndex(), 1);
            EXPECT_EQ(changes, 0);
            // At least one rather than exactly one, since a combination such as Alt+Down may
            // arrive as two key presses.
            EXPECT_GE(formKeys, 1);
            EXPECT_GE(comboKeys, 1);
            delete f.form;
        }
        SCOPED_TRACE(std::string(style == csDropDown ? "edit " : "list ") + "Enter");
        ComboForm f({"Ana", "Beto"}, style);
        f.combo->SetReadOnly(true);
        f.combo->SetTabOnEnter(true);
        plat::test::PressKeys("Enter");
        EXPECT_TRUE(f.next->Focused());
        delete f.form;
    }
}

TEST_F(UiComboBoxes, TabWithTheListOpenMovesOnAndClosesIt)
{
    for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
        SCOPED_TRACE(style);
        ComboForm f({"Ana", "Beto"}, style);
        // Tab has two things to do here: close the open list and pass the focus on.
        f.combo->SetDroppedDown(true);
        plat::test::PressKeys("Tab");
        EXPECT_TRUE(f.next->Focused());
        EXPECT_FALSE(f.combo->GetDroppedDown());
        delete f.form;
    }
}

TEST_F(UiComboBoxes, NoValuesListIsRefusedWithAnError)
{
    TUiComboBox combo(nullptr);
    combo.GetValues()->Add("x");
    // The refusal has to come before the old list is touched: the one value added above is still
    // there afterwards.
    EXPECT_THROW(combo.SetValues(nullptr), EConvertError);
    EXPECT_EQ(combo.GetValues()->Count(), 1);
}
