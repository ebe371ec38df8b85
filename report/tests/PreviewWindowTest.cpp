// The preview control and the report's own preview window, driven through the test
// robot: pages laid out and followed while scrolling, zoom limits and fitting, commands
// kept back while the report is being prepared, search, loading and saving prepared
// pages, the window's buttons per the preview options, the zoom box, Esc during a run,
// the PDF button, and the window's place kept in the settings store.
#include "FormText.h"
#include "PageDump.h"
#include "ReportBuilder.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/WinApi.h"
#include "report/rptCtrls.h"
#include "report/rptDock.h"
#include "report/rptOptions.h"
#include "report/rptPDFExport.h"
#include "report/rptPageSettingsForm.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewPages.h"
#include "report/rptPreviewSearch.h"
#include "report/rptPreviewWindow.h"
#include "report/rptProgress.h"
#include "report/rptRegistry.h"
#include "report/rptRegistry.h"
#include "report/rptSearchDialog.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/testing/PublishedSweep.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

using namespace plat::test;

namespace {

// A sales list of three pages: a title and forty rows "Row 1" .. "Row 40".
class PreviewFixture : public ReportBuilder {
protected:
    PreviewFixture()
    {
        std::vector<std::vector<Variant>> rows;
        for (Integer i = 1; i <= RowCount; ++i) rows.push_back({Variant("Row " + IntToStr(i)), Variant(i * 1.5)});
        Table("Sales", {"Name", "Price:F"}, rows);
        auto* title = Band<TrptReportTitle>("Title", 0, 40);
        Memo(title, "Heading", u"Sales report", 0, 24, 0, 200);
        auto* data = Band<TrptMasterData>("MasterData1", 50, 20);
        data->SetDataSetName("Sales");
        Memo(data, "Name", u"[Sales.\"Name\"]", 0, 18, 0, 120);
        Memo(data, "Price", u"[Sales.\"Price\"]", 0, 18, 130, 80);
        report.GetPreviewOptions()->SetModal(false);
    }
    ~PreviewFixture() override
    {
        report.SetPreview(nullptr);
        report.OnProgress = nullptr;
    }

    // The report in its own window, prepared from the window's message loop.
    TrptPreviewForm* ShowWindow()
    {
        report.ShowReport();
        Advance(60);
        RunUntilIdle();
        return report.PreviewWindow;
    }

