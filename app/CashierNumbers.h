// The numbers a cashier types, as the till reads them: a point or a comma as the decimal
// separator (the Spanish cashier's comma), a text with two readings refused, and every
// refusal told in the cashier's Spanish with the Spanish buttons.
#pragma once

#include "platform/core/TypedNumber.h"

class TUiNumericEdit;

// Why Text is no number, in Spanish, for a field named Field ("Efectivo: '2,500' puede
// leerse como 2,5 o como 2500. ..."). Read is what the reader made of Text.
String NumberRefusalText(const String& Field, const String& Text, const plat::TTypedNumber& Read);

// The numeric edit of a sale dialog tells a refused text in a message box with the caption
// "Information" and Spanish buttons, naming the field Field.
void RefuseInSpanish(TUiNumericEdit* Edit, const char* Field);

// The count of a quantity command (the "3" of "3+"): 1 for an empty text, else a whole
// number of at least 1. Refusal (empty when the count is one) says why the text is no count
// and what a quantity may be.
struct TQuantityCount {
    Int64 Count = 0;
    String Refusal;
};
TQuantityCount QuantityCount(const String& Text);
