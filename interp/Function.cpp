// Routine frames, declarations and the token-state stack of the statement interpreter.
#include "interp/Function.h"

#include "interp/DataTypes.h"
#include "platform/core/Strings.h"

#include <algorithm>

using namespace PasToken;

// ---- declared types ------------------------------------------------------------------------

void TPasInterpreterSimpleDataType::InitValue(Variant& Value) const
{
    // A varEmpty type names no type to convert to, so the value is left unassigned. For other
    // codes, converting an empty Variant gives the type's starting value.
    if (code_ == varEmpty)
        Value = Variant();
    else
        TypedConvert(Variant(), code_, Value);
}

TPasInterpreterArrayDataType::TPasInterpreterArrayDataType(Integer DimCount, const TPasArrayBounds& LowBounds,
                                                           const TPasArrayBounds& HighBounds, Word ElementType,
                                                           PasDataTypeRef ElementDataType)
    : dimCount_(DimCount)
    , lowBounds_(LowBounds)
    , highBounds_(HighBounds)
    , elementType_(ElementType)
    , elementDataType_(std::move(ElementDataType))
{
}

void TPasInterpreterArrayDataType::InitValue(Variant& Value) const
{
    // Each call creates an array. ReadVars therefore calls InitValue once per name, so that in "a,
    // b: array[0..3] of Integer" the two variables do not share their elements.
    Value = ArrayCreate(dimCount_, lowBounds_, highBounds_, elementType_, elementDataType_);
}

// Counts the elements of one value with the arrays nested in it: an array[1..10] of array[1..20]
// gives 10 * 20 = 200. ReadType compares the result with PasMaxArrayElements.
Int64 TPasInterpreterArrayDataType::ElementsPerValue() const
{
    const Int64 own = ArrayElementCount(dimCount_, lowBounds_, highBounds_);
    const auto* nested = dynamic_cast<const TPasInterpreterArrayDataType*>(elementDataType_.get());
    // An element type that is not an array adds no factor. Zero elements stay zero whatever is
    // nested, and a count already beyond the limit is returned as it is, which keeps it out of the
    // product below.
    if (!nested || own == 0 || own > PasMaxArrayElements)
        return own;
    // Capping the nested count at the limit plus one keeps the product small without hiding an
    // excess: own is at least 1 here, so a nested type beyond the limit still gives a result
    // beyond it.
    return own * std::min(nested->ElementsPerValue(), PasMaxArrayElements + 1);
}

// ---- the component -------------------------------------------------------------------------------

TPasInterpreterFunction::TPasInterpreterFunction(TComponent* AOwner) : TPasInterpreterExpression(AOwner) {}

TPasInterpreterFunction::~TPasInterpreterFunction()
{
    // An event still bound to one of our handlers would call into a freed program.
    for (const EventHandler& h : eventHandlers_)
        if (HandlerBound(h))
            SetMethodProp(ObjectOf(h.Target), h.Property, TMethod{});
}

bool TPasInterpreterFunction::HandlerBound(const EventHandler& Handler)
{
    // The object is looked up by its handle each time, because it may have gone since the
    // assignment; the property is read only when the object was found.
    TObject* target = ObjectOf(Handler.Target);
    // The Data pointer of a bound event is the handler itself. An event since given another method
    // fails this test, and the destructor leaves it alone.
    return target && GetMethodProp(target, Handler.Property).Data == Handler.Handler.get();
}

void TPasInterpreterFunction::PrepareRun()
{
    // The handlers made so far stay until the program goes: an event that is not the
    // one they were assigned to may hold a copy of one.
    TPasInterpreterExpression::PrepareRun();
    // InterpretRoutine resets only ExitFlag when an error leaves it, so all three flags are
    // cleared before a new run.
    BreakFlag = false;
    ContinueFlag = false;
    ExitFlag = false;
    frames_.clear();
    states_.clear();
    CurUnitName.clear();
    CurInstance = nullptr;
}

void TPasInterpreterFunction::Run()
{
    // Must come before PrepareRun: a run started from inside another one is refused here, before
    // the frames and saved token states of the outer run are cleared.
    RunScope running(*this);
    PrepareRun();
    // InterpretRoutine expects the first token of the body to be current already. The nil
    // description below means no parameters and a Result of any type.
    ReadToken();
    InterpretRoutine(nullptr, CurrentArgs());
}

