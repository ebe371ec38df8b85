// The standard function library.
#include "report2/engine/R2_StdFunctions.h"

#include "platform/core/CodePage.h"
#include "platform/core/CommandLine.h"
#include "platform/core/DateTime.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/TextLimit.h"
#include "platform/core/Variant.h"
#include "platform/stdctrls/Mask.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Parser.h"

#include <cmath>

namespace {

// The functions in the order of their numbers, with the arguments each one uses.
struct Function {
    // Added to the library's name list as it stands, in capitals.
    const char* Name;
    // How many arguments DoFunction evaluates. It must not exceed 3, the size of the array there.
    int Arity;
};
// The index of a row is the function's number, so the rows must stay in the order of
// FunctionNumber: LENGTH is row 16 and fnLength is 16. A row added in one place alone would run
// the wrong case for all functions after it.
constexpr Function Functions[] = {
    {"STRTOFLOAT", 1},  {"PARAMSTR", 1},     {"EXTRACTFILEPATH", 1},     {"STRINGOFCHAR", 2},
    {"MONTHTOENGLISHSHORT", 1}, {"MONTHTOENGLISHLONG", 1}, {"SINGNUMTOBIG", 2}, {"SMALLTOBIG", 1},
    {"CURRTOBIGNUM", 1}, {"R2ROUND", 2},     {"STRTOINT", 1},            {"ABS", 1},
    {"GETCONTROLPROPVALUE", 2}, {"FORMATDATETIME", 2}, {"FORMATFLOAT", 2}, {"FORMATTEXT", 2},
    {"LENGTH", 1},      {"LOWERCASE", 1},    {"NAMECASE", 1},            {"POS", 2},
    {"TRIM", 1},        {"UPPERCASE", 1},    {"DIV", 2},                 {"MAXNUM", 2},
    {"MINNUM", 2},      {"DAY", 1},          {"MONTH", 1},               {"YEAR", 1},
    {"INPUT", 2},       {"MESSAGEBOX", 3},   {"SHOWMESSAGE", 1},
};

// fnShowMessage has to stay the last one, because DoFunction uses it as the upper limit of valid
// numbers.
enum FunctionNumber {
    fnStrToFloat, fnParamStr, fnExtractFilePath, fnStringOfChar, fnMonthShort, fnMonthLong,
    fnSingNumToBig, fnSmallToBig, fnCurrToBigNum, fnR2Round, fnStrToInt, fnAbs,
    fnGetControlPropValue, fnFormatDateTime, fnFormatFloat, fnFormatText, fnLength, fnLowerCase,
    fnNameCase, fnPos, fnTrim, fnUpperCase, fnDiv, fnMaxNum, fnMinNum, fnDay, fnMonth, fnYear,
    fnInput, fnMessageBox, fnShowMessage,
};

// Category texts and the descriptions in the library texts, in their order.
enum Category { catDate, catString, catOther, catMath, catLogic, catInterpreter };
// Text number of the first category; the Category value is added to it, so catMath, 3, reads text
// 47353. Reordering Category would therefore mix up the headings.
constexpr Integer CategoryTexts = 47350;
// Text number for the first row of LibraryDescribed; each later row takes the next one, so
// FormatFloat, the third row, reads 47364.
constexpr Integer FirstDescriptionText = 47362;

// Has no description field, since the text number follows from the row's position.
struct Described {
    const char* Name;
    Category Kind;
    const char* ParamTypes;
};
// Describes names for the user and computes nothing: Copy, IF or CurY stand here without a row in
// Functions. A row inserted in the middle shifts the description text of those behind it.
constexpr Described LibraryDescribed[] = {
    {"Copy", catString, "SNN"}, {"FormatDateTime", catString, "SE"}, {"FormatFloat", catString, "SV"},
    {"FormatText", catString, "SS"}, {"Length", catString, "S"}, {"LowerCase", catString, "S"},
    {"NameCase", catString, "S"}, {"Pos", catString, "SS"}, {"Str", catString, "N"},
    {"Trim", catString, "S"}, {"UpperCase", catString, "S"}, {"CNumber", catString, "N"},
    {"Dec", catMath, "N"}, {"Div", catMath, "NN"}, {"Frac", catMath, "N"}, {"Inc", catMath, "N"},
    {"Int", catMath, "N"}, {"MaxNum", catMath, "NN"}, {"MinNum", catMath, "NN"}, {"Mod", catMath, ""},
    {"Round", catMath, ""},
    {"Date", catDate, "D"}, {"Day", catDate, "D"}, {"Month", catDate, "D"}, {"StrtoDate", catDate, "S"},
    {"StrtoTime", catDate, "S"}, {"Time", catDate, ""}, {"Year", catDate, "D"},
    {"IF", catLogic, "BVV"}, {"TRUE", catLogic, ""}, {"FALSE", catLogic, ""}, {"AND", catLogic, ""},
    {"NOT", catLogic, ""}, {"OR", catLogic, ""},
    {"COLUMN#", catOther, ""}, {"Input", catOther, "SS"}, {"LINE#", catOther, ""},
    {"LINETHROUGH#", catOther, ""}, {"MessageBox", catOther, "SSS"}, {"PAGE#", catOther, ""},
    {"TOTALPAGES", catOther, ""},
    {"CurY", catInterpreter, ""}, {"FinalPass", catInterpreter, ""}, {"FreeSpace", catInterpreter, ""},
    {"ModalResult", catInterpreter, ""}, {"mrCancel", catInterpreter, ""}, {"mrOK", catInterpreter, ""},
    {"NewPage", catInterpreter, ""}, {"PageHeight", catInterpreter, ""}, {"PageWidth", catInterpreter, ""},
    {"Progress", catInterpreter, ""}, {"ShowBand", catInterpreter, ""}, {"StopReport", catInterpreter, ""},
};

// For entries whose description stands in the code. The category heading still comes from the
// library texts.
struct CodeDescribed {
    const char* Name;
    Category Kind;
    const char* ParamTypes;
    const char* Description;
};
// These rows take no text number, so rows can be added here without disturbing the numbering of
// LibraryDescribed.
const CodeDescribed OwnDescribed[] = {
    {"StrToFloat", catMath, "S", "StrToFloat|The platform's StrToFloat"},
    {"ParamStr", catString, "S", "ParamStr|The platform's ParamStr"},
    {"ExtractFilePath", catString, "S", "ExtractFilePath|The platform's ExtractFilePath"},
    {"StringOfChar", catString, "SN", "StringOfChar|The platform's StringOfChar"},
    {"MonthtoEnglishShort", catDate, "N", "MonthtoEnglishShort|Return English Short Month Name"},
    {"MonthtoEnglishLong", catDate, "N", "MonthtoEnglishLong|Return English Long Month Name"},
    {"SinglNumToBig", catString, "NN", "SinglNumToBig|"},
    {"SmallToBig", catString, "N", "SmallToBig|"},
    {"CurrToBigNum", catString, "N", "CurrToBigNum(Value)|数字转换为人民币大写"},
    {"R2Round", catMath, "NN", "R2Round(<Value1>, <Value2>)|四舍五入"},
    {"StrToInt", catMath, "S", "StrToInt|The platform's StrToInt"},
    {"Abs", catMath, "N", "Abs|The platform's Abs"},
    {"GetControlPropValue", catOther, "SS", "GetControlPropValue|"},
};

// Empty, Null and the empty text count as blank. A number 0 does not, as its text is "0", and
// neither does a text of one space.
bool IsBlank(const Variant& v) { return VarIsEmpty(v) || VarIsNull(v) || VarToStr(v).empty(); }

// Count copies of the first character of Text (both bytes of a double-byte one).
String RepeatFirstCharacter(const String& Text, Integer Count)
{
    if (Text.empty())
        return String();
    // A lead byte with nothing after it is taken as a single byte, so a cut-off text does not read
    // past its end.
    const String first = Text.substr(0, IsDBCSLeadByte(Byte(Text[0])) && Text.size() > 1 ? 2 : 1);
    // The limit applies to bytes, so the product is checked in 64 bits before any memory is
    // reserved and then divided back into characters: five copies of a double-byte character are
    // checked as 10 bytes and give 5 again.
    const Integer count = plat::CheckedTextLength(Int64(Count) * Int64(first.size()), "STRINGOFCHAR") /
                          Integer(first.size());
    String result;
    result.reserve(size_t(count) * first.size());
    for (Integer i = 0; i < count; ++i)
        result += first;
    return result;
}

// Which is 0 for the day, 1 for the month and anything else for the year; 15 March gives 15 for 0
// and 3 for 1. Null comes back as Null, so a missing date does not turn into a number.
Variant DatePart(const Variant& Value, int Which)
{
    if (VarIsNull(Value))
        return Value;
    Word year = 0, month = 0, day = 0;
    DecodeDate(Value.AsDate(), year, month, day);
    return Integer(Which == 0 ? day : Which == 1 ? month : year);
}

}  // namespace

