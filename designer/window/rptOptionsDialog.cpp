/*
 * Builds the designer's options form in code and moves the settings between its controls and
 * values_. Showing the form loads the controls; closing it with OK reads them into a copy, which
 * replaces values_ only if every typed number is accepted. The two colours have no control that
 * holds them, so they live in workspaceColor_ and toolsColor_ while the form is open. The number
 * fields go through rptReadOptionFields, which works on plain texts without a form and refuses a
 * bad grid step with an EConvertError that the close query shows.
 */
#include "designer/window/rptOptionsDialog.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/window/rptFormatTools.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Dialogs.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <limits>

namespace {

// A grid step in Unit; 0 or less keeps Step as it was, and one the designer cannot
// snap by is refused with its range.
void ReadGridStep(const String& Text, const String& Field, Integer Unit, Extended& Step)
{
    // The widest range is passed on purpose: a zero or negative number is not refused here but
    // reaches the next test, so typing 0 or -5 leaves Step as it was without a message.
    const Extended value =
        rptTypedNumber(Text, Field, std::numeric_limits<Extended>::lowest(), std::numeric_limits<Extended>::max());
    if (value <= 0) return;
    const TrptGridStepRange range = rptGridStepRange(Unit);
    // Only positive steps get this far. The message names the field, the text as typed and both
    // limits of the unit's range.
    if (!range.Holds(value))
        throw EConvertError(Format(GetResources()->Get("peOutOfRange"),
                                   {rptFieldName(Field), Text, FloatToStr(range.Least), FloatToStr(range.Most)}));
    Step = value;
}

// The widest gap the designer leaves between bands, in pixels.
constexpr Integer kMaxBandsGap = 1000;

// Joins the font's caption and its size caption, so that a message can tell the script size from
// the memo size.
String SizeFieldName(Integer WindowId, Integer SizeId)
{
    return GetResourceString(WindowId) + " " + GetResourceString(SizeId);
}

} // namespace

void rptReadOptionFields(const TrptOptionFields& Fields, bool UnitStepsEnabled, TrptDesignerSettings& Values)
{
    // Everything is read into a copy that the last line stores. A field that throws halfway thus
    // leaves Values untouched: a good Grid4 followed by a bad BandsGap changes neither.
    TrptDesignerSettings read = Values;
    // Read whatever UnitStepsEnabled says. This step is in pixels, hence unit 2, and obeys the
    // same range as Grid3.
    ReadGridStep(Fields.Grid4, GetResourceString(3004), 2, read.Grid4);
    // When the unit steps are disabled their texts are not even parsed, so nothing in those fields
    // can hold up the dialog.
    if (UnitStepsEnabled) {
        ReadGridStep(Fields.Grid1, GetResources()->Get("dsCm"), 0, read.Grid1);
        ReadGridStep(Fields.Grid2, GetResources()->Get("dsInch"), 1, read.Grid2);
        ReadGridStep(Fields.Grid3, GetResources()->Get("dsPix"), 2, read.Grid3);
    }
    // The gap may be 0, meaning none, while the font sizes below start at 1.
    read.BandsGap = rptReadWholeNumber(Fields.BandsGap, GetResourceString(3012), 0, kMaxBandsGap);
    read.ScriptFontSize = rptReadWholeNumber(Fields.ScriptFontSize, SizeFieldName(3007, 3009), 1, kMaxFontSize);
    read.MemoFontSize = rptReadWholeNumber(Fields.MemoFontSize, SizeFieldName(3008, 3010), 1, kMaxFontSize);
    Values = read;
}

// ---- the dialog -------------------------------------------------------------------------------

