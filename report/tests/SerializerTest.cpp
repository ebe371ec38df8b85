/*
 * Exercises the XML writer and reader of report objects in both directions: objects are built in
 * memory, written to text and compared with it, or read from text and compared property by
 * property. Whole reports go through Save and Load of the fixture, while single objects go
 * straight through a TrptXMLSerializer, whose GetErrors collects the values it refused. Errors of
 * a loaded report end up in its ErrorLog instead, so tests look there after Load. Objects are
 * created under the fixture's report or one of its children and looked up again by name. What
 * serializers learn about a class outlives them within a thread, which is why several tests read
 * the same attributes repeatedly and in changing order.
 */
#include "report/rptXMLSerializer.h"

#include "TestObjects.h"
#include "platform/core/CodePage.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"
#include "report/rptStyles.h"
#include "platform/core/Strings.h"
#include "report/rptUtils.h"
#include "report/rptVariables.h"
#include "report/rptXML.h"
#include "platform/testmain/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using plat::test::U8;

// The two headers differ by the standalone attribute, and that decides how a string property such
// as Caption is decoded: bytes are kept as they are after the first, and converted from UTF-8 to
// the code page after the second.
const char* const kLegacy = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const char* const kNew = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>";

// A report that reports nothing on screen: the tests read ErrorLog.
class Serializer : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs again before each test, so the registration has to bear being repeated within one
        // process.
        RegisterTestObjects();
        report = std::make_unique<TrptReport>(nullptr);
        // A test that replaces the report and then loads into it has to set this again, because
        // the mode belongs to the report's engine options and not to the fixture.
        report->GetEngineOptions()->SetNewSilentMode(simSilent);
    }

    // Reads into the fixture's current report, so objects are then found through
    // report->FindObject and complaints through report->GetErrorLog.
    void Load(const String& text)
    {
        TStringStream stream(text);
        report->LoadFromStream(&stream);
    }

    String Save()
    {
        TStringStream stream;
        report->SaveToStream(&stream);
        return stream.DataString();
    }

    // The attribute text of the file's element of the named object.
    static String ElementText(const String& file, const String& name)
    {
        // The document lives only in this call, so the text is returned by value. The search keeps
        // a stack of items still to visit instead of recursing, and compares the Name attribute
        // exactly, case included. If no element matches, the result is a text without attributes,
        // so a check for an expected attribute fails and shows the reason.
        TrptXMLDocument document;
        TStringStream stream(file);
        document.LoadFromStream(&stream);
        std::vector<TrptXMLItem*> pending{document.GetRoot()};
        while (!pending.empty()) {
            TrptXMLItem* item = pending.back();
            pending.pop_back();
            if (item->GetProp("Name") == name)
                return item->GetText();
            for (Integer i = 0; i < item->Count(); ++i)
                pending.push_back(item->GetItem(i));
        }
        return "(missing)";
    }

    // Owns the objects created with it, or with one of its children, as owner. Replacing the
    // pointer frees them too, so pointers kept from an earlier report must not be used afterwards.
    std::unique_ptr<TrptReport> report;
};

// A view whose one property a test publishes, and publishes again with other accessors.
class TrptRepublishedView : public TrptReportComponent {
    TALO_CLASS(TrptRepublishedView, TrptReportComponent)
public:
    explicit TrptRepublishedView(TComponent* AOwner) : TrptReportComponent(AOwner) {}
    // Two separate stores let the test tell which pair of accessors was used: a value that arrives
    // in one must leave the other unchanged.
    Integer First = 0;
    Integer Second = 0;
};

} // namespace

// Apart from Name, the view is left as constructed. Its float properties appear even at 0, while
// Count, Shape and Options, also untouched, leave no attribute. The comparison covers the full
// text, so a new property that is written at its default, or a changed order, shows up here.
TEST_F(Serializer, DefaultsAreLeftOutAndFloatsAlwaysWritten)
{
    auto* view = new TrptTestView(report.get());
    view->SetName("View1");
    TrptXMLItem item;
    TrptXMLSerializer serializer(nullptr);
    serializer.WriteRootComponent(report.get(), true, &item);
    ASSERT_EQ(item.Count(), 1);
    EXPECT_EQ(item.GetItem(0)->GetName(), "TrptTestView");
    EXPECT_EQ(item.GetItem(0)->GetText(),
              "Name=\"View1\" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" Ratio=\"0\""
              " Highlight.Font.Height=\"-12\" Highlight.Font.Name=\"Arial\"");
}

