// Start-up and shut-down of the grid library.
#include "grid/base/GDGLib.h"
#include "grid/base/GDStorage.h"

void InitializeGrid()
{
    // Whether measured text runs carry the italic overhang, probed once.
    ProbeItalicOverhang();
}

void FinalizeGrid()
{
    // The shared picture registry and the bitmaps it still owns.
    FreeSharedBitmaps();
}
