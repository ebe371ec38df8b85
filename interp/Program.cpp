/*
 * Reads script units and programs token by token, registers their declarations in the component's
 * own adapter and runs routine bodies straight from the source text. A declared routine is kept as
 * a position in its unit's text; calling it moves the parser there, switching the source if the
 * routine belongs to another unit, and moves it back afterwards. Current unit name, parser source,
 * token state and the break, continue and exit flags are shared by all of this, so code that
 * changes them for a nested load or call restores them through scope objects. The declaration
 * readers finish on the last token of their declaration, and the loops that call them read the
 * next one.
 */
#include "interp/Program.h"

#include "interp/DataTypes.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"

using namespace PasToken;

namespace {

String JoinNames(const std::vector<String>& names)
{
    // The separator goes in only once something has been joined: "A" and "B" give "A,B", and an
    // empty list gives an empty string.
    String joined;
    for (const String& n : names)
        joined += (joined.empty() ? "" : ",") + n;
    return joined;
}

} // namespace

// ---- units -----------------------------------------------------------------------------------

TPasInterpreterUnit::TPasInterpreterUnit(TComponent* AOwner) : TPasInterpreterFunction(AOwner) {}

void TPasInterpreterUnit::PrepareRun()
{
    TPasInterpreterFunction::PrepareRun();
    // Declarations left by an earlier run are dropped here, so this must come before any token of
    // the new source is read and registered.
    OwnAdapter().ClearScriptItems();
    UnitSection = 0;
}

// The first token is read here because RunUnitSource expects it to be current already.
void TPasInterpreterUnit::Run()
{
    RunScope running(*this);
    PrepareRun();
    try {
        ReadToken();
        RunUnitSource();
    } catch (Exception& e) {
        AnnotateError(e, CurUnitName);
        throw;
    }
}

void TPasInterpreterUnit::RunUnitSource()
{
    // Only the "begin", "var" and "unit" forms and expressions execute anything; a lone procedure
    // or function is just registered for later calls.
    switch (TokenKind) {
    case Begin:
    case Var: InterpretRoutine(nullptr, CurrentArgs()); break;
    case Procedure:
    case Function: ReadFunction(); break;
    case Unit: {
        ReadUnit();
        // Set before "main" runs, so that an event fired by "main" can call a script routine
        // without CallScriptFunctionIn compiling again, which would clear the declarations in use.
        Compiled = true;
        const TPasInterpreterFunDesc* main = OwnAdapter().FindFunDesc(CurUnitName, "main");
        // The lookup can return a "main" of a used unit. That one is refused, since its position
        // refers to another text than the one the parser holds.
        if (!main || !SameIdentifier(main->UnitName, CurUnitName))
            PasInterpreterError(55, -1);
        SetPosition(main->PosBeg);
        ReadToken();
        InterpretRoutine(main, CurrentArgs());
        break;
    }
    default:
        // "1 + 2" and "1 + 2;" are both accepted, but a further token after the semicolon is an
        // error.
        EvaluateExpression(ResultValue);
        // The ";" that ends a statement may end the expression too; nothing else may follow.
        if (TokenKind == Semicolon)
            ReadToken();
        Require(End, ErrorText(304));
    }
    Compiled = true;
}

// Prepares and reads like Run but stops after the declarations: "main" is neither looked up nor
// run, so a unit without one compiles.
void TPasInterpreterUnit::Compile()
{
    RunScope running(*this);
    PrepareRun();
    try {
        ReadToken();
        Require(Unit, "'unit'");
        ReadUnit();
        Compiled = true;
    } catch (Exception& e) {
        AnnotateError(e, CurUnitName);
        throw;
    }
}

bool TPasInterpreterUnit::GetUnitSource(const String& UnitName, String& Source)
{
    // Stays false when no handler is assigned, and LoadSourceUnit turns that into error 56.
    bool done = false;
    if (OnGetUnitSource)
        OnGetUnitSource(UnitName, Source, done);
    return done;
}

TPasDeclareProc TPasInterpreterUnit::UnitDeclaration()
{
    // CurUnitName is read each time the callback is invoked, not when it is made, so an entry goes
    // to the unit being read at that moment. The callback holds this component's address and must
    // not outlive it.
    return [this](const String& Name, const PasDataTypeRef& DataType, const Variant& Value, Word TypeCode,
                  const String& TypeName) {
        OwnAdapter().AddSourceVar(CurUnitName, Name, TypeName, TypeCode, Value, DataType);
    };
}