    static constexpr Integer RowCount = 40;
    TempRegistry registry;
    TempDir temp{"rpt-preview"};
    std::vector<Integer> changes;
};

// A form whose preview control's events are set to its methods.
class TPreviewHostForm : public TForm {
    TALO_CLASS(TPreviewHostForm, TForm)
public:
    using TForm::TForm;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override { rpttest::OwnedChildren(this, Proc, Root); }
    void PageChanged(TObject*, Integer) {}
    void Clicked(TObject*) {}
};

// ---- the preview control -----------------------------------------------------------------

using PreviewControl = PreviewFixture;

// Prepared pages of a kind of their own that note what the preview asks of them.
class NotingPages : public TrptPreviewPages {
public:
    using TrptPreviewPages::TrptPreviewPages;
    void SaveToFile(const String& FileName) override { asked.push_back("save " + ExtractFileName(FileName)); }
    bool LoadFromFile(const String& FileName, bool) override
    {
        asked.push_back("load " + ExtractFileName(FileName));
        return true;
    }
    bool Export(TrptExportFilter* Filter) override
    {
        asked.push_back("export " + Filter->GetDescription());
        return true;
    }
    std::vector<String> asked;
};

// The preview saves, opens and exports through the report's prepared pages, whatever
// their kind.
TEST_F(PreviewControl, FilesAndExportsGoThroughTheReportsPages)
{
    auto pages = std::make_unique<NotingPages>(&report);
    NotingPages* noting = pages.get();
    report.SetPreviewPages(std::move(pages));
    TrptPreview* preview = PreviewOnForm();
    preview->SaveToFile(temp.File("kept.rp3"));
    preview->LoadFromFile(temp.File("other.rp3"));
    TrptPDFExport pdf(nullptr);
    preview->Export(&pdf);
    EXPECT_EQ(noting->asked, (std::vector<String>{"save kept.rp3", "load other.rp3", "export PDF"}));
}

// The preview control in a form file: a new control writes none of its published
// members that are at their defaults, and every member set comes back from the file.
TEST(PreviewControlFile, ItsPublishedMembersTravelInAFormFile)
{
    PlatformScope platform;
    using H = TPreviewHostForm;
    plat::Published<H>().Method("PageChanged", &H::PageChanged).Method("Clicked", &H::Clicked);
    H form(Application);
    form.SetName("Host");
    auto* menu = new TPopupMenu(&form);
    menu->SetName("Menu1");
    auto* preview = new TrptPreview(&form);
    preview->SetName("Preview1");
    preview->SetParent(&form);
    const char* const defaulted[] = {"ActiveFrameColor", "BackColor", "FrameColor", "BorderStyle", "OutlineColor",
                                     "PopupMenu", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter",
                                     "UseReportHints", "OnPageChanged"};
    const String fresh = plat::test::FormText(&form);
    for (const char* name : defaulted)
        EXPECT_EQ(fresh.find(String(name) + " ="), String::npos) << name << "\n" << fresh;

    preview->SetActiveFrameColor(clRed);
    preview->SetBackColor(clSilver);
    preview->SetFrameColor(clBlue);
    preview->SetBorderStyle(bsNone);
    preview->SetOutlineColor(clYellow);
    preview->SetOutlineVisible(true);
    preview->SetOutlineWidth(150);
    preview->SetPopupMenu(menu);
    preview->SetAlign(alClient);
    preview->SetAnchors({akLeft, akTop, akRight});
    preview->SetBevelEdges({beTop, beBottom});
    preview->SetBevelInner(bvLowered);
    preview->SetBevelKind(bkFlat);
    preview->SetBevelOuter(bvRaised);
    preview->SetBorderWidth(2);
    preview->UseReportHints = false;
    SetMethodProp(preview, "OnPageChanged", TMethod{&form, "PageChanged"});
    SetMethodProp(preview, "OnClick", TMethod{&form, "Clicked"});
    SetMethodProp(preview, "OnDblClick", TMethod{&form, "Clicked"});
    const String text = plat::test::FormText(&form);
    for (const char* name : defaulted)
        EXPECT_NE(text.find(String(name) + " ="), String::npos) << name << "\n" << text;
    for (const char* name : {"OutlineVisible", "OutlineWidth", "ThumbnailVisible", "Align", "Anchors", "BorderWidth",
                             "OnClick", "OnDblClick"})
        EXPECT_NE(text.find(String(name) + " ="), String::npos) << name << "\n" << text;

    H read(nullptr);
    plat::test::ReadFormText(text, &read);
    auto* copy = dynamic_cast<TrptPreview*>(read.FindComponent("Preview1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBevelKind(), bkFlat);
    EXPECT_EQ(copy->GetBevelEdges(), (TBevelEdges{beTop, beBottom}));
    EXPECT_EQ(copy->GetOutlineColor(), clYellow);
    EXPECT_TRUE(copy->GetOutlineVisible());
    EXPECT_FALSE(copy->UseReportHints);
    EXPECT_EQ(copy->GetPopupMenu(), read.FindComponent("Menu1"));
    EXPECT_EQ(GetMethodProp(copy, "OnPageChanged").Data, &read);
    EXPECT_EQ(plat::test::FormText(&read), text);
}

// A report on a form names the form's preview control it shows itself in; read back, it
// is linked to the control read.
TEST(PreviewControlFile, AReportOnTheFormNamesItsPreview)
{
    PlatformScope platform;
    TPreviewHostForm form(Application);
    form.SetName("Host");
    auto* preview = new TrptPreview(&form);
    preview->SetName("Preview1");
    preview->SetParent(&form);
    auto* report = new TrptReport(&form);
    report->SetName("Report1");
    report->SetPreview(preview);
    const String text = plat::test::FormText(&form);
    EXPECT_NE(text.find("Preview = Preview1"), String::npos) << text;

    TPreviewHostForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    auto* copy = dynamic_cast<TrptReport*>(read.FindComponent("Report1"));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(read.FindComponent("Preview1"), nullptr);
    EXPECT_EQ(copy->GetPreview(), dynamic_cast<TrptPreview*>(read.FindComponent("Preview1")));
}

TEST_F(PreviewControl, PagesAreLaidOutAndScrollingMakesThePageInViewCurrent)
{
    TrptPreview* preview = PreviewOnForm();
    ASSERT_EQ(preview->GetPageCount(), 3);
    TrptPreviewWorkspace* view = preview->GetWorkspace();
    ASSERT_EQ(view->PageItems().Count(), 3);
    // The pages show the report's hand cursor.
    EXPECT_EQ(view->GetCursor(), 150);
    EXPECT_NE(Screen->GetCursors(150), Screen->GetCursors(crDefault));
    preview->OnPageChanged = [this](TObject*, Integer page) { changes.push_back(page); };

    const struct {
        Integer set, shown;
    } pages[] = {{0, 1}, {2, 2}, {8, 3}, {-3, 1}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.set);
        preview->SetShownPage(p.set);
        EXPECT_EQ(preview->GetShownPage(), p.shown);
        EXPECT_EQ(view->ShownPage, p.shown);
        EXPECT_EQ(preview->GetThumbnail()->ShownPage, p.shown);
    }
    EXPECT_EQ(changes, (std::vector<Integer>{1, 2, 3, 1}));

    // Going to a page scrolls it to the top; scrolling a page into view makes it current.
    preview->SetShownPage(2);
    EXPECT_EQ(view->GetVertOffset(), view->PageBounds(1).Top - 10);
    view->SetVertOffset(view->PageBounds(2).Top - 10);
    EXPECT_EQ(preview->GetShownPage(), 3);
    view->SetVertOffset(0);
    EXPECT_EQ(preview->GetShownPage(), 1);

    // The keys move through the pages.
    view->SetFocus();
    PressKeys("End");
    EXPECT_EQ(preview->GetShownPage(), 3);
    PressKeys("Ctrl+PageUp");
    EXPECT_EQ(preview->GetShownPage(), 2);
    PressKeys("Home");
    EXPECT_EQ(preview->GetShownPage(), 1);
}

TEST_F(PreviewControl, ZoomHasALowerLimitAndTheFittingModesFollowTheView)
{
    TrptPreview* preview = PreviewOnForm();
    TrptPreviewWorkspace* view = preview->GetWorkspace();
    const TPoint page = report.GetPreviewPages()->PageSizeOf(0);
    preview->SetZoomMode(zmWholePage);
    preview->SetZoom(0.1);
    EXPECT_DOUBLE_EQ(preview->GetZoom(), 0.25);
    EXPECT_EQ(preview->GetZoomMode(), zmDefault);
    EXPECT_EQ(view->PageItems().Item(0).Width, Integer(std::nearbyint(page.X * 0.25)));

    preview->SetZoom(0.35);
    preview->ScrollByWheel(-120, false, true);
    EXPECT_DOUBLE_EQ(preview->GetZoom(), 0.3);
    preview->ScrollByWheel(120, false, true);
    EXPECT_DOUBLE_EQ(preview->GetZoom(), 0.4);

    // A square page in a wide view fits by its height, and by the width in page width.
    preview->SetZoomMode(zmWholePage);
    EXPECT_DOUBLE_EQ(preview->GetZoom(), Extended(view->GetHeight() - 26) / page.Y);
    preview->SetZoomMode(zmPageWidth);
    EXPECT_DOUBLE_EQ(preview->GetZoom(), Extended(view->GetWidth() - GetSystemMetrics(SM_CXVSCROLL) - 26) / page.X);
}

TEST_F(PreviewControl, FileAndPageCommandsWaitWhileTheReportIsPrepared)
{
    TrptPreview* preview = PreviewOnForm();
    const String file = temp.File("during.rp3");
    bool tried = false;
    report.OnProgress = [&](TrptReport*, TrptProgressType kind, Integer progress) {
        if (kind != ptRunning || progress != 2 || tried) return;
        tried = true;
        EXPECT_TRUE(preview->GetRunning());
        const Integer pages = preview->GetPageCount();
        preview->SaveToFile(file);
        preview->DeletePage();
        preview->AddPage();
        preview->Clear();
        EXPECT_EQ(preview->GetPageCount(), pages);
        EXPECT_FALSE(preview->GetLocked());
    };
    Prepare();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(preview->GetRunning());
    EXPECT_FALSE(FileExists(file));
    EXPECT_EQ(preview->GetPageCount(), 3);

    // Once the run is over they work: deleting a page at or past the new last one goes
    // back one page (deleting the last page shows the new last one), the last remaining
    // page is never deleted.
    const struct {
        Integer shown, pages, shownAfter;
    } deletions[] = {{2, 2, 1}, {2, 1, 1}, {1, 1, 1}};
    for (const auto& d : deletions) {
        SCOPED_TRACE(d.shown);
        preview->SetShownPage(d.shown);
        preview->DeletePage();
        EXPECT_EQ(preview->GetPageCount(), d.pages);
        EXPECT_EQ(preview->GetShownPage(), d.shownAfter);
    }
}

TEST_F(PreviewControl, LoadingAMissingFileKeepsThePagesAndGoesToTheFirst)
{
    TrptPreview* preview = PreviewOnForm();
    const String before = Dump();
    preview->SetShownPage(3);
    EXPECT_NO_THROW(preview->LoadFromFile(temp.File("missing.rp3")));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(preview->GetShownPage(), 1);
    EXPECT_FALSE(preview->GetLocked());
    EXPECT_FALSE(preview->GetMessagePanel()->GetVisible());
}

TEST_F(PreviewControl, UnlinkingEmptiesTheViewsButLeavesTheReportItsPages)
{
    TrptPreview* preview = PreviewOnForm();
    report.SetPreview(nullptr);
    EXPECT_EQ(preview->Report, nullptr);
    EXPECT_EQ(preview->GetPageCount(), 0);
    EXPECT_EQ(preview->GetWorkspace()->PageItems().Count(), 0);
    EXPECT_EQ(report.GetPreviewPages()->PageCount(), 3);
    // Linked again, it shows them.
    report.SetPreview(preview);
    EXPECT_EQ(preview->GetWorkspace()->PageItems().Count(), 3);
}

TEST_F(PreviewControl, FindShowsEachHitInTurnAndFindNextNeedsASearch)
{
    TrptPreview* preview = PreviewOnForm();
    TrptPreviewWorkspace* view = preview->GetWorkspace();
    TrptSearchState& search = rptSearchState();
    view->SetFocus();
    PressKeys("F3");
    EXPECT_FALSE(search.TextFound);

    AnswerNextDialog([](TCustomForm* form) {
        auto* dialog = dynamic_cast<TrptSearchDialog*>(form);
        ASSERT_NE(dialog, nullptr);
        TypeText("row 4");
        dialog->TopCB->SetChecked(true);
        Click(dialog->OkB);
    });
    preview->Find();
    // "Row 4" on the first page, then "Row 40" on the third.
    ASSERT_TRUE(search.TextFound);
    EXPECT_EQ(view->Search.FoundPageIndex, 0);
    const Integer firstHit = search.LastFoundRecord;
    PressKeys("F3");
    ASSERT_TRUE(search.TextFound);
    EXPECT_EQ(view->Search.FoundPageIndex, 2);
    EXPECT_GT(view->GetVertOffset(), 0);
    PressKeys("F3");
    EXPECT_FALSE(search.TextFound);
    EXPECT_GE(firstHit, 0);

    // A new layout ends the search: F3 finds nothing until the next Find.
    preview->SetZoom(1.5);
    view->Search.FoundPageIndex = 0;
    search.LastFoundRecord = -1;
    PressKeys("F3");
    EXPECT_FALSE(search.TextFound);
}

// A zoom beyond the largest, typed by the user or stored in the report's options, stops
// at the largest, and the pages are laid out and painted at it.
TEST_F(PreviewControl, AHugeZoomStopsAtTheLargestAndThePagesStillPaint)
{
    const Extended zooms[] = {3e6, 1e9, HUGE_VAL};
    for (Extended zoom : zooms) {
        SCOPED_TRACE(zoom);
        report.GetPreviewOptions()->SetZoom(zoom);
        TrptPreview* preview = PreviewOnForm();
        TrptPreviewWorkspace* view = preview->GetWorkspace();
        const TPoint page = report.GetPreviewPages()->PageSizeOf(0);
        const Integer largest = Integer(std::nearbyint(page.X * TrptPreviewState::MaxZoom));
        EXPECT_DOUBLE_EQ(preview->GetZoom(), TrptPreviewState::MaxZoom);
        preview->SetZoom(1);
        preview->SetZoom(zoom);
        EXPECT_DOUBLE_EQ(preview->GetZoom(), TrptPreviewState::MaxZoom);
        Snapshot(view);
        EXPECT_EQ(view->PageItems().Item(0).Width, largest);
        EXPECT_GT(view->PageBounds(2).Bottom, view->PageBounds(2).Top);
        report.SetPreview(nullptr);
        delete form;
        form = nullptr;
    }
}

TEST_F(PreviewControl, AClickOnAThumbnailMakesItsPageCurrent)
{
    TrptPreview* preview = PreviewOnForm();
    preview->SetThumbnailVisible(true);
    RunUntilIdle();
    TrptPreviewWorkspace* thumbs = preview->GetThumbnail();
    ASSERT_EQ(thumbs->PageItems().Count(), 3);
    EXPECT_FALSE(preview->GetOutlineVisible());
    TRect second = thumbs->PageBounds(1);
    Click(thumbs, {(second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2});
    EXPECT_EQ(preview->GetShownPage(), 2);
    preview->SetOutlineVisible(true);
    EXPECT_FALSE(preview->GetThumbnailVisible());
}

TEST_F(PreviewControl, TheOutlineListsTheRowsAndAClickOnOneScrollsToIt)
{
    static_cast<TrptBand*>(report.FindObject("MasterData1"))->SetOutlineText("Sales.\"Name\"");
    TrptPreview* preview = PreviewOnForm();
    preview->SetOutlineVisible(true);
    RunUntilIdle();
    TTreeView* tree = preview->GetOutlineTree();
    TTreeNodes* nodes = tree->GetItems();
    ASSERT_EQ(nodes->GetCount(), RowCount);
    EXPECT_EQ(nodes->GetItem(17)->GetText(), "Row 18");

    // "Row 18" is the second row of page 2.
    const TRect row = tree->NodeRect(nodes->GetItem(17));
    Click(tree, {row.Left + 20, (row.Top + row.Bottom) / 2});
    EXPECT_EQ(preview->GetShownPage(), 2);
    TrptPreviewWorkspace* view = preview->GetWorkspace();
    EXPECT_GT(view->GetVertOffset(), view->PageBounds(1).Top);
    EXPECT_LT(view->GetVertOffset(), view->PageBounds(2).Top);

    // The keys then turn the pages; the tree keeps its selection.
    const struct {
        const char* keys;
        Integer shown;
    } keys[] = {{"End", 3}, {"Home", 1}, {"Ctrl+PageDown", 2}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.keys);
        PressKeys(k.keys);
        EXPECT_EQ(preview->GetShownPage(), k.shown);
        EXPECT_EQ(tree->GetSelected(), nodes->GetItem(17));
    }
}

TEST_F(PreviewControl, PageSettingsChangeTheShownPageOrEveryTemplatePage)
{
    TrptPreview* preview = PreviewOnForm();
    preview->SetShownPage(2);
    auto answer = [](TEdit* TrptPageSettingsForm::*edit, const char* text, bool all) {
        AnswerNextDialog([=](TCustomForm* form) {
            auto* dialog = dynamic_cast<TrptPageSettingsForm*>(form);
            ASSERT_NE(dialog, nullptr);
            (dialog->*edit)->SetText(text);
            (all ? dialog->ApplyToAllRB : dialog->ApplyToCurRB)->SetChecked(true);
            Click(dialog->OKB);
        });
    };
    // Centimetres: 2 cm of left margin on the second page only.
    answer(&TrptPageSettingsForm::MarginLeftE, "2", false);
    preview->EditPageSettings();
    TrptCustomPreviewPages* pages = report.GetPreviewPages();
    EXPECT_DOUBLE_EQ(pages->BuildPage(1)->GetLeftMargin(), 20);
    EXPECT_DOUBLE_EQ(pages->BuildPage(0)->GetLeftMargin(), 0);
    EXPECT_DOUBLE_EQ(page->GetLeftMargin(), 0);
    EXPECT_FALSE(preview->GetLocked());

    // For all pages the template pages change and the report is prepared again.
    answer(&TrptPageSettingsForm::MarginTopE, "1", true);
    preview->EditPageSettings();
    EXPECT_DOUBLE_EQ(page->GetTopMargin(), 10);
    EXPECT_DOUBLE_EQ(pages->BuildPage(0)->GetTopMargin(), 10);
    EXPECT_EQ(preview->GetWorkspace()->PageItems().Count(), preview->GetPageCount());
}

// With a page cache of one page, the view painting every page while the dialog is open
// pushes the shown page out of the cache: the settings still reach the page or the
// template pages.
TEST_F(PreviewControl, PageSettingsSurviveTheViewPaintingWhileTheDialogIsOpen)
{
    report.GetPreviewOptions()->SetPagesInCache(1);
    TrptPreview* preview = PreviewOnForm();
    preview->SetZoom(0.25);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        preview->SetShownPage(2);
        AnswerNextDialog([&](TCustomForm* form) {
            auto* dialog = dynamic_cast<TrptPageSettingsForm*>(form);
            ASSERT_NE(dialog, nullptr);
            for (Integer i = 0; i < preview->GetPageCount(); ++i) report.GetPreviewPages()->BuildPage(i);
            Snapshot(preview->GetWorkspace());
            dialog->MarginLeftE->SetText("3");
            (all ? dialog->ApplyToAllRB : dialog->ApplyToCurRB)->SetChecked(true);
            Click(dialog->OKB);
        });
        preview->EditPageSettings();
        EXPECT_DOUBLE_EQ(report.GetPreviewPages()->BuildPage(1)->GetLeftMargin(), 30);
        EXPECT_DOUBLE_EQ(report.GetPreviewPages()->BuildPage(0)->GetLeftMargin(), all ? 30 : 0);
        EXPECT_DOUBLE_EQ(page->GetLeftMargin(), all ? 30 : 0);
        EXPECT_FALSE(preview->GetLocked());
    }
}

// ---- the preview window ------------------------------------------------------------------

// The window with a PDF export filter registered, as a program that brings one has it.
class PreviewWindow : public PreviewFixture {
protected:
    PreviewWindow() { static_cast<TrptExportFilterItem*>(GetExportFilterRegistry()->Add())->Filter = &pdf; }
    ~PreviewWindow() override { GetExportFilterRegistry()->Clear(); }
    TrptPDFExport pdf{nullptr};
};

// The system brings no export filter: the window of a report offers no export, neither on
// its bar nor in its right-click menu.
using PreviewWindowOfTheSystem = PreviewFixture;

TEST_F(PreviewWindowOfTheSystem, OffersNoExport)
{
    TrptPreviewForm* window = ShowWindow();
    ASSERT_NE(window, nullptr);
    for (TControl* button : {static_cast<TControl*>(window->ExportB), static_cast<TControl*>(window->PdfB),
                             static_cast<TControl*>(window->EmailB)})
        EXPECT_FALSE(button->GetVisible()) << button->GetName();
    EXPECT_EQ(window->ExportPopup->GetItems()->GetCount(), 0);
    TMenuItem* root = window->RightMenu->GetItems();
    for (Integer i = 0; i < root->GetCount(); ++i)
        EXPECT_TRUE(root->GetItems(i)->GetCaption().find("导出") == String::npos || !root->GetItems(i)->GetVisible())
            << root->GetItems(i)->GetCaption();
    delete window;
}

TEST_F(PreviewWindow, ShowReportFillsALinkedPreviewOrAModalWindowOfItsOwn)
{
    // With the options' Modal the window is shown modally and freed after.
    report.GetPreviewOptions()->SetModal(true);
    bool shown = false;
    AnswerNextDialog([&](TCustomForm* form) {
        auto* window = dynamic_cast<TrptPreviewForm*>(form);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(report.PreviewWindow, window);
        EXPECT_EQ(window->Preview->GetPageCount(), 0);
        Advance(60);
        EXPECT_EQ(window->Preview->GetPageCount(), 3);
        shown = true;
        PressKey(VK_ESCAPE);
    });
    report.ShowReport();
    EXPECT_TRUE(shown);
    EXPECT_EQ(report.PreviewWindow, nullptr);
    EXPECT_EQ(report.GetPreview(), nullptr);

    // A preview the application linked is filled in place; no window opens.
    TrptPreview* preview = PreviewOnForm();
    report.GetPreviewPages()->Clear();
    preview->Clear();
    report.ShowReport();
    EXPECT_EQ(report.PreviewWindow, nullptr);
    Advance(60);
    EXPECT_EQ(preview->GetPageCount(), 3);
    EXPECT_EQ(preview->GetWorkspace()->PageItems().Count(), 3);
}

TEST_F(PreviewWindow, ItsButtonsFollowThePreviewOptions)
{
    TrptPreviewButtons all = TrptPreviewButtons::FromMask(4095);
    const struct Case {
        const char* name;
        TrptPreviewButtons buttons;
        bool noFilters;
        std::vector<const char*> hidden;
        std::vector<const char*> shown;
    } cases[] = {
        {"all", all, false, {"EmailB"}, {"PrintB", "OpenB", "SaveB", "ExportB", "PdfB", "FindB", "ZoomPlusB", "Sep3",
                                          "FullScreenBtn", "OutlineB", "ThumbB", "FirstB", "Sep4", "CancelB"}},
        {"no zoom", all - pbZoom, false, {"ZoomPlusB", "ZoomMinusB", "Sep3", "Sep1", "FullScreenBtn"}, {"FindB"}},
        {"no full screen", all + pbNoFullScreen, false, {"FullScreenBtn"}, {"ZoomPlusB"}},
        {"no navigator", all - pbNavigator, false, {"FirstB", "PriorB", "NextB", "LastB", "Sep4", "Sep5"}, {}},
        {"no quick export", all - pbExportQuick, false, {"PdfB"}, {"ExportB"}},
        {"no page tools", all - pbPageSetup - pbEdit, false, {"PageSettingsB", "DesignerB", "Sep2"}, {}},
        {"no close", all + pbNoClose, false, {"CancelB"}, {}},
        {"no filters", all, true, {"ExportB", "PdfB"}, {"PrintB"}},
    };
    TrptExportFilterCollection* filters = GetExportFilterRegistry();
    TComponent* pdf = filters->GetItem(0)->Filter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report.GetPreviewOptions()->SetButtons(c.buttons);
        if (c.noFilters) filters->Clear();
        TrptPreviewForm* window = ShowWindow();
        ASSERT_NE(window, nullptr);
        for (const char* name : c.hidden)
            EXPECT_FALSE(static_cast<TControl*>(window->FindComponent(name))->GetVisible()) << name;
        for (const char* name : c.shown)
            EXPECT_TRUE(static_cast<TControl*>(window->FindComponent(name))->GetVisible()) << name;
        if (c.noFilters) static_cast<TrptExportFilterItem*>(filters->Add())->Filter = pdf;
        delete window;
    }
}

