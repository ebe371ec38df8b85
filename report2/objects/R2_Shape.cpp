// Shape objects and sub-report objects.
#include "report2/objects/R2_Shape.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Report.h"

// ---- shapes ---------------------------------------------------------------------------------

TR2ShapeView::TR2ShapeView() : pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>())
{
    // TR2Report writes this number as the tag of the object's record and passes it to
    // CreateObjectByType on loading. It must stay at or below 100, since larger tags are taken for
    // pages, the dictionary or damage.
    ObjectType = 6;
    BaseName = "Shape";
}

TR2ShapeView::~TR2ShapeView() = default;

// Assigns into the pen this object owns instead of keeping the pointer, so the caller still owns
// Value.
void TR2ShapeView::SetPen(TPen* Value) { pen_->Assign(Value); }

void TR2ShapeView::SetBrush(TBrush* Value) { brush_->Assign(Value); }

// The order and width of these fields must match LoadFromStream exactly, as nothing in the record
// names them. The 0 word holds a place that loading reads and drops.
void TR2ShapeView::SaveToStream(TStream* Stream)
{
    TR2ReportView::SaveToStream(Stream);
    StreamSaveWord(Stream, 0);
    StreamSaveByte(Stream, Shape);
    StreamSaveInt(Stream, pen_->GetColor());
    StreamSaveByte(Stream, pen_->GetMode());
    StreamSaveByte(Stream, pen_->GetStyle());
    StreamSaveInt(Stream, pen_->GetWidth());
    StreamSaveInt(Stream, brush_->GetColor());
    StreamSaveByte(Stream, brush_->GetStyle());
}

namespace {

// A byte of an enumeration with values 0 .. Last; any other is damage.
Byte LoadChoice(TStream* Stream, Byte Last, const char* What)
{
    const Byte value = StreamLoadByte(Stream);
    // During a report load this ends up in the record loop of TR2Report::LoadFromStream, which
    // notes a warning and skips the object through its end position, or gives up the load if the
    // record has none.
    if (value > Last)
        throw EReadError("The %s %d is none of 0..%d", {What, Integer(value), Integer(Last)});
    return value;
}

}  // namespace

void TR2ShapeView::LoadFromStream(TStream* Stream)
{
    TR2ReportView::LoadFromStream(Stream);
    StreamLoadWord(Stream);
    // The bound relies on rmVertLine being the last shape; a shape added after it would be refused
    // here until the bound moves too.
    Shape = TR2ShapeType(LoadChoice(Stream, rmVertLine, "shape"));
    pen_->SetColor(StreamLoadInt(Stream));
    pen_->SetMode(TPenMode(LoadChoice(Stream, pmNotXor, "pen mode")));
    pen_->SetStyle(TPenStyle(LoadChoice(Stream, psInsideFrame, "pen style")));
    pen_->SetWidth(StreamLoadInt(Stream));
    brush_->SetColor(StreamLoadInt(Stream));
    brush_->SetStyle(TBrushStyle(LoadChoice(Stream, bsDiagCross, "brush style")));
}

void TR2ShapeView::Draw(TCanvas* ACanvas)
{
    AdjustToBand(ACanvas);
    GetMemo1()->Assign(*GetMemo());
    BeginDraw();
    // DrawBackground runs with no fill colour, so the object's rectangle is not filled behind the
    // figure; the brush colours the figure itself. The colour is put back afterwards because it is
    // a property of the object.
    const TColor fill = FillColor;
    FillColor = R2NoColor;
    DrawBackground();
    FillColor = fill;
    DrawFigure();
    EndDraw();
}