// "unit Name;" and its declarations up to "end." (the current token is "unit").
void TPasInterpreterUnit::ReadUnit()
{
    // The name in the source replaces whatever was set before, including the name a "uses" clause
    // gave; all declarations that follow are registered under it.
    CurUnitName = ReadName();
    ReadToken();
    Require(Semicolon, "';'");
    UnitSection = 0;
    std::vector<String> uses;
    // The loop itself reads on after each declaration, so a case must leave its last token
    // current. Reading one token too many in a case would skip the start of the next declaration.
    for (ReadToken(); TokenKind != EndWord; ReadToken()) {
        switch (TokenKind) {
        case End: RaiseExpected("'end'");
        case Procedure:
        case Function:
            ReadFunction();
            Require(Semicolon, "';'");
            break;
        case Var: ReadVars(UnitDeclaration()); break;
        case Const: ReadConsts(UnitDeclaration()); break;
        case Uses: ReadUses(uses); break;
        case Type: ReadTypeDeclaration(); break;
        case Interface: UnitSection = 1; break;
        case Implementation: UnitSection = 2; break;
        default: RaiseExpected(ErrorText(303));
        }
    }
    ReadToken();
    Require(Dot, "'.'");
    // The full text is registered only once "end." has been seen. ExecFunction fetches it from the
    // adapter when a routine of this unit is called from another one.
    OwnAdapter().AddSourceUnit(CurUnitName, GetSource(), JoinNames(uses));
}

// A routine declaration at "procedure" or "function": a heading in an interface section
// only announces the routine; a body is registered with where it lies (and run from
// there at every call); "external" registers a library routine. The current token is
// then the ";" that ends the declaration.
void TPasInterpreterUnit::ReadFunction()
{
    // Noted now because reading the name replaces the current token.
    const bool isFunction = TokenKind == Function;
    String name = ReadName();
    ReadToken();
    if (TokenKind == Dot) {   // Class.Method: registered under the method's name
        name = ReadName();
        ReadToken();
    }
    std::vector<Word> types;
    std::vector<String> names;
    if (TokenKind == LParen) {
        ReadParameters(name, types, names);
        ReadToken();
    }
    Word resultType = varEmpty;
    PasDataTypeRef resultDataType;
    if (isFunction) {
        Require(Colon, "':'");
        ReadToken();
        Require(Identifier, ErrorText(302));
        resultDataType = ReadType();
        resultType = resultDataType->TypeCode();
        if (resultType == varEmpty) {   // a type the interpreter does not know: a Variant
            resultType = varVariant;
            resultDataType = std::make_shared<TPasInterpreterSimpleDataType>(varVariant);
        }
        ReadToken();
    }
    Require(Semicolon, "';'");
    // Lies just behind the heading's semicolon, so a call that starts here reads the local
    // declarations first and then "begin".
    const Integer posBeg = GetPosition();
    // The next token must be read to recognise "external". The saved state allows a step back to
    // the semicolon when the heading turns out to be a mere announcement.
    const TPasTokenState heading = SaveTokenState();
    ReadToken();
    // Tested before the section, so an external routine declared in the interface section is
    // registered at once and needs no entry in the implementation.
    if (TokenKind == External) {
        ReadExternal(name, types, resultType);
        return;
    }
    if (UnitSection == 1) {
        // Makes the semicolon current again, which the callers require after ReadFunction returns.
        RestoreTokenState(heading);
        return;
    }
    // Local declarations and the body are passed over, not checked; mistakes in them show only
    // when the routine is called.
    SkipTo(Begin);
    SkipToEnd();
    OwnAdapter().AddSourceFunction(CurUnitName, name, posBeg, GetPosition(), Integer(types.size()), types, names,
                                   resultType, resultDataType);
}

