/*
 * Turns the intermediate program, a tree of named elements, into the variables, procedures,
 * statements and expressions of a script. A program is built in two passes: procedure headers
 * first, then its elements in order, and a procedure body or an included unit runs through the
 * same two passes. Two pieces of shared state serve error reports: the current position, which is
 * moved to an element before work on it can raise, and the current unit name; the entry point at
 * the end reads both when an exception arrives. Loop depth, case depth and the stack of open with
 * targets say which constructs enclose the statement being built.
 */
#include "script/ProgramBuilder.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "script/Languages.h"
#include "script/Parser.h"
#include "script/Script.h"
#include "script/ScriptXML.h"
#include "script/Statements.h"
#include "script/Tokenizer.h"

#include <algorithm>
#include <iterator>

namespace {

// Ignores case, so the spelling of an element's name in a grammar does not matter to the callers.
bool Is(const TscXMLItem* e, const char* name)
{
    return SameText(e->Name, name);
}

String TextOf(const TscXMLItem* e)
{
    return e->GetProp("text");
}

String PosOf(const TscXMLItem* e)
{
    return e->GetProp("pos");
}

// The first child of that name, or nullptr.
const TscXMLItem* ChildNamed(const TscXMLItem* e, const char* name)
{
    for (Integer i = 0; i < e->Count(); ++i)
        if (Is(e->GetItems(i), name))
            return e->GetItems(i);
    return nullptr;
}

String Quoted(const String& name)
{
    return "'" + name + "'";
}

// A statement of the element's kind, at its position.
template <class S>
S* NewStatement(const TscXMLItem* e, TscScript* script, const String& unit)
{
    // The caller owns the result. It either holds it in a unique_ptr while the children are built,
    // so that an exception does not leave a half-built statement behind, or passes it to
    // AddStatement at once when there is nothing more to build.
    return new S(script, PosOf(e), unit);
}

} // namespace

// The target's type comes first and the source's second, so callers must keep the argument order
// for the message to read correctly.
String IncompatibleTypesText(const TscCustomVariable* target, const TscCustomVariable* source)
{
    return SIncompatibleTypes + ": " + Quoted(target->DisplayTypeName()) + ", " + Quoted(source->DisplayTypeName());
}

// Work starts in the unit named by the context; BuildUses switches UnitName while it builds an
// included unit.
TscProgramBuilder::TscProgramBuilder(const Settings& settings) : UnitName(settings.Context.UnitName), settings_(settings)
{
}

TscProgramBuilder::~TscProgramBuilder() = default;

// ---------------------------------------------------------------------------------------
// Programs and declarations

void TscProgramBuilder::BuildProgram(const TscXMLItem* element, TscScript* script)
{
    // ResolveType looks for type aliases in the element being built. Bodies and units nest inside
    // this call, so the outer element has to come back afterwards.
    const TscXMLItem* savedProgram = programElement_;
    programElement_ = element;
    // Headers go in before the first statement or body is built, so code may refer to a procedure
    // written further down, and BuildBody finds the variable whose body it fills.
    DeclareProcedures(element, script);
    for (Integer i = 0; i < element->Count(); ++i)
        BuildStatement(element->GetItems(i), script, script->MainStatements.get());
    programElement_ = savedProgram;
}

// Looks through compound statements but not into procedures: a nested procedure is declared when
// BuildBody builds the enclosing one, and then in that procedure's local script.
void TscProgramBuilder::DeclareProcedures(const TscXMLItem* element, TscScript* script)
{
    for (Integer i = 0; i < element->Count(); ++i) {
        const TscXMLItem* child = element->GetItems(i);
        if (Is(child, "procedure") || Is(child, "function"))
            DeclareProcedure(child, script);
        else if (Is(child, "compoundstmt"))
            DeclareProcedures(child, script);
    }
}

void TscProgramBuilder::CheckRedeclared(const String& name, const TscScript* script) const
{
    // What the registration modules declare is the scripts' standard vocabulary, which a
    // script may hide with its own declaration (like any library name).
    const TscCustomVariable* existing = script->FindLocal(name);
    // Raises at the current BuildPosition, so the callers move it to the name first.
    if (existing && existing->AddedByTag != scModuleTag)
        throw Exception(SIdRedeclared + Quoted(name));
}

// Registers the header alone: name, result type and parameters. The body is filled in later, when
// BuildStatement meets the same element again and calls BuildBody.
void TscProgramBuilder::DeclareProcedure(const TscXMLItem* element, TscScript* script)
{
    BuildPosition = PosOf(element);
    // Stays in force for a procedure and for a function without a written type, which is thus a
    // Variant.
    TscTypeRecord type(scVariant, "");
    String writtenType;
    const bool function = Is(element, "function");
    if (const TscXMLItem* typeChild = function ? ChildNamed(element, "type") : nullptr) {
        BuildPosition = PosOf(typeChild);
        writtenType = TextOf(typeChild);
        type = ResolveType(writtenType, script);
    }
    const TscXMLItem* nameChild = ChildNamed(element, "name");
    if (!nameChild)
        return;
    const String name = TextOf(nameChild);
    BuildPosition = PosOf(nameChild);
    CheckRedeclared(name, script);
    // The flag is true for a function unless its written type is void, in any case of letters. The
    // test uses the type as written, not the name an alias resolves to; a function with no type at
    // all passes true.
    auto* proc = new TscProcVariable(name, type.Name, type.Code, function && !SameText(writtenType, "void"), script);
    proc->SourcePosText = PosOf(element);
    proc->SourceUnitName = UnitName;
    // The procedure is in the script before its parameters are built, so an error in a parameter
    // leaves it there.
    script->AddItem(name, proc);
    if (const TscXMLItem* params = ChildNamed(element, "parameters"))
        BuildParameters(params, proc);
}

