// How one band prints during a report run: its stretched height, whether it fits on the
// page or in the column, moving on to the next column or page, splitting over pages, and
// writing its objects into the current finished page.
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "report2/R2_utils.h"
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

// Null for all other objects. Callers use this to tell text that can run on over several pages
// from objects that are cut at the page's end.
TR2StretcheableView* Stretchable(TR2View* View) { return dynamic_cast<TR2StretcheableView*>(View); }

bool IsSubReport(TR2View* View) { return dynamic_cast<TR2SubReportView*>(View) != nullptr; }

bool IsDataBand(Byte Kind) { return Kind == rmbtMasterData || Kind == rmbtDetailData; }

// Whether a band of the kind starts a new page after itself when it has "new page after".
// Data bands and group headers do so in the data walk. The page prints its headers,
// footers, overlay and loose objects itself while it starts a page, so one of them
// starting a page would start one without end.
bool BreaksPageAfter(Byte Kind)
{
    switch (Kind) {
    case rmbtMasterData: case rmbtDetailData: case rmbtGroupHeader:
    case rmbtPageHeader: case rmbtPageFooter: case rmbtColumnHeader: case rmbtColumnFooter:
    case rmbtOverlay: case rmbtNone:
        return false;
    // Kinds not named above do break, so a new kind that the page prints while starting a page
    // must be added to the list.
    default:
        return true;
    }
}

}  // namespace

// Null when the band does not stand on a report page. The printing methods below use the result
// directly and so require a report page.
TR2ReportPage* TR2Band::ReportPage() const { return dynamic_cast<TR2ReportPage*>(GetPage()); }

// Bands whose place does not follow the page's CurY. They do not move CurY on, and CheckPageBreak
// does not break a page for them.
bool TR2Band::FixedTop() const
{
    return BandType == rmbtPageFooter || BandType == rmbtOverlay || BandType == rmbtNone;
}

// The room each row must leave free at the bottom; 0 when the page has no column footer.
Integer TR2Band::ColumnFooterHeight() const
{
    TR2Band* footer = ReportPage() ? ReportPage()->FirstRunBand(rmbtColumnFooter) : nullptr;
    return footer ? footer->Height : 0;
}

// Prints the band once: stretching measures the objects and changes their geometry, DoPrint places
// and writes them, and RestoreObjects puts the design back for the next record. The result is 0 on
// each path.
Integer TR2Band::PrintBand()
{
    TR2Report* report = GetReport();
    TR2ReportPage* page = ReportPage();
    report->CurView = this;
    report->CurBand = this;
    // True means that SavedTop and SavedHeight of the objects hold the design geometry. CalcHeight
    // stores it for a stretching band, PrintSplit for the others.
    ViewsSaved = false;
    if (report->OnBeginBand)
        report->OnBeginBand(this);
    // The band before stopped in a later column, so a different band goes back to where those
    // columns began. During a reprint CurX already points at the new column and has to stay.
    if (!page->Reprinting && page->LastBand && page->LastBand != this && page->LastBand->CurColumn > 1)
        page->CurX = page->LastBand->ColumnStartX;
    if (report->GetMasterReport()->Terminated) {
        if (OnBeforePrint)
            OnBeforePrint(this);
        return 0;
    }
    if (Visible) {
        CalculatedHeight = Height;
        if (BandType == rmbtPageFooter)
            Top = page->CurBottomY;
        if (Stretches()) {
            // CalcHeight must run first: it saves the design geometry and finds the height that
            // ApplyStretch then gives to the objects.
            CalcHeight();
            ApplyStretch();
            ViewsSaved = true;
        }
        DoPrint();
        if (ViewsSaved)
            RestoreObjects();
        if (GetFlag(r2bNewPageAfter) && BreaksPageAfter(BandType))
            page->NewPage();
    } else if (IsDataBand(BandType)) {
        // A hidden row still counts in the totals; for a visible one DoPrint does this.
        NotifyDataObjects();
    }
    RefreshGroupValues();
    if (report->OnEndBand)
        report->OnEndBand(this);
    return 0;
}

// When one group header prints, the group headers of the page all take the value of their
// condition at the current record, not just the one printed. An inner group is thus also compared
// from this record on.
void TR2Band::RefreshGroupValues()
{
    TR2ReportPage* page = ReportPage();
    if (BandType != rmbtGroupHeader || !page)
        return;
    for (TR2CustomBandView* band : page->Bands[rmbtGroupHeader].Items) {
        auto* group = static_cast<TR2Band*>(band);
        group->LastGroupValue = GetReport()->GetParser()->Evaluate(group->GroupCondition);
    }
}

