/*
 * Resolves the names a script reads, writes, calls or indexes into native routines, published
 * properties, record members, automation objects, variables and units. GetValue and SetValue are
 * the main entries: they work out from Args what kind of target the name is applied to, try the
 * lists registered for that kind in a fixed order, then fall back to the variable list and last to
 * the hooks. An automation target accessed without an index is the exception, since DispatchCall
 * settles it outright. The Find look-ups depend on sorted lists, so GetValue, SetValue and
 * TextVariable call Sort first when sorted_ is unset. A helper that returns false has found
 * nothing to call, and the next source gets its turn; failures after a match are raised as errors
 * instead.
 */
#include "interp/Adapter.h"

#include "interp/Errors.h"
#include "interp/Tokenizer.h"
#include "platform/core/CodePage.h"
#include "platform/core/ComObj.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"

#include <algorithm>

namespace {

// The names a plain name may be besides the registered ones, made once: every look-up
// of a name without a target compares with them.
struct FixedNames {
    String Nil = "nil";
    String Null = "Null";
    String CreateOle = "CreateOleObject";
    String GetActiveOle = "GetActiveOleObject";
    String GetOle = "GetOleObject";

    // Must cover the same names GetPlainName handles through Fixed(), because TextVariable uses
    // this to predict whether GetPlainName would take a name. A fixed name added there has to be
    // added here as well.
    bool Has(const String& Identifier) const
    {
        return SameIdentifier(Identifier, Nil) || SameIdentifier(Identifier, Null) ||
               SameIdentifier(Identifier, CreateOle) || SameIdentifier(Identifier, GetActiveOle) ||
               SameIdentifier(Identifier, GetOle);
    }
};
const FixedNames& Fixed()
{
    // A function-local static is built on the first call, and C++ guarantees that this happens
    // once even when several threads arrive together.
    static const FixedNames names;
    return names;
}

bool IsObjectTarget(const TPasInterpreterArgs& args)
{
    // Both tests are needed: Args.Obj also carries interface wrappers and record holders, and only
    // ObjType tells these apart from a plain object.
    return args.Obj && args.ObjType == PasObjectVarType();
}

bool IsClassTarget(const TPasInterpreterArgs& args)
{
    return args.ObjClass && args.ObjType == PasClassVarType();
}

TPasInterpreterInterface* InterfaceTarget(const TPasInterpreterArgs& args)
{
    // The cast gives null when Obj is null or of another class, so callers can use the result both
    // as the test and as the typed pointer.
    return args.ObjType == varUnknown ? dynamic_cast<TPasInterpreterInterface*>(args.Obj) : nullptr;
}

bool IsDispatchTarget(const TPasInterpreterArgs& args)
{
    // An automation object sits in the variant ObjHolder, not in Obj, so this test looks there. A
    // varDispatch target holding a null interface does not count as a target.
    return args.ObjType == varDispatch && VarToDispatch(args.ObjHolder);
}

TPasInterpreterRecHolder* RecordTarget(const TPasInterpreterArgs& args)
{
    return args.ObjType == PasRecordVarType() ? dynamic_cast<TPasInterpreterRecHolder*>(args.Obj) : nullptr;
}

// A direct call: the arguments as machine words, the result by the declared type.
void CallDirectMethod(const TPasInterpreterDMethod& d, TPasInterpreterArgs& args, Variant& value)
{
    // Bit 0 of CallConvention must be set for a routine to be called this way; anything else ends
    // in error 190 before an argument is looked at.
    if (!(d.CallConvention & 1))
        PasInterpreterErrorN(190, -1, d.Identifier);
    intptr_t words[PasMaxItems] = {};
    // Owns the text behind the string pointers placed in words, so it has to live until the call
    // below has returned. There are two slots, tied to position: a string as first or second
    // argument is passed, one at index 2 or later raises error 188.
    String texts[2];
    for (Integer i = 0; i < args.Count; ++i) {
        const Variant& a = args.Values[size_t(i)];
        const TVarType t = a.Type();
        intptr_t& w = words[i];
        // The variant's type must be one of these kinds exactly. Nothing is converted here, so a
        // varDouble argument is not rounded to a word but raises error 188.
        if (t == varInteger)
            w = a.AsInteger();
        else if (t == varBoolean)
            w = a.AsBoolean() ? 1 : 0;
        else if (t == varSmallint)
            w = SmallInt(a.AsInteger());
        else if (t == PasObjectVarType())
            w = reinterpret_cast<intptr_t>(VariantToObject(a));
        else if (t == PasPointerVarType())
            w = reinterpret_cast<intptr_t>(VariantToPointer(a));
        else if (t == varString && i < 2)
            w = reinterpret_cast<intptr_t>((texts[i] = a.AsString()).c_str());
        else
            PasInterpreterErrorN(188, -1, d.Identifier);
    }
    // The result type is checked before the call, so that a routine whose result could not be
    // converted is refused with error 189 without having had its side effects. varEmpty is
    // accepted and stands for no result.
    const Word rt = d.ResultType;
    if (rt != varEmpty && rt != varSmallint && rt != varInteger && rt != varBoolean &&
        rt != PasObjectVarType() && rt != PasPointerVarType())
        PasInterpreterErrorN(189, -1, d.Identifier);
    // The target object travels separately from the argument words, which are in written order.
    // ClassMatches has already tied Args.Obj to the class the entry was registered for.
    const intptr_t r = d.Code(args.Obj, words, args.Count);
    // The word is read back by the declared type. A Boolean is taken from the low byte alone, as
    // the upper bits of the word are not part of it: 0x0100 gives False and 0x0101 gives True. A
    // routine declared with varEmpty yields Null.
    if (rt == varInteger)
        value = Variant(Integer(r));
    else if (rt == varSmallint)
        value = Variant(Integer(Word(r)));
    else if (rt == varBoolean)
        value = Variant((r & 0xFF) != 0);
    else if (rt == PasObjectVarType())
        value = ObjectToVariant(reinterpret_cast<TObject*>(r));
    else if (rt == PasPointerVarType())
        value = PointerToVariant(reinterpret_cast<void*>(r));
    else
        value = Null();
}

// The first member routine of the holder's record type with that name.
const TPasInterpreterRecMethod* FindRecordMethod(const TPasInterpreterIdentifierList<TPasInterpreterRecMethod>& list,
                                                 const TPasInterpreterRecHolder& holder, const String& name,
                                                 bool setter)
{
    // A scan in list order; the entry must have a routine of the wanted direction, be bound to a
    // record type and match both that type and the name.
    for (const auto& m : list)
        if ((setter ? m->Setter != nullptr : m->Getter != nullptr) && m->RecordDesc &&
            m->RecordDesc->SameType(*holder.RecordDesc) && SameIdentifier(m->Identifier, name))
            return m.get();
    return nullptr;
}

// The bits a set of that type holds natively: 8 for up to 8 elements, 16 for up to 16,
// else 32. A written set keeps only these, as storing it in the native set would.
Cardinal SetWidthMask(PTypeInfo setType)
{
    // MaxValue is the highest element's ordinal, so one is added to get the count: elements 0 to 9
    // make 10, which gives the 16-bit mask 0xFFFF. A set type without element information is
    // treated as having 32 elements and keeps all its bits.
    const Int64 elements = setType->CompType ? setType->CompType->MaxValue + 1 : 32;
    return elements <= 8 ? 0xFFu : elements <= 16 ? 0xFFFFu : 0xFFFFFFFFu;
}

// An object property write. A property that holds an object of its own, not a component
// (a memo's lines, a dialog's font), copies what it is given: an object of a class it
// cannot hold fails as that copy fails, with its assignment error, not with a cast error.
void SetObjectProperty(TObject* obj, PPropInfo prop, TObject* value)
{
    // Null and objects of a fitting class go straight to SetObjectProp. For a misfit, the current
    // value is read just to choose the error: if the property is empty or holds a component, the
    // write still goes to SetObjectProp, which deals with the mismatch.
    if (value && !value->InheritsFrom(prop->PropType->ClassType)) {
        const TObject* current = GetObjectProp(obj, prop);
        if (current && !dynamic_cast<const TComponent*>(current))
            plat::AssignError(value, current);
    }
    SetObjectProp(obj, prop, value);
}

} // namespace

