// A preview that records what the report and its prepared pages ask of it: links,
// locks, the shown page, scrolling, hints, status texts and repaints; preparing again
// runs the report.
#pragma once

#include "platform/core/Types.h"
#include "report/rptCustomPreview.h"
#include "report/rptReport.h"

class RecordingPreview : public TrptCustomPreview {
public:
    void InitPreview() override { ++inits; }
    void LockPreview() override { locked = true; }
    void UnlockPreview() override { locked = false; }
    void ReprepareReport() override
    {
        ++reprepared;
        Report->PrepareReport();
    }
    void ProgressStarted() override {}
    void ProgressStep(Integer) override {}
    void ProgressStopped() override {}
    Integer GetShownPage() const override { return shown; }
    void SetShownPage(Integer Value) override { shown = Value; }
    void ScrollToPosition(Integer PageN, Integer Top) override { scrolled = Point(PageN, Top); }
    void ShowObjectHint(const String& Hint) override { hint = Hint, hintShown = true; }
    void HideObjectHint() override { hintShown = false; }
    void SetStatusText(Integer Panel, const String& Text) override
    {
        status[Panel] = Text;
        ++statusCalls;
    }
    void RepaintPages() override { ++repaints; }

    Integer inits = 0, reprepared = 0, repaints = 0, statusCalls = 0;
    Integer shown = 1;
    TPoint scrolled{-1, -1};
    String hint;
    bool hintShown = false;
    bool locked = false;
    String status[2];
};
