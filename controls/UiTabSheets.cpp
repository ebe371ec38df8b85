// The page control and its tab sheets: the tab list built from the pages, switching
// pages with the change query, page order, closing and moving pages, loading from a
// form stream, colour coupling and the focus rules.
#include "controls/UiTabs.h"

#include "platform/rtti/Filer.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

#include <algorithm>
#include <utility>

// ---- the sheet -----------------------------------------------------------------------------

TUiTabSheet::TUiTabSheet(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The base method is named outright because this class's own SetVisible throws. A sheet starts
    // hidden and is shown by SwitchToPage.
    TControl::SetVisible(false);
    SetControlStyle(TControlStyle{csAcceptsControls, csOpaque, csNoDesignVisible, csCaptureMouse, csClickEvents,
                                  csDoubleClicks});
    SetAlign(alClient);
    TControl::SetColor(clBtnFace);
    SetParentColor(false);
}

// Leaving through RemovePage also clears FActivePage when this is the page shown, so the control
// keeps no pointer to a destroyed sheet.
TUiTabSheet::~TUiTabSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TUiTabSheet::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        // The inherited handling goes first, and Changed then rebuilds the tabs, which take their
        // text from the caption.
        TCustomControl::Dispatch(Message);
        Changed();
        return;
    case CM_SHOWINGCHANGED:
        TCustomControl::Dispatch(Message);
        try {
            if (GetShowing())
                DoShow();
            else
                DoHide();
        } catch (Exception& e) {
            Application->ShowException(&e);
        }
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TUiTabSheet::Changed()
{
    if (FPageControl)
        FPageControl->TabsChanged();
}

void TUiTabSheet::ReadState(TReader* Reader)
{
    TCustomControl::ReadState(Reader);
    // Its colour and tab settings are read before it joins, so they do not switch the
    // page control's coloured tabs on.
    if (auto* pages = dynamic_cast<TUiPageControl*>(Reader->GetParent()))
        SetPageControl(pages);
}

// Leaves the old control before joining the new one. RemovePage clears FPageControl, so with a
// null Value the sheet ends up belonging to no control and its page index is -1.
void TUiTabSheet::SetPageControl(TUiPageControl* Value)
{
    if (FPageControl == Value)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

// Counts all pages, with or without a tab, unlike VisibleTabIndex. If the first of three pages has
// its tab hidden, the third has page index 2 but tab index 1.
Integer TUiTabSheet::GetPageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    return Integer(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// Checks the range before anything moves, because MovePage inserts at the given position without a
// check of its own. Too large and negative values raise different exception classes. The order
// event follows the move and is left out when the index stays the same.
void TUiTabSheet::SetPageIndex(Integer Value)
{
    if (!FPageControl)
        return;
    const Integer last = FPageControl->PageCount() - 1;
    if (Value > last)
        throw EUiTabControlError("%d is an invalid PageIndex value. PageIndex must be between 0 and %d",
                                 {Value, last});
    if (Value < 0)
        throw EListError("List index out of bounds (%d)", {Value});
    const Integer old = GetPageIndex();
    if (old == Value)
        return;
    FPageControl->MovePage(this, Value);
    FPageControl->DoTabOrderChange(old, Value);
}

// The position among the pages that have a tab, which is the index the tab strip uses. It is -1
// for a page without a tab or without a control, and PageForTabIndex goes the other way.
Integer TUiTabSheet::VisibleTabIndex() const
{
    if (!FTabVisible || !FPageControl)
        return -1;
    Integer n = 0;
    for (TUiTabSheet* page : FPageControl->FPages) {
        if (page == this)
            return n;
        if (page->FTabVisible)
            ++n;
    }
    return -1;
}

void TUiTabSheet::SetColor(TColor Value)
{
    if (FPageControl) {
        TUiPageControl* pages = FPageControl;
        // Giving a page a colour other than the control's turns coloured tabs on. The control's
        // own colour does not, which is why the CM_COLORCHANGED handler can pass it to the pages
        // through this setter.
        if (!pages->GetUseColoredTabs() && Value != pages->TControl::GetColor())
            pages->SetUseColoredTabs(true);
        if (!pages->GetUseColoredTabs() && TControl::GetColor() == pages->TControl::GetColor())
            return;
    }
    if (TControl::GetColor() == Value)
        return;
    TControl::SetColor(Value);
    Changed();
}

void TUiTabSheet::SetDisabledIndex(Integer Value)
{
    if (FDisabledIndex != Value) {
        FDisabledIndex = Value;
        Changed();
    }
}

void TUiTabSheet::SetImageIndex(Integer Value)
{
    if (FImageIndex != Value) {
        FImageIndex = Value;
        Changed();
    }
}

void TUiTabSheet::SetTabEnabled(bool Value)
{
    if (FTabEnabled != Value) {
        FTabEnabled = Value;
        Changed();
    }
}

void TUiTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible != Value) {
        FTabVisible = Value;
        Changed();
    }
}

