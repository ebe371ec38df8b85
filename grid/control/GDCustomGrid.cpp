// The plain grid: its value events, its owner-draw hook, its combos, and the drop-down
// grid of a combo.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"

// ---- TgdCustomGrid ---------------------------------------------------------------------------------

void TgdCustomGrid::Paint()
{
    // Forgetting the row here makes each paint announce its rows afresh. Otherwise a paint that
    // begins on the row loaded last, as when one cell is repainted twice, would not fire
    // OnRowLoaded for it. Data rows start at 1, so -1 matches none.
    lastLoadedRow_ = -1;
    TgdBaseGrid::Paint();
}

// Only the row loaded last is remembered, so OnRowLoaded fires at each change of row, not once per
// row. Loading cells of rows 3, 3, 4, 3 fires it for 3, for 4 and for 3 again. Loads outside a
// paint share this memory: a second read in the same row stays silent until another row is loaded
// or a paint starts.
void TgdCustomGrid::LoadCellValue(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type)
{
    Integer row = dataRow.AsInteger();
    if (row != lastLoadedRow_) {
        // Recorded before the event fires: a handler that reads a cell of this same row comes back
        // through here and must not set off OnRowLoaded again.
        lastLoadedRow_ = row;
        DoRowLoaded(dataRow);
    }
    // Both handlers run inside one FillLoadedCell call, so cell settings stay closed to reading
    // for the two of them and the value is fitted to the control type only after the last has
    // changed it. OnRowLoaded above fires outside that closed stretch.
    FillLoadedCell(type, value, [&] {
        // The grid's own handler comes first. The owner's handler then receives the same value by
        // reference, so it sees what the first one left and has the last word.
        FireCellLoaded(dataCol, row, value);
        // The owner is nullptr for any grid that is not a combo's list, and the cast passes that
        // on. An owner that is not a TgdCustomGrid has no such event and is passed over as well.
        if (auto* owner = dynamic_cast<TgdCustomGrid*>(GetOwnerBaseGrid()))
            owner->FireComboCellLoaded(this, dataCol, row, value);
    });
}

// Offers the cell to OnPaintCell. Cancel set to true does not leave the cell blank: the grid then
// paints it itself with the brush colour and font the handler left on the canvas, and the answer
// is true. With Cancel still false the answer is false and the caller goes on with its normal
// painting.
bool TgdCustomGrid::PaintCell(TgdCellDrawRecord& cell, bool selected)
{
    // Row bar cells, rows above the heading and cells without any width are not offered. The
    // heading, display row 0, is.
    if (cell.DisplayCol == 0 || cell.DisplayRow < 0 || cell.CellRect.Width() <= 0)
        return false;
    TCanvas* canvas = GetCanvas();
    // The canvas is shared from cell to cell, so colour and font are set before each call; a
    // handler would otherwise start from what the previous cell left. A data cell starts from the
    // grid's plain colour and font, not from its own column, row or cell settings. A heading
    // starts from its column's effective colour.
    TColor brush = cell.DataRow > 0 ? GetColor() : ColorAt(cell.DataCol, 0, false);
    if (canvas->GetBrush()->GetColor() != brush)
        canvas->GetBrush()->SetColor(brush);
    canvas->SetFont(cell.DataRow > 0 ? GetFont() : GetHeadingFont());
    bool cancel = false;
    // The handler is given data positions, while the draw state is worked out from the display
    // position; the two differ once columns or rows have been moved.
    FirePaintCell(cell.DataCol, cell.DataRow, cell.CellRect, GetCellDrawState(cell.DisplayCol, cell.DisplayRow),
                  cancel);
    if (!cancel)
        return false;
    PaintCellWithCanvas(cell, selected);
    return true;
}

void TgdCustomGrid::DoTopLeftChanged(Integer oldCol, Integer oldRow, Integer newCol, Integer newRow, bool byUser)
{
    if (oldCol != newCol || oldRow != newRow)
        FireTopLeftChanged(oldCol, oldRow, newCol, newRow, byUser);
}

// The row arrives as a Variant and goes on as an Integer to a virtual Fire method, which also
// holds the check that keeps the event silent during loading. A derived grid can override either
// step.
void TgdCustomGrid::DoInsertRow(const Variant& dataRow, bool byUser) { FireInsertRow(dataRow.AsInteger(), byUser); }

void TgdCustomGrid::DoDeleteRow(const Variant& dataRow, bool byUser) { FireDeleteRow(dataRow.AsInteger(), byUser); }

