// What a sale charges, worked out in one place so that the amount charged, the amounts
// stored and the fiscal ticket's total agree to the cent: the amount due (the discount
// rounded once, on the sum of the lines that take it), each line's amount after its
// discount (rounded to a neighbouring cent so that the lines add up to the due) and the
// ticket items that print a line's amount at whole-cent unit prices.
#pragma once

#include "platform/core/Types.h"

#include <vector>

// The amount due: the sum of the lines that take the discount, less the discount in
// percent and rounded half away from zero to cents, plus the sum of the offer lines.
Int64 SaleDueCents(Int64 discountedCents, Int64 offerCents, Double discountPercent);

// A line as its discount sees it: its total (unit price × quantity) and the discount in
// percent it takes (0 for an offer line).
struct TLineCharge {
    Int64 totalCents;
    Double discountPercent;
};

// Each line's amount after its discount, in cents, adding up to dueCents: every line is
// its exact discounted amount rounded down or up to a whole cent, and the cents the
// rounding leaves over go to the lines whose exact amounts lie nearest the cent above
// (the earlier line first when two lie equally near). A due that no such rounding reaches
// (a document not written by these rules) gives each line its own amount rounded half
// away from zero.
std::vector<Int64> LineAmounts(const std::vector<TLineCharge>& lines, Int64 dueCents);

// One item of the fiscal ticket: a quantity at a unit price in cents.
struct TTicketPart {
    Integer qty;
    Int64 unitCents;
};

// The items that print a line's amount for its quantity: the line itself when the amount
// divides by the quantity, else two items of the same article whose unit prices differ
// by one cent (so 2.07 for 2 prints 1 × 1.03 and 1 × 1.04). A quantity below 1 cannot be
// divided and prints as it is, at the whole amount.
std::vector<TTicketPart> TicketParts(Int64 amountCents, Integer qty);
