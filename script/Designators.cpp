/*
 * Evaluates designator chains: Walk goes from item to item, handing each value on as the base of
 * the next, and reads or stores at the last. FinishShape recognises short chains, which the
 * specialised classes at the end evaluate without a walk. A deferred chain keeps its XML source,
 * and ResolveDeferred binds it before a read or store, or keeps the earlier binding while its
 * checks hold. Parameters and base values are kept in the referents, which several chains may
 * share, so they are filled anew for each use.
 */
#include "script/Designators.h"

#include "platform/core/Exceptions.h"
#include "script/HostClasses.h"
#include "script/ProgramBuilder.h"
#include "script/Script.h"
#include "script/ScriptXML.h"

#include <memory>
#include <new>

// ---------------------------------------------------------------------------------------
// Items

TscDesignatorItem::TscDesignatorItem(TscCustomVariable* referent, const String& pos) : SourcePosText(pos)
{
    SetReferent(referent);
}

TscCustomExpression* TscDesignatorItem::Arg(Integer i) const
{
    return static_cast<TscCustomExpression*>(GetItem(i));
}

void TscDesignatorItem::AddArg(TscCustomExpression* arg)
{
    Add(arg);
    // One source per argument, at the same index, so that evaluating the arguments need not look
    // it up again.
    argSources_.push_back(arg->ValueSource());
}

void TscDesignatorItem::SetOwnedReferent(std::unique_ptr<TscCustomVariable> referent)
{
    // The pointer must be taken before the move, which leaves referent empty.
    SetReferent(referent.get());
    ownedReferent_ = std::move(referent);
}

// The casts are made once here so that each walk can branch on plain fields. A null referent, as
// given for an item about to receive an owned one, leaves Proc and Helper null and IsDesignator
// false.
void TscDesignatorItem::SetReferent(TscCustomVariable* referent)
{
    Referent = referent;
    Proc = dynamic_cast<TscProcVariable*>(referent);
    Helper = dynamic_cast<TscCustomHelper*>(referent);
    IsDesignator = dynamic_cast<TscDesignator*>(referent) != nullptr;
}

// Names what a binding depends on. The class name is part of the text, so a variable that changes
// from a TButton to a TEdit no longer matches its recorded check. A value in which no object is
// found ends as "nil".
String ScriptBindingKind(const Variant& value)
{
    if (VarIsNull(value) || VarIsEmpty(value))
        return "null";
    if (VarIsStr(value))
        return "string";
    if (VarIsArray(value))
        return "array";
    const TVarType vt = VarType(value) & varTypeMask;
    if (vt == varDispatch || vt == varUnknown)
        return "dispatch";
    if (const TscClassVariable* token = ScriptClassToken(value))
        return "class:" + token->ItemName;
    const TObject* obj = ScriptObjectOf(value);
    return obj ? "object:" + obj->ClassName() : String("nil");
}

// ---------------------------------------------------------------------------------------
// TscDesignator

TscDesignator::TscDesignator(TscScript* script) : TscCustomVariable("", "", scInteger), OwnerScript(script)
{
    RootScript = script;
    // The nearest main program among the script and its parents becomes the root; if none is
    // marked, the script itself stays the root.
    for (TscScript* s = script; s; s = s->ParentScript) {
        if (s->IsMainProgram) {
            RootScript = s;
            break;
        }
    }
    // The builder asks the chain's own script for this setting, so the root's choice is copied
    // down.
    if (script)
        script->ClassLateBinding = RootScript->ClassLateBinding;
}

TscDesignator::~TscDesignator() = default;

TscDesignatorItem* TscDesignator::Item(Integer i) const
{
    return static_cast<TscDesignatorItem*>(GetItem(i));
}

TscDesignatorItem* TscDesignator::AddItem(TscCustomVariable* referent, const String& pos)
{
    auto* item = new TscDesignatorItem(referent, pos);
    Add(item);
    return item;
}

void TscDesignator::DropItems(Integer from)
{
    while (ItemCount() > from) {
        TscDesignatorItem* last = Item(ItemCount() - 1);
        // Taken off the list before it is deleted, so the list never holds a pointer to a freed
        // item.
        Remove(last);
        delete last;
    }
}

