/*
 * Writes random script programs that exercise what a script engine offers, leaning on extreme
 * numbers, damaged texts, freed objects and deep recursion. ScriptSurface::Read first collects the
 * classes, functions, constants and host objects a script can see. ScriptGenerator draws
 * statements from that surface into a ScriptProgram, asking a ScriptDialect for the spelling of
 * each construct, and the dialect's Render then sets the program as Pascal or C++ script text.
 * Render merely declares the variables of the host values; SetHostValues has to fill them in the
 * script. The generator keeps pointers into the surface, so the surface must outlive it unchanged.
 */
#include "fuzz/ScriptGenerator.h"

#include "platform/core/Strings.h"
#include "script/HostClasses.h"
#include "script/Script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace scriptfuzz {

// The handler at index h takes Sender and h Variant parameters by reference. The parameter lists
// in both Render methods and the direct call in Statement rely on this, so they change together.
const char* const kHandlerNames[4] = {"FuzzEvent1", "FuzzEvent2", "FuzzEvent3", "FuzzEvent4"};
const char* const kRecursionName = "FuzzRecurse";

namespace {

std::vector<ParamInfo> ParamsOf(const TscCustomVariable& item)
{
    std::vector<ParamInfo> params;
    for (Integer i = 0; i < item.ParamCount(); ++i) {
        const TscParamItem* p = item.Param(i);
        params.push_back({p->ItemName, p->TypeText, p->ByRef, p->Optional});
    }
    return params;
}

// The name and type are filled in before the kind is known, so after a false answer the caller
// must drop the half-filled m.
bool ReadMember(const TscCustomVariable* item, MemberInfo& m)
{
    m.name = item->ItemName;
    m.type = item->TypeText;
    m.readOnly = item->ReadOnly;
    // One helper class stands for three kinds of member. The index property is tested first, so
    // that flag wins over the type code.
    if (auto* method = dynamic_cast<const TscMethodHelper*>(item)) {
        m.kind = method->IsIndexProperty           ? MemberInfo::IndexProperty
                 : item->TypeCode == scConstructor ? MemberInfo::Constructor
                                                   : MemberInfo::Method;
        m.params = ParamsOf(*item);
        return true;
    }
    if (dynamic_cast<const TscPropertyHelper*>(item))
        m.kind = MemberInfo::Property;
    else if (dynamic_cast<const TscEventHelper*>(item))
        m.kind = MemberInfo::Event;
    else if (dynamic_cast<const TscComponentHelper*>(item))
        m.kind = MemberInfo::Component;
    else
        return false;
    return true;
}

// Tells plain values from objects by the type's name. The name is raised to upper case before the
// lookup, so entries of the set must be in upper case.
bool ValueTyped(const String& type)
{
    static const std::set<String> plain = {"INTEGER", "BOOLEAN", "EXTENDED", "CHAR", "STRING", "VARIANT",
                                           "DOUBLE",  "SINGLE",  "BYTE",     "WORD", "CARDINAL", "INT64",
                                           "TDATETIME", "CURRENCY", "LONGINT", "SMALLINT", "WIDESTRING"};
    return plain.count(UpperCase(type)) > 0;
}

}  // namespace

// The members include inherited ones, so a class without a constructor of its own still counts
// when an ancestor has one.
bool ClassInfo::HasConstructor() const
{
    return std::any_of(members.begin(), members.end(),
                       [](const MemberInfo& m) { return m.kind == MemberInfo::Constructor; });
}

