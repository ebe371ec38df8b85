// The combos of a bound grid's columns, records' rows and records' cells carried in a bound
// layout: every setting a program gives a combo, and its list, come back.

#include "dbgrid/tests/DBGridTestSupport.h"
#include "grid/control/tests/ComboSettingsSupport.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Stream.h"

#include <gtest/gtest.h>

using namespace dbtest;
using gctest::ComboSettings;

namespace {

template <class Form>
Variant Key(Form& f, Integer k) { return Variant(f.BookmarkOf(k)); }

struct Levels {
    std::vector<String> col, row, cell;
};

// Column 2, the row of record 3 and the cell of record 5 in column 3.
template <class Form>
Levels CombosOf(Form& f, Form& keys)
{
    return {ComboSettings(f.grid->GetCol(2)->GetCombo()), ComboSettings(TgdDBRow(f.grid, Key(keys, 3)).GetCombo()),
            ComboSettings(TgdDBCell(f.grid, 3, Key(keys, 5)).GetCombo())};
}

template <class Form>
void GiveCombos(Form& f, void (*set)(TgdCombo*))
{
    TgdCol* col = f.grid->GetCol(2);
    col->SetButtonType(btCombo);
    set(col->CreateCombo());
    TgdCombo given(f.grid);
    TgdDBRow row(f.grid, Key(f, 3));
    row.SetButtonType(btCombo);
    ASSERT_TRUE(f.grid->SetDBRowPropValue(Key(f, 3), piCombo, ToPropVariant(&given)));
    ASSERT_NE(row.GetCombo(), nullptr);
    set(row.GetCombo());
    TgdDBCell cell(f.grid, 3, Key(f, 5));
    cell.SetButtonType(btCombo);
    ASSERT_TRUE(f.grid->SetDBCellPropValue(3, Key(f, 5), piCombo, ToPropVariant(&given)));
    ASSERT_NE(cell.GetCombo(), nullptr);
    set(cell.GetCombo());
}

// Every program on the given grid's combos, through a bound layout into a fresh grid.
template <class G>
void CheckABoundLayoutCarriesEveryComboSetting()
{
    using Form = DBGridOnForm<G>;
    for (const auto& program : gctest::comboPrograms) {
        Form source(30);
        source.Bind();
        GiveCombos(source, program.set);
        TMemoryStream layout;
        source.grid->SaveAllToStream(&layout, false);
        const Levels given = CombosOf(source, source);

        Form target(30);
        target.Bind();
        layout.SetPosition(0);
        target.grid->LoadFromStream(&layout);
        const Levels seen = CombosOf(target, source);
        EXPECT_EQ(seen.col, given.col) << program.name << ": column combo";
        EXPECT_EQ(seen.row, given.row) << program.name << ": record row combo";
        EXPECT_EQ(seen.cell, given.cell) << program.name << ": record cell combo";
    }
}

} // namespace

// Combos whose lists are plain combo grids.
TEST(DBComboLayout, ABoundLayoutCarriesEveryComboSettingOfPlainLists)
{
    CheckABoundLayoutCarriesEveryComboSetting<ComboMakingGrid>();
}

// The bound grid's own combos, whose lists are data-aware combo grids.
TEST(DBComboLayout, ABoundLayoutCarriesEveryComboSettingOfDataAwareLists)
{
    CheckABoundLayoutCarriesEveryComboSetting<TgdDBGrid>();
}
