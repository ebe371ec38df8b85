// The surface's painting: background and grid, the page's background picture, every
// object through its own drawing with the design-time marks a printed report does not
// show (band frames and caption strips, column outlines, corner marks, event marks,
// ancestor marks), the selection handles, and the figures of a gesture drawn straight on
// the window. Painting only reads the report: the normalisations of the model belong to
// the band layout.
#include "designer/surface/rptDesignSurface.h"

#include "designer/surface/rptBandLayout.h"
#include "designer/surface/rptGuides.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptDesignerImages.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptDMPObjects.h"
#include "report/rptFrame.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor clGridDot = TColor(0x808080);
constexpr TColor clBandFrame = TColor(0x808080);
constexpr TColor clVerticalDataCaption = TColor(0xEEBB00);
constexpr TColor clHorizontalDataCaption = TColor(0x30A7E0);
constexpr TColor clEventMark = TColor(0x0000FF);
constexpr TColor clGroupHandle = TColor(0x808000);
constexpr TColor clFigure = TColor(0xC0C0C0);

Integer Px(Extended V, Extended Scale)
{
    return Integer(Round(V * Scale));
}

void SetPen(TCanvas* Canvas, TColor Color, TPenStyle Style = psSolid, TPenMode Mode = pmCopy)
{
    TPen* pen = Canvas->GetPen();
    pen->SetColor(Color);
    pen->SetStyle(Style);
    pen->SetMode(Mode);
    pen->SetWidth(1);
}

void Line(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
}

// A segment given in page units, each end rounded after scaling.
void PageLine(TCanvas* Canvas, Extended Scale, Extended X1, Extended Y1, Extended X2, Extended Y2)
{
    Line(Canvas, Px(X1, Scale), Px(Y1, Scale), Px(X2, Scale), Px(Y2, Scale));
}

void CaptionFont(TCanvas* Canvas, Extended Scale, bool Bold, Integer Angle)
{
    TFont* font = Canvas->GetFont();
    font->SetName("Tahoma");
    font->SetSize(Integer(Round(8 * Scale)));
    font->SetColor(clBlack);
    font->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
    font->SetOrientation(Angle * 10);
}

bool HasScriptHandlers(TrptComponent* Obj)
{
    auto* rc = dynamic_cast<TrptReportComponent*>(Obj);
    if (!rc)
        return false;
    if (!rc->OnAfterData.empty() || !rc->OnAfterPrint.empty() || !rc->OnBeforePrint.empty() ||
        !rc->OnPreviewClick.empty())
        return true;
    if (auto* band = dynamic_cast<TrptBand*>(Obj))
        return !band->OnAfterCalcHeight.empty();
    auto* control = dynamic_cast<TrptDialogControl*>(Obj);
    if (!control)
        return false;
    for (const String* name : {&control->OnClick, &control->OnDblClick, &control->OnEnter, &control->OnExit,
                               &control->OnKeyDown, &control->OnKeyPress, &control->OnKeyUp, &control->OnMouseDown,
                               &control->OnMouseMove, &control->OnMouseUp})
        if (!name->empty())
            return true;
    return false;
}

// How far an object's drawing reaches. The surface draws bands itself, clipped texts and
// the simple figures stay within their box and frame; anything else (texts running out of
// their box, turned texts, dot-matrix output, dialog controls, objects of other modules)
// may reach anywhere. Only objects whose drawing changes nothing in the report may be left
// out of a paint that does not reach them: a data field's text is set from its field, a
// line takes its straight form, when they are drawn.
enum class TDrawReach : Byte { Anywhere, Bounded, BoundedNoEffects };

