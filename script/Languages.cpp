/*
 * Supplies the script engine with a registry of language grammars, a reader for declaration texts,
 * conversions of constants, positions and format arguments, and listings of a script's contents as
 * a tree. A declaration is handled in two stages: the text is split into a shape that is cached
 * and shared between scripts, then the type codes and named defaults are looked up in the script
 * at hand. The registry and the cache last for the whole process; the cache has a lock, the
 * registry has none. The listings work the other way round and turn the items of a script back
 * into declaration texts.
 */
#include "script/Languages.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/HostClasses.h"
#include "script/Script.h"
#include "script/ScriptXML.h"
#include "script/Tokenizer.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

// Messages with %s are patterns for Format and take one argument, as SLangNotFound does below with
// the language name. They must not be raised as they stand.
String SLangNotFound = "Language '%s' not found";
String SInvalidLanguage = "Invalid language definition";
String SIdRedeclared = "Identifier redeclared: ";
String SUnknownType = "Unknown type: ";
String SIncompatibleTypes = "Incompatible types";
String SIdUndeclared = "Undeclared identifier: ";
String SClassRequired = "Class type required";
String SIndexRequired = "Index required";
String SStringError = "Strings doesn't have properties or methods";
String SClassError = "Class %s does not have a default property";
String SArrayRequired = "Array type required";
String SVarRequired = "Variable required";
String SNotEnoughParams = "Not enough actual parameters";
String STooManyParams = "Too many actual parameters";
String SLeftCantAssigned = "Left side cannot be assigned to";
String SForError = "For loop variable must be numeric variable";
String SEventError = "Event handler must be a procedure";
String SNestedTooDeeply = "Text nested too deeply";
String SBreakOutsideLoop = "BREAK or CONTINUE outside of a loop";
String SNullDesignator = "'%s' cannot be reached: the value before it is Null";
String SNilObject = "'%s' cannot be reached: the object before it is nil";
String SHostObject = "%s belongs to the host and cannot be freed by the script";
String SNotMadeByScript = "%s was not made by the script and cannot be freed by it";
String SObjectInEvent = "%s cannot be freed while one of its events runs";

// ---------------------------------------------------------------------------------------
// Language registry

namespace {

std::vector<std::pair<String, String>>& Languages()
{
    // Created on the first call, so a language can be registered while other static objects are
    // still being set up. No lock guards the list: registering or clearing must not run alongside
    // another use of it.
    static std::vector<std::pair<String, String>> languages;
    return languages;
}

} // namespace

void RegisterScriptLanguage(const String& name, const String& grammar)
{
    // Names are compared without regard to case, so a language exists once however it is spelled.
    // A replaced entry keeps its place and with it the order in which the names are listed.
    for (auto& entry : Languages()) {
        if (SameText(entry.first, name)) {
            entry = {name, grammar};   // in place, with the name as now given
            return;
        }
    }
    Languages().emplace_back(name, grammar);
}

String GetScriptLanguageGrammar(const String& name)
{
    for (const auto& entry : Languages())
        if (SameText(entry.first, name))
            return entry.second;
    // An unknown name raises and does not give an empty grammar, so a caller never has to test the
    // result.
    throw Exception(Format(SLangNotFound, {name}));
}

void GetScriptLanguageNames(TStrings* list)
{
    list->Clear();
    // Names that begin with "@" are left out of the list, yet GetScriptLanguageGrammar still finds
    // them.
    for (const auto& entry : Languages())
        if (entry.first.empty() || entry.first[0] != '@')
            list->Add(entry.first);
}

namespace plat {

void ClearScriptLanguages()
{
    Languages().clear();
}

} // namespace plat

// ---------------------------------------------------------------------------------------
// Types and declarations

TscVarType TypeCodeOfName(const String& typeName, const TscScript* script)
{
    // The code is that of whatever item bears the name. A name the script does not know, or a call
    // without a script, gives scClass, so a type can be mentioned before it is registered.
    const TscCustomVariable* item = script ? script->Find(typeName) : nullptr;
    return item ? item->TypeCode : scClass;
}

bool ClassInheritsByName(const String& baseName, const String& name, const TscScript* script)
{
    if (!script)
        return false;
    const TscCustomVariable* base = script->Find(baseName);
    const TscCustomVariable* cls = script->Find(name);
    // A name that is not found passes nullptr on, which ScriptClassDerives answers with false.
    return ScriptClassDerives(script, cls ? cls->ScriptClass() : nullptr, base ? base->ScriptClass() : nullptr);
}

