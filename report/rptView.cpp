/*
 * Takes a report view through output and storage. SaveBounds sets the raw tag and URL aside,
 * GetData overwrites both with their expanded text and RestoreBounds brings the raw text back, so
 * the three have to run in that order. BeginDraw converts the absolute bounds to device units and
 * leaves them in protected fields that the drawing methods read. For storage,
 * WriteChangedAttributes emits only what differs from a reference view, and PublishViews ties
 * property names to getters and setters.
 */
#include "report/rptView.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Controls.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptReport.h"
#include "report/rptUtils.h"
#include "report/rptXML.h"

namespace {

// The value goes between the quotes unchanged, so text that may hold quotes or markup has to be
// escaped by the caller. The leading space lets results be appended directly one after another.
String Attribute(const char* name, const String& value)
{
    return String(" ") + name + "=\"" + value + "\"";
}

} // namespace

// brushStyle_ gets its start value here because the header declares TBrushStyle without its
// enumerators.
TrptView::TrptView(TComponent* AOwner)
    : TrptReportComponent(AOwner), brushStyle_(bsSolid), dataSet_(this)
{
    ObjectStyle.Include(osFullText);
}

TrptView::~TrptView() = default;

void TrptView::SetFrame(TrptFrame* Value)
{
    frame_.Assign(Value);
}

void TrptView::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptReportComponent::Notification(AComponent, Operation);
    // The link hears of each removed component, so it can let go of a dataset that is about to
    // disappear.
    if (Operation == opRemove)
        dataSet_.Removed(AComponent);
}

// Tests only that a dataset is linked and a field name is given, not that the dataset has such a
// field.
bool TrptView::IsDataField() const
{
    return GetDataSet() && !dataField_.empty();
}

bool TrptView::GetAlignment(TrptAlign& Align) const
{
    Align = align_;
    return true;
}

void TrptView::ExpandVariables(String& Text)
{
    TrptReport* report = GetReport();
    // Without a report nothing can calculate the expressions, so the text keeps its brackets.
    if (!report)
        return;
    size_t i = 0;
    while (i < Text.size()) {
        if (Text[i] == '[') {
            String expression;
            // Positions given to FindBracketedText count from 1, while i counts from 0. In "A[x]B"
            // the bracket is at i = 1, so start is 2 and end becomes 4. The replacement then
            // covers 3 characters from index 1, and a value of 42 gives "A42B" with the scan going
            // on at index 3.
            Integer start = Integer(i) + 1;
            Integer end = start;
            FindBracketedText(Text, "[", "]", expression, end, start);
            // Equal positions mean that no bracketed text was found; the bracket is then passed
            // over like any other character, so the loop still advances.
            if (end != start) {
                const String value = VarToStr(report->Calc(expression));
                Text.replace(size_t(start) - 1, size_t(end - start) + 1, value);
                i = size_t(start) - 1 + value.size();
                continue;
            }
        }
        // A double-byte character is skipped whole, because its second byte can have the same code
        // as '[' and would otherwise be taken for an opening bracket.
        i += IsDBCSLeadByte(Byte(Text[i])) ? 2 : 1;
    }
}

void TrptView::BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    DrawCanvas = Canvas;
    DrawScaleX = ScaleX;
    DrawScaleY = ScaleY;
    DrawOffsetX = OffsetX;
    DrawOffsetY = OffsetY;
    const Extended left = GetAbsLeft();
    const Extended top = GetAbsTop();
    // Each edge is converted from its own absolute position rather than as left plus a converted
    // width, so objects sharing an edge get the same device coordinate. With offset 10, scale 2,
    // left 50 and width 100, the edges are 110 and 310; a drop shadow of 4 then moves the right
    // one to 302.
    DeviceRect.Left = rptDeviceUnits(OffsetX + ScaleX * left);
    DeviceRect.Top = rptDeviceUnits(OffsetY + ScaleY * top);
    DeviceRect.Right = rptDeviceUnits(OffsetX + ScaleX * (left + GetWidth()));
    DeviceRect.Bottom = rptDeviceUnits(OffsetY + ScaleY * (top + GetHeight()));
    if (frame_.GetDropShadow()) {
        DeviceRect.Right -= rptDeviceUnits(ScaleX * frame_.GetShadowWidth());
        DeviceRect.Bottom -= rptDeviceUnits(ScaleY * frame_.GetShadowWidth());
    }
    // One value serves all sides, so the horizontal scale alone decides it.
    FrameWidth = rptDeviceUnits(ScaleX * frame_.GetWidth());
}

