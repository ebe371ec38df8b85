// The statement interpreter and the routine frames of the Pascal-like script language.
// Statements run while their tokens are read; a branch not taken is skipped token by
// token; a loop re-reads its body by moving the tokenizer back; a routine call moves the
// tokenizer to the routine's body and back. Each running routine has a frame of local
// variables (its parameters, its "var" and "const" entries and its Result); only the
// innermost frame is searched, so a routine never sees its caller's locals.
#pragma once

#include "interp/Events.h"
#include "interp/Expression.h"

#include <functional>

// How deep loops, calls of script routines, unit loads and blocks may nest.
constexpr Integer PasMaxNesting = 200;

// The local variables of one routine call and the names of its parameters.
struct TPasInterpreterFrame {
    TPasInterpreterVarList Vars;
    TNameArray ParamNames;
};

// Receives one declared name of a "var" or "const" section: its declared type, its
// initial value, its type code and the type's name (empty for constants).
using TPasDeclareProc = std::function<void(const String& Name, const PasDataTypeRef& DataType,
                                           const Variant& Value, Word TypeCode, const String& TypeName)>;

class TPasInterpreterFunction : public TPasInterpreterExpression {
    TALO_CLASS(TPasInterpreterFunction, TPasInterpreterExpression)
public:
    explicit TPasInterpreterFunction(TComponent* AOwner = nullptr);
    // Frees the event handlers its runs made, first taking them off the events that
    // still hold them. (Each run frees those no event holds any more.)
    ~TPasInterpreterFunction() override;

    // Runs the source as one routine body: optional "var" and "const" sections, then
    // "begin" ... "end". Its Result ends in ResultValue.
    void Run() override;

    // Local variables of the running routine first, then the chain of the expression.
    bool GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args) override;
    bool SetValue(const String& Identifier, const Variant& Value, TPasInterpreterArgs& Args) override;
    TPasInterpreterVar* TextVariable(const String& Name, bool Indexed) override;

protected:
    void PrepareRun() override;
    // Called before every statement and at every ";" between statements.
    virtual void DoOnStatement() {}

    // ---- the token-state stack: every while loop, call, unit load and tentative event
    // assignment holds one entry while it runs; error 2 beyond PasMaxNesting ----
    void PushState();
    void PopState();
    void DropState();
    // Pushes on construction; pops when the scope ends (also by an exception) unless
    // Drop() was called.
    class StateScope {
    public:
        explicit StateScope(TPasInterpreterFunction& Owner) : owner_(Owner) { owner_.PushState(); }
        ~StateScope()
        {
            if (active_ && !owner_.states_.empty())
                owner_.PopState();
        }
        StateScope(const StateScope&) = delete;
        StateScope& operator=(const StateScope&) = delete;
        void Drop()
        {
            active_ = false;
            owner_.DropState();
        }

    private:
        TPasInterpreterFunction& owner_;
        bool active_ = true;
    };

    // ---- routines and declarations ----
    // Runs the routine body at the current token with a frame of its own. With a
    // routine description, Caller holds the arguments: by-reference parameters go back
    // into it when the routine ends normally, and the routine's Result into ResultValue.
    void InterpretRoutine(const TPasInterpreterFunDesc* FunDesc, TPasInterpreterArgs& Caller);
    // "var" sections (also the fields of a record type) and "const" sections; the
    // current token is "var" / "const" (or the one before the first field).
    void ReadVars(const TPasDeclareProc& Declare);
    void ReadConsts(const TPasDeclareProc& Declare);
    // The type at the current token: a type name or an "array" type.
    PasDataTypeRef ReadType();

    // ---- statements ----
    void Statement();
    // The statements up to "end", the current token being "begin" (or "finally" or the
    // first token of an except part when Opened is true).
    void CompoundStatement(bool Opened = false);
    bool AnyFlag() const { return BreakFlag || ContinueFlag || ExitFlag; }
    void SkipStatement();
    // Skips to just after the "end" that closes the block the current token is in (or
    // opens); CaseItems: the block is the items of a case statement, each led by labels.
    void SkipToEnd(bool CaseItems = false);
    // Reads on until the current token is of the kind (error 103 at the end of text).
    void SkipTo(Integer Kind);
    void SkipExpression();

    String CurUnitName;
    // The instance on whose behalf a script routine runs for an event handler.
    TObject* CurInstance = nullptr;
    bool BreakFlag = false;
    bool ContinueFlag = false;
    bool ExitFlag = false;

private:
    struct EventHandler {
        std::unique_ptr<TPasInterpreterEvent> Handler;
        Cardinal Target;   // the object's handle
        PPropInfo Property;
    };
    // True while the handler's object lives and its event holds the handler.
    static bool HandlerBound(const EventHandler& Handler);
    TPasInterpreterFrame* CurFrame() const { return frames_.empty() ? nullptr : frames_.back().get(); }
    void IdentifierStatement();
    void Assignment(const String& Name, TPasInterpreterArgs& Target);
    // The text variable of "Name := Name + ...", the current token being the first Name
    // of the source (the "+" is then current); nil for any other assignment.
    TPasInterpreterVar* AppendTarget(const String& Name, const TPasInterpreterArgs& Target);
    bool EventAssignment(const String& Name, TPasInterpreterArgs& Target);
    void AssignIndexed(const String& Name, const Variant& Value, TPasInterpreterArgs& Target);
    void IfStatement();
    void WhileStatement();
    void RepeatStatement();
    void ForStatement();
    void CaseStatement();
    void TryStatement();
    [[noreturn]] void RaiseStatement();
    // Runs the except part at the current token for the exception E; false when no "on"
    // clause matched (E is to be raised again).
    bool HandleException(const std::exception_ptr& E);
    bool OnClause(TClass ExceptClass);
    void SkipToUntil();
    void SkipCaseLabels();
    void SkipToHandler();
    void DeclareParameters(const TPasInterpreterFunDesc& FunDesc, TPasInterpreterArgs& Caller,
                           TPasInterpreterFrame& Frame);
    void LeaveRoutine(const TPasInterpreterFunDesc* FunDesc, TPasInterpreterArgs& Caller,
                      TPasInterpreterFrame& Frame);

    std::vector<std::unique_ptr<TPasInterpreterFrame>> frames_;
    std::vector<TPasTokenState> states_;
    std::vector<EventHandler> eventHandlers_;
};
