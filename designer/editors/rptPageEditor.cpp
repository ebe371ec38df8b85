/*
 * Edits the paper, margins, columns and other options of the designer's current page. Lengths are
 * millimetres in TrptPageLayout and text in the designer's unit in the edits; ShowLength and
 * ReadLength convert between the two. FormShow fills the controls from the page, the click and
 * change handlers keep the paper list, the size and the columns in step, and FormCloseQuery reads
 * everything back and applies it on OK. The handlers share updating_, which silences them while
 * code fills the controls, and shown_, the orientation the two size edits currently stand for.
 */
#include "designer/editors/rptPageEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/Dialogs.h"
#include "report/rptDesign.h"
#include "report/rptHelp.h"
#include "report/rptPages.h"
#include "report/rptPrinter.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <cmath>

namespace {

// The paper number whose sides are typed by the user. UpdatePaper keeps unreadable size texts only
// for this number, and ReadFields falls back to it when there is no printer.
constexpr Integer CustomPaper = 256;

// Fills the list with the names and selects entry Index; -1 (a number the printer lacks)
// selects the first entry, the printer's default tray or custom paper size.
void FillNumbered(TComboBox* Combo, TStringList* Names, Integer Index)
{
    // The list is filled before the entry is selected, because an index is only meaningful against
    // the new items.
    Combo->GetItems()->Assign(*Names);
    Combo->SetItemIndex(Index < 0 ? 0 : Index);
}

} // namespace

