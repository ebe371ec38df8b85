/*
 * Builds and runs the preview window: a toolbar, menus and a status bar around a TrptPreview
 * control that carries out the commands. The constructor creates the controls without knowing a
 * report; SetupFromReport then fits buttons, export menu and right-click menu to the report's
 * options, so Preview->Report has to be set before it. UpdateControls follows the run state and
 * keeps each button and its menu copy in step through rightMenuItems_. While a report is being
 * prepared, the close button, Esc and WM_CLOSE cancel the run instead of closing the window.
 */
#include "report/rptPreviewWindow.h"

#include "platform/core/IniFiles.h"
#include "platform/core/Strings.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/rptBands.h"
#include "report/rptCtrls.h"
#include "report/rptDock.h"
#include "report/rptEngine.h"
#include "report/rptExport.h"
#include "report/rptHelp.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Posted after a zoom was chosen, so that the box shows the zoom once its own handling
// of the choice is over.
constexpr UINT WM_UPDATEZOOM = WM_USER + 1;

// One list shared by all preview forms, loaded at the first request. No form owns it;
// FreePreviewButtonImages deletes it.
TCustomImageList* gPreviewButtons = nullptr;

// Every object of the report, pages and bands included.
template <class F>
void ForEachDrillDownGroup(TrptReport* Report, F f)
{
    // The list holds untyped pointers, so each one goes through TObject before the cast can pick
    // out the group headers. Groups without DrillDown are passed over.
    TList* all = Report->GetAllObjects();
    for (Integer i = 0; i < all->GetCount(); ++i)
        if (auto* group = dynamic_cast<TrptGroupHeader*>(static_cast<TObject*>(all->Get(i))))
            if (group->DrillDown) f(group);
}

} // namespace

TCustomImageList* rptPreviewButtonImages()
{
    if (!gPreviewButtons) {
        // With a null owner no component frees the list, which lets it outlive the form that first
        // asked for it.
        gPreviewButtons = new TImageList(nullptr);
        gPreviewButtons->ResourceLoad(rtBitmap, "RPTPREVIEWBUTTONS", clOlive);
    }
    return gPreviewButtons;
}

namespace plat {
void FreePreviewButtonImages()
{
    delete gPreviewButtons;
    // Cleared so that a later request loads a new list instead of returning the deleted one.
    gPreviewButtons = nullptr;
}
} // namespace plat

