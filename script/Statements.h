// Statements of compiled scripts. A script's main block and every procedure body are
// statement lists; compound statements hold further lists. Executing a script executes
// these objects. Control flow travels through the flags of the statements' script
// (BreakRequested, ContinueRequested, ExitRequested, Stopped): a break, continue or exit
// sets its flag, every enclosing list stops after the statement that set it, loops
// consume break and continue, and the start and end of a run or a procedure call clear
// them all. Before they do their work, assignments, calls, if, case, loops, try and exit
// tell the host which line runs (TscScript::NotifyRunLine); a loop does so once, not
// once per pass.
#pragma once

#include "script/ScriptItems.h"

#include <vector>

class TscCustomExpression;
class TscDesignator;
class TscExpression;
class TscOperatorNode;
class TscSetExpression;

// A statement list (a block); the base of every statement.
class TscStatement : public TscItemList {
    TALO_CLASS(TscStatement, TscItemList)
public:
    TscStatement(TscScript* script, const String& pos, const String& unitName);

    // Runs the children in order while the script is not stopped and no flag is set.
    virtual void Execute();

    void AddStatement(TscStatement* statement);   // owned
    Integer StatementCount() const { return Count(); }
    TscStatement* Statement(Integer i) const { return static_cast<TscStatement*>(GetItem(i)); }

    TscScript* OwnerScript;
    String SourcePosText;
    String SourceUnitName;

protected:
    void Notify();
    void ExecuteList();
};

class TscAssignmentStmt : public TscStatement {
    TALO_CLASS(TscAssignmentStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscAssignmentStmt() override;

    // Sets TargetItem and SourceItem once Target and Source are in.
    void Prepare();
    void Execute() override;

    TscDesignator* Target = nullptr;       // owned
    TscExpression* Source = nullptr;       // owned
    TscCustomVariable* TargetItem = nullptr;
    TscCustomVariable* SourceItem = nullptr;

protected:
    // target op source for the compound forms.
    virtual Variant Combine(const Variant& target, const Variant& source) const;
    virtual bool Compound() const { return false; }
    // The compound form adds the source to the target.
    virtual bool Adds() const { return false; }

private:
    // One text appended by s := s + a + b ... or s += a: its value, and the addition or
    // concatenation it takes part in (none for the compound form).
    struct AppendStep {
        TscCustomVariable* Source;
        const TscOperatorNode* Node;
    };
    // Appends to the String variable appendTarget_ in place while the values appended are
    // texts; otherwise computes the sum as written and stores it.
    void Append();
    // The same for the untyped variable appendVariant_ while it holds a text.
    void AppendToVariant();
    // Reads the appended values in order while each joins the text before it, their texts
    // into tail; the number read so, the value that stopped them in right. A join longer
    // than any made text (counting the base characters it is appended to) is refused
    // before it is made.
    size_t ReadTexts(size_t base, String& tail, Variant& right) const;
    // sum combined with the step's value right, then with the values of the steps after it.
    Variant SumFrom(size_t step, Variant sum, const Variant& right) const;
    Variant AppendValue(const AppendStep& step) const;
    Variant CombineStep(const AppendStep& step, const Variant& left, const Variant& right) const;

    TscStringVariable* appendTarget_ = nullptr;
    // An untyped variable appended to by values whose reading calls nothing (so that it
    // cannot change while they are read).
    TscVariable* appendVariant_ = nullptr;
    std::vector<AppendStep> appendSteps_;
};

class TscAssignPlusStmt : public TscAssignmentStmt {
    TALO_CLASS(TscAssignPlusStmt, TscAssignmentStmt)
public:
    using TscAssignmentStmt::TscAssignmentStmt;

protected:
    Variant Combine(const Variant& target, const Variant& source) const override;
    bool Compound() const override { return true; }
    bool Adds() const override { return true; }
};

class TscAssignMinusStmt : public TscAssignmentStmt {
    TALO_CLASS(TscAssignMinusStmt, TscAssignmentStmt)
public:
    using TscAssignmentStmt::TscAssignmentStmt;

protected:
    Variant Combine(const Variant& target, const Variant& source) const override;
    bool Compound() const override { return true; }
};

class TscAssignMulStmt : public TscAssignmentStmt {
    TALO_CLASS(TscAssignMulStmt, TscAssignmentStmt)
public:
    using TscAssignmentStmt::TscAssignmentStmt;

protected:
    Variant Combine(const Variant& target, const Variant& source) const override;
    bool Compound() const override { return true; }
};

// target := target / source, always the floating division.
class TscAssignDivStmt : public TscAssignmentStmt {
    TALO_CLASS(TscAssignDivStmt, TscAssignmentStmt)
public:
    using TscAssignmentStmt::TscAssignmentStmt;

protected:
    Variant Combine(const Variant& target, const Variant& source) const override;
    bool Compound() const override { return true; }
};

// A call (the value is read and dropped), or x++ / x-- with the modifier "+" or "-".
class TscCallStmt : public TscStatement {
    TALO_CLASS(TscCallStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscCallStmt() override;
    void Execute() override;

    TscDesignator* Target = nullptr;   // owned
    String Modifier;
};

// The own list is the then branch.
class TscIfStmt : public TscStatement {
    TALO_CLASS(TscIfStmt, TscStatement)
public:
    TscIfStmt(TscScript* script, const String& pos, const String& unitName);
    ~TscIfStmt() override;
    void Execute() override;

