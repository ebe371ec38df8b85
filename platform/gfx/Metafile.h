// TMetafile: a picture made of recorded drawing calls, replayed onto any device context
// (scaled to the rectangle it is drawn into). TMetafileCanvas records them. Windows
// metafile files are kept as opaque bytes so they can be saved again unchanged; they
// have no drawing calls to replay.
#pragma once

#include "platform/gfx/Graphics.h"

namespace plat {

// One recorded call with what is needed to replay it: the call as the recording DC saw
// it plus the full font of font selections and the resulting pixels of image calls
// (blits, DIB transfers, icons), which are replayed as pictures.
struct MetaRecord {
    String name;
    std::vector<Int64> args;
    std::vector<TPoint> points;
    String text;
    std::vector<uint32_t> image;   // 0x00RRGGBB pixels of blits and DIB transfers
    Integer imageWidth = 0, imageHeight = 0;
    LOGFONT font;                  // SelectFont
};

} // namespace plat

class TMetafile : public TGraphic {
    TALO_CLASS(TMetafile, TGraphic)
public:
    TMetafile();
    ~TMetafile() override;
    void Assign(TPersistent* Source) override;

    bool GetEmpty() const override;
    Integer GetWidth() const override { return width_; }
    void SetWidth(Integer Value) override;
    Integer GetHeight() const override { return height_; }
    void SetHeight(Integer Value) override;
    // Size in 0.01 mm (at 96 pixels per inch unless the file says otherwise).
    Integer GetMMWidth() const;
    void SetMMWidth(Integer Value);
    Integer GetMMHeight() const;
    void SetMMHeight(Integer Value);
    Word GetInch() const { return inch_; }
    void SetInch(Word Value) { inch_ = Value; }
    bool GetEnhanced() const { return enhanced_; }
    void SetEnhanced(bool Value) { enhanced_ = Value; }
    const String& GetCreatedBy() const { return createdBy_; }
    const String& GetDescription() const { return description_; }

    // The program's own recording format, or Windows metafile bytes kept as they are.
    void LoadFromBytes(const std::vector<Byte>& Data) override;
    std::vector<Byte> SaveToBytes() override;
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    // Replays the recorded calls onto dc, mapping the metafile's size onto rect.
    void PlayOn(HDC dc, const TRect& rect) const;

    // The recorded calls, in order.
    const std::vector<plat::MetaRecord>& Records() const { return records_; }
    // True when the data came from a Windows metafile (kept, not replayable).
    bool HasForeignData() const { return !foreign_.empty(); }
    void Clear();

    // The program's recording format, EMF and placeable/plain WMF headers.
    static bool IsMetafileData(const Byte* Data, size_t Size);

private:
    friend class TMetafileCanvas;
    void SetRecords(std::vector<plat::MetaRecord> records, Integer width, Integer height,
                    const String& createdBy, const String& description);

    std::vector<plat::MetaRecord> records_;
    std::vector<Byte> foreign_;
    Integer width_ = 0, height_ = 0;
    Word inch_ = 0;
    bool enhanced_ = true;
    String createdBy_, description_;
};

// A canvas whose drawing is recorded into a metafile; the metafile receives the calls
// when the canvas is destroyed. Drawing outside the metafile's size is kept as well.
class TMetafileCanvas : public TCanvas {
    TALO_CLASS(TMetafileCanvas, TCanvas)
public:
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice);
    TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const String& CreatedBy,
                    const String& Description);
    ~TMetafileCanvas() override;

protected:
    void Changed() override;

private:
    // Takes the calls recorded since the last time, completing them with what the
    // recording DC does not keep (full fonts, the pixels of image calls).
    void Capture();

    TMetafile* metafile_;
    HDC dc_ = nullptr;
    Integer width_ = 0, height_ = 0;
    String createdBy_, description_;
    std::vector<plat::MetaRecord> records_;
    size_t captured_ = 0;
};