bool TPasInterpreterAdapter::ClassMatches(TClass ItemClass, const TPasInterpreterArgs& Args) const
{
    // A class target must be exactly the registered class, while an object target also matches
    // entries registered for its ancestors. A constructor registered for a base class is therefore
    // not found through a derived class's name.
    if (Args.ObjType == PasClassVarType())
        return Args.ObjClass && Args.ObjClass == ItemClass;
    return Args.Obj && ItemClass && ClassInheritsFrom(Args.Obj->ClassType(), ItemClass);
}

// The first entry of that name (most derived class first) with a routine of the wanted
// kind whose class matches the target.
const TPasInterpreterMethod* TPasInterpreterAdapter::FindMethod(const TPasInterpreterMethodList& List,
                                                                const String& Name,
                                                                const TPasInterpreterArgs& Args, bool Setter) const
{
    Integer i;
    // Find leaves i at the start of the entries with this name, which sorting has placed side by
    // side. This is why the list must be sorted before the call.
    if (!List.Find(Name, i))
        return nullptr;
    // Walks the run of equally named entries and takes the first that fits. Since derived classes
    // come first, an entry for the object's own class wins over one for its base; an entry lacking
    // the wanted routine is passed over, so a getter and a setter may be registered separately.
    for (; i < List.Count() && SameIdentifier(List[i]->Identifier, Name); ++i) {
        const TPasInterpreterMethod* m = List[i];
        if ((Setter ? m->Setter != nullptr : m->Getter != nullptr) && ClassMatches(m->ClassRef, Args))
            return m;
    }
    return nullptr;
}

