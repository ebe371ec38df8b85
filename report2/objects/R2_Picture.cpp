// Picture objects and the picture record.
#include "report2/objects/R2_Picture.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Resources.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/objects/R2_Report.h"

#include <cstring>

// ---- the picture record -----------------------------------------------------------------------

namespace {

// The graphic of a picture record's kind (1 to 4); nil for any other.
std::unique_ptr<TGraphic> GraphicOfKind(Integer Kind)
{
    // These numbers are stored in report streams and mirror KindOfGraphic, so both must change
    // together or stored pictures load into the wrong class.
    switch (Kind) {
    case 1: return std::make_unique<TBitmap>();
    case 2: return std::make_unique<TMetafile>();
    case 3: return std::make_unique<TIcon>();
    case 4: return std::make_unique<TJPEGImage>();
    default: return nullptr;
    }
}

Byte KindOfGraphic(TGraphic* Graphic)
{
    // An absent graphic is stored as 0, for which GraphicOfKind answers nil, so an empty picture
    // comes back empty.
    if (!Graphic)
        return 0;
    if (dynamic_cast<TMetafile*>(Graphic))
        return 2;
    if (dynamic_cast<TIcon*>(Graphic))
        return 3;
    if (dynamic_cast<TJPEGImage*>(Graphic))
        return 4;
    // StreamSavePicture relies on this catch-all: it takes a 1 that is not really a TBitmap as the
    // sign to convert first.
    return 1;   // bitmaps and any other class
}

// The bytes from the stream's position up to End, in a stream of their own.
void CopyUpTo(TStream* Stream, Int64 End, TMemoryStream& Target)
{
    // End must not lie before the current position, since a negative count would turn into a huge
    // vector size; StreamLoadPicture checks this before it calls.
    const Int64 count = End - Stream->GetPosition();
    std::vector<Byte> bytes(static_cast<size_t>(count));
    if (count > 0)
        Stream->ReadBuffer(bytes.data(), count);
    if (count > 0)
        Target.WriteBuffer(bytes.data(), count);
    Target.SetPosition(0);
}

}  // namespace

void StreamSavePicture(TStream* Stream, TPicture* Picture)
{
    // A picture of a class the record has no kind for (a PNG, a GIF) is stored as the
    // bitmap it draws: its own bytes under the bitmap's kind could not be read back.
    TGraphic* graphic = Picture->GetGraphic();
    // Declared outside the if because graphic may point at it until the image is written.
    TBitmap drawn;
    if (graphic && KindOfGraphic(graphic) == 1 && !dynamic_cast<TBitmap*>(graphic)) {
        drawn.Assign(graphic);
        graphic = &drawn;
    }
    StreamSaveByte(Stream, KindOfGraphic(graphic));
    // The image's size is unknown until the graphic has written itself, so a zero holds the place
    // and is overwritten afterwards. An image of 2000 bytes starting at position 105 puts 2105
    // there.
    const Int64 placeholder = Stream->GetPosition();
    StreamSaveInt(Stream, 0);
    if (graphic)
        graphic->SaveToStream(Stream);
    const Int64 end = Stream->GetPosition();
    Stream->SetPosition(placeholder);
    // This is an absolute stream position, not a length, so a record copied to another offset no
    // longer loads.
    StreamSaveInt(Stream, Integer(end));
    Stream->SetPosition(end);
}

void StreamLoadPicture(TStream* Stream, TPicture* Picture)
{
    const Byte kind = StreamLoadByte(Stream);
    const Int64 end = StreamLoadInt(Stream);
    // Checked before the picture is touched, so a damaged end position leaves the old image in
    // place.
    if (end < Stream->GetPosition() || end > Stream->GetSize())
        throw EReadError("The picture's data end at %d, outside the stream", {Integer(end)});
    Picture->SetGraphic(nullptr);
    std::unique_ptr<TGraphic> graphic = GraphicOfKind(kind);
    // Kind 0 and unknown kinds are skipped by their end position, and the picture stays empty.
    if (!graphic) {
        Stream->SetPosition(end);
        return;
    }
    // The graphic reads from a copy of just its own bytes, so a reader that takes too many or too
    // few cannot disturb the fields after the record.
    try {
        TMemoryStream data;
        CopyUpTo(Stream, end, data);
        graphic->LoadFromStream(&data);
    } catch (...) {
        // A caller that catches the error can still go on reading behind the record.
        Stream->SetPosition(end);
        throw;
    }
    Stream->SetPosition(end);
    Picture->SetGraphic(graphic.get());
}

