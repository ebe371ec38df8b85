// A canonical text dump of a report run for golden comparisons: the run's outcome, each
// prepared page's paper and margins, the background pictures, and every object record of
// each page decoded through the page rebuilt from its stream. One line per fact, so that
// a difference shows as a line of a diff.
#pragma once

#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "report2/objects/R2_EndPages.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"
#include "report2/objects/R2_Shape.h"

#include <vector>

namespace r2test {

// Writes a prepared report as a list of text lines. CanonicalDump puts down the outcome, error
// text and load warnings, then the background pictures, then the pages in order; while a page is
// restored, ObjectDump turns each of its views into lines that follow the page's own line. Hex and
// FontText give masks, colors and fonts one fixed form. The order and wording of the lines are
// part of the result, so changing either alters any dump kept for comparison.
inline String Hex(Cardinal Value) { return Format("%x", {Integer(Value)}); }

// The style set and the color go through Hex, so they read as bit patterns; size and charset stay
// decimal.
inline String FontText(TFont* Font)
{
    return Format("%s %d %s %s %d", {Font->GetName(), Font->GetSize(), Hex(Cardinal(Font->GetStyle().Mask())),
                                     Hex(Cardinal(Font->GetColor())), Integer(Font->GetCharset())});
}

// The record of one prepared object: common part, then what its kind adds.
inline std::vector<String> ObjectDump(TR2View* View)
{
    // Each frame side adds a piece that starts with its own space, which is why the format below
    // has "frames%s" without one.
    String frames;
    for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
        TR2FrameLine* frame = View->Frame(side);
        frames += Format(" %d:%d:%s:%d", {Integer(frame->Visible), Integer(frame->Style), Hex(Cardinal(frame->Color)),
                                          frame->Width});
    }
    // Only views derived from TR2ReportView have a BandAlign. For the others the cast gives
    // nullptr and the line says align 0.
    auto* printable = dynamic_cast<TR2ReportView*>(View);
    // The class name is written for ObjectType 100 alone; other types show "-" and are told apart
    // by their number.
    std::vector<String> lines{Format(
        "object %d %s %s at %d,%d size %d,%d gaps %d,%d flags %s fill %s align %d restrictions %s frames%s "
        "diagonals %d visible %d",
        {Integer(View->ObjectType), View->ObjectType == 100 ? View->ClassName() : String("-"), View->GetName(),
         View->Left, View->Top, View->Width, View->Height, View->GapLeft, View->GapTop, Hex(View->Flags),
         Hex(Cardinal(View->FillColor)), Integer(printable ? printable->BandAlign : 0),
         Hex(Cardinal(View->Restrictions.Mask())), frames, Integer(View->DiagonalLines), Integer(View->Visible)})};
    // Text lines are written for whatever view holds them, not just for memos, so they come before
    // the parts that depend on the kind.
    for (Integer i = 0; i < View->GetMemo()->Count(); ++i)
        lines.push_back("  line " + View->GetMemo()->Get(i));
    // The first cast that fits decides, so a view adds the part of one kind at most. A view that
    // fits none, such as a band, ends with the common lines.
    if (auto* memo = dynamic_cast<TR2CustomMemoView*>(View)) {
        String widths;
        // Without line widths the string stays empty and the line ends in the bare word "widths".
        for (Integer width : memo->LineWidths)
            widths += " " + IntToStr(width);
        lines.push_back(Format("  font %s align %d,%d spacing %d,%d rotation %d scale %d,%d text height %d widths%s",
                               {FontText(memo->GetFont()), Integer(memo->HAlign), Integer(memo->VAlign),
                                memo->LineSpacing, memo->CharacterSpacing, Integer(memo->RotationType),
                                Integer(memo->ScaleFontType), memo->FontScaleWidth, memo->TextHeight, widths}));
    } else if (auto* picture = dynamic_cast<TR2PictureView*>(View)) {
        // An empty picture has no graphic: its class is written as "none", while width and height
        // are still asked of the picture object.
        TGraphic* graphic = picture->GetPicture()->GetGraphic();
        lines.push_back(Format("  picture %s %d,%d source %d blob %d format %d",
                               {graphic ? graphic->ClassName() : String("none"), picture->GetPicture()->GetWidth(),
                                picture->GetPicture()->GetHeight(), Integer(picture->PictureSource),
                                Integer(picture->BlobType), Integer(picture->PictureFormat)}));
    } else if (auto* shape = dynamic_cast<TR2ShapeView*>(View)) {
        lines.push_back(Format("  shape %d", {Integer(shape->Shape)}));
    } else if (auto* sub = dynamic_cast<TR2SubReportView*>(View)) {
        lines.push_back(Format("  sub-report %d page %d", {Integer(sub->SubReportType), sub->SubPage}));
    }
    return lines;
}

// The run's outcome (Result is what PrepareReport answered), its prepared pages and their
// objects.
inline std::vector<String> CanonicalDump(TR2Report& Report, bool Result)
{
    std::vector<String> lines{Format("result %d error %d total pages %d cancelled %d",
                                     {Integer(Result), Integer(Report.ErrorFlag), Report.TotalPages,
                                      Integer(Report.DialogCancelled)})};
    // Written only when there is a text, so a run without one has no such line.
    if (!Report.ErrorText.empty())
        lines.push_back("error text " + Report.ErrorText);
    for (const String& warning : Report.GetLoadWarnings())
        lines.push_back("load warning " + warning);
    TR2EndPages* pages = Report.GetEndPages();
    // Background pictures are numbered from 0 here, while the page lines below number their pages
    // from 1.
    for (Integer i = 0; i < pages->BackPictureCount(); ++i) {
        TR2BkPicture* back = pages->GetBackPicture(i);
        // Either the picture object or the graphic in it may be missing; both cases read "picture
        // none".
        TGraphic* graphic = back->Picture ? back->Picture->GetGraphic() : nullptr;
        String picture = "none";
        if (graphic)
            picture = Format("%s %d,%d", {graphic->ClassName(), back->Picture->GetWidth(), back->Picture->GetHeight()});
        lines.push_back(Format("background %d at %d,%d size %d,%d picture %s",
                               {i, back->Left, back->Top, back->Width, back->Height, picture}));
    }
    lines.push_back("prepared pages " + IntToStr(pages->Count()));
    for (Integer i = 0; i < pages->Count(); ++i) {
        TR2EndPage* page = pages->GetPages(i);
        const TR2PrinterPageInfo& info = page->PrnInfo;
        lines.push_back(Format(
            "page %d paper %d,%d size %d orientation %d bin %d duplex %d background %d design page %d margins "
            "%d,%d,%d,%d printer %d,%d page %d,%d offset %d,%d",
            {i + 1, page->PaperWidth, page->PaperHeight, Integer(page->PaperSize), Integer(page->Orientation),
             page->Bin, Integer(page->Duplex), page->BackPictureIndex, page->DesignPageNo, page->LeftMargin,
             page->TopMargin, page->RightMargin, page->BottomMargin, info.PrinterWidth, info.PrinterHeight,
             info.PageWidth, info.PageHeight, info.OffsetX, info.OffsetY}));
        // The page's objects are read only between RestorePage and ReleasePage. ObjectDump copies
        // what it needs into strings, so nothing in the list refers to a view once the page is
        // released.
        page->RestorePage(&Report);
        for (TR2View* view : page->GetPage()->GetObjects())
            for (String& line : ObjectDump(view))
                lines.push_back(std::move(line));
        page->ReleasePage();
    }
    return lines;
}

}  // namespace r2test
