/*
 * Draws and runs a list in two styles, a report with columns or a grid of icon cells, with at most
 * one selected item. Changes to items and columns, and scrolling, end in TListView::Layout, which
 * clamps the scroll offsets, sets the scroll bars and repaints. Painting and hit testing share
 * TListItem::DisplayRect, so what is drawn and what answers a click agree. selected_ and hot_ are
 * plain pointers to items that TListItems owns, and must be cleared before an item is freed. The
 * measuring methods set the font of the shared canvas, so paint code sets its own font and colours
 * after measuring.
 */
#include "platform/stdctrls/ComCtrlsListView.h"

#include "platform/core/Exceptions.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/StdWindowClasses.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

namespace {

// The timer that selects the hot item once the mouse has rested on it.
constexpr UINT_PTR HoverTimer = 1;
// Room around the texts of header sections and report cells.
constexpr Integer CellPadding = 4;
// Icon style: the smallest cell width, and the picture size reserved without images.
constexpr Integer MinIconCellWidth = 75;
constexpr Integer DefaultIconSize = 32;
// Report style: the columns scroll sideways by this many pixels a step.
constexpr Integer ColumnScrollStep = 10;

[[noreturn]] void IndexError(Integer Index) { throw EListError("List index out of bounds (%d)", {Index}); }

} // namespace

// ---- TListColumn -----------------------------------------------------------------------------

