// Report pages, bands and views as objects: paper, margins and columns, the band kinds,
// child chains, data band rows and columns, subreports, views' tags expanded during
// output, the attribute texts prepared pages keep, and a report of every band class
// saved, opened and saved again.
#include "report/rptBands.h"

#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Graphics.h"
#include "report/rptDBDataSet.h"
#include "report/rptDialog.h"
#include "report/rptFrame.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptView.h"

#include "DisplayList.h"
#include "platform/gfx/DeviceContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain view: what barcodes and other objects without text build on.
class TrptTestPlainView : public TrptView {
    TALO_CLASS(TrptTestPlainView, TrptView)
public:
    using TrptView::TrptView;
};

// Each test that needs the class calls this itself, so tests can run alone or in whatever order;
// the static flag keeps a second call from registering the class again.
void RegisterPlainView()
{
    static bool done = false;
    if (!done) {
        RegisterClass(TrptTestPlainView::StaticClass());
        done = true;
    }
}

// The list as one comma-separated text, so that its count, order and content are checked by a
// single comparison.
String Lines(TStrings* list)
{
    return list->GetCommaText();
}

// The margins turn with the paper. Going to landscape, the left margin takes the old top, the top
// the old right, the right the old bottom and the bottom the old left: 10, 20, 30, 40 becomes 20,
// 30, 40, 10. Going back to portrait undoes exactly that.
TEST(ReportPage, OrientationTurnsPaperAndMarginsAndBack)
{
    TrptReportPage page(nullptr);
    EXPECT_EQ(page.GetPaperSize(), 9);
    page.SetLeftMargin(10);
    page.SetTopMargin(20);
    page.SetRightMargin(30);
    page.SetBottomMargin(40);
    struct Step {
        TPrinterOrientation orientation;
        Extended width, height, left, top, right, bottom;
        // The page's size in whole pixels, which follows from the paper by the factor rpt01cm and
        // rounding: a paper width of 210 gives 794, a height of 297 gives 1123.
        Extended pixelsWide, pixelsHigh;
    };
    // The rows run on one page, each starting from what the row before left behind, so their order
    // matters. The second row sets landscape on a landscape page; if the turn did not depend on a
    // change, it would swap width and height back.
    const Step steps[] = {
        {poLandscape, 297, 210, 20, 30, 40, 10, 1123, 794},
        {poLandscape, 297, 210, 20, 30, 40, 10, 1123, 794},   // no change: nothing turns
        {poPortrait, 210, 297, 10, 20, 30, 40, 794, 1123},
    };
    for (const Step& s : steps) {
        page.SetOrientation(s.orientation);
        EXPECT_EQ(page.GetPaperWidth(), s.width);
        EXPECT_EQ(page.GetPaperHeight(), s.height);
        EXPECT_EQ(page.GetLeftMargin(), s.left);
        EXPECT_EQ(page.GetTopMargin(), s.top);
        EXPECT_EQ(page.GetRightMargin(), s.right);
        EXPECT_EQ(page.GetBottomMargin(), s.bottom);
        EXPECT_EQ(page.GetWidth(), s.pixelsWide);
        EXPECT_EQ(page.GetHeight(), s.pixelsHigh);
    }
    // A standard paper on a landscape page comes turned.
    page.SetOrientation(poLandscape);
    // The upright sheet is 148 by 210. The page is landscape at this moment, so the two are
    // exchanged and 210 becomes the width.
    page.SetPaperSize(11);   // A5
    EXPECT_EQ(page.GetPaperWidth(), 210);
    EXPECT_EQ(page.GetPaperHeight(), 148);
}

