// What the report wizard builds on Finish, without its window: column widths as the wider
// of header and data, squeezed to the printable width only when they do not fit (the
// data's spare width first, the headers scaled when even they do not fit), the rows of the
// tabular layout, the columnar pairs, groups, the page footer, dot-matrix reports and a
// report without dataset, and the chosen style set given to the report.
#include "EditorFixture.h"

#include "designer/window/rptWizardLayout.h"
#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Graphics.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptStyles.h"

#include <map>
#include <numeric>

// A database dataset whose fields and display widths the test gives.
class TrptWizardLayoutData : public TrptCustomDBDataSet {
    TALO_CLASS(TrptWizardLayoutData, TrptCustomDBDataSet)
public:
    using TrptCustomDBDataSet::TrptCustomDBDataSet;
    // Widths.at throws for a name without an entry, so a test that puts a new field into Order has
    // to give it a width as well.
    Integer DisplayWidthOf(const String& FieldName) override { return Widths.at(FieldName); }
    void GetFieldList(TStrings* List) override
    {
        List->Clear();
        for (const String& f : Order) List->Add(f);
    }
    // Holds the field order apart from Widths, because the map would list the names
    // alphabetically.
    std::vector<String> Order;
    std::map<String, Integer> Widths;
};

namespace {

// Pixels per millimetre at 96 dpi, rounded from 96 / 25.4 = 3.7795275... The tolerance of 1e-9 on
// band heights tells the two apart: over 7 mm they differ by about 1.7e-5. The printable width is
// instead checked with the exact quotient.
constexpr Extended kWizardMM = 3.77953;

// Feeds the wizard functions from a made-up dataset and style set and reads the finished report
// back through its bands and memos. The designer and the report come from the base fixture. A test
// fills in choices with Chosen, builds with Built, then looks up bands with FirstBand and their
// memos with TextsOf, relying on the order in which the objects were made.
class WizardLayout : public edtest::EditorTest {
protected:
    WizardLayout()
    {
        // Made without an owner, so the destructor has to delete it.
        data = new TrptWizardLayoutData(nullptr);
        data->SetName("Shops");
        data->Order = {"Name", "City", "Region", "Amount"};
        // "Name" is given 24 characters so that its data comes out wider than its four-letter
        // heading; the tabular test asserts this before using it.
        data->Widths = {{"Name", 24}, {"City", 16}, {"Region", 4}, {"Amount", 10}};
        sheet = std::make_unique<TrptStyleSheet>();
        TrptStyles* set = sheet->Add();
        set->SetName("Plain");
        for (const char* name : {"Title", "Header", "Group header", "Data", "Group footer", "Header line"})
            set->Add()->SetName(name);
        // Bold on "Title" and the colour 255 on "Data" are marks to look for in the built memos:
        // they show that the style's settings arrived, not just its name.
        set->Find("Title")->GetFont()->SetStyle(TFontStyles{fsBold});
        set->Find("Data")->SetColor(255);
    }
    ~WizardLayout() override
    {
        // The order matters. The base class would release the designer and the report only after
        // this body has run, when the dataset the report refers to is already deleted, so both are
        // released here first.
        designer.reset();
        report.reset();
        delete data;
    }

