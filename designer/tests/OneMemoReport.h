// A report of one page whose title band holds the text object Memo1, opened in the
// designer window: the report the script page's tests run their scripts on. Beside it,
// the template files the new-item and report settings tests inherit from.
#pragma once

#include "designer/window/rptDesignerForm.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <initializer_list>

// The designer window on Report (not modal), or null when none opened.
inline TrptDesignerForm* OpenOneMemoReport(TrptReport& Report)
{
    auto* page = new TrptReportPage(&Report);
    page->SetName("Page1");
    page->SetDefaults();
    auto* title = new TrptReportTitle(page);
    title->SetName("Title");
    title->SetBounds(0, 20, 700, 40);
    auto* memo = new TrptMemoView(title);
    memo->SetName("Memo1");
    memo->SetBounds(10, 25, 100, 20);
    Report.DesignReport(false, false);
    plat::test::RunUntilIdle();
    return dynamic_cast<TrptDesignerForm*>(Report.Designer);
}

// Saves a report whose page Page1 holds only the title band TitleName (at 0, 100, 300
// by 30) under each of FileNames: a template to start from or inherit from.
inline void SaveTitledTemplate(const String& TitleName, std::initializer_list<String> FileNames)
{
    TrptReport base(nullptr);
    auto* page = new TrptReportPage(&base);
    page->SetName("Page1");
    auto* title = new TrptReportTitle(page);
    title->SetName(TitleName);
    title->SetBounds(0, 100, 300, 30);
    for (const String& name : FileNames) base.SaveToFile(name);
}
