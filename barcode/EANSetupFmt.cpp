/*
 * Runs the setup dialog of a barcode control. The constructor builds the pages in code and creates
 * an example symbol, Ean; LoadFromBarcode copies the edited control into the pages and the
 * example. While the user edits, many handlers write straight into the example, whereas caption
 * settings, fonts, mask and size wait in their controls. OK and Apply go through ApplyTo, which
 * writes the pages to the edited control and takes from the example what no page shows. Loading a
 * settings file goes through the example too, so the edited control changes only on OK or Apply.
 */
#include "barcode/EANSetupFmt.h"

#include "barcode/EanKodFiles.h"
#include "barcode/Pdf417.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/TypedNumber.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

// The first 16 names match kColorValues by index. The 17th, index 16, stands for a freely chosen
// colour and has no entry there.
const char* const BarcodeColorNames[BarcodeColorCount] = {
    "Black", "Maroon", "Green",  "Olive", "Navy", "Purple",  "Teal", "Gray",      "Silver",
    "Red",   "Lime",   "Yellow", "Blue",  "Fuchsia", "Aqua", "White", "User color"};

// Static, so the last background colour picked in the colour dialog is offered again by the next
// setup dialog of the same run.
TColor TEANSetupFmt::UserColor = clBlack;

namespace {

// Same order as BarcodeColorNames: index 9 is Red in both. A change to one list needs the same
// change in the other.
const TColor kColorValues[16] = {RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                 RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                 RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
                                 RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// The whole number a field holds, read one way ("1,500" holds none), or none: a text that
// is no number is never taken for another.
std::optional<Integer> FieldWhole(TEdit* Edit)
{
    const plat::TTypedNumber read = plat::ReadTypedNumber(Edit->GetText(), {.Whole = true});
    // The range is tested before the cast below, so a number too large for Integer counts as no
    // number instead of wrapping.
    const bool whole = read.Fault == plat::TTypedNumberFault::None &&
                       read.Value >= std::numeric_limits<Integer>::min() &&
                       read.Value <= std::numeric_limits<Integer>::max();
    return whole ? std::optional<Integer>(Integer(read.Value)) : std::nullopt;
}

// The whole number a field holds, or Otherwise while it holds none.
Integer FieldInt(TEdit* Edit, Integer Otherwise) { return FieldWhole(Edit).value_or(Otherwise); }

// What the PDF417 and quiet-zone fields give while they hold no whole number: five
// columns, rows as the data needs, no margin.
constexpr Integer kUntypedPdfCols = 5;
// Zero leaves the number of rows to the data.
constexpr Integer kUntypedPdfRows = 0;
constexpr Integer kUntypedMargin = 0;

// The number a spin box's field holds within its up-down's range, or Current while it
// holds none. The field is read here rather than by the up-down, which drops every comma
// and would count "2,50" as 250.
Integer SpinInt(TEdit* Edit, TUpDown* UpDown, Integer Current)
{
    const std::optional<Integer> typed = FieldWhole(Edit);
    // A value out of range is refused, not clamped: with a maximum of 30000, typing 40000 keeps
    // Current.
    return typed && *typed >= UpDown->GetMin() && *typed <= UpDown->GetMax() ? *typed : Current;
}

} // namespace

// Index 16 and the -1 of an empty selection both give black, so callers that support the user
// colour must handle 16 first, as ListColor does.
TColor BarcodeColorValue(Integer Index) { return Index >= 0 && Index < 16 ? kColorValues[Index] : clBlack; }

Integer ColorIndexOf(TColor Color)
{
    // System colours are resolved to plain RGB first, so one that happens to equal a named colour
    // is found under that name.
    const TColor rgb = ColorToRGB(Color);
    for (Integer i = 0; i < 16; ++i)
        if (kColorValues[i] == rgb) return i;
    // No named colour matches; 16 is the index of "User color" in the lists.
    return 16;
}

Boolean LabelMaskShowsDigit(TCustomEAN* Control, Integer Position)
{
    // Positions count from 1: none before the first shows a digit.
    if (Position < 1) return false;
    const String& mask = Control->GetLabelMask();
    // Positions beyond the end of the mask are shown. With the mask "_ _", position 2 is hidden
    // while 1, 3 and 4 are shown.
    return Integer(mask.size()) < Position || mask[size_t(Position - 1)] == '_';
}

void FillTypeNames(TStrings* Strings, Boolean Descriptive)
{
    Strings->Clear();
    // Items are added in the order of the enumeration, so an item's index is the type's ordinal.
    // The type list depends on this when it casts its item index to TTypBarCode.
    for (int t = 0; t < BarcodeTypeCount; ++t)
        Strings->Add(Descriptive ? GetBarcodeTypeInfo(TTypBarCode(t)).Name
                                 : GetEnumName(TypeInfoOf<TTypBarCode>(), t));
}

bool ExecuteSetupDialog(TCustomEAN* Control, const String& PageName)
{
    std::unique_ptr<TEANSetupFmt> dialog(new TEANSetupFmt(Application));
    // The page is chosen before loading, because loading moves away from the PDF417 page when the
    // control has another type.
    if (!PageName.empty()) dialog->ShowPage(PageName);
    dialog->LoadFromBarcode(Control);
    // True only when the dialog was closed with OK. After Apply and then Cancel the result is
    // false although the control has been changed.
    return dialog->ShowModal() == mrOk;
}

// ---- building the form ----

TEANSetupFmt::TEANSetupFmt(TComponent* AOwner) : TForm(AOwner)
{
    SetName("EANSetupFmt");
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);
    SetClientWidth(390);
    SetClientHeight(454);
    GetFont()->SetName("MS Shell Dlg");
    GetFont()->SetSize(8);
    SetCaption("Bar code editor - barcode control with 52 types and PDF417");

    // The dialogs, like the other components here, are owned by the form and need no deletion of
    // their own.
    FD = new TFontDialog(this);
    CO = new TColorDialog(this);
    SD = new TSaveDialog(this);
    SD->SetFilter("HTML file|*.htm;*.html");
    SD->SetDefaultExt("html");
    OD = new TOpenDialog(this);

    ZAL = new TPageControl(this);
    ZAL->SetName("ZAL");
    ZAL->SetParent(this);
    ZAL->SetBounds(4, 4, 382, 300);
    ZAL->SetMultiLine(true);

    Panel2 = new TPanel(this);
    Panel2->SetName("Panel2");
    Panel2->SetParent(this);
    Panel2->SetBounds(4, 308, 382, 108);
    Panel2->SetBevelOuter(bvLowered);
    Panel2->SetCaption("");
    // The example symbol stays hidden until LoadFromBarcode gives it a control's settings.
    Ean = new TEan(this);
    Ean->SetName("Ean");
    Ean->SetParent(Panel2);
    Ean->SetHeight(100);
    Ean->SetVisible(false);