ScriptSurface ScriptSurface::Read(const TscScript& script)
{
    // Works in two passes: the first sorts the visible names of the script and its parents into
    // lists and keeps each class with its own members, the second joins in the ancestors' members.
    // They cannot be one pass, because a class may be met before its ancestor or in a nearer
    // scope.
    ScriptSurface s;
    std::map<String, std::pair<const TscClassVariable*, std::vector<MemberInfo>>> records;
    std::set<String> seen;
    // The search goes from the script outwards to its parents, so a name in a nearer scope hides
    // the same name further out. An item that is not a TscCustomVariable is skipped before its
    // name is recorded and therefore hides nothing.
    for (const TscScript* scope = &script; scope; scope = scope->ParentScript) {
        for (Integer i = 0; i < scope->ItemCount(); ++i) {
            auto* item = dynamic_cast<TscCustomVariable*>(scope->ItemAt(i));
            if (!item || !seen.insert(UpperCase(scope->ItemNameAt(i))).second)
                continue;   // hidden by a newer entry of the same name
            const String name = item->ItemName;
            if (auto* cls = dynamic_cast<TscClassVariable*>(item)) {
                auto& own = records[UpperCase(name)];
                own.first = cls;
                for (Integer k = 0; k < cls->MemberCount(); ++k) {
                    MemberInfo m;
                    if (ReadMember(cls->MemberAt(k), m))
                        own.second.push_back(std::move(m));
                }
            } else if (auto* method = dynamic_cast<TscMethodHelper*>(item); method && !method->HostClass) {
                // The result of ReadMember can be ignored, since it is true for any method helper.
                // A method with a HostClass does not get here and is not listed as a function.
                MemberInfo m;
                ReadMember(method, m);
                s.functions.push_back(std::move(m));
            } else if (dynamic_cast<TscVariable*>(item)) {
                // A read-only entry counts as a constant whatever its type. An object variable
                // needs a type name to be listed, because its members are later looked up by that
                // name.
                if (item->ReadOnly)
                    s.constants.emplace_back(name, item->TypeText);
                else if (item->TypeCode == scClass && !item->TypeText.empty())
                    s.hostObjects.emplace_back(name, item->TypeText);
                else if (ValueTyped(item->TypeText) || item->TypeCode != scClass)
                    s.variables.push_back(name);
            }
        }
    }
    // Each class with its ancestors' members after its own (a member found first hides
    // an ancestor's of the same name, as the script finds it).
    for (auto& [key, record] : records) {
        ClassInfo c;
        c.name = record.first->ItemName;
        std::set<String> names;
        std::set<String> visited;
        // Follows the ancestor names upwards, for example from TButton over TControl to TObject,
        // and puts the class itself first in its lineage. The walk ends at an ancestor the script
        // does not know, and visited ends it when the names form a circle. Of several members with
        // one name in the same class, the first is kept.
        for (String at = key; !at.empty() && records.count(at) && visited.insert(at).second;) {
            const auto& r = records[at];
            c.lineage.push_back(r.first->ItemName);
            for (const MemberInfo& m : r.second)
                if (names.insert(UpperCase(m.name)).second)
                    c.members.push_back(m);
            at = UpperCase(r.first->AncestorName);
        }
        s.classes.push_back(std::move(c));
    }
    // A class without a constructor and without a host object of its own is reached only
    // through the values other members give: the generator calls no member of it by name.
    for (const ClassInfo& c : s.classes) {
        const bool hosted = std::any_of(s.hostObjects.begin(), s.hostObjects.end(),
                                        [&](const auto& o) { return SameText(o.second, c.name); });
        if (!c.HasConstructor() && !hosted)
            s.leftOut.push_back(c.name);
    }
    return s;
}

// The answer points into classes and holds as long as that list is not changed; an unknown name
// gives null.
const ClassInfo* ScriptSurface::FindClass(const String& name) const
{
    for (const ClassInfo& c : classes)
        if (SameText(c.name, name))
            return &c;
    return nullptr;
}

// A class derives from itself here, since its lineage starts with its own name. An unknown cls
// gives false.
bool ScriptSurface::Derives(const String& cls, const String& base) const
{
    const ClassInfo* c = FindClass(cls);
    return c && std::any_of(c->lineage.begin(), c->lineage.end(), [&](const String& n) { return SameText(n, base); });
}

