// What every streamed class of the second report engine publishes, and each report
// object, band and page through the report file, the report on a form through the form
// file.
#include "platform/core/Stream.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/testmain/PublishedTable.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"
#include "interp/Args.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Class.h"
#include "report2/objects/R2_CompositeReport.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_SaveReportOptions.h"
#include "report2/objects/R2_Shape.h"
#include "report2/objects/R2_progr.h"
#include "report2/tests/ReportTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using plat::test::PublishedClass;
using plat::test::PublishedName;
using plat::test::PublishesAlso;

// Holds the published names of the second report engine's streamed classes against a written
// table, then sends filled objects through files. Shared rows are combined by PublishesAlso and
// BandRow into Report2Table, and Report2Published compares each row with a sample object.
// Report2RoundTrip builds a form with datasets, a dictionary, a composite report and a report full
// of views, sets their properties, and saves, reads and compares them in the report file and in
// the form file. Because files and property values refer to objects by name, every object is named
// before its properties are set.
const PublishedClass kR2View{nullptr, {{"Name"}, {"Restrictions", "[]"}}};
// Rows with a nullptr class are only building blocks for others. They must stay out of
// Report2Table, whose test reads row.Class->Name.
const PublishedClass kR2ReportView = PublishesAlso(
    nullptr, kR2View,
    {{"Visible", "True"}, {"Left"}, {"Top"}, {"Width"}, {"Height"}, {"OnBeforePrint", ""}, {"OnBeforeCalc", ""},
     {"OnAfterCalc", ""}});
const std::vector<PublishedName> kFrames = {{"LeftFrame"}, {"TopFrame"}, {"RightFrame"}, {"BottomFrame"}};

// Common to the plain memo and the calculating memo; what these two publish beyond it is in
// kMemoOwn.
const PublishedClass kR2CustomMemo = PublishesAlso(
    nullptr, kR2ReportView,
    {{"Stretched", "False"}, {"Highlight"}, {"PrintFrame", "True"}, {"BandAlign", "rmbaNone"}, {"Font", "Arial,10"},
     {"GapLeft"}, {"GapTop"}, {"LineSpacing", "2"}, {"CharacterSpacing", "0"}, {"HideZeros", "True"},
     {"LeftFrame"}, {"TopFrame"}, {"RightFrame"}, {"BottomFrame"}, {"Memo", ""}, {"ShiftWith", ""},
     {"StretchWith", ""}, {"HAlign", "rmhLeft"}, {"VAlign", "rmvTop"}, {"MangeTag"}, {"DisplayFormat", ""},
     {"TextOnly", "False"}, {"FillColor", "536870911"}, {"ParentHeight", "False"}, {"ParentWidth", "False"}});
// Both memo rows use this list. The calculating memo adds its two further names to a copy.
const std::vector<PublishedName> kMemoOwn = {
    {"RotationType", "rmrtNone"}, {"ScaleFontType", "rmstNone"}, {"FontScaleWidth", "0"}, {"WordWrap", "False"},
    {"WordBreak", "False"}, {"AutoWidth", "False"}, {"RepeatedOptions"}, {"PrintAtAppendBlank", "False"},
    {"ExportAsNumber", "False"}};

// The kinds of bands and the options each publishes.
enum BandKind { bkTitle, bkSummary, bkPageHeader, bkPageFooter, bkHeader, bkFooter, bkMaster, bkDetail, bkOverlay,
                bkColumnHeader, bkColumnFooter, bkGroupHeader, bkGroupFooter, bkCrossHeader, bkCrossData,
                bkCrossFooter };
// One option name with the kinds of band that publish it. For any other kind BandRow withdraws the
// name.
struct BandOption {
    const char* Name;
    std::vector<BandKind> Kinds;
};
// Must name every enumerator of BandKind. EveryBandBut starts from this list, so a kind missing
// here would silently lose PageBreaked and HideIfEmpty.
const std::vector<BandKind> kEveryBand = {bkTitle, bkSummary, bkPageHeader, bkPageFooter, bkHeader, bkFooter,
                                          bkMaster, bkDetail, bkOverlay, bkColumnHeader, bkColumnFooter,
                                          bkGroupHeader, bkGroupFooter, bkCrossHeader, bkCrossData, bkCrossFooter};
