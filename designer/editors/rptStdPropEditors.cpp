/*
 * Turns the properties of report objects into rows a user can read, pick from, type into and see
 * drawn. A row reads the stored value through the base accessors and shows it as text. GetValues
 * fills the drop-down list, SetValue parses typed text and stores it, and Edit runs a dialog that
 * writes back after OK. The objects of a row are shared state: a dataset or field change also
 * rewrites the texts bound to it. The two functions at the end enter the editor classes in the
 * global registry by property type, owner class and name, and hide properties from the designer.
 */
#include "designer/editors/rptStdPropEditors.h"

#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptEventHandlers.h"
#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptFrameEditor.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/editors/rptPictureEditor.h"
#include "designer/editors/rptValueTexts.h"
#include "designer/surface/rptSurfaceGeometry.h"
#include "designer/tools/rptCodeUtils.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptFormatTools.h"
#include "platform/core/DateTime.h"
#include "platform/core/Lists.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Charsets.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptPrinter.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"
#include "report/rptStyles.h"
#include "report/rptUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The platform's text for "no shortcut".
const char* const kNoShortCutText = "(None)";

// Callback for the platform's enumerators of colour, charset and cursor names. They know nothing
// of editors, so Data carries the editor whose list is being filled, and the callers pass this for
// it.
void AddToValues(const String& Name, void* Data) { static_cast<TrptPropertyEditor*>(Data)->AddValue(Name); }

// The canvas and the text of item Index of an owner-drawn list.
TCanvas* ListItem(TWinControl* ListControl, Integer Index, String& Text)
{
    // Both pointers stay null for a control that is neither a list box nor a combo box. The null
    // canvas returned then tells the drawing methods to leave the item alone, so they test it
    // before they draw.
    TStrings* items = nullptr;
    TCanvas* canvas = nullptr;
    if (auto* list = dynamic_cast<TCustomListBox*>(ListControl)) {
        items = list->GetItems();
        canvas = list->GetCanvas();
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(ListControl)) {
        items = combo->GetItems();
        canvas = combo->GetCanvas();
    }
    // An index outside the list gives an empty text instead of reaching into the items, while the
    // canvas is still returned.
    Text = items && Index >= 0 && Index < items->GetCount() ? items->Get(Index) : String();
    return canvas;
}

// The square swatch of a list item and of a value cell.
TRect ListSwatch(const TRect& Rect)
{
    // The row height sets the width too, which keeps the swatch square at any font size. For a row
    // at (0, 0) of height 18 it runs from (2, 2) to (16, 16), 14 pixels each way.
    const Integer h = Rect.Bottom - Rect.Top;
    return TRect(Rect.Left + 2, Rect.Top + 2, Rect.Left + h - 2, Rect.Bottom - 2);
}

TRect ValueSwatch(const TRect& Rect)
{
    // Starts at the cell's left edge without a margin. A cell at (0, 0) of height 18 gives (0, 1)
    // to (13, 14), a square of 13 pixels.
    const Integer h = Rect.Bottom - Rect.Top;
    return TRect(Rect.Left, Rect.Top + 1, Rect.Left + h - 5, Rect.Bottom - 4);
}

// A check mark of three polylines from (X, Y): down two, then up five to the right.
void DrawCheckMark(TCanvas* Canvas, Integer X, Integer Y)
{
    // The same stroke is drawn three times, each one pixel lower, which makes the mark three
    // pixels thick without touching the pen's width.
    for (Integer k = 0; k < 3; ++k)
        Canvas->Polyline({TPoint(X, Y + k), TPoint(X + 2, Y + 2 + k), TPoint(X + 7, Y - 3 + k)});
}

// Extra shift of the check mark on screens above 96 pixels per inch. Without a Screen object there
// is no shift.
Integer DpiOffset() { return Screen && Screen->GetPixelsPerInch() > 96 ? 2 : 0; }

// A 32-pixel sample of a frame line style at (X, Y): two thin lines for the double
// style, a 2-pixel line of the style's dashes otherwise (plain for the styles without
// dashes of their own).
void DrawFrameSample(TCanvas* Canvas, Integer Style, Integer X, Integer Y)
{
    // Changes the pen of the caller's canvas. The colour stays black afterwards, and both branches
    // leave the style solid so that later outlines are not dashed.
    TPen* pen = Canvas->GetPen();
    pen->SetColor(clBlack);
    if (Style == fsDouble) {
        pen->SetStyle(psSolid);
        // Rows Y - 2 and Y are drawn and Y - 1 stays free; that gap is what makes the line look
        // double.
        for (Integer y : {Y - 2, Y}) {
            Canvas->MoveTo(X, y);
            Canvas->LineTo(X + 32, y);
        }
        return;
    }
    // The cast needs the frame styles up to fsDashDotDot to have the same ordinals as the
    // platform's pen styles. A style put in between would shift the samples.
    pen->SetStyle(Style <= fsDashDotDot ? TPenStyle(Style) : psSolid);
    for (Integer y : {Y - 1, Y}) {
        Canvas->MoveTo(X, y);
        Canvas->LineTo(X + 32, y);
    }
    pen->SetStyle(psSolid);
}