// The first default property entry (registration order) for the object's class.
const TPasInterpreterMethod* TPasInterpreterAdapter::FindDefault(const TPasInterpreterMethodList& List,
                                                                 const TObject* Obj, bool Setter) const
{
    // The list is scanned from end to end, so this look-up does not depend on Sort having run. Obj
    // must not be null; GetElement and SetElement check that before calling.
    for (const auto& m : List)
        if ((Setter ? m->Setter != nullptr : m->Getter != nullptr) &&
            ClassInheritsFrom(Obj->ClassType(), m->ClassRef))
            return m.get();
    return nullptr;
}

// Does nothing by itself. The look-ups call it once an entry is chosen and before its routine runs
// or its value is read, handing over the Data registered with that entry.
void TPasInterpreterAdapter::PrepareCall(TPasInterpreterExpression*, TPasInterpreterArgs&, void*) {}

void TPasInterpreterAdapter::BeginCall(TPasInterpreterExpression* Expression, TPasInterpreterArgs& Args,
                                       const String& Identifier, void* Data, Integer ParamCount,
                                       const TPasParamTypes& ParamTypes)
{
    // The order matters: the name is stored first so that PrepareCall and the routine can read it
    // from Args, and the arguments are checked last, right before the caller runs the routine, so
    // that changes PrepareCall makes to them are checked too.
    Args.Identifier = Identifier;
    PrepareCall(Expression, Args, Data);
    Args.CheckArgs(ParamCount, ParamTypes);
}

bool TPasInterpreterAdapter::CallGetter(TPasInterpreterExpression* Expression,
                                        const TPasInterpreterMethodList& List, const String& Identifier,
                                        Variant& Value, TPasInterpreterArgs& Args)
{
    // FindMethod takes Args as const, so when nothing matches, Args is unchanged and the caller
    // can go on to the next source with it.
    const TPasInterpreterMethod* m = FindMethod(List, Identifier, Args, false);
    if (!m)
        return false;
    BeginCall(Expression, Args, Identifier, m->Data, m->ParamCount, m->ParamTypes);
    m->Getter(Value, Args);
    return true;
}

bool TPasInterpreterAdapter::CallSetter(TPasInterpreterExpression* Expression,
                                        const TPasInterpreterMethodList& List, const String& Identifier,
                                        const Variant& Value, TPasInterpreterArgs& Args)
{
    // An entry that has just a getter is not found here, so writing to such a property returns
    // false and SetValue goes on to the variables and hooks.
    const TPasInterpreterMethod* m = FindMethod(List, Identifier, Args, true);
    if (!m)
        return false;
    BeginCall(Expression, Args, Identifier, m->Data, m->ParamCount, m->ParamTypes);
    m->Setter(Value, Args);
    return true;
}

namespace {

// Whether a script's "Free" may end the object: what the script made, a component (it
// leaves its owner's list as it goes) and a collection item (it leaves its collection).
// The rest belongs to another object that would use or free it again: a bitmap's canvas,
// a canvas's font, a picture's graphic, a control's lines, the application.
bool MayBeFreedByScript(const TObject* obj)
{
    // Asked first, so an object the script created passes whatever its class is and whether or not
    // it has an owner.
    if (IsMadeByScript(obj))
        return true;
    // A component without an owner is refused unless the script made it, and so is one marked
    // csSubComponent, since that is a fixed part of the component holding it.
    if (const auto* component = dynamic_cast<const TComponent*>(obj))
        return component->GetOwner() && !component->GetComponentStyle().Contains(csSubComponent);
    if (const auto* item = dynamic_cast<const TCollectionItem*>(obj))
        return item->GetCollection() != nullptr;
    return false;
}

} // namespace

// "Free" on an object no getter answered: the object is destroyed. Objects whose life
// belongs to something else are refused with error 7: the registry's own items and record
// holders, counted objects that interface references still hold, and objects another
// object owns.
bool TPasInterpreterAdapter::FreeTarget(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args)
{
    // GetValue tries published properties and registered getters before this, so a class can
    // register a Free of its own that takes precedence. Args.Obj is non-null here because GetValue
    // calls this for object targets alone.
    if (!SameText(Identifier, "Free"))
        return false;
    TObject* obj = Args.Obj;
    const auto* counted = dynamic_cast<const TInterfacedObject*>(obj);
    // The first test protects the entries that GetValue itself hands to scripts as objects when
    // they name a native unit: freeing such a value would destroy an entry of nativeUnitList_. The
    // counted test comes before MayBeFreedByScript so that even an object the script made is
    // refused while references remain.
    if (dynamic_cast<const TPasInterpreterIdentifier*>(obj) || (counted && counted->RefCount() > 0) ||
        !MayBeFreedByScript(obj))
        PasInterpreterErrorN(7, -1, obj->ClassName() + ".Free");
    // Cleared before the delete so that Args does not point to a dying object while its destructor
    // runs or afterwards.
    Args.Obj = nullptr;
    delete obj;
    Value = Null();
    return true;
}

