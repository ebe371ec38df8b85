/*
 * Builds the designer window's main menu and the page tabs' popup menu, and keeps their changing
 * parts up to date. Most items are bound to an action found by command name; menu titles and a few
 * special items take their captions from the resources instead. ShowRecentFiles and UpdateItems
 * refresh the file and language entries after construction. Choosing a language loads its texts
 * and then applies the captions again to the window, the actions and these menus.
 */
#include "designer/window/rptDesignerMenus.h"

#include "designer/window/rptConnEditor.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerLanguage.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/ActnList.h"
#include "report/rptDesignerImages.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

namespace {

// Recent file items carry this tag.
constexpr Integer kRecentFileTag = 100;

} // namespace

// The order of building matters: NewMenu adds to MainMenu, Item looks its names up in the actions,
// and the separators and captions are settled last, when the items they concern exist.
TrptDesignerMenus::TrptDesignerMenus(TrptDesignerForm* Window, TrptDesignerActions* Actions)
    : window_(Window), actions_(Actions)
{
    MainMenu = new TMainMenu(Window);
    MainMenu->SetName("MainMenu");
    MainMenu->SetImages(rptDesignerButtonImages());
    // The menu's bar stands above the tool bars.
    if (MainMenu->GetMenuBar()) MainMenu->GetMenuBar()->SetTop(0);

    FileMenu = NewMenu("FileMenu");
    for (const char* name : {"NewItemCmd", "NewReportCmd", "NewPageCmd", "NewDialogCmd", "-", "OpenCmd", "SaveCmd",
                             "SaveAsCmd", "-", "PreviewCmd", "PageSettingsCmd"})
        Item(FileMenu, name);
    // The recent files go between this separator and SepMI4, which stays visible above Exit. This
    // one is hidden until there are files to list.
    SepMI11 = Item(FileMenu, "-");
    SepMI11->SetName("SepMI11");
    SepMI11->SetVisible(false);
    SepMI4 = Item(FileMenu, "-");
    SepMI4->SetName("SepMI4");
    Item(FileMenu, "ExitCmd");

    EditMenu = NewMenu("EditMenu");
    for (const char* name : {"UndoCmd", "RedoCmd", "-", "CutCmd", "CopyCmd", "PasteCmd", "DeleteCmd", "DeletePageCmd",
                             "SelectAllCmd", "GroupCmd", "UngroupCmd", "EditCmd", "-", "FindCmd", "ReplaceCmd",
                             "FindNextCmd", "-", "BringToFrontCmd", "SendToBackCmd"})
        Item(EditMenu, name);
    // The group item shows the picture of the group button.
    ItemOf("GroupCmd")->SetImageIndex(17);

    ReportMenu = NewMenu("ReportMenu");
    for (const char* name : {"ReportDataCmd", "VariablesCmd", "ReportStylesCmd", "ReportOptionsCmd"})
        Item(ReportMenu, name);

    ViewMenu = NewMenu("ViewMenu");
    ToolbarsMI = Item(ViewMenu, "ToolbarsCmd");
    ToolbarsMI->SetVisible(false);
    for (const char* name : {"StandardTBCmd", "TextTBCmd", "FrameTBCmd", "AlignTBCmd", "ExtraTBCmd", "InspectorTBCmd",
                             "DataTreeTBCmd", "ReportTreeTBCmd"})
        Item(ToolbarsMI, name);
    Item(ViewMenu, "-");
    for (const char* name : {"ShowRulersCmd", "ShowGuidesCmd", "DeleteGuidesCmd"}) Item(ViewMenu, name)->SetVisible(false);
    Item(ViewMenu, "-");
    Item(ViewMenu, "OptionsCmd");
    // A null name gives an item with neither action nor caption; ApplyCaptions supplies the text,
    // and the click handler is set by hand.
    ConnectionsMI = Item(ViewMenu, nullptr);
    ConnectionsMI->SetName("ConnectionsMI");
    ConnectionsMI->OnClick = TNotifyEvent([Window](TObject*) { rptConnectionsCommand(Window); });
    ConnectionsMI->SetVisible(false);
    LanguageSepMI = Item(ViewMenu, "-");
    LanguageSepMI->SetVisible(false);
    LanguageMI = Item(ViewMenu, nullptr);
    LanguageMI->SetName("LanguageMI");
    LanguageMI->SetVisible(false);

    HelpMenu = NewMenu("HelpMenu");
    HelpMenu->SetVisible(false);
    for (const char* name : {"HelpContentsCmd", "-", "AboutCmd"}) Item(HelpMenu, name);

    TabPopup = new TPopupMenu(Window);
    TabPopup->SetName("TabPopup");
    TabPopup->SetImages(rptDesignerButtonImages());
    for (const char* name : {"NewPageCmd", "NewDialogCmd", "DeletePageCmd", "PageSettingsCmd"}) {
        auto* item = new TMenuItem(Window);
        item->SetAction(actions_->Find(name));
        TabPopup->GetItems()->Add(item);
    }
    Window->GetTabControl()->SetPopupMenu(TabPopup);
    // Has to wait until the View menu is filled and its hidden items are marked, since it judges
    // by visibility.
    HideLoneSeparators(ViewMenu);
    ApplyCaptions();
}

