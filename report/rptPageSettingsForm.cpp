/*
 * A modal dialog that edits the paper, orientation and margins of one report page. FormShow fills
 * the controls from Page and the current printer, SizeCBClick recalculates the sides when paper or
 * orientation changes, FormCloseQuery reads and checks the entries into accepted_, and FormHide
 * writes them to the page. While updating_ is set, the change handlers ignore texts written by the
 * code itself. shown_ remembers the exact millimetres behind the rounded texts.
 */
#include "report/rptPageSettingsForm.h"

#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Dialogs.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptPages.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

namespace {

// The paper number that stands for sides entered by the user instead of those of a standard sheet.
constexpr Integer CustomPaper = 256;

// The form becomes the owner of the control, while Parent is the container its bounds are relative
// to.
template <class C>
C* Place(TForm* Form, TWinControl* Parent, TRect Bounds)
{
    auto* c = new C(Form);
    c->SetParent(Parent);
    c->SetBoundsRect(Bounds);
    return c;
}

TLabel* Caption(TForm* Form, TWinControl* Parent, Integer Left, Integer Top, const String& Text)
{
    auto* l = Place<TLabel>(Form, Parent, Bounds(Left, Top, 50, 13));
    l->SetCaption(Text);
    return l;
}

// May return null when there is no current printer, so each caller tests the result. The device is
// initialised first because the callers go on to read its papers and sizes.
TrptCustomPrinter* CurrentPrinter()
{
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    if (printer) printer->InitDevice();
    return printer;
}

} // namespace

TrptPageSettingsForm::TrptPageSettingsForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // Lets the form see keys before the focused control does, so that F1 also works from within an
    // edit.
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetClientWidth(286);
    SetClientHeight(359);

    SizeL = Place<TGroupBox>(this, this, Bounds(4, 4, 277, 101));
    SizeCB = Place<TComboBox>(this, SizeL, Bounds(8, 18, 261, 21));
    SizeCB->SetStyle(csDropDownList);
    SizeCB->OnChange = TNotifyEvent(this, &TrptPageSettingsForm::SizeCBClick);
    WidthL = Caption(this, SizeL, 8, 50, "");
    WidthE = Place<TEdit>(this, SizeL, Bounds(64, 46, 45, 21));
    UnitL1 = Caption(this, SizeL, 114, 50, "");
    HeightL = Caption(this, SizeL, 8, 74, "");
    HeightE = Place<TEdit>(this, SizeL, Bounds(64, 70, 45, 21));
    UnitL2 = Caption(this, SizeL, 114, 74, "");
    // Both sides share one handler, since typing either of them has the same effect on the paper
    // choice.
    WidthE->OnChange = TNotifyEvent(this, &TrptPageSettingsForm::WidthEChange);
    HeightE->OnChange = TNotifyEvent(this, &TrptPageSettingsForm::WidthEChange);

    OrientationL = Place<TGroupBox>(this, this, Bounds(4, 108, 277, 65));
    PortraitRB = Place<TRadioButton>(this, OrientationL, Bounds(60, 18, 200, 17));
    LandscapeRB = Place<TRadioButton>(this, OrientationL, Bounds(60, 40, 200, 17));
    // Checked before OnClick is attached: the handler uses the two page symbols, which are created
    // only further down.
    PortraitRB->SetChecked(true);
    PortraitRB->OnClick = TNotifyEvent(this, &TrptPageSettingsForm::PortraitRBClick);
    LandscapeRB->OnClick = TNotifyEvent(this, &TrptPageSettingsForm::PortraitRBClick);
    // Page symbols: a sheet upright and on its side.
    PortraitImg = Place<TShape>(this, OrientationL, Bounds(16, 20, 26, 32));
    LandscapeImg = Place<TShape>(this, OrientationL, Bounds(13, 23, 32, 26));
    LandscapeImg->SetVisible(false);

    MarginsL = Place<TGroupBox>(this, this, Bounds(4, 176, 277, 73));
    LeftL = Caption(this, MarginsL, 8, 22, "");
    MarginLeftE = Place<TEdit>(this, MarginsL, Bounds(64, 18, 40, 21));
    UnitL3 = Caption(this, MarginsL, 108, 22, "");
    TopL = Caption(this, MarginsL, 8, 46, "");
    MarginTopE = Place<TEdit>(this, MarginsL, Bounds(64, 42, 40, 21));
    UnitL4 = Caption(this, MarginsL, 108, 46, "");
    RightL = Caption(this, MarginsL, 150, 22, "");
    MarginRightE = Place<TEdit>(this, MarginsL, Bounds(212, 18, 40, 21));
    UnitL5 = Caption(this, MarginsL, 256, 22, "");
    BottomL = Caption(this, MarginsL, 150, 46, "");
    MarginBottomE = Place<TEdit>(this, MarginsL, Bounds(212, 42, 40, 21));
    UnitL6 = Caption(this, MarginsL, 256, 46, "");

    OtherL = Place<TGroupBox>(this, this, Bounds(4, 252, 277, 65));
    ApplyToCurRB = Place<TRadioButton>(this, OtherL, Bounds(12, 18, 250, 17));
    ApplyToAllRB = Place<TRadioButton>(this, OtherL, Bounds(12, 40, 250, 17));
    ApplyToCurRB->SetChecked(true);

    OKB = Place<TButton>(this, this, Bounds(126, 328, 75, 25));
    OKB->SetDefault(true);
    // FormCloseQuery and FormHide recognise acceptance by this result; with any other one the page
    // stays unchanged.
    OKB->SetModalResult(mrOk);
    CancelB = Place<TButton>(this, this, Bounds(206, 328, 75, 25));
    CancelB->SetCancel(true);
    CancelB->SetModalResult(mrCancel);

    OnShow = TNotifyEvent(this, &TrptPageSettingsForm::FormShow);
    OnCloseQuery = TCloseQueryEvent(this, &TrptPageSettingsForm::FormCloseQuery);
    OnHide = TNotifyEvent(this, &TrptPageSettingsForm::FormHide);
}

