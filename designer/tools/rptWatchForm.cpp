/*
 * Builds a tool window from a toolbar with three buttons above a list box, and wires them to
 * handlers that change the expressions held in watches_. The list box only shows lines worked out
 * from these, so each change is followed by UpdateWatches. A row's index is used as the index of
 * its expression, so both must keep the same order.
 */
#include "designer/tools/rptWatchForm.h"

#include "designer/tools/rptEvaluateForm.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDesignerImages.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"

#include <memory>

TrptWatchForm::TrptWatchForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetDragKind(dkDock);
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    SetShowHint(true);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetBounds(0, 0, 250, 160);
    SetCaption(GetResourceString(5900));

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(alTop);
    ToolBar1->SetHeight(26);
    // The form owns the buttons while the toolbar is their parent; Click is bound to this form.
    auto button = [this](Integer Image, Integer Hint, void (TrptWatchForm::*Click)(TObject*)) {
        auto* b = new TToolButton(this);
        b->SetParent(ToolBar1);
        b->SetImageIndex(Image);
        b->SetHint(GetResourceString(Hint));
        b->OnClick = TNotifyEvent(this, Click);
        return b;
    };
    AddB = button(97, 5901, &TrptWatchForm::AddClick);
    DeleteB = button(98, 5902, &TrptWatchForm::DeleteClick);
    EditB = button(68, 5903, &TrptWatchForm::EditClick);
    WatchLB = new TListBox(this);
    WatchLB->SetParent(this);
    WatchLB->SetAlign(alClient);
    WatchLB->OnDblClick = TNotifyEvent(this, &TrptWatchForm::EditClick);

    OnShow = TNotifyEvent(this, &TrptWatchForm::FormShow);
    OnCloseQuery = TCloseQueryEvent(this, &TrptWatchForm::FormCloseQuery);
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TrptWatchForm::UpdateWatches() { watches_.GetWatchLines(WatchLB->GetItems()); }

bool TrptWatchForm::AskExpression(String& Expression)
{
    // The dialog is freed on both ways out, so its text is copied before returning. After a cancel
    // Expression is as it was.
    std::unique_ptr<TrptEvaluateForm> dialog(new TrptEvaluateForm(GetOwner()));
    dialog->WatchMode = true;
    dialog->ExpressionE->SetText(Expression);
    if (dialog->ShowModal() != mrOk) return false;
    Expression = dialog->ExpressionE->GetText();
    return true;
}

void TrptWatchForm::AddClick(TObject*)
{
    String expression;
    if (!AskExpression(expression)) return;
    GetWatches()->Add(expression);
    UpdateWatches();
}

void TrptWatchForm::DeleteClick(TObject*)
{
    const Integer index = WatchLB->GetItemIndex();
    // A negative index means that no row is selected.
    if (index < 0) return;
    GetWatches()->Delete(index);
    UpdateWatches();
}

void TrptWatchForm::EditClick(TObject*)
{
    const Integer index = WatchLB->GetItemIndex();
    if (index < 0) return;
    // A copy is edited, so a cancelled dialog leaves the stored expression alone.
    String expression = GetWatches()->Get(index);
    if (!AskExpression(expression)) return;
    GetWatches()->Put(index, expression);
    UpdateWatches();
}

// Set at each showing, so building the form does not need the images.
void TrptWatchForm::FormShow(TObject*) { ToolBar1->SetImages(rptDesignerButtonImages()); }

void TrptWatchForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = false; }
