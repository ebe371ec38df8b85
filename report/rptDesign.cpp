#include "report/rptDesign.h"

#include "platform/core/Lists.h"
#include "report/rptReport.h"

TrptCustomDesigner::TrptCustomDesigner(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner)
    : TForm(AOwner), report_(Report), previewDesigner_(PreviewDesigner), objects_(std::make_unique<TList>()),
      selectedObjects_(std::make_unique<TList>())
{
}

TrptCustomDesigner::~TrptCustomDesigner() = default;

void TrptCustomDesigner::SetModified(bool Value)
{
    modified_ = Value;
    if (Value && report_) report_->Modified = true;
}
