#include "designer/window/rptPreviewDesignerScope.h"

TrptDesignerRestrictions rptPreviewPageRestrictions(TrptDesignerRestrictions Program)
{
    // A prepared page is no report file: saving it is off as well, so that no template
    // is overwritten by one page of output.
    return Program + TrptDesignerRestrictions{drDontDeletePage,  drDontCreatePage,    drDontCreateReport,
                                              drDontLoadReport,  drDontSaveReport,    drDontPreviewReport,
                                              drDontEditVariables, drDontChangeReportOptions};
}

TrptPreviewDesignerScope::TrptPreviewDesignerScope() : saved_(HandleOf(CurrentDesigner()))
{
    const TrptDesigner* program = CurrentDesigner();
    const TrptDesignerRestrictions restrictions = program ? program->GetRestrictions() : TrptDesignerRestrictions{};
    own_ = std::make_unique<TrptDesigner>(nullptr);   // becomes the current component
    own_->SetRestrictions(rptPreviewPageRestrictions(restrictions));
    HoldCurrentDesigner(true);
}

TrptPreviewDesignerScope::~TrptPreviewDesignerScope()
{
    HoldCurrentDesigner(false);
    own_.reset();
    SetCurrentDesigner(dynamic_cast<TrptDesigner*>(ObjectOf(saved_)));
}
