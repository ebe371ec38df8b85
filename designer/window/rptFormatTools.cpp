/*
 * Applies one formatting action, given as a tag with its values, to the selected objects, and
 * works out from a selection which controls are enabled, what they show and how the selection is
 * described. rptApplyFormat first checks the typed text, then hands each object that may be
 * modified to ApplyTo, which skips silently what the object does not have. Text objects changed
 * this way also feed the sample format, whose ApplySample passes that look on to another text
 * object. The enabling, value and description functions only read, and treat dot-matrix objects
 * apart because their style is a set of bits rather than a font.
 */
#include "designer/window/rptFormatTools.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptFrameEdits.h"
#include "designer/window/rptAlignment.h"
#include "designer/window/rptDesgn.h"
#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/Lists.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptDialog.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"
#include "report/rptUtils.h"

namespace {

// The list holds untyped pointers and the cast is unchecked, so only lists of components may come
// here.
TrptComponent* At(TList* List, Integer Index)
{
    return static_cast<TrptComponent*>(List->Get(Index));
}

// GetFont can be called on any component, so the published property decides whether the object has
// a font for the user to change.
bool HasFont(const TrptComponent* Object)
{
    return IsPublishedProp(Object, "Font");
}

// The dot-matrix style bits of an object that has them.
bool DMPStyleOf(TrptComponent* Object, TrptDMPFontStyles& Style)
{
    if (auto* memo = dynamic_cast<TrptDMPMemoView*>(Object)) Style = memo->GetFontStyle();
    else if (auto* line = dynamic_cast<TrptDMPLineView*>(Object)) Style = line->GetFontStyle();
    else if (auto* page = dynamic_cast<TrptDMPPage*>(Object)) Style = page->GetFontStyle();
    else return false;
    return true;
}

// Covers the same three classes as DMPStyleOf and ignores others, so a class added to one chain
// must be added to the other.
void SetDMPStyle(TrptComponent* Object, TrptDMPFontStyles Style)
{
    if (auto* memo = dynamic_cast<TrptDMPMemoView*>(Object)) memo->SetFontStyle(Style);
    else if (auto* line = dynamic_cast<TrptDMPLineView*>(Object)) line->SetFontStyle(Style);
    else if (auto* page = dynamic_cast<TrptDMPPage*>(Object)) page->SetFontStyle(Style);
}

void SetFrameLine(TrptFrame* Frame, TrptFrameType Line, bool On)
{
    // The set is read, changed by one member and written back whole, so the other lines survive:
    // switching top off in a left and top frame leaves left.
    TrptFrameTypes lines = Frame->GetTyp();
    if (On) lines.Include(Line);
    else lines.Exclude(Line);
    Frame->SetTyp(lines);
}

void SetFontStyle(TFont* Font, TFontStyle Style, bool On)
{
    TFontStyles styles = Font->GetStyle();
    if (On) styles.Include(Style);
    else styles.Exclude(Style);
    Font->SetStyle(styles);
}

// The string-table texts naming the boxes (their hints): "字体大小", "外框宽度".
constexpr Integer kFontSizeHint = 2323, kFrameWidthHint = 2348;

// Both the check before a run and the change itself read the size here, so a text that passed the
// check gives a size from 1 to kMaxFontSize.
Integer FontSizeOf(const String& Text)
{
    return rptReadWholeNumber(Text, GetResourceString(kFontSizeHint), 1, kMaxFontSize);
}

// The action of one tag on one object; result.WorkspaceColor is set for a dialog page.
void ApplyTo(Integer Tag, const TrptFormatValues& V, TrptComponent* Object, TrptFormatResult& Result)
{
    // Both stay nil for an object of another kind, and the cases below take nil as "not
    // applicable", so a mixed selection needs no sorting beforehand.
    auto* memo = dynamic_cast<TrptCustomMemoView*>(Object);
    TrptFrame* frame = rptFrameOf(Object);
    switch (Tag) {
    case fmtFontName: if (HasFont(Object)) Object->GetFont()->SetName(Trim(V.Text)); break;
    case fmtFontSize: if (HasFont(Object)) Object->GetFont()->SetSize(FontSizeOf(V.Text)); break;
    case fmtBold: if (HasFont(Object)) SetFontStyle(Object->GetFont(), fsBold, V.Down); break;
    case fmtItalic: if (HasFont(Object)) SetFontStyle(Object->GetFont(), fsItalic, V.Down); break;
    case fmtUnderline: if (HasFont(Object)) SetFontStyle(Object->GetFont(), fsUnderline, V.Down); break;
    case fmtFontColor: if (HasFont(Object)) Object->GetFont()->SetColor(V.Color); break;
    case fmtFont: if (HasFont(Object) && V.Font) Object->SetFont(const_cast<TFont*>(V.Font)); break;
    case fmtFrameTop: if (frame) SetFrameLine(frame, ftTop, V.Down); break;
    case fmtFrameBottom: if (frame) SetFrameLine(frame, ftBottom, V.Down); break;
    case fmtFrameLeft: if (frame) SetFrameLine(frame, ftLeft, V.Down); break;
    case fmtFrameRight: if (frame) SetFrameLine(frame, ftRight, V.Down); break;
    // Unlike the single sides, this replaces the whole set and does not look at V.Down, so
    // applying it twice still leaves all four lines.
    case fmtFrameAll: if (frame) frame->SetTyp({ftLeft, ftRight, ftTop, ftBottom}); break;
    case fmtFrameNone: if (frame) frame->SetTyp({}); break;
    case fmtFrameColor: if (frame) frame->SetColor(V.Color); break;
    case fmtFrameStyle: if (frame) frame->SetStyle(V.LineStyle); break;
    case fmtFrameWidth: if (frame) frame->SetWidth(rptFrameWidthOf(V.Text, kFrameWidthHint)); break;
    case fmtShadow: if (frame) frame->SetDropShadow(V.Down); break;
    case fmtFillColor:
        if (auto* view = dynamic_cast<TrptView*>(Object)) view->SetColor(V.Color);
        else if (auto* page = dynamic_cast<TrptReportPage*>(Object)) page->SetColor(V.Color);
        else if (auto* dialog = dynamic_cast<TrptDialogPage*>(Object)) {
            dialog->SetColor(V.Color);
            Result.WorkspaceColor = true;
        } else if (auto* control = dynamic_cast<TrptDialogControl*>(Object)) control->SetColor(V.Color);
        break;
    case fmtRotation: if (memo) memo->SetRotation(V.Rotation); break;
    case fmtFitToGrid: rptFitToGrid(Object, V.GridX, V.GridY); break;
    case fmtStyle: if (memo) memo->SetStyle(V.StyleName); break;
    default:
        // The tag only shows which group the action belongs to; the alignment itself comes ready
        // in V.HAlign or V.VAlign.
        if (memo && Tag >= fmtHAlignFirst && Tag <= fmtHAlignLast) memo->SetHAlign(V.HAlign);
        else if (memo && Tag >= fmtVAlignFirst && Tag <= fmtVAlignLast) memo->SetVAlign(V.VAlign);
        else if (Tag >= fmtDMPFirst && Tag <= fmtDMPLast) {
            // The tag's distance from fmtDMPFirst is the style's value, so fmtDMPFirst + 2 means
            // style 2, and the tags must keep the order of TrptDMPFontStyle. Checked works the
            // other way round from Down: when set, the style is taken off, and when clear, it is
            // put on.
            TrptDMPFontStyles style;
            if (!DMPStyleOf(Object, style)) break;
            const auto bit = TrptDMPFontStyle(Tag - fmtDMPFirst);
            if (V.Checked) style.Exclude(bit);
            else style.Include(bit);
            SetDMPStyle(Object, style);
        }
        break;
    }
}

} // namespace

