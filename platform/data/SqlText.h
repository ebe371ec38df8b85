// Values written into SQL text the same way whatever the locale: text escaped for single
// quotes, numbers with "." as the decimal point and no thousands separators. Dates go in
// as IsoDateTimeText ("yyyy-mm-dd hh:nn:ss", DataTypes.h).
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Types.h"

struct TVarRec;
class Variant;

namespace plat {

// A text value's contents as SQL wants them between single quotes: every ' doubled.
String SqlEscape(const String& value);

// FloatToStr's and CurrToStr's texts with "." as the decimal point. A value that is not
// a finite number raises EConvertError (SQL has no literal for it).
String SqlFloatText(Extended value);
String SqlCurrencyText(Currency value);

// A value's text for SQL whatever the locale: floats and currency as above, dates as
// IsoDateTimeText, anything else its own text (not escaped).
String SqlValueText(const Variant& value);

// Format with "." as the decimal point and "," between thousands whatever the locale.
// It swaps the process-wide FormatSettings for the call: user-interface thread only.
String SqlFormat(const String& fmt, const TVarRec* args, Integer count);

}  // namespace plat
