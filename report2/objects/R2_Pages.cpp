// The page base, report pages, dialog pages and the report's list of design pages.
#include "report2/objects/R2_Pages.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Report.h"

#include <algorithm>

TR2CustomPage::TR2CustomPage(TR2Report* Report) : report_(Report) {}

TR2CustomPage::~TR2CustomPage() { Clear(); }

void TR2CustomPage::SetName(const String& Value)
{
    if (report_ && report_->Designing && report_->GetPages()->FindPage(Value) &&
        report_->GetPages()->FindPage(Value) != this)
        return;
    name_ = Value;
}

void TR2CustomPage::GetObjectNames(TStrings* List)
{
    for (TR2View* view : objects_)
        List->Add(AnsiUpperCase(view->GetName()));
    List->Add(AnsiUpperCase(name_));
}

TR2View* TR2CustomPage::FindObject(const String& Name) const
{
    for (TR2View* view : objects_)
        if (AnsiSameText(view->GetName(), Name))
            return view;
    return nullptr;
}

void TR2CustomPage::Delete(Integer Index)
{
    if (Index < 0 || Index >= ObjectCount())
        return;
    TR2View* view = objects_[size_t(Index)];
    ObjectRemoved(view);
    std::erase(CalcObjects, view);
    delete view;   // leaves the list in its destructor
}

void TR2CustomPage::Clear()
{
    while (!objects_.empty())
        Delete(0);
}

TR2Printer* TR2CustomPage::GetPrinter() const
{
    return report_ ? report_->GetMasterReport()->ReportPrinter() : GetDefaultReportPrinter();
}

TR2CustomBandView* TR2CustomPage::FirstBand(Byte BandType) const
{
    TR2CustomBandView* first = nullptr;
    for (TR2View* view : objects_) {
        auto* band = dynamic_cast<TR2CustomBandView*>(view);
        if (band && band->BandType == BandType && (!first || band->Top < first->Top))
            first = band;
    }
    return first;
}

Integer TR2ReportPage::PrintableWidthPixels() const
{
    return PrnInfo.PageWidth - Integer(ToUnits(LeftMargin, r2uPixels)) - Integer(ToUnits(RightMargin, r2uPixels));
}

TR2Pages::~TR2Pages() { Clear(); }

TR2CustomPage* TR2Pages::GetPages(Integer Index) const
{
    return Index >= 0 && Index < Count() ? pages_[size_t(Index)].get() : nullptr;
}

TR2CustomPage* TR2Pages::Add(TR2CustomPage* Page)
{
    pages_.emplace_back(Page);
    return Page;
}

Integer TR2Pages::IndexOf(const TR2CustomPage* Page) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (pages_[size_t(i)].get() == Page)
            return i;
    return -1;
}

TR2CustomPage* TR2Pages::FindPage(const String& Name) const
{
    for (const auto& page : pages_)
        if (AnsiSameText(page->GetName(), Name))
            return page.get();
    return nullptr;
}

void TR2Pages::Delete(Integer Index)
{
    if (Index >= 0 && Index < Count())
        pages_.erase(pages_.begin() + Index);
}

void TR2Pages::Clear() { pages_.clear(); }

void PublishPageClasses()
{
    plat::Published<TR2CustomPage>()
        .Property("Name", &TR2CustomPage::GetName, &TR2CustomPage::SetName)
        .Property("Visible", &TR2CustomPage::GetVisible, &TR2CustomPage::SetVisible)
        .Event("OnActivate", &TR2CustomPage::OnActivate);
}