// Creates every component with the form as owner, so they are freed with it. Whatever depends on
// the report's options waits for SetupFromReport, because no report is attached yet.
TrptPreviewForm::TrptPreviewForm(TComponent* AOwner) : TForm(AOwner)
{
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    // The form sees keys before the focused control does. Without this, FormKeyDown and
    // FormKeyPress would miss what is typed into the zoom and page boxes.
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    SetPosition(poScreenCenter);
    SetClientWidth(803);
    SetClientHeight(584);
    SetShowHint(true);
    SetCaption(GetResourceString(100));

    ExportPopup = new TPopupMenu(this);
    // Opened only by a right click on DesignerB; its single entry edits the template, where the
    // button itself edits the page.
    HiddenMenu = new TPopupMenu(this);
    Showtemplate1 = new TMenuItem(this);
    Showtemplate1->SetCaption("显示模板");
    Showtemplate1->OnClick = TNotifyEvent(this, &TrptPreviewForm::Showtemplate1Click);
    HiddenMenu->GetItems()->Add(Showtemplate1);
    RightMenu = new TPopupMenu(this);
    // Text 0 makes a separator line, and a null handler leaves the entry without a click action.
    auto menuItem = [this](Integer text, Integer image, void (TrptPreviewForm::*handler)(TObject*)) {
        auto* mi = new TMenuItem(this);
        mi->SetCaption(text ? GetResourceString(text) : String("-"));
        mi->SetImageIndex(image);
        if (handler) mi->OnClick = TNotifyEvent(this, handler);
        RightMenu->GetItems()->Add(mi);
        return mi;
    };
    // These three entries stay at the head of RightMenu. BuildRightMenu keeps the first three and
    // rebuilds the rest, so an entry added here needs the count there changed too.
    CollapseMI = menuItem(601, 13, &TrptPreviewForm::CollapseAllClick);
    ExpandMI = menuItem(600, 14, &TrptPreviewForm::ExpandAllClick);
    N1 = menuItem(0, -1, nullptr);

    ToolBar = new TToolBar(this);
    ToolBar->SetParent(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetBorderWidth(2);
    ToolBar->SetButtonHeight(23);
    ToolBar->SetImages(rptPreviewButtonImages());
    // A caption or hint of 0 stays unset. The hint matters beyond the tooltip: BuildRightMenu uses
    // it as the menu caption and leaves out a button that has none.
    auto button = [this](Integer image, Integer caption, Integer hint, void (TrptPreviewForm::*click)(TObject*),
                         TToolButtonStyle style = tbsButton) {
        auto* b = new TToolButton(this);
        b->SetParent(ToolBar);
        b->SetStyle(style);
        b->SetImageIndex(image);
        if (caption) b->SetCaption(GetResourceString(caption));
        if (hint) b->SetHint(GetResourceString(hint));
        if (click) b->OnClick = TNotifyEvent(this, click);
        return b;
    };
    auto separator = [&] { return button(-1, 0, 0, nullptr, tbsSeparator); };
    auto panel = [this](Integer width) {
        auto* p = new TrptTBPanel(this);
        // Placed by the bar among its buttons, not by alignment.
        p->SetAlign(alNone);
        p->SetParent(ToolBar);
        p->SetWidth(width);
        p->SetHeight(23);
        return p;
    };
    PrintB = button(2, 101, 102, &TrptPreviewForm::PrintBClick);
    OpenB = button(0, 103, 104, &TrptPreviewForm::OpenBClick);
    SaveB = button(1, 105, 106, &TrptPreviewForm::SaveBClick);
    // Has no click handler, since the button only opens ExportPopup, which stays empty until
    // SetupFromReport fills it.
    ExportB = button(3, 107, 108, nullptr, tbsDropDown);
    ExportB->SetDropdownMenu(ExportPopup);
    PdfB = button(24, 0, 151, &TrptPreviewForm::PdfBClick);
    // Hidden, like EmailB, until SetupFromReport finds the matching export filter.
    PdfB->SetVisible(false);
    EmailB = button(23, 0, 152, &TrptPreviewForm::EmailBClick);
    EmailB->SetVisible(false);
    FindB = button(4, 109, 110, &TrptPreviewForm::FindBClick);
    Sep1 = separator();
    ZoomPlusB = button(15, 124, 125, &TrptPreviewForm::ZoomPlusBClick);
    Sep3 = panel(56);
    ZoomCB = new TrptComboBox(this);
    ZoomCB->SetParent(Sep3);
    ZoomCB->SetBounds(2, 1, 49, 21);
    ZoomCB->SetListWidth(100);
    ZoomCB->SetHint(GetResourceString(119));
    // The order is fixed by ZoomCBClick: six percentages take indexes 0 to 5, then page width is 6
    // and whole page is 7. Another percentage in the list would shift both.
    for (const char* zoom : {"25%", "50%", "75%", "100%", "150%", "200%"}) ZoomCB->GetItems()->Add(zoom);
    ZoomCB->GetItems()->Add(GetResources()->Get("zmPageWidth"));
    ZoomCB->GetItems()->Add(GetResources()->Get("zmWholePage"));
    ZoomCB->OnSelect = TNotifyEvent(this, &TrptPreviewForm::ZoomCBClick);
    ZoomMinusB = button(16, 126, 127, &TrptPreviewForm::ZoomMinusBClick);
    FullScreenBtn = button(22, 0, 150, &TrptPreviewForm::FullScreenBtnClick);
    Sep2 = separator();
    OutlineB = button(12, 128, 129, &TrptPreviewForm::OutlineBClick, tbsCheck);
    OutlineB->SetAllowAllUp(true);
    ThumbB = button(5, 130, 131, &TrptPreviewForm::ThumbBClick, tbsCheck);
    ThumbB->SetAllowAllUp(true);
    PageSettingsB = button(7, 120, 121, &TrptPreviewForm::PageSettingsBClick);
    DesignerB = button(21, 132, 133, &TrptPreviewForm::DesignerBClick);
    // The normal click edits the page; the mouse-up handler is there for the right button, which
    // opens HiddenMenu.
    DesignerB->OnMouseUp = TMouseEvent(this, &TrptPreviewForm::DesignerBMouseUp);
    Sep5 = separator();
    FirstB = button(8, 134, 135, &TrptPreviewForm::FirstBClick);
    PriorB = button(9, 136, 137, &TrptPreviewForm::PriorBClick);
    Sep4 = panel(47);
    PageE = new TEdit(this);
    PageE->SetParent(Sep4);
    PageE->SetBounds(5, 1, 37, 21);
    PageE->SetBorderStyle(bsNone);
    PageE->SetText("1");
    PageE->SetHint(GetResourceString(142));
    NextB = button(10, 138, 139, &TrptPreviewForm::NextBClick);
    LastB = button(11, 140, 141, &TrptPreviewForm::LastBClick);
    frTBPanel1 = panel(35);
    // The close button carries its caption, not a picture.
    CancelB = new TSpeedButton(this);
    // As a speed button and not a TToolButton it gets no entry in the right-click menu, and
    // UpdateControls never disables it, so it can still cancel a run.
    CancelB->SetFlat(true);
    CancelB->SetBounds(0, 0, 68, 22);
    CancelB->SetParent(ToolBar);
    CancelB->SetCaption(GetResources()->Get("clClose"));
    CancelB->OnClick = TNotifyEvent(this, &TrptPreviewForm::CancelBClick);

    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    // Panel 0 shows the page, panel 1 the status text and panel 2 the hint. SetStatusText,
    // PageChanged and Resize address them by these indexes.
    for (Integer i = 0; i < 3; ++i) StatusBar->GetPanels()->Add();
    StatusBar->GetPanels()->GetItems(0)->SetWidth(200);
    if (Screen && Screen->GetPixelsPerInch() > 96) StatusBar->SetHeight(24);

    Preview = new TrptPreview(this);
    Preview->SetParent(this);
    Preview->SetAlign(alClient);
    Preview->SetBorderStyle(bsNone);
    Preview->OnPageChanged = TrptPageChangedEvent(this, &TrptPreviewForm::PageChanged);
    Preview->OnDblClick = TNotifyEvent(this, &TrptPreviewForm::PreviewDblClick);
    SetActiveControl(Preview);

    const std::pair<TComponent*, const char*> names[] = {
        {ToolBar, "ToolBar"}, {PrintB, "PrintB"}, {OpenB, "OpenB"}, {SaveB, "SaveB"}, {ExportB, "ExportB"},
        {PdfB, "PdfB"}, {EmailB, "EmailB"}, {FindB, "FindB"}, {Sep1, "Sep1"}, {ZoomPlusB, "ZoomPlusB"},
        {Sep3, "Sep3"}, {ZoomCB, "ZoomCB"}, {ZoomMinusB, "ZoomMinusB"}, {FullScreenBtn, "FullScreenBtn"},
        {Sep2, "Sep2"}, {OutlineB, "OutlineB"}, {ThumbB, "ThumbB"}, {PageSettingsB, "PageSettingsB"},
        {DesignerB, "DesignerB"}, {Sep5, "Sep5"}, {FirstB, "FirstB"}, {PriorB, "PriorB"}, {Sep4, "Sep4"},
        {PageE, "PageE"}, {NextB, "NextB"}, {LastB, "LastB"}, {frTBPanel1, "frTBPanel1"}, {CancelB, "CancelB"},
        {StatusBar, "StatusBar"}, {ExportPopup, "ExportPopup"}, {HiddenMenu, "HiddenMenu"},
        {Showtemplate1, "Showtemplate1"}, {RightMenu, "RightMenu"}, {CollapseMI, "CollapseMI"},
        {ExpandMI, "ExpandMI"}, {N1, "N1"}};
    for (const auto& [component, name] : names) component->SetName(name);
    // Written after the names, so the box starts with 1 whatever SetName did to its text.
    PageE->SetText("1");

    OnKeyDown = TKeyEvent(this, &TrptPreviewForm::FormKeyDown);
    OnKeyPress = TKeyPressEvent(this, &TrptPreviewForm::FormKeyPress);
    OnMouseWheel = TMouseWheelEvent(this, &TrptPreviewForm::FormMouseWheel);
    OnCloseQuery = TCloseQueryEvent(this, &TrptPreviewForm::FormCloseQuery);
    OnClose = TCloseEvent(this, &TrptPreviewForm::FormClose);
    ToolBar->Arrange();
}

TrptPreviewForm::~TrptPreviewForm()
{
    // The report's pointer is cleared only if it still names this form; a preview that has taken
    // its place stays registered.
    if (TrptReport* report = Report(); report && report->PreviewWindow == this) report->PreviewWindow = nullptr;
}

// Null when there is no preview control or it has no report, so callers test the result before
// using it.
TrptReport* TrptPreviewForm::Report() const { return Preview ? Preview->Report : nullptr; }

// Applies the report's preview options to the window and returns without a change when no report
// is attached. The steps build on each other: button visibility and the export menu come first,
// then the right-click menu copied from them, then the enabling of both.
void TrptPreviewForm::SetupFromReport()
{
    TrptReport* report = Report();
    if (!report) return;
    TrptPreviewOptions* options = report->GetPreviewOptions();
    Preview->InitPreview();
    if (options->GetMaximized()) SetWindowState(wsMaximized);
    Preview->SetZoom(options->GetZoom());
    // The mode follows the zoom because setting a zoom in TrptPreviewState turns the mode to
    // zmDefault, which would undo a fitting mode set earlier.
    Preview->SetZoomMode(options->GetZoomMode());
    DesignerB->SetEnabled(options->GetAllowEdit());
    Preview->GetWorkspace()->RightToLeft = options->GetRightToLeft();

    const TrptPreviewButtons buttons = options->GetButtons();
    auto show = [](TControl* c, bool visible) { c->SetVisible(visible); };
    show(PrintB, buttons.Contains(pbPrint));
    show(OpenB, buttons.Contains(pbLoad));
    show(SaveB, buttons.Contains(pbSave));
    show(FindB, buttons.Contains(pbFind));
    // Both quick buttons start hidden and are shown in the filter loop below, once their filter is
    // found and pbExportQuick is set.
    show(PdfB, false);
    show(EmailB, false);
    const bool zoom = buttons.Contains(pbZoom);
    for (TControl* c : std::initializer_list<TControl*>{ZoomPlusB, ZoomMinusB, Sep3, Sep1}) show(c, zoom);
    show(FullScreenBtn, zoom && !buttons.Contains(pbNoFullScreen));
    show(OutlineB, buttons.Contains(pbOutline));
    show(ThumbB, buttons.Contains(pbOutline));
    show(PageSettingsB, buttons.Contains(pbPageSetup));
    show(DesignerB, buttons.Contains(pbEdit));
    // Reads the visibility just given to the two buttons, so it has to come after them.
    show(Sep2, PageSettingsB->GetVisible() || DesignerB->GetVisible());
    const bool navigator = buttons.Contains(pbNavigator);
    for (TControl* c : std::initializer_list<TControl*>{FirstB, PriorB, NextB, LastB, Sep4, Sep5}) show(c, navigator);
    show(CancelB, !buttons.Contains(pbNoClose));
    ToolBar->SetShowCaptions(options->GetShowCaptions());

    // The export menu: every registered filter that is not the dot-matrix one.
    ExportPopup->GetItems()->Clear();
    TrptExportFilterCollection* filters = GetExportFilterRegistry();
    Integer offered = 0;
    for (Integer i = 0; i < filters->GetCount(); ++i) {
        // A registry entry without a usable filter gives null here and is skipped.
        auto* filter = dynamic_cast<TrptExportFilter*>(filters->GetItem(i)->Filter);
        if (!filter || SameText(filter->ClassName(), "TrptDotMatrixExport")) continue;
        ++offered;
        auto* item = new TMenuItem(this);
        item->SetCaption(filter->GetDescription() + "...");
        // The tag holds the registry index, not the place in the menu, since skipped filters leave
        // gaps. If entry 1 is the dot-matrix filter, the menu's first two entries carry 0 and 2,
        // and ExportMenuClick looks the filter up by that number.
        item->SetTag(i);
        item->OnClick = TNotifyEvent(this, &TrptPreviewForm::ExportMenuClick);
        ExportPopup->GetItems()->Add(item);
        if (SameText(filter->ClassName(), "TrptPDFExport")) {
            // Remembered for PdfBClick, which exports through it without going through the menu.
            PdfExportFilter = filter;
            PdfB->SetVisible(buttons.Contains(pbExportQuick));
        }
        if (!buttons.Contains(pbNoEmail) && SameText(filter->ClassName(), "TrptMailExport")) {
            MailExportFilter = filter;
            EmailB->SetVisible(buttons.Contains(pbExportQuick));
        }
    }
    // Without a filter to offer, the button would open an empty menu, so it is hidden even if the
    // options ask for it.
    show(ExportB, buttons.Contains(pbExport) && offered > 0);

    const String name = report->GetReportOptions()->GetName();
    if (!name.empty()) SetCaption(name);
    // Runs after the visibility and ExportPopup are settled, because it copies both.
    // UpdateControls has to follow, since the new entries get their enabled state only there.
    BuildRightMenu();
    ToolBar->Arrange();
    // Laid out mirrored where the language is written from right to left: the bar, the
    // preview's side panel and the status bar's panels all change sides.
    if (UseRightToLeftAlignment()) FlipChildren(true);
    UpdateControls();
    SetPopupMenu(RightMenu);
}

// The commands of the bar up to its second separator, after collapse-all and expand-all.
void TrptPreviewForm::BuildRightMenu()
{
    // The menu shares the toolbar's image list, so a button's image index picks the same picture
    // here.
    RightMenu->SetImages(ToolBar->GetImages());
    TMenuItem* root = RightMenu->GetItems();
    // Removes the entries of an earlier setup from the end, keeping CollapseMI, ExpandMI and N1.
    // Each is taken out of the menu before it is deleted.
    while (root->GetCount() > 3) {
        TMenuItem* last = root->GetItems(root->GetCount() - 1);
        root->Remove(last);
        delete last;
    }
    // The map's values point to the entries just deleted, so they must go before UpdateControls
    // looks them up.
    rightMenuItems_.clear();
    Integer separators = 0;
    for (Integer i = 0; i < ToolBar->GetButtonCount(); ++i) {
        auto* b = dynamic_cast<TToolButton*>(ToolBar->GetButton(i));
        // The panels holding the zoom and page boxes are no tool buttons and drop out here.
        if (!b) continue;
        if (b->GetStyle() == tbsSeparator || b->GetStyle() == tbsDivider) {
            // Visibility is not tested for separators, so a hidden Sep1 still counts and the cut
            // stays at Sep2 whatever the options hide.
            if (++separators == 2) break;
            auto* sep = new TMenuItem(this);
            sep->SetCaption("-");
            root->Add(sep);
            continue;
        }
        // Check buttons and hidden buttons get no entry, and neither does one without a hint, as
        // there would be no caption for it.
        if (b->GetStyle() == tbsCheck || !b->GetVisible() || b->GetHint().empty()) continue;
        auto* item = new TMenuItem(this);
        item->SetCaption(b->GetHint());
        // The handler now receives the menu item as sender instead of the button, so a handler
        // used here must not rely on the sender being a tool button.
        item->OnClick = b->OnClick;
        item->SetImageIndex(b->GetImageIndex());
        rightMenuItems_[b] = item;
        if (TPopupMenu* drop = b->GetDropdownMenu()) {
            for (Integer k = 0; k < drop->GetItems()->GetCount(); ++k) {
                TMenuItem* from = drop->GetItems()->GetItems(k);
                // Drop-down entries are copied and not moved, which leaves ExportPopup complete.
                // The copied tag lets ExportMenuClick find the filter from either menu.
                auto* sub = new TMenuItem(this);
                sub->SetCaption(from->GetCaption());
                sub->SetTag(from->GetTag());
                sub->OnClick = from->OnClick;
                item->Add(sub);
            }
        }
        root->Add(item);
    }
}

// Brings buttons and menu entries in line with the run state and page count, so it has to be
// called again whenever one of these changes.
void TrptPreviewForm::UpdateControls()
{
    TrptReport* report = Report();
    const bool idle = !Preview->GetRunning();
    // Most commands need at least one page; the designer button below needs only an idle preview
    // and the option that allows editing.
    const bool ready = idle && Preview->GetPageCount() > 0;
    auto enable = [this](TToolButton* b, bool value) {
        // Buttons without a menu copy are not in the map and are simply enabled or disabled
        // themselves.
        if (auto it = rightMenuItems_.find(b); it != rightMenuItems_.end()) it->second->SetEnabled(value);
        b->SetEnabled(value);
        // Releases a button that was left pressed; check buttons keep their state because it tells
        // whether their panel is shown.
        if (b->GetStyle() != tbsCheck) b->SetDown(false);
    };
    for (TToolButton* b : {PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, PageSettingsB}) enable(b, ready);
    enable(DesignerB, idle && report && report->GetPreviewOptions()->GetAllowEdit());
    bool drillDown = false;
    // One matching group is enough; its identity does not matter.
    if (report) ForEachDrillDownGroup(report, [&](TrptGroupHeader*) { drillDown = true; });
    // The separator goes with the two commands, so it does not head the menu alone when the report
    // has no drill-down groups.
    for (TMenuItem* item : {ExpandMI, CollapseMI, N1}) item->SetVisible(idle && drillDown);
}

void TrptPreviewForm::UpdateZoomText()
{
    ZoomCB->SetText(TrptPreviewState::ZoomText(Preview->GetZoom()));
}

void TrptPreviewForm::SetStatusText(const String& Text, bool IsHint)
{
    TStatusPanels* panels = StatusBar->GetPanels();
    // An empty hint is not written over an already empty panel, which spares a needless update.
    if (!IsHint)
        panels->GetItems(1)->SetText(Text);
    else if (!(Text.empty() && panels->GetItems(2)->GetText().empty()))
        panels->GetItems(2)->SetText(Text);
    // Lets the new text be painted during a run. Other handlers can run inside this call, a cancel
    // or a zoom change among them, so callers must not assume the preview is unchanged afterwards.
    Application->ProcessMessages();
}

void TrptPreviewForm::PageChanged(TObject*, Integer PageNo)
{
    TrptCustomPreviewPages* pages = Preview->PreviewPages;
    TrptReport* report = Report();
    String text;
    // Until the final pass the total is not settled, so a running report shows the number of pages
    // made so far instead of a page out of a total.
    if (pages && report && !report->GetEngine()->FinalPass && Preview->GetRunning())
        text = GetResources()->Get("clFirstPass") + " " + IntToStr(Preview->GetPageCount());
    else
        text = Format(GetResources()->Get("clPageOf"), {PageNo, Preview->GetPageCount()});
    StatusBar->GetPanels()->GetItems(0)->SetText(text);
    PageE->SetText(IntToStr(PageNo));
}

void TrptPreviewForm::Resize()
{
    TForm::Resize();
    // A resize can arrive while the constructor is still at work and the status bar does not exist
    // yet.
    if (!StatusBar) return;
    TStatusPanels* panels = StatusBar->GetPanels();
    // Panels 1 and 2 share what panel 0 leaves. A client width of 803 with a first panel of 200
    // gives 301.5, rounded to 302; halves go to the even number.
    const Integer rest = Integer(std::nearbyint((GetClientWidth() - panels->GetItems(0)->GetWidth()) / 2.0));
    panels->GetItems(1)->SetWidth(rest);
    panels->GetItems(2)->SetWidth(rest);
}

// ---- commands ----------------------------------------------------------------------------

void TrptPreviewForm::PrintBClick(TObject*)
{
    Preview->Print();
    // The form accepts input again whatever state printing left it in.
    SetEnabled(true);
}

void TrptPreviewForm::ExportThrough(TrptExportFilter* Filter)
{
    // The quick buttons pass null when their filter was not found, and a registry entry of another
    // type arrives as null too.
    if (!Filter) return;
    // Whether the filter asks for its settings first is the filter's own setting.
    Preview->Export(Filter);
    SetEnabled(true);
}

void TrptPreviewForm::ExportMenuClick(TObject* Sender)
{
    const Integer index = Integer(static_cast<TComponent*>(Sender)->GetTag());
    TrptExportFilterCollection* filters = GetExportFilterRegistry();
    // The registry is read anew at each click, so a tag from when the menu was built is checked
    // against its present size.
    if (index < 0 || index >= filters->GetCount()) return;
    ExportThrough(dynamic_cast<TrptExportFilter*>(filters->GetItem(index)->Filter));
}

void TrptPreviewForm::PdfBClick(TObject*) { ExportThrough(PdfExportFilter); }
void TrptPreviewForm::EmailBClick(TObject*) { ExportThrough(MailExportFilter); }

void TrptPreviewForm::OpenBClick(TObject*)
{
    Preview->Load();
    // The loaded report can bring its own name; one without a name gets the standard caption back.
    const String name = Report() ? Report()->GetReportOptions()->GetName() : String();
    SetCaption(name.empty() ? GetResourceString(100) : name);
}

void TrptPreviewForm::SaveBClick(TObject*) { Preview->Save(); }
void TrptPreviewForm::FindBClick(TObject*) { Preview->Find(); }
void TrptPreviewForm::PageSettingsBClick(TObject*) { Preview->EditPageSettings(); }
void TrptPreviewForm::DesignerBClick(TObject*) { Preview->EditPage(); }
void TrptPreviewForm::Showtemplate1Click(TObject*) { Preview->EditTemplate(); }
void TrptPreviewForm::FirstBClick(TObject*) { Preview->First(); }
void TrptPreviewForm::PriorBClick(TObject*) { Preview->Prior(); }
void TrptPreviewForm::NextBClick(TObject*) { Preview->Next(); }
void TrptPreviewForm::LastBClick(TObject*) { Preview->Last(); }
void TrptPreviewForm::NewPageBClick(TObject*) { Preview->AddPage(); }
void TrptPreviewForm::DelPageBClick(TObject*) { Preview->DeletePage(); }
void TrptPreviewForm::ZoomPlusBClick(TObject*) { Preview->SetZoom(Preview->GetZoom() + 0.25); }
void TrptPreviewForm::ZoomMinusBClick(TObject*) { Preview->SetZoom(Preview->GetZoom() - 0.25); }
// The check button has already changed its state when the click arrives, so Down is the wanted
// visibility.
void TrptPreviewForm::OutlineBClick(TObject*) { Preview->SetOutlineVisible(OutlineB->GetDown()); }
void TrptPreviewForm::ThumbBClick(TObject*) { Preview->SetThumbnailVisible(ThumbB->GetDown()); }

// Handles a choice from the list as well as Enter in the box, which FormKeyDown sends here. Focus
// moves to the preview first, so the next keys scroll the page.
void TrptPreviewForm::ZoomCBClick(TObject*)
{
    if (Preview->CanFocus()) Preview->SetFocus();
    const Integer index = ZoomCB->GetItemIndex();
    if (index == 6)
        Preview->SetZoomMode(zmPageWidth);
    else if (index == 7)
        Preview->SetZoomMode(zmWholePage);
    else {
        // Takes the percentages of the list and typed text alike: "150%" gives 1.5. Text without a
        // number changes nothing, and a malformed number raises an error before the message below
        // is posted.
        Extended zoom = 0;
        if (TrptPreviewState::ZoomFromText(ZoomCB->GetText(), zoom)) Preview->SetZoom(zoom);
    }
    // Also restores the percentage after a text that set no zoom, and replaces the name of a
    // fitting mode by its percentage. Posting needs an existing window handle.
    if (HandleAllocated()) PostMessage(GetHandle(), WM_UPDATEZOOM, 0, 0);
}

// Runs on Enter in the page box. The whole Integer range is accepted as typed, because
// TrptPreviewState::SetShownPage brings the number into range: 999 with 12 pages becomes 12.
void TrptPreviewForm::PageEClick(TObject*)
{
    // The box takes digits only; an empty one is refused with the conversion error.
    Preview->SetShownPage(Integer(rptTypedNumber(PageE->GetText(), GetResourceString(5),
                                                 std::numeric_limits<Integer>::min(),
                                                 std::numeric_limits<Integer>::max(), true)));
    if (Preview->CanFocus()) Preview->SetFocus();
}

void TrptPreviewForm::CancelBClick(TObject*)
{
    // The first click during a run only cancels it; closing takes another one after the run has
    // ended. Esc takes the same path.
    if (Preview->GetRunning())
        Preview->CancelIfRunning();
    else
        Close();
}

void TrptPreviewForm::DesignerBMouseUp(TObject*, TMouseButton Button, TShiftState, Integer, Integer)
{
    if (Button != mbRight) return;
    // Popup expects screen coordinates, so the menu opens at the button's upper left corner and
    // not at the mouse.
    TPoint p = DesignerB->ClientToScreen({0, 0});
    HiddenMenu->Popup(p.X, p.Y);
}

// Sets the default state of every drill-down group and prepares the report again, since the pages
// already made still show the old state.
void TrptPreviewForm::ToggleDrillDown(bool Expand)
{
    TrptReport* report = Report();
    if (!report) return;
    Preview->LockPreview();
    ForEachDrillDownGroup(report, [&](TrptGroupHeader* group) { group->ExpandDrillDown = Expand; });
    // Cleared before the new run, so that no remembered drill state competes with the default just
    // set.
    report->GetDrillState()->Clear();
    Preview->ReprepareReport();
    // Collapsing can leave fewer pages, so the old position might no longer exist and the view
    // returns to the top of page 1.
    if (!Expand) Preview->ScrollToPosition(1, 0);
}

void TrptPreviewForm::CollapseAllClick(TObject*) { ToggleDrillDown(false); }
void TrptPreviewForm::ExpandAllClick(TObject*) { ToggleDrillDown(true); }

void TrptPreviewForm::SetFullScreen(bool Value)
{
    // Without this test a second switch to full screen would save bsNone and wsMaximized as the
    // state to return to.
    if (fullScreen_ == Value) return;
    fullScreen_ = Value;
    if (Value) {
        StatusBar->SetVisible(false);
        ToolBar->SetVisible(false);
        // Border and window state are saved before the lines below overwrite them; leaving full
        // screen puts them back in the opposite order.
        savedBorderStyle_ = GetBorderStyle();
        savedWindowState_ = GetWindowState();
        SetBorderStyle(bsNone);
        SetWindowState(wsMaximized);
    } else {
        SetWindowState(savedWindowState_);
        SetBorderStyle(savedBorderStyle_);
        ToolBar->SetVisible(true);
        StatusBar->SetVisible(true);
    }
}

void TrptPreviewForm::FullScreenBtnClick(TObject*) { SetFullScreen(!fullScreen_); }

void TrptPreviewForm::PreviewDblClick(TObject*)
{
    // A double click only leaves full screen and never enters it. With the toolbar hidden, this
    // and F11 are the ways back.
    if (fullScreen_) SetFullScreen(false);
}

// ---- keys, mouse, closing ----------------------------------------------------------------

void TrptPreviewForm::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    switch (Key) {
    case VK_ESCAPE:
        // Setting Key to 0 marks it as handled, so the focused control does not act on it as well.
        Key = 0;
        CancelBClick(this);
        break;
    case VK_F11:
        Key = 0;
        SetFullScreen(!fullScreen_);
        break;
    case VK_RETURN:
        // Enter is consumed only in one of the two boxes; elsewhere it passes on unchanged.
        if (ZoomCB->Focused()) {
            Key = 0;
            ZoomCBClick(ZoomCB);
        } else if (PageE->Focused()) {
            Key = 0;
            PageEClick(PageE);
        }
        break;
    default: break;
    }
}