// The report of the row: the first object's, else the designer's.
TrptReport* ReportOfRow(const TrptPropertyEditor& Editor)
{
    // An object that belongs to no report falls through to the designer's report. The result is
    // null when there is no designer either, so callers test it.
    if (TrptComponent* c = Editor.GetReportComponent())
        if (TrptReport* report = c->GetReport()) return report;
    return Editor.Designer ? Editor.Designer->GetReport() : nullptr;
}

// Without a designer the lengths are shown and read in pixels.
Byte UnitsOf(const TrptPropertyEditor& Editor) { return Editor.Designer ? Editor.Designer->Units : unPixels; }

// Every text object of the row bound to a dataset and a field shows the field's
// expression.
void BindDataFieldTexts(const TrptPropertyEditor& Editor)
{
    // Called after the dataset or the field has been stored, because it reads both back from the
    // objects. With only one of the two set, the object keeps its text; whichever is set second
    // brings the expression in. Clearing one of them later leaves the last text standing.
    for (TObject* object : Editor.Objects) {
        auto* memo = dynamic_cast<TrptCustomMemoView*>(object);
        if (!memo || !memo->GetDataSet() || memo->GetDataField().empty()) continue;
        memo->SetText(rptDataFieldExpression(memo->GetDataSet()->GetUserName(), memo->GetDataField()));
    }
}

} // namespace

// ---- platform types ----

bool TrptColorProperty::Edit()
{
    // The dialog starts from the current colour, and nothing is stored when it is cancelled.
    TColorDialog dialog(Application);
    dialog.SetColor(TColor(GetOrdValue()));
    if (!dialog.Execute()) return false;
    SetOrdValue(dialog.GetColor());
    return true;
}

String TrptColorProperty::GetValue() { return ColorToString(TColor(GetOrdValue())); }

void TrptColorProperty::GetValues()
{
    // The base step comes first, then the platform's colour names are appended through
    // AddToValues.
    TrptIntegerProperty::GetValues();
    GetColorValues(&AddToValues, this);
}

void TrptColorProperty::SetValue(const String& Text)
{
    // A colour name is tried first, and anything else goes to the integer editor. So clBlack is
    // taken as a name and 255 as a number.
    Integer color = 0;
    if (IdentToColor(Text, color)) SetOrdValue(color);
    else TrptIntegerProperty::SetValue(Text);
}

void TrptColorProperty::DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    // The base draws the item first and the swatch is painted over it. An item whose text is no
    // colour name gets no swatch.
    TrptIntegerProperty::DrawListItem(ListControl, Index, Rect, State);
    String text;
    TCanvas* canvas = ListItem(ListControl, Index, text);
    Integer color = 0;
    if (!canvas || !IdentToColor(text, color)) return;
    canvas->GetBrush()->SetColor(color);
    canvas->Rectangle(ListSwatch(Rect));
}

void TrptColorProperty::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
    TrptIntegerProperty::DrawValue(Canvas, Rect);
    Canvas->GetBrush()->SetColor(TColor(GetOrdValue()));
    Canvas->Rectangle(ValueSwatch(Rect));
}

bool TrptFontProperty::Edit()
{
    // The dialog edits a font of its own, filled from the row's font, so cancelling leaves the row
    // untouched. When the value is no font, the dialog opens with its default one.
    auto* font = dynamic_cast<TFont*>(GetObjectValue());
    TFontDialog dialog(Application);
    if (font) dialog.GetFont()->Assign(font);
    // The option set is read, extended and written back as a whole, which keeps the dialog's other
    // options. The added option makes the dialog refuse a font name that is not installed.
    TFontDialogOptions options = dialog.GetOptions();
    options.Include(fdForceFontExist);
    dialog.SetOptions(options);
    if (!dialog.Execute()) return false;
    SetObjectValue(dialog.GetFont());
    return true;
}

void TrptFontNameProperty::GetValues()
{
    TrptStringProperty::GetValues();
    // Without a Screen object there are no installed fonts to offer, and the list stays as the
    // base left it.
    if (!Screen) return;
    TStrings* fonts = Screen->GetFonts();
    for (Integer i = 0; i < fonts->GetCount(); ++i) Values.Add(fonts->Get(i));
}

String TrptFontCharsetProperty::GetValue()
{
    String ident;
    const Int64 value = GetOrdValue();
    // A charset without a known name is shown as its number. SetValue accepts that form as well,
    // so the shown text can be entered again.
    return CharsetToIdent(Integer(value), ident) ? ident : IntToStr(value);
}

void TrptFontCharsetProperty::GetValues()
{
    TrptIntegerProperty::GetValues();
    GetCharsetValues(&AddToValues, this);
}

void TrptNameProperty::SetValue(const String& Text)
{
    // Told in the designer's words before the component would refuse it in the platform's.
    if (Text.empty()) throw EComponentError(GetResources()->Get("dsNameEmpty"));
    // Both checks throw before the base stores anything, so a refused name leaves the component
    // with its old one.
    if (!IsValidIdent(Text)) throw EComponentError(Format(GetResources()->Get("dsNameInvalid"), {Text}));
    TrptStringProperty::SetValue(Text);
}

void TrptFontSizeProperty::SetValue(const String& Text)
{
    // The size is read as a whole number with the range 1 to kMaxFontSize, and the property's name
    // goes along for the message.
    SetOrdValue(rptReadWholeNumber(Text, GetName(), 1, kMaxFontSize));
}

