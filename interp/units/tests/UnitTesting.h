// A program with the script units registered in the global adapter for the duration of
// a test, plus Log, which records the values a script hands it as "Kind:text".
#pragma once

#include "interp/Program.h"

#include <gtest/gtest.h>

#include <vector>

using Lines = std::vector<String>;

// A text (an expression or a program) and what it is expected to show or raise.
struct ScriptCase {
    String text;
    String expected;
};

// A value with its kind: "Integer:7", "String:ab", "Object:TList", "Object:nil",
// "Pointer:nil", "Record:TPoint(1,2)", "Set:[0,2]".
String Show(const Variant& v);

class ScriptUnitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The value of an expression.
    Variant Eval(const String& Expression);
    // Eval shown as Show shows it.
    String Shown(const String& Expression) { return Show(Eval(Expression)); }
    // What a program's Log calls recorded ("program P;" is put in front).
    Lines Logged(const String& Program);
    // The exception a text raises as "<class>: <message>" (interpreter errors as
    // "<code>: <plain message>"); "" when it raises none.
    String Raised(const String& Text);
    // Each case's expression shows (Shown), or its text raises (Raised), what it expects.
    void ExpectShown(const std::vector<ScriptCase>& Cases);
    void ExpectRaised(const std::vector<ScriptCase>& Cases);
    // Makes a value (an object of the test's) known to the scripts by a name.
    void Expose(const String& Name, const Variant& Value);
    void Expose(const String& Name, TObject* Obj) { Expose(Name, ObjectToVariant(Obj)); }

    TPasInterpreterProgram program_;
    static Lines logged_;

private:
    std::vector<std::pair<String, Variant>> exposed_;
};