TDrawReach DrawReach(TrptComponent* Obj)
{
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(Obj)) {
        if (dynamic_cast<TrptDMPMemoView*>(Obj) || !memo->GetClipped() || memo->GetRotation() != 0)
            return TDrawReach::Anywhere;
        return memo->IsDataField() ? TDrawReach::Bounded : TDrawReach::BoundedNoEffects;
    }
    if (dynamic_cast<TrptBand*>(Obj))
        return TDrawReach::BoundedNoEffects;
    if (dynamic_cast<TrptDMPLineView*>(Obj))
        return TDrawReach::Anywhere;
    if (dynamic_cast<TrptCustomLineView*>(Obj) || dynamic_cast<TrptShapeView*>(Obj) ||
        dynamic_cast<TrptPictureView*>(Obj))
        return TDrawReach::Bounded;
    return TDrawReach::Anywhere;
}

// Page pixels an object's lines reach beyond its box: frame lines (a double one lies one
// width outside, square caps and thick lines half a width more), a text's underlines, a
// figure's outline, a line's arrow heads; one more for a drop shadow's rounding. A text
// draws frame lines only on the sides its frame has.
Extended LineReach(TrptComponent* Obj)
{
    auto* view = dynamic_cast<TrptView*>(Obj);
    if (!view)
        return 0;
    TrptFrame* frame = view->GetFrame();
    Extended reach = frame->GetDropShadow() ? 1 : 0;
    auto* memo = dynamic_cast<TrptCustomMemoView*>(Obj);
    if (memo && frame->GetTyp().Empty() && !memo->GetUnderlines())
        return reach;
    Extended width = frame->GetWidth();
    for (TrptFrameLine* line :
         {frame->GetLeftLine(), frame->GetTopLine(), frame->GetRightLine(), frame->GetBottomLine()})
        width = std::max(width, line->GetWidth());
    reach += 2 * width;
    if (auto* line = dynamic_cast<TrptCustomLineView*>(Obj))
        reach += line->GetArrowWidth() + line->GetArrowLength();
    return reach;
}

// The text at the right of a data band's caption: its dataset's name in the report, or
// its own record count.
String DataBandText(TrptDataBand* Band)
{
    if (Band->GetDataSet() && Band->GetReport())
        return Band->GetReport()->GetDataSetAlias(Band->GetDataSet());
    return Band->GetRowCount() != 0 ? IntToStr(Band->GetRowCount()) : String();
}

} // namespace

void TrptDesignSurface::Paint(TCanvas* Canvas)
{
    DrawBackground(Canvas);
    if (inputLocked_) {
        DrawGrid(Canvas);
        return;
    }
    // The page's colour and picture lie under the grid, which stays in sight over them.
    if (auto* page = dynamic_cast<TrptReportPage*>(Page))
        page->DrawBackground(Canvas, scale_, scale_, -margins_.Left * scale_, -margins_.Top * scale_);
    DrawGrid(Canvas);
    DrawObjects(Canvas);
    // The alignment lines of a gesture lie over everything else.
    guides_->Draw(Canvas);
}

void TrptDesignSurface::DrawBackground(TCanvas* Canvas)
{
    const TSize size = ClientSize();
    TBrush* brush = Canvas->GetBrush();
    brush->SetStyle(bsSolid);
    brush->SetColor(workspaceColor_);
    Canvas->FillRect(Rect(0, 0, size.cx, size.cy));
}