// Gives one view a value of each kind, saves the report, looks for the attributes in the file,
// reads the file into a second report and compares the values there. A second report is used so
// that nothing found in it can be left over from the objects that were written.
TEST_F(Serializer, EveryPropertyKindSurvivesAWriteAndARead)
{
    auto* page = new TrptTestPage(report.get());
    page->SetName("Page1");
    auto* band = new TrptTestBand(page);
    band->SetName("Band1");
    auto* view = new TrptTestView(band);
    view->SetName("View1");
    auto* memo = new TrptTestMemo(band);
    memo->SetName("Memo1");
    memo->TextLines()->SetText(u"第一行\r\n\"two\" & <three>");

    // The sum 0.1 + 0.2 is slightly more than 0.3 as a double, but the file has "0.3": floats are
    // written with at most fifteen significant digits, so the last bits of a computed value are
    // not kept.
    view->SetBounds(1.25, 2, 718.11, 0.1 + 0.2);
    view->SetTag(3);
    view->Count = -5;
    view->Letter = 'z';
    view->Shape = tsStar;
    // A set is written as the sum of its members' bits: toSecond is bit 1 and toFourth bit 3, so 2
    // + 8 gives "10". The same rule gives "9", which is 1 + 8, for the two frame sides below.
    view->Options = {toSecond, toFourth};
    view->Ratio = 1e-7;
    view->Caption = "中文 \"q\" <x>\r\nline";
    view->Data = Variant(String("v1"));
    view->SetLink(memo);
    view->Align = baWidth;
    // Big and Wide get values here although they are not stored. The file must not mention them,
    // and the object read back must have 0 and an empty list.
    view->Big = 99;
    view->GetHighlight()->Condition = "a>b";
    view->GetHighlight()->GetFont()->SetStyle({fsBold});
    view->GetFrame()->SetTyp({ftLeft, ftBottom});
    // The frame's colour is set before that of its left line, so the line ends up with its own.
    // The top line has no attribute in the file and still reads back as 255, which it gets from
    // the frame.
    view->GetFrame()->SetColor(255);
    view->GetFrame()->GetLeftLine()->SetColor(65280);
    view->GetLines()->Add("l1");
    view->GetLines()->Add("l2");
    view->GetWide()->Add(u"not stored");
    TFont font;
    font.SetName("宋体");
    font.SetHeight(-16);
    font.SetColor(0);
    view->SetFont(&font);

    const String file = Save();
    const String viewText = ElementText(file, "View1");
    // The leading blank in each sample ties it to the start of an attribute name: " Font.Color"
    // cannot be satisfied by "Highlight.Font.Color". Letter is written as its character code, 122
    // for 'z'.
    for (const char* attribute :
         {" Left=\"1.25\"", " Height=\"0.3\"", " Font.Color=\"0\" Font.Height=\"-16\"", " ParentFont=\"False\"",
          " Count=\"-5\"", " Letter=\"122\"", " Shape=\"tsStar\"", " Options=\"10\"", " Ratio=\"1E-7\"",
          " Link=\"Memo1\"", " Align=\"baWidth\"", " Frame.Typ=\"9\"", " Frame.Color=\"255\"",
          " Frame.LeftLine.Color=\"65280\"", " Lines.Text=\"l1&#13;&#10;l2\"", " Highlight.Condition=\"a&#62;b\""})
        EXPECT_NE(viewText.find(attribute), String::npos) << attribute << " in " << viewText;
    // The font is written by Height alone, so "Size" must not turn up even though Font.Size is
    // accepted when reading. TopLine is left out because its colour does not differ from the
    // frame's.
    for (const char* absent : {"Big", "Wide", "OnPing", "Size", "Frame.TopLine"})
        EXPECT_EQ(viewText.find(absent), String::npos) << absent;
    EXPECT_NE(ElementText(file, "Memo1").find(" Text=\"" + EscapeReportXMLText(U8(u8"第一行\r\n\"two\" & <three>")) + "\""),
              String::npos);

    TrptReport copy(nullptr);
    copy.GetEngineOptions()->SetNewSilentMode(simSilent);
    TStringStream stream(file);
    copy.LoadFromStream(&stream);
    EXPECT_EQ(copy.GetErrorLog()->Count(), 0) << copy.GetErrorLog()->GetText();
    auto* read = dynamic_cast<TrptTestView*>(copy.FindObject("View1"));
    auto* readMemo = dynamic_cast<TrptTestMemo*>(copy.FindObject("Memo1"));
    // Both casts must have succeeded before the pointers are used below; a missing or wrongly
    // typed object ends the test here.
    ASSERT_TRUE(read && readMemo);
    EXPECT_EQ(read->GetParent()->GetName(), "Band1");
    EXPECT_EQ(read->GetLeft(), 1.25);
    EXPECT_EQ(read->GetTag(), 3);
    EXPECT_EQ(read->Count, -5);
    EXPECT_EQ(read->Letter, 'z');
    EXPECT_EQ(read->Shape, tsStar);
    EXPECT_EQ(read->Options, (TtestOptions{toSecond, toFourth}));
    EXPECT_EQ(read->Ratio, 1e-7);
    EXPECT_EQ(read->Caption, view->Caption);
    EXPECT_EQ(read->Data.AsString(), "v1");
    // The link travels as the name "Memo1" and has to lead to the memo of the second report, not
    // to the one it was set to originally.
    EXPECT_EQ(read->Link, readMemo);
    EXPECT_EQ(read->Align, baWidth);
    EXPECT_EQ(read->Big, 0);
    EXPECT_EQ(read->GetWide()->Count(), 0);
    EXPECT_EQ(read->GetHighlight()->Condition, "a>b");
    EXPECT_EQ(read->GetHighlight()->GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ(read->GetFrame()->GetColor(), 255);
    EXPECT_EQ(read->GetFrame()->GetTopLine()->GetColor(), 255);
    EXPECT_EQ(read->GetFrame()->GetLeftLine()->GetColor(), 65280);
    // The file holds "l1" and "l2" with one break between them; the final break seen here is added
    // by GetText, which ends the last line as well.
    EXPECT_EQ(read->GetLines()->GetText(), "l1\r\nl2\r\n");
    EXPECT_EQ(read->GetFont()->GetName(), "宋体");
    EXPECT_FALSE(read->GetParentFont());
    EXPECT_EQ(readMemo->TextLines()->GetText(), u"第一行\r\n\"two\" & <three>\r\n");

    // Comparing the complete texts also covers written properties that have no check of their own
    // above. Big differs between the two objects, 0 against 99, but is in neither text.
    TrptXMLSerializer serializer(nullptr);
    EXPECT_EQ(serializer.PropertiesToXML(read), serializer.PropertiesToXML(view));
}

// A whole document as written, byte for byte: indentation and line ends, the order of the
// attributes, escaping, numbers, enumerations, sets, references, lists, sub-objects, text.
// A text object's lines are written joined by CR LF, without a break after the last; a
// surrogate half alone on its line has no UTF-8 form.
TEST_F(Serializer, ATextObjectsLinesAreWrittenJoinedByCrLf)
{
    struct Case {
        std::vector<std::u16string> lines;
        String written;   // the Text attribute, "" when there is none
    };
    // A lone empty line and no line at all give the same result, no attribute, so a file cannot
    // tell them apart. An empty line at the end does show, as a break with nothing after it. A
    // surrogate pair on one line becomes one four-byte UTF-8 character, whereas its halves on
    // separate lines become a question mark each.
    const std::vector<Case> cases = {
        {{u"a&b"}, " Text=\"a&#38;b\""},
        {{u"one", u"", u"three"}, " Text=\"one&#13;&#10;&#13;&#10;three\""},
        {{u"x", u""}, " Text=\"x&#13;&#10;\""},
        {{u"", u"y"}, " Text=\"&#13;&#10;y\""},
        {{u""}, ""},
        {{}, ""},
        {{u"\xD83D\xDE00"}, " Text=\"\xF0\x9F\x98\x80\""},
        {{u"\xD83D", u"\xDE00"}, " Text=\"?&#13;&#10;?\""},
    };
    for (const Case& c : cases) {
        // A new report for each case keeps "Memo1" unique, so ElementText cannot pick up the memo
        // of the case before.
        report = std::make_unique<TrptReport>(nullptr);
        auto* memo = new TrptTestMemo(report.get());
        memo->SetName("Memo1");
        for (const std::u16string& line : c.lines)
            memo->TextLines()->Add(line);
        const String element = ElementText(Save(), "Memo1");
        // The blank and "Text=" take six characters and the opening quote the seventh, so the
        // closing quote is sought from at + 7. Quotes inside the value are escaped, hence the next
        // one ends it. For a&b the value is written as seven characters, the closing quote is at
        // offset 14 and fifteen characters are cut out.
        const size_t at = element.find(" Text=");
        EXPECT_EQ(at == String::npos ? String() : element.substr(at, element.find('"', at + 7) + 1 - at), c.written)
            << element;
    }
}

// The expected text is given in full, so any change to the format breaks this test. Two things in
// it are easily missed: the root element carries no Name although the page has one, and elements
// without children are closed with "/>".
TEST_F(Serializer, APageIsWrittenByteForByte)
{
    auto* page = new TrptTestPage(report.get());
    page->SetName("Page1");
    auto* band = new TrptTestBand(page);
    band->SetName("Band1");
    band->SetBounds(0, 20.5, 700, 100);
    auto* memo = new TrptTestMemo(band);
    memo->SetName("Memo1");
    memo->SetBounds(10, 5, 65.5905511811024, 18.8976377952756);
    // The literal &quot; in the text is written as &#34;, just as a real quote is, while the
    // ampersand standing alone becomes &#38;. The Chinese part is written as UTF-8.
    memo->TextLines()->SetText(u"[Items.\"Price\"] 价格\r\n&quot;<a & b>");
    auto* view = new TrptTestView(band);
    view->SetName("View1");
    view->SetBounds(1.25, -2, 1.0 / 3, 1e-7);
    view->SetTag(-3);
    view->Letter = 'z';
    view->Shape = tsStar;
    view->Options = {toSecond, toFourth};
    // Seventeen digits are given and fifteen are written, rounded: 123456789012346. In the same
    // way the width of one third above becomes a zero, the separator and fifteen threes.
    view->Ratio = 123456789012345.67;
    view->Caption = "中文 \"q\" <x>\r\nline";
    view->Data = Variant(2.5);
    view->SetLink(memo);
    view->GetHighlight()->Condition = "a>b";
    view->GetFrame()->SetTyp({ftLeft, ftBottom});
    view->GetLines()->Add("l1");
    view->GetLines()->Add("l2");

    TStringStream stream;
    page->SaveToStream(&stream, true, false, false);
    EXPECT_EQ(stream.DataString(), String(kNew) + "\r\n" +
              "<TrptTestPage PaperWidth=\"210\">\r\n"
              "  <TrptTestBand Name=\"Band1\" Left=\"0\" Top=\"20.5\" Width=\"700\" Height=\"100\">\r\n"
              "    <TrptTestMemo Name=\"Memo1\" Left=\"10\" Top=\"5\" Width=\"65.5905511811024\" Height=\"18.8976377952756\""
              " Text=\"[Items.&#34;Price&#34;] " + U8(u8"价格") + "&#13;&#10;&#34;&#60;a &#38; b&#62;\"/>\r\n"
              "    <TrptTestView Name=\"View1\" Tag=\"-3\" Left=\"1.25\" Top=\"-2\" Width=\"0.333333333333333\" Height=\"1E-7\""
              " Letter=\"122\" Shape=\"tsStar\" Options=\"10\" Ratio=\"123456789012346\""
              " Caption=\"" + U8(u8"中文") + " &#34;q&#34; &#60;x&#62;&#13;&#10;line\" Data=\"2.5\" Link=\"Memo1\""
              " Highlight.Condition=\"a&#62;b\" Highlight.Font.Height=\"-12\" Highlight.Font.Name=\"Arial\""
              " Frame.Typ=\"9\" Lines.Text=\"l1&#13;&#10;l2\"/>\r\n"
              "  </TrptTestBand>\r\n"
              "</TrptTestPage>\r\n");
}

// Float properties are written in the locale's decimal separator and read back under
// either.
TEST_F(Serializer, FloatsAreWrittenInTheLocaleAndReadWithEitherSeparator)
{
    auto* view = new TrptTestView(report.get());
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(String(1, separator));
        // Changes a copy of the default settings. They take effect through FormatSettingsScope,
        // and the inner block ends the first scope, so writing happens under one separator and
        // reading under the other.
        TFormatSettings settings = TFormatSettings::Default();
        settings.DecimalSeparator = separator;
        String written;
        {
            FormatSettingsScope scope(settings);
            view->SetLeft(1.5);
            view->SetTop(2.25);
            view->Ratio = 0.333333333333333;
            written = TrptXMLSerializer(nullptr).PropertiesToXML(view);
        }
        const String s(1, separator);
        EXPECT_NE(written.find(" Left=\"1" + s + "5\" Top=\"2" + s + "25\""), String::npos) << written;
        EXPECT_NE(written.find("Ratio=\"0" + s + "333333333333333\""), String::npos) << written;
        // The reader gets the opposite separator on purpose: "1,5" is read under a point and "1.5"
        // under a comma, and both must give 1.5.
        TFormatSettings other = settings;
        other.DecimalSeparator = separator == '.' ? ',' : '.';
        FormatSettingsScope scope(other);
        auto* read = new TrptTestView(report.get());
        TrptXMLSerializer reader(nullptr);
        reader.ReadProperties(written, read);
        EXPECT_EQ(read->GetLeft(), 1.5);
        EXPECT_EQ(read->GetTop(), 2.25);
        EXPECT_DOUBLE_EQ(double(read->Ratio), 0.333333333333333);
        // Frees the object at once rather than leaving it to the report, so the second round
        // starts with just the view that is written.
        delete read;
    }

    TFormatSettings comma = TFormatSettings::Default();
    comma.DecimalSeparator = ',';
    FormatSettingsScope scope(comma);
    TrptXMLSerializer serializer(nullptr);
    // Both separators occur in one text, and Width has blanks around its number. The current
    // setting is the comma, yet 2.25 must not be taken for 225 or be refused.
    serializer.ReadProperties(" Left=\"1,5\" Top=\"2.25\" Width=\" 3 \"", view);
    EXPECT_EQ(view->GetLeft(), 1.5);
    EXPECT_EQ(view->GetTop(), 2.25);
    EXPECT_EQ(view->GetWidth(), 3);

    // Every form the general reader takes reads as it does, the plain ones included; a
    // number no page holds (beyond a million) is refused as text that is no number is.
    for (const char* text : {"0", "-0", "65.5905511811024", "-12.25", "0.1", "123456789012345678901234567890.5",
                             "1E-7", "1,25", ".5", "5.", "-", "+3", "1e400", "0.30000000000000004", "999999.5",
                             "-1000000", "1000000.5"}) {
        // The expected result comes from the general reader itself, with the limit applied on top.
        // The limit is inclusive: -1000000 is accepted and 1000000.5 is not. A text that raises an
        // exception and a number that is too large are treated alike from here on.
        Extended expected = -99;
        bool valid = true;
        try {
            expected = StrToFloatAnySeparator(text);
            valid = std::fabs(expected) <= 1e6;
        } catch (const Exception&) {
            valid = false;
        }
        if (!valid)
            expected = -99;
        // -99 stands for "left as it was". It is set before reading and expected after a refusal,
        // and no text in the list has that value, so a refused number that was stored anyway would
        // be noticed.
        view->SetLeft(-99);
        view->Ratio = -99;
        TrptXMLSerializer reader(nullptr);
        reader.ReadProperties(String(" Left=\"") + text + "\" Ratio=\"" + text + "\"", view);
        EXPECT_EQ(view->GetLeft(), expected) << text;
        // The expected value is converted to the property's own type first, since that type may
        // hold fewer digits than Extended.
        EXPECT_EQ(view->Ratio, decltype(view->Ratio)(expected)) << text;
        EXPECT_EQ(reader.GetErrors()->Count() > 0, !valid) << text;
    }
}

