#include "designer/window/rptReportSettings.h"

#include "designer/editors/rptEditorControls.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "report/rptDesign.h"
#include "report/rptOptions.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <exception>
#include <limits>

TrptReportSettingsValues::TrptReportSettingsValues() : Picture(std::make_unique<TPicture>()) {}
TrptReportSettingsValues::~TrptReportSettingsValues() = default;
TrptReportSettingsValues::TrptReportSettingsValues(TrptReportSettingsValues&&) noexcept = default;
TrptReportSettingsValues& TrptReportSettingsValues::operator=(TrptReportSettingsValues&&) noexcept = default;

std::vector<TrptPrinterRow> rptPrinterRows()
{
    const String defaultName = GetResources()->Get("prDefault");
    std::vector<TrptPrinterRow> rows{{defaultName, defaultName}};
    TrptPrinters* printers = GetPrinters();
    TStringList* names = printers->GetPrinters();
    for (Integer i = 0; i < names->Count(); ++i) {
        TrptPrinterRow row{names->Get(i), names->Get(i)};
        const TrptCustomPrinter* printer = printers->GetItem(i);
        if (printer && !printer->GetPort().empty())
            row.Text += " " + GetResources()->Get("rePrnOnPort") + " " + printer->GetPort();
        rows.push_back(row);
    }
    return rows;
}

Integer rptFindPrinterRow(const std::vector<TrptPrinterRow>& Rows, const String& Printer)
{
    for (size_t i = 0; i < Rows.size(); ++i)
        if (SameText(Rows[i].Name, Printer)) return Integer(i);
    return -1;
}

TrptReportSettingsValues rptReadReportSettings(TrptReport* Report)
{
    TrptReportSettingsValues v;
    const TrptPrintOptions* print = Report->GetPrintOptions();
    v.Printer = print->GetPrinter();
    v.Copies = IntToStr(print->GetCopies());
    v.Collate = print->GetCollate();
    v.DoublePass = Report->GetEngineOptions()->GetDoublePass();
    v.PrintIfEmpty = Report->GetEngineOptions()->GetPrintIfEmpty();
    const TrptReportOptions* options = Report->GetReportOptions();
    v.Password = options->GetPassword();
    v.Name = options->GetName();
    v.Author = options->GetAuthor();
    v.Description = options->GetDescription()->GetText();
    v.Picture->Assign(options->GetPicture());
    v.VersionMajor = options->GetVersionMajor();
    v.VersionMinor = options->GetVersionMinor();
    v.VersionRelease = options->GetVersionRelease();
    v.VersionBuild = options->GetVersionBuild();
    return v;
}

// Copies are the whole number typed, stored as typed (the print run makes at least one
// copy); a text that is no whole number, or asks for more copies than a run makes, names
// the field.
Integer rptParseCopies(const String& Text)
{
    return rptReadWholeNumber(Text, GetResourceString(4703), std::numeric_limits<Integer>::min(), rptMaxCopies);
}

namespace {

// Detaches or changes the base report, then the designer shows the report as it now is,
// however that went. A base report that does not read raises with what went wrong.
void ApplyInheritance(TrptCustomDesigner* Designer, const TrptReportSettingsValues& Values)
{
    TrptReport* report = Designer->GetReport();
    String failure;
    try {
        Designer->ResetSelection();
        if (Values.Inherit == TrptInheritChoice::Detach) {
            report->SetParentReport(String());
        } else if (!Values.BaseReport.empty()) {
            report->SetParentReport(String());
            TStringList* errors = report->GetErrorLog();
            const Integer logged = errors->Count();
            report->InheritFrom(Values.BaseReport, 0);
            for (Integer i = logged; i < errors->Count(); ++i) failure += (failure.empty() ? "" : "\r\n") + errors->Get(i);
        }
    } catch (...) {
        Designer->ReloadReport();
        throw;
    }
    Designer->ReloadReport();
    if (!failure.empty()) throw Exception(failure);
}

} // namespace

void rptApplyReportSettings(TrptCustomDesigner* Designer, const TrptReportSettingsValues& Values)
{
    const Integer copies = rptParseCopies(Values.Copies);
    TrptReport* report = Designer->GetReport();

    // The inheritance comes first: the report it reloads keeps a password only in its
    // stored form, and the values shown are to win over whatever it brings.
    std::exception_ptr failure;
    if (Values.Inherit != TrptInheritChoice::DontChange) {
        try {
            ApplyInheritance(Designer, Values);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    TrptPrintOptions* print = report->GetPrintOptions();
    if (!Values.Printer.empty()) {
        print->SetPrinter(Values.Printer);
        report->SelectPrinter();
    }
    print->SetCollate(Values.Collate);
    print->SetCopies(copies);
    report->GetEngineOptions()->SetDoublePass(Values.DoublePass);
    report->GetEngineOptions()->SetPrintIfEmpty(Values.PrintIfEmpty);
    TrptReportOptions* options = report->GetReportOptions();
    // A loaded report may keep only the stored form of its password, and shows an empty
    // one: writing that back would remove the protection unasked.
    if (Values.Password != options->GetPassword()) options->SetPassword(Values.Password);
    if (failure) std::rethrow_exception(failure);

    options->SetName(Values.Name);
    options->SetAuthor(Values.Author);
    options->GetDescription()->SetText(Values.Description);
    options->SetPicture(Values.Picture.get());
    options->SetVersionMajor(Values.VersionMajor);
    options->SetVersionMinor(Values.VersionMinor);
    options->SetVersionRelease(Values.VersionRelease);
    options->SetVersionBuild(Values.VersionBuild);
}