// Passing by reference is marked in two ways. A varparams element covers the whole var group after
// it, while a varparam inside a group covers just the next name. So varparams, var(a, b), var(c)
// makes a and b by reference and c by value; var(varparam, a, b) makes a by reference and b by
// value.
void TscProgramBuilder::BuildParameters(const TscXMLItem* element, TscProcVariable* proc)
{
    bool byRefGroup = false;
    for (Integer i = 0; i < element->Count(); ++i) {
        const TscXMLItem* group = element->GetItems(i);
        if (Is(group, "varparams")) {
            byRefGroup = true;
            continue;
        }
        if (!Is(group, "var"))
            continue;
        bool byRefNext = false;
        for (Integer k = 0; k < group->Count(); ++k) {
            const TscXMLItem* child = group->GetItems(k);
            if (Is(child, "varparam")) {
                byRefNext = true;
            } else if (Is(child, "ident")) {
                const String name = TextOf(child);
                BuildPosition = PosOf(child);
                // Names are checked against the procedure's own script, where the earlier
                // parameters already are, so a name repeated in one header is refused.
                CheckRedeclared(name, proc->LocalScript);
                // The cast holds because passing true for parameter makes CreateVariable build a
                // TscParamItem. The null list makes it compute an initial value now, as the
                // default, instead of emitting an assignment.
                auto* param = static_cast<TscParamItem*>(
                    CreateVariable(group, k, name, true, byRefGroup || byRefNext, proc->LocalScript, nullptr));
                byRefNext = false;
                // The same object goes into both places: the procedure's parameter list and the
                // local script in which the body looks names up.
                proc->AddParam(param);
                proc->LocalScript->AddItem(name, param);
            }
        }
        // The mark covered this group alone; without the reset every later group would be passed
        // by reference too.
        byRefGroup = false;
    }
}

// One element may declare several names. The index of each is passed on so that CreateVariable can
// tell which array and initial value belong to it.
void TscProgramBuilder::BuildVariables(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    for (Integer k = 0; k < element->Count(); ++k) {
        const TscXMLItem* child = element->GetItems(k);
        if (!Is(child, "ident"))
            continue;
        const String name = TextOf(child);
        BuildPosition = PosOf(child);
        CheckRedeclared(name, script);
        TscCustomVariable* item = CreateVariable(element, k, name, false, false, script, list);
        // The name enters the script after CreateVariable returns, so it is not yet registered
        // while its own initial value is being built.
        script->AddItem(name, item);
    }
}

// A constant takes its type and value from its expression, which is evaluated once, here, while
// the program is being built. An element without both a name and an expression declares nothing.
void TscProgramBuilder::BuildConstant(const TscXMLItem* element, TscScript* script)
{
    if (element->Count() < 2)
        return;
    const TscXMLItem* ident = element->GetItems(0);
    const String name = TextOf(ident);
    BuildPosition = PosOf(ident);
    CheckRedeclared(name, script);
    std::unique_ptr<TscExpression> expr = BuildExpression(element->GetItems(1), script);
    const Variant value = expr->ReadValue();
    auto* constant = new TscVariable(name, expr->TypeText, expr->TypeCode);
    constant->StoredValue = value;
    // LoopVariable refuses a read-only item, so a constant cannot drive a for loop.
    constant->ReadOnly = true;
    constant->SourcePosText = PosOf(ident);
    constant->SourceUnitName = UnitName;
    script->AddItem(name, constant);
}

// Builds the item for the name at identIndex but does not add it to the script; the caller does
// that and takes ownership. With a list, an initial value becomes an assignment statement in that
// list; without one it is evaluated now and stored.
TscCustomVariable* TscProgramBuilder::CreateVariable(const TscXMLItem* element, Integer identIndex,
                                                     const String& name, bool parameter, bool byRef,
                                                     TscScript* script, TscStatement* list)
{
    // The caller has set BuildPosition to the name. It is kept because resolving the type and
    // building expressions move it, and the item records where it was declared.
    const String declaredAt = BuildPosition;
    Integer typeIndex = -1;
    // The first type child counts. Its index, not just its presence, matters below, as it tells
    // whether the type stands before or after the names.
    for (Integer k = 0; k < element->Count() && typeIndex < 0; ++k)
        if (Is(element->GetItems(k), "type"))
            typeIndex = k;
    TscTypeRecord type(scVariant, "Variant");
    if (typeIndex >= 0) {
        BuildPosition = PosOf(element->GetItems(typeIndex));
        type = ResolveType(TextOf(element->GetItems(typeIndex)), script);
    }
    // A type after the names applies to all of them; a type before the names leaves
    // each name its own array and initial value up to the next name.
    const bool typeFollows = typeIndex > 0;
    // Finds where this name's own children end. For type, a, init, b the type index is 0, so the
    // range of a (index 1) stops at 3 and b gets no initial value. For a, b, init, type the type
    // index is 3, so the ranges of both names run to 4 and both get the initial value.
    Integer end = identIndex + 1;
    while (end < element->Count() && (typeFollows || !Is(element->GetItems(end), "ident")))
        ++end;

    TscVarType code = type.Code;
    Variant initial = ScriptInitialValue(code);
    TscArrayHelper* arrayHelper = nullptr;
    const TscXMLItem* init = nullptr;
    for (Integer k = identIndex + 1; k < end; ++k) {
        const TscXMLItem* child = element->GetItems(k);
        if (Is(child, "array")) {
            // The declared type becomes the element type and the item's own code turns into
            // scArray. This runs once for each name, so names that share an array clause still get
            // separate arrays and helpers.
            initial = BuildArray(child, type.Code, type.Name, script, arrayHelper);
            code = scArray;
        } else if (Is(child, "init")) {
            init = child;
        }
    }

    // Held by a unique_ptr until the end because the expressions built below may raise. The
    // parameter test comes first: a string parameter is a TscParamItem, not a TscStringVariable.
    std::unique_ptr<TscCustomVariable> item;
    if (parameter)
        item = std::make_unique<TscParamItem>(name, type.Name, code);
    else if (code == scChar || code == scString)
        item = std::make_unique<TscStringVariable>(name, type.Name, code);
    else
        item = std::make_unique<TscVariable>(name, type.Name, code);

    if (init && !list && init->Count() > 0) {
        // A parameter's default: computed once, now.
        std::unique_ptr<TscExpression> expr = BuildExpression(init->GetItems(0), script);
        CheckAssignable(item.get(), expr.get(), script);
        initial = expr->ReadValue();
    }
    item->StoredValue = initial;
    // A string variable has a Text field beside StoredValue; both must start with the same value.
    if (auto* text = dynamic_cast<TscStringVariable*>(item.get()))
        text->Text = VarToStr(initial);
    item->LinkedItem = arrayHelper;
    item->SourcePosText = declaredAt;
    item->SourceUnitName = UnitName;
    if (auto* param = dynamic_cast<TscParamItem*>(item.get())) {
        param->ByRef = byRef;
        param->Optional = init != nullptr;
        param->DefaultValue = initial;
    } else {
        // Taken from the compiled script rather than from the script passed in, so a procedure's
        // local variables get the same handler as global ones.
        item->ValueEvent = settings_.Script->OnGetVarValue;
    }

    if (init && list && init->Count() > 0) {
        // A variable's initial value in code: assigned each time the code runs.
        auto stmt = std::make_unique<TscAssignmentStmt>(script, PosOf(element), UnitName);
        // The target is made from the item itself instead of by name, because the name is not in
        // the script yet.
        auto target = std::make_unique<TscVariableDesignator>(script);
        target->AddItem(item.get(), declaredAt);
        target->FinishShape();
        std::unique_ptr<TscExpression> expr = BuildExpression(init->GetItems(0), script);
        // Building the expression has moved the position; a type mismatch is to be reported at the
        // initial value.
        BuildPosition = PosOf(init);
        CheckAssignable(item.get(), expr.get(), script);
        stmt->Target = target.release();
        stmt->Source = expr.release();
        // Prepare comes after both sides are set, as in BuildAssignment.
        stmt->Prepare();
        list->AddStatement(stmt.release());
    }
    // Returns the position to the name, where the caller had it.
    BuildPosition = declaredAt;
    return item.release();
}

