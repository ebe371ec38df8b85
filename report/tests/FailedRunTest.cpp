// A run that fails, however it fails, leaves the report as it was before the run: its
// password and what the run changed come back from the copy taken before it, and a save
// afterwards writes the template as it was.
#include "ReportBuilder.h"
#include "platform/core/Stream.h"
#include "platform/testmain/LimitedMemory.h"
#include "report/rptOptions.h"

#include <functional>
#include <new>
#include <stdexcept>

namespace {

class FailedRun : public ReportBuilder {
protected:
    // A report with a password, read back after every run, whose memo the run changes.
    void Build(const char* script)
    {
        Restart();
        report.GetEngineOptions()->SetDestroyForms(true);
        report.GetReportOptions()->SetPassword("a");
        Memo(Band<TrptReportTitle>("ReportTitle1", 0, 20), "Memo1", u"before");
        report.GetScriptText()->SetText(script);
        report.CheckDataPage();   // as every report read has it
    }
    String Saved()
    {
        TStringStream stream;
        report.SaveToStream(&stream);
        return stream.DataString();
    }
    // A title band Title1 holding Memo1 and Memo2, whose OnBeforePrint runs the statement
    // in a procedure with the locals S (a memory stream), L (a string list) and M (a memo).
    TrptReportTitle* BuildActing(const char* statement)
    {
        Restart();
        auto* title = Band<TrptReportTitle>("Title1", 0, 20);
        Memo(title, "Memo1", u"one");
        Memo(title, "Memo2", u"two");
        title->OnBeforePrint = "Act";
        report.GetScriptText()->SetText(String("procedure Act(Sender: TObject);\r\nvar\r\n  S: TMemoryStream;\r\n"
                                               "  L: TStringList;\r\n  M: TrptMemoView;\r\nbegin\r\n  ") +
                                        statement + "\r\nend;\r\n\r\nbegin\r\nend.");
        return title;
    }
    // The run fails with the message, and the tree BuildActing made is as it was.
    void ExpectRefused(TrptReportTitle* title, const char* message)
    {
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_NE(report.GetErrorLog()->GetText().find(message), String::npos) << report.GetErrorLog()->GetText();
        ASSERT_EQ(report.FindObject("Title1"), title);
        EXPECT_EQ(title->ChildCount(), 2);
        EXPECT_EQ(title->GetParent(), page);
        EXPECT_EQ(report.FindObject("Memo1")->GetParent(), title);
    }
    // The run's outcome: "failed: <errors>", "ok", or "raised <what>" when an exception
    // left PrepareReport; then whether the report came back as it was.
    String Run()
    {
        const String before = Saved();
        String outcome;
        try {
            outcome = report.PrepareReport() ? String("ok") : "failed: " + report.GetErrorLog()->GetText();
        } catch (const std::exception& e) {
            outcome = "raised " + String(e.what());
        }
        if (report.GetReportOptions()->GetPassword() != "a")
            outcome += " | password lost";
        if (Saved() != before)
            outcome += " | changed";
        return outcome;
    }
};

TEST_F(FailedRun, TheReportComesBackWhateverEndedTheRun)
{
    struct Case {
        const char* name;
        const char* script;
        std::function<void()> set;
        const char* outcome;
    };
    const Case cases[] = {
        {"an error of the script", "begin Memo1.Text := 'changed'; RaiseException('stop'); end.", [] {},
         "failed: stop\r\n"},
        {"a value the heap cannot hold", "begin Memo1.Text := 'changed'; Memo1.Left := 40; Memo1.Text := Get('Huge'); end.",
         [&] {
             report.OnGetValue = [](const String& name, Variant&) {
                 if (name == "Huge")
                     throw std::bad_alloc();
             };
         },
         "failed: Out of memory\r\n"},
        // Not one of the report's errors: it leaves PrepareReport, after the report is back.
        {"an exception foreign to the report, in an expression",
         "begin Memo1.Text := '[Huge]'; Memo1.Left := 40; end.",
         [&] {
             report.OnGetValue = [](const String& name, Variant&) {
                 if (name == "Huge")
                     throw std::runtime_error("host failure");
             };
         },
         "raised host failure"},
        {"an exception foreign to the report, in a host event", "begin Memo1.Text := 'changed'; end.",
         [&] { report.OnBeforePrint = [](TrptReportComponent*) { throw std::logic_error("printing refused"); }; },
         "raised printing refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.script);
        report.OnGetValue = nullptr;
        report.OnBeforePrint = nullptr;
        c.set();
        EXPECT_EQ(Run(), c.outcome);
    }
    report.OnGetValue = nullptr;
    report.OnBeforePrint = nullptr;
}

// The same with the heap really exhausted: a script that doubles a text until the heap
// refuses.
TEST_F(FailedRun, AScriptThatExhaustsTheHeapEndsInOutOfMemory)
{
    if (!plat::test::kAllocationFailuresThrow)
        GTEST_SKIP() << "the sanitizer's allocator ends the program instead of throwing";
    for (const char* type : {"String", "Variant"}) {
        SCOPED_TRACE(type);
        Build((String("var s: ") + type +
               "; i: Integer;\r\nbegin\r\n  Memo1.Text := 'changed';\r\n  s := 'ab';\r\n"
               "  for i := 1 to 40 do s := s + s;\r\nend.")
                  .c_str());
        EXPECT_EQ(plat::test::RunWithLimitedAddressSpace(size_t(32) << 20, [&] { return Run(); }),
                  "failed: Out of memory\r\n");
    }
}

} // namespace

// A report's own script cannot free what the run is using: clearing or loading one of its
// objects, loading the report, or putting an object inside itself ends the run with a
// message, and every object of the report is still there (they were freed under the
// engine, or the tree became a ring walked for ever).
TEST_F(FailedRun, AScriptCannotFreeOrRingWhatTheRunUses)
{
    struct Case {
        const char* statement;
        const char* message;
    };
    const Case cases[] = {
        {"Title1.Clear;", "Title1 cannot be cleared from its report's script or while the report is being prepared"},
        {"Page1.Clear;", "Page1 cannot be cleared from its report's script or while the report is being prepared"},
        {"S := TMemoryStream.Create;\r\n  try\r\n    Title1.LoadFromStream(S);\r\n  finally\r\n    S.Free;\r\n  end;",
         "Title1 cannot be loaded from its report's script or while the report is being prepared"},
        {"Report.LoadFromFile('other.ru3');",
         "Report  cannot be loaded from its own script or while it is being prepared"},
        {"Title1.Parent := Memo1;", "Title1 cannot be placed inside itself or inside one of its own objects"},
        {"Memo1.Parent := Memo1;", "Memo1 cannot be placed inside itself or inside one of its own objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ExpectRefused(BuildActing(c.statement), c.message);
    }
}

// A report's script frees only what it made and what no run holds: the lines and the
// font a memo holds, the report's objects, the report, its engine, its variables and the
// global ones end the run with a message naming the class, and every object is still
// there; a list or a memo of its own it may make and free, and a second Free does
// nothing.
TEST_F(FailedRun, AScriptFreesOnlyWhatItMade)
{
    struct Case {
        const char* statement;
        const char* message;   // nullptr: the run succeeds
    };
    const Case cases[] = {
        {"Memo1.Lines.Free;", "TWideStrings was not made by the script and cannot be freed by it"},
        {"Memo1.Font.Free;", "TFont was not made by the script and cannot be freed by it"},
        {"Title1.Objects.Free;", "TList was not made by the script and cannot be freed by it"},
        {"Report.Variables.Free;", "TrptVariables was not made by the script and cannot be freed by it"},
        {"Memo1.Free;", "TrptMemoView belongs to the host and cannot be freed by the script"},
        {"Sender.Free;", "TrptReportTitle belongs to the host and cannot be freed by the script"},
        {"Page1.Free;", "TrptReportPage belongs to the host and cannot be freed by the script"},
        {"Report.Free;", "TrptReport belongs to the host and cannot be freed by the script"},
        {"Engine.Free;", "TrptEngine belongs to the host and cannot be freed by the script"},
        {"rptGlobalVariables.Free;", "TrptVariables belongs to the host and cannot be freed by the script"},
        // Made by the script, but placed in the report the run is preparing.
        {"M := TrptMemoView.Create(Page1);\r\n  M.Free;",
         "TrptMemoView cannot be freed from its report's script or while the report is being prepared"},
        {"L := TStringList.Create;\r\n  L.Add('x');\r\n  L.Free;\r\n  L.Free;", nullptr},
        {"M := TrptMemoView.Create(nil);\r\n  M.Lines.Add('x');\r\n  M.Free;", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        TrptReportTitle* title = BuildActing(c.statement);
        if (c.message)
            ExpectRefused(title, c.message);
        else
            EXPECT_TRUE(report.PrepareReport()) << report.GetErrorLog()->GetText();
    }
}
