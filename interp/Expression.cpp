/*
 * Evaluates Pascal-style expressions straight from the token stream, building no syntax tree.
 * Tokens come from the parser or the token cache, EvaluateLevel climbs the operator precedences,
 * and ResolveIdentifier turns names into values through the own adapter, the global adapter and
 * finally an event. The routines share one current token (TokenKind, TokenText, TokenValue), one
 * pushed-back flag and a current argument block, so each depends on where the previous one left
 * the token. EvaluateExpression starts on a token already read and ends on the first token after
 * the expression. PrepareRun resets this state, and has to come before the first ReadToken of a
 * run.
 */
#include "interp/Expression.h"

#include "interp/Arrays.h"
#include "platform/core/Strings.h"
#include "platform/core/TextLimit.h"

#include <charconv>

namespace {

using namespace PasToken;

bool IsOperand(Integer kind)
{
    return kind == Identifier || kind == IntegerLiteral || kind == FloatLiteral || kind == StringLiteral ||
           kind == True || kind == False;
}

// Relies on the order of the token kinds: the operators have to stay one unbroken range from
// Multiply to LessEqual. ResolveIdentifier depends on the same order, starting at Not.
bool IsBinaryOperator(Integer kind) { return kind >= Multiply && kind <= LessEqual; }

// A value of any integer kind (Booleans are ordinals, not integers).
bool IsInteger(const Variant& v) { return VarIsOrdinal(v) && v.Type() != varBoolean; }

// Values compared by their payload: objects, classes, sets and pointers.
bool IsPayloadKind(TVarType vt)
{
    return vt == PasObjectVarType() || vt == PasClassVarType() || vt == PasSetVarType() ||
           vt == PasPointerVarType();
}

// The 32-bit payload "=" and "<>" compare when one side is an object, class, set or
// pointer: the object's handle, the class, the mask, the pointer; integers are their
// value, an interface value its object (nil when it holds none) and an empty value
// counts as nil. Other values have none and never compare equal.
bool PayloadOf(const Variant& v, uintptr_t& payload)
{
    const TVarType vt = v.Type();
    if (vt == PasObjectVarType())
        payload = HandleOf(VariantToObject(v));
    else if (vt == PasClassVarType())
        payload = reinterpret_cast<uintptr_t>(VariantToClass(v));
    else if (vt == PasSetVarType())
        payload = VariantToSet(v);
    else if (vt == PasPointerVarType())
        payload = reinterpret_cast<uintptr_t>(VariantToPointer(v));
    else if (IsInteger(v))
        payload = uintptr_t(v.AsInt64());
    else if (vt == varUnknown)
        payload = reinterpret_cast<uintptr_t>(VariantToInterface(v));
    else if (vt == varEmpty || vt == varNull)
        payload = 0;
    else
        return false;
    return true;
}

// A side without a payload makes the result False, so an object compared with a text gives False
// for "=" and, because ApplyOperator negates this result, True for "<>".
bool SamePayload(const Variant& a, const Variant& b)
{
    uintptr_t pa = 0, pb = 0;
    return PayloadOf(a, pa) && PayloadOf(b, pb) && pa == pb;
}

// Refuses a sum of texts longer than any made text may be, before it is made: a text
// doubled in a loop would otherwise grow until the system ends the program.
void CheckSumLength(Int64 Length)
{
    plat::CheckedTextLength(Length, "'+'");
}

// The length of a text operand of "+" (a String or a WideString value).
Int64 TextLength(const Variant& v)
{
    // A String is measured through its payload pointer, without a copy; other texts are converted
    // first and measured in wide characters.
    if (const String* text = v.TextPayload())
        return Int64(text->size());
    return Int64(v.AsWideString().size());
}

// Refuses a text that a routine, a property or a var argument hands back longer than any
// made text may be: checked where every name's value comes back, no routine of any unit
// can grow a text without bound in a loop (StrCat(S, S), Insert(S, S, 1), a list's Text).
void CheckGivenText(const Variant& v, const String& Maker)
{
    if (VarIsStr(v))
        plat::CheckedTextLength(TextLength(v), Maker.c_str());
}

// An integer literal: 32-bit, a hexadecimal one of up to eight digits taken as its 32-bit
// pattern ($FFFFFFFF is -1); larger ones as 64-bit integers.
Variant IntegerLiteralValue(const String& text)
{
    const bool hex = !text.empty() && text[0] == '$';
    const char* first = text.data() + (hex ? 1 : 0);
    const char* last = text.data() + text.size();
    UInt64 value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The comparison of end with last refuses leftover characters, and a lone "$" fails because
    // from_chars finds no digits. The upper limit is that of a signed 64-bit integer, so
    // $FFFFFFFFFFFFFFFF is refused rather than read as -1.
    if (ec != std::errc() || end != last || value > UInt64(INT64_MAX))
        PasInterpreterErrorN(2, -1, "integer literal " + text + " out of range");
    if (value <= UInt64(INT32_MAX))
        return Variant(Integer(value));
    // Only hexadecimal literals wrap into the negative 32-bit range: $80000000 becomes
    // -2147483648, while the decimal 2147483648 goes on to the last line and stays a positive
    // 64-bit value.
    if (hex && value <= UInt64(UINT32_MAX))
        return Variant(Integer(Cardinal(value)));
    return Variant(Int64(value));
}

// A floating literal with "." as decimal separator, whatever the locale says.
Variant FloatLiteralValue(const String& text)
{
    Double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        PasInterpreterErrorN(2, -1, "invalid floating literal " + text);
    return Variant(value);
}

// The indexes of an index list, one per dimension.
std::vector<Integer> IndexList(const TPasInterpreterArgs& args)
{
    std::vector<Integer> indexes(size_t(args.Count));
    for (Integer i = 0; i < args.Count; ++i)
        indexes[size_t(i)] = args.Values[size_t(i)].AsInteger();
    return indexes;
}

// Error 172 for more indexes than dimensions, 173 for fewer.
void CheckDimensions(Integer indexes, Integer dimensions)
{
    // Both calls raise, so a caller that gets past this check may loop up to either of the two
    // counts.
    if (indexes > dimensions)
        PasInterpreterError(172, -1);
    if (indexes < dimensions)
        PasInterpreterError(173, -1);
}

// Checks the indexes of an interpreter array and returns them as the script wrote them, not as
// offsets from the low bounds. Both bounds are inclusive: with bounds 3 to 5, 3 and 5 pass and 6
// raises error 171. Entries past DimCount stay zero.
TPasArrayBounds ArrayIndex(const TPasInterpreterArgs& args, const TPasInterpreterArrayRec& a)
{
    CheckDimensions(args.Count, a.DimCount);
    TPasArrayBounds index{};
    for (Integer d = 0; d < a.DimCount; ++d) {
        index[size_t(d)] = args.Values[size_t(d)].AsInteger();
        if (index[size_t(d)] < a.LowBounds[size_t(d)] || index[size_t(d)] > a.HighBounds[size_t(d)])
            PasInterpreterError(171, -1);
    }
    return index;
}

std::vector<Integer> VariantArrayIndex(const TPasInterpreterArgs& args, const Variant& array)
{
    // Has to come before the loop, which runs over args.Count and asks the array for the bounds of
    // that many dimensions.
    CheckDimensions(args.Count, VarArrayDimCount(array));
    std::vector<Integer> index = IndexList(args);
    // The bound functions number dimensions from 1 and the index list from 0, hence d + 1.
    for (Integer d = 0; d < args.Count; ++d)
        if (index[size_t(d)] < VarArrayLowBound(array, d + 1) || index[size_t(d)] > VarArrayHighBound(array, d + 1))
            PasInterpreterError(171, -1);
    return index;
}

// The 1-based position of one character of a text; error 172 for more than one index,
// 171 outside the text.
size_t TextIndex(const TPasInterpreterArgs& args, size_t length)
{
    // A count of zero is not handled here, although Values[0] is read below; GetIndexedValue and
    // SetIndexedValue turn that case away before they call.
    if (args.Count > 1)
        PasInterpreterError(172, -1);
    // Read as 64 bits so that a large index is compared before it is narrowed. The result is an
    // offset from 0: in 'abc' index 3 gives 2, while 0 and 4 raise error 171.
    const Int64 index = args.Values[0].AsInt64();
    if (index < 1 || UInt64(index) > length)
        PasInterpreterError(171, -1);
    return size_t(index - 1);
}

// Whether a value can be followed by ".Name": objects, classes, records, interfaces and
// automation objects.
bool HasMembers(const Variant& v)
{
    const TVarType vt = v.Type();
    return vt == PasObjectVarType() || vt == PasClassVarType() || vt == PasRecordVarType() || vt == varUnknown ||
           vt == varDispatch;
}

} // namespace