void TrptDesignSurface::DrawGrid(TCanvas* Canvas)
{
    if (!showGrid_ || gridType_ == gtDataPage)
        return;
    const TSize size = ClientSize();
    const TRect clip = Canvas->GetClipRect();
    if (gridType_ == gtCentimetres || gridType_ == gtInches) {
        // Lines every millimetre or tenth of an inch: centimetres show 5 and 10 mm lines,
        // inches 0.1 and 1 inch lines, the tenth ones darker.
        const TColor base = GridLCD ? TColor(0xE2E2E2) : TColor(0xE8E8E8);
        const Extended step = (gridType_ == gtCentimetres ? 3.77953 : 9.6) * scale_;
        const Integer extent = std::max(size.cx, size.cy);
        for (Integer k = 0; k * step < extent; ++k) {
            if (k % 10 != 0 && gridType_ == gtCentimetres && k % 5 != 0)
                continue;
            SetPen(Canvas, k % 10 == 0 ? base : TColor(base + 0x101010));
            const Integer at = Px(k, step);
            if (at >= clip.Left && at < clip.Right)
                Line(Canvas, at, 0, at, size.cy);
            if (at >= clip.Top && at < clip.Bottom)
                Line(Canvas, 0, at, size.cx, at);
        }
        return;
    }
    // Dots: one row drawn into a bitmap and stamped at every grid row. The row is white
    // between its dots and stamped with AND, so what lies under it stays.
    const Extended sx = GridX * scale_, sy = GridY * scale_;
    if (sx <= 2 || sy <= 2 || size.cx <= 0)
        return;
    TBitmap row;
    row.SetSize(size.cx, 1);
    TCanvas* rc = row.GetCanvas();
    rc->GetBrush()->SetColor(clWhite);
    rc->FillRect(Rect(0, 0, size.cx, 1));
    const TColor dot = gridType_ == gtDialog ? clBlack : clGridDot;
    for (Integer k = 0; k * sx < size.cx; ++k)
        rc->SetPixels(Px(k, sx), 0, dot);
    for (Integer j = 0; j * sy < size.cy; ++j) {
        const Integer y = Px(j, sy);
        if (y >= clip.Top && y < clip.Bottom)
            BitBlt(Canvas->GetHandle(), 0, y, size.cx, 1, rc->GetHandle(), 0, 0, SRCAND);
    }
}

std::optional<TRect> TrptDesignSurface::PaintExtent(TrptComponent* Obj) const
{
    if (DrawReach(Obj) == TDrawReach::Anywhere)
        return std::nullopt;
    return BoundedExtent(Obj);
}

TRect TrptDesignSurface::BoundedExtent(TrptComponent* Obj) const
{
    const Extended s = scale_;
    const TrptFloatRect box = rptOrderedBox(Obj);
    // The box's pixels as the drawing rounds them, its right and bottom lines included.
    const Extended reach = LineReach(Obj);
    const Integer m = reach > 0 ? Integer(std::ceil(reach * s)) + 1 : 0;
    TRect r{Px(box.Left, s) - m, Px(box.Top, s) - m, Px(box.Right, s) + 1 + m, Px(box.Bottom, s) + 1 + m};
    if (auto* band = dynamic_cast<TrptBand*>(Obj)) {
        // A band's frame and caption run across the surface: a horizontal one over its
        // whole width with the caption strip above, a vertical one down its whole height
        // with the strip at its left.
        const TSize size = ClientSize();
        if (band->GetVertical()) {
            r.Left = std::min(r.Left, Px(band->GetLeft() - bandCaptionHeight_, s) - 1);
            r.Top = std::min(r.Top, 0);
            r.Bottom = std::max(r.Bottom, size.cy);
        } else {
            r.Top = std::min(r.Top, Px(band->GetTop() - bandCaptionHeight_, s) - 1);
            r.Left = std::min(r.Left, 0);
            r.Right = std::max(r.Right, size.cx);
        }
    }
    // The corner marks, 4 pixels long whatever the object's size; the event mark and the
    // ancestor mark at the top left corner.
    const Extended l = Obj->GetAbsLeft(), t = Obj->GetAbsTop();
    r.Left = std::min(r.Left, Px(box.Right - 3, s));
    r.Top = std::min(r.Top, Px(box.Bottom - 3, s));
    Integer markRight = std::max(Px(box.Left + 4, s), Px(l + 8, s)) + 1;
    Integer markBottom = std::max(Px(box.Top + 4, s), Px(t + 10, s)) + 1;
    if (Obj->IsAncestor()) {
        TCustomImageList* images = rptDesignerButtonImages();
        markRight = std::max(markRight, Px(l + 2, s) + images->GetWidth());
        markBottom = std::max(markBottom, Px(t + 1, s) + images->GetHeight());
    }
    r.Right = std::max(r.Right, markRight);
    r.Bottom = std::max(r.Bottom, markBottom);
    return r;
}