TEST(ReportPage, PaperSizesColumnsAndPageCount)
{
    TrptReportPage page(nullptr);
    // A width set by hand makes the paper size 256, whatever it was before, and is kept rounded to
    // eight decimals: 100.123456789 is read back as 100.12345679. The pixel width below is
    // computed from the rounded value.
    page.SetPaperWidth(100.123456789);
    EXPECT_EQ(page.GetPaperSize(), 256);
    EXPECT_EQ(page.GetPaperWidth(), 100.12345679);
    EXPECT_EQ(page.GetWidth(), Extended(Round(100.12345679 * rpt01cm)));
    page.SetPaperSize(1000);   // not in the paper table: the size stays
    EXPECT_EQ(page.GetPaperWidth(), 100.12345679);
    page.SetPaperSize(77);
    EXPECT_EQ(page.GetPaperWidth(), 100.12345679);
    // Choosing a listed paper replaces the width set by hand. The column figures below rely on it:
    // 210 less the two margins of 10 leaves the 190 that is divided by three.
    page.SetPaperSize(9);
    EXPECT_EQ(page.GetPaperWidth(), 210);

    page.SetLeftMargin(10);
    page.SetRightMargin(10);
    page.SetColumns(3);
    EXPECT_DOUBLE_EQ(page.GetColumnWidth(), 190.0 / 3);
    // Positions count from the left margin, not from the edge of the paper: the first is 0, the
    // others are one and two column widths of about 63.33.
    EXPECT_EQ(Lines(page.GetColumnPositions()),
              "0," + FloatToStr(190.0 / 3) + "," + FloatToStr(2 * (190.0 / 3)));
    // With no columns the position list is emptied rather than left with the three old entries.
    page.SetColumns(0);
    EXPECT_EQ(page.GetColumnPositions()->Count(), 0);

    // Counts below 1 are dropped without an error, so the page keeps the 1 it started with.
    for (Integer ignored : {0, -1})
        page.SetPageCount(ignored);
    EXPECT_EQ(page.GetPageCount(), 1);
    page.SetPageCount(3);
    EXPECT_EQ(page.GetPageCount(), 3);
}

// The kind numbers run from 0 to 17 without a gap. The null band answers 0 as the report title
// does, so the number alone does not tell those two apart; the name does.
TEST(ReportBands, KindsAndNames)
{
    struct Case {
        TClass cls;
        Integer kind;
        const char* name;
    };
    const Case cases[] = {
        {TrptReportTitle::StaticClass(), 0, "ReportTitle"},   {TrptReportSummary::StaticClass(), 1, "ReportSummary"},
        {TrptPageHeader::StaticClass(), 2, "PageHeader"},     {TrptPageFooter::StaticClass(), 3, "PageFooter"},
        {TrptHeader::StaticClass(), 4, "Header"},             {TrptFooter::StaticClass(), 5, "Footer"},
        {TrptMasterData::StaticClass(), 6, "MasterData"},     {TrptDetailData::StaticClass(), 7, "DetailData"},
        {TrptSubdetailData::StaticClass(), 8, "SubdetailData"}, {TrptDataBand4::StaticClass(), 9, "Data4"},
        {TrptDataBand5::StaticClass(), 10, "Data5"},          {TrptDataBand6::StaticClass(), 11, "Data6"},
        {TrptGroupHeader::StaticClass(), 12, "GroupHeader"},  {TrptGroupFooter::StaticClass(), 13, "GroupFooter"},
        {TrptChild::StaticClass(), 14, "Child"},              {TrptColumnHeader::StaticClass(), 15, "ColumnHeader"},
        {TrptColumnFooter::StaticClass(), 16, "ColumnFooter"}, {TrptOverlay::StaticClass(), 17, "Overlay"},
        {TrptNullBand::StaticClass(), 0, "Null"},
    };
    for (const Case& c : cases) {
        // The object is made from its class reference with no owner, so the unique_ptr has to free
        // it. The band pointer taken from it is good for one round of the loop.
        std::unique_ptr<TObject> obj(CreateObject(c.cls, nullptr));
        auto* band = dynamic_cast<TrptBand*>(obj.get());
        ASSERT_TRUE(band) << c.name;
        EXPECT_EQ(band->GetBandKind(), c.kind) << c.name;
        EXPECT_EQ(band->GetBandName(), c.name);
    }
    // Both flags start as true, which is why the sample report further down switches one off to
    // have a value that differs from the default.
    TrptPageFooter footer(nullptr);
    EXPECT_TRUE(footer.PrintOnFirstPage && footer.PrintOnLastPage);
}