String ScriptSurface::Summary() const
{
    size_t members = 0;
    size_t creatable = 0;
    // The counters are indexed by the member kind, and the text below names them in that order, so
    // a new kind needs a counter and a place in the text. An inherited member is counted once for
    // every class that has it.
    size_t counts[6] = {};
    for (const ClassInfo& c : classes) {
        members += c.members.size();
        creatable += c.HasConstructor() ? 1 : 0;
        for (const MemberInfo& m : c.members)
            ++counts[m.kind];
    }
    return Format("%d classes (%d with a constructor), %d members with inherited ones (constructors %d, methods %d, "
                  "properties %d, index properties %d, events %d, components %d), %d functions, %d constants, "
                  "%d variables, %d host objects, %d left out",
                  {Integer(classes.size()), Integer(creatable), Integer(members), Integer(counts[0]),
                   Integer(counts[1]), Integer(counts[2]), Integer(counts[3]), Integer(counts[4]),
                   Integer(counts[5]), Integer(functions.size()), Integer(constants.size()),
                   Integer(variables.size()), Integer(hostObjects.size()), Integer(leftOut.size())});
}

const std::vector<HostValue>& HostValues()
{
    // The list is made once, but make runs anew for each script. xBigText is 1,048,576 characters
    // long. xNulText is given its length of 3 explicitly, because the zero in its middle would
    // otherwise end it after one character.
    static const std::vector<HostValue> values = {
        {"xNaN", [] { return Variant(std::numeric_limits<double>::quiet_NaN()); }},
        {"xInf", [] { return Variant(std::numeric_limits<double>::infinity()); }},
        {"xNegInf", [] { return Variant(-std::numeric_limits<double>::infinity()); }},
        // One past the 64-bit ends, as floats: no integer kind holds them.
        {"xPast64", [] { return Variant(9223372036854775808.0); }},
        {"xBigText", [] { return Variant(String(size_t(1) << 20, 'x')); }},
        {"xNulText", [] { return Variant(String("a\0b", 3)); }},
        // The lead byte of a double-byte character without its trail byte.
        {"xCutText", [] { return Variant(String("ab\xB0")); }},
        {"xFreed",
         [] {
             // The handle is taken before the object is deleted, so xFreed refers to an object
             // that no longer exists. This is how programs get to use and free a dead object on
             // purpose.
             auto* gone = new TObject;
             const Variant handle = VarFromObject(gone);
             delete gone;
             return handle;
         }},
    };
    return values;
}

// Both Render methods declare one Variant per entry of HostValues, so the names set here match the
// variables of a rendered program.
void SetHostValues(TscScript& script)
{
    for (const HostValue& v : HostValues())
        script.SetVariableValue(v.name, v.make());
}