void TrptDesignSurface::DrawObjects(TCanvas* Canvas)
{
    if (!Objects)
        return;
    // A paint of part of the surface leaves out the objects that cannot reach it.
    HDC dc = Canvas->GetHandle();
    for (Integer i = 0; i < Objects->Count(); ++i) {
        TrptComponent* obj = rptListObject(Objects, i);
        if (!dynamic_cast<TrptReportComponent*>(obj))
            continue;
        if (DrawReach(obj) == TDrawReach::BoundedNoEffects) {
            const RECT extent = BoundedExtent(obj);
            if (!RectVisible(dc, &extent))
                continue;
        }
        DrawObject(Canvas, obj);
    }
    if (!buttonDown_) {
        const Integer count = SelectedCount();
        TrptComponent* corner = count > 1 ? FindCornerObject() : nullptr;
        for (Integer i = 0; i < count; ++i)
            DrawSelection(Canvas, Selected(i), corner);
    }
}

void TrptDesignSurface::DrawObject(TCanvas* Canvas, TrptComponent* Obj)
{
    const Extended s = scale_;
    Obj->Designing = true;
    static_cast<TrptReportComponent*>(Obj)->Draw(Canvas, s, s, 0, 0);
    const Extended l = Obj->GetAbsLeft(), t = Obj->GetAbsTop();
    const Extended r = l + Obj->GetWidth(), b = t + Obj->GetHeight();
    auto* band = dynamic_cast<TrptBand*>(Obj);
    if (band && band->GetVertical()) {
        const Integer x0 = Px(band->GetLeft() - bandCaptionHeight_, s);
        SetPen(Canvas, clBandFrame);
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->Rectangle(x0, 0, Px(band->GetLeft() + band->GetWidth(), s) + 1, Px(band->GetHeight(), s));
        if (showBandCaptions_) {
            TBrush* brush = Canvas->GetBrush();
            brush->SetStyle(bsSolid);
            brush->SetColor(dynamic_cast<TrptDataBand*>(band) ? clVerticalDataCaption : clBtnFace);
            Canvas->FillRect(Rect(x0 + 1, 1, Px(band->GetLeft(), s), Px(band->GetHeight(), s)));
            // Read from the bottom up: the kind, a colon, the name.
            Canvas->GetBrush()->SetStyle(bsClear);
            CaptionFont(Canvas, s, false, 90);
            const String name = band->GetName();
            const Integer nameWidth = Canvas->TextWidth(name);
            Canvas->TextOut(x0 + 2, nameWidth + 4, name);
            CaptionFont(Canvas, s, true, 90);
            const String kind = band->GetBandName() + ": ";
            Canvas->TextOut(x0 + 2, Canvas->TextWidth(kind) + nameWidth + 6, kind);
            Canvas->GetFont()->SetOrientation(0);
        }
    } else if (band) {
        const Integer y0 = Px(band->GetTop() - bandCaptionHeight_, s);
        const Integer width = Px(band->GetWidth(), s);
        SetPen(Canvas, clBandFrame);
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->Rectangle(0, y0, width + 1, Px(band->GetTop() + band->GetHeight(), s) + 1);
        auto* data = dynamic_cast<TrptDataBand*>(band);
        if (showBandCaptions_) {
            TBrush* brush = Canvas->GetBrush();
            brush->SetStyle(bsSolid);
            brush->SetColor(data ? clHorizontalDataCaption : clBtnFace);
            Canvas->FillRect(Rect(1, y0 + 1, width, Px(band->GetTop(), s)));
            Canvas->GetBrush()->SetStyle(bsClear);
            CaptionFont(Canvas, s, true, 0);
            const String kind = band->GetBandName();
            Canvas->TextOut(6, y0 + 2, kind);
            const Integer after = 6 + Canvas->TextWidth(kind);
            CaptionFont(Canvas, s, false, 0);
            Canvas->TextOut(after, y0 + 2, ": " + band->GetName());
            if (data) {
                const String text = DataBandText(data);
                const Integer textWidth = Canvas->TextWidth(text);
                if (s > 0.7)
                    rptDesignerButtonImages()->Draw(Canvas, Integer(Round(band->GetWidth() * s - textWidth - 24)),
                                      Integer(Round(2 * s + y0)), 53);
                if (!text.empty())
                    Canvas->TextOut(Integer(Round(band->GetWidth() * s - textWidth - 3)), y0 + 3, text);
            }
            auto* group = dynamic_cast<TrptGroupHeader*>(band);
            if (group && !group->Condition.empty())
                Canvas->TextOut(Integer(Round(band->GetWidth() * s - Canvas->TextWidth(group->Condition) - 3)),
                                y0 + 3, group->Condition);
        }
        if (data && data->GetColumns() > 1) {
            SetPen(Canvas, clBlack, psDot);
            Canvas->GetBrush()->SetStyle(bsClear);
            const Extended pitch = data->GetColumnWidth() + data->GetColumnGap();
            for (Integer i = 0; i < data->GetColumns(); ++i)
                Canvas->Rectangle(Px(i * pitch, s), Px(band->GetTop(), s), Px(i * pitch + data->GetColumnWidth(), s),
                                  Px(band->GetTop() + band->GetHeight(), s));
        }
    } else if (ShowCornerMarks && !dynamic_cast<TrptCustomLineView*>(Obj) && !dynamic_cast<TrptDialogComponent*>(Obj) &&
               !dynamic_cast<TrptDialogControl*>(Obj) && !dynamic_cast<TrptDataPage*>(Page)) {
        auto* view = dynamic_cast<TrptView*>(Obj);
        if (view && view->GetFrame()->GetTyp() != TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}) {
            SetPen(Canvas, clBlack);
            PageLine(Canvas, s, l, t + 3, l, t);
            PageLine(Canvas, s, l, t, l + 4, t);
            PageLine(Canvas, s, r - 3, t, r, t);
            PageLine(Canvas, s, r, t, r, t + 4);
            PageLine(Canvas, s, l, b - 3, l, b);
            PageLine(Canvas, s, l, b, l + 4, b);
            PageLine(Canvas, s, r - 3, b, r, b);
            PageLine(Canvas, s, r, b, r, b - 4);
        }
    }
    if (HasScriptHandlers(Obj)) {
        // A small red triangle pointing right; a horizontal band shows it in its caption.
        const Extended v = band && !band->GetVertical() ? 2 - bandCaptionHeight_ : 0;
        SetPen(Canvas, clEventMark);
        const Extended lengths[4] = {7, 5, 3, 1};
        for (Integer i = 0; i < 4; ++i)
            PageLine(Canvas, s, l + 2 + i, t + 1 + i + v, l + 2 + i, t + 1 + i + v + lengths[i]);
    }
    if (Obj->IsAncestor())
        rptDesignerButtonImages()->Draw(Canvas, Px(l + 2, s), Px(t + 1, s), 99);
}

