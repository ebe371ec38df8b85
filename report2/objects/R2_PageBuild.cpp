// A report page during a run: its preparation (bands sorted by kind, objects attached to
// their bands, headers, footers and groups linked, objects bound to data), the build of
// its finished pages with the walk over the data bands, page breaks and centring.
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"
#include "report2/R2_utils.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Parser.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_Shape.h"

#include <algorithm>

namespace {

bool IsSubReport(TR2View* View) { return dynamic_cast<TR2SubReportView*>(View) != nullptr; }

TR2Band* AsBand(TR2CustomBandView* Band) { return static_cast<TR2Band*>(Band); }

// Whether a condition's value is true (a number other than 0, or True).
bool IsTrue(const Variant& Value) { return !VarIsNull(Value) && !VarIsEmpty(Value) && Value.AsBoolean(); }

// Whether the object lies within the band's height, compared in screen pixels (the
// internal units of a design rounded from pixels differ by one here and there).
bool LiesIn(TR2View* Object, TR2View* Band)
{
    return Object->spTop() >= Band->spTop() && Object->spBottom() <= Band->spBottom();
}

// Text objects of the band forget the last value their repeated-value options keep.
void ForgetLastValues(TR2Band* Band)
{
    if (!Band)
        return;
    for (TR2View* view : Band->Objects)
        if (auto* memo = dynamic_cast<TR2CustomMemoView*>(view))
            memo->LastValue.clear();
}

}  // namespace

TR2Band* TR2ReportPage::FirstRunBand(Byte Kind) const
{
    return Kind <= rmbtNone && !Bands[Kind].Items.empty() ? AsBand(Bands[Kind].Items.front()) : nullptr;
}

Integer TR2ReportPage::CurBottom() const
{
    const TR2Band* footer = FirstRunBand(rmbtPageFooter);
    return ClampToInteger(PrintableHeight() - (footer ? footer->Height : 0));
}

bool TR2ReportPage::IsChildSubReportPage() const
{
    auto* object = static_cast<TR2SubReportView*>(SubReportObject);
    return IsSubReportPage && object && object->SubReportType == rmstChild && !ParentPages.empty() &&
           dynamic_cast<TR2ReportPage*>(ParentPages.back());
}

Integer TR2ReportPage::RunBottom() const
{
    if (!IsChildSubReportPage())
        return CurBottom();
    auto* top = static_cast<TR2ReportPage*>(ParentPages.back());
    // When the child breaks the page, the column footers of its parents print below its
    // rows, above the top page's footer; the child's own page footer, when it has one,
    // prints above those (at this bottom), so that it does not cover the top page's.
    Integer bottom = top->CurBottom();
    for (TR2CustomPage* parent : ParentPages)
        if (auto* page = dynamic_cast<TR2ReportPage*>(parent))
            if (TR2Band* footer = page->FirstRunBand(rmbtColumnFooter))
                bottom -= footer->Height;
    if (TR2Band* footer = FirstRunBand(rmbtPageFooter))
        bottom -= footer->Height;
    return bottom;
}

// ---- preparation -----------------------------------------------------------------------------

void TR2ReportPage::PreparePage()
{
    TR2Report* report = GetReport();
    if (report->DoublePass && report->FinalPass)
        return;
    PrintingPageHeader = false;
    for (TSortList& list : Bands)
        list.Items.clear();
    PrepareBands();
    CurrentRecord = 1;
    CrossColumn = 1;
    BindObjects();
}