// A variant property is written as the value's text (a float with a point, a date as
// the date and time it is) and reads back as that text.
TEST_F(Serializer, VariantsAreWrittenAsTheirText)
{
    // In a date value the whole part counts days and the fraction is the time: .75 of a day is
    // 18:00. A date without a fraction is written without a time.
    const struct {
        Variant value;
        const char* written;   // nullptr: not written
    } cases[] = {
        {VarFromDateTime(45292.75), "2024-01-01 18:00:00"},
        {VarFromDateTime(45292), "2024-01-01"},
        {Variant(2.5), "2.5"},
        {Variant(true), "True"},
        {Variant(String("a<b")), "a&#60;b"},
        {Null(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written ? c.written : "Null");
        // The new report did not pass through SetUp, so the silent mode is set again before
        // anything is loaded into it.
        report = std::make_unique<TrptReport>(nullptr);
        report->GetEngineOptions()->SetNewSilentMode(simSilent);
        auto* page = new TrptTestPage(report.get());
        page->SetName("Page1");
        auto* view = new TrptTestView(new TrptTestBand(page));
        view->SetName("View1");
        view->Data = c.value;
        const String file = Save();
        const String text = ElementText(file, "View1");
        if (!c.written) {
            // Null leaves no attribute at all, not an empty one, so there is nothing to read back
            // and the case ends here.
            EXPECT_EQ(text.find("Data="), String::npos) << text;
            continue;
        }
        EXPECT_NE(text.find(String(" Data=\"") + c.written + "\""), String::npos) << text;
        Load(file);
        auto* again = dynamic_cast<TrptTestView*>(report->FindObject("View1"));
        ASSERT_NE(again, nullptr);
        // The comparison is made on texts because the attribute does not record the value's type:
        // 2.5 is written as a number and comes back as the string "2.5".
        EXPECT_EQ(VarToStr(again->Data), VarToStr(c.value));
    }
}

TEST_F(Serializer, ValuesAndTheirErrors)
{
    auto* view = new TrptTestView(report.get());
    view->Shape = tsRound;
    TrptXMLSerializer serializer(nullptr);
    // Mixes good and bad values to show that a refused one does not stop those after it. The two
    // errors are the unknown shape name and the count that is no number. The unknown attribute and
    // the unstored Big are passed over in silence. Letter takes the character code, 66 for 'B',
    // and Options the bits 1 + 2.
    serializer.ReadProperties(" Visible=\"0\" Shape=\"tsHexagon\" Count=\"abc\" Letter=\"66\" "
                              "NoSuchProperty=\"1\" Big=\"5\" Options=\"3\"",
                              view);
    EXPECT_FALSE(view->GetVisible());
    EXPECT_EQ(view->Shape, tsRound);   // an unknown name leaves the value
    EXPECT_EQ(view->Count, 0);
    EXPECT_EQ(view->Letter, 'B');
    EXPECT_EQ(view->Big, 0);
    EXPECT_EQ(view->Options, (TtestOptions{toFirst, toSecond}));
    EXPECT_EQ(serializer.GetErrors()->Count(), 2);

    for (const char* text : {" Visible=\"True\"", " Visible=\"1\""}) {
        // Reset before each text, so that the second one cannot pass on the result of the first.
        view->SetVisible(false);
        serializer.ReadProperties(text, view);
        EXPECT_TRUE(view->GetVisible()) << text;
    }
    // A bare number selects an enumeration value by its position: tsSquare is 0, tsRound 1 and
    // tsStar 2.
    serializer.ReadProperties(" Visible=\"False\" Shape=\"2\" Font.Size=\"12\"", view);
    EXPECT_FALSE(view->GetVisible());
    EXPECT_EQ(view->Shape, tsStar);
    EXPECT_EQ(view->GetFont()->GetSize(), 12);
    EXPECT_FALSE(view->GetParentFont());   // a font attribute gives the object its own font
}

// One serializer reads enumeration values again and again: each is a name in any case or
// a number in any of its forms, whatever was read before, and a name belongs to its type.
TEST_F(Serializer, EnumerationValuesReadAgainAreReadTheSame)
{
    auto* view = new TrptTestView(report.get());
    TrptXMLSerializer serializer(nullptr);
    // The order of the rows matters because one serializer reads them in turn. "tsStar" returns
    // after other spellings, "True" is refused twice in a row for Shape and then accepted for
    // Visible, and "tsStar" is refused for Visible but good for Shape again. "$1" is a hexadecimal
    // number.
    struct Case {
        const char* attribute;
        const char* value;
        Integer expected;   // -1: refused, the value stays
    } cases[] = {
        {"Shape", "tsStar", tsStar},  {"Shape", "TSSTAR", tsStar},  {"Shape", "tsround", tsRound},
        {"Shape", "tsStar", tsStar},  {"Shape", "$1", tsRound},     {"Shape", " 2", tsStar},
        {"Shape", "+0", tsSquare},    {"Shape", "True", -1},        {"Shape", "True", -1},
        {"Visible", "True", 1},       {"Visible", "false", 0},      {"Visible", "tsStar", -1},
        {"Shape", "_tsStar", -1},     {"Shape", "tsStar", tsStar},  {"Visible", "1", 1},
    };
    for (const Case& c : cases) {
        // Shape starts from tsRound and Visible from false in each row, so a refused value is
        // recognised by the property still being at that start.
        view->Shape = tsRound;
        view->SetVisible(false);
        const Integer before = String(c.attribute) == "Shape" ? Integer(view->Shape) : 0;
        serializer.ReadProperties(String(" ") + c.attribute + "=\"" + c.value + "\"", view);
        const Integer read = String(c.attribute) == "Shape" ? Integer(view->Shape) : Integer(view->GetVisible());
        const String what = String(c.attribute) + "=" + c.value;
        EXPECT_EQ(read, c.expected < 0 ? before : c.expected) << what;
    }
    // Each refused value once: the messages are kept sorted, each once.
    EXPECT_EQ(serializer.GetErrors()->Count(), 3) << serializer.GetErrors()->GetText();
}

// The serializers of a thread remember what each attribute of a class named, by its place
// and by its name: attributes in any order, at any depth, through sub-objects or stopping at
// a reference, each read as itself, whatever was read before.
TEST_F(Serializer, AttributesInAnyOrderAndDepthAreReadAsThemselves)
{
    // The target of Link. It is shared by the linked cases and its Count must stay 0, which proves
    // that a name like Link.Count does not reach through the reference.
    auto* other = new TrptTestView(report.get());
    other->SetName("Other");
    struct Expected {
        Integer count;
        TtestShape shape;
        Integer highlightColor;
        Integer fontSize;
        Integer highlightFontSize;
    };
    // The rows put different names in the same place: the first attribute is Count in one row and
    // Highlight.Color in the next. Remembering by place alone would therefore set the wrong
    // property. The highlight colour 0x1FFFFFFF is what the property holds when the text does not
    // name it. The last row shows that a dotted name behind a plain number is also ignored without
    // an error.
    struct Case {
        const char* text;
        bool linked;
        Expected expected;
    } cases[] = {
        {" Count=\"4\" Shape=\"tsStar\" Highlight.Color=\"5\"", false, {4, tsStar, 5, 10, 10}},
        {" Highlight.Color=\"7\" Count=\"6\" Shape=\"tsRound\"", false, {6, tsRound, 7, 10, 10}},
        {" Shape=\"tsStar\" Highlight.Font.Size=\"14\" Font.Size=\"12\"", false, {0, tsStar, 0x1FFFFFFF, 12, 14}},
        {" Font.Size=\"11\" Shape=\"2\" Highlight.Font.Size=\"15\"", false, {0, tsStar, 0x1FFFFFFF, 11, 15}},
        // A dotted name stops at a reference, set or not, and names no property there.
        {" Link.Count=\"8\" Count=\"3\" Highlight.Color=\"9\"", true, {3, tsSquare, 9, 10, 10}},
        {" Link.Count=\"8\" Count=\"2\" Highlight.Color=\"1\"", false, {2, tsSquare, 1, 10, 10}},
        {" Count=\"5\" Count.Shape=\"tsStar\" Shape=\"TSROUND\"", false, {5, tsRound, 0x1FFFFFFF, 10, 10}},
    };
    auto check = [&](TrptTestView* view, const Case& c) {
        const Expected& e = c.expected;
        EXPECT_EQ(view->Count, e.count);
        EXPECT_EQ(view->Shape, e.shape);
        EXPECT_EQ(view->GetHighlight()->Color, e.highlightColor);
        EXPECT_EQ(view->GetFont()->GetSize(), e.fontSize);
        EXPECT_EQ(view->GetHighlight()->GetFont()->GetSize(), e.highlightFontSize);
        EXPECT_EQ(other->Count, 0);
    };
    // Both fonts get size 10 first, so a size that was not read is known exactly, and a size meant
    // for one font but given to the other is noticed. The views belong to the report and are not
    // freed here.
    auto fresh = [&](const Case& c) {
        auto* view = new TrptTestView(report.get());
        view->GetFont()->SetSize(10);
        view->GetHighlight()->GetFont()->SetSize(10);
        view->SetLink(c.linked ? other : nullptr);
        return view;
    };
    // Each text through a serializer of its own, and all through one, twice over.
    for (const Integer pass : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(String(c.text) + ", alone, pass " + IntToStr(pass));
            TrptXMLSerializer serializer(nullptr);
            TrptTestView* view = fresh(c);
            serializer.ReadProperties(c.text, view);
            check(view, c);
            EXPECT_EQ(serializer.GetErrors()->Count(), 0) << serializer.GetErrors()->GetText();
        }
        TrptXMLSerializer serializer(nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(String(c.text) + ", together, pass " + IntToStr(pass));
            TrptTestView* view = fresh(c);
            serializer.ReadProperties(c.text, view);
            check(view, c);
        }
    }
}

