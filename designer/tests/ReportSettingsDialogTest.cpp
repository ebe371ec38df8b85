// The report settings dialog on the designer window: what it shows for a report, a copies
// value that is no whole number refused with nothing changed, the first printer row, the
// template folder chosen by Enter or by the folder chooser and inherited from, the picture
// shown centred or scaled, the dates shown whole with their time of day, and how its three
// pages look.
#include "designer/window/rptReportSettingsDialog.h"

#include "ListViewCaptions.h"
#include "OneMemoReport.h"
#include "designer/editors/rptPictureEditor.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/DateTime.h"
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptOptions.h"
#include "report/rptPrinter.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace plat::test;

namespace {

// A bitmap Width by Height in one colour.
std::unique_ptr<TBitmap> SettingsDialogBitmap(Integer Width, Integer Height, TColor Colour)
{
    // The caller owns the bitmap. The tests pass get() of the returned temporary, which is freed
    // at the end of that same statement, so the pointer must not be kept.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    bitmap->GetCanvas()->GetBrush()->SetColor(Colour);
    // The right and bottom edges of a rectangle are exclusive, so Width and Height cover the last
    // column and row too.
    bitmap->GetCanvas()->FillRect(Rect(0, 0, Width, Height));
    return bitmap;
}

// A report of one text object in the designer window, a recording printer "Laser" beside
// the PDF printer, and two template folders: tpl with base.ru3, other with other.ru3.
class ReportSettingsDialog : public testing::Test {
protected:
    // The ASSERT macros cannot be used in a constructor, so a window that did not open is caught
    // by the ASSERT_TRUE(window) at the head of each test.
    ReportSettingsDialog()
    {
        ::setenv("TALO_PRINTERS", "pdf", 1);
        plat::InstallRecordingPrinter("Laser");
        // Comes after the environment variable and the recording printer are in place, so that the
        // printers are looked up with both.
        FreePrinters();
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        // The folders have to exist before the templates are written into them.
        ForceDirectories(dir.File("tpl"));
        ForceDirectories(dir.File("other"));
        // Both files carry an object "BaseTitle", by which a test can tell that the report has
        // taken over a base template.
        SaveTitledTemplate("BaseTitle", {dir.File("tpl/base.ru3"), dir.File("other/other.ru3")});
        window = OpenOneMemoReport(report);
    }
    ~ReportSettingsDialog() override
    {
        // The designer goes before the report, which as a member is destroyed only after this
        // body. The pointer is tested because a test may have ended without a designer.
        if (report.Designer) delete report.Designer;
        // The provider of the folder test captures that test's local variables by reference. They
        // are gone by now, so it is removed before anything could call it.
        plat::SetCommonDialogProvider(nullptr);
        FreePrinters();
        plat::RemoveRecordingPrinters();
        ::unsetenv("TALO_PRINTERS");
    }

    // Declared first and hence destroyed last, after the temporary folder and the report.
    PlatformScope platform;
    TempDir dir{"report-settings-dialog"};
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
};

} // namespace

