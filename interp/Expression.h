// The expression evaluator of the Pascal-like script language: the base of the
// interpreter chain TPasInterpreterExpression -> TPasInterpreterFunction (statements,
// routine frames) -> TPasInterpreterUnit -> TPasInterpreterProgram (units, programs).
//
// Nothing is compiled: tokens are pulled one at a time from the tokenizer and every
// identifier is resolved the moment it is met, through the running routine's local
// variables, the program's own adapter, the global adapter and finally the host's
// OnGetValue / OnSetValue events. Loops and calls work by saving and restoring the
// tokenizer position, so every operation leaves the token state consistent when it
// returns.
#pragma once

#include "interp/Adapter.h"
#include "interp/Errors.h"
#include "interp/TokenCache.h"
#include "interp/Tokenizer.h"
#include "platform/rtti/Component.h"

#include <memory>
#include <vector>

// How deep expressions nest (operands waiting for their operator, parentheses, argument
// lists) within one routine: beyond it error 8 "Expression is too complex".
constexpr Integer PasMaxExpressionDepth = 200;
// How deep the interpreter may recurse in all (statements in blocks, skipped statements,
// expressions, routine calls), and how much of the machine stack it may use for that:
// beyond either, error 2, so that no script exhausts the stack.
constexpr Integer PasMaxRecursion = 3000;
constexpr uintptr_t PasMaxStackUse = 4 << 20;

// The token state the statement interpreter saves to come back to a place of the text.
struct TPasTokenState {
    Integer Position = 0;
    Integer TokenStart = 0;
    Variant TokenValue;
    Integer TokenKind = 0;
    String TokenText;
    Integer PrevTokenKind = 0;
    bool TokenBacked = false;
    bool AllowAssignment = true;
};

class TPasInterpreterExpression : public TComponent {
    TALO_CLASS(TPasInterpreterExpression, TComponent)
public:
    explicit TPasInterpreterExpression(TComponent* AOwner = nullptr);
    ~TPasInterpreterExpression() override;

    // The script text. Assigning it forgets what an earlier run compiled, so that no
    // routine is ever run from positions of another text.
    const String& GetSource() const { return parser_.GetSource(); }
    void SetSource(const String& Value);

    // Evaluates the source as one expression into ResultValue (descendants run units,
    // programs and routine bodies).
    virtual void Run();

    // Runs the script routine FunName (of UnitName, on behalf of Instance) for native
    // code: with Args as the argument block, or with Params when Args is nil; Result
    // receives the routine's result. A bare expression has no routines: error 104.
    void CallScriptFunction(const String& FunName, TPasInterpreterArgs* Args,
                            const std::vector<Variant>& Params, Variant& Result);
    virtual void CallScriptFunctionIn(TObject* Instance, const String& UnitName, const String& FunName,
                                      TPasInterpreterArgs* Args, const std::vector<Variant>& Params,
                                      Variant& Result);

    // The look-up chain of names: own adapter, global adapter, OnGetValue / OnSetValue.
    virtual bool GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args);
    virtual bool SetValue(const String& Identifier, const Variant& Value, TPasInterpreterArgs& Args);
    // Elements of strings, script arrays, Variant arrays and default indexed properties;
    // the indexes are Args.Values[0 .. Count - 1]. Errors 171, 172, 173; false for a
    // value that has no elements. SetIndexedValue changes Container itself for strings
    // and Variant arrays (the caller stores it back).
    virtual bool GetIndexedValue(const Variant& Container, Variant& Value, TPasInterpreterArgs& Args);
    virtual bool SetIndexedValue(Variant& Container, const Variant& Value, TPasInterpreterArgs& Args);

    // The script variable a plain name reads, when the look-up chain meets a variable of
    // that name first (Indexed: the name is followed by "[") and it holds a text now; nil
    // otherwise. Its text can then be read and changed in place.
    virtual TPasInterpreterVar* TextVariable(const String& Name, bool Indexed);

    // The registry of what the script itself declares, searched before the global one.
    TPasInterpreterAdapter& OwnAdapter() { return *ownAdapter_; }
    TPasInterpreterAdapter* GlobalAdapter() const { return globalAdapter_; }
    // A copy of the last error, with its located message (code -1 before any).
    const EPasInterpreterError& LastError() const { return *lastError_; }
    // True once a run has read the source (script routines can then be called).
    bool GetCompiled() const { return Compiled; }

    // The value of the last run, or of the last routine call.
    Variant ResultValue;
    // Host hooks for names nothing else knows.
    TPasInterpreterGetValue OnGetValue;
    TPasInterpreterSetValue OnSetValue;

