/*
 * Runs script texts through one interpreter program and turns the outcome into strings that tests
 * can compare. SetUp must come first, since it fills the global adapter with the units and Log;
 * TearDown empties it again. Eval, Logged and Raised each set the program's text and run it, then
 * hand back its result value, the lines Log collected or the exception as text. Show gives both
 * results and logged values their "Kind:text" form.
 */
#include "UnitTesting.h"

#include "interp/Records.h"
#include "interp/units/Classes.h"
#include "interp/units/Controls.h"
#include "interp/units/Dialogs.h"
#include "interp/units/Forms.h"
#include "interp/units/Graphics.h"
#include "interp/units/StdCtrls.h"
#include "interp/units/SysUtils.h"
#include "interp/units/System.h"
#include "interp/units/Windows.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

Lines ScriptUnitTest::logged_;

namespace {

// Log is a plain function without access to the fixture, so it finds its list here; the pointer is
// set only between SetUp and TearDown.
Lines* gLog = nullptr;

void Log(Variant&, TPasInterpreterArgs& a)
{
    for (Integer i = 0; i < a.Count; ++i)
        gLog->push_back(Show(a.Values[size_t(i)]));
}

} // namespace

String Show(const Variant& v)
{
    const TVarType vt = v.Type();
    if (vt == PasObjectVarType()) {
        const TObject* obj = VariantToObject(v);
        return "Object:" + (obj ? obj->ClassName() : String("nil"));
    }
    if (vt == PasClassVarType()) {
        const TClass cls = VariantToClass(v);
        return "Class:" + (cls ? String(cls->Name) : String("nil"));
    }
    if (vt == PasSetVarType()) {
        String bits;
        const Cardinal mask = VariantToSet(v);
        // Bit b stands for element b: mask 5 (binary 101) gives "0", then ",2", so "Set:[0,2]".
        for (Integer b = 0; b < 32; ++b)
            if (mask & (1u << b))
                bits += Format(bits.empty() ? "%d" : ",%d", {b});
        return "Set:[" + bits + "]";
    }
    if (vt == PasPointerVarType()) {
        const void* p = VariantToPointer(v);
        // Addresses differ from run to run, so only nil or not nil is shown.
        return p ? String("Pointer:set") : String("Pointer:nil");
    }
    if (const TPasInterpreterRecHolder* holder = VariantToRecHolder(v)) {
        String fields;
        for (const TPasInterpreterRecField& f : holder->RecordDesc->Fields) {
            Variant value;
            ReadRecordField(*holder, f.Identifier, value);
            if (!fields.empty()) fields += ',';
            fields += VarToStr(value);
        }
        return "Record:" + holder->RecordType + "(" + fields + ")";
    }
    return VarTypeAsText(vt) + ":" + VarToStr(v);
}

void ScriptUnitTest::SetUp()
{
    gLog = &logged_;
    logged_.clear();
    TPasInterpreterAdapter& g = *PasInterpreterGlobalAdapter();
    RegisterSystemAdapter(g);
    RegisterSysUtilsAdapter(g);
    RegisterClassesAdapter(g);
    RegisterWindowsAdapter(g);
    RegisterGraphicsAdapter(g);
    RegisterControlsAdapter(g);
    RegisterStdCtrlsAdapter(g);
    RegisterDialogsAdapter(g);
    RegisterFormsAdapter(g);
    // With -1 scripts may pass Log differing numbers of values; each becomes a line of its own.
    g.AddFunction("Test", "Log", &Log, -1, {}, 0);
}

void ScriptUnitTest::Expose(const String& Name, const Variant& Value)
{
    exposed_.emplace_back(Name, Value);
    program_.OnGetValue = [this](TObject*, const String& name, Variant& value, TPasInterpreterArgs& args,
                                 bool& done) {
        if (args.HasTarget())
            return;
        // The list is read at lookup time and the loop runs to its end, so a name exposed twice
        // yields the later value.
        for (const auto& [n, v] : exposed_)
            if (n == name) {
                value = v;
                done = true;
            }
    };
}

void ScriptUnitTest::TearDown()
{
    PasInterpreterGlobalAdapter()->Clear();
    gLog = nullptr;
}

Variant ScriptUnitTest::Eval(const String& Expression)
{
    program_.GetPas()->SetText(Expression);
    program_.Run();
    return program_.ResultValue;
}

Lines ScriptUnitTest::Logged(const String& Program)
{
    // Drops lines from an earlier call, so a test can call Logged repeatedly and get just the
    // latest program's lines.
    logged_.clear();
    program_.GetPas()->SetText("program P;\n" + Program);
    program_.Run();
    return logged_;
}

String ScriptUnitTest::Raised(const String& Text)
{
    try {
        program_.GetPas()->SetText(Text);
        // Interpreter errors are reported by number, as in "176: Array type required", other
        // exceptions by class name.
        program_.Run();
    } catch (const EPasInterpreterError& e) {
        return IntToStr(e.Code) + ": " + e.PlainMessage;
    } catch (const Exception& e) {
        return String(e.ClassName()) + ": " + e.Message();
    }
    return String();
}

void ScriptUnitTest::ExpectShown(const std::vector<ScriptCase>& Cases)
{
    // A mismatch lets the remaining cases run, but an exception from a script leaves the loop, as
    // Eval catches none.
    for (const ScriptCase& c : Cases)
        EXPECT_EQ(Shown(c.text), c.expected) << c.text;
}

void ScriptUnitTest::ExpectRaised(const std::vector<ScriptCase>& Cases)
{
    for (const ScriptCase& c : Cases)
        EXPECT_EQ(Raised(c.text), c.expected) << c.text;
}
