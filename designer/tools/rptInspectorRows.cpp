/*
 * Turns the property lists of the inspected objects into the flat rows an inspector grid shows,
 * and holds the selection, the tab and the expansion. Inspect builds one list and splits the
 * events off into a second; Refresh flattens the current tab's list into rows, and it runs again
 * after each change of tab or expansion. Rows point to items the lists own, so they are valid just
 * until the next Inspect. Commit writes a typed text back through the row's editor. Two free
 * functions at the end work out where the drop-down list and the cell hints go.
 */
#include "designer/tools/rptInspectorRows.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Lists.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptPropertyEditor.h"
#include "report/rptPropertyList.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <algorithm>

// The name must begin with "Trpt" and its first "Event" must be its end. "TrptNotifyEvent" passes,
// as "Event" is found at 10 and 10 + 5 is its length, 15; "TrptEventList" does not, as 4 + 5 is
// not 13.
bool IsEventTypeName(const String& TypeName)
{
    const size_t event = TypeName.find("Event");
    return TypeName.compare(0, 4, "Trpt") == 0 && event != String::npos && event + 5 == TypeName.size();
}

TrptInspectorRows::TrptInspectorRows(TrptCustomDesigner* Designer) : designer_(Designer) {}

// Defined here, where the property list's full type is known, which the owning pointers need to
// delete their lists.
TrptInspectorRows::~TrptInspectorRows() = default;

void TrptInspectorRows::Inspect(TList* Objects)
{
    objects_ = Objects;
    // The rows and the index go before the lists are replaced. Otherwise Refresh would look up the
    // selected item through a row whose item has already been freed.
    rows_.clear();
    itemIndex_ = -1;
    events_.reset();
    properties_.reset(BuildPropertyList(Objects, designer_));
    if (properties_) {
        events_ = std::make_unique<TrptPropertyList>(designer_);
        // Giving an item to the other collection takes it out of this one, and the next item
        // slides into index i. The index therefore advances only past items that stay; stepping on
        // after a move would skip one.
        for (Integer i = 0; i < properties_->GetCount();) {
            TrptPropertyItem* item = properties_->GetItem(i);
            if (IsEventTypeName(item->Editor->GetPropInfo()->PropType->Name))
                item->SetCollection(events_.get());
            else
                ++i;
        }
    }
    Refresh();
}

// Inspect(nullptr) also clears the objects pointer, so it is kept aside and put back: the rows are
// dropped while the object list stays known.
void TrptInspectorRows::DropRows()
{
    TList* objects = objects_;
    Inspect(nullptr);
    objects_ = objects;
}

void TrptInspectorRows::SetTab(Integer Tab)
{
    tab_ = Tab;
    // The old index belongs to the other tab's rows. Resetting it first makes Refresh start
    // without a selection instead of carrying the number over.
    itemIndex_ = -1;
    Refresh();
}

// Tab 0 is the properties and any other value the events. The result is null when Inspect built no
// list.
TrptPropertyList* TrptInspectorRows::GetCurrentList() const
{
    return tab_ == 0 ? properties_.get() : events_.get();
}

// Walks depth first, so the sub-properties of an expanded item stand directly below it, one level
// deeper, before its next sibling.
void TrptInspectorRows::AddRows(TrptPropertyList* List, Integer Depth)
{
    for (Integer i = 0; i < List->GetCount(); ++i) {
        TrptPropertyItem* item = List->GetItem(i);
        rows_.push_back({item, Depth});
        if (item->Expanded && item->SubList) AddRows(item->SubList, Depth + 1);
    }
}

void TrptInspectorRows::Refresh()
{
    // Has to be read before the rows are cleared, since it is found through them.
    TrptPropertyItem* selected = SelectedItem();
    rows_.clear();
    if (TrptPropertyList* list = GetCurrentList()) AddRows(list, 0);
    // The selected row keeps its selection wherever it now stands.
    if (selected) {
        auto at = std::find_if(rows_.begin(), rows_.end(), [selected](const TrptInspectorRow& r) { return r.Item == selected; });
        // When the selected item is no longer shown, for instance because its parent was
        // collapsed, the index stays but is held within the rows: index 5 with 4 rows left becomes
        // 3, and with no rows -1.
        itemIndex_ = at != rows_.end() ? Integer(at - rows_.begin()) : std::min(itemIndex_, Count() - 1);
    }
}

// Accepts any number, including -1 for no row, unlike Name, Value, DescriptionKey and Commit,
// which index the rows unchecked.
bool TrptInspectorRows::HasSubRows(Integer Row) const
{
    return Row >= 0 && Row < Count() && rows_[size_t(Row)].Item->SubList != nullptr;
}

void TrptInspectorRows::ToggleExpanded(Integer Row)
{
    if (!HasSubRows(Row)) return;
    TrptPropertyItem* item = rows_[size_t(Row)].Item;
    // The flag lives in the item and not in the row, so sub-items that were open are open again
    // when their parent is reopened.
    item->Expanded = !item->Expanded;
    Refresh();
}

