// The font record, picture resolution and drawing, and the device-compatible canvas.
#include "report2/R2_utilsGraphics.h"

#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Metafile.h"
#include "report2/R2_utils.h"

#include <algorithm>
#include <memory>
#include <vector>

// ---- the font record -----------------------------------------------------------------

namespace {

// Stream bits of the styles: bold and italic trade places against the platform's order.
constexpr std::pair<TFontStyle, Word> kStyleBits[] = {
    {fsItalic, 0x0001}, {fsBold, 0x0002}, {fsUnderline, 0x0004}, {fsStrikeOut, 0x0008}};

}  // namespace

// Tests each pair of kStyleBits and collects the bits of the styles that are set.
// StreamStyleToFontStyles walks the same table, so the two undo each other: bold with underline
// gives 0x0002 | 0x0004 = 0x0006, and 0x0006 reads back as bold with underline.
Word FontStylesToStreamStyle(TFontStyles Style)
{
    Word bits = 0;
    for (auto [style, bit] : kStyleBits)
        if (Style.Contains(style))
            bits |= bit;
    return bits;
}

TFontStyles StreamStyleToFontStyles(Word Style)
{
    TFontStyles styles;
    for (auto [style, bit] : kStyleBits)
        if (Style & bit)
            styles += style;
    return styles;
}

// The reads must keep the order and widths of StreamSaveFont, since the record carries no field
// marks. All five values are read before the font is touched, so a read that throws leaves the
// font as it was.
void StreamLoadFont(TStream* Stream, TFont* Font)
{
    const String name = StreamLoadString(Stream);
    // A size beyond what a page holds (damage, or a mistyped size) is read as the largest
    // a page holds: measuring and drawing text of a larger one only costs time and memory.
    const Integer size = std::clamp(StreamLoadInt(Stream), -R2MaxFontSize, R2MaxFontSize);
    const TFontStyles style = StreamStyleToFontStyles(StreamLoadWord(Stream));
    const TColor color = TColor(StreamLoadInt(Stream));
    const Byte charset = Byte(StreamLoadWord(Stream));
    Font->SetName(name);
    Font->SetSize(size);
    Font->SetStyle(style);
    Font->SetColor(color);
    Font->SetCharset(charset);
}

// The size is written as the font holds it. The limit is applied on loading only, so a size beyond
// R2MaxFontSize comes back smaller than it was saved.
void StreamSaveFont(TStream* Stream, TFont* Font)
{
    StreamSaveString(Stream, Font->GetName());
    StreamSaveInt(Stream, Font->GetSize());
    StreamSaveWord(Stream, FontStylesToStreamStyle(Font->GetStyle()));
    StreamSaveInt(Stream, Integer(Font->GetColor()));
    StreamSaveWord(Stream, Word(Font->GetCharset()));
}

// ---- pictures ------------------------------------------------------------------------

void GetGraphicResolution(TGraphic* Graphic, Integer& DpiX, Integer& DpiY)
{
    // Set first, so that every early return below answers 96.
    DpiX = DpiY = 96;
    if (!Graphic)
        return;
    // The graphic is judged by the bytes it saves, not by its class: 14 bytes of file header
    // beginning with "BM", then the 40 bytes of the info header.
    TMemoryStream stream;
    Graphic->SaveToStream(&stream);
    stream.SetPosition(0);
    Byte fileHeader[14];
    if (stream.Read(fileHeader, 14) != 14 || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return;
    Byte info[40];
    if (stream.Read(info, 40) != 40)
        return;
    // Puts four little-endian bytes together. A value with the top bit set turns negative, which
    // dpi then answers with 96.
    auto le32 = [&](size_t at) {
        return Integer(info[at] | (info[at + 1] << 8) | (info[at + 2] << 16) | (Cardinal(info[at + 3]) << 24));
    };
    // 39.3701 inches per metre.
    auto dpi = [](Integer pelsPerMeter) {
        // 3780 pixels per metre give 96.01, so 96; 11811 give 300. A header that states 0 falls
        // back to 96.
        const Int64 v = Round(pelsPerMeter / 39.3701);
        return v > 0 ? Integer(v) : 96;
    };
    // Offsets 24 and 28 of the info header hold the horizontal and the vertical pixels per metre.
    DpiX = dpi(le32(24));
    DpiY = dpi(le32(28));
}

void StretchBitmapBits(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, DWORD RasterOp)
{
    HBITMAP handle = Bitmap->GetHandle();
    if (!handle)
        return;
    HDC dc = Canvas->GetHandle();
    // The header with room for the largest colour table; the size query fills it.
    std::vector<Byte> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    info->bmiHeader = BITMAPINFOHEADER();
    if (!GetDIBits(dc, handle, 0, UINT(Bitmap->GetHeight()), nullptr, info, DIB_RGB_COLORS))
        return;
    std::vector<Byte> bits(info->bmiHeader.biSizeImage);
    if (!GetDIBits(dc, handle, 0, UINT(Bitmap->GetHeight()), bits.data(), info, DIB_RGB_COLORS))
        return;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), 0, 0, Bitmap->GetWidth(),
                  Bitmap->GetHeight(), bits.data(), info, DIB_RGB_COLORS, RasterOp);
}