    // Sets just the dataset, columns and style set; the other choices keep their defaults, and a
    // test changes the ones it is about. The style set belongs to the fixture's sheet.
    TrptWizardChoices Chosen(std::vector<String> Columns)
    {
        TrptWizardChoices c;
        c.DataSet = data;
        c.Columns = std::move(Columns);
        c.Style = sheet->GetItems(0);
        return c;
    }
    // Page 0 is the data page, so the designed page is page 1. A further call builds the report
    // anew, which is why tests fetch the page, bands and memos again after it.
    TrptReportPage* Built(const TrptWizardChoices& Choices)
    {
        rptWizardFinish(designer.get(), Choices);
        return static_cast<TrptReportPage*>(report->GetPages(1));
    }
    // The bands of the page by class, in the order they were made.
    static String BandClasses(TrptComponent* Page)
    {
        String s;
        for (Integer i = 0; i < Page->ChildCount(); ++i)
            s += String(s.empty() ? "" : ",") + static_cast<TObject*>(Page->GetObjects()->Get(i))->ClassName();
        return s;
    }
    // Goes through the children in the order they were made and returns the first that is a Band
    // or derived from it, or nullptr when there is none. BandClasses, in contrast, shows the exact
    // class names.
    template <class Band>
    static Band* FirstBand(TrptComponent* Page)
    {
        for (Integer i = 0; i < Page->ChildCount(); ++i)
            if (auto* band = dynamic_cast<Band*>(static_cast<TObject*>(Page->GetObjects()->Get(i)))) return band;
        return nullptr;
    }
    // The cast is unchecked, so this suits only bands whose children are all memos. Positions in
    // the result follow the order of creation; in a styled page header the header line comes first
    // and the headings start at index 1.
    static std::vector<TrptCustomMemoView*> TextsOf(TrptComponent* Band)
    {
        std::vector<TrptCustomMemoView*> texts;
        for (Integer i = 0; i < Band->ChildCount(); ++i)
            texts.push_back(static_cast<TrptCustomMemoView*>(Band->GetObjects()->Get(i)));
        return texts;
    }
    // Drops all trailing line breaks, so that a one-line memo compares equal to a plain literal;
    // breaks inside the text stay.
    static String TextOf(TrptCustomMemoView* Text)
    {
        String s = WideToAnsi(Text->GetText());
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }

