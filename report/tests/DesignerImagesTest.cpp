// The designer's shared button pictures, the wizard registry's readers of them, the report
// objects' pictures and the wizards' pictures.
#include "report/rptDesignerImages.h"
#include "report/rptDialogComponent.h"
#include "report/rptPreviewWindow.h"

#include "TestDesigner.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Image Index of the list drawn on white: the colours it puts down.
std::vector<TColor> Drawn(TCustomImageList* List, Integer Index)
{
    // The size comes from the list, so the same helper serves the 16 by 16 button lists and the 32
    // by 32 wizard list.
    const Integer w = List->GetWidth(), h = List->GetHeight();
    TBitmap cell;
    cell.SetPixelFormat(pf24bit);
    cell.SetSize(w, h);
    TCanvas* canvas = cell.GetCanvas();
    // The ground is painted before the picture, so each pixel the picture leaves transparent stays
    // white.
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, w, h));
    List->Draw(canvas, 0, 0, Index);
    // Pixels are stored row by row, so the first entry is the top left corner, and a 16 by 16
    // picture gives 256 entries. The tests use that first entry to see whether the corner is
    // transparent.
    std::vector<TColor> colours;
    for (Integer y = 0; y < h; ++y)
        for (Integer x = 0; x < w; ++x)
            colours.push_back(canvas->GetPixels(x, y));
    return colours;
}

bool Holds(const std::vector<TColor>& Colours, TColor Colour)
{
    // The match is exact, so a system colour has to go through ColorToRGB before it is looked for
    // among pixels.
    return std::find(Colours.begin(), Colours.end(), Colour) != Colours.end();
}

// A 16 by 16 picture: a red square on fuchsia.
std::unique_ptr<TBitmap> RedSquare()
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(16, 16);
    bitmap->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    bitmap->GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    bitmap->GetCanvas()->GetBrush()->SetColor(clRed);
    // The right and bottom edges are exclusive: the square covers pixels 4 to 11 each way and
    // leaves a fuchsia margin four pixels wide, corners included.
    bitmap->GetCanvas()->FillRect(Rect(4, 4, 12, 12));
    return bitmap;
}

