// The designer's data tree: a tool window with four tabs listing what report texts and
// scripts can refer to (the report's datasets and fields, variables, the script's
// functions and classes). Its items are dragged onto report pages, the script editor and
// expression memos, or double-clicked (the form's OnDblClick tells the owner, with the
// clicked control); GetInsertionText gives the text either inserts. Expression and
// variable editors embed it: SetControlsParent moves its controls onto one of their panels.
#pragma once

#include "platform/ui/Forms.h"

#include <memory>

class TCheckBox;
class TLabel;
class TPanel;
class TScrollBox;
class TSplitter;
class TTabControl;
class TTreeNode;
class TTreeView;
class TrptReport;
class TscXMLDocument;

// Where the data tree stood: the tab and the absolute index of its tree's top node.
struct TrptDataTreePosition {
    Integer Tab = 0;
    Integer TopIndex = 0;
};

class TrptDataTreeForm : public TForm {
    TALO_CLASS(TrptDataTreeForm, TForm)
public:
    explicit TrptDataTreeForm(TComponent* AOwner);
    // Owned by the designer, it leaves the names of the collapsed datasets in
    // CollapsedDataSets for the designer opened next.
    ~TrptDataTreeForm() override;

    // The report shown; set by the owner before anything is built.
    TrptReport* GetReport() const { return report_; }
    void SetReport(TrptReport* Value) { report_ = Value; }
    // Rebuilds the Data and Variables tabs.
    void UpdateItems();
    // The text the selected item of the current tab inserts; empty when it inserts nothing.
    String GetInsertionText();
    bool IsDataTab() const { return GetActiveTab() == 0; }
    Integer GetActiveTab() const;
    // Shows the tab 0..3 (others are ignored), building the Functions and Classes trees
    // the first time.
    void ShowTab(Integer Index);
    TrptDataTreePosition GetLastPosition();
    void SetLastPosition(const TrptDataTreePosition& Value);
    // Moves the tabs and their pages onto Parent.
    void SetControlsParent(TWinControl* Parent);
    // Lays the tabs and pages out in their parent.
    void UpdateSize();
    // On the Data tab, selects the dataset that is the designer's one selected object.
    void UpdateSelection();
    // The colour of the four trees.
    void SetTreeColor(TColor Value);
    // The tree of a tab.
    TTreeView* TreeOf(Integer Tab) const;

    TPanel* DataPn = nullptr;
    TTreeView* DataTree = nullptr;
    TPanel* CBPanel = nullptr;
    TCheckBox* InsFieldCB = nullptr;
    TCheckBox* InsCaptionCB = nullptr;
    TCheckBox* SortCB = nullptr;
    TScrollBox* NoDataPn = nullptr;
    TLabel* NoDataL = nullptr;
    TPanel* VariablesPn = nullptr;
    TTreeView* VariablesTree = nullptr;
    TPanel* FunctionsPn = nullptr;
    TTreeView* FunctionsTree = nullptr;
    TSplitter* Splitter1 = nullptr;
    TScrollBox* HintPanel = nullptr;
    TLabel* FunctionNameL = nullptr;
    TLabel* FunctionDescL = nullptr;
    TPanel* ClassesPn = nullptr;
    TTreeView* ClassesTree = nullptr;
    TTabControl* Tabs = nullptr;

private:
    TTreeView* MakeTree(TPanel* Page);
    TPanel* PageOf(Integer Tab) const;
    void UpdateDataTab();
    void UpdateVariablesTab();
    // The names of the dataset nodes that are not open, each followed by ",".
    String CollapsedNames() const;
    void ItemDblClick(TObject* Sender);
    void TabsChange(TObject* Sender);
    void SortClick(TObject* Sender);
    void FormResize(TObject* Sender);
    void FunctionsChange(TObject* Sender, TTreeNode* Node);
    void ClassesExpanding(TObject* Sender, TTreeNode* Node, bool& AllowExpansion);

    std::unique_ptr<TscXMLDocument> contents_;
    // Told when the tree is made: the designer that owns it may be half gone by the time
    // the tree is freed (by its dock site).
    bool ownedByDesigner_;
    TrptReport* report_ = nullptr;
    bool updating_ = false;
    bool firstUpdate_ = true;
};
