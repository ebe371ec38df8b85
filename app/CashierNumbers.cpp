/*
 * Reads the quantity a cashier typed and words the refusals of number texts. The reading itself is
 * left to plat::ReadTypedNumber; its fault picks the Spanish sentence. A numeric edit gets that
 * sentence through its refusal event and shows it at once, while QuantityCount hands it back for
 * the caller to show.
 */
#include "app/CashierNumbers.h"

#include "app/CurrSaleLines.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiEdit.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/ui/WinApi.h"

namespace {

// A typed text beyond reading is named by its first characters.
String TypedShown(const String& Text)
{
    return plat::ShortenedText(Text, 30);
}

// A number as the Spanish cashier writes it: a decimal comma, no thousands separator.
String SpanishNumber(Extended Value)
{
    // FloatToStr writes the separator of the format settings, so that one is replaced: with a
    // point set, 2.5 is shown as "2,5".
    return StringReplace(FloatToStr(Value), String(1, FormatSettings.DecimalSeparator), ",", {rfReplaceAll});
}

} // namespace

String NumberRefusalText(const String& Field, const String& Text, const plat::TTypedNumber& Read)
{
    using F = plat::TTypedNumberFault;
    const String named = Field + ": '" + TypedShown(Text) + "' ";
    switch (Read.Fault) {
    case F::TwoReadings:
        return named + "puede leerse como " + SpanishNumber(Read.Value) + " o como " + SpanishNumber(Read.Grouped) +
               ".\rEscriba los decimales tras una coma, sin separador de miles.";
    case F::NotWhole: return named + "no es un número entero.";
    case F::TooManyDigits: return named + "tiene demasiadas cifras.";
    default: return named + "no es un número.";
    }
}

void RefuseInSpanish(TUiNumericEdit* Edit, const char* Field)
{
    const String field = Field;
    // The handler runs after this function has returned, so it keeps its own copy of the field
    // name instead of the pointer.
    Edit->OnTextRefused = TUiTextRefusedEvent([field](TObject*, const String& Text, const plat::TTypedNumber& Read) {
        TellCashier(NumberRefusalText(field, Text, Read).c_str(), MB_OK | MB_ICONINFORMATION);
    });
}

// The upper limit is only named in the refusal, not tested: a count above kMaxLineQty comes back
// as a count, and the caller must compare the resulting quantity with its limits.
TQuantityCount QuantityCount(const String& Text)
{
    if (Trim(Text).empty())
        return {1, String()};
    const String rule = "La cantidad es un número entero de 1 a " + IntToStr(kMaxLineQty) + ".";
    const plat::TTypedNumber read = plat::ReadTypedNumber(Text, {.Whole = true});
    if (read.Fault != plat::TTypedNumberFault::None)
        return {0, NumberRefusalText("Cantidad", Text, read) + "\r" + rule};
    if (read.Value < 1)
        return {0, "Cantidad: '" + TypedShown(Trim(Text)) + "' es menor que 1.\r" + rule};
    return {Int64(read.Value), String()};
}
