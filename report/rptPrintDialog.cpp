/*
 * Shows the print dialog as a window built in code over a model that holds the choices and judges
 * them. The constructor fills the controls from the model. A new printer or print mode is written
 * back at once, because the port and the sheet list shown depend on it, while the other choices
 * wait in their controls until OK. OK copies them to the model and asks it to confirm, and the
 * answer closes the window or keeps it open with an error. The outcome is read from the model
 * afterwards, not from the window's modal result.
 */
#include "report/rptPrintDialog.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/StdWindowClasses.h"
#include "platform/ui/Dialogs.h"
#include "report/rptHelp.h"
#include "report/rptOptions.h"
#include "report/rptPreviewWindow.h"
#include "report/rptPrintDialogModel.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

namespace {

// An edit box that takes digits only, typed or pasted (the edit's number style).
class TDigitsEdit : public TEdit {
public:
    using TEdit::TEdit;

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TEdit::CreateParams(Params);
        // Added after the base has filled Params, so the edit keeps its other styles. The style
        // filters the user's input only: a text set from code is shown as it is.
        Params.Style |= ES_NUMBER;
    }
};

// Bounds carries left, top, width and height, not two corners: TRect(212, 104, 200, 112) gives a
// box from 212 to 412 across and from 104 to 216 down.
TGroupBox* Group(TForm* Form, TRect Bounds, Integer Caption)
{
    auto* box = new TGroupBox(Form);
    box->SetParent(Form);
    box->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom);
    box->SetCaption(GetResourceString(Caption));
    return box;
}

// A label of a fixed box: a mirrored layout mirrors the box and sets the text against its
// right edge, whatever the text becomes later (the port follows the printer).
TLabel* Label(TWinControl* Parent, Integer Left, Integer Top, Integer Width, const String& Caption)
{
    // The owner is the parent's owner, which is the form for a group box, so the form frees the
    // label; the group box only places it. The helpers below do the same.
    auto* label = new TLabel(Parent->GetOwner());
    label->SetParent(Parent);
    label->SetAutoSize(false);
    label->SetBounds(Left, Top, Width, 13);
    label->SetCaption(Caption);
    return label;
}

// The user can pick but not type. An Index of -1 leaves nothing selected.
TComboBox* List(TWinControl* Parent, Integer Left, Integer Top, Integer Width, const std::vector<String>& Items,
                Integer Index)
{
    auto* list = new TComboBox(Parent->GetOwner());
    list->SetParent(Parent);
    list->SetStyle(csDropDownList);
    list->SetBounds(Left, Top, Width, 21);
    for (const String& item : Items)
        list->GetItems()->Add(item);
    // Set after the items are in, since an empty list has nothing to select.
    list->SetItemIndex(Index);
    return list;
}

// T can be a control that is made from an owner and has a caption, here a check box or a radio
// button. Radio buttons exclude one another within one parent, so those of one choice must share
// theirs.
template <class T>
T* Choice(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Caption)
{
    auto* box = new T(Parent->GetOwner());
    box->SetParent(Parent);
    box->SetBounds(Left, Top, Width, 17);
    box->SetCaption(GetResourceString(Caption));
    return box;
}

// A hidden image holding one of the program's bitmaps.
TImage* HiddenImage(TWinControl* Parent, const char* Name)
{
    auto* image = new TImage(Parent->GetOwner());
    image->SetParent(Parent);
    // The image only holds the bitmap, which CopiesPBPaint draws from.
    image->SetVisible(false);
    image->SetAutoSize(true);
    image->GetPicture()->GetBitmap()->LoadFromResourceName(Name);
    return image;
}

// An owner-drawn list item: the background in the state's colours, a picture of the list
// at (ImageX, ImageY) and the text at (TextX, TextY), all from the item's corner.
void DrawPictureItem(TComboBox* List, Integer Index, const TRect& Rect, TOwnerDrawState State,
                     TCustomImageList* Images, Integer Image, TPoint ImageAt, TPoint TextAt)
{
    TCanvas* canvas = List->GetCanvas();
    canvas->GetBrush()->SetColor(State.Contains(odSelected) ? clHighlight : clWindow);
    canvas->GetFont()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
    canvas->FillRect(Rect);
    // Without a list, or with a number outside it, the item is drawn without a picture.
    if (Images && Image >= 0 && Image < Images->GetCount())
        Images->Draw(canvas, Rect.Left + ImageAt.X, Rect.Top + ImageAt.Y, Image);
    // The index can be -1 when the box is drawn with nothing selected; then there is no text to
    // fetch.
    if (Index >= 0 && Index < List->GetItems()->GetCount()) {
        // A clear brush draws the letters without a box of their own behind them. It is set back
        // to solid for the next item's fill.
        canvas->GetBrush()->SetStyle(bsClear);
        canvas->TextOut(Rect.Left + TextAt.X, Rect.Top + TextAt.Y, List->GetItems()->GetStrings(Index));
        canvas->GetBrush()->SetStyle(bsSolid);
    }
}

} // namespace