void TR2ReportPage::PrepareBands()
{
    // Fixed sub-reports print after the page: each whose page is a report page once it
    // is prepared (the sub-report object sets that page up).
    SubReports.clear();
    // A sub-report page's data bands also accumulate the totals of the pages it prints in.
    NotifyList.clear();
    if (IsSubReportPage && ParentPage)
        NotifyList = ParentPage->NotifyList;
    for (TR2View* view : GetObjects())
        if (auto* sub = dynamic_cast<TR2SubReportView*>(view)) {
            sub->Prepare();
            if (sub->SubReportType == rmstFixed && dynamic_cast<TR2ReportPage*>(sub->GetSubReportPage()))
                SubReports.push_back(sub);
        }
    std::vector<TR2View*> notPlaced;
    for (TR2View* view : GetObjects()) {
        view->ParentBand = nullptr;
        view->Pending = true;
        view->ShiftPartner = view->StretchPartner = nullptr;
        if (auto* band = dynamic_cast<TR2Band*>(view)) {
            band->Objects.clear();
            band->SubReports.clear();
            band->HeaderBand = band->FooterBand = band->DataBand = nullptr;
            band->NextGroup = band->PrevGroup = band->FirstGroup = band->LastGroup = nullptr;
            band->MasterDataBand = nullptr;
        } else if (!IsSubReport(view)) {
            notPlaced.push_back(view);
        }
    }
    auto placed = [&](TR2View* view) { std::erase(notPlaced, view); };

    // Cross bands (the first of each kind) take the objects lying across them; those
    // stay to be taken by the horizontal band they lie in too.
    for (Byte kind : {rmbtCrossHeader, rmbtCrossData, rmbtCrossFooter}) {
        for (TR2View* view : GetObjects()) {
            auto* band = dynamic_cast<TR2Band*>(view);
            if (!band || band->BandType != kind)
                continue;
            Bands[kind].AddSorted(band);
            band->Prepare();
            for (TR2View* object : notPlaced)
                if (!object->ParentBand && object->spLeft() >= band->spLeft() &&
                    object->spRight() <= band->spRight()) {
                    object->Left -= band->Left;
                    object->ParentBand = band;
                    band->Objects.push_back(object);
                }
            break;
        }
    }

    // Horizontal bands by kind, each in page order; objects lying inside a band go with it.
    for (Byte kind = rmbtReportTitle; kind <= rmbtGroupFooter; ++kind) {
        for (TR2View* view : std::vector<TR2View*>(GetObjects())) {
            auto* band = dynamic_cast<TR2Band*>(view);
            if (!band || band->BandType != kind)
                continue;
            Bands[kind].AddSorted(band);
            band->Prepare();
            for (TR2View* object : std::vector<TR2View*>(notPlaced)) {
                if (!LiesIn(object, band))
                    continue;
                if (!band->GetFlag(r2fStretched))
                    object->SetFlag(r2fStretched, false);
                // An object of a cross band keeps that band as its parent.
                if (!object->ParentBand || !object->ParentBand->IsCrossBand)
                    object->ParentBand = band;
                object->Top -= band->Top;
                band->Objects.push_back(object);
                placed(object);
            }
            // Child sub-reports lying in a data band print inside it.
            if (kind == rmbtMasterData || kind == rmbtDetailData)
                for (TR2View* object : GetObjects()) {
                    auto* sub = dynamic_cast<TR2SubReportView*>(object);
                    if (!sub || sub->SubReportType != rmstChild || sub->ParentBand ||
                        !dynamic_cast<TR2ReportPage*>(sub->GetSubReportPage()) || !LiesIn(sub, band))
                        continue;
                    sub->ParentBand = band;
                    sub->Top -= band->Top;
                    band->SubReports.push_back(sub);
                }
            if (!band->GetFlag(r2fStretched))
                continue;
            auto partner = [&](const String& Name) -> TR2View* {
                if (Name.empty())
                    return nullptr;
                for (TR2View* object : band->Objects) {
                    auto* stretchable = dynamic_cast<TR2StretcheableView*>(object);
                    if (stretchable && stretchable->GetStretched() && AnsiSameText(object->GetName(), Name))
                        return object;
                }
                return nullptr;
            };
            for (TR2View* object : band->Objects)
                if (auto* printable = dynamic_cast<TR2ReportView*>(object)) {
                    object->ShiftPartner = partner(printable->GetShiftWith());
                    object->StretchPartner = partner(printable->GetStretchWith());
                }
        }
    }

    // The rest prints with the page's objects band, where it stands.
    if (!objectsBand_) {
        objectsBand_ = std::make_unique<TR2Band>(rmbtNone);
        objectsBand_->AutoName = false;
        objectsBand_->SetParentPage(this);
        Unlist(objectsBand_.get());
        objectsBand_->Top = 0;
    }
    objectsBand_->Objects.clear();
    Bands[rmbtNone].AddSorted(objectsBand_.get());
    for (TR2View* object : notPlaced) {
        object->ParentBand = objectsBand_.get();
        objectsBand_->Objects.push_back(object);
    }

    // Data bands in top order; headers attach to the first below them, footers to the last
    // above them (compared in screen pixels, as the bands were placed).
    TSortList data;
    for (Byte kind : {rmbtMasterData, rmbtDetailData})
        for (TR2CustomBandView* band : Bands[kind].Items)
            data.AddSorted(band);
    for (TR2CustomBandView* header : Bands[rmbtHeader].Items) {
        if (AsBand(header)->DataBand)
            continue;
        for (TR2CustomBandView* band : data.Items)
            if (!AsBand(band)->HeaderBand && band->spTop() >= header->spBottom()) {
                AsBand(band)->HeaderBand = AsBand(header);
                AsBand(header)->DataBand = AsBand(band);
                break;
            }
    }
    for (TR2CustomBandView* footer : Bands[rmbtFooter].Items) {
        if (AsBand(footer)->DataBand)
            continue;
        for (auto it = data.Items.rbegin(); it != data.Items.rend(); ++it)
            if (!AsBand(*it)->FooterBand && (*it)->spBottom() <= footer->spTop()) {
                AsBand(*it)->FooterBand = AsBand(footer);
                AsBand(footer)->DataBand = AsBand(*it);
                break;
            }
    }

    // Group footers close group headers from the outside in; headers chain to their data band.
    std::vector<TR2CustomBandView*>& groupHeaders = Bands[rmbtGroupHeader].Items;
    std::vector<TR2CustomBandView*>& groupFooters = Bands[rmbtGroupFooter].Items;
    for (size_t i = 0; i < groupFooters.size() && i < groupHeaders.size(); ++i)
        AsBand(groupHeaders[groupHeaders.size() - 1 - i])->FooterBand = AsBand(groupFooters[i]);
    TR2Band* firstMaster = FirstRunBand(rmbtMasterData);
    if (firstMaster)
        for (TR2CustomBandView* header : groupHeaders) {
            auto* group = AsBand(header);
            TR2Band* master = firstMaster;
            if (!group->MasterBand.empty()) {
                master = dynamic_cast<TR2Band*>(FindObject(group->MasterBand));
                if (!master)
                    continue;   // an unknown band: the group never prints
            }
            if (master->LastGroup) {
                master->LastGroup->NextGroup = group;
                group->PrevGroup = master->LastGroup;
            } else {
                master->FirstGroup = group;
            }
            master->LastGroup = group;
        }

    // Levels: master data 1, a detail one below its master.
    MaxLevel = Integer(Bands[rmbtMasterData].Items.size());
    for (TR2CustomBandView* band : Bands[rmbtMasterData].Items)
        AsBand(band)->Level = 1;
    for (TR2CustomBandView* band : Bands[rmbtDetailData].Items) {
        auto* detail = AsBand(band);
        auto* named = detail->MasterBand.empty() ? nullptr : dynamic_cast<TR2Band*>(FindObject(detail->MasterBand));
        detail->MasterDataBand = named && named != detail ? named : firstMaster;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (TR2CustomBandView* band : Bands[rmbtDetailData].Items) {
            auto* detail = AsBand(band);
            const Integer level = detail->MasterDataBand ? detail->MasterDataBand->Level + 1 : 2;
            if (level != detail->Level && level <= 64) {
                detail->Level = level;
                changed = true;
            }
            MaxLevel = std::max(MaxLevel, detail->Level);
        }
    }

    // Cross datasets are looked up (and opened) only where a cross data band walks them.
    if (!Bands[rmbtCrossData].Items.empty())
        for (TSortList& list : Bands)
            for (TR2CustomBandView* band : list.Items)
                AsBand(band)->PrepareCrossDataset();
}