void TrptFontCharsetProperty::SetValue(const String& Text)
{
    Integer charset = 0;
    // The reverse of GetValue: the charset's name first, then a plain number through the integer
    // editor.
    if (IdentToCharset(Text, charset)) SetOrdValue(charset);
    else TrptIntegerProperty::SetValue(Text);
}

String TrptModalResultProperty::GetValue() { return rptModalResultToText(GetOrdValue()); }

void TrptModalResultProperty::GetValues()
{
    TrptIntegerProperty::GetValues();
    for (const String& name : rptModalResultNames()) Values.Add(name);
}

void TrptModalResultProperty::SetValue(const String& Text)
{
    Int64 value = 0;
    // Empty text skips the name lookup and stores the initial 0. A text that is not a known name
    // is left to the integer editor.
    if (Text.empty() || rptModalResultFromName(Text, value)) SetOrdValue(value);
    else TrptIntegerProperty::SetValue(Text);
}

String TrptShortCutProperty::GetValue()
{
    // A shortcut takes the low 16 bits, so the mask drops anything above them: 0x10041 reads as
    // 0x0041. What remains is compared with 0, the value for no shortcut.
    const auto shortCut = TShortCut(GetOrdValue() & 0xFFFF);
    return shortCut == 0 ? String(kNoShortCutText) : ShortCutToText(shortCut);
}

void TrptShortCutProperty::GetValues()
{
    TrptPropertyEditor::GetValues();
    // The entry for no shortcut comes first and is the same text that GetValue shows and SetValue
    // turns back into 0.
    Values.Add(kNoShortCutText);
    for (Word shortCut : rptShortCutChoices()) Values.Add(ShortCutToText(shortCut));
}

void TrptShortCutProperty::SetValue(const String& Text)
{
    // Empty text and the "(None)" entry, in any letter case, both remove the shortcut.
    SetOrdValue(Text.empty() || AnsiSameText(Text, kNoShortCutText) ? 0 : TextToShortCut(Text));
}

String TrptDateTimeProperty::GetValue()
{
    // 0 counts as no date and is shown as empty text. SetValue maps empty text back to 0, so
    // clearing the row clears the value. The date and time rows below keep the same rule with
    // their own formats.
    const Extended value = GetFloatValue();
    return value == 0 ? String() : DateTimeToStr(value);
}

void TrptDateTimeProperty::SetValue(const String& Text) { SetFloatValue(Text.empty() ? 0 : StrToDateTime(Text)); }

String TrptDateProperty::GetValue()
{
    const Extended value = GetFloatValue();
    return value == 0 ? String() : DateToStr(value);
}

void TrptDateProperty::SetValue(const String& Text) { SetFloatValue(Text.empty() ? 0 : StrToDate(Text)); }

String TrptTimeProperty::GetValue()
{
    const Extended value = GetFloatValue();
    return value == 0 ? String() : TimeToStr(value);
}

void TrptTimeProperty::SetValue(const String& Text) { SetFloatValue(Text.empty() ? 0 : StrToTime(Text)); }

String TrptCursorProperty::GetValue() { return CursorToString(TCursor(GetOrdValue())); }

void TrptCursorProperty::GetValues()
{
    TrptIntegerProperty::GetValues();
    GetCursorValues(&AddToValues, this);
}

void TrptCursorProperty::SetValue(const String& Text)
{
    LongInt cursor = 0;
    // Cursor names come first, numbers second, which lets a cursor without a name be entered by
    // its number.
    if (IdentToCursor(Text, cursor)) SetOrdValue(cursor);
    else TrptIntegerProperty::SetValue(Text);
}

// ---- report values ----

bool TrptMemoProperty::Edit()
{
    // Works on the row's first object alone. The dialog is given the object to show, but the new
    // text is stored here, and only after OK.
    auto* memo = dynamic_cast<TrptCustomMemoView*>(GetComponent());
    if (!memo) return false;
    TrptMemoEditorForm dialog(Designer);
    dialog.MemoView = memo;
    if (dialog.ShowModal() != mrOk) return false;
    memo->SetText(dialog.MemoText);
    return true;
}

bool TrptFrameProperty::Edit()
{
    // The dialog edits a copy of the first object's frame, so a cancelled dialog changes nothing.
    // After OK, Objects and PropInfos are walked in step: entry i of PropInfos describes the
    // property in the class of object i. Reading all objects through one entry would break for a
    // selection of mixed classes.
    auto* frame = dynamic_cast<TrptFrame*>(GetObjectValue());
    if (!frame) return false;
    TrptFrameEditorForm dialog(Designer);
    dialog.GetFrame()->Assign(frame);
    if (dialog.ShowModal() != mrOk) return false;
    // Every object of the row gets the edited frame, not only the one shown.
    for (size_t i = 0; i < Objects.size(); ++i)
        if (auto* target = dynamic_cast<TrptFrame*>(GetObjectProp(Objects[i], PropInfos[i])))
            target->Assign(dialog.GetFrame());
    return true;
}

