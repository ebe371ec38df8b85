// TBitmap: a device-independent bitmap in one of the classic pixel formats, with a
// canvas to draw on it, BMP files (uncompressed, RLE4/RLE8 and bit fields), transparency
// by key colour and masks.
#pragma once

#include "platform/gfx/Graphics.h"

TALO_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit,
          pfCustom);
TALO_ENUM(TTransparentMode, tmAuto, tmFixed);
TALO_ENUM(TBitmapHandleType, bmDIB, bmDDB);

class TBitmapCanvas;

namespace plat {
// The resolution bitmaps made in memory are written with: 96 pixels per inch.
constexpr Integer ScreenPelsPerMeter = 3780;
} // namespace plat

class TBitmap : public TGraphic {
    TALO_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;
    // Copies a bitmap, or draws any other graphic onto a bitmap of its size.
    void Assign(TPersistent* Source) override;

    bool GetEmpty() const override { return width_ <= 0 || height_ <= 0; }
    Integer GetWidth() const override { return width_; }
    // Resizing keeps the part of the picture that still fits; new pixels are black.
    void SetWidth(Integer Value) override { SetSize(Value, height_); }
    Integer GetHeight() const override { return height_; }
    void SetHeight(Integer Value) override { SetSize(width_, Value); }
    void SetSize(Integer AWidth, Integer AHeight);
    // A palette made from the colour table of 1, 4 and 8-bit bitmaps (owned).
    HPALETTE GetPalette() override;
    // Takes the palette (the bitmap owns it) and uses its colours as the colour table.
    void SetPalette(HPALETTE Value) override;
    HPALETTE ReleasePalette();
    bool GetIgnorePalette() const { return ignorePalette_; }
    void SetIgnorePalette(bool Value) { ignorePalette_ = Value; }

    // Whole BMP files; other data raises EInvalidGraphic.
    void LoadFromBytes(const std::vector<Byte>& Data) override;
    std::vector<Byte> SaveToBytes() override;
    // Loads a bitmap embedded in the program (plat::Resources); EResNotFound if absent.
    void LoadFromResourceName(const String& ResName);
    void LoadFromResourceName(uintptr_t Instance, const String& ResName)
    {
        (void)Instance;
        LoadFromResourceName(ResName);
    }
    // Numbered resources are the files named by the decimal number.
    void LoadFromResourceID(uintptr_t Instance, Integer ResID)
    {
        LoadFromResourceName(Instance, std::to_string(ResID));
    }

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    TCanvas* GetCanvas();
    // The bitmap handle (made on demand; null while empty). The bitmap keeps owning it.
    HBITMAP GetHandle();
    // Adopts the handle: the bitmap owns and deletes it from then on.
    void SetHandle(HBITMAP Value);
    // Hands the handle to the caller, who deletes it; the bitmap keeps a copy.
    HBITMAP ReleaseHandle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    TBitmapHandleType GetHandleType() const { return handleType_; }
    void SetHandleType(TBitmapHandleType Value) { handleType_ = Value; }
    // A monochrome mask of the transparent colour: 1 (white) where transparent.
    HBITMAP GetMaskHandle();
    HBITMAP ReleaseMaskHandle();
    // Turns the bitmap into the monochrome mask of TransparentColor.
    void Mask(TColor TransparentColor);

    bool GetMonochrome() const { return pixelFormat_ == pf1bit; }
    void SetMonochrome(bool Value);
    TPixelFormat GetPixelFormat() const { return pixelFormat_; }
    // Converts the pixels (to the standard colour table for 1, 4 and 8 bits).
    void SetPixelFormat(TPixelFormat Value);
    // The row's pixels in the pixel format's layout (rows top to bottom).
    void* ScanLine(Integer Row);

    // tmAuto: the bottom-left pixel; tmFixed: the colour set.
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode Value);

    // Kept for the framework's interface: the image always stays a DIB section.
    void Dormant() {}
    void FreeImage() {}

    // "BM" file header.
    static bool IsBitmapData(const Byte* Data, size_t Size);

protected:
    void Changed(TObject* Sender) override;
    void ReadData(const std::vector<Byte>& Data) override;
    std::vector<Byte> WriteData() override;

private:
    friend class TBitmapCanvas;
    void HandleNeeded();
    void FreeContext();
    void ReplaceHandle(HBITMAP h, TPixelFormat format);
    void DropDerived();

    Integer width_ = 0, height_ = 0;
    TPixelFormat pixelFormat_ = pfDevice;
    TBitmapHandleType handleType_ = bmDIB;
    HBITMAP handle_ = nullptr;
    HBITMAP maskHandle_ = nullptr;
    // The resolution a loaded BMP stated, written back when the bitmap is saved.
    TPoint pelsPerMeter_{plat::ScreenPelsPerMeter, plat::ScreenPelsPerMeter};
    HPALETTE palette_ = nullptr;
    bool ignorePalette_ = false;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
    std::unique_ptr<TBitmapCanvas> canvas_;
};

namespace plat {

// Bits per pixel of a pixel format (pfDevice: 32) and back (16: pf16bit).
Integer PixelFormatBits(TPixelFormat format);
// The most a decoded picture's pixels may take, in bytes, whatever its shape: rows are
// padded to whole 4-byte words, so a picture one pixel wide takes 4 bytes a pixel.
constexpr Int64 MaxPictureBytes = Int64(1) << 28;
// The bytes the pixels of a width x height bitmap of that many bits per pixel take.
Int64 PictureBytes(Integer width, Integer height, Integer bitsPerPixel);
// A new DIB section of the format, black (index 0) pixels.
HBITMAP CreateFormatBitmap(Integer width, Integer height, TPixelFormat format);
// Decodes a BMP file image (with or without its 14-byte file header) into a DIB
// section; EInvalidGraphic for damaged data. pelsPerMeter, when given, receives the
// horizontal and vertical pixels per metre the header states (0, 0 for an OS/2 header,
// which has none).
HBITMAP DecodeBmp(const Byte* data, size_t size, bool fileHeader, TPixelFormat& format,
                  TPoint* pelsPerMeter = nullptr);
// Encodes a bitmap as a BMP file image (with the file header when asked), stating the
// given resolution in pixels per metre.
std::vector<Byte> EncodeBmp(HBITMAP bitmap, bool fileHeader,
                            TPoint pelsPerMeter = {ScreenPelsPerMeter, ScreenPelsPerMeter});
// Top-down 0x00RRGGBB pixels (alpha kept in the top byte for 32-bit bitmaps).
std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, Integer& width, Integer& height);
// A 32-bit DIB section holding the pixels (top byte kept as alpha).
HBITMAP MakeBitmap32(const std::vector<uint32_t>& px, Integer width, Integer height);
// Draws 0xAARRGGBB pixels (straight alpha) into rect of the canvas, blended with what
// is there; fully opaque pictures are copied with the canvas's CopyMode.
// Stretches a colour picture from src (w x h at 0,0) onto rect of dst the way the
// framework draws colour pictures: rows and columns dropped or repeated, never ANDed or
// ORed together (the DC's stretch mode is restored afterwards).
void StretchColourBlt(HDC dst, const TRect& rect, HDC src, Integer w, Integer h, DWORD rop);
void DrawPixels32(TCanvas* canvas, const TRect& rect, const std::vector<uint32_t>& px,
                  Integer width, Integer height);

} // namespace plat
