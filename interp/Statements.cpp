// The statements of the script language and the skipping of statements not run.
#include "interp/Function.h"

#include "interp/ScriptExceptions.h"

using namespace PasToken;

namespace {

bool IsStatementStart(Integer kind)
{
    switch (kind) {
    case Identifier:
    case Begin:
    case If:
    case While:
    case Repeat:
    case For:
    case Break:
    case Continue:
    case Try:
    case Raise:
    case Exit:
    case Case: return true;
    default: return false;
    }
}

// The tokens that may follow an assignment or a call.
bool EndsStatement(Integer kind)
{
    return kind == Semicolon || kind == EndWord || kind == Else || kind == Until || kind == Finally ||
           kind == Except;
}

// Tokens an expression is made of (skipped without being evaluated).
bool InExpression(Integer kind)
{
    return kind == Identifier || kind == IntegerLiteral || kind == FloatLiteral || kind == StringLiteral ||
           kind == True || kind == False || (kind >= Not && kind <= LessEqual) || kind == LParen ||
           kind == RParen || kind == Comma || kind == Dot || kind == LBracket || kind == RBracket;
}

} // namespace

// ---- statements ----------------------------------------------------------------------------

void TPasInterpreterFunction::Statement()
{
    RecursionScope recursion(*this);
    DoOnStatement();
    switch (TokenKind) {
    case Identifier:
        IdentifierStatement();
        if (!EndsStatement(TokenKind))
            RaiseExpected("';'");
        break;
    case Semicolon:
    case EndWord:
    case Else: break;
    case Begin: CompoundStatement(); break;
    case If: IfStatement(); break;
    case While: WhileStatement(); break;
    case Repeat: RepeatStatement(); break;
    case For: ForStatement(); break;
    case Case: CaseStatement(); break;
    case Try: TryStatement(); break;
    case Raise: RaiseStatement();
    case Break: BreakFlag = true; break;
    case Continue: ContinueFlag = true; break;
    case Exit: ExitFlag = true; break;
    default: RaiseExpected("';'");
    }
}

void TPasInterpreterFunction::CompoundStatement(bool Opened)
{
    if (!Opened)
        ReadToken();
    while (!AnyFlag()) {
        const Integer kind = TokenKind;
        if (IsStatementStart(kind)) {
            Statement();
        } else if (kind == Semicolon) {
            DoOnStatement();
            ReadToken();
        } else if (kind == EndWord) {
            ReadToken();
            return;
        } else if (kind == Else || kind == Do) {
            RaiseExpected("statement");
        } else {
            RaiseExpected("'end'");
        }
    }
}

// An assignment or a call: a name, perhaps qualified, with arguments or indexes.
void TPasInterpreterFunction::IdentifierStatement()
{
    TPasInterpreterArgs& target = CurrentArgs();
    target.Clear();
    const TPasTokenState start = SaveTokenState();
    String name = TokenText;
    ReadToken();
    if (TokenKind != Colon) {
        RestoreTokenState(start);
        target.InAssignment = false;
        Variant result;
        ResolveIdentifier(nullptr, result);
        ResultValue = std::move(result);
        name = VarToStr(TokenValue);
        ReadToken();
    }
    if (TokenKind != Colon)
        return;
    ReadToken();
    Require(Equal, "'='");
    ReadToken();
    Assignment(name, target);
}

void TPasInterpreterFunction::Assignment(const String& Name, TPasInterpreterArgs& Target)
{
    if (EventAssignment(Name, Target))
        return;
    const Integer start = TokenStartPos();
    // The source may free the target object: it is looked up again afterwards.
    const Cardinal targetHandle = Target.ObjType == PasObjectVarType() ? HandleOf(Target.Obj) : 0;
    Variant value;
    {
        TPasArgsScope source(*this);
        CurrentArgs().InAssignment = true;
        // Text := Text + ...: the text grows in place instead of being copied whole.
        if (TPasInterpreterVar* var = AppendTarget(Name, Target)) {
            if (EvaluateAppend(*var, value))
                return;
        } else {
            EvaluateExpression(value);
        }
    }
    ResultValue = value;
    if (targetHandle && ObjectOf(targetHandle) != Target.Obj)
        throw EAccessViolation("Access violation: '%s' of a freed object", {Name});
    if (Target.Indexed)
        AssignIndexed(Name, value, Target);
    else if (!SetValue(Name, value, Target))
        PasInterpreterErrorN(104, start, Name);
}

