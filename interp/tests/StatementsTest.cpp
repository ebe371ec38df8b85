// Statements: loops, branches, exceptions and event assignments.
#include "ScriptTesting.h"

#include "platform/core/Strings.h"

namespace {

// Stands for a failure that is no Exception (a stalled test loop).
struct Stalled : std::exception {};
void Stall(Variant&, TPasInterpreterArgs&) { throw Stalled(); }
// The length of a text, without logging the text.
void TextLength(Variant& v, TPasInterpreterArgs& a) { v = Integer(a.Values[0].AsString().size()); }

using Lines = std::vector<String>;

class PasStatements : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        PasInterpreterGlobalAdapter()->AddFunction("Test", "Stall", &Stall, 0, {}, 0);
        PasInterpreterGlobalAdapter()->AddFunction("Test", "TextLength", &TextLength, 1, {0}, 0);
    }
    // What a program with these declarations and this main block logs.
    Lines Logged(const String& text)
    {
        logged_.clear();
        Run("program P;\r\n" + text);
        return logged_;
    }
};

struct StatementCase {
    const char* text;
    Lines logged;
};

TEST_F(PasStatements, LoopsAndBranches)
{
    const StatementCase cases[] = {
        // for: the bounds are taken once; the variable keeps its last value and is not
        // touched when the body never runs.
        {"var i: Integer; begin i := 7; for i := 3 to 1 do Log(i); Log(i) end.", {"7"}},
        {"var i: Integer; begin for i := 1 to 3 do Log(i); Log(i) end.", {"1", "2", "3", "3"}},
        {"var i: Integer; begin for i := 3 downto 1 do Log(i) end.", {"3", "2", "1"}},
        {"var i, n: Integer; begin n := 2; for i := 1 to n do begin n := 10; Log(i) end end.", {"1", "2"}},
        // break and continue end or skip their own loop only
        {"var i, j: Integer; begin for i := 1 to 2 do begin j := 0; while True do begin j := j + 1; "
         "if j = 3 then break end; Log(i, j) end end.",
         {"1", "3", "2", "3"}},
        {"var i: Integer; begin for i := 1 to 4 do begin if i mod 2 = 0 then continue; Log(i) end end.",
         {"1", "3"}},
        {"var i: Integer; begin i := 0; while i < 4 do begin i := i + 1; if i = 2 then continue; Log(i) end end.",
         {"1", "3", "4"}},
        {"var i: Integer; begin i := 0; repeat i := i + 1; if i = 3 then break; Log(i) until False; Log('out') end.",
         {"1", "2", "out"}},
        // continue written directly in a repeat body goes on with the until test
        {"var i: Integer; begin i := 0; repeat i := i + 1; continue; Log(i) until i = 3; Log(i) end.", {"3"}},
        {"var i: Integer; begin i := 0; repeat begin i := i + 1; if i < 3 then continue; Log('end') end "
         "until i = 3 end.",
         {"end"}},
        {"var i: Integer; begin i := 0; repeat repeat i := i + 1 until True; continue until i = 2; Log(i) end.",
         {"2"}},
        // if, nested ifs, case with lists, ranges, negative labels and else
        {"begin if 1 < 2 then Log('a') else Log('b'); if False then Log('c') else if True then Log('d') else "
         "Log('e') end.",
         {"a", "d"}},
        {"begin case 3 of 1: Log('one'); 2, 3: Log('two or three'); else Log('other') end end.",
         {"two or three"}},
        {"begin case 7 of 1..4: Log('low'); 5..9: begin Log('high'); Log('!') end end; Log('after') end.",
         {"high", "!", "after"}},
        {"begin case -1 of -1: Log('minus') end; case 5 of 1: Log('x') end; case c of 9: ; else Log('e'); "
         "Log('f') end end.",
         {"minus", "e", "f"}},
        {"var i: Integer; begin i := 0; while i < 3 do begin i := i + 1; case i of 2: break end; Log(i) end end.",
         {"1"}},
    };
    for (const StatementCase& c : cases)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;
}

// A loop reads its tokens again from what the first passes kept: every pass gives the
// values of the first, for literals of each kind and for names.
TEST_F(PasStatements, EveryPassReadsTheTokensOfTheFirst)
{
    const Lines pass = {"it's", "A", "255", "2.5", "8388607", "8388608", "5000000000", "-3", "True", "x", "ab"};
    Lines expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), pass.begin(), pass.end());
    EXPECT_EQ(Logged("var i: Integer; s: String; begin s := 'x';\r\n"
                     "for i := 1 to 4 do Log('it''s', #65, $FF, 2.5, 8388607, 8388608, 5000000000, -3, True, s,\r\n"
                     "'a' + 'b') end."),
              expected);
}