// ---- argument blocks ---------------------------------------------------------------------

TPasArgsScope::TPasArgsScope(TPasInterpreterExpression& Owner)
    : owner_(Owner), saved_(Owner.args_), pooled_(true)
{
    // The previous block was stored in saved_ by the initialiser list, before this line replaces
    // it.
    Owner.args_ = &Owner.AcquireArgs();
}

// Makes a block owned by the caller the current one. It takes nothing from the pool, so the
// destructor must not release anything; Block has to outlive the scope.
TPasArgsScope::TPasArgsScope(TPasInterpreterExpression& Owner, TPasInterpreterArgs& Block)
    : owner_(Owner), saved_(Owner.args_), pooled_(false)
{
    Owner.args_ = &Block;
}

// Scopes have to end in the reverse order of their creation, because ReleaseArgs just lowers a
// counter and so frees whichever pooled block was taken last.
TPasArgsScope::~TPasArgsScope()
{
    owner_.args_ = saved_;
    if (pooled_)
        owner_.ReleaseArgs();
}

TPasInterpreterArgs& TPasInterpreterExpression::AcquireArgs()
{
    // The pool grows to the deepest nesting reached and its blocks are used again. They are held
    // by pointer, so references to blocks in use stay valid when the vector reallocates.
    if (argsUsed_ == argsPool_.size())
        argsPool_.push_back(std::make_unique<TPasInterpreterArgs>());
    TPasInterpreterArgs& block = *argsPool_[argsUsed_++];
    // A reused block still carries the state of its last use, including these two flags, which are
    // reset one by one after Clear.
    block.Clear();
    block.WantsResult = false;
    block.InAssignment = false;
    return block;
}

void TPasInterpreterExpression::ReleaseArgs()
{
    --argsUsed_;
}

TPasInterpreterExpression::RecursionScope::RecursionScope(TPasInterpreterExpression& Owner) : owner_(Owner)
{
    // Guards the native stack by count and by size. The outermost scope records its frame address
    // as the base, and later ones measure their distance from it, in whichever direction the stack
    // grows.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (owner_.recursion_ == 0)
        owner_.stackBase_ = here;
    const uintptr_t used = owner_.stackBase_ > here ? owner_.stackBase_ - here : here - owner_.stackBase_;
    if (owner_.recursion_ >= PasMaxRecursion || used > PasMaxStackUse)
        PasInterpreterErrorN(2, -1, "the script nests too deeply");
    // Raised after the checks, because the destructor of an object whose constructor throws does
    // not run; counting earlier would leave the level too high after an error.
    ++owner_.recursion_;
}

TPasInterpreterExpression::RunScope::RunScope(TPasInterpreterExpression& Owner, bool Nested) : owner_(Owner)
{
    // A second run from inside a running script would reset the state the first still uses, so it
    // has to be announced with Nested. The count is raised after the check, so a refused run
    // leaves it unchanged.
    if (owner_.running_ > 0 && !Nested)
        PasInterpreterErrorN(2, -1, "the script is running already");
    ++owner_.running_;
}