// The serializers of a thread share what they learnt of a class's properties, but not past
// a property published again (which replaces its entry): the new one is read and written.
TEST_F(Serializer, APropertyPublishedAgainIsTheOneReadAndWrittenAfterwards)
{
    using V = TrptRepublishedView;
    // The lambdas store into First here and into Second further down, under the same name "Level".
    // Publishing changes the class's registration, not just this object, so the class is kept for
    // this test alone.
    plat::Published<V>().Property("Level", [](V* v) { return v->First; }, [](V* v, Integer x) { v->First = x; });
    auto* view = new V(report.get());
    {
        // Reads and writes once before the property is replaced, so that something about the old
        // entry has been learnt in both directions. The serializer is gone before the replacement,
        // which leaves only what the thread shares.
        TrptXMLSerializer serializer(nullptr);
        serializer.ReadProperties(" Level=\"3\"", view);
        EXPECT_NE(serializer.PropertiesToXML(view).find(" Level=\"3\""), String::npos);
    }
    ASSERT_EQ(view->First, 3);

    plat::Published<V>().Property("Level", [](V* v) { return v->Second; }, [](V* v, Integer x) { v->Second = x; });
    TrptXMLSerializer serializer(nullptr);
    serializer.ReadProperties(" Level=\"5\"", view);
    // First still being 3 proves that the old setter was not called with the new value.
    EXPECT_EQ(view->First, 3);
    EXPECT_EQ(view->Second, 5);
    // 7 is neither the 3 in First nor the 5 just read, so it can only be written if the new getter
    // is used now.
    view->Second = 7;
    EXPECT_NE(serializer.PropertiesToXML(view).find(" Level=\"7\""), String::npos);
}

