/*
 * Checks the free helper functions that the grid code shares: check box texts, the ordering and
 * equality of Variants, picture references, captions, dates, numbers, registry paths, property
 * copying, value streaming and window lookup. Most tests run a table of inputs through one helper
 * and name the input when a check fails. The date and number tests install their own format
 * settings through a scope object, so the results do not hang on the machine's locale. The
 * registry tests share a fixture with a temporary store, and the property test first publishes a
 * sample class by name.
 */
#include "grid/base/GDCommon.h"
#include "grid/base/GDSetLib.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace {

// The text lists the checked, unchecked and grayed values, so it needs two or three parts or must
// be empty altogether. An empty first part counts, as in "|B", but "A|" fails because its second
// part is empty.
TEST(GDCommonCheckBox, ValidityOfValueTexts)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {"A|B", true}, {"A|B|C", true},
        {"A", false}, {"A|", false}, {"A|B|C|D", false}, {"|B", true},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(CheckBoxValuesValid(text), valid) << text;
}

// States are 0 for unchecked, 1 for checked and 2 for grayed, while the texts stand in the order
// checked, unchecked, grayed. State 1 therefore takes the first part, "Yes", and state 0 the
// second, "No".
TEST(GDCommonCheckBox, StatesAndValues)
{
    const String values = "Yes|No|Null";
    // The third part is the word "Null", and it travels as a Null Variant rather than as the text.
    EXPECT_TRUE(VarIsNull(CheckStateToVariant(2, values)));
    EXPECT_EQ(CheckStateToVariant(1, values).AsString(), "Yes");
    EXPECT_EQ(VariantToCheckState(Null(), values), 2);
    EXPECT_EQ(VariantToCheckState(Variant("yes"), values), 1);
    EXPECT_EQ(VariantToCheckState(Variant("NO"), values), 0);
    EXPECT_EQ(VariantToCheckState(Variant("maybe"), values), 2);
    // Without a list of values a text cannot be matched, so even "Yes" reads as grayed.
    EXPECT_EQ(VariantToCheckState(Variant("Yes"), ""), 2);
    // With values given, only the texts count: the number 1.0 matches none of them and is grayed,
    // though 1 would mean checked if the list were empty.
    EXPECT_EQ(VariantToCheckState(Variant(1.0), values), 2);

    // Without values a state travels as a byte and comes back as itself.
    Variant v = CheckStateToVariant(1, "");
    EXPECT_EQ(VarType(v), varByte);
    EXPECT_EQ(VariantToCheckState(v, ""), 1);
    EXPECT_EQ(VariantToCheckState(Variant(Integer(0)), ""), 0);
    // Out-of-range states are grayed both ways.
    EXPECT_EQ(CheckStateToVariant(7, "").AsInteger(), 2);
    EXPECT_EQ(VariantToCheckState(Variant(Integer(9)), ""), 2);

    // "null" as the checked text: a checked box stores Null and reads back checked.
    Variant checked = CheckStateToVariant(1, "null|No");
    EXPECT_TRUE(VarIsNull(checked));
    EXPECT_EQ(VariantToCheckState(checked, "null|No"), 1);
    // Null is looked up among the texts, ignoring case, before it falls back to grayed. Here it is
    // the second text, so the box is unchecked.
    EXPECT_EQ(VariantToCheckState(Null(), "Yes|NULL"), 0);
}

// A sorted set can only use this comparison if it is consistent for mixed types. The loops try
// each pair and each triple of the 20 samples, which mix empties, numbers, texts, a Boolean and
// arrays.
TEST(GDCommonVariants, CompareVariantsIsATotalOrder)
{
    const std::vector<Variant> sample = {
        Unassigned(), Null(), Variant(Integer(-3)), Variant(Integer(2)), Variant(2.0),
        Variant(2.5), Variant(Int64(1) << 40), Variant(Byte(7)), Variant("10"), Variant("9"),
        Variant("9.5"), Variant(9.5), Variant(Integer(10)), Variant("10.0"), Variant("2"),
        Variant("abc"), Variant(u"abd"), Variant(true), VarArrayOf({Variant(1), Variant(2)}),
        VarArrayOf({Variant(1)}),
    };
    for (const Variant& a : sample) {
        EXPECT_EQ(CompareVariants(a, a), 0) << VarToStr(a);
        for (const Variant& b : sample) {
            Integer ab = CompareVariants(a, b);
            // Swapping the operands must flip the sign exactly, so a pair that compares as 0 must
            // do so in both directions.
            EXPECT_EQ(ab, -CompareVariants(b, a)) << VarToStr(a) << " / " << VarToStr(b);
            for (const Variant& c : sample) {
                // Transitivity: if a is not after b and b is not after c, then a may not be after
                // c. Mixing 9.5, "9.5", "10" and 10 is where a comparison that switches rules by
                // type would break this.
                if (ab <= 0 && CompareVariants(b, c) <= 0) {
                    EXPECT_LE(CompareVariants(a, c), 0)
                        << VarToStr(a) << " " << VarToStr(b) << " " << VarToStr(c);
                }
            }
        }
    }
    // The two empty kinds stay distinct and come before the numbers: Unassigned, then Null, then
    // even -100.
    EXPECT_EQ(CompareVariants(Unassigned(), Null()), -1);
    EXPECT_EQ(CompareVariants(Null(), Variant(Integer(-100))), -1);
}

