// Free routines the whole grid library shares: integer and cell-rectangle helpers,
// Variant conversion, comparison and streaming, dates and locale date formats,
// check-box value texts, picture references, number texts for spin buttons, caption
// accelerators, published-property copying, registry paths, alignments and the default
// values of cell, row and column properties.
#pragma once

#include "platform/core/IntMinMax.h"
#include "platform/core/Types.h"
#include "platform/rtti/Classes.h"

#include <vector>

class Variant;
class TObject;
class TReader;
class TWriter;
class TRegistry;
class TStrings;
class TWinControl;
struct TPropInfo;
struct HWND__;
using HWND = HWND__*;

enum TgdHorzAlignment : uint8_t { htaLeft, htaRight, htaCenter, htaDefault };
enum TgdVertAlignment : uint8_t { vtaTop, vtaBottom, vtaCenter, vtaDefault };
// Word wrap of a cell or an editor; wwDefault takes the next level's (an editor wraps).
enum TgdWordWrap : uint8_t { wwOn, wwOff, wwDefault };
// The looks of check boxes: a flat frame, a sunken box with a check mark, or with a cross.
enum TgdCheckBoxStyle : uint8_t { stFlat, stCheck, stCross };

// A rectangle of cell indexes: Left/Right are columns, Top/Bottom rows, all inclusive.
using TGridRect = TRect;
using TGridCoord = TPoint;

// ---- integers and cell rectangles ----