TEST_F(Serializer, UnknownClassesAreSkippedWithTheirChildren)
{
    // The unknown page has three children of a known class, and they vanish with it without
    // messages of their own. TComponent is refused as well, although it is an existing platform
    // class. Reading goes on after both, so the page that follows is still created.
    Load(String(kLegacy) +
         "<TrptReport>"
         "<TNoSuchPage Name=\"P\"><TrptTestView Name=\"A\"/><TrptTestView Name=\"B\"/>"
         "<TrptTestView Name=\"C\"/></TNoSuchPage>"
         "<TComponent Name=\"D\"/>"
         "<TrptTestPage Name=\"Page1\"/></TrptReport>");
    // The messages come sorted, not in file order: TComponent is second in the file but first in
    // the log.
    EXPECT_EQ(report->GetErrorLog()->GetText(), "不明的类别 TComponent\r\n不明的类别 TNoSuchPage\r\n");
    EXPECT_EQ(report->FindObject("A"), nullptr);
    EXPECT_NE(report->FindObject("Page1"), nullptr);
}

TEST_F(Serializer, ReferencesByNameByPathAndNil)
{
    // Static, so that the lambda below can use it without capturing anything.
    static TComponent* form = nullptr;
    TComponent globalForm(nullptr);
    globalForm.SetName("Form2");
    auto* outside = new TrptTestMemo(&globalForm);
    outside->SetName("Outside");
    form = &globalForm;
    auto finder = [](const String& name) -> TComponent* {
        return form && SameText(name, form->GetName()) ? form : nullptr;
    };
    RegisterFindGlobalComponentProc(finder);

    // V1 names its memo before the file has created it and in a different case, so links are
    // settled after the elements have been read. V2 goes through the registered finder: "Form2"
    // gives the form and "Outside" the component in it. V3 finds nothing, which leaves the link
    // empty and is not logged as an error.
    Load(String(kLegacy) +
         "<TrptReport><TrptTestPage Name=\"Page1\">"
         "<TrptTestView Name=\"V1\" Link=\"memo1\"/>"
         "<TrptTestView Name=\"V2\" Link=\"Form2.Outside\"/>"
         "<TrptTestView Name=\"V3\" Link=\"Nowhere\"/>"
         "<TrptTestMemo Name=\"Memo1\"/>"
         "</TrptTestPage></TrptReport>");
    // The finder is needed during loading only, since the links are complete when Load returns. It
    // is removed here because it refers to a form that exists just for this test.
    UnregisterFindGlobalComponentProc(finder);
    form = nullptr;
    auto view = [&](const char* name) { return dynamic_cast<TrptTestView*>(report->FindObject(name)); };
    EXPECT_EQ(view("V1")->Link, report->FindObject("Memo1"));
    EXPECT_EQ(view("V2")->Link, outside);
    EXPECT_EQ(view("V3")->Link, nullptr);
    EXPECT_EQ(report->GetErrorLog()->Count(), 0);

    TrptXMLSerializer serializer(nullptr);
    // The serializer gets its owner before reading, and FixupReferences has to follow before the
    // link is examined. V1 was linked to Memo1 until now, so the empty link really comes from
    // "nil".
    serializer.SetOwner(report.get());
    serializer.ReadProperties(" Link=\"nil\"", view("V1"));
    serializer.FixupReferences();
    EXPECT_EQ(view("V1")->Link, nullptr);
    // Destroying a linked component must clear the link of the view that points to it, even across
    // owners, or V2 would keep a pointer to freed memory.
    delete outside;
    EXPECT_EQ(view("V2")->Link, nullptr);
}