void TListColumn::Assign(TPersistent* Source)
{
    // The fields are copied directly instead of through the setters, so that two changed values
    // give one Changed call. A source that is not a column is left to the base class.
    if (auto* c = dynamic_cast<TListColumn*>(Source)) {
        caption_ = c->caption_;
        width_ = c->width_;
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

void TListColumn::SetCaption(const String& Value)
{
    if (caption_ == Value) return;
    caption_ = Value;
    Changed(false);
}

void TListColumn::SetWidth(Integer Value)
{
    // Clamped before the comparison, so setting -5 on a column of width 0 counts as no change. A
    // width of 0 is allowed; the header then skips that section.
    Value = std::max<Integer>(0, Value);
    if (width_ == Value) return;
    width_ = Value;
    Changed(false);
}

TListColumns::TListColumns(TListView* AOwner) : TCollection(TListColumn::StaticClass()), owner_(AOwner) {}

TPersistent* TListColumns::GetOwner() const { return owner_; }

void TListColumns::Update(TCollectionItem*)
{
    // Whichever column changed, the whole view is laid out, since the sum of the widths sets the
    // sideways scroll range.
    if (owner_) owner_->Layout();
}

// ---- TListItem -------------------------------------------------------------------------------

TListItem::TListItem(TListItems* AOwner) : owner_(AOwner), subItems_(std::make_unique<TStringList>())
{
    // Capturing this is sound because TListItems holds each item by pointer: the item keeps its
    // address when the vector grows or shifts. A changed sub-item goes through Changed, so it
    // waits for EndUpdate, and unlike a caption change it does not fire the view's OnChange.
    subItems_->OnChange = [this](TObject*) { owner_->Changed(); };
}

TListItem::~TListItem() = default;

TListView* TListItem::GetListView() const { return owner_->GetOwner(); }

void TListItem::SetCaption(const String& Value)
{
    if (caption_ == Value) return;
    caption_ = Value;
    // A repaint is enough here: row height and cell size come from the font and the images, not
    // from the captions, so the scroll ranges stay as they are.
    GetListView()->ItemChanged(this, icText);
}

void TListItem::SetImageIndex(Integer Value)
{
    if (imageIndex_ == Value) return;
    imageIndex_ = Value;
    GetListView()->ItemChanged(this, icImage);
}

bool TListItem::GetSelected() const { return GetListView()->GetSelected() == this; }

void TListItem::SetSelected(bool Value)
{
    // Clearing acts only when this item is the selected one, so SetSelected(false) on another item
    // leaves the selection alone.
    if (Value) GetListView()->SetSelected(this);
    else if (GetSelected()) GetListView()->SetSelected(nullptr);
}

// A linear search, and DisplayRect runs it too, so both cost more the further down the list the
// item stands.
Integer TListItem::GetIndex() const { return owner_->IndexOf(this); }

void TListItem::MakeVisible() { GetListView()->ScrollInView(GetIndex()); }

void TListItem::Delete() { owner_->Delete(GetIndex()); }

// Gives a part of the item in client coordinates at the current scroll position; an item above the
// top row gets negative coordinates. In a report with text 13 pixels high, the header takes 19 and
// a row 17, so item 5 with topRow_ 3 is in row 2 and runs from 19 + 2 * 17 = 53 to 70. The canvas
// is left with the view's font.
TRect TListItem::DisplayRect(TDisplayCode Code) const
{
    TListView* view = GetListView();
    const Integer row = view->RowOf(GetIndex()) - view->topRow_;
    TCanvas* c = view->GetCanvas();
    c->SetFont(view->GetFont());
    if (view->viewStyle_ == vsReport) {
        const Integer top = view->HeaderHeight() + row * view->RowHeight();
        const Integer bottom = top + view->RowHeight();
        const Integer left = -view->leftPos_;
        const Integer total = left + view->ColumnsWidth();
        TListColumns* columns = view->GetColumns();
        // Without columns this equals left and the total width is 0, so the rectangles of a report
        // row are empty and GetItemAt finds nothing.
        const Integer first = left + (columns->GetCount() > 0 ? columns->GetItems(0)->GetWidth() : 0);
        // The selection of a row without whole-row selection covers the caption's text.
        const Integer textRight = std::min(first, left + c->TextWidth(caption_) + 2 * CellPadding);
        switch (Code) {
        case drBounds: return Rect(left, top, total, bottom);
        // Report rows draw no picture, so the icon part has no width.
        case drIcon: return Rect(left, top, left, bottom);
        case drLabel: return Rect(left, top, first, bottom);
        case drSelectBounds:
            return view->rowSelect_ ? Rect(left, top, total, bottom) : Rect(left, top, textRight, bottom);
        }
    }
    const TSize cell = view->IconCellSize();
    const Integer columns = view->IconColumns();
    const Integer index = GetIndex();
    // With three cells of 75 by 70 across and topRow_ 1, item 7 is in column 7 % 3 = 1 and row 7 /
    // 3 - 1 = 1, so its cell starts at (75, 70).
    const TRect bounds = Bounds((index % columns) * cell.cx, row * cell.cy, cell.cx, cell.cy);
    const Integer imageWidth = view->largeImages_ ? view->largeImages_->GetWidth() : DefaultIconSize;
    const Integer imageHeight = view->largeImages_ ? view->largeImages_->GetHeight() : DefaultIconSize;
    const TRect icon = Bounds(bounds.Left + (cell.cx - imageWidth) / 2, bounds.Top + 2, imageWidth, imageHeight);
    // The caption under the picture, centred, broken into two lines at most.
    const TSize need = view->IconCaptionExtent(view->IconCaption(caption_));
    // The extra 4 and 2 pixels are the margin that PaintIcons takes off again (2 at each side, 1
    // above and below), so the text is drawn in the width it was measured for. Changing one
    // without the other can alter the line breaks.
    const Integer width = need.cx + 4;
    const Integer height = need.cy + 2;
    const Integer left = bounds.Left + (cell.cx - width) / 2;
    const TRect label = Bounds(left, icon.Bottom + 2, width, height);
    switch (Code) {
    case drBounds: return bounds;
    case drIcon: return icon;
    case drLabel: return label;
    case drSelectBounds:
        return Rect(std::min(icon.Left, label.Left), icon.Top, std::max(icon.Right, label.Right), label.Bottom);
    }
    return bounds;
}

// ---- TListItems ------------------------------------------------------------------------------

TListItems::~TListItems() = default;

TListItem* TListItems::Add() { return Insert(GetCount()); }

TListItem* TListItems::Insert(Integer Index)
{
    // An index equal to the count is valid here and appends, which Add relies on; GetItem refuses
    // it.
    if (Index < 0 || Index > GetCount()) IndexError(Index);
    auto item = std::make_unique<TListItem>(this);
    TListItem* result = item.get();
    items_.insert(items_.begin() + Index, std::move(item));
    Changed();
    return result;
}

TListItem* TListItems::GetItem(Integer Index) const
{
    if (Index < 0 || Index >= GetCount()) IndexError(Index);
    return items_[size_t(Index)].get();
}

Integer TListItems::IndexOf(const TListItem* Item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == Item) return Integer(i);
    return -1;
}

void TListItems::Delete(Integer Index)
{
    TListItem* item = GetItem(Index);
    // Done while the item is still in the list, because deselecting it fires events that pass the
    // item to their handlers.
    owner_->ItemRemoving(item);
    // The index is looked up again because those handlers may have inserted or removed other
    // items.
    items_.erase(items_.begin() + IndexOf(item));
    Changed();
}

void TListItems::Clear()
{
    if (items_.empty()) return;
    // The selection is dropped with its events while the items still exist. hot_ is then cleared
    // directly; a hover timer still running finds it null and merely stops itself.
    if (owner_->selected_) owner_->ItemRemoving(owner_->selected_);
    owner_->hot_ = nullptr;
    items_.clear();
    Changed();
}

// Calls nest: updating_ counts them and the layout waits for the outermost EndUpdate. Events are
// not held back, and a column change still lays the view out at once.
void TListItems::BeginUpdate() { ++updating_; }

void TListItems::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate does nothing, so the counter cannot go below
    // zero.
    if (updating_ > 0 && --updating_ == 0) Changed();
}

