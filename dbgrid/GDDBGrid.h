// The data-aware grid: the grid control bound to a dataset through a data link. While a
// DataSource is assigned the grid is data-bound: its data rows 1..n are the rows of a
// window of records kept by a record source (the data link's buffer), its columns are
// bound to the dataset's fields through field adapters, and outside the grid a row is
// named by its record's bookmark as a string Variant (or by the record id OnGetRecordID
// gives). Unbound, it behaves as the plain grid, rows being Integers.
//
// Sources by topic: GDDBGrid (creation, binding, columns, row count, record ids, data
// source switching, assignment), GDDBColumns (the data link, data columns and the field
// list), GDDBGridSync (the current record, the data-link reactions and the
// record-dependent window messages), GDDBGridCells (reading and painting record cells),
// GDDBGridEvents (the event dispatchers), GDDBGridPublish (the published properties),
// GDDBGridEngine (moving and scrolling through the engine source).
#pragma once

#include "dbgrid/GDDBEngineSource.h"
#include "dbgrid/GDDBFields.h"
#include "dbgrid/GDDBRecordSource.h"
#include "dbgrid/GDDBSelection.h"
#include "dbgrid/GDDBTypes.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDLayoutStream.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"
#include "grid/control/GDGrid.h"

#include "platform/data/DataSet.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class TgdCustomDBGrid;
class TgdDBCol;
class TgdDBComboGrid;
class TBitmap;

// ---- the events; rows are DataRow Variants ----------------------------------------------------------
using TgdDBButtonEvent = TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow)>;
using TgdDBSpinButtonEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, Integer SpinButton)>;
using TgdDBSpinRepeatEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, Integer Count, Integer SpinButton)>;
using TgdDBSpinIncrementEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, Integer SpinButton, Variant& Value,
                Integer& Pos, Integer& Len, bool& Accept)>;
using TgdDBClickCellEvent =
    TEvent<void(TObject* Sender, Integer DataColDown, const Variant& DataRowDown, Integer DataColUp,
                const Variant& DataRowUp, TgdClickPosition DownPos, TgdClickPosition UpPos)>;
using TgdDBDblClickCellEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, TgdClickPosition Pos)>;
using TgdDBCellEditEvent = TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, bool ByUser)>;
using TgdDBCellEditingEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, bool& Cancel)>;
using TgdDBRowEditingEvent = TEvent<void(TObject* Sender, const Variant& DataRow, bool& Cancel)>;
using TgdDBShowEditorEvent = TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, bool& Cancel)>;
using TgdDBUndoCellEditEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, bool ByUser, bool& Cancel)>;
using TgdDBUndoRowEditEvent = TEvent<void(TObject* Sender, const Variant& DataRow, bool ByUser, bool& Cancel)>;
using TgdDBCellChangedEvent = TEvent<void(TObject* Sender, Integer OldCol, Integer NewCol, const Variant& OldRow,
                                          const Variant& NewRow)>;
using TgdDBRowChangedEvent = TEvent<void(TObject* Sender, const Variant& OldRow, const Variant& NewRow)>;
using TgdDBRowLoadedEvent = TEvent<void(TObject* Sender, const Variant& DataRow)>;
using TgdDBCellLoadedEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, Variant& Value)>;
using TgdDBPaintCellEvent = TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow,
                                        const TRect& ARect, Integer State, bool& Cancel)>;
using TgdDBGetDrawInfoEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, TgdDrawInfo& DrawInfo)>;
using TgdDBTopLeftChangedEvent = TEvent<void(TObject* Sender, Integer OldCol, const Variant& OldRow,
                                             Integer NewCol, const Variant& NewRow, bool ByUser)>;
using TgdDBInvalidCellValueEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, bool& Accept)>;
using TgdDBInvalidCellEditEvent = TEvent<void(TObject* Sender, const String& Keys, Integer DataCol,
                                              const Variant& DataRow, bool& Accept)>;
using TgdDBComboCellEvent =
    TEvent<void(TObject* Sender, TgdBaseGrid* Combo, Integer DataCol, const Variant& DataRow)>;
using TgdDBComboCellLoadedEvent =
    TEvent<void(TObject* Sender, TgdBaseGrid* Combo, Integer DataCol, const Variant& DataRow, Variant& Value)>;
using TgdDBComboGetValueEvent =
    TEvent<void(TObject* Sender, TgdBaseGrid* Combo, Integer GridDataCol, const Variant& GridDataRow,
                const Variant& ComboDataRow, Variant& Value)>;
using TgdDBDateTimeCellEvent = TEvent<void(TObject* Sender, TgdDateTimeDefComponent* DateTimeDef, Integer DataCol,
                                           const Variant& DataRow)>;
using TgdDBDateTimeGetValueEvent = TEvent<void(TObject* Sender, TgdDateTimeDefComponent* DateTimeDef,
                                               Integer DataCol, const Variant& DataRow, Variant& Value)>;
using TgdDBDeleteRowEvent = TEvent<void(TObject* Sender, const Variant& DataRow, bool ByUser)>;
using TgdDBInsertRowEvent = TEvent<void(TObject* Sender, const Variant& DataRow, bool ByUser)>;
using TgdDBUpdateFieldEvent =
    TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, Variant& Value, bool& Cancel)>;
using TgdDBGetRecordIDEvent = TEvent<void(TObject* Sender, const Variant& DataRow, Variant& RecordID)>;
using TgdDBCompareRecordIDEvent =
    TEvent<void(TObject* Sender, const Variant& RecordID1, const Variant& RecordID2, Integer& CompRes)>;
// State: the scan's progress state as record selection reports it: a scan begins, records
// are collected (once per record), the selection is filled from the collected list (once
// per bookmark), the scan ended (Count: the bookmarks collected, 0 when cancelled).
enum : Integer { scanBegin = 0, scanCollect = 1, scanFill = 2, scanEnd = 3 };
using TgdDBScanRecordsEvent =
    TEvent<void(TObject* Sender, bool ScanAll, Integer State, Integer Count, bool& Cancel)>;
using TgdDBPrintRowEvent = TEvent<void(TObject* Sender, const Variant& DataRow, bool& Cancel)>;
using TgdDBPrintCellEvent = TEvent<void(TObject* Sender, Integer DataCol, const Variant& DataRow, bool& Cancel)>;

// ---- the data link -------------------------------------------------------------------------------------

// Forwards every notification to the grid, and keeps the field map: for each column
// (designed columns) or each field (default columns) the index of its field.
class TgdGridDataLink : public TDataLink {
    TALO_CLASS(TgdGridDataLink, TDataLink)

public:
    explicit TgdGridDataLink(TgdCustomDBGrid* grid) : grid_(grid) {}

    TgdCustomDBGrid* GetGrid() const { return grid_; }
    // Binds the link to a data source; a derived link may refuse by raising.
    virtual void BindDataSource(TDataSource* source) { SetDataSource(source); }

    // Appends the field (looked up by name when not given: FindField with sparse fields,
    // else FieldByName, which raises for an unknown name); -1 for no field.
    bool AddFieldMapping(const String& name, TField* field);
    void ClearFieldMapping();
    TField* GetMappedField(Integer index) const;
    Integer GetFieldCount() const { return Integer(fieldMap_.size()); }
    bool GetSparseFields() const { return sparseFields_; }
    void SetSparseFields(bool value) { sparseFields_ = value; }
    bool InUpdateData() const { return inUpdateData_; }

protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void DataSetChanged() override;
    void DataSetScrolled(Integer Distance) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    TgdCustomDBGrid* grid_;
    std::vector<Integer> fieldMap_;
    bool sparseFields_ = false;
    bool inUpdateData_ = false;
};

// ---- data columns ----------------------------------------------------------------------------------------

// Bits of TgdDBCol's AssignedValues: the properties set on the column itself, which then
// no longer follow the field.
enum : Byte {
    avAlignment = 1,
    avWidth = 2,
    avVisible = 4,
    avMaxLength = 8,
    avControlType = 16,
    avAllowGrayed = 32
};

// A column that can be bound to a field of the grid's dataset by FieldName.
class TgdDBCol : public TgdCol {
    TALO_CLASS(TgdDBCol, TgdCol)

public:
    explicit TgdDBCol(GridHost* grid) : TgdCol(grid) {}
    ~TgdDBCol() override;

    TgdDBField* GetFieldAdapter() const { return adapter_; }
    TField* GetField() const;
    Byte GetAssignedValues() const { return assignedValues_; }
    void SetAssignedValues(Byte value) { assignedValues_ = value; }

    // Binds the field's adapter (from the grid's field list); false when already bound.
    bool BindField(TField* field);
    // Drops the adapter; clearName also clears FieldName unless the columns are designed.
    void UnbindField(bool clearName);
    void SetFieldName(String value) override;

    // Heading: the own one, else the field's DisplayLabel, else FieldName.
    String GetHeading() const override;
    TAlignment GetAlignment() const override;
    TgdHorzAlignment GetHorzAlignment() const override;
    // htaDefault while the alignment follows the field.
    TgdHorzAlignment GetOwnHorzAlignment() const override;
    // Read-only also when the field is.
    bool GetReadOnly() const override;
    void SetAlignment(TAlignment value) override;
    void SetHorzAlignment(TgdHorzAlignment value) override;
    void SetWidth(Integer value) override;
    void SetVisible(bool value) override;
    void SetMaxLength(Integer value) override;
    void SetControlType(TgdControlType value) override;
    void SetAllowGrayed(bool value) override;
    // Integer and Boolean fields bring their own check values.
    bool UsesCheckBoxValues() const override;
    bool IsDefault() override;
    void CopyProperties(TgdCol* other) override;
    void ResetProps(TgdPropIdSet ids) override;
    bool IsLookupColumn() const;
    // The data source of the column's combo list: nil without a combo, and writing it
    // without a combo does nothing.
    TDataSource* GetComboDatasource() const;
    void SetComboDatasource(TDataSource* value);
    // The widest cell text of the column over every record of an open dataset (0 while
    // it is closed); the grid's top row and current record come back afterwards.
    Integer GetMaxTextWidth() override;

    // The field's values for the properties not set on the column.
    void ApplyFieldDefaults();
    void ApplyDefaultWidth();
    // The field's display width and visibility, where the column's own do not decide.
    void ApplyDefaultLayout();
    void ApplyDefaultAllowGrayed();
    // The field's DisplayWidth in the column's font: (W - O) * DisplayWidth + O + 6 with
    // W the width of "0" and O the overhang, at least the heading + 6 while it is shown.
    Integer DefaultWidth();

protected:
    void DefineProperties(TFiler* filer) override;

private:
    TgdCustomDBGrid* DBGrid() const;
    void ReadAssignedValues(TReader* reader);
    void WriteAssignedValues(TWriter* writer);
    // Writes through the base writer without marking the property as set.
    template <class F>
    void Quietly(Byte bit, F write);
    void AlignmentChanged(TgdHorzAlignment before);

    TgdDBField* adapter_ = nullptr;
    Byte assignedValues_ = 0;
};

// The grid's field adapters, one per dataset field in field order; owns them.
// The data-aware grid's column list: its columns are data columns.
class TgdDBGridCols : public TgdGridCols {
public:
    explicit TgdDBGridCols(GridHost* grid) : TgdGridCols(0, grid) { UpdateCount(); }

    // The first column (from data column 1 on) bound to the field; nil when none is.
    TgdDBCol* ColOfField(TField* field);
    // Setting the hold changes nothing else; releasing it binds the columns to the
    // dataset's fields again and reports the field layout change.
    bool GetHold() const { return hold_; }
    void SetHold(bool value);

protected:
    TgdCol* CreateCol() override { return new TgdDBCol(GetGrid()); }

private:
    bool hold_ = false;
};

class TgdFieldList {
public:
    explicit TgdFieldList(TgdCustomDBGrid* grid) : grid_(grid) {}
    ~TgdFieldList() { Clear(); }
    TgdFieldList(const TgdFieldList&) = delete;
    TgdFieldList& operator=(const TgdFieldList&) = delete;

