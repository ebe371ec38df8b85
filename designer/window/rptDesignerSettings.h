// The designer window's settings: its options, the recent files and the watch list kept
// in the report's settings store (a registry key or an INI file) from one use to the
// next, the layout of its tool windows, tool bars and dock sites, and the built-in
// default layout used on a first start or when the store holds nothing usable. The
// window reads the values into TrptDesignerSettings and applies them through its
// setters; TrptDesignerLayout names the windows whose positions are kept.
#pragma once

#include "platform/core/Object.h"
#include "platform/gfx/Colors.h"
#include "report/rptDesign.h"

#include <functional>
#include <memory>
#include <vector>

class TControl;
class TCustomForm;
class TCustomIniFile;
class TrptDockSite;
class TrptReport;

inline const char* const rptDesignerSection = rptDesignerSettingsSection;
inline const char* const rptInspectorSection = "Form4.TrptObjectInspector";

// The most pixels the designer leaves between bands it stacks: more than a screen's
// height, beyond which the next band would only be out of sight.
constexpr Integer rptMaxBandsGap = 1000;

struct TrptDesignerSettings {
    Extended Scale = 1;
    bool ShowGrid = true;
    bool GridAlign = true;
    bool ShowRulers = true;
    bool ShowGuides = true;
    // Grid steps: centimetres, inches, pixels, and pixels of dialog pages and the data
    // page. Only usable steps are taken from the store (rptGridStepRange).
    Extended Grid1 = 0.1;
    Extended Grid2 = 0.1;
    Extended Grid3 = 4;
    Extended Grid4 = 4;
    // 0 centimetres, 1 inches, 2 pixels, 3 characters.
    Integer Units = 0;
    String ScriptFontName = "Courier New";
    Integer ScriptFontSize = 10;
    String MemoFontName = "Arial";
    Integer MemoFontSize = 10;
    bool UseObjectFont = true;
    TColor WorkspaceColor = clWindow;
    TColor ToolsColor = clWindow;
    bool GridLCD = false;
    bool EditAfterInsert = false;
    std::vector<String> RecentFiles;
    bool FreeBands = false;
    Integer BandsGap = 4;
    bool ShowBandCaptions = true;
    bool DropFields = true;
    bool ShowStartup = true;
    // The watch list's expressions.
    std::vector<String> WatchList;
    // The inspector's boundary between name and value column, and the height of its
    // description panel.
    Integer SplitPos = 0;
    Integer Split1Pos = 65;

    // Reads every value (absent keys give the defaults above; the font sizes are held to
    // 1..kMaxFontSize, the gap to 0..rptMaxBandsGap, a unit the designer does not know is
    // centimetres; SplitPos defaults to half the inspector's height and is held below
    // that height less 10; with the height not known (0) it is taken as stored, or as the
    // default layout's 75).
    void Read(TCustomIniFile* Store, Integer InspectorHeight);
    // Writes every value; in an INI file the recent files and the watch list go as comma
    // text in double quotes, in the registry the watch list as lines.
    void Write(TCustomIniFile* Store) const;
};

// The windows, tool bars and dock sites whose places are kept. Any of them may be nil
// (not there): it is passed over.
struct TrptDesignerLayout {
    TCustomForm* DesignerWindow = nullptr;
    TCustomForm* Inspector = nullptr;
    TCustomForm* DataTree = nullptr;
    TCustomForm* ReportTree = nullptr;
    TCustomForm* Watch = nullptr;
    // StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB.
    std::vector<TControl*> ToolBars;
    // LeftDockSite1, LeftDockSite2, RightDockSite, CodeDockSite.
    std::vector<TrptDockSite*> DockSites;
    TrptDockSite* CodeDockSite = nullptr;

    // The tool windows (the data tree, report tree and watch list only when not
    // PreviewDesigner), the tool bars and (not PreviewDesigner) the dock sites; the
    // watch list is shown, dragged only by hand and docked into the code site when it
    // floats.
    void Restore(TCustomIniFile* Store, bool PreviewDesigner) const;
    // Every window and tool bar; the dock sites only while the tool windows keep their
    // own component names, which the stored dock layouts refer to.
    void Save(TCustomIniFile* Store) const;
};

// The built-in default layout as sections and keys separated by ";".
String DefaultDesignerLayoutText();
// The default layout in an in-memory store.
std::unique_ptr<TCustomIniFile> NewDefaultDesignerLayout();
// The report's settings store, or the default layout when Default is asked for or the
// store has no usable settings (no scale or no workspace colour).
std::unique_ptr<TCustomIniFile> OpenDesignerSettings(TrptReport* Report, bool Default);
// Reads the settings and the layout; with PositionOnly only the designer window's place.
// When anything raises an error on the way, all of it is read again from the default
// layout.
void LoadDesignerSettings(TrptReport* Report, bool Default, bool PositionOnly, bool PreviewDesigner,
                          Integer InspectorHeight, TrptDesignerSettings& Settings, const TrptDesignerLayout& Layout);
// Writes the settings and the layout; nothing for a designer of a prepared page, when the
// folder of an INI file store cannot be made or the store cannot be written. True when
// written. (The window writes only settings it has read.)
bool SaveDesignerSettings(TrptReport* Report, bool PreviewDesigner, const TrptDesignerSettings& Settings,
                          const TrptDesignerLayout& Layout);

// The grid steps the designer can snap by, in the step's own unit (0 centimetres,
// 1 inches, 2 pixels, also of dialog pages): below the least, positions would need more
// places than the designer keeps; above the most, one step is longer than any page.
struct TrptGridStepRange {
    Extended Least, Most;
    bool Holds(Extended Step) const { return Step >= Least && Step <= Most; }
};
TrptGridStepRange rptGridStepRange(Integer Unit);

// Puts FileName first among the recent files by its full name: an entry naming the same
// file (differing only in case, or by a relative name) goes, and no more than 8 are kept.
void AddRecentFile(std::vector<String>& RecentFiles, const String& FileName);
