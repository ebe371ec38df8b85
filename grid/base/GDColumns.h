// Column properties: one TgdCol per data column of a grid holds the column's own
// settings and keeps the grid in step when one of them is written (repaint, editor,
// current cell, visible-column list, selection, drop-downs). The grid resolves a cell's
// effective value from the cell, row, column and grid levels; a column stores only its
// own level. TgdGridCols is the grid's array of columns.
#pragma once

#include "grid/base/GDLevelCombo.h"
#include "grid/base/GDLevelFont.h"
#include "grid/base/GDPropIds.h"
#include "grid/base/GridHost.h"
#include "platform/rtti/Collection.h"

#include <memory>
#include <optional>
#include <vector>

class TFont;
class TBitmap;
class TgdNormalButton;
class TgdCombo;
class TStream;

// A level's date/time definition is replaced: the grid forgets its drop-down for it, and
// the grid's link moves from the old definition to the new one.
void ReplaceDateTimeDef(GridHost* grid, TgdDateTimeDefComponent*& field,
                        TgdDateTimeDefComponent* value, bool current);
// Reads the legacy "<prefix>Alignment" identifier and "<prefix>Align" flag of old
// streams into the alignment; changed runs after each value that changed it.
void DefineLegacyAlignment(TFiler* filer, const String& prefix, TgdLevelAlignment& alignment,
                           std::function<void()> changed);

class TgdCol : public TPersistent {
    TALO_CLASS(TgdCol, TPersistent)

public:
    explicit TgdCol(GridHost* grid);
    ~TgdCol() override;

    GridHost* GetGrid() const { return grid_; }
    Integer GetDisplayCol() const { return displayCol_; }
    // The data column shown at the column's display position.
    Integer GetDataCol() const;
    Integer GetCreationNumber() const { return creationNumber_; }