void TR2ShapeView::DrawFigure()
{
    const Integer x0 = spLeft(), y0 = spTop(), x1 = spRight(), y1 = spBottom();
    // The shorter side sizes the squares and the circle, which sit at the top left corner, and the
    // rounding of corners. A 200 by 80 object gives m = 80 and corner ellipses of 80 / 4 = 20.
    const Integer m = Min(spWidth(), spHeight());
    HDC dc = Canvas->GetHandle();
    TBrush saved;
    saved.Assign(Canvas->GetBrush());
    Canvas->GetBrush()->Assign(brush_.get());
    HGDIOBJ oldBrush = SelectObject(dc, Canvas->GetBrush()->GetHandle());
    // The width follows the horizontal scale only and never drops below one pixel: width 3 at
    // scale 2 gives 6, while width 1 at scale 0.4 rounds to 0 and is raised to 1.
    TR2GeometricPen pen(Canvas, pen_->GetStyle(), Max(1, Integer(Round(pen_->GetWidth() * ScaleX))), pen_->GetColor());
    // With an opaque background mode the gaps of a hatched brush are painted in the background
    // colour instead of showing what lies beneath.
    SetBkMode(dc, OPAQUE);
    const auto line = [dc](Integer ax, Integer ay, Integer bx, Integer by) {
        MoveToEx(dc, ax, ay, nullptr);
        LineTo(dc, bx, by);
    };
    switch (Shape) {
    // GDI leaves out the right and bottom edge of the rectangle it is given, hence the + 1: with
    // x1 = 99 it gets 100, and a one-pixel outline falls on 99.
    case rmskRectangle: Rectangle(dc, x0, y0, x1 + 1, y1 + 1); break;
    case rmskRoundRectangle: RoundRect(dc, x0, y0, x1 + 1, y1 + 1, m / 4, m / 4); break;
    case rmskEllipse: Ellipse(dc, x0, y0, x1 + 1, y1 + 1); break;
    case rmskTriangle:
        // Separate lines do not close themselves, so the path returns to its start: for corners
        // (0, 0) and (100, 60) it runs (100, 60), (0, 60), (50, 0), (100, 60).
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x0, y1);
        LineTo(dc, x0 + (x1 - x0) / 2, y0);
        LineTo(dc, x1, y1);
        ExtFloodFill(dc, x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2, COLORREF(R2NoColor), FLOODFILLSURFACE);
        break;
    case rmskDiagonal1: line(x0, y1, x1, y0); break;
    case rmskDiagonal2: line(x0, y0, x1, y1); break;
    case rmskSquare: Rectangle(dc, x0, y0, x0 + m, y0 + m); break;
    case rmskRoundSquare: RoundRect(dc, x0, y0, x0 + m, y0 + m, m / 4, m / 4); break;
    case rmskCircle: Ellipse(dc, x0, y0, x0 + m, y0 + m); break;
    case rmHorLine: line(x0, y0 + spHeight() / 2, x1, y0 + spHeight() / 2); break;
    case rmRightAndLeft:
        line(x0, y0, x0, y1);
        line(x1 - 1, y0, x1 - 1, y1);
        break;
    case rmTopAndBottom:
        line(x0, y0, x1, y0);
        line(x0, y1 - 1, x1, y1 - 1);
        break;
    case rmVertLine: line(x0 + spWidth() / 2, y0, x0 + spWidth() / 2, y1); break;
    }
    // The old brush goes back into the device context first, so the handle made from brush_ is no
    // longer selected there when the canvas brush changes.
    SelectObject(dc, oldBrush);
    Canvas->GetBrush()->Assign(&saved);
}

// ---- sub-reports --------------------------------------------------------------------------------

TR2SubReportView::TR2SubReportView()
{
    ObjectType = 2;
    BaseName = "SubReport";
}

// SubPage is an index looked up on each call, so moving or removing pages changes the target
// unless SubPage is adjusted too.
TR2CustomPage* TR2SubReportView::GetSubReportPage() const
{
    return report_ ? report_->GetPages()->GetPages(SubPage) : nullptr;
}

void TR2SubReportView::SaveToStream(TStream* Stream)
{
    TR2ReportView::SaveToStream(Stream);
    StreamSaveWord(Stream, 0);
    StreamSaveByte(Stream, SubReportType);
    // The index is stored in 16 bits; only 0 to 65535 come back unchanged.
    StreamSaveWord(Stream, Word(SubPage));
}

void TR2SubReportView::LoadFromStream(TStream* Stream)
{
    TR2ReportView::LoadFromStream(Stream);
    StreamLoadWord(Stream);
    SubReportType = TR2SubReportType(StreamLoadByte(Stream));
    // Only the index is restored here. TR2Report::LoadFromStream marks the page it points at as a
    // sub-report page once all records are read.
    SubPage = StreamLoadWord(Stream);
}

