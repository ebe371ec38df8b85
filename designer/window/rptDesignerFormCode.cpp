// The designer window's code page beyond the debugger: edits of the script marking the
// report changed, references from the data tree dragged or double-clicked into the
// script, and the completion list's entries.
#include "designer/tools/rptDataTree.h"
#include "designer/tools/rptSynMemo.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "designer/window/rptCodeCompletion.h"
#include "designer/window/rptCodeToolBar.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptReportDataDialog.h"
#include "report/rptOptions.h"
#include "report/rptReport.h"

bool TrptDesignerForm::IsDataTreeDrag(TObject* Source) const
{
    // Only the tree of the data tree's current tab drags items.
    return Source && Source == static_cast<TObject*>(dataTree_->TreeOf(dataTree_->GetActiveTab()));
}

void TrptDesignerForm::InsertDataReference()
{
    const String text = dataTree_->GetInsertionText();
    // A category node inserts nothing, and leaves a selection in the code alone.
    if (text.empty()) return;
    codeWindow_->InsertText(text);
    if (codeWindow_->CanFocus()) codeWindow_->SetFocus();
}

void TrptDesignerForm::CodeDragOver(TObject*, TObject* Source, Integer, Integer, TDragState, bool& Accept)
{
    Accept = IsDataTreeDrag(Source) && !dataTree_->GetInsertionText().empty();
}

void TrptDesignerForm::CodeDragDrop(TObject*, TObject*, Integer, Integer)
{
    InsertDataReference();
}

void TrptDesignerForm::DataTreeDblClick(TObject*)
{
    if (!GetPage()) InsertDataReference();
    // A report without datasets offers its data dialog from the empty data tab.
    else if (dataTree_->IsDataTab() && GetReport()->GetDataSets()->GetCount() == 0) rptReportDataCommand(this);
}

void TrptDesignerForm::CodeCompletion(const String& Name, TStrings* List)
{
    rptCodeCompletion(GetReport(), Name, List);
}

void TrptDesignerForm::ShowRestoredScript()
{
    codeWindow_->SetLines(GetReport()->GetScriptText());
    codeWindow_->SetModified(false);
    // The state restored may be of another script language.
    codeBar_->ShowLanguage();
}

void TrptDesignerForm::CodeTextChanged(TObject*)
{
    // Undo on the code page is the code window's own: its state follows each edit.
    if (!GetPage()) actions_->UpdateUndo();
    // An edit of the code marks the report changed at once (Save, and the question at
    // closing, follow); its undo snapshot waits until the code page is left.
    if (GetPage() || GetModified()) return;
    TrptCustomDesigner::SetModified(true);
    UpdateControls();
}
