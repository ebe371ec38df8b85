// What every streamed class of the report runtime publishes, and each report object,
// band, page and dialog control through the report file and through the form file of a
// report on a form; the components a form holds (report, datasets, preview and library
// controls) through the form file.
#include "platform/core/Stream.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/PublishedTable.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptCtrls.h"
#include "report/rptDBDataSet.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialog.h"
#include "report/rptDialogControls.h"
#include "report/rptEngine.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptPreviewControl.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plat::test::PublishedClass;
using plat::test::PublishedName;
using plat::test::PublishesAlso;

// What every view publishes.
const PublishedClass kView{
    nullptr,
    {{"Name"}, {"Tag", "0"}, {"Description", ""}, {"Align", "baNone"}, {"Printable", "True"},
     {"ShiftMode", "smAlways"}, {"Left"}, {"Top"}, {"Width"}, {"Height"}, {"GroupIndex", "0"},
     {"Restrictions", "[]"}, {"Visible", "True"}, {"OnAfterData", ""}, {"OnAfterPrint", ""},
     {"OnBeforePrint", ""}, {"OnPreviewClick", ""}, {"OnPreviewDblClick", ""}, {"Hint"}, {"ShowHint"}}};

// A view that stretches, and text of both kinds.
const PublishedClass kStretcheable =
    PublishesAlso(nullptr, kView, {{"StretchMode", "smDontStretch"}});
// Builds on kStretcheable, which builds on kView, so a text row carries three layers of names. The
// row for TrptMemoView adds kMemoOnly to this table and the row for TrptSysMemoView withdraws that
// same list, so a name placed here is claimed for both classes. An entry with no second string,
// such as Frame or Memo, states no default. The constants are initialised in the order they are
// written, so a base table has to stand above the tables built on it.
const PublishedClass kCustomMemo =
    PublishesAlso(nullptr, kStretcheable,
                  {{"FirstParaBreak", "False"}, {"LastParaBreak", "False"}, {"Cursor", "0"}, {"TagStr", ""},
                   {"URL", ""}, {"BrushStyle", "bsSolid"}, {"Color", "536870911"}, {"Font", "Arial,10"},
                   {"Frame"}, {"ParentFont", "True"}, {"Memo"}, {"DisplayFormat"}, {"HideZeros", "False"},
                   {"SuppressRepeated", "False"}, {"Highlight"}, {"HAlign", "haLeft"}, {"VAlign", "vaTop"},
                   {"WordWrap", "True"}, {"AutoWidth", "False"}, {"RTLReading", "False"}, {"Rotation", "0"},
                   {"GapX", "2"}, {"GapY", "1"}, {"CharSpacing", "0"}, {"Style", ""}});
// What a text object publishes and a system text does not.
const std::vector<PublishedName> kMemoOnly = {
    {"AllowExpressions", "True"}, {"ExpressionDelimiters", "[,]"}, {"DataField", ""}, {"DataSet", "nil"},
    {"DataSetName", ""}, {"WordBreak", "False"}, {"AllowHTMLTags", "False"}, {"Clipped", "True"},
    {"Wysiwyg", "True"}, {"UseDefaulCharset", "False"}, {"LineSpacing", "2"}, {"ParagraphGap", "0"},
    {"Underlines", "False"}, {"FlowTo", "nil"}};

// The band fields each band class publishes as its row gives.
const std::vector<const char*> kBandFields = {"AllowSplit", "Child", "KeepChild", "OutlineText",
                                              "PrintChildIfInvisible", "StartNewPage", "Stretched"};
// The common part of the band rows, without a class because BandRow supplies it. It is not built
// on kView: bands lack names such as Align, Printable and ShiftMode. The seven names of
// kBandFields are left out on purpose, since BandRow either gives or withdraws them for each band
// class.
const PublishedClass kBand{
    nullptr,
    {{"Name"}, {"Tag", "0"}, {"Description", ""}, {"Left"}, {"Top"}, {"Width"}, {"Height"}, {"Font"},
     {"ParentFont", "True"}, {"Restrictions", "[]"}, {"Vertical", "False"}, {"Visible", "True"},
     {"OnBeforePrint", ""}, {"OnAfterPrint", ""}, {"OnAfterCalcHeight", ""}}};

// A band class with the band fields Fields and its own names; the other band fields
// withdrawn.
PublishedClass BandRow(TClass Class, std::vector<const char*> Fields, std::vector<PublishedName> Own = {})
{
    // The default for each band field, looked up by text because the key is a String and not a
    // pointer. Its keys must cover all of kBandFields: at() below throws std::out_of_range for a
    // field that is missing here, and the table would then fail to build.
    const std::map<String, const char*> defaults = {
        {"AllowSplit", "False"}, {"Child", "nil"}, {"KeepChild", "False"}, {"OutlineText", ""},
        {"PrintChildIfInvisible", "False"}, {"StartNewPage", "False"}, {"Stretched", "False"}};
    // Collects what the class has beyond kBand: the chosen fields with their defaults, then its
    // own names. For TrptColumnHeader, with Child and Stretched, this gives Child as nil and
    // Stretched as False, and the other five band fields end up in withdrawn.
    std::vector<PublishedName> names;
    // Callers pass only field names; the default comes from the map, so a field has the same
    // default in each band row that lists it.
    for (const char* field : Fields) names.push_back({field, defaults.at(field)});
    names.insert(names.end(), Own.begin(), Own.end());
    // The complement of Fields within kBandFields. With an empty Fields, as for TrptNullBand, all
    // seven names land here; with kBandFields itself, as for the data bands, the list stays empty.
    std::vector<const char*> withdrawn;
    // Compares the texts with SameText, because == on two const char pointers would compare
    // addresses and could miss equal names.
    for (const char* field : kBandFields)
        if (std::find_if(Fields.begin(), Fields.end(), [&](const char* f) { return SameText(f, field); }) ==
            Fields.end())
            withdrawn.push_back(field);
    // kBand holds none of the band fields, so the withdrawn names are not there to trim it: they
    // state which fields this band class is to be without.
    return PublishesAlso(Class, kBand, names, withdrawn);
}

// Shared by the six data band rows, from TrptMasterData to TrptDataBand6, which also take all of
// kBandFields. A change here alters six expectations at once; a property of one level alone
// belongs in that level's row.
const std::vector<PublishedName> kDataBand = {
    {"Columns", "0"}, {"ColumnWidth"}, {"ColumnGap"}, {"DataSet", "nil"}, {"DataSetName", ""},
    {"FooterAfterEach", "False"}, {"KeepFooter", "False"}, {"KeepHeader", "False"}, {"KeepTogether", "False"},
    {"PrintIfDetailEmpty", "False"}, {"RowCount"}, {"OnMasterDetail", ""}};
// Six of the seven band fields: OutlineText is the one left out, so BandRow withdraws it. Used for
// the report title, report summary, header and child rows. Footer and group footer spell out a
// shorter list because they lack StartNewPage as well.
const std::vector<const char*> kTitleFields = {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible",
                                               "StartNewPage", "Stretched"};