    TrptWizardLayoutData* data = nullptr;
    std::unique_ptr<TrptStyleSheet> sheet;
};

// Checks the width arithmetic on plain numbers, with no report or font involved, so the expected
// widths can be worked out by hand.
TEST(WizardColumns, WidthsAndFittingToThePage)
{
    struct Case {
        const char* What;
        std::vector<Extended> Header, Data;
        Extended Printable;
        bool Fit;
        std::vector<Extended> Width;
    };
    // In the third case the widths 300 and 100 exceed the page by 100. The spare widths 250 and 40
    // give up about 86.2 and 13.8, leaving 213.8 and 86.2, which add up to 300. In the fourth the
    // first column has nothing to spare, so the second gives up the whole 100. In the last the
    // headers alone need 600, so each is halved and the data widths play no part.
    const std::vector<Case> cases{
        {"fits: the wider of header and data, nothing squeezed", {50, 60}, {80, 40}, 500, true, {80, 60}},
        {"no fitting asked", {50, 60}, {300, 100}, 300, false, {300, 100}},
        // Excess 100 shared by the data's spare widths 250 and 40.
        {"headers fit: spare data width gives way", {50, 60}, {300, 100}, 300, true,
         {300 - 100 * 250.0 / 290, 100 - 100 * 40.0 / 290}},
        {"a column narrower than its header keeps it", {100, 20}, {50, 200}, 200, true, {100, 100}},
        {"headers too wide: headers scaled to the page", {200, 100, 300}, {10, 10, 10}, 300, true, {100, 50, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TrptWizardColumns columns = rptWizardColumnWidths(c.Header, c.Data);
        EXPECT_EQ(columns.MaxHeader, *std::max_element(c.Header.begin(), c.Header.end()));
        // Has to be taken before fitting, which changes the columns.
        const bool tooWide = columns.SumWidth > c.Printable;
        rptFitWizardColumns(columns, c.Printable, c.Fit);
        ASSERT_EQ(columns.Width.size(), c.Width.size());
        for (size_t i = 0; i < c.Width.size(); ++i) EXPECT_NEAR(columns.Width[i], c.Width[i], 1e-9) << i;
        // The sum equals the printable width only after a squeeze. Columns that fit are not
        // stretched: the first case stays at 140 of 500.
        if (c.Fit && tooWide) {
            EXPECT_NEAR(std::accumulate(columns.Width.begin(), columns.Width.end(), 0.0), c.Printable, 1e-9);
        }
    }
}

TEST_F(WizardLayout, TabularReportWithStyles)
{
    // A name is set first so that the check below shows the wizard clearing it.
    report->SetFileName("old.ru3");
    TrptReportPage* built = Built(Chosen({"Name", "City"}));
    EXPECT_EQ(report->GetFileName(), "");
    EXPECT_FALSE(report->GetDotMatrixReport());
    ASSERT_EQ(report->GetDataSets()->GetCount(), 1);
    EXPECT_EQ(report->GetDataSets()->GetItem(0)->GetDataSet(), data);
    EXPECT_EQ(report->GetPages(0)->GetName(), "Data");
    EXPECT_EQ(built->GetName(), "Page1");
    EXPECT_EQ(BandClasses(built), "TrptReportTitle,TrptPageHeader,TrptMasterData,TrptPageFooter");

    // Paper width and margins are in millimetres, the result in pixels at 96 dpi. A 210 mm sheet
    // with margins of 10 mm, for example, gives 190 * 96 / 25.4, about 718.1.
    const Extended printable = (built->GetPaperWidth() - built->GetLeftMargin() - built->GetRightMargin()) * 96 / 25.4;
    EXPECT_DOUBLE_EQ(rptPrintableWidth(built), printable);
    // Text widths depend on the font, so the expected positions are measured from the same choices
    // instead of being written as numbers.
    const TrptWizardColumns columns = rptMeasureWizardColumns(Chosen({"Name", "City"}));
    // "Name" holds 24 characters of data, wider than its header.
    ASSERT_GT(columns.Data[0], columns.Header[0]);
    EXPECT_EQ(columns.Width[0], columns.Data[0]);

    auto* title = FirstBand<TrptReportTitle>(built);
    EXPECT_EQ(title->GetName(), "ReportTitle1");
    EXPECT_NEAR(title->GetHeight(), 7 * kWizardMM, 1e-9);
    std::vector<TrptCustomMemoView*> t = TextsOf(title);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(TextOf(t[0]), "Report");
    EXPECT_EQ(t[0]->GetAlign(), baWidth);
    EXPECT_EQ(t[0]->GetHAlign(), haCenter);
    EXPECT_EQ(t[0]->GetStyle(), "Title");
    EXPECT_TRUE(t[0]->GetFont()->GetStyle().Contains(fsBold));   // the style set applied

    auto* header = FirstBand<TrptPageHeader>(built);
    EXPECT_EQ(header->GetTop(), 30);
    EXPECT_NEAR(header->GetHeight(), 6 * kWizardMM, 1e-9);
    std::vector<TrptCustomMemoView*> h = TextsOf(header);
    // The header line and two headings. The size is asserted before any indexing, so a missing
    // memo ends the test instead of reading past the vector.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0]->GetStyle(), "Header line");
    EXPECT_NEAR(h[0]->GetWidth(), printable, 1e-6);
    EXPECT_NEAR(h[0]->GetHeight(), header->GetHeight(), 1e-9);
    EXPECT_EQ(TextOf(h[1]), "Name");
    EXPECT_EQ(TextOf(h[2]), "City");
    // Columns adjoin without a gap: the second starts where the first ends.
    EXPECT_EQ(h[2]->GetLeft(), columns.Width[0]);
    EXPECT_EQ(h[2]->GetWidth(), columns.Width[1]);
    EXPECT_EQ(h[1]->GetStyle(), "Header");

    auto* master = FirstBand<TrptMasterData>(built);
    EXPECT_EQ(master->GetDataSet(), data);
    EXPECT_NEAR(master->GetHeight(), 5 * kWizardMM, 1e-9);
    std::vector<TrptCustomMemoView*> d = TextsOf(master);
    // The data band has no line memo, so its columns start at index 0, one lower than their
    // headings in h.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1]->GetDataSet(), data);
    EXPECT_EQ(d[1]->GetDataField(), "City");
    EXPECT_EQ(d[1]->GetLeft(), columns.Width[0]);
    EXPECT_EQ(d[1]->GetStyle(), "Data");
    EXPECT_EQ(d[1]->GetColor(), 255);

    auto* footer = FirstBand<TrptPageFooter>(built);
    EXPECT_EQ(footer->GetTop(), 1000);
    std::vector<TrptCustomMemoView*> f = TextsOf(footer);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0]->GetAlign(), baWidth);
    EXPECT_EQ(f[0]->GetFrame()->GetTyp(), TrptFrameTypes{ftTop});
    EXPECT_EQ(f[0]->GetFrame()->GetWidth(), 2);
    EXPECT_EQ(TextOf(f[1]), "[Date] [Time]");
    EXPECT_TRUE(f[1]->GetAutoWidth());
    EXPECT_GT(f[1]->GetWidth(), 0);
    // The automatic width must leave room for the whole text as the memo itself calculates it.
    EXPECT_GE(f[1]->GetWidth(), f[1]->CalcWidth());
    EXPECT_EQ(TextOf(f[2]), "Page [Page#]");
    EXPECT_EQ(f[2]->GetAlign(), baRight);
    EXPECT_EQ(f[2]->GetHAlign(), haRight);
    // 2 cm wide, at 100 from the left before the right alignment places it.
    EXPECT_DOUBLE_EQ(f[2]->GetWidth(), 20 * kWizardMM);
    EXPECT_DOUBLE_EQ(f[2]->GetHeight(), 6 * kWizardMM);

    // The six styles that the fixture put into "Plain".
    ASSERT_EQ(report->GetStyles()->GetCount(), 6);
    EXPECT_EQ(report->GetStyles()->GetName(), "Plain");
    EXPECT_NE(report->GetScriptText()->GetCount(), 0);   // the new-report script
}

TEST_F(WizardLayout, WideColumnsFitOrWrap)
{
    // Headers that together exceed the page: scaled to fill exactly one row.
    const String wide(40, 'W');
    // Three headings of 41 characters over data of 2 characters: the headings alone overflow the
    // page, so this takes the scaling branch and not the sharing of spare data width.
    data->Order = {wide + "1", wide + "2", wide + "3"};
    data->Widths = {{wide + "1", 2}, {wide + "2", 2}, {wide + "3", 2}};
    TrptReportPage* built = Built(Chosen(data->Order));
    const Extended printable = rptPrintableWidth(built);
    std::vector<TrptCustomMemoView*> h = TextsOf(FirstBand<TrptPageHeader>(built));
    ASSERT_EQ(h.size(), 4u);
    Extended sum = 0;
    // Starts at 1 to leave out the header line, which spans the page by itself. A top of 0 for
    // each heading means none wrapped to a second row.
    for (size_t i = 1; i < h.size(); ++i) {
        EXPECT_EQ(h[i]->GetTop(), 0);
        sum += h[i]->GetWidth();
    }
    EXPECT_NEAR(sum, printable, 1e-6);

    // Without fitting, a first header wider than the page leaves the first row empty.
    const String wider(120, 'W');
    data->Order = {wider, "City"};
    data->Widths[wider] = 2;
    // Needed again because the assignment to Widths above dropped the fixture's entry for "City".
    data->Widths["City"] = 16;
    TrptWizardChoices c = Chosen(data->Order);
    c.FitWidth = false;
    built = Built(c);
    auto* header = FirstBand<TrptPageHeader>(built);
    h = TextsOf(header);
    ASSERT_EQ(h.size(), 3u);
    // Makes sure the heading really overflows in the font at hand; otherwise the row checks below
    // would test nothing.
    ASSERT_GT(h[1]->GetWidth(), rptPrintableWidth(built) + 1);
    EXPECT_EQ(h[1]->GetLeft(), 0);
    EXPECT_NEAR(h[1]->GetTop(), 6 * kWizardMM, 1e-9);
    EXPECT_NEAR(h[2]->GetTop(), 12 * kWizardMM, 1e-9);   // and pushes the next one down
    // Three rows of 6 mm: the empty one, the wide heading at 6 and "City" at 12. The data band
    // repeats the pattern with rows of 5 mm, which gives a top of 5 and a height of 15.
    EXPECT_NEAR(header->GetHeight(), 18 * kWizardMM, 1e-9);
    EXPECT_NEAR(h[0]->GetHeight(), header->GetHeight(), 1e-9);
    auto* master = FirstBand<TrptMasterData>(built);
    EXPECT_NEAR(TextsOf(master)[0]->GetTop(), 5 * kWizardMM, 1e-9);
    EXPECT_NEAR(master->GetHeight(), 15 * kWizardMM, 1e-9);
}

TEST_F(WizardLayout, GroupedFieldsAndColumnarPairs)
{
    TrptWizardChoices c = Chosen({"Name", "Amount"});
    c.Groups = {"Region", "City"};
    c.Tabular = false;
    TrptReportPage* built = Built(c);
    // There is no page header, since the columnar layout puts each label beside its value.
    EXPECT_EQ(BandClasses(built),
              "TrptReportTitle,TrptGroupHeader,TrptGroupHeader,TrptMasterData,TrptGroupFooter,TrptGroupFooter,"
              "TrptPageFooter");
    std::vector<TrptGroupHeader*> groups;
    std::vector<TrptGroupFooter*> footers;
    for (Integer i = 0; i < built->ChildCount(); ++i) {
        auto* o = static_cast<TObject*>(built->GetObjects()->Get(i));
        if (auto* g = dynamic_cast<TrptGroupHeader*>(o)) groups.push_back(g);
        if (auto* g = dynamic_cast<TrptGroupFooter*>(o)) footers.push_back(g);
    }
    // The condition is the dataset's name, a dot and the field name in double quotes; "Shops"
    // comes from the fixture.
    EXPECT_EQ(groups[0]->Condition, "Shops.\"Region\"");
    EXPECT_EQ(groups[1]->Condition, "Shops.\"City\"");
    EXPECT_EQ(groups[1]->GetTop(), groups[0]->GetTop() + 30);
    std::vector<TrptCustomMemoView*> g = TextsOf(groups[0]);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0]->GetDataField(), "Region");
    EXPECT_EQ(g[0]->GetStyle(), "Group header");
    EXPECT_EQ(g[0]->GetAlign(), baWidth);
    EXPECT_EQ(footers[0]->GetTop(), 1000);
    // Headers step down the page by 30 while footers step up by 30 from 1000, so the second footer
    // made lies above the first.
    EXPECT_EQ(footers[1]->GetTop(), 970);
    EXPECT_EQ(footers[0]->ChildCount(), 0);
    EXPECT_EQ(footers[0]->GetHeight(), 0);

    // Columnar: label and value per field, no page header; the grouped fields are no columns.
    const TrptWizardColumns columns = rptMeasureWizardColumns(c);
    auto* master = FirstBand<TrptMasterData>(built);
    std::vector<TrptCustomMemoView*> m = TextsOf(master);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(TextOf(m[0]), "Name");
    // Labels share the width of the widest heading, so the values line up in one column 5 mm to
    // the right of it.
    EXPECT_EQ(m[0]->GetWidth(), columns.MaxHeader);
    EXPECT_EQ(m[1]->GetDataField(), "Name");
    EXPECT_NEAR(m[1]->GetLeft(), columns.MaxHeader + 5 * kWizardMM, 1e-9);
    // The value takes the data width alone, as its label has a place of its own.
    EXPECT_EQ(m[1]->GetWidth(), columns.Data[0]);
    EXPECT_EQ(TextOf(m[2]), "Amount");
    EXPECT_NEAR(m[3]->GetTop(), 5 * kWizardMM, 1e-9);
    // Two rows of 5 mm and a further 5 mm below them.
    EXPECT_NEAR(master->GetHeight(), 15 * kWizardMM, 1e-9);
}

