// While the designer window edits a prepared page from the preview, a designer component
// of its own is the current one: the program's restrictions together with a fixed set
// that keeps the window to that page (no report created, opened, saved or run, no page
// created or deleted, no variables or report options), also when the program frees its
// component meanwhile. The program's component is the current one again when the scope
// ends, unless it was freed: then there is none.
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
    // The program's own restrictions, without the fixed set of the prepared-page editor.
    TrptDesignerRestrictions GetProgramRestrictions() const { return program_; }

private:
    TrptDesignerRestrictions program_;
    // The program's component, by its handle: it may be freed while the scope lasts.
    Cardinal saved_;
    std::unique_ptr<TrptDesigner> own_;
};