// Gives the kinds that are not in Not, in the order of kEveryBand. PageBreaked excludes six of the
// sixteen kinds and so applies to ten; HideIfEmpty excludes four and applies to twelve.
std::vector<BandKind> EveryBandBut(std::vector<BandKind> Not)
{
    std::vector<BandKind> kinds;
    for (BandKind k : kEveryBand)
        if (std::find(Not.begin(), Not.end(), k) == Not.end()) kinds.push_back(k);
    return kinds;
}
const std::vector<BandOption>& BandOptions()
{
    // Built once, on the first call. A new option needs an entry here, since BandRow publishes or
    // withdraws only the names it finds in this list.
    static const std::vector<BandOption> options = {
        {"NewPageAfter", {bkTitle, bkSummary, bkPageHeader, bkColumnHeader, bkHeader, bkFooter, bkMaster, bkDetail,
                          bkGroupHeader}},
        {"PrintIfSubsetEmpty", {bkMaster, bkDetail}},
        {"PageBreaked", EveryBandBut({bkPageFooter, bkColumnFooter, bkOverlay, bkCrossHeader, bkCrossData,
                                      bkCrossFooter})},
        {"PrintOnFirstPage", {bkPageHeader, bkPageFooter, bkMaster, bkDetail}},
        {"PrintOnLastPage", {bkPageHeader, bkPageFooter, bkMaster, bkDetail}},
        {"ReprintOnNewPage", {bkHeader, bkGroupHeader, bkCrossHeader}},
        {"AutoAppendBlank", {bkMaster, bkDetail}},
        {"AdjustColumns", {bkMaster, bkDetail}},
        {"PrintColumnFirst", {bkMaster, bkDetail}},
        {"ReprintOnNewColumn", {bkColumnHeader, bkHeader, bkGroupHeader}},
        {"PrintAtDesignPos", {bkMaster, bkDetail}},
        {"HideIfEmpty", EveryBandBut({bkOverlay, bkCrossHeader, bkCrossData, bkCrossFooter})},
        {"KeepFooter", {bkMaster, bkDetail}},
        {"KeepTogether", {bkMaster, bkDetail, bkGroupHeader}},
        {"PrintBeforeSummaryBand", {bkColumnFooter}},
        {"Stretched", {bkTitle, bkSummary, bkPageHeader, bkColumnHeader, bkHeader, bkFooter, bkMaster, bkDetail,
                       bkGroupHeader, bkGroupFooter, bkCrossHeader}},
    };
    return options;
}

// A band class of the kind: the object's names, Font, ParentFont, the kind's options
// (the others withdrawn) and its own names.
PublishedClass BandRow(TClass Class, BandKind Kind, std::vector<PublishedName> Own = {})
{
    // Every band publishes these two beside the names of kR2ReportView, whatever its kind.
    std::vector<PublishedName> names = {{"Font"}, {"ParentFont", "True"}};
    // Collects the options this kind does not have, so that the row states their absence too and
    // not just what is present.
    std::vector<const char*> withdrawn;
    for (const BandOption& option : BandOptions()) {
        // Each option ends up in exactly one of the two lists. A cross header, for example,
        // publishes ReprintOnNewPage and Stretched and has the other fourteen withdrawn; an
        // overlay has all sixteen withdrawn.
        if (std::find(option.Kinds.begin(), option.Kinds.end(), Kind) != option.Kinds.end())
            names.push_back({option.Name});
        else
            withdrawn.push_back(option.Name);
    }
    names.insert(names.end(), Own.begin(), Own.end());
    return PublishesAlso(Class, kR2ReportView, names, withdrawn);
}
// Shared by the master and detail bands; the detail band adds MasterBand. The ranges start as
// "Default" values here, while a dataset's own start as first and last.
const std::vector<PublishedName> kMasterData = {
    {"Columns", "1"}, {"ColumnGap"}, {"ColumnWidth"}, {"ColumnOffset"}, {"DataSetName", ""},
    {"LinesPerPage", "0"}, {"RangeBegin", "rmrbDefault"}, {"RangeEnd", "rmreDefault"}, {"RangeEndCount", "0"}};

// The part that report pages and dialog pages have in common; each row in the table adds the rest.
const PublishedClass kR2Page{nullptr, {{"Name"}, {"Visible", "True"}, {"Font"}, {"OnActivate", ""}}};
// The part common to the user dataset and the database dataset, which differ in their events and
// in the link to a DataSet.
const PublishedClass kR2Dataset{
    nullptr,
    {{"Name"}, {"Tag", "0"}, {"DictionaryKey", ""}, {"RangeBegin", "rmrbFirst"}, {"RangeEnd", "rmreLast"},
     {"RangeEndCount", "0"}}};
