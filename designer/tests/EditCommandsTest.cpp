// The page side of the Edit commands: what Select All selects, the z-order commands with
// restricted objects, and find and replace through the text objects of a page (case,
// the starting index kept between runs, the All answer) and through the script's code.
#include "designer/window/rptEditCommands.h"

#include "designer/tools/rptCodeText.h"
#include "platform/core/CodePage.h"
#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using EditNames = std::vector<String>;

// Each test gets a fresh report tree: a title holding First and Second, a master data band holding
// Third, and a shape directly on the page. Expected name lists in the tests rely on this creation
// order, so adding or reordering objects here changes what they must contain.
class EditCommands : public ::testing::Test {
protected:
    // The page is built from report.get(), so the report has to exist first. Members are
    // initialised in declaration order, which is why report is declared above page.
    EditCommands() : report(std::make_unique<TrptReport>(nullptr)), page(new TrptReportPage(report.get()))
    {
        page->SetName("Page1");
        title = new TrptReportTitle(page);
        title->SetName("Title");
        data = new TrptMasterData(page);
        data->SetName("Data");
        shape = new TrptShapeView(page);
        shape->SetName("Shape");
        first = MemoIn(title, "First", "Total price");
        second = MemoIn(title, "Second", "unit PRICE");
        third = MemoIn(data, "Third", "price list price");
        // The page's object list as the window keeps it: every descendant, then the
        // report and the page.
        TList* all = page->GetAllObjects();
        // The pointers are copied into a list of the fixture's own, so an object that a test
        // creates later is not part of objects.
        for (Integer i = 0; i < all->Count(); ++i) objects.Add(all->Get(i));
        // The list gives its items back untyped and NamesOf casts them to TrptComponent*, so the
        // same base pointer has to go in. Storing the derived pointer could give a wrong address
        // after the cast.
        objects.Add(static_cast<TrptComponent*>(report.get()));
        objects.Add(static_cast<TrptComponent*>(page));
    }

    TrptMemoView* MemoIn(TrptBand* Band, const String& Name, const char* Text)
    {
        auto* memo = new TrptMemoView(Band);
        memo->SetName(Name);
        memo->SetText(AnsiToWide(Text));
        return memo;
    }

    // Replaces the whole selection and keeps the order of the arguments, which matters for the
    // z-order commands.
    void Select(std::initializer_list<TrptComponent*> Objects)
    {
        selection.Clear();
        for (TrptComponent* o : Objects) selection.Add(o);
    }

    static EditNames NamesOf(TList* List)
    {
        EditNames names;
        for (Integer i = 0; i < List->Count(); ++i) names.push_back(static_cast<TrptComponent*>(List->Get(i))->GetName());
        return names;
    }

    // The memo's one line of text.
    static String TextOf(TrptMemoView* Memo)
    {
        String text = WideToAnsi(Memo->GetText());
        // Drops one closing line break if the text has one, so the expected values can be written
        // without it. Text shorter than two characters is left alone before compare would index
        // past its start.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
        return text;
    }

    // The one owning pointer of the fixture. The page, bands and memos below are plain pointers
    // into the tree, which the fixture does not delete itself.
    std::unique_ptr<TrptReport> report;
    TrptReportPage* page;
    TrptBand* title;
    TrptBand* data;
    TrptShapeView* shape;
    TrptMemoView* first;
    TrptMemoView* second;
    TrptMemoView* third;
    TList objects;
    // Both input and output of the commands: rptSelectAll reads what is selected and then fills
    // the same list with its result.
    TList selection;
};

