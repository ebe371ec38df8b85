// Calculated text objects: accumulating an aggregate over the rows of a band, the values
// a two-pass report records in its first pass, and the text the aggregate prints as.
#include "report2/objects/R2_CalcMemo.h"

#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

#include <algorithm>

// ---- options ------------------------------------------------------------------------------

void TR2CalcOptions::Assign(TPersistent* Source)
{
    // Copies the settings held here, but not TotalCalc, CalcNoVisible or the memo, because those
    // live in the owning object and owner_ itself stays as it was. A null or unrelated source
    // falls through to the base class.
    if (auto* options = dynamic_cast<TR2CalcOptions*>(Source)) {
        CalcType = options->CalcType;
        AggrBandName = options->AggrBandName;
        ResetAfterPrint = options->ResetAfterPrint;
        Filter = options->Filter;
        IntalizeValue = options->IntalizeValue;
        AggregateValue = options->AggregateValue;
        return;
    }
    TPersistent::Assign(Source);
}

// TotalCalc, CalcNoVisible and Memo are views onto the owner's flag word and text. Without an
// owner the getters give false or null and the setters do nothing.
bool TR2CalcOptions::GetTotalCalc() const { return owner_ && owner_->GetFlag(r2fTotalCalc); }
void TR2CalcOptions::SetTotalCalc(bool Value)
{
    if (owner_)
        owner_->SetFlag(r2fTotalCalc, Value);
}
bool TR2CalcOptions::GetCalcNoVisible() const { return owner_ && owner_->GetFlag(r2fCalcNoVisible); }
void TR2CalcOptions::SetCalcNoVisible(bool Value)
{
    if (owner_)
        owner_->SetFlag(r2fCalcNoVisible, Value);
}
TStrings* TR2CalcOptions::GetMemo() const { return owner_ ? owner_->GetMemo() : nullptr; }
void TR2CalcOptions::SetMemo(TStrings* Value)
{
    if (owner_)
        owner_->SetMemo(Value);
}

// ---- the object ------------------------------------------------------------------------------

TR2CalcMemoView::TR2CalcMemoView()
    : storedValues_(std::make_unique<TStringList>()), calcOptions_(std::make_unique<TR2CalcOptions>(this))
{
    ObjectType = 4;
    BaseName = "CalcMemo";
}

TR2CalcMemoView::~TR2CalcMemoView() = default;

// Sum, count, average and formula have a value even before the first row. A maximum or minimum
// needs either a counted row or a recorded entry at ValueIndex.
bool TR2CalcMemoView::HasValue() const
{
    if (ValueIndex < storedValues_->Count())
        return true;
    return HasRows || (calcOptions_->CalcType != rmdcMax && calcOptions_->CalcType != rmdcMin);
}

bool TR2CalcMemoView::GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value)
{
    if (PropName == "VALUE" || PropName == "CALCVALUE") {
        // Null keeps the start values of an empty maximum or minimum, -1e300 and 1e300, from
        // reaching an expression as if they were results.
        Value = HasValue() ? Variant(CurrentValue()) : Null();
        return true;
    }
    return TR2CustomMemoView::GetPropValue(Obj, PropName, Value);
}

Double TR2CalcMemoView::CurrentValue() const
{
    // In the first pass StoreValue leaves ValueIndex just past the last entry, so the live Value
    // is read. After ReplayValues the index points back into the list, and the recorded entries
    // win until they run out.
    if (ValueIndex >= 0 && ValueIndex < storedValues_->Count())
        return StrToFloat(storedValues_->Get(ValueIndex));
    return Value;
}

void TR2CalcMemoView::ResetValues()
{
    storedValues_->Clear();
    ValueIndex = 0;
}

void TR2CalcMemoView::Prepare()
{
    TR2CustomMemoView::Prepare();
    // Objects on this list add the row of each band that notifies them, so a second entry would
    // count every row twice when Prepare runs again.
    if (page_ && std::find(page_->NotifyList.begin(), page_->NotifyList.end(), this) == page_->NotifyList.end())
        page_->NotifyList.push_back(this);
    compiledInitial_.clear();
    compiledAggregate_.clear();
    // Only a formula needs its two expressions compiled. Clearing them first keeps nothing from an
    // earlier run when the type has changed.
    if (report_ && calcOptions_->CalcType == rmdcUser) {
        compiledInitial_ = report_->GetParser()->CompileToPostfix(calcOptions_->IntalizeValue);
        compiledAggregate_ = report_->GetParser()->CompileToPostfix(calcOptions_->AggregateValue);
    }
}

