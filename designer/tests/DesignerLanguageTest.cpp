// The designer's interface language remembered under the current user: read only from a
// key that exists, written only into one, and a missing language file leaving the texts;
// a language chosen in the window's menu changing every text the window takes from the
// string table, and one whose file does not read changing nothing.
#include "designer/window/rptDesignerLanguage.h"

#include "designer/DesignerResources.h"
#include "designer/surface/rptPageSurface.h"
#include "designer/window/rptCodeToolBar.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerMenus.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptObjectPaletteBar.h"
#include "designer/window/rptPagePopup.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <fstream>

#include <gtest/gtest.h>

namespace {

// A language file beside the program (the test program's folder).
void WriteLanguageFile(const String& File, const char* Text)
{
    std::ofstream(plat::NativePath(File), std::ios::binary) << Text;
}

// The designer window with Language offered in its language menu.
TrptDesignerForm* OpenWithLanguage(TrptReport& Report, const char* Language)
{
    GetResources()->GetLanguageList()->Add(Language);
    Report.DesignReport(false, false);
    plat::test::RunUntilIdle();
    auto* w = dynamic_cast<TrptDesignerForm*>(Report.Designer);
    if (w) w->GetMenus()->UpdateItems();
    return w;
}

TMenuItem* LanguageItem(TrptDesignerForm* Window, const char* Language)
{
    TMenuItem* menu = Window->GetMenus()->LanguageMI;
    for (Integer i = 0; i < menu->GetCount(); ++i)
        if (menu->GetItems(i)->GetCaption() == Language) return menu->GetItems(i);
    return nullptr;
}

// Closes the window, takes the language off the list and gives the texts back.
void CloseAndRestore(TrptReport& Report, const char* Language)
{
    Report.Designer->Close();
    plat::test::RunUntilIdle();
    TStringList* languages = GetResources()->GetLanguageList();
    languages->Delete(languages->IndexOf(Language));
    GetResources()->AddXML(plat::DesignerResourceDocument());
}

TEST(DesignerLanguage, RememberedOnlyWhereTheKeyExists)
{
    plat::test::TempRegistry registry;
    EXPECT_EQ(DesignerLanguageKey(), "\\Software\\Vellumor\\Resources");
    const String before = GetResources()->Get("dsCm");
    EXPECT_EQ(StoredDesignerLanguage(), "");
    SelectDesignerLanguage("Nowhere");
    EXPECT_EQ(GetResources()->Get("dsCm"), before);
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        EXPECT_FALSE(reg.KeyExists(DesignerLanguageKey()));
        ASSERT_TRUE(reg.OpenKey(DesignerLanguageKey(), true));
    }
    EXPECT_EQ(StoredDesignerLanguage(), "");
    SelectDesignerLanguage("Nowhere");
    EXPECT_EQ(StoredDesignerLanguage(), "Nowhere");
    EXPECT_EQ(GetResources()->Get("dsCm"), before);
}

// A language chosen in the menu is loaded from its file whatever the case of the file's
// name (the list capitalises it), and every text the window takes from the string table
// changes with it: hints, tool bar captions, menu items, file filters.
TEST(DesignerLanguage, AChosenLanguageReachesEveryTextOfTheWindow)
{
    plat::test::PlatformScope platform;
    plat::test::TempRegistry registry;
    const String file = GetModuleFolder() + "TALOTESTLANG.RRC";
    WriteLanguageFile(file, R"(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="2300" Text="Open script, again"/>
  <StrRes Name="2307" Text="Align, again"/>
  <StrRes Name="2407" Text="Cut, again"/>
  <StrRes Name="2429" Text="Report title, again"/>
  <StrRes Name="2456" Text="0 degrees, again"/>
  <StrRes Name="2472" Text="Scripts again|*.pas"/>
  <StrRes Name="2378" Text="File, again"/>
</Resources>)");
    TrptReport report(nullptr);
    TrptDesignerForm* w = OpenWithLanguage(report, "Talotestlang");
    ASSERT_NE(w, nullptr);
    TMenuItem* item = LanguageItem(w, "Talotestlang");
    ASSERT_NE(item, nullptr);
    item->Click();
    DeleteFile(file);
    EXPECT_TRUE(item->GetChecked());
    struct Shown {
        const char* What;
        String Text;
        const char* Expected;
    };
    const Shown shown[] = {
        {"code bar hint", w->GetCodeToolBar()->OpenScriptB->GetHint(), "Open script, again"},
        {"tool bar caption", w->GetToolBars()->AlignTB->GetCaption(), "Align, again"},
        {"page menu item", w->GetPagePopup()->FindComponent("CutMI1")
                               ? static_cast<TMenuItem*>(w->GetPagePopup()->FindComponent("CutMI1"))->GetCaption()
                               : String(),
         "Cut, again"},
        {"bands menu item", w->GetObjectPalette()->GetBandsPopup()->GetItems()->GetItems(0)->GetCaption(),
         "Report title, again"},
        {"rotation item", w->GetToolBars()->RotationPopup->GetItems()->GetItems(0)->GetCaption(), "0 degrees, again"},
        {"script filter", w->GetCodeToolBar()->OpenScriptDialog->GetFilter(), "Scripts again|*.pas"},
        {"main menu", w->GetMenus()->FileMenu->GetCaption(), "File, again"},
    };
    for (const Shown& s : shown) EXPECT_EQ(s.Text, s.Expected) << s.What;
    CloseAndRestore(report, "Talotestlang");
}

