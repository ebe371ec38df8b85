#include "designer/window/rptDesignerSettings.h"

#include "designer/surface/rptUnits.h"
#include "designer/window/rptFormatTools.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"
#include "report/rptDesign.h"
#include "report/rptDock.h"
#include "report/rptReport.h"

#include <algorithm>

namespace {

// Dock trees as the platform writes them: LeftDockSite2 holding the report tree window
// above the object inspector, RightDockSite holding the data tree window.
const char* const kLeftSiteTree = "01000000010102000000000000000000000000110000007270745265706F727454726565466F726D00"
                                   "0000000000000000120000007270744F626A656374496E73706563746F72";
const char* const kRightSiteTree = "01000000010096000000000000000F0000007270744461746154726565466F726D";

const char* const kToolWindowNames[] = {"rptObjectInspector", "rptDataTreeForm", "rptReportTreeForm", "rptWatchForm"};

bool IsIniFile(TCustomIniFile* Store)
{
    return dynamic_cast<TRegistryIniFile*>(Store) == nullptr;
}

// A list of texts in the store. The registry keeps a multi-line value as it is; an INI
// file keeps one line per key, so there the list goes as comma text in double quotes (an
// INI file strips one pair of quotes from a value, which would take the quotes of a lone
// quoted entry with them). AsLines: one text per line where the store allows it.
void WriteList(TCustomIniFile* Store, const char* Key, const std::vector<String>& Texts, bool AsLines)
{
    TStringList list;
    for (const String& text : Texts) list.Add(text);
    if (IsIniFile(Store)) {
        String quoted(1, '"');
        quoted += list.GetCommaText();
        quoted += '"';
        Store->WriteString(rptDesignerSection, Key, quoted);
    } else
        Store->WriteString(rptDesignerSection, Key, AsLines ? list.GetText() : list.GetCommaText());
}

std::vector<String> ReadList(TCustomIniFile* Store, const char* Key, bool AsLines)
{
    TStringList list;
    const String value = Store->ReadString(rptDesignerSection, Key, "");
    if (AsLines && !IsIniFile(Store))
        list.SetText(value);
    else
        list.SetCommaText(value);
    std::vector<String> texts;
    for (Integer i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetStrings(i));
    return texts;
}

// A grid step from the store: one the designer cannot snap by would stall or overflow
// the snapping, so the default stands in for it.
Extended ReadStep(TCustomIniFile* Store, const char* Key, Integer Unit, Extended Default)
{
    const Extended step = Store->ReadFloat(rptDesignerSection, Key, Default);
    return rptGridStepRange(Unit).Holds(step) ? step : Default;
}

} // namespace

TrptGridStepRange rptGridStepRange(Integer Unit)
{
    switch (Unit) {
    case 0: return {0.001, 100};
    case 1: return {0.001, 40};
    default: return {0.01, 4000};
    }
}

void TrptDesignerSettings::Read(TCustomIniFile* Store, Integer InspectorHeight)
{
    const char* s = rptDesignerSection;
    if (InspectorHeight > 0) {
        SplitPos = Store->ReadInteger(rptInspectorSection, "SplitPos", InspectorHeight / 2);
        if (SplitPos > InspectorHeight - 10) SplitPos = InspectorHeight / 2;
    } else {
        // Read away from the inspector (the options dialog's defaults): nothing to hold
        // the column inside of.
        SplitPos = Store->ReadInteger(rptInspectorSection, "SplitPos", 75);
    }
    Split1Pos = Store->ReadInteger(rptInspectorSection, "Split1Pos", 65);
    if (Split1Pos < 10) Split1Pos = 65;
    // Held to the zoom's range as it is read, so that a stored zoom at which the page
    // hardly shows is neither opened at nor written back.
    Scale = rptLimitScale(Store->ReadFloat(s, "Scale", 1), 1);
    ShowGrid = Store->ReadBool(s, "ShowGrid", true);
    GridAlign = Store->ReadBool(s, "GridAlign", true);
    ShowRulers = Store->ReadBool(s, "ShowRulers", true);
    ShowGuides = Store->ReadBool(s, "ShowGuides", true);
    Grid1 = ReadStep(Store, "Grid1", 0, 0.1);
    Grid2 = ReadStep(Store, "Grid2", 1, 0.1);
    Grid3 = ReadStep(Store, "Grid3", 2, 4);
    Grid4 = ReadStep(Store, "Grid4", 2, 4);
    Units = rptReadUnits(*Store);
    ScriptFontName = Store->ReadString(s, "ScriptFontName", "Courier New");
    ScriptFontSize = plat::ReadIntegerWithin(*Store, s, "ScriptFontSize", 10, 1, kMaxFontSize);
    MemoFontName = Store->ReadString(s, "MemoFontName", "Arial");
    MemoFontSize = plat::ReadIntegerWithin(*Store, s, "MemoFontSize", 10, 1, kMaxFontSize);
    UseObjectFont = Store->ReadBool(s, "UseObjectFont", true);
    WorkspaceColor = TColor(Store->ReadInteger(s, "WorkspaceColor", Integer(clWindow)));
    ToolsColor = TColor(Store->ReadInteger(s, "ToolsColor", Integer(clWindow)));
    GridLCD = Store->ReadBool(s, "GridLCD", false);
    EditAfterInsert = Store->ReadBool(s, "EditAfterInsert", false);
    RecentFiles = ReadList(Store, "RecentFiles", false);
    FreeBands = Store->ReadBool(s, "FreeBands", false);
    BandsGap = plat::ReadIntegerWithin(*Store, s, "BandsGap", 4, 0, rptMaxBandsGap);
    ShowBandCaptions = Store->ReadBool(s, "ShowBandCaptions", true);
    DropFields = Store->ReadBool(s, "DropFields", true);
    ShowStartup = Store->ReadBool(s, "ShowStartup", true);
    WatchList = ReadList(Store, "WatchList", true);
}

