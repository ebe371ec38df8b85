// The designer's own report wizards, listed by the new item dialog through the wizard
// registry: the standard and the dot-matrix report wizard, which build a report from a
// dataset in the wizard form's steps, and the two that replace the report by an empty
// ordinary or dot-matrix one.
#pragma once

#include "report/rptRegistry.h"

class TrptStdWizard : public TrptCustomWizard {
    TALO_CLASS(TrptStdWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription();
    // Runs the wizard form; true when the user finished it.
    bool Execute() override;
};

class TrptDotMatrixWizard : public TrptCustomWizard {
    TALO_CLASS(TrptDotMatrixWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription();
    bool Execute() override;
};

class TrptStdEmptyWizard : public TrptCustomWizard {
    TALO_CLASS(TrptStdEmptyWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription();
    // The report becomes an empty ordinary report; always true.
    bool Execute() override;
};

class TrptDMPEmptyWizard : public TrptCustomWizard {
    TALO_CLASS(TrptDMPEmptyWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription();
    bool Execute() override;
};

// Enters the four wizards in the wizard registry (start-up of the designer), and removes
// them again (shut-down).
void RegisterReportWizards();
void UnregisterReportWizards();
