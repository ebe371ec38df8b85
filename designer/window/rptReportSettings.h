// The report settings apart from their dialog: the printer rows, the values shown for a
// report, and writing them back. Every typed value is checked before anything is written,
// so a refused value leaves the report as it was; inheritance changes come before the
// values, so the values shown win over what a new base report brings.
#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <vector>

class TPicture;
class TrptCustomDesigner;
class TrptReport;

// A row of the printer list: the name the report stores and the text shown.
struct TrptPrinterRow {
    String Name;
    String Text;
};
// The "prDefault" row first, then every installed printer; a printer with a port shows it
// ("Laser on LPT1:").
std::vector<TrptPrinterRow> rptPrinterRows();
// The row whose name is Printer (any letter case); -1 when none is.
Integer rptFindPrinterRow(const std::vector<TrptPrinterRow>& Rows, const String& Printer);

enum class TrptInheritChoice { DontChange, Detach, Inherit };

struct TrptReportSettingsValues {
    TrptReportSettingsValues();
    ~TrptReportSettingsValues();
    TrptReportSettingsValues(TrptReportSettingsValues&&) noexcept;
    TrptReportSettingsValues& operator=(TrptReportSettingsValues&&) noexcept;

    // Empty: no printer row chosen, the report's printer stays.
    String Printer;
    // As typed: a whole number.
    String Copies = "1";
    bool Collate = false;
    bool DoublePass = false;
    bool PrintIfEmpty = false;
    String Password;
    TrptInheritChoice Inherit = TrptInheritChoice::DontChange;
    // The base report file to inherit from; empty: none chosen, nothing inherited.
    String BaseReport;
    String Name;
    String Author;
    String Description;
    std::unique_ptr<TPicture> Picture;
    String VersionMajor;
    String VersionMinor;
    String VersionRelease;
    String VersionBuild;
};

// What the settings of Report are (Printer: its stored printer name, which may be one not
// installed).
TrptReportSettingsValues rptReadReportSettings(TrptReport* Report);
// The copies value: the whole number typed (0 and below print one copy); EConvertError
// naming the field when it is not one, or is more than rptMaxCopies.
Integer rptParseCopies(const String& Text);
// Writes Values to the designer's report after checking them (EConvertError, nothing
// written). First, unless Inherit is DontChange, the selection is reset, the base report
// detached or inherited from (a clash of object names asks the user) and the report
// reloaded in the designer, also when that fails; then the printer (made current), the
// print and engine options and the password; then the descriptive values. A base report
// that cannot be read raises after the printer, print and engine options and password
// were written, with its errors; the descriptive values stay. The password is written
// only when it differs from the report's, so a password known only in its stored form
// stays.
void rptApplyReportSettings(TrptCustomDesigner* Designer, const TrptReportSettingsValues& Values);
