// Internals shared by the grid control's sources (no one else includes this header).
#pragma once

#include "grid/control/GDGrid.h"

#include "platform/core/Strings.h"

// The default column width and row height a new grid is made with, and its row-bar width
// and heading height; a double click on a sizing border goes back to them.
constexpr Integer gdCreationColWidth = 64, gdCreationRowHeight = 14;
constexpr Integer gdCreationRowBarWidth = 14, gdCreationHeadingHeight = 15;

// The button types of cells whose value is picked from a date/time drop-down or pop-up.
constexpr TgdButtonTypes DateTimeButtons() { return {btDateTimeDropDown, btDateTimePopup}; }
inline bool IsDateTimeButton(TgdButtonType type) { return DateTimeButtons().Contains(type); }

// A cell whose value is only ever picked from its combo list or date/time drop-down: its
// editor takes no typed text and no selection.
inline bool IsListOnlyDropDown(TgdButtonType type, TgdDropDownStyle style)
{
    return (type == btCombo || IsDateTimeButton(type)) && style == ddDropDownList;
}

// Whether a list of property names (separated by semicolons, any case) names a property
// given in lower case.
inline bool NameExcluded(const String& excluded, const char* lowerName)
{
    return LowerCase(excluded).find(lowerName) != String::npos;
}

// Bits of the actions a grid postpones while it is updating.
enum : Byte { gdDeferCheckTopLeft = 1, gdDeferTopLeftChanged = 2 };

// Sets a flag for a scope and gives it its old value back, also on failure.
class TgdFlagScope {
public:
    explicit TgdFlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~TgdFlagScope() { flag_ = old_; }
    TgdFlagScope(const TgdFlagScope&) = delete;
    TgdFlagScope& operator=(const TgdFlagScope&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Holds one of the grid's locks for a scope: taken with the value Take, released with
// its opposite, also on failure.
template <void (TgdBaseGrid::*Set)(bool), bool Take>
class TgdGridLockScope {
public:
    explicit TgdGridLockScope(TgdBaseGrid* grid) : grid_(grid) { (grid_->*Set)(Take); }
    ~TgdGridLockScope() { (grid_->*Set)(!Take); }
    TgdGridLockScope(const TgdGridLockScope&) = delete;
    TgdGridLockScope& operator=(const TgdGridLockScope&) = delete;

private:
    TgdBaseGrid* grid_;
};

using TgdDrawLockScope = TgdGridLockScope<&TgdBaseGrid::SetDrawLock, false>;
using TgdRedrawLockScope = TgdGridLockScope<&TgdBaseGrid::SetRedrawLock, false>;
using TgdFocusLockScope = TgdGridLockScope<&TgdBaseGrid::SetFocusDrawLock, true>;

// The raster operation that ANDs the pattern brush into the destination (the first half
// of shading a picture in a colour).
constexpr DWORD gdAndPattern = 0x00A000C9;

// One axis of the base grid's metrics: the last line at least partly in view, and how many
// lines from first on fit wholly after the fixed lines, their grid lines (lineWidth wide,
// drawn inside each line) left out.
Integer LastLineInView(const AxisMetrics& axis);
Integer FullLinesFrom(const AxisMetrics& axis, Integer first, Integer lineWidth);

// The row number a DataRow names when it is one of a grid's data rows (the insert row
// included), given the grid's RowCount; 0 for any other row or a DataRow that is no number.
Integer DataRowNumber(const Variant& dataRow, Integer rowCount);

// Sets one position of a selection set, keeping First, Last and Count; answers whether it
// changed. Position 0 and positions beyond the set are never selected.
bool SetSelectionBit(TgdSelection& selection, Integer index, bool select);