bool TrptPictureProperty::Edit()
{
    // The picture is copied into the dialog and copied back after OK. The target is the picture
    // shown in the row, not those of the other objects.
    auto* picture = dynamic_cast<TPicture*>(GetObjectValue());
    if (!picture) return false;
    TrptPictureEditorForm dialog(Designer);
    dialog.Image->GetPicture()->Assign(picture);
    if (dialog.ShowModal() != mrOk) return false;
    picture->Assign(dialog.Image->GetPicture());
    return true;
}

String TrptPictureProperty::GetValue()
{
    auto* picture = dynamic_cast<TPicture*>(GetObjectValue());
    // A picture object can exist without a graphic in it, so both are tested before the row says
    // that a picture is there.
    return GetResources()->Get(picture && picture->GetGraphic() ? "prPict" : "prNotAssigned");
}

bool TrptBitmapProperty::Edit()
{
    auto* bitmap = dynamic_cast<TBitmap*>(GetObjectValue());
    if (!bitmap) return false;
    TrptPictureEditorForm dialog(Designer);
    // The picture dialog works on a TPicture, so the bitmap is wrapped in one on the way in and
    // taken out as a bitmap on the way back.
    dialog.Image->GetPicture()->Assign(bitmap);
    if (dialog.ShowModal() != mrOk) return false;
    bitmap->Assign(dialog.Image->GetPicture()->GetBitmap());
    return true;
}

// The caption is the same whatever the bitmap holds, unlike the picture row, which tells an empty
// picture apart.
String TrptBitmapProperty::GetValue() { return GetResources()->Get("prPict"); }

bool TrptStringsProperty::Edit()
{
    auto* lines = dynamic_cast<TStrings*>(GetObjectValue());
    if (!lines) return false;
    TrptStringsEditorForm dialog(Designer);
    // The lines are edited in the dialog's own memo and replace the property's lines as a whole
    // after OK.
    dialog.Memo->GetLines()->Assign(*lines);
    if (dialog.ShowModal() != mrOk) return false;
    lines->Assign(*dialog.Memo->GetLines());
    return true;
}

bool TrptDisplayFormatProperty::Edit()
{
    auto* memo = dynamic_cast<TrptCustomMemoView*>(GetComponent());
    if (!memo) return false;
    TrptFormatEditorForm dialog(Designer);
    // The dialog starts from the format of the row's first object, even when the selected objects
    // differ in theirs.
    dialog.GetFormat()->Assign(memo->GetDisplayFormat());
    if (dialog.ShowModal() != mrOk) return false;
    // The result goes to the designer's selection, not to the row's Objects. Each selected text
    // object takes the whole format, while objects of other kinds and those marked rfDontModify
    // are passed over.
    TList* selection = Designer ? Designer->GetSelectedObjects() : nullptr;
    for (Integer i = 0; selection && i < selection->GetCount(); ++i) {
        // The list holds untyped pointers. The cast to TObject has to come first, since
        // dynamic_cast cannot start from void.
        auto* selected = dynamic_cast<TrptCustomMemoView*>(static_cast<TObject*>(selection->Get(i)));
        if (selected && !selected->GetRestrictions().Contains(rfDontModify))
            selected->SetDisplayFormat(dialog.GetFormat());
    }
    return true;
}

String TrptDataSetProperty::GetValue()
{
    auto* dataSet = dynamic_cast<TrptDataSet*>(GetObjectValue());
    TrptReport* report = ReportOfRow(*this);
    // The alias is kept by the report, so a dataset with no report at hand is shown as not
    // assigned too.
    if (dataSet && report) return report->GetDataSetAlias(dataSet);
    return GetResources()->Get("prNotAssigned");
}

void TrptDataSetProperty::GetValues()
{
    TrptPropertyEditor::GetValues();
    TrptReport* report = ReportOfRow(*this);
    if (!report) return;
    report->GetDataSetList(&Values);
    // A dataset is not offered as its own master.
    if (auto* self = dynamic_cast<TrptDataSet*>(GetComponent())) {
        // IndexOf gives -1 when the dataset's own user name is not in the list, and then nothing
        // is removed.
        const Integer at = Values.IndexOf(self->GetUserName());
        if (at >= 0) Values.Delete(at);
    }
}

void TrptDataSetProperty::SetValue(const String& Text)
{
    TrptDataSet* dataSet = nullptr;
    // Empty text clears the property by storing null. A name the report does not know is refused
    // before SetObjectValue, as storing its null result would silently unbind the objects.
    if (!Text.empty()) {
        TrptReport* report = ReportOfRow(*this);
        dataSet = report ? report->GetDataset(Text) : nullptr;
        if (!dataSet) rptInvalidPropertyValue();
    }
    SetObjectValue(dataSet);
    // Must follow the store: the bound texts are built from the dataset the objects hold by now.
    BindDataFieldTexts(*this);
}

void TrptDataFieldProperty::GetValues()
{
    TrptPropertyEditor::GetValues();
    // Fields are listed for the first object only, and only once it has a dataset; until then the
    // list holds just what the base step gives.
    auto* view = dynamic_cast<TrptView*>(GetComponent());
    if (!view || !view->GetDataSet()) return;
    TStringList fields;
    view->GetDataSet()->GetFieldList(&fields);
    for (Integer i = 0; i < fields.GetCount(); ++i) Values.Add(fields.Get(i));
}