// ---- sample format --------------------------------------------------------------------

TSampleFormat::TSampleFormat() : memo_(std::make_unique<TrptMemoView>(nullptr))
{
    // New text objects start in the designer component's font, reading order and
    // parent-font choice (the parent-font flag last: setting a font clears it).
    if (const TrptDesigner* component = CurrentDesigner()) {
        memo_->SetFont(component->GetDefaultFont());
        memo_->SetRTLReading(component->GetRTLLanguage());
        memo_->SetParentFont(component->GetMemoParentFont());
    }
}

// Defined here, where the memo's type is complete, as deleting the memo requires.
TSampleFormat::~TSampleFormat() = default;

// The parent-font flag must be set after the font, because setting a font clears it. A dot-matrix
// text object keeps its own font, and neither style name nor rotation is carried over.
void TSampleFormat::ApplySample(TrptCustomMemoView* Memo) const
{
    Memo->SetColor(memo_->GetColor());
    if (!dynamic_cast<TrptDMPMemoView*>(Memo)) Memo->SetFont(memo_->GetFont());
    Memo->SetFrame(memo_->GetFrame());
    Memo->SetHAlign(memo_->GetHAlign());
    Memo->SetVAlign(memo_->GetVAlign());
    Memo->SetRTLReading(memo_->GetRTLReading());
    Memo->SetParentFont(memo_->GetParentFont());
}