// ---- the object -------------------------------------------------------------------------------

TR2PictureView::TR2PictureView() : picture_(std::make_unique<TPicture>())
{
    // Cleared first, because the two setters below switch on bits in this same field; they share
    // the flags named for auto width and word break.
    Flags = 0;
    SetPictureStretched(true);
    SetPictureRatio(true);
    ObjectType = 1;
    BaseName = "Picture";
}

// Defined here, where TPicture is a complete type; the header only forward-declares it, and
// unique_ptr needs the full class to delete it.
TR2PictureView::~TR2PictureView() = default;

// The field name has no storage of its own: it is the same memo line that Print expands as a file
// name when the source is rmpsFileName.
String TR2PictureView::GetDataField() const { return GetMemo()->Count() > 0 ? GetMemo()->Get(0) : String(); }

void TR2PictureView::SetDataField(const String& Value) { GetMemo()->SetText(Value); }

void TR2PictureView::GetCaption(String& Text) { Text = "[图片]"; }

void TR2PictureView::SaveToStream(TStream* Stream)
{
    TR2ReportView::SaveToStream(Stream);
    // Version 1 says that the blob type and picture format follow the picture; LoadFromStream must
    // read in exactly this order.
    StreamSaveWord(Stream, 1);
    StreamSaveByte(Stream, PictureSource);
    StreamSavePicture(Stream, picture_.get());
    StreamSaveByte(Stream, BlobType);
    StreamSaveByte(Stream, PictureFormat);
}

void TR2PictureView::LoadFromStream(TStream* Stream)
{
    TR2ReportView::LoadFromStream(Stream);
    const Word version = StreamLoadWord(Stream);
    PictureSource = TR2PictureSource(StreamLoadByte(Stream));
    StreamLoadPicture(Stream, picture_.get());
    // A version 0 record ends with the picture. Reading on would eat bytes of whatever follows, so
    // both settings get their defaults instead.
    if (version == 0) {
        BlobType = rmbtAuto;
        PictureFormat = rmpfNative;
        return;
    }
    BlobType = TR2BlobType(StreamLoadByte(Stream));
    PictureFormat = TR2PictureFormat(StreamLoadByte(Stream));
}

TRect TR2PictureView::PictureRect() const
{
    const TRect& d = DrawRect;
    const Integer w = picture_->GetWidth(), h = picture_->GetHeight();
    const Integer dw = d.Right - d.Left, dh = d.Bottom - d.Top;
    TRect r = d;
    if (GetPictureStretched()) {
        // Without a usable picture size there is no ratio to keep, and the divisions below would
        // be by zero.
        if (!GetPictureRatio() || w <= 0 || h <= 0)
            return d;
        // The smaller factor wins so that the whole picture fits. A 50 x 50 picture in a 200 x 100
        // box gives kx 4 and ky 2, so it is drawn 100 x 100.
        const Double kx = Double(dw) / w, ky = Double(dh) / h;
        if (kx >= ky)
            r = TRect{d.Left, d.Top, d.Left + Integer(Round(w * ky)), d.Bottom};
        else
            r = TRect{d.Left, d.Top, d.Right, d.Top + Integer(Round(h * kx))};
    } else {
        // Unstretched, the picture may be larger than DrawRect; the clip region set in Draw cuts
        // off what sticks out.
        r = TRect{d.Left, d.Top, d.Left + Integer(Round(w * ScaleX)), d.Top + Integer(Round(h * ScaleY))};
    }
    // A picture 100 wide in a box of 200 moves right by 50. One larger than the box gets a
    // negative shift and overhangs on both sides.
    if (GetPictureCenter()) {
        const Integer dx = (dw - (r.Right - r.Left)) / 2, dy = (dh - (r.Bottom - r.Top)) / 2;
        r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
    }
    return r;
}

