// The debug log: a hidden window that collects time-stamped lines from start-up to
// shut-down (start, title, program file, auto-save changes, end), shown and hidden with
// the global hot key Alt+O; Alt+P switches auto-save on and off, and with auto-save on
// the lines are written at shut-down to DebugLog/<yyyymmddhhnnss>LogFile.log under the
// program directory.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <memory>

class TControl;
class TObject;
class TStrings;
class TForm;
class TGroupBox;
class TMemo;
class TTrackBar;
class Variant;
struct tagMSG;

// A text file named by its directory, its creation time "yyyymmddhhnnss" and ".log";
// every line is appended at once. Writing never reports a failure.
class TDebugLogFile {
public:
    // Raises "错误的路径，日志类对象不能被创建" when the directory (ending with a
    // separator) is missing and cannot be created.
    explicit TDebugLogFile(const String& directory);
    void WriteLine(const String& line);
    const String& GetFileName() const { return fileName_; }

private:
    String fileName_;
};

// A log sink writing finished lines into a memo or a list box and, optionally, a log
// file.
class TDebuglog {
public:
    // With a non-empty directory the lines also go to a TDebugLogFile there.
    TDebuglog(TControl* container, const String& logDirectory);
    virtual ~TDebuglog();

    // Prefixes the date and time, appends the separator, writes the line; answers its
    // index in the container.
    Integer Add(const String& line);

    Integer MaxLines = 3000;         // the container is cleared when a line lands here
    bool TimeStamp = true;
    bool UseSeparator = true;
    String SeparatorText = String(63, '=');
    TControl* Container = nullptr;
    std::unique_ptr<TDebugLogFile> LogFile;
    std::function<void(const String&)> OnLog;

protected:
    // Adds the line to the memo's lines or the list box's items and clears them when the
    // line landed at MaxLines or beyond; any other control raises "默认容器错误:" and its
    // class name.
    virtual Integer WriteToContainer(const String& line);
};

// The window, its lines and the hot keys; one instance lives from the module's start-up
// to its shut-down.
class TBaseDebug {
public:
    TBaseDebug();
    // Releases the window; runs Finish first when nobody did (a failed save is dropped).
    ~TBaseDebug();
    TBaseDebug(const TBaseDebug&) = delete;
    TBaseDebug& operator=(const TBaseDebug&) = delete;

    // The shut-down steps: logs the end time, gives the hot keys back and, with
    // auto-save on, saves the lines (raising when that fails). Runs once.
    void Finish();
    // Logs a value as text; when it has no text form, the conversion's message instead.
    void Log(const Variant& value);
    void Log(const String& value);
    // Writes the lines to <program directory>DebugLog/<now "yyyymmddhhnnss"><suffix>;
    // raises "保存Debug日志失败" when that fails.
    void SaveLog(const String& suffix);
    // The application-message hook: acts on Alt+O / Alt+P hot-key messages and passes
    // every message on.
    void AppMessage(tagMSG& msg, bool& handled);
    // Alt+O: shows or hides the window (the main form keeps the focus).
    void ToggleWindow();
    // Alt+P: switches auto-save and logs the new state.
    void ToggleAutoSave();
    bool GetAutoSave() const { return autoSave_; }
    // The memo's lines.
    TStrings& Lines() const;
    TForm* Window() const { return window_; }
    TMemo* Memo() const { return memo_; }
    TTrackBar* TrackBar() const { return trackBar_; }
    TDebuglog& DebugLog() const { return *log_; }

private:
    // The track bar moved: its position (50..255) becomes the window's alpha value.
    void TrackBarChange(TObject* sender);

    std::unique_ptr<TDebuglog> log_;
    TForm* window_ = nullptr;     // owns the memo, the group box and the track bar
    TMemo* memo_ = nullptr;
    TGroupBox* groupBox_ = nullptr;
    TTrackBar* trackBar_ = nullptr;
    uint16_t openAtom_ = 0;
    uint16_t autoLogAtom_ = 0;
    bool autoSave_ = false;
    bool hooked_ = false;
    std::function<void(tagMSG&, bool&)> previousHook_;   // chained, restored by Finish
    bool finished_ = false;
};

// The module's instance (null outside start-up..shut-down).
extern TBaseDebug* BaseDebug;
// Module start-up and shut-down: create the instance once / release it (a failed save
// at shut-down is reported and the shut-down goes on).
void StartBaseDebug();
void StopBaseDebug();
