// The numeric edit: key filter, text to number and back, the range check on leaving.
#include "controls/UiEdit.h"

#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/WinApi.h"

#include <limits>

namespace {

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

bool HoldsSign(const String& Text)
{
    return Text.find_first_of("+-") != String::npos;
}

} // namespace

TUiNumericEdit::TUiNumericEdit(TComponent* AOwner) : TUiEdit(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 65, 21);
    SetAlignment(taRightJustify);
    SetText(FormatText(0));
}

// ---- text and value --------------------------------------------------------------------------------

String TUiNumericEdit::FormatText(Extended Value)
{
    return FormatFloat(FDisplayFormat, Value);
}

Extended TUiNumericEdit::ParseText()
{
    const String text = GetText();
    if (text.empty())
        return 0;
    const size_t exponent = text.find_first_of("Ee");
    const size_t minus = text.find('-');
    const bool negative =
        text.find('(') != String::npos || (minus != String::npos && (exponent == String::npos || minus < exponent));
    if (text.size() > 255)
        throw ERangeError();
    const char decimal = FormatSettings.DecimalSeparator;
    // Reads the text with Point as its decimal separator; every other character but the
    // digits and the exponent is dropped.
    const auto read = [&](char Point) -> Extended {
        String digits;
        char previous = 0;
        for (char c : text) {
            if (c == Point)
                digits += decimal;
            else if ((c >= '0' && c <= '9') || c == 'E' || c == 'e' || (c == '-' && (previous == 'E' || previous == 'e')))
                digits += c;
            previous = c;
        }
        if (digits.empty())
            return 0;
        if (negative)
            digits.insert(digits.begin(), '-');
        Extended value = 0;
        return TryStrToFloat(digits, value) ? value : 0;
    };
    const Extended value = read(decimal);
    // Where decimals are taken, a text holding one thousands separator and no decimal
    // separator that is not this field's own formatting was pasted or set from outside:
    // its separator is the decimal one, as it is when typed, so 1,50 is 1.50 and never 150.
    const char thousands = FormatSettings.ThousandSeparator;
    if (FIntegersOnly || thousands == decimal || text.find(decimal) != String::npos)
        return value;
    const size_t first = text.find(thousands);
    if (first == String::npos || text.find(thousands, first + 1) != String::npos || FormatText(value) == text)
        return value;
    return read(thousands);
}

Extended TUiNumericEdit::GetValue()
{
    try {
        if (!GetText().empty())
            return ParseText();
        if (FAllowBlank)
            return FBlankValue;
        SetText(FormatText(FMin));
        return ParseText();
    } catch (const Exception&) {
        return FMin;
    }
}

void TUiNumericEdit::SetValue(Extended Value)
{
    if (GetComponentState().Contains(csLoading)) {
        // Shown once the whole stream is read (Loaded), in the display format it holds.
        FLoadedValue = Value;
        FHasLoadedValue = true;
        return;
    }
    if (Value != ParseText())
        SetText(FormatText(Value));
}

Integer TUiNumericEdit::GetAsInteger()
{
    const Int64 rounded = Round(GetValue());
    if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
        throw ERangeError();
    return Integer(rounded);
}

void TUiNumericEdit::SetDisplayFormat(const String& Value)
{
    if (FDisplayFormat == Value)
        return;
    const Extended value = GetValue();
    FDisplayFormat = Value;
    if (!GetComponentState().Contains(csLoading))
        SetText(FormatText(value));
}

void TUiNumericEdit::SetIntegersOnly(bool Value)
{
    if (FIntegersOnly == Value)
        return;
    FIntegersOnly = Value;
    if (Value)
        SetValue(Extended(Round(GetValue())));
}

void TUiNumericEdit::SetMin(Extended Value)
{
    if (FMin == Value)
        return;
    FMin = Value;
    if (FMin > FMax)
        FMax = FMin;
    Invalidate();
}

void TUiNumericEdit::SetMax(Extended Value)
{
    if (FMax == Value)
        return;
    FMax = Value;
    if (FMax < FMin)
        FMin = FMax;
    Invalidate();
}

// ---- the range -----------------------------------------------------------------------------------

void TUiNumericEdit::RangeError(Extended EnteredValue, Extended AdjustedValue, bool& AutoCorrect)
{
    if (OnRangeError)
        OnRangeError(this, EnteredValue, AdjustedValue, AutoCorrect);
}

