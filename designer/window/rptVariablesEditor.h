// The "Edit Variables" window: the report's variables as a tree of categories and their
// variables, renamed in place, with the expression of the selected variable below and the
// data tree beside it to drop fields, variables and functions into the expression. It
// works on a copy of the variables that reaches the report only with OK.
#pragma once

#include "designer/window/rptVariableList.h"
#include "platform/ui/Forms.h"

class TMemo;
class TPanel;
class TSplitter;
class TToolBar;
class TToolButton;
class TTreeNode;
class TTreeView;
class TrptDataTreeForm;
class TrptDesignerForm;
class TrptReport;

class TrptVarEditorForm : public TForm {
    TALO_CLASS(TrptVarEditorForm, TForm)
public:
    TrptVarEditorForm(TComponent* AOwner, TrptReport* Report);

    TToolBar* ToolBar;
    TToolButton* NewCategoryB;
    TToolButton* NewVarB;
    TToolButton* EditB;
    TToolButton* DeleteB;
    TToolButton* EditListB;
    TToolButton* LoadB;
    TToolButton* SaveB;
    TToolButton* CancelB;
    TToolButton* OkB;
    TTreeView* VarTree;
    TSplitter* Splitter2;
    TPanel* Panel;
    TPanel* ExprPanel;
    TSplitter* Splitter1;
    TMemo* ExprMemo;
    TrptDataTreeForm* DataTree;

    // The working copy of the variables.
    TrptVariableListEdit& Edit() { return edit_; }
    // The tree's root node.
    TTreeNode* Root() const;
    // Puts Text into the expression at the caret, replacing its selection.
    void InsertText(const String& Text);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormResize(TObject* Sender);
    void BuildTree();
    void UpdateRootText();
    bool IsVariableNode(TTreeNode* Node) const;
    // The memo's text becomes the expression of the variable it shows, when it was edited.
    void StoreExpression();
    // The memo shows the expression of Variable (empty: none, and the memo takes no text).
    void ShowExpression(const String& Variable);
    void TreeChange(TObject* Sender, TTreeNode* Node);
    void TreeEditing(TObject* Sender, TTreeNode* Node, bool& AllowEdit);
    void TreeEdited(TObject* Sender, TTreeNode* Node, String& S);
    void TreeKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void NewCategoryClick(TObject* Sender);
    void NewVarClick(TObject* Sender);
    void EditClick(TObject* Sender);
    void DeleteClick(TObject* Sender);
    void EditListClick(TObject* Sender);
    void LoadClick(TObject* Sender);
    void SaveClick(TObject* Sender);
    void OkClick(TObject* Sender);
    void CancelClick(TObject* Sender);
    void DataTreeDblClick(TObject* Sender);
    void MemoDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    void MemoDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);

    TrptReport* report_;
    TrptVariableListEdit edit_;
    // Whether the tree shows categories (else the variables directly under the root).
    bool categories_ = false;
    // The variable whose expression the memo shows (empty: none).
    String exprVariable_;
    bool updating_ = false;
};

// The designer's Variables command: the editor on the report's variables, unless the
// designer component forbids editing them; after OK the report is modified and the data
// tree shows the new variables.
void rptVariablesCommand(TrptDesignerForm* Designer);