// Numbers and texts compare by value: a text that reads as a number stands among the
// numbers (just after a number of its value), other texts after every number.
TEST(GDCommonVariants, CompareVariantsByValue)
{
    struct Case {
        Variant a, b;
        Integer expected;
    };
    // The last row holds two neighbours just above and at 2 to the power 53. As Double values both
    // would round to the same number and compare as 0, so 64-bit integers have to be compared as
    // integers.
    const Case cases[] = {
        {Variant(Integer(50)), Variant("10"), 1},
        {Variant("10"), Variant(Integer(50)), -1},
        {Variant(Integer(9)), Variant("10"), -1},
        {Variant("9"), Variant("10"), -1},
        {Variant(u"9"), Variant("10"), -1},
        {Variant(2.5), Variant("2.25"), 1},
        {Variant(Integer(10)), Variant("10"), -1},     // equal values: the number first
        {Variant("10"), Variant("10.0"), -1},           // distinct texts stay distinct
        {Variant("10"), Variant(u"10"), 0},
        {Variant(Int64(1) << 40), Variant("abc"), -1},
        {Variant("1e999"), Variant(Integer(5)), 1},     // no finite number: a plain text
        {Variant("abc"), Variant("abd"), -1},
        {Variant(Integer(2)), Variant(2.5), -1},
        {Variant(Integer(2)), Variant(2.0), 0},
        {Variant(Int64(9007199254740993)), Variant(Int64(9007199254740992)), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVariants(c.a, c.b), c.expected) << VarToStr(c.a) << " / " << VarToStr(c.b);
        EXPECT_EQ(CompareVariants(c.b, c.a), -c.expected) << VarToStr(c.b) << " / " << VarToStr(c.a);
    }
}

// An element keyed by a bookmark-like Variant, ordered with CompareVariants.
class VariantKeyElement : public TgdSetElement {
public:
    explicit VariantKeyElement(Variant key) : Key(std::move(key)) {}
    // Wraps the other element's key in a list of one and hands it to CompareKey, so that adding an
    // element and finding a key follow the same order. The cast requires that the set hold nothing
    // but VariantKeyElement objects.
    Byte CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const override
    {
        return CompareKey(set, {static_cast<const VariantKeyElement*>(other)->Key});
    }
    Byte CompareKey(const TgdCustomSet*, const TgdKeyList& key) const override
    {
        // The key sought is the first operand. Adding 1 moves the results -1, 0 and 1 to 0, 1 and
        // 2, which fit a Byte: key 5 against an element holding -1 compares as 1 and returns 2.
        return Byte(CompareVariants(key[0], Key) + 1);
    }
    Variant Key;
};

// Adds seven keys out of order and expects them sorted as Unassigned, Null, -1, 1.5, 5, "a", "b".
TEST(GDCommonVariants, CompareVariantsKeysAnObjectSet)
{
    const std::vector<Variant> keys = {Variant("b"), Null(), Variant(Integer(5)), Unassigned(),
                                       Variant(1.5), Variant("a"), Variant(Integer(-1))};
    TgdObjectSet set;
    for (const Variant& k : keys)
        set.Add(new VariantKeyElement(k));
    EXPECT_EQ(set.GetCount(), Integer(keys.size()));
    for (const Variant& k : keys) {
        auto* e = static_cast<VariantKeyElement*>(set.Find({k}));
        // Stops the test here when the key is not found, since the next check reads through the
        // pointer.
        ASSERT_NE(e, nullptr) << VarToStr(k);
        EXPECT_EQ(CompareVariants(e->Key, k), 0);
    }
    std::unique_ptr<TgdSetList> list(set.CreateList());
    // List positions count from 1, so the seven elements stand at 1 to 7.
    EXPECT_TRUE(VarIsEmpty(static_cast<VariantKeyElement*>(list->GetItem(1))->Key));
    EXPECT_TRUE(VarIsNull(static_cast<VariantKeyElement*>(list->GetItem(2))->Key));
    EXPECT_EQ(static_cast<VariantKeyElement*>(list->GetItem(3))->Key.AsInteger(), -1);
    EXPECT_EQ(static_cast<VariantKeyElement*>(list->GetItem(7))->Key.AsString(), "b");
    // Removing Null must leave its neighbour Unassigned in place, which shows that the set does
    // not treat the two as one key.
    set.Remove({Null()});
    EXPECT_EQ(set.Find({Null()}), nullptr);
    EXPECT_NE(set.Find({Unassigned()}), nullptr);
}

// The strict form wants the same type as well as the same value, while the loose form lets numbers
// of different types match. Neither kind of looseness reaches texts: "1" is not equal to the
// Integer 1.
TEST(GDCommonVariants, Equality)
{
    EXPECT_TRUE(VariantsEqualLoose(Variant(Integer(1)), Variant(1.0)));
    EXPECT_FALSE(VariantsEqual(Variant(Integer(1)), Variant(1.0)));
    EXPECT_TRUE(VariantsEqual(Unassigned(), Unassigned()));
    EXPECT_FALSE(VariantsEqual(Unassigned(), Variant(Integer(0))));
    EXPECT_TRUE(VariantsEqual(Null(), Null()));
    EXPECT_FALSE(VariantsEqualLoose(Variant("1"), Variant(Integer(1))));
    // Property 15 defaults to a Byte of 2, as the table in the next test states.
    EXPECT_TRUE(VariantsEqualLoose(Variant(Byte(2)), DefaultPropValue(15)));
}