void TrptDataFieldProperty::SetValue(const String& Text)
{
    // The field is stored first because the texts are then rebuilt from the objects' own field
    // names.
    SetStrValue(Text);
    BindDataFieldTexts(*this);
}

void TrptEventProperty::GetValues()
{
    TrptStringProperty::GetValues();
    if (!Designer || !Designer->GetReport() || !GetPropInfo()) return;
    // The event's type goes along with the script and its language, so that the handlers offered
    // can be matched to the event. Without a designer, a report or type information the list is
    // left at the base's entries.
    GetEventHandlers(Designer->GetCode(), Designer->GetReport()->GetScriptLanguage(), GetPropInfo()->PropType,
                     &Values);
}

bool TrptEventProperty::Edit()
{
    if (!Designer || !GetComponent()) return false;
    // The restriction is tested before any jump or change, so a protected script is neither opened
    // nor extended. Without a current designer component no restriction applies.
    if (TrptDesigner* component = CurrentDesigner())
        if (component->GetRestrictions().Contains(drDontEditReportScript)) return false;
    const String named = GetStrValue();
    // When the named handler is found, the jump is all there is to do. The result is false because
    // the row's value has not changed.
    if (!named.empty() && rptJumpToEventHandler(Designer, named)) return false;
    // A row without a handler, or naming one the script lost, gets the handler made.
    String name = named;
    if (name.empty()) {
        auto* first = dynamic_cast<TComponent*>(GetComponent());
        // The default name joins the component's name and the event's: Button1 and OnClick give
        // Button1OnClick. A name already in the row is kept instead, and the missing handler is
        // made under it.
        name = (first ? first->GetName() : String()) + GetName();
        SetValue(name);
    }
    try {
        rptOpenNewEventHandler(Designer, name, GetPropInfo()->PropType);
    } catch (...) {
        // The name is in the row before the handler exists. If making the handler fails, the row
        // is emptied so that it does not point at nothing, and the error goes on to the caller.
        SetValue(String());
        throw;
    }
    return true;
}

void TrptStyleProperty::GetValues()
{
    TrptStringProperty::GetValues();
    TrptReport* report = ReportOfRow(*this);
    // Style names belong to the report, so without one there is nothing to add.
    if (!report) return;
    TStringList styles;
    report->GetStyles()->GetList(&styles);
    for (Integer i = 0; i < styles.GetCount(); ++i) Values.Add(styles.Get(i));
}

void TrptPrinterProperty::GetValues()
{
    TrptStringProperty::GetValues();
    // The entry for the default printer is put before the installed ones.
    Values.Add(GetResources()->Get("prDefault"));
    TStringList* printers = GetPrinters()->GetPrinters();
    for (Integer i = 0; i < printers->GetCount(); ++i) Values.Add(printers->Get(i));
}

String TrptPaperProperty::GetValue()
{
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    const Int64 paper = GetOrdValue();
    if (!printer) return IntToStr(paper);
    // IndexOfPaper turns a paper number into a position in the printer's list, and a negative
    // result means not listed. The custom size, 256, is tried second, so an unlisted paper is
    // shown under the custom entry if the printer has one.
    Integer at = printer->IndexOfPaper(Integer(paper));
    if (at < 0) at = printer->IndexOfPaper(256);
    // A printer that lists neither the paper nor a custom size shows the number.
    return at < 0 ? IntToStr(paper) : printer->GetPaperList()->Get(at);
}

void TrptPaperProperty::GetValues()
{
    TrptIntegerProperty::GetValues();
    // Names come from the current printer, so the choices change with it. Without a printer only
    // the base's entries remain.
    if (TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter()) {
        TStringList* papers = printer->GetPaperList();
        for (Integer i = 0; i < papers->GetCount(); ++i) Values.Add(papers->Get(i));
    }
}

void TrptPaperProperty::SetValue(const String& Text)
{
    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    // The next line uses the printer without another test, so rptInvalidPropertyValue has to throw
    // and must never return here.
    if (!printer) rptInvalidPropertyValue();
    SetOrdValue(printer->PaperNameToNumber(Text));
}

void TrptBrushProperty::DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    TrptEnumProperty::DrawListItem(ListControl, Index, Rect, State);
    String text;
    TCanvas* canvas = ListItem(ListControl, Index, text);
    if (!canvas) return;
    // The item's position is used as the brush style. The list must therefore keep the order of
    // the enumeration, as a sorted one would show the wrong pattern beside a name.
    canvas->GetBrush()->SetStyle(TBrushStyle(Index));
    canvas->GetBrush()->SetColor(clBlack);
    canvas->Rectangle(ListSwatch(Rect));
}

void TrptBrushProperty::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
    TrptEnumProperty::DrawValue(Canvas, Rect);
    // Here the style comes from the stored value, so the cell does not depend on any list order.
    Canvas->GetBrush()->SetStyle(TBrushStyle(GetOrdValue()));
    Canvas->GetBrush()->SetColor(clBlack);
    Canvas->Rectangle(ValueSwatch(Rect));
}

