// The report object base: units, frame lines, names, geometry, property overrides, the
// common stream part, data binding, the expansion of bracketed expressions and the
// prepared-page record.
#include "report2/objects/R2_Class.h"

#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Designer.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"
#include "report2/printers/R2_Printer.h"

#include <unordered_set>

// ---- units -------------------------------------------------------------------------------

Integer R2Units = r2uPixels;

namespace {
// Inches per millimetre as the single-precision constant the stored reports were made with.
constexpr Double InchesPerMm = Double(R2InchesPerMm);
}  // namespace

Double ToUnits(Int64 Value, Integer Unit)
{
    switch (Unit) {
    case r2uPixels:
        return Double(Round(Value / 1000.0 * InchesPerMm * 96));
    case r2uInches:
        return Value / 1000.0 * InchesPerMm;
    case r2uMillimetres:
        return Value / 1000.0;
    case r2uInternal:
        return Value;
    default:
        return 0;
    }
}

namespace {

// The result stays 64 bits wide so that each caller can decide what an oversized measure means:
// FromUnits limits it, MeasureFromUnits refuses it. One pixel is 264.58 thousandths of a
// millimetre and is kept as 265.
Int64 UnitsOf(Double Value, Integer Unit)
{
    switch (Unit) {
    case r2uPixels:
        return Round(Value / 96 / InchesPerMm * 1000);
    case r2uInches:
        return Round(Value / InchesPerMm * 1000);
    case r2uMillimetres:
        return Round(Value * 1000);
    case r2uInternal:
        return Round(Value);
    default:
        return 0;
    }
}

}  // namespace

Integer FromUnits(Double Value, Integer Unit) { return ClampToInteger(UnitsOf(Value, Unit)); }

Integer MeasureFromUnits(Double Value, Integer Unit, const char* What)
{
    // The range is tested on the 64-bit value, before it is narrowed to Integer, so a huge measure
    // cannot wrap round into the permitted range.
    return R2CheckedInRange(UnitsOf(Value, Unit), -R2MaxPageExtent, R2MaxPageExtent, What);
}

Integer UnitsToPixels(Integer Unit, Double Value) { return Integer(Round(ToUnits(FromUnits(Value, Unit), r2uPixels))); }

// The pixels are first rounded to a whole internal unit, so the result is what a stored object
// would measure: 1 pixel in millimetres is 0.265, not 0.26458.
Double PixelsToUnits(Double Pixels, Integer Unit) { return ToUnits(FromUnits(Pixels, r2uPixels), Unit); }

void SetCanvasFontHeight(TR2View* View, TCanvas* Canvas, Integer Size)
{
    const Double scaleY = View ? View->ScaleY : 1.0;
    if (scaleY != 1.0)
        Canvas->GetFont()->SetHeight(-Integer(Trunc(Size * 96.0 / 72 * scaleY)));
    else
        Canvas->GetFont()->SetHeight(-Integer(Round(Size * 96.0 / 72)));
}

// ---- frame lines ---------------------------------------------------------------------------

void TR2FrameLine::Assign(TPersistent* Source)
{
    if (auto* line = dynamic_cast<TR2FrameLine*>(Source)) {
        // The width is copied in internal units, so it stays the same length when the two lines'
        // owners measure in different units. The owner itself is not copied.
        Visible = line->Visible;
        Style = line->Style;
        Color = line->Color;
        Width = line->Width;
        return;
    }
    TPersistent::Assign(Source);
}

Double TR2FrameLine::GetWidth() const { return ToUnits(Width, owner_ ? owner_->CurrentUnit() : r2uPixels); }

void TR2FrameLine::SetWidth(Double Value)
{
    Width = MeasureFromUnits(Value, owner_ ? owner_->CurrentUnit() : r2uPixels, "frame line width");
}

Integer TR2FrameLine::WidthPixels() const { return Integer(ToUnits(Width, r2uPixels)); }

// ---- TR2View ---------------------------------------------------------------------------------

TR2View::TR2View() : memo_(std::make_unique<TStringList>()), memo1_(std::make_unique<TStringList>())
{
    for (auto& frame : frames_)
        frame = std::make_unique<TR2FrameLine>(this);
}