TPasInterpreterVar* TPasInterpreterFunction::AppendTarget(const String& Name, const TPasInterpreterArgs& Target)
{
    if (Target.HasTarget() || Target.Indexed || Target.Count != 0 || TokenKind != Identifier ||
        !SameIdentifier(TokenText, Name))
        return nullptr;
    TPasInterpreterVar* var = TextVariable(Name, false);
    if (!var || !var->HoldsText())
        return nullptr;
    const TPasTokenState name = SaveTokenState();
    ReadToken();
    if (TokenKind == Plus)
        return var;
    RestoreTokenState(name);
    return nullptr;
}

// Name[...] := Value. An object's indexed property first; otherwise the element of the
// value the name holds, which goes back to the name when it is a text or a Variant array
// (a script array changes in place).
void TPasInterpreterFunction::AssignIndexed(const String& Name, const Variant& Value, TPasInterpreterArgs& Target)
{
    const Integer start = TokenStartPos();
    const bool objectTarget = Target.Obj && Target.ObjType == PasObjectVarType();
    const bool classTarget = Target.ObjClass && Target.ObjType == PasClassVarType();
    if ((objectTarget || classTarget) && SetValue(Name, Value, Target))
        return;
    // A character of a text variable is written in place.
    if (!Target.HasTarget())
        if (TPasInterpreterVar* var = TextVariable(Name, false); var && var->HoldsText()) {
            var->Changing();
            if (!SetIndexedValue(var->Value, Value, Target))
                PasInterpreterError(176, start);
            return;
        }
    TPasArgsScope scope(*this);
    TPasInterpreterArgs& whole = CurrentArgs();
    whole.Obj = Target.Obj;
    whole.ObjClass = Target.ObjClass;
    whole.ObjType = Target.ObjType;
    whole.ObjHolder = Target.ObjHolder;
    Variant container;
    bool found = false;
    try {
        found = GetValue(Name, container, whole);
    } catch (const EPasInterpreterError& e) {
        // A member of an object read only with arguments (Selected(I)) has no value to
        // index: written with brackets it is unknown, as its bracketed read is.
        if (e.Code != 182 || !(objectTarget || classTarget))
            throw;
    }
    if (!found) {
        if (objectTarget || classTarget || !SetValue(Name, Value, Target))
            PasInterpreterErrorN(104, start, Name);
        return;
    }
    if (!SetIndexedValue(container, Value, Target))
        PasInterpreterError(176, start);
    if (VarIsStr(container) || VarIsArray(container)) {
        whole.Count = 0;
        if (!SetValue(Name, container, whole))
            PasInterpreterErrorN(104, start, Name);
    }
}

// Obj.OnEvent := Routine, the routine being a script routine named alone: the event
// gets a handler that runs the routine. A property that holds a routine's name instead
// (a named event) gets the name.
bool TPasInterpreterFunction::EventAssignment(const String& Name, TPasInterpreterArgs& Target)
{
    if (!Target.Obj || Target.ObjType != PasObjectVarType() || TokenKind != Identifier ||
        !OwnAdapter().FindFunDesc(CurUnitName, TokenText))
        return false;
    const String routine = TokenText;
    StateScope state(*this);
    ReadToken();
    if (TokenKind != Semicolon && TokenKind != End && ReservedWordToken(TokenText) == -1)
        return false;
    TObject* obj = Target.Obj;
    const PPropInfo prop = GetPropInfo(obj, Name);
    if (prop && prop->PropType->Kind == tkMethod) {
        const String& eventType = prop->PropType->Name;
        String code;
        std::unique_ptr<TPasInterpreterEvent> handler =
            OwnAdapter().CreateEventMethod(CurUnitName, routine, eventType, this, CurInstance, code);
        if (!handler && GlobalAdapter())
            handler = GlobalAdapter()->CreateEventMethod(CurUnitName, routine, eventType, this, CurInstance, code);
        if (!handler)
            PasInterpreterErrorN(57, -1, eventType);
        SetMethodProp(obj, prop, TMethod{handler.get(), code});
        eventHandlers_.push_back({std::move(handler), HandleOf(obj), prop});
    } else if (OwnAdapter().IsNamedEvent(obj, Name) || (GlobalAdapter() && GlobalAdapter()->IsNamedEvent(obj, Name))) {
        if (!SetValue(Name, Variant(routine), Target))
            PasInterpreterErrorN(104, -1, Name);
    } else {
        return false;
    }
    state.Drop();
    return true;
}