TrptPrintDialog::TrptPrintDialog(TComponent* AOwner, TrptPrintDialogModel& AModel) : TForm(AOwner), model_(AModel)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    rptOpenHelpOnF1(this);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetCaption(GetResourceString(200));
    // Positions are fixed pixels: the groups stand in two columns, 8 to 208 and 212 to 412, which
    // leaves a margin of 8 in the width of 420.
    SetClientWidth(420);
    SetClientHeight(374);

    Label12 = Group(this, TRect(8, 4, 404, 96), 201);
    NameL = Label(Label12, 12, 22, 48, GetResourceString(212));
    PrintersCB = List(Label12, 64, 18, 236, model_.GetPrinters(), model_.GetPrinterIndex());
    PrintersCB->SetStyle(csOwnerDrawFixed);
    if (Screen->GetPixelsPerInch() > 96)
        PrintersCB->SetItemHeight(19);
    // Each printer gets the same picture, number 2. In an item 19 high it starts (19 - 16) / 2 = 1
    // pixel down; the text starts at 24, 6 pixels after the picture's right edge at 18.
    PrintersCB->OnDrawItem = TDrawItemEvent([this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
        DrawPictureItem(PrintersCB, Index, Rect, State, rptPreviewButtonImages(), 2, {2, (Rect.Height() - 16) / 2},
                        {24, (Rect.Height() - PrintersCB->GetCanvas()->TextHeight("Wg")) / 2});
    });
    PrintersCB->OnChange = TNotifyEvent(this, &TrptPrintDialog::PrintersCBChange);
    PropButton = new TButton(this);
    PropButton->SetParent(Label12);
    PropButton->SetBounds(310, 17, 82, 23);
    PropButton->SetCaption(GetResourceString(209));
    PropButton->OnClick = TNotifyEvent(this, &TrptPrintDialog::PropButtonClick);
    WhereL = Label(Label12, 12, 48, 48, GetResourceString(208));
    // Empty until ShowPrinter fills in the port at the end of the constructor.
    WhereL1 = Label(Label12, 64, 48, 236, "");
    FileCB = Choice<TCheckBox>(Label12, 12, 70, 200, 210);
    FileCB->SetChecked(model_.GetPrintToFile());

    Label1 = Group(this, TRect(8, 104, 200, 112), 202);
    AllRB = Choice<TRadioButton>(Label1, 12, 18, 176, 3);
    CurPageRB = Choice<TRadioButton>(Label1, 12, 38, 176, 4);
    PageNumbersRB = Choice<TRadioButton>(Label1, 12, 60, 50, 5);
    PageNumbersE = new TEdit(this);
    PageNumbersE->SetParent(Label1);
    PageNumbersE->SetBounds(64, 58, 124, 21);
    // Filled before OnChange is attached, so that showing the stored numbers does not count as
    // typing them and choose the page numbers button.
    PageNumbersE->SetText(model_.GetPageNumbers());
    PageNumbersE->OnChange = TNotifyEvent(this, &TrptPrintDialog::PageNumbersEChange);
    PageNumbersE->OnEnter = TNotifyEvent(this, &TrptPrintDialog::PageNumbersEEnter);
    DescrL = Label(Label1, 12, 82, 176, GetResourceString(9));
    DescrL->SetWordWrap(true);
    // Replaces the one-line height of 13 that Label gives with room for two wrapped lines.
    DescrL->SetBounds(12, 80, 176, 26);
    switch (model_.GetPageChoice()) {
    case TrptPrintDialogModel::TPageChoice::All: AllRB->SetChecked(true); break;
    case TrptPrintDialogModel::TPageChoice::CurrentPage: CurPageRB->SetChecked(true); break;
    case TrptPrintDialogModel::TPageChoice::PageNumbers: PageNumbersRB->SetChecked(true); break;
    }
    // Attached after the stored choice is set, so that only a later click moves the focus.
    PageNumbersRB->OnClick = TNotifyEvent(this, &TrptPrintDialog::PageNumbersRBClick);

    Label2 = Group(this, TRect(212, 104, 200, 112), 205);
    CopiesL = Label(Label2, 12, 22, 48, GetResourceString(203));
    CopiesE = new TDigitsEdit(this);
    CopiesE->SetParent(Label2);
    CopiesE->SetBounds(64, 18, 60, 21);
    UpDown1 = new TUpDown(this);
    UpDown1->SetParent(Label2);
    UpDown1->SetMin(1);
    UpDown1->SetMax(rptMaxCopies);
    UpDown1->SetAssociate(CopiesE);
    // The arrows start from the copies shown; the field keeps the text as the options
    // have it, so that a count below one is seen and refused on OK.
    UpDown1->SetPosition(Max(StrToIntDef(model_.GetCopies(), 1), 1));
    // Comes after the position, because the linked arrows write their own number into the field.
    // With a stored "0" the arrows stand at Max(0, 1) = 1 while the field shows "0"; a text that
    // is no number also starts them at 1.
    CopiesE->SetText(model_.GetCopies());
    CollateImg = HiddenImage(Label2, "RPTCOLLATE");
    NonCollateImg = HiddenImage(Label2, "RPTNONCOLLATE");
    CopiesPB = new TPaintBox(this);
    CopiesPB->SetParent(Label2);
    CopiesPB->SetBounds(8, 50, 84, 40);
    CopiesPB->OnPaint = TNotifyEvent(this, &TrptPrintDialog::CopiesPBPaint);
    CollateCB = Choice<TCheckBox>(Label2, 100, 62, 92, 204);
    CollateCB->SetChecked(model_.GetCollate());
    CollateCB->OnClick = TNotifyEvent(this, &TrptPrintDialog::CollateCBClick);

    ScaleGB = Group(this, TRect(8, 220, 200, 112), 213);
    PrintModeIL = new TImageList(64, 32, this);
    PrintModeIL->ResourceLoad(rtBitmap, "RPTPRINTMODES", clOlive);
    PrintModeCB = List(ScaleGB, 12, 18, 176, model_.GetPrintModes(), model_.GetPrintMode());
    PrintModeCB->SetStyle(csOwnerDrawFixed);
    PrintModeCB->SetItemHeight(34);
    // The item's index is also its picture's, so the strip must keep the order of the model's
    // print modes. The height of 34 is the picture's 32 with a pixel above and below; the text at
    // 74 leaves 8 after the picture's right edge at 66.
    PrintModeCB->OnDrawItem = TDrawItemEvent([this](TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
        DrawPictureItem(PrintModeCB, Index, Rect, State, PrintModeIL, Index, {2, 1}, {74, 10});
    });
    PrintModeCB->OnChange = TNotifyEvent(this, &TrptPrintDialog::PrintModeCBChange);
    PagSizeL = Label(ScaleGB, 12, 62, 176, GetResourceString(214));
    PagPageSizeCB = List(ScaleGB, 12, 78, 176, {}, -1);

    OtherGB = Group(this, TRect(212, 220, 200, 112), 207);
    PrintL = Label(OtherGB, 12, 22, 60, GetResourceString(206));
    PrintPagesCB = List(OtherGB, 76, 18, 112, model_.GetPrintPagesList(), model_.GetPrintPages());
    DuplexL = Label(OtherGB, 12, 48, 60, GetResourceString(216));
    DuplexCB = List(OtherGB, 76, 44, 112, model_.GetDuplexList(), model_.GetDuplex());
    OrderL = Label(OtherGB, 12, 74, 60, GetResourceString(211));
    OrderCB = List(OtherGB, 76, 70, 112, model_.GetOrderList(), model_.GetOrder());

    OkB = new TButton(this);
    OkB->SetParent(this);
    OkB->SetBounds(256, 342, 75, 25);
    OkB->SetCaption(GetResourceString(1));
    OkB->SetDefault(true);
    OkB->OnClick = TNotifyEvent(this, &TrptPrintDialog::OkBClick);
    CancelB = new TButton(this);
    CancelB->SetParent(this);
    CancelB->SetBounds(337, 342, 75, 25);
    CancelB->SetCaption(GetResourceString(2));
    CancelB->SetCancel(true);
    // Closes the window without copying the controls to the model. A printer or mode changed
    // earlier is already there; TrptPreviewPages::Print calls the model's Cancel when the dialog
    // was not confirmed.
    CancelB->SetModalResult(mrCancel);

    // Needs the port label and the sheet list, so it runs once all controls exist.
    ShowPrinter();
    // Laid out mirrored where the language is written from right to left.
    if (UseRightToLeftAlignment()) FlipChildren(true);
}

