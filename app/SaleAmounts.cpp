#include "app/SaleAmounts.h"

#include <algorithm>
#include <cmath>

namespace {

// Amounts are worked in ten-thousandths of a cent: a total in cents times (100 % less a
// discount given to two decimals, in hundredths of a percent) is exact there.
constexpr Int64 kUnit = 10000;

Int64 ExactAfterDiscount(Int64 cents, Double discountPercent)
{
    return cents * (kUnit - std::llround(discountPercent * 100));
}

// Rounded half away from zero to whole cents.
Int64 RoundedCents(Int64 exact)
{
    const Int64 magnitude = (exact < 0 ? -exact : exact) + kUnit / 2;
    return exact < 0 ? -(magnitude / kUnit) : magnitude / kUnit;
}

Int64 FloorCents(Int64 exact)
{
    const Int64 q = exact / kUnit;
    return exact % kUnit != 0 && exact < 0 ? q - 1 : q;
}

} // namespace

Int64 SaleDueCents(Int64 discountedCents, Int64 offerCents, Double discountPercent)
{
    return RoundedCents(ExactAfterDiscount(discountedCents, discountPercent)) + offerCents;
}

std::vector<Int64> LineAmounts(const std::vector<TLineCharge>& lines, Int64 dueCents)
{
    std::vector<Int64> amounts;
    // Lines whose exact amount lies above its whole cents, with how far above.
    std::vector<std::pair<Int64, size_t>> above;
    Int64 floorSum = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Int64 exact = ExactAfterDiscount(lines[i].totalCents, lines[i].discountPercent);
        const Int64 cents = FloorCents(exact);
        amounts.push_back(cents);
        floorSum += cents;
        if (exact != cents * kUnit)
            above.emplace_back(exact - cents * kUnit, i);
    }
    const Int64 leftOver = dueCents - floorSum;
    if (leftOver < 0 || leftOver > Int64(above.size())) {
        for (size_t i = 0; i < lines.size(); ++i)
            amounts[i] = RoundedCents(ExactAfterDiscount(lines[i].totalCents, lines[i].discountPercent));
        return amounts;
    }
    std::stable_sort(above.begin(), above.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (Int64 k = 0; k < leftOver; ++k)
        ++amounts[above[size_t(k)].second];
    return amounts;
}

std::vector<TTicketPart> TicketParts(Int64 amountCents, Integer qty)
{
    if (qty < 1)
        return {{qty, amountCents}};
    const Int64 sign = amountCents < 0 ? -1 : 1;
    const Int64 magnitude = amountCents * sign;
    const Int64 unit = magnitude / qty;
    const Integer rest = Integer(magnitude % qty);
    if (rest == 0)
        return {{qty, sign * unit}};
    return {{qty - rest, sign * unit}, {rest, sign * (unit + 1)}};
}