void TSampleFormat::SetAsSample(TrptCustomMemoView* Memo)
{
    // Setting the font clears the parent-font flag; the sample keeps its own.
    const bool parentFont = memo_->GetParentFont();
    memo_->SetColor(Memo->GetColor());
    // A dot-matrix text object leaves the sample's font alone, so the next ordinary text object
    // still gets the font sampled before.
    if (!dynamic_cast<TrptDMPMemoView*>(Memo)) memo_->SetFont(Memo->GetFont());
    memo_->SetFrame(Memo->GetFrame());
    memo_->SetHAlign(Memo->GetHAlign());
    memo_->SetVAlign(Memo->GetVAlign());
    memo_->SetRTLReading(Memo->GetRTLReading());
    memo_->SetParentFont(parentFont);
}

// ---- formatting actions -----------------------------------------------------------------

TrptHAlign rptHAlignOfButtons(bool Left, bool Center, bool Right)
{
    // The first pressed button in the order left, center, right wins; with none of them pressed
    // the text is justified, so that button needs no parameter.
    return Left ? haLeft : Center ? haCenter : Right ? haRight : haBlock;
}

TrptVAlign rptVAlignOfButtons(bool Top, bool Middle)
{
    return Top ? vaTop : Middle ? vaCenter : vaBottom;
}

// Nil for other objects, which callers read as having no frame to change or show.
TrptFrame* rptFrameOf(TrptComponent* Object)
{
    if (auto* view = dynamic_cast<TrptView*>(Object)) return view->GetFrame();
    if (auto* page = dynamic_cast<TrptReportPage*>(Object)) return page->GetFrame();
    return nullptr;
}

TrptFormatResult rptApplyFormat(Integer Tag, const TrptFormatValues& Values, TList* Selected, TSampleFormat* Sample)
{
    TrptFormatResult result;
    // A cancelled font dialog changes nothing, nor does a box's text that is no value.
    if (Tag == fmtFont && !Values.Font) return result;
    // Checked before the loop because ApplyTo reads the text again for each object and a bad
    // number raises an exception there.
    if (!rptFormatTextValid(Tag, Values.Text)) return result;
    for (Integer i = 0; i < Selected->Count(); ++i) {
        TrptComponent* object = At(Selected, i);
        // A protected object is neither changed nor taken as the sample.
        if (object->GetRestrictions().Contains(rfDontModify)) continue;
        ApplyTo(Tag, Values, object, result);
        if (auto* memo = dynamic_cast<TrptCustomMemoView*>(object)) {
            // Formatting by hand detaches the text object from its named style. The sample is
            // taken after each change, so with three text objects selected it ends up with the
            // look of the third.
            if (rptFormatDropsStyle(Tag)) memo->SetStyle(String());
            if (Sample) Sample->SetAsSample(memo);
        }
        // Set for each object that was not protected, even when the action did not apply to it.
        result.Changed = true;
    }
    return result;
}

