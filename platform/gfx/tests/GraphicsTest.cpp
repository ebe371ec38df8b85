/*
 * Exercises the drawing classes together: fonts, pens and brushes, the canvas that selects them
 * into a device context, and pictures that hold a graphic of some format. Most drawing tests paint
 * on a small bitmap and compare it with a table of letters through FillBitmap and Table; others
 * read the selected objects back from the context or list its recorded calls. The fixture
 * registers the graphics classes and publishes the properties of TGfxHolder before the tests that
 * look up classes, set properties by name or stream a component. Samples supplies one file per
 * format for the detection test.
 */
#include "platform/gfx/Graphics.h"

#include "GraphicsFixtures.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gif.h"
#include "platform/gfx/GraphicStream.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Jpeg.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Png.h"
#include "platform/rtti/Component.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

using gfxtest::FillBitmap;
using gfxtest::Table;

// A component with a font and a picture, as forms and report objects have them.
class TGfxHolder : public TComponent {
    TALO_CLASS(TGfxHolder, TComponent)
public:
    explicit TGfxHolder(TComponent* AOwner) : TComponent(AOwner) {}
    TFont* GetFont() const { return font_.get(); }
    // Copies the properties into the holder's own font; the caller keeps Value. The picture's
    // setter works the same way.
    void SetFont(TFont* Value) { font_->Assign(Value); }
    TPicture* GetPicture() const { return picture_.get(); }
    void SetPicture(TPicture* Value) { picture_->Assign(Value); }

private:
    // Both objects are made with the holder and only assigned to afterwards, so the getters never
    // return null and their pointers stay valid as long as the holder lives.
    std::unique_ptr<TFont> font_ = std::make_unique<TFont>();
    std::unique_ptr<TPicture> picture_ = std::make_unique<TPicture>();
};

namespace {

class GraphicsClasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::RegisterGraphicsClasses();
        // SetUp runs before each test, but the properties must be published only once per process,
        // so the flag is static.
        static bool published = false;
        if (!published) {
            published = true;
            plat::Published<TGfxHolder>()
                .Property("Font", &TGfxHolder::GetFont, &TGfxHolder::SetFont)
                .Property("Picture", &TGfxHolder::GetPicture, &TGfxHolder::SetPicture);
        }
    }
};

