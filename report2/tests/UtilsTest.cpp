// The stream primitives byte by byte, cut streams, the library texts, component look-up
// by path, bracketed expressions, Chinese number texts, rounding and month names.
#include "report2/R2_utils.h"

#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Filer.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Copies the whole content from the start, whatever the stream's position is after the writes.
std::vector<Byte> StreamBytes(TMemoryStream& s)
{
    const Byte* p = static_cast<const Byte*>(s.Memory());
    return std::vector<Byte>(p, p + s.GetSize());
}

// Gives the exact bytes one save routine writes to an empty stream; the byte table and the
// cut-stream test both build on it.
std::vector<Byte> Saved(const std::function<void(TStream*)>& save)
{
    TMemoryStream s;
    save(&s);
    return StreamBytes(s);
}

// Clears first, so a list can also be preloaded with lines that a later load is expected to
// replace.
void SetLines(TStrings& list, std::initializer_list<const char*> lines)
{
    list.Clear();
    for (const char* l : lines)
        list.Add(l);
}

TEST(Report2Streams, PrimitivesWriteTheDocumentedBytes)
{
    TStringList empty, ab, blank;
    SetLines(ab, {"ab"});
    SetLines(blank, {""});
    // A text has a two-byte length that counts bytes, so two Chinese characters give 4. A list has
    // a four-byte length over its lines, each closed by CR LF: "ab" makes 4, and one empty line
    // makes 2, which keeps it apart from an empty list at 0. Numbers are written low byte first,
    // so -2 becomes FE FF FF FF.
    const struct {
        const char* what;
        std::function<void(TStream*)> save;
        std::vector<Byte> bytes;
    } cases[] = {
        {"empty text", [](TStream* s) { StreamSaveString(s, ""); }, {0, 0}},
        {"text", [](TStream* s) { StreamSaveString(s, "ab"); }, {2, 0, 'a', 'b'}},
        {"Chinese text", [](TStream* s) { StreamSaveString(s, "报表"); }, {4, 0, 0xB1, 0xA8, 0xB1, 0xED}},
        {"empty list", [&](TStream* s) { StreamSaveLines(s, &empty); }, {0, 0, 0, 0}},
        {"one line", [&](TStream* s) { StreamSaveLines(s, &ab); }, {4, 0, 0, 0, 'a', 'b', 13, 10}},
        {"one empty line", [&](TStream* s) { StreamSaveLines(s, &blank); }, {2, 0, 0, 0, 13, 10}},
        {"flag", [](TStream* s) { StreamSaveFlag(s, true); StreamSaveFlag(s, false); }, {1, 0}},
        {"byte", [](TStream* s) { StreamSaveByte(s, 0xFE); }, {0xFE}},
        {"word", [](TStream* s) { StreamSaveWord(s, 0x1234); }, {0x34, 0x12}},
        {"int", [](TStream* s) { StreamSaveInt(s, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"bits", [](TStream* s) { StreamSaveBits(s, 0x80000001u); }, {1, 0, 0, 0x80}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Saved(c.save), c.bytes) << c.what;
}

TEST(Report2Streams, ValuesComeBackAsSaved)
{
    TMemoryStream s;
    TStringList lines;
    SetLines(lines, {"first", "", "第三行"});
    // The stream holds no type marks, so the loads below have to follow the order of these saves
    // exactly. The numbers sit at the ends of their ranges to reveal a lost sign or a narrowed
    // width.
    StreamSaveString(&s, "名称");
    StreamSaveLines(&s, &lines);
    StreamSaveFlag(&s, true);
    StreamSaveByte(&s, 200);
    StreamSaveWord(&s, 65535);
    StreamSaveInt(&s, INT32_MIN);
    StreamSaveBits(&s, 0xFFFFFFFFu);
    s.SetPosition(0);
    TStringList back;
    // The old line must be gone after loading, otherwise the texts compared below would differ.
    SetLines(back, {"old"});
    EXPECT_EQ(StreamLoadString(&s), "名称");
    StreamLoadLines(&s, &back);
    EXPECT_EQ(back.GetText(), lines.GetText());
    EXPECT_TRUE(StreamLoadFlag(&s));
    EXPECT_EQ(StreamLoadByte(&s), 200);
    EXPECT_EQ(StreamLoadWord(&s), 65535);
    EXPECT_EQ(StreamLoadInt(&s), INT32_MIN);
    EXPECT_EQ(StreamLoadBits(&s), 0xFFFFFFFFu);
    // Every load took exactly as many bytes as its save had written; a routine reading too few or
    // too many would leave the position elsewhere.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(Report2Streams, StoredListsSplitAtEveryLineBreakAndEmptyLengthsGiveEmptyLists)
{
    // The first length covers a, CR, b, LF, c, CR, LF = 7 bytes, and a lone CR or a lone LF ends a
    // line just as the pair does. Lengths of 0 and -1 both give an empty list, even though a byte
    // follows.
    const struct {
        std::vector<Byte> bytes;
        std::vector<String> lines;
    } cases[] = {
        {{7, 0, 0, 0, 'a', 13, 'b', 10, 'c', 13, 10}, {"a", "b", "c"}},
        {{0, 0, 0, 0, 'x'}, {}},
        {{0xFF, 0xFF, 0xFF, 0xFF, 'x'}, {}},   // -1
    };
    for (const auto& c : cases) {
        TMemoryStream s;
        s.WriteBuffer(c.bytes.data(), Integer(c.bytes.size()));
        s.SetPosition(0);
        TStringList list;
        // Preloaded so that the rows expecting no lines prove that the load clears the list even
        // when it has nothing to read.
        SetLines(list, {"left over"});
        StreamLoadLines(&s, &list);
        std::vector<String> got;
        for (Integer i = 0; i < list.GetCount(); ++i)
            got.push_back(list[i]);
        EXPECT_EQ(got, c.lines);
    }
}

TEST(Report2Streams, EveryLoadOfACutStreamFailsWithAReadError)
{
    TStringList lines;
    SetLines(lines, {"ab", "cd"});
    // Each row pairs a save with the load that reads it back, so the full bytes are known to be
    // valid and the missing end is the one thing wrong.
    const struct {
        const char* what;
        std::function<void(TStream*)> save;
        std::function<void(TStream*)> load;
    } cases[] = {
        {"text", [](TStream* s) { StreamSaveString(s, "abc"); }, [](TStream* s) { StreamLoadString(s); }},
        {"lines", [&](TStream* s) { StreamSaveLines(s, &lines); },
         [](TStream* s) { TStringList l; StreamLoadLines(s, &l); }},
        {"flag", [](TStream* s) { StreamSaveFlag(s, true); }, [](TStream* s) { StreamLoadFlag(s); }},
        {"byte", [](TStream* s) { StreamSaveByte(s, 1); }, [](TStream* s) { StreamLoadByte(s); }},
        {"word", [](TStream* s) { StreamSaveWord(s, 1); }, [](TStream* s) { StreamLoadWord(s); }},
        {"int", [](TStream* s) { StreamSaveInt(s, 1); }, [](TStream* s) { StreamLoadInt(s); }},
        {"bits", [](TStream* s) { StreamSaveBits(s, 1); }, [](TStream* s) { StreamLoadBits(s); }},
    };
    for (const auto& c : cases) {
        const std::vector<Byte> full = Saved(c.save);
        // Tries every shorter length from 0 up to one byte less than complete. "abc" is stored in
        // five bytes: cuts 0 and 1 break the length itself, and cuts 2 to 4 leave too little text
        // behind it.
        for (size_t cut = 0; cut < full.size(); ++cut) {
            TMemoryStream s;
            s.WriteBuffer(full.data(), Integer(cut));
            s.SetPosition(0);
            EXPECT_THROW(c.load(&s), EReadError) << c.what << " cut at " << cut;
        }
    }
}

TEST(Report2Streams, AStoredLengthBeyondTheStreamIsRefusedBeforeAnythingIsRead)
{
    // Two gigabytes of lines announced, three bytes there.
    const std::vector<Byte> lines = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'};
    TMemoryStream s;
    s.WriteBuffer(lines.data(), Integer(lines.size()));
    s.SetPosition(0);
    TStringList list;
    EXPECT_THROW(StreamLoadLines(&s, &list), EReadError);
    // Just the four length bytes were consumed: the length was compared with what the stream holds
    // before any text was fetched or room made for it.
    EXPECT_EQ(s.GetPosition(), 4);

    TMemoryStream big;
    // The length is a 16-bit word, so 65535 bytes is the longest text that can be stored, and one
    // more is refused instead of wrapping to 0.
    EXPECT_THROW(StreamSaveString(&big, String(65536, 'x')), EWriteError);
    StreamSaveString(&big, String(65535, 'x'));
    // 65535 + 2 length bytes. The total also shows that the refused save before it wrote nothing,
    // not even its length.
    EXPECT_EQ(big.GetSize(), 65537);
}

TEST(Report2Texts, LibraryTextsComeByNumberAndUnknownNumbersAreEmpty)
{
    EXPECT_EQ(LibraryText(47007), "默认打印机");
    EXPECT_EQ(LibraryText(47016), "A4 210 x 297 mm");
    EXPECT_EQ(LibraryText(47008), "Letter, 8 1/2 x 11\"");
    // An unknown number gives an empty text, not an exception, so a caller can't tell it from a
    // text that is empty.
    EXPECT_EQ(LibraryText(47483), "");
    EXPECT_EQ(LibraryText(0), "");

    int heard = 0;
    // The handler refers to a local variable, so it must not outlive this test; freeing the
    // manager below drops it.
    R2ResourceManager()->AddTextsChangedHandler([&] { ++heard; });
    R2ResourceManager()->TextsChanged();
    EXPECT_EQ(heard, 1);
    FreeR2ResourceManager();   // the handler goes with the manager
    // Texts can still be read after the manager has been freed, so callers need not keep it alive
    // for that.
    EXPECT_EQ(LibraryText(47495), "虚拟打印机");
}

class Report2Paths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application owns the form and the form owns the query, which makes the form findable
        // from anywhere and the query findable through the form.
        form_ = new TForm(Application);
        form_->SetName("Form1");
        query_ = new TComponent(form_);
        query_->SetName("Query1");
        query_->SetTag(42);
    }

    // As a member it is constructed before SetUp creates the form and lasts until the test is
    // over.
    plat::test::PlatformScope platform_;
    TForm* form_ = nullptr;
    TComponent* query_ = nullptr;
};

TEST_F(Report2Paths, SegmentsBeforeTheLastAreFoundApplicationWide)
{
    // The root owns neither the form nor the query, so whatever is found under "Form1" came from
    // the application-wide search.
    TComponent root(nullptr);
    auto* own = new TComponent(&root);
    own->SetName("Own");
    // "Form1" is looked up globally, and "Query1" then among the components that form owns. Letter
    // case makes no difference.
    EXPECT_EQ(FindComponentByPath(&root, "Form1.Query1"), query_);
    EXPECT_EQ(FindComponentByPath(&root, "form1.query1"), query_);
    // A path of one segment has nothing before its last part, so it is searched among the root's
    // own components alone.
    EXPECT_EQ(FindComponentByPath(&root, "Own"), own);
    EXPECT_EQ(FindComponentByPath(&root, "Query1"), nullptr);   // not owned by the root
    EXPECT_EQ(FindComponentByPath(&root, "Form1.Nothing"), nullptr);
    EXPECT_EQ(FindComponentByPath(&root, "Nobody.Query1"), nullptr);
    EXPECT_EQ(FindComponentByPath(&root, ""), nullptr);
    // Without a root the result is null, even for a path whose first segment could be found
    // globally.
    EXPECT_EQ(FindComponentByPath(nullptr, "Form1.Query1"), nullptr);
}

TEST_F(Report2Paths, AFailingLookUpIsReportedAsAMissingClass)
{
    TFindGlobalComponent failing = [](const String&) -> TComponent* { throw EComponentError("broken"); };
    // The registration holds for the whole process, so it must be undone at the end, or look-ups
    // in later tests would run into the throwing function too.
    RegisterFindGlobalComponentProc(failing);
    TComponent root(nullptr);
    try {
        FindComponentByPath(&root, "Form1.Query1");
        ADD_FAILURE() << "no exception";
    } catch (const EClassNotFound& e) {
        // The caller sees neither the original class nor the text "broken": the failure arrives as
        // EClassNotFound and names the full path.
        EXPECT_EQ(e.Message(), "Missing Form1.Query1");
    }
    UnregisterFindGlobalComponentProc(failing);
}

TEST_F(Report2Paths, PropertyValuesOfComponentsFoundByPath)
{
    TComponent root(nullptr);
    EXPECT_EQ(GetComponentPropValue(&root, "Form1.Query1", "Tag").AsInteger(), 42);
    EXPECT_EQ(GetComponentPropValue(&root, "Form1.Query1", "Name").AsString(), "Query1");
    // A property that does not exist gives 0, as do a missing component and a null root below. A
    // caller can't tell these from a property whose value is 0.
    EXPECT_EQ(GetComponentPropValue(&root, "Form1.Query1", "Nothing").AsInteger(), 0);
    // Integers, enumerations, floats and texts; any other kind (a character, a set, an
    // object, an event) is 0.
    auto* edit = new TEdit(form_);
    edit->SetName("Edit1");
    edit->SetText("typed");
    edit->SetPasswordChar('*');
    // Visible is a Boolean, which counts as an enumeration and so reads as 1. PasswordChar was set
    // to '*' above and still gives 0, which shows that the kind decides and not the value.
    const struct {
        const char* property;
        const char* value;
    } properties[] = {{"Visible", "1"},      {"Text", "typed"}, {"PasswordChar", "0"}, {"Font", "0"},
                      {"Anchors", "0"},      {"OnChange", "0"}, {"Left", "0"}};
    for (const auto& p : properties)
        EXPECT_EQ(VarToStr(GetComponentPropValue(&root, "Form1.Edit1", p.property)), p.value) << p.property;
    EXPECT_EQ(GetComponentPropValue(&root, "Form1.Missing", "Tag").AsInteger(), 0);
    EXPECT_EQ(GetComponentPropValue(nullptr, "Form1.Query1", "Tag").AsInteger(), 0);
}

TEST(Report2Texts, BracketedExpressionsAndQuotes)
{
    // Positions count bytes from 1. In "x[a[b]c]y" the bracket at 2 is closed by the one at 8, as
    // the inner pair at 4 and 6 is passed over. When nothing is found, finish equals start, and
    // that is what separates a failure from "[]", whose text is empty too but whose finish is 2.
    const struct {
        const char* text;
        Integer start;
        const char* result;
        Integer finish;
    } cases[] = {
        {"x[a[b]c]y", 2, "a[b]c", 8},
        {"[a\"]\"b]", 1, "a\"]\"b", 7},      // "]" between double quotes
        {"[a']'b]", 1, "a']'b", 7},          // and between single quotes
        {"x[a]", 1, "", 1},                  // no "[" at the start
        {"x[abc", 2, "", 2},                 // nothing closes it
        {"[]", 1, "", 2},
        {"", 1, "", 1},
        {"[a]", 5, "", 5},
        {"[癩]", 1, "癩", 4},                // a trail byte 0x5D is no "]"
    };
    for (const auto& c : cases) {
        // The start is passed by reference and must come back unchanged. The finish begins at -1,
        // a value no row expects, so a call that failed to set it would be noticed.
        Integer start = c.start, finish = -1;
        EXPECT_EQ(FindBracketedExpression(c.text, start, finish), c.result) << c.text;
        EXPECT_EQ(start, c.start) << c.text;
        EXPECT_EQ(finish, c.finish) << c.text;
    }

    // One pair of quotes is removed when the text both begins and ends with one. Two quotes with
    // nothing between them stay as they are, and so does a text with a quote at one end or inside.
    const std::pair<const char*, const char*> quotes[] = {
        {"\"\"", "\"\""}, {"\"a\"", "a"}, {"\"ab", "\"ab"}, {"a\"b\"", "a\"b\""}, {"\"报表\"", "报表"}};
    for (auto [text, stripped] : quotes)
        EXPECT_EQ(StripDoubleQuotes(text), stripped) << text;
    EXPECT_EQ(ReverseText("abc"), "cba");
}

TEST(Report2Numbers, ChineseCapitalMoney)
{
    // A leading ten is written without a one before it, and a run of zeros shrinks to a single
    // zero, as in 100001. Amounts that end at the yuan or the first decimal get the closing word,
    // those with a second decimal do not. Currency keeps four decimals, so 2.5003 names three
    // units of decimals and then appends the fourth digit, 3, without a unit.
    const std::pair<const char*, const char*> cases[] = {
        {"12345.6", "壹万贰仟叁佰肆拾伍元陆角整"}, {"10", "拾元整"},
        {"1.05", "壹元零角伍分"},                  {"0.5", "伍角整"},
        {"0", "零整"},                             {"-5", "负伍元整"},
        {"100001", "拾万零壹元整"},                {"100000000", "壹亿元整"},
        {"1010", "壹仟零壹拾元整"},                {"2.5003", "贰元伍角零分零厘叁整"},
    };
    for (auto [amount, text] : cases)
        EXPECT_EQ(CurrencyToChineseCapital(StrToCurr(amount)), text) << amount;
    // The ends of the range.
    EXPECT_EQ(CurrencyToChineseCapital(Currency::FromScaled(INT64_MIN)),
              "负玖佰贰拾贰兆叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分零厘捌");
    EXPECT_EQ(CurrencyToChineseCapital(Currency::FromScaled(INT64_MAX)),
              "玖佰贰拾贰兆叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分零厘柒");
}

TEST(Report2Numbers, ChineseNumberWords)
{
    // 10 and 12.5 drop the one before the ten, but their negatives keep it. 100 million is the
    // largest size accepted here: nine digits pass and the ten digits of 1000000000 below are
    // refused.
    const std::pair<const char*, const char*> cases[] = {
        {"10", "十"},       {"105", "一百零五"},  {"100001", "十万零一"}, {"1000000", "一百万"},
        {"12.5", "十二点五"}, {"20", "二十"},     {"1005", "一千零五"},   {"100000000", "一亿"},
        {"110000000", "一亿一千万"},
        // Zero, numbers below one and negative numbers.
        {"0", "零"},        {"0.05", "零点零五"}, {"0.5", "零点五"},     {"-10", "负一十"},
        {"-12.5", "负一十二点五"}, {"-20", "负二十"},
    };
    for (auto [number, text] : cases)
        EXPECT_EQ(NumberToChineseWords(number), text) << number;
    EXPECT_THROW(NumberToChineseWords("abc"), EConvertError);
    EXPECT_THROW(NumberToChineseWords("1000000000"), EConvertError);
}

TEST(Report2Numbers, CapitalDigitsAndDigitTexts)
{
    // Place 1 is the units digit of the whole part and higher places go left, so 12.5 has 2 at
    // place 1, 1 at place 2 and nothing at 3 or 0. The sign is no digit: -5 has nothing at place
    // 2. At magnitudes like 1e20 the places no longer match the decimal digits, and 1.5e20 gives 1
    // at place 1.
    const struct {
        Integer place;
        Double value;
        const char* digit;
    } cases[] = {
        {1, 12.5, "贰"}, {2, 12.5, "壹"}, {3, 12.5, ""}, {0, 12.5, ""}, {2, 123.45, "贰"},
        {1, 5, "伍"},    {2, 5, ""},      {1, -5, "伍"}, {2, -5, ""},
        {1, 1e20, ""},   {2, 1e20, ""},   {1, 1.5e20, "壹"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapitalDigitAt(c.place, c.value), c.digit) << c.place << " " << c.value;

    // Blanks around the digits are dropped, and each digit is translated singly without place
    // words. A character that is no digit raises an error instead of being skipped.
    EXPECT_EQ(DigitsToChineseCapital(" 2024 "), "贰零贰肆");
    EXPECT_THROW(DigitsToChineseCapital("2a"), EConvertError);
}

TEST(Report2Numbers, RoundingAndMonthNames)
{
    // 2.675 has no exact binary form and is stored slightly below its written value, so rounding
    // the raw double would give 2.67. Working on the decimal digits gives 2.68. Negative values go
    // away from zero as well, so -1.25 becomes -1.3.
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, 2.675), 2.68);   // half away from zero on the decimal digits
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, 2.665), 2.67);
    EXPECT_DOUBLE_EQ(RoundToDecimals(0, 2.5), 3);
    EXPECT_DOUBLE_EQ(RoundToDecimals(0, 0.4), 0);
    EXPECT_DOUBLE_EQ(RoundToDecimals(1, -1.25), -1.3);
    {
        // Rounding has to give the same number when the process writes decimals with a comma. The
        // scope limits that setting to this block, so the checks after it run with the former one.
        TFormatSettings comma = TFormatSettings::Default();
        comma.DecimalSeparator = ',';
        FormatSettingsScope scope(comma);
        EXPECT_DOUBLE_EQ(RoundToDecimals(1, 0.25), 0.3);
    }

    // Months count from 1 to 12; the numbers just outside, 0 and 13, give an empty name rather
    // than an error.
    EXPECT_EQ(ShortMonthName(1), "Jan");
    EXPECT_EQ(ShortMonthName(12), "Dec");
    EXPECT_EQ(LongMonthName(9), "September");
    EXPECT_EQ(ShortMonthName(0), "");
    EXPECT_EQ(LongMonthName(13), "");
}

}  // namespace