// "(" groups of names with a type, separated by ";": an optional "var" (by reference)
// or "const", the names, ":" and a type name (only its first word counts; default
// values and "of ..." are passed over). Names without a type before ")" declare nothing.
void TPasInterpreterUnit::ReadParameters(const String& Routine, std::vector<Word>& Types,
                                         std::vector<String>& Names)
{
    ReadToken();
    while (TokenKind != RParen) {
        // Remembered for the whole group, since the word "var" is consumed before the names. "(var
        // A, B: Integer; C: Integer)" gives three entries, the first two with the PasVarByRef bit.
        const bool byRef = TokenKind == Var;
        if (TokenKind == Var || TokenKind == Const)
            ReadToken();
        std::vector<String> group;
        for (;;) {
            Require(Identifier, ErrorText(302));
            group.push_back(TokenText);
            ReadToken();
            if (TokenKind != Comma)
                break;
            ReadToken();
        }
        if (TokenKind == Colon) {
            ReadToken();
            const Word type = Word(TypeName2VarTyp(TokenText) | (byRef ? PasVarByRef : 0));
            for (const String& n : group) {
                // Checked before each name is added, so a routine can have exactly PasMaxItems
                // parameters but not one more.
                if (Integer(Names.size()) == PasMaxItems)
                    PasTooManyParameters(Routine, TokenStartPos());
                Names.push_back(n);
                Types.push_back(type);
            }
            // The check for the end of the text keeps an unclosed parameter list from looping
            // forever.
            while (TokenKind != Semicolon && TokenKind != RParen) {
                if (TokenKind == End)
                    RaiseExpected("')'");
                ReadToken();
            }
        } else if (TokenKind != RParen) {
            RaiseExpected("':'");
        }
        // The semicolon is consumed here and the loop condition then looks at the next token, so
        // "()" and a semicolon right before ")" are both accepted.
        if (TokenKind == Semicolon)
            ReadToken();
    }
}

// "external" Library "name" Exported | "index" N (the current token is "external").
void TPasInterpreterUnit::ReadExternal(const String& Routine, const std::vector<Word>& Types, Word ResultType)
{
    ReadToken();
    String library;
    if (TokenKind == StringLiteral) {
        library = VarToStr(TokenValue);
    } else if (TokenKind == Identifier) {
        // The library name may be a constant. It is looked up with an argument block of its own,
        // so arguments of a call in progress do not take part.
        TPasArgsScope lookup(*this);
        Variant value;
        if (!GetValue(TokenText, value, CurrentArgs()))
            PasInterpreterErrorN(104, TokenStartPos(), TokenText);
        library = VarToStr(value);
    } else {
        RaiseExpected("'string constant'");
    }
    ReadToken();
    String exported;
    // An import by name keeps index -1, and an import by index keeps an empty exported name.
    Integer index = -1;
    // "name" and "index" are ordinary identifiers compared ignoring case, not reserved words, so
    // scripts can still use them as names elsewhere.
    if (TokenKind == Identifier && SameText(TokenText, "name")) {
        ReadToken();
        Require(StringLiteral, "'string constant'");
        exported = VarToStr(TokenValue);
    } else if (TokenKind == Identifier && SameText(TokenText, "index")) {
        ReadToken();
        Require(IntegerLiteral, "'integer constant'");
        index = TokenValue.AsInteger();
    } else {
        RaiseExpected("'name' or 'index'");
    }
    OwnAdapter().AddDllFunction(CurUnitName, Routine, 0, library, exported, index, Integer(Types.size()), Types,
                                ResultType);
    // Moves on to the semicolon that ends the declaration; the callers check for it.
    ReadToken();
}

// "uses" A, B in 'file', ...; each unit is loaded when met.
void TPasInterpreterUnit::ReadUses(std::vector<String>& UsesList)
{
    for (;;) {
        ReadToken();
        if (TokenKind != Identifier && TokenKind != StringLiteral)
            RaiseExpected(ErrorText(302));
        if (Integer(UsesList.size()) == PasMaxItems)
            PasTooManyUnits(CurUnitName, TokenStartPos());
        // Copied before the unit is loaded, because loading reads other tokens through the same
        // parser.
        const String name = TokenKind == StringLiteral ? VarToStr(TokenValue) : TokenText;
        UsesList.push_back(name);
        LoadSourceUnit(name);
        ReadToken();
        // Passes over the file name and reads the token behind it; the host is asked by unit name
        // only.
        if (TokenKind == In) {
            ReadToken();
            ReadToken();
        }
        if (TokenKind == Semicolon)
            return;
        Require(Comma, "','");
    }
}