// Collects a low and a high bound for each dimension and creates the array at build time, so the
// bounds must have a value by then. One expression n means 0 to n - 1, two give low and high: a
// dimension of 10 followed by 1 and 5 yields the bounds 0, 9, 1, 5.
Variant TscProgramBuilder::BuildArray(const TscXMLItem* element, TscVarType elementCode, const String& elementType,
                                      TscScript* script, TscArrayHelper*& helper)
{
    std::vector<Integer> bounds;
    for (Integer i = 0; i < element->Count(); ++i) {
        const TscXMLItem* dim = element->GetItems(i);
        if (!Is(dim, "dim"))
            continue;
        BuildPosition = PosOf(dim);
        std::vector<const TscXMLItem*> exprs;
        for (Integer k = 0; k < dim->Count(); ++k)
            if (Is(dim->GetItems(k), "expr"))
                exprs.push_back(dim->GetItems(k));
        if (exprs.size() == 1) {
            bounds.push_back(0);
            bounds.push_back(EvaluateConstant(exprs[0], script).AsInteger() - 1);
        } else if (exprs.size() >= 2) {
            bounds.push_back(EvaluateConstant(exprs[0], script).AsInteger());
            bounds.push_back(EvaluateConstant(exprs[1], script).AsInteger());
        }
    }
    // Without a usable dimension the array gets a single element, at index 0.
    if (bounds.empty())
        bounds = {0, 0};
    BuildPosition = PosOf(element);
    // A Variant array: its elements start Unassigned (a read before the first write is
    // no value of the element type), writes convert to the element type.
    Variant array = VarArrayCreate(bounds, varVariant);
    // Bounds come in pairs, so four of them make two dimensions.
    const auto dims = bounds.size() / 2;
    helper = new TscArrayHelper("", elementType, elementCode, static_cast<Integer>(dims));
    // The helper becomes an item of the script in its own right; the variable refers to it through
    // LinkedItem.
    script->AddItem("", helper);
    return array;
}

// Applies at most one alias and then requires the result to be an item the script can find. The
// caller sets BuildPosition to the type's position first, since an unknown name raises.
TscTypeRecord TscProgramBuilder::ResolveType(const String& name, TscScript* script)
{
    String resolved = name;
    auto alias = [&resolved](const TscXMLItem* types) {
        if (!types)
            return false;
        const Integer i = types->Find(resolved);
        if (i < 0)
            return false;
        resolved = types->GetItems(i)->GetProp("type");
        return true;
    };
    // The program's own types win over the grammar's, and the name an alias gives is not looked up
    // as an alias again. Inside a procedure body programElement_ is the procedure's element, so
    // unless that has types of its own the grammar's apply.
    if (!(programElement_ && alias(ChildNamed(programElement_, "types"))))
        alias(settings_.GrammarTypes);
    // A class is returned under the name of the item found, another type under the resolved name.
    if (const TscCustomVariable* item = script->Find(resolved))
        return TscTypeRecord(item->TypeCode, item->ScriptClass() ? item->ItemName : resolved);
    // Reports the name as the script wrote it, not the one the alias led to.
    throw Exception(SUnknownType + Quoted(name));
}