// Which page is visible is decided by SwitchToPage, so outside changes are refused. The code here
// uses TControl::SetVisible to get past this.
void TUiTabSheet::SetVisible(bool)
{
    throw EUiTabControlError("You cannot change the Visible property of a page");
}

void TUiTabSheet::Paint()
{
    const TRect r{0, 0, GetWidth(), GetHeight()};
    bool handled = false;
    // A handler that paints the whole background sets handled and so prevents the fill, which
    // would cover its work.
    if (OnPaintBackground)
        OnPaintBackground(this, GetCanvas(), r, handled);
    if (!handled) {
        GetCanvas()->GetBrush()->SetColor(TControl::GetColor());
        GetCanvas()->FillRect(r);
    }
}

void TUiTabSheet::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TUiTabSheet::DoShow()
{
    if (OnShow)
        OnShow(this);
}

// ---- the page control ----------------------------------------------------------------------

TUiPageControl::TUiPageControl(TComponent* AOwner) : TUiCustomTabControl(AOwner)
{
    TControlStyle style = GetControlStyle();
    style -= csAcceptsControls;
    style += csOpaque;
    SetControlStyle(style);
    SetHeight(150);
    SetUseColoredTabs(false);
}

// A sheet destroyed after this control finds FPageControl null and so does not call RemovePage on
// it.
TUiPageControl::~TUiPageControl()
{
    // The sheets belong to their owner: they only forget this control.
    for (TUiTabSheet* page : FPages)
        page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

void TUiPageControl::CreateParams(TCreateParams& Params)
{
    TUiCustomTabControl::CreateParams(Params);
    // Keeps the control's own painting out of the areas its child windows cover.
    Params.Style |= WS_CLIPCHILDREN;
}

TUiTabSheet* TUiPageControl::GetPages(Integer Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError("List index out of bounds (%d)", {Index});
    return FPages[size_t(Index)];
}

void TUiPageControl::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    // Pages in page order, so that forms store them that way.
    for (TUiTabSheet* page : FPages)
        Proc(page);
    for (Integer i = 0; i < GetControlCount(); ++i) {
        TControl* control = GetControls(i);
        // The sheets were passed on above, so they are skipped here. Other children count only if
        // Root owns them.
        if (!dynamic_cast<TUiTabSheet*>(control) && control->GetOwner() == Root)
            Proc(control);
    }
}

void TUiPageControl::SetChildOrder(TComponent* Child, Integer Order)
{
    if (auto* page = dynamic_cast<TUiTabSheet*>(Child))
        page->SetPageIndex(Order);
}

void TUiPageControl::InsertPage(TUiTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    TabsChanged();
}

void TUiPageControl::RemovePage(TUiTabSheet* Page)
{
    // The page shown is deselected while it is still in the list, which hides it and clears
    // FActivePage before its back pointer goes.
    if (Page == FActivePage)
        SetActivePage(nullptr);
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
    Page->FPageControl = nullptr;
    TabsChanged();
}

void TUiPageControl::MovePage(TUiTabSheet* Page, Integer NewIndex)
{
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
    // The page has been taken out first, so NewIndex counts in the shorter list. Moving A to 2 in
    // A, B, C leaves B, C and appends A, giving B, C, A.
    FPages.insert(FPages.begin() + NewIndex, Page);
    TabsChanged();
}