TEST_F(EditCommands, SelectAllTakesTheChildrenOfThePageOrOfTheSelectedBand)
{
    struct Case {
        std::vector<TrptComponent*> Before;
        EditNames After;
    };
    // One selected band yields its own objects, so Data gives Third. One selected object that is
    // not a band yields everything beside it: Second gives First and Second, and Shape, lying on
    // the page itself, gives the page's children. With nothing or several objects selected the
    // page's children are taken.
    const Case cases[] = {
        {{page}, {"Title", "Data", "Shape"}},
        {{}, {"Title", "Data", "Shape"}},
        {{data}, {"Third"}},
        {{second}, {"First", "Second"}},
        {{first, third}, {"Title", "Data", "Shape"}},
        {{shape}, {"Title", "Data", "Shape"}},
    };
    for (const Case& c : cases) {
        selection.Clear();
        // Filled by hand because Select takes an initializer list, and a vector does not convert
        // to one.
        for (TrptComponent* o : c.Before) selection.Add(o);
        EXPECT_TRUE(rptSelectAll(page, &selection));
        EXPECT_EQ(NamesOf(&selection), c.After) << c.Before.size();
    }
    // A band without objects has nothing to select: the selection stays.
    auto* empty = new TrptPageFooter(page);
    // The footer is created after the loop on purpose: as a child of the page it would otherwise
    // appear in the name lists expected above.
    Select({empty});
    EXPECT_FALSE(rptSelectAll(page, &selection));
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Get(0), static_cast<TrptComponent*>(empty));
}

TEST_F(EditCommands, ZOrderMovesAmongSiblingsAndSkipsFixedObjects)
{
    auto* extra = MemoIn(title, "Extra", "");
    // Front is the end of the parent's list. Starting from First, Second, Extra, moving First and
    // then Second to the end leaves Extra, First, Second, so the two keep their relative order.
    Select({first, second});
    rptBringToFront(&selection);
    EXPECT_EQ(NamesOf(title->GetObjects()), (EditNames{"Extra", "First", "Second"}));
    // Objects go to index 0 one after another, in selection order. Extra is already in front of
    // the list and stays, then Second is put before it, giving Second, Extra, First: the last one
    // selected ends up furthest back.
    Select({extra, second});
    rptSendToBack(&selection);
    EXPECT_EQ(NamesOf(title->GetObjects()), (EditNames{"Second", "Extra", "First"}));

    // Second now stands at the start of its band, so a move to the front would show. The
    // restriction holds it there, while Data, selected with it, still moves to the end of the
    // page's list: each object is handled among its own siblings.
    second->SetRestrictions({rfDontMove});
    Select({second, data});
    rptBringToFront(&selection);
    EXPECT_EQ(NamesOf(title->GetObjects()), (EditNames{"Second", "Extra", "First"}));
    EXPECT_EQ(NamesOf(page->GetObjects()), (EditNames{"Title", "Shape", "Data"}));
    // The page has no parent: nothing moves.
    Select({page});
    rptSendToBack(&selection);
    EXPECT_EQ(NamesOf(report->GetObjects()), (EditNames{"Page1"}));
}

TEST_F(EditCommands, FindGoesOnFromTheLastMatch)
{
    struct Case {
        const char* Text;
        bool CaseSensitive;
        EditNames Matches;   // one run each, until nothing is found
    };
    // A run reports an object once, however often it holds the text: Third contains "price" twice
    // but is listed a single time. With case respected, "price" passes over Second, whose text is
    // "unit PRICE".
    const Case cases[] = {
        {"price", false, {"First", "Second", "Third"}},
        {"price", true, {"First", "Third"}},
        {"PRICE", true, {"Second"}},
        {"list", false, {"Third"}},
        {"cost", false, {}},
    };
    for (const Case& c : cases) {
        // The position reached is kept in the search object, so each case needs a new one, and the
        // runs of one case must share it.
        TrptTextSearch search;
        search.FindText = c.Text;
        search.CaseSensitive = c.CaseSensitive;
        EditNames found;
        // The loop ends when a run finds nothing. It therefore depends on each run starting behind
        // the previous match; a run that returned to the same object would keep it going forever.
        for (;;) {
            TrptComponent* selected = nullptr;
            const auto result = search.Run(&objects, [&](TrptComponent* o) { selected = o; },
                                           [] { return raYes; });
            // Replace is not set here, so the raYes callback must not lead to any change.
            EXPECT_FALSE(result.Modified);
            if (!result.Found) break;
            // A fatal check, because the next line dereferences the pointer.
            ASSERT_NE(selected, nullptr);
            found.push_back(selected->GetName());
        }
        EXPECT_EQ(found, c.Matches) << c.Text;
    }
}

