// The streams of the script unit Classes (this folder's own header).
#pragma once

#include "interp/units/UnitSupport.h"

namespace pasunit {

// TStream, TFileStream, TMemoryStream and TStringStream with their members.
void RegisterClassesStreams(TUnitRegistrar& R);

} // namespace pasunit