void TListItems::Changed()
{
    if (updating_ == 0) owner_->Layout();
}

// ---- TListView -------------------------------------------------------------------------------

TListView::TListView(TComponent* AOwner)
    : TCustomControl(AOwner), items_(std::make_unique<TListItems>(this)), columns_(std::make_unique<TListColumns>(this))
{
    SetBounds(0, 0, 250, 150);
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
}

TListView::~TListView()
{
    // No selection events while the items go.
    selected_ = nullptr;
    hot_ = nullptr;
    // The window goes here, while items_ and columns_ still exist for any message that arrives on
    // the way.
    if (HandleAllocated()) DestroyHandle();
}

void TListView::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd()
{
    TCustomControl::CreateWnd();
    // UpdateScrollBar does nothing without a window, so ranges that changed before the window
    // existed are applied to its bars here.
    UpdateScrollBar();
}

void TListView::SetViewStyle(TViewStyle Value)
{
    if (viewStyle_ == Value) return;
    viewStyle_ = Value;
    // topRow_ counts items in a report but rows of cells in the icon style, so the old value means
    // nothing in the new one. leftPos_ needs no reset: ClampTop brings it to 0 in the icon style.
    topRow_ = 0;
    Layout();
}

void TListView::SetLargeImages(TCustomImageList* Value)
{
    if (largeImages_ == Value) return;
    // The view does not own the image list. It asks to be told when the list is freed, and
    // Notification then drops the pointer; the request to the old list is withdrawn first. The
    // picture size sets the cell size, hence the layout.
    if (largeImages_) largeImages_->RemoveFreeNotification(this);
    largeImages_ = Value;
    if (Value) Value->FreeNotification(this);
    Layout();
}

void TListView::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == largeImages_) {
        largeImages_ = nullptr;
        Layout();
    }
}

void TListView::SetGridLines(bool Value)
{
    if (gridLines_ == Value) return;
    gridLines_ = Value;
    Invalidate();
}

void TListView::SetRowSelect(bool Value)
{
    if (rowSelect_ == Value) return;
    rowSelect_ = Value;
    Invalidate();
}

void TListView::SetHotTrack(bool Value)
{
    if (hotTrack_ == Value) return;
    hotTrack_ = Value;
    // Clearing the hot item also stops a hover timer that would otherwise still select it.
    if (!Value) SetHot(nullptr);
}

void TListView::SetHideSelection(bool Value)
{
    if (hideSelection_ == Value) return;
    hideSelection_ = Value;
    Invalidate();
}

void TListView::SetShowColumnHeaders(bool Value)
{
    if (showColumnHeaders_ == Value) return;
    showColumnHeaders_ = Value;
    // The header takes its height from the rows, so the vertical range changes too. Grid lines and
    // row selection leave the ranges alone and just repaint.
    Layout();
}

void TListView::SetSelected(TListItem* Value)
{
    // Value must be nullptr or an item of this view; that is not checked here. Going from item A
    // to item B fires OnChange and OnSelectItem(false) for A, then OnChange and OnSelectItem(true)
    // for B. selected_ is set before the first event, so handlers already see the new selection.
    // The view is not scrolled; callers use ScrollInView for that.
    if (selected_ == Value) return;
    TListItem* old = selected_;
    selected_ = Value;
    Invalidate();
    if (old) {
        if (OnChange) OnChange(this, old, icState);
        if (OnSelectItem) OnSelectItem(this, old, false);
    }
    if (Value) {
        if (OnChange) OnChange(this, Value, icState);
        if (OnSelectItem) OnSelectItem(this, Value, true);
    }
}

Integer TListView::GetItemIndex() const { return selected_ ? selected_->GetIndex() : -1; }

void TListView::SetItemIndex(Integer Value)
{
    // An index outside the list, such as -1, clears the selection instead of raising an error as
    // GetItem does.
    SetSelected(Value >= 0 && Value < items_->GetCount() ? items_->GetItem(Value) : nullptr);
}

