// What the designer's own streamed classes publish, each of them through a form file, and
// the designer's settings written to the report's settings store and read back into new
// settings and into settings already in use.
#include "designer/surface/rptRuler.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerSettings.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/PublishedTable.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

namespace {

using plat::test::PublishedClass;

const std::vector<PublishedClass>& DesignerTable()
{
    static const std::vector<PublishedClass> table = {
        {TrptDesigner::StaticClass(),
         {{"Name"}, {"Tag", "0"}, {"CloseQuery", "True"}, {"DefaultScriptLanguage", "PascalScript"},
          {"DefaultFont", "Arial,10"}, {"DefaultLeftMargin", "10"}, {"DefaultRightMargin", "10"},
          {"DefaultTopMargin", "10"}, {"DefaultBottomMargin", "10"}, {"DefaultPaperSize", "9"},
          {"DefaultOrientation", "poPortrait"}, {"OpenDir", ""}, {"SaveDir", ""}, {"TemplatesExt", "ru3"},
          {"TemplateDir", ""}, {"Standalone", "False"}, {"Restrictions", "[]"}, {"RTLLanguage", "False"},
          {"MemoParentFont", "False"}, {"OnLoadReport", ""}, {"OnLoadRecentReport", ""}, {"OnSaveReport", ""},
          {"OnShow", ""}, {"OnInsertObject", ""}, {"OnShowStartupScreen", ""}, {"OnGetTemplateList", ""}}},
        {TrptRuler::StaticClass(),
         {{"Offset"}, {"Scale", "1"}, {"Start"}, {"Units", "ruCM"}, {"Position"}, {"Size"}}},
    };
    return table;
}

TEST(DesignerNames, EveryClassPublishesItsTable)
{
    plat::test::PlatformScope platform;
    TForm owner(nullptr);
    for (const PublishedClass& row : DesignerTable()) {
        SCOPED_TRACE(row.Class->Name);
        EXPECT_EQ(plat::test::PublishedDifferences(row, CreateObject(row.Class, &owner)), std::vector<String>{});
    }
}

// A form with the methods the designer component's events take.
class TDesignerSweepForm : public plat::test::TSweepForm {
    TALO_CLASS(TDesignerSweepForm, plat::test::TSweepForm)
public:
    using TSweepForm::TSweepForm;
    bool LoadReport(TrptReport*) { return true; }
    bool LoadRecentReport(TrptReport*, const String&) { return true; }
    bool SaveReport(TrptReport*, bool) { return true; }
    void TemplateList(TStrings*) {}

