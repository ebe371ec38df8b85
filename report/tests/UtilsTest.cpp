/*
 * Pins down the report helpers that parse text, convert numbers and streams, compare rectangles
 * and turn components into paths and back. The parsing tests run tables of inputs against expected
 * results, and the failing input is streamed into the message so a broken row can be told from the
 * others. Helpers with in/out positions are checked on what they write back as well as on what
 * they return. The last test goes beyond single calls: it saves a report to a stream, loads it
 * into a second one and expects the same dataset object on the report and its band.
 */
#include "report/rptUtils.h"

#include "TestObjects.h"

#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

TEST(ReportUtils, PageNumbers)
{
    // Ranges are clipped to the page count but single numbers are not, and duplicates stay:
    // "1-8000000,2" with 2 pages gives 1,2 from the range and then 2 again, while "4,1-5" with 0
    // pages keeps the 4 and drops the range.
    const struct {
        const char* text;
        Integer pageCount;
        const char* pages;
    } cases[] = {
        {"1,3,5-12", 20, "1,3,5,6,7,8,9,10,11,12"},
        {"2-", 5, "2,3,4,5"},
        {" 1 , 4 - 5 ", 9, "1,4,5"},
        {"5-3", 9, ""},
        {"", 9, ""},
        // Ranges end at the last page, however far past it they reach.
        {"1-999999999", 3, "1,2,3"},
        {"2-2147483647", 4, "2,3,4"},
        {"7-9", 5, ""},
        {"9-", 5, ""},
        {"9-7", 5, ""},
        {"1-8000000,2", 2, "1,2,2"},
        {"4,1-5", 0, "4"},
    };
    for (const auto& c : cases) {
        TStringList list;
        ParsePageNumbers(c.text, &list, c.pageCount);
        EXPECT_EQ(Joined(list), c.pages) << c.text;
    }
    TStringList list;
    EXPECT_THROW(ParsePageNumbers("1,x", &list, 3), EConvertError);
}

