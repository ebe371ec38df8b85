// Small shared services of the report library: float rectangles and overlap tests,
// components named by a dotted path, text services (tokens, page ranges, bracketed
// expressions, numbers with either decimal separator), stream services (CRC-32,
// hexadecimal text, temporary files), the message boxes and the error report, and the
// report's collections in form data.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"

#include <memory>
#include <optional>

class TBitmap;
class TCanvas;
class TCustomImageList;
class TGraphic;
class TStream;
class TStrings;
class TComponent;
class TCollection;
class TReader;
class TWriter;
class TrptComponent;
class TrptReport;

struct TrptFloatRect {
    Extended Left = 0;
    Extended Top = 0;
    Extended Right = 0;
    Extended Bottom = 0;
};

struct TrptFloatPoint {
    Extended X = 0;
    Extended Y = 0;
};

TrptFloatRect MakeFloatRect(Extended Left, Extended Top, Extended Right, Extended Bottom);
TrptFloatPoint MakeFloatPoint(Extended X, Extended Y);

// A rectangle in report units for overlap tests of report objects.
class TrptRectArea : public TObject {
    TALO_CLASS(TrptRectArea, TObject)
public:
    TrptRectArea(Extended ALeft, Extended ATop, Extended ARight, Extended ABottom);
    // The object's absolute bounds.
    static std::unique_ptr<TrptRectArea> CreateFromObject(const TrptComponent* Obj);

    // Overlap by more than 0.0001 report units.
    bool OverlapsX(const TrptRectArea& Other) const;
    bool OverlapsY(const TrptRectArea& Other) const;
    // The horizontal overlap (top and bottom 0), or nullptr without one.
    std::unique_ptr<TrptRectArea> IntersectX(const TrptRectArea& Other) const;

    Extended Left;
    Extended Top;
    Extended Right;
    Extended Bottom;
};

// A length or place in device units, rounded and kept within 2^28 either way (some eleven
// kilometres at 600 dots per inch), so that sums and differences of a few of them stay in
// 32 bits whatever size an object, a gap or a font was given; not a number gives 0.
Integer rptDeviceUnits(Extended Value);

Extended MaxExtended(Extended A, Extended B);
Extended MinExtended(Extended A, Extended B);

// A component by its reference path: "Form.Component" and "Form.Frame.Component" go
// through the global component lookup; a bare name is Owner's component, or, for a
// report, the component of the report's owner. nullptr when not found; a failing lookup
// raises EClassNotFound "Missing <Path>". In the library's namespace: the second report
// engine has a look-up of the same name with other rules.
namespace rpt {
TComponent* FindComponentByPath(TComponent* Owner, const String& Path);
} // namespace rpt
// The path that names Component as seen from Owner (empty for nil and for components
// whose owner is neither Owner, the report's owner, a form nor a data module).
String ComponentReferencePath(TComponent* Owner, TComponent* Component);