// Looks the name up and, where the language allows it, creates it on first use. Callers set
// BuildPosition to the name beforehand; it serves both the error and the position recorded for a
// new variable.
TscCustomVariable* TscProgramBuilder::FindOrDeclareVariable(const String& name, TscScript* script)
{
    if (TscCustomVariable* item = script->Find(name))
        return item;
    if (settings_.Context.DeclarationsRequired)
        throw Exception(SIdUndeclared + Quoted(name));
    // Scripts that need no declarations get a global Variant, also inside a procedure.
    auto* variable = new TscVariable(name, "Variant", scVariant);
    variable->SourcePosText = BuildPosition;
    variable->SourceUnitName = UnitName;
    variable->ValueEvent = settings_.Script->OnGetVarValue;
    settings_.Script->AddItem(name, variable);
    return variable;
}

// ---------------------------------------------------------------------------------------
// Statements

void TscProgramBuilder::BuildChildren(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    for (Integer i = 0; i < element->Count(); ++i)
        BuildStatement(element->GetItems(i), script, list);
}

// Dispatches one element by its name. Declarations, compound statements and procedure bodies are
// handled first and register no code line of their own; real statements go through the table, are
// appended to list and are then registered.
void TscProgramBuilder::BuildStatement(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    BuildPosition = PosOf(element);
    // Lower case is what the comparisons below expect, so a new entry in the table must be written
    // in lower case too.
    const String name = LowerCase(element->Name);
    if (name == "compoundstmt") {
        // A compound statement adds no statement and opens no scope: its children go to the same
        // list and script, so a variable declared in two blocks of one script is a redeclaration.
        BuildChildren(element, script, list);
        return;
    }
    if (name == "var") {
        BuildVariables(element, script, list);
        return;
    }
    if (name == "const") {
        BuildConstant(element, script);
        return;
    }
    if (name == "uses") {
        BuildUses(element, script);
        return;
    }
    if (name == "procedure" || name == "function") {
        // The list is not passed on, since the body's statements belong to the procedure's own
        // script.
        BuildBody(element, script);
        return;
    }

    using Build = void (TscProgramBuilder::*)(const TscXMLItem*, TscScript*, TscStatement*);
    static const struct {
        const char* element;
        Build build;
    } statements[] = {
        {"assignstmt", &TscProgramBuilder::BuildAssignStatement},
        {"callstmt", &TscProgramBuilder::BuildCall},
        {"delete", &TscProgramBuilder::BuildDelete},
        {"ifstmt", &TscProgramBuilder::BuildIf},
        {"casestmt", &TscProgramBuilder::BuildCase},
        {"forstmt", &TscProgramBuilder::BuildFor},
        {"vbforstmt", &TscProgramBuilder::BuildVbFor},
        {"cppforstmt", &TscProgramBuilder::BuildCppFor},
        {"whilestmt", &TscProgramBuilder::BuildWhile},
        {"repeatstmt", &TscProgramBuilder::BuildRepeat},
        {"trystmt", &TscProgramBuilder::BuildTry},
        {"with", &TscProgramBuilder::BuildWith},
        {"return", &TscProgramBuilder::BuildReturn},
        {"break", &TscProgramBuilder::BuildJump},
        {"continue", &TscProgramBuilder::BuildJump},
        {"exit", &TscProgramBuilder::BuildJump},
    };
    const auto statement = std::find_if(std::begin(statements), std::end(statements),
                                        [&name](const auto& s) { return name == s.element; });
    if (statement == std::end(statements))
        return;   // names, types, markers: nothing to build
    (this->*statement->build)(element, script, list);
    // The compiled script keeps the register, procedure bodies included.
    settings_.Script->AddCodeLine(UnitName, PosOf(element));
}

// Fills a procedure that DeclareProcedures has already registered. An element with no name, or
// whose name does not lead to a procedure, is skipped.
void TscProgramBuilder::BuildBody(const TscXMLItem* element, TscScript* script)
{
    const TscXMLItem* nameChild = ChildNamed(element, "name");
    auto* proc = nameChild ? dynamic_cast<TscProcVariable*>(script->Find(TextOf(nameChild))) : nullptr;
    if (!proc)
        return;
    // A body has loops and with targets of its own.
    const Integer loops = loopDepth_;
    const Integer cases = caseDepth_;
    // Swapping leaves the body an empty stack, so it does not see the with targets open around it,
    // and the zeroed depths keep a break in it from counting on an outer loop.
    std::vector<WithTarget> targets;
    targets.swap(withStack_);
    loopDepth_ = caseDepth_ = 0;
    // The procedure's element serves as a program of its own: procedures nested in it are declared
    // first, and the header parts among its children match no statement and are passed over.
    BuildProgram(element, proc->LocalScript);
    withStack_.swap(targets);
    loopDepth_ = loops;
    caseDepth_ = cases;
}

void TscProgramBuilder::BuildAssignStatement(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (element->Count() < 2)
        return;
    // The children are target and source, or target, modificator and source, so the source is at
    // index 1 or 2.
    const bool modified = element->Count() > 2 && Is(element->GetItems(1), "modificator");
    BuildAssignment(element->GetItems(0), modified ? TextOf(element->GetItems(1)) : String(),
                    element->GetItems(modified ? 2 : 1), PosOf(element), script, list);
}