// "S := S + A + B" grows the text of S in place. The values are read in order with S as
// it stands, and the sum is the one written: also when a value changes S meanwhile, when
// the sum stops being one of texts, or when another operator follows.
TEST_F(PasStatements, TextsGrowInPlaceAsTheSumWritten)
{
    const StatementCase cases[] = {
        {"var s: String; i: Integer; begin s := ''; for i := 1 to 3 do s := s + 'ab' + 'c'; Log(s) end.",
         {"abcabcabc"}},
        {"var s: String; begin s := 'a'; s := s + s + 'b'#13'c'; Log(s) end.", {"aab\rc"}},
        {"function F(n: Integer): String; var t: String; i: Integer; begin t := '-'; for i := 1 to n do\n"
         "begin t := t + 'x'; Result := Result + t end end;\n"
         "begin Log(F(3)) end.",
         {"-x-xx-xxx"}},
        {"procedure P(var t: String); begin t := t + 'z' end; var s: String; begin s := 'y'; P(s); P(s); Log(s) end.",
         {"yzz"}},
        // a value that changes the variable: the sum of the values as they were read
        {"var s: String; function F: String; begin s := 'X'; Result := 'y' end;\n"
         "begin s := 'a'; s := s + F + s; Log(s) end.",
         {"ayX"}},
        {"var s: String; function G: String; begin s := s + 'g'; Result := 'r' end;\n"
         "begin s := 'a'; s := s + G + s + G; Log(s) end.",
         {"aragr"}},
        {"var s: String; function H: String; begin s := s + 'h'; Result := '' end;\n"
         "begin s := 'a'; s := s + H; Log(s) end.",
         {"a"}},
        // not texts throughout: added as written
        {"var s: String; begin s := '1'; s := s + '2' + 3; Log(s) end.", {"15"}},
        {"var v: Variant; begin v := 'a'; v := v + 'b' = 'ab'; Log(v) end.", {"True"}},
        {"var v: Variant; begin v := 'a'; v := v + 'b' + 'c'; Log(v) end.", {"abc"}},
        {"var n: Integer; begin n := 1; n := n + 2 + 3; Log(n) end.", {"6"}},
        // characters are read and written where they lie
        {"var s: String; begin s := 'abc'; s[2] := 'X'; Log(s, s[3], s[1] + s[2]) end.", {"aXc", "c", "aX"}},
    };
    for (const StatementCase& c : cases)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;
    EXPECT_EQ(ErrorOf("program P; var s: String; begin s := 'a'; s := s + 'b' + 1 end.").Code, 53);
    EXPECT_EQ(ErrorOf("program P; var s: String; begin s := 'ab'; s[3] := 'c' end.").Code, 171);
}

// A sum of texts longer than any made text may be (16 MiB) is refused before it is made,
// as an error that finally parts and handlers see; a sum of exactly that length is made,
// whether the variable grows in place or a new text is made.
TEST_F(PasStatements, TextSumsStopAtTheLongestMadeText)
{
    const String refused = "'+' cannot make a text of 16777217 characters (16777216 at most)";
    const StatementCase cases[] = {
        {"var S: String; I: Integer; begin S := 'x'; try try for I := 1 to 40 do S := S + S\n"
         "finally Log('finally', TextLength(S)) end except on E: Exception do Log(E.Message) end end.",
         {"finally", "16777216", "'+' cannot make a text of 33554432 characters (16777216 at most)"}},
        {"var S: String; I: Integer; begin S := 'x'; for I := 1 to 24 do S := S + S;\n"
         "try S := S + 'y' except on E: Exception do Log(E.Message, TextLength(S)) end end.",
         {refused, "16777216"}},
        {"var S, T: String; I: Integer; begin S := 'x'; for I := 1 to 23 do S := S + S; T := S + S;\n"
         "Log(TextLength(T)); try T := S + S + 'y' except on E: Exception do Log(E.Message) end end.",
         {"16777216", refused}},
    };
    for (const StatementCase& c : cases)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;
}