TEST_F(EditCommands, ReplaceAsksPerMatchUntilAll)
{
    struct Case {
        std::vector<TrptReplaceAnswer> Answers;
        Integer Questions;
        String First, Second, Third;
        bool Modified;
    };
    // One answer covers the whole object, as "cost list cost" shows for Third. Yes ends the run
    // after First, leaving Second and Third for a later run. No and Cancel also end it after one
    // question, with a match found but nothing modified.
    const Case cases[] = {
        // All on the first question replaces in every later match without asking.
        {{raAll}, 1, "Total cost", "unit cost", "cost list cost", true},
        {{raYes}, 1, "Total cost", "unit PRICE", "price list price", true},
        {{raNo}, 1, "Total price", "unit PRICE", "price list price", false},
        {{raCancel}, 1, "Total price", "unit PRICE", "price list price", false},
    };
    for (const Case& c : cases) {
        // The previous case may have replaced these texts, so they are set again before each run.
        first->SetText(AnsiToWide("Total price"));
        second->SetText(AnsiToWide("unit PRICE"));
        third->SetText(AnsiToWide("price list price"));
        TrptTextSearch search;
        search.FindText = "price";
        search.ReplaceText = "cost";
        search.Replace = true;
        size_t asked = 0;
        // The index is capped at the last answer, so a run that asks too often gets that answer
        // again instead of reading past the vector, and the excess shows in the count of
        // questions.
        const auto result = search.Run(&objects, [](TrptComponent*) {},
                                       [&] { return c.Answers[std::min(asked++, c.Answers.size() - 1)]; });
        EXPECT_TRUE(result.Found);
        EXPECT_EQ(result.Modified, c.Modified);
        EXPECT_EQ(Integer(asked), c.Questions);
        EXPECT_EQ(TextOf(first), c.First);
        EXPECT_EQ(TextOf(second), c.Second);
        EXPECT_EQ(TextOf(third), c.Third);
    }
}

TEST_F(EditCommands, AfterReplacingAllFindNextFindsNothingAndANewFindStartsAgain)
{
    TrptTextSearch search;
    search.FindText = "PRICE";
    search.ReplaceText = "Cost";
    search.Replace = true;
    const auto noSelect = [](TrptComponent*) {};
    // Case is ignored unless asked for, so "PRICE" also matches the lower-case "price" in First
    // and Third.
    EXPECT_TRUE(search.Run(&objects, noSelect, [] { return raAll; }).Modified);
    EXPECT_EQ(TextOf(third), "Cost list Cost");
    EXPECT_FALSE(search.Run(&objects, noSelect, [] { return raAll; }).Found);

    // A new search begins at the first object; objects before the start are not looked at.
    search.FindText = "Cost";
    search.Replace = false;
    // Start is an index into objects and survives between runs, so a new search has to set it back
    // to 0.
    search.Start = 0;
    TrptComponent* selected = nullptr;
    EXPECT_TRUE(search.Run(&objects, [&](TrptComponent* o) { selected = o; }, [] { return raNo; }).Found);
    EXPECT_EQ(selected, first);
    // All three memos contain "Cost" by now, but they lie before this start. Finding nothing shows
    // that the search does not wrap round to the beginning of the list.
    search.Start = objects.IndexOf(static_cast<TrptComponent*>(third)) + 1;
    EXPECT_FALSE(search.Run(&objects, noSelect, [] { return raNo; }).Found);
}

