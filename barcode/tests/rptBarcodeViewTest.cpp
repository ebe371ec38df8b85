#include "barcode/rptBarcodeView.h"

#include "barcode/tests/SymbolReader.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptEngine.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using bctest::Sheet;
using plat::test::Picture;

constexpr uint32_t kRed = 0xFF0000;

// A report page with a master band over one record of a sale, holding the barcode.
class BarcodeView : public testing::Test {
protected:
    BarcodeView()
    {
        report->GetEngineOptions()->SetNewSilentMode(simSilent);
        page = new TrptReportPage(report.get());
        page->SetName("Page1");
        // Outside the report, as the program's datasets are: preparing reads the report
        // back from its template, and the dataset keeps its handler.
        data = owned.get();
        data->SetName("SaleData");
        data->SetUserName("Sale");
        data->GetFields()->SetText("Code\r\n");
        data->SetRangeEnd(reCount);
        data->SetRangeEndCount(1);
        data->OnGetValue = [this](const String&, Variant& value) { value = fieldValue; };
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 600, 160);
        band->SetDataSet(data);
        view = new TrptBarCodeView(band);
        view->SetName("Barcode1");
        view->SetBounds(40, 30, 100, 80);
    }

    // The first prepared page drawn at the scale. Preparing reads the report back from
    // its template: the object is found again afterwards.
    Picture PreparedPage(Extended Scale)
    {
        EXPECT_TRUE(report->PrepareReport(true)) << report->GetErrorLog()->GetText();
        view = dynamic_cast<TrptBarCodeView*>(report->FindObject("Barcode1"));
        EXPECT_TRUE(view);
        Sheet sheet(Integer(600 * Scale), Integer(400 * Scale));
        report->GetPreviewPages()->RenderPage(0, sheet.Canvas(), Scale, Scale, 0, 0);
        return sheet.Pixels();
    }

    // The view drawn alone onto a white sheet.
    Picture Drawn()
    {
        Sheet sheet(600, 240);
        view->Draw(sheet.Canvas(), 1, 1, 0, 0);
        return sheet.Pixels();
    }

    plat::test::PlatformScope scope;
    std::unique_ptr<TrptReport> report = std::make_unique<TrptReport>(nullptr);
    TrptReportPage* page;
    std::unique_ptr<TrptUserDataSet> owned = std::make_unique<TrptUserDataSet>(nullptr);
    TrptUserDataSet* data;
    TrptMasterData* band;
    TrptBarCodeView* view;
    String fieldValue = "TALO-42";
};

} // namespace

TEST_F(BarcodeView, StartsAsACode39OfItsSampleText)
{
    EXPECT_EQ(view->GetBarType(), bcCode39);
    EXPECT_EQ(view->GetText(), "12345678");
    EXPECT_TRUE(view->GetShowText());
    EXPECT_EQ(view->GetWideBarRatio(), 2.0);
    EXPECT_EQ(view->GetZoom(), 1.0);
    EXPECT_EQ(view->GetColor(), clTransparent);
    EXPECT_EQ(bctest::ReadBackLinear(Drawn()).text, "12345678");
}

// The text of the prepared object comes from the field, else the expression, else its
// own Text; each prepared page reads back to it.
TEST_F(BarcodeView, PreparedPagesCarryTheTextOfFieldExpressionOrObject)
{
    struct Case {
        const char* what;
        TrptBarcodeType type;
        bool checksum;
        const char* field;
        const char* expression;
        const char* text;
        const char* read;
        bool ean;
    };
    const Case cases[] = {
        {"field", bcCode128B, false, "Code", "'IGNORED'", "OWN", "TALO-42", false},
        {"expression", bcCodeEAN13, true, "", "'5901234' + '12345'", "OWN", "5901234123457", true},
        {"own text", bcCode39, false, "", "", "SALE 7", "SALE 7", false},
        {"a dataset field of a rotated object", bcCode39, false, "Code", "", "OWN", "TALO-42", false},
    };
    for (const Case& c : cases) {
        view->SetBarType(c.type);
        view->SetCalcCheckSum(c.checksum);
        view->SetDataSet(*c.field ? data : nullptr);
        view->SetDataField(c.field);
        view->SetExpression(c.expression);
        view->SetText(c.text);
        view->SetRotation(String(c.what).find("rotated") != String::npos ? 90 : 0);
        view->SetZoom(2);
        const Picture pic = PreparedPage(2);
        const bctest::ReadSymbol read = c.ean ? bctest::ReadBack(pic, false) : bctest::ReadBackLinear(pic);
        if (read.text != c.read)
            bctest::KeepPicture(pic, std::string("report-barcode-view-") + c.what);
        EXPECT_EQ(read.text, c.read) << c.what;
        EXPECT_EQ(report->GetErrorLog()->Count(), 0) << c.what << report->GetErrorLog()->GetText();
        EXPECT_EQ(view->GetText(), c.text) << c.what << ": the template keeps its text";
    }
}

