// Reading a report's machine print settings.
#include "report2/objects/R2_SaveReportOptions.h"

#include "platform/core/FileUtils.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/Strings.h"
#include "platform/rtti/TypInfo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

#include <memory>

namespace {

// Each flag passes the report's present value as its default, so what the report stream brought in
// survives a missing key. During a load the offsets need no such fallback:
// TR2Report::LoadFromStream has already set them to 0.
void ReadSettings(TCustomIniFile& Store, const String& Section, TR2Report* Report)
{
    Report->PreprintedForm = Store.ReadBool(Section, "taoda", Report->PreprintedForm);
    Report->PrintOffsetTop = Store.ReadInteger(Section, "mmPrintOffsetTop", 0);
    Report->PrintOffsetLeft = Store.ReadInteger(Section, "mmPrintOffsetLeft", 0);
    Report->ColorPrint = Store.ReadBool(Section, "ColorPrint", Report->ColorPrint);
    Report->DoublePass = Store.ReadBool(Section, "DoublePass", Report->DoublePass);
    TR2Pages* pages = Report->GetPages();
    // PageCount serves as the highest page index: a stored 1 with three pages gives min(1, 2) = 1,
    // so pages 0 and 1 are set. A missing key gives -1 and no margin changes.
    const Integer last = std::min(Store.ReadInteger(Section, "PageCount", -1), pages->Count() - 1);
    for (Integer n = 0; n <= last; ++n) {
        auto* page = dynamic_cast<TR2ReportPage*>(pages->GetPages(n));
        // A page of another kind is passed over but keeps its index, so the keys number all pages
        // and not just the report pages.
        if (!page)
            continue;
        // The section holds all four margins of each page it counts: one it lacks is 0.
        const String key = "Page_" + IntToStr(n) + "_";
        page->SetLeftMargin(Store.ReadInteger(Section, key + "LeftMargin", 0));
        page->TopMargin = Store.ReadInteger(Section, key + "TopMargin", 0);
        page->RightMargin = Store.ReadInteger(Section, key + "RightMargin", 0);
        page->BottomMargin = Store.ReadInteger(Section, key + "BottomMargin", 0);
    }
}

}  // namespace

void TR2SaveReportOptions::Assign(TPersistent* Source)
{
    auto* options = dynamic_cast<TR2SaveReportOptions*>(Source);
    if (!options) {
        TPersistent::Assign(Source);
        return;
    }
    // Only the settings are taken over; report_ stays as it is.
    AutoLoadSaveSetting = options->AutoLoadSaveSetting;
    UseRegistry = options->UseRegistry;
    IniFileName = options->IniFileName;
    RegistryPath = options->RegistryPath;
}

void TR2SaveReportOptions::LoadReportSettings(TR2Report* Report, const String& SectionName)
{
    if (Report->OnLoadReportSetting) {
        Report->OnLoadReportSetting(Report);
        return;
    }
    if (!AutoLoadSaveSetting)
        return;
    String section = SectionName;
    if (section.empty())
        section = Report->HeaderTexts[0];
    // The extension stays in the section name: an untitled report read from a file Sales.rrf uses
    // the section "Sales.rrf".
    if (section.empty())
        section = ExtractFileName(Report->FileName);
    if (section.empty())
        return;
    std::unique_ptr<TCustomIniFile> store;
    if (UseRegistry)
        store = std::make_unique<TRegistryIniFile>(RegistryPath);
    else
        store = std::make_unique<TIniFile>(IniFileName);
    // Without this check a missing section would reset both offsets to 0 for a caller that had set
    // them.
    if (store->SectionExists(section))
        ReadSettings(*store, section, Report);
}

void PublishSaveReportOptions()
{
    using O = TR2SaveReportOptions;
    // The two defaults repeat the member initialisers in the class, so a change to one has to be
    // made in both places.
    plat::Published<O>()
        .Property("AutoLoadSaveSetting", &O::GetAutoLoadSaveSetting, &O::SetAutoLoadSaveSetting)
        .Default(false)
        .Property("UseRegistry", &O::GetUseRegistry, &O::SetUseRegistry)
        .Default(true)
        .Property("IniFileName", &O::GetIniFileName, &O::SetIniFileName)
        .Property("RegistryPath", &O::GetRegistryPath, &O::SetRegistryPath);
}