// Rebuilds the tab list from the pages, since captions, colours and flags are copied into it and
// would otherwise go stale. Pages with a hidden tab get no entry, so a tab index is a position
// among the visible tabs. The inherited method runs last, when the list and the index agree.
void TUiPageControl::TabsChanged()
{
    GetTabs()->Clear();
    for (TUiTabSheet* page : FPages) {
        if (!page->FTabVisible)
            continue;
        auto* tab = new TUiTabData;
        tab->Caption = page->GetCaption();
        tab->Color = page->TControl::GetColor();
        tab->Enabled = page->FTabEnabled;
        tab->Visible = page->FTabVisible;
        tab->Hint = page->GetHint();
        tab->ImageIndex = page->FImageIndex;
        tab->DisabledIndex = page->FDisabledIndex;
        GetTabs()->Add(tab);
    }
    if (FActivePage) {
        // The tabs are numbered again for the page shown; the page does not change, so
        // there is nothing to ask OnChanging (and nothing it could refuse).
        const Integer index = FActivePage->VisibleTabIndex();
        // The flag must be down again on both ways out. Left set by an error, it would mark later,
        // real page changes as approved.
        FChangeApproved = true;
        try {
            if (index < 0)
                SetTabIndex(-1);
            else if (index != GetTabIndex())
                SetTabIndex(index);
        } catch (...) {
            FChangeApproved = false;
            throw;
        }
        FChangeApproved = false;
    }
    TUiCustomTabControl::TabsChanged();
}

TUiTabSheet* TUiPageControl::PageForTabIndex(Integer TabIndex) const
{
    if (TabIndex < 0)
        return nullptr;
    // Hidden tabs are passed without counting, because the decrement runs only if the first test
    // holds. With pages A (hidden), B and C and index 1, B takes it to 0 and C is returned. An
    // index past the last tab gives null.
    for (TUiTabSheet* page : FPages)
        if (page->FTabVisible && TabIndex-- == 0)
            return page;
    return nullptr;
}

// The page is switched here, as soon as the change has been allowed and before DoChange reports
// it. During Loaded the question is skipped but the switch still takes place.
void TUiPageControl::DoChanging(Integer NewIndex, bool& AllowChange)
{
    if (!FInLoaded)
        TUiCustomTabControl::DoChanging(NewIndex, AllowChange);
    if (AllowChange)
        SwitchToPage(PageForTabIndex(NewIndex));
}

void TUiPageControl::DoChange()
{
    if (!FInLoaded)
        TUiCustomTabControl::DoChange();
}

void TUiPageControl::DoPageChange()
{
    if (!FInLoaded)
        TUiCustomTabControl::DoPageChange();
}

void TUiPageControl::SetActivePage(TUiTabSheet* Page)
{
    if (Page && Page->FPageControl != this)
        return;
    // While loading, the page is just noted, as other pages may still be missing. Loaded shows it
    // later.
    if (Loading()) {
        FActivePage = Page;
        return;
    }
    const Integer index = Page ? Page->VisibleTabIndex() : -1;
    // A page without a tab is switched to directly; one with a tab goes through the
    // change query, and is shown only once the change is allowed.
    if (index < 0 || (index == GetTabIndex() && Page != FActivePage)) {
        SwitchToPage(Page);
        DoPageChange();
    }
    SetTabIndex(index);
}

Integer TUiPageControl::GetActivePageIndex() const { return FActivePage ? FActivePage->GetPageIndex() : -1; }

// Takes a page index, not a tab index. A value out of range selects no tab, where GetPages would
// throw.
void TUiPageControl::SetActivePageIndex(Integer Value)
{
    if (Value < 0 || Value >= PageCount())
        SetTabIndex(-1);
    else
        SetActivePage(FPages[size_t(Value)]);
}

void TUiPageControl::SetActivePageDefault(TUiTabSheet* Value)
{
    if (FActivePageDefault == Value)
        return;
    // The free notification tells this control when the default page is destroyed, and
    // Notification then clears the pointer. The request is withdrawn from the old page before the
    // new one is stored.
    if (FActivePageDefault)
        FActivePageDefault->RemoveFreeNotification(this);
    FActivePageDefault = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TUiPageControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TUiCustomTabControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FActivePageDefault)
        FActivePageDefault = nullptr;
}

