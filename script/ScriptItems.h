// Script items: every name a script can use (variable, constant, type name, parameter,
// procedure, host class and its members) is an item that holds and delivers a Variant
// through ReadValue and WriteValue. Items that take arguments carry their parameters as
// child items in their own list.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Event.h"

#include <span>
#include <vector>

class TscScript;
class TscMethodHelper;

// The type codes of script items.
enum TscVarType : uint8_t {
    scInteger = 0,
    scBoolean = 1,
    scExtended = 2,
    scChar = 3,
    scString = 4,
    scClass = 5,        // an object of a host class; the type name is the class name
    scArray = 6,
    scVariant = 7,
    scEnum = 8,         // enumeration or set; the type name names it
    scConstructor = 9,  // result type of constructor members
};

// Who added an item to a script (TscScript::AddedByTag): an owner's address, or
// scModuleTag for everything the registration modules declare.
using TscOwnerTag = const void*;
inline const TscOwnerTag scModuleTag = reinterpret_cast<const void*>(1);

// Lets the host supply a variable's value when it is read; Null means "use the stored
// value".
using TscGetVariableValueEvent =
    TEvent<Variant(const String& VarName, TscVarType VarTyp, const Variant& OldValue)>;

// The handler forms through which the engine calls the host. Instance is the object the
// member is used on (nullptr for global functions), ClassType the class under which the
// member was registered (nullptr for global functions) and MethodName the member's name
// in upper case. TscCallHandler gets the arguments as one Variant array whose elements it
// may change (those of var parameters are copied back); TscCallHandlerEx reads and
// writes them through Caller->ArgValue.
using TscCallHandler = TEvent<Variant(TObject* Instance, TClass ClassType, const String& MethodName,
                                      Variant& Params)>;
using TscCallHandlerEx = TEvent<Variant(TObject* Instance, TClass ClassType, const String& MethodName,
                                        TscMethodHelper* Caller)>;

// An owned list of objects.
class TscItemList : public TObject {
    TALO_CLASS(TscItemList, TObject)
public:
    TscItemList() = default;
    ~TscItemList() override;

    Integer Count() const { return static_cast<Integer>(items_.size()); }
    const std::vector<TObject*>& Items() const { return items_; }
    void Add(TObject* item) { items_.push_back(item); }
    // Takes the object out of the list without freeing it.
    void Remove(TObject* item);
    // EListError outside 0 .. Count - 1.
    TObject* GetItem(Integer index) const
    {
        if (index < 0 || index >= Count())
            IndexError(index);
        return items_[static_cast<size_t>(index)];
    }
    // Frees and removes the objects, from the first on.
    virtual void Clear();
    // Moves every object of other to the end of this list.
    void TakeItems(TscItemList& other);
    void SwapItems(TscItemList& other) { items_.swap(other.items_); }

private:
    [[noreturn]] static void IndexError(Integer index);

    std::vector<TObject*> items_;
};

class TscParamItem;

// The base of every script item; its list holds its parameters in declaration order.
class TscCustomVariable : public TscItemList {
    TALO_CLASS(TscCustomVariable, TscItemList)
public:
    TscCustomVariable(const String& name, const String& typeName, TscVarType typeCode);

    virtual void WriteValue(const Variant& value);
    virtual Variant ReadValue();
    // The value ReadValue gives, read in place, for items whose value is a StoredValue as
    // it stands (constants, parameters, variables without a value event, and operands
    // standing for one of them); nullptr for every other item. Asked for every operand
    // of every operator, so it is answered without a virtual call.
    const Variant* DirectValue() const
    {
        const TscCustomVariable* holder = inPlaceHolder_;
        if (!holder || (holder->inPlaceUnlessEvent_ && holder->ValueEvent))
            return nullptr;
        return &holder->StoredValue;
    }

    Integer ParamCount() const { return Count(); }
    TscParamItem* Param(Integer index) const;
    void AddParam(TscParamItem* param);
    // The number of parameters that are not optional.
    Integer RequiredParamCount() const;
    // "Integer", "Boolean", "Extended", "Char", "String", the type name for classes and
    // enumerations, "Array", "Variant".
    String DisplayTypeName() const;
    // What a class record answers: the host class it stands for, a member by name (its
    // ancestors' included) and the default property; nullptr for every other item.
    virtual TClass ScriptClass() const { return nullptr; }
    virtual TscCustomVariable* FindMember(const String&) const { return nullptr; }
    virtual TscCustomVariable* DefaultMember() const { return nullptr; }

