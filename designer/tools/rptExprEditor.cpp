/*
 * Composes an expression in a memo from the items of a data tree that is a form of its own, with
 * its controls placed into a panel of this window. A double-click and a drop both end in
 * InsertText, which puts the tree's current insertion text into the memo. Showing the window
 * restores its place from the report's settings and the tree's position from a variable shared by
 * all editors; hiding it stores both again. EditExpressionText wraps the whole life of a modal
 * editor.
 */
#include "designer/tools/rptExprEditor.h"

#include "designer/tools/rptDataTree.h"
#include "platform/core/IniFiles.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDock.h"
#include "report/rptHelp.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <memory>

namespace {

// Where the editor's data tree stood when the editor was last hidden.
TrptDataTreePosition gLastPosition;

// Gives a borderless panel as wide as the form that sticks to the bottom. Top matters although the
// panel is aligned, because controls with the same alignment are stacked by their position.
TPanel* Row(TForm* Form, Integer Top, Integer Height)
{
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, Top, Form->GetClientWidth(), Height);
    panel->SetAlign(alBottom);
    return panel;
}

} // namespace

TrptExprEditorForm::TrptExprEditorForm(TComponent* AOwner, TrptReport* Report) : TForm(AOwner), report_(Report)
{
    SetBorderStyle(bsSizeable);
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetCaption(GetResourceString(4400));
    SetClientWidth(400);
    SetClientHeight(420);
    // In the middle of the screen until the settings say where it was.
    SetLeft((Screen->GetWidth() - GetWidth()) / 2);
    SetTop((Screen->GetHeight() - GetHeight()) / 2);

    // The rows under the data tree, bottom up: buttons, memo, splitter, caption.
    ButtonsPn = Row(this, 380, 40);
    auto button = [this](Integer Left, Integer Id, TModalResult Result) {
        auto* b = new TButton(this);
        b->SetParent(ButtonsPn);
        b->SetBounds(Left, 8, 75, 25);
        // Anchored to the right, the buttons keep their distance from the right edge when the
        // window is resized.
        b->SetAnchors({akTop, akRight});
        b->SetCaption(GetResourceString(Id));
        b->SetModalResult(Result);
        return b;
    };
    OkB = button(236, 1, mrOk);
    OkB->SetDefault(true);
    CancelB = button(317, 2, mrCancel);
    CancelB->SetCancel(true);
    ExprMemo = new TMemo(this);
    ExprMemo->SetParent(this);
    ExprMemo->SetBounds(0, 324, 400, 56);
    ExprMemo->SetAlign(alBottom);
    // Enter goes to the default button and so accepts the expression, instead of starting a new
    // line.
    ExprMemo->SetWantReturns(false);
    ExprMemo->GetFont()->SetName("Courier New");
    ExprMemo->GetFont()->SetHeight(-13);
    ExprMemo->OnDragOver = TDragOverEvent(this, &TrptExprEditorForm::MemoDragOver);
    ExprMemo->OnDragDrop = TDragDropEvent(this, &TrptExprEditorForm::MemoDragDrop);
    // A splitter takes its place by its alignment before it joins the form.
    Splitter = new TSplitter(this);
    Splitter->SetAlign(alBottom);
    Splitter->SetBounds(0, 321, 400, 3);
    Splitter->SetCursor(crVSplit);
    Splitter->SetParent(this);
    ExprPn = Row(this, 300, 21);
    ExprL = new TLabel(this);
    ExprL->SetParent(ExprPn);
    ExprL->SetBounds(4, 4, 200, 13);
    ExprL->SetCaption(GetResourceString(4401));
    Panel = new TPanel(this);
    Panel->SetParent(this);
    Panel->SetBevelOuter(bvNone);
    // Takes whatever height the bottom rows leave, so dragging the splitter trades space between
    // the tree and the memo.
    Panel->SetAlign(alClient);
    SetActiveControl(ExprMemo);

    DataTree = new TrptDataTreeForm(this);
    // The report is set before UpdateItems builds the tree from it, and the controls are in their
    // panel before UpdateSize fits them to it.
    DataTree->SetReport(Report);
    DataTree->SetControlsParent(Panel);
    DataTree->HintPanel->SetHeight(60);
    DataTree->UpdateItems();
    DataTree->OnDblClick = TNotifyEvent(this, &TrptExprEditorForm::DataTreeDblClick);
    DataTree->UpdateSize();

    OnShow = TNotifyEvent(this, &TrptExprEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptExprEditorForm::FormHide);
    OnResize = TNotifyEvent(this, &TrptExprEditorForm::FormResize);
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TrptExprEditorForm::FormShow(TObject*)
{
    // GetIniFile hands over ownership, so the settings object is released when the handler ends;
    // FormHide fetches one of its own.
    std::unique_ptr<TCustomIniFile> settings = report_->GetIniFile();
    settings->WriteBool("Form4." + ClassName(), "Visible", true);
    RestoreFormPosition(settings.get(), this);
    // On the first showing in a program run this is a default-constructed position.
    DataTree->SetLastPosition(gLastPosition);
}

// Saving on hide is early enough for EditExpressionText, which destroys the editor, and the data
// tree with it, right after ShowModal returns.
void TrptExprEditorForm::FormHide(TObject*)
{
    std::unique_ptr<TCustomIniFile> settings = report_->GetIniFile();
    SaveFormPosition(settings.get(), this);
    gLastPosition = DataTree->GetLastPosition();
}

void TrptExprEditorForm::FormResize(TObject*) { DataTree->UpdateSize(); }

void TrptExprEditorForm::InsertText(const String& Text)
{
    ExprMemo->SetSelText(Text);
    // Focusing a control that is hidden or disabled raises an exception, hence the question first.
    if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
}

void TrptExprEditorForm::DataTreeDblClick(TObject*) { InsertText(DataTree->GetInsertionText()); }

bool TrptExprEditorForm::IsDataTreeControl(TObject* Control) const
{
    // The four tabs are numbered 0 to 3, from rptDataTab to rptClassesTab, each with a tree of its
    // own. A new tab needs this bound raised, or drags from its tree are refused.
    for (Integer tab = 0; tab < 4; ++tab)
        if (Control == DataTree->TreeOf(tab)) return true;
    return false;
}

void TrptExprEditorForm::MemoDragOver(TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept)
{
    // Drags from other controls are refused, and so are nodes without an insertion text, such as a
    // category or a dataset.
    Accept = IsDataTreeControl(Source) && !DataTree->GetInsertionText().empty();
}

// Needs no check of the source, because a drop follows an accepted MemoDragOver. The mouse
// position is not used: the text goes where the caret or selection is, exactly as with a
// double-click.
void TrptExprEditorForm::MemoDragDrop(TObject*, TObject*, Integer, Integer)
{
    InsertText(DataTree->GetInsertionText());
}

// The editor is destroyed on return, even when ShowModal throws; a component that is deleted
// leaves its owner's list, so Owner does not free it again. Accepting an emptied memo gives the
// same result as Cancel, and callers cannot tell the two apart.
String EditExpressionText(TComponent* Owner, TrptReport* Report, const String& Expr)
{
    std::unique_ptr<TrptExprEditorForm> editor(new TrptExprEditorForm(Owner, Report));
    editor->ExprMemo->SetText(Expr);
    return editor->ShowModal() == mrOk ? editor->ExprMemo->GetText() : String();
}