// Leaving the page takes the pointer out of the page's list and lets the report forget the object,
// so neither is left pointing at a destroyed view.
TR2View::~TR2View() { SetParentPage(nullptr); }

void TR2View::SetName(const String& Value)
{
    if (Value == name_)
        return;
    // A name already in use is refused silently, and the old one stays. Outside designing, or
    // before the object has a report, no search is made and duplicates are accepted.
    if (report_ && report_->Designing && !Value.empty() && report_->FindObject(Value))
        return;
    name_ = Value;
    AfterChangeName();
}

bool TR2View::NameTaken(TR2Report* AReport, const String& Name) const
{
    return AReport && AReport->FindObject(Name);
}

void TR2View::CreateUniqueName(TR2Report* AReport)
{
    // The object may already be in its page's list, as it is when SetParentPage calls this.
    // Clearing the name first keeps its old name from counting as taken.
    name_.clear();
    // The report's names are gathered once, folded as names compare: trying each number
    // with a search of every page made naming the objects of a large page cubic. The
    // number found is still put to NameTaken, which may know of more names.
    std::unordered_set<String> used;
    if (AReport)
        for (Integer i = 0; i < AReport->GetPages()->Count(); ++i)
            for (const TR2View* view : AReport->GetPages()->GetPages(i)->GetObjects())
                used.insert(AnsiUpperCase(view->GetName()));
    // The lowest free number wins: with View1 and VIEW2 present, the candidate View2 is folded to
    // VIEW2 and found in the set, so the object becomes View3.
    for (Integer n = 1;; ++n) {
        const String candidate = BaseName + IntToStr(n);
        if (!used.contains(AnsiUpperCase(candidate)) && !NameTaken(AReport, candidate)) {
            name_ = candidate;
            break;
        }
    }
    AfterChangeName();
}

// The order matters: the old page and report let go while page_ and report_ still point to them,
// and only then are the new ones stored. With AutoName on and PreparedForm off, a move gives the
// object a new name even if it already had one.
void TR2View::SetParentPage(TR2CustomPage* APage)
{
    if (APage == page_)
        return;
    if (page_)
        std::erase(page_->objects_, this);
    // The report it leaves holds it no longer as its current object or band.
    if (report_ && (!APage || APage->GetReport() != report_))
        report_->ForgetView(this);
    page_ = APage;
    if (!APage) {
        report_ = nullptr;
        return;
    }
    APage->objects_.push_back(this);
    // report_ is set only after the naming, so AfterChangeName, called from CreateUniqueName,
    // still sees the report the object had before the move.
    if (AutoName && !PreparedForm)
        CreateUniqueName(APage->GetReport());
    report_ = APage->GetReport();
}

Integer TR2View::CurrentUnit() const { return !report_ || report_->OutputMode != 0 ? r2uPixels : R2Units; }

Integer TR2View::GetPixels(Integer Index) const
{
    switch (Index) {
    case 0: return Integer(ToUnits(Left, r2uPixels));
    case 1: return Integer(ToUnits(Top, r2uPixels));
    case 2: return Integer(ToUnits(Width, r2uPixels));
    case 3: return Integer(ToUnits(Height, r2uPixels));
    // The edges convert the sum instead of adding two rounded parts. With Left and Width both 400
    // (1.51 pixels, each shown as 2) the right edge is 800, which is 3 pixels and not 4. The
    // 64-bit sum cannot overflow.
    case 4: return Integer(ToUnits(Int64(Left) + Width, r2uPixels));
    case 5: return Integer(ToUnits(Int64(Top) + Height, r2uPixels));
    default: return 0;
    }
}

// The two edge indexes 4 and 5 can be read but not written, and are ignored here. Unlike the
// published setters of TR2ReportView, this does not ask GeometryWritable, so restrictions do not
// stop it.
void TR2View::SetPixels(Integer Index, Integer Pixels)
{
    static const char* const names[] = {"left edge", "top edge", "width", "height"};
    if (Index < 0 || Index > 3)
        return;
    const Integer value = MeasureFromUnits(Pixels, r2uPixels, names[Index]);
    switch (Index) {
    case 0: Left = value; break;
    case 1: Top = value; break;
    case 2: Width = value; NeedsLayout = true; break;
    default: Height = value; NeedsLayout = true; break;
    }
}