    // One adapter per field while the dataset is open or has persistent fields.
    void Rebuild();
    void Clear();
    Integer Count() const { return Integer(items_.size()); }
    TgdDBField* Item(Integer index) const { return items_[size_t(index)].get(); }
    TgdDBField* FindByName(const String& name) const;
    Integer IndexOfField(TField* field) const;

private:
    TgdCustomDBGrid* grid_;
    std::vector<std::unique_ptr<TgdDBField>> items_;
};

// ---- record-keyed row and cell settings ------------------------------------------------------------------

class TgdCustomPropElement;
class TgdDBRowElement;
class TgdDBCellElement;
class TgdDBRowPropSet;
class TgdDBCellPropSet;

// A setting's value as the property elements keep it (by property id), and back.
template <class T>
Variant ToPropVariant(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return Variant(Integer(HandleOf(value)));
    else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, String> || std::is_same_v<T, Double>)
        return Variant(value);
    else if constexpr (TaloIsSet<T>::value)
        return Variant(Integer(value.Mask()));
    else
        return Variant(Integer(value));
}

template <class T>
T FromPropVariant(const Variant& value)
{
    if constexpr (std::is_pointer_v<T>)
        return VarIsEmpty(value) ? nullptr
                                 : dynamic_cast<T>(ObjectOf(Cardinal(value.AsInteger())));
    else if constexpr (std::is_same_v<T, bool>)
        return value.AsBoolean();
    else if constexpr (std::is_same_v<T, String>)
        return value.AsString();
    else if constexpr (std::is_same_v<T, Double>)
        return value.AsDouble();
    else if constexpr (TaloIsSet<T>::value)
        return T::FromMask(uint64_t(value.AsInteger()));
    else
        return T(value.AsInteger());
}

// The row settings a bound grid keeps per record, read for a display row through the grid's
// per-row accessors: name, type, property id and sub-index. Read-only, height and
// visibility are answered apart (see TgdCustomDBGrid).
#define TALO_DB_ROW_SETTINGS(X)                                                                                \
    X(Color, TColor, piColor, 0)                                                                               \
    X(Font, TFont*, piFont, 0)                                                                                 \
    X(ParentFont, bool, piParentFont, 0)                                                                       \
    X(Alignment, TAlignment, piAlignment, 0)                                                                   \
    X(Align, bool, piAlign, 0)                                                                                 \
    X(HorzAlignment, TgdHorzAlignment, piHorzAlignment, 0)                                                     \
    X(VertAlignment, TgdVertAlignment, piVertAlignment, 0)                                                     \
    X(ButtonType, TgdButtonType, piButtonType, 0)                                                              \
    X(WordWrap, TgdWordWrap, piWordWrap, 0)                                                                    \
    X(Is3D, bool, piIs3D, 0)                                                                                   \
    X(MaskName, String, piMaskName, 0)                                                                         \
    X(ParentCombo, bool, piParentCombo, 0)                                                                     \
    X(StretchPicture, TgdDrawOption, piPictureOptions, 1)                                                      \
    X(ShrinkPicture, TgdDrawOption, piPictureOptions, 2)                                                       \
    X(CenterPicture, TgdDrawOption, piPictureOptions, 3)                                                       \
    X(KeepAspectRatio, TgdDrawOption, piPictureOptions, 4)                                                     \
    X(ControlType, TgdControlType, piControlType, 0)                                                           \
    X(SpinOptions, TgdSpinOptions, piSpinOptions, 0)                                                           \
    X(SpinIncrement, Double, piSpinIncrement, 0)                                                               \
    X(DateTimeDef, TgdDateTimeDefComponent*, piDateTimeDef, 0)                                                 \
    X(DropDownStyle, TgdDropDownStyle, piDropDownStyle, 0)                                                     \
    X(Combo, TgdCombo*, piCombo, 0)

// The settings a record's row or cell publishes (streamed in a bound layout).
#define TALO_DB_PUBLISHED_SETTINGS(X)                                                                          \
    X(Color, TColor, piColor, 0)                                                                               \
    X(HorzAlignment, TgdHorzAlignment, piHorzAlignment, 0)                                                     \
    X(VertAlignment, TgdVertAlignment, piVertAlignment, 0)                                                     \
    X(WordWrap, TgdWordWrap, piWordWrap, 0)                                                                    \
    X(Is3D, bool, piIs3D, 0)                                                                                   \
    X(ButtonType, TgdButtonType, piButtonType, 0)                                                              \
    X(ControlType, TgdControlType, piControlType, 0)                                                           \
    X(DropDownStyle, TgdDropDownStyle, piDropDownStyle, 0)                                                     \
    X(MaskName, String, piMaskName, 0)                                                                         \
    X(SpinOptions, TgdSpinOptions, piSpinOptions, 0)                                                           \
    X(SpinIncrement, Double, piSpinIncrement, 0)                                                               \
    X(StretchPicture, TgdDrawOption, piPictureOptions, 1)                                                      \
    X(ShrinkPicture, TgdDrawOption, piPictureOptions, 2)                                                       \
    X(CenterPicture, TgdDrawOption, piPictureOptions, 3)                                                       \
    X(KeepAspectRatio, TgdDrawOption, piPictureOptions, 4)                                                     \
    X(ParentFont, bool, piParentFont, 0)                                                                       \
    X(ParentCombo, bool, piParentCombo, 0)                                                                     \
    X(DateTimeDef, TgdDateTimeDefComponent*, piDateTimeDef, 0)

// The settings behind a record's row (TgdDBRow) or one cell of a record (TgdDBCell).
// Attached to a record, every setting reads and writes the grid's record-keyed settings. A
// holder made for reading a stream keeps what it reads in an element of its own and
// remembers which settings were read, until ApplyToGrid hands exactly those to the record
// it is given.
class TgdDBRecordSettings {
public:
    virtual ~TgdDBRecordSettings();
    TgdDBRecordSettings(const TgdDBRecordSettings&) = delete;
    TgdDBRecordSettings& operator=(const TgdDBRecordSettings&) = delete;

    bool IsDetached() const { return own_ != nullptr; }
    // Passes the settings read into the holder to its record; the holder is empty after.
    void ApplyToGrid();
    // Takes every published setting of the other (as if each were written).
    void CopySettings(const TgdDBRecordSettings* other);
    // A holder reading a stream drops a date/time definition (given by handle) that is
    // going away.
    void ForgetDateTimeDef(const Variant& def);

protected:
    TgdDBRecordSettings(TgdCustomDBGrid* grid, bool detached);
    TgdCustomDBGrid* DBGrid() const { return grid_; }
    Variant Read(Integer id, Integer sub) const;
    void Write(Integer id, Integer sub, const Variant& value);
    // The own font (nil while the grid's font is followed). A holder reading a stream
    // hands out a font of its own for the stream to fill; it goes to the record with a
    // ParentFont read as False.
    TFont* ReadFont() const;
    void WriteFont(TFont* value);
    TgdCombo* ReadCombo() const;
    // The record's own combo, made when it has none; a holder reading a stream makes one of
    // its own, which the record copies.
    TgdCombo* MakeCombo();
    // Whether the record's row or cell keeps a copy of the grid's font.
    bool ReadKeepFont() const;
    void WriteKeepFont(bool value);
    // The own combo as the binary "Combo" with a combo button, and "KeepFont" while on.
    void DefineSettings(TFiler* filer);

    // The record's own setting, and storing one.
    virtual Variant ReadRecord(Integer id, Integer sub) const = 0;
    virtual void WriteRecord(Integer id, Integer sub, const Variant& value) = 0;
    virtual bool ReadRecordKeepFont() const = 0;
    virtual void WriteRecordKeepFont(bool value) = 0;
    // The record's own combo, made when it has none (nil when the record is refused).
    virtual TgdCombo* CreateRecordCombo() = 0;

private:
    // Stores a setting into the record; a combo goes into one of the record's own.
    void WriteToRecord(Integer id, Integer sub, const Variant& value);

    TgdCustomDBGrid* grid_;
    std::unique_ptr<TgdCustomPropElement> own_;
    // The (id, sub) pairs read into the own element, in reading order.
    std::vector<std::pair<Integer, Integer>> written_;
    bool keepFontWritten_ = false;
    mutable std::unique_ptr<TFont> readFont_;
};

// The accessors a record's row and cell take from their holder in place of the plain grid's
// per-row and per-cell ones.
#define TALO_DB_SETTING_OVERRIDE(Name, Type, id, sub)                                                        \
    Type Get##Name() const override { return FromPropVariant<Type>(Read(id, sub)); }                        \
    void Set##Name(Type value) override { Write(id, sub, ToPropVariant(value)); }
#define TALO_DB_SETTING_OVERRIDES                                                                            \
    TALO_DB_PUBLISHED_SETTINGS(TALO_DB_SETTING_OVERRIDE)                                                     \
    TALO_DB_SETTING_OVERRIDE(Alignment, TAlignment, piAlignment, 0)                                          \
    TALO_DB_SETTING_OVERRIDE(Align, bool, piAlign, 0)                                                        \
    TFont* GetFont() const override { return ReadFont(); }                                                   \
    void SetFont(TFont* value) override { WriteFont(value); }                                                \
    TgdCombo* GetCombo() const override { return ReadCombo(); }                                              \
    void SetCombo(TgdCombo* value) override { Write(piCombo, 0, ToPropVariant(value)); }                    \
    void CreateCombo() override { MakeCombo(); }                                                             \
    bool GetKeepFont() const override { return ReadKeepFont(); }                                             \
    void SetKeepFont(bool value) override { WriteKeepFont(value); }

// The row of a record as a designed row (TgdDesignRow): its settings are the record's, kept
// by the record's DataRow. While bound the row is where the record is shown (-1 outside the
// window), has the grid's default height, is visible, is never changed and has no row id
// (-1); writes of these are ignored. Its selection is the record's.
class TgdDBRow : public TgdDesignRow, public TgdDBRecordSettings {
    TALO_CLASS(TgdDBRow, TgdDesignRow)

public:
    TgdDBRow(TgdCustomDBGrid* grid, const Variant& dataRow);
    // With an element of its own, to read a stream into.
    explicit TgdDBRow(TgdCustomDBGrid* grid);
    TgdCustomDBGrid* GetGrid() const { return DBGrid(); }
    void SetDataRow(const Variant& value) { TgdDesignRow::SetDataRow(value); }

    TALO_DB_SETTING_OVERRIDES
    // Whether the record's row is read-only (kept under the cell read-only id, as roOn).
    bool GetReadOnly() const override;
    void SetReadOnly(bool value) override;
    Integer GetDisplayRow() const override;
    void SetDisplayRow(Integer value) override;
    Integer GetHeight() const override;
    void SetHeight(Integer value) override;
    bool GetVisible() const override;
    void SetVisible(bool value) override;
    bool GetRowChanged() const override;
    void SetRowChanged(bool value) override;
    Integer GetRowId() const override;
    bool GetSelected() const override;
    void SetSelected(bool value) override;
    // While bound, another record row's settings become this record's (its combo copied, its
    // font taken only when it does not follow the grid's); otherwise as a designed row.
    void Assign(TPersistent* source) override;

protected:
    void DefineProperties(TFiler* filer) override;
    Variant ReadRecord(Integer id, Integer sub) const override;
    void WriteRecord(Integer id, Integer sub, const Variant& value) override;
    bool ReadRecordKeepFont() const override;
    void WriteRecordKeepFont(bool value) override;
    TgdCombo* CreateRecordCombo() override;
};

// A cell of a record as a plain grid's cell (TgdCell): its settings are the record's, kept
// by data column and the record's DataRow.
class TgdDBCell : public TgdCell, public TgdDBRecordSettings {
    TALO_CLASS(TgdDBCell, TgdCell)

public:
    TgdDBCell(TgdCustomDBGrid* grid, Integer dataCol, const Variant& dataRow);
    explicit TgdDBCell(TgdCustomDBGrid* grid);
    TgdCustomDBGrid* GetGrid() const { return DBGrid(); }
    void SetDataCol(Integer value) { SetPosition(value, GetDataRow()); }
    void SetDataRow(const Variant& value) { SetPosition(GetDataCol(), value); }