// Pins both the type and the value of each default, because a strict comparison would tell a Byte
// 0 from an Integer 0. Together with the two checks after the table, the ids 0 to 32 are all
// covered.
TEST(GDCommonVariants, DefaultPropValues)
{
    struct Case {
        Integer id;
        TVarType type;
        Int64 value;
    };
    const Case cases[] = {
        {0, varInteger, 0x1FFFFFFF}, {1, varInteger, 0}, {5, varBoolean, 0}, {6, varBoolean, 0},
        {7, varByte, 0}, {8, varBoolean, 0}, {9, varBoolean, 0}, {15, varByte, 2},
        {16, varByte, 3}, {17, varByte, 0}, {18, varByte, 2}, {20, varBoolean, 1},
        {22, varInteger, 0}, {23, varBoolean, 1}, {24, varByte, 2}, {25, varByte, 4},
        {26, varByte, 7}, {27, varByte, 1}, {28, varByte, 3}, {29, varByte, 3},
        {30, varInteger, 0}, {31, varByte, 0}, {32, varInteger, 0},
    };
    for (const Case& c : cases) {
        Variant v = DefaultPropValue(c.id);
        EXPECT_EQ(VarType(v), c.type) << "id " << c.id;
        // Booleans are read as such and then turned into 0 or 1, so the check does not depend on
        // which integer a true Variant converts to.
        EXPECT_EQ(c.type == varBoolean ? Int64(v.AsBoolean()) : v.AsInt64(), c.value)
            << "id " << c.id;
    }
    // Property 21 is tested apart because its default is an empty text, which the integer column
    // of the table cannot hold.
    EXPECT_EQ(VarType(DefaultPropValue(21)), varString);
    EXPECT_EQ(DefaultPropValue(21).AsString(), "");
    // Ids without a default, including 33 and -1 beyond both ends of the range, give Unassigned
    // instead of failing.
    for (Integer id : {2, 3, 4, 10, 11, 12, 13, 14, 19, 33, -1})
        EXPECT_TRUE(VarIsEmpty(DefaultPropValue(id))) << "id " << id;
}

TEST(GDCommonText, PictureReferences)
{
    String name;
    Integer list = 0, picture = 0;
    // A reference is the name, the list number and the picture number joined by the character 1.
    // The literals are split because a digit right after \x01 would be read as part of the hex
    // escape.
    EXPECT_EQ(EncodePictureRef("Pics", 2, 15), String("Pics\x01" "2\x01" "15"));
    DecodePictureRef(EncodePictureRef("Pics", 2, 15), name, list, picture);
    EXPECT_EQ(name, "Pics");
    EXPECT_EQ(list, 2);
    EXPECT_EQ(picture, 15);
    // A text with no separator is a bare name. Both numbers are set to -1, so values left over
    // from the previous call (2 and 15) do not survive.
    DecodePictureRef("Pic", name, list, picture);
    EXPECT_EQ(name, "Pic");
    EXPECT_EQ(list, -1);
    EXPECT_EQ(picture, -1);
    // Once a separator is present both numbers are required: the rows have an empty list number,
    // one that is no number, an empty picture number and a missing second separator.
    for (const char* bad : {"Pic\x01", "Pic\x01x\x01" "1", "Pic\x01" "1\x01", "Pic\x01" "1"})
        EXPECT_THROW(DecodePictureRef(bad, name, list, picture), EConvertError) << bad;
}

TEST(GDCommonText, AcceleratorsAndXml)
{
    Integer pos = -1;
    EXPECT_EQ(StripAccelChars("Save && &Exit", pos), "Save & Exit");
    // The position counts from 1 in the stripped text: in "Save & Exit" the E is the eighth
    // character. The doubled mark before it collapses to one literal sign and does not count as an
    // accelerator.
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(StripAccelChars("Plain", pos), "Plain");
    // Zero means that no accelerator was found, and it replaces the 8 left by the call before.
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(StripAccelChars("a&中b", pos), "a中b");
    EXPECT_EQ(pos, 2);
    // A trail byte equal to "&" (0x26) is no accelerator mark.
    EXPECT_EQ(StripAccelChars("\x81\x26x", pos), "\x81\x26x");
    EXPECT_EQ(pos, 0);
    // A mark at the very end has no character to underline, so it is dropped and no position is
    // expected to be checked.
    EXPECT_EQ(StripAccelChars("end&", pos), "end");

    EXPECT_EQ(EscapeXMLText("a<b>&'\""), "a&lt;b&gt;&amp;&apos;&quot;");
    EXPECT_EQ(EscapeXMLText("中文"), "中文");
}

TEST(GDCommonText, Alignments)
{
    // The flag tells whether the alignment is to be taken over at all. When it is false, or the
    // value lies outside the enum like 9, the result is htaDefault.
    EXPECT_EQ(AlignmentToHorzAlignment(taRightJustify, true), htaRight);
    EXPECT_EQ(AlignmentToHorzAlignment(taRightJustify, false), htaDefault);
    EXPECT_EQ(AlignmentToHorzAlignment(TAlignment(9), true), htaDefault);
    // The way back has no default to offer, so htaDefault becomes left.
    EXPECT_EQ(HorzAlignmentToAlignment(htaDefault), taLeftJustify);
    EXPECT_EQ(HorzAlignmentToAlignment(htaCenter), taCenter);
    EXPECT_FALSE(IsHorzAlignmentSet(htaDefault));
    EXPECT_TRUE(IsHorzAlignmentSet(htaLeft));
}

