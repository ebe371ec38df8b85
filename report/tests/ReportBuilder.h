// Reports built in code for the generation tests: one report page of a small paper, bands
// and text objects placed by the test, in-memory tables behind report datasets, and the
// prepared pages read back through the normalised page dump.
#pragma once

#include "platform/data/MemoryDataSet.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

class TForm;
class TrptEngine;
class TrptPreview;
class TrptPreviewPages;

// An object that notes each band the engine's notify list tells it of ("Band;").
class TrptListeningView : public TrptMemoView {
public:
    using TrptMemoView::TrptMemoView;
    void OnNotify(TrptComponent* Sender) override { heard += Sender->GetName() + ";"; }
    String heard;
};

class ReportBuilder : public testing::Test {
protected:
    // A page of 100 by 100 mm without margins (377.95 report units high); errors are
    // collected silently; the report is not read back after a run unless a test asks.
    ReportBuilder();
    // Unlinks the preview and frees its form, when a test made them.
    ~ReportBuilder() override;
    // An empty report again with the settings above and its page.
    void Restart();

    template <class B>
    B* Band(const char* name, Extended top, Extended height, TrptReportPage* on = nullptr)
    {
        auto* band = new B(on ? on : page);
        band->SetName(name);
        band->SetBounds(0, top, 300, height);
        return band;
    }
    TrptMemoView* Memo(TrptBand* band, const char* name, const WideString& text, Extended top = 0,
                       Extended height = 18, Extended left = 0, Extended width = 100);
    // A table of string, float or integer columns ("Name", "Price:F", "Qty:I") with its
    // report dataset of that name, listed in the report's datasets.
    TrptDBDataset* Table(const char* name, std::vector<const char*> columns, std::vector<std::vector<Variant>> rows);

    // PrepareReport, expected to succeed (the error log shown otherwise).
    void Prepare();
    TrptEngine* Engine();
    TrptPreviewPages* Pages();
    // The report prepared and shown in a preview on a form of the test's own (form).
    TrptPreview* PreviewOnForm();
    // The normalised dump of the prepared pages.
    String Dump();
    // The dump cut down to what the test looks at: per page "page <i> <n>/<t>", per band
    // "<i> <Name> <top> <height>" and per text object "<i>   <Name> <top> "<text>"".
    String Layout();

    plat::test::PlatformScope platform;
    TForm* form = nullptr;
    // The tables outlive the report datasets over them, and those the report.
    std::vector<std::unique_ptr<TMemoryDataSet>> tables;
    TComponent owner{nullptr};
    TrptReport report{nullptr};
    TrptReportPage* page = nullptr;
};
