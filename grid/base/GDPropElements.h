// Sparse per-cell properties: a cell with at least one setting other than the default has
// a property element, kept in the grid's ordered cell property set by (DataCol, DataRow).
// Elements store every property by its id; the set creates an element on the first value
// other than the default, drops it when everything is default again and resets in bulk.
// TgdCell is the published view of one cell, TgdCellItem an item of a layout's
// "CellProperties".
#pragma once

#include "grid/base/GDColumns.h"
#include "grid/base/GDLevelCombo.h"
#include "grid/base/GDSetLib.h"

class TgdCustomElement : public TgdSetElement {
    TALO_CLASS(TgdCustomElement, TgdSetElement)

public:
    explicit TgdCustomElement(GridHost* grid) : grid_(grid) {}
    GridHost* GetGrid() const { return grid_; }

    // The value of a property id (sub selects a picture option); Unassigned for ids the
    // element has no field for.
    virtual Variant GetValue(Integer id, Integer sub) const = 0;
    virtual void SetValue(const Variant& value, Integer id, Integer sub) = 0;
    virtual void CopyFrom(const TgdCustomElement* /*other*/) {}
    virtual void Assign(const TgdCustomElement* /*other*/) {}
    virtual bool IsDefault() const = 0;

protected:
    GridHost* grid_;
};

class TgdCustomPropElement : public TgdCustomElement {
    TALO_CLASS(TgdCustomPropElement, TgdCustomElement)

public:
    explicit TgdCustomPropElement(GridHost* grid);
    ~TgdCustomPropElement() override;

    Variant GetValue(Integer id, Integer sub) const override;
    void SetValue(const Variant& value, Integer id, Integer sub) override;
    // Every setting of the other element but KeepFont and the user data and object.
    void CopyFrom(const TgdCustomElement* other) override;
    void Assign(const TgdCustomElement* other) override;
    bool IsDefault() const override;

    // Copies the font into the own font (nil drops it) and follows the parent exactly
    // when there is none.
    virtual void SetElementFont(TFont* value);
    virtual void SetParentFont(bool value);
    virtual void UpdateParentFont();
    // Frees the own font when the element follows its parent.
    void DropParentFont();
    // Copies the font quietly: no change notice and no ParentFont change.
    void SetFont(TFont* value);
    TFont* GetOwnFont() const { return font_.Own(); }
    // The font to stream or draw with, by the rules of TgdLevelFont::Read.
    TFont* ReadFont(bool saving, bool loading) { return font_.Read(grid_->GetFont(), keepFont_, saving, loading); }
    bool GetParentFont() const { return font_.GetParent(); }
    bool GetKeepFont() const { return keepFont_; }
    void SetKeepFont(bool value) { keepFont_ = value; }
    // The own combo's style while there is one; writing passes it on.
    TgdDropDownStyle GetDropDownStyle() const { return combo_.GetStyle(); }
    void SetDropDownStyle(TgdDropDownStyle value) { combo_.SetStyle(value); }
    TgdCombo* GetCombo() const { return combo_.Own(); }
    // Has the grid make the own combo when there is none (ParentCombo then goes off).
    virtual TgdCombo* CreateCombo();

protected:
    // The own font was changed from outside (the level no longer follows its parent).
    virtual void Changed() {}
    // A cell's own combo, its drop-down's columns as wide as the cell's column (+ 10) when
    // dataCol names a column; an existing combo is left as it is.
    TgdCombo* CreateCellCombo(Integer dataCol);
    TgdLevelFont font_{[this] { Changed(); }};

private:
    // The grid forgets its drop-down for the own combo, which goes.
    void FreeCombo();

    TColor color_ = gdNoColor;
    TgdLevelAlignment alignment_;
    TgdVertAlignment vertAlignment_ = vtaDefault;
    bool is3D_ = false;
    bool readOnly_ = false;
    TgdWordWrap wordWrap_ = wwDefault;
    TgdButtonType buttonType_ = btDefault;
    TgdReadOnly cellReadOnly_ = roDefault;
    String maskName_;
    bool keepFont_ = false;
    TgdLevelCombo combo_;
    TgdDrawOption pictures_[4] = {dopDefault, dopDefault, dopDefault, dopDefault};
    TgdControlType controlType_ = ctDefault;
    TgdSpinOptions spinOptions_ = AllSpinOptions();
    Double spinIncrement_ = 1.0;
    TgdDateTimeDefComponent* dateTimeDef_ = nullptr;
    Integer data_ = 0;
    TObject* object_ = nullptr;
};

// The element of one cell, ordered by DataRow, then DataCol.
class TgdCellElement : public TgdCustomPropElement {
    TALO_CLASS(TgdCellElement, TgdCustomPropElement)

public:
    TgdCellElement(GridHost* grid, Integer dataCol, Integer dataRow);
    ~TgdCellElement() override;

