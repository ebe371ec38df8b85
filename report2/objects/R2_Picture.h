// Picture objects: an image held in the report, loaded from a file an expression names,
// or read from a blob field; and the picture record, the stream form of an image that
// picture objects and page backgrounds share.
#pragma once

#include "report2/objects/R2_Class.h"

class TPicture;

TALO_ENUM(TR2PictureSource, rmpsPicture, rmpsFileName);
TALO_ENUM(TR2BlobType, rmbtBitmap, rmbtMetafile, rmbtIcon, rmbtJPEG, rmbtGIF, rmbtAuto);
TALO_ENUM(TR2PictureFormat, rmpfNative, rmpfMicrosoft, rmpfAuto);

// The picture record: the kind (0 none, 1 bitmap, 2 metafile, 3 icon, 4 JPEG), the
// absolute position just after the image, the graphic's own stream form. Loading leaves
// the stream at that end position; an end before the data or past the stream is a
// damaged record (EReadError), and so is data the graphic cannot read (EInvalidGraphic,
// the picture left empty).
void StreamSavePicture(TStream* Stream, TPicture* Picture);
void StreamLoadPicture(TStream* Stream, TPicture* Picture);

class TR2PictureView : public TR2ReportView {
    TALO_CLASS(TR2PictureView, TR2ReportView)
public:
    TR2PictureView();
    ~TR2PictureView() override;

    TPicture* GetPicture() const { return picture_.get(); }
    // The first line of Memo; writing sets the whole text.
    String GetDataField() const;
    void SetDataField(const String& Value);
    bool GetPictureCenter() const { return GetFlag(r2fWordWrap); }
    void SetPictureCenter(bool Value) { SetFlag(r2fWordWrap, Value); }
    bool GetPictureRatio() const { return GetFlag(r2fWordBreak); }
    void SetPictureRatio(bool Value) { SetFlag(r2fWordBreak, Value); }
    bool GetPictureStretched() const { return GetFlag(r2fAutoWidth); }
    void SetPictureStretched(bool Value) { SetFlag(r2fAutoWidth, Value); }
    bool GetTransparent() const { return GetFlag(r2fTransparent); }
    void SetTransparent(bool Value) { SetFlag(r2fTransparent, Value); }
    bool GetDirectDraw() const { return GetFlag(r2fDirectDraw); }
    void SetDirectDraw(bool Value) { SetFlag(r2fDirectDraw, Value); }
    bool GetReprintOnOverFlow() const { return GetFlag(r2fReprintOnOverFlow); }
    void SetReprintOnOverFlow(bool Value) { SetFlag(r2fReprintOnOverFlow, Value); }

    void GetCaption(String& Text) override;
    // The designer's picture editor; its menu: check items for PictureStretched,
    // PictureCenter and (enabled while stretched) PictureRatio of the selection.
    void ShowEditor() override;
    void DefinePopupMenu(TPopupMenu* Menu) override;
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;
    void Draw(TCanvas* ACanvas) override;
    void Print(TStream* Stream) override;
    // Takes the picture from the bound blob field.
    void LoadBlobData() override;

    // The rectangle the picture is drawn into inside DrawRect.
    TRect PictureRect() const;

    TR2PictureSource PictureSource = rmpsPicture;
    TR2BlobType BlobType = rmbtAuto;
    TR2PictureFormat PictureFormat = rmpfNative;

private:
    std::unique_ptr<TPicture> picture_;
};

// The picture converter of blob fields: a TPicture takes a blob field's bytes, the kind
// of graphic read from its content. Registered by the engine's start-up.
void RegisterPictureBlobConverter();
void UnregisterPictureBlobConverter();

// Publishes the classes of this unit (the engine's start-up).
void PublishPictureClasses();
