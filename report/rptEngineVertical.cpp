// Vertical bands: bands laid out left to right whose records make columns across the
// page. The objects of a horizontal band that lie within a vertical band's span are that
// vertical band's cells; each time the horizontal band (the host) is output, the vertical
// bands run and every vertical record copies its cells into the host row at the current
// X. A row wider than the page goes on, at the same height, on the following pages.
#include "report/rptEngine.h"

#include "platform/rtti/TypInfo.h"
#include "report/rptAggregates.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"

#include <algorithm>

namespace {

// Slack for positions that went through unit conversions.
constexpr Extended kSpanSlack = 0.0001;

bool IsFooter(TrptBand* band)
{
    return dynamic_cast<TrptFooter*>(band) || dynamic_cast<TrptGroupFooter*>(band);
}

} // namespace

void TrptEngine::MoveCellsIntoVerticalBands()
{
    TrptReportPage* page = CurrentPage;
    std::vector<TrptBand*> vertical;
    std::vector<TrptBand*> horizontal;
    for (Integer i = 0; i < page->ChildCount(); ++i)
        if (auto* band = dynamic_cast<TrptBand*>(page->Child(i))) {
            band->CrossedByVertical = false;
            (band->GetVertical() ? vertical : horizontal).push_back(band);
        }
    if (vertical.empty())
        return;
    for (TrptBand* host : horizontal) {
        if (dynamic_cast<TrptOverlay*>(host))
            continue;
        for (Integer i = 0; i < host->ChildCount();) {
            auto* obj = dynamic_cast<TrptReportComponent*>(host->Child(i));
            TrptBand* target = nullptr;
            if (obj)
                for (TrptBand* v : vertical)
                    if (obj->GetLeft() >= v->GetLeft() - kSpanSlack &&
                        obj->GetLeft() + obj->GetWidth() <= v->GetLeft() + v->GetWidth() + kSpanSlack) {
                        target = v;
                        break;
                    }
            if (!target) {
                ++i;
                continue;
            }
            obj->SetParent(target);
            obj->SetLeft(obj->GetLeft() - target->GetLeft());
            obj->HostBand = host;
            host->FreeNotification(obj);   // a host freed later leaves the cell without one
        }
    }
    // The moves are kept from run to run; which bands they cross is found again.
    for (TrptBand* v : vertical)
        for (Integer i = 0; i < v->ChildCount(); ++i)
            if (auto* host = dynamic_cast<TrptBand*>(v->Child(i)->HostBand))
                host->CrossedByVertical = true;
}

void TrptEngine::PrepareVerticalBands(TrptBand* Host)
{
    VerticalHost = Host;
    Host->DesignObjectCount = Host->ChildCount();
    Host->SetAllowSplit(false);
    VerticalReprintList.clear();
    VerticalPageStarts.assign(1, 0);
    cellGroups_.clear();
    CurVColumn = 0;
    // The host's own page: a subreport's rows run while CurrentPage is the outer page.
    if (auto* page = dynamic_cast<TrptReportPage*>(Host->GetPage()))
        RunVerticalBands(page->VerticalSubBands);
    VerticalPageStarts.push_back(Host->ChildCount());
}

void TrptEngine::RunVerticalBands(const std::vector<TrptBand*>& Bands)
{
    TrptReport* report = GetReport();
    if (report->GetTerminated())
        return;
    for (TrptBand* band : Bands) {
        auto* data = static_cast<TrptDataBand*>(band);
        TrptDataSet* ds = data->GetDataSet();
        if (!ds)
            continue;
        TrptBand* header = data->ConnectedHeader;
        TrptGroupHeader* group = data->FirstGroup;
        ds->First();
        data->RowNo = 1;
        data->RowThroughNo = 1;
        data->SetCurrentColumn(1);
        ResetSuppressedValues(data);
        bool first = true;
        while (!ds->Eof()) {
            if (first) {
                ShowBand(header);
                AddVerticalReprintHeader(header);
            }
            if (group) {
                if (first)
                    ShowGroupHeaders(data, group, true, 0);
                else
                    CheckGroupChange(data, group, 0, 0);
            }
            first = false;
            LineNumber = data->RowNo;
            LineThroughNumber = data->RowThroughNo;
            ShowBand(data);
            NotifyObjects(data);
            ++data->RowNo;
            ++data->RowThroughNo;
            RunVerticalBands(data->DependentBands);
            if (data->FooterAfterEach)
                ShowBand(data->ConnectedFooter);
            ds->Next();
            if ((data->GetRowCount() != 0 && data->GetRowCount() < data->RowNo) || report->GetTerminated())
                break;
        }
        // The group footers come even after a dataset without records; a stopped run shows
        // no footers at all (their totals would cover part of the data).
        const bool stopped = report->GetTerminated();
        if (group && !stopped)
            ShowGroupFooters(group, 0, data, !first);
        if (!first) {
            RemoveVerticalReprintHeader(header);
            if (!data->FooterAfterEach && !stopped)
                ShowBand(data->ConnectedFooter);
        }
        if (stopped)
            return;
    }
}

