// The script debugger of the designer's code page: Run, Step, Stop, Run to cursor and
// breakpoints. The report script runs inside the designer's Preview command; before each
// statement the script calls the debugger's line hook, which holds the script at the line
// (the window keeps processing messages meanwhile) until the user runs, steps or stops.
// Without breakpoints Run goes through without holding; Step holds at every line.
#pragma once

#include "platform/core/Types.h"
#include "platform/rtti/Event.h"

#include <functional>

class TrptCodeText;
class TrptCustomDesigner;
class TrptDesignerPreview;
class TrptReport;
class TscScript;

// The running script as the debugger sees it.
class TrptDebuggedScript {
public:
    virtual ~TrptDebuggedScript() = default;
    // Attaches or detaches the debugger's line hook.
    virtual void SetLineHook(bool On) = 0;
    // Ends the run: the script and the report stop.
    virtual void Terminate() = 0;
    // The lines of the compiled script, and whether one holds a statement.
    virtual Integer LineCount() = 0;
    virtual bool IsExecutableLine(Integer Line) = 0;
};

// What the debugger asks of the window.
class TrptDebuggerHost {
public:
    virtual ~TrptDebuggerHost() = default;
    // Runs the report (the Preview command); returns when the run is over.
    virtual void RunReport() = 0;
    // The code page comes to the front.
    virtual void ShowCodePage() = 0;
    // The script is held at a line: the window is usable and processes messages while
    // Held stays true.
    virtual void HoldWhile(const bool& Held) = 0;
};

class TrptScriptDebugger {
public:
    // Code: the code page's text with its breakpoints, run-line marks and active line.
    TrptScriptDebugger(TrptCodeText& Code, TrptDebuggedScript& Script, TrptDebuggerHost& Host);

    // Starts the report, holding only at breakpoints; while held, goes on the same way
    // (to the end when no breakpoint is left).
    void Run();
    // Starts the report holding at the first line; while held, goes on to the next line.
    void Step();
    // Runs on to Line (a breakpoint that goes once it is reached or the run ends).
    void RunToCursor(Integer Line);
    // Ends the run; a held script is let go to stop.
    void Stop();
    void ToggleBreakPoint(Integer Line);

    // The line hook: the statement at Position ("line:column") is about to run.
    void LineReached(const String& Position);

    bool GetRunning() const { return running_; }
    bool GetStopped() const { return stopped_; }

    // Each time a run starts or ends, and each time the script is held or let go.
    std::function<void()> OnStateChange;

private:
    void Start(bool Hooked);
    void Changed();
    void Resume(bool Stepping);

    TrptCodeText& code_;
    TrptDebuggedScript& script_;
    TrptDebuggerHost& host_;
    bool running_ = false;
    bool step_ = false;
    bool stopped_ = false;
    bool firstTime_ = false;
};

// The report's script under the debugger: the hook goes on the script's OnRunLine, and
// Terminate stops the script and marks the report terminated.
class TrptReportDebugScript : public TrptDebuggedScript {
public:
    explicit TrptReportDebugScript(TrptReport* Report);
    ~TrptReportDebugScript() override;
    void SetDebugger(TrptScriptDebugger* Debugger) { debugger_ = Debugger; }

    void SetLineHook(bool On) override;
    void Terminate() override;
    Integer LineCount() override;
    bool IsExecutableLine(Integer Line) override;

private:
    void RunLine(TscScript* Sender, const String& UnitName, const String& Position);

    TrptReport* report_;
    TrptScriptDebugger* debugger_ = nullptr;
};

// The designer window as the debugger's host: the report runs through the window's
// Preview command; while the script is held the window is enabled and focused, and the
// application waits for messages (without spinning) until the script is let go, then the
// form that was active gets the focus back.
class TrptDesignerDebugHost : public TrptDebuggerHost {
public:
    TrptDesignerDebugHost(TrptCustomDesigner* Designer, TrptDesignerPreview* Preview);

    void RunReport() override;
    void ShowCodePage() override;
    void HoldWhile(const bool& Held) override;

    // Each time the script is held (the watch list updates its values).
    TNotifyEvent OnHold;

private:
    TrptCustomDesigner* designer_;
    TrptDesignerPreview* preview_;
};
