// What report objects do for the designer that edits their report: geometry and regions
// at its zoom, the band under an object on its page, and the items objects add to its
// popup menu.
#include "platform/stdctrls/Menus.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Class.h"
#include "report2/objects/R2_Designer.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Pages.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Report.h"

#include <algorithm>
#include <vector>

// The methods below reach the designer through DesignerOf, which yields null unless the report
// exists and is being designed; the zoom then falls back to 100 percent, and editors and edits do
// nothing. Geometry is taken in internal units, scaled by the zoom and only then turned into
// pixels. The popup menus are assembled from AddMenuItem and AddPropertyMenuItem, and the items of
// the latter write back through SetPropertyInDesigner, which applies one value to the whole
// selection between BeforeChange and AfterChange.
const char* const R2FontSizeNames[32] = {
    "初号", "小初", "一号", "小一", "二号", "小二", "三号", "小三", "四号", "小四", "五号", "小五", "六号", "5", "6", "7",
    "8",    "9",    "10",   "11",   "12",   "14",   "16",   "18",   "20",   "22",   "24",   "26",   "28",   "36", "48", "72",
};

namespace {

TR2Designer* DesignerOf(const TR2Report* Report) { return Report && Report->Designing ? Report->Designer : nullptr; }

}  // namespace

// ---- geometry at the designer's zoom -----------------------------------------------------

Integer TR2View::DesignerZoom() const
{
    const TR2Designer* designer = DesignerOf(report_);
    return designer ? designer->Zoom() : 100;
}

// Index 0 to 3 gives left, top, width and height, 4 and 5 the right and bottom edges, and other
// values give 0. An edge is summed before it is scaled and rounded, so objects that touch in the
// report get the same pixel; adding a rounded left to a rounded width could miss it by one. Int64
// keeps the sum from overflowing.
Integer TR2View::GetDesignPixels(Integer Index) const
{
    Int64 value;
    switch (Index) {
    case 0: value = Left; break;
    case 1: value = Top; break;
    case 2: value = Width; break;
    case 3: value = Height; break;
    case 4: value = Int64(Left) + Width; break;
    case 5: value = Int64(Top) + Height; break;
    default: return 0;
    }
    return UnitsToPixels(r2uInternal, Double(value) * DesignerZoom() / 100);
}

// Unlike GetDesignPixels this converts no units: 30 at 150 percent gives 45.
Integer TR2View::ScaleByDesignerZoom(Integer Value) const
{
    return Integer(Round(Double(Value) * DesignerZoom() / 100));
}

// A region leaves out its right and bottom coordinates, hence the + 1 on those two edges. The
// caller owns the returned handle and has to delete it.
HRGN TR2View::GetClipRgn(bool Extended)
{
    const Integer grow = Extended ? 10 : 0;
    return CreateRectRgn(GetDesignPixels(0) - grow, GetDesignPixels(1) - grow, GetDesignPixels(4) + 1 + grow,
                         GetDesignPixels(5) + 1 + grow);
}

// Frame lines straddle the edges of the object, so the plain rectangle is pushed outwards by about
// half a line before the optional 10 pixel margin is added. The returned region belongs to the
// caller.
HRGN TR2ReportView::GetClipRgn(bool Extended)
{
    const Double zoom = DesignerZoom() / 100.0;
    // Half a frame line's width at the zoom; Less: one pixel less first (the part of a
    // line outside the right and bottom edges).
    auto half = [&](Integer Side, bool Less) {
        return Integer(Round((FrameWidthPx(Side) - (Less ? 1 : 0)) / 2.0 * zoom));
    };
    Integer left = GetDesignPixels(0), top = GetDesignPixels(1);
    Integer right = GetDesignPixels(4) + 1, bottom = GetDesignPixels(5) + 1;
    if (Frame(r2sLeft)->Visible)
        left -= half(r2sLeft, false);
    top -= half(r2sTop, false);
    if (Frame(r2sRight)->Visible)
        right += half(r2sRight, true);
    if (Frame(r2sBottom)->Visible)
        bottom += half(r2sBottom, true);
    const Integer grow = Extended ? 10 : 0;
    return CreateRectRgn(left - grow, top - grow, right + grow, bottom + grow);
}

