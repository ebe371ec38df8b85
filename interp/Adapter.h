// The adapter: the registry of everything native a script may name (units, classes,
// their methods and properties, routines, constants, record types, library routines,
// event types) under its script name with the native routine that performs the access,
// and of what the script source itself declares (source units, script routines,
// variables, script classes). There is one global adapter, filled at start-up by the
// script units; every running program has an own adapter searched before it.
//
// Look-ups (GetValue, SetValue, GetElement, SetElement) answer true when they handled a
// name and false when the caller must try elsewhere. Sorted lists are searched by binary
// search; registrations only append, and the first look-up after them sorts once.
#pragma once

#include "interp/Args.h"
#include "interp/Identifier.h"
#include "interp/Records.h"
#include "platform/rtti/Event.h"

#include <utility>
#include <vector>

class TPasInterpreterEvent;
class TPasInterpreterExpression;
class TPasInterpreterAdapter;
struct TPropInfo;

// Native routines: a getter reads its arguments (Args.Values) and target (Args.Obj) and
// stores its result in Value; it may change by-reference arguments in Args.Values, which
// the evaluator stores back into the variables named by Args.VarNames. A setter receives
// the assigned value; index arguments are in Args.Values.
using TPasInterpreterGetter = void (*)(Variant& Value, TPasInterpreterArgs& Args);
using TPasInterpreterSetter = void (*)(const Variant& Value, TPasInterpreterArgs& Args);
// Catch-all hooks (Sender is the adapter, or the program for its host events); a hook
// that handles the name sets Done.
using TPasInterpreterGetValue = TEvent<void(TObject* Sender, const String& Identifier, Variant& Value,
                                            TPasInterpreterArgs& Args, bool& Done)>;
using TPasInterpreterSetValue = TEvent<void(TObject* Sender, const String& Identifier,
                                            const Variant& Value, TPasInterpreterArgs& Args, bool& Done)>;
// A native method called directly: the target and the arguments as machine words (16-
// and 32-bit integers, Booleans as 1 or 0, objects, pointers, pointers to the characters
// of texts); the result as a machine word.
using TPasDirectMethod = intptr_t (*)(TObject* Self, const intptr_t* Args, Integer Count);

// ---- registry items -------------------------------------------------------------------

class TPasInterpreterSrcUnit : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterSrcUnit, TPasInterpreterIdentifier)
public:
    std::shared_ptr<const String> Source;   // nil until the unit's text is given
    std::vector<String> UsesList;   // at most PasMaxItems units
};

// Registry items name their class ClassRef (ClassType is every object's own class).
class TPasInterpreterClass : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterClass, TPasInterpreterIdentifier)
public:
    TClass ClassRef = nullptr;
};

// A method, property access or routine; Getter or Setter is set.
class TPasInterpreterMethod : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterMethod, TPasInterpreterIdentifier)
public:
    TClass ClassRef = nullptr;
    Integer ParamCount = 0;   // -1: any number of arguments
    TPasParamTypes ParamTypes{};
    Word ResultType = 0;
    TPasInterpreterGetter Getter = nullptr;
    TPasInterpreterSetter Setter = nullptr;
};

class TPasInterpreterDMethod : public TPasInterpreterMethod {
    TALO_CLASS(TPasInterpreterDMethod, TPasInterpreterMethod)
public:
    TPasDirectMethod Code = nullptr;
    Byte CallConvention = 0;   // bit 0: the native register convention (the only one)
};

// A member of the objects behind interface values that answer for IID.
class TPasInterpreterIntfMethod : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterIntfMethod, TPasInterpreterIdentifier)
public:
    TGUID IID;
    Integer ParamCount = 0;   // -1: any number of arguments
    TPasParamTypes ParamTypes{};
    Word ResultType = 0;
    TPasInterpreterGetter Getter = nullptr;
};

class TPasInterpreterConst : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterConst, TPasInterpreterIdentifier)
public:
    Variant Value;
};

