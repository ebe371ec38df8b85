// Picture objects: recognising streams, drawing in their rectangle, the picture cache of
// prepared pages, and pictures that cannot be read during a run.
#include "ReportBuilder.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gif.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Png.h"
#include "platform/testmain/TempDir.h"
#include "report/rptDialogComponent.h"
#include "report/rptPictureCache.h"
#include "report/rptPictureView.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptReport.h"
#include "report/rptXML.h"
#include "report/tests/DisplayList.h"

#include <fstream>

#include <gtest/gtest.h>

using rpttest::DisplayList;

namespace {

// A bitmap of two colours (left half red, right half blue).
std::unique_ptr<TBitmap> TwoColours(Integer w, Integer h)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetWidth(w);
    bitmap->SetHeight(h);
    TCanvas* c = bitmap->GetCanvas();
    c->GetBrush()->SetColor(clRed);
    // The halves meet at w / 2 rounded down, so an odd width gives the spare column to blue: 7
    // makes 3 red columns and 4 blue ones.
    c->FillRect(Rect(0, 0, w / 2, h));
    c->GetBrush()->SetColor(clBlue);
    c->FillRect(Rect(w / 2, 0, w, h));
    return bitmap;
}

// The file image of the bitmap in a graphic class (TBitmap, TPNGObject, TJPEGImage).
template <class G>
std::vector<Byte> FileImage(Integer w, Integer h)
{
    // A TBitmap is saved as it is; the other classes take the pixels over with Assign and encode
    // them themselves. The branch is chosen at compile time, so G is constructed only where a
    // conversion is needed.
    auto bitmap = TwoColours(w, h);
    if constexpr (std::is_same_v<G, TBitmap>) {
        return bitmap->SaveToBytes();
    } else {
        G graphic;
        graphic.Assign(bitmap.get());
        return graphic.SaveToBytes();
    }
}

// Replaces whatever the stream held, so a shorter image leaves no tail of a longer one. After a
// write the position stands behind the last byte; a reader that starts at the current position
// would find nothing.
void Put(TMemoryStream& stream, const std::vector<Byte>& bytes)
{
    stream.Clear();
    // The data pointer of an empty vector may be null, so no write is made and the stream just
    // stays empty.
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), Integer(bytes.size()));
}

// The picture in its saved form, for comparing with the bytes it was loaded from. A view without a
// graphic gives an empty vector, which PictureCache takes as the sign of a cleared picture.
std::vector<Byte> Bytes(TrptPictureView& view)
{
    TGraphic* g = view.GetPicture()->GetGraphic();
    return g ? g->SaveToBytes() : std::vector<Byte>{};
}