    TscOwnerTag AddedByTag = nullptr;
    bool IsMacroCall = false;
    bool ReadOnly = false;
    String ItemName;
    bool WantsResult = true;
    TscCustomVariable* LinkedItem = nullptr;
    String SourcePosText;
    String SourceUnitName;
    TscVarType TypeCode;
    String TypeText;
    String UpperName;
    Variant StoredValue;
    TscGetVariableValueEvent ValueEvent;

protected:
    // Classes whose ReadValue gives a StoredValue unchanged say whose (their own, or the
    // item they stand for): always, or only while that item has no ValueEvent.
    void ReadInPlace(const TscCustomVariable* holder, bool unlessEvent)
    {
        inPlaceHolder_ = holder;
        inPlaceUnlessEvent_ = unlessEvent;
    }
    // Read in place whenever item is.
    void ReadInPlaceAs(const TscCustomVariable* item)
    {
        ReadInPlace(item->inPlaceHolder_, item->inPlaceUnlessEvent_);
    }

private:
    const TscCustomVariable* inPlaceHolder_ = nullptr;
    bool inPlaceUnlessEvent_ = false;
};

// A variable or constant: stored values are converted to its type.
class TscVariable : public TscCustomVariable {
    TALO_CLASS(TscVariable, TscCustomVariable)
public:
    TscVariable(const String& name, const String& typeName, TscVarType typeCode)
        : TscCustomVariable(name, typeName, typeCode)
    {
        ReadInPlace(this, true);
    }

    // Ignored when read-only. Integer, Boolean, Extended and String items convert the
    // value (the platform's conversion errors pass on); others store it unchanged.
    void WriteValue(const Variant& value) override;
    // The stored value, or what ValueEvent supplies instead.
    Variant ReadValue() override;
};

// A name that stands for a type code (TscScript::AddType).
class TscTypeVariable : public TscCustomVariable {
    TALO_CLASS(TscTypeVariable, TscCustomVariable)
public:
    using TscCustomVariable::TscCustomVariable;
};

// A Char or String variable whose value is kept as text.
class TscStringVariable : public TscVariable {
    TALO_CLASS(TscStringVariable, TscVariable)
public:
    TscStringVariable(const String& name, const String& typeName, TscVarType typeCode)
        : TscVariable(name, typeName, typeCode)
    {
        ReadInPlace(nullptr, false);
    }

    void WriteValue(const Variant& value) override;
    Variant ReadValue() override;

    // The text lent to a statement that appends to it in place (s := s + a): the
    // statement reads the texts to append first, and should anything change the variable
    // meanwhile, the loan keeps the text as it was when the loan began. Loans end in the
    // reverse order of their beginning.
    class TextLoan {
    public:
        explicit TextLoan(TscStringVariable& variable) : variable_(variable), outer_(variable.loans_)
        {
            variable.loans_ = this;
        }
        ~TextLoan() { End(); }
        TextLoan(const TextLoan&) = delete;
        TextLoan& operator=(const TextLoan&) = delete;

        void End()
        {
            if (open_)
                variable_.loans_ = outer_;
            open_ = false;
        }
        // Whether the variable changed while the loan was open.
        bool Changed() const { return changed_; }
        // The text as the loan began.
        const String& Original() const { return changed_ ? original_ : variable_.Text; }

    private:
        friend class TscStringVariable;
        TscStringVariable& variable_;
        TextLoan* outer_;
        bool open_ = true;
        bool changed_ = false;
        String original_;
    };

    // Every change of Text goes through these (or calls TextChanging first), so that open
    // loans keep the text they began with.
    void TextChanging()
    {
        if (loans_)
            KeepForLoans();
    }
    void SetText(String text)
    {
        TextChanging();
        Text = std::move(text);
    }
    void AppendText(const String& tail)
    {
        TextChanging();
        Text += tail;
    }

    String Text;

private:
    void KeepForLoans();

    TextLoan* loans_ = nullptr;
};

// A parameter of a procedure, function or member; values keep the kind they arrive with.
class TscParamItem final : public TscCustomVariable {
    TALO_CLASS(TscParamItem, TscCustomVariable)
public:
    TscParamItem(const String& name, const String& typeName, TscVarType typeCode)
        : TscCustomVariable(name, typeName, typeCode)
    {
        ReadInPlace(this, false);
    }