void TPasInterpreterFunction::IfStatement()
{
    ReadToken();
    Variant condition;
    EvaluateTyped(varBoolean, condition);
    Require(Then, "'then'");
    ReadToken();
    if (condition.AsBoolean()) {
        Statement();
        if (TokenKind == Else) {
            ReadToken();
            SkipStatement();
        }
    } else {
        SkipStatement();
        if (TokenKind == Else) {
            ReadToken();
            Statement();
        }
    }
}

void TPasInterpreterFunction::WhileStatement()
{
    {
        StateScope state(*this);   // back at "while" afterwards
        const Integer condition = GetPosition();
        for (;;) {
            ReadToken();
            Variant value;
            EvaluateTyped(varBoolean, value);
            Require(Do, "'do'");
            ReadToken();
            if (!value.AsBoolean())
                break;
            ContinueFlag = false;
            BreakFlag = false;
            Statement();
            if (BreakFlag || ExitFlag)
                break;
            SetPosition(condition);
        }
    }
    SkipStatement();
    ContinueFlag = false;
    BreakFlag = false;
}

// "continue" goes on with the "until" test wherever it stands in the body.
void TPasInterpreterFunction::RepeatStatement()
{
    const Integer body = GetPosition();
    ReadToken();
    bool left = false;
    for (;;) {
        const Integer kind = TokenKind;
        if (IsStatementStart(kind)) {
            ContinueFlag = false;
            BreakFlag = false;
            Statement();
            if (BreakFlag || ExitFlag) {
                left = true;
                break;
            }
            if (ContinueFlag) {
                ContinueFlag = false;
                SkipToUntil();
            }
        } else if (kind == Semicolon) {
            DoOnStatement();
            ReadToken();
        } else if (kind == Else || kind == Do) {
            RaiseExpected("statement");
        } else if (kind == Until) {
            ReadToken();
            Variant condition;
            EvaluateTyped(varBoolean, condition);
            if (condition.AsBoolean())
                break;
            SetPosition(body);
            ReadToken();
        } else {
            RaiseExpected("'until'");
        }
    }
    if (left) {
        SkipToUntil();
        ReadToken();
        SkipExpression();
    }
    ContinueFlag = false;
    BreakFlag = false;
}

// The bounds are evaluated once; the variable keeps the last value it was given and is
// not touched when the body never runs.
void TPasInterpreterFunction::ForStatement()
{
    const String name = ReadName();
    const Integer namePos = TokenStartPos();
    ReadToken();
    Require(Colon, "':'");
    ReadToken();
    Require(Equal, "'='");
    ReadToken();
    Variant first, last;
    EvaluateTyped(varInteger, first);
    const bool down = TokenKind == Downto;
    if (TokenKind != To && !down)
        RaiseExpected("'to' or 'downto'");
    ReadToken();
    EvaluateTyped(varInteger, last);
    Require(Do, "'do'");
    const Integer body = GetPosition();
    ReadToken();
    const Int64 from = first.AsInteger();
    const Int64 count = down ? from - last.AsInteger() + 1 : last.AsInteger() - from + 1;
    for (Int64 n = 0; n < count; ++n) {
        TPasInterpreterArgs& args = CurrentArgs();
        args.Clear();
        if (!SetValue(name, Variant(Integer(down ? from - n : from + n)), args))
            PasInterpreterErrorN(104, namePos, name);
        ContinueFlag = false;
        BreakFlag = false;
        Statement();
        const bool leave = BreakFlag || ExitFlag;
        SetPosition(body);
        ReadToken();
        if (leave)
            break;
    }
    SkipStatement();
    ContinueFlag = false;
    BreakFlag = false;
}

