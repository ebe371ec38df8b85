#include "barcode/rptBkBarcodeObject.h"

#include "barcode/EanKod.h"
#include "barcode/tests/SymbolReader.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using bctest::Sheet;
using plat::test::Picture;

constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080;

// A report with one page holding the barcode object, as the sale estimate has it.
class BarcodeReportObject : public testing::Test {
protected:
    BarcodeReportObject()
    {
        report->GetEngineOptions()->SetNewSilentMode(simSilent);
        page = new TrptReportPage(report.get());
        page->SetName("Page1");
        object = new TrptBkBarcodeObject(page);
        object->SetName("BkBarcodeObject1");
        object->SetBounds(20, 30, 200, 80);
    }

    String Save()
    {
        TStringStream stream;
        report->SaveToStream(&stream);
        return stream.DataString();
    }

    // A new report read from File; the object named BkBarcodeObject1 in it.
    TrptBkBarcodeObject* Reload(const String& File)
    {
        again = std::make_unique<TrptReport>(nullptr);
        again->GetEngineOptions()->SetNewSilentMode(simSilent);
        TStringStream stream(File);
        again->LoadFromStream(&stream);
        return dynamic_cast<TrptBkBarcodeObject*>(again->FindObject("BkBarcodeObject1"));
    }

    // The object drawn at the scale onto a sheet of the colour.
    Picture Draw(Extended Scale, TColor Color)
    {
        Sheet sheet(Integer(300 * Scale), Integer(160 * Scale), Color);
        object->Draw(sheet.Canvas(), Scale, Scale, 0, 0);
        return sheet.Pixels();
    }

    // The symbol drawn at the scale, read back.
    bctest::ReadSymbol DrawAndRead(Extended Scale)
    {
        const Picture pic = Draw(Scale, clWhite);
        const bctest::ReadSymbol read = bctest::ReadBack(pic, false);
        if (read.text.empty())
            bctest::KeepPicture(pic, "report-object-" + std::to_string(pic.width));
        return read;
    }

    plat::test::PlatformScope scope;
    std::unique_ptr<TrptReport> report = std::make_unique<TrptReport>(nullptr);
    std::unique_ptr<TrptReport> again;
    TrptReportPage* page;
    TrptBkBarcodeObject* object;
};

} // namespace

TEST_F(BarcodeReportObject, ATemplateRoundTripKeepsTheObjectAndItsText)
{
    // A type other than EAN-13: reading the type replaces the text by the type's example,
    // so the stored text must come after it.
    object->GetBarcode()->SetTypBarCode(bcCode39Standard);
    object->GetBarcode()->SetBarCode("TALO-42");
    object->SetExpression("[Sale.\"Code\"]");
    object->GetBarcode()->GetCaption()->SetText("Estimate");
    object->GetBarcode()->GetFont()->SetSize(11);
    object->GetBarcode()->SetAngle(90);
    object->GetBarcode()->GetQuietZone()->SetMargin(0, 10);

    TrptBkBarcodeObject* loaded = Reload(Save());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(again->GetErrorLog()->Count(), 0) << again->GetErrorLog()->GetText();
    EXPECT_EQ(loaded->GetBarcode()->GetTypBarCode(), bcCode39Standard);
    EXPECT_EQ(loaded->GetBarcode()->GetBarCode(), "TALO-42");
    EXPECT_EQ(loaded->GetExpression(), "[Sale.\"Code\"]");
    EXPECT_EQ(loaded->GetBarcode()->GetCaption()->GetText(), "Estimate");
    EXPECT_EQ(loaded->GetBarcode()->GetFont()->GetSize(), 11);
    EXPECT_EQ(loaded->GetBarcode()->GetAngle(), 90);
    EXPECT_EQ(loaded->GetBarcode()->GetQuietZone()->GetMargin(0), 10);
    EXPECT_EQ(loaded->GetLeft(), 20);
    EXPECT_EQ(loaded->GetWidth(), 200);
}