    Integer GetDataCol() const { return dataCol_; }
    Integer GetDataRow() const { return dataRow_; }
    // Re-keys the element; the caller keeps the set ordered.
    void SetCell(Integer dataCol, Integer dataRow);

    Byte CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const override;
    // The key is (DataCol, DataRow).
    Byte CompareKey(const TgdCustomSet* set, const TgdKeyList& key) const override;
    void Assign(const TgdCustomElement* other) override;
    void SetParentFont(bool value) override;
    // Takes the font the grid resolves for the cell.
    void UpdateParentFont() override;
    // The drop-down's column width follows the cell's column.
    TgdCombo* CreateCombo() override;

protected:
    void Changed() override;

private:
    Integer dataCol_, dataRow_;
};

class TgdCustomPropSet : public TgdObjectSet {
    TALO_CLASS(TgdCustomPropSet, TgdObjectSet)

public:
    explicit TgdCustomPropSet(GridHost* grid) : grid_(grid) {}
    GridHost* GetGrid() const { return grid_; }

    TgdCustomPropElement* FindElement(const TgdKeyList& key) const;
    // The element of the key, created and added when missing.
    TgdCustomPropElement* NeedElement(const TgdKeyList& key);
    // Sets one property of the element (created for the key when missing and the value
    // is not the default; removed when it becomes default). False when nothing changed.
    virtual bool SetElementValue(const TgdKeyList& key, bool repaint, Integer sub, Integer id,
                                 const Variant& value, TgdCustomPropElement*& element);
    // Sets the KeepFont flag the same way.
    virtual void SetElementFlag(const TgdKeyList& key, bool flag, TgdCustomPropElement*& element);
    // The named properties back to their defaults; the element may go.
    void ResetElementProps(TgdCustomPropElement*& element, TgdPropIdSet ids, bool repaint);
    void ResetProps(TgdPropIdSet ids, bool repaint);

protected:
    // While the set is assigned from another, each node gets a new element of this set's
    // grid copied from the source's, so that two sets never share elements.
    TgdSetNode* CreateNode(const void* value) override;
    virtual TgdCustomPropElement* CreateElementCopy(const TgdCustomPropElement* source) = 0;
    virtual TgdCustomPropElement* CreateElement(const TgdKeyList& key) = 0;
    virtual void AddElement(TgdCustomPropElement* element) { Add(element); }
    virtual void RemoveElement(TgdCustomPropElement* element) = 0;
    // Removes the element when it is default and answers whether it was.
    virtual bool RemoveIfDefault(TgdCustomPropElement* element) = 0;

    GridHost* grid_;
};

class TgdCellPropSet : public TgdCustomPropSet {
    TALO_CLASS(TgdCellPropSet, TgdCustomPropSet)

public:
    using TgdCustomPropSet::TgdCustomPropSet;
    ~TgdCellPropSet() override;

    TgdCellElement* FindCell(Integer dataCol, Integer dataRow) const;
    // The cell's element, created and added when missing.
    TgdCellElement* NeedCell(Integer dataCol, Integer dataRow);
    bool SetElementValue(const TgdKeyList& key, bool repaint, Integer sub, Integer id,
                         const Variant& value, TgdCustomPropElement*& element) override;
    void SetElementFlag(const TgdKeyList& key, bool flag, TgdCustomPropElement*& element) override;
    // Repaints the cell (deferred: only unless repainting is held off); at the current
    // cell the editor follows.
    void RepaintCell(Integer dataCol, Integer dataRow, bool deferred);

protected:
    TgdCustomPropElement* CreateElementCopy(const TgdCustomPropElement* source) override;
    TgdCustomPropElement* CreateElement(const TgdKeyList& key) override;
    void AddElement(TgdCustomPropElement* element) override;
    void RemoveElement(TgdCustomPropElement* element) override;
    bool RemoveIfDefault(TgdCustomPropElement* element) override;
};

// The key of a cell element.
TgdKeyList CellKey(Integer dataCol, Integer dataRow);
// The ids whose repaint may be held off by the grid.
bool IsDeferredCellProp(Integer id);

// The published settings of one cell: no storage of its own, every property reads and
// writes the grid's per-cell settings.
class TgdCell : public TPersistent {
    TALO_CLASS(TgdCell, TPersistent)

public:
    TgdCell(GridHost* grid, const Variant& dataRow, Integer dataCol);
    ~TgdCell() override;

