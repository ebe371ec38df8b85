// The paper and layout settings of a report page as the page settings dialog edits them,
// in millimetres, with the steps the dialog takes on them: the paper's sides for a
// chosen paper and orientation, the split of the width between the margins into columns,
// and applying the settings to a page and the pages of the subreports on it.
#pragma once

#include "platform/devices/Printers.h"
#include "report/rptPages.h"

#include <vector>

class TrptCustomPrinter;

struct TrptPageLayout {
    Integer PaperSize = 256;
    Extended PaperWidth = 0;
    Extended PaperHeight = 0;
    TPrinterOrientation Orientation{};
    Extended LeftMargin = 0;
    Extended TopMargin = 0;
    Extended RightMargin = 0;
    Extended BottomMargin = 0;
    Integer Bin = 7;
    Integer BinOtherPages = 7;
    Integer Columns = 0;
    Extended ColumnWidth = 0;
    std::vector<Extended> ColumnPositions;
    bool PrintOnPreviousPage = false;
    bool MirrorMargins = false;
    bool EndlessWidth = false;
    bool EndlessHeight = false;
    bool LargeDesignHeight = false;
    TrptDuplexMode Duplex = dmNone;
};

// The page's settings. Column positions that are not numbers are left out.
TrptPageLayout rptReadPageLayout(TrptReportPage* Page);
// Writes Layout into Page and then into the page of every subreport lying anywhere on
// it: orientation first, then paper, margins, trays, columns (whose count recomputes
// width and positions before the given ones are stored) and the switches.
void rptApplyPageLayout(const TrptPageLayout& Layout, TrptReportPage* Page);

// The sides shown for Paper in Orientation when the dialog showed Width by Height in
// Shown. The printer gives a standard paper's sides; a user-defined size (256) keeps its
// sides and turns them only when the orientation changes.
struct TrptPaperSides {
    Extended Width;
    Extended Height;
};
TrptPaperSides rptPaperSides(TrptCustomPrinter* Printer, Integer Paper, TPrinterOrientation Orientation,
                             TPrinterOrientation Shown, Extended Width, Extended Height);

// Count columns (1 for 0) of equal width between the margins, with their left edges from
// 0.
struct TrptColumnSplit {
    Extended Width;
    std::vector<Extended> Positions;
};
TrptColumnSplit rptSplitColumns(Extended PaperWidth, Extended LeftMargin, Extended RightMargin, Integer Count);
