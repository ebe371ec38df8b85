/*
 * Shows the controls of one container in a list and moves the selected one with two buttons.
 * FormShow finds the container through the designer that owns the form and creates the order
 * object, whose snapshot must precede any move. Moves act on the report's objects at once, so
 * FormHide calls Restore unless the dialog ended with OK.
 */
#include "designer/editors/rptTabOrderEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "platform/core/Lists.h"
#include "report/rptComponent.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptPages.h"
#include "report/rptResources.h"

TrptTabOrderEditorForm::TrptTabOrderEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorDialog(this, 295, 188, 5400);
    auto* label = rptPlace<TLabel>(this, this, 8, 8, 200, 13);
    label->SetCaption(GetResourceString(5401));
    ControlsLB = rptPlace<TListBox>(this, this, 8, 24, 197, 156);
    UpB = rptPlace<TButton>(this, this, 212, 24, 75, 25);
    UpB->SetCaption(GetResourceString(5402));
    UpB->OnClick = TNotifyEvent(this, &TrptTabOrderEditorForm::UpBClick);
    DownB = rptPlace<TButton>(this, this, 212, 53, 75, 25);
    DownB->SetCaption(GetResourceString(5403));
    DownB->OnClick = TNotifyEvent(this, &TrptTabOrderEditorForm::DownBClick);
    TrptOkCancel buttons = rptAddOkCancel(this, 212, 126);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;
    CancelB->SetLeft(212);
    // Cancel goes 29 below OK (126 to 155), the same step as from Up to Down (24 to 53).
    CancelB->SetTop(155);

    OnShow = TNotifyEvent(this, &TrptTabOrderEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptTabOrderEditorForm::FormHide);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TrptTabOrderEditorForm::~TrptTabOrderEditorForm() = default;

void TrptTabOrderEditorForm::FormShow(TObject*)
{
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    // Without a designer or container order_ stays null, which the other handlers test for.
    if (!designer) return;
    TList* selection = designer->GetSelectedObjects();
    // The first selected object counts as the container itself; its parent is not looked up.
    TrptComponent* container = selection->Count() > 0 ? static_cast<TrptComponent*>(selection->Get(0))
                                                      : static_cast<TrptComponent*>(designer->GetPage());
    if (!container) return;
    order_ = std::make_unique<TrptTabOrder>(container);
    // Nothing is selected at first, so the buttons do nothing until a control is picked.
    Fill(-1);
}

void TrptTabOrderEditorForm::FormHide(TObject*)
{
    if (order_ && GetModalResult() != mrOk) order_->Restore();
}

// Rebuilds the list in the order of Controls(), so a row's index can be passed straight to MoveUp
// and MoveDown.
void TrptTabOrderEditorForm::Fill(Integer Selected)
{
    TStrings* items = ControlsLB->GetItems();
    items->Clear();
    if (order_)
        for (TrptComponent* control : order_->Controls()) items->AddObject(TrptTabOrder::Caption(control), control);
    ControlsLB->SetItemIndex(Selected);
}

void TrptTabOrderEditorForm::UpBClick(TObject*)
{
    const Integer index = ControlsLB->GetItemIndex();
    // The selection follows the moved control: from row 2 it goes to row 1, so repeated clicks
    // carry on with it. A refused move leaves the list alone.
    if (order_ && order_->MoveUp(index)) Fill(index - 1);
}

void TrptTabOrderEditorForm::DownBClick(TObject*)
{
    const Integer index = ControlsLB->GetItemIndex();
    if (order_ && order_->MoveDown(index)) Fill(index + 1);
}