// Tests only the object's top left corner against the bands of the page the designer shows. Band
// edges count as inside, and where bands overlap or share an edge the later one in the page's
// object list wins. Null means no designer, no page or no band there.
TR2CustomBandView* TR2ReportView::FindBandUnder() const
{
    const TR2Designer* designer = DesignerOf(report_);
    const TR2CustomPage* page = designer ? designer->Page() : nullptr;
    if (!page)
        return nullptr;
    const Integer x = spLeft(), y = spTop();
    TR2CustomBandView* found = nullptr;
    for (TR2View* view : page->GetObjects()) {
        auto* band = view->IsBand ? dynamic_cast<TR2CustomBandView*>(view) : nullptr;
        if (band && x >= band->spLeft() && x <= band->spRight() && y >= band->spTop() && y <= band->spBottom())
            found = band;
    }
    return found;
}

// ---- editing the selection ----------------------------------------------------------------

void TR2View::SetPropertyInDesigner(const String& Name, const Variant& Value)
{
    TR2Designer* designer = DesignerOf(report_);
    if (!designer)
        return;
    // One BeforeChange and AfterChange pair encloses the whole loop, so a change to many objects
    // is announced as a single edit.
    designer->BeforeChange();
    // The object whose menu was used is changed only if it is itself selected. Selection returns
    // its list by value, so the loop is not disturbed if the selection changes meanwhile.
    for (TR2View* view : designer->Selection())
        if (view->Selected)
            view->SetPropValue(view, Name, Value);
    designer->AfterChange();
}

// The menu is the item's owner and frees it, so callers may adjust the returned item but must not
// delete it.
TMenuItem* TR2View::AddMenuItem(TPopupMenu* Menu, const String& Caption, TNotifyEvent OnClick)
{
    auto* item = new TMenuItem(Menu);
    item->SetCaption(Caption);
    item->OnClick = std::move(OnClick);
    Menu->GetItems()->Add(item);
    return item;
}

TMenuItem* TR2View::AddPropertyMenuItem(TPopupMenu* Menu, const String& Caption, const String& Name, bool Checked)
{
    TMenuItem* item = AddMenuItem(Menu, Caption);
    item->SetChecked(Checked);
    item->SetAutoCheck(true);
    // Auto-check flips the mark before OnClick runs, so GetChecked already gives the new value.
    // The handler is set after creation because it needs the item itself, and it holds this, so
    // the menu must not be used once the object is gone.
    item->OnClick = [this, item, Name](TObject*) { SetPropertyInDesigner(Name, item->GetChecked()); };
    return item;
}

// ---- the objects' menus and editors ------------------------------------------------------

void TR2StretcheableView::DefinePopupMenu(TPopupMenu* Menu)
{
    AddMenuItem(Menu, cLineCaption);
    // The mark shows this object's state, while a click writes the new state to all selected
    // objects.
    AddPropertyMenuItem(Menu, "伸展", "Stretched", GetStretched());
}

void TR2CustomMemoView::ShowEditor()
{
    if (TR2Designer* designer = DesignerOf(report_))
        designer->ShowDialog(TR2DesignerDialog::TextEditor, this);
}

void TR2CustomMemoView::DefinePopupMenu(TPopupMenu* Menu)
{
    // Dialog is captured by value because the handler outlives this call. The designer is looked
    // up at the click, not when the menu is built, so an item does nothing once designing has
    // ended.
    auto dialogItem = [&](const char* Caption, TR2DesignerDialog Dialog) {
        AddMenuItem(Menu, Caption, [this, Dialog](TObject*) {
            if (TR2Designer* designer = DesignerOf(report_))
                designer->ShowDialog(Dialog, this);
        });
    };
    dialogItem("变量格式...", TR2DesignerDialog::DisplayFormat);
    dialogItem("字体...", TR2DesignerDialog::Font);
    // Called between the two groups so that the separator it adds first divides the dialog items
    // from the switches.
    TR2StretcheableView::DefinePopupMenu(Menu);
    AddPropertyMenuItem(Menu, "自动折行", "WordWrap", GetFlag(r2fWordWrap));
    AddPropertyMenuItem(Menu, "自动大小", "AutoWidth", GetFlag(r2fAutoWidth));
    AddPropertyMenuItem(Menu, "只能是文本", "TextOnly", GetFlag(r2fTextOnly));
    AddPropertyMenuItem(Menu, "隐藏零值", "HideZeros", GetFlag(r2fHideZeros));
}