// An element may name its object twice: the object is known by the second name from then
// on, in any case, and the first is free for another object of the file.
TEST_F(Serializer, AnObjectRenamedWhileReadIsFoundByItsLatestName)
{
    // The Left values 1 and 2 identify the two memos independently of their names. The second
    // Draft causes no clash because the first has already become Memo1 by then.
    Load(String(kLegacy) +
         "<TrptReport><TrptTestPage Name=\"Page1\">"
         "<TrptTestMemo Name=\"Draft\" Left=\"1\" Name=\"Memo1\"/>"
         "<TrptTestMemo Name=\"Draft\" Left=\"2\"/>"
         "<TrptTestView Name=\"V1\" Link=\"MEMO1\"/>"
         "</TrptTestPage></TrptReport>");
    EXPECT_EQ(report->GetErrorLog()->Count(), 0) << report->GetErrorLog()->GetText();
    TrptComponent* memo1 = report->FindObject("memo1");
    TrptComponent* draft = report->FindObject("DRAFT");
    ASSERT_TRUE(memo1 && draft);
    EXPECT_NE(memo1, draft);
    EXPECT_EQ(memo1->GetLeft(), 1);
    EXPECT_EQ(draft->GetLeft(), 2);
    EXPECT_EQ(dynamic_cast<TrptTestView*>(report->FindObject("V1"))->Link, memo1);
}