// The object follows the barcode's width along its bars (Width, or Height when turned a
// quarter), keeping its place by HAlign; a zoom too small to draw becomes 1.
TEST_F(BarcodeView, SizesToTheBarcodeAndKeepsItsPlace)
{
    view->SetText("ABC");
    view->SetZoom(1);
    view->Draw(Sheet(10, 10).Canvas(), 1, 1, 0, 0);
    const Extended natural = view->GetWidth();
    ASSERT_GT(natural, 20);

    struct Case {
        TrptHAlign align;
        Integer rotation;
        Extended zoom;
        Extended startWidth;   // relative to the barcode's width at zoom 1
        Extended left, width, height, zoomAfter;
    };
    const Case cases[] = {
        {haLeft, 0, 1, -20, 40, natural, 80, 1},
        {haRight, 0, 1, -20, 20, natural, 80, 1},
        {haCenter, 0, 1, -20, 30, natural, 80, 1},   // grows by 20, moves 10 left
        {haCenter, 0, 1, 20, 50, natural, 80, 1},    // shrinks by 20, moves 10 right
        {haBlock, 0, 1, -20, 40, natural, 80, 1},
        {haCenter, 0, 2, 0, 40 - natural / 2, 2 * natural, 80, 2},
        {haRight, 90, 1, -20, 40, natural - 20, natural, 1},   // the height follows
        {haRight, 270, 1, -20, 40, natural - 20, natural, 1},
        {haRight, 180, 1, -20, 20, natural, 80, 1},
        {haLeft, 0, 0, 0, 40, natural, 80, 1},
        {haLeft, 0, -3, 0, 40, natural, 80, 1},
    };
    for (const Case& c : cases) {
        view->SetBounds(40, 30, natural + c.startWidth, 80);
        view->SetHAlign(c.align);
        view->SetRotation(c.rotation);
        view->SetZoom(c.zoom);
        view->Draw(Sheet(10, 10).Canvas(), 1, 1, 0, 0);
        const std::string row = "align " + std::to_string(c.align) + " rotation " + std::to_string(c.rotation) +
                                " zoom " + std::to_string(c.zoom);
        EXPECT_DOUBLE_EQ(view->GetLeft(), c.left) << row;
        EXPECT_DOUBLE_EQ(view->GetWidth(), c.width) << row;
        EXPECT_DOUBLE_EQ(view->GetHeight(), c.height) << row;
        EXPECT_EQ(view->GetZoom(), c.zoomAfter) << row;
        EXPECT_TRUE(view->GetErrorText().empty()) << row;
    }
}