void TR2ReportPage::BindObjects()
{
    TR2Report* report = GetReport();
    // The page is the current one while its objects bind: a bracketed field name alone
    // is looked up in the dataset of its band on this page.
    report->SetCurPage(this);
    for (TR2View* view : GetObjects()) {
        if (!view->IsBand && !IsSubReport(view))
            view->Prepare();
        if (view->GetFlag(r2fNotify)) {
            report->NotifyList.push_back(view);
            view->NotifyPrepare();
        }
    }
    // Every object, bands included, bound by the data-field rule alone; one bound to a
    // blob field fetches its contents from the dataset when it prints.
    for (TR2View* view : GetObjects()) {
        auto* printable = dynamic_cast<TR2ReportView*>(view);
        if (!printable)
            continue;
        printable->TR2ReportView::Prepare();
        view->IsBlobField = view->DataSet && !view->DataField.empty() && view->DataSet->IsBlobField(view->DataField);
    }
}

void TR2ReportPage::PrepareCalcObjects()
{
    TR2Report* report = GetReport();
    report->SetCurPage(this);
    const bool finalOfTwo = report->DoublePass && report->FinalPass;
    for (TR2View* view : NotifyList) {
        auto* calc = dynamic_cast<TR2CalcMemoView*>(view);
        if (!calc || calc->GetPage() != this)
            continue;
        if (finalOfTwo) {
            calc->ReplayValues();
        } else {
            calc->PrepareValues();
        }
    }
}

void TR2ReportPage::DonePage()
{
    TR2Report* report = GetReport();
    if (!report->FinalPass && !report->GetMasterReport()->Terminated)
        return;
    for (TSortList& list : Bands) {
        for (TR2CustomBandView* band : list.Items) {
            try {
                AsBand(band)->Unprepare();
            } catch (const Exception&) {
                // Every band is unprepared whatever one of them raises.
            }
        }
        list.Items.clear();
    }
}

// ---- the build -------------------------------------------------------------------------------

