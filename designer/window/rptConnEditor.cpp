/*
 * Edits a list of database connections through two dialogs. TrptConnEditorForm loads the rows from
 * its store when shown, works on its own copy in rows_, and writes them back on hiding only if it
 * was closed with mrOk. TrptConnectionItemEdit edits one connection and knows nothing of the list:
 * EditRow fills it, gives it a Check function and takes the result over. The index of a row in the
 * list view is also its index in rows_, so FillList has to follow each change of rows_.
 */
#include "designer/window/rptConnEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/window/rptDesignerForm.h"
#include "platform/core/Format.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/rptHelp.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

// ---- one connection ------------------------------------------------------------------------

TrptConnectionItemEdit::TrptConnectionItemEdit(TComponent* AOwner, TrptReport* Report)
    : TForm(AOwner), report_(Report)
{
    rptSetupEditorDialog(this, 380, 182, 5800);
    SetCaption("Edit connection");
    NameL = rptPlace<TLabel>(this, this, 8, 12, 110, 13);
    NameL->SetCaption("Connection name ");
    NameE = rptPlace<TEdit>(this, this, 120, 8, 252, 21);
    ConnL = rptPlace<TLabel>(this, this, 8, 40, 110, 13);
    ConnL->SetCaption("Connection string");
    ConnE = rptPlace<TEdit>(this, this, 120, 36, 224, 21);
    ConnB = rptPlace<TButton>(this, this, 348, 36, 24, 21);
    ConnB->SetCaption("...");
    ConnB->OnClick = TNotifyEvent(this, &TrptConnectionItemEdit::ConnBClick);

    TypeGB = rptPlace<TGroupBox>(this, this, 8, 66, 364, 74);
    TypeGB->SetCaption("Connection type");
    SystemRB = rptPlace<TRadioButton>(this, TypeGB, 12, 20, 340, 17);
    SystemRB->SetCaption("System connection");
    SystemRB->SetHint("For server programs and scheduled tasks that run for every user");
    SystemRB->SetShowHint(true);
    // A new connection starts as a system one; SetConnection overrides this for an existing row.
    SystemRB->SetChecked(true);
    UserRB = rptPlace<TRadioButton>(this, TypeGB, 12, 44, 340, 17);
    UserRB->SetCaption("User connection");
    UserRB->SetHint("Generic applications");
    UserRB->SetShowHint(true);

    OkB = rptPlace<TButton>(this, this, 218, 150, 75, 25);
    OkB->SetCaption("OK");
    // The button closes the dialog by its modal result alone; FormCloseQuery then decides whether
    // the closing goes through.
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = rptPlace<TButton>(this, this, 297, 150, 75, 25);
    CancelB->SetCaption("Cancel");
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);
    OnCloseQuery = TCloseQueryEvent(this, &TrptConnectionItemEdit::FormCloseQuery);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptConnectionItemEdit::SetConnection(const TrptConnection& Value)
{
    NameE->SetText(Value.Name);
    ConnE->SetText(Value.ConnectionString);
    // Both buttons are set outright, so the outcome does not depend on which one was checked
    // before.
    SystemRB->SetChecked(Value.Kind == TrptConnectionKind::System);
    UserRB->SetChecked(Value.Kind == TrptConnectionKind::User);
}

TrptConnection TrptConnectionItemEdit::GetConnection() const
{
    return {NameE->GetText(), UserRB->GetChecked() ? TrptConnectionKind::User : TrptConnectionKind::System,
            ConnE->GetText()};
}

void TrptConnectionItemEdit::ConnBClick(TObject*)
{
    // The report's handler gets the current text and returns the one to show. Without a report or
    // a handler the button does nothing.
    if (report_ && report_->OnConnectionStringEdit)
        ConnE->SetText(report_->OnConnectionStringEdit(ConnE->GetText()));
}

void TrptConnectionItemEdit::FormCloseQuery(TObject*, bool& CanClose)
{
    // Only OK is checked, so Cancel can leave the dialog even with unusable input. Without a Check
    // function everything is accepted.
    if (GetModalResult() != mrOk || !Check) return;
    const String problem = Check(GetConnection());
    if (problem.empty()) return;
    // Keeps the dialog open with its input intact, so the user can correct it after the message.
    CanClose = false;
    ShowErrorMessage(problem);
    NameE->SetFocus();
}

// ---- the list of connections ---------------------------------------------------------------