Extended TUiNumericEdit::CheckValue(Extended Value, bool& RangeExceeded)
{
    Extended result = Value;
    if (FMin != FMax || FCheckRange) {
        const bool below = Value < FMin, above = !below && Value > FMax;
        if (below || above) {
            const Extended limit = below ? FMin : FMax;
            bool autoCorrect = true;
            RangeError(Value, limit, autoCorrect);
            if (autoCorrect)
                result = limit;
            else
                RangeExceeded = true;
        }
    }
    FConfirmedValue = result;
    return result;
}

// ---- keys ---------------------------------------------------------------------------------------

bool TUiNumericEdit::IsValidChar(char Key)
{
    const char decimal = FormatSettings.DecimalSeparator;
    const bool control = Byte(Key) < Byte(' ') && Key != '\r';
    const bool digit = Key >= '0' && Key <= '9';
    bool valid = control || digit || Key == '(' || Key == ')' || IsSign(Key);
    if (!FIntegersOnly)
        valid = valid || Key == 'E' || Key == 'e' || Key == decimal;
    if (!valid)
        return false;

    const String text = GetText();
    const Integer selStart = GetSelStart(), selLength = GetSelLength();
    if (Key == decimal) {
        const bool hasDecimal = text.find(decimal) != String::npos;
        if (selLength == 0)
            return !hasDecimal;
        return !hasDecimal || GetSelText().find(decimal) != String::npos;
    }
    if (!FIntegersOnly)
        return true;
    if (IsSign(Key)) {
        if (selStart == 0 && !HoldsSign(text))
            return true;
        if (selLength > 0 && selLength >= Integer(text.size()))
            return true;
        if (selStart != 0 || selLength == 0)
            return false;
        return HoldsSign(GetSelText());
    }
    // Nothing goes in front of the sign.
    return !(selStart == 0 && selLength == 0 && !text.empty() && IsSign(text[0]));
}

void TUiNumericEdit::KeyPress(char& Key)
{
    TUiEdit::KeyPress(Key);
    // Where decimals are taken, a point or a comma typed is the decimal separator: the
    // thousands separator is never typed, and a comma dropped would turn 1,50 into 150.
    if (!FIntegersOnly && (Key == '.' || Key == ','))
        Key = FormatSettings.DecimalSeparator;
    if (Key != 0 && !IsValidChar(Key)) {
        Key = 0;
        if (FBeepOnInvalidKey)
            MessageBeep(0);
    }
}

// ---- entering, leaving, loading ----------------------------------------------------------------------

void TUiNumericEdit::Enter(TMessage& Message)
{
    try {
        FConfirmedValue = ParseText();
    } catch (const ERangeError&) {
        FConfirmedValue = FMin;
    }
    if (!FAllowBlank)
        SetText(FormatText(FConfirmedValue));
    TUiEdit::Dispatch(Message);
}

void TUiNumericEdit::Exit(TMessage& Message)
{
    if (FAllowBlank && GetText().empty()) {
        TUiEdit::Dispatch(Message);
        return;
    }
    Extended result;
    bool exceeded = false;
    try {
        result = CheckValue(ParseText(), exceeded);
    } catch (const ERangeError&) {
        // The text is beyond reading: Min takes its place.
        result = FMin;
        FConfirmedValue = FMin;
    }
    if (exceeded) {
        // The user stays until the value is in range or the handler lets it be corrected.
        SetFocus();
        return;
    }
    SetText(FormatText(result));
    TUiEdit::Dispatch(Message);
}

void TUiNumericEdit::Loaded()
{
    TUiEdit::Loaded();
    FConfirmedValue = FHasLoadedValue ? (FIntegersOnly ? Extended(Round(FLoadedValue)) : FLoadedValue) : ParseText();
    FHasLoadedValue = false;
    FReformatting = true;
    try {
        SetText(FormatText(FConfirmedValue));
    } catch (...) {
        FReformatting = false;
        throw;
    }
    FReformatting = false;
}

void TUiNumericEdit::Change()
{
    if (FReformatting || GetComponentState().Contains(csLoading))
        return;
    TUiEdit::Change();
}

void TUiNumericEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENTER:
        Enter(Message);
        return;
    case CM_EXIT:
        Exit(Message);
        return;
    case WM_PASTE:
    case WM_CUT:
        if (GetReadOnly())
            return;
        break;
    default:
        break;
    }
    TUiEdit::Dispatch(Message);
}
