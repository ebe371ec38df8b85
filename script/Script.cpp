/*
 * Keeps the names a script can see in one sorted list of owned entries, and compiles, runs and
 * evaluates script text on top of it. Declarations by the host and by modules pass through
 * AddItem, which stamps script items with the AddedByTag in force; Clear, RemoveItems and
 * ClearRTTI later use that tag to free a whole group, so it must be set before declaring. Compile
 * hands the stored lines to the parser, Execute runs MainStatements, and CallFunction and Evaluate
 * call a procedure looked up in the list. Two sets of object handles, one for host objects and one
 * for objects the script made, decide what the script may free. The process-wide class list at the
 * end feeds AddRTTI.
 */
#include "script/Script.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/EventBridges.h"
#include "script/HostClasses.h"
#include "script/Languages.h"
#include "script/Parser.h"
#include "script/Statements.h"
#include "script/SysFunctions.h"

#include <algorithm>
#include <cctype>

TscScript::TscScript(TComponent* AOwner)
    : TComponent(AOwner), MainStatements(std::make_unique<TscStatement>(this, "", "")),
      lines_(std::make_unique<TStringList>()),
      includeDirs_(std::make_unique<TStringList>())
{
    includeDirs_->Add("");
}

TscScript::~TscScript()
{
    Clear();
    ClearRTTI();
    std::vector<Entry*> rest;
    // Clear spares what belongs to the modules and ClearRTTI acts only when ModulesAdded is set,
    // so entries can still be left here. Swapping them out first means that an object's destructor
    // which looks into the list finds it empty instead of meeting entries already deleted.
    rest.swap(items_);
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
        delete (*it)->object;
        delete *it;
    }
}

// Script items are judged by their tag, other objects by their type. An entry that is neither a
// script item nor a module counts as the script's own, so Clear frees it.
bool TscScript::BelongsToModules(const Entry& e)
{
    if (e.item)
        return e.item->AddedByTag == scModuleTag;
    return dynamic_cast<const TscRTTIModule*>(e.object) != nullptr;
}

TscCustomVariable* TscScript::FindFolded(const String& key) const
{
    // Finds the first entry whose key is not before the wanted one. As equal names keep the newest
    // first, that is the newest item; the test that follows catches a miss, where the position
    // holds the next greater name. The key must already be folded by UpperCase.
    auto it = std::lower_bound(items_.begin(), items_.end(), key, KeyBefore);
    if (it == items_.end() || (*it)->key != key)
        return nullptr;
    return (*it)->item;
}

TscCustomVariable* TscScript::FindLocal(const String& name) const
{
    return FindFolded(UpperCase(name));
}

TscCustomVariable* TscScript::Find(const String& name) const
{
    // Folded once here and reused for each scope, so the walk up the parents costs only byte
    // comparisons. The nearest scope that has the name wins.
    const String key = UpperCase(name);
    for (const TscScript* s = this; s; s = s->ParentScript)
        if (TscCustomVariable* item = s->FindFolded(key))
            return item;
    return nullptr;
}

void TscScript::AddItem(const String& name, TObject* obj)
{
    // Stays nullptr for module instances and other objects that are no script items. They get no
    // tag, and lookups that meet their entry return nullptr.
    auto* item = dynamic_cast<TscCustomVariable*>(obj);
    if (item)
        item->AddedByTag = AddedByTag;
    auto entry = std::make_unique<Entry>(Entry{name, UpperCase(name), obj, item});
    // Before the existing entries of the same name: the newest one is found first.
    auto it = std::lower_bound(items_.begin(), items_.end(), entry->key, KeyBefore);
    items_.insert(it, entry.get());
    // Given up only after the insert has succeeded; if the insert throws, the entry is still
    // freed.
    entry.release();
}