// What the designer calls each kind of band and page.
TEST(ReportBands, DescriptionsNameTheKindOfObject)
{
    // The report comes first because the pages are created with it as owner and the bands with the
    // page; none of the objects made in the table is deleted by hand. Data bands are bands too,
    // but answer with a caption of their own.
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    const struct Case {
        TrptComponent* object;
        const char* text;
    } cases[] = {
        {new TrptReportTitle(page), "Band对象"},  {new TrptGroupHeader(page), "Band对象"},
        {new TrptMasterData(page), "数据对象"},    {new TrptDataBand6(page), "数据对象"},
        {new TrptSubreport(page), "子报表对象"},  {page, "报表页面"},
        {new TrptDialogPage(&report), "对话框表单"}, {new TrptDataPage(&report), "obDataPage"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->TypeCaption(), c.text) << c.object->ClassName();
}

// The chain built first is header, first, second. Linking second to itself is the shortest circle,
// and linking it to first would close first, second, first. Anything that walks a chain of
// children to its end relies on such links being refused.
TEST(ReportBands, ChildChainsCannotCloseACircle)
{
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    auto* header = new TrptPageHeader(page);
    auto* first = new TrptChild(page);
    auto* second = new TrptChild(page);
    header->SetChild(first);
    first->SetChild(second);
    for (auto [band, child] : {std::pair<TrptBand*, TrptChild*>{second, second}, {second, first}}) {
        try {
            band->SetChild(child);
            // Reached only when SetChild returns normally; a refused link jumps from the call
            // straight to the handler.
            ADD_FAILURE() << "a circle of children is accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Circular child reference is not allowed");
        }
        // The refusal comes before the link is changed: second had no child, and has none after
        // either attempt.
        EXPECT_EQ(band->GetChild(), nullptr);   // the old child stays
    }
    // A deleted child band is also taken out of the band that pointed to it, so first does not
    // keep a dangling pointer.
    delete second;
    EXPECT_EQ(first->GetChild(), nullptr);
}