// The symbol's font is its own: moving the object to another band (as the designer's band
// layout does with every object it places) or changing its band's font leaves it, so a
// template opened and saved again keeps the barcode's font.
TEST_F(BarcodeReportObject, TheSymbolsFontDoesNotFollowItsBand)
{
    auto* other = new TrptReportPage(report.get());
    other->SetName("Page2");
    other->GetFont()->SetHeight(-13);
    object->GetBarcode()->GetFont()->SetHeight(-21);
    const String saved = Save();
    TrptBkBarcodeObject* loaded = Reload(saved);
    ASSERT_TRUE(loaded);
    TrptComponent* first = loaded->GetParent();
    loaded->SetParent(again->FindObject("Page2"));
    again->FindObject("Page2")->GetFont()->SetHeight(-30);
    loaded->SetParent(first);
    first->GetFont()->SetHeight(-40);
    EXPECT_EQ(loaded->GetBarcode()->GetFont()->GetHeight(), -21);
    TStringStream stream;
    again->SaveToStream(&stream);
    const String after = stream.DataString();
    const auto barcodeElement = [](const String& File) {
        const size_t at = File.find("<TrptBkBarcodeObject");
        return at == String::npos ? String() : File.substr(at, File.find("/>", at) - at);
    };
    EXPECT_EQ(barcodeElement(after), barcodeElement(saved));
    EXPECT_NE(barcodeElement(saved), String());
}

TEST_F(BarcodeReportObject, AProgramSetTextIsCompletedAndDecodes)
{
    object->SetBarCode("2000123012341");   // placeholder check digit, as the till writes it
    object->GetData();
    EXPECT_EQ(object->GetBarCode(), "2000123012346");
    EXPECT_EQ(object->GetBarcode()->GetBarCode(), "2000123012346");
    const bctest::ReadSymbol read = DrawAndRead(1);
    EXPECT_EQ(read.text, "2000123012346");
    EXPECT_EQ(read.format, "EAN-13");
    EXPECT_EQ(report->GetErrorLog()->Count(), 0);
}

TEST_F(BarcodeReportObject, TheControlsEventsArePublishedOnTheObjectAndFireWithTheControl)
{
    std::vector<String> fired;
    for (const char* name : {"OnChangeBarCode", "OnChangeTypCode"}) {
        PPropInfo prop = GetPropInfo(object, name);
        ASSERT_NE(prop, nullptr) << name;
        std::function<void(TObject*)> handler = [&fired, name, this](TObject* Sender) {
            fired.push_back(String(name) + (Sender == object->GetBarcode() ? "" : " (another sender)"));
        };
        SetEventProp(object, prop, object, handler);
        EXPECT_TRUE(EventPropHolds(object, prop, object)) << name;
    }
    PPropInfo paint = GetPropInfo(object, "OnPaint");
    ASSERT_NE(paint, nullptr);
    std::function<void(TObject*, TRect, const String&)> painted = [&fired, this](TObject* Sender, TRect, const String& Text) {
        fired.push_back("OnPaint " + Text + (Sender == object->GetBarcode() ? "" : " (another sender)"));
    };
    SetEventProp(object, paint, object, painted);

    // A new type brings its example text, then the text the program sets.
    object->GetBarcode()->SetTypBarCode(bcCode128);
    object->SetBarCode("TALO-42");
    Draw(1, clWhite);
    EXPECT_EQ(fired, (std::vector<String>{"OnChangeBarCode", "OnChangeTypCode", "OnChangeBarCode", "OnPaint TALO-42"}));
}

TEST_F(BarcodeReportObject, DataFieldBeatsExpressionBeatsTheProgramText)
{
    auto* data = new TrptUserDataSet(report.get());
    data->SetName("SaleData");
    data->SetUserName("Sale");
    data->GetFields()->SetText("Code\r\n");
    data->OnGetValue = [](const String&, Variant& value) { value = String("590123412345"); };

    struct Case {
        const char* what;
        bool dataSet;
        const char* field;
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"field and expression", true, "Code", "'400638133393'", "5901234123457"},
        {"expression alone", false, "Code", "'400638133393'", "4006381333931"},
        {"a dataset without a field", true, "", "'400638133393'", "4006381333931"},
        {"neither", false, "", "", "2000123012346"},
    };
    for (const Case& c : cases) {
        object->GetBarcode()->SetBarCode("2000123012341");
        object->SetDataSet(c.dataSet ? data : nullptr);
        object->SetDataField(c.field);
        object->SetExpression(c.expression);
        object->GetData();
        EXPECT_EQ(object->GetBarcode()->GetBarCode(), c.expected) << c.what;
    }
}