// The owner may lack a designer; designer_ is then null and lengths are shown in centimetres.
TrptPageEditorForm::TrptPageEditorForm(TComponent* AOwner) : TForm(AOwner), designer_(rptDesignerOf(AOwner))
{
    rptSetupEditorDialog(this, 299, 383, 2700);
    // The unit name has to be known before the first AddLength call below, which copies it into
    // the label behind each edit.
    switch (designer_ ? designer_->Units : 0) {
    case 1: unit_ = GetResources()->Get("uInch"); break;
    case 2: unit_ = GetResources()->Get("uPix"); break;
    case 3: unit_ = GetResources()->Get("uChar"); break;
    default: unit_ = GetResources()->Get("uCm"); break;
    }

    PageControl = rptPlace<TPageControl>(this, this, 4, 4, 291, 343);
    PaperTS = new TTabSheet(this);
    PaperTS->SetPageControl(PageControl);
    PaperTS->SetCaption(GetResourceString(2701));
    OtherTS = new TTabSheet(this);
    OtherTS->SetPageControl(PageControl);
    OtherTS->SetCaption(GetResourceString(2716));
    PageControl->SetActivePage(PaperTS);

    auto* sizeGB = rptPlace<TGroupBox>(this, PaperTS, 6, 4, 271, 96);
    sizeGB->SetCaption(GetResourceString(2704));
    PaperCB = rptPlace<TComboBox>(this, sizeGB, 8, 18, 255, 21);
    PaperCB->SetStyle(csDropDownList);
    PaperCB->OnClick = TNotifyEvent(this, &TrptPageEditorForm::PaperClick);
    // AddLength also hands back the caption label through its fifth argument. These labels are
    // kept because their captions name the field when a length is read or checked.
    WidthE = AddLength(sizeGB, 8, 46, 2702, widthL_);
    HeightE = AddLength(sizeGB, 8, 70, 2703, heightL_);
    WidthE->OnChange = TNotifyEvent(this, &TrptPageEditorForm::SizeChange);
    HeightE->OnChange = TNotifyEvent(this, &TrptPageEditorForm::SizeChange);

    auto* orientationGB = rptPlace<TGroupBox>(this, PaperTS, 6, 104, 271, 66);
    orientationGB->SetCaption(GetResourceString(2705));
    PortraitRB = rptPlace<TRadioButton>(this, orientationGB, 8, 18, 150, 17);
    PortraitRB->SetCaption(GetResourceString(2714));
    PortraitRB->OnClick = TNotifyEvent(this, &TrptPageEditorForm::OrientationClick);
    LandscapeRB = rptPlace<TRadioButton>(this, orientationGB, 8, 40, 150, 17);
    LandscapeRB->SetCaption(GetResourceString(2715));
    LandscapeRB->OnClick = TNotifyEvent(this, &TrptPageEditorForm::OrientationClick);
    PortraitImg = rptImagePicture(this, orientationGB, 200, 22, rptPortraitImage);
    LandscapeImg = rptImagePicture(this, orientationGB, 200, 22, rptLandscapeImage);

    auto* marginsGB = rptPlace<TGroupBox>(this, PaperTS, 6, 174, 271, 70);
    marginsGB->SetCaption(GetResourceString(2710));
    LeftE = AddLength(marginsGB, 8, 18, 2706, leftL_, 48);
    TopE = AddLength(marginsGB, 8, 42, 2707, topL_, 48);
    RightE = AddLength(marginsGB, 140, 18, 2708, rightL_, 48);
    BottomE = AddLength(marginsGB, 140, 42, 2709, bottomL_, 48);

    auto* binsGB = rptPlace<TGroupBox>(this, PaperTS, 6, 248, 271, 68);
    binsGB->SetCaption(GetResourceString(2711));
    AddLabel(binsGB, 8, 20, 2712);
    FirstBinCB = rptPlace<TComboBox>(this, binsGB, 80, 16, 183, 21);
    FirstBinCB->SetStyle(csDropDownList);
    AddLabel(binsGB, 8, 44, 2713);
    OtherBinCB = rptPlace<TComboBox>(this, binsGB, 80, 40, 183, 21);
    OtherBinCB->SetStyle(csDropDownList);

    auto* columnsGB = rptPlace<TGroupBox>(this, OtherTS, 6, 4, 271, 140);
    columnsGB->SetCaption(GetResourceString(2717));
    AddLabel(columnsGB, 8, 20, 2718);
    ColumnsE = rptPlace<TEdit>(this, columnsGB, 100, 16, 44, 21);
    // The count cannot be typed, only changed through the up-down control, whose click runs
    // ColumnsClick and recalculates the columns.
    ColumnsE->SetReadOnly(true);
    ColumnsUD = rptPlace<TUpDown>(this, columnsGB, 144, 16, 16, 21);
    ColumnsUD->SetMin(0);
    ColumnsUD->SetMax(32767);
    ColumnsUD->SetAssociate(ColumnsE);
    ColumnsUD->OnClick = TUDClickEvent(this, &TrptPageEditorForm::ColumnsClick);
    ColumnWidthE = AddLength(columnsGB, 8, 44, 2719, columnWidthL_, 92);
    positionsL_ = AddLabel(columnsGB, 8, 72, 2720);
    PositionsM = rptPlace<TMemo>(this, columnsGB, 100, 68, 90, 64);
    PositionsM->SetScrollBars(ssVertical);

    auto* otherGB = rptPlace<TGroupBox>(this, OtherTS, 6, 148, 271, 166);
    otherGB->SetCaption(GetResourceString(2721));
    AddLabel(otherGB, 8, 20, 2722);
    DuplexCB = rptPlace<TComboBox>(this, otherGB, 100, 16, 163, 21);
    DuplexCB->SetStyle(csDropDownList);
    // The order of the names has to follow the values of TrptDuplexMode, since FormShow uses the
    // mode as the list index and ReadFields casts the index back to a mode.
    for (const char* name : {"dupDefault", "dupVert", "dupHorz", "dupSimpl"})
        DuplexCB->GetItems()->Add(GetResources()->Get(name));
    // The order fixes both position and caption: box i takes resource 2723 + i. The last one,
    // EndlessHeightCB, gets 2727 and a top of 46 + 4 * 23 = 138, so it ends at 155 inside the
    // group's 166.
    TCheckBox** boxes[] = {&PrintOnPreviousCB, &MirrorMarginsCB, &LargeHeightCB, &EndlessWidthCB, &EndlessHeightCB};
    for (Integer i = 0; i < 5; ++i) {
        *boxes[i] = rptPlace<TCheckBox>(this, otherGB, 8, 46 + i * 23, 255, 17);
        (*boxes[i])->SetCaption(GetResourceString(2723 + i));
    }

    TrptOkCancel buttons = rptAddOkCancel(this, 141, 353);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    OnShow = TNotifyEvent(this, &TrptPageEditorForm::FormShow);
    // The page is written from this event and not after the dialog has closed, so an unreadable
    // field can still keep the dialog open.
    OnCloseQuery = TCloseQueryEvent(this, &TrptPageEditorForm::FormCloseQuery);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TLabel* TrptPageEditorForm::AddLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Id)
{
    auto* label = rptPlace<TLabel>(this, Parent, Left, Top, 90, 13);
    label->SetCaption(GetResourceString(Id));
    return label;
}