// A text object may hold characters the 8-bit code page has no place for: a search looks
// only at what the code page holds, and a replacement leaves every other character as it was.
TEST_F(EditCommands, ReplaceKeepsTheCharactersTheCodePageCannotHold)
{
    struct Case {
        const char* Name;
        WideString Text;
        WideString Find, Replace;
        bool Found;
        WideString After;
    };
    // The emoji takes two UTF-16 units, and both must survive the replacement. In the third case
    // it stands between two matches, so the text on either side of it has to be replaced without
    // shifting or losing it.
    const Case cases[] = {
        {"a picture character", u"Total price \U0001F600", u"price", u"cost", true, u"Total cost \U0001F600"},
        {"ignoring case among Thai letters", u"\u0E44\u0E17\u0E22 PRICE \u0E44\u0E17\u0E22", u"price", u"cost",
         true, u"\u0E44\u0E17\u0E22 cost \u0E44\u0E17\u0E22"},
        {"double-byte text beside it", u"\u5408\u8BA1 \U0001F600 \u5408\u8BA1", u"\u5408\u8BA1",
         u"\u603B\u6570", true, u"\u603B\u6570 \U0001F600 \u603B\u6570"},
        {"a question mark the text holds", u"a?b\U0001F600", u"?", u"!", true, u"a!b\U0001F600"},
        // The character the code page cannot hold is no question mark.
        {"a question mark the text lacks", u"price \U0001F600", u"?", u"!", false, u"price \U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        first->SetText(c.Text);
        // The other memos are emptied so that Found depends on First alone; their fixture texts
        // contain "price" and would match too.
        second->SetText(u"");
        third->SetText(u"");
        TrptTextSearch search;
        search.FindText = WideToAnsi(c.Find);
        search.ReplaceText = WideToAnsi(c.Replace);
        search.Replace = true;
        const auto result = search.Run(&objects, [](TrptComponent*) {}, [] { return raAll; });
        EXPECT_EQ(result.Found, c.Found);
        WideString after = first->GetText();
        if (after.size() >= 2 && after.compare(after.size() - 2, 2, u"\r\n") == 0) after.resize(after.size() - 2);
        // The comparison is passed as a plain bool, so a failure prints no texts; the trace above
        // tells which case it was.
        EXPECT_TRUE(after == c.After);
    }
}

// Ignoring case, a replacement takes every occurrence the search matched, double-byte
// letters of the code page (Cyrillic, full-width Latin) as well as ASCII ones.
TEST_F(EditCommands, ReplaceIgnoringCaseTakesWhatTheSearchMatched)
{
    struct Case {
        const char* Name;
        WideString Text, Find, After;
    };
    // In the Cyrillic and full-width cases the search text is in mixed case and equals neither
    // word as written, so both replacements depend on case folding beyond ASCII.
    const Case cases[] = {
        {"ASCII", u"Price and PRICE", u"price", u"cost and cost"},
        {"Cyrillic", u"\u043F\u0440\u0438\u0432\u0435\u0442 \u041F\u0420\u0418\u0412\u0415\u0422",
         u"\u041F\u0440\u0438\u0432\u0435\u0442", u"cost cost"},
        {"full-width Latin", u"\uFF41\uFF42 \uFF21\uFF22", u"\uFF21\uFF42", u"cost cost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        first->SetText(c.Text);
        second->SetText(u"");
        third->SetText(u"");
        TrptTextSearch search;
        search.FindText = WideToAnsi(c.Find);
        search.ReplaceText = "cost";
        search.Replace = true;
        // A single Yes replaces both occurrences, since the question is asked per object here and
        // not per occurrence.
        EXPECT_TRUE(search.Run(&objects, [](TrptComponent*) {}, [] { return raYes; }).Found);
        WideString after = first->GetText();
        if (after.size() >= 2 && after.compare(after.size() - 2, 2, u"\r\n") == 0) after.resize(after.size() - 2);
        EXPECT_TRUE(after == c.After);
    }
}

// Replacing in the code puts the replacement in the place of the match, and the next
// match is looked for after the replacement.
TEST(EditCommandsCode, ReplaceTakesThePlaceOfEachMatch)
{
    struct Case {
        const char* Name;
        std::vector<String> Lines;
        String Find, Replace;
        bool CaseSensitive;
        std::vector<TrptReplaceAnswer> Answers;
        Integer Questions;
        std::vector<String> After;
    };
    // In code the question is per match, unlike in memos: Yes changes one occurrence and ends the
    // run, so "yes, then all" uses its first answer and gives "b; a; a;". In "a a" with "aa",
    // looking again inside the replacement would go on without end. In "abcabc abc" the second
    // match begins directly after the inserted "x", so no character may be skipped there.
    const Case cases[] = {
        {"one", {"total := total + 1;"}, "total", "suma", false, {raYes}, 1, {"suma := total + 1;"}},
        {"all after one question", {"total := total + 1;"}, "total", "suma", false, {raAll}, 1,
         {"suma := suma + 1;"}},
        {"yes, then all", {"a; a; a;"}, "a", "b", false, {raYes, raAll}, 1, {"b; a; a;"}},
        {"no changes nothing", {"total := 1;"}, "total", "suma", false, {raNo}, 1, {"total := 1;"}},
        {"cancel changes nothing", {"total := 1;"}, "total", "suma", false, {raCancel}, 1, {"total := 1;"}},
        {"ignoring case", {"Total := TOTAL;"}, "total", "sum", false, {raAll}, 1, {"sum := sum;"}},
        {"matching case", {"Total := total;"}, "total", "sum", true, {raAll}, 1, {"Total := sum;"}},
        // No whole-word option: a match inside a longer name is replaced as well.
        {"inside a word", {"subtotal := total;"}, "total", "sum", false, {raAll}, 1, {"subsum := sum;"}},
        {"on several lines", {"x := 1;", "y := x;", "", "x := y + x;"}, "x", "count", false, {raAll}, 1,
         {"count := 1;", "y := count;", "", "count := y + count;"}},
        {"a longer replacement holding the text", {"a a"}, "a", "aa", false, {raAll}, 1, {"aa aa"}},
        {"a shorter one", {"abcabc abc"}, "abc", "x", false, {raAll}, 1, {"xx x"}},
        {"removing the text", {"x := old + 1;"}, "old + ", "", false, {raAll}, 1, {"x := 1;"}},
        {"between double-byte characters", {"合计 := 合计;"}, "合计", "总数", false, {raAll}, 1, {"总数 := 总数;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TrptCodeText code;
        TStringList lines;
        for (const String& line : c.Lines) lines.Add(line);
        code.SetLines(&lines);
        TrptTextSearch search;
        search.FindText = c.Find;
        search.ReplaceText = c.Replace;
        search.CaseSensitive = c.CaseSensitive;
        search.Replace = true;
        size_t asked = 0;
        const auto result =
            search.RunInCode(code, [&] { return c.Answers[std::min(asked++, c.Answers.size() - 1)]; });
        EXPECT_TRUE(result.Found);
        EXPECT_EQ(Integer(asked), c.Questions);
        std::vector<String> after;
        // Code lines are counted from 1, so the loop includes LineCount itself.
        for (Integer y = 1; y <= code.LineCount(); ++y) after.push_back(code.Line(y));
        EXPECT_EQ(after, c.After);
        // Modified needs no column of its own: it must be true exactly when the lines differ from
        // the input.
        EXPECT_EQ(result.Modified, after != c.Lines);
    }
}

// Tests without the fixture need a suite name of their own, because googletest does not allow TEST
// and TEST_F to share one.
TEST(EditCommandsCode, FindNextGoesOnAfterTheReplacementAndFindsNothingAtTheEnd)
{
    TrptCodeText code;
    TStringList lines;
    lines.Add("total := total + price;");
    code.SetLines(&lines);
    TrptTextSearch search;
    search.FindText = "total";
    // The replacement contains the search text, so a run that resumed at the start of the last
    // match would find it again and produce "total22".
    search.ReplaceText = "total2";
    search.Replace = true;
    const auto yes = [] { return raYes; };
    EXPECT_TRUE(search.RunInCode(code, yes).Modified);
    EXPECT_EQ(code.Line(1), "total2 := total + price;");
    // The caret stands after the replacement; the next run finds the second name.
    EXPECT_EQ(code.GetPos(), TPoint(7, 1));
    EXPECT_TRUE(search.RunInCode(code, yes).Modified);
    EXPECT_EQ(code.Line(1), "total2 := total2 + price;");
    // The line still contains "total" twice, inside both "total2" names. Finding nothing shows
    // that the search in code does not wrap round either.
    EXPECT_FALSE(search.RunInCode(code, yes).Found);

    // Finding without replacing selects the match and changes nothing.
    search.Replace = false;
    search.FindText = "price";
    // Brings the search back to the beginning of the code after the run that reached the end.
    search.Start = 0;
    const auto found = search.RunInCode(code, yes);
    EXPECT_TRUE(found.Found);
    EXPECT_FALSE(found.Modified);
    EXPECT_EQ(code.GetSelText(), "price");
    EXPECT_EQ(code.Line(1), "total2 := total2 + price;");
}

} // namespace
