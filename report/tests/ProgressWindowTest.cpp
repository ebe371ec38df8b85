// The progress window and the password prompt, driven through the test robot.
#include "report/rptProgress.h"

#include "platform/core/FileUtils.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TEST(ProgressWindow, CancelEndsTheJobAndGivesTheWorkingFormItsInputBack)
{
    PlatformScope platform;
    auto* main = new TForm(Application);
    main->SetBounds(50, 50, 400, 300);
    main->Show();
    RunUntilIdle();

    auto* progress = new TrptProgress(Application);
    // Creating the window is enough to disable the form on screen: Execute has not run yet.
    EXPECT_FALSE(main->GetEnabled());
    progress->Execute(10, "Preparing report", true, true);
    EXPECT_TRUE(progress->GetVisible());
    EXPECT_EQ(progress->LMessage->GetCaption(), "Preparing report");
    EXPECT_EQ(progress->CancelB->GetCaption(), "取消");
    progress->SetPosition(4);
    EXPECT_EQ(progress->Bar->GetPosition(), 4);
    EXPECT_EQ(progress->Bar->GetMax(), 10);
    EXPECT_FALSE(progress->GetTerminated());

    // The click has to set the flag, hide the window and enable the main form while the progress
    // object still exists.
    Click(progress->CancelB);
    EXPECT_TRUE(progress->GetTerminated());
    EXPECT_FALSE(progress->GetVisible());
    EXPECT_TRUE(main->GetEnabled());
    // The window is on the heap so that the main form can be checked again after the destructor
    // has run.
    delete progress;
    EXPECT_TRUE(main->GetEnabled());
    // The keyboard is the working form's again.
    EXPECT_EQ(Screen->GetActiveCustomForm(), main);
}

TEST(ProgressWindow, WithoutBarOrCancelTheMessageMovesDown)
{
    PlatformScope platform;
    TrptProgress progress(Application);
    progress.Execute(3, "Exporting", false, false);
    EXPECT_FALSE(progress.Bar->GetVisible());
    EXPECT_FALSE(progress.CancelB->GetVisible());
    // With the bar hidden the message sits at 35; showing the bar, even after Execute, moves it up
    // by 20 to 15.
    EXPECT_EQ(progress.LMessage->GetTop(), 35);
    progress.SetShowProgressBar(true);
    EXPECT_EQ(progress.LMessage->GetTop(), 15);
    progress.SetTerminated(true);
    EXPECT_FALSE(progress.GetVisible());
}

TEST(PasswordPrompt, AProtectedReportAsksAtLoadAndAWrongEntryIsLogged)
{
    PlatformScope platform;
    TempDir temp{"rpt-password"};
    const String file = temp.File("protected.ru3");
    {
        // The inner scope destroys the writing report before the file is loaded again.
        TrptReport report(nullptr);
        report.GetReportOptions()->SetPassword("secret");
        report.SaveToFile(file);
    }
    auto type = [](const char* text) {
        // The handler runs later, when the prompt is up, and keeps a copy of the pointer, not of
        // the characters; the callers pass literals, which live long enough. It returns nothing,
        // as ASSERT_NE requires.
        return [text](TCustomForm* form) {
            auto* prompt = dynamic_cast<TrptPasswordForm*>(form);
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->PasswordE->GetPasswordChar(), '*');
            // The string table has no texts of its own for the prompt.
            EXPECT_EQ(prompt->GetCaption(), "报表密码");
            // The key picture, left of the label.
            ASSERT_NE(prompt->Image1, nullptr);
            EXPECT_TRUE(prompt->Image1->GetVisible());
            TGraphic* key = prompt->Image1->GetPicture()->GetGraphic();
            ASSERT_NE(key, nullptr);
            EXPECT_FALSE(key->GetEmpty());
            EXPECT_LE(prompt->Image1->GetLeft() + prompt->Image1->GetWidth(), prompt->PasswordL->GetLeft());
            TypeText(text);
            Click(prompt->OkB);
        };
    };
    {
        // Answers are queued before the load, because LoadFromFile shows the prompt and returns
        // after it is closed.
        AnswerNextDialog(type("secret"));
        TrptReport report(nullptr);
        EXPECT_TRUE(report.LoadFromFile(file));
    }
    {
        // Two dialogs follow, so the order of the queue matters: the first answer goes to the
        // prompt, the second to the error box.
        AnswerNextDialog(type("guess"));
        AnswerNextDialog(mrOk);  // the error box
        TrptReport report(nullptr);
        EXPECT_FALSE(report.LoadFromFile(file));
        EXPECT_EQ(report.GetErrorLog()->GetText(), "Invalid password\r\n");
    }
    {
        // Cancelling also fails the load and brings up a second dialog, hence the second answer.
        AnswerNextDialog(mrCancel);
        AnswerNextDialog(mrOk);
        TrptReport report(nullptr);
        EXPECT_FALSE(report.LoadFromFile(file));
    }
    // A count above zero would mean that an expected dialog never came up.
    EXPECT_EQ(PendingAnswers(), 0);
}

} // namespace
