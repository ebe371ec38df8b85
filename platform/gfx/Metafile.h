// TMetafile: a picture made of the calls a recording DC saw, replayed onto any device
// context (scaled to the rectangle it is drawn into). TMetafileCanvas records them.
// Windows metafile files are kept as opaque bytes so they can be saved again unchanged;
// they have no drawing calls to replay.
#pragma once

#include "platform/gfx/Graphics.h"

#include <memory>
#include <vector>

namespace plat {
struct DrawCall;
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

    // The metafile as a handle PlayEnhMetaFile plays. The metafile owns it (it goes
    // when the picture changes) until ReleaseHandle hands it over to the caller, who
    // deletes it with DeleteEnhMetaFile; the metafile is empty afterwards.
    HENHMETAFILE GetHandle();
    // Takes over a handle (its calls and size become the picture's).
    void SetHandle(HENHMETAFILE Value);
    HENHMETAFILE ReleaseHandle();
    bool HandleAllocated() const { return handle_ != nullptr; }

    // The picture as a Windows file: an enhanced metafile when Enhanced, else a placeable
    // Windows metafile (96 units per inch), both at the picture's size. Written calls:
    // pen, brush and font selection, the text, background and mix settings, lines,
    // polylines, polygons, rectangles, filled rectangles and text. Any other call, or a
    // coordinate a Windows metafile cannot hold, raises EInvalidGraphic. Windows metafile
    // bytes the picture was loaded from are written as they are.
    std::vector<Byte> SaveToWindowsBytes() const;
    void SaveToWindowsFile(const String& FileName) const;

    // The recorded calls, in order.
    const std::vector<plat::DrawCall>& Records() const;
    // True when the data came from a Windows metafile (kept, not replayable).
    bool HasForeignData() const { return !foreign_.empty(); }
    void Clear();

    // The program's recording format, EMF and placeable/plain WMF headers.
    static bool IsMetafileData(const Byte* Data, size_t Size);

private:
    friend class TMetafileCanvas;
    using Calls = std::shared_ptr<const std::vector<plat::DrawCall>>;
    void SetRecords(Calls records, Integer width, Integer height, const String& createdBy,
                    const String& description);
    void FreeHandle();

    Calls records_;
    std::vector<Byte> foreign_;
    Integer width_ = 0, height_ = 0;
    Word inch_ = 0;
    bool enhanced_ = true;
    String createdBy_, description_;
    HENHMETAFILE handle_ = nullptr;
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

private:
    TMetafile* metafile_;
    HDC dc_ = nullptr;
    Integer width_ = 0, height_ = 0;
    String createdBy_, description_;
};