bool TPasInterpreterAdapter::CallDirect(TPasInterpreterExpression* Expression, const String& Identifier,
                                        Variant& Value, TPasInterpreterArgs& Args)
{
    // This list is scanned rather than searched with Find, and the first entry with code, a
    // matching class and the same name is called. GetValue comes here last for an object, so a
    // direct entry is reached when no property, getter or Free has answered.
    for (const auto& d : directGetList_) {
        if (!d->Code || !ClassMatches(d->ClassRef, Args) || !SameIdentifier(d->Identifier, Identifier))
            continue;
        BeginCall(Expression, Args, Identifier, d->Data, d->ParamCount, d->ParamTypes);
        CallDirectMethod(*d, Args, Value);
        return true;
    }
    return false;
}

// The first interface getter of that name whose interface the target's object offers.
bool TPasInterpreterAdapter::CallIntfGetter(TPasInterpreterExpression* Expression, const String& Identifier,
                                            Variant& Value, TPasInterpreterArgs& Args)
{
    const TPasInterpreterInterface* target = InterfaceTarget(Args);
    Integer i;
    if (!target || !intfGetList_.Find(Identifier, i))
        return false;
    for (; i < intfGetList_.Count() && SameIdentifier(intfGetList_[i]->Identifier, Identifier); ++i) {
        const TPasInterpreterIntfMethod& m = *intfGetList_[i];
        // Several interfaces may register the same name; entries for interfaces the target does
        // not support are passed over, not treated as errors.
        if (!m.Getter || !target->Supports(m.IID))
            continue;
        BeginCall(Expression, Args, Identifier, m.Data, m.ParamCount, m.ParamTypes);
        m.Getter(Value, Args);
        return true;
    }
    return false;
}

// Record members skip PrepareCall: their routines take no Data.
bool TPasInterpreterAdapter::GetRecordMember(const String& Identifier, TPasInterpreterRecHolder& Holder,
                                             Variant& Value, TPasInterpreterArgs& Args)
{
    // Fields come before routines, so a field hides a registered getter of the same name. A field
    // read does not look at the arguments.
    if (ReadRecordField(Holder, Identifier, Value))
        return true;
    const TPasInterpreterRecMethod* m = FindRecordMethod(recordGetList_, Holder, Identifier, false);
    if (!m)
        return false;
    Args.Identifier = Identifier;
    Args.CheckArgs(m->ParamCount, m->ParamTypes);
    m->Getter(Value, Args);
    return true;
}

bool TPasInterpreterAdapter::SetRecordMember(const String& Identifier, TPasInterpreterRecHolder& Holder,
                                             const Variant& Value, TPasInterpreterArgs& Args)
{
    // The same precedence as in GetRecordMember, so reading and writing a name reach the same
    // field when the record has one.
    if (WriteRecordField(Holder, Identifier, Value))
        return true;
    const TPasInterpreterRecMethod* m = FindRecordMethod(recordSetList_, Holder, Identifier, true);
    if (!m)
        return false;
    Args.Identifier = Identifier;
    Args.CheckArgs(m->ParamCount, m->ParamTypes);
    m->Setter(Value, Args);
    return true;
}