// What the page rows have in common. The dialog and data pages build on it directly, the report
// and dot-matrix pages through kReportPage.
const PublishedClass kPage{nullptr, {{"Name"}, {"Tag", "0"}, {"Font"}, {"Visible", "True"}}};
// Used for two classes: TrptReportPage adds nothing to it and TrptDMPPage adds FontStyle. It reads
// kPage while it is initialised, so it must stay below kPage.
const PublishedClass kReportPage = PublishesAlso(
    nullptr, kPage,
    {{"Orientation", "poPortrait"}, {"PaperWidth", "210"}, {"PaperHeight", "297"}, {"PaperSize", "9"},
     {"LeftMargin", "0"}, {"RightMargin", "0"}, {"TopMargin", "0"}, {"BottomMargin", "0"},
     {"MirrorMargins", "False"}, {"Columns", "0"}, {"ColumnWidth"}, {"ColumnPositions"}, {"Bin", "7"},
     {"BinOtherPages", "7"}, {"BackPicture"}, {"BackPictureVisible", "True"}, {"BackPicturePrintable", "True"},
     {"PageCount", "1"}, {"Color", "536870911"}, {"Frame"}, {"DataSet", "nil"}, {"DataSetName", ""},
     {"Duplex", "dmNone"}, {"EndlessHeight", "False"}, {"EndlessWidth", "False"}, {"LargeDesignHeight", "False"},
     {"OutlineText", ""}, {"PrintIfEmpty", "True"}, {"PrintOnPreviousPage", "False"},
     {"ResetPageNumbers", "False"}, {"TitleBeforeHeader", "True"}, {"HGuides", ""}, {"VGuides", ""},
     {"OnBeforePrint", ""}, {"OnAfterPrint", ""}, {"OnManualBuild", ""}});

// Common to the rows of TrptUserDataSet and TrptDBDataset. The DataSet property is not here
// because only the second of them adds it.
const PublishedClass kDataSet{
    nullptr,
    {{"Name"}, {"Tag", "0"}, {"Enabled", "True"}, {"RangeBegin", "rbFirst"}, {"RangeEnd", "reLast"},
     {"RangeEndCount", "0"}, {"UserName"}, {"OnCheckEOF", ""}, {"OnFirst", ""}, {"OnNext", ""}, {"OnPrior", ""}}};

// The ten dialog control rows are exactly this table with a class put in. A name added here is
// therefore expected of all ten, from the label to the panel.
const PublishedClass kDialogControl{
    nullptr,
    {{"Name"}, {"Tag", "0"}, {"Left"}, {"Top"}, {"Width"}, {"Height"}, {"Font"}, {"GroupIndex", "0"},
     {"ParentFont", "True"}, {"Enabled", "True"}, {"Hint"}, {"ShowHint"}, {"Visible", "True"}}};

