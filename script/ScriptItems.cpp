/*
 * Holds the values a script works with and carries calls between script code and the host. Reads
 * and assignments reach an item through ReadValue and WriteValue: variables convert to their type
 * code, procedures run their local script, and member helpers pass their arguments to a host
 * handler. Nested calls of one procedure share a single set of parameter and local items, so Call
 * saves the running values, passes the arguments, lets Run execute the body and puts the values
 * back. Helpers depend on BaseItem and BaseValue having been set for the current use.
 */
#include "script/ScriptItems.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/core/TextLimit.h"
#include "script/HostClasses.h"
#include "script/Languages.h"
#include "script/Script.h"
#include "script/Statements.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include <pthread.h>

// ---------------------------------------------------------------------------------------
// TscItemList

TscItemList::~TscItemList()
{
    TscItemList::Clear();
}

// Takes out the first entry that matches; an object that is not in the list is ignored.
void TscItemList::Remove(TObject* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end())
        items_.erase(it);
}

void TscItemList::IndexError(Integer index)
{
    throw EListError(Format("List index out of bounds (%d)", {index}));
}

void TscItemList::TakeItems(TscItemList& other)
{
    // The pointers are copied before other is emptied, so a failed allocation leaves the objects
    // with their old owner. The lists must be two different ones, or the clear would drop the
    // objects unfreed.
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    other.items_.clear();
}

void TscItemList::Clear()
{
    // The list is emptied before the first delete, so a destructor that reaches back into it, say
    // through Remove, finds no half-freed entries.
    std::vector<TObject*> items;
    items.swap(items_);
    for (TObject* item : items)
        delete item;
}

// ---------------------------------------------------------------------------------------
// TscCustomVariable

String ScriptTypeName(TscVarType code, const String& typeText)
{
    switch (code) {
    case scInteger: return "Integer";
    case scBoolean: return "Boolean";
    case scExtended: return "Extended";
    case scChar: return "Char";
    case scString: return "String";
    case scClass: case scEnum: return typeText;
    case scArray: return "Array";
    default: return "Variant";
    }
}

// The upper-case name is made once here; code that changes ItemName later has to set UpperName
// too, as TscMethodHelper does.
TscCustomVariable::TscCustomVariable(const String& name, const String& typeName, TscVarType typeCode)
    : ItemName(name), TypeCode(typeCode), TypeText(typeName), UpperName(AnsiUpperCase(name)),
      StoredValue(Null())
{
}

// Stores the value unconverted. Parameters inherit this, which is why an argument keeps the type
// it came with. A read-only item drops the value without an error.
void TscCustomVariable::WriteValue(const Variant& value)
{
    if (!ReadOnly)
        StoredValue = value;
}

Variant TscCustomVariable::ReadValue()
{
    return StoredValue;
}

// The cast is unchecked: whatever enters this list through Add or TakeItems must be a
// TscParamItem.
TscParamItem* TscCustomVariable::Param(Integer index) const
{
    return static_cast<TscParamItem*>(GetItem(index));
}

void TscCustomVariable::AddParam(TscParamItem* param)
{
    Add(param);
}

Integer TscCustomVariable::RequiredParamCount() const
{
    Integer n = 0;
    for (Integer i = 0; i < ParamCount(); ++i)
        if (!Param(i)->Optional)
            ++n;
    return n;
}

String TscCustomVariable::DisplayTypeName() const
{
    return ScriptTypeName(TypeCode, TypeText);
}

// ---------------------------------------------------------------------------------------
// TscVariable, TscStringVariable

void TscVariable::WriteValue(const Variant& value)
{
    // Tested first, so a constant ignores even a value that cannot be converted, with no
    // conversion error.
    if (ReadOnly)
        return;
    if (ScriptValueHasType(value, TypeCode))
        StoredValue = value;
    else
        StoredValue = ScriptConvertValue(value, TypeCode);
}

