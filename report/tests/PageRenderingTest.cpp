// A prepared page drawn as a whole: its background, its objects in their places, the
// printer's rules (objects that do not print, the printing paths of pictures), mirrored
// margins, and a reference picture of a page with text, lines, shapes and pictures. The
// same sample report, with pictures of three formats, saves to identical bytes after a
// round trip through its file format.
#include "ReportBuilder.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Png.h"
#include "platform/gfx/testing/PictureTest.h"
#include "report/rptFrame.h"
#include "report/rptPictureView.h"
#include "report/rptPreviewPages.h"
#include "report/rptShapeView.h"
#include "report/tests/DisplayList.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using rpttest::DisplayList;

namespace {

// A picture of Width x Height: a blue frame around a yellow field with a red diagonal.
std::unique_ptr<TBitmap> Sample(Integer Width, Integer Height)
{
    // The yellow field is inset by 2 on each side, which leaves the blue frame 2 pixels wide: at
    // 16 x 16 it covers 2 to 14 in both directions. Width and Height must be above 4 for any
    // yellow to remain.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetWidth(Width);
    bitmap->SetHeight(Height);
    TCanvas* c = bitmap->GetCanvas();
    c->GetBrush()->SetColor(clBlue);
    c->FillRect(Rect(0, 0, Width, Height));
    c->GetBrush()->SetColor(clYellow);
    c->FillRect(Rect(2, 2, Width - 2, Height - 2));
    c->GetPen()->SetColor(clRed);
    c->GetPen()->SetWidth(2);
    c->MoveTo(2, 2);
    c->LineTo(Width - 2, Height - 2);
    return bitmap;
}

// G chooses the format under test. A TBitmap is handed to the picture as a graphic object; another
// format is encoded first and loaded from its bytes, so the picture's reading of encoded data is
// exercised too.
template <class G>
void LoadSample(TrptPictureView* View, Integer Width, Integer Height)
{
    auto bitmap = Sample(Width, Height);
    if constexpr (std::is_same_v<G, TBitmap>) {
        View->GetPicture()->SetGraphic(bitmap.get());
    } else {
        G graphic;
        graphic.Assign(bitmap.get());
        View->GetPicture()->LoadFromBytes(graphic.SaveToBytes());
    }
}

// The hexadecimal form of a text, as the property data holds a graphic's class name.
String StreamHex(const char* text)
{
    // Two digits per character: "TB" becomes 5442. The cast to Byte keeps a character above 127
    // from turning into a negative number.
    String out;
    for (const char* p = text; *p; ++p)
        out += IntToHex(Integer(Byte(*p)), 2);
    return out;
}

} // namespace

// Fixture for tests that draw or save a whole page. The sample page serves both the reference
// picture and the round trip, so a change to its look needs a new reference picture, and the round
// trip relies on the name, format and size of its Photo object.
class PageRendering : public ReportBuilder {
protected:
    // An estimate-like page: a framed title, lines of items with ruled text, a total in a
    // justified note, shapes, lines with arrows and three pictures (BMP, PNG, JPEG).
    void BuildSample()
    {
        page->SetLeftMargin(5);
        page->SetTopMargin(5);
        page->SetRightMargin(5);
        page->SetBottomMargin(5);
        page->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
        page->GetFrame()->SetColor(clGray);

        // Three rows make three data bands. With the title of 40 and the summary of 150 that is 40
        // + 3 * 22 + 150 = 256 units, which stays within one page.
        Table("Items", {"Name", "Qty:I"}, {{"Tea", 1}, {"Rice", 3}, {"Soap", 5}});
        auto* title = Band<TrptReportTitle>("ReportTitle1", 0, 40);
        TrptMemoView* head = Memo(title, "Title", u"Estimate 报价单", 4, 28, 4, 200);
        head->GetFont()->SetName("Arial");
        head->GetFont()->SetSize(14);
        head->GetFont()->SetStyle({fsBold});
        head->SetHAlign(haCenter);
        head->SetVAlign(vaCenter);
        head->SetColor(0xCCFFFF);
        head->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
        head->GetFrame()->SetWidth(2);
        head->GetFrame()->SetDropShadow(true);
        head->GetFrame()->SetShadowWidth(3);
        head->GetFrame()->SetShadowColor(clGray);
        auto* logo = new TrptPictureView(title);
        logo->SetName("Logo");
        logo->SetBounds(250, 2, 90, 36);
        logo->SetCenter(true);
        LoadSample<TPNGObject>(logo, 60, 30);

        auto* data = Band<TrptMasterData>("MasterData1", 50, 22);
        data->SetDataSetName("Items");
        TrptMemoView* name = Memo(data, "Name", u"[Items.\"Name\"]", 2, 18, 4, 150);
        name->SetUnderlines(true);
        name->GetFrame()->SetColor(clSilver);
        TrptMemoView* qty = Memo(data, "Qty", u"[Items.\"Qty\"]", 2, 18, 160, 60);
        qty->SetHAlign(haRight);
        qty->GetFrame()->SetTyp({ftBottom});
        qty->GetFrame()->SetStyle(fsDash);

        auto* summary = Band<TrptReportSummary>("ReportSummary1", 100, 150);
        TrptMemoView* note = Memo(summary, "Note", u"Prices include tax and are valid for thirty days from the date "
                                                   u"of this estimate.",
                                  4, 50, 4, 160);
        // Justifying shows only on lines that wrap, so the note is longer than its 160 units of
        // width.
        note->SetHAlign(haBlock);
        auto* ellipse = new TrptShapeView(summary);
        ellipse->SetName("Ellipse");
        ellipse->SetBounds(180, 4, 60, 40);
        ellipse->SetShape(skEllipse);
        ellipse->SetColor(clAqua);
        ellipse->SetBrushStyle(bsDiagCross);
        ellipse->GetFrame()->SetColor(clNavy);
        auto* box = new TrptShapeView(summary);
        box->SetName("Box");
        box->SetBounds(250, 4, 80, 40);
        box->SetShape(skRoundRectangle);
        box->GetFrame()->SetStyle(fsDouble);
        box->GetFrame()->SetColor(clGreen);
        auto* arrow = new TrptLineView(summary);
        arrow->SetName("Arrow");
        arrow->SetBounds(10, 60, 150, 40);
        arrow->SetDiagonal(true);
        arrow->SetArrowEnd(true);
        arrow->SetArrowSolid(true);
        arrow->GetFrame()->SetColor(clMaroon);
        auto* rule = new TrptLineView(summary);
        rule->SetName("Rule");
        // A height of 0 makes the line horizontal.
        rule->SetBounds(4, 110, 330, 0);
        rule->GetFrame()->SetStyle(fsDashDot);
        auto* stamp = new TrptPictureView(summary);
        stamp->SetName("Stamp");
        stamp->SetBounds(180, 56, 40, 40);
        LoadSample<TBitmap>(stamp, 16, 16);
        auto* photo = new TrptPictureView(summary);
        photo->SetName("Photo");
        photo->SetBounds(240, 56, 80, 50);
        // Left at its own size of 40 x 30 and centred in 80 x 50, the picture has room around it
        // inside the frame, so both settings show in the drawing.
        photo->SetStretched(false);
        photo->SetCenter(true);
        photo->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
        LoadSample<TJPEGImage>(photo, 40, 30);
    }

