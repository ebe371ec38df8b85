// The report's windows in a locale written from right to left: each lays its controls out
// mirrored, and in any other locale exactly as designed. The preview keeps its side panel
// (outline tree or thumbnails) on the outer edge of the mirrored layout.
#include "MirroredLayout.h"
#include "ReportBuilder.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "report/rptCtrls.h"
#include "report/rptInheritDialog.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewWindow.h"
#include "report/rptPrintDialog.h"
#include "report/rptPrintDialogModel.h"
#include "report/rptProgress.h"
#include "report/rptSearchDialog.h"
#include "platform/testmain/TestPaths.h"

#include <functional>
#include <memory>

using namespace plat::test;
using rpttest::ExpectMirrored;

namespace {

constexpr const char* LeftToRight = "en_US.UTF-8";
constexpr const char* RightToLeft = "ar_EG.UTF-8";

// A report of three pages of rows, prepared, for the preview windows.
class RightToLeftWindows : public ReportBuilder {
protected:
    RightToLeftWindows()
    {
        std::vector<std::vector<Variant>> rows;
        for (Integer i = 1; i <= 40; ++i) rows.push_back({Variant("Row " + IntToStr(i))});
        Table("Rows", {"Name"}, rows);
        auto* data = Band<TrptMasterData>("MasterData1", 0, 20);
        data->SetDataSetName("Rows");
        Memo(data, "Name", u"[Rows.\"Name\"]", 0, 18, 0, 120);
        report.GetPreviewOptions()->SetModal(false);
        Prepare();
    }
    ~RightToLeftWindows() override { report.SetPreview(nullptr); }

    // The report's own preview window, set up as the report sets it up.
    TrptPreviewForm* PreviewWindow()
    {
        auto* window = new TrptPreviewForm(Application);
        report.SetPreview(window->Preview);
        window->SetupFromReport();
        window->Show();
        RunUntilIdle();
        return window;
    }

    // A preview control filling a form of the application's.
    TrptPreview* PreviewOnForm()
    {
        auto* form = new TForm(Application);
        form->SetBounds(0, 0, 640, 480);
        auto* preview = new TrptPreview(form);
        preview->SetParent(form);
        preview->SetAlign(alClient);
        form->Show();
        report.SetPreview(preview);
        RunUntilIdle();
        return preview;
    }