namespace {

// The identifier after the last colon of a declaration: its result type.
String ResultTypeName(const String& text)
{
    // The last colon is the one before the result type, since the colons of the parameters come
    // earlier: "function F(a: Integer): String" gives "String". Without a colon the result is
    // empty.
    const size_t colon = text.rfind(':');
    if (colon == String::npos)
        return String();
    size_t i = colon + 1;
    while (i < text.size() && static_cast<Byte>(text[i]) <= ' ')
        ++i;
    size_t j = i;
    while (j < text.size() && static_cast<Byte>(text[j]) > ' ' && text[j] != ';' && text[j] != ')' &&
           text[j] != '=')
        ++j;
    return text.substr(i, j - i);
}

// What a declaration text says before any name in it is looked up in a script: the
// same text reads the same for every script (given the identifier characters), while the
// type codes and the defaults named by identifiers are found in the script each time.
struct DeclarationShape {
    struct Param {
        String name;
        String typeName;
        bool byRef = false;
        // Only the last name of a group has a default: a constant, or the value of the
        // script item named defaultName.
        bool last = false;
        Variant constant = Null();
        String defaultName;
    };
    String name;
    String resultType;
    bool macro = false;
    std::vector<Param> params;
};

// The default after '=' in a parameter group: a constant, or the identifier that names it.
void ReadDefault(TscParser& p, Variant& constant, String& defaultName)
{
    // The forms are tried in turn: a number, a quoted text, a minus with a number, and last an
    // identifier. Each step relies on the one before it having found nothing.
    String s = p.GetNumber();
    if (!s.empty()) {
        constant = ParseConstValue(s);
        return;
    }
    s = p.GetString();
    if (!s.empty()) {
        constant = ParseConstValue(s);
        return;
    }
    p.SkipSpaces();
    // The position is kept because GetChar consumes a character even when it is no minus; without
    // going back, an identifier would lose its first letter. For "-5" the minus is taken, "5" is
    // read as a number and VarNeg makes it -5.
    const Integer save = p.GetPosition();
    if (p.GetChar() == "-") {
        s = p.GetNumber();
        if (!s.empty()) {
            constant = VarNeg(ParseConstValue(s));
            return;
        }
    }
    p.SetPosition(save);
    defaultName = p.GetIdent();
}

// Reads the parameter groups after '('.
void ReadParameters(TscParser& p, const String& text, DeclarationShape& shape)
{
    // Each round reads one group up to its semicolon. "var A, B: Integer = 5; C: String)" gives A
    // and B by reference, of which only B has the default 5, and then C by value without a
    // default.
    for (;;) {
        std::vector<String> names;
        bool byRef = false;
        String sep;
        for (;;) {
            const String word = p.GetIdent();
            // No identifier means that a separator is next. A comma goes on with the same group; a
            // colon, a closing bracket or anything else ends the names.
            if (word.empty()) {
                p.SkipSpaces();
                sep = p.GetChar();
                if (sep == ",")
                    continue;
                break;
            }
            // The word "var" applies to the whole group, so it sets a flag for all its names.
            // "const" is dropped and leaves the parameter passed by value.
            if (SameText(word, "var"))
                byRef = true;
            else if (!SameText(word, "const"))
                names.push_back(word);
        }
        if (sep != ":")
            return;   // ')' ends the list; a group without a type declares nothing
        const String typeName = p.GetIdent();
        Variant constant = Null();
        String defaultName;
        p.SkipSpaces();
        String next = p.GetChar();
        if (next == "=") {
            ReadDefault(p, constant, defaultName);
            p.SkipSpaces();
            next = p.GetChar();
        }
        // Whatever else the group holds is passed over up to its end.
        while (next != ";" && next != ")" && p.GetPosition() <= p.GetSize()) {
            // Positions of the tokenizer count from 1 while the text is indexed from 0, hence the
            // minus 1. In "A: array of Integer; B: String" the type name is "array", and "of
            // Integer" is skipped here so that B is still read. The bound on the position ends the
            // loop when the closing bracket is absent.
            next = String(1, text[static_cast<size_t>(p.GetPosition() - 1)]);
            p.SetPosition(p.GetPosition() + 1);
        }
        for (size_t i = 0; i < names.size(); ++i) {
            DeclarationShape::Param param{names[i], typeName, byRef, false, Null(), String()};
            // Null and an empty name stand for no default, which is what the names before the last
            // one keep.
            if (i + 1 == names.size()) {
                param.last = true;
                param.constant = constant;
                param.defaultName = defaultName;
            }
            shape.params.push_back(std::move(param));
        }
        if (next != ";")
            return;
    }
}

std::shared_ptr<const DeclarationShape> ReadDeclaration(const String& text, bool extendedIdentChars)
{
    auto shape = std::make_shared<DeclarationShape>();
    // One tokenizer per thread and identifier set, set to each text in turn: making one
    // costs more than reading a declaration with it, and a script's modules read hundreds.
    thread_local struct Tokenizers {
        TscParser plain, extended;
        Tokenizers() { extended.AddIdentifierChars(128, 255); }
    } tokenizers;
    TscParser& p = extendedIdentChars ? tokenizers.extended : tokenizers.plain;
    p.SetText(text);
    String word = p.GetIdent();
    // The marker is joined to the keyword: "macrofunction" sets the flag and goes on as
    // "function". Upper and lower case are treated alike.
    if (LowerCase(word).compare(0, 5, "macro") == 0) {
        shape->macro = true;
        word.erase(0, 5);
    }
    const bool isFunction = SameText(word, "function");
    shape->name = p.GetIdent();
    // Asked for functions only: in "procedure P(a: Integer)" the last colon belongs to a
    // parameter, and Integer would be taken for a result type.
    if (isFunction)
        shape->resultType = ResultTypeName(text);
    p.SkipSpaces();
    if (p.GetChar() == "(")
        ReadParameters(p, text, *shape);
    return shape;
}

// The declarations read so far, by text, apart for identifiers with and without the
// characters 128-255. The registration modules and every report run register the same
// texts again; a host that registers ever new texts does not make the table grow
// without end.
std::shared_ptr<const DeclarationShape> DeclarationOf(const String& text, bool extendedIdentChars)
{
    static std::mutex lock;
    static std::unordered_map<String, std::shared_ptr<const DeclarationShape>> read[2];
    constexpr size_t kMaxKept = 4096;
    // The same text can split into different names depending on the identifier characters, so the
    // two settings must not share a table.
    auto& table = read[extendedIdentChars ? 1 : 0];
    {
        std::lock_guard guard(lock);
        auto it = table.find(text);
        if (it != table.end())
            return it->second;
    }
    // The text is read without holding the lock, so other threads are not kept waiting. Two
    // threads may then read the same text at once; both get equal shapes and the later one
    // replaces the earlier in the table.
    auto shape = ReadDeclaration(text, extendedIdentChars);
    std::lock_guard guard(lock);
    // A full table is emptied as a whole. Shapes still in use elsewhere survive, since each caller
    // holds its own shared pointer.
    if (table.size() >= kMaxKept)
        table.clear();
    table.insert_or_assign(text, shape);
    return shape;
}

} // namespace