void TrptFrameStyleProperty::DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState)
{
    String text;
    TCanvas* canvas = ListItem(ListControl, Index, text);
    if (!canvas) return;
    const Integer h = Rect.Bottom - Rect.Top;
    // Draws the whole item itself, without the base step. The background and the text come before
    // the brush turns white, so they use the brush as the list passed it.
    canvas->FillRect(Rect);
    canvas->TextOut(Rect.Left + 40, Rect.Top + 1, text);
    canvas->GetPen()->SetColor(clGray);
    canvas->GetBrush()->SetColor(clWhite);
    // The box, the sample and the text share one set of offsets. From a left edge of 0 the box
    // spans 2 to 36, the 32-pixel sample runs from 3 to 35 inside it, and the text starts at 40. A
    // longer sample would need all three moved.
    canvas->Rectangle(Rect.Left + 2, Rect.Top + 2, Rect.Left + 36, Rect.Bottom - 2);
    DrawFrameSample(canvas, Index, Rect.Left + 3, Rect.Top + h / 2);
}

void TrptFrameStyleProperty::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
    const Integer h = Rect.Bottom - Rect.Top;
    // The same layout two pixels further left: box 0 to 34, sample 1 to 33, text from 38.
    Canvas->TextOut(Rect.Left + 38, Rect.Top, GetValue());
    Canvas->GetPen()->SetColor(clGray);
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->Rectangle(Rect.Left, Rect.Top + 1, Rect.Left + 34, Rect.Bottom - 4);
    DrawFrameSample(Canvas, Integer(GetOrdValue()), Rect.Left + 1, Rect.Top + h / 2 - 1);
}

void TrptBooleanProperty::DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    TrptEnumProperty::DrawListItem(ListControl, Index, Rect, State);
    String text;
    TCanvas* canvas = ListItem(ListControl, Index, text);
    if (!canvas) return;
    const Integer d = DpiOffset();
    canvas->GetBrush()->SetColor(clWindow);
    canvas->Rectangle(ListSwatch(Rect));
    canvas->GetPen()->SetColor(clBlack);
    // Item 1 is True, as the list follows the ordinals 0 and 1. In a row at (0, 0) without the DPI
    // shift the mark starts at (5, 6) and covers 5 to 12 across and 3 to 10 down, inside the
    // swatch.
    if (Index == 1) DrawCheckMark(canvas, Rect.Left + d + 5, Rect.Top + d + 6);
}

void TrptBooleanProperty::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
    TrptEnumProperty::DrawValue(Canvas, Rect);
    const Integer d = DpiOffset();
    Canvas->Rectangle(ValueSwatch(Rect));
    Canvas->GetPen()->SetColor(clBlack);
    // The start point is further left and higher than in the list, because the value swatch has no
    // left margin.
    if (GetOrdValue() == 1) DrawCheckMark(Canvas, Rect.Left + d + 2, Rect.Top + d + 5);
}

// ---- lengths in the designer's unit ----

TrptLocSizeXProperty::TrptLocSizeXProperty() : Ratio(rptCharWidth) {}

// Vertical lengths differ in the ratio alone: the height of a character replaces its width in the
// unit conversions.
TrptLocSizeYProperty::TrptLocSizeYProperty() { Ratio = rptCharHeight; }

String TrptLocSizeXProperty::GetValue()
{
    // The stored value is in pixels. It is converted to the designer's unit for display and
    // rounded to two decimals.
    return FloatToStr2Decimals(rptPixelsToUnits(UnitsOf(*this), GetFloatValue(), Ratio));
}

namespace {

// A typed length is taken only where the page can hold it (Limit, in the stored unit) and,
// for a size, not below 0 unless Negative: else the objects keep their value and the
// message gives the range in the unit typed (Limit shown as LimitShown).
void CheckTypedLength(const String& Name, const String& Text, Extended Value, Extended Limit,
                      Extended LimitShown, bool Negative)
{
    // Both ends of the range are allowed. With a limit of 1000, the values -1000 to 1000 pass if
    // Negative is set and 0 to 1000 if not. A value that is not a number fails the comparisons and
    // is refused as well.
    if (Value <= Limit && Value >= (Negative ? -Limit : 0)) return;
    // Cutting off the decimals keeps the limit in the message from exceeding the real one: 419.9
    // is given as 419, where rounding would promise 420.
    const Integer shown = Integer(std::trunc(LimitShown));
    throw Exception(
        Format(GetResources()->Get("peOutOfRange"), {Name, Text, IntToStr(Negative ? -shown : 0), IntToStr(shown)}));
}

// A typed number read one way, any size (the caller checks the range).
Extended TypedLength(const String& Name, const String& Text)
{
    // lowest() is needed for the lower end, since min() is the smallest positive number of a
    // floating type and would shut out 0 and all negative input.
    return rptTypedNumber(Text, Name, std::numeric_limits<Extended>::lowest(), std::numeric_limits<Extended>::max());
}

} // namespace