// TR2Report publishes exactly these names. The composite report adds CompositeMode and
// ShowPreparedReports.
const PublishedClass kR2Report{
    nullptr,
    {{"Name"}, {"Tag", "0"}, {"DataDictionary", "nil"}, {"ModifyPrepared", "False"}, {"InitialZoom", "pzDefault"},
     {"PreviewButtons"}, {"ModalPreview", "True"}, {"MDIPreview", "False"}, {"ShowProgress", "True"},
     {"PreviewInitialDir", ""}, {"DefaultCopies", "1"}, {"DefaultCollate", "True"}, {"ShowPrintDialog", "True"},
     {"SaveReportOptions"}, {"Preview", "nil"}, {"Dataset", "nil"}, {"StoreInDFM", "False"},
     {"ReportType", "rmrtSimple"}, {"OnBeginPage", ""}, {"OnEndPage", ""}, {"OnBeginDoc", ""}, {"OnEndDoc", ""},
     {"OnProgress", ""}, {"OnUserFunction", ""}, {"OnGetValue", ""}, {"OnLoadReportSetting", ""},
     {"OnSaveReportSetting", ""}, {"OnPrintReportEvent", ""}, {"OnEndPrintPage", ""}, {"OnBeforePrint", ""},
     {"OnAfterPrint", ""}, {"OnBeginBand", ""}, {"OnEndBand", ""}, {"OnManualBuild", ""}, {"OnBeginColumn", ""},
     {"OnPrintColumn", ""}, {"OnBeforePrintBand", ""}, {"OnScriptBeginReport", ""}, {"OnScriptEndReport", ""},
     {"OnScriptGetValue", ""}, {"OnScriptSetValue", ""}}};

