// The mouse: what a press, a move with the button held and a release do at each spot of
// the grid, the mouse status that says which action is under way, and its cancelling.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

void TgdBaseGrid::CancelMouseAction()
{
    SetMouseStatus(msNone);
    UpdateGridStatus();
}
