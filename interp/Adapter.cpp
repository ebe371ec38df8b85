/*
 * Keeps the registry that a Pascal script interpreter resolves names against: native units,
 * classes, methods, routines, records, constants and events on one side, and the units, functions,
 * classes and variables of the script on the other. The Add methods build an item with the small
 * factories at the top, hand it to the list for its kind, and clear sorted_ when that list is one
 * that Sort orders. Sort must have run since the last such registration before Find may search by
 * halves; IndexOf and FindFirst scan and work in whatever order the list has. Class parents can be
 * overridden by registration, and both the method order and the inheritance test follow those
 * overrides. One adapter can be copied into another, and a single global one is created and freed
 * on request.
 */
#include "interp/Adapter.h"

#include "interp/Errors.h"
#include "interp/Tokenizer.h"
#include "platform/core/Strings.h"

#include <algorithm>

namespace {

// Null until CreatePasInterpreterGlobalAdapter runs and again after
// FreePasInterpreterGlobalAdapter.
std::unique_ptr<TPasInterpreterAdapter> gGlobalAdapter;

// A registration's parameter types in the item's fixed table; error 2 beyond it.
TPasParamTypes ParamTable(const String& name, const std::vector<Word>& types)
{
    // This test has to come before the copy: std::copy writes as many entries as the vector holds,
    // and the table has a fixed size.
    if (types.size() > size_t(PasMaxItems))
        PasTooManyParameters(name, -1);
    // The braces zero the table, so the entries after the last given type read as 0.
    TPasParamTypes table{};
    std::copy(types.begin(), types.end(), table.begin());
    return table;
}

// Fills the part of a descriptor that DLL functions and script functions have in common. Parameter
// names, result data type and source positions are set afterwards by AddSourceFunctionEx. The
// count is stored as given and isn't derived from the length of paramTypes.
TPasInterpreterFunDesc Descriptor(const String& unit, const String& name, Integer paramCount,
                                  const std::vector<Word>& paramTypes, Word resultType)
{
    TPasInterpreterFunDesc d;
    d.UnitName = unit;
    d.Identifier = name;
    d.ParamCount = paramCount;
    d.ParamTypes = ParamTable(name, paramTypes);
    d.ResultType = resultType;
    return d;
}

// The table's first `count` entries, for registering an item anew.
std::vector<Word> ParamVector(const TPasParamTypes& table, Integer count)
{
    // The count is clamped at both ends, so a negative one gives an empty vector and one above
    // PasMaxItems gives the whole table. With a count of 2 the first two types are returned, and
    // ParamTable later fills the rest with zeros again.
    return std::vector<Word>(table.begin(), table.begin() + Max(0, Min(count, PasMaxItems)));
}

// A new registry item under a unit and a name.
template <class T>
std::unique_ptr<T> NewItem(const String& unit, const String& name, void* data)
{
    auto item = std::make_unique<T>();
    item->UnitName = unit;
    item->Identifier = name;
    // The pointer is stored as given for the registrant's own use; no code here reads through it
    // or frees it.
    item->Data = data;
    return item;
}

// A method, routine or record member with its parameters.
template <class T>
std::unique_ptr<T> NewMethod(const String& unit, const String& name, Integer paramCount,
                             const std::vector<Word>& paramTypes, Word resultType, void* data)
{
    auto m = NewItem<T>(unit, name, data);
    m->ParamCount = paramCount;
    m->ParamTypes = ParamTable(name, paramTypes);
    m->ResultType = resultType;
    return m;
}

// Class members are told apart by their class, so the unit name stays empty and ClassRef carries
// the link.
std::unique_ptr<TPasInterpreterMethod> NewClassMethod(TClass cls, const String& name, Integer paramCount,
                                                      const std::vector<Word>& paramTypes, Word resultType,
                                                      void* data)
{
    auto m = NewMethod<TPasInterpreterMethod>(String(), name, paramCount, paramTypes, resultType, data);
    m->ClassRef = cls;
    return m;
}

} // namespace

// ---- lists -------------------------------------------------------------------------------

template <class T>
void TPasInterpreterIdentifierList<T>::Sort()
{
    // The sort must be stable: items of equal name keep their registration order, which lets
    // IndexOf, walking from the end, still meet the newest one first after sorting.
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        return CompareIdentifiers(a->Identifier, b->Identifier) < 0;
    });
}