// Clears the recorded values, so between two passes ReplayValues has to be used instead. The
// filter is compiled with this object as the report's current view, and the previous view is put
// back at the end.
void TR2CalcMemoView::PrepareValues()
{
    ResetValues();
    CompiledFilter.clear();
    ValueExpression.clear();
    if (!report_)
        return;
    TR2View* current = report_->CurView;
    report_->CurView = this;
    if (!calcOptions_->Filter.empty())
        CompiledFilter = report_->GetParser()->CompileToPostfix(calcOptions_->Filter);
    const String line = GetMemo()->Count() > 0 ? GetMemo()->Get(0) : String();
    for (size_t open = line.find('['); open != String::npos; open = line.find('[', open + 1)) {
        Integer start = Integer(open) + 1, finish = start;
        String expression = FindBracketedExpression(line, start, finish);
        if (finish == start)
            break;
        // A display format after " #" is no part of the expression: "[Qty #0]" gives the row
        // expression "[Qty]". Empty brackets are passed over and the search goes on behind them.
        if (const size_t suffix = expression.find(" #"); suffix != String::npos)
            expression.resize(suffix);
        if (!Trim(expression).empty()) {
            ValueExpression = "[" + expression + "]";
            break;
        }
        open = size_t(finish - 1);
    }
    report_->CurView = current;
}

// Needs report_ to be set, which Accumulate has checked. The previous current view is put back on
// failure too, and before the conversion to a number, which may itself fail.
Double TR2CalcMemoView::EvaluateNumber(const String& Compiled)
{
    TR2View* current = report_->CurView;
    report_->CurView = this;
    Variant result;
    try {
        result = report_->GetParser()->Evaluate(Compiled);
    } catch (...) {
        report_->CurView = current;
        throw;
    }
    report_->CurView = current;
    return result.AsDouble();
}

void TR2CalcMemoView::Accumulate()
{
    if (!report_ || !report_->CalcBand || !AnsiSameText(report_->CalcBand->GetName(), calcOptions_->AggrBandName))
        return;
    // A blank filler row adds nothing. It only gives an aggregate that has not started yet the
    // value 0.
    if (report_->AppendingBlank) {
        if (!Initialized) {
            Value = 0;
            Initialized = true;
        }
        return;
    }
    const TR2DBCalcType type = calcOptions_->CalcType;
    // The start value is set lazily, by the first row after a reset, so the last result stays
    // readable until then. This comes before the visibility and filter tests, so a rejected row
    // also starts the new aggregate.
    if (!Initialized) {
        HasRows = false;
        AvgTotal = 0;
        AvgCount = 0;
        switch (type) {
        // The extreme start values let the first counted row replace them. HasRows tells whether
        // that has happened.
        case rmdcMax: Value = -1e300; break;
        case rmdcMin: Value = 1e300; break;
        case rmdcUser: Value = EvaluateNumber(compiledInitial_); break;
        default: Value = 0; break;
        }
        Initialized = true;
    }
    if (!report_->CalcBand->Visible && !GetFlag(r2fCalcNoVisible))
        return;
    TR2Parser* parser = report_->GetParser();
    // A rejected row returns before HasRows is set, so a maximum whose rows are all filtered out
    // has no value.
    if (!CompiledFilter.empty() && parser->Evaluate(CompiledFilter) == Variant(0))
        return;
    Double v = 0;
    // A count never evaluates the row expression. For the other types null, empty and empty text
    // count as 0 and still as a row: an average over 10 and null is 10 / 2 = 5.
    if (type != rmdcCount) {
        const Variant row = parser->EvaluateExpression(ValueExpression);
        v = VarIsNull(row) || VarIsEmpty(row) || (VarIsStr(row) && VarToStr(row).empty()) ? 0 : row.AsDouble();
    }
    switch (type) {
    case rmdcSum: Value += v; break;
    case rmdcCount: Value += 1; break;
    case rmdcAvg:
        AvgTotal += v;
        ++AvgCount;
        // Recomputed on each row so that Value can be printed at any point: 10 and 20 give 30 / 2
        // = 15.
        Value = AvgTotal / AvgCount;
        break;
    case rmdcMax:
        if (Value < v)
            Value = v;
        break;
    case rmdcMin:
        if (!(Value <= v))
            Value = v;
        break;
    // The formula's result replaces Value and is not added to it, so a running formula has to
    // refer to the previous value itself.
    case rmdcUser: Value = EvaluateNumber(compiledAggregate_); break;
    }
    HasRows = true;
}