    TempRegistry registry;
    std::unique_ptr<TrptPrintDialogModel> printModel;
};

TEST_F(RightToLeftWindows, EachWindowIsMirroredInARightToLeftLocaleAndOnlyThere)
{
    const struct {
        const char* window;
        std::function<TCustomForm*()> make;
        // A control followed by name, and its left as designed.
        std::function<TControl*(TCustomForm*)> child;
        Integer designedLeft;
    } cases[] = {
        {"print dialog",
         [&] {
             printModel = std::make_unique<TrptPrintDialogModel>(&report);
             return new TrptPrintDialog(Application, *printModel);
         },
         [](TCustomForm* f) { return static_cast<TrptPrintDialog*>(f)->OkB; }, 256},
        {"progress window", [] { return new TrptProgress(Application); },
         [](TCustomForm* f) { return static_cast<TrptProgress*>(f)->CancelB; }, 98},
        {"password prompt", [] { return new TrptPasswordForm(Application); },
         [](TCustomForm* f) { return static_cast<TrptPasswordForm*>(f)->PasswordE; }, 52},
        {"search dialog", [] { return new TrptSearchDialog(Application); },
         [](TCustomForm* f) { return static_cast<TrptSearchDialog*>(f)->CancelB; }, 170},
        {"inherit question", [] { return new TrptInheritErrorForm(Application); },
         [](TCustomForm* f) { return static_cast<TrptInheritErrorForm*>(f)->DeleteRB; }, 60},
        {"preview window", [&] { return PreviewWindow(); },
         [](TCustomForm* f) { return static_cast<TrptPreviewForm*>(f)->PrintB; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        TCustomForm* ltr;
        {
            LocaleScope locale(LeftToRight);
            ltr = c.make();
        }
        TControl* designed = c.child(ltr);
        EXPECT_EQ(designed->GetLeft(), c.designedLeft);
        TCustomForm* rtl;
        {
            LocaleScope locale(RightToLeft);
            rtl = c.make();
        }
        TControl* mirrored = c.child(rtl);
        EXPECT_EQ(mirrored->GetLeft(),
                  mirrored->GetParent()->GetClientWidth() - c.designedLeft - designed->GetWidth());
        ExpectMirrored(ltr, rtl, c.window);
        delete rtl;
        delete ltr;
    }
}

TEST_F(RightToLeftWindows, ThePreviewWindowKeepsTheOutlineOnTheRightEdge)
{
    LocaleScope locale(RightToLeft);
    TrptPreviewForm* window = PreviewWindow();
    TrptPreview* preview = window->Preview;
    TTreeView* tree = preview->GetOutlineTree();
    const Integer width = preview->GetClientWidth();
    window->OutlineB->Click();
    RunUntilIdle();
    ASSERT_TRUE(tree->GetVisible());
    EXPECT_EQ(tree->GetLeft() + tree->GetWidth(), width);
    // The page area lies left of the splitter and the tree.
    TrptPreviewWorkspace* view = preview->GetWorkspace();
    EXPECT_EQ(view->GetLeft(), 0);
    EXPECT_EQ(view->GetWidth(), width - tree->GetWidth() - 4);
    window->ThumbB->Click();
    RunUntilIdle();
    EXPECT_FALSE(tree->GetVisible());
    EXPECT_EQ(preview->GetThumbnail()->GetLeft() + preview->GetThumbnail()->GetWidth(), width);
    EXPECT_TRUE(MatchesReference(Snapshot(window), std::string(TALO_TEST_DATA) + "/preview-window-rtl.png",
                                 CompareOptions{16, {}, 12}));
    delete window;
}

TEST_F(RightToLeftWindows, APreviewOnAnApplicationsFormMirrorsItselfOnce)
{
    LocaleScope locale(RightToLeft);
    TrptPreview* preview = PreviewOnForm();
    TTreeView* tree = preview->GetOutlineTree();
    const Integer width = preview->GetClientWidth();
    preview->SetOutlineVisible(true);
    EXPECT_EQ(tree->GetLeft() + tree->GetWidth(), width);
    // Showing the pages again and linking the report again set the preview up again;
    // the layout stays mirrored.
    const std::function<void()> again[] = {
        [&] { report.ShowPreparedReport(); },
        [&] {
            report.SetPreview(nullptr);
            report.SetPreview(preview);
        },
    };
    for (const auto& setUpAgain : again) {
        setUpAgain();
        RunUntilIdle();
        preview->SetOutlineVisible(true);
        EXPECT_EQ(tree->GetAlign(), alRight);
        EXPECT_EQ(tree->GetLeft() + tree->GetWidth(), width);
        EXPECT_EQ(preview->GetWorkspace()->GetLeft(), 0);
    }
}

TEST_F(RightToLeftWindows, APreviewOnAnApplicationsFormStaysAsDesignedLeftToRight)
{
    LocaleScope locale(LeftToRight);
    TrptPreview* preview = PreviewOnForm();
    preview->SetOutlineVisible(true);
    TTreeView* tree = preview->GetOutlineTree();
    EXPECT_EQ(tree->GetAlign(), alLeft);
    EXPECT_EQ(tree->GetLeft(), 0);
    EXPECT_EQ(preview->GetWorkspace()->GetLeft(), tree->GetWidth() + 4);
}

// The font list draws each name after the font's type picture: from the left edge, or
// ending at the right edge in a layout read from right to left.
TEST_F(RightToLeftWindows, TheFontListSetsItsNamesAgainstTheEdgeTheLayoutReadsFrom)
{
    const struct {
        const char* locale;
        bool fromTheRight;
    } cases[] = {{LeftToRight, false}, {RightToLeft, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        LocaleScope locale(c.locale);
        auto* form = new TForm(Application);
        form->SetBounds(40, 40, 300, 120);
        auto* combo = new TrptFontComboBox(form);
        combo->SetParent(form);
        combo->SetBounds(8, 8, 200, 21);
        form->Show();
        combo->ReloadFonts();
        combo->SetItemIndex(0);
        combo->SetDroppedDown(true);
        RunUntilIdle();
        const Picture list = SnapshotWindow(combo->GetListHandle());
        // The rows end at the scroll bar.
        RECT rows;
        GetClientRect(combo->GetListHandle(), &rows);
        // The dark text of the third row (not highlighted), right of the type picture and
        // inside the list's frame.
        const Integer row = combo->GetItemHeight();
        Integer first = list.width, last = -1;
        for (Integer y = 2 * row + 1; y < 3 * row + 1; ++y)
            for (Integer x = 20; x < rows.Right; ++x)
                if ((list.At(x, y) & 0xFFFFFF) < 0x404040) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, 0);
        if (c.fromTheRight) {
            EXPECT_GT(last, rows.Right - 6);
            EXPECT_GT(first, 40);
        } else {
            EXPECT_LT(first, 24);
            EXPECT_LT(last, rows.Right - 40);
        }
        combo->SetDroppedDown(false);
        delete form;
    }
}

} // namespace
