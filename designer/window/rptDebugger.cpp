/*
 * Runs a report with its script under control of the code page. Start does not return until the
 * report run is over; meanwhile the script's line hook leads to LineReached, which holds the
 * script by waiting in the host's message loop. The user's next command arrives inside that loop,
 * nested in the run it controls, and clears stopped_, which the loop watches by reference. The
 * script then goes on when the command returns. The classes at the end tie this logic to the real
 * report script and the designer window.
 */
#include "designer/window/rptDebugger.h"

#include "designer/tools/rptCodeText.h"
#include "designer/window/rptDesignerPreview.h"
#include "platform/core/StringList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "report/rptDesign.h"
#include "report/rptReport.h"
#include "script/Languages.h"
#include "script/Script.h"

namespace {

// The condition of the breakpoint that Run to cursor sets.
const char* const kCursorBreakPoint = "F4";

} // namespace

TrptScriptDebugger::TrptScriptDebugger(TrptCodeText& Code, TrptDebuggedScript& Script, TrptDebuggerHost& Host)
    : code_(Code), script_(Script), host_(Host)
{
}

void TrptScriptDebugger::Run()
{
    // A new run gets the line hook only if there are breakpoints; otherwise the script runs
    // without calling the debugger.
    if (running_)
        Resume(false);
    else
        Start(code_.BreakPointCount() > 0);
}

void TrptScriptDebugger::Step()
{
    if (running_)
        Resume(true);
    else
        Start(true);
}

void TrptScriptDebugger::RunToCursor(Integer Line)
{
    // The breakpoint has to be set before Resume, which takes the hook off when it finds no
    // breakpoints. Its condition text is the mark by which LineReached knows it.
    code_.AddBreakPoint(Line, kCursorBreakPoint);
    if (running_)
        Resume(false);
    else
        Start(true);
}

void TrptScriptDebugger::Stop()
{
    // The hook goes first so that no further line can hold the script while it ends. Clearing
    // stopped_ then releases a held script; running_ stays true until Start unwinds.
    script_.SetLineHook(false);
    script_.Terminate();
    stopped_ = false;
    Changed();
}

void TrptScriptDebugger::ToggleBreakPoint(Integer Line)
{
    code_.ToggleBreakPoint(Line, String());
}

void TrptScriptDebugger::Resume(bool Stepping)
{
    step_ = Stepping;
    // With nothing left to hold at, the script runs to its end undisturbed.
    if (!Stepping && code_.BreakPointCount() == 0) script_.SetLineHook(false);
    // This only lets the wait in HoldWhile end; the script itself continues after the calling
    // command has returned to the message loop.
    stopped_ = false;
    Changed();
}

void TrptScriptDebugger::Changed()
{
    if (OnStateChange) OnStateChange();
}

void TrptScriptDebugger::Start(bool Hooked)
{
    script_.SetLineHook(Hooked);
    running_ = true;
    firstTime_ = true;
    // The cleanup sits in a destructor so that it also happens when RunReport throws. The flags
    // are reset before Changed, so listeners see the run as ended, and a cursor breakpoint that
    // was not reached is removed.
    struct RunEnd {
        TrptScriptDebugger* d;
        ~RunEnd()
        {
            d->running_ = false;
            d->stopped_ = false;
            d->script_.SetLineHook(false);
            d->code_.DeleteTemporaryBreakPoints();
            d->code_.SetActiveLine(-1);
            d->Changed();
        }
    } runEnd{this};
    Changed();
    host_.RunReport();
}

void TrptScriptDebugger::LineReached(const String& Position)
{
    const TPoint at = ScriptPosToPoint(Position);
    const Integer line = at.Y;
    if (!step_ && code_.BreakPointCount() > 0 && !code_.IsBreakPoint(line)) return;
    host_.ShowCodePage();
    // Deleted before the hold, so that Resume counts only the breakpoints that remain: if this was
    // the last one, Run lets the script go to its end.
    if (code_.GetBreakPointCondition(line) == kCursorBreakPoint) code_.DeleteBreakPoint(line);
    // The marks for executable lines are set at the first hold of a run, so a run that does not
    // hold skips this pass. Script lines count from 1.
    if (firstTime_) {
        const Integer count = script_.LineCount();
        for (Integer i = 1; i <= count; ++i) code_.SetRunLine(i, script_.IsExecutableLine(i));
        firstTime_ = false;
    }
    code_.SetActiveLine(line);
    code_.SetPos(at.X, line);
    stopped_ = true;
    Changed();
    // The flag is passed by reference, not by value, because Resume and Stop change it while this
    // call is still waiting.
    host_.HoldWhile(stopped_);
}

// ---- the report's script ----------------------------------------------------------------------

TrptReportDebugScript::TrptReportDebugScript(TrptReport* Report) : report_(Report)
{
}

TrptReportDebugScript::~TrptReportDebugScript()
{
    // The hook captures this object, so it must not stay on the script afterwards. The report has
    // to outlive this object for the same reason.
    SetLineHook(false);
}

void TrptReportDebugScript::SetLineHook(bool On)
{
    if (!On) {
        report_->GetScript()->OnRunLine = nullptr;
        return;
    }
    report_->GetScript()->OnRunLine = [this](TscScript* Sender, const String& UnitName, const String& Position) {
        RunLine(Sender, UnitName, Position);
    };
}

void TrptReportDebugScript::Terminate()
{
    report_->GetScript()->Terminate();
    report_->SetTerminated(true);
}

Integer TrptReportDebugScript::LineCount()
{
    return report_->GetScript()->GetLines()->Count();
}

bool TrptReportDebugScript::IsExecutableLine(Integer Line)
{
    return report_->GetScript()->IsExecutableLine(Line, String());
}

void TrptReportDebugScript::RunLine(TscScript*, const String& UnitName, const String& Position)
{
    // Only the report's own script is shown on the code page.
    if (debugger_ && UnitName.empty()) debugger_->LineReached(Position);
}

// ---- the window as host -----------------------------------------------------------------------

TrptDesignerDebugHost::TrptDesignerDebugHost(TrptCustomDesigner* Designer, TrptDesignerPreview* Preview)
    : designer_(Designer), preview_(Preview)
{
}

void TrptDesignerDebugHost::RunReport()
{
    preview_->Run();
}

void TrptDesignerDebugHost::ShowCodePage()
{
    // No page selected means the code page is showing.
    if (designer_->GetPage()) designer_->SetPage(nullptr);
}

// Held is read again after each message. The wait also ends when the application terminates, even
// if Held is still true.
void TrptDesignerDebugHost::HoldWhile(const bool& Held)
{
    // Taken before the focus moves to the designer, so that it can be given back afterwards.
    TForm* active = Screen->GetActiveForm();
    // A modal preview or dialog disables the window below it without changing its
    // Enabled property, so the window itself is enabled while the script is held, and
    // disabled again for the modal form when the script goes on.
    designer_->SetEnabled(true);
    const HWND window = designer_->GetHandle();
    const bool disabledByModal = !IsWindowEnabled(window);
    if (disabledByModal) EnableWindow(window, TRUE);
    if (designer_->CanFocus()) designer_->SetFocus();
    if (OnHold) OnHold(designer_);
    while (Held && !Application->GetTerminated()) Application->HandleMessage();
    // The messages handled during the hold may have destroyed the window, hence the IsWindow test.
    if (disabledByModal && IsWindow(window)) EnableWindow(window, FALSE);
    if (active && active != designer_ && active->CanFocus()) active->SetFocus();
}