// A single command uses up three answers in turn: the settings dialog, the message about the
// copies, and the settings dialog once more. The check for no pending answers at the end proves
// that all three were asked for.
TEST_F(ReportSettingsDialog, ACopiesValueThatIsNoWholeNumberRefusesOkAndChangesNothing)
{
    ASSERT_TRUE(window);
    report.GetPrintOptions()->SetPrinter("Nowhere");
    report.GetPrintOptions()->SetCopies(3);
    report.GetPrintOptions()->SetCollate(false);
    report.GetReportOptions()->SetName("Stock list");
    // Cleared after the report is prepared, so that the flag checked at the end can come only from
    // OK.
    window->SetModified(false);
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = dynamic_cast<TrptReportEditorForm*>(Form);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->GetCaption(), "报表设置");
        EXPECT_EQ(dialog->PrintersLB->GetItems()->Get(0), "预设");
        EXPECT_EQ(dialog->PrintersLB->GetItemIndex(), -1);   // "Nowhere" is not installed
        EXPECT_EQ(dialog->InheritStateL->GetCaption(), "报表不是继承的.");
        EXPECT_FALSE(dialog->DetachRB->GetEnabled());
        EXPECT_TRUE(dialog->DontChangeRB->GetChecked());
        EXPECT_EQ(dialog->CopiesE->GetText(), "3");
        // Begins with a digit, so a conversion that stopped at the first wrong character would
        // take it as 2; the whole text has to be a number.
        dialog->CopiesE->SetText("2x");
        // These two changes are valid in themselves. They are made to show that a refused OK
        // stores none of the fields, not just the bad one.
        dialog->CollateCB->SetChecked(true);
        dialog->NameE->SetText("Renamed");
        // Leaves the page with the copies, so that the return to it after the refusal can be seen.
        dialog->PageControl->SetActivePage(dialog->DescriptionTS);
        Click(dialog->OkB);
    });
    AnswerNextDialog(mrOk);   // the message about the copies
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptReportEditorForm*>(Form);
        // The refusal brings the page holding the wrong value to the front.
        EXPECT_EQ(dialog->PageControl->GetActivePage(), dialog->GeneralTS);
        EXPECT_FALSE(report.GetPrintOptions()->GetCollate());
        EXPECT_EQ(report.GetReportOptions()->GetName(), "Stock list");
        // Only the copies are corrected. The collate box and the name keep what was entered before
        // the refusal, and the second OK stores them: true and "Renamed" below.
        dialog->CopiesE->SetText("5");
        Click(dialog->OkB);
    });
    rptReportOptionsCommand(window);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    // The message quotes the rejected text.
    EXPECT_NE(MessageBoxes()[0].text.find("2x"), String::npos);
    EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 5);
    EXPECT_TRUE(report.GetPrintOptions()->GetCollate());
    EXPECT_EQ(report.GetReportOptions()->GetName(), "Renamed");
    EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "Nowhere");   // no row chosen
    EXPECT_TRUE(window->GetModified());
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST_F(ReportSettingsDialog, TheFirstPrinterRowIsStoredByItsTextAndChosenAgain)
{
    ASSERT_TRUE(window);
    // Differs from the installed "Laser" in case only, and its row is still found.
    report.GetPrintOptions()->SetPrinter("LASER");
    // The first round starts from a printer chosen by name, the second from what the first one
    // stored.
    for (Integer round = 0; round < 2; ++round) {
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* dialog = static_cast<TrptReportEditorForm*>(Form);
            const TStrings* rows = dialog->PrintersLB->GetItems();
            // A printer's row is its name, a text from the resources and its port, so the row is
            // looked up by the whole of that.
            const Integer laser = rows->IndexOf("Laser " + GetResources()->Get("rePrnOnPort") + " REC:");
            // Rules out two things at once: -1, meaning no such row, and 0, the row that stands
            // for no particular printer.
            EXPECT_GT(laser, 0);
            // Round 0 finds the row of "LASER"; round 1 finds row 0, because the text stored by
            // round 0 matches it.
            EXPECT_EQ(dialog->PrintersLB->GetItemIndex(), round == 0 ? laser : 0);
            dialog->PrintersLB->SetItemIndex(0);
            Click(dialog->OkB);
        });
        rptReportOptionsCommand(window);
        EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "预设");
    }
    // Cancel leaves it so.
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptReportEditorForm*>(Form);
        // The last row is not row 0, as the printer's row was found above it in number, so Cancel
        // has a real change to discard.
        dialog->PrintersLB->SetItemIndex(dialog->PrintersLB->GetItems()->Count() - 1);
        Click(dialog->CancelB);
    });
    // The two rounds ended with OK, so the flag is cleared before checking that Cancel leaves it
    // alone.
    window->SetModified(false);
    rptReportOptionsCommand(window);
    EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "预设");
    EXPECT_FALSE(window->GetModified());
}

