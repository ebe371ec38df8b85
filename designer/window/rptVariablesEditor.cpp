/*
 * Runs the modal window in which the report's variables are edited on a working copy, edit_.
 * Showing the form builds the tree from edit_; selecting a node stores the memo's text for the
 * previous variable and then shows the expression of the new one. The node texts are the keys for
 * all calls into edit_, so tree and copy must change together. Code that changes the selection,
 * the names or the copy relies on StoreExpression having run first, and updating_ mutes the
 * selection handler while nodes are rebuilt or deleted. Only OkClick commits.
 */
#include "designer/window/rptVariablesEditor.h"

#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptEditorControls.h"
#include "designer/tools/rptDataTree.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Icon.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDesignerImages.h"
#include "report/rptDock.h"
#include "report/rptHelp.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <memory>

namespace {

// Where the editor's data tree stood when the editor was last hidden.
TrptDataTreePosition gVarEditorDataTreePosition;

// The pictures of the tree's nodes and the tool bar's buttons.
enum : Integer {
    VarEditorCategoryImage = 65,
    VarEditorFolderImage = 66,
    VarEditorVariableImage = 67,
    VarEditorRenameImage = 68,
    VarEditorListImage = 69,
    VarEditorNodeImage = 80,
    VarEditorDeleteImage = 81,
};

// FormShow and FormHide must use the same section, or the splitter positions are not found again.
const char* const kVarEditorSection = "Form4.TrptVarEditorForm";

// Form has to be a TrptVarEditorForm, since the static_cast that binds Click is not checked.
TToolButton* VarEditorButton(TForm* Form, TToolBar* Bar, Integer Image, Integer HintId, const String& Caption,
                             void (TrptVarEditorForm::*Click)(TObject*))
{
    TToolButton* button = rptToolButton(Form, Bar, Image, HintId);
    button->SetCaption(Caption);
    button->OnClick = TNotifyEvent(static_cast<TrptVarEditorForm*>(Form), Click);
    return button;
}

// The form owns the separator, while the tool bar is the parent that displays it.
void VarEditorSeparator(TForm* Form, TToolBar* Bar)
{
    auto* separator = new TToolButton(Form);
    separator->SetParent(Bar);
    separator->SetStyle(tbsSeparator);
    separator->SetWidth(8);
}

// The same picture goes into each index, so a node looks the same whether selected or not.
void SetNodeImage(TTreeNode* Node, Integer Image)
{
    Node->SetImageIndex(Image);
    Node->SetSelectedIndex(Image);
    Node->SetStateIndex(Image);
}

} // namespace