namespace {

constexpr size_t kObjects = 8;
// ResultVariable draws from v0 to v3, and both Render methods declare exactly these four. Raising
// the number needs new declarations there.
constexpr size_t kResults = 4;

// The Pascal spelling. Statements are joined with semicolons between them, and objects are made
// through the class's Create and released with Free.
class Pascal : public ScriptDialect {
public:
    String Language() const override { return "PascalScript"; }
    String Text(const String& value) const override { return QuotedStr(value); }
    String Nil() const override { return "nil"; }
    String Assign(const String& target, const String& value) const override { return target + " := " + value; }
    // A call without arguments is written as the bare name, so New gives TList.Create rather than
    // TList.Create(). CallExpr, used where a result is wanted, keeps the empty brackets.
    String Call(const String& callee, const std::vector<String>& args) const override
    {
        return args.empty() ? callee : CallExpr(callee, args);
    }
    String CallExpr(const String& callee, const std::vector<String>& args) const override
    {
        String s = callee + "(";
        for (size_t i = 0; i < args.size(); ++i)
            s += (i ? ", " : "") + args[i];
        return s + ")";
    }
    String New(const String& cls, const std::vector<String>& args) const override
    {
        return Call(cls + ".Create", args);
    }
    String Free(const String& object) const override { return object + ".Free"; }
    String Loop(const String& counter, const String& count, const String& body) const override
    {
        return "for " + counter + " := 1 to " + count + " do " + body;
    }
    String Block(const std::vector<String>& statements) const override
    {
        String s = "begin ";
        for (size_t i = 0; i < statements.size(); ++i)
            s += (i ? "; " : "") + statements[i];
        return s + " end";
    }
    // Puts the variables first, then the four handlers, the recursive procedure and the main part,
    // so that the procedures the main part calls stand before it. With an entry name the main
    // statements go into a procedure of that name taking Sender, and the script's own main block
    // stays empty; without one they form the main block.
    String Render(const ScriptProgram& p, const String& entry) const override
    {
        String s = "var\n";
        for (const auto& [name, cls] : p.objects)
            s += "  " + name + ": " + cls + ";\n";
        s += "  v0, v1, v2, v3: Variant;\n  i, n: Integer;\n  t: String;\n";
        for (const HostValue& v : HostValues())
            s += "  " + String(v.name) + ": Variant;\n";
        const char* params[4] = {"Sender: TObject", "Sender: TObject; var A: Variant",
                                 "Sender: TObject; var A, B: Variant", "Sender: TObject; var A, B, C: Variant"};
        for (int h = 0; h < 4; ++h)
            s += "\nprocedure " + String(kHandlerNames[h]) + "(" + params[h] + ");\nbegin\n" + Body(p.handler) + "end;\n";
        // The procedure calls itself before it runs its body, so the bodies run from the deepest
        // level back up. Depth 2 runs the body three times, at 0, 1 and 2; a depth of -1 runs it
        // once.
        s += "\nprocedure " + String(kRecursionName) + "(Depth: Integer);\nbegin\n  if Depth > 0 then " +
             kRecursionName + "(Depth - 1);\n" + Body(p.recursion) + "end;\n";
        if (!entry.empty())
            s += "\nprocedure " + entry + "(Sender: TObject);\nbegin\n" + Body(p.main) + "end;\n\nbegin\nend.\n";
        else
            s += "\nbegin\n" + Body(p.main) + "end.\n";
        return s;
    }

private:
    // Each statement gets its own try, so one that fails at run time does not keep the following
    // ones from running.
    static String Body(const std::vector<String>& statements)
    {
        String s;
        for (const String& st : statements)
            s += "  try " + st + " except end;\n";
        return s;
    }
};

// The C++ spelling. Unlike in Pascal, a call without arguments keeps its brackets, and in a block
// a semicolon follows the last statement too.
class Cpp : public ScriptDialect {
public:
    String Language() const override { return "C++Script"; }
    // Quotes and backslashes get a backslash in front, so the text a"b becomes "a\"b" in the
    // script. Other characters are passed on as they are.
    String Text(const String& value) const override
    {
        String s = "\"";
        for (char c : value)
            s += c == '"' || c == '\\' ? String("\\") + c : String(1, c);
        return s + "\"";
    }
    String Nil() const override { return "nil"; }
    String Assign(const String& target, const String& value) const override { return target + " = " + value; }
    String Call(const String& callee, const std::vector<String>& args) const override { return CallExpr(callee, args); }
    String CallExpr(const String& callee, const std::vector<String>& args) const override
    {
        String s = callee + "(";
        for (size_t i = 0; i < args.size(); ++i)
            s += (i ? ", " : "") + args[i];
        return s + ")";
    }
    String New(const String& cls, const std::vector<String>& args) const override
    {
        // Without arguments the brackets are left out: new TList, but new TList(nil) with one.
        return args.empty() ? "new " + cls : "new " + CallExpr(cls, args);
    }
    String Free(const String& object) const override { return "delete " + object; }
    String Loop(const String& counter, const String& count, const String& body) const override
    {
        // The counter runs from 1 to the count inclusive, as in the Pascal loop, so a drawn count
        // means the same number of passes in both dialects.
        return "for (" + counter + " = 1; " + counter + " <= " + count + "; " + counter + "++) " + body;
    }
    String Block(const std::vector<String>& statements) const override
    {
        String s = "{ ";
        for (const String& st : statements)
            s += st + "; ";
        return s + "}";
    }
    // Has the same sections and the same variables as the Pascal form. The statements in a program
    // name these variables directly, so one added here is needed there as well.
    String Render(const ScriptProgram& p, const String& entry) const override
    {
        String s;
        for (const auto& [name, cls] : p.objects)
            s += cls + " " + name + ";\n";
        s += "Variant v0, v1, v2, v3;\nint i, n;\nstring t;\n";
        for (const HostValue& v : HostValues())
            s += "Variant " + String(v.name) + ";\n";
        const char* params[4] = {"TObject Sender", "TObject Sender, Variant &A", "TObject Sender, Variant &A, Variant &B",
                                 "TObject Sender, Variant &A, Variant &B, Variant &C"};
        for (int h = 0; h < 4; ++h)
            s += "\nvoid " + String(kHandlerNames[h]) + "(" + params[h] + ")\n{\n" + Body(p.handler) + "}\n";
        s += "\nvoid " + String(kRecursionName) + "(int Depth)\n{\n  if (Depth > 0) " + kRecursionName +
             "(Depth - 1);\n" + Body(p.recursion) + "}\n";
        if (!entry.empty())
            s += "\nvoid " + entry + "(TObject Sender)\n{\n" + Body(p.main) + "}\n\n{\n}\n";
        else
            s += "\n{\n" + Body(p.main) + "}\n";
        return s;
    }

private:
    static String Body(const std::vector<String>& statements)
    {
        String s;
        for (const String& st : statements)
            s += "  try { " + st + "; } except { }\n";
        return s;
    }
};

}  // namespace