TObject* TscScript::ItemAt(Integer index) const
{
    // Positions follow the folded names, not the order of adding, so an index is good only until
    // the next item is added or removed.
    if (index < 0 || index >= ItemCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return items_[static_cast<size_t>(index)]->object;
}

const String& TscScript::ItemNameAt(Integer index) const
{
    if (index < 0 || index >= ItemCount())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return items_[static_cast<size_t>(index)]->name;
}

void TscScript::RemoveItem(TObject* obj)
{
    // The list is sorted by name, not by object, so this search is linear. Only the entry is
    // deleted; the object passes to the caller.
    auto it = std::find_if(items_.begin(), items_.end(), [obj](const Entry* e) { return e->object == obj; });
    if (it != items_.end()) {
        delete *it;
        items_.erase(it);
    }
}

void TscScript::Clear()
{
    MainStatements->Clear();
    FreeItemsWhere([](const Entry& e) { return !BelongsToModules(e); });
    // The objects the modules gave (Application) stay the host's with their items.
    std::erase_if(hostObjects_, [](const std::pair<Cardinal, TscOwnerTag>& h) { return h.second != scModuleTag; });
    codeLines_.clear();
    ErrorText.clear();
    ErrorPosition.clear();
    ErrorUnitName.clear();
}

void TscScript::ClearItems(TscOwnerTag tag)
{
    // Statements refer to items: they go first.
    MainStatements->Clear();
    RemoveItems(tag);
    codeLines_.clear();
}

void TscScript::RemoveItems(TscOwnerTag tag)
{
    // Entries that are no script items are passed over, even for the tag nullptr, which is the tag
    // of items added while no tag was set.
    FreeItemsWhere([tag](const Entry& e) { return e.item && e.item->AddedByTag == tag; });
    std::erase_if(hostObjects_, [tag](const std::pair<Cardinal, TscOwnerTag>& h) { return h.second == tag; });
}

template <class Drop> void TscScript::FreeItemsWhere(Drop drop)
{
    // Compacted in one pass: a run of a few thousand entries (a report's objects) is
    // not shifted once per entry taken out.
    std::vector<TObject*> taken;
    // The predicate may delete the entry because remove_if applies it exactly once to each
    // element. The object is noted before its entry goes.
    auto kept = std::remove_if(items_.begin(), items_.end(), [&](Entry* e) {
        if (!drop(*e))
            return false;
        taken.push_back(e->object);
        delete e;
        return true;
    });
    // The tail past `kept` may still hold pointers to deleted entries. It is cut off before any
    // object is freed, so a destructor that searches the list meets only live entries.
    items_.erase(kept, items_.end());
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        delete *it;
}

void TscScript::AddRTTI()
{
    // The flag makes repeated calls harmless; ClearRTTI resets it, after which the modules can be
    // added afresh.
    if (ModulesAdded)
        return;
    const std::vector<TClass>* classes = GetRTTIModuleClasses();
    // Set around the whole loop, so that whatever a module's constructor declares is stamped as
    // the modules' and survives Clear. Afterwards the tag is nullptr whatever it was before: a
    // host sets its own tag after this call.
    AddedByTag = scModuleTag;
    try {
        if (classes) {
            // A copy: a module's constructor may not change the list under our feet.
            const std::vector<TClass> list = *classes;
            for (TClass cls : list) {
                if (!cls->Factory)
                    continue;
                // Module instances are listed under an empty name, only to be owned.
                // BelongsToModules recognises them by their type, as they carry no tag.
                AddItem("", cls->Factory(this));
            }
        }
    } catch (...) {
        AddedByTag = nullptr;
        ModulesAdded = true;   // so that ClearRTTI frees what was made
        throw;
    }
    AddedByTag = nullptr;
    ModulesAdded = true;
}

void TscScript::ClearRTTI()
{
    if (!ModulesAdded)
        return;
    FreeItemsWhere(BelongsToModules);
    ModulesAdded = false;
}

void TscScript::SetVariableValue(const String& name, const Variant& value)
{
    // Find also searches the parents, so an existing variable of an outer scope is written there.
    // Only a name unknown in the whole chain is declared, and then in this script.
    if (TscCustomVariable* item = Find(name))
        item->WriteValue(value);
    else
        AddVariable(name, "Variant", value);
}

namespace {

// The entry of the unit in the code-line register (names compare ignoring case), or
// nullptr.
template <class Units> auto* CodeLineUnitOf(Units& units, const String& unitName)
{
    for (auto& unit : units)
        if (SameText(unit.name, unitName))
            return &unit;
    // The cast gives both returns the same type, as `auto` needs: a pointer to const for a const
    // register, a plain one otherwise.
    return static_cast<decltype(&units.front())>(nullptr);
}

} // namespace

void TscScript::AddCodeLine(const String& unitName, const String& sourcePos)
{
    auto* unit = CodeLineUnitOf(codeLines_, unitName);
    if (!unit)
        unit = &codeLines_.emplace_back(CodeLineUnit{unitName, String(), {}});
    // "12:5" gives "12". Without a colon find returns npos and the whole text is kept.
    String line = sourcePos.substr(0, sourcePos.find(':'));
    // The set lets a line into the text only once: the positions "3:1", "3:9" and "4:1" leave
    // "3,4,". The text keeps the order in which the lines were first recorded.
    if (unit->lines.insert(line).second) {
        unit->text += line;
        unit->text += ',';
    }
}

bool TscScript::IsExecutableLine(Integer line, const String& unitName) const
{
    const auto* unit = CodeLineUnitOf(codeLines_, unitName);
    return unit && unit->lines.contains(IntToStr(line));
}

String TscScript::GetCodeLines(const String& unitName) const
{
    const auto* unit = CodeLineUnitOf(codeLines_, unitName);
    return unit ? unit->text : String();
}

void TscScript::AddConst(const String& name, const String& typeName, const Variant& value)
{
    // Parents are searched too, so a name declared in an outer scope also blocks the constant
    // here.
    if (Find(name))
        return;
    auto* item = new TscVariable(name, typeName, TypeCodeOfName(typeName, this));
    try {
        item->WriteValue(value);
    } catch (...) {
        // The item is not in the list yet, so nothing else would free it when the value is
        // refused.
        delete item;
        throw;
    }
    item->ReadOnly = true;
    AddItem(name, item);
}

void TscScript::AddEnumValues(const String& typeName, const String& names, bool asSet)
{
    // No check for an existing name here: a second declaration of the type or of a value hides the
    // earlier one.
    AddItem(typeName, new TscVariable(typeName, typeName, scEnum));
    TStringList list;
    list.SetCommaText(names);
    for (Integer i = 0; i < list.GetCount(); ++i) {
        const String name = Trim(list.Get(i));
        auto* item = new TscVariable(name, typeName, scEnum);
        // The mask keeps the shift count within 0..31. As a set, the name at index 3 gets 8 and
        // the one at index 32 gets 1 again; as a plain enumeration the index itself is the value.
        item->StoredValue = asSet ? Variant(static_cast<Integer>(1u << (i & 31))) : Variant(i);
        item->ReadOnly = true;
        AddItem(name, item);
    }
}

void TscScript::AddEnum(const String& typeName, const String& names)
{
    AddEnumValues(typeName, names, false);
}

void TscScript::AddEnumSet(const String& typeName, const String& names)
{
    AddEnumValues(typeName, names, true);
}

void TscScript::AddObject(const String& name, TObject* obj)
{
    AddVariable(name, obj ? obj->ClassName() : String("TObject"), VarFromObject(obj));
    // Runs even when AddVariable found the name taken and declared nothing: the object is the
    // host's either way. A null object gets a TObject variable but no registration.
    AddHostObject(obj);
}

void TscScript::AddHostObject(const TObject* obj)
{
    // Handle and tag together form the element, so an object registered under two tags stays a
    // host object until both registrations are dropped.
    if (obj)
        hostObjects_.insert({HandleOf(obj), AddedByTag});
}

bool TscScript::IsHostObject(const TObject* obj) const
{
    if (!obj)
        return false;
    const Cardinal handle = HandleOf(obj);
    // The search by handle alone matches a registration under any tag.
    for (const TscScript* s = this; s; s = s->ParentScript)
        if (s->hostObjects_.contains(handle))
            return true;
    return false;
}

TscScript* TscScript::MainScript()
{
    TscScript* s = this;
    while (s->ParentScript)
        s = s->ParentScript;
    return s;
}

void TscScript::AddMadeObject(const TObject* obj)
{
    if (!obj)
        return;
    // Kept by the main script: a procedure's local script makes objects the main block,
    // and every other procedure, may free.
    TscScript* main = MainScript();
    if (main != this) {
        main->AddMadeObject(obj);
        return;
    }
    // Objects freed by an owner leave their handles behind (handles are never reused):
    // swept when the set has doubled, so a script making and dropping objects in a loop
    // keeps no more than twice what lives.
    if (madeObjects_.size() >= 2 * madeSweptSize_ + 64) {
        // ObjectOf gives nullptr for the handle of an object that is gone, so only handles of
        // living objects are kept.
        std::erase_if(madeObjects_, [](Cardinal handle) { return !ObjectOf(handle); });
        // Sets the next threshold. The first sweep comes at 64 handles; if 10 survive it, the next
        // one comes at 2 * 10 + 64 = 84. The constant keeps a small set from being swept on nearly
        // every call.
        madeSweptSize_ = madeObjects_.size();
    }
    madeObjects_.insert(HandleOf(obj));
}

void TscScript::ForgetMadeObject(const TObject* obj)
{
    MainScript()->madeObjects_.erase(HandleOf(obj));
}

// The host's claim is tested first and wins even over an object the script made itself. Host
// objects are looked up from this scope upwards, made objects only in the main script, where
// AddMadeObject put them. obj must not be null, as the messages read its class name.
void TscScript::CheckMayFree(const TObject* obj)
{
    if (IsHostObject(obj))
        throw EInvalidOperation(Format(SHostObject, {obj->ClassName()}));
    if (!MainScript()->madeObjects_.contains(HandleOf(obj)))
        throw EInvalidOperation(Format(SNotMadeByScript, {obj->ClassName()}));
    if (TscCustomEvent::HandlerRunsWithin(obj))
        throw EInvalidOperation(Format(SObjectInEvent, {obj->ClassName()}));
}

TscClassVariable* TscScript::FindClass(const String& name) const
{
    // Gives nullptr also when the nearest item of that name is not a class, even if a class of the
    // name lies behind it.
    return dynamic_cast<TscClassVariable*>(Find(name));
}

TscClassVariable* TscScript::AddClass(TClass hostClass, const String& ancestorName)
{
    if (!hostClass || Find(hostClass->Name))
        return nullptr;
    auto* record = new TscClassVariable(hostClass, ancestorName, this);
    // Copied once, at registration. An ancestor declared later, or given its default property
    // later, does not reach this record, so ancestors should be complete first.
    if (const TscClassVariable* ancestor = FindClass(ancestorName))
        record->DefaultProperty = ancestor->DefaultProperty;
    AddItem(record->ItemName, record);
    return record;
}

void TscScript::AddFormObject(TComponent* component)
{
    if (!component)
        return;
    TscClassVariable* record = FindClass(component->ClassName());
    if (!record) {
        // The framework class it descends from, by name: TForm, TDataModule or TFrame.
        String ancestor;
        for (const char* name : {"TForm", "TDataModule", "TFrame"}) {
            // Walks from the component's own class up through its parents, once for each base
            // name, and stops at the first match.
            for (TClass c = component->ClassType(); c && ancestor.empty(); c = c->Parent)
                if (c->ClassNameIs(name))
                    ancestor = name;
            if (!ancestor.empty())
                break;
        }
        if (ancestor.empty())
            return;
        AddClass(component->ClassType(), ancestor);
        record = FindClass(component->ClassName());
        // AddClass refuses a name that any item already holds, so a variable with the name of this
        // class leaves no record, and the component is ignored.
        if (!record)
            return;
    }
    for (Integer i = 0; i < component->GetComponentCount(); ++i) {
        TComponent* owned = component->GetComponent(i);
        record->AddComponentMember(owned);
        // Marked as the host's, so that CheckMayFree stops the script from freeing a component its
        // form owns.
        AddHostObject(owned);
    }
    AddObject(component->GetName(), component);
}

void TscScript::AddVariable(const String& name, const String& typeName, const Variant& value)
{
    if (Find(name))
        return;
    auto* item = new TscVariable(name, typeName, TypeCodeOfName(typeName, this));
    try {
        item->WriteValue(value);
    } catch (...) {
        delete item;
        throw;
    }
    item->ValueEvent = OnGetVarValue;
    AddItem(name, item);
}

void TscScript::AddType(const String& typeName, TscVarType typeCode)
{
    if (Find(typeName))
        return;
    AddItem(typeName, new TscTypeVariable(typeName, "", typeCode));
}

TscMethodHelper* TscScript::AddMethodItem(const String& declaration, const String& category,
                                          const String& description)
{
    auto* method = new TscMethodHelper(declaration, this);
    method->CategoryName = category;
    method->DescriptionText = description.empty() ? method->ItemName : description;
    // The name comes out of the parsed declaration, not from the caller. There is no check for an
    // existing name: the newest registration comes first in the list.
    AddItem(method->ItemName, method);
    return method;
}

void TscScript::AddMethod(const String& declaration, const TscCallHandler& handler, const String& category,
                          const String& description)
{
    AddMethodItem(declaration, category, description)->CallHandler = handler;
}

void TscScript::AddMethodEx(const String& declaration, const TscCallHandlerEx& handler, const String& category,
                            const String& description)
{
    AddMethodItem(declaration, category, description)->CallHandlerEx = handler;
}

// ---------------------------------------------------------------------------------------
// Compiling and running

bool TscScript::Compile()
{
    ErrorText.clear();
    TscILParser parser(this);
    parser.ReuseReadings = true;
    parser.SelectLanguage(SyntaxType);
    // The second step builds the program from the intermediate form, so it runs only when the
    // first one succeeded.
    if (parser.MakeILScript(lines_->GetText()))
        parser.MakeScript();
    // Success is read from ErrorText, emptied above, so an error from either step counts.
    const bool ok = ErrorText.empty();
    if (ok)
        ErrorPosition.clear();
    return ok;
}

void TscScript::Execute()
{
    // A stop request left over from before the run is dropped here, so a Terminate called before
    // Execute does not prevent it.
    ResetRunFlags();
    Running = true;
    IsMainProgram = true;
    try {
        MainStatements->Execute();
    } catch (...) {
        ResetRunFlags();
        Running = false;
        throw;
    }
    ResetRunFlags();
    Running = false;
}

namespace {

// The elements of a one-dimensional Variant array; no arguments for any other value.
std::vector<Variant> ArgumentsOf(const Variant& args)
{
    std::vector<Variant> values;
    if (!VarIsArray(args))
        return values;
    // The array may start at any index; its lowest element becomes the first argument.
    for (Integer i = VarArrayLowBound(args, 1); i <= VarArrayHighBound(args, 1); ++i)
        values.push_back(args.GetElement({i}));
    return values;
}

} // namespace

Variant TscScript::CallFunction(const String& name, const Variant& args)
{
    auto* proc = dynamic_cast<TscProcVariable*>(FindLocal(name));
    if (!proc)
        return Null();
    return proc->Call(ArgumentsOf(args));
}

Variant TscScript::CallFunctionVar(const String& name, Variant& args)
{
    auto* proc = dynamic_cast<TscProcVariable*>(FindLocal(name));
    if (!proc)
        return Null();
    std::vector<Variant> finalValues;
    Variant result = proc->Call(ArgumentsOf(args), &finalValues);
    if (VarIsArray(args)) {
        const Integer low = VarArrayLowBound(args, 1);
        // Positions count from the array's own lower bound: in an array 1..3 element 1 receives
        // finalValues[0]. Elements beyond the returned values keep what they held.
        for (Integer i = low; i <= VarArrayHighBound(args, 1); ++i)
            if (static_cast<size_t>(i - low) < finalValues.size())
                args.PutElement({i}, finalValues[static_cast<size_t>(i - low)]);
    }
    return result;
}

namespace {

// The language name as part of an identifier: "C++Script" gives "CppScript".
String IdentifierPart(const String& name)
{
    String part;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            part += c;
        else if (c == '+')
            part += 'p';
    }
    return part;
}

// The text of a function that returns the expression, in the language; '' for a
// language that has no such form.
String EvaluationText(const String& language, const String& function, const String& expression)
{
    // The Pascal and C++ texts close with an empty main block, which Evaluate never executes; it
    // calls only the function. In C++Script "a + 1" becomes "Variant f() { return a + 1; } {}" for
    // a function f.
    if (SameText(language, "PascalScript"))
        return "function " + function + ": Variant; begin Result := " + expression + " end; begin end.";
    if (SameText(language, "C++Script"))
        return "Variant " + function + "() { return " + expression + "; } {}";
    if (SameText(language, "BasicScript"))
        return "function " + function + "\r\nreturn " + expression + "\r\nend function";
    if (SameText(language, "JScript"))
        return "function " + function + "() { return (" + expression + "); }";
    return String();
}

} // namespace

