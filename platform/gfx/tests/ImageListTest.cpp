/*
 * Checks TImageList mainly through the pixels it draws: small images are written as text pictures,
 * added to a list, drawn over a known background and read back as text. Tests of editing, overlays
 * and streaming share a strip of three shapes (a plus, an H and a ring), so a result shows which
 * image sits at an index. Calls within a test build on each other, and an edit moves the indexes
 * that later lines use. Change notification and dragging are checked by a counter and state
 * queries instead of pixels.
 */
#include "platform/gfx/ImageList.h"

#include "GraphicsFixtures.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Icon.h"

#include <gtest/gtest.h>

using gfxtest::FillBitmap;
using gfxtest::Table;

namespace {

// Three 3 x 3 images in a strip; yellow is the mask colour.
void Strip(TBitmap& bmp)
{
    // AddMasked cuts this 9 x 3 picture at every third column, giving images 0 to 2. The
    // bottom-left pixel must stay yellow, as one test takes the mask colour from there.
    FillBitmap(bmp, "yry#y#bbb\n"
                    "rrr###byb\n"
                    "yry#y#bbb\n");
}

std::string DrawOn(TCustomImageList& list, Integer index, bool enabled = true, const char* background = "...\n...\n...\n")
{
    // A pixel the image leaves transparent keeps its background letter, so the result tells masked
    // pixels from drawn ones.
    TBitmap dst;
    FillBitmap(dst, background);
    list.Draw(dst.GetCanvas(), 0, 0, index, enabled);
    return Table(dst);
}

TEST(GfxImageList, SplitsStripsAndDrawsTransparent)
{
    TImageList list(3, 3);
    TBitmap strip;
    Strip(strip);
    EXPECT_EQ(list.AddMasked(&strip, clYellow), 0);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(DrawOn(list, 0), ".r.\nrrr\n.r.\n");
    EXPECT_EQ(DrawOn(list, 1), "#.#\n###\n#.#\n");
    EXPECT_EQ(DrawOn(list, 2, true, "ggg\nggg\nggg\n"), "bbb\nbgb\nbbb\n");

    // A background colour fills the transparent pixels; without masks nothing is.
    list.SetBkColor(clLime);
    EXPECT_EQ(DrawOn(list, 0), "grg\nrrr\ngrg\n");
    list.SetBkColor(clNone);
    // The mask colour was kept in the picture: with masks off, yellow is drawn again.
    list.SetMasked(false);
    EXPECT_EQ(DrawOn(list, 0), "yry\nrrr\nyry\n");
}

TEST(GfxImageList, EditsKeepTheOrder)
{
    TImageList list(3, 3);
    TBitmap strip;
    Strip(strip);
    list.AddMasked(&strip, clDefault);   // the bottom-left pixel: yellow
    // The order goes from plus, H, ring to H, ring, plus; deleting index 0 then drops the H, so
    // the ring is first.
    list.Move(0, 2);
    EXPECT_EQ(DrawOn(list, 2), ".r.\nrrr\n.r.\n");
    list.Delete(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(DrawOn(list, 0), "bbb\nb.b\nbbb\n");
    TBitmap one;
    FillBitmap(one, "ggg\nggg\nggg\n");
    list.Insert(0, &one, nullptr);
    EXPECT_EQ(DrawOn(list, 0), "ggg\nggg\nggg\n");
    list.Replace(1, &one, nullptr);
    EXPECT_EQ(DrawOn(list, 1), "ggg\nggg\nggg\n");
    // A list adds its own images again after them.
    list.AddImages(&list);
    ASSERT_EQ(list.GetCount(), 6);
    for (Integer i = 0; i < 3; ++i)
        EXPECT_EQ(DrawOn(list, i + 3), DrawOn(list, i)) << i;
    // Removing from the end keeps the lower indexes steady and leaves the first three images.
    list.Delete(5);
    list.Delete(4);
    list.Delete(3);
    EXPECT_THROW(list.Delete(7), EInvalidOperation);
    EXPECT_THROW(list.Insert(9, &one, nullptr), EInvalidOperation);
    // Index -1 empties the list, while index 7 in a list of three raises.
    list.Delete(-1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(GfxImageList, MasksIconsAndBitmapsOut)
{
    TImageList list(3, 3);
    TBitmap image, mask;
    FillBitmap(image, "rrr\nrrr\nrrr\n");
    // Black mask pixels keep the image and the others let the background through, so just the four
    // corners stay red.
    FillBitmap(mask, "#.#\n...\n#.#\n");
    list.Add(&image, &mask);
    EXPECT_EQ(DrawOn(list, 0), "r.r\n...\nr.r\n");

    TBitmap out, outMask;
    list.GetBitmap(0, &out);
    EXPECT_EQ(Table(out), "r.r\n...\nr.r\n");
    list.GetMaskBitmap(0, &outMask);
    EXPECT_EQ(Table(outMask), "#.#\n...\n#.#\n");

    BITMAP strip;
    ASSERT_GT(::GetObject(list.GetImageBitmap(), sizeof(strip), &strip), 0);
    EXPECT_EQ(strip.bmWidth, 3);
    TBitmap maskStrip;
    // A copy is handed over, so the bitmap does not hold the list's own mask handle.
    maskStrip.SetHandle(plat::CopyBitmap(list.GetMaskBitmap()));
    EXPECT_EQ(Table(maskStrip), "#.#\n...\n#.#\n");

    TIcon icon;
    list.GetIcon(0, &icon);
    TImageList other(3, 3);
    other.AddIcon(&icon);
    // Drawn over blue to show that the icon carried the mask along: five pixels let the blue
    // through.
    EXPECT_EQ(DrawOn(other, 0, true, "bbb\nbbb\nbbb\n"), "rbr\nbbb\nrbr\n");
}

TEST(GfxImageList, DisabledImagesAreEtched)
{
    TImageList list(3, 3);
    TBitmap strip;
    Strip(strip);
    list.AddMasked(&strip, clYellow);
    const plat::test::Legend legend = {{'s', ColorToRGB(clBtnShadow)},
                                       {'h', ColorToRGB(clBtnHighlight)},
                                       {'f', ColorToRGB(clBtnFace)}};
    TBitmap dst;
    dst.SetSize(4, 4);
    dst.GetCanvas()->GetBrush()->SetColor(clBtnFace);
    dst.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
    // The plus has its centre at (1, 1), so the highlight's centre is at (2, 2); its top (2, 1)
    // and left (1, 2) arms fall on shadow pixels and stay hidden.
    list.Draw(dst.GetCanvas(), 0, 0, 0, false);
    // The shadow shape, and its highlight copy one pixel down and right where the
    // shadow does not cover it.
    EXPECT_EQ(Table(dst, legend), "fsff\n"
                                  "sssf\n"
                                  "fshh\n"
                                  "ffhf\n");
    // Etching paints in other colours, but the caller's brush must come back unchanged.
    EXPECT_EQ(dst.GetCanvas()->GetBrush()->GetColor(), clBtnFace);
}

TEST(GfxImageList, SelectedImagesBlendTheBlendColour)
{
    TImageList list(1, 1);
    TBitmap black;
    FillBitmap(black, "#\n");
    list.Add(&black, nullptr);
    list.SetBlendColor(clWhite);
    TBitmap dst;
    FillBitmap(dst, ".\n");
    list.Draw(dst.GetCanvas(), 0, 0, 0, plat::dsSelected, itImage);
    // Half white over black is 127.5 and the quarter used for focus is 63.75; a margin of 1
    // accepts either rounding.
    EXPECT_NEAR(GetRValue(COLORREF(dst.GetCanvas()->GetPixels(0, 0))), 128, 1);
    list.Draw(dst.GetCanvas(), 0, 0, 0, plat::dsFocus, itImage);
    EXPECT_NEAR(GetRValue(COLORREF(dst.GetCanvas()->GetPixels(0, 0))), 64, 1);
}

TEST(GfxImageList, ChangeLinksHearEveryChange)
{
    auto list = std::make_unique<TImageList>(nullptr);
    TChangeLink link;
    int heard = 0;
    link.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, list.get());
        ++heard;
    };
    list->RegisterChanges(&link);
    EXPECT_EQ(link.GetSender(), list.get());
    TBitmap one;
    FillBitmap(one, std::string(16, 'r') + "\n");
    list->AddMasked(&one, clNone);
    list->SetBkColor(clRed);
    list->BeginUpdate();
    list->Clear();
    list->SetWidth(8);
    list->EndUpdate();
    // One call each for the add and the background colour, and one for Clear and SetWidth
    // together, held back until EndUpdate.
    EXPECT_EQ(heard, 3);
    // The link outlives the list here, so the list has to clear the link's sender as it goes.
    list.reset();
    EXPECT_EQ(link.GetSender(), nullptr);
}

TEST(GfxImageList, LoadsEmbeddedStrips)
{
    TImageList list(7, 4);
    EXPECT_TRUE(list.ResourceLoad(rtBitmap, "GDSORTUP", clWhite));
    EXPECT_EQ(list.GetCount(), 1);
    // A missing resource or file is reported by the return value, not by an exception.
    EXPECT_FALSE(list.ResourceLoad(rtBitmap, "NO_SUCH_PICTURE", clWhite));
    EXPECT_FALSE(list.FileLoad(rtBitmap, "/nonexistent/strip.bmp", clWhite));
}

} // namespace

namespace {

TEST(GfxImageList, OverlaysDrawOnTopAndFollowTheirImage)
{
    TImageList list(3, 3);
    TBitmap strip;
    Strip(strip);
    list.AddMasked(&strip, clYellow);   // a red plus, a black H, a blue ring
    EXPECT_TRUE(list.Overlay(0, 1));
    EXPECT_FALSE(list.Overlay(3, 0));
    EXPECT_FALSE(list.Overlay(0, MaxOverlay + 1));
    auto overlaid = [&](Integer index, TOverlay overlay) {
        TBitmap dst;
        FillBitmap(dst, "...\n...\n...\n");
        list.DrawOverlay(dst.GetCanvas(), 0, 0, index, overlay);
        return Table(dst);
    };
    // Plus over ring: the plus covers the ring's hole and the middle of each side, leaving blue
    // corners.
    EXPECT_EQ(overlaid(2, 1), "brb\nrrr\nbrb\n");
    EXPECT_EQ(overlaid(2, 5), "bbb\nb.b\nbbb\n");   // nothing registered as overlay 5
    // A background colour fills the image's holes, never the overlay's.
    list.SetBkColor(clLime);
    // Lime appears nowhere: the H's two holes lie under the plus, and the plus's own corners leave
    // the H visible.
    EXPECT_EQ(overlaid(1, 1), "#r#\nrrr\n#r#\n");
    list.SetBkColor(clNone);

    // The overlay stays with its image when others move, and goes with it.
    list.Move(0, 2);   // the plus is now image 2
    EXPECT_EQ(overlaid(1, 1), "brb\nrrr\nbrb\n");
    TBitmap one;
    FillBitmap(one, "ggg\nggg\nggg\n");
    list.Insert(0, &one, nullptr);   // and now image 3
    EXPECT_EQ(overlaid(0, 1), "grg\nrrr\ngrg\n");
    list.Delete(3);
    EXPECT_EQ(overlaid(0, 1), "ggg\nggg\nggg\n");
}

TEST(GfxImageList, ImagesTravelInComponentStreams)
{
    TImageList list(3, 3);
    list.SetName("Glyphs");
    TBitmap strip;
    Strip(strip);
    list.AddMasked(&strip, clYellow);
    list.Overlay(0, 2);
    String text = gfxtest::ComponentToText(&list);
    EXPECT_NE(text.find("Bitmap = {"), String::npos) << text;

    // Starts at 16 x 16 to show that the image size comes from the stream.
    TImageList back(16, 16);
    gfxtest::ComponentFromText(text, &back);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetWidth(), 3);
    for (Integer i = 0; i < 3; ++i) {
        EXPECT_EQ(DrawOn(back, i), DrawOn(list, i)) << i;
        // A second background is needed, since on one alone a transparent pixel looks the same as
        // an opaque one of that colour.
        EXPECT_EQ(DrawOn(back, i, true, "ggg\nggg\nggg\n"), DrawOn(list, i, true, "ggg\nggg\nggg\n")) << i;
    }
    TBitmap dst;
    FillBitmap(dst, "...\n...\n...\n");
    back.DrawOverlay(dst.GetCanvas(), 0, 0, 2, 2);
    EXPECT_EQ(Table(dst), "brb\nrrr\nbrb\n");