void TR2ReportPage::ShowBand(TR2CustomBandView* Band)
{
    if (!Band)
        return;
    bool print = true;
    GetReport()->DoBeforePrintBand(Band, print);
    if (print)
        AsBand(Band)->PrintBand();
}

void TR2ReportPage::ShowBandAgain(TR2Band* Band)
{
    if (!Band)
        return;
    struct Again {
        bool& flag;
        const bool saved;
        ~Again() { flag = saved; }
    } again{Band->PrintingAgain, Band->PrintingAgain};
    Band->PrintingAgain = true;
    ShowBand(Band);
}

void TR2ReportPage::ShowBandByName(const String& Name)
{
    for (const TSortList& list : Bands)
        for (TR2CustomBandView* band : list.Items)
            if (AnsiSameText(band->GetName(), Name)) {
                AsBand(band)->PrintBand();
                return;
            }
}

void TR2ReportPage::AddFinishedPage()
{
    GetReport()->GetMasterReport()->GetEndPages()->AddPage(this);
}

void TR2ReportPage::BuildPage()
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    if (OnActivate)
        OnActivate(this);
    StartPageNo = master->CurPageNo;
    Reprinting = false;
    DataDone = false;

    if (master->ContinuePrev && master->SavedCurY == master->SavedBottom)
        master->ContinuePrev = false;
    if (!IsSubReportPage)
        CurX = 0;
    if (IsSubReportPage) {
        // A fixed sub-report page prints onto its parent's finished page, whose positions
        // count from the parent's margin corner: it starts where its object stands.
        auto* object = static_cast<TR2SubReportView*>(SubReportObject);
        if (!object || object->SubReportType == rmstFixed) {
            CurX = object ? object->Left : 0;
            CurY = object ? object->Top : 0;
            CurBottomY = CurY + CurBottom();
        } else {
            // A child page keeps the place its band gave it.
            CurBottomY = RunBottom();
        }
        ShowBand(FirstRunBand(rmbtOverlay));
        ShowBand(FirstRunBand(rmbtNone));
    } else if (master->ContinuePrev) {
        CurBottomY = master->SavedBottom;
        CurY = master->SavedCurY;
    } else {
        CurBottomY = CurBottom();
        AddFinishedPage();
        CurY = 0;
        ShowBand(FirstRunBand(rmbtOverlay));
        ShowBand(FirstRunBand(rmbtNone));
    }

    const bool manual = bool(report->OnManualBuild);
    if (manual) {
        report->OnManualBuild(this);
    } else {
        ShowBand(FirstRunBand(rmbtReportTitle));
        TR2Band* header = FirstRunBand(rmbtPageHeader);
        if (header && header->GetFlag(r2bPrintOnFirstPage))
            ShowBand(header);
        ShowBand(FirstRunBand(rmbtColumnHeader));
        pending_.clear();
        WalkDataBands(nullptr, rmbtMasterData, 1);
    }

    DataDone = true;
    LastBand = nullptr;
    if (!manual) {
        TR2Band* columnFooter = FirstRunBand(rmbtColumnFooter);
        if (columnFooter && columnFooter->GetFlag(r2bPrintBeforeSummaryBand)) {
            ShowBand(FirstRunBand(rmbtReportSummary));
            PrintColumnFooters(true);
        } else {
            PrintColumnFooters(true);
            ShowBand(FirstRunBand(rmbtReportSummary));
        }
    }
    master->SavedCurY = CurY;
    master->SavedBottom = CurBottomY;
    ResetCurX();
    master->SuppressPageFooter = false;
    const Integer pageNo = master->CurPageNo;
    if (!manual)
        PrintPageFooters(true);
    if (report->OnEndPage)
        report->OnEndPage(master->CurPageNo);
    if (master != report && master->OnEndPage)
        master->OnEndPage(master->CurPageNo);
    if (!IsSubReportPage)
        master->CurPageNo = pageNo + 1;
    LastBand = nullptr;
    PrintFixedSubReports();
    // Only now is everything on the page's finished pages but the last: sub-reports of a
    // row print on pages the row's first sub-report has left, and fixed sub-reports print
    // after the page. The last one may still be continued by the next page; it is centred
    // once the run knows it is done.
    if (!IsSubReportPage && (AutoHCenter || AutoVCenter))
        for (Integer index = StartPageNo; index < master->GetEndPages()->Count() - 1; ++index)
            AutoCenter(index);
}

