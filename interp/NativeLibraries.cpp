/*
 * Keeps a process-wide table of named libraries and their exported routines, and calls those
 * routines for scripts. Start-up code fills the table through RegisterDllRoutine; a call then
 * finds the library by its handle or name, finds the export, turns the script's arguments into
 * machine words and compares the script's declaration with the registered one before the routine
 * runs. Afterwards by-reference arguments are written back and the result word becomes a Variant.
 * Registration has to come before the first call that needs the routine, since a failed lookup
 * ends in an error.
 */
#include "interp/NativeLibraries.h"

#include "interp/Adapter.h"
#include "interp/Errors.h"
#include "platform/core/Strings.h"

#include <exception>
#include <utility>
#include <vector>

namespace {

// The type codes here describe the routine itself, not what a script declares; CheckDeclaration
// compares the two before each call.
struct Export {
    String name;
    TPasDllRoutine routine;
    std::vector<Word> paramTypes;
    Word resultType;
};

struct Library {
    String name;   // with its extension
    std::vector<Export> exports;
};

// Filled at start-up by the script units; the handle of a library is its index + 1.
std::vector<Library>& Libraries()
{
    // Built on first use, so registration works whatever order start-up code runs in. Entries are
    // only appended, which keeps the handles already given out valid.
    static std::vector<Library> libraries;
    return libraries;
}

String WithExtension(const String& dllName)
{
    // A dot anywhere in the name counts as an extension: "tools" becomes "tools.dll", while
    // "tools.drv" stays as it is.
    return dllName.find('.') == String::npos ? dllName + ".dll" : dllName;
}

const Export* FindExport(Cardinal module, const String& functionName)
{
    const auto& libraries = Libraries();
    // Handles start at 1 because 0 means "no library"; with two libraries, 1 and 2 are valid and 3
    // gives nullptr.
    if (module == 0 || module > libraries.size())
        return nullptr;
    for (const Export& e : libraries[module - 1].exports)
        if (e.name == functionName)
            return &e;
    return nullptr;
}

// The machine word a parameter of that type travels as: a number (16- and 32-bit integers,
// Booleans), the address of a text's characters, or the address of a 32-bit slot.
enum class WordKind { Number, Text, Slot, None };

WordKind WordKindOf(Word type)
{
    // The by-reference bit is tested first because it is combined with a base type, which would
    // match none of the plain codes below.
    if (type & PasVarByRef)
        return WordKind::Slot;
    if (type == varSmallint || type == varInteger || type == varBoolean)
        return WordKind::Number;
    return type == varString ? WordKind::Text : WordKind::None;
}

// A declaration the routine would read otherwise than it is passed (a number taken for a
// text's address, a word it does not get) is refused before the call: error 185 for the
// parameters, 186 for a result the routine does not give.
void CheckDeclaration(const Export& routine, const TPasInterpreterFunDesc& d, Integer count,
                      const String& name)
{
    if (size_t(count) != routine.paramTypes.size())
        PasInterpreterErrorN(185, -1, name);
    for (Integer i = 0; i < count; ++i)
        if (WordKindOf(d.ParamTypes[size_t(i)]) != WordKindOf(routine.paramTypes[size_t(i)]))
            PasInterpreterErrorN(185, -1, name);
    // A routine that gives a result may be declared without one, and the result is then dropped;
    // only the opposite case is an error.
    if (d.ResultType != varEmpty && routine.resultType == varEmpty)
        PasInterpreterErrorN(186, -1, name);
}

} // namespace

void RegisterDllRoutine(const String& DllName, const String& FunctionName, TPasDllRoutine Routine,
                        std::vector<Word> ParamTypes, Word ResultType)
{
    Cardinal module = FindDllModule(DllName);
    if (module == 0) {
        Libraries().push_back({WithExtension(DllName), {}});
        module = Cardinal(Libraries().size());
    }
    // Taken after the push_back above, which can move the table's elements and would leave an
    // earlier reference dangling.
    auto& exports = Libraries()[module - 1].exports;
    for (Export& e : exports)
        if (e.name == FunctionName) {
            e = {FunctionName, Routine, std::move(ParamTypes), ResultType};
            return;
        }
    exports.push_back({FunctionName, Routine, std::move(ParamTypes), ResultType});
}