// Binary search, valid only while the list is sorted by identifier. On a hit Index is the first of
// the equal names; on a miss it is the place where the name would be inserted, which may be one
// past the end. For the names A, C, C, E, searching C gives true and 1, and searching D gives
// false and 3. An empty list gives false and 0.
template <class T>
bool TPasInterpreterIdentifierList<T>::Find(const String& Name, Integer& Index) const
{
    auto it = std::lower_bound(items_.begin(), items_.end(), Name, [](const auto& item, const String& name) {
        return CompareIdentifiers(item->Identifier, name) < 0;
    });
    Index = Integer(it - items_.begin());
    return it != items_.end() && CompareIdentifiers((*it)->Identifier, Name) == 0;
}

// Scans from the end, so the last matching item wins and a later registration hides an earlier
// one. An empty UnitName matches items of every unit. Order by name isn't required. The list keeps
// ownership of the returned item; no match gives null.
template <class T>
T* TPasInterpreterIdentifierList<T>::IndexOf(const String& UnitName, const String& Identifier) const
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (SameIdentifier((*it)->Identifier, Identifier) &&
            (UnitName.empty() || SameIdentifier((*it)->UnitName, UnitName)))
            return it->get();
    return nullptr;
}

// Scans from the front and ignores the unit, so among equal names the first wins, the reverse of
// IndexOf.
template <class T>
T* TPasInterpreterIdentifierList<T>::FindFirst(const String& Identifier) const
{
    for (const auto& item : items_)
        if (SameIdentifier(item->Identifier, Identifier))
            return item.get();
    return nullptr;
}

// Orders by name and then by class depth, so that a walk over equal names starting at the index
// from Find meets an override in a descendant before the member of its ancestor. The tree is
// passed in because depth has to follow registered parents, not just the ones built into the
// classes.
void TPasInterpreterMethodList::Sort(const TPasInterpreterAdapter& Tree)
{
    // Counts the steps from a class up to the root: a class without a parent has depth 1, its
    // child 2, and a null class 0. The registered parent links must end at a null parent, since a
    // cycle would keep this loop running.
    const auto depth = [&Tree](TClass cls) {
        Integer d = 0;
        for (; cls; cls = Tree.ClassParent(cls))
            ++d;
        return d;
    };
    // Among equal names the deeper class first: a descendant is always deeper than its
    // ancestors, and unrelated classes keep their registration order.
    std::stable_sort(items_.begin(), items_.end(), [&depth](const auto& a, const auto& b) {
        const Integer c = CompareIdentifiers(a->Identifier, b->Identifier);
        if (c != 0)
            return c < 0;
        // Greater depth sorts first. If a class of depth 2 and its child of depth 3 both register
        // Name, the child's entry comes first, whichever was registered earlier.
        return depth(a->ClassRef) > depth(b->ClassRef);
    });
}

// ---- variables ---------------------------------------------------------------------------

void TPasInterpreterVarList::AddVar(const String& UnitName, const String& Identifier,
                                    const String& TypeName, Word TypeCode, const Variant& Value,
                                    const PasDataTypeRef&)
{
    // The check uses the matching rule of FindVar: a variable added with an empty unit name
    // clashes with the same name in any unit, while one added with a unit clashes only within that
    // unit.
    if (FindVar(UnitName, Identifier))
        PasInterpreterErrorN(111, -1, Identifier);
    auto var = std::make_unique<TPasInterpreterVar>();
    var->UnitName = UnitName;
    var->Identifier = Identifier;
    var->TypeName = TypeName;
    var->TypeCode = TypeCode;
    CopyValue(var->Value, Value);
    vars_.push_back(std::move(var));
}

// Searches from the newest variable back, with an empty UnitName matching any unit. The variables
// are held by unique_ptr, so the returned pointer survives growth of the vector and ends only when
// the variable is deleted or the list is cleared.
TPasInterpreterVar* TPasInterpreterVarList::FindVar(const String& UnitName, const String& Identifier)
{
    for (auto it = vars_.rbegin(); it != vars_.rend(); ++it)
        if (SameIdentifier((*it)->Identifier, Identifier) &&
            (UnitName.empty() || SameIdentifier((*it)->UnitName, UnitName)))
            return it->get();
    return nullptr;
}

// Removes the one variable that FindVar picks, compared by address, so older variables of the same
// name in other units stay. With an empty unit name that is the newest match; an unknown name
// changes nothing.
void TPasInterpreterVarList::DeleteVar(const String& UnitName, const String& Identifier)
{
    if (TPasInterpreterVar* var = FindVar(UnitName, Identifier))
        std::erase_if(vars_, [var](const auto& v) { return v.get() == var; });
}