bool TPasInterpreterFunction::GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args)
{
    if (TPasInterpreterFrame* frame = CurFrame()) {
        try {
            // A local variable hides anything of the same name further along the chain; false
            // means that the frame has no such name.
            if (frame->Vars.GetValue(Identifier, Value, Args))
                return true;
        } catch (Exception& e) {
            // The error is given its position here, while the tokenizer is still at the name.
            // AnnotateError does this once, so the handler in InterpretRoutine does not replace
            // it.
            AnnotateError(e, String());
            throw;
        }
    }
    return TPasInterpreterExpression::GetValue(Identifier, Value, Args);
}

bool TPasInterpreterFunction::SetValue(const String& Identifier, const Variant& Value, TPasInterpreterArgs& Args)
{
    if (TPasInterpreterFrame* frame = CurFrame()) {
        try {
            // As in GetValue, false means that no local has this name, and the assignment moves on
            // to the adapters and the host's event.
            if (frame->Vars.SetValue(Identifier, Value, Args))
                return true;
        } catch (Exception& e) {
            AnnotateError(e, String());
            throw;
        }
    }
    return TPasInterpreterExpression::SetValue(Identifier, Value, Args);
}

TPasInterpreterVar* TPasInterpreterFunction::TextVariable(const String& Name, bool Indexed)
{
    // A local ends the search even when it holds no text. With a local S holding 5 and an outer S
    // holding 'abc' the answer is nil, since a plain S reads the local.
    if (TPasInterpreterFrame* frame = CurFrame())
        if (TPasInterpreterVar* var = frame->Vars.FindVar(String(), Name))
            return var->Value.Type() == varString ? var : nullptr;
    return TPasInterpreterExpression::TextVariable(Name, Indexed);
}

// ---- the token-state stack ------------------------------------------------------------------------

void TPasInterpreterFunction::PushState()
{
    // Tested before the push, so 200 entries fit and the 201st raises the error with the stack
    // unchanged.
    if (Integer(states_.size()) >= PasMaxNesting)
        PasInterpreterErrorN(2, -1, "more than " + IntToStr(PasMaxNesting) + " nested loops, calls and unit loads");
    states_.push_back(SaveTokenState());
}

void TPasInterpreterFunction::PopState()
{
    if (states_.empty())
        PasInterpreterErrorN(2, -1, "token state stack empty");
    // The state is restored through a reference into the vector, so the entry may be removed only
    // afterwards.
    RestoreTokenState(states_.back());
    states_.pop_back();
}

void TPasInterpreterFunction::DropState()
{
    // Forgets the saved place without moving the tokenizer: reading goes on from the current
    // token, where PopState would go back.
    if (!states_.empty())
        states_.pop_back();
}

// ---- routines ---------------------------------------------------------------------------------------

void TPasInterpreterFunction::InterpretRoutine(const TPasInterpreterFunDesc* FunDesc, TPasInterpreterArgs& Caller)
{
    RecursionScope recursion(*this);
    // Frames are held by pointer, so the reference taken below stays valid when a nested call
    // makes the vector grow.
    frames_.push_back(std::make_unique<TPasInterpreterFrame>());
    TPasInterpreterFrame& frame = *frames_.back();
    // Removes the frame on a normal end and on an exception alike, so that the caller's locals are
    // the ones searched again.
    struct PopFrame {
        std::vector<std::unique_ptr<TPasInterpreterFrame>>& frames;
        ~PopFrame() { frames.pop_back(); }
    } popFrame{frames_};
    // The nesting limit counts for each routine separately: a call made at depth 12 runs its body
    // from 0, and the guard below puts 12 back, also after an error.
    const Integer expressionDepth = ExpressionDepth;
    ExpressionDepth = 0;
    struct RestoreDepth {
        Integer& depth;
        Integer saved;
        ~RestoreDepth() { depth = saved; }
    } restoreDepth{ExpressionDepth, expressionDepth};
    ResultValue = Null();

    const TPasDeclareProc declareLocal = [&](const String& Name, const PasDataTypeRef& DataType,
                                             const Variant& Value, Word TypeCode, const String& TypeName) {
        frame.Vars.AddVar(CurUnitName, Name, TypeName, TypeCode, Value, DataType);
    };
    try {
        if (FunDesc) {
            DeclareParameters(*FunDesc, Caller, frame);
        }
        if (!FunDesc) {
            frame.Vars.AddVar(CurUnitName, "Result", String(), varVariant, Null());
        } else if (FunDesc->ResultType != varEmpty) {
            // A result type with a description of its own, such as a record or array, is
            // initialised through it; otherwise the plain type code is enough.
            const PasDataTypeRef type = FunDesc->ResultDataType
                                            ? FunDesc->ResultDataType
                                            : std::make_shared<TPasInterpreterSimpleDataType>(FunDesc->ResultType);
            Variant initial;
            type->InitValue(initial);
            frame.Vars.AddVar(CurUnitName, "Result", String(), FunDesc->ResultType, initial, type);
        }
        // The body evaluates its own calls in a fresh argument block. Without it they could
        // overwrite Caller, whose values LeaveRoutine still needs.
        TPasArgsScope body(*this);
        ExitFlag = false;
        // Sections may come in any order and number before "begin". ReadVars and ReadConsts push
        // back the token after their section, and the ReadToken at the end of the loop fetches it
        // again.
        while (TokenKind != Begin) {
            if (TokenKind == Var)
                ReadVars(declareLocal);
            else if (TokenKind == Const)
                ReadConsts(declareLocal);
            else
                RaiseExpected("'begin'");
            ReadToken();
        }
        CompoundStatement();
        // A routine ends with ";" after its "end"; a text run as one body may end there.
        if (!ExitFlag && TokenKind != Semicolon && (FunDesc || (TokenKind != End && TokenKind != Dot)))
            RaiseExpected("';'");
    } catch (Exception& e) {
        AnnotateError(e, FunDesc ? FunDesc->UnitName : String());
        // An except part of the calling routine may catch this error, and its statements must not
        // run with an Exit left over from here.
        ExitFlag = false;
        throw;
    }
    // Reached only on a normal end, so a routine left by an exception changes no by-reference
    // values in Caller. The frame is still alive here, as its variables are read.
    LeaveRoutine(FunDesc, Caller, frame);
    // Exit ends this routine only; a flag left set would end the caller's statements too.
    ExitFlag = false;
}