void TR2Band::NotifyDataObjects()
{
    TR2Report* report = GetReport();
    // Set before the walk, so that it names this band during each Accumulate call.
    report->CalcBand = this;
    for (TR2View* view : ReportPage()->NotifyList)
        if (auto* calc = dynamic_cast<TR2CalcMemoView*>(view))
            calc->Accumulate();
}

// Goes through the band's own objects, unlike NotifyDataObjects, which goes through the page's
// list.
void TR2Band::StoreCalcValues()
{
    for (TR2View* view : Objects)
        if (auto* calc = dynamic_cast<TR2CalcMemoView*>(view))
            calc->StoreValue();
}

// Chooses the column, tests the room and then prints either in one piece or through PrintSplit.
// Top serves as a page position meanwhile, so the design value is kept and put back at the end.
void TR2Band::DoPrint()
{
    TR2ReportPage* page = ReportPage();
    const Integer designTop = Top;
    IsFirstPart = true;
    // PrintSubReports clears this when it has set CurY itself; the band's height must then not be
    // added as well.
    AdvanceY = true;
    // The first of a run of prints fixes where the columns start. When the same band prints again,
    // it moves to the next column if it has several.
    if (page->LastBand != this) {
        if (!page->Reprinting)
            ReprintY = page->CurY;
        CurColumn = 1;
        ColumnStartX = page->CurX;
        ColumnStartY = page->CurY;
    } else if (Columns > 1) {
        NextColumn();
    }
    if (!FixedTop())
        Top = page->CurY;
    const Integer h = Stretches() ? std::max(CalculatedHeight, Height) : Height;
    // The test is not a pure question: it may move the band to the next column and still answer
    // false.
    if (CheckPageBreak(Top, h, true)) {
        PrintSplit();
    } else {
        if (OnBeforePrint)
            OnBeforePrint(this);
        // Read again, since CheckPageBreak may have gone to another column and the OnBeforePrint
        // handler may have changed CurY.
        if (!FixedTop())
            Top = page->CurY;
        PrintObjects(false);
        if (HasCrossObjects() && BandType != rmbtPageFooter)
            PrintCross();
        if (AdvanceY && !FixedTop())
            page->CurY += h;
    }
    // A reprinted header must not count as the last band, or the data band would take its next row
    // for a new run and start its columns afresh.
    if (!page->Reprinting)
        page->LastBand = this;
    Top = designTop;
    if (IsDataBand(BandType))
        NotifyDataObjects();
}

// True means the band needs a new page. If it may use columns and one is left, it moves there
// itself and returns false. AllowColumns false, as in PrintSplit, keeps it to the mere test.
bool TR2Band::CheckPageBreak(Integer ATop, Integer AHeight, bool AllowColumns)
{
    if (FixedTop() || BandType == rmbtColumnFooter)
        return false;
    TR2ReportPage* page = ReportPage();
    // Sums and products in 64 bits: a script may set any sizes and counts.
    const Int64 limit = GetFlag(r2bPrintColumnFirst) ? Int64(LinesPerPage) * Columns : LinesPerPage;
    // With 10 lines and 3 columns filled across, the page is full after 30 rows; filled downwards,
    // each column is full after 10. LinesPerPage below 1 switches the limit off.
    const bool linesFull = LinesPerPage >= 1 && LinesOnPage > limit;
    // An exact fit counts as fitting: with the bottom at 1000, a top of 900, a height of 80 and a
    // column footer of 20 there is no break.
    if (!linesFull && page->CurBottomY >= Int64(ATop) + AHeight + ColumnFooterHeight())
        return false;
    // Bands filled across have already changed column in NextColumn, so a lack of room there can
    // only mean a new page.
    if (!AllowColumns || Columns <= 1 || GetFlag(r2bPrintColumnFirst))
        return true;
    if (CurColumn < Columns) {
        // CurColumn counts from 1 and ColumnX from 0, so the old number is the index of the next
        // column: leaving column 1 calls ColumnX(1), the second one.
        const Integer c = CurColumn;
        CurColumn = c + 1;
        page->CurX = ColumnX(c);
        ReprintHeadersOnNewColumn();
        // Set after the headers have been printed again, so that the row starts level with the
        // first row of the previous column.
        page->CurY = ColumnStartY;
        LinesOnPage = 1;
        return false;
    }
    CurColumn = 1;
    return true;
}

