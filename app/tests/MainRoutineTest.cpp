// The till program itself, started as a separate process on a temporary application
// directory (a copy of the program, since the program directory is where it lives).
#include "DemoFixture.h"

#include "app/MainRoutine.h"
#include "app/SingleInstance.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfLogin_Front.h"

#include "controls/UiLabel.h"
#include "grid/control/GDGrid.h"
#include "platform/ui/Backend.h"
#include "platform/ui/testing/TestRobot.h"

#include "platform/core/CodePage.h"
#include "platform/devices/Instance.h"
#include "platform/devices/Threads.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace {

using apptest::TempAppDir;

struct RunResult {
    int exitCode = -1;
    std::string output;   // stdout and stderr, UTF-8
};

// Runs a copy of talo-front placed in dir, headless, with a fixed host address.
RunResult RunTill(const TempAppDir& dir, const std::string& runtimeDir)
{
    namespace fs = std::filesystem;
    const std::string exe = dir.Native("talo-front");
    if (!fs::exists(exe)) {
        std::error_code ec;
        fs::create_hard_link(TALO_FRONT_EXE, exe, ec);
        if (ec)
            fs::copy_file(TALO_FRONT_EXE, exe);
    }
    const std::string command = "env XDG_RUNTIME_DIR='" + runtimeDir +
                                "' TALO_BACKEND=headless TALO_HOSTNAME=till-test TALO_HOST_ADDRESSES=" +
                                apptest::kTestAddress + " '" + exe + "' 2>&1";
    RunResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;)
        r.output.append(buf, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppMainRoutine : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime_ = std::make_unique<TempAppDir>();
        plat::SetRuntimeDirectory(runtime_->Path());
    }
    void TearDown() override
    {
        plat::SetRuntimeDirectory("");
        runtime_.reset();
    }
    std::string Runtime() const { return runtime_->Native(); }

    std::unique_ptr<TempAppDir> runtime_;
};

TEST_F(AppMainRoutine, ASecondCopySaysSoAndBringsTheFirstToTheFront)
{
    TempAppDir dir;
    ASSERT_TRUE(TakeSingleInstanceLock());
    std::atomic<int> raised{0}, restored{0};
    // This process plays the running copy's window.
    plat::PublishMainWindow({"TALO_FRONT", [] { return false; }, [&](Integer) { ++restored; }, [&] { ++raised; }});

    const RunResult second = RunTill(dir, Runtime());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find(AnsiToUtf8("欢迎使用 程序已经运行！")), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("started"), std::string::npos) << second.output;
    CheckSynchronize(2000);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(restored, 0);
    plat::StopWindowPublishing();
    ReleaseSingleInstanceLock();
}

// The running copy's login dialog, minimised by the desktop before any main window
// exists: a second start restores it and brings it forward.
TEST_F(AppMainRoutine, ASecondCopyRestoresTheRunningCopysMinimisedLogin)
{
    TempAppDir dir;
    plat::test::PlatformScope platform;
    ASSERT_TRUE(TakeSingleInstanceLock());
    Application->SetPublishedName("TALO_FRONT");
    Application->PublishWindow();
    auto* login = new TForm(Application);
    login->SetBounds(100, 100, 472, 304);
    bool iconicBefore = false, iconicAfter = true, active = false;
    std::string output;
    plat::test::AnswerNextDialog([&](TCustomForm* form) {
        ShowWindow(form->GetHandle(), SW_SHOWMINNOACTIVE);
        plat::test::RunUntilIdle();
        iconicBefore = IsIconic(form->GetHandle()) != 0;
        output = RunTill(dir, Runtime()).output;
        // Both requests were queued before the second copy ended.
        CheckSynchronize();
        plat::test::RunUntilIdle();
        iconicAfter = IsIconic(form->GetHandle()) != 0;
        active = GetActiveWindow() == form->GetHandle();
        form->SetModalResult(mrCancel);
    });
    login->ShowModal();
    EXPECT_TRUE(iconicBefore);
    EXPECT_FALSE(iconicAfter) << output;
    EXPECT_TRUE(active);
    plat::StopWindowPublishing();
    ReleaseSingleInstanceLock();
}

