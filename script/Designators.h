// Designators: the engine's form of a name with its selectors (a variable, a call with
// arguments, a chain a.b[c].d, an index into a string or a Variant array). The program
// builder resolves every name of the chain to a script item and stores the chain as a
// list of designator items, each with its argument or index expressions. Reading or
// storing walks the chain: each member gets the value the part before produced,
// arguments go to parameters, calls run, and a store happens at the last item. Plain
// variables, indexed string variables and indexed array variables get shorter forms.
//
// A chain that cannot be resolved when the script is compiled (it follows a Variant
// that is Null then) keeps its source and is bound when it is first used, from what the
// script holds at that moment. It is bound again when a value it was bound for changes
// kind (a text, an array, an object of another class), and a binding that fails raises
// at every use.
#pragma once

#include "script/Expressions.h"

#include <memory>
#include <utility>

class TscXMLItem;

// One name of a chain, with the expressions of its arguments or indexes.
class TscDesignatorItem : public TscItemList {
    TALO_CLASS(TscDesignatorItem, TscItemList)
public:
    TscDesignatorItem(TscCustomVariable* referent, const String& pos);

    Integer ArgCount() const { return Count(); }
    TscCustomExpression* Arg(Integer i) const;
    // What argument i reads its value from (the same value as Arg(i)->ReadValue()).
    TscCustomVariable* ArgSource(Integer i) const { return argSources_[static_cast<size_t>(i)]; }
    // Owned; its tree is finished.
    void AddArg(TscCustomExpression* arg);
    void SetReferent(TscCustomVariable* referent);
    // Refers to a referent made for this item alone (the holder of a component found
    // through its owner, a member call on an automation object), freed with the item:
    // binding a chain again does not leave the ones made before behind.
    void SetOwnedReferent(std::unique_ptr<TscCustomVariable> referent);

    TscCustomVariable* Referent = nullptr;
    String SourcePosText;
    // A default property or index method whose indexes follow in square brackets.
    bool IndexMarked = false;
    // Cached from the referent.
    TscProcVariable* Proc = nullptr;
    TscCustomHelper* Helper = nullptr;
    bool IsDesignator = false;

private:
    std::vector<TscCustomVariable*> argSources_;
    std::unique_ptr<TscCustomVariable> ownedReferent_;
};

// What binding at run time needs of the compile that left a chain unbound.
struct TscBindingContext {
    std::shared_ptr<const TscLanguageRules> Rules = TscLanguageRules::Standard();
    bool DeclarationsRequired = true;
    String UnitName;
};

// A value the binding of a chain depended on: the item read and the kind it held.
struct TscBindingCheck {
    TscCustomVariable* Item;
    String Kind;
};

// The kind of value a binding depends on: "null" (Null or Empty), "string", "array",
// "dispatch", "class:" and the class name of a class token, "object:" and the class name
// of the object the value refers to, or "nil" for any other value (no live object).
String ScriptBindingKind(const Variant& value);

enum TscDesignatorShape : Byte { dsChain, dsVariable, dsIndexedString, dsIndexedArray, dsCall };

// Where a walk over a chain's items stands: the next item, the value the items before it
// produced and the last of them.
struct TscWalkState {
    Integer Next = 0;
    Variant Value = Null();
    TscCustomVariable* Prev = nullptr;
};

class TscDesignator : public TscCustomVariable {
    TALO_CLASS(TscDesignator, TscCustomVariable)
public:
    explicit TscDesignator(TscScript* script);
    ~TscDesignator() override;

    Integer ItemCount() const { return Count(); }
    TscDesignatorItem* Item(Integer i) const;
    TscDesignatorItem* AddItem(TscCustomVariable* referent, const String& pos);
    // Drops the items from index on.
    void DropItems(Integer from);

    // Type, read-only flag and shape from the items (called once all items are in).
    void FinishShape();
    // Swaps the items with other's and copies its shape, type, links and the prefix it
    // has read.
    void TakeOver(TscDesignator& other);

    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;
    // The value the first count items produce (run-time binding inspects it). It goes on
    // from the prefix read before, and the first read or store after the chain is bound
    // goes on from the last one: every call in the chain runs once.
    Variant ReadPrefix(Integer count);

    // Leaves the chain to be bound at its first use, from a copy of source.
    void DeferTo(const TscXMLItem& source, const TscBindingContext& context);
    bool IsDeferred() const { return DeferredSource != nullptr; }

    Byte Shape = dsChain;
    TscScript* RootScript;
    TscScript* OwnerScript;
    TscCustomVariable* IndexRef = nullptr;
    TscDesignatorItem* IndexItem = nullptr;
    std::unique_ptr<TscXMLItem> DeferredSource;

protected:
    Variant Walk(bool store, const Variant& value, Integer count, TscWalkState from);
    // Calls the script procedure of the item with its arguments by the call protocol and
    // stores the final values of var parameters back through their arguments.
    static Variant CallProcedure(const TscDesignatorItem* item);

private:
    // For a deferred chain (DeferredSource set): binds it, or binds it again when a value
    // it was bound for changed kind. While a walk over the items is in progress (a call
    // in the chain came back to it) the items stay: the new binding is returned, for
    // this use alone.
    std::unique_ptr<TscDesignator> ResolveDeferred();
    // The state the next walk starts from: the prefix read while binding, once.
    TscWalkState TakePrefix() { return std::exchange(prefix_, TscWalkState()); }

    TscBindingContext binding_;
    std::vector<TscBindingCheck> checks_;
    bool bound_ = false;
    TscWalkState prefix_;
    // Walks over the items in progress.
    Integer walks_ = 0;
};

// A plain variable: reads and stores go straight to LinkedItem.
class TscVariableDesignator : public TscDesignator {
    TALO_CLASS(TscVariableDesignator, TscDesignator)
public:
    using TscDesignator::TscDesignator;
    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;
};

// A call of a script procedure or function with nothing after it; a store goes the
// general way.
class TscCallDesignator : public TscDesignator {
    TALO_CLASS(TscCallDesignator, TscDesignator)
public:
    using TscDesignator::TscDesignator;
    Variant ReadValue() override;
};

// s[i] of a string variable: one byte of its text (1-based); ERangeError outside it.
class TscStringDesignator : public TscDesignator {
    TALO_CLASS(TscStringDesignator, TscDesignator)
public:
    using TscDesignator::TscDesignator;
    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;
};

// a[i, j] of an array variable, through the variable's index object.
class TscArrayDesignator : public TscDesignator {
    TALO_CLASS(TscArrayDesignator, TscDesignator)
public:
    using TscDesignator::TscDesignator;
    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;

private:
    TscArrayHelper* Prepare();
};