// For bands that fill their columns across. With 3 columns the rows go to 1, 2, 3 and then back to
// 1; on that return CurY stays where the last column left it and becomes the start of the new
// line. Within a line CurY goes back up to ColumnStartY.
void TR2Band::NextColumn()
{
    if (!GetFlag(r2bPrintColumnFirst))
        return;
    TR2ReportPage* page = ReportPage();
    const Integer c = CurColumn;
    CurColumn = c + 1;
    if (CurColumn > Columns) {
        page->CurX = ColumnStartX;
        CurColumn = 1;
        ColumnStartY = page->CurY;
    } else {
        page->CurX = ColumnX(c);
        ReprintHeadersOnNewColumn();
        page->CurY = ColumnStartY;
    }
}

// Column counts from 0. With a width of 200, a gap of 10 and a start of 30, column 2 lies at 2 *
// 210 + 30 = 450. The sum is made in 64 bits and clamped, so extreme sizes cannot wrap round.
Integer TR2Band::ColumnX(Integer Column) const
{
    return ClampToInteger(Int64(Column) * (Int64(ColumnWidth) + ColumnGap) + ColumnStartX);
}

// Expects CurX to stand at the new column already. The headers are drawn at the height where they
// first printed, and CurY is put back after each, so they take no room from the rows.
void TR2Band::ReprintHeadersOnNewColumn()
{
    TR2ReportPage* page = ReportPage();
    std::vector<TR2Band*> headers = {page->FirstRunBand(rmbtPageHeader), page->FirstRunBand(rmbtColumnHeader),
                                     HeaderBand};
    for (TR2Band* group = FirstGroup; group; group = group->NextGroup)
        headers.push_back(group);
    for (TR2Band* header : headers) {
        if (!header || !header->GetFlag(r2bReprintOnNewColumn) || header->CurColumn >= Columns)
            continue;
        // The page and column headers need just the new-column flag; data and group headers must
        // be set to print again on a new page too.
        if (header->BandType != rmbtPageHeader && header->BandType != rmbtColumnHeader &&
            !header->GetFlag(r2bReprintOnNewPage))
            continue;
        const Integer savedY = page->CurY;
        const bool savedReprinting = page->Reprinting;
        page->CurY = header->ReprintY;
        // Stops DoPrint from storing a new ReprintY and from making the header the last band. The
        // old state is restored, not simply cleared, because a reprint may already be going on.
        page->Reprinting = true;
        page->ShowBandAgain(header);
        page->CurY = savedY;
        page->Reprinting = savedReprinting;
        ++header->CurColumn;
    }
}

void TR2Band::BreakPage()
{
    TR2ReportPage* page = ReportPage();
    // These two kinds tell the page that the new page comes out of a header, by a flag that stands
    // just while NewPage runs.
    const bool header = BandType == rmbtPageHeader || BandType == rmbtColumnHeader;
    if (header)
        page->PrintingPageHeader = true;
    BreakingPage = true;
    // Clears BreakingPage on each way out, also when NewPage or the reprinting of headers throws.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{BreakingPage};
    page->NewPage();
    if (header)
        page->PrintingPageHeader = false;
    // The band's columns start again at the left of the new page.
    if (Columns > 1) {
        page->CurX = ColumnStartX;
        CurColumn = 1;
    }
    // Follows the return to the first column, so the headers print at the left of the new page.
    page->ReprintHeaders(this);
}

