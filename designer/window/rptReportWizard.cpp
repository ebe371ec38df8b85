/*
 * Puts four report wizards behind the common Execute call and enters them in the wizard registry.
 * Two open the same wizard form, differing only in the dot-matrix flag, and two empty the
 * designer's report directly. Without a designer each one returns false and changes nothing.
 */
#include "designer/window/rptReportWizard.h"

#include "designer/window/rptStdWizardForm.h"
#include "designer/window/rptWizardLayout.h"
#include "report/rptResources.h"

namespace {

bool RunWizardForm(TrptCustomWizard* Wizard, bool DotMatrix)
{
    // The form takes its designer, report and mode as fields after construction, and its show
    // handler reads them, so they must be set before ShowModal.
    if (!Wizard->GetDesigner()) return false;
    TrptStdWizardForm form(Wizard->GetOwner());
    form.Designer = Wizard->GetDesigner();
    form.Report = Wizard->GetReport();
    form.DotMatrix = DotMatrix;
    return form.ShowModal() == mrOk;
}

} // namespace

String TrptStdWizard::GetDescription()
{
    return GetResources()->Get("wzStd");
}

bool TrptStdWizard::Execute()
{
    return RunWizardForm(this, false);
}

String TrptDotMatrixWizard::GetDescription()
{
    return GetResources()->Get("wzDMP");
}

bool TrptDotMatrixWizard::Execute()
{
    return RunWizardForm(this, true);
}

String TrptStdEmptyWizard::GetDescription()
{
    return GetResources()->Get("wzStdEmpty");
}

bool TrptStdEmptyWizard::Execute()
{
    if (!GetDesigner()) return false;
    // Nothing is asked first: the report is replaced at once.
    rptWizardNewEmptyReport(GetDesigner(), false);
    return true;
}

String TrptDMPEmptyWizard::GetDescription()
{
    return GetResources()->Get("wzDMPEmpty");
}

bool TrptDMPEmptyWizard::Execute()
{
    if (!GetDesigner()) return false;
    rptWizardNewEmptyReport(GetDesigner(), true);
    return true;
}

void RegisterReportWizards()
{
    TrptWizardCollection* registry = GetWizardRegistry();
    registry->RegisterWizard<TrptStdWizard>(1);
    registry->RegisterWizard<TrptStdEmptyWizard>(0);
    registry->RegisterWizard<TrptDotMatrixWizard>(1);
    registry->RegisterWizard<TrptDMPEmptyWizard>(0);
}

void UnregisterReportWizards()
{
    TrptWizardCollection* registry = GetWizardRegistry();
    // Must name the same four classes as RegisterReportWizards, or an entry would outlive
    // shut-down.
    for (TClass wizard : {TrptStdWizard::StaticClass(), TrptStdEmptyWizard::StaticClass(),
                          TrptDotMatrixWizard::StaticClass(), TrptDMPEmptyWizard::StaticClass()})
        registry->UnregisterWizard(wizard);
}