TscCustomVariable* ParseDeclarationText(const String& text, const TscScript* script)
{
    const std::shared_ptr<const DeclarationShape> shape =
        DeclarationOf(text, script && script->ExtendedIdentChars);
    // The shape is shared and stays untouched; everything that depends on the script goes into
    // this new item, which the caller receives as a plain pointer and has to take over.
    auto decl = std::make_unique<TscCustomVariable>(shape->name, shape->resultType,
                                                    TypeCodeOfName(shape->resultType, script));
    decl->IsMacroCall = shape->macro;
    for (const DeclarationShape::Param& p : shape->params) {
        auto param = std::make_unique<TscParamItem>(p.name, p.typeName, TypeCodeOfName(p.typeName, script));
        param->ByRef = p.byRef;
        if (p.last) {
            Variant def = p.constant;
            if (!p.defaultName.empty()) {
                TscCustomVariable* item = script ? script->Find(p.defaultName) : nullptr;
                // The named item is read now, so the default is the value it has while the
                // declaration is parsed; a later change to the item does not reach the parameter.
                def = item ? item->ReadValue() : Null();
            }
            // Null means there is no default, so a parameter whose default names an unknown item
            // stays required.
            if (!VarIsNull(def)) {
                param->Optional = true;
                param->DefaultValue = def;
            }
        }
        decl->AddParam(param.release());
    }
    return decl.release();
}

Variant ParseConstValue(const String& text)
{
    if (text.empty())
        return Null();
    if (text[0] == '\'')
        return Variant(text.size() >= 2 ? text.substr(1, text.size() - 2) : String());
    Int64 i;
    if (TryStrToInt64(text, i)) {
        // The smallest fitting type is chosen: 2147483647 stays an Integer, 2147483648 becomes an
        // Int64.
        if (i >= INT32_MIN && i <= INT32_MAX)
            return Variant(static_cast<Integer>(i));
        return Variant(i);
    }
    String s = text;
    // Constants in scripts are written with a point, but StrToFloat expects the separator of the
    // current settings. With a comma set there, "1.5" is turned into "1,5" first.
    if (FormatSettings.DecimalSeparator != '.')
        for (char& c : s)
            if (c == '.')
                c = FormatSettings.DecimalSeparator;
    return Variant(StrToFloat(s));
}