// Called when the band does not fit. Without r2bPageBreaked it first moves to a new page as a
// whole and is split only if it does not fit there either; with the flag, splitting starts on the
// current page.
void TR2Band::PrintSplit()
{
    TR2ReportPage* page = ReportPage();
    TR2Report* master = GetReport()->GetMasterReport();
    const Integer h = Stretches() ? std::max(CalculatedHeight, Height) : Height;
    // Whether the part to print starts a page of its own: a band that finds no room
    // even there can never be printed.
    bool freshPage = false;
    if (!GetFlag(r2bPageBreaked)) {
        LinesOnPage = 1;
        BreakPage();
        freshPage = true;
        if (OnBeforePrint)
            OnBeforePrint(this);
        Top = page->CurY;
        // Columns are not allowed here, so this just tests whether the whole band fits on the new
        // page.
        if (!CheckPageBreak(Top, h, false)) {
            PrintObjects(false);
            if (HasCrossObjects() && BandType != rmbtPageFooter)
                PrintCross();
            if (AdvanceY)
                page->CurY += h;
            return;
        }
    } else if (OnBeforePrint) {
        OnBeforePrint(this);
    }

    // Split: each part prints what fits above the page's bottom; text continues, other
    // objects are cut.
    for (TR2View* view : Objects) {
        // A stretching band has its design geometry saved already and its objects now have
        // stretched sizes, which must not overwrite it.
        if (!ViewsSaved) {
            view->SavedTop = view->Top;
            view->SavedHeight = view->Height;
        }
        // CalcHeight has not laid these texts out, yet running on over pages needs a layout.
        if (auto* stretchable = Stretchable(view); stretchable && (!Stretches() || !stretchable->GetStretched())) {
            stretchable->SplitState = 0;
            stretchable->PrepareLayout();
        }
        // Pending means something of the object is still to print; InPart means it belongs to the
        // part about to print.
        view->Pending = true;
        view->InPart = true;
        // StartTop and StartHeight stay fixed for the way back at the end. PartTop and
        // RemainHeight change from part to part.
        view->PartTop = view->StartTop = view->Top;
        view->RemainHeight = view->StartHeight = view->Height;
    }
    // Set after the loop, which tests it, so that PrintBand calls RestoreObjects for a band that
    // does not stretch.
    if (!ViewsSaved)
        ViewsSaved = true;
    // Where each object stands for the part about to print. A part on a new page that
    // leaves the next one standing as it did itself took nothing of the band (a text whose
    // gap alone is taller than the page): every further page would be the same.
    std::vector<SplitPlace> places = SplitPlaces();
    while (!master->Terminated) {
        const bool partOnFreshPage = freshPage;
        // Positions in 64 bits: parts of a band on extreme layouts add up far.
        const Int64 available = Int64(page->CurBottomY) - ColumnFooterHeight() - Top;
        // Another page would offer no more room than this one, so going on would add pages without
        // end.
        if (freshPage && available <= 0)
            throw EInvalidOperation("The band %s finds no room on a new page: the margins, headers and footers "
                                    "fill it",
                                    {GetName()});
        for (TR2View* view : Objects) {
            if (!view->Pending)
                continue;
            // The object starts below the page's end and waits: with 300 available and a Top of
            // 350, it begins 50 down in the next part.
            if (available < view->Top) {
                view->InPart = false;
                view->PartTop = ClampToInteger(view->Top - available);
                continue;
            }
            view->InPart = true;
            // It ends within the room, so this part finishes it; ending exactly at the limit also
            // counts.
            if (available >= Int64(view->Top) + view->Height) {
                view->Pending = false;
            } else {
                // With 300 available, a Top of 100 and a height of 500, 200 are shown and 300
                // remain.
                const Integer shown = Integer(available - view->Top);
                view->Height = shown;
                view->RemainHeight = ClampToInteger(Int64(view->RemainHeight) - shown);
                view->PartTop = 0;
                // Text goes on in the next part. Another object is finished here, and what is
                // below the cut is not printed.
                view->Pending = Stretchable(view) != nullptr;
            }
            if (auto* stretchable = Stretchable(view))
                stretchable->SplitState = 2;
        }
        PrintObjects(true);
        const bool pending = std::any_of(Objects.begin(), Objects.end(), [](TR2View* v) { return v->Pending; });
        if (!pending)
            break;
        // Cleared after the first part, so sub-reports are not printed again and objects tied to a
        // stretching one use the rule for later parts.
        IsFirstPart = false;
        BreakPage();
        freshPage = true;
        Top = page->CurY;
        // Cutting between lines can leave more text than the plain subtraction says: if 300 should
        // remain but the lines still need 310, growth is 10, and an object waiting at 50 moves to
        // 60. Starting from 0, growth cannot pull objects upwards.
        Integer remaining = 0, growth = 0;
        for (TR2View* view : Objects) {
            auto* stretchable = Stretchable(view);
            if (!stretchable || !view->InPart || !view->Pending)
                continue;
            const Integer remain = stretchable->RemainHeight();
            remaining = std::max(remaining, remain);
            growth = std::max(growth, ClampToInteger(Int64(remain) - view->RemainHeight));
        }
        for (TR2View* view : Objects) {
            if (!view->Pending) {
                view->InPart = false;
                continue;
            }
            auto* stretchable = Stretchable(view);
            if (!view->InPart) {
                view->Top = ClampToInteger(Int64(view->PartTop) + growth);
            } else if (!stretchable) {
                view->Top = view->PartTop;
                view->Height = view->RemainHeight;
            } else {
                // Objects stretched to the band share the tallest remainder, so their lower edges
                // stay level; the others take what their own text needs.
                const Integer height = view->StretchToBand ? remaining : stretchable->RemainHeight();
                if (height >= 1) {
                    view->Top = 0;
                    view->Height = height;
                }
            }
            view->InPart = true;
        }
        std::vector<SplitPlace> next = SplitPlaces();
        if (partOnFreshPage && next == places)
            throw EInvalidOperation("The band %s cannot be split over pages: a new page takes nothing of what "
                                    "is left of it",
                                    {GetName()});
        places = std::move(next);
    }
    // Back to the geometry the split began with, which for a stretching band is the stretched one;
    // RestoreObjects brings back the design after that.
    for (TR2View* view : Objects) {
        view->Top = view->StartTop;
        view->Height = view->StartHeight;
        if (auto* stretchable = Stretchable(view))
            stretchable->SplitState = 0;
    }
    // MaxBottom belongs to the last part alone, as PrintObjects starts it at 0 each time, and CurY
    // is the start of that part on its page.
    page->CurY += MaxBottom;
}