// Only reports the choice. FormHide changes Page alone, so carrying the settings over to other
// pages is up to the caller.
bool TrptPageSettingsForm::GetApplyToAll() const { return ApplyToAllRB->GetChecked(); }

// Unit settings 0, 2 and 3 are all edited in centimetres here. FormShow picks the unit label by
// the same three values, so both places have to change together.
Byte TrptPageSettingsForm::LengthUnits() const
{
    return Units == 0 || Units == 2 || Units == 3 ? unCentimetres : Units;
}

Extended TrptPageSettingsForm::ToUnits(Extended Millimetres) const
{
    return rptMMToUnits(LengthUnits(), Millimetres, true);
}

void TrptPageSettingsForm::ShowValue(TEdit* Edit, Extended Millimetres)
{
    Edit->SetText(FloatToStr2Decimals(ToUnits(Millimetres)));
    // The text is read back from the edit, so that Edited later compares it with exactly what the
    // control holds.
    shown_[Edit] = {Edit->GetText(), Millimetres};
}

// An unchanged text yields the remembered millimetres, free of rounding; typing the same text
// again counts as unchanged. Any other text is parsed, and one that is no valid length raises
// EConvertError, which the callers handle.
Extended TrptPageSettingsForm::Edited(TEdit* Edit, TLabel* Label) const
{
    auto at = shown_.find(Edit);
    if (at != shown_.end() && at->second.first == Edit->GetText()) return at->second.second;
    return rptReadPageLength(Edit->GetText(), Label->GetCaption(), LengthUnits(), true);
}

