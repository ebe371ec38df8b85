// The combo's settings as published properties of a combo's drop-down grid. A combo is
// streamed as its drop-down grid, so every kind of drop-down grid publishes the same list.
#pragma once

#include "grid/base/GDDropDown.h"

#include "platform/rtti/TypInfo.h"

// Publishes the ten combo settings on the drop-down grid class CG; the shown rows and
// columns are always written.
template <class CG>
plat::Published<CG>& PublishComboSettings(plat::Published<CG>&& published)
{
    published.Property("AutoFill", &CG::GetAutoFill, &CG::SetAutoFill).Default(false)
        .Property("AutoFillConvertCase", &CG::GetAutoFillConvertCase, &CG::SetAutoFillConvertCase)
            .Default(afcOnEdit)
        .Property("AutoSearch", &CG::GetAutoSearch, &CG::SetAutoSearch).Default(asNone)
        .Property("CompareType", &CG::GetCompareType, &CG::SetCompareType).Default(ctCaseInsensitive)
        .Property("DropDownRows", &CG::GetDropDownRows, &CG::SetDropDownRows)
        .Property("DropDownCols", &CG::GetDropDownCols, &CG::SetDropDownCols)
        .Property("DropDownStyle", &CG::GetDropDownStyle, &CG::SetDropDownStyle).Default(ddDropDown)
        .Property("ValueCol", &CG::GetValueCol, &CG::SetValueCol).Default(1)
        .Property("ComboDisplayCol", &CG::GetComboDisplayCol, &CG::SetComboDisplayCol).Default(1)
        .Property("ValueColSorted", &CG::GetValueColSorted, &CG::SetValueColSorted).Default(false);
    return published;
}
