// TIcon: icons and cursors from ICO/CUR files (BMP or PNG images inside), drawn through
// an icon handle with their transparency mask, or blended when the image has an alpha
// channel with partial transparency.
#pragma once

#include "platform/gfx/Graphics.h"

class TIcon : public TGraphic {
    TALO_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;
    // Copies an icon; a bitmap becomes an icon masked by its transparent colour.
    void Assign(TPersistent* Source) override;

    bool GetEmpty() const override;
    Integer GetWidth() const override;
    Integer GetHeight() const override;
    // Icons keep the size of their image: EInvalidGraphicOperation.
    void SetWidth(Integer Value) override;
    void SetHeight(Integer Value) override;
    bool GetTransparent() const override { return true; }

    // ICO or CUR files; the image shown is the one nearest 32 x 32 with the most
    // colours. Saving writes back the file as loaded (every image), or one 32-bit image
    // for icons made from a handle or a bitmap.
    void LoadFromBytes(const std::vector<Byte>& Data) override;
    std::vector<Byte> SaveToBytes() override;
    void LoadFromResourceName(const String& ResName);

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    // The icon handle (made on demand, owned by the icon).
    HICON GetHandle();
    // Adopts the handle.
    void SetHandle(HICON Value);
    // Hands the handle to the caller, who destroys it; the icon becomes empty.
    HICON ReleaseHandle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Whether the loaded file is a cursor, and the chosen image's hot spot.
    bool IsCursor() const { return cursor_; }
    TPoint GetHotSpot() const { return hotSpot_; }
    Integer GetImageCount() const { return Integer(images_.size()); }

    // ICO (type 1) or CUR (type 2) header.
    static bool IsIconData(const Byte* Data, size_t Size);

private:
    struct Image {
        Integer width = 0, height = 0, bits = 0;
        TPoint hotSpot;
        std::vector<Byte> data;   // BMP without file header, or a PNG file
    };
    void Clear();
    void MakeHandle(const Image& image);

    std::vector<Image> images_;
    std::vector<Byte> original_;
    // The shown image's pixels (0xAARRGGBB) when it has partial transparency, which the
    // icon handle's mask cannot express: such icons are drawn blended.
    std::vector<uint32_t> blended_;
    bool cursor_ = false;
    TPoint hotSpot_;
    Integer width_ = 0, height_ = 0;
    HICON handle_ = nullptr;
};