// Names without a target: classes, constants, routines, library routines, automation
// objects and type-name casts (TextVariable knows the names this takes).
bool TPasInterpreterAdapter::GetPlainName(TPasInterpreterExpression* Expression, const String& Identifier,
                                          Variant& Value, TPasInterpreterArgs& Args)
{
    Integer i;
    // The order of the look-ups here decides what a name means when it is registered twice: a
    // class hides a constant, and a constant hides a routine. TextVariable depends on the same set
    // of names, so a new source added here must be added there.
    if (classList_.Find(Identifier, i)) {
        const TPasInterpreterClass& c = *classList_[i];
        if (Args.Count == 0) {
            Value = ClassToVariant(c.ClassRef);
            return true;
        }
        if (Args.Count > 1)
            PasInterpreterError(181, -1);
        PrepareCall(Expression, Args, c.Data);
        const Variant& x = Args.Values[0];
        // A class reference passes through unchanged; other values are cast to an object. So a
        // class name with one argument acts as a cast, and without arguments it gives the class
        // itself.
        Value = x.Type() == PasClassVarType() ? x : TypeCast(x, PasObjectVarType());
        return true;
    }
    const FixedNames& fixed = Fixed();
    // nil and Null differ: nil is a null pointer value, while Null is the variant Null.
    if (SameIdentifier(Identifier, fixed.Nil)) {
        Value = PointerToVariant(nullptr);
        return true;
    }
    if (SameIdentifier(Identifier, fixed.Null)) {
        Value = Null();
        return true;
    }
    if (constList_.Find(Identifier, i)) {
        PrepareCall(Expression, Args, constList_[i]->Data);
        Value = constList_[i]->Value;
        return true;
    }
    // Routines share the entry type of class members, so a plain routine sits in Getter and
    // returns its result through Value.
    if (functionList_.Find(Identifier, i)) {
        const TPasInterpreterMethod& f = *functionList_[i];
        BeginCall(Expression, Args, Identifier, f.Data, f.ParamCount, f.ParamTypes);
        f.Getter(Value, Args);
        return true;
    }
    if (const TPasInterpreterExtFun* e = dllFunctionList_.FindFirst(Identifier)) {
        BeginCall(Expression, Args, Identifier, e->Data, e->FunDesc.ParamCount, e->FunDesc.ParamTypes);
        CallDllFunction(*e, Args, Value);
        return true;
    }
    const bool running = SameIdentifier(Identifier, fixed.GetActiveOle);
    if (running || SameIdentifier(Identifier, fixed.CreateOle) || SameIdentifier(Identifier, fixed.GetOle)) {
        // Objects are made from the platform's registry of automation classes. It keeps
        // no running objects: GetActiveOleObject fails with the automation error Windows
        // gives for a class that is not running, and GetOleObject creates one.
        TPasParamTypes types{};
        types[0] = varString;
        // Checked before the three creators part ways, so a missing or wrong argument is reported
        // as such even for GetActiveOleObject, which fails afterwards in any case.
        Args.CheckArgs(1, types);
        const String className = Args.Values[0].AsString();
        if (running)
            throw EOleSysError("Operation unavailable (" + className + ")");
        Value = VarFromDispatch(::CreateOleObject(className));
        return true;
    }
    // A type name with an argument casts it; without arguments it is no value here.
    if (Args.Count > 0)
        if (const TVarType cast = TypeName2VarTyp(Identifier); cast != varEmpty) {
            if (Args.Count > 1)
                PasInterpreterError(181, -1);
            Value = TypeCast(Args.Values[0], cast);
            return true;
        }
    return false;
}

TPasInterpreterVar* TPasInterpreterAdapter::TextVariable(const String& Identifier, bool Indexed)
{
    // Hands out the variable itself, not a copy of its value, and does so only for a variable that
    // currently holds a string. The caller may bypass GetValue with it, so the result must be the
    // variable GetValue would have reached.
    TPasInterpreterVar* var = srcVarList_.FindVar(String(), Identifier);
    if (!var || var->Value.Type() != varString)
        return nullptr;
    if (!sorted_)
        Sort();
    // What GetPlainName would take first: a class, nil and Null, a constant, a routine, a
    // library routine, an automation creator (casts need arguments).
    Integer i;
    // With an index, GetValue skips GetPlainName and goes on to the variables, so registered names
    // cannot hide the variable and the test is left out. Without an index, a constant of the same
    // name would win, and null sends the caller back to the normal look-up.
    if (!Indexed && (classList_.Find(Identifier, i) || constList_.Find(Identifier, i) ||
                     functionList_.Find(Identifier, i) || dllFunctionList_.FindFirst(Identifier) ||
                     Fixed().Has(Identifier)))
        return nullptr;
    return var;
}

