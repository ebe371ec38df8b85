/*
 * Keeps a picture as compressed JPEG bytes, as a decoded bitmap, or as both, and makes either from
 * the other through libjpeg when it is asked for. Loading checks only the header; pixels are
 * decoded on the first draw or bitmap request. While compressed bytes exist they are
 * authoritative: size is computed from their header, and the bitmap is a cache that a changed
 * decoding setting drops. Without them the bitmap is the sole copy and must be kept until it is
 * encoded. Library failures come back from the codec functions as false with a message, which the
 * methods turn into exceptions.
 */
#include "platform/gfx/Jpeg.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

using plat::BitmapObj;
using plat::BitmapOf;

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back
// to the codec function. The functions below keep every C++ object with a destructor
// outside the jumped-over frames (the caller owns them).
struct ErrorManager {
    // Must stay the first member: libjpeg hands back a pointer to this part, and ErrorExit casts
    // it to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The message is formatted before the jump, while the failing codec object still holds its error
// code and parameters.
void ErrorExit(j_common_ptr info)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Silences warnings and trace output, so a damaged stream that libjpeg can recover from still
// decodes, with no report.
void IgnoreMessage(j_common_ptr, int) {}

// The full size is the one in the header; width and height are what the decoder puts out after
// scaling, and are set only when pixels are decoded.
struct Decoded {
    Integer width = 0, height = 0, components = 0;   // output size
    Integer fullWidth = 0, fullHeight = 0, fileComponents = 0;
    bool cmyk = false;
    std::vector<Byte> pixels;   // rows of `components` bytes per pixel
    char message[JMSG_LENGTH_MAX] = {};
};

// Denom divides the output size. With headerOnly, only the full size and the file's component
// count are filled in. On false, out->message holds the reason and other fields may be partly
// filled.
bool DecodeJpeg(const Byte* data, size_t size, int denom, bool gray, bool fast, bool headerOnly,
                Decoded* out)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = IgnoreMessage;
    // A fatal error in any libjpeg call below lands here a second time with a nonzero value. The
    // message is copied out because err dies with this frame.
    if (setjmp(err.jump)) {
        std::memcpy(out->message, err.message, sizeof(err.message));
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    out->fullWidth = Integer(cinfo.image_width);
    out->fullHeight = Integer(cinfo.image_height);
    out->fileComponents = cinfo.num_components;
    if (headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so four-component output is
    // requested and the caller does the last step. This case is tested before gray, so such files
    // give four components even when gray is asked for.
    out->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (out->cmyk) cinfo.out_color_space = JCS_CMYK;
    else if (gray || cinfo.num_components == 1) cinfo.out_color_space = JCS_GRAYSCALE;
    else cinfo.out_color_space = JCS_RGB;
    // Scaling and speed options belong between reading the header, which sets the defaults, and
    // starting decompression, which fixes the output size.
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(denom);
    // Trades accuracy for speed: a coarser integer DCT, and chroma samples repeated instead of
    // interpolated.
    if (fast) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    out->width = Integer(cinfo.output_width);
    out->height = Integer(cinfo.output_height);
    out->components = cinfo.output_components;
    size_t stride = size_t(out->width) * size_t(out->components);
    // The buffer lives in the caller's object, so a jump out of the loop below skips no
    // destructor.
    out->pixels.resize(stride * size_t(out->height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out->pixels[size_t(cinfo.output_scanline) * stride];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Owns the output buffer even when encoding fails midway. It is handed over by pointer; a copy
// would free the same buffer twice.
struct Encoded {
    unsigned char* buffer = nullptr;   // malloc'ed by libjpeg
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    ~Encoded() { std::free(buffer); }
};

// Pixels are tightly packed rows, top row first, of one gray byte or three bytes in R, G, B order.
bool EncodeJpeg(const Byte* pixels, Integer w, Integer h, int components, int quality,
                bool progressive, Encoded* out)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = IgnoreMessage;
    if (setjmp(err.jump)) {
        std::memcpy(out->message, err.message, sizeof(err.message));
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // A null buffer with size 0 makes libjpeg allocate and grow the memory itself. Both values are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &out->buffer, &out->size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space set above, and must precede the quality and progression calls,
    // whose settings it would overwrite.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = size_t(w) * size_t(components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(cinfo.next_scanline) * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// The enumerator's ordinal is the power of two: ordinal 3 gives 1/8 size.
int Denominator(TJPEGScale s)
{
    return 1 << int(s);
}

} // namespace

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

// Looks for the start-of-image marker FF D8 and the FF that opens the next marker. The size test
// comes first, so short or empty data is never read.
bool TJPEGImage::IsJpegData(const Byte* Data, size_t Size)
{
    return Size >= 4 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF;
}

bool TJPEGImage::GetEmpty() const
{
    return data_.empty() && (!bitmap_ || bitmap_->GetEmpty());
}

Integer TJPEGImage::GetWidth() const
{
    if (data_.empty())
        return bitmap_ ? bitmap_->GetWidth() : 0;
    // Rounds up as libjpeg does, so the size reported before decoding equals that of the decoded
    // bitmap: 101 columns at 1/8 give (101 + 7) / 8 = 13.
    int d = Denominator(scale_);
    return (width_ + d - 1) / d;
}

Integer TJPEGImage::GetHeight() const
{
    if (data_.empty())
        return bitmap_ ? bitmap_->GetHeight() : 0;
    int d = Denominator(scale_);
    return (height_ + d - 1) / d;
}

void TJPEGImage::SetWidth(Integer)
{
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::SetHeight(Integer)
{
    throw EInvalidGraphicOperation("Cannot change the size of a JPEG image");
}

void TJPEGImage::FreeBitmap()
{
    bitmap_.reset();
}

void TJPEGImage::ReadHeader()
{
    Decoded d;
    if (!DecodeJpeg(data_.data(), data_.size(), 1, false, false, true, &d))
        throw EInvalidGraphic("JPEG image is not valid: %s", {String(d.message)});
    width_ = d.fullWidth;
    height_ = d.fullHeight;
    components_ = d.fileComponents;
}

// Every check runs before a member is changed, so a refused file leaves the previous picture in
// place.
void TJPEGImage::LoadFromBytes(const std::vector<Byte>& Data)
{
    if (!IsJpegData(Data.data(), Data.size()))
        throw EInvalidGraphic("JPEG image is not valid: no start-of-image marker");
    Decoded d;
    if (!DecodeJpeg(Data.data(), Data.size(), 1, false, false, true, &d))
        throw EInvalidGraphic("JPEG image is not valid: %s", {String(d.message)});
    // Decoding (when first drawn) holds the whole picture: a damaged size is refused here.
    if (Int64(d.fullWidth) * d.fullHeight > (Int64(1) << 28))
        throw EInvalidGraphic("JPEG image is not valid: %d x %d pixels", {d.fullWidth, d.fullHeight});
    // The old bitmap belongs to the previous data; dropping it makes the next use decode the new
    // bytes.
    data_ = Data;
    width_ = d.fullWidth;
    height_ = d.fullHeight;
    components_ = d.fileComponents;
    FreeBitmap();
    Changed(this);
}

// Needs data_ to be filled. The bitmap gets the scaled size, while width_ and height_ keep the
// full one.
void TJPEGImage::Decode()
{
    Decoded d;
    if (!DecodeJpeg(data_.data(), data_.size(), Denominator(scale_), grayscale_,
                    performance_ == jpBestSpeed, false, &d))
        throw EInvalidGraphic("JPEG image is not valid: %s", {String(d.message)});
    bool gray = d.components == 1;
    auto bm = std::make_unique<TBitmap>();
    TPixelFormat format = gray || pixelFormat_ == jf8Bit ? pf8bit : pf24bit;
    HBITMAP h = plat::CreateFormatBitmap(d.width, d.height, format);
    BitmapObj* b = BitmapOf(h);
    if (gray) {
        // Palette entry i is gray level i, so the decoded samples serve directly as palette
        // indexes and rows can be copied whole.
        for (int i = 0; i < 256; ++i) b->colors[size_t(i)] = {Byte(i), Byte(i), Byte(i), 0};
        for (Integer y = 0; y < d.height; ++y)
            std::memcpy(b->Row(y), &d.pixels[size_t(y) * d.width], size_t(d.width));
    } else {
        std::vector<uint32_t> px(size_t(d.width) * size_t(d.height));
        // Packs each pixel as 0x00RRGGBB. For CMYK each colour is scaled by the black channel: 200
        // with K 128 gives 200 * 128 / 255 = 100.
        for (size_t i = 0; i < px.size(); ++i) {
            const Byte* q = &d.pixels[i * size_t(d.components)];
            uint32_t r, g, bl;
            if (d.cmyk) {
                // Adobe writes CMYK inverted: the values are already 255 - ink.
                r = uint32_t(q[0]) * q[3] / 255;
                g = uint32_t(q[1]) * q[3] / 255;
                bl = uint32_t(q[2]) * q[3] / 255;
            } else {
                r = q[0];
                g = q[1];
                bl = q[2];
            }
            px[i] = (r << 16) | (g << 8) | bl;
        }
        plat::StoreBitmapPixels(*b, px);
    }
    bm->SetHandle(h);
    bitmap_ = std::move(bm);
}

// Replaces data_ with the bitmap compressed under the current quality, grayscale and progressive
// settings; throws when there is no bitmap or it is empty.
void TJPEGImage::Encode()
{
    if (!bitmap_ || bitmap_->GetEmpty())
        throw EInvalidGraphicOperation("Cannot encode an empty JPEG image");
    Integer w, h;
    std::vector<uint32_t> px = plat::ReadBitmapPixels(bitmap_->GetHandle(), w, h);
    int components = grayscale_ ? 1 : 3;
    std::vector<Byte> raw;
    raw.reserve(px.size() * size_t(components));
    for (uint32_t p : px) {
        Byte r = Byte(p >> 16), g = Byte(p >> 8), b = Byte(p);
        if (grayscale_) {
            // Luma weights add up to 1000, and 500 rounds to nearest: pure red gives (76245 + 500)
            // / 1000 = 76, and white stays 255.
            raw.push_back(Byte((r * 299 + g * 587 + b * 114 + 500) / 1000));
        } else {
            raw.push_back(r);
            raw.push_back(g);
            raw.push_back(b);
        }
    }
    Encoded e;
    if (!EncodeJpeg(raw.data(), w, h, components, quality_, progressive_, &e))
        throw EInvalidGraphicOperation("Cannot encode the JPEG image: %s", {String(e.message)});
    data_.assign(e.buffer, e.buffer + e.size);
    width_ = w;
    height_ = h;
    components_ = components;
    // The bitmap's own size is now the full size. A scale left from earlier decoding would shrink
    // the picture a second time.
    scale_ = jsFullSize;
}

void TJPEGImage::DIBNeeded()
{
    if (!bitmap_ && !data_.empty())
        Decode();
}

// Existing data is never re-encoded here, so saving a loaded picture returns its bytes unchanged,
// without another lossy pass.
void TJPEGImage::JPEGNeeded()
{
    if (data_.empty() && bitmap_)
        Encode();
}

// Re-encodes from pixels so that changed settings take effect. A scale is made permanent: 100
// columns shown at 1/2 are stored as 50. The bitmap must be fetched before data_ is cleared, as it
// is then the only source.
void TJPEGImage::Compress()
{
    DIBNeeded();
    data_.clear();
    Encode();
    FreeBitmap();
    Changed(this);
}

// Never returns null; the bitmap stays owned by this object and is destroyed when a setting
// changes or new data is loaded. While data_ exists, edits to the bitmap reach the saved bytes
// only through Compress.
TBitmap* TJPEGImage::GetBitmap()
{
    DIBNeeded();
    if (!bitmap_)
        bitmap_ = std::make_unique<TBitmap>();
    return bitmap_.get();
}

std::vector<Byte> TJPEGImage::SaveToBytes()
{
    JPEGNeeded();
    if (data_.empty())
        throw EInvalidGraphicOperation("Cannot save an empty JPEG image");
    return data_;
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect)
{
    if (GetEmpty() || !ACanvas)
        return;
    // Past the empty test there is either a bitmap or data to decode, so bitmap_ is set after this
    // call unless decoding throws.
    DIBNeeded();
    bitmap_->Draw(ACanvas, Rect);
}

// Clamped to 1 .. 100. It matters only at the next encoding; data already compressed keeps its
// quality.
void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value)
{
    quality_ = Value < 1 ? 1 : Value > 100 ? 100 : Value;
}

void TJPEGImage::SetGrayscale(bool Value)
{
    if (Value == grayscale_)
        return;
    grayscale_ = Value;
    // Only a bitmap that can be decoded again is dropped; without data_ it is the sole copy of the
    // picture. The setters below follow the same rule.
    if (!data_.empty()) FreeBitmap();
    Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale Value)
{
    if (Value == scale_)
        return;
    scale_ = Value;
    if (!data_.empty()) FreeBitmap();
    Changed(this);
}

void TJPEGImage::SetPerformance(TJPEGPerformance Value)
{
    if (Value == performance_)
        return;
    performance_ = Value;
    if (!data_.empty()) FreeBitmap();
    Changed(this);
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value)
{
    if (Value == pixelFormat_)
        return;
    pixelFormat_ = Value;
    if (!data_.empty()) FreeBitmap();
    Changed(this);
}

void TJPEGImage::Assign(TPersistent* Source)
{
    // Null empties the picture but keeps settings such as quality and scale.
    if (!Source) {
        data_.clear();
        FreeBitmap();
        width_ = height_ = 0;
        Changed(this);
        return;
    }
    if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
        // Self-assignment must stop here, since FreeBitmap below could destroy the only copy of
        // the picture.
        if (j == this) return;
        data_ = j->data_;
        width_ = j->width_;
        height_ = j->height_;
        components_ = j->components_;
        quality_ = j->quality_;
        grayscale_ = j->grayscale_;
        scale_ = j->scale_;
        performance_ = j->performance_;
        progressive_ = j->progressive_;
        pixelFormat_ = j->pixelFormat_;
        smoothing_ = j->smoothing_;
        FreeBitmap();
        // The source's bitmap is copied only when it has no compressed data; otherwise this object
        // decodes its own when needed.
        if (data_.empty() && j->bitmap_) {
            bitmap_ = std::make_unique<TBitmap>();
            bitmap_->Assign(j->bitmap_.get());
        }
        Changed(this);
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        data_.clear();
        bitmap_ = std::make_unique<TBitmap>();
        bitmap_->Assign(b);
        // JPEG stores no transparency, so the copy is made opaque like a decoded picture.
        bitmap_->SetTransparent(false);
        scale_ = jsFullSize;
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}