// Shared by written assignments and by return with a value. The target is built and tested before
// the source, so when both are wrong the target's error is the one reported.
void TscProgramBuilder::BuildAssignment(const TscXMLItem* targetElement, const String& modifier,
                                        const TscXMLItem* sourceElement, const String& pos, TscScript* script,
                                        TscStatement* list)
{
    BuildPosition = PosOf(targetElement);
    std::unique_ptr<TscDesignator> target = BuildDesignator(targetElement, script, DesignatorKind::Plain);
    // BuildDesignator may have moved the position; a read-only target is to be reported at its
    // start.
    BuildPosition = PosOf(targetElement);
    if (target->ReadOnly)
        throw Exception(SLeftCantAssigned);
    std::unique_ptr<TscExpression> source = BuildExpression(sourceElement, script);
    BuildPosition = PosOf(sourceElement);
    // Done before any folding, so the check sees the source as it was written.
    CheckAssignable(target.get(), source.get(), script);

    String op = modifier;
    // A plain assignment may turn out to be a modified one in disguise: the source then yields the
    // operator, which selects the same statement class as a written modifier. An operator other
    // than the four below gives an ordinary assignment.
    if (op.empty())
        op = source->FoldSelfAssignment(target.get());
    std::unique_ptr<TscAssignmentStmt> stmt;
    if (op == "+")
        stmt = std::make_unique<TscAssignPlusStmt>(script, pos, UnitName);
    else if (op == "-")
        stmt = std::make_unique<TscAssignMinusStmt>(script, pos, UnitName);
    else if (op == "*")
        stmt = std::make_unique<TscAssignMulStmt>(script, pos, UnitName);
    else if (op == "/")
        stmt = std::make_unique<TscAssignDivStmt>(script, pos, UnitName);
    else
        stmt = std::make_unique<TscAssignmentStmt>(script, pos, UnitName);
    stmt->Target = target.release();
    stmt->Source = source.release();
    stmt->Prepare();
    list->AddStatement(stmt.release());
}

void TscProgramBuilder::BuildCall(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    BuildCallOf(element, script, list, DesignatorKind::Plain);
}

void TscProgramBuilder::BuildDelete(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    BuildCallOf(element, script, list, DesignatorKind::Delete);
}

// Builds a call or delete statement around one designator; kind tells BuildDesignator which of the
// two it is for.
void TscProgramBuilder::BuildCallOf(const TscXMLItem* element, TscScript* script, TscStatement* list,
                                    DesignatorKind kind)
{
    if (element->Count() < 1)
        return;
    auto stmt = std::unique_ptr<TscCallStmt>(NewStatement<TscCallStmt>(element, script, UnitName));
    stmt->Target = BuildDesignator(element->GetItems(0), script, kind).release();
    // A second child is a modifier that changes the target, so a read-only target is refused just
    // as in an assignment. A delete ignores such a child.
    if (kind == DesignatorKind::Plain && element->Count() > 1) {
        stmt->Modifier = TextOf(element->GetItems(1));
        BuildPosition = PosOf(element->GetItems(0));
        if (stmt->Target->ReadOnly)
            throw Exception(SLeftCantAssigned);
    }
    list->AddStatement(stmt.release());
}

// The statement is itself the list for its then part, while the else part has a list of its own in
// ElseBranch. Children with other names are ignored.
void TscProgramBuilder::BuildIf(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (element->Count() < 1)
        return;
    auto stmt = std::unique_ptr<TscIfStmt>(NewStatement<TscIfStmt>(element, script, UnitName));
    stmt->CondExpr = BuildExpression(element->GetItems(0), script).release();
    for (Integer i = 1; i < element->Count(); ++i) {
        const TscXMLItem* branch = element->GetItems(i);
        if (Is(branch, "thenstmt"))
            BuildChildren(branch, script, stmt.get());
        else if (Is(branch, "elsestmt"))
            BuildChildren(branch, script, stmt->ElseBranch);
    }
    list->AddStatement(stmt.release());
}

// The first child is the tested expression; selectors follow, and a last child that is not a
// selector is the else part.
void TscProgramBuilder::BuildCase(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (element->Count() < 1)
        return;
    auto stmt = std::unique_ptr<TscCaseStmt>(NewStatement<TscCaseStmt>(element, script, UnitName));
    // A switch without fall-through: a break ends the branch it is in.
    stmt->ConsumesBreak = settings_.Context.Rules->CaseConsumesBreak;
    stmt->CondExpr = BuildExpression(element->GetItems(0), script).release();
    // Counted after the tested expression and taken back before the statement is added, so that
    // BuildJump accepts a break in the branches alone.
    if (stmt->ConsumesBreak)
        ++caseDepth_;
    // With the expression, two selectors and an else statement, last is 3: indexes 1 and 2 become
    // selectors and 3 goes to ElseBranch. A stray element before the last is skipped.
    const Integer last = element->Count() - 1;
    for (Integer i = 1; i <= last; ++i) {
        const TscXMLItem* child = element->GetItems(i);
        if (Is(child, "caseselector")) {
            // A selector needs its set of values and its statement; with any other number of
            // children it is left out.
            if (child->Count() != 2)
                continue;
            auto selector = std::unique_ptr<TscCaseSelector>(NewStatement<TscCaseSelector>(child, script, UnitName));
            selector->Values = BuildSet(child->GetItems(0), script).release();
            BuildStatement(child->GetItems(1), script, selector.get());
            stmt->AddStatement(selector.release());
        } else if (i == last) {
            BuildStatement(child, script, stmt->ElseBranch);
        }
    }
    if (stmt->ConsumesBreak)
        --caseDepth_;
    list->AddStatement(stmt.release());
}

// Wraps the body alone: conditions, bounds and the parts of a C-style for header are built outside
// it. With a case around a loop, caseDepth_ drops from 1 to 0 for the body and returns to 1 after
// it.
void TscProgramBuilder::BuildLoopBody(const TscXMLItem* element, TscScript* script, TscStatement* body)
{
    ++loopDepth_;
    const Integer cases = caseDepth_;
    caseDepth_ = 0;   // a break in the body ends the loop, not an enclosing case
    BuildStatement(element, script, body);
    caseDepth_ = cases;
    --loopDepth_;
}

// Compares the types of the bound and the loop variable, without the expression itself that
// CheckAssignable takes into account.
std::unique_ptr<TscExpression> TscProgramBuilder::BuildBound(const TscXMLItem* element,
                                                             const TscCustomVariable* variable, TscScript* script)
{
    std::unique_ptr<TscExpression> bound = BuildExpression(element, script);
    CheckCompatible(variable, bound.get(), script);
    return bound;
}

