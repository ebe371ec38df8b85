// List view: items with a caption, a picture, sub-items and a data pointer, shown either as
// large icons with their captions under them (laid out in rows that wrap at the client
// width) or as a report (a column header, one row per item: the caption, then the
// sub-items in the following columns). One item at most is selected; the mouse and the
// keyboard move the selection, the wheel and the vertical scroll bar scroll. Captions are
// never edited in place. Drawn in the classic look.
#pragma once

#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Collection.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <vector>

class TCustomImageList;
class TListItems;
class TListView;

TALO_ENUM(TViewStyle, vsIcon, vsReport);
TALO_ENUM(TItemChange, icText, icImage, icState);
TALO_ENUM(TDisplayCode, drBounds, drIcon, drLabel, drSelectBounds);

// A column of the report style: its header caption and its width in pixels.
class TListColumn : public TCollectionItem {
    TALO_CLASS(TListColumn, TCollectionItem)
public:
    explicit TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}
    void Assign(TPersistent* Source) override;
    const String& GetCaption() const { return caption_; }
    void SetCaption(const String& Value);
    Integer GetWidth() const { return width_; }
    void SetWidth(Integer Value);

private:
    String caption_;
    Integer width_ = 50;
};

class TListColumns : public TCollection {
    TALO_CLASS(TListColumns, TCollection)
public:
    explicit TListColumns(TListView* AOwner = nullptr);
    TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
    TListColumn* GetItems(Integer Index) const { return static_cast<TListColumn*>(GetItem(Index)); }

protected:
    TPersistent* GetOwner() const override;
    void Update(TCollectionItem* Item) override;

private:
    TListView* owner_;
};

class TListItem {
public:
    explicit TListItem(TListItems* AOwner);
    ~TListItem();
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    const String& GetCaption() const { return caption_; }
    void SetCaption(const String& Value);
    // The picture from the view's large images, -1 for none.
    Integer GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(Integer Value);
    // The texts of the report style's second and following columns.
    TStrings* GetSubItems() const { return subItems_.get(); }
    void SetSubItems(TStrings* Value) {
        if (!Value) plat::AssignError(nullptr, subItems_.get());   // the list's own answer to nil
        subItems_->Assign(*Value);
    }
    bool GetSelected() const;
    void SetSelected(bool Value);
    // The item's place in the list.
    Integer GetIndex() const;
    // The item's rectangles in client coordinates: the whole cell or row, the picture, the
    // caption, and the part that shows the selection.
    TRect DisplayRect(TDisplayCode Code) const;
    // Scrolls the view until the item is shown.
    void MakeVisible();
    void Delete();
    TListItems* GetOwner() const { return owner_; }
    TListView* GetListView() const;

    // Whatever the program keeps with the item (an object, or an integer cast to a pointer).
    Pointer Data = nullptr;

private:
    TListItems* owner_;
    String caption_;
    Integer imageIndex_ = -1;
    std::unique_ptr<TStringList> subItems_;
};

// The items of a list view, in order.
class TListItems {
public:
    explicit TListItems(TListView* AOwner) : owner_(AOwner) {}
    ~TListItems();

    // A new last item.
    TListItem* Add();
    // A new item at Index (0..Count).
    TListItem* Insert(Integer Index);
    // Removing the selected item deselects it first (OnSelectItem hears it).
    void Delete(Integer Index);
    void Clear();
    Integer GetCount() const { return Integer(items_.size()); }
    // EListError for an index outside the list.
    TListItem* GetItem(Integer Index) const;
    Integer IndexOf(const TListItem* Item) const;
    // Changes between these repaint once, at the end.
    void BeginUpdate();
    void EndUpdate();
    TListView* GetOwner() const { return owner_; }

private:
    friend class TListItem;
    friend class TListView;
    void Changed();
    TListView* owner_;
    std::vector<std::unique_ptr<TListItem>> items_;
    Integer updating_ = 0;
};

using TLVSelectItemEvent = TEvent<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVChangeEvent = TEvent<void(TObject* Sender, TListItem* Item, TItemChange Change)>;

