// The names the grid foundation's classes publish, with their defaults: the base grid, the
// column, row and cell property objects and the items that stream them, and the layout
// stream component. (Their streams are swept with the grid control, which streams them.)
#include "grid/base/GDColumns.h"
#include "grid/base/GDLayoutStream.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/Grids_gd.h"
#include "grid/base/tests/FakeGridHost.h"
#include "grid/base/tests/GridPublishedNames.h"

#include "platform/core/Variant.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using plat::test::PublishedNames;

namespace {

using namespace gridtest;

// A new object of each class, on a fake grid whose rows are as high as the grid control's.
struct Fresh {
    gridtest::FakeGridHost grid;
    TgdPropCollection cols{&grid, TgdColItem::StaticClass()};
    TgdPropCollection rows{&grid, TgdRowItem::StaticClass()};
    TgdCellCollection cells{&grid, TgdCellItem::StaticClass()};
    std::vector<std::unique_ptr<TObject>> owned;

    Fresh() { grid.DefaultRowHeight = 14; }

    // Nothing for the abstract base grid (its defaults are checked on the grid control).
    TObject* Make(TClass cls)
    {
        if (cls == TgdColItem::StaticClass())
            return cols.Add();
        if (cls == TgdRowItem::StaticClass())
            return rows.Add();
        if (cls == TgdCellItem::StaticClass())
            return cells.Add();
        TObject* made = nullptr;
        if (cls == TgdCol::StaticClass())
            made = new TgdCol(&grid);
        else if (cls == TgdRow::StaticClass())
            made = new TgdRow(&grid);
        else if (cls == TgdDesignRow::StaticClass())
            made = new TgdDesignRow(&grid, Variant(1));
        else if (cls == TgdCell::StaticClass())
            made = new TgdCell(&grid, Variant(1), 1);
        else if (cls == TgdGridStreamComponent::StaticClass())
            made = new TgdGridStreamComponent(&grid);
        owned.emplace_back(made);
        return made;
    }
};

const std::vector<PublishedNames>& Tables()
{
    static const std::vector<PublishedNames> tables = {
        {TCustomGrid_gd::StaticClass(), {"BorderStyle=bsSingle", "DefaultColWidth=64", "DefaultRowHeight=24"}},
        {TgdCol::StaticClass(), kColNames, kColLegacy},
        {TgdColItem::StaticClass(), {"DataCol", "FieldName", "Col"}},
        {TgdRow::StaticClass(), kRowNames, {"Alignment", "Align"}},
        {TgdDesignRow::StaticClass(), kRowNames, kDesignRowUnpublished},
        {TgdRowItem::StaticClass(), {"DataRow", "DisplayRow", "Selected=False", "Row"}},
        {TgdCell::StaticClass(), kCellNames, kCellUnpublished},
        {TgdCellItem::StaticClass(), {"DataCol", "DataRow", "Cell"}},
        {TgdGridStreamComponent::StaticClass(), {"SavePropKinds", "SaveData"}},
    };
    return tables;
}

} // namespace

TEST(GridBasePublished, EachClassPublishesItsNamesWithTheirDefaults)
{
    plat::test::PlatformScope platform;
    Fresh fresh;
    std::vector<String> found;
    for (const PublishedNames& table : Tables()) {
        TObject* object = fresh.Make(table.cls);
        auto differences = plat::test::PublishedDifferences(table, object);
        found.insert(found.end(), differences.begin(), differences.end());
    }
    EXPECT_EQ(plat::test::Lines(found), "");
}
