// Text search over prepared pages as they are drawn: successive hits in drawing order,
// case, text that two objects drew, and the end of the pages.
#include "report/rptPreviewSearch.h"

#include "ReportBuilder.h"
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

} // namespace