// Builds settings with fixed English names, so the tests differ only in date format and separator.
// Fields not assigned here keep their values from Default().
TFormatSettings Locale(const char* shortDate, char sep)
{
    TFormatSettings fs = TFormatSettings::Default();
    fs.ShortDateFormat = shortDate;
    fs.DateSeparator = sep;
    fs.TimeSeparator = ':';
    fs.LongMonthNames = {"January", "February", "March", "April", "May", "June", "July",
                         "August", "September", "October", "November", "December"};
    fs.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
                          "Oct", "Nov", "Dec"};
    fs.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                       "Saturday"};
    fs.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return fs;
}

TEST(GDCommonDates, ParsingUnderTwoLocales)
{
    struct Case {
        const char* text;
        Word y, m, d, h, n;
    };
    {
        FormatSettingsScope scope(Locale("dd/mm/yyyy", '/'));
        // The order is the place of the year: 2 for day, month, year here and 0 in the year-first
        // block below.
        EXPECT_EQ(DateOrder(), 2);
        EXPECT_EQ(BuildShortDateFormat(false), "DD/MM/YYYY");
        // The day comes first in this locale, so 03/02 is 3 February. Day names are dropped, month
        // names turned into numbers, and the four-digit year 0050 stays the year 50 instead of
        // being moved into a recent century.
        const Case cases[] = {
            {"03/02/2024", 2024, 2, 3, 0, 0},
            {"3/March/2024", 2024, 3, 3, 0, 0},
            {"Tuesday 03/12/2024", 2024, 12, 3, 0, 0},
            {"01/02/0050", 50, 2, 1, 0, 0},
            {"01/02/2050 12:30", 2050, 2, 1, 12, 30},
        };
        for (const Case& c : cases) {
            TDateTime v = StrToDateTimeEx(c.text);
            Word y, m, d, h, n, s, ms;
            DecodeDate(v, y, m, d);
            DecodeTime(v, h, n, s, ms);
            EXPECT_EQ(y, c.y) << c.text;
            EXPECT_EQ(m, c.m) << c.text;
            EXPECT_EQ(d, c.d) << c.text;
            EXPECT_EQ(h, c.h) << c.text;
            EXPECT_EQ(n, c.n) << c.text;
        }
        // A plain number is taken as the date value itself, in days.
        EXPECT_DOUBLE_EQ(StrToDateTimeEx("45000"), 45000.0);
        // A time alone gives just the fraction of a day, with no date added, and blanks around it
        // are ignored.
        EXPECT_DOUBLE_EQ(StrToDateTimeEx(" 12:30 "), EncodeTime(12, 30, 0, 0));
        // A month name inside a word is not replaced.
        EXPECT_EQ(MonthNamesToNumbers("Marching 3/5/2024"), "Marching 3/5/2024");
        EXPECT_EQ(MonthNamesToNumbers("3/mar/2024"), "3/3/2024");
        // Only the name goes; the blank after it stays, so callers have to cope with leading
        // blanks.
        EXPECT_EQ(RemoveDayNames("Fri 3/5/2024"), " 3/5/2024");
        for (const char* bad : {"", "no date", "32/13/2024"})
            EXPECT_THROW(StrToDateTimeEx(bad), EConvertError) << bad;
        // The year part is widened only when it has two letters. A format that already has four
        // must not grow to six or eight.
        EXPECT_EQ(ExpandTwoDigitYear("dd/mm/yy"), "dd/mm/yyyy");
        EXPECT_EQ(ExpandTwoDigitYear("dd/mm/yyyy"), "dd/mm/yyyy");
    }
    {
        FormatSettingsScope scope(Locale("yyyy-mm-dd", '-'));
        EXPECT_EQ(DateOrder(), 0);
        EXPECT_EQ(BuildShortDateFormat(true), "YYYY-MM-DD");
        // The four-digit year 0050 must also survive when it stands first, where the year digits
        // have to be looked for in another place.
        TDateTime v = StrToDateTimeEx("0050-02-01");
        Word y, m, d;
        DecodeDate(v, y, m, d);
        EXPECT_EQ(y, 50);
        EXPECT_EQ(m, 2);
        EXPECT_DOUBLE_EQ(StrToDateTimeEx("2024-March-05"), EncodeDate(2024, 3, 5));
        Integer start, length;
        // The start counts from 0, unlike the positions in the caption and number helpers. The
        // assertion comes first because the two results mean something only after success.
        ASSERT_TRUE(YearDigitsOf("2024-3-5", start, length));
        EXPECT_EQ(start, 0);
        EXPECT_EQ(length, 4);
    }
    {
        FormatSettingsScope scope(Locale("m/d/yy", '/'));
        EXPECT_EQ(BuildShortDateFormat(false), "M/D/YY");
    }
    // The blank in front of the marker goes with it, and the marker is found with or without the
    // slash and in either case.
    EXPECT_EQ(RemoveAmPmFormat("hh:nn am/pm"), "hh:nn");
    EXPECT_EQ(RemoveAmPmFormat("hh:nn AMPM"), "hh:nn");
    EXPECT_EQ(RemoveAmPmFormat("hh:nn"), "hh:nn");
}

