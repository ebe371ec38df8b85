// Pictures of report pages: a graphic kept in the report file, loaded from a file named by
// an expression, or read from a BLOB field when the object is output; drawn stretched
// (keeping its proportions or not), centred or at its natural size. Prepared pages keep
// the graphic in their picture cache and only its number (ImageIndex) in the record.
#pragma once

#include "platform/core/SysError.h"
#include "report/rptView.h"

#include <memory>

class TGraphic;
class TPicture;
class TrptPictureCache;
class TStream;

class TrptPictureView : public TrptView {
    TALO_CLASS(TrptPictureView, TrptView)
public:
    // White, stretched keeping the proportions.
    explicit TrptPictureView(TComponent* AOwner);
    ~TrptPictureView() override;
    String TypeCaption() override;

    TPicture* GetPicture() const { return picture_.get(); }
    void SetPicture(TPicture* Value);
    const String& GetFileLink() const { return fileLink_; }
    void SetFileLink(const String& Value) { fileLink_ = Value; }
    bool GetAutoSize() const { return autoSize_; }
    // On, the object takes the graphic's size in pixels.
    void SetAutoSize(bool Value);
    bool GetStretched() const { return stretched_; }
    void SetStretched(bool Value) { stretched_ = Value; }
    bool GetKeepAspectRatio() const { return keepAspectRatio_; }
    void SetKeepAspectRatio(bool Value) { keepAspectRatio_ = Value; }
    bool GetCenter() const { return center_; }
    void SetCenter(bool Value) { center_ = Value; }
    bool GetHightQuality() const { return hightQuality_; }
    void SetHightQuality(bool Value) { hightQuality_ = Value; }
    // The graphic's number in the picture cache of prepared pages (0: none).
    Integer GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(Integer Value) { imageIndex_ = Value; }

    // Reads a graphic recognised by its first bytes (a bitmap, JPEG, PNG, placeable or
    // enhanced metafile, icon; an 8-byte length header in front is skipped) from the
    // stream's start or its position. S_OK, or E_INVALIDARG with the picture cleared when
    // nothing is recognised; damaged data of a recognised format raises EInvalidGraphic.
    HRESULT LoadPictureFromStream(TStream* Stream, bool FromStart);
    // The file of FileLink, or the BLOB of the bound field. A picture that cannot be read
    // is cleared and named in the report's warnings; the run goes on.
    void GetData() override;
    // The background, the graphic in its rectangle, the frame.
    void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY) override;
    // A changed graphic is stored in the prepared pages first; the view's attributes,
    // then ImageIndex always.
    String WriteChangedAttributes(TrptComponent* Ref) override;

    // The graphic goes into report files and copies (prepared pages switch it off in
    // their source copies, which keep no graphic).
    bool PictureStored = true;
    // ImageIndex goes into report files and copies (off: the designer's clipboard copies
    // and snapshots store it through TrptPictureNumbersScope).
    bool ImageIndexStored = false;
    // The graphic changed since the prepared pages last stored it.
    bool PictureChanged = false;
    // The picture cache in which ImageIndex stands for the graphic: set by a cache as it
    // numbers or restores the graphic, cleared whenever the graphic changes.
    const TrptPictureCache* NumberedIn = nullptr;

    // Whether a TrptPictureNumbersScope lives on this thread.
    static bool NumbersOnly();

private:
    void GraphicChanged(TObject* Sender);
    void ClearPictureAfter(const String& What, const String& Message);

    std::unique_ptr<TPicture> picture_;
    String fileLink_;
    bool autoSize_ = false;
    bool stretched_ = true;
    bool keepAspectRatio_ = true;
    bool center_ = false;
    bool hightQuality_ = false;
    Integer imageIndex_ = 0;
};

// Publishes the picture class (start-up of the library).
void PublishPictureView();

// While one lives on a thread, every picture written there stores its number in the
// designer's picture cache (ImageIndex) instead of its graphic: the designer's snapshots
// and clipboard text carry no picture data. Nothing of the pictures themselves changes,
// so nothing needs to be found or switched back, however the scope ends.
class TrptPictureNumbersScope {
public:
    TrptPictureNumbersScope();
    ~TrptPictureNumbersScope();
    TrptPictureNumbersScope(const TrptPictureNumbersScope&) = delete;
    TrptPictureNumbersScope& operator=(const TrptPictureNumbersScope&) = delete;
};
