/*
 * Implements the text, line, command and page objects of dot-matrix reports, which live on a grid
 * of character cells rpt1CharX wide and rpt1CharY high. The position and size setters snap their
 * value and hand it to the base class, so what is stored already fits the grid. Font styles are
 * kept as a style set, from which the fonts of text objects and pages are rebuilt; objects that
 * follow their parent's font copy the page's set, and giving one its own styles cuts that tie.
 * Publication lists the properties that are stored, and registration offers the objects for
 * dot-matrix pages.
 */
#include "report/rptDMPObjects.h"

#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"
#include "report/rptWideStrings.h"

#include <cmath>

namespace {

// Snapping: Round goes to the nearest whole cell (halves to the even one), Trunc toward
// zero.
Extended RoundCells(Extended Value, Extended Cell)
{
    // With a cell of 10, 27 becomes 30, 25 becomes 20 and 35 becomes 40.
    return Extended(Round(Value / Cell)) * Cell;
}

// With a cell of 10, 27 becomes 20 and -27 becomes -20, so a negative value moves to the right.
Extended TruncCells(Extended Value, Extended Cell)
{
    return std::trunc(Value / Cell) * Cell;
}

// "Courier New" 12 points with the screen part of the styles, the font's change
// notification detached.
void ResetDMPFont(TFont* Font, TrptDMPFontStyles Styles)
{
    // Cleared first, so that the changes below do not call back into the owner of the font.
    Font->OnChange.Clear();
    Font->SetName("Courier New");
    Font->SetSize(12);
    TFontStyles style;
    // These three styles have a counterpart in TFont. The others live on in the style set alone,
    // so the set and not the font is what must be saved and compared.
    if (Styles.Contains(fsxBold)) style += fsBold;
    if (Styles.Contains(fsxItalic)) style += fsItalic;
    if (Styles.Contains(fsxUnderline)) style += fsUnderline;
    Font->SetStyle(style);
}

// The prepared-page attribute of a font style set differing from the source's.
String FontStyleDiff(TrptDMPFontStyles Styles, TrptDMPFontStyles Ref)
{
    // Equal sets write nothing, which leaves the source's value in force. The set is written as a
    // number made of its nine lowest bits: bits 0 and 2 together give "5".
    if (Styles == Ref) return String();
    return " FontStyle=\"" + IntToStr(Integer(Styles.Mask() & 0x1FF)) + "\"";
}

// The page's styles for an object that follows its parent's font on a dot-matrix page.
bool PageFontStyle(TrptComponent* Object, TrptDMPFontStyles& Styles)
{
    auto* page = dynamic_cast<TrptDMPPage*>(Object->GetPage());
    // Styles is left as it was, so an object on another kind of page, or on none, keeps its own
    // set.
    if (!page) return false;
    Styles = page->GetFontStyle();
    return true;
}

// A paper size in millimetres snapped to whole cells of Cell pixels.
Extended SnapPaper(Extended Millimetres, Extended Cell, bool Truncate)
{
    // Here rpt01cm turns millimetres into pixels and, in the next line, back again. A paper 87.6
    // cells wide becomes 88 cells when rounded and 87 when truncated.
    const Extended cells = Millimetres * rpt01cm / Cell;
    return (Truncate ? std::trunc(cells) : Extended(Round(cells))) * Cell / rpt01cm;
}

} // namespace

// ---- text ----

TrptDMPMemoView::TrptDMPMemoView(TComponent* AOwner) : TrptCustomMemoView(AOwner)
{
    // A new object placed on a dot-matrix page follows the page's styles as well.
    if (GetParentFont()) PageFontStyle(this, fontStyle_);
    // Comes after the page's styles are taken, because the font is built from fontStyle_.
    ResetFont();
}

String TrptDMPMemoView::TypeCaption()
{
    return GetResources()->Get("obDMPText");
}

void TrptDMPMemoView::ResetFont()
{
    ResetDMPFont(GetFont(), fontStyle_);
    // Extra space between characters, or a gap at the edge of the box, would shift the text off
    // the character cells.
    SetCharSpacing(0);
    SetLineSpacing(1);
    SetGapX(0);
    SetGapY(0);
}

void TrptDMPMemoView::SetFontStyle(TrptDMPFontStyles Value)
{
    fontStyle_ = Value;
    // Styles set directly cut the object loose from the page; otherwise the next change of the
    // page's styles would overwrite them.
    SetParentFont(false);
    ResetFont();
}

