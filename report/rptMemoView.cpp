/*
 * Gives a report's text objects their content, size, pages and look. A text starts as a template
 * or the name of a data field; GetData turns it into the final text, works out the highlight,
 * blanks repeats and passes on what does not fit. Measuring, splitting and drawing go through a
 * text drawer that objects share, so its lock is held and its settings are loaded again before a
 * layout is used. Splitting keeps the rest of the text in PendingText and two paragraph flags,
 * which WriteChangedAttributes moves on as parts are stored. Fields known at print time stay as
 * placeholders in the text until drawing.
 */
#include "report/rptMemoView.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptGraphicUtils.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptUtils.h"
#include "report/rptVariables.h"
#include "report/rptWideStrings.h"
#include "report/rptXML.h"

#include <algorithm>
#include <cmath>

namespace {

// The value goes in as it stands, so a caller with free text must escape it first. The leading
// space lets results be appended to one another: Attribute("GapX", "3") gives a space and
// GapX="3".
String Attribute(const char* name, const String& value)
{
    return String(" ") + name + "=\"" + value + "\"";
}

String BoolText(bool value)
{
    return value ? "1" : "0";
}

// Holds the drawers' lock for a scope.
struct DrawerLock {
    DrawerLock() { TrptDrawText::Acquire(); }
    ~DrawerLock() { TrptDrawText::Release(); }
    // A copy would release the lock a second time, so copying is ruled out.
    DrawerLock(const DrawerLock&) = delete;
    DrawerLock& operator=(const DrawerLock&) = delete;
};

// A value that is not a text and equals 0 (HideZeros).
bool IsZeroValue(const Variant& value)
{
    if (VarIsNull(value) || VarIsEmpty(value) || VarIsStr(value))
        return false;
    try {
        return value.AsDouble() == 0;
    } catch (const Exception&) {
        // A value that cannot be read as a number counts as not zero, so it still prints.
        return false;
    }
}

// Compares by Variant equality; a comparison that throws counts as false, so FormatValue then
// takes the part of the pattern before the comma.
bool IsTrueValue(const Variant& value)
{
    try {
        return value == Variant(true);
    } catch (const Exception&) {
        return false;
    }
}

// Changes a to z and nothing else, one character for one, so a position found in the upper-case
// copy is also valid in the original text. ReplaceField depends on this.
WideChar AsciiUpper(WideChar c)
{
    return c >= u'a' && c <= u'z' ? WideChar(c - 32) : c;
}

WideString AsciiUpperCase(WideString text)
{
    for (WideChar& c : text)
        c = AsciiUpper(c);
    return text;
}

// Replaces every Field (upper case) found in Text without regard to case; true when one was.
bool ReplaceField(WideString& Text, const WideString& Field, const WideString& Value)
{
    bool replaced = false;
    size_t at = 0;
    // The upper-case copy is made again on each pass because Text has changed since the last one.
    // Field must not be empty, or the search would keep finding it.
    while ((at = AsciiUpperCase(Text).find(Field, at)) != WideString::npos) {
        Text.replace(at, Field.size(), Value);
        // Goes on behind the inserted value, so a value that contains the field itself is not
        // replaced again without end.
        at += Value.size();
        replaced = true;
    }
    return replaced;
}

// The text less its final line break.
WideString WithoutLastBreak(WideString text)
{
    // Takes off one CR LF pair at most: a text ending in two breaks keeps the first.
    if (text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n')
        text.resize(text.size() - 2);
    return text;
}

} // namespace

// PreviousValue starts as Null, which GetData takes as "nothing printed yet", so the first text is
// not suppressed as a repeat.
TrptCustomMemoView::TrptCustomMemoView(TComponent* AOwner)
    : TrptStretcheable(AOwner)
    , Value(Null())
    , PreviousValue(Null())
{
    // Prepared pages store text objects as their differences to the source copy.
    ObjectStyle.Exclude(osFullText);
}

TrptCustomMemoView::~TrptCustomMemoView() = default;

void TrptCustomMemoView::SetMemo(TWideStrings* Value)
{
    memo_.Assign(Value);
}

WideString TrptCustomMemoView::GetText() const
{
    return memo_.GetText();
}

// The parameter hides the object's field of the same name: this changes the text and leaves the
// last evaluated Value alone.
void TrptCustomMemoView::SetText(const WideString& Value)
{
    memo_.SetText(Value);
}

// Converts with the font's charset, unlike GetOutputText, which uses the system code page.
String TrptCustomMemoView::GetAnsiText() const
{
    return WideToAnsiStr(GetText(), GetFont()->GetCharset());
}

void TrptCustomMemoView::SetAnsiText(const String& Value)
{
    SetText(AnsiToWideStr(Value, GetFont()->GetCharset()));
}

void TrptCustomMemoView::SetDisplayFormat(TrptFormat* Value)
{
    displayFormat_.Assign(Value);
}

void TrptCustomMemoView::SetHighlight(TrptHighlight* Value)
{
    highlight_.Assign(Value);
}

void TrptCustomMemoView::SetFlowTo(TrptCustomMemoView* Value)
{
    // The target is not owned. Asking for a free notification lets Notification clear the pointer
    // when the target goes away; without it GetData would write to a dead object.
    flowTo_ = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TrptCustomMemoView::Notification(TComponent* AComponent, TOperation Operation)
{
    TrptStretcheable::Notification(AComponent, Operation);
    if (Operation == opRemove && static_cast<TComponent*>(flowTo_) == AComponent)
        flowTo_ = nullptr;
}

void TrptCustomMemoView::SetStyle(const String& Value)
{
    style_ = Value;
    // While the object is being loaded just the name is kept, so color, font and frame are left as
    // they are. The same holds for an object without a report.
    if (IsReading())
        return;
    if (TrptReport* report = GetReport())
        ApplyStyle(report->GetStyles()->Find(Value));
}

void TrptCustomMemoView::ApplyStyle(TrptStyleItem* Style)
{
    // A name that yields no style leaves the present look unchanged.
    if (!Style)
        return;
    SetColor(Style->GetColor());
    SetFont(Style->GetFont());
    SetFrame(Style->GetFrame());
}

bool TrptCustomMemoView::ConvertsCharset() const
{
    // True when text has to pass through the code page of the font's charset: the font names a
    // specific charset and the object has not been told to use the default one.
    return GetFont()->GetCharset() != DEFAULT_CHARSET && !useDefaulCharset_;
}

// Objects of one report get the same drawer, and objects without a report share the global one.
// Whatever another object left in it must be overwritten through AssignFont and ConfigureDrawer
// before laying out.
TrptDrawText* TrptCustomMemoView::Drawer()
{
    TrptReport* report = const_cast<TrptCustomMemoView*>(this)->GetReport();
    return report ? report->GetDrawText() : rptDrawText;
}

// ---------------------------------------------------------------------------------------
// Layout

Extended TrptCustomMemoView::HorizontalExtra()
{
    // Width the object needs beside its text. With gapX_ 2 and a frame line of width 3 on both
    // sides this is 4 + 1 + 1.5 = 6.5, plus the shadow width if there is one. The halves match
    // those that BeginDraw takes off the text rectangle, so change both together.
    TrptFrame* frame = GetFrame();
    const Extended fw = frame->GetWidth();
    Extended extra = 2 * gapX_;
    if (frame->GetTyp().Contains(ftLeft))
        extra += (fw - 1) / 2;
    if (frame->GetTyp().Contains(ftRight))
        extra += fw / 2;
    if (frame->GetDropShadow())
        extra += frame->GetShadowWidth();
    return extra;
}

// The same sum for the height, from the top and bottom lines and gapY_: a gap of 1 and lines of
// width 1 give 2 + 0 + 0.5 = 2.5.
Extended TrptCustomMemoView::VerticalExtra()
{
    TrptFrame* frame = GetFrame();
    const Extended fw = frame->GetWidth();
    Extended extra = 2 * gapY_;
    if (frame->GetTyp().Contains(ftTop))
        extra += (fw - 1) / 2;
    if (frame->GetTyp().Contains(ftBottom))
        extra += fw / 2;
    if (frame->GetDropShadow())
        extra += frame->GetShadowWidth();
    return extra;
}

void TrptCustomMemoView::BeginDraw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                                   Extended OffsetY)
{
    // The base class goes first because DeviceRect is read from here on.
    TrptStretcheable::BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    const TrptFrameTypes lines = GetFrame()->GetTyp();
    const Extended fw = GetFrame()->GetWidth();
    // A copy is narrowed, so DeviceRect keeps the full object; DrawUnderlines draws across that
    // full width.
    TRect r = DeviceRect;
    if (lines.Contains(ftLeft))
        r.Left += rptDeviceUnits((fw * ScaleX - 1) / 2);
    if (lines.Contains(ftRight))
        r.Right -= rptDeviceUnits(fw * ScaleX / 2);
    if (lines.Contains(ftTop))
        r.Top += rptDeviceUnits((fw * ScaleY - 1) / 2);
    if (lines.Contains(ftBottom))
        r.Bottom -= rptDeviceUnits(fw * ScaleY / 2);
    const Integer gx = rptDeviceUnits(gapX_ * ScaleX);
    const Integer gy = rptDeviceUnits(gapY_ * ScaleY);
    // Right and bottom get one unit more: with r from 10 to 110 and gx 2, the text rectangle runs
    // from 12 to 109.
    TextRect = Rect(r.Left + gx, r.Top + gy, r.Right - gx + 1, r.Bottom - gy + 1);
}

void TrptCustomMemoView::ConfigureDrawer(TrptDrawText* Drawer)
{
    // Loads the object's layout settings into the shared drawer. Both layout paths call it before
    // LayOut, so a new setting that affects measuring belongs here; otherwise measured and drawn
    // text could differ.
    Drawer->UseDefaultCharset = useDefaulCharset_;
    Drawer->Configure(wordWrap_, allowHTMLTags_, rotation_, wysiwyg_, clipped_, wordBreak_, rtlReading_);
    Drawer->SetSpacing(paragraphGap_, charSpacing_, lineSpacing_);
}

TrptDrawText* TrptCustomMemoView::PrepareTextDrawer(TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                                                    Extended OffsetX, Extended OffsetY)
{
    // The caller must hold the drawer lock until it has finished with the returned drawer, since
    // another layout would replace the result.
    TrptDrawText* drawer = Drawer();
    if (highlight_.GetActive()) {
        drawer->AssignFont(highlight_.GetFont());
        // This changes the object's own color, so that the background is painted in the highlight
        // color. FillPart and Draw save the color beforehand and put it back afterwards.
        SetColor(highlight_.GetColor());
    } else {
        drawer->AssignFont(GetFont());
    }
    ConfigureDrawer(drawer);
    // Lays the text out in a rectangle far larger than needed to learn its natural width, then
    // fits the object to it. In the designer the size is left as the user set it.
    if (autoWidth_ && !Designing) {
        const TRect unbounded = Rect(0, 0, 10000, 10000);
        drawer->SetGeometry(unbounded, unbounded, 1, 1, 1);
        drawer->LayOut(&memo_);
        const Extended width = drawer->TextWidth() + HorizontalExtra();
        // Keeps the aligned edge in place, so Left must be set before Width, while the old width
        // can still be read. With Left 100 and Width 80 shrinking to 50, right alignment moves
        // Left to 130 and centering to 115; other alignments keep 100.
        if (hAlign_ == haRight)
            SetLeft(GetLeft() + GetWidth() - width);
        else if (hAlign_ == haCenter)
            SetLeft(GetLeft() + (GetWidth() - width) / 2);
        SetWidth(width);
        if (TrptComponent* parent = GetParent())
            parent->AlignChildren();
    }
    // The report-unit rectangle first, so that the view keeps the device rectangle.
    BeginDraw(Canvas, 1, 1, 0, 0);
    // Saved because the next BeginDraw overwrites TextRect with the scaled rectangle. The drawer
    // is given both, the unscaled one to go with the one on the device.
    const TRect textRect = TextRect;
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    // A scale left from printing must not affect output to other canvases.
    if (!Printing)
        PrintScale = 1;
    drawer->SetGeometry(textRect, TextRect, ScaleX, ScaleY, PrintScale);
    drawer->LayOut(&memo_);
    // Tells the drawer whether this text begins or ends in the middle of a paragraph, as a part of
    // a split text may.
    drawer->ClearParagraphMarks(firstParaBreak_, lastParaBreak_);
    return drawer;
}

// Layout for measuring: unlike PrepareTextDrawer it leaves color, position and width alone. A
// bounded layout uses the object's present width, so lines break where they would when drawn, but
// its BeginDraw call does overwrite DeviceRect and TextRect. The caller holds the drawer lock.
TrptDrawText* TrptCustomMemoView::LayOutAtScale1(bool Unbounded)
{
    TrptDrawText* drawer = Drawer();
    drawer->AssignFont(highlight_.GetActive() ? highlight_.GetFont() : GetFont());
    ConfigureDrawer(drawer);
    TRect rect = Rect(0, 0, 10000, 10000);
    if (!Unbounded) {
        BeginDraw(nullptr, 1, 1, 0, 0);
        rect = TextRect;
    }
    drawer->SetGeometry(rect, rect, 1, 1, 1);
    drawer->LayOut(&memo_);
    return drawer;
}

Extended TrptCustomMemoView::CalcHeight()
{
    DrawerLock lock;
    // With AutoWidth the object will grow to its text, so its present width must not break lines
    // while the height is measured.
    TrptDrawText* drawer = LayOutAtScale1(autoWidth_);
    // Rounded to a whole unit: a text height of 30.2 with 2.5 for gaps and frame gives 33.
    return Extended(Round(drawer->TextHeight() + VerticalExtra()));
}

Extended TrptCustomMemoView::CalcWidth()
{
    DrawerLock lock;
    // Unbounded whatever AutoWidth says: the result is the width the text would like, not the one
    // it has.
    TrptDrawText* drawer = LayOutAtScale1(true);
    return Extended(Round(drawer->TextWidth() + HorizontalExtra()));
}

// Starts a series of FillPart calls. Must run once before the first of them, as it loads
// PendingText and clears paragraph flags left from an earlier split.
void TrptCustomMemoView::BeginSplit()
{
    PendingText = GetText();
    firstParaBreak_ = false;
    lastParaBreak_ = false;
}

Extended TrptCustomMemoView::FillPart()
{
    DrawerLock lock;
    const Integer color = GetColor();
    // Puts the whole remaining text in the object, lays it out, then divides it: what overflows
    // goes back to PendingText for the next call and what fits stays as the object's text.
    SetText(PendingText);
    TrptDrawText* drawer = PrepareTextDrawer(nullptr, 1, 1, 0, 0);
    bool inside = false;
    PendingText = drawer->SplitOverflow(inside);
    SetText(drawer->FittingText());
    // Remembers that the cut fell within a paragraph, so that this part's last line and the next
    // part's first line can be treated as one paragraph running on.
    lastParaBreak_ = inside;
    Extended free = drawer->FreeHeight();
    // A free height of exactly 0 is reported as the full height of the object, so callers cannot
    // read 0 as "filled to the brim".
    if (free == 0)
        free = GetHeight();
    // PrepareTextDrawer may have set the highlight color.
    SetColor(color);
    return free;
}

// ---------------------------------------------------------------------------------------
// Output

void TrptCustomMemoView::SaveBounds()
{
    TrptStretcheable::SaveBounds();
    // GetData overwrites expressions with their values, so the template is saved with the bounds
    // and RestoreBounds brings it back for the next record. An object bound to a field needs no
    // copy, as GetData fills it from the data set.
    if (!IsDataField())
        SavedText = GetText();
}

void TrptCustomMemoView::RestoreBounds()
{
    if (!IsDataField())
        SetText(SavedText);
    TrptStretcheable::RestoreBounds();
}

void TrptCustomMemoView::ResetSuppressedValue()
{
    // An empty text rather than Null: the next text that is not empty differs from it and prints,
    // even if it equals the one printed last.
    PreviousValue = Variant(String());
}

WideString TrptCustomMemoView::TextOfValue(const Variant& AValue)
{
    // With a specific charset the value goes through a byte string that is read in the font's code
    // page; otherwise it is converted to wide text directly.
    if (ConvertsCharset())
        return AnsiToWideStr(VarToStr(AValue), GetFont()->GetCharset());
    return VarToWideStr(AValue);
}

WideString TrptCustomMemoView::FormatValue(const Variant& AValue, TrptFormat* Format)
{
    if (VarIsNull(AValue) || VarIsEmpty(AValue))
        return WideString();
    // The parameter named Format hides the global function, hence the :: in the calls below.
    const String& pattern = Format->GetFormatStr();
    try {
        switch (Format->GetKind()) {
        case fkNumeric: {
            String text;
            // The pattern decides the call, and the order of tests matters. "#,##0.00" has a # and
            // goes to FormatFloat; "%d" goes to Format with an integer; "%2.2f" goes to Format
            // with a floating-point number. A d or u anywhere in a pattern without # selects the
            // integer.
            if (pattern.find('#') != String::npos)
                text = FormatFloat(pattern, AValue.AsDouble());
            else if (pattern.find('d') != String::npos || pattern.find('u') != String::npos)
                text = ::Format(pattern, {AValue.AsInt64()});
            else
                text = ::Format(pattern, {AValue.AsDouble()});
            const String& separator = Format->GetDecimalSeparator();
            // Swaps the separator after formatting, character by character: with "." in the
            // settings and "," in the format, 12.50 becomes 12,50. An empty separator or one of
            // several characters changes nothing.
            if (separator.size() == 1 && separator[0] != FormatSettings.DecimalSeparator)
                for (char& c : text)
                    if (c == FormatSettings.DecimalSeparator)
                        c = separator[0];
            return AnsiToWide(text);
        }
        case fkDateTime:
            return AnsiToWide(FormatDateTime(pattern, VarToDateTime(AValue)));
        case fkBoolean: {
            // "No,Yes": the part after the first comma for true.
            const size_t comma = pattern.find(',');
            // Without a comma the whole pattern stands for true and false prints nothing.
            if (IsTrueValue(AValue))
                return AnsiToWide(comma == String::npos ? pattern : pattern.substr(comma + 1));
            return AnsiToWide(comma == String::npos ? String() : pattern.substr(0, comma));
        }
        case fkText:
            break;
        }
    } catch (const Exception&) {
        // A value the format cannot take prints as plain text.
    }
    return TextOfValue(AValue);
}

// Evaluates the text between two delimiters and returns what replaces it. The result also stays in
// Value, where the report's value variable gets it from.
WideString TrptCustomMemoView::EvaluateExpression(const WideString& Expression)
{
    WideString expression = Expression;
    std::unique_ptr<TrptFormat> inlineFormat;
    const size_t sharp = Expression.find(u" #");
    // A format may follow the expression after " #". A closing parenthesis later on means the
    // sharp sits inside a call or a quoted argument, so the text stays whole. "Total #n%2,2f"
    // splits into the expression Total and the format n%2,2f, which becomes kind numeric,
    // separator "," and pattern "%2.2f".
    if (sharp != WideString::npos && Expression.find(u')', sharp + 2) == WideString::npos) {
        expression = Expression.substr(0, sharp);
        String format = WideToAnsi(Expression.substr(sharp + 2));
        inlineFormat = std::make_unique<TrptFormat>();
        // Even when nothing follows the sharp, the new format is used in place of the object's
        // DisplayFormat.
        if (!format.empty()) {
            switch (format[0]) {
            case 'N': case 'n': {
                inlineFormat->SetKind(fkNumeric);
                // Any of ",", "-", "." is the decimal separator (the last one wins); the
                // format string takes "." in its place.
                for (char& c : format)
                    if (c == ',' || c == '-' || c == '.') {
                        inlineFormat->SetDecimalSeparator(String(1, c));
                        c = '.';
                    }
                break;
            }
            case 'D': case 'd': case 'T': case 't':
                inlineFormat->SetKind(fkDateTime);
                break;
            case 'B': case 'b':
                inlineFormat->SetKind(fkBoolean);
                break;
            default:
                break;
            }
            // Drops the kind letter. A letter not listed above leaves the kind a new format starts
            // with, and is dropped as well.
            inlineFormat->SetFormatStr(format.substr(1, 255));
        }
    }

    const WideString upper = AsciiUpperCase(expression);
    // These two are not known until output, so a placeholder is left in the text for
    // ReplacePrintTimeFields to fill in. Its mixed case does no harm, as the search there ignores
    // case.
    if (upper == u"TOTALPAGES#") {
        Value = Variant(String("[TotalPages#]"));
    } else if (upper == u"COPYNAME#") {
        Value = Variant(String("[CopyName#]"));
    } else {
        const String text = ConvertsCharset() ? WideToAnsiStr(expression, GetFont()->GetCharset())
                                              : WideToAnsi(expression, CP_ACP);
        TrptReport* report = GetReport();
        Value = report ? report->Calc(text) : Null();
    }
    // Tested on the value, before formatting, so 0 is hidden even where the pattern would print
    // 0.00.
    if (hideZeros_ && IsZeroValue(Value))
        return WideString();
    return FormatValue(Value, inlineFormat ? inlineFormat.get() : &displayFormat_);
}

// Order matters here: the text is filled first, then the value is published, the highlight
// condition calculated, repeats blanked and the overflow passed on, each step using results of
// those before.
void TrptCustomMemoView::GetData()
{
    TrptStretcheable::GetData();
    TrptReport* report = GetReport();
    if (IsDataField()) {
        TrptDataSet* dataSet = GetDataSet();
        const String& field = GetDataField();
        if (dataSet->IsBlobField(field)) {
            dataSet->CopyBlobTo(field, &memo_);
        } else {
            Value = dataSet->GetValue(field);
            // With a real format the raw value is formatted here; with plain text the data set
            // supplies its own display text.
            if (displayFormat_.GetKind() != fkText) {
                SetText(FormatValue(Value, &displayFormat_));
            } else {
                WideString text = dataSet->DisplayTextOf(field);
                // Turns the text back into bytes of the system code page and reads those bytes
                // again in the font's charset.
                if (ConvertsCharset())
                    text = AnsiToWideStr(WideToAnsi(text, CP_ACP), GetFont()->GetCharset());
                SetText(text);
            }
            if (hideZeros_ && IsZeroValue(Value))
                memo_.Clear();
        }
    } else if (allowExpressions_ && report) {
        // "[,]" gives "[" and "]". Without a comma both stay empty and the text is left
        // unevaluated.
        const size_t comma = expressionDelimiters_.find(',');
        const WideString open =
            comma == String::npos ? WideString() : AnsiToWide(expressionDelimiters_.substr(0, comma));
        const WideString close =
            comma == String::npos ? WideString() : AnsiToWide(expressionDelimiters_.substr(comma + 1, 255));
        WideString text = GetText();
        if (!open.empty() && !close.empty() && text.find(open) != WideString::npos) {
            size_t at = 0;
            while ((at = text.find(open, at)) != WideString::npos) {
                // FindBracketedTextW counts from 1 while find counts from 0. start and end are
                // both inclusive: for "Sum: [A]" they are 6 and 8, so three characters from index
                // 5 are replaced.
                Integer start = Integer(at) + 1;
                Integer end = start;
                WideString expression;
                FindBracketedTextW(text, open, close, expression, end, start);
                if (end == start)
                    break;   // no closing delimiter: the rest stays as it is
                const WideString value = EvaluateExpression(expression);
                text.replace(size_t(start - 1), size_t(end - start + 1), value);
                // Goes on behind the value, so delimiters that come from data are not evaluated,
                // and a placeholder such as [TotalPages#] is not met again in an endless loop.
                at = size_t(start - 1) + value.size();
            }
            SetText(text);
        }
    }
    // Done before the highlight condition is calculated, so that the condition can refer to this
    // object's value. With several expressions in a text it is the value of the last one
    // evaluated.
    if (report)
        report->SetValueVariable(Value);

    // Switched off first so that a highlight from the previous record does not stay on. An empty
    // condition or a Null result leaves it off.
    highlight_.SetActive(false);
    if (report && !Trim(highlight_.GetCondition()).empty()) {
        const Variant holds = report->Calc(highlight_.GetCondition());
        highlight_.SetActive(!VarIsNull(holds) && holds.AsBoolean());
    }

    // Compares the finished text, not the raw value. PreviousValue changes just when a different
    // text appears: A, A, B prints A, a blank and B.
    if (suppressRepeated_) {
        const WideString text = GetText();
        if (!VarIsNull(PreviousValue) && VarToWideStr(PreviousValue) == text)
            memo_.Clear();
        else
            PreviousValue = Variant(text);
    }

    // Keeps what fits here and hands the rest to the target, which gets an empty text when nothing
    // is left over. Its expressions are switched off because the text is already evaluated, and
    // brackets in the data must not be calculated.
    if (flowTo_) {
        BeginSplit();
        FillPart();
        flowTo_->SetText(PendingText);
        flowTo_->SetAllowExpressions(false);
    }
}

// Writes the replaced text back to the object, so the placeholders are gone after the first
// drawing.
void TrptCustomMemoView::ReplacePrintTimeFields()
{
    if (!allowExpressions_)
        return;
    WideString text = GetText();
    bool changed = ReplaceField(text, u"[TOTALPAGES#]", AnsiToWide(IntToStr(TotalPages)));
    // Looks up the variable just when the field is present. Copy 2 takes its name from the
    // variable CopyName2; if there is no such variable, the field becomes empty.
    if (AsciiUpperCase(text).find(u"[COPYNAME#]") != WideString::npos) {
        const String name = "CopyName" + IntToStr(CopyNumber);
        WideString copyName;
        if (rptGlobalVariables && rptGlobalVariables->IndexOf(name) >= 0)
            copyName = VarToWideStr(rptGlobalVariables->GetVariables(name));
        // ReplaceField stands first so that it runs even when changed is already true.
        changed = ReplaceField(text, u"[COPYNAME#]", copyName) || changed;
    }
    if (changed)
        SetText(text);
}

// Fills the page total in a copy, leaving the object's text and its placeholders as they are.
String TrptCustomMemoView::GetOutputText()
{
    WideString text = GetText();
    if (allowExpressions_)
        ReplaceField(text, u"[TOTALPAGES#]", AnsiToWide(IntToStr(TotalPages)));
    return WideToAnsi(text, CP_ACP);
}

// Writes what differs from the source copy. The call also moves the paragraph flags on to the next
// part, so it must run once for each stored part, after its FillPart.
String TrptCustomMemoView::WriteChangedAttributes(TrptComponent* Ref)
{
    String out = TrptStretcheable::WriteChangedAttributes(Ref);
    auto* ref = dynamic_cast<TrptCustomMemoView*>(Ref);
    if (!ref)
        return out;
    if (autoWidth_ != ref->autoWidth_)
        out += Attribute("AutoWidth", BoolText(autoWidth_));
    if (rptDiffers(charSpacing_, ref->charSpacing_))
        out += Attribute("CharSpacing", FloatToXMLText(charSpacing_));
    if (rptDiffers(gapX_, ref->gapX_))
        out += Attribute("GapX", FloatToXMLText(gapX_));
    if (rptDiffers(gapY_, ref->gapY_))
        out += Attribute("GapY", FloatToXMLText(gapY_));
    if (hAlign_ != ref->hAlign_)
        out += Attribute("HAlign", IntToStr(hAlign_));
    if (highlight_.GetActive() != ref->highlight_.GetActive())
        out += Attribute("Highlight.Active", BoolText(highlight_.GetActive()));
    if (rptDiffers(lineSpacing_, ref->lineSpacing_))
        out += Attribute("LineSpacing", FloatToXMLText(lineSpacing_));
    if (useDefaulCharset_ != ref->useDefaulCharset_)
        out += Attribute("UseDefaulCharset", BoolText(useDefaulCharset_));
    // The text is written without comparing it to the source copy. The final line break is
    // dropped, and escaping comes last because Attribute does none.
    out += Attribute("u", EscapeReportXMLText(WideToUtf8(WithoutLastBreak(GetText()))));
    if (rptDiffers(paragraphGap_, ref->paragraphGap_))
        out += Attribute("ParagraphGap", FloatToXMLText(paragraphGap_));
    if (rotation_ != ref->rotation_)
        out += Attribute("Rotation", IntToStr(rotation_));
    if (rtlReading_ != ref->rtlReading_)
        out += Attribute("RTLReading", BoolText(rtlReading_));
    if (underlines_ != ref->underlines_)
        out += Attribute("Underlines", BoolText(underlines_));
    if (vAlign_ != ref->vAlign_)
        out += Attribute("VAlign", IntToStr(vAlign_));
    if (wordWrap_ != ref->wordWrap_)
        out += Attribute("WordWrap", BoolText(wordWrap_));
    if (firstParaBreak_)
        out += Attribute("FirstParaBreak", "1");
    if (lastParaBreak_)
        out += Attribute("LastParaBreak", "1");
    // The next part of a split text continues the paragraph this one ends in.
    firstParaBreak_ = lastParaBreak_;
    // Example for a text cut within a paragraph into two parts: the first writes LastParaBreak and
    // leaves firstParaBreak_ set; FillPart then finds no further cut, the second writes
    // FirstParaBreak, and both flags end up false.
    lastParaBreak_ = false;
    return out;
}

String TrptMemoView::TypeCaption()
{
    return GetResources()->Get("obText");
}

String TrptSysMemoView::TypeCaption()
{
    return GetResources()->Get("obSysText");
}

// ---------------------------------------------------------------------------------------
// Publishing

namespace {

// What text objects and system texts both publish.
template <class C>
plat::Published<C>& PublishShared(plat::Published<C>& p)
{
    using M = TrptCustomMemoView;
    // Values given through Default or tested in Stored are the ones left out when saving, so they
    // must equal what a new object starts with; otherwise an omitted property would load as
    // something else. Font is stored when the object does not take its parent's, and Highlight
    // when it has a condition.
    return p.Property("AutoWidth", &M::GetAutoWidth, &M::SetAutoWidth).Default(false)
        .Property("CharSpacing", &M::GetCharSpacing, &M::SetCharSpacing)
        .Stored([](C* c) { return c->GetCharSpacing() != 0; })
        .Property("DisplayFormat", &M::GetDisplayFormat, &M::SetDisplayFormat)
        .Property("Font", &TrptComponent::GetFont, &TrptComponent::SetFont)
        .Stored([](C* c) { return !c->GetParentFont(); })
        .Property("GapX", &M::GetGapX, &M::SetGapX).Stored([](C* c) { return c->GetGapX() != 2; })
        .Property("GapY", &M::GetGapY, &M::SetGapY).Stored([](C* c) { return c->GetGapY() != 1; })
        .Property("HAlign", &M::GetHAlign, &M::SetHAlign).Default(haLeft)
        .Property("HideZeros", &M::GetHideZeros, &M::SetHideZeros).Default(false)
        .Property("Highlight", &M::GetHighlight, &M::SetHighlight)
        .Stored([](C* c) { return !Trim(c->GetHighlight()->GetCondition()).empty(); })
        .Property("Memo", &M::GetMemo, &M::SetMemo)
        .Property("ParentFont", &TrptComponent::GetParentFont, &TrptComponent::SetParentFont).Default(true)
        .Property("Rotation", &M::GetRotation, &M::SetRotation).Default(0)
        .Property("RTLReading", &M::GetRTLReading, &M::SetRTLReading).Default(false)
        .Property("Style", &M::GetStyle, &M::SetStyle)
        .Property("SuppressRepeated", &M::GetSuppressRepeated, &M::SetSuppressRepeated).Default(false)
        .Property("VAlign", &M::GetVAlign, &M::SetVAlign).Default(vaTop)
        .Property("WordWrap", &M::GetWordWrap, &M::SetWordWrap).Default(true);
}

} // namespace

void PublishMemoViews()
{
    // The names carry no numbers, so they stand for the enum values by position: a new value needs
    // its name at the same place in the list.
    RegisterEnumType<TrptStretchMode>("TrptStretchMode", {"smDontStretch", "smActualHeight", "smMaxHeight"});
    RegisterEnumType<TrptHAlign>("TrptHAlign", {"haLeft", "haRight", "haCenter", "haBlock"});
    RegisterEnumType<TrptVAlign>("TrptVAlign", {"vaTop", "vaBottom", "vaCenter"});
    RegisterEnumType<TrptFormatKind>("TrptFormatKind", {"fkText", "fkNumeric", "fkDateTime", "fkBoolean"});

    plat::Published<TrptStretcheable>().Property("StretchMode", &TrptStretcheable::GetStretchMode,
                                                 &TrptStretcheable::SetStretchMode)
        .Default(smDontStretch);
    using M = TrptCustomMemoView;
    // Published on the common base, so that text objects and system texts can both read back the
    // marks that WriteChangedAttributes stores under these names.
    plat::Published<M>()
        .Property("FirstParaBreak", &M::GetFirstParaBreak, &M::SetFirstParaBreak).Default(false)
        .Property("LastParaBreak", &M::GetLastParaBreak, &M::SetLastParaBreak).Default(false);

    // A system text shows what the report knows, never a field.
    plat::Published<TrptSysMemoView> sys;
    sys.Withdraw("DataField").Withdraw("DataSet").Withdraw("DataSetName");
    PublishShared(sys);

    using V = TrptMemoView;
    plat::Published<V> memo;
    // Properties offered by text objects alone; system texts keep the starting values of these
    // settings.
    memo.Property("AllowExpressions", &M::GetAllowExpressions, &M::SetAllowExpressions).Default(true)
        .Property("AllowHTMLTags", &M::GetAllowHTMLTags, &M::SetAllowHTMLTags).Default(false)
        .Property("Clipped", &M::GetClipped, &M::SetClipped).Default(true)
        .Property("ExpressionDelimiters", &M::GetExpressionDelimiters, &M::SetExpressionDelimiters)
        .Stored([](V* v) { return v->GetExpressionDelimiters() != "[,]"; })
        .Property("FlowTo", &M::GetFlowTo, &M::SetFlowTo)
        .Property("LineSpacing", &M::GetLineSpacing, &M::SetLineSpacing)
        .Stored([](V* v) { return v->GetLineSpacing() != 2; })
        .Property("ParagraphGap", &M::GetParagraphGap, &M::SetParagraphGap)
        .Stored([](V* v) { return v->GetParagraphGap() != 0; })
        .Property("Underlines", &M::GetUnderlines, &M::SetUnderlines).Default(false)
        .Property("UseDefaulCharset", &M::GetUseDefaulCharset, &M::SetUseDefaulCharset).Default(false)
        .Property("WordBreak", &M::GetWordBreak, &M::SetWordBreak).Default(false)
        .Property("Wysiwyg", &M::GetWysiwyg, &M::SetWysiwyg).Default(true);
    PublishShared(memo);
}

// ---------------------------------------------------------------------------------------
// Drawing

void TrptCustomMemoView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                              Extended OffsetY)
{
    TrptDrawText* drawer = Drawer();
    drawer->UseDefaultCharset = useDefaulCharset_;
    if (!Designing) {
        ReplacePrintTimeFields();
    } else if (IsDataField()) {
        // In the designer a bound object shows its source instead of data, for instance
        // [Customers."Name"].
        SetText(AnsiToWide("[" + GetDataSet()->GetUserName() + ".\"" + GetDataField() + "\"]"));
    }
    // Taken before PrepareTextDrawer, which may replace it with the highlight color; both ways out
    // put it back.
    const Integer color = GetColor();
    TrptDrawText::Acquire();
    try {
        // Must come first: it sets up the rectangles and the layout used below. Background, frame
        // and underlines then go under the text, which is painted last.
        PrepareTextDrawer(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
        DrawBackground();
        DrawFrame();
        if (underlines_ && rotation_ == 0)
            DrawUnderlines();
        drawer->Paint(Canvas, Integer(hAlign_), Integer(vAlign_));
    } catch (...) {
        // The lock has to be given back before the exception goes on, or it would stay held.
        TrptDrawText::Release();
        SetColor(color);
        throw;
    }
    TrptDrawText::Release();
    SetColor(color);
}

// Relies on the layout Draw has just made, as the line distance comes from the shared drawer; call
// it with the lock held.
void TrptCustomMemoView::DrawUnderlines()
{
    TPen* pen = DrawCanvas->GetPen();
    pen->SetColor(TColor(GetFrame()->GetColor()));
    pen->SetWidth(FrameWidth);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
    const Extended advance = Drawer()->LineAdvance() * DrawScaleY;
    if (advance <= 0)
        return;
    // Lines closer than a pixel cover every row from the first one down: one a row draws
    // the same. Lines outside the clipping box draw nothing, and are skipped, whatever
    // sizes and gaps the object was given.
    const Extended step = std::max(advance, 1.0);
    // Position of the first line, below the first row of text. With Top 0, scale 1, gapY_ 1,
    // lineSpacing_ 2 and an advance of 18 it is 0 + 0 + 18 = 18, and the next is 36.
    Extended y = DeviceRect.Top + (gapY_ - lineSpacing_ + 1) * DrawScaleY + advance;
    Extended end = DeviceRect.Bottom;
    RECT box{};
    if (GetClipBox(DrawCanvas->GetHandle(), &box) != ERROR) {
        // Skips whole steps so the lines stay on the same grid. From y 18 with step 18 and a box
        // starting at 100, floor(82 / 18) = 4 steps lead to 90, the last line above the box.
        if (y < box.Top)
            y += std::floor((box.Top - y) / step) * step;
        // One step beyond the box, so that a thick line just below it still shows its upper part.
        // If the clipping box cannot be read, the loop covers the whole object.
        end = std::min<Extended>(end, box.Bottom + step);
    }
    for (; y < end; y += step) {
        DrawCanvas->MoveTo(DeviceRect.Left, rptDeviceUnits(y));
        DrawCanvas->LineTo(DeviceRect.Right, rptDeviceUnits(y));
    }
}