void TrptLocSizeXProperty::SetValue(const String& Text)
{
    const Byte units = UnitsOf(*this);
    const String name = GetName();
    // Converted to pixels before any check, so that the limit is compared in the stored unit
    // whatever unit was typed.
    const Extended value = rptUnitsToPixels(units, TypedLength(name, Text), Ratio);
    // Positions may lie before the page's edge; widths and heights only of diagonal lines
    // run backwards.
    bool negative = name != "Width" && name != "Height";
    // The objects are looked through only for a negative width or height. Each of them must be a
    // diagonal line, so a single other object in the selection refuses the value for all. A Left
    // of -10 passes without this test.
    if (!negative && value < 0)
        negative = std::all_of(Objects.begin(), Objects.end(), [](TObject* Object) {
            auto* line = dynamic_cast<TrptCustomLineView*>(Object);
            return line && line->GetDiagonal();
        });
    // The limit is given twice, in pixels for the comparison and in the typed unit for the
    // message. A refused value throws here, before SetFloatValue, and no object is changed.
    CheckTypedLength(name, Text, value, rptMaxPagePixels, rptPixelsToUnits(units, rptMaxPagePixels, Ratio), negative);
    SetFloatValue(value);
}

TrptPaperXProperty::TrptPaperXProperty() : Ratio(rptCharWidth) {}

TrptPaperYProperty::TrptPaperYProperty() { Ratio = rptCharHeight; }

String TrptPaperXProperty::GetValue()
{
    // Paper sizes and margins are stored in millimetres, not in pixels like object positions,
    // hence conversions of their own.
    return FloatToStr2Decimals(rptPaperToUnits(UnitsOf(*this), GetFloatValue(), Ratio));
}

void TrptPaperXProperty::SetValue(const String& Text)
{
    const Byte units = UnitsOf(*this);
    const Extended value = rptUnitsToPaper(units, TypedLength(GetName(), Text), Ratio);
    // The limit is in millimetres to match the converted value. Negative values are refused for
    // every paper length, margins included.
    CheckTypedLength(GetName(), Text, value, rptMaxPageLengthMM, rptPaperToUnits(units, rptMaxPageLengthMM, Ratio),
                     false);
    SetFloatValue(value);
}

// ---- registration ----

void RegisterPlatformPropertyEditors()
{
    using plat::BuiltinType;
    // A null class leaves the entry open to any owner, and an entry without a name covers the type
    // as a whole.
    TrptPropertyEditorCollection* editors = GetPropertyEditorRegistry();
    const PTypeInfo stringType = plat::TypeOf(BuiltinType::String);
    const PTypeInfo integerType = plat::TypeOf(BuiltinType::Integer);
    // The component name is a plain string here: the entry is by type and name.
    editors->RegisterEditor(stringType, nullptr, TrptNameProperty::StaticClass(), "Name");
    editors->RegisterEditor(plat::ColorTypeInfo(), nullptr, TrptColorProperty::StaticClass());
    editors->RegisterEditor(plat::ClassTypeOf(TFont::StaticClass()), nullptr, TrptFontProperty::StaticClass());
    // A font's Name is a string property too. It needs this entry because the component name
    // editor would refuse a font name with a space in it.
    editors->RegisterEditor(stringType, TFont::StaticClass(), TrptFontNameProperty::StaticClass(), "Name");
    // Charset and size are plain integers, so the type alone could not tell them from other
    // numbers; the class and the name do.
    editors->RegisterEditor(integerType, TFont::StaticClass(), TrptFontCharsetProperty::StaticClass(), "Charset");
    editors->RegisterEditor(integerType, TFont::StaticClass(), TrptFontSizeProperty::StaticClass(), "Size");
    editors->RegisterEditor(plat::ModalResultTypeInfo(), nullptr, TrptModalResultProperty::StaticClass());
    editors->RegisterEditor(plat::ShortCutTypeInfo(), nullptr, TrptShortCutProperty::StaticClass());
    editors->RegisterEditor(plat::CursorTypeInfo(), nullptr, TrptCursorProperty::StaticClass());
    editors->RegisterEditor(plat::TypeOf(BuiltinType::DateTime), nullptr, TrptDateTimeProperty::StaticClass());
    // Dates and times have type information of their own, apart from the combined type above, and
    // so each gets its own editor.
    editors->RegisterEditor(plat::DateTypeInfo(), nullptr, TrptDateProperty::StaticClass());
    editors->RegisterEditor(plat::TimeTypeInfo(), nullptr, TrptTimeProperty::StaticClass());
}