void TR2View::SetFlag(Integer Bit, bool Value)
{
    // The shifted one is unsigned because the flags reach bit 31 (r2fStretched).
    Flags &= ~(Cardinal(1) << Bit);
    if (Value)
        Flags |= Cardinal(1) << Bit;
}

void TR2View::Assign(TPersistent* Source)
{
    // The copy goes through the source's stream, which only an object of the same class
    // reads: any other source is refused before anything changes.
    auto* source = dynamic_cast<TR2View*>(Source);
    if (!source)
        return;
    if (source->ClassType() != ClassType())
        throw EConvertError("Cannot assign a %s to a %s", {source->ClassName(), ClassName()});
    // The type byte is copied by hand because it is not part of the object's stream; WriteRecord
    // writes it ahead of the object.
    ObjectType = source->ObjectType;
    // SaveToStream and LoadFromStream choose their layout by PreparedForm, so both objects must be
    // in full form or the reader would expect other fields than were written. The source stays in
    // full form afterwards.
    source->PreparedForm = false;
    TMemoryStream stream;
    source->SaveToStream(&stream);
    PreparedForm = false;
    stream.SetPosition(0);
    LoadFromStream(&stream);
    SetName(source->GetName());
    Selected = source->Selected;
}

// ---- TR2ReportView -----------------------------------------------------------------------------

TR2ReportView::TR2ReportView()
{
    // Two pixels, kept as 529 internal units.
    GapLeft = GapTop = FromUnits(2, r2uPixels);
    SetFlag(r2fPrintFrame, true);
    SetFlag(r2fPrintable, true);
    Format.Separator = FormatSettings.DecimalSeparator;
}

// Outside designing every write is allowed. While designing, both the object's own Restrictions
// and the designer's bit mask must agree; "don't modify" in either blocks moving and sizing alike,
// the other bits just the one asked about.
bool TR2ReportView::GeometryWritable(bool Moving) const
{
    if (!report_ || !report_->Designing)
        return true;
    const Byte designer = report_->Designer ? report_->Designer->Restrictions() : 0;
    const Integer designerBit = Moving ? r2drDontMove : r2drDontSize;
    return !Restrictions.Contains(rmrtDontModify) && !Restrictions.Contains(Moving ? rmrtDontMove : rmrtDontSize) &&
           !((designer >> r2drDontModify) & 1) && !((designer >> designerBit) & 1);
}

void TR2ReportView::SetLeft(Double Value)
{
    if (GeometryWritable(true))
        Left = MeasureFromUnits(Value, CurrentUnit(), "left edge");
}

void TR2ReportView::SetTop(Double Value)
{
    if (GeometryWritable(true))
        Top = MeasureFromUnits(Value, CurrentUnit(), "top edge");
}

void TR2ReportView::SetWidth(Double Value)
{
    if (!GeometryWritable(false))
        return;
    // The conversion may raise an error, and then neither the width nor NeedsLayout has changed.
    Width = MeasureFromUnits(Value, CurrentUnit(), "width");
    NeedsLayout = true;
}

void TR2ReportView::SetHeight(Double Value)
{
    if (!GeometryWritable(false))
        return;
    Height = MeasureFromUnits(Value, CurrentUnit(), "height");
    NeedsLayout = true;
}

void TR2ReportView::SetShiftWith(const String& Value)
{
    shiftWith_ = Value;
    // Only a non-empty value clears the partner. Writing an empty ShiftWith leaves StretchWith
    // alone, so the two can be set in either order when one of them is empty.
    if (!Value.empty())
        stretchWith_.clear();
}

void TR2ReportView::SetStretchWith(const String& Value)
{
    stretchWith_ = Value;
    if (!Value.empty())
        shiftWith_.clear();
}

void TR2ReportView::SetDisplayFormat(const String& Value) { displayFormat_ = Value; }