void TListView::ItemChanged(TListItem* Item, TItemChange Change)
{
    // During an update the repaint is left to EndUpdate, but the event still fires at once.
    if (items_->updating_ == 0) Invalidate();
    if (OnChange) OnChange(this, Item, Change);
}

void TListView::ItemRemoving(TListItem* Item)
{
    if (Item == hot_) SetHot(nullptr);
    if (Item == selected_) SetSelected(nullptr);
}

Integer TListView::RowHeight() const
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    // Text 13 pixels high gives rows of 17, while text of 11 is raised to the minimum of 16.
    return std::max<Integer>(16, c->TextHeight("Wg") + 4);
}

Integer TListView::HeaderHeight() const
{
    // Because this is 0 in the icon style as well, VisibleRows and GetItemAt can subtract or
    // compare it without asking for the style.
    if (viewStyle_ != vsReport || !showColumnHeaders_) return 0;
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    return c->TextHeight("Wg") + 6;
}

TSize TListView::IconCellSize() const
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    // Without images and with text 13 pixels high, a cell is max(75, 32 + 16) = 75 wide and 2 + 32
    // + 2 + 26 + 8 = 70 high.
    const Integer imageWidth = largeImages_ ? largeImages_->GetWidth() : DefaultIconSize;
    const Integer imageHeight = largeImages_ ? largeImages_->GetHeight() : DefaultIconSize;
    // The picture, then room for two lines of caption.
    return TSize{std::max<Integer>(MinIconCellWidth, imageWidth + 16), 2 + imageHeight + 2 + 2 * c->TextHeight("Wg") + 8};
}

Integer TListView::IconColumns() const
{
    const Integer width = const_cast<TListView*>(this)->GetClientWidth();
    // At least one column, even in a window with no width, since RowOf, RowCount and DisplayRect
    // divide by this.
    return std::max<Integer>(1, width / IconCellSize().cx);
}

namespace {

// Shared by measuring and drawing, so that a caption breaks into lines at the same places in both.
const TTextFormat IconCaptionFormat{tfCenter, tfWordBreak, tfNoPrefix, tfEditControl};

} // namespace

TSize TListView::IconCaptionExtent(const String& Caption) const
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    String text = Caption;
    // In a cell of 75 the text may be 67 wide. The height starts at 0 and is filled in by the
    // measuring call.
    TRect need = Rect(0, 0, IconCellSize().cx - 2 * CellPadding, 0);
    c->TextRect(need, text, IconCaptionFormat + tfCalcRect);
    const Integer lineHeight = c->TextHeight("Wg");
    // The width is capped in case the measured text comes out wider than the limit, and the height
    // is at least one line, so an empty caption still has a label to click and to highlight.
    return TSize{std::min<Integer>(need.Width(), IconCellSize().cx - 2 * CellPadding),
                 std::max<Integer>(need.Height(), lineHeight)};
}

String TListView::IconCaption(const String& Caption) const
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    const Integer twoLines = 2 * c->TextHeight("Wg");
    if (IconCaptionExtent(Caption).cy <= twoLines) return Caption;
    // Too long for two lines: the longest start of it (whole characters) that fits with
    // an ellipsis.
    std::vector<Integer> ends;
    // Collects the offset at which each character ends, so the cut below cannot fall inside a
    // character of several bytes.
    for (Integer i = 0; i < Integer(Caption.size());) ends.push_back(i = plat::NextCharPos(Caption, i));
    size_t low = 0, high = ends.size();   // ends[k - 1] is the length of a start of k characters
    while (low < high) {
        // Binary search: a start of low characters is known to fit (0 untested), and none longer
        // than high does. Rounding up keeps k above low, so the loop ends. With 10 characters of
        // which 6 fit, k goes 5 (fits), 8 (no), 6 (fits), 7 (no), leaving low at 6.
        const size_t k = (low + high + 1) / 2;
        if (IconCaptionExtent(Caption.substr(0, size_t(ends[k - 1])) + "...").cy <= twoLines) low = k;
        else high = k - 1;
    }
    return (low > 0 ? Caption.substr(0, size_t(ends[low - 1])) : String()) + "...";
}

Integer TListView::ColumnsWidth() const
{
    Integer total = 0;
    for (Integer i = 0; i < columns_->GetCount(); ++i) total += columns_->GetItems(i)->GetWidth();
    return total;
}

Integer TListView::RowCount() const
{
    const Integer count = items_->GetCount();
    if (viewStyle_ == vsReport) return count;
    const Integer columns = IconColumns();
    // Rounds up so that a partly filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows, and an empty list gives 0.
    return (count + columns - 1) / columns;
}