// Reads back the font the context really holds, independent of what the canvas believes it has
// selected.
LOGFONT SelectedFont(HDC dc)
{
    LOGFONT lf;
    ::GetObject(::GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
    return lf;
}

TEST_F(GraphicsClasses, FontSizeAndHeightFollowPixelsPerInch)
{
    struct Case { Integer ppi, size, height; };
    // The height is minus size * ppi / 72, rounded: 9 at 96 gives -12, 8 at 96 gives 10.67 and so
    // -11, and 9 at 120 gives -15.
    const Case cases[] = {{96, 9, -12}, {96, 8, -11}, {96, 12, -16}, {120, 9, -15}, {72, 10, -10}};
    for (const Case& c : cases) {
        TFont f;
        f.SetPixelsPerInch(c.ppi);
        f.SetSize(c.size);
        EXPECT_EQ(f.GetHeight(), c.height) << c.ppi << " " << c.size;
        EXPECT_EQ(f.GetSize(), c.size);
    }
    // Sizes at the ends of the range give a height of the opposite sign (a size whose
    // height leaves the range as MulDiv does, -1), never an overflow.
    const Case extremes[] = {{96, -1610612736, INT32_MAX}, {96, INT32_MIN, 1}, {96, 2000000000, 1}, {96, -10, 13}};
    // At 96 per inch the size is multiplied by 4/3. -1610612736 would give 2147483648, one more
    // than INT32_MAX, and is held there. 2000000000 leaves the range, so the -1 of MulDiv is
    // negated to 1. -10 gives 13.3 and so 13.
    for (const Case& c : extremes) {
        TFont f;
        f.SetSize(c.size);
        EXPECT_EQ(f.GetHeight(), c.height) << c.size;
    }
    // A height's magnitude stays within the range: the most negative one is held one above.
    for (const auto& [set, held] : {std::pair{INT32_MIN, -INT32_MAX}, {INT32_MAX, INT32_MAX}, {-1, -1}, {0, 0}}) {
        TFont f;
        f.SetHeight(set);
        EXPECT_EQ(f.GetHeight(), held) << set;
    }
    // Assigning between resolutions keeps the point size.
    TFont screen, printer;
    screen.SetSize(10);
    printer.SetPixelsPerInch(600);
    printer.Assign(&screen);
    EXPECT_EQ(printer.GetSize(), 10);
    // 10 * 600 / 72 is 83.3, rounded to 83. Had the height been copied instead, the text would
    // come out far too small on the printer.
    EXPECT_EQ(printer.GetHeight(), -83);
}

TEST_F(GraphicsClasses, FontHandleDescribesEveryProperty)
{
    TFont f;
    EXPECT_EQ(f.GetHeight(), DefFontHeight);
    f.SetName("Arial");
    f.SetHeight(-20);
    f.SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
    f.SetCharset(GB2312_CHARSET);
    f.SetPitch(fpFixed);
    f.SetOrientation(900);
    LOGFONT lf;
    ASSERT_EQ(::GetObject(f.GetHandle(), sizeof(lf), &lf), Integer(sizeof(lf)));
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic && lf.lfUnderline && lf.lfStrikeOut);
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    // The two lowest bits hold the pitch; the bits above them describe the font family and are
    // masked away.
    EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);
    // Angles are in tenths of a degree, so 900 stands for text turned by 90 degrees.
    EXPECT_EQ(lf.lfEscapement, 900);

    // A handle set from outside fills the properties back in.
    TFont g;
    // Only weight and italic differ from the first font, so the style read back must lose bold and
    // italic but keep underline and strike-out.
    LOGFONT other = lf;
    other.lfWeight = FW_NORMAL;
    other.lfItalic = 0;
    g.SetHandle(::CreateFontIndirect(&other));
    EXPECT_EQ(g.GetName(), "Arial");
    EXPECT_EQ(g.GetStyle(), (TFontStyles{fsUnderline, fsStrikeOut}));
    EXPECT_EQ(g.GetPitch(), fpFixed);
    EXPECT_EQ(g.GetOrientation(), 900);
}

