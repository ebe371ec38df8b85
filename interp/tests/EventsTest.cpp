// Script routines as handlers of native events, through the event bridges.
#include "ScriptTesting.h"

#include <functional>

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

// The handlers a run makes live as long as the program: an event may hold a copy of one
// (a host copied it, an Assign, a clone) that the object it was assigned to no longer
// holds. After the next run the copy still reaches the handler, which answers that its
// routine is gone.
TEST_F(PasEvents, HandlersOutliveTheEventTheyWereAssignedTo)
{
    const struct {
        const char* what;
        std::function<void()> then;
    } cases[] = {
        {"the original event cleared", [this] { sample_->OnKey = nullptr; }},
        {"the original event given another routine",
         [this] {
             Run("program P; procedure Other(Sender: TObject; var Key: Integer); begin end;\r\n"
                 "begin Sample.OnKey := Other end.");
         }},
        {"the original object freed", [this] { sample_ = std::make_unique<TKeySample>(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TKeySample copy(nullptr);
        Run(kKeyScript);
        copy.OnKey = sample_->OnKey;
        c.then();
        Run("program P; begin end.");
        try {
            copy.PressKey(1);
            ADD_FAILURE() << "no error";
        } catch (const EPasInterpreterError& e) {
            EXPECT_EQ(e.Code, 104);
            EXPECT_EQ(e.Name1, "KeyDown");
        }
    }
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
