// The object palette without its window: the order of the buttons and their images and
// hints, the buttons each page kind shows, category menus, the start size of an
// insertion, the bands menu and where a new band goes, child band chains, making the
// inserted object (container, data page, lines drawn one after another), and the Extra
// Tools buttons of the wizards.
#include "designer/window/rptObjectPalette.h"

#include "barcode/rptBarcodeView.h"
#include "barcode/rptBkBarcodeObject.h"
#include "designer/surface/rptPageSurface.h"
#include "designer/tests/ImageCells.h"
#include "platform/core/Lists.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptDMPObjects.h"
#include "report/rptDesign.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// A frame that takes the objects inserted inside it; 120 by 60 by default.
class TrptPaletteTestFrame : public TrptView {
    TALO_CLASS(TrptPaletteTestFrame, TrptView)
public:
    explicit TrptPaletteTestFrame(TComponent* AOwner) : TrptView(AOwner)
    {
        ObjectStyle.Include(osContainer);
        SetWidth(120);
        SetHeight(60);
    }
    bool ContainerAdd(TrptComponent* Object) override
    {
        if (Refuse) return false;
        Taken.push_back(Object);
        return true;
    }
    bool Refuse = false;
    std::vector<TrptComponent*> Taken;
};

// A wizard with a tool bar button.
class TrptPaletteTestWizard : public TrptCustomWizard {
    TALO_CLASS(TrptPaletteTestWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription() { return "Label sheet"; }
    bool Execute() override { return true; }
};

namespace {

class ObjectPalette : public ::testing::Test {
protected:
    ObjectPalette() : report(std::make_unique<TrptReport>(nullptr))
    {
        reportPage = new TrptReportPage(report.get());
        reportPage->SetName("Page1");
        dmpPage = new TrptDMPPage(report.get());
        dmpPage->SetName("Page2");
        dataPage = new TrptDataPage(report.get());
        dataPage->SetName("Data");
        dialogPage = new TrptDialogPage(report.get());
        dialogPage->SetName("Dialog1");
        for (Integer i = 0; i < 31; ++i) images.Add(Picture(), nullptr);
    }

    TBitmap* Picture()
    {
        pictures.push_back(std::make_unique<TBitmap>());
        pictures.back()->SetSize(16, 16);
        return pictures.back().get();
    }