void TrptView::SaveBounds()
{
    TrptReportComponent::SaveBounds();
    // There is one saved copy: a second call after GetData, without RestoreBounds between, would
    // store the expanded text and lose the expressions.
    savedTagStr_ = tagStr_;
    savedURL_ = url_;
    if (TrptReport* report = GetReport())
        report->SetSelfVariable(this);
}

void TrptView::RestoreBounds()
{
    TrptReportComponent::RestoreBounds();
    tagStr_ = savedTagStr_;
    url_ = savedURL_;
}

void TrptView::GetData()
{
    // Text without a bracket skips the scan. The expansion works in place, which is why the
    // originals must already be saved.
    if (tagStr_.find('[') != String::npos)
        ExpandVariables(tagStr_);
    if (url_.find('[') != String::npos)
        ExpandVariables(url_);
}

String TrptView::WriteChangedAttributes(TrptComponent* Ref)
{
    String out = TrptReportComponent::WriteChangedAttributes(Ref);
    auto* ref = dynamic_cast<TrptView*>(Ref);
    // With a null reference, or one that is not a view, only the inherited attributes are written.
    if (!ref)
        return out;
    // Enumerations are written as numbers, so reordering their values would change the meaning of
    // stored reports.
    if (brushStyle_ != ref->brushStyle_)
        out += Attribute("BrushStyle", IntToStr(brushStyle_));
    if (align_ != ref->align_)
        out += Attribute("Align", IntToStr(align_));
    if (color_ != ref->color_)
        out += Attribute("Color", IntToStr(color_));
    out += frame_.WriteChangedAttributes(&ref->frame_);
    if (cursor_ != ref->cursor_)
        out += Attribute("Cursor", IntToStr(cursor_));
    if (printable_ != ref->printable_)
        out += Attribute("Printable", printable_ ? "1" : "0");
    if (tagStr_ != ref->tagStr_)
        out += Attribute("TagStr", EscapeReportXMLText(tagStr_));
    if (url_ != ref->url_)
        out += Attribute("URL", EscapeReportXMLText(url_));
    return out;
}

// ---------------------------------------------------------------------------------------
// TrptHighlight, TrptFormat

TrptHighlight::TrptHighlight()
{
    // The resolution comes before the size because points become pixels through it: 10 points at
    // 96 pixels per inch are about 13 pixels.
    font_.SetPixelsPerInch(96);
    font_.SetName("Arial");
    font_.SetSize(10);
    font_.SetColor(clRed);
    font_.SetCharset(DEFAULT_CHARSET);
}

TrptHighlight::~TrptHighlight() = default;

void TrptHighlight::SetFont(TFont* Value)
{
    font_.Assign(Value);
}

void TrptHighlight::Assign(TPersistent* Source)
{
    // A source of another class is left to the base class. Active is not copied, so the target
    // keeps its own state.
    auto* source = dynamic_cast<TrptHighlight*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    font_.Assign(&source->font_);
    color_ = source->color_;
    condition_ = source->condition_;
}

void TrptFormat::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TrptFormat*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    kind_ = source->kind_;
    formatStr_ = source->formatStr_;
    decimalSeparator_ = source->decimalSeparator_;
    thousandSeparator_ = source->thousandSeparator_;
}

