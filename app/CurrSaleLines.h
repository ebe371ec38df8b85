// What the sale screen's sources share: one sale line as it goes into the line grid,
// read from an article or from a stored document line, and running statements on the
// screen's queries (a failing statement raises the database error).
#pragma once

#include "platform/core/Types.h"

#include <array>

class TADOQuery;
struct TBoundSql;

struct TSaleLine {
    Integer id = 0;                 // the article's GID (0 for an item without article: shown empty)
    std::array<String, 15> texts;   // columns 3 to 17: codes, barcode, names, properties
    Int64 costCents = 0;
    Int64 priceCents = 0;
    Integer qty = 1;
    bool offer = false;             // an offer line: no discount at checkout
};

// The largest quantity of a line and of a whole sale: the screen shows them whole.
inline constexpr Integer kMaxLineQty = 9999;
inline constexpr Integer kMaxSaleQty = 99999;

// Why a line that would take the sale's total below zero is refused: the till pays no
// money out (there is no refund document, and the fiscal printer takes no negative
// ticket).
inline constexpr char kNegativeTotalRefusal[] = "Total negativo: la caja no devuelve dinero.";

// The code a special item (sold without article) carries instead of a barcode.
inline constexpr char kSpecialItemCode[] = "99999999";

// An article is an offer when its name says so ("OF." first).
bool IsOfferName(const String& name);

// A new line of the article at the query's current record (the article view's columns).
TSaleLine ArticleLine(TADOQuery* article);
// A line of a stored document at the query's current record (the document line joined
// with the article view): the stored barcode, name, price and quantity.
TSaleLine StoredLine(TADOQuery* line);

// Whole days between now and the moment, either way; a moment no day count reaches (a
// damaged date, far beyond any calendar) counts as the most days there are.
Integer DaysFromNow(TDateTime moment);

void OpenOn(TADOQuery* query, const String& sql);
// Opens the query on the statement, its values given to the query's parameters as text
// (the query keeps the text and the values).
void OpenOn(TADOQuery* query, const TBoundSql& statement);
void ExecOn(TADOQuery* query, const String& sql);
// Runs the statement on the query's connection, its values bound as text; answers the
// rows it changed.
Int64 ExecOn(TADOQuery* query, const TBoundSql& statement);