void RegisterReportPropertyEditors()
{
    using plat::BuiltinType;
    TrptPropertyEditorCollection* editors = GetPropertyEditorRegistry();
    // The length properties are registered under the Double type; an entry under another type
    // would not describe them.
    const PTypeInfo extended = plat::TypeOf(BuiltinType::Double);
    const PTypeInfo stringType = plat::TypeOf(BuiltinType::String);
    const PTypeInfo integerType = plat::TypeOf(BuiltinType::Integer);
    const TClass component = TrptComponent::StaticClass();
    const TClass page = TrptReportPage::StaticClass();
    const TClass locX = TrptLocSizeXProperty::StaticClass();
    const TClass locY = TrptLocSizeYProperty::StaticClass();
    const TClass paperX = TrptPaperXProperty::StaticClass();
    const TClass paperY = TrptPaperYProperty::StaticClass();
    // Horizontal lengths take the X editor and vertical ones the Y editor. Swapping them would
    // convert with the wrong character ratio.
    editors->RegisterEditor(extended, component, locX, "Left");
    editors->RegisterEditor(extended, component, locY, "Top");
    editors->RegisterEditor(extended, component, locX, "Width");
    editors->RegisterEditor(extended, component, locY, "Height");
    // These page properties hold millimetres, so they must not get the pixel editors used for
    // object positions.
    editors->RegisterEditor(extended, page, paperX, "PaperWidth");
    editors->RegisterEditor(extended, page, paperY, "PaperHeight");
    editors->RegisterEditor(extended, page, paperX, "LeftMargin");
    editors->RegisterEditor(extended, page, paperX, "RightMargin");
    editors->RegisterEditor(extended, page, paperY, "TopMargin");
    editors->RegisterEditor(extended, page, paperY, "BottomMargin");
    editors->RegisterEditor(integerType, page, TrptPaperProperty::StaticClass(), "PaperSize");
    editors->RegisterEventEditor(TrptEventProperty::StaticClass());
    editors->RegisterEditor(plat::TypeOf(BuiltinType::Boolean), nullptr, TrptBooleanProperty::StaticClass());
    editors->RegisterEditor(plat::ClassTypeOf(TrptFrame::StaticClass()), nullptr, TrptFrameProperty::StaticClass());
    editors->RegisterEditor(plat::ClassTypeOf(TPicture::StaticClass()), nullptr, TrptPictureProperty::StaticClass());
    editors->RegisterEditor(plat::ClassTypeOf(TBitmap::StaticClass()), nullptr, TrptBitmapProperty::StaticClass());
    editors->RegisterEditor(plat::ClassTypeOf(TrptDataSet::StaticClass()), nullptr,
                            TrptDataSetProperty::StaticClass());
    editors->RegisterEditor(stringType, TrptView::StaticClass(), TrptDataFieldProperty::StaticClass(), "DataField");
    editors->RegisterEditor(plat::ClassTypeOf(TStrings::StaticClass()), nullptr, TrptStringsProperty::StaticClass());
    // Given without a type, so the class and the name Memo are what identify the property.
    editors->RegisterEditor(nullptr, TrptCustomMemoView::StaticClass(), TrptMemoProperty::StaticClass(), "Memo");
    editors->RegisterEditor(TypeInfoOf<TBrushStyle>(), nullptr, TrptBrushProperty::StaticClass());
    editors->RegisterEditor(TypeInfoOf<TrptFrameStyle>(), nullptr, TrptFrameStyleProperty::StaticClass());
    editors->RegisterEditor(stringType, TrptMemoView::StaticClass(), TrptDisplayFormatProperty::StaticClass(),
                            "DisplayFormat");
    editors->RegisterEditor(stringType, TrptMemoView::StaticClass(), TrptStyleProperty::StaticClass(), "Style");
    editors->RegisterEditor(extended, TrptDataBand::StaticClass(), locX, "ColumnWidth");
    editors->RegisterEditor(extended, TrptDataBand::StaticClass(), locX, "ColumnGap");
    editors->RegisterEditor(stringType, TrptPrintOptions::StaticClass(), TrptPrinterProperty::StaticClass(), "Printer");
    // Shares the paper editor with the page's PaperSize, since both hold a paper number.
    editors->RegisterEditor(integerType, TrptPrintOptions::StaticClass(), TrptPaperProperty::StaticClass(),
                            "PrintOnSheet");
    // These three names are registered without a class, so the entries are not tied to one kind of
    // object.
    editors->RegisterEditor(extended, nullptr, locX, "NextCrossGap");
    editors->RegisterEditor(extended, nullptr, locX, "AddWidth");
    editors->RegisterEditor(extended, nullptr, locY, "AddHeight");

    // One row a class, with the names parted by semicolons. The class matters: ColumnWidth is
    // hidden on a report page, while the data band's ColumnWidth has an editor above. A font hides
    // Height, and its Size remains the way to set it.
    const struct {
        TClass cls;
        const char* names;
    } hidden[] = {
        {TrptReport::StaticClass(),
         "DefaultLanguage;IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;DataSetName;DotMatrixReport;"
         "OldStyleProgress;ShowProgress;StoreInDFM;ParentReport"},
        {TrptEngineOptions::StaticClass(), "NewSilentMode;MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache"},
        {TrptPreviewOptions::StaticClass(),
         "AllowEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;Zoom;ZoomMode"},
        {TrptReportOptions::StaticClass(), "CreateDate;LastChange;Compressed;Password"},
        {TrptReportPage::StaticClass(), "Bin;BinOtherPages;ColumnWidth;ColumnPositions;DataSetName;HGuides;VGuides"},
        {TrptDMPPage::StaticClass(), "BackPicture;Color;Font;Frame"},
        {TrptReportComponent::StaticClass(), "GroupIndex"},
        {TrptView::StaticClass(), "DataSetName"},
        {TrptBand::StaticClass(), "Vertical"},
        {TrptDataBand::StaticClass(), "DataSetName"},
        {TFont::StaticClass(), "Height;Pitch"},
        {TrptHighlight::StaticClass(), "Active"},
        {TrptPictureView::StaticClass(), "ImageIndex"},
        {TrptSubreport::StaticClass(), "Page"},
        {TrptDataPage::StaticClass(), "Left;Tag;Top;Visible"},
        {TrptCustomMemoView::StaticClass(), "FirstParaBreak;LastParaBreak"},
    };
    // Hiding is separate from the editor entries above and does not remove any of them.
    for (const auto& entry : hidden) editors->HideProperties(entry.cls, entry.names);
}
