// Row properties: a TgdRow holds the settings of one data row and exists only while the
// row has a setting other than the default (row 0, the heading row, always has one).
// TgdGridRows is the grid's store of row objects with the data-row to display-row map
// and the row ids; TgdRowItem is an item of a layout's "RowProperties".
#pragma once

#include "grid/base/GDColumns.h"

#include <optional>

class TgdRow : public TPersistent {
    TALO_CLASS(TgdRow, TPersistent)

public:
    explicit TgdRow(GridHost* grid);
    ~TgdRow() override;

    GridHost* GetGrid() const { return grid_; }
    Integer GetDataRow() const { return dataRow_; }
    // The display position from the grid's row map; writing moves the row in the grid.
    Integer GetDisplayRow() const;
    void SetDisplayRow(Integer value);

    TgdButtonType GetButtonType() const { return buttonType_; }
    void SetButtonType(TgdButtonType value);
    TgdDateTimeDefComponent* GetDateTimeDef() const { return dateTimeDef_; }
    void SetDateTimeDef(TgdDateTimeDefComponent* value);
    TgdDrawOption GetCenterPicture() const { return centerPicture_; }
    void SetCenterPicture(TgdDrawOption value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    TgdControlType GetControlType() const { return controlType_; }
    void SetControlType(TgdControlType value);
    // The combo's style while the row has one.
    TgdDropDownStyle GetDropDownStyle() const { return combo_.GetStyle(); }
    void SetDropDownStyle(TgdDropDownStyle value);
    // The row's own combo (nil while it uses the grid's).
    TgdCombo* GetCombo() const { return combo_.Own(); }
    // Makes the own combo when missing; the row no longer uses the grid's.
    TgdCombo* CreateCombo();
    // Takes a copy of the combo's settings (nil frees the own combo).
    void SetCombo(TgdCombo* value);
    TFont* GetFont();
    void SetFont(TFont* value);
    Integer GetHeight() const { return height_; }
    // Sets the designed height and the current one.
    void SetHeight(Integer value);
    TgdHorzAlignment GetHorzAlignment() const { return alignment_.GetHorz(); }
    void SetHorzAlignment(TgdHorzAlignment value);
    bool GetIs3D() const { return is3D_; }
    void SetIs3D(bool value);
    TgdDrawOption GetKeepAspectRatio() const { return keepAspectRatio_; }
    void SetKeepAspectRatio(TgdDrawOption value);
    String GetMaskName() const { return maskName_; }
    void SetMaskName(String value);
    bool GetParentCombo() const { return combo_.GetParent(); }
    void SetParentCombo(bool value);
    bool GetParentFont() const { return font_.GetParent(); }
    void SetParentFont(bool value);
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TgdDrawOption GetShrinkPicture() const { return shrinkPicture_; }
    void SetShrinkPicture(TgdDrawOption value);
    Double GetSpinIncrement() const { return spinIncrement_; }
    void SetSpinIncrement(Double value) { spinIncrement_ = value; }
    TgdSpinOptions GetSpinOptions() const { return spinOptions_; }
    void SetSpinOptions(TgdSpinOptions value) { spinOptions_ = value; }
    TgdDrawOption GetStretchPicture() const { return stretchPicture_; }
    void SetStretchPicture(TgdDrawOption value);
    TgdVertAlignment GetVertAlignment() const { return vertAlignment_; }
    void SetVertAlignment(TgdVertAlignment value);
    bool GetVisible() const { return visible_; }
    void SetVisible(bool value);
    TgdWordWrap GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(TgdWordWrap value);

    TAlignment GetAlignment() const { return alignment_.GetAlignment(); }
    void SetAlignment(TAlignment value);
    bool GetAlign() const { return alignment_.GetAlign(); }
    void SetAlign(bool value);
    Integer GetDesignHeight() const { return designHeight_; }
    void SetCurrentHeight(Integer value);
    void HeightChanged(Integer oldHeight);
    bool GetKeepFont() const { return keepFont_; }
    virtual void SetKeepFont(bool value);
    void UpdateParentFont();

    virtual bool IsDefault();
    bool IsFullyDefault() { return IsDefault(); }
    virtual void ResetProps(TgdPropIdSet ids);
    // Every stored value of the other row but its grid and data row.
    virtual void CopyProperties(TgdRow* other);
    void CopyFrom(TgdRow* other);
    // Takes the other row's display position and settings, keeping the grid in step.
    void Assign(TPersistent* source) override;

    bool IsDisplayRowStored() const { return GetDisplayRow() != dataRow_; }

protected:
    void DefineProperties(TFiler* filer) override;

private:
    friend class TgdGridRows;
    bool IsCurrent() const;
    // Repaints the row and moves the editor when the row is current.
    void PropChanged();
    void FontChanged();
    void FreeCombo();

    GridHost* grid_;
    Integer dataRow_ = 0;
    TColor color_ = gdNoColor;
    TgdLevelFont font_{[this] { FontChanged(); }};
    TgdLevelAlignment alignment_;
    TgdVertAlignment vertAlignment_ = vtaDefault;
    TgdWordWrap wordWrap_ = wwDefault;
    Integer height_;
    Integer designHeight_;
    bool visible_ = true;
    bool readOnly_ = false;
    bool is3D_ = false;
    String maskName_;
    bool keepFont_ = false;
    TgdButtonType buttonType_ = btDefault;
    TgdLevelCombo combo_;
    TgdDrawOption stretchPicture_ = dopDefault;
    TgdDrawOption shrinkPicture_ = dopDefault;
    TgdDrawOption centerPicture_ = dopDefault;
    TgdDrawOption keepAspectRatio_ = dopDefault;
    TgdControlType controlType_ = ctDefault;
    TgdSpinOptions spinOptions_ = AllSpinOptions();
    Double spinIncrement_ = 1.0;
    TgdDateTimeDefComponent* dateTimeDef_ = nullptr;
};

// The grid's row objects, display map and ids by data row (0..Count-1).
class TgdGridRows : public TObject {
    TALO_CLASS(TgdGridRows, TObject)

public:
    TgdGridRows(Integer count, GridHost* grid);
    ~TgdGridRows() override;

