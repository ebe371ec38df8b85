// The report's side of its preview: linking one, passing it status texts, and showing
// the prepared pages in a preview window of the report's own.
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "report/rptCustomPreview.h"
#include "report/rptEngine.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewWindow.h"
#include "report/rptProgress.h"
#include "report/rptReport.h"

void TrptReport::SetPreview(TrptCustomPreview* Value)
{
    if (preview_ == Value) return;
    // A preview another report has linked since is that report's now.
    if (preview_ && preview_->Report == this) preview_->ReportUnlinked();
    if (previewComponent_) previewComponent_->RemoveFreeNotification(this);
    preview_ = Value;
    // A preview control may be linked by several reports, and freed by its own form:
    // each of them hears of it and forgets the link.
    previewComponent_ = dynamic_cast<TComponent*>(Value);
    if (previewComponent_) previewComponent_->FreeNotification(this);
    if (!preview_) return;
    preview_->Report = this;
    preview_->PreviewPages = GetPreviewPages();
    preview_->InitPreview();
}

void TrptReport::SetProgressMessage(const String& Text, bool SecondPanel)
{
    if (engineOptions_->GetThreadSafe()) return;
    // While a run shows its progress in a window of its own, the text goes there too.
    if (progressForm_ && oldStyleProgress_ && showProgress_ && engine_ && engine_->Running)
        progressForm_->SetMessage(Text);
    if (preview_) preview_->SetStatusText(SecondPanel ? 1 : 0, Text);
    Application->ProcessMessages();
}

void TrptReport::ShowReport(bool ClearPrevious)
{
    if (ClearPrevious) GetPreviewPages()->Clear();
    if (oldStyleProgress_) {
        if (PrepareReport(false)) ShowPreparedReport();
        return;
    }
    if (!prepareTimer_) {
        prepareTimer_ = new TTimer(this);
        prepareTimer_->SetInterval(50);
        prepareTimer_->OnTimer = TNotifyEvent(this, &TrptReport::PrepareTimerTick);
    }
    prepareTimer_->SetEnabled(true);
    ShowPreparedReport();
}

void TrptReport::PrepareTimerTick(TObject*)
{
    prepareTimer_->SetEnabled(false);
    PrepareReport(false);
}

void TrptReport::ShowPreparedReport()
{
    PreviewWindow = nullptr;
    if (preview_) {
        preview_->Report = this;
        preview_->PreviewPages = GetPreviewPages();
        preview_->InitPreview();
        return;
    }
    auto* form = new TrptPreviewForm(Application);
    SetPreview(form->Preview);
    PreviewWindow = form;
    form->SetupFromReport();
    if (OnPreview) OnPreview(form);
    TrptPreviewOptions* options = GetPreviewOptions();
    if (options->GetMaximized()) form->SetPosition(poDesigned);
    if (options->GetModal()) {
        try {
            form->ShowModal();
        } catch (...) {
            delete form;
            throw;
        }
        delete form;
        return;
    }
    form->FreeOnClose = true;
    form->Show();
}