void TPasInterpreterFunction::CaseStatement()
{
    ReadToken();
    Variant value;
    EvaluateTyped(varInteger, value);
    const Integer selector = value.AsInteger();
    Require(Of, "'of'");
    ReadToken();
    for (;;) {
        const Integer kind = TokenKind;
        if (kind == Identifier || kind == IntegerLiteral || kind == Minus || kind == Plus || kind == LParen) {
            bool match = false;
            for (;;) {
                Variant low, high;
                EvaluateTyped(varInteger, low);
                high = low;
                if (TokenKind == DotDot) {
                    ReadToken();
                    EvaluateTyped(varInteger, high);
                }
                if (low.AsInteger() <= selector && selector <= high.AsInteger())
                    match = true;
                if (TokenKind != Comma)
                    break;
                ReadToken();
            }
            Require(Colon, "':'");
            ReadToken();
            if (match) {
                Statement();
                // After break, continue or exit the enclosing statements leave by
                // their own positions; there is nothing to skip here.
                if (!AnyFlag())
                    SkipToEnd(true);
                return;
            }
            SkipStatement();
        } else if (kind == Semicolon) {
            ReadToken();
        } else if (kind == EndWord) {
            ReadToken();
            return;
        } else if (kind == Else) {
            ReadToken();
            CompoundStatement(true);
            return;
        } else {
            RaiseExpected("'end'");
        }
    }
}

// ---- exceptions ----------------------------------------------------------------------------------

// Script handlers catch the platform's exceptions (Exception and its descendants) only:
// anything else, such as a stalled test loop, passes through finally parts and handlers.
void TPasInterpreterFunction::TryStatement()
{
    const Integer block = GetPosition();
    ReadToken();
    for (;;) {
        const Integer kind = TokenKind;
        if (IsStatementStart(kind)) {
            std::exception_ptr caught;
            try {
                Statement();
            } catch (const Exception&) {
                caught = std::current_exception();
            }
            if (!caught && !AnyFlag())
                continue;
            // Back to the start of the block: the failure may have left the tokenizer
            // anywhere inside it.
            SetPosition(block);
            ReadToken();
            SkipToHandler();
            if (TokenKind == Finally) {
                // The finally part runs whole whatever ended the block; break, continue
                // and exit go on afterwards.
                const bool breakFlag = BreakFlag, continueFlag = ContinueFlag, exitFlag = ExitFlag;
                BreakFlag = ContinueFlag = ExitFlag = false;
                CompoundStatement();
                BreakFlag = BreakFlag || breakFlag;
                ContinueFlag = ContinueFlag || continueFlag;
                ExitFlag = ExitFlag || exitFlag;
                if (caught)
                    std::rethrow_exception(caught);
            } else if (!caught) {
                SkipToEnd();
            } else if (!HandleException(caught)) {
                std::rethrow_exception(caught);
            }
            return;
        }
        if (kind == Semicolon) {
            DoOnStatement();
            ReadToken();
        } else if (kind == Finally) {
            CompoundStatement();
            return;
        } else if (kind == Except) {
            SkipToEnd();
            return;
        } else {
            RaiseExpected("'finally'");
        }
    }
}