TrptVarEditorForm::TrptVarEditorForm(TComponent* AOwner, TrptReport* Report)
    : TForm(AOwner), report_(Report), edit_(Report)
{
    rptSetupEditorWindow(this, 2900);
    SetBorderStyle(bsSizeable);
    // Lets the form see keys before the focused control does; Ctrl+Enter and Esc in KeyDown depend
    // on it.
    SetKeyPreview(true);
    SetClientWidth(600);
    SetClientHeight(440);
    if (auto* designer = dynamic_cast<TForm*>(AOwner)) GetIcon()->Assign(designer->GetIcon());

    ToolBar = rptEditorToolBar(this, this);
    NewCategoryB = VarEditorButton(this, ToolBar, VarEditorCategoryImage, 2901, "Category",
                                   &TrptVarEditorForm::NewCategoryClick);
    NewVarB = VarEditorButton(this, ToolBar, VarEditorVariableImage, 2902, "Variable", &TrptVarEditorForm::NewVarClick);
    EditB = VarEditorButton(this, ToolBar, VarEditorRenameImage, 2903, "Edit", &TrptVarEditorForm::EditClick);
    DeleteB = VarEditorButton(this, ToolBar, VarEditorDeleteImage, 2904, "Delete", &TrptVarEditorForm::DeleteClick);
    EditListB = VarEditorButton(this, ToolBar, VarEditorListImage, 2905, "List", &TrptVarEditorForm::EditListClick);
    VarEditorSeparator(this, ToolBar);
    LoadB = VarEditorButton(this, ToolBar, rptLoadImage, 2906, "Load", &TrptVarEditorForm::LoadClick);
    SaveB = VarEditorButton(this, ToolBar, 2, 2907, "Save", &TrptVarEditorForm::SaveClick);
    VarEditorSeparator(this, ToolBar);
    CancelB = VarEditorButton(this, ToolBar, rptCancelImage, 2, "Cancel", &TrptVarEditorForm::CancelClick);
    OkB = VarEditorButton(this, ToolBar, rptOkImage, 1, "OK", &TrptVarEditorForm::OkClick);

    // Bottom up: the memo, the splitter that sizes it, the caption over them.
    ExprMemo = new TMemo(this);
    ExprMemo->SetParent(this);
    ExprMemo->SetBounds(0, 364, 600, 76);
    ExprMemo->SetAlign(alBottom);
    ExprMemo->SetWantReturns(false);
    ExprMemo->SetBorderStyle(bsSingle);
    ExprMemo->GetFont()->SetName("Courier New");
    ExprMemo->GetFont()->SetHeight(-13);
    ExprMemo->OnDragOver = TDragOverEvent(this, &TrptVarEditorForm::MemoDragOver);
    ExprMemo->OnDragDrop = TDragDropEvent(this, &TrptVarEditorForm::MemoDragDrop);
    // A splitter takes its place by its alignment before it joins the form.
    Splitter1 = new TSplitter(this);
    Splitter1->SetAlign(alBottom);
    Splitter1->SetBounds(0, 361, 600, 3);
    Splitter1->SetCursor(crVSplit);
    Splitter1->SetParent(this);
    ExprPanel = new TPanel(this);
    ExprPanel->SetParent(this);
    ExprPanel->SetBounds(0, 341, 600, 20);
    ExprPanel->SetAlign(alBottom);
    ExprPanel->SetBevelOuter(bvNone);
    ExprPanel->SetAlignment(taLeftJustify);
    ExprPanel->SetCaption(" " + GetResourceString(2908));

    Panel = new TPanel(this);
    Panel->SetParent(this);
    Panel->SetBevelOuter(bvNone);
    Panel->SetBounds(200, 26, 400, 315);
    Panel->SetAlign(alRight);
    Splitter2 = new TSplitter(this);
    Splitter2->SetAlign(alRight);
    Splitter2->SetBounds(197, 26, 3, 315);
    Splitter2->SetCursor(crHSplit);
    Splitter2->SetParent(this);
    // Moving this splitter changes the width of Panel without resizing the form, so the data tree
    // has to be told separately.
    Splitter2->OnMoved = TNotifyEvent(this, &TrptVarEditorForm::FormResize);

    VarTree = new TTreeView(this);
    VarTree->SetParent(this);
    VarTree->SetAlign(alClient);
    VarTree->SetShowRoot(false);
    VarTree->SetHideSelection(false);
    VarTree->SetReadOnly(false);
    VarTree->SetImages(rptDesignerButtonImages());
    VarTree->OnChange = TTVChangedEvent(this, &TrptVarEditorForm::TreeChange);
    VarTree->OnEditing = TTVEditingEvent(this, &TrptVarEditorForm::TreeEditing);
    VarTree->OnEdited = TTVEditedEvent(this, &TrptVarEditorForm::TreeEdited);
    VarTree->OnKeyDown = TKeyEvent(this, &TrptVarEditorForm::TreeKeyDown);

    DataTree = new TrptDataTreeForm(this);
    DataTree->SetReport(Report);
    // The data tree form lends its controls to Panel, which is why their size follows Splitter2
    // and UpdateSize must be called when it moves.
    DataTree->SetControlsParent(Panel);
    DataTree->HintPanel->SetHeight(64);
    DataTree->UpdateItems();
    DataTree->OnDblClick = TNotifyEvent(this, &TrptVarEditorForm::DataTreeDblClick);

    OnShow = TNotifyEvent(this, &TrptVarEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptVarEditorForm::FormHide);
    OnResize = TNotifyEvent(this, &TrptVarEditorForm::FormResize);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

// Null until BuildTree has run for the first time; after that it is the single top-level node.
TTreeNode* TrptVarEditorForm::Root() const { return VarTree->GetItems()->GetFirstNode(); }

void TrptVarEditorForm::FormShow(TObject*)
{
    std::unique_ptr<TCustomIniFile> settings = report_->GetIniFile();
    settings->WriteBool(kVarEditorSection, "Visible", true);
    // Comes before the splitters are placed, because the room for them is measured from the
    // restored window size.
    RestoreFormPosition(settings.get(), this);
    // The splitters' positions as the window can show them: every part on either side of
    // a splitter keeps the splitter's least size.
    const TRect client = GetClientRect();
    // With a client height of 440, a tool bar of 26, the caption of 20, a splitter of 3 and a
    // least size of 30, the memo may be at most 440 - 26 - 20 - 3 - 30 = 361 high.
    const Integer memoRoom = client.Height() - ToolBar->GetHeight() - ExprPanel->GetHeight() -
                             Splitter1->GetHeight() - Splitter1->GetMinSize();
    ExprMemo->SetHeight(plat::ReadIntegerWithin(*settings, kVarEditorSection, "Split1Pos", 76,
                                                Splitter1->GetMinSize(), memoRoom));
    // The same reckoning for the width: 600 - 3 - 30 = 567 with a least size of 30.
    const Integer panelRoom = client.Width() - Splitter2->GetWidth() - Splitter2->GetMinSize();
    Panel->SetWidth(plat::ReadIntegerWithin(*settings, kVarEditorSection, "Split2Pos", 400,
                                            Splitter2->GetMinSize(), panelRoom));
    DataTree->UpdateSize();
    BuildTree();
    if (VarTree->CanFocus()) VarTree->SetFocus();
    DataTree->SetLastPosition(gVarEditorDataTreePosition);
}

void TrptVarEditorForm::FormHide(TObject*)
{
    std::unique_ptr<TCustomIniFile> settings = report_->GetIniFile();
    SaveFormPosition(settings.get(), this);
    settings->WriteInteger(kVarEditorSection, "Split1Pos", ExprMemo->GetHeight());
    settings->WriteInteger(kVarEditorSection, "Split2Pos", Panel->GetWidth());
    // Kept outside the form, because rptVariablesCommand creates a new editor each time.
    gVarEditorDataTreePosition = DataTree->GetLastPosition();
}

void TrptVarEditorForm::FormResize(TObject*) { DataTree->UpdateSize(); }

// ---- the tree ---------------------------------------------------------------------------

void TrptVarEditorForm::BuildTree()
{
    // The memo is emptied below, so text still being typed has to reach the working copy first.
    StoreExpression();
    // Clearing and filling the tree can raise selection changes; TreeChange must not act on a
    // half-built tree.
    updating_ = true;
    TTreeNodes* items = VarTree->GetItems();
    items->BeginUpdate();
    items->Clear();
    const TrptVariableTree tree = edit_.Tree();
    // Must be set before nodes are judged: IsVariableNode reads a level 1 node differently with
    // and without categories.
    categories_ = tree.Categories;
    TTreeNode* root = items->AddChild(nullptr, String());
    SetNodeImage(root, VarEditorFolderImage);
    for (const TrptVariableTreeNode& entry : tree.Nodes) {
        TTreeNode* node = items->AddChild(root, entry.Text);
        SetNodeImage(node, categories_ ? VarEditorFolderImage : VarEditorNodeImage);
        for (const String& name : entry.Variables) SetNodeImage(items->AddChild(node, name), VarEditorNodeImage);
    }
    // Waits until the children exist, because the root's text depends on whether it has some.
    UpdateRootText();
    VarTree->FullExpand();
    items->EndUpdate();
    // Expanding everything can scroll the view, so the root is brought back to the top.
    VarTree->SetTopItem(root);
    // TreeChange is muted here, so the memo is detached from its old variable by hand.
    ShowExpression(String());
    updating_ = false;
}

void TrptVarEditorForm::UpdateRootText()
{
    if (TTreeNode* root = Root())
        root->SetText(GetResources()->Get(root->GetHasChildren() ? "vaVar" : "vaNoVar"));
}

// Level 0 is the root. Level 1 holds categories, or the variables themselves when there are no
// categories; level 2 always holds variables.
bool TrptVarEditorForm::IsVariableNode(TTreeNode* Node) const
{
    return Node && (Node->GetLevel() == 2 || (Node->GetLevel() == 1 && !categories_));
}

void TrptVarEditorForm::StoreExpression()
{
    // An untouched memo writes nothing back, so merely looking at a variable does not replace its
    // value by the text form of it. Clearing the flag afterwards makes repeated calls harmless.
    if (!exprVariable_.empty() && ExprMemo->GetModified()) {
        edit_.SetExpression(exprVariable_, ExprMemo->GetText());
        ExprMemo->SetModified(false);
    }
}

void TrptVarEditorForm::TreeChange(TObject*, TTreeNode* Node)
{
    if (updating_) return;
    // exprVariable_ still names the variable shown before, so this must precede ShowExpression.
    StoreExpression();
    ShowExpression(IsVariableNode(Node) ? Node->GetText() : String());
}

void TrptVarEditorForm::ShowExpression(const String& Variable)
{
    exprVariable_ = Variable;
    ExprMemo->SetText(Variable.empty() ? String() : edit_.Expression(Variable));
    // Filling the memo is not an edit by the user; a flag left set would make StoreExpression
    // write the text back.
    ExprMemo->SetModified(false);
    // Without a variable there is nothing to type an expression for.
    ExprMemo->SetReadOnly(Variable.empty());
}

// The root's text is a resource string and names no item, so it cannot be edited.
void TrptVarEditorForm::TreeEditing(TObject*, TTreeNode* Node, bool& AllowEdit) { AllowEdit = Node != Root(); }

void TrptVarEditorForm::TreeEdited(TObject*, TTreeNode* Node, String& S)
{
    // Node still has its old text in this handler; S is the text the tree takes over when it
    // returns.
    if (S == Node->GetText() || !Root()->GetHasChildren()) return;
    // Stored under the old name, while the working copy still knows it.
    StoreExpression();
    const bool category = !IsVariableNode(Node);
    if (!edit_.Rename(Node->GetText(), S, category)) {
        // Handing back the old text keeps the node in step with the copy, which refused the name.
        S = Node->GetText();
        ShowErrorMessage(GetResources()->Get("vaDupName"));
        return;
    }
    // Rename stores the trimmed name, so the node must show the same or later lookups by its text
    // would miss. " Total " becomes "Total", and a blank entry keeps the old text.
    const String name = Trim(S);
    S = name.empty() ? Node->GetText() : name;
    // Without this the next StoreExpression would use a name that is gone, and SetExpression would
    // silently drop the text.
    if (!category && exprVariable_ == Node->GetText()) exprVariable_ = S;
}

void TrptVarEditorForm::TreeKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    // While a name is edited in place, Insert and Delete belong to its box; combinations with
    // Shift, Ctrl or Alt are left alone too.
    if (VarTree->IsEditing() || !Shift.Empty()) return;
    switch (Key) {
    case VK_INSERT:
        // A new variable needs a category to go into, so without categories Insert creates one
        // first.
        if (categories_)
            NewVarClick(nullptr);
        else
            NewCategoryClick(nullptr);
        break;
    case VK_DELETE: DeleteClick(nullptr); break;
    default: return;
    }
    // Marks the key as handled, so the tree does not process it again.
    Key = 0;
}