// Shows Page in place of the current one, with null meaning no page. It does not ask OnChanging or
// set the tab index; DoChanging and SetActivePage take care of that around it.
void TUiPageControl::SwitchToPage(TUiTabSheet* Page)
{
    if (Page == FActivePage)
        return;
    TCustomForm* form = GetParentForm(this);
    // The focus must not stay on or inside a page that is about to be hidden.
    const bool focusInside =
        form && FActivePage && form->GetActiveControl() && FActivePage->ContainsControl(form->GetActiveControl());
    if (Page) {
        // The new page is raised and shown before the old one is hidden, so the area is not left
        // empty in between.
        Page->BringToFront();
        Page->TControl::SetVisible(true);
    }
    if (FActivePage) {
        FActivePage->TControl::SetVisible(false);
        // With FSaveResources on, a page gives up its window once hidden. This does not happen in
        // the designer.
        if (FSaveResources && !GetComponentState().Contains(csDesigning) && FActivePage->HandleAllocated())
            FActivePage->DestroyHandle();
    }
    FActivePage = Page;
    if (!focusInside)
        return;
    // To the new page's first control in tab order, else to the new page itself; to the
    // page control only when the page cannot take the focus.
    if (Page && Page->CanFocus()) {
        std::vector<TWinControl*> order;
        Page->GetTabOrderList(order);
        for (TWinControl* control : order)
            if (control->GetTabStop() && control->CanFocus()) {
                control->SetFocus();
                return;
            }
        Page->SetFocus();
        return;
    }
    TakeFocus();
}

void TUiPageControl::ShowControl(TControl* AControl)
{
    if (auto* page = dynamic_cast<TUiTabSheet*>(AControl); page && page->FPageControl == this)
        SetActivePage(page);
    TUiCustomTabControl::ShowControl(AControl);
}

void TUiPageControl::SetSaveResources(bool Value)
{
    if (FSaveResources == Value)
        return;
    FSaveResources = Value;
    // Turning this on also frees the windows of pages hidden earlier. Turning it off changes
    // nothing at once; it just stops later switches from destroying windows.
    if (Value && !GetComponentState().Contains(csDesigning))
        for (TUiTabSheet* page : FPages)
            if (page != FActivePage && page->HandleAllocated())
                page->DestroyHandle();
}

// Walks round the pages from Current and returns the first that qualifies. With three pages,
// forward from 2 gives 0 and backward from 0 gives 2. Current itself is tried last, so it is
// returned when no other page qualifies, and null means that none does.
TUiTabSheet* TUiPageControl::NextPage(TUiTabSheet* Current, bool GoForward, bool CheckTabVisible)
{
    const Integer count = PageCount();
    if (count == 0)
        return nullptr;
    const auto it = std::find(FPages.begin(), FPages.end(), Current);
    // If Current is not in the list, the start is chosen so that the first step lands on page 0
    // going forward, or on the last page going backward.
    const Integer start = it != FPages.end() ? Integer(it - FPages.begin()) : GoForward ? count - 1 : 0;
    Integer i = start;
    do {
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        if (!CheckTabVisible || FPages[size_t(i)]->FTabVisible)
            return FPages[size_t(i)];
    } while (i != start);
    return nullptr;
}

void TUiPageControl::SelectAdjacentPage(bool GoForward)
{
    if (TUiTabSheet* page = NextPage(FActivePage, GoForward, true))
        SetActivePage(page);
}

void TUiPageControl::HideAllPageTabs()
{
    for (TUiTabSheet* page : FPages)
        page->SetTabVisible(false);
}

void TUiPageControl::ShowAllPageTabs()
{
    for (TUiTabSheet* page : FPages)
        page->SetTabVisible(true);
}

void TUiPageControl::CloseActiveTab()
{
    if (!FActivePage)
        return;
    // The index must be read before the delete, because the sheet's destructor deselects the page
    // through RemovePage. Closing tab 2 then selects tab 1, and closing tab 0 selects the one that
    // has moved into its place.
    const Integer index = GetTabIndex();
    delete FActivePage;
    SetTabIndex(index == 0 ? 0 : index - 1);
}

void TUiPageControl::MoveActiveTab(Integer NewIndex)
{
    if (FActivePage)
        FActivePage->SetPageIndex(NewIndex);
}

void TUiPageControl::Loaded()
{
    TUiCustomTabControl::Loaded();
    // Silences OnChanging and the change events, since showing the stored page is not a change
    // made by the user. It is reset on the error path too.
    FInLoaded = true;
    try {
        RecalculateLayout();
        SetTabIndex(-1);
        TUiTabSheet* page = FActivePage;
        if (FActivePageDefault && FActivePageDefault != FActivePage) {
            // The default page wins over the stored one, which must be hidden here: FActivePage is
            // cleared below, so SwitchToPage would no longer know about it.
            if (FActivePage)
                FActivePage->TControl::SetVisible(false);
            page = FActivePageDefault;
        }
        // With the pointer still set, SwitchToPage would take the page as already current and
        // return without showing it.
        FActivePage = nullptr;
        TabsChanged();
        SetActivePage(page);
    } catch (...) {
        FInLoaded = false;
        throw;
    }
    FInLoaded = false;
}