void TgdCustomGrid::DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                                TgdClickPosition downPos, TgdClickPosition upPos)
{
    // Click, button, spin, combo and date/time events go out whenever a handler is assigned. They
    // do not ask EventsEnabled, as the cell change, row change, insert, delete, top-left and print
    // events do.
    if (OnClickCell)
        OnClickCell(this, colDown, rowDown.AsInteger(), colUp, rowUp.AsInteger(), downPos, upPos);
}

void TgdCustomGrid::DoButtonClick(Integer dataCol, const Variant& dataRow)
{
    if (OnButtonClick)
        OnButtonClick(this, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoButtonDown(Integer dataCol, const Variant& dataRow)
{
    if (OnButtonDown)
        OnButtonDown(this, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoButtonUp(Integer dataCol, const Variant& dataRow)
{
    if (OnButtonUp)
        OnButtonUp(this, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoSpinButtonClick(Integer dataCol, const Variant& dataRow, Integer spinButton)
{
    if (OnSpinButtonClick)
        OnSpinButtonClick(this, dataCol, dataRow.AsInteger(), spinButton);
}

void TgdCustomGrid::DoSpinButtonDown(Integer dataCol, const Variant& dataRow, Integer spinButton)
{
    if (OnSpinButtonDown)
        OnSpinButtonDown(this, dataCol, dataRow.AsInteger(), spinButton);
}

void TgdCustomGrid::DoSpinButtonUp(Integer dataCol, const Variant& dataRow, Integer spinButton)
{
    if (OnSpinButtonUp)
        OnSpinButtonUp(this, dataCol, dataRow.AsInteger(), spinButton);
}

void TgdCustomGrid::DoSpinRepeat(Integer dataCol, const Variant& dataRow, Integer count, Integer spinButton)
{
    if (OnSpinRepeat)
        OnSpinRepeat(this, dataCol, dataRow.AsInteger(), count, spinButton);
}

void TgdCustomGrid::DoSpinIncrement(Integer dataCol, const Variant& dataRow, Integer spinButton, Variant& value,
                                    Integer& pos, Integer& len, bool& accept)
{
    // Nothing is preset here: without a handler the value, position, length and accept all return
    // as the caller passed them, so the caller must give accept its starting answer.
    if (OnSpinIncrement)
        OnSpinIncrement(this, dataCol, dataRow.AsInteger(), spinButton, value, pos, len, accept);
}

void TgdCustomGrid::DoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser)
{
    if (OnCellEdit)
        OnCellEdit(this, dataCol, dataRow.AsInteger(), byUser);
}

void TgdCustomGrid::DoComboDropDown(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow)
{
    if (OnComboDropDown)
        OnComboDropDown(this, combo, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoComboGetValue(TgdBaseGrid* combo, Integer gridDataCol, const Variant& gridDataRow,
                                    const Variant& comboDataRow, Variant& value)
{
    // Two rows are passed: the first is the cell's row in this grid, the second the row in the
    // list. Without a handler the value stays as the caller set it.
    if (OnComboGetValue)
        OnComboGetValue(this, combo, gridDataCol, gridDataRow.AsInteger(), comboDataRow.AsInteger(), value);
}

void TgdCustomGrid::DoComboInit(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow)
{
    if (OnComboInit)
        OnComboInit(this, combo, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoComboRollUp(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow)
{
    if (OnComboRollUp)
        OnComboRollUp(this, combo, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoDateTimeInit(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow)
{
    if (OnDateTimeInit)
        OnDateTimeInit(this, def, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoDateTimeDropDown(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow)
{
    if (OnDateTimeDropDown)
        OnDateTimeDropDown(this, def, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoDateTimeRollUp(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow)
{
    if (OnDateTimeRollUp)
        OnDateTimeRollUp(this, def, dataCol, dataRow.AsInteger());
}

void TgdCustomGrid::DoDateTimeGetValue(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow,
                                       Variant& value)
{
    // The handler edits the caller's value in place; without one the chosen date and time passes
    // through unchanged.
    if (OnDateTimeGetValue)
        OnDateTimeGetValue(this, def, dataCol, dataRow.AsInteger(), value);
}

void TgdCustomGrid::DoDblClickCell(Integer dataCol, const Variant& dataRow, TgdClickPosition pos)
{
    if (OnDblClickCell)
        OnDblClickCell(this, dataCol, dataRow.AsInteger(), pos);
}

// The answers of the handlers start false: without a handler nothing is refused (Cancel)
// and nothing is accepted (Accept).

void TgdCustomGrid::DoEndCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnEndCellEdit)
        OnEndCellEdit(this, dataCol, dataRow.AsInteger(), cancel);
}

void TgdCustomGrid::DoEndRowEdit(const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnEndRowEdit)
        OnEndRowEdit(this, dataRow.AsInteger(), cancel);
}

void TgdCustomGrid::DoInvalidMaskValue(Integer dataCol, const Variant& dataRow, bool& accept)
{
    accept = false;
    if (OnInvalidMaskValue)
        OnInvalidMaskValue(this, dataCol, dataRow.AsInteger(), accept);
}

void TgdCustomGrid::DoInvalidMaskEdit(const String& keys, Integer dataCol, const Variant& dataRow, bool& accept)
{
    accept = false;
    if (OnInvalidMaskEdit)
        OnInvalidMaskEdit(this, keys, dataCol, dataRow.AsInteger(), accept);
}

// Both columns come first and then both rows, unlike the top-left events, which pass the old
// column and row followed by the new pair. All four are numbers, so swapped arguments would still
// compile.
void TgdCustomGrid::DoCellChanged(Integer oldCol, Integer newCol, const Variant& oldRow, const Variant& newRow)
{
    if (OnCellChanged && EventsEnabled())
        OnCellChanged(this, oldCol, newCol, oldRow.AsInteger(), newRow.AsInteger());
}

void TgdCustomGrid::DoRowChanged(const Variant& oldRow, const Variant& newRow)
{
    if (OnRowChanged && EventsEnabled())
        OnRowChanged(this, oldRow.AsInteger(), newRow.AsInteger());
}

void TgdCustomGrid::DoRowLoaded(const Variant& dataRow)
{
    if (OnRowLoaded)
        OnRowLoaded(this, dataRow.AsInteger());
}

void TgdCustomGrid::DoStartCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnStartCellEdit)
        OnStartCellEdit(this, dataCol, dataRow.AsInteger(), cancel);
}

void TgdCustomGrid::DoStartRowEdit(const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnStartRowEdit)
        OnStartRowEdit(this, dataRow.AsInteger(), cancel);
}

void TgdCustomGrid::DoUndoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser, bool& cancel)
{
    cancel = false;
    if (OnUndoCellEdit)
        OnUndoCellEdit(this, dataCol, dataRow.AsInteger(), byUser, cancel);
}

void TgdCustomGrid::DoUndoRowEdit(const Variant& dataRow, bool byUser, bool& cancel)
{
    cancel = false;
    if (OnUndoRowEdit)
        OnUndoRowEdit(this, dataRow.AsInteger(), byUser, cancel);
}

void TgdCustomGrid::DoShowEditor(Integer dataCol, const Variant& dataRow, bool& cancel)
{
    cancel = false;
    if (OnShowEditor)
        OnShowEditor(this, dataCol, dataRow.AsInteger(), cancel);
}

void TgdCustomGrid::DoGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info)
{
    FireGetDrawInfo(dataCol, dataRow, info);
}

void TgdCustomGrid::DoPrintRow(Integer dataRow, bool& cancel)
{
    cancel = false;
    // While the grid is loading the handler is not asked and cancel stays false, so the row is not
    // refused.
    if (OnPrintRow && EventsEnabled())
        OnPrintRow(this, dataRow, cancel);
}

void TgdCustomGrid::DoPrintCell(Integer dataCol, Integer dataRow, bool& cancel)
{
    cancel = false;
    if (OnPrintCell && EventsEnabled())
        OnPrintCell(this, dataCol, dataRow, cancel);
}

void TgdCustomGrid::FireGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info)
{
    if (OnGetDrawInfo)
        OnGetDrawInfo(this, dataCol, dataRow, info);
}

void TgdCustomGrid::FireComboCellLoaded(TgdBaseGrid* combo, Integer dataCol, Integer dataRow, Variant& value)
{
    // This runs on the grid that owns the combo: the sender is the owner, while the column and row
    // are positions in the list.
    if (OnComboCellLoaded)
        OnComboCellLoaded(this, combo, dataCol, dataRow, value);
}

void TgdCustomGrid::FireTopLeftChanged(Integer oldCol, Integer oldRow, Integer newCol, Integer newRow, bool byUser)
{
    if (OnTopLeftChanged && EventsEnabled())
        OnTopLeftChanged(this, oldCol, oldRow, newCol, newRow, byUser);
}

void TgdCustomGrid::FirePaintCell(Integer dataCol, Integer dataRow, const TRect& rect, Integer state, bool& cancel)
{
    // Cancel is not reset here; PaintCell starts it at false before the call.
    if (OnPaintCell)
        OnPaintCell(this, dataCol, dataRow, rect, state, cancel);
}

void TgdCustomGrid::FireCellLoaded(Integer dataCol, Integer dataRow, Variant& value)
{
    if (OnCellLoaded)
        OnCellLoaded(this, dataCol, dataRow, value);
}

void TgdCustomGrid::FireDeleteRow(Integer dataRow, bool byUser)
{
    if (OnDeleteRow && EventsEnabled())
        OnDeleteRow(this, dataRow, byUser);
}

void TgdCustomGrid::FireInsertRow(Integer dataRow, bool byUser)
{
    if (OnInsertRow && EventsEnabled())
        OnInsertRow(this, dataRow, byUser);
}

// ---- printing -------------------------------------------------------------------------------------

void TgdBaseGrid::HandToGridReport(bool preview)
{
    // Raised as a plain Exception and not through GridError, so the message appears without the
    // grid's name in front.
    if (!GetGridReport())
        throw Exception("The grid requires a GridReport component to be associated to this grid to support printing !");
    if (preview)
        GetGridReport()->Preview(this);
    else
        GetGridReport()->Print(this);
}

void TgdCustomGrid::PrintGrid() { HandToGridReport(false); }

void TgdCustomGrid::PreviewGrid() { HandToGridReport(true); }

TgdCombo* TgdCustomGrid::CreateCombo() { return new TgdCombo(this); }

TgdComboDropDown* TgdCustomGrid::CreateComboGrid()
{
    TgdDropDownForm* form = GetDropDownForm();
    // The form becomes the list's component owner, while this grid becomes its owner grid. The
    // second link is the one GetOwnerBaseGrid answers, and through it the list's loaded cells
    // reach OnComboCellLoaded of this grid.
    auto* grid = new TgdComboGrid(form, this);
    grid->PlaceOn(form);
    return grid;
}

// ---- TgdComboGrid ----------------------------------------------------------------------------------

TgdComboGrid::TgdComboGrid(TComponent* AOwner, TgdBaseGrid* ownerGrid) : TgdCustomGrid(AOwner), ownerGrid_(ownerGrid)
{
}

TgdComboGrid::~TgdComboGrid()
{
    // The combo is told that its drop-down grid is going. A list that was never given a combo, or
    // whose combo was set back to nullptr, has nobody to tell.
    if (ownerCombo_)
        ownerCombo_->DropDownFreed();
}

// At run time a click in an owner's list takes the clicked row as the combo's value. The press
// decides, not the release: pressed on display row 3 the row is taken, pressed on the heading (0)
// nothing happens.
void TgdComboGrid::DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                               TgdClickPosition downPos, TgdClickPosition upPos)
{
    // An OnClickCell handler on the list replaces the taking of the row altogether. A list being
    // designed or without an owner grid behaves as a plain grid. Past this test ownerGrid_ is
    // therefore never nullptr.
    if (OnClickCell || !IsOwnersDropDownList()) {
        TgdCustomGrid::DoClickCell(colDown, rowDown, colUp, rowUp, downPos, upPos);
        return;
    }
    // A press on the heading takes nothing.
    if (GetMouseDownCell().Y > 0)
        ownerGrid_->AcceptDropDownClick();
}

void TgdComboGrid::PlaceOn(TgdDropDownForm* form)
{
    // Hidden before it gets its parent, so that the list does not show on the form until it is
    // dropped down.
    SetVisible(false);
    SetParent(form);
}

void TgdComboGrid::RestoreDefaults()
{
    // The combo settings are held in settings_, apart from the grid's own properties, so each half
    // is reset separately.
    settings_ = TgdComboGridSettings(this);
    ResetProperties(AllPropKinds());
}

void TgdComboGrid::UpdateDropDownSize(Integer cols, Integer rows) { FitListToSettings(cols, rows); }

void TgdComboGrid::AssignFrom(TgdComboDropDown* source)
{
    auto* other = dynamic_cast<TgdComboGrid*>(source);
    // A source that is nullptr or another kind of drop-down fails the cast and changes nothing;
    // assigning the list to itself is skipped too.
    if (!other || other == this)
        return;
    settings_ = other->settings_;
    // The last argument asks for the cell values as well, so the list takes over its rows'
    // contents along with their settings.
    AssignProperties(other, AllPropKinds(), true);
}

// ---- TgdCustomGridReport -----------------------------------------------------------------------------

TgdCustomGridReport::TgdCustomGridReport(TComponent* AOwner)
    : TComponent(AOwner), reportFont_(std::make_unique<TFont>()), picture_(std::make_unique<TPicture>()),
      margins_(std::make_unique<TgdReportPageMargins>())
{
}

// Defaulted here and not in the class, because the header only forward-declares TPicture and a
// unique_ptr needs the complete type to delete it.
TgdCustomGridReport::~TgdCustomGridReport() = default;