// Derives type, write protection and shape from the items, so it must run again whenever they
// change. The links are cleared first because a general chain must not keep those of an earlier
// shape.
void TscDesignator::FinishShape()
{
    Shape = dsChain;
    LinkedItem = nullptr;
    IndexRef = nullptr;
    IndexItem = nullptr;
    const Integer count = ItemCount();
    if (count == 0)
        return;
    const TscCustomVariable* last = Item(count - 1)->Referent;
    TypeCode = last->TypeCode;
    TypeText = last->TypeText;
    // A constructor yields an object of the class named before it: for TFoo.Create the type text
    // comes from the TFoo item. With no item before it the text stays empty.
    if (TypeCode == scConstructor) {
        TypeCode = scClass;
        TypeText = count >= 2 ? Item(count - 2)->Referent->TypeText : String();
    }
    ReadOnly = last->ReadOnly;

    TscCustomVariable* first = Item(0)->Referent;
    const bool variable = dynamic_cast<TscVariable*>(first) || dynamic_cast<TscParamItem*>(first);
    if (count == 1 && variable) {
        Shape = dsVariable;
        LinkedItem = first;
    } else if (count == 1 && Item(0)->Proc) {
        // For s[2], LinkedItem is s and IndexRef the expression 2. The first item must be a
        // TscStringVariable, since the short form works on its Text directly.
        Shape = dsCall;
    } else if (count == 2 && dynamic_cast<TscStringVariable*>(first) && Item(1)->ArgCount() > 0) {
        Shape = dsIndexedString;
        LinkedItem = first;
        IndexRef = Item(1)->Arg(0);
    } else if (count == 2 && dynamic_cast<TscVariable*>(first) && first->TypeCode == scArray &&
               dynamic_cast<TscArrayHelper*>(first->LinkedItem) && Item(1)->Referent == first->LinkedItem) {
        Shape = dsIndexedArray;
        LinkedItem = first;
        IndexRef = first->LinkedItem;
        IndexItem = Item(1);
    }
}

// Swaps the items, so those this designator had before are freed together with other. The deferred
// source, its context and the checks are not taken over; a late-bound chain thus keeps its own
// source for the next binding. The prefix is moved out, leaving other with an empty one.
void TscDesignator::TakeOver(TscDesignator& other)
{
    SwapItems(other);
    Shape = other.Shape;
    IndexRef = other.IndexRef;
    IndexItem = other.IndexItem;
    TypeCode = other.TypeCode;
    TypeText = other.TypeText;
    ReadOnly = other.ReadOnly;
    LinkedItem = other.LinkedItem;
    prefix_ = std::exchange(other.prefix_, TscWalkState());
}

void TscDesignator::DeferTo(const TscXMLItem& source, const TscBindingContext& context)
{
    // Until it is bound the chain is read and stored as a whole, never through a shorter
    // form of the items it has so far.
    Shape = dsChain;
    LinkedItem = nullptr;
    IndexRef = nullptr;
    IndexItem = nullptr;
    // A copy is needed because the caller's source may be a local variable, as it is for a name
    // inside a with target.
    DeferredSource = std::make_unique<TscXMLItem>();
    DeferredSource->Assign(&source);
    binding_ = context;
    checks_.clear();
    bound_ = false;
}

// Returns null when this chain itself is bound and can be walked. Otherwise it returns a separate
// designator, which the caller uses once in its place.
std::unique_ptr<TscDesignator> TscDesignator::ResolveDeferred()
{
    if (bound_) {
        bool same = true;
        // Once one check fails, the remaining variables are not read.
        for (const TscBindingCheck& check : checks_)
            same = same && ScriptBindingKind(check.Item->ReadValue()) == check.Kind;
        if (same)
            return nullptr;
    }
    // Bound afresh from the source; a failure leaves the chain unbound, so that it
    // raises again at its next use.
    bound_ = false;
    TscProgramBuilder::Settings settings;
    settings.Script = OwnerScript;
    settings.Context = binding_;
    // With Runtime set, ResolveNext raises an error for a missing object instead of deferring the
    // chain again.
    settings.Runtime = true;
    TscProgramBuilder builder(settings);
    std::unique_ptr<TscDesignator> fresh =
        builder.BuildDesignator(DeferredSource.get(), OwnerScript, TscProgramBuilder::DesignatorKind::Plain);
    bound_ = true;
    // The count is above zero when something inside the chain leads back to it, such as an
    // argument calling a script function that uses the same chain. Replacing the items now would
    // free those the outer walk still points to.
    if (walks_ > 0) {
        // The walk in progress goes on over the items it started with, which its checks
        // still describe.
        fresh->WantsResult = WantsResult;
        return fresh;
    }
    TakeOver(*fresh);
    checks_ = std::move(builder.Checks);
    return nullptr;   // fresh goes with the items it took over
}