const ScriptDialect& PascalDialect()
{
    static const Pascal dialect;
    return dialect;
}

const ScriptDialect& CppDialect()
{
    static const Cpp dialect;
    return dialect;
}

ScriptGenerator::ScriptGenerator(const ScriptSurface& surface, const ScriptDialect& dialect, uint64_t seed)
    : surface_(surface), dialect_(dialect), random_(seed)
{
    // creatable_ holds pointers to the surface's own class records and not copies, which is why
    // the surface's class list must stay as it is while the generator is used.
    for (const ClassInfo& c : surface.classes)
        if (c.HasConstructor())
            creatable_.push_back(&c);
}

ScriptProgram ScriptGenerator::Generate()
{
    ScriptProgram p;
    p.language = dialect_.Language();
    // The object list is renewed for each program, with names from o0 to o7. When the surface has
    // no class with a constructor the list stays empty, and Statement falls back on kinds that
    // need no object.
    objects_.clear();
    for (size_t k = 0; k < kObjects && !creatable_.empty(); ++k)
        objects_.emplace_back("o" + IntToStr(Integer(k)), Pick(creatable_)->name);
    p.objects = objects_;
    // Every object is created first, most of them through their own class's constructor.
    for (const auto& [name, cls] : objects_) {
        // The lookup cannot fail, since the class names come from creatable_. All names are
        // already listed when the arguments are drawn, so the constructor of o0 may be handed o5
        // before that object is made.
        const ClassInfo* c = surface_.FindClass(cls);
        for (const MemberInfo& m : c->members)
            if (m.kind == MemberInfo::Constructor) {
                p.main.push_back(dialect_.Assign(name, dialect_.New(cls, Arguments(m.params))));
                break;
            }
    }
    // Handlers get 1 to 6 statements, the recursive procedure 0 to 2 and the main part 10 to 49,
    // after the object creations. The repeated parts are kept short because they can run many
    // times over.
    const size_t handlerCount = 1 + Below(6);
    for (size_t k = 0; k < handlerCount; ++k)
        p.handler.push_back(Statement(InHandler));
    const size_t recursionCount = Below(3);
    for (size_t k = 0; k < recursionCount; ++k)
        p.recursion.push_back(Statement(InRecursion));
    const size_t mainCount = 10 + Below(40);
    for (size_t k = 0; k < mainCount; ++k)
        p.main.push_back(Statement(InMain));
    return p;
}

