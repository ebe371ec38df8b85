// The report's side of its preview: linking one and passing it status texts.
#include "report/rptCustomPreview.h"
#include "report/rptReport.h"

void TrptReport::SetPreview(TrptCustomPreview* Value)
{
    if (preview_ == Value) return;
    if (preview_) preview_->ReportUnlinked();
    preview_ = Value;
    if (!preview_) return;
    preview_->Report = this;
    preview_->PreviewPages = GetPreviewPages();
    preview_->InitPreview();
}

void TrptReport::SetProgressMessage(const String& Text, bool SecondPanel)
{
    if (preview_) preview_->SetStatusText(SecondPanel ? 1 : 0, Text);
}
