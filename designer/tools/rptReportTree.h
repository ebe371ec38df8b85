// The designer's report tree: a tool window showing the edited report as a tree of its
// pages, bands and objects. Choosing a node selects its object in the designer; the
// designer's selection is shown back; the Delete key deletes as on the design surface.
#pragma once

#include "platform/ui/Forms.h"

#include <vector>

class TTreeNode;
class TTreeView;
class TrptComponent;
class TrptCustomDesigner;
class TrptReport;

class TrptReportTreeForm : public TForm {
    TALO_CLASS(TrptReportTreeForm, TForm)
public:
    // Shows the designer's report and works on its selection.
    explicit TrptReportTreeForm(TrptCustomDesigner* Designer);
    ~TrptReportTreeForm() override;

    // Builds the tree anew (and shows the designer's selection in it).
    void UpdateItems();
    // Selects the node of the designer's first selected object and scrolls it to the top.
    void UpdateSelection();
    // The tree's colour; the tree is built anew.
    void SetTreeColor(TColor Value);

    TTreeView* Tree = nullptr;
    // After a choice in the tree replaced the designer's selection.
    TNotifyEvent OnSelectionChanged;
    // The Delete key pressed in the tree, for the designer's page workspace to handle as
    // its own.
    TKeyEvent OnWorkspaceKeyDown;

private:
    void FormShow(TObject* Sender);
    void TreeChange(TObject* Sender, TTreeNode* Node);
    void TreeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void ListNodes(TTreeNode* Node);

    // The objects shown and their nodes, at the same index.
    std::vector<TrptComponent*> objects_;
    std::vector<TTreeNode*> nodes_;
    TrptCustomDesigner* designer_;
    TrptReport* report_;
    bool selecting_ = false;
};
