/*
 * Checks the debug log at three levels: a log writing to a list box, the same log writing to a
 * file, and the debug window that owns a log, a memo and hot keys. A virtual clock fixes the time
 * stamps and the file names derived from them, so both can be compared exactly. The window's tests
 * toggle auto-save, by key or by call, and then end the object, because saving happens at
 * shutdown.
 */
#include "AppFixture.h"

#include "app/PMyBaseDebug.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

namespace {

using apptest::TempAppDir;

// Month, day, hour, minute and second are all single digits, so a missing leading zero would show
// in a stamp or a file name.
const TDateTime kMoment = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 0);

// Builds a message the way Windows posts a hot key: the atom as identifier, the modifiers in the
// low word of lParam and the key in the high word. MOD_ALT (1) with 'P' (0x50) gives 0x00500001.
MSG HotKey(const char* atomName, UINT modifiers, char key)
{
    MSG msg;
    msg.message = WM_HOTKEY;
    const ATOM atom = GlobalAddAtom(atomName);   // the same atom, one more reference
    // Gives back the reference just taken. The number in atom stays valid only while another
    // holder, such as the debug object, keeps its own reference.
    GlobalDeleteAtom(atom);
    msg.wParam = atom;
    msg.lParam = LPARAM(modifiers | (UINT(key) << 16));
    return msg;
}

// Hands the message straight to the debug object, which allows modifiers to be tried that no key
// press would deliver as a hot key. The handled flag must stay false, whatever the object does
// with the message.
void Press(TBaseDebug& debug, const char* atomName, char key, UINT modifiers = MOD_ALT)
{
    MSG msg = HotKey(atomName, modifiers, key);
    bool handled = false;
    debug.AppMessage(msg, handled);
    EXPECT_FALSE(handled);
}

TEST(AppDebugLog, LinesAreStampedSeparatedAndPassedOn)
{
    plat::VirtualClockScope clock(kMoment);
    TListBox list(nullptr);
    TStrings& lines = *list.GetItems();
    TDebuglog log(&list, "");
    std::vector<String> seen;
    log.OnLog = [&](const String& line) { seen.push_back(line); };
    EXPECT_EQ(log.Add("hello"), 0);
    // The separator belongs to the same list entry as the text, so the next Add answers index 1
    // and not 2.
    EXPECT_EQ(lines[0], "2024-03-05 09:07:03 hello\r\n" + String(63, '='));
    log.TimeStamp = false;
    log.UseSeparator = false;
    EXPECT_EQ(log.Add("plain"), 1);
    EXPECT_EQ(lines[1], "plain");
    // The callback receives the finished entry, stamp and separator included, exactly as it was
    // stored.
    EXPECT_EQ(seen, (std::vector<String>{lines[0], "plain"}));

    // A track bar has no lines to write to. The constructor accepts it, and the error comes with
    // the first Add, naming the control's class.
    TTrackBar other(nullptr);
    TDebuglog wrong(&other, "");
    try {
        wrong.Add("x");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "默认容器错误:TTrackBar");
    }
}

TEST(AppDebugLog, LogFileIsNamedByItsCreationTime)
{
    plat::VirtualClockScope clock(kMoment);
    TempAppDir dir;
    TListBox list(nullptr);
    TDebuglog log(&list, dir.Path() + "logs/");
    log.UseSeparator = false;
    log.Add("one");
    log.Add("二");
    ASSERT_TRUE(log.LogFile);
    EXPECT_EQ(log.LogFile->GetFileName(), dir.Path() + "logs/20240305090703.log");
    EXPECT_EQ(dir.ReadFile("logs/20240305090703.log"), "2024-03-05 09:07:03 one\r\n2024-03-05 09:07:03 二\r\n");

    // An ordinary file stands where a folder is needed, so the path below it cannot be created.
    dir.WriteFile("plain-file", "x");
    try {
        TDebugLogFile bad(dir.Path() + "plain-file/sub/");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "错误的路径，日志类对象不能被创建");
    }
}

TEST(AppDebugLog, WindowLogStartsWithThreeLinesAndClearsAtItsLimit)
{
    TBaseDebug debug;
    TStrings& lines = debug.Lines();
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_NE(lines[0].find(" 程序启动..."), String::npos);
    EXPECT_NE(lines[1].find(" 程序标题("), String::npos);
    EXPECT_NE(lines[2].find(" 程序名("), String::npos);
    EXPECT_NE(lines[2].find("/"), String::npos);
    EXPECT_FALSE(debug.Window()->GetVisible());
    EXPECT_EQ(debug.DebugLog().Container, debug.Memo());
    EXPECT_EQ(debug.DebugLog().MaxLines, 10000);
    EXPECT_FALSE(debug.DebugLog().UseSeparator);

    // The memo is cleared by the line that lands at the limit, that line included.
    debug.DebugLog().MaxLines = 5;
    debug.Log(String("four"));
    debug.Log(String("five"));
    EXPECT_EQ(lines.Count(), 5);
    // The three opening lines and two more fill the limit of 5. The sixth still answers index 5,
    // the place it was given, although the memo is empty afterwards.
    EXPECT_EQ(debug.DebugLog().Add("sixth"), 5);
    EXPECT_EQ(lines.Count(), 0);
    debug.Log(Variant(12.5));
    EXPECT_NE(lines[0].find(" 12.5"), String::npos);
}