String ScriptGenerator::Statement(Place place)
{
    // The limits are cumulative: 55 in 100 draws ask for a member statement, the next 15 for a
    // function, 8 for a release, and so on. A kind whose needs are not met falls through to the
    // later tests, which it passes as well: a draw of 20 without any objects becomes a function
    // statement.
    const size_t kind = Below(100);
    if (kind < 55 && !objects_.empty()) {
        // A member of one of the program's objects, of a host object, or of the sender.
        String object = Pick(objects_).first;
        // A host object replaces the drawn one in 30 of 100 cases. Sender is tried in handlers
        // alone, because no other generated procedure has that parameter unless an entry name is
        // given.
        if (!surface_.hostObjects.empty() && Chance(30))
            object = Pick(surface_.hostObjects).first;
        else if (place == InHandler && Chance(20))
            object = "Sender";
        const ClassInfo* cls = ClassOfObject(object);
        if (cls && !cls->members.empty())
            return MemberStatement(object, *cls);
    }
    if (kind < 70 && !surface_.functions.empty())
        return FunctionStatement();
    if (kind < 78) {
        // Free in any order: an object of the program (again, once freed), a host's
        // object, nil, the freed host value.
        const size_t which = Below(10);
        // Six draws in ten free an object of the program and two a host's object. The rest free
        // xFreed or a result variable, which may hold whatever an earlier statement stored in it.
        if (which < 6 && !objects_.empty())
            return dialect_.Free(Pick(objects_).first);
        if (which < 8 && !surface_.hostObjects.empty())
            return dialect_.Free(Pick(surface_.hostObjects).first);
        return dialect_.Free(Chance(50) ? String("xFreed") : ResultVariable());
    }
    if (kind < 83 && !objects_.empty() && !creatable_.empty()) {
        // A new object into a variable, over what it held.
        const auto& target = Pick(objects_);
        const ClassInfo* c = surface_.FindClass(target.second);
        for (const MemberInfo& m : c->members)
            if (m.kind == MemberInfo::Constructor)
                return dialect_.Assign(target.first, dialect_.New(c->name, Arguments(m.params)));
    }
    if (kind < 88) {
        // Grow a text from empty, by doubling or by appending a drawn value, to a few
        // megabytes at most (a run has a few hundred).
        const String empty = dialect_.Assign("t", dialect_.Text(""));
        // Each doubling turns a length of L into 2L + 2, so the most passes, 21, end at 4,194,302
        // characters.
        if (Chance(50))
            return dialect_.Block({empty, dialect_.Loop("i", IntToStr(Integer(1 + Below(21))),
                                                        dialect_.Assign("t", "t + t + " + dialect_.Text("ab")))});
        String tail = TextValue();
        // The number of passes depends on how long the appended text is: xBigText is added at most
        // 3 times, which gives 3,145,728 characters, while a short text such as Name may be added
        // 2000 times.
        const Integer times = tail == "xBigText" ? Integer(1 + Below(3)) : tail == "t" ? Integer(1 + Below(21))
                                                                                    : Integer(1 + Below(2000));
        return dialect_.Block({empty, dialect_.Loop("i", IntToStr(times), dialect_.Assign("t", "t + " + tail))});
    }
    if (kind < 93 && place == InMain) {
        // Recurse to a drawn depth: from none to past what the engine allows.
        static const char* depths[] = {"0", "1", "5", "200", "999", "1000", "1001", "100000", "2147483647", "-1"};
        return dialect_.Call(kRecursionName, {depths[Below(std::size(depths))]});
    }
    if (kind < 97 && place == InMain && !objects_.empty()) {
        // Repeat a member statement many times: lists, streams and texts grow. (Only here:
        // a handler or the recursive procedure may run a thousand times themselves.)
        const auto& target = Pick(objects_);
        // The member statement is drawn once, so every pass repeats it with the same arguments.
        // The try that Render puts around a statement encloses the whole loop, so the first error
        // ends the repetition.
        const ClassInfo* cls = surface_.FindClass(target.second);
        if (cls && !cls->members.empty())
            return dialect_.Loop("n", IntToStr(Integer(1 + Below(500))), MemberStatement(target.first, *cls));
    }
    // A handler calling handlers runs a thousand deep before the engine stops it, each
    // level with the whole body: only the main part calls them.
    if (place != InMain)
        return FunctionStatement();
    // Call an event handler directly, with drawn arguments.
    const size_t h = Below(4);
    // The handler's other parameters are passed by reference and need variables, so they are
    // filled from the result variables and not with literals.
    std::vector<String> args{AnyObject("TObject")};
    for (size_t k = 0; k < h; ++k)
        args.push_back(ResultVariable());
    return dialect_.Call(kHandlerNames[h], args);
}

