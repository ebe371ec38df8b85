// The library's combo boxes and docking panels: the height of a dropped list, the font
// box's recently used fonts in the registry, tool-bar panels stacking inside a bar,
// positions of windows, tool bars and dock sites in a settings store, and the dock
// splitter's grip.
#include "report/rptCtrls.h"
#include "report/rptDock.h"

#include "FormText.h"
#include "TestDesigner.h"
#include "report/rptReport.h"

#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace plat::test;

namespace {

TEST(FlatComboBox, TheDroppedListShowsUpToDropDownCountRows)
{
    PlatformScope platform;
    TForm form(Application);
    auto* combo = new TrptComboBox(&form);
    combo->SetParent(&form);
    const Integer row = combo->GetItemHeight();
    EXPECT_GT(row, 0);
    const struct {
        Integer items, expected;
    } cases[] = {{0, row + 2}, {3, 3 * row + 2}, {8, 8 * row + 2}, {20, 8 * row + 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        combo->GetItems()->Clear();
        for (Integer i = 0; i < c.items; ++i) combo->GetItems()->Add(IntToStr(i));
        EXPECT_EQ(combo->DropDownHeight(), c.expected);
    }
}

// The dropped list's window takes the box's list width and DropDownHeight, and opens at
// the top while the chosen item is within its first DropDownCount rows.
TEST(FlatComboBox, TheDroppedListWindowTakesTheBoxsSizeAndScrollsOnlyForLaterItems)
{
    PlatformScope platform;
    TForm form(Application);
    form.SetBounds(20, 20, 300, 200);
    auto* combo = new TrptComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 120, 21);
    for (Integer i = 0; i < 30; ++i) combo->GetItems()->Add("Item " + IntToStr(i));
    form.Show();
    RunUntilIdle();
    const struct {
        Integer dropDownCount, listWidth, itemIndex;
        Integer width, rows, topIndex;
    } cases[] = {
        {8, 0, 3, 120, 8, 0},  {12, 0, 12, 120, 12, 0}, {12, 200, 5, 200, 12, 0},
        {8, 0, 20, 120, 8, 20}, {4, 90, 9, 90, 4, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dropDownCount << " rows, item " << c.itemIndex);
        combo->SetDropDownCount(c.dropDownCount);
        combo->SetListWidth(c.listWidth);
        combo->SetItemIndex(c.itemIndex);
        combo->SetDroppedDown(true);
        RunUntilIdle();
        RECT list;
        GetWindowRect(combo->GetListHandle(), &list);
        EXPECT_EQ(list.Right - list.Left, c.width);
        EXPECT_EQ(list.Bottom - list.Top, c.rows * combo->GetItemHeight() + 2);
        EXPECT_EQ(SendMessage(combo->GetListHandle(), LB_GETTOPINDEX, 0, 0), c.topIndex);
        combo->SetDroppedDown(false);
        RunUntilIdle();
    }
}

// A read-only box keeps its text whatever key edits it: deleting, cutting, pasting,
// typing; its items are still chosen. Read-only is applied when the window is made and
// whenever it changes.
TEST(FlatComboBox, AReadOnlyBoxKeepsItsTextWhateverIsTyped)
{
    PlatformScope platform;
    TForm form(Application);
    auto* combo = new TrptComboBox(&form);
    combo->SetParent(&form);
    combo->GetItems()->Add("Arial");
    combo->GetItems()->Add("Tahoma");
    combo->SetReadOnly(true);
    combo->SetItemIndex(0);
    form.Show();
    combo->SetFocus();
    RunUntilIdle();
    Clipboard()->SetAsText("Pasted");
    HWND edit = combo->GetEditHandle();
    ASSERT_TRUE(edit);
    const struct {
        const char* name;
        std::function<void()> keys;
    } cases[] = {
        {"Delete", [] { PressKey(VK_DELETE); }},
        {"Backspace", [] { PressKey(VK_BACK); }},
        {"Shift+Delete", [] { PressKey(VK_DELETE, {ssShift}); }},
        {"Shift+Insert", [] { PressKey(VK_INSERT, {ssShift}); }},
        {"Ctrl+X", [] { PressKeys("Ctrl+X"); }},
        {"Ctrl+V", [] { PressKeys("Ctrl+V"); }},
        {"typing", [] { TypeText("zz"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessage(edit, EM_SETSEL, 0, 2);
        c.keys();
        RunUntilIdle();
        EXPECT_EQ(combo->GetText(), "Arial");
    }
    EXPECT_EQ(Clipboard()->GetAsText(), "Pasted");
    PressKey(VK_DOWN);
    RunUntilIdle();
    EXPECT_EQ(combo->GetText(), "Tahoma");

    combo->SetReadOnly(false);
    SendMessage(edit, EM_SETSEL, 0, 2);
    PressKey(VK_DELETE);
    RunUntilIdle();
    EXPECT_EQ(combo->GetText(), "homa");
    // The font box is read-only from the start.
    auto* fonts = new TrptFontComboBox(&form);
    fonts->SetParent(&form);
    RunUntilIdle();
    ASSERT_TRUE(fonts->GetEditHandle());
    EXPECT_TRUE(GetWindowLong(fonts->GetEditHandle(), GWL_STYLE) & ES_READONLY);
}

// A disabled box is filled with the button face inside its shadow-coloured frame.
TEST(FlatComboBox, ADisabledBoxIsFilledWithTheButtonFace)
{
    PlatformScope platform;
    TForm form(Application);
    form.SetBounds(20, 20, 200, 80);
    auto* combo = new TrptComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 120, 22);
    combo->GetItems()->Add("Arial");
    combo->SetItemIndex(0);
    combo->SetEnabled(false);
    form.Show();
    RunUntilIdle();
    const plat::test::Picture shot = Snapshot(combo);
    const Integer w = combo->GetWidth(), h = combo->GetHeight();
    EXPECT_EQ(shot.ColorAt(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shot.ColorAt(w - 1, h / 2), ColorToRGB(clBtnShadow));
    for (const TPoint p : {TPoint(1, h / 2), TPoint(2, 2), TPoint(w - 3, 3), TPoint(w - 3, h - 3)})
        EXPECT_EQ(shot.ColorAt(p.X, p.Y), ColorToRGB(clBtnFace)) << p.X << ", " << p.Y;
}

// A form whose flat combo box's events are set to its methods.
class TComboHostForm : public TForm {
    TALO_CLASS(TComboHostForm, TForm)
public:
    using TForm::TForm;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override { rpttest::OwnedChildren(this, Proc, Root); }
    void Notify(TObject*) {}
    void DrawItem(TWinControl*, Integer, TRect, TOwnerDrawState) {}
    void StartDock(TObject*, TDragDockObject*&) {}
    void EndDock(TObject*, TObject*, Integer, Integer) {}
};

// The flat combo box in a form file: a new box writes none of its published members
// that are at their defaults, and every member set comes back from the file.
TEST(FlatComboBox, ItsPublishedMembersTravelInAFormFile)
{
    PlatformScope platform;
    using H = TComboHostForm;
    plat::Published<H>()
        .Method("Notify", &H::Notify)
        .Method("DrawItem", &H::DrawItem)
        .Method("StartDock", &H::StartDock)
        .Method("EndDock", &H::EndDock);
    H form(Application);
    form.SetName("Host");
    auto* menu = new TPopupMenu(&form);
    menu->SetName("Menu1");
    auto* combo = new TrptComboBox(&form);
    combo->SetName("Combo1");
    combo->SetParent(&form);
    const String fresh = plat::test::FormText(&form);
    for (const char* name : {"ReadOnly", "ListWidth", "DropDownCount", "MaxLength", "PopupMenu", "Sorted", "ItemIndex",
                             "OnChange", "OnStartDock"})
        EXPECT_EQ(fresh.find(String(name) + " ="), String::npos) << name;

    form.Show();   // the box's text comes from its window
    combo->SetReadOnly(true);
    combo->SetListWidth(220);
    combo->SetDropDownCount(12);
    combo->GetItems()->Add("alpha");
    combo->GetItems()->Add("beta");
    combo->SetItemIndex(1);
    combo->SetMaxLength(9);
    combo->SetSorted(true);
    combo->SetPopupMenu(menu);
    const std::pair<const char*, const char*> bindings[] = {
        {"OnChange", "Notify"}, {"OnDropDown", "Notify"}, {"OnDrawItem", "DrawItem"},
        {"OnStartDock", "StartDock"}, {"OnEndDock", "EndDock"},
    };
    for (const auto& [event, method] : bindings)
        SetMethodProp(combo, event, TMethod{&form, method});
    const String text = plat::test::FormText(&form);
    for (const char* name : {"ReadOnly", "ListWidth", "DropDownCount", "ItemHeight", "Items.Strings", "MaxLength",
                             "PopupMenu", "Sorted", "Text", "ItemIndex", "OnChange", "OnDrawItem", "OnDropDown",
                             "OnEndDock", "OnStartDock"})
        EXPECT_NE(text.find(String(name) + " ="), String::npos) << name << "\n" << text;

    H read(nullptr);
    plat::test::ReadFormText(text, &read);
    auto* copy = dynamic_cast<TrptComboBox*>(read.FindComponent("Combo1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetReadOnly());
    EXPECT_EQ(copy->GetListWidth(), 220);
    EXPECT_EQ(copy->GetItemIndex(), 1);
    EXPECT_EQ(copy->GetText(), "beta");
    EXPECT_EQ(copy->GetPopupMenu(), read.FindComponent("Menu1"));
    EXPECT_EQ(GetMethodProp(copy, "OnEndDock").Data, &read);
    EXPECT_EQ(plat::test::FormText(&read), text);
}

class FontComboBox : public testing::Test {
protected:
    FontComboBox()
    {
        form = new TForm(Application);
        combo = NewCombo();
    }
    TrptFontComboBox* NewCombo()
    {
        auto* c = new TrptFontComboBox(form);
        c->SetParent(form);
        c->ReloadFonts();
        return c;
    }
    // The user picks the font from the full list below the recently used ones.
    void Choose(const String& name)
    {
        TStrings* items = combo->GetItems();
        for (Integer i = combo->GetMRUCount() + 1; i < items->GetCount(); ++i)
            if (items->Get(i) == name) {
                combo->SetItemIndex(i);
                combo->UpdateMRU();
                return;
            }
        FAIL() << name << " is not in the list";
    }
    std::vector<String> Recent() const
    {
        std::vector<String> names;
        for (Integer i = 0; i <= combo->GetMRUCount(); ++i) names.push_back(combo->GetItems()->Get(i));
        return names;
    }
    std::vector<String> Stored()
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        EXPECT_TRUE(reg.OpenKey("\\Software\\Vellumor\\MRUFont", false));
        std::vector<String> names;
        for (Integer n = 0; n < 5; ++n) names.push_back(reg.ReadString("Font" + IntToStr(n)));
        return names;
    }

    PlatformScope platform;
    TempRegistry registry;
    TForm* form;
    TrptFontComboBox* combo;
};

TEST_F(FontComboBox, ChosenFontsComeFirstAndTheRegistryKeepsTheLastFive)
{
    EXPECT_EQ(combo->GetMRUCount(), -1);
    ASSERT_GE(combo->GetItems()->GetCount(), 6);
    std::vector<String> fonts;
    for (Integer i = 0; i < 6; ++i) fonts.push_back(combo->GetItems()->Get(i));

    // The first font of the list counts too while nothing was chosen before.
    for (Integer i = 0; i < 5; ++i) Choose(fonts[size_t(i)]);
    EXPECT_EQ(Recent(), (std::vector<String>{fonts[4], fonts[3], fonts[2], fonts[1], fonts[0]}));
    EXPECT_EQ(combo->GetItemIndex(), 0);
    // A sixth pushes the oldest out.
    Choose(fonts[5]);
    EXPECT_EQ(Recent(), (std::vector<String>{fonts[5], fonts[4], fonts[3], fonts[2], fonts[1]}));
    EXPECT_EQ(Stored(), Recent());
    // One already among them moves to the top.
    combo->SetItemIndex(3);
    combo->UpdateMRU();
    EXPECT_EQ(Recent(), (std::vector<String>{fonts[2], fonts[5], fonts[4], fonts[3], fonts[1]}));
    EXPECT_EQ(Stored(), Recent());

    // A box made later starts with them; a font no longer installed leaves the registry.
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Vellumor\\MRUFont", false));
        reg.WriteString("Font4", "No Such Face");
    }
    combo = NewCombo();
    EXPECT_EQ(Recent(), (std::vector<String>{fonts[2], fonts[5], fonts[4], fonts[3]}));
    EXPECT_EQ(Stored(), (std::vector<String>{fonts[2], fonts[5], fonts[4], fonts[3], ""}));
}

TEST_F(FontComboBox, ABoxOverEmptySlotsLeavesTheStoreUnwritten)
{
    // The first box stored its five empty slots; the next one (a window opening again)
    // finds them empty and writes nothing: the store file is the one written before.
    const std::string file = registry.Dir().Native() + "/HKEY_CURRENT_USER.reg";
    // A second name for the file: a file written anew (a new file renamed over it)
    // no longer shares it.
    const std::string kept = file + ".kept";
    ASSERT_EQ(link(file.c_str(), kept.c_str()), 0);
    NewCombo();
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_nlink, 2u);
    unlink(kept.c_str());
    EXPECT_EQ(Stored(), std::vector<String>(5, ""));
    // A slot naming a font no longer installed is still emptied.
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Vellumor\\MRUFont", false));
        reg.WriteString("Font2", "No Such Face");
        reg.WriteInteger("FontType2", 4);
    }
    NewCombo();
    EXPECT_EQ(Stored(), std::vector<String>(5, ""));
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vellumor\\MRUFont", false));
    EXPECT_EQ(reg.ReadInteger("FontType2"), 0);
}

// A recent font's type slot that holds no number (a text, say) or any number at all
// still lists the font; the slot is read as no type.
TEST_F(FontComboBox, ARecentFontsTypeSlotOfAnyKindStillListsTheFont)
{
    const String font = combo->GetItems()->Get(2);
    const struct {
        const char* Shown;
        std::function<void(TRegistry&)> Write;
    } cases[] = {
        {"a word", [](TRegistry& r) { r.WriteString("FontType0", "lots"); }},
        {"empty", [](TRegistry& r) { r.WriteString("FontType0", ""); }},
        {"1e308", [](TRegistry& r) { r.WriteString("FontType0", "1e308"); }},
        {"a float", [](TRegistry& r) { r.WriteFloat("FontType0", 1e308); }},
        {"INT_MIN", [](TRegistry& r) { r.WriteInteger("FontType0", INT32_MIN); }},
        {"INT_MAX", [](TRegistry& r) { r.WriteInteger("FontType0", INT32_MAX); }},
        {"-1", [](TRegistry& r) { r.WriteInteger("FontType0", -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_CURRENT_USER);
            ASSERT_TRUE(reg.OpenKey("\\Software\\Vellumor\\MRUFont", true));
            reg.WriteString("Font0", font);
            c.Write(reg);
        }
        delete combo;
        combo = NewCombo();
        EXPECT_EQ(Recent(), std::vector<String>{font});
        // The box draws the recent font with the picture of its type.
        form->Show();
        combo->SetItemIndex(0);
        Snapshot(combo);
    }
}

// When the system's fonts change the box lists them again, with the recently used ones
// as the store holds them then.
TEST_F(FontComboBox, TheListIsMadeAgainWhenTheSystemsFontsChange)
{
    ASSERT_GE(combo->GetItems()->GetCount(), 3);
    const String third = combo->GetItems()->Get(2);
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Vellumor\\MRUFont", false));
        reg.WriteString("Font0", third);
        reg.WriteInteger("FontType0", TrptFontComboBox::FontTypeTrueType);
    }
    form->Show();
    combo->SetText("No Such Face");
    Integer clicks = 0;
    combo->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_EQ(combo->GetMRUCount(), -1);
    SendMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(Recent(), std::vector<String>{third});
    EXPECT_EQ(combo->GetItemIndex(), 0);
    EXPECT_EQ(clicks, 0);
}

// The box lists the families the screen's font enumeration reports, sorted and each once,
// with the type the enumeration gives it (the bitmap faces are not TrueType).
TEST_F(FontComboBox, TheListIsTheEnumeratedFamiliesWithTheirTypes)
{
    std::map<String, Integer> enumerated;
    LOGFONT filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesEx(
        screen, &filter,
        [](const LOGFONT* Font, const TEXTMETRIC*, DWORD Type, LPARAM Data) {
            reinterpret_cast<std::map<String, Integer>*>(Data)->emplace(Font->lfFaceName, Integer(Type));
            return 1;
        },
        reinterpret_cast<LPARAM>(&enumerated), 0);
    ReleaseDC(nullptr, screen);
    ASSERT_FALSE(enumerated.empty());
    ASSERT_EQ(enumerated.count("MS Sans Serif"), 1u);
    EXPECT_EQ(enumerated["MS Sans Serif"], RASTER_FONTTYPE);

    TStrings* items = combo->GetItems();
    ASSERT_EQ(size_t(items->GetCount()), enumerated.size());
    for (Integer i = 0; i < items->GetCount(); ++i) {
        const String name = items->Get(i);
        ASSERT_EQ(enumerated.count(name), 1u) << name;
        EXPECT_EQ(Integer(reinterpret_cast<intptr_t>(items->GetObject(i))), enumerated[name]) << name;
        if (i > 0) {
            EXPECT_LT(AnsiCompareText(items->Get(i - 1), name), 0) << name;
        }
    }
}

TEST_F(FontComboBox, WithoutRecentFontsNothingIsStored)
{
    combo->SetShowMRU(false);
    combo->ReloadFonts();
    Choose(combo->GetItems()->Get(2));
    EXPECT_EQ(combo->GetMRUCount(), -1);
    combo->SetMRURegKey("");
    EXPECT_EQ(combo->GetMRURegKey(), "\\Software\\Vellumor\\MRUFont");
}

TEST(ToolBarPanel, InsideAPanelItStacksAcrossTheBar)
{
    PlatformScope platform;
    TForm form(Application);
    const struct {
        TAlign bar;
        TAlign panel;
    } cases[] = {{alLeft, alTop}, {alRight, alTop}, {alTop, alLeft}, {alBottom, alLeft}};
    for (const auto& c : cases) {
        auto* bar = new TPanel(&form);
        bar->SetParent(&form);
        bar->SetAlign(c.bar);
        auto* holder = new TPanel(&form);
        holder->SetParent(bar);
        auto* panel = new TrptTBPanel(&form);
        EXPECT_EQ(panel->GetAlign(), alLeft);
        panel->SetParent(holder);
        EXPECT_EQ(panel->GetAlign(), c.panel);
    }
}

class PositionStore : public testing::Test {
protected:
    PlatformScope platform;
    TempDir temp{"rpt-positions"};
    TIniFile store{temp.File("positions.ini")};
};

TEST_F(PositionStore, WindowsComeBackWithTheirBoundsOrMaximized)
{
    TForm form(Application);
    form.SetBounds(10, 20, 300, 200);
    form.Show();
    SaveFormPosition(&store, &form);
    EXPECT_EQ(store.ReadInteger("Form4.TForm", "Width", 0), 300);
    EXPECT_TRUE(store.ReadBool("Form4.TForm", "Visible", false));
    EXPECT_EQ(store.ReadString("Form4.TForm", "Dock4", "x"), "");

    form.SetBounds(0, 0, 100, 100);
    form.Hide();
    RestoreFormPosition(&store, &form);
    EXPECT_EQ(form.GetBoundsRect(), TRect(10, 20, 310, 220));
    EXPECT_TRUE(form.GetVisible());

    // Saved maximized: maximized again, the bounds left as they are.
    store.WriteBool("Form4.TForm", "Maximized", true);
    store.WriteInteger("Form4.TForm", "Left", 77);
    form.Hide();
    RestoreFormPosition(&store, &form);
    EXPECT_EQ(form.GetWindowState(), wsMaximized);
    EXPECT_NE(form.GetLeft(), 77);
}

TEST_F(PositionStore, ToolBarsAndDockSitesKeepTheirSizes)
{
    TForm form(Application);
    auto* bar = new TPanel(&form);
    bar->SetName("Tools");
    bar->SetParent(&form);
    bar->SetBounds(5, 6, 150, 26);
    SaveToolbarPosition(&store, bar);
    bar->SetBounds(0, 0, 10, 10);
    bar->SetVisible(false);
    RestoreToolbarPosition(&store, bar);
    EXPECT_EQ(bar->GetBoundsRect(), TRect(5, 6, 155, 32));
    EXPECT_TRUE(bar->GetVisible());
    EXPECT_FALSE(store.ReadBool("ToolBar4.Tools", "Float", true));

    auto* site = new TrptDockSite(&form);
    site->SetName("LeftDock");
    site->SetParent(&form);
    // A section that was never written leaves the site as it is, with 100 to come back to.
    site->SetWidth(120);
    RestoreDockSiteState(&store, site);
    EXPECT_EQ(site->GetWidth(), 120);
    EXPECT_EQ(site->Size, 100);
    site->Size = 140;
    SaveDockSiteState(&store, site);
    site->SetWidth(50);
    site->Size = 0;
    RestoreDockSiteState(&store, site);
    EXPECT_EQ(site->GetWidth(), 120);
    EXPECT_EQ(site->Size, 140);
}

// Places and sizes at the ends of the integer range come back as windows of a size the
// window arithmetic can hold.
TEST_F(PositionStore, ExtremeStoredPlacesGiveWindowsThatCanBeHeld)
{
    const struct {
        const char* section;
        const char* key;
    } places[] = {{"Form4.TForm", "Left"},  {"Form4.TForm", "Width"},         {"ToolBar4.Tools", "Left"},
                  {"ToolBar4.Tools", "Width"}, {"Dock4.LeftDock", "Width"}, {"Dock4.LeftDock", "Height"}};
    for (Integer value : {Integer(2147483647), Integer(-2147483647 - 1)})
        for (const auto& p : places) {
            SCOPED_TRACE(testing::Message() << p.section << " " << p.key << " " << value);
            store.EraseSection(p.section);
            store.WriteInteger(p.section, p.key, value);
            TForm form(Application);
            form.SetBounds(10, 10, 300, 200);
            auto* bar = new TPanel(&form);
            bar->SetName("Tools");
            bar->SetParent(&form);
            auto* site = new TrptDockSite(&form);
            site->SetName("LeftDock");
            site->SetParent(&form);
            form.Show();
            RestoreFormPosition(&store, &form);
            RestoreToolbarPosition(&store, bar);
            RestoreDockSiteState(&store, site);
            for (TControl* c : {static_cast<TControl*>(&form), static_cast<TControl*>(bar), static_cast<TControl*>(site)}) {
                const TRect r = c->GetBoundsRect();
                EXPECT_GE(r.Right, r.Left);
                EXPECT_GE(r.Bottom, r.Top);
            }
        }
}

// A designer keeps its visibility; any other window takes the stored one.
TEST_F(PositionStore, OnlyWindowsThatAreNoDesignerTakeTheStoredVisibility)
{
    TrptReport report(nullptr);
    TtestDesigner designer(&report);
    TForm form(Application);
    for (TCustomForm* f : {static_cast<TCustomForm*>(&designer), static_cast<TCustomForm*>(&form)}) {
        SCOPED_TRACE(f->ClassName());
        f->Show();
        store.WriteBool(String("Form4.") + f->ClassName(), "Visible", false);
        RestoreFormPosition(&store, f);
        EXPECT_EQ(f->GetVisible(), f == &designer);
    }
}

TEST_F(PositionStore, ToolBarsFloatWhereTheyWereOrGoBackIntoTheirControlBar)
{
    TForm form(Application);
    form.SetBounds(0, 0, 600, 400);
    auto* bar = new TControlBar(&form);
    bar->SetName("TopBar");
    bar->SetParent(&form);
    bar->SetBounds(0, 0, 600, 60);
    auto* side = new TPanel(&form);
    side->SetName("Side");
    side->SetParent(&form);
    side->SetBounds(0, 100, 200, 200);
    auto* tools = new TToolBar(&form);
    tools->SetName("Standard");
    tools->SetAlign(alNone);
    form.Show();
    const Integer forms = Screen->GetCustomFormCount();
    ASSERT_TRUE(tools->ManualDock(bar));
    tools->SetBounds(11, 2, 150, 26);
    SaveToolbarPosition(&store, tools);
    EXPECT_EQ(store.ReadString("ToolBar4.Standard", "Dock", ""), "TopBar");
    EXPECT_FALSE(store.ReadBool("ToolBar4.Standard", "Float", true));

    // Floating it is stored with its window's place, and floats there again although
    // "Dock" still names the control bar.
    ASSERT_TRUE(tools->ManualFloat(Rect(400, 300, 550, 326)));
    SaveToolbarPosition(&store, tools);
    EXPECT_TRUE(store.ReadBool("ToolBar4.Standard", "Float", false));
    EXPECT_EQ(store.ReadInteger("ToolBar4.Standard", "Left", 0), 400);
    EXPECT_EQ(store.ReadInteger("ToolBar4.Standard", "Top", 0), 300);
    EXPECT_EQ(store.ReadString("ToolBar4.Standard", "Dock", ""), "TopBar");
    ASSERT_TRUE(tools->ManualDock(bar));
    RestoreToolbarPosition(&store, tools);
    ASSERT_TRUE(tools->GetFloating());
    TWinControl* window = tools->GetHostDockSite();
    EXPECT_EQ(window->GetBoundsRect().TopLeft(), (TPoint{400, 300}));
    EXPECT_EQ(window->GetClientRect(), Rect(0, 0, 150, 26));
    EXPECT_TRUE(window->GetVisible());

    // Stored docked: back into its control bar at its place; the floating window goes.
    store.WriteBool("ToolBar4.Standard", "Float", false);
    store.WriteInteger("ToolBar4.Standard", "Left", 11);
    store.WriteInteger("ToolBar4.Standard", "Top", 2);
    store.WriteBool("ToolBar4.Standard", "Visible", false);
    RestoreToolbarPosition(&store, tools);
    RunUntilIdle();
    EXPECT_EQ(tools->GetParent(), bar);
    EXPECT_EQ(tools->GetBoundsRect(), Rect(11, 2, 161, 28));
    EXPECT_FALSE(tools->GetVisible());
    EXPECT_EQ(Screen->GetCustomFormCount(), forms);

    // "Dock" naming nothing leaves the bar where it is; naming no control bar fails. A
    // store written when the key was "Dock4" is read too.
    store.WriteString("ToolBar4.Standard", "Dock", "Gone");
    EXPECT_NO_THROW(RestoreToolbarPosition(&store, tools));
    EXPECT_EQ(tools->GetParent(), bar);
    store.WriteString("ToolBar4.Standard", "Dock", "Side");
    EXPECT_THROW(RestoreToolbarPosition(&store, tools), EInvalidCast);
    store.DeleteKey("ToolBar4.Standard", "Dock");
    store.WriteString("ToolBar4.Standard", "Dock4", "Side");
    EXPECT_THROW(RestoreToolbarPosition(&store, tools), EInvalidCast);

    // A bar kept in a panel of its form is stored without "Dock" and stays there.
    auto* extra = new TToolBar(&form);
    extra->SetName("Extra");
    extra->SetParent(side);
    SaveToolbarPosition(&store, extra);
    EXPECT_EQ(store.ReadString("ToolBar4.Extra", "Dock", "none"), "none");
    EXPECT_NO_THROW(RestoreToolbarPosition(&store, extra));
    EXPECT_EQ(extra->GetParent(), side);
}

TEST(DockSite, TheSplittersGripCollapsesTheSiteAndBringsItBack)
{
    PlatformScope platform;
    TForm form(Application);
    form.SetBounds(0, 0, 400, 300);
    auto* site = new TrptDockSite(&form);
    site->SetParent(&form);
    site->SetDockSite(true);
    site->SetExtent(120);
    TDockSplitter* splitter = site->GetSplitter();
    ASSERT_EQ(splitter->GetParent(), &form);
    EXPECT_EQ(splitter->GetAlign(), alLeft);
    // The auto-sized site takes a docked client's width, and the client would hold it
    // open.
    auto* tool = new TPanel(&form);
    tool->SetParent(&form);
    tool->SetWidth(140);
    form.Show();
    RunUntilIdle();
    ASSERT_TRUE(tool->ManualDock(site));
    EXPECT_TRUE(splitter->GetVisible());
    EXPECT_EQ(site->GetWidth(), 140);

    Click(splitter);
    EXPECT_EQ(site->GetWidth(), 0);
    EXPECT_EQ(site->Size, 140);
    Click(splitter);
    EXPECT_EQ(site->GetWidth(), 140);
    EXPECT_EQ(tool->GetWidth(), 140);
    // Away from the grip the splitter drags the site's edge.
    DragMouse(ScreenPoint(splitter, {2, 5}), ScreenPoint(splitter, {32, 5}));
    EXPECT_EQ(site->GetWidth(), 170);
    EXPECT_EQ(tool->GetWidth(), 170);
}

// A designer's window with a dock site along its left edge and a dockable tool panel.
class DockSiteDrops : public testing::Test {
protected:
    void SetUp() override
    {
        designer.SetName("Designer");
        designer.SetBounds(0, 0, 600, 400);
        site = new TrptDockSite(&designer);
        site->SetName("LeftDock");
        site->SetParent(&designer);
        site->SetDockSite(true);
        site->SetOwnerForm(&designer);
        designer.Show();
        RunUntilIdle();
    }

    TPanel* Tool(TComponent* owner, const char* name)
    {
        auto* tool = new TPanel(owner);
        tool->SetName(name);
        tool->SetParent(&designer);
        tool->SetBounds(300, 50, 150, 100);
        tool->SetDragKind(dkDock);
        tool->SetDragMode(dmAutomatic);
        return tool;
    }

    PlatformScope platform;
    TForm designer{Application};
    TrptDockSite* site = nullptr;
};

TEST_F(DockSiteDrops, OnlyItsOwnerFormsControlsComeInAndKeepTheirWidth)
{
    TForm other(Application);
    other.SetName("Report");
    const struct {
        TComponent* owner;
        bool docks;
    } cases[] = {{&other, false}, {&designer, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner->GetName());
        TPanel* tool = Tool(c.owner, "Tool");
        DragMouse(ScreenPoint(tool), ScreenPoint(site));
        EXPECT_EQ(tool->GetHostDockSite() == site, c.docks);
        EXPECT_EQ(site->GetSplitter()->GetVisible(), c.docks);
        if (c.docks) {
            EXPECT_EQ(site->DraggedSize, 150);
            EXPECT_EQ(tool->GetWidth(), 150);
            EXPECT_EQ(site->GetWidth(), 150);
        } else {
            EXPECT_TRUE(tool->GetFloating());
            EXPECT_EQ(site->GetWidth(), 10);
        }
        delete tool;
        RunUntilIdle();
    }
}

// A site on a page not shown at the time (the code page of a designer, say) still makes
// room for what docks into it.
TEST_F(DockSiteDrops, ASiteHiddenWhileAToolDocksKeepsTheToolsWidth)
{
    auto* page = new TPanel(&designer);
    page->SetParent(&designer);
    page->SetAlign(alClient);
    page->SetVisible(false);
    site->SetParent(page);
    site->SetExtent(0);
    TPanel* tool = Tool(&designer, "Tool");
    ASSERT_TRUE(tool->ManualDock(site));
    page->SetVisible(true);
    RunUntilIdle();
    EXPECT_EQ(site->GetWidth(), 150);
    EXPECT_EQ(tool->GetWidth(), 150);
}

TEST_F(DockSiteDrops, ClientsLeaveOnlyForSitesOfTheSameOwnerAndTakeTheSplitterWithTheLast)
{
    TPanel* first = Tool(&designer, "First");
    TPanel* second = Tool(&designer, "Second");
    ASSERT_TRUE(first->ManualDock(site));
    ASSERT_TRUE(second->ManualDock(site, first, alBottom));
    EXPECT_TRUE(site->GetSplitter()->GetVisible());

    TForm other(Application);
    auto* foreign = new TrptDockSite(&other);
    foreign->SetParent(&other);
    foreign->SetDockSite(true);
    EXPECT_FALSE(first->ManualDock(foreign));
    EXPECT_EQ(first->GetHostDockSite(), site);

    ASSERT_TRUE(first->ManualFloat(Rect(300, 200, 400, 260)));
    EXPECT_TRUE(site->GetSplitter()->GetVisible());   // Second is still there
    ASSERT_TRUE(second->ManualFloat(Rect(300, 300, 400, 360)));
    EXPECT_FALSE(site->GetSplitter()->GetVisible());
    EXPECT_EQ(site->GetDockClientCount(), 0);
}

TEST_F(DockSiteDrops, FreedClientsLeaveTheSiteAndTheLastTakesTheSplitter)
{
    TPanel* first = Tool(&designer, "First");
    TPanel* second = Tool(&designer, "Second");
    ASSERT_TRUE(first->ManualDock(site));
    ASSERT_TRUE(second->ManualDock(site, first, alBottom));
    delete first;
    ASSERT_EQ(site->GetDockClientCount(), 1);
    EXPECT_EQ(site->GetDockClients(0), second);
    EXPECT_TRUE(site->GetSplitter()->GetVisible());
    delete second;
    EXPECT_EQ(site->GetDockClientCount(), 0);
    EXPECT_FALSE(site->GetSplitter()->GetVisible());
}

// A splitter freed before its site (its parent frees it with its other controls) is
// gone for the site: placing, docking, undocking and collapsing go on without it.
TEST_F(DockSiteDrops, ASiteGoesOnWithoutItsFreedSplitter)
{
    delete site->GetSplitter();
    EXPECT_EQ(site->GetSplitter(), nullptr);
    site->SetAlign(alTop);
    site->SetBounds(0, 0, 600, 40);
    TPanel* tool = Tool(&designer, "Tool");
    ASSERT_TRUE(tool->ManualDock(site));
    EXPECT_EQ(site->GetHeight(), 100);
    site->ToggleCollapsed();
    EXPECT_EQ(site->GetHeight(), 0);
    site->ToggleCollapsed();
    EXPECT_EQ(site->GetHeight(), 100);
    ASSERT_TRUE(tool->ManualFloat(Rect(300, 200, 450, 300)));
    EXPECT_EQ(site->GetDockClientCount(), 0);
}

// Docked by code into a site that turns it away, a control of another form stays where
// it was: a client of the site it came from, or floating in its own window.
TEST_F(DockSiteDrops, AControlTurnedAwayByCodeStaysWhereItWas)
{
    TForm other(Application);
    other.SetName("Report");
    // A site of the designer's that takes any form's tools.
    auto* shared = new TrptDockSite(&designer);
    shared->SetAlign(alRight);
    shared->SetParent(&designer);
    shared->SetDockSite(true);
    const Integer forms = Screen->GetCustomFormCount();

    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked");
        TPanel* tool = Tool(&other, "Tool");
        ASSERT_TRUE(floating ? tool->ManualFloat(Rect(300, 200, 450, 300)) : tool->ManualDock(shared));
        RunUntilIdle();
        TWinControl* home = tool->GetHostDockSite();
        ASSERT_NE(home, nullptr);
        const TRect at = tool->GetBoundsRect();

        EXPECT_FALSE(tool->ManualDock(site));
        RunUntilIdle();
        EXPECT_EQ(tool->GetHostDockSite(), home);
        EXPECT_EQ(tool->GetParent(), home);
        ASSERT_EQ(home->GetDockClientCount(), 1);
        EXPECT_EQ(home->GetDockClients(0), tool);
        EXPECT_EQ(tool->GetBoundsRect(), at);
        EXPECT_EQ(tool->GetFloating(), floating);
        EXPECT_EQ(Screen->GetCustomFormCount(), forms + (floating ? 1 : 0));
        if (!floating) {
            EXPECT_TRUE(shared->GetSplitter()->GetVisible());
        }
        EXPECT_EQ(site->GetDockClientCount(), 0);
        EXPECT_FALSE(site->GetSplitter()->GetVisible());
        delete tool;
        RunUntilIdle();
    }
}

TEST_F(DockSiteDrops, AStoredLayoutFindsItsControlsByName)
{
    TPanel* palette = Tool(&designer, "ObjectPalette");
    auto* action = new TComponent(&designer);   // a name that fits, but no control
    action->SetName("PaletteAction");
    designer.InsertComponent(palette);          // after the action among the components
    auto* inspector = new TForm(Application);
    inspector->SetName("Inspector");

    TControl* found = nullptr;
    site->ReloadDockedControl("Palette", found);
    EXPECT_EQ(found, palette);
    site->ReloadDockedControl("", found);
    EXPECT_EQ(found, nullptr);
    site->ReloadDockedControl("Inspector", found);
    EXPECT_EQ(found, nullptr);   // not among the owner form's components

    // Without an owner form: the global components (forms by name).
    site->SetOwnerForm(nullptr);
    site->ReloadDockedControl("Inspector", found);
    EXPECT_EQ(found, inspector);
    site->ReloadDockedControl("Palette", found);
    EXPECT_EQ(found, nullptr);
}

class TInspectorForm : public TForm {
    TALO_CLASS(TInspectorForm, TForm)
public:
    using TForm::TForm;
};

TEST_F(DockSiteDrops, AToolWindowAndTheSitesLayoutComeBackFromTheStore)
{
    TempDir temp{"rpt-dock"};
    TIniFile store{temp.File("positions.ini")};
    auto* inspector = new TInspectorForm(&designer);
    inspector->SetName("Inspector");
    inspector->SetBounds(650, 100, 200, 250);
    inspector->Show();
    TPanel* palette = Tool(&designer, "Palette");
    ASSERT_TRUE(inspector->ManualDock(site));
    ASSERT_TRUE(palette->ManualDock(site, inspector, alBottom));
    site->SetExtent(180);
    const TRect inspectorAt = inspector->GetBoundsRect(), paletteAt = palette->GetBoundsRect();
    EXPECT_EQ(inspectorAt.Width(), 180);
    EXPECT_EQ(paletteAt.Top, inspectorAt.Bottom);

    SaveFormPosition(&store, inspector);
    SaveDockSiteState(&store, site);
    EXPECT_EQ(store.ReadString("Form4.TInspectorForm", "Dock4", ""), "LeftDock");
    const String data = store.ReadString("Dock4.LeftDock", "Data", "");
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(data.find_first_not_of("0123456789ABCDEF"), String::npos) << data;
    EXPECT_EQ(data.size() % 2, 0u);

    // Both float, the site narrows; the store brings everything back.
    ASSERT_TRUE(inspector->ManualFloat(Rect(650, 100, 850, 350)));
    ASSERT_TRUE(palette->ManualFloat(Rect(650, 400, 800, 500)));
    site->SetExtent(60);
    RestoreFormPosition(&store, inspector);
    EXPECT_EQ(inspector->GetHostDockSite(), site);
    EXPECT_TRUE(inspector->GetVisible());
    RestoreDockSiteState(&store, site);
    RunUntilIdle();
    EXPECT_EQ(palette->GetHostDockSite(), site);
    EXPECT_EQ(site->GetWidth(), 180);
    EXPECT_EQ(inspector->GetBoundsRect(), inspectorAt);
    EXPECT_EQ(palette->GetBoundsRect(), paletteAt);

    // Without a layout, or with one that cannot be read, the clients stay as they are and
    // the site still gets its sizes.
    for (const char* stored : {"", "ZZ", "01000000"}) {
        SCOPED_TRACE(stored);
        store.WriteString("Dock4.LeftDock", "Data", stored);
        store.WriteInteger("Dock4.LeftDock", "Size", 77);
        RestoreDockSiteState(&store, site);
        EXPECT_EQ(site->Size, 77);
        EXPECT_EQ(inspector->GetBoundsRect(), inspectorAt);
        EXPECT_EQ(palette->GetBoundsRect(), paletteAt);
        store.WriteInteger("Dock4.LeftDock", "Size", 0);
    }
}

} // namespace