// Places a caption, an edit and a unit label in one row, returning the edit and storing the
// caption label in Label.
TEdit* TrptPageEditorForm::AddLength(TWinControl* Parent, Integer Left, Integer Top, Integer Id, TLabel*& Label,
                                     Integer EditOffset)
{
    Label = AddLabel(Parent, Left, Top + 4, Id);
    Label->SetWidth(EditOffset - 4);
    // The narrow edit lets two margins share a row: from a left of 8 with an offset of 48, the
    // edit covers 56 to 110 and the unit 114 to 138, just short of the second column at 140.
    const Integer width = EditOffset < 60 ? 54 : 70;
    auto* edit = rptPlace<TEdit>(this, Parent, Left + EditOffset, Top, width, 21);
    auto* unit = rptPlace<TLabel>(this, Parent, Left + EditOffset + width + 4, Top + 4, 24, 13);
    unit->SetCaption(unit_);
    return edit;
}

// Null without a designer, and also when the current page is of another class than TrptReportPage;
// FormShow and FormCloseQuery both check for it.
TrptReportPage* TrptPageEditorForm::Page() const
{
    return designer_ ? dynamic_cast<TrptReportPage*>(designer_->GetPage()) : nullptr;
}

// Portrait is also the answer when neither button is checked.
TPrinterOrientation TrptPageEditorForm::ChosenOrientation() const
{
    return LandscapeRB->GetChecked() ? poLandscape : poPortrait;
}

// Takes millimetres. Without a designer the value is divided by 10, so 210 is shown as 21
// centimetres.
String TrptPageEditorForm::ShowLength(Extended MM, bool Horizontal) const
{
    return FloatToStr2Decimals(designer_ ? designer_->MMToUnits(MM, Horizontal) : MM / 10);
}

// The reverse of ShowLength, returning millimetres. Text that is not a number ends in an
// EConvertError, which the callers have to expect; the label's caption is passed along to identify
// the field.
Extended TrptPageEditorForm::ReadLength(const String& Text, TLabel* Label, bool Horizontal) const
{
    return rptReadPageLength(Text, Label->GetCaption(), designer_ ? designer_->Units : unCentimetres, Horizontal);
}

void TrptPageEditorForm::FormShow(TObject*)
{
    TrptReportPage* page = Page();
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    if (!page || !printer) return;
    const TrptPageLayout layout = rptReadPageLayout(page);
    // Setting the edits and radio buttons fires their handlers. Without the flag, SizeChange would
    // switch the paper list to the custom entry as soon as the width is filled in.
    updating_ = true;
    FillNumbered(PaperCB, printer->GetPaperList(), printer->IndexOfPaper(layout.PaperSize));
    WidthE->SetText(ShowLength(layout.PaperWidth, true));
    HeightE->SetText(ShowLength(layout.PaperHeight, false));
    // Recorded together with the width and height just shown, so the closing OrientationClick
    // finds no change of orientation and does not turn them.
    shown_ = layout.Orientation;
    PortraitRB->SetChecked(layout.Orientation == poPortrait);
    LandscapeRB->SetChecked(layout.Orientation == poLandscape);
    LeftE->SetText(ShowLength(layout.LeftMargin, true));
    RightE->SetText(ShowLength(layout.RightMargin, true));
    TopE->SetText(ShowLength(layout.TopMargin, false));
    BottomE->SetText(ShowLength(layout.BottomMargin, false));
    FillNumbered(FirstBinCB, printer->GetBinList(), printer->IndexOfBin(layout.Bin));
    FillNumbered(OtherBinCB, printer->GetBinList(), printer->IndexOfBin(layout.BinOtherPages));
    ColumnsUD->SetPosition(layout.Columns);
    ColumnWidthE->SetText(ShowLength(layout.ColumnWidth, true));
    PositionsM->GetLines()->Clear();
    for (Extended position : layout.ColumnPositions) PositionsM->GetLines()->Add(ShowLength(position, true));
    PrintOnPreviousCB->SetChecked(layout.PrintOnPreviousPage);
    MirrorMarginsCB->SetChecked(layout.MirrorMargins);
    EndlessHeightCB->SetChecked(layout.EndlessHeight);
    EndlessWidthCB->SetChecked(layout.EndlessWidth);
    LargeHeightCB->SetChecked(layout.LargeDesignHeight);
    DuplexCB->SetItemIndex(layout.Duplex);
    updating_ = false;
    // Runs once the flag is off, since UpdatePaper does nothing while it is on. It picks the
    // matching picture and brings the sides in line with the selected paper.
    OrientationClick(nullptr);
}