TrptOptionsEditor::TrptOptionsEditor(TComponent* AOwner, TrptDesignerSettings& Values, Integer GridType,
                                     bool Standalone)
    : TForm(AOwner), values_(Values), unitsEnabled_(GridType != 3 && GridType != 4)
{
    rptSetupEditorDialog(this, 424, 474, 3000);

    // The four group boxes are stacked 4 pixels apart: this one ends at 4 + 112 = 116 and the next
    // starts at 120. Making one taller means moving all that lies below it and enlarging the form.
    auto* grid = rptPlace<TGroupBox>(this, this, 8, 4, 408, 112);
    grid->SetCaption(GetResourceString(3001));
    AddLabel(grid, 8, 16, 100, GetResourceString(3002));
    AddLabel(grid, 130, 16, 80, GetResourceString(3003));
    CMRB = rptPlace<TRadioButton>(this, grid, 8, 34, 110, 17);
    // The centimetre choice is named by the unit itself (3018 names millimetres).
    CMRB->SetCaption(GetResources()->Get("dsCm") + ":");
    InchesRB = rptPlace<TRadioButton>(this, grid, 8, 58, 110, 17);
    InchesRB->SetCaption(GetResourceString(3019));
    PixelsRB = rptPlace<TRadioButton>(this, grid, 8, 82, 110, 17);
    PixelsRB->SetCaption(GetResourceString(3020));
    CME = rptPlace<TEdit>(this, grid, 130, 32, 50, 21);
    AddLabel(grid, 184, 36, 30, GetResourceString(3013));
    InchesE = rptPlace<TEdit>(this, grid, 130, 56, 50, 21);
    AddLabel(grid, 184, 60, 30, GetResourceString(3014));
    PixelsE = rptPlace<TEdit>(this, grid, 130, 80, 50, 21);
    AddLabel(grid, 184, 84, 30, GetResourceString(3015));
    AddLabel(grid, 230, 16, 100, GetResourceString(3004));
    DialogFormE = rptPlace<TEdit>(this, grid, 230, 32, 50, 21);
    AddLabel(grid, 284, 36, 30, GetResourceString(3016));
    ShowGridCB = AddCheck(grid, 230, 62, 3021);
    AlignGridCB = AddCheck(grid, 230, 84, 3022);

    auto* fonts = rptPlace<TGroupBox>(this, this, 8, 120, 408, 96);
    fonts->SetCaption(GetResourceString(3006));
    // Name and Size are references to the member pointers, so each call fills in the pair of
    // members it is given.
    auto addFont = [&](Integer Top, Integer NameId, Integer SizeId, TComboBox*& Name, TComboBox*& Size) {
        AddLabel(fonts, 8, Top + 4, 88, GetResourceString(NameId));
        Name = rptPlace<TComboBox>(this, fonts, 100, Top, 180, 21);
        AddLabel(fonts, 290, Top + 4, 40, GetResourceString(SizeId));
        Size = rptPlace<TComboBox>(this, fonts, 336, Top, 56, 21);
        // These sizes are suggestions. The text is what gets read, and rptReadOptionFields checks
        // it against 1 to kMaxFontSize.
        for (const char* size : {"8", "9", "10", "11", "12", "14"}) Size->GetItems()->Add(size);
    };
    addFont(16, 3007, 3009, CodeWindowFontCB, CodeWindowSizeCB);
    addFont(42, 3008, 3010, MemoEditorFontCB, MemoEditorSizeCB);
    ObjectFontCB = AddCheck(fonts, 8, 70, 3024);

    auto* colors = rptPlace<TGroupBox>(this, this, 8, 220, 408, 100);
    colors->SetCaption(GetResourceString(3011));
    // Both buttons share ColorClick and both swatches share SwatchPaint, which tell the two
    // colours apart by Sender. A third colour would need more than the two-way tests there.
    auto addColor = [&](Integer Top, Integer Id, TButton*& Button, TPaintBox*& Swatch) {
        Button = rptPlace<TButton>(this, colors, 8, Top, 100, 23);
        Button->SetCaption(GetResourceString(Id));
        Button->OnClick = TNotifyEvent(this, &TrptOptionsEditor::ColorClick);
        Swatch = rptPlace<TPaintBox>(this, colors, 116, Top + 1, 161, 21);
        Swatch->OnPaint = TNotifyEvent(this, &TrptOptionsEditor::SwatchPaint);
    };
    addColor(18, 3025, WorkspaceB, WorkspacePB);
    addColor(46, 3026, ToolB, ToolPB);
    LCDCB = AddCheck(colors, 8, 76, 3027);

    auto* other = rptPlace<TGroupBox>(this, this, 8, 324, 408, 108);
    other->SetCaption(GetResourceString(3005));
    EditAfterInsCB = AddCheck(other, 8, 18, 3023);
    BandsCaptionsCB = AddCheck(other, 8, 40, 3032);
    DropFieldsCB = AddCheck(other, 8, 62, 3029);
    FreeBandsCB = AddCheck(other, 210, 18, 3028);
    StartupCB = AddCheck(other, 210, 40, 3030);
    // Hidden rather than left out: LoadControls and ReadControls use the box in either case, so
    // the setting passes through unchanged when it is not shown.
    StartupCB->SetVisible(Standalone);
    AddLabel(other, 210, 68, 76, GetResourceString(3012));
    GapE = rptPlace<TEdit>(this, other, 290, 64, 50, 21);
    AddLabel(other, 344, 68, 30, GetResourceString(3017));

    RestoreDefaultsB = rptPlace<TButton>(this, this, 8, 440, 130, 25);
    RestoreDefaultsB->SetCaption(GetResourceString(3031));
    RestoreDefaultsB->OnClick = TNotifyEvent(this, &TrptOptionsEditor::RestoreDefaultsClick);
    const TrptOkCancel buttons = rptAddOkCancel(this, 262, 440);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    // Dialog and dot-matrix pages have their own grids: their units and steps stay.
    for (TControl* c : std::initializer_list<TControl*>{CMRB, InchesRB, PixelsRB, CME, InchesE, PixelsE})
        c->SetEnabled(unitsEnabled_);

    ColorDialog = new TColorDialog(this);
    ColorDialog->SetOptions({cdFullOpen});

    OnShow = TNotifyEvent(this, &TrptOptionsEditor::FormShow);
    OnCloseQuery = TCloseQueryEvent(this, &TrptOptionsEditor::FormCloseQuery);
    // Comes after the last control is placed, since the positions above are all given for
    // left-to-right reading.
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TLabel* TrptOptionsEditor::AddLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Width,
                                    const String& Caption)
{
    return rptPlaceLabel(this, Parent, Left, Top, Width, Caption);
}