Integer TListView::VisibleRows() const
{
    const Integer height = const_cast<TListView*>(this)->GetClientHeight() - HeaderHeight();
    const Integer row = viewStyle_ == vsReport ? RowHeight() : IconCellSize().cy;
    // Counts whole rows, so scrolling to the end brings the last row fully into view. The minimum
    // of 1 keeps page steps moving when the window is lower than a row.
    return std::max<Integer>(1, height / row);
}

Integer TListView::RowOf(Integer Index) const { return viewStyle_ == vsReport ? Index : Index / IconColumns(); }

void TListView::ClampTop()
{
    // With 20 rows of which 7 fit, topRow_ may go up to 13. The inner max keeps the upper limit
    // from falling below 0, which std::clamp does not allow.
    topRow_ = std::clamp<Integer>(topRow_, 0, std::max<Integer>(0, RowCount() - VisibleRows()));
    const Integer columns = viewStyle_ == vsReport ? ColumnsWidth() : 0;
    leftPos_ = std::clamp<Integer>(leftPos_, 0, std::max<Integer>(0, columns - GetClientWidth()));
}

namespace {

// Sets a window scroll bar to show `page` of `range` units from `pos`; hidden when all fit.
void SetBar(HWND Wnd, Integer Bar, Integer Range, Integer Page, Integer Pos)
{
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // Windows lets the thumb go up to nMax - nPage + 1. For 20 rows and a page of 7 that is 19 - 7
    // + 1 = 13, the same limit as in ClampTop. When everything fits, a zero range hides the bar.
    si.nMax = Range > Page ? Range - 1 : 0;
    si.nPage = Range > Page ? UINT(Page) : 0;
    si.nPos = Pos;
    SetScrollInfo(Wnd, Bar, &si, true);
}

} // namespace

void TListView::UpdateScrollBar()
{
    if (!HandleAllocated()) return;
    // Showing or hiding a bar changes the client area, and with it what fits: settle
    // within a few rounds.
    for (Integer round = 0; round < 3; ++round) {
        // Repeated in each round, because a bar that appeared or went in the round before changes
        // how many rows and columns fit.
        ClampTop();
        const TRect before = GetClientRect();
        SetBar(GetHandle(), SB_VERT, RowCount(), VisibleRows(), topRow_);
        SetBar(GetHandle(), SB_HORZ, viewStyle_ == vsReport ? ColumnsWidth() : 0, GetClientWidth(), leftPos_);
        // An unchanged client area means the bars agree with the page sizes they were given.
        if (GetClientRect() == before) return;
    }
}

void TListView::Layout()
{
    // Needed besides the call in UpdateScrollBar, which returns early while there is no window.
    ClampTop();
    UpdateScrollBar();
    Invalidate();
}

TListItem* TListView::GetTopItem() const
{
    const Integer index = viewStyle_ == vsReport ? topRow_ : topRow_ * IconColumns();
    return index < items_->GetCount() ? items_->GetItem(index) : nullptr;
}

void TListView::ScrollRows(Integer Rows)
{
    // The sum may lie outside the range; Layout clamps it. Callers can therefore pass any large
    // step to reach an end.
    topRow_ += Rows;
    Layout();
}

void TListView::ScrollColumns(Integer Pixels)
{
    leftPos_ += Pixels;
    Layout();
}

void TListView::ScrollInView(Integer Index)
{
    if (Index < 0) return;
    const Integer row = RowOf(Index);
    const Integer visible = VisibleRows();
    // Scrolls no further than needed: a row above becomes the top one, a row below the last whole
    // one. With topRow_ 3 and 7 visible rows, row 12 gives 12 - 7 + 1 = 6, showing rows 6 to 12.
    if (row < topRow_) topRow_ = row;
    else if (row >= topRow_ + visible) topRow_ = row - visible + 1;
    Layout();
}

TListItem* TListView::GetItemAt(Integer X, Integer Y) const
{
    const Integer count = items_->GetCount();
    // Negative coordinates must be refused here, since division rounds toward zero and would take
    // a point just outside the edge for the first column or row.
    if (X < 0 || Y < HeaderHeight()) return nullptr;
    Integer index;
    if (viewStyle_ == vsReport) {
        index = topRow_ + (Y - HeaderHeight()) / RowHeight();
    } else {
        const TSize cell = IconCellSize();
        const Integer column = X / cell.cx;
        // The strip to the right of the last whole cell belongs to no item; without this test it
        // would yield the first item of the next row.
        if (column >= IconColumns()) return nullptr;
        index = (topRow_ + Y / cell.cy) * IconColumns() + column;
    }
    if (index >= count) return nullptr;
    TListItem* item = items_->GetItem(index);
    const TPoint p = Point(X, Y);
    // A row answers on its caption's column, or anywhere with whole-row selection; a cell
    // on its picture or its caption.
    if (viewStyle_ == vsReport)
        return PtInRect(item->DisplayRect(rowSelect_ ? drBounds : drLabel), p) ? item : nullptr;
    return PtInRect(item->DisplayRect(drIcon), p) || PtInRect(item->DisplayRect(drLabel), p) ? item : nullptr;
}