bool TPasInterpreterFunction::HandleException(const std::exception_ptr& E)
{
    TPasHandledException handled(E);
    const TClass exceptClass = handled.MatchedClass();
    try {
        ReadToken();
        if (TokenKind != On) {
            CompoundStatement(true);
            return true;
        }
        for (;;) {
            if (OnClause(exceptClass))
                return true;
            if (TokenKind == Semicolon)
                ReadToken();
            if (TokenKind == On)
                continue;
            if (TokenKind == Else) {
                ReadToken();
                CompoundStatement(true);
                return true;
            }
            if (TokenKind == EndWord) {
                ReadToken();
                return false;
            }
            RaiseExpected("'end'");
        }
    } catch (const EPasInterpreterError& e) {
        if (e.Code != 4)
            throw;
        // "raise" alone: the handled exception goes on, as the handler changed it.
        handled.KeepChanges();
        return false;
    }
}

// "on [Name:] Class do Statement" at the current "on": true when the exception's class
// is Class or descends from it, and the statement then ran with Name holding the
// exception (in a frame of its own in a program's main block, which has none).
bool TPasInterpreterFunction::OnClause(TClass ExceptClass)
{
    String varName;
    String className = ReadName();
    Integer classPos = TokenStartPos();
    ReadToken();
    if (TokenKind == Colon) {
        varName = className;
        className = ReadName();
        classPos = TokenStartPos();
        ReadToken();
    }
    Variant classValue;
    {
        TPasArgsScope lookup(*this);
        if (!GetValue(className, classValue, CurrentArgs()))
            PasInterpreterErrorN(104, classPos, className);
    }
    if (classValue.Type() != PasClassVarType())
        PasInterpreterError(106, classPos);
    Require(Do, "'do'");
    ReadToken();
    if (!ExceptClass->InheritsFrom(VariantToClass(classValue))) {
        SkipStatement();
        return false;
    }
    if (varName.empty()) {
        Statement();
        if (!AnyFlag())
            SkipToEnd();
        return true;
    }
    // The handler's variable holds the script's object of the exception (what
    // ExceptObject answers too); it goes when the handler ends.
    TObject* held = TPasHandledException::Current()->Object();
    const bool ownFrame = !CurFrame();
    if (ownFrame)
        frames_.push_back(std::make_unique<TPasInterpreterFrame>());
    struct DropVariable {
        std::vector<std::unique_ptr<TPasInterpreterFrame>>& frames;
        TPasInterpreterFrame* frame;
        bool ownFrame;
        const String& unit;
        const String& name;
        ~DropVariable()
        {
            if (ownFrame)
                frames.pop_back();
            else
                frame->Vars.DeleteVar(unit, name);
        }
    };
    TPasInterpreterFrame* frame = CurFrame();
    frame->Vars.AddVar(CurUnitName, varName, className, PasObjectVarType(), ObjectToVariant(held));
    const DropVariable dropVariable{frames_, frame, ownFrame, CurUnitName, varName};
    Statement();
    if (!AnyFlag())
        SkipToEnd();
    return true;
}

void TPasInterpreterFunction::RaiseStatement()
{
    const Integer start = TokenStartPos();
    ReadToken();
    switch (TokenKind) {
    case End:
    case Semicolon:
    case Begin:
    case EndWord:
    case Else:
    case Finally:
    case Except: PasInterpreterError(4, TokenStartPos());
    case Identifier: break;
    default: PasInterpreterError(106, TokenStartPos());
    }
    Variant value;
    CurrentArgs().Clear();
    ResolveIdentifier(nullptr, value);
    TObject* raised = value.Type() == PasObjectVarType() ? VariantToObject(value) : nullptr;
    if (!raised)
        PasInterpreterError(106, start);
    auto* held = dynamic_cast<TPasInterpreterException*>(raised);
    if (!held)
        throw EPasInterpreterRaisedObject(*raised);
    const std::exception_ptr e = held->ToRaise();
    delete held;
    std::rethrow_exception(e);
}

// ---- skipping ------------------------------------------------------------------------------------------

