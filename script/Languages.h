// Engine-wide services of the script engine: the registry of script languages, the
// engine's message texts, type names to type codes, the parser of the declaration texts
// through which host functions and members are registered, constant texts to values,
// script values to and from Format arguments, position texts, and the XML listing of
// everything a script knows (the designer's code tree).
#pragma once

#include "platform/core/Format.h"
#include "platform/core/Types.h"
#include "script/ScriptItems.h"

#include <deque>
#include <memory>
#include <vector>

class TStrings;
class TscScript;
class TscXMLItem;

// The engine's messages; hosts may replace them (the report runtime loads its own).
extern String SLangNotFound;        // "Language '%s' not found"
extern String SInvalidLanguage;     // "Invalid language definition"
extern String SIdRedeclared;
extern String SUnknownType;
extern String SIncompatibleTypes;
extern String SIdUndeclared;
extern String SClassRequired;
extern String SIndexRequired;
extern String SStringError;
extern String SClassError;          // "Class %s does not have a default property"
extern String SArrayRequired;
extern String SVarRequired;
extern String SNotEnoughParams;
extern String STooManyParams;
extern String SLeftCantAssigned;
extern String SForError;
extern String SEventError;
extern String SNestedTooDeeply;    // "Text nested too deeply"
extern String SBreakOutsideLoop;   // "BREAK or CONTINUE outside of a loop"
extern String SNullDesignator;     // "'%s' cannot be reached: the value before it is Null"
extern String SNilObject;          // "'%s' cannot be reached: the object before it is nil"
extern String SHostObject;         // "%s belongs to the host and cannot be freed by the script"
extern String SNotMadeByScript;     // "%s was not made by the script and cannot be freed by it"
extern String SObjectInEvent;       // "%s cannot be freed while one of its events runs"

// Registers a grammar document under a language name (ignoring case); registering a
// name again replaces its document in place.
void RegisterScriptLanguage(const String& name, const String& grammar);
// The document of a language; raises Exception(SLangNotFound) for an unknown name.
String GetScriptLanguageGrammar(const String& name);
// Clears list and fills it with the language names in registration order, leaving out
// names that begin with '@'.
void GetScriptLanguageNames(TStrings* list);

namespace plat {
// Empties the registry (shut-down).
void ClearScriptLanguages();
} // namespace plat

// The type code of the item the script finds under the name; scClass when there is none.
TscVarType TypeCodeOfName(const String& typeName, const TscScript* script);
// True when both names are class records of the script and the host class of the second
// one is that of the first one or derives from it, along the host's ancestors or the
// ancestors the class records name (ScriptClassDerives).
bool ClassInheritsByName(const String& baseName, const String& name, const TscScript* script);

// Reads a declaration text such as "function Get(Name: String): Variant",
// "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant" or
// "procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)" into a new item
// holding the name, the result type and the parameters. The caller owns the result.
TscCustomVariable* ParseDeclarationText(const String& text, const TscScript* script);

// '' gives Null; 'text' the string between the quotes; an integer (decimal or $hex) a
// 32-bit or, beyond that range, a 64-bit integer; anything else a floating value with a
// point as the decimal separator (EConvertError when malformed).
Variant ParseConstValue(const String& text);

// "12:5" gives X 5, Y 12; '' gives (0, 0). Malformed numbers raise EConvertError.
TPoint ScriptPosToPoint(const String& pos);

// Lists the script's items under the children Functions, Classes, Types, Variables and
// Constants of item (created when missing); a class lists its members ("property Name:
// Type", a method's declaration, "index property ...", "event Name"). Every listed node
// carries text="..." (and description="..." for functions), escaped as attribute values.
void ListScriptContents(const TscScript* script, TscXMLItem* item, bool functionsOnly);
// Appends to item one child "item" per member of every class record of the script whose
// host class is hostClass or one of its ancestors, in the script's order.
void ListClassMembers(const TscScript* script, TClass hostClass, TscXMLItem* item);

// A script value from one Format argument record.
Variant VarRecToScriptValue(const TVarRec& rec);

// Format argument records built from a Variant array (one per element); the object owns
// the texts the records point to, so it must outlive their use. Texts are passed whole.
class TscVarRecs {
public:
    explicit TscVarRecs(const Variant& values);
    ~TscVarRecs();
    TscVarRecs(const TscVarRecs&) = delete;
    TscVarRecs& operator=(const TscVarRecs&) = delete;

    const TVarRec* Data() const;
    Integer Count() const;

private:
    std::vector<TVarRec> recs_;
    std::deque<String> texts_;
};
std::unique_ptr<TscVarRecs> ScriptValuesToVarRecs(const Variant& values);