// ---- the component -------------------------------------------------------------------------

TPasInterpreterExpression::TPasInterpreterExpression(TComponent* AOwner)
    : TComponent(AOwner)
    , ownAdapter_(std::make_unique<TPasInterpreterAdapter>(this))
    , globalAdapter_(PasInterpreterGlobalAdapter())
    , lastError_(std::make_unique<EPasInterpreterError>(-1, -1))
{
}

TPasInterpreterExpression::~TPasInterpreterExpression() = default;

void TPasInterpreterExpression::SetSource(const String& Value)
{
    // Setting the program's source drops the cached tokens and marks it as not compiled.
    // SetParserSource alone does neither, so it can point the parser at another text without that
    // loss.
    tokenCache_.Clear();
    SetParserSource(Value);
    Compiled = false;
}

void TPasInterpreterExpression::SetParserSource(const String& Value)
{
    // The parser shares the text object returned by the cache instead of holding a copy. UsedEnd
    // is asked after Use, once the cache has been given this text.
    std::shared_ptr<const String> text = tokenCache_.Use(Value);
    parser_.SetSharedSource(std::move(text), tokenCache_.UsedEnd());
}

void TPasInterpreterExpression::SetParserSource(std::shared_ptr<const String> Value)
{
    std::shared_ptr<const String> text = tokenCache_.Use(std::move(Value));
    parser_.SetSharedSource(std::move(text), tokenCache_.UsedEnd());
}

void TPasInterpreterExpression::PrepareRun()
{
    ResultValue = Null();
    parser_.Init();
    tokenStart_ = 0;
    TokenBacked = false;
    TokenKind = End;
    PrevTokenKind = End;
    TokenText.clear();
    AllowAssignment = true;
    ExpressionDepth = 0;
    // A run that ended in an error may have left counters and the argument pointer anywhere. With
    // recursion_ at zero, the next RecursionScope also takes a new stack base, which matters when
    // the next run starts from another stack depth.
    recursion_ = 0;
    // The bottom block is a member and not part of the pool, so names can be resolved before any
    // TPasArgsScope exists.
    args_ = &rootArgs_;
    argsUsed_ = 0;
    rootArgs_.Clear();
    rootArgs_.WantsResult = false;
    rootArgs_.InAssignment = false;
    ownAdapter_->ClearNativeItems();
    lastError_->Clear();
    lastForeign_ = nullptr;
}

void TPasInterpreterExpression::Run()
{
    // Comes before PrepareRun, so that a refused second run fails before it can wipe the state of
    // the running one.
    RunScope running(*this);
    PrepareRun();
    try {
        ReadToken();
        EvaluateExpression(ResultValue);
        // The expression has to reach the end of the source; for "1 + 2 )" the value is computed,
        // but the ")" raises an error.
        Require(End, ErrorText(304));
    } catch (Exception& e) {
        AnnotateError(e, String());
        throw;
    }
}

void TPasInterpreterExpression::CallScriptFunction(const String& FunName, TPasInterpreterArgs* Args,
                                                   const std::vector<Variant>& Params, Variant& Result)
{
    CallScriptFunctionIn(nullptr, String(), FunName, Args, Params, Result);
}

void TPasInterpreterExpression::CallScriptFunctionIn(TObject*, const String&, const String& FunName,
                                                     TPasInterpreterArgs*, const std::vector<Variant>&,
                                                     Variant&)
{
    // This implementation knows no script functions, so a call ends in error 104 with the
    // function's name.
    PasInterpreterErrorN(104, -1, FunName);
}

// ---- tokens ------------------------------------------------------------------------------------

void TPasInterpreterExpression::ReadToken()
{
    // The token fields still describe the pushed-back token, so clearing the flag is enough.
    // scanCount_ and PrevTokenKind stay as they are; ParseArguments counts scans and relies on a
    // token read again not being counted twice.
    if (TokenBacked) {
        TokenBacked = false;
        return;
    }
    PrevTokenKind = TokenKind;
    ++scanCount_;
    const Integer from = parser_.GetPos();
    // A token is looked up by the parser position before it. The first reading parses it and adds
    // it to the cache, the second finds it there and stores a ready record, and later readings are
    // served here without working out the value again.
    if (const TPasReadyToken* ready = tokenCache_.Ready(from)) {
        parser_.PassToken(ready->Start, ready->End);
        tokenStart_ = ready->Start;
        TokenText = ready->Text;
        TokenKind = ready->Kind;
        // Tokens that set no value must leave TokenValue alone, just as the slow path below does.
        if (ready->SetsValue)
            TokenValue = ready->Value;
        return;
    }
    Integer end = 0;
    // A number kept in the cache goes straight into TokenValue.
    const bool kept = tokenCache_.Find(from, TokenText, TokenKind, tokenStart_, end, TokenValue);
    if (kept) {
        parser_.PassToken(tokenStart_, end);
    } else {
        TokenText = parser_.Token();
        tokenStart_ = parser_.GetTokenStart();
        TokenKind = TokenType(TokenText);
        const bool number = TokenKind == IntegerLiteral || TokenKind == FloatLiteral;
        if (number)
            TokenValue = TokenKind == IntegerLiteral ? IntegerLiteralValue(TokenText) : FloatLiteralValue(TokenText);
        // A number is stored with its converted value, so a literal inside a loop is not converted
        // at each pass.
        tokenCache_.Add(from, TokenText, TokenKind, tokenStart_, parser_.GetPos(), number ? &TokenValue : nullptr);
    }
    // An identifier's value is its text, which is read from TokenText (a name being
    // assigned is put into TokenValue by ResolveIdentifier): copying every name read into
    // TokenValue as well made the loops spend a tenth of their time on it.
    bool setsValue = true;
    switch (TokenKind) {
    case Identifier: setsValue = false; break;
    case Array: TokenValue = TokenText; break;
    // Cuts the first and last character, the delimiters: the four characters of 'ab' with its
    // quotes give the two between them.
    case StringLiteral: TokenValue = TokenText.substr(1, TokenText.size() - 2); break;
    case True: TokenValue = true; break;
    case False: TokenValue = false; break;
    case IntegerLiteral:
    case FloatLiteral: break;   // set above
    default: setsValue = false; break;   // other tokens leave the value of the last one that set it
    }
    if (kept)
        tokenCache_.KeepReady(from, {TokenText, TokenKind, tokenStart_, end, setsValue ? TokenValue : Variant(),
                                     setsValue});
}

