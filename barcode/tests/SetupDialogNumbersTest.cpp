// Every number the setup dialog takes, read one way: one table of fields × typed texts,
// each checked where the value ends up (the edited control's property after Apply, the
// label count of the Print page). A text the field does not read one way gives the PDF417
// columns 5, its rows 0 and a quiet-zone margin 0; in the other fields it leaves the value
// the field had, as does a number outside what the field takes.
#include "barcode/EANSetupFmt.h"

#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const String kTypedEmoji = "(emoji)";
// The texts typed into every field, in the columns' order.
const std::vector<String> kTypedTexts = {"2,50", "2,500", "0,500", "0,001", "2.500", "1.234,50",
                                         "1,234.50", "10,5", "1e3", "-5", "0", "", "007", String(300, '9'),
                                         kTypedEmoji, "1e308", "2147483647"};

// Types over the field's text: ASCII as keys, the emoji as an input method delivers it.
void TypeOver(TEdit* Field, const String& Text)
{
    Field->SetFocus();
    Field->SetText("");
    if (Text == kTypedEmoji)
        plat::test::TypeText(WideString(u"\U0001F600"));
    else
        plat::test::TypeText(Text);
}

class SetupDialogNumbers : public testing::Test {
protected:
    plat::test::PlatformScope platform;
    TForm* form = new TForm(Application);
    TEan* ean = new TEan(form);
    SetupDialogNumbers()
    {
        ean->SetParent(form);
        ean->SetBounds(10, 10, 240, 90);
        ean->SetTypBarCode(bcPDF417);
        ean->SetBarCode("12345");
        ean->SetAngle(90);
        ean->GetPDF417()->SetCols(9);
        ean->GetPDF417()->SetRows(9);
        ean->GetQuietZone()->SetMargin(0, 9);
        ean->GetQuietZone()->SetIndicatorSize(9);
        ean->GetQuietZone()->GetPen()->SetWidth(3);
        plat::InstallRecordingPrinter("Label sheet", true);
        Printer()->SetPrinterIndex(Printer()->GetPrinters()->IndexOf("Label sheet"));
    }
    ~SetupDialogNumbers() override { plat::RemoveRecordingPrinters(); }
};

} // namespace