void TrptPageEditorForm::OrientationClick(TObject*)
{
    PortraitImg->SetVisible(PortraitRB->GetChecked());
    LandscapeImg->SetVisible(LandscapeRB->GetChecked());
    UpdatePaper();
}

void TrptPageEditorForm::PaperClick(TObject*)
{
    UpdatePaper();
}

// Rewrites the width and height after a change of paper or orientation. The current texts are read
// first, because a custom size has no other source.
void TrptPageEditorForm::UpdatePaper()
{
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    if (updating_ || !printer) return;
    const Integer paper = printer->PaperNameToNumber(PaperCB->GetText());
    const TPrinterOrientation orientation = ChosenOrientation();
    Extended width = 0, height = 0;
    bool readable = true;
    // Failure is not reported here: the user may be halfway through typing, and the same fields
    // are read again, with a message, when the dialog closes with OK.
    try {
        width = ReadLength(WidthE->GetText(), widthL_, true);
        height = ReadLength(HeightE->GetText(), heightL_, false);
    } catch (const EConvertError&) {
        readable = false;
    }
    // Keeps the SetText calls below from reaching SizeChange, which would replace the paper just
    // chosen with the custom entry.
    updating_ = true;
    if (readable || paper != CustomPaper) {
        // A standard paper shows its own sides whatever the edits hold.
        const TrptPaperSides sides = rptPaperSides(printer, paper, orientation, shown_, width, height);
        WidthE->SetText(ShowLength(sides.Width, true));
        HeightE->SetText(ShowLength(sides.Height, false));
    } else if (orientation != shown_) {
        // A custom size being typed is not a number yet: its texts stay, turned with the page.
        const String typedWidth = WidthE->GetText();
        // With "abc" as width and "20" as height, turning the page gives "20" and "abc". The width
        // was saved first because this line overwrites it.
        WidthE->SetText(HeightE->GetText());
        HeightE->SetText(typedWidth);
    }
    // Updated on each pass, so clicking the same orientation again does not swap the sides back.
    shown_ = orientation;
    updating_ = false;
}

// A size typed by hand no longer belongs to the named paper, so the list moves to the custom
// entry. If there is no printer or it lacks that entry, the selection stays as it is.
void TrptPageEditorForm::SizeChange(TObject*)
{
    if (updating_) return;
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    const Integer custom = printer ? printer->IndexOfPaper(CustomPaper) : -1;
    if (custom >= 0) PaperCB->SetItemIndex(custom);
}

// Replaces the column width and the whole list of positions, including positions typed by hand,
// with a fresh split based on the page width, the side margins and the new count.
void TrptPageEditorForm::ColumnsClick(TObject*, TUDBtnType)
{
    if (updating_) return;
    TrptColumnSplit split;
    try {
        // All three lengths are read before any field is changed, so an unreadable one shows its
        // message and leaves the old column width and positions in place.
        split = rptSplitColumns(ReadLength(WidthE->GetText(), widthL_, true), ReadLength(LeftE->GetText(), leftL_, true),
                                ReadLength(RightE->GetText(), rightL_, true), ColumnsUD->GetPosition());
    } catch (const EConvertError& e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        return;
    }
    ColumnWidthE->SetText(ShowLength(split.Width, true));
    PositionsM->GetLines()->Clear();
    for (Extended position : split.Positions) PositionsM->GetLines()->Add(ShowLength(position, true));
}