TEST_F(BarcodeReportObject, LabelsAndTransparencyAreSeparateAndOlderFilesKeepTheirDigits)
{
    // Writing the object's ShowLabels leaves the background as it is.
    object->SetShowLabels(false);
    EXPECT_FALSE(object->GetBarcode()->GetShowLabels());
    EXPECT_FALSE(object->GetBarcode()->GetTransparent());

    // Every combination survives a round trip through a file of this system.
    for (bool labels : {false, true})
        for (bool transparent : {false, true}) {
            object->SetShowLabels(labels);
            object->SetTransparent(transparent);
            TrptBkBarcodeObject* loaded = Reload(Save());
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->GetShowLabels(), labels) << labels << transparent;
            EXPECT_EQ(loaded->GetTransparent(), transparent) << labels << transparent;
        }

    // Earlier files carried the transparency under both names and always printed digits.
    object->SetShowLabels(true);
    object->SetTransparent(false);
    const String file = Save();
    const String pair[][2] = {{"Transparent=\"True\" ShowLabels=\"True\"", "True"},
                              {"Transparent=\"False\" ShowLabels=\"False\"", "False"}};
    for (const auto& p : pair) {
        String legacy = file;
        const size_t at = legacy.find("Transparent=\"False\"");
        ASSERT_NE(at, String::npos);
        legacy.replace(at, 19, p[0]);
        TrptBkBarcodeObject* loaded = Reload(legacy);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->GetShowLabels()) << p[0];
        EXPECT_EQ(loaded->GetTransparent(), String(p[1]) == "True") << p[0];
    }
}

TEST_F(BarcodeReportObject, TheSymbolFillsTheObjectAtEveryResolution)
{
    object->GetBarcode()->SetBarCode("5901234123457");
    // Preview at 100 % and print at 600 dots per inch.
    for (Extended scale : {1.0, 600.0 / 96}) {
        EXPECT_EQ(DrawAndRead(scale).text, "5901234123457") << scale;
        const Picture pic = Draw(scale, TColor(kGrey));
        const Integer x = Integer(Round(20 * scale)), y = Integer(Round(30 * scale));
        const Integer x1 = Integer(Round(220 * scale)), y1 = Integer(Round(110 * scale));
        EXPECT_EQ(Integer(object->GetBarcode()->GetPaintedPattern().size()), x1 - x) << scale;
        // The background covers exactly the object's rectangle (the end guard reaches
        // its bottom right corner).
        EXPECT_EQ(pic.At(x, y), kWhite) << scale;
        EXPECT_NE(pic.At(x1 - 1, y1 - 1), kGrey) << scale;
        EXPECT_EQ(pic.At(x - 1, y), kGrey) << scale;
        EXPECT_EQ(pic.At(x1, y1 - 1), kGrey) << scale;
        EXPECT_EQ(pic.At(x, y1), kGrey) << scale;
    }
}

// The frame lines are drawn over the symbol, in the frame's colour, along the object's edges.
TEST_F(BarcodeReportObject, TheFrameIsDrawnAroundTheSymbol)
{
    object->GetBarcode()->SetBarCode("5901234123457");
    object->GetFrame()->SetTyp({ftLeft, ftTop});
    object->GetFrame()->SetColor(clRed);
    const Picture pic = Draw(1.0, TColor(kGrey));
    constexpr uint32_t kRed = 0xFF0000;
    EXPECT_EQ(pic.At(20, 70), kRed);    // left edge, halfway down
    EXPECT_EQ(pic.At(120, 30), kRed);   // top edge, halfway across
    EXPECT_NE(pic.At(219, 70), kRed);   // no right line
    EXPECT_NE(pic.At(120, 109), kRed);  // no bottom line
}

TEST_F(BarcodeReportObject, ATextThatCannotBeDrawnIsNotLogged)
{
    // A letter in an interleaved text, and in the text of a numeric PDF417 symbol, whose
    // encoder refuses it: neither stops the report nor adds to its error log; the reason
    // is the control's LastPaintError.
    for (const TTypBarCode type : {bcPDF417, bc25Interleaved}) {
        report->GetErrorLog()->Clear();
        TEan* ean = object->GetBarcode();
        ean->SetTypBarCode(type);
        ean->GetPDF417()->SetMode(bkPDF417Numeric);
        ean->SetBarCode("12A4");
        Sheet sheet(300, 160);
        EXPECT_NO_THROW(object->Draw(sheet.Canvas(), 1, 1, 0, 0)) << type;
        EXPECT_EQ(ean->GetLastPaintError(), erCharOutOfSet) << type;
        EXPECT_EQ(GetPaintErrorText(ean), "Unvailable char for this type of barcode.(3.char - A)") << type;
        EXPECT_EQ(report->GetErrorLog()->Count(), 0) << report->GetErrorLog()->GetText();
    }
}

