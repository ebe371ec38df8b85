#include "barcode/EANSetupFmt.h"

#include "barcode/EanKodFiles.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using plat::test::PlatformScope;

// Opens the control's setup dialog on a page and hands the open dialog to Work, which
// ends it (a click on OK or Cancel).
void WithDialog(TEan& ean, const String& page, std::function<void(TEANSetupFmt*)> work)
{
    plat::test::AnswerNextDialog([&](TCustomForm* form) {
        auto* dialog = dynamic_cast<TEANSetupFmt*>(form);
        ASSERT_NE(dialog, nullptr);
        work(dialog);
        if (form->GetModalResult() == mrNone) form->SetModalResult(mrCancel);
    });
    ean.ShowSetupDialog(page);
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
}

// Shows the dialog's page and makes the change a user would.
void OnPage(TEANSetupFmt* dialog, TTabSheet* page)
{
    dialog->ZAL->SetActivePage(page);
    plat::test::RunUntilIdle();
}

void Choose(TComboBox* list, Integer index)
{
    list->SetItemIndex(index);
    if (list->OnChange) list->OnChange(list);
}

class SetupDialog : public testing::Test {
protected:
    PlatformScope platform;
    TForm* form = new TForm(Application);
    TEan* ean = new TEan(form);
    SetupDialog()
    {
        ean->SetParent(form);
        ean->SetBounds(10, 10, 200, 90);
    }
};

} // namespace