namespace {

// The stored geometry of an object, in stream order, as errors name it.
const char* const kGeometryNames[] = {"left edge", "top edge", "width", "height", "left gap", "top gap"};

// The lines joined by CR LF, without a final line break.
String JoinedText(TStrings* Lines)
{
    String text = Lines->GetText();
    // Just one line break is removed, so an empty last line survives: the lines "a" and "" give
    // "a" followed by one CR LF.
    if (text.size() >= 2 && text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    return text;
}

}  // namespace

bool TR2ReportView::GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value)
{
    // The comparison is exact, so MEMO and MEMO1 are recognised in capitals only. Both act on this
    // object whatever Obj is.
    if (PropName == "MEMO") {
        Value = JoinedText(GetMemo());
        return true;
    }
    if (PropName == "MEMO1") {
        Value = JoinedText(GetMemo1());
        return true;
    }
    return TR2View::GetPropValue(Obj, PropName, Value);
}

bool TR2ReportView::SetPropValue(TPersistent* Obj, const String& PropName, const Variant& Value)
{
    if (PropName == "MEMO") {
        GetMemo()->SetText(Value.AsString());
        // New Memo text asks for a new layout; writing MEMO1 below does not.
        NeedsLayout = true;
        return true;
    }
    if (PropName == "MEMO1") {
        GetMemo1()->SetText(Value.AsString());
        return true;
    }
    return TR2View::SetPropValue(Obj, PropName, Value);
}

// The fields have no tags, so order and size must match LoadFromStream step by step; a field added
// to one must be added at the same place in the other. The leading word 1 is read back and
// dropped.
void TR2ReportView::SaveToStream(TStream* Stream)
{
    StreamSaveWord(Stream, 1);
    StreamSaveString(Stream, name_);
    // The order must follow kGeometryNames, or a range error would name the wrong measure.
    const Integer values[] = {Left, Top, Width, Height, GapLeft, GapTop};
    for (size_t i = 0; i < std::size(values); ++i)
        StreamSaveIntIn(Stream, values[i], -R2MaxPageExtent, R2MaxPageExtent, kGeometryNames[i]);
    StreamSaveBits(Stream, Flags);
    StreamSaveInt(Stream, FillColor);
    StreamSaveByte(Stream, BandAlign);
    StreamSaveByte(Stream, Byte(Restrictions.Mask()));
    for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
        TR2FrameLine* frame = Frame(side);
        StreamSaveFlag(Stream, frame->Visible);
        StreamSaveByte(Stream, frame->Style);
        StreamSaveInt(Stream, frame->Color);
        StreamSaveIntIn(Stream, frame->Width, -R2MaxPageExtent, R2MaxPageExtent, "frame line width");
    }
    StreamSaveWord(Stream, DiagonalLines);
    StreamSaveFlag(Stream, Visible);
    // The prepared form ends here with the expanded text from Memo1. LoadFromStream puts it into
    // Memo, so on a prepared page the finished text is the object's Memo.
    if (PreparedForm) {
        StreamSaveLines(Stream, GetMemo1());
        return;
    }
    StreamSaveWord(Stream, Word(StreamWord));
    StreamSaveString(Stream, displayFormat_);
    StreamSaveLines(Stream, GetMemo());
    StreamSaveString(Stream, shiftWith_);
    StreamSaveString(Stream, stretchWith_);
    const Byte format[4] = {Format.Category, Format.SubFormat, Format.Decimals, Byte(Format.Separator)};
    Stream->WriteBuffer(format, 4);
}

