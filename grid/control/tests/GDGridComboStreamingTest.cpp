// What columns, rows and cells hold as objects of their own, carried in layouts and form
// streams: every setting a program gives a combo, and its list, and the date/time
// definitions they name come back.
#include "ComboSettingsSupport.h"
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDDefLinks.h"

#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Filer.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// A grid whose column 2, row 3 and cell (4, 2) have combos of their own, each set by the
// program.
void GiveCombos(TgdGrid* grid, void (*set)(TgdCombo*))
{
    grid->SetCols(5);
    grid->SetRows(4);
    TgdCol* col = grid->GetCol(2);
    col->SetButtonType(btCombo);
    set(col->CreateCombo());
    grid->SetRowButtonType(3, btCombo);
    grid->AssignRowCombo(3);
    set(grid->GetRowCombo(3));
    grid->SetCellButtonType(4, 2, btCombo);
    grid->AssignCellCombo(4, 2);
    set(grid->GetCellOwnCombo(4, 2));
}

struct Levels {
    std::vector<String> col, row, cell;
};

Levels CombosOf(TgdGrid* grid)
{
    return {ComboSettings(grid->GetCol(2)->GetCombo()), ComboSettings(grid->GetRowCombo(3)),
            ComboSettings(grid->GetCellOwnCombo(4, 2))};
}

void ExpectSameCombos(const Levels& seen, const Levels& given, const char* name)
{
    EXPECT_EQ(seen.col, given.col) << name << ": column combo";
    EXPECT_EQ(seen.row, given.row) << name << ": row combo";
    EXPECT_EQ(seen.cell, given.cell) << name << ": cell combo";
}

} // namespace

TEST(GDGridComboStreaming, ALayoutCarriesEveryComboSetting)
{
    GridOnForm form;
    for (const auto& program : comboPrograms) {
        TgdGrid* source = form.AddGrid();
        GiveCombos(source, program.set);
        TMemoryStream stream;
        source->SaveAllToStream(&stream, false);
        stream.SetPosition(0);
        // The target's own combo at the row is replaced, not merged.
        TgdGrid* target = form.AddGrid();
        target->SetRows(4);
        target->SetRowButtonType(3, btCombo);
        target->AssignRowCombo(3);
        target->GetRowCombo(3)->SetValueCol(3);
        target->LoadFromStream(&stream);
        ExpectSameCombos(CombosOf(target), CombosOf(source), program.name);
        delete target;
        delete source;
    }
}

TEST(GDGridComboStreaming, AFormStreamCarriesEveryComboSetting)
{
    GridOnForm form;
    for (const auto& program : comboPrograms) {
        TgdGrid* source = form.AddGrid();
        GiveCombos(source, program.set);
        TMemoryStream stream;
        WriteComponent(&stream, source);
        stream.SetPosition(0);
        TgdGrid* target = form.AddGrid();
        ReadComponent(&stream, target);
        ExpectSameCombos(CombosOf(target), CombosOf(source), program.name);
        delete target;
        delete source;
    }
}

// References are resolved once the whole layout is read; the cells read must still be
// there then.
TEST(GDGridLayoutReferences, ALayoutCarriesTheDateTimeDefinitionsOfEveryLevel)
{
    GridOnForm form;
    form.form->SetName("Till");
    auto* def = new TgdDateTimeDefComponent(form.form);
    def->SetName("Dates");
    TgdGrid* source = form.AddGrid();
    source->SetCols(5);
    source->SetRows(4);
    source->SetDateTimeDef(def);
    source->GetCol(2)->SetDateTimeDef(def);
    source->SetRowDateTimeDef(3, def);
    source->SetCellDateTimeDef(4, 2, def);
    TMemoryStream stream;
    source->SaveAllToStream(&stream, false);
    stream.SetPosition(0);
    TgdGrid* target = form.AddGrid();
    target->LoadFromStream(&stream);
    EXPECT_EQ(target->GetDateTimeDef(), def);
    EXPECT_EQ(target->GetCol(2)->GetDateTimeDef(), def);
    EXPECT_EQ(target->GetRowDateTimeDef(3), def);
    EXPECT_EQ(target->GetCellDateTimeDef(4, 2), def);
}
