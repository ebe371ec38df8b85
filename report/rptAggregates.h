// Aggregates of a run: SUM, AVG, MIN, MAX and COUNT calls written in the text objects of
// footer-like bands. Before a run the engine collects one item per call; each printed
// record of a data band is added to the items that band drives, and the items shown in a
// band start again once that band has been output (running totals excepted). Page-footer
// items also keep what a keep block added apart, so that the block can move to the next
// page with its values.
#pragma once

#include "platform/core/Variant.h"

#include <memory>
#include <vector>

class TrptBand;
class TrptComponent;
class TrptCustomMemoView;
class TrptReport;
class TrptReportPage;

enum TrptAggregateKind : uint8_t { akSum, akAvg, akMin, akMax, akCount };

class TrptAggregateItem {
public:
    // Adds the value of Expression for the record just printed (Null for COUNT).
    void AddValue();
    // Takes the last ordinary accumulation back.
    void Undo();
    // Starts again, unless the item is a running total that has counted something.
    void Reset();
    // The value so far; Null becomes 0.
    Variant Calculate() const;

    TrptAggregateKind Kind = akSum;
    // The band whose records drive the item: the call's band argument as named, so a name
    // that is no band's leaves the item without records.
    TrptComponent* DataBand = nullptr;
    bool CountInvisible = false;
    bool DontReset = false;
    String Expression;
    bool InPageFooter = false;
    // Per vertical column, made on the first column accumulation.
    std::unique_ptr<std::vector<Variant>> ColumnValues;
    std::unique_ptr<std::vector<Integer>> ColumnCounts;
    Integer Count = 0;
    Variant Value;
    bool KeepOpen = false;
    Integer SavedCount = 0;
    Variant SavedValue;
    String SourceObjectName;
    TrptBand* ResetBand = nullptr;
    TrptReport* Report = nullptr;
    Integer KeepCount = 0;
    Variant KeepValue;
    Integer Column = 0;
};

class TrptAggregateList {
public:
    explicit TrptAggregateList(TrptReport* AReport);
    ~TrptAggregateList();

    void Clear();
    Integer Count() const { return Integer(items_.size()); }
    TrptAggregateItem* GetItem(Integer Index) const { return items_[size_t(Index)].get(); }

    // The calls in the footers, group footers, page footer, column footer and summary of
    // the page's band tree.
    void CollectFromPage(TrptReportPage* Page);
    // The calls of one text object; DefaultBand drives the calls that name no band.
    void AddMemoAggregates(TrptCustomMemoView* Memo, TrptBand* DefaultBand);
    // A call's text ("SUM(<ds."F">, MasterData1, 2)") into a new item's kind, band and
    // flags.
    void ParseCall(const String& CallText, TrptAggregateItem* Item);

    void AddValues(TrptBand* Band, Integer Column);
    void UndoValues(TrptBand* Band);
    // The value of the first item shown in CurrentBand that matches the call; Null when
    // none does.
    Variant GetValue(TrptBand* CurrentBand, Integer Column, Integer Flags, TrptComponent* BandArgument,
                     const String& Expression, const String& FunctionName);
    void ResetFor(TrptBand* Band);
    void StartKeep();
    void EndKeep();
    // Every item starts again, running totals included.
    void ResetAll();

private:
    void VisitBand(TrptBand* Band, TrptBand* DefaultBand);
    void WalkBands(const std::vector<TrptBand*>& Bands);

    TrptReport* report_;
    std::vector<std::unique_ptr<TrptAggregateItem>> items_;
};
