// Preparing bands for output: objects growing to their content push the objects below
// them down by their shift mode, stretched bands take the height of their objects, and
// bands that do not fit are split across pages, text objects cut at a line.
#include "ReportBuilder.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Classes.h"
#include "report/rptOptions.h"
#include "report/rptPreviewPages.h"

#include <functional>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// A view that asks for the height the test gives it.
class TrptTestGrowView : public TrptStretcheable {
    TALO_CLASS(TrptTestGrowView, TrptStretcheable)
public:
    explicit TrptTestGrowView(TComponent* AOwner) : TrptStretcheable(AOwner) { SetStretchMode(smActualHeight); }
    Extended CalcHeight() override { return Wanted > 0 ? Wanted : GetHeight(); }
    Extended Wanted = 0;
};

// A view that never changes its height.
class TrptTestBox : public TrptView {
    TALO_CLASS(TrptTestBox, TrptView)
public:
    using TrptView::TrptView;
};

class BandPreparation : public ReportBuilder {
protected:
    BandPreparation()
    {
        static const bool registered = [] {
            RegisterClass(TrptTestGrowView::StaticClass());
            RegisterClass(TrptTestBox::StaticClass());
            return true;
        }();
        (void)registered;
        band = Band<TrptReportTitle>("ReportTitle1", 0, 100);
    }

    TrptTestGrowView* View(const char* name, Extended left, Extended top, Extended width, Extended height,
                           Extended wanted = 0, TrptShiftMode mode = smAlways)
    {
        auto* view = new TrptTestGrowView(band);
        view->SetName(name);
        view->SetBounds(left, top, width, height);
        view->Wanted = wanted;
        view->SetShiftMode(mode);
        return view;
    }

    TrptTestBox* Box(const char* name, Extended top, Extended height)
    {
        auto* box = new TrptTestBox(band);
        box->SetName(name);
        box->SetBounds(0, top, 100, height);
        return box;
    }

    // "<Name> <top> <height>" of every object on the pages, in order.
    String Objects()
    {
        std::istringstream in(Dump());
        String out;
        for (String line; std::getline(in, line);) {
            std::istringstream words(line);
            std::vector<String> w;
            for (String word; words >> word;)
                w.push_back(word);
            if (w[0] == "page")
                out += "page " + w[1] + "\n";
            else
                out += w[2] + " " + w[4] + " " + w[6] + "\n";
        }
        return out;
    }

    TrptBand* band = nullptr;
};