// Accepts a plain variable or a parameter that can be written and is an integer, an extended or a
// Variant. A variable created here on first use is a Variant and so passes.
TscCustomVariable* TscProgramBuilder::LoopVariable(const TscXMLItem* ident, TscScript* script)
{
    BuildPosition = PosOf(ident);
    TscCustomVariable* variable = FindOrDeclareVariable(TextOf(ident), script);
    const bool isVariable = (dynamic_cast<TscVariable*>(variable) && !dynamic_cast<TscStringVariable*>(variable)) ||
                            dynamic_cast<TscParamItem*>(variable);
    const TscVarType code = variable->TypeCode;
    if (!isVariable || variable->ReadOnly || (code != scInteger && code != scExtended && code != scVariant))
        throw Exception(SForError);
    return variable;
}

// The children are variable, start, an optional downto mark, final value and an optional body. For
// i, 5, downto, 1, body the mark moves next from 2 to 3, so the final value is at 3 and the body
// at 4.
void TscProgramBuilder::BuildFor(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (element->Count() < 3)
        return;
    auto stmt = std::unique_ptr<TscForStmt>(NewStatement<TscForStmt>(element, script, UnitName));
    stmt->LoopVariable = LoopVariable(element->GetItems(0), script);
    stmt->StartValue = BuildBound(element->GetItems(1), stmt->LoopVariable, script).release();
    Integer next = 2;
    if (Is(element->GetItems(next), "downto")) {
        stmt->Downward = true;
        ++next;
    }
    // Three children of which the last is the downto mark leave no final value; the statement is
    // then dropped rather than added.
    if (next >= element->Count())
        return;
    stmt->FinalValue = BuildBound(element->GetItems(next), stmt->LoopVariable, script).release();
    if (next + 1 < element->Count())
        BuildLoopBody(element->GetItems(next + 1), script, stmt.get());
    list->AddStatement(stmt.release());
}

// Differs from BuildFor in the optional step.
void TscProgramBuilder::BuildVbFor(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (element->Count() < 3)
        return;
    auto stmt = std::unique_ptr<TscVbForStmt>(NewStatement<TscVbForStmt>(element, script, UnitName));
    stmt->LoopVariable = LoopVariable(element->GetItems(0), script);
    stmt->StartValue = BuildBound(element->GetItems(1), stmt->LoopVariable, script).release();
    stmt->FinalValue = BuildBound(element->GetItems(2), stmt->LoopVariable, script).release();
    Integer next = 3;
    // A step and a body may each stand at index 3, and the element's name tells them apart: an
    // expr is the step. Without one, StepValue stays as the constructor left it.
    if (next < element->Count() && Is(element->GetItems(next), "expr")) {
        stmt->StepValue = BuildBound(element->GetItems(next), stmt->LoopVariable, script).release();
        ++next;
    }
    if (next < element->Count())
        BuildLoopBody(element->GetItems(next), script, stmt.get());
    list->AddStatement(stmt.release());
}

// Children in order are initial part, condition, step and an optional body. The initial part and
// the step are statements, each built into a list that the loop statement provides.
void TscProgramBuilder::BuildCppFor(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (element->Count() < 3)
        return;
    auto stmt = std::unique_ptr<TscCppForStmt>(NewStatement<TscCppForStmt>(element, script, UnitName));
    BuildStatement(element->GetItems(0), script, stmt->InitPart);
    stmt->CondExpr = BuildExpression(element->GetItems(1), script).release();
    BuildStatement(element->GetItems(2), script, stmt->StepPart);
    if (element->Count() > 3)
        BuildLoopBody(element->GetItems(3), script, stmt.get());
    list->AddStatement(stmt.release());
}

void TscProgramBuilder::BuildWhile(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (element->Count() < 1)
        return;
    auto stmt = std::unique_ptr<TscWhileStmt>(NewStatement<TscWhileStmt>(element, script, UnitName));
    stmt->CondExpr = BuildExpression(element->GetItems(0), script).release();
    if (element->Count() > 1)
        BuildLoopBody(element->GetItems(1), script, stmt.get());
    list->AddStatement(stmt.release());
}

// Reads from the end: an optional inverse mark, before it the condition, and everything earlier is
// the body. With s1, s2, condition, inverse the index starts at 3, the mark moves it to 2, and 0
// and 1 are the body.
void TscProgramBuilder::BuildRepeat(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    Integer condition = element->Count() - 1;
    bool inverse = false;
    if (condition >= 0 && Is(element->GetItems(condition), "inverse")) {
        inverse = true;
        --condition;
    }
    if (condition < 0)
        return;
    auto stmt = std::unique_ptr<TscRepeatStmt>(NewStatement<TscRepeatStmt>(element, script, UnitName));
    stmt->Inverse = inverse;
    for (Integer i = 0; i < condition; ++i)
        BuildLoopBody(element->GetItems(i), script, stmt.get());
    // Built after the body, so the condition can use variables the body declares.
    stmt->CondExpr = BuildExpression(element->GetItems(condition), script).release();
    list->AddStatement(stmt.release());
}

// Children other than the handler are the protected code and go into the statement itself. Except
// and finally parts share HandlerPart, and CatchesErrors tells which kind it holds.
void TscProgramBuilder::BuildTry(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    auto stmt = std::unique_ptr<TscTryStmt>(NewStatement<TscTryStmt>(element, script, UnitName));
    for (Integer i = 0; i < element->Count(); ++i) {
        const TscXMLItem* child = element->GetItems(i);
        if (Is(child, "exceptstmt")) {
            stmt->CatchesErrors = true;
            BuildChildren(child, script, stmt->HandlerPart);
        } else if (Is(child, "finallystmt")) {
            stmt->CatchesErrors = false;
            BuildChildren(child, script, stmt->HandlerPart);
        } else {
            BuildStatement(child, script, stmt.get());
        }
    }
    list->AddStatement(stmt.release());
}