TEST(ReportBands, DataBandRowsAndColumns)
{
    TrptMasterData band(nullptr);
    // A row count alone gives the band a dataset of its own with that many records, so it can be
    // walked with First, Eof and Next without real data.
    band.SetRowCount(3);
    TrptUserDataSet* rows = band.GetRowDataSet();
    Integer seen = 0;
    for (rows->First(); !rows->Eof(); rows->Next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(rows->RecordCount(), 3);

    band.SetColumns(3);
    band.SetColumnWidth(100);
    band.SetColumnGap(10);
    band.ColumnMaxY = 50;
    struct Step {
        Integer column, current;
        Extended left, maxY;
    };
    // The left edge is (column - 1) * (width + gap): column 2 stands at 1 * 110 and column 3 at 2
    // * 110. Column 4 is past the three columns, so the band wraps to column 1 at 0, and
    // ColumnMaxY, the 50 set above, is cleared for the new row.
    const Step steps[] = {{2, 2, 110, 50}, {3, 3, 220, 50}, {4, 1, 0, 0}};
    for (const Step& s : steps) {
        band.SetCurrentColumn(s.column);
        EXPECT_EQ(band.GetCurrentColumn(), s.current);
        EXPECT_EQ(band.GetLeft(), s.left);
        EXPECT_EQ(band.ColumnMaxY, s.maxY);
    }
}

TEST(ReportBands, DataSetNamesBindAndUnbind)
{
    // The dataset belongs to a form outside the report and is never added to the report's own
    // list, yet the band and the page find it by name.
    TComponent form(nullptr);
    auto* lines = new TrptUserDataSet(&form);
    lines->SetName("Lines");
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    auto* band = new TrptMasterData(page);
    auto* view = new TrptTestPlainView(band);

    // The name is matched without regard to case: LINES finds the dataset called Lines.
    band->SetDataSetName("LINES");
    // Binding works in both directions: given the object, the view fills in the name; given a
    // name, the band and the page look up the object.
    view->SetDataSet(lines);
    page->SetDataSetName("Lines");
    EXPECT_EQ(band->GetDataSet(), lines);
    EXPECT_EQ(view->GetDataSetName(), "Lines");
    EXPECT_EQ(page->GetDataSet(), lines);
    view->SetDataField("Code");
    EXPECT_TRUE(view->IsDataField());

    // A name no dataset has keeps the band on its dataset, which it names; an empty name
    // unbinds. Neither is an error of the report.
    band->SetDataSetName("Orders");
    EXPECT_EQ(band->GetDataSet(), lines);
    EXPECT_EQ(band->GetDataSetName(), "Lines");
    band->SetDataSetName("");
    EXPECT_EQ(band->GetDataSet(), nullptr);
    EXPECT_EQ(report.GetErrorLog()->Count(), 0);

    // The form is still alive here and owns the dataset; a deleted component leaves its owner, so
    // it is not freed twice. The objects bound to it drop their pointers, but the view still knows
    // the name.
    delete lines;
    EXPECT_EQ(view->GetDataSet(), nullptr);
    EXPECT_EQ(page->GetDataSet(), nullptr);
    EXPECT_EQ(view->GetDataSetName(), "Lines");
    // The field name was not touched since it was set, so a field alone is not enough: the view
    // counts as a data field only while it also has a dataset.
    EXPECT_FALSE(view->IsDataField());
}

TEST(ReportSubreport, DefaultsAndThePageLink)
{
    TrptReport report(nullptr);
    auto* main = new TrptReportPage(&report);
    auto* inner = new TrptReportPage(&report);
    auto* band = new TrptMasterData(main);
    auto* sub = new TrptSubreport(band);
    EXPECT_EQ(sub->GetColor(), 12632256);
    EXPECT_EQ(sub->GetFrame()->GetTyp(), (TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}));
    EXPECT_EQ(sub->GetFont()->GetName(), "Tahoma");
    EXPECT_EQ(sub->GetFont()->GetSize(), 8);
    EXPECT_FALSE(sub->ObjectStyle.Contains(osOutput));

    // Only SetPage on the subreport is called; the page learns from it that it is a subreport
    // page, and pages that are not linked stay ordinary ones.
    sub->SetPage(inner);
    EXPECT_TRUE(inner->IsSubreportPage());
    EXPECT_FALSE(main->IsSubreportPage());
    // The link is cleared from whichever side goes first: deleting the subreport makes the page
    // ordinary again, and deleting the page, further down, leaves the new subreport with no page.
    delete sub;
    EXPECT_FALSE(inner->IsSubreportPage());

    sub = new TrptSubreport(band);
    sub->SetPage(inner);
    delete inner;
    EXPECT_EQ(sub->GetPage(), nullptr);
    EXPECT_EQ(main->FindBand(TrptMasterData::StaticClass()), band);
    EXPECT_EQ(main->FindBand(TrptPageHeader::StaticClass()), nullptr);
}

// The designer shows a subreport as a framed silver box with its name in its corner.
TEST(ReportSubreport, DrawsItsNameInItsCorner)
{
    // Created without an owner, so the unique_ptr on the next line is what frees it.
    auto* sub = new TrptSubreport(nullptr);
    std::unique_ptr<TrptSubreport> owned(sub);
    sub->SetName("Subreport1");
    sub->SetBounds(10, 20, 200, 50);
    rpttest::DisplayList list;
    // Scale 2 and offsets 5 and 7 put the corner at 10 * 2 + 5 = 25 and 20 * 2 + 7 = 47. The text
    // is expected at 27,49, which is 2 further in on both axes.
    sub->Draw(&list.Canvas, 2, 2, 5, 7);
    std::vector<String> texts;
    // The display list records the device calls. Text output is picked by the start of the call's
    // name, and its first two arguments are the position.
    for (const plat::DrawCall& call : plat::RecordedCalls(list.Dc()))
        if (call.name.rfind("ExtTextOut", 0) == 0)
            texts.push_back(std::to_string(call.args[0]) + "," + std::to_string(call.args[1]) + " " + call.text);
    EXPECT_EQ(texts, std::vector<String>{"27,49 Subreport1"});
    EXPECT_EQ(list.Canvas.GetFont()->GetName(), "Tahoma");
    EXPECT_FALSE(list.Calls({"FillRect"}).empty());
}

