// What every streamed class of the barcode library publishes, and each of them through
// its streams: the control in a form file, the report objects in a report file and in the
// form file of a report on a form, the report barcode engine as a component.
#include "barcode/EanKod.h"
#include "barcode/rptBarcod.h"
#include "barcode/rptBarcodeView.h"
#include "barcode/rptBkBarcodeObject.h"
#include "platform/core/Stream.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/PublishedTable.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

namespace {

using plat::test::PublishedClass;
using plat::test::PublishedName;
using plat::test::PublishesAlso;

// The report view's names every barcode report object publishes.
const PublishedClass kReportView{
    nullptr,
    {{"Name"}, {"Tag", "0"}, {"Description"}, {"Align", "baNone"}, {"Printable", "True"}, {"ShiftMode", "smAlways"},
     {"Left"}, {"Top"}, {"Width"}, {"Height"}, {"GroupIndex", "0"}, {"Restrictions", "[]"}, {"Visible", "True"},
     {"OnAfterData", ""}, {"OnAfterPrint", ""}, {"OnBeforePrint", ""}, {"OnPreviewClick", ""},
     {"OnPreviewDblClick", ""}, {"Hint"}, {"ShowHint"}}};

const std::vector<PublishedClass>& BarcodeTable()
{
    static const std::vector<PublishedClass> table = {
        {TEan::StaticClass(),
         {// The framework's members the control publishes.
          {"Name"}, {"Tag", "0"}, {"Left"}, {"Top"}, {"Width", "123"}, {"Height", "80"}, {"Cursor"}, {"Hint"},
          {"HelpType"}, {"HelpKeyword"}, {"HelpContext"}, {"Align", "alNone"}, {"Visible", "True"}, {"PopupMenu"},
          {"OnClick"}, {"OnDblClick"}, {"OnDragDrop"}, {"OnDragOver"}, {"OnEndDrag"}, {"OnMouseDown"},
          {"OnMouseMove"}, {"OnMouseUp"}, {"OnResize"}, {"OnStartDrag"},
          // Its own.
          {"AutoInc", "False"}, {"AutoIncFrom", "0"}, {"AutoIncTo", "0"}, {"FirstBarCode", ""},
          {"BackgroundColor", "16777215"}, {"Transparent", "False"}, {"ShowLabels", "True"},
          {"StartStopLines", "True"}, {"TypBarCode", "bcEan13"}, {"LinesColor", "0"}, {"Ean13AddUp", "True"},
          {"FontAutoSize", "True"}, {"Security", "False"}, {"Font", "Arial,16"}, {"LastPaintError", "erOK"},
          {"BarCode", "9771210107001"}, {"LabelMask", ""}, {"OnPaint", ""}, {"OnChangeTypCode", ""},
          {"OnChangeBarCode", ""}, {"Angle", "0"}, {"Caption"}, {"CaptionBottom"}, {"AutoSize", "True"},
          {"DisableEditor", "False"}, {"HorzLines"}, {"AutoCheckDigit", "True"}, {"QuietZone"}, {"PDF417"}},
         // Its font is always stored: a parent's font cannot come back from a form file.
         {"ParentFont"}},
        {TBarcodeCaption::StaticClass(),
         {{"Visible", "True"}, {"Text", ""}, {"Font", "Arial,10"}, {"AutoSize", "True"},
          {"Alignment", "taLeftJustify"}, {"AutoCaption", "False"}}},
        {TBarCodeHorzLines::StaticClass(),
         {{"Color"}, {"Width"}, {"Style"}, {"Mode"}, {"LinesCount", "0"}}},
        {TQuietZone::StaticClass(),
         {{"Pen"}, {"Style", "qzLines"}, {"IndicatorSize", "5"}, {"Left", "0"}, {"Top", "0"}, {"Right", "0"},
          {"Bottom", "0"}, {"Visible", "False"}, {"Clear"}}},
        {TbkPDF417::StaticClass(),
         {{"Mode", "bkPDF417Alphanumeric"}, {"Rows", "0"}, {"Cols", "10"}, {"SecurityLevel", "bkPDF417AutoEC"},
          {"Truncated", "False"}, {"PaintIfSmall", "True"}, {"OnChange", ""}}},
        // The control in a report: the view's names but no background, cursor, tag text
        // or link of the view's, and the control's under the same names. ShowLabels is the
        // control's own: the labels and the transparency are separate settings.
        PublishesAlso(TrptBkBarcodeObject::StaticClass(), kReportView,
                      {{"DataField", ""}, {"DataSet", "nil"}, {"Expression", ""}, {"DataSetName", ""}, {"Frame"},
                       {"BackgroundColor", "16777215"}, {"Transparent", "False"}, {"ShowLabels", "True"},
                       {"StartStopLines", "True"}, {"TypBarcode", "bcEan13"}, {"LinesColor", "0"},
                       {"Ean13AddUp", "True"}, {"FontAutoSize", "True"}, {"Font", "Arial,16"},
                       {"LastPaintError", "erOK"}, {"OnPaint", ""}, {"OnChangeTypCode", ""}, {"OnChangeBarCode", ""},
                       {"BarCode", "9771210107001"}, {"LabelMask", ""}, {"Angle", "0"}, {"AutoSize", "True"},
                       {"DisableEditor", "False"}, {"Caption"}, {"CaptionBottom"}, {"HorzLines"},
                       {"AutoCheckDigit", "True"}, {"QuietZone"}, {"PDF417"}},
                      {"BrushStyle", "Color", "Cursor", "TagStr", "URL"}),
        {TrptBarcode::StaticClass(),
         {{"Name"}, {"Tag", "0"}, {"Text", ""}, {"Modul", "1"}, {"Ratio", "2"}, {"Typ", "bcCodeEAN13"},
          {"Checksum", "False"}, {"CheckSumMethod", "csmModulo10"}, {"Angle", "0"}, {"Width"}, {"Height", "0"},
          {"Color", "16777215"}, {"ColorBar", "0"}}},
        PublishesAlso(TrptBarCodeView::StaticClass(), kReportView,
                      {{"BarType", "bcCode39"}, {"BrushStyle", "bsSolid"}, {"CalcCheckSum", "False"},
                       {"Color", "536870911"}, {"Cursor", "0"}, {"DataField", ""}, {"DataSet", "nil"},
                       {"DataSetName", ""}, {"Expression", ""}, {"Frame"}, {"HAlign", "haLeft"}, {"Rotation", "0"},
                       {"ShowText", "True"}, {"TagStr", ""}, {"Text", "12345678"}, {"URL", ""},
                       {"WideBarRatio", "2"}, {"Zoom", "1"}}),
        {TrptBarCodeObject::StaticClass(), {{"Name"}, {"Tag", "0"}}},
    };
    return table;
}

// A new object of the row's class: components on a form, the control's property objects
// from a control.
TObject* SampleOf(TClass Class, TComponent* Owner)
{
    if (Class->InheritsFrom(TComponent::StaticClass())) return CreateObject(Class, Owner);
    auto* ean = new TEan(Owner);
    if (Class == TBarcodeCaption::StaticClass()) return ean->GetCaption();
    if (Class == TBarCodeHorzLines::StaticClass()) return ean->GetHorzLines();
    if (Class == TQuietZone::StaticClass()) return ean->GetQuietZone();
    return ean->GetPDF417();
}

TEST(BarcodeNames, EveryClassPublishesItsTable)
{
    plat::test::PlatformScope platform;
    TForm owner(Application);
    for (const PublishedClass& row : BarcodeTable()) {
        SCOPED_TRACE(row.Class->Name);
        EXPECT_EQ(plat::test::PublishedDifferences(row, SampleOf(row.Class, &owner)), std::vector<String>{});
    }
}

// A form holding the methods every event of the library's classes takes.
class TBarcodeSweepForm : public plat::test::TSweepForm {
    TALO_CLASS(TBarcodeSweepForm, plat::test::TSweepForm)
public:
    using TSweepForm::TSweepForm;
    void BarcodePaint(TObject*, TRect, const String&) {}