// Reads a variable either by its plain name or qualified by its unit. A false result means that
// the name isn't a variable of this list, and Value is then left untouched.
bool TPasInterpreterVarList::GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args)
{
    String unit;
    // A target is accepted only when it is a script unit, as in Unit.Name. Any other object before
    // the dot is refused, so a property isn't mistaken for a variable of the same name.
    if (Args.HasTarget()) {
        auto* srcUnit = dynamic_cast<TPasInterpreterSrcUnit*>(Args.Obj);
        if (!srcUnit || Args.ObjType != PasObjectVarType())
            return false;
        unit = srcUnit->Identifier;
    }
    // Without a target the unit is still empty here, so the newest variable of that name in any
    // unit is read.
    TPasInterpreterVar* var = FindVar(unit, Identifier);
    if (!var)
        return false;
    CopyValue(Value, var->Value);
    return true;
}

// Assigns by plain name only; a target makes it return false without a search. The stored value
// takes the declared type of the variable, not the type of the incoming value.
bool TPasInterpreterVarList::SetValue(const String& Identifier, const Variant& Value,
                                      TPasInterpreterArgs& Args)
{
    if (Args.HasTarget())
        return false;
    TPasInterpreterVar* var = FindVar(String(), Identifier);
    if (!var)
        return false;
    // A by-reference parameter converts to its type without the flag; "any" (0 and 12,
    // also by reference) takes every value as it is.
    var->Changing();
    // The flag has to go before the comparison: a by-reference string parameter carries varString
    // with PasVarByRef set and would otherwise never equal the type of a string value.
    const Word type = Word(var->TypeCode & ~PasVarByRef);
    if (type == varEmpty || type == varVariant || type == Value.Type()) {
        AssignValue(var->Value, Value);
    } else {
        // Conversion goes into a temporary, so the variable still holds its old value while
        // TypedConvert works. Assigning an integer to a string variable, for example, stores the
        // converted string.
        Variant converted;
        TypedConvert(Value, type, converted);
        AssignValue(var->Value, converted);
    }
    return true;
}

// Must run before the value is overwritten, as SetValue does, because it saves the old text for
// the loans still open on this variable. Loans form a chain through outer_, and the walk covers
// them all, the nested ones included.
void TPasInterpreterVar::Changing()
{
    for (TPasTextLoan* loan = Loans; loan; loan = loan->outer_)
        if (!loan->changed_) {
            // The payload is dereferenced without a test, so a loan that isn't marked yet requires
            // that the variable still holds text.
            loan->original_ = *Value.TextPayload();
            // The mark makes the first copy final. With one loan open on "ab", assigning "cd" and
            // then "ef" leaves original_ at "ab". It also keeps the payload from being read again
            // once an untyped variable holds something other than text.
            loan->changed_ = true;
        }
}

// Needs both a string in the variable now and a declared type that lets a string stay one. A
// variant that currently holds 5 fails the first test; a variable declared with a numeric type
// fails the second.
bool TPasInterpreterVar::HoldsText() const
{
    const Word type = Word(TypeCode & ~PasVarByRef);
    return Value.Type() == varString && (type == varEmpty || type == varVariant || type == varString);
}

// ---- the adapter ----------------------------------------------------------------------------

TPasInterpreterAdapter::TPasInterpreterAdapter(TPasInterpreterExpression* Owner) : owner_(Owner) {}

TPasInterpreterAdapter::~TPasInterpreterAdapter()
{
    Clear();
}

// Marks the sorted lists as stale. Callers that add to a list Sort doesn't touch have no need to
// call it.
void TPasInterpreterAdapter::Registered(bool sortedList)
{
    if (sortedList)
        sorted_ = false;
}

// Drops what came from script source and leaves the native registrations and sorted_ alone.
// Pointers obtained from FindVar or FindScriptClass are invalid afterwards.
void TPasInterpreterAdapter::ClearScriptItems()
{
    srcUnitList_.Clear();
    srcFunctionList_.Clear();
    srcClassList_.Clear();
    srcVarList_.Clear();
}

void TPasInterpreterAdapter::ClearNativeItems()
{
    nativeUnitList_.Clear();
    getList_.Clear();
    setList_.Clear();
    indexedGetList_.Clear();
    indexedSetList_.Clear();
    defaultGetList_.Clear();
    defaultSetList_.Clear();
    intfGetList_.Clear();
    directGetList_.Clear();
    classList_.Clear();
    classParents_.clear();
    constList_.Clear();
    functionList_.Clear();
    // Records are shared references, so this releases only the hold of the adapter; a record still
    // referenced elsewhere lives on.
    recordList_.clear();
    recordGetList_.Clear();
    recordSetList_.Clear();
    getHooks_.clear();
    setHooks_.clear();
    dllFunctionList_.Clear();
    eventHandlerList_.Clear();
    namedEventList_.Clear();
    // Empty lists are in order by definition, so no Sort is due until the next registration.
    sorted_ = true;
}

