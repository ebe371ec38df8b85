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
    program_ = program ? program->GetRestrictions() : TrptDesignerRestrictions{};
    own_ = std::make_unique<TrptDesigner>(nullptr);   // becomes the current component
    own_->SetRestrictions(rptPreviewPageRestrictions(program_));
    // New text objects of the page look as the program's would.
    if (program) {
        own_->SetDefaultFont(program->GetDefaultFont());
        own_->SetRTLLanguage(program->GetRTLLanguage());
        own_->SetMemoParentFont(program->GetMemoParentFont());
    }
    HoldCurrentDesigner(true);
}

TrptPreviewDesignerScope::~TrptPreviewDesignerScope()
{
    HoldCurrentDesigner(false);
    own_.reset();
    SetCurrentDesigner(dynamic_cast<TrptDesigner*>(ObjectOf(saved_)));
}