void TrptDesignerSettings::Write(TCustomIniFile* Store) const
{
    const char* s = rptDesignerSection;
    Store->WriteInteger(rptInspectorSection, "SplitPos", SplitPos);
    Store->WriteInteger(rptInspectorSection, "Split1Pos", Split1Pos);
    Store->WriteFloat(s, "Scale", Scale);
    Store->WriteBool(s, "ShowGrid", ShowGrid);
    Store->WriteBool(s, "GridAlign", GridAlign);
    Store->WriteBool(s, "ShowRulers", ShowRulers);
    Store->WriteBool(s, "ShowGuides", ShowGuides);
    Store->WriteFloat(s, "Grid1", Grid1);
    Store->WriteFloat(s, "Grid2", Grid2);
    Store->WriteFloat(s, "Grid3", Grid3);
    Store->WriteFloat(s, "Grid4", Grid4);
    Store->WriteInteger(s, "Units", Units);
    Store->WriteString(s, "ScriptFontName", ScriptFontName);
    Store->WriteInteger(s, "ScriptFontSize", ScriptFontSize);
    Store->WriteString(s, "MemoFontName", MemoFontName);
    Store->WriteInteger(s, "MemoFontSize", MemoFontSize);
    Store->WriteBool(s, "UseObjectFont", UseObjectFont);
    Store->WriteInteger(s, "WorkspaceColor", Integer(WorkspaceColor));
    Store->WriteInteger(s, "ToolsColor", Integer(ToolsColor));
    Store->WriteBool(s, "GridLCD", GridLCD);
    Store->WriteBool(s, "EditAfterInsert", EditAfterInsert);
    Store->WriteBool(s, "LocalizedOI", false);
    WriteList(Store, "RecentFiles", RecentFiles, false);
    Store->WriteBool(s, "FreeBands", FreeBands);
    Store->WriteInteger(s, "BandsGap", BandsGap);
    Store->WriteBool(s, "ShowBandCaptions", ShowBandCaptions);
    Store->WriteBool(s, "DropFields", DropFields);
    Store->WriteBool(s, "ShowStartup", ShowStartup);
    WriteList(Store, "WatchList", WatchList, true);
}

void TrptDesignerLayout::Restore(TCustomIniFile* Store, bool PreviewDesigner) const
{
    if (Inspector) RestoreFormPosition(Store, Inspector);
    if (!PreviewDesigner)
        for (TCustomForm* form : {DataTree, ReportTree, Watch})
            if (form) RestoreFormPosition(Store, form);
    for (TControl* bar : ToolBars) RestoreToolbarPosition(Store, bar);
    if (!PreviewDesigner)
        for (TrptDockSite* site : DockSites) RestoreDockSiteState(Store, site);
    if (Watch) {
        Watch->SetVisible(true);
        Watch->SetDragMode(dmManual);
        if (Watch->GetFloating() && CodeDockSite) Watch->ManualDock(CodeDockSite);
    }
}

void TrptDesignerLayout::Save(TCustomIniFile* Store) const
{
    for (TCustomForm* form : {DesignerWindow, Inspector, DataTree, ReportTree, Watch})
        if (form) SaveFormPosition(Store, form);
    for (TControl* bar : ToolBars) SaveToolbarPosition(Store, bar);
    const TCustomForm* tools[] = {Inspector, DataTree, ReportTree, Watch};
    for (size_t i = 0; i < std::size(tools); ++i)
        if (tools[i] && tools[i]->GetName() != kToolWindowNames[i]) return;
    for (TrptDockSite* site : DockSites) SaveDockSiteState(Store, site);
}

