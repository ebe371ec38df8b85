// The object palette in the designer window, driven with the robot: the buttons each
// page shows, a click on an object button starting its insertion, and the bands menu
// with a page band that cannot be chosen twice.
#include "barcode/rptBarcodeView.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/tests/ImageCells.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptObjectPaletteBar.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

class ObjectPaletteBar : public testing::Test {
protected:
    ObjectPaletteBar()
    {
        auto* data = new TrptDataPage(&report);
        data->SetName("Data");
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        report.DesignReport(false, false);
        RunUntilIdle();
        w = dynamic_cast<TrptDesignerForm*>(report.Designer);
        bar = w ? w->GetObjectPalette() : nullptr;
    }
    ~ObjectPaletteBar() override
    {
        if (report.Designer) delete report.Designer;
    }
    Integer BarcodeEntry() const
    {
        TrptObjectCollection* registry = GetObjectRegistry();
        for (Integer i = 0; i < registry->GetCount(); ++i)
            if (registry->GetItem(i)->ObjectClass == TrptBarCodeView::StaticClass()) return i;
        return -1;
    }

    PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page;
    TrptDesignerForm* w = nullptr;
    TrptObjectPaletteBar* bar = nullptr;
};

TEST_F(ObjectPaletteBar, ReportPagesShowTheToolsAndTheDataPageOnlyItsObjects)
{
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), "ObjectsTB1");
    EXPECT_EQ(bar->GetWidth(), 27);
    TToolButton* barcode = bar->EntryButton(BarcodeEntry());
    ASSERT_NE(barcode, nullptr);
    EXPECT_TRUE(bar->ToolButton(tlSelect)->GetDown());
    EXPECT_TRUE(bar->ToolButton(tlHand)->GetVisible());
    EXPECT_TRUE(bar->BandsButton()->GetVisible());
    EXPECT_TRUE(barcode->GetVisible());
    // A column: each button under the one before it.
    EXPECT_GT(bar->ToolButton(tlHand)->GetTop(), bar->ToolButton(tlSelect)->GetTop());
    EXPECT_EQ(bar->ToolButton(tlHand)->GetLeft(), 0);

    w->SetPage(report.GetPages(0));
    EXPECT_TRUE(bar->ToolButton(tlSelect)->GetVisible());
    EXPECT_FALSE(bar->ToolButton(tlHand)->GetVisible());
    EXPECT_FALSE(bar->BandsButton()->GetVisible());
    EXPECT_FALSE(barcode->GetVisible());
    w->SetPage(nullptr);
    EXPECT_TRUE(bar->ToolButton(tlSelect)->GetVisible());
    EXPECT_FALSE(bar->ToolButton(tlZoom)->GetVisible());
}

// Every registered object and category shows a picture: on its palette button and in
// its category's menu, something is drawn on the transparent background.
TEST_F(ObjectPaletteBar, EveryEntryOfThePaletteShowsAPicture)
{
    ASSERT_NE(bar, nullptr);
    TCustomImageList* images = bar->GetImages();
    ASSERT_NE(images, nullptr);
    TrptObjectCollection* registry = GetObjectRegistry();
    Integer pictures = 0;
    for (Integer i = 0; i < registry->GetCount(); ++i) {
        const TrptObjectItem* item = registry->GetItem(i);
        const String what = item->ObjectClass ? String(item->ObjectClass->Name) : "category " + item->Category;
        SCOPED_TRACE(what + " " + IntToStr(item->Flags));
        ASSERT_GE(item->ImageIndex, 0);
        ASSERT_LT(item->ImageIndex, images->GetCount());
        const std::vector<TColor> colours = DrawnImageCell(images, item->ImageIndex);
        EXPECT_NE(std::count(colours.begin(), colours.end(), clWhite), Integer(colours.size()));
        ++pictures;
    }
    EXPECT_GT(pictures, 10);
}

TEST_F(ObjectPaletteBar, AnObjectButtonStartsItsInsertionAndAToolEndsIt)
{
    ASSERT_NE(bar, nullptr);
    Click(bar->EntryButton(BarcodeEntry()));
    RunUntilIdle();
    EXPECT_EQ(w->GetSurface()->GetInsertClass(), TrptBarCodeView::StaticClass());
    Click(bar->ToolButton(tlZoom));
    RunUntilIdle();
    EXPECT_EQ(w->GetSurface()->GetInsertClass(), nullptr);
    EXPECT_EQ(w->GetSurface()->GetTool(), tlZoom);
}

TEST_F(ObjectPaletteBar, TheBandsMenuInsertsABandAndThenOffersNoSecondTitle)
{
    ASSERT_NE(bar, nullptr);
    TMenuItem* items = bar->GetBandsPopup()->GetItems();
    ASSERT_EQ(items->GetCount(), 19);
    EXPECT_EQ(items->GetItems(18)->GetCount(), 8);
    items->GetItems(0)->Click();
    ASSERT_EQ(page->ChildCount(), 1);
    EXPECT_NE(dynamic_cast<TrptReportTitle*>(page->Child(0)), nullptr);
    EXPECT_TRUE(w->UndoAvailable());
    bar->GetBandsPopup()->OnPopup(bar->GetBandsPopup());
    EXPECT_FALSE(items->GetItems(0)->GetEnabled());
    EXPECT_TRUE(items->GetItems(6)->GetEnabled());
    // A vertical master data band from the sub-menu; its editor opens ("Show editor
    // after insert" is on in the default layout).
    AnswerNextDialog(mrCancel);
    items->GetItems(18)->GetItems(2)->Click();
    EXPECT_EQ(PendingAnswers(), 0);
    auto* vertical = dynamic_cast<TrptMasterData*>(page->Child(1));
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->GetVertical());
}

// A prepared page edited from the preview takes no new bands: the bands button is shown
// but off, and a click on it opens no menu.
TEST_F(ObjectPaletteBar, APreparedPageOffersNoBands)
{
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->BandsButton()->GetEnabled());
    TrptReport temp(nullptr);
    auto* one = new TrptReportPage(&temp);
    one->SetName("Page1");
    AnswerNextDialog([&](TCustomForm* form) {
        auto* preview = dynamic_cast<TrptDesignerForm*>(form);
        ASSERT_NE(preview, nullptr);
        TToolButton* bands = preview->GetObjectPalette()->BandsButton();
        ASSERT_NE(bands, nullptr);
        EXPECT_TRUE(bands->GetVisible());
        EXPECT_FALSE(bands->GetEnabled());
        Click(bands);
        RunUntilIdle();
        EXPECT_FALSE(preview->GetObjectPalette()->GetBandsPopup()->IsOpen());
        preview->GetObjectPalette()->GetBandsPopup()->CloseMenu();
        preview->Close();
    });
    EXPECT_FALSE(temp.DesignReportInPreview());
    EXPECT_EQ(one->ChildCount(), 0);
    EXPECT_EQ(PendingAnswers(), 0);
}

} // namespace
