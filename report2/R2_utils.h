// Helpers every part of the report engine leans on: the binary stream primitives that
// report files, objects, pages and prepared pages are built from; the library texts;
// component look-up by a dotted path; bracketed expressions inside texts; Chinese
// number words and capital money text; month names and rounding. The font record,
// memo wrapping and the drawing of pictures are in R2_utilsGraphics.h.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

class TComponent;
class TStream;
class TStrings;
class Variant;

// ---- stream primitives ---------------------------------------------------------------
// All values are little-endian, without padding, at the stream's position. A load that
// meets the end of the stream, or a stored length larger than what is left of it, raises
// EReadError; nothing is allocated beyond the bytes the stream holds.

// u16 length, then the bytes. A text longer than 65,535 bytes cannot be stored: saving
// one raises EWriteError.
String StreamLoadString(TStream* Stream);
void StreamSaveString(TStream* Stream, const String& Text);
// i32 length, then the list's whole text with every line followed by CR LF. Loading
// clears the list first; a length of 0 or below leaves it empty.
void StreamLoadLines(TStream* Stream, TStrings* Lines);
void StreamSaveLines(TStream* Stream, TStrings* Lines);
// One byte, 0 or 1.
bool StreamLoadFlag(TStream* Stream);
void StreamSaveFlag(TStream* Stream, bool Value);
Byte StreamLoadByte(TStream* Stream);
void StreamSaveByte(TStream* Stream, Byte Value);
Word StreamLoadWord(TStream* Stream);
void StreamSaveWord(TStream* Stream, Word Value);
Integer StreamLoadInt(TStream* Stream);
void StreamSaveInt(TStream* Stream, Integer Value);
// What a page can hold, for sizes, positions and counts read from a stream: a printer is
// asked for at most 32,767 tenths of a millimetre a side (a device mode's 16-bit size),
// and a line or a column takes at least a pixel (265 thousandths of a millimetre).
constexpr Integer R2MaxPaperSize = 32767;                  // tenths of a millimetre
constexpr Integer R2MaxPageExtent = R2MaxPaperSize * 100;  // thousandths of a millimetre
constexpr Integer R2MaxPageLines = R2MaxPageExtent / 265;
// The largest font size in points: characters as tall as the largest page.
constexpr Integer R2MaxFontSize = Integer(Int64(R2MaxPageExtent) * 72 / 25400);
// An i32 that must lie within Low..High; any other value is damage and raises EReadError
// naming What, so no later arithmetic meets it.
Integer StreamLoadIntIn(TStream* Stream, Integer Low, Integer High, const char* What);
// Its writing side: a value the reading side would refuse raises EWriteError naming What
// before anything is written, so nothing is stored that cannot be read back.
void StreamSaveIntIn(TStream* Stream, Integer Value, Integer Low, Integer High, const char* What);
// The same bound for a value written through a property or a script: ERangeError naming
// What beyond it, before anything changes.
Integer R2CheckedInRange(Int64 Value, Integer Low, Integer High, const char* What);
// A position or size worked out in 64 bits, kept within the 32-bit range (sums of many
// lines or parts may leave it on damaged or extreme layouts).
constexpr Integer ClampToInteger(Int64 Value)
{
    return Value < INT32_MIN ? INT32_MIN : Value > INT32_MAX ? INT32_MAX : Integer(Value);
}
Cardinal StreamLoadBits(TStream* Stream);
void StreamSaveBits(TStream* Stream, Cardinal Value);

// ---- library texts -------------------------------------------------------------------

// Where the library's message, caption and format texts come from: the program's own
// numbered texts. Parts of the engine that keep texts of their own (the printer layer's
// paper names) register to hear when the texts change.
class TR2ResourceManager {
public:
    // The text with that number; the empty text for a number without one.
    String LoadText(Integer Id) const;
    // Handlers run, in the order added, after the texts changed.
    void AddTextsChangedHandler(std::function<void()> Handler);
    void TextsChanged();

private:
    std::vector<std::function<void()>> textsChanged_;
};

// The process-wide resource manager: made on first use, freed by the engine's shut-down.
TR2ResourceManager* R2ResourceManager();
void FreeR2ResourceManager();
// The library text with that number (the resource manager's LoadText).
String LibraryText(Integer Id);

// ---- look-ups and texts --------------------------------------------------------------

// The component a dotted path names: every segment but the last is looked up among the
// application's global components (forms), the last one among the components owned by
// the one found before it (by Root when the path has no dot). Nil for a nil root, an
// empty path or a segment that is not found; a failing look-up raises EClassNotFound
// "Missing <path>".
TComponent* FindComponentByPath(TComponent* Root, const String& Path);
// Property Property of the component FindComponentByPath(Owner, Path) finds: ordinals
// as integers, floats as floats, texts as texts; the integer 0 when there is no such
// component or property or it is of another kind.
Variant GetComponentPropValue(TComponent* Owner, const String& Path, const String& Property);
// The text between two enclosing double quotes of a text longer than two characters;
// any other text unchanged.
String StripDoubleQuotes(const String& Text);
// The bracketed expression that begins at position Start (1-based) of Text: the text
// between the "[" at Start and the "]" that closes it (nested brackets and brackets
// between quotes are part of it); Finish becomes the position of that "]". When Start
// holds no "[", or nothing closes it, the result is empty and Finish equals Start.
String FindBracketedExpression(const String& Text, Integer& Start, Integer& Finish);
// The bytes in reverse order.
String ReverseText(const String& Text);

// ---- numbers and dates ---------------------------------------------------------------

// A money amount in capital numerals: 12345.6 gives 壹万贰仟叁佰肆拾伍元陆角整.
String CurrencyToChineseCapital(Currency Amount);
// A number (given as text, read by StrToFloat) in ordinary numerals: 105 gives 一百零五,
// 12.5 gives 十二点五, 0 gives 零, -10 gives 负一十 (一十 is shortened only where the
// text begins with it). Numbers of 10^9 or more raise EConvertError.
String NumberToChineseWords(const String& Text);
// Each digit of the trimmed text as its capital numeral: "2024" gives 贰零贰肆; a
// character that is not a digit raises EConvertError.
String DigitsToChineseCapital(const String& Text);
// The capital numeral of one digit of Value: place 1 is the ones, 2 the tens, ...
// (12.5 and place 2 give 壹); empty for place 0 or a place the value has no digit at.
String CapitalDigitAt(Integer Place, Double Value);
// The value formatted with "#." and Count zeros and read back (FormatFloat rounds half
// away from zero on at most 15 significant digits: 2.675 to two decimals is 2.68).
Double RoundToDecimals(Integer Count, Double Value);
// "Jan" ... "Dec" and "January" ... "December" for 1 to 12; any other number gives the
// empty text.
String ShortMonthName(Integer Month);
String LongMonthName(Integer Month);
