/*
 * Saves reports to files and streams, loads them back and compares the results, and covers what
 * happens when loading fails. A shared sample report supplies the content, and a fixture registers
 * the test classes and holds a temporary folder. Where a file carries a password, a scoped object
 * replaces the global prompt, so it has to exist before the load that asks. Error boxes open
 * inside the load call, so their answer is queued beforehand and the recorded boxes are examined
 * afterwards. Later tests carry reports through form streams, link them to a preview control and
 * pass them through a registered compressor.
 */
#include "report/rptReport.h"

#include "FormText.h"
#include "TestObjects.h"
#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDataSet.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewControl.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"
#include "report/rptXML.h"
#include "platform/testmain/Utf8.h"
#include "platform/ui/testing/PublishedSweep.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plat::test::U8;

// A failed read is recorded but does not stop the test; the caller goes on with whatever `data`
// holds then.
String ReadFile(const String& name)
{
    String data;
    EXPECT_TRUE(plat::ReadWholeFile(name, data));
    return data;
}

// ASSERT_TRUE leaves only this helper when it fails, so the calling test still runs on and has to
// cope without the file.
void WriteFile(const String& name, const String& data)
{
    ASSERT_TRUE(plat::ReplaceFile(name, data));
}

// Answers the password prompt for as long as it lives.
class PasswordAnswer {
public:
    // `previous` is filled in the initializer list, before the body replaces the global prompt;
    // taken later, it would hold this object's own lambda and the destructor would restore a
    // dangling one.
    explicit PasswordAnswer(std::optional<String> answer) : previous(rptPasswordPrompt)
    {
        // The lambda captures `this` to count the prompts, so the object must stay where it is
        // until the destructor takes the lambda out again.
        rptPasswordPrompt = [this, answer](String& typed) {
            // Counted before the answer is looked at, so a cancelled prompt counts as well.
            ++asked;
            // An empty optional plays a user who cancels: the prompt returns false and `typed`
            // stays as it came.
            if (!answer)
                return false;
            typed = *answer;
            return true;
        };
    }
    // Puts back what was there before, so guards in nested scopes unwind in the right order.
    ~PasswordAnswer() { rptPasswordPrompt = previous; }
    TrptPasswordPrompt previous;
    Integer asked = 0;
};

// A report that uses every part a file holds: pages of the test classes with nested
// children, every property kind, Chinese text, references, datasets, variables, styles,
// a password and a script.
void BuildSample(TrptReport& report)
{
    RegisterTestObjects();
    report.GetReportOptions()->SetName("Sample");
    report.GetReportOptions()->SetAuthor("王");
    report.GetReportOptions()->GetDescription()->Add("第一行");
    report.GetReportOptions()->GetDescription()->Add("second");
    // Because of this password, a test that loads the sample from a file has to keep a
    // PasswordAnswer with the same text alive.
    report.GetReportOptions()->SetPassword("s3cret");
    report.GetPrintOptions()->SetShowDialog(false);
    report.GetPrintOptions()->SetPrinter("PDF");
    report.GetScriptText()->SetText("procedure Memo1OnBeforePrint;\r\nbegin\r\nend;\r\n\r\nbegin\r\n\r\nend.");
    report.OnStartReport = "Start";
    for (const char* name : {"rptDBDataset1", "rptDBDataset2"})
        static_cast<TrptDataSetItem*>(report.GetDataSets()->Add())->SetDataSetName(name);
    // The leading space belongs to the name and must survive the file; the round trip test looks
    // for it at index 0.
    report.GetVariables()->SetVariables(" 合计", Null());
    report.GetVariables()->SetVariables("Total", String("[rptDBDataset1.\"DTotal\"]"));
    TrptStyleItem* style = report.GetStyles()->Add();
    style->SetName("Title");
    style->SetColor(255);
    style->GetFrame()->SetTyp({ftBottom});

    // The objects below get their parent through the constructor and nothing here deletes them.
    // The parents given decide the nesting that the file must reproduce.
    auto* page = new TrptTestPage(&report);
    page->SetName("Page1");
    page->PaperWidth = 297;
    auto* header = new TrptTestBand(page);
    header->SetName("Header1");
    // 718.11 has no exact binary form, unlike the 500.5 and 20.25 used for the view, so the
    // written number has to read back to the same double for the bytes to stay equal.
    header->SetBounds(0, 20, 718.11, 40);
    auto* title = new TrptTestMemo(header);
    title->SetName("Memo1");
    title->SetBounds(0, 0, 400, 20);
    title->TextLines()->SetText(u"估价单 [rptDBDataset2.\"SSaleDan\"]\r\n第 [Page#] 页");
    title->SetStyle("Title");
    auto* view = new TrptTestView(header);
    view->SetName("View1");
    view->SetBounds(500.5, 0, 200, 20.25);
    view->Count = 7;
    view->Shape = tsRound;
    view->Options = {toThird};
    // Quotes, an ampersand and angle brackets would break an XML attribute if they were written
    // unescaped.
    view->Caption = "客户 \"A\" & <B>";
    view->Data = Variant(String("值"));
    // A reference to another object of the same report. After loading it has to point to the new
    // report's Memo1, not to this one.
    view->SetLink(title);
    view->GetHighlight()->Condition = "[x] > 0";
    view->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
    view->GetFrame()->SetWidth(2);
    // Set after the width of the whole frame, so the 3 stands whatever the call before did to the
    // single lines.
    view->GetFrame()->GetBottomLine()->SetWidth(3);
    view->GetLines()->Add("一");
    view->GetLines()->Add("two");
    auto* data = new TrptTestBand(page);
    data->SetName("MasterData1");
    data->SetBounds(0, 100, 718.11, 20);
    // A band inside a band: Memo2 ends up below Page1, MasterData1 and Inner, which tests that
    // parents are restored at depth.
    auto* nested = new TrptTestBand(data);
    nested->SetName("Inner");
    auto* deep = new TrptTestMemo(nested);
    deep->SetName("Memo2");
    TFont font;
    font.SetName("宋体");
    font.SetColor(0);
    font.SetStyle({fsBold});
    deep->SetFont(&font);
    auto* second = new TrptTestPage(&report);
    second->SetName("Page2");
    // Adds the data page in front of the two pages made here, hence the page count of 3 that the
    // tests expect: Data, Page1, Page2.
    report.CheckDataPage();
}