void TPasInterpreterAdapter::Clear()
{
    ClearScriptItems();
    ClearNativeItems();
}

// Puts the lists meant for binary search in order. The method lists also take the adapter, for
// class depths. Default members, direct methods, record members, DLL functions and events aren't
// sorted and keep their registration order, so Find must not be used on them.
void TPasInterpreterAdapter::Sort()
{
    constList_.Sort();
    classList_.Sort();
    functionList_.Sort(*this);
    getList_.Sort(*this);
    setList_.Sort(*this);
    indexedGetList_.Sort(*this);
    indexedSetList_.Sort(*this);
    intfGetList_.Sort();
    sorted_ = true;
}

// Appends copies of the native registrations of Source to what is already here; nothing is cleared
// first, and script units, functions, classes and variables aren't copied. Going through the Add
// methods creates separate items and marks the sorted lists stale, so Sort is needed afterwards.
// Assigning an adapter to itself has to be refused, because the loops would append to the very
// lists they walk.
void TPasInterpreterAdapter::Assign(const TPasInterpreterAdapter& Source)
{
    if (&Source == this)
        return;
    for (const auto& m : Source.getList_)
        AddGetEx(m->ClassRef, m->Identifier, m->Getter, m->ParamCount,
                 ParamVector(m->ParamTypes, m->ParamCount), m->ResultType, m->Data);
    for (const auto& m : Source.setList_)
        AddSetEx(m->ClassRef, m->Identifier, m->Setter, m->ParamCount,
                 ParamVector(m->ParamTypes, m->ParamCount), m->Data);
    for (const auto& m : Source.indexedGetList_)
        AddIndexedGetEx(m->ClassRef, m->Identifier, m->Getter, m->ParamCount,
                        ParamVector(m->ParamTypes, m->ParamCount), m->ResultType, m->Data);
    for (const auto& m : Source.indexedSetList_)
        AddIndexedSetEx(m->ClassRef, m->Identifier, m->Setter, m->ParamCount,
                        ParamVector(m->ParamTypes, m->ParamCount), m->Data);
    for (const auto& m : Source.defaultGetList_)
        AddDefaultGetEx(m->ClassRef, m->Getter, m->ParamCount, ParamVector(m->ParamTypes, m->ParamCount),
                        m->ResultType, m->Data);
    for (const auto& m : Source.defaultSetList_)
        AddDefaultSetEx(m->ClassRef, m->Setter, m->ParamCount, ParamVector(m->ParamTypes, m->ParamCount),
                        m->Data);
    for (const auto& m : Source.intfGetList_)
        AddIntfGet(m->IID, m->Identifier, m->Getter, m->ParamCount, ParamVector(m->ParamTypes, m->ParamCount),
                   m->ResultType, m->Data);
    for (const auto& d : Source.directGetList_)
        AddDirectGetEx(d->ClassRef, d->Identifier, d->Code, d->ParamCount,
                       ParamVector(d->ParamTypes, d->ParamCount), d->ResultType, d->CallConvention, d->Data);
    for (const auto& f : Source.functionList_)
        AddFunctionEx(f->UnitName, f->Identifier, f->Getter, f->ParamCount,
                      ParamVector(f->ParamTypes, f->ParamCount), f->ResultType, f->Data);
    for (const auto& u : Source.nativeUnitList_)
        AddNativeUnitEx(u->Identifier, u->Data);
    for (const auto& c : Source.classList_)
        AddClassEx(c->UnitName, c->ClassRef, c->Identifier, c->Data);
    for (const auto& [cls, parent] : Source.classParents_)
        AddClassParent(cls, parent);
    for (TClass cls : Source.unpublishedClasses_)
        AddUnpublishedClass(cls);
    for (const auto& c : Source.constList_)
        AddConstEx(c->UnitName, c->Identifier, c->Value, c->Data);
    // Records must be copied before their getters and setters below, which look their record up by
    // name in this adapter.
    for (const auto& r : Source.recordList_)
        AddRecordEx(r->UnitName, r->Identifier, r->RecordSize, r->Fields, r->CreateFunc, r->DestroyFunc,
                    r->CopyFunc, r->Data);
    // The member is bound again by the name of its record, so it points at the record held here
    // and not at the one in Source. Members whose record was never resolved have no name to search
    // by and are left out.
    for (const auto& m : Source.recordGetList_)
        if (m->RecordDesc)
            AddRecordGetEx(m->UnitName, m->RecordDesc->Identifier, m->Identifier, m->Getter, m->ParamCount,
                           ParamVector(m->ParamTypes, m->ParamCount), m->ResultType, m->Data);
    for (const auto& m : Source.recordSetList_)
        if (m->RecordDesc)
            AddRecordSetEx(m->UnitName, m->RecordDesc->Identifier, m->Identifier, m->Setter, m->ParamCount,
                           ParamVector(m->ParamTypes, m->ParamCount), m->Data);
    // The unit name and the signature are taken from the descriptor, the rest from the item
    // itself; AddDllFunctionEx stores the unit in both.
    for (const auto& e : Source.dllFunctionList_)
        AddDllFunctionEx(e->FunDesc.UnitName, e->Identifier, e->DllInstance, e->DllName, e->FunctionName,
                         e->FunctionIndex, e->FunDesc.ParamCount,
                         ParamVector(e->FunDesc.ParamTypes, e->FunDesc.ParamCount), e->FunDesc.ResultType,
                         e->Data);
    for (const auto& e : Source.eventHandlerList_)
        AddEventHandlerEx(e->UnitName, e->Identifier, e->EventClass, e->Code, e->Data);
    for (const auto& n : Source.namedEventList_)
        AddNamedEventEx(n->UnitName, n->ClassRef, n->Identifier, n->Data);
    for (const auto& h : Source.getHooks_)
        AddGetHook(h);
    for (const auto& h : Source.setHooks_)
        AddSetHook(h);
}