void TR2ReportView::LoadFromStream(TStream* Stream)
{
    StreamLoadWord(Stream);
    // The name goes straight into the field, so neither the duplicate test of SetName nor
    // AfterChangeName runs.
    name_ = StreamLoadString(Stream);
    Integer* const values[] = {&Left, &Top, &Width, &Height, &GapLeft, &GapTop};
    for (size_t i = 0; i < std::size(values); ++i)
        *values[i] = StreamLoadIntIn(Stream, -R2MaxPageExtent, R2MaxPageExtent, kGeometryNames[i]);
    Flags = StreamLoadBits(Stream);
    FillColor = StreamLoadInt(Stream);
    BandAlign = TR2BandAlign(StreamLoadByte(Stream));
    Restrictions = TR2Restrictions::FromMask(StreamLoadByte(Stream));
    for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
        TR2FrameLine* frame = Frame(side);
        frame->Visible = StreamLoadFlag(Stream);
        frame->Style = TR2PenStyle(StreamLoadByte(Stream));
        frame->Color = StreamLoadInt(Stream);
        frame->Width = StreamLoadIntIn(Stream, -R2MaxPageExtent, R2MaxPageExtent, "frame line width");
    }
    DiagonalLines = StreamLoadWord(Stream);
    Visible = StreamLoadFlag(Stream);
    if (PreparedForm) {
        StreamLoadLines(Stream, GetMemo());
        return;
    }
    StreamWord = StreamLoadWord(Stream);
    displayFormat_ = StreamLoadString(Stream);
    StreamLoadLines(Stream, GetMemo());
    shiftWith_ = StreamLoadString(Stream);
    stretchWith_ = StreamLoadString(Stream);
    Byte format[4];
    Stream->ReadBuffer(format, 4);
    Format = {format[0], format[1], format[2], char(format[3])};
}

void TR2ReportView::WriteRecord(TStream* Stream)
{
    StreamSaveByte(Stream, ObjectType);
    // The type byte 100 is the default of every view and does not tell classes apart, so the class
    // name follows it.
    if (ObjectType == 100)
        StreamSaveString(Stream, ClassName());
    SaveToStream(Stream);
}

// Widths come from the caller, but visibility and style from the frames themselves. A double left
// line of 2 pixels adds 1 + 4 and a solid right line of 3 pixels adds 2 (1.5 rounded half to
// even), 7 in all.
Integer TR2ReportView::FrameAllowance(bool Horizontal, const Integer Widths[4], bool InPixels) const
{
    Integer allowance = 0;
    const Integer sides[2] = {Horizontal ? r2sLeft : r2sTop, Horizontal ? r2sRight : r2sBottom};
    for (Integer side : sides) {
        if (!Frame(side)->Visible)
            continue;
        const Integer width = InPixels ? Integer(ToUnits(Widths[side], r2uPixels)) : Widths[side];
        allowance += Integer(Round(width / 2.0));
        if (Frame(side)->Style == rmpsDouble)
            allowance += Integer(Round(width * 2.0));
    }
    return allowance;
}

// ---- data binding and expansion ---------------------------------------------------------------

void TR2ReportView::Prepare()
{
    // The old field is dropped first, so text that no longer qualifies is left without a field
    // name.
    DataField.clear();
    const String text = JoinedText(GetMemo());
    if (text.size() <= 2 || text[0] != '[' || GetFlag(r2fTextOnly) || !report_)
        return;
    // The search runs from the end so that brackets inside the name stay part of it: [A."B[1]"]
    // gives A."B[1]".
    const size_t close = text.rfind(']');
    if (close == String::npos || close < 1)
        return;
    const String name = text.substr(1, close - 1);
    DataSet = nullptr;
    // This changes the report's current band, and it is not put back afterwards.
    report_->CurBand = ParentBand;
    TR2Dictionary* dictionary = report_->GetDictionary();
    // A name that is a dictionary variable and also in its variable list is settled here; the
    // band's dataset is not searched for it.
    if (dictionary->IsVariable(name) && dictionary->GetVariables()->IndexOf(name) >= 0) {
        dictionary->CachedField(name, DataSet, DataField);
        return;
    }
    TR2Dataset* dataSet = BandDataSet(report_);
    String field;
    ResolveDataField(report_, name, dataSet, field);
    // The dataset is stored only together with a field. When nothing is found, DataSet stays null
    // and DataField empty.
    if (!field.empty()) {
        DataSet = dataSet;
        DataField = field;
    }
}