void TR2PictureView::Draw(TCanvas* ACanvas)
{
    AdjustToBand(ACanvas);
    BeginDraw();
    HDC dc = Canvas->GetHandle();
    // GetClipRgn fills an existing region, so one has to be created first; it answers 1 only when
    // the device context had a clip region.
    HRGN savedClip = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = ::GetClipRgn(dc, savedClip) == 1;
    // Widened by the frame widths so that the frame is not clipped; the right and bottom edges are
    // exclusive, hence the + 1.
    IntersectClipRect(dc, spLeft() - FrameWidthPx(r2sLeft), spTop() - FrameWidthPx(r2sTop),
                      spRight() + FrameWidthPx(r2sRight) / 2 + 1, spBottom() + FrameWidthPx(r2sBottom) / 2 + 1);
    if (DrawRect.Right >= DrawRect.Left && DrawRect.Bottom >= DrawRect.Top) {
        TGraphic* graphic = picture_->GetGraphic();
        if (!graphic || graphic->GetEmpty()) {
            DrawBackground();
            // The placeholder appears only without a report or in output mode 0. A run sets mode
            // 2, so there an empty picture shows just its background and frame.
            if (!report_ || report_->OutputMode == 0) {
                TFont* font = Canvas->GetFont();
                font->SetName(LibraryText(47444));
                font->SetSize(StrToIntDef(LibraryText(47445), 9));
                font->SetCharset(Byte(StrToIntDef(LibraryText(47337), 134)));
                font->SetStyle({});
                font->SetColor(clBlack);
                Canvas->TextRect(DrawRect, DrawRect.Left + 20, DrawRect.Top + 3, "[图片]");
                TBitmap placeholder;
                placeholder.SetHandle(plat::Resources::LoadBitmap("R2_EMPTY"));
                Canvas->Draw(DrawRect.Left + 1, DrawRect.Top + 2, &placeholder);
            }
        } else {
            const TRect target = PictureRect();
            const TCopyMode copyMode = Canvas->GetCopyMode();
            Canvas->SetCopyMode(GetTransparent() ? SRCAND : SRCCOPY);
            // The background must be down before the picture: SRCAND combines the two, so white
            // picture pixels let it show through.
            DrawBackground();
            Canvas->StretchDraw(target, graphic);
            Canvas->SetCopyMode(copyMode);
        }
        DrawFrame();
    }
    // A null region removes clipping, which is right when there was none before. SelectClipRgn
    // works with a copy, so the saved region can be deleted next.
    SelectClipRgn(dc, hadClip ? savedClip : nullptr);
    DeleteObject(savedClip);
    EndDraw();
}

void TR2PictureView::Print(TStream* Stream)
{
    AdjustToBand(Canvas);
    TStringList* memo1 = GetMemo1();
    // Handlers and expressions work on this copy, so the text in Memo stays as designed for the
    // next print.
    memo1->Assign(*GetMemo());
    if (report_)
        report_->DoBeforePrint(memo1, this);
    // Tested after DoBeforePrint because a handler there may hide the object.
    if (!Visible)
        return;
    if (PictureSource == rmpsFileName && memo1->Count() > 0) {
        String fileName = memo1->Get(0);
        ExpandExpressions(fileName);
        // Emptied first so that a missing file prints no image left from an earlier record.
        picture_->SetGraphic(nullptr);
        if (FileExists(fileName))
            picture_->LoadFromFile(fileName);
    }
    WriteRecord(Stream);
}