TrptConnEditorForm::TrptConnEditorForm(TComponent* AOwner, TrptReport* Report, const TrptConnectionStore& Store)
    : TForm(AOwner), report_(Report), store_(Store)
{
    rptSetupEditorDialog(this, 640, 280, 5800);
    ConnLV = rptPlace<TListView>(this, this, 8, 8, 540, 264);
    ConnLV->SetViewStyle(vsReport);
    ConnLV->SetGridLines(true);
    ConnLV->SetRowSelect(true);
    ConnLV->SetHotTrack(true);
    ConnLV->SetReadOnly(true);
    ConnLV->SetHideSelection(false);
    // The type of the first pair is spelled out so that the braces after it can be read as the
    // same type.
    for (auto [caption, width] : {std::pair{"Name", 300}, {"Type", 80}, {"Database", 150}}) {
        TListColumn* column = ConnLV->GetColumns()->Add();
        column->SetCaption(caption);
        column->SetWidth(width);
    }
    // A double click shares the Edit button's handler, which ignores it when no row is selected.
    ConnLV->OnDblClick = TNotifyEvent(this, &TrptConnEditorForm::EditBClick);

    auto addButton = [&](Integer Top, TNotifyEvent Click) {
        auto* button = rptPlace<TButton>(this, this, 556, Top, 76, 25);
        button->OnClick = Click;
        return button;
    };
    NewB = addButton(8, TNotifyEvent(this, &TrptConnEditorForm::NewBClick));
    EditB = addButton(40, TNotifyEvent(this, &TrptConnEditorForm::EditBClick));
    DeleteB = addButton(72, TNotifyEvent(this, &TrptConnEditorForm::DeleteBClick));
    TestB = addButton(104, TNotifyEvent(this, &TrptConnEditorForm::TestBClick));
    OKB = addButton(247, TNotifyEvent(this, &TrptConnEditorForm::OKBClick));
    OKB->SetDefault(true);
    // Enter and Esc both press this button, so either one closes the window through OKBClick and
    // saves the rows.
    OKB->SetCancel(true);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptConnEditorForm::DoShow()
{
    SetCaption(GetResourceString(5800));
    ConnLV->GetColumns()->GetItems(0)->SetCaption(GetResources()->Get("cpName"));
    NewB->SetCaption(GetResourceString(5801));
    EditB->SetCaption(GetResourceString(132));
    DeleteB->SetCaption(GetResourceString(5802));
    TestB->SetCaption("Test");
    OKB->SetCaption(GetResources()->Get("clClose"));
    // Loaded at each showing, so changes left unsaved by an earlier one do not come back.
    rows_ = store_.Load();
    FillList(-1);
    TForm::DoShow();
}

void TrptConnEditorForm::DoHide()
{
    TForm::DoHide();
    // Any other modal result drops the changes, as nothing has reached the store before this
    // point.
    if (GetModalResult() != mrOk) return;
    String failures;
    // Save returns one message for each failure; they are joined by line breaks into a single
    // message box, with no break before the first.
    for (const String& failure : store_.Save(rows_)) failures += (failures.empty() ? "" : "\r\n") + failure;
    if (!failures.empty()) ShowErrorMessage(failures);
}

void TrptConnEditorForm::FillList(Integer Selected)
{
    TListItems* items = ConnLV->GetItems();
    items->BeginUpdate();
    items->Clear();
    for (const TrptConnection& row : rows_) {
        TListItem* item = items->Add();
        item->SetCaption(row.Name);
        item->GetSubItems()->Add(rptConnectionKindText(row.Kind));
        item->GetSubItems()->Add(rptConnectionType);
        // The caption and the first two sub-items fill the three columns; the connection string is
        // a third sub-item, beyond them.
        item->GetSubItems()->Add(row.ConnectionString);
    }
    items->EndUpdate();
    // With -1 no row is selected, GetSelected gives null and nothing is scrolled into view.
    ConnLV->SetItemIndex(Selected);
    if (TListItem* item = ConnLV->GetSelected()) item->MakeVisible();
}

// Edits the row at Index, or adds a new one when Index is -1. It returns false and leaves rows_
// untouched when the dialog is cancelled.
bool TrptConnEditorForm::EditRow(Integer Index)
{
    TrptConnectionItemEdit dialog(this, report_);
    if (Index >= 0) dialog.SetConnection(rows_[Index]);
    // Index tells the check which row is being edited. Capturing by reference works because the
    // dialog ends with this call, and Index changes only after ShowModal has returned.
    dialog.Check = [&](const TrptConnection& Item) { return rptCheckConnection(rows_, Item, Index); };
    if (dialog.ShowModal() != mrOk) return false;
    if (Index < 0) {
        rows_.push_back(dialog.GetConnection());
        // The new row is the last one, so it becomes the selected row once the list is refilled.
        Index = Integer(rows_.size()) - 1;
    } else {
        rows_[Index] = dialog.GetConnection();
    }
    FillList(Index);
    return true;
}

void TrptConnEditorForm::NewBClick(TObject*)
{
    EditRow(-1);
}

void TrptConnEditorForm::EditBClick(TObject*)
{
    const Integer index = ConnLV->GetItemIndex();
    if (index >= 0) EditRow(index);
}

void TrptConnEditorForm::DeleteBClick(TObject*)
{
    const Integer index = ConnLV->GetItemIndex();
    if (index < 0) return;
    if (ShowConfirmMessage("Delete connection " + rows_[index].Name + "?", MB_YESNO) != IDYES) return;
    // Erasing shifts the later rows down by one, so the list view is refilled at once to keep the
    // indexes equal.
    rows_.erase(rows_.begin() + index);
    FillList(-1);
}

void TrptConnEditorForm::TestBClick(TObject*)
{
    const Integer index = ConnLV->GetItemIndex();
    if (index < 0) return;
    // An empty text means the connection worked; otherwise it holds the reason, which goes into
    // the failure message. The row is tested as it stands in rows_, saved or not.
    const String failure = rptTestConnection(rows_[index].ConnectionString);
    if (failure.empty())
        ShowInfoMessage(GetResources()->Get("dbTestOK"));
    else
        ShowErrorMessage(Format(GetResources()->Get("dbTestFail"), {failure}));
}

void TrptConnEditorForm::OKBClick(TObject*)
{
    ConnLV->SetSelected(nullptr);
    // Ends the modal loop with the one result that makes DoHide save.
    SetModalResult(mrOk);
}

void rptConnectionsCommand(TrptDesignerForm* Window)
{
    // The dialog lives on the stack without an owner and is destroyed on return, after DoHide has
    // dealt with the rows.
    TrptConnEditorForm dialog(nullptr, Window->GetReport());
    dialog.ShowModal();
}