void TrptDMPMemoView::SetParentFont(bool Value)
{
    TrptCustomMemoView::SetParentFont(Value);
    // Turning the flag on fetches the page's styles at once. Turning it off keeps the styles the
    // object has, so its look does not change.
    if (Value) PageFontStyle(this, fontStyle_);
}

void TrptDMPMemoView::SetLeft(Extended Value)
{
    // A right-aligned object is moved left to the cell boundary, since rounding could push its
    // right edge outwards: with a cell of 10, a left of 37 gives 30 instead of 40.
    TrptCustomMemoView::SetLeft(GetAlign() == baRight ? TruncCells(Value, rpt1CharX) : RoundCells(Value, rpt1CharX));
}

void TrptDMPMemoView::SetTop(Extended Value)
{
    TrptCustomMemoView::SetTop(RoundCells(Value, rpt1CharY));
}

void TrptDMPMemoView::SetWidth(Extended Value)
{
    TrptCustomMemoView::SetWidth(RoundCells(Value, rpt1CharX));
}

void TrptDMPMemoView::SetHeight(Extended Value)
{
    TrptCustomMemoView::SetHeight(RoundCells(Value, rpt1CharY));
}

Extended TrptDMPMemoView::CalcHeight()
{
    // Snapped in the same way as in SetHeight, so the calculated height is the one the object
    // would get.
    return RoundCells(TrptCustomMemoView::CalcHeight(), rpt1CharY);
}

Extended TrptDMPMemoView::CalcWidth()
{
    return RoundCells(TrptCustomMemoView::CalcWidth(), rpt1CharX);
}

void TrptDMPMemoView::DrawFrame()
{
    const TRect cells = DeviceRect;
    const Extended left = GetAbsLeft();
    const Extended top = GetAbsTop();
    // The frame is widened by half a cell on each side, so its lines run through the middle of the
    // neighbouring cells and not along the text. With cells 10 wide, an object at 20 with a width
    // of 50 gets its vertical lines at 15 and 75 before scaling. DeviceRect is exchanged only for
    // the base class's drawing.
    DeviceRect = TRect(Integer(Round((left - rpt1CharX / 2) * DrawScaleX + DrawOffsetX)),
                       Integer(Round((top - rpt1CharY / 2) * DrawScaleY + DrawOffsetY)),
                       Integer(Round((left + GetWidth() + rpt1CharX / 2) * DrawScaleX + DrawOffsetX)),
                       Integer(Round((top + GetHeight() + rpt1CharY / 2) * DrawScaleY + DrawOffsetY)));
    TrptCustomMemoView::DrawFrame();
    // The text keeps its own cells.
    DeviceRect = cells;
}

String TrptDMPMemoView::WriteChangedAttributes(TrptComponent* Ref)
{
    String out = TrptCustomMemoView::WriteChangedAttributes(Ref);
    // The styles are compared only with another dot-matrix text object; against any other source
    // no FontStyle is written.
    if (auto* ref = dynamic_cast<TrptDMPMemoView*>(Ref)) out += FontStyleDiff(fontStyle_, ref->fontStyle_);
    return out;
}

// ---- line ----

TrptDMPLineView::TrptDMPLineView(TComponent* AOwner) : TrptCustomLineView(AOwner)
{
    if (GetParentFont()) PageFontStyle(this, fontStyle_);
}

String TrptDMPLineView::TypeCaption()
{
    return GetResources()->Get("obDMPLine");
}

void TrptDMPLineView::SetFontStyle(TrptDMPFontStyles Value)
{
    fontStyle_ = Value;
    SetParentFont(false);
}

void TrptDMPLineView::SetParentFont(bool Value)
{
    TrptCustomLineView::SetParentFont(Value);
    if (Value) PageFontStyle(this, fontStyle_);
}

void TrptDMPLineView::SetLeft(Extended Value)
{
    const Extended half = rpt1CharX / 2;
    Extended x;
    // A vertical position in the grid is the middle of a cell. With a cell of 10, 27 gives 20 + 5
    // = 25. Truncation moves negative values toward zero, so there the half is subtracted: -7
    // gives 0 - 5 = -5, the middle of the cell from -10 to 0. A right-aligned line at 27 gives 30
    // - 5 = 25.
    if (Value < 0) x = TruncCells(Value, rpt1CharX) - half;
    else if (GetAlign() == baRight) x = RoundCells(Value, rpt1CharX) - half;
    else x = TruncCells(Value, rpt1CharX) + half;
    TrptCustomLineView::SetLeft(x);
}

