// The grid control's enumerations (their ordinals are stream values), the records a cell
// is painted from, and the event types of the grid's handlers.
#pragma once

#include "grid/base/GDPropIds.h"
#include "platform/rtti/Event.h"

class TFont;
class TCanvas;
class TObject;
class Variant;
class TgdBaseGrid;
class TgdDateTimeDefComponent;

// What the grid lets the user do with its cells: pick rows (gmListBox), edit cells
// (gmEdit), edit and append rows through an empty last row (gmEditInsert), or move
// between cells without editing (gmBrowse).
TALO_ENUM(TgdGridMode, gmListBox, gmEdit, gmEditInsert, gmBrowse);
TALO_ENUM(TgdColSelectMode, csNone, csMulti);
TALO_ENUM(TgdRowSelectMode, rsNone, rsSingle, rsMulti);
TALO_ENUM(TgdCellSelectMode, cmNone, cmRange);
TALO_ENUM(TgdResizeRows, rrNone, rrSingle, rrAll);
TALO_ENUM(TgdResizeCols, rcNone, rcSingle, rcAll);
TALO_ENUM(TgdGridLines, glNone, glVertLines, glHorzLines, glBoth);
// Which of a cell's column and row settings wins when both have one.
TALO_ENUM(TgdDrawOverlap, doDrawColOnTop, doDrawRowOnTop);
TALO_ENUM(TgdScrollSpeed, spHigh, spLow, spVariable);
TALO_ENUM(TgdHeadingButton, hbCell, hbButton, hbNone);
// How the buttons of cells other than the one being edited look.
TALO_ENUM(TgdInactiveButtonState, ibsBackGround, ibsPicture, ibsNone);
TALO_ENUM(TgdFocusBorder, fbNone, fbDot, fbSingle, fbDouble, fbDash);
TALO_ENUM(TgdSelectionType, sltDefault, sltInvert, sltColor);
TALO_ENUM(TgdRowChangedIndicator, riOn, riOff, riAutoReset);
TALO_ENUM(TgdPrintMode, pmPortrait, pmLandscape);
// What the mouse is doing: nothing, selecting (rows, columns, a range, all), sizing (a
// row, a column, the heading, the row bar), moving (rows, columns), holding the current
// cell (its button) or a heading down.
TALO_ENUM(TgdMouseStatus, msNone, msRowSelect, msColSelect, msRangeSelect, msSelectAll, msRowSizing, msColSizing,
          msHeadingSizing, msRowBarSizing, msRowMoving, msColMoving, msCellButton, msHeadingButton);

// The "not given" transparent colour of a draw record.
constexpr TColor gdTransparentNotGiven = TColor(0x20000000);

// The attributes a cell is drawn with, as the OnGetDrawInfo handler sees and may change
// them. A HorzAlignment of htaDefault coming back is taken as htaLeft.
struct TgdDrawInfo {
    TFont* Font = nullptr;
    TColor Color = gdNoColor;
    TgdWordWrap WordWrap = wwDefault;
    TColor TransparentColor = gdTransparentNotGiven;
    TgdVertAlignment VertAlignment = vtaDefault;
    TgdHorzAlignment HorzAlignment = htaDefault;
};

// What the painters need of one cell: its positions, resolved attributes and rectangles.
struct TgdCellDrawRecord {
    Integer DisplayCol = 0, DisplayRow = 0;
    Integer DataCol = 0, DataRow = 0;
    TgdControlType ControlType = ctNone;
    // The cell's visible rectangle less the grid lines.
    TRect CellRect{0, 0, 0, 0};
    // The visible rectangle with the lines (all zero when the cell is not in view).
    TRect FullRect{0, 0, 0, 0};
    // Where the value is drawn: CellRect less the button and the 3-D and heading margins.
    TRect ContentRect{0, 0, 0, 0};
    TRect ButtonRect{0, 0, 0, 0};
    bool HasButton = false;
    TFont* Font = nullptr;
    bool Is3D = false;
    TgdHorzAlignment HorzAlignment = htaDefault;
    TgdVertAlignment VertAlignment = vtaDefault;
    TColor Color = gdNoColor;
    bool EditorShown = false;
    TgdWordWrap WordWrap = wwDefault;
    TgdButtonType ButtonType = btNone;
    TgdDropDownStyle DropDownStyle = ddDropDown;
    TColor TransparentColor = gdTransparentNotGiven;
};