// A record member computed by native code.
class TPasInterpreterRecMethod : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterRecMethod, TPasInterpreterIdentifier)
public:
    PasRecordRef RecordDesc;   // nil when the record type was not registered: never matches
    Integer ParamCount = 0;
    TPasParamTypes ParamTypes{};
    Word ResultType = 0;
    TPasInterpreterGetter Getter = nullptr;
    TPasInterpreterSetter Setter = nullptr;
};

// A routine's parameters (and, for script routines, where its body lies).
struct TPasInterpreterFunDesc {
    String UnitName;
    String Identifier;
    Integer ParamCount = 0;
    TPasParamTypes ParamTypes{};
    TNameArray ParamNames;
    Word ResultType = 0;
    PasDataTypeRef ResultDataType;
    Integer PosBeg = 0;   // source offsets of a script routine's body
    Integer PosEnd = 0;
};

class TPasInterpreterSrcFun : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterSrcFun, TPasInterpreterIdentifier)
public:
    TPasInterpreterFunDesc FunDesc;
};

// A routine of a library, reached through the table of NativeLibraries.h.
class TPasInterpreterExtFun : public TPasInterpreterSrcFun {
    TALO_CLASS(TPasInterpreterExtFun, TPasInterpreterSrcFun)
public:
    Cardinal DllInstance = 0;   // a library handle; 0: found by DllName at each call
    String DllName;
    String FunctionName;        // the exported name
    Integer FunctionIndex = -1; // kept, not used by calls
};

// An event type bridged to script routines: the bridge class (created through its class
// reference) and the name of its published handler method for the event.
class TPasInterpreterEventDesc : public TPasInterpreterIdentifier {
    TALO_CLASS(TPasInterpreterEventDesc, TPasInterpreterIdentifier)
public:
    TClass EventClass = nullptr;
    String Code;
};

class TPasTextLoan;

// A script variable. TypeCode 0 and 12 mean any type; PasVarByRef marks a by-reference
// parameter. The variable owns its value.
struct TPasInterpreterVar {
    String UnitName;
    String Identifier;
    String TypeName;
    Word TypeCode = 0;
    Variant Value;
    // The open loans of its text, innermost first (TPasTextLoan).
    TPasTextLoan* Loans = nullptr;

    // Called before every change of Value: open loans keep the text they began with.
    void Changing();
    // Whether a text assigned to the variable is stored as it is: a variable of any type
    // or of type String that holds a text now.
    bool HoldsText() const;
};

// An append that grows a text variable in place evaluates the appended values while the
// variable keeps its text, for them to read; they may change the variable too. The loan
// keeps the text as it was when it began if that happens, so that the sum is the one
// written. Loans of one variable nest (an appended value may append to it itself).
class TPasTextLoan {
public:
    explicit TPasTextLoan(TPasInterpreterVar& Var) : var_(Var), outer_(Var.Loans) { Var.Loans = this; }
    ~TPasTextLoan() { End(); }
    TPasTextLoan(const TPasTextLoan&) = delete;
    TPasTextLoan& operator=(const TPasTextLoan&) = delete;

    // Closes the loan: later changes no longer concern it.
    void End()
    {
        if (open_)
            var_.Loans = outer_;
        open_ = false;
    }
    // Whether the variable changed while the loan was open.
    bool Changed() const { return changed_; }
    // The text as the loan began.
    const String& Original() const { return changed_ ? original_ : *var_.Value.TextPayload(); }

private:
    friend struct TPasInterpreterVar;
    TPasInterpreterVar& var_;
    TPasTextLoan* outer_;
    bool open_ = true;
    bool changed_ = false;
    String original_;
};

// Variables by unit and name, the newest first (also the local variables of a frame).
class TPasInterpreterVarList {
public:
    // Error 111 when the unit (any unit for an empty UnitName) already has the name;
    // else a new variable holding a copy of Value (records and arrays shared).
    void AddVar(const String& UnitName, const String& Identifier, const String& TypeName,
                Word TypeCode, const Variant& Value, const PasDataTypeRef& DataType = nullptr);
    // The newest variable of that name in that unit (any unit for an empty UnitName).
    TPasInterpreterVar* FindVar(const String& UnitName, const String& Identifier);
    void DeleteVar(const String& UnitName, const String& Identifier);
    void Clear() { vars_.clear(); }
    Integer Count() const { return Integer(vars_.size()); }