bool TPasInterpreterAdapter::GetValue(TPasInterpreterExpression* Expression, const String& Identifier,
                                      Variant& Value, TPasInterpreterArgs& Args)
{
    if (!sorted_)
        Sort();
    TPasInterpreterRecHolder* record = RecordTarget(Args);
    const bool objectTarget = IsObjectTarget(Args);
    const bool classTarget = IsClassTarget(Args);
    const bool interfaceTarget = InterfaceTarget(Args) != nullptr;
    const bool dispatchTarget = IsDispatchTarget(Args);
    // Remembered for the end of the search, where unit names are considered only when the name
    // stands alone.
    const bool hasTarget = record || objectTarget || classTarget || interfaceTarget || dispatchTarget;
    // Indexed access has its own lists. Interface and automation targets and names without a
    // target have no branch here and fall through to the variables and hooks.
    if (Args.Indexed) {
        if (record) {
            if (GetRecordMember(Identifier, *record, Value, Args)) {
                // Tells the caller that the member was read but the index was not used up, in
                // contrast to an indexed getter below, which takes the index as its argument.
                Args.IndexConsumed = false;
                return true;
            }
        } else if ((objectTarget || classTarget) &&
                   CallGetter(Expression, indexedGetList_, Identifier, Value, Args)) {
            Args.IndexConsumed = true;
            return true;
        }
    } else if (objectTarget) {
        // Tried from left to right until one answers. A published property hides a registered
        // getter of the same name, unless PublishedProperty withholds it because the classes are
        // listed as unpublished.
        if (GetPublishedProperty(Identifier, Value, Args) ||
            CallGetter(Expression, getList_, Identifier, Value, Args) || FreeTarget(Identifier, Value, Args) ||
            CallDirect(Expression, Identifier, Value, Args))
            return true;
    } else if (classTarget) {
        // An object coming out of a class routine is marked as made by the script, which is what
        // later lets MayBeFreedByScript accept a Free on it.
        if (CallGetter(Expression, getList_, Identifier, Value, Args)) {
            // A class's routines that give objects are its constructors.
            if (Value.Type() == PasObjectVarType())
                MarkMadeByScript(VariantToObject(Value));
            return true;
        }
    } else if (interfaceTarget) {
        if (CallIntfGetter(Expression, Identifier, Value, Args))
            return true;
    } else if (record) {
        if (GetRecordMember(Identifier, *record, Value, Args))
            return true;
    } else if (dispatchTarget) {
        // Returned directly: DispatchCall either succeeds or raises an error, so a name the
        // automation object does not know is not looked up among the variables or hooks.
        return DispatchCall(Identifier, Value, Args, true);
    } else if (GetPlainName(Expression, Identifier, Value, Args)) {
        return true;
    }
    if (srcVarList_.GetValue(Identifier, Value, Args))
        return true;
    // A unit name yields its registry entry as an object value. The entry stays owned by the list,
    // and FreeTarget refuses to destroy it.
    if (!hasTarget)
        if (const TPasInterpreterIdentifier* unit = nativeUnitList_.FindFirst(Identifier)) {
            Args.CheckArgs(0, TPasParamTypes{});
            Value = ObjectToVariant(unit);
            return true;
        }
    bool done = false;
    // Hooks run in list order until one sets done; the rest are then not asked. If none does, the
    // false result tells the caller that the name is unknown.
    for (size_t h = 0; h < getHooks_.size() && !done; ++h)
        getHooks_[h](this, Identifier, Value, Args, done);
    return done;
}

bool TPasInterpreterAdapter::SetValue(TPasInterpreterExpression* Expression, const String& Identifier,
                                      const Variant& Value, TPasInterpreterArgs& Args)
{
    if (!sorted_)
        Sort();
    TPasInterpreterRecHolder* record = RecordTarget(Args);
    const bool objectTarget = IsObjectTarget(Args);
    const bool classTarget = IsClassTarget(Args);
    // Compared with GetValue there is no branch for names without a target, so registered classes,
    // constants and routines cannot be assigned to; such a name goes straight to the variables.
    // Interface targets have no setters and an indexed record write has no branch, so these too go
    // on to the variables and hooks.
    if (Args.Indexed) {
        if ((objectTarget || classTarget) && CallSetter(Expression, indexedSetList_, Identifier, Value, Args)) {
            Args.IndexConsumed = true;
            return true;
        }
    } else if (record) {
        if (SetRecordMember(Identifier, *record, Value, Args))
            return true;
    } else if (objectTarget || classTarget) {
        // Published properties belong to an instance, so a class target skips that step and uses
        // the registered setters alone.
        if ((objectTarget && SetPublishedProperty(Identifier, Value, Args)) ||
            CallSetter(Expression, setList_, Identifier, Value, Args))
            return true;
    } else if (IsDispatchTarget(Args)) {
        // DispatchCall uses its Value parameter for input and output and overwrites it with Null,
        // so it is given a copy and the caller's value stays as it is.
        Variant stored = Value;
        return DispatchCall(Identifier, stored, Args, false);
    }
    if (srcVarList_.SetValue(Identifier, Value, Args))
        return true;
    bool done = false;
    for (size_t h = 0; h < setHooks_.size() && !done; ++h)
        setHooks_[h](this, Identifier, Value, Args, done);
    return done;
}

bool TPasInterpreterAdapter::GetElement(TPasInterpreterExpression* Expression, const Variant& Variable,
                                        Variant& Value, TPasInterpreterArgs& Args)
{
    const TObject* obj = Variable.Type() == PasObjectVarType() ? VariantToObject(Variable) : nullptr;
    const TPasInterpreterMethod* m = obj ? FindDefault(defaultGetList_, obj, false) : nullptr;
    if (!m)
        return false;
    // The target is switched to the indexed value only after an entry is found. On a false return
    // Args still describes the caller's own target.
    Args.SetTarget(Variable);
    BeginCall(Expression, Args, String(), m->Data, m->ParamCount, m->ParamTypes);
    m->Getter(Value, Args);
    return true;
}

bool TPasInterpreterAdapter::SetElement(TPasInterpreterExpression* Expression, const Variant& Variable,
                                        const Variant& Value, TPasInterpreterArgs& Args)
{
    const TObject* obj = Variable.Type() == PasObjectVarType() ? VariantToObject(Variable) : nullptr;
    const TPasInterpreterMethod* m = obj ? FindDefault(defaultSetList_, obj, true) : nullptr;
    if (!m)
        return false;
    Args.SetTarget(Variable);
    BeginCall(Expression, Args, String(), m->Data, m->ParamCount, m->ParamTypes);
    m->Setter(Value, Args);
    return true;
}