void WriteBytes(const std::string& path, const std::vector<Byte>& bytes)
{
    // Binary mode keeps line-feed bytes inside the image from being translated. The stream is a
    // temporary, closed at the end of this statement, so the file can be opened as soon as the
    // function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

TEST(PictureView, StreamsAreRecognisedByTheirFirstBytes)
{
    const std::vector<Byte> bmp = FileImage<TBitmap>(20, 10);
    std::vector<Byte> headed = {1, 0, 0, 1, 0, 0, 0, 0};
    const uint32_t length = uint32_t(bmp.size());
    // The last four bytes of the header take the length of the bitmap that follows, lowest byte
    // first: 654 (0x28E) would be stored as 8E 02 00 00.
    for (Integer i = 0; i < 4; ++i)
        headed[size_t(4 + i)] = Byte(length >> (8 * i));
    headed.insert(headed.end(), bmp.begin(), bmp.end());
    const std::vector<Byte> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    struct Case {
        const char* name;
        std::vector<Byte> bytes;
        HRESULT result;
        const char* cls;
    };
    // A null class marks data that must be refused: the result is E_INVALIDARG and no picture may
    // be left in the view.
    const std::vector<Case> cases = {
        {"bitmap", bmp, S_OK, "TBitmap"},
        {"bitmap behind a length header", headed, S_OK, "TBitmap"},
        {"PNG", FileImage<TPNGObject>(20, 10), S_OK, "TPNGObject"},
        {"JPEG", FileImage<TJPEGImage>(20, 10), S_OK, "TJPEGImage"},
        {"text", text, E_INVALIDARG, nullptr},
        {"nothing", {}, E_INVALIDARG, nullptr},
    };
    for (const Case& c : cases) {
        TrptPictureView view(nullptr);
        TMemoryStream stream;
        Put(stream, c.bytes);
        // Reading from here would give no bytes at all, so the recognised cases pass only if
        // LoadPictureFromStream goes back to the start itself.
        stream.SetPosition(stream.GetSize());
        EXPECT_EQ(view.LoadPictureFromStream(&stream, true), c.result) << c.name;
        TGraphic* g = view.GetPicture()->GetGraphic();
        if (c.cls) {
            // The checks below go through g, so a missing graphic has to end the test here.
            ASSERT_TRUE(g) << c.name;
            EXPECT_EQ(g->ClassName(), c.cls) << c.name;
            EXPECT_EQ(g->GetWidth(), 20) << c.name;
            EXPECT_EQ(g->GetHeight(), 10) << c.name;
        } else {
            // Both a missing graphic and one that is present but empty count as no picture.
            EXPECT_TRUE(!g || g->GetEmpty()) << c.name;
        }
    }

    // Damaged data of a recognised format is the format's error.
    std::vector<Byte> damaged = FileImage<TPNGObject>(20, 10);
    // 40 bytes keep the 8-byte PNG signature and the 25-byte header chunk, and cut the next chunk
    // within its first 8 bytes. The data is still recognised as PNG but holds no image, so loading
    // throws instead of returning E_INVALIDARG as it does for unknown data.
    damaged.resize(40);
    TrptPictureView view(nullptr);
    TMemoryStream stream;
    Put(stream, damaged);
    EXPECT_THROW(view.LoadPictureFromStream(&stream, true), EInvalidGraphic);
}

TEST(PictureView, AWindowsMetafileIsKeptByteForByteAndDrawsNothing)
{
    // An enhanced metafile: record type 1, the signature " EMF" at offset 40.
    std::vector<Byte> emf(120, 0);
    emf[0] = 1;
    emf[4] = 88;
    emf[40] = ' ';
    emf[41] = 'E';
    emf[42] = 'M';
    emf[43] = 'F';
    TrptPictureView view(nullptr);
    view.SetBounds(0, 0, 50, 50);
    TMemoryStream stream;
    Put(stream, emf);
    ASSERT_EQ(view.LoadPictureFromStream(&stream, true), S_OK);
    ASSERT_TRUE(view.GetPicture()->GetGraphic());
    EXPECT_EQ(view.GetPicture()->GetGraphic()->ClassName(), "TMetafile");
    EXPECT_EQ(Bytes(view), emf);
    DisplayList list;
    view.Draw(&list.Canvas, 1, 1, 0, 0);
    // Just the background is recorded: the object's rectangle filled with white (16777215), and no
    // call for the metafile itself.
    EXPECT_EQ(list.Calls(), (std::vector<String>{"brush 0 16777215 0", "FillRect(0,0,50,50,16777215)"}));
}

TEST(PictureView, DrawnStretchedKeepingProportionsCentredOrAtNaturalSize)
{
    // expected names only the call that draws the picture; the two background calls before it are
    // the same for all cases but for the scale, and are put together in the loop.
    struct Case {
        const char* name;
        bool stretched, keep, center;
        Extended scale;
        const char* expected;
        bool printing = false;
    };
    // A 200 x 100 picture in a 100 x 100 object at (10, 10).
    const std::vector<Case> cases = {
        {"proportions kept and centred", true, true, true, 1, "StretchBlt(10,35,100,50,0,0,200,100,13369376)"},
        {"proportions kept", true, true, false, 1, "StretchBlt(10,10,100,50,0,0,200,100,13369376)"},
        {"stretched over the object", true, false, false, 1, "StretchBlt(10,10,100,100,0,0,200,100,13369376)"},
        {"natural size, centred", false, false, true, 1, "StretchBlt(-40,10,200,100,0,0,200,100,13369376)"},
        {"natural size at scale 2", false, false, false, 2, "StretchBlt(20,20,400,200,0,0,200,100,13369376)"},
        // Printing goes through the picture's device-independent bits.
        {"printed", true, true, true, 1, "StretchDIBits(10,35,100,50,0,0,200,100,13369376)", true},
    };
    auto bitmap = TwoColours(200, 100);
    for (const Case& c : cases) {
        TrptPictureView view(nullptr);
        view.SetBounds(10, 10, 100, 100);
        view.GetPicture()->SetGraphic(bitmap.get());
        view.SetStretched(c.stretched);
        view.SetKeepAspectRatio(c.keep);
        view.SetCenter(c.center);
        view.Printing = c.printing;
        DisplayList list;
        // How the rectangles come about: kept in proportion, 200 x 100 shrinks to 100 x 50, and
        // centring adds (100 - 50) / 2 = 25 to the top, giving 35. At natural size the centred
        // left edge is 10 + (100 - 200) / 2 = -40, so the picture runs past the object on both
        // sides. Scale 2 doubles position and size alike: 20, 20, 400, 200.
        view.Draw(&list.Canvas, c.scale, c.scale, 0, 0);
        // The scales in the table are whole numbers, so the cast loses nothing; a fractional one
        // would need the rounding that Draw uses.
        const Integer s = Integer(c.scale);
        const std::vector<String> expected = {
            "brush 0 16777215 0",
            "FillRect(" + std::to_string(10 * s) + "," + std::to_string(10 * s) + "," + std::to_string(110 * s) + "," +
                std::to_string(110 * s) + ",16777215)",
            c.expected};
        // The whole list is compared, so an additional drawing call or another order fails as
        // well.
        EXPECT_EQ(list.Calls(), expected) << c.name;
    }
}

// Without a picture, the object drawn on the design surface shows the picture object's
// button (picture 3 of the object buttons) one pixel in and two down; drawn for a page it
// shows nothing.
TEST(PictureView, AnEmptyPictureShowsItsButtonWhileDesigned)
{
    // Draws an empty picture object at (10, 10) on a white 60 x 60 bitmap and hands the bitmap
    // back for comparing pixel by pixel.
    auto drawn = [](bool designing) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetWidth(60);
        bitmap->SetHeight(60);
        bitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
        bitmap->GetCanvas()->FillRect(Rect(0, 0, 60, 60));
        TrptPictureView view(nullptr);
        view.SetBounds(10, 10, 40, 40);
        // The object's background has the colour of the bitmap, so any pixel that is not white
        // comes from something else being drawn.
        view.SetColor(clWhite);
        view.Designing = designing;
        view.Draw(bitmap->GetCanvas(), 1, 1, 0, 0);
        return bitmap;
    };
    auto expected = std::make_unique<TBitmap>();
    expected->SetPixelFormat(pf24bit);
    expected->SetWidth(60);
    expected->SetHeight(60);
    expected->GetCanvas()->GetBrush()->SetColor(clWhite);
    expected->GetCanvas()->FillRect(Rect(0, 0, 60, 60));
    const auto blank = drawn(false);
    // The object's corner (10, 10) moved by one and two pixels gives (11, 12).
    rptObjectButtonImages()->Draw(expected->GetCanvas(), 11, 12, 3);
    const auto designed = drawn(true);
    Integer differing = 0, marked = 0;
    for (Integer y = 0; y < 60; ++y)
        for (Integer x = 0; x < 60; ++x) {
            // Each comparison adds 0 or 1, so a wrong drawing is reported as one count of pixels
            // and not as up to 3600 failures.
            differing += designed->GetCanvas()->GetPixels(x, y) != expected->GetCanvas()->GetPixels(x, y);
            marked += blank->GetCanvas()->GetPixels(x, y) != clWhite;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(marked, 0);
}

TEST(PictureCache, GraphicsGoInOneAfterAnotherAndComeBackByNumber)
{
    // GIF is no format a picture object reads from a stream; the cache gives it back all
    // the same, first and last in a segment.
    const std::vector<std::vector<Byte>> images = {FileImage<TGIFImage>(7, 5), FileImage<TBitmap>(20, 10),
                                                   FileImage<TPNGObject>(30, 15), FileImage<TJPEGImage>(16, 16),
                                                   FileImage<TGIFImage>(3, 2)};
    TrptPictureCache cache;
    TrptPictureView empty(nullptr);
    // An empty picture gets number 0 and takes up no place: the first real picture after it is
    // still number 1.
    cache.AddPicture(&empty);
    EXPECT_EQ(empty.GetImageIndex(), 0);
    for (size_t i = 0; i < images.size(); ++i) {
        TrptPictureView view(nullptr);
        view.GetPicture()->LoadFromBytes(images[i]);
        cache.AddPicture(&view);
        EXPECT_EQ(view.GetImageIndex(), Integer(i) + 1);
    }
    EXPECT_EQ(cache.Count(), 5);

    // Takes the cache as a parameter, so the same checks run on the one that was filled and on the
    // one read back from XML.
    auto readBack = [&](TrptPictureCache& from) {
        for (size_t i = 0; i < images.size(); ++i) {
            TrptPictureView view(nullptr);
            view.SetImageIndex(Integer(i) + 1);
            from.GetPicture(&view);
            EXPECT_EQ(Bytes(view), images[i]) << i;   // the last one runs to the segment's end
        }
        // Numbers the cache does not hold clear the picture.
        for (Integer index : {0, 6, -1}) {
            // The view starts out with a picture, so the check fails if GetPicture merely leaves
            // it alone. With five pictures held, 6 is the first number past the end.
            TrptPictureView view(nullptr);
            view.GetPicture()->LoadFromBytes(images[0]);
            view.SetImageIndex(index);
            from.GetPicture(&view);
            EXPECT_TRUE(Bytes(view).empty()) << index;
        }
    };
    readBack(cache);

    // Through an XML section and into another cache.
    TrptXMLItem node;
    cache.WriteToNode(&node);
    ASSERT_EQ(node.Count(), 5);
    EXPECT_EQ(node.GetItem(1)->GetName(), "item");
    // Items count from 0 and picture numbers from 1, so item 1 is picture 2, the bitmap. Its bytes
    // are written as hexadecimal text: 424D is "BM", the start of a bitmap file.
    EXPECT_EQ(node.GetItem(1)->GetProp("stream").substr(0, 4), "424D");
    TrptPictureCache other;
    other.ReadFromNode(&node);
    readBack(other);
}

TEST(PictureView, StorageSwitchesChooseBetweenGraphicAndNumber)
{
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    auto* view = new TrptPictureView(page);
    view->SetName("Picture1");
    view->GetPicture()->LoadFromBytes(FileImage<TBitmap>(4, 2));
    // Saves the report as it stands now, so the texts before and after a switch is changed can be
    // compared.
    auto save = [&] {
        TStringStream stream;
        report.SaveToStream(&stream);
        return stream.DataString();
    };
    const String saved = save();
    EXPECT_NE(saved.find(" Picture.PropData=\""), String::npos);
    EXPECT_EQ(saved.find("ImageIndex"), String::npos);

    // Numbered by a picture cache, as the designer numbers the pictures it edits.
    TrptPictureCache cache;
    cache.AddPicture(view);
    ASSERT_EQ(view->GetImageIndex(), 1);
    EXPECT_EQ(save(), saved);   // the number stays out of the template

    // Both switches are turned: the number is written in place of the graphic, which then has to
    // be found in the cache that gave the number.
    view->ImageIndexStored = true;
    view->PictureStored = false;
    const String snapshot = save();
    EXPECT_NE(snapshot.find(" ImageIndex=\"1\""), String::npos);
    EXPECT_EQ(snapshot.find(" Picture."), String::npos);
}

class PictureRun : public ReportBuilder {};

TEST_F(PictureRun, PicturesOfARunComeBackFromTheCacheAndOneThatCannotBeReadIsLeftEmpty)
{
    plat::test::TempDir dir("rptpic");
    const String good = dir.File("good.png");
    const String bad = dir.File("bad.png");
    WriteBytes(dir.Native() + "/good.png", FileImage<TPNGObject>(20, 10));
    std::vector<Byte> damaged = FileImage<TPNGObject>(20, 10);
    // 60 bytes reach past the signature and header chunk, so the file is recognised as PNG and
    // fails only while its image is read.
    damaged.resize(60);
    WriteBytes(dir.Native() + "/bad.png", damaged);

    // Four records: a good picture, a damaged one, a file that does not exist, and the good one
    // again.
    Table("Items", {"Photo"}, {{good}, {bad}, {dir.File("missing.png")}, {good}});
    auto* data = Band<TrptMasterData>("MasterData1", 0, 30);
    data->SetDataSetName("Items");
    auto* picture = new TrptPictureView(data);
    picture->SetName("Photo");
    picture->SetBounds(0, 0, 40, 20);
    picture->SetFileLink("[Items.\"Photo\"]");
    Prepare();

    // The run goes on past the damaged picture; the report names it among its warnings.
    ASSERT_EQ(report.GetWarningLog()->Count(), 1);
    // The log holds a single entry although two records end up without a picture: the missing file
    // gives no warning, only the damaged one does.
    EXPECT_NE(report.GetWarningLog()->GetStrings(0).find("Photo: the picture " + bad + " cannot be read"), String::npos)
        << report.GetWarningLog()->GetText();
    const String dump = Dump();
    // 0 stands for a record without a picture. The good file is used by two records and is
    // expected under two numbers, 1 and 2.
    for (const char* expected : {"image 1", "image 0", "image 2"})
        EXPECT_NE(dump.find(expected), String::npos) << dump;

    // Building the page brings the pictures back by their numbers, so the widths below check the
    // way through the cache.
    TrptReportPage* built = Pages()->BuildPage(0);
    ASSERT_TRUE(built);
    std::vector<Integer> widths;
    TList* all = built->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        if (auto* p = dynamic_cast<TrptPictureView*>(static_cast<TrptComponent*>(all->Get(i)))) {
            TGraphic* g = p->GetPicture()->GetGraphic();
            // A width of 0 stands for a picture that is missing or empty, which keeps one entry
            // per picture object in the list.
            widths.push_back(g && !g->GetEmpty() ? g->GetWidth() : 0);
        }
    // The widths come in the order of the records, so the damaged and the missing picture must
    // leave their own places empty and not shift the last one.
    EXPECT_EQ(widths, (std::vector<Integer>{20, 0, 0, 20}));
}
