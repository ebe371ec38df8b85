// What a report and its prepared pages ask of the preview showing them. The preview
// control implements it; the report and the pointer handling of the pages know only
// this, so they work (and are tested) without any window.
#pragma once

#include "platform/core/Types.h"

class TrptReport;
class TrptCustomPreviewPages;

class TrptCustomPreview {
public:
    virtual ~TrptCustomPreview() = default;

    // The report links the preview (its Preview writer) or shows prepared pages in it.
    virtual void InitPreview() = 0;
    // Pages are being replaced: the views paint only their background meanwhile.
    virtual void LockPreview() = 0;
    virtual void UnlockPreview() = 0;
    // Prepares the report again in place (a drill-down group was opened or closed),
    // keeping the page and the scroll position.
    virtual void ReprepareReport() = 0;
    // Called by the report while it prepares pages.
    virtual void ProgressStarted() = 0;
    virtual void ProgressStep(Integer PageIndex) = 0;
    virtual void ProgressStopped() = 0;

    virtual Integer GetShownPage() const = 0;
    virtual void SetShownPage(Integer Value) = 0;
    // Scrolls the main view to the top of page PageN (1-based) plus Top report units.
    virtual void ScrollToPosition(Integer PageN, Integer Top) = 0;
    // A report object's hint under the pointer (shown as the preview's hint), or none.
    virtual void ShowObjectHint(const String& Hint) = 0;
    virtual void HideObjectHint() = 0;
    // The texts of the preview's status panels (0 and 1); empty clears them.
    virtual void SetStatusText(Integer Panel, const String& Text) = 0;
    // The pages changed in place (a click handler edited one): draw them again.
    virtual void RepaintPages() = 0;
    // The report unlinks this preview (it links another, or it is going away).
    virtual void ReportUnlinked()
    {
        Report = nullptr;
        PreviewPages = nullptr;
    }

    TrptReport* Report = nullptr;
    TrptCustomPreviewPages* PreviewPages = nullptr;
    // The hint of a report object under the pointer becomes the preview's hint.
    bool UseReportHints = true;
};

// A job over the prepared pages (printing, exporting) locks the preview showing them, if
// there is one, so that it neither paints nor takes clicks on pages being built and
// dropped meanwhile; it is unlocked when the job ends, however it ends.
class TrptPreviewLock {
public:
    explicit TrptPreviewLock(TrptCustomPreview* Preview) : preview_(Preview)
    {
        if (preview_) {
            preview_->LockPreview();
            preview_->RepaintPages();
        }
    }
    ~TrptPreviewLock()
    {
        if (!preview_) return;
        try {
            preview_->UnlockPreview();
        } catch (...) {
            // The job's own outcome is what its caller hears of.
        }
    }
    TrptPreviewLock(const TrptPreviewLock&) = delete;
    TrptPreviewLock& operator=(const TrptPreviewLock&) = delete;

private:
    TrptCustomPreview* preview_;
};