void TPasInterpreterExpression::PushBackToken()
{
    // There is room for one token only, since the flag refers to the current token fields. Pushing
    // back twice without a read between would lose a token, so it raises.
    if (TokenBacked)
        PasInterpreterErrorN(2, -1, "token pushed back twice");
    TokenBacked = true;
}

void TPasInterpreterExpression::SetPosition(Integer Position)
{
    // A pushed-back token belongs to the old position and is dropped. The current token fields
    // keep their old content until the next ReadToken.
    parser_.SetPos(Position);
    TokenBacked = false;
}

TPasTokenState TPasInterpreterExpression::SaveTokenState() const
{
    return {parser_.GetPos(), tokenStart_, TokenValue, TokenKind, TokenText, PrevTokenKind, TokenBacked,
            AllowAssignment};
}

void TPasInterpreterExpression::RestoreTokenState(const TPasTokenState& State)
{
    // Comes first because SetPosition clears TokenBacked, which is then set from the saved state
    // below.
    SetPosition(State.Position);
    tokenStart_ = State.TokenStart;
    TokenValue = State.TokenValue;
    TokenKind = State.TokenKind;
    TokenText = State.TokenText;
    PrevTokenKind = State.PrevTokenKind;
    TokenBacked = State.TokenBacked;
    AllowAssignment = State.AllowAssignment;
}

void TPasInterpreterExpression::RaiseExpected(const String& What)
{
    // A copy is trimmed, because the message must not carry the terminating zero character while
    // TokenText itself stays unchanged.
    String found = TokenText;
    if (!found.empty() && found.back() == '\0')
        found.pop_back();   // an unclosed literal
    PasInterpreterErrorN2(103, TokenStartPos(), What, TokenText.empty() ? ErrorText(304) : "'" + found + "'");
}

String TPasInterpreterExpression::ReadName()
{
    ReadToken();
    Require(Identifier, ErrorText(302));
    return TokenText;
}

void TPasInterpreterExpression::AnnotateError(Exception& E, const String& UnitName)
{
    EPasInterpreterError& last = *lastError_;
    if (auto* e = dynamic_cast<EPasInterpreterError*>(&E)) {
        // An interpreter error carries its own location, so it is completed in place and then
        // copied to lastError_. Clearing lastForeign_ makes the next exception of another class
        // count as new.
        e->Locate(TokenEndPos(), UnitName, GetSource());
        last.Assign(*e);
        last.UnitName = e->UnitName;
        last.Line = e->Line;
        last.Located = e->Located;
        lastForeign_ = nullptr;
        return;
    }
    // Another class: recorded with code 6 the first time it passes, located once a unit
    // is known. An exception met before (re-raised on its way out) keeps its position.
    if (lastForeign_ != &E || last.PlainMessage != E.Message()) {
        last.Assign(EPasInterpreterError(6, -1));
        last.Clear();
        last.SetMessage(E.Message());
        last.PlainMessage = E.Message();
        // Remembers the exception by address to recognise it on its way through outer handlers. A
        // later exception may get the same address, which is why the message is compared as well.
        lastForeign_ = &E;
    }
    last.Locate(TokenEndPos(), UnitName, GetSource());
}

// ---- evaluation -------------------------------------------------------------------------------

void TPasInterpreterExpression::EvaluateExpression(Variant& Value)
{
    // A caller whose evaluation fails finds Null here and not a value from before.
    Value = Null();
    try {
        // The End context reads no token first, so the caller must already have read the first
        // one. On return TokenKind is the token that ended the expression.
        Value = EvaluateLevel(End);
    } catch (const EVariantError&) {
        // Operations on unsuitable Variant kinds surface as script error 53 at the current
        // position.
        PasInterpreterError(53, GetPosition());
    } catch (EPasInterpreterError& e) {
        if (e.Position == -1)   // where the evaluation was when it failed
            e.Position = GetPosition();
        throw;
    }
}