TEST_F(PasStatements, StatementErrors)
{
    struct ErrorCase {
        const char* text;
        Integer code;
        const char* name1;
    };
    const ErrorCase cases[] = {
        {"program P; begin Log(1) then end.", 103, "';'"},
        {"program P; begin Log(1) Log(2) end.", 103, "';'"},
        {"program P; begin if True do Log(1) end.", 103, "'then'"},
        {"program P; begin if True Log(1) end.", 110, ""},
        {"program P; var i: Integer; begin for i := 1 in 2 do end.", 103, "'to' or 'downto'"},
        {"program P; begin repeat Log(1); end.", 103, "'until'"},
        {"program P; begin case 1 of 1; Log(1) end end.", 103, "':'"},
        {"program P; begin try Log(1) end end.", 103, "'finally'"},
        {"program P; begin Unknown := 1 end.", 104, "Unknown"},
        {"program P; begin raise end.", 4, ""},
        {"program P; begin raise 5 end.", 106, ""},
        {"program P; begin raise nil end.", 106, ""},
        {"program P; begin raise TKeySample end.", 106, ""},
    };
    for (const ErrorCase& c : cases) {
        const EPasInterpreterError e = ErrorOf(c.text);
        EXPECT_EQ(e.Code, c.code) << c.text;
        EXPECT_EQ(e.Name1, c.name1) << c.text;
    }
}

// Blocks that do not run are checked as they are skipped: a routine heading inside a
// body, or a token no statement takes, is refused, at load for a routine's body.
TEST_F(PasStatements, SkippedBlocksAreChecked)
{
    struct ErrorCase {
        const char* text;
        const char* name1;
    };
    const ErrorCase cases[] = {
        {"program P; procedure A; begin Log('a'); procedure B; begin Log('b') end; end; begin Log('main') end.",
         "'end'"},
        {"program P; procedure A; begin Log(1) then end; begin Log('main') end.", "Expression"},
        {"program P; begin if False then begin Log(1) then end; Log('main') end.", "Expression"},
        {"program P; begin case 2 of 1: begin Log(1) then end; 2: Log('main') end end.", "Expression"},
        {"program P; begin case 1 of 1: Log('main'); 2: begin Log(1) then end end end.", "Expression"},
        {"program P; begin try Log('main') except on E: Exception do begin Log(1) then end end end.", "Expression"},
        {"program P; begin if False then begin Log(1); x: Log(2) end end.", "';'"},
        {"program P; begin if False then case 1 of 1 Log(1) end end.", "':'"},
        {"program P; begin if False then begin Log(1) end.", "'end'"},
    };
    for (const ErrorCase& c : cases) {
        logged_.clear();
        const EPasInterpreterError e = ErrorOf(c.text);
        EXPECT_EQ(e.Code, 103) << c.text;
        EXPECT_EQ(e.Name1, c.name1) << c.text;
    }
    EXPECT_EQ(Logged("procedure A; begin case 1 of 1, 2..3: begin try repeat Log(1) until True finally end end;\n"
                     "-1: ; else Log(2); Log(3) end end;\n"
                     "begin if False then begin case 1 of 1: Log(1) end; try Log(2) except on E: Exception do Log(3)\n"
                     "else Log(4) end; repeat begin end until True end; Log('done') end."),
              Lines{"done"});
    // A handler or a case item left by exit or break skips nothing: the statements around
    // leave by their own positions.
    EXPECT_EQ(Logged("procedure H; begin try RaiseConvert('x') except on E: Exception do begin Log('h'); exit end\n"
                     "end; Log('not') end;\n"
                     "var i: Integer; begin H; for i := 1 to 3 do begin case i of 2: begin Log('b'); break end;\n"
                     "else Log(i) end; Log('after') end; Log('done') end."),
              (Lines{"h", "1", "after", "b", "done"}));
}

// "raise" takes any object: an object that is no exception object is raised as itself,
// matched by its class in "on" clauses and handed to the handler's variable; above the
// script it arrives as an exception naming its class.
TEST_F(PasStatements, RaiseTakesAnyObject)
{
    EXPECT_EQ(Logged("begin try raise Sample except on E: Exception do Log('exception'); on E: TKeySample do\n"
                     "Log(E = Sample) end; try raise Sample except Log('any') end;\n"
                     "try try raise Sample except on E: Exception do Log('no') end except on E: TKeySample do\n"
                     "Log('outer') end; Log(Sample <> nil) end."),
              (Lines{"True", "any", "outer", "True"}));
    try {
        Run("program P; begin raise Sample end.");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Object of class TKeySample raised");
    }
    EXPECT_NE(sample_.get(), nullptr);
}