    TALO_DB_SETTING_OVERRIDES
    TgdReadOnly GetReadOnly() const override;
    void SetReadOnly(TgdReadOnly value) override;

protected:
    void DefineProperties(TFiler* filer) override;
    Variant ReadRecord(Integer id, Integer sub) const override;
    void WriteRecord(Integer id, Integer sub, const Variant& value) override;
    bool ReadRecordKeepFont() const override;
    void WriteRecordKeepFont(bool value) override;
    TgdCombo* CreateRecordCombo() override;
};

#undef TALO_DB_SETTING_OVERRIDES
#undef TALO_DB_SETTING_OVERRIDE

// A bound layout's "RowProperties": one item per record with row settings, keyed by the
// streamed "DataRow". Items read from a stream hold their settings until the grid applies
// them to its records (ApplyToGrid, which empties the collection).
class TgdDBRowCollection : public TgdPropCollection {
    TALO_CLASS(TgdDBRowCollection, TgdPropCollection)

public:
    explicit TgdDBRowCollection(TgdCustomDBGrid* grid);
    TgdCustomDBGrid* GetDBGrid() const;
    void ApplyToGrid();
};

class TgdDBRowItem : public TCollectionItem {
    TALO_CLASS(TgdDBRowItem, TCollectionItem)

public:
    explicit TgdDBRowItem(TCollection* collection);
    ~TgdDBRowItem() override;
    const Variant& GetDataRow() const { return row_->GetDataRow(); }
    void SetDataRow(const Variant& value) { row_->SetDataRow(value); }
    TgdDBRow* GetRow() const { return row_.get(); }
    void SetRow(TgdDBRow* value);

protected:
    // "DataRow", always written, as a stream Variant.
    void DefineProperties(TFiler* filer) override;

private:
    std::unique_ptr<TgdDBRow> row_;
};

// A bound layout's "CellProperties", keyed by the streamed "DataCol" and "DataRow".
class TgdDBCellCollection : public TgdCellCollection {
    TALO_CLASS(TgdDBCellCollection, TgdCellCollection)

public:
    explicit TgdDBCellCollection(TgdCustomDBGrid* grid);
    TgdCustomDBGrid* GetDBGrid() const;
    void ApplyToGrid() override;
};

class TgdDBCellItem : public TCollectionItem {
    TALO_CLASS(TgdDBCellItem, TCollectionItem)

public:
    explicit TgdDBCellItem(TCollection* collection);
    ~TgdDBCellItem() override;
    Integer GetDataCol() const { return cell_->GetDataCol(); }
    void SetDataCol(Integer value) { cell_->SetDataCol(value); }
    const Variant& GetDataRow() const { return cell_->GetDataRow(); }
    void SetDataRow(const Variant& value) { cell_->SetDataRow(value); }
    TgdDBCell* GetCell() const { return cell_.get(); }
    void SetCell(TgdDBCell* value);

protected:
    void DefineProperties(TFiler* filer) override;

private:
    std::unique_ptr<TgdDBCell> cell_;
};

// The layout stream of a data-aware grid: it also carries whether the grid was bound, so
// that the row and cell settings it holds are read as record-keyed ones.
class TgdDBGridStreamComponent : public TgdGridStreamComponent {
    TALO_CLASS(TgdDBGridStreamComponent, TgdGridStreamComponent)

public:
    explicit TgdDBGridStreamComponent(TgdCustomDBGrid* grid);
    // Reading answers whether the grid is bound; writing marks a bound layout being read.
    bool GetDataBound() const;
    void SetDataBound(bool value);
    // The record-keyed settings read wait for the dataset (an unbound grid drops them).
    void Loaded() override;

protected:
    void DefineProperties(TFiler* filer) override;

private:
    TgdCustomDBGrid* grid_;
};

// ---- the grid ---------------------------------------------------------------------------------------------

class TgdCustomDBGrid : public TgdBaseGrid,
                        public TgdRecordSourceHost,
                        public TgdFieldAdapterHost,
                        public TgdEngineSourceHost {
    TALO_CLASS(TgdCustomDBGrid, TgdBaseGrid)

public:
    using TCreateArg = TComponent;
    explicit TgdCustomDBGrid(TComponent* AOwner);
    ~TgdCustomDBGrid() override;

    // ==== binding ================================================================================
    TDataSource* GetDataSource() const;
    virtual void SetDataSource(TDataSource* value);
    TDataSet* GetDataset() const;
    TgdGridDataLink* GetDataLink() const { return dataLink_.get(); }
    bool IsDataBound() const { return dataBound_; }
    // Bound, and the record source active (the link active, the dataset open).
    bool IsSourceActive() const { return sourceActive_; }
    TgdGridData* GetGridData() const { return gridData_; }
    TgdStandardDataset* GetStandardSource() const { return standardSource_.get(); }
    TgdScrollDataset* GetEngineSource() const { return engineSource_.get(); }
    TgdFieldList& GetFieldList() { return *fieldList_; }
    // Dataset actions (first, next, insert, post …) act on the grid's dataset: the grid hands
    // them to its data link and answers whether the link took them; the control's own
    // handling of actions is not asked.
    bool ExecuteAction(TBasicAction* Action) override;
    bool UpdateAction(TBasicAction* Action) override;

    // ==== published properties ============================================================================
    TgdDatasetType GetDatasetType() const { return datasetType_; }
    void SetDatasetType(TgdDatasetType value);
    TgdBookmarkType GetBookmarkType() const override { return bookmarkType_; }
    void SetBookmarkType(TgdBookmarkType value);
    TgdBookmarkCompareType GetBookmarkCompareType() const override { return bookmarkCompareType_; }
    void SetBookmarkCompareType(TgdBookmarkCompareType value) { bookmarkCompareType_ = value; }
    // Unordered bookmarks always select by set.
    TgdRecordSelection GetRecordSelection() const;
    void SetRecordSelection(TgdRecordSelection value);
    TgdFieldState GetFieldState() const { return fieldState_; }
    void SetFieldState(TgdFieldState value) { fieldState_ = value; }
    bool GetExactRowCount() const { return exactRowCount_; }
    void SetExactRowCount(bool value) { exactRowCount_ = value; }
    bool GetUseRecordIds() const { return useRecordIds_; }
    void SetUseRecordIds(bool value);
    bool GetAutoInsert() const { return autoInsert_; }
    void SetAutoInsert(bool value) { autoInsert_ = value; }
    bool GetConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool value) { confirmDelete_ = value; }
    // Rows for the application: the dataset's record count while bound (-1 at design
    // time); writes count only while unbound or while a stream is read.
    Integer GetDBRows();
    void SetDBRows(Integer value);
    TgdCellSelectMode GetCellSelectMode() const override;
    void SetCellSelectMode(TgdCellSelectMode value) override;
    // A bound grid shows its records' values and stores none of its own: switching the store
    // on is ignored while bound.
    void SetStoreData(bool value) override;
    // Sets OnGetRecordID; when that changes whether record ids are in use, what was kept
    // per record is dropped.
    void SetOnGetRecordID(const TgdDBGetRecordIDEvent& value);

    // ==== the grid's defaults while bound ================================================================
    Integer GetDefaultCols() const override { return dataBound_ ? 1 : TgdBaseGrid::GetDefaultCols(); }
    Integer GetDefaultRows() const override { return dataBound_ ? 1 : TgdBaseGrid::GetDefaultRows(); }

    // ==== rows, columns and record ids ======================================================================
    // Rows := the window's record count while active (else the default row count).
    void SyncRowCount(bool refresh);
    // The columns from the dataset's fields (see the .cpp for the steps).
    void RebuildColumns(bool refill, bool resetBindings, bool reList);
    void BuildFieldMap();
    void UnbindColumns(bool clearNames);
    void AddFieldColumn(Integer position, const String& fieldName);
    void ResetUnboundLayout();
    // An adapter by field name (any case) or 1-based position; nil when none.
    TgdDBField* FindFieldAdapter(const Variant& index);
    TgdDBCol* DBColAt(Integer dataCol);
    bool UsesRecordIds() const override;
    bool IsStandardDataset() const override { return isStandard_; }
    Integer CompareRecordIds(const Variant& a, const Variant& b) override;
    Variant GetRecordIdOfDataRow(const Variant& bookmark);
    // Raises "Invalid bookmark value" for a DataRow that names no record.
    bool CheckDataRow(const Variant& dataRow);
    bool CheckBookmark(const Variant& dataRow);
    bool IsReadOnlyDataset() override;
    // Record data rows are compared by the record source; -2 when unbound or inactive.
    Integer CompareBookmarks(const String& a, const String& b);
    Integer ComparePositions(const TgdBkmPos& a, const TgdBkmPos& b);
    // The record's id for a bookmark DataRow while record ids are in use, else the DataRow.
    Variant RecordOfDataRow(const Variant& dataRow);
    // The DataRow of a buffer row.
    Variant GetDataRowOf(Integer row);
    String GetBookmarkOfRow(Integer row);

    // ==== record-keyed row and cell settings ===================================================================
    // While bound, row and cell settings stay with their records: they are kept by DataRow
    // (and DataCol) and a display row shows those of the record it holds. Writes are refused
    // while the records are not there (inactive) and for a key that fails its check; the
    // settings kept by bookmark are dropped when the link becomes inactive (a dataset opened
    // again may give the old bookmarks to other records), and all when record ids come into
    // or out of use.
    // Unbound, the DataRow is a row number and the plain grid's settings answer.

    // The order of the record-keyed settings: record ids, or bookmarks in the grid's
    // bookmark order; -2 while unbound or inactive.
    Integer CompareDataRows(const Variant& a, const Variant& b);
    // Whether two bookmarks name one record; when they do but are spelled differently,
    // bookmark takes the other's spelling, and so does the current record's bookmark
    // when it was the one compared.
    bool SameBookmark(String& bookmark, const String& other);
    // A setting of a record's row (by property id; the default when the record has none).
    Variant GetDBRowPropValue(const Variant& dataRow, Integer id, Integer sub = 0);
    // False when refused or nothing changed.
    bool SetDBRowPropValue(const Variant& dataRow, Integer id, const Variant& value, Integer sub = 0);
    Variant GetDBCellPropValue(Integer dataCol, const Variant& dataRow, Integer id, Integer sub = 0);
    bool SetDBCellPropValue(Integer dataCol, const Variant& dataRow, Integer id, const Variant& value,
                            Integer sub = 0);
    // Each published setting of a record's row and cell by name, as GetDBRowColor(DataRow)
    // and SetDBCellColor(DataCol, DataRow, Value): the property-id readers and writers above.
#define TALO_DB_RECORD_ACCESSORS(Name, Type, id, sub)                                                         \
    Type GetDBRow##Name(const Variant& dataRow)                                                              \
    {                                                                                                        \
        return FromPropVariant<Type>(GetDBRowPropValue(dataRow, id, sub));                                   \
    }                                                                                                        \
    void SetDBRow##Name(const Variant& dataRow, Type value)                                                  \
    {                                                                                                        \
        SetDBRowPropValue(dataRow, id, ToPropVariant(value), sub);                                           \
    }                                                                                                        \
    Type GetDBCell##Name(Integer dataCol, const Variant& dataRow)                                            \
    {                                                                                                        \
        return FromPropVariant<Type>(GetDBCellPropValue(dataCol, dataRow, id, sub));                         \
    }                                                                                                        \
    void SetDBCell##Name(Integer dataCol, const Variant& dataRow, Type value)                                 \
    {                                                                                                        \
        SetDBCellPropValue(dataCol, dataRow, id, ToPropVariant(value), sub);                                 \
    }
    TALO_DB_PUBLISHED_SETTINGS(TALO_DB_RECORD_ACCESSORS)
    TALO_DB_RECORD_ACCESSORS(Font, TFont*, piFont, 0)
