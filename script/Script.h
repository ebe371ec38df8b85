// TscScript: one script with its source text and language, the names it can see (host
// types, classes, constants, variables and functions declared by registration modules
// and by the host, and what the script itself declares) and the state of a run. The same
// class serves as a scope: a procedure's local script has the declaring script as its
// ParentScript, and names not found here are looked up there.
//
// TscRTTIModule is the base of the registration modules: every script that asks for them
// (AddRTTI) gets one instance of each registered module class, which declares its host
// types, classes and functions in the script.
#pragma once

#include "platform/rtti/Component.h"
#include "script/ScriptItems.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

class TStrings;
class TStringList;
class TscClassVariable;
class TscScript;
class TscStatement;

using TscRunLineEvent =
    TEvent<void(TscScript* Sender, const String& UnitName, const String& SourcePos)>;
using TscGetUnitEvent =
    TEvent<void(TscScript* Sender, const String& UnitName, String& UnitText)>;

class TscScript : public TComponent {
    TALO_CLASS(TscScript, TComponent)
public:
    explicit TscScript(TComponent* AOwner);
    ~TscScript() override;

    // Parses and builds the program from Lines (each line followed by CR LF) in the
    // language SyntaxType; true on success. Compile errors do not raise: ErrorText,
    // ErrorPosition and ErrorUnitName describe the first one. An unknown language, a
    // broken grammar and an include file that cannot be read raise. A compile adds to
    // what the script holds: clear the script's own declarations first.
    bool Compile();
    // Runs the main block. Run-time errors leave it as exceptions, after the run flags
    // are reset.
    void Execute();
    // Calls a procedure or function of this script (not of its parents) with the
    // elements of a Variant array as arguments; Null when there is no such procedure.
    // Missing arguments take their parameter's default, else the initial value of its
    // type; surplus ones raise "Too many actual parameters" before anything runs.
    Variant CallFunction(const String& name, const Variant& args);
    // As CallFunction, then every element of the array receives the final value of its
    // parameter (var parameters come back this way).
    Variant CallFunctionVar(const String& name, Variant& args);
    // Evaluates an expression in the script's language against the running procedure's
    // locals, else the script's names. A text that does not compile gives the error
    // text and sets EvaluateFailed.
    Variant Evaluate(const String& expression);
    // Stops a run: this script, and every procedure's local script, stop at their next
    // statement.
    void Terminate();
    // Clears the four control-flow requests and the stop request.
    void ResetRunFlags() { BreakRequested = ContinueRequested = ExitRequested = Stopped = false; }

    // Lookup ignoring case: here only, then up the parent scripts. Entries that are no
    // script items (module instances, event bridges) are never found.
    TscCustomVariable* FindLocal(const String& name) const;
    TscCustomVariable* Find(const String& name) const;

    // Adds an entry; a script item receives the current AddedByTag. The script owns the
    // object from now on. A new entry hides earlier entries of the same name.
    void AddItem(const String& name, TObject* obj);
    Integer ItemCount() const { return static_cast<Integer>(items_.size()); }
    TObject* ItemAt(Integer index) const;
    const String& ItemNameAt(Integer index) const;
    // Takes the entry holding obj out of the list without freeing it.
    void RemoveItem(TObject* obj);

    // Frees the compiled program and the script's own declarations (everything but the
    // registration modules and what they declared, the objects they gave staying the
    // host's), empties CodeLines and the error fields.
    virtual void Clear();
    // RemoveItems with the tag, then the compiled statements and CodeLines are emptied.
    void ClearItems(TscOwnerTag tag);
    // Frees every script item added with that tag, last entry first, and forgets the
    // host objects registered under it.
    void RemoveItems(TscOwnerTag tag);
    // Instantiates every registered module class once; what they declare carries
    // scModuleTag.
    void AddRTTI();
    // Frees the module instances and everything they declared.
    void ClearRTTI();

