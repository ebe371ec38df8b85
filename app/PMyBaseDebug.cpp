/*
 * Gathers log lines in a memo on its own window and acts on two global hot keys that arrive
 * through the application's message hook. StartBaseDebug builds the instance; its Log calls go
 * through TDebuglog, which stamps each line and puts it in the memo. StopBaseDebug runs Finish and
 * releases the instance. Finish gives back what the constructor took from the system and from
 * Application, so the two must be changed together. The window's TDebuglog is made without a log
 * file, so its lines reach the disk through SaveLog instead.
 */
#include "app/PMyBaseDebug.h"

#include "app/UnitOfPubFunc.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

#include <cstdio>
#include <fstream>

TBaseDebug* BaseDebug = nullptr;

namespace {

constexpr Integer kWindowLines = 10000;

// The program directory the log is saved under: the application's once the main routine
// knows it, the program file's before.
String ProgramDirectory()
{
    return ApplicationState.AppPath.empty() ? GetAppPath() : ApplicationState.AppPath;
}

String ProgramFileName()
{
    if (Application && !Application->GetExeName().empty())
        return Application->GetExeName();
    return GetAppPath() + "talo-front";
}

} // namespace

// ---- TDebugLogFile -----------------------------------------------------------------------

TDebugLogFile::TDebugLogFile(const String& directory)
{
    if (!DirectoryExists(directory) && !ForceDirectories(directory))
        throw EInOutError("错误的路径，日志类对象不能被创建");
    fileName_ = directory + FormatDateTime("yyyymmddhhnnss", Now()) + ".log";
    // The temporary stream creates the file empty, or empties one already there, and closes it at
    // once; WriteLine reopens it by name.
    std::ofstream(plat::NativePath(fileName_), std::ios::binary | std::ios::trunc);
}

void TDebugLogFile::WriteLine(const String& line)
{
    // Opened and closed again for each line, so no handle stays open between calls. A file that
    // cannot be opened drops the line.
    std::ofstream out(plat::NativePath(fileName_), std::ios::binary | std::ios::app);
    if (out)
        out << line << "\r\n";
}

// ---- TDebuglog -----------------------------------------------------------------------------

TDebuglog::TDebuglog(TControl* container, const String& logDirectory) : Container(container)
{
    if (!logDirectory.empty())
        LogFile = std::make_unique<TDebugLogFile>(logDirectory);
}

TDebuglog::~TDebuglog() = default;

Integer TDebuglog::Add(const String& line)
{
    String text = line;
    if (TimeStamp)
        text = DateTimeToStr(Now()) + " " + text;
    if (UseSeparator)
        text += "\r\n" + SeparatorText;
    // The container comes first: when it raises, neither the file nor OnLog gets the line.
    // Otherwise all three get the same finished text.
    const Integer index = WriteToContainer(text);
    if (LogFile)
        LogFile->WriteLine(text);
    if (OnLog)
        OnLog(text);
    return index;
}

Integer TDebuglog::WriteToContainer(const String& line)
{
    TStrings* lines = nullptr;
    if (auto* memo = dynamic_cast<TCustomMemo*>(Container))
        lines = memo->GetLines();
    else if (auto* list = dynamic_cast<TCustomListBox*>(Container))
        lines = list->GetItems();
    else
        throw EInvalidOperation(String("默认容器错误:") + (Container ? Container->ClassName() : String("nil")));
    const Integer index = lines->Add(line);
    // Indexes count from 0, so with MaxLines at 10000 the line landing at index 10000 empties the
    // container, itself included, and the index answered then points at nothing.
    if (index >= MaxLines)
        lines->Clear();
    return index;
}

// ---- TBaseDebug ----------------------------------------------------------------------------

TBaseDebug::TBaseDebug()
{
    // Without an owner no other component releases the window, so the destructor must.
    window_ = new TForm(nullptr);
    window_->SetCaption("Talo Debug Log");
    window_->SetFormStyle(fsStayOnTop);
    window_->SetPosition(poScreenCenter);
    window_->SetAlphaBlend(false);
    window_->SetBounds(0, 0, 430, 300);

    memo_ = new TMemo(window_);
    memo_->SetParent(window_);
    memo_->SetAlign(alClient);
    memo_->SetScrollBars(ssVertical);
    memo_->SetWordWrap(true);

    log_ = std::make_unique<TDebuglog>(memo_, String());
    log_->UseSeparator = false;
    log_->MaxLines = kWindowLines;

    groupBox_ = new TGroupBox(window_);
    groupBox_->SetParent(window_);
    groupBox_->SetCaption("透明度");
    groupBox_->SetHeight(40);
    groupBox_->SetAlign(alBottom);
    trackBar_ = new TTrackBar(window_);
    trackBar_->SetParent(groupBox_);
    trackBar_->SetAlign(alClient);
    trackBar_->SetMax(255);
    trackBar_->SetMin(50);
    trackBar_->SetPosition(200);
    trackBar_->SetTickStyle(tsNone);
    trackBar_->OnChange = TNotifyEvent([this](TObject* sender) { TrackBarChange(sender); });
    // OnChange was set after the position, so the starting alpha value of 200 is passed on by
    // hand.
    TrackBarChange(trackBar_);

    // The atoms serve as hot-key ids: WM_HOTKEY carries the id in wParam, and AppMessage tells the
    // two keys apart by it.
    openAtom_ = GlobalAddAtom("Hot_OpenFrom");
    autoLogAtom_ = GlobalAddAtom("Hot_AutoLog");
    const HWND appWindow = Application ? Application->GetHandle() : nullptr;
    // A key another program holds already stays with it: registration fails silently.
    RegisterHotKey(appWindow, openAtom_, MOD_ALT, 'O');
    RegisterHotKey(appWindow, autoLogAtom_, MOD_ALT, 'P');
    if (Application) {
        // The new hook captures this, so Finish must put the earlier one back before the object
        // goes.
        previousHook_ = Application->OnMessage.Function();
        Application->OnMessage = [this](TMsg& msg, bool& handled) {
            AppMessage(msg, handled);
            if (previousHook_)
                previousHook_(msg, handled);
        };
        hooked_ = true;
    }

    Log(String("程序启动..."));
    Log(Format("程序标题(%s)", {Application ? Application->GetTitle() : String()}));
    Log(Format("程序名(%s)", {ProgramFileName()}));
}

