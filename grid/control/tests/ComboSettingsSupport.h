// Test helpers for combos: everything a program can set on a combo and its list, as text,
// and a table of programs that set a combo.
#pragma once

#include "grid/base/GDDropDown.h"
#include "grid/control/GDGrid.h"

#include "platform/core/Variant.h"

#include <vector>

namespace gctest {

inline TgdBaseGrid* ListOf(TgdCombo* combo) { return dynamic_cast<TgdBaseGrid*>(combo->GetGrid()); }

// Everything a program can set on a combo, and its list, as text.
inline std::vector<String> ComboSettings(TgdCombo* combo)
{
    if (!combo)
        return {"no combo"};
    TgdBaseGrid* list = ListOf(combo);
    std::vector<String> seen = {
        Format("DropDownRows %d", {combo->GetDropDownRows()}),
        Format("DropDownCols %d", {combo->GetDropDownCols()}),
        Format("ValueCol %d", {combo->GetValueCol()}),
        Format("ComboDisplayCol %d", {combo->GetComboDisplayCol()}),
        Format("ValueColSorted %d", {Integer(combo->GetValueColSorted())}),
        Format("CompareType %d", {Integer(combo->GetCompareType())}),
        Format("AutoSearch %d", {Integer(combo->GetAutoSearch())}),
        Format("AutoFill %d", {Integer(combo->GetAutoFill())}),
        Format("AutoFillConvertCase %d", {Integer(combo->GetAutoFillConvertCase())}),
        Format("DropDownStyle %d", {Integer(combo->GetDropDownStyle())}),
        Format("AutoLookup %d", {Integer(combo->GetAutoLookup())}),
        Format("list Cols %d Rows %d StoreData %d", {list->GetCols(), list->GetRows(),
                                                     Integer(list->GetStoreData())}),
    };
    for (Integer r = 1; r <= list->GetRows(); ++r)
        for (Integer c = 1; c <= list->GetCols(); ++c)
            seen.push_back(Format("list %d,%d %s", {c, r, VarToStr(list->ReadCellValue(c, r))}));
    return seen;
}

// What a program gives a combo.
struct ComboProgram {
    const char* name;
    void (*set)(TgdCombo*);
};
inline const ComboProgram comboPrograms[] = {
    {"every setting changed",
     [](TgdCombo* c) {
         c->SetDropDownRows(5);
         c->SetDropDownCols(2);
         c->SetValueCol(2);
         c->SetComboDisplayCol(2);
         c->SetValueColSorted(true);
         c->SetCompareType(ctOwn);
         c->SetAutoSearch(asBottom);
         c->SetAutoFill(true);
         c->SetAutoFillConvertCase(afcNone);
         c->SetDropDownStyle(ddDropDownList);
         // A data-aware list then shows its own stored values; the plain list never looks up.
         c->SetAutoLookup(false);
         TgdBaseGrid* list = ListOf(c);
         list->SetCols(2);
         list->SetRows(3);
         list->SetStoreData(true);
         for (Integer r = 1; r <= 3; ++r) {
             list->WriteCellValue(1, r, Variant(Format("code%d", {r})));
             list->WriteCellValue(2, r, Variant(Format("name%d", {r})));
         }
     }},
    // Switching filling on also switches searching on; the program switches it off again.
    {"filling without a search",
     [](TgdCombo* c) {
         c->SetAutoFill(true);
         c->SetAutoSearch(asNone);
         c->SetCompareType(ctCaseSensitive);
         c->SetDropDownRows(0);
     }},
};

} // namespace gctest
