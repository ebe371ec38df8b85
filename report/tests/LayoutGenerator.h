// Random report layouts for checking what must hold for every layout a user can draw: a
// seed gives one layout built in code from the objects the designer offers (every band
// kind, their options, text objects that stretch and split, aggregates, pictures, shapes,
// barcodes when their library is linked, subreports side by side and nested) on pages
// from a few millimetres to some metres, over small tables of none, one and several rows.
// The same seed gives the same layout; a layout travels as the text of its report file.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TComponent;
class TMemoryDataSet;
class TrptReport;

namespace rpttest {

// The tables layouts run over, each with the string fields Name (texts of one to many
// lines) and Kind (a key that changes every few rows) and the numbers Qty and Price.
struct LayoutTable {
    const char* name;
    Integer rows;
};
inline constexpr LayoutTable kLayoutTables[] = {{"Empty", 0}, {"One", 1}, {"Few", 4}, {"Many", 23}};

// The tables as in-memory datasets with a report dataset of each name; while they live,
// a report file naming them finds them.
class LayoutTables {
public:
    LayoutTables();
    ~LayoutTables();
    LayoutTables(const LayoutTables&) = delete;
    LayoutTables& operator=(const LayoutTables&) = delete;
    // Lists every table among the report's datasets.
    void AddTo(TrptReport& Report) const;

private:
    std::unique_ptr<TComponent> owner_;
    std::vector<std::unique_ptr<TMemoryDataSet>> data_;
};

// The report (cleared first) holds the layout of Seed over the tables.
void GenerateLayout(uint32_t Seed, TrptReport& Report, const LayoutTables& Tables);

// The report's file text, and a report read back from it.
String LayoutText(TrptReport& Report);
void LoadLayout(TrptReport& Report, const String& Text);

}  // namespace rpttest