// Page numbers a user types must name a page of the report: numbers and ranges only, the
// open range last; a backward range or one past the last page names nothing.
TEST(ReportUtils, PageNumbersThatNameAPage)
{
    // One part that names a page is enough: with 5 pages "0,2" passes through its 2 and "4-9"
    // through 4 and 5, while "0" and "6-" reach no page. Blank text passes too.
    const struct {
        const char* text;
        bool names;
    } cases[] = {
        {"", true},           {"  ", true},       {"3", true},       {"2-", true},      {" 1 , 4 - 5 ", true},
        {"4-9", true},        {"0,2", true},      {"1-2147483647", true},
        {"5-3", false},       {"7-9", false},     {"6", false},      {"0", false},      {"6-", false},
        {"abc", false},       {"-3", false},      {"-", false},      {",", false},      {"1,,3", false},
        {"1;3", false},       {"1-2-4", false},   {"+2", false},     {"0x2", false},    {"2-,4", false},
        {"3-99999999999", false},                 {"\xA3\xB2", false},   // a full-width digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageNumbersNameAPage(c.text, 5), c.names) << "'" << c.text << "'";
    // With no pages even 1 names nothing, yet empty text is still accepted.
    EXPECT_FALSE(PageNumbersNameAPage("1", 0));
    EXPECT_TRUE(PageNumbersNameAPage("", 0));
}

TEST(ReportUtils, BracketedText)
{
    // Positions are 1-based and count bytes: in the third case 6 is the opening bracket, four
    // bytes for the two characters, then the closing bracket. Nested pairs are balanced and
    // brackets inside either kind of quotes are skipped, so the second case closes at 18, not at 9
    // or 16.
    const struct {
        String text;
        Integer start;
        String result;
        Integer pos;
        Integer found;
    } cases[] = {
        {"[a[b]c]", 1, "a[b]c", 7, 1},
        {"x [Sum(']') + \"]\"] y", 3, "Sum(']') + \"]\"", 18, 3},
        {"[打印]", 1, "打印", 6, 1},
        {"[open", 1, "", 1, 1},
    };
    for (const auto& c : cases) {
        // Starts non-empty so that the unclosed "[open" case proves the result is cleared, not
        // just left alone.
        String result = "old";
        Integer pos = 0;
        Integer start = c.start;
        FindBracketedText(c.text, "[", "]", result, pos, start);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(pos, c.pos) << c.text;
        EXPECT_EQ(start, c.found) << c.text;
    }
    // Delimiters of several characters, and the wide form.
    String result;
    Integer pos = 0;
    Integer start = 1;
    FindBracketedText("<%a<%b%>%>", "<%", "%>", result, pos, start);
    EXPECT_EQ(result, "a<%b%>");
    // The position is that of the closing delimiter's last character: the outer "%>" takes up 9
    // and 10.
    EXPECT_EQ(pos, 10);
    WideString wide;
    start = 1;
    FindBracketedTextW(u"[x']' ]", u"[", u"]", wide, pos, start);
    EXPECT_EQ(wide, u"x']' ");
}

TEST(ReportUtils, NumbersReadWithEitherSeparator)
{
    for (char separator : {'.', ','}) {
        TFormatSettings settings = TFormatSettings::Default();
        settings.DecimalSeparator = separator;
        // Holds for one pass only, so the checks after the loop run under the settings in force
        // before it; "2.50" relies on a dot there.
        FormatSettingsScope scope(settings);
        EXPECT_DOUBLE_EQ(StrToFloatAnySeparator("1,5"), 1.5);
        EXPECT_DOUBLE_EQ(StrToFloatAnySeparator(" 1.5 "), 1.5);
    }
    EXPECT_THROW(StrToFloatAnySeparator("1.5x"), EConvertError);
    EXPECT_EQ(FloatToStr2Decimals(3), "3");
    EXPECT_EQ(FloatToStr2Decimals(2.5), "2.50");
}

TEST(ReportUtils, TokensAndLists)
{
    Integer pos = 1;
    EXPECT_EQ(NextToken("a;bb;", pos, ';'), "a");
    // The position lands after the separator, ready for the next call; once it has passed the end,
    // the token is empty.
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(NextToken("a;bb;", pos, ';'), "bb");
    EXPECT_EQ(NextToken("a;bb;", pos, ';'), "");
    TStringList list;
    SplitStringToList("a,,b,", &list, ',');
    // An empty item between separators counts, but the one after a trailing separator does not.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Joined(list), "a,,b");
    // The list still holds three items here, so a count of 0 shows that splitting replaces the old
    // contents.
    SplitStringToList("", &list, ',');
    EXPECT_EQ(list.Count(), 0);
}

TEST(ReportUtils, StreamsAsChecksumAndHexText)
{
    TStringStream stream("abc");
    // Moved off the start on purpose: the checksum must cover all of "abc" and then put the
    // position back at 2, and the hex text must also begin with the first byte.
    stream.SetPosition(2);
    EXPECT_EQ(StreamCRC32(&stream), 0x352441C2u);
    EXPECT_EQ(stream.GetPosition(), 2);
    EXPECT_EQ(StreamToHexText(&stream), "616263");

    TMemoryStream bytes;
    // Either letter case is read; writing back gives capitals.
    HexTextToStream("00FF7fA0", &bytes);
    EXPECT_EQ(bytes.GetSize(), 4);
    EXPECT_EQ(StreamToHexText(&bytes), "00FF7FA0");
    EXPECT_THROW(HexTextToStream("0G", &bytes), EConvertError);
}

TEST(ReportUtils, RectangleOverlaps)
{
    TrptRectArea a(0, 0, 10, 10);
    // Shares only the edge x = 10 with the first rectangle, which counts neither as an overlap nor
    // as an intersection.
    TrptRectArea touching(10, 0, 20, 10);
    TrptRectArea crossing(5, 9.99995, 15, 20);
    EXPECT_FALSE(a.OverlapsX(touching));
    EXPECT_TRUE(a.OverlapsX(crossing));
    EXPECT_FALSE(a.OverlapsY(crossing));   // by less than 0.0001
    auto both = a.IntersectX(crossing);
    // The result is empty when nothing intersects, so this must hold before it is dereferenced.
    // Its sides are the larger left, 5, and the smaller right, 10.
    ASSERT_TRUE(both);
    EXPECT_EQ(both->Left, 5);
    EXPECT_EQ(both->Right, 10);
    EXPECT_FALSE(a.IntersectX(touching));
}

TEST(ReportUtils, ComponentPaths)
{
    TComponent form(nullptr);
    form.SetName("Form1");
    TrptReport* report = new TrptReport(&form);
    // Has the same owner as the report, so its path is the bare name.
    TComponent* dataSet = new TComponent(&form);
    dataSet->SetName("Query1");
    TComponent stray(nullptr);
    stray.SetName("Stray");
    EXPECT_EQ(ComponentReferencePath(report, dataSet), "Query1");
    EXPECT_EQ(ComponentReferencePath(report, &stray), "Stray");
    EXPECT_EQ(ComponentReferencePath(report, nullptr), "");
    EXPECT_EQ(rpt::FindComponentByPath(report, "Query1"), dataSet);
    EXPECT_EQ(rpt::FindComponentByPath(nullptr, "NoSuchForm.Query1"), nullptr);
}

// A dataset owned by a data module is named "Module.DataSet" in the report file and found
// again through the application's look-up, so a report bound to it stays bound.
TEST(ReportUtils, ADataModulesDataSetStaysBoundThroughASaveAndALoad)
{
    plat::test::PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetName("SaleForm");
    // Owned by the application rather than by the report's form, so the dataset's path needs the
    // module name in front.
    auto* module = new TDataModule(Application);
    module->SetName("SalesData");
    auto* sales = new TrptUserDataSet(module);
    sales->SetName("SalesTable");
    sales->SetUserName("Sales");

    auto* report = new TrptReport(form);
    report->GetEngineOptions()->SetNewSilentMode(simSilent);
    auto* page = new TrptReportPage(report);
    page->SetName("Page1");
    page->SetParent(report);
    auto* band = new TrptMasterData(report);
    band->SetName("MasterData1");
    band->SetParent(page);
    band->SetDataSet(sales);
    report->SetDataSet(sales);
    EXPECT_EQ(ComponentReferencePath(report, sales), "SalesData.SalesTable");
    // The lower-case module name must match as well.
    EXPECT_EQ(rpt::FindComponentByPath(report, "salesdata.SalesTable"), sales);

    TStringStream file;
    report->SaveToStream(&file);
    auto* loaded = new TrptReport(form);
    loaded->GetEngineOptions()->SetNewSilentMode(simSilent);
    // Saving leaves the position at the end; loading has to start from the beginning.
    file.SetPosition(0);
    loaded->LoadFromStream(&file);
    EXPECT_EQ(loaded->GetErrorLog()->Count(), 0) << loaded->GetErrorLog()->GetText();
    // Compares pointers: the loaded report must find the existing dataset, not a copy of it.
    EXPECT_EQ(loaded->GetDataSet(), sales);
    auto* loadedBand = dynamic_cast<TrptMasterData*>(loaded->FindObject("MasterData1"));
    ASSERT_TRUE(loadedBand);
    EXPECT_EQ(loadedBand->GetDataSet(), sales);
}