Cardinal FindDllModule(const String& DllName)
{
    const String name = WithExtension(DllName);
    const auto& libraries = Libraries();
    for (size_t i = 0; i < libraries.size(); ++i)
        if (SameText(libraries[i].name, name))
            return Cardinal(i + 1);
    return 0;
}

TPasDllRoutine FindDllRoutine(Cardinal Module, const String& FunctionName)
{
    const Export* e = FindExport(Module, FunctionName);
    return e ? e->routine : nullptr;
}

void CallDllFunction(const TPasInterpreterExtFun& E, TPasInterpreterArgs& Args, Variant& Result)
{
    Result = Null();
    // A handle already held by the declaration takes precedence; otherwise the library is looked
    // up by name on each call.
    const Cardinal module = E.DllInstance ? E.DllInstance : FindDllModule(E.DllName);
    if (module == 0 || module > Libraries().size())
        PasInterpreterErrorN(184, -1, E.DllName);
    const Export* routine = FindExport(module, E.FunctionName);
    if (!routine)
        PasInterpreterErrorN(187, -1, E.FunctionName);

    // The arguments: by value as words, by reference as the address of a slot that is
    // written back into the argument afterwards.
    const TPasInterpreterFunDesc& d = E.FunDesc;
    const Integer count = Args.Count;
    // The words may hold addresses into slots and texts, so both arrays must live until the
    // routine has returned and the slots have been read back.
    intptr_t words[PasMaxItems] = {};
    Integer slots[PasMaxItems] = {};
    String texts[PasMaxItems];
    for (Integer i = 0; i < count; ++i) {
        const Word type = d.ParamTypes[size_t(i)];
        const Variant& a = Args.Values[size_t(i)];
        if (type & PasVarByRef) {
            const Word base = Word(type & ~PasVarByRef);
            if (base != varSmallint && base != varInteger && base != varBoolean)
                PasInterpreterErrorN(185, -1, E.FunctionName);
            slots[i] = a.AsInteger();
            words[i] = reinterpret_cast<intptr_t>(&slots[i]);
        } else if (type == varSmallint) {
            // Cut to 16 bits and then sign-extended: an argument of 40000 is passed as -25536.
            words[i] = SmallInt(a.AsInteger());
        } else if (type == varInteger || type == varBoolean) {
            words[i] = a.AsInteger();
        } else if (type == varString) {
            texts[i] = a.AsString();
            words[i] = reinterpret_cast<intptr_t>(texts[i].c_str());
        } else {
            PasInterpreterErrorN(185, -1, E.FunctionName);
        }
    }
    const Word resultType = d.ResultType;
    if (resultType != varEmpty && resultType != varSmallint && resultType != varInteger &&
        resultType != varBoolean)
        PasInterpreterErrorN(186, -1, E.FunctionName);
    CheckDeclaration(*routine, d, count, E.FunctionName);

    intptr_t r = 0;
    try {
        r = routine->routine(words, count);
    } catch (const EPasInterpreterError&) {
        throw;
    } catch (const Exception& e) {
        // Only the message is kept: an exception of a derived class leaves here as a plain
        // Exception, while interpreter errors pass through unchanged above.
        throw Exception(e.Message());
    } catch (const std::exception& e) {
        throw Exception(e.what());
    }
    // Reached only when the routine returned normally; if it throws, the script's by-reference
    // arguments keep their old values.
    for (Integer i = 0; i < count; ++i) {
        const Word type = d.ParamTypes[size_t(i)];
        if (!(type & PasVarByRef))
            continue;
        const Word base = Word(type & ~PasVarByRef);
        Variant& a = Args.Values[size_t(i)];
        if (base == varBoolean)
            a = Variant(slots[i] != 0);
        else if (base == varSmallint)
            a = Variant(SmallInt(slots[i]));
        else
            a = Variant(slots[i]);
    }
    // The low 16 bits are taken without a sign, so a returned word of -1 arrives as 65535.
    if (resultType == varSmallint)
        Result = Variant(Integer(Word(r)));
    else if (resultType == varInteger)
        Result = Variant(Integer(r));
    else if (resultType == varBoolean)
        Result = Variant((r & 0xFF) != 0);
}