// Adds a script unit or completes one that was entered without source. The name is looked up
// first, so a unit gets a single entry however often it is added.
void TPasInterpreterAdapter::AddSourceUnitEx(const String& Identifier, const String& Source,
                                             const String& UsesList, void* Data)
{
    TPasInterpreterSrcUnit* unit = srcUnitList_.FindFirst(Identifier);
    if (!unit) {
        auto item = std::make_unique<TPasInterpreterSrcUnit>();
        // The raw pointer stays valid after the move, since only ownership passes to the list and
        // the object stays where it is.
        unit = item.get();
        srcUnitList_.Add(std::move(item));
    }
    // The first non-empty source wins: adding the same unit again changes neither its text nor its
    // uses list nor its data.
    if (unit->Source && !unit->Source->empty())
        return;
    std::vector<String> uses;
    for (Integer i = 0;; ++i) {
        // Pieces are read one by one and trimmed, so "A, B" gives A and B. The first blank piece
        // ends the list, and names after it aren't read.
        const String piece = Trim(NthSubString(UsesList, i, ","));
        if (piece.empty())
            break;
        // Tested after the check for a blank piece, so exactly PasMaxItems units are accepted and
        // the error comes with the next one.
        if (i == PasMaxItems)
            PasTooManyUnits(Identifier, -1);
        uses.push_back(piece);
    }
    unit->Identifier = Identifier;
    // Held as a shared constant string, so a holder of the reference keeps the text alive even
    // after the unit is cleared.
    unit->Source = std::make_shared<const String>(Source);
    unit->Data = Data;
    unit->UsesList = std::move(uses);
}

void TPasInterpreterAdapter::AddNativeUnitEx(const String& Identifier, void* Data)
{
    nativeUnitList_.Add(NewItem<TPasInterpreterIdentifier>(String(), Identifier, Data));
}

void TPasInterpreterAdapter::AddClassEx(const String& UnitName, TClass ClassType, const String& Identifier,
                                        void* Data)
{
    auto item = NewItem<TPasInterpreterClass>(UnitName, Identifier, Data);
    item->ClassRef = ClassType;
    classList_.Add(std::move(item));
    Registered(true);
}

void TPasInterpreterAdapter::AddClassParent(TClass ClassType, TClass Parent)
{
    classParents_.emplace_back(ClassType, Parent);
    // No list item is added, but a new link changes the class depths by which the methods are
    // ordered, so the order is stale all the same.
    Registered(true);
}

void TPasInterpreterAdapter::AddUnpublishedClass(TClass ClassType)
{
    unpublishedClasses_.push_back(ClassType);
    Registered(true);
}

// A registered link takes precedence over the parent stored in the class, and the first link
// registered for a class wins. Registering a null parent makes the class a root. ClassType must
// not be null, because it is dereferenced when no link matches.
TClass TPasInterpreterAdapter::ClassParent(TClass ClassType) const
{
    for (const auto& [cls, parent] : classParents_)
        if (cls == ClassType)
            return parent;
    return ClassType->Parent;
}

// Follows ClassParent and thus the registered links. A class counts as its own ancestor; a null
// Cls or a null Ancestor gives false.
bool TPasInterpreterAdapter::ClassInheritsFrom(TClass Cls, TClass Ancestor) const
{
    for (; Cls; Cls = ClassParent(Cls))
        if (Cls == Ancestor)
            return true;
    return false;
}