// Loads and saves files with the password answered.
class ReportFiles : public testing::Test {
protected:
    // The files name the test classes in their element names, so the classes have to be known
    // before a test loads one.
    void SetUp() override { RegisterTestObjects(); }
    plat::test::TempDir temp{"rpt-files"};
};

} // namespace

TEST_F(ReportFiles, AMissingFileGivesFalseAndAnEmptyReportSilently)
{
    plat::test::PlatformScope platform;
    TrptReport report(nullptr);
    // The page and the script are there to be lost: without them, the expectations below could not
    // tell a cleared report from an untouched one.
    new TrptTestPage(&report);
    report.GetScriptText()->SetText("x");
    EXPECT_FALSE(report.LoadFromFile(temp.File("none.ru3")));
    EXPECT_EQ(report.GetFileName(), "");
    // Not even the data page is left, unlike after a file that exists but does not parse.
    EXPECT_EQ(report.ChildCount(), 0);
    EXPECT_EQ(report.GetScriptText()->GetText(), "begin\r\n\r\nend.\r\n");
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
    // With the second argument true, the same missing file raises an error instead of returning
    // false.
    EXPECT_THROW(report.LoadFromFile(temp.File("none.ru3"), true), EFOpenError);
}

TEST_F(ReportFiles, AFileThatIsNotReportXmlGivesOneMessage)
{
    plat::test::PlatformScope platform;
    // The octal escapes \3 and \4 are single bytes, so the file starts like a zip archive and has
    // no XML in it.
    WriteFile(temp.File("bad.ru3"), "PK\3\4 not a report");
    TrptReport report(nullptr);
    // Queued before the load, because the message box opens and has to be answered inside
    // LoadFromFile.
    plat::test::AnswerNextDialog(mrOk);
    EXPECT_FALSE(report.LoadFromFile(temp.File("bad.ru3")));
    EXPECT_EQ(report.GetErrorLog()->GetText(), "Invalid file format\r\n");
    // The name stays set although the load failed; for a file that does not exist it ends up
    // empty.
    EXPECT_EQ(report.GetFileName(), temp.File("bad.ru3"));
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "错误");
    // The box shows one heading line followed by the text of the error log, including its final
    // line break.
    EXPECT_EQ(boxes[0].text, "发生下列的错误:\r\nInvalid file format\r\n");
}

