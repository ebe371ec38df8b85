// Outline entries and anchors that a band's events add point at the place the band is
// printed, also when it did not fit where it was tried and moved on to the next page.
#include "ReportBuilder.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptEngine.h"
#include "report/rptPreviewPages.h"
#include "report/rptXML.h"

#include <gtest/gtest.h>

namespace {

class OutlineFollowsBand : public ReportBuilder {
protected:
    // "text page top" of every entry at the outline's root level, and of every anchor.
    String Outline()
    {
        TrptCustomOutline* outline = Pages()->GetOutline();
        outline->LevelRoot();
        String out;
        for (Integer i = 0; i < outline->ItemCount(); ++i) {
            String text;
            Integer page = -1;
            Integer top = -1;
            outline->ReadItem(i, text, page, top);
            out += text + " " + IntToStr(page) + " " + IntToStr(top) + "\n";
        }
        return out;
    }
};

} // namespace

TEST_F(OutlineFollowsBand, EntriesAndAnchorsOfABandMovedToTheNextPage)
{
    // Three bands of 100 fit on the page of 377.95; the fourth moves to the second page.
    Table("Items", {"Name"}, {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
    auto* data = Band<TrptMasterData>("MasterData1", 0, 100);
    data->SetDataSetName("Items");
    data->OnBeforePrint = "Mark";
    Memo(data, "Name", u"[Items.\"Name\"]");
    report.GetScriptText()->SetText("procedure Mark(Sender: Integer);\r\n"
                                    "begin Engine.AddAnchor(<Items.\"Name\">); Outline.AddItem(<Items.\"Name\">);"
                                    " Outline.LevelUp end;\r\n"
                                    "begin end.");
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 2);
    EXPECT_EQ(Outline(), "a 0 0\nb 0 100\nc 0 200\nd 1 0\ne 1 100\n");
    const struct {
        const char* anchor;
        Integer page;
        const char* top;
    } anchors[] = {{"a", 1, "0"}, {"c", 1, "200"}, {"d", 2, "0"}, {"e", 2, "100"}};
    for (const auto& a : anchors) {
        EXPECT_EQ(Pages()->GetAnchorPage(a.anchor), a.page) << a.anchor;
        TrptXMLItem* anchor = Pages()->FindAnchor(a.anchor);
        ASSERT_NE(anchor, nullptr) << a.anchor;
        EXPECT_EQ(anchor->GetProp("top"), a.top) << a.anchor;
    }
}