// One row for each class under test. The rows are put together on the first call and kept, so the
// references handed out stay valid.
const std::vector<PublishedClass>& Report2Table()
{
    static const std::vector<PublishedClass> table = {
        {TR2FrameLine::StaticClass(), {{"Visible", "False"}, {"Style", "rmpsSolid"}, {"Color", "0"}, {"Width", "1"}}},
        PublishesAlso(TR2MemoView::StaticClass(), kR2CustomMemo, kMemoOwn),
        PublishesAlso(TR2CalcMemoView::StaticClass(), kR2CustomMemo, [] {
            // kMemoOwn is const and also serves the plain memo, so the calculating memo's names go
            // into a copy made on the spot.
            std::vector<PublishedName> own = kMemoOwn;
            own.push_back({"CalcOptions"});
            own.push_back({"OutBigNum", "False"});
            return own;
        }()),
        {TR2Highlight::StaticClass(), {{"Color", "536870911"}, {"Font"}, {"Condition", ""}}},
        {TR2RepeatedOptions::StaticClass(),
         {{"MasterMemoView", ""}, {"SuppressRepeated", "False"}, {"MergeRepeated", "False"}}},
        {TR2CalcOptions::StaticClass(),
         {{"CalcType", "rmdcSum"}, {"Filter", ""}, {"ResetAfterPrint", "True"}, {"AggrBandName", ""},
          {"TotalCalc", "False"}, {"CalcNoVisible", "False"}, {"IntalizeValue", ""}, {"AggregateValue", ""},
          {"Memo"}}},
        PublishesAlso(TR2PictureView::StaticClass(), kR2ReportView,
                      {{"BlobType", "rmbtAuto"}, {"PictureFormat", "rmpfNative"}, {"DataField", ""}, {"Picture"},
                       {"PictureCenter", "False"}, {"PictureRatio", "True"}, {"PictureStretched", "True"},
                       {"Transparent", "False"}, {"DirectDraw", "False"}, {"PictureSource", "rmpsPicture"},
                       {"ReprintOnOverFlow", "False"}, {"ShiftWith", ""}, {"BandAlign", "rmbaNone"},
                       {"FillColor", "536870911"}, {"LeftFrame"}, {"TopFrame"}, {"RightFrame"}, {"BottomFrame"}}),
        PublishesAlso(TR2ShapeView::StaticClass(), kR2ReportView,
                      {{"Shape", "rmskRectangle"}, {"Pen"}, {"Brush"}, {"ReprintOnOverFlow", "False"},
                       {"ShiftWith", ""}, {"StretchWith", ""}, {"FillColor", "536870911"}, {"LeftFrame"},
                       {"TopFrame"}, {"RightFrame"}, {"BottomFrame"}}),
        PublishesAlso(TR2SubReportView::StaticClass(), kR2ReportView, {{"SubReportType", "rmstChild"}}),
        PublishesAlso(TR2DialogComponent::StaticClass(), kR2View, {}),
        PublishesAlso(TR2DialogControl::StaticClass(), kR2View, {{"TabOrder", "-1"}}),
        // Bands.
        BandRow(TR2BandReportTitle::StaticClass(), bkTitle),
        BandRow(TR2BandReportSummary::StaticClass(), bkSummary),
        BandRow(TR2BandPageHeader::StaticClass(), bkPageHeader),
        BandRow(TR2BandPageFooter::StaticClass(), bkPageFooter),
        BandRow(TR2BandHeader::StaticClass(), bkHeader),
        BandRow(TR2BandFooter::StaticClass(), bkFooter),
        BandRow(TR2BandMasterData::StaticClass(), bkMaster, kMasterData),
        BandRow(TR2BandDetailData::StaticClass(), bkDetail, [] {
            // A copy again, because the master band's row uses kMasterData as it stands.
            std::vector<PublishedName> own = kMasterData;
            own.push_back({"MasterBand", ""});
            return own;
        }()),
        BandRow(TR2BandOverlay::StaticClass(), bkOverlay),
        BandRow(TR2BandColumnHeader::StaticClass(), bkColumnHeader),
        BandRow(TR2BandColumnFooter::StaticClass(), bkColumnFooter),
        BandRow(TR2BandGroupHeader::StaticClass(), bkGroupHeader, {{"GroupCondition", ""}, {"MasterBand", ""}}),
        BandRow(TR2BandGroupFooter::StaticClass(), bkGroupFooter),
        BandRow(TR2BandCrossHeader::StaticClass(), bkCrossHeader),
        BandRow(TR2BandCrossData::StaticClass(), bkCrossData, {{"DataSource", ""}}),
        BandRow(TR2BandCrossFooter::StaticClass(), bkCrossFooter),
        // Pages.
        PublishesAlso(TR2ReportPage::StaticClass(), kR2Page,
                      {{"PrintToPrevPage", "False"}, {"Duplex", "rmdpNone"}, {"ResetPageNo", "False"},
                       {"NewPrintJob", "False"}, {"AutoHCenter", "False"}, {"AutoVCenter", "False"},
                       {"ShowBackPicture", "True"}, {"BackPicture"}}),
        PublishesAlso(TR2DialogPage::StaticClass(), kR2Page,
                      {{"BorderStyle", "bsDialog"}, {"Caption", "Form"}, {"Color", "-2147483633"}, {"Left", "220"},
                       {"Top", "180"}, {"Width", "380"}, {"Height", "300"}, {"Position", "poScreenCenter"}}),
        // Datasets, dictionary, the report and what it owns.
        PublishesAlso(TR2UserDataset::StaticClass(), kR2Dataset,
                      {{"OnCheckEOF", ""}, {"OnInit", ""}, {"OnFirst", ""}, {"OnNext", ""}, {"OnPrior", ""},
                       {"OnGetFieldValue", ""}, {"OnGetFieldsList", ""}}),
        PublishesAlso(TR2DBDataSet::StaticClass(), kR2Dataset,
                      {{"DataSet", "nil"}, {"CloseDataSet", "False"}, {"OpenDataSet", "True"}, {"OnCheckEOF", ""},
                       {"OnClose", ""}, {"OnFirst", ""}, {"OnNext", ""}, {"OnOpen", ""}}),
        {TR2FieldFieldNames::StaticClass(),
         {{"TableName", "TableName"}, {"FieldName", "FieldName"}, {"FieldAlias", "FieldAlias"}, {"DataSet", "nil"}}},
        {TR2DataDictionary::StaticClass(), {{"Name"}, {"Tag", "0"}, {"FieldFieldNames"}}},
        PublishesAlso(TR2Report::StaticClass(), kR2Report, {}),
        PublishesAlso(TR2CompositeReport::StaticClass(), kR2Report,
                      {{"CompositeMode", "rmReportPerReport"}, {"ShowPreparedReports", "False"}}),
        {TR2SaveReportOptions::StaticClass(),
         {{"AutoLoadSaveSetting", "False"}, {"UseRegistry", "True"}, {"IniFileName", ""},
          {"RegistryPath", "RerezeZorizez\\ReportSettings\\"}}},
        {TR2ProgressForm::StaticClass(), {{"FormCreate"}, {"btnCancelClick"}}},
    };
    return table;
}