TEST_F(ReportFiles, AReadErrorLeavesNothingHalfBuilt)
{
    // The band B is still open when the page's end tag comes. By then the script attribute, the
    // page and the band have all been seen, so each of them could be left behind.
    WriteFile(temp.File("cut.ru3"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                    "<TrptReport ScriptText.Text=\"begin x end.\">"
                                    "<TrptTestPage Name=\"Page1\"><TrptTestBand Name=\"B\"></TrptTestPage>"
                                    "</TrptReport>");
    TrptReport report(nullptr);
    // In silent mode the error goes to the log only, so no dialog answer is needed here.
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    EXPECT_FALSE(report.LoadFromFile(temp.File("cut.ru3")));
    ASSERT_EQ(report.ChildCount(), 1);   // the data page every report has
    EXPECT_TRUE(dynamic_cast<TrptDataPage*>(report.Child(0)));
    EXPECT_EQ(report.Child(0)->GetName(), "Data");
    // The default script, not the "begin x end." of the broken file: the root's attributes are
    // dropped along with the objects.
    EXPECT_EQ(report.GetScriptText()->GetText(), "begin\r\n\r\nend.\r\n");
    EXPECT_EQ(report.GetErrorLog()->GetText(), "Invalid file format\r\n");

    // In this mode the parse error reaches the caller as an exception; the mismatched tags a and b
    // below provoke it.
    report.GetEngineOptions()->SetNewSilentMode(simReThrow);
    TStringStream cut("<?xml version=\"1.0\"?><TrptReport><a></b></TrptReport>");
    EXPECT_THROW(report.LoadFromStream(&cut), Exception);
}

// The designer reading back its own copy of the report (an undo) keeps the report when
// the copy does not read, and says why in one message; a file read keeps nothing of a
// report that did not read but its data page.
TEST_F(ReportFiles, AReloadThatDoesNotReadKeepsTheReport)
{
    const String cut = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<TrptReport><TrptTestPage Name=\"Other\"><TrptTestBand Name=\"B\"></TrptTestPage></TrptReport>";
    // The same broken text is read twice, and only the Reloading flag differs. The expectations
    // compare with the flag itself, so one line serves both outcomes.
    for (bool reloading : {false, true}) {
        SCOPED_TRACE(reloading);
        plat::test::PlatformScope platform;
        TrptReport report(nullptr);
        auto* page = new TrptTestPage(&report);
        page->SetName("Page1");
        new TrptTestBand(page);
        report.Reloading = reloading;
        plat::test::AnswerNextDialog(mrOk);
        TStringStream stream(cut);
        report.LoadFromStream(&stream);
        EXPECT_EQ(report.FindObject("Page1") != nullptr, reloading);
        // Compares addresses: on a reload the very same page object has to remain, not an equal
        // one built anew. Without Reloading the lookup gives null, so the comparison is false.
        EXPECT_EQ(page == report.FindObject("Page1"), reloading);
        EXPECT_EQ(report.FindObject("Other"), nullptr);
        // Expected in both rounds, although the test never creates a data page itself.
        EXPECT_NE(report.FindObject("Data"), nullptr);
        ASSERT_EQ(plat::test::MessageBoxes().size(), 1u);
        EXPECT_EQ(plat::test::MessageBoxes().back().text, "发生下列的错误:\r\nInvalid file format\r\n");
    }
}

// Files whose declaration ends right after "version=": a template, and a variables
// file, a style file and a wizard style sheet (the first byte of each of those saved
// inputs picks the reader, in that order). Every reader reads them: the version is
// what stands there, shorter than "1.0".
TEST_F(ReportFiles, ACutDeclarationReadsInEveryReader)
{
    const String data = String(TALO_TEST_DATA) + "/";
    TrptReport report(nullptr);
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    EXPECT_TRUE(report.LoadFromFile(data + "ru3-header-version-cut.ru3"));
    // A true result alone would not show that the reader had nothing to complain about; the empty
    // log does.
    EXPECT_EQ(report.GetErrorLog()->GetText(), "");

    const struct {
        const char* file;
        // The raw byte value 0, 1 or 2 that the saved input starts with, not a digit character.
        char reader;
        // Each lambda loads into a temporary object, which lives until the load call has returned.
        std::function<void(TStream*)> load;
    } cases[] = {
        {"rd3-header-version-cut.bin", 0, [](TStream* s) { TrptVariables().LoadFromStream(s); }},
        {"rs3-header-version-cut.bin", 1, [](TStream* s) { TrptStyles(nullptr).LoadFromStream(s); }},
        {"wizstyle-header-version-cut.bin", 2, [](TStream* s) { TrptStyleSheet().LoadFromStream(s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const String saved = ReadFile(data + c.file);
        // Makes sure that the input belongs to this reader before its first byte is cut off; what
        // follows that byte is the text the reader gets.
        ASSERT_EQ(saved[0], c.reader);
        TStringStream stream(saved.substr(1));
        EXPECT_NO_THROW(c.load(&stream));
    }
}

// Report elements inside a report (600 side by side, 200 nested, and a mutated file of
// nested ones): each is left out with its contents, so reading costs what the file's
// size does. The report ends up with nothing but the data page every report has.
TEST_F(ReportFiles, AReportInsideAReportIsLeftOut)
{
    // The count is tested first, so Get(0) is reached only when there is exactly one element.
    auto onlyTheDataPage = [](TrptReport& report) {
        TList* all = report.GetAllObjects();
        return all->Count() == 1 && dynamic_cast<TrptDataPage*>(static_cast<TObject*>(all->Get(0)));
    };
    for (const char* file :
         {"ru3-600-nested-reports-1.3GB.ru3", "ru3-200-deep-reports-7s.ru3", "ru3-fuzzpy-hang-original.ru3"}) {
        SCOPED_TRACE(file);
        TrptReport report(nullptr);
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        // Leaving elements out is not a failure: the load still returns true and the log carries
        // the notice.
        EXPECT_TRUE(report.LoadFromFile(String(TALO_TEST_DATA) + "/" + file));
        EXPECT_TRUE(onlyTheDataPage(report));
        // The whole log is compared, so the notice has to appear exactly once per file, even for
        // the one with 600 reports.
        EXPECT_EQ(report.GetErrorLog()->GetText(), "TrptReport cannot stand inside a report and is left out\r\n");
    }
}

TEST_F(ReportFiles, SaveOpenSaveGivesIdenticalBytes)
{
    // Has to outlive every load in this test, since the sample carries this password.
    PasswordAnswer answer(String("s3cret"));
    TrptReport report(nullptr);
    BuildSample(report);
    report.SaveToFile(temp.File("a.ru3"));
    const String first = ReadFile(temp.File("a.ru3"));
    // Cuts at the first carriage return, which leaves the declaration line alone.
    EXPECT_EQ(first.substr(0, first.find('\r')), "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");

    TrptReport loaded(nullptr);
    ASSERT_TRUE(loaded.LoadFromFile(temp.File("a.ru3")));
    // One load, one prompt; a second question for the same file would show up here.
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(loaded.GetErrorLog()->Count(), 0) << loaded.GetErrorLog()->GetText();
    loaded.SaveToFile(temp.File("b.ru3"));
    // The comparison covers the password attribute too, so the loaded report has to write the same
    // stored form that it read.
    EXPECT_EQ(ReadFile(temp.File("b.ru3")), first);

    // The same through streams, and what the file brought back.
    TStringStream stream;
    loaded.SaveToStream(&stream);
    EXPECT_EQ(stream.DataString(), first);
    TrptReport again(nullptr);
    // Saving leaves the position behind the last byte; without the rewind the load would find
    // nothing to read.
    stream.SetPosition(0);
    again.LoadFromStream(&stream);
    TStringStream third;
    again.SaveToStream(&third);
    EXPECT_EQ(third.DataString(), first);

    // Byte equality would also hold if saving and loading lost the same thing each time, so the
    // content is now checked value by value.
    EXPECT_EQ(again.GetPagesCount(), 3);
    EXPECT_EQ(again.GetPages(0)->GetName(), "Data");
    auto* view = dynamic_cast<TrptTestView*>(again.FindObject("View1"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Caption, "客户 \"A\" & <B>");
    // Resolved inside the new report: the link must be the Memo1 that was loaded with it.
    EXPECT_EQ(view->Link, again.FindObject("Memo1"));
    EXPECT_EQ(again.FindObject("Memo1")->TextLines()->GetStrings(0), u"估价单 [rptDBDataset2.\"SSaleDan\"]");
    EXPECT_EQ(again.FindObject("Memo2")->GetParent()->GetName(), "Inner");
    EXPECT_EQ(again.GetDataSets()->GetItem(1)->GetDataSetName(), "rptDBDataset2");
    EXPECT_EQ(again.GetVariables()->GetVariables("Total").AsString(), "[rptDBDataset1.\"DTotal\"]");
    EXPECT_EQ(again.GetVariables()->GetItem(0)->GetName(), " 合计");
    EXPECT_EQ(again.GetStyles()->Find("Title")->GetColor(), 255);
    EXPECT_EQ(again.GetReportOptions()->GetDescription()->GetText(), "第一行\r\nsecond\r\n");
    // Compared with the source's own GetText, because reading the text back ends it with a line
    // break that the text given to SetText lacks.
    EXPECT_EQ(again.GetScriptText()->GetText(), report.GetScriptText()->GetText());
    EXPECT_EQ(again.OnStartReport, "Start");
    EXPECT_EQ(again.GetPrintOptions()->GetPrinter(), "PDF");
}

TEST_F(ReportFiles, AHandWrittenNewFormatTemplateIsStableAfterOneSave)
{
    // Laid out unlike the saver's output, with bare line feeds, indentation and few attributes per
    // object. The width uses a decimal comma, and quotes appear as character references.
    const String file =
        U8(u8"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
           u8"<TrptReport Version=\"4.7.45\" PrintOptions.ShowDialog=\"False\" ReportOptions.Name=\"估价\" "
           u8"ScriptLanguage=\"PascalScript\" ScriptText.Text=\"begin&#13;&#10;&#13;&#10;end.\" "
           u8"PropData=\"08446174617365747301010C1C00000020446174615365744E616D653D2272707444424461746173"
           u8"657431220000095661726961626C65730100055374796C650100\">\n"
           u8"  <TrptDataPage Name=\"Data\" Left=\"0\" Top=\"0\" Width=\"1000\" Height=\"1000\"/>\n"
           u8"  <TrptTestPage Name=\"Page1\" PaperWidth=\"210\">\n"
           u8"    <TrptTestBand Name=\"PageHeader1\" Left=\"0\" Top=\"20\" Width=\"718,11\" Height=\"40\">\n"
           u8"      <TrptTestMemo Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"400\" Height=\"20\" "
           u8"Text=\"估价 [rptDBDataset1.&#34;SSaleDan&#34;]\"/>\n"
           u8"      <TrptTestView Name=\"Memo2\" Left=\"500\" Caption=\"页 &lt;1&gt;\" Link=\"Memo1\"/>\n"
           u8"    </TrptTestBand>\n"
           u8"  </TrptTestPage>\n"
           u8"</TrptReport>\n");
    WriteFile(temp.File("hand.ru3"), file);
    TrptReport report(nullptr);
    ASSERT_TRUE(report.LoadFromFile(temp.File("hand.ru3")));
    EXPECT_EQ(report.GetReportOptions()->GetName(), "估价");
    auto* view = dynamic_cast<TrptTestView*>(report.FindObject("Memo2"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Caption, "页 <1>");
    // The file says "718,11", so the reader has to take a comma as the decimal separator.
    EXPECT_EQ(report.FindObject("PageHeader1")->GetWidth(), 718.11);
    EXPECT_EQ(report.GetDataSets()->GetItem(0)->GetDataSetName(), "rptDBDataset1");

    report.SaveToFile(temp.File("once.ru3"));
    // The first save may differ from the hand-written text; only the saves after it have to agree
    // with each other.
    const String once = ReadFile(temp.File("once.ru3"));
    TrptReport reopened(nullptr);
    ASSERT_TRUE(reopened.LoadFromFile(temp.File("once.ru3")));
    EXPECT_EQ(reopened.GetReportOptions()->GetName(), "估价");
    reopened.SaveToFile(temp.File("twice.ru3"));
    EXPECT_EQ(ReadFile(temp.File("twice.ru3")), once);
}

TEST_F(ReportFiles, PasswordsAreStoredAsASaltedHash)
{
    plat::test::PlatformScope platform;
    TrptReport report(nullptr);
    report.GetReportOptions()->SetPassword("a");
    report.SaveToFile(temp.File("p.ru3"));
    // Reads the attribute through the plain XML document, so no report is loaded and nobody is
    // asked for the password.
    TrptXMLDocument document;
    {
        // The inner block closes the file before the loads below open it again.
        TFileStream stream(temp.File("p.ru3"), fmOpenRead);
        document.LoadFromStream(&stream);
    }
    const String stored = document.GetRoot()->GetProp("ReportOptions.Password");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    // The older encoding of "a" is "W", as OlderFilesStoreThePasswordShiftedByTen shows, and it
    // must not appear in what is stored.
    EXPECT_EQ(stored.find(rptEncodePassword("a")), String::npos);
    EXPECT_TRUE(VerifyPasswordHash("a", stored));
    EXPECT_FALSE(VerifyPasswordHash("b", stored));
    // The report on which the password was set still knows the plain text after saving; only the
    // file holds the hash.
    EXPECT_EQ(report.GetReportOptions()->GetEnteredPassword(), "a");

    {
        PasswordAnswer answer(String("b"));
        plat::test::AnswerNextDialog(mrOk);
        TrptReport wrong(nullptr);
        // Gives the report something to lose: a wrong password has to leave it with no children at
        // all.
        new TrptTestPage(&wrong);
        EXPECT_FALSE(wrong.LoadFromFile(temp.File("p.ru3")));
        EXPECT_EQ(wrong.ChildCount(), 0);
        EXPECT_EQ(wrong.GetErrorLog()->GetText(), "Invalid password\r\n");
        ASSERT_EQ(plat::test::MessageBoxes().size(), 1u);
        EXPECT_EQ(plat::test::MessageBoxes()[0].text, "发生下列的错误:\r\nInvalid password\r\n");
    }
    {
        PasswordAnswer cancelled(std::nullopt);
        // Cancelling the prompt is expected to end in an error box too, so an answer is queued for
        // it.
        plat::test::AnswerNextDialog(mrOk);
        TrptReport report2(nullptr);
        EXPECT_FALSE(report2.LoadFromFile(temp.File("p.ru3")));
        // Asked once and not again after the refusal.
        EXPECT_EQ(cancelled.asked, 1);
    }
    // Lives to the end of the test, so its count also covers the CheckPassword call and the file
    // without a password.
    PasswordAnswer right(String("a"));
    TrptReport opened(nullptr);
    EXPECT_TRUE(opened.LoadFromFile(temp.File("p.ru3")));
    // After the right answer the report holds the plain text again, although the file has only the
    // hash.
    EXPECT_EQ(opened.GetReportOptions()->GetPassword(), "a");
    EXPECT_TRUE(opened.GetReportOptions()->CheckPassword());   // entered already
    EXPECT_EQ(right.asked, 1);

    // A report without a password asks nothing.
    TrptReport open(nullptr);
    open.SaveToFile(temp.File("open.ru3"));
    EXPECT_TRUE(open.LoadFromFile(temp.File("open.ru3")));
    EXPECT_EQ(right.asked, 1);
}

TEST_F(ReportFiles, ARunKeepsThePasswordOfAReportReadWithoutIt)
{
    // Fetches the attribute as it stands in the file, without going through a report that could
    // ask or convert.
    const auto storedPassword = [&](const String& file) {
        TrptXMLDocument document;
        TFileStream stream(temp.File(file), fmOpenRead);
        document.LoadFromStream(&stream);
        return document.GetRoot()->GetProp("ReportOptions.Password");
    };
    {
        TrptReport report(nullptr);
        report.GetReportOptions()->SetPassword("a");
        report.SaveToFile(temp.File("p.ru3"));
    }
    const String stored = storedPassword("p.ru3");
    ASSERT_TRUE(IsPasswordHash(stored)) << stored;
    // The run is tried with DestroyForms on and off; the password has to survive both.
    for (const bool destroyForms : {true, false}) {
        SCOPED_TRACE(destroyForms);
        // Read thread safe: nobody is asked, the report knows only the stored form.
        TrptReport report(nullptr);
        // Has to be set before the load, since it decides whether the load asks. No PasswordAnswer
        // is installed in this test.
        report.GetEngineOptions()->SetThreadSafe(true);
        ASSERT_TRUE(report.LoadFromFile(temp.File("p.ru3")));
        report.GetEngineOptions()->SetDestroyForms(destroyForms);
        new TrptReportPage(&report);
        report.PrepareReport();
        EXPECT_TRUE(report.GetReportOptions()->HasPassword());
        report.SaveToFile(temp.File("after-run.ru3"));
        // The report never learned the plain text, so it cannot compute the hash anew; the
        // attribute has to be carried through the run unchanged.
        EXPECT_EQ(storedPassword("after-run.ru3"), stored);
    }
}

TEST_F(ReportFiles, OlderFilesStoreThePasswordShiftedByTen)
{
    // 'a' is 97, and 97 - 10 = 87 is 'W'.
    EXPECT_EQ(rptEncodePassword("a"), "W");
    // Bytes wrap below zero: 5 - 10 = -5, which is 251 or 0xFB as a byte. Decoding adds the ten
    // and wraps back to 5.
    EXPECT_EQ(rptEncodePassword("\x05"), "\xFB");
    EXPECT_EQ(rptDecodePassword("\xFB"), "\x05");
    // The first byte wraps when it is encoded, the other two do not: 5, 'p', 'w' become 0xFB, 'f',
    // 'm'.
    const String password = String("\x05") + "pw";
    WriteFile(temp.File("old.ru3"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TrptReport ReportOptions.Password=\"" +
                                        EscapeReportXMLText(rptEncodePassword(password)) + "\"/>");
    PasswordAnswer answer(password);
    TrptReport report(nullptr);
    EXPECT_TRUE(report.LoadFromFile(temp.File("old.ru3")));
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(report.GetReportOptions()->GetPassword(), password);
    report.SaveToFile(temp.File("new.ru3"));
    // Loading accepts the old form, but the next save no longer writes it.
    EXPECT_EQ(ReadFile(temp.File("new.ru3")).find(EscapeReportXMLText(rptEncodePassword(password))), String::npos);
}

TEST_F(ReportFiles, WhatAFileCannotChange)
{
    // Each value differs from what the report is expected to have where the file has no say.
    // Version, IniFile, the two progress flags, StoreInDFM, MaxMemSize, NewSilentMode and Zoom
    // stay as they were; the other attributes are taken over.
    WriteFile(temp.File("opts.ru3"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<TrptReport Version=\"9.9\" IniFile=\"other.ini\" OldStyleProgress=\"True\" ShowProgress=\"False\" "
              "StoreInDFM=\"False\" EngineOptions.ConvertNulls=\"False\" EngineOptions.DoublePass=\"True\" "
              "EngineOptions.MaxMemSize=\"99\" EngineOptions.NewSilentMode=\"simReThrow\" "
              "PreviewOptions.Zoom=\"3\" PreviewOptions.OutlineVisible=\"True\" PreviewOptions.OutlineWidth=\"200\" "
              "PreviewOptions.PagesInCache=\"9\" PrintOptions.Copies=\"3\"/>");
    TrptReport report(nullptr);
    // Attributes that are not taken over do not make the load fail.
    EXPECT_TRUE(report.LoadFromFile(temp.File("opts.ru3")));
    EXPECT_EQ(report.GetVersion(), "4.7.45");
    EXPECT_EQ(report.GetIniFileName(), "\\Software\\Vellumor");
    EXPECT_FALSE(report.GetOldStyleProgress());
    EXPECT_TRUE(report.GetShowProgress());
    EXPECT_TRUE(report.GetStoreInDFM());
    EXPECT_FALSE(report.GetEngineOptions()->GetConvertNulls());
    EXPECT_TRUE(report.GetEngineOptions()->GetDoublePass());
    EXPECT_EQ(report.GetEngineOptions()->GetMaxMemSize(), 10);
    EXPECT_EQ(report.GetEngineOptions()->GetNewSilentMode(), simMessageBoxes);
    EXPECT_EQ(report.GetPreviewOptions()->GetZoom(), 1);
    EXPECT_TRUE(report.GetPreviewOptions()->GetOutlineVisible());
    EXPECT_EQ(report.GetPreviewOptions()->GetOutlineWidth(), 200);
    EXPECT_EQ(report.GetPreviewOptions()->GetPagesInCache(), 9);
    EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 3);
}

TEST_F(ReportFiles, AnAncestorGivenByAnAbsoluteNameIsStoredRelativeToTheFile)
{
    ASSERT_TRUE(ForceDirectories(temp.File("sub")));
    struct Case {
        String parent;
        String stored;
    };
    // Names are relative to the folder "sub", where the child is saved: one level up gives "..\\",
    // the same folder gives the bare name, a folder below gives "deeper\\". A name on another root
    // stays absolute, and a name that is relative already stays as it is.
    const Case cases[] = {
        {temp.File("Parent.ru3"), "..\\Parent.ru3"},
        {temp.File("sub/Parent.ru3"), "Parent.ru3"},
        {temp.File("sub/deeper/Parent.ru3"), "deeper\\Parent.ru3"},
        {"D:\\Rep\\Parent.ru3", "D:\\Rep\\Parent.ru3"},
        {"Parent.ru3", "Parent.ru3"},
    };
    ASSERT_TRUE(ForceDirectories(temp.File("sub/deeper")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TrptReport report(nullptr);
        // None of the ancestor files exists while this loop runs; in silent mode that cannot bring
        // up a box.
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        report.SetParentReport(c.parent);
        report.SaveToFile(temp.File("sub/Child.ru3"));
        // Saving changes the property of the report in memory as well, not just the text in the
        // file.
        EXPECT_EQ(report.GetParentReport(), c.stored);
        const String file = ReadFile(temp.File("sub/Child.ru3"));
        EXPECT_NE(file.find("ParentReport=\"" + c.stored + "\""), String::npos) << file;
    }
    // The stored name finds the ancestor again.
    TrptReport parent(nullptr);
    (new TrptTestPage(&parent))->SetName("Inherited");
    parent.SaveToFile(temp.File("Parent.ru3"));
    TrptReport child(nullptr);
    child.GetEngineOptions()->SetNewSilentMode(simSilent);
    child.SetParentReport(temp.File("Parent.ru3"));
    child.SaveToFile(temp.File("sub/Child.ru3"));
    TrptReport again(nullptr);
    again.GetEngineOptions()->SetNewSilentMode(simSilent);
    // "..\\Parent.ru3" has to be resolved from the folder of the child file, which leads from
    // "sub" back to the file saved above.
    EXPECT_TRUE(again.LoadFromFile(temp.File("sub/Child.ru3")));
    EXPECT_EQ(again.GetParentReport(), "..\\Parent.ru3");
    EXPECT_NE(again.FindObject("Inherited"), nullptr);
    EXPECT_EQ(again.GetErrorLog()->Count(), 0);
}

TEST_F(ReportFiles, TheDataPageComesFirstAndTakesTheDialogComponents)
{
    TComponent form(nullptr);
    TrptReport report(&form);
    auto* page = new TrptTestPage(&report);
    // Takes the name "Data" with a page of another class, so the real data page has to be told by
    // its class and gets the name "DataPage1".
    page->SetName("Data");
    // One dataset stands on an ordinary page and one directly in the report; both have to move to
    // the data page.
    auto* first = new TrptDataSet(page);
    auto* second = new TrptDataSet(&report);
    report.CheckDataPage();
    auto* data = report.GetPages(0);
    ASSERT_TRUE(dynamic_cast<TrptDataPage*>(data));
    EXPECT_EQ(data->GetName(), "DataPage1");
    EXPECT_EQ(first->GetParent(), data);
    EXPECT_EQ(first->GetLeft(), 60);
    EXPECT_EQ(first->GetTop(), 20);
    EXPECT_EQ(second->GetParent(), data);
    // The components are set out in a row: the second stands 64 to the right of the first, 60 + 64
    // = 124.
    EXPECT_EQ(second->GetLeft(), 124);
    EXPECT_FALSE(first->ObjectStyle.Contains(osOutput));
    EXPECT_EQ(data->GetWidth(), 1000);
    report.CheckDataPage();   // there is one now
    // The data page and the test page. The second call added no page, and the dataset that stood
    // directly in the report is no longer its child.
    EXPECT_EQ(report.ChildCount(), 2);
}

TEST_F(ReportFiles, SettingsStoreAndProgress)
{
    plat::test::TempRegistry registry;
    TrptReport report(nullptr);
    // With no ini name set, settings go to the registry: the section becomes a key below
    // \Software\Vellumor and the entry a value in it.
    report.GetIniFile()->WriteString("Preview", "Zoom", "2");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Vellumor\\Preview", false));
    EXPECT_EQ(reg.ReadString("Zoom"), "2");
    // From here on GetIniFile has to hand out a store for this file instead of the registry one.
    report.SetIniFileName(temp.File("report.ini"));
    report.GetIniFile()->WriteString("Preview", "Zoom", "3");
    // Read through a separate object, so the value must have reached the file while the report
    // still holds its own store.
    EXPECT_EQ(TIniFile(temp.File("report.ini")).ReadString("Preview", "Zoom", ""), "3");

    std::vector<Integer> seen;
    report.OnProgress = [&](TrptReport*, TrptProgressType kind, Integer progress) {
        // Packs kind and progress into one number: ptPrinting with progress 4 gives 2 * 100 + 4 =
        // 204.
        seen.push_back(Integer(kind) * 100 + progress);
    };
    report.DoProgress(ptPrinting, 4);
    report.GetEngineOptions()->SetThreadSafe(true);
    report.DoProgress(ptPrinting, 5);
    // Only the first call arrives; once the report is thread safe, DoProgress with 5 does not fire
    // the event.
    EXPECT_EQ(seen, std::vector<Integer>{204});
}

TEST_F(ReportFiles, TheReportInAFormStream)
{
    // The report written as a component of a form stream and read into another one.
    auto copyThroughFormStream = [](TrptReport& source, TrptReport& target) {
        TMemoryStream stream;
        WriteComponent(&stream, &source);
        // Writing left the position at the end, so reading has to start over from the first byte.
        stream.SetPosition(0);
        ReadComponent(&stream, &target);
    };
    TrptReport report(nullptr);
    report.SetName("Report1");
    BuildSample(report);
    TrptReport copy(nullptr);
    copyThroughFormStream(report, copy);
    EXPECT_EQ(copy.GetPagesCount(), 3);
    EXPECT_NE(copy.FindObject("Memo2"), nullptr);
    // The parent must be the Inner of the copy, so the nesting survives the form stream as it does
    // the file.
    EXPECT_EQ(copy.FindObject("Memo2")->GetParent(), copy.FindObject("Inner"));
    EXPECT_EQ(copy.GetDataSets()->GetCount(), 2);
    EXPECT_EQ(copy.GetStyles()->Find("Title")->GetColor(), 255);

    report.SetStoreInDFM(false);
    TrptReport empty(nullptr);
    copyThroughFormStream(report, empty);
    // With StoreInDFM off the stream carries none of the content, and the target does not even
    // gain a data page.
    EXPECT_EQ(empty.GetPagesCount(), 0);
    EXPECT_EQ(empty.GetDataSets()->GetCount(), 0);
}

namespace {

// A form whose report's host events are set to its published methods.
class TtestReportHost : public TComponent {
    TALO_CLASS(TtestReportHost, TComponent)
public:
    using TComponent::TComponent;
    // Offers the owned components to the stream writer; without it the report would be missing
    // from the form text.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override { rpttest::OwnedChildren(this, Proc, Root); }
    void ReportNotify(TObject*) { seen.push_back("notify"); }
    void ReportBuild(TrptPage*) { seen.push_back("build"); }
    void ReportBeforeConnect(TrptCustomDatabase*, bool& Connected)
    {
        // Changes the caller's variable, so the test can see that the argument passes through the
        // event by reference.
        Connected = false;
        seen.push_back("connect");
    }
    void ReportAfterDisconnect(TrptCustomDatabase*) { seen.push_back("disconnect"); }
    Variant ReportFunction(const String& Name, Variant&)
    {
        seen.push_back("function " + Name);
        return Variant(1);
    }
    // Kept per object, which shows whether a call reached the form that was read or the original.
    std::vector<String> seen;
};

} // namespace

// The report's host events are published: a form file that binds them to the form's
// methods writes and reads them, and the events call the methods of the form read.
TEST_F(ReportFiles, HostEventsTravelInAFormFile)
{
    using H = TtestReportHost;
    // Events are bound and streamed by method name, so the names have to be published before the
    // first binding is set or read.
    plat::Published<H>()
        .Method("ReportNotify", &H::ReportNotify)
        .Method("ReportBuild", &H::ReportBuild)
        .Method("ReportBeforeConnect", &H::ReportBeforeConnect)
        .Method("ReportAfterDisconnect", &H::ReportAfterDisconnect)
        .Method("ReportFunction", &H::ReportFunction);
    // Three events share ReportNotify: a binding belongs to the event, and one method can serve
    // several.
    const std::pair<const char*, const char*> bindings[] = {
        {"OnBeginDoc", "ReportNotify"},
        {"OnAfterScriptCompile", "ReportNotify"},
        {"OnEndDoc", "ReportNotify"},
        {"OnManualBuild", "ReportBuild"},
        {"OnBeforeConnect", "ReportBeforeConnect"},
        {"OnAfterDisconnect", "ReportAfterDisconnect"},
        {"OnUserFunction", "ReportFunction"},
    };
    H host(nullptr);
    host.SetName("Host");
    auto* report = new TrptReport(&host);
    report->SetName("Report1");
    for (const auto& [event, method] : bindings)
        SetMethodProp(report, event, TMethod{&host, method});

    const String form = plat::test::FormText(&host);
    for (const auto& [event, method] : bindings)
        EXPECT_NE(form.find(String(event) + " = " + method), String::npos) << form;

    H read(nullptr);
    plat::test::ReadFormText(form, &read);
    auto* copy = dynamic_cast<TrptReport*>(read.FindComponent("Report1"));
    ASSERT_NE(copy, nullptr);
    for (const auto& [event, method] : bindings)
        EXPECT_EQ(GetMethodProp(copy, event).Name, method) << event;
    // Just one of the three events bound to ReportNotify is fired, so "notify" is expected once in
    // the list.
    copy->OnBeginDoc(copy);
    // The handlers of this form ignore their sender, so null will do here and in the calls below.
    copy->OnManualBuild(nullptr);
    bool connected = true;
    copy->OnBeforeConnect(nullptr, connected);
    EXPECT_FALSE(connected);
    copy->OnAfterDisconnect(nullptr);
    Variant params;
    EXPECT_EQ(copy->OnUserFunction("F", params).AsInteger(), 1);
    EXPECT_EQ(read.seen, (std::vector<String>{"notify", "build", "connect", "disconnect", "function F"}));
    // The copy's events must have called the methods of `read`; an entry here would mean they
    // still point at the form that was written.
    EXPECT_TRUE(host.seen.empty());
}

// A report file never names the preview control (it belongs to a form, see
// PreviewControlFile). Every report linked to a control forgets it when the control goes,
// also one whose link another report took over since.
TEST_F(ReportFiles, LinkedReportsForgetThePreviewWhenItGoes)
{
    plat::test::PlatformScope platform;
    // On the heap, because the form has to go in the middle of the test while both reports live
    // on.
    auto* shelf = new TForm(nullptr);
    auto* shared = new TrptPreview(shelf);
    shared->SetParent(shelf);
    TrptReport first(nullptr), second(nullptr);
    new TrptReportPage(&first);
    new TrptReportPage(&second);
    first.SetPreview(shared);

    TMemoryStream file;
    first.SaveToStream(&file);
    // Built from pointer and length, as the stream's memory need not end with a zero byte.
    const String xml(static_cast<const char*>(file.Memory()), size_t(file.GetSize()));
    EXPECT_EQ(xml.find("Preview="), String::npos) << xml;

    second.SetPreview(shared);
    EXPECT_EQ(first.GetPreview(), shared);
    // The control points back to one report only, now the second, while the first still points to
    // the control. That back pointer alone would not lead to the first report when the control
    // goes.
    EXPECT_EQ(shared->Report, &second);
    delete shelf;
    EXPECT_EQ(first.GetPreview(), nullptr);
    EXPECT_EQ(second.GetPreview(), nullptr);
    first.GetEngineOptions()->SetNewSilentMode(simSilent);
    second.GetEngineOptions()->SetNewSilentMode(simSilent);
    // A run after the control is gone would come upon any link left behind.
    EXPECT_TRUE(first.PrepareReport());
    EXPECT_TRUE(second.PrepareReport());
}

namespace {

// A compressor of the protocol report files go through when one is registered.
class TtestZip : public TrptCustomCompressor {
    TALO_CLASS(TtestZip, TrptCustomCompressor)
public:
    using TrptCustomCompressor::TrptCustomCompressor;
    bool Decompress(TStream* Source) override
    {
        Byte first = 0;
        // Looks at one byte and steps back, so the source stands where it was, whether the reader
        // unpacks it or takes it as plain XML.
        Source->ReadBuffer(&first, 1);
        Source->Seek(-1, soCurrent);
        // 0x78 is the usual first byte of a zlib stream. XML starts with '<', which is 0x3C, so
        // false reports that the source is not packed.
        if (first != 0x78)
            return false;
        ZDecompressStream(Source, GetStream());
        return true;
    }
    void Compress(TStream* Dest) override
    {
        // The stream has just been filled and stands at its end; without the rewind there would be
        // nothing to compress.
        GetStream()->SetPosition(0);
        ZCompressStream(GetStream(), Dest);
    }
};

} // namespace

TEST_F(ReportFiles, ARegisteredCompressorPacksCompressedReports)
{
    // Registered for both reports, so the difference in their output comes from the Compressed
    // option alone.
    rptCompressorClassRef = TtestZip::StaticClass();
    TrptReport report(nullptr);
    report.GetReportOptions()->SetCompressed(true);
    report.GetReportOptions()->SetName("zipped");
    TStringStream packed;
    report.SaveToStream(&packed);
    TrptReport plain(nullptr);
    plain.GetReportOptions()->SetName("plain");
    TStringStream unpacked;
    plain.SaveToStream(&unpacked);

    TrptReport loaded(nullptr);
    packed.SetPosition(0);
    loaded.LoadFromStream(&packed);
    unpacked.SetPosition(0);
    TrptReport loadedPlain(nullptr);
    // Plain XML has to load with the compressor still registered: Decompress declines it and the
    // reader takes the text as it is.
    loadedPlain.LoadFromStream(&unpacked);
    // The reference is global; left set, it would send the report files of later tests through
    // this class.
    rptCompressorClassRef = nullptr;
    EXPECT_EQ(Byte(packed.DataString()[0]), 0x78);
    EXPECT_EQ(unpacked.DataString().substr(0, 5), "<?xml");
    EXPECT_EQ(loaded.GetReportOptions()->GetName(), "zipped");
    // The option itself travels inside the packed file, so saving the loaded report again would
    // pack it too.
    EXPECT_TRUE(loaded.GetReportOptions()->GetCompressed());
    EXPECT_EQ(loadedPlain.GetReportOptions()->GetName(), "plain");
}