TPoint ScriptPosToPoint(const String& pos)
{
    if (pos.empty())
        return TPoint{0, 0};
    const size_t colon = pos.find(':');
    TPoint p;
    // The line comes before the column: "12:5" gives Y = 12 and X = 5.
    p.Y = StrToInt(pos.substr(0, colon));
    p.X = colon == String::npos ? StrToInt(String()) : StrToInt(pos.substr(colon + 1));
    return p;
}

// ---------------------------------------------------------------------------------------
// Code tree

namespace {

// The code-tree text of a class member.
String MemberText(const TscCustomVariable* member)
{
    if (auto* method = dynamic_cast<const TscMethodHelper*>(member)) {
        // Index properties are stored as methods, so their text starts with "function". That word
        // is exchanged here: "function Cells(p0: Integer): String" is shown as "index property
        // Cells(p0: Integer): String".
        if (!method->IsIndexProperty)
            return method->DeclarationText;
        const size_t blank = method->DeclarationText.find(' ');
        return "index property" + (blank == String::npos ? String() : method->DeclarationText.substr(blank));
    }
    if (dynamic_cast<const TscEventHelper*>(member))
        return "event " + member->ItemName;
    // Properties, and the components of a form, which read like properties.
    return "property " + member->ItemName + ": " + member->DisplayTypeName();
}

void AddMembers(const TscClassVariable* record, TscXMLItem* item)
{
    // Lists only what the record itself holds; inherited members stand under the records of the
    // ancestors.
    for (Integer i = 0; i < record->MemberCount(); ++i) {
        TscXMLItem* node = item->Add();
        node->Name = "item";
        node->SetProp("text", MemberText(record->MemberAt(i)));
    }
}

} // namespace

void ListScriptContents(const TscScript* script, TscXMLItem* item, bool functionsOnly)
{
    // The nodes are used without a test, so FindItem has to deliver one for each of these names.
    TscXMLItem* functions = item->FindItem("Functions");
    TscXMLItem* classes = item->FindItem("Classes");
    TscXMLItem* types = item->FindItem("Types");
    TscXMLItem* variables = item->FindItem("Variables");
    TscXMLItem* constants = item->FindItem("Constants");
    for (Integer i = 0; i < script->ItemCount(); ++i) {
        if (auto* method = dynamic_cast<const TscMethodHelper*>(script->ItemAt(i))) {
            // A function without a category sits right under Functions: a node without
            // a name would make the tree unreadable once written.
            TscXMLItem* category = functions;
            if (!method->CategoryName.empty()) {
                category = functions->FindItem(method->CategoryName);
                category->SetProp("text", method->CategoryName);
            }
            TscXMLItem* node = category->Add();
            node->Name = "item";
            node->SetProp("text", method->DeclarationText);
            node->SetProp("description", method->DescriptionText);
            continue;
        }
        // Comes after the methods, so with functionsOnly set the other four groups receive no
        // entries.
        if (functionsOnly)
            continue;
        if (auto* record = dynamic_cast<const TscClassVariable*>(script->ItemAt(i))) {
            TscXMLItem* node = classes->Add();
            node->Name = "item";
            node->SetProp("text", record->ItemName + " = class(" + record->AncestorName + ")");
            AddMembers(record, node);
            continue;
        }
        auto* v = dynamic_cast<TscVariable*>(script->ItemAt(i));
        if (!v)
            continue;
        // Enumeration values are script variables of their own, each with the type's name as its
        // TypeText, so one type is put together from many items. The item that bears the type's
        // own name is no value and is left out of the list.
        if (v->TypeCode == scEnum) {
            // The value names collect in the type's node until it is written out.
            TscXMLItem* type = types->FindItem(v->TypeText);
            if (!SameText(v->ItemName, v->TypeText))
                type->Text += (type->Text.empty() ? "" : ",") + v->ItemName;
            continue;
        }
        String content = v->ItemName + ": " + v->DisplayTypeName();
        // A read-only variable is listed as a constant together with its current value; the others
        // show their type only.
        if (v->ReadOnly)
            content += " = " + VarToStr(v->ReadValue());
        TscXMLItem* node = (v->ReadOnly ? constants : variables)->Add();
        node->Name = "item";
        node->SetProp("text", content);
    }
    // Must wait until all items are seen, because until then the type nodes are found by their
    // names. A type T with the text "a,b" becomes an "item" node with the text "T: (a,b)". Nodes
    // already named "item" are finished and are passed over.
    for (Integer i = 0; i < types->Count(); ++i) {
        TscXMLItem* type = types->GetItems(i);
        if (SameText(type->Name, "item"))
            continue;
        const String content = type->Name + ": (" + type->Text + ")";
        type->Name = "item";
        type->Text.clear();
        type->SetProp("text", content);
    }
}