TEST_F(PreviewWindow, TheRightClickMenuRepeatsTheCommandsUpToTheZoomGroup)
{
    TrptPreviewForm* window = ShowWindow();
    std::vector<String> captions;
    TMenuItem* root = window->RightMenu->GetItems();
    for (Integer i = 0; i < root->GetCount(); ++i) captions.push_back(root->GetItems(i)->GetCaption());
    EXPECT_EQ(captions, (std::vector<String>{"全部闭合", "全部展开", "-", "打印", "打开", "保存", "导出", "导出PDF格式",
                                             "寻找", "-", "放大", "缩小", "全屏"}));
    TMenuItem* exportItem = root->GetItems(6);
    ASSERT_EQ(exportItem->GetCount(), 1);
    EXPECT_EQ(exportItem->GetItems(0)->GetCaption(), "PDF...");
    // Without drill-down groups the outline commands stay hidden.
    EXPECT_FALSE(window->ExpandMI->GetVisible());
    EXPECT_TRUE(root->GetItems(3)->GetEnabled());
    window->Preview->Clear();
    window->UpdateControls();
    EXPECT_FALSE(root->GetItems(3)->GetEnabled());
    EXPECT_FALSE(window->PrintB->GetEnabled());
}

TEST_F(PreviewWindow, ExpandAndCollapseAllPrepareTheReportAgainInPlace)
{
    // Forty rows in two drill-down groups, closed at first.
    Restart();
    std::vector<std::vector<Variant>> rows;
    for (Integer i = 1; i <= RowCount; ++i) rows.push_back({Variant(i <= 20 ? "A" : "B"), Variant("Row " + IntToStr(i))});
    Table("Items", {"Kind", "Name"}, rows);
    auto* group = Band<TrptGroupHeader>("GroupHeader1", 0, 20);
    group->Condition = "Items.\"Kind\"";
    group->DrillDown = true;
    Memo(group, "Kind", u"[Items.\"Kind\"]");
    auto* data = Band<TrptMasterData>("MasterData1", 30, 20);
    data->SetDataSetName("Items");
    Memo(data, "Name", u"[Items.\"Name\"]");
    report.GetPreviewOptions()->SetModal(false);

    TrptPreviewForm* window = ShowWindow();
    TrptPreview* preview = window->Preview;
    EXPECT_EQ(preview->GetPageCount(), 1);
    EXPECT_TRUE(window->ExpandMI->GetVisible());
    window->ExpandAllClick(window->ExpandMI);
    EXPECT_EQ(preview->GetPageCount(), 3);
    EXPECT_EQ(preview->GetWorkspace()->PageItems().Count(), 3);
    EXPECT_FALSE(preview->GetLocked());
    preview->Last();
    EXPECT_EQ(preview->GetShownPage(), 3);

    // Back to one page: the page shown no longer exists, so the first is.
    window->CollapseAllClick(window->CollapseMI);
    EXPECT_EQ(preview->GetPageCount(), 1);
    EXPECT_EQ(preview->GetShownPage(), 1);
    EXPECT_EQ(window->StatusBar->GetPanels()->GetItems(0)->GetText(), "页 1 / 1");
}

