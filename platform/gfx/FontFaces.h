// The names of the faces text can be drawn in, listed without loading any of them.
#pragma once

#include "platform/core/Types.h"

#include <vector>

namespace plat {
// The face names EnumFontFamiliesEx offers, in its order (the usual Windows names, then
// the installed families sorted), each as a LOGFONT's face holds it. Unlike the
// enumeration it measures no face, so a list of names loads no font.
std::vector<String> FontFaceNames();
// The face is one of the system's bitmap faces, which the enumeration reports with
// RASTER_FONTTYPE (all others are TrueType).
bool IsRasterFontFace(const String& face);
} // namespace plat