// Turns one drawn member into a use of it. Results go to the result variables, from which later
// statements pick them up as arguments or objects to free.
String ScriptGenerator::MemberStatement(const String& object, const ClassInfo& cls)
{
    const MemberInfo& m = Pick(cls.members);
    const String path = object + "." + m.name;
    switch (m.kind) {
    case MemberInfo::Constructor:
        // A constructor is called on the class and not on the object, so the new instance lands in
        // a result variable and the object's own variable is untouched.
        return dialect_.Assign(ResultVariable(), dialect_.New(cls.name, Arguments(m.params)));
    case MemberInfo::Method:
        if (Chance(50))
            return dialect_.Call(path, Arguments(m.params));
        return dialect_.Assign(ResultVariable(), dialect_.CallExpr(path, Arguments(m.params)));
    case MemberInfo::Property:
        // A read-only property is only read, as the compiler would refuse an assignment to it.
        // Argument draws the new value by the property's type, as it does for a parameter.
        if (!m.readOnly && Chance(60))
            return dialect_.Assign(path, Argument({m.name, m.type}));
        return dialect_.Assign(ResultVariable(), path);
    case MemberInfo::IndexProperty: {
        String indexed = path + "[";
        const std::vector<String> args = Arguments(m.params);
        for (size_t i = 0; i < args.size(); ++i)
            indexed += (i ? ", " : "") + args[i];
        indexed += "]";
        // When no index is drawn, because the parameters are optional or there are none, the empty
        // brackets are dropped and the plain property is used.
        if (args.empty())
            indexed = path;
        if (!m.readOnly && Chance(50))
            return dialect_.Assign(indexed, Argument({m.name, m.type}));
        return dialect_.Assign(ResultVariable(), indexed);
    }
    case MemberInfo::Event: {
        // Bind a handler (whose body calls members of the program's objects, this one's
        // included), clear the event, or name something that is no procedure.
        const size_t which = Below(10);
        // A handler is bound by its name as a text. It is drawn without regard to the event's own
        // parameters, so their number may differ from the handler's.
        if (which < 7)
            return dialect_.Assign(path, dialect_.Text(kHandlerNames[Below(4)]));
        if (which < 9)
            return dialect_.Assign(path, dialect_.Text("0"));
        return dialect_.Assign(path, TextValue());
    }
    case MemberInfo::Component:
        return dialect_.Assign(ResultVariable(), path);
    }
    return dialect_.Assign(ResultVariable(), path);
}

String ScriptGenerator::FunctionStatement()
{
    const MemberInfo& f = Pick(surface_.functions);
    if (Chance(50))
        return dialect_.Call(f.name, Arguments(f.params));
    return dialect_.Assign(ResultVariable(), dialect_.CallExpr(f.name, Arguments(f.params)));
}

std::vector<String> ScriptGenerator::Arguments(const std::vector<ParamInfo>& params)
{
    std::vector<String> args;
    for (const ParamInfo& p : params) {
        // Optional parameters are left out now and then, but never before a given one.
        if (p.optional && Chance(30))
            break;
        // A by-reference parameter gets a result variable, since the callee writes to it and a
        // literal has no place to write to.
        args.push_back(p.byRef ? ResultVariable() : Argument(p));
    }
    return args;
}