void TrptDMPLineView::SetTop(Extended Value)
{
    // The line runs through the middle of its row: with a cell of 20, 33 gives 20 + 10 = 30.
    // Setting 30 again gives 30, so a stored position does not drift when it is read back.
    TrptCustomLineView::SetTop(TruncCells(Value, rpt1CharY) + rpt1CharY / 2);
}

void TrptDMPLineView::SetWidth(Extended Value)
{
    // A line that fills its parent's width is cut down to whole cells, because rounding up could
    // carry it past the parent's edge.
    TrptCustomLineView::SetWidth(GetAlign() == baWidth ? TruncCells(Value, rpt1CharX) : RoundCells(Value, rpt1CharX));
}

String TrptDMPLineView::WriteChangedAttributes(TrptComponent* Ref)
{
    // Starts from the attributes of TrptView, passing over the direct base class.
    String out = TrptView::WriteChangedAttributes(Ref);
    if (auto* ref = dynamic_cast<TrptDMPLineView*>(Ref)) out += FontStyleDiff(fontStyle_, ref->fontStyle_);
    return out;
}

// ---- command ----

TrptDMPCommand::TrptDMPCommand(TComponent* AOwner) : TrptView(AOwner)
{
    ObjectStyle.Include(osFullText);
}

String TrptDMPCommand::TypeCaption()
{
    return GetResources()->Get("obDMPCmd");
}

void TrptDMPCommand::SetLeft(Extended Value)
{
    // Only the position of a command is snapped; its width and height are left to TrptView.
    TrptView::SetLeft(RoundCells(Value, rpt1CharX));
}

void TrptDMPCommand::SetTop(Extended Value)
{
    TrptView::SetTop(RoundCells(Value, rpt1CharY));
}

// ---- page ----

TrptDMPPage::TrptDMPPage(TComponent* AOwner) : TrptReportPage(AOwner)
{
    ResetFont();
}

void TrptDMPPage::ResetFont()
{
    ResetDMPFont(GetFont(), fontStyle_);
}

void TrptDMPPage::SetFontStyle(TrptDMPFontStyles Value)
{
    // Must be set before the loop, because the objects read the styles back from the page.
    fontStyle_ = Value;
    ResetFont();
    TList* all = GetAllObjects();
    for (Integer i = 0; i < all->GetCount(); ++i) {
        auto* object = static_cast<TrptComponent*>(all->Get(i));
        // The flag is on already; setting it again makes the object fetch the page's new styles.
        // Objects with styles of their own are passed over.
        if (object->GetParentFont()) object->SetParentFont(true);
    }
}

void TrptDMPPage::SetPaperWidth(Extended Value)
{
    TrptReportPage::SetPaperWidth(Value);
    // The base class stores the value first, and what it stored is then snapped. The height goes
    // through unchanged, as the width does in SetPaperHeight.
    SetSizeAndDimensions(GetPaperSize(), SnapPaper(GetPaperWidth(), rpt1CharX, false), GetPaperHeight());
}

void TrptDMPPage::SetPaperHeight(Extended Value)
{
    TrptReportPage::SetPaperHeight(Value);
    SetSizeAndDimensions(GetPaperSize(), GetPaperWidth(), SnapPaper(GetPaperHeight(), rpt1CharY, false));
}

void TrptDMPPage::SetPaperSize(Integer Value)
{
    // A page being read keeps the sizes stored before its paper number: they were
    // snapped when written, possibly cut down to whole cells (the defaults do that), and
    // snapping the standard paper's size again would give the page another size than
    // the one saved.
    if (IsReading() && GetPaperWidth() > 0 && GetPaperHeight() > 0) {
        // Sets the new paper number and passes the stored sizes on unsnapped.
        SetSizeAndDimensions(Value, GetPaperWidth(), GetPaperHeight());
        return;
    }
    TrptReportPage::SetPaperSize(Value);
    // The base class is called first, and the sizes it leaves are then rounded in both directions.
    SetSizeAndDimensions(GetPaperSize(), SnapPaper(GetPaperWidth(), rpt1CharX, false),
                         SnapPaper(GetPaperHeight(), rpt1CharY, false));
}

void TrptDMPPage::SetDefaults()
{
    TrptReportPage::SetDefaults();
    // Each margin is one character cell, converted from pixels to millimetres.
    SetLeftMargin(rpt1CharX / rpt01cm);
    SetRightMargin(rpt1CharX / rpt01cm);
    SetTopMargin(rpt1CharY / rpt01cm);
    SetBottomMargin(rpt1CharY / rpt01cm);
    // Truncated, unlike in the setters above: rounding could make the default page up to half a
    // cell larger than the paper.
    SetSizeAndDimensions(GetPaperSize(), SnapPaper(GetPaperWidth(), rpt1CharX, true),
                         SnapPaper(GetPaperHeight(), rpt1CharY, true));
}