void TR2ReportPage::PrintFixedSubReports()
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    Integer highest = master->CurPageNo;
    for (TR2View* view : SubReports) {
        auto* page = dynamic_cast<TR2ReportPage*>(static_cast<TR2SubReportView*>(view)->GetSubReportPage());
        if (!page || !page->Visible)
            continue;
        master->CurPageNo = StartPageNo;
        report->SetCurPage(page);
        master->GetEndPages()->AddBackPicture(Integer(ToUnits(page->BackPictureLeft, r2uPixels)),
                                              Integer(ToUnits(page->BackPictureTop, r2uPixels)),
                                              page->BackPictureWidth, page->BackPictureHeight, page->GetBackPicture());
        page->BuildPage();
        highest = std::max(highest, master->CurPageNo);
    }
    master->CurPageNo = highest;
}

void TR2ReportPage::Push(TR2Band* Band)
{
    if (Band)
        pending_.push_back(Band);
}

void TR2ReportPage::Flush()
{
    // Bands pushed while these print (a nested walk) join the list behind them.
    while (!pending_.empty()) {
        TR2Band* band = pending_.front();
        pending_.erase(pending_.begin());
        ShowBand(band);
    }
}

void TR2ReportPage::WalkDataBands(TR2Band* Master, Byte Kind, Integer Level)
{
    TR2Report* master = GetReport()->GetMasterReport();
    std::vector<TR2Band*> bands;
    for (TR2CustomBandView* band : Bands[Kind].Items)
        if (AsBand(band)->Level == Level && (Kind == rmbtMasterData || AsBand(band)->MasterDataBand == Master))
            bands.push_back(AsBand(band));
    for (TR2Band* band : bands) {
        if (master->Terminated || master->ErrorFlag)
            return;
        if (!band->Dataset)
            continue;
        band->Dataset->First();
        band->LinesOnPage = 1;
        band->LineNo = 1;
        band->LineThroughNo = 1;
        ForgetLastValues(band);
        for (TR2Band* group = band->FirstGroup; group; group = group->NextGroup) {
            group->LinesOnPage = 1;
            group->LineNo = 0;
            group->LineThroughNo = 0;
            ForgetLastValues(group);
        }
        if (!band->Dataset->Eof())
            WalkRecords(band);
    }
}

void TR2ReportPage::WalkRecords(TR2Band* Band)
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    TR2Dataset* dataset = Band->Dataset;
    // What lies below this mark was pushed by the walks around this one.
    const size_t outer = pending_.size();
    for (TR2Band* group = Band->FirstGroup; group; group = group->NextGroup) {
        ++group->LineNo;
        ++group->LineThroughNo;
        group->CurColumn = 1;
        Push(group);
    }
    if (Band->HeaderBand)
        Band->HeaderBand->CurColumn = 1;
    Push(Band->HeaderBand);
    bool hasDetails = false;
    for (TR2CustomBandView* detail : Bands[rmbtDetailData].Items)
        if (AsBand(detail)->Level == Band->Level + 1 && AsBand(detail)->MasterDataBand == Band)
            hasDetails = true;

    bool groupChanged = false;
    while (!dataset->Eof() && !master->Terminated) {
        Push(Band);
        const bool subsetEmptyPrints = Band->GetFlag(r2bPrintIfSubsetEmpty);
        if (subsetEmptyPrints && Band->Level < MaxLevel)
            Flush();
        bool printed = true;
        if (Band->Level < MaxLevel && hasDetails) {
            WalkDataBands(Band, rmbtDetailData, Band->Level + 1);
            if (!report->FinalPass)
                Band->StoreCalcValues();
            if (!pending_.empty()) {
                if (subsetEmptyPrints) {
                    Flush();
                } else {
                    // The row is taken back (a deeper walk that printed nothing may have
                    // dropped it already).
                    if (const auto row = std::find(pending_.begin(), pending_.end(), Band); row != pending_.end())
                        pending_.erase(row);
                    printed = false;
                }
            }
        } else {
            Flush();
        }
        dataset->Next();
        Application->ProcessMessages();
        groupChanged = CheckGroups(Band);
        if (!groupChanged) {
            ++Band->LinesOnPage;
            if (!Band->NewPageCondition.empty() && IsTrue(report->GetParser()->Evaluate(Band->NewPageCondition))) {
                if (Band->GetFlag(r2bAutoAppendBlank))
                    AppendBlank(Band, true, 0, false);
                Flush();
                Band->LinesOnPage = 1;
                NewPage();
            }
        }
        if (printed) {
            ++CurrentRecord;
            ++Band->LineThroughNo;
            ++Band->LineNo;
            if (!dataset->Eof() && Band->GetFlag(r2bNewPageAfter) && Band->Visible)
                NewPage();
        }
    }
    // Nothing of the walk printed: its last band still pending is dropped (never one an
    // outer walk pushed), and the walk ends here.
    if (!pending_.empty()) {
        if (pending_.size() > outer)
            pending_.pop_back();
        return;
    }
    if (!groupChanged && Band->GetFlag(r2bAutoAppendBlank)) {
        Integer reserved = Band->FooterBand ? Band->FooterBand->Height : 0;
        // The last band of its level (deeper detail bands of the same kind do not count).
        TR2Band* lastOfLevel = nullptr;
        for (TR2CustomBandView* band : Bands[Band->BandType].Items)
            if (AsBand(band)->Level == Band->Level)
                lastOfLevel = AsBand(band);
        TR2Band* summary = FirstRunBand(rmbtReportSummary);
        if (summary && lastOfLevel == Band)
            reserved += summary->Height;
        AppendBlank(Band, false, reserved, false);
    }
    if (Band->BandType == rmbtDetailData && Band->HeaderBand && !report->FinalPass)
        Band->HeaderBand->StoreCalcValues();
    ShowBand(Band->FooterBand);
}

