/*
 * Carries a report page's paper, margin, tray, column and switch settings between the page and a
 * plain TrptPageLayout value, and does the paper and column arithmetic on plain numbers. A caller
 * reads a layout, changes that copy and applies it, so these functions leave the page alone until
 * rptApplyPageLayout runs. rptPaperSides works through the printer it is given and leaves the
 * asked-for paper selected there, while rptSplitColumns touches no object.
 */
#include "designer/editors/rptPageLayout.h"

#include "platform/core/StringList.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Lists.h"
#include "report/rptPrinter.h"
#include "report/rptUtils.h"

namespace {

void ApplyToPage(const TrptPageLayout& Layout, TrptReportPage* Page)
{
    Page->SetOrientation(Layout.Orientation);
    Page->SetSizeAndDimensions(Layout.PaperSize, Layout.PaperWidth, Layout.PaperHeight);
    Page->SetLeftMargin(Layout.LeftMargin);
    Page->SetRightMargin(Layout.RightMargin);
    Page->SetTopMargin(Layout.TopMargin);
    Page->SetBottomMargin(Layout.BottomMargin);
    Page->Bin = Layout.Bin;
    Page->BinOtherPages = Layout.BinOtherPages;
    Page->SetColumns(Layout.Columns);
    Page->SetColumnWidth(Layout.ColumnWidth);
    TStringList positions;
    for (Extended position : Layout.ColumnPositions) positions.Add(FloatToStr2Decimals(position));
    Page->SetColumnPositions(&positions);
    Page->PrintOnPreviousPage = Layout.PrintOnPreviousPage;
    Page->MirrorMargins = Layout.MirrorMargins;
    Page->EndlessWidth = Layout.EndlessWidth;
    Page->EndlessHeight = Layout.EndlessHeight;
    Page->LargeDesignHeight = Layout.LargeDesignHeight;
    Page->Duplex = Layout.Duplex;
}

} // namespace

TrptPageLayout rptReadPageLayout(TrptReportPage* Page)
{
    TrptPageLayout layout;
    layout.PaperSize = Page->GetPaperSize();
    layout.PaperWidth = Page->GetPaperWidth();
    layout.PaperHeight = Page->GetPaperHeight();
    layout.Orientation = Page->GetOrientation();
    layout.LeftMargin = Page->GetLeftMargin();
    layout.TopMargin = Page->GetTopMargin();
    layout.RightMargin = Page->GetRightMargin();
    layout.BottomMargin = Page->GetBottomMargin();
    layout.Bin = Page->Bin;
    layout.BinOtherPages = Page->BinOtherPages;
    layout.Columns = Page->GetColumns();
    layout.ColumnWidth = Page->GetColumnWidth();
    TStrings* positions = Page->GetColumnPositions();
    for (Integer i = 0; i < positions->Count(); ++i) {
        // The try block sits inside the loop, so one bad entry is dropped and the entries after it
        // are still read. ColumnPositions can therefore be shorter than the page's list.
        try {
            layout.ColumnPositions.push_back(StrToFloatAnySeparator(positions->Get(i)));
        } catch (const EConvertError&) {
        }
    }
    layout.PrintOnPreviousPage = Page->PrintOnPreviousPage;
    layout.MirrorMargins = Page->MirrorMargins;
    layout.EndlessWidth = Page->EndlessWidth;
    layout.EndlessHeight = Page->EndlessHeight;
    layout.LargeDesignHeight = Page->LargeDesignHeight;
    layout.Duplex = Page->Duplex;
    return layout;
}

void rptApplyPageLayout(const TrptPageLayout& Layout, TrptReportPage* Page)
{
    // The pages first: the object list is the page's cache.
    std::vector<TrptReportPage*> pages{Page};
    TList* all = Page->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
        // The list holds untyped pointers, which dynamic_cast cannot take, so each entry is first
        // read as a TObject.
        auto* subreport = dynamic_cast<TrptSubreport*>(static_cast<TObject*>(all->Get(i)));
        if (subreport && subreport->GetPage()) pages.push_back(subreport->GetPage());
    }
    for (TrptReportPage* page : pages) ApplyToPage(Layout, page);
}

TrptPaperSides rptPaperSides(TrptCustomPrinter* Printer, Integer Paper, TPrinterOrientation Orientation,
                             TPrinterOrientation Shown, Extended Width, Extended Height)
{
    // A user-defined 100 by 200 shown in portrait becomes 200 by 100 for landscape and stays 100
    // by 200 if portrait is chosen again. Swapping without the Shown test would turn the sides on
    // each call.
    if (Paper == 256 && Orientation != Shown) std::swap(Width, Height);
    Printer->SelectPaper(Paper, Orientation, Width, Height);
    return {Printer->GetPaperWidth(), Printer->GetPaperHeight()};
}

TrptColumnSplit rptSplitColumns(Extended PaperWidth, Extended LeftMargin, Extended RightMargin, Integer Count)
{
    // A count of zero or below becomes 1, which keeps the division below defined.
    const Integer n = Count > 0 ? Count : 1;
    TrptColumnSplit split;
    // Paper 210 wide with margins of 10 and two columns gives (210 - 10 - 10) / 2 = 95, with
    // positions 0 and 95. Positions count from the left margin, not from the paper's edge.
    split.Width = (PaperWidth - LeftMargin - RightMargin) / n;
    for (Integer i = 0; i < n; ++i) split.Positions.push_back(i * split.Width);
    return split;
}