// Gathers the whole form into a layout without touching the page. The first unreadable length
// throws and ends the reading, so the user gets one message at a time, in the order of the
// statements here.
TrptPageLayout TrptPageEditorForm::ReadFields() const
{
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    TrptPageLayout layout;
    layout.Orientation = ChosenOrientation();
    layout.PaperSize = printer ? printer->PaperNameToNumber(PaperCB->GetText()) : CustomPaper;
    layout.PaperWidth = ReadLength(WidthE->GetText(), widthL_, true);
    layout.PaperHeight = ReadLength(HeightE->GetText(), heightL_, false);
    layout.LeftMargin = ReadLength(LeftE->GetText(), leftL_, true);
    layout.RightMargin = ReadLength(RightE->GetText(), rightL_, true);
    layout.TopMargin = ReadLength(TopE->GetText(), topL_, false);
    layout.BottomMargin = ReadLength(BottomE->GetText(), bottomL_, false);
    // Without a printer the two bins keep the defaults of TrptPageLayout, as names cannot be
    // turned into numbers.
    if (printer) {
        layout.Bin = printer->BinNameToNumber(FirstBinCB->GetText());
        layout.BinOtherPages = printer->BinNameToNumber(OtherBinCB->GetText());
    }
    layout.Columns = ColumnsUD->GetPosition();
    layout.ColumnWidth = ReadLength(ColumnWidthE->GetText(), columnWidthL_, true);
    TStrings* lines = PositionsM->GetLines();
    for (Integer i = 0; i < lines->Count(); ++i) {
        // Blank lines are skipped, not read as lengths: the lines "0", "" and "9.5" give two
        // positions.
        if (!Trim(lines->Get(i)).empty())
            layout.ColumnPositions.push_back(ReadLength(lines->Get(i), positionsL_, true));
    }
    layout.PrintOnPreviousPage = PrintOnPreviousCB->GetChecked();
    layout.MirrorMargins = MirrorMarginsCB->GetChecked();
    layout.EndlessWidth = EndlessWidthCB->GetChecked();
    layout.EndlessHeight = EndlessHeightCB->GetChecked();
    layout.LargeDesignHeight = LargeHeightCB->GetChecked();
    // An index of -1, no entry selected, is taken as the first mode.
    layout.Duplex = TrptDuplexMode(DuplexCB->GetItemIndex() < 0 ? 0 : DuplexCB->GetItemIndex());
    return layout;
}

// Pairs each of the six lengths with its caption and the text as typed, so the check has the
// user's own wording beside the millimetres.
void TrptPageEditorForm::CheckPrintableArea(const TrptPageLayout& Layout) const
{
    auto field = [](TLabel* Label, TEdit* Edit, Extended MM) {
        return TrptPageField{Label->GetCaption(), Edit->GetText(), MM};
    };
    rptCheckPrintableArea(field(widthL_, WidthE, Layout.PaperWidth), field(heightL_, HeightE, Layout.PaperHeight),
                          field(leftL_, LeftE, Layout.LeftMargin), field(topL_, TopE, Layout.TopMargin),
                          field(rightL_, RightE, Layout.RightMargin), field(bottomL_, BottomE, Layout.BottomMargin));
}

// Acts only on OK with a report page; otherwise the dialog closes and the page stays as it was.
void TrptPageEditorForm::FormCloseQuery(TObject*, bool& CanClose)
{
    TrptReportPage* page = Page();
    if (GetModalResult() != mrOk || !page) return;
    try {
        // Reading and checking come before applying, so a length that cannot be read never leaves
        // the page half changed.
        const TrptPageLayout layout = ReadFields();
        CheckPrintableArea(layout);
        rptApplyPageLayout(layout, page);
    } catch (const EConvertError& e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        // The dialog stays open with the typed texts intact, so the user can correct the field
        // named in the message.
        CanClose = false;
    }
}