    static void Publish()
    {
        plat::test::PublishFrameworkHandlers();
        plat::Published<TBarcodeSweepForm>().Method("BarcodePaint", &TBarcodeSweepForm::BarcodePaint);
        RegisterClass(StaticClass());
    }
};

// Values the generic change cannot choose: a type the control takes (it refuses some and
// puts its example in place of the text), a text of that type, quarter turns, margins
// within 0..100. A caption that follows the barcode shows whenever it has a text: the top
// caption is hidden, the bottom one follows.
plat::test::SweepValues ControlValues(std::vector<TComponent*> Links, TObject* Handler)
{
    plat::test::SweepValues values;
    values.Values = {{"TypBarCode", "bcCode128"}, {"TypBarcode", "bcCode128"}, {"BarCode", "SWEEP-42"},
                     {"Angle", "90"}, {"QuietZone.Left", "3"}, {"QuietZone.Top", "4"}, {"QuietZone.Right", "5"},
                     {"QuietZone.Bottom", "6"}, {"Cursor", "-21"}, {"HelpType", "htKeyword"}, {"Visible", "False"}};
    values.Skip = {"Caption.AutoCaption", "CaptionBottom.Visible"};
    values.Links = Links;
    values.Handler = Handler;
    return values;
}

// Each component a form may hold, alone on a form: the form file names its class and
// reads back.
TEST(BarcodeNames, AFormFileNamesEachComponentOfTheLibrary)
{
    plat::test::PlatformScope platform;
    for (TClass cls : {TEan::StaticClass(), TrptBarcode::StaticClass()})
        EXPECT_EQ(plat::test::FormFileReadError(cls), "") << cls->Name;
}

// The control in a form file: every published member set to another value than its
// default (a popup menu and handlers of the form's by name included) is written, the file
// read into a new form holds the same and writes the same text again; so does a control
// left as it was made. (The framework's action link takes over the control's caption,
// hint and enabling and is left out.)
TEST(BarcodeNames, TheControlTravelsInAFormFile)
{
    plat::test::PlatformScope platform;
    TBarcodeSweepForm::Publish();
    TBarcodeSweepForm form(nullptr);
    form.SetName("Host");
    auto* menu = new TPopupMenu(&form);
    menu->SetName("Menu1");
    auto* ean = new TEan(&form);
    ean->SetName("Ean1");
    ean->SetParent(&form);
    auto* plain = new TEan(&form);
    plain->SetName("Ean2");
    plain->SetParent(&form);
    plat::test::SweepValues values = ControlValues({menu}, &form);
    values.Values["Align"] = "alLeft";
    values.Skip.push_back("Action");
    plat::test::SetEveryProperty(ean, values);
    const String text = plat::test::FormText(&form);
    EXPECT_EQ(plat::test::NamesNotWritten(ean, plat::test::ObjectTextOf(text, "Ean1"), true, values.Skip),
              std::vector<String>{})
        << text;

    TBarcodeSweepForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    for (TEan* control : {ean, plain}) {
        auto* copy = dynamic_cast<TEan*>(read.FindComponent(control->GetName()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(plat::test::PropertiesThatDiffer(control, copy, true), std::vector<String>{}) << control->GetName();
    }
    EXPECT_EQ(plat::test::FirstDifferentLine(plat::test::FormText(&read), text), "");
}

// The report engine's barcode, and the component that names the report barcode object's
// library, on a form.
TEST(BarcodeNames, TheReportBarcodeTravelsInAFormFile)
{
    plat::test::PlatformScope platform;
    TBarcodeSweepForm::Publish();
    TBarcodeSweepForm form(nullptr);
    form.SetName("Host");
    auto* barcode = new TrptBarcode(&form);
    barcode->SetName("Barcode1");
    auto* object = new TrptBarCodeObject(&form);
    object->SetName("BarCodeObject1");
    object->SetTag(3);
    plat::test::SweepValues values;
    values.Values = {{"Typ", "bcCode128B"}};   // a type that takes any text with either check method
    plat::test::SetEveryProperty(barcode, values);
    const String text = plat::test::FormText(&form);
    EXPECT_EQ(plat::test::NamesNotWritten(barcode, plat::test::ObjectTextOf(text, "Barcode1"), true),
              std::vector<String>{})
        << text;

    TBarcodeSweepForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    auto* copy = dynamic_cast<TrptBarcode*>(read.FindComponent("Barcode1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(plat::test::PropertiesThatDiffer(barcode, copy, true), std::vector<String>{});
    ASSERT_NE(read.FindComponent("BarCodeObject1"), nullptr);
    EXPECT_EQ(read.FindComponent("BarCodeObject1")->GetTag(), 3);
    EXPECT_EQ(plat::test::FirstDifferentLine(plat::test::FormText(&read), text), "");
}

// The two barcode report objects in a report on a form: every published property set to
// another value than its default (a dataset link and handlers of the form's by name
// included) goes into the report file and into the form file; each read back holds the
// same and writes the same text again.
class BarcodeReportObjects : public testing::Test {
protected:
    BarcodeReportObjects()
    {
        TBarcodeSweepForm::Publish();
        form.SetName("Host");
        report = new TrptReport(&form);
        report->SetName("Report1");
        report->GetEngineOptions()->SetNewSilentMode(simSilent);
        report->CheckDataPage();
        dataset = new TrptUserDataSet(&form);
        dataset->SetName("Stock");
        report->GetDataSets()->AddDataSet(dataset);
        auto* page = new TrptReportPage(report);
        page->SetName("Page1");
        control = new TrptBkBarcodeObject(page);
        control->SetName("BkBarcodeObject1");
        view = new TrptBarCodeView(page);
        view->SetName("BarCodeView1");
        plat::test::SweepValues values = ControlValues({dataset}, &form);
        values.Values.insert({{"Left", "12"}, {"Top", "14"}, {"Width", "150"}, {"Height", "60"},
                              {"DataSetName", "Stock"}, {"BarType", "bcCode128B"}, {"Text", "SWEEP-7"},
                              {"Rotation", "90"}, {"Color", "3355443"}});
        for (TrptView* object : Objects()) plat::test::SetEveryProperty(object, values);
    }

    std::vector<TrptView*> Objects() const { return {control, view}; }

    String ReportText(TrptReport* Report)
    {
        TStringStream stream;
        Report->SaveToStream(&stream);
        return stream.DataString();
    }

    plat::test::PlatformScope platform;
    TBarcodeSweepForm form{nullptr};
    TrptReport* report;
    TrptUserDataSet* dataset;
    TrptBkBarcodeObject* control;
    TrptBarCodeView* view;
};

TEST_F(BarcodeReportObjects, TravelInAReportFile)
{
    const String text = ReportText(report);
    for (TrptView* object : Objects())
        EXPECT_EQ(plat::test::NamesNotWritten(object, plat::test::ObjectTextOf(text, object->GetName()), false,
                                              {"DataSet", "Caption.AutoCaption", "CaptionBottom.Visible"}),
                  std::vector<String>{})
            << object->GetName() << "\n" << text;

    // Read by a report of the same form, which names the dataset as the first one does.
    auto* read = new TrptReport(&form);
    read->GetEngineOptions()->SetNewSilentMode(simSilent);
    TStringStream stream(text);
    read->LoadFromStream(&stream);
    EXPECT_EQ(read->GetErrorLog()->GetText(), "");
    for (TrptView* object : Objects()) {
        TrptComponent* copy = read->FindObject(object->GetName());
        ASSERT_NE(copy, nullptr) << object->GetName();
        EXPECT_EQ(plat::test::PropertiesThatDiffer(object, copy, false), std::vector<String>{}) << object->GetName();
    }
    EXPECT_EQ(plat::test::FirstDifferentLine(ReportText(read), text), "");
}

TEST_F(BarcodeReportObjects, TravelInAFormFile)
{
    const String text = plat::test::FormText(&form);
    for (TrptView* object : Objects())
        EXPECT_EQ(plat::test::NamesNotWritten(object, plat::test::ObjectTextOf(text, object->GetName()), true,
                                              {"DataSet", "Caption.AutoCaption", "CaptionBottom.Visible"}),
                  std::vector<String>{})
            << object->GetName() << "\n" << text;

    TBarcodeSweepForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    auto* copy = dynamic_cast<TrptReport*>(read.FindComponent("Report1"));
    ASSERT_NE(copy, nullptr);
    for (TrptView* object : Objects()) {
        TrptComponent* again = copy->FindObject(object->GetName());
        ASSERT_NE(again, nullptr) << object->GetName();
        EXPECT_EQ(plat::test::PropertiesThatDiffer(object, again, true), std::vector<String>{}) << object->GetName();
    }
    EXPECT_EQ(plat::test::FirstDifferentLine(plat::test::FormText(&read), text), "");
}

} // namespace