// Precedence climbing: Context is the operator that asked for an operand (End for a
// whole expression); the operand ends before an operator that binds no tighter.
Variant TPasInterpreterExpression::EvaluateLevel(Integer Context, Variant* Left)
{
    if (ExpressionDepth >= PasMaxExpressionDepth)
        PasInterpreterError(8, TokenStartPos());
    RecursionScope recursion(*this);
    ++ExpressionDepth;
    // Lowers the depth on a throw as well as on the many returns; otherwise a script that catches
    // errors would run into the limit.
    struct Leave {
        Integer& depth;
        ~Leave() { --depth; }
    } leave{ExpressionDepth};

    const Integer contextPriority = TypeTokenPriority(Context);
    // In an operator's context the current token is the operator or "(" itself, so the operand
    // starts one token on. With Left given, the value is already there and the current token is
    // the one following it.
    if (Context != End && !Left)
        ReadToken();
    Variant r;
    bool haveValue = Left != nullptr;
    if (Left)
        r = std::move(*Left);
    for (;;) {
        const Integer kind = TokenKind;
        // Two values with no operator between them, as in "a b" or "a not b", raise error 110.
        if (haveValue && (IsOperand(kind) || kind == LParen || kind == LBracket || kind == Not))
            PasInterpreterError(110, TokenEndPos());
        if (IsOperand(kind)) {
            if (kind == Identifier) {
                CurrentArgs().Clear();
                r = Variant();
                ResolveIdentifier(nullptr, r);
            } else {
                r = TokenValue;
            }
            haveValue = true;
            // The end has to be noted before ReadToken replaces the token. Literals join only when
            // they touch: 'a'#13 is one text, while 'a' 'b' with a blank between raises error 110
            // below.
            Integer end = TokenEndPos();
            ReadToken();
            // String literals written together are one text: 'a'#13#10'b'.
            while (kind == StringLiteral && TokenKind == StringLiteral && TokenStartPos() == end) {
                r = r.AsString() + TokenValue.AsString();
                end = TokenEndPos();
                ReadToken();
            }
            while (TokenKind == LBracket)
                IndexValue(r);
            if (IsOperand(TokenKind))
                PasInterpreterError(110, TokenEndPos());
            // Ends the operand early when the next operator binds less tightly than the waiting
            // one. Equal priority passes on to the operator branch, which then returns.
            if (TypeTokenPriority(TokenKind) < contextPriority)
                return r;
        } else if (kind == Not) {
            r = VarNot(EvaluateLevel(Not));
            haveValue = true;
        } else if ((kind == Plus || kind == Minus) && !haveValue) {
            // A sign is unary only while this level has no value yet. In "a - -b" the first minus
            // starts a new level for its right operand, and there the second one is a sign.
            Variant operand = EvaluateLevel(Not);   // binds as tightly as "not"
            r = kind == Minus ? VarNeg(operand) : operand;
            haveValue = true;
        } else if (IsBinaryOperator(kind)) {
            if (!haveValue)
                RaiseExpected(ErrorText(301));
            // Returning on equal priority makes operators group from the left. In 8 - 3 - 2 the
            // level for the first minus reads 3, meets the second minus and returns, so 8 - 3
            // gives 5 and then 5 - 2 gives 3.
            if (contextPriority >= TypeTokenPriority(kind))
                return r;
            Variant left = std::move(r);
            // The right operand is evaluated before the operator is applied, whatever the left one
            // holds. "and" and "or" therefore do not skip it: in "(p <> nil) and p.Ready" the
            // member is read even when p is nil.
            Variant right = EvaluateLevel(kind);
            r = ApplyOperator(kind, left, right);
        } else if (kind == LParen) {
            // The LParen context reads the token after "(" and hands back the value with TokenKind
            // on the ")".
            r = EvaluateLevel(LParen);
            Require(RParen, "')'");
            ReadToken();
            while (TokenKind == LBracket)
                IndexValue(r);
            haveValue = true;
        } else if (kind == LBracket) {
            ReadToken();
            BuildSetValue(r);
            Require(RBracket, "']'");
            ReadToken();
            haveValue = true;
        } else {
            // Any other token ends the expression. An r that is still empty means an operand is
            // missing, as when the text stops after "1 +".
            if (!VarIsEmpty(r))
                return r;
            RaiseExpected(ErrorText(301));
        }
    }
}

Variant TPasInterpreterExpression::ApplyOperator(Integer Op, const Variant& Left, const Variant& Right) const
{
    // The left operand alone decides whether "+" and "-" work on sets. With [1, 2] as mask 6 and
    // [2, 3] as mask 12, the sum is 14, or [1, 2, 3], and the difference is 2, or [1].
    const bool leftSet = Left.Type() == PasSetVarType();
    switch (Op) {
    case Plus:
        if (leftSet)
            return SetToVariant(VariantToSet(Left) | VariantToSet(Right));
        if (VarIsStr(Left) && VarIsStr(Right))
            CheckSumLength(TextLength(Left) + TextLength(Right));
        return VarBinaryOp(Left, Right, opAdd);
    case Minus:
        if (leftSet)
            return SetToVariant(VariantToSet(Left) & ~VariantToSet(Right));
        return VarBinaryOp(Left, Right, opSubtract);
    case Multiply: return VarBinaryOp(Left, Right, opMultiply);
    case Divide: return VarBinaryOp(Left, Right, opDivide);
    case Div: return VarBinaryOp(Left, Right, opIntDivide);
    case Mod: return VarBinaryOp(Left, Right, opModulus);
    case And: return VarBinaryOp(Left, Right, opAnd);
    case Or: return VarBinaryOp(Left, Right, opOr);
    case Equal:
    case NotEqual: {
        // One rule for both: payloads when either side is an object, class, set or
        // pointer, the Variant comparison otherwise.
        const bool payload = IsPayloadKind(Left.Type()) || IsPayloadKind(Right.Type());
        const bool equal = payload ? SamePayload(Left, Right) : Left == Right;
        return Variant(Op == Equal ? equal : !equal);
    }
    case Greater: return Variant(Left > Right);
    case Less: return Variant(Left < Right);
    case GreaterEqual: return Variant(Left >= Right);
    case LessEqual: return Variant(Left <= Right);
    default: PasInterpreterErrorN(2, -1, "no operator " + IntToStr(Op));
    }
}

bool TPasInterpreterExpression::EvaluateAppend(TPasInterpreterVar& Var, Variant& Value)
{
    // Handles an assignment of the form S := S + ... without copying S for each piece. It starts
    // with TokenKind on the first "+". True means Var already holds the result; False means Value
    // holds it and the caller still has to assign it. With S = 'x', S + 'a' + 'b' gathers 'ab' and
    // appends it once.
    TPasTextLoan loan(Var);
    String tail;
    try {
        Variant right;
        bool text = true;
        while (text && TokenKind == Plus) {
            // Stops before the next "+", since that binds no tighter, but takes in tighter
            // operators belonging to this piece.
            right = EvaluateLevel(Plus);
            if (String* piece = right.TextPayload()) {
                // Counts the pieces gathered so far too, since the variable itself does not grow
                // until the end.
                CheckSumLength(Int64(loan.Original().size()) + Int64(tail.size()) + Int64(piece->size()));
                tail += *piece;
            } else {
                text = false;
            }
        }
        // A remaining operator, as in S + 'a' = T, makes the text part of a larger expression, so
        // it must not be stored in the variable.
        if (text && !IsBinaryOperator(TokenKind)) {
            loan.End();
            if (loan.Changed()) {
                // A function called in one of the pieces may have assigned to the variable. The
                // sum still starts from the text read first, as it would in an ordinary
                // left-to-right evaluation.
                String sum = loan.Original() + tail;
                Var.Changing();
                Var.Value = std::move(sum);
            } else {
                Var.Changing();
                *Var.Value.TextPayload() += tail;
            }
            return true;
        }
        // Not a sum of texts throughout: as written from where it stops being one.
        Variant sum = loan.Original() + tail;
        loan.End();
        // The piece that was no text is in right and not in tail. For S + 'a' + 5, sum is S + 'a'
        // and the 5 is added here under the usual operator rules.
        if (!text)
            sum = ApplyOperator(Plus, sum, right);
        // Goes on from the current operator with the sum as the finished left operand.
        Value = EvaluateLevel(End, &sum);
        return false;
    } catch (const EVariantError&) {
        PasInterpreterError(53, GetPosition());
    } catch (EPasInterpreterError& e) {
        if (e.Position == -1)
            e.Position = GetPosition();
        throw;
    }
}