TEST_F(SetupDialog, OpensOnTheNamedPage)
{
    struct Case {
        TTypBarCode type;
        const char* page;
        const char* shown;
    } cases[] = {
        {bcPDF417, "SH_PDF417", "SH_PDF417"},
        {bcPDF417, "sh_pdf417", "SH_PDF417"},
        {bcEan13, "TabSheet6", "TabSheet6"},
        {bcEan13, "NoSuchPage", "SH_MAIN"},
        {bcEan13, "", "SH_MAIN"},
        // The PDF417 page is there only for PDF417 symbols: the first page instead.
        {bcEan13, "SH_PDF417", "SH_MAIN"},
        {bcCode128, "sh_pdf417", "SH_MAIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ean->SetTypBarCode(c.type);
        String shown;
        WithDialog(*ean, c.page, [&](TEANSetupFmt* dialog) { shown = dialog->ZAL->GetActivePage()->GetName(); });
        EXPECT_EQ(shown, c.shown);
    }
}

// OK keeps what was changed on any page, also where the example control has no live
// counterpart (background colour, captions, angle, mask); Cancel keeps nothing.
TEST_F(SetupDialog, OkAppliesEveryPageAndCancelNothing)
{
    ean->SetBarCode("4006381333931");
    auto edit = [](TEANSetupFmt* d) {
        OnPage(d, d->TabSheet2);
        Choose(d->BGColor, 9);   // Red
        Choose(d->LinesColor, 4);  // Navy
        OnPage(d, d->TabSheet4);
        plat::test::Click(d->CA_Visible);
        d->CA_TEXT->SetText("Shelf 12");
        OnPage(d, d->TabSheet1);
        plat::test::Click(d->MaskBoxes[0]);
        plat::test::Click(d->MaskBoxes[12]);
        OnPage(d, d->TabSheet3);
        d->UD_Angle->SetPosition(90);
        d->UD_Width->SetPosition(240);
    };
    WithDialog(*ean, "", [&](TEANSetupFmt* d) {
        edit(d);
        plat::test::Click(d->BitBtn4);
    });
    EXPECT_EQ(ean->GetBackgroundColor(), clWhite);
    EXPECT_EQ(ean->GetLabelMask(), "");

    WithDialog(*ean, "", [&](TEANSetupFmt* d) {
        edit(d);
        plat::test::Click(d->BitBtn7);
    });
    EXPECT_EQ(ean->GetBackgroundColor(), RGB(255, 0, 0));
    EXPECT_EQ(ean->GetLinesColor(), RGB(0, 0, 128));
    EXPECT_EQ(ean->GetCaption()->GetText(), "Shelf 12");
    EXPECT_EQ(ean->GetAngle(), 90);
    EXPECT_EQ(ean->GetWidth(), 240);
    EXPECT_EQ(ean->GetBarCode(), "4006381333931");
    String mask(50, '_');
    mask[0] = mask[12] = ' ';
    EXPECT_EQ(ean->GetLabelMask(), mask);
}

// A colour that is none of the named ones survives OK as the list's user colour.
TEST_F(SetupDialog, AnUnnamedColourSurvivesOk)
{
    ean->SetBackgroundColor(RGB(0xF0, 0xE0, 0xD0));
    WithDialog(*ean, "", [](TEANSetupFmt* d) {
        EXPECT_EQ(d->BGColor->GetItemIndex(), 16);
        plat::test::Click(d->BitBtn7);
    });
    EXPECT_EQ(ean->GetBackgroundColor(), RGB(0xF0, 0xE0, 0xD0));
}

TEST_F(SetupDialog, TypeChoiceShowsItsExampleAndItsPages)
{
    WithDialog(*ean, "", [](TEANSetupFmt* d) {
        EXPECT_EQ(d->CBTyp->GetItems()->GetCount(), BarcodeTypeCount);
        EXPECT_TRUE(d->AddUp->GetVisible());
        EXPECT_FALSE(d->SH_PDF417->GetTabVisible());
        Choose(d->CBTyp, Integer(bcPDF417));
        EXPECT_EQ(d->EANMEMO->GetText(), d->Ean->GetBarCode());
        EXPECT_TRUE(d->SH_PDF417->GetTabVisible());
        EXPECT_FALSE(d->AddUp->GetVisible());
        EXPECT_GE(d->Ean->GetWidth(), d->Ean->MinimalWidth());
        plat::test::Click(d->BitBtn7);
    });
    EXPECT_EQ(ean->GetTypBarCode(), bcPDF417);
}

// Saving the settings to a file that does not exist yet creates it with the dialog's
// values; loading a file shows its values on the pages, and OK keeps them.
TEST_F(SetupDialog, SettingsFileSaveCreatesAndLoadShows)
{
    plat::test::TempDir dir("bcdlg");
    const String file = dir.File("new.ini");
    WithDialog(*ean, "TabSheet5", [&](TEANSetupFmt* d) {
        OnPage(d, d->SH_MAIN);
        d->EANMEMO->SetText("2000123012346");
        OnPage(d, d->TabSheet4);
        d->CA_TEXT->SetText("Saved caption");
        OnPage(d, d->TabSheet5);
        d->ED_INI->SetText(file);
        d->ED_SECTION->SetText("Till");
        plat::test::Click(d->btnSaveIni);
    });
    ASSERT_TRUE(FileExists(file));
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Till", "Barcode", ""), "2000123012346");
    EXPECT_EQ(ini.ReadString("Till_Caption", "Text", ""), "Saved caption");
    EXPECT_EQ(ean->GetBarCode(), "9771210107001");  // cancelled: the control is as it was

    ini.WriteString("Till", "LabelMask", "__ _");
    ini.WriteInteger("Till", "HorzLines_LinesCount", 3);
    WithDialog(*ean, "TabSheet5", [&](TEANSetupFmt* d) {
        d->ED_INI->SetText(file);
        d->ED_SECTION->SetText("Till");
        plat::test::Click(d->btnLoadIni);
        EXPECT_EQ(d->EANMEMO->GetText(), "2000123012346");
        EXPECT_EQ(d->CA_TEXT->GetText(), "Saved caption");
        EXPECT_FALSE(d->MaskBoxes[2]->GetChecked());
        plat::test::Click(d->BitBtn7);
    });
    EXPECT_EQ(ean->GetBarCode(), "2000123012346");
    EXPECT_EQ(ean->GetCaption()->GetText(), "Saved caption");
    EXPECT_EQ(ean->GetHorzLines()->GetLinesCount(), 3);
}

TEST_F(SetupDialog, LabelSheetCalculatorUsesThePrintersPage)
{
    plat::InstallRecordingPrinter("Label stand-in", true);
    Printer()->SetPrinterIndex(Printer()->GetPrinters()->IndexOf("Label stand-in"));
    struct Case {
        const char *width, *height, *spaceX;
        const char* format;
        const char* count;
    } cases[] = {
        // A4 (210 x 297 mm), 10 mm margins and spacing, 5 mm kept free right and at the bottom.
        {"40", "20", "10", "Cols : 4,  Rows:9", "36"},
        {"95", "20", "0", "Cols : 2,  Rows:9", "18"},
        // A field that is not a number leaves the result as it was.
        {"4x", "20", "0", "Cols : 2,  Rows:9", "18"},
    };
    WithDialog(*ean, "SHEET_PRINT", [&](TEANSetupFmt* d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.width);
            d->E_SPACEX->SetText(c.spaceX);
            d->E_HEIGHT->SetText(c.height);
            d->E_WIDTH->SetText(c.width);
            EXPECT_EQ(d->LBL_FORMAT->GetCaption(), c.format);
            EXPECT_EQ(d->E_COUNT->GetText(), c.count);
        }
    });
    plat::RemoveRecordingPrinters();
}

