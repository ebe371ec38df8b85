#include "report/rptEngine.h"

#include "platform/core/Lists.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"

TrptCustomEngine::TrptCustomEngine(TrptReport* AReport) : report_(AReport), notifyList_(std::make_unique<TList>())
{
}

TrptCustomEngine::~TrptCustomEngine() = default;

bool TrptCustomEngine::GetDoublePass() const
{
    return report_ && report_->GetEngineOptions()->GetDoublePass();
}

TrptCustomEngine* TrptCustomOutline::GetEngine() const
{
    return previewPages_ ? previewPages_->Engine : nullptr;
}

TrptCustomPreviewPages::TrptCustomPreviewPages(TrptReport* AReport) : report_(AReport)
{
}

TrptCustomPreviewPages::~TrptCustomPreviewPages() = default;
