// Script routines as handlers of native events, through the event bridges.
#include "ScriptTesting.h"

namespace {

void PressKey(Variant& v, TPasInterpreterArgs& a)
{
    v = static_cast<TKeySample*>(a.Obj)->PressKey(a.Values[0].AsInteger());
}

// A second bridge for TNotifyEvent, registered after the first one.
class TOtherBridge : public TPasInterpreterEvent {
    TALO_CLASS(TOtherBridge, TPasInterpreterEvent)
public:
    void NotifyEvent(TObject*) { throw EAbort("the second bridge"); }
};

class PasEvents : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        static bool published = false;
        if (!published) {
            published = true;
            plat::Published<TOtherBridge>().Method("NotifyEvent", &TOtherBridge::NotifyEvent);
        }
        TPasInterpreterAdapter& g = *PasInterpreterGlobalAdapter();
        g.AddGet(TKeySample::StaticClass(), "PressKey", &PressKey, 1, {varInteger}, varInteger);
        g.AddEventHandler("Test", "TNotifyEvent", TOtherBridge::StaticClass(), "NotifyEvent");
    }
};

const char* const kKeyScript =
    "program P; procedure KeyDown(Sender: TObject; var Key: Integer);\r\n"
    "begin if Key < 100 then Key := Sample.PressKey(Key * 10) + 1 end;\r\n"
    "procedure Changed(Sender: TObject); begin Log('changed') end;\r\n"
    "begin Sample.OnKey := KeyDown; Sample.OnChange := Changed end.";

TEST_F(PasEvents, VarParametersComeBackToTheFiringCode)
{
    Run("program P; procedure KeyDown(Sender: TObject; var Key: Integer); begin Key := Key * 10 end;\r\n"
        "begin Sample.OnKey := KeyDown end.");
    EXPECT_EQ(sample_->PressKey(4), 40);
    EXPECT_EQ(sample_->PressKey(-2), -20);
}

// A firing inside the routine of the same bridge reuses the bridge's argument block;
// every level still gets and gives back its own values.
TEST_F(PasEvents, NestedFiringsOfOneBridge)
{
    Run(kKeyScript);
    EXPECT_EQ(sample_->PressKey(4), 402);   // 4 -> (40 -> (400) + 1) + 1
    // The first bridge registered for a type serves it.
    sample_->OnChange(sample_.get());
    EXPECT_EQ(logged_, std::vector<String>{"changed"});
}

TEST_F(PasEvents, AVanishedRoutineFailsInsideTheEvent)
{
    Run(kKeyScript);
    Run("program P; begin end.");   // the new run has no KeyDown
    try {
        sample_->PressKey(1);
        ADD_FAILURE() << "no error";
    } catch (const EPasInterpreterError& e) {
        EXPECT_EQ(e.Code, 104);
        EXPECT_EQ(e.Name1, "KeyDown");
    }
}

// A handler that no event holds any more goes with the next run; one still bound stays.
TEST_F(PasEvents, ReplacedHandlersAreFreedByTheNextRun)
{
    const Integer before = TTestEventBridge::Live;
    Run("program P; procedure KeyDown(Sender: TObject; var Key: Integer); begin Key := 1 end;\r\n"
        "begin Sample.OnKey := KeyDown; Sample.OnKey := KeyDown; Sample.OnKey := KeyDown end.");
    EXPECT_EQ(TTestEventBridge::Live, before + 3);
    Run("program P; begin end.");
    EXPECT_EQ(TTestEventBridge::Live, before + 1);
}

TEST_F(PasEvents, FreeingTheProgramUnbindsItsHandlers)
{
    {
        TPasInterpreterProgram program(nullptr);
        program.OnGetValue = program_.OnGetValue;
        program.GetPas()->SetText(kKeyScript);
        program.Run();
        EXPECT_TRUE(sample_->OnKey);
    }
    EXPECT_FALSE(sample_->OnKey);
    EXPECT_FALSE(sample_->OnChange);
    EXPECT_EQ(sample_->PressKey(7), 7);
}

} // namespace