// The upper object (0..20) grows to 50; the lower one is at 30 (overlapped afterwards) or
// at 100 (not reached).
TEST_F(BandPreparation, ObjectsBelowAGrownObjectMoveByTheirShiftMode)
{
    struct Case {
        TrptShiftMode mode;
        Extended top;
        const char* lower;
    };
    const Case cases[] = {
        {smAlways, 30, "Lower 60.00"},         {smAlways, 100, "Lower 130.00"},
        {smDontShift, 30, "Lower 30.00"},      {smDontShift, 100, "Lower 100.00"},
        {smWhenOverlapped, 30, "Lower 50.00"}, {smWhenOverlapped, 100, "Lower 100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        Restart();
        band = Band<TrptReportTitle>("ReportTitle1", 0, 200);
        View("Upper", 0, 0, 100, 20, 50);
        View("Lower", 0, c.top, 100, 20, 0, c.mode);
        View("Beside", 150, 30, 100, 20);
        Prepare();
        const String objects = Objects();
        EXPECT_NE(objects.find(String(c.lower) + " 20.00"), String::npos) << objects;
        EXPECT_NE(objects.find("Beside 30.00 20.00"), String::npos) << objects;
    }
}

// An object below two grown objects moves once, by the larger of their growths.
TEST_F(BandPreparation, AnObjectBelowTwoGrownObjectsMovesOnceByTheLargerShift)
{
    View("Left", 0, 0, 100, 20, 50);
    View("Right", 100, 0, 100, 20, 30);
    View("Below", 0, 30, 200, 20);
    View("Under", 0, 60, 50, 20);
    Prepare();
    EXPECT_EQ(Objects(), "page 0\n"
                         "ReportTitle1 0.00 100.00\n"
                         "Left 0.00 50.00\n"
                         "Right 0.00 30.00\n"
                         "Below 60.00 20.00\n"
                         "Under 90.00 20.00\n");
}

TEST_F(BandPreparation, StretchedBandsTakeTheHeightOfTheirLowestObject)
{
    struct Case {
        bool stretched;
        Extended wanted;
        const char* height;
    };
    const Case cases[] = {
        {false, 0, "ReportTitle1 0.00 100.00"},   // as designed
        {false, 150, "ReportTitle1 0.00 100.00"}, // grown objects do not make it taller
        {true, 0, "ReportTitle1 0.00 40.00"},     // shrinks to its objects
        {true, 150, "ReportTitle1 0.00 160.00"},  // grows with them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Restart();
        band = Band<TrptReportTitle>("ReportTitle1", 0, 100);
        band->SetStretched(c.stretched);
        View("Top", 0, 10, 100, 30, c.wanted);
        View("Tall", 150, 0, 50, 20)->SetStretchMode(smMaxHeight);
        Prepare();
        const String objects = Objects();
        EXPECT_NE(objects.find(c.height), String::npos) << objects;
        // A max-height object reaches the lowest object, not the band's bottom.
        const Extended bottom = c.wanted > 0 ? 160 : 40;
        EXPECT_NE(objects.find("Tall 0.00 " + FormatFloat("0.00", bottom)), String::npos) << objects;
    }
}

// A splittable band with a long text crossing the end of the page: the lines that fit stay,
// the others continue at the top of the next page, and the object below follows them.
TEST_F(BandPreparation, ALongTextIsSplitAcrossPagesAndTheObjectsBelowFollow)
{
    band->SetAllowSplit(true);
    band->SetStretched(true);
    WideString text;
    for (Integer i = 1; i <= 40; ++i)
        text += u"line " + AnsiToWide(IntToStr(i)) + u"\r\n";
    TrptMemoView* memo = Memo(band, "Long", text, 0, 20, 0, 200);
    memo->SetStretchMode(smActualHeight);
    Memo(band, "After", u"after", 30, 18);
    Prepare();
    ASSERT_EQ(Pages()->PageCount(), 2);
    const String layout = Layout();
    std::istringstream in(layout);
    std::vector<String> lines;
    for (String line; std::getline(in, line);)
        lines.push_back(line);
    // page 0: band, first part; page 1: band, rest, the object below.
    ASSERT_EQ(lines.size(), 7u) << layout;
    EXPECT_EQ(lines[2].substr(0, 15), "0   Long 0.00 \"");
    EXPECT_EQ(lines[5].substr(0, 15), "1   Long 0.00 \"");
    String first = lines[2].substr(lines[2].find('"'));
    String rest = lines[5].substr(lines[5].find('"'));
    EXPECT_EQ(first.substr(0, 8), "\"line 1\\");
    EXPECT_EQ(rest.substr(rest.size() - 8), "line 40\"");
    // Every line once, in order.
    const String joined = first.substr(1, first.size() - 2) + "\\n" + rest.substr(1, rest.size() - 2);
    String expected;
    for (Integer i = 1; i <= 40; ++i)
        expected += (i > 1 ? "\\n" : "") + String("line ") + IntToStr(i);
    EXPECT_EQ(joined, expected);
    // The page is full to its last line; the object below keeps its distance (10) to the
    // end of the text.
    std::istringstream band1(lines[4]);
    String p, name, top, height;
    band1 >> p >> name >> top >> height;
    EXPECT_EQ(lines[6].substr(0, 9), "1   After");
    EXPECT_NE(lines[6].find(Format(" %s \"after\"", {FormatFloat("0.00", StrToFloat(height) - 18)})), String::npos)
        << layout;
}

// A text split over pages fills each page to the room the page footer leaves, short of it
// by less than one of the lines as they are drawn (characters plus line spacing).
TEST_F(BandPreparation, ASplitTextFillsEveryPageToTheFootersRoom)
{
    Band<TrptPageFooter>("PageFooter1", 300, 30);
    band->SetAllowSplit(true);
    band->SetStretched(true);
    WideString text;
    for (Integer i = 1; i <= 100; ++i)
        text += u"line " + AnsiToWide(IntToStr(i)) + u"\r\n";
    TrptMemoView* memo = Memo(band, "Long", text, 0, 20, 0, 200);
    memo->SetStretchMode(smActualHeight);
    Prepare();
    ASSERT_GT(Pages()->PageCount(), 2);

    // A drawn line: the font's characters at 600 dots per inch, in report units, and the
    // line spacing. The text rectangle lies inside the gaps above and below.
    const Extended drawn = Round(memo->GetFont()->GetSize() * 600 / 72.0) / 6.25 + memo->GetLineSpacing();
    const Extended room = 377.95 - 30 - 2 * memo->GetGapY();
    std::istringstream in(Layout());
    std::vector<Integer> perPage;
    for (String line; std::getline(in, line);) {
        if (line.rfind("page ", 0) == 0)
            perPage.push_back(0);
        else if (line.find("   Long ") != String::npos)
            for (size_t at = line.find("line "); at != String::npos; at = line.find("line ", at + 1))
                ++perPage.back();
    }
    Integer total = 0;
    for (size_t p = 0; p < perPage.size(); ++p) {
        total += perPage[p];
        if (p + 1 == perPage.size())
            break;   // the last page holds the rest
        EXPECT_LE(perPage[p] * drawn, room) << "page " << p;
        EXPECT_GT(perPage[p] * drawn, room - drawn) << "page " << p;
    }
    EXPECT_EQ(total, 100);
}

// Splitting moves an object that does not fit whole, with the objects below it; an object
// that cannot fit even on a fresh page is output there clipped, so the split ends.
TEST_F(BandPreparation, ObjectsThatDoNotFitMoveWholeAndOneThatNeverFitsEndsTheSplit)
{
    band->SetAllowSplit(true);
    band->SetHeight(440);
    Box("First", 0, 100);
    Box("Crossing", 300, 100);
    Box("Below", 420, 20);
    Prepare();
    EXPECT_EQ(Objects(), "page 0\n"
                         "ReportTitle1 0.00 100.00\n"
                         "First 0.00 100.00\n"
                         "page 1\n"
                         "ReportTitle1 0.00 140.00\n"
                         "Crossing 0.00 100.00\n"
                         "Below 120.00 20.00\n");

    Restart();
    Band<TrptPageHeader>("PageHeader1", 0, 100);
    band = Band<TrptMasterData>("MasterData1", 200, 300);
    static_cast<TrptDataBand*>(band)->SetRowCount(1);
    band->SetAllowSplit(true);
    Box("Huge", 0, 300);
    Prepare();
    EXPECT_EQ(Objects(), "page 0\n"
                         "PageHeader1 0.00 100.00\n"
                         "MasterData1 100.00 0.00\n"
                         "page 1\n"
                         "PageHeader1 0.00 100.00\n"
                         "MasterData1 100.00 300.00\n"
                         "Huge 100.00 300.00\n");
}

// Objects lying further down a split band than a page holds arrive on a later page: the
// parts between them are empty; only an object that cannot fit even at the top of a
// fresh page is output where it stands (clipped), and the objects after it go on.
TEST_F(BandPreparation, ObjectsFarDownASplitBandReachALaterPage)
{
    struct Case {
        const char* name;
        std::function<void()> build;
        const char* objects;
    };
    const Case cases[] = {
        {"a gap of more than a page",
         [this] {
             Band<TrptPageFooter>("PageFooter1", 1200, 20);
             band = Band<TrptMasterData>("MasterData1", 200, 1000);
             static_cast<TrptDataBand*>(band)->SetRowCount(1);
             band->SetAllowSplit(true);
             Box("First", 0, 18);
             Box("Far", 900, 20);
             Box("Farther", 950, 20);
         },
         "page 0\n"
         "MasterData1 0.00 18.00\n"
         "First 0.00 18.00\n"
         "PageFooter1 357.95 20.00\n"
         "page 1\n"
         "MasterData1 0.00 0.00\n"
         "PageFooter1 357.95 20.00\n"
         "page 2\n"
         "MasterData1 0.00 254.09\n"
         "Far 184.09 20.00\n"   // 900 less two pages' free space
         "Farther 234.09 20.00\n"
         "PageFooter1 357.95 20.00\n"},
        {"a box that never fits under the page header, then a text",
         [this] {
             Band<TrptPageHeader>("PageHeader1", 0, 40);
             band = Band<TrptMasterData>("MasterData1", 200, 420);
             static_cast<TrptDataBand*>(band)->SetRowCount(1);
             band->SetAllowSplit(true);
             Box("Stuck", 30, 360);
             Box("After", 400, 20);
         },
         "page 0\n"
         "PageHeader1 0.00 40.00\n"
         "MasterData1 40.00 0.00\n"
         "page 1\n"
         "PageHeader1 0.00 40.00\n"
         "MasterData1 40.00 360.00\n"
         "Stuck 40.00 360.00\n"
         "page 2\n"
         "PageHeader1 0.00 40.00\n"
         "MasterData1 40.00 52.05\n"
         "After 72.05 20.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        c.build();
        Prepare();
        EXPECT_EQ(Objects(), c.objects);
    }
}

// A value suppressed as repeated prints again on the first record of a new page.
TEST_F(BandPreparation, ARepeatedValuePrintsAgainAtTheTopOfANewPage)
{
    band->SetHeight(10);
    Table("Items", {"Kind"}, {{"x"}, {"x"}, {"x"}, {"x"}, {"x"}, {"x"}, {"x"}, {"x"}});
    auto* data = Band<TrptMasterData>("MasterData1", 200, 100);
    data->SetDataSetName("Items");
    Memo(data, "Kind", u"[Items.\"Kind\"]")->SetSuppressRepeated(true);
    Prepare();
    const String layout = Layout();
    EXPECT_EQ(layout, "page 0 1/3\n"
                      "0 ReportTitle1 0.00 10.00\n"
                      "0 MasterData1 10.00 100.00\n"
                      "0   Kind 10.00 \"x\"\n"
                      "0 MasterData1 110.00 100.00\n"
                      "0   Kind 110.00 \"\"\n"
                      "0 MasterData1 210.00 100.00\n"
                      "0   Kind 210.00 \"\"\n"
                      "page 1 2/3\n"
                      "1 MasterData1 0.00 100.00\n"
                      "1   Kind 0.00 \"x\"\n"
                      "1 MasterData1 100.00 100.00\n"
                      "1   Kind 100.00 \"\"\n"
                      "1 MasterData1 200.00 100.00\n"
                      "1   Kind 200.00 \"\"\n"
                      "page 2 3/3\n"
                      "2 MasterData1 0.00 100.00\n"
                      "2   Kind 0.00 \"x\"\n"
                      "2 MasterData1 100.00 100.00\n"
                      "2   Kind 100.00 \"\"\n");
}

} // namespace
