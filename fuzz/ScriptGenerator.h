// Random script programs for the script engines. What a program may use is read from an
// engine's registries at run time (ScriptSurface): every class a script can name with
// its constructors, methods, properties, index properties and events, every function,
// constant and variable, and the objects the host hands the script. A generator draws,
// from a seed, statements that create objects of those classes, reach the host's
// objects, call every kind of member with arguments from a table of awkward values,
// free objects in any order, bind events to procedures that call back into the objects,
// recurse, loop and grow texts and lists. A language (ScriptDialect) writes the
// statements in its syntax.
//
// Programs are lists of statements, each wrapped so that a script error ends only that
// statement: a failing program is reduced by dropping statements (ScriptRunner.h).
#pragma once

#include "platform/core/Types.h"
#include "platform/core/Variant.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class TscScript;

namespace scriptfuzz {

struct ParamInfo {
    String name;
    String type;
    bool byRef = false;
    bool optional = false;
};

struct MemberInfo {
    enum Kind { Constructor, Method, Property, IndexProperty, Event, Component };
    Kind kind = Method;
    String name;
    std::vector<ParamInfo> params;
    String type;   // result or property type
    bool readOnly = false;
};

struct ClassInfo {
    String name;
    // Its own name and its ancestors' as the script knows them, nearest first.
    std::vector<String> lineage;
    // Own members and those of the ancestors the script knows.
    std::vector<MemberInfo> members;
    bool HasConstructor() const;
};

// What a script of an engine can reach, read from a script whose registrations are done.
struct ScriptSurface {
    std::vector<ClassInfo> classes;
    std::vector<MemberInfo> functions;
    // Constants with their types' names.
    std::vector<std::pair<String, String>> constants;
    // Variables of plain types the script may read and write.
    std::vector<String> variables;
    // Objects the host gives by name, with their classes.
    std::vector<std::pair<String, String>> hostObjects;
    // Classes whose members no statement names: no constructor, no host object.
    std::vector<String> leftOut;

    static ScriptSurface Read(const TscScript& script);
    const ClassInfo* FindClass(const String& name) const;
    // Whether an object declared of class `cls` may be passed where `base` is asked for.
    bool Derives(const String& cls, const String& base) const;
    String Summary() const;
};

// The values of the argument table a script cannot write as a literal; the runner puts
// them into the program's variables of these names once it has compiled.
struct HostValue {
    const char* name;
    Variant (*make)();
};
const std::vector<HostValue>& HostValues();
// Stores every host value in the compiled script.
void SetHostValues(TscScript& script);

// A generated program: fixed declarations and three lists of statements (an event
// handler's body, a recursive procedure's body and the main part). Statements are text
// in the program's language, each complete on its own.
struct ScriptProgram {
    String language;
    std::vector<std::pair<String, String>> objects;   // variable name, class name
    std::vector<String> handler;
    std::vector<String> recursion;
    std::vector<String> main;

    size_t StatementCount() const { return handler.size() + recursion.size() + main.size(); }
};

// A script language's syntax for the statements the generator writes.
class ScriptDialect {
public:
    virtual ~ScriptDialect() = default;
    // The engine's language name ("PascalScript").
    virtual String Language() const = 0;
    virtual String Text(const String& value) const = 0;
    virtual String Nil() const = 0;
    virtual String Assign(const String& target, const String& value) const = 0;
    // A call statement; args empty means no parentheses where the language allows it.
    virtual String Call(const String& callee, const std::vector<String>& args) const = 0;
    virtual String CallExpr(const String& callee, const std::vector<String>& args) const = 0;
    virtual String New(const String& cls, const std::vector<String>& args) const = 0;
    virtual String Free(const String& object) const = 0;
    virtual String Loop(const String& counter, const String& count, const String& body) const = 0;
    // Statements run one after the other as one statement.
    virtual String Block(const std::vector<String>& statements) const = 0;
    // The whole program; with an entry name the main part is the body of a procedure of
    // that name taking Sender (the host calls it), and the main block is empty.
    virtual String Render(const ScriptProgram& program, const String& entry) const = 0;
};

const ScriptDialect& PascalDialect();
const ScriptDialect& CppDialect();

// The names of the procedures a program declares: the event handlers (of one to four
// parameters) and the recursive procedure.
extern const char* const kHandlerNames[4];
extern const char* const kRecursionName;

class ScriptGenerator {
public:
    ScriptGenerator(const ScriptSurface& surface, const ScriptDialect& dialect, uint64_t seed);

    ScriptProgram Generate();

private:
    // Where a statement goes: the recursive procedure's and the handlers' bodies call
    // neither the recursion nor a handler, so that every program ends soon (a script that
    // never ends is no fault of the engine); the handler's may name its Sender.
    enum Place { InMain, InHandler, InRecursion };
    String Statement(Place place);
    String MemberStatement(const String& object, const ClassInfo& cls);
    String FunctionStatement();
    String Argument(const ParamInfo& param);
    std::vector<String> Arguments(const std::vector<ParamInfo>& params);
    // An object of the program or of the host (of `base` or a class derived from it when
    // given), nil, the freed object or a Variant that may hold anything.
    String AnyObject(const String& base = "");
    String NumberValue();
    String TextValue();
    String ResultVariable();
    const ClassInfo* ClassOfObject(const String& object) const;
    size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random_) : 0; }
    bool Chance(int percent) { return Below(100) < size_t(percent); }
    template <class T> const T& Pick(const std::vector<T>& v) { return v[Below(v.size())]; }

    const ScriptSurface& surface_;
    const ScriptDialect& dialect_;
    std::mt19937_64 random_;
    std::vector<const ClassInfo*> creatable_;
    std::vector<std::pair<String, String>> objects_;
};

}  // namespace scriptfuzz