// Parameters become local variables: a by-reference one shares a record or array with
// the caller, a value parameter gets its own copy of a record (arrays stay shared). A
// parameter native code left out starts as its type's zero.
void TPasInterpreterFunction::DeclareParameters(const TPasInterpreterFunDesc& FunDesc, TPasInterpreterArgs& Caller,
                                                TPasInterpreterFrame& Frame)
{
    // Worked out anew for each call, as the block may still carry the answer of an earlier one.
    Caller.HasVarArgs = false;
    Caller.ParamTypes = FunDesc.ParamTypes;
    for (Integer i = 0; i < FunDesc.ParamCount; ++i) {
        const size_t at = size_t(i);
        const Word type = FunDesc.ParamTypes[at];
        Variant value;
        // The by-reference bit is masked off because the conversion needs the bare type code.
        if (i >= Caller.Count)
            TypedConvert(Null(), Word(type & ~PasVarByRef), value);
        else if (type & PasVarByRef)
            CopyValue(value, Caller.Values[at]);
        else
            AssignValue(value, Caller.Values[at]);
        Frame.Vars.AddVar(CurUnitName, FunDesc.ParamNames[at], String(), type, value);
        if (type & PasVarByRef)
            Caller.HasVarArgs = true;
    }
    Frame.ParamNames = FunDesc.ParamNames;
}

// After a normal end: the final values of by-reference parameters go back into the
// caller's block (its name resolution stores them into the variables written as the
// arguments), and Result moves into ResultValue.
void TPasInterpreterFunction::LeaveRoutine(const TPasInterpreterFunDesc* FunDesc, TPasInterpreterArgs& Caller,
                                           TPasInterpreterFrame& Frame)
{
    if (FunDesc && Caller.HasVarArgs) {
        const Integer count = Caller.Count;
        Caller.Obj = nullptr;
        Caller.ObjClass = nullptr;
        Caller.ObjType = 0;
        Caller.ObjHolder = Unassigned();
        // Only arguments that were really passed are copied back: with three by-reference
        // parameters and two arguments, the third has no place in the block.
        for (Integer i = 0; i < count && i < FunDesc->ParamCount; ++i) {
            const size_t at = size_t(i);
            if ((Caller.ParamTypes[at] & PasVarByRef) && !Frame.ParamNames[at].empty())
                if (const TPasInterpreterVar* var = Frame.Vars.FindVar(String(), Frame.ParamNames[at]))
                    CopyValue(Caller.Values[at], var->Value);
        }
    }
    // A procedure's value is Null, whatever its statements left in ResultValue.
    ResultValue = Null();
    // Result can be moved out because InterpretRoutine discards the frame right after this call.
    if (!FunDesc || FunDesc->ResultType != varEmpty)
        if (TPasInterpreterVar* result = Frame.Vars.FindVar(String(), "Result"))
            ResultValue = std::move(result->Value);
}

// ---- declarations -------------------------------------------------------------------------------------