// The object publishes the view's properties it uses and the control's, and no colour,
// brush, cursor, tag text or link of the view's, which its drawing never uses.
TEST_F(BarcodeReportObject, PublishesTheViewsPropertiesItUsesAndTheControls)
{
    std::vector<String> names;
    for (PPropInfo prop : GetPropList(TrptBkBarcodeObject::StaticClass())) names.push_back(prop->Name);
    std::sort(names.begin(), names.end());
    std::vector<String> expected = {
        "Name", "Tag", "Description", "Align", "Printable", "ShiftMode", "Left", "Top", "Width", "Height",
        "GroupIndex", "Restrictions", "Visible", "OnAfterData", "OnAfterPrint", "OnBeforePrint", "OnPreviewClick",
        "OnPreviewDblClick", "Hint", "ShowHint", "DataField", "DataSet", "Expression", "DataSetName", "Frame",
        "BackgroundColor", "Transparent", "ShowLabels", "StartStopLines", "TypBarcode", "LinesColor", "Ean13AddUp",
        "FontAutoSize", "Font", "LastPaintError", "OnPaint", "OnChangeTypCode", "OnChangeBarCode", "BarCode",
        "LabelMask", "Angle", "AutoSize", "DisableEditor", "Caption", "CaptionBottom", "HorzLines", "AutoCheckDigit",
        "QuietZone", "PDF417"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// LastPaintError is read-only: a file never carries it, after a failed paint neither, and
// a file of an earlier version that carries it loads as if it did not.
TEST_F(BarcodeReportObject, TheLastPaintErrorIsNotStored)
{
    object->SetBarCode("20001230A2346");
    Sheet sheet(300, 160);
    object->Draw(sheet.Canvas(), 1, 1, 0, 0);
    ASSERT_EQ(object->GetBarcode()->GetLastPaintError(), erCharOutOfSet);
    String file = Save();
    EXPECT_EQ(file.find("LastPaintError"), String::npos) << file;

    const size_t at = file.find("BarCode=");
    ASSERT_NE(at, String::npos);
    file.insert(at, "LastPaintError=\"erCharOutOfSet\" ");
    TrptBkBarcodeObject* loaded = Reload(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(again->GetErrorLog()->Count(), 0) << again->GetErrorLog()->GetText();
    EXPECT_EQ(loaded->GetBarcode()->GetLastPaintError(), erOK);
    EXPECT_EQ(loaded->GetBarCode(), object->GetBarCode());
}

TEST(BarcodeReportRegistration, StartUpRegistersTheObjectAndShutDownRemovesIt)
{
    auto entries = [] {
        std::vector<TrptObjectItem*> found;
        for (Integer i = 0; i < GetObjectRegistry()->GetCount(); ++i)
            if (GetObjectRegistry()->GetItem(i)->ObjectClass == TrptBkBarcodeObject::StaticClass())
                found.push_back(GetObjectRegistry()->GetItem(i));
        return found;
    };
    auto check = [&] {
        const std::vector<TrptObjectItem*> found = entries();
        ASSERT_EQ(found.size(), 1u);   // the "Other" entry was ignored
        EXPECT_EQ(found[0]->Category, "");
        EXPECT_EQ(found[0]->ImageIndex, -1);
        EXPECT_EQ(found[0]->Flags, 0);
        EXPECT_EQ(found[0]->PageKinds, rptReportPageKind);
        ASSERT_TRUE(found[0]->Bitmap);
        EXPECT_EQ(found[0]->Bitmap->GetWidth(), 24);
        EXPECT_EQ(FindClass("TrptBkBarcodeObject"), TrptBkBarcodeObject::StaticClass());
    };
    check();   // by the test main's start-up
    UnregisterBarcodeReportObject();
    EXPECT_TRUE(entries().empty());
    RegisterBarcodeReportObject();
    check();
}