Variant TscVariable::ReadValue()
{
    // The event's answer goes to the reader as it is, neither converted nor stored.
    if (ValueEvent) {
        Variant v = ValueEvent(ItemName, TypeCode, StoredValue);
        if (!VarIsNull(v))
            return v;
    }
    return StoredValue;
}

void TscStringVariable::WriteValue(const Variant& value)
{
    // SetText lets open loans keep the old text first. StoredValue is not updated, which is why
    // this class turns reading in place off.
    SetText(VarToStr(value));
}

// Must run before Text changes. A loan that already kept a copy is skipped, because its copy is
// older. If loan A begins at 'ab', a change to 'abc' saves 'ab' in A; a loan B begun then saves
// 'abc' at the next change, while A still holds 'ab'.
void TscStringVariable::KeepForLoans()
{
    for (TextLoan* loan = loans_; loan; loan = loan->outer_) {
        if (!loan->changed_) {
            loan->original_ = Text;
            loan->changed_ = true;
        }
    }
}

Variant TscStringVariable::ReadValue()
{
    if (ValueEvent) {
        Variant v = ValueEvent(ItemName, TypeCode, Variant(Text));
        if (!VarIsNull(v))
            return v;
    }
    return Variant(Text);
}

// ---------------------------------------------------------------------------------------
// Values

Variant ScriptInitialValue(TscVarType code)
{
    switch (code) {
    case scInteger: case scClass: return Variant(0);
    case scExtended: return Variant(0.0);
    case scBoolean: return Variant(false);
    case scChar: case scString: return Variant(String());
    default: return Null();
    }
}

// Lets TscVariable::WriteValue skip needless conversions. The cases must stay in step with
// ScriptConvertValue: a code converted there but missing here would have its values stored
// unconverted.
bool ScriptValueHasType(const Variant& value, TscVarType code)
{
    switch (code) {
    case scInteger: return value.Type() == varInteger;
    case scBoolean: return value.Type() == varBoolean;
    case scExtended: return value.Type() == varDouble;
    case scString: return value.Type() == varString;
    default: return true;
    }
}

Variant ScriptConvertValue(const Variant& value, TscVarType code)
{
    switch (code) {
    case scInteger: return Variant(value.AsInteger());
    case scBoolean: return Variant(value.AsBoolean());
    case scExtended: return Variant(value.AsDouble());
    case scString: return Variant(value.AsString());
    default: return value;
    }
}

namespace {

// Valid indexes run from 1 to the length, so an empty text has none. For 'abc', 1 to 3 pass while
// 0 and 4 raise; callers then subtract 1 to reach the byte.
void CheckStringIndex(const String& text, Integer index)
{
    if (index < 1 || index > Length(text))
        throw ERangeError(Format("String index %d is outside the text (length %d)", {index, Length(text)}));
}

} // namespace

String ScriptCharAt(const String& text, Integer index)
{
    CheckStringIndex(text, index);
    return String(1, text[static_cast<size_t>(index - 1)]);
}

// Replaces one byte and keeps the length: index 1 of 'cat' with the value 'hut' gives 'hat'. The
// text is untouched when the index or the value is refused.
void ScriptPutCharAt(String& text, Integer index, const Variant& value)
{
    CheckStringIndex(text, index);
    const String c = VarToStr(value);
    if (c.empty())
        throw EConvertError("An empty text cannot be stored as a character");
    text[static_cast<size_t>(index - 1)] = c[0];
}

// ---------------------------------------------------------------------------------------
// Nesting of script calls

EScriptStackOverflow::EScriptStackOverflow(const String& procName, Integer depth)
    : EExternal(String()), procName_(procName), depth_(depth)
{
    ComposeMessage();
}

void EScriptStackOverflow::SetCallPosition(const String& pos)
{
    // The first position is kept, so callers further out that report theirs as the error passes do
    // not replace it.
    if (!position_.empty() || pos.empty())
        return;
    position_ = pos;
    ComposeMessage();
}

