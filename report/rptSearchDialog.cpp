/*
 * Builds a search dialog in code from three stacked rows: the search text, a replace text hidden
 * at first, and the options with the buttons. The constructor creates everything once, and the
 * show, activate and hide handlers then do the work of each showing: size the form, offer the last
 * text, focus it, and keep it after OK. LastSearchDialogText is global, so all instances share it.
 */
#include "report/rptSearchDialog.h"

#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"

String LastSearchDialogText;

namespace {

TPanel* Row(TForm* Form, Integer Top, Integer Height)
{
    auto* panel = new TPanel(Form);
    panel->SetParent(Form);
    panel->SetBounds(0, Top, 253, Height);
    panel->SetAlign(alTop);
    panel->SetBevelOuter(bvNone);
    return panel;
}

// A label over an edit across the row, as the text and replace rows have them.
void LabelledEdit(TPanel* Row, TLabel*& Label, TEdit*& Edit, Integer ResourceId)
{
    // The row's owner, the form, owns both controls and frees them; the row is just their parent,
    // so the bounds are relative to it.
    Label = new TLabel(Row->GetOwner());
    Label->SetParent(Row);
    Label->SetCaption(GetResourceString(ResourceId));
    Label->SetBounds(8, 4, 237, 13);
    Edit = new TEdit(Row->GetOwner());
    Edit->SetParent(Row);
    Edit->SetBounds(8, 20, 237, 21);
}

} // namespace

TrptSearchDialog::TrptSearchDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetCaption(GetResourceString(300));
    SetClientWidth(253);

    Panel2 = Row(this, 0, 49);
    ReplacePanel = Row(this, 49, 52);
    Panel3 = Row(this, 101, 105);
    LabelledEdit(Panel2, TextL, TextE, 301);
    LabelledEdit(ReplacePanel, ReplaceL, ReplaceE, 303);
    ReplacePanel->SetVisible(false);

    SearchL = new TGroupBox(this);
    SearchL->SetParent(Panel3);
    SearchL->SetBounds(8, 4, 237, 65);
    SearchL->SetCaption(GetResourceString(302));
    auto check = [this](Integer top, Integer id) {
        auto* box = new TCheckBox(this);
        box->SetParent(SearchL);
        box->SetBounds(12, top, 213, 17);
        box->SetCaption(GetResourceString(id));
        return box;
    };
    TopCB = check(20, 304);
    CaseCB = check(40, 305);
    auto button = [this](Integer left, Integer id, TModalResult result) {
        auto* b = new TButton(this);
        b->SetParent(Panel3);
        b->SetBounds(left, 76, 75, 25);
        b->SetCaption(GetResourceString(id));
        b->SetModalResult(result);
        return b;
    };
    OkB = button(90, 1, mrOk);
    OkB->SetDefault(true);
    CancelB = button(170, 2, mrCancel);
    CancelB->SetCancel(true);

    OnShow = TNotifyEvent(this, &TrptSearchDialog::FormShow);
    OnActivate = TNotifyEvent(this, &TrptSearchDialog::FormActivate);
    OnHide = TNotifyEvent(this, &TrptSearchDialog::FormHide);
    // Laid out mirrored where the language is written from right to left.
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TrptSearchDialog::FormShow(TObject*)
{
    // Sized to the rows shown.
    Integer height = Panel2->GetHeight() + Panel3->GetHeight();
    // Measured at each showing, so a caller can make the replace row visible after construction:
    // 49 + 105 gives 154, and with the replace row's 52 it is 206.
    if (ReplacePanel->GetVisible()) height += ReplacePanel->GetHeight();
    SetClientHeight(height);
    // Replaces whatever a caller put into the edit before showing the dialog.
    TextE->SetText(LastSearchDialogText);
}

void TrptSearchDialog::FormActivate(TObject*)
{
    // Focus needs a visible window, so it is set here and not in the constructor. Selecting the
    // text lets typing replace the offered one.
    TextE->SetFocus();
    TextE->SelectAll();
}

void TrptSearchDialog::FormHide(TObject*)
{
    // Leaving by Cancel keeps the earlier text; an empty text confirmed with OK is remembered too.
    if (GetModalResult() == mrOk) LastSearchDialogText = TextE->GetText();
}