TEST_F(SetupDialogNumbers, EveryFieldReadsATypedTextOneWayOrKeepsItsValue)
{
    // The value where it ends up; a field that keeps its value shows the one it had
    // (angle 90, width 240, height 90, columns and rows 9, margin and size 9, pen width 3,
    // a label sheet of 4 columns and 9 rows on A4). The angle is a quarter turn (a number
    // rounds down to one). The spin boxes take their up-downs' ranges; columns, rows and
    // indicator size any whole number (the symbol and its painting bound them); columns
    // and rows without one are 5 and 0. The quiet zone and the label sheet follow every
    // key: a margin without a whole number is 0, one outside 0 to 100 leaves what the key
    // before gave (the "21" of "2147483647"); in the other fields a text that holds no
    // number leaves what the last one that did gave (the "2" of "2,50", the "1.234" of
    // "1.234,50"), a negative pen width, a label of no size and a negative sheet margin or
    // spacing likewise.
    struct Row {
        const char* field;
        TTabSheet* TEANSetupFmt::*page;
        TEdit* TEANSetupFmt::*edit;
        const char* start;   // the field's text before the typing
        std::function<String(TEANSetupFmt*)> value;
        std::vector<String> outcomes;   // one for each of kTypedTexts
    };
    auto property = [this](const char* name, std::function<Integer()> get) {
        return [name, get](TEANSetupFmt*) { return String(name) + "=" + IntToStr(get()); };
    };
    auto sheet = [](Integer Cols) { return Format("Cols : %d,  Rows:9 Count=%d", {Cols, Cols * 9}); };
    auto labels = [](TEANSetupFmt* d) { return d->LBL_FORMAT->GetCaption() + " Count=" + d->E_COUNT->GetText(); };
    const Row table[] = {
        {"Misc. angle", &TEANSetupFmt::TabSheet3, &TEANSetupFmt::EAN_ANGLE, "90",
         property("Angle", [this] { return ean->GetAngle(); }),
         {"Angle=90", "Angle=90", "Angle=90", "Angle=90", "Angle=90", "Angle=90", "Angle=90", "Angle=90", "Angle=90",
          "Angle=90", "Angle=0", "Angle=90", "Angle=0", "Angle=90", "Angle=90", "Angle=90", "Angle=90"}},
        {"Misc. width", &TEANSetupFmt::TabSheet3, &TEANSetupFmt::EAN_Width, "240",
         property("Width", [this] { return ean->GetWidth(); }),
         {"Width=240", "Width=240", "Width=240", "Width=240", "Width=240", "Width=240", "Width=240", "Width=240",
          "Width=240", "Width=240", "Width=0", "Width=240", "Width=7", "Width=240", "Width=240", "Width=240",
          "Width=240"}},
        {"Misc. height", &TEANSetupFmt::TabSheet3, &TEANSetupFmt::EAN_Height, "90",
         property("Height", [this] { return ean->GetHeight(); }),
         {"Height=90", "Height=90", "Height=90", "Height=90", "Height=90", "Height=90", "Height=90", "Height=90",
          "Height=90", "Height=90", "Height=0", "Height=90", "Height=7", "Height=90", "Height=90", "Height=90",
          "Height=90"}},
        {"PDF417 columns", &TEANSetupFmt::SH_PDF417, &TEANSetupFmt::PDF_COLS, "9",
         property("Cols", [this] { return ean->GetPDF417()->GetCols(); }),
         {"Cols=5", "Cols=5", "Cols=5", "Cols=5", "Cols=5", "Cols=5", "Cols=5", "Cols=5", "Cols=5", "Cols=-5",
          "Cols=0", "Cols=5", "Cols=7", "Cols=5", "Cols=5", "Cols=5", "Cols=2147483647"}},
        {"PDF417 rows", &TEANSetupFmt::SH_PDF417, &TEANSetupFmt::PDF_ROWS, "9",
         property("Rows", [this] { return ean->GetPDF417()->GetRows(); }),
         {"Rows=0", "Rows=0", "Rows=0", "Rows=0", "Rows=0", "Rows=0", "Rows=0", "Rows=0", "Rows=0", "Rows=-5",
          "Rows=0", "Rows=0", "Rows=7", "Rows=0", "Rows=0", "Rows=0", "Rows=2147483647"}},
        {"quiet zone left %", &TEANSetupFmt::TabSheet6, &TEANSetupFmt::QZ_LEFT, "9",
         property("Margin", [this] { return ean->GetQuietZone()->GetMargin(0); }),
         {"Margin=0", "Margin=0", "Margin=0", "Margin=0", "Margin=0", "Margin=0", "Margin=0", "Margin=0", "Margin=0",
          "Margin=0", "Margin=0", "Margin=0", "Margin=7", "Margin=0", "Margin=0", "Margin=0", "Margin=21"}},
        {"quiet zone size", &TEANSetupFmt::TabSheet6, &TEANSetupFmt::QZ_SIZE, "9",
         property("IndicatorSize", [this] { return ean->GetQuietZone()->GetIndicatorSize(); }),
         {"IndicatorSize=2", "IndicatorSize=2", "IndicatorSize=0", "IndicatorSize=0", "IndicatorSize=2",
          "IndicatorSize=1234", "IndicatorSize=1234", "IndicatorSize=10", "IndicatorSize=1", "IndicatorSize=-5",
          "IndicatorSize=0", "IndicatorSize=9", "IndicatorSize=7", "IndicatorSize=999999999", "IndicatorSize=9",
          "IndicatorSize=1", "IndicatorSize=2147483647"}},
        {"quiet zone pen width", &TEANSetupFmt::TabSheet6, &TEANSetupFmt::QZ_PENWIDTH, "3",
         property("PenWidth", [this] { return ean->GetQuietZone()->GetPen()->GetWidth(); }),
         {"PenWidth=2", "PenWidth=2", "PenWidth=0", "PenWidth=0", "PenWidth=2", "PenWidth=1234", "PenWidth=1234",
          "PenWidth=10", "PenWidth=1", "PenWidth=3", "PenWidth=0", "PenWidth=3", "PenWidth=7", "PenWidth=999999999",
          "PenWidth=3", "PenWidth=1", "PenWidth=2147483647"}},
        {"label width", &TEANSetupFmt::SHEET_PRINT, &TEANSetupFmt::E_WIDTH, "40", labels,
         {sheet(17), sheet(17), sheet(4), sheet(4), sheet(17), sheet(0), sheet(0), sheet(10), sheet(18), sheet(4),
          sheet(4), sheet(4), sheet(12), sheet(0), sheet(4), sheet(18), sheet(0)}},
        {"label left margin", &TEANSetupFmt::SHEET_PRINT, &TEANSetupFmt::E_LEFT, "10", labels,
         {sheet(4), sheet(4), sheet(4), sheet(4), sheet(4), sheet(0), sheet(0), sheet(4), sheet(4), sheet(4),
          sheet(4), sheet(4), sheet(4), sheet(0), sheet(4), sheet(4), sheet(0)}},
        {"label space X", &TEANSetupFmt::SHEET_PRINT, &TEANSetupFmt::E_SPACEX, "10", labels,
         {sheet(4), sheet(4), sheet(4), sheet(4), sheet(4), sheet(1), sheet(1), sheet(4), sheet(4), sheet(4),
          sheet(4), sheet(4), sheet(4), sheet(1), sheet(4), sheet(4), sheet(1)}},
    };
    plat::test::AnswerNextDialog([&](TCustomForm* form) {
        auto* d = dynamic_cast<TEANSetupFmt*>(form);
        ASSERT_NE(d, nullptr);
        for (const Row& row : table) {
            ASSERT_EQ(row.outcomes.size(), kTypedTexts.size()) << row.field;
            d->ZAL->SetActivePage(d->*row.page);
            plat::test::RunUntilIdle();
            for (size_t i = 0; i < kTypedTexts.size(); ++i) {
                SCOPED_TRACE(String(row.field) + " '" + kTypedTexts[i].substr(0, 20) + "'");
                (d->*row.edit)->SetText(row.start);
                plat::test::Click(d->BitBtn6);
                TypeOver(d->*row.edit, kTypedTexts[i]);
                plat::test::Click(d->BitBtn6);
                EXPECT_EQ(row.value(d), row.outcomes[i]);
            }
            (d->*row.edit)->SetText(row.start);
            plat::test::Click(d->BitBtn6);
        }
        plat::test::Click(d->BitBtn4);
    });
    ean->ShowSetupDialog("");
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
}
