/*
 * Exercises late-bound calls on dispatch objects held in Variants, from looking up a member name
 * to the error text a failed call raises. One part uses a recording object to see exactly what
 * reaches Invoke: argument order, flags, named ids and whether a result is wanted. The other part
 * registers a small class, creates it by its name and calls it as a client would. Ownership is
 * shared throughout, so an object lives as long as some Variant or pointer still holds it.
 */
#include "platform/core/ComObj.h"

#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Remembers every Invoke it receives and answers with the argument count.
class RecordingDispatch : public IDispatch {
public:
    HRESULT GetIDsOfNames(const WideString& name, DISPID& dispId) override
    {
        dispId = name == u"Known" ? 7 : DISPID_UNKNOWN;
        return dispId == 7 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID dispId, Word flags, const DISPPARAMS& params, Variant* result, EXCEPINFO*) override
    {
        ++Calls;
        LastId = dispId;
        LastFlags = flags;
        // The arguments are copied because the tests read them after Invoke has returned.
        Args.assign(params.Args.begin(), params.Args.end());
        Named.assign(params.NamedArgs.begin(), params.NamedArgs.end());
        WantedResult = result != nullptr;
        if (result)
            *result = Integer(params.Args.size());
        return S_OK;
    }
    // Counts living objects across the whole process, so a test compares it with the value it
    // found at its start and not with zero.
    static inline int Alive = 0;
    RecordingDispatch() { ++Alive; }
    ~RecordingDispatch() override { --Alive; }

    int Calls = 0;
    DISPID LastId = 0;
    Word LastFlags = 0;
    std::vector<Variant> Args;
    std::vector<DISPID> Named;
    bool WantedResult = false;
};

// The sample class "Test.Calc": property Value, method Add(a, b), method Fail.
plat::OleClassFactory CalcFactory()
{
    // Each call of the factory builds a new object with its own value. Getter and setter capture
    // the same shared pointer, so what one stores the other reads, and the value lives as long as
    // the lambdas do.
    return [] {
        auto calc = std::make_shared<plat::SimpleDispatch>("Test.Calc");
        auto value = std::make_shared<Variant>(0);
        calc->AddProperty("Value", [value] { return *value; }, [value](const Variant& v) { *value = v; })
            .AddMethod("Add", [](std::span<const Variant> a) { return a[0] + a[1]; })
            .AddMethod("Fail", [](std::span<const Variant>) -> Variant { throw EConvertError("bad input"); });
        return calc;
    };
}

TEST(ComObj, CallsByNameWithArgumentsInAutomationOrder)
{
    auto disp = std::make_shared<RecordingDispatch>();
    RecordingDispatch& rec = *disp;
    const Variant v = VarFromDispatch(disp);
    // From here on the Variant alone keeps the object alive, and rec stays valid only as long as v
    // does.
    disp.reset();
    EXPECT_EQ(VarType(v), varDispatch);
    EXPECT_EQ(VarToDispatch(v), &rec);
    EXPECT_EQ(VarToDispatch(Variant(5)), nullptr);

    // Three arguments arrive last first; a read wants the result.
    const Variant args[] = {1, 2, 3};
    // The 3 is the argument count the recorder answers with, not a sum or the last argument.
    EXPECT_EQ(plat::DispatchInvoke(v, "Known", DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, true).AsInteger(), 3);
    EXPECT_EQ(rec.LastId, 7);
    ASSERT_EQ(rec.Args.size(), 3u);
    EXPECT_EQ(rec.Args[0].AsInteger(), 3);
    EXPECT_EQ(rec.Args[2].AsInteger(), 1);
    EXPECT_TRUE(rec.Named.empty());

    // A put passes the value last plus the named id, and asks for no result.
    const Variant put[] = {"i", "value"};
    // The call says it wants a result, yet gets Null. Had a result pointer been passed on, the
    // recorder would have answered 2 for the two arguments.
    EXPECT_TRUE(VarIsNull(plat::DispatchInvoke(v, "Known", DISPATCH_PROPERTYPUT, put, true)));
    EXPECT_EQ(rec.LastFlags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(rec.Named.size(), 1u);
    EXPECT_EQ(rec.Named[0], DISPID_PROPERTYPUT);
    EXPECT_EQ(rec.Args[0].AsString(), "value");
    EXPECT_FALSE(rec.WantedResult);

    // An unknown name is reported as such and nothing is invoked.
    const int calls = rec.Calls;
    try {
        plat::DispatchInvoke(v, "Nope", DISPATCH_METHOD, {}, false);
        FAIL();
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "OLE error 80020006: Nope: Unknown name.");
    }
    EXPECT_EQ(rec.Calls, calls);
    // A Variant that holds no object fails as a type cast, before any name is looked up.
    EXPECT_THROW(plat::DispatchInvoke(Variant(1), "Known", DISPATCH_METHOD, {}, false), EVariantTypeCastError);
}

TEST(ComObj, DispatchValuesAreSharedByCopiesAndFreedWithTheLast)
{
    const int before = RecordingDispatch::Alive;
    {
        Variant a = VarFromDispatch(std::make_shared<RecordingDispatch>());
        Variant b = a;
        // Overwriting one copy gives up only its share; the object is freed when b leaves the
        // block.
        a = Null();
        EXPECT_EQ(RecordingDispatch::Alive, before + 1);
        EXPECT_NE(VarToDispatch(b), nullptr);
    }
    EXPECT_EQ(RecordingDispatch::Alive, before);
}

TEST(ComObj, RegisteredClassesAndTheirErrors)
{
    plat::RegisterOleClass("Test.Calc", CalcFactory());
    // A local guard removes the class again even when an exception or a fatal assertion leaves the
    // test early, so the registration does not reach other tests.
    struct Unregister {
        ~Unregister() { plat::UnregisterOleClass("Test.Calc"); }
    } unregister;

    // The class is registered as "Test.Calc" and the method as "Add"; the lower-case spellings
    // here and below show that both lookups ignore case.
    const Variant calc = VarFromDispatch(CreateOleObject("test.calc"));
    const Variant five[] = {5};
    plat::DispatchInvoke(calc, "Value", DISPATCH_PROPERTYPUT, five, false);
    const Variant two[] = {2, 3};
    EXPECT_EQ(plat::DispatchInvoke(calc, "add", DISPATCH_METHOD | DISPATCH_PROPERTYGET, two, true).AsInteger(), 5);
    EXPECT_EQ(plat::DispatchInvoke(calc, "Value", DISPATCH_PROPERTYGET, {}, true).AsInteger(), 5);

    const struct {
        const char* member;
        Word flags;
        const char* message;
    } failures[] = {
        {"Fail", DISPATCH_METHOD,
         "OLE error 80020009: Fail: Exception occurred.\r\nSource        ::  Test.Calc\r\nDescription ::  bad input"},
        {"Value", DISPATCH_METHOD | DISPATCH_PROPERTYGET, "OLE error 8002000E: Value: Invalid number of parameters."},
        {"Add", DISPATCH_PROPERTYPUT, "OLE error 80020003: Add: Member not found."},
    };
    for (const auto& f : failures) {
        try {
            // One argument goes to each row and is what makes "Value" fail, as a property read
            // takes none. "Fail" raises by itself, and "Add" is a method, so it cannot be the
            // target of a put.
            const Variant arg[] = {1};
            plat::DispatchInvoke(calc, f.member, f.flags, arg, true);
            ADD_FAILURE() << f.member;
        } catch (const EOleError& e) {
            EXPECT_EQ(e.Message(), f.message);
        }
    }

    try {
        CreateOleObject("No.Such");
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string");
    }
}

} // namespace