void TR2CalcMemoView::StoreValue()
{
    if (!report_)
        return;
    TR2Report* master = report_->GetMasterReport();
    if (!master->DoublePass)
        return;
    const bool firstPass = !master->FinalPass;
    // Without TotalCalc, bands that stand before their rows append one entry per call in the first
    // pass, and ValueIndex advances in both passes. The entries are matched by position alone: the
    // third call of the final pass leaves the third entry behind. Other band kinds record nothing
    // and show the live value.
    if (!GetFlag(r2fTotalCalc)) {
        const Byte kind = ParentBand ? ParentBand->BandType : Byte(rmbtNone);
        switch (kind) {
        case rmbtReportTitle: case rmbtPageHeader: case rmbtHeader: case rmbtMasterData: case rmbtDetailData:
        case rmbtColumnHeader: case rmbtGroupHeader:
            if (firstPass)
                storedValues_->Add(FloatToStr(Value));
            ++ValueIndex;
            break;
        default:
            break;
        }
        return;
    }
    if (!firstPass)
        return;
    // With TotalCalc there is a single entry, overwritten each time: totals of 5, 12 and 20 leave
    // 20. The final pass returns above without moving ValueIndex, so every print there shows that
    // entry.
    if (ValueIndex != 0) {
        storedValues_->Put(0, FloatToStr(Value));
    } else {
        storedValues_->Add(FloatToStr(Value));
        ++ValueIndex;
    }
}

// Rewinds to the first entry but keeps the list, unlike ResetValues. The aggregate starts again
// because the rows are walked a second time.
void TR2CalcMemoView::ReplayValues()
{
    ValueIndex = 0;
    printed_ = {};
    ResetAggregate();
}

bool TR2CalcMemoView::PrintsAgain() const
{
    const auto* band = dynamic_cast<const TR2Band*>(ParentBand);
    return report_ && report_->GetMasterReport()->DoublePass && band && band->PrintingAgain;
}

TR2CalcMemoView::Shown TR2CalcMemoView::ShownNow() const { return {ValueIndex, Value, HasRows}; }

void TR2CalcMemoView::Show(const Shown& State)
{
    ValueIndex = State.Index;
    Value = State.Value;
    HasRows = State.HasRows;
}

void TR2CalcMemoView::Print(TStream* Stream)
{
    // A header printed again on a new page or column of a two-pass run shows what its
    // first print showed, the value of the group it heads; the aggregate neither moves on
    // to the next stored value nor starts again.
    if (PrintsAgain()) {
        // The destructor puts the live index, value and row mark back even when printing throws.
        struct Restore {
            TR2CalcMemoView& view;
            const Shown state;
            ~Restore() { view.Show(state); }
        } restore{*this, ShownNow()};
        Show(printed_);
        TR2CustomMemoView::Print(Stream);
        return;
    }
    // Value and HasRows are fixed here because StoreValue moves ValueIndex on. Past the last
    // entry, HasValue would otherwise find neither an entry nor a row for a maximum or minimum.
    HasRows = HasRows || ValueIndex < storedValues_->Count();
    Value = CurrentValue();
    // Taken before StoreValue, so the index kept for a repeated print is that of the entry shown
    // now.
    printed_ = ShownNow();
    StoreValue();
    TR2CustomMemoView::Print(Stream);
    if (calcOptions_->ResetAfterPrint)
        Initialized = false;
}

String TR2CalcMemoView::FormattedValue(const TR2FormatRecord& Format, const String& FormatText)
{
    // The zero test looks at the exact number, so 0.001 is not hidden even if its format would
    // show it as 0.00.
    if (!HasValue() || (Value == 0 && GetFlag(r2fHideZeros)))
        return String();
    // A capital money amount is made from the number itself: the display format's text
    // may group thousands, use another decimal separator or carry words of its own.
    if (GetFlag(r2fOutBigNum))
        return CurrencyToChineseCapital(Currency::FromDouble(Value));
    return Format.Category != 0 ? FormatValue(Value, Format, FormatText) : FormatFloat("0.########", Value);
}

