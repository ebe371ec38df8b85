// TJPEGImage: JPEG pictures through libjpeg. The compressed data is kept as loaded (saving
// writes it back unchanged) until the picture is changed; the decoded bitmap is made on
// demand with the scale, grayscale and performance settings.
#pragma once

#include "platform/gfx/Graphics.h"

TALO_ENUM(TJPEGScale, jsFullSize, jsHalf, jsQuarter, jsEighth);
TALO_ENUM(TJPEGPerformance, jpBestQuality, jpBestSpeed);
TALO_ENUM(TJPEGPixelFormat, jf24Bit, jf8Bit);
using TJPEGQualityRange = Integer;

class TJPEGImage : public TGraphic {
    TALO_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;
    // Copies a JPEG image, or takes the pixels of a bitmap (encoded when saved).
    void Assign(TPersistent* Source) override;

    bool GetEmpty() const override;
    // The size of the decoded picture at the current scale.
    Integer GetWidth() const override;
    Integer GetHeight() const override;
    void SetWidth(Integer) override;    // EInvalidGraphicOperation: JPEGs are not resized
    void SetHeight(Integer) override;

    void LoadFromBytes(const std::vector<Byte>& Data) override;
    std::vector<Byte> SaveToBytes() override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

    // 1..100, used when the picture is encoded.
    TJPEGQualityRange GetCompressionQuality() const { return quality_; }
    void SetCompressionQuality(TJPEGQualityRange Value);
    bool GetGrayscale() const { return grayscale_; }
    void SetGrayscale(bool Value);
    TJPEGScale GetScale() const { return scale_; }
    void SetScale(TJPEGScale Value);
    TJPEGPerformance GetPerformance() const { return performance_; }
    void SetPerformance(TJPEGPerformance Value);
    bool GetProgressiveEncoding() const { return progressive_; }
    void SetProgressiveEncoding(bool Value) { progressive_ = Value; }
    TJPEGPixelFormat GetPixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TJPEGPixelFormat Value);
    bool GetSmoothing() const { return smoothing_; }
    void SetSmoothing(bool Value) { smoothing_ = Value; }
    // Whether the picture has colour components (false for grayscale files).
    bool GetColorSpaceRGB() const { return components_ != 1; }

    // Makes the decoded bitmap / the compressed data now.
    void DIBNeeded();
    void JPEGNeeded();
    // Encodes the picture again with the current quality and grayscale settings.
    void Compress();
    // The decoded picture (owned by the image).
    TBitmap* GetBitmap();

    // SOI marker followed by another marker.
    static bool IsJpegData(const Byte* Data, size_t Size);

private:
    void Decode();
    void Encode();
    void ReadHeader();
    void FreeBitmap();

    std::vector<Byte> data_;
    std::unique_ptr<TBitmap> bitmap_;
    Integer width_ = 0, height_ = 0, components_ = 3;   // full-size, from the header
    TJPEGQualityRange quality_ = 90;
    bool grayscale_ = false;
    TJPEGScale scale_ = jsFullSize;
    TJPEGPerformance performance_ = jpBestQuality;
    bool progressive_ = false;
    TJPEGPixelFormat pixelFormat_ = jf24Bit;
    bool smoothing_ = true;
};
