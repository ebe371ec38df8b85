// The look and behaviour shared by the till's read-only list grids (the document and
// customer lists and the document's lines): one selected row, nothing else selectable,
// nothing moved or resized, one line of text a row, the till's heading colours.
#pragma once

class TADOQuery;
class TComponent;
class TgdBaseGrid;
class TWinControl;

// Places the grid in parent, filling it, and sets it up as a list.
void SetupListGrid(TgdBaseGrid* grid, TWinControl* parent);

// A query for the records a list offers for choosing. It is read-only, so the list's grid
// can neither edit nor insert nor delete them (Ins, Ctrl+Del): records change only through
// the dialogs' own statements, which check what may change.
TADOQuery* NewListQuery(TComponent* owner);