// Reads a used unit from the host, unless the unit is known already (a unit that is
// loading counts: a unit that uses it back does not load it again).
void TPasInterpreterUnit::LoadSourceUnit(const String& Name)
{
    if (OwnAdapter().UnitExists(Name))
        return;
    // Registers the unit that is being read, still without text, before its used unit is opened.
    // If A uses B and B uses A, the load of B then finds A known and returns, where it would
    // otherwise load A again without end.
    OwnAdapter().AddSourceUnit(CurUnitName, String(), String());
    // Declared before restore, and therefore destroyed after it: the old source is back in the
    // parser before the saved state is applied.
    StateScope state(*this);
    struct Restore {
        TPasInterpreterUnit& self;
        String unit = self.CurUnitName;
        std::shared_ptr<const String> source = self.SharedSource();
        Byte section = self.UnitSection;
        ~Restore()
        {
            self.CurUnitName = unit;
            self.SetParserSource(source);
            self.UnitSection = section;
        }
    } restore{*this};
    String source;
    // Asked while the using unit's source is still in place, so the error position points at the
    // name in its "uses" clause.
    if (!GetUnitSource(Name, source))
        PasInterpreterErrorN(56, TokenStartPos(), Name);
    CurUnitName = Name;
    SetParserSource(source);
    try {
        ReadToken();
        Require(Unit, "'unit'");
        ReadUnit();
    } catch (Exception& e) {
        // Runs before restore is destroyed, so CurUnitName still names the unit in which the error
        // occurred.
        AnnotateError(e, CurUnitName);
        throw;
    }
}

// "type" Name "=" class(Ancestor) ... end; or record ... end; (one per "type").
void TPasInterpreterUnit::ReadTypeDeclaration()
{
    const String name = ReadName();
    ReadToken();
    Require(Equal, "'='");
    ReadToken();
    if (TokenKind == Class)
        ReadClass(name);
    else if (TokenKind == Record)
        ReadRecord(name);
    else
        RaiseExpected(ErrorText(305));
}

// Only the class's name is kept; its members are passed over.
void TPasInterpreterUnit::ReadClass(const String& Name)
{
    ReadToken();
    Require(LParen, "'('");
    ReadName();   // the ancestor, not used
    ReadToken();
    Require(RParen, "')'");
    // Stops at the first "end" after the ancestor, which is taken as the end of the class.
    SkipTo(EndWord);
    ReadToken();
    Require(Semicolon, "';'");
    OwnAdapter().AddScriptClass(std::make_unique<TPasInterpreterIdentifier>(CurUnitName, Name));
}

// Every field of a script record is a Variant, initialised by its declared type.
void TPasInterpreterUnit::ReadRecord(const String& Name)
{
    auto record = std::make_shared<TPasInterpreterRecord>(Name, 0, nullptr, nullptr, nullptr);
    record->UnitName = CurUnitName;
    // Fields are read with the same reader as variables, but the callback adds them to the record
    // instead of the adapter. Each field starts at the size reached so far: with a Variant size of
    // S, three fields lie at 0, S and 2S and the record measures 3S.
    ReadVars([&record](const String& Field, const PasDataTypeRef& DataType, const Variant&, Word, const String&) {
        const Integer offset = record->RecordSize;
        record->RecordSize += VarTypeSize(varEmpty);
        record->AddField({Field, offset, varEmpty, DataType});
    });
    ReadToken();
    Require(EndWord, "'end'");
    ReadToken();
    Require(Semicolon, "';'");
    OwnAdapter().AddRecordType(std::move(record));
}

// ---- calling script routines ------------------------------------------------------------------------

