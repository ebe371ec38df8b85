/*
 * Fills a tree view from the items built for the designer's report and keeps its selection and the
 * designer's in step both ways. A rebuild flattens the nodes into two parallel arrays, through
 * which a selected object finds its node; in the other direction a chosen node carries its object
 * in Data. Both directions share the selecting_ flag, which keeps a selection set by code from
 * being taken for the user's choice.
 */
#include "designer/tools/rptReportTree.h"

#include "designer/tools/rptReportTreeItems.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "report/rptDesign.h"
#include "report/rptDialogComponent.h"
#include "report/rptResources.h"

#include <algorithm>

TrptReportTreeForm::TrptReportTreeForm(TrptCustomDesigner* Designer)
    : TForm(Designer), designer_(Designer), report_(Designer->GetReport())
{
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetDragKind(dkDock);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetBounds(0, 0, 200, 300);
    SetCaption(GetResourceString(2200));

    Tree = new TTreeView(this);
    Tree->SetParent(this);
    Tree->SetAlign(alClient);
    Tree->SetShowRoot(false);
    Tree->SetHideSelection(false);
    Tree->SetImages(rptObjectButtonImages());
    Tree->OnChange = TTVChangedEvent(this, &TrptReportTreeForm::TreeChange);
    Tree->OnKeyDown = TKeyEvent(this, &TrptReportTreeForm::TreeKeyDown);

    OnShow = TNotifyEvent(this, &TrptReportTreeForm::FormShow);
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

TrptReportTreeForm::~TrptReportTreeForm() = default;

void TrptReportTreeForm::FormShow(TObject*) { UpdateItems(); }

void TrptReportTreeForm::ListNodes(TTreeNode* Node)
{
    // A parent comes before its children and both arrays grow together: a report with page A
    // holding x, then page B, gives report 0, A 1, x 2, B 3.
    objects_.push_back(static_cast<TrptComponent*>(Node->Data));
    nodes_.push_back(Node);
    for (Integer i = 0; i < Node->GetCount(); ++i) ListNodes(Node->GetItem(i));
}

void TrptReportTreeForm::UpdateItems()
{
    // Held while the tree is cleared and refilled, as a change event then would overwrite the
    // designer's selection. UpdateSelection sets and resets the flag itself, so it comes after.
    selecting_ = true;
    TTreeNodes* items = Tree->GetItems();
    items->BeginUpdate();
    items->Clear();
    objects_.clear();
    nodes_.clear();
    ListNodes(AddTreeItem(items, nullptr, ReportTreeItems(report_)));
    selecting_ = false;
    UpdateSelection();
    items->EndUpdate();
}

void TrptReportTreeForm::UpdateSelection()
{
    TList* selection = designer_->GetSelectedObjects();
    if (selection->Count() == 0) return;
    selecting_ = true;
    auto at = std::find(objects_.begin(), objects_.end(), static_cast<TrptComponent*>(selection->Get(0)));
    // An object without a node, such as a data page's child that is no dialog component, leaves
    // the tree's selection as it is.
    if (at != objects_.end()) {
        TTreeNode* node = nodes_[size_t(at - objects_.begin())];
        Tree->SetSelected(node);
        Tree->SetTopItem(node);
    }
    selecting_ = false;
}

void TrptReportTreeForm::SetTreeColor(TColor Value)
{
    Tree->SetColor(Value);
    UpdateItems();
}

void TrptReportTreeForm::TreeChange(TObject*, TTreeNode* Node)
{
    if (selecting_ || !Node) return;
    TList* selection = designer_->GetSelectedObjects();
    selection->Clear();
    selection->Add(Node->Data);
    if (OnSelectionChanged) OnSelectionChanged(this);
}

void TrptReportTreeForm::TreeKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    if (Key == VK_DELETE && OnWorkspaceKeyDown) OnWorkspaceKeyDown(this, Key, Shift);
}