// Characters below the space, such as Backspace, pass so that the box can still be edited. The
// Byte cast makes characters above 127 count as large numbers; as signed values they would be
// negative and slip through.
void TrptPreviewForm::FormKeyPress(TObject*, char& Key)
{
    // The page number box takes digits only.
    if (PageE->Focused() && Byte(Key) >= ' ' && !(Key >= '0' && Key <= '9')) Key = 0;
}

void TrptPreviewForm::FormMouseWheel(TObject*, TShiftState Shift, Integer WheelDelta, TPoint, bool& Handled)
{
    Preview->ScrollByWheel(WheelDelta, false, Shift.Contains(ssCtrl));
    // Stops further handling of the wheel, which would otherwise reach the focused control too,
    // for example the zoom box.
    Handled = true;
}

// WM_CLOSE is caught in Dispatch during a run; this also refuses a close that comes by a direct
// call.
void TrptPreviewForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = !Preview->GetRunning(); }

void TrptPreviewForm::FormClose(TObject*, TCloseAction& Action)
{
    if (TrptReport* report = Report())
        if (report->OnClosePreview) report->OnClosePreview(this);
    // With caFree the form is released after closing; otherwise the action passed in stays, and
    // the form's creator has to free it.
    if (FreeOnClose) Action = caFree;
}