void TUiPageControl::DoPaintCardBackground(TCanvas* Canvas, Integer Row, bool& Handled, const TRect& Rect)
{
    TUiCustomTabControl::DoPaintCardBackground(Canvas, Row, Handled, Rect);
    // Row 0 is filled with the colour of the page shown, so the two match. The inherited method
    // has had its turn first and keeps the last word if it handled the painting.
    if (Handled || Row != 0 || GetTabIndex() < 0 || !FActivePage)
        return;
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(FActivePage->TControl::GetColor());
    Canvas->FillRect(Rect);
    Handled = true;
}

void TUiPageControl::SetUseColoredTabs(bool Value)
{
    const bool was = GetUseColoredTabs();
    TUiCustomTabControl::SetUseColoredTabs(Value);
    // Plain tabs again: the pages take the control's colour.
    if (was && !Value && GetParent())
        Perform(CM_COLORCHANGED, 0, 0);
}

// Acts for an active page whose tab is hidden: the focus goes on to its first child that can take
// it, in the order of the child list. If the tab is visible, the focus stays on the tab strip.
void TUiPageControl::FocusFirstChildOfHiddenTabPage()
{
    if (!FActivePage || FActivePage->FTabVisible || FActivePage->GetControlCount() == 0)
        return;
    for (Integer i = 0; i < FActivePage->GetControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(FActivePage->GetControls(i));
        if (child && child->CanFocus()) {
            child->SetFocus();
            return;
        }
    }
}

void TUiPageControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_COLORCHANGED:
        // Without coloured tabs the pages follow the control's colour. With them, each page keeps
        // its own.
        if (!GetUseColoredTabs())
            for (TUiTabSheet* page : FPages)
                page->SetColor(TControl::GetColor());
        TUiCustomTabControl::Dispatch(Message);
        return;
    case WM_SETFOCUS:
        TUiCustomTabControl::Dispatch(Message);
        FocusFirstChildOfHiddenTabPage();
        return;
    case CM_DOCKNOTIFICATION:
        DockNotification(Message);
        TUiCustomTabControl::Dispatch(Message);
        return;
    case CM_UNDOCKCLIENT:
        TUiCustomTabControl::Dispatch(Message);
        // The sheet is deleted after the inherited handling has finished with the client that lay
        // on it.
        ClientUndocked();
        return;
    case WM_LBUTTONDBLCLK: {
        TUiCustomTabControl::Dispatch(Message);
        const TWMMouse& mouse = MessageAs<TWMMouse>(Message);
        if (TControl* client = FDblClickUndocks ? DockedClientAt(TabAtPoint(mouse.XPos, mouse.YPos)) : nullptr) {
            // Floats where it is on the screen, at its size.
            const TPoint corner = client->GetParent()->ClientToScreen({client->GetLeft(), client->GetTop()});
            client->ManualFloat(Bounds(corner.X, corner.Y, client->GetWidth(), client->GetHeight()));
        }
        return;
    }
    case CM_DIALOGKEY: {
        TUiCustomTabControl::Dispatch(Message);
        TCustomForm* form = GetParentForm(this);
        // Ctrl+Tab moves on one page and Ctrl+Shift+Tab goes back. It counts if nothing else has
        // taken the key and the focus is in this control. Setting the result to 1 marks the key as
        // used.
        if (Message.Result == 0 && Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && form &&
            form->GetActiveControl() && ContainsControl(form->GetActiveControl())) {
            SelectAdjacentPage(GetKeyState(VK_SHIFT) >= 0);
            Message.Result = 1;
        }
        return;
    }
    default:
        TUiCustomTabControl::Dispatch(Message);
    }
}

// ---- docking -------------------------------------------------------------------------------

TUiTabSheet* TUiPageControl::DockedClientOf(TControl* Client) const
{
    auto* page = dynamic_cast<TUiTabSheet*>(Client->GetParent());
    return page && page->FPageControl == this && Client->GetHostDockSite() == this ? page : nullptr;
}