// Every month name, long and short, becomes its number in a date, whatever other names
// it contains (十二月 holds 二月, September holds Sep) and whatever stands next to it.
TEST(GDCommonDates, EveryMonthNameUnderChineseAndEnglishLocales)
{
    // Only the short names are replaced here; the long ones, such as 十二月, come from Default().
    TFormatSettings chinese = TFormatSettings::Default();
    chinese.ShortDateFormat = "yyyy-mm-dd";
    chinese.DateSeparator = '-';
    chinese.ShortMonthNames = {"1月", "2月", "3月", "4月", "5月", "6月",
                               "7月", "8月", "9月", "10月", "11月", "12月"};
    TFormatSettings english = Locale("yyyy-mm-dd", '-');
    for (const TFormatSettings& fs : {chinese, english}) {
        FormatSettingsScope scope(fs);
        for (Word m = 1; m <= 12; ++m) {
            for (const String& name : {fs.LongMonthNames[m - 1], fs.ShortMonthNames[m - 1]}) {
                // For month 12 the text is "2024-十二月-05". Replacing 二月 first would leave
                // "2024-十2-05", and in English replacing Sep first would turn September into
                // "9tember", so longer names have to win.
                String text = "2024-" + name + "-05";
                EXPECT_EQ(MonthNamesToNumbers(text), "2024-" + IntToStr(m) + "-05") << text;
                EXPECT_DOUBLE_EQ(StrToDateTimeEx(text), EncodeDate(2024, m, 5)) << text;
            }
        }
    }
    FormatSettingsScope scope(chinese);
    // Names match whole characters only: the bytes of 一月 (D2 BB D4 C2) stand inside
    // 耙辉铝 (B0 D2 BB D4 C2 C1), starting at a trail byte.
    EXPECT_EQ(MonthNamesToNumbers("耙辉铝"), "耙辉铝");
    // The name is replaced without a separator after it: 十二月 becomes 12 although 五日 follows
    // directly.
    EXPECT_EQ(MonthNamesToNumbers("十二月五日"), "12五日");
}

TEST(GDCommonDates, CellValuesToDates)
{
    FormatSettingsScope scope(Locale("dd/mm/yyyy", '/'));
    // Noon on 4 May 2026: adding 0.5 adds half a day. The clock is held at this moment, so the
    // fallback results below can be compared with it.
    const TDateTime now = EncodeDate(2026, 5, 4) + 0.5;
    plat::VirtualClockScope clock(now);
    EXPECT_DOUBLE_EQ(VariantToDateTime(Variant("03/02/2024")).AsDouble(), EncodeDate(2024, 2, 3));
    EXPECT_DOUBLE_EQ(VariantToDateTime(Variant(u"03/02/2024")).AsDouble(), EncodeDate(2024, 2, 3));
    EXPECT_DOUBLE_EQ(VariantToDateTime(Variant(45000.25)).AsDouble(), 45000.25);
    // What holds no date gives the present moment, as a date.
    for (const Variant& v : {Unassigned(), Null(), Variant("  "), Variant("soon"), Variant(u"soon"), Variant(true)}) {
        // The Boolean belongs to this list: unlike the number 45000.25, true is not read as a
        // count of days.
        Variant d = VariantToDateTime(v);
        EXPECT_EQ(VarType(d), varDate) << VarToStr(v);
        EXPECT_DOUBLE_EQ(d.AsDouble(), now) << VarToStr(v);
    }
}

// Both separators are set here because the helpers read them from the current settings.
TEST(GDCommonNumbers, NumberTexts)
{
    TFormatSettings fs = TFormatSettings::Default();
    fs.ThousandSeparator = ',';
    fs.DecimalSeparator = '.';
    FormatSettingsScope scope(fs);

    struct Removal {
        const char* text;
        const char* result;
        bool changed;
    };
    // Separators are removed only if the digits form proper groups: one leading group, then groups
    // of three. "12,34" and ",123" break this, and a leading minus is not accepted either, so
    // these texts come back unchanged.
    const Removal removals[] = {
        {"1,234,567", "1234567", true}, {"12,34", "12,34", false}, {"-1,234", "-1,234", false},
        {",123", ",123", false}, {"1234", "1234", false}, {"1,234.50", "1234.50", true},
    };
    for (const Removal& r : removals) {
        String s = r.text;
        // The text is edited in place, and the return value tells whether it changed.
        EXPECT_EQ(RemoveThousandSeparators(s), r.changed) << r.text;
        EXPECT_EQ(s, r.result) << r.text;
    }
    EXPECT_EQ(InsertThousandSeparators("1234567.5"), "1,234,567.5");
    // The sum keeps the grouping of the text, so 1,999 plus 1 is "2,000". An empty text counts as
    // zero, and a text that is no number is returned as it is.
    EXPECT_EQ(AddToNumberText("1,999", 1), "2,000");
    EXPECT_EQ(AddToNumberText("", 3), "3");
    EXPECT_EQ(AddToNumberText("x", 3), "x");

    // The caret is the number of characters before it, while the resulting start counts from 1. In
    // "Qty 9" a caret of 5 stands behind the 9, and the new "10" starts at 5 with length 2.
    struct Step {
        const char* text;
        Integer caret;
        Double increment;
        const char* result;
        Integer start, length;
    };
    const Step steps[] = {
        {"Qty 9", 5, 1, "Qty 10", 5, 2},
        {"5-3", 3, 1, "5-4", 3, 1},        // the minus follows a digit: no sign
        {"x -3", 4, 1, "x -2", 3, 2},      // a sign after a blank belongs to the number
        {"1.50", 0, 1, "2.50", 1, 4},      // the decimals are kept
        {"abc", 1, 1, "abc", 0, 0},
    };
    for (const Step& s : steps) {
        // Both start at -1, so the row without a number proves that 0 and 0 are really written.
        Integer start = -1, length = -1;
        EXPECT_EQ(IncrementNumberInText(s.text, s.caret, s.increment, start, length), s.result)
            << s.text;
        EXPECT_EQ(start, s.start) << s.text;
        EXPECT_EQ(length, s.length) << s.text;
    }
    // The new number takes the shape of the template: "007" asks for three digits, "0,001" also
    // for the grouping, and "1.50" for two decimals.
    EXPECT_EQ(PadNumberToTemplate("007", "8"), "008");
    EXPECT_EQ(PadNumberToTemplate("0,001", "2"), "0,002");
    EXPECT_EQ(PadNumberToTemplate("1.50", "2"), "2.00");
    EXPECT_TRUE(IsNumberText("1,234.5"));
    EXPECT_FALSE(IsNumberText("1-2"));
}

