// The next document number of a day, from whatever numbers the sales table holds.
#include "DemoFixture.h"

#include "app/DocumentNumbers.h"

#include "platform/core/Strings.h"

#include <vector>

namespace {

using apptest::DemoAppDir;

// Flag 0 stands for a completed document and 1 for a held one. The date is the same for each row,
// even when the number belongs to another day, so a day is told apart by the number's prefix
// alone.
void InsertHead(const String& number, Integer flag)
{
    ExecuteSQL("Insert Into KV_SALE_MAIN(SSalePOS,SSaleDan,SSaleDate,SSaleMoney,SDanFlag) Values('POS01','" + number +
               "','2024-03-02 09:00:00',1," + IntToStr(flag) + ")");
}

// The sales table holds completed documents of these numbers alone.
void TableHoldsOnly(const std::vector<String>& numbers)
{
    // Removes the demo rows and whatever the previous case saved or held.
    ExecuteSQL("Delete From KV_SALE_MAIN");
    for (const String& number : numbers)
        InsertHead(number, 0);
}

// The digits after the prefix are compared by value and the result is padded to at least four.
// With 0005 and 123 the highest is 123, so the next is 0124; with 9999 and 10000 it is 10001,
// where a comparison as text would pick 9999.
TEST(AppDocumentNumbers, NextFollowsTheHighestSequenceComparedAsANumber)
{
    DemoAppDir dir;
    // Terminal code POS01 followed by the day 20240302; the sequence comes after it.
    const String p = "POS0120240302";
    // The prefix is part of each case because the last one needs its own. If the underscore in P_S
    // matched any character, PXS...0005 would count too and the answer would be 0006 instead of
    // 0003.
    struct NumbersCase {
        const char* what;
        String prefix;
        std::vector<String> numbers;
        String next;
    } cases[] = {
        {"no number yet", p, {}, p + "0001"},
        {"only another day's", p, {"POS0120240301" + String("0099")}, p + "0001"},
        {"a gap", p, {p + "0001", p + "0003"}, p + "0004"},
        {"five digits after four", p, {p + "9999", p + "10000"}, p + "10001"},
        {"a shorter sequence that is higher", p, {p + "0005", p + "123"}, p + "0124"},
        {"a longer sequence with leading zeros", p, {p + "00010000", p + "9999"}, p + "10001"},
        {"fifteen digits", p, {p + "0007", p + "100000000000000"}, p + "100000000000001"},
        {"more than fifteen digits passed over", p, {p + "1234567890123456", p + "0007"}, p + "0008"},
        {"numbers that are not digits passed over", p, {p + "0002", p + "0003A", p + "00X9"}, p + "0003"},
        {"the prefix alone passed over", p, {p, p + "0002"}, p + "0003"},
        {"the prefix in other letters' case", p, {"pos0120240302" + String("0009"), p + "0004"}, p + "0010"},
        {"a terminal code with a LIKE wildcard", "P_S0120240302",
         {"PXS0120240302" + String("0005"), "P_S0120240302" + String("0002")}, "P_S0120240302" + String("0003")},
    };
    TADOQuery query(nullptr);
    // DBConnection is connected by the DemoAppDir above, which therefore has to come first.
    query.SetConnection(DBConnection);
    for (const NumbersCase& c : cases) {
        SCOPED_TRACE(c.what);
        TableHoldsOnly(c.numbers);
        EXPECT_EQ(NextDocumentNumber(&query, c.prefix), c.next);
    }
}

// A save answers the number it went under and the one after it, which is what reading the
// day's numbers afresh gives.
TEST(AppDocumentNumbers, ASaveAnswersTheNextNumberAsAFreshReadGivesIt)
{
    DemoAppDir dir;
    const String p = "POS0120240302";
    const String yesterday = "POS0120240301" + String("0007");
    // The number wanted is kept when it is free, otherwise the document moves past the highest:
    // with 0001 to 0003 present, 0003 becomes 0004. The next number belongs to the prefix of the
    // day, even for a held document of another day, which keeps yesterday's number while the next
    // is today's 0002.
    struct SaveCase {
        const char* what;
        std::vector<String> numbers;
        String held;   // a held document recalled onto the screen
        String wanted;
        String saved;
        String next;
    } cases[] = {
        {"the first of the day", {}, "", p + "0001", p + "0001", p + "0002"},
        {"the number shown", {p + "0001", p + "0002"}, "", p + "0003", p + "0003", p + "0004"},
        {"a number taken meanwhile", {p + "0001", p + "0002", p + "0003"}, "", p + "0003", p + "0004", p + "0005"},
        {"a free number in a gap", {p + "0001", p + "0003"}, "", p + "0002", p + "0002", p + "0004"},
        {"five digits", {p + "9999"}, "", p + "10000", p + "10000", p + "10001"},
        {"a held document of another day", {p + "0001"}, yesterday, yesterday, yesterday, p + "0002"},
        // Numbers higher than the one asked for, however they sort as text.
        {"taken, a longer number higher", {p + "9998", p + "9999", p + "10000"}, "", p + "9999", p + "10001",
         p + "10002"},
        {"free, a longer number higher", {p + "9998", p + "10000"}, "", p + "9999", p + "9999", p + "10001"},
        {"taken, a shorter number higher", {p + "0005", p + "0006", p + "123"}, "", p + "0006", p + "0124",
         p + "0125"},
        {"taken, leading zeros", {p + "0005", p + "0006", p + "00010000"}, "", p + "0006", p + "10001", p + "10002"},
        {"taken, a shorter number lower", {p + "5", p + "0009", p + "0010"}, "", p + "0009", p + "0011", p + "0012"},
        {"taken, the prefix in other letters' case", {p + "0006", "pos0120240302" + String("0008")}, "", p + "0006",
         p + "0009", p + "0010"},
        {"a held number of the day below the highest", {p + "0001", p + "0004"}, p + "0002", p + "0002", p + "0002",
         p + "0005"},
        {"a held number of the day taken meanwhile", {p + "0001", p + "0002", p + "0004"}, "", p + "0002", p + "0005",
         p + "0006"},
        {"the number asked for written with other digits", {p + "0001", p + "0004"}, "", p + "03", p + "03",
         p + "0005"},
    };
    TADOQuery query(nullptr);
    query.SetConnection(DBConnection);
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TableHoldsOnly(c.numbers);
        // Left empty, this means that no held document is being saved.
        TRecalledDocument recalled;
        if (!c.held.empty()) {
            InsertHead(c.held, 1);
            // The version is read after the held row is inserted, since it describes that row.
            recalled = {c.held, HeldDocumentVersion(&query, c.held)};
        }
        // The callback does the actual insert and receives the number finally chosen, which may
        // differ from the one wanted.
        const TSavedDocument saved = SaveDocumentUnderFreeNumber(&query, c.wanted, recalled, p,
                                                                 [](const String& number) { InsertHead(number, 0); });
        EXPECT_EQ(saved.number, c.saved);
        EXPECT_EQ(saved.next, c.next);
        // The row just saved is in the table by now, so a fresh read has to agree with the number
        // answered.
        EXPECT_EQ(NextDocumentNumber(&query, p), saved.next);
    }
}