// The paper of 210 by 297 less the margins leaves 190 by 257. An ordinary band is stretched to
// that full width; a vertical one is stretched in height instead, from its top at 100 down to the
// bottom margin.
TEST(ReportAlignment, BandsSpanThePrintableAreaAndViewsAlignInThem)
{
    RegisterPlainView();
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    page->SetTopMargin(20);
    page->SetBottomMargin(20);
    auto* band = new TrptMasterData(page);
    band->SetBounds(0, 40, 100, 30);
    auto* side = new TrptMasterData(page);
    side->SetVertical(true);
    side->SetBounds(30, 100, 40, 10);
    // The views are owned by the band and are 20 high. Those that keep the default top of 0 share
    // one row, in which they are aligned against each other.
    auto view = [&](TrptAlign align, Extended left, Extended width, Extended top = 0) {
        auto* v = new TrptTestPlainView(band);
        v->SetAlign(align);
        v->SetBounds(left, top, width, 20);
        return v;
    };
    // The row as it should come out: A moves from 100 to the band's left edge and covers 0 to 50,
    // W fills what lies between A and C, from 50 to 400, and C has no alignment and keeps its
    // place.
    TrptView* a = view(baLeft, 100, 50);
    TrptView* w = view(baWidth, 200, 100);
    TrptView* c = view(baNone, 400, 100);
    // A top of 25 puts this view below the row that ends at 20. It therefore goes to the right
    // edge of the band, its own width of 80 short of the printable width, and does not limit W.
    TrptView* r = view(baRight, 300, 80, 25);   // alone on its row

    // One call on the page does both levels: the bands take their size from the page, and the
    // views take their place from the band's new width.
    page->AlignChildren();
    const Extended printableWidth = 190 * rpt01cm;
    EXPECT_DOUBLE_EQ(band->GetWidth(), printableWidth);
    EXPECT_DOUBLE_EQ(side->GetHeight(), 257 * rpt01cm - 100);
    EXPECT_EQ(a->GetLeft(), 0);
    EXPECT_EQ(w->GetLeft(), 50);
    EXPECT_EQ(w->GetWidth(), 350);   // up to C, which stays
    EXPECT_EQ(c->GetLeft(), 400);
    EXPECT_DOUBLE_EQ(r->GetLeft(), printableWidth - 80);
    // The page is paper-sized again.
    EXPECT_EQ(page->GetWidth(), 794);
    EXPECT_EQ(page->GetHeight(), 1123);
}

TEST(ReportViews, TagsExpandDuringOutputAndComeBack)
{
    RegisterPlainView();
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    auto* band = new TrptMasterData(page);
    auto* view = new TrptTestPlainView(band);
    view->SetName("View1");
    view->SetTagStr("ID[1+1]");
    view->SetURL("#[2*3]");
    // The tags hold expressions, so the report's script has to be ready before they are evaluated;
    // without it the checks below would mean nothing.
    ASSERT_TRUE(report.PrepareScript());

    // SaveBounds has to come before GetData, which overwrites the tag and the URL with their
    // expanded texts. It keeps the unexpanded ones together with the bounds; without it, the next
    // record would start from ID2 instead of ID[1+1].
    view->SaveBounds();
    view->GetData();
    EXPECT_EQ(view->GetTagStr(), "ID2");
    EXPECT_EQ(view->GetURL(), "#6");
    Variant self;
    // GetData also makes the view known to expressions as Self.
    ASSERT_TRUE(report.DoGetValue("Self", self));
    EXPECT_EQ(VarToObject(self), view);
    // Moves the view so that RestoreBounds has something to undo; the left edge returns to the 0
    // it had when the bounds were saved.
    view->SetBounds(5, 5, 5, 5);
    view->RestoreBounds();
    EXPECT_EQ(view->GetTagStr(), "ID[1+1]");
    EXPECT_EQ(view->GetURL(), "#[2*3]");
    EXPECT_EQ(view->GetLeft(), 0);

    // Brackets in quoted text belong to the expression; text around stays.
    struct Case {
        const char* text;
        const char* expanded;
    };
    // The second row has a closing bracket inside quotes, which must not end the expression. In
    // the last row the bracket is never closed, and the text comes back unchanged.
    const Case cases[] = {
        {"[1+1] and [3]", "2 and 3"},
        {"[ '[x]' ]", "[x]"},
        {"价格[2*2]元", "价格4元"},
        {"open [ without end", "open [ without end"},
    };
    for (const Case& c : cases) {
        // Expansion rewrites the string it is given, so each case works on a copy.
        String text = c.text;
        view->ExpandVariables(text);
        EXPECT_EQ(text, c.expanded) << c.text;
    }
}