TEST_F(ReportSettingsDialog, TheTemplateFolderIsChosenByEnterOrTheChooserAndInheritedFrom)
{
    ASSERT_TRUE(window);
    String browsedFrom;
    // Answers the folder chooser without showing it: notes the folder it would open in, picks
    // "other" and returns true as if confirmed. Dialogs of another kind get false.
    plat::SetCommonDialogProvider([&](TCommonDialog* Dialog) {
        auto* folders = dynamic_cast<TFolderDialog*>(Dialog);
        if (!folders) return false;
        EXPECT_EQ(folders->GetTitle(), "Select folder");
        browsedFrom = folders->GetDirectory();
        folders->SetDirectory(dir.File("other"));
        return true;
    });
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptReportEditorForm*>(Form);
        dialog->PageControl->SelectNextPage(true);
        ASSERT_EQ(dialog->PageControl->GetActivePage(), dialog->InheritTS);
        // OK is not the default button on this page, which leaves Enter to the path box.
        EXPECT_FALSE(dialog->OkB->GetDefault());

        const String shownFolder = dialog->PathE->GetText();
        EXPECT_EQ(shownFolder, window->GetFileCommands()->GetTemplateFolder());
        Click(dialog->BrowseB);
        // The chooser starts from the folder shown in the path box.
        EXPECT_EQ(browsedFrom, shownFolder);
        // The folder picked was "other" without a slash; the box shows it with one added.
        EXPECT_EQ(dialog->PathE->GetText(), dir.File("other/"));
        EXPECT_EQ(ListViewCaptions(dialog->InheritLV), std::vector<String>{"other.ru3"});

        // A path that is no folder is ignored; an existing one is taken.
        dialog->PathE->SetFocus();
        // The list goes on showing other.ru3 after this, so a wrong path does not empty it.
        dialog->PathE->SetText(dir.File("missing"));
        PressKeys("Enter");
        EXPECT_TRUE(Form->GetVisible());
        EXPECT_EQ(ListViewCaptions(dialog->InheritLV), std::vector<String>{"other.ru3"});
        dialog->PathE->SetText(dir.File("tpl"));
        PressKeys("Enter");
        EXPECT_TRUE(Form->GetVisible());   // Enter does not close the dialog on this page
        ASSERT_EQ(ListViewCaptions(dialog->InheritLV), std::vector<String>{"base.ru3"});
        EXPECT_EQ(dialog->InheritLV->GetItems()->GetItem(0)->GetImageIndex(), 5);

        // Two choices make up the inheritance: the option to inherit and the row naming the
        // template, here the only row, base.ru3.
        dialog->InheritRB->SetChecked(true);
        dialog->InheritLV->SetItemIndex(0);
        Click(dialog->OkB);
    });
    rptReportOptionsCommand(window);
    // The folder taken by Enter becomes the window's template folder, again with the slash added.
    EXPECT_EQ(window->GetFileCommands()->GetTemplateFolder(), dir.File("tpl/"));
    EXPECT_EQ(report.GetParentReport(), dir.File("tpl/base.ru3"));
    ASSERT_TRUE(report.FindObject("BaseTitle"));
    // Objects from the base report are marked as ancestors, while the report's own "Memo1" is
    // still there beside them.
    EXPECT_TRUE(report.FindObject("BaseTitle")->IsAncestor());
    EXPECT_TRUE(report.FindObject("Memo1"));
    EXPECT_TRUE(window->GetModified());

    // Inherited now: the state names the base report, and detaching is offered.
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptReportEditorForm*>(Form);
        EXPECT_EQ(dialog->InheritStateL->GetCaption(), "报表是从基本报表继承的: " + dir.File("tpl/base.ru3"));
        EXPECT_TRUE(dialog->DetachRB->GetEnabled());
        dialog->DetachRB->SetChecked(true);
        Click(dialog->OkB);
    });
    rptReportOptionsCommand(window);
    EXPECT_EQ(report.GetParentReport(), "");
    // Detaching removes the mark and the parent's name but keeps the object; if it were gone, this
    // line would dereference null.
    EXPECT_FALSE(report.FindObject("BaseTitle")->IsAncestor());
}