inline Integer IntSign(Integer v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
inline void SwapInt(Integer& a, Integer& b)
{
    Integer t = a;
    a = b;
    b = t;
}
inline TGridRect MakeGridRect(Integer left, Integer top, Integer right, Integer bottom)
{
    return TGridRect{left, top, right, bottom};
}
// All four bounds inclusive.
inline bool CoordInRect(const TGridCoord& p, const TGridRect& r)
{
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}
// Frees the object and clears the reference.
template <class T>
void FreeObjectAndNil(T*& obj)
{
    T* p = obj;
    obj = nullptr;
    delete p;
}

// ---- Variants ----

Variant IntToVariant(Integer value);
// The object whose handle the Variant holds; nullptr for none. In the library's namespace:
// the Pascal interpreter's conversion of the same name checks the value's kind.
namespace gd {
TObject* VariantToObject(const Variant& v);
} // namespace gd
// Both Unassigned, or the same type and both Null or equal.
bool VariantsEqual(const Variant& a, const Variant& b);
// VariantsEqual, or two numbers of different types with equal values.
bool VariantsEqualLoose(const Variant& a, const Variant& b);
// Smallint, integer, single, double, currency or byte.
bool IsNumericVariant(const Variant& v);
// A total order: Unassigned < Null < every other value; numbers and texts by value (a
// text that reads as a number among the numbers, just after a number of its value;
// other texts after all numbers, in text order); arrays element by element, then by
// dimension count. Answers -1, 0 or 1.
Integer CompareVariants(const Variant& a, const Variant& b);
// A date from a cell value: 8-bit and wide texts are parsed with StrToDateTimeEx, numbers
// and dates are taken as date values; whatever holds no date (Unassigned, Null, a blank
// or unparsable text, a Boolean) gives the present moment.
Variant VariantToDateTime(const Variant& v);
// A 32-bit integer is a resource string number and gives that string; anything else
// its text.
String VariantToResText(const Variant& v);

// ---- dates ----

// The order of the locale's short date format: 0 year-month-day, 1 month-day-year,
// 2 day-month-year.
Integer DateOrder();
String BuildShortDateFormat(bool forceFourDigitYear);
// 'dd/mm/yy' gives 'dd/mm/yyyy'; formats with a longer year are unchanged.
String ExpandTwoDigitYear(const String& format);
// Cuts the first "am/pm", "a/p" or "ampm" out of the format and trims it.
String RemoveAmPmFormat(const String& format);
bool LocaleHasAmPm();
// Parses a date and time as typed: a serial number, a time, or a date with month and day
// names; a year typed with more than two digits is taken literally. Raises
// EConvertError for text that is no date.
TDateTime StrToDateTimeEx(const String& text);
// The first month name found at a word boundary on whole characters becomes its number;
// longer names are tried first (long before short at equal length).
String MonthNamesToNumbers(const String& text);
// The first day name found the same way is removed.
String RemoveDayNames(const String& text);
// The year as typed (0-based start and length in the text); false when there is none.
bool YearDigitsOf(const String& text, Integer& start, Integer& length);
// The first index from i on holding a digit (the text length when none).
Integer SkipToDigit(const String& text, Integer i);
// The n bytes at i are not preceded or followed by a letter or digit.
bool IsWordBoundary(const String& text, Integer i, Integer n);

// ---- check-box values ("checked|unchecked|grayed") ----

struct TgdCheckBoxValues {
    String Checked, Unchecked, Grayed;
    bool Valid = true;
};
TgdCheckBoxValues SplitCheckBoxValues(const String& text);
bool CheckBoxValuesValid(const String& text);
// 1 for the checked text, 0 for the unchecked one, else 2 (also for empty values).
Integer MatchCheckValue(const String& text, const String& values);
// The value a check state stores: the state as a byte without values, else the state's
// text, or Null when that text is "Null" (any case). States outside 0..2 count as 2.
Variant CheckStateToVariant(Integer state, const String& values);
// The check state of a stored value.
Integer VariantToCheckState(const Variant& value, const String& values);

// ---- picture references (name #1 list index #1 picture index) ----

String EncodePictureRef(const String& name, Integer listIndex, Integer pictureIndex);
// Both indexes -1 when nothing follows the name; a missing or non-numeric index
// raises EConvertError.
void DecodePictureRef(const String& text, String& name, Integer& listIndex,
                      Integer& pictureIndex);

// ---- alignments and property defaults ----

TgdHorzAlignment AlignmentToHorzAlignment(TAlignment alignment, bool alignSet);
TAlignment HorzAlignmentToAlignment(TgdHorzAlignment value);
bool IsHorzAlignmentSet(TgdHorzAlignment value);

// The horizontal alignment of a column, heading, row or cell, with the legacy pair old
// streams carry (Alignment, and Align saying whether it is set) kept in step: writing
// either side derives the other. The setters answer whether anything changed.
class TgdLevelAlignment {
public:
    TgdHorzAlignment GetHorz() const { return horz_; }
    TAlignment GetAlignment() const { return alignment_; }
    bool GetAlign() const { return align_; }
    bool SetHorz(TgdHorzAlignment value);
    bool SetAlignment(TAlignment value);
    bool SetAlign(bool value);
    bool IsDefault() const { return horz_ == htaDefault && alignment_ == taLeftJustify && !align_; }

private:
    TgdHorzAlignment horz_ = htaDefault;
    TAlignment alignment_ = taLeftJustify;
    bool align_ = false;
};
// The value a cell, row or column property has when it is not set, by property id.
Variant DefaultPropValue(Integer id);

// ---- text ----

// "&" "'" '"' "<" ">" written as entities, everything else as it is.
String EscapeXMLText(const String& text);
// Removes "&" accelerator marks ("&&" gives "&"); accelPos is the 1-based position of
// the first accelerated character in the result, 0 when none.
String StripAccelChars(const String& caption, Integer& accelPos);

// ---- number texts for spin buttons ----

// Moves i by step (+1 or -1) over digits (number characters) and returns the first
// index that is none.
Integer SkipDigits(const String& text, Integer i, Integer step);
Integer SkipNumberChars(const String& text, Integer i, Integer step);
// Drops valid thousand separators; false (text unchanged) when there were none or they
// are not in groups of three.
bool RemoveThousandSeparators(String& text);
String InsertThousandSeparators(const String& text);
bool IsNumberText(const String& text);
String AddToNumberText(const String& text, Double increment);
// The number around the caret (0-based caret; 1-based start, and length).
bool FindNumberAt(const String& text, Integer caret, Integer& start, Integer& length);
// Steps the number at the caret; start and length select the new number.
String IncrementNumberInText(const String& text, Integer caret, Double increment,
                             Integer& start, Integer& length);
// newText with as many decimals as oldText.
String PadDecimals(const String& oldText, const String& newText);
// PadDecimals, then padded on the left to the old length ("0" or the separator).
String PadNumberToTemplate(const String& oldText, const String& newText);

// ---- published properties ----

// The class's published properties of the given kinds (TTypeKind values), by name.
std::vector<const TPropInfo*> GetPublishedProps(const TObject* obj,
                                                const std::vector<Byte>& kinds);
void CopyPropValue(const TPropInfo* prop, TObject* dest, const TObject* source);
// Copies the property when the source's class publishes it (and the destination's).
void CopyPublishedProp(const String& name, TObject* dest, const TObject* source);
// The pieces between ";", trimmed, without empty ones.
std::vector<String> SplitSemicolonList(const String& text);
bool NameInList(const String& name, const std::vector<String>& list);
// Copies every published property but events and the names in the ";" list.
void CopyPublishedProps(TObject* dest, const TObject* source, const String& exclusions);

// ---- registry paths ("\\HKEY_...\key" or a key under the default root) ----

struct TgdRegistryPath {
    Cardinal RootKey = 0;   // 0: the default root
    String RootName;
    String KeyPath;
    bool Valid = true;
};
// The root is named after two leading backslashes (\\HKEY_USERS\Key) or as the first part
// of the path (HKEY_USERS\Key); a first part starting with "HKEY_" that names no root makes the
// path invalid. Any other path is a key under the default root.
TgdRegistryPath ParseRegistryPath(const String& path);
// The open key (the caller owns the object), or nullptr when it cannot be opened (or,
// with create, created).
// Raises ERegistryException "Unknown registry key %s" for an unknown root.
TRegistry* OpenRegistryPath(const String& path, bool create);

// ---- windows ----

// True when the handle is the control's window or, at any depth, the window of a
// windowed control inside it; false when the control is nil or has no window yet.
bool IsHandleInControl(HWND handle, TWinControl* control);
// An in-place editor that gets the focus tells its form that shown (its grid) has it:
// true when there is no form or the form took it, false when a handler moved the focus
// elsewhere (the focus message is then dropped).
bool ReportFocusAs(TWinControl* editor, TWinControl* shown);

// ---- component streams ----

// Unassigned and Null as the identifiers Empty and Null, integer kinds as integers,
// floating, currency and date values as floats, texts as strings, Booleans as
// Booleans. Arrays and other kinds raise EWriteError.
void WriteVariantValue(TWriter& writer, const Variant& value);
// Reads what WriteVariantValue wrote, and single, currency and date values; another
// identifier is consumed and gives Unassigned. A list, set, binary value or collection is
// passed over and raises EReadError naming it.
Variant ReadVariantValue(TReader& reader);
// A legacy alignment identifier: taleftjustify 0, tarightjustify 1, tacenter 2, else 0.
TAlignment ReadAlignmentIdent(TReader& reader);