// The bounds of an object read back are the correctly rounded values of their texts, bit
// for bit, whichever way the reader takes: short plain numbers, long ones, and the forms
// only the general reader knows.
TEST_F(Serializer, BoundsAreReadAsTheNearestDoubles)
{
    // The text 0.3000000000000000444 is nearest to the double just above the one for 0.3, so a
    // reader that dropped digits after the fifteenth would be one step off. The leading zeros of
    // the .5 case make the text long without adding precision.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"10", 10.0},
        {"-0", -0.0},
        {"0.1", 0.1},
        {"2.675", 2.675},
        {"-12.25", -12.25},
        {"123456.789012345", 123456.789012345},
        {"99999.9999999999", 99999.9999999999},
        {"0.00000000000001", 0.00000000000001},
        {"123456.7890123456", 123456.7890123456},   // sixteen digits
        {"0.3000000000000000444", 0.3000000000000000444},
        {"00000000000000000000.5", 0.5},
        {"1,5", 1.5},
    };
    for (const auto& c : cases) {
        // Uses the short attribute name "l", which the reader accepts for Left.
        Load(String(kLegacy) + "<TrptReport><TrptTestMemo Name=\"M\" l=\"" + c.text + "\"/></TrptReport>");
        TrptComponent* memo = report->FindObject("M");
        ASSERT_TRUE(memo) << c.text;
        const double left = memo->GetLeft();
        // Compares bytes because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&left, &c.value, sizeof left), 0) << c.text << " read as " << left;
    }
}

TEST_F(Serializer, LegacyFilesKeepStringBytesNewFilesAreUtf8)
{
    const String chinese = "中文";   // code page 936 bytes
    const String utf8 = U8(u8"中文");
    // The middle case shows that a legacy string is not examined: UTF-8 bytes stay as they are and
    // are not converted, even though the header says utf-8. After the new header the same bytes
    // arrive in code page 936.
    const struct {
        const char* header;
        String caption;
        String expected;
    } cases[] = {
        {kLegacy, chinese, chinese},
        {kLegacy, utf8, utf8},   // stored unchanged, byte for byte
        {kNew, utf8, chinese},
    };
    for (const auto& c : cases) {
        Load(String(c.header) + "<TrptReport><TrptTestView Name=\"V\" Caption=\"" + c.caption +
             "\"/><TrptTestMemo Name=\"M\" Text=\"" + utf8 + "\"/></TrptReport>");
        auto* view = dynamic_cast<TrptTestView*>(report->FindObject("V"));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->Caption, c.expected);
        // Memo text is UTF-8 in both formats.
        EXPECT_EQ(report->FindObject("M")->TextLines()->GetStrings(0), u"中文");
    }
}

TEST_F(Serializer, ReportListsInPropDataByteForByte)
{
    for (const char* name : {"rptDBDataset1", "rptDBDataset2"})
        static_cast<TrptDataSetItem*>(report->GetDataSets()->Add())->SetDataSetName(name);
    const String hex =
        "08446174617365747301010C1C00000020446174615365744E616D653D22727074444244617461736574312200"
        "010C1C00000020446174615365744E616D653D2272707444424461746173657432220000095661726961626C65"
        "730100055374796C650100";
    TrptXMLItem item;
    TrptXMLSerializer serializer(nullptr);
    // The same text serves in both directions: first as the expected output, then as the input of
    // Load.
    serializer.WriteRootComponent(report.get(), false, &item);
    EXPECT_EQ(item.GetProp("PropData"), hex);

    // Empties the report, so the two data sets counted afterwards must come from the text. Looking
    // at the one with index 1 also checks that their order is kept.
    report->Clear();
    Load(String(kLegacy) + "<TrptReport PropData=\"" + hex + "\"/>");
    ASSERT_EQ(report->GetDataSets()->GetCount(), 2);
    EXPECT_EQ(report->GetDataSets()->GetItem(1)->GetDataSetName(), "rptDBDataset2");
}