void TrptVarEditorForm::KeyDown(Word& Key, TShiftState Shift)
{
    // While a name is edited in place, its box has Enter and Esc.
    if (!VarTree->IsEditing()) {
        // Ctrl has to be the only modifier; with Shift held as well the key goes on to the base
        // class.
        if (Key == VK_RETURN && Shift == TShiftState{ssCtrl}) {
            Key = 0;
            OkClick(nullptr);
            return;
        }
        if (Key == VK_ESCAPE && Shift.Empty()) {
            Key = 0;
            CancelClick(nullptr);
            return;
        }
    }
    TForm::KeyDown(Key, Shift);
}

// ---- the tool bar -----------------------------------------------------------------------

void TrptVarEditorForm::NewCategoryClick(TObject*)
{
    // Nothing is stored beforehand, because both ways below do it: BuildTree directly, the other
    // through the selection change.
    const String name = edit_.NewCategory();
    if (!categories_) {
        // The first category hides the variables shown without one.
        BuildTree();
        // The new header was appended to the list, so its node is the last one.
        VarTree->SetSelected(Root()->GetItem(Root()->GetCount() - 1));
        return;
    }
    TTreeNode* node = VarTree->GetItems()->AddChild(Root(), name);
    SetNodeImage(node, VarEditorFolderImage);
    Root()->Expand(false);
    UpdateRootText();
    VarTree->SetSelected(node);
}

