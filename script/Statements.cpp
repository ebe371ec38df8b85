#include "script/Statements.h"

#include "script/Designators.h"
#include "script/Expressions.h"
#include "script/Script.h"

#include <exception>
#include <new>

namespace {

// A loop pass is over: the loop ends on break, exit or a stop request; a continue is
// used up.
bool PassEndsLoop(TscScript* s)
{
    if (s->BreakRequested || s->ExitRequested || s->Stopped)
        return true;
    s->ContinueRequested = false;
    return false;
}

// A bound or step of the Basic For keeps its Variant kind (a date stays a date, so the
// loop variable holds dates). A text becomes a number, since texts would compare
// character by character ("5" to "10" would run no pass); Null raises the conversion
// error, since a loop over Null would never end.
Variant LoopValue(const Variant& v)
{
    if (VarIsNull(v) || VarIsStr(v))
        return Variant(v.AsDouble());
    return v;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TscStatement

TscStatement::TscStatement(TscScript* script, const String& pos, const String& unitName)
    : OwnerScript(script), SourcePosText(pos), SourceUnitName(unitName)
{
}

void TscStatement::AddStatement(TscStatement* statement)
{
    Add(statement);
}

void TscStatement::Notify()
{
    OwnerScript->NotifyRunLine(SourceUnitName, SourcePosText);
}

void TscStatement::ExecuteList()
{
    TscScript* s = OwnerScript;
    for (TObject* statement : Items()) {
        if (s->Stopped)
            return;
        // A statement that runs out of memory (a text grown past what the heap gives)
        // fails with the script's "Out of memory", which the script's try-except catches
        // like any other of its errors.
        try {
            static_cast<TscStatement*>(statement)->Execute();
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
        if (s->BreakRequested || s->ContinueRequested || s->ExitRequested)
            return;
    }
}

void TscStatement::Execute()
{
    ExecuteList();
}

// ---------------------------------------------------------------------------------------
// Assignments and calls

TscAssignmentStmt::~TscAssignmentStmt()
{
    delete Target;
    delete Source;
}

void TscAssignmentStmt::Prepare()
{
    TargetItem = Target->Shape == dsVariable && Target->LinkedItem ? Target->LinkedItem : Target;
    SourceItem = Source->ValueSource();

    appendSteps_.clear();
    appendTarget_ = dynamic_cast<TscStringVariable*>(TargetItem);
    appendVariant_ = nullptr;
    if (!appendTarget_) {
        auto* variable = dynamic_cast<TscVariable*>(TargetItem);
        if (variable && variable->TypeCode == scVariant && !variable->ReadOnly && !Source->ReadingMayCall())
            appendVariant_ = variable;
    }
    TscCustomVariable* target = appendTarget_ ? static_cast<TscCustomVariable*>(appendTarget_) : appendVariant_;
    if (!target)
        return;
    if (Compound()) {
        if (Adds())
            appendSteps_.push_back({SourceItem, nullptr});
    } else {
        for (const TscOperatorNode* node : Source->AppendChain(target))
            appendSteps_.push_back({node->RightNode, node});
    }
    if (appendSteps_.empty()) {
        appendTarget_ = nullptr;
        appendVariant_ = nullptr;
    }
}

Variant TscAssignmentStmt::Combine(const Variant&, const Variant& source) const
{
    return source;
}

void TscAssignmentStmt::Execute()
{
    Notify();
    if (OwnerScript->Stopped)
        return;
    if (appendTarget_ && !appendTarget_->ValueEvent) {
        Append();
    } else if (appendVariant_ && !appendVariant_->ValueEvent) {
        AppendToVariant();
    } else if (Compound()) {
        const TscOperands operands(TargetItem, SourceItem);
        TargetItem->WriteValue(Combine(operands.Left(), operands.Right()));
    } else if (const Variant* value = TargetItem->DirectValue() ? SourceItem->DirectValue() : nullptr) {
        // A plain variable stores without evaluating anything, so the source can be passed
        // in place; a designator's indexes and calls could change it before it is stored.
        TargetItem->WriteValue(*value);
    } else {
        TargetItem->WriteValue(SourceItem->ReadValue());
    }
}

Variant TscAssignmentStmt::AppendValue(const AppendStep& step) const
{
    if (!step.Source)
        return Null();
    if (const Variant* value = step.Source->DirectValue())
        return *value;
    return step.Source->ReadValue();
}

Variant TscAssignmentStmt::CombineStep(const AppendStep& step, const Variant& left, const Variant& right) const
{
    return step.Node ? step.Node->CombineValues(left, right) : Combine(left, right);
}

size_t TscAssignmentStmt::ReadTexts(size_t base, String& tail, Variant& right) const
{
    size_t i = 0;
    for (; i < appendSteps_.size(); ++i) {
        const AppendStep& step = appendSteps_[i];
        right = AppendValue(step);
        // Concatenation takes the text of any value; an addition only joins two texts.
        const bool strCat = step.Node && step.Node->IsStrCat;
        if (!strCat && right.Type() != varString)
            break;
        const String piece = VarToStr(right);
        ScriptCheckTextSum(Int64(base) + Int64(tail.size()) + Int64(piece.size()), strCat);
        tail += piece;
    }
    return i;
}

Variant TscAssignmentStmt::SumFrom(size_t step, Variant sum, const Variant& right) const
{
    sum = CombineStep(appendSteps_[step], sum, right);
    for (++step; step < appendSteps_.size(); ++step)
        sum = CombineStep(appendSteps_[step], sum, AppendValue(appendSteps_[step]));
    return sum;
}

void TscAssignmentStmt::Append()
{
    // The values are read in order with the variable as it stands; only then is the text
    // grown, without copying it. A sum that is not text all along (a number added to a
    // text is an addition) is computed as written from the step where it stops being one.
    TscStringVariable& target = *appendTarget_;
    TscStringVariable::TextLoan loan(target);
    String tail;
    Variant right;
    const size_t joined = ReadTexts(loan.Original().size(), tail, right);
    if (joined == appendSteps_.size()) {
        if (loan.Changed()) {
            String text = loan.Original() + tail;
            loan.End();
            target.SetText(std::move(text));
        } else {
            loan.End();
            target.AppendText(tail);
        }
        return;
    }
    Variant sum = Variant(loan.Original() + tail);
    loan.End();
    target.WriteValue(SumFrom(joined, std::move(sum), right));
}

void TscAssignmentStmt::AppendToVariant()
{
    // As Append; reading the values changes nothing, so the variable's value is the
    // left operand throughout. One that is no text is summed as written.
    TscVariable& target = *appendVariant_;
    String tail;
    Variant right;
    String* text = target.StoredValue.TextPayload();
    if (!text) {
        right = AppendValue(appendSteps_.front());
        target.WriteValue(SumFrom(0, target.StoredValue, right));
        return;
    }
    const size_t joined = ReadTexts(text->size(), tail, right);
    if (joined == appendSteps_.size())
        text->append(tail);
    else
        target.WriteValue(SumFrom(joined, Variant(*text + tail), right));
}

Variant TscAssignPlusStmt::Combine(const Variant& target, const Variant& source) const
{
    return ScriptBinaryOp(target, source, opAdd);
}

Variant TscAssignMinusStmt::Combine(const Variant& target, const Variant& source) const
{
    return ScriptBinaryOp(target, source, opSubtract);
}

Variant TscAssignMulStmt::Combine(const Variant& target, const Variant& source) const
{
    return ScriptBinaryOp(target, source, opMultiply);
}

Variant TscAssignDivStmt::Combine(const Variant& target, const Variant& source) const
{
    return ScriptBinaryOp(target, source, opDivide);
}

TscCallStmt::~TscCallStmt()
{
    delete Target;
}

void TscCallStmt::Execute()
{
    Notify();
    if (OwnerScript->Stopped)
        return;
    if (Modifier.empty()) {
        Target->WantsResult = false;
        Target->ReadValue();
    } else if (Modifier == "+") {
        Target->WriteValue(Target->ReadValue() + Variant(1));
    } else if (Modifier == "-") {
        Target->WriteValue(Target->ReadValue() - Variant(1));
    }
}

// ---------------------------------------------------------------------------------------
// If and case

TscIfStmt::TscIfStmt(TscScript* script, const String& pos, const String& unitName)
    : TscStatement(script, pos, unitName), ElseBranch(new TscStatement(script, pos, unitName))
{
}

TscIfStmt::~TscIfStmt()
{
    delete CondExpr;
    delete ElseBranch;
}

void TscIfStmt::Execute()
{
    Notify();
    if (OwnerScript->Stopped)
        return;
    if (!condSource_)
        condSource_ = CondExpr->ValueSource();
    if (condSource_->ReadValue().AsBoolean())
        ExecuteList();
    else
        ElseBranch->Execute();
}

TscCaseSelector::~TscCaseSelector()
{
    delete Values;
}

TscCaseStmt::TscCaseStmt(TscScript* script, const String& pos, const String& unitName)
    : TscStatement(script, pos, unitName), ElseBranch(new TscStatement(script, pos, unitName))
{
}

TscCaseStmt::~TscCaseStmt()
{
    delete CondExpr;
    delete ElseBranch;
}

void TscCaseStmt::Execute()
{
    const Variant value = CondExpr->ReadValue();
    Notify();
    if (OwnerScript->Stopped)
        return;
    bool matched = false;
    for (Integer i = 0; i < Count() && !matched; ++i) {
        auto* selector = static_cast<TscCaseSelector*>(Statement(i));
        if (selector->Values->Contains(value)) {
            matched = true;
            selector->Execute();
        }
    }
    if (!matched)
        ElseBranch->Execute();
    if (ConsumesBreak)
        OwnerScript->BreakRequested = false;
}

// ---------------------------------------------------------------------------------------
// Loops

TscRepeatStmt::~TscRepeatStmt()
{
    delete CondExpr;
}

void TscRepeatStmt::Execute()
{
    Notify();
    TscScript* s = OwnerScript;
    if (s->Stopped)
        return;
    for (;;) {
        ExecuteList();
        if (PassEndsLoop(s))
            break;
        if (CondExpr->ReadValue().AsBoolean() != Inverse)
            break;
    }
    s->BreakRequested = false;
}

TscWhileStmt::~TscWhileStmt()
{
    delete CondExpr;
}

void TscWhileStmt::Execute()
{
    Notify();
    TscScript* s = OwnerScript;
    if (s->Stopped)
        return;
    while (CondExpr->ReadValue().AsBoolean()) {
        ExecuteList();
        if (PassEndsLoop(s))
            break;
    }
    s->BreakRequested = false;
}

TscForStmt::~TscForStmt()
{
    delete StartValue;
    delete FinalValue;
}

void TscForStmt::Execute()
{
    const Int64 first = StartValue->ReadValue().AsInteger();
    const Int64 last = FinalValue->ReadValue().AsInteger();
    Notify();
    TscScript* s = OwnerScript;
    if (s->Stopped)
        return;
    const Int64 step = Downward ? -1 : 1;
    const Int64 passes = Downward ? first - last + 1 : last - first + 1;
    Int64 counter = first;
    for (Int64 pass = 0; pass < passes; ++pass, counter += step) {
        LoopVariable->StoredValue = Variant(static_cast<Integer>(counter));
        ExecuteList();
        if (PassEndsLoop(s))
            break;
    }
    s->BreakRequested = false;
}

TscVbForStmt::~TscVbForStmt()
{
    delete StartValue;
    delete FinalValue;
    delete StepValue;
}

void TscVbForStmt::Execute()
{
    Variant counter = LoopValue(StartValue->ReadValue());
    const Variant last = LoopValue(FinalValue->ReadValue());
    const Variant step = StepValue ? LoopValue(StepValue->ReadValue()) : Variant(1);
    Notify();
    TscScript* s = OwnerScript;
    if (s->Stopped)
        return;
    const bool down = step < Variant(0);
    while (down ? counter >= last : counter <= last) {
        LoopVariable->StoredValue = counter;
        ExecuteList();
        if (PassEndsLoop(s))
            break;
        counter = counter + step;
    }
    s->BreakRequested = false;
}

TscCppForStmt::TscCppForStmt(TscScript* script, const String& pos, const String& unitName)
    : TscStatement(script, pos, unitName), InitPart(new TscStatement(script, pos, unitName)),
      StepPart(new TscStatement(script, pos, unitName))
{
}

TscCppForStmt::~TscCppForStmt()
{
    delete InitPart;
    delete CondExpr;
    delete StepPart;
}

void TscCppForStmt::Execute()
{
    Notify();
    TscScript* s = OwnerScript;
    if (s->Stopped)
        return;
    InitPart->Execute();
    if (s->Stopped)
        return;
    while (CondExpr->ReadValue().AsBoolean()) {
        ExecuteList();
        if (PassEndsLoop(s))
            break;
        StepPart->Execute();
    }
    s->BreakRequested = false;
}

// ---------------------------------------------------------------------------------------
// Try

TscTryStmt::TscTryStmt(TscScript* script, const String& pos, const String& unitName)
    : TscStatement(script, pos, unitName), HandlerPart(new TscStatement(script, pos, unitName))
{
}

TscTryStmt::~TscTryStmt()
{
    delete HandlerPart;
}

void TscTryStmt::Execute()
{
    Notify();
    TscScript* s = OwnerScript;
    if (s->Stopped)
        return;
    if (CatchesErrors) {
        bool caught = false;
        String className;
        String message;
        try {
            ExecuteList();
        } catch (const Exception& e) {
            caught = true;
            className = e.ClassName();
            message = e.Message();
        }
        if (caught) {
            s->SetVariableValue("ExceptionClassName", Variant(className));
            s->SetVariableValue("ExceptionMessage", Variant(message));
            HandlerPart->Execute();
        }
        return;
    }
    std::exception_ptr error;
    try {
        ExecuteList();
    } catch (...) {
        error = std::current_exception();
    }
    // The finally part runs whole, whatever the body asked for. Afterwards a break or
    // continue of the body or of the finally part holds; an exit inside the finally part
    // ends only the finally part, and the body's own exit request comes back.
    const bool breakRequested = s->BreakRequested;
    const bool continueRequested = s->ContinueRequested;
    const bool exitRequested = s->ExitRequested;
    s->BreakRequested = s->ContinueRequested = s->ExitRequested = false;
    HandlerPart->Execute();
    s->BreakRequested = s->BreakRequested || breakRequested;
    s->ContinueRequested = s->ContinueRequested || continueRequested;
    s->ExitRequested = exitRequested;
    if (error)
        std::rethrow_exception(error);
}

// ---------------------------------------------------------------------------------------
// Break, continue, exit, with

void TscBreakStmt::Execute()
{
    OwnerScript->BreakRequested = true;
}

void TscContinueStmt::Execute()
{
    OwnerScript->ContinueRequested = true;
}

void TscExitStmt::Execute()
{
    Notify();
    OwnerScript->ExitRequested = true;
}

TscWithStmt::~TscWithStmt()
{
    delete Target;
}

void TscWithStmt::Execute()
{
    ExecuteList();
    WithVariable->WriteValue(Target->ReadValue());
}
