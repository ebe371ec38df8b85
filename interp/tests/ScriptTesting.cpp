/*
 * Prepares a fresh set of native names for each test and runs script texts against them. SetUp
 * publishes the classes, fills the global adapter and creates the sample; Run then executes a
 * text, and TearDown empties the adapter and the log. The native routines are plain functions, so
 * they reach the fixture's log through a file-level pointer that is set only between SetUp and
 * TearDown.
 */
#include "ScriptTesting.h"

#include "platform/core/Strings.h"

std::vector<String> ScriptTest::logged_;

namespace {

std::vector<String>* gLog = nullptr;

void Log(Variant&, TPasInterpreterArgs& a)
{
    // Each argument becomes its own entry: Log(1, 3) adds "1" and "3".
    for (Integer i = 0; i < a.Count; ++i)
        gLog->push_back(VarToStr(a.Values[size_t(i)]));
}

void Twice(Variant& v, TPasInterpreterArgs& a)
{
    // The doubled value goes into the argument slot, for the by-reference parameter, and is also
    // the result: 4 gives 8 in both.
    a.Values[0] = a.Values[0].AsInteger() * 2;
    v = a.Values[0];
}

void RaiseConvert(Variant&, TPasInterpreterArgs& a) { throw EConvertError(VarToStr(a.Values[0])); }

template <class E>
void CreateException(Variant& v, TPasInterpreterArgs& a)
{
    // The exception is built as E itself, so the pointer inside the wrapper keeps that class for
    // handlers that match by class.
    v = ObjectToVariant(new TPasInterpreterException(std::make_exception_ptr(E(VarToStr(a.Values[0])))));
}

// The reference cast throws std::bad_cast for an object of another class; Obj must not be null.
TPasInterpreterException& Held(TPasInterpreterArgs& a) { return dynamic_cast<TPasInterpreterException&>(*a.Obj); }

void GetMessage(Variant& v, TPasInterpreterArgs& a) { v = Held(a).Message; }
// Changes the wrapper's text, which GetMessage reads back, not the exception stored inside it.
void SetMessage(const Variant& v, TPasInterpreterArgs& a) { Held(a).Message = VarToStr(v); }
void GetHelpContext(Variant& v, TPasInterpreterArgs& a) { v = Held(a).HelpContext; }
void SetHelpContext(const Variant& v, TPasInterpreterArgs& a) { Held(a).HelpContext = v.AsInteger(); }

void PublishTestClasses()
{
    // Publishing is done once per process, unlike the adapter entries, which SetUp adds again for
    // every test.
    static bool done = false;
    if (done)
        return;
    done = true;
    PublishSamples();
    RegisterEventType<TTestKeyEvent>("TTestKeyEvent");
    RegisterEventType<TTestRateEvent>("TTestRateEvent");
    plat::Published<TKeySample>().Event("OnKey", &TKeySample::OnKey).Event("OnRate", &TKeySample::OnRate);
    plat::Published<TTestEventBridge>()
        .Method("NotifyEvent", &TTestEventBridge::NotifyEvent)
        .Method("KeyEvent", &TTestEventBridge::KeyEvent);
}

} // namespace

void ScriptTest::SetUp()
{
    PublishTestClasses();
    gLog = &logged_;
    TPasInterpreterAdapter& g = *PasInterpreterGlobalAdapter();
    const std::pair<TClass, const char*> exceptions[] = {
        {Exception::StaticClass(), "Exception"},       {EMathError::StaticClass(), "EMathError"},
        {EIntError::StaticClass(), "EIntError"},       {EZeroDivide::StaticClass(), "EZeroDivide"},
        {EDivByZero::StaticClass(), "EDivByZero"},     {EConvertError::StaticClass(), "EConvertError"},
        {EAccessViolation::StaticClass(), "EAccessViolation"},
    };
    for (const auto& [cls, name] : exceptions)
        g.AddClass("SysUtils", cls, name);
    g.AddGet(Exception::StaticClass(), "Create", &CreateException<Exception>, 1, {0}, 0);
    // Needs its own entry because the template argument decides which class is raised.
    g.AddGet(EConvertError::StaticClass(), "Create", &CreateException<EConvertError>, 1, {0}, 0);
    g.AddGet(Exception::StaticClass(), "Message", &GetMessage, 0, {}, 0);
    g.AddSet(Exception::StaticClass(), "Message", &SetMessage, 0, {});
    g.AddGet(Exception::StaticClass(), "HelpContext", &GetHelpContext, 0, {}, 0);
    g.AddSet(Exception::StaticClass(), "HelpContext", &SetHelpContext, 0, {});
    g.AddClass("Test", TKeySample::StaticClass(), "TKeySample");
    // Takes a varying number of arguments, which is why Log loops over Count.
    g.AddFunction("Test", "Log", &Log, -1, {}, 0);
    g.AddFunction("Test", "Twice", &Twice, 1, {PasVarByRef}, 0);
    g.AddFunction("Test", "RaiseConvert", &RaiseConvert, 1, {0}, 0);
    g.AddConst("Test", "c", 3);
    g.AddEventHandler("Test", "TNotifyEvent", TTestEventBridge::StaticClass(), "NotifyEvent");
    g.AddEventHandler("Test", "TTestKeyEvent", TTestEventBridge::StaticClass(), "KeyEvent");

    sample_ = std::make_unique<TKeySample>(nullptr);
    program_.OnGetValue = [this](TObject*, const String& name, Variant& value, TPasInterpreterArgs& args,
                                 bool& done) {
        // Answers only the bare name, in any letter case; other names leave done untouched.
        if (!args.HasTarget() && SameText(name, "Sample")) {
            value = ObjectToVariant(sample_.get());
            done = true;
        }
    };
}

void ScriptTest::TearDown()
{
    PasInterpreterGlobalAdapter()->Clear();
    // The log is static and would otherwise carry its lines into the next test.
    logged_.clear();
    gLog = nullptr;
}

Variant ScriptTest::Run(const String& Text)
{
    program_.GetPas()->SetText(Text);
    program_.Run();
    return program_.ResultValue;
}

Integer ScriptTest::RunError(const String& Text)
{
    return ErrorOf(Text).Code;
}

EPasInterpreterError ScriptTest::ErrorOf(const String& Text)
{
    try {
        Run(Text);
    } catch (const EPasInterpreterError& e) {
        return e;
    }
    return EPasInterpreterError(-1, -1);
}