// The numbers read are thrown away; the calls matter only for the ErptTypedNumber they raise on a
// bad text. Tags without a typed number pass unchecked.
void rptCheckFormatText(Integer Tag, const String& Text)
{
    switch (Tag) {
    case fmtFontSize: FontSizeOf(Text); break;
    case fmtFrameWidth: rptFrameWidthOf(Text, kFrameWidthHint); break;
    default: break;
    }
}

bool rptFormatTextValid(Integer Tag, const String& Text)
{
    // A font name is not a number, so it is only refused when blank.
    if (Tag == fmtFontName) return !Trim(Text).empty();
    try {
        rptCheckFormatText(Tag, Text);
        return true;
    } catch (const ErptTypedNumber&) {
        return false;
    }
}

bool rptFormatDropsStyle(Integer Tag)
{
    // The ranges rest on the order of the tag constants: a tag inserted between two ends also
    // starts dropping the style.
    return (Tag >= fmtFontName && Tag <= fmtFontColor) || (Tag >= fmtFrameTop && Tag <= fmtFrameWidth) ||
           Tag == fmtShadow;
}

// ---- enabling ------------------------------------------------------------------------------

TrptEnabling rptControlEnabling(const TrptEnablingInput& In)
{
    const Integer n = In.Selected->Count();
    // Only the first selected object is examined. It is nil for an empty selection and the page
    // may be nil too, which the casts below pass through as nil.
    TrptComponent* f = n >= 1 ? At(In.Selected, 0) : nullptr;
    TrptPage* p = In.Page;
    const bool dmpPage = dynamic_cast<TrptDMPPage*>(p) != nullptr;
    const bool fIsDMPPage = dynamic_cast<TrptDMPPage*>(f) != nullptr;
    const bool font = f && HasFont(f) && !fIsDMPPage && p;
    const bool text = dynamic_cast<TrptCustomMemoView*>(f) && p;
    const bool hasFrame = f && IsPublishedProp(f, "Frame") && !fIsDMPPage && p;
    // Lines and shapes can have a frame colour or width, but no separate sides to switch.
    const bool frameLines = hasFrame && !dynamic_cast<TrptCustomLineView*>(f) && !dynamic_cast<TrptShapeView*>(f);
    const bool fill = f && IsPublishedProp(f, "Color") && !fIsDMPPage && p;
    const bool reportPage = dynamic_cast<TrptReportPage*>(p) != nullptr;
    const bool objects = n >= 1 && p && f != p;
    const bool dmpObject = dynamic_cast<TrptDMPMemoView*>(f) || dynamic_cast<TrptDMPLineView*>(f) ||
                           dynamic_cast<TrptDMPCommand*>(f) || fIsDMPPage;

    TrptEnabling e;
    // Several selected objects enable the control without a look at their kinds, since ApplyTo
    // skips those it does not suit.
    e.FontControls = (font || n > 1) && !dmpPage;
    // Not tied to the kind of page, so the button also works for dot-matrix objects, where the
    // other font controls are off.
    e.FontButton = font || dmpObject || n > 1;
    e.TextAlignment = text || n > 1;
    e.StyleControls = (text || n > 1) && !dmpPage;
    e.FrameLines = frameLines || n > 1;
    e.FrameLook = (hasFrame || n > 1) && !dmpPage;
    e.Fill = fill && !dmpPage;
    // An undo needs two entries, a redo only one.
    e.Undo = In.UndoCount > 1;
    e.Redo = In.RedoCount >= 1 && p;
    // With a page shown, something other than the page itself must be selected; without a page
    // this is on whatever the selection.
    e.CutCopy = (n >= 1 && (f != p || !p)) || (n == 0 && !p);
    e.PageSettings = reportPage && !In.Restrictions.Contains(drDontChangePageOptions);
    // A new report has two pages, "Data" and "Page1", so three is the least count that leaves a
    // report page after one is deleted.
    e.DeletePage = In.PageCount >= 3 && p && !dynamic_cast<TrptDataPage*>(p) &&
                   !In.Restrictions.Contains(drDontDeletePage) && !p->IsAncestor();
    e.Save = In.Modified && !In.Restrictions.Contains(drDontSaveReport);
    e.ObjectCommands = objects;
    // Off only while a page is shown with two objects or fewer; three turn it on.
    e.SelectAll = !(In.ObjectCount <= 2 && p);
    e.Edit = n == 1 && p;
    e.Group = objects && !dynamic_cast<TrptReport*>(f);
    e.ReportPageTools = reportPage;
    return e;
}

