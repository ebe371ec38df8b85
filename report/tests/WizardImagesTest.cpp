// The report wizards' 32 by 32 pictures: the program's own strip, and strips that wizards
// bring, cut into pictures with their corner colour transparent.
#include "report/rptResources.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Picture Index of the list drawn on white: every pixel's colour.
std::vector<TColor> WizardImagesDrawn(TCustomImageList* List, Integer Index)
{
    TBitmap cell;
    cell.SetPixelFormat(pf24bit);
    cell.SetSize(32, 32);
    TCanvas* canvas = cell.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 32, 32));
    List->Draw(canvas, 0, 0, Index);
    std::vector<TColor> colours;
    for (Integer y = 0; y < 32; ++y)
        for (Integer x = 0; x < 32; ++x) colours.push_back(canvas->GetPixels(x, y));
    return colours;
}

bool WizardImagesHold(const std::vector<TColor>& Colours, TColor Colour)
{
    return std::find(Colours.begin(), Colours.end(), Colour) != Colours.end();
}

// The list's pictures side by side on olive, to put the list back as it was.
std::unique_ptr<TBitmap> WizardImagesStrip(TCustomImageList* List)
{
    auto strip = std::make_unique<TBitmap>();
    strip->SetPixelFormat(pf24bit);
    strip->SetSize(32 * List->GetCount(), 32);
    strip->GetCanvas()->GetBrush()->SetColor(clOlive);
    strip->GetCanvas()->FillRect(Rect(0, 0, strip->GetWidth(), 32));
    for (Integer i = 0; i < List->GetCount(); ++i) List->Draw(strip->GetCanvas(), 32 * i, 0, i);
    return strip;
}

} // namespace

TEST(WizardImages, TheProgramsStripGivesSixDistinctPicturesOnATransparentGround)
{
    TCustomImageList* images = GetResources()->GetWizardButtonImages();
    EXPECT_EQ(images->GetWidth(), 32);
    EXPECT_EQ(images->GetHeight(), 32);
    ASSERT_GE(images->GetCount(), 6);
    std::set<std::vector<TColor>> pictures;
    for (Integer i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::vector<TColor> shown = WizardImagesDrawn(images, i);
        EXPECT_EQ(shown.front(), clWhite);   // the olive corner lets the ground through
        EXPECT_FALSE(WizardImagesHold(shown, clOlive));
        EXPECT_TRUE(WizardImagesHold(shown, clBlack));
        pictures.insert(shown);
    }
    EXPECT_EQ(pictures.size(), 6u);
    // The wizard's picture carries its wand's yellow star, the template its blue header.
    EXPECT_TRUE(WizardImagesHold(WizardImagesDrawn(images, 1), clYellow));
    EXPECT_TRUE(WizardImagesHold(WizardImagesDrawn(images, 5), clBlue));
}

TEST(WizardImages, AStripIsCutIntoPicturesAppendedOrInPlaceOfTheList)
{
    TCustomImageList* images = GetResources()->GetWizardButtonImages();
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
    canvas->FillRect(Rect(40, 8, 56, 24));

    GetResources()->SetWizardButtonImages(&strip, false);
    ASSERT_EQ(images->GetCount(), before + 2);
    const std::vector<TColor> red = WizardImagesDrawn(images, before);
    EXPECT_TRUE(WizardImagesHold(red, clRed));
    EXPECT_FALSE(WizardImagesHold(red, clFuchsia));
    EXPECT_TRUE(WizardImagesHold(WizardImagesDrawn(images, before + 1), clGreen));

    GetResources()->SetWizardButtonImages(&strip, true);
    EXPECT_EQ(images->GetCount(), 2);
    EXPECT_TRUE(WizardImagesHold(WizardImagesDrawn(images, 0), clRed));

    GetResources()->SetWizardButtonImages(saved.get(), true);
    EXPECT_EQ(images->GetCount(), before);
}