    auto button = [this](const char* name, TBitBtnKind kind, const char* caption, Integer left) {
        auto* b = new TBitBtn(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetKind(kind);
        // A null caption leaves the one that belongs to the button's kind.
        if (caption) b->SetCaption(caption);
        b->SetBounds(left, 422, 90, 26);
        return b;
    };
    BitBtn7 = button("BitBtn7", bkOK, nullptr, 4);
    BitBtn7->OnClick = TNotifyEvent(this, &TEANSetupFmt::OkClick);
    BitBtn6 = button("BitBtn6", bkCustom, "Apply", 100);
    BitBtn6->OnClick = TNotifyEvent(this, &TEANSetupFmt::ApplyClick);
    BitBtn5 = button("BitBtn5", bkHelp, nullptr, 196);
    BitBtn4 = button("BitBtn4", bkCancel, nullptr, 296);

    // The page control must exist by now, since the pages attach to it; the lines below fill
    // controls that BuildPages creates.
    BuildPages();

    // The form's start: the main page, the type names, the example as an EAN-13 of its
    // type's width, the colour names and the label sheet worked out once.
    for (Integer i = 0; i < 30; ++i) MaskBoxes[size_t(i)]->SetCaption(IntToStr(i + 1) + ". Digit");
    ZAL->SetActivePage(SH_MAIN);
    FillTypeNames(CBTyp->GetItems(), true);
    Ean->SetTypBarCode(bcEan13);
    // Widened after the type is set, because the minimal width depends on the symbol.
    WidenExample();
    EANMEMO->SetText(Ean->GetBarCode());
    for (TComboBox* list : {BGColor, LinesColor})
        for (const char* name : BarcodeColorNames) list->GetItems()->Add(name);
    ZNAKY->SetCaption(Ean->GetCharsetDisplay());
    UpdateLabelLayout();
}

// Creates the pages and their controls through small factory lambdas: the form owns what they
// create, and the page or group box is the parent. Start values are put in before the change
// handlers are attached, so building the pages does not run those handlers half way through.
void TEANSetupFmt::BuildPages()
{
    auto page = [this](const char* name, const char* caption) {
        auto* p = new TTabSheet(this);
        p->SetName(name);
        p->SetCaption(caption);
        p->SetPageControl(ZAL);
        return p;
    };
    auto label = [this](TWinControl* parent, Integer x, Integer y, Integer w, const char* caption) {
        auto* l = new TLabel(this);
        l->SetParent(parent);
        l->SetBounds(x, y, w, 15);
        l->SetCaption(caption);
        return l;
    };
    auto check = [this](TWinControl* parent, const String& name, Integer x, Integer y, Integer w, const char* caption) {
        auto* c = new TCheckBox(this);
        c->SetName(name);
        c->SetParent(parent);
        c->SetBounds(x, y, w, 17);
        c->SetCaption(caption);
        return c;
    };
    auto edit = [this](TWinControl* parent, const char* name, Integer x, Integer y, Integer w, const char* text = "") {
        auto* e = new TEdit(this);
        e->SetName(name);
        e->SetParent(parent);
        e->SetBounds(x, y, w, 21);
        e->SetText(text);
        return e;
    };
    auto combo = [this](TWinControl* parent, const char* name, Integer x, Integer y, Integer w,
                        std::initializer_list<const char*> items) {
        auto* c = new TComboBox(this);
        c->SetName(name);
        c->SetParent(parent);
        // The user can pick but not type, so the item index tells everything the handlers need.
        c->SetStyle(csDropDownList);
        c->SetBounds(x, y, w, 21);
        for (const char* item : items) c->GetItems()->Add(item);
        return c;
    };
    auto btn = [this](TWinControl* parent, const char* name, Integer x, Integer y, Integer w, const char* caption) {
        auto* b = new TBitBtn(this);
        b->SetName(name);
        b->SetParent(parent);
        b->SetBounds(x, y, w, 25);
        b->SetCaption(caption);
        return b;
    };
    auto group = [this](TWinControl* parent, const char* name, Integer x, Integer y, Integer w, Integer h,
                        const char* caption) {
        auto* g = new TGroupBox(this);
        // An empty name is skipped, as for the three groups of the Functions page, which are never
        // looked up.
        if (*name) g->SetName(name);
        g->SetParent(parent);
        g->SetBounds(x, y, w, h);
        g->SetCaption(caption);
        return g;
    };
    // One handler serves six check boxes and tells them apart by Sender. A new box that uses it
    // also needs a branch in TransparentClick.
    const TNotifyEvent transparentClick(this, &TEANSetupFmt::TransparentClick);

    SH_MAIN = page("SH_MAIN", "Text && bar code type");
    label(SH_MAIN, 8, 6, 200, "Bar code type");
    CBTyp = combo(SH_MAIN, "CBTyp", 8, 22, 355, {});
    CBTyp->SetDropDownCount(16);
    CBTyp->OnChange = TNotifyEvent(this, &TEANSetupFmt::CBTypChange);
    label(SH_MAIN, 8, 50, 200, "Bar code");
    EANMEMO = new TMemo(this);
    EANMEMO->SetName("EANMEMO");
    EANMEMO->SetParent(SH_MAIN);
    EANMEMO->SetBounds(8, 66, 355, 44);
    EANMEMO->OnChange = TNotifyEvent(this, &TEANSetupFmt::BarCodeChange);
    ZNAKY = label(SH_MAIN, 8, 116, 355, "");
    ZNAKY->SetName("ZNAKY");
    ZNAKY->SetAutoSize(false);
    ZNAKY->SetWordWrap(true);
    ZNAKY->SetHeight(44);
    AddUp = check(SH_MAIN, "AddUp", 8, 164, 250, "EAN && ISBN Add Up");
    AddUp->OnClick = transparentClick;

    TabSheet2 = page("TabSheet2", "Colors && Fonts");
    label(TabSheet2, 8, 6, 160, "Background color");
    label(TabSheet2, 190, 6, 160, "Lines color");
    BGColor = combo(TabSheet2, "BGColor", 8, 22, 170, {});
    LinesColor = combo(TabSheet2, "LinesColor", 190, 22, 170, {});
    for (TComboBox* list : {BGColor, LinesColor}) {
        // Replaces the style set by combo, so that BGColorDrawItem paints a colour swatch beside
        // the name.
        list->SetStyle(csOwnerDrawFixed);
        list->SetDropDownCount(17);
        list->OnDrawItem = TDrawItemEvent(this, &TEANSetupFmt::BGColorDrawItem);
    }
    BGColor->OnChange = TNotifyEvent(this, &TEANSetupFmt::BGColorChange);
    LinesColor->OnChange = TNotifyEvent(this, &TEANSetupFmt::LinesColorChange);
    Transparent = check(TabSheet2, "Transparent", 8, 56, 200, "Transparent");
    FontAutoSize = check(TabSheet2, "FontAutoSize", 8, 78, 200, "Font auto size");
    for (TCheckBox* box : {Transparent, FontAutoSize}) box->OnClick = transparentClick;
    EAN_Font = label(TabSheet2, 8, 108, 250, "0123456789");
    EAN_Font->SetName("EAN_Font");
    EAN_Font->SetAutoSize(false);
    EAN_Font->SetHeight(40);
    BitBtn2 = btn(TabSheet2, "BitBtn2", 270, 108, 90, "Change font");
    BitBtn2->OnClick = TNotifyEvent(this, &TEANSetupFmt::BitBtn2Click);

    TabSheet4 = page("TabSheet4", "Caption");
    // Builds the upper and the bottom caption block from one description and stores the controls
    // in the members passed by reference. The prefixes "C" and "BC" give names such as
    // "CA_Visible" and "BCA_Visible". Text, alignment and auto size have no handler and take
    // effect when ApplyTo reads them.
    auto captionGroup = [&](Integer top, const char* prefix, TCheckBox*& visible, TGroupBox*& box, TEdit*& text,
                            TComboBox*& alignment, TCheckBox*& autoCaption, TCheckBox*& autoSize, TLabel*& font,
                            TBitBtn*& change, bool upper) {
        const String p = prefix;
        visible = check(TabSheet4, p + "A_Visible", 8, top, 250,
                        upper ? "Upper caption visible" : "Bottom caption visible");
        visible->OnClick = TNotifyEvent(this, &TEANSetupFmt::CA_VisibleClick);
        // The box starts 18 below its check box and is 86 high: the upper block, from 4, ends at
        // 108, just above the second one at 112.
        box = group(TabSheet4, upper ? "GR_Caption" : "BGR_CAPTION", 8, top + 18, 355, 86, "");
        text = edit(box, upper ? "CA_TEXT" : "BCA_TEXT", 8, 14, 200);
        alignment = combo(box, upper ? "CA_Alignment" : "BCA_Alignment", 216, 14, 130, {"Left", "Right", "Center"});
        autoCaption = check(box, p + "A_AutoCaption", 8, 40, 110, "Auto caption");
        autoCaption->OnClick = TNotifyEvent(this, &TEANSetupFmt::CA_AutoCaptionClick);
        autoSize = check(box, p + "A_AutoSize", 124, 40, 90, "Auto size");
        font = label(box, 8, 62, 230, "Caption font");
        font->SetName(upper ? "CA_Font" : "BCA_FONT");
        font->SetAutoSize(false);
        font->SetHeight(20);
        change = btn(box, upper ? "FONT_UP" : "FONT_DOWN", 256, 56, 90, "Change font");
        change->OnClick = TNotifyEvent(this, &TEANSetupFmt::BitBtn2Click);
    };
    captionGroup(4, "C", CA_Visible, GR_Caption, CA_TEXT, CA_Alignment, CA_AutoCaption, CA_AutoSize, CA_Font, FONT_UP,
                 true);
    captionGroup(112, "BC", BCA_Visible, BGR_CAPTION, BCA_TEXT, BCA_Alignment, BCA_AutoCaption, BCA_AutoSize,
                 BCA_FONT, FONT_DOWN, false);

    TabSheet1 = page("TabSheet1", "Mask");
    // Three columns of ten: index 13 is the box "C14" at x = 8 + 120 = 128 and y = 4 + 3 * 19 =
    // 61. The constructor adds the captions.
    for (Integer i = 0; i < 30; ++i)
        MaskBoxes[size_t(i)] = check(TabSheet1, "C" + IntToStr(i + 1), 8 + (i / 10) * 120, 4 + (i % 10) * 19, 110, "");

    TabSheet3 = page("TabSheet3", "Misc.");
    StartStopLines = check(TabSheet3, "StartStopLines", 8, 8, 200, "Show start/stop lines");
    ShowLabels = check(TabSheet3, "ShowLabels", 8, 30, 200, "Show labels");
    SecurityZoom = check(TabSheet3, "SecurityZoom", 8, 52, 200, "Security zoom");
    for (TCheckBox* box : {StartStopLines, ShowLabels, SecurityZoom}) box->OnClick = transparentClick;
    // The limits given to the up-down also decide which typed values SpinInt accepts later on.
    auto number = [&](const char* caption, const char* name, const char* upDown, Integer top, Integer max, TEdit*& e,
                      TUpDown*& ud) {
        label(TabSheet3, 8, top + 3, 60, caption);
        e = edit(TabSheet3, name, 72, top, 70, "0");
        ud = new TUpDown(this);
        ud->SetName(upDown);
        ud->SetParent(TabSheet3);
        ud->SetMin(0);
        ud->SetMax(max);
        // Plain digits, which the field reads back one way ("1,000" has two readings).
        ud->SetThousands(false);
        ud->SetAssociate(e);
    };
    number("Angle", "EAN_ANGLE", "UD_Angle", 84, 360, EAN_ANGLE, UD_Angle);
    number("Width", "EAN_Width", "UD_Width", 110, 30000, EAN_Width, UD_Width);
    number("Height", "EAN_Height", "UD_Height", 136, 10000, EAN_Height, UD_Height);

    SH_PDF417 = page("SH_PDF417", "PDF417");
    label(SH_PDF417, 8, 6, 160, "Error level");
    // The items follow the order of the error correction enumeration, with the automatic level at
    // 0; the index is cast to it and back.
    PDF_ErrorLevel = combo(SH_PDF417, "PDF_ErrorLevel", 8, 22, 170,
                           {"Auto error level", "Error level 0", "Error level 1", "Error level 2", "Error level 3",
                            "Error level 4", "Error level 5", "Error level 6", "Error level 7", "Error level 8"});
    PDF_ErrorLevel->OnChange = TNotifyEvent(this, &TEANSetupFmt::PDF_ErrorLevelChange);
    label(SH_PDF417, 190, 6, 160, "Mode");
    // The item order must match the mode enumeration, for the same reason as in the list before.
    PDF_MODE = combo(SH_PDF417, "PDF_MODE", 190, 22, 170, {"Alphanumeric", "Binary", "BinaryHex", "Numeric", "Automatic"});
    PDF_MODE->OnChange = TNotifyEvent(this, &TEANSetupFmt::PDF_MODEChange);
    label(SH_PDF417, 8, 56, 60, "Columns");
    PDF_COLS = edit(SH_PDF417, "PDF_COLS", 72, 53, 60);
    PDF_COLS->OnChange = TNotifyEvent(this, &TEANSetupFmt::PDF_COLSChange);
    label(SH_PDF417, 8, 82, 60, "Rows");
    PDF_ROWS = edit(SH_PDF417, "PDF_ROWS", 72, 79, 60);
    PDF_ROWS->OnChange = TNotifyEvent(this, &TEANSetupFmt::PDF_ROWSChange);
    PDF_TRUNCATED = check(SH_PDF417, "PDF_TRUNCATED", 8, 108, 200, "Truncated");
    PDF_TRUNCATED->OnClick = TNotifyEvent(this, &TEANSetupFmt::PDF_TRUNCATEDClick);

    TabSheet6 = page("TabSheet6", "Quiet zone");
    // The fields of this page share one handler that writes only the setting whose control sent
    // the event.
    const TNotifyEvent quietZone(this, &TEANSetupFmt::QZ_LEFTChange);
    QZ_VISIBLE = check(TabSheet6, "QZ_VISIBLE", 8, 8, 200, "Show quiet zone indicators");
    QZ_VISIBLE->OnClick = quietZone;
    label(TabSheet6, 8, 37, 70, "Left %");
    QZ_LEFT = edit(TabSheet6, "QZ_LEFT", 80, 34, 50, "0");
    label(TabSheet6, 190, 37, 70, "Right %");
    QZ_RIGHT = edit(TabSheet6, "QZ_RIGHT", 262, 34, 50, "0");
    label(TabSheet6, 8, 63, 70, "Top %");
    QZ_TOP = edit(TabSheet6, "QZ_TOP", 80, 60, 50, "0");
    label(TabSheet6, 190, 63, 70, "Bottom %");
    QZ_BOTTOM = edit(TabSheet6, "QZ_BOTTOM", 262, 60, 50, "0");
    label(TabSheet6, 8, 92, 70, "Style");
    QZ_STYLE = combo(TabSheet6, "QZ_STYLE", 80, 89, 100, {"None", "Lines", "Triangles", "Rectangles"});
    label(TabSheet6, 190, 92, 70, "Size");
    QZ_SIZE = edit(TabSheet6, "QZ_SIZE", 262, 89, 50, "0");
    label(TabSheet6, 8, 121, 70, "Pen color");
    QZ_PENCOLOR = combo(TabSheet6, "QZ_PENCOLOR", 80, 118, 100, {});
    // Only the 16 named colours: this list has no user colour entry, unlike the background and
    // line colour lists.
    for (Integer i = 0; i < 16; ++i) QZ_PENCOLOR->GetItems()->Add(BarcodeColorNames[i]);
    label(TabSheet6, 190, 121, 70, "Pen width");
    QZ_PENWIDTH = edit(TabSheet6, "QZ_PENWIDTH", 262, 118, 50, "1");
    for (TEdit* e : {QZ_LEFT, QZ_RIGHT, QZ_TOP, QZ_BOTTOM, QZ_SIZE, QZ_PENWIDTH}) e->OnChange = quietZone;
    for (TComboBox* c : {QZ_STYLE, QZ_PENCOLOR}) c->OnChange = quietZone;

    SHEET_PRINT = page("SHEET_PRINT", "Print");
    const TNotifyEvent layout(this, &TEANSetupFmt::LabelLayoutChange);
    // Attaches the handler after the start text is in place, so the sheet is not worked out before
    // the remaining fields exist.
    auto sheetField = [&](const char* caption, const char* name, Integer x, Integer y, const char* value) {
        label(SHEET_PRINT, x, y + 3, 80, caption);
        TEdit* e = edit(SHEET_PRINT, name, x + 84, y, 60, value);
        e->OnChange = layout;
        return e;
    };
    E_WIDTH = sheetField("Label width", "E_WIDTH", 8, 8, "40");
    E_HEIGHT = sheetField("Label height", "E_HEIGHT", 190, 8, "20");
    E_LEFT = sheetField("Left margin", "E_LEFT", 8, 34, "10");
    E_TOP = sheetField("Top margin", "E_TOP", 190, 34, "10");
    E_SPACEX = sheetField("Space X", "E_SPACEX", 8, 60, "10");
    E_SPACEY = sheetField("Space Y", "E_SPACEY", 190, 60, "10");
    E_COUNT = sheetField("Count", "E_COUNT", 8, 86, "1");
    E_UNITS = combo(SHEET_PRINT, "E_UNITS", 190, 86, 144, {"Milimeters", "Milimeters/100", "Inch"});
    E_UNITS->SetItemIndex(0);
    E_UNITS->OnChange = layout;
    E_NEXT = check(SHEET_PRINT, "E_NEXT", 8, 116, 200, "Use next method");
    E_NEXT->OnClick = layout;
    LBL_FORMAT = label(SHEET_PRINT, 8, 140, 250, "");
    LBL_FORMAT->SetName("LBL_FORMAT");
    BitBtn1 = btn(SHEET_PRINT, "BitBtn1", 270, 134, 90, "&Print");

    TabSheet5 = page("TabSheet5", "Functions");
    TGroupBox* html = group(TabSheet5, "", 4, 2, 362, 48, "Export to HTML");
    ED_HTML = edit(html, "ED_HTML", 8, 18, 170);
    HTML_OPEN = btn(html, "HTML_OPEN", 184, 16, 80, "Select file");
    HTML_OPEN->OnClick = TNotifyEvent(this, &TEANSetupFmt::HTML_OPENClick);
    ToHTML = btn(html, "ToHTML", 268, 16, 88, "Export to HTML");
    ToHTML->OnClick = TNotifyEvent(this, &TEANSetupFmt::ToHTMLClick);
    TGroupBox* ini = group(TabSheet5, "", 4, 54, 362, 48, " Load and save to ini file ");
    ED_INI = edit(ini, "ED_INI", 8, 18, 170);
    ED_SECTION = edit(ini, "ED_SECTION", 184, 18, 80);
    btnLoadIni = btn(ini, "btnLoadIni", 268, 16, 42, "Load");
    btnLoadIni->OnClick = TNotifyEvent(this, &TEANSetupFmt::btnLoadIniClick);
    btnSaveIni = btn(ini, "btnSaveIni", 314, 16, 42, "Save");
    btnSaveIni->OnClick = TNotifyEvent(this, &TEANSetupFmt::btnSaveIniClick);
    TGroupBox* xml = group(TabSheet5, "", 4, 106, 362, 48, "Export to XML");
    Edit1 = edit(xml, "Edit1", 8, 18, 170);
    Edit2 = edit(xml, "Edit2", 184, 18, 80);
    BitBtn3 = btn(xml, "BitBtn3", 268, 16, 42, "Save");
    BitBtn8 = btn(xml, "BitBtn8", 314, 16, 42, "Load");
    // Both XML buttons share one handler.
    for (TBitBtn* b : {BitBtn3, BitBtn8}) b->OnClick = TNotifyEvent(this, &TEANSetupFmt::XmlClick);

    SH_ABOUT = page("SH_ABOUT", "About");
    TLabel* about = label(SH_ABOUT, 8, 8, 355,
                          "Barcode control: 52 barcode types including EAN, UPC, ISBN, Code 39, Code 128, "
                          "postal codes and PDF417, with captions, quiet zone, picture export and settings files.");
    about->SetAutoSize(false);
    about->SetWordWrap(true);
    about->SetHeight(60);
}

// ---- filling and applying ----

void TEANSetupFmt::LoadFromBarcode(TCustomEAN* Control)
{
    // Makes the example visible, which the constructor left hidden.
    Ean->SetVisible(true);
    Ean->SetAlign(alBottom);
    // Only the pointer is kept, and Apply writes through it later, so the control must outlive the
    // dialog.
    FEdited = Control;
    FillControls(Control);
    ED_INI->SetText(Control->GetIniFileName());
    ED_SECTION->SetText(Control->GetIniSection());
    // Comes after the pages are filled, so that the control's settings have the last word over
    // anything the page handlers wrote into the example meanwhile.
    Ean->Assign(Control);
    Ean->GetFont()->Assign(Control->GetFont());
    // ApplyTo copies this flag from the example back to the control. Without this line, pressing
    // OK could change a setting that no page shows.
    Ean->SetAutoCheckDigit(Control->GetAutoCheckDigit());
    Ean->SetPDF417(Control->GetPDF417());
}

// Fills the pages from any symbol: the edited control when the dialog opens, or the example after
// a settings file has been loaded into it.
void TEANSetupFmt::FillControls(TCustomEAN* Source)
{
    CBTyp->SetItemIndex(Integer(Source->GetTypBarCode()));
    EANMEMO->SetText(Source->GetBarCode());
    AddUp->SetChecked(Source->GetEan13AddUp());
    // A colour none of the named ones stays the list's own user colour.
    BGColor->SetItemIndex(ColorIndexOf(Source->GetBackgroundColor()));
    // When the colour has a name, the user entry falls back to the colour picked last.
    FUserBGColor = BGColor->GetItemIndex() == 16 ? Source->GetBackgroundColor() : UserColor;
    LinesColor->SetItemIndex(ColorIndexOf(Source->GetLinesColor()));
    FUserLinesColor = LinesColor->GetItemIndex() == 16 ? Source->GetLinesColor() : UserColor;
    Transparent->SetChecked(Source->GetTransparent());
    FontAutoSize->SetChecked(Source->GetFontAutoSize());
    StartStopLines->SetChecked(Source->GetStartStopLines());
    ShowLabels->SetChecked(Source->GetShowLabels());
    SecurityZoom->SetChecked(Source->GetSecurity());
    EAN_Font->GetFont()->Assign(Source->GetFont());
    // The up-down starts at 0, so a negative angle is shown as its positive equal: -90 becomes
    // 270.
    UD_Angle->SetPosition(Source->GetAngle() < 0 ? Source->GetAngle() + 360 : Source->GetAngle());
    UD_Width->SetPosition(Source->GetWidth());
    UD_Height->SetPosition(Source->GetHeight());
    for (Integer i = 0; i < 30; ++i) MaskBoxes[size_t(i)]->SetChecked(LabelMaskShowsDigit(Source, i + 1));
    // The rows below are filled by position, and several members have the same type, so the
    // compiler would not notice a swap. The similar table in ApplyTo lists autoCaption before
    // autoSize; here it is the other way round.
    struct CaptionControls {
        TBarcodeCaption* caption;
        TCheckBox *visible, *autoSize, *autoCaption;
        TGroupBox* group;
        TEdit* text;
        TComboBox* alignment;
        TLabel* font;
    } captions[] = {
        {Source->GetCaption(), CA_Visible, CA_AutoSize, CA_AutoCaption, GR_Caption, CA_TEXT, CA_Alignment, CA_Font},
        {Source->GetCaptionBottom(), BCA_Visible, BCA_AutoSize, BCA_AutoCaption, BGR_CAPTION, BCA_TEXT, BCA_Alignment,
         BCA_FONT},
    };
    for (const CaptionControls& c : captions) {
        c.visible->SetChecked(c.caption->GetVisible());
        c.group->SetVisible(c.caption->GetVisible());
        c.autoSize->SetChecked(c.caption->GetAutoSize());
        c.autoCaption->SetChecked(c.caption->GetAutoCaption());
        c.text->SetText(c.caption->GetText());
        // An automatic caption is not typed, so its field is locked. CA_AutoCaptionClick keeps
        // this rule while the user edits.
        c.text->SetEnabled(!c.caption->GetAutoCaption());
        c.alignment->SetItemIndex(Integer(c.caption->GetAlignment()));
        c.font->GetFont()->Assign(c.caption->GetFont());
    }
    TbkPDF417* pdf = Source->GetPDF417();
    // The ordinal of the level is the item index, as the list was filled in that order.
    PDF_ErrorLevel->SetItemIndex(Integer(pdf->GetSecurityLevel()));
    PDF_MODE->SetItemIndex(Integer(pdf->GetMode()));
    PDF_COLS->SetText(IntToStr(pdf->GetCols()));
    PDF_ROWS->SetText(IntToStr(pdf->GetRows()));
    PDF_TRUNCATED->SetChecked(pdf->GetTruncated());
    TQuietZone* qz = Source->GetQuietZone();
    QZ_VISIBLE->SetChecked(qz->GetVisible());
    // The margin indexes run left, top, right, bottom as 0 to 3; QZ_LEFTChange uses the same
    // numbering.
    QZ_LEFT->SetText(IntToStr(qz->GetMargin(0)));
    QZ_TOP->SetText(IntToStr(qz->GetMargin(1)));
    QZ_RIGHT->SetText(IntToStr(qz->GetMargin(2)));
    QZ_BOTTOM->SetText(IntToStr(qz->GetMargin(3)));
    QZ_STYLE->SetItemIndex(Integer(qz->GetStyle()));
    QZ_SIZE->SetText(IntToStr(qz->GetIndicatorSize()));
    const Integer pen = ColorIndexOf(qz->GetPen()->GetColor());
    // A pen colour without a name has no entry in this list and shows as the first one, Black.
    QZ_PENCOLOR->SetItemIndex(pen == 16 ? 0 : pen);
    QZ_PENWIDTH->SetText(IntToStr(qz->GetPen()->GetWidth()));
    // Needs the type list to be set already, since it reads the selected type from there.
    ShowTypeDependentParts();
}

void TEANSetupFmt::ShowTypeDependentParts()
{
    const bool pdf417 = CBTyp->GetItemIndex() == Integer(bcPDF417);
    // Adding up is offered for EAN-13 only; for other types the box is hidden but keeps its state.
    AddUp->SetVisible(CBTyp->GetItemIndex() == Integer(bcEan13));
    // The PDF417 page asked for by name for a symbol of another type gives way to the
    // first page, not to the page that follows it.
    if (!pdf417 && ZAL->GetActivePage() == SH_PDF417) ZAL->SetActivePage(SH_MAIN);
    // The page is hidden only after the switch above has moved away from it.
    SH_PDF417->SetTabVisible(pdf417);
    ZNAKY->SetCaption(Ean->GetCharsetDisplay());
}

TColor TEANSetupFmt::ListColor(TComboBox* List) const
{
    const Integer index = List->GetItemIndex();
    // The two lists keep separate user colours, so a line colour of one's own does not alter the
    // background.
    if (index == 16) return List == BGColor ? FUserBGColor : FUserLinesColor;
    return BarcodeColorValue(index);
}

void TEANSetupFmt::ApplyToBarcode()
{
    // Before LoadFromBarcode has run there is no edited control, and OK or Apply then does
    // nothing.
    if (FEdited) ApplyTo(FEdited);
}

// Writes the pages into a symbol. The target is either the edited control or the example itself,
// the latter when settings are saved to a file; the example skips the steps that would only copy
// it onto itself and keeps its own size.
void TEANSetupFmt::ApplyTo(TCustomEAN* e)
{
    const bool example = e == Ean;
    // The type goes before the text, because the text is normalised by type, for instance when a
    // check digit is placed. With nothing selected the type stays as it is.
    if (CBTyp->GetItemIndex() >= 0) e->SetTypBarCode(TTypBarCode(CBTyp->GetItemIndex()));
    e->SetBarCode(EANMEMO->GetText());
    e->SetEan13AddUp(AddUp->GetChecked());
    e->SetBackgroundColor(ListColor(BGColor));
    e->SetLinesColor(ListColor(LinesColor));
    e->SetTransparent(Transparent->GetChecked());
    e->GetFont()->Assign(EAN_Font->GetFont());
    e->SetFontAutoSize(FontAutoSize->GetChecked());
    e->SetStartStopLines(StartStopLines->GetChecked());
    e->SetShowLabels(ShowLabels->GetChecked());
    e->SetSecurity(SecurityZoom->GetChecked());
    // There are boxes for the first 30 positions only, so 31 to 50 remain '_' and are shown.
    // Clearing box 3 puts a blank at index 2.
    String mask(50, '_');
    for (Integer i = 0; i < 30; ++i)
        if (!MaskBoxes[size_t(i)]->GetChecked()) mask[size_t(i)] = ' ';
    e->SetLabelMask(mask);
    // Position is kept; a width or height that is no valid number leaves the current one.
    if (!example)
        e->SetBounds(e->GetLeft(), e->GetTop(), SpinInt(EAN_Width, UD_Width, e->GetWidth()),
                     SpinInt(EAN_Height, UD_Height, e->GetHeight()));
    e->SetAngle(SpinInt(EAN_ANGLE, UD_Angle, e->GetAngle()));
    // Filled by position, in another member order than the table in FillControls; add or move
    // members with care.
    struct CaptionControls {
        TBarcodeCaption* caption;
        TCheckBox *visible, *autoCaption, *autoSize;
        TLabel* font;
        TEdit* text;
        TComboBox* alignment;
    } captions[] = {{e->GetCaption(), CA_Visible, CA_AutoCaption, CA_AutoSize, CA_Font, CA_TEXT, CA_Alignment},
                    {e->GetCaptionBottom(), BCA_Visible, BCA_AutoCaption, BCA_AutoSize, BCA_FONT, BCA_TEXT,
                     BCA_Alignment}};
    for (const CaptionControls& c : captions) {
        c.caption->SetVisible(c.visible->GetChecked());
        c.caption->SetAutoCaption(c.autoCaption->GetChecked());
        c.caption->SetAutoSize(c.autoSize->GetChecked());
        c.caption->GetFont()->Assign(c.font->GetFont());
        c.caption->SetText(c.text->GetText());
        // An empty selection gives -1, which is no alignment, so the caption keeps its own.
        if (c.alignment->GetItemIndex() >= 0) c.caption->SetAlignment(TAlignment(c.alignment->GetItemIndex()));
    }
    // The quiet zone comes from the example and not from the fields, because QZ_LEFTChange has
    // already put the edits there.
    if (!example) e->GetQuietZone()->Assign(Ean->GetQuietZone());
    TbkPDF417* pdf = e->GetPDF417();
    if (PDF_ErrorLevel->GetItemIndex() >= 0)
        pdf->SetSecurityLevel(bkPDF417ErrorCorrection(PDF_ErrorLevel->GetItemIndex()));
    if (PDF_MODE->GetItemIndex() >= 0) pdf->SetMode(bkPDF417Mode(PDF_MODE->GetItemIndex()));
    // An empty or unreadable field gives 5 columns, and 0 rows in the line below.
    pdf->SetCols(FieldInt(PDF_COLS, kUntypedPdfCols));
    pdf->SetRows(FieldInt(PDF_ROWS, kUntypedPdfRows));
    pdf->SetTruncated(PDF_TRUNCATED->GetChecked());
    // What follows copies from the example, which would be pointless when the example is the
    // target.
    if (example) return;
    // What no page shows is taken from the example (a settings file loaded into it).
    e->GetHorzLines()->Assign(Ean->GetHorzLines());
    // These settings have no control on the pages. They come from the control at loading or from a
    // settings file, and are passed on here unchanged.
    e->SetAutoCheckDigit(Ean->GetAutoCheckDigit());
    e->SetAutoInc(Ean->GetAutoInc());
    e->SetAutoIncFrom(Ean->GetAutoIncFrom());
    e->SetAutoIncTo(Ean->GetAutoIncTo());
    e->SetDisableEditor(Ean->GetDisableEditor());
    e->SetIniFileName(Ean->GetIniFileName());
    e->SetIniSection(Ean->GetIniSection());
}

// Finds a page by its component name, ignoring case, such as "sh_pdf417". An unknown name leaves
// the active page alone and gives false.
bool TEANSetupFmt::ShowPage(const String& PageName)
{
    for (Integer i = 0; i < ZAL->GetPageCount(); ++i)
        if (SameText(ZAL->GetPage(i)->GetName(), PageName)) {
            ZAL->SetActivePage(ZAL->GetPage(i));
            // Asks the page control again instead of assuming success, so the result says whether
            // the page really became active.
            return ZAL->GetActivePage() == ZAL->GetPage(i);
        }
    return false;
}

// ---- live editing ----

void TEANSetupFmt::WidenExample()
{
    // The example only grows: at a width of 120, a minimal width of 150 gives 150, while one of 95
    // leaves 120.
    Ean->SetWidth(std::max<Integer>(Ean->MinimalWidth(), Ean->GetWidth()));
}

void TEANSetupFmt::CBTypChange(TObject*)
{
    Ean->SetTypBarCode(TTypBarCode(CBTyp->GetItemIndex()));
    WidenExample();
    // A refused type became EAN-13.
    CBTyp->SetItemIndex(Integer(Ean->GetTypBarCode()));
    // The text is read back as well, as the example may hold a different one after the change of
    // type.
    EANMEMO->SetText(Ean->GetBarCode());
    ShowTypeDependentParts();
}

void TEANSetupFmt::BarCodeChange(TObject*)
{
    // Runs on every edit of the text, so the example follows the typing. The edited control is not
    // touched.
    Ean->SetBarCode(EANMEMO->GetText());
    WidenExample();
}

void TEANSetupFmt::TransparentClick(TObject* Sender)
{
    // Only the property of the box that was clicked is written; the example's other settings stay
    // as they are.
    if (Sender == Transparent) Ean->SetTransparent(Transparent->GetChecked());
    else if (Sender == FontAutoSize) Ean->SetFontAutoSize(FontAutoSize->GetChecked());
    else if (Sender == StartStopLines) Ean->SetStartStopLines(StartStopLines->GetChecked());
    else if (Sender == ShowLabels) Ean->SetShowLabels(ShowLabels->GetChecked());
    else if (Sender == SecurityZoom) Ean->SetSecurity(SecurityZoom->GetChecked());
    else if (Sender == AddUp) Ean->SetEan13AddUp(AddUp->GetChecked());
}

void TEANSetupFmt::LinesColorChange(TObject*)
{
    // The dialog opens only for the user entry. When it is cancelled, the previous user colour is
    // used again.
    if (LinesColor->GetItemIndex() == 16 && CO->Execute()) FUserLinesColor = CO->GetColor();
    Ean->SetLinesColor(ListColor(LinesColor));
}

void TEANSetupFmt::BGColorChange(TObject*)
{
    if (BGColor->GetItemIndex() == 16) {
        // Unlike for the lines, the dialog starts from the shared UserColor, and an accepted
        // choice is stored there as well as in this list's own user colour.
        CO->SetColor(UserColor);
        if (CO->Execute()) UserColor = FUserBGColor = CO->GetColor();
    }
    Ean->SetBackgroundColor(ListColor(BGColor));
}

void TEANSetupFmt::BitBtn2Click(TObject* Sender)
{
    // The two caption buttons edit their own sample label, and any other sender edits the barcode
    // font. The label holds the chosen font until ApplyTo copies it.
    TLabel* sample = Sender == FONT_UP ? CA_Font : Sender == FONT_DOWN ? BCA_FONT : EAN_Font;
    FD->GetFont()->Assign(sample->GetFont());
    if (FD->Execute()) sample->GetFont()->Assign(FD->GetFont());
}

void TEANSetupFmt::CA_VisibleClick(TObject*)
{
    // Updates both groups whichever box was clicked, so Sender is not needed. Hiding a group keeps
    // the values in it.
    GR_Caption->SetVisible(CA_Visible->GetChecked());
    BGR_CAPTION->SetVisible(BCA_Visible->GetChecked());
}

void TEANSetupFmt::CA_AutoCaptionClick(TObject*)
{
    // The reverse of the check box: a caption made automatically cannot be typed.
    CA_TEXT->SetEnabled(!CA_AutoCaption->GetChecked());
    BCA_TEXT->SetEnabled(!BCA_AutoCaption->GetChecked());
}

void TEANSetupFmt::PDF_ErrorLevelChange(TObject*)
{
    // With nothing selected the index is -1; it is raised to 0, the automatic level.
    Ean->GetPDF417()->SetSecurityLevel(bkPDF417ErrorCorrection(std::max<Integer>(PDF_ErrorLevel->GetItemIndex(), 0)));
}

void TEANSetupFmt::PDF_MODEChange(TObject*)
{
    // Here index 0, the fallback for an empty selection, is the alphanumeric mode.
    Ean->GetPDF417()->SetMode(bkPDF417Mode(std::max<Integer>(PDF_MODE->GetItemIndex(), 0)));
}

void TEANSetupFmt::PDF_COLSChange(TObject*)
{
    // Runs while the user types, so the field may be empty for a moment; the example then shows 5
    // columns.
    Ean->GetPDF417()->SetCols(FieldInt(PDF_COLS, kUntypedPdfCols));
}

void TEANSetupFmt::PDF_ROWSChange(TObject*)
{
    Ean->GetPDF417()->SetRows(FieldInt(PDF_ROWS, kUntypedPdfRows));
}

void TEANSetupFmt::PDF_TRUNCATEDClick(TObject*) { Ean->GetPDF417()->SetTruncated(PDF_TRUNCATED->GetChecked()); }

void TEANSetupFmt::QZ_LEFTChange(TObject* Sender)
{
    // A margin field without a number counts as 0, while indicator size and pen width keep the
    // value they have.
    TQuietZone* qz = Ean->GetQuietZone();
    if (Sender == QZ_VISIBLE) qz->SetVisible(QZ_VISIBLE->GetChecked());
    else if (Sender == QZ_LEFT) qz->SetMargin(0, FieldInt(QZ_LEFT, kUntypedMargin));
    else if (Sender == QZ_TOP) qz->SetMargin(1, FieldInt(QZ_TOP, kUntypedMargin));
    else if (Sender == QZ_RIGHT) qz->SetMargin(2, FieldInt(QZ_RIGHT, kUntypedMargin));
    else if (Sender == QZ_BOTTOM) qz->SetMargin(3, FieldInt(QZ_BOTTOM, kUntypedMargin));
    else if (Sender == QZ_STYLE) qz->SetStyle(TQuietZoneIndicatorStyle(std::max<Integer>(QZ_STYLE->GetItemIndex(), 0)));
    else if (Sender == QZ_SIZE) qz->SetIndicatorSize(FieldInt(QZ_SIZE, qz->GetIndicatorSize()));
    else if (Sender == QZ_PENCOLOR) qz->GetPen()->SetColor(BarcodeColorValue(QZ_PENCOLOR->GetItemIndex()));
    else if (Sender == QZ_PENWIDTH) qz->GetPen()->SetWidth(FieldInt(QZ_PENWIDTH, qz->GetPen()->GetWidth()));
}

// ---- label sheet ----

void TEANSetupFmt::LabelLayoutChange(TObject*) { UpdateLabelLayout(); }

// Counts how many labels fit on a page of the current printer and puts the product into the count
// field.
void TEANSetupFmt::UpdateLabelLayout()
{
    // Every field must hold a number a sheet can take (a label of some size, margins and
    // spacings of 0 or more, so that every step advances) and a printer must answer;
    // otherwise nothing changes.
    std::optional<Integer> fields[6];
    TEdit* edits[6] = {E_WIDTH, E_HEIGHT, E_LEFT, E_TOP, E_SPACEX, E_SPACEY};
    for (Integer i = 0; i < 6; ++i) {
        fields[i] = FieldWhole(edits[i]);
        // The first two fields, width and height, must be at least 1; margins and spacings may be
        // 0. This guarantees that the counting loops below move forward.
        if (!fields[i] || *fields[i] < (i < 2 ? 1 : 0)) return;
    }
    // Worked out wide: a margin or spacing near the end of the integers passes the page.
    const Int64 w = *fields[0], h = *fields[1], l = *fields[2], t = *fields[3], sx = *fields[4], sy = *fields[5];
    Int64 pageWidth = 0, pageHeight = 0;
    try {
        // Asking for the printer's handle can raise an exception, for example when no printer is
        // installed; the handler then leaves the figures as they were.
        HDC dc = Printer()->GetHandle();
        const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        if (dpiX <= 0 || dpiY <= 0) return;
        // Turns device pixels into millimetres: 4960 pixels at 600 dpi are 4960 * 25.4 / 600 =
        // 209.97, rounded to 210.
        pageWidth = std::lround(GetDeviceCaps(dc, PHYSICALWIDTH) * 25.4 / dpiX);
        pageHeight = std::lround(GetDeviceCaps(dc, PHYSICALHEIGHT) * 25.4 / dpiY);
    } catch (const Exception&) {
        return;
    }
    Integer cols = 0, rows = 0;
    // A label counts only if it ends before the page size less 5. On a page of 210 by 297 with the
    // start values, columns begin at 10, 60, 110 and 160 (160 + 40 = 200 < 205), and rows at 10,
    // 40 and so on to 250: 4 columns, 9 rows, 36 labels.
    for (Int64 x = l; x + w < pageWidth - 5; x += w + sx) ++cols;
    for (Int64 y = t; y + h < pageHeight - 5; y += h + sy) ++rows;
    LBL_FORMAT->SetCaption(Format("Cols : %d,  Rows:%d", {cols, rows}));
    // Replaces whatever count was in the field.
    E_COUNT->SetText(IntToStr(cols * rows));
}

// ---- functions page ----

void TEANSetupFmt::HTML_OPENClick(TObject*)
{
    // The save dialog is shared with the settings file, which sets "ini", so the extension is set
    // again before each use.
    SD->SetDefaultExt("html");
    if (SD->Execute()) ED_HTML->SetText(SD->GetFileName());
}

void TEANSetupFmt::ToHTMLClick(TObject*)
{
    // Without a file name the user is asked for one; if that is cancelled, the name stays empty
    // and nothing is exported. The export works from the edited control, so page edits not yet
    // applied are not in it.
    if (ED_HTML->GetText().empty()) HTML_OPENClick(nullptr);
    // GIF pictures: written losslessly and shown by every browser.
    if (!ED_HTML->GetText().empty() && FEdited) ExportBarcodeTypesHtml(FEdited, ED_HTML->GetText(), 4);
}

void TEANSetupFmt::btnLoadIniClick(TObject*)
{
    // The file dialog appears only when the typed name leads to no existing file.
    if (!FileExists(ED_INI->GetText())) {
        OD->SetDefaultExt("ini");
        if (OD->Execute()) ED_INI->SetText(OD->GetFileName());
    }
    // Checked again, since the dialog may have been cancelled or a missing file named.
    if (!FileExists(ED_INI->GetText())) return;
    // Section and file name must be set before loading, because the loader receives only the
    // example and no name of its own.
    Ean->SetIniSection(ED_SECTION->GetText());
    Ean->SetIniFileName(ED_INI->GetText());
    LoadBarcodeFromIni(Ean);
    // The pages show what was loaded, so that OK keeps it.
    FillControls(Ean);
}

void TEANSetupFmt::btnSaveIniClick(TObject*)
{
    if (ED_INI->GetText().empty()) {
        SD->SetDefaultExt("ini");
        // Cancelling ends here, before the example is touched.
        if (!SD->Execute()) return;
        ED_INI->SetText(SD->GetFileName());
    }
    // The dialog's values, through the example; the file is made when it does not exist.
    ApplyTo(Ean);
    // Set after ApplyTo and before saving, so that the file and section typed on this page are the
    // ones the example carries when it is written.
    Ean->SetIniSection(ED_SECTION->GetText());
    Ean->SetIniFileName(ED_INI->GetText());
    SaveBarcodeToIni(Ean);
}

void TEANSetupFmt::XmlClick(TObject*)
{
    MessageDlg("Sorry, this function is now not implementded. In next days we hope this function is ready.Sorry",
               mtInformation, {mbYes}, 0);
}

void TEANSetupFmt::OkClick(TObject*) { ApplyToBarcode(); }

// Writes the same as OK, but the button is of the custom kind and leaves the dialog open for
// further changes.
void TEANSetupFmt::ApplyClick(TObject*) { ApplyToBarcode(); }

void TEANSetupFmt::BGColorDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState)
{
    // The cast holds because only the two colour lists are given this handler.
    auto* list = static_cast<TComboBox*>(Control);
    TCanvas* c = list->GetCanvas();
    c->FillRect(Rect);
    // The user entry shows the colour of the list being drawn, so the same row can differ between
    // the lists.
    const TColor fill = Index == 16 ? (list == BGColor ? FUserBGColor : FUserLinesColor) : BarcodeColorValue(Index);
    c->GetPen()->SetColor(clWindowText);
    // The frame is drawn with the brush, so the brush takes the text colour before it gets the
    // swatch's.
    c->GetBrush()->SetColor(clWindowText);
    c->FrameRect(TRect(Rect.Left + 2, Rect.Top + 2, Rect.Left + 52, Rect.Bottom - 2));
    c->GetBrush()->SetColor(fill);
    // One pixel inside the frame on each side, so the frame stays visible around a white swatch.
    c->FillRect(TRect(Rect.Left + 3, Rect.Top + 3, Rect.Left + 51, Rect.Bottom - 3));
    // A clear brush keeps the text from painting its own background over the row.
    c->GetBrush()->SetStyle(bsClear);
    const String text = list->GetItems()->Get(Index);
    // The name starts 60 pixels in, 8 past the right edge of the swatch.
    RECT r{Rect.Left + 60, Rect.Top, Rect.Right, Rect.Bottom};
    DrawText(c->GetHandle(), text.data(), Integer(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Back to solid, since the next row begins by filling its background with this brush.
    c->GetBrush()->SetStyle(bsSolid);
}
