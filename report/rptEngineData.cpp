// The band tree of a page and the data loop over it: headers and footers of data bands,
// groups with their headers and footers, drill-down, keeping blocks of output together on
// one page, and data bands laid out in several columns.
#include "report/rptEngine.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"
#include "report/rptAggregates.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <algorithm>
#include <cmath>

namespace {

template <class T>
T* As(TrptBand* band)
{
    return dynamic_cast<T*>(band);
}

// The error only goes to the report's log. Building the tree goes on without the band, so one run
// can report several misplaced bands.
void AddError(TrptReport* report, const char* resource, TrptBand* band)
{
    report->GetErrorLog()->Add(GetResources()->Get(resource) + " " + band->GetName());
}

} // namespace

// ---------------------------------------------------------------------------------------
// The band tree

void TrptEngine::BuildBandTree()
{
    // Alignment comes first because ConnectBands sorts the bands by position and builds their
    // shift trees from where the objects stand.
    CurrentPage->AlignChildren();
    ConnectBands(false);
    ConnectBands(true);
    MoveCellsIntoVerticalBands();
}

// Connects the horizontal bands of the page top to bottom, or its vertical bands left to
// right, by the same rules.
void TrptEngine::ConnectBands(bool Vertical)
{
    TrptReport* report = GetReport();
    TrptReportPage* page = CurrentPage;
    std::vector<TrptBand*>& roots = Vertical ? page->VerticalSubBands : page->DependentBands;
    roots.clear();

    std::vector<TrptBand*> list;
    for (Integer i = 0; i < page->ChildCount(); ++i) {
        auto* band = dynamic_cast<TrptBand*>(page->Child(i));
        if (!band || band->GetVertical() != Vertical)
            continue;
        // The objects may have changed since the last run: the shift tree is made anew.
        band->ShiftDependents.clear();
        // ComputeShiftTree builds only while ShiftDependents is empty, so without the clear above
        // it would keep the tree of the last run.
        ComputeShiftTree(band);
        band->DependentBands.clear();
        band->ConnectedHeader = nullptr;
        band->ConnectedFooter = nullptr;
        band->FirstGroup = nullptr;
        // A data band with a row count but no dataset gets its row dataset here, before the
        // nesting below, which leaves out data bands that have none.
        if (auto* data = As<TrptDataBand>(band); data && !data->GetDataSet() && data->GetRowCount() > 0) {
            data->SetDataSet(data->GetRowDataSet());
            data->GetDataSet()->BeginReport();
        }
        // Bands of other kinds have had their links reset and their shift tree built, but take no
        // part in the connecting below.
        const Integer kind = band->GetBandKind();
        if (kind >= 4 && kind <= 13)
            list.push_back(band);
    }
    // Top to bottom (vertical bands left to right); bands at the same place keep their
    // order in the page.
    auto place = [Vertical](TrptBand* band) { return std::round((Vertical ? band->GetLeft() : band->GetTop()) * 100); };
    // Places are compared in rounded hundredths, so tops of 10.001 and 10.004 both give 1000 and
    // count as the same place.
    std::stable_sort(list.begin(), list.end(), [&](TrptBand* a, TrptBand* b) { return place(a) < place(b); });
    // The band must still be in the list, as erasing the end iterator is undefined. Erasing also
    // invalidates iterators, which is why the loops that call this walk a copy of the list or
    // break right afterwards.
    auto remove = [&](TrptBand* band) { list.erase(std::find(list.begin(), list.end(), band)); };
    auto isData = [](TrptBand* band) { return As<TrptDataBand>(band) != nullptr; };

    // Groups: a run of group headers is a chain attached to the next data band; each
    // group footer pairs with the nearest group header above it.
    for (size_t i = 0; i < list.size(); ++i) {
        auto* group = As<TrptGroupHeader>(list[i]);
        if (!group)
            continue;
        // The first header's DependentBands holds the whole chain, itself included, outermost
        // first. For G1, G2, D it becomes G1, G2, then D gets G1 as FirstGroup and i moves on to
        // D.
        size_t j = i;
        while (j < list.size() && As<TrptGroupHeader>(list[j]))
            group->DependentBands.push_back(list[j++]);
        while (j < list.size() && !isData(list[j]))
            ++j;
        if (j < list.size()) {
            list[j]->FirstGroup = group;
            i = j;
        } else {
            AddError(report, "enUnconnGroup", group);
            // Moves to the last header of the chain, and the loop's own step then leaves it.
            // Otherwise the second header would start a chain of its own and be reported again.
            i = i + group->DependentBands.size() - 1;
        }
    }
    for (TrptBand* footer : std::vector<TrptBand*>(list)) {
        if (!As<TrptGroupFooter>(footer))
            continue;
        auto at = std::find(list.begin(), list.end(), footer);
        // A paired header leaves the list, so the next footer finds the next one out. In G1, G2,
        // D, F2, F1 the footer F2 takes G2, then F1 takes G1. The chain in DependentBands is not
        // affected.
        for (auto it = at; it != list.begin();) {
            --it;
            if (As<TrptGroupHeader>(*it)) {
                TrptBand* header = *it;
                header->ConnectedFooter = footer;
                remove(footer);
                remove(header);
                break;
            }
        }
    }
    // A group header left here merely has no footer, which is allowed, since its chain is already
    // attached. A group footer left here had no free header above it, which is an error.
    for (TrptBand* band : std::vector<TrptBand*>(list))
        if (As<TrptGroupHeader>(band)) {
            remove(band);
        } else if (As<TrptGroupFooter>(band)) {
            AddError(report, "enUnconnGFooter", band);
            remove(band);
        }

    // Headers directly above and footers directly below their data band.
    for (TrptBand* data : std::vector<TrptBand*>(list)) {
        if (!isData(data))
            continue;
        // Group bands are out of the list by now, so a header or footer counts as adjacent even
        // when group bands stood between: H, G1, D, F1, F has become H, D, F.
        auto at = std::find(list.begin(), list.end(), data);
        if (at != list.begin() && As<TrptHeader>(*(at - 1))) {
            data->ConnectedHeader = *(at - 1);
            list.erase(at - 1);
            at = std::find(list.begin(), list.end(), data);
        }
        if (at + 1 != list.end() && As<TrptFooter>(*(at + 1))) {
            data->ConnectedFooter = *(at + 1);
            list.erase(at + 1);
        }
    }
    for (TrptBand* band : std::vector<TrptBand*>(list))
        if (As<TrptHeader>(band) || As<TrptFooter>(band)) {
            AddError(report, "enUnconnHeader", band);
            remove(band);
        }

    // Data bands nest by level: master, detail, subdetail and three more.
    auto collect = [&](auto& self, TrptBand* parent, size_t from) -> void {
        // Takes the bands exactly one level below the parent, each with its own details, until a
        // band of the parent's level or higher ends the run. A band that skips a level stays in
        // the list and is reported at the end.
        const Integer level = parent->GetBandKind();
        size_t j = from;
        while (j < list.size()) {
            TrptBand* band = list[j];
            if (!isData(band)) {
                ++j;
                continue;
            }
            const Integer kind = band->GetBandKind();
            if (kind <= level)
                return;
            if (kind != level + 1) {
                ++j;
                continue;
            }
            // After the erase, j already points at the following band, so the recursion starts
            // there and j is not advanced. With master M and bands D, S, D2, the call for D takes
            // S and returns at D2, which then goes to M.
            list.erase(list.begin() + Integer(j));
            // A data band without a dataset is still taken out of the list, and its details hang
            // on it. None of them is reached by the data loop or reported as misplaced.
            if (As<TrptDataBand>(band)->GetDataSet())
                parent->DependentBands.push_back(band);
            if (!As<TrptDataBand6>(band))
                self(self, band, j);
        }
    };
    for (size_t i = 0; i < list.size();) {
        TrptBand* band = list[i];
        if (!As<TrptMasterData>(band)) {
            ++i;
            continue;
        }
        list.erase(list.begin() + Integer(i));
        if (As<TrptDataBand>(band)->GetDataSet())
            roots.push_back(band);
        collect(collect, band, i);
    }
    for (TrptBand* band : list)
        AddError(report, "enBandPos", band);
}