void PublishViews()
{
    using H = TrptHighlight;
    plat::Published<H>()
        .Property("Active", &H::GetActive, &H::SetActive).Default(false)
        .Property("Color", &H::GetColor, &H::SetColor).OfType(plat::ColorTypeInfo()).Default(clTransparent)
        .Property("Condition", &H::GetCondition, &H::SetCondition)
        .Property("Font", &H::GetFont, &H::SetFont);
    using F = TrptFormat;
    plat::Published<F>()
        .Property("DecimalSeparator", &F::GetDecimalSeparator, &F::SetDecimalSeparator)
        .Property("FormatStr", &F::GetFormatStr, &F::SetFormatStr)
        .Property("Kind", &F::GetKind, &F::SetKind).Default(fkText)
        .Property("ThousandSeparator", &F::GetThousandSeparator, &F::SetThousandSeparator);

    // The names stand in the order of the enumeration values, so a new mode needs its name at the
    // same position.
    RegisterEnumType<TrptShiftMode>("TrptShiftMode", {"smDontShift", "smAlways", "smWhenOverlapped"});
    using V = TrptView;
    // For the fields declared in TrptView, each Default repeats the initial value from the class
    // or its constructor; change both together. DataSet is marked as not stored, leaving
    // DataSetName to carry the link as text. The events are plain string fields without accessors,
    // hence the lambdas, and their event type is named separately.
    plat::Published<V>()
        .Property("Left", &TrptComponent::GetLeft, &TrptComponent::SetLeft)
        .Property("Top", &TrptComponent::GetTop, &TrptComponent::SetTop)
        .Property("Width", &TrptComponent::GetWidth, &TrptComponent::SetWidth)
        .Property("Height", &TrptComponent::GetHeight, &TrptComponent::SetHeight)
        .Property("Align", &V::GetAlign, &V::SetAlign).Default(baNone)
        .Property("BrushStyle", &V::GetBrushStyle, &V::SetBrushStyle).Default(bsSolid)
        .Property("Color", &V::GetColor, &V::SetColor).OfType(plat::ColorTypeInfo()).Default(clTransparent)
        .Property("Cursor", &V::GetCursor, &V::SetCursor).OfType(plat::CursorTypeInfo()).Default(0)
        .Property("DataField", &V::GetDataField, &V::SetDataField)
        .Property("DataSet", &V::GetDataSet, &V::SetDataSet).Stored(false)
        .Property("DataSetName", &V::GetDataSetName, &V::SetDataSetName)
        .Property("Frame", &V::GetFrame, &V::SetFrame)
        .Property("GroupIndex", &TrptComponent::GetGroupIndex, &TrptComponent::SetGroupIndex).Default(0)
        .Property("Hint", &V::GetHint, &V::SetHint)
        .Property("Printable", &V::GetPrintable, &V::SetPrintable).Default(true)
        .Property("Restrictions", &TrptComponent::GetRestrictions, &TrptComponent::SetRestrictions)
        .Default(TrptRestrictions{})
        .Property("ShiftMode", &V::GetShiftMode, &V::SetShiftMode).Default(smAlways)
        .Property("ShowHint", &V::GetShowHint, &V::SetShowHint).Default(false)
        .Property("TagStr", &V::GetTagStr, &V::SetTagStr)
        .Property("URL", &V::GetURL, &V::SetURL)
        .Property("Visible", &TrptComponent::GetVisible, &TrptComponent::SetVisible).Default(true)
        .Property("OnAfterData", [](V* v) { return v->OnAfterData; }, [](V* v, const String& x) { v->OnAfterData = x; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnAfterPrint", [](V* v) { return v->OnAfterPrint; }, [](V* v, const String& x) { v->OnAfterPrint = x; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnBeforePrint", [](V* v) { return v->OnBeforePrint; },
                  [](V* v, const String& x) { v->OnBeforePrint = x; })
        .OfType(rptEventType("TrptNotifyEvent"))
        .Property("OnPreviewClick", [](V* v) { return v->OnPreviewClick; },
                  [](V* v, const String& x) { v->OnPreviewClick = x; })
        .OfType(rptEventType("TrptPreviewClickEvent"))
        .Property("OnPreviewDblClick", [](V* v) { return v->OnPreviewDblClick; },
                  [](V* v, const String& x) { v->OnPreviewDblClick = x; })
        .OfType(rptEventType("TrptPreviewClickEvent"));
}