// The line count is part of the state because two parts can have the same geometry although the
// text has moved on; without it such a split would be taken for one that stands still.
std::vector<TR2Band::SplitPlace> TR2Band::SplitPlaces() const
{
    std::vector<SplitPlace> places;
    places.reserve(Objects.size());
    for (TR2View* view : Objects)
        places.push_back({view->Pending, view->InPart, view->Top, view->Height, view->GetMemo1()->Count()});
    return places;
}

void TR2Band::PrintObjects(bool Continuation)
{
    TR2Report* master = GetReport()->GetMasterReport();
    // Sub-reports may move the run to later pages, so the page on which the band's objects print
    // is noted first.
    const Integer startPageNo = master->CurPageNo;
    MaxBottom = 0;
    for (TR2View* view : Objects) {
        if (master->Terminated)
            break;
        if (IsSubReport(view) || (Continuation && !view->InPart))
            continue;
        const Integer savedTop = view->Top, savedHeight = view->Height;
        if (Stretches()) {
            // Moves down by as much as the partner grew or moved. A partner designed at 20 with
            // height 50 and now 90 high sends an object from 100 to 100 + 20 + 90 - 20 - 50 = 140.
            if (TR2View* partner = view->ShiftPartner; partner && partner->InPart) {
                view->Top = view->SavedTop + partner->Top + partner->Height - partner->SavedTop - partner->SavedHeight;
            } else if (TR2View* stretch = view->StretchPartner) {
                // In the first part the lower edges are made level: beside a partner at 20 and 90
                // high, an object designed at 30 gets the height 90 + 20 - 30 = 80. In later parts
                // it takes the partner's top and height as they are.
                if (IsFirstPart) {
                    view->Top += stretch->Top - stretch->SavedTop;
                    view->Height = stretch->Height + stretch->SavedTop - view->SavedTop;
                } else {
                    view->Top = stretch->Top;
                    view->Height = stretch->Height;
                }
            }
        }
        PrintObject(view);
        // The shift is for this print alone; without the way back it would add up over the parts.
        view->Top = savedTop;
        view->Height = savedHeight;
    }
    if (!Continuation || IsFirstPart)
        PrintSubReports(startPageNo);
}

// Sub-reports of one band all start on the same page, each at its own object's place. Afterwards
// the band goes on below the one that reached furthest, measured first by page and then by height.
void TR2Band::PrintSubReports(Integer StartPageNo)
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    TR2ReportPage* page = ReportPage();
    Integer end = 0, lastPage = StartPageNo;
    for (TR2View* view : SubReports) {
        auto* sub = dynamic_cast<TR2ReportPage*>(static_cast<TR2SubReportView*>(view)->GetSubReportPage());
        if (!sub)
            continue;
        // The sub-report before may have ended pages later, so each one goes back to the band's
        // page.
        master->CurPageNo = StartPageNo;
        sub->CurX = page->CurX + view->Left;
        sub->CurY = page->CurY + view->Top;
        report->SetCurPage(sub);
        master->GetEndPages()->AddBackPicture(0, 0, 0, 0, nullptr);
        sub->BuildPage();
        // Gives the run back to the band's page, since the sub-report's page was the current one
        // while it was built.
        report->SetCurPage(page);
        // The lowest end of the sub-reports, in the band's own terms.
        if (master->CurPageNo > lastPage) {
            lastPage = master->CurPageNo;
            // An end on a later page replaces the earlier one and is a position on that page. With
            // equal margins, a sub-report ending at 400, a band 100 high and an object at 10 with
            // height 60 give 430: the 30 below the object are kept.
            end = sub->CurY + page->TopMargin + Height - sub->TopMargin - view->Top - view->Height;
        } else if (master->CurPageNo == lastPage) {
            // On the starting page the end is a distance from the band's top. With the same
            // numbers and CurY at 200 it is 230.
            end = std::max(end, Height + sub->CurY - view->Top - view->Height - page->CurY);
        }
    }
    if (SubReports.empty())
        return;
    // Matches the two cases above: on a later page end replaces CurY, on the same page it is
    // added. In both AdvanceY is cleared, so DoPrint does not add the band's height on top.
    if (lastPage > StartPageNo) {
        AdvanceY = false;
        master->CurPageNo = lastPage;
        page->CurY = end;
    } else {
        master->CurPageNo = StartPageNo;
        if (end > 0) {
            AdvanceY = false;
            page->CurY += end;
        }
    }
}

