// The script unit Graphics: fonts, pens, brushes, canvases, pictures, metafiles,
// bitmaps and icons, and the constants of their enumerations.
#pragma once

class TPasInterpreterAdapter;

void RegisterGraphicsAdapter(TPasInterpreterAdapter& Adapter);
