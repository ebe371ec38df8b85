// TPNGObject: PNG pictures through libpng, keeping what the file says about colours:
// palette pictures stay palette pictures (with per-entry transparency), alpha channels
// and a transparent colour are drawn blended.
#pragma once

#include "platform/gfx/Graphics.h"

TALO_ENUM(TPNGTransparencyMode, ptmNone, ptmBit, ptmPartial);

// The colour types of the PNG header.
constexpr Byte COLOR_GRAYSCALE = 0;
constexpr Byte COLOR_RGB = 2;
constexpr Byte COLOR_PALETTE = 3;
constexpr Byte COLOR_GRAYSCALEALPHA = 4;
constexpr Byte COLOR_RGBALPHA = 6;

class TPNGObject : public TGraphic {
    TALO_CLASS(TPNGObject, TGraphic)
public:
    TPNGObject();
    ~TPNGObject() override;
    // Copies a PNG; a bitmap becomes an RGB picture (32-bit bitmaps keep their alpha,
    // transparent bitmaps make their transparent colour see-through).
    void Assign(TPersistent* Source) override;

    bool GetEmpty() const override { return width_ <= 0 || height_ <= 0; }
    Integer GetWidth() const override { return width_; }
    Integer GetHeight() const override { return height_; }
    // Resizing keeps the top-left part; new pixels are black (transparent when the
    // picture has an alpha channel).
    void SetWidth(Integer Value) override { Resize(Value, height_); }
    void SetHeight(Integer Value) override { Resize(width_, Value); }
    void Resize(Integer AWidth, Integer AHeight);
    bool GetTransparent() const override { return GetTransparencyMode() != ptmNone; }

    void LoadFromBytes(const std::vector<Byte>& Data) override;
    std::vector<Byte> SaveToBytes() override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    // A blank picture of the colour type (COLOR_*) and size.
    void CreateBlank(Byte ColorType, Integer Width, Integer Height);
    Byte GetColorType() const { return colorType_; }
    TPNGTransparencyMode GetTransparencyMode() const;
    // The colour of a pixel and its opacity (0 transparent .. 255 opaque).
    TColor GetPixels(Integer X, Integer Y) const;
    void SetPixels(Integer X, Integer Y, TColor Value);
    Byte GetAlpha(Integer X, Integer Y) const;
    void SetAlpha(Integer X, Integer Y, Byte Value);
    // Palette pictures: the entries and their opacity; the pixel's entry.
    Integer GetPaletteCount() const { return Integer(palette_.size()); }
    TColor GetPaletteColor(Integer Index) const;
    Byte GetPaletteAlpha(Integer Index) const;
    void SetPalette(const std::vector<TColor>& Colors, const std::vector<Byte>& Alpha = {});
    Integer GetPixelIndex(Integer X, Integer Y) const;
    void SetPixelIndex(Integer X, Integer Y, Integer Index);
    // The picture on a 32-bit bitmap with its alpha in the top byte.
    void AssignTo(TPersistent* Dest) override;

    static bool IsPngData(const Byte* Data, size_t Size);

    // Every pixel as 0xAARRGGBB, rows top-down.
    std::vector<uint32_t> ToRgba() const;

private:
    void CheckPoint(Integer x, Integer y) const;
    void MakeDirectColor();

    Integer width_ = 0, height_ = 0;
    Byte colorType_ = COLOR_RGB;
    std::vector<uint32_t> px_;        // 0xAARRGGBB for colour types other than palette
    std::vector<Byte> index_;         // palette pictures
    std::vector<uint32_t> palette_;   // 0xAARRGGBB entries
};
