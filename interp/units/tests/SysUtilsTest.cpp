// The script unit SysUtils: exception classes, texts, character buffers, formatting,
// dates, the locale, files, searches and disks.
#include "UnitTesting.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/SysError.h"
#include "platform/testmain/HostileValues.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"

#include <functional>
#include <sys/statvfs.h>

namespace {

// Raises a native exception of the class named by its argument, as the routines of the
// runtime raise them.
std::vector<std::pair<const char*, std::function<void()>>>& Throwers()
{
    // The table is filled on the first call and kept for the life of the process; later calls find
    // it non-empty and return it as it is. Both RaiseNamed and the test of the on clauses walk it,
    // so one entry more here extends both.
    static std::vector<std::pair<const char*, std::function<void()>>> throwers;
    if (!throwers.empty())
        return throwers;
// The macro makes the name and the thrown type from one token, so they cannot drift apart:
// THROWER(EAbort) adds the pair of the text "EAbort" and a lambda that throws an EAbort with the
// message "raised".
#define THROWER(E) throwers.emplace_back(#E, [] { throw E(String("raised")); })
    THROWER(Exception); THROWER(EAbort); THROWER(EOutOfMemory); THROWER(EInOutError); THROWER(EIntError);
    THROWER(EDivByZero); THROWER(ERangeError); THROWER(EIntOverflow); THROWER(EMathError); THROWER(EInvalidOp);
    THROWER(EZeroDivide); THROWER(EOverflow); THROWER(EUnderflow); THROWER(EInvalidPointer); THROWER(EInvalidCast);
    THROWER(EConvertError); THROWER(EAccessViolation); THROWER(EPrivilege); THROWER(EControlC);
    THROWER(EVariantError); THROWER(EPropReadOnly); THROWER(EPropWriteOnly); THROWER(EExternalException);
    THROWER(EAssertionFailed); THROWER(EAbstractError); THROWER(EIntfCastError); THROWER(EInvalidContainer);
    THROWER(EInvalidInsert); THROWER(EPackageError); THROWER(EOSError);
#undef THROWER
    return throwers;
}

// A match leaves through the C++ exception, so the loop never goes on after it. A name that is not
// in the table returns normally and raises nothing; a script that expects a handler to log then
// logs no line, and its comparison fails.
void RaiseNamed(Variant&, TPasInterpreterArgs& a)
{
    // The comparison takes the script's first argument as text and needs the exact spelling of the
    // class.
    for (const auto& [name, thrower] : Throwers())
        if (a.Values[0].AsString() == name)
            thrower();
}

class SysUtilsUnit : public ScriptUnitTest {
protected:
    void SetUp() override
    {
        ScriptUnitTest::SetUp();
        // Registered with the global adapter, the native function can be called from the script
        // texts by its plain name, as in RaiseNamed('EZeroDivide').
        PasInterpreterGlobalAdapter()->AddFunction("Test", "RaiseNamed", &RaiseNamed, 1, {0}, 0);
    }
};

// An object the script made and raised is the handler's: ExceptObject answers it, it goes
// with the handler, and a handler that sends it on (bare raise, raise E) hands it on alive.
TEST_F(SysUtilsUnit, RaisedObjectsGoWithTheirHandler)
{
    // Three cases in turn. L is raised and caught: E is L itself (Count 1, ExceptObject = L), and
    // after the handler the variable L reads as nil because its object is gone. Then an inner
    // handler sends a new list on, once by a bare raise and once by raise E; the outer handler can
    // still ask it for ClassName and Count, so the inner handler did not free it.
    EXPECT_EQ(Logged("var L: TStringList; begin L := TStringList.Create; L.Add('x');\n"
                     "try raise L except on E: TStringList do Log(E.Count, ExceptObject = L) end; Log(L);\n"
                     "try try raise TStringList.Create except on E: TStringList do raise end\n"
                     "except on E: TStringList do Log(E.ClassName) end;\n"
                     "try try raise TStringList.Create except on E: TStringList do raise E end\n"
                     "except on E: TStringList do Log(E.Count) end end."),
              (Lines{"Integer:1", "Boolean:True", "Object:nil", "String:TStringList", "Integer:0"}));
    // Leaving the script unhandled, an object the script made goes with the exception,
    // also when a handler sent it on.
    for (const char* raise : {"raise L", "try raise L except raise end", "try raise L except on E: TObject do raise E end"}) {
        // The check below counts the lines of this pass alone, so what earlier scripts logged has
        // to go first.
        logged_.clear();
        // The script logs the handle of L as a number before it raises. This is the only trace of
        // the object left once the script has ended, and the check after it looks the object up by
        // that number.
        EXPECT_EQ(Raised(String("program P; var L: TStringList; begin L := TStringList.Create; Log(Integer(L)); ") +
                         raise + " end."),
                  "EPasInterpreterRaisedObject: Object of class TStringList raised")
            << raise;
        // Stops the test before logged_[0] is read when the script failed ahead of its Log call.
        ASSERT_EQ(logged_.size(), 1u);
        // Dropping 8 characters removes the prefix "Integer:", so "Integer:1234" leaves 1234. The
        // log shows the handle as a signed number and the cast turns it back into the unsigned
        // one; a null answer means that no live object has this handle any more.
        EXPECT_EQ(ObjectOf(Cardinal(StrToInt(logged_[0].substr(8)))), nullptr) << raise;
    }
}

TEST_F(SysUtilsUnit, ExceptionObjects)
{
    // One variable holds three objects in turn, so each is freed before the next is made. Message
    // can be rewritten after construction, CreateHelp sets HelpContext from its second argument,
    // and CreateRes with the number 65000 gives an empty message.
    EXPECT_EQ(Logged("var E: Exception; begin E := Exception.Create('boom'); E.HelpContext := 7;\n"
                     "Log(E.Message, E.HelpContext, E.ClassName); E.Message := 'bang'; Log(E.Message);\n"
                     "E.Free; E := Exception.CreateHelp('help', 12); Log(E.HelpContext);\n"
                     "E.Free; E := Exception.CreateRes(65000); Log(E.Message); E.Free end."),
              (Lines{"String:boom", "Integer:7", "String:Exception", "String:bang", "Integer:12", "String:"}));
    // Raised, the object is the platform's exception with the message it has then.
    EXPECT_EQ(Raised("program P; var E: Exception; begin E := Exception.CreateHelp('x', 3); E.Message := 'late'; "
                     "raise E end."),
              "Exception: late");
    // The formatting constructors are not offered.
    ExpectRaised({
        {"Exception.CreateFmt('x', [1])", "2: Internal interpreter error: Exception.CreateFmt not implemented"},
        {"Exception.CreateResFmt(1, [1])", "2: Internal interpreter error: Exception.CreateResFmt not implemented"},
        {"Exception.CreateFmtHelp('x', [1], 2)",
         "2: Internal interpreter error: Exception.CreateFmtHelp not implemented"},
        {"Exception.CreateResFmtHelp(1, [1], 2)",
         "2: Internal interpreter error: Exception.CreateResFmtHelp not implemented"},
        // the other classes have no constructors of their own
        {"EConvertError.Create('x')", "104: Undeclared Identifier 'Create'"},
    });
}

TEST_F(SysUtilsUnit, OnClausesMatchEveryExceptionClassByName)
{
    // Each class gets a script of its own, so a failure names the class and does not hide those
    // after it.
    for (const auto& [name, thrower] : Throwers()) {
        // A String is needed for the concatenations below, since two plain character pointers
        // cannot be added.
        const String n = name;
        // The name stands in the script twice, as the argument of RaiseNamed and as the type in
        // the on clause. Two things are checked at once: the clause accepts the exception, and
        // ClassName is exactly that class. If the native exception reached the script as an
        // ancestor, either the clause would not match or another name would be logged.
        EXPECT_EQ(Logged("begin try RaiseNamed('" + n + "') except on E: " + n + " do Log(E.ClassName) end end."),
                  Lines{"String:" + n})
            << n;
    }
    // Ancestors catch their descendants; ExceptObject is the exception being handled,
    // the same object as the clause's variable, and nil outside every handler.
    EXPECT_EQ(Logged("begin try StrToInt('x') except on E: EConvertError do begin E.Message := 'seen';\n"
                     "Log(ExceptObject.Message) end end;\n"
                     "try RaiseNamed('EZeroDivide') except on EMathError do Log(ExceptObject.ClassName) end;\n"
                     "try Abort except Log(ExceptObject.ClassName, ExceptAddr <> nil) end;\n"
                     "Log(ExceptObject, ExceptAddr) end."),
              (Lines{"String:seen", "String:EZeroDivide", "String:EAbort", "Boolean:True", "Object:nil",
                     "Pointer:nil"}));
}

TEST_F(SysUtilsUnit, TextsAndNumbers)
{
    // Each expected text is the kind of the result, a colon and the value, so a right number of
    // the wrong kind fails too. The character 中 counts as two bytes: in 'a中b' it fills positions 2
    // and 3, so four bytes make three characters, and in '中b' the b is at position 3. FormatFloat
    // rounds 2.675 up although its binary value lies just below it, and IncMonth takes 31 January
    // to the last day of February.
    ExpectShown({
        {"DayOfWeek(EncodeDate(2000, 1, 2))", "Word:1"},
        {"IntToHex(255, 4)", "String:00FF"},
        {"StrToIntDef('x', 5)", "Integer:5"},
        {"IntToStr(-12)", "String:-12"},
        {"Trim('  a b ')", "String:a b"},
        {"QuotedStr('it''s')", "String:'it''s'"},
        {"AnsiQuotedStr('a#b', '#')", "String:#a##b#"},
        {"ExtractQuotedString('abc', '#')", "String:abc"},
        {"ExtractQuotedString('#a##b#c', '#')", "String:a#b"},
        {"AdjustLineBreaks('a'#10'b')", "String:a\r\nb"},
        {"AnsiLastChar('')", "String:"},
        {"AnsiLastChar('ab中')", "String:中"},
        {"CompareText('abc', 'ABD') < 0", "Boolean:True"},
        {"IsValidIdent('_a1')", "Boolean:True"},
        {"LoadStr(1)", "String:"},
        {"Format('%d-%s-%.2f', [3, 'x', 2.5])", "String:3-x-2.50"},
        {"FormatFloat('0.00', 2.675)", "String:2.68"},
        {"FloatToStrF(1234.5, 2, 15, 1)", "String:1234.5"},
        {"CurrToStrF(3, 2, 2)", "String:3.00"},
        {"FormatCurr('#,##0.00', 1234.5)", "String:1,234.50"},
        {"StrToFloat('2.5')", "Double:2.5"},
        {"StrToCurr('2.5')", "Currency:2.5"},
        {"FormatDateTime('yyyy-mm-dd hh:nn', EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0))",
         "String:2024-02-29 13:05"},
        {"DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1))", "String:2024-02-29"},
        {"IsLeapYear(1900)", "Boolean:False"},
        {"GetLocaleStr(1024, 14, '?')", "String:."},
        {"GetLocaleChar(1024, 29, '/')", "String:-"},
        {"SysErrorMessage(18)", "String:There are no more files"},
        {"ByteType('a中', 3)", "Byte:2"},
        {"ByteToCharLen('a中b', 4)", "Integer:3"},
        {"IsPathDelimiter('a/b', 2)", "Boolean:True"},
        {"LastDelimiter('/\\', 'a\\b/c')", "Integer:4"},
        {"AnsiPos('b', '中b')", "Integer:3"},
        {"AnsiStrScan('a中b', 'b')", "String:b"},
        {"AnsiStrRScan('abab', 'a')", "String:ab"},
        {"AnsiStrPos('xx中yy', '中')", "String:中yy"},
    });
}

// Every argument of the System and SysUtils routines that sizes a text, a block of memory
// or a loop, given each hostile value (as the value of V): a result within what a text
// may hold, or a clean error; never a text or a block of gigabytes.
TEST_F(SysUtilsUnit, ArgumentsThatSizeATextOrMemoryAreBounded)
{
    // An outcome that begins with an exclamation mark names the exception class expected, any
    // other is the result as text. The FormatFloat row shows what the columns stand for: the least
    // and the greatest Integer, -1, 0, 1E308, -1E308, NAN and INF; the last two columns end in an
    // error in every row. Ranges are handled per routine: a negative length makes a string empty
    // but is a range error for an array, and Chr keeps the low byte, so -1 gives 255.
    const struct {
        const char* text;   // an expression, or the statements of a program that logs
        std::array<const char*, plat::test::HostileValueCount> outcomes;   // in the order of HostileValues
    } cases[] = {
        {"var S: String; begin S := 'abc'; SetLength(S, V); Log(Length(S)) end.",
         {"Integer:0", "!ERangeError", "Integer:0", "Integer:0", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"var A: array of Integer; begin SetLength(A, V); Log(Length(A)) end.",
         {"!ERangeError", "!ERangeError", "!ERangeError", "Integer:0", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"IntToHex(255, V)", {"FF", "!ERangeError", "FF", "FF", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"var P: Pointer; begin P := AllocMem(V); Log(P = nil) end.",
         {"!EOutOfMemory", "!EOutOfMemory", "!EOutOfMemory", "Boolean:True", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"Copy('abc', V, 2)", {"ab", "", "ab", "ab", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"Copy('abc', 2, V)", {"", "bc", "", "", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"var S: String; begin S := 'abc'; Delete(S, 1, V); Log(S) end.", {"String:abc", "String:", "String:abc", "String:abc", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"var S: String; begin S := 'abc'; Insert('x', S, V); Log(S) end.", {"String:xabc", "String:abcx", "String:xabc", "String:xabc", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantOverflowError", "!EVariantTypeCastError", "!EVariantTypeCastError"}},
        {"Format('%*d', [V, 1])", {"1", "!EConvertError", "1", "1", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError"}},
        {"Format('%.*f', [V, 1.5])", {"2", "!EConvertError", "2", "2", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError", "!EConvertError"}},
        {"FloatToStrF(1.5, 2, 15, V)", {"2", "1.500000000000000000", "2", "2", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"FloatToStrF(1.5, 1, V, 2)", {"2E+00", "1.50000000000000000E+00", "2E+00", "2E+00", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"CurrToStrF(1.5, 2, V)", {"2", "1.500000000000000000", "2", "2", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"FormatFloat('0.00', V)", {"-2147483648.00", "2147483647.00", "-1.00", "0.00", "1E308", "-1E308", "NAN", "INF", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"StrLCopy('', 'abc', V)", {"abc", "abc", "abc", "", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"Round(V)", {"-2147483648", "2147483647", "-1", "0", "!EInvalidOp", "!EInvalidOp", "!EInvalidOp", "!EInvalidOp", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"Ord(Chr(V))", {"0", "255", "255", "0", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"Length(VarArrayCreate([0, V], varVariant))", {"!EPasInterpreterError", "!EPasInterpreterError", "0", "1", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
        {"IncMonth(0, V)", {"!EConvertError", "!EConvertError", "1899-11-30", "1899-12-30", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError", "!EPasInterpreterError"}},
    };
    // ExpectOutcomes calls the lambda with a hostile value and compares what comes back, or what
    // is raised, with the outcomes of the row.
    for (const auto& c : cases)
        plat::test::ExpectOutcomes(c.text, c.outcomes, [&](const Variant& v) {
            // V is exposed anew on each call, so the same script text runs against the value of
            // that call.
            Expose("V", v);
            const String text = c.text;
            // The first four characters tell the two forms of a row apart: a text that starts with
            // "var " is a whole program, anything else an expression whose value is the result. A
            // new program row therefore has to start with a declaration of variables, even if it
            // needs none.
            if (!text.starts_with("var "))
                return Eval(text);
            // The logged lines are joined into one text because a row has a single outcome per
            // value. They keep their kind, which is why program rows expect "Integer:0" where
            // expression rows expect a bare "ab".
            String lines;
            for (const String& line : Logged(text))
                lines += line;
            // The explicit Variant gives this return the same type as the one of Eval, as a lambda
            // without a declared return type demands.
            return Variant(lines);
        });
}

TEST_F(SysUtilsUnit, VarArgumentsReceiveWholeValues)
{
    // Y, M and D start as a text, a fraction and Null, and come back as Integers, so the old kind
    // of a Variant does not matter. S is declared as string and keeps that type: the 4
    // milliseconds arrive as "String:4". In the FormatBuf call the second 3 cuts the format to
    // '%s!', which would give 'abcd!', and the first 3 cuts the output to 'abc'; the number
    // returned is the length written.
    EXPECT_EQ(Logged("var S: String; Y, M, D: Variant; begin S := '''ab''cd'; Log(AnsiExtractQuotedStr(S, ''''), S);\n"
                     "Y := 'text'; M := 1.5; D := Null; DecodeDate(EncodeDate(2024, 2, 29), Y, M, D); Log(Y, M, D);\n"
                     "DecodeTime(EncodeTime(1, 2, 3, 4), Y, M, D, S); Log(Y, M, D, S);\n"
                     "FmtStr(S, '%d%%', [50]); Log(S); DateTimeToString(S, 'yyyy', EncodeDate(1999, 5, 5)); Log(S);\n"
                     "Log(FormatBuf(S, 3, '%s!%s', 3, ['abcd']), S) end."),
              (Lines{"String:ab", "String:cd", "Integer:2024", "Integer:2", "Integer:29", "Integer:1", "Integer:2",
                     "Integer:3", "String:4", "String:50%", "String:1999", "Integer:3", "String:abc"}));
}

// Character buffers are script texts: every routine works on a copy with room for what
// it writes, so none reads or writes beyond a text.
TEST_F(SysUtilsUnit, CharacterBuffers)
{
    // A routine that returns a pointer into a buffer gives the script the text from that place on:
    // StrScan finds the first b of 'abcabc' and returns 'bcabc', and StrEnd returns an empty text.
    // An empty result can thus mean the end as well as nothing found. StrLCat with limit 3 leaves
    // 'abcd' alone, as it is already longer, and StrBufSize counts the closing #0, so 'abc' gives
    // 4.
    ExpectShown({
        {"StrLen('')", "Integer:0"},
        {"StrLen('ab'#0'cd')", "Integer:2"},
        {"StrPas('')", "String:"},
        {"StrEnd('abc')", "String:"},
        {"StrECopy('xx', 'abc')", "String:"},
        {"StrCopy('x', 'abc')", "String:abc"},
        {"StrLCopy('x', 'abcdef', 2)", "String:ab"},
        {"StrPLCopy('x', 'abcdef', 4)", "String:abcd"},
        {"StrCat('ab', 'cd')", "String:abcd"},
        {"StrLCat('ab', 'cdef', 3)", "String:abc"},
        {"StrLCat('abcd', 'ef', 3)", "String:abcd"},
        {"StrScan('abc', 'x')", "String:"},
        {"StrScan('abcabc', 'b')", "String:bcabc"},
        {"StrRScan('abcabc', 'b')", "String:bc"},
        {"StrPos('hello world', 'o w')", "String:o world"},
        {"StrPos('hello', '')", "String:"},
        {"StrComp('abc', 'abd') < 0", "Boolean:True"},
        {"StrIComp('ABC', 'abc')", "Integer:0"},
        {"StrLComp('abcX', 'abcY', 3)", "Integer:0"},
        {"StrUpper('ab中c')", "String:AB中C"},
        {"StrMove('abcdef', 'XY', 2)", "String:XYcdef"},
        {"StrMove('abcdef', 'XY', 10)", "String:XY"},   // the source's end comes along, nothing beyond it
        {"StrMove('a', 'XYZ', 3)", "String:XYZ"},
        {"StrAlloc(10)", "String:"},                      // a new buffer is all #0
        {"StrBufSize('abc')", "Integer:4"},
        {"StrNew('abc')", "String:abc"},
        {"StrFmt('', '%d/%d', [1, 2])", "String:1/2"},
        {"StrLFmt('', 3, '%s', ['abcdef'])", "String:abc"},
        {"CompareMem('abcX', 'abcY', 3)", "Boolean:True"},
        {"CompareMem('abc', 'abd', 3)", "Boolean:False"},
        {"CompareMem('ab', 'abc', 3)", "Boolean:False"},    // no third byte to compare
    });
    // A length limit is unsigned, as the runtime takes it: a negative one is no limit.
    ExpectShown({
        {"StrLComp('abX', 'abY', -1) < 0", "Boolean:True"},
        {"StrLIComp('abX', 'ABY', -1) < 0", "Boolean:True"},
        {"AnsiStrLComp('abX', 'abY', -1) < 0", "Boolean:True"},
        {"StrLCopy('x', 'abc', -1)", "String:abc"},
        {"StrPLCopy('x', 'abcdef', -1)", "String:abcdef"},
        {"StrLCat('ab', 'cdef', -1)", "String:abcdef"},
        {"StrLFmt('', -1, '%s', ['abc'])", "String:abc"},
    });
    // Both lengths are -1, so neither the output nor the format is cut: 'ab%dcd' with 7 becomes
    // 'ab7cd', and the result is its 5 characters.
    EXPECT_EQ(Logged("var S: String; begin Log(FormatBuf(S, -1, 'ab%dcd', -1, [7]), S) end."),
              (Lines{"Integer:5", "String:ab7cd"}));
    // StrDispose leaves the script's text in place, and a request for no bytes gives nil instead
    // of an empty block.
    EXPECT_EQ(Logged("var S: String; begin S := 'keep'; StrDispose(S); Log(S, AllocMem(0), AllocMem(8) <> nil) end."),
              (Lines{"String:keep", "Pointer:nil", "Boolean:True"}));
    // Blocks of AllocMem compare over their bytes; no other memory is read.
    ExpectShown({
        {"CompareMem(AllocMem(4), AllocMem(4), 4)", "Boolean:True"},
        {"CompareMem(AllocMem(4), AllocMem(8), 0)", "Boolean:True"},
        {"CompareMem(nil, nil, 0)", "Boolean:True"},
    });
    // Reading is refused by two rules: the count may not pass the end of a block (5 of 4 bytes),
    // and the address must come from AllocMem. The scan line of a bitmap is real memory and is
    // refused all the same; its script frees the bitmap in a finally part, as the error leaves the
    // program there.
    ExpectRaised({
        {"CompareMem(AllocMem(4), AllocMem(4), 5)", "EInvalidPointer: CompareMem reads beyond the end of a block"},
        {"CompareMem(nil, AllocMem(4), 1)", "EInvalidPointer: CompareMem reads only blocks of AllocMem"},
        {"program P; var B: TBitmap; begin B := TBitmap.Create; B.Width := 2; B.Height := 2;\n"
         "try CompareMem(B.ScanLine(0), AllocMem(4), 1) finally B.Free end end.",
         "EInvalidPointer: CompareMem reads only blocks of AllocMem"},
    });
}

// A position beyond 2 GiB (a seek past the end of a file uses no disk) is given exactly:
// as a 64-bit integer that IntToStr shows, also when the offset itself passes 2 GiB.
TEST_F(SysUtilsUnit, FilePositionsBeyondTwoGigabytesStayExact)
{
    plat::test::TempDir tmp("talo-script-seek");
    // The scripts name their files without a folder, so the tests that use files move into a
    // temporary folder and keep the old one to return to.
    const String oldDir = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(tmp.Path()));
    // The offset 3221225472 is 3 GiB, more than an Integer holds, and returns as an Int64. The
    // next seek goes to 2147483647, the greatest Integer, and one more byte from there gives
    // 2147483648: the offset is small but the position is not. The literal -2147483649 is one
    // below the least Integer and must stay exact as well.
    EXPECT_EQ(Logged("var H: Integer; P: Variant; begin H := FileCreate('big.bin');\n"
                     "P := FileSeek(H, 3221225472, 0); Log(P, IntToStr(P), IntToStr(FileSeek(H, 2147483647, 0)));\n"
                     "Log(IntToStr(FileSeek(H, 1, 1)), IntToStr(-2147483649)); FileClose(H) end."),
              (Lines{"Int64:3221225472", "String:3221225472", "String:2147483647", "String:2147483648",
                     "String:-2147483649"}));
    // The current directory belongs to the whole process, so it is put back before the temporary
    // folder goes out of scope and other tests run.
    SetCurrentDir(oldDir);
}

TEST_F(SysUtilsUnit, FilesAndSearchesInAFolder)
{
    plat::test::TempDir tmp("talo-script-files");
    const String oldDir = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(tmp.Path()));
    // The count is a limit, not a demand: 3 bytes of 'hello' and the 2 bytes of 'xy' make the file
    // 'helxy'. Reading 10 bytes from position 1 gives the remaining 4, 'elxy', which replace the
    // old text of B. With the handle closed FileRead returns -1, as FileOpen does for a file that
    // does not exist.
    EXPECT_EQ(Logged("var H, N: Integer; B: String; begin\n"
                     "H := FileCreate('data.bin'); Log(FileWrite(H, 'hello', 3), FileWrite(H, 'xy', 10));\n"
                     "Log(FileSeek(H, 1, 0)); B := 123; N := FileRead(H, B, 10); Log(N, B); FileClose(H);\n"
                     "Log(FileRead(H, B, 1), FileOpen('none.bin', fmOpenRead), FileExists('data.bin'));\n"
                     "Log(CreateDir('sub'), FileGetAttr('sub') = faDirectory, RenameFile('data.bin', 'sub/d.bin'));\n"
                     "Log(FileSearch('d.bin', 'x;sub'), ExtractRelativePath(GetCurrentDir + '/a/', GetCurrentDir + "
                     "'/sub/d.bin'));\n"
                     "Log(FileDateToDateTime(DateTimeToFileDate(EncodeDate(2020, 1, 2))) = EncodeDate(2020, 1, 2));\n"
                     "Log(DeleteFile('sub/d.bin'), RemoveDir('sub'), ExtractFileDrive('C:\\x')) end."),
              (Lines{"Integer:3", "Integer:2", "Integer:1", "Integer:4", "String:elxy", "Integer:-1", "Integer:-1",
                     "Boolean:True", "Boolean:True", "Boolean:True", "Boolean:True", "String:sub/d.bin",
                     "String:../sub/d.bin", "Boolean:True", "Boolean:True", "Boolean:True", "String:C:"}));

    // The files are made in the order b, a, while the search below expects a.txt first, so the
    // result must be in the order of names and not of creation. The file c.dat is there to be left
    // out by the mask.
    ASSERT_TRUE(plat::ReplaceFile(tmp.File("b.txt"), "12345"));
    ASSERT_TRUE(plat::ReplaceFile(tmp.File("a.txt"), "1"));
    ASSERT_TRUE(plat::ReplaceFile(tmp.File("c.dat"), ""));
    // The value 18 ends the loop; it is the code whose message is "There are no more files".
    // Running out of files does not close the search: FindHandle is still set after the loop and
    // becomes 0 only through FindClose. A mask that matches nothing at the start gives 2 instead.
    EXPECT_EQ(Logged("var F: TSearchRec; R: Integer; begin R := FindFirst('*.txt', faAnyFile, F);\n"
                     "while R = 0 do begin Log(F.Name, F.Size, F.Attr); R := FindNext(F) end;\n"
                     "Log(R, F.FindHandle <> 0); FindClose(F); Log(F.FindHandle, FindFirst('*.none', 0, F)) end."),
              (Lines{"String:a.txt", "Integer:1", "Integer:0", "String:b.txt", "Integer:5", "Integer:0",
                     "Integer:18", "Boolean:True", "Integer:0", "Integer:2"}));
    // A search left open is ended with its record.
    EXPECT_EQ(Logged("var F: TSearchRec; begin Log(FindFirst('*.*', faAnyFile, F)) end."), Lines{"Integer:0"});
    // A copy of the record that goes (a by-value argument, a local, a Variant overwritten)
    // leaves the search to the record it came from.
    const char* copies[] = {
        "procedure Show(X: TSearchRec); begin Log(X.Name) end;\n",
        "procedure Show(Y: TSearchRec); var X: TSearchRec; begin X := Y; Log(X.Name) end;\n",
        "procedure Show(Y: TSearchRec); var V: Variant; begin V := Y; Log(V.Name); V := 0 end;\n",
    };
    // Show makes and drops its copy between FindFirst and FindNext. If the end of a copy closed
    // the search, FindNext could not go on to b.txt and the list would be shorter.
    for (const char* show : copies)
        EXPECT_EQ(Logged(String(show) + "var F: TSearchRec; R: Integer; begin R := FindFirst('*.txt', 0, F);\n"
                                        "while R = 0 do begin Show(F); R := FindNext(F) end; Log(R) end."),
                  (Lines{"String:a.txt", "String:b.txt", "Integer:18"}))
            << show;
    ASSERT_TRUE(SetCurrentDir(oldDir));

    // The last script declares a record of its own that is also called TSearchRec. It is refused,
    // so the check goes by the type itself and not by its name, and the message shows the same
    // name twice.
    ExpectRaised({
        {"program P; var X: Integer; begin FindFirst('*.*', faAnyFile, X) end.",
         "109: Record, object or class type required"},
        {"program P; var R: TRect; begin FindNext(R) end.", "183: Incompatible types: 'TRect' and 'TSearchRec'"},
        {"program P; type TSearchRec = record Name: String; end; var F: TSearchRec; begin FindClose(F) end.",
         "183: Incompatible types: 'TSearchRec' and 'TSearchRec'"},
    });
}

// A scalar buffer is its raw data, low byte first: FileRead fills at most its size and
// keeps its kind, FileWrite writes at most its size. A text buffer grows with the bytes
// that come, however large the count asked for.
TEST_F(SysUtilsUnit, FileBuffersOfScalarsAndTexts)
{
    plat::test::TempDir tmp("talo-script-raw");
    const String oldDir = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(tmp.Path()));
    EXPECT_EQ(Logged("var H, I: Integer; D: Double; W: Word; B: Byte; T: Boolean; S: String; begin\n"
                     "H := FileCreate('raw.bin'); I := $04030201; D := 1.5; T := True;\n"
                     "Log(FileWrite(H, I, 4), FileWrite(H, I, 100), FileWrite(H, D, 8), FileWrite(H, T, 2));\n"
                     "FileSeek(H, 0, 0); I := 0; W := 0; B := 0; D := 0;\n"
                     "Log(FileRead(H, I, 100), I, FileRead(H, W, 2), W, FileRead(H, B, 1), B);\n"
                     "FileSeek(H, 8, 0); T := False; Log(FileRead(H, D, 8), D, FileRead(H, T, 2), T);\n"
                     "FileSeek(H, 0, 0); S := 'x'; Log(FileRead(H, S, 2147483647), Length(S), Copy(S, 1, 4));\n"
                     "Log(FileRead(H, I, 4), I); FileClose(H) end."),
              (Lines{"Integer:4", "Integer:4", "Integer:8", "Integer:2",
                     "Integer:4", "Integer:67305985", "Integer:2", "Smallint:513", "Integer:1", "Byte:3",
                     "Integer:8", "Double:1.5", "Integer:2", "Boolean:True",
                     "Integer:18", "Integer:18", "String:\x01\x02\x03\x04",
                     "Integer:0", "Integer:67305985"}));
    ASSERT_TRUE(SetCurrentDir(oldDir));
    // A record is neither a scalar nor a text, so it cannot serve as a buffer in either direction,
    // and both routines give the same conversion error.
    ExpectRaised({
        {"program P; var R: TRect; begin FileRead(0, R, 4) end.",
         "EVariantTypeCastError: Could not convert variant of type (Record) into a file buffer"},
        {"program P; var R: TRect; begin FileWrite(1, R, 4) end.",
         "EVariantTypeCastError: Could not convert variant of type (Record) into a file buffer"},
    });
}

// Disk sizes are Integers that IntToStr, IntToHex and Integer variables take: a count
// beyond Integer reads as 2147483647 (the disks here are larger), one within it as it is.
// The free space changes meanwhile; it is only printed and stored.
TEST_F(SysUtilsUnit, DiskSizesAreIntegersAScriptCanPrintAndStore)
{
    // The expected size is asked from the system for the current directory, so drive 0 in the
    // script has to mean the file system that holds it.
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(".", &vfs), 0);
    // The product is formed and capped in 64 bits and narrowed only then; narrowing first would
    // lose the high bits. A disk of 100 GiB becomes 2147483647, one of 1 GiB stays 1073741824.
    const Integer size = Integer(std::min<Int64>(Int64(vfs.f_blocks) * Int64(vfs.f_frsize), INT32_MAX));
    // The size can be compared exactly with the value computed above, but the free space can
    // change between two calls, so it is only tested for being positive and no greater than the
    // size.
    EXPECT_EQ(Logged("var Size, Free: Integer; begin Size := DiskSize(0); Free := DiskFree(3);\n"
                     "Log(IntToStr(Size), IntToHex(DiskSize(0), 8), IntToStr(DiskFree(0)) <> '', Free > 0,\n"
                     "Free <= Size) end."),
              (Lines{"String:" + IntToStr(size), "String:" + IntToHex(size, 8), "Boolean:True", "Boolean:True",
                     "Boolean:True"}));
    // A drive number with no disk behind it gives -1, which the cap on large sizes can never
    // produce.
    EXPECT_EQ(Shown("DiskFree(30)"), "Integer:-1");
}

TEST_F(SysUtilsUnit, ErrorsBoxesAndBeeps)
{
    // The fixture of this file has no platform scope, so the test makes its own before it counts
    // beeps and answers dialogs.
    plat::test::PlatformScope platform;
    // Win32Check(False) builds its message from the last error. The text expected below is the one
    // for no error code, so a code left by an earlier call has to be cleared.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Raised("Abort"), "EAbort: Operation aborted");
    EXPECT_EQ(Raised("OutOfMemoryError"), "EOutOfMemory: Out of memory");
    EXPECT_EQ(Raised("Win32Check(False)"), "EOSError: A call to an OS function failed");
    EXPECT_EQ(Raised("StrToInt('x')"), "EConvertError: 'x' is not a valid integer value");
    EXPECT_EQ(Raised("FloatToStrF(1, 7, 15, 2)"),
              "ERangeError: Float format 7 is none of ffGeneral (0) .. ffCurrency (4)");
    EXPECT_EQ(Raised("LoadPackage('vcl50.bpl')"),
              "EPackageError: Can't load package vcl50.bpl: packages are not supported");
    EXPECT_EQ(Shown("Win32Check(True)"), "Boolean:True");

    // The counter may already stand above zero, so the test compares the difference and not the
    // count itself.
    const Integer beeps = plat::test::BeepCount();
    Logged("begin Beep end.");
    EXPECT_EQ(plat::test::BeepCount(), beeps + 1);

    // The answer is set up before the script runs, because ShowException opens its box within the
    // script and nothing after that call could answer it.
    plat::test::AnswerNextDialog(mrOk);
    // ExceptionErrorMessage only builds the text and returns its length, and ShowException
    // displays it, so one box is expected from the two calls. The length is tested only for being
    // positive.
    EXPECT_EQ(Logged("var N: Integer; begin try StrToInt('x') except N := ExceptionErrorMessage(ExceptObject, "
                     "ExceptAddr, '', 1000); ShowException(ExceptObject, ExceptAddr) end; Log(N > 0) end."),
              Lines{"Boolean:True"});
    const auto boxes = plat::test::MessageBoxes();
    // Also guards the reading of boxes[0] below.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Application Error");
    // The text includes the name of the test program as the module, so renaming the program means
    // changing this line.
    EXPECT_EQ(boxes[0].text,
              "Exception EConvertError in module interp_units_tests.\n'x' is not a valid integer value.");
}

TEST_F(SysUtilsUnit, ConstantsOfFileModesAndAttributes)
{
    // These constants are Integers and work as bits that scripts combine: fmOpenReadWrite with
    // fmShareDenyNone gives 66. The value 63 of faAnyFile has the six lowest bits set and so
    // includes faDirectory, 16.
    ExpectShown({
        {"fmShareDenyNone", "Integer:64"},
        {"fmOpenReadWrite", "Integer:2"},
        {"faAnyFile", "Integer:63"},
        {"faDirectory", "Integer:16"},
    });
}

} // namespace
