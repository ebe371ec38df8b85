// What the object inspector shows and how it reacts, apart from its window: the rows of
// the inspected objects split into properties and events, the visible rows with their
// expanded sub-rows, the selected row that is found again after a new selection, the
// description of a row, writing a text to a row, and the places of the drop-down list
// and of the hint for a text that does not fit.
#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <optional>
#include <vector>

class TList;
class TrptCustomDesigner;
class TrptPropertyItem;
class TrptPropertyList;

struct TrptInspectorRow {
    TrptPropertyItem* Item;
    Integer Depth;   // 0 for a row of the inspected objects, 1 for its sub-rows ...
};

class TrptInspectorRows {
public:
    explicit TrptInspectorRows(TrptCustomDesigner* Designer);
    ~TrptInspectorRows();
    TrptInspectorRows(const TrptInspectorRows&) = delete;
    TrptInspectorRows& operator=(const TrptInspectorRows&) = delete;

    // Builds the rows of Objects (kept by reference) anew: the rows of event properties
    // (types named "Trpt...Event") go to the event list. No row is selected after.
    void Inspect(TList* Objects);
    // The rows go (an object they show went); the list of objects stays, to be inspected
    // again once its owner has let go of what went.
    void DropRows();
    TList* GetObjects() const { return objects_; }
    TrptPropertyList* GetPropertyList() const { return properties_.get(); }
    TrptPropertyList* GetEventList() const { return events_.get(); }
    // 0: the properties, 1: the events. Changing it selects no row.
    Integer GetTab() const { return tab_; }
    void SetTab(Integer Tab);
    TrptPropertyList* GetCurrentList() const;

    // The rows shown, in order: each expanded row followed by its own shown rows.
    const std::vector<TrptInspectorRow>& Rows() const { return rows_; }
    Integer Count() const { return Integer(rows_.size()); }
    // The shown rows again after an expansion changed.
    void Refresh();
    bool HasSubRows(Integer Row) const;
    void ToggleExpanded(Integer Row);

    // The selected row, -1 for none.
    Integer GetItemIndex() const { return itemIndex_; }
    // Selects a row (clamped to the last; below 0 selects none); Remember keeps its name
    // as the last property selected.
    void Select(Integer Row, bool Remember = true);
    // The row to select after Inspect: the first named as the last property selected,
    // else row 0 (selected without forgetting that name, so that a later selection
    // having the property selects it again); -1 without rows.
    Integer LastPropertyRow() const;
    const String& GetLastPropertyName() const { return lastPropertyName_; }
    TrptPropertyItem* SelectedItem() const;

    String Name(Integer Row) const;
    String Value(Integer Row) const;
    // The resource key of a row's description: "prop" + name + "." + the class of the
    // row's object when the resources have that one, else "prop" + name; empty for rows
    // without an object (the members of a set).
    String DescriptionKey(Integer Row) const;
    // Writes Text through the row's editor; the editor's error message when it refuses
    // the text (nothing written then), the invalid-value text for a text the platform
    // cannot convert.
    std::optional<String> Commit(Integer Row, const String& Text);

private:
    void AddRows(TrptPropertyList* List, Integer Depth);

    TrptCustomDesigner* designer_;
    TList* objects_ = nullptr;
    std::unique_ptr<TrptPropertyList> properties_;
    std::unique_ptr<TrptPropertyList> events_;
    Integer tab_ = 0;
    std::vector<TrptInspectorRow> rows_;
    Integer itemIndex_ = -1;
    String lastPropertyName_;
};

// True for the type names of script event properties: "Trpt" first and "Event" only at
// the end.
bool IsEventTypeName(const String& TypeName);

// The drop-down list of values under the value cell.
struct TrptDropDownPlace {
    TRect Bounds;        // screen coordinates
    Integer ShownRows;
};
// Count items of ItemHeight, the widest WidestText pixels (plus Extra for owner-drawn
// lists); the list starts at Anchor (the bottom left of the in-place editor, on the
// screen) and belongs to a value column ValueWidth wide. Up to 8 rows are shown, with
// ScrollBarWidth more room when there are 9 or more; a narrow list takes the column's
// width 3 pixels to the left of Anchor, a wide one ends at the column's right edge. It
// stays on the screen (ScreenHeight high) by its left and bottom edges.
TrptDropDownPlace DropDownPlace(Integer Count, Integer ItemHeight, Integer WidestText, Integer Extra,
                                TPoint Anchor, Integer ValueWidth, Integer ScrollBarWidth, Integer ScreenHeight);

// The hint for a text that may not fit its cell.
struct TrptCellHint {
    String Text;
    Integer Left;       // in the paint box
    Integer Available;  // the room the cell gives the text
};
// The hint under the pointer at X over a row: over the value column (right of
// SplitterPos - 4) the row's value, except for the selected row; over the name column
// the row's name. None left of x 12.
std::optional<TrptCellHint> CellHintAt(const TrptInspectorRows& Rows, Integer Row, Integer X, Integer SplitterPos,
                                       Integer ClientWidth);