// Each target is stored in a hidden variable by a statement of its own, and the body follows in
// the same list rather than inside that statement. In a with over a and b, the designator b is
// built while the entry for a is already on the stack.
void TscProgramBuilder::BuildWith(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    const size_t opened = withStack_.size();
    Integer i = 0;
    for (; i < element->Count() && Is(element->GetItems(i), "dsgn"); ++i) {
        const TscXMLItem* dsgn = element->GetItems(i);
        BuildPosition = PosOf(dsgn);
        std::unique_ptr<TscDesignator> target = BuildDesignator(dsgn, script, DesignatorKind::Plain);
        BuildPosition = PosOf(dsgn);
        // A Variant is let through because what it holds is not known until the program runs.
        if (target->TypeCode != scClass && target->TypeCode != scVariant)
            throw Exception(SClassRequired);
        String name;
        // Takes the lowest number that no open with uses and the script cannot find. The variables
        // stay in the script after the body, so in a script with no such names two targets get
        // _WithList_0 and _WithList_1 and the next with starts at _WithList_2.
        for (Integer n = 0;; ++n) {
            name = "_WithList_" + IntToStr(n);
            bool open = false;
            for (const WithTarget& t : withStack_)
                open = open || SameText(t.Name, name);
            if (!open && !script->Find(name))
                break;
        }
        auto* variable = new TscVariable(name, target->TypeText, target->TypeCode);
        script->AddItem(name, variable);
        auto stmt = std::unique_ptr<TscWithStmt>(NewStatement<TscWithStmt>(element, script, UnitName));
        stmt->Target = target.release();
        stmt->WithVariable = variable;
        list->AddStatement(stmt.release());
        withStack_.push_back(WithTarget{name, variable});
    }
    for (; i < element->Count(); ++i)
        BuildStatement(element->GetItems(i), script, list);
    // Closes the targets opened here and leaves those of an enclosing with in place.
    withStack_.resize(opened);
}

void TscProgramBuilder::BuildReturn(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (const TscXMLItem* expr = ChildNamed(element, "expr")) {
        // return e is Result := e, then exit.
        TscXMLItem target;
        // Makes the small tree a written Result would have, so the value passes the same type
        // checks as in an ordinary assignment. Both parts carry the position of the returned
        // expression, which is where a refused target is reported.
        target.Name = "dsgn";
        target.SetProp("pos", PosOf(expr));
        TscXMLItem* node = target.Add();
        node->Name = "node";
        node->SetProp("text", "Result");
        node->SetProp("pos", PosOf(expr));
        BuildAssignment(&target, String(), expr, PosOf(element), script, list);
    }
    list->AddStatement(NewStatement<TscExitStmt>(element, script, UnitName));
}

// An exit is accepted anywhere. A break needs a loop or a case that consumes it, a continue needs
// a loop: directly in such a case outside any loop, break is built and continue raises.
void TscProgramBuilder::BuildJump(const TscXMLItem* element, TscScript* script, TscStatement* list)
{
    if (Is(element, "exit")) {
        list->AddStatement(NewStatement<TscExitStmt>(element, script, UnitName));
        return;
    }
    const bool isBreak = Is(element, "break");
    // A break or continue with no loop to act on would leave its request pending and
    // stop the code that runs after it.
    if (loopDepth_ == 0 && !(isBreak && caseDepth_ > 0))
        throw Exception(SBreakOutsideLoop);
    if (isBreak)
        list->AddStatement(NewStatement<TscBreakStmt>(element, script, UnitName));
    else
        list->AddStatement(NewStatement<TscContinueStmt>(element, script, UnitName));
}

// Builds an included unit into the same script, so its main statements stand in MainStatements
// ahead of those that follow the uses clause.
void TscProgramBuilder::BuildUses(const TscXMLItem* element, TscScript* script)
{
    const String saved = UnitName;
    UnitName = element->GetProp("unit");
    String unitIL;
    // The handler may supply the unit's intermediate program as text; that takes precedence over
    // the program element inside the clause. When neither is there, the unit adds nothing.
    if (script->OnGetILUnit)
        script->OnGetILUnit(script, UnitName, unitIL);
    if (!unitIL.empty()) {
        // The document lives until the end of this block, so nothing built from it may keep a
        // pointer to its elements.
        TscXMLDocument doc;
        doc.LoadFromString(unitIL);
        BuildProgram(doc.GetRoot(), script);
    } else if (const TscXMLItem* program = ChildNamed(element, "program")) {
        BuildProgram(program, script);
    }
    // Reached when the unit has been built. After an exception UnitName still holds the failing
    // unit, and MakeScript reports it from there.
    UnitName = saved;
}

// ---------------------------------------------------------------------------------------
// Expressions

void TscProgramBuilder::CheckAssignable(const TscCustomVariable* target, const TscCustomVariable* source,
                                        const TscScript* script)
{
    if (!ExpressionAssignable(target, source, script))
        throw Exception(IncompatibleTypesText(target, source));
}

// Judges by type code and type name alone, which is what loop bounds need; CheckAssignable passes
// the items themselves.
void TscProgramBuilder::CheckCompatible(const TscCustomVariable* target, const TscCustomVariable* source,
                                        const TscScript* script)
{
    if (!TypeRecordsCompatible(TscTypeRecord(target->TypeCode, target->TypeText),
                               TscTypeRecord(source->TypeCode, source->TypeText), script))
        throw Exception(IncompatibleTypesText(target, source));
}