void EScriptStackOverflow::ComposeMessage()
{
    // With the position 12:5 the message begins 'Stack overflow at 12:5: too many'; without one
    // the colon follows 'overflow' directly.
    const String at = position_.empty() ? String() : " at " + position_;
    SetMessage(Format("Stack overflow%s: too many nested script calls (%s at depth %d)", {at, procName_, depth_}));
}

namespace {

// The script calls running on this thread, one inside the other.
thread_local Integer scriptCallDepth = 0;

// The lowest part of this thread's stack, from Bottom up to Floor, which script calls
// leave to the host (stacks grow downwards). Looked up once per thread; a thread whose
// stack cannot be told has an empty range.
struct StackRoom {
    uintptr_t Bottom = 0;
    uintptr_t Floor = 0;
};

// Keeps back a quarter of the stack, at most 1 MB: 1 MB of an 8 MB stack, 128 KB of a 512 KB one.
// A failed lookup leaves both bounds at 0; no address lies below that Floor, so the depth limit
// alone applies.
StackRoom LookUpStackRoom()
{
    StackRoom room;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return room;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size > 0) {
        room.Bottom = reinterpret_cast<uintptr_t>(base);
        room.Floor = room.Bottom + std::min<size_t>(size / 4, size_t(1) << 20);
    }
    // Needed whether or not pthread_attr_getstack succeeded, since attr was filled by the call
    // before it.
    pthread_attr_destroy(&attr);
    return room;
}

bool StackNearlyFull()
{
    thread_local const StackRoom room = LookUpStackRoom();
    // This function's own frame stands in for the current stack depth. An address below Bottom
    // lies outside the known stack and does not count as full.
    const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return frame >= room.Bottom && frame < room.Floor;
}

// Counts one script call for its duration; refuses it when too many run already or the
// stack is nearly used up.
class ScriptCallDepth {
public:
    explicit ScriptCallDepth(const TscProcVariable& proc)
    {
        // With 1000 calls running, the next one is refused. Throwing before the increment keeps
        // the count right, because the destructor does not run for an object whose constructor
        // threw.
        if (scriptCallDepth >= kScriptCallDepthLimit || StackNearlyFull())
            throw EScriptStackOverflow(proc.ItemName, scriptCallDepth);
        ++scriptCallDepth;
    }
    ~ScriptCallDepth() { --scriptCallDepth; }
    ScriptCallDepth(const ScriptCallDepth&) = delete;
    ScriptCallDepth& operator=(const ScriptCallDepth&) = delete;
};

} // namespace

// ---------------------------------------------------------------------------------------
// TscProcVariable

namespace {

// The script of the main program (the one Execute runs) above a local script.
TscScript* MainProgramOf(TscScript* script)
{
    // The search begins with the script itself. When the chain holds no main program, Run gets
    // nullptr and sets no ActiveProcScript.
    for (TscScript* s = script; s; s = s->ParentScript)
        if (s->IsMainProgram)
            return s;
    return nullptr;
}

} // namespace

TscProcVariable::TscProcVariable(const String& name, const String& typeName, TscVarType typeCode,
                                 bool isFunction, TscScript* declaringScript)
    : TscCustomVariable(name, typeName, typeCode), IsFunction(isFunction), LocalScript(new TscScript(nullptr))
{
    // Makes the inherited WriteValue ignore an assignment to the procedure's own name.
    ReadOnly = true;
    LocalScript->ParentScript = declaringScript;
    LocalScript->SyntaxType = declaringScript ? declaringScript->SyntaxType : String("PascalScript");
    LocalScript->ClassLateBinding = declaringScript && declaringScript->ClassLateBinding;
    LocalScript->ExtendedIdentChars = declaringScript && declaringScript->ExtendedIdentChars;
    if (IsFunction) {
        // A plain TscVariable even for Char and String results, so the value sits in StoredValue,
        // where ResultValue can read it in place and SaveActivation can move it aside.
        auto* result = new TscVariable("Result", typeName, typeCode);
        result->StoredValue = ScriptInitialValue(typeCode);
        LinkedItem = result;
        LocalScript->AddItem("Result", result);
    }
}