    static void Publish()
    {
        plat::test::PublishFrameworkHandlers();
        using F = TDesignerSweepForm;
        plat::Published<F>()
            .Method("LoadReport", &F::LoadReport)
            .Method("LoadRecentReport", &F::LoadRecentReport)
            .Method("SaveReport", &F::SaveReport)
            .Method("TemplateList", &F::TemplateList);
        RegisterClass(StaticClass());
    }
};

// Each component a form may hold, alone on a form: the form file names its class and
// reads back.
TEST(DesignerNames, AFormFileNamesTheComponentAndTheRuler)
{
    plat::test::PlatformScope platform;
    for (TClass cls : {TrptDesigner::StaticClass(), TrptRuler::StaticClass()})
        EXPECT_EQ(plat::test::FormFileReadError(cls), "") << cls->Name;
}

// The designer component and a ruler on a form: every published member set to another
// value than its default (handlers of the form's by name included) is written, and the
// form read back holds the same and writes the same text again.
TEST(DesignerNames, TheComponentAndTheRulerTravelInAFormFile)
{
    plat::test::PlatformScope platform;
    TDesignerSweepForm::Publish();
    TDesignerSweepForm form(nullptr);
    form.SetName("Host");
    auto* designer = new TrptDesigner(&form);
    designer->SetName("Designer1");
    auto* ruler = new TrptRuler(&form);
    ruler->SetName("Ruler1");
    ruler->SetParent(&form);
    auto* menu = new TPopupMenu(&form);
    menu->SetName("Menu1");
    plat::test::SweepValues values;
    values.Handler = &form;
    values.Links = {menu};
    // A new ruler counts in centimetres and has no outer bevel.
    values.Values = {{"Units", "ruPixels"}, {"BevelOuter", "bvRaised"}, {"Align", "alTop"}};
    values.Skip = {"Action"};
    for (TComponent* component : {static_cast<TComponent*>(designer), static_cast<TComponent*>(ruler)})
        plat::test::SetEveryProperty(component, values);
    const String text = plat::test::FormText(&form);
    for (TComponent* component : {static_cast<TComponent*>(designer), static_cast<TComponent*>(ruler)})
        EXPECT_EQ(plat::test::NamesNotWritten(component, plat::test::ObjectTextOf(text, component->GetName()), true,
                                              values.Skip),
                  std::vector<String>{})
            << component->GetName() << "\n" << text;

    TDesignerSweepForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    for (TComponent* component : {static_cast<TComponent*>(designer), static_cast<TComponent*>(ruler)}) {
        TComponent* copy = read.FindComponent(component->GetName());
        ASSERT_NE(copy, nullptr) << component->GetName();
        EXPECT_EQ(plat::test::PropertiesThatDiffer(component, copy, true), std::vector<String>{})
            << component->GetName();
    }
    EXPECT_EQ(plat::test::FirstDifferentLine(plat::test::FormText(&read), text), "");
}

// Settings away from every default, written to an INI file and to the registry, read
// into new settings and into settings already in use (other values, a longer list of
// recent files and watches): both read the same, and written again give the same store.
TEST(DesignerSettingsStore, ReadIntoSettingsInUseAsIntoNewOnes)
{
    plat::test::PlatformScope platform;
    plat::test::TempDir temp("designer-store");
    plat::test::TempRegistry registry;
    TrptDesignerSettings saved;
    saved.Scale = 1.5;
    saved.ShowGrid = saved.GridAlign = saved.ShowRulers = saved.ShowGuides = false;
    saved.Grid1 = 0.25;
    saved.Grid2 = 0.2;
    saved.Grid3 = 8;
    saved.Grid4 = 6;
    saved.Units = 2;
    saved.ScriptFontName = "Consolas";
    saved.ScriptFontSize = 12;
    saved.MemoFontName = "Tahoma";
    saved.MemoFontSize = 9;
    saved.UseObjectFont = false;
    saved.WorkspaceColor = clWhite;
    saved.ToolsColor = clBtnFace;
    saved.GridLCD = saved.EditAfterInsert = saved.FreeBands = true;
    saved.BandsGap = 6;
    saved.ShowBandCaptions = saved.DropFields = saved.ShowStartup = false;
    saved.RecentFiles = {"/reports/a.ru3"};
    saved.WatchList = {"Memo1.Text"};
    saved.SplitPos = 90;
    saved.Split1Pos = 70;
    const auto text = [](const TrptDesignerSettings& s) {
        TMemIniFile ini("");
        s.Write(&ini);
        TStringList lines;
        ini.GetStrings(lines);
        return lines.GetText();
    };
    for (const char* store : {"ini", "\\Software\\TaloTest\\DesignerStore"}) {
        SCOPED_TRACE(store);
        TrptReport report(nullptr);
        report.SetIniFileName(store == String("ini") ? temp.File("designer.ini") : String(store));
        ASSERT_TRUE(SaveDesignerSettings(&report, false, saved, TrptDesignerLayout{}));
        TrptDesignerSettings fresh, inUse;
        inUse.Scale = 3;
        inUse.ShowGrid = true;
        inUse.Units = 3;
        inUse.MemoFontName = "Courier New";
        inUse.RecentFiles = {"/other/b.ru3", "/other/c.ru3", "/other/d.ru3"};
        inUse.WatchList = {"x", "y + 1", "z"};
        inUse.SplitPos = 40;
        LoadDesignerSettings(&report, false, false, false, 400, fresh, TrptDesignerLayout{});
        LoadDesignerSettings(&report, false, false, false, 400, inUse, TrptDesignerLayout{});
        EXPECT_EQ(text(fresh), text(saved));
        EXPECT_EQ(text(inUse), text(saved));
    }
}

} // namespace