TEST_F(ReportSettingsDialog, ASmallPictureIsCentredAndALargeOneFillsItsBox)
{
    ASSERT_TRUE(window);
    // Small enough to leave a border around it in the box, which the colour checks rely on.
    report.GetReportOptions()->GetPicture()->SetBitmap(SettingsDialogBitmap(10, 8, clRed).get());
    AnswerNextDialog([&](TCustomForm* Form) {
        auto* dialog = static_cast<TrptReportEditorForm*>(Form);
        TImage* image = dialog->PictureImg;
        EXPECT_FALSE(image->GetStretch());
        dialog->PageControl->SetActivePage(dialog->DescriptionTS);
        RunUntilIdle();
        const Picture shown = Snapshot(image);
        const Integer cx = image->GetWidth() / 2, cy = image->GetHeight() / 2;
        EXPECT_EQ(TColor(shown.ColorAt(cx, cy)), clRed);
        // Centred, 10 by 8 pixels reach about 5 to the left of the centre and 4 above it. The
        // point 4 left and 3 up is thus just inside, and the one 6 to the left just outside.
        EXPECT_EQ(TColor(shown.ColorAt(cx - 4, cy - 3)), clRed);
        EXPECT_NE(TColor(shown.ColorAt(cx - 6, cy)), clRed);
        EXPECT_NE(TColor(shown.ColorAt(2, 2)), clRed);

        // A picture from the picture dialog larger than the box is stretched over all of it.
        AnswerNextDialog([&](TCustomForm* Editor) {
            auto* pictures = dynamic_cast<TrptPictureEditorForm*>(Editor);
            ASSERT_TRUE(pictures);
            // The picture dialog opens with the picture the settings dialog is showing.
            EXPECT_EQ(pictures->Image->GetPicture()->GetWidth(), 10);
            pictures->Image->GetPicture()->SetBitmap(SettingsDialogBitmap(300, 100, clBlue).get());
            // Ends the picture dialog as OK would, without a click on its button.
            pictures->SetModalResult(mrOk);
        });
        // Opens the picture dialog from within the running answer, so the inner answer had to be
        // queued before this click.
        Click(dialog->PictureB);
        EXPECT_TRUE(image->GetStretch());
        RunUntilIdle();
        const Picture scaled = Snapshot(image);
        EXPECT_EQ(TColor(scaled.ColorAt(1, cy)), clBlue);
        EXPECT_EQ(TColor(scaled.ColorAt(image->GetWidth() - 2, cy)), clBlue);
        // A picture three times as wide as high, fitted in proportion, would leave bands in a box
        // of another shape. Blue in all four corners, one pixel in, shows that both directions are
        // filled.
        for (TPoint corner : {TPoint{1, 1}, TPoint{image->GetWidth() - 2, 1}, TPoint{1, image->GetHeight() - 2},
                              TPoint{image->GetWidth() - 2, image->GetHeight() - 2}})
            EXPECT_EQ(TColor(scaled.ColorAt(corner.X, corner.Y)), clBlue) << corner.X << "," << corner.Y;
        EXPECT_EQ(report.GetReportOptions()->GetPicture()->GetWidth(), 10);   // not before OK
        Click(dialog->CancelB);
    });
    rptReportOptionsCommand(window);
    // The blue picture lived only in the dialog: after Cancel the report still has the one 10
    // wide.
    EXPECT_EQ(report.GetReportOptions()->GetPicture()->GetWidth(), 10);
}

