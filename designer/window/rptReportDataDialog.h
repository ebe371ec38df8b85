// The report data dialog: which datasets a report uses, checked in a list of the datasets
// available to it; or, when the designer runs as a program of its own, which one of the
// named database connections the report connects through. The report changes on OK only.
// The dialog's size is kept from one closing to the next opening while the program runs.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCheckListBox;
class TrptDesignerForm;
class TrptReport;

class TrptReportDataForm : public TForm {
    TALO_CLASS(TrptReportDataForm, TForm)
public:
    // Connection mode when the current designer component runs as a program of its own.
    TrptReportDataForm(TComponent* AOwner, TrptReport* Report);

    bool ConnectionMode() const { return connectionMode_; }

    TCheckListBox* DatasetsLB = nullptr;
    TButton* OKB = nullptr;
    TButton* CancelB = nullptr;

protected:
    void DoShow() override;
    void DoHide() override;
    void Resize() override;

private:
    // The list and the buttons fill the client area.
    void LayoutControls();
    void FillList();
    // A connection checked unchecks the others.
    void ClickCheck(TObject* Sender);

    TrptReport* report_;
    bool connectionMode_;
};

// The designer window's Report Data command: the dialog for the window's report; after
// OK the report is marked changed and the data tree shows its datasets.
void rptReportDataCommand(TrptDesignerForm* Window);
