/*
 * Builds one window with two layouts and picks between them when it is shown. The constructor
 * creates the controls of both, with the buttons hidden over the area of the result memo, and
 * FormShow swaps them when WatchMode is set. Script and WatchMode are plain fields the owner fills
 * in, WatchMode before the window is shown. In evaluate mode the keys typed in the edit drive
 * everything; in watch mode the window ends through its modal result and the caller reads
 * ExpressionE.
 */
#include "designer/tools/rptEvaluateForm.h"

#include "designer/tools/rptWatchList.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"

TrptEvaluateForm::TrptEvaluateForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetCaption(GetResourceString(5500));
    SetClientWidth(345);
    SetClientHeight(185);

    auto label = [this](Integer Top, Integer Id) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetBounds(8, Top, 300, 13);
        l->SetCaption(GetResourceString(Id));
        return l;
    };
    Label1 = label(8, 5501);
    ExpressionE = new TEdit(this);
    ExpressionE->SetParent(this);
    ExpressionE->SetBounds(8, 24, 329, 21);
    ExpressionE->OnKeyPress = TKeyPressEvent(this, &TrptEvaluateForm::ExpressionKeyPress);
    Label2 = label(52, 5502);
    ResultM = new TMemo(this);
    ResultM->SetParent(this);
    ResultM->SetBounds(8, 68, 329, 109);
    ResultM->SetReadOnly(true);
    ResultM->SetScrollBars(ssVertical);
    // Both buttons start hidden because their place, 56 to 81, overlaps the memo that begins at
    // 68. FormShow makes them visible once the memo is out of the way.
    auto button = [this](Integer Left, Integer Id, TModalResult Result) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(Left, 56, 75, 25);
        b->SetCaption(GetResourceString(Id));
        b->SetModalResult(Result);
        b->SetVisible(false);
        return b;
    };
    OkB = button(182, 1, mrOk);
    OkB->SetDefault(true);
    CancelB = button(262, 2, mrCancel);
    CancelB->SetCancel(true);
    SetActiveControl(ExpressionE);

    OnShow = TNotifyEvent(this, &TrptEvaluateForm::FormShow);
    OnKeyDown = TKeyEvent(this, &TrptEvaluateForm::FormKeyDown);
    // Mirroring comes last, since it can move just the children that already exist.
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TrptEvaluateForm::FormShow(TObject*)
{
    ExpressionE->SelectAll();
    ResultM->Clear();
    // The switch to the watch layout is one way: nothing here brings the memo back or the height
    // up again, so a window shown once in watch mode keeps that layout.
    if (!WatchMode) return;
    OkB->SetVisible(true);
    CancelB->SetVisible(true);
    ResultM->SetVisible(false);
    Label2->SetVisible(false);
    // The height shrinks to just under the buttons: 56 + 25 + 4 = 85 instead of 185.
    SetClientHeight(OkB->GetTop() + OkB->GetHeight() + 4);
}

void TrptEvaluateForm::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    // Key preview, set in the constructor, lets the form see Esc before the focused control does.
    // The modal result ends a modal showing; for the evaluate window ExpressionKeyPress calls
    // Close itself.
    if (Key == VK_ESCAPE) SetModalResult(mrCancel);
}

void TrptEvaluateForm::ExpressionKeyPress(TObject*, char& Key)
{
    // Enter and Esc are left to the default and cancel buttons here.
    if (WatchMode) return;
    if (Key == '\r') {
        // Clearing the key keeps the single-line edit from handling Enter itself, which would
        // beep.
        Key = 0;
        // Without a script the result is simply emptied. The expression is then selected again, so
        // that the next typing replaces it.
        ResultM->SetText(Script ? EvaluateText(Script, ExpressionE->GetText()) : String());
        ExpressionE->SelectAll();
    } else if (Key == 27) {
        Key = 0;
        Close();
    }
}