// ---------------------------------------------------------------------------------------
// The data loop

bool TrptEngine::HasPrintableRecords(const std::vector<TrptBand*>& Bands, bool ParentIsBand, bool PrintAnyway)
{
    if (PrintAnyway)
        return true;
    // Answers whether a record is worth printing: a band without details always is, otherwise some
    // detail band must have a printable record of its own, checked recursively down the levels.
    bool result = ParentIsBand && Bands.empty();
    for (TrptBand* band : Bands) {
        auto* data = static_cast<TrptDataBand*>(band);
        // The event comes before First, so a handler can still change what the detail dataset
        // delivers for this master record. This happens for every band in the list, even once the
        // result is true.
        GetReport()->DoNotifyEvent(data, data->OnMasterDetail);
        TrptDataSet* ds = data->GetDataSet();
        // The check moves the detail datasets and does not put them back. RunDataBands therefore
        // calls First again before it prints them.
        ds->First();
        while (!ds->Eof()) {
            if (HasPrintableRecords(data->DependentBands, true, data->PrintIfDetailEmpty)) {
                result = true;
                break;
            }
            ds->Next();
        }
    }
    return result;
}

void TrptEngine::RunDataBands(const std::vector<TrptBand*>& Bands)
{
    TrptReport* report = GetReport();
    if (Application)
        Application->ProcessMessages();
    if (report->GetTerminated())
        return;
    Integer rowStart = 0;
    Integer footerKeep = 0;
    Extended rowY = CurY;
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
        // Stays true until a record is really shown. Records skipped for empty details do not
        // clear it, so if nothing is shown, neither the header nor the footers come out.
        bool first = true;
        while (!ds->Eof()) {
            if (HasPrintableRecords(data->DependentBands, true, data->PrintIfDetailEmpty)) {
                if (first) {
                    // The block starts before the header is shown, so header and first record stay
                    // together. EndKeep after that record closes it.
                    if (data->KeepHeader && header) {
                        KeepingHeader = true;
                        StartKeep(data, 0);
                    }
                    AddReprintHeader(header);
                    ShowBand(header);
                    if (data->KeepTogether)
                        StartKeep(data, 0);
                } else if (!group && data->KeepTogether) {
                    // Without groups each record, with its details, is a block of its own, closed
                    // at the end of the pass. With groups one block is started at the first record
                    // and closed after the footers.
                    StartKeep(data, 0);
                }
                if (group) {
                    if (first)
                        ShowGroupHeaders(data, group, true, 0);
                    else
                        CheckGroupChange(data, group, rowY, rowStart);
                }
                // Overwritten for each record, so after the loop it marks where the last record
                // shown began. The footer's block starts there and takes that record along.
                if (data->KeepFooter)
                    footerKeep = PreviewPages->CurrentObjectCount();
                if (data->GetColumns() > 1 && data->GetCurrentColumn() == 1)
                    rowStart = PreviewPages->CurrentObjectCount();
                rowY = CurY;
                LineNumber = data->RowNo;
                LineThroughNumber = data->RowThroughNo;
                ShowBand(data);
                NotifyObjects(data);
                if (first && data->KeepHeader && header)
                    EndKeep(data);
                // From here RowNo is the number of the next record. With a row count of 3 and no
                // groups, it is 4 after the third record and the loop stops.
                ++data->RowNo;
                ++data->RowThroughNo;
                FinishDataColumn(data, rowStart, rowY);
                AddBandOutline(data);
                RunDataBands(data->DependentBands);
                OutlineUp(data);
                first = false;
            }
            FirstBandPending = false;
            if (data->FooterAfterEach)
                ShowBand(data->ConnectedFooter);
            if (!group && data->KeepTogether)
                EndKeep(data);
            ds->Next();
            if ((data->GetRowCount() != 0 && data->GetRowCount() < data->RowNo) || report->GetTerminated())
                break;
        }
        // Closes a last row that is not full. With 3 columns and 5 records the second row has two
        // cells, and CurY must still go below the tallest of them before the footers.
        data->SetCurrentColumn(data->GetColumns());
        FinishDataColumn(data, rowStart, rowY);
        // A stopped run leaves the footers out: a total over the records shown so far
        // must not look like the total of the data.
        const bool stopped = report->GetTerminated();
        if (!first) {
            if (group && !stopped)
                ShowGroupFooters(group, 0, data);
            if (!data->FooterAfterEach && !stopped) {
                if (data->KeepFooter)
                    StartKeep(data, footerKeep);
                KeepingFooter = true;
                ShowBand(data->ConnectedFooter);
                if (data->KeepFooter)
                    EndKeep(data);
                KeepingFooter = false;
            }
            RemoveReprintHeader(header);
            if (group && data->KeepTogether)
                EndKeep(data);
        }
        // By now the reprint header is removed and the group block closed, also for a stopped run.
        // The bands after this one are not started.
        if (stopped)
            return;
        FirstBandPending = false;
    }
}