String DefaultDesignerLayoutText()
{
    // The keys naming a host are the ones the layout routines read: "Dock4" for a window,
    // "Dock" for a tool bar.
    return String("[Form4.TrptObjectInspector];Width=159;SplitPos=75;Split1Pos=65;Dock4=LeftDockSite2;"
                  "[Form4.TrptDesignerForm];EditAfterInsert=1;Maximized=1;"
                  "[Form4.TrptDataTreeForm];Width=143;Dock4=RightDockSite;"
                  "[Form4.TrptReportTreeForm];Width=159;Dock4=LeftDockSite2;"
                  "[Form4.TrptWatchForm];Height=100;Dock4=CodeDockSite;"
                  "[ToolBar4.StandardTB];Float=0;Visible=1;Left=0;Top=0;Width=576;Height=27;Dock=DockTop;"
                  "[ToolBar4.TextTB];Float=0;Visible=1;Left=0;Top=27;Width=651;Height=27;Dock=DockTop;"
                  "[ToolBar4.FrameTB];Float=0;Visible=1;Left=651;Top=27;Width=305;Height=27;Dock=DockTop;"
                  "[ToolBar4.AlignTB];Visible=0;"
                  "[ToolBar4.ExtraToolsTB];Visible=0;"
                  "[Dock4.LeftDockSite2];Data=") +
           kLeftSiteTree + ";Width=160;[Dock4.RightDockSite];Data=" + kRightSiteTree + ";Width=160";
}

std::unique_ptr<TCustomIniFile> NewDefaultDesignerLayout()
{
    auto store = std::make_unique<TMemIniFile>("");
    TStringList lines;
    lines.SetDelimiter(';');
    lines.SetStrictDelimiter(true);
    lines.SetDelimitedText(DefaultDesignerLayoutText());
    store->SetStrings(lines);
    return store;
}

std::unique_ptr<TCustomIniFile> OpenDesignerSettings(TrptReport* Report, bool Default)
{
    if (!Default) {
        std::unique_ptr<TCustomIniFile> store = Report->GetIniFile();
        // A store the window wrote holds both keys; black is a workspace colour like any
        // other and is taken.
        if (store->ReadFloat(rptDesignerSection, "Scale", 0) != 0 &&
            store->ValueExists(rptDesignerSection, "WorkspaceColor"))
            return store;
    }
    return NewDefaultDesignerLayout();
}

void LoadDesignerSettings(TrptReport* Report, bool Default, bool PositionOnly, bool PreviewDesigner,
                          Integer InspectorHeight, TrptDesignerSettings& Settings, const TrptDesignerLayout& Layout)
{
    auto read = [&](TCustomIniFile* Store) {
        if (PositionOnly) {
            if (Layout.DesignerWindow) RestoreFormPosition(Store, Layout.DesignerWindow);
            return;
        }
        Settings.Read(Store, InspectorHeight);
        Layout.Restore(Store, PreviewDesigner);
    };
    std::unique_ptr<TCustomIniFile> store = OpenDesignerSettings(Report, Default);
    try {
        read(store.get());
    } catch (const std::exception&) {
        store = NewDefaultDesignerLayout();
        read(store.get());
    }
}

bool SaveDesignerSettings(TrptReport* Report, bool PreviewDesigner, const TrptDesignerSettings& Settings,
                          const TrptDesignerLayout& Layout)
{
    if (PreviewDesigner) return false;
    std::unique_ptr<TCustomIniFile> store = Report->GetIniFile();
    if (IsIniFile(store.get())) {
        const String file = store->GetFileName();
        const String folder = ExtractFileDir(file);
        if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder)) return false;
        // The file is written once, not once per key.
        store = std::make_unique<TMemIniFile>(file);
    }
    // A store that cannot be written (a registry store file the user may not write, an INI
    // file that cannot be made) is passed over: the window closes all the same.
    try {
        Settings.Write(store.get());
        Layout.Save(store.get());
        store->UpdateFile();
    } catch (const ERegistryException&) {
        return false;
    } catch (const EFCreateError&) {
        return false;
    } catch (const EFOpenError&) {
        return false;
    }
    return true;
}

void AddRecentFile(std::vector<String>& RecentFiles, const String& FileName)
{
    // A file opened by a relative name (from the command line) is the same entry as by
    // its full name, and opens from the list wherever the program was started.
    const String full = ExpandFileName(FileName);
    std::erase_if(RecentFiles, [&](const String& f) { return AnsiSameText(ExpandFileName(f), full); });
    RecentFiles.insert(RecentFiles.begin(), full);
    if (RecentFiles.size() > 8) RecentFiles.resize(8);
}