// Goes through the menu once, holding back one separator until a visible item follows it. As first
// built, the View menu has only hidden items before Options, so the two separators above it stay
// hidden. The one after Options is held, but Language is hidden, so it is not shown either; once
// Language is visible, it is.
void TrptDesignerMenus::HideLoneSeparators(TMenuItem* Menu)
{
    // A separator shows only between two visible groups of items: the View menu's hidden
    // Toolbars, Rulers and Guides items leave theirs out.
    TMenuItem* pending = nullptr;
    bool itemBefore = false;
    for (Integer i = 0; i < Menu->GetCount(); ++i) {
        TMenuItem* item = Menu->GetItems(i);
        if (!item->IsLine()) {
            if (!item->GetVisible()) continue;
            if (pending) pending->SetVisible(true);
            pending = nullptr;
            itemBefore = true;
            continue;
        }
        // Hidden first in any case, so the result doesn't depend on an earlier call. Of several
        // separators in a row only the first is held and can come back.
        item->SetVisible(false);
        if (itemBefore && !pending) pending = item;
    }
}

// Menus are appended, so the order of the calls is the order on the menu bar.
TMenuItem* TrptDesignerMenus::NewMenu(const char* Name)
{
    auto* menu = new TMenuItem(window_);
    menu->SetName(Name);
    MainMenu->GetItems()->Add(menu);
    return menu;
}

TMenuItem* TrptDesignerMenus::Item(TMenuItem* Parent, const char* Name)
{
    auto* item = new TMenuItem(window_);
    // A line caption makes a separator, any other name binds the command's action, and null leaves
    // the item bare for the caller to fill.
    if (Name && String(Name) == cLineCaption) item->SetCaption(cLineCaption);
    else if (Name) item->SetAction(actions_->Find(Name));
    Parent->Add(item);
    return item;
}

// Matches by action, not by caption, so it works in any language. The constructor calls it for the
// group item when only the File and Edit menus are built, which works because the search returns
// from the Edit menu before it reaches the later ones.
TMenuItem* TrptDesignerMenus::ItemOf(const String& CommandName) const
{
    TAction* action = actions_->Find(CommandName);
    for (TMenuItem* menu : {FileMenu, EditMenu, ReportMenu, ViewMenu, ToolbarsMI, HelpMenu})
        for (Integer i = 0; i < menu->GetCount(); ++i)
            if (menu->GetItems(i)->GetAction() == action) return menu->GetItems(i);
    return nullptr;
}

void TrptDesignerMenus::ApplyCaptions()
{
    const std::pair<TMenuItem*, Integer> captions[] = {{FileMenu, 2378},   {EditMenu, 2379},      {ReportMenu, 2383},
                                                       {ViewMenu, 2387},   {HelpMenu, 2401},      {ConnectionsMI, 2474},
                                                       {LanguageMI, 2475}};
    // Only items without an action of their own, or whose title comes from here, are listed. It
    // runs again after each language change, because the captions are copies of the resource
    // texts.
    for (const auto& [item, id] : captions) item->SetCaption(GetResourceString(id));
    MainMenu->UpdateItems();
}