TEST_F(PreviewWindow, TheZoomBoxReadsPercentagesAndOffersTheFittingModes)
{
    TrptPreviewForm* window = ShowWindow();
    TrptPreview* preview = window->Preview;
    EXPECT_EQ(window->ZoomCB->GetText(), "100%");

    window->ZoomCB->SetFocus();
    window->ZoomCB->SelectAll();
    TypeText("150 %\r");
    EXPECT_DOUBLE_EQ(preview->GetZoom(), 1.5);
    EXPECT_EQ(window->ZoomCB->GetText(), "150%");

    // A text that is no number is refused with the conversion error; the zoom stays.
    window->ZoomCB->SetFocus();
    window->ZoomCB->SelectAll();
    AnswerNextDialog(mrOk);
    TypeText("1x0\r");
    EXPECT_EQ(PendingAnswers(), 0);
    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_NE(MessageBoxes().back().text.find("1x0"), String::npos) << MessageBoxes().back().text;
    EXPECT_DOUBLE_EQ(preview->GetZoom(), 1.5);

    window->ZoomCB->SetItemIndex(7);
    window->ZoomCBClick(window->ZoomCB);
    RunUntilIdle();
    EXPECT_EQ(preview->GetZoomMode(), zmWholePage);
    EXPECT_EQ(window->ZoomCB->GetText(), TrptPreviewState::ZoomText(preview->GetZoom()));
    EXPECT_NE(preview->GetZoom(), 1.5);

    Click(window->ZoomPlusB);
    EXPECT_EQ(preview->GetZoomMode(), zmDefault);
    Click(window->NextB);
    EXPECT_EQ(preview->GetShownPage(), 2);
    EXPECT_EQ(window->PageE->GetText(), "2");
    EXPECT_EQ(window->StatusBar->GetPanels()->GetItems(0)->GetText(), "页 2 / 3");
    window->PageE->SetFocus();
    window->PageE->SelectAll();
    TypeText("3x\r");
    EXPECT_EQ(preview->GetShownPage(), 3);

    // An empty page box is refused with the conversion error; the page stays.
    const size_t boxes = MessageBoxes().size();
    window->PageE->SetFocus();
    window->PageE->SetText("");
    AnswerNextDialog(mrOk);
    PressKey(VK_RETURN);
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(preview->GetShownPage(), 3);
}

