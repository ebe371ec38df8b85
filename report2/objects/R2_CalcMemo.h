// Calculated text objects: a text object showing an aggregate (sum, count, average,
// maximum, minimum or a formula of the report's own) of the rows of a named band,
// accumulated while the band prints. In a report prepared in two passes the first pass
// records the values that the second shows where they stand before their rows.
#pragma once

#include "report2/objects/R2_Memo.h"

TALO_ENUM(TR2DBCalcType, rmdcSum, rmdcCount, rmdcAvg, rmdcMax, rmdcMin, rmdcUser);

class TR2CalcMemoView;

class TR2CalcOptions : public TPersistent {
    TALO_CLASS(TR2CalcOptions, TPersistent)
public:
    explicit TR2CalcOptions(TR2CalcMemoView* Owner = nullptr) : owner_(Owner) {}
    void Assign(TPersistent* Source) override;

    TR2DBCalcType GetCalcType() const { return CalcType; }
    void SetCalcType(TR2DBCalcType Value) { CalcType = Value; }
    const String& GetFilter() const { return Filter; }
    void SetFilter(const String& Value) { Filter = Value; }
    bool GetResetAfterPrint() const { return ResetAfterPrint; }
    void SetResetAfterPrint(bool Value) { ResetAfterPrint = Value; }
    const String& GetAggrBandName() const { return AggrBandName; }
    void SetAggrBandName(const String& Value) { AggrBandName = Value; }
    bool GetTotalCalc() const;
    void SetTotalCalc(bool Value);
    bool GetCalcNoVisible() const;
    void SetCalcNoVisible(bool Value);
    const String& GetIntalizeValue() const { return IntalizeValue; }
    void SetIntalizeValue(const String& Value) { IntalizeValue = Value; }
    const String& GetAggregateValue() const { return AggregateValue; }
    void SetAggregateValue(const String& Value) { AggregateValue = Value; }
    TStrings* GetMemo() const;
    void SetMemo(TStrings* Value);

    TR2DBCalcType CalcType = rmdcSum;
    String AggrBandName;
    bool ResetAfterPrint = true;
    // A row counts only when this evaluates to something other than 0.
    String Filter;
    // A formula's start value and its value for each new row.
    String IntalizeValue;
    String AggregateValue;

private:
    TR2CalcMemoView* owner_;
};

class TR2CalcMemoView : public TR2CustomMemoView {
    TALO_CLASS(TR2CalcMemoView, TR2CustomMemoView)
public:
    TR2CalcMemoView();
    ~TR2CalcMemoView() override;

    TR2CalcOptions* GetCalcOptions() const { return calcOptions_.get(); }
    void SetCalcOptions(TR2CalcOptions* Value) { calcOptions_->Assign(Value); }
    bool GetOutBigNum() const { return GetFlag(r2fOutBigNum); }
    void SetOutBigNum(bool Value) { SetFlag(r2fOutBigNum, Value); }

    // The text object's menu, then "统计类型..." (the designer's aggregate dialog) and
    // "打印后初始化", which turns ResetAfterPrint over on each selected calculated object.
    void DefinePopupMenu(TPopupMenu* Menu) override;
    // VALUE and CALCVALUE give the current aggregate as a number.
    bool GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value) override;
    void Prepare() override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void Print(TStream* Stream) override;
    void ExpandText() override;

    // The value recorded for the current group by the first of two passes, else Value.
    Double CurrentValue() const;
    void ResetValues();
    // The final pass of two shows the stored values again from the first one.
    void ReplayValues();
    void ResetAggregate() { Initialized = false; }
    // Adds the row of the report's current calculation band when it is the band named
    // AggrBandName.
    void Accumulate();
    // Records the value during the first of two passes and moves to the next group.
    void StoreValue();
    // Prepares a pass: the stored values, the compiled filter and the expression each
    // row contributes (the first bracketed expression of the first line).
    void PrepareValues();

    Integer ValueIndex = 0;
    String CompiledFilter;
    bool Initialized = false;
    Double Value = 0;
    Double AvgTotal = 0;
    Integer AvgCount = 0;
    // Whether a row was counted since the start value was set: a maximum or minimum
    // over no rows has no value.
    bool HasRows = false;
    String ValueExpression;
    TStringList* GetStoredValues() const { return storedValues_.get(); }

private:
    // Whether the aggregate has a value: a maximum or minimum over no rows has none.
    bool HasValue() const;
    // The aggregate as its text, or the empty text when it has none.
    String FormattedValue(const TR2FormatRecord& Format, const String& FormatText);
    // A compiled expression's value with this object as the report's current one.
    Double EvaluateNumber(const String& Compiled);
    // Whether the object's band is a header printing again on a new page or column of a
    // two-pass run.
    bool PrintsAgain() const;
    // What a print shows: the stored entry, the value and whether rows were counted.
    struct Shown {
        Integer Index = 0;
        Double Value = 0;
        bool HasRows = false;
    };
    Shown ShownNow() const;
    void Show(const Shown& State);

    // What the last print (not a repeated one) showed.
    Shown printed_;
    String compiledInitial_;
    String compiledAggregate_;
    std::unique_ptr<TStringList> storedValues_;
    std::unique_ptr<TR2CalcOptions> calcOptions_;
};

// Publishes the classes of this unit (the engine's start-up).
void PublishCalcMemoClasses();