    GridHost* GetGrid() const { return grid_; }
    Integer GetCount() const { return Integer(rows_.size()); }
    // Grows or shrinks to newCount entries: new rows get no object (row 0 always one),
    // the identity position and the next id.
    void Resize(Integer oldCount, Integer newCount);
    // Follows the grid's RowCount.
    void UpdateCount();
    // The display map, as the identity, when there is none yet.
    void CreateRowMap();
    bool HasRowMap() const { return map_.has_value(); }
    // Moves n entries of the objects, ids and (when present) the map; the vacated
    // object entries are cleared.
    void MoveEntries(Integer from, Integer to, Integer n);
    // Moves the entry at from to index to, the entries between shifting one place towards
    // from; every row object takes its new index as its data row.
    void MoveEntry(Integer from, Integer to);
    // Range-checked through the grid (raising, or nil while its range errors are off);
    // nil also for a row without an object.
    TgdRow* GetRow(Integer dataRow);
    Integer GetDisplayRow(Integer dataRow) const;
    // Ignored while there is no map.
    void SetDisplayRow(Integer dataRow, Integer displayRow);
    Integer GetRowKey(Integer dataRow) const { return ids_[size_t(dataRow)]; }
    // The row's object, created when missing with the heights of its display position.
    TgdRow* NeedRow(Integer dataRow);
    void FreeRow(Integer dataRow);
    // Frees the object of a row other than 0 when nothing in it differs from the default.
    void FreeIfDefault(Integer dataRow);
    // FreeIfDefault for every row: after a stream is read, what only moved a row leaves no
    // object behind (the row had none when it was written).
    void FreeDefaultRows();
    Integer GetRowHeight(Integer dataRow) const;
    // Stores the current height without notifying the grid; a default height on a row
    // without an object creates nothing.
    void SetRowHeight(Integer dataRow, Integer height);
    Integer GetDesignHeight(Integer dataRow) const;
    void SetDesignHeight(Integer dataRow, Integer height);
    // Makes the height the row's current one, keeping the grid in step.
    void ApplyRowHeight(Integer dataRow, Integer height);

protected:
    virtual TgdRow* CreateRow();

private:
    GridHost* grid_;
    std::vector<TgdRow*> rows_;
    std::optional<std::vector<Integer>> map_;
    std::vector<Integer> ids_;
    Integer nextId_ = 0;
};

// The published settings of one row as the grid hands them out: no storage of its own,
// every property reads and writes the grid's per-row settings of DataRow (an integer in
// the plain grid; the data-aware grid's row object keys rows its own way).
class TgdDesignRow : public TPersistent {
    TALO_CLASS(TgdDesignRow, TPersistent)

public:
    TgdDesignRow(GridHost* grid, const Variant& dataRow);
    ~TgdDesignRow() override;