// Compares the table with living objects. Many of the classes cannot be made alone, so the fixture
// keeps a form, a report with a page, and a dictionary from which SampleOf takes its samples.
class Report2Published : public testing::Test {
protected:
    // A new object of the row's class, placed where such objects live; nullptr for the
    // bases of dialog objects, which only add-ins make.
    TObject* SampleOf(TClass Class)
    {
        // Frame lines, highlights and the option objects exist only as parts of a memo, so a fresh
        // memo is added to the report and its part is handed out.
        auto memo = [&] { return report.Add<TR2MemoView>(); };
        auto calc = [&] { return report.Add<TR2CalcMemoView>(); };
        // The map holds functions, not objects: looking up a class runs only its own entry, and no
        // other sample is created along the way.
        const std::map<TClass, std::function<TObject*()>> owned = {
            {TR2FrameLine::StaticClass(), [&]() -> TObject* { return memo()->GetLeftFrame(); }},
            {TR2Highlight::StaticClass(), [&]() -> TObject* { return memo()->GetHighlight(); }},
            {TR2RepeatedOptions::StaticClass(), [&]() -> TObject* { return memo()->GetRepeatedOptions(); }},
            {TR2CalcOptions::StaticClass(), [&]() -> TObject* { return calc()->GetCalcOptions(); }},
            {TR2FieldFieldNames::StaticClass(), [&]() -> TObject* { return dictionary->GetFieldFieldNames(); }},
            {TR2SaveReportOptions::StaticClass(), [&]() -> TObject* { return report.Report->GetSaveReportOptions(); }},
            {TR2DialogComponent::StaticClass(), []() -> TObject* { return nullptr; }},
            {TR2DialogControl::StaticClass(), []() -> TObject* { return nullptr; }},
            {TR2ReportPage::StaticClass(), [&]() -> TObject* { return report.Page; }},
        };
        // Asked before the general branches, so that the two dialog bases return nullptr here and
        // never reach CreateObject.
        if (auto it = owned.find(Class); it != owned.end()) return it->second();
        // The class test makes the cast below valid. The view is then put on the report's page,
        // where such objects live.
        if (Class->InheritsFrom(TR2View::StaticClass())) {
            auto* view = static_cast<TR2View*>(CreateObject(Class));
            view->SetParentPage(report.Page);
            return view;
        }
        // A dialog page takes its report in the constructor and is added to that report's pages,
        // so CreateObject with a form as owner does not suit it.
        if (Class == TR2DialogPage::StaticClass())
            return report.Report->GetPages()->Add(new TR2DialogPage(report.Report.get()));
        // What is left, such as datasets, reports and the progress form, is created with the form
        // as its owner.
        return CreateObject(Class, &form);
    }

    // Members are constructed from top to bottom and destroyed in reverse. The platform must
    // therefore stand first, and the form before the dictionary that takes it as owner.
    plat::test::PlatformScope platform;
    TForm form{nullptr};
    r2test::TestReport report;
    TR2DataDictionary* dictionary = new TR2DataDictionary(&form);
};

TEST_F(Report2Published, EveryClassPublishesItsTable)
{
    for (const PublishedClass& row : Report2Table()) {
        // Names the class in a failure message, as all rows are checked in one test.
        SCOPED_TRACE(row.Class->Name);
        // The expected value is an empty list, so a failure prints the differences themselves.
        EXPECT_EQ(plat::test::PublishedDifferences(row, SampleOf(row.Class)), std::vector<String>{});
    }
}

// A form holding a report with an object of every class of the engine on its pages, the
// datasets, dictionary and preview it links to, and the methods every event of them takes.
class TReport2SweepForm : public plat::test::TSweepForm {
    TALO_CLASS(TReport2SweepForm, plat::test::TSweepForm)
public:
    using TSweepForm::TSweepForm;
    // The bodies are empty because the tests here bind, store and compare handlers by name and
    // never prepare a report. What counts is the parameter list, which differs from method to
    // method so that each event signature finds a match.
    void Page(Integer) {}
    void Report(TR2Report*) {}
    void GetValue(const String&, Variant&) {}
    void UserFunction(const String&, std::vector<Variant>&, bool&, Variant&) {}
    void BeforePrint(TStrings*, TR2View*) {}
    void View(TR2View*) {}
    void Band(TR2CustomBandView*) {}
    void PrintColumn(Integer, Integer&) {}
    void BeforePrintBand(TR2CustomBandView*, bool&) {}
    void PageBuild(TR2CustomPage*) {}
    void ScriptGetValue(TObject*, const String&, Variant&, TPasInterpreterArgs&, bool&) {}
    void ScriptSetValue(TObject*, const String&, const Variant&, TPasInterpreterArgs&, bool&) {}
    void CheckEOF(TObject*, bool&) {}
    void FieldValue(TR2Dataset*, const String&, Variant&) {}
    void FieldsList(TR2Dataset*, TStrings*) {}