protected:
    friend class TPasArgsScope;

    // Counts one level of recursion while it lives (see PasMaxRecursion).
    class RecursionScope {
    public:
        explicit RecursionScope(TPasInterpreterExpression& Owner);
        ~RecursionScope() { --owner_.recursion_; }
        RecursionScope(const RecursionScope&) = delete;
        RecursionScope& operator=(const RecursionScope&) = delete;

    private:
        TPasInterpreterExpression& owner_;
    };

    // Marks a run, a compilation or a call of a script routine in progress. A run or a
    // compilation cannot start while anything runs (error 2); calls may nest (Nested).
    class RunScope {
    public:
        explicit RunScope(TPasInterpreterExpression& Owner, bool Nested = false);
        ~RunScope() { --owner_.running_; }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;

    private:
        TPasInterpreterExpression& owner_;
    };

    // Resets the run state: result, tokenizer, argument blocks, the own adapter's native
    // items and the last error.
    virtual void PrepareRun();
    void ClearLastError() { lastError_->Clear(); }
    // Replaces the text being read (units switch to each other's source) without
    // touching Compiled.
    void SetParserSource(const String& Value);
    // The same for a text shared with its owner, without comparing or copying texts.
    void SetParserSource(std::shared_ptr<const String> Value);
    const std::shared_ptr<const String>& SharedSource() const { return parser_.SharedSource(); }

    // ---- tokens ----
    void ReadToken();
    void PushBackToken();
    Integer GetPosition() const { return parser_.GetPos(); }
    // Moves to an offset read before; the pushed-back token is forgotten.
    void SetPosition(Integer Position);
    Integer TokenStartPos() const { return tokenStart_; }
    Integer TokenEndPos() const { return parser_.GetPos(); }
    TPasTokenState SaveTokenState() const;
    void RestoreTokenState(const TPasTokenState& State);
    // Error 103 "<What> expected but <current token> found".
    [[noreturn]] void RaiseExpected(const String& What);
    // Error 103 unless the current token is of the kind.
    void Require(Integer Kind, const String& What)
    {
        if (TokenKind != Kind)
            RaiseExpected(What);
    }
    // Reads the next token, which must be an identifier, and answers its text.
    String ReadName();

    // Adds position, unit and line to an error leaving UnitName (once), and keeps a copy
    // in LastError; errors of other classes are recorded there with code 6. The caller
    // raises E again.
    void AnnotateError(Exception& E, const String& UnitName);

    // ---- evaluation ----
    // The expression starting at the current token; the current token is then the one
    // after it. Variant errors become error 53.
    void EvaluateExpression(Variant& Value);
    // As EvaluateExpression, with identifiers never taken for assignment targets; error
    // 105 unless the value is a Boolean (RequiredType varBoolean), 108 unless it is an
    // integer (varInteger: any integer kind, converted to 32 bits).
    void EvaluateTyped(TVarType RequiredType, Variant& Value);
    // The sum at the current token "+" that adds values to the text variable Var, in
    // "Var := Var + A + B": true when every value was a text and the expression ended
    // there, the variable then grown in place by their texts. Otherwise false, with Value
    // the whole expression's value, computed as written, to be stored as usual. Either
    // way the values are read in order with the variable as it stands, and the sum is the
    // one written even when they change the variable.
    bool EvaluateAppend(TPasInterpreterVar& Var, Variant& Value);
    // The set constructor after "[" (the current token is its first element).
    void BuildSetValue(Variant& Value);

    // ---- names ----
    // Resolves the identifier at the current token, with its argument list, indexes and
    // qualifiers, applied to Target (nil for a plain name). With an assignment target
    // (":" follows and AllowAssignment), the last name is left unread in TokenValue and
    // the block in use keeps its target and indexes. Afterwards the token after the
    // whole name is pushed back.
    void ResolveIdentifier(const Variant* Target, Variant& Value);
    // Reads "(" ... ")" or "[" ... "]" into the block in use.
    void ParseArguments();
    // Reads an open-array constructor "[" ... "]" into a Variant array.
    void BuildOpenArray(Variant& Value);
    // Stores the by-reference arguments of the call just made back into the variables
    // written as them.
    void WriteBackVarArgs(TPasInterpreterArgs& Args);
    // The argument block in use.
    TPasInterpreterArgs& CurrentArgs() { return *args_; }

    // The token state (names as the language's implementation has always called them).
    // TokenValue is the value of the last literal read (number, string, true, false);
    // other tokens, names too, leave it alone.
    Variant TokenValue;
    bool TokenBacked = false;
    Integer TokenKind = 0;
    String TokenText;
    Integer PrevTokenKind = 0;
    bool AllowAssignment = true;
    bool Compiled = false;
    // Expression nesting of the running routine (see PasMaxExpressionDepth).
    Integer ExpressionDepth = 0;

private:
    // Left: the value already read before the current token (an operator), else nil.
    Variant EvaluateLevel(Integer Context, Variant* Left = nullptr);
    Variant ApplyOperator(Integer Op, const Variant& Left, const Variant& Right) const;
    void IndexValue(Variant& Value);
    TPasInterpreterArgs& AcquireArgs();
    void ReleaseArgs();

    TPasInterpreterParser parser_;
    TPasTokenCache tokenCache_;
    Integer tokenStart_ = 0;
    Integer recursion_ = 0;
    uintptr_t stackBase_ = 0;   // the stack where the outermost recursion level began
    Integer running_ = 0;
    Cardinal scanCount_ = 0;   // tokens scanned so far (wraps; only differences count)
    std::unique_ptr<TPasInterpreterAdapter> ownAdapter_;
    TPasInterpreterAdapter* globalAdapter_;
    std::unique_ptr<EPasInterpreterError> lastError_;
    // The foreign exception LastError describes (see AnnotateError).
    const void* lastForeign_ = nullptr;
    TPasInterpreterArgs rootArgs_;
    TPasInterpreterArgs* args_ = &rootArgs_;
    // Blocks for nested evaluations, reused in stack order.
    std::vector<std::unique_ptr<TPasInterpreterArgs>> argsPool_;
    size_t argsUsed_ = 0;
};

// Makes an argument block the one in use for its lifetime: a fresh one (cleared, taken
// from the component's pool) or a given one; the previous block comes back at the end,
// also when an exception leaves.
class TPasArgsScope {
public:
    explicit TPasArgsScope(TPasInterpreterExpression& Owner);
    TPasArgsScope(TPasInterpreterExpression& Owner, TPasInterpreterArgs& Block);
    ~TPasArgsScope();
    TPasArgsScope(const TPasArgsScope&) = delete;
    TPasArgsScope& operator=(const TPasArgsScope&) = delete;

private:
    TPasInterpreterExpression& owner_;
    TPasInterpreterArgs* saved_;
    bool pooled_;
};
