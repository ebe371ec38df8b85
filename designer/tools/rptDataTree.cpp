/*
 * Builds a tool window whose four pages share one tab control, and fills the tree on each page
 * from lists of TrptTreeItem. UpdateItems rebuilds datasets and variables on each call and needs
 * the report to be set; ShowTab builds functions and classes when they are first shown, from one
 * script listing kept in contents_, whose items the nodes point to. While trees are filled
 * updating_ is set, which keeps FunctionsChange from reacting. Once SetControlsParent has moved
 * the controls elsewhere, resizing the form no longer lays them out, so the new host has to call
 * UpdateSize.
 */
#include "designer/tools/rptDataTree.h"

#include "designer/tools/rptDataTreeItems.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptDesignerImages.h"
#include "report/rptResources.h"
#include "script/ScriptXML.h"

namespace {

TPanel* Page(TForm* Form)
{
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBevelOuter(bvNone);
    return panel;
}

} // namespace

TrptDataTreeForm::TrptDataTreeForm(TComponent* AOwner)
    : TForm(AOwner), contents_(std::make_unique<TscXMLDocument>()),
      ownedByDesigner_(dynamic_cast<TrptCustomDesigner*>(AOwner) != nullptr)
{
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetDragKind(dkDock);
    SetKeyPreview(true);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetBounds(0, 0, 220, 350);
    SetCaption(GetResourceString(2100));

    DataPn = Page(this);
    CBPanel = new TPanel(this);
    CBPanel->SetParent(DataPn);
    CBPanel->SetBevelOuter(bvNone);
    CBPanel->SetHeight(60);
    CBPanel->SetAlign(alBottom);
    // The check boxes count even while the panel is hidden: UpdateDataTab reads SortCB either way.
    CBPanel->SetVisible(false);
    auto check = [this](Integer Top, const String& Caption) {
        auto* box = new TCheckBox(this);
        box->SetParent(CBPanel);
        box->SetBounds(6, Top, 200, 17);
        box->SetCaption(Caption);
        return box;
    };
    InsFieldCB = check(2, GetResourceString(2104));
    InsFieldCB->SetChecked(true);
    InsCaptionCB = check(21, GetResourceString(2105));
    SortCB = check(40, GetResourceString(6004));
    SortCB->OnClick = TNotifyEvent(this, &TrptDataTreeForm::SortClick);
    DataTree = MakeTree(DataPn);
    NoDataPn = new TScrollBox(this);
    NoDataPn->SetParent(DataPn);
    NoDataPn->SetBorderStyle(bsNone);
    NoDataPn->SetColor(clWindow);
    NoDataPn->SetVisible(false);
    NoDataL = new TLabel(this);
    NoDataL->SetParent(NoDataPn);
    NoDataL->SetAlign(alClient);
    NoDataL->SetAlignment(taCenter);
    NoDataL->SetWordWrap(true);
    NoDataL->OnDblClick = TNotifyEvent(this, &TrptDataTreeForm::ItemDblClick);

    VariablesPn = Page(this);
    VariablesTree = MakeTree(VariablesPn);

    FunctionsPn = Page(this);
    HintPanel = new TScrollBox(this);
    HintPanel->SetParent(FunctionsPn);
    HintPanel->SetAlign(alBottom);
    HintPanel->SetHeight(80);
    HintPanel->SetColor(clWhite);
    // A splitter takes its place by its alignment before it joins the page.
    Splitter1 = new TSplitter(this);
    Splitter1->SetAlign(alBottom);
    Splitter1->SetBounds(0, HintPanel->GetTop() - 3, FunctionsPn->GetWidth(), 3);
    Splitter1->SetCursor(crVSplit);
    Splitter1->SetParent(FunctionsPn);
    FunctionNameL = new TLabel(this);
    FunctionNameL->SetParent(HintPanel);
    FunctionNameL->SetAlign(alTop);
    FunctionNameL->SetWordWrap(true);
    FunctionNameL->SetTransparent(false);
    FunctionNameL->SetColor(clInfoBk);
    FunctionNameL->GetFont()->SetStyle({fsBold});
    FunctionDescL = new TLabel(this);
    FunctionDescL->SetParent(HintPanel);
    FunctionDescL->SetAlign(alClient);
    FunctionDescL->SetWordWrap(true);
    FunctionDescL->SetTransparent(false);
    FunctionDescL->SetColor(clWhite);
    FunctionsTree = MakeTree(FunctionsPn);
    FunctionsTree->OnChange = TTVChangedEvent(this, &TrptDataTreeForm::FunctionsChange);

    ClassesPn = Page(this);
    ClassesTree = MakeTree(ClassesPn);
    ClassesTree->OnExpanding = TTVExpandingEvent(this, &TrptDataTreeForm::ClassesExpanding);

    Tabs = new TTabControl(this);
    Tabs->SetParent(this);
    // The pages overlap the tab control by 2 pixels (see UpdateSize), so it has to lie behind
    // them.
    Tabs->SendToBack();
    // The captions must stand in the order of the arrays in TreeOf and PageOf, because the index
    // of the chosen tab picks both the tree and the page.
    for (Integer id : {2101, 2102, 2103, 2106}) Tabs->GetTabs()->Add(GetResourceString(id));
    Tabs->OnChange = TNotifyEvent(this, &TrptDataTreeForm::TabsChange);

    OnResize = TNotifyEvent(this, &TrptDataTreeForm::FormResize);
    // ShowTab and UpdateSize touch the tabs and all four pages, so they come after everything is
    // made. With no report set yet, ShowTab only switches the pages.
    ShowTab(0);
    UpdateSize();
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

TrptDataTreeForm::~TrptDataTreeForm()
{
    // A tree with another kind of owner leaves the global alone, so it does not replace the names
    // kept for the next designer. The nodes can still be read here because the base class's
    // destructor runs after this body.
    if (ownedByDesigner_) CollapsedDataSets = CollapsedNames();
}

TTreeView* TrptDataTreeForm::MakeTree(TPanel* Page)
{
    auto* tree = new TTreeView(this);
    tree->SetParent(Page);
    tree->SetAlign(alClient);
    tree->SetShowRoot(false);
    tree->SetHideSelection(false);
    tree->SetDragMode(dmAutomatic);
    tree->SetImages(rptDesignerButtonImages());
    tree->OnDblClick = TNotifyEvent(this, &TrptDataTreeForm::ItemDblClick);
    // Nodes with children stand out in bold; in the Classes tree the classes' root does.
    tree->OnCustomDrawItem = TTVCustomDrawItemEvent([this](TTreeView* Sender, TTreeNode* Node, TCustomDrawState, bool&) {
        // ClassesTree is read when a node is drawn, not when the handler is attached: at that time
        // MakeTree has not returned and the field is still null. Class nodes are at level 1, so
        // they stay plain although they have children.
        const bool bold = Sender == ClassesTree ? Node->GetLevel() == 0 : Node->GetHasChildren();
        if (bold) Sender->GetCanvas()->GetFont()->SetStyle({fsBold});
    });
    return tree;
}

TTreeView* TrptDataTreeForm::TreeOf(Integer Tab) const
{
    TTreeView* const trees[] = {DataTree, VariablesTree, FunctionsTree, ClassesTree};
    return Tab >= 0 && Tab < 4 ? trees[Tab] : nullptr;
}

// Unlike TreeOf this does not check the range, so callers must keep Tab within 0..3.
TPanel* TrptDataTreeForm::PageOf(Integer Tab) const
{
    TPanel* const pages[] = {DataPn, VariablesPn, FunctionsPn, ClassesPn};
    return pages[Tab];
}

Integer TrptDataTreeForm::GetActiveTab() const { return Tabs->GetTabIndex(); }

void TrptDataTreeForm::ShowTab(Integer Index)
{
    if (Index < 0 || Index > 3) return;
    Tabs->SetTabIndex(Index);
    for (Integer i = 0; i < 4; ++i) PageOf(i)->SetVisible(i == Index);
    // The first two tabs are filled by UpdateItems, not here. Without a report the page is shown
    // with its tree unbuilt, and a later call can still build it.
    if (Index < rptFunctionsTab || !report_) return;
    updating_ = true;
    // The listing is made once and serves both tabs. It must stay unchanged while the trees exist,
    // since their nodes keep pointers to its items for the function hints and the class members.
    if (contents_->GetRoot()->GetCount() == 0) FillScriptContents(report_, contents_.get());
    TTreeView* tree = TreeOf(Index);
    if (tree->GetItems()->GetCount() == 0) {
        TscXMLItem* root = contents_->GetRoot();
        TTreeNode* top = AddTreeItem(tree->GetItems(), nullptr,
                                     Index == rptFunctionsTab ? FunctionsTabItems(root->FindItem("Functions"))
                                                              : ClassesTabItems(root->FindItem("Classes")));
        tree->SetTopItem(top);
    }
    updating_ = false;
}

void TrptDataTreeForm::TabsChange(TObject*) { ShowTab(Tabs->GetTabIndex()); }

void TrptDataTreeForm::UpdateItems()
{
    updating_ = true;
    UpdateDataTab();
    UpdateVariablesTab();
    firstUpdate_ = false;
    updating_ = false;
}

String TrptDataTreeForm::CollapsedNames() const
{
    String names;
    // Only the children of the root, the datasets, are looked at. With Customers and Orders closed
    // the result is "Customers,Orders,", the form IsInNameList reads; an empty tree gives an empty
    // string.
    if (TTreeNode* root = DataTree->GetItems()->GetFirstNode())
        for (Integer i = 0; i < root->GetCount(); ++i)
            if (!root->GetItem(i)->GetExpanded()) names += root->GetItem(i)->GetText() + ",";
    return names;
}

void TrptDataTreeForm::UpdateDataTab()
{
    // Taken before the nodes are cleared, since CollapsedNames reads them. The first time the tree
    // is still empty and would report nothing closed, so the names left in the global are used
    // instead.
    const String collapsed = firstUpdate_ ? CollapsedDataSets : CollapsedNames();
    const std::vector<TrptTreeItem> items = DataTabItems(report_, SortCB->GetChecked(), collapsed);
    TTreeNodes* nodes = DataTree->GetItems();
    nodes->BeginUpdate();
    nodes->Clear();
    for (const TrptTreeItem& item : items) AddTreeItem(nodes, nullptr, item);
    nodes->EndUpdate();
    NoDataL->SetCaption(NoDataText());
    NoDataPn->SetVisible(items.empty());
    NoDataPn->BringToFront();
}

void TrptDataTreeForm::UpdateVariablesTab()
{
    TTreeNodes* nodes = VariablesTree->GetItems();
    nodes->BeginUpdate();
    nodes->Clear();
    TTreeNode* root = AddTreeItem(nodes, nullptr, VariablesTabItems(report_));
    nodes->EndUpdate();
    VariablesTree->SetTopItem(root);
}

void TrptDataTreeForm::SortClick(TObject*)
{
    if (!report_) return;
    updating_ = true;
    UpdateDataTab();
    updating_ = false;
}

String TrptDataTreeForm::GetInsertionText()
{
    TTreeNode* node = TreeOf(GetActiveTab())->GetSelected();
    if (!node) return "";
    // Only on the Data tab does InsertionText look at the object. Function nodes hold a contents
    // item behind the same pointer, which must not be used as a TObject.
    return InsertionText(GetActiveTab(), node->GetImageIndex(), node->GetText(), static_cast<TObject*>(node->Data));
}

TrptDataTreePosition TrptDataTreeForm::GetLastPosition()
{
    TTreeNode* top = TreeOf(GetActiveTab())->GetTopItem();
    return {GetActiveTab(), top ? top->GetAbsoluteIndex() : 0};
}

void TrptDataTreeForm::SetLastPosition(const TrptDataTreePosition& Value)
{
    // Comes first because it may have to build the tree in which the index is then looked up. A
    // tab outside 0..3 is ignored, and the index then applies to the tab already shown.
    ShowTab(Value.Tab);
    TTreeView* tree = TreeOf(GetActiveTab());
    if (TTreeNode* node = tree->GetItems()->GetItem(Value.TopIndex)) tree->SetTopItem(node);
}

void TrptDataTreeForm::SetControlsParent(TWinControl* Parent)
{
    Tabs->SetParent(Parent);
    for (Integer i = 0; i < 4; ++i) PageOf(i)->SetParent(Parent);
}

void TrptDataTreeForm::UpdateSize()
{
    SetAutoScroll(false);
    TWinControl* parent = Tabs->GetParent();
    const Integer width = parent->GetClientWidth();
    const Integer height = parent->GetClientHeight();
    const Integer tabHeight = Screen->GetPixelsPerInch() <= 96 ? 22 : 26;
    Tabs->SetBounds(0, 0, width, tabHeight);
    // Each page starts 2 pixels above the lower edge of the tabs and ends at the bottom of the
    // parent: with 22 pixel tabs and a height of 300 it starts at 20 and is 280 high.
    for (Integer i = 0; i < 4; ++i) PageOf(i)->SetBounds(0, tabHeight - 2, width, height - tabHeight + 2);
    NoDataPn->SetBounds(10, 20, DataPn->GetWidth() - 20, 140);
    FunctionNameL->SetAutoSize(true);   // measures its height for the new width
}

void TrptDataTreeForm::FormResize(TObject*)
{
    if (Tabs->GetParent() == this) UpdateSize();
}

void TrptDataTreeForm::UpdateSelection()
{
    if (!IsDataTab()) return;
    // Cleared before the checks, so that no node stays selected when the designer has several
    // objects selected, or one that is not a dataset.
    DataTree->SetSelected(nullptr);
    auto* designer = dynamic_cast<TrptCustomDesigner*>(GetOwner());
    if (!designer || designer->GetSelectedObjects()->Count() != 1) return;
    auto* dataSet = dynamic_cast<TrptDataSet*>(static_cast<TObject*>(designer->GetSelectedObjects()->Get(0)));
    if (!dataSet) return;
    TTreeNodes* nodes = DataTree->GetItems();
    // Field nodes carry the same dataset as their parent, so several nodes can match. The
    // dataset's own node comes before its fields, which is why the search stops at the first
    // match.
    for (Integer i = 0; i < nodes->GetCount(); ++i)
        if (nodes->GetItem(i)->Data == dataSet) {
            DataTree->SetSelected(nodes->GetItem(i));
            return;
        }
}

void TrptDataTreeForm::SetTreeColor(TColor Value)
{
    for (Integer i = 0; i < 4; ++i) TreeOf(i)->SetColor(Value);
}

void TrptDataTreeForm::ItemDblClick(TObject* Sender)
{
    if (OnDblClick) OnDblClick(Sender);
}

void TrptDataTreeForm::FunctionsChange(TObject*, TTreeNode* Node)
{
    if (updating_) return;
    // The image tells what Data holds: only a function node is read as a contents item. Category
    // nodes, the root and an empty selection clear both labels.
    auto* item = Node && Node->GetImageIndex() == rptFunctionImage ? static_cast<TscXMLItem*>(Node->Data) : nullptr;
    FunctionNameL->SetCaption(item ? item->GetProp("text") : "");
    FunctionDescL->SetCaption(item ? GetResources()->Get(item->GetProp("description")) : "");
}

void TrptDataTreeForm::ClassesExpanding(TObject*, TTreeNode* Node, bool&)
{
    // Data doubles as the mark that a class's members are still to be loaded. The first expansion
    // swaps the "more..." child for the members and sets Data to null, so later expansions return
    // here and keep the nodes. The root carries no item and returns here too.
    auto* item = static_cast<TscXMLItem*>(Node->Data);
    if (!item) return;
    TTreeNodes* nodes = ClassesTree->GetItems();
    nodes->BeginUpdate();
    while (Node->GetCount() > 0) nodes->Delete(Node->GetItem(0));
    for (const TrptTreeItem& member : ClassMemberItems(item)) AddTreeItem(nodes, Node, member);
    Node->Data = nullptr;
    nodes->EndUpdate();
}