// Does different work in each pass. The final pass writes the object to the finished page; an
// earlier one writes nothing but runs the object's OnBeforePrint and resets totals.
void TR2Band::PrintObject(TR2View* View)
{
    TR2Report* report = GetReport();
    TR2ReportPage* page = ReportPage();
    report->SetCurPage(page);
    report->CurBand = this;
    if (View->ParentBand != this)
        return;   // a cross-tab band's object
    try {
        if (View->Visible) {
            Integer bottom = View->Top + View->Height;
            // A band of fixed height keeps its design space below the object: a height of 100 with
            // an object at 10 and 60 high adds 30. PrintSplit moves CurY on by the largest bottom.
            if (!Stretches())
                bottom += Height - View->SavedTop - View->SavedHeight;
            MaxBottom = std::max(MaxBottom, bottom);
        }
        auto* printable = dynamic_cast<TR2ReportView*>(View);
        if (!printable)
            return;
        auto* stretchable = Stretchable(View);
        if (report->FinalPass) {
            TR2Report* master = report->GetMasterReport();
            TR2EndPage* endPage = master->GetEndPages()->GetPages(master->CurPageNo);
            if (!endPage)
                return;
            const Integer left = View->Left, top = View->Top;
            // Print writes page positions, so the column's CurX and the band's Top are added for
            // the call.
            View->Left += page->CurX;
            View->Top += Top;
            TStream* stream = endPage->GetStream();
            // The page's stream holds its objects one after another, so each new one has to be
            // written at the end.
            stream->Seek(0, soEnd);
            View->PreparedForm = true;
            try {
                printable->Print(stream);
            } catch (...) {
                View->PreparedForm = false;
                throw;
            }
            View->PreparedForm = false;
            if (report->OnAfterPrint)
                report->OnAfterPrint(View);
            View->Left = left;
            View->Top = top;
            if (dynamic_cast<TR2CustomMemoView*>(View) && (!stretchable || stretchable->SplitState <= 1)) {
                report->CurView = View;
                page->NotifyObjects();
            }
        } else {
            report->CurView = View;
            const bool memo = dynamic_cast<TR2CustomMemoView*>(View) != nullptr;
            if (printable->OnBeforePrint && (!memo || !stretchable || stretchable->SplitState == 0))
                printable->OnBeforePrint(View);
            // The values are recorded where the band's rows end (StoreCalcValues); a
            // printed total starts again, but not a total over the whole run, which the
            // final pass prints as it stood at the end of this one, nor one whose header
            // prints again on a new page or column amid the rows it sums.
            if (auto* calc = dynamic_cast<TR2CalcMemoView*>(View);
                calc && calc->GetCalcOptions()->ResetAfterPrint && !calc->GetFlag(r2fTotalCalc) && !PrintingAgain)
                calc->ResetAggregate();
        }
    } catch (const Exception& e) {
        // An Exception is handed to the report here and not passed on from the catch, so one bad
        // object need not end the whole band.
        report->BuildCalcErrorText(e);
    }
}

// Objects of a cross-tab band stand in this band's list with another ParentBand, and that
// difference is how they are recognised.
bool TR2Band::HasCrossObjects() const
{
    return std::any_of(Objects.begin(), Objects.end(), [this](TR2View* v) { return v->ParentBand != this; });
}