String ScriptGenerator::Argument(const ParamInfo& param)
{
    // Sorts the parameter's type by name into number, text or known class. Three draws in four for
    // these give a value of that kind, so an Integer mostly gets a literal such as 2147483648; the
    // others give a result variable or a host value. A Variant falls past these tests and may take
    // anything.
    const String type = UpperCase(param.type);
    const bool number = type == "INTEGER" || type == "EXTENDED" || type == "DOUBLE" || type == "INT64" ||
                        type == "CARDINAL" || type == "WORD" || type == "BYTE" || type == "TDATETIME" ||
                        type == "LONGINT" || type == "CURRENCY" || type == "SINGLE";
    const bool text = type == "STRING" || type == "CHAR" || type == "WIDESTRING";
    const bool object = !number && !text && surface_.FindClass(param.type);
    // Mostly a value of the parameter's own kind. Values of other kinds travel in Variant
    // variables: the compiler refuses a literal or an object variable of another type.
    if (Chance(75)) {
        if (number)
            return NumberValue();
        if (text)
            return TextValue();
        if (object)
            return AnyObject(param.type);
    }
    if (number || text || object)
        return Chance(50) ? ResultVariable() : String(Pick(HostValues()).name);
    if (type != "VARIANT") {
        // An enumeration or set: one of its values, else a Variant.
        std::vector<String> values;
        // An enumeration is not recorded as a type of its own; its values are found as the
        // constants whose type name equals the parameter's.
        for (const auto& [name, of] : surface_.constants)
            if (SameText(of, param.type))
                values.push_back(name);
        if (!values.empty() && Chance(75))
            return Pick(values);
        return Chance(50) ? ResultVariable() : String(Pick(HostValues()).name);
    }
    switch (Below(4)) {
    case 0:
        return NumberValue();
    case 1:
        return TextValue();
    case 2:
        return AnyObject();
    default:
        if (!surface_.constants.empty() && Chance(50))
            return Pick(surface_.constants).first;
        return ResultVariable();
    }
}

String ScriptGenerator::NumberValue()
{
    // The list holds the ends of the 32-bit range and the values one past them, the ends of the
    // 64-bit range, and large or special floats. The lowest 64-bit number is written as a
    // subtraction, because its digits without the minus sign exceed the highest one. The x names
    // are host variables, which work in both dialects.
    static const char* numbers[] = {"0",  "1",  "-1", "2147483647", "-2147483648", "2147483648", "-2147483649",
                                    "9223372036854775807", "-9223372036854775807 - 1", "xPast64", "1e308", "-1e308",
                                    "xNaN", "xInf", "xNegInf", "0.5"};
    return numbers[Below(std::size(numbers))];
}

String ScriptGenerator::TextValue()
{
    // Gives a script expression and not the text itself: a literal in the dialect's quotes or the
    // name of a variable. Statement compares the answer with xBigText and t to limit its loops, so
    // these names must match there.
    const size_t k = Below(7);
    switch (k) {
    case 0:
        return dialect_.Text("");
    case 1:
        return dialect_.Text("a");
    case 2:
        return "xBigText";
    case 3:
        return "xNulText";
    case 4:
        return "xCutText";
    case 5:
        return "t";
    default:
        return dialect_.Text("Name");
    }
}

String ScriptGenerator::AnyObject(const String& base)
{
    // Collects the objects whose class is base or derives from it, or all of them without a base.
    // What is chosen may be freed already or not yet made. When nothing fits, the draws meant for
    // an object give nil instead, which makes nil 8 in 10.
    std::vector<String> fits;
    using Named = std::vector<std::pair<String, String>>;
    for (const Named* list : std::initializer_list<const Named*>{&objects_, &surface_.hostObjects})
        for (const auto& [name, cls] : *list)
            if (base.empty() || surface_.Derives(cls, base))
                fits.push_back(name);
    const size_t k = Below(10);
    if (k < 6 && !fits.empty())
        return Pick(fits);   // the object itself, one of another class, one another owns
    if (k < 8)
        return dialect_.Nil();
    return Chance(50) ? String("xFreed") : ResultVariable();
}

String ScriptGenerator::ResultVariable()
{
    return "v" + IntToStr(Integer(Below(kResults)));
}

const ClassInfo* ScriptGenerator::ClassOfObject(const String& object) const
{
    // Sender is declared as TObject by both dialects, so only that class's members can be called
    // on it. The program's own objects are searched before the host's. Null means the class is not
    // in the surface, and Statement then goes on to another kind.
    if (object == "Sender")
        return surface_.FindClass("TObject");
    for (const auto& [name, cls] : objects_)
        if (name == object)
            return surface_.FindClass(cls);
    for (const auto& [name, cls] : surface_.hostObjects)
        if (name == object)
            return surface_.FindClass(cls);
    return nullptr;
}

}  // namespace scriptfuzz