TEST(ReportViews, ChangedAttributesForPreparedPages)
{
    RegisterPlainView();
    // An untouched view as the reference: only what differs from it is written, so two fresh views
    // give an empty text.
    TrptTestPlainView ref(nullptr);
    TrptTestPlainView view(nullptr);
    EXPECT_EQ(view.WriteChangedAttributes(&ref), "");
    view.SetBrushStyle(bsCross);
    view.SetAlign(baRight);
    view.SetColor(255);
    view.SetCursor(-21);
    view.SetPrintable(false);
    view.SetTagStr("a<b");
    view.SetURL("u");
    // Each attribute starts with a blank, so the result can be appended to others as it stands.
    // Enumerations are written as their numbers, booleans as 0 or 1, and the "<" in the tag is
    // escaped because the text stands inside an attribute.
    EXPECT_EQ(view.WriteChangedAttributes(&ref), " BrushStyle=\"6\" Align=\"2\" Color=\"255\" Cursor=\"-21\" "
                                                 "Printable=\"0\" TagStr=\"a&#60;b\" URL=\"u\"");

    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // work only on the frame passed to them.
        void (*change)(TrptFrame*);
        const char* attributes;
    };
    const Case cases[] = {
        // A frame colour recolours its lines: they are not written.
        {"colour", [](TrptFrame* f) { f->SetColor(128); }, " Frame.Color=\"128\""},
        // A line differing from its frame after that is.
        {"one line", [](TrptFrame* f) {
             // The frame's colour has to be set before the line's: it recolours all lines, so in
             // the opposite order the 7 would be overwritten and only Frame.Color would remain.
             f->SetColor(128);
             f->GetTopLine()->SetColor(7);
         }, " Frame.Color=\"128\" Frame.TopLine.Color=\"7\""},
        // Without a frame change, a line is compared with the reference's line.
        {"line only", [](TrptFrame* f) { f->GetBottomLine()->SetWidth(2.5); }, " Frame.BottomLine.Width=\"2.5\""},
        {"the rest", [](TrptFrame* f) {
             // The set of sides is written as one number with a bit for each side: 1 for the left
             // and 8 for the bottom make 9.
             f->SetTyp({ftLeft, ftBottom});
             f->SetDropShadow(true);
             f->SetShadowWidth(2);
             f->SetStyle(fsDouble);
             f->SetWidth(1.00005);   // within 0.0001: the same
         }, " Frame.DropShadow=\"1\" Frame.ShadowWidth=\"2\" Frame.Style=\"5\" Frame.Typ=\"9\""},
    };
    for (const Case& c : cases) {
        // A fresh view for every case, so that the changes of one do not show up in the attributes
        // of the next.
        TrptTestPlainView framed(nullptr);
        c.change(framed.GetFrame());
        EXPECT_EQ(framed.WriteChangedAttributes(&ref), c.attributes) << c.what;
    }
}

TEST(ReportBands, GeometryOfBandsAlwaysCarriesTheirTop)
{
    RegisterPlainView();
    TrptMasterData ref(nullptr);
    TrptMasterData band(nullptr);
    ref.SetTop(20);
    band.SetTop(20);
    // Too small a difference to count, so no left attribute is expected. The top is written
    // although it equals the reference's; the plain views below, equal in the same way, write
    // nothing.
    band.SetLeft(ref.GetLeft() + 0.00005);
    EXPECT_EQ(band.WriteGeometryDiff(&ref), " t=\"20\"");
    EXPECT_EQ(band.WriteChangedAttributes(&ref), " t=\"20\"");
    TrptTestPlainView view(nullptr), viewRef(nullptr);
    view.SetTop(20);
    viewRef.SetTop(20);
    EXPECT_EQ(view.WriteGeometryDiff(&viewRef), "");

    TrptGroupHeader group(nullptr), groupRef(nullptr);
    // The row number alone leaves no trace in the attributes. It is written, as Tag, only once
    // DrillDown is on; the top is there in both cases, even as 0.
    group.RowThroughNo = 3;
    EXPECT_EQ(group.WriteChangedAttributes(&groupRef), " t=\"0\"");
    group.DrillDown = true;
    EXPECT_EQ(group.WriteChangedAttributes(&groupRef), " t=\"0\" Tag=\"3\"");
}