TEST_F(Serializer, ListsWrittenByOtherWritersAreReadToo)
{
    // Short-string items, and the platform's collection form with #1-escaped high
    // characters.
    TMemoryStream data;
    {
        // The inner block ends the writer before the stream is turned into hex, so nothing can
        // still be waiting in its buffer.
        TWriter writer(&data);
        writer.WriteStr("Variables");
        // The outer list holds the items and the inner one a single item, here one string with the
        // attributes of a variable. Begin and end calls have to pair up, since the reader finds
        // the next section by the end of the list.
        writer.WriteListBegin();
        writer.WriteListBegin();
        writer.WriteString(" Name=\"a\" Value=\"1\"");
        writer.WriteListEnd();
        writer.WriteListEnd();
        writer.WriteStr("Style");
        // In the collection form an item is a list of property names, each followed by its value,
        // instead of one string of attributes. The last WriteListEnd closes the collection itself.
        writer.WriteValue(vaCollection);
        writer.WriteListBegin();
        writer.WriteStr("Name");
        // A byte above 127 is stored as character 1 followed by the byte less 128: 0xD6 becomes
        // 0x56 and 0xD0 becomes 0x50. Put back together, the two bytes are one Chinese character
        // in code page 936.
        writer.WriteString(String("S") + '\1' + char(0xD6 - 128) + '\1' + char(0xD0 - 128));
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    Load(String(kLegacy) + "<TrptReport PropData=\"" + StreamToHexText(&data) + "\"/>");
    ASSERT_EQ(report->GetVariables()->GetCount(), 1);
    EXPECT_EQ(report->GetVariables()->GetVariables("a").AsString(), "1");
    ASSERT_EQ(report->GetStyles()->GetCount(), 1);
    EXPECT_EQ(report->GetStyles()->GetItems(0)->GetName(), "S中");
}

TEST_F(Serializer, ObjectsFromText)
{
    auto* page = new TrptTestPage(report.get());
    page->SetName("Page1");
    auto* memo = new TrptTestMemo(page);
    memo->SetName("Memo1");
    TrptXMLSerializer serializer(nullptr);
    serializer.SetOwner(report.get());
    // The text is an element without angle brackets, the class name first. The link is already in
    // place when the call returns, so no FixupReferences is needed here.
    TrptComponent* obj = serializer.CreateObjectFromText(report.get(), " TrptTestView Left=\"5\" Link=\"Memo1\" ", false);
    auto* view = dynamic_cast<TrptTestView*>(obj);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetLeft(), 5);
    EXPECT_EQ(view->Link, memo);
    // The first 24 characters reach into the name of the second attribute. They show that Left
    // follows the class name directly, with no Name for an object that has none.
    EXPECT_EQ(serializer.ObjectToText(view).substr(0, 24), "TrptTestView Left=\"5\" To");
    EXPECT_EQ(serializer.CreateObjectFromText(report.get(), "  ", false), nullptr);
    EXPECT_EQ(serializer.CreateObjectFromText(report.get(), "\t\r\n", false), nullptr);
    // An unknown class raises an exception here, unlike in a file, where it is logged and skipped.
    // Blank text is no error and gives a null pointer.
    EXPECT_THROW(serializer.CreateObjectFromText(report.get(), "TNoSuchClass a=\"1\"", false), EClassNotFound);

    // Blanks and control characters around the text are no part of it: not of the class
    // name, nor of a last value whose closing quote is missing.
    auto* named = dynamic_cast<TrptTestView*>(serializer.CreateObjectFromText(report.get(), "\r\n\tTrptTestView\t\r\n", false));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->Caption, "");
    auto* cut = dynamic_cast<TrptTestView*>(
        serializer.CreateObjectFromText(report.get(), "\n TrptTestView Left=\"4\" Caption=\"a b\t \r\n", false));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetLeft(), 4);
    EXPECT_EQ(cut->Caption, "a b");

    // An own font is written as its differences from a fresh font, so an object made from
    // its text inside a parent with another font has the font it was written with.
    page->GetFont()->SetName("Courier New");
    page->GetFont()->SetSize(14);
    page->GetFont()->SetColor(0x0000FF);
    page->GetFont()->SetStyle({fsItalic, fsUnderline});
    for (const bool bold : {false, true}) {
        // Created without an owner, so the test frees it itself once its text has been taken.
        auto* own = new TrptTestMemo(nullptr);
        TFont font;
        font.Assign(own->GetFont());
        // Without bold the font has an empty style. That is the harder case: the parent's italic
        // and underline must not show through where the text has nothing to say about style.
        font.SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
        own->SetFont(&font);
        ASSERT_FALSE(own->GetParentFont());
        const String text = serializer.ObjectToText(own);
        delete own;
        auto* made = dynamic_cast<TrptTestMemo*>(serializer.CreateObjectFromText(page, text, true));
        ASSERT_TRUE(made);
        EXPECT_FALSE(made->GetParentFont());
        EXPECT_EQ(made->GetFont()->GetName(), font.GetName()) << text;
        EXPECT_EQ(made->GetFont()->GetSize(), font.GetSize()) << text;
        EXPECT_EQ(made->GetFont()->GetColor(), font.GetColor()) << text;
        EXPECT_EQ(made->GetFont()->GetStyle(), font.GetStyle()) << text;
        EXPECT_EQ(serializer.ObjectToText(made), text);
    }
}