    // Runs from the constructor of Report2RoundTrip and so once for every test of that fixture;
    // repeating it in one process has to do no harm.
    static void Publish()
    {
        plat::test::PublishFrameworkHandlers();
        using F = TReport2SweepForm;
        // The strings are the names under which handlers appear in a form file and in
        // SetMethodProp. Renaming "Report" here would break the test that binds it by that name.
        plat::Published<F>()
            .Method("Page", &F::Page)
            .Method("Report", &F::Report)
            .Method("GetValue", &F::GetValue)
            .Method("UserFunction", &F::UserFunction)
            .Method("BeforePrint", &F::BeforePrint)
            .Method("View", &F::View)
            .Method("Band", &F::Band)
            .Method("PrintColumn", &F::PrintColumn)
            .Method("BeforePrintBand", &F::BeforePrintBand)
            .Method("PageBuild", &F::PageBuild)
            .Method("ScriptGetValue", &F::ScriptGetValue)
            .Method("ScriptSetValue", &F::ScriptSetValue)
            .Method("CheckEOF", &F::CheckEOF)
            .Method("FieldValue", &F::FieldValue)
            .Method("FieldsList", &F::FieldsList);
        // Registration lets a form file that names this class be read back into it.
        RegisterClass(StaticClass());
    }
};

class Report2RoundTrip : public testing::Test {
protected:
    // Builds everything in three steps: the components on the form, the report with its pages and
    // views, and only then the property values. The values name other objects, so none may be set
    // before all objects exist.
    Report2RoundTrip()
    {
        // Must come before the properties are set, as the events are bound to the methods
        // published here.
        TReport2SweepForm::Publish();
        form.SetName("Host");
        // The form owns this table and the components after it, so the fixture deletes none of
        // them.
        auto* table = new TMemoryDataSet(&form);
        table->SetName("Table1");
        auto* user = new TR2UserDataset(&form);
        user->SetName("UserData1");
        auto* db = new TR2DBDataSet(&form);
        db->SetName("DBData1");
        auto* dictionary = new TR2DataDictionary(&form);
        dictionary->SetName("Dictionary1");
        auto* composite = new TR2CompositeReport(&form);
        composite->SetName("Composite1");
        // The table is left out: it serves only as a link target and is neither filled nor
        // compared.
        formComponents = {user, db, dictionary, composite};

        report = new TR2Report(&form);
        report->SetName("Report1");
        auto* page = static_cast<TR2ReportPage*>(report->GetPages()->Add(new TR2ReportPage(report)));
        page->SetName("Page1");
        auto* dialog = static_cast<TR2DialogPage*>(report->GetPages()->Add(new TR2DialogPage(report)));
        dialog->SetName("Dialog1");
        // Kept in the order in which the pages were added, because the report file test compares
        // entry i with page i of the report it reads.
        pages = {page, dialog};
        // A view class takes part in both round trips only if it is listed here.
        for (TClass cls : {TR2MemoView::StaticClass(), TR2CalcMemoView::StaticClass(), TR2PictureView::StaticClass(),
                           TR2ShapeView::StaticClass(), TR2SubReportView::StaticClass(),
                           TR2BandReportTitle::StaticClass(), TR2BandReportSummary::StaticClass(),
                           TR2BandPageHeader::StaticClass(), TR2BandPageFooter::StaticClass(),
                           TR2BandHeader::StaticClass(), TR2BandFooter::StaticClass(),
                           TR2BandMasterData::StaticClass(), TR2BandDetailData::StaticClass(),
                           TR2BandOverlay::StaticClass(), TR2BandColumnHeader::StaticClass(),
                           TR2BandColumnFooter::StaticClass(), TR2BandGroupHeader::StaticClass(),
                           TR2BandGroupFooter::StaticClass(), TR2BandCrossHeader::StaticClass(),
                           TR2BandCrossData::StaticClass(), TR2BandCrossFooter::StaticClass()}) {
            auto* view = static_cast<TR2View*>(CreateObject(cls));
            // All views, bands included, go on the report page; the dialog page stays empty.
            view->SetParentPage(page);
            // Cuts off the prefix "TR2" and adds a number: TR2MemoView becomes MemoView1. The
            // property values below rely on names built this way, such as ShapeView1 and
            // BandMasterData1.
            view->SetName(String(cls->Name).substr(3) + "1");
            views.push_back(view);
        }

        plat::test::SweepValues values;
        // The objects that link properties can point to. All three belong to the form, so a form
        // file can refer to them by name.
        values.Links = {table, user, dictionary};
        // The events are bound to methods of this form, found among those that Publish has
        // registered.
        values.Handler = &form;
        // Names of other objects where the engine looks them up, a number where a band
        // counts records, a dataset of the form for the band to walk.
        values.Values = {{"DataSetName", "UserData1"}, {"ShiftWith", "MemoView1"}, {"StretchWith", "ShapeView1"},
                         {"MasterBand", "BandMasterData1"}, {"AggrBandName", "BandMasterData1"}};
        // A picture property holds an object that cannot be given as text, so these two names get
        // a function that fills the picture in place.
        values.Setters = {{"Picture", [](TObject* o) { SetSmallPicture(GetObjectProp(o, "Picture")); }},
                          {"BackPicture", [](TObject* o) { SetSmallPicture(GetObjectProp(o, "BackPicture")); }}};
        // Pages, views, components and the report are filled by the same helper with the same
        // values, now that every name used in them exists.
        for (TObject* o : pages) plat::test::SetEveryProperty(o, values);
        for (TObject* o : views) plat::test::SetEveryProperty(o, values);
        for (TComponent* c : formComponents) plat::test::SetEveryProperty(c, values);
        plat::test::SetEveryProperty(report, values);
    }