class TListView : public TCustomControl {
    TALO_CLASS(TListView, TCustomControl)
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TListItems* GetItems() const { return items_.get(); }
    TListColumns* GetColumns() const { return columns_.get(); }
    void SetColumns(TListColumns* Value) { columns_->Assign(Value); }
    TViewStyle GetViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle Value);
    // The pictures of the icon style (the items' ImageIndex).
    TCustomImageList* GetLargeImages() const { return largeImages_; }
    void SetLargeImages(TCustomImageList* Value);

    // The selected item, nil for none; setting it selects that item alone.
    TListItem* GetSelected() const { return selected_; }
    void SetSelected(TListItem* Value);
    // The selected item's index, -1 for none.
    Integer GetItemIndex() const;
    void SetItemIndex(Integer Value);

    // Report style: lines between the rows and the columns.
    bool GetGridLines() const { return gridLines_; }
    void SetGridLines(bool Value);
    // Report style: the selection covers the whole row, and a click anywhere on it selects.
    bool GetRowSelect() const { return rowSelect_; }
    void SetRowSelect(bool Value);
    // The item under the mouse is drawn hot, and selected when the mouse rests on it.
    bool GetHotTrack() const { return hotTrack_; }
    void SetHotTrack(bool Value);
    // Milliseconds the mouse rests on an item before hot tracking selects it.
    Integer GetHoverTime() const { return hoverTime_; }
    void SetHoverTime(Integer Value) { hoverTime_ = Value; }
    // Captions cannot be edited in place whatever this says; forms state it all the same.
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value) { readOnly_ = Value; }
    // Keeps the selection drawn (in the face colour) while the view has no focus.
    bool GetHideSelection() const { return hideSelection_; }
    void SetHideSelection(bool Value);
    bool GetShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool Value);

    // The item whose cell or row holds the client point (nil for none).
    TListItem* GetItemAt(Integer X, Integer Y) const;
    // The item under the mouse while hot tracking (nil for none).
    TListItem* GetHotItem() const { return hot_; }
    // The first item shown at the top (the first of the top row in the icon style).
    TListItem* GetTopItem() const;
    // Scrolls the view by whole rows of the style (negative: up).
    void ScrollRows(Integer Rows);
    // Report style: scrolls the columns sideways by pixels (negative: back to the left),
    // as far as they reach past the client width.
    void ScrollColumns(Integer Pixels);
    // Geometry of the styles: a report row and the header; an icon cell.
    Integer RowHeight() const;
    Integer HeaderHeight() const;
    TSize IconCellSize() const;
    // Icon style: the number of cells in a row at the current client width.
    Integer IconColumns() const;
    // Report style: the width of every column together.
    Integer ColumnsWidth() const;

    TLVSelectItemEvent OnSelectItem;
    // After an item's caption, picture or selection changed.
    TLVChangeEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    void Dispatch(TMessage& Message) override;

private:
    friend class TListItem;
    friend class TListItems;
    friend class TListColumns;
    void ItemChanged(TListItem* Item, TItemChange Change);
    void ItemRemoving(TListItem* Item);
    void Layout();
    // Icon style: the caption as shown (cut with an ellipsis to two lines) and its extent.
    String IconCaption(const String& Caption) const;
    TSize IconCaptionExtent(const String& Caption) const;
    // Rows of the style: items in the report style, rows of cells in the icon style.
    Integer RowCount() const;
    Integer VisibleRows() const;
    Integer RowOf(Integer Index) const;
    void ClampTop();
    void UpdateScrollBar();
    void ScrollInView(Integer Index);
    void Press(Integer X, Integer Y);
    void SetHot(TListItem* Item);
    void PaintReport(TCanvas* Canvas);
    void PaintIcons(TCanvas* Canvas);
    // The colours of an item's selected part: none, focused or kept (HideSelection off).
    bool ShowsSelection(const TListItem* Item) const;

    std::unique_ptr<TListItems> items_;
    std::unique_ptr<TListColumns> columns_;
    TViewStyle viewStyle_ = vsIcon;
    TCustomImageList* largeImages_ = nullptr;
    TListItem* selected_ = nullptr;
    TListItem* hot_ = nullptr;
    Integer topRow_ = 0;
    Integer leftPos_ = 0;   // report style: pixels the columns are scrolled to the left
    bool gridLines_ = false;
    bool rowSelect_ = false;
    bool hotTrack_ = false;
    Integer hoverTime_ = 400;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    bool showColumnHeaders_ = true;
};