TEST_F(PreviewWindow, EscCancelsARunningPreparationAndClosesTheWindowAfterwards)
{
    TrptPreviewForm* window = nullptr;
    bool triedClosing = false;
    report.OnProgress = [&](TrptReport*, TrptProgressType kind, Integer progress) {
        if (kind != ptRunning || progress != 2 || triedClosing) return;
        triedClosing = true;
        window = report.PreviewWindow;
        EXPECT_EQ(window->CancelB->GetCaption(), "取消");
        EXPECT_FALSE(window->SaveB->GetEnabled());
        window->Close();
        EXPECT_TRUE(window->GetVisible());
        PressKey(VK_ESCAPE);
    };
    ShowWindow();
    ASSERT_TRUE(triedClosing);
    ASSERT_EQ(report.PreviewWindow, window);
    EXPECT_TRUE(report.GetTerminated());
    EXPECT_LT(window->Preview->GetPageCount(), 3);
    EXPECT_EQ(window->CancelB->GetCaption(), "关闭(&X)");
    EXPECT_TRUE(window->SaveB->GetEnabled());

    PressKey(VK_ESCAPE);
    RunUntilIdle();
    EXPECT_EQ(report.PreviewWindow, nullptr);
    EXPECT_EQ(report.GetPreview(), nullptr);
}