void TrptInspectorRows::Select(Integer Row, bool Remember)
{
    // Numbers out of range are pulled in: with 4 rows, 10 selects row 3 and anything below -1
    // selects none. Without Remember the name that LastPropertyRow looks for stays as it was.
    itemIndex_ = std::max(-1, std::min(Row, Count() - 1));
    if (itemIndex_ >= 0 && Remember) lastPropertyName_ = Name(itemIndex_);
}

// Finds the remembered property by name, so it works across different objects. The topmost match
// wins, sub-rows included; without a match it is row 0, and without rows -1.
Integer TrptInspectorRows::LastPropertyRow() const
{
    if (rows_.empty()) return -1;
    for (Integer i = 0; i < Count(); ++i)
        if (Name(i) == lastPropertyName_) return i;
    return 0;
}

TrptPropertyItem* TrptInspectorRows::SelectedItem() const
{
    return itemIndex_ >= 0 && itemIndex_ < Count() ? rows_[size_t(itemIndex_)].Item : nullptr;
}

String TrptInspectorRows::Name(Integer Row) const
{
    return rows_[size_t(Row)].Item->Editor->GetName();
}

String TrptInspectorRows::Value(Integer Row) const
{
    return rows_[size_t(Row)].Item->Editor->GetValue();
}

String TrptInspectorRows::DescriptionKey(Integer Row) const
{
    TrptPropertyItem* item = rows_[size_t(Row)].Item;
    // The cast relies on each item standing in a TrptPropertyList. For a sub-property that is the
    // sublist, so its own object names the class: Color below a font asks for "propColor.TFont".
    const auto* list = static_cast<const TrptPropertyList*>(item->GetCollection());
    TObject* object = list ? list->GetComponent() : nullptr;
    if (!object) return String();
    const String key = "prop" + Name(Row);
    const String qualified = key + "." + object->ClassName();
    // The plain key is returned without checking that a text exists for it.
    return GetResources()->Contains(qualified) ? qualified : key;
}

// Gives nothing when the editor took the text, otherwise the message to show. Handlers are tried
// in order, so the general Exception must stay last or it would catch the other two as well.
std::optional<String> TrptInspectorRows::Commit(Integer Row, const String& Text)
{
    try {
        rows_[size_t(Row)].Item->Editor->SetValue(Text);
    } catch (const ErptTypedNumber& e) {
        // A typed number the row does not take is told why, in the designer's language.
        return e.Message();
    } catch (const EConvertError&) {
        // The platform's conversion errors speak English: a text that is no number, date
        // or time is reported in the designer's own language.
        return GetResources()->Get("prInvProp");
    } catch (const Exception& e) {
        return e.Message();
    }
    return std::nullopt;
}

TrptDropDownPlace DropDownPlace(Integer Count, Integer ItemHeight, Integer WidestText, Integer Extra,
                                TPoint Anchor, Integer ValueWidth, Integer ScrollBarWidth, Integer ScreenHeight)
{
    Integer width = WidestText + 8 + Extra;
    Integer shown = Count;
    // Up to 8 items are shown in full; from 9 on, 8 are shown and the width grows by the scroll
    // bar. 20 items of height 13 give 8 * 13 + 2 = 106.
    if (Count >= 9) {
        width += ScrollBarWidth;
        shown = 8;
    }
    const Integer height = shown * ItemHeight + 2;
    Integer left;
    // Both cases end at the same right edge, Anchor.X + ValueWidth - 2. A narrow list is widened
    // to the value cell, while a wide one grows to the left until the screen's edge stops it.
    if (width < ValueWidth) {
        left = Anchor.X - 3;
        width = ValueWidth + 1;
    } else {
        left = Anchor.X + ValueWidth - width - 2;
    }
    left = std::max(0, left);
    // A list that would pass the bottom is moved up to end there: anchor 700 and height 106 on a
    // screen of 768 give a top of 662.
    const Integer top = Anchor.Y + height > ScreenHeight ? ScreenHeight - height : Anchor.Y;
    return {Bounds(left, top, width, height), shown};
}

std::optional<TrptCellHint> CellHintAt(const TrptInspectorRows& Rows, Integer Row, Integer X, Integer SplitterPos,
                                       Integer ClientWidth)
{
    // The leftmost 12 pixels give no hint at any depth, nor does a position outside the rows.
    if (X <= 12 || Row < 0 || Row >= Rows.Count()) return std::nullopt;
    // The value side begins 3 pixels before the splitter: with the splitter at 100, X = 97 already
    // counts as value. The selected row gives no hint there, but its name still does.
    if (X > SplitterPos - 4) {
        if (Row == Rows.GetItemIndex()) return std::nullopt;
        return TrptCellHint{Rows.Value(Row), SplitterPos + 1, ClientWidth - SplitterPos};
    }
    // Each level indents the name by 12: at depth 1 it starts at 24, and with the splitter at 100
    // it has 76 pixels.
    const Integer left = Rows.Rows()[size_t(Row)].Depth * 12 + 12;
    return TrptCellHint{Rows.Name(Row), left, SplitterPos - left};
}