// A temporary registry store for each test.
class GDCommonRegistry : public ::testing::Test {
protected:
    // A fresh store per test matters: PathsAndOpening expects Software\GridTest to be absent under
    // the current user, and EachPathOpensItsRootAndKey creates that very key.
    plat::test::TempRegistry registry_;
};

TEST_F(GDCommonRegistry, PathsAndOpening)
{
    TgdRegistryPath p = ParseRegistryPath("\\\\HKEY_LOCAL_MACHINE\\Software");
    EXPECT_TRUE(p.Valid);
    EXPECT_EQ(p.RootKey, HKEY_LOCAL_MACHINE);
    // The parsed key path keeps its leading backslash, and it is empty when the path names a root
    // alone.
    EXPECT_EQ(p.KeyPath, "\\Software");
    p = ParseRegistryPath("\\\\hkey_users");
    EXPECT_TRUE(p.Valid);
    EXPECT_EQ(p.RootKey, HKEY_USERS);
    EXPECT_EQ(p.KeyPath, "");
    p = ParseRegistryPath("Software\\Grid");
    EXPECT_TRUE(p.Valid);
    // A root of 0 means that the path named none. Parsing leaves it at that; opening such a path
    // uses HKEY_CURRENT_USER.
    EXPECT_EQ(p.RootKey, 0u);
    EXPECT_EQ(p.KeyPath, "Software\\Grid");
    // Parsing reports an unknown root through Valid, whereas opening the same kind of path raises
    // an exception.
    EXPECT_FALSE(ParseRegistryPath("\\\\HKEY_FOO\\x").Valid);

    // Without the create flag a missing key gives null rather than an exception, and nothing is
    // created. The caller owns the object it gets otherwise.
    EXPECT_EQ(OpenRegistryPath("\\\\HKEY_CURRENT_USER\\Software\\GridTest", false), nullptr);
    std::unique_ptr<TRegistry> reg(OpenRegistryPath("\\\\HKEY_CURRENT_USER\\Software\\GridTest", true));
    ASSERT_NE(reg, nullptr);
    reg->WriteInteger("Cols", 5);
    // A second object on the same key, opened without creating, sees the value written through the
    // first.
    std::unique_ptr<TRegistry> again(OpenRegistryPath("\\\\HKEY_CURRENT_USER\\Software\\GridTest", false));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ReadInteger("Cols"), 5);
    // Caught by hand because the message is checked too: the root name appears in upper case
    // although the path gave it in lower case.
    try {
        OpenRegistryPath("\\\\hkey_foo\\x", true);
        FAIL() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Unknown registry key HKEY_FOO");
    }
}

// Which root and key a path opens: the root may be named with or without the two leading
// backslashes; a first part that looks like a root but names none is refused rather than
// turned into a key of that name under the default root.
TEST_F(GDCommonRegistry, EachPathOpensItsRootAndKey)
{
    // Rows with an error leave the key null. HKEYS lacks the underscore of a root name, so it is
    // an ordinary key, while HKEY_CURRENT_USERX must not pass for the root whose name it begins
    // with.
    const struct {
        const char* path;
        HKEY root;
        const char* key;
        const char* error;
    } cases[] = {
        {"\\\\HKEY_LOCAL_MACHINE\\Software\\GridTest", HKEY_LOCAL_MACHINE, "Software\\GridTest", nullptr},
        {"HKEY_LOCAL_MACHINE\\Software\\GridTest", HKEY_LOCAL_MACHINE, "Software\\GridTest", nullptr},
        {"hkey_users\\Layouts", HKEY_USERS, "Layouts", nullptr},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, "", nullptr},
        {"Software\\GridTest", HKEY_CURRENT_USER, "Software\\GridTest", nullptr},
        {"\\Software\\GridTest", HKEY_CURRENT_USER, "Software\\GridTest", nullptr},
        {"HKEYS\\GridTest", HKEY_CURRENT_USER, "HKEYS\\GridTest", nullptr},
        {"HKEY_FOO\\x", 0, nullptr, "Unknown registry key HKEY_FOO"},
        {"hkey_current_userx\\Software", 0, nullptr, "Unknown registry key HKEY_CURRENT_USERX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.error) {
            try {
                // The call should throw before there is anything to delete. If it does return, the
                // object is released and the failure recorded.
                delete OpenRegistryPath(c.path, true);
                ADD_FAILURE() << "no exception";
            } catch (const ERegistryException& e) {
                EXPECT_EQ(e.Message(), c.error);
            }
            continue;
        }
        std::unique_ptr<TRegistry> reg(OpenRegistryPath(c.path, true));
        ASSERT_NE(reg, nullptr);
        EXPECT_EQ(reg->GetRootKey(), c.root);
        // The leading backslash that parsing keeps is gone from the opened path, so
        // "\Software\GridTest" and "Software\GridTest" open the same key.
        EXPECT_EQ(reg->GetCurrentPath(), c.key);
    }
}