// Every band class, pages with paper, margins, columns and guides, a subreport and its
// page, views with frames and tags, and datasets on the data page.
void BuildBandSample(TrptReport& report)
{
    RegisterPlainView();
    // Makes sure that the page called Data exists before it is looked up. The cast on the next
    // line is unchecked, and the page then becomes the owner of both datasets.
    report.CheckDataPage();
    auto* data = static_cast<TrptComponent*>(report.FindObject("Data"));
    auto* lines = new TrptUserDataSet(data);
    lines->SetName("Lines");
    lines->GetFields()->SetText("Code\r\nQty\r\n");
    lines->SetRangeEnd(reCount);
    lines->SetRangeEndCount(4);
    auto* head = new TrptDBDataset(data);
    head->SetName("Head");
    // The page further down is bound to this dataset by its user name, not by its component name
    // Head, so a reopened report has to resolve that kind of name as well.
    head->SetUserName("单据");
    head->GetFieldAliases()->SetText("SSaleDan=单号\r\n-Memo=Memo\r\n");
    head->SetCloseDataSource(false);
    report.GetDataSets()->AddDataSet(lines);
    report.GetDataSets()->AddDataSet(head);

    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    // The orientation is set before the margins because a turn moves the margins round: set
    // earlier, the 12.5 would end up on another side.
    page->SetOrientation(poLandscape);
    page->SetLeftMargin(12.5);
    page->SetRightMargin(7);
    page->SetColumns(2);
    page->GetHGuides()->SetText("10\r\n20.5\r\n");
    page->SetDataSetName("单据");
    page->Duplex = dmHorizontal;
    page->OnBeforePrint = "Page1OnBeforePrint";
    page->GetFrame()->SetTyp({ftTop});
    Extended top = 0;
    Integer n = 0;
    // One band of every class, stacked with a space of 10 between them. Each is 1 taller than the
    // one before, so bands that were mixed up would show in the saved text.
    for (TClass cls : BandClasses()) {
        auto* band = static_cast<TrptBand*>(CreateObject(cls, page));
        band->CreateUniqueName();
        band->SetBounds(0, top, 718, 20 + n);
        top += 30 + n;
        ++n;
    }
    // The unchecked casts of FindBand results from here on rely on the loop above having created a
    // band of each class; FindBand gives null for a class that is absent.
    auto* master = static_cast<TrptMasterData*>(page->FindBand(TrptMasterData::StaticClass()));
    master->SetDataSetName("Lines");
    master->SetColumns(2);
    master->SetColumnWidth(300.5);
    master->KeepTogether = true;
    master->SetStretched(true);
    // The event holds a name as text. No such procedure is defined here, and saving and opening
    // must carry the name along all the same.
    master->OnMasterDetail = "MasterDetail";
    auto* child = static_cast<TrptChild*>(page->FindBand(TrptChild::StaticClass()));
    master->SetChild(child);
    auto* group = static_cast<TrptGroupHeader*>(page->FindBand(TrptGroupHeader::StaticClass()));
    group->Condition = "<Lines.\"Code\">";
    group->DrillDown = true;
    static_cast<TrptDataBand*>(page->FindBand(TrptDataBand6::StaticClass()))->SetRowCount(5);
    static_cast<TrptPageFooter*>(page->FindBand(TrptPageFooter::StaticClass()))->PrintOnLastPage = false;

    auto* view = new TrptTestPlainView(master);
    view->SetName("Code");
    view->SetBounds(10, 2, 120.25, 16);
    view->SetDataSetName("Lines");
    view->SetDataField("Code");
    view->SetTagStr("行 [Line#]");
    view->SetAlign(baLeft);
    view->SetShiftMode(smWhenOverlapped);
    view->SetColor(255);
    view->GetFrame()->SetTyp({ftLeft, ftBottom});
    // One line gets a style of its own, different from the rest of the frame, so that the line has
    // to be saved separately.
    view->GetFrame()->GetBottomLine()->SetStyle(fsDash);
    view->OnBeforePrint = "CodeOnBeforePrint";

    auto* inner = new TrptReportPage(&report);
    inner->SetName("Page2");
    inner->SetPaperSize(11);
    new TrptMasterData(inner);
    inner->Child(0)->SetName("InnerData");
    // The subreport sits on the summary band of the first page and shows the second page, which
    // makes a link from one page to another that must survive the file.
    auto* sub = new TrptSubreport(static_cast<TrptBand*>(page->FindBand(TrptReportSummary::StaticClass())));
    sub->SetName("Subreport1");
    sub->SetPage(inner);
    sub->PrintOnParent = true;
}