void TrptPageSettingsForm::FormShow(TObject*)
{
    // Without the flag, filling the edits would run WidthEChange and change the paper choice, and
    // the orientation buttons could make SizeCBClick replace the page's own sides with the
    // printer's.
    updating_ = true;
    // Lengths accepted in an earlier showing must not reach the page this time.
    accepted_.reset();
    SetCaption(GetResourceString(400));
    WidthL->SetCaption(GetResourceString(401));
    HeightL->SetCaption(GetResourceString(402));
    SizeL->SetCaption(GetResourceString(403));
    OrientationL->SetCaption(GetResourceString(404));
    LeftL->SetCaption(GetResourceString(405));
    TopL->SetCaption(GetResourceString(406));
    RightL->SetCaption(GetResourceString(407));
    BottomL->SetCaption(GetResourceString(408));
    MarginsL->SetCaption(GetResourceString(409));
    PortraitRB->SetCaption(GetResourceString(410));
    LandscapeRB->SetCaption(GetResourceString(411));
    OKB->SetCaption(GetResourceString(1));
    CancelB->SetCaption(GetResourceString(2));
    OtherL->SetCaption(GetResourceString(412));
    ApplyToCurRB->SetCaption(GetResourceString(413));
    ApplyToAllRB->SetCaption(GetResourceString(414));

    // Without a report, Units keeps the value it had before.
    if (Report) {
        Units = rptReadUnits(*Report->GetIniFile());
    }
    String unit;
    if (Units == 0 || Units == 2 || Units == 3)
        unit = GetResources()->Get("uCm");
    else if (Units == 1)
        unit = GetResources()->Get("uInch");
    for (TLabel* l : {UnitL1, UnitL2, UnitL3, UnitL4, UnitL5, UnitL6}) l->SetCaption(unit);

    if (TrptCustomPrinter* printer = CurrentPrinter()) {
        // The list has to be filled before an index in it can be selected. A page size the printer
        // does not know selects the custom entry instead.
        SizeCB->GetItems()->Assign(*printer->GetPaperList());
        Integer index = Page ? printer->IndexOfPaper(Page->GetPaperSize()) : -1;
        SizeCB->SetItemIndex(index >= 0 ? index : printer->IndexOfPaper(CustomPaper));
    }
    if (Page) {
        ShowValue(WidthE, Page->GetPaperWidth());
        ShowValue(HeightE, Page->GetPaperHeight());
        PortraitRB->SetChecked(Page->GetOrientation() == poPortrait);
        LandscapeRB->SetChecked(Page->GetOrientation() == poLandscape);
        ShowValue(MarginLeftE, Page->GetLeftMargin());
        ShowValue(MarginRightE, Page->GetRightMargin());
        ShowValue(MarginTopE, Page->GetTopMargin());
        ShowValue(MarginBottomE, Page->GetBottomMargin());
    }
    // Called while updating_ is still set, so it only brings the page symbols in line with the
    // buttons: SizeCBClick returns at once and the page's sides stay as shown.
    PortraitRBClick(nullptr);
    updating_ = false;
}

void TrptPageSettingsForm::PortraitRBClick(TObject*)
{
    PortraitImg->SetVisible(PortraitRB->GetChecked());
    LandscapeImg->SetVisible(LandscapeRB->GetChecked());
    // Turning the sheet changes its sides just as another paper does, so both go through the same
    // calculation.
    SizeCBClick(nullptr);
}

void TrptPageSettingsForm::SizeCBClick(TObject*)
{
    if (updating_) return;
    TrptCustomPrinter* printer = CurrentPrinter();
    if (!printer) return;
    // The flag holds while this runs, also when an edit holds no number.
    updating_ = true;
    // The destructor lowers the flag on every way out, including the early return in the handler
    // below and exceptions not caught here. A flag left set would make the dialog ignore all later
    // changes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{updating_};
    // Determined before the edits are read, because the handler below needs it to decide whether
    // unreadable sides matter.
    Integer paper = printer->PaperNameToNumber(SizeCB->GetText());
    // For a standard paper with unreadable edits, a side that could not be read goes to the
    // printer as 0, and the sides shown afterwards are the printer's.
    Extended w = 0, h = 0;
    try {
        w = Edited(WidthE, WidthL);
        h = Edited(HeightE, HeightL);
    } catch (const EConvertError&) {
        // A custom size being typed is not a number yet: its texts stay until OK tells
        // why they are refused. A standard paper shows its own sides whatever they hold.
        if (paper == CustomPaper) return;
    }
    TPrinterOrientation orientation = PortraitRB->GetChecked() ? poPortrait : poLandscape;
    // A custom size is given turned, so switching the orientation swaps its sides.
    if (paper == CustomPaper)
        printer->SelectPaper(paper, orientation, h, w);
    else
        printer->SelectPaper(paper, orientation, w, h);
    // updating_ is still set here, so writing the two sides does not count as typing and the
    // chosen paper stays selected.
    WidthE->SetText(FloatToStr2Decimals(ToUnits(printer->GetPaperWidth())));
    HeightE->SetText(FloatToStr2Decimals(ToUnits(printer->GetPaperHeight())));
}