void TPasInterpreterAdapter::AddGetEx(TClass ClassType, const String& Identifier, TPasInterpreterGetter Func,
                                      Integer ParamCount, const std::vector<Word>& ParamTypes,
                                      Word ResultType, void* Data)
{
    // The item is complete before it enters the list, so too many parameter types are reported
    // before the registry changes.
    auto m = NewClassMethod(ClassType, Identifier, ParamCount, ParamTypes, ResultType, Data);
    m->Getter = Func;
    getList_.Add(std::move(m));
    Registered(true);
}

void TPasInterpreterAdapter::AddSetEx(TClass ClassType, const String& Identifier, TPasInterpreterSetter Func,
                                      Integer ParamCount, const std::vector<Word>& ParamTypes, void* Data)
{
    // A setter yields no value, so its result type is stored as 0.
    auto m = NewClassMethod(ClassType, Identifier, ParamCount, ParamTypes, 0, Data);
    m->Setter = Func;
    setList_.Add(std::move(m));
    Registered(true);
}

void TPasInterpreterAdapter::AddIndexedGetEx(TClass ClassType, const String& Identifier,
                                             TPasInterpreterGetter Func, Integer ParamCount,
                                             const std::vector<Word>& ParamTypes, Word ResultType,
                                             void* Data)
{
    auto m = NewClassMethod(ClassType, Identifier, ParamCount, ParamTypes, ResultType, Data);
    m->Getter = Func;
    indexedGetList_.Add(std::move(m));
    Registered(true);
}

void TPasInterpreterAdapter::AddIndexedSetEx(TClass ClassType, const String& Identifier,
                                             TPasInterpreterSetter Func, Integer ParamCount,
                                             const std::vector<Word>& ParamTypes, void* Data)
{
    auto m = NewClassMethod(ClassType, Identifier, ParamCount, ParamTypes, 0, Data);
    m->Setter = Func;
    indexedSetList_.Add(std::move(m));
    Registered(true);
}

// Interface members are keyed by IID instead of a class. They have no depth, so their list is
// sorted by name alone and equal names keep their registration order.
void TPasInterpreterAdapter::AddIntfGet(const TGUID& IID, const String& Identifier, TPasInterpreterGetter Func,
                                        Integer ParamCount, const std::vector<Word>& ParamTypes, Word ResultType,
                                        void* Data)
{
    auto m = NewMethod<TPasInterpreterIntfMethod>(String(), Identifier, ParamCount, ParamTypes, ResultType, Data);
    m->IID = IID;
    m->Getter = Func;
    intfGetList_.Add(std::move(m));
    Registered(true);
}

// A default member is stored under an empty name and has to be found by its class.
void TPasInterpreterAdapter::AddDefaultGetEx(TClass ClassType, TPasInterpreterGetter Func, Integer ParamCount,
                                             const std::vector<Word>& ParamTypes, Word ResultType, void* Data)
{
    auto m = NewClassMethod(ClassType, String(), ParamCount, ParamTypes, ResultType, Data);
    m->Getter = Func;
    // Sort leaves this list alone, so sorted_ isn't cleared here, nor for the default setters.
    defaultGetList_.Add(std::move(m));
}

void TPasInterpreterAdapter::AddDefaultSetEx(TClass ClassType, TPasInterpreterSetter Func, Integer ParamCount,
                                             const std::vector<Word>& ParamTypes, void* Data)
{
    auto m = NewClassMethod(ClassType, String(), ParamCount, ParamTypes, 0, Data);
    m->Setter = Func;
    defaultSetList_.Add(std::move(m));
}

// Routines share the item type and the list type of methods, but no class is set on them here;
// they carry a unit name instead.
void TPasInterpreterAdapter::AddFunctionEx(const String& UnitName, const String& Identifier,
                                           TPasInterpreterGetter Func, Integer ParamCount,
                                           const std::vector<Word>& ParamTypes, Word ResultType, void* Data)
{
    auto m = NewMethod<TPasInterpreterMethod>(UnitName, Identifier, ParamCount, ParamTypes, ResultType, Data);
    m->Getter = Func;
    functionList_.Add(std::move(m));
    Registered(true);
}

// Stores a code address with its calling convention in place of a getter. The convention,
// parameter types and result type have to describe that code exactly, as they are the only account
// of its signature kept here.
void TPasInterpreterAdapter::AddDirectGetEx(TClass ClassType, const String& Identifier,
                                            TPasDirectMethod MethodCode, Integer ParamCount,
                                            const std::vector<Word>& ParamTypes, Word ResultType,
                                            Byte CallConvention, void* Data)
{
    auto d = NewMethod<TPasInterpreterDMethod>(String(), Identifier, ParamCount, ParamTypes, ResultType, Data);
    d->ClassRef = ClassType;
    d->Code = MethodCode;
    d->CallConvention = CallConvention;
    directGetList_.Add(std::move(d));
}