bool TListView::ShowsSelection(const TListItem* Item) const
{
    return Item == selected_ && (const_cast<TListView*>(this)->Focused() || !hideSelection_);
}

void TListView::Paint()
{
    TCanvas* c = GetCanvas();
    c->SetFont(GetFont());
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(GetClientRect());
    if (viewStyle_ == vsReport) PaintReport(c);
    else PaintIcons(c);
}

namespace {

// Text in a rectangle on a clear background, with the given DrawText options.
void DrawCellText(TCanvas* Canvas, TRect Rect, const String& Text, TTextFormat Format)
{
    String text = Text;
    // A clear brush keeps the text from painting over the selection colour beneath it. It is set
    // back to solid because the fills that follow use the same brush.
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->TextRect(Rect, text, Format + TTextFormat{tfNoPrefix, tfEndEllipsis});
    Canvas->GetBrush()->SetStyle(bsSolid);
}

// The hot item's text: the hot colour, underlined.
void ShowHot(TCanvas* Canvas)
{
    // This changes the canvas's own font, so the painters assign the view's font anew before each
    // text.
    TFontStyles style = Canvas->GetFont()->GetStyle();
    style += fsUnderline;
    Canvas->GetFont()->SetColor(clHotLight);
    Canvas->GetFont()->SetStyle(style);
}

} // namespace

void TListView::PaintReport(TCanvas* c)
{
    const TRect client = GetClientRect();
    const Integer rowHeight = RowHeight();
    const Integer headerHeight = HeaderHeight();
    const bool focused = Focused();
    std::vector<Integer> lefts;   // each column's left edge, then the right edge of the last
    Integer x = -leftPos_;
    for (Integer i = 0; i < columns_->GetCount(); ++i) {
        lefts.push_back(x);
        x += columns_->GetItems(i)->GetWidth();
    }
    // With widths 50 and 80 and leftPos_ 10 the entries are -10, 40 and 120, one more than there
    // are columns. The loops below rely on that extra entry.
    lefts.push_back(x);
    const TTextFormat cellFormat{tfSingleLine, tfVerticalCenter};

    for (Integer i = topRow_; i < items_->GetCount(); ++i) {
        TListItem* item = items_->GetItem(i);
        const Integer top = headerHeight + (i - topRow_) * rowHeight;
        if (top >= client.Bottom) break;
        const bool shows = ShowsSelection(item);
        const TRect selection = item->DisplayRect(drSelectBounds);
        if (shows) {
            c->GetBrush()->SetColor(focused ? clHighlight : clBtnFace);
            c->FillRect(selection);
        }
        for (Integer col = 0; col + 1 < Integer(lefts.size()); ++col) {
            TStrings* sub = item->GetSubItems();
            // The first column shows the caption and column n the sub-item n - 1; a row with too
            // few sub-items leaves the cell blank.
            const String& text = col == 0 ? item->GetCaption() : String(col - 1 < sub->GetCount() ? sub->Get(col - 1) : "");
            // Highlighted text colour is for cells that lie on the highlight fill: without focus
            // the fill is the button colour, and without whole-row selection it covers just the
            // caption.
            const bool marked = shows && focused && (col == 0 || rowSelect_);
            c->GetFont()->Assign(GetFont());
            c->GetFont()->SetColor(marked ? clHighlightText : clWindowText);
            if (item == hot_ && !marked) {
                ShowHot(c);
            }
            DrawCellText(c, Rect(lefts[size_t(col)] + CellPadding, top, lefts[size_t(col) + 1] - CellPadding, top + rowHeight),
                         text, cellFormat);
        }
        c->GetFont()->Assign(GetFont());
        if (item == selected_ && focused) c->DrawFocusRect(selection);
    }

    if (gridLines_) {
        c->GetPen()->SetColor(clBtnFace);
        // Each line takes the last pixel of its row: with a header of 19 and rows of 17 the first
        // is at 35. The lines go on below the last item, and coming after the rows they stay
        // visible over the selection.
        for (Integer y = headerHeight + rowHeight - 1; y < client.Bottom; y += rowHeight) {
            c->MoveTo(0, y);
            c->LineTo(client.Right, y);
        }
        for (size_t i = 1; i < lefts.size(); ++i) {
            c->MoveTo(lefts[i] - 1, headerHeight);
            c->LineTo(lefts[i] - 1, client.Bottom);
        }
    }

    if (headerHeight == 0) return;
    // The header: a raised section per column, and one filling the rest of the width.
    c->GetFont()->Assign(GetFont());
    c->GetFont()->SetColor(clBtnText);
    for (size_t i = 0; i < lefts.size(); ++i) {
        const bool rest = i + 1 == lefts.size();
        // The last entry is no column but the space after them: columns of 50 and 80 in a client
        // width of 246 leave a section from 130 to 246. When the columns reach past the window,
        // max makes it empty and the next line skips it.
        RECT section = Rect(lefts[i], 0, rest ? std::max(lefts[i], client.Right) : lefts[i + 1], headerHeight);
        if (section.Right <= section.Left) continue;
        c->GetBrush()->SetColor(clBtnFace);
        c->FillRect(section);
        DrawEdge(c->GetHandle(), &section, EDGE_RAISED, BF_RECT);
        if (!rest)
            DrawCellText(c, Rect(section.Left + CellPadding + 2, 0, section.Right - CellPadding, headerHeight),
                         columns_->GetItems(Integer(i))->GetCaption(), cellFormat);
    }
}

