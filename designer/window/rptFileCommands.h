// The designer window's file and report commands apart from its widgets: a new report with
// its standard content, opening a report from a file, the open dialog or the recent files,
// saving (under the report's own name or a new one), the save question, the recent files,
// the window caption and the list of report templates. They work on the designer's report
// in place and reach the window only through the designer's operations.
#pragma once

#include "platform/core/Types.h"
#include "platform/rtti/Event.h"
#include "designer/window/rptDesgn.h"

#include <vector>

class TStrings;
class TrptCustomDesigner;
class TrptReport;
class TrptReportPage;

// The height of the bands of a new report for the designer's units, in page pixels:
// 0.6 cm, 0.3 in, 20 pixels or one character line.
Extended rptNewBandHeight(Byte Units);
// The folder the templates are searched in, ending with "/" unless it is empty (the
// current folder): TemplateDir, or the program's folder when that is empty or ".".
String rptTemplateFolder(const String& TemplateDir, const String& ProgramFolder);
// Adds every file of Folder with the extension Ext, as folder + name, sorted by name.
void rptFindTemplates(const String& Folder, const String& Ext, TStrings* List);
// The report emptied, with a data page "Data" and a report page "Page1" (a dot-matrix
// page for DotMatrix).
void rptCreateEmptyReport(TrptReport* Report, bool DotMatrix = false);
// A report title, a master band and a page footer with the page number at the right
// end of the printable width, placed under each other for band captions CaptionHeight
// high and bands BandHeight high.
void rptAddNewReportContent(TrptReportPage* Page, Extended CaptionHeight, Extended BandHeight);
// The window caption for the report file FileName (empty: untitled).
String rptDesignerCaption(const String& FileName, const String& Ext);

// Fired when a command gave the report another script language, so that the code window's
// highlighting and the script file dialogs follow.
using TrptLanguageChangeEvent = TEvent<void(const String& Language)>;

class TrptFileCommands {
public:
    // Designer: the window whose report the commands edit; Ext: the report files'
    // extension without the dot.
    TrptFileCommands(TrptCustomDesigner* Designer, const String& Ext);

    // New Report: asks to save changes first, then gives the report the standard content
    // and a blank file name. CaptionHeight: the height of the surface's band captions.
    void NewReport(Extended CaptionHeight);
    // The script language, script, page margins and paper of the designer component (or
    // the built-in ones) for a new report.
    void ApplyNewReportDefaults();
    // Opens FileName, or with an empty name the report the designer component's load event
    // gives (with UseEvents) or the file chosen in the open dialog. A missing file shows
    // "dsCantLoad" and leaves an empty report; a file that fails to load leaves an empty
    // report too. Changes are offered for saving first.
    void LoadFile(const String& FileName, bool UseEvents);
    // Saves to the report's file, or under a name the save dialog (or the designer
    // component's save event, with UseEvents) gives when SaveAs is set or the report has no
    // file yet. The file is replaced at once: when it cannot be written the old file stays
    // whole, the report keeps its name and its changes, and an error box says why. False
    // when the save dialog was cancelled or the file could not be written.
    bool SaveFile(bool SaveAs, bool UseEvents);
    // With unsaved changes asks whether to save them: true when the caller may go on (they
    // were saved, or are to be thrown away), false on Cancel or when the save was cancelled.
    bool CheckModified(bool UseEvents);
    // The report's file name goes first among the recent files (nothing for an empty name).
    void UpdateRecentFiles(const String& FileName);
    void UpdateCaption();
    // The report template files (the designer component's list event decides when set).
    void GetTemplateList(TStrings* List);
    // The folder the templates are searched in, ending with "/": the one chosen for this
    // window, else the designer component's, else the program's folder.
    String GetTemplateFolder() const;
    // Chooses the template folder for this window (empty: the component's again).
    void SetTemplateDir(const String& Value) { templateDir_ = Value; }

    // Newest first, at most 8, as the File menu shows them.
    const std::vector<String>& GetRecentFiles() const { return recentFiles_; }
    // The list as the settings keep it: oldest first, the newest last.
    std::vector<String> GetStoredRecentFiles() const;
    void SetStoredRecentFiles(const std::vector<String>& Value);

    TrptLanguageChangeEvent OnLanguageChange;
    // Fired when a new report is started, so that the window leaves any tool or insertion
    // chosen for the report before.
    TNotifyEvent OnSelectTool;
    // Fired after UpdateRecentFiles, so that the File menu shows the list.
    TNotifyEvent OnRecentFilesChange;

private:
    TrptReport* Report() const;
    // The designer reloads the report, and the file goes to the recent files and caption.
    void Reload();

    TrptCustomDesigner* designer_;
    String ext_;
    String templateDir_;
    std::vector<String> recentFiles_;
};
