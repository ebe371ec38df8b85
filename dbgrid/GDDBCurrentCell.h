// The current cell of the data-aware grid. Bound, it stands for the current record's cell:
// its value is read from the record and its size measured there, also while the record is
// scrolled out of the window, a value set while the record is out of the window goes
// straight into the record, and its redraw brings the record into view. Unbound it is the
// plain grid's current cell.
#pragma once

#include "grid/base/GDCurrentCell.h"

class TgdCustomDBGrid;

class TgdDBCurrentCell : public TgdCurrentCell {
    TALO_CLASS(TgdDBCurrentCell, TgdCurrentCell)

public:
    explicit TgdDBCurrentCell(TgdCustomDBGrid* grid);

    void LoadValue() override;
    // Only while cells can be edited; 0 otherwise.
    Integer GetTextHeight() override;
    Integer GetTextLines() override;
    // False while the dataset is closed. With the current record out of the window the
    // value is written into the record and OnCellEdit fires; True when the edit could start.
    bool SetValue(const Variant& value, bool startEdit, bool redraw) override;
    // Nothing while the dataset is closed.
    void MoveToInsertRow(Integer dataCol) override;
    // Brings the current record (and the current column) into view, wherever the record is.
    void Redraw() override;
    // The current record's bookmark as a string when bound, else the current data row.
    Variant GetDataRowValue() const;

private:
    bool Bound() const;
    bool InView() const;

    TgdCustomDBGrid* dbGrid_;
};