bool TR2ReportPage::CheckGroups(TR2Band* Band)
{
    TR2Report* report = GetReport();
    TR2Dataset* dataset = Band->Dataset;
    TR2Band* changed = nullptr;
    for (TR2Band* group = Band->FirstGroup; group; group = group->NextGroup) {
        if (dataset->Eof() || VarIsEmpty(group->LastGroupValue) ||
            report->GetParser()->Evaluate(group->GroupCondition) != group->LastGroupValue) {
            changed = group;
            break;
        }
    }
    if (!changed)
        return false;
    changed->LinesOnPage = 1;
    if (!report->FinalPass)
        for (TR2Band* group = changed; group; group = group->NextGroup)
            group->StoreCalcValues();
    if (Band->GetFlag(r2bAutoAppendBlank)) {
        Integer reserved = 0;
        for (TR2Band* group = changed; group; group = group->NextGroup)
            reserved += group->FooterBand ? group->FooterBand->Height : 0;
        AppendBlank(Band, true, reserved, true);
    }
    const bool atEnd = dataset->Eof();
    if (!atEnd)
        dataset->Prior();
    for (TR2Band* group = Band->LastGroup; group && group != changed; group = group->PrevGroup) {
        Push(group->FooterBand);
        group->LineNo = 0;
        ForgetLastValues(group);
        if (group->FooterBand) {
            group->FooterBand->LineNo = 0;
            ForgetLastValues(group->FooterBand);
        }
    }
    Push(changed->FooterBand);
    Flush();
    if (atEnd)
        return true;
    dataset->Next();
    if (changed->GetFlag(r2bNewPageAfter) && changed->Visible)
        NewPage();
    for (TR2Band* group = changed; group; group = group->NextGroup) {
        ++group->LineNo;
        ++group->LineThroughNo;
        group->CurColumn = 1;
        Push(group);
    }
    Band->LineNo = 0;
    ForgetLastValues(Band);
    return true;
}

void TR2ReportPage::AppendBlank(TR2Band* Band, bool Always, Integer Reserved, bool NewPageCheck)
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    // A row of no height never fills the page: no rows for it.
    if ((!Always && !Band->Dataset->Eof()) || !Band->Visible || Band->Height <= 0)
        return;
    const bool savedAppending = report->AppendingBlank;
    report->AppendingBlank = true;
    TR2Band* columnFooter = FirstRunBand(rmbtColumnFooter);
    Reserved += columnFooter ? columnFooter->Height : 0;
    // The column the band stands in is read anew for every row: each row moves it on.
    auto mayAdd = [&](Integer reserved) {
        const bool lastColumn = Band->CurColumn >= Band->Columns;
        if (Band->GetFlag(r2bPrintColumnFirst) && Band->GetFlag(r2bAdjustColumns) && Band->Columns > 1 && lastColumn)
            return false;
        if (!Band->GetFlag(r2bPrintColumnFirst) && Band->CurColumn < Band->Columns)
            return true;
        const Int64 limit = Band->GetFlag(r2bPrintColumnFirst) ? Int64(Band->LinesPerPage) * Band->Columns
                                                               : Band->LinesPerPage;
        const bool linesAllow = Band->LinesPerPage <= 0 || Band->LinesOnPage < limit;
        return linesAllow && CurBottomY - CurY >= reserved + Band->Height;
    };
    auto addRows = [&](Integer reserved) {
        while (mayAdd(reserved) && !master->Terminated && !master->ErrorFlag) {
            ++Band->LineThroughNo;
            ++Band->LineNo;
            if (Band->LinesPerPage > 0)
                ++Band->LinesOnPage;
            ShowBand(Band);
        }
    };
    if (NewPageCheck && CurBottomY - CurY < Band->Height + Reserved) {
        addRows(columnFooter ? columnFooter->Height : 0);
        const bool atEnd = Band->Dataset->Eof();
        if (!atEnd)
            Band->Dataset->Prior();
        report->AppendingBlank = false;
        NewPage();
        report->AppendingBlank = true;
        if (!atEnd)
            Band->Dataset->Next();
    }
    addRows(Reserved);
    report->AppendingBlank = savedAppending;
}