void TrptVarEditorForm::NewVarClick(TObject*)
{
    TTreeNode* root = Root();
    // Variables can be added only under a category that the tree shows.
    if (!root->GetHasChildren() || !categories_) return;
    TTreeNode* selected = VarTree->GetSelected();
    // With nothing or the root selected the last category takes the variable; a selected variable
    // passes it to its parent, and a selected category takes it itself.
    TTreeNode* target = !selected || selected == root ? root->GetItem(root->GetCount() - 1)
                        : selected->GetLevel() == 2   ? selected->GetParent()
                                                      : selected;
    StoreExpression();
    const String name = edit_.NewVariable(target->GetText());
    // No category with that text was found in the copy, so no node is added.
    if (name.empty()) return;
    TTreeNode* node = VarTree->GetItems()->AddChild(target, name);
    SetNodeImage(node, VarEditorNodeImage);
    target->Expand(false);
    // Raises TreeChange, which opens the memo for the new, still empty expression.
    VarTree->SetSelected(node);
}

void TrptVarEditorForm::EditClick(TObject*)
{
    TTreeNode* node = VarTree->GetSelected();
    if (node && node != Root()) node->EditText();
}

void TrptVarEditorForm::DeleteClick(TObject*)
{
    TTreeNode* node = VarTree->GetSelected();
    if (!node || node == Root()) return;
    // Also clears the memo's edited flag, so no later store tries to write to a deleted variable.
    StoreExpression();
    if (IsVariableNode(node))
        edit_.DeleteVariable(node->GetText());
    else
        edit_.DeleteCategory(node->GetText());
    // Compared with the state the tree was built in; a difference changes what level 1 means, so
    // deleting a single node would not be enough.
    if (edit_.Tree().Categories != categories_) {
        // The last category went: the variables without one show now.
        BuildTree();
        return;
    }
    // Deleting the node may move the selection, which must not reach TreeChange; the memo is
    // emptied explicitly afterwards.
    updating_ = true;
    VarTree->GetItems()->Delete(node);
    updating_ = false;
    ShowExpression(String());
    UpdateRootText();
}