void TrptEngine::ShowVerticalBand(TrptBand* Band)
{
    TrptReport* report = GetReport();
    TrptBand* host = VerticalHost;
    const bool data = dynamic_cast<TrptDataBand*>(Band) != nullptr;
    if (data)
        ++CurVColumn;
    // Aggregates in the cells belong to the host row; a vertical footer's own.
    CurrentBand = IsFooter(Band) ? Band : host;
    report->CurrentObjectName = Band->GetName();
    Band->SaveBounds();
    report->DoBeforePrint(Band);
    // A band that does not fit goes on a new vertical page, unless it stands at the page's
    // left edge already (one wider than the page alone starts no empty page). The headers
    // repeated there start no page of their own: one that does not fit beside those before
    // it is left out of that page.
    bool shown = Band->GetVisible() && host;
    if (shown && CurX + Band->GetWidth() > PageWidth) {
        if (CurrentPage->EndlessWidth)
            PageWidth += Band->GetWidth();
        else if (CurX > 0 && reprintingVertical_)
            shown = false;
        else if (CurX > 0)
            StartVerticalPage(host);
    }
    if (shown) {
        const Integer firstCopy = host->ChildCount();
        for (Integer i = 0; i < Band->ChildCount(); ++i) {
            auto* cell = dynamic_cast<TrptReportComponent*>(Band->Child(i));
            if (!cell || cell->HostBand != host)
                continue;
            report->CurrentObjectName = cell->GetName();
            cell->SaveBounds();
            report->DoBeforePrint(cell);
            cell->GetData();
            report->DoNotifyEvent(cell, cell->OnAfterData);
            auto* copy = static_cast<TrptReportComponent*>(CreateObject(cell->ClassType(), nullptr));
            copy->Assign(cell);
            copy->OutputAlias = cell->OutputAlias;
            copy->TwinObject = cell->TwinObject;
            copy->SetParent(host);
            copy->SetLeft(copy->GetLeft() + CurX);
            cell->RestoreBounds();
        }
        if (host->ChildCount() > firstCopy)
            cellGroups_.emplace_back(firstCopy, host->ChildCount());
        CurX += Band->GetWidth();
    }
    report->CurrentObjectName = Band->GetName();
    report->DoAfterPrint(Band);
    Band->RestoreBounds();
    if (data)
        aggregates_->AddValues(host, CurVColumn);
    if (IsFooter(Band))
        aggregates_->ResetFor(Band);
}

void TrptEngine::StartVerticalPage(TrptBand* Host)
{
    CurX = 0;
    VerticalPageStarts.push_back(Host->ChildCount());
    reprintingVertical_ = true;
    try {
        for (TrptBand* header : std::vector<TrptBand*>(VerticalReprintList))
            ShowBand(header);
    } catch (...) {
        reprintingVertical_ = false;
        throw;
    }
    reprintingVertical_ = false;
}

void TrptEngine::OutputVerticalPages(Extended X)
{
    TrptBand* host = VerticalHost;
    const Integer page = PreviewPages->CurrentPage;
    const Extended y = CurY;
    PreviewPages->AddPageMode = 0;
    std::vector<TrptComponent*> all;
    for (Integer i = 0; i < host->ChildCount(); ++i)
        all.push_back(host->Child(i));
    const std::vector<Integer> starts = VerticalPageStarts;
    auto showOnly = [&](Integer from, Integer to) {
        for (TrptComponent* obj : all)
            obj->SetParent(nullptr);
        for (Integer i = from; i < to; ++i)
            all[size_t(i)]->SetParent(host);
    };
    try {
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            showOnly(starts[i], starts[i + 1]);
            PreviewPages->OutputObject(host);
            if (i + 2 == starts.size()) {
                // A continuation page is complete with its row; the row's first page goes
                // on with the bands below it.
                if (i > 0)
                    FinishPage();
            } else {
                SuppressHeaders = true;
                NewPage();
                SuppressHeaders = false;
                CurY = y;
            }
        }
    } catch (...) {
        SuppressHeaders = false;
        showOnly(0, Integer(all.size()));
        throw;
    }
    showOnly(0, Integer(all.size()));
    PreviewPages->CurrentPage = page;
    CurY = y;
    CurX = X;
    PreviewPages->AddPageMode = 1;
}

void TrptEngine::AddVerticalReprintHeader(TrptBand* Band)
{
    auto* header = dynamic_cast<TrptHeader*>(Band);
    auto* group = dynamic_cast<TrptGroupHeader*>(Band);
    if ((header && header->ReprintOnNewPage) || (group && group->ReprintOnNewPage))
        VerticalReprintList.push_back(Band);
}

void TrptEngine::RemoveVerticalReprintHeader(TrptBand* Band)
{
    if (!Band)
        return;
    auto at = std::find(VerticalReprintList.begin(), VerticalReprintList.end(), Band);
    if (at != VerticalReprintList.end())
        VerticalReprintList.erase(at);
}
