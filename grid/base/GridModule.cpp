// Start-up and shut-down of the grid library.
#include "grid/base/GDButtons.h"
#include "grid/base/GDCheckBox.h"
#include "grid/base/GDColumns.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDGLib.h"
#include "grid/base/GDLayoutStream.h"
#include "grid/base/GDMemCanvas.h"
#include "grid/base/GDStorage.h"
#include "grid/base/Grids_gd.h"

#include "platform/rtti/TypInfo.h"

void InitializeGrid()
{
    // The combo arrow and the detail glyph all grids share.
    LoadButtonBitmaps();
    RegisterColumnProperties();
    RegisterRowProperties();
    RegisterCellProperties();
    RegisterLayoutStreamProperties();
    RegisterDateTimeDefProperties();
    plat::Published<TCustomGrid_gd>()
        .Property("BorderStyle", &TCustomGrid_gd::GetBorderStyle, &TCustomGrid_gd::SetBorderStyle)
        .Default(bsSingle)
        .Property("DefaultColWidth", &TCustomGrid_gd::GetDefaultColWidth, &TCustomGrid_gd::SetDefaultColWidth)
        .Default(64)
        .Property("DefaultRowHeight", &TCustomGrid_gd::GetDefaultRowHeight, &TCustomGrid_gd::SetDefaultRowHeight)
        .Default(24);
}

void FinalizeGrid()
{
    // The shared picture registry and the bitmaps it still owns.
    FreeSharedBitmaps();
    FreeButtonBitmaps();
    FreeCheckBoxStrip();
    FreeMemoryCanvases();
}