void TPasInterpreterExpression::EvaluateTyped(TVarType RequiredType, Variant& Value)
{
    // Kept so that a type error points at the start of the expression and not at the token after
    // it.
    const Integer start = TokenStartPos();
    const bool saved = AllowAssignment;
    // While this is set, a name followed by ":" would be left unevaluated by ResolveIdentifier as
    // the target of an assignment. Here its value is wanted. The old setting is restored on both
    // ways out.
    AllowAssignment = false;
    try {
        EvaluateExpression(Value);
    } catch (...) {
        AllowAssignment = saved;
        throw;
    }
    AllowAssignment = saved;
    // An integer of another kind is accepted if it fits and is converted to 32 bits: a 64-bit 5
    // becomes a plain 5, and 2147483648 raises error 108. The other types have to match exactly.
    if (RequiredType == varInteger) {
        if (!IsInteger(Value) || Value.AsInt64() < INT32_MIN || Value.AsInt64() > INT32_MAX)
            PasInterpreterError(108, start);
        Value = Variant(Value.AsInteger());
    } else if (RequiredType == varBoolean) {
        if (Value.Type() != varBoolean)
            PasInterpreterError(105, start);
    } else if (Value.Type() != RequiredType) {
        PasInterpreterError(1, start);
    }
}

// Elements are ordinals 0 to 31 of any integer kind: [1, 2] is the set of the elements
// 1 and 2 (the mask 6), whether written as literals or as constants.
void TPasInterpreterExpression::BuildSetValue(Variant& Value)
{
    // Starts on the token after "[" and stops on the "]" without reading past it. "[]" leaves the
    // mask at 0.
    Cardinal mask = 0;
    while (TokenKind == IntegerLiteral || TokenKind == Identifier) {
        const Integer start = TokenStartPos();
        const bool named = TokenKind == Identifier;
        Variant element;
        if (named) {
            CurrentArgs().Clear();
            ResolveIdentifier(nullptr, element);
        } else {
            element = TokenValue;
        }
        // A named element is a 32-bit signed integer (constants of other kinds, such as
        // a unit's byte constants, name no set element); a literal is its number.
        if (!IsInteger(element) || (named && element.Type() != varInteger))
            PasInterpreterError(108, start);
        const Int64 ordinal = element.AsInt64();
        if (ordinal < 0 || ordinal > 31)
            PasInterpreterError(171, start);
        // An unsigned 1 is shifted so that element 31 reaches the top bit without signed overflow.
        // Repeated elements change nothing: [1, 1] is the mask 2, like [1].
        mask |= Cardinal(1) << ordinal;
        // After a name this returns the token that ResolveIdentifier pushed back. What follows an
        // element must be a comma or the "]".
        ReadToken();
        if (TokenKind == Comma) {
            ReadToken();
            continue;
        }
        Require(RBracket, "']'");
    }
    Value = SetToVariant(mask);
}

// "[" ... "]" after a value that is no name (a literal, a parenthesised expression, a
// call's result): its element.
void TPasInterpreterExpression::IndexValue(Variant& Value)
{
    // The index gets a block of its own, because the enclosing one may belong to a call whose
    // arguments are still being read.
    TPasArgsScope scope(*this);
    TPasInterpreterArgs& index = CurrentArgs();
    index.Indexed = true;
    ParseArguments();
    // Value is both source and destination, so the container is copied before the element
    // overwrites it. Callers repeat the call for S[1][2].
    const Variant container = Value;
    if (!GetIndexedValue(container, Value, index))
        PasInterpreterError(176, TokenStartPos());
}

// ---- names -------------------------------------------------------------------------------------