TEST_F(ReportSettingsDialog, TheDatesShowTheWholeDateAndTimeInsideTheirGroup)
{
    ASSERT_TRUE(window);
    // Digits of the widest kind and a time of day: the longest texts the dates take.
    const TDateTime dates[][2] = {
        {EncodeDate(2024, 1, 1) + EncodeTime(9, 30, 15, 0), EncodeDate(2024, 1, 2) + EncodeTime(17, 5, 0, 0)},
        {EncodeDate(2088, 8, 28) + EncodeTime(23, 58, 58, 0), EncodeDate(2000, 12, 30) + EncodeTime(20, 40, 48, 0)},
    };
    for (const auto& pair : dates) {
        report.GetReportOptions()->SetCreateDate(pair[0]);
        report.GetReportOptions()->SetLastChange(pair[1]);
        AnswerNextDialog([&](TCustomForm* Form) {
            auto* dialog = static_cast<TrptReportEditorForm*>(Form);
            dialog->PageControl->SetActivePage(dialog->DescriptionTS);
            RunUntilIdle();
            // Pairs each caption with its date label and the value it should show, so both rows go
            // through the same checks.
            const struct {
                TLabel* Caption;
                TLabel* Date;
                TDateTime Value;
            } rows[] = {{dialog->CreatedL, dialog->Created1L, pair[0]}, {dialog->ModifiedL, dialog->Modified1L, pair[1]}};
            for (const auto& row : rows) {
                // Names the date in the message of any check that fails inside the loop.
                SCOPED_TRACE(DateTimeToStr(row.Value));
                EXPECT_EQ(row.Date->GetCaption(), DateTimeToStr(row.Value));
                TCanvas* canvas = dialog->GetCanvas();
                // Text width depends on the font, so the canvas has to take the label's own before
                // measuring.
                canvas->GetFont()->Assign(row.Date->GetFont());
                // A label narrower than its text would cut off the end, which is the time of day.
                EXPECT_GE(row.Date->GetWidth(), canvas->TextWidth(row.Date->GetCaption()));
                // The caption must end before the date begins, or the two would overlap.
                EXPECT_LE(row.Caption->GetLeft() + row.Caption->GetWidth(), row.Date->GetLeft());
                // Inside the group's frame, which is drawn on its outermost two pixels.
                EXPECT_LE(row.Date->GetLeft() + row.Date->GetWidth(), dialog->VersionL->GetWidth() - 2);
            }
            Click(dialog->CancelB);
        });
        rptReportOptionsCommand(window);
    }
}

TEST_F(ReportSettingsDialog, ThreePagesAsAPersonLookedAtThem)
{
    ASSERT_TRUE(window);
    // Set explicitly so that the inheritance page lists base.ru3 from the temporary folder.
    window->GetFileCommands()->SetTemplateDir(dir.File("tpl"));
    report.GetPrintOptions()->SetPrinter("Laser");
    report.GetReportOptions()->SetName("Stock list");
    report.GetReportOptions()->SetAuthor("Shop");
    report.GetReportOptions()->GetDescription()->SetText("Articles with their stock");
    report.GetReportOptions()->SetVersionMajor("1");
    report.GetReportOptions()->SetVersionMinor("2");
    // Fixed dates, since the description page shows them and the picture has to be the same on
    // every run.
    report.GetReportOptions()->SetCreateDate(EncodeDate(2024, 1, 1) + EncodeTime(9, 30, 15, 0));
    report.GetReportOptions()->SetLastChange(EncodeDate(2024, 1, 2) + EncodeTime(17, 5, 0, 0));
    report.GetReportOptions()->GetPicture()->SetBitmap(SettingsDialogBitmap(24, 16, clTeal).get());
    TrptReportEditorForm dialog(window);
    // Not modal, so the loop below can turn the pages itself.
    dialog.Show();
    RunUntilIdle();
    // Picked by page index further down, so the names must stay in the order of the pages:
    // general, inheritance, description.
    const char* pictures[] = {"report-settings-general.png", "report-settings-inheritance.png",
                              "report-settings-description.png"};
    for (TTabSheet* sheet : {dialog.GeneralTS, dialog.InheritTS, dialog.DescriptionTS}) {
        dialog.PageControl->SetActivePage(sheet);
        // The temporary folder's name changes from run to run.
        if (sheet == dialog.InheritTS) dialog.PathE->SetText("/srv/talo/templates/");
        // The new page and the replaced path have to be drawn before the snapshot is taken.
        RunUntilIdle();
        EXPECT_TRUE(MatchesReference(Snapshot(&dialog),
                                     std::string(TALO_TEST_DATA) + "/" + pictures[sheet->GetPageIndex()],
                                     CompareOptions{16, {}, 40}));
    }
    dialog.Hide();
}