TEST_F(GraphicsClasses, PenAndBrushHandlesMatchTheirProperties)
{
    TPen pen;
    pen.SetColor(clRed);
    pen.SetStyle(psDash);
    LOGPEN lp;
    ASSERT_GT(::GetObject(pen.GetHandle(), sizeof(lp), &lp), 0);
    // The style word can carry other flags besides the line style, so only the style bits are
    // compared.
    EXPECT_EQ(lp.lopnStyle & PS_STYLE_MASK, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
    pen.SetWidth(3);
    // The handle is asked for again, since one obtained before SetWidth need not describe the new
    // width.
    ASSERT_GT(::GetObject(pen.GetHandle(), sizeof(lp), &lp), 0);
    EXPECT_EQ(lp.lopnWidth.X, 3);

    struct Case { TBrushStyle style; UINT lbStyle; uintptr_t hatch; };
    const Case cases[] = {{bsSolid, BS_SOLID, 0}, {bsClear, BS_HOLLOW, 0},
                          {bsHorizontal, BS_HATCHED, HS_HORIZONTAL}, {bsDiagCross, BS_HATCHED, HS_DIAGCROSS}};
    for (const Case& c : cases) {
        TBrush b;
        // The colour has to come before the style: setting a colour turns a clear brush solid, as
        // the end of this test shows, and the bsClear case would then fail.
        b.SetColor(clBtnFace);
        b.SetStyle(c.style);
        LOGBRUSH lb;
        ASSERT_GT(::GetObject(b.GetHandle(), sizeof(lb), &lb), 0);
        EXPECT_EQ(lb.lbStyle, c.lbStyle);
        // The hatch field has a meaning only for hatched brushes, and a hollow brush has no colour
        // to compare, so both checks depend on the style.
        if (c.lbStyle == BS_HATCHED) {
            EXPECT_EQ(lb.lbHatch, c.hatch);
        }
        if (c.lbStyle != BS_HOLLOW) {
            EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
        }
    }
    // A colour makes a clear brush solid again.
    TBrush b;
    b.SetStyle(bsClear);
    b.SetColor(clRed);
    EXPECT_EQ(b.GetStyle(), bsSolid);
}

TEST_F(GraphicsClasses, CanvasSelectsTheCurrentObjectsAfterEveryChange)
{
    TBitmap bmp;
    bmp.SetSize(4, 4);
    TCanvas* c = bmp.GetCanvas();
    c->GetFont()->SetName("Arial");
    // Asking for the handle brings the context up to date with the current font, pen and brush.
    HDC dc = c->GetHandle();
    EXPECT_STREQ(SelectedFont(dc).lfFaceName, "Arial");
    c->GetFont()->SetStyle({fsItalic});
    // Drawing an empty text paints nothing but still makes the canvas select the changed font into
    // the same context.
    c->TextOut(0, 0, "");
    EXPECT_EQ(SelectedFont(dc).lfItalic, 1);
    c->GetFont()->SetColor(clBlue);
    c->GetPen()->SetMode(pmXor);
    c->GetBrush()->SetStyle(bsCross);
    // No drawing happens in between; fetching the handle is enough to carry the text colour, the
    // pen mode and the background mode over.
    dc = c->GetHandle();
    EXPECT_EQ(::GetTextColor(dc), RGB(0, 0, 255));
    EXPECT_EQ(::GetROP2(dc), R2_XORPEN);
    // A hatched brush leaves the gaps between its lines untouched, so the background is
    // transparent. A solid brush switches it back to opaque, with the brush colour, white by
    // default, as background colour.
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    c->GetBrush()->SetStyle(bsSolid);
    dc = c->GetHandle();
    EXPECT_EQ(::GetBkMode(dc), OPAQUE);
    EXPECT_EQ(::GetBkColor(dc), RGB(255, 255, 255));
}

TEST_F(GraphicsClasses, CanvasSelectsObjectsOnlyWhenTheyChanged)
{
    // The recording context keeps a list of the calls made on it, which shows selections that
    // leave no trace in the pixels.
    HDC dc = plat::CreateRecordingDC(10, 10);
    {
        TCanvas c;
        c.SetHandle(dc);
        c.Rectangle(0, 0, 5, 5);
        c.Rectangle(1, 1, 4, 4);
        c.GetPen()->SetColor(clRed);
        c.LineTo(3, 3);
        std::vector<String> calls;
        for (const plat::DrawCall& call : plat::RecordedCalls(dc)) calls.push_back(call.name);
        // The first Rectangle selects pen and brush with their modes and the second selects
        // nothing. After the colour change only the pen is selected again for LineTo; the
        // untouched brush is not.
        EXPECT_EQ(calls, (std::vector<String>{"SelectPen", "SetROP2", "SelectBrush", "SetBkColor", "SetBkMode",
                                              "Rectangle", "Rectangle",
                                              "SelectPen",   // the stock pen while the pen changes
                                              "SelectPen", "SetROP2", "LineTo"}));
        // The canvas lets go of the context before it is deleted below, so it never holds a dead
        // handle.
        c.SetHandle(nullptr);
    }
    ::DeleteDC(dc);
}

TEST_F(GraphicsClasses, HandlesStillSelectedElsewhereAreDeletedOnceFree)
{
    TFont f;
    HFONT first = f.GetHandle();
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, first);
    f.SetHeight(-30);   // the first handle cannot go while dc holds it
    EXPECT_EQ(::GetObjectType(first), UINT(OBJ_FONT));
    ::SelectObject(dc, old);
    // By now dc has its old font back, so after this further change the first handle must be gone.
    // A type of 0 means that the handle no longer names an object.
    f.SetHeight(-31);
    EXPECT_EQ(::GetObjectType(first), 0u);
    ::DeleteDC(dc);
}