    // Fires OnRunLine of this script or of the nearest parent that has a handler. Inline:
    // every statement asks, and most runs have no handler.
    void NotifyRunLine(const String& unitName, const String& sourcePos)
    {
        for (TscScript* s = this; s; s = s->ParentScript) {
            if (s->OnRunLine) {
                s->OnRunLine(this, unitName, sourcePos);
                return;
            }
        }
    }
    // Writes the value of the named item; declares a Variant variable when absent.
    void SetVariableValue(const String& name, const Variant& value);
    // Records the line of the position text ("12:5") for the unit, at the same cost
    // whatever the unit holds already.
    void AddCodeLine(const String& unitName, const String& sourcePos);
    bool IsExecutableLine(Integer line, const String& unitName) const;
    // The lines recorded for the unit, each followed by a comma ("3,4,"); '' when none.
    String GetCodeLines(const String& unitName) const;

    // Registration. Each leaves an existing name alone where noted.
    // A read-only variable of the type holding the value (existing name: nothing).
    virtual void AddConst(const String& name, const String& typeName, const Variant& value);
    // The type's entry and one read-only value per name (0, 1, 2 ...). The names are a
    // comma text (commas or blanks separate them).
    virtual void AddEnum(const String& typeName, const String& names);
    // As AddEnum with the values 1, 2, 4, 8 ...
    virtual void AddEnumSet(const String& typeName, const String& names);
    // A variable of the object's class holding the object (existing name: nothing).
    virtual void AddObject(const String& name, TObject* obj);
    // A variable with the value and the script's OnGetVarValue (existing name: nothing).
    virtual void AddVariable(const String& name, const String& typeName, const Variant& value);
    // A name standing for a type code (existing name: nothing).
    virtual void AddType(const String& typeName, TscVarType typeCode);
    // A global function or procedure from its declaration text ("function Get(Name:
    // String): Variant"), called through handler. A later registration of a name hides
    // an earlier one. An empty description becomes the function's name.
    virtual void AddMethod(const String& declaration, const TscCallHandler& handler,
                           const String& category = "", const String& description = "");
    virtual void AddMethodEx(const String& declaration, const TscCallHandlerEx& handler,
                             const String& category = "", const String& description = "");
    // The class record of a host class, named by the class's own name, with the ancestor
    // given by name (it need not be declared yet); nullptr when the name is known
    // already. A record whose ancestor is declared takes over its default property.
    virtual TscClassVariable* AddClass(TClass hostClass, const String& ancestorName);
    // A form, data module or frame with its owned components: its class is declared
    // (with TForm, TDataModule or TFrame as ancestor) when it is not, every owned
    // component becomes a member of the class, and the object a variable of its name.
    // Components of other classes are ignored.
    virtual void AddFormObject(TComponent* component);
    void RegisterFormObject(TComponent* component) { AddFormObject(component); }
    // The class record of that name (here or in a parent script); nullptr when none.
    TscClassVariable* FindClass(const String& name) const;
    // True when the host gave the object to the script by name (AddObject, the
    // components of AddFormObject, a component reached through its owner), here or in a
    // parent script: the script must not free it.
    bool IsHostObject(const TObject* obj) const;
    void AddHostObject(const TObject* obj);
    // An object a constructor of this script (or of a procedure's local script) made: the
    // script owns it and may free it. Kept by the main script.
    void AddMadeObject(const TObject* obj);
    // Raises EInvalidOperation unless the script may free obj now: the script made it,
    // the host did not give it to the script since, and no event
    // handler of the script runs for it or for an object that goes with it (one it owns,
    // a control placed on it). Everything else has an owner that will free it again: a
    // sub-object its holder keeps (a memo's lines, a font), the host's objects.
    void CheckMayFree(const TObject* obj);
    // Forgets an object made by the script that is being freed.
    void ForgetMadeObject(const TObject* obj);

    // The source text; setting copies the lines.
    TStrings* GetLines() const;
    void SetLines(TStrings* value);
    const String& GetSyntaxType() const { return SyntaxType; }
    void SetSyntaxType(const String& value) { SyntaxType = value; }
    // Directories searched for include files; created with one empty entry (the
    // current directory).
    TStringList* GetIncludeDirs() const { return includeDirs_.get(); }