    // An empty list writes no images; damaged images are refused.
    TImageList empty(3, 3);
    empty.SetName("None");
    EXPECT_EQ(gfxtest::ComponentToText(&empty).find("Bitmap"), String::npos);
    size_t at = text.find("54494C31");   // the signature, in hex
    ASSERT_NE(at, String::npos);
    String damaged = text;
    damaged.replace(at, 8, "58585858");
    TImageList bad(3, 3);
    EXPECT_THROW(gfxtest::ComponentFromText(damaged, &bad), EReadError);
    String cut = text;
    // The count's eight digits follow the signature's eight, so patching at + 8 leaves the
    // signature valid and the count alone is refused.
    cut.replace(at + 8, 8, "FFFFFF7F");   // an impossible image count
    EXPECT_THROW(gfxtest::ComponentFromText(cut, &bad), EReadError);
}

} // namespace

// Dragging an image: the chosen image and hot spot, the window it is locked to, where it
// is and whether it shows; every step refuses when no drag is on.
TEST(GfxImageList, DragImagesKeepTheirStateThroughADrag)
{
    TImageList list(3, 3);
    // Made-up handles: no window is created, as the test checks just the state the list keeps.
    const HWND window = reinterpret_cast<HWND>(uintptr_t(0x10010));
    const HWND other = reinterpret_cast<HWND>(uintptr_t(0x10020));
    EXPECT_FALSE(list.BeginDrag(window, 1, 1));   // no images
    TBitmap strip;
    Strip(strip);
    list.AddMasked(&strip, clYellow);
    EXPECT_FALSE(list.SetDragImage(3, 0, 0));
    EXPECT_TRUE(list.SetDragImage(2, 1, 2));
    EXPECT_EQ(list.GetHotSpot(), (TPoint{1, 2}));
    EXPECT_EQ(static_cast<TCustomImageList&>(list).GetHotSpot(), (TPoint{1, 2}));
    EXPECT_FALSE(list.DragMove(5, 5));
    EXPECT_FALSE(list.DragLock(window, 0, 0));

    EXPECT_TRUE(list.BeginDrag(window, 4, 5));
    EXPECT_TRUE(list.GetDragging());
    EXPECT_FALSE(list.BeginDrag(window, 4, 5));
    EXPECT_TRUE(list.GetDragImageVisible());
    EXPECT_TRUE(list.DragMove(7, 8));
    EXPECT_EQ(list.GetDragPosition(), (TPoint{7, 8}));
    list.HideDragImage();
    EXPECT_FALSE(list.GetDragImageVisible());
    list.ShowDragImage();
    EXPECT_FALSE(list.DragLock(window, 0, 0));    // locked there already
    // Moving the lock to another window needs no DragUnlock first.
    EXPECT_TRUE(list.DragLock(other, 1, 1));
    EXPECT_EQ(list.GetDragWindow(), other);
    list.DragUnlock();
    EXPECT_FALSE(list.GetDragImageVisible());
    list.ShowDragImage();                          // nothing to show on
    EXPECT_FALSE(list.GetDragImageVisible());
    EXPECT_TRUE(list.EndDrag());
    EXPECT_FALSE(list.GetDragging());
    EXPECT_FALSE(list.EndDrag());
    // A list that was given no drag image reports (0, 0).
    EXPECT_EQ(TCustomImageList(nullptr).GetHotSpot(), TPoint{});
}
