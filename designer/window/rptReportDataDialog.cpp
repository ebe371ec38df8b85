/*
 * Shows a check list of datasets or connections and writes the checked entries to the report when
 * closed with OK. The constructor fixes the mode, which then decides how the list is filled, how
 * clicks behave and what is written back. DoShow restores the size, lays out the controls and
 * fills the list; DoHide stores the size and applies the result. Dataset pointers travel between
 * the two as the list items' objects.
 */
#include "designer/window/rptReportDataDialog.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/window/rptConnections.h"
#include "designer/window/rptReportData.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/CheckLst.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptHelp.h"
#include "report/rptReport.h"

namespace {

// The size of the last dialog closed in this run; 0 until one was.
TSize rememberedSize{0, 0};

} // namespace

// ---- the dialog --------------------------------------------------------------------------

TrptReportDataForm::TrptReportDataForm(TComponent* AOwner, TrptReport* Report)
    : TForm(AOwner), report_(Report)
{
    const TrptDesigner* component = CurrentDesigner();
    // Without a current designer component the dialog lists datasets.
    connectionMode_ = component && component->GetStandalone();
    rptSetupEditorWindow(this, connectionMode_ ? 5800 : 2800);
    SetBorderIcons({});
    SetBorderStyle(bsSizeable);
    SetWidth(237);
    SetHeight(272);

    DatasetsLB = rptPlace<TCheckListBox>(this, this, 4, 4, 221, 206);
    DatasetsLB->SetStyle(lbOwnerDrawFixed);
    DatasetsLB->SetItemHeight(16);
    DatasetsLB->OnClickCheck = TNotifyEvent(this, &TrptReportDataForm::ClickCheck);
    // The position 0, 0 is provisional; LayoutControls places the buttons when the dialog is
    // shown.
    const TrptOkCancel buttons = rptAddOkCancel(this, 0, 0);
    OKB = buttons.OkB;
    // Assigned last of the three controls: Resize takes a set CancelB as the sign that the list
    // and OKB exist too.
    CancelB = buttons.CancelB;
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

void TrptReportDataForm::LayoutControls()
{
    // Gaps are 4 pixels. With a client area of 300 by 200 and buttons of 75 by 25, the list is 292
    // by 163 and ends at 167; the buttons start at 171 down, OK at 142 and Cancel at 221 across.
    const Integer w = GetClientWidth(), h = GetClientHeight();
    DatasetsLB->SetBounds(4, 4, w - 8, h - OKB->GetHeight() - 12);
    CancelB->SetLeft(w - CancelB->GetWidth() - 4);
    OKB->SetLeft(w - OKB->GetWidth() - CancelB->GetWidth() - 8);
    OKB->SetTop(h - OKB->GetHeight() - 4);
    CancelB->SetTop(h - OKB->GetHeight() - 4);
}

void TrptReportDataForm::Resize()
{
    TForm::Resize();
    if (CancelB) LayoutControls();   // not while the constructor makes the controls
}

void TrptReportDataForm::FillList()
{
    std::vector<TrptReportDataRow> rows;
    if (connectionMode_)
        rows = rptReportConnectionRows(report_, TrptConnectionStore().Names());
    else
        rows = rptReportDataSetRows(report_);
    TStrings* items = DatasetsLB->GetItems();
    items->BeginUpdate();
    items->Clear();
    for (const TrptReportDataRow& row : rows) {
        // The check mark goes to the index AddObject returns, so it lands on the row just added.
        const Integer index = items->AddObject(row.Text, row.DataSet);
        DatasetsLB->SetChecked(index, row.Checked);
    }
    items->EndUpdate();
}

void TrptReportDataForm::DoShow()
{
    if (rememberedSize.cx > 0 && rememberedSize.cy > 0) {
        SetWidth(rememberedSize.cx);
        SetHeight(rememberedSize.cy);
    }
    LayoutControls();
    FillList();
    TForm::DoShow();
}

void TrptReportDataForm::DoHide()
{
    TForm::DoHide();
    // Stored before the result is tested, so the size is remembered after Cancel as well.
    rememberedSize = {GetWidth(), GetHeight()};
    if (GetModalResult() != mrOk) return;
    TStrings* items = DatasetsLB->GetItems();
    if (connectionMode_) {
        // With nothing checked the names stay empty, which clears the report's connection.
        std::vector<String> names;
        for (Integer i = 0; i < items->Count(); ++i)
            if (DatasetsLB->GetChecked(i)) names.push_back(items->Get(i));
        rptApplyReportConnection(report_, names);
    } else {
        std::vector<TrptReportDataRow> checked;
        // A null object marks a dataset known by name alone; the row's text then carries it back
        // to the report.
        for (Integer i = 0; i < items->Count(); ++i)
            if (DatasetsLB->GetChecked(i))
                checked.push_back({items->Get(i), static_cast<TrptDataSet*>(items->GetObject(i)), true});
        rptApplyReportDataSets(report_, checked);
    }
}

void TrptReportDataForm::ClickCheck(TObject*)
{
    if (!connectionMode_) return;
    // The clicked row keeps its new state, so unchecking the checked connection leaves none
    // chosen.
    const Integer current = DatasetsLB->GetItemIndex();
    for (Integer i = 0; i < DatasetsLB->GetItems()->Count(); ++i)
        if (i != current) DatasetsLB->SetChecked(i, false);
}

void rptReportDataCommand(TrptDesignerForm* Window)
{
    if (!rptDesignerAllows(drDontEditReportData)) return;
    TrptReportDataForm dialog(Window, Window->GetReport());
    // The dialog writes to the report itself as it hides, so after OK just the window's state is
    // left to update.
    if (dialog.ShowModal() != mrOk) return;
    Window->SetModified(true);
    Window->UpdateDataTree();
}