TscProcVariable::~TscProcVariable()
{
    // The parameters belong to this item: the local script must not free them too.
    for (Integer i = 0; i < ParamCount(); ++i)
        LocalScript->RemoveItem(Param(i));
    // The parameters outlive the local script: the base destructor frees them afterwards from this
    // item's own list.
    delete LocalScript;
}

Variant TscProcVariable::ResultValue()
{
    if (!IsFunction || !LinkedItem)
        return Null();
    // Gives nullptr while a value event is attached; ReadValue then asks the event.
    if (const Variant* value = LinkedItem->DirectValue())
        return *value;
    return LinkedItem->ReadValue();
}

Variant TscProcVariable::Run()
{
    // Made first, so a refused call has not yet touched InCall or a flag of the script.
    const ScriptCallDepth depth(*this);
    // Activations of this procedure share one local script, so its state is noted here for finish
    // to give back to the outer activation.
    const bool wasInCall = InCall;
    InCall = true;
    TscScript* local = LocalScript;
    TscScript* main = MainProgramOf(local);
    TscScript* active = main ? main->ActiveProcScript : nullptr;
    const bool wasRunning = local->Running;
    auto finish = [&]() {
        // A stop request reaches the activations below this one too.
        const bool stopped = local->Stopped;
        // Keeps an exit from this run out of the outer activation, which goes on unless the script
        // was stopped. Stopped has to be read before the reset.
        local->ResetRunFlags();
        if (wasInCall && stopped)
            local->Stopped = local->ExitRequested = true;
        local->Running = wasRunning;
        if (main)
            main->ActiveProcScript = active;
        InCall = wasInCall;
    };
    try {
        if (IsFunction && LinkedItem) {
            // Unassigned as the Result variable stores it, converted once per type.
            if (resultCode_ != LinkedItem->TypeCode) {
                resultStart_ = ScriptConvertValue(Variant(), LinkedItem->TypeCode);
                resultCode_ = LinkedItem->TypeCode;
            }
            // Without this write, a function that does not assign Result would return what its
            // previous call left there.
            LinkedItem->WriteValue(resultStart_);
        }
        if (main)
            main->ActiveProcScript = local;
        local->ResetRunFlags();
        local->Running = true;
        local->MainStatements->Execute();
    } catch (...) {
        finish();
        throw;
    }
    // Copied out now, because the end of Call may put the outer run's Result back into the same
    // variable.
    Variant result = ResultValue();
    finish();
    return result;
}

Variant TscProcVariable::ReadValue()
{
    return Run();
}

// Picks the items whose values can differ between activations: writable variables and parameters.
// Constants and nested procedures are read-only and drop out.
void TscProcVariable::CollectActivationItems()
{
    activation_.clear();
    activationTexts_ = false;
    for (Integer i = 0; i < LocalScript->ItemCount(); ++i) {
        auto* item = dynamic_cast<TscCustomVariable*>(LocalScript->ItemAt(i));
        if (!item || item->ReadOnly || !(dynamic_cast<TscVariable*>(item) || dynamic_cast<TscParamItem*>(item)))
            continue;
        bool fresh = IsFunction && item == LinkedItem;
        for (Integer p = 0; p < ParamCount() && !fresh; ++p)
            fresh = item == Param(p);
        activation_.push_back({item, dynamic_cast<TscStringVariable*>(item), fresh});
        activationTexts_ = activationTexts_ || activation_.back().text;
    }
    // Set last, so a failure while collecting leaves the old count and the next call collects
    // again.
    activationCount_ = LocalScript->ItemCount();
}