    TscCustomExpression* CondExpr = nullptr;   // owned
    TscStatement* ElseBranch;                  // owned

private:
    // What CondExpr reads its value from, found at the first run.
    TscCustomVariable* condSource_ = nullptr;
};

// One label of a case statement; the own list holds its statements.
class TscCaseSelector : public TscStatement {
    TALO_CLASS(TscCaseSelector, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscCaseSelector() override;

    TscSetExpression* Values = nullptr;   // owned
};

// The own list holds the selectors in source order. In the C-like languages the case
// statement takes up a break of the branch it ran (there is no fall-through).
class TscCaseStmt : public TscStatement {
    TALO_CLASS(TscCaseStmt, TscStatement)
public:
    TscCaseStmt(TscScript* script, const String& pos, const String& unitName);
    ~TscCaseStmt() override;
    void Execute() override;

    TscCustomExpression* CondExpr = nullptr;   // owned
    TscStatement* ElseBranch;                  // owned
    bool ConsumesBreak = false;
};

// repeat ... until (Inverse: do ... while); the own list is the body.
class TscRepeatStmt : public TscStatement {
    TALO_CLASS(TscRepeatStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscRepeatStmt() override;
    void Execute() override;

    TscCustomExpression* CondExpr = nullptr;   // owned
    bool Inverse = false;
};

class TscWhileStmt : public TscStatement {
    TALO_CLASS(TscWhileStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscWhileStmt() override;
    void Execute() override;

    TscCustomExpression* CondExpr = nullptr;   // owned
};

// The Pascal for: the bounds are 32-bit integers taken once; the counter is written
// straight into the loop variable before each pass.
class TscForStmt : public TscStatement {
    TALO_CLASS(TscForStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscForStmt() override;
    void Execute() override;

    TscCustomExpression* StartValue = nullptr;   // owned
    bool Downward = false;
    TscCustomExpression* FinalValue = nullptr;   // owned
    TscCustomVariable* LoopVariable = nullptr;
};

// The Basic For: start, bound and step are numbers taken once (Null raises); it counts
// down for a negative step. A zero step loops until something leaves the loop or the
// script is stopped.
class TscVbForStmt : public TscStatement {
    TALO_CLASS(TscVbForStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscVbForStmt() override;
    void Execute() override;

    TscCustomExpression* StartValue = nullptr;   // owned
    TscCustomExpression* FinalValue = nullptr;   // owned
    TscCustomExpression* StepValue = nullptr;    // owned; nullptr: step 1
    TscCustomVariable* LoopVariable = nullptr;
};

// for (init; condition; step) body
class TscCppForStmt : public TscStatement {
    TALO_CLASS(TscCppForStmt, TscStatement)
public:
    TscCppForStmt(TscScript* script, const String& pos, const String& unitName);
    ~TscCppForStmt() override;
    void Execute() override;

    TscStatement* InitPart;                    // owned
    TscCustomExpression* CondExpr = nullptr;   // owned
    TscStatement* StepPart;                    // owned
};

// try-except (CatchesErrors) or try-finally; the own list is the protected body.
class TscTryStmt : public TscStatement {
    TALO_CLASS(TscTryStmt, TscStatement)
public:
    TscTryStmt(TscScript* script, const String& pos, const String& unitName);
    ~TscTryStmt() override;
    void Execute() override;

    bool CatchesErrors = false;
    TscStatement* HandlerPart;   // owned
};

class TscBreakStmt : public TscStatement {
    TALO_CLASS(TscBreakStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    void Execute() override;
};

class TscContinueStmt : public TscStatement {
    TALO_CLASS(TscContinueStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    void Execute() override;
};

class TscExitStmt : public TscStatement {
    TALO_CLASS(TscExitStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    void Execute() override;
};

// Evaluates the with target once and keeps it in the hidden variable the body refers to.
class TscWithStmt : public TscStatement {
    TALO_CLASS(TscWithStmt, TscStatement)
public:
    using TscStatement::TscStatement;
    ~TscWithStmt() override;
    void Execute() override;

    TscDesignator* Target = nullptr;   // owned
    TscCustomVariable* WithVariable = nullptr;
};