bool TPasInterpreterAdapter::CreateRecordValue(const String& RecordType, Variant& Value)
{
    // An unknown type name returns false and leaves Value untouched.
    PasRecordRef desc = FindRecord(RecordType);
    if (!desc)
        return false;
    Value = NewRecordValue(desc);
    return true;
}

TPasInterpreterFunDesc* TPasInterpreterAdapter::FindFunDesc(const String& UnitName, const String& Identifier)
{
    TPasInterpreterSrcFun* f = srcFunctionList_.IndexOf(UnitName, Identifier);
    // A function not found under the given unit is looked for once more without a unit. The
    // returned pointer refers into the list's entry, so it must not be used after that entry is
    // gone.
    if (!f && !UnitName.empty())
        f = srcFunctionList_.IndexOf(String(), Identifier);
    return f ? &f->FunDesc : nullptr;
}

const TPasInterpreterSrcUnit* TPasInterpreterAdapter::FindSourceUnit(const String& UnitName) const
{
    return srcUnitList_.FindFirst(UnitName);
}

void TPasInterpreterAdapter::UnitSource(const String& UnitName, String& Source)
{
    // UnitText does not return null, even for an unknown unit, so it can be dereferenced here. The
    // text is copied; UnitText itself shares it without a copy.
    Source = *UnitText(UnitName);
}

std::shared_ptr<const String> TPasInterpreterAdapter::UnitText(const String& UnitName) const
{
    const TPasInterpreterSrcUnit* unit = FindSourceUnit(UnitName);
    if (unit && unit->Source)
        return unit->Source;
    // One empty text shared by all misses, which spares callers a null check. An unknown unit and
    // a unit without source therefore look alike; UnitExists tells them apart.
    static const auto none = std::make_shared<const String>();
    return none;
}

bool TPasInterpreterAdapter::UnitExists(const String& UnitName)
{
    return FindSourceUnit(UnitName) || nativeUnitList_.FindFirst(UnitName);
}

bool TPasInterpreterAdapter::IsNamedEvent(TObject* Obj, const String& Identifier)
{
    if (!Obj)
        return false;
    // An event registered for a class also counts for its descendants, and the name must match as
    // well.
    for (const auto& n : namedEventList_)
        if (ClassInheritsFrom(Obj->ClassType(), n->ClassRef) && SameIdentifier(n->Identifier, Identifier))
            return true;
    return false;
}

bool TPasInterpreterAdapter::BindRecordType(Variant& Value)
{
    // Record values are bound to their type from the start: the type decides how their
    // memory is laid out and freed, so it never changes afterwards.
    const TPasInterpreterRecHolder* holder = VariantToRecHolder(Value);
    // Nothing is bound here: the answer is whether Value already is a record with a type. A value
    // that has no record holder gives false.
    return holder && holder->RecordDesc;
}

// ---- automation objects ------------------------------------------------------------------------

bool TPasInterpreterAdapter::DispatchCall(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args,
                                          bool IsRead)
{
    // The arguments by kind, in written order (a put's value last); kinds automation
    // calls do not take here are left out.
    std::vector<Variant> params;
    // Copies a value into the parameter list in one of four forms: integer, double, Boolean or
    // string. Currency is passed as a double.
    auto add = [&params](const Variant& v) {
        switch (v.Type()) {
        case varInteger: params.emplace_back(v.AsInteger()); break;
        case varDouble:
        case varCurrency: params.emplace_back(v.AsDouble()); break;
        case varBoolean: params.emplace_back(v.AsBoolean()); break;
        case varString: params.emplace_back(v.AsString()); break;
        default: break;
        }
    };
    for (Integer i = 0; i < Args.Count; ++i)
        add(Args.Values[size_t(i)]);
    // Has to happen before Value is reset below, since on a write Value carries what is to be
    // stored. For an indexed write of 5 with the argument 2, params becomes 2, 5.
    if (!IsRead)
        add(Value);
    // A copy of the variant holds its own reference, so the automation object stays alive through
    // the call even if ObjHolder changes meanwhile.
    const Variant target = Args.ObjHolder;
    Value = Null();
    // A script writes a read of a property and a call of a method in the same way, so both flags
    // are passed and the object picks what applies. A write is a plain property put.
    const Word flags = IsRead ? Word(DISPATCH_METHOD | DISPATCH_PROPERTYGET) : Word(DISPATCH_PROPERTYPUT);
    try {
        Value = plat::DispatchInvoke(target, Identifier, flags, params, IsRead && Args.WantsResult);
    } catch (const EOleError& e) {
        // Automation errors become interpreter error 201 with the member's name and the original
        // message. Other exceptions pass through unchanged.
        PasInterpreterErrorN2(201, -1, Identifier, e.Message());
    }
    // Automation returns wide strings, while the interpreter works with varString; TextVariable,
    // for one, accepts no other string type.
    if (Value.Type() == varOleStr)
        Value = Value.AsString();
    return true;
}