inline const std::vector<TscProcVariable::ActivationItem>& TscProcVariable::ActivationItems()
{
    // Items join the local script only while the script is built or bound; the list is
    // made again when their number changes.
    if (activationCount_ != LocalScript->ItemCount())
        CollectActivationItems();
    return activation_;
}

void TscProcVariable::SaveActivation()
{
    const std::vector<ActivationItem>& items = ActivationItems();
    const size_t top = savedTop_;
    // The saved values form a stack that grows but does not shrink. With three items, the first
    // recursive call fills slots 0 to 2 and the next one 3 to 5. The slot pointer is taken after
    // the resize, which may move the storage.
    if (saved_.size() < top + items.size())
        saved_.resize(top + items.size());
    SavedValue* slot = saved_.data() + top;
    for (const ActivationItem& a : items) {
        slot->item = a.item;
        // Moving suits just the items that get a new value before the body runs: Call writes the
        // parameters and Run the Result. Call gives other locals nothing new, so theirs are copied
        // and stay in place.
        if (a.fresh)
            slot->value = std::move(a.item->StoredValue);
        else
            slot->value = a.item->StoredValue;
        // Counted at once: a copy that fails leaves the values saved so far to be put back.
        savedTop_ = static_cast<size_t>(++slot - saved_.data());
    }
    if (!activationTexts_)
        return;
    // A string variable's content is in Text, so the StoredValue saved above does not cover it.
    for (const ActivationItem& a : items) {
        if (!a.text)
            continue;
        if (savedTexts_.size() == textTop_)
            savedTexts_.emplace_back();
        savedTexts_[textTop_].item = a.text;
        savedTexts_[textTop_].text = a.text->Text;
        ++textTop_;
    }
}

// Undoes a SaveActivation, complete or broken off: the range from the marks to the tops covers
// exactly what was saved. Lowering the tops gives the slots back without destroying them.
void TscProcVariable::RestoreActivation(size_t valueMark, size_t textMark)
{
    for (SavedValue *slot = saved_.data() + valueMark, *end = saved_.data() + savedTop_; slot != end; ++slot)
        slot->item->StoredValue = std::move(slot->value);
    savedTop_ = valueMark;
    // SetText instead of a plain assignment, so a loan open in the outer run keeps its text.
    for (size_t i = textMark; i < textTop_; ++i)
        savedTexts_[i].item->SetText(std::move(savedTexts_[i].text));
    textTop_ = textMark;
}

void TscProcVariable::CountVarParams()
{
    varParams_ = false;
    for (Integer i = 0; i < ParamCount(); ++i)
        varParams_ = varParams_ || Param(i)->ByRef;
    varParamsCount_ = ParamCount();
}