// ---------------------------------------------------------------------------------------
// Groups

void TrptEngine::ShowGroupHeaders(TrptDataBand* Band, TrptGroupHeader* Group, bool First, Integer From)
{
    TrptReport* report = GetReport();
    const std::vector<TrptBand*>& chain = Group->DependentBands;
    for (size_t k = size_t(From); k < chain.size(); ++k) {
        TrptBand* h = chain[k];
        // All numbers are set before any header is shown, because ApplyDrillDown builds its keys
        // from RowThroughNo. On a group change the next inner RowNo is set to 0 and its own turn
        // raises it to 1, while RowThroughNo keeps counting.
        if (First) {
            h->RowNo = 1;
            h->RowThroughNo = 1;
            ResetSuppressedValues(h);
        } else {
            ++h->RowNo;
            if (k + 1 < chain.size())
                chain[k + 1]->RowNo = 0;
            ++h->RowThroughNo;
        }
    }
    ApplyDrillDown(Band, Group);
    for (size_t k = size_t(From); k < chain.size(); ++k) {
        auto* h = static_cast<TrptGroupHeader*>(chain[k]);
        LineNumber = h->RowNo;
        LineThroughNumber = h->RowThroughNo;
        report->CurrentObjectName = h->GetName();
        // CheckGroupChange compares later records with this value, so it has to be taken on the
        // group's first record.
        h->LastConditionValue = report->Calc(h->Condition);
        if (h->KeepTogether)
            StartKeep(h, 0);
        ShowBand(h);
        AddBandOutline(h);
        AddReprintHeader(h);
    }
}