    TscOwnerTag AddedByTag = nullptr;
    bool BreakRequested = false;
    bool ContinueRequested = false;
    bool ExitRequested = false;
    String ErrorText;
    String ErrorPosition;
    String ErrorUnitName;
    // Identifiers may also use the characters 128-255.
    bool ExtendedIdentChars = false;
    bool Running = false;
    bool IsMainProgram = false;
    TscGetUnitEvent OnGetILUnit;
    TscGetUnitEvent OnGetUnit;
    TscRunLineEvent OnRunLine;
    TscGetVariableValueEvent OnGetVarValue;
    TscScript* ParentScript = nullptr;
    TscScript* ActiveProcScript = nullptr;
    bool ModulesAdded = false;
    String SyntaxType = "PascalScript";
    bool Stopped = false;
    bool ClassLateBinding = false;
    bool EvaluateFailed = false;
    // The statements of the main block (owned).
    std::unique_ptr<TscStatement> MainStatements;

private:
    struct Entry {
        String name;
        // The name as CompareText folds it (UpperCase): entries are ordered by it and
        // found by plain byte comparisons.
        String key;
        TObject* object;
        // The object as a script item, found once when it is added; nullptr for module
        // instances and other entries that are no script items.
        TscCustomVariable* item;
    };
    void AddEnumValues(const String& typeName, const String& names, bool asSet);
    // The script at the top of the ParentScript chain.
    TscScript* MainScript();
    // The newest item under the folded name here; nullptr when none.
    TscCustomVariable* FindFolded(const String& key) const;
    TscMethodHelper* AddMethodItem(const String& declaration, const String& category,
                                   const String& description);
    // A module object, or an item a module declared.
    static bool BelongsToModules(const Entry& e);
    static bool KeyBefore(const Entry* e, const String& key) { return e->key < key; }
    // Takes every entry `drop` picks out of the list in one pass and frees
    // those objects, last entry first.
    template <class Drop> void FreeItemsWhere(Drop drop);

    // Sorted by name ignoring case; equal names keep the newest first. Owned, held by
    // plain pointer: an entry added among a few thousand moves the pointers after it in
    // one block copy.
    std::vector<Entry*> items_;
    // Handles of the objects the host registered, each with the AddedByTag it was
    // registered under (once per tag): RemoveItems forgets a tag's registrations.
    // Ordered by handle, then by tag (std::less orders any pointers); found by handle alone.
    struct HostObjectBefore {
        using HostObject = std::pair<Cardinal, TscOwnerTag>;
        using is_transparent = void;
        bool operator()(const HostObject& a, const HostObject& b) const
        {
            return a.first != b.first ? a.first < b.first : std::less<TscOwnerTag>()(a.second, b.second);
        }
        bool operator()(const HostObject& a, Cardinal b) const { return a.first < b; }
        bool operator()(Cardinal a, const HostObject& b) const { return a < b.first; }
    };
    std::set<std::pair<Cardinal, TscOwnerTag>, HostObjectBefore> hostObjects_;
    // Handles of the objects the script's constructors made. Those freed by an owner stay
    // behind until the set has doubled since it was last swept.
    std::unordered_set<Cardinal> madeObjects_;
    size_t madeSweptSize_ = 0;
    std::unique_ptr<TStringList> lines_;
    // The code-line register: for each unit (the script's own text has the empty name)
    // its lines as the text "3,4," and as a set, which answers whether a line is in.
    struct CodeLineUnit {
        String name;
        String text;
        std::unordered_set<String> lines;
    };
    std::vector<CodeLineUnit> codeLines_;
    std::unique_ptr<TStringList> includeDirs_;
};

// The base of the registration modules. A module class is created through its class
// reference with the script it declares its names in.
class TscRTTIModule : public TObject {
    TALO_CLASS(TscRTTIModule, TObject)
public:
    using TCreateArg = TscScript;
    explicit TscRTTIModule(TscScript* script) : OwnerScript(script) {}

    TscScript* OwnerScript;
};

// The process-wide list of module classes, created on first request; nullptr once the
// script library has shut down.
std::vector<TClass>* GetRTTIModuleClasses();
// Adds a module class at the end (once); removes it again.
void RegisterRTTIModuleClass(TClass cls);
void UnregisterRTTIModuleClass(TClass cls);

namespace plat {
// Lets the module class list be created again (start-up after a shut-down).
void OpenRTTIModuleClasses();
// Frees the module class list at shut-down; later requests get no list.
void FreeRTTIModuleClasses();
} // namespace plat