class TtestWizard : public TrptCustomWizard {
    TALO_CLASS(TtestWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    // This static hides the base's for this class alone. TtestOtherWizard declares none, which
    // lets the registry test compare a wizard's own description with the inherited one.
    static String GetDescription() { return "A test report"; }
    bool Execute() override { return true; }
};

class TtestOtherWizard : public TrptCustomWizard {
    TALO_CLASS(TtestOtherWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    bool Execute() override { return false; }
};

// The list's pictures side by side on olive, to put the list back as it was.
std::unique_ptr<TBitmap> WizardImagesStrip(TCustomImageList* List)
{
    auto strip = std::make_unique<TBitmap>();
    strip->SetPixelFormat(pf24bit);
    strip->SetSize(32 * List->GetCount(), 32);
    // The olive ground fills what the pictures leave transparent. When the strip is handed back to
    // SetWizardButtonImages, the olive corner of a picture is what marks its transparent colour
    // again.
    strip->GetCanvas()->GetBrush()->SetColor(clOlive);
    strip->GetCanvas()->FillRect(Rect(0, 0, strip->GetWidth(), 32));
    for (Integer i = 0; i < List->GetCount(); ++i) List->Draw(strip->GetCanvas(), 32 * i, 0, i);
    return strip;
}

} // namespace

// A picture of the designer's list shows the colour on a transparent corner, and its
// greyed twin shows the button shadow instead.
void ExpectDesignerPicture(Integer Index, TColor Colour)
{
    const std::vector<TColor> shown = Drawn(rptDesignerButtonImages(), Index);
    EXPECT_TRUE(Holds(shown, Colour)) << Index;
    // White here is the ground showing through the corner, not a colour of the picture.
    EXPECT_EQ(shown.front(), clWhite) << Index;
    const std::vector<TColor> greyed = Drawn(rptDesignerDisabledButtonImages(), Index);
    EXPECT_FALSE(Holds(greyed, Colour)) << Index;
    // clBtnShadow is a system colour, while the drawn pixels are plain RGB values, hence the
    // conversion.
    EXPECT_TRUE(Holds(greyed, ColorToRGB(clBtnShadow))) << Index;
}

TEST(DesignerImages, TheSurfacesPicturesSitAtTheirIndexesWithGreyedTwins)
{
    TCustomImageList* images = rptDesignerButtonImages();
    // Index 99 is read below, so at least 100 pictures must exist; the assertion stops the test
    // before a picture is drawn from beyond the end.
    ASSERT_GE(images->GetCount(), 100);
    EXPECT_EQ(rptDesignerDisabledButtonImages()->GetCount(), images->GetCount());
    const struct {
        Integer index;
        TColor colour;   // one colour the picture shows
    } pictures[] = {{53, clYellow}, {54, clNavy}, {99, clSilver}};
    for (const auto& p : pictures) ExpectDesignerPicture(p.index, p.colour);
    // A blank place leaves all 256 pixels of the white ground untouched.
    for (Integer blank : {4, 57})
        EXPECT_EQ(Drawn(images, blank), std::vector<TColor>(256, clWhite)) << blank;
}

TEST(DesignerImages, TheDataTreesAndWatchListsPicturesSitAtTheirIndexes)
{
    // ExpectDesignerPicture also requires the colour to be gone from the greyed twin, so a row
    // must name a colour that greying removes.
    const struct {
        Integer index;
        TColor colour;
    } pictures[] = {{52, clBlack}, {66, clYellow}, {68, clRed},  {72, clNavy},  {73, clBlue}, {74, clGreen},
                    {78, clLime},  {79, clYellow}, {80, clBlue}, {97, clLime}, {98, clRed}};
    for (const auto& p : pictures) ExpectDesignerPicture(p.index, p.colour);
}

TEST(DesignerImages, TheReportTreesPicturesSitInTheObjectList)
{
    TCustomImageList* images = rptObjectButtonImages();
    // The highest index in the table is 40, which needs 41 pictures.
    ASSERT_GE(images->GetCount(), 41);
    const struct {
        Integer index;
        TColor colour;
    } pictures[] = {{34, clNavy}, {35, clWhite}, {36, clSilver}, {37, clYellow}, {40, clNavy}};
    for (const auto& p : pictures) {
        const std::vector<TColor> shown = Drawn(images, p.index);
        EXPECT_TRUE(Holds(shown, p.colour)) << p.index;
        // An empty cell would show only the white ground, so the black proves that something was
        // drawn at this index.
        EXPECT_TRUE(Holds(shown, clBlack)) << p.index;
        EXPECT_EQ(shown.front(), clWhite) << p.index;
    }
}

TEST(DesignerImages, AppendedPicturesGoIntoBothLists)
{
    auto strip = std::make_unique<TBitmap>();
    strip->SetPixelFormat(pf24bit);
    strip->SetSize(32, 16);
    auto square = RedSquare();
    strip->GetCanvas()->Draw(0, 0, square.get());
    strip->GetCanvas()->Draw(16, 0, square.get());
    // The list is shared and the pictures added here stay in it, so this test and later ones count
    // from the current size and not from a fixed number.
    const Integer before = rptDesignerButtonImages()->GetCount();
    // The call returns the index of the first picture it added, which equals the old count; the
    // strip's second picture is then at before + 1.
    EXPECT_EQ(rptAddDesignerButtonImages(strip.get(), clFuchsia), before);
    EXPECT_EQ(rptDesignerButtonImages()->GetCount(), before + 2);
    EXPECT_EQ(rptDesignerDisabledButtonImages()->GetCount(), before + 2);
    EXPECT_TRUE(Holds(Drawn(rptDesignerButtonImages(), before + 1), clRed));
    EXPECT_EQ(Drawn(rptDesignerButtonImages(), before + 1)[0], clWhite);
    EXPECT_FALSE(Holds(Drawn(rptDesignerDisabledButtonImages(), before + 1), clRed));
}

TEST(DesignerImages, PicturesAppendedBeforeTheGreyedListIsAskedForAreGreyedToo)
{
    // From a fresh start: a module appends its strip, and only then is the greyed list
    // asked for; after that, an appended picture is greyed as it comes.
    plat::FreeDesignerButtonImages();
    auto strip = std::make_unique<TBitmap>();
    strip->SetPixelFormat(pf24bit);
    strip->SetSize(16, 16);
    auto square = RedSquare();
    strip->GetCanvas()->Draw(0, 0, square.get());
    // This append happens while no greyed list exists yet, so its grey form can only come from the
    // list's later creation.
    const Integer first = rptAddDesignerButtonImages(strip.get(), clFuchsia);
    TCustomImageList* greyed = rptDesignerDisabledButtonImages();
    EXPECT_EQ(greyed->GetCount(), rptDesignerButtonImages()->GetCount());
    const Integer second = rptAddDesignerButtonImages(strip.get(), clFuchsia);
    // The pointer was fetched before the second append, so the greyed list has to grow in place.
    // The second picture is the last one, which makes the count its index plus one.
    EXPECT_EQ(greyed->GetCount(), second + 1);
    for (Integer index : {first, second}) {
        EXPECT_TRUE(Holds(Drawn(rptDesignerButtonImages(), index), clRed)) << index;
        EXPECT_FALSE(Holds(Drawn(greyed, index), clRed)) << index;
        EXPECT_TRUE(Holds(Drawn(greyed, index), ColorToRGB(clBtnShadow))) << index;
    }
    // After the fresh start the program's own pictures are back at their indexes, with the
    // appended ones behind them.
    ExpectDesignerPicture(54, clNavy);
}

TEST(DesignerImages, AWizardsBitmapJoinsTheImagesOnce)
{
    // The test keeps ownership of the bitmap. It is declared before the registry and so outlives
    // it, and both items below point to the same one.
    auto bitmap = RedSquare();
    TrptWizardCollection registry;
    // Items are numbered in the order of registration, so this wizard is item 0, the next item 1
    // and the bare base class item 2.
    registry.RegisterWizard<TtestWizard>(-1);
    registry.RegisterWizard<TtestOtherWizard>(7);
    registry.RegisterWizard(TrptCustomWizard::StaticClass(), -1);   // neither bitmap nor image
    registry.GetItem(0)->Bitmap = bitmap.get();
    registry.GetItem(1)->Bitmap = bitmap.get();   // has its image already

    const Integer before = rptDesignerButtonImages()->GetCount();
    EXPECT_EQ(registry.ImageIndexOf(0), before);
    // The first call appended the bitmap and stored its index in the item; asking again must give
    // that index and not append a second copy.
    EXPECT_EQ(registry.ImageIndexOf(0), before);
    EXPECT_EQ(registry.GetItem(0)->ImageIndex, before);
    EXPECT_EQ(registry.ImageIndexOf(1), 7);
    EXPECT_EQ(registry.ImageIndexOf(2), -1);
    // Four queries over three items add one picture: item 0 adds it once, item 1 keeps its given
    // index 7, and item 2 has nothing to add.
    EXPECT_EQ(rptDesignerButtonImages()->GetCount(), before + 1);
    EXPECT_TRUE(Holds(Drawn(rptDesignerButtonImages(), before), clRed));

    EXPECT_EQ(registry.DescriptionOf(0), "A test report");
    EXPECT_EQ(registry.DescriptionOf(1), "");   // the base's
    EXPECT_EQ(registry.DescriptionOf(2), "");
}

TEST(DesignerImages, AWizardWorksOnItsDesignersReport)
{
    TrptReport report(nullptr);
    TtestDesigner designer(&report);
    // The designer becomes the wizard's owner, so the wizard is made on the heap and not deleted
    // here.
    auto* wizard = new TtestWizard(&designer);
    EXPECT_EQ(wizard->GetDesigner(), &designer);
    EXPECT_EQ(wizard->GetReport(), &report);
    EXPECT_EQ(wizard->GetOwner(), &designer);
    // Without a designer there is no report to reach, and both getters answer null instead of
    // failing.
    TtestWizard loose(nullptr);
    EXPECT_EQ(loose.GetDesigner(), nullptr);
    EXPECT_EQ(loose.GetReport(), nullptr);
}

// The wizards' 32 by 32 pictures: the program's own strip, and strips that wizards bring,
// cut into pictures with their corner colour transparent.
TEST(WizardImages, TheProgramsStripGivesSixDistinctPicturesOnATransparentGround)
{
    TCustomImageList* images = GetResources()->GetWizardButtonImages();
    EXPECT_EQ(images->GetWidth(), 32);
    EXPECT_EQ(images->GetHeight(), 32);
    ASSERT_GE(images->GetCount(), 6);
    // A set keeps one copy of equal pixel vectors, so two identical pictures among the six would
    // leave its size at 5.
    std::set<std::vector<TColor>> pictures;
    for (Integer i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::vector<TColor> shown = Drawn(images, i);
        EXPECT_EQ(shown.front(), clWhite);   // the olive corner lets the ground through
        EXPECT_FALSE(Holds(shown, clOlive));
        EXPECT_TRUE(Holds(shown, clBlack));
        pictures.insert(shown);
    }
    EXPECT_EQ(pictures.size(), 6u);
    // The wizard's picture carries its wand's yellow star, the template its blue header.
    EXPECT_TRUE(Holds(Drawn(images, 1), clYellow));
    EXPECT_TRUE(Holds(Drawn(images, 5), clBlue));
}

TEST(WizardImages, AStripIsCutIntoPicturesAppendedOrInPlaceOfTheList)
{
    TCustomImageList* images = GetResources()->GetWizardButtonImages();
    // The list is shared with the rest of the program, so its pictures are copied before the test
    // changes them and put back at the end.
    const std::unique_ptr<TBitmap> saved = WizardImagesStrip(images);
    const Integer before = images->GetCount();

    // Two pictures on fuchsia: a red square, then a green one.
    TBitmap strip;
    strip.SetPixelFormat(pf24bit);
    strip.SetSize(64, 32);
    TCanvas* canvas = strip.GetCanvas();
    canvas->GetBrush()->SetColor(clFuchsia);
    canvas->FillRect(Rect(0, 0, 64, 32));
    canvas->GetBrush()->SetColor(clRed);
    canvas->FillRect(Rect(8, 8, 24, 24));
    canvas->GetBrush()->SetColor(clGreen);
    // The second cell starts at x = 32, so 40 to 56 is the same square as the red one, moved one
    // cell to the right.
    canvas->FillRect(Rect(40, 8, 56, 24));

    GetResources()->SetWizardButtonImages(&strip, false);
    ASSERT_EQ(images->GetCount(), before + 2);
    const std::vector<TColor> red = Drawn(images, before);
    EXPECT_TRUE(Holds(red, clRed));
    // No transparent colour is passed in; the fuchsia vanishes because it is the colour of the
    // picture's corner.
    EXPECT_FALSE(Holds(red, clFuchsia));
    EXPECT_TRUE(Holds(Drawn(images, before + 1), clGreen));

    // With true the old pictures go and only the strip's two remain. The list object itself stays,
    // so the pointer fetched at the top is still used.
    GetResources()->SetWizardButtonImages(&strip, true);
    EXPECT_EQ(images->GetCount(), 2);
    EXPECT_TRUE(Holds(Drawn(images, 0), clRed));

    // Strips of several rows are cut row by row.
    const struct {
        Integer width, height, images;
    } strips[] = {{32, 32, 1}, {64, 32, 2}, {64, 64, 4}, {96, 64, 6}};
    // The count is columns times rows of 32 pixel cells: 96 by 64 gives 3 x 2 = 6. The bitmaps are
    // left unpainted because only the count matters, and each round replaces the list, so counts
    // do not add up.
    for (const auto& s : strips) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        TBitmap cells;
        cells.SetPixelFormat(pf24bit);
        cells.SetSize(s.width, s.height);
        GetResources()->SetWizardButtonImages(&cells, true);
        EXPECT_EQ(images->GetCount(), s.images);
    }

