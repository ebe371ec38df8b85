// The report's PDF export: every exported page becomes one PDF page of that page's paper
// size and orientation, and every object is drawn with its own drawing, as printing
// draws it, at 600 dots per inch. With AskSettings (on unless turned off, as an export from
// code with a FileName of its own does) the target file is asked for in a save dialog.
// The library registers no export filter: a program that offers this export puts it in
// the export filter registry itself.
#pragma once

#include "report/rptExport.h"

#include <memory>

class TCanvas;
struct HDC__;

class TrptPDFExport : public TrptExportFilter {
    TALO_CLASS(TrptPDFExport, TrptExportFilter)
public:
    explicit TrptPDFExport(TComponent* AOwner);
    ~TrptPDFExport() override;

    String GetDescription() const override { return "PDF"; }
    // The save dialog for the target file: 1 when a file was chosen, 2 (Cancel) otherwise.
    Integer RunSettingsDialog() override;
    // False without a target file.
    bool BeginExport() override;
    void EndExport() override;
    void BeginExportPage(TrptReportPage* Page, Integer Index) override;
    void EndExportPage(TrptReportPage* Page, Integer Index) override;
    void ExportObject(TrptComponent* Obj) override;

    // The PDF file written.
    String FileName;

private:
    HDC__* dc_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;
};