void TrptDesignSurface::DrawHandle(TCanvas* Canvas, Extended X, Extended Y)
{
    const Integer n = scale_ < 0.7 ? 3 : scale_ <= 1.7 ? 5 : 7;
    const Integer x = Px(X, scale_) - n / 2, y = Px(Y, scale_) - n / 2;
    for (Integer i = 0; i < n; ++i)
        Line(Canvas, x, y + i, x + n, y + i);
}

void TrptDesignSurface::DrawSelection(TCanvas* Canvas, TrptComponent* Obj, TrptComponent* Corner)
{
    SetPen(Canvas, clWhite, psSolid, pmXor);
    const Extended l = Obj->GetAbsLeft(), t = Obj->GetAbsTop();
    const Extended r = l + Obj->GetWidth(), b = t + Obj->GetHeight();
    const bool line = dynamic_cast<TrptCustomLineView*>(Obj) != nullptr;
    DrawHandle(Canvas, l, t);
    if (!line) {
        DrawHandle(Canvas, r, t);
        DrawHandle(Canvas, l, b);
    }
    // The corner handle that scales a multi-selection is tinted.
    if (Obj == Corner)
        Canvas->GetPen()->SetColor(clGroupHandle);
    DrawHandle(Canvas, r, b);
    Canvas->GetPen()->SetColor(clWhite);
    if (SelectedCount() == 1 && !line) {
        DrawHandle(Canvas, l + Obj->GetWidth() / 2, t);
        DrawHandle(Canvas, l + Obj->GetWidth() / 2, b);
        DrawHandle(Canvas, l, t + Obj->GetHeight() / 2);
        DrawHandle(Canvas, r, t + Obj->GetHeight() / 2);
    }
    Canvas->GetPen()->SetMode(pmCopy);
}