// Equal bytes show that nothing saved the first time is lost or changed by opening. They cannot
// show a property that neither save writes, so values are also read from the reopened objects.
TEST(ReportBandsFile, SavesOpensAndSavesAgainToTheSameBytes)
{
    TrptReport report(nullptr);
    BuildBandSample(report);
    TStringStream first;
    report.SaveToStream(&first);

    TrptReport again(nullptr);
    // Saving leaves the stream at its end; loading has to start from the beginning.
    first.SetPosition(0);
    again.LoadFromStream(&first);
    EXPECT_EQ(again.GetErrorLog()->Count(), 0) << again.GetErrorLog()->GetText();
    TStringStream second;
    again.SaveToStream(&second);
    EXPECT_EQ(second.DataString(), first.DataString());

    auto* page = dynamic_cast<TrptReportPage*>(again.FindObject("Page1"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetOrientation(), poLandscape);
    // Still 297, and the left margin below still 12.5: reading the orientation must not turn paper
    // or margins that were already saved turned.
    EXPECT_EQ(page->GetPaperWidth(), 297);
    EXPECT_EQ(page->GetPaperSize(), 9);
    EXPECT_EQ(page->GetLeftMargin(), 12.5);
    EXPECT_EQ(page->GetColumns(), 2);
    EXPECT_EQ(Lines(page->GetHGuides()), "10,20.5");
    EXPECT_EQ(page->Duplex, dmHorizontal);
    EXPECT_EQ(page->GetDataSetName(), "单据");
    EXPECT_TRUE(page->GetDataSet());
    // The bands only, 18 of them for the kinds 0 to 17; the view and the subreport are children of
    // their bands, not of the page.
    EXPECT_EQ(page->ChildCount(), 18);
    auto* master = dynamic_cast<TrptMasterData*>(page->FindBand(TrptMasterData::StaticClass()));
    ASSERT_TRUE(master);
    // The first report is still alive with a dataset of the same name, so the band is compared
    // with the reopened report's own one.
    EXPECT_EQ(master->GetDataSet(), again.GetDataset("Lines"));
    EXPECT_EQ(master->GetChild(), page->FindBand(TrptChild::StaticClass()));
    EXPECT_EQ(master->GetColumnWidth(), 300.5);
    EXPECT_TRUE(master->KeepTogether);
    EXPECT_EQ(static_cast<TrptDataBand*>(page->FindBand(TrptDataBand6::StaticClass()))->GetRowDataSet()->RecordCount(), 5);
    auto* view = dynamic_cast<TrptView*>(again.FindObject("Code"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetTagStr(), "行 [Line#]");
    EXPECT_EQ(view->GetShiftMode(), smWhenOverlapped);
    EXPECT_EQ(view->GetFrame()->GetBottomLine()->GetStyle(), fsDash);
    auto* sub = dynamic_cast<TrptSubreport*>(again.FindObject("Subreport1"));
    ASSERT_TRUE(sub);
    // The link has to lead to the reopened second page, and that page has to know again that it
    // belongs to a subreport.
    EXPECT_EQ(sub->GetPage(), again.FindObject("Page2"));
    EXPECT_TRUE(static_cast<TrptReportPage*>(again.FindObject("Page2"))->IsSubreportPage());
    auto* head = dynamic_cast<TrptDBDataset*>(again.FindObject("Head"));
    ASSERT_TRUE(head);
    // The alias list holds field=alias pairs, and the lookup goes from the alias back to the
    // field.
    EXPECT_EQ(head->AliasToFieldName("单号"), "SSaleDan");
}

} // namespace