    GridHost* GetGrid() const { return grid_; }
    Integer GetDataCol() const { return dataCol_; }
    const Variant& GetDataRow() const { return *dataRow_; }
    void SetPosition(Integer dataCol, const Variant& dataRow);

#define TALO_CELL_PROPERTY(Name, Type, Getter)                                                 \
    virtual Type Get##Name() const { return grid_->Getter(dataCol_, Row()); }              \
    virtual void Set##Name(Type value) { grid_->SetCell##Name(dataCol_, Row(), value); }
    TALO_CELL_PROPERTY(Color, TColor, GetCellColor)
    TALO_CELL_PROPERTY(ControlType, TgdControlType, GetCellOwnControlType)
    TALO_CELL_PROPERTY(SpinOptions, TgdSpinOptions, GetCellSpinOptions)
    TALO_CELL_PROPERTY(SpinIncrement, Double, GetCellSpinIncrement)
    TALO_CELL_PROPERTY(Font, TFont*, GetCellFont)
    TALO_CELL_PROPERTY(ParentFont, bool, GetCellParentFont)
    TALO_CELL_PROPERTY(Alignment, TAlignment, GetCellAlignment)
    TALO_CELL_PROPERTY(Align, bool, GetCellAlign)
    TALO_CELL_PROPERTY(HorzAlignment, TgdHorzAlignment, GetCellHorzAlignment)
    TALO_CELL_PROPERTY(VertAlignment, TgdVertAlignment, GetCellVertAlignment)
    TALO_CELL_PROPERTY(Is3D, bool, GetCellIs3D)
    TALO_CELL_PROPERTY(WordWrap, TgdWordWrap, GetCellWordWrap)
    TALO_CELL_PROPERTY(ButtonType, TgdButtonType, GetCellButtonType)
    TALO_CELL_PROPERTY(DropDownStyle, TgdDropDownStyle, GetCellDropDownStyle)
    TALO_CELL_PROPERTY(ReadOnly, TgdReadOnly, GetCellReadOnly)
    TALO_CELL_PROPERTY(MaskName, String, GetCellMaskName)
    TALO_CELL_PROPERTY(ParentCombo, bool, GetCellParentCombo)
    TALO_CELL_PROPERTY(StretchPicture, TgdDrawOption, GetCellStretchPicture)
    TALO_CELL_PROPERTY(ShrinkPicture, TgdDrawOption, GetCellShrinkPicture)
    TALO_CELL_PROPERTY(CenterPicture, TgdDrawOption, GetCellCenterPicture)
    TALO_CELL_PROPERTY(KeepAspectRatio, TgdDrawOption, GetCellKeepAspectRatio)
    TALO_CELL_PROPERTY(DateTimeDef, TgdDateTimeDefComponent*, GetCellDateTimeDef)
    TALO_CELL_PROPERTY(Combo, TgdCombo*, GetCellOwnCombo)
#undef TALO_CELL_PROPERTY
    virtual void CreateCombo() { grid_->AssignCellCombo(dataCol_, Row()); }
    // Kept on the cell property set: False without an element.
    virtual bool GetKeepFont() const;
    virtual void SetKeepFont(bool value);

    // From another cell: every published setting but the fonts, then KeepFont,
    // ParentFont and, when the source has its own, the font.
    void Assign(TPersistent* source) override;

protected:
    virtual Integer Row() const;
    // The cell's own combo as the binary "Combo", written for a combo button.
    void DefineProperties(TFiler* filer) override;

private:
    GridHost* grid_;
    Integer dataCol_;
    std::unique_ptr<Variant> dataRow_;
};

// A layout's "CellProperties": items share one cell object, except while the grid is read,
// when each item has its own.
class TgdCellCollection : public TgdPropCollection {
    TALO_CLASS(TgdCellCollection, TgdPropCollection)

public:
    TgdCellCollection(GridHost* grid, TClass itemClass);
    ~TgdCellCollection() override;
    virtual TgdCell* CreateCell(GridHost* grid);
    // Nothing here (the data-aware collection applies its items afterwards).
    virtual void ApplyToGrid() {}
    TgdCell* GetSharedCell();

private:
    std::unique_ptr<TgdCell> shared_;
};

class TgdCellItem : public TCollectionItem {
    TALO_CLASS(TgdCellItem, TCollectionItem)

public:
    explicit TgdCellItem(TCollection* collection);
    ~TgdCellItem() override;

    Integer GetDataCol() const { return dataCol_; }
    void SetDataCol(Integer value) { dataCol_ = value; }
    Integer GetDataRow() const { return dataRow_; }
    void SetDataRow(Integer value) { dataRow_ = value; }
    // The item's cell, pointed at its DataCol and DataRow.
    TgdCell* GetCell();
    void SetCell(TgdCell* value) { GetCell()->Assign(value); }
    bool OwnsCell() const { return own_ != nullptr; }

private:
    std::unique_ptr<TgdCell> own_;
    TgdCell* cell_ = nullptr;
    Integer dataCol_ = 0, dataRow_ = 0;
};

void RegisterCellProperties();