void TrptDesignSurface::DrawRubberBand(TCanvas* Canvas)
{
    SetPen(Canvas, clFigure, psDot, pmXor);
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->Rectangle(Integer(Round(rubberBand_.Left)), Integer(Round(rubberBand_.Top)), Integer(Round(rubberBand_.Right)),
                      Integer(Round(rubberBand_.Bottom)));
    Canvas->GetPen()->SetMode(pmCopy);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

void TrptDesignSurface::DrawInsertionRect(TCanvas* Canvas)
{
    SetPen(Canvas, clBlack, psDot);
    Canvas->GetBrush()->SetStyle(bsClear);
    const TrptFloatRect r = rptNormalizeRect(MakeFloatRect(insertRect_.Left, insertRect_.Top,
                                                           insertRect_.Left + insertRect_.Right,
                                                           insertRect_.Top + insertRect_.Bottom));
    Canvas->Rectangle(Px(r.Left, scale_), Px(r.Top, scale_), Px(r.Right, scale_) + 1, Px(r.Bottom, scale_) + 1);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

void TrptDesignSurface::DrawLineCross(TCanvas* Canvas, bool Started)
{
    SetPen(Canvas, clFigure, psSolid, pmXor);
    const Extended l = insertRect_.Left, t = insertRect_.Top, w = insertRect_.Right, h = insertRect_.Bottom;
    TrptFloatPoint p = MakeFloatPoint(l, t);
    if (Started) {
        // A straight line snaps to horizontal or vertical.
        if (insertFlags_ != 0)
            p = MakeFloatPoint(l + w, t + h);
        else if (std::fabs(w) > std::fabs(h))
            p = MakeFloatPoint(l + w, t);
        else
            p = MakeFloatPoint(l, t + h);
    }
    const Integer x = Px(p.X, scale_), y = Px(p.Y, scale_);
    Line(Canvas, x - 4, y, x + 5, y);
    Line(Canvas, x, y - 4, x, y + 5);
    if (Started)
        Line(Canvas, Px(l, scale_), Px(t, scale_), x, y);
    Canvas->GetPen()->SetMode(pmCopy);
}

void TrptDesignSurface::DrawOnWindow(void (TrptDesignSurface::*Figure)(TCanvas*))
{
    if (TCanvas* canvas = view_ ? view_->WindowCanvas() : nullptr)
        (this->*Figure)(canvas);
}

void TrptDesignSurface::DrawLineCrossOnWindow(bool Started)
{
    if (TCanvas* canvas = view_ ? view_->WindowCanvas() : nullptr)
        DrawLineCross(canvas, Started);
}