TCheckBox* TrptOptionsEditor::AddCheck(TWinControl* Parent, Integer Left, Integer Top, Integer Id)
{
    auto* box = rptPlace<TCheckBox>(this, Parent, Left, Top, 190, 17);
    box->SetCaption(GetResourceString(Id));
    return box;
}

void TrptOptionsEditor::FormShow(TObject*)
{
    LoadControls();
}

void TrptOptionsEditor::LoadControls()
{
    const TrptDesignerSettings& v = values_;
    // Cleared first, so that showing the form again does not add the custom colour twice.
    ColorDialog->GetCustomColors()->Clear();
    // ColorToRGB resolves the system colour to a plain one, and the mask keeps its low 24 bits,
    // which fit the six hex digits of the entry.
    ColorDialog->GetCustomColors()->Add("ColorA=" + IntToHex(Integer(ColorToRGB(clBtnFace) & 0xFFFFFF), 6));
    for (TComboBox* box : {CodeWindowFontCB, MemoEditorFontCB}) box->GetItems()->Assign(*Screen->GetFonts());
    // Units 0, 1 and 2 stand for centimetres, inches and pixels; ReadControls maps the buttons
    // back by the same numbers, so the two must change together.
    CMRB->SetChecked(v.Units == 0);
    InchesRB->SetChecked(v.Units == 1);
    PixelsRB->SetChecked(v.Units == 2);
    CME->SetText(FloatToStr(v.Grid1));
    InchesE->SetText(FloatToStr(v.Grid2));
    PixelsE->SetText(FloatToStr(v.Grid3));
    DialogFormE->SetText(FloatToStr(v.Grid4));
    ShowGridCB->SetChecked(v.ShowGrid);
    AlignGridCB->SetChecked(v.GridAlign);
    EditAfterInsCB->SetChecked(v.EditAfterInsert);
    BandsCaptionsCB->SetChecked(v.ShowBandCaptions);
    DropFieldsCB->SetChecked(v.DropFields);
    StartupCB->SetChecked(v.ShowStartup);
    FreeBandsCB->SetChecked(v.FreeBands);
    GapE->SetText(IntToStr(v.BandsGap));
    CodeWindowFontCB->SetText(v.ScriptFontName);
    CodeWindowSizeCB->SetText(IntToStr(v.ScriptFontSize));
    MemoEditorFontCB->SetText(v.MemoFontName);
    MemoEditorSizeCB->SetText(IntToStr(v.MemoFontSize));
    ObjectFontCB->SetChecked(v.UseObjectFont);
    // Working copies: the colour buttons change these, and values_ gets them only when the form
    // closes with OK.
    workspaceColor_ = v.WorkspaceColor;
    toolsColor_ = v.ToolsColor;
    LCDCB->SetChecked(v.GridLCD);
}

