// The look and behaviour shared by the till's read-only list grids (the document and
// customer lists and the document's lines): one selected row, nothing else selectable,
// nothing moved or resized, the till's heading colours.
#pragma once

class TgdBaseGrid;
class TWinControl;

// Places the grid in parent, filling it, and sets it up as a list.
void SetupListGrid(TgdBaseGrid* grid, TWinControl* parent);
