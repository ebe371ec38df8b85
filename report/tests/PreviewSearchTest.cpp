// Text search over prepared pages as they are drawn: successive hits in drawing order,
// case, text that two objects drew, and the end of the pages.
#include "report/rptPreviewSearch.h"

#include "ReportBuilder.h"
#include "report/rptMemoView.h"
#include "report/rptPreviewPages.h"

namespace {

class PreviewSearch : public ReportBuilder {
protected:
    // Rows of 20 units, 18 to a page: the last row opens the second page.
    void SetUp() override
    {
        std::vector<std::vector<Variant>> rows = {{"apple pie", "crust"}, {"pear", "x"}, {"Apple tart", "x"}};
        while (rows.size() < 18) rows.push_back({"plum", "x"});
        rows.push_back({"green apple", "x"});
        Table("Items", {"Name", "Note"}, rows);
        auto* data = Band<TrptMasterData>("MasterData1", 0, 20);
        data->SetDataSetName("Items");
        Memo(data, "Name", u"[Items.\"Name\"]");
        Memo(data, "Note", u"[Items.\"Note\"]", 0, 18, 150, 100);
        Prepare();
        ASSERT_EQ(Pages()->PageCount(), 2);
        Start("apple", false);
    }

    void Start(const char* text, bool caseSensitive)
    {
        TrptSearchState& s = rptSearchState();
        s.SearchText = text;
        s.SearchCaseSensitive = caseSensitive;
        s.LastFoundRecord = -1;
        search.FoundPageIndex = 0;
    }

    bool Next() { return search.FindText(Pages(), Pages()->PageCount()); }

    TrptPageSearch search;
};

TEST_F(PreviewSearch, SuccessiveSearchesFindEachOccurrenceInDrawingOrderThenTheNextPage)
{
    ASSERT_TRUE(Next());
    TRect first = rptSearchState().FoundRect;
    EXPECT_EQ(search.FoundPageIndex, 0);
    ASSERT_TRUE(Next());
    TRect second = rptSearchState().FoundRect;
    EXPECT_EQ(search.FoundPageIndex, 0);
    // Two rows further down, at the same left edge, of the text's own size.
    EXPECT_EQ(second.Top - first.Top, 40);
    EXPECT_EQ(second.Left, first.Left);
    EXPECT_GT(first.Width(), 20);
    EXPECT_GT(first.Height(), 5);
    EXPECT_LT(first.Bottom, 20);
    ASSERT_TRUE(Next());
    EXPECT_EQ(search.FoundPageIndex, 1);
    EXPECT_LT(rptSearchState().FoundRect.Top, 20);
    // Past the last hit: nothing more, and the search stays at the end.
    EXPECT_FALSE(Next());
    EXPECT_FALSE(rptSearchState().TextFound);
    EXPECT_EQ(search.FoundPageIndex, 2);
    EXPECT_FALSE(Next());
}

TEST_F(PreviewSearch, CaseAndTextDrawnByTwoObjects)
{
    struct Case {
        const char* text;
        bool caseSensitive;
        Integer hits;
    } cases[] = {
        {"Apple", true, 1},   // only "Apple tart"
        {"APPLE", false, 3},
        {"pie crust", false, 0},  // two objects drew it
        {"crust", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Start(c.text, c.caseSensitive);
        Integer hits = 0;
        while (Next()) ++hits;
        EXPECT_EQ(hits, c.hits);
    }
}

// A hit is marked where its text was drawn: a turned text over its turned cell, a
// justified line over the width it was spread to, each inside its object.
using PreviewSearchBounds = ReportBuilder;

TEST_F(PreviewSearchBounds, AHitCoversTheTextAsItWasDrawn)
{
    auto* title = Band<TrptReportTitle>("Title", 0, 160);
    Memo(title, "Plain", u"findplain", 0, 18, 0, 200);
    Memo(title, "Turned", u"findturned", 0, 150, 250, 20)->SetRotation(90);
    auto* justified = Memo(title, "Block", u"findblock justified text that wraps over the end of its line", 40, 60, 0, 200);
    justified->SetHAlign(haBlock);
    justified->SetWordWrap(true);
    Prepare();
    auto found = [&](const char* text) {
        TrptSearchState& s = rptSearchState();
        s.SearchText = text;
        s.SearchCaseSensitive = true;
        s.LastFoundRecord = -1;
        TrptPageSearch search;
        search.FoundPageIndex = 0;
        EXPECT_TRUE(search.FindText(Pages(), Pages()->PageCount())) << text;
        return s.FoundRect;
    };
    const TRect plain = found("findplain");
    const TRect turned = found("findturned");
    const TRect block = found("findblock");
    // The plain text starts its object's box (after a gap of a few units): that is where
    // the objects' boxes start on the page.
    EXPECT_GT(plain.Width(), 20);
    EXPECT_LT(plain.Width(), 200);
    EXPECT_LT(plain.Height(), 30);
    const TPoint origin{plain.Left - 5, plain.Top - 5};
    // Turned by 90 degrees in a box 20 wide and 150 high at 250.
    EXPECT_GT(turned.Height(), turned.Width());
    EXPECT_GE(turned.Left, origin.X + 250 - 2);
    EXPECT_LE(turned.Right, origin.X + 250 + 20 + 7);
    EXPECT_LE(turned.Bottom, origin.Y + 150 + 7);
    // The first line of the justified text reaches across its box of 200, gaps aside.
    EXPECT_GE(block.Width(), 200 - 12);
    EXPECT_LE(block.Right, origin.X + 200 + 7);
    EXPECT_GE(block.Top, origin.Y + 40 - 2);
}

} // namespace