// Bits of GetCellDrawState.
enum : Integer { gdsCurrent = 1, gdsSelected = 2, gdsFixed = 4 };

// The plain grid's events; rows are data rows.
// The editor fitted itself to its text.
using TgdEditTextResizedEvent = TEvent<void(TObject* Sender, bool ByUser)>;
using TgdCellLoadedEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, Variant& Value)>;
using TgdRowLoadedEvent = TEvent<void(TObject* Sender, Integer DataRow)>;
using TgdGetDrawInfoEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, TgdDrawInfo& DrawInfo)>;
// State: the bits of GetCellDrawState. The canvas comes with the cell's brush and font;
// Cancel true: the grid paints the cell with the canvas as the handler left it.
using TgdPaintCellEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, const TRect& ARect,
                                      Integer State, bool& Cancel)>;
using TgdHeadingClickEvent = TEvent<void(TObject* Sender, Integer DataCol)>;
// A left press on a selected cell that may carry the selection away: the handler starts the
// framework's drag (BeginDrag) when it wants one, else the press goes on as a plain press.
using TgdCanStartDragEvent = TEvent<void(TObject* Sender)>;
using TgdRowMovedEvent = TEvent<void(TObject* Sender, Integer ToDisplayRow, Integer Count, bool ByUser)>;
using TgdColMovedEvent = TEvent<void(TObject* Sender, Integer ToDisplayCol, Integer Count, bool ByUser)>;
// SpinButton: 1 the up (left) half, 2 the down (right) half.
using TgdSpinIncrementEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, Integer SpinButton,
                                          Variant& Value, Integer& Pos, Integer& Len, bool& Accept)>;
// RowColnr: the data column (row), 0 for the row bar (heading), -1 for all.
using TgdResizedEvent = TEvent<void(TObject* Sender, Integer RowColnr)>;
// Counts without the heading (row bar).
using TgdCountChangedEvent = TEvent<void(TObject* Sender, Integer OldCount, Integer NewCount)>;

// SpinButton of the spin events: 1 the up (left) half, 2 the down (right) half.
using TgdButtonEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow)>;
using TgdSpinButtonEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, Integer SpinButton)>;
using TgdSpinRepeatEvent =
    TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, Integer Count, Integer SpinButton)>;
using TgdCellEditEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, bool ByUser)>;
// Combo: the drop-down grid of the combo.
using TgdComboCellLoadedEvent =
    TEvent<void(TObject* Sender, TgdBaseGrid* Combo, Integer DataCol, Integer DataRow, Variant& Value)>;
using TgdComboCellEvent = TEvent<void(TObject* Sender, TgdBaseGrid* Combo, Integer DataCol, Integer DataRow)>;
using TgdComboGetValueEvent = TEvent<void(TObject* Sender, TgdBaseGrid* Combo, Integer GridDataCol,
                                          Integer GridDataRow, Integer ComboDataRow, Variant& Value)>;
using TgdDateTimeCellEvent =
    TEvent<void(TObject* Sender, TgdDateTimeDefComponent* DateTimeDef, Integer DataCol, Integer DataRow)>;
using TgdDateTimeGetValueEvent = TEvent<void(TObject* Sender, TgdDateTimeDefComponent* DateTimeDef,
                                             Integer DataCol, Integer DataRow, Variant& Value)>;
// Where a click happened: on the heading, the row bar, the top-left corner, a data cell,
// or outside the cells.
TALO_ENUM(TgdClickPosition, cpHeading, cpRowBar, cpTopLeft, cpCell, cpOutside);
// The half of a spin button: the upper (right) one is sbtUp, the lower (left) one sbtDown.
TALO_ENUM(TgdSpinButton, sbtNone, sbtUp, sbtDown);
using TgdClickCellEvent = TEvent<void(TObject* Sender, Integer DataColDown, Integer DataRowDown, Integer DataColUp,
                                      Integer DataRowUp, TgdClickPosition DownPos, TgdClickPosition UpPos)>;
using TgdDblClickCellEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, TgdClickPosition Pos)>;
using TgdCellChangedEvent =
    TEvent<void(TObject* Sender, Integer OldCol, Integer NewCol, Integer OldRow, Integer NewRow)>;
using TgdRowChangedEvent = TEvent<void(TObject* Sender, Integer OldRow, Integer NewRow)>;
using TgdColChangedEvent = TEvent<void(TObject* Sender, Integer OldCol, Integer NewCol)>;
// Cancel (false on entry) true refuses the step.
using TgdCellEditingEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, bool& Cancel)>;
using TgdRowEditingEvent = TEvent<void(TObject* Sender, Integer DataRow, bool& Cancel)>;
using TgdShowEditorEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, bool& Cancel)>;
using TgdUndoCellEditEvent =
    TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, bool ByUser, bool& Cancel)>;
using TgdUndoRowEditEvent = TEvent<void(TObject* Sender, Integer DataRow, bool ByUser, bool& Cancel)>;
// Accept (false on entry) true takes the value (keys) anyway.
using TgdInvalidCellValueEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, bool& Accept)>;
using TgdInvalidCellKeysEvent =
    TEvent<void(TObject* Sender, const String& Keys, Integer DataCol, Integer DataRow, bool& Accept)>;
using TgdTopLeftChangedEvent = TEvent<void(TObject* Sender, Integer OldCol, Integer OldRow, Integer NewCol,
                                           Integer NewRow, bool ByUser)>;
using TgdInsertRowEvent = TEvent<void(TObject* Sender, Integer DataRow, bool ByUser)>;
using TgdDeleteRowEvent = TEvent<void(TObject* Sender, Integer DataRow, bool ByUser)>;
using TgdInsertColEvent = TEvent<void(TObject* Sender, Integer DataCol, bool ByUser)>;
using TgdDeleteColEvent = TEvent<void(TObject* Sender, Integer DataCol, bool ByUser)>;
using TgdPrintRowEvent = TEvent<void(TObject* Sender, Integer DataRow, bool& Cancel)>;
using TgdPrintCellEvent = TEvent<void(TObject* Sender, Integer DataCol, Integer DataRow, bool& Cancel)>;
// Fired by a report component before it prints the grid.
using TgdPrintGridEvent = TEvent<void(TObject* Sender, bool& Cancel, String& Title, String& EndOfReportText,
                                      TgdPrintMode& Orientation)>;
// A drop-down list value (ComboString) against the cell's text (CellString): Result < 0,
// 0 or > 0 as with a string comparison; the L form compares the first Length characters.
using TgdComboCompareValueEvent =
    TEvent<void(TObject* Sender, const String& ComboString, const String& CellString, Integer& Result)>;
using TgdComboLCompareValueEvent = TEvent<void(TObject* Sender, const String& ComboString,
                                               const String& CellString, Integer Length, Integer& Result)>;
// What a date/time drop-down edits (grid/base/GDDefLinks.h).
enum TgdDateTimeKind : uint8_t;
// Statuses: the selection kinds 0 nothing, 1 columns, 2 rows, 3 a cell range.
using TgdGridStatusChangedEvent = TEvent<void(TObject* Sender, Integer OldStatus, Integer NewStatus)>;

using TgdMouseStatusChangedEvent =
    TEvent<void(TObject* Sender, TgdMouseStatus OldStatus, TgdMouseStatus NewStatus)>;

// Names the enumerations of this header and of the check-box style for the streams.
void RegisterGridEnumTypes();

// ---- selection and keyboard ----
// Which selection changed, in the order the changes are reported: rows, columns, the cell
// range.
TALO_ENUM(TgdSelectType, sctRows, sctCols, sctCells);
using TgdSelectChangedEvent = TEvent<void(TObject* Sender, TgdSelectType SelectType, bool ByUser)>;
