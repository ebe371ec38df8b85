// The designer window's settings in the report's settings store: read defaults, the
// default layout and when it stands in, the grid steps, writing (never for a prepared
// page), the recent files and the watch list in an INI file and in the registry, the
// inspector's splitters, the dock sites kept only under the tool windows' own names, the
// fall-back to the default layout on an error, and the unit the preview's page settings
// dialog takes from the designer.
#include "designer/window/rptDesignerSettings.h"

#include "SurfaceFixture.h"
#include "designer/tools/rptObjectInspector.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Docking.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDesign.h"
#include "report/rptDock.h"
#include "report/rptPageSettingsForm.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <climits>
#include <fstream>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sstream>

using namespace plat::test;

namespace {

// The data tree, report tree and watch list windows stand-ins: docked and found by their
// component names.
class TsettingsToolForm : public TForm {
    TALO_CLASS(TsettingsToolForm, TForm)
public:
    using TForm::TForm;
};

// Reads the raw text past the INI classes, so a test can check the quotes as they stand in the
// file. A file that cannot be opened gives an empty string.
String SettingsFileText(const std::string& Path)
{
    std::ifstream in(Path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a report whose settings store is an INI file in a temporary folder. The window
// and the layout stay empty until BuildWindow runs, so the tests on plain settings work without
// it.
class DesignerSettings : public testing::Test {
protected:
    // Sets just the name of the store. No file exists until a test writes one, which the
    // first-start and the prepared-page tests count on.
    DesignerSettings() { report.SetIniFileName(temp.File("designer.ini")); }

    // A window with the four dock sites and the four tool windows floating beside it.
    void BuildWindow()
    {
        // The unique_ptr owns the window. The dock sites and tool windows made below take it as
        // owner and go with it, so the pointers in the layout are borrowed.
        window = std::make_unique<TtestDesignerWindow>(&report);
        window->SetBounds(0, 0, 1000, 700);
        // The name matters: the default layout refers to a site by its name, and so does Site()
        // below.
        auto site = [this](const char* Name, TAlign Align) {
            auto* s = new TrptDockSite(window.get());
            s->SetName(Name);
            s->SetParent(window.get());
            s->SetAlign(Align);
            s->SetDockSite(true);
            s->SetOwnerForm(window.get());
            return s;
        };
        layout.DockSites = {site("LeftDockSite1", alLeft), site("LeftDockSite2", alLeft),
                            site("RightDockSite", alRight), site("CodeDockSite", alBottom)};
        // Index 3 is the last entry of the list above. Another order of the sites would make this
        // point at a different one.
        layout.CodeDockSite = layout.DockSites[3];
        window->Show();
        auto* inspector = new TrptObjectInspector(window.get());
        inspector->SetName("rptObjectInspector");
        layout.Inspector = inspector;
        // With a width of 150 the lefts 1100, 1300 and 1500 keep the three windows clear of each
        // other and of the 1000 pixel wide main window.
        auto tool = [this](const char* Name, Integer Left) {
            auto* f = new TsettingsToolForm(window.get());
            f->SetName(Name);
            f->SetBounds(Left, 100, 150, 200);
            return f;
        };
        layout.DataTree = tool("rptDataTreeForm", 1100);
        layout.ReportTree = tool("rptReportTreeForm", 1300);
        layout.Watch = tool("rptWatchForm", 1500);
        // No tool window is given a host here. A test that later finds one docked knows it came
        // from Load or from its own ManualDock.
        for (TCustomForm* f : {layout.Inspector, layout.DataTree, layout.ReportTree, layout.Watch}) {
            f->SetDragKind(dkDock);
            f->Show();
        }
        RunUntilIdle();
    }
    // Returns nullptr for an unknown name, so a host compared with a misspelt site would be
    // compared with "not docked".
    TrptDockSite* Site(const char* Name) const
    {
        for (TrptDockSite* s : layout.DockSites)
            if (s->GetName() == Name) return s;
        return nullptr;
    }
    // Runs the whole load: it picks the store or the default layout, fills the settings and places
    // the windows in the layout. Preview stands for the designer of a prepared page.
    void Load(bool Default = false, bool Preview = false)
    {
        // The 400 is the inspector's height, against which a stored splitter column is checked. It
        // is fixed here so the expected columns do not depend on the real window.
        LoadDesignerSettings(&report, Default, false, Preview, 400, settings, layout);
    }
    // Writes single keys past SaveDesignerSettings, to make stores the designer would not write
    // itself. Keys from an earlier call stay in the file, so a loop over cases must overwrite or
    // delete what it does not want. The INI object is gone on return, before a Load opens the
    // file.
    void WriteRaw(const std::function<void(TCustomIniFile&)>& Write)
    {
        TIniFile ini(temp.File("designer.ini"));
        Write(ini);
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // window goes before the report it was built on, and the platform scope outlives them all.
    PlatformScope platform;
    TempDir temp{"designer-settings"};
    TrptReport report{nullptr};
    std::unique_ptr<TtestDesignerWindow> window;
    TrptDesignerLayout layout;
    TrptDesignerSettings settings;
};

// Gives the site's dock tree in the form in which the layout keeps it under "Data", as hex text,
// so the two can be compared as strings.
String DockTreeText(TrptDockSite* Site)
{
    TMemoryStream stream;
    plat::DockTreeOf(Site)->SaveToStream(&stream);
    return StreamToHexText(&stream);
}

TEST_F(DesignerSettings, AFirstStartReadsTheDefaultsAndTheDefaultLayout)
{
    BuildWindow();
    // Values other than the defaults are put in first. Reading 1 and 4 afterwards shows that the
    // load sets these fields and does not just leave them alone.
    settings.Scale = 3;
    settings.Grid3 = 9;
    Load();
    EXPECT_EQ(settings.Scale, 1);
    EXPECT_DOUBLE_EQ(settings.Grid1, 0.1);
    EXPECT_DOUBLE_EQ(settings.Grid2, 0.1);
    EXPECT_EQ(settings.Grid3, 4);
    EXPECT_EQ(settings.Grid4, 4);
    EXPECT_EQ(settings.Units, 0);
    EXPECT_TRUE(settings.EditAfterInsert);
    EXPECT_TRUE(settings.ShowGrid && settings.GridAlign && settings.ShowRulers && settings.ShowGuides);
    EXPECT_EQ(settings.ScriptFontName, "Courier New");
    EXPECT_EQ(settings.MemoFontName, "Arial");
    EXPECT_EQ(settings.WorkspaceColor, clWindow);
    EXPECT_EQ(settings.ToolsColor, clWindow);
    EXPECT_EQ(settings.BandsGap, 4);
    EXPECT_TRUE(settings.RecentFiles.empty());
    // The 75 is the default layout's own value. A store without this key gives 200 for the same
    // height of 400, as the splitter test below shows.
    EXPECT_EQ(settings.SplitPos, 75);
    EXPECT_EQ(settings.Split1Pos, 65);

    // The tool windows docked where the default layout puts them.
    EXPECT_EQ(layout.Inspector->GetHostDockSite(), Site("LeftDockSite2"));
    EXPECT_EQ(layout.ReportTree->GetHostDockSite(), Site("LeftDockSite2"));
    EXPECT_EQ(layout.DataTree->GetHostDockSite(), Site("RightDockSite"));
    EXPECT_EQ(layout.Watch->GetHostDockSite(), Site("CodeDockSite"));
    EXPECT_EQ(layout.Watch->GetDragMode(), dmManual);
    // Both windows share LeftDockSite2, so the smaller top means that the report tree lies above
    // the inspector.
    EXPECT_LT(layout.ReportTree->GetTop(), layout.Inspector->GetTop());

    // The window opens maximized; every host is named with the key the layout routines
    // read: "Dock4" for a window, "Dock" for a tool bar.
    std::unique_ptr<TCustomIniFile> defaults = NewDefaultDesignerLayout();
    // The fallback passed is false, so true can come only from the stored key. The check on
    // AlignTB below passes true for the same reason.
    EXPECT_TRUE(defaults->ReadBool("Form4.TrptDesignerForm", "Maximized", false));
    for (const char* section : {"Form4.TrptObjectInspector", "Form4.TrptDataTreeForm", "Form4.TrptReportTreeForm",
                                "Form4.TrptWatchForm", "ToolBar4.StandardTB", "ToolBar4.TextTB", "ToolBar4.FrameTB"}) {
        // A search that may match only at position 0 is a test for the prefix. Each section must
        // hold exactly one of the two keys: a tool bar "Dock" and no "Dock4", a window the
        // reverse.
        const bool toolBar = String(section).rfind("ToolBar4.", 0) == 0;
        EXPECT_EQ(defaults->ValueExists(section, "Dock"), toolBar) << section;
        EXPECT_EQ(defaults->ValueExists(section, "Dock4"), !toolBar) << section;
    }
    EXPECT_FALSE(defaults->ReadBool("ToolBar4.AlignTB", "Visible", true));
}

TEST_F(DesignerSettings, TheDefaultLayoutsDockTreesAreThePlatformsOwn)
{
    BuildWindow();
    // The report tree has to be docked first, because the inspector is then placed below it. This
    // repeats by hand the arrangement the default layout describes, so both trees should give the
    // same text.
    ASSERT_TRUE(layout.ReportTree->ManualDock(Site("LeftDockSite2")));
    ASSERT_TRUE(layout.Inspector->ManualDock(Site("LeftDockSite2"), layout.ReportTree, alBottom));
    ASSERT_TRUE(layout.DataTree->ManualDock(Site("RightDockSite")));
    RunUntilIdle();
    std::unique_ptr<TCustomIniFile> defaults = NewDefaultDesignerLayout();
    EXPECT_EQ(defaults->ReadString("Dock4.LeftDockSite2", "Data", ""), DockTreeText(Site("LeftDockSite2")));
    EXPECT_EQ(defaults->ReadString("Dock4.RightDockSite", "Data", ""), DockTreeText(Site("RightDockSite")));
}

// Only steps the designer can snap by are taken; the default stands in for the others.
TEST_F(DesignerSettings, StoredGridStepsTheDesignerCanUseAreTaken)
{
    // One stored number is tried as the pixel step and as the centimetre step. Zero, a negative, a
    // huge and a tiny step are refused; 8 and 0.5 are taken as they are.
    const struct {
        Extended stored;
        Extended read;  // pixels; centimetres: the same, or 0.1 where 4 stands
    } cases[] = {{0, 4}, {-2, 4}, {8, 8}, {0.5, 0.5}, {1e300, 4}, {1e-300, 4}};
    for (const auto& c : cases) {
        WriteRaw([&](TCustomIniFile& ini) {
            // The zoom and the workspace colour must be there, or the whole store would be passed
            // over and the grid steps would not be looked at. Reading back 1.5 below proves that
            // the store was used.
            ini.WriteFloat(rptDesignerSection, "Scale", 1.5);
            ini.WriteInteger(rptDesignerSection, "WorkspaceColor", Integer(clWhite));
            ini.WriteFloat(rptDesignerSection, "Grid3", c.stored);
            ini.WriteFloat(rptDesignerSection, "Grid1", c.stored);
        });
        Load();
        EXPECT_EQ(settings.Scale, 1.5);
        EXPECT_EQ(settings.Grid3, c.read) << c.stored;
        // A read value of 4 that was not stored means the default stood in, and for centimetres
        // that default is 0.1. So -2 expects 0.1, while 8 expects 8.
        EXPECT_DOUBLE_EQ(settings.Grid1, c.read == 4 && c.stored != 4 ? 0.1 : c.stored) << c.stored;
    }
}

// A store without a zoom or without a workspace colour was not written by the window: the
// default layout stands in. A black workspace is a colour like any other.
TEST_F(DesignerSettings, AStoreWithoutScaleOrWorkspaceColourIsIgnored)
{
    // An empty optional means that the key is missing, which is not the same as black. Only a zoom
    // of 0 and the missing colour cause the store to be ignored.
    const struct {
        Extended scale;
        std::optional<TColor> workspace;
        bool ignored;
    } cases[] = {{0, clWhite, true}, {2, std::nullopt, true}, {2, clBlack, false}, {2, clWhite, false}};
    for (const auto& c : cases) {
        WriteRaw([&](TCustomIniFile& ini) {
            ini.WriteFloat(rptDesignerSection, "Scale", c.scale);
            // The file lives on from case to case. Without the DeleteKey the white of the first
            // case would still be there in the second, and the store would count as complete.
            if (c.workspace)
                ini.WriteInteger(rptDesignerSection, "WorkspaceColor", Integer(*c.workspace));
            else
                ini.DeleteKey(rptDesignerSection, "WorkspaceColor");
            // Both values differ from the defaults, 0 and true, so they tell which of the two
            // sources was read.
            ini.WriteInteger(rptDesignerSection, "Units", 1);
            ini.WriteBool(rptDesignerSection, "EditAfterInsert", false);
        });
        Load();
        EXPECT_EQ(settings.Units, c.ignored ? 0 : 1) << c.scale;
        EXPECT_EQ(settings.EditAfterInsert, c.ignored) << c.scale;
        EXPECT_EQ(settings.Scale, c.ignored ? 1 : c.scale) << c.scale;
        // The optional is read only for a case that is not ignored, and both of those hold a
        // colour.
        EXPECT_EQ(settings.WorkspaceColor, c.ignored ? clWindow : *c.workspace) << c.scale;
    }
    // Asked for, the default layout is read whatever the store holds.
    Load(true);
    // The last case left a valid store with Units 1 in the file, so 0 shows that the request for
    // the default layout wins over it.
    EXPECT_EQ(settings.Units, 0);
}

TEST_F(DesignerSettings, TheInspectorsSplittersStayInsideIt)
{
    // With a height of 400 a column of 390 is still taken, while 391 falls back to 200, as a
    // missing one does. For the second splitter 10 is taken and 5 falls back to 65.
    const struct {
        Integer splitPos, split1Pos; // -1: not stored
        Integer readSplit, readSplit1;
    } cases[] = {{-1, -1, 200, 65}, {391, 5, 200, 65}, {390, 10, 390, 10}, {120, 80, 120, 80}};
    for (const auto& c : cases) {
        // A new store in memory for each case, so that -1 really leaves the key out.
        TMemIniFile store("");
        if (c.splitPos >= 0) store.WriteInteger(rptInspectorSection, "SplitPos", c.splitPos);
        if (c.split1Pos >= 0) store.WriteInteger(rptInspectorSection, "Split1Pos", c.split1Pos);
        // Read is called directly, without the test for a complete store that the load makes. This
        // store has no zoom and no colour, yet its columns are taken.
        settings.Read(&store, 400);
        EXPECT_EQ(settings.SplitPos, c.readSplit) << c.splitPos;
        EXPECT_EQ(settings.Split1Pos, c.readSplit1) << c.split1Pos;
    }
    // Away from the inspector (its height not known) the column is taken as stored, or as
    // the default layout's.
    for (const auto& [stored, read] : {std::pair{-1, 75}, std::pair{391, 391}, std::pair{75, 75}}) {
        TMemIniFile store("");
        if (stored >= 0) store.WriteInteger(rptInspectorSection, "SplitPos", stored);
        // A height of 0 switches the upper limit off: 391, refused above, is now kept, and a
        // missing column gives 75 and not 200.
        settings.Read(&store, 0);
        EXPECT_EQ(settings.SplitPos, read) << stored;
    }
}

TEST_F(DesignerSettings, WrittenAndReadBackInAnIniFileAndInTheRegistry)
{
    // Has to outlive the loop, because the second round writes to the registry and the check after
    // the loop reads it again.
    TempRegistry registry;
    for (const char* store : {"ini", "\\Software\\TaloTest\\Designer"}) {
        // A name that starts with a backslash is a registry key; the other is the path of an INI
        // file.
        report.SetIniFileName(store == String("ini") ? temp.File("designer.ini") : String(store));
        TrptDesignerSettings saved;
        saved.Scale = 1.5;
        saved.Grid1 = 0.25;
        saved.Grid3 = 8;
        saved.Units = 2;
        saved.ShowGrid = false;
        saved.EditAfterInsert = true;
        saved.MemoFontName = "Tahoma";
        saved.WorkspaceColor = clWhite;
        saved.BandsGap = 6;
        // A space, a comma and double quotes are the characters that comma text has to quote. Each
        // name must come back whole and as one entry.
        saved.RecentFiles = {"/reports/a b.ru3", "/reports/c,d.ru3", "\"quoted\".ru3"};
        saved.WatchList = {"Memo1.Text", "a + b"};
        saved.SplitPos = 90;
        saved.Split1Pos = 70;
        // The empty layout has no windows to store or place, so this round trip needs no designer
        // window.
        ASSERT_TRUE(SaveDesignerSettings(&report, false, saved, TrptDesignerLayout{})) << store;
        // A fresh object, so a value that was not read shows up as a default and not as what was
        // saved.
        TrptDesignerSettings read;
        LoadDesignerSettings(&report, false, false, false, 400, read, TrptDesignerLayout{});
        EXPECT_EQ(read.Scale, 1.5) << store;
        EXPECT_EQ(read.Grid1, 0.25) << store;
        EXPECT_EQ(read.Grid3, 8) << store;
        EXPECT_EQ(read.Units, 2) << store;
        EXPECT_FALSE(read.ShowGrid) << store;
        EXPECT_TRUE(read.EditAfterInsert) << store;
        EXPECT_EQ(read.MemoFontName, "Tahoma") << store;
        EXPECT_EQ(read.BandsGap, 6) << store;
        EXPECT_EQ(read.RecentFiles, saved.RecentFiles) << store;
        EXPECT_EQ(read.WatchList, saved.WatchList) << store;
        EXPECT_EQ(read.SplitPos, 90) << store;
        EXPECT_EQ(read.Split1Pos, 70) << store;
        std::unique_ptr<TCustomIniFile> raw = report.GetIniFile();
        // The fallback is true, so the check fails if the key was not written at all.
        EXPECT_FALSE(raw->ReadBool(rptDesignerSection, "LocalizedOI", true)) << store;
    }
    // In the INI file the comma text stands in double quotes; in the registry it does not.
    EXPECT_NE(SettingsFileText(temp.File("designer.ini")).find("RecentFiles=\"\"/reports/a b.ru3\","),
              std::string::npos)
        << SettingsFileText(temp.File("designer.ini"));
    TRegistryIniFile reg("\\Software\\TaloTest\\Designer");
    // The first name has 16 characters, or 18 with its quotes. The text must begin with a single
    // quote, not with the two found in the INI file.
    EXPECT_EQ(reg.ReadString(rptDesignerSection, "RecentFiles", "").substr(0, 18), "\"/reports/a b.ru3\"");
}

TEST_F(DesignerSettings, NothingIsWrittenForAPreparedPage)
{
    TrptDesignerSettings s;
    // The true marks a prepared page. The fixture has made no file, so its absence afterwards
    // shows that the store was not touched.
    EXPECT_FALSE(SaveDesignerSettings(&report, true, s, TrptDesignerLayout{}));
    EXPECT_FALSE(FileExists(temp.File("designer.ini")));
}

// A black workspace chosen in the options is written with every other setting and read
// back, rather than the session's settings being dropped.
TEST_F(DesignerSettings, ABlackWorkspaceIsWrittenAndReadBackWithTheOtherSettings)
{
    TrptDesignerSettings s;
    // Black has zero for every colour component, so a test for a non-zero value could not tell it
    // from a missing colour.
    s.WorkspaceColor = clBlack;
    s.Scale = 1.5;
    s.Units = 1;
    s.RecentFiles = {"/reports/a.ru3"};
    ASSERT_TRUE(SaveDesignerSettings(&report, false, s, TrptDesignerLayout{}));
    Load();
    EXPECT_EQ(settings.WorkspaceColor, clBlack);
    EXPECT_EQ(settings.Scale, 1.5);
    EXPECT_EQ(settings.Units, 1);
    EXPECT_EQ(settings.RecentFiles, s.RecentFiles);
}

TEST_F(DesignerSettings, TheFolderOfTheIniFileIsMadeOrNothingIsWrittenSilently)
{
    TrptDesignerSettings s;
    // Two levels of folders are missing here, and both have to be made before the file can be
    // written.
    report.SetIniFileName(temp.File("new/folder/designer.ini"));
    EXPECT_TRUE(SaveDesignerSettings(&report, false, s, TrptDesignerLayout{}));
    EXPECT_TRUE(FileExists(temp.File("new/folder/designer.ini")));
    // A file where the folder should be.
    { std::ofstream(temp.File("plain")) << "x"; }
    report.SetIniFileName(temp.File("plain/designer.ini"));
    // A failed write is told by the result alone; an exception that got out would fail the test.
    EXPECT_FALSE(SaveDesignerSettings(&report, false, s, TrptDesignerLayout{}));
    // A folder where the file should be.
    ForceDirectories(temp.File("taken.ini"));
    report.SetIniFileName(temp.File("taken.ini"));
    EXPECT_FALSE(SaveDesignerSettings(&report, false, s, TrptDesignerLayout{}));
}

TEST_F(DesignerSettings, DockSitesAreKeptOnlyUnderTheToolWindowsOwnNames)
{
    BuildWindow();
    // Docks the tool windows by the default layout first, so that Save has hosts to record.
    Load();
    // The unrenamed round must come first, because the new name is not taken back. One renamed
    // window is enough to drop the data of all four sites, while the inspector still keeps its own
    // place and host.
    for (bool renamed : {false, true}) {
        if (renamed) layout.Watch->SetName("Watches");
        TMemIniFile store("");
        layout.Save(&store);
        EXPECT_TRUE(store.ValueExists("Form4.TrptObjectInspector", "Width")) << renamed;
        EXPECT_EQ(store.ReadString("Form4.TrptObjectInspector", "Dock4", ""), "LeftDockSite2") << renamed;
        for (const char* site : {"Dock4.LeftDockSite1", "Dock4.LeftDockSite2", "Dock4.RightDockSite", "Dock4.CodeDockSite"})
            EXPECT_EQ(store.ValueExists(site, "Data"), !renamed) << site;
    }
}

TEST_F(DesignerSettings, AnErrorWhileReadingFallsBackToTheDefaultLayout)
{
    BuildWindow();
    // A tool bar whose stored host is a component that is no control bar.
    auto* bar = new TPanel(window.get());
    bar->SetName("StandardTB");
    bar->SetParent(window.get());
    auto* button = new TButton(window.get());
    button->SetName("OKButton");
    // The load places the bars listed here, so without this line the bad host below would not be
    // met.
    layout.ToolBars = {bar};
    WriteRaw([](TCustomIniFile& ini) {
        // These values make the store complete, so the load starts on it and fails only at the
        // tool bar. Units 1 would show if settings read before the error were kept.
        ini.WriteFloat(rptDesignerSection, "Scale", 2);
        ini.WriteInteger(rptDesignerSection, "WorkspaceColor", Integer(clWhite));
        ini.WriteInteger(rptDesignerSection, "Units", 1);
        ini.WriteString("ToolBar4.StandardTB", "Dock4", "OKButton");
    });
    Load();
    EXPECT_EQ(settings.Scale, 1);
    EXPECT_EQ(settings.Units, 0);
    EXPECT_TRUE(settings.EditAfterInsert);
    EXPECT_EQ(layout.Inspector->GetHostDockSite(), Site("LeftDockSite2"));
}

// Places and sizes from a damaged store are held to what a window on the screen can
// have: no window is moved out of reach or made larger than can be drawn.
TEST_F(DesignerSettings, StoredPlacesAndSizesAreHeldToTheScreen)
{
    BuildWindow();
    auto* bar = new TPanel(window.get());
    bar->SetName("StandardTB");
    bar->SetParent(window.get());
    bar->SetDragKind(dkDock);
    layout.ToolBars = {bar};
    const Integer w = Screen->GetWidth(), h = Screen->GetHeight();
    // Placed is a function so that the control is looked up after the load, when its bounds are
    // those to check.
    struct Case {
        const char* Section;
        const char* Key;
        Integer Value;
        bool Floating;
        std::function<TControl*()> Placed;
    };
    // Each row spoils one key with an end of the 32-bit range, where adding a width to a left
    // edge, for instance, would overflow.
    const std::vector<Case> cases{
        {"Form4.TrptObjectInspector", "Left", INT32_MAX, false, [&] { return layout.Inspector; }},
        {"Form4.TrptObjectInspector", "Height", INT32_MAX, false, [&] { return layout.Inspector; }},
        {"Form4.TrptObjectInspector", "Top", INT32_MIN, false, [&] { return layout.Inspector; }},
        {"ToolBar4.StandardTB", "Width", INT32_MAX, true, [&] { return bar; }},
        {"ToolBar4.StandardTB", "Left", INT32_MIN, false, [&] { return bar; }},
        {"Dock4.LeftDockSite2", "Width", INT32_MAX, false, [&] { return Site("LeftDockSite2"); }},
        {"Dock4.RightDockSite", "Height", INT32_MIN, false, [&] { return Site("RightDockSite"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.Section) + " " + c.Key);
        // Removes the extreme value of the case before, which WriteRaw would otherwise leave
        // beside the new one.
        DeleteFile(temp.File("designer.ini"));
        WriteRaw([&](TCustomIniFile& ini) {
            ini.WriteFloat(rptDesignerSection, "Scale", 1);
            ini.WriteInteger(rptDesignerSection, "WorkspaceColor", Integer(clWhite));
            ini.WriteBool("ToolBar4.StandardTB", "Float", c.Floating);
            ini.WriteInteger(c.Section, c.Key, c.Value);
        });
        Load();
        RunUntilIdle();
        TControl* placed = c.Placed();
        ASSERT_NE(placed, nullptr);
        const TRect r = placed->GetBoundsRect();
        // A place may lie up to one screen off to the left or top and up to two to the right or
        // bottom. On a screen 1920 wide, a left edge from -1920 to 3840 passes.
        EXPECT_TRUE(r.Left >= -w && r.Left <= 2 * w && r.Top >= -h && r.Top <= 2 * h) << r.Left << "," << r.Top;
        EXPECT_TRUE(r.Width() >= 0 && r.Width() <= w && r.Height() >= 0 && r.Height() <= h)
            << r.Width() << "x" << r.Height();
        // Makes sure that the stored width was met by a floating bar, since one that stayed in the
        // window could pass the size check for another reason.
        if (c.Floating) {
            EXPECT_TRUE(bar->GetFloating());
        }
    }
}

// A tool bar's host is kept under "Dock"; a store written when the key was "Dock4" still
// gives the bar its host.
TEST_F(DesignerSettings, AToolBarsHostIsKeptUnderDock)
{
    BuildWindow();
    auto* top = new TControlBar(window.get());
    top->SetName("DockTop");
    top->SetParent(window.get());
    top->SetAlign(alTop);
    auto* bar = new TPanel(window.get());
    bar->SetName("StandardTB");
    // The parent is the control bar while the owner stays the window. Save records the parent's
    // name as the host.
    bar->SetParent(top);
    layout.ToolBars = {bar};
    TMemIniFile store("");
    layout.Save(&store);
    EXPECT_EQ(store.ReadString("ToolBar4.StandardTB", "Dock", ""), "DockTop");
    EXPECT_FALSE(store.ValueExists("ToolBar4.StandardTB", "Dock4"));
    // The section, its keys and their order are matched as one piece of text, so the built-in
    // layout must use "Dock" for this bar as well.
    EXPECT_NE(DefaultDesignerLayoutText().find("[ToolBar4.StandardTB];Float=0;Visible=1;Left=0;Top=0;Width=576;"
                                               "Height=27;Dock=DockTop;"),
              String::npos);

    // Takes the bar out of its host first; finding it back in the control bar then proves that the
    // older key was followed.
    bar->SetParent(window.get());
    TMemIniFile older("");
    older.WriteString("ToolBar4.StandardTB", "Dock4", "DockTop");
    RestoreToolbarPosition(&older, bar);
    EXPECT_EQ(bar->GetParent(), top);
}

// A registry store that cannot be written is passed over: nothing is raised, the window
// closes all the same, and the answer says nothing was written.
TEST_F(DesignerSettings, AStoreThatCannotBeWrittenIsPassedOver)
{
    TempRegistry registry;
    // A folder now stands where the registry would keep its file for this root, so that file
    // cannot be written.
    ForceDirectories(registry.Dir().File("HKEY_CURRENT_USER.reg"));
    report.SetIniFileName("\\Software\\TaloTest\\Designer");
    TrptDesignerSettings s;
    s.WorkspaceColor = clWhite;
    // Starts as true, so the false checked below must come from the call.
    bool written = true;
    EXPECT_NO_THROW(written = SaveDesignerSettings(&report, false, s, TrptDesignerLayout{}));
    EXPECT_FALSE(written);
}

TEST_F(DesignerSettings, APreparedPagesDesignerLeavesTheOtherToolWindowsAndTheSitesAlone)
{
    BuildWindow();
    // No store exists, so the default layout is read, yet in this mode only the inspector is
    // docked by it. The data tree and the report tree keep floating without a host.
    Load(false, true);
    EXPECT_EQ(layout.Inspector->GetHostDockSite(), Site("LeftDockSite2"));
    EXPECT_EQ(layout.DataTree->GetHostDockSite(), nullptr);
    EXPECT_EQ(layout.ReportTree->GetHostDockSite(), nullptr);
}

TEST_F(DesignerSettings, ThePageSettingsDialogShowsTheUnitChosenInTheDesigner)
{
    auto* page = new TrptReportPage(&report);
    // Only unit 1 shows inches. The others, 0, 2 and 3, all show centimetres in this dialog.
    const struct {
        Integer units;
        const char* unit;
    } cases[] = {{0, "uCm"}, {1, "uInch"}, {2, "uCm"}, {3, "uCm"}};
    for (const auto& c : cases) {
        TrptDesignerSettings s;
        s.Units = c.units;
        // The settings object is not handed to the dialog; the unit reaches it through the
        // report's store, so it must be saved first.
        ASSERT_TRUE(SaveDesignerSettings(&report, false, s, TrptDesignerLayout{}));
        String shown;
        // The answer has to be set up before ShowModal, which does not return until the click on
        // Cancel closes the dialog.
        AnswerNextDialog([&](TCustomForm* form) {
            auto* d = dynamic_cast<TrptPageSettingsForm*>(form);
            ASSERT_NE(d, nullptr);
            shown = d->UnitL1->GetCaption();
            Click(d->CancelB);
        });
        TrptPageSettingsForm dialog(Application);
        dialog.Page = page;
        dialog.Report = &report;
        dialog.ShowModal();
        EXPECT_EQ(shown, GetResources()->Get(c.unit)) << c.units;
    }
}

TEST(DesignerRecentFiles, TheNewestFirstWithoutCaseTwinsAndNoMoreThanEight)
{
    std::vector<String> files;
    // Each new name goes to the front. The ninth pushes out the oldest, so the list runs from 9
    // down to 2.
    for (Integer i = 1; i <= 9; ++i) AddRecentFile(files, Format("/r/%d.ru3", {i}));
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files.front(), "/r/9.ru3");
    EXPECT_EQ(files.back(), "/r/2.ru3");
    // Differs from an entry only in case, so it replaces that entry and moves to the front in its
    // new spelling. The count stays at 8 and the former first entry becomes the second.
    AddRecentFile(files, "/R/5.RU3");
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files.front(), "/R/5.RU3");
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const String& f) { return AnsiSameText(f, "/r/5.ru3"); }), 1);
    EXPECT_EQ(files[1], "/r/9.ru3");

    // Relative names are kept as full names, one entry per file however it was named.
    const String here = IncludeTrailingPathDelimiter(GetCurrentDir());
    files.clear();
    AddRecentFile(files, "SaleDan.ru3");
    // Resolves to the same full name as the entry before, so no second entry is made.
    AddRecentFile(files, "sub/../SaleDan.ru3");
    AddRecentFile(files, here + "Other.ru3");
    // The full name matches the entry added by its relative name, so that entry moves ahead of
    // Other.ru3 and two remain.
    AddRecentFile(files, here + "SaleDan.ru3");
    EXPECT_EQ(files, (std::vector<String>{here + "SaleDan.ru3", here + "Other.ru3"}));
}

} // namespace