    static void SetSmallPicture(TObject* Picture)
    {
        // The bitmap lives only until the end of this function, so the picture has to hold its own
        // copy after Assign.
        TBitmap bitmap;
        // Unequal sides and a single red pixel make swapped sides or lost content show up in the
        // comparison.
        bitmap.SetSize(4, 3);
        bitmap.GetCanvas()->SetPixels(1, 1, clRed);
        static_cast<TPicture*>(Picture)->Assign(&bitmap);
    }
    // Searches all pages and returns the first view with this name, or nullptr. View names must
    // therefore be unique across the whole report, not just within a page.
    TR2View* FindView(TR2Report* Report, const String& Name)
    {
        for (Integer p = 0; p < Report->GetPages()->Count(); ++p)
            for (TR2View* view : Report->GetPages()->GetPages(p)->GetObjects())
                if (view->GetName() == Name) return view;
        return nullptr;
    }

    // Stands first so that the platform is up before the form is built and is still there when the
    // form is destroyed with all it owns.
    plat::test::PlatformScope platform;
    TReport2SweepForm form{nullptr};
    // Owned by the form. The pointers in pages and views lead into this report and are valid only
    // as long as it keeps those objects.
    TR2Report* report;
    std::vector<TObject*> pages;
    std::vector<TR2View*> views;
    std::vector<TComponent*> formComponents;
};

// Every published property of every object and page goes into the report file but the
// events (bound by a program, not kept in a report), the cross data band's data source,
// which the band's part of the file leaves out, and a page's font and background switch,
// for which the page's part of the file has no place; the file read back writes the same
// bytes again.
TEST_F(Report2RoundTrip, EveryObjectTravelsInTheReportFile)
{
    // This report has no owner, so the links and handlers of the fixture's form are not within its
    // reach.
    TR2Report read(nullptr);
    r2test::Load(read, r2test::Saved(*report));
    for (TR2View* view : views) {
        TR2View* copy = FindView(&read, view->GetName());
        // Ends the test here if a view is missing, since the comparison below needs both objects.
        ASSERT_NE(copy, nullptr) << view->GetName();
        // The false leaves the events out of the comparison; the form file test passes true for
        // its components. DataSource is excused for all views, but of the classes used here only
        // the cross data band publishes it.
        EXPECT_EQ(plat::test::PropertiesThatDiffer(view, copy, false, {"DataSource"}), std::vector<String>{})
            << view->GetName();
    }
    // Pages are matched by position and not by name, so the file must also keep their order.
    for (Integer i = 0; i < Integer(pages.size()); ++i)
        EXPECT_EQ(plat::test::PropertiesThatDiffer(pages[size_t(i)], read.GetPages()->GetPages(i), false,
                                                   {"Font", "ShowBackPicture"}),
                  std::vector<String>{})
            << i;
    // A page made in code takes its paper from the printer when it is read: the text
    // read is the one that must come back.
    const std::string bytes = r2test::Saved(read);
    TR2Report again(nullptr);
    r2test::Load(again, bytes);
    // The text of the first report read is the measure: a second reading must neither add nor lose
    // anything.
    EXPECT_EQ(r2test::Saved(again), bytes);
}

