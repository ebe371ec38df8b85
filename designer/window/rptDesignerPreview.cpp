#include "designer/window/rptDesignerPreview.h"

#include "designer/surface/rptUndoBuffer.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/Exceptions.h"
#include "report/rptDesign.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptVariables.h"
#include "script/Languages.h"
#include "script/Script.h"


namespace {

// What a run from the designer changes on the report besides its content, kept to be
// given back.
class TPreviewSettings {
public:
    explicit TPreviewSettings(TrptReport* Report)
        : report_(Report), preview_(Report->GetPreview()), modal_(Report->GetPreviewOptions()->GetModal()),
          mdiChild_(Report->GetPreviewOptions()->GetMDIChild()),
          destroyForms_(Report->GetEngineOptions()->GetDestroyForms())
    {
        variables_.Assign(Report->GetVariables());
    }
    void Restore()
    {
        report_->SetPreview(preview_);
        report_->GetPreviewOptions()->SetModal(modal_);
        report_->GetPreviewOptions()->SetMDIChild(mdiChild_);
        report_->GetEngineOptions()->SetDestroyForms(destroyForms_);
        report_->GetVariables()->Assign(&variables_);
    }

private:
    TrptReport* report_;
    TrptCustomPreview* preview_;
    bool modal_, mdiChild_, destroyForms_;
    TrptVariables variables_;
};

} // namespace

TrptDesignerPreview::TrptDesignerPreview(TrptCustomDesigner* Designer, TrptUndoBuffer* Undo,
                                         TrptSyntaxMemo* CodeWindow)
    : designer_(Designer), undo_(Undo), codeWindow_(CodeWindow)
{
}

bool TrptDesignerPreview::Run()
{
    if (!rptDesignerAllows(drDontPreviewReport)) return false;
    if (OnBeforeRun) OnBeforeRun(designer_);
    TrptReport* report = designer_->GetReport();
    report->SetScriptText(codeWindow_->GetLines());
    if (!report->PrepareScript()) {
        const TPoint at = ScriptPosToPoint(report->GetScript()->ErrorPosition);
        designer_->SetPage(nullptr);
        codeWindow_->SetPos(at.X, at.Y);
        codeWindow_->SetErrorText(report->GetScript()->ErrorText);
        return false;
    }
    Integer pageIndex = -1;
    for (Integer i = 0; i < report->GetPagesCount(); ++i)
        if (report->GetPages(i) == designer_->GetPage()) pageIndex = i;

    TPreviewSettings saved(report);
    undo_->AddUndo(report);
    report->SetPreview(nullptr);
    report->GetPreviewOptions()->SetModal(true);
    report->GetEngineOptions()->SetDestroyForms(false);
    report->GetPreviewOptions()->SetMDIChild(false);
    if (OnRunStart) OnRunStart(designer_);
    // A dialog page's form leaves the window: the run shows it on its own.
    designer_->ResetSelection();
    try {
        report->ShowReport(true);
    } catch (const Exception&) {
        // The script engine and the runtime have reported their own errors; the design
        // comes back all the same.
    }
    designer_->ResetSelection();
    // The snapshot below the one just taken is the last change: the report as designed.
    undo_->RestoreUndo(report);
    report->GetScript()->ClearItems(report);
    saved.Restore();
    if (pageIndex < 0) {
        designer_->ReloadPages(-2);
        designer_->SetPage(nullptr);
    } else {
        designer_->ReloadPages(pageIndex);
    }
    if (OnRunEnd) OnRunEnd(designer_);
    return true;
}