void TBaseDebug::Finish()
{
    if (finished_)
        return;
    // Set before the steps: when SaveLog raises, the destructor's call returns early instead of
    // giving back the keys and atoms a second time.
    finished_ = true;
    Log(Format("程序结束时间(%s)", {DateTimeToStr(Now())}));
    const HWND appWindow = Application ? Application->GetHandle() : nullptr;
    UnregisterHotKey(appWindow, openAtom_);
    UnregisterHotKey(appWindow, autoLogAtom_);
    GlobalDeleteAtom(openAtom_);
    GlobalDeleteAtom(autoLogAtom_);
    if (hooked_ && Application) {
        if (previousHook_)
            Application->OnMessage = previousHook_;
        else
            Application->OnMessage = nullptr;
    }
    hooked_ = false;
    // Saving comes last because it may raise: by then the keys, the atoms and the hook are given
    // back, and the end time logged above is among the saved lines.
    if (autoSave_)
        SaveLog("LogFile.log");
}

TBaseDebug::~TBaseDebug()
{
    try {
        Finish();
    } catch (const Exception&) {
        // Only StopBaseDebug reports a failed save; a plain release drops it.
    }
    delete window_;
}

TStrings& TBaseDebug::Lines() const
{
    return *memo_->GetLines();
}

void TBaseDebug::Log(const String& value)
{
    log_->Add(value);
}

void TBaseDebug::Log(const Variant& value)
{
    String text;
    try {
        text = VarToStr(value);
    } catch (const Exception& e) {
        text = e.Message();
    }
    log_->Add(text);
}

void TBaseDebug::SaveLog(const String& suffix)
{
    try {
        const String dir = ProgramDirectory() + "DebugLog/";
        // The empty message never gets out: the handler below replaces it with the one text
        // callers see.
        if (!ForceDirectories(dir))
            throw EInOutError("");
        memo_->GetLines()->SaveToFile(dir + FormatDateTime("yyyymmddhhnnss", Now()) + suffix);
    } catch (const Exception&) {
        throw EInOutError("保存Debug日志失败");
    }
}

void TBaseDebug::AppMessage(tagMSG& msg, bool& handled)
{
    (void)handled;   // every message goes on unchanged
    // The low word of lParam holds the modifier keys that were down.
    if (msg.message != WM_HOTKEY || (LOWORD(msg.lParam) & MOD_ALT) == 0)
        return;
    if (Integer(msg.wParam) == openAtom_)
        ToggleWindow();
    else if (Integer(msg.wParam) == autoLogAtom_)
        ToggleAutoSave();
}

void TBaseDebug::ToggleWindow()
{
    if (!window_)
        return;
    window_->SetVisible(!window_->GetVisible());
    if (Application && Application->GetMainForm())
        Application->GetMainForm()->SetFocus();
}

void TBaseDebug::ToggleAutoSave()
{
    autoSave_ = !autoSave_;
    Log(String("当前自动保存的状态改为： "));
    Log(BoolToStr(autoSave_, true));
}

void TBaseDebug::TrackBarChange(TObject*)
{
    // The clamp keeps the value within a Byte, where 256 would wrap to 0; the track bar's own
    // range is 50 to 255.
    window_->SetAlphaBlendValue(Byte(Max(0, Min(255, trackBar_->GetPosition()))));
}

void StartBaseDebug()
{
    if (!BaseDebug)
        BaseDebug = new TBaseDebug();
}

void StopBaseDebug()
{
    std::unique_ptr<TBaseDebug> debug(BaseDebug);
    // Cleared before Finish, so the global never points to an instance being taken down; the local
    // pointer releases it at the end, also after a failed save.
    BaseDebug = nullptr;
    if (!debug)
        return;
    try {
        debug->Finish();
    } catch (const Exception& e) {
        // Shut-down goes on: the log could not be kept, and the user is told so.
        std::fprintf(stderr, "talo: %s\n", AnsiToUtf8(e.Message()).c_str());
        MessageBox(nullptr, e.Message().c_str(), "错误信息", MB_ICONERROR);
    }
}