void TPasInterpreterExpression::ResolveIdentifier(const Variant* Target, Variant& Value)
{
    // Starts on the name and ends with the token after the whole name pushed back, so the caller
    // reads that one again. The same block serves each member of a chain such as A.B.C and is
    // cleared between the links.
    TPasInterpreterArgs& args = CurrentArgs();
    // Copied because reading the next token overwrites TokenText.
    const String name = TokenText;
    const Integer namePos = TokenStartPos();
    ReadToken();
    args.Indexed = TokenKind == LBracket;
    if (TokenKind == LParen || TokenKind == LBracket)
        ParseArguments();
    else
        args.Count = 0;
    if (Target) {
        args.SetTarget(*Target);
        if (Target->Type() == PasObjectVarType() && !args.Obj) {
            // Freeing nil does nothing, as Free always has; anything else on nil is a
            // fault of the script.
            if (SameIdentifier(name, "Free") && TokenKind != Colon) {
                Value = Null();
                args.Clear();
                PushBackToken();
                return;
            }
            throw EAccessViolation("Access violation: '%s' of a nil object", {name});
        }
    } else {
        // Without a target, any object left in the block has to go, or the name would be looked up
        // as a member of it.
        args.Obj = nullptr;
        args.ObjClass = nullptr;
        args.ObjType = 0;
        args.ObjHolder.Clear();
    }
    // A name before ":" is not evaluated and Value stays as it is. The name is handed over in
    // TokenValue, which survives the second reading of the pushed-back token, and the block keeps
    // the target and indexes for the assignment.
    if (TokenKind == Colon && AllowAssignment) {
        PushBackToken();
        TokenValue = name;
        return;
    }
    // The value counts as wanted when an operator, ")", "," or "." follows or when the name stands
    // in an assignment. This has to be set before GetValue, which receives the block.
    args.WantsResult = (TokenKind >= Not && TokenKind <= LessEqual) || TokenKind == RParen ||
                       TokenKind == Comma || TokenKind == Dot || args.InAssignment;
    // An adapter can apply the index itself, as an indexed property would, and report that here.
    // If the flag stays off, the index is applied below to the value returned.
    args.IndexConsumed = false;
    // A character of a text variable is read from the text where it lies.
    const TPasInterpreterVar* text = args.Indexed && !Target ? TextVariable(name, true) : nullptr;
    if (text) {
        if (!GetIndexedValue(text->Value, Value, args))
            PasInterpreterError(176, TokenStartPos());
    } else {
        if (!GetValue(name, Value, args))
            PasInterpreterErrorN(104, namePos, name);
        CheckGivenText(Value, name);
        // Done before the block is cleared or used for a member, while the arguments and their
        // names are still in it.
        if (args.HasVarArgs)
            WriteBackVarArgs(args);
        if (args.Indexed && !args.IndexConsumed) {
            // A copy, because the element is written to the same variable that holds the
            // container.
            const Variant container = Value;
            if (!GetIndexedValue(container, Value, args))
                PasInterpreterError(176, TokenStartPos());
        }
    }
    // Emptied now so that a following member lookup starts without the old target and arguments.
    args.Obj = nullptr;
    args.ObjClass = nullptr;
    args.ObjType = 0;
    args.ObjHolder.Clear();
    args.Count = 0;
    if (TokenKind == Dot) {
        ReadToken();
        Require(Identifier, ErrorText(302));
        if (!HasMembers(Value))
            PasInterpreterError(109, TokenStartPos());
        // Keeps a copy of the value while its member is read into a separate variable; Value is
        // replaced only afterwards.
        const Variant holder = Value;
        Variant member = Null();
        args.Indexed = false;
        args.HasVarArgs = false;
        // A native unit's name only qualifies: its members are plain names.
        const TObject* qualifier = holder.Type() == PasObjectVarType() ? VariantToObject(holder) : nullptr;
        // A nil object fails the first cast and so is not taken for a unit. A source unit is
        // excluded and stays the target of its member.
        const bool nativeUnit = dynamic_cast<const TPasInterpreterIdentifier*>(qualifier) &&
                                !dynamic_cast<const TPasInterpreterSrcUnit*>(qualifier);
        ResolveIdentifier(nativeUnit ? nullptr : &holder, member);
        Value = std::move(member);
        // The inner call pushed its last token back. It has to be read again before this level can
        // push it back, as a second push without a read raises.
        ReadToken();
    }
    PushBackToken();
}

void TPasInterpreterExpression::ParseArguments()
{
    // Starts on "(" or "[" and ends on the token after the closing one. The results go to the
    // block current on entry, while the arguments are evaluated in a new one, so that nested calls
    // do not overwrite values already stored.
    TPasInterpreterArgs& target = CurrentArgs();
    const Integer closer = TokenKind == LParen ? RParen : RBracket;
    TPasArgsScope scope(*this);
    CurrentArgs().Indexed = target.Indexed;
    Integer count = 0;
    ReadToken();
    if (TokenKind != closer) {
        for (;;) {
            // Checked before the next slot is written, so no more than PasMaxItems arguments are
            // stored.
            if (count == PasMaxItems)
                PasInterpreterError(181, TokenStartPos());
            // Only an argument written as one plain name can receive a value back: one
            // that ends with the token right after its name.
            const bool startsWithName = TokenKind == Identifier;
            const String name = TokenText;
            const Cardinal scansBefore = scanCount_;
            CurrentArgs().Clear();
            Variant value;
            // An argument that starts with "[" is an open array, although the same text elsewhere
            // in an expression is a set.
            if (TokenKind == LBracket)
                BuildOpenArray(value);
            else
                EvaluateExpression(value);
            // The name was scanned before the count was noted. For F(X) one more scan reaches the
            // ")", so X can receive a value; F(X + 1) takes several and cannot. Tokens pushed back
            // and read again do not disturb the count.
            const bool plainName = startsWithName && scanCount_ == scansBefore + 1;
            target.Values[size_t(count)] = std::move(value);
            // Stored even when empty, to replace a name left in the slot by an earlier use.
            target.VarNames[size_t(count)] = plainName ? name : String();
            ++count;
            if (TokenKind != Comma)
                break;
            ReadToken();
        }
        Require(closer, closer == RParen ? "')'" : "']'");
    }
    ReadToken();
    target.Count = count;
}

void TPasInterpreterExpression::BuildOpenArray(Variant& Value)
{
    std::vector<Variant> elements;
    ReadToken();
    if (TokenKind != RBracket) {
        for (;;) {
            if (Integer(elements.size()) == PasMaxItems)
                PasInterpreterError(181, TokenStartPos());
            CurrentArgs().Clear();
            Variant element;
            // A "[" inside an element goes through the normal expression rules and therefore makes
            // a set, not a nested array.
            EvaluateExpression(element);
            elements.push_back(std::move(element));
            if (TokenKind != Comma)
                break;
            ReadToken();
        }
        Require(RBracket, "']'");
    }
    ReadToken();
    Value = VarArrayOf(elements);
}