    Variant DefaultValue = Null();
    bool Optional = false;
    bool ByRef = false;
};

// The most calls of script procedures and functions that may be nested on one thread.
// A call is refused sooner when less than a quarter of the thread's stack (at most 1 MB)
// would be left for it and for the host's work below it.
constexpr Integer kScriptCallDepthLimit = 1000;

// A call of a script procedure or function refused because too many are nested already
// (an endless recursion): a script error like any other, which try-except catches.
class EScriptStackOverflow : public EExternal {
    TALO_EXCEPTION_CLASS(EScriptStackOverflow, EExternal)
public:
    // The procedure whose call was refused and the number of calls nested at that time.
    EScriptStackOverflow(const String& procName, Integer depth);

    // The position of the refused call ("line:column"), named by the message from then
    // on; the first one given stays.
    void SetCallPosition(const String& pos);
    const String& CallPosition() const { return position_; }

private:
    void ComposeMessage();

    String procName_;
    Integer depth_;
    String position_;
};

// A procedure or function of a script. Its parameters are its own items and also items
// of its local script, whose parent is the declaring script; a function's Result
// variable is its LinkedItem.
class TscProcVariable : public TscCustomVariable {
    TALO_CLASS(TscProcVariable, TscCustomVariable)
public:
    TscProcVariable(const String& name, const String& typeName, TscVarType typeCode, bool isFunction,
                    TscScript* declaringScript);
    ~TscProcVariable() override;

    // Runs the procedure with the parameters as they stand; a function's result, Null
    // for a procedure.
    Variant ReadValue() override;
    // The call protocol: the parameters receive args (missing ones their default, else
    // the initial value of their type; more args than parameters raise
    // "Too many actual parameters"), the body runs, and finalValues (when given) receives
    // every parameter's value at the end of the run. A procedure that is running already
    // keeps its running activation: the values of its locals and parameters are saved
    // before the arguments are passed and put back after the run.
    Variant Call(std::span<const Variant> args, std::vector<Variant>* finalValues = nullptr);
    // Whether a parameter is passed by reference (a caller then wants the final values).
    bool HasVarParams()
    {
        // Parameters are added while the script is built; the answer is found again when
        // their number changes.
        if (varParamsCount_ != ParamCount())
            CountVarParams();
        return varParams_;
    }

    bool InCall = false;
    bool IsFunction;
    TscScript* LocalScript;   // owned

private:
    // A variable or parameter of the local script, and the same as a string variable
    // (which keeps its value as Text). Every call stores a new value into the parameters
    // and the Result variable (fresh): their running values are moved aside, not copied.
    struct ActivationItem {
        TscCustomVariable* item;
        TscStringVariable* text;
        bool fresh;
    };
    // A value of a running activation, kept while a call of the running procedure runs.
    struct SavedValue {
        TscCustomVariable* item = nullptr;
        Variant value;
    };
    struct SavedText {
        TscStringVariable* item = nullptr;
        String text;
    };

    Variant Run();
    // A function's Result at the end of its run; Null for a procedure.
    Variant ResultValue();
    void CountVarParams();
    // What a call of a running procedure saves and puts back.
    const std::vector<ActivationItem>& ActivationItems();
    void CollectActivationItems();
    // Moves the running activation's values aside (the caller has marked where they
    // start), and puts back the values and texts saved from the marks on.
    void SaveActivation();
    void RestoreActivation(size_t valueMark, size_t textMark);

    std::vector<ActivationItem> activation_;
    Integer activationCount_ = -1;
    // Whether an item of activation_ is a string variable.
    bool activationTexts_ = false;
    // HasVarParams for the parameters counted in varParamsCount_.
    bool varParams_ = false;
    Integer varParamsCount_ = -1;
    // What the Result variable of the type code resultCode_ makes of Unassigned.
    Variant resultStart_;
    Integer resultCode_ = -1;
    // The running activations' values, innermost call last, in the first savedTop_
    // slots (and texts in the first textTop_). The slots are kept between calls and
    // reused, so that recursion neither allocates nor frees.
    std::vector<SavedValue> saved_;
    std::vector<SavedText> savedTexts_;
    size_t savedTop_ = 0;
    size_t textTop_ = 0;
};