void TrptPrintDialog::ShowPrinter()
{
    WhereL1->SetCaption(model_.GetPort());
    ShowSheets();
}

void TrptPrintDialog::ShowSheets()
{
    PagPageSizeCB->GetItems()->Clear();
    for (const String& sheet : model_.GetSheets())
        PagPageSizeCB->GetItems()->Add(sheet);
    // Clearing the list dropped its selection, so the model's index is set again after the refill.
    PagPageSizeCB->SetItemIndex(model_.GetSheetIndex());
    PagPageSizeCB->SetEnabled(model_.GetSheetsEnabled());
}

// Only marks the box for repainting; CopiesPBPaint then picks the picture by the check box.
void TrptPrintDialog::CollateCBClick(TObject*) { CopiesPB->Invalidate(); }

void TrptPrintDialog::CopiesPBPaint(TObject*)
{
    TCanvas* canvas = CopiesPB->GetCanvas();
    // The bitmap is drawn transparently, so the form's colour is laid down first, or the previous
    // picture would show through.
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(TRect(0, 0, CopiesPB->GetWidth(), CopiesPB->GetHeight()));
    TImage* image = CollateCB->GetChecked() ? CollateImg : NonCollateImg;
    DrawTransparentBitmap(canvas, 0, 0, image->GetPicture()->GetBitmap());
}

