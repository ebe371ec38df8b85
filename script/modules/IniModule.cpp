/*
 * Lets scripts work with INI files, either on disk or held in memory, and keep whole string lists
 * in a section. The constructor registers the base class with the typed reads and writes, then the
 * two concrete classes with the string, section and stream members. CallMethod creates the object
 * or checks the instance, then passes the call to one of two functions according to the class that
 * declared the member. Those functions convert the script's arguments by position and call the
 * host object, with helpers for stored lists and streams. Whether the object is a TMemIniFile
 * decides if streams exchange text with the object or with its file on disk.
 */
#include "script/modules/ScriptModules.h"

#include "platform/core/IniFiles.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/modules/ModuleArgs.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace scmodule;

namespace {

// An INI file of the class the script named (TIniFile or TMemIniFile).
TCustomIniFile* CreateIniFile(TClass cls, const String& fileName)
{
    // The class decides between memory and disk, and descendants are accepted as well. Naming
    // TCustomIniFile itself, or no class, matches neither test and ends in the exception.
    if (cls && cls->InheritsFrom(TMemIniFile::StaticClass()))
        return new TMemIniFile(fileName);
    if (cls && cls->InheritsFrom(TIniFile::StaticClass()))
        return new TIniFile(fileName);
    throw EInvalidOperation(Format("Cannot create an instance of the abstract class %s",
                                   {cls ? cls->Name : "TCustomIniFile"}));
}

// A string list stored in a section: the keys Items0, Items1 ... and then Count.
void WriteTStrings(TCustomIniFile& ini, const String& section, const TStrings& list, bool isClear)
{
    // Erasing has to come before the writes, and it drops every other key of the section too.
    // Without it old lines may stay behind: storing 2 lines over 5 leaves Items2 to Items4 in
    // place, but Count becomes 2 and ReadTStrings ignores them.
    if (isClear)
        ini.EraseSection(section);
    for (Integer i = 0; i < list.GetCount(); ++i)
        ini.WriteString(section, "Items" + IntToStr(i), list.Get(i));
    ini.WriteInteger(section, "Count", list.GetCount());
}

// The most lines a list read from a section holds: a damaged Count makes no more.
constexpr Integer kMaxStoredLines = 1 << 20;

// The line index a key of a stored list stands for ("Items" and the index in decimal, as
// written), or -1 for any other key.
Integer StoredLineIndex(const String& key)
{
    constexpr size_t prefix = 5;   // "Items"
    if (key.size() <= prefix || !SameText(key.substr(0, prefix), "Items"))
        return -1;
    const String digits = key.substr(prefix);
    Integer index = 0;
    // Converting the number back and comparing accepts only the spelling WriteTStrings produces.
    // Items7 gives 7, while Items07 also converts to 7 but is refused because "7" differs from
    // "07".
    if (!TryStrToInt(digits, index) || index < 0 || IntToStr(index) != digits)
        return -1;
    return index;
}

void ReadTStrings(TCustomIniFile& ini, const String& section, TStrings& list, bool isClear)
{
    // Count lines, a missing one empty. The section's keys are read once and only the
    // lines stored are looked up, so a large Count costs its empty lines and no more
    // reads of the file.
    const Integer count = plat::ReadIntegerWithin(ini, section, "Count", 0, 0, kMaxStoredLines);
    TStringList keys;
    ini.ReadSection(section, keys);
    // Pairs of line index and text, collected in whatever order the section lists its keys. Keys
    // at or beyond Count are dropped here, so leftovers of an earlier, longer list are not read.
    std::vector<std::pair<Integer, String>> stored;
    for (Integer k = 0; k < keys.GetCount(); ++k) {
        const Integer index = StoredLineIndex(keys.Get(k));
        if (index >= 0 && index < count)
            stored.emplace_back(index, ini.ReadString(section, keys.Get(k), String()));
    }
    std::sort(stored.begin(), stored.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The list changes only after all reading is done, so an exception while reading leaves it as
    // it was. Without the clear, the stored lines are added after those already there.
    if (isClear)
        list.Clear();
    auto next = stored.begin();
    for (Integer i = 0; i < count; ++i) {
        if (next != stored.end() && next->first == i) {
            list.Add(next->second);
            // Keys differing only in case, such as Items1 and ITEMS1, share an index. One of them
            // supplies the line and the rest are stepped over; otherwise next would stay on a
            // passed number and each later line would come out empty.
            while (next != stored.end() && next->first == i)
                ++next;
        } else {
            list.Add(String());
        }
    }
}

// The whole text of the file as the object sees it.
void SaveIniToStream(TCustomIniFile& ini, TStream& stream)
{
    TStringList text;
    // A memory file may hold changes its disk file does not have, so its lines are taken from the
    // object. For the other classes the file itself is read again.
    if (auto* mem = dynamic_cast<TMemIniFile*>(&ini))
        mem->GetStrings(text);
    else
        text.LoadFromFile(ini.GetFileName());
    text.SaveToStream(stream);
}

// The counterpart of SaveIniToStream: the stream's text goes into the object for a memory file,
// and for the other classes is saved over the file on disk. The stream is read completely first,
// so an exception while reading it leaves both untouched.
void LoadIniFromStream(TCustomIniFile& ini, TStream& stream)
{
    TStringList text;
    text.LoadFromStream(stream);
    if (auto* mem = dynamic_cast<TMemIniFile*>(&ini))
        mem->SetStrings(text);
    else
        text.SaveToFile(ini.GetFileName());
}

// Carries out the members declared on TCustomIniFile, for disk and memory files alike. Readers
// return from their own branch; writers and unknown names run on to the final 0. Dates are taken
// with AsDate and handed back through VarFromDateTime, so they do not reach the script as ordinary
// numbers.
Variant CallCustomIniFile(TCustomIniFile& ini, const String& name, TscMethodHelper* c)
{
    // Can be fetched before the name is known, because each method registered on TCustomIniFile
    // takes the section as its first argument. A new method without one would need its own
    // handling ahead of this line.
    const String section = StrArg(c, 0);
    if (name == "READINTEGER") return Variant(ini.ReadInteger(section, StrArg(c, 1), IntArg(c, 2)));
    if (name == "WRITEINTEGER") ini.WriteInteger(section, StrArg(c, 1), IntArg(c, 2));
    else if (name == "READBOOL") return Variant(ini.ReadBool(section, StrArg(c, 1), c->ArgValue(2).AsBoolean()));
    else if (name == "WRITEBOOL") ini.WriteBool(section, StrArg(c, 1), c->ArgValue(2).AsBoolean());
    else if (name == "READDATE") return VarFromDateTime(ini.ReadDate(section, StrArg(c, 1), c->ArgValue(2).AsDate()));
    else if (name == "WRITEDATE") ini.WriteDate(section, StrArg(c, 1), c->ArgValue(2).AsDate());
    else if (name == "READDATETIME")
        return VarFromDateTime(ini.ReadDateTime(section, StrArg(c, 1), c->ArgValue(2).AsDate()));
    else if (name == "WRITEDATETIME") ini.WriteDateTime(section, StrArg(c, 1), c->ArgValue(2).AsDate());
    else if (name == "READFLOAT") return Variant(ini.ReadFloat(section, StrArg(c, 1), c->ArgValue(2).AsDouble()));
    else if (name == "WRITEFLOAT") ini.WriteFloat(section, StrArg(c, 1), c->ArgValue(2).AsDouble());
    else if (name == "READTIME") return VarFromDateTime(ini.ReadTime(section, StrArg(c, 1), c->ArgValue(2).AsDate()));
    else if (name == "WRITETIME") ini.WriteTime(section, StrArg(c, 1), c->ArgValue(2).AsDate());
    else if (name == "READBINARYSTREAM")
        return Variant(ini.ReadBinaryStream(section, StrArg(c, 1), RequiredArg<TStream>(c, 2)));
    else if (name == "WRITEBINARYSTREAM") ini.WriteBinaryStream(section, StrArg(c, 1), RequiredArg<TStream>(c, 2));
    else if (name == "SECTIONEXISTS") return Variant(ini.SectionExists(section));
    else if (name == "VALUEEXISTS") return Variant(ini.ValueExists(section, StrArg(c, 1)));
    else if (name == "WRITETSTRINGS")
        WriteTStrings(ini, section, RequiredArg<TStrings>(c, 1), c->ArgValue(2).AsBoolean());
    else if (name == "READTSTRINGS") {
        // The list's text: what the declared String result is for.
        TStrings& list = RequiredArg<TStrings>(c, 1);
        // The list has to be filled before its text is taken. With IsClear false, the result
        // therefore also contains the lines the list held before the call.
        ReadTStrings(ini, section, list, c->ArgValue(2).AsBoolean());
        return Variant(list.GetText());
    }
    return Variant(0);
}

// Carries out the members registered on TIniFile and TMemIniFile themselves. The two share one
// function because most of their members are the same; those that need a memory file also test
// mem, and on any other object such a name does nothing and gives 0.
Variant CallIniFile(TCustomIniFile& ini, const String& name, TscMethodHelper* c)
{
    auto* mem = dynamic_cast<TMemIniFile*>(&ini);
    if (name == "WRITESTRING") ini.WriteString(StrArg(c, 0), StrArg(c, 1), StrArg(c, 2));
    else if (name == "READSTRING") return Variant(ini.ReadString(StrArg(c, 0), StrArg(c, 1), StrArg(c, 2)));
    else if (name == "READSECTIONVALUESEX") {
        TStrings& target = RequiredArg<TStrings>(c, 1);
        // The section is read into a separate list because the target receives bare values: for
        // a=1 and b=2 it gets 1 and 2. The target is cleared only after the read has succeeded.
        TStringList lines;
        ini.ReadSectionValues(StrArg(c, 0), lines);
        target.Clear();
        // Each line's own value, so that repeated keys keep theirs.
        for (Integer i = 0; i < lines.GetCount(); ++i)
            target.Add(lines.GetValueFromIndex(i));
    } else if (name == "DELETEKEY") ini.DeleteKey(StrArg(c, 0), StrArg(c, 1));
    else if (name == "READSECTION") ini.ReadSection(StrArg(c, 0), RequiredArg<TStrings>(c, 1));
    else if (name == "READSECTIONS") ini.ReadSections(RequiredArg<TStrings>(c, 0));
    else if (name == "READSECTIONVALUES") ini.ReadSectionValues(StrArg(c, 0), RequiredArg<TStrings>(c, 1));
    else if (name == "ERASESECTION") ini.EraseSection(StrArg(c, 0));
    else if (name == "CLEAR" && mem) mem->Clear();
    else if (name == "GETSTRINGS" && mem) mem->GetStrings(RequiredArg<TStrings>(c, 0));
    else if (name == "SETSTRINGS" && mem) mem->SetStrings(RequiredArg<TStrings>(c, 0));
    else if (name == "SAVEINIFILETOSTREAM") {
        // A nil stream is quietly ignored here and in the load below, unlike the list arguments
        // above, where RequiredArg raises.
        if (auto* stream = ObjectArg<TStream>(c, 0))
            SaveIniToStream(ini, *stream);
    } else if (name == "LOADINIFILEFROMSTREAM") {
        if (auto* stream = ObjectArg<TStream>(c, 0))
            LoadIniFromStream(ini, *stream);
    }
    return Variant(0);
}

// The members TIniFile and TMemIniFile both declare, in order; the memory file's own
// come after ReadString.
const char* const kCommonMembers[] = {
    "procedure WriteString(const Section, Ident, Value: String)",
    "function ReadString(const Section, Ident, Default: String): String;",
    "procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)",
    "procedure DeleteKey(const Section, Ident: String)",
    "procedure ReadSection(const Section: String; Strings: TStrings)",
    "procedure ReadSections(Strings: TStrings)",
    "procedure ReadSectionValues(const Section: String; Strings: TStrings)",
    "procedure EraseSection(const Section: String)",
};
const char* const kMemoryMembers[] = {
    "procedure Clear",
    "procedure GetStrings(List: TStrings)",
    "procedure SetStrings(List: TStrings)",
};
const char* const kStreamMembers[] = {
    "procedure SaveIniFileToStream(oStream: TStream)",
    "procedure LoadIniFileFromStream(oStream: TStream)",
};

} // namespace

Variant sc_iinirtti::TFunctions::CallMethod(TObject* instance, TClass cls, const String& name, TscMethodHelper* caller)
{
    // TIniFile is missing from this test because it registers no constructor of its own: creating
    // one arrives with TCustomIniFile as the declaring class. ConstructedClass then tells
    // CreateIniFile which class the script asked for.
    if (name == "CREATE" && (cls == TCustomIniFile::StaticClass() || cls == TMemIniFile::StaticClass()))
        return VarFromObject(CreateIniFile(caller->ConstructedClass, StrArg(caller, 0)));
    // Also covers a missing instance, as the cast of a null pointer gives null. The functions
    // below can therefore take the file by reference.
    auto* ini = dynamic_cast<TCustomIniFile*>(instance);
    if (!ini)
        return Variant(0);
    // One object can take either path: on a TMemIniFile, ReadInteger arrives with TCustomIniFile,
    // and ReadString with TMemIniFile.
    if (cls == TCustomIniFile::StaticClass())
        return CallCustomIniFile(*ini, name, caller);
    if (cls == TMemIniFile::StaticClass() || cls == TIniFile::StaticClass())
        return CallIniFile(*ini, name, caller);
    return Variant(0);
}

Variant sc_iinirtti::TFunctions::GetProp(TObject* instance, TClass cls, const String& name)
{
    // FileName is registered with a read handler only, so a script cannot point an existing object
    // at another file.
    if (cls == TCustomIniFile::StaticClass() && name == "FILENAME")
        return Variant(static_cast<TCustomIniFile*>(instance)->GetFileName());
    return Variant(0);
}

sc_iinirtti::TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script)
{
    const TscCallHandlerEx call(this, &sc_iinirtti::TFunctions::CallMethod);

    // The base class is registered first because the two classes below name it as their parent and
    // take the typed reads and writes from it. The default in the two string list declarations
    // makes a call without IsClear erase the section, or empty the list, beforehand.
    if (TscClassVariable* c = script->AddClass(TCustomIniFile::StaticClass(), "TObject")) {
        c->AddConstructor("constructor Create(const FileName: String)", call);
        for (const char* declaration : {
                 "function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt",
                 "procedure WriteInteger(const Section, Ident: String; Value: LongInt)",
                 "function ReadBool(const Section, Ident: String; Default: Boolean): Boolean",
                 "procedure WriteBool(const Section, Ident: String; Value: Boolean)",
                 "function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime",
                 "procedure WriteDate(const Section, Name: String; Value: TDateTime)",
                 "function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
                 "procedure WriteDateTime(const Section, Name: String; Value: TDateTime)",
                 "function ReadFloat(const Section, Name: String; Default: Double): Double",
                 "procedure WriteFloat(const Section, Name: String; Value: Double)",
                 "function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime",
                 "procedure WriteTime(const Section, Name: String; Value: TDateTime);",
                 "function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer",
                 "procedure WriteBinaryStream(const Section, Name: String; Value: TStream)",
                 "function SectionExists(const Section: String): Boolean",
                 "function ValueExists(const Section, Ident: String): Boolean",
                 "procedure WriteTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True)",
                 "function ReadTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True): String;",
             })
            c->AddMethod(declaration, call);
        c->AddProperty("FileName", "String", TscReadHandler(this, &sc_iinirtti::TFunctions::GetProp));
    }
    if (TscClassVariable* c = script->AddClass(TMemIniFile::StaticClass(), "TCustomIniFile")) {
        c->AddConstructor("constructor Create(const FileName: String)", call);
        for (const char* declaration : kCommonMembers)
            c->AddMethod(declaration, call);
        // Only the memory class gets Clear, GetStrings and SetStrings, matching the branches of
        // CallIniFile that need a TMemIniFile.
        for (const char* declaration : kMemoryMembers)
            c->AddMethod(declaration, call);
        for (const char* declaration : kStreamMembers)
            c->AddMethod(declaration, call);
    }
    if (TscClassVariable* c = script->AddClass(TIniFile::StaticClass(), "TCustomIniFile")) {
        for (const char* declaration : kCommonMembers)
            c->AddMethod(declaration, call);
        for (const char* declaration : kStreamMembers)
            c->AddMethod(declaration, call);
    }
}
