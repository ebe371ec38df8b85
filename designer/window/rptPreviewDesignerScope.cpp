#include "designer/window/rptPreviewDesignerScope.h"

TrptDesignerRestrictions rptPreviewPageRestrictions(TrptDesignerRestrictions Program)
{
    // A prepared page is no report file: saving it is off as well, so that no template
    // is overwritten by one page of output.
    return Program + TrptDesignerRestrictions{drDontDeletePage,  drDontCreatePage,    drDontCreateReport,
                                              drDontLoadReport,  drDontSaveReport,    drDontPreviewReport,
                                              drDontEditVariables, drDontChangeReportOptions};
}

TrptPreviewDesignerScope::TrptPreviewDesignerScope() : saved_(CurrentDesigner())
{
    const TrptDesignerRestrictions program = saved_ ? saved_->GetRestrictions() : TrptDesignerRestrictions{};
    own_ = std::make_unique<TrptDesigner>(nullptr);   // becomes the current component
    own_->SetRestrictions(rptPreviewPageRestrictions(program));
}

TrptPreviewDesignerScope::~TrptPreviewDesignerScope()
{
    own_.reset();
    SetCurrentDesigner(saved_);
}