void TR2ReportPage::NewPage()
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    report->ShowPreparationProgress(master->CurPageNo + 1);
    PrintColumnFooters(false);
    PrintPageFooters(false);
    ++master->CurPageNo;
    bool addedUnderParents = false;
    if (IsSubReportPage) {
        // A sub-report goes on over its parent's next page, made when it is not there yet.
        if (master->CurPageNo >= master->GetEndPages()->Count() && !ParentPages.empty())
            if (auto* top = dynamic_cast<TR2ReportPage*>(ParentPages.back())) {
                master->GetEndPages()->AddPage(top);
                addedUnderParents = true;
            }
    } else {
        AddFinishedPage();
    }
    LastBand = nullptr;
    CurBottomY = RunBottom();
    master->ContinuePrev = false;
    // The new page starts at the left of the page (or of the sub-report's place), whatever
    // column the break left; a due page footer has done so already.
    ResetCurX();
    if (addedUnderParents) {
        StartUnderParents();
    } else {
        ShowBand(FirstRunBand(rmbtOverlay));
        CurY = 0;
        if (!PrintingPageHeader) {
            ShowBand(FirstRunBand(rmbtPageHeader));
            ShowBand(FirstRunBand(rmbtColumnHeader));
        }
    }
    for (TR2CustomBandView* group : Bands[rmbtGroupHeader].Items)
        AsBand(group)->LinesOnPage = 1;
    for (Byte kind : {rmbtMasterData, rmbtDetailData})
        for (TR2CustomBandView* band : Bands[kind].Items)
            ForgetLastValues(AsBand(band));
}

// A new page made for a sub-report page carries its parents first: their overlays, then
// from the top page inwards each parent's page and column headers at the top, each inner
// page placed below them at its object's left.
void TR2ReportPage::StartUnderParents()
{
    TR2Report* report = GetReport();
    std::vector<TR2ReportPage*> chain;   // top page first, this page last
    for (auto it = ParentPages.rbegin(); it != ParentPages.rend(); ++it)
        if (auto* parent = dynamic_cast<TR2ReportPage*>(*it))
            chain.push_back(parent);
    for (TR2ReportPage* parent : chain) {
        report->SetCurPage(parent);
        parent->ShowBand(parent->FirstRunBand(rmbtOverlay));
    }
    chain.push_back(this);
    CurY = 0;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        TR2ReportPage* parent = chain[i];
        TR2ReportPage* inner = chain[i + 1];
        report->SetCurPage(parent);
        parent->CurX = parent->CurY = 0;
        parent->ShowBand(parent->FirstRunBand(rmbtPageHeader));
        parent->ShowBand(parent->FirstRunBand(rmbtColumnHeader));
        inner->CurX = parent->CurX + (inner->SubReportObject ? inner->SubReportObject->Left : 0);
        inner->CurY = parent->CurY;
    }
    report->SetCurPage(this);
    ShowBand(FirstRunBand(rmbtPageHeader));
    ShowBand(FirstRunBand(rmbtColumnHeader));
}

void TR2ReportPage::ReprintHeaders(TR2Band* Band)
{
    // A header whose own page break is still running (it did not fit, and this break
    // is one it caused) does not print again: two such headers would print each other
    // on new pages without end.
    for (TR2CustomBandView* header : Bands[rmbtGroupHeader].Items) {
        auto* group = AsBand(header);
        if (group == Band || group->BreakingPage)
            continue;
        group->LinesOnPage = 1;
        if (group->GetFlag(r2bReprintOnNewPage)) {
            if (!DataDone) {
                group->CurColumn = 1;
                ShowBandAgain(group);
            }
        } else if (group->CurColumn > 1) {
            CurY += group->CalculatedHeight;
        }
    }
    if ((Band->BandType == rmbtMasterData || Band->BandType == rmbtDetailData) && Band->HeaderBand &&
        Band->HeaderBand->GetFlag(r2bReprintOnNewPage) && !Band->HeaderBand->BreakingPage)
        ShowBandAgain(Band->HeaderBand);
    Band->ColumnStartY = CurY;
}

// The pages whose footers a break of this page prints: this page, then outwards its parent
// pages, which take part only in a break (not at the end) that leaves the last finished page.
std::vector<TR2ReportPage*> TR2ReportPage::FooterPages(bool AtEnd) const
{
    std::vector<TR2ReportPage*> pages{const_cast<TR2ReportPage*>(this)};
    TR2Report* master = GetReport()->GetMasterReport();
    if (AtEnd || master->CurPageNo < master->GetEndPages()->Count() - 1)
        return pages;
    for (TR2CustomPage* parent : ParentPages)
        if (auto* page = dynamic_cast<TR2ReportPage*>(parent))
            pages.push_back(page);
    return pages;
}