// The base of class members and of the index objects: the designator hands them the item
// before them (BaseItem), the value that item produced (BaseValue: for members the object
// reference) and its script just before they are used.
class TscCustomHelper : public TscCustomVariable {
    TALO_CLASS(TscCustomHelper, TscCustomVariable)
public:
    using TscCustomVariable::TscCustomVariable;

    TscCustomVariable* BaseItem = nullptr;
    Variant BaseValue;
    TscScript* OwnerScript = nullptr;
};

// A method, constructor, index property or global function, made from its declaration
// text. Reading it calls the host's handler.
class TscMethodHelper : public TscCustomHelper {
    TALO_CLASS(TscMethodHelper, TscCustomHelper)
public:
    // Raises nothing: what the declaration parser cannot read is left out.
    TscMethodHelper(const String& declaration, const TscScript* script);

    // A call: the handler's result; the integer 0 without a handler. A constructor is
    // called on a class token (Instance nullptr, ConstructedClass the class the script
    // named); a member of a class needs an object; a global function gets none.
    Variant ReadValue() override;
    // A store through an index property; other members ignore it.
    void WriteValue(const Variant& value) override;

    // Argument i for TscCallHandlerEx handlers; i = the parameter count is the value
    // being stored through an index property.
    Variant ArgValue(Integer i) const;
    void SetArgValue(Integer i, const Variant& value);

    String CategoryName;
    TClass HostClass = nullptr;
    String DescriptionText;
    bool IsIndexProperty = false;
    TscCallHandler CallHandler;
    TscCallHandlerEx CallHandlerEx;
    Variant ValueToStore;
    String DeclarationText;
    Variant ArgArray;
    // During a constructor call: the class to create.
    TClass ConstructedClass = nullptr;

private:
    TObject* Instance();
    // The result of a call, a constructor's new object noted as made by the script.
    const Variant& Constructed(const Variant& result);
};

// The index object of Variant arrays ("__ArrayHelper" with -1 dimensions: up to three
// indexes; an array variable's own one: one index per dimension). It reads and writes
// the array stored in BaseItem in place; arrays of more than three dimensions read as
// Null.
class TscArrayHelper : public TscCustomHelper {
    TALO_CLASS(TscArrayHelper, TscCustomHelper)
public:
    TscArrayHelper(const String& name, const String& typeName, TscVarType typeCode, Integer dimensions);

    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;

private:
    Variant& Array();
    std::vector<Integer> Indexes(const Variant& array) const;
};

// The index object of strings ("__StringHelper"): one byte of BaseValue's text, 1-based.
// An index outside the text raises ERangeError.
class TscStringHelper : public TscCustomHelper {
    TALO_CLASS(TscStringHelper, TscCustomHelper)
public:
    TscStringHelper();

    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;
};

// The shown name of a type code ("Variant" for codes above 8).
String ScriptTypeName(TscVarType code, const String& typeText);
// The value a variable of the type code starts with: 0 for Integer, Extended and class
// types, False, '' for Char and String, Null for the rest.
Variant ScriptInitialValue(TscVarType code);
// The value converted as a variable of the type code stores it: Integer, Boolean,
// Extended and String convert (the platform's conversion errors pass on), the rest is
// kept as it is.
Variant ScriptConvertValue(const Variant& value, TscVarType code);
// Whether a variable of the type code stores the value as it is (ScriptConvertValue
// would change nothing).
bool ScriptValueHasType(const Variant& value, TscVarType code);
// Byte index (1-based) of a text as a one-character text, and the byte replaced by the
// first character of value's text. An index outside the text raises ERangeError, an
// empty value EConvertError.
String ScriptCharAt(const String& text, Integer index);
void ScriptPutCharAt(String& text, Integer index, const Variant& value);
// The number of characters of a String or WideString value.
Int64 ScriptTextLength(const Variant& text);
// A text a host routine, method or property gives back (also as a var argument): one
// longer than any made text may be raises ERangeError naming its maker, so that no
// routine can grow a text without bound in a loop. Other values pass unchecked.
const Variant& ScriptGivenText(const Variant& value, const String& maker);
// A join of texts of that length, refused (ERangeError naming the operator) before it is
// made when it would be longer than any made text may be.
void ScriptCheckTextSum(Int64 length, bool strCat);
