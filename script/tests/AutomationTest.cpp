// Scripts calling members of automation objects by name.
#include "platform/core/ComObj.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

using scripttest::Harness;

// Remembers how each member was invoked: "name flags (arguments in automation order)
// named ids".
class Recorder : public IDispatch {
public:
    explicit Recorder(std::vector<String>* log) : log_(log) {}
    HRESULT GetIDsOfNames(const WideString& name, DISPID& dispId) override
    {
        // Ids are positions in names_ counted from 1: the first name asked for gets id 1 and sits
        // at names_[0]. A name asked for twice gets two ids, both of which lead back to the same
        // text.
        names_.push_back(name);
        dispId = DISPID(names_.size());
        return S_OK;
    }
    HRESULT Invoke(DISPID dispId, Word flags, const DISPPARAMS& params, Variant* result, EXCEPINFO*) override
    {
        // The id minus 1 finds the name again, so an id must come from this object's own
        // GetIDsOfNames. The wide name is narrowed unit by unit, which keeps ASCII names intact.
        String entry = String(names_[size_t(dispId - 1)].begin(), names_[size_t(dispId - 1)].end()) + " " +
                       IntToStr(flags) + " (";
        for (size_t i = 0; i < params.Args.size(); ++i) {
            if (i) entry += ',';
            entry += VarToStr(params.Args[i]);
        }
        entry += ")";
        for (DISPID id : params.NamedArgs)
            entry += Format(" %d", {Integer(id)});
        log_->push_back(entry);
        // A caller that wants no value may pass a null result. The fixed 42 lets a test see that
        // the value came back to the script.
        if (result)
            *result = 42;
        return S_OK;
    }

private:
    // Not owned. It points at the fixture's log, so entries stay readable after the script
    // releases the object.
    std::vector<String>* log_;
    std::vector<WideString> names_;
};

class ScriptAutomation : public testing::Test {
protected:
    void SetUp() override
    {
        plat::RegisterOleClass("Test.Calc", [] {
            auto calc = std::make_shared<plat::SimpleDispatch>("Test.Calc");
            // Created inside the factory and shared by the getter and setter, so each new
            // Test.Calc object has its own value, starting at 0.
            auto value = std::make_shared<Variant>(0);
            calc->AddProperty("Value", [value] { return *value; }, [value](const Variant& v) { *value = v; })
                .AddMethod("Add", [](std::span<const Variant> a) { return a[0] + a[1]; });
            return calc;
        });
        plat::RegisterOleClass("Test.Recorder", [this] { return std::make_shared<Recorder>(&log); });
    }
    void TearDown() override
    {
        // The Test.Recorder factory captures this fixture, so it must not stay registered after
        // the fixture is gone.
        plat::UnregisterOleClass("Test.Calc");
        plat::UnregisterOleClass("Test.Recorder");
    }
    std::vector<String> log;
};

TEST_F(ScriptAutomation, CallsMembersByName)
{
    Harness h;
    // The first 5 is the sum 2 + 3, the second the stored property. The unknown member compiles
    // and fails only when it runs, where the script's own except catches it.
    EXPECT_EQ(h.Run("var o: Variant;\n"
                    "begin\n"
                    "  o := CreateOleObject('Test.Calc'); o.Value := 5; Print(o.Add(2, 3)); Print(o.Value);\n"
                    "  try o.Nope; except Print(ExceptionMessage); end;\n"
                    "end."),
              "5|5|OLE error 80020006: Nope: Unknown name.");

    Harness js("JScript");
    EXPECT_EQ(js.Run("var o = CreateOleObject(\"Test.Calc\"); o.Value = 2; Print(o.Add(o.Value, 1));"), "3");
}

TEST_F(ScriptAutomation, HowEachUseInvokesTheMember)
{
    Harness h;
    // Only v is printed: the recorder's 42 plus 1.
    EXPECT_EQ(h.Run("var o, v: Variant;\n"
                    "begin\n"
                    "  o := CreateOleObject('Test.Recorder');\n"
                    "  v := o.Size + 1; Print(v);\n"
                    "  o.Refresh;\n"
                    "  o.Caption := 'c';\n"
                    "  o.Move(1, 2, 3);\n"
                    "  o.Cells[4] := 'x';\n"
                    "end."),
              "43");
    // Stops the test on a wrong count, because the checks below index up to log[4].
    ASSERT_EQ(log.size(), 5u);
    // The flags are DISPATCH bits: method 1, property get 2, property put 4. So 3 is 1 + 2.
    EXPECT_EQ(log[0], "Size 3 ()");              // a read in an expression: method or property get
    EXPECT_EQ(log[1], "Refresh 1 ()");           // a statement wants no result: method only
    EXPECT_EQ(log[2], "Caption 4 (c) -3");       // a put: the value, named DISPID_PROPERTYPUT
    EXPECT_EQ(log[3], "Move 1 (3,2,1)");         // written order, passed last first
    EXPECT_EQ(log[4], "Cells 4 (x,4) -3");       // an index, then the value last
}

TEST_F(ScriptAutomation, Failures)
{
    Harness h;
    // The class name is looked up at run time, so an unregistered one still compiles.
    ASSERT_TRUE(h.Compile("var o: Variant; begin o := CreateOleObject('No.Such'); end.")) << h.Error();
    try {
        h.Execute();
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string");
    }

    // No call passes more arguments than the engine's slots.
    String args;
    for (int i = 1; i <= 65; ++i)
        args += (i > 1 ? ", " : "") + IntToStr(i);
    Harness many;
    ASSERT_TRUE(many.Compile("var o: Variant; begin o := CreateOleObject('Test.Recorder'); o.Many(" + args +
                             "); end."))
        << many.Error();
    EXPECT_THROW(many.Execute(), Exception);
    // Only Invoke writes to the log, so an empty log shows the error came before the member was
    // invoked.
    EXPECT_TRUE(log.empty());
}

} // namespace