// Prints one row of a cross-tab: the cross header, a column for each record of the cross dataset,
// then the cross footer. x is the left edge of the next column, and the run may go over several
// pages to the right before it returns to the row's own page.
void TR2Band::PrintCross()
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    TR2ReportPage* page = ReportPage();
    page->CrossColumn = 1;
    Integer x = 0;
    const Integer pageNo = master->CurPageNo;
    report->DoBeginColumn(this);
    TR2Band* crossHeader = page->FirstRunBand(rmbtCrossHeader);
    // A column wider than what is left of the page goes on the next page to the right
    // (made when it is not there yet), below the same rows.
    const Integer printable = FromUnits(page->PrintableWidthPixels(), r2uPixels);
    auto checkWidth = [&](Integer Width) {
        // A column that ends exactly at the edge still fits. With 1000 printable and x at 900, a
        // column of 200 goes to the next page and starts again from the left.
        if (printable >= x + Width)
            return;
        x = 0;
        ++master->CurPageNo;
        // Page numbers count from 0, so reaching Count means the page to the right does not exist
        // yet. Later rows find it made by an earlier one and just write to it.
        if (master->CurPageNo >= master->GetEndPages()->Count()) {
            for (Byte kind : {rmbtMasterData, rmbtDetailData})
                for (TR2CustomBandView* band : page->Bands[kind].Items)
                    for (TR2View* view : static_cast<TR2Band*>(band)->Objects)
                        if (auto* memo = dynamic_cast<TR2CustomMemoView*>(view))
                            memo->LastValue.clear();
            master->GetEndPages()->AddPage(page);
            page->ShowBand(page->FirstRunBand(rmbtOverlay));
            TR2Band* header = page->FirstRunBand(rmbtPageHeader);
            if (header && (pageNo != 0 || header->GetFlag(r2bPrintOnFirstPage))) {
                // The header belongs at the top of the new page, but the row must go on at its own
                // height, so CurY is set to 0 for the header and then put back.
                const Integer y = page->CurY;
                page->CurY = 0;
                page->ShowBand(header);
                page->CurY = y;
            }
            report->ShowPreparationProgress(master->CurPageNo + 1);
        }
        // The row headings are repeated at the left edge and x moves past them, so the next column
        // does not cover them.
        if (crossHeader && crossHeader->GetFlag(r2bReprintOnNewPage)) {
            PrintCrossColumn(crossHeader, 0);
            x = crossHeader->Width;
        }
    };
    if (TR2Band* header = crossHeader) {
        if (header->OnBeforePrint)
            header->OnBeforePrint(header);
        PrintCrossColumn(header, header->Left);
        x = header->Left + header->Width;
    }
    if (TR2Band* data = page->FirstRunBand(rmbtCrossData)) {
        // x is still 0 when no header took any width; the data columns then start at their design
        // position.
        if (x == 0)
            x = data->Left;
        TR2Dataset* dataset = data->Dataset ? data->Dataset : CrossDataset;
        // A data footer over an empty cross dataset keeps the columns the rows had.
        std::unique_ptr<TR2UserDataset> blank;
        if (dataset && BandType == rmbtFooter) {
            dataset->First();
            if (dataset->Eof()) {
                blank = std::make_unique<TR2UserDataset>(nullptr);
                blank->SetRangeEnd(rmreCount);
                blank->SetRangeEndCount(data->MaxCrossRecords);
                dataset = blank.get();
            }
        }
        if (dataset) {
            dataset->First();
            while (!dataset->Eof() && !master->Terminated) {
                report->CurView = data;
                Integer width = data->Width;
                // The handler may change width, so this must come before checkWidth and before x
                // moves on.
                report->DoPrintColumn(page->CrossColumn, width);
                if (data->OnBeforePrint)
                    data->OnBeforePrint(data);
                checkWidth(width);
                PrintCrossColumn(data, x);
                if (IsDataBand(BandType))
                    NotifyDataObjects();
                x += width;
                ++page->CrossColumn;
                dataset->Next();
            }
            if (!blank)
                data->MaxCrossRecords = std::max(data->MaxCrossRecords, dataset->GetRecordNo());
        }
    }
    if (TR2Band* footer = page->FirstRunBand(rmbtCrossFooter)) {
        if (x == 0)
            x = footer->Left;
        if (footer->OnBeforePrint)
            footer->OnBeforePrint(footer);
        checkWidth(footer->Width);
        PrintCrossColumn(footer, x);
    }
    // The next row belongs on the page where this one began, not on the last page to the right.
    master->CurPageNo = pageNo;
}

// Prints the objects of one cross band within this row. Outside the final pass it just runs their
// OnBeforePrint handlers.
void TR2Band::PrintCrossColumn(TR2Band* Cross, Integer X)
{
    TR2Report* report = GetReport();
    TR2Report* master = report->GetMasterReport();
    // Cross bands do not count rows themselves; their objects read the line numbers of the row
    // being printed.
    Cross->LineNo = LineNo;
    Cross->LineThroughNo = LineThroughNo;
    for (TR2View* view : Objects) {
        if (view->ParentBand != Cross)
            continue;
        auto* printable = dynamic_cast<TR2ReportView*>(view);
        if (!printable)
            continue;
        try {
            report->CurView = view;
            if (!report->FinalPass) {
                if (printable->OnBeforePrint)
                    printable->OnBeforePrint(view);
                continue;
            }
            TR2EndPage* endPage = master->GetEndPages()->GetPages(master->CurPageNo);
            if (!endPage)
                return;
            const Integer left = view->Left, top = view->Top;
            view->Left += X;
            view->Top += Top;
            TStream* stream = endPage->GetStream();
            stream->Seek(0, soEnd);
            view->PreparedForm = true;
            try {
                printable->Print(stream);
            } catch (...) {
                view->PreparedForm = false;
                view->Left = left;
                view->Top = top;
                throw;
            }
            view->PreparedForm = false;
            // The design position is restored before NotifyObjects runs, so listeners do not see
            // the object shifted by this column.
            view->Left = left;
            view->Top = top;
            report->CurView = view;
            ReportPage()->NotifyObjects();
        } catch (const Exception& e) {
            report->BuildCalcErrorText(e);
            // Unlike PrintObject, an error ends this column: the objects after it in the list are
            // not printed here.
            return;
        }
    }
}

