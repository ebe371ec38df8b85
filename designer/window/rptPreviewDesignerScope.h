// While the designer window edits a prepared page from the preview, a designer component
// of its own is the current one: the program's restrictions together with a fixed set
// that keeps the window to that page (no report created, opened, saved or run, no page
// created or deleted, no variables or report options). The program's component is the
// current one again when the scope ends.
#pragma once

#include "designer/window/rptDesgn.h"

#include <memory>

// The restrictions of the prepared-page editor on top of the program's.
TrptDesignerRestrictions rptPreviewPageRestrictions(TrptDesignerRestrictions Program);

class TrptPreviewDesignerScope {
public:
    TrptPreviewDesignerScope();
    ~TrptPreviewDesignerScope();
    TrptPreviewDesignerScope(const TrptPreviewDesignerScope&) = delete;
    TrptPreviewDesignerScope& operator=(const TrptPreviewDesignerScope&) = delete;

private:
    TrptDesigner* saved_;
    std::unique_ptr<TrptDesigner> own_;
};