void TPasInterpreterFunction::ReadVars(const TPasDeclareProc& Declare)
{
    // Each pass reads one group such as "i, j: Integer;". The names are collected first because
    // their type comes last.
    do {
        std::vector<String> names;
        for (;;) {
            names.push_back(ReadName());
            ReadToken();
            if (TokenKind != Comma)
                break;
        }
        Require(Colon, "':'");
        ReadToken();
        // Taken before ReadType moves on to later tokens; for an array type it is the word "array"
        // itself.
        const String typeName = TokenText;
        const PasDataTypeRef type = ReadType();
        for (const String& name : names) {
            Variant initial;
            type->InitValue(initial);
            Declare(name, type, initial, type->TypeCode(), typeName);
        }
        ReadToken();
        Require(Semicolon, "';'");
        // Looks one token ahead for another group. In "var i: Integer; s: String; begin" the name
        // s starts a second pass, while "begin" ends the loop and is left for the caller to read.
        ReadToken();
        PushBackToken();
    } while (TokenKind == Identifier);
}

// A constant is a variable of any type holding its value: it can be assigned later.
void TPasInterpreterFunction::ReadConsts(const TPasDeclareProc& Declare)
{
    do {
        const String name = ReadName();
        ReadToken();
        Require(Equal, "=");
        ReadToken();
        Variant value;
        // The evaluation stops on the token after the expression, so ";" is checked below without
        // another read. Each constant is declared before the next is read: in "const A = 2; B = A
        // * 3;" B becomes 6.
        EvaluateExpression(value);
        Declare(name, std::make_shared<TPasInterpreterSimpleDataType>(value.Type()), value, varEmpty, String());
        Require(Semicolon, "';'");
        ReadToken();
        PushBackToken();
    } while (TokenKind == Identifier);
}

// Leaves the last token of the type current, so the caller reads on from there; array types call
// it again for their elements.
PasDataTypeRef TPasInterpreterFunction::ReadType()
{
    if (TokenKind == Identifier) {
        // The script's own records are searched first and hide global ones of the same name.
        PasRecordRef record = OwnAdapter().FindRecord(TokenText);
        if (!record && GlobalAdapter())
            record = GlobalAdapter()->FindRecord(TokenText);
        if (record)
            return std::make_shared<TPasInterpreterRecordDataType>(record);
        return std::make_shared<TPasInterpreterSimpleDataType>(TypeName2VarTyp(TokenText));
    }
    Require(Array, ErrorText(302));
    // A bound: an integer literal, perhaps after a minus sign.
    auto bound = [this]() {
        const bool negative = Trim(TokenText) == "-";
        if (negative)
            ReadToken();
        // The kind must be tested as well as the value, since TokenValue keeps the last literal
        // when another token, such as a name, is read.
        if (TokenKind != IntegerLiteral || TokenValue.Type() != varInteger)
            RaiseExpected("'Integer Value'");
        const Integer value = TokenValue.AsInteger();
        return negative ? -value : value;
    };
    Integer dims = 0;
    TPasArrayBounds lows{}, highs{};
    ReadToken();
    if (TokenKind == LBracket) {
        for (;;) {
            ReadToken();
            const Integer low = bound();
            ReadToken();
            Require(DotDot, "'..'");
            ReadToken();
            const Integer high = bound();
            // Tested before the bounds are stored, so dims is still a valid index below.
            if (dims == PasMaxArrayDims)
                PasInterpreterError(174, TokenStartPos());
            // Equal bounds are accepted and give one element; [1..3, 0..4] gives two dimensions
            // and 3 * 5 = 15 elements.
            if (low > high)
                PasInterpreterError(175, TokenStartPos());
            lows[size_t(dims)] = low;
            highs[size_t(dims)] = high;
            ++dims;
            ReadToken();
            if (TokenKind == RBracket)
                break;
            Require(Comma, "']'");
        }
        ReadToken();
        Require(Of, "'of'");
    } else if (TokenKind == Of) {
        // An array without bounds gets one dimension from 0 to -1, which holds no elements yet.
        dims = 1;
        highs[0] = -1;
    } else {
        RaiseExpected("'[' or 'Of'");
    }
    ReadToken();
    // The element's code is read from the current token before the recursive ReadType moves past
    // it.
    const Word elementType = TypeName2VarTyp(TokenText);
    PasDataTypeRef element = ReadType();
    auto type = std::make_shared<TPasInterpreterArrayDataType>(dims, lows, highs, elementType, std::move(element));
    // Refused here, before a variable of the type asks for its memory.
    if (type->ElementsPerValue() > PasMaxArrayElements)
        PasInterpreterError(175, TokenStartPos());
    return type;
}