void TListView::PaintIcons(TCanvas* c)
{
    const TRect client = GetClientRect();
    const bool focused = Focused();
    const Integer columns = IconColumns();
    for (Integer i = topRow_ * columns; i < items_->GetCount(); ++i) {
        TListItem* item = items_->GetItem(i);
        const TRect bounds = item->DisplayRect(drBounds);
        if (bounds.Top >= client.Bottom) break;
        const bool shows = ShowsSelection(item);
        const TRect icon = item->DisplayRect(drIcon);
        // An index outside the image list, such as -1, draws nothing, but the cell keeps the room
        // for the picture.
        if (largeImages_ && item->GetImageIndex() >= 0 && item->GetImageIndex() < largeImages_->GetCount())
            largeImages_->Draw(c, icon.Left, icon.Top, item->GetImageIndex(), shows && focused ? plat::dsSelected : plat::dsNormal,
                               itImage);
        // Measuring sets the canvas's font: before the colours.
        const TRect label = item->DisplayRect(drLabel);
        const String caption = IconCaption(item->GetCaption());
        c->GetFont()->Assign(GetFont());
        c->GetFont()->SetColor(shows && focused ? clHighlightText : clWindowText);
        if (shows) {
            c->GetBrush()->SetColor(focused ? clHighlight : clBtnFace);
            c->FillRect(label);
        } else if (item == hot_) {
            ShowHot(c);
        }
        DrawCellText(c, Rect(label.Left + 2, label.Top + 1, label.Right - 2, label.Bottom - 1),
                     caption, IconCaptionFormat);
        if (item == selected_ && focused) c->DrawFocusRect(label);
    }
}

void TListView::Press(Integer X, Integer Y)
{
    // Focus comes first, so that the handlers of the selection events find the view focused. A
    // press beside the items clears the selection.
    if (CanFocus() && !Focused()) SetFocus();
    TListItem* item = GetItemAt(X, Y);
    SetSelected(item);
    if (item) ScrollInView(item->GetIndex());
}

void TListView::SetHot(TListItem* Item)
{
    // Moving within the same item returns here and leaves the timer running, so the wait counts
    // from the moment the mouse came onto the item.
    if (hot_ == Item) return;
    hot_ = Item;
    Invalidate();
    if (!HandleAllocated()) return;
    KillTimer(GetHandle(), HoverTimer);
    // An item already selected needs no timer. A hover time of 0 or less becomes 1 millisecond.
    if (Item && Item != selected_) SetTimer(GetHandle(), HoverTimer, UINT(std::max<Integer>(1, hoverTime_)), nullptr);
}

void TListView::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (hotTrack_) SetHot(GetItemAt(X, Y));
}