    // Reads a variable: without a target in any unit, with a source-unit target in that
    // unit; other targets are not variables.
    bool GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args);
    // Writes a variable of any unit (only without a target): a value of the declared
    // type, or any value for "any", is stored as it is; others are converted to the
    // declared type first.
    bool SetValue(const String& Identifier, const Variant& Value, TPasInterpreterArgs& Args);

private:
    std::vector<std::unique_ptr<TPasInterpreterVar>> vars_;   // oldest first
};

// A list of registry items under names; sorted lists are searched by binary search.
template <class T>
class TPasInterpreterIdentifierList {
public:
    void Add(std::unique_ptr<T> Item) { items_.push_back(std::move(Item)); }
    void Clear() { items_.clear(); }
    Integer Count() const { return Integer(items_.size()); }
    T* operator[](Integer Index) const { return items_[size_t(Index)].get(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Sorts by name (ignoring case), keeping the registration order of equal names.
    void Sort();
    // In a sorted list: the index of the first item of that name.
    bool Find(const String& Name, Integer& Index) const;
    // The newest item of that name in that unit (any unit for an empty UnitName).
    T* IndexOf(const String& UnitName, const String& Identifier) const;
    // The first item of that name, in list order.
    T* FindFirst(const String& Identifier) const;

protected:
    std::vector<std::unique_ptr<T>> items_;
};

// Methods sort by name and, among equal names, a descendant class's entry before its
// ancestors', so the most derived registration is met first.
class TPasInterpreterMethodList : public TPasInterpreterIdentifierList<TPasInterpreterMethod> {
public:
    // Depth is taken in the class tree of Tree (TPasInterpreterAdapter::ClassParent).
    void Sort(const TPasInterpreterAdapter& Tree);
};

// ---- the adapter ----------------------------------------------------------------------------

class TPasInterpreterAdapter : public TObject {
    TALO_CLASS(TPasInterpreterAdapter, TObject)
public:
    explicit TPasInterpreterAdapter(TPasInterpreterExpression* Owner = nullptr);
    ~TPasInterpreterAdapter() override;

    TPasInterpreterExpression* Owner() const { return owner_; }
    bool Sorted() const { return sorted_; }

    // Source units, script routines, variables and script classes.
    void ClearScriptItems();
    // Everything else, hooks included.
    void ClearNativeItems();
    void Clear();
    void Sort();
    // Registers every native item of Source anew here, with its Data (not the script
    // items). Record members follow their record types by name.
    void Assign(const TPasInterpreterAdapter& Source);

    // ---- registration: each plain form calls its Ex form with Data nil ----
    // A unit of script source: the first registration with source text wins (one with an
    // empty source only reserves the name). UsesList: names separated by ",", stored
    // trimmed up to the first empty one; error 2 beyond PasMaxItems.
    void AddSourceUnit(const String& Identifier, const String& Source, const String& UsesList)
    {
        AddSourceUnitEx(Identifier, Source, UsesList, nullptr);
    }
    virtual void AddSourceUnitEx(const String& Identifier, const String& Source,
                                 const String& UsesList, void* Data);
    // A native unit name (Windows.X).
    void AddNativeUnit(const String& Identifier) { AddNativeUnitEx(Identifier, nullptr); }
    virtual void AddNativeUnitEx(const String& Identifier, void* Data);
    // A class by name: its class value, and typecasts Name(x).
    void AddClass(const String& UnitName, TClass ClassType, const String& Identifier)
    {
        AddClassEx(UnitName, ClassType, Identifier, nullptr);
    }
    virtual void AddClassEx(const String& UnitName, TClass ClassType, const String& Identifier, void* Data);
    // Places ClassType under Parent in the class tree the look-up follows, where the
    // framework derives it from a class the platform keeps apart (the platform's string
    // lists sit below its object model, the framework's descend from TPersistent): its
    // instances then find Parent's members, and Parent's entries sort after its own.
    void AddClassParent(TClass ClassType, TClass Parent);
    // Marks a class that publishes, here, members the framework leaves unpublished (the
    // platform publishes a base control's members on the base class itself): on objects of
    // exactly such a class, the properties such classes publish are not read or written as
    // published properties, so the registered members of those names answer. Properties
    // of other ancestors (a component's Name and Tag) stay published.
    void AddUnpublishedClass(TClass ClassType);
    // ClassType's parent in that tree: the one registered, else the platform's.
    TClass ClassParent(TClass ClassType) const;
    // Whether Cls is Ancestor or descends from it in that tree.
    bool ClassInheritsFrom(TClass Cls, TClass Ancestor) const;
    // A method or property read of ClassType's instances (and of ClassType itself as a
    // class target). ParamTypes: one type word per parameter (at most PasMaxItems).
    void AddGet(TClass ClassType, const String& Identifier, TPasInterpreterGetter Func,
                Integer ParamCount, const std::vector<Word>& ParamTypes, Word ResultType)
    {
        AddGetEx(ClassType, Identifier, Func, ParamCount, ParamTypes, ResultType, nullptr);
    }
    virtual void AddGetEx(TClass ClassType, const String& Identifier, TPasInterpreterGetter Func,
                          Integer ParamCount, const std::vector<Word>& ParamTypes, Word ResultType,
                          void* Data);
    void AddSet(TClass ClassType, const String& Identifier, TPasInterpreterSetter Func,
                Integer ParamCount, const std::vector<Word>& ParamTypes)
    {
        AddSetEx(ClassType, Identifier, Func, ParamCount, ParamTypes, nullptr);
    }
    virtual void AddSetEx(TClass ClassType, const String& Identifier, TPasInterpreterSetter Func,
                          Integer ParamCount, const std::vector<Word>& ParamTypes, void* Data);
    // Indexed properties Obj.Name[i]: the index arguments are in Args.Values.
    void AddIndexedGet(TClass ClassType, const String& Identifier, TPasInterpreterGetter Func,
                       Integer ParamCount, const std::vector<Word>& ParamTypes, Word ResultType)
    {
        AddIndexedGetEx(ClassType, Identifier, Func, ParamCount, ParamTypes, ResultType, nullptr);
    }
    virtual void AddIndexedGetEx(TClass ClassType, const String& Identifier, TPasInterpreterGetter Func,
                                 Integer ParamCount, const std::vector<Word>& ParamTypes,
                                 Word ResultType, void* Data);
    void AddIndexedSet(TClass ClassType, const String& Identifier, TPasInterpreterSetter Func,
                       Integer ParamCount, const std::vector<Word>& ParamTypes)
    {
        AddIndexedSetEx(ClassType, Identifier, Func, ParamCount, ParamTypes, nullptr);
    }
    virtual void AddIndexedSetEx(TClass ClassType, const String& Identifier, TPasInterpreterSetter Func,
                                 Integer ParamCount, const std::vector<Word>& ParamTypes, void* Data);
    // The default indexed property Obj[i].
    void AddDefaultGet(TClass ClassType, TPasInterpreterGetter Func, Integer ParamCount,
                       const std::vector<Word>& ParamTypes, Word ResultType)
    {
        AddDefaultGetEx(ClassType, Func, ParamCount, ParamTypes, ResultType, nullptr);
    }
    virtual void AddDefaultGetEx(TClass ClassType, TPasInterpreterGetter Func, Integer ParamCount,
                                 const std::vector<Word>& ParamTypes, Word ResultType, void* Data);
    void AddDefaultSet(TClass ClassType, TPasInterpreterSetter Func, Integer ParamCount,
                       const std::vector<Word>& ParamTypes)
    {
        AddDefaultSetEx(ClassType, Func, ParamCount, ParamTypes, nullptr);
    }
    virtual void AddDefaultSetEx(TClass ClassType, TPasInterpreterSetter Func, Integer ParamCount,
                                 const std::vector<Word>& ParamTypes, void* Data);
    // A unit-level routine (Args.Obj is nil when it is called).
    void AddFunction(const String& UnitName, const String& Identifier, TPasInterpreterGetter Func,
                     Integer ParamCount, const std::vector<Word>& ParamTypes, Word ResultType)
    {
        AddFunctionEx(UnitName, Identifier, Func, ParamCount, ParamTypes, ResultType, nullptr);
    }
    virtual void AddFunctionEx(const String& UnitName, const String& Identifier,
                               TPasInterpreterGetter Func, Integer ParamCount,
                               const std::vector<Word>& ParamTypes, Word ResultType, void* Data);
    // A native method called directly with its arguments as machine words.
    void AddDirectGet(TClass ClassType, const String& Identifier, TPasDirectMethod MethodCode,
                      Integer ParamCount, const std::vector<Word>& ParamTypes, Word ResultType,
                      Byte CallConvention)
    {
        AddDirectGetEx(ClassType, Identifier, MethodCode, ParamCount, ParamTypes, ResultType,
                       CallConvention, nullptr);
    }
    virtual void AddDirectGetEx(TClass ClassType, const String& Identifier, TPasDirectMethod MethodCode,
                                Integer ParamCount, const std::vector<Word>& ParamTypes,
                                Word ResultType, Byte CallConvention, void* Data);
    // A record type: its size and fields (their declared types are not kept); the
    // routines may be nil. Fields are checked as TPasInterpreterRecord::AddField says.
    void AddRecord(const String& UnitName, const String& Identifier, Integer RecordSize,
                   const std::vector<TPasInterpreterRecField>& Fields, TPasRecordCreate CreateFunc,
                   TPasRecordDestroy DestroyFunc, TPasRecordCopy CopyFunc)
    {
        AddRecordEx(UnitName, Identifier, RecordSize, Fields, CreateFunc, DestroyFunc, CopyFunc, nullptr);
    }
    virtual void AddRecordEx(const String& UnitName, const String& Identifier, Integer RecordSize,
                             const std::vector<TPasInterpreterRecField>& Fields,
                             TPasRecordCreate CreateFunc, TPasRecordDestroy DestroyFunc,
                             TPasRecordCopy CopyFunc, void* Data);
    // A record type made elsewhere (a script's own record declarations), kept as it is.
    void AddRecordType(PasRecordRef Record);
    // Members of a record type computed by native code (Args.Obj is the record holder).
    void AddRecordGet(const String& UnitName, const String& RecordType, const String& Identifier,
                      TPasInterpreterGetter Func, Integer ParamCount,
                      const std::vector<Word>& ParamTypes, Word ResultType)
    {
        AddRecordGetEx(UnitName, RecordType, Identifier, Func, ParamCount, ParamTypes, ResultType, nullptr);
    }
    virtual void AddRecordGetEx(const String& UnitName, const String& RecordType,
                                const String& Identifier, TPasInterpreterGetter Func,
                                Integer ParamCount, const std::vector<Word>& ParamTypes,
                                Word ResultType, void* Data);
    void AddRecordSet(const String& UnitName, const String& RecordType, const String& Identifier,
                      TPasInterpreterSetter Func, Integer ParamCount, const std::vector<Word>& ParamTypes)
    {
        AddRecordSetEx(UnitName, RecordType, Identifier, Func, ParamCount, ParamTypes, nullptr);
    }
    virtual void AddRecordSetEx(const String& UnitName, const String& RecordType,
                                const String& Identifier, TPasInterpreterSetter Func,
                                Integer ParamCount, const std::vector<Word>& ParamTypes, void* Data);
    // A constant (a copy of Value).
    void AddConst(const String& UnitName, const String& Identifier, const Variant& Value)
    {
        AddConstEx(UnitName, Identifier, Value, nullptr);
    }
    virtual void AddConstEx(const String& UnitName, const String& Identifier, const Variant& Value,
                            void* Data);
    // A routine of a library (see NativeLibraries.h).
    void AddDllFunction(const String& UnitName, const String& Identifier, Cardinal DllInstance,
                        const String& DllName, const String& FunctionName, Integer FunctionIndex,
                        Integer ParamCount, const std::vector<Word>& ParamTypes, Word ResultType)
    {
        AddDllFunctionEx(UnitName, Identifier, DllInstance, DllName, FunctionName, FunctionIndex,
                         ParamCount, ParamTypes, ResultType, nullptr);
    }
    virtual void AddDllFunctionEx(const String& UnitName, const String& Identifier,
                                  Cardinal DllInstance, const String& DllName,
                                  const String& FunctionName, Integer FunctionIndex,
                                  Integer ParamCount, const std::vector<Word>& ParamTypes,
                                  Word ResultType, void* Data);
    // A script routine and where its body lies.
    void AddSourceFunction(const String& UnitName, const String& Identifier, Integer PosBeg,
                           Integer PosEnd, Integer ParamCount, const std::vector<Word>& ParamTypes,
                           const std::vector<String>& ParamNames, Word ResultType,
                           const PasDataTypeRef& ResultDataType)
    {
        AddSourceFunctionEx(UnitName, Identifier, PosBeg, PosEnd, ParamCount, ParamTypes,
                            ParamNames, ResultType, ResultDataType, nullptr);
    }
    virtual void AddSourceFunctionEx(const String& UnitName, const String& Identifier, Integer PosBeg,
                                     Integer PosEnd, Integer ParamCount,
                                     const std::vector<Word>& ParamTypes,
                                     const std::vector<String>& ParamNames, Word ResultType,
                                     const PasDataTypeRef& ResultDataType, void* Data);
    // An event type ("TNotifyEvent") bridged by EventClass's published method Code.
    void AddEventHandler(const String& UnitName, const String& Identifier, TClass EventClass,
                         const String& Code)
    {
        AddEventHandlerEx(UnitName, Identifier, EventClass, Code, nullptr);
    }
    virtual void AddEventHandlerEx(const String& UnitName, const String& Identifier,
                                   TClass EventClass, const String& Code, void* Data);
    // A property of ClassType that holds the name of a script routine.
    void AddNamedEvent(const String& UnitName, TClass ClassType, const String& Identifier)
    {
        AddNamedEventEx(UnitName, ClassType, Identifier, nullptr);
    }
    virtual void AddNamedEventEx(const String& UnitName, TClass ClassType, const String& Identifier,
                                 void* Data);
    // A unit variable of the script (error 111 when the unit already has the name).
    virtual void AddSourceVar(const String& UnitName, const String& Identifier,
                              const String& TypeName, Word TypeCode, const Variant& Value,
                              const PasDataTypeRef& DataType);
    // A member read or called on interface values whose object answers for IID (Args.Obj
    // is that object).
    void AddIntfGet(const TGUID& IID, const String& Identifier, TPasInterpreterGetter Func, Integer ParamCount,
                    const std::vector<Word>& ParamTypes, Word ResultType, void* Data = nullptr);
    // The interface getters, sorted by name once the adapter is.
    const TPasInterpreterIdentifierList<TPasInterpreterIntfMethod>& IntfGetList() const { return intfGetList_; }
    virtual void AddGetHook(const TPasInterpreterGetValue& Method);
    virtual void AddSetHook(const TPasInterpreterSetValue& Method);
    // A class the script declares (unit and name); the list owns it.
    virtual void AddScriptClass(std::unique_ptr<TPasInterpreterIdentifier> Item);
    virtual TPasInterpreterIdentifier* FindScriptClass(const String& Identifier);
    // The first record type of that name, or nil.
    PasRecordRef FindRecord(const String& RecordType) const;

    // ---- look-up ----
    // Called before every registered routine with the item's Data; nothing here.
    virtual void PrepareCall(TPasInterpreterExpression* Expression, TPasInterpreterArgs& Args, void* Data);
    // Reads or calls a name, applied to Args' target when there is one.
    virtual bool GetValue(TPasInterpreterExpression* Expression, const String& Identifier,
                          Variant& Value, TPasInterpreterArgs& Args);
    // Assigns to a name (of Args' target when there is one).
    virtual bool SetValue(TPasInterpreterExpression* Expression, const String& Identifier,
                          const Variant& Value, TPasInterpreterArgs& Args);
    // The default indexed property of an object value (the indexes in Args.Values).
    virtual bool GetElement(TPasInterpreterExpression* Expression, const Variant& Variable,
                            Variant& Value, TPasInterpreterArgs& Args);
    virtual bool SetElement(TPasInterpreterExpression* Expression, const Variant& Variable,
                            const Variant& Value, TPasInterpreterArgs& Args);
    // A fresh record value of a registered record type.
    virtual bool CreateRecordValue(const String& RecordType, Variant& Value);
    // The newest script routine of that name in UnitName, else in any unit.
    virtual TPasInterpreterFunDesc* FindFunDesc(const String& UnitName, const String& Identifier);
    // The source unit of that name, or nil.
    const TPasInterpreterSrcUnit* FindSourceUnit(const String& UnitName) const;
    // The source of a registered source unit ("" when there is none).
    virtual void UnitSource(const String& UnitName, String& Source);
    // The same text, shared (never nil: an empty text for an unknown unit).
    std::shared_ptr<const String> UnitText(const String& UnitName) const;
    virtual bool UnitExists(const String& UnitName);
    // True when Identifier is a property of Obj's class registered with AddNamedEvent.
    virtual bool IsNamedEvent(TObject* Obj, const String& Identifier);
    // A bridge through which an event of type EventType ("TNotifyEvent", letter case
    // ignored) runs the script routine FunctionName of UnitName in AOwner on behalf of
    // AInstance, made from the type's first registration; Code receives the name of its
    // handler method. Nil when the type is not registered here.
    virtual std::unique_ptr<TPasInterpreterEvent> CreateEventMethod(const String& UnitName,
                                                                    const String& FunctionName,
                                                                    const String& EventType,
                                                                    TPasInterpreterExpression* AOwner,
                                                                    TObject* AInstance, String& Code);
    // True for a record value. Record values carry their type from the moment they are
    // made (the type lays out and frees their memory), so none is looked up afterwards.
    virtual bool BindRecordType(Variant& Value);

    // The script variable a plain name (no target, no arguments; Indexed: followed by "[")
    // reads in this adapter, when the look-up gives it before anything else of that name
    // and it holds a text now; nil otherwise.
    TPasInterpreterVar* TextVariable(const String& Identifier, bool Indexed);

    // A late-bound call on the automation object that is Args' target: a read (a method or
    // property read, with a result when Args.WantsResult) or a property write of Value.
    // Integers, doubles, currencies, Booleans and texts among the arguments are passed,
    // other kinds left out; a wide text result becomes a text. An automation error of
    // the name's look-up or of the call raises error 201 with the name and its message.
    bool DispatchCall(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args, bool IsRead);

    // Published properties of an object target, read and written through the metadata.
    bool GetPublishedProperty(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args);
    bool SetPublishedProperty(const String& Identifier, const Variant& Value, TPasInterpreterArgs& Args);

private:
    // The published property of that name the scripts see on Obj (AddUnpublishedClass).
    const TPropInfo* PublishedProperty(const TObject* Obj, const String& Identifier) const;
    // Names the call, hands Data to PrepareCall and checks the arguments.
    void BeginCall(TPasInterpreterExpression* Expression, TPasInterpreterArgs& Args, const String& Identifier,
                   void* Data, Integer ParamCount, const TPasParamTypes& ParamTypes);
    bool CallGetter(TPasInterpreterExpression* Expression, const TPasInterpreterMethodList& List,
                    const String& Identifier, Variant& Value, TPasInterpreterArgs& Args);
    bool CallSetter(TPasInterpreterExpression* Expression, const TPasInterpreterMethodList& List,
                    const String& Identifier, const Variant& Value, TPasInterpreterArgs& Args);
    bool FreeTarget(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args);
    bool CallDirect(TPasInterpreterExpression* Expression, const String& Identifier, Variant& Value,
                    TPasInterpreterArgs& Args);
    bool CallIntfGetter(TPasInterpreterExpression* Expression, const String& Identifier, Variant& Value,
                        TPasInterpreterArgs& Args);
    bool GetRecordMember(const String& Identifier, TPasInterpreterRecHolder& Holder, Variant& Value,
                         TPasInterpreterArgs& Args);
    bool SetRecordMember(const String& Identifier, TPasInterpreterRecHolder& Holder,
                         const Variant& Value, TPasInterpreterArgs& Args);
    bool GetPlainName(TPasInterpreterExpression* Expression, const String& Identifier, Variant& Value,
                      TPasInterpreterArgs& Args);
    void Registered(bool sortedList);
    // The class match of a registry item of class ItemClass with Args' target: an object
    // target that is an ItemClass or descends from it, a class target that is ItemClass.
    bool ClassMatches(TClass ItemClass, const TPasInterpreterArgs& Args) const;
    const TPasInterpreterMethod* FindMethod(const TPasInterpreterMethodList& List, const String& Name,
                                            const TPasInterpreterArgs& Args, bool Setter) const;
    const TPasInterpreterMethod* FindDefault(const TPasInterpreterMethodList& List, const TObject* Obj,
                                             bool Setter) const;

    TPasInterpreterExpression* owner_;
    TPasInterpreterIdentifierList<TPasInterpreterSrcUnit> srcUnitList_;
    TPasInterpreterIdentifierList<TPasInterpreterIdentifier> nativeUnitList_;
    TPasInterpreterMethodList getList_;
    TPasInterpreterMethodList setList_;
    TPasInterpreterMethodList indexedGetList_;
    TPasInterpreterMethodList indexedSetList_;
    TPasInterpreterMethodList defaultGetList_;
    TPasInterpreterMethodList defaultSetList_;
    TPasInterpreterIdentifierList<TPasInterpreterIntfMethod> intfGetList_;
    TPasInterpreterIdentifierList<TPasInterpreterDMethod> directGetList_;
    TPasInterpreterIdentifierList<TPasInterpreterClass> classList_;
    std::vector<std::pair<TClass, TClass>> classParents_;   // class, its parent (AddClassParent)
    std::vector<TClass> unpublishedClasses_;                  // AddUnpublishedClass
    TPasInterpreterIdentifierList<TPasInterpreterConst> constList_;
    TPasInterpreterMethodList functionList_;
    std::vector<PasRecordRef> recordList_;
    TPasInterpreterIdentifierList<TPasInterpreterRecMethod> recordGetList_;
    TPasInterpreterIdentifierList<TPasInterpreterRecMethod> recordSetList_;
    std::vector<TPasInterpreterGetValue> getHooks_;
    std::vector<TPasInterpreterSetValue> setHooks_;
    TPasInterpreterIdentifierList<TPasInterpreterSrcFun> srcFunctionList_;
    TPasInterpreterIdentifierList<TPasInterpreterExtFun> dllFunctionList_;
    TPasInterpreterIdentifierList<TPasInterpreterEventDesc> eventHandlerList_;
    TPasInterpreterIdentifierList<TPasInterpreterClass> namedEventList_;
    TPasInterpreterVarList srcVarList_;
    TPasInterpreterIdentifierList<TPasInterpreterIdentifier> srcClassList_;
    bool sorted_ = true;
};

// The global adapter, made at the library's start-up (nil before and after).
TPasInterpreterAdapter* PasInterpreterGlobalAdapter();
void CreatePasInterpreterGlobalAdapter();
void FreePasInterpreterGlobalAdapter();

// Calls a library routine with Args (error 184 for an unknown library, 187 for an unknown
// exported name, 185 for an argument and 186 for a result type the call cannot pass,
// before anything is called). Result is Null, or the routine's result by the declared
// type: 2 unsigned 16-bit, 3 32-bit, 11 a Boolean of the low byte. By-reference
// arguments of types 2, 3 and 11 come back in Args.Values.
void CallDllFunction(const TPasInterpreterExtFun& E, TPasInterpreterArgs& Args, Variant& Result);