TEST_F(GraphicsClasses, CanvasShapesKeepThePixelRules)
{
    TBitmap bmp;
    FillBitmap(bmp, "......\n......\n......\n......\n");
    TCanvas* c = bmp.GetCanvas();
    c->GetPen()->SetColor(clBlack);
    c->GetBrush()->SetColor(clRed);
    // Right and bottom edges are exclusive: the shape covers columns 0 to 3 and rows 0 to 2. The
    // pen draws the border, which leaves two pixels of row 1 for the brush.
    c->Rectangle(0, 0, 4, 3);
    c->GetPen()->SetColor(clBlue);
    c->MoveTo(0, 3);
    // A line does not paint its end point: from 0 to 5 it colours columns 0 to 4, while the pen
    // position moves on to (5, 3).
    c->LineTo(5, 3);
    EXPECT_EQ(Table(bmp), "####..\n"
                          "#rr#..\n"
                          "####..\n"
                          "bbbbb.\n");
    EXPECT_EQ(c->GetPenPos(), (TPoint{5, 3}));

    // An XOR pen drawn twice leaves the picture as it was.
    std::string before = Table(bmp);
    c->GetPen()->SetMode(pmXor);
    c->GetPen()->SetColor(clWhite);
    for (int i = 0; i < 2; ++i) {
        c->MoveTo(0, 1);
        c->LineTo(6, 1);
    }
    EXPECT_EQ(Table(bmp), before);

    // FillRect and FrameRect use the brush only; a clear brush fills nothing.
    c->GetBrush()->SetColor(clLime);
    // The one-pixel frame runs along columns 2 and 5 and rows 0 and 3, since the right and bottom
    // edges are exclusive. The pen is still in XOR mode, and the plain lime edge shows that it
    // takes no part.
    c->FrameRect(Rect(2, 0, 6, 4));
    c->GetBrush()->SetStyle(bsClear);
    c->FillRect(Rect(0, 0, 6, 4));
    EXPECT_EQ(Table(bmp), "##gggg\n"
                          "#rg#.g\n"
                          "##g#.g\n"
                          "bbgggg\n");
}

TEST_F(GraphicsClasses, BrushBitmapsTileAsPatterns)
{
    TBitmap pattern;
    FillBitmap(pattern, "rb\nbr\n");
    TBitmap bmp;
    FillBitmap(bmp, "....\n....\n....\n");
    bmp.GetCanvas()->GetBrush()->SetBitmap(&pattern);
    bmp.GetCanvas()->FillRect(Rect(0, 0, 4, 3));
    // The pattern repeats from the corner of the bitmap: pixel (x, y) shows pattern pixel (x mod
    // 2, y mod 2), so (3, 2) shows (1, 0), which is blue.
    EXPECT_EQ(Table(bmp), "rbrb\nbrbr\nrbrb\n");
    // Without a bitmap the brush goes back to its plain colour. Filling a single pixel leaves the
    // tiled rest to compare against.
    bmp.GetCanvas()->GetBrush()->SetBitmap(nullptr);
    bmp.GetCanvas()->GetBrush()->SetColor(clLime);
    bmp.GetCanvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(Table(bmp), "gbrb\nbrbr\nrbrb\n");

    // A pattern freed while the brush has it is forgotten, not drawn from freed memory.
    auto* gone = new TBitmap;
    FillBitmap(*gone, "rr\nrr\n");
    TBrush brush;
    brush.SetColor(clLime);
    brush.SetBitmap(gone);
    EXPECT_EQ(brush.GetBitmap(), gone);
    delete gone;
    EXPECT_EQ(brush.GetBitmap(), nullptr);
    // With the pattern gone, the canvas's brush takes over the plain lime.
    bmp.GetCanvas()->SetBrush(&brush);
    bmp.GetCanvas()->FillRect(Rect(0, 0, 4, 3));
    EXPECT_EQ(Table(bmp), "gggg\ngggg\ngggg\n");
}

TEST_F(GraphicsClasses, CanvasPixelsFloodFillAndClipRect)
{
    TBitmap bmp;
    FillBitmap(bmp, ".....\n.###.\n.#.#.\n.###.\n.....\n");
    TCanvas* c = bmp.GetCanvas();
    EXPECT_EQ(c->GetPixels(1, 1), clBlack);
    EXPECT_EQ(c->GetClipRect(), Rect(0, 0, 5, 5));
    c->GetBrush()->SetColor(clRed);
    // Border mode spreads until it meets the given colour, so from the centre the black ring stops
    // it after one pixel.
    c->FloodFill(2, 2, clBlack, fsBorder);
    c->GetBrush()->SetColor(clLime);
    // Surface mode spreads only over the given colour. The white outside the ring is joined up and
    // turns lime, while the ring shields the centre.
    c->FloodFill(0, 0, clWhite, fsSurface);
    c->SetPixels(4, 4, clBlue);
    EXPECT_EQ(Table(bmp), "ggggg\n"
                          "g###g\n"
                          "g#r#g\n"
                          "g###g\n"
                          "ggggb\n");
}