TALO_ENUM(TGDCopyKind, gckOne, gckTwo, gckThree);

// Offers properties of different kinds for the copy test: numbers, text, enum, Variant, object
// reference, 64-bit integer, currency and event. The fields are public, so the test can set and
// check them without the property code under test.
class TGDCopySample : public TPersistent {
    TALO_CLASS(TGDCopySample, TPersistent)

public:
    Integer GetNumber() const { return number; }
    void SetNumber(Integer v) { number = v; }
    String GetText() const { return text; }
    void SetText(const String& v) { text = v; }
    Double GetRatio() const { return ratio; }
    void SetRatio(Double v) { ratio = v; }
    TGDCopyKind GetKind() const { return kind; }
    void SetKind(TGDCopyKind v) { kind = v; }
    Variant GetValue() const { return value; }
    void SetValue(const Variant& v) { value = v; }
    TObject* GetBuddy() const { return buddy; }
    void SetBuddy(TObject* v) { buddy = v; }
    Int64 GetBig() const { return big; }
    void SetBig(Int64 v) { big = v; }
    Currency GetPrice() const { return price; }
    void SetPrice(Currency v) { price = v; }
    // Does nothing; it exists so that OnChange can be bound to a published method by its name.
    void Handler(TObject*) {}

    Integer number = 0;
    String text;
    Double ratio = 0;
    TGDCopyKind kind = gckOne;
    Variant value;
    TObject* buddy = nullptr;
    Int64 big = 0;
    Currency price;
    TNotifyEvent OnChange;
};

// Makes the members of TGDCopySample reachable by name. It has to run before a test uses those
// names, and the flag keeps repeated calls from registering the class again.
void PublishCopySample()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    plat::Published<TGDCopySample>()
        .Property("Number", &TGDCopySample::GetNumber, &TGDCopySample::SetNumber)
        .Property("Text", &TGDCopySample::GetText, &TGDCopySample::SetText)
        .Property("Ratio", &TGDCopySample::GetRatio, &TGDCopySample::SetRatio)
        .Property("Kind", &TGDCopySample::GetKind, &TGDCopySample::SetKind)
        .Property("Value", &TGDCopySample::GetValue, &TGDCopySample::SetValue)
        .Property("Buddy", &TGDCopySample::GetBuddy, &TGDCopySample::SetBuddy)
        .Property("Big", &TGDCopySample::GetBig, &TGDCopySample::SetBig)
        .Property("Price", &TGDCopySample::GetPrice, &TGDCopySample::SetPrice)
        .Event("OnChange", &TGDCopySample::OnChange)
        .Method("Handler", &TGDCopySample::Handler);
}

TEST(GDCommonProps, CopyPublishedPropsSkipsEventsAndExclusions)
{
    PublishCopySample();
    TGDCopySample src, dst, other;
    src.number = 7;
    src.text = "abc";
    src.ratio = 1.5;
    src.kind = gckThree;
    src.value = Variant("v");
    src.buddy = &other;
    src.big = 99;
    src.price = Currency(12.5);
    SetMethodProp(&src, "OnChange", TMethod{&src, "Handler"});
    // Confirms that the source has a handler. Otherwise the empty event in the target would prove
    // nothing about events being skipped.
    ASSERT_TRUE(src.OnChange);

    // The exclusion list ignores case, blanks and empty entries, so this text names Number and
    // Ratio. Both must keep their initial 0 in the target.
    CopyPublishedProps(&dst, &src, " number ;; RATIO ;");
    EXPECT_EQ(dst.number, 0);
    EXPECT_EQ(dst.ratio, 0);
    EXPECT_EQ(dst.text, "abc");
    EXPECT_EQ(dst.kind, gckThree);
    EXPECT_EQ(dst.value.AsString(), "v");
    // Object references are copied as pointers: both samples point to the same object.
    EXPECT_EQ(dst.buddy, &other);
    EXPECT_EQ(dst.price, Currency(12.5));
    EXPECT_EQ(dst.big, 0);   // 64-bit integers are not copied
    EXPECT_FALSE(dst.OnChange);

    // Copying a single property by name takes no exclusion list, so Ratio now arrives.
    CopyPublishedProp("Ratio", &dst, &src);
    EXPECT_EQ(dst.ratio, 1.5);
    // A name that neither object publishes is passed over; an exception here would fail the test.
    CopyPublishedProp("Missing", &dst, &src);

    EXPECT_EQ(SplitSemicolonList(" a ;;b; "), (std::vector<String>{"a", "b"}));
    EXPECT_TRUE(NameInList("HEIGHT", {"Width", "Height"}));
    // The three matches are Text, Ratio and Price, since a currency property counts among the
    // floating-point kinds.
    EXPECT_EQ(GetPublishedProps(&src, {tkString, tkLString, tkFloat}).size(), 3u);
}