void TR2CalcMemoView::ExpandText()
{
    String line = GetMemo()->Count() > 0 ? GetMemo()->Get(0) : String();
    bool bracketed = false;
    for (size_t open = line.find('['); open != String::npos; open = line.find('[', open)) {
        Integer start = Integer(open) + 1, finish = start;
        String expression = FindBracketedExpression(line, start, finish);
        if (finish == start)
            break;
        bracketed = true;
        String formatText;
        TR2FormatRecord format;
        SplitFormatSuffix(this, expression, formatText, format);
        const String text = FormattedValue(format, formatText);
        // Every bracketed part of the first line is replaced by the aggregate, whatever its
        // expression. The search resumes behind the inserted text, so brackets within that text
        // are not expanded.
        line.replace(open, size_t(finish - start + 1), text);
        open += text.size();
    }
    const TR2DBCalcType type = calcOptions_->CalcType;
    // A count or formula needs no brackets: the line serves as a label, "Rows: " becoming "Rows:
    // 12". With an empty value the label is dropped as well. The other types leave such a line as
    // it is.
    if (!bracketed && (type == rmdcCount || type == rmdcUser)) {
        const String text = FormattedValue(Format, GetDisplayFormat());
        line = text.empty() ? String() : line + text;
    }
    TStringList* memo1 = GetMemo1();
    memo1->Clear();
    memo1->Add(line);
}

void TR2CalcMemoView::SaveToStream(TStream* Stream)
{
    TR2CustomMemoView::SaveToStream(Stream);
    StreamSaveWord(Stream, 0);
    // A prepared report keeps only the base object's data and the word 0, without the aggregate
    // settings. LoadFromStream makes the same test and reads the fields in this same order, so the
    // two must change together.
    if (PreparedForm)
        return;
    StreamSaveFlag(Stream, calcOptions_->ResetAfterPrint);
    StreamSaveByte(Stream, calcOptions_->CalcType);
    StreamSaveString(Stream, calcOptions_->AggrBandName);
    StreamSaveString(Stream, Trim(calcOptions_->Filter));
    StreamSaveString(Stream, calcOptions_->IntalizeValue);
    StreamSaveString(Stream, calcOptions_->AggregateValue);
}

void TR2CalcMemoView::LoadFromStream(TStream* Stream)
{
    TR2CustomMemoView::LoadFromStream(Stream);
    // The word is read only to move past it.
    StreamLoadWord(Stream);
    if (PreparedForm)
        return;
    calcOptions_->ResetAfterPrint = StreamLoadFlag(Stream);
    calcOptions_->CalcType = TR2DBCalcType(StreamLoadByte(Stream));
    calcOptions_->AggrBandName = StreamLoadString(Stream);
    calcOptions_->Filter = StreamLoadString(Stream);
    calcOptions_->IntalizeValue = StreamLoadString(Stream);
    calcOptions_->AggregateValue = StreamLoadString(Stream);
}

void PublishCalcMemoClasses()
{
    using O = TR2CalcOptions;
    // The owner's flags and memo are published here next to the stored settings, so they are
    // reached through CalcOptions too.
    plat::Published<O>()
        .Property("CalcType", &O::GetCalcType, &O::SetCalcType)
        .Property("Filter", &O::GetFilter, &O::SetFilter)
        .Property("ResetAfterPrint", &O::GetResetAfterPrint, &O::SetResetAfterPrint)
        .Property("AggrBandName", &O::GetAggrBandName, &O::SetAggrBandName)
        .Property("TotalCalc", &O::GetTotalCalc, &O::SetTotalCalc)
        .Property("CalcNoVisible", &O::GetCalcNoVisible, &O::SetCalcNoVisible)
        .Property("IntalizeValue", &O::GetIntalizeValue, &O::SetIntalizeValue)
        .Property("AggregateValue", &O::GetAggregateValue, &O::SetAggregateValue)
        .Property("Memo", &O::GetMemo, &O::SetMemo);
    plat::Published<TR2CalcMemoView>()
        .Property("CalcOptions", &TR2CalcMemoView::GetCalcOptions, &TR2CalcMemoView::SetCalcOptions)
        .Property("OutBigNum", &TR2CalcMemoView::GetOutBigNum, &TR2CalcMemoView::SetOutBigNum);
}