// A language file that does not read leaves the texts and the checked language as they
// were, says so once, and the window goes on.
TEST(DesignerLanguage, ALanguageFileThatDoesNotReadChangesNothing)
{
    plat::test::PlatformScope platform;
    plat::test::TempRegistry registry;
    const String file = GetModuleFolder() + "talotestbroken.rrc";
    TrptReport report(nullptr);
    TrptDesignerForm* w = OpenWithLanguage(report, "Talotestbroken");
    ASSERT_NE(w, nullptr);
    const String hint = w->GetCodeToolBar()->OpenScriptB->GetHint();
    for (const char* damaged : {"<?xml version=\"1.0\"?><Resources CodePage=\"936\"><StrRes Name=\"2300\" Te",
                                "<?xml version=\"1.0\"?><Resources CodePage=\"x\"><StrRes Name=\"2300\" Text=\"No\"/></Resources>"}) {
        SCOPED_TRACE(damaged);
        WriteLanguageFile(file, damaged);
        TMenuItem* item = LanguageItem(w, "Talotestbroken");
        ASSERT_NE(item, nullptr);
        plat::test::AnswerNextDialog(mrOk);
        item->Click();
        EXPECT_EQ(plat::test::PendingAnswers(), 0);
        EXPECT_FALSE(item->GetChecked());
        EXPECT_EQ(w->GetCodeToolBar()->OpenScriptB->GetHint(), hint);
        EXPECT_EQ(GetResources()->Get("2300"), hint);
        EXPECT_TRUE(w->GetVisible());
    }
    DeleteFile(file);
    CloseAndRestore(report, "Talotestbroken");
}

// The language remembered under the current user is the one whose texts the window shows
// when it opens, and the one its menu checks. One whose file does not read is told of
// once: the window opens in the texts it had, with no language checked.
TEST(DesignerLanguage, TheRememberedLanguageIsTheOneShownAtOpening)
{
    plat::test::PlatformScope platform;
    plat::test::TempRegistry registry;
    struct Case {
        const char* Content;
        bool Reads;
    } cases[] = {{R"(<?xml version="1.0" encoding="utf-8"?>
<Resources CodePage="936">
  <StrRes Name="2300" Text="Open script, kept"/>
  <StrRes Name="2378" Text="File, kept"/>
</Resources>)",
                  true},
                 {"<?xml version=\"1.0\"?><Resources CodePage=\"936\"><StrRes Name=\"2300\" Te", false}};
    const String file = GetModuleFolder() + "talotestkept.rrc";
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(DesignerLanguageKey(), true));
        reg.WriteString("Language", "TALOTESTKEPT");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reads);
        WriteLanguageFile(file, c.Content);
        const String hint = GetResources()->Get("2300");
        const size_t told = plat::test::MessageBoxes().size();
        if (!c.Reads) plat::test::AnswerNextDialog(mrOk);
        TrptReport report(nullptr);
        TrptDesignerForm* w = OpenWithLanguage(report, "Talotestkept");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(plat::test::PendingAnswers(), 0);
        EXPECT_EQ(plat::test::MessageBoxes().size() - told, c.Reads ? 0u : 1u);
        TMenuItem* item = LanguageItem(w, "Talotestkept");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetChecked(), c.Reads);
        EXPECT_EQ(w->GetCodeToolBar()->OpenScriptB->GetHint(), c.Reads ? String("Open script, kept") : hint);
        EXPECT_EQ(w->GetMenus()->FileMenu->GetCaption(), c.Reads ? String("File, kept") : GetResources()->Get("2378"));
        CloseAndRestore(report, "Talotestkept");
    }
    DeleteFile(file);
}

} // namespace