// The rows are built on the first call and handed out by reference afterwards. That call comes
// from a test body, when the constants above are already initialised.
const std::vector<PublishedClass>& ReportTable()
{
    // The lambda is called on the spot, which lets the rows be put together in steps while the
    // finished table stays const. The language runs this initialiser once.
    static const std::vector<PublishedClass> table = [] {
        // Rows written out in braces stand alone and must repeat even Name and Tag where the class
        // has them. Rows made by PublishesAlso or BandRow follow their shared table, so before
        // editing a shared table look at which rows use it.
        std::vector<PublishedClass> t = {
            {TrptReport::StaticClass(),
             {{"Name"}, {"Tag", "0"}, {"Version", "4.7.45"}, {"ParentReport", ""}, {"DataSet", "nil"},
              {"DataSetName", ""}, {"DotMatrixReport", "False"}, {"EngineOptions"},
              {"IniFile", "\\Software\\Vellumor"}, {"OldStyleProgress", "False"}, {"Preview", "nil"},
              {"PreviewOptions"}, {"PrintOptions"}, {"ReportOptions"}, {"ScriptLanguage", "PascalScript"},
              {"ScriptText", "begin||end."}, {"ShowProgress", "True"}, {"StoreInDFM", "True"},
              {"OnAfterPrint", ""}, {"OnBeforePrint", ""}, {"OnAfterPrintReport", ""}, {"OnBeginDoc", ""},
              {"OnEndDoc", ""}, {"OnPreview", ""}, {"OnPrintReport", ""}, {"OnClosePreview", ""},
              {"OnAfterScriptCompile", ""}, {"OnBeforeConnect", ""}, {"OnAfterDisconnect", ""},
              {"OnClickObject", ""}, {"OnDblClickObject", ""}, {"OnGetValue", ""}, {"OnLoadTemplate", ""},
              {"OnManualBuild", ""}, {"OnMouseOverObject", ""}, {"OnPrintPage", ""}, {"OnProgressStart", ""},
              {"OnProgress", ""}, {"OnProgressStop", ""}, {"OnUserFunction", ""}, {"OnRunDialogs", ""},
              {"OnStartReport", ""}, {"OnStopReport", ""}, {"OnReportPrint", ""}}},
            {TrptEngine::StaticClass(),
             {{"CurColumn"}, {"CurVColumn"}, {"CurX"}, {"CurY"}, {"DoublePass"}, {"FinalPass"}, {"PageHeight"},
              {"PageWidth"}, {"StartDate"}, {"StartTime"}, {"TotalPages"}, {"SecondScriptCall"}}},
            // Text objects and system texts.
            PublishesAlso(TrptMemoView::StaticClass(), kCustomMemo, kMemoOnly),
            [] {
                // Turns the list that extends the text object's row into the list withdrawn from
                // the system text's row. Both rows come from kMemoOnly, so a name added there
                // moves in both and the two cannot disagree.
                std::vector<const char*> memoOnly;
                // Withdrawing needs the name alone; the default given for the text object has no
                // meaning here.
                for (const PublishedName& n : kMemoOnly) memoOnly.push_back(n.Name);
                // The empty third argument says that a system text adds nothing to kCustomMemo;
                // the fourth holds the 14 names it does without.
                return PublishesAlso(TrptSysMemoView::StaticClass(), kCustomMemo, {}, memoOnly);
            }(),
            PublishesAlso(TrptShapeView::StaticClass(), kView,
                          {{"BrushStyle", "bsSolid"}, {"Color", "536870911"}, {"Cursor", "0"}, {"Frame"},
                           {"TagStr", ""}, {"URL", ""}, {"Shape", "skRectangle"}, {"Curve", "0"}},
                          {"DataField", "DataSet", "DataSetName"}),
            PublishesAlso(TrptLineView::StaticClass(), kStretcheable,
                          {{"TagStr", ""}, {"Frame"}, {"Diagonal", "False"}, {"ArrowStart", "False"},
                           {"ArrowEnd", "False"}, {"ArrowSolid", "False"}, {"ArrowWidth", "5"},
                           {"ArrowLength", "20"}},
                          {"BrushStyle", "Color", "Cursor", "DataField", "DataSet", "DataSetName", "URL"}),
            PublishesAlso(TrptPictureView::StaticClass(), kView,
                          {{"Cursor", "0"}, {"DataField", ""}, {"DataSet", "nil"}, {"DataSetName", ""}, {"Frame"},
                           {"TagStr", ""}, {"URL", ""}, {"Picture"}, {"FileLink", ""}, {"AutoSize", "False"},
                           {"Stretched", "True"}, {"KeepAspectRatio", "True"}, {"Center", "False"},
                           {"HightQuality", "False"}, {"ImageIndex"}},
                          {"BrushStyle", "Color"}),
            PublishesAlso(TrptSubreport::StaticClass(), kView, {{"Page", "nil"}, {"PrintOnParent", "False"}}),
            // Dot-matrix objects and page.
            PublishesAlso(TrptDMPMemoView::StaticClass(), kStretcheable,
                          {{"FirstParaBreak", "False"}, {"LastParaBreak", "False"}, {"Cursor", "0"}, {"TagStr", ""},
                           {"URL", ""}, {"AutoWidth", "False"}, {"AllowExpressions", "True"}, {"DataField", ""},
                           {"DataSet", "nil"}, {"DataSetName", ""}, {"DisplayFormat"},
                           {"ExpressionDelimiters", "[,]"}, {"FlowTo", "nil"}, {"FontStyle"}, {"Frame"},
                           {"HAlign", "haLeft"}, {"HideZeros", "False"}, {"Memo"}, {"ParentFont"},
                           {"RTLReading", "False"}, {"SuppressRepeated", "False"}, {"WordWrap"},
                           {"TruncOutboundText"}, {"VAlign", "vaTop"}},
                          {"Font", "Color", "GapX", "GapY", "LineSpacing", "CharSpacing", "ParagraphGap"}),
            PublishesAlso(TrptDMPLineView::StaticClass(), kView, {{"TagStr", ""}, {"FontStyle"}, {"ParentFont"}}),
            PublishesAlso(TrptDMPCommand::StaticClass(), kView, {{"Command", ""}}),
            PublishesAlso(TrptDMPPage::StaticClass(), kReportPage, {{"FontStyle"}}),
            // Frames, highlight and format.
            {TrptFrame::StaticClass(),
             {{"Typ", "[]"}, {"Color", "0"}, {"Style", "fsSolid"}, {"Width", "1"}, {"DropShadow", "False"},
              {"ShadowColor", "0"}, {"ShadowWidth", "4"}, {"LeftLine"}, {"TopLine"}, {"RightLine"},
              {"BottomLine"}}},
            {TrptFrameLine::StaticClass(), {{"Color", "0"}, {"Style", "fsSolid"}, {"Width", "1"}}},
            {TrptHighlight::StaticClass(),
             {{"Active", "False"}, {"Condition", ""}, {"Color", "536870911"}, {"Font", "Arial,10"}}},
            {TrptFormat::StaticClass(),
             {{"Kind", "fkText"}, {"FormatStr", ""}, {"DecimalSeparator", ""}, {"ThousandSeparator", ""}}},
            // Bands.
            BandRow(TrptReportTitle::StaticClass(), kTitleFields),
            BandRow(TrptReportSummary::StaticClass(), kTitleFields),
            BandRow(TrptPageHeader::StaticClass(), {"Child", "PrintChildIfInvisible", "Stretched"},
                    {{"PrintOnFirstPage", "True"}}),
            BandRow(TrptPageFooter::StaticClass(), {}, {{"PrintOnFirstPage", "True"}, {"PrintOnLastPage", "True"}}),
            BandRow(TrptHeader::StaticClass(), kTitleFields, {{"ReprintOnNewPage", "False"}}),
            BandRow(TrptFooter::StaticClass(), {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"}),
            BandRow(TrptMasterData::StaticClass(), kBandFields, kDataBand),
            BandRow(TrptDetailData::StaticClass(), kBandFields, kDataBand),
            BandRow(TrptSubdetailData::StaticClass(), kBandFields, kDataBand),
            BandRow(TrptDataBand4::StaticClass(), kBandFields, kDataBand),
            BandRow(TrptDataBand5::StaticClass(), kBandFields, kDataBand),
            BandRow(TrptDataBand6::StaticClass(), kBandFields, kDataBand),
            BandRow(TrptGroupHeader::StaticClass(), kBandFields,
                    {{"Condition", ""}, {"DrillDown", "False"}, {"ExpandDrillDown", "False"},
                     {"ShowFooterIfDrillDown", "False"}, {"KeepTogether", "False"}, {"ReprintOnNewPage", "False"},
                     {"ResetPageNumbers", "False"}}),
            BandRow(TrptGroupFooter::StaticClass(),
                    {"AllowSplit", "Child", "KeepChild", "PrintChildIfInvisible", "Stretched"},
                    {{"HideIfSingleDataRecord", "False"}}),
            BandRow(TrptChild::StaticClass(), kTitleFields),
            BandRow(TrptColumnHeader::StaticClass(), {"Child", "Stretched"}),
            BandRow(TrptColumnFooter::StaticClass(), {}),
            BandRow(TrptOverlay::StaticClass(), {}, {{"PrintOnTop", "False"}}),
            BandRow(TrptNullBand::StaticClass(), {}),
            // Pages.
            PublishesAlso(TrptReportPage::StaticClass(), kReportPage, {}),
            PublishesAlso(TrptDialogPage::StaticClass(), kPage,
                          {{"BorderStyle", "bsSizeable"}, {"Caption"}, {"Color", "-2147483633"}, {"Left"}, {"Top"},
                           {"Width"}, {"Height"}, {"Position", "poScreenCenter"}, {"WindowState", "wsNormal"},
                           {"OnActivate", ""}, {"OnClick", ""}, {"OnCloseQuery", ""}, {"OnDeactivate", ""},
                           {"OnHide", ""}, {"OnKeyDown", ""}, {"OnKeyPress", ""}, {"OnKeyUp", ""},
                           {"OnResize", ""}, {"OnShow", ""}}),
            PublishesAlso(TrptDataPage::StaticClass(), kPage,
                          {{"Left"}, {"Top"}, {"Width", "1000"}, {"Height", "1000"}}),
            // Datasets and variables.
            PublishesAlso(TrptUserDataSet::StaticClass(), kDataSet,
                          {{"Fields", ""}, {"OnGetValue", ""}, {"OnNewGetValue", ""}}),
            PublishesAlso(TrptDBDataset::StaticClass(), kDataSet,
                          {{"CloseDataSource", "False"}, {"OpenDataSource", "True"}, {"OnOpen", ""}, {"OnClose", ""},
                           {"FieldAliases", ""}, {"DataSet", "nil"}, {"DataSource", "nil"},
                           {"BCDToCurrency", "False"}}),
            {TrptVariable::StaticClass(), {{"Name", ""}, {"Value", ""}}},
            // Options, datasets collection and styles.
            {TrptEngineOptions::StaticClass(),
             {{"ConvertNulls", "True"}, {"DoublePass", "False"}, {"MaxMemSize", "10"}, {"PrintIfEmpty", "True"},
              {"NewSilentMode", "simMessageBoxes"}, {"SilentMode", "False"}, {"TempDir", ""},
              {"UseFileCache", "False"}},
             {"DestroyForms", "ThreadSafe", "GlobalDataSets"}},
            {TrptPrintOptions::StaticClass(),
             {{"Copies", "1"}, {"Collate", "True"}, {"PageNumbers", ""}, {"Printer", "预设"},
              {"PrintMode", "pmDefault"}, {"PrintOnSheet", "0"}, {"PrintPages", "ppAll"}, {"Reverse", "False"},
              {"ShowDialog", "True"}}},
            {TrptPreviewOptions::StaticClass(),
             {{"AllowEdit", "True"},
              {"Buttons", "[pbPrint,pbLoad,pbSave,pbExport,pbZoom,pbFind,pbOutline,pbPageSetup,pbTools,pbEdit,"
                          "pbNavigator,pbExportQuick]"},
              {"DoubleBuffered", "True"}, {"Maximized", "True"}, {"MDIChild", "False"}, {"Modal", "True"},
              {"OutlineExpand", "True"}, {"OutlineVisible", "False"}, {"OutlineWidth", "120"},
              {"PagesInCache", "50"}, {"ShowCaptions", "False"}, {"ThumbnailVisible", "False"}, {"Zoom", "1"},
              {"ZoomMode", "zmDefault"}, {"PictureCacheInFile", "False"}},
             {"RightToLeft"}},
            {TrptReportOptions::StaticClass(),
             {{"Author", ""}, {"Compressed", "False"}, {"ConnectionName", ""}, {"CreateDate"}, {"Description", ""},
              {"InitString", ""}, {"Name", ""}, {"LastChange"}, {"Password", ""}, {"Picture"},
              {"VersionBuild", ""}, {"VersionMajor", ""}, {"VersionMinor", ""}, {"VersionRelease", ""}},
             {"EnteredPassword"}},
            {TrptDataSetItem::StaticClass(), {{"DataSet", "nil"}, {"DataSetName", ""}}},
            {TrptStyleItem::StaticClass(), {{"Name"}, {"Color", "536870911"}, {"Font", "Arial,10"}, {"Frame"}}},
            // Components of forms: the preview control and the library's controls.
            {TrptPreview::StaticClass(),
             {{"Name"}, {"Tag", "0"}, {"ActiveFrameColor", "8405024"}, {"BackColor", "8421504"},
              {"FrameColor", "0"}, {"BorderStyle", "bsSingle"}, {"OutlineColor", "-2147483643"},
              {"OutlineVisible"}, {"ThumbnailVisible"}, {"OutlineWidth"}, {"OnPageChanged", ""}, {"OnClick", ""},
              {"OnDblClick", ""}, {"PopupMenu", "nil"}, {"Align"}, {"Anchors"}, {"BevelEdges"}, {"BevelInner"},
              {"BevelKind"}, {"BevelOuter"}, {"BorderWidth"}, {"UseReportHints", "True"}, {"Width", "100"},
              {"Height", "100"}}},
            {TrptComboBox::StaticClass(),
             {{"Name"}, {"Tag", "0"}, {"ReadOnly", "False"}, {"ListWidth", "0"}, {"Color"},
              {"DropDownCount", "8"}, {"Enabled"}, {"Font"}, {"ItemHeight"}, {"Items"}, {"MaxLength"},
              {"ParentColor"}, {"ParentFont"}, {"ParentShowHint"}, {"PopupMenu"}, {"ShowHint"}, {"Sorted"},
              {"TabOrder"}, {"TabStop"}, {"Text"}, {"Visible"}, {"ItemIndex"}, {"Anchors"}, {"BiDiMode"},
              {"Constraints"}, {"DragKind"}, {"DragMode"}, {"DragCursor"}, {"ParentBiDiMode"}, {"OnChange"},
              {"OnClick"}, {"OnDblClick"}, {"OnDragDrop"}, {"OnDragOver"}, {"OnDrawItem"}, {"OnDropDown"},
              {"OnEndDrag"}, {"OnEnter"}, {"OnExit"}, {"OnKeyDown"}, {"OnKeyPress"}, {"OnKeyUp"},
              {"OnStartDrag"}, {"OnEndDock"}, {"OnStartDock"}, {"Width", "100"}}},
            {TrptComboEdit::StaticClass(),
             {{"Name"}, {"Tag", "0"}, {"Glyph"}, {"ButtonHint", ""}, {"ButtonEnabled", "True"},
              {"OnButtonClick", ""}}},
        };
        // The dialog controls publish what every dialog control publishes.
        for (TClass control : {TrptLabelControl::StaticClass(), TrptEditControl::StaticClass(),
                               TrptMemoControl::StaticClass(), TrptButtonControl::StaticClass(),
                               TrptCheckBoxControl::StaticClass(), TrptRadioButtonControl::StaticClass(),
                               TrptListBoxControl::StaticClass(), TrptComboBoxControl::StaticClass(),
                               TrptGroupBoxControl::StaticClass(), TrptPanelControl::StaticClass()})
            t.push_back(PublishesAlso(control, kDialogControl, {}));
        // The loop above has appended ten rows with no additions. A control that is to be checked
        // for names of its own needs them passed to PublishesAlso, so it would have to leave that
        // loop.
        return t;
    }();
    return table;
}

// A report with a report page, a dialog page and a data page: where the rows' objects
// live.
class ReportNames : public testing::Test {
protected:
    // Sets up the places SampleOf uses as owners. The members platform and form are declared first
    // and so exist before this body runs, which the report needs because the form is its owner.
    ReportNames()
    {
        // Ownership runs from the form to the report and from the report to its pages. The fixture
        // holds plain pointers and deletes none of them itself.
        report = new TrptReport(&form);
        report->SetName("Report1");
        page = new TrptReportPage(report);
        page->SetName("Page1");
        // A page of its own for the dialog controls, which SampleOf does not put on the report
        // page with the bands and views.
        dialog = new TrptDialogPage(report);
        dialog->SetName("Dialog1");
    }

    // A new object of the row's class, placed where such objects live.
    TObject* SampleOf(TClass Class)
    {
        // Makes a new text object on the page at each call. The frame, frame line, highlight and
        // format samples are parts of such an object, and the page keeps it alive after SampleOf
        // has returned.
        auto memo = [&] { return new TrptMemoView(page); };
        // Maps exact classes to a way of getting a sample. Holding functions rather than objects
        // means that only the entry looked up runs: asking for TrptVariable adds one variable and
        // creates no text object or style on the side.
        const std::map<TClass, std::function<TObject*()>> owned = {
            {TrptEngine::StaticClass(), [&]() -> TObject* { return report->GetEngine(); }},
            {TrptFrame::StaticClass(), [&]() -> TObject* { return memo()->GetFrame(); }},
            {TrptFrameLine::StaticClass(), [&]() -> TObject* { return memo()->GetFrame()->GetLeftLine(); }},
            {TrptHighlight::StaticClass(), [&]() -> TObject* { return memo()->GetHighlight(); }},
            {TrptFormat::StaticClass(), [&]() -> TObject* { return memo()->GetDisplayFormat(); }},
            {TrptVariable::StaticClass(), [&]() -> TObject* { return report->GetVariables()->Add(); }},
            {TrptEngineOptions::StaticClass(), [&]() -> TObject* { return report->GetEngineOptions(); }},
            {TrptPrintOptions::StaticClass(), [&]() -> TObject* { return report->GetPrintOptions(); }},
            {TrptPreviewOptions::StaticClass(), [&]() -> TObject* { return report->GetPreviewOptions(); }},
            {TrptReportOptions::StaticClass(), [&]() -> TObject* { return report->GetReportOptions(); }},
            {TrptDataSetItem::StaticClass(), [&]() -> TObject* { return report->GetDataSets()->Add(); }},
            {TrptStyleItem::StaticClass(), [&]() -> TObject* { return report->GetStyles()->Add(); }},
        };
        // Comes before the inheritance tests. A class that is not a TComponent must have an entry
        // in this map, otherwise it would reach the last branch, where the cast to TComponent
        // would be wrong.
        if (auto it = owned.find(Class); it != owned.end()) return it->second();
        // Takes the objects that live on a page. Pages and datasets are excluded because their
        // owners are the report and the form. Dialog controls go on the dialog page and the rest
        // on the report page; the casts give both arms of the conditional the same type.
        if (Class->InheritsFrom(TrptComponent::StaticClass()) &&
            !Class->InheritsFrom(TrptPage::StaticClass()) && !Class->InheritsFrom(TrptDataSet::StaticClass()))
            return CreateObject(Class, Class->InheritsFrom(TrptDialogControl::StaticClass())
                                           ? static_cast<TComponent*>(dialog)
                                           : static_cast<TComponent*>(page));
        // Covers each kind of page, so a sample of TrptDMPPage or TrptDataPage becomes one more
        // page of the same report.
        if (Class->InheritsFrom(TrptPage::StaticClass())) return CreateObject(Class, report);
        // What is left is owned by the form: the preview and the combo boxes, for instance, and
        // the datasets that the test above let through.
        auto* component = static_cast<TComponent*>(CreateObject(Class, &form));
        // An owner is not yet a parent: a visual control also needs the window it sits in. For a
        // component that is no control, such as a dataset, the dynamic_cast gives null and the
        // step is skipped.
        if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(&form);
        return component;
    }

    // Must stay the first member. Members are built in order and destroyed in reverse, so the
    // platform is there before the form is made and still there while the form and what it owns
    // are taken down.
    plat::test::PlatformScope platform;
    TForm form{nullptr};
    // This pointer and the two below are set in the constructor body and do not own what they
    // point at.
    TrptReport* report;
    TrptReportPage* page;
    TrptDialogPage* dialog;
};

// All rows share one fixture, so the samples pile up on the same report while the loop runs. A row
// must not count on being the first to add something to it.
TEST_F(ReportNames, EveryClassPublishesItsTable)
{
    for (const PublishedClass& row : ReportTable()) {
        // Puts the class name into each failure reported in this round of the loop; without it a
        // list of property names would not say whose they are.
        SCOPED_TRACE(row.Class->Name);
        // Comparing with an empty list, rather than testing for one, makes a failure print the
        // names that differ. EXPECT lets the loop go on, so one run reports all the classes that
        // are off.
        EXPECT_EQ(plat::test::PublishedDifferences(row, SampleOf(row.Class)), std::vector<String>{});
    }
}

// A variables file and a style file read into lists already in use (other items, more of
// them) give what they give new lists: written again, the same streams.
TEST(ReportListFiles, ReadIntoListsInUseAsIntoNewOnes)
{
    // Needed here because this test has no fixture. It comes first so that it outlives the lists
    // below.
    plat::test::PlatformScope platform;
    TrptVariables variables;
    // The leading space is part of this item's name only: the two calls below give the category as
    // "Prices", without it.
    variables.AddVariable("", " Prices", Variant());
    // The value is the text 1.25 wrapped in a Variant, not a number.
    variables.AddVariable("Prices", "Rate", Variant(String("1.25")));
    variables.AddVariable("Prices", "Shop", Variant(String("[Report.Name]")));
    TrptStyles styles(nullptr);
    styles.SetName("House");
    // Moves the style's properties with the default sweep values, so that the file has more to
    // carry than a new item would give it.
    plat::test::SetEveryProperty(styles.Add(), {});
    // Named after the sweep, so the item is called Heading whatever name the sweep may have given
    // it. Index 0 is the item just added, as the list was empty before.
    styles.GetItems(0)->SetName("Heading");
    // Generic because the two list classes are used here only through the SaveToStream they both
    // have. The stream is local, so each call starts with an empty one.
    const auto written = [](auto& List) {
        TStringStream stream;
        List.SaveToStream(&stream);
        return stream.DataString();
    };
    // The reference texts, taken once before any loading. The four lists below are measured
    // against these two.
    const String variablesText = written(variables), stylesText = written(styles);

    TrptVariables freshVariables, variablesInUse;
    // Four names against the three AddVariable calls above. If loading only overwrote or appended
    // items, at least one of these would survive and show up when the list is written again.
    for (const char* name : {"a", "b", "c", "d"}) variablesInUse.SetVariables(name, Variant(name));
    TrptStyles freshStyles(nullptr), stylesInUse(nullptr);
    // The list in use gets another name and two items, where the file has one, so both the name
    // and a surplus item could give away an incomplete load.
    stylesInUse.SetName("Other");
    stylesInUse.Add()->SetName("Body");
    stylesInUse.Add()->SetName("Heading2");
    // The new list shows that a file survives reading and writing; the used one shows that loading
    // replaces what was there. Both must end at the same text.
    for (TrptVariables* list : {&freshVariables, &variablesInUse}) {
        // A new stream for each list, because reading leaves a stream at its end and a second load
        // from it would find no data.
        TStringStream stream(variablesText);
        list->LoadFromStream(&stream);
        // An empty result means that no line differs; otherwise the failure shows the first line
        // that does.
        EXPECT_EQ(plat::test::FirstDifferentLine(written(*list), variablesText), "");
    }
    // The same pair of checks for styles.
    for (TrptStyles* list : {&freshStyles, &stylesInUse}) {
        TStringStream stream(stylesText);
        list->LoadFromStream(&stream);
        EXPECT_EQ(plat::test::FirstDifferentLine(written(*list), stylesText), "");
    }
}

// A form holding a report with an object of every class of the runtime (and the targets
// of their links: a text to flow into, a child band, a subreport's page), the datasets it
// reads, a preview and the library's controls, and the methods every event of them takes.
class TReportSweepForm : public plat::test::TSweepForm {
    TALO_CLASS(TReportSweepForm, plat::test::TSweepForm)
public:
    using TSweepForm::TSweepForm;
    // These handlers are empty because the sweep only ties events to them and never depends on
    // what they do. What counts is the parameter list, which has to fit the event type, and the
    // name under which Publish lists the method.
    void ReportProgress(TrptReport*, TrptProgressType, Integer) {}
    void GetValue(const String&, Variant&) {}
    void BeforePrint(TrptReportComponent*) {}
    void ClickObject(TrptView*, TMouseButton, Set<TShiftStateItem>, bool&) {}
    void PrintPage(TrptReportPage*, Integer) {}
    void MouseOverObject(TrptView*) {}
    void LoadTemplate(TrptReport*, const String&) {}
    void ManualBuild(TrptPage*) {}
    void BeforeConnect(TrptCustomDatabase*, bool&) {}
    void AfterDisconnect(TrptCustomDatabase*) {}
    // The one handler here with a result; it hands back an empty Variant.
    Variant UserFunction(const String&, Variant&) { return Variant(); }
    void CheckEOF(TObject*, bool&) {}
    void NewGetValue(TObject*, const String&, Variant&) {}
    void PageChanged(TObject*, Integer) {}
    void DrawItem(TWinControl*, Integer, TRect, TOwnerDrawState) {}

    // Called from the ReportRoundTrip constructor. GoogleTest makes a new fixture for each test,
    // so this runs again for each test of that fixture.
    static void Publish()
    {
        plat::test::PublishFrameworkHandlers();
        using F = TReportSweepForm;
        // The strings are what a TMethod carries, as in TMethod{&form, "GetValue"} further down.
        // Renaming a handler means changing its string here and the places that use it.
        plat::Published<F>()
            .Method("ReportProgress", &F::ReportProgress)
            .Method("GetValue", &F::GetValue)
            .Method("BeforePrint", &F::BeforePrint)
            .Method("ClickObject", &F::ClickObject)
            .Method("PrintPage", &F::PrintPage)
            .Method("MouseOverObject", &F::MouseOverObject)
            .Method("LoadTemplate", &F::LoadTemplate)
            .Method("ManualBuild", &F::ManualBuild)
            .Method("BeforeConnect", &F::BeforeConnect)
            .Method("AfterDisconnect", &F::AfterDisconnect)
            .Method("UserFunction", &F::UserFunction)
            .Method("CheckEOF", &F::CheckEOF)
            .Method("NewGetValue", &F::NewGetValue)
            .Method("PageChanged", &F::PageChanged)
            .Method("DrawItem", &F::DrawItem);
        // Registers the form class under its name, as streaming looks classes up by name.
        RegisterClass(StaticClass());
    }
};

// Properties a report file does not take from the file (the report keeps its own), and
// the report's parent file (which names another report to inherit from).
const std::vector<String> kReportKeeps = {"IniFile", "Preview", "OldStyleProgress", "ShowProgress", "StoreInDFM",
                                          "ParentReport", "EngineOptions.MaxMemSize",
                                          "EngineOptions.PrintIfEmpty", "EngineOptions.NewSilentMode",
                                          "EngineOptions.SilentMode", "EngineOptions.TempDir",
                                          "EngineOptions.UseFileCache", "PreviewOptions.AllowEdit",
                                          "PreviewOptions.Buttons", "PreviewOptions.DoubleBuffered",
                                          "PreviewOptions.Maximized", "PreviewOptions.MDIChild",
                                          "PreviewOptions.Modal", "PreviewOptions.ShowCaptions",
                                          "PreviewOptions.Zoom", "PreviewOptions.ZoomMode",
                                          "PreviewOptions.PictureCacheInFile"};

// Builds a form with a report full of objects and moves their properties off the defaults, so that
// a value lost on the way through a file can be noticed. Objects inside the report are listed in
// swept, components directly on the form in formComponents. The tests write the whole, read it
// back and compare along these two lists. The targets of links are created too but kept out of
// swept.
class ReportRoundTrip : public testing::Test {
protected:
    ReportRoundTrip()
    {
        // The form member already exists at this point. What matters is that the methods are
        // published before the sweep below ties events to them.
        TReportSweepForm::Publish();
        form.SetName("Host");
        // The table and the data source are there to be linked to; they are not in formComponents
        // and so are not swept themselves.
        table = new TMemoryDataSet(&form);
        table->SetName("Table1");
        source = new TDataSource(&form);
        source->SetName("Source1");
        // The user dataset has two parts to play: it is swept as a form component, and it is a
        // link target whose name, Stock, is also the value given to DataSetName.
        stock = new TrptUserDataSet(&form);
        stock->SetName("Stock");
        auto* sales = new TrptDBDataset(&form);
        sales->SetName("Sales");
        auto* preview = new TrptPreview(&form);
        preview->SetName("Preview1");
        preview->SetParent(&form);
        auto* combo = new TrptComboBox(&form);
        combo->SetName("Combo1");
        combo->SetParent(&form);
        // A popup menu is not placed on the form, so it gets an owner but no parent. It serves as
        // the target for PopupMenu links.
        menu = new TPopupMenu(&form);
        menu->SetName("Menu1");
        auto* comboEdit = new TrptComboEdit(&form);
        comboEdit->SetName("ComboEdit1");
        comboEdit->SetParent(&form);
        auto* fonts = new TrptFontComboBox(&form);
        fonts->SetName("Fonts1");
        fonts->SetParent(&form);
        // Lists the form's components to sweep and compare. The table, source and menu are missing
        // because they are only link targets, and the report because it leads the swept list.
        formComponents = {stock, sales, preview, combo, comboEdit, fonts};

        report = new TrptReport(&form);
        report->SetName("Report1");
        // Has to run before FindObject("Data") is used for the swept list below: no other step
        // here gives an object that name.
        report->CheckDataPage();
        // This and the next two lines put an item into each of the three collections, so that the
        // loop over their items at the end of the sweep has something to set.
        report->GetDataSets()->AddDataSet(stock);
        report->GetVariables()->Add()->SetName("Sweep variable");
        report->GetStyles()->Add()->SetName("Style1");
        auto* page = Object<TrptReportPage>(report, "Page1");
        // Made apart from the other bands because the views need it as their parent.
        auto* data = Object<TrptMasterData>(page, "MasterData1");
        // With MasterData1 these 18 bands cover the 19 band classes of ReportTable. The name is
        // the class name without its first four letters and with a 1 added, so TrptReportTitle
        // becomes ReportTitle1. Names have to be unique in the report, since the tests find each
        // copy by name.
        for (TClass band : {TrptReportTitle::StaticClass(), TrptReportSummary::StaticClass(),
                            TrptPageHeader::StaticClass(), TrptPageFooter::StaticClass(), TrptHeader::StaticClass(),
                            TrptFooter::StaticClass(), TrptDetailData::StaticClass(),
                            TrptSubdetailData::StaticClass(), TrptDataBand4::StaticClass(),
                            TrptDataBand5::StaticClass(), TrptDataBand6::StaticClass(),
                            TrptGroupHeader::StaticClass(), TrptGroupFooter::StaticClass(), TrptChild::StaticClass(),
                            TrptColumnHeader::StaticClass(), TrptColumnFooter::StaticClass(),
                            TrptOverlay::StaticClass(), TrptNullBand::StaticClass()})
            Object(page, band, String(band->Name).substr(4) + "1");
        // The same naming on the data band: TrptMemoView becomes MemoView1.
        for (TClass view : {TrptMemoView::StaticClass(), TrptSysMemoView::StaticClass(), TrptShapeView::StaticClass(),
                            TrptLineView::StaticClass(), TrptPictureView::StaticClass(),
                            TrptSubreport::StaticClass()})
            Object(data, view, String(view->Name).substr(4) + "1");
        // The dot-matrix objects get a page and a band of their own. Their class names keep the
        // DMP after the first four letters are cut, so DMPMemoView1 does not clash with MemoView1;
        // the band is named DMPData1 because MasterData1 is taken.
        auto* dmpPage = Object<TrptDMPPage>(report, "DMPPage1");
        auto* dmpBand = Object<TrptMasterData>(dmpPage, "DMPData1");
        for (TClass view : {TrptDMPMemoView::StaticClass(), TrptDMPLineView::StaticClass(),
                            TrptDMPCommand::StaticClass()})
            Object(dmpBand, view, String(view->Name).substr(4) + "1");
        auto* dialog = Object<TrptDialogPage>(report, "Dialog1");
        // The ten controls that ReportTable gives the common dialog rows, named the same way, such
        // as LabelControl1.
        for (TClass control : {TrptLabelControl::StaticClass(), TrptEditControl::StaticClass(),
                               TrptMemoControl::StaticClass(), TrptButtonControl::StaticClass(),
                               TrptCheckBoxControl::StaticClass(), TrptRadioButtonControl::StaticClass(),
                               TrptListBoxControl::StaticClass(), TrptComboBoxControl::StaticClass(),
                               TrptGroupBoxControl::StaticClass(), TrptPanelControl::StaticClass()})
            Object(dialog, control, String(control->Name).substr(4) + "1");
        // Starts with the containers themselves, the data page among them; the loop below adds
        // what three of the pages hold.
        swept = {report, page, dmpPage, dialog, report->FindObject("Data")};
        // Must run before the link targets are created. An object added to one of these pages
        // earlier would be swept and compared along with the rest.
        for (TrptComponent* parent : std::initializer_list<TrptComponent*>{page, dmpPage, dialog}) {
            TList* all = parent->GetAllObjects();
            for (Integer i = 0; i < all->GetCount(); ++i) swept.push_back(static_cast<TrptComponent*>(all->Get(i)));
        }

        // What the links point at, left as they are made.
        Object<TrptMemoView>(data, "FlowTarget");
        // Made after the swept list was filled, so it is not swept. A separate band to point at
        // keeps a Child link from leading back to the band that holds it.
        Object<TrptChild>(page, "ChildTarget");
        // A separate page for the subreport to show, since Page1 already holds the subreport
        // itself.
        Object<TrptReportPage>(report, "SubreportPage");

        plat::test::SweepValues values;
        // The objects that link properties may be given, of several classes because the links want
        // different ones. The last three were created without keeping a pointer and are therefore
        // looked up by name.
        values.Links = {stock, table, source, preview, menu, static_cast<TComponent*>(report->FindObject("FlowTarget")),
                        report->FindObject("ChildTarget"), report->FindObject("SubreportPage")};
        // Events are tied to methods of this form, which is why it needs a published method for
        // each kind of event being swept.
        values.Handler = &form;
        // Places a dot-matrix page's character grid keeps, among others.
        values.Values = {{"ScriptLanguage", "JScript"}, {"DataSetName", "Stock"}, {"ItemIndex", "1"},
                         {"EngineOptions.NewSilentMode", "simSilent"}, {"ReportOptions.Password", "sweep"},
                         {"Left", "19.2"}, {"Top", "34"}, {"Width", "96"}, {"Height", "34"},
                         {"ButtonEnabled", "False"}};   // a disabled box disables its button
        // Returns a setter for the property of the given name. The inner lambda copies the Name
        // pointer, which refers to a literal and so stays valid after this call has ended.
        const auto picture = [](const char* Name) {
            return [Name](TObject* o) {
                // The bitmap, and the picture below, are gone when the setter returns. A property
                // that merely kept the pointer would be left with a dangling one.
                std::unique_ptr<TBitmap> bitmap = SmallBitmap();
                // Decides by the class the property is declared with: one that takes a TPicture
                // gets the bitmap wrapped in a picture, any other gets the bitmap itself. This
                // lets one lambda serve all three names below.
                if (GetObjectPropClass(o, Name)->InheritsFrom(TPicture::StaticClass())) {
                    TPicture picture;
                    picture.Assign(bitmap.get());
                    SetObjectProp(o, Name, &picture);
                } else {
                    SetObjectProp(o, Name, bitmap.get());
                }
            };
        };
        values.Setters = {{"Picture", picture("Picture")}, {"BackPicture", picture("BackPicture")},
                          {"Glyph", picture("Glyph")}};
        values.Skip = kSkipped;
        // Runs once values is complete, because the links, handler, setters and skipped names are
        // all read from it during the sweep.
        for (TObject* o : swept) plat::test::SetEveryProperty(o, values);
        for (TComponent* c : formComponents) plat::test::SetEveryProperty(c, values);
        // Items of collections are not components and appear in neither list, so they are set one
        // by one here. The casts give the three collections one element type for the loop.
        for (TCollection* items : {static_cast<TCollection*>(report->GetVariables()),
                                   static_cast<TCollection*>(report->GetStyles()),
                                   static_cast<TCollection*>(report->GetDataSets())})
            for (Integer i = 0; i < items->GetCount(); ++i) plat::test::SetEveryProperty(items->GetItem(i), values);
        // Keeps the global prompt so that the destructor can put it back.
        password = rptPasswordPrompt;
        // The sweep gave the report the password "sweep", so the answer has to be the same text.
        // If that value changes above, this one must change too. Returning true gives the prompt
        // an answer without a dialog.
        rptPasswordPrompt = [](String& Password) {
            Password = "sweep";
            return true;
        };
    }
    // The prompt is a global shared with other tests; without this step the fixed answer would
    // stay in force after the fixture is gone.
    ~ReportRoundTrip() override { rptPasswordPrompt = password; }

    template <class C>
    static C* Object(TComponent* Parent, const String& Name)
    {
        // The cast holds because the object has just been created from C's own class. This form of
        // Object spares callers the cast; the loops over TClass values use the other one directly.
        return static_cast<C*>(Object(Parent, C::StaticClass(), Name));
    }
    // The parent passed in becomes the owner, so callers may drop the returned pointer, as the
    // loops in the constructor do.
    static TComponent* Object(TComponent* Parent, TClass Class, const String& Name)
    {
        auto* object = static_cast<TComponent*>(CreateObject(Class, Parent));
        object->SetName(Name);
        return object;
    }
    // A small picture of two colours.
    static std::unique_ptr<TBitmap> SmallBitmap()
    {
        // Of the 4 by 3 pixels, 12 in all, one is set to red and 11 stay as SetSize leaves them.
        // The uneven sides and the off-centre pixel make a swapped or shifted picture differ from
        // the original.
        auto bitmap = std::make_unique<TBitmap>();
        // Comes before the pixel is set, since (1, 1) has to lie inside the bitmap.
        bitmap->SetSize(4, 3);
        bitmap->GetCanvas()->SetPixels(1, 1, clRed);
        return bitmap;
    }
    String ReportText(TrptReport* Report)
    {
        TStringStream stream;
        Report->SaveToStream(&stream);
        return stream.DataString();
    }
    // Reads the text into a new report on the same form, which owns it until the fixture ends.
    // Several reports can therefore stand on the form at once, none of them replacing the swept
    // one.
    TrptReport* ReadReport(const String& Text)
    {
        auto* read = new TrptReport(&form);
        // Set before loading so that problems end up in the error log checked below and not in a
        // message box. The setting survives the load because kReportKeeps counts
        // EngineOptions.NewSilentMode among what a report file does not change.
        read->GetEngineOptions()->SetNewSilentMode(simSilent);
        TStringStream stream(Text);
        read->LoadFromStream(&stream);
        // An EXPECT because GoogleTest's fatal ASSERT macros work only in functions that return
        // void; the caller gets its report even when the log has entries.
        EXPECT_EQ(read->GetErrorLog()->GetText(), "");
        return read;
    }

    // Names left to their own tests: the report's parent file names a report to inherit
    // from (inheritance), the silent flag is the silent mode under a second name, an
    // object's own font turns its ParentFont off, the picture's number belongs to prepared
    // pages (never to a template), the framework's action link takes over a control's
    // caption, hint and enabling.
    inline static const std::vector<String> kSkipped = {"ParentReport", "EngineOptions.SilentMode", "ParentFont",
                                                        "ImageIndex", "Action"};

    // First for the same reason as in ReportNames: it must outlast the form and everything the
    // form owns.
    plat::test::PlatformScope platform;
    TReportSweepForm form{nullptr};
    TMemoryDataSet* table;
    TDataSource* source;
    TrptUserDataSet* stock;
    TrptReport* report;
    TPopupMenu* menu;
    std::vector<TComponent*> formComponents;
    // Filled before the link targets exist and not changed afterwards; the tests walk it in this
    // order, with the report first.
    std::vector<TComponent*> swept;
    // The prompt that was in force before this fixture, not a password text.
    TrptPasswordPrompt password;
};

// Checks three things in turn: that the properties are written under their names, that reading
// brings the values back, and that a report which has been read writes a text that stays the same
// from then on.
TEST_F(ReportRoundTrip, EveryObjectTravelsInTheReportFile)
{
    const String text = ReportText(report);
    std::vector<String> skip = kSkipped;
    // Left out of both the name check and the value check here. The form file test leaves out only
    // DataSet beyond kSkipped, so Preview and Memo are still covered there.
    skip.insert(skip.end(), {"DataSet", "Preview", "Memo"});
    for (TComponent* object : swept) {
        // For the report only the text up to the end of its opening tag counts, so that names
        // written by the objects nested in it are not credited to the report. The search for
        // "<TrptReport" would also match "<TrptReportPage", but the root comes first in the text.
        const String own = object == report ? text.substr(0, text.find('>', text.find("<TrptReport")) + 1)
                                            : plat::test::ObjectTextOf(text, object->GetName());
        // The third argument is false for the report file and true in the form file test. The
        // object's own text is printed on failure, to show what was written instead.
        EXPECT_EQ(plat::test::NamesNotWritten(object, own, false, skip), std::vector<String>{})
            << object->GetName() << "\n" << own;
    }

    TrptReport* read = ReadReport(text);
    // Widened only after the check above: the names in kReportKeeps must be present in the written
    // text, but their values are not expected back from it.
    skip.insert(skip.end(), kReportKeeps.begin(), kReportKeeps.end());
    for (TComponent* object : swept) {
        // The report is paired with the new report itself; the other objects are found in it by
        // name.
        TObject* copy = object == report ? read : static_cast<TObject*>(read->FindObject(object->GetName()));
        // Stops the test, because the comparison below would work on a null copy.
        ASSERT_NE(copy, nullptr) << object->GetName();
        // A copy for each object, so that the exception for Name applies to the report and does
        // not carry over to the objects after it.
        std::vector<String> kept = skip;
        if (object == report) kept.push_back("Name");   // the reading report keeps its own
        EXPECT_EQ(plat::test::PropertiesThatDiffer(object, copy, false, kept), std::vector<String>{})
            << object->GetName();
    }
    // Compared with its own next generation and not with the first text, since the reading report
    // keeps its own name and settings and so may rightly differ from the original. What it writes
    // must then survive another round unchanged.
    const String again = ReportText(read);
    EXPECT_EQ(plat::test::FirstDifferentLine(ReportText(ReadReport(again)), again), "");
}

// A report file read into a report already set up (pages and objects of its own, its
// datasets, variables and styles, handlers of the form's) gives what it gives a new
// report: saved again, the same text; the handlers stay.
TEST_F(ReportRoundTrip, ATemplateReadsIntoAReportAlreadySetUpAsIntoANewOne)
{
    const String text = ReportText(report);
    // The yardstick is what a new report writes after reading, not the original text: both readers
    // keep some settings of their own, so only their results can be compared.
    const String fresh = ReportText(ReadReport(text));

    auto* setUp = new TrptReport(&form);
    // The same silent mode as in ReadReport. It keeps message boxes away and also keeps this
    // report's settings in step with the one it is compared with.
    setUp->GetEngineOptions()->SetNewSilentMode(simSilent);
    // Three levels of objects under names the file does not use, so a page left behind by the load
    // would show in the text. The innermost one is looked up again below.
    auto* page = Object<TrptReportPage>(setUp, "Own");
    auto* band = Object<TrptReportTitle>(page, "OwnTitle");
    Object<TrptMemoView>(band, "OwnMemo");
    // The file lists this same dataset, so a load that added to the list without clearing it could
    // leave it there twice.
    setUp->GetDataSets()->AddDataSet(stock);
    setUp->GetVariables()->Add()->SetName("Own variable");
    setUp->GetStyles()->Add()->SetName("OwnStyle");
    setUp->GetScriptText()->SetText("begin ShowMessage('own') end.");
    // Two events of different kinds: one goes to the plain notify handler, the other to a handler
    // with parameters of its own.
    SetMethodProp(setUp, "OnBeginDoc", TMethod{&form, "HandleNotifyEvent"});
    SetMethodProp(setUp, "OnGetValue", TMethod{&form, "GetValue"});
    TStringStream stream(text);
    setUp->LoadFromStream(&stream);
    EXPECT_EQ(setUp->GetErrorLog()->GetText(), "");
    // One comparison covers the pages, datasets, variables, styles and script that were set above:
    // any of them left over makes a line differ.
    EXPECT_EQ(plat::test::FirstDifferentLine(ReportText(setUp), fresh), "");
    // Asks for the old text object directly, in addition to the comparison of texts.
    EXPECT_EQ(setUp->FindObject("OwnMemo"), nullptr);
    // Compares the method's name only; the object the method belongs to is not checked here or in
    // the next line.
    EXPECT_EQ(GetMethodProp(setUp, "OnBeginDoc").Name, "HandleNotifyEvent");
    EXPECT_EQ(GetMethodProp(setUp, "OnGetValue").Name, "GetValue");
}

// Each component a form may hold, alone on a form: the form file names its class and
// reads back.
TEST(ReportFormFile, NamesEachComponentOfTheLibrary)
{
    // No fixture here: each class is tried by itself, away from the crowded form of
    // ReportRoundTrip.
    plat::test::PlatformScope platform;
    // TrptFontComboBox is in this list although ReportTable has no row for it. An empty string
    // means the form file was read back without an error, and the class name is added to a
    // failure.
    for (TClass cls : {TrptReport::StaticClass(), TrptUserDataSet::StaticClass(), TrptDBDataset::StaticClass(), TrptPreview::StaticClass(), TrptComboBox::StaticClass(), TrptFontComboBox::StaticClass(), TrptComboEdit::StaticClass()})
        EXPECT_EQ(plat::test::FormFileReadError(cls), "") << cls->Name;
}

// The counterpart of the report file test, with stricter terms: kReportKeeps is not skipped here,
// so the report's own settings are expected to travel as well.
TEST_F(ReportRoundTrip, TheReportOnAFormTravelsInTheFormFile)
{
    // Set after the sweep, which has gone over this property too and may have turned it off.
    report->SetStoreInDFM(true);   // else the form holds no more than the report's own settings
    const String text = plat::test::FormText(&form);
    std::vector<String> skip = kSkipped;
    skip.push_back("DataSet");
    for (TComponent* object : swept) {
        // The report is left out of the name check only; its values are still compared after
        // reading.
        if (object == report) continue;
        EXPECT_EQ(plat::test::NamesNotWritten(object, plat::test::ObjectTextOf(text, object->GetName()), true, skip),
                  std::vector<String>{})
            << object->GetName();
    }
    // The same check for the components that stand beside the report on the form.
    for (TComponent* object : formComponents)
        EXPECT_EQ(plat::test::NamesNotWritten(object, plat::test::ObjectTextOf(text, object->GetName()), true, skip),
                  std::vector<String>{})
            << object->GetName();

    // A second form, so that whatever is found on it can only have come from the text.
    TReportSweepForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    // Gives null both when there is no such component and when it has another class; the assertion
    // below catches either case.
    auto* copy = dynamic_cast<TrptReport*>(read.FindComponent("Report1"));
    ASSERT_NE(copy, nullptr);
    for (TComponent* object : swept) {
        // Report objects are looked up inside the copied report, not on the form; the form's own
        // components follow in the next loop.
        TObject* again = object == report ? copy : static_cast<TObject*>(copy->FindObject(object->GetName()));
        ASSERT_NE(again, nullptr) << object->GetName();
        EXPECT_EQ(plat::test::PropertiesThatDiffer(object, again, true, skip), std::vector<String>{})
            << object->GetName();
    }
    for (TComponent* object : formComponents) {
        // Looked up on the new form, because these components belong to it and not to the report.
        TComponent* again = read.FindComponent(object->GetName());
        ASSERT_NE(again, nullptr) << object->GetName();
        EXPECT_EQ(plat::test::PropertiesThatDiffer(object, again, true, skip), std::vector<String>{})
            << object->GetName();
    }
    // Compared with the first text itself, unlike in the report file test: here the form read back
    // has to write exactly what the original form wrote.
    EXPECT_EQ(plat::test::FirstDifferentLine(plat::test::FormText(&read), text), "");
}

} // namespace