TEST_F(WizardLayout, DotMatrixAndNoDataSet)
{
    TrptWizardChoices c = Chosen({"Name", "City"});
    c.DotMatrix = true;
    c.Portrait = false;
    TrptReportPage* built = Built(c);
    EXPECT_TRUE(report->GetDotMatrixReport());
    EXPECT_TRUE(dynamic_cast<TrptDMPPage*>(built));
    EXPECT_EQ(built->GetOrientation(), poLandscape);
    // Chosen still passes a style set here; the dot-matrix choice overrides it.
    EXPECT_EQ(report->GetStyles()->GetCount(), 0);   // no styles on a dot-matrix report
    std::vector<TrptCustomMemoView*> h = TextsOf(FirstBand<TrptPageHeader>(built));
    ASSERT_EQ(h.size(), 2u);   // no header line
    EXPECT_EQ(TextOf(h[0]), "Name");
    for (TrptCustomMemoView* text : TextsOf(FirstBand<TrptMasterData>(built)))
        EXPECT_TRUE(dynamic_cast<TrptDMPMemoView*>(text));

    // Without a dataset: the title, a page header with only its line, an unbound data
    // band and the page footer.
    TrptWizardChoices none;
    // Built over the previous report, so the dataset count of 0 also shows that the earlier
    // dataset was taken out.
    built = Built(none);
    EXPECT_EQ(report->GetDataSets()->GetCount(), 0);
    EXPECT_EQ(BandClasses(built), "TrptReportTitle,TrptPageHeader,TrptMasterData,TrptPageFooter");
    auto* header = FirstBand<TrptPageHeader>(built);
    EXPECT_EQ(header->ChildCount(), 1);
    // Without columns the header and data bands still keep the height of one row, 6 and 5 mm.
    EXPECT_NEAR(header->GetHeight(), 6 * kWizardMM, 1e-9);
    auto* master = FirstBand<TrptMasterData>(built);
    EXPECT_EQ(master->GetDataSet(), nullptr);
    EXPECT_EQ(master->ChildCount(), 0);
    EXPECT_NEAR(master->GetHeight(), 5 * kWizardMM, 1e-9);
}

TEST_F(WizardLayout, EmptyReportsReplaceTheDesign)
{
    // Both passes work on the same report, so the second also shows that the pages of the first
    // are replaced: the count stays at 2.
    for (bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix);
        report->SetFileName("old.ru3");
        rptWizardNewEmptyReport(designer.get(), dotMatrix);
        EXPECT_EQ(report->GetFileName(), "");
        EXPECT_EQ(report->GetDotMatrixReport(), dotMatrix);
        ASSERT_EQ(report->GetPagesCount(), 2);
        EXPECT_TRUE(dynamic_cast<TrptDataPage*>(report->GetPages(0)));
        // Compares two truth values, so a dot-matrix page in the ordinary report fails just as a
        // missing one does in the dot-matrix report.
        EXPECT_EQ(dynamic_cast<TrptDMPPage*>(report->GetPages(1)) != nullptr, dotMatrix);
        EXPECT_EQ(report->GetPages(1)->GetName(), "Page1");
        EXPECT_EQ(report->GetPages(1)->ChildCount(), 0);
        if (!dotMatrix) {
            EXPECT_EQ(static_cast<TrptReportPage*>(report->GetPages(1))->GetLeftMargin(), 10);
        }
    }
}

} // namespace