// Pushes the parts in source order and lets FinishTree arrange them. The expression returned is
// complete and belongs to the caller.
std::unique_ptr<TscExpression> TscProgramBuilder::BuildExpression(const TscXMLItem* element, TscScript* script)
{
    auto expr = std::make_unique<TscExpression>(script, settings_.Context.Rules);
    expr->SourcePosText = PosOf(element);
    AddExpressionItems(element, *expr, script);
    expr->SourceText = SourceTextOf(element);
    // The result is a position, not a message: it tells where the types clash and is empty when
    // they fit.
    const String conflict = expr->FinishTree();
    if (!conflict.empty()) {
        BuildPosition = conflict;
        throw Exception(SIncompatibleTypes);
    }
    // AddExpressionItems has moved this to the last part; the finished expression is to carry its
    // own start.
    expr->SourcePosText = PosOf(element);
    return expr;
}

// Feeds the parts to the expression one after another. A nested expr is fed into the same
// expression and adds no grouping; parentheses arrive as operators of their own.
void TscProgramBuilder::AddExpressionItems(const TscXMLItem* element, TscExpression& expr, TscScript* script)
{
    const Integer last = element->Count() - 1;
    for (Integer i = 0; i <= last; ++i) {
        const TscXMLItem* child = element->GetItems(i);
        BuildPosition = PosOf(child);
        // Kept in step with the item so that whatever is pushed next finds its own position in the
        // expression.
        expr.SourcePosText = BuildPosition;
        if (Is(child, "op")) {
            // A failed grammar branch may leave an operator without its right operand.
            const String op = TextOf(child);
            // A closing parenthesis rightly ends an expression, so it is kept in last place, where
            // any other operator is dropped.
            if (i < last || op == ")")
                expr.PushOperator(op);
        } else if (Is(child, "number") || Is(child, "string")) {
            expr.PushConstant(ParseConstValue(TextOf(child)));
        } else if (Is(child, "dsgn")) {
            expr.PushDesignator(BuildDesignator(child, script, DesignatorKind::Plain).release());
        } else if (Is(child, "set")) {
            expr.PushSet(BuildSet(child, script).release());
        } else if (Is(child, "new")) {
            if (child->Count() > 0)
                expr.PushDesignator(BuildDesignator(child->GetItems(0), script, DesignatorKind::New).release());
        } else if (Is(child, "expr")) {
            AddExpressionItems(child, expr, script);
        }
    }
}

// Serves set values in expressions and the value lists of case selectors alike. A range mark
// becomes a null entry between its two ends: the children 1, 3, range, 5 give the entries 1, 3,
// null, 5.
std::unique_ptr<TscSetExpression> TscProgramBuilder::BuildSet(const TscXMLItem* element, TscScript* script)
{
    auto set = std::make_unique<TscSetExpression>();
    for (Integer i = 0; i < element->Count(); ++i) {
        const TscXMLItem* child = element->GetItems(i);
        if (Is(child, "expr"))
            set->AddEntry(BuildExpression(child, script).release());
        else if (Is(child, "range"))
            set->AddEntry(nullptr);
    }
    return set;
}

// Evaluates while the program is being built and discards the expression. BuildArray uses it for
// the bounds.
Variant TscProgramBuilder::EvaluateConstant(const TscXMLItem* element, TscScript* script)
{
    return BuildExpression(element, script)->ReadValue();
}

// Cuts the text an element covers out of its unit's source. Returns an empty string when the
// unit's text is not known, a position is absent or the range does not fit the text, so callers
// get no error.
String TscProgramBuilder::SourceTextOf(const TscXMLItem* element)
{
    if (!settings_.Texts)
        return String();
    const auto text = settings_.Texts->find(UnitName);
    if (text == settings_.Texts->end())
        return String();
    // One scanner per unit is kept to turn line and column into a text index, so a unit's text is
    // set up once and not for each expression.
    std::unique_ptr<TscParser>& lines = lineTables_[UnitName];
    if (!lines) {
        lines = std::make_unique<TscParser>();
        lines->SetText(text->second);
    }
    const String from = PosOf(element);
    const String to = element->GetProp("pos1");
    if (from.empty() || to.empty())
        return String();
    const TPoint a = ScriptPosToPoint(from);
    const TPoint b = ScriptPosToPoint(to);
    const Integer start = lines->GetPlainPosition(a.X, a.Y);
    const Integer end = lines->GetPlainPosition(b.X, b.Y);
    // Indexes start at 1 and end is the one after the last character, so it may be one more than
    // the length. With start 5 and end 8 the result is the three characters 5 to 7.
    if (start < 1 || end < start || end - 1 > Length(text->second))
        return String();
    return text->second.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start));
}

// ---------------------------------------------------------------------------------------
// The compile's second step

void TscILParser::MakeScript()
{
    TscScript* script = CompiledScript;
    script->ErrorUnitName.clear();
    TscProgramBuilder::Settings settings;
    settings.Script = script;
    settings.Context.Rules = Rules;
    settings.Context.DeclarationsRequired = DeclarationsRequired;
    const Integer types = Root->Find("types");
    settings.GrammarTypes = types >= 0 ? Root->GetItems(types) : nullptr;
    // A copy, so that the script's own text can be added without changing the map shared with the
    // parsers of included units.
    std::map<String, String> texts = UnitTexts();
    // The script's own text belongs to no unit, so it is stored under the empty name that UnitName
    // has outside included units.
    texts[String()] = Scanner->GetText();
    // The builder is handed a pointer, so the map has to outlive it; it is declared before the
    // builder for that reason.
    settings.Texts = &texts;
    TscProgramBuilder builder(settings);
    try {
        builder.BuildProgram(ILDoc->GetRoot(), script);
        script->ErrorPosition.clear();
    } catch (const Exception& e) {
        script->ErrorText = e.Message();
        // The builder still stands where the exception was raised, so its position and unit name
        // describe the failing element. This is why the build methods move BuildPosition before a
        // step that may raise.
        script->ErrorPosition = builder.BuildPosition;
        script->ErrorUnitName = builder.UnitName;
    }
}