// Closing a modal window while its report is prepared cancels the preparation; the window
// stays until it is closed once the run is over.
TEST_F(PreviewWindow, ClosingAModalWindowDuringARunCancelsTheRunOnly)
{
    report.GetPreviewOptions()->SetModal(true);
    bool closed = false;
    bool checked = false;
    report.OnProgress = [&](TrptReport*, TrptProgressType kind, Integer progress) {
        if (kind != ptRunning || progress != 2 || closed) return;
        closed = true;
        SendMessage(report.PreviewWindow->GetHandle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(report.PreviewWindow->GetVisible());
    };
    AnswerNextDialog([&](TCustomForm* form) {
        auto* window = dynamic_cast<TrptPreviewForm*>(form);
        ASSERT_NE(window, nullptr);
        Advance(60);
        ASSERT_TRUE(closed);
        EXPECT_TRUE(report.GetTerminated());
        EXPECT_FALSE(window->Preview->GetRunning());
        RunUntilIdle();
        EXPECT_EQ(window->GetModalResult(), mrNone);
        EXPECT_TRUE(window->GetVisible());
        checked = true;
        PressKey(VK_ESCAPE);
    });
    report.ShowReport();
    EXPECT_TRUE(checked);
    EXPECT_EQ(report.PreviewWindow, nullptr);
}

// Minimizing the modal window minimizes the whole application: the window and the main
// form go off the screen and the application is no longer active. When the user then
// brings back any of its windows the main form comes back too, with this window active
// in front of it.
TEST_F(PreviewWindow, MinimizingAModalWindowMinimizesTheApplicationUntilItIsActivatedAgain)
{
    report.GetPreviewOptions()->SetModal(true);
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(0, 0, 1024, 768);
    main->Show();
    const struct {
        const char* how;
        std::function<void(HWND window, HWND main)> bringBack;
    } cases[] = {
        {"the window chosen on the desktop", [](HWND window, HWND) { SetForegroundWindow(window); }},
        {"the window restored by the desktop", [](HWND window, HWND) { ::ShowWindow(window, SW_RESTORE); }},
        {"the main form restored, then the window chosen",
         [](HWND window, HWND mainForm) {
             ::ShowWindow(mainForm, SW_RESTORE);
             SetForegroundWindow(window);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bool checked = false;
        AnswerNextDialog([&](TCustomForm* form) {
            Advance(60);
            const HWND window = form->GetHandle();
            SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            RunUntilIdle();
            EXPECT_TRUE(IsIconic(main->GetHandle()));
            EXPECT_TRUE(IsIconic(window));
            EXPECT_EQ(GetActiveWindow(), nullptr);
            c.bringBack(window, main->GetHandle());
            RunUntilIdle();
            EXPECT_FALSE(IsIconic(main->GetHandle()));
            EXPECT_FALSE(IsIconic(window));
            EXPECT_TRUE(IsWindowVisible(window));
            EXPECT_EQ(GetActiveWindow(), window);
            EXPECT_EQ(report.PreviewWindow, form);
            checked = true;
            PressKey(VK_ESCAPE);
        });
        report.ShowReport();
        EXPECT_TRUE(checked);
        EXPECT_EQ(report.PreviewWindow, nullptr);
    }
}

// A run that shows its progress in a window of its own (OldStyleProgress) shows there
// the text the host gives the report meanwhile, and the window messages waiting are let
// through, so that the window shows it at once.
TEST_F(PreviewWindow, AProgressMessageDuringARunShowsInTheRunsProgressWindow)
{
    report.SetOldStyleProgress(true);
    String shown;
    Integer waitingHandled = -1;
    Integer handled = 0;
    constexpr UINT kWaiting = WM_APP + 41;
    Application->OnMessage = [&](TMsg& Msg, bool& Handled) {
        if (Msg.message != kWaiting) return;
        ++handled;
        Handled = true;
    };
    report.OnProgress = [&](TrptReport*, TrptProgressType kind, Integer progress) {
        if (kind != ptRunning) return;
        if (progress == 1) {
            Advance(600);   // the window opens once the run has lasted a while
            return;
        }
        if (progress != 2) return;
        PostMessage(nullptr, kWaiting, 0, 0);
        report.SetProgressMessage("Reading stock");
        waitingHandled = handled;
        for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i)
            if (auto* window = dynamic_cast<TrptProgress*>(Screen->GetCustomForms(i)))
                shown = window->LMessage->GetCaption();
    };
    Prepare();
    Application->OnMessage.Clear();
    EXPECT_EQ(shown, "Reading stock");
    EXPECT_EQ(waitingHandled, 1);
}

// The PDF button exports through the registered PDF filter as it is set: it asks for the
// file when the filter asks (as it does unless told otherwise), and writes the file the
// application gave it without a word when it does not; the window changes nothing of it.
TEST_F(PreviewWindow, ThePdfButtonExportsAsThePdfFilterIsSet)
{
    auto* filter = dynamic_cast<TrptPDFExport*>(GetExportFilterRegistry()->GetItem(0)->Filter);
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(filter->AskSettings);
    const String chosen = temp.File("sales.pdf");
    const String preset = temp.File("preset.pdf");
    const struct {
        const char* what;
        bool ask;
        String fileName;
        bool asked;
        String written;
    } cases[] = {
        {"as registered", true, "", true, chosen},
        {"set by the application", false, preset, false, preset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        filter->AskSettings = c.ask;
        filter->FileName = c.fileName;
        std::vector<String> asked;
        auto previous = plat::SetCommonDialogProvider([&](TCommonDialog* dialog) {
            auto* save = dynamic_cast<TSaveDialog*>(dialog);
            if (!save) return false;
            asked.push_back(save->GetFilter());
            save->SetFileName(chosen);
            return true;
        });
        TrptPreviewForm* window = ShowWindow();
        ASSERT_TRUE(window->PdfB->GetVisible());
        Click(window->PdfB);
        plat::SetCommonDialogProvider(previous);
        window->Close();
        RunUntilIdle();
        EXPECT_EQ(asked, (c.asked ? std::vector<String>{"PDF (*.pdf)|*.pdf"} : std::vector<String>{}));
        EXPECT_EQ(filter->AskSettings, c.ask);
        std::ifstream in(c.written, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
        Integer pages = 0;
        for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
            if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
        EXPECT_EQ(pages, 3);
        std::remove(c.written.c_str());
    }
    filter->AskSettings = true;
    filter->FileName = "";
}

TEST_F(PreviewWindow, SaveWritesPreparedPagesThatOpenGivesBack)
{
    TrptPreviewForm* window = ShowWindow();
    const String before = Dump();
    const String chosen = temp.File("sales");
    auto previous = plat::SetCommonDialogProvider([&](TCommonDialog* dialog) {
        auto* open = dynamic_cast<TOpenDialog*>(dialog);
        EXPECT_EQ(open->GetFilter(), "报表文件 (*.rp3)|*.rp3");
        open->SetFileName(dynamic_cast<TSaveDialog*>(dialog) ? chosen : chosen + ".rp3");
        return true;
    });
    Click(window->SaveB);
    ASSERT_TRUE(FileExists(chosen + ".rp3"));
    window->Preview->Clear();
    EXPECT_EQ(window->Preview->GetPageCount(), 0);
    Click(window->OpenB);
    plat::SetCommonDialogProvider(previous);
    EXPECT_EQ(window->Preview->GetPageCount(), 3);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(window->Preview->GetWorkspace()->PageItems().Count(), 3);
    EXPECT_EQ(window->StatusBar->GetPanels()->GetItems(0)->GetText(), "页 1 / 3");
}

// The window opens centred at its designed size (maximized only as the options say),
// wherever it was left before and whatever the settings store holds of it, and closing it
// writes nothing there.
TEST_F(PreviewWindow, TheWindowOpensCentredAtItsSizeAndLeavesTheStoreAlone)
{
    report.GetPreviewOptions()->SetMaximized(false);
    {
        std::unique_ptr<TCustomIniFile> store = report.GetIniFile();
        store->WriteInteger("Form4.TrptPreviewForm", "Left", 30);
        store->WriteInteger("Form4.TrptPreviewForm", "Top", 40);
        store->WriteBool("Form4.TrptPreviewForm", "Maximized", true);
    }
    std::vector<String> events;
    report.OnPreview = [&](TObject* Sender) { events.push_back("preview " + String(Sender->ClassName())); };
    report.OnClosePreview = [&](TObject* Sender) { events.push_back("close " + String(Sender->ClassName())); };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TrptPreviewForm* window = ShowWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetWindowState(), wsNormal);
        EXPECT_EQ(window->GetClientWidth(), 803);
        EXPECT_EQ(window->GetClientHeight(), 584);
        const TRect r = window->GetBoundsRect();
        EXPECT_LE(std::abs((r.Left + r.Right) - Screen->GetWidth()), 1);
        EXPECT_LE(std::abs((r.Top + r.Bottom) - Screen->GetHeight()), 1);
        window->SetBounds(30, 40, 700, 500);
        PressKey(VK_ESCAPE);
        RunUntilIdle();
        ASSERT_EQ(report.PreviewWindow, nullptr);
    }
    EXPECT_EQ(events, (std::vector<String>{"preview TrptPreviewForm", "close TrptPreviewForm", "preview TrptPreviewForm",
                                           "close TrptPreviewForm"}));
    std::unique_ptr<TCustomIniFile> store = report.GetIniFile();
    EXPECT_FALSE(store->ValueExists("Form4.TrptPreviewForm", "Width"));
    EXPECT_TRUE(store->ReadBool("Form4.TrptPreviewForm", "Maximized", false));
    report.OnPreview = nullptr;
    report.OnClosePreview = nullptr;
}

TEST_F(PreviewWindow, ASampleReportAsTheWindowShowsIt)
{
    // The button pictures: one strip of 16 x 16 images, olive where transparent.
    TCustomImageList* images = rptPreviewButtonImages();
    ASSERT_EQ(images->GetCount(), 25);
    TBitmap print;
    images->GetBitmap(2, &print);
    EXPECT_EQ(print.GetCanvas()->GetPixels(4, 1), clBlack);
    EXPECT_EQ(print.GetCanvas()->GetPixels(0, 0), clWhite);
    TrptPreviewForm* window = ShowWindow();
    window->SetBounds(0, 0, 640, 480);
    window->Preview->SetZoom(0.75);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(window), std::string(TALO_TEST_DATA) + "/preview-window.png",
                                 CompareOptions{16, {}, 200}));
}

} // namespace