// Loops, calls and unit loads nest at most 200 deep; blocks and expressions are bounded
// too, so that no script exhausts the stack.
TEST_F(PasStatements, NestingLimits)
{
    String loops;
    for (Integer i = 0; i < 200; ++i)
        loops += "while True do ";
    EXPECT_EQ(Logged("begin " + loops + "begin Log('deep'); exit end end."), Lines{"deep"});
    EXPECT_EQ(RunError("program P; begin while True do " + loops + "exit end."), 2);
    EXPECT_EQ(RunError("program P; function F(n: Integer): Integer; begin Result := F(n + 1) end; "
                       "begin F(0) end."),
              2);
    EXPECT_EQ(Logged("function F(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := 1 + "
                     "F(n - 1) end; begin Log(F(150)) end."),
              Lines{"150"});
    String blocks, calls;
    for (Integer i = 0; i < 4000; ++i)
        blocks += "begin ";
    EXPECT_EQ(RunError("program P; begin " + blocks + "end."), 2);
    for (Integer i = 0; i < 190; ++i)
        calls += "Log(";
    EXPECT_EQ(RunError("program P; function F(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := " +
                       calls + "F(n - 1)" + String(190, ')') + " end; begin F(199) end."),
              2);
}

TEST_F(PasStatements, ExceptionHandlers)
{
    const StatementCase cases[] = {
        {"begin try RaiseConvert('bad') except on E: EConvertError do Log(E.Message) end end.", {"bad"}},
        // by class and ancestry: 1 / 0 raises EZeroDivide, a math error; 1 div 0 raises
        // EDivByZero, an integer error
        {"begin try Log(1 / 0) except on E: EMathError do Log(E.Message) end end.",
         {"Floating point division by zero"}},
        {"begin try Log(1 div 0) except on EMathError do Log('math'); on E: EIntError do Log('int') end end.",
         {"int"}},
        {"begin try Unknown except on E: Exception do Log(E.Message) end end.",
         {"Undeclared Identifier 'Unknown'"}},
        {"begin try RaiseConvert('x') except Log('any') end; Log('after') end.", {"any", "after"}},
        {"begin try RaiseConvert('x') except on E: EMathError do Log('no') else Log('else'); Log('too') end end.",
         {"else", "too"}},
        // a bare raise in a handler raises the handled exception again
        {"begin try try RaiseConvert('x') except on E: Exception do begin Log('inner'); raise end end "
         "except on E: EConvertError do Log('outer ' + E.Message) end end.",
         {"inner", "outer x"}},
        // the handler may change the exception before raising it again, by name or alone
        {"begin try try RaiseConvert('x') except on E: Exception do begin E.Message := 'y'; E.HelpContext := 7; "
         "raise E end end except on E: Exception do Log(E.Message, E.HelpContext) end end.",
         {"y", "7"}},
        {"begin try try RaiseConvert('x') except on E: Exception do begin E.Message := 'y'; E.HelpContext := 7; "
         "raise end end except on E: Exception do Log(E.Message, E.HelpContext) end end.",
         {"y", "7"}},
        {"begin try try RaiseConvert('x') except on E: Exception do begin E.Message := E.Message + '!'; raise "
         "end end except on E: Exception do Log(E.Message) end end.",
         {"x!"}},
        {"begin try try RaiseConvert('x') except begin Log('no name'); raise end end except on E: Exception do "
         "Log(E.Message) end end.",
         {"no name", "x"}},
        {"begin try raise EConvertError.Create('made') except on E: EConvertError do Log(E.Message) end end.",
         {"made"}},
        {"begin try try RaiseConvert('x') finally Log('finally') end except Log('caught') end end.",
         {"finally", "caught"}},
        {"procedure Q; begin try Log('body') finally Log('cleanup') end end; begin Q; Log('done') end.",
         {"body", "cleanup", "done"}},
    };
    for (const StatementCase& c : cases)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;
}