void TrptPrintDialog::PrintersCBChange(TObject*)
{
    // Stored first, while the index still refers to the old printer's sheets. ShowPrinter then
    // rebuilds the list from the model.
    model_.SetSheetIndex(PagPageSizeCB->GetItemIndex());
    model_.SetPrinterIndex(PrintersCB->GetItemIndex());
    ShowPrinter();
}

void TrptPrintDialog::PropButtonClick(TObject*)
{
    model_.ShowPrinterProperties();
}

// Emptying the field leaves the chosen button as it is.
void TrptPrintDialog::PageNumbersEChange(TObject*)
{
    // Typing page numbers chooses them.
    if (!PageNumbersE->GetText().empty()) PageNumbersRB->SetChecked(true);
}

// Going into the page numbers chooses them.
void TrptPrintDialog::PageNumbersEEnter(TObject*) { PageNumbersRB->SetChecked(true); }

// Choosing page numbers goes to the field where they are typed.
void TrptPrintDialog::PageNumbersRBClick(TObject*)
{
    // While the constructor runs the form is not visible and cannot take the focus. When the click
    // came from PageNumbersEEnter the field already has it, and must not be focused again from its
    // own enter event.
    if (GetVisible() && !PageNumbersE->Focused() && PageNumbersE->CanFocus()) PageNumbersE->SetFocus();
}

void TrptPrintDialog::PrintModeCBChange(TObject*)
{
    // Stored before ShowSheets, which asks the model for the sheets and whether they can be
    // chosen.
    model_.SetPrintMode(PrintModeCB->GetItemIndex());
    ShowSheets();
}

void TrptPrintDialog::OkBClick(TObject*)
{
    // The printer is not copied here, as PrintersCBChange has already stored it. The texts go over
    // as typed, and Confirm judges them.
    model_.SetPrintToFile(FileCB->GetChecked());
    model_.SetPageNumbers(PageNumbersE->GetText());
    model_.SetPageChoice(AllRB->GetChecked()       ? TrptPrintDialogModel::TPageChoice::All
                         : CurPageRB->GetChecked() ? TrptPrintDialogModel::TPageChoice::CurrentPage
                                                   : TrptPrintDialogModel::TPageChoice::PageNumbers);
    model_.SetCopies(CopiesE->GetText());
    model_.SetCollate(CollateCB->GetChecked());
    model_.SetPrintMode(PrintModeCB->GetItemIndex());
    // A disabled list offers no choice, so the model keeps the sheet index it has.
    if (PagPageSizeCB->GetEnabled()) model_.SetSheetIndex(PagPageSizeCB->GetItemIndex());
    model_.SetPrintPages(PrintPagesCB->GetItemIndex());
    model_.SetDuplex(DuplexCB->GetItemIndex());
    model_.SetOrder(OrderCB->GetItemIndex());
    switch (model_.Confirm()) {
    case TrptPrintDialogModel::TConfirmation::Print:
        // Setting the modal result ends ShowModal once this handler returns.
        SetModalResult(mrOk);
        break;
    case TrptPrintDialogModel::TConfirmation::StayOpen:
        // The field is refilled with the copies the model now holds, and the message is closed
        // before the focus goes to the field at fault. An error that is not about page numbers
        // leads to the copies.
        CopiesE->SetText(model_.GetCopies());
        MessageDlg(model_.GetError(), mtError, TMsgDlgButtons{mbOK}, 0);
        if (model_.GetErrorField() == TrptPrintDialogModel::TField::PageNumbers)
            PageNumbersE->SetFocus();
        else
            CopiesE->SetFocus();
        break;
    case TrptPrintDialogModel::TConfirmation::Cancel:
        SetModalResult(mrCancel);
        break;
    }
}

// The window lives only for this call, and Dialog stays the caller's. The result of ShowModal is
// dropped because Confirm has left the outcome in the model.
void rptShowPrintDialogWindow(TrptPrintDialogModel& Dialog)
{
    TrptPrintDialog form(Application, Dialog);
    form.ShowModal();
}