// Looks at the first control on the page, as DockDrop gives each docked client a sheet of its own.
// Index -1, for a point on no tab, gives null.
TControl* TUiPageControl::DockedClientAt(Integer TabIndex) const
{
    TUiTabSheet* page = PageForTabIndex(TabIndex);
    if (!page || page->GetControlCount() == 0)
        return nullptr;
    TControl* client = page->GetControls(0);
    return client->GetHostDockSite() == this ? client : nullptr;
}

void TUiPageControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)
{
    // A client already docked here is not accepted a second time. The dock rectangle is set to the
    // whole window, so the drag outline covers the complete control.
    if (Source->GetControl()->GetHostDockSite() == this)
        Accept = false;
    TRect whole;
    GetWindowRect(GetHandle(), &whole);
    Source->SetDockRect(whole);
    TUiCustomTabControl::DockOver(Source, X, Y, State, Accept);
}

// Makes a new sheet for the client, docks the client onto it and shows it. FNewDockSheet tells
// DoAddDockClient which sheet to use while Dock runs, so it must be set before that call and
// cleared on success and failure alike.
void TUiPageControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y)
{
    TControl* client = Source->GetControl();
    auto* page = new TUiTabSheet(this);
    FNewDockSheet = page;
    try {
        if (dynamic_cast<TCustomForm*>(client))
            page->SetCaption(client->GetCaption());
        page->SetPageControl(this);
        const TRect r = Source->GetDockRect();
        const TPoint at = ScreenToClient(r.TopLeft());
        client->Dock(this, Bounds(at.X, at.Y, r.Width(), r.Height()));
    } catch (...) {
        FNewDockSheet = nullptr;
        // The page goes; the client it may hold already does not go with it.
        if (client->GetParent() == page)
            client->SetParent(nullptr);
        delete page;
        throw;
    }
    FNewDockSheet = nullptr;
    // The tab follows the visibility of the client. A hidden client gets a sheet with no tab, and
    // the current page stays in front.
    page->SetTabVisible(client->GetVisible());
    if (client->GetVisible())
        SetActivePage(page);
    client->SetAlign(alClient);
    if (OnDockDrop)
        OnDockDrop(this, Source, X, Y);
}

void TUiPageControl::DoAddDockClient(TControl* Client, const TRect& ARect)
{
    if (FNewDockSheet)
        Client->SetParent(FNewDockSheet);
    else
        TUiCustomTabControl::DoAddDockClient(Client, ARect);
}

bool TUiPageControl::DoUnDock(TWinControl* NewTarget, TControl* Client)
{
    if (!TUiCustomTabControl::DoUnDock(NewTarget, Client))
        return false;
    // The sheet is noted while the client still lies on it, because it is found through the
    // client's parent. ClientUndocked picks it up later.
    FUndockingSheet = DockedClientOf(Client);
    Client->SetAlign(alNone);
    return true;
}

void TUiPageControl::DockNotification(TMessage& Message)
{
    auto* client = reinterpret_cast<TControl*>(Message.WParam);
    TUiTabSheet* page = DockedClientOf(client);
    if (!page)
        return;
    if (Message.LParam == CM_TEXTCHANGED) {
        const String text = client->GetText();
        // A tab shows a single line, so the text is cut at the first line break: "Log\r\nmore"
        // becomes "Log". Without a break the whole text is used.
        page->SetCaption(text.substr(0, text.find_first_of("\r\n")));
    } else if (Message.LParam == CM_VISIBLECHANGED) {
        page->SetTabVisible(client->GetVisible());
    }
}

void TUiPageControl::ClientUndocked()
{
    // Taking the pointer out and clearing it in one step makes sure a sheet is deleted once. While
    // the control is being destroyed, the sheet is left to that process.
    TUiTabSheet* page = std::exchange(FUndockingSheet, nullptr);
    if (!page || GetComponentState().Contains(csDestroying))
        return;
    SelectAdjacentPage(true);
    // The client is on its way elsewhere: it leaves the page before the page goes.
    while (page->GetControlCount() > 0)
        page->GetControls(0)->SetParent(nullptr);
    delete page;
}

void TUiPageControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TUiCustomTabControl::MouseDown(Button, Shift, X, Y);
    // The second press of a double click is left out, because WM_LBUTTONDBLCLK deals with it and
    // may float the client.
    if (Button == mbLeft && !Shift.Contains(ssDouble))
        if (TControl* client = DockedClientAt(TabAtPoint(X, Y)))
            client->BeginDrag(false);
}
