// The designer window's commands: one action list of named actions that the main menu,
// the page tabs' menu, the Standard bar and the shortcut keys all run. Each command
// carries its category, its caption from the report runtime's resources, its key and
// its picture among the designer's button images; its state follows the window's
// enabling table and the restrictions in force. The tool bar commands show or hide the
// tool bars and tool windows.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <map>
#include <vector>

class TAction;
class TActionList;
class TControl;
class TTimer;
class TWinControl;
class TrptDesignerForm;
struct TrptEnabling;

// One row of the command table.
struct TrptCommandInfo {
    const char* Name;
    const char* Category;
    Integer CaptionId;
    // "Ctrl+O" ...; empty for none.
    const char* Key;
    // Into the designer's button images; -1 for none.
    Integer ImageIndex;
};
// The rows, in the order of the table.
const std::vector<TrptCommandInfo>& rptDesignerCommandTable();

class TrptDesignerActions {
public:
    // The actions are owned by Window and run its commands.
    explicit TrptDesignerActions(TrptDesignerForm* Window);

    TActionList* GetActionList() const { return list_; }
    // The command of that name ("SaveCmd"), nil for none.
    TAction* Find(const String& Name) const;
    // Captions from the resources (again after a change of the interface language).
    void ApplyCaptions();
    // Enables the commands by the window's enabling table and the restrictions.
    void UpdateControls(const TrptEnabling& Enabling);
    // Checks each tool bar command whose bar or tool window is visible.
    void CheckToolbars();
    // The Standard bar's buttons run their commands and show their state.
    void LinkStandardBar();
    // Paste follows what the clipboard holds; the window's timer asks every second, so
    // objects copied in another designer (or program) can be pasted.
    void UpdatePaste();
    // Undo follows what it will do: on a page the report's history, on the code page
    // the code window's own edits.
    void UpdateUndo();

private:
    TAction* Add(const TrptCommandInfo& Info, std::function<void()> Run);
    void AddToolbarCommand(const TrptCommandInfo& Info, TControl* Bar);
    // Shows or hides a tool bar or tool window; a tool window docked in a dock site gives
    // the site's width back when it shows again.
    void ToggleToolbar(TAction* Command, TControl* Bar);
    void ViewOptions();

    TrptDesignerForm* window_;
    TActionList* list_;
    // Refreshes Paste every second (owned by the window).
    TTimer* timer_;
    std::map<String, TAction*> byName_;
    // The tool bar commands and what they show.
    std::vector<std::pair<TAction*, TControl*>> toolbars_;
    // The width of the dock site of a tool window hidden while docked (the site's height
    // for a site at the top or bottom).
    std::map<TControl*, Integer> dockWidths_;
};