Variant TscDesignator::ReadValue()
{
    if (!DeferredSource)
        return Walk(false, Variant(), ItemCount(), TscWalkState());
    if (std::unique_ptr<TscDesignator> apart = ResolveDeferred())
        return apart->ReadValue();
    // Binding may already have evaluated the front of the chain to learn a type; the walk
    // continues behind that part instead of calling it a second time.
    return Walk(false, Variant(), ItemCount(), TakePrefix());
}

void TscDesignator::WriteValue(const Variant& value)
{
    if (!DeferredSource) {
        Walk(true, value, ItemCount(), TscWalkState());
    } else if (std::unique_ptr<TscDesignator> apart = ResolveDeferred()) {
        apart->WriteValue(value);
    } else {
        Walk(true, value, ItemCount(), TakePrefix());
    }
}

Variant TscDesignator::ReadPrefix(Integer count)
{
    Variant v = Walk(false, Variant(), count, TakePrefix());
    // After a count of 2 the state holds position 2, the value of item 1 and its referent, so the
    // next walk begins with item 2 and the right base.
    if (count > 0)
        prefix_ = TscWalkState{count, v, Item(count - 1)->Referent};
    return v;
}

namespace {

// The argument values of an item, held on the stack for the usual few: a macro function
// gets the texts of its arguments.
class ArgumentValues {
public:
    explicit ArgumentValues(const TscDesignatorItem* item)
    {
        const size_t count = static_cast<size_t>(item->ArgCount());
        // Reserving also selects the storage, as the other methods test the capacity: four
        // arguments stay in storage_, while five go into more_.
        if (count > kLocal)
            more_.reserve(count);
        const bool macro = item->Referent->IsMacroCall;
        try {
            for (size_t j = 0; j < count; ++j) {
                if (!macro) {
                    // Macro arguments are not evaluated, so any side effects they have do not
                    // happen here; ordinary ones are read from left to right.
                    TscCustomVariable* source = item->ArgSource(static_cast<Integer>(j));
                    Add([source] { return source->ReadValue(); });
                } else {
                    auto* expr = dynamic_cast<TscExpression*>(item->Arg(static_cast<Integer>(j)));
                    Add([expr] { return Variant(expr ? expr->SourceText : String()); });
                }
            }
        } catch (...) {
            std::destroy_n(Local(), local_);   // no destructor runs for a half-made object
            throw;
        }
    }
    ~ArgumentValues() { std::destroy_n(Local(), local_); }
    ArgumentValues(const ArgumentValues&) = delete;
    ArgumentValues& operator=(const ArgumentValues&) = delete;

    // The span points into this object and must not outlive it.
    std::span<const Variant> Values()
    {
        if (more_.capacity() > 0)
            return more_;
        return {Local(), local_};
    }

private:
    static constexpr size_t kLocal = 4;

    Variant* Local() { return reinterpret_cast<Variant*>(storage_); }
    // The value is made where it is kept.
    template <class MakeValue>
    void Add(MakeValue make)
    {
        if (more_.capacity() > 0) {
            more_.push_back(make());
        } else {
            new (Local() + local_) Variant(make());
            // Counted after construction, so if make throws, the unfinished slot is not destroyed.
            ++local_;
        }
    }

    // Values are constructed in storage_ as they come (local_ of them), or kept in more_
    // when there are more than kLocal.
    alignas(Variant) unsigned char storage_[kLocal * sizeof(Variant)];
    size_t local_ = 0;
    std::vector<Variant> more_;
};

} // namespace