void TrptEngine::CheckGroupChange(TrptDataBand* Band, TrptGroupHeader* Group, Extended RowY, Integer RowStart)
{
    TrptReport* report = GetReport();
    ApplyDrillDown(Band, Group);
    const std::vector<TrptBand*>& chain = Group->DependentBands;
    // Outermost level first: the first condition that changed closes and reopens its level and all
    // inner ones. Going from country A, city x to country B, city x, the city group restarts too,
    // though its own value is the same.
    for (size_t k = 0; k < chain.size(); ++k) {
        auto* h = static_cast<TrptGroupHeader*>(chain[k]);
        report->CurrentObjectName = h->GetName();
        if (VarSameValue(report->Calc(h->Condition), h->LastConditionValue))
            continue;
        Band->SetCurrentColumn(Band->GetColumns());
        FinishDataColumn(Band, RowStart, RowY);
        // The footers are calculated on the last record of the group that ends. A dataset
        // that cannot step back would give them the next group's first record: that is
        // an error of the run, not a silent wrong total.
        TrptDataSet* ds = Band->GetDataSet();
        // Next may only undo a Prior that worked. Stepping on after a failed one would skip the
        // new group's first record.
        bool moved = false;
        try {
            ds->Prior();
            moved = true;
        } catch (const Exception& e) {
            report->GetErrorLog()->Add(
                Format(GetResources()->Get("enGroupNoPrior"), {h->GetName(), ds->GetUserName(), e.Message()}));
        }
        ShowGroupFooters(Group, Integer(k), Band);
        if (moved)
            ds->Next();
        ShowGroupHeaders(Band, Group, false, Integer(k));
        Band->RowNo = 1;
        ResetSuppressedValues(Band);
        return;
    }
}

// Opened is false after a vertical dataset without records: its groups' footers still come,
// but no header was shown, so there is no outline level to leave.
void TrptEngine::ShowGroupFooters(TrptGroupHeader* Group, Integer From, TrptDataBand* Band, bool Opened)
{
    const std::vector<TrptBand*>& chain = Group->DependentBands;
    // Inner footers come before outer ones. The index is signed because it reaches -1 when From is
    // 0.
    for (Integer k = Integer(chain.size()) - 1; k >= From; --k) {
        auto* h = static_cast<TrptGroupHeader*>(chain[size_t(k)]);
        if (auto* footer = static_cast<TrptGroupFooter*>(h->ConnectedFooter)) {
            // RowNo was already raised after the last record, so 2 means the group had one record.
            // The footer is then not shown, but its aggregates are still reset.
            if (footer->HideIfSingleDataRecord && Band->RowNo <= 2)
                aggregates_->ResetFor(footer);
            else
                ShowBand(footer);
        }
        if (Opened)
            OutlineUp(h);
        RemoveReprintHeader(h);
        if (h->KeepTogether)
            EndKeep(h);
    }
}