// Handles a few window messages before the form does. A branch that returns without calling
// TForm::Dispatch suppresses the default behaviour.
void TrptPreviewForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_UPDATEZOOM:
        UpdateZoomText();
        return;
    case WM_CLOSE:
        // While the report is prepared the window stays: closing it cancels the
        // preparation instead, and is not carried out once the preparation has ended.
        if (Preview->GetRunning()) {
            Preview->CancelIfRunning();
            return;
        }
        TForm::Dispatch(Message);
        return;
    case WM_ACTIVATEAPP:
        // The application comes back (the user chose one of its windows): a minimized
        // application brings its forms back, this window in front.
        if (Message.WParam && Application->GetMinimized()) {
            Application->Restore();
            // A preview that is hidden after the restore is not activated.
            if (HandleAllocated() && IsWindowVisible(GetHandle())) SetActiveWindow(GetHandle());
        }
        TForm::Dispatch(Message);
        return;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command internally, so they are masked off; 0xF022
        // would otherwise not match SC_MINIMIZE, which is 0xF020.
        if ((Message.WParam & 0xFFF0) == SC_MINIMIZE && Report()) {
            TrptPreviewOptions* options = Report()->GetPreviewOptions();
            // A modal preview keeps the application's other windows disabled, so the whole
            // application is minimized. An MDI child or a modeless preview minimizes in the normal
            // way.
            if (!options->GetMDIChild() && options->GetModal()) {
                Application->Minimize();
                return;
            }
        }
        TForm::Dispatch(Message);
        return;
    default:
        TForm::Dispatch(Message);
    }
}