// The text from Pos (1-based) up to the next Separator or the end; Pos moves past it.
String NextToken(const String& Text, Integer& Pos, Char Separator);
// Clears List and adds the tokens of Text (a trailing separator adds no empty token).
void SplitStringToList(const String& Text, TStrings* List, Char Separator);
// "1,5" and "1.5" alike, whatever the locale; blanks removed. EConvertError on bad text.
Extended StrToFloatAnySeparator(const String& Text);
// A field's name in the messages about its value: its label's caption without the
// closing colon.
String rptFieldName(const String& Caption);
// A typed number the field does not take; the message names the field and the text in
// the library's language.
TALO_EXCEPTION(ErptTypedNumber, EConvertError, "The field does not take this number");
// A number a person typed into the field captioned Field, read one way
// (plat::ReadTypedNumber: a point or a comma as the decimal separator, the other grouping
// by threes; no exponent): ErptTypedNumber naming the field and the text, in the library's
// language, when the text has no reading, holds decimals where Whole asks for a whole
// number, or lies outside Least..Most (a limit at the end of the 32-bit integers or beyond
// is not named).
Extended rptTypedNumber(const String& Text, const String& Field, Extended Least, Extended Most, bool Whole = false);
// A zoom typed into a zoom box (the designer's tool bar, the preview window): the first "%"
// and all blanks out, the rest a percentage read as rptTypedNumber reads it; none for a
// text without a number. A text that is no number raises ErptTypedNumber naming the box
// (Field); each window bounds the zoom it is given itself.
std::optional<Extended> rptParseZoomText(const String& Text, const String& Field);
// The largest number a report file gives for a measure: what a page can hold.
inline constexpr Extended rptMaxFileMeasure = 1e6;
// The farthest a position or a size on the page may reach, page pixels (some 26 metres):
// what the design surface draws at its largest zoom within its pixel range.
inline constexpr Extended rptMaxPagePixels = 100000;
// Whole values as FloatToStr gives them, others with two decimals.
String FloatToStr2Decimals(Extended Value);
// Page ranges "1,3,5-12" (an open range "2-" ends at PageCount) as the list of page
// numbers in decimal text; a range ends at PageCount at the latest. EConvertError on a
// bad number.
void ParsePageNumbers(const String& Text, TStrings* List, Integer PageCount);
// Whether page numbers as typed name a page of a report of PageCount pages: numbers and
// ranges ("1,3,5-12") separated by commas, the last range may stay open ("7-"), blanks
// ignored; a range backwards ("5-3") names nothing. No text at all means every page.
bool PageNumbersNameAPage(const String& Text, Integer PageCount);
// The library's message refusing page numbers that name no page of the report.
String PageNumbersRefusal(const String& Text, Integer PageCount);
// Finds the text between Open at Start (1-based) and its matching Close, respecting
// nesting and quoted texts; Pos becomes the position of the closing bracket's last
// character. Nothing found: Result empty and Pos = Start.
void FindBracketedText(const String& Text, const String& Open, const String& Close,
                       String& Result, Integer& Pos, Integer& Start);
void FindBracketedTextW(const WideString& Text, const WideString& Open, const WideString& Close,
                        WideString& Result, Integer& Pos, Integer& Start);

// CRC-32 of the whole stream; its position is kept.
Cardinal StreamCRC32(TStream* Stream);
// The whole stream as upper-case hexadecimal text, two digits per byte.
String StreamToHexText(TStream* Stream);
// The bytes of hexadecimal text written at position 0 of Stream (EConvertError on a
// character that is no hexadecimal digit).
void HexTextToStream(const String& Text, TStream* Stream);
// Creates a new empty file with the prefix "rp" in Folder (the system's temporary
// folder when empty) and returns its name; EFCreateError when that fails.
String MakeTempFileName(const String& Folder);
// The running program's file and its folder (with a trailing separator).
String GetModuleFileNameText();
String GetModuleFolder();

// Message boxes captioned from the string resources.
void ShowErrorMessage(const String& Text);
void ShowInfoMessage(const String& Text);
Integer ShowConfirmMessage(const String& Text, Cardinal Buttons);
// The report's way of telling errors, by its engine options: a message box, nothing,
// or an Exception raised to the caller.
void ReportError(TrptReport* Report, const String& Text);

// Cuts Bitmap into cells of W x H (left to right, row by row) and adds each to List with
// the bitmap's transparent colour as mask; with SecondList the cell right of each goes
// there instead, so the cells of a row alternate between the two lists.
void FillImageList(TBitmap* Bitmap, Integer W, Integer H, TCustomImageList* SecondList, TCustomImageList* List);
// Bitmap at (X, Y) without its transparent colour; nothing for nil.
void DrawTransparentBitmap(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap);
// The whole bitmap stretched into Rect through its device-independent bits (halftone),
// the form printers accept.
void StretchPrintBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
// Graphic stretched into Rect: directly, or (ThroughBitmap, not for metafiles) drawn at
// its own size on a white 32-bit bitmap which is then stretched with StretchPrintBitmap.
void DrawGraphic(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic, bool ThroughBitmap);

// The report's collections in its form data: while the report is written as report XML,
// a list of items each holding its attribute text as one long string; otherwise the
// platform's collection form. Reading accepts both.
void WriteCollection(TCollection* Collection, TWriter* Writer, TrptReport* Report);
void ReadCollection(TCollection* Collection, TReader* Reader, TrptReport* Report);