void TR2PictureView::LoadBlobData()
{
    // Blank filler rows and unbound objects have no record to show, so the previous image must go.
    if ((report_ && report_->AppendingBlank) || !DataSet) {
        picture_->SetGraphic(nullptr);
        return;
    }
    if (DataSet->FieldIsNull(DataField)) {
        picture_->SetGraphic(nullptr);
        return;
    }
    TMemoryStream data;
    bool copied = false;
    // Fetches the blob at most once, and only when a step below needs its bytes; a native bitmap
    // never gets here.
    const auto copyField = [&] {
        if (!copied) {
            DataSet->AssignBlobTo(DataField, &data);
            copied = true;
        }
    };
    Int64 offset = -1;   // where an OLE header puts the image; none when negative
    if (PictureFormat != rmpfNative) {
        copyField();
        Byte head[4] = {0, 0, 0, 0};
        data.SetPosition(0);
        if (data.GetSize() >= 4)
            data.ReadBuffer(head, 4);
        // The third byte sets the distance to the image: a value of 20 gives offset 51.
        if (head[0] == 0x15 && head[1] == 0x1C)
            offset = Int64(head[2]) + 31;
    }
    TR2BlobType kind = BlobType;
    if (PictureFormat == rmpfNative && BlobType == rmbtBitmap) {
        kind = rmbtBitmap;
    } else if (BlobType == rmbtAuto) {
        copyField();
        static const Byte Jfif[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
        Byte head[10] = {};
        data.SetPosition(offset > 0 ? offset : 0);
        // Fewer than ten bytes, or any start other than this JFIF header, makes the automatic kind
        // a bitmap.
        const bool jpeg = data.Read(head, 10) == 10 && std::memcmp(head, Jfif, 10) == 0;
        data.SetPosition(0);
        kind = jpeg ? rmbtJPEG : rmbtBitmap;
    }
    std::unique_ptr<TGraphic> graphic;
    switch (kind) {
    case rmbtBitmap: graphic = std::make_unique<TBitmap>(); break;
    case rmbtMetafile: graphic = std::make_unique<TMetafile>(); break;
    case rmbtIcon: graphic = std::make_unique<TIcon>(); break;
    case rmbtJPEG: graphic = std::make_unique<TJPEGImage>(); break;
    // rmbtGIF has no graphic class here, so the picture ends up empty further down.
    default: break;
    }
    // With no header to skip, the field is assigned straight to the picture, the case
    // BlobToPicture serves. Only images behind a header or of another kind are loaded by hand
    // below.
    if (kind == rmbtBitmap && offset < 0) {
        DataSet->AssignBlobTo(DataField, picture_.get());
        return;
    }
    // Emptied before loading, so data that cannot be read does not leave the previous record's
    // image behind.
    picture_->SetGraphic(nullptr);
    if (!graphic)
        return;
    copyField();
    // The offset can reach 255 + 31 = 286, which may be more than a short blob holds.
    if (offset > Int64(data.GetSize()))
        throw EReadError("The picture in field %s starts past the end of its data", {DataField});
    data.SetPosition(offset > 0 ? offset : 0);
    graphic->LoadFromStream(&data);
    picture_->SetGraphic(graphic.get());
}

// ---- blob fields ----------------------------------------------------------------------------------

namespace {

bool BlobToPicture(TStream* Source, TPersistent* Dest)
{
    auto* picture = dynamic_cast<TPicture*>(Dest);
    // Answering false declines destinations that are not pictures, without reading from the
    // source.
    if (!picture)
        return false;
    picture->LoadFromStream(Source);
    return true;
}

}  // namespace

void RegisterPictureBlobConverter() { RegisterBlobConverter(nullptr, BlobToPicture); }

// Uses the same null first argument as the registration, so the two calls must change together.
void UnregisterPictureBlobConverter() { RegisterBlobConverter(nullptr, nullptr); }

void PublishPictureClasses()
{
    using P = TR2PictureView;
    // Picture is published without a setter: the view owns its TPicture for life, and callers
    // change the image inside it.
    plat::Published<P>()
        .Property("BlobType", [](P* p) { return p->BlobType; }, [](P* p, TR2BlobType v) { p->BlobType = v; })
        .Property("PictureFormat", [](P* p) { return p->PictureFormat; },
                  [](P* p, TR2PictureFormat v) { p->PictureFormat = v; })
        .Property("DataField", &P::GetDataField, &P::SetDataField)
        .Property("Picture", &P::GetPicture)
        .Property("PictureCenter", &P::GetPictureCenter, &P::SetPictureCenter)
        .Property("PictureRatio", &P::GetPictureRatio, &P::SetPictureRatio)
        .Property("PictureStretched", &P::GetPictureStretched, &P::SetPictureStretched)
        .Property("Transparent", &P::GetTransparent, &P::SetTransparent)
        .Property("DirectDraw", &P::GetDirectDraw, &P::SetDirectDraw)
        .Property("PictureSource", [](P* p) { return p->PictureSource; },
                  [](P* p, TR2PictureSource v) { p->PictureSource = v; })
        .Property("ReprintOnOverFlow", &P::GetReprintOnOverFlow, &P::SetReprintOnOverFlow)
        .Property("ShiftWith", &P::GetShiftWith, &P::SetShiftWith)
        .Property("BandAlign", &P::GetBandAlign, &P::SetBandAlign)
        .Property("FillColor", &P::GetFillColor, &P::SetFillColor)
        .Property("LeftFrame", &P::GetLeftFrame, &P::SetLeftFrame)
        .Property("TopFrame", &P::GetTopFrame, &P::SetTopFrame)
        .Property("RightFrame", &P::GetRightFrame, &P::SetRightFrame)
        .Property("BottomFrame", &P::GetBottomFrame, &P::SetBottomFrame);
}