    // ---- published properties
    bool GetAllowGrayed() const { return allowGrayed_; }
    virtual void SetAllowGrayed(bool value);
    TgdButtonType GetButtonType() const { return buttonType_; }
    void SetButtonType(TgdButtonType value);
    String GetCheckBoxValues() const { return checkBoxValues_; }
    void SetCheckBoxValues(String value);
    TgdDateTimeDefComponent* GetDateTimeDef() const { return dateTimeDef_; }
    void SetDateTimeDef(TgdDateTimeDefComponent* value);
    TgdDrawOption GetCenterPicture() const { return centerPicture_; }
    void SetCenterPicture(TgdDrawOption value);
    TColor GetColor() const { return color_; }
    void SetColor(TColor value);
    TgdControlType GetControlType() const { return controlType_; }
    virtual void SetControlType(TgdControlType value);
    // Nothing when unchanged, at or below 0 or beyond the grid's Cols.
    void SetDisplayCol(Integer value);
    // The combo's style while the column has one.
    TgdDropDownStyle GetDropDownStyle() const;
    void SetDropDownStyle(TgdDropDownStyle value);
    // The column's own combo (nil while it uses the grid's).
    TgdCombo* GetCombo() const { return combo_.Own(); }
    // Makes the own combo when missing; the column no longer uses the grid's.
    TgdCombo* CreateCombo();
    // Takes a copy of the combo's settings (nil frees the own combo).
    void SetCombo(TgdCombo* value);
    String GetFieldName() const { return fieldName_; }
    virtual void SetFieldName(String value) { fieldName_ = value; }
    // Nil while the grid's font applies (see the .cpp for when a copy is kept).
    TFont* GetFont();
    void SetFont(TFont* value);
    // The heading text, or FieldName when it is empty.
    virtual String GetHeading() const;
    void SetHeading(String value);
    Integer GetAccelPos() const { return accelPos_; }
    TgdColHeadingButton GetHeadingButton() const { return headingButton_; }
    void SetHeadingButton(TgdColHeadingButton value);
    TFont* GetHeadingFont();
    void SetHeadingFont(TFont* value);
    TgdHorzAlignment GetHeadingHorzAlignment() const { return headingAlignment_.GetHorz(); }
    void SetHeadingHorzAlignment(TgdHorzAlignment value);
    bool GetHeadingParentFont() const { return heading_.GetParent(); }
    void SetHeadingParentFont(bool value);
    TgdVertAlignment GetHeadingVertAlignment() const { return headingVertAlignment_; }
    void SetHeadingVertAlignment(TgdVertAlignment value);
    TgdWordWrap GetHeadingWordWrap() const { return headingWordWrap_; }
    void SetHeadingWordWrap(TgdWordWrap value);
    TColor GetHeadingColor() const { return headingColor_; }
    void SetHeadingColor(TColor value);
    bool GetIs3D() const { return is3D_; }
    void SetIs3D(bool value);
    TgdDrawOption GetKeepAspectRatio() const { return keepAspectRatio_; }
    void SetKeepAspectRatio(TgdDrawOption value);
    String GetMaskName() const { return maskName_; }
    void SetMaskName(String value);
    Integer GetMaxLength() const { return maxLength_; }
    // Negative values become 0.
    virtual void SetMaxLength(Integer value);
    bool GetParentCombo() const { return combo_.GetParent(); }
    void SetParentCombo(bool value);
    bool GetParentFont() const { return font_.GetParent(); }
    void SetParentFont(bool value);
    virtual bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TgdDrawOption GetShrinkPicture() const { return shrinkPicture_; }
    void SetShrinkPicture(TgdDrawOption value);
    TgdSortPicture GetSortPicture() const { return sortPicture_; }
    void SetSortPicture(TgdSortPicture value);
    Double GetSpinIncrement() const { return spinIncrement_; }
    void SetSpinIncrement(Double value) { spinIncrement_ = value; }
    TgdSpinOptions GetSpinOptions() const { return spinOptions_; }
    void SetSpinOptions(TgdSpinOptions value) { spinOptions_ = value; }
    TgdDrawOption GetStretchPicture() const { return stretchPicture_; }
    void SetStretchPicture(TgdDrawOption value);
    virtual TgdHorzAlignment GetHorzAlignment() const { return alignment_.GetHorz(); }
    // The alignment given to the column itself (htaDefault when none), as against one it
    // takes from elsewhere: a record row's own alignment comes before the taken one.
    virtual TgdHorzAlignment GetOwnHorzAlignment() const { return GetHorzAlignment(); }
    virtual void SetHorzAlignment(TgdHorzAlignment value);
    TgdVertAlignment GetVertAlignment() const { return vertAlignment_; }
    void SetVertAlignment(TgdVertAlignment value);
    bool GetVisible() const { return visible_; }
    virtual void SetVisible(bool value);
    // The current width.
    Integer GetWidth() const { return width_; }
    // Sets the designed width and the current one.
    virtual void SetWidth(Integer value);
    TgdWordWrap GetWordWrap() const { return wordWrap_; }
    void SetWordWrap(TgdWordWrap value);
    bool GetPrintTotals() const { return printTotals_; }
    void SetPrintTotals(bool value) { printTotals_ = value; }

    // ---- legacy alignment pairs, kept in step with the horizontal alignments
    virtual TAlignment GetAlignment() const { return alignment_.GetAlignment(); }
    virtual void SetAlignment(TAlignment value);
    bool GetAlign() const { return alignment_.GetAlign(); }
    void SetAlign(bool value);
    TAlignment GetHeadingAlignment() const { return headingAlignment_.GetAlignment(); }
    bool GetHeadingAlign() const { return headingAlignment_.GetAlign(); }