    std::unique_ptr<TrptReport> report;
    TrptReportPage* reportPage;
    TrptDMPPage* dmpPage;
    TrptDataPage* dataPage;
    TrptDialogPage* dialogPage;
    TCustomImageList images{16, 16};
    std::vector<std::unique_ptr<TBitmap>> pictures;
};

using PaletteTags = std::vector<Integer>;

PaletteTags PaletteTagsOf(const std::vector<TrptPaletteButton>& Buttons)
{
    PaletteTags tags;
    for (const TrptPaletteButton& b : Buttons) tags.push_back(b.Kind == pbTool || b.Kind == pbBands ? -b.ImageIndex - 1 : b.Tag);
    return tags;
}

TEST_F(ObjectPalette, ButtonsComeInRegistryOrderAfterTheToolsWithTheirImagesAndHints)
{
    TrptObjectCollection registry;
    registry.RegisterCategory("Other", nullptr, 40);                                                // 0
    registry.RegisterObjectEx(TrptMemoView::StaticClass(), nullptr, "dsHintMemo", "", 0, 2, 0);     // 1
    registry.RegisterCategory("Empty", nullptr, 41);                                                // 2
    registry.RegisterObject(TrptShapeView::StaticClass(), Picture(), "Other");                     // 3
    registry.RegisterObject(TrptLineView::StaticClass(), Picture());                               // 4
    registry.RegisterObjectEx(TrptDMPMemoView::StaticClass(), nullptr, "", "", 0, 5, rptDotMatrixPageKind);  // 5
    const std::vector<TrptPaletteButton> buttons = rptBuildPalette(&registry, &images);

    // Tools (by their images: select 0, hand 27, zoom 28, text 29, format copy 30, band 1),
    // then memo, line and dot-matrix memo, then the category that has a class.
    EXPECT_EQ(PaletteTagsOf(buttons), (PaletteTags{-1, -28, -29, -30, -31, -2, 1, 4, 5, 0}));
    EXPECT_EQ(buttons[0].Tag, 0);
    for (size_t i = 1; i < 6; ++i) EXPECT_EQ(buttons[i].Tag, rptFixedButtonTag) << i;
    EXPECT_EQ(buttons[0].HintId, 2372);
    EXPECT_EQ(buttons[5].HintId, 2377);
    // Bitmaps joined the image list from the last entry to the first.
    EXPECT_EQ(registry.GetItem(4)->ImageIndex, 31);
    EXPECT_EQ(registry.GetItem(3)->ImageIndex, 32);
    EXPECT_EQ(images.GetCount(), 33);
    EXPECT_EQ(buttons[7].ImageIndex, 31);
    // A building again adds nothing.
    rptBuildPalette(&registry, &images);
    EXPECT_EQ(images.GetCount(), 33);
    // Hints: the resource text of the key, else the class's description.
    EXPECT_EQ(buttons[6].Hint, GetResources()->Get("dsHintMemo"));
    EXPECT_EQ(buttons[7].Hint, TrptLineView(nullptr).TypeCaption());
    // The category button takes the page kinds of its first class.
    EXPECT_EQ(buttons[9].PageKinds, rptReportPageKind);
}

TEST_F(ObjectPalette, EachPageKindShowsItsButtons)
{
    TrptObjectCollection registry;
    registry.RegisterObject(TrptMemoView::StaticClass(), nullptr);                                             // 0
    registry.RegisterObjectEx(TrptDMPMemoView::StaticClass(), nullptr, "", "", 0, 2, rptDotMatrixPageKind);    // 1
    registry.RegisterObject(TrptDBDataset::StaticClass(), nullptr);                                            // 2
    registry.RegisterObjectEx(TrptShapeView::StaticClass(), nullptr, "", "", 0, 3,
                              rptReportPageKind | rptDotMatrixPageKind);                                       // 3
    const std::vector<TrptPaletteButton> buttons = rptBuildPalette(&registry, &images);
    struct Case {
        TrptPage* Page;
        // select, hand, zoom, text, format copy, band, memo, dot-matrix memo, dataset, shape
        std::vector<bool> Shown;
    };
    const Case cases[] = {
        {nullptr, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {reportPage, {1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},
        {dmpPage, {1, 1, 1, 1, 1, 1, 0, 1, 0, 1}},
        {dataPage, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {dialogPage, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<bool> shown;
        for (const TrptPaletteButton& b : buttons) shown.push_back(rptPaletteButtonVisible(b, c.Page));
        EXPECT_EQ(shown, c.Shown) << (c.Page ? c.Page->GetName() : String("code"));
    }
}

TEST_F(ObjectPalette, TheRegisteredBarcodeAndDotMatrixObjectsAreOnThePalette)
{
    TrptObjectCollection* registry = GetObjectRegistry();
    TCustomImageList* objectImages = rptObjectButtonImages();
    const std::vector<TrptPaletteButton> buttons = rptBuildPalette(registry, objectImages);
    auto shownFor = [&](TClass cls, TrptPage* page) {
        for (const TrptPaletteButton& b : buttons)
            if (b.Kind == pbObject && registry->GetItem(b.Tag)->ObjectClass == cls)
                return rptPaletteButtonVisible(b, page);
        return false;
    };
    EXPECT_TRUE(shownFor(TrptBarCodeView::StaticClass(), reportPage));
    EXPECT_TRUE(shownFor(TrptBkBarcodeObject::StaticClass(), reportPage));
    for (TClass cls : {TrptDMPMemoView::StaticClass(), TrptDMPLineView::StaticClass(), TrptDMPCommand::StaticClass()}) {
        EXPECT_TRUE(shownFor(cls, dmpPage)) << cls->Name;
        EXPECT_FALSE(shownFor(cls, reportPage)) << cls->Name;
    }
    // The barcode control's object brings a picture of its own: it joined the images.
    for (Integer i = 0; i < registry->GetCount(); ++i)
        if (registry->GetItem(i)->ObjectClass == TrptBkBarcodeObject::StaticClass() && registry->GetItem(i)->Bitmap) {
            EXPECT_GE(registry->GetItem(i)->ImageIndex, 0);
            EXPECT_LT(registry->GetItem(i)->ImageIndex, objectImages->GetCount());
        }
}

TEST_F(ObjectPalette, TheToolsAndTheRegisteredObjectsHavePictures)
{
    // The fixed buttons, and the dot-matrix objects and the barcode by their indexes;
    // drawn in black on the transparent background.
    for (Integer index : {0, 1, 27, 28, 29, 30, 2, 5, 21, 23}) {
        const std::vector<TColor> shown = DrawnImageCell(rptObjectButtonImages(), index);
        EXPECT_NE(std::find(shown.begin(), shown.end(), clBlack), shown.end()) << index;
        EXPECT_EQ(shown.front(), clWhite) << index;
    }
}

TEST_F(ObjectPalette, CategoryMenusListTheirClassesAndOnDotMatrixPagesOnlyDialogComponents)
{
    TrptObjectCollection registry;
    registry.RegisterCategory("Other", nullptr, 40);
    registry.RegisterObject(TrptShapeView::StaticClass(), nullptr, "Other");
    registry.RegisterObject(TrptMemoView::StaticClass(), nullptr);
    registry.RegisterObject(TrptDBDataset::StaticClass(), nullptr, "Other");
    registry.RegisterObject(TrptLineView::StaticClass(), nullptr, "Other");
    EXPECT_EQ(rptCategoryEntries(&registry, "Other", false), (std::vector<Integer>{1, 3, 4}));
    EXPECT_EQ(rptCategoryEntries(&registry, "Other", true), (std::vector<Integer>{3}));
    EXPECT_TRUE(rptCategoryEntries(&registry, "None", false).empty());
}

TEST_F(ObjectPalette, NewObjectsAndBandsTakeTheSizesOfTheUnits)
{
    struct Case {
        Byte Units;
        Extended Width, Height, Band;
    };
    const Case cases[] = {
        {unCentimetres, 94.48825, 18.89765, 22.67718},
        {unInches, 96, 19.2, 28.8},
        {unPixels, 80, 16, 20},
        {unCharacters, 96, 17, 17},
    };
    for (const Case& c : cases) {
        const TrptFloatPoint size = rptDefaultObjectSize(c.Units);
        EXPECT_NEAR(size.X, c.Width, 1e-9) << int(c.Units);
        EXPECT_NEAR(size.Y, c.Height, 1e-9) << int(c.Units);
        EXPECT_NEAR(rptBandInsertSize(c.Units), c.Band, 1e-9) << int(c.Units);
    }
    // A class without a size of its own starts at the default size; one with a size keeps it.
    const TrptFloatPoint memo = rptInsertionSize(TrptMemoView::StaticClass(), reportPage, unPixels);
    EXPECT_EQ(memo.X, 80);
    EXPECT_EQ(memo.Y, 16);
    const TrptFloatPoint frame = rptInsertionSize(TrptPaletteTestFrame::StaticClass(), reportPage, unPixels);
    EXPECT_EQ(frame.X, 120);
    EXPECT_EQ(frame.Y, 60);
    // The temporary object is gone again.
    EXPECT_EQ(reportPage->ChildCount(), 0);
}

TEST_F(ObjectPalette, BandsMenuOffersEachPageBandOnceAndPlacesNewBands)
{
    EXPECT_EQ(rptBandClassOfTag(0), TrptReportTitle::StaticClass());
    EXPECT_EQ(rptBandClassOfTag(14), TrptChild::StaticClass());
    EXPECT_EQ(rptBandClassOfTag(106), TrptMasterData::StaticClass());
    EXPECT_EQ(rptBandClassOfTag(17), TrptOverlay::StaticClass());
    EXPECT_EQ(rptBandClassOfTag(18), nullptr);

    TrptBandPlacement stacked{unCentimetres, false, 18.89765, 3.77953};
    TrptBand* title = rptInsertBand(reportPage, 0, stacked);
    EXPECT_EQ(title->GetName(), "ReportTitle1");
    EXPECT_EQ(title->GetTop(), 10000);
    EXPECT_NEAR(title->GetHeight(), 22.67718, 1e-9);
    for (Integer tag : {0, 1, 2, 3, 15, 16})
        EXPECT_EQ(rptBandsItemEnabled(reportPage, tag), tag != 0) << tag;
    // Bands that a page may hold many times stay enabled.
    rptInsertBand(reportPage, 6, stacked);
    EXPECT_TRUE(rptBandsItemEnabled(reportPage, 6));

    // With free bands a new one goes below the lowest band and its caption, on the grid.
    title->SetTop(0);
    title->SetHeight(30);
    TrptBandPlacement free{unPixels, true, 18.89765, 4};
    TrptBand* vertical = rptInsertBand(reportPage, 112, free);
    EXPECT_TRUE(vertical->GetVertical());
    EXPECT_EQ(vertical->GetLeft(), 20);
    EXPECT_EQ(vertical->GetWidth(), 20);
    TrptBand* lowest = nullptr;
    for (Integer i = 0; i < reportPage->ChildCount(); ++i)
        if (auto* b = dynamic_cast<TrptMasterData*>(reportPage->Child(i)); b && !b->GetVertical()) lowest = b;
    lowest->SetTop(100);
    lowest->SetHeight(41);
    // 141 + 18.89765 + 4 = 163.89765 → 41 grid steps of 4.
    EXPECT_DOUBLE_EQ(rptLowestBandBottom(reportPage, 18.89765, 4), 164);
    TrptBand* footer = rptInsertBand(reportPage, 5, free);
    EXPECT_DOUBLE_EQ(footer->GetTop(), 164);
    EXPECT_EQ(footer->GetHeight(), 20);
    EXPECT_DOUBLE_EQ(rptLowestBandBottom(dataPage, 0, 4), 4);
}

TEST_F(ObjectPalette, AChildBandComesBetweenTheBandAndItsFormerChild)
{
    const TrptBandPlacement placement{unPixels, false, 0, 4};
    auto* data = static_cast<TrptBand*>(rptInsertBand(reportPage, 6, placement));
    TrptChild* last = rptAddChildBand(data, placement);
    TrptChild* middle = rptAddChildBand(data, placement);
    EXPECT_EQ(data->GetChild(), middle);
    EXPECT_EQ(middle->GetChild(), last);
    EXPECT_EQ(last->GetChild(), nullptr);
    EXPECT_THROW(last->SetChild(middle), Exception);

    struct Case {
        TrptComponent* Object;
        bool Allowed;
    };
    auto* memo = new TrptMemoView(data);
    const Case cases[] = {
        {data, true},
        {middle, true},
        {rptInsertBand(reportPage, 16, placement), false},
        {rptInsertBand(reportPage, 17, placement), false},
        {memo, false},
        {reportPage, false},
    };
    for (const Case& c : cases) EXPECT_EQ(rptChildBandAllowed(c.Object), c.Allowed) << c.Object->ClassName();
}

TEST_F(ObjectPalette, AFinishedInsertionMakesOneObjectInItsContainer)
{
    TList objects;
    auto* frame = new TrptPaletteTestFrame(reportPage);
    frame->SetBounds(100, 100, 200, 200);
    objects.Add(static_cast<TrptComponent*>(frame));

    // Nothing without a class or with an empty rectangle.
    EXPECT_EQ(rptMakeInsertedObject(reportPage, &objects, {}), nullptr);
    EXPECT_EQ(rptMakeInsertedObject(reportPage, &objects, {TrptMemoView::StaticClass(), 0, {10, 10, 0, 0}}), nullptr);

    // Inside the frame: the frame takes it.
    TrptComponent* inside = rptMakeInsertedObject(reportPage, &objects, {TrptMemoView::StaticClass(), 0, {120, 130, 50, 20}});
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->GetName(), "Memo1");
    EXPECT_EQ(frame->Taken, (std::vector<TrptComponent*>{inside}));
    EXPECT_EQ(objects.Count(), 1);
    // Reaching over the frame's edge, or a frame that refuses: the object joins the list.
    TrptComponent* across = rptMakeInsertedObject(reportPage, &objects, {TrptMemoView::StaticClass(), 0, {250, 130, 60, 20}});
    EXPECT_EQ(objects.IndexOf(across), 1);
    frame->Refuse = true;
    TrptComponent* refused = rptMakeInsertedObject(reportPage, &objects, {TrptMemoView::StaticClass(), 0, {120, 130, 50, 20}});
    EXPECT_EQ(objects.IndexOf(refused), 2);
    EXPECT_EQ(refused->GetName(), "Memo3");
    EXPECT_DOUBLE_EQ(refused->GetWidth(), 50);

    // The palette entry's flags reach the object: a line drawn diagonally.
    auto* line = dynamic_cast<TrptLineView*>(
        rptMakeInsertedObject(reportPage, &objects, {TrptLineView::StaticClass(), 1, {0, 0, 40, 30}}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetParent(), reportPage);
    EXPECT_TRUE(line->GetDiagonal());

    // A text object on the data page is not drawn as printed.
    TList dataObjects;
    auto* memo = dynamic_cast<TrptMemoView*>(
        rptMakeInsertedObject(dataPage, &dataObjects, {TrptMemoView::StaticClass(), 0, {0, 0, 40, 30}}));
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->GetWysiwyg());

    // Lines go on being drawn; any other insertion ends.
    EXPECT_TRUE(rptInsertionContinues(TrptLineView::StaticClass()));
    EXPECT_FALSE(rptInsertionContinues(TrptMemoView::StaticClass()));
    EXPECT_FALSE(rptInsertionContinues(nullptr));
}

TEST_F(ObjectPalette, WizardsWithAToolBarButtonGetOneInOrder)
{
    TrptWizardCollection registry;
    registry.RegisterWizard(TrptPaletteTestWizard::StaticClass(), 7, &TrptPaletteTestWizard::GetDescription);
    registry.GetItem(0)->OnToolbar = true;
    registry.RegisterWizard(TrptCustomWizard::StaticClass(), 8);
    const std::vector<TrptWizardButton> buttons = rptWizardButtons(&registry);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].Tag, 0);
    EXPECT_EQ(buttons[0].ImageIndex, 7);
    EXPECT_EQ(buttons[0].Hint, "Label sheet");
}

} // namespace