// The dialog as the user sees it, on the pages whose look depends on no printer.
TEST_F(SetupDialog, LooksAsDesigned)
{
    ean->SetBarCode("4006381333931");
    for (const char* page : {"SH_MAIN", "TabSheet2", "TabSheet1", "TabSheet4", "TabSheet5"}) {
        SCOPED_TRACE(page);
        WithDialog(*ean, page, [&](TEANSetupFmt* d) {
            plat::test::RunUntilIdle();
            EXPECT_TRUE(plat::test::MatchesReference(plat::test::Snapshot(d),
                                                     std::string(TALO_TEST_DATA) + "/setup-dialog-" + page + ".png",
                                                     {.tolerance = 8, .masks = {}, .maxDifferentPixels = 40}));
        });
    }
}

// A field that holds no whole number (typed half way, read two ways, or no number at all)
// is never read as a guessed one: a quiet-zone margin is then none, the pen width keeps
// the value it had; a whole number is taken, and OK gives the control what the fields hold.
TEST_F(SetupDialog, AFieldThatHoldsNoWholeNumberIsNeverGuessed)
{
    ean->GetQuietZone()->SetMargin(0, 12);
    ean->GetQuietZone()->GetPen()->SetWidth(3);
    WithDialog(*ean, "", [&](TEANSetupFmt* d) {
        OnPage(d, d->TabSheet6);
        const struct {
            TEdit* field;
            const char* text;
            Integer margin, penWidth;
        } cases[] = {
            {d->QZ_LEFT, "abc", 0, 3},       {d->QZ_LEFT, "12", 12, 3},    {d->QZ_LEFT, "1,500", 0, 3},
            {d->QZ_LEFT, "2.5", 0, 3},       {d->QZ_LEFT, "007", 7, 3},    {d->QZ_LEFT, "", 0, 3},
            {d->QZ_LEFT, "7", 7, 3},         {d->QZ_PENWIDTH, "x", 7, 3},  {d->QZ_PENWIDTH, "2", 7, 2},
            {d->QZ_PENWIDTH, "1e3", 7, 2},   {d->QZ_LEFT, "15", 15, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            c.field->SetText(c.text);
            EXPECT_EQ(d->Ean->GetQuietZone()->GetMargin(0), c.margin);
            EXPECT_EQ(d->Ean->GetQuietZone()->GetPen()->GetWidth(), c.penWidth);
        }
        plat::test::Click(d->BitBtn7);
    });
    EXPECT_EQ(ean->GetQuietZone()->GetMargin(0), 15);
    EXPECT_EQ(ean->GetQuietZone()->GetPen()->GetWidth(), 2);
}

// The mask answers for positions 1 onward: a position before the first shows nothing,
// one past the mask's end shows the digit.
TEST_F(SetupDialog, TheMaskAnswersForEveryPosition)
{
    const String mask = String(20, '_') + " " + String(29, '_');
    ean->SetLabelMask(mask);
    struct Case {
        Integer Position;
        bool Shows;
    };
    for (const Case& c : std::initializer_list<Case>{
             {-1, false}, {0, false}, {1, true}, {21, false}, {50, true}, {51, true}, {std::numeric_limits<Integer>::max(), true}}) {
        SCOPED_TRACE(c.Position);
        EXPECT_EQ(LabelMaskShowsDigit(ean, c.Position), c.Shows);
    }
}