    // ---- further operations
    Integer GetDesignWidth() const { return designWidth_; }
    // The current width only; the grid follows.
    void SetCurrentWidth(Integer value);
    // The grid moved the column to another display position.
    void TakeDisplayCol(Integer value) { displayCol_ = value; }
    // The grid's own width of the column's display position taken over quietly (and as
    // the designed width when design).
    void TakeWidth(Integer value, bool design)
    {
        width_ = value;
        if (design)
            designWidth_ = value;
    }
    void WidthChanged(Integer oldWidth);
    bool GetKeepFont() const { return keepFont_; }
    void SetKeepFont(bool value);
    // The grid's font changed: own copies that follow it are refreshed.
    void UpdateParentFont();
    void UpdateHeadingParentFont();
    bool GetSelected() const;
    void SetSelected(bool value);
    // Sets or removes the column's own cell button (a copy of the bitmap).
    void SetButton(TBitmap* bitmap, TColor transparentColor, Integer height, Integer width);
    TgdNormalButton* GetOwnButton() const { return ownButton_.get(); }
    Integer GetData() const { return data_; }
    void SetData(Integer value) { data_ = value; }
    TObject* GetObject() const { return object_; }
    void SetObject(TObject* value) { object_ = value; }

    // The widest one-line cell text over the visible rows (0 without rows).
    virtual Integer GetMaxTextWidth();
    // FieldName, else the heading, blanks written "_".
    String GetAttrName() const;
    // Whether the column's check-box values decide check states (a plain column: yes).
    virtual bool UsesCheckBoxValues() const { return true; }
    virtual bool CanEdit() const { return true; }
    virtual bool IsDefault();
    bool IsFullyDefault() { return IsDefault() && !ownButton_; }
    // Sets the named properties back to their defaults through their writers.
    virtual void ResetProps(TgdPropIdSet ids);
    // Every setting of the other column but its grid, position, creation number and
    // user data.
    virtual void CopyProperties(TgdCol* other);
    // The other column's grid and position, then its settings.
    void CopyFrom(TgdCol* other);
    void Assign(TPersistent* source) override;

    bool IsHeadingStored() const { return !heading_text_.empty(); }
    bool IsDisplayColStored() const { return GetDataCol() != displayCol_; }

protected:
    // Reads the legacy "Alignment"/"Align" and "HeadingAlignment"/"HeadingAlign" values
    // of old streams (never written).
    void DefineProperties(TFiler* filer) override;

private:
    friend class TgdGridCols;
    void FreeCombo();
    void FontChanged();
    void HeadingFontChanged();
    bool IsCurrent() const;
    // Repaints the column and moves the editor when the column is current.
    void PropChanged();

    GridHost* grid_;
    Integer displayCol_ = 0;
    TColor color_ = gdNoColor;
    TgdLevelFont font_{[this] { FontChanged(); }};
    TgdLevelAlignment alignment_;
    TgdVertAlignment vertAlignment_ = vtaDefault;
    TgdWordWrap wordWrap_ = wwDefault;
    String heading_text_;
    TgdControlType controlType_ = ctDefault;
    Integer width_ = 64;
    Integer designWidth_ = 64;
    bool visible_ = true;
    bool readOnly_ = false;
    bool is3D_ = false;
    TgdButtonType buttonType_ = btDefault;
    std::unique_ptr<TgdNormalButton> ownButton_;
    bool allowGrayed_ = false;
    TgdColHeadingButton headingButton_ = cbGrid;
    TgdLevelAlignment headingAlignment_;
    TgdVertAlignment headingVertAlignment_ = vtaDefault;
    TgdWordWrap headingWordWrap_ = wwDefault;
    TgdLevelFont heading_{[this] { HeadingFontChanged(); }};
    TColor headingColor_ = gdNoColor;
    TgdSortPicture sortPicture_ = spNone;
    Integer maxLength_ = 0;
    String fieldName_;
    Integer accelPos_ = 0;
    String maskName_;
    Integer creationNumber_ = 0;
    bool keepFont_ = false;
    TgdLevelCombo combo_;
    TgdDrawOption stretchPicture_ = dopDefault;
    TgdDrawOption shrinkPicture_ = dopDefault;
    TgdDrawOption centerPicture_ = dopDefault;
    TgdDrawOption keepAspectRatio_ = dopDefault;
    TgdSpinOptions spinOptions_ = AllSpinOptions();
    Double spinIncrement_ = 1.0;
    TgdDateTimeDefComponent* dateTimeDef_ = nullptr;
    String checkBoxValues_;
    TObject* object_ = nullptr;
    Integer data_ = 0;
    bool printTotals_ = false;
};