TEST_F(GraphicsClasses, CopyRectAndBrushCopy)
{
    TBitmap src, dst;
    FillBitmap(src, "rb\n#r\n");
    FillBitmap(dst, "....\n....\n");
    dst.GetCanvas()->CopyRect(Rect(0, 0, 2, 2), src.GetCanvas(), Rect(0, 0, 2, 2));
    // The key colour (red) is replaced by the brush.
    dst.GetCanvas()->GetBrush()->SetColor(clYellow);
    // Source row 0, "rb", arrives as "yb" and row 1, "#r", as "#y"; pixels of other colours are
    // copied unchanged.
    dst.GetCanvas()->BrushCopy(Rect(2, 0, 4, 2), &src, Rect(0, 0, 2, 2), clRed);
    EXPECT_EQ(Table(dst), "rbyb\n"
                          "#r#y\n");
}

TEST_F(GraphicsClasses, TextOutMovesThePenAndTextRectMeasures)
{
    TBitmap bmp;
    bmp.SetSize(200, 60);
    TCanvas* c = bmp.GetCanvas();
    c->GetFont()->SetName("Arial");
    c->GetFont()->SetHeight(-13);
    TSize ext = c->TextExtent("Hello");
    EXPECT_GT(ext.cx, 0);
    EXPECT_EQ(c->TextWidth("Hello"), ext.cx);
    EXPECT_EQ(c->TextHeight("Hello"), ext.cy);
    c->TextOut(10, 5, "Hello");
    EXPECT_EQ(c->GetPenPos(), (TPoint{10 + ext.cx, 5}));

    TRect r = Rect(0, 0, 1000, 0);
    String text = "Hello";
    // In measuring mode nothing is drawn: the rectangle goes in 1000 wide and 0 high and comes
    // back with the extent of the text.
    c->TextRect(r, text, {tfCalcRect, tfSingleLine});
    EXPECT_EQ(r.Width(), ext.cx);
    EXPECT_EQ(r.Height(), ext.cy);

    // An end ellipsis shortens the text written back.
    r = Rect(0, 0, c->TextWidth("Hel") + 2, 20);
    text = "Hello world";
    c->TextRect(r, text, {tfEndEllipsis, tfModifyString, tfSingleLine});
    EXPECT_NE(text, "Hello world");
    EXPECT_EQ(text.substr(text.size() - 3), "...");
}

TEST_F(GraphicsClasses, CanvasReportsChangesAndNeedsAHandle)
{
    TBitmap bmp;
    bmp.SetSize(3, 3);
    TCanvas* c = bmp.GetCanvas();
    int changing = 0, changed = 0;
    c->OnChanging = [&](TObject*) { ++changing; };
    c->OnChange = [&](TObject*) { ++changed; };
    c->FillRect(Rect(0, 0, 3, 3));
    c->Rectangle(0, 0, 2, 2);
    // Each drawing call reports exactly one change when it is done. The notice beforehand may come
    // more than once, so only a lower bound is checked.
    EXPECT_EQ(changed, 2);
    EXPECT_GE(changing, 2);

    // A canvas that was never given a context has nothing to draw on: drawing raises an error, and
    // asking whether a handle exists creates none.
    TCanvas bare;
    EXPECT_THROW(bare.LineTo(1, 1), EInvalidOperation);
    EXPECT_FALSE(bare.HandleAllocated());
}

TEST_F(GraphicsClasses, CanvasLockIsRecursiveAndExcludesOtherThreads)
{
    TCanvas c;
    c.Lock();
    c.Lock();
    EXPECT_EQ(c.GetLockCount(), 2);
    // Starts as true, so a false afterwards proves that the other thread ran and was refused.
    std::atomic<bool> got{true};
    // The attempt needs another thread, because the lock is recursive and would let its owner in
    // again. Joining at once makes the result ready to read.
    std::thread([&] { got = c.TryLock(); }).join();
    EXPECT_FALSE(got);
    c.Unlock();
    c.Unlock();
    std::thread([&] {
        got = c.TryLock();
        // The thread that took the lock must also release it; otherwise the count checked at the
        // end would not be 0.
        if (got) c.Unlock();
    }).join();
    EXPECT_TRUE(got);
    EXPECT_EQ(c.GetLockCount(), 0);
}