TEST_F(AppMainRoutine, AMissingSoundEndsTheStart)
{
    TempAppDir dir;
    const RunResult run = RunTill(dir, Runtime());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("OK.wav"), std::string::npos) << run.output;
}

TEST_F(AppMainRoutine, WithoutADisplayItEndsBeforeTheLoginDialog)
{
    TempAppDir dir;
    for (const char* sound : {"MM/OK.wav", "MM/ERROR.wav", "MM/Repeat.wav"})
        dir.WriteFile(sound, "RIFF");
    const RunResult run = RunTill(dir, Runtime());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("needs an X display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("DISPLAY"), std::string::npos) << run.output;
    // The lock is free again for the next start.
    EXPECT_TRUE(TakeSingleInstanceLock());
    ReleaseSingleInstanceLock();
}

// The routine in this process, its login dialog answered by the robot.
class AppMainRoutineInProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sound : {"MM/OK.wav", "MM/ERROR.wav", "MM/Repeat.wav"})
            dir.WriteFile(sound, "RIFF");
    }
    void TearDown() override { ApplicationState = TApplicationState{}; }

    plat::test::PlatformScope platform;
    apptest::DemoAppDir dir;
};

TEST_F(AppMainRoutineInProcess, ACancelledLoginEndsWithoutASaleScreen)
{
    String banner;
    plat::test::AnswerNextDialog([&](TCustomForm* form) {
        auto* login = dynamic_cast<TFormOfLogin_Front*>(form);
        ASSERT_NE(login, nullptr);
        banner = login->UiLabel1->GetCaption();
        plat::test::PressKeys("Esc");
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunFrontDesk(TDisplayRule::Any), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // No OEM.INI: the default system name.
    EXPECT_EQ(banner, "KV-TALO");
    EXPECT_EQ(Application->GetTitle(), "KV-TALO");
    Application->ProcessMessages();   // the quit the routine asked for
    EXPECT_TRUE(Application->GetTerminated());
    EXPECT_EQ(out.find("logged in"), std::string::npos) << out;
    EXPECT_EQ(Application->GetMainForm(), nullptr);
}

// A database that can no longer be read when the sale screen opens (here: its file
// overwritten after the login) is said in the failed-query box, and the till ends as
// after a session.
TEST_F(AppMainRoutineInProcess, ADatabaseUnreadableAsTheSaleScreenOpensIsSaidAndTheTillEnds)
{
    namespace pt = plat::test;
    pt::AnswerNextDialog([this](TCustomForm*) {
        pt::PressKeys("F1");
        pt::TypeText("001");
        pt::PressKeys("F2");
        pt::TypeText("123\r");
        DBConnection->Close();
        for (const char* file : {"Data/KVDEMO.db", "Data/KVDEMO.db-wal", "Data/KVDEMO.db-shm"})
            std::remove((dir.Path() + file).c_str());
        dir.WriteFile("Data/KVDEMO.db", std::string(4096, 'x'));
    });
    pt::AnswerNextDialog(mrOk);
    EXPECT_EQ(RunFrontDesk(TDisplayRule::Any), 0);
    EXPECT_EQ(pt::PendingAnswers(), 0);
    const auto boxes = pt::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, String(kQueryFailureText) + "\rfile is not a database");
    EXPECT_EQ(boxes[0].caption, "错误信息");
    EXPECT_TRUE(Application->GetTerminated());
}

// Keys as the cashier presses them on the sale screen.
void Keys(std::initializer_list<Word> keys)
{
    for (Word vk : keys) {
        plat::InjectKey(vk, true);
        plat::InjectKey(vk, false);
    }
}
void Digits(const char* digits)
{
    for (const char* p = digits; *p; ++p)
        Keys({Word(*p)});
    Keys({VK_RETURN});
}

// What the cashier does next each time the main loop waits on the sale screen.
class CashierSteps {
public:
    explicit CashierSteps(std::vector<std::function<void()>> steps) : steps_(std::move(steps))
    {
        hook_ = plat::AddWaitHook([this] {
            TForm* sale = Application->GetMainForm();
            if (next_ >= steps_.size() || !sale || Screen->GetActiveForm() != sale)
                return false;
            steps_[next_++]();
            return true;
        });
    }
    ~CashierSteps() { plat::RemoveWaitHook(hook_); }
    size_t Done() const { return next_; }

private:
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
    Cardinal hook_ = 0;
};

TEST_F(AppMainRoutineInProcess, ASaleFromLoginToTheFiscalTicketAndOut)
{
    namespace pt = plat::test;
    dir.WriteFile("App_Ini/SysSet.Conf", "[FrontPrint1]\r\nPrintCount=FISCAL\r\n[FrontPrint2]\r\nPrintCount=Com1\r\n"
                                         "[FrontPrint3]\r\nPrintCount=PDF\r\n[FrontPrint4]\r\nPrintCount=1\r\n"
                                         "[DefaultJieSuanPiaoFlag]\r\nJieSuanPiaoFlag=1\r\n"
                                         "[DefaultJieSuanMoneyFlag]\r\nJieSuanMoneyFlag=1\r\n");
    pt::AnswerNextDialog([](TCustomForm*) {
        pt::PressKeys("F1");
        pt::TypeText("001");
        pt::PressKeys("F2");
        pt::TypeText("123\r");
    });
    String shownNumber, nextNumber;
    Integer linesLeft = -1;
    auto sale = [] { return dynamic_cast<TFormOfCurrSale*>(Application->GetMainForm()); };
    CashierSteps steps({
        // Two articles, one of them twice, then the checkout.
        [&] {
            shownNumber = sale()->Label26->GetCaption();
            Digits("8412340000374");
            Digits("6912340001118");
            Digits("8412340000374");
            Keys({VK_F12});
        },
        [&] {
            nextNumber = sale()->Label26->GetCaption();
            linesLeft = sale()->UpperGrid->GetRows();
            Keys({VK_ESCAPE});
        },
    });
    // The checkout: Enter in the cash field pays the amount due and confirms.
    pt::AnswerNextDialog([](TCustomForm*) { pt::PressKey(VK_RETURN); });
    pt::AnswerNextDialog(1);   // "Can Not Exit": Enter leaves
    EXPECT_EQ(RunFrontDesk(TDisplayRule::Any), 0);
    EXPECT_EQ(pt::PendingAnswers(), 0);

    const String prefix = String(DemoTerminalCode) + "20240101";
    EXPECT_EQ(shownNumber, prefix + "0001");
    EXPECT_EQ(nextNumber, prefix + "0002");
    EXPECT_EQ(linesLeft, 0);
    ASSERT_TRUE(ConnectDB());
    EXPECT_EQ(apptest::Query("Select SSaleDan, SSaleCount, SSaleMoney, SSaleZheMoney, SSaleMan, SDanFlag From KV_SALE_MAIN"),
              (apptest::Rows{{shownNumber, "3", "3.19", "3.19", "001", "0"}}));
    EXPECT_EQ(apptest::Query("Select DBarcode, DSaleCount, DTotal From KV_SALE_TABLE Order By DID"),
              (apptest::Rows{{"8412340000374", "2", "2.3"}, {"6912340001118", "1", "0.89"}}));
    const std::string journal = dir.ReadFile("FiscalPrinter.log");
    EXPECT_NE(journal.find("OpenTicket(84) OK"), std::string::npos) << journal;
    EXPECT_NE(journal.find("CloseTicket(1) OK"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("FAILED"), std::string::npos) << journal;
}

} // namespace