    GetResources()->SetWizardButtonImages(saved.get(), true);
    EXPECT_EQ(images->GetCount(), before);
}

// The resources object hands out the lists the windows draw from, and a module's strip
// extends them or takes their place; the designer's strip gives every second picture to
// the disabled twin.
TEST(ButtonImages, TheResourcesObjectExtendsOrReplacesTheListsTheWindowsDrawFrom)
{
    TrptResources* resources = GetResources();
    const struct {
        const char* list;
        TCustomImageList* images;
        TCustomImageList* twin;
        // A pointer to the setter lets one loop run the same steps on all three lists.
        void (TrptResources::*set)(TBitmap*, bool);
    } cases[] = {
        {"designer", resources->GetDesignerButtonImages(), rptDesignerDisabledButtonImages(),
         &TrptResources::SetDesignerButtonImages},
        {"preview", resources->GetPreviewButtonImages(), nullptr, &TrptResources::SetPreviewButtonImages},
        {"objects", resources->GetObjectButtonImages(), nullptr, &TrptResources::SetObjectButtonImages},
    };
    // These compare addresses: the resources object must hand out the very lists the windows use,
    // since changes to a copy would not reach them.
    EXPECT_EQ(cases[0].images, rptDesignerButtonImages());
    EXPECT_EQ(cases[1].images, rptPreviewButtonImages());
    EXPECT_EQ(cases[2].images, rptObjectButtonImages());

    // Four cells on fuchsia: red, green, blue, yellow squares.
    TBitmap strip;
    strip.SetPixelFormat(pf24bit);
    strip.SetSize(64, 16);
    TCanvas* canvas = strip.GetCanvas();
    canvas->GetBrush()->SetColor(clFuchsia);
    canvas->FillRect(Rect(0, 0, 64, 16));
    const TColor colours[] = {clRed, clGreen, clBlue, clYellow};
    for (Integer i = 0; i < 4; ++i) {
        canvas->GetBrush()->SetColor(colours[i]);
        // Cell i starts at x = 16 * i, so for i = 2 the blue square spans 36 to 44, with fuchsia
        // left around it.
        canvas->FillRect(Rect(16 * i + 4, 4, 16 * i + 12, 12));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // Fresh copies are taken for each list, because the steps below append to it and then
        // replace its contents. Without a twin, savedTwin stays empty and unused.
        TCustomImageList saved(16, 16), savedTwin(16, 16);
        saved.Assign(c.images);
        if (c.twin) savedTwin.Assign(c.twin);
        const Integer before = c.images->GetCount();
        const Integer twinBefore = c.twin ? c.twin->GetCount() : 0;
        // Appended: all four, or the designer's enabled two and their disabled forms.
        const std::vector<TColor> added =
            c.twin ? std::vector<TColor>{clRed, clBlue} : std::vector<TColor>{clRed, clGreen, clBlue, clYellow};
        (resources->*c.set)(&strip, false);
        ASSERT_EQ(c.images->GetCount(), before + Integer(added.size()));
        for (size_t i = 0; i < added.size(); ++i) {
            const std::vector<TColor> drawn = Drawn(c.images, before + Integer(i));
            EXPECT_TRUE(Holds(drawn, added[i])) << i;
            EXPECT_FALSE(Holds(drawn, clFuchsia)) << i;
        }
        if (c.twin) {
            ASSERT_EQ(c.twin->GetCount(), twinBefore + 2);
            // Cells 0 and 2, red and blue, went to the enabled list; cells 1 and 3, green and
            // yellow, went to the twin in the same order, so equal offsets belong together.
            EXPECT_TRUE(Holds(Drawn(c.twin, twinBefore), clGreen));
            EXPECT_TRUE(Holds(Drawn(c.twin, twinBefore + 1), clYellow));
        }
        // In place of the list: the strip's pictures alone.
        (resources->*c.set)(&strip, true);
        EXPECT_EQ(c.images->GetCount(), Integer(added.size()));
        EXPECT_TRUE(Holds(Drawn(c.images, 0), clRed));
        if (c.twin) {
            // Replacing empties the twin as well, so the two lists stay in step with two pictures
            // each.
            EXPECT_EQ(c.twin->GetCount(), 2);
            c.twin->Assign(&savedTwin);
        }
        // Assign puts the old pictures back into the same list object, so pointers held elsewhere
        // stay good and the next test finds the list as it was.
        c.images->Assign(&saved);
        EXPECT_EQ(c.images->GetCount(), before);
    }
}