TrptOptionFields TrptOptionsEditor::Fields() const
{
    // The order must follow the members of TrptOptionFields. All of them are texts, so the
    // compiler would not notice two that were swapped.
    return {CME->GetText(),  InchesE->GetText(),          PixelsE->GetText(),          DialogFormE->GetText(),
            GapE->GetText(), CodeWindowSizeCB->GetText(), MemoEditorSizeCB->GetText()};
}

TrptDesignerSettings TrptOptionsEditor::ReadControls() const
{
    // Starts from the present settings, so whatever has no control here, or is disabled, keeps its
    // value.
    TrptDesignerSettings v = values_;
    rptReadOptionFields(Fields(), unitsEnabled_, v);
    // Pixels are the fallback when neither of the first two buttons is checked. With the units
    // disabled the old unit stays, whatever the buttons show.
    if (unitsEnabled_) v.Units = CMRB->GetChecked() ? 0 : InchesRB->GetChecked() ? 1 : 2;
    v.ShowGrid = ShowGridCB->GetChecked();
    v.GridAlign = AlignGridCB->GetChecked();
    v.EditAfterInsert = EditAfterInsCB->GetChecked();
    v.ShowBandCaptions = BandsCaptionsCB->GetChecked();
    v.DropFields = DropFieldsCB->GetChecked();
    v.ShowStartup = StartupCB->GetChecked();
    v.FreeBands = FreeBandsCB->GetChecked();
    v.ScriptFontName = CodeWindowFontCB->GetText();
    v.MemoFontName = MemoEditorFontCB->GetText();
    v.UseObjectFont = ObjectFontCB->GetChecked();
    v.WorkspaceColor = workspaceColor_;
    v.ToolsColor = toolsColor_;
    v.GridLCD = LCDCB->GetChecked();
    return v;
}

void TrptOptionsEditor::FormCloseQuery(TObject*, bool& CanClose)
{
    // Any result other than OK closes the form with values_ as it was, and so does restoring the
    // defaults.
    if (GetModalResult() != mrOk || defaultsRestored_) return;
    try {
        // If ReadControls throws, the assignment does not happen: values_ stays whole, and the
        // form stays open with the user's texts still there to correct.
        values_ = ReadControls();
    } catch (const EConvertError& e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        CanClose = false;
    }
}

void TrptOptionsEditor::ColorClick(TObject* Sender)
{
    // A reference, so that the assignment below changes the member itself. Cancelling the colour
    // dialog leaves the colour alone.
    TColor& color = Sender == WorkspaceB ? workspaceColor_ : toolsColor_;
    ColorDialog->SetColor(color);
    if (ColorDialog->Execute()) color = ColorDialog->GetColor();
    (Sender == WorkspaceB ? WorkspacePB : ToolPB)->Invalidate();
}

void TrptOptionsEditor::SwatchPaint(TObject* Sender)
{
    auto* swatch = static_cast<TPaintBox*>(Sender);
    TCanvas* canvas = swatch->GetCanvas();
    canvas->GetPen()->SetColor(TColor(8421504));
    // The colour is taken from the member at each paint, so a swatch shows a new one only once it
    // is repainted; ColorClick invalidates it for that reason.
    canvas->GetBrush()->SetColor(Sender == WorkspacePB ? workspaceColor_ : toolsColor_);
    canvas->Rectangle(0, 0, swatch->GetWidth(), swatch->GetHeight());
}

void TrptOptionsEditor::RestoreDefaultsClick(TObject*)
{
    // The defaults win over the controls: the dialog closes as with OK without reading
    // them, and the designer reads the default layout.
    defaultsRestored_ = true;
    // Closing now passes FormCloseQuery at its first test, so a bad number left in a field cannot
    // keep the form open.
    SetModalResult(mrOk);
}