void TrptVarEditorForm::EditListClick(TObject*)
{
    // SetLines carries values over from the working copy by name, so the typed expression has to
    // be there before the lines are edited.
    StoreExpression();
    TrptStringsEditorForm dialog(this);
    TStrings* lines = dialog.Memo->GetLines();
    for (const String& line : edit_.Lines()) lines->Add(line);
    if (dialog.ShowModal() == mrOk) {
        std::vector<String> edited;
        for (Integer i = 0; i < lines->GetCount(); ++i) edited.push_back(lines->Get(i));
        edit_.SetLines(edited);
        BuildTree();
    }
    VarTree->SetSelected(Root());
}

void TrptVarEditorForm::LoadClick(TObject*)
{
    TOpenDialog dialog(this);
    dialog.SetFilter(GetResourceString(2909));
    dialog.SetDefaultExt("rd3");
    if (!dialog.Execute()) return;
    // Must come before the load: with the flag still set, BuildTree would write the old expression
    // into a loaded variable of the same name.
    StoreExpression();
    try {
        edit_.LoadFromFile(dialog.GetFileName());
    } catch (const Exception& e) {
        ShowErrorMessage(e.Message());
    }
    // Runs after a failed load as well and then shows the unchanged copy again.
    BuildTree();
    VarTree->SetSelected(Root());
}