// Links the target page to this object and its parent page, then sets its margins and start
// position. It reads the parent's own margins and ParentPages, so with nested sub-reports the
// outer one has to be prepared first.
void TR2SubReportView::Prepare()
{
    // Stays false on the early return, when either page is missing or is not a report page.
    Placed = false;
    auto* sub = dynamic_cast<TR2ReportPage*>(GetSubReportPage());
    auto* parent = dynamic_cast<TR2ReportPage*>(page_);
    if (!sub || !parent)
        return;
    sub->IsSubReportPage = true;
    sub->ParentPage = parent;
    sub->SubReportObject = this;
    // Starting the list afresh keeps a repeated call from lengthening it. The nearest parent comes
    // first: if page A holds sub-report B and B holds C, B gets {A} and C gets {B, A}, so back()
    // is the outermost page.
    sub->ParentPages.assign(1, parent);
    if (parent->IsSubReportPage)
        sub->ParentPages.insert(sub->ParentPages.end(), parent->ParentPages.begin(), parent->ParentPages.end());
    if (SubReportType == rmstChild) {
        // The margins are those of the page the chain ends at: the sub-report's rows
        // print at its object's place, and what it aligns right or to the band's width
        // ends at that page's right margin.
        auto* last = dynamic_cast<TR2ReportPage*>(sub->ParentPages.back());
        sub->LeftMargin = last->LeftMargin;
        sub->TopMargin = last->TopMargin;
        sub->RightMargin = last->RightMargin;
        sub->BottomMargin = last->BottomMargin;
    } else {
        sub->DesignPageNo = SubPage + 1;
        // The object's position becomes the page's margin: Left 40 on a parent with margin 20
        // gives 60.
        sub->LeftMargin = Left + parent->LeftMargin;
        sub->TopMargin = Top + parent->TopMargin;
        sub->RightMargin = sub->BottomMargin = 0;
        sub->PrnInfo.PageWidth = spWidth();
        // TopMargin already includes Top here, so the height reaches down to the object's lower
        // edge: Top 100, parent margin 20 and Height 300 give 120 + 300 = 420 before conversion.
        sub->PrnInfo.PageHeight = Integer(ToUnits(Height + sub->TopMargin, r2uPixels));
    }
    // Output starts at the top left inside the margins, so this must follow both branches that set
    // them.
    sub->CurX = sub->LeftMargin;
    sub->CurY = sub->TopMargin;
    Placed = true;
}

void TR2SubReportView::Draw(TCanvas* ACanvas)
{
    AdjustToBand(ACanvas);
    // The placeholder has no frame lines, from now on.
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        Frame(side)->Visible = false;
    BeginDraw();
    TFont* font = Canvas->GetFont();
    font->SetName(LibraryText(47444));
    // Size and charset are texts parsed as numbers; one that does not parse falls back to 9 or 134
    // and drawing goes on.
    font->SetSize(StrToIntDef(LibraryText(47445), 9));
    font->SetCharset(Byte(StrToIntDef(LibraryText(47337), 134)));
    font->SetStyle({});
    font->SetColor(clBlack);
    TPen* pen = Canvas->GetPen();
    pen->SetColor(clBlack);
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(clWhite);
    Canvas->Rectangle(spLeft(), spTop(), spRight() + 1, spBottom() + 1);
    // A clear brush keeps TextRect from painting a background over the box just drawn.
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->TextRect(DrawRect, spLeft() + 2, spTop() + 2, name_);
    EndDraw();
}

void PublishShapeClasses()
{
    using S = TR2ShapeView;
    plat::Published<S>()
        .Property("Shape", &S::GetShape, &S::SetShape)
        .Property("Pen", &S::GetPen, &S::SetPen)
        .Property("Brush", &S::GetBrush, &S::SetBrush)
        .Property("ReprintOnOverFlow", &S::GetReprintOnOverFlow, &S::SetReprintOnOverFlow)
        .Property("ShiftWith", &S::GetShiftWith, &S::SetShiftWith)
        .Property("StretchWith", &S::GetStretchWith, &S::SetStretchWith)
        .Property("FillColor", &S::GetFillColor, &S::SetFillColor)
        .Property("LeftFrame", &S::GetLeftFrame, &S::SetLeftFrame)
        .Property("TopFrame", &S::GetTopFrame, &S::SetTopFrame)
        .Property("RightFrame", &S::GetRightFrame, &S::SetRightFrame)
        .Property("BottomFrame", &S::GetBottomFrame, &S::SetBottomFrame);
    // SubPage is not published here; it travels in the object's stream record.
    plat::Published<TR2SubReportView>().Property("SubReportType", &TR2SubReportView::GetSubReportType,
                                                 &TR2SubReportView::SetSubReportType);
}