void TrptPageSettingsForm::WidthEChange(TObject*)
{
    // A side typed by hand selects the first entry of the paper list, as the sides may no longer
    // match the paper chosen before.
    if (!updating_) SizeCB->SetItemIndex(0);
}

void TrptPageSettingsForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // Cancelling skips the check, so a half-typed number cannot keep the user in the dialog.
    if (GetModalResult() != mrOk || !Page) return;
    // Sizes and margins the user left as shown keep the exact values shown: the two-decimal
    // text in the user's unit would otherwise turn 210 mm into 210.058 mm.
    try {
        const TPageLengths l{Edited(WidthE, WidthL),       Edited(HeightE, HeightL),   Edited(MarginLeftE, LeftL),
                             Edited(MarginTopE, TopL),     Edited(MarginRightE, RightL), Edited(MarginBottomE, BottomL)};
        rptCheckPrintableArea({WidthL->GetCaption(), WidthE->GetText(), l.Width},
                              {HeightL->GetCaption(), HeightE->GetText(), l.Height},
                              {LeftL->GetCaption(), MarginLeftE->GetText(), l.Left},
                              {TopL->GetCaption(), MarginTopE->GetText(), l.Top},
                              {RightL->GetCaption(), MarginRightE->GetText(), l.Right},
                              {BottomL->GetCaption(), MarginBottomE->GetText(), l.Bottom});
        // Reached only when all six lengths could be read and the check raised nothing, so a
        // filled accepted_ always holds a complete, checked set.
        accepted_ = l;
    } catch (const EConvertError& e) {
        // The dialog stays open with the texts as typed, so the user can correct the entry the
        // message is about.
        CanClose = false;
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
    }
}

void TrptPageSettingsForm::FormHide(TObject*)
{
    // The page is written only after OK and a passed check. The lengths come from accepted_
    // instead of being parsed again, so nothing here can fail on a text.
    if (GetModalResult() != mrOk || !Page || !accepted_) return;
    // The lengths were read before the orientation's writer turns the page's margins.
    const TPageLengths l = *accepted_;
    // Orientation comes first because setting it turns the margins; the four margin calls below
    // then put the entered values in place. In the reverse order the entered margins would be
    // turned.
    Page->SetOrientation(PortraitRB->GetChecked() ? poPortrait : poLandscape);
    // Compared with the page's sides after the turn, so a side that already has the wanted length
    // is not set again.
    if (l.Width != Page->GetPaperWidth()) Page->SetPaperWidth(l.Width);
    if (l.Height != Page->GetPaperHeight()) Page->SetPaperHeight(l.Height);
    // Without a printer the name cannot be translated, and the page keeps the paper number it has
    // at this point.
    if (TrptCustomPrinter* printer = CurrentPrinter()) Page->SetPaperSize(printer->PaperNameToNumber(SizeCB->GetText()));
    Page->SetLeftMargin(l.Left);
    Page->SetRightMargin(l.Right);
    Page->SetTopMargin(l.Top);
    Page->SetBottomMargin(l.Bottom);
    // Comes after all setters, so that the dimensions and then the alignment of the page's objects
    // are worked out once from the final paper, orientation and margins.
    Page->UpdateDimensions();
    Page->AlignChildren();
}
