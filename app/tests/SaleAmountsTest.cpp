// What a sale charges: the amount due rounded once, the lines' amounts adding up to it,
// and the ticket items that print a line's amount at whole-cent unit prices.
#include "app/Money.h"
#include "app/SaleAmounts.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SaleAmounts, TheDueIsRoundedOnceOnTheSum)
{
    struct Case {
        Int64 discounted, offer;
        Double discount;
        Int64 due;
    } cases[] = {
        {230, 0, 10, 207},       // 2.07, where two units of 1.035 would make 2.08 or 2.06
        {1605, 200, 10, 1645},   // 14.445 rounds half away from zero, then the offer
        {1005, 0, 50, 503},
        {-105, 0, 50, -53},      // away from zero below it too
        {999, 0, 0, 999},
        {999, 0, 100, 0},
        {7000, 3000, 10, 9300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaleDueCents(c.discounted, c.offer, c.discount), c.due) << c.discounted << " less " << c.discount;
}

TEST(SaleAmounts, LineAmountsAddUpToTheDue)
{
    struct Case {
        const char* what;
        std::vector<TLineCharge> lines;
        Int64 due;
        std::vector<Int64> amounts;
    } cases[] = {
        {"one line", {{230, 10}}, 207, {207}},
        // 1.602 and 0.702 lie equally near the cent above: the earlier line takes it.
        {"a cent left over", {{350, 10}, {178, 10}, {78, 10}, {200, 0}, {999, 10}}, 1645, {315, 161, 70, 200, 899}},
        {"a cent too many when rounded one by one", {{445, 10}, {445, 10}}, 801, {401, 400}},
        {"a negative line", {{707, 33}, {-90, 33}}, 413, {473, -60}},
        // A due no rounding of these lines reaches: each line rounded on its own.
        {"a due out of reach", {{115, 10}, {115, 10}}, 500, {104, 104}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineAmounts(c.lines, c.due), c.amounts) << c.what;

    // Every sale of these prices, quantities and discounts: the lines add up to the due
    // and each lies within a cent of its exact amount.
    for (const Double discount : {0.0, 10.0, 15.0, 33.0}) {
        for (Int64 first = -95; first <= 1205; first += 13) {
            for (const Integer qty : {1, 2, 3, 7}) {
                const std::vector<TLineCharge> lines = {
                    {first * qty, discount}, {(first + 7) * (qty + 1), discount}, {200, 0}, {399 * qty, discount}};
                const Int64 discounted = lines[0].totalCents + lines[1].totalCents + lines[3].totalCents;
                const Int64 due = SaleDueCents(discounted, 200, discount);
                const std::vector<Int64> amounts = LineAmounts(lines, due);
                Int64 sum = 0;
                for (size_t i = 0; i < lines.size(); ++i) {
                    sum += amounts[i];
                    const Double exact = Double(lines[i].totalCents) * (100 - lines[i].discountPercent) / 100;
                    EXPECT_LT(std::abs(Double(amounts[i]) - exact), 1.0) << first << " " << qty << " " << discount;
                }
                EXPECT_EQ(sum, due) << first << " " << qty << " " << discount;
            }
        }
    }
}

TEST(SaleAmounts, TicketPartsPrintTheLineAmount)
{
    struct Case {
        Int64 amount;
        Integer qty;
        std::vector<std::pair<Integer, Int64>> parts;   // quantity, unit price
    } cases[] = {
        {207, 2, {{1, 103}, {1, 104}}},
        {208, 2, {{2, 104}}},
        {725, 7, {{3, 103}, {4, 104}}},
        {899, 1, {{1, 899}}},
        {-90, 1, {{1, -90}}},
        {-181, 2, {{1, -90}, {1, -91}}},
        {1, 3, {{2, 0}, {1, 1}}},
        {500, 0, {{0, 500}}},   // nothing to divide by: printed as it is
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Integer, Int64>> parts;
        for (const TTicketPart& p : TicketParts(c.amount, c.qty))
            parts.emplace_back(p.qty, p.unitCents);
        EXPECT_EQ(parts, c.parts) << c.amount << " for " << c.qty;
    }
}

} // namespace

namespace {

// Amounts to cents, up to the largest the till reads; beyond it an error, never wrapped
// cents.
TEST(Money, AmountsToCentsOrAnError)
{
    struct Case {
        Double value;
        Int64 cents;
    } cases[] = {
        {2.675, 268}, {-2.675, -268}, {9.090000000000002, 909}, {0, 0}, {999999999999999.0, 99999999999999900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MoneyToCents(c.value), c.cents);
    }
    for (Double beyond : {1e15, -1e15, 9.5e16, 92233720368547758.0, 1e300}) {
        SCOPED_TRACE(beyond);
        EXPECT_THROW(MoneyToCents(beyond), ERangeError);
    }
}

} // namespace