void TPasInterpreterFunction::SkipStatement()
{
    RecursionScope recursion(*this);
    switch (TokenKind) {
    case End:
    case Procedure:
    case Function: RaiseExpected("'end'");
    case Break:
    case Continue:
    case Exit: ReadToken(); break;
    case Begin:
    case Try:
    case Case: SkipToEnd(); break;
    case If:
        SkipTo(Then);
        ReadToken();
        SkipStatement();
        if (TokenKind == Else) {
            ReadToken();
            SkipStatement();
        }
        break;
    case While:
    case For:
        SkipTo(Do);
        ReadToken();
        SkipStatement();
        break;
    case Repeat:
        ReadToken();
        SkipToUntil();
        ReadToken();
        SkipExpression();
        break;
    case Raise:
        ReadToken();
        SkipExpression();
        break;
    case Identifier: SkipExpression(); break;
    default: break;   // an empty statement
    }
}

// Statement by statement, so that a skipped block is checked as running it would check
// it: a routine heading or a token no statement takes is refused where it stands, not
// taken for part of the block.
void TPasInterpreterFunction::SkipToEnd(bool CaseItems)
{
    RecursionScope recursion(*this);
    switch (TokenKind) {
    case EndWord: ReadToken(); return;   // at the closing "end" already
    case Begin:
    case Try: ReadToken(); break;
    case Case:
        ReadToken();
        SkipExpression();
        if (TokenKind != Of)
            RaiseExpected("'of'");
        ReadToken();
        CaseItems = true;
        break;
    default: break;
    }
    for (;;) {
        const Integer kind = TokenKind;
        if (kind == EndWord) {
            ReadToken();
            return;
        }
        if (kind == Semicolon || kind == Finally || kind == Except || kind == Else) {
            CaseItems = CaseItems && kind != Else;   // a case's else part holds statements
            ReadToken();
            continue;
        }
        if (kind == On) {   // a handler of an except part
            SkipTo(Do);
            ReadToken();
        } else if (CaseItems) {
            SkipCaseLabels();
        } else if (!IsStatementStart(kind)) {
            RaiseExpected("'end'");
        }
        SkipStatement();
        if (!EndsStatement(TokenKind))
            RaiseExpected("';'");
    }
}

// The labels of a case item (values and ranges, separated by commas) and their ":".
void TPasInterpreterFunction::SkipCaseLabels()
{
    while (InExpression(TokenKind) || TokenKind == DotDot)
        ReadToken();
    if (TokenKind != Colon)
        RaiseExpected("':'");
    ReadToken();
}

// To the "until" of the repeat statement the current token is in.
void TPasInterpreterFunction::SkipToUntil()
{
    Integer depth = 0;
    for (;;) {
        if (TokenKind == Until) {
            if (depth == 0)
                return;
            --depth;
        } else if (TokenKind == Repeat) {
            ++depth;
        } else if (TokenKind == End) {
            RaiseExpected("'until'");
        }
        ReadToken();
    }
}

void TPasInterpreterFunction::SkipTo(Integer Kind)
{
    while (TokenKind != Kind) {
        if (TokenKind == End)
            RaiseExpected("'end'");
        ReadToken();
    }
}

// The statements of a try block up to its "finally" or "except".
void TPasInterpreterFunction::SkipToHandler()
{
    for (;;) {
        const Integer kind = TokenKind;
        if (kind == Finally || kind == Except)
            return;
        if (kind == Semicolon)
            ReadToken();
        else if (kind == End)
            RaiseExpected("'end'");
        else if (IsStatementStart(kind))
            SkipStatement();
        else
            RaiseExpected("'finally'");
    }
}

void TPasInterpreterFunction::SkipExpression()
{
    for (;;) {
        const Integer kind = TokenKind;
        if (InExpression(kind)) {
            ReadToken();
        } else if (kind == Colon) {
            ReadToken();
            if (TokenKind != Equal) {
                PushBackToken();
                return;
            }
            ReadToken();
        } else if (kind == Semicolon || kind == EndWord || kind == Else || kind == Do || kind == Until ||
                   kind == Finally || kind == Except || kind == Of) {
            return;
        } else if (kind == End) {
            RaiseExpected("'end'");
        } else {
            RaiseExpected(ErrorText(301));
        }
    }
}
