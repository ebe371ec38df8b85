// TGIFImage: GIF pictures through giflib: every frame with its position, delay,
// disposal and transparent colour, the loop count of the NETSCAPE extension, comments;
// encoding of frames made from bitmaps.
#pragma once

#include "platform/gfx/Graphics.h"

// In the platform's namespace: the report runtime's duplex modes have the value name dmNone
// too.
namespace plat {
TALO_ENUM(TDisposalMethod, dmNone, dmNoDisposal, dmBackground, dmPrevious);
} // namespace plat
using plat::TDisposalMethod;

// One frame: an indexed picture placed on the logical screen.
struct TGIFFrame {
    Integer Left = 0, Top = 0, Width = 0, Height = 0;
    Integer Delay = 0;                   // hundredths of a second
    TDisposalMethod Disposal = plat::dmNone;
    Integer TransparentIndex = -1;       // -1: none
    bool Interlaced = false;
    std::vector<TColor> ColorMap;        // the local colour table, empty: the global one
    std::vector<Byte> Pixels;            // Width * Height indexes, rows top-down
};

class TGIFImage : public TGraphic {
    TALO_CLASS(TGIFImage, TGraphic)
public:
    TGIFImage();
    ~TGIFImage() override;
    // Copies a GIF; a bitmap becomes a one-frame GIF (reduced to 256 colours).
    void Assign(TPersistent* Source) override;

    bool GetEmpty() const override { return frames_.empty(); }
    // The logical screen.
    Integer GetWidth() const override { return width_; }
    void SetWidth(Integer Value) override;
    Integer GetHeight() const override { return height_; }
    void SetHeight(Integer Value) override;
    bool GetTransparent() const override;

    void LoadFromBytes(const std::vector<Byte>& Data) override;
    std::vector<Byte> SaveToBytes() override;
    // Draws the composed current frame.
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    Integer GetFrameCount() const { return Integer(frames_.size()); }
    const TGIFFrame& GetFrame(Integer Index) const;
    TGIFFrame& GetFrame(Integer Index);
    // Adds a frame made from a bitmap (its transparent colour, when transparent, becomes
    // the frame's transparent index); returns its index.
    Integer AddFrame(TBitmap* Bitmap, Integer Delay = 0, TDisposalMethod Disposal = plat::dmNone);
    void AddFrame(const TGIFFrame& Frame);
    void DeleteFrame(Integer Index);
    void Clear();
    const std::vector<TColor>& GetGlobalColorMap() const { return globalColors_; }
    void SetGlobalColorMap(const std::vector<TColor>& Value) { globalColors_ = Value; }
    Integer GetBackgroundIndex() const { return background_; }
    void SetBackgroundIndex(Integer Value) { background_ = Value; }
    // -1: no loop extension; 0: forever; n: repeat n times.
    Integer GetLoopCount() const { return loopCount_; }
    void SetLoopCount(Integer Value) { loopCount_ = Value; }
    const std::vector<String>& GetComments() const { return comments_; }
    void AddComment(const String& Text) { comments_.push_back(Text); }
    Integer GetCurrentFrame() const { return current_; }
    void SetCurrentFrame(Integer Value);
    // The logical screen after frames 0..Index were shown with their disposal rules,
    // 0xAARRGGBB (alpha 0 where nothing has been painted).
    std::vector<uint32_t> ComposeFrame(Integer Index) const;

    static bool IsGifData(const Byte* Data, size_t Size);

private:
    Integer width_ = 0, height_ = 0;
    std::vector<TColor> globalColors_;
    Integer background_ = 0;
    Integer loopCount_ = -1;
    std::vector<String> comments_;
    std::vector<TGIFFrame> frames_;
    Integer current_ = 0;
};