void TR2ReportPage::PrintColumnFooters(bool AtEnd)
{
    TR2Report* report = GetReport();
    Integer contentEnd = CurY;
    const std::vector<TR2ReportPage*> pages = FooterPages(AtEnd);
    for (TR2ReportPage* page : pages) {
        // A parent's row still stands at its top while its sub-report fills the page: the
        // parent's footer goes below what the sub-report printed, and below the page
        // footer of a child sub-report, which takes the room above the parents' footers.
        page->CurY = std::max(page->CurY, contentEnd);
        if (TR2Band* footer = page->FirstRunBand(rmbtColumnFooter)) {
            if (!report->FinalPass)
                footer->StoreCalcValues();
            report->SetCurPage(page);
            page->ShowBand(footer);
        }
        contentEnd = page->CurY;
        if (page == this && pages.size() > 1 && IsChildSubReportPage())
            if (TR2Band* pageFooter = FirstRunBand(rmbtPageFooter))
                contentEnd = std::max(contentEnd, CurBottomY + pageFooter->Height);
    }
    report->SetCurPage(this);
}

void TR2ReportPage::PrintPageFooters(bool AtEnd)
{
    TR2Report* report = GetReport();
    for (TR2ReportPage* page : FooterPages(AtEnd)) {
        report->SetCurPage(page);
        page->PrintOwnPageFooter(AtEnd);
    }
    report->SetCurPage(this);
}

void TR2ReportPage::PrintOwnPageFooter(bool AtEnd)
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    if (!report->FinalPass)
        if (TR2Band* header = FirstRunBand(rmbtPageHeader))
            header->StoreCalcValues();
    TR2Band* footer = FirstRunBand(rmbtPageFooter);
    const bool due = footer && !(master->CurPageNo == 0 && !footer->GetFlag(r2bPrintOnFirstPage)) &&
                     !(AtEnd && !footer->GetFlag(r2bPrintOnLastPage));
    if (!due)
        return;
    if (!(master->SuppressPageFooter && master->SuppressPageFooterEvent)) {
        if (report->OnEndPage)
            report->OnEndPage(master->CurPageNo);
        if (master != report && master->OnEndPage)
            master->OnEndPage(master->CurPageNo);
        ShowBand(footer);
    }
    ResetCurX();
}

void TR2ReportPage::ResetCurX()
{
    // A child sub-report page goes on at its object's place in the parent's row, a fixed
    // one at its object's place on the page: the whole sub-report stays in its column.
    auto* parent = dynamic_cast<TR2ReportPage*>(ParentPage);
    auto* object = static_cast<TR2SubReportView*>(SubReportObject);
    if (IsSubReportPage && parent && object && object->SubReportType == rmstChild)
        CurX = parent->CurX + object->Left;
    else if (IsSubReportPage && object && object->SubReportType == rmstFixed)
        CurX = object->Left;
    else
        CurX = 0;
}

void TR2ReportPage::AutoCenter(Integer Index)
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    TR2EndPage* endPage = master->GetEndPages()->GetPages(Index);
    if (!report->FinalPass || !endPage)
        return;
    endPage->RestorePage(report);
    TR2ReportPage* page = endPage->GetPage();
    const auto& objects = page->GetObjects();
    if (!objects.empty()) {
        auto shift = [&](bool Horizontal) {
            Integer low = INT32_MAX, high = INT32_MIN;
            for (TR2View* view : objects) {
                const Integer start = Horizontal ? view->spLeft() : view->spTop();
                low = std::min(low, start);
                high = std::max(high, start + (Horizontal ? view->spWidth() : view->spHeight()));
            }
            const Integer area = Horizontal ? PrnInfo.PageWidth - Integer(ToUnits(LeftMargin, r2uPixels)) -
                                                  Integer(ToUnits(RightMargin, r2uPixels))
                                            : PrnInfo.PageHeight - Integer(ToUnits(TopMargin, r2uPixels)) -
                                                  Integer(ToUnits(BottomMargin, r2uPixels));
            const Integer offset = -low + (area - (high - low)) / 2;
            if (offset == 0)
                return;   // centred already
            for (TR2View* view : objects) {
                if (Horizontal)
                    view->SetSpLeft(view->spLeft() + offset);
                else
                    view->SetSpTop(view->spTop() + offset);
            }
        };
        if (AutoHCenter)
            shift(true);
        if (AutoVCenter)
            shift(false);
    }
    endPage->StoreObjects(report);
    endPage->ReleasePage();
}