// Evaluates the items from from.Next up to count. With store set, the last item receives value
// instead of being read, and the result is the value reached before it.
Variant TscDesignator::Walk(bool store, const Variant& value, Integer count, TscWalkState from)
{
    // Counted while it runs: a binding made meanwhile frees none of the items.
    struct InProgress {
        Integer& walks;
        explicit InProgress(Integer& w) : walks(++w) {}
        ~InProgress() { --walks; }
    } inProgress(walks_);
    Variant v = std::move(from.Value);
    TscCustomVariable* prev = from.Prev;
    for (Integer i = from.Next; i < count; ++i) {
        TscDesignatorItem* item = Item(i);
        TscCustomVariable* r = item->Referent;
        const bool last = i == count - 1;
        if (item->IsDesignator) {
            prev = r;
            v = r->ReadValue();
            continue;
        }
        // A procedure at the end of a store is not called; it goes on to WriteValue below.
        if (item->Proc && !(store && last)) {
            v = CallProcedure(item);
            prev = r;
            continue;
        }
        const Integer params = r->ParamCount();
        if (params > 0) {
            // All arguments are evaluated before the first parameter is written. In a[a[1]] both
            // levels may use the same helper, and the inner read would otherwise overwrite a
            // parameter already set for the outer one.
            ArgumentValues arguments(item);
            const std::span<const Variant> args = arguments.Values();
            for (Integer j = 0; j < params && j < static_cast<Integer>(args.size()); ++j)
                r->Param(j)->WriteValue(args[static_cast<size_t>(j)]);
        }
        // Set after the arguments for the same reason: evaluating them may have pointed this
        // helper at another base.
        if (item->Helper) {
            item->Helper->BaseItem = prev;
            item->Helper->BaseValue = v;
            item->Helper->OwnerScript = OwnerScript;
        }
        prev = r;
        if (store && last) {
            r->WriteValue(value);
        } else {
            // An item in the middle must deliver its result, since the next one is applied to it;
            // the caller's wish counts for the last item alone.
            r->WantsResult = last ? WantsResult : true;
            v = r->ReadValue();
        }
        // Values of by-reference parameters are copied back into the arguments once the call is
        // done.
        for (Integer j = 0; j < params && j < item->ArgCount(); ++j)
            if (r->Param(j)->ByRef)
                item->Arg(j)->WriteValue(r->Param(j)->ReadValue());
    }
    return v;
}

Variant TscDesignator::CallProcedure(const TscDesignatorItem* item)
{
    // The call protocol passes the arguments and keeps a running activation.
    TscProcVariable* proc = item->Proc;
    try {
        // The temporary ArgumentValues lives until the full expression ends, so its span stays
        // valid throughout Call.
        if (!proc->HasVarParams())
            return proc->Call(ArgumentValues(item).Values());
        std::vector<Variant> finalValues;
        Variant result = proc->Call(ArgumentValues(item).Values(), &finalValues);
        // finalValues is indexed by parameter, so argument j receives the value parameter j had at
        // the end of the call.
        for (Integer j = 0; j < item->ArgCount() && j < proc->ParamCount(); ++j)
            if (proc->Param(j)->ByRef)
                item->Arg(j)->WriteValue(finalValues[static_cast<size_t>(j)]);
        return result;
    } catch (EScriptStackOverflow& e) {
        // The innermost call site names the call that went too deep.
        e.SetCallPosition(item->SourcePosText);
        throw;
    }
}

// ---------------------------------------------------------------------------------------
// Specialised forms

Variant TscCallDesignator::ReadValue()
{
    return CallProcedure(Item(0));
}

Variant TscVariableDesignator::ReadValue()
{
    return LinkedItem->ReadValue();
}

void TscVariableDesignator::WriteValue(const Variant& value)
{
    LinkedItem->WriteValue(value);
}

Variant TscStringDesignator::ReadValue()
{
    // The cast relies on FinishShape, which chooses this shape for a TscStringVariable only.
    auto* text = static_cast<TscStringVariable*>(LinkedItem);
    return Variant(ScriptCharAt(text->Text, IndexRef->ReadValue().AsInteger()));
}

void TscStringDesignator::WriteValue(const Variant& value)
{
    auto* text = static_cast<TscStringVariable*>(LinkedItem);
    // The index is evaluated first, so if that fails the text is neither announced as changing nor
    // altered.
    const Integer index = IndexRef->ReadValue().AsInteger();
    text->TextChanging();
    ScriptPutCharAt(text->Text, index, value);
}

// Sets up the array's index object as Walk would, for both reading and writing. The helper is
// given the array through BaseItem, with Null as the base value, so the whole array is not read
// just to reach one element.
TscArrayHelper* TscArrayDesignator::Prepare()
{
    auto* helper = static_cast<TscArrayHelper*>(IndexRef);
    helper->BaseItem = LinkedItem;
    helper->BaseValue = Null();
    helper->OwnerScript = OwnerScript;
    const Integer count = IndexItem->ArgCount();
    for (Integer j = 0; j < count && j < helper->ParamCount(); ++j)
        helper->Param(j)->WriteValue(IndexItem->Arg(j)->ReadValue());
    return helper;
}

Variant TscArrayDesignator::ReadValue()
{
    return Prepare()->ReadValue();
}

void TscArrayDesignator::WriteValue(const Variant& value)
{
    Prepare()->WriteValue(value);
}