// ---- publication and registration ----

void PublishDMPObjects()
{
    // A character printer prints no background: of the view's set the dot-matrix objects
    // keep what they use (the preview's hint among it).
    using M = TrptCustomMemoView;
    using D = TrptDMPMemoView;
    // FontStyle is stored only for an object with styles of its own. Reading it back goes through
    // SetFontStyle, which also turns ParentFont off; the other objects take their styles from the
    // page.
    plat::Published<D>()
        .Withdraw("BrushStyle", "Color")
        .Property("AutoWidth", &M::GetAutoWidth, &M::SetAutoWidth).Default(false)
        .Property("AllowExpressions", &M::GetAllowExpressions, &M::SetAllowExpressions).Default(true)
        .Property("DisplayFormat", &M::GetDisplayFormat, &M::SetDisplayFormat)
        .Property("ExpressionDelimiters", &M::GetExpressionDelimiters, &M::SetExpressionDelimiters)
        .Stored([](D* d) { return d->GetExpressionDelimiters() != "[,]"; })
        .Property("FlowTo", &M::GetFlowTo, &M::SetFlowTo)
        .Property("FontStyle", &D::GetFontStyle, &D::SetFontStyle).Stored([](D* d) { return !d->GetParentFont(); })
        .Property("HAlign", &M::GetHAlign, &M::SetHAlign).Default(haLeft)
        .Property("HideZeros", &M::GetHideZeros, &M::SetHideZeros).Default(false)
        .Property("Memo", &M::GetMemo, &M::SetMemo)
        .Property("ParentFont", &TrptComponent::GetParentFont, &D::SetParentFont).Default(true)
        .Property("RTLReading", &M::GetRTLReading, &M::SetRTLReading).Default(false)
        .Property("SuppressRepeated", &M::GetSuppressRepeated, &M::SetSuppressRepeated).Default(false)
        .Property("TruncOutboundText", &D::GetTruncOutboundText, &D::SetTruncOutboundText).Default(false)
        .Property("VAlign", &M::GetVAlign, &M::SetVAlign).Default(vaTop)
        .Property("WordWrap", &M::GetWordWrap, &M::SetWordWrap).Default(true);

    using L = TrptDMPLineView;
    plat::Published<L>()
        .Withdraw("BrushStyle", "Color", "Cursor", "DataField", "DataSet", "DataSetName", "Frame", "StretchMode",
                  "URL")
        .Property("FontStyle", &L::GetFontStyle, &L::SetFontStyle).Stored([](L* l) { return !l->GetParentFont(); })
        .Property("ParentFont", &TrptComponent::GetParentFont, &L::SetParentFont).Default(true);

    plat::Published<TrptDMPCommand>()
        .Withdraw("BrushStyle", "Color", "Cursor", "DataField", "DataSet", "DataSetName", "Frame", "TagStr", "URL")
        .Property("Command", &TrptDMPCommand::GetCommand, &TrptDMPCommand::SetCommand);

    plat::Published<TrptDMPPage>().Property("FontStyle", &TrptDMPPage::GetFontStyle, &TrptDMPPage::SetFontStyle)
        .NoDefault();
}

void RegisterDMPObjects()
{
    // The page is registered as a class only, while the three objects below go into the object
    // registry under the dot-matrix page kind.
    RegisterClass(TrptDMPPage::StaticClass());
    TrptObjectCollection* objects = GetObjectRegistry();
    objects->RegisterObjectEx(TrptDMPMemoView::StaticClass(), nullptr, String(), String(), 0, 2, rptDotMatrixPageKind);
    objects->RegisterObjectEx(TrptDMPLineView::StaticClass(), nullptr, String(), String(), 0, 5, rptDotMatrixPageKind);
    objects->RegisterObjectEx(TrptDMPCommand::StaticClass(), nullptr, String(), String(), 0, 21, rptDotMatrixPageKind);
}

void UnregisterDMPObjects()
{
    // Mirrors RegisterDMPObjects: a class added there has to be taken out here as well.
    UnRegisterClass(TrptDMPPage::StaticClass());
    TrptObjectCollection* objects = GetObjectRegistry();
    objects->UnregisterObject(TrptDMPMemoView::StaticClass());
    objects->UnregisterObject(TrptDMPLineView::StaticClass());
    objects->UnregisterObject(TrptDMPCommand::StaticClass());
}