// ---- published properties ----------------------------------------------------------------------

const TPropInfo* TPasInterpreterAdapter::PublishedProperty(const TObject* Obj, const String& Identifier) const
{
    const PPropInfo p = GetPropInfo(Obj, Identifier);
    // The units register with the global adapter, whose rule every adapter follows.
    const TPasInterpreterAdapter* global = PasInterpreterGlobalAdapter();
    // A class counts when it is listed in this adapter or in the global one. The comparison is
    // exact, so listing a class does not cover its descendants.
    auto unpublished = [this, global](TClass c) {
        auto in = [c](const std::vector<TClass>& list) { return std::find(list.begin(), list.end(), c) != list.end(); };
        return in(unpublishedClasses_) || (global && in(global->unpublishedClasses_));
    };
    // Both the object's class and the class that declares the property must be listed. A property
    // that a listed class inherits from an unlisted ancestor therefore stays published.
    if (p && unpublished(Obj->ClassType()) && unpublished(p->Owner))
        return nullptr;
    return p;
}

bool TPasInterpreterAdapter::GetPublishedProperty(const String& Identifier, Variant& Value,
                                                  TPasInterpreterArgs& Args)
{
    if (!IsObjectTarget(Args))
        return false;
    const TObject* obj = Args.Obj;
    const PPropInfo p = PublishedProperty(obj, Identifier);
    if (!p)
        return false;
    // Converts by the property's type kind. Kinds not handled here return false before Value is
    // changed, so GetValue can still find a registered getter for the name.
    switch (p->PropType->Kind) {
    case tkInteger:
    case tkEnumeration: Value = Variant(Integer(GetOrdProp(obj, p))); break;
    case tkChar: Value = Variant(char(GetOrdProp(obj, p))); break;
    // The script's strings are not wide, so the single UTF-16 unit is converted to the ANSI code
    // page on the way out.
    case tkWChar: Value = Variant(WideToAnsi(WideString(1, char16_t(GetOrdProp(obj, p))))); break;
    case tkFloat: Value = Variant(Double(GetFloatProp(obj, p))); break;
    case tkString:
    case tkLString:
    case tkWString: Value = Variant(GetStrProp(obj, p)); break;
    case tkSet: Value = SetToVariant(Cardinal(GetOrdProp(obj, p))); break;
    case tkClass: Value = ObjectToVariant(GetObjectProp(obj, p)); break;
    default: return false;
    }
    // Boolean is an enumeration by kind and has arrived as 0 or 1; it is recognised by its type
    // name and turned into a real Boolean value. Other enumerations stay integers.
    if (p->PropType->Name == "Boolean")
        Value = Variant(Value.AsInteger() != 0);
    return true;
}

bool TPasInterpreterAdapter::SetPublishedProperty(const String& Identifier, const Variant& Value,
                                                  TPasInterpreterArgs& Args)
{
    if (!IsObjectTarget(Args))
        return false;
    TObject* obj = Args.Obj;
    const PPropInfo p = PublishedProperty(obj, Identifier);
    if (!p)
        return false;
    // A kind not listed returns false with nothing written, which lets SetValue go on to a
    // registered setter.
    switch (p->PropType->Kind) {
    case tkInteger:
    case tkEnumeration: {
        Variant ordinal;
        TypedConvert(Value, varInteger, ordinal);
        SetOrdProp(obj, p, ordinal.AsInteger());
        break;
    }
    case tkChar: {
        const String text = Value.AsString();
        // Only the first character is stored, and an empty text stores 0. The Byte cast keeps
        // characters above 127 positive where char is signed: 0xE9 is stored as 233, not as -23.
        SetOrdProp(obj, p, text.empty() ? 0 : Byte(text[0]));
        break;
    }
    case tkWChar: {
        const WideString text = Value.AsWideString();
        SetOrdProp(obj, p, text.empty() ? 0 : text[0]);
        break;
    }
    case tkFloat: SetFloatProp(obj, p, Value.AsDouble()); break;
    case tkString:
    case tkLString:
    case tkWString: SetStrProp(obj, p, Value.AsString()); break;
    // Bits outside the set's native width are dropped: for a set type of 10 elements the mask is
    // 0xFFFF, so 0x10005 is stored as 0x0005.
    case tkSet: SetOrdProp(obj, p, VariantToSet(Value) & SetWidthMask(p->PropType)); break;
    case tkClass: SetObjectProperty(obj, p, VariantToObject(Value)); break;
    default: return false;
    }
    return true;
}