void TrptVarEditorForm::SaveClick(TObject*)
{
    // The selection change stores a typed expression, so the file includes it.
    VarTree->SetSelected(Root());
    TSaveDialog dialog(this);
    dialog.SetFilter(GetResourceString(2910));
    dialog.SetDefaultExt("rd3");
    if (!dialog.Execute()) return;
    try {
        edit_.SaveToFile(dialog.GetFileName());
    } catch (const Exception& e) {
        ShowErrorMessage(e.Message());
    }
}

void TrptVarEditorForm::OkClick(TObject*)
{
    // False accepts the name being typed, which passes through TreeEdited before anything is
    // committed.
    if (VarTree->IsEditing()) VarTree->GetEditingNode()->EndEdit(false);
    // Selecting the root stores an expression being typed.
    VarTree->SetSelected(Root());
    // Writes nothing if the selection change above has already stored the text.
    StoreExpression();
    edit_.Commit();
    SetModalResult(mrOk);
}

// Nothing has to be undone: the edits are in edit_, which goes away with the form.
void TrptVarEditorForm::CancelClick(TObject*) { SetModalResult(mrCancel); }

// ---- the data tree ----------------------------------------------------------------------

void TrptVarEditorForm::InsertText(const String& Text)
{
    ExprMemo->SetSelText(Text);
    // StoreExpression ignores a memo not marked as edited, so inserted text would be lost without
    // this.
    ExprMemo->SetModified(true);
    if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
}

void TrptVarEditorForm::DataTreeDblClick(TObject*)
{
    // Without a variable the inserted text would belong to nothing.
    if (exprVariable_.empty()) return;
    const String text = DataTree->GetInsertionText();
    if (!text.empty()) InsertText(text);
}

void TrptVarEditorForm::MemoDragOver(TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept)
{
    bool fromDataTree = false;
    // The data tree has a separate tree on each of its tabs 0 to 3, and the drag may start in
    // whichever is showing.
    for (Integer tab = 0; tab < 4; ++tab) fromDataTree = fromDataTree || Source == DataTree->TreeOf(tab);
    // MemoDragDrop inserts without checks of its own and relies on these conditions.
    Accept = fromDataTree && !exprVariable_.empty() && !DataTree->GetInsertionText().empty();
}

void TrptVarEditorForm::MemoDragDrop(TObject*, TObject*, Integer, Integer) { InsertText(DataTree->GetInsertionText()); }

// ---- the designer's command -------------------------------------------------------------

void rptVariablesCommand(TrptDesignerForm* Designer)
{
    if (!rptDesignerAllows(drDontEditVariables)) return;
    TrptVarEditorForm editor(Designer, Designer->GetReport());
    if (editor.ShowModal() != mrOk) return;
    // Set after OK even if no variable was changed, as the editor does not compare.
    Designer->SetModified(true);
    Designer->UpdateDataTree();
}