#undef TALO_DB_RECORD_ACCESSORS
    // Whether a record's row (cell) keeps a copy of the grid's font while it follows it;
    // refused as the other settings are.
    bool GetDBRowKeepFont(const Variant& dataRow);
    void SetDBRowKeepFont(const Variant& dataRow, bool value);
    bool GetDBCellKeepFont(Integer dataCol, const Variant& dataRow);
    void SetDBCellKeepFont(Integer dataCol, const Variant& dataRow, bool value);
    // Gives a record's row (a cell of a record) a combo of its own, made when it has none,
    // and answers it; nil when the record is refused as for the other settings. At the
    // current record (cell) the grid's drop-down follows the new combo. Unbound, the DataRow
    // is a row number and the plain grid's row (cell) gets the combo.
    TgdCombo* CreateDBRowCombo(const Variant& dataRow);
    TgdCombo* CreateDBCellCombo(Integer dataCol, const Variant& dataRow);
    // The buffer row that shows the record; -1 when it is not in the window.
    Integer GetDBRowDisplayRow(const Variant& dataRow);
    // Whether a cell of a record may be edited, by the record's settings wherever the record
    // is: the cell's own ReadOnly decides when set; otherwise the column's read-only state
    // (or its field's) and the record's row ReadOnly. A hidden column is never edited.
    bool CanEditDBCell(Integer dataCol, const Variant& dataRow);
    // The height and the line count of a record's cell text, wherever the record is: its
    // value (as ReadDBCellValue reads it) when it is a string in a text cell, measured with
    // the font, word wrap and button the record's settings give the cell. Both 0 otherwise
    // and while the dataset is closed; a column outside the grid or a DataRow that is not a
    // bookmark is reported with the grid's range errors (the results then stay untouched).
    Integer GetDBCellTextHeight(Integer dataCol, const Variant& dataRow);
    Integer GetDBCellLineCount(Integer dataCol, const Variant& dataRow);
    void CalcDBCellTextSize(Integer dataCol, const Variant& dataRow, Integer& height, Integer& lines);
    // The width of a record's cell value on one line, wherever the record is; 0 while the
    // dataset is closed.
    Integer GetDBCellTextWidth(Integer dataCol, const Variant& dataRow);
    // How many records have row settings, and how many cells of records have settings.
    Integer GetRecordRowPropCount() const;
    Integer GetRecordCellPropCount() const;
    TgdDBRowElement* FindRowElement(const Variant& dataRow);
    TgdDBCellElement* FindDBCellElement(Integer dataCol, const Variant& dataRow);
    void ClearRowElementCache();
    void ClearDBCellElementCache();
    // The row settings of a buffer row's record, through the record source's row cache.
    TgdDBRowElement* LookupRowProps(Integer row);
    // Repaints what shows the record (nothing when it is not in the window).
    void RecordRowPropChanged(const Variant& dataRow);
    void RecordCellPropChanged(Integer dataCol, const Variant& dataRow);

#define TALO_DB_ROW_READER(Name, Type, id, sub) Type GetRow##Name(Integer dataRow) override;
    TALO_DB_ROW_SETTINGS(TALO_DB_ROW_READER)