    GridHost* GetGrid() const { return grid_; }
    const Variant& GetDataRow() const { return *dataRow_; }
    void SetDataRow(const Variant& value);

#define TALO_DESIGN_ROW_PROPERTY(Name, Type)                                                 \
    virtual Type Get##Name() const { return grid_->GetRow##Name(Row()); }                 \
    virtual void Set##Name(Type value) { grid_->SetRow##Name(Row(), value); }
    TALO_DESIGN_ROW_PROPERTY(Align, bool)
    TALO_DESIGN_ROW_PROPERTY(Alignment, TAlignment)
    TALO_DESIGN_ROW_PROPERTY(HorzAlignment, TgdHorzAlignment)
    TALO_DESIGN_ROW_PROPERTY(VertAlignment, TgdVertAlignment)
    TALO_DESIGN_ROW_PROPERTY(Color, TColor)
    TALO_DESIGN_ROW_PROPERTY(Font, TFont*)
    TALO_DESIGN_ROW_PROPERTY(ParentCombo, bool)
    TALO_DESIGN_ROW_PROPERTY(Height, Integer)
    TALO_DESIGN_ROW_PROPERTY(Is3D, bool)
    TALO_DESIGN_ROW_PROPERTY(MaskName, String)
    TALO_DESIGN_ROW_PROPERTY(ParentFont, bool)
    TALO_DESIGN_ROW_PROPERTY(ReadOnly, bool)
    TALO_DESIGN_ROW_PROPERTY(Selected, bool)
    TALO_DESIGN_ROW_PROPERTY(Visible, bool)
    TALO_DESIGN_ROW_PROPERTY(WordWrap, TgdWordWrap)
    TALO_DESIGN_ROW_PROPERTY(ButtonType, TgdButtonType)
    TALO_DESIGN_ROW_PROPERTY(KeepFont, bool)
    TALO_DESIGN_ROW_PROPERTY(StretchPicture, TgdDrawOption)
    TALO_DESIGN_ROW_PROPERTY(ShrinkPicture, TgdDrawOption)
    TALO_DESIGN_ROW_PROPERTY(CenterPicture, TgdDrawOption)
    TALO_DESIGN_ROW_PROPERTY(KeepAspectRatio, TgdDrawOption)
    TALO_DESIGN_ROW_PROPERTY(ControlType, TgdControlType)
    TALO_DESIGN_ROW_PROPERTY(SpinOptions, TgdSpinOptions)
    TALO_DESIGN_ROW_PROPERTY(SpinIncrement, Double)
    TALO_DESIGN_ROW_PROPERTY(DateTimeDef, TgdDateTimeDefComponent*)
    TALO_DESIGN_ROW_PROPERTY(DropDownStyle, TgdDropDownStyle)
    TALO_DESIGN_ROW_PROPERTY(Combo, TgdCombo*)
#undef TALO_DESIGN_ROW_PROPERTY
    virtual void CreateCombo() { grid_->AssignRowCombo(Row()); }
    virtual bool GetRowChanged() const { return grid_->GetRowChanged(Row()); }
    virtual void SetRowChanged(bool value) { grid_->SetRowChanged(Row(), value); }
    virtual Integer GetDisplayRow() const { return grid_->GetRowDisplayRow(Row()); }
    virtual void SetDisplayRow(Integer value) { grid_->SetRowDisplayRow(Row(), value); }
    virtual Integer GetRowId() const { return grid_->GetRowId(Row()); }

    // Only from a row object of the same class: this grid's row object takes the
    // source's; without one there, it is reset and freed when default.
    void Assign(TPersistent* source) override;

protected:
    virtual Integer Row() const;

private:
    GridHost* grid_;
    std::unique_ptr<Variant> dataRow_;
};

// An item of a layout's "RowProperties": the settings and position of one data row.
class TgdRowItem : public TCollectionItem {
    TALO_CLASS(TgdRowItem, TCollectionItem)

public:
    explicit TgdRowItem(TCollection* collection) : TCollectionItem(collection) {}
    ~TgdRowItem() override;

    Integer GetDataRow() const { return dataRow_; }
    // A streamed data row outside 0..Count-1 is rejected through the grid's range check;
    // its values are then read into a detached row and dropped.
    void SetDataRow(Integer value);
    Integer GetDisplayRow() const { return displayRow_; }
    void SetDisplayRow(Integer value);
    bool GetSelected() const;
    void SetSelected(bool value);
    TgdRow* GetRow();
    void SetRow(TgdRow* value);
    // The item of a row being written: its data row, display row and row object (nil
    // while all its settings are default).
    void Describe(Integer dataRow, Integer displayRow, TgdRow* row);

private:
    GridHost* Grid() const;
    TgdRow* row_ = nullptr;
    std::unique_ptr<TgdRow> detached_;
    Integer dataRow_ = 0;
    Integer displayRow_ = 0;
    bool valid_ = false;
};

void RegisterRowProperties();