// The digits EAN-13 and UPC print outside their bars, and a text wider than a short
// symbol, widen the rectangle the object takes on the page.
TEST_F(BarcodeView, AbsoluteBoundsTakeInTheTextBesideTheBars)
{
    struct Case {
        TrptBarcodeType type;
        const char* text;
        Integer rotation;
        Extended left, top, right, bottom;   // how far each edge moves out
    };
    const Case cases[] = {
        {bcCodeEAN13, "590123412345", 0, 8, 0, 0, 0},
        {bcCodeUPC_A, "03600029145", 0, 8, 0, 8, 0},
        {bcCodeUPC_E0, "123456", 0, 0, 0, 8, 0},
        {bcCodeUPC_A, "03600029145", 90, 0, 8, 0, 8},
        {bcCodeEAN13, "590123412345", 180, 0, 0, 8, 0},
        {bcCodeUPC_E1, "123456", 270, 0, 0, 0, 8},
        {bcCodeEAN13, "590123412345", 270, 0, 8, 0, 0},
        {bcCode39, "1234", 90, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        view->SetBarType(c.type);
        view->SetText(c.text);
        view->SetRotation(c.rotation);
        view->SetBounds(40, 30, 100, 80);
        const TrptFloatRect r = view->GetAbsBounds();
        const std::string row = std::string(c.text) + " at " + std::to_string(c.rotation);
        const Extended left = view->GetAbsLeft(), top = view->GetAbsTop();
        EXPECT_DOUBLE_EQ(left - r.Left, c.left) << row;
        EXPECT_DOUBLE_EQ(top - r.Top, c.top) << row;
        EXPECT_DOUBLE_EQ(r.Right - (left + view->GetWidth()), c.right) << row;
        EXPECT_DOUBLE_EQ(r.Bottom - (top + view->GetHeight()), c.bottom) << row;
    }

    // A Code 39 at a tiny zoom is narrower than its text: both sides widen by the same
    // overhang.
    view->SetBarType(bcCode39);
    view->SetText("12345");
    view->SetRotation(0);
    view->SetZoom(0.05);
    const TrptFloatRect r = view->GetAbsBounds();
    const Extended leftOut = view->GetAbsLeft() - r.Left;
    EXPECT_GT(leftOut, 2);
    EXPECT_DOUBLE_EQ(r.Right - (view->GetAbsLeft() + view->GetWidth()), leftOut);
}

// A text the type cannot carry prints the engine's message in red in place of the
// barcode; the object keeps its size and the report goes on.
TEST_F(BarcodeView, ATextTheTypeCannotCarryPrintsTheMessageInRed)
{
    view->SetBarType(bcCodeEAN13);
    view->SetText("59012A");
    const Picture pic = Drawn();
    EXPECT_EQ(view->GetErrorText(), "Barcode must be numeric");
    EXPECT_EQ(view->GetWidth(), 100);
    Integer red = 0;
    for (Integer y = 30; y < 110; ++y)
        for (Integer x = 40; x < 140; ++x)
            red += pic.At(x, y) == kRed;
    EXPECT_GT(red, 20);
    EXPECT_EQ(pic.At(150, 50), 0xFFFFFFu);

    view->SetText("590123412345");
    view->Draw(Sheet(10, 10).Canvas(), 1, 1, 0, 0);
    EXPECT_TRUE(view->GetErrorText().empty());

    view->SetText("59012A");
    const Picture prepared = PreparedPage(1);
    EXPECT_TRUE(bctest::ReadBack(prepared, false).text.empty());
}

// Report scripts see the barcode types by name and set the object's properties.
TEST_F(BarcodeView, AScriptSetsTheObjectsProperties)
{
    report->GetScriptText()->SetText(
        "procedure Run;\r\n"
        "begin\r\n"
        "  Barcode1.BarType := bcCodeEAN13;\r\n"
        "  Barcode1.Text := '590123412345';\r\n"
        "  Barcode1.CalcCheckSum := True;\r\n"
        "  Barcode1.Rotation := 90;\r\n"
        "  Barcode1.Zoom := 1.5;\r\n"
        "  Barcode1.ShowText := False;\r\n"
        "  Barcode1.Expression := 'Sale.Code';\r\n"
        "end;\r\n"
        "procedure Industrial; begin Barcode1.BarType := bcCode_2_5_industrial end;\r\n"
        "procedure UpcE0; begin Barcode1.BarType := bcCodeUPC_E0 end;\r\n"
        "procedure Ean128B; begin Barcode1.BarType := bcCodeEAN128B end;\r\n"
        "begin\r\n"
        "end.\r\n");
    ASSERT_TRUE(report->PrepareScript()) << report->GetErrorLog()->GetText();
    report->DoNotifyEvent(report.get(), "Run", true);
    EXPECT_EQ(report->GetErrorLog()->Count(), 0) << report->GetErrorLog()->GetText();
    EXPECT_EQ(view->GetBarType(), bcCodeEAN13);
    EXPECT_EQ(view->GetText(), "590123412345");
    EXPECT_TRUE(view->GetCalcCheckSum());
    EXPECT_EQ(view->GetRotation(), 90);
    EXPECT_EQ(view->GetZoom(), 1.5);
    EXPECT_FALSE(view->GetShowText());
    EXPECT_EQ(view->GetExpression(), "Sale.Code");
    // The value names were taken without the blanks around them.
    const struct {
        const char* procedure;
        TrptBarcodeType type;
    } names[] = {{"Industrial", bcCode_2_5_industrial}, {"UpcE0", bcCodeUPC_E0}, {"Ean128B", bcCodeEAN128B}};
    for (const auto& n : names) {
        report->DoNotifyEvent(report.get(), n.procedure, true);
        EXPECT_EQ(view->GetBarType(), n.type) << n.procedure;
    }
}

TEST(BarcodeViewRegistration, TheObjectIsOnThePaletteAndCreatedByName)
{
    bool found = false;
    for (Integer i = 0; i < GetObjectRegistry()->GetCount(); ++i) {
        TrptObjectItem* item = GetObjectRegistry()->GetItem(i);
        if (item->ObjectClass != TrptBarCodeView::StaticClass())
            continue;
        found = true;
        EXPECT_EQ(item->ImageIndex, 23);
        EXPECT_EQ(item->Category, "");
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(FindClass("TrptBarCodeView"), TrptBarCodeView::StaticClass());
    TrptBarCodeView view(nullptr);
    EXPECT_EQ(view.TypeCaption(), "\xCC\xF5\xD0\xCE\xC2\xEB\xB6\xD4\xCF\xF3");   // in code page 936
}
