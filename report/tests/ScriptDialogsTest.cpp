// Report scripts that drive the report's windows: a dialog page shown from a script, its
// answer read and set by the script, the focus moved to one of its controls, and the
// report shown in its preview.
#include "ReportBuilder.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "report/rptDialog.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptVariables.h"
#include "script/Script.h"

using namespace plat::test;

namespace {

// A dialog page control wrapping a platform control of class C.
template <class C>
class TrptTestControl : public TrptDialogControl {
public:
    TrptTestControl(TrptComponent* AOwner, const char* Name, Extended Top) : TrptDialogControl(AOwner)
    {
        SetName(Name);
        auto* control = new C(nullptr);
        control->SetText(Name);
        SetControl(control);
        SetBounds(10, Top, 90, 21);
    }
    C* Control() const { return static_cast<C*>(GetControl()); }
};

class ReportScriptWindows : public ReportBuilder {
protected:
    ReportScriptWindows() { memo = Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"First run"); }

    // The report's script with these procedures; it must compile.
    void Script(const String& procedures)
    {
        report.GetScriptText()->SetText(procedures + "begin end.");
        ASSERT_TRUE(report.PrepareScript()) << report.GetErrorLog()->GetText();
    }
    void Call(const String& procedure) { report.DoNotifyEvent(&report, procedure, true); }
    String Variable(const String& name) { return VarToStr(report.GetVariables()->GetVariables(name)); }

    TrptMemoView* memo;
};

TEST_F(ReportScriptWindows, AScriptShowsADialogPageAndTakesItsAnswer)
{
    auto* dialog = new TrptDialogPage(&report);
    dialog->SetName("Dialog1");
    dialog->SetCaption("Choose");
    auto* edit = new TrptTestControl<TEdit>(dialog, "Edit1", 10);
    new TrptTestControl<TLabel>(dialog, "Label1", 40);
    auto* ok = new TrptTestControl<TButton>(dialog, "OkButton", 70);
    ok->Control()->SetModalResult(mrOk);
    Script("procedure Ask;\r\n"
           "begin\r\n"
           "  Set('Answer', Dialog1.ShowModal);\r\n"
           "  Set('After', Dialog1.ModalResult);\r\n"
           "end;\r\n"
           "procedure Focus; begin Label1.SetFocus; Edit1.SetFocus end;\r\n"
           "procedure Decline; begin Dialog1.ModalResult := mrNo end;\r\n");

    const struct {
        const char* name;
        bool byScript;
        const char* answer;
    } cases[] = {
        {"the user presses OK", false, "1"},
        {"a script sets the result", true, "7"},
    };
    for (const auto& c : cases) {
        bool shown = false;
        AnswerNextDialog([&](TCustomForm* form) {
            shown = true;
            EXPECT_EQ(form, dialog->GetForm()) << c.name;
            EXPECT_EQ(form->GetCaption(), "Choose");
            // A label takes no focus; the edit does.
            Call("Focus");
            EXPECT_TRUE(edit->Control()->Focused()) << c.name;
            if (c.byScript)
                Call("Decline");
            else
                Click(ok->Control());
        });
        Call("Ask");
        EXPECT_TRUE(shown) << c.name;
        EXPECT_EQ(Variable("Answer"), c.answer) << c.name;
        EXPECT_EQ(Variable("After"), c.answer) << c.name;
        EXPECT_FALSE(dialog->GetForm()->GetVisible()) << c.name;
        EXPECT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
    }
}

// A script shows a report in the preview linked to it: prepared anew, the pages of the
// earlier run replaced. A report cannot show itself from its own script: preparing it
// would compile anew the script that is still running.
TEST_F(ReportScriptWindows, AScriptShowsAReportInItsLinkedPreview)
{
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 500, 400);
    auto* preview = new TrptPreview(form);
    preview->SetParent(form);
    preview->SetAlign(alClient);
    form->Show();
    report.GetPreviewOptions()->SetModal(false);
    Prepare();
    report.SetPreview(preview);
    RunUntilIdle();
    ASSERT_EQ(preview->GetPageCount(), 1);

    TrptReport caller(nullptr);
    caller.GetScriptText()->SetText("procedure Show; begin Shown.ShowReport end; begin end.");
    caller.GetScript()->AddObject("Shown", &report);
    ASSERT_TRUE(caller.PrepareScript()) << caller.GetErrorLog()->GetText();
    memo->SetText(u"Second run");
    caller.DoNotifyEvent(&caller, "Show", true);
    EXPECT_EQ(report.PreviewWindow, nullptr);
    Advance(60);
    RunUntilIdle();
    EXPECT_EQ(preview->GetPageCount(), 1);
    EXPECT_EQ(Layout(), "page 0 1/1\n0 Title1 0.00 20.00\n0   Memo1 0.00 \"Second run\"\n");

    for (bool oldStyle : {false, true}) {
        report.SetOldStyleProgress(oldStyle);
        memo->SetText(u"Not shown");
        Script("procedure Show; begin Report.ShowReport end;\r\n");
        EXPECT_THROW(Call("Show"), EInvalidOperation) << oldStyle;
        Advance(60);
        RunUntilIdle();
        EXPECT_EQ(Layout(), "page 0 1/1\n0 Title1 0.00 20.00\n0   Memo1 0.00 \"Second run\"\n");
    }
    report.SetPreview(nullptr);
    delete form;
}

} // namespace