    String Saved()
    {
        // The string is built from pointer and size, not as a C string, so a zero byte in the
        // saved data would not cut the comparison short.
        TMemoryStream stream;
        report.SaveToStream(&stream);
        return String(static_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
    }
};

TEST_F(PageRendering, APageLooksAsItsReferencePicture)
{
    BuildSample();
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 1);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    // The page measures 377.95 units each way and is drawn at scale 1, so 378 pixels hold all of
    // it.
    bitmap.SetWidth(378);
    bitmap.SetHeight(378);
    TCanvas* canvas = bitmap.GetCanvas();
    // The white fill gives pixels that the drawing does not touch a known colour; otherwise the
    // comparison would depend on the bitmap's initial content.
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 378, 378));
    Pages()->RenderPage(0, canvas, 1, 1, 0, 0);
    EXPECT_TRUE(plat::test::MatchesReference(plat::test::Snapshot(bitmap.GetHandle()), std::string(TALO_TEST_DATA) + "/rendered-page.png"));
}

// The report is saved, opened, saved, opened and saved again. Only the last two saves are
// compared, because the first one is taken before the report has been read from a file.
TEST_F(PageRendering, TheSampleReportSavesToTheSameBytesAfterARoundTrip)
{
    BuildSample();
    const String first = Saved();
    // The graphics are kept in their own formats.
    for (const char* format : {"TBitmap", "TPNGObject", "TJPEGImage"})
        EXPECT_NE(first.find(StreamHex(format)), String::npos) << format;
    auto open = [&](const String& text) {
        TMemoryStream stream;
        stream.WriteBuffer(text.data(), Integer(text.size()));
        // Writing leaves the position at the end of the stream, so it must go back to the start
        // before the report can read it.
        stream.SetPosition(0);
        report.LoadFromStream(&stream);
        EXPECT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
    };
    // Opened, the report gains its data page; from then on it saves as it was read.
    open(first);
    const String file = Saved();
    open(file);
    EXPECT_EQ(Saved(), file);
    // Looked up by name after the second opening, so the checks see the object that was loaded and
    // not the one BuildSample made. Its width of 40 shows that the JPEG could be decoded again.
    auto* photo = dynamic_cast<TrptPictureView*>(report.FindObject("Photo"));
    ASSERT_TRUE(photo);
    ASSERT_TRUE(photo->GetPicture()->GetGraphic());
    EXPECT_EQ(photo->GetPicture()->GetGraphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(photo->GetPicture()->GetWidth(), 40);
}

TEST_F(PageRendering, PrintersSkipObjectsThatDoNotPrintAndMirroredMarginsSwapOnEvenPages)
{
    // The two margins must differ, or a swap would leave no trace in the expected rectangles.
    page->SetLeftMargin(10);
    page->SetRightMargin(20);
    page->MirrorMargins = true;
    auto* data = Band<TrptMasterData>("MasterData1", 0, 300);
    // Two rows, each starting a new page, give one odd and one even page with the same objects.
    data->SetRowCount(2);
    data->SetStartNewPage(true);
    auto* mark = new TrptShapeView(data);
    mark->SetName("Mark");
    mark->SetBounds(0, 0, 10, 10);
    auto* screenOnly = new TrptShapeView(data);
    screenOnly->SetName("ScreenOnly");
    screenOnly->SetBounds(20, 0, 10, 10);
    // This is the second rectangle in the screen cases and is absent from the printer case.
    screenOnly->SetPrintable(false);
    Memo(data, "Count", u"of [TotalPages#]", 20, 18, 0, 100);
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 2);

    struct Case {
        const char* name;
        Integer index;
        bool printer;
        std::vector<String> expected;
    };
    // 10 mm is 37.80 units, 20 mm 75.59.
    const std::vector<Case> cases = {
        {"screen, first page", 0, false, {"Rectangle(38,0,49,11)", "Rectangle(58,0,69,11)"}},
        {"screen, second page: margins swapped", 1, false, {"Rectangle(76,0,87,11)", "Rectangle(96,0,107,11)"}},
        {"printer, first page", 0, true, {"Rectangle(38,0,49,11)"}},
    };
    for (const Case& c : cases) {
        DisplayList list;
        // With this value the printer case expects the same coordinates as the screen, so the
        // cases differ only in which objects are drawn.
        if (c.printer)
            list.ActAsPrinter(96);
        Pages()->RenderPage(c.index, &list.Canvas, 1, 1, 0, 0);
        EXPECT_EQ(list.Calls({"Rectangle"}), c.expected) << c.name;
        // Texts learn the page count when they are drawn.
        const std::vector<String> texts = list.Calls({"text"});
        // Has to stop the test on a mismatch, since the next line reads the first element.
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_NE(texts[0].find("'of 2'"), String::npos) << texts[0];
        // The second page is drawn with a left margin of 20, yet the page object must still say 10
        // afterwards: the swap may last only as long as the drawing.
        TrptReportPage* built = Pages()->BuildPage(c.index);
        EXPECT_DOUBLE_EQ(built->GetLeftMargin(), 10) << c.name;
    }
}