// The grid's columns by data column, entry 0 being the row bar's column.
class TgdGridCols : public TObject {
    TALO_CLASS(TgdGridCols, TObject)

public:
    TgdGridCols(Integer count, GridHost* grid);
    ~TgdGridCols() override;

    GridHost* GetGrid() const { return grid_; }
    Integer GetCount() const { return Integer(cols_.size()); }
    // A text finds by FieldName (nil when none); a number is range-checked through the
    // grid (raising, or nil while its range errors are off).
    TgdCol* GetCol(const Variant& index);
    TgdCol* GetCol(Integer index);
    // The first of columns 1..Count-1 whose FieldName matches in any case; nil when none.
    TgdCol* FindFieldName(const String& name) const;
    // Follows the grid's ColCount.
    void UpdateCount();
    // Moves n entries from one index to another; the vacated entries are cleared.
    void MoveEntries(Integer from, Integer to, Integer n);
    // Moves the entry at from to index to, the entries between shifting one place.
    void MoveEntry(Integer from, Integer to);

protected:
    virtual TgdCol* CreateCol();

private:
    void Resize(Integer count);
    GridHost* grid_;
    std::vector<TgdCol*> cols_;
    Integer created_ = 0;
};

// A collection of one item class bound to a grid: the column, row and cell property
// collections of the layout streams.
class TgdPropCollection : public TCollection {
    TALO_CLASS(TgdPropCollection, TCollection)

public:
    TgdPropCollection(GridHost* grid, TClass itemClass) : TCollection(itemClass), grid_(grid) {}
    GridHost* GetGrid() const { return grid_; }

private:
    GridHost* grid_;
};

// The "ColProperties" of a layout: one item per column. Items address columns by DataCol
// (the match mode, true at creation) or by FieldName.
class TgdColCollection : public TgdPropCollection {
    TALO_CLASS(TgdColCollection, TgdPropCollection)

public:
    explicit TgdColCollection(GridHost* grid);
    ~TgdColCollection() override;
    bool GetMatchByDataCol() const { return matchByDataCol_; }
    void SetMatchByDataCol(bool value) { matchByDataCol_ = value; }
    // The highest data column an item matched by field name may name: the column count
    // of the grid a layout was saved from where the layout gives it, else the most
    // columns any grid can hold.
    Integer GetDataColLimit() const;
    void SetDataColLimit(Integer value) { dataColLimit_ = value; }
    // Column 1 of a hidden grid that takes the values of unknown columns.
    TgdCol* ScratchCol();

private:
    bool matchByDataCol_ = true;
    std::optional<Integer> dataColLimit_;
    std::unique_ptr<GridHost> scratch_;
};

class TgdColItem : public TCollectionItem {
    TALO_CLASS(TgdColItem, TCollectionItem)

public:
    explicit TgdColItem(TCollection* collection) : TCollectionItem(collection) {}

    Integer GetDataCol() const { return dataCol_; }
    // Matching by DataCol, the item's column becomes the grid's column DataCol.
    void SetDataCol(Integer value);
    String GetFieldName() const { return fieldName_; }
    // Matching by FieldName, a found column is reset by the load-time ids and mapped from
    // DataCol; an unknown name reads into the scratch column and maps DataCol to 0.
    void SetFieldName(String value);
    // The item's column (the scratch column when none was set).
    TgdCol* GetCol();
    void SetCol(TgdCol* value);

private:
    TgdColCollection* Owner() const;
    TgdCol* col_ = nullptr;
    Integer dataCol_ = 0;
    String fieldName_;
};

// Publishes the column's properties for the streams and property copying.
void RegisterColumnProperties();
