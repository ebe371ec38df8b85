/*
 * Loads, draws and writes out the graphic of a report object. GetData fills picture_ from a linked
 * file or a BLOB field, and Draw fits it into the object's rectangle. A change of picture_ arrives
 * in GraphicChanged, which resizes the object if asked to and marks the graphic as changed.
 * WriteChangedAttributes relies on that mark to store the graphic in the prepared pages before it
 * writes the number. A per-thread counter decides whether published pictures are written as
 * graphics or as numbers.
 */
#include "report/rptPictureView.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/GraphicStream.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "report/rptDataSet.h"
#include "report/rptDialogComponent.h"
#include "report/rptEngine.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <cstring>

namespace {

Integer R(Extended Value)
{
    return Integer(Round(Value));
}

uint32_t Le32(const Byte* p)
{
    // Built byte by byte, lowest first, so neither the alignment of p nor the machine's byte order
    // matters. The caller makes sure that four bytes are there.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const Byte* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The first bytes name one of the formats a picture object reads.
bool Recognised(const Byte* p, size_t n)
{
    static const Byte png[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Each test compares the length before it touches the bytes, so empty or short data simply
    // ends in false.
    if (n >= 14 && p[0] == 'B' && p[1] == 'M')
        return true;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xD8)
        return true;
    if (n >= 8 && std::memcmp(p, png, 8) == 0)
        return true;
    if (n >= 22 && Le32(p) == 0x9AC6CDD7u)
        return true;
    if (n >= 100 && std::memcmp(p + 40, " EMF", 4) == 0)
        return true;
    // The loosest test comes last: it looks only at bytes 2 and 3. Passing it merely admits the
    // data; LoadFromBytes can still raise EInvalidGraphic.
    return n >= 6 && (Le16(p + 2) == 0 || Le16(p + 2) == 1);
}

// How many TrptPictureNumbersScope live on this thread.
thread_local int numbersOnly = 0;

} // namespace

// A count rather than a flag lets scopes nest: with two alive it is 2, and when the inner one ends
// it is 1, so NumbersOnly still holds.
TrptPictureNumbersScope::TrptPictureNumbersScope() { ++numbersOnly; }

TrptPictureNumbersScope::~TrptPictureNumbersScope() { --numbersOnly; }

bool TrptPictureView::NumbersOnly() { return numbersOnly > 0; }

TrptPictureView::TrptPictureView(TComponent* AOwner) : TrptView(AOwner), picture_(std::make_unique<TPicture>())
{
    ObjectStyle.Exclude(osFullText);
    SetColor(0xFFFFFF);
    picture_->OnChange = TNotifyEvent(this, &TrptPictureView::GraphicChanged);
}

TrptPictureView::~TrptPictureView()
{
    // picture_ is destroyed only after this body, so its handler is taken off first; a change
    // reported during its destruction would reach a half-destroyed object.
    picture_->OnChange.Clear();
}

String TrptPictureView::TypeCaption()
{
    return GetResources()->Get("obPicture");
}

void TrptPictureView::SetPicture(TPicture* Value)
{
    picture_->Assign(Value);
}

void TrptPictureView::SetAutoSize(bool Value)
{
    autoSize_ = Value;
    TGraphic* graphic = picture_->GetGraphic();
    // Without a graphic the object keeps its size, and switching the option off does not bring
    // back an earlier size.
    if (autoSize_ && graphic && !graphic->GetEmpty()) {
        SetWidth(graphic->GetWidth());
        SetHeight(graphic->GetHeight());
    }
}

void TrptPictureView::GraphicChanged(TObject*)
{
    // Setting the option to its own value is not idle: it applies the size of the new graphic.
    SetAutoSize(autoSize_);
    PictureChanged = true;
    // imageIndex_ keeps its old number, but no cache vouches for it any more, so NumberPicture
    // will give a new one.
    NumberedIn = nullptr;
}

HRESULT TrptPictureView::LoadPictureFromStream(TStream* Stream, bool FromStart)
{
    if (FromStart)
        Stream->SetPosition(0);
    std::vector<Byte> data = plat::ReadStreamRest(Stream);
    // For a graphic of 1000 bytes the stream holds 1008, and the header must say 1000. All three
    // fields have to agree, or the data is taken to start with the graphic itself.
    size_t start = 0;
    // A length header (1, 256, the size of what follows) in front of the graphic.
    if (data.size() >= 8 && Le16(data.data()) == 1 && Le16(data.data() + 2) == 256 &&
        Le32(data.data() + 4) == data.size() - 8)
        start = 8;
    // start is 8 only when at least 8 bytes were read, so the subtraction cannot wrap.
    if (!Recognised(data.data() + start, data.size() - start)) {
        // Cleared so that the picture of the record before does not stay in the object.
        picture_->SetGraphic(nullptr);
        return E_INVALIDARG;
    }
    data.erase(data.begin(), data.begin() + Integer(start));
    picture_->LoadFromBytes(data);
    return S_OK;
}

void TrptPictureView::ClearPictureAfter(const String& What, const String& Message)
{
    picture_->SetGraphic(nullptr);
    if (TrptReport* report = GetReport())
        report->GetWarningLog()->Add(Format("%s: the picture %s cannot be read: %s", {GetName(), What, Message}));
}

void TrptPictureView::GetData()
{
    TrptView::GetData();
    // The link wins over the field: once it is set, the BLOB is not read, even if the file is
    // missing.
    if (!fileLink_.empty()) {
        // Variables are expanded in a copy, so fileLink_ keeps its expression for the next record.
        String name = fileLink_;
        if (name.find('[') != String::npos)
            ExpandVariables(name);
        if (!FileExists(name)) {
            // A missing file leaves an empty picture without a warning; only a file that fails to
            // load is logged.
            picture_->SetGraphic(nullptr);
            return;
        }
        try {
            picture_->LoadFromFile(name);
        } catch (const EAbort&) {
            // Caught ahead of Exception, which would otherwise turn an abort into a mere warning.
            throw;
        } catch (const Exception& e) {
            // Damaged, of no known format, or unreadable.
            ClearPictureAfter(name, e.Message());
        }
    } else if (IsDataField() && GetDataSet()->IsBlobField(GetDataField())) {
        TMemoryStream blob;
        GetDataSet()->CopyBlobTo(GetDataField(), &blob);
        try {
            // An empty or unrecognised BLOB comes back as E_INVALIDARG with the picture already
            // cleared, so the result needs no check and no warning is logged.
            LoadPictureFromStream(&blob, true);
        } catch (const EInvalidGraphic& e) {
            ClearPictureAfter("of " + GetDataSet()->GetUserName() + "." + GetDataField(), e.Message());
        }
    }
}

void TrptPictureView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX, Extended OffsetY)
{
    BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawBackground();
    TGraphic* graphic = picture_->GetGraphic();
    if (graphic && !graphic->GetEmpty() && graphic->GetWidth() > 0 && graphic->GetHeight() > 0) {
        TRect r = DeviceRect;
        const Integer dx = r.Right - r.Left;
        const Integer dy = r.Bottom - r.Top;
        const Integer pw = graphic->GetWidth();
        const Integer ph = graphic->GetHeight();
        const bool throughBitmap = Printing || hightQuality_;
        if (stretched_) {
            if (keepAspectRatio_) {
                // The smaller scale wins. A 100 x 100 graphic in a 200 x 100 rectangle gives kx =
                // 2 and ky = 1, so the height stays and the width becomes 100.
                const Extended kx = Extended(dx) / pw;
                const Extended ky = Extended(dy) / ph;
                if (ky > kx)
                    r.Bottom = r.Top + R(ph * kx);
                else
                    r.Right = r.Left + R(pw * ky);
            }
            if (center_) {
                // Half of the space left over: 200 wide with 100 used gives 50. Without kept
                // proportions nothing is left over and the shift is 0.
                const Integer mx = (dx + r.Left - r.Right) / 2;
                const Integer my = (dy + r.Top - r.Bottom) / 2;
                r = Rect(r.Left + mx, r.Top + my, r.Right + mx, r.Bottom + my);
            }
            DrawGraphic(Canvas, r, graphic, throughBitmap);
        } else {
            HDC dc = Canvas->GetHandle();
            // GetClipRgn fills an existing region, hence the empty one made first. It returns 1
            // only if the canvas had a clip region.
            HRGN saved = CreateRectRgn(0, 0, 0, 0);
            const bool hadClip = GetClipRgn(dc, saved) == 1;
            IntersectClipRect(dc, DeviceRect.Left, DeviceRect.Top, DeviceRect.Right, DeviceRect.Bottom);
            const Integer w = R(ScaleX * pw);
            const Integer h = R(ScaleY * ph);
            if (center_) {
                // Negative for a graphic larger than the object: 100 wide against 140 gives -20,
                // so both sides overhang equally and are clipped.
                r.Left += (dx - w) / 2;
                r.Top += (dy - h) / 2;
            }
            r.Right = r.Left + w;
            r.Bottom = r.Top + h;
            DrawGraphic(Canvas, r, graphic, throughBitmap);
            // The canvas takes a copy of the region, so saved can be deleted right after; a null
            // region removes the clipping again.
            SelectClipRgn(dc, hadClip ? saved : nullptr);
            DeleteObject(saved);
        }
    } else if (Designing) {
        // An empty picture shows the designer where it stands: the picture object's button.
        rptObjectButtonImages()->Draw(Canvas, DeviceRect.Left + 1, DeviceRect.Top + 2, 3);
    }
    DrawFrame();
}