#undef TALO_DB_ROW_READER
    bool GetRowReadOnly(Integer dataRow) override;
    bool GetRowKeepFont(Integer dataRow) override;
    // Every record row has the default height and is visible; writes are ignored.
    Integer GetRowHeight(Integer dataRow) override;
    void SetRowHeight(Integer dataRow, Integer value) override;
    bool GetRowVisible(Integer dataRow) override;
    void SetRowVisible(Integer dataRow, bool value) override;
    // A record row has no row id (-1): its records are named by DataRow.
    Integer GetRowId(Integer dataRow) override;
    // A record row reads as unchanged and a caller cannot mark it changed: the record's
    // own edit state shows on the row bar instead.
    bool GetRowChanged(Integer dataRow) override;
    void SetRowChanged(Integer dataRow, bool changed) override;
    bool HasRowLevel(Integer dataRow) override;
    Variant GetCellPropValue(Integer dataCol, Integer dataRow, Integer id, Integer sub = 0) override;
    // The own combo of the cell's record in the column (the plain grid's cell unbound).
    TgdCombo* GetCellOwnCombo(Integer dataCol, Integer dataRow) override;
    // A column bound to a Boolean or integer field brings its own check values: neither its
    // CheckBoxValues nor the grid's apply to it.
    String CheckBoxValuesAt(Integer dataCol, Integer dataRow) override;
    TgdCustomPropElement* CellLevelAt(Integer dataCol, Integer dataRow) override;
    TgdReadOnly CellReadOnlyAt(Integer dataCol, Integer dataRow) override;
    TFont* GetCellFont(Integer dataCol, Integer dataRow) override;
    void ResetRowProps(TgdPropIdSet ids) override;
    void ResetCellProps(TgdPropIdSet ids) override;
    // A date/time definition going away leaves no record's row or cell either.
    void DateTimeDefRemoved(TgdDateTimeDefComponent* def) override;
    // While bound the own fonts and combos of the records' rows and cells scale with the grid.
    void ScaleRows(Integer M, Integer D, bool heights, bool fonts) override;
    void ScaleCells(Integer M, Integer D, bool fonts) override;
    // Takes copies of the source's record-keyed settings when both grids show one dataset
    // and name its records the same way (the keys mean nothing elsewhere).
    void AssignRecordKeyedProps(TgdCustomDBGrid& source);

    // ==== bound layouts =========================================================================================
    // A bound grid (or one reading a bound layout) streams its row and cell settings as
    // items keyed by DataRow; items read wait in the grid until its records are there.
    TgdPropCollection* CreateRowCollection(bool withItems) override;
    TgdCellCollection* CreateCellCollection(bool withItems) override;
    TgdGridStreamComponent* CreateStreamComponent() override;
    // Applies the waiting items while the records are there (then empties them), and
    // empties them anyway when clear is true; nothing while a bound layout is being read.
    void ApplyPropCollections(bool clear);
    bool IsLoadingBoundLayout() const { return loadingBoundLayout_; }
    void SetLoadingBoundLayout(bool value);
    bool IsApplyingProps() const { return applyingProps_; }
    TgdDBRowCollection* GetWaitingRows() const { return rowCollection_.get(); }
    TgdDBCellCollection* GetWaitingCells() const { return cellCollection_.get(); }

    // ==== the current record =================================================================================
    using TgdBaseGrid::GetCurrentDataRow;
    using TgdBaseGrid::SetCurrentDataRow;
    // The current record's DataRow (the row number while unbound).
    Variant GetCurrentDataRowVariant();
    Variant GetCurrentDataRowKey();
    const String& GetCurrentBookmark() const override { return currentBookmark_; }
    // Makes a record current by its bookmark: the dataset moves to it.
    void SetCurrentDataRow(const Variant& dataRow);
    Variant GetTopRowBookmarkVariant();
    // A bound grid reports a new top-left when its left column or the record in its top
    // row changed (the top row itself stays while the dataset scrolls).
    void UpdateTopLeft(bool flag) override;
    void SetTopDataRow(const Variant& dataRow);
    // Makes the record the window's first one (near the end: as high as the rows allow) and
    // puts the current cell back on the current record, even when the record already heads
    // the window; the new top-left is not reported.
    void MakeTopDataRow(const Variant& dataRow);
    void SyncCurrentRecord(Integer displayCol, const String& bookmark, bool noDrawLock, bool quiet);
    // Reads the record window again: cached bookmarks, record ids and row values go, and the
    // dataset's record becomes current; toTop: the window's first record is shown on the top
    // row. For records that changed without the dataset telling (record ids given by
    // OnGetRecordID, a cursor read again).
    void RefreshRecords(bool toTop);
    // After the fields' layout changed (bound and active only): reads the record window again
    // (RefreshRecords(toTop)) with the editor hidden meanwhile, then places the editor,
    // reports the cell, selects the current row anew (a single-select list box first drops its
    // selection) and reports the top-left position.
    void ReloadAfterLayoutChange(bool toTop);
    // Drops the window's cached bookmarks, record ids and row values.
    void ClearRecordCaches();
    void MoveToBookmark(Integer displayCol, const String& bookmark, bool quiet);
    void SetCurrentBookmark(const String& bookmark);
    // The grid moved its current cell from one data row to another: the dataset follows
    // to the record of the new row.
    void MoveToDataRow(Integer oldRow, Integer newRow);
    void SetCurrentPosition(Integer displayCol, Integer displayRow, bool flag, bool insertFlag) override;
    using TgdBaseGrid::SetCurrentPosition;
    // Bound to a closed dataset only a designer moves the current cell; the insert row is
    // not taken over a read-only dataset.
    bool CanMoveTo(Integer displayCol, Integer displayRow) override;
    // Brings the dataset back onto the grid's current record; after five attempts the
    // grid takes the dataset's record instead.
    void VerifyCurrentRecord();
    // Data rows that fit in the client area (at least 1; 0 without a window).
    Integer VisibleRecordCount() override;
    void ResizeRecordBuffer();
    // After row heights or the heading changed: the window gets the rows that fit now.
    void UpdateRecordBuffer();
    // An engine window that lost the current record (shrunk from below) is read again with
    // the current record on its first row.
    void KeepCurrentRecordInWindow();
    void RowHeightsChanged() override;
    void FillRowsToTop();

    // ==== record navigation ===================================================================================
    // The row keys of a bound grid move the dataset; the window follows its scroll.
    void KeyMoveUp() override;
    void SelectPrevRow() override;
    void KeyMoveDown() override;
    void SelectNextRow() override;
    void KeyPageUp() override;
    void KeyPageDown() override;
    void KeyFirstRow() override;
    void KeyLastRow() override;
    // Cell-wise keys: Ctrl+Home/End go to the first/last cell of the first/last record; Tab
    // and Shift+Tab go on to the next/previous record with TabRowWrap; Escape cancels the
    // dataset's edit.
    void KeyFirstCell() override;
    void KeyLastCell() override;
    void KeyNextCell(Word key) override;
    void KeyPrevCell() override;
    bool KeyEscape() override;
    // False only on the empty record just appended at the end (nothing typed into it yet).
    bool CanLeaveRecord();
    // How far the current record can move back / forward (n, or 0 at the end).
    Integer FindPriorRecord(Integer n);
    Integer FindNextRecord(Integer n);
    // Where a find took the engine source's current record: its window row, and the records
    // the window scrolled on the way (the standard source's finds leave it untouched).
    struct RecordTarget {
        Integer row = 0;
        Integer scrolled = 0;
    };
    // The answer of an edge find that leaves the window.
    static constexpr Integer EdgeMove = 127;
    // A page of n records back / forward: n, or 0 at that end (the standard source only
    // tests the dataset, which the key then moves). The engine source scrolls its window by
    // the page, the current record keeping its line; at an end the record moves on within
    // the window as far as there are records, and only where neither can move the answer is
    // 0 (the scroll bar is brought up to date then).
    Integer FindPageUpRecords(Integer n, RecordTarget& target);
    Integer FindPageDownRecords(Integer n, RecordTarget& target);
    // To the first / last record: EdgeMove when the dataset is not at that end, else the
    // rows between the current record and the window's first / last record (0: nothing to
    // do). The engine source reads its window from the first / last record itself when it
    // does not hold it yet.
    Integer FindFirstRecord(RecordTarget& target);
    Integer FindLastRecord(RecordTarget& target);
    // Dataset moves the grid makes itself (IsMovingDataSet while they run).
    Integer MoveRecords(Integer n);
    void GoFirstRecord();
    void GoLastRecord();
    bool IsMovingDataSet() const { return movingDataSet_; }
    // The re-entry counters of moving through the records: each has a test, and a change
    // that raises it (true) or releases it (false; never below 0).
    // SyncCurrentRecord runs only while the position sync is not locked (it locks it itself).
    bool CanSyncPosition() const { return lockPositionSync_ == 0; }
    void LockPositionSync(bool raise);
    // A new current bookmark brings the dataset back to its record unless the check is locked.
    bool CanCheckRecord() const { return lockRecordCheck_ == 0; }
    void LockRecordCheck(bool raise);
    // The dataset is being brought back to the current record.
    bool IsResyncing() const { return resyncing_ > 0; }
    void SetResyncing(bool raise);
    // The grid reacts to a dataset scroll: its own row moves leave the dataset alone.
    bool IsFollowingDataSet() const { return followingDataSet_ > 0; }
    void SetFollowingDataSet(bool raise);
    // The grid moves the current row (and the dataset) itself: the dataset's scroll reports
    // are not followed meanwhile.
    bool IsQuietRowChange() const { return quietRowChange_ > 0; }
    void SetQuietRowChange(bool raise);
    // Reading a cell takes the value typed into the current cell only while this is not locked.
    bool CanUseEditorValue() const { return lockEditorValue_ == 0; }
    void LockEditorValue(bool raise);
    // Moves the current row to a record row of the window (the dataset follows) without the
    // dataset's scroll report being followed; mark: the new current row's indicator is drawn
    // (erased on a selected row).
    void SetCurrentRowQuiet(Integer displayRow, bool mark);
    // Brings a record into view (rows = 2), its column too (rows = 3), or only the column
    // (rows = 1); a record wholly in view does not scroll. A record below the view, or any
    // with edge 1 or 3, comes onto the last whole row, one above the view onto the first;
    // edge 2 or 3 brings the column in from the right. Unbound, the plain grid's move to
    // the row numbered dataRow (moveCurrent and repaintOldRowBar only apply there).
    void GotoRecordCell(Integer displayCol, const Variant& dataRow, Integer rows, bool moveCurrent,
                        bool repaintOldRowBar, Integer edge);
    // Puts the current cell on a record of the window after the window's records moved by
    // scrolled records (the engine source's own move, or the dataset's scroll followed by the
    // standard source): the grid's top row keeps the record in view, the rows follow the
    // scroll, the cell change is reported; verify moves the dataset to the record too.
    void GotoRecordRow(Integer scrolled, Integer newCol, const String& bookmark, bool verify);
    // The same placement for a browse key's move: the window's move is reported as the
    // user's, and with records selected the record reached is selected alone and anchors
    // the next range.
    void GotoRecordRowSelect(Integer scrolled, Integer newCol, const String& bookmark, bool verify);
    // Scrolls the rows in view by scrolled records when the top-left stays, else moves the
    // top-left there and repaints.
    void ScrollRecordsToTopLeft(Integer newLeftCol, Integer newTop, Integer scrolled);
    // The window's records moved by rows records: the rows in view move with them (a move
    // of a page or more, or one the grid may not draw now, repaints instead).
    void ScrollRecordRows(Integer rows);
    // The display rows' selection bits follow the rows scrolled by rows records.
    void ShiftRowSelection(Integer rows);
    // Whether the scroll bar can stand for record numbers (an open sequenced dataset).
    bool HasRecordNumbers();
    // The record number a position of the scroll bar stands for (scaled past the bar's limit).
    Integer ScrollPosToRecNo(Integer pos);
    // The window row showing a record: by record id when byId and record ids are in use,
    // else by bookmark; 0 when the record is not in the window (or nothing is bound).
    Integer DisplayRowOfDataRow(const Variant& dataRow, bool byId);
    void GetVertScrollRange(Integer& count, Integer& range, bool& capped, Integer& last, Integer& first) override;
    Integer GetVertScrollPos() override;
    Integer GetVertScrollPage(Integer range, Integer count, Integer last) override;
    bool CanScrollVert(Integer height) override;
    // gmEditInsert is refused while the dataset itself is the source.
    void SetGridMode(TgdGridMode value) override;
    // riOn is kept as riAutoReset while bound.
    void SetRowChangedIndicator(TgdRowChangedIndicator value) override;
    // Bound, the records decide the current row: the plain grid's search for a row that
    // may be current (which would move the dataset) does not run.
    void ValidateCurrentRow(Integer displayRow, bool forward, bool singleSelect, bool skipReadOnly) override;
    void DoRowResized(Integer dataRow) override;
    // A width the user gave a column by dragging is the column's own from then on.
    void DoColResizedNotify(Integer dataCol) override;

    // ==== record selection ====================================================================================
    // The selected records, by bookmark (while unbound: the display rows).
    TgdDBSelection* GetSelection() const { return selection_.get(); }
    // Reads away from the current record go between these two: the window and current row
    // come back, and the dataset's controls see none of the records passed.
    TgdDatasetPosition SaveDatasetPosition();
    void RestoreDatasetPosition(const TgdDatasetPosition& pos, bool restore);
    // OnScanRecords; IsScanning from a scan's begin to its end.
    void DoScanRecords(bool scanAll, Integer state, bool& cancel, Integer count);
    // One item of a scan: counted grows, and each count beyond reported is reported.
    void ScanProgress(bool scanAll, Integer state, bool& cancel, Integer& reported, Integer& counted);
    // Reports the end of a scan that began (started).
    void EndScanRecords(bool scanAll, bool started, bool cancel, const TgdSelectedList* list);
    bool IsScanning() const { return scanning_; }
    // The record selection changed: the grid's selection kind follows, and the rows of the
    // window show the records' states.
    void RecordSelectionChanged();

    // ==== row selection of a bound grid (by record) ===========================================================
    // In a list box with single selection the current record is the selected one.
    void SelectCurrentRow(bool invalidate) override;
    // The record the dataset stands on, and the base record of range clicks.
    bool GetCurrentRowSelected() override;
    bool GetActiveRowSelected() override;
    void ClearRowSelection() override;
    // Makes the record the only selected one and the current one.
    void SelectOnlyBookmark(const String& bookmark);
    // The anchor of range clicks is kept as a record (it survives scrolling): the record
    // last selected alone or reached by Ctrl+Shift+click; its row is 0 while it is outside
    // the window. The start row of a drag is kept as a record too.
    void SetSelectStartRow(Integer displayRow) override;
    // The record of the row becomes the base of the next range click.
    void SaveSelectRow(Integer displayRow) override;
    Integer GetSelectBaseRow() override;
    const String& GetSelectBaseBookmark() const { return selectBaseBookmark_; }
    // The records under the press and the release are remembered as the mouse meets
    // them, so a click names them even when the window scrolled in between.
    void SetMouseDownCell(Integer displayCol, Integer displayRow) override;
    void SetMouseUpCell(Integer displayCol, Integer displayRow) override;
    void ClickCell(Integer colDown, Integer rowDown, Integer colUp, Integer rowUp, TgdClickPosition downPos,
                   TgdClickPosition upPos) override;
    // A plain click on the row bar (or on a list box's row) leaves its record selected alone.
    void RowBarMouseDown(TShiftState shift, Integer x, Integer displayRow, Integer displayCol, Integer y) override;
    void SelectRow(Integer displayRow, bool invalidate) override;
    void SelectOnlyRow(Integer displayRow) override;
    // Stretches of display rows select their records (row 0 stands for the anchor record).
    void SelectRows(Integer from, Integer to) override;
    void DeselectRows(Integer from, Integer to) override;
    void ToggleRows(Integer from, Integer to) override;
    // Shift+click and Ctrl+Shift+click on the row bar: the records from the anchor to the row
    // (an anchor outside the window is found by scanning the dataset in set mode).
    void SelectRangeToRow(Integer displayRow, bool& cancelled) override;
    void AddRangeToRow(Integer displayRow, bool& cancelled) override;
    // Dragging over the row bar selects (rsMulti: toggles) records; beyond the window's top
    // or bottom edge the window scrolls over the dataset while the pointer stays there.
    void ExtendSelectionBelow(Integer displayRow) override;
    void ExtendSelectionAbove(Integer displayRow) override;
    void ExtendSelectionTo(Integer displayRow) override;
    void EndMouseSelection(bool apply) override;
    bool GetAutoScrollRows(Integer x, Integer y, Integer& row, Integer& col) override;
    bool ScrollDragLine(bool rows, bool forward) override;
    // Selects every record, or, by the user on a grid with everything selected, none.
    void SelectAllRowsByMouse(bool byUser) override;
    // Selects (deselects) the records from start to stop; false when refused or cancelled.
    bool SelectPositionRange(const TgdBkmPos& start, const TgdBkmPos& stop, bool byUser, bool select);
    // A record's selection by its DataRow ("Invalid bookmark value" for anything but a
    // bookmark while range errors are raised).
    void SetDataRowSelected(const Variant& dataRow, bool select);
    bool IsDataRowSelected(const Variant& dataRow);
    // Collects the bookmarks of the records from the record from to the record to, scanning
    // both ways from the window (row > 0) or from the record (row 0) until one way meets
    // to. order: 1 when to lies before from, -1 after it, 0 when they are one record. False
    // when cancelled or to was not met.
    bool CollectBookmarksBetween(Integer row, const String& from, bool& cancel, TgdSelectedList& list, bool scanAll,
                                 Integer knownOrder, const String& to, Integer& order);
    // A bound grid neither moves rows nor has heading rows of its own, and its record rows
    // are sized all together.
    bool GetRowMoving() const { return !dataBound_ && TgdBaseGrid::GetRowMoving(); }
    void SetRowMoving(bool value);
    void SetResizeRows(TgdResizeRows value);
    void SetFixedRowCount(Integer value);

    // ==== reading record cells ===============================================================================
    // The value of a record's cell, wherever the record is: a record in the window is read
    // from its buffer row, one outside it from the dataset (the dataset and the window stay
    // where they were); the current cell's typed value while the editor holds one for it.
    // Unassigned for a column outside 1..Cols, a DataRow that is not a bookmark, a cell
    // whose control type is ctNone outside the active row, and a record outside the window
    // while the dataset edits (visiting it would end the edit). Inside the cell-loaded
    // event it raises, as every cell read does. Unbound: the plain grid's value of the row
    // number.
    Variant ReadDBCellValue(Integer dataCol, const Variant& dataRow);
    // Writes a value into the current record's cell (nothing for another record, a column
    // outside 1..Cols or a cell whose control type is ctNone): through the field, converted
    // for the cell's control type, or, for a column without a field, into the grid's store
    // at the record's row. Unbound: the plain grid's cell of the row number.
    void WriteDBCellValue(Integer dataCol, const Variant& dataRow, const Variant& value);
    // The current record's cell decides, also while the record is out of the window.
    TgdControlType GetCurrentControlType() override;
    // The cell of the record the dataset stands on, read as ReadDBCellValue reads it (for
    // walks over the dataset that leave the window behind, such as the exports).
    Variant ReadDatasetRecordValue(Integer dataCol);
    // The control type of a record's cell by its settings (cell, then row and column in
    // the grid's overlap order), ctText when none sets one; ctNone without records.
    TgdControlType GetCellControlType(Integer dataCol, const Variant& dataRow) override;
    void LoadCellValue(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type) override;
    // A record's cell loaded with the record on buffer row row (-1: where the dataset
    // stands), or the current cell's typed value, with the load notification.
    Variant LoadRecordValue(Integer dataCol, const Variant& dataRow, Integer row, TgdControlType type);
    void ReadRecordCell(TgdCol* col, Integer row, Variant& value, TgdControlType type, bool byRowNumber);
    // The text a column's field holds for the record on buffer row row, as the editor shows
    // it (whatever the editor holds meanwhile); isNull: the field is Null.
    String ReadRecordEditText(TgdDBCol* col, Integer row, bool& isNull);
    void NotifyCellLoaded(Integer dataCol, const Variant& dataRow, Variant& value, TgdControlType type,
                          bool byRowNumber, Integer rowNumber);
    bool IsSameRecordRow(Integer rowA, Integer rowB, bool byRowNumber, const String& bookmarkA,
                         const String& bookmarkB);
    bool PaintCell(TgdCellDrawRecord& cell, bool selected) override;
    bool HasGetDrawInfo() override { return bool(OnGetDrawInfo); }
    void DoGetDrawInfo(Integer dataCol, Integer dataRow, TgdDrawInfo& info) override;
    // Writes a value into the current record's field through the column's adapter.
    void WriteRecordCell(TgdCol* col, TgdControlType type, const Variant& value);

    // ==== rows and selection of a bound grid =================================================================
    void DeleteRows(Integer from, Integer to) override;
    bool CheckRowChanged(Variant& oldRow) override;
    void NotifyCellChanged(Integer oldCol, const Variant& oldRow) override;

    // ==== the record source's questions ======================================================================
    TDataLink* GetSourceLink() override { return dataLink_.get(); }
    bool HasWindowHandle() override { return HandleAllocated(); }
    void FireGetRecordID(const Variant& dataRow, Variant& recordId) override;
    Variant LoadDBCellValue(Integer dataCol) override;
    String GetTopRowBookmark() override;
    Integer CompareSearchText(const String& a, const String& b, Integer len, TgdComboCompareType type,
                              void* compareGrid) override;
    void NotifyScan(bool scanAll, Integer& count, Integer& reported, bool& cancel) override;

    // ==== the engine source ====================================================================================
    // The engine source reads an engine dataset only; every other dataset is read through
    // the standard source.
    bool CanUseDatasetType(TgdDatasetType value) const;
    // With ExactRowCount the engine source counts its records exactly.
    void UpdateExactRowCount(bool refresh);
    void EngineError(const String& message) override { GridError(message); }
    Integer EngineTopRow() override { return GetTopRow(); }
    std::vector<TgdDBField*> EngineLookupAdapters() override;
    TgdDBField* EngineAdapterByName(const String& fieldName) override;
    TgdDBField* EngineAdapterOfCol(Integer dataCol) override;
    // Moves the current record by n through the engine window (the window scrolls when the
    // record leaves it); false when there was no record to go to.
    bool EngineMoveCurrent(Integer n, Integer displayCol);
    // The engine source's page and edge finds (n negative: back).
    Integer EnginePageRecords(Integer n, RecordTarget& target);
    Integer EngineEdgeRecord(bool first, RecordTarget& target);
    // Finds the first (last) record and puts the current cell there.
    void EngineGoToEdge(bool first, Integer displayCol);
    // The window row of the current record, brought back into the window when it was
    // scrolled out (the first or last row for a move of n when there is none).
    Integer EngineCurrentRow(Integer n);
    // The dataset moved on its own: the engine window follows it.
    void EngineFollowDataset(Integer distance);
    // The dataset began inserting (appending) a record: the engine window shows its
    // placeholder and the grid's current row goes there. The edit of kind (1 a change, 2 an
    // append, 3 an insert) ended: the window shows the record as posted, or as it was.
    void EngineStartInsert(bool append);
    void EngineEndEdit(Byte kind);
    // The window back to the rows in view after it grew for an appended record.
    void ShrinkEngineWindow();
    // Moves the view after the window's rows moved from oldRow to newRow.
    void ScrollToEngineRow(Integer oldRow, Integer newRow, bool noDrawLock);
    // The scroll bar's moves of the engine window; each answers the records the window moved.
    Integer ScrollUpLines(Integer n);
    Integer ScrollDownLines(Integer n);
    Integer ScrollToThumb(Integer pos);
    void ScrollToEdge(Integer edge);
    void AfterRecordScroll(Integer moved);
    // After the bar scrolled the window: the current cell goes to its record's new row,
    // and what is buffered for the record (a value being typed) goes with it, waiting
    // while the record is out of view.
    void SyncScrolledRecord();

    // ==== the field adapters' questions ======================================================================
    Integer AdapterCurrentDataCol() override { return GetCurrentDataCol(); }
    bool AdapterCanStartCellEdit() override;
    bool AdapterCanStartRowEdit() override;
    bool AdapterCanEditCell(Integer dataCol) override;
    void AdapterLinkEdit() override;
    TgdScrollDataset* AdapterEngineSource() override
    {
        return !isStandard_ && sourceActive_ ? engineSource_.get() : nullptr;
    }
    bool AdapterEditingRecord() override { return linkEditing_ || startingEdit_; }

    // ==== the data link's notifications =======================================================================
    virtual void LinkActiveChanged(bool active);
    virtual void LinkCheckBrowseMode();
    virtual void LinkDataSetScrolled(Integer distance);
    virtual void LinkDataSetChanged();
    virtual void LinkEditingChanged();
    virtual void LinkLayoutChanged();
    virtual void LinkRecordChanged(TField* field);
    // The value the editor holds for the current cell against a change of the record's
    // field made elsewhere (field: nullptr for the whole record).
    void MatchEditorToRecord(TField* field);
    virtual void LinkUpdateData();
    // Whether the current cell's typed value is not what the column's field holds.
    bool BufferedValueDiffersFromField(TgdDBCol* col);
    bool IsLayoutChanging() const { return layoutChanging_; }
    void SetLayoutChanging(bool value) { layoutChanging_ = value; }
    // The current cell's value waits to be written into the record.
    bool GetRowEditPending() const { return rowEditPending_; }
    void SetRowEditPending(bool value) { rowEditPending_ = value; }

    // ==== editing records (GDDBGridEdit) ===================================================================
    // The grid's cell and row edits are the record's edit: a cell may change when the dataset
    // takes changes and the record's own read-only setting for the cell (else the column's)
    // allows it; asking for the edit puts the record into edit state.
    bool CanEditCell(Integer dataCol, bool asked) override;
    bool BeginEdit() override;
    bool CanStartCellEdit() override;
    bool CanStartRowEdit() override;
    // Leaving the cell writes its value into the field (a refused value is reported and the
    // cell is not left); leaving the row posts the record, undoing the row cancels it.
    bool ConfirmEndCellEdit() override;
    bool ConfirmEndRowEdit() override;
    bool UndoRowEditNotify(bool byUser, bool fire) override;
    bool CanUndoEdit(bool ignoreCell, bool& rowUndo) override;
    bool CheckEndEdit(Integer dataCol, Integer dataRow, bool byUser) override;
    // Puts the current record into edit state; pending: a typed value waits to be written.
    void EditCurrentRecord(bool pending);
    // Posts a changed record (an unchanged one is given up), or cancels it.
    void EndRecordEdit(bool cancel);
    // Ins: a new record before the current one (not in a list box or a browsing grid).
    bool InsertRecordKey();
    // Ctrl+Del: asks, then deletes the selected records; false when the key is not the grid's.
    bool DeleteRecordsConfirmed();
    // Deletes every selected record, the last one first; the selection ends empty.
    void DeleteSelectedRecords();
    void DeleteSelectedRows() override;
    void ProcessKeyDown(Word& key, TShiftState shift) override;

    // ==== data-aware combos (GDDBGridCombo) =================================================================
    // A combo's list is a TgdDBComboGrid; bound to a dataset it is searched by its records,
    // and the automatic lookup combo of a lookup field lists the field's lookup dataset and
    // writes the chosen record's key into the record's key fields.
    TgdCombo* CreateCombo() override;
    TgdComboDropDown* CreateComboGrid() override;
    void InitComboGrid(TgdCombo* combo) override;
    // A bound list shrinks to the records it has (at least one row).
    Integer GetDropDownHeight(Integer rows) override;
    // A bound list: the value of its current record (the event's, the lookup key of a lookup
    // column, else the record's cell in the value column), with the record's bookmark as
    // the event's list DataRow.
    void GetComboValue(Integer valueCol, Variant& value) override;
    void AcceptDropDownValue(const Variant& value) override;
    void ComboSearchValue(char ch, Variant& value) override;
    void ComboLocateCellValue() override;
    bool ComboAutoFill(bool onExit) override;
    // False for a list bound to this grid's own data source: its records are the grid's, and
    // moving the list moves the grid's record.
    bool CanReuseComboGrid() override;
    // The list, when it is a data-aware one bound to an open dataset.
    TgdDBComboGrid* GetBoundComboList();
    // A list without a data source of its own and with AutoLookup on shows the lookup dataset
    // of the lookup field in column dataCol; layout: it is also laid out for it (the result
    // field as its one column, searched from the top).
    void PrepareComboData(Integer dataCol, bool layout) override;
    // Being designed: a shown list without a data source of its own, with AutoLookup on,
    // shows the lookup dataset of the current column's lookup field.
    void ApplyDesignAutoLookup();
    // The grid shows the dataset through a data source of its own (the lookup list of a
    // lookup field); nil drops it.
    void SetAutoLookupDataset(TDataSet* dataset);
    TDataSource* GetAutoLookupSource() const { return autoLookupSource_.get(); }
    TDataSet* GetAutoLookupDataset() const { return autoLookupSource_ ? autoLookupSource_->GetDataSet() : nullptr; }
    // The date/time drop-down opens on the current record's field value (the typed text
    // while a typed value waits to be written).
    void GetCurrentCellDateTime(Variant& value) override;

    // ==== events ===============================================================================================
    void DoTopLeftChanged(Integer oldCol, Integer oldRow, Integer newCol, Integer newRow, bool byUser) override;
    void DoInsertRow(const Variant& dataRow, bool byUser) override;
    void DoDeleteRow(const Variant& dataRow, bool byUser) override;
    void DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                     TgdClickPosition downPos, TgdClickPosition upPos) override;
    void DoButtonClick(Integer dataCol, const Variant& dataRow) override;
    void DoButtonDown(Integer dataCol, const Variant& dataRow) override;
    void DoButtonUp(Integer dataCol, const Variant& dataRow) override;
    void DoSpinButtonClick(Integer dataCol, const Variant& dataRow, Integer spinButton) override;
    void DoSpinButtonDown(Integer dataCol, const Variant& dataRow, Integer spinButton) override;
    void DoSpinButtonUp(Integer dataCol, const Variant& dataRow, Integer spinButton) override;
    void DoSpinRepeat(Integer dataCol, const Variant& dataRow, Integer count, Integer spinButton) override;
    void DoSpinIncrement(Integer dataCol, const Variant& dataRow, Integer spinButton, Variant& value,
                         Integer& pos, Integer& len, bool& accept) override;
    void DoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser) override;
    void DoComboDropDown(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) override;
    void DoComboGetValue(TgdBaseGrid* combo, Integer gridDataCol, const Variant& gridDataRow,
                         const Variant& comboDataRow, Variant& value) override;
    void DoComboInit(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) override;
    void DoComboRollUp(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeInit(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeDropDown(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeRollUp(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow) override;
    void DoDateTimeGetValue(TgdDateTimeDefComponent* def, Integer dataCol, const Variant& dataRow,
                            Variant& value) override;
    void DoDblClickCell(Integer dataCol, const Variant& dataRow, TgdClickPosition pos) override;
    void DoEndCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel) override;
    void DoEndRowEdit(const Variant& dataRow, bool& cancel) override;
    void DoInvalidMaskValue(Integer dataCol, const Variant& dataRow, bool& accept) override;
    void DoInvalidMaskEdit(const String& keys, Integer dataCol, const Variant& dataRow, bool& accept) override;
    void DoCellChanged(Integer oldCol, Integer newCol, const Variant& oldRow, const Variant& newRow) override;
    void DoRowChanged(const Variant& oldRow, const Variant& newRow) override;
    void DoRowLoaded(const Variant& dataRow) override;
    void DoStartCellEdit(Integer dataCol, const Variant& dataRow, bool& cancel) override;
    void DoStartRowEdit(const Variant& dataRow, bool& cancel) override;
    void DoUndoCellEdit(Integer dataCol, const Variant& dataRow, bool byUser, bool& cancel) override;
    void DoUndoRowEdit(const Variant& dataRow, bool byUser, bool& cancel) override;
    void DoShowEditor(Integer dataCol, const Variant& dataRow, bool& cancel) override;
    // Printing and previewing go to the linked GridReport (raising without one).
    void PrintGrid() override { HandToGridReport(false); }
    void PreviewGrid() override { HandToGridReport(true); }
    // Exports every record of the dataset: a text file, or an XML data packet for a name
    // ending in "xml"; see GDDBGridExport.cpp.
    void ExportGrid() override;
    // ---- export: a row is the record of the DataRow (a bookmark) given
    virtual void GetXMLMetaData(String& text);
    virtual void GetXMLRow(const Variant& dataRow, String& text);
    virtual void GetXMLText(String& text);
    virtual void GetCSVRow(const Variant& dataRow, String& text);
    virtual void ExportToXML(const String& fileName);
    virtual void ExportToCSV(const String& fileName);
    // The mask checks of the current cell (Accept false on entry).
    void InvalidMaskValueCell(bool& accept);
    void InvalidMaskEditCell(const String& keys, bool& accept);

    virtual void FireUpdateField(Integer dataCol, const Variant& dataRow, Variant& value, bool& cancel);
    virtual void FireGetDrawInfo(Integer dataCol, const Variant& dataRow, TgdDrawInfo& info);
    virtual void FireComboCellLoaded(TgdBaseGrid* combo, Integer dataCol, const Variant& dataRow, Variant& value);
    virtual void FireTopLeftChanged(Integer oldCol, const Variant& oldRow, Integer newCol, const Variant& newRow,
                                    bool byUser);
    virtual void FirePaintCell(Integer dataCol, const Variant& dataRow, const TRect& rect, Integer state,
                               bool& cancel);
    virtual void FireCellLoaded(Integer dataCol, const Variant& dataRow, Variant& value);
    virtual void FireDeleteRow(const Variant& dataRow, bool byUser);
    virtual void FireInsertRow(const Variant& dataRow, bool byUser);
    virtual void FireCompareRecordID(const Variant& a, const Variant& b, Integer& result);
    virtual void FireFieldLayoutChange();
    virtual void DoPrintRow(const Variant& dataRow, bool& cancel);
    virtual void DoPrintCell(Integer dataCol, const Variant& dataRow, bool& cancel);
    void FireScanRecords(bool scanAll, Integer state, Integer count, bool& cancel);

    TgdDBButtonEvent OnButtonClick, OnButtonDown, OnButtonUp;
    TgdDBSpinButtonEvent OnSpinButtonClick, OnSpinButtonDown, OnSpinButtonUp;
    TgdDBSpinRepeatEvent OnSpinRepeat;
    TgdDBSpinIncrementEvent OnSpinIncrement;
    TgdDBCellEditEvent OnCellEdit;
    TgdDBCellLoadedEvent OnCellLoaded;
    TgdDBComboCellLoadedEvent OnComboCellLoaded;
    TgdDBComboCellEvent OnComboDropDown, OnComboInit, OnComboRollUp;
    TgdDBComboGetValueEvent OnComboGetValue;
    TgdDBDateTimeCellEvent OnDateTimeInit, OnDateTimeDropDown, OnDateTimeRollUp;
    TgdDBDateTimeGetValueEvent OnDateTimeGetValue;
    TgdDBClickCellEvent OnClickCell;
    TgdDBDblClickCellEvent OnDblClickCell;
    TgdDBCellChangedEvent OnCellChanged;
    TgdDBRowChangedEvent OnRowChanged;
    TgdDBRowLoadedEvent OnRowLoaded;
    TgdDBCellEditingEvent OnStartCellEdit, OnEndCellEdit;
    TgdDBRowEditingEvent OnStartRowEdit, OnEndRowEdit;
    TgdDBShowEditorEvent OnShowEditor;
    TgdDBUndoCellEditEvent OnUndoCellEdit;
    TgdDBUndoRowEditEvent OnUndoRowEdit;
    TgdDBInvalidCellValueEvent OnInvalidMaskValue;
    TgdDBInvalidCellEditEvent OnInvalidMaskEdit;
    TgdDBGetDrawInfoEvent OnGetDrawInfo;
    TgdDBPaintCellEvent OnPaintCell;
    TgdDBTopLeftChangedEvent OnTopLeftChanged;
    TgdDBInsertRowEvent OnInsertRow;
    TgdDBDeleteRowEvent OnDeleteRow;
    TgdDBUpdateFieldEvent OnUpdateField;
    TgdDBGetRecordIDEvent OnGetRecordID;
    TgdDBCompareRecordIDEvent OnCompareRecordID;
    TNotifyEvent OnFieldLayoutChange;
    TgdDBScanRecordsEvent OnScanRecords;
    TgdDBPrintRowEvent OnPrintRow;
    TgdDBPrintCellEvent OnPrintCell;

    // ==== component ============================================================================================
    // Only from another data-aware grid ("Cannot assign %s to %s" otherwise).
    void Assign(TPersistent* Source) override;
    // The plain grid's settings, then (unless "DataSource" is excluded) the other data-aware
    // grid's data source; a lookup data source the other grid made for itself is not shared.
    void AssignGridProperties(TgdBaseGrid* source, const String& excluded) override;
    // "DataBound" (always) and "ColPropCount" (designed columns against an ancestor, while
    // properties may be streamed).
    void DefineProperties(TFiler* Filer) override;

protected:
    // Makes the grid's data link; a derived grid may make its own.
    virtual TgdGridDataLink* CreateDataLink();
    virtual TgdStandardDataset* CreateStandardSource();
    // A derived grid installs its own data link (before it is bound).
    void SetDataLink(TgdGridDataLink* link) { dataLink_.reset(link); }
    TgdGridCols* CreateGridCols() override;
    // The current cell reads, measures and writes the current record's cell, wherever the
    // record is, and its redraw brings the current record into view.
    TgdCurrentCell* CreateCurrentCell() override;
    void CreateWnd() override;
    void Paint() override;
    // A grid being designed over a closed dataset in gmEditInsert marks its row as the
    // new-record row.
    bool IsDropDownEmpty() override { return !LinkIsActive() && InDesignMode() && GetGridMode() == gmEditInsert; }
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // A bound layout read with the grid applies its settings (or they wait for the dataset).
    void Loaded() override;
    // The columns a form stream carries: none for a bound grid whose columns follow the
    // fields; all designed columns against an ancestor whose columns follow its fields.
    bool PrepareColProperties(TPersistent* ancestor) override;
    // Set while a combo list copies another one unbound (it binds itself afterwards): the
    // data source is then not copied with the settings.
    bool assigningUnbound_ = false;

private:
    // ---- export
    // The dataset to export; raises when there is none or it is closed.
    TDataSet* ExportDataset();
    // The text file's columns in display order (visible, no pictures), and the packet's
    // columns in data order (no pictures) with their attribute names.
    std::vector<Integer> ExportTextColumns();
    std::vector<std::pair<Integer, String>> ExportXmlColumns();
    String XmlCellText(Integer dataCol);
    // Runs build with the dataset on the DataRow's record (there already, or visited unseen
    // and left again).
    void AtExportRecord(const Variant& dataRow, const std::function<void()>& build);

    friend class TgdDBCol;
    friend class TgdDBCurrentCell;
    void ResetRecordState();
    void ResetRecordKeyedProps();
    // Forgets the bookmarks the grid remembers (current, reported, edited, top, last loaded).
    void ClearBookmarks();
    void CheckGridModeForSource();
    bool LinkIsActive() const { return dataLink_ && dataLink_->GetActive(); }
    void HideEditorNow();
    Integer CurrentColForSync();
    // The window's reactions in steps.
    void ScrollMessage(TWMScroll& message);
    void EngineScrollMessage(TWMScroll& message);
    // A row of the window as the events name it (the record's DataRow while bound).
    Variant RowKey(const Variant& row);
    // A row of the window as the button, spin, combo and date/time events name it: its
    // record's bookmark.
    Variant BookmarkRowKey(const Variant& row);
    // True while the data link is being bound: its activation waits for the binding's end.
    bool CanMoveRecords() const;
    bool IsBrowseState();
    // After a record was made the window's first one: it goes down to the last whole row.
    void ShowOnLastWholeRow(const String& bookmark);
    bool ReadyToMove();
    bool MayStep(bool forward);
    bool AddingRecordBehind(bool forward);
    bool NewRecordDropped(bool adding) const;
    // Whether a key past the last record may append one: never in a drop-down grid, and only
    // with AutoInsert (or the insert mode) on a dataset that takes new records.
    bool MayAppendByKey();
    // Appends a record to the dataset when the grid edits and the link is active.
    bool AppendIfAllowed();
    void KeyToEdgeCell(bool first);
    // The browse-state forms of the page and edge keys: the same record moves, and with
    // records selected the record reached becomes the one selected record.
    void BrowsePageUp();
    void BrowsePageDown();
    void BrowseFirstRow();
    void BrowseLastRow();
    void BrowseFirstCell();
    void BrowseLastCell();
    void BrowseMove(const std::function<void()>& move);
    // The placement of a key's target: GotoRecordRowSelect for a browse key's (while
    // BrowseMove runs; the row drag's scrolling is not one), else GotoRecordRow.
    void GotoKeyRecordRow(Integer scrolled, Integer newCol, const String& bookmark, bool verify);
    // Both placements; browse: GotoRecordRowSelect's selection and report.
    void PlaceRecordRow(Integer scrolled, Integer newCol, const String& bookmark, bool verify, bool browse);
    // With records selected, the current record becomes the only one and the anchor.
    void SelectCurrentRecordAlone();
    void KeyPage(bool down);
    void KeyEdgeRow(bool first);
    void KeyTabRecord(bool forward, Word key);
    // ---- data-aware combos
    // A list over the grid's own records opens on the grid's record; the grid goes back to
    // where it was when the list closes (after the chosen record's value has been read).
    void BeginComboDropDown(Integer dataCol, Integer dataRow) override;
    void EndComboDropDown() override;
    void ReturnFromComboList();
    // Whether a search may leave the list on the record it found: not for a list over the
    // grid's own records unless it is open (closing it brings the grid's record back).
    bool ComboListMayMove();
    // The list record whose ValueCol text starts like text (between two bookmarks; empty:
    // the whole dataset); fullLength: all of text must match.
    bool FindComboText(const String& from, const String& to, String& bookmark, bool fullLength,
                       const String& text);
    // Scrolls the list to the record as AutoSearch says and makes it current.
    void ShowComboRecord(const String& bookmark);
    // The record after from whose text begins with key (round from the first when unsorted).
    bool FindNextComboMatch(char key, const String& from, String& bookmark);
    bool FindComboByFirstChar(char key, String& bookmark);
    bool FindComboByTypedPrefix(char key, String& bookmark);
    String ComboRecordText(const String& bookmark);
    // Runs a search of the list's records; the list's dataset goes back where it was unless
    // the search found a record.
    template <class Search>
    bool SearchComboRecords(Search search);
    // The current column's lookup field when the list shows its lookup dataset.
    TField* AutoLookupField();
    void ReadChosenComboValue(TgdDBComboGrid* list, Integer valueCol, const Variant& chosen, Variant& value);
    std::unique_ptr<TDataSource> autoLookupSource_;
    Cardinal comboTypedTick_ = 0;
    // Where the grid was when a list over its own records opened.
    std::optional<TgdDatasetPosition> comboReturn_;
    // ---- editing records
    bool RecordCellEditable(Integer dataCol);
    // The row and cell settings of a deleted record go with it.
    void RemoveRecordSettings(const Variant& dataRow);
    // The settings kept under no record (those of a record while it is inserted) go back
    // to their defaults.
    void ResetHeadingProps();
    bool checkingEndEdit_ = false, acceptingLookup_ = false;
    // The grid ends the cell or row edit itself and has checked the value before.
    bool endingCellEdit_ = false;
    // Whether Tab (forward) or Shift+Tab wrapping stays on the new record being edited.
    bool NewRecordHoldsTab(bool forward) const;
    // Moves the current cell to a column of the current record, ending the cell's edit.
    void WrapInRecord(Integer displayCol, bool forward);
    bool binding_ = false;
    bool movingDataSet_ = false;
    // A browse key is moving the record (the row drag's scrolling is not one).
    bool browsingKey_ = false;
    bool updatingBuffer_ = false;
    void ReadDataBound(TReader* reader);
    void WriteDataBound(TWriter* writer);
    void ReadColPropCount(TReader* reader);
    void WriteColPropCount(TWriter* writer);
    // Defines the readers that take streamed row and cell items into the waiting
    // collections (before the plain grid's, which then read nothing).
    void DefineRecordPropReaders(TFiler* filer);
    // A date/time definition going away is no longer named by the waiting items.
    void ForgetWaitingDateTimeDef(const Variant& def);
    // Empties both record-keyed sets and every cache that holds their elements.
    void DropRecordKeyedProps();
    // After the dataset changed, the sets take the records' order again.
    void ReorderRecordKeyedProps();
    bool IsRecordRow(Integer row) const { return dataBound_ && row >= 1 && row <= GetRows(); }
    // The record key of a buffer row: refused (with the grid's range errors) when it names
    // no record; false when refused.
    bool AcceptsDataRow(const Variant& dataRow);
    Variant PlainRowValue(Integer row, Integer id, Integer sub);
    void SetPlainRowValue(Integer row, Integer id, const Variant& value, Integer sub);

    std::unique_ptr<TgdDBRowPropSet> rowProps_;
    std::unique_ptr<TgdDBCellPropSet> cellProps_;
    std::unique_ptr<TgdDBRowCollection> rowCollection_;
    std::unique_ptr<TgdDBCellCollection> cellCollection_;
    Variant rowElementKey_;
    TgdDBRowElement* rowElement_ = nullptr;
    // While a record outside the window is resolved, the buffer row that answers with its
    // settings (0: none) and the record (TgdRecordLevels).
    Integer levelsRow_ = 0;
    Variant levelsRecord_;
    // The settings of a buffer row's record: the row's own, or those of the record it
    // stands in for.
    Variant RecordOfLevelsRow(Integer row);
    Integer cellCacheCol_ = 0;
    Variant cellCacheRow_;
    TgdDBCellElement* cellCacheElement_ = nullptr;
    bool cellCacheValid_ = false;
    bool loadingBoundLayout_ = false, boundLayoutStarted_ = false, applyingProps_ = false;
    friend class TgdDBRowCollection;
    friend class TgdDBCellCollection;
    friend class TgdDBGridStreamComponent;
    friend class TgdRecordLevels;

    // The display-row selection mirrors the records of the window (painting and the row
    // queries read it); refreshed after each selection change and each move of the window.
    void ShowSelectedRecords();
    std::unique_ptr<TgdDBSelection> selection_;
    bool scanning_ = false, selectionShowPending_ = false, showingSelection_ = false;
    String selectBaseBookmark_, selectDragBookmark_;
    Integer anchorCompare_ = 0;
    // The records a row drag toggled, from the pressed one outwards, and their side of it
    // (1 after, -1 before, 0 none).
    std::vector<String> dragStretch_;
    Integer dragSide_ = 0;
    void DragToRecordRow(Integer displayRow);
    void ToggleDragRecord(const String& bookmark);
    // Toggles the drag's last record back and forgets it.
    void WithdrawDrag();
    // The record under the last press / release (a heading row by its number).
    Variant mouseDownRow_, mouseUpRow_;
    Variant MouseRowKey(Integer displayRow);
    // The bookmarks of buffer rows from..to (either order, clipped), each reported as a
    // scanned record; a cancel stops the collecting.
    void CollectRowBookmarks(Integer from, Integer to, bool& cancel, TgdSelectedList& list);
    // Whether a DataRow is a bookmark ("Invalid bookmark value" while range errors are on).
    bool IsSelectionBookmark(const Variant& dataRow);
    // The anchor's stretch to a row: from the window when the anchor is in it, else scanned.
    bool CollectRowRange(Integer anchorRow, Integer row, bool& cancel, TgdSelectedList& list, Integer& order);
    // The bookmarks of two display rows (0: the anchor), ordered when bookmarks are.
    bool RowRangeBookmarks(Integer from, Integer to, String& first, String& last);
    String AnchorBookmark() const { return selectBaseBookmark_.empty() ? currentBookmark_ : selectBaseBookmark_; }

    std::unique_ptr<TgdGridDataLink> dataLink_;
    std::unique_ptr<TgdStandardDataset> standardSource_;
    std::unique_ptr<TgdScrollDataset> engineSource_;
    TgdGridData* gridData_ = nullptr;
    std::unique_ptr<TgdFieldList> fieldList_;
    std::unique_ptr<TBitmap> pictureBitmap_;
    TDataSource* dataSource_ = nullptr;

    bool creating_ = false, layoutChanging_ = false, rebuildingColumns_ = false, linkActive_ = false;
    bool sourceActive_ = false, dataBound_ = false, isStandard_ = false;
    String currentBookmark_, reportedBookmark_, editBookmark_;
    Integer lockPositionSync_ = 0, lockRecordCheck_ = 0, resyncing_ = 0, followingDataSet_ = 0;
    Integer quietRowChange_ = 0, lockEditorValue_ = 0;
    bool linkEditing_ = false, editPosted_ = false, wasEditing_ = false, isEditing_ = false;
    bool keepWindow_ = false, rowEditPending_ = false, modifiedAtUpdate_ = false, modifiedAtRecordChange_ = false;
    bool browseModeChecked_ = false, startingEdit_ = false;
    TDataSetState datasetState_ = dsBrowse;
    Byte editKind_ = 0;
    bool forceRowLoaded_ = true;
    String loadedRowBookmark_;
    Integer loadedRow_ = -1;
    Variant lastTopRow_;
    Integer lastLeftCol_ = 1;

    // published values
    TgdDatasetType datasetType_ = dstBDE;
    TgdBookmarkType bookmarkType_ = bmtDefault;
    TgdBookmarkCompareType bookmarkCompareType_ = bctDefault;
    TgdRecordSelection recordSelection_ = rseBookmarkRange;
    TgdFieldState fieldState_ = fsDefault;
    bool exactRowCount_ = true, useRecordIds_ = false, autoInsert_ = true, confirmDelete_ = true;
};

// The published data-aware grid.
class TgdDBGrid : public TgdCustomDBGrid {
    TALO_CLASS(TgdDBGrid, TgdCustomDBGrid)

public:
    using TCreateArg = TComponent;
    explicit TgdDBGrid(TComponent* AOwner) : TgdCustomDBGrid(AOwner) {}
};

// The combo of a data-aware grid's column, record row or record cell: the plain combo,
// whose drop-down grid is a TgdDBComboGrid.
class TgdDBCombo : public TgdCombo {
    TALO_CLASS(TgdDBCombo, TgdCombo)

public:
    using TgdCombo::TgdCombo;
};

// The list of a data-aware grid's combo: a data-aware grid of its own that holds the
// combo's settings. Bound to a dataset, its records are the combo's choices.
class TgdDBComboGrid : public TgdCustomDBGrid, public TgdComboDropDown {
    TALO_CLASS(TgdDBComboGrid, TgdCustomDBGrid)

public:
    using TCreateArg = TComponent;
    TgdDBComboGrid(TComponent* AOwner, TgdBaseGrid* ownerGrid);
    explicit TgdDBComboGrid(TComponent* AOwner) : TgdDBComboGrid(AOwner, nullptr) {}

    TgdBaseGrid* GetOwnerBaseGrid() const override { return ownerGrid_; }
    TgdCombo* GetOwnerCombo() const { return ownerCombo_; }

#define TALO_DB_COMBO_SETTING(Name, Type)                                                      \
    Type Get##Name() const override { return settings_.Get##Name(); }                         \
    void Set##Name(Type value) override { settings_.Set##Name(value); }
    TALO_DB_COMBO_SETTING(DropDownRows, Integer)
    TALO_DB_COMBO_SETTING(DropDownCols, Integer)
    TALO_DB_COMBO_SETTING(ValueCol, Integer)
    TALO_DB_COMBO_SETTING(ValueColSorted, bool)
    TALO_DB_COMBO_SETTING(CompareType, TgdComboCompareType)
    TALO_DB_COMBO_SETTING(AutoSearch, TgdComboAutoSearchType)
    TALO_DB_COMBO_SETTING(AutoFill, bool)
    TALO_DB_COMBO_SETTING(AutoFillConvertCase, TgdConvertCase)
    TALO_DB_COMBO_SETTING(DropDownStyle, TgdDropDownStyle)
#undef TALO_DB_COMBO_SETTING
    // The list has no display column of its own: always 1, writes change nothing.
    Integer GetComboDisplayCol() const override { return 1; }
    void SetComboDisplayCol(Integer) override {}
    // On: the list drops its data source (the lookup field's dataset is shown instead; a
    // list being designed shows it at once). Off: a lookup data source it showed goes.
    bool GetAutoLookup() const override { return autoLookup_; }
    void SetAutoLookup(bool value) override;
    // Set without dropping anything (a list made ready for a combo).
    void ResetAutoLookup() { autoLookup_ = true; }

    GridHost* GetOwnerGrid() const override { return ownerGrid_; }
    void SetOwnerCombo(TgdCombo* combo) override { ownerCombo_ = combo; }
    void PlaceOn(TgdDropDownForm* form) override;
    bool IsLoadingLayout() const override { return TgdBaseGrid::IsLoadingLayout(); }
    void RestoreDefaults() override;
    void SetDrawLock(bool unlock) override { TgdBaseGrid::SetDrawLock(unlock); }
    void SetDropDownFitLock(bool unlock) override { TgdBaseGrid::SetDropDownFitLock(unlock); }
    // The owner sizes the list when it drops down, from the settings it copies again; a list
    // being designed takes its size at once, bound to records as many rows as it has.
    void UpdateDropDownSize(Integer cols, Integer rows) override;
    // The rows a list bound to records shows for up to rows of them: as many as it has, at
    // least one (its record buffer is made that large first). Unbound: rows.
    Integer RecordRowsFor(Integer rows);
    Integer ListRowsShown(Integer rows) override { return RecordRowsFor(rows); }
    // A lookup data source the list made goes with the binding it stood for: replaced by
    // another data source the list no longer looks up; cleared while being designed, the
    // list shows the lookup field's dataset again.
    void SetDataSource(TDataSource* value) override;
    // A list showing its own lookup data source gives it up (AutoLookup off, no data source)
    // to store values of its own; bound to any other data source the store stays off.
    void SetStoreData(bool value) override;
    // The other list's settings, its own published properties (columns, rows, stored values) and data source.
    void AssignFrom(TgdComboDropDown* source) override;
    void FitDropDownColWidth(Integer width) override { TgdBaseGrid::SetDefaultColWidth(width + 10); }
    void WriteTo(TStream* stream) override { TgdBaseGrid::WriteTo(stream); }
    void ReadFrom(TStream* stream) override { TgdBaseGrid::ReadFrom(stream); }
    void ClearName() override { SetName(""); }
    bool IsOwnersDropDownList() const override { return ownerGrid_ && !InDesignModeConst(); }
    // Without an OnClickCell handler a click on a record of the list hands it to the owner grid.
    void DoClickCell(Integer colDown, const Variant& rowDown, Integer colUp, const Variant& rowUp,
                     TgdClickPosition downPos, TgdClickPosition upPos) override;

private:
    bool InDesignModeConst() const { return const_cast<TgdDBComboGrid*>(this)->InDesignMode(); }
    TgdBaseGrid* ownerGrid_;
    TgdCombo* ownerCombo_ = nullptr;
    TgdComboGridSettings settings_{this};
    bool autoLookup_ = true;
};

// Publishes the data-aware grid's properties and events.
void RegisterDBGridProperties();
// Publishes the record-keyed row and cell settings, their stream items and the layout
// stream component's binding flag.
void RegisterDBRecordProps();