void TrptEngine::ApplyDrillDown(TrptDataBand* Band, TrptGroupHeader* Group)
{
    const std::vector<TrptBand*>& chain = Group->DependentBands;
    for (size_t k = 0; k < chain.size(); ++k) {
        auto* h = static_cast<TrptGroupHeader*>(chain[k]);
        if (!h->DrillDown)
            continue;
        const String key = h->GetName() + "." + IntToStr(h->RowThroughNo);
        // The key is the header's name and running number, such as G.2 for the second group of G.
        // A listed key means expanded, or collapsed when ExpandDrillDown is set.
        bool expanded = GetReport()->GetDrillState()->IndexOf(key) >= 0;
        if (h->ExpandDrillDown)
            expanded = !expanded;
        for (size_t m = k + 1; m < chain.size(); ++m) {
            chain[m]->SetVisible(expanded);
            if (chain[m]->ConnectedFooter)
                chain[m]->ConnectedFooter->SetVisible(expanded);
        }
        Band->SetVisible(expanded);
        if (!h->ShowFooterIfDrillDown && h->ConnectedFooter)
            h->ConnectedFooter->SetVisible(expanded);
        // A collapsed level has hidden everything inside it. Going on would let an inner expanded
        // level make the data band visible again.
        if (!expanded)
            break;
    }
}

// ---------------------------------------------------------------------------------------
// Keeping together, columns, repeated values

void TrptEngine::StartKeep(TrptBand* Band, Integer Position)
{
    // There is one block at a time: a request made inside an active block is ignored, and the
    // outer block covers it.
    if (KeepActive || FirstBandPending)
        return;
    KeepActive = true;
    KeepOwner = Band;
    KeepStart = Position == 0 ? PreviewPages->CurrentObjectCount() : Position;
    KeepOutlinePos = PreviewPages->GetOutline()->LastItem();
    KeepAnchorIndex = PreviewPages->LastAnchorIndex();
    aggregates_->StartKeep();
}

void TrptEngine::EndKeep(TrptBand* Band)
{
    // Only the band that started the block can end it, so the EndKeep of a band whose StartKeep
    // was ignored does nothing.
    if (Band != KeepOwner)
        return;
    KeepActive = false;
    KeepOwner = nullptr;
    aggregates_->EndKeep();
    KeepingHeader = false;
}

void TrptEngine::FinishDataColumn(TrptDataBand* Band, Integer RowStart, Extended RowY)
{
    if (Band->GetColumns() <= 1)
        return;
    // ColumnMaxY collects the lowest end of the row's cells. With RowY 100 and cells ending at
    // 120, 150 and 130, CurY goes back to 100 twice and then to 150.
    if (CurY > Band->ColumnMaxY)
        Band->ColumnMaxY = CurY;
    if (Band->GetCurrentColumn() < Band->GetColumns()) {
        CurY = RowY;
    } else if (Band->ColumnMaxY > PageHeight - BottomBandsHeight() && !CurrentPage->EndlessHeight) {
        // The row overflows the page: it moves as a whole.
        if (KeepActive) {
            NewColumn();
        } else {
            // With RowY 900, the tallest cell ending at 1050 and room up to 1000, the row is cut
            // and pasted at the new CurY, which then moves down by 150. The cut comes before
            // NewColumn, as RowStart was counted before the break.
            const Extended rowHeight = Band->ColumnMaxY - RowY;
            PreviewPages->CutObjectsFrom(RowStart);
            NewColumn();
            PreviewPages->PasteCutObjects(CurX, CurY);
            CurY += rowHeight;
        }
    } else {
        CurY = Band->ColumnMaxY;
    }
    // A hidden band uses up no column, so the next visible record takes the same one.
    if (Band->GetVisible())
        Band->SetCurrentColumn(Band->GetCurrentColumn() + 1);
}

void TrptEngine::ResetSuppressedValues(TrptBand* Band)
{
    // Run at the start of a dataset and of each group, so that the first record prints its values
    // even when they equal the last ones printed.
    for (Integer i = 0; i < Band->ChildCount(); ++i)
        if (auto* memo = dynamic_cast<TrptCustomMemoView*>(Band->Child(i)))
            memo->ResetSuppressedValue();
}

// Objects a host put on the notify list hear of every data record output.
void TrptEngine::NotifyObjects(TrptBand* Band)
{
    TList* list = GetNotifyList();
    for (Integer i = 0; i < list->Count(); ++i)
        if (auto* obj = static_cast<TrptComponent*>(list->Get(i)))
            obj->OnNotify(Band);
}