// Finds the height a stretching band needs and saves the design geometry of its objects. A band
// that does not stretch keeps its design height and has nothing saved.
void TR2Band::CalcHeight()
{
    CalculatedHeight = Height;
    if (!Stretches())
        return;
    // Must come before the first MeasureObjects, which starts by copying these saved values back.
    for (TR2View* view : Objects) {
        view->SavedTop = view->Top;
        view->SavedHeight = view->Height;
    }
    // With cross-tab objects the band is as tall as its tallest column: the height is
    // measured over all its objects once per record of the cross dataset.
    TR2ReportPage* page = ReportPage();
    TR2Band* crossData = page->FirstRunBand(rmbtCrossData);
    TR2Dataset* dataset = crossData && crossData->Dataset ? crossData->Dataset : CrossDataset;
    if (HasCrossObjects() && BandType != rmbtPageFooter && dataset) {
        TR2Report* report = GetReport();
        TR2Report* master = report->GetMasterReport();
        page->CrossColumn = 1;
        report->DoBeginColumn(this);
        // Stays false when the cross dataset is empty; the band is then measured once without
        // cross objects below.
        bool measured = false;
        dataset->First();
        while (!dataset->Eof() && !master->Terminated) {
            Integer width = crossData ? crossData->Width : 0;
            report->DoPrintColumn(page->CrossColumn, width);
            CalculatedHeight = std::max(CalculatedHeight, MeasureObjects(true));
            measured = true;
            ++page->CrossColumn;
            dataset->Next();
        }
        if (measured)
            return;
    }
    // No cross columns to measure: the band's own objects still stretch it.
    CalculatedHeight = MeasureObjects(false);
}

// Returns the height needed by the tallest object, at least the design height. It works in three
// rounds: reset the geometry, measure the stretching objects, then move those that hang below
// another.
Integer TR2Band::MeasureObjects(bool WithCrossObjects)
{
    // Every measure starts from the design geometry (a shift-with object moved by the
    // previous column's measure goes back first).
    Integer result = Height;
    for (TR2View* view : Objects) {
        view->Top = view->SavedTop;
        view->Height = view->SavedHeight;
        view->StretchToBand = false;
    }
    for (TR2View* view : Objects) {
        auto* stretchable = Stretchable(view);
        if (!stretchable || !stretchable->GetStretched() || (!WithCrossObjects && view->ParentBand != this))
            continue;
        view->StretchToBand = true;
        GetReport()->CurView = view;
        stretchable->SplitState = 0;
        view->CalculatedHeight = stretchable->CalcHeight();
        result = std::max(result, view->Top + view->CalculatedHeight);
    }
    for (TR2View* view : Objects) {
        TR2View* partner = view->ShiftPartner;
        if (!partner)
            continue;
        // A pair standing one below the other cannot both reach the band's lower edge without
        // overlapping, so each keeps its own height.
        view->StretchToBand = partner->StretchToBand = false;
        // Keeps the design gap: with the partner at 20, designed 50 high and now measured 90, an
        // object designed at 100 goes to 20 + 90 + 100 - 20 - 50 = 140.
        view->Top = partner->Top + partner->CalculatedHeight + view->SavedTop - partner->SavedTop - partner->SavedHeight;
        auto* stretchable = Stretchable(view);
        const bool stretches = stretchable && stretchable->GetStretched();
        result = std::max(result, view->Top + (stretches ? view->CalculatedHeight : view->Height));
    }
    return result;
}

// Relies on CalculatedHeight of the band and of the objects, so CalcHeight must have run. In a
// band 200 high an object at 30 that stretches to the band becomes 170 high. An object with no
// height stays as it is.
void TR2Band::ApplyStretch()
{
    for (TR2View* view : Objects) {
        auto* stretchable = Stretchable(view);
        if (!stretchable || !stretchable->GetStretched() || view->Height <= 0)
            continue;
        view->Height = view->StretchToBand ? CalculatedHeight - view->Top : view->CalculatedHeight;
    }
}

// Valid only after the geometry was saved, which ViewsSaved tells; PrintBand tests it before the
// call.
void TR2Band::RestoreObjects()
{
    for (TR2View* view : Objects) {
        view->Top = view->SavedTop;
        view->Height = view->SavedHeight;
    }
}
