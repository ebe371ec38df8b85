// The designer window's menus: the main menu (File, Edit, Report, View and the hidden
// Help menu) with the recent files in the File menu and the interface languages in the
// View menu, and the page tabs' menu. Their items show and run the window's commands.
#pragma once

#include "platform/core/Types.h"

class TMainMenu;
class TMenuItem;
class TObject;
class TPopupMenu;
class TrptDesignerActions;
class TrptDesignerForm;

class TrptDesignerMenus {
public:
    TrptDesignerMenus(TrptDesignerForm* Window, TrptDesignerActions* Actions);

    // Captions of the menus and of the items without a command, from the resources.
    void ApplyCaptions();
    // One item per recent file between SepMI11 and SepMI4, newest at the top (none with
    // the restriction that hides them); SepMI11 shows while there are recent files.
    void ShowRecentFiles();
    // Loads the language remembered under the current user when it is one of those
    // installed, and applies its texts (a file that does not read is told of and leaves
    // the texts); the window does it while it is shown first.
    void LoadStoredLanguage();
    // ConnectionsMI with a standalone designer component; the language sub-menu when
    // languages are installed, the one whose texts the window shows checked.
    void UpdateItems();
    // The main menu's item that runs the command of that name (nil for none).
    TMenuItem* ItemOf(const String& CommandName) const;

    TMainMenu* MainMenu;
    TMenuItem* FileMenu;
    TMenuItem* EditMenu;
    TMenuItem* ReportMenu;
    TMenuItem* ViewMenu;
    TMenuItem* HelpMenu;
    TMenuItem* ToolbarsMI;
    TMenuItem* SepMI11;
    TMenuItem* SepMI4;
    TMenuItem* ConnectionsMI;
    TMenuItem* LanguageSepMI;
    TMenuItem* LanguageMI;
    // New Page, New Dialog, Delete Page and Page Settings on the page tabs.
    TPopupMenu* TabPopup;

private:
    TMenuItem* NewMenu(const char* Name);
    // An item of Parent running the command Name ("-" for a separator).
    TMenuItem* Item(TMenuItem* Parent, const char* Name);
    void LanguageClick(TObject* Sender);
    // Loads Language's file and applies its texts; false, the message shown and the texts
    // left, when the file does not read.
    bool LoadLanguage(const String& Language);
    void RecentFileClick(TObject* Sender);
    // Shows each separator of Menu only between visible items: none first, last or right
    // after another.
    static void HideLoneSeparators(TMenuItem* Menu);

    TrptDesignerForm* window_;
    TrptDesignerActions* actions_;
    // The language whose texts this window loaded (empty: none, the texts in force at its
    // creation).
    String language_;
};