Variant TscScript::Evaluate(const String& expression)
{
    EvaluateFailed = false;
    // Inside a procedure its local script is the scope, so the expression sees the locals first
    // and the outer names through the parents.
    TscScript* context = ActiveProcScript ? ActiveProcScript : this;
    TscScript evaluator(nullptr);
    bool modules = false;
    for (const TscScript* s = context; s && !modules; s = s->ParentScript)
        modules = s->ModulesAdded;
    // Needed only when no scope on the chain has modules. It must precede the setting of
    // ParentScript: AddConst, AddType and AddClass skip names that Find sees in a parent, and
    // would then leave out declarations.
    if (!modules)
        evaluator.AddRTTI();
    // Besides name lookup, this link makes AddMadeObject record an object the expression
    // constructs in the main script, so the record outlives the evaluator.
    evaluator.ParentScript = context;
    evaluator.OnGetVarValue = context->OnGetVarValue;
    evaluator.ExtendedIdentChars = ExtendedIdentChars;
    evaluator.SyntaxType = SyntaxType;

    // The host hears nothing of the evaluation's lines.
    struct RunLineSilence {
        TscScript* script;
        TscRunLineEvent saved;
        // Puts the handler back on every way out: the early returns, the normal one and an
        // exception.
        ~RunLineSilence() { script->OnRunLine = saved; }
    } silence{this, OnRunLine};
    // NotifyRunLine climbs from the evaluator through its parents and would otherwise find this
    // handler.
    OnRunLine = nullptr;

    const String function = "scEvaluate" + IdentifierPart(SyntaxType);
    evaluator.GetLines()->SetText(EvaluationText(SyntaxType, function, expression));
    if (!evaluator.Compile()) {
        EvaluateFailed = true;
        return Variant(evaluator.ErrorText);
    }
    // Looked up locally, so that only the function just compiled can be found, not a namesake
    // further up.
    auto* proc = dynamic_cast<TscProcVariable*>(evaluator.FindLocal(function));
    if (!proc) {
        EvaluateFailed = true;
        return Variant(SIdUndeclared + "'" + function + "'");
    }
    return proc->Call({});
}