// Writes values of many types one after another and reads them back in the same order. The stream
// has no index, so a value that is read too short or too long would spoil those after it.
TEST(GDCommonStreams, VariantValuesRoundTrip)
{
    const std::vector<Variant> values = {
        Unassigned(), Null(), Variant(SmallInt(-5)), Variant(Integer(100000)),
        Variant(ShortInt(-2)), Variant(Byte(200)), Variant(Word(60000)),
        Variant(Cardinal(4000000000u)), Variant(Int64(1) << 40), Variant(Single(1.5f)),
        Variant(2.25), VarFromDateTime(45000.5), Variant(Currency(12.3456)), Variant("text"),
        Variant(u"wide"), Variant(true), Variant(false),
    };
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        for (const Variant& v : values)
            WriteVariantValue(writer, v);
        writer.WriteIdent("Other");
        // As other writers store single, currency and date values.
        writer.WriteSingle(0.5f);
        writer.WriteCurrency(Currency(1.25));
        writer.WriteDate(45000.25);
        // Values of more than one value, each followed by an integer the reader must find.
        writer.WriteListBegin();
        writer.WriteInteger(1);
        writer.WriteString("ab");
        writer.WriteListEnd();
        writer.WriteInteger(7);
        writer.WriteValue(vaBinary);
        const Byte blob[] = {3, 0, 0, 0, 'a', 'b', 'c'};
        // The reader has to pass over all seven bytes of the block to find the integer 8 that
        // follows.
        writer.Write(blob, Integer(sizeof blob));
        writer.WriteInteger(8);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    for (const Variant& v : values) {
        Variant back = ReadVariantValue(reader);
        // Empty values are compared by type, since Unassigned and Null must not be confused.
        // Others may come back in a different numeric type and are then compared as Double; equal
        // texts are settled by the first test and need no conversion.
        if (VarIsEmpty(v) || VarIsNull(v))
            EXPECT_EQ(VarType(back), VarType(v));
        else
            EXPECT_TRUE(VarSameValue(back, v) || back.AsDouble() == v.AsDouble())
                << VarTypeAsText(VarType(v)) << " " << VarToStr(v) << " -> " << VarToStr(back);
    }
    EXPECT_TRUE(VarIsEmpty(ReadVariantValue(reader)));   // "Other" is consumed
    EXPECT_EQ(ReadVariantValue(reader).AsDouble(), 0.5);
    EXPECT_EQ(ReadVariantValue(reader).AsCurrency(), Currency(1.25));
    Variant date = ReadVariantValue(reader);
    EXPECT_EQ(VarType(date), varDate);
    EXPECT_EQ(date.AsDouble(), 45000.25);
    // The two words are the ones the messages use, in the order in which the values were written.
    for (const char* kind : {"list", "binary value"}) {
        try {
            ReadVariantValue(reader);
            ADD_FAILURE() << kind << " read as a value";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), String("Invalid property value: a ") + kind +
                                       " where a single value was expected");
        }
        // After the exception the reader must stand behind the whole rejected value, so the next
        // read gives 7 after the list and 8 after the binary block.
        EXPECT_EQ(ReadVariantValue(reader).AsInteger(), kind[0] == 'l' ? 7 : 8) << kind;
    }

    TMemoryStream bad;
    TWriter badWriter(&bad);
    // An array has no form in the stream and is refused when writing.
    EXPECT_THROW(WriteVariantValue(badWriter, VarArrayOf({Variant(1)})), EWriteError);
}

// The identifiers are matched without regard to case, and an unknown one such as "other" is
// consumed and read as left alignment.
TEST(GDCommonStreams, LegacyAlignmentIdentifiers)
{
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        for (const char* ident : {"taRightJustify", "TACENTER", "taLeftJustify", "other"})
            writer.WriteIdent(ident);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    EXPECT_EQ(ReadAlignmentIdent(reader), taRightJustify);
    EXPECT_EQ(ReadAlignmentIdent(reader), taCenter);
    EXPECT_EQ(ReadAlignmentIdent(reader), taLeftJustify);
    EXPECT_EQ(ReadAlignmentIdent(reader), taLeftJustify);
}

// An Integer is taken as the number of a resource text, and a missing number raises an exception.
// Other values, including the Double 2.5, are simply turned into text.
TEST(GDCommonVariants, ResourceTexts)
{
    EXPECT_EQ(VariantToResText(Variant(Integer(2))), "BCD overflow");
    EXPECT_EQ(VariantToResText(Variant("plain")), "plain");
    EXPECT_EQ(VariantToResText(Variant(2.5)), "2.5");
    EXPECT_THROW(VariantToResText(Variant(Integer(999))), EResNotFound);
}

} // namespace

namespace {

TEST(GDCommonWindows, IsHandleInControlSearchesTheWindowedControlsInside)
{
    // Stands first so that the platform is set up before the form and its controls are created.
    plat::test::PlatformScope platform;
    auto* form = new TForm(Application);
    // The form owns each control, while the parent varies. The search goes by parents, so sharing
    // an owner does not put the sibling inside outer.
    auto make = [&](TWinControl* parent) {
        auto* c = new TWinControl(form);
        c->SetParent(parent);
        return c;
    };
    TWinControl* outer = make(form);
    TWinControl* inner = make(outer);
    TWinControl* deepest = make(inner);
    TWinControl* sibling = make(form);
    EXPECT_FALSE(IsHandleInControl(nullptr, outer));   // no window yet
    deepest->HandleNeeded();
    sibling->HandleNeeded();
    struct Case {
        TWinControl* window;
        TWinControl* control;
        bool inside;
    };
    // A control contains its own window and those of its descendants at any depth, but not its
    // parent's or its sibling's. A null control contains nothing.
    const Case cases[] = {
        {outer, outer, true},      {deepest, outer, true},   {deepest, form, true},
        {inner, deepest, false},   {sibling, outer, false},  {form, outer, false},
        {deepest, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHandleInControl(c.window->GetHandle(), c.control), c.inside)
            << c.window->GetHandle() << " in " << (c.control ? c.control->GetHandle() : nullptr);
    // Asked again now that windows exist: a null handle still belongs to no control.
    EXPECT_FALSE(IsHandleInControl(nullptr, outer));
}

} // namespace