TEST_F(PasStatements, UnhandledExceptionsLeaveWithTheirClass)
{
    // A handler that does not match: the exception goes on after the except part.
    EXPECT_THROW(Logged("begin try Log(1 div 0) except on E: EMathError do Log('no') end; Log('after') end."),
                 EDivByZero);
    EXPECT_TRUE(logged_.empty());
    try {
        Logged("begin raise Exception.Create('boom') end.");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassType(), Exception::StaticClass());
        EXPECT_EQ(e.Message(), "boom");
        EXPECT_EQ(program_.LastError().Code, 6);
        EXPECT_EQ(program_.LastError().Message(), "Error in unit 'P' on line 2 : boom");
    }
    // A bare raise hands the host the exception as the handler changed it.
    try {
        Logged("begin try RaiseConvert('old') except on E: Exception do begin E.Message := 'new'; raise end end end.");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "new");
    }
    // Failures that are no Exception pass handlers and finally parts untouched.
    EXPECT_THROW(Logged("begin try try Stall except Log('handled') end finally Log('finally') end end."), Stalled);
    EXPECT_TRUE(logged_.empty());
    EXPECT_EQ(Logged("begin Log('still usable') end."), Lines{"still usable"});
}

TEST_F(PasStatements, HandlerVariableIsLocalToItsHandler)
{
    EXPECT_EQ(RunError("program P; begin try RaiseConvert('x') except on E: Exception do Log(E.Message) end; "
                       "Log(E) end."),
              104);
    EXPECT_EQ(logged_, Lines{"x"});
    EXPECT_EQ(RunError("program P; procedure Q; var n: Integer; begin try RaiseConvert('x') except "
                       "on E: Exception do n := 1 end; Log(n, E) end; begin Q end."),
              104);
    EXPECT_EQ(RunError("program P; begin try RaiseConvert('x') except on E: Unknown do end end."), 104);
    EXPECT_EQ(RunError("program P; begin try RaiseConvert('x') except on E: c do end end."), 106);
}

// break, continue and exit inside a try block leave through its finally part, which runs
// to its end.
TEST_F(PasStatements, FinallyRunsWholeAfterBreakContinueAndExit)
{
    const StatementCase cases[] = {
        {"procedure Q; begin try exit; Log('not') finally Log('a'); Log('b') end; Log('not') end; "
         "begin Q; Log('back') end.",
         {"a", "b", "back"}},
        {"var i: Integer; begin for i := 1 to 3 do try if i = 2 then break; Log(i) finally Log('f'); Log('g') end; "
         "Log('out') end.",
         {"1", "f", "g", "f", "g", "out"}},
        {"var i: Integer; begin for i := 1 to 2 do try continue; Log('not') finally Log('f'); Log(i) end end.",
         {"f", "1", "f", "2"}},
        {"var i: Integer; begin for i := 1 to 2 do try try continue except Log('not') end finally Log(i) end end.",
         {"1", "2"}},
    };
    for (const StatementCase& c : cases)
        EXPECT_EQ(Logged(c.text), c.logged) << c.text;
}

TEST_F(PasStatements, EventAssignment)
{
    Run("program P; procedure Changed(Sender: TObject); begin Log('changed', TKeySample(Sender).Caption) end;\r\n"
        "begin Sample.Caption := 'first'; Sample.OnChange := Changed; Sample.OnChange := Changed; end.");
    ASSERT_TRUE(sample_->OnChange);
    sample_->OnChange(sample_.get());
    EXPECT_EQ(logged_, (Lines{"changed", "first"}));

    // A property that holds a routine's name gets the name.
    PasInterpreterGlobalAdapter()->AddNamedEvent("Test", TSampleBase::StaticClass(), "Caption");
    Run("program P; procedure Changed(Sender: TObject); begin end; begin Sample.Caption := Changed end.");
    EXPECT_EQ(sample_->GetCaption(), "Changed");

    // An event type no bridge serves.
    const EPasInterpreterError e =
        ErrorOf("program P; procedure Rated(Sender: TObject; R: Double); begin end; begin Sample.OnRate := Rated end.");
    EXPECT_EQ(e.Code, 57);
    EXPECT_EQ(e.Name1, "TTestRateEvent");
}

TEST_F(PasStatements, OnStatementSeesEveryStatement)
{
    Integer calls = 0;
    program_.OnStatement = [&calls](TObject*) { ++calls; };
    Run("program P; var i: Integer; begin i := 1; i := 2 end.");
    EXPECT_EQ(calls, 3);   // the two statements and the ";" between them
    // A run cannot start inside a run of the same program.
    program_.OnStatement = [this](TObject*) { program_.Run(); };
    EXPECT_EQ(RunError("program P; begin Log(1) end."), 2);
    program_.OnStatement = nullptr;
    EXPECT_EQ(Logged("begin Log('again') end."), Lines{"again"});
}

} // namespace
