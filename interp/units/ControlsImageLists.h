// The image lists of the script unit Controls (this folder's own header).
#pragma once

#include "interp/units/UnitSupport.h"

namespace pasunit {

// The image-list constants, TCustomImageList, the drag members of TDragImageList and the
// class name TImageList.
void RegisterControlsImageLists(TUnitRegistrar& R);

} // namespace pasunit