// An object whose place no device can draw is kept within the device's range or makes
// the drawing fail; either way the page keeps its margins and the canvas is left without
// the page's clip.
TEST_F(PageRendering, AFailedDrawingLeavesThePageAndTheCanvasAsTheyWere)
{
    page->SetLeftMargin(10);
    page->SetRightMargin(20);
    page->MirrorMargins = true;
    auto* data = Band<TrptMasterData>("MasterData1", 0, 300);
    data->SetRowCount(2);
    data->SetStartNewPage(true);
    auto* mark = new TrptShapeView(data);
    mark->SetName("Mark");
    mark->SetBounds(0, 0, 10, 10);
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 2);
    // Each case pushes one coordinate far outside what a device can represent. The lambdas capture
    // nothing, so they convert to plain function pointers.
    const struct {
        const char* name;
        void (*damage)(TrptView*);
    } cases[] = {
        {"left", [](TrptView* v) { v->SetLeft(1e300); }},
        {"top", [](TrptView* v) { v->SetTop(-1e300); }},
        {"width", [](TrptView* v) { v->SetWidth(1e300); }},
    };
    // Index 0 is drawn with its margins as set and index 1 with them swapped, so leaving the
    // drawing early is tried with and without a swap to undo.
    for (Integer index : {0, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "page " << index << " " << c.name);
            // The damage reaches the drawing only because RenderPage uses this same cached page
            // object.
            TrptReportPage* built = Pages()->BuildPage(index);
            TList* all = built->GetAllObjects();
            for (Integer i = 0; i < all->Count(); ++i)
                if (auto* view = dynamic_cast<TrptShapeView*>(static_cast<TrptComponent*>(all->Get(i))))
                    c.damage(view);
            TBitmap bitmap;
            bitmap.SetSize(400, 400);
            TCanvas* canvas = bitmap.GetCanvas();
            // Both outcomes are accepted, so the exception is swallowed and the checks below run
            // either way.
            try {
                Pages()->RenderPage(index, canvas, 1, 1, 100, 100);
            } catch (const Exception&) {
            }
            // GetClipRgn needs an existing region to copy into. It returns 0 when the device
            // context has no clip region, 1 when it has one and -1 on failure, so 0 is the only
            // result that passes.
            HRGN clip = CreateRectRgn(0, 0, 1, 1);
            EXPECT_EQ(GetClipRgn(canvas->GetHandle(), clip), 0);
            DeleteObject(clip);
            // On the second page these would read 20 and 10 if the swap had not been undone.
            EXPECT_DOUBLE_EQ(built->GetLeftMargin(), 10);
            EXPECT_DOUBLE_EQ(built->GetRightMargin(), 20);
            // Drops the damaged page so that the next case starts from a freshly built one. The
            // pointer in built must not be used after this, which is why the margins are checked
            // first.
            Pages()->FlushPageCache();
        }
}