void TscScript::Terminate()
{
    ExitRequested = true;
    Stopped = true;
    // A procedure's body runs in its own local script with flags of its own. The call recurses, so
    // procedures nested in procedures are reached too.
    for (const auto& e : items_)
        if (auto* proc = dynamic_cast<TscProcVariable*>(e->object))
            proc->LocalScript->Terminate();
}

TStrings* TscScript::GetLines() const
{
    return lines_.get();
}

void TscScript::SetLines(TStrings* value)
{
    if (value)
        lines_->Assign(*value);
    else
        lines_->Clear();
}

// ---------------------------------------------------------------------------------------
// Module classes

namespace {

// A null list has two meanings: not created yet, or shut down. `freed` tells them apart.
struct ModuleClassList {
    std::unique_ptr<std::vector<TClass>> list;
    bool freed = false;
};

ModuleClassList& ModuleClasses()
{
    // Built on first use, so classes can be registered during static initialisation, whatever the
    // order of the source files.
    static ModuleClassList classes;
    return classes;
}

} // namespace

std::vector<TClass>* GetRTTIModuleClasses()
{
    ModuleClassList& m = ModuleClasses();
    // The list starts with the system functions. AddRTTI creates modules in list order, so a
    // function registered by a later module hides a system function of the same name.
    if (!m.list && !m.freed)
        m.list = std::make_unique<std::vector<TClass>>(1, TscSysFunctions::StaticClass());
    return m.list.get();
}

void RegisterRTTIModuleClass(TClass cls)
{
    std::vector<TClass>* list = GetRTTIModuleClasses();
    // After the shut-down there is no list, and the registration is silently dropped.
    if (list && std::find(list->begin(), list->end(), cls) == list->end())
        list->push_back(cls);
}

void UnregisterRTTIModuleClass(TClass cls)
{
    // Reads the list directly, because GetRTTIModuleClasses would create it just to remove
    // something from it.
    std::vector<TClass>* list = ModuleClasses().list.get();
    if (list)
        list->erase(std::remove(list->begin(), list->end(), cls), list->end());
}

namespace plat {

void OpenRTTIModuleClasses()
{
    // Only lifts the ban. The next request builds a new list with the system functions alone;
    // classes registered before the shut-down must register again.
    ModuleClasses().freed = false;
}

void FreeRTTIModuleClasses()
{
    ModuleClassList& m = ModuleClasses();
    // Pointers handed out earlier by GetRTTIModuleClasses are invalid from here on.
    m.list.reset();
    m.freed = true;
}

} // namespace plat