TEST_F(GraphicsClasses, FontPenAndBrushArePublished)
{
    TFont f;
    std::vector<String> names;
    for (PPropInfo p : GetPropList(&f)) names.push_back(p->Name);
    // The list comes in alphabetical order, not in the order of declaration.
    EXPECT_EQ(names, (std::vector<String>{"Charset", "Color", "Height", "Name", "Orientation", "Pitch", "Size", "Style"}));
    SetSetProp(&f, "Style", "[fsBold,fsUnderline]");
    EXPECT_EQ(f.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
    // Size follows from Height and the resolution, so it can be set and read but is not written to
    // streams.
    EXPECT_FALSE(IsStoredProp(&f, "Size"));
    SetEnumProp(&f, "Pitch", "fpVariable");
    EXPECT_EQ(f.GetPitch(), fpVariable);
    EXPECT_EQ(GetPropInfo(TFont::StaticClass(), "Color")->PropType, plat::ColorTypeInfo());

    TPen pen;
    SetOrdProp(&pen, "Width", 4);
    SetEnumProp(&pen, "Mode", "pmNotXor");
    EXPECT_EQ(pen.GetWidth(), 4);
    EXPECT_EQ(pen.GetMode(), pmNotXor);
    TBrush brush;
    SetEnumProp(&brush, "Style", "bsBDiagonal");
    EXPECT_EQ(brush.GetStyle(), bsBDiagonal);
    EXPECT_EQ(GetClass("TBitmap"), TBitmap::StaticClass());
}

TEST_F(GraphicsClasses, FontsAndPicturesTravelInComponentStreams)
{
    TGfxHolder holder(nullptr);
    holder.SetName("Holder");
    holder.GetFont()->SetName("Arial");
    holder.GetFont()->SetColor(clRed);
    holder.GetFont()->SetStyle({fsBold});
    // The picture starts out empty; asking for its bitmap creates one to paint into.
    FillBitmap(*holder.GetPicture()->GetBitmap(), "rg\nb#\n");
    String text = gfxtest::ComponentToText(&holder);
    EXPECT_NE(text.find("Font.Color = clRed"), String::npos) << text;
    EXPECT_NE(text.find("Font.Style = [fsBold]"), String::npos) << text;
    EXPECT_EQ(text.find("Font.Size"), String::npos) << text;
    EXPECT_NE(text.find("Picture.Data = {"), String::npos) << text;

    // The second holder starts with a default font and an empty picture, so the values checked
    // below must have come out of the text.
    TGfxHolder back(nullptr);
    gfxtest::ComponentFromText(text, &back);
    EXPECT_EQ(back.GetFont()->GetName(), "Arial");
    EXPECT_EQ(back.GetFont()->GetColor(), clRed);
    EXPECT_EQ(back.GetFont()->GetHeight(), holder.GetFont()->GetHeight());
    // The held graphic is tested before GetBitmap is called, because asking for a bitmap could
    // replace a graphic of another type with an empty one and hide the mistake.
    ASSERT_NE(dynamic_cast<TBitmap*>(back.GetPicture()->GetGraphic()), nullptr);
    EXPECT_EQ(Table(*back.GetPicture()->GetBitmap()), "rg\nb#\n");
}

// One small file of each format, made by the classes themselves.
std::vector<std::pair<TGraphicClass, std::vector<Byte>>> Samples()
{
    TBitmap bmp;
    FillBitmap(bmp, "rg\nb#\n");
    std::vector<std::pair<TGraphicClass, std::vector<Byte>>> out;
    out.emplace_back(TBitmap::StaticClass(), bmp.SaveToBytes());
    TPNGObject png;
    png.Assign(&bmp);
    out.emplace_back(TPNGObject::StaticClass(), png.SaveToBytes());
    TJPEGImage jpg;
    jpg.Assign(&bmp);
    out.emplace_back(TJPEGImage::StaticClass(), jpg.SaveToBytes());
    TGIFImage gif;
    gif.Assign(&bmp);
    out.emplace_back(TGIFImage::StaticClass(), gif.SaveToBytes());
    TIcon ico;
    ico.Assign(&bmp);
    out.emplace_back(TIcon::StaticClass(), ico.SaveToBytes());
    TMetafile mf;
    // The size is set by hand to match the 2 x 2 bitmap, since the detection test expects a width
    // of 2 from every sample. The canvas has its own block so that it is gone before the metafile
    // is saved.
    mf.SetWidth(2);
    mf.SetHeight(2);
    { TMetafileCanvas mc(&mf, nullptr); mc.Rectangle(0, 0, 2, 2); }
    out.emplace_back(TMetafile::StaticClass(), mf.SaveToBytes());
    return out;
}

TEST_F(GraphicsClasses, PictureFindsTheFormatByContent)
{
    for (auto& [cls, data] : Samples()) {
        // Only the bytes are passed in, so the class must be recognised from the content alone.
        EXPECT_EQ(TPicture::DetectClass(data), cls) << cls->Name;
        // The extension does not matter when the content is known.
        gfxtest::TempFile file(".dat");
        plat::WriteFileBytes(file.name, data);
        TPicture pic;
        pic.LoadFromFile(file.name);
        ASSERT_NE(pic.GetGraphic(), nullptr);
        EXPECT_EQ(pic.GetGraphic()->ClassType(), cls);
        EXPECT_EQ(pic.GetWidth(), 2) << cls->Name;
    }
    EXPECT_EQ(TPicture::DetectClass({'h', 'e', 'l', 'l', 'o'}), nullptr);
}

TEST_F(GraphicsClasses, PictureFallsBackToTheExtension)
{
    gfxtest::TempFile unknown(".xyz"), bitmap(".bmp");
    plat::WriteFileBytes(unknown.name, {1, 2, 3, 4});
    plat::WriteFileBytes(bitmap.name, {1, 2, 3, 4});
    TPicture pic;
    try {
        // Neither the content nor the extension is known here, so the message names the extension.
        pic.LoadFromFile(unknown.name);
        FAIL() << "loaded unknown data";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
    }
    // A .bmp file goes to the bitmap class, which finds the data damaged.
    EXPECT_THROW(pic.LoadFromFile(bitmap.name), EInvalidGraphic);
    // The lookup ignores case and accepts the leading dot.
    EXPECT_EQ(TPicture::FindGraphicClassByExtension(".JPG"), TJPEGImage::StaticClass());
    String filter = TPicture::GraphicFilter(TBitmap::StaticClass());
    // The first entry gathers the extensions of the class and the next names the format; with a
    // single extension both hold the same pattern.
    EXPECT_EQ(filter, "All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp");
}

TEST_F(GraphicsClasses, PictureHoldsCopiesAndForcesTypes)
{
    TBitmap bmp;
    FillBitmap(bmp, "rg\n");
    TPicture pic;
    int changes = 0;
    pic.OnChange = [&](TObject*) { ++changes; };
    // The picture takes a copy, so the later change to bmp must not reach it, and the caller goes
    // on owning bmp.
    pic.SetGraphic(&bmp);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(pic.GetGraphic(), &bmp);
    bmp.GetCanvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(pic.GetBitmap()->GetCanvas()->GetPixels(0, 0), clRed);
    // Changing the held graphic notifies the picture.
    pic.GetBitmap()->GetCanvas()->SetPixels(1, 0, clBlue);
    // The count rises by exactly one, so neither fetching the bitmap nor reading a pixel counts as
    // a change.
    EXPECT_EQ(changes, 2);

    TPicture copy;
    copy.Assign(&pic);
    EXPECT_EQ(copy.GetWidth(), 2);
    TBitmap out;
    out.Assign(&copy);   // through the picture's AssignTo
    // Red is left from the copy made before bmp was changed, and blue was painted on the held
    // bitmap itself.
    EXPECT_EQ(Table(out), "rb\n");

    // Asking for an icon replaces the bitmap by an empty icon.
    EXPECT_TRUE(pic.GetIcon()->GetEmpty());
    EXPECT_EQ(pic.GetWidth(), 0);
    // Assigning nothing drops the held graphic and leaves the picture empty.
    pic.Assign(nullptr);
    EXPECT_EQ(pic.GetGraphic(), nullptr);
}

} // namespace