String TrptPictureView::WriteChangedAttributes(TrptComponent* Ref)
{
    if (PictureChanged) {
        // Storing comes before the attributes are put together, because it can change imageIndex_.
        if (TrptReport* report = GetReport())
            if (TrptCustomPreviewPages* pages = report->GetPreviewPages())
                pages->StorePicture(this);
        PictureChanged = false;
    }
    return TrptView::WriteChangedAttributes(Ref) + " ImageIndex=\"" + IntToStr(imageIndex_) + "\"";
}

void PublishPictureView()
{
    // The picture covers its background: no colour or brush of the view's (its colour
    // stays white).
    using P = TrptPictureView;
    // While a numbers scope lives, ImageIndex is written and Picture held back whatever the
    // object's flags say; otherwise each follows its own flag.
    plat::Published<P>()
        .Withdraw("BrushStyle", "Color")
        .Property("AutoSize", &P::GetAutoSize, &P::SetAutoSize).Default(false)
        .Property("Center", &P::GetCenter, &P::SetCenter).Default(false)
        .Property("FileLink", &P::GetFileLink, &P::SetFileLink)
        .Property("HightQuality", &P::GetHightQuality, &P::SetHightQuality)
        .Property("ImageIndex", &P::GetImageIndex, &P::SetImageIndex).Default(0)
        .Stored([](P* p) { return p->ImageIndexStored || P::NumbersOnly(); })
        .Property("KeepAspectRatio", &P::GetKeepAspectRatio, &P::SetKeepAspectRatio).Default(true)
        .Property("Picture", &P::GetPicture, &P::SetPicture).Stored([](P* p) { return p->PictureStored && !P::NumbersOnly(); })
        .Property("Stretched", &P::GetStretched, &P::SetStretched).Default(true);
}
