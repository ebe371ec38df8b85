/*
 * Builds the dialog about duplicate objects in code and turns the user's answer into a
 * TrptInheritClash. The constructor creates the controls and binds the icon's painting;
 * rptAskInheritClash runs the form modally, then reads the modal result and the ticked choice.
 * InheritFrom acts on that value.
 */
#include "report/rptInheritDialog.h"

#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

TrptInheritErrorForm::TrptInheritErrorForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(256);
    SetClientHeight(152);
    GetFont()->SetName("Tahoma");
    // A negative height sets the size of the characters themselves, without the leading above
    // them.
    GetFont()->SetHeight(-11);
    // The texts belong to the designer's string table; the till runs without it.
    SetCaption(GetResourceStringOr(6000, "继承错误"));

    IconPB = new TPaintBox(this);
    IconPB->SetParent(this);
    IconPB->SetBounds(12, 12, 32, 32);
    IconPB->OnPaint = TNotifyEvent(this, &TrptInheritErrorForm::IconPBPaint);

    MessageL = new TLabel(this);
    MessageL->SetParent(this);
    MessageL->SetBounds(60, 12, 185, 41);
    MessageL->SetAutoSize(false);
    MessageL->SetWordWrap(true);
    MessageL->SetCaption(GetResourceStringOr(6001, "基本和继承的报表有重复的对象。该怎么办?"));

    // Both choices have the form as parent, so ticking one clears the other and reading DeleteRB
    // alone is enough.
    auto choice = [this](Integer top, Integer id, const char* fallback) {
        auto* rb = new TRadioButton(this);
        rb->SetParent(this);
        rb->SetBounds(60, top, 185, 17);
        rb->SetCaption(GetResourceStringOr(id, fallback));
        return rb;
    };
    DeleteRB = choice(64, 6002, "删除重复对象");
    RenameRB = choice(86, 6003, "重命名重复对象");
    // Pressing Enter straight away therefore answers with deleting the duplicates.
    DeleteRB->SetChecked(true);

    auto button = [this](Integer left, Integer id, TModalResult result) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(left, 118, 75, 25);
        b->SetCaption(GetResourceString(id));
        // A click ends ShowModal with this result.
        b->SetModalResult(result);
        return b;
    };
    OkB = button(90, 1, mrOk);
    OkB->SetDefault(true);
    CancelB = button(170, 2, mrCancel);
    // Esc works like a click on this button.
    CancelB->SetCancel(true);
    // Laid out mirrored where the language is written from right to left.
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TrptInheritErrorForm::IconPBPaint(TObject*)
{
    // A question mark in a blue disc.
    TCanvas* canvas = IconPB->GetCanvas();
    // The form's own colour fills the corners around the disc.
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(TRect(0, 0, 32, 32));
    canvas->GetBrush()->SetColor(clNavy);
    canvas->GetPen()->SetColor(clNavy);
    canvas->Ellipse(1, 1, 31, 31);
    canvas->GetFont()->SetName("Tahoma");
    canvas->GetFont()->SetHeight(-22);
    canvas->GetFont()->SetStyle(TFontStyles{fsBold});
    canvas->GetFont()->SetColor(clWhite);
    // Keeps the text from filling a box behind the mark.
    canvas->GetBrush()->SetStyle(bsClear);
    const String mark = "?";
    // Centred by its measured size: a mark 12 wide starts at (32 - 12) / 2 = 10.
    canvas->TextOut((32 - canvas->TextWidth(mark)) / 2, (32 - canvas->TextHeight(mark)) / 2, mark);
}

// InheritFrom has already loaded the ancestor's objects when it asks; on Cancel it puts the
// report's own content back.
TrptInheritClash rptAskInheritClash()
{
    TrptInheritErrorForm form(Application);
    if (form.ShowModal() != mrOk) return TrptInheritClash::Cancel;
    return form.DeleteRB->GetChecked() ? TrptInheritClash::DeleteDuplicates : TrptInheritClash::RenameDuplicates;
}