void TListView::KeyDown(Word& Key, TShiftState Shift)
{
    // The base class sees the key first; if a handler sets it to 0, the switch below ends in its
    // default and nothing moves.
    TCustomControl::KeyDown(Key, Shift);
    const Integer count = items_->GetCount();
    if (count == 0) return;
    const Integer current = GetItemIndex();
    // Across the rows of the style: one item per row in the report style.
    const Integer across = viewStyle_ == vsReport ? 1 : IconColumns();
    // A report keeps one row of the old page in view: 7 visible rows move by 6 items. In the icon
    // style 2 visible rows of 3 cells also move by 6.
    const Integer page = std::max<Integer>(1, VisibleRows() - (viewStyle_ == vsReport ? 1 : 0)) * across;
    Integer target;
    switch (Key) {
    // With nothing selected, an arrow key selects the first item.
    case VK_UP: target = current < 0 ? 0 : current - across; break;
    case VK_DOWN: target = current < 0 ? 0 : current + across; break;
    case VK_LEFT:
    case VK_RIGHT:
        // A report scrolls its columns sideways.
        if (viewStyle_ == vsReport) {
            ScrollColumns(Key == VK_LEFT ? -ColumnScrollStep : ColumnScrollStep);
            Key = 0;
            return;
        }
        target = current < 0 ? 0 : current + (Key == VK_LEFT ? -1 : 1);
        break;
    case VK_PRIOR: target = std::max<Integer>(0, current - page); break;
    // The inner max treats no selection as item 0, and the result stops at the last item, so a
    // page step cannot leave the list.
    case VK_NEXT: target = std::min<Integer>(count - 1, std::max<Integer>(0, current) + page); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    default: return;
    }
    // The key counts as used even when the step below turns out to lead nowhere.
    Key = 0;
    // A step off either end keeps the selection where it is.
    if (target < 0 || target >= count) return;
    SetItemIndex(target);
    ScrollInView(target);
}

bool TListView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    const Integer step = viewStyle_ == vsReport ? 3 : 1;
    // The direction of the wheel counts, not its amount: each message moves a report by three rows
    // and icons by one row of cells.
    ScrollRows(WheelDelta > 0 ? -step : step);
    return true;
}

void TListView::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    // A press focuses the view and selects before the mouse and click events run, so
    // their handlers (a double click that takes the chosen item) see the outcome.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        Press(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        TCustomControl::Dispatch(Message);
        return;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        // Rows up and down, pixels of the columns sideways.
        const bool vertical = Message.Msg == WM_VSCROLL;
        const Integer line = vertical ? 1 : ColumnScrollStep;
        const Integer page = vertical ? VisibleRows() : GetClientWidth();
        const Integer pos = vertical ? topRow_ : leftPos_;
        const TWMScroll& scroll = MessageAs<TWMScroll>(Message);
        Integer delta = 0;
        switch (scroll.ScrollCode) {
        case SB_LINEUP: delta = -line; break;
        case SB_LINEDOWN: delta = line; break;
        case SB_PAGEUP: delta = -page; break;
        case SB_PAGEDOWN: delta = page; break;
        case SB_THUMBTRACK:
        // The thumb position is absolute, while the scroll methods take a step, hence the
        // subtraction. Reading it as Word keeps positions from 32768 to 65535 from turning
        // negative.
        case SB_THUMBPOSITION: delta = Integer(Word(scroll.Pos)) - pos; break;
        case SB_TOP: delta = -pos; break;
        // Deliberately more than is left to scroll; ClampTop stops it at the last page.
        case SB_BOTTOM: delta = vertical ? RowCount() : ColumnsWidth(); break;
        default: break;
        }
        if (vertical) ScrollRows(delta);
        else ScrollColumns(delta);
        Message.Result = 0;
        return;
    }
    case WM_TIMER:
        if (Message.WParam == HoverTimer) {
            // A window timer repeats until it is stopped, and one selection per stay is wanted.
            KillTimer(GetHandle(), HoverTimer);
            if (hot_ && hot_ != selected_) SetSelected(hot_);
            return;
        }
        TCustomControl::Dispatch(Message);
        return;
    case WM_GETDLGCODE:
        // Asks a dialog for the arrow keys, which would otherwise move the focus to another
        // control instead of reaching KeyDown.
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_SIZE:
    case CM_FONTCHANGED:
        // The base class handles the message first, so that Layout measures with the new size or
        // font.
        TCustomControl::Dispatch(Message);
        Layout();
        return;
    case CM_MOUSELEAVE:
        TCustomControl::Dispatch(Message);
        // No mouse move arrives once the mouse has left, so the hot item and its timer are cleared
        // here.
        SetHot(nullptr);
        return;
    case CM_ENTER:
    case CM_EXIT:
        TCustomControl::Dispatch(Message);
        // The selection's colour depends on the focus, and with hideSelection_ so does whether it
        // shows at all.
        Invalidate();
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}
