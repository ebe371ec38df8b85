// The progress form of a report run.
#include "report2/objects/R2_progr.h"

#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_Report.h"

namespace {

// Builds a small dialog in code and shows a report's page progress in it. The constructor creates
// the controls and then calls FormCreate itself to fill in the texts and the font, so the button
// has to exist by then. Once a report is attached, ShowPage rewrites the first label, and a cancel
// click hands the stop request back through that report's Terminated flag.
constexpr Integer CancelText = 47001, FontNameText = 47444, FontSizeText = 47445, CharsetText = 47337,
                  OfText = 47199;

TLabel* MakeLabel(TR2ProgressForm* Form, Integer Top)
{
    auto* label = new TLabel(Form);
    label->SetParent(Form);
    label->SetAutoSize(false);
    label->SetAlignment(taCenter);
    label->SetBounds(20, Top, 237, 13);
    return label;
}

}  // namespace

TR2ProgressForm::TR2ProgressForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biMinimize, biMaximize});
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    SetClientWidth(278);
    SetClientHeight(106);
    Label1 = MakeLabel(this, 26);
    Label1->SetName("Label1");
    Label2 = MakeLabel(this, 42);
    Label2->SetName("Label2");
    btnCancel = new TButton(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(this);
    btnCancel->SetBounds(100, 68, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetTabOrder(0);
    btnCancel->OnClick = TNotifyEvent(this, &TR2ProgressForm::btnCancelClick);
    FormCreate(this);
}

void TR2ProgressForm::FormCreate(TObject*)
{
    GetFont()->SetName(LibraryText(FontNameText));
    // A library text that is not a number falls back to 9 here, and to 134 for the charset below,
    // so a bad text raises no error.
    GetFont()->SetSize(StrToIntDef(LibraryText(FontSizeText), 9));
    GetFont()->SetCharset(Byte(StrToIntDef(LibraryText(CharsetText), 134)));
    btnCancel->SetCaption(LibraryText(CancelText));
}

void TR2ProgressForm::Attach(TR2Report* Report)
{
    report_ = Report;
    Label2->SetCaption(String());
}

void TR2ProgressForm::ShowPage(Integer PageNo)
{
    // The page count is known in the final pass of two, and while the report is exported.
    String text = CaptionPrefix + "  " + IntToStr(PageNo);
    TR2Report* master = report_ ? report_->GetMasterReport() : nullptr;
    // With no report attached master is null, and the page number is shown without a total.
    if (master && ((master->DoublePass && master->FinalPass) || master->ExportFilter))
        text += Format(" %s %d", {LibraryText(OfText), master->TotalPages});
    Label1->SetCaption(text);
}

void TR2ProgressForm::btnCancelClick(TObject*)
{
    // With no report attached the click just closes the form.
    if (report_)
        report_->Terminated = true;
    SetModalResult(mrCancel);
    Close();
}

void PublishProgressForm()
{
    using F = TR2ProgressForm;
    plat::Published<F>().Method("FormCreate", &F::FormCreate).Method("btnCancelClick", &F::btnCancelClick);
}