void TPasInterpreterAdapter::AddRecordEx(const String& UnitName, const String& Identifier, Integer RecordSize,
                                         const std::vector<TPasInterpreterRecField>& Fields,
                                         TPasRecordCreate CreateFunc, TPasRecordDestroy DestroyFunc,
                                         TPasRecordCopy CopyFunc, void* Data)
{
    auto record = std::make_shared<TPasInterpreterRecord>(Identifier, RecordSize, CreateFunc, DestroyFunc,
                                                          CopyFunc, Data);
    record->UnitName = UnitName;
    // Fields go in one at a time through AddField, in the order given, before the record is shared
    // through the list.
    for (const TPasInterpreterRecField& f : Fields)
        record->AddField({f.Identifier, f.Offset, f.TypeCode, nullptr});
    AddRecordType(std::move(record));
}

// Adds without looking for the name. As FindRecord searches from the front, an earlier record of
// the same name stays the one found, unlike the lists searched with IndexOf.
void TPasInterpreterAdapter::AddRecordType(PasRecordRef Record)
{
    recordList_.push_back(std::move(Record));
}

// The record should be registered before its members. Its name is resolved once, here; an unknown
// name raises no error but leaves RecordDesc null, and registering the record later doesn't repair
// the link.
void TPasInterpreterAdapter::AddRecordGetEx(const String& UnitName, const String& RecordType,
                                            const String& Identifier, TPasInterpreterGetter Func,
                                            Integer ParamCount, const std::vector<Word>& ParamTypes,
                                            Word ResultType, void* Data)
{
    auto m = NewMethod<TPasInterpreterRecMethod>(UnitName, Identifier, ParamCount, ParamTypes, ResultType, Data);
    m->RecordDesc = FindRecord(RecordType);
    m->Getter = Func;
    recordGetList_.Add(std::move(m));
}

void TPasInterpreterAdapter::AddRecordSetEx(const String& UnitName, const String& RecordType,
                                            const String& Identifier, TPasInterpreterSetter Func,
                                            Integer ParamCount, const std::vector<Word>& ParamTypes, void* Data)
{
    auto m = NewMethod<TPasInterpreterRecMethod>(UnitName, Identifier, ParamCount, ParamTypes, 0, Data);
    // Resolved once by name, under the same rule as for record getters: null if the record isn't
    // registered yet.
    m->RecordDesc = FindRecord(RecordType);
    m->Setter = Func;
    recordSetList_.Add(std::move(m));
}

void TPasInterpreterAdapter::AddConstEx(const String& UnitName, const String& Identifier, const Variant& Value,
                                        void* Data)
{
    auto c = NewItem<TPasInterpreterConst>(UnitName, Identifier, Data);
    c->Value = Value;
    constList_.Add(std::move(c));
    Registered(true);
}

void TPasInterpreterAdapter::AddDllFunctionEx(const String& UnitName, const String& Identifier,
                                              Cardinal DllInstance, const String& DllName,
                                              const String& FunctionName, Integer FunctionIndex,
                                              Integer ParamCount, const std::vector<Word>& ParamTypes,
                                              Word ResultType, void* Data)
{
    auto e = NewItem<TPasInterpreterExtFun>(UnitName, Identifier, Data);
    e->DllInstance = DllInstance;
    e->DllName = DllName;
    e->FunctionName = FunctionName;
    e->FunctionIndex = FunctionIndex;
    // Unit and name are repeated in the descriptor, so it can be used without the item around it.
    e->FunDesc = Descriptor(UnitName, Identifier, ParamCount, ParamTypes, ResultType);
    dllFunctionList_.Add(std::move(e));
}

// Registers a function written in script by its signature and its start and end positions in the
// source. The list isn't sorted; IndexOf lets a later function of the same name win.
void TPasInterpreterAdapter::AddSourceFunctionEx(const String& UnitName, const String& Identifier,
                                                 Integer PosBeg, Integer PosEnd, Integer ParamCount,
                                                 const std::vector<Word>& ParamTypes,
                                                 const std::vector<String>& ParamNames, Word ResultType,
                                                 const PasDataTypeRef& ResultDataType, void* Data)
{
    auto f = NewItem<TPasInterpreterSrcFun>(UnitName, Identifier, Data);
    f->FunDesc = Descriptor(UnitName, Identifier, ParamCount, ParamTypes, ResultType);
    TPasInterpreterFunDesc& d = f->FunDesc;
    // Names are checked apart from the types, because the two vectors may differ in length and
    // each is copied into its own fixed table. With fewer names than types the remaining names
    // keep their default.
    if (ParamNames.size() > size_t(PasMaxItems))
        PasTooManyParameters(Identifier, -1);
    std::copy(ParamNames.begin(), ParamNames.end(), d.ParamNames.begin());
    d.ResultDataType = ResultDataType;
    d.PosBeg = PosBeg;
    d.PosEnd = PosEnd;
    srcFunctionList_.Add(std::move(f));
}