void ListClassMembers(const TscScript* script, TClass hostClass, TscXMLItem* item)
{
    for (Integer i = 0; i < script->ItemCount(); ++i) {
        auto* record = dynamic_cast<const TscClassVariable*>(script->ItemAt(i));
        // Takes the records of the class itself and of its host ancestors, in the order the script
        // holds them, so an object's inherited members are listed too. A null class lists nothing.
        if (record && hostClass && hostClass->InheritsFrom(record->HostClass))
            AddMembers(record, item);
    }
}

// ---------------------------------------------------------------------------------------
// Format arguments

Variant VarRecToScriptValue(const TVarRec& rec)
{
    switch (rec.kind) {
    case TVarRec::vtInteger: return Variant(static_cast<Integer>(rec.i64));
    case TVarRec::vtInt64: return Variant(rec.i64);
    // Script values have no unsigned 64-bit type here, so numbers above 9223372036854775807 come
    // out negative.
    case TVarRec::vtUInt64: return Variant(static_cast<Int64>(rec.u64));
    case TVarRec::vtBoolean: return Variant(rec.i64 != 0);
    case TVarRec::vtChar: return Variant(String(1, static_cast<char>(rec.i64)));
    case TVarRec::vtExtended: return Variant(rec.ext);
    // Currency is held as an integer in ten-thousandths: 12345 becomes 1.2345.
    case TVarRec::vtCurrency: return Variant(static_cast<Double>(rec.i64) / 10000.0);
    case TVarRec::vtPChar: return Variant(String(rec.pchar ? rec.pchar : ""));
    case TVarRec::vtString: return Variant(*rec.str);
    case TVarRec::vtWideString: return Variant(WideToAnsi(*rec.wstr));
    case TVarRec::vtVariant: return *rec.var;
    default: return Null();
    }
}

TscVarRecs::TscVarRecs(const Variant& values)
{
    // A value that is no array gives an empty list, not a list of one.
    if (!VarIsArray(values))
        return;
    const Integer low = VarArrayLowBound(values, 1);
    const Integer high = VarArrayHighBound(values, 1);
    for (Integer i = low; i <= high; ++i) {
        const Variant v = values.GetElement({i});
        // The mask takes off the flag bits beside the base type, so that only the type itself
        // selects the case.
        switch (VarType(v) & varTypeMask) {
        case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
            recs_.emplace_back(v.AsInteger());
            break;
        case varLongWord:
            // Read as Int64 because an unsigned 32-bit value can exceed the largest Integer, as
            // 3000000000 does.
            recs_.emplace_back(static_cast<Cardinal>(v.AsInt64()));
            break;
        case varSingle: case varDouble: case varCurrency: case varDate:
            recs_.emplace_back(v.AsDouble());
            break;
        case varString: case varOleStr:
            texts_.push_back(v.AsString());
            // The record refers to a text and does not hold it, so it is made from the copy kept
            // in texts_; the temporary from AsString would be gone by the time the record is used.
            recs_.emplace_back(texts_.back());
            break;
        case varBoolean:
            recs_.emplace_back(v.AsBoolean());
            break;
        case varInt64:
            recs_.emplace_back(static_cast<long long>(v.AsInt64()));
            break;
        default:
            // Null and other kinds without a case become 0 and are not skipped, so the arguments
            // after them keep their positions.
            recs_.emplace_back(Integer(0));
        }
    }
}

TscVarRecs::~TscVarRecs() = default;

const TVarRec* TscVarRecs::Data() const
{
    // The pointer is good only while this object lives, and Count tells how many records may be
    // read from it.
    return recs_.data();
}

Integer TscVarRecs::Count() const
{
    return static_cast<Integer>(recs_.size());
}

std::unique_ptr<TscVarRecs> ScriptValuesToVarRecs(const Variant& values)
{
    // Keep the returned object until the formatting is done, since it owns both the records and
    // the texts they refer to.
    return std::make_unique<TscVarRecs>(values);
}
