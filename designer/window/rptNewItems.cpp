/*
 * Supplies the contents of the two lists and replaces the designer's report when a template is
 * chosen. Both list builders tie an entry to its source by index, not by caption, so equal file
 * names from different folders stay distinct.
 */
#include "designer/window/rptNewItems.h"

#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/ComCtrlsListView.h"
#include "report/rptDesign.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

std::vector<TrptNewWizardItem> rptNewWizardItems()
{
    std::vector<TrptNewWizardItem> items;
    TrptWizardCollection* registry = GetWizardRegistry();
    for (Integer i = 0; i < registry->GetCount(); ++i) {
        TrptWizardItem* entry = registry->GetItem(i);
        // An image index of -1 marks a bitmap not yet added. Storing the new index in the registry
        // entry keeps later calls from adding it again: if the list grows from 6 to 8 pictures,
        // the entry gets 7.
        if (entry->Bitmap && entry->ImageIndex == -1) {
            GetResources()->SetWizardButtonImages(entry->Bitmap, false);
            entry->ImageIndex = GetResources()->GetWizardButtonImages()->GetCount() - 1;
        }
        items.push_back({i, registry->DescriptionOf(i), entry->ImageIndex});
    }
    return items;
}

void rptShowTemplates(TStrings* Templates, TListView* List)
{
    // The template files' picture in the wizard images.
    constexpr Integer templateImage = 5;
    TListItems* items = List->GetItems();
    items->BeginUpdate();
    items->Clear();
    for (Integer i = 0; i < Templates->Count(); ++i) {
        TListItem* item = items->Add();
        item->SetCaption(ExtractFileName(Templates->Get(i)));
        item->SetImageIndex(templateImage);
        item->Data = reinterpret_cast<Pointer>(intptr_t(i));
    }
    items->EndUpdate();
}

Integer rptTemplateIndex(const TListItem* Item)
{
    return Integer(reinterpret_cast<intptr_t>(Item->Data));
}

String rptTemplateParentName(const String& AppFolder, const String& Template)
{
    // Without the trailing delimiter the last folder would count as a file name: for C:\Apps\Rep,
    // the template C:\Apps\Rep\Bill.tpl would give Rep\Bill.tpl instead of Bill.tpl.
    return ExtractRelativePath(IncludeTrailingPathDelimiter(AppFolder), Template);
}

void rptStartFromTemplate(TrptCustomDesigner* Designer, const String& Template, bool Inherit)
{
    TrptReport* report = Designer->GetReport();
    try {
        // Reset before Clear, so that the selection does not go on referring to objects of the old
        // report.
        Designer->ResetSelection();
        report->Clear();
        if (Inherit)
            report->SetParentReport(rptTemplateParentName(report->GetApplicationFolder(), Template));
        else if (report->OnLoadTemplate)
            report->OnLoadTemplate(report, Template);
        else
            report->LoadFromFile(Template, false);
    } catch (...) {
        // The report may be empty or half loaded here, so the designer must reload it before the
        // exception goes on.
        report->SetFileName(String());
        Designer->ReloadReport();
        throw;
    }
    report->SetFileName(String());
    Designer->ReloadReport();
}