// A save whose number and the one after it are free reads those two alone, however many
// numbers the day holds: a number further up, past a gap (saved elsewhere), is met when
// the numbers reach it, and the day's numbers are read then.
TEST(AppDocumentNumbers, ASaveWhoseNextNumberIsFreeTakesItPastAGapAbove)
{
    DemoAppDir dir;
    const String p = "POS0120240302";
    // The gap covers 0002 and 0003; 0004 plays the document saved elsewhere.
    TableHoldsOnly({p + "0001", p + "0004"});
    TADOQuery query(nullptr);
    query.SetConnection(DBConnection);
    const auto save = [&query, &p](const String& number) {
        return SaveDocumentUnderFreeNumber(&query, number, {}, p, [](const String& n) { InsertHead(n, 0); });
    };
    TSavedDocument saved = save(p + "0002");
    EXPECT_EQ(saved.number, p + "0002");
    // The answer is 0003 although 0004 exists. A fresh read of the day would give 0005 here.
    EXPECT_EQ(saved.next, p + "0003");
    saved = save(saved.next);
    EXPECT_EQ(saved.number, p + "0003");
    // After 0003 the following number is taken, so the highest of the day decides: 0004 gives
    // 0005.
    EXPECT_EQ(saved.next, p + "0005");
}

} // namespace