void TR2CalcMemoView::DefinePopupMenu(TPopupMenu* Menu)
{
    TR2CustomMemoView::DefinePopupMenu(Menu);
    AddMenuItem(Menu, cLineCaption);
    AddMenuItem(Menu, "统计类型...", [this](TObject*) {
        if (TR2Designer* designer = DesignerOf(report_))
            designer->ShowDialog(TR2DesignerDialog::CalcOptions, this);
    });
    // Each selected calculated object turns its own option over.
    TMenuItem* reset = AddMenuItem(Menu, "打印后初始化", [this](TObject*) {
        TR2Designer* designer = DesignerOf(report_);
        if (!designer)
            return;
        // Each object flips its own option here, so a selection holding on and off becomes off and
        // on; SetPropertyInDesigner would give them all one value.
        designer->BeforeChange();
        for (TR2View* view : designer->Selection())
            if (auto* calc = dynamic_cast<TR2CalcMemoView*>(view); calc && calc->Selected)
                calc->GetCalcOptions()->ResetAfterPrint = !calc->GetCalcOptions()->ResetAfterPrint;
        designer->AfterChange();
    });
    // The mark reflects this object only, and the handler above does not read it.
    reset->SetChecked(GetCalcOptions()->ResetAfterPrint);
    reset->SetAutoCheck(true);
}

void TR2PictureView::ShowEditor()
{
    if (TR2Designer* designer = DesignerOf(report_))
        designer->ShowDialog(TR2DesignerDialog::PictureEditor, this);
}

// The ratio item is ticked only if stretching and ratio are both on. An unstretched picture shows
// it unticked and disabled, though its stored ratio setting stays as it was.
void TR2PictureView::DefinePopupMenu(TPopupMenu* Menu)
{
    AddMenuItem(Menu, cLineCaption);
    AddPropertyMenuItem(Menu, "伸展", "PictureStretched", GetPictureStretched());
    AddPropertyMenuItem(Menu, "图片中心化", "PictureCenter", GetPictureCenter());
    // Only a stretched picture keeps its aspect ratio.
    AddPropertyMenuItem(Menu, "保持纵横比", "PictureRatio", GetPictureStretched() && GetPictureRatio())
        ->SetEnabled(GetPictureStretched());
}

void TR2CustomBandView::DefinePopupMenu(TPopupMenu* Menu)
{
    // Kinds lists the BandType values an item is offered for. Type 6 gets five items, type 3 only
    // the first page and last page ones, and types 8 to 10 appear in no row, so they get just the
    // separator.
    static const struct {
        const char* Caption;
        const char* Property;
        std::vector<Byte> Kinds;
    } items[] = {
        {"强迫换页", "NewPageAfter", {0, 1, 5, 6, 7, 11}},
        {"为空时打印", "PrintIfSubsetEmpty", {6, 7}},
        {"伸展", "Stretched", {0, 1, 2, 4, 5, 6, 7, 11, 12, 13}},
        {"分隔", "PageBreaked", {0, 1, 2, 4, 5, 6, 7, 11, 12, 13}},
        {"在第一页", "PrintOnFirstPage", {2, 3}},
        {"在最后一页", "PrintOnLastPage", {3}},
        {"显示所有页", "ReprintOnNewPage", {4, 11, 13}},
        {"自动增加空行", "AutoAppendBlank", {6, 7}},
    };
    AddMenuItem(Menu, cLineCaption);
    for (const auto& entry : items) {
        if (std::find(entry.Kinds.begin(), entry.Kinds.end(), BandType) == entry.Kinds.end())
            continue;
        Variant value;
        // The mark is read by property name, so each name in the table has to match a published
        // property of the band.
        GetPropValue(this, entry.Property, value);
        TMenuItem* item = AddMenuItem(Menu, entry.Caption);
        item->SetChecked(value.AsBoolean());
        item->SetAutoCheck(true);
        const String name = entry.Property;
        item->OnClick = [this, item, name](TObject*) { SetPropValue(this, name, item->GetChecked()); };
    }
}
