/*
 * Stateless rules that name and choose page tabs and turn scroll positions and file names into
 * text. Page indexes and tab numbers differ: tab 0 is the code and tab 1 the data page, so the two
 * must not be mixed.
 */
#include "designer/window/rptDesignerTabs.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

String rptPageTabText(TrptReport* Report, Integer Index)
{
    TrptPage* page = Report->GetPages(Index);
    if (auto* reportPage = dynamic_cast<TrptReportPage*>(page); reportPage && reportPage->GetSubreport())
        return reportPage->GetSubreport()->GetName();
    // Tested before the name, so a data page with a name still gets the resource text.
    if (dynamic_cast<TrptDataPage*>(page)) return GetResources()->Get("dsData");
    if (!page->GetName().empty()) return page->GetName();
    return GetResources()->Get("dsPage") + IntToStr(Index + 1);
}

Integer rptPageToShow(TrptReport* Report, Integer Index)
{
    const Integer count = Report->GetPagesCount();
    // Leaving here on an empty report keeps the later fallbacks to 0 valid indexes.
    if (Index == -1 || count == 0) return -1;
    if (Index == -2) {
        for (Integer i = 0; i < count; ++i)
            if (!dynamic_cast<TrptDataPage*>(Report->GetPages(i))) return i;
        // Only the data page is left: it is shown rather than a page the reload removed.
        return 0;
    }
    return Index >= 0 && Index < count ? Index : 0;
}

Integer rptRedirectedTab(Integer Tab, bool ScriptAllowed, bool DataSetsAllowed)
{
    if (Tab == 0 && !ScriptAllowed) return 1;
    if (Tab == 1 && !DataSetsAllowed) return 2;
    return -1;
}

bool rptTabMoveAllowed(Integer From, Integer To)
{
    return From >= 2 && To >= 2;
}

String rptScrollPositionText(const TPoint& Position)
{
    return IntToStr(Position.X) + ":" + IntToStr(Position.Y);
}

TPoint rptParseScrollPosition(const String& Text)
{
    const size_t colon = Text.find(':');
    // Without a colon nothing is parsed: "12" gives 0, 0, while "12:" gives 12, 0.
    if (colon == String::npos) return {0, 0};
    return {StrToIntDef(Text.substr(0, colon), 0), StrToIntDef(Text.substr(colon + 1), 0)};
}

String rptTemplatesExt(const String& Ext)
{
    if (Ext.empty()) return "ru3";
    // ".ru3" becomes "ru3"; a lone "." is returned unchanged.
    if (Ext.size() > 1 && Ext[0] == '.') return Ext.substr(1);
    return Ext;
}

String rptReportDisplayName(const String& FileName, const String& Ext)
{
    // The dot is added here, so Ext must come without one, as from rptTemplatesExt.
    if (FileName.empty()) return "Untitled." + Ext;
    return ExtractFileName(FileName);
}