TEST(AppDebugLog, TheWindowsMemoTakesTenThousandLinesAndTheNextClears)
{
    TBaseDebug debug;
    TDebuglog& log = debug.DebugLog();
    TStrings& lines = debug.Lines();
    log.TimeStamp = false;
    // Counting starts after the opening lines, so each text equals its own index and the last one
    // is "9999" at index 9999.
    for (Integer i = lines.Count(); i < 10000; ++i)
        ASSERT_EQ(log.Add(IntToStr(i)), i);
    EXPECT_EQ(lines.Count(), 10000);
    EXPECT_EQ(lines[9999], "9999");
    EXPECT_EQ(log.Add("the 10001st"), 10000);
    EXPECT_EQ(lines.Count(), 0);
}

TEST(AppDebugLog, AltOTogglesTheWindowAltPTheAutoSave)
{
    plat::test::PlatformScope platform;
    TBaseDebug debug;
    plat::test::PressKeys("Alt+O");
    EXPECT_TRUE(debug.Window()->GetVisible());
    plat::test::PressKeys("Alt+O");
    EXPECT_FALSE(debug.Window()->GetVisible());

    plat::test::PressKeys("Alt+P");
    EXPECT_TRUE(debug.GetAutoSave());
    const TStrings& lines = debug.Lines();
    // Each toggle writes two lines, the announcement and then the new state.
    EXPECT_NE(lines[lines.Count() - 2].find("当前自动保存的状态改为： "), String::npos);
    EXPECT_NE(lines[lines.Count() - 1].find(" True"), String::npos);
    plat::test::PressKeys("Alt+P");
    EXPECT_FALSE(debug.GetAutoSave());
    EXPECT_NE(lines[lines.Count() - 1].find(" False"), String::npos);

    // A hot-key message without Alt is passed on untouched.
    Press(debug, "Hot_AutoLog", 'P', MOD_CONTROL);
    // Auto-save was off before the message, so a wrongly accepted key would show as true here.
    EXPECT_FALSE(debug.GetAutoSave());
    EXPECT_EQ(debug.Window()->GetAlphaBlendValue(), 200);
    debug.TrackBar()->SetPosition(120);
    EXPECT_EQ(debug.Window()->GetAlphaBlendValue(), 120);
}

TEST(AppDebugLog, AutoSaveWritesTheLogAtShutDown)
{
    TempAppDir dir;
    plat::VirtualClockScope clock(kMoment);
    {
        TBaseDebug debug;
        debug.ToggleAutoSave();
        debug.Log(String("收银开始"));
    }
    const std::string saved = dir.ReadFile("DebugLog/20240305090703LogFile.log");
    EXPECT_NE(saved.find("收银开始"), std::string::npos);
    EXPECT_NE(saved.find("程序结束时间(2024-03-05 09:07:03)"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, which makes this a test for
    // the file's first line.
    EXPECT_EQ(saved.rfind("2024-03-05 09:07:03 程序启动...\r\n", 0), 0u);

    // One minute later the file name would end in 0803 instead of 0703, so the first block's file
    // cannot be mistaken for this one's.
    clock.Advance(60000);
    {
        TBaseDebug debug;
        debug.ToggleAutoSave();
        debug.ToggleAutoSave();
    }
    EXPECT_FALSE(FileExists(dir.Path() + "DebugLog/20240305090803LogFile.log"));
}

TEST(AppDebugLog, AFailedSaveAtShutDownIsReportedAndShutDownGoesOn)
{
    TempAppDir dir;
    plat::test::PlatformScope platform;
    dir.WriteFile("not-a-folder", "x");
    // The application path leads below an ordinary file, so the log folder cannot be made there.
    ApplicationState.AppPath = dir.Path() + "not-a-folder/";
    {
        TBaseDebug debug;
        debug.ToggleAutoSave();
        try {
            debug.Finish();
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "保存Debug日志失败");
        }
    }
    // The global object is set aside and put back at the end, because StopBaseDebug works on the
    // global pointer and leaves it null.
    TBaseDebug* global = BaseDebug;
    BaseDebug = new TBaseDebug();
    BaseDebug->ToggleAutoSave();
    // The answer must be queued first, since the failure is reported in a dialog that waits for
    // one. A direct Finish throws instead.
    plat::test::AnswerNextDialog(mrOk);
    EXPECT_NO_THROW(StopBaseDebug());
    EXPECT_EQ(BaseDebug, nullptr);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "保存Debug日志失败");
    BaseDebug = global;
}

} // namespace
