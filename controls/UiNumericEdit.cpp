// The numeric edit: key filter, text to number and back, the range check on leaving.
#include "controls/UiEdit.h"

#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "platform/core/TypedNumber.h"
#include "platform/ui/WinApi.h"

#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

// A text beyond reading is named in the message by its first characters.
constexpr Integer kShownChars = 30;
// The smallest value whose whole part has more digits than a value keeps exactly; the
// display format writes such values with an exponent.
constexpr Extended kExactLimit = 1e15;

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

bool HoldsSign(const String& Text)
{
    return Text.find_first_of("+-") != String::npos;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value rounded to a whole number the way the display format rounds what it shows
// (halves away from zero, on the value's 15 significant digits), so that a field shows
// 3 for 2.5 both before and after it takes whole numbers only. A value beyond the exact
// digits (or no number at all) stays as it is.
Extended RoundedWhole(Extended Value)
{
    return std::fabs(Value) < kExactLimit ? StrToFloat(FormatFloat("0", Value)) : Value;
}

// Whether a field shows the value as a number it reads back: a finite value whose whole
// part has no more digits than a value keeps exactly, unless the format writes exponents.
bool Holdable(Extended Value, bool Exponent)
{
    return std::isfinite(Value) && (Exponent || std::fabs(Value) < kExactLimit);
}

// Refuses, where it is set, a value (or a limit, which the range check may put in the
// text) that the field would show as one number and read as another.
void RefuseUnholdable(std::initializer_list<Extended> Values, bool Exponent)
{
    for (const Extended value : Values)
        if (!Holdable(value, Exponent))
            throw ERangeError(Format("%s is beyond the numbers the field can show", {FloatToStr(value)}));
}

// Whether a typed key is a mark of a number the reader judges when the field is left:
// the separators and the exponent.
bool IsNumberMark(char Key)
{
    return Key == FormatSettings.DecimalSeparator || Key == FormatSettings.ThousandSeparator || Key == '.' ||
           Key == ',' || Key == 'E' || Key == 'e';
}

// Whether a float format writes an exponent ("E+", "E-", "e+", "e-" outside quoted text).
bool FormatHasExponent(const String& Format)
{
    char quote = 0;
    for (size_t i = 0; i + 1 < Format.size(); ++i) {
        const char c = Format[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if ((c == 'E' || c == 'e') && IsSign(Format[i + 1])) {
            return true;
        }
    }
    return false;
}

} // namespace

TUiNumericEdit::TUiNumericEdit(TComponent* AOwner) : TUiEdit(AOwner)
{
    SetBounds(GetLeft(), GetTop(), 65, 21);
    SetAlignment(taRightJustify);
    ShowValue(0);
}

// ---- text and value --------------------------------------------------------------------------------

String TUiNumericEdit::FormatText(Extended Value)
{
    return FormatFloat(FDisplayFormat, Value);
}

Extended TUiNumericEdit::LooseValue(const String& Text) const
{
    const size_t exponent = Text.find_first_of("Ee");
    const size_t minus = Text.find('-');
    const bool negative =
        Text.find('(') != String::npos || (minus != String::npos && (exponent == String::npos || minus < exponent));
    const char decimal = FormatSettings.DecimalSeparator;
    String digits;
    char previous = 0;
    for (char c : Text) {
        if (c == decimal || IsDigit(c) || c == 'E' || c == 'e' || (c == '-' && (previous == 'E' || previous == 'e')))
            digits += c;
        previous = c;
    }
    if (negative && !digits.empty())
        digits.insert(digits.begin(), '-');
    Extended value = 0;
    return TryStrToFloat(digits, value) ? value : 0;
}

void TUiNumericEdit::ShowValue(Extended Value)
{
    FShownText = FormatText(Value);
    SetText(FShownText);
}

std::optional<Extended> TUiNumericEdit::ShownValue(const String& Text)
{
    // What the field wrote itself reads back, whatever its display format adds; a text
    // typed or set like it is read as typed, so that a comma the format groups with is
    // never taken for a thousands separator in "2,500". A value beyond the exact digits
    // is written with an exponent, which only a field whose format has one reads.
    if (Text != FShownText)
        return std::nullopt;
    const Extended shown = LooseValue(Text);
    if ((ReadsExponent() || std::fabs(shown) < kExactLimit) && FormatText(shown) == Text &&
        (!FIntegersOnly || shown == std::trunc(shown)))
        return shown;
    return std::nullopt;
}

bool TUiNumericEdit::ReadsExponent() const
{
    return !FIntegersOnly && FormatHasExponent(FDisplayFormat);
}

plat::TTypedNumber TUiNumericEdit::TextFault()
{
    const String text = GetText();
    if (text.empty() || ShownValue(text))
        return {};
    if (text.size() > 255)
        return {plat::TTypedNumberFault::TooManyDigits};
    return plat::ReadTypedNumber(text, {.Whole = FIntegersOnly, .Exponent = ReadsExponent(), .Parentheses = true});
}

Extended TUiNumericEdit::ParseText()
{
    const String text = GetText();
    if (text.empty())
        return 0;
    if (text.size() > 255)
        throw ERangeError();
    if (const std::optional<Extended> shown = ShownValue(text))
        return *shown;
    const plat::TTypedNumber read =
        plat::ReadTypedNumber(text, {.Whole = FIntegersOnly, .Exponent = ReadsExponent(), .Parentheses = true});
    if (read.Fault != plat::TTypedNumberFault::None)
        throw EConvertError(UnreadableText(text));
    return read.Value;
}

String TUiNumericEdit::UnreadableText(const String& Text) const
{
    return Format(FIntegersOnly ? "'%s' is not a valid integer value" : "'%s' is not a valid floating point value",
                  {plat::ShortenedText(Text, kShownChars)});
}

Extended TUiNumericEdit::GetValue()
{
    try {
        if (!GetText().empty())
            return ParseText();
        if (FAllowBlank)
            return FBlankValue;
        ShowValue(FMin);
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
    RefuseUnholdable({Value}, ReadsExponent());
    // A text that is no number is replaced by the value; an empty one reads as 0.
    bool same = false;
    try {
        same = Value == ParseText();
    } catch (const Exception&) {
    }
    if (!same)
        ShowValue(Value);
}

Integer TUiNumericEdit::GetAsInteger()
{
    const Extended rounded = RoundedWhole(GetValue());
    if (!(rounded >= std::numeric_limits<Integer>::min() && rounded <= std::numeric_limits<Integer>::max()))
        throw ERangeError();
    return Integer(rounded);
}

void TUiNumericEdit::SetDisplayFormat(const String& Value)
{
    if (FDisplayFormat == Value)
        return;
    const Extended value = GetValue();
    const bool loading = GetComponentState().Contains(csLoading);
    if (!loading)
        RefuseUnholdable({value, FMin, FMax}, !FIntegersOnly && FormatHasExponent(Value));
    FDisplayFormat = Value;
    if (!loading)
        ShowValue(value);
}

void TUiNumericEdit::SetIntegersOnly(bool Value)
{
    if (FIntegersOnly == Value)
        return;
    // Read in the kind the text was written in.
    const Extended value = GetValue();
    if (Value && !GetComponentState().Contains(csLoading))
        RefuseUnholdable({RoundedWhole(value), FMin, FMax}, false);
    FIntegersOnly = Value;
    if (Value)
        SetValue(RoundedWhole(value));
}

void TUiNumericEdit::SetMin(Extended Value)
{
    RefuseUnholdable({Value}, ReadsExponent());
    if (FMin == Value)
        return;
    FMin = Value;
    if (FMin > FMax)
        FMax = FMin;
    Invalidate();
}

void TUiNumericEdit::SetMax(Extended Value)
{
    RefuseUnholdable({Value}, ReadsExponent());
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
    // The separators and the exponent go into the text as typed: leaving the field reads
    // them as the field's kind of number or refuses the text, so "10,5" in a whole-number
    // field is refused rather than read as 105, and "1,234.50" stays 1234.50.
    if (!(control || digit || Key == '(' || Key == ')' || IsSign(Key) || IsNumberMark(Key)))
        return false;

    const String text = GetText();
    const Integer selStart = GetSelStart(), selLength = GetSelLength();
    if (!FIntegersOnly && Key == decimal) {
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
    if (Key != 0 && !IsValidChar(Key)) {
        Key = 0;
        if (FBeepOnInvalidKey)
            MessageBeep(0);
    }
}

// ---- entering, leaving, loading ----------------------------------------------------------------------

void TUiNumericEdit::Enter(TMessage& Message)
{
    bool readable = true;
    try {
        FConfirmedValue = ParseText();
    } catch (const Exception&) {
        FConfirmedValue = FMin;
        readable = false;
    }
    // A text that is no number stays as it is, for the user to see and mend.
    if (!FAllowBlank && readable)
        ShowValue(FConfirmedValue);
    TUiEdit::Dispatch(Message);
}

void TUiNumericEdit::ValidateEdit()
{
    TUiEdit::ValidateEdit();
    if (FAllowBlank && GetText().empty())
        return;
    const plat::TTypedNumber read = TextFault();
    if (read.Fault == plat::TTypedNumberFault::None)
        return;
    // The user stays in the field, the text selected, and is told why.
    if (CanFocus())
        SetFocus();
    SelectAll();
    if (OnTextRefused) {
        OnTextRefused(this, GetText(), read);
        Abort();
    }
    throw EConvertError(UnreadableText(GetText()));
}

void TUiNumericEdit::Exit(TMessage& Message)
{
    if (FAllowBlank && GetText().empty()) {
        TUiEdit::Dispatch(Message);
        return;
    }
    // A text that is no number of this field's kind is refused, never read as another.
    ValidateEdit();
    bool exceeded = false;
    Extended result;
    std::exception_ptr failure;
    try {
        result = CheckValue(ParseText(), exceeded);
    } catch (...) {
        // The range handler failed: the field takes Min and is left as always, then the
        // failure is reported, so that the focused look does not stay behind.
        failure = std::current_exception();
        result = FMin;
        FConfirmedValue = FMin;
    }
    if (exceeded) {
        // The user stays until the value is in range or the handler lets it be corrected.
        SetFocus();
        return;
    }
    ShowValue(result);
    TUiEdit::Dispatch(Message);
    if (failure)
        std::rethrow_exception(failure);
}

void TUiNumericEdit::Loaded()
{
    TUiEdit::Loaded();
    // A streamed value is shown as setting Value shows it (a whole-number field's display
    // format rounds it the one way), then read back like any text of the field's own. One
    // the field cannot show as the number it reads is refused, the field left at Min.
    const bool streamed = FHasLoadedValue;
    const bool refused = streamed && !Holdable(FLoadedValue, ReadsExponent());
    FHasLoadedValue = false;
    FReformatting = true;
    try {
        if (streamed && !refused)
            ShowValue(FLoadedValue);
        try {
            FConfirmedValue = refused ? FMin : ParseText();
        } catch (const Exception&) {
            FConfirmedValue = FMin;
        }
        ShowValue(FConfirmedValue);
    } catch (...) {
        FReformatting = false;
        throw;
    }
    FReformatting = false;
    if (refused)
        RefuseUnholdable({FLoadedValue}, ReadsExponent());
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