// What the object lacks keeps its default value, and the Has flags tell the caller which groups
// were filled in.
TrptControlValues rptControlValues(TrptComponent* Object)
{
    TrptControlValues v;
    if (HasFont(Object)) {
        TFont* font = Object->GetFont();
        v.FontName = font->GetName();
        v.FontSize = IntToStr(font->GetSize());
        v.Bold = font->GetStyle().Contains(fsBold);
        v.Italic = font->GetStyle().Contains(fsItalic);
        v.Underline = font->GetStyle().Contains(fsUnderline);
    }
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(Object)) {
        v.HasTextAlignment = true;
        v.HAlign = memo->GetHAlign();
        v.VAlign = memo->GetVAlign();
        if (!dynamic_cast<TrptDMPMemoView*>(memo)) {
            v.HasStyle = true;
            v.StyleName = memo->GetStyle();
        }
    }
    if (TrptFrame* frame = rptFrameOf(Object)) {
        v.HasFrame = true;
        v.FrameLines = frame->GetTyp();
        v.Shadow = frame->GetDropShadow();
        v.FrameWidth = FloatToStr(frame->GetWidth());
    }
    TrptDMPFontStyles style;
    // Bit n stands for the tag fmtDMPFirst + n, matching ApplyTo: styles 0 and 2 together give 1 +
    // 4 = 5.
    if (DMPStyleOf(Object, style))
        for (Integer bit = 0; bit <= fmtDMPLast - fmtDMPFirst; ++bit)
            if (style.Contains(TrptDMPFontStyle(bit))) v.DMPStyle = Word(v.DMPStyle | (1u << bit));
    return v;
}

String rptSelectionDescription(TList* Selected)
{
    if (Selected->Count() != 1) return String();
    TrptComponent* object = At(Selected, 0);
    const String name = object->GetName();
    // Tested before the text, so a text object bound to a field shows its source: "Memo1" on the
    // field "Total" of "Orders" gives Memo1: Orders."Total".
    if (auto* view = dynamic_cast<TrptView*>(object); view && view->IsDataField()) {
        TrptReport* report = object->GetReport();
        const String alias = report ? report->GetDataSetAlias(view->GetDataSet()) : view->GetDataSet()->GetName();
        return name + ": " + alias + ".\"" + view->GetDataField() + "\"";
    }
    // The cut to 128 counts wide characters before the conversion; a shorter text is shown whole.
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(object))
        return name + ": " + WideToAnsi(memo->GetText().substr(0, 128));
    if (auto* band = dynamic_cast<TrptDataBand*>(object)) {
        // A dataset the report does not hold (in the designer program) by the name kept.
        const String dataSet = band->GetDataSet() ? band->GetDataSet()->GetName() : band->GetDataSetName();
        return dataSet.empty() ? name : name + ": " + dataSet;
    }
    if (auto* group = dynamic_cast<TrptGroupHeader*>(object)) return name + ": " + group->Condition;
    return name;
}
