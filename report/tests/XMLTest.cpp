#include "report/rptXML.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

std::unique_ptr<TrptXMLDocument> Parse(const String& text, bool partial = false)
{
    auto document = std::make_unique<TrptXMLDocument>();
    if (partial) {
        document->LoadFromStream(new TStringStream(text), true);
    } else {
        TStringStream stream(text);
        document->LoadFromStream(&stream);
    }
    return document;
}

String Save(TrptXMLDocument& document)
{
    TStringStream out;
    document.SaveToStream(&out);
    return out.DataString();
}

const char* const kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

} // namespace

TEST(ReportXML, EscapesTheSixCharactersAndReadsThemBack)
{
    const struct {
        String text;
        String escaped;
        String readBack;
    } cases[] = {
        {"a\"b&c<d>e\rf\ng", "a&#34;b&#38;c&#60;d&#62;e&#13;f&#10;g", "a\"b&c<d>e\rf\ng"},
        {"say &quot;hi&quot;", "say &#34;hi&#34;", "say \"hi\""},
        {"打印 & 预览", "打印 &#38; 预览", "打印 & 预览"},
        {"plain", "plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeReportXMLText(c.text), c.escaped);
        EXPECT_EQ(UnescapeXMLText(EscapeReportXMLText(c.text)), c.readBack);
    }
}

// Wide text goes to UTF-8 and is escaped in one pass: the same bytes as converting with
// WideToUtf8 first, lone surrogate halves included.
TEST(ReportXML, WideTextIsEscapedAsItsUtf8)
{
    const WideString cases[] = {
        u"",
        u"plain",
        u"[Items.\"Price\"] 价格\r\n&quot;<a & b>",
        u"é € \U0001F600 end",                    // two, three and four bytes
        u"&quot",                                  // too short for the named reference
        WideString(u"lone \xD83D high") + u"\xD83D",   // a high half before a letter and at the end
        u"lone \xDE00 low",
    };
    for (const WideString& text : cases) {
        String wide = "prefix ";
        AppendReportXMLText(wide, std::u16string_view(text));
        String bytes = "prefix ";
        AppendReportXMLText(bytes, WideToUtf8(text));
        EXPECT_EQ(wide, bytes);
    }
}

// Long texts are escaped in blocks: a reference, a named quote or a surrogate pair that
// falls across a block's end is written whole (the pieces repeat at every offset).
TEST(ReportXML, LongTextsAreEscapedWholeAcrossBlocks)
{
    const String piece = "ab\"&quot;" + String("\xBC\xDB");
    const WideString widePiece = u"ab\"&quot;\U0001F600";
    String text, expected;
    WideString wide;
    String wideExpected;
    for (int i = 0; i < 3000; ++i) {
        text += piece;
        expected += EscapeReportXMLText(piece);
        wide += widePiece;
        AppendReportXMLText(wideExpected, WideToUtf8(widePiece));
    }
    EXPECT_EQ(EscapeReportXMLText(text), expected);
    String out;
    AppendReportXMLText(out, std::u16string_view(wide));
    EXPECT_EQ(out, wideExpected);
    // A plain run longer than a block, after a character that takes a unit's whole room.
    const WideString run = u"价" + WideString(9000, u'a') + u"<";
    out.clear();
    AppendReportXMLText(out, std::u16string_view(run));
    EXPECT_EQ(out, "\xE4\xBB\xB7" + String(9000, 'a') + "&#60;");
}

TEST(ReportXML, UnescapingKnowsDecimalAndFourNamedReferencesOnly)
{
    const struct {
        String text;
        String expected;
    } cases[] = {
        {"&#65;&#321;", "AA"},              // codes are taken modulo 256
        {"&quot;&amp;&lt;&gt;", "\"&<>"},
        {"&#38;lt;", "&lt;"},               // a produced '&' is not examined again
        {"&#0065;", "A"},
        {"&apos;", "&apos;"},               // no other names
        {"&#", "&#"},
        {"&#123", "&#123"},                 // no ';' before the end of the text
        {"&#12a", "&#12a"},
        {"a&", "a&"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeXMLText(c.text), c.expected) << c.text;
    // What stands between "&#" and the next ';' is converted as an integer.
    for (const char* bad : {"&#;", "&#abc;", "&#12a;", "&#x41;", "x&#99999999999;y"})
        EXPECT_THROW(UnescapeXMLText(bad), EConvertError) << bad;
}

// Values as attribute texts: floats with the locale's decimal separator and dates as its
// short date; the number writer always with a point.
TEST(ReportXML, ValuesAreWrittenInTheLocale)
{
    const struct {
        char separator;
        const char* dateFormat;
        const char* half;
        const char* date;
    } locales[] = {{'.', "yyyy-mm-dd", "2.5", "2024-01-01"}, {',', "dd/mm/yyyy", "2,5", "01/01/2024"}};
    for (const auto& l : locales) {
        SCOPED_TRACE(l.separator);
        TFormatSettings settings = TFormatSettings::Default();
        settings.DecimalSeparator = l.separator;
        settings.DateSeparator = l.dateFormat[2] == '/' ? '/' : '-';
        settings.ShortDateFormat = l.dateFormat;
        FormatSettingsScope scope(settings);
        EXPECT_EQ(FloatToXMLText(718.11), "718.11");
        EXPECT_EQ(ValueToXMLText(Variant(2.5)), l.half);
        EXPECT_EQ(ValueToXMLText(VarFromDateTime(45292.75)), l.date);
        EXPECT_EQ(ValueToXMLText(Variant(true)), "1");
        EXPECT_EQ(ValueToXMLText(Variant(42)), "42");
        EXPECT_EQ(ValueToXMLText(Variant(String("a<b"))), "a&#60;b");
        EXPECT_EQ(ValueToXMLText(Null()), "");
    }
}

// Numbers take a shorter way than the general formatter where they can: the text must be
// the general formatter's, with a point, at every boundary between its plain and exponent
// forms, for rounding that carries into a new digit, and across magnitudes and locales.
TEST(ReportXML, NumbersAreTheGeneralFormattersTextWithAPoint)
{
    TFormatSettings comma = TFormatSettings::Default();
    comma.DecimalSeparator = ',';
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {65, "65"},
        {-12.5, "-12.5"},
        {0.1 + 0.2, "0.3"},
        {75.5905511811024, "75.5905511811024"},
        {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.000099999, "0.000099999"},           // the plain form reaches one digit further down
        {0.000012345, "0.000012345"},
        {0.0000012345, "1.2345E-6"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E15"},            // rounded to fifteen digits it needs an exponent
        {1e15, "1E15"},
        {123456789012345.67, "123456789012346"},
        {9.9999999999999999, "10"},
        {-1e-7, "-1E-7"},
        {1e300, "1E300"},
        {123456789012345.0, "123456789012345"},  // whole numbers up to fifteen digits
        {-718.0, "-718"},
        {1e15 - 1, "999999999999999"},
        {4503599627370496.0, "4.5035996273705E15"},
        {718.1107, "718.1107"},                  // the shortest text when fifteen digits hold it
        {-0.0001, "-0.0001"},
        {12345678901.2345, "12345678901.2345"},
        {99999999999999.95, "100000000000000"},  // sixteen digits: rounded to fifteen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToXMLText(c.value), c.text) << c.text;
        FormatSettingsScope scope(comma);
        EXPECT_EQ(FloatToXMLText(c.value), c.text) << c.text << " with a decimal comma";
    }

    // Against the general formatter over many magnitudes (a fixed sequence of mantissas).
    uint64_t state = 88172645463325252ull;
    for (int exponent = -9; exponent <= 17; ++exponent)
        for (int i = 0; i < 400; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const double mantissa = double(state % 10000000000000000ull) / 1e15;   // 0 to 10
            const double value = (i % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
            String expected = FloatToStr(value);
            std::replace(expected.begin(), expected.end(), FormatSettings.DecimalSeparator, '.');
            ASSERT_EQ(FloatToXMLText(value), expected) << value;
        }
    // And numbers of few digits, as designs hold them (whole, halves, millimetres).
    for (int exponent = -6; exponent <= 16; ++exponent)
        for (int digits = 1; digits <= 16; ++digits)
            for (int i = 0; i < 20; ++i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                const double mantissa = double(state % uint64_t(std::pow(10.0, digits))) / std::pow(10.0, digits - 1);
                const double value = (i % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
                String expected = FloatToStr(value);
                std::replace(expected.begin(), expected.end(), FormatSettings.DecimalSeparator, '.');
                ASSERT_EQ(FloatToXMLText(value), expected) << value;
            }
}

TEST(ReportXML, AttributesAreFoundIgnoringCaseAndOnlyAfterABlank)
{
    TrptXMLItem item;
    item.SetText("Name=\"Memo1\" Left=\"10\"\r\nTop=\"20\" xWidth=\"5\"");
    EXPECT_EQ(item.GetProp("NAME"), "Memo1");
    EXPECT_EQ(item.GetProp("left"), "10");
    EXPECT_EQ(item.GetProp("Top"), "");     // after a line break, not a blank
    EXPECT_EQ(item.GetProp("Width"), "");   // part of another name

    item.SetProp("left", "a\"b");
    item.SetProp("Height", "7");
    EXPECT_EQ(item.GetText(), "Name=\"Memo1\" left=\"a&#34;b\"\r\nTop=\"20\" xWidth=\"5\" Height=\"7\"");
    EXPECT_EQ(item.GetProp("Left"), "a\"b");
}

// The second byte of a double-byte character is compared as it is, never folded.
TEST(ReportXML, AttributeNamesFoldOnlySingleByteCharacters)
{
    TrptXMLItem item;
    item.SetText("\x81" "A=\"1\" \x81" "a=\"2\" b\x81 ld=\"3\"");
    EXPECT_EQ(item.GetProp("\x81" "a"), "2");
    EXPECT_EQ(item.GetProp("\x81" "A"), "1");
    EXPECT_EQ(item.GetProp("LD"), "3");   // a blank after a lead byte still starts a name
}

// Tags, comments and the marker of unloaded items read the same wherever the blocks the
// reader takes from the stream begin and end; the stream is left just after the root.
TEST(ReportXML, TagsAndCommentsMayStraddleTheReadBlocks)
{
    for (size_t pad = 4060; pad <= 4110; ++pad) {
        const String body = String(kHeader) + "<a>" + String(pad - 40, '.') + "<!-- c<> -->" +
                            "<b x=\"1\" LD=\"0\"><c/></b><d/></a>";
        TStringStream stream(body + "<after/>");
        TrptXMLDocument document;
        document.LoadFromStream(&stream);
        TrptXMLItem* root = document.GetRoot();
        ASSERT_EQ(root->GetName(), "a") << pad;
        ASSERT_EQ(root->Count(), 2) << pad;
        EXPECT_EQ(root->GetItem(0)->GetName(), "b") << pad;
        EXPECT_EQ(root->GetItem(0)->GetText(), "x=\"1\"") << pad;
        EXPECT_EQ(root->GetItem(0)->Count(), 1) << pad;
        EXPECT_EQ(root->GetItem(1)->GetName(), "d") << pad;
        EXPECT_EQ(stream.GetPosition(), Int64(body.size())) << pad;
    }
}

TEST(ReportXML, ElementForms)
{
    const struct {
        const char* body;
        const char* name;
        const char* text;
        Integer children;
    } cases[] = {
        {"<a/>", "a", "", 0},
        {"<a />", "a", "", 0},
        {"<a x=\"1\"/>", "a", "x=\"1\"", 0},
        {"<a x=\"1\"></a>", "a", "x=\"1\"", 0},
        {"<a><b/><c y=\"2\"><d/></c></a>", "a", "", 2},
        {"<!-- a comment --><a>text is skipped<b/></A>", "a", "", 1},
        {"<a><b>", "a", "", 1},   // the end of the stream closes open elements
    };
    for (const auto& c : cases) {
        auto document = Parse(String(kHeader) + c.body);
        TrptXMLItem* root = document->GetRoot();
        EXPECT_EQ(root->GetName(), c.name) << c.body;
        EXPECT_EQ(root->GetText(), c.text) << c.body;
        EXPECT_EQ(root->Count(), c.children) << c.body;
    }
}

TEST(ReportXML, SyntaxErrorsAreInvalidFileFormat)
{
    const char* const cases[] = {
        "<a/>",                                     // no declaration first
        "",                                          // nothing at all
        "<?xml version=\"1.0\"?><a><b></a>",        // mismatched end tag
        "<?xml version=\"1.0\"?><a x=\"<\"/>",     // '<' inside a tag
        "<?xml version=\"1.0\"?><a x=\"1\"",        // tag left open at the end
    };
    for (const char* text : cases) {
        try {
            Parse(text);
            ADD_FAILURE() << text;
        } catch (const TrptInvalidXMLException& e) {
            EXPECT_EQ(e.Message(), "Invalid file format");
        }
    }
}

TEST(ReportXML, ACommentEndingInThreeDashesSwallowsTheRest)
{
    auto document = Parse(String(kHeader) + "<!-- no end ---><a/>");
    EXPECT_EQ(document->GetRoot()->GetName(), "");
}

TEST(ReportXML, NestingBeyondTheLimitIsAnError)
{
    String text = kHeader;
    for (int i = 0; i < 5000; ++i)
        text += "<a>";
    EXPECT_THROW(Parse(text), TrptInvalidXMLException);
}

TEST(ReportXML, TheDeclarationSelectsTheLegacyFormat)
{
    EXPECT_TRUE(Parse("<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>")->GetLegacyHeader());
    EXPECT_FALSE(Parse("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><a/>")->GetLegacyHeader());
    EXPECT_FALSE(Parse("<?xml version=\"1.0\" standalone=\"yes\"?><a/>")->GetLegacyHeader());
    EXPECT_FALSE(Parse("<?xml version=\"1.1\"?><a/>")->GetLegacyHeader());
    // The three characters after "version=" and the character opening its value are
    // the version, whatever they are; a declaration cut short reads too.
    const struct {
        const char* text;
        bool legacy;
    } odd[] = {
        {"<?xml version=1.0?><a/>", false},
        {"<?xml version='1.0'?><a/>", true},
        {"<?xml version=\"1.0?><a/>", true},
        {"<?xml version=><a/>", false},
        {"<?xml version=\"><a/>", false},
    };
    for (const auto& c : odd) {
        std::unique_ptr<TrptXMLDocument> document;
        ASSERT_NO_THROW(document = Parse(c.text)) << c.text;
        EXPECT_EQ(document->GetLegacyHeader(), c.legacy) << c.text;
        EXPECT_EQ(document->GetRoot()->GetName(), "a") << c.text;
    }
}

TEST(ReportXML, WritesIndentedWithCrLfAndReadsItBack)
{
    TrptXMLDocument document;
    document.SetIndented(true);
    TrptXMLItem* root = document.GetRoot();
    root->SetName("TrptReport");
    root->SetText(" Version=\"4.7.45\"");
    TrptXMLItem* page = root->Add();
    page->SetName("TrptDataPage");
    page->SetProp("Name", "Data");
    root->Add()->SetName("Empty");
    const String expected = String(kHeader) + "\r\n" +
                            "<TrptReport Version=\"4.7.45\">\r\n"
                            "  <TrptDataPage Name=\"Data\"/>\r\n"
                            "  <Empty/>\r\n"
                            "</TrptReport>\r\n";
    EXPECT_EQ(Save(document), expected);
    auto again = Parse(expected);
    again->SetIndented(true);
    EXPECT_EQ(Save(*again), expected);
}

TEST(ReportXML, PartialLoadLeavesMarkedItemsInTheStreamAndWritesThemBack)
{
    const String text = String(kHeader) +
                        "<root><page0 ld=\"0\"><m1 l=\"1\"/><m2/></page0>"
                        "<page1 n=\"2\" ld=\"0\"><m3/></page1><page2><m4/></page2></root>";
    auto document = Parse(text, true);
    TrptXMLItem* root = document->GetRoot();
    ASSERT_EQ(root->Count(), 3);
    for (Integer i : {0, 1}) {
        EXPECT_FALSE(root->GetItem(i)->GetLoaded());
        EXPECT_TRUE(root->GetItem(i)->GetUnloadable());
        EXPECT_EQ(root->GetItem(i)->Count(), 0);
    }
    EXPECT_EQ(root->GetItem(1)->GetText(), "n=\"2\"");
    EXPECT_EQ(root->GetItem(2)->Count(), 1);

    document->LoadItem(root->GetItem(0));
    EXPECT_TRUE(root->GetItem(0)->GetLoaded());
    ASSERT_EQ(root->GetItem(0)->Count(), 2);
    EXPECT_EQ(root->GetItem(0)->GetItem(0)->GetProp("l"), "1");

    EXPECT_EQ(Save(*document), String(kHeader) +
                                   "<root><page0 ld=\"0\"><m1 l=\"1\"/><m2/></page0>"
                                   "<page1 n=\"2\" ld=\"0\"><m3/></page1><page2><m4/></page2></root>");
    EXPECT_FALSE(root->GetItem(1)->GetLoaded());   // written, then dropped again
}

// Items of a partial load stay readable from their source once the temporary file
// exists: unloading one item must not cut the others off from where they were read.
TEST(ReportXML, PartiallyLoadedItemsOutliveTheTemporaryFile)
{
    const String text = String(kHeader) +
                        "<root><page0 ld=\"0\"><m1 l=\"1\"/></page0>"
                        "<page1 ld=\"0\"><m2 l=\"2\"/></page1><page2 ld=\"0\"><m3/></page2></root>";
    auto document = Parse(text, true);
    TrptXMLItem* root = document->GetRoot();
    ASSERT_EQ(root->Count(), 3);
    document->LoadItem(root->GetItem(0));
    document->UnloadItem(root->GetItem(0));   // the first item in the temporary file
    EXPECT_FALSE(document->GetTempFileName().empty());

    document->LoadItem(root->GetItem(1));   // never loaded: read from the source
    ASSERT_EQ(root->GetItem(1)->Count(), 1);
    EXPECT_EQ(root->GetItem(1)->GetItem(0)->GetProp("l"), "2");
    document->LoadItem(root->GetItem(0));   // back from the temporary file
    ASSERT_EQ(root->GetItem(0)->Count(), 1);
    EXPECT_EQ(root->GetItem(0)->GetItem(0)->GetProp("l"), "1");
    // Loaded from the source and dropped again, an item is read from the source again.
    root->GetItem(1)->Clear();
    document->LoadItem(root->GetItem(1));
    EXPECT_EQ(root->GetItem(1)->Count(), 1);
    root->GetItem(1)->Clear();

    // Saving brings every item back from where it lies, whole.
    EXPECT_EQ(Save(*document), text);
}

// The marker of unloaded items makes an item unloadable only in a partial read; a whole
// read takes it out of the item's text, and the item is written without it.
TEST(ReportXML, TheUnloadedMarkerCountsOnlyInAPartialRead)
{
    for (bool partial : {false, true}) {
        for (const char* attributes : {"n=\"1\" ld=\"0\"", "ld=\"0\""}) {
            SCOPED_TRACE(testing::Message() << partial << ' ' << attributes);
            auto document = Parse(String(kHeader) + "<r><p " + attributes + "><m/></p></r>", partial);
            TrptXMLItem* p = document->GetRoot()->GetItem(0);
            EXPECT_EQ(p->GetUnloadable(), partial);
            EXPECT_EQ(p->GetLoaded(), !partial);
            EXPECT_EQ(p->Count(), partial ? 0 : 1);
            const String kept = attributes[0] == 'n' ? " n=\"1\"" : "";
            EXPECT_EQ(Save(*document),
                      String(kHeader) + "<r><p" + kept + (partial ? " ld=\"0\"" : "") + "><m/></p></r>");
        }
    }
}

// An item unloaded with an unloaded item inside it keeps that item's content.
TEST(ReportXML, UnloadingAnItemKeepsTheUnloadedItemsInIt)
{
    TrptXMLDocument document;
    TrptXMLItem* root = document.GetRoot();
    root->SetName("r");
    TrptXMLItem* page = root->Add();
    page->SetName("page");
    page->SetUnloadable(true);
    TrptXMLItem* sub = page->Add();
    sub->SetName("sub");
    sub->SetUnloadable(true);
    sub->Add()->SetName("leaf");
    document.UnloadItem(sub);
    document.UnloadItem(page);
    document.LoadItem(page);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(Save(document), String(kHeader) + "<r><page ld=\"0\"><sub><leaf/></sub></page></r>");
}

TEST(ReportXML, UnloadedItemsGoToATemporaryFileInTheGivenFolder)
{
    plat::test::TempDir temp("rpt-xml");
    // A folder name longer than 64 characters is used as given.
    const String folder = temp.File(String(80, 'd'));
    ASSERT_TRUE(ForceDirectories(folder));
    TrptXMLDocument document;
    document.SetTempDir(folder);
    TrptXMLItem* page = document.GetRoot()->Add();
    document.GetRoot()->SetName("pages");
    page->SetName("page");
    page->SetUnloadable(true);
    page->Add()->SetName("m1");
    TrptXMLItem* second = page->Add();
    second->SetName("m2");
    second->SetProp("x", "1");

    document.UnloadItem(page);
    EXPECT_FALSE(page->GetLoaded());
    EXPECT_EQ(page->Count(), 0);
    EXPECT_EQ(ExtractFilePath(document.GetTempFileName()), IncludeTrailingPathDelimiter(folder));
    EXPECT_EQ(ExtractFileName(document.GetTempFileName()).substr(0, 2), "rp");
    EXPECT_TRUE(FileExists(document.GetTempFileName()));

    document.LoadItem(page);
    ASSERT_EQ(page->Count(), 2);
    EXPECT_EQ(page->GetItem(1)->GetProp("x"), "1");
    const String file = document.GetTempFileName();
    document.Clear();
    EXPECT_FALSE(FileExists(file));
}