void TPasInterpreterAdapter::AddEventHandlerEx(const String& UnitName, const String& Identifier,
                                               TClass EventClass, const String& Code, void* Data)
{
    auto e = NewItem<TPasInterpreterEventDesc>(UnitName, Identifier, Data);
    e->EventClass = EventClass;
    e->Code = Code;
    eventHandlerList_.Add(std::move(e));
}

void TPasInterpreterAdapter::AddNamedEventEx(const String& UnitName, TClass ClassType,
                                             const String& Identifier, void* Data)
{
    // A class item serves here as a plain pair of class and event name; it goes to the list of
    // named events and isn't registered as a class.
    auto n = NewItem<TPasInterpreterClass>(UnitName, Identifier, Data);
    n->ClassRef = ClassType;
    namedEventList_.Add(std::move(n));
}

// Script variables keep their own list and search rules, so sorted_ isn't involved. A duplicate
// ends in error 111 from AddVar.
void TPasInterpreterAdapter::AddSourceVar(const String& UnitName, const String& Identifier,
                                          const String& TypeName, Word TypeCode, const Variant& Value,
                                          const PasDataTypeRef& DataType)
{
    srcVarList_.AddVar(UnitName, Identifier, TypeName, TypeCode, Value, DataType);
}

void TPasInterpreterAdapter::AddGetHook(const TPasInterpreterGetValue& Method)
{
    // Hooks are kept in registration order, and the same hook added twice is stored twice.
    getHooks_.push_back(Method);
}

void TPasInterpreterAdapter::AddSetHook(const TPasInterpreterSetValue& Method)
{
    setHooks_.push_back(Method);
}

void TPasInterpreterAdapter::AddScriptClass(std::unique_ptr<TPasInterpreterIdentifier> Item)
{
    srcClassList_.Add(std::move(Item));
}

// Searches across all units, with the newest class of that name winning. The adapter keeps
// ownership of the result.
TPasInterpreterIdentifier* TPasInterpreterAdapter::FindScriptClass(const String& Identifier)
{
    return srcClassList_.IndexOf(String(), Identifier);
}

// Returns the first record of that name as a shared reference, so the caller may keep it beyond a
// Clear. An unknown name gives null.
PasRecordRef TPasInterpreterAdapter::FindRecord(const String& RecordType) const
{
    for (const PasRecordRef& r : recordList_)
        if (SameIdentifier(r->Identifier, RecordType))
            return r;
    return nullptr;
}

// ---- the global adapter ------------------------------------------------------------------------

TPasInterpreterAdapter* PasInterpreterGlobalAdapter()
{
    // Callers must expect null while no global adapter exists.
    return gGlobalAdapter.get();
}

// May be called repeatedly: an existing adapter is kept together with its registrations.
void CreatePasInterpreterGlobalAdapter()
{
    if (!gGlobalAdapter)
        gGlobalAdapter = std::make_unique<TPasInterpreterAdapter>();
}

// Destroys the adapter and its items, so pointers handed out earlier must no longer be used.
// Without an adapter it does nothing, and a later create starts empty.
void FreePasInterpreterGlobalAdapter()
{
    gGlobalAdapter.reset();
}

// The list methods are defined in this source file, so the item types used elsewhere have to be
// instantiated here. A new item type without its own line would compile but fail at link time.
template class TPasInterpreterIdentifierList<TPasInterpreterIdentifier>;
template class TPasInterpreterIdentifierList<TPasInterpreterSrcUnit>;
template class TPasInterpreterIdentifierList<TPasInterpreterClass>;
template class TPasInterpreterIdentifierList<TPasInterpreterMethod>;
template class TPasInterpreterIdentifierList<TPasInterpreterDMethod>;
template class TPasInterpreterIdentifierList<TPasInterpreterIntfMethod>;
template class TPasInterpreterIdentifierList<TPasInterpreterConst>;
template class TPasInterpreterIdentifierList<TPasInterpreterRecMethod>;
template class TPasInterpreterIdentifierList<TPasInterpreterSrcFun>;
template class TPasInterpreterIdentifierList<TPasInterpreterExtFun>;
template class TPasInterpreterIdentifierList<TPasInterpreterEventDesc>;
