// The plain grid: its value events, its owner-draw hook, its combos, and the drop-down
// grid of a combo.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDColumns.h"

#include "platform/core/Variant.h"

// ---- TgdCustomGrid ---------------------------------------------------------------------------------

void TgdCustomGrid::Paint()
{
    lastLoadedRow_ = -1;
    TgdBaseGrid::Paint();
}

void TgdCustomGrid::LoadCellValue(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type)
{
    Integer row = dataRow.AsInteger();
    if (row != lastLoadedRow_) {
        lastLoadedRow_ = row;
        DoRowLoaded(dataRow);
    }
    if (OnCellLoaded) {
        // Cell values cannot be read while the handler runs.
        SetInCellLoaded(true);
        try {
            OnCellLoaded(this, dataCol, row, value);
        } catch (...) {
            SetInCellLoaded(false);
            throw;
        }
        SetInCellLoaded(false);
    }
    if (VarIsEmpty(value))
        return;
    CheckCellValueType(type, value);
    if (type == ctText && !VarIsStr(value))
        value = ConvertCellValue(type, value);
}

bool TgdCustomGrid::PaintCell(TgdCellDrawRecord& cell, bool)
{
    if (!OnPaintCell || cell.DisplayCol == 0 || cell.DisplayRow < 0 || cell.CellRect.Width() <= 0)
        return false;
    TCanvas* canvas = GetCanvas();
    if (cell.DataRow > 0) {
        canvas->GetBrush()->SetColor(GetColor());
        canvas->SetFont(GetFont());
    } else {
        canvas->GetBrush()->SetColor(ColorAt(cell.DataCol, 0, false));
        canvas->SetFont(GetHeadingFont());
    }
    bool drawn = false;
    OnPaintCell(this, cell.DataCol, cell.DataRow, cell.CellRect, GetCellDrawState(cell.DisplayCol, cell.DisplayRow),
                drawn);
    return drawn;
}

void TgdCustomGrid::DoRowLoaded(const Variant& dataRow)
{
    if (OnRowLoaded && EventsEnabled())
        OnRowLoaded(this, dataRow.AsInteger());
}

void TgdCustomGrid::DoSpinIncrement(Integer dataCol, const Variant& dataRow, Integer spinButton, Variant& value,
                                    Integer& pos, Integer& len, bool& accept)
{
    if (OnSpinIncrement)
        OnSpinIncrement(this, dataCol, dataRow.AsInteger(), spinButton, value, pos, len, accept);
}

void TgdCustomGrid::DoGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info)
{
    if (OnGetDrawInfo)
        OnGetDrawInfo(this, dataCol, dataRow, info);
}

void TgdCustomGrid::PrintGrid()
{
    throw Exception("The grid requires a GridReport component to be associated to this grid to support printing !");
}

void TgdCustomGrid::PreviewGrid() { PrintGrid(); }

TgdCombo* TgdCustomGrid::CreateCombo() { return new TgdCombo(this); }

TgdComboDropDown* TgdCustomGrid::CreateComboGrid()
{
    TgdDropDownForm* form = GetDropDownForm();
    auto* grid = new TgdComboGrid(form, this);
    grid->PlaceOn(form);
    return grid;
}

// ---- TgdComboGrid ----------------------------------------------------------------------------------

TgdComboGrid::TgdComboGrid(TComponent* AOwner, TgdBaseGrid* ownerGrid) : TgdCustomGrid(AOwner), ownerGrid_(ownerGrid)
{
}

void TgdComboGrid::PlaceOn(TgdDropDownForm* form)
{
    SetVisible(false);
    SetParent(form);
}

void TgdComboGrid::RestoreDefaults()
{
    settings_ = TgdComboGridSettings(this);
    ResetProperties(AllPropKinds());
}

void TgdComboGrid::UpdateDropDownSize(Integer cols, Integer rows)
{
    if (!IsDropDownFitUnlocked())
        return;
    if (!IsDrawUnlocked()) {
        dropDownFitPending_ = true;
        return;
    }
    Integer width = GetRowBarOn() ? GetRowBarWidth() : 0;
    for (Integer display = 1, shown = 0; display <= GetCols() && shown < cols; ++display) {
        Integer w = GetColWidths(display);
        if (w > 0) {
            width += w;
            ++shown;
        }
    }
    Integer height = (GetHeadingOn() ? GetHeadingHeight() : 0) + rows * GetDefaultRowHeight();
    SetClientWidth(width);
    SetClientHeight(height);
}

void TgdComboGrid::AssignFrom(TgdComboDropDown* source)
{
    auto* other = dynamic_cast<TgdComboGrid*>(source);
    if (!other || other == this)
        return;
    settings_ = other->settings_;
    AssignProperties(other, AllPropKinds(), true);
}