void TR2ReportView::ExpandExpressions(String& Line)
{
    // Positions count from 1, as FindBracketedExpression takes and returns them, hence the i - 1
    // in each index. In "Sum: [x]" the bracket is at 6 and finish at 8; the value "12" replaces
    // three characters and i moves to 8, past the end.
    Integer i = 1;
    while (i <= Integer(Line.size())) {
        if (Line[size_t(i - 1)] != '[') {
            ++i;
            continue;
        }
        if (i == Integer(Line.size()))
            break;
        if (i > 1 && Line[size_t(i - 2)] == '\\') {
            // Erasing the backslash moves the "[" one place left, so i already stands on the
            // character after it and must not be advanced.
            Line.erase(size_t(i - 2), 1);   // the "[" stays as text
            continue;
        }
        Integer finish = i;
        const String expression = FindBracketedExpression(Line, i, finish);
        if (finish == i) {   // nothing closes it: the rest stays text
            ++i;
            continue;
        }
        String value;
        // Without a report the value stays empty, and the bracketed expression simply disappears
        // from the line.
        if (report_)
            report_->FormatObjectText(this, expression, 0, value);
        Line.replace(size_t(i - 1), size_t(finish - i + 1), value);
        // Stepping over the inserted value keeps brackets within it from being taken for
        // expressions.
        i += Integer(value.size());
    }
}

void TR2ReportView::ExpandText()
{
    TStringList* memo1 = GetMemo1();
    memo1->Clear();
    // Memo1 has been cleared by now, so an object printed while blank rows are appended has no
    // text.
    if (report_ && report_->AppendingBlank)
        return;
    TStringList* memo = GetMemo();
    for (Integer k = 0; k < memo->Count(); ++k) {
        String line = memo->Get(k);
        // An empty line must be added explicitly, since appending nothing to the text below would
        // add no line. For the same reason a line whose expressions all yield empty text vanishes.
        if (line.empty()) {
            memo1->Add(String());
            continue;
        }
        if (!GetFlag(r2fTextOnly))
            ExpandExpressions(line);
        // Going through the whole text splits a value that holds line breaks into separate lines
        // of Memo1.
        memo1->SetText(memo1->GetText() + line);
    }
}

// OnBeforePrint sees the unexpanded text in both lists. ExpandText then rebuilds Memo1 from Memo,
// so a handler's change to Memo reaches the output while one to Memo1 is overwritten. The report's
// DoBeforePrint gets the expanded lines and can still alter them.
void TR2ReportView::Print(TStream* Stream)
{
    AdjustToBand(Canvas);
    GetMemo1()->Assign(*GetMemo());
    if (OnBeforePrint)
        OnBeforePrint(this);
    ExpandText();
    if (report_)
        report_->DoBeforePrint(GetMemo1(), this);
    // Visible is tested only after the handlers, so that they can hide or show this copy. The
    // expressions of a hidden object are therefore evaluated too.
    if (!Visible)
        return;
    WriteRecord(Stream);
}

void PublishViewClasses()
{
    using F = TR2FrameLine;
    plat::Published<F>()
        .Property("Visible", &F::GetVisible, &F::SetVisible)
        .Property("Style", &F::GetStyle, &F::SetStyle)
        .Property("Color", &F::GetColor, &F::SetColor)
        .Property("Width", &F::GetWidth, &F::SetWidth);
    plat::Published<TR2View>()
        .Property("Restrictions", &TR2View::GetRestrictions, &TR2View::SetRestrictions)
        .Property("Name", &TR2View::GetName, &TR2View::SetName);
    using R = TR2ReportView;
    // Properties are published through their getters and setters, so a write by name goes through
    // the same unit conversion, range check and design restrictions as a direct call.
    plat::Published<R>()
        .Property("Visible", &R::GetVisible, &R::SetVisible)
        .Property("Left", &R::GetLeft, &R::SetLeft)
        .Property("Top", &R::GetTop, &R::SetTop)
        .Property("Width", &R::GetWidth, &R::SetWidth)
        .Property("Height", &R::GetHeight, &R::SetHeight)
        .Event("OnBeforePrint", &R::OnBeforePrint)
        .Event("OnBeforeCalc", &R::OnBeforeCalc)
        .Event("OnAfterCalc", &R::OnAfterCalc);
    plat::Published<TR2StretcheableView>().Property("Stretched", &TR2StretcheableView::GetStretched,
                                                    &TR2StretcheableView::SetStretched);
}