// A report file read into a report already set up (a page and objects of its own, its
// dataset and dictionary, handlers of the form's) gives what it gives a new report:
// written again, the same bytes; the handlers and links stay.
TEST_F(Report2RoundTrip, AReportFileReadsIntoAReportAlreadySetUpAsIntoANewOne)
{
    const std::string bytes = r2test::Saved(*report);
    // The yardstick is this report and not the bytes themselves, because reading may change a page
    // made in code, for example its paper.
    TR2Report fresh(nullptr);
    r2test::Load(fresh, bytes);

    // Given to the form as its owner, so it can use the form's dataset and handlers and is freed
    // with the form.
    auto* setUp = new TR2Report(&form);
    auto* own = static_cast<TR2ReportPage*>(setUp->GetPages()->Add(new TR2ReportPage(setUp)));
    own->SetName("Own");
    auto* memo = new TR2MemoView();
    // From here on the memo belongs to the page, which goes when the file is read, and the memo
    // with it. The test must not use either pointer after that.
    memo->SetParentPage(own);
    memo->SetName("OwnMemo");
    setUp->SetDataset(static_cast<TR2Dataset*>(form.FindComponent("UserData1")));
    // Binds the event by object and method name; "Report" is one of the names registered in
    // Publish.
    SetMethodProp(setUp, "OnBeginDoc", TMethod{&form, "Report"});
    r2test::Load(*setUp, bytes);
    EXPECT_EQ(r2test::Saved(*setUp), r2test::Saved(fresh));
    // Reading replaces the pages a report has and does not add to them, so the object made above
    // must be gone.
    EXPECT_EQ(FindView(setUp, "OwnMemo"), nullptr);
    // The report file carries no events, so the binding made before the reading has to survive it,
    // and likewise the dataset link.
    EXPECT_EQ(GetMethodProp(setUp, "OnBeginDoc").Name, "Report");
    EXPECT_EQ(setUp->GetDataset(), form.FindComponent("UserData1"));
}

// Each component a form may hold, alone on a form: the form file names its class and
// reads back.
TEST(Report2FormFile, NamesEachComponentOfTheEngine)
{
    // This test uses no fixture, so it sets up the platform itself before any component is made.
    plat::test::PlatformScope platform;
    for (TClass cls : {TR2Report::StaticClass(), TR2CompositeReport::StaticClass(), TR2UserDataset::StaticClass(), TR2DBDataSet::StaticClass(), TR2DataDictionary::StaticClass()})
        EXPECT_EQ(plat::test::FormFileReadError(cls), "") << cls->Name;
}

// The report on a form, with its report kept in the form (StoreInDFM), the datasets, the
// dictionary and the composite report beside it: every published property (links and
// handlers of the form's by name included) comes back from the form file, which the form
// read writes again.
TEST_F(Report2RoundTrip, TheReportOnAFormTravelsInTheFormFile)
{
    report->StoreInDFM = true;   // else the form holds no more than the report's settings
    const String text = plat::test::FormText(&form);
    // A second form of the same class, so that it has the methods the file names as handlers.
    TReport2SweepForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    // A copy of the list, so that adding the report leaves the fixture's own list as it was.
    std::vector<TComponent*> components = formComponents;
    components.push_back(report);
    for (TComponent* component : components) {
        // Components are found again by name alone, which is why the constructor names each one.
        TComponent* copy = read.FindComponent(component->GetName());
        ASSERT_NE(copy, nullptr) << component->GetName();
        // True takes the events into the comparison: in a form file they are kept by method name
        // and must come back bound.
        EXPECT_EQ(plat::test::PropertiesThatDiffer(component, copy, true), std::vector<String>{})
            << component->GetName();
    }
    // Used without a check for nullptr, because the loop above has already ended the test if
    // Report1 is missing.
    auto* copy = static_cast<TR2Report*>(read.FindComponent("Report1"));
    for (TR2View* view : views) {
        TR2View* again = FindView(copy, view->GetName());
        ASSERT_NE(again, nullptr) << view->GetName();
        // Events stay out of the comparison for the views even here, and DataSource is excused as
        // in the report file test.
        EXPECT_EQ(plat::test::PropertiesThatDiffer(view, again, false, {"DataSource"}), std::vector<String>{})
            << view->GetName();
    }
    // The page made in code takes its paper from the printer when it is read: the text of
    // the form read is the one that must come back.
    const String again = plat::test::FormText(&read);
    // A third form reads what the second has written. Equal text from both shows that nothing
    // changes any more after the first reading.
    TReport2SweepForm third(nullptr);
    plat::test::ReadFormText(again, &third);
    // Gives the first line that differs instead of two whole form texts, which keeps a failure
    // readable.
    EXPECT_EQ(plat::test::FirstDifferentLine(plat::test::FormText(&third), again), "");
}

} // namespace
