// The helpers of the report engine that draw or measure: the font record of report
// streams, the wrapping of memo text into lines, the resolution of pictures and their
// drawing into a rectangle, and a canvas that draws through a memory device context
// compatible with a target device.
#pragma once

#include "platform/gfx/Graphics.h"

class TBitmap;
class TStream;
class TStrings;

// ---- the font record -----------------------------------------------------------------
// Name (a stream text), size in points (i32; read as at most R2MaxFontSize either way),
// style (u16: bit 0 italic, bit 1 bold,
// bit 2 underline, bit 3 strike-out), colour (i32 as held) and character set (u16, the
// low byte used).
Word FontStylesToStreamStyle(TFontStyles Style);
TFontStyles StreamStyleToFontStyles(Word Style);   // unknown bits are ignored
void StreamLoadFont(TStream* Stream, TFont* Font);
void StreamSaveFont(TStream* Stream, TFont* Font);

// ---- memo wrapping -------------------------------------------------------------------

// Wraps every line of Source into Target (added to what it holds) so that no line is
// wider than MaxWidth on Canvas, and answers LineStep times the number of lines added.
// Words break at blanks and hyphens, double-byte characters one by one, a word wider
// than a line between characters (a line always gets at least one character). Horizontal
// false measures text set top to bottom (the heights of the characters added up).
// MangeTag: the grave accent breaks a line like a carriage return, and in the vertical
// measure "_" and "~" switch to half the font size and "|" back. WordBreak: a character
// that may not begin a line (full-width punctuation) takes the word before it along.
Integer WrapMemoLines(TStrings* Source, TStrings* Target, TCanvas* Canvas, bool Horizontal, bool MangeTag,
                      bool WordBreak, Integer LineStep, Integer MaxWidth);

// ---- pictures ------------------------------------------------------------------------

// The resolution a graphic states in pixels per inch: a bitmap's own (its file header),
// 96 for any other graphic or a bitmap that states none.
void GetGraphicResolution(TGraphic* Graphic, Integer& DpiX, Integer& DpiY);
// Draws Graphic into Rect of Canvas. Metafiles and icons, and every graphic unless
// BitmapPath, are stretch-drawn; otherwise the pixels of the bitmap (or of a bitmap copy
// of the graphic) are stretched onto the canvas colour for colour. DirectDraw
// stretch-draws monochrome bitmaps and graphics that are no bitmap. A graphic that cannot
// be copied into a bitmap is drawn through a device-compatible canvas, copied onto the
// target with SRCAND when Transparent (white shows what is under it).
void DrawGraphicStretched(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic, bool BitmapPath, bool DirectDraw,
                          bool Transparent);
// Stretches all of the bitmap's pixels into Rect of Canvas with the raster operation,
// colour on colour (rows and columns dropped or repeated).
void StretchBitmapBits(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, DWORD RasterOp);

// A canvas drawing into a white bitmap of a memory device context compatible with a
// target device; CopyToTarget puts the result onto the target. Its font follows the
// target's resolution.
class TR2DeviceCompatibleCanvas : public TCanvas {
    TALO_CLASS(TR2DeviceCompatibleCanvas, TCanvas)
public:
    // Palette: the palette to draw with; the default palette when null.
    TR2DeviceCompatibleCanvas(HDC TargetDC, HPALETTE Palette, Integer Height, Integer Width);
    ~TR2DeviceCompatibleCanvas() override;

    // Gives the font the target's vertical resolution, keeping its point size.
    void RefreshFontResolution();
    // Copies the bitmap, unstretched, to Rect of the target with the raster operation;
    // Palette, when given, is selected and realized in the target for the copy.
    void CopyToTarget(const TRect& Rect, HPALETTE Palette, DWORD RasterOp);

protected:
    void Changing() override;
    void CreateHandle() override;

private:
    HDC targetDC_;
    HDC memoryDC_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    Integer width_;
    Integer height_;
    HPALETTE oldPalette_ = nullptr;
    bool paletteSelected_ = false;
};