bool TPasInterpreterUnit::GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args)
{
    // Everything the base class can resolve comes first, so such a name hides a script routine of
    // the same name.
    if (TPasInterpreterFunction::GetValue(Identifier, Value, Args))
        return true;
    String unit = CurUnitName;
    if (Args.ObjClass)
        return false;
    // A qualified name arrives in two steps: for "Tools.Add(1)", "Tools" first yields the unit
    // object further down, then "Add" is looked up with that object in Args.Obj. Other objects are
    // not handled here.
    if (Args.Obj) {
        const auto* source = dynamic_cast<const TPasInterpreterSrcUnit*>(Args.Obj);
        if (!source || Args.ObjType != PasObjectVarType())
            return false;
        unit = source->Identifier;
    }
    if (const TPasInterpreterFunDesc* routine = OwnAdapter().FindFunDesc(unit, Identifier)) {
        Args.Identifier = Identifier;
        // The arguments are checked against the declaration before the parser moves to the
        // routine's body.
        Args.CheckArgs(routine->ParamCount, routine->ParamTypes);
        ExecFunction(*routine, Args);
        Value = ResultValue;
        return true;
    }
    // A unit's name qualifies its routines and variables.
    if (!Args.Obj && Args.Count == 0)
        if (const TPasInterpreterSrcUnit* source = OwnAdapter().FindSourceUnit(Identifier)) {
            Value = ObjectToVariant(source);
            return true;
        }
    return false;
}

// Runs a routine's body at its place, in its unit's source, and comes back.
void TPasInterpreterUnit::ExecFunction(const TPasInterpreterFunDesc& FunDesc, TPasInterpreterArgs& Caller)
{
    // Must be constructed before switchBack, so that on leaving the caller's source returns first
    // and the saved state follows.
    StateScope state(*this);
    // The body consists of statements even when the call stands inside an expression, so
    // assignments are allowed from here on.
    AllowAssignment = true;
    struct SwitchBack {
        TPasInterpreterUnit& self;
        String unit = self.CurUnitName;
        std::shared_ptr<const String> source = nullptr;
        bool switched = false;
        ~SwitchBack()
        {
            if (switched) {
                self.CurUnitName = unit;
                self.SetParserSource(source);
            }
        }
    } switchBack{*this};
    // A routine of the current unit needs no switch: only the position moves. For another unit the
    // caller's text is held in switchBack until the call ends, including when it ends in an
    // exception.
    if (!SameIdentifier(FunDesc.UnitName, CurUnitName)) {
        switchBack.source = SharedSource();
        switchBack.switched = true;
        CurUnitName = FunDesc.UnitName;
        SetParserSource(OwnAdapter().UnitText(FunDesc.UnitName));
    }
    // PosBeg counts within the text of the routine's own unit, so the position may be set only
    // after the source has been switched.
    SetPosition(FunDesc.PosBeg);
    ReadToken();
    try {
        InterpretRoutine(&FunDesc, Caller);
    } catch (Exception& e) {
        AnnotateError(e, CurUnitName);
        throw;
    }
}

void TPasInterpreterUnit::CallScriptFunctionIn(TObject* Instance, const String& UnitName, const String& FunName,
                                               TPasInterpreterArgs* Args, const std::vector<Variant>& Params,
                                               Variant& Result)
{
    // Compile accepts only a source that begins with "unit"; for other sources a run has to come
    // first.
    if (!Compiled)
        Compile();
    RunScope running(*this, true);
    const TPasInterpreterFunDesc* routine = OwnAdapter().FindFunDesc(UnitName, FunName);
    if (!routine)
        PasInterpreterErrorN(104, -1, FunName);
    // A call made while a run is going on (an event the run fired) leaves the run's
    // flags and instance as they were.
    struct Restore {
        TPasInterpreterUnit& self;
        TObject* instance = self.CurInstance;
        bool breakFlag = self.BreakFlag, continueFlag = self.ContinueFlag, exitFlag = self.ExitFlag;
        ~Restore()
        {
            self.CurInstance = instance;
            self.BreakFlag = breakFlag;
            self.ContinueFlag = continueFlag;
            self.ExitFlag = exitFlag;
        }
    } restore{*this};
    CurInstance = Instance;
    // Cleared so that a pending "exit" or "break" of the surrounding run does not stop this
    // routine; restore puts the old flags back.
    BreakFlag = ContinueFlag = ExitFlag = false;
    ClearLastError();
    if (Args) {
        // The caller's own argument block serves as the frame, so no copy of it is made here.
        TPasArgsScope block(*this, *Args);
        ExecFunction(*routine, *Args);
    } else {
        // The new block has to exist before the values are added, since CurrentArgs would
        // otherwise be the block of a surrounding call. The values are copies, and Params itself
        // does not change.
        TPasArgsScope block(*this);
        for (const Variant& p : Params)
            CurrentArgs().Add(p);
        ExecFunction(*routine, CurrentArgs());
    }
    // Assigned only after a successful call; an exception leaves the caller's Result untouched.
    Result = ResultValue;
}