namespace {

// A bitmap with the graphic drawn on it: at its own size, else at a quarter of it
// (stretched); null when neither can be made.
std::unique_ptr<TBitmap> MakeBitmapCopy(TGraphic* Graphic)
{
    // A failure to make or draw the copy becomes a null result, so that the caller can go on to
    // the next way of drawing instead of ending with an exception.
    auto attempt = [&](Integer width, Integer height, bool stretch) -> std::unique_ptr<TBitmap> {
        try {
            auto copy = std::make_unique<TBitmap>();
            copy->SetHandleType(bmDIB);
            copy->SetSize(width, height);
            if (stretch)
                copy->GetCanvas()->StretchDraw(Rect(0, 0, width, height), Graphic);
            else
                copy->GetCanvas()->Draw(0, 0, Graphic);
            return copy;
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    const Integer width = Graphic->GetWidth(), height = Graphic->GetHeight();
    if (auto copy = attempt(width, height, false))
        return copy;
    // A quarter of each side needs a sixteenth of the pixels: 4000 by 2000 becomes 1000 by 500.
    // Detail is lost, but the caller stretches the copy to the full rectangle anyway.
    return attempt(Integer(Round(width / 4.0)), Integer(Round(height / 4.0)), true);
}

}  // namespace

void DrawGraphicStretched(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic, bool BitmapPath, bool DirectDraw,
                          bool Transparent)
{
    if (!Graphic || Graphic->GetEmpty())
        return;
    // This test stands before the bitmap path because metafiles and icons must not be turned into
    // pixels first, whatever DirectDraw says.
    if (!BitmapPath || Graphic->InheritsFrom(TMetafile::StaticClass()) || Graphic->InheritsFrom(TIcon::StaticClass())) {
        Canvas->StretchDraw(Rect, Graphic);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) {
        if (DirectDraw && bitmap->GetMonochrome())
            Canvas->StretchDraw(Rect, Graphic);
        else
            StretchBitmapBits(Canvas, Rect, bitmap, SRCCOPY);
        return;
    }
    if (DirectDraw) {
        Canvas->StretchDraw(Rect, Graphic);
        return;
    }
    // The copy lives only for this block and is freed once its pixels are on the canvas.
    if (std::unique_ptr<TBitmap> copy = MakeBitmapCopy(Graphic)) {
        StretchBitmapBits(Canvas, Rect, copy.get(), SRCCOPY);
        return;
    }
    const HPALETTE palette = Graphic->GetPalette();
    // The constructor takes the height before the width.
    TR2DeviceCompatibleCanvas compatible(Canvas->GetHandle(), palette, Rect.Height(), Rect.Width());
    // The parameter Rect hides the global function of that name, hence the leading colons.
    compatible.StretchDraw(::Rect(0, 0, Rect.Width(), Rect.Height()), Graphic);
    compatible.CopyToTarget(Rect, palette, Transparent ? SRCAND : SRCCOPY);
}

// ---- the device-compatible canvas ----------------------------------------------------

TR2DeviceCompatibleCanvas::TR2DeviceCompatibleCanvas(HDC TargetDC, HPALETTE Palette, Integer Height, Integer Width)
    : targetDC_(TargetDC), width_(Width), height_(Height)
{
    // The memory context is made for the target, so that its pixels can be copied there without a
    // change of format.
    memoryDC_ = CreateCompatibleDC(TargetDC);
    // Made from the target and not from memoryDC_: a new memory context holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    bitmap_ = CreateCompatibleBitmap(TargetDC, Width, Height);
    oldBitmap_ = SelectObject(memoryDC_, bitmap_);
    if (!Palette)
        Palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    oldPalette_ = SelectPalette(memoryDC_, Palette, false);
    RealizePalette(memoryDC_);
    paletteSelected_ = true;
    // A new bitmap has undefined contents. White also leaves the target unchanged where nothing is
    // drawn and the copy uses SRCAND.
    PatBlt(memoryDC_, 0, 0, width_, height_, WHITENESS);
}

// The order matters: the old palette and bitmap go back first, because a bitmap still selected
// into a context cannot be deleted, and the canvas lets go of the handle before the context is
// destroyed.
TR2DeviceCompatibleCanvas::~TR2DeviceCompatibleCanvas()
{
    if (paletteSelected_)
        SelectPalette(memoryDC_, oldPalette_, false);
    SelectObject(memoryDC_, oldBitmap_);
    SetHandle(nullptr);
    DeleteObject(bitmap_);
    DeleteDC(memoryDC_);
}

void TR2DeviceCompatibleCanvas::RefreshFontResolution()
{
    const Integer ppi = GetDeviceCaps(targetDC_, LOGPIXELSY);
    TFont* font = GetFont();
    // Once the resolutions agree this does nothing, so calling it from Changing again and again
    // does not keep altering the font.
    if (ppi > 0 && ppi != font->GetPixelsPerInch()) {
        // The size is read before the resolution changes and set again after it, so the points
        // stay and the pixels follow: 10 points are about 13 pixels at 96 per inch and 83 at 600.
        const Integer size = font->GetSize();
        font->SetPixelsPerInch(ppi);
        font->SetSize(size);
    }
}

void TR2DeviceCompatibleCanvas::CopyToTarget(const TRect& Rect, HPALETTE Palette, DWORD RasterOp)
{
    HPALETTE old = nullptr;
    if (Palette) {
        old = SelectPalette(targetDC_, Palette, false);
        RealizePalette(targetDC_);
    }
    BitBlt(targetDC_, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), memoryDC_, 0, 0, RasterOp);
    // Puts the target's former palette back, so the copy leaves no foreign palette selected there.
    if (Palette)
        SelectPalette(targetDC_, old, false);
}

// Repeats the check of CreateHandle, so that a font given another resolution since then is brought
// back to the target's.
void TR2DeviceCompatibleCanvas::Changing()
{
    TCanvas::Changing();
    RefreshFontResolution();
}

// Hands over the context made by the constructor instead of creating one; the destructor detaches
// and deletes it.
void TR2DeviceCompatibleCanvas::CreateHandle()
{
    RefreshFontResolution();
    SetHandle(memoryDC_);
}