// Matches the number of tagged items to the files shown, then rewrites the captions. With three
// items and two files, the last item is deleted and the other two are renamed; when the
// restrictions forbid recent files, the target is 0 and all go.
void TrptDesignerMenus::ShowRecentFiles()
{
    const std::vector<String>& files = window_->GetFileCommands()->GetRecentFiles();
    SepMI11->SetVisible(!files.empty());
    std::vector<TMenuItem*> items;
    for (Integer i = 0; i < FileMenu->GetCount(); ++i)
        if (FileMenu->GetItems(i)->GetTag() == kRecentFileTag) items.push_back(FileMenu->GetItems(i));
    const size_t shown = rptDesignerAllows(drDontShowRecentFiles) ? files.size() : 0;
    // The items are kept and given new captions: the one clicked may be running the load
    // that asks for this.
    while (items.size() > shown) {
        delete items.back();
        items.pop_back();
    }
    while (items.size() < shown) {
        auto* item = new TMenuItem(window_);
        item->SetTag(kRecentFileTag);
        item->OnClick = TNotifyEvent([this](TObject* Sender) { RecentFileClick(Sender); });
        // Inserting just before SepMI4 puts a new item after the existing ones, so items keeps the
        // menu's order and items[i] belongs to files[i].
        FileMenu->Insert(FileMenu->IndexOf(SepMI4), item);
        items.push_back(item);
    }
    // The list is newest first, as the menu shows it.
    for (size_t i = 0; i < shown; ++i) items[i]->SetCaption(files[i]);
}

void TrptDesignerMenus::RecentFileClick(TObject* Sender)
{
    if (!rptDesignerAllows(drDontLoadReport)) return;
    // The caption doubles as the file name, so it must hold exactly that. It is copied before
    // loading because the load can give this item a new caption.
    const String name = static_cast<TMenuItem*>(Sender)->GetCaption();
    window_->GetFileCommands()->LoadFile(name, true);
}

void TrptDesignerMenus::UpdateItems()
{
    const TrptDesigner* component = CurrentDesigner();
    ConnectionsMI->SetVisible(component && component->GetStandalone());
    // The language items are rebuilt on each call; without clearing, they would pile up.
    LanguageMI->Clear();
    TStringList* languages = GetResources()->GetLanguageList();
    const bool any = languages && languages->Count() > 0;
    LanguageSepMI->SetVisible(any);
    LanguageMI->SetVisible(any);
    // Runs after the visibilities above are set and before the early return, so the separators are
    // right with or without languages.
    HideLoneSeparators(ViewMenu);
    if (!any) return;
    for (Integer i = 0; i < languages->Count(); ++i) {
        auto* item = new TMenuItem(window_);
        item->SetCaption(languages->Get(i));
        item->SetRadioItem(true);
        item->SetChecked(AnsiSameText(languages->Get(i), language_));
        item->OnClick = TNotifyEvent([this](TObject* Sender) { LanguageClick(Sender); });
        LanguageMI->Add(item);
    }
}

// Takes the stored language only if it is in the list of languages, ignoring case, and loads it
// under the list's spelling. With nothing stored, no list or no match, the texts stay as they are.
void TrptDesignerMenus::LoadStoredLanguage()
{
    const String stored = StoredDesignerLanguage();
    TStringList* languages = GetResources()->GetLanguageList();
    if (stored.empty() || !languages) return;
    for (Integer i = 0; i < languages->Count(); ++i)
        if (AnsiSameText(languages->Get(i), stored)) {
            LoadLanguage(languages->Get(i));
            return;
        }
}

bool TrptDesignerMenus::LoadLanguage(const String& Language)
{
    // A language file that does not load leaves the texts and the language in force as
    // they were, and says so.
    try {
        SelectDesignerLanguage(Language);
    } catch (const Exception&) {
        ShowErrorMessage(Format(GetResources()->Get("dsCantLoadLanguage"), {DesignerLanguageFile(Language)}));
        return false;
    }
    // Reached only after a successful load. UpdateItems compares language_ with the list to decide
    // which item is checked.
    language_ = Language;
    window_->GetCaptions().Apply();
    actions_->ApplyCaptions();
    ApplyCaptions();
    return true;
}

void TrptDesignerMenus::LanguageClick(TObject* Sender)
{
    auto* item = static_cast<TMenuItem*>(Sender);
    // The check moves only when the load succeeded, so after a failure the mark stays with the
    // language in force.
    if (LoadLanguage(item->GetCaption())) item->SetChecked(true);
}
