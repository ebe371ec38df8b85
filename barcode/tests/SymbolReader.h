// Reading painted symbols back with an independent decoder (zxing-cpp), for the tests.
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/testing/PictureTest.h"

#include <string>

namespace bctest {

struct ReadSymbol {
    std::string text;         // what the reader found ("" when it found no symbol)
    std::string format;       // the symbology it names: "EAN-13", "UPC-E", "Code128", "ITF" ...
    std::string identifier;   // its symbology identifier ("]C1" for a GS1-128 symbol)
    std::string bytes;        // the content as the symbol carries it, before any text decoding
    std::string ecLevel;      // the error-correction level it names (PDF417: "0" .. "8")
};

// The EAN/UPC symbol in the picture, at any of the four right-angle turns; with addOns
// the reader also reads a 2- or 5-digit add-on and appends it after a blank.
ReadSymbol ReadBack(const plat::test::Picture& picture, bool addOns);
// The other linear symbol in the picture: Code 39 (full ASCII too), Code 93, Code 128 and
// GS1-128, Codabar (with its start and stop characters) and interleaved 2 of 5 (ITF-14
// with its check digit checked).
ReadSymbol ReadBackLinear(const plat::test::Picture& picture);

// The PDF417 symbol in the picture.
ReadSymbol ReadBackPdf417(const plat::test::Picture& picture);

// A bitmap of the given size filled with one colour (white unless given).
struct Sheet {
    TBitmap bitmap;
    Sheet(Integer w, Integer h, TColor color = clWhite);
    TCanvas* Canvas() { return bitmap.GetCanvas(); }
    plat::test::Picture Pixels();
};

// Keeps a picture that failed its check beside the other failing pictures.
void KeepPicture(const plat::test::Picture& pic, const std::string& name);

}  // namespace bctest
