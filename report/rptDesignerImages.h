// The report designer's shared button pictures (16 by 16): one list and its disabled
// twin, whose image at each index is the same picture greyed. The list is loaded on
// first use from the embedded strip, the twin greyed from it when first asked for;
// modules append strips of their own to both.
#pragma once

#include "platform/gfx/Colors.h"

class TBitmap;
class TCustomImageList;

// The designer's images. Those of the design surface: 53 data, 54 field, 99 an object
// that comes from an ancestor report.
TCustomImageList* rptDesignerButtonImages();
TCustomImageList* rptDesignerDisabledButtonImages();
// Appends the 16 by 16 pictures of Strip (MaskColor transparent; clDefault takes the
// bottom-left pixel) to both lists; the index of the first one added.
Integer rptAddDesignerButtonImages(TBitmap* Strip, TColor MaskColor);

namespace plat {
// Frees both lists (shut-down).
void FreeDesignerButtonImages();
} // namespace plat