// The args must not refer to the parameters' own StoredValue, since SaveActivation moves those
// values away before the arguments are written. Too many arguments are refused before any state
// changes.
Variant TscProcVariable::Call(std::span<const Variant> args, std::vector<Variant>* finalValues)
{
    const Integer count = ParamCount();
    if (static_cast<Integer>(args.size()) > count)
        throw Exception(STooManyParams);
    // A call of a running procedure: its running activation comes back afterwards,
    // whatever happens in between.
    struct Activation {
        TscProcVariable& proc;
        size_t valueMark;
        size_t textMark;
        bool active;
        ~Activation()
        {
            if (active)
                proc.RestoreActivation(valueMark, textMark);
        }
    } activation{*this, savedTop_, textTop_, InCall};
    // The activation object already holds the marks from before the save, so a save that fails
    // halfway is put back as well.
    if (InCall)
        SaveActivation();

    for (Integer i = 0; i < count; ++i) {
        TscParamItem* param = Param(i);
        if (i < static_cast<Integer>(args.size()))
            param->WriteValue(args[static_cast<size_t>(i)]);
        else
            param->WriteValue(param->Optional ? param->DefaultValue : ScriptInitialValue(param->TypeCode));
    }
    Variant result = Run();
    // Read while the parameters still hold this run's values; the outer ones return when
    // activation is destroyed. Parameters not passed by reference get a slot too, so index i
    // matches parameter i.
    if (finalValues) {
        finalValues->resize(static_cast<size_t>(count));
        for (Integer i = 0; i < count; ++i)
            (*finalValues)[static_cast<size_t>(i)] = Param(i)->ReadValue();
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Calls into the host

namespace {

// Runs a host handler. Errors of the standard library become the platform's exceptions
// (a script's try-except catches those); the platform's own pass unchanged, and so does
// anything else (the test robot's stall signal).
template <class F>
Variant CallHost(F&& call)
{
    // Handlers are tried from top to bottom, so the specific classes must stay above their bases
    // logic_error and runtime_error. An invalid_argument, as std::stoi throws for a text without
    // digits, becomes EConvertError; below logic_error it would end as a plain Exception.
    try {
        return call();
    } catch (const Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    } catch (const std::out_of_range& e) {
        throw ERangeError(String(e.what()));
    } catch (const std::length_error& e) {
        throw ERangeError(String(e.what()));
    } catch (const std::range_error& e) {
        throw ERangeError(String(e.what()));
    } catch (const std::overflow_error& e) {
        throw EOverflow(String(e.what()));
    } catch (const std::underflow_error& e) {
        throw EUnderflow(String(e.what()));
    } catch (const std::invalid_argument& e) {
        throw EConvertError(String(e.what()));
    } catch (const std::bad_cast& e) {
        throw EInvalidCast(String(e.what()));
    } catch (const std::logic_error& e) {
        throw Exception(String(e.what()));
    } catch (const std::runtime_error& e) {
        throw Exception(String(e.what()));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TscMethodHelper

TscMethodHelper::TscMethodHelper(const String& declaration, const TscScript* script)
    : TscCustomHelper("", "", scVariant), DeclarationText(declaration)
{
    // The parsed item is a temporary, freed when the constructor ends. TakeItems has to move its
    // parameters over before that, or they would be freed with it.
    std::unique_ptr<TscCustomVariable> decl(ParseDeclarationText(declaration, script));
    ItemName = decl->ItemName;
    UpperName = decl->UpperName;
    TypeText = decl->TypeText;
    TypeCode = decl->TypeCode;
    IsMacroCall = decl->IsMacroCall;
    TakeItems(*decl);
    ReadOnly = true;
    // Three parameters give the bounds 0 to 2. ReadValue refills this one array for each call
    // instead of making a new one.
    if (ParamCount() > 0)
        ArgArray = VarArrayCreate({0, ParamCount() - 1}, varVariant);
}

// Finds the handler's object from BaseValue. A constructor must follow a class name, other members
// must not, and a member of a class refuses nil. It has to run before the handler, because it also
// sets ConstructedClass.
TObject* TscMethodHelper::Instance()
{
    const TscClassVariable* token = ScriptClassToken(BaseValue);
    if (TypeCode == scConstructor) {
        if (!token)
            throw Exception(SClassRequired);
        ConstructedClass = token->HostClass;
        return nullptr;
    }
    if (token)
        throw Exception(SClassRequired);
    TObject* instance = ScriptObjectOf(BaseValue);
    if (!instance && HostClass)
        throw Exception(Format(SNilObject, {ItemName}));
    CheckMemberInstance(OwnerScript, instance, HostClass, ItemName);
    return instance;
}

Variant TscMethodHelper::ReadValue()
{
    // Free of nil does nothing, as the framework's Free: "finally L.Free" holds when L
    // was never made.
    if (HostClass == TObject::StaticClass() && UpperName == "FREE" && !ScriptClassToken(BaseValue) &&
        !ScriptObjectOf(BaseValue))
        return Variant(0);
    // Raises for a nil object, so the Free case above has to come first.
    TObject* instance = Instance();
    // The conditional yields a temporary String in both cases, which the reference keeps alive
    // until the method returns. Reading an index property Items calls the host with 'ITEMS.GET'.
    const String& name = IsIndexProperty ? UpperName + ".GET" : UpperName;
    if (CallHandler) {
        const Integer count = ParamCount();
        for (Integer i = 0; i < count; ++i)
            ArgArray.PutElement({i}, Param(i)->ReadValue());
        Variant result = CallHost([&] { return CallHandler(instance, HostClass, name, ArgArray); });
        // Measured before var parameters are written back, so an overlong result leaves them as
        // they were.
        ScriptGivenText(result, ItemName);
        for (Integer i = 0; i < count; ++i)
            if (Param(i)->ByRef)
                Param(i)->WriteValue(ScriptGivenText(ArgArray.GetElement({i}), ItemName));
        return Constructed(result);
    }
    if (CallHandlerEx)
        return Constructed(
            ScriptGivenText(CallHost([&] { return CallHandlerEx(instance, HostClass, name, this); }), ItemName));
    return Variant(0);
}

// Returns the reference it was given, which may be to a temporary; ReadValue copies the value
// within the same return expression.
const Variant& TscMethodHelper::Constructed(const Variant& result)
{
    // What a constructor returns is the script's own: the one kind of object it may free.
    if (TypeCode == scConstructor && OwnerScript)
        OwnerScript->AddMadeObject(ScriptObjectOf(result));
    return result;
}

void TscMethodHelper::WriteValue(const Variant& value)
{
    if (!IsIndexProperty)
        return;
    TObject* instance = Instance();
    const String name = UpperName + ".SET";
    if (CallHandler) {
        const Integer count = ParamCount();
        // Has one element more than ArgArray, the last for the value: Items[2] := 'x' sends 2 and
        // 'x' under the name 'ITEMS.SET'. Changes the handler makes to it are not copied back.
        Variant params = VarArrayCreate({0, count}, varVariant);
        for (Integer i = 0; i < count; ++i)
            params.PutElement({i}, Param(i)->ReadValue());
        params.PutElement({count}, value);
        CallHost([&] { return CallHandler(instance, HostClass, name, params); });
    } else if (CallHandlerEx) {
        // The handler reads this as argument number ParamCount(). It is reset on both ways out, so
        // the value is not held after the store.
        ValueToStore = value;
        try {
            CallHost([&] { return CallHandlerEx(instance, HostClass, name, this); });
        } catch (...) {
            ValueToStore = Null();
            throw;
        }
        ValueToStore = Null();
    }
}

Variant TscMethodHelper::ArgValue(Integer i) const
{
    if (i == ParamCount())
        return ValueToStore;
    return Param(i)->ReadValue();
}

void TscMethodHelper::SetArgValue(Integer i, const Variant& value)
{
    // Reaches the parameter at once, so these handlers need no copying back as with ArgArray.
    Param(i)->WriteValue(ScriptGivenText(value, ItemName));
}

// ---------------------------------------------------------------------------------------
// Index objects

TscArrayHelper::TscArrayHelper(const String& name, const String& typeName, TscVarType typeCode,
                               Integer dimensions)
    : TscCustomHelper(name, typeName, typeCode)
{
    // A negative number makes three parameters, the first required and the others optional, so
    // a[1], a[1, 2] and a[1, 2, 3] all fit. The number 2 makes two required ones.
    const Integer count = dimensions < 0 ? 3 : dimensions;
    for (Integer i = 0; i < count; ++i) {
        auto* param = new TscParamItem("", "", scInteger);
        param->Optional = dimensions < 0 && i > 0;
        AddParam(param);
    }
}

// Returns a reference, so reading one element does not copy the array. BaseValue serves when
// BaseItem is missing or stores no array itself.
Variant& TscArrayHelper::Array()
{
    if (BaseItem && VarIsArray(BaseItem->StoredValue))
        return BaseItem->StoredValue;
    return BaseValue;
}

std::vector<Integer> TscArrayHelper::Indexes(const Variant& array) const
{
    const Integer dims = VarArrayDimCount(array);
    std::vector<Integer> indexes;
    // The array decides how many indexes are read: with two dimensions a third parameter is left
    // alone.
    for (Integer i = 0; i < dims && i < 3 && i < ParamCount(); ++i)
        indexes.push_back(Param(i)->ReadValue().AsInteger());
    return indexes;
}

namespace {

// The vector must hold one to three indexes, because the default branch reads i[2] unchecked. The
// callers turn away arrays with more than three dimensions beforehand.
Variant ElementAt(const Variant& array, const std::vector<Integer>& i)
{
    switch (i.size()) {
    case 1: return array.GetElement({i[0]});
    case 2: return array.GetElement({i[0], i[1]});
    default: return array.GetElement({i[0], i[1], i[2]});
    }
}

void PutElementAt(Variant& array, const std::vector<Integer>& i, const Variant& value)
{
    switch (i.size()) {
    case 1: array.PutElement({i[0]}, value); break;
    case 2: array.PutElement({i[0], i[1]}, value); break;
    default: array.PutElement({i[0], i[1], i[2]}, value);
    }
}

} // namespace

Variant TscArrayHelper::ReadValue()
{
    const Variant& array = Array();
    if (!VarIsArray(array))
        throw EVariantNotAnArrayError();
    const Integer dims = VarArrayDimCount(array);
    if (dims > 3 || dims > ParamCount())
        return Null();
    return ElementAt(array, Indexes(array));
}

void TscArrayHelper::WriteValue(const Variant& value)
{
    // Unlike ReadValue, this does not fall back on BaseValue, where a change would not reach the
    // item's stored array.
    if (!BaseItem || !VarIsArray(BaseItem->StoredValue))
        throw EVariantNotAnArrayError();
    Variant& array = BaseItem->StoredValue;
    const Integer dims = VarArrayDimCount(array);
    if (dims > 3 || dims > ParamCount())
        return;
    // The value is converted before PutElementAt runs, so a failed conversion leaves the array as
    // it was.
    PutElementAt(array, Indexes(array), ScriptConvertValue(value, TypeCode));
}

TscStringHelper::TscStringHelper() : TscCustomHelper("__StringHelper", "", scChar)
{
    AddParam(new TscParamItem("", "", scInteger));
}

Variant TscStringHelper::ReadValue()
{
    return Variant(ScriptCharAt(VarToStr(BaseValue), Param(0)->ReadValue().AsInteger()));
}

void TscStringHelper::WriteValue(const Variant& value)
{
    // Changes a copy and hands the whole text to BaseItem->WriteValue, so the item's own rules
    // apply, such as the loans of a string variable. A bad index raises even when there is no
    // BaseItem to store into.
    String text = VarToStr(BaseValue);
    ScriptPutCharAt(text, Param(0)->ReadValue().AsInteger(), value);
    if (BaseItem)
        BaseItem->WriteValue(Variant(text));
}

Int64 ScriptTextLength(const Variant& text)
{
    // A String is measured in bytes, in place; other values by the length of their WideString
    // form.
    if (const String* bytes = text.TextPayload())
        return Int64(bytes->size());
    return Int64(text.AsWideString().size());
}

// Gives back the same reference, so it can wrap an argument or a result. When value is a
// temporary, the result must be used within that expression.
const Variant& ScriptGivenText(const Variant& value, const String& maker)
{
    if (value.Type() == varString || value.Type() == varOleStr)
        plat::CheckedTextLength(ScriptTextLength(value), maker.c_str());
    return value;
}

void ScriptCheckTextSum(Int64 length, bool strCat)
{
    // The length comes as an Int64, so the sum of two 32-bit lengths does not wrap before it is
    // checked.
    plat::CheckedTextLength(length, strCat ? "'&'" : "'+'");
}