// ---- programs ----------------------------------------------------------------------------------------

void TPasInterpreterProgramStrings::Changed()
{
    TStringList::Changed();
    // Nothing is handed over while an update of the list is open, so a batch of edits does not
    // rebuild the whole text for every line.
    if (program_ && UpdateCount() == 0)
        program_->SetSource(GetText());
}

TPasInterpreterProgram::TPasInterpreterProgram(TComponent* AOwner)
    : TPasInterpreterUnit(AOwner), pas_(std::make_unique<TPasInterpreterProgramStrings>(this))
{
}

TPasInterpreterProgram::~TPasInterpreterProgram() = default;

void TPasInterpreterProgram::SetPas(TStrings* Value)
{
    // Null empties the script; any other list is copied, so the caller keeps ownership of it.
    if (Value)
        pas_->Assign(*Value);
    else
        pas_->Clear();
}

void TPasInterpreterProgram::DoOnStatement()
{
    if (OnStatement)
        OnStatement(this);
}

void TPasInterpreterProgram::Run()
{
    RunScope running(*this);
    PrepareRun();
    try {
        ReadToken();
        if (TokenKind != Program) {
            // Continues with the token already read. Calling the inherited Run instead would
            // prepare the run a second time.
            RunUnitSource();
            return;
        }
        std::vector<String> uses;
        // There is no read before the first pass, because "program" is already current and is
        // handled by the switch like the other declarations.
        for (;; ReadToken()) {
            switch (TokenKind) {
            case Program:
                CurUnitName = ReadName();
                ReadToken();
                Require(Semicolon, "';'");
                break;
            case Uses: ReadUses(uses); break;
            case Const: ReadConsts(UnitDeclaration()); break;
            case Var: ReadVars(UnitDeclaration()); break;
            case Type: ReadTypeDeclaration(); break;
            case Procedure:
            case Function:
                ReadFunction();
                Require(Semicolon, "';'");
                break;
            case Interface: UnitSection = 1; break;
            case Implementation: UnitSection = 2; break;
            case Begin:
            // A program may have no main block: a bare "end." is accepted in place of "begin".
            case EndWord: RunMainBlock(uses); return;
            default: RaiseExpected("'end'");
            }
        }
    } catch (Exception& e) {
        AnnotateError(e, CurUnitName);
        throw;
    }
}

// The main block runs without a frame: its names are the program's variables and
// constants and everything registered. "exit" ends it (and the program) at once.
void TPasInterpreterProgram::RunMainBlock(const std::vector<String>& UsesList)
{
    Compiled = true;
    // Registered before the main block starts, so that a routine of this program called while
    // another unit's source is active can find its text.
    OwnAdapter().AddSourceUnit(CurUnitName, GetSource(), JoinNames(UsesList));
    if (TokenKind == EndWord)
        ReadToken();
    else
        CompoundStatement();
    // After "exit" the parser stands wherever the statement was, so the closing "." is demanded
    // only when the block ran to its end.
    if (!ExitFlag && TokenKind != Dot)
        RaiseExpected("'.'");
    // The "exit" has done its work here and must not remain set for later script calls.
    ExitFlag = false;
}

// ---- start-up ------------------------------------------------------------------------------------------

void PublishPasInterpreterProgram()
{
    RegisterEventType<TPasInterpreterGetValue>("TPasInterpreterGetValue");
    RegisterEventType<TPasInterpreterSetValue>("TPasInterpreterSetValue");
    RegisterEventType<TPasInterpreterGetUnitSource>("TPasInterpreterGetUnitSource");
    // Pas goes through its getter and setter, so assigning a list to the published property copies
    // the lines; the events are bound directly to their fields.
    plat::Published<TPasInterpreterProgram>()
        .Property("Pas", &TPasInterpreterProgram::GetPas, &TPasInterpreterProgram::SetPas)
        .Event("OnGetValue", &TPasInterpreterProgram::OnGetValue)
        .Event("OnSetValue", &TPasInterpreterProgram::OnSetValue)
        .Event("OnGetUnitSource", &TPasInterpreterProgram::OnGetUnitSource)
        .Event("OnStatement", &TPasInterpreterProgram::OnStatement);
}