// Fills the name list from the same table whose Arity DoFunction reads, so a number found through
// the list fits both. The texts are read once, here, which is why LoadLibraryTexts has to create
// the library again after the texts change.
TR2StdFunctionLibrary::TR2StdFunctionLibrary()
{
    for (const Function& function : Functions)
        GetFunctionNames()->Add(function.Name);
    // Advances with each row of the table, including rows whose function is computed elsewhere.
    Integer text = FirstDescriptionText;
    for (const Described& d : LibraryDescribed)
        AddFunctionDesc(d.Name, LibraryText(CategoryTexts + d.Kind), LibraryText(text++), d.ParamTypes);
    for (const CodeDescribed& d : OwnDescribed)
        AddFunctionDesc(d.Name, LibraryText(CategoryTexts + d.Kind), d.Description, d.ParamTypes);
}

// Params holds the arguments as expression texts, and the parser evaluates just as many as the
// function's Arity says. The caller must supply at least that many; further ones are ignored.
void TR2StdFunctionLibrary::DoFunction(Integer FNo, TR2Parser* Parser, Variant& Result, std::vector<Variant>& Params)
{
    // A function that sets nothing (a message, a date-time format of Null) answers "0".
    Result = String("0");
    if (FNo < 0 || FNo > fnShowMessage)
        return;
    // The arguments in use, evaluated from the last to the first.
    Variant a[3];
    // For POS, argument 1 is evaluated before argument 0, which matters when an expression has
    // side effects. Entries of a beyond the Arity stay Empty.
    for (int i = Functions[FNo].Arity - 1; i >= 0; --i)
        a[i] = Parser->EvaluateExpression(VarToStr(Params[size_t(i)]));
    const String s1 = VarToStr(a[0]);
    switch (FNo) {
    // Blank text counts as 0 here and in StrToInt below; any other text goes to the conversion,
    // which decides what happens to text that is no number.
    case fnStrToFloat: Result = IsBlank(a[0]) ? Variant(0) : Variant(Double(StrToFloat(s1))); break;
    case fnParamStr: Result = ParamStr(a[0].AsInteger()); break;
    case fnExtractFilePath: Result = ExtractFilePath(s1); break;
    case fnStringOfChar: Result = RepeatFirstCharacter(s1, a[1].AsInteger()); break;
    case fnMonthShort: Result = ShortMonthName(a[0].AsInteger()); break;
    case fnMonthLong: Result = LongMonthName(a[0].AsInteger()); break;
    // The arguments change places: the script gives the number first and the position second, the
    // helper wants them the other way round.
    case fnSingNumToBig: Result = CapitalDigitAt(a[1].AsInteger(), a[0].AsDouble()); break;
    case fnSmallToBig: Result = DigitsToChineseCapital(s1); break;
    case fnCurrToBigNum: Result = CurrencyToChineseCapital(a[0].AsCurrency()); break;
    // Swapped in the same way: R2ROUND(2.346, 2) calls RoundToDecimals(2, 2.346).
    case fnR2Round: Result = RoundToDecimals(a[1].AsInteger(), a[0].AsDouble()); break;
    case fnStrToInt: Result = IsBlank(a[0]) ? 0 : StrToInt(s1); break;
    case fnAbs: Result = std::fabs(a[0].AsDouble()); break;
    case fnGetControlPropValue:
        Result = GetComponentPropValue(Parser->GetReport(), s1, VarToStr(a[1]));
        break;
    case fnFormatDateTime:
        if (!VarIsNull(a[0]) && !VarIsNull(a[1]))
            Result = FormatDateTime(s1, a[1].AsDate());
        break;
    case fnFormatFloat: Result = FormatFloat(s1, a[1].AsDouble()); break;
    // The added fields say that the literals of the mask are not part of the data and that blanks
    // show as spaces: mask 000-000 with 123456 gives 123-456.
    case fnFormatText: Result = FormatMaskText(VarToStr(a[0] + Variant(";0; ")), VarToStr(a[1])); break;
    // Counts bytes, so a double-byte character counts as 2.
    case fnLength: Result = Integer(s1.size()); break;
    case fnLowerCase: Result = AnsiLowerCase(s1); break;
    case fnNameCase: {
        String text = s1;
        // Raises the first letter if it is a to z and leaves the rest alone: "hELLO" gives
        // "HELLO". A first byte outside that range, such as a lead byte, is not touched.
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = char(text[0] - 'a' + 'A');
        Result = text;
        break;
    }
    case fnPos: Result = AnsiPos(s1, VarToStr(a[1])); break;
    case fnTrim: Result = Trim(s1); break;
    case fnUpperCase: Result = AnsiUpperCase(s1); break;
    case fnDiv: Result = VarIntDiv(a[0], a[1]); break;
    // Compares the values as Variants and returns the winner with its own type. On a tie the first
    // argument is returned, and the same holds for MINNUM.
    case fnMaxNum: Result = a[1] > a[0] ? a[1] : a[0]; break;
    case fnMinNum: Result = a[1] < a[0] ? a[1] : a[0]; break;
    case fnDay: Result = DatePart(a[0], 0); break;
    case fnMonth: Result = DatePart(a[0], 1); break;
    case fnYear: Result = DatePart(a[0], 2); break;
    case fnInput: Result = InputBox("", s1, VarToStr(a[1])); break;
    case fnMessageBox:
        // The answer is the number of the button pressed; the third argument is passed on as the
        // box's flags.
        Result = Application->MessageBox(s1.c_str(), VarToStr(a[1]).c_str(), UINT(a[2].AsInteger()));
        break;
    case fnShowMessage: ShowMessage(s1); break;
    }
}