void TPasInterpreterExpression::WriteBackVarArgs(TPasInterpreterArgs& Args)
{
    // The call's own block is used for the assignments. Its target, count and index flag are put
    // aside so that each one looks like a plain assignment; count and flag are restored because
    // ResolveIdentifier may still have to index the result.
    const Integer count = Args.Count;
    const bool indexed = Args.Indexed;
    Args.Obj = nullptr;
    Args.ObjClass = nullptr;
    Args.ObjType = 0;
    Args.ObjHolder.Clear();
    Args.Count = 0;
    Args.Indexed = false;
    for (Integer i = 0; i < count; ++i) {
        const size_t at = size_t(i);
        // Needs both a by-reference parameter and an argument written as a plain name. Values are
        // written from left to right, so for F(X, X) the last one stays.
        if (!Args.VarNames[at].empty() && (Args.ParamTypes[at] & PasVarByRef)) {
            // A copy, since SetValue is given the same block and the value must not depend on what
            // happens to it there.
            const Variant value = Args.Values[at];
            CheckGivenText(value, Args.Identifier);
            SetValue(Args.VarNames[at], value, Args);
        }
    }
    Args.HasVarArgs = false;
    Args.Indexed = indexed;
    Args.Count = count;
}

TPasInterpreterVar* TPasInterpreterExpression::TextVariable(const String& Name, bool Indexed)
{
    return ownAdapter_->TextVariable(Name, Indexed);
}

bool TPasInterpreterExpression::GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args)
{
    try {
        // The own adapter is asked first, so its names hide those of the global one, and the event
        // comes last. False means that nobody knew the name; ResolveIdentifier then raises error
        // 104.
        if (ownAdapter_->GetValue(this, Identifier, Value, Args))
            return true;
        // The comparison avoids asking the same adapter twice when it also serves as the global
        // one.
        if (globalAdapter_ && globalAdapter_ != ownAdapter_.get() &&
            globalAdapter_->GetValue(this, Identifier, Value, Args))
            return true;
    } catch (Exception& e) {
        AnnotateError(e, String());
        throw;
    }
    bool done = false;
    if (OnGetValue)
        OnGetValue(this, Identifier, Value, Args, done);
    return done;
}

bool TPasInterpreterExpression::SetValue(const String& Identifier, const Variant& Value, TPasInterpreterArgs& Args)
{
    try {
        if (ownAdapter_->SetValue(this, Identifier, Value, Args))
            return true;
        if (globalAdapter_ && globalAdapter_ != ownAdapter_.get() &&
            globalAdapter_->SetValue(this, Identifier, Value, Args))
            return true;
    } catch (EPasInterpreterError& e) {
        // Unlike GetValue, this adds just a missing position and does not record the error in
        // lastError_.
        if (e.Position == -1)
            e.Position = TokenStartPos();
        throw;
    }
    bool done = false;
    if (OnSetValue)
        OnSetValue(this, Identifier, Value, Args, done);
    return done;
}

bool TPasInterpreterExpression::GetIndexedValue(const Variant& Container, Variant& Value, TPasInterpreterArgs& Args)
{
    // An index list without entries is reported as False, which the callers here turn into error
    // 176.
    if (Args.Count == 0)
        return false;
    const TVarType vt = Container.Type();
    if (const String* text = Container.TextPayload()) {
        // An empty text raises a range error here in place of error 171. With two or more indexes
        // it goes on to TextIndex, which raises error 172.
        if (text->empty() && Args.Count == 1)
            throw ERangeError("range check error");
        Value = String(1, (*text)[TextIndex(Args, text->size())]);
    } else if (vt == varOleStr) {
        const WideString text = Container.AsWideString();
        Value = WideString(1, text[TextIndex(Args, text.size())]);
    } else if (TPasInterpreterArrayRec* a = VariantToArray(Container)) {
        ArrayGetElement(ArrayIndex(Args, *a), *a, Value);
    } else if (vt == PasObjectVarType() || vt == PasClassVarType()) {
        // Objects and classes leave the element to the adapters, again the own one first; False
        // means neither could supply it.
        return ownAdapter_->GetElement(this, Container, Value, Args) ||
               (globalAdapter_ && globalAdapter_ != ownAdapter_.get() &&
                globalAdapter_->GetElement(this, Container, Value, Args));
    } else if (VarIsArray(Container)) {
        Value = Container.GetElement(VariantArrayIndex(Args, Container));
    } else {
        PasInterpreterError(176, TokenStartPos());
    }
    return true;
}

bool TPasInterpreterExpression::SetIndexedValue(Variant& Container, const Variant& Value, TPasInterpreterArgs& Args)
{
    if (Args.Count == 0)
        return false;
    const TVarType vt = Container.Type();
    // Changes the text in place and never its length. One character is taken from the value: with
    // 'abc' in S, S[2] := 'xy' gives 'axc', and an empty value stores a zero character.
    if (String* text = Container.TextPayload()) {
        const String source = VarToStr(Value);
        (*text)[TextIndex(Args, text->size())] = source.empty() ? '\0' : source[0];
    } else if (vt == varOleStr) {
        // A wide text is changed in a local copy, so it has to be put back into the container
        // afterwards.
        WideString text = Container.AsWideString();
        const WideString source = VarToWideStr(Value);
        text[TextIndex(Args, text.size())] = source.empty() ? u'\0' : source[0];
        Container = text;
    } else if (TPasInterpreterArrayRec* a = VariantToArray(Container)) {
        ArraySetElement(ArrayIndex(Args, *a), Value, *a);
    } else if (vt == PasObjectVarType() || vt == PasClassVarType()) {
        return ownAdapter_->SetElement(this, Container, Value, Args) ||
               (globalAdapter_ && globalAdapter_ != ownAdapter_.get() &&
                globalAdapter_->SetElement(this, Container, Value, Args));
    } else if (VarIsArray(Container)) {
        Container.PutElement(VariantArrayIndex(Args, Container), Value);
    } else {
        PasInterpreterError(176, TokenStartPos());
    }
    return true;
}
