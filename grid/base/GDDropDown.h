// Drop-downs of combo cells: the pop-up form that hosts a drop-down, the list of grids
// with an open drop-down whose observers close it on a click elsewhere or when another
// window is activated, the combo object a column, row or cell owns, and the combo
// settings its drop-down grid holds.
#pragma once

#include "grid/base/GDPropIds.h"
#include "grid/base/GridHost.h"
#include "platform/rtti/Persistent.h"
#include "platform/ui/Forms.h"

class TgdCombo;
class TStream;

TALO_ENUM(TgdConvertCase, afcOnEdit, afcOnExit, afcNone);
TALO_ENUM(TgdComboAutoSearchType, asNone, asTop, asBottom, asCenter);
TALO_ENUM(TgdComboCompareType, ctCaseSensitive, ctCaseInsensitive, ctOwn);

// A grid with an open drop-down is added (a grid may be added more than once; each
// removal takes one). While the list is not empty, a mouse press outside a listed grid,
// its drop-down grid, its editor and its date/time drop-down closes that grid's
// drop-downs, walking from the grid added last until one grid holds the press; a window
// activation closes them for every listed grid not being designed.
void AddDropDownHook(GridHost* grid);
void RemoveDropDownHook(GridHost* grid);
// The grids with an open drop-down, in the order they were added.
const std::vector<GridHost*>& DropDownGrids();

// The pop-up form that hosts a drop-down grid or the date/time editor: an owned pop-up
// window that does not take the activation, so the grid's form stays active.
class TgdDropDownForm : public TCustomForm {
    TALO_CLASS(TgdDropDownForm, TCustomForm)

public:
    explicit TgdDropDownForm(TComponent* owner);

    // Dropped down below a cell: frameless and never activated (true, the default); or a
    // pop-up window of its own that is activated and closed like a dialog. A change makes
    // the window again.
    bool IsDropDown() const { return dropDown_; }
    void SetDropDown(bool value);
    // Filled by the grid while a pop-up runs: fires when the form shows.
    TNotifyEvent OnShown;

protected:
    void CreateParams(TCreateParams& params) override;
    void Dispatch(TMessage& message) override;
    void DoShow() override;

private:
    bool dropDown_ = true;
};

// What a combo asks of its drop-down grid (the grid control's combo grid implements it).
class TgdComboDropDown {
public:
    virtual ~TgdComboDropDown() = default;
    virtual Integer GetDropDownRows() const = 0;
    virtual void SetDropDownRows(Integer value) = 0;
    virtual Integer GetDropDownCols() const = 0;
    virtual void SetDropDownCols(Integer value) = 0;
    virtual Integer GetValueCol() const = 0;
    virtual void SetValueCol(Integer value) = 0;
    virtual Integer GetComboDisplayCol() const = 0;
    virtual void SetComboDisplayCol(Integer value) = 0;
    virtual bool GetValueColSorted() const = 0;
    virtual void SetValueColSorted(bool value) = 0;
    virtual TgdComboCompareType GetCompareType() const = 0;
    virtual void SetCompareType(TgdComboCompareType value) = 0;
    virtual TgdComboAutoSearchType GetAutoSearch() const = 0;
    virtual void SetAutoSearch(TgdComboAutoSearchType value) = 0;
    virtual bool GetAutoFill() const = 0;
    virtual void SetAutoFill(bool value) = 0;
    virtual TgdConvertCase GetAutoFillConvertCase() const = 0;
    virtual void SetAutoFillConvertCase(TgdConvertCase value) = 0;
    virtual bool GetAutoLookup() const = 0;
    virtual void SetAutoLookup(bool value) = 0;
    virtual TgdDropDownStyle GetDropDownStyle() const = 0;
    virtual void SetDropDownStyle(TgdDropDownStyle value) = 0;

    virtual GridHost* GetOwnerGrid() const = 0;
    virtual void SetOwnerCombo(TgdCombo* combo) = 0;
    // Puts the grid on the drop-down form, hidden.
    virtual void PlaceOn(TgdDropDownForm* form) = 0;
    virtual bool IsLoadingLayout() const = 0;
    // Back to the settings of a fresh grid of its class.
    virtual void RestoreDefaults() = 0;
    // False increments, true decrements.
    virtual void SetDrawLock(bool value) = 0;
    virtual void SetDropDownFitLock(bool value) = 0;
    // Re-fits the drop-down to the columns and rows shown.
    virtual void UpdateDropDownSize(Integer cols, Integer rows) = 0;
    // Takes the other drop-down grid's settings and contents.
    virtual void AssignFrom(TgdComboDropDown* source) = 0;
    // The default column width fitted to a cell of that width.
    virtual void FitDropDownColWidth(Integer width) = 0;
    // The grid as a component stream, and back.
    virtual void WriteTo(TStream* stream) = 0;
    virtual void ReadFrom(TStream* stream) = 0;
    // A grid read from a stream takes no name from it.
    virtual void ClearName() = 0;
};

// The combo settings a drop-down grid holds, with their rules.
class TgdComboGridSettings {
public:
    explicit TgdComboGridSettings(TgdComboDropDown* grid) : grid_(grid) {}
    TgdComboGridSettings(const TgdComboGridSettings&) = delete;
    // Takes the other's values; the settings stay with their grid.
    TgdComboGridSettings& operator=(const TgdComboGridSettings& other);

    Integer GetDropDownRows() const { return dropDownRows_; }
    // A change re-fits the drop-down.
    void SetDropDownRows(Integer value);
    Integer GetDropDownCols() const { return dropDownCols_; }
    void SetDropDownCols(Integer value);
    Integer GetValueCol() const { return valueCol_; }
    void SetValueCol(Integer value) { valueCol_ = value; }
    Integer GetComboDisplayCol() const { return comboDisplayCol_; }
    void SetComboDisplayCol(Integer value) { comboDisplayCol_ = value; }
    bool GetValueColSorted() const { return valueColSorted_; }
    void SetValueColSorted(bool value) { valueColSorted_ = value; }
    TgdComboCompareType GetCompareType() const { return compareType_; }
    void SetCompareType(TgdComboCompareType value) { compareType_ = value; }
    TgdComboAutoSearchType GetAutoSearch() const { return autoSearch_; }
    void SetAutoSearch(TgdComboAutoSearchType value) { autoSearch_ = value; }
    bool GetAutoFill() const { return autoFill_; }
    // Filling needs a search: switched on outside loading, asNone becomes asTop.
    void SetAutoFill(bool value);
    TgdConvertCase GetAutoFillConvertCase() const { return convertCase_; }
    void SetAutoFillConvertCase(TgdConvertCase value) { convertCase_ = value; }
    // Always False in the plain grid; writes are ignored.
    bool GetAutoLookup() const { return false; }
    TgdDropDownStyle GetDropDownStyle() const { return dropDownStyle_; }
    // A change makes the owner grid place its editor again.
    void SetDropDownStyle(TgdDropDownStyle value);

private:
    TgdComboDropDown* grid_;
    Integer dropDownRows_ = 4;
    Integer dropDownCols_ = 1;
    Integer valueCol_ = 1;
    Integer comboDisplayCol_ = 1;
    bool valueColSorted_ = false;
    TgdComboCompareType compareType_ = ctCaseInsensitive;
    TgdComboAutoSearchType autoSearch_ = asNone;
    bool autoFill_ = false;
    TgdConvertCase convertCase_ = afcOnEdit;
    TgdDropDownStyle dropDownStyle_ = ddDropDown;
};

// The combo setting of a column, row or cell: it owns the drop-down grid and presents
// its drop-down settings.
class TgdCombo : public TPersistent {
    TALO_CLASS(TgdCombo, TPersistent)

public:
    // The grid makes the drop-down grid, hosted on its drop-down form.
    explicit TgdCombo(GridHost* grid);
    ~TgdCombo() override;

    TgdComboDropDown* GetGrid() const { return dropDown_.get(); }
    // The drop-down grid was freed by its parent control (a designed form going while the
    // list is open on it): the combo no longer frees it.
    void DropDownFreed() { (void)dropDown_.release(); }

    virtual Integer GetDropDownRows() const { return dropDown_->GetDropDownRows(); }
    virtual Integer GetDropDownCols() const { return dropDown_->GetDropDownCols(); }
    virtual Integer GetValueCol() const { return dropDown_->GetValueCol(); }
    virtual Integer GetComboDisplayCol() const { return dropDown_->GetComboDisplayCol(); }
    virtual bool GetValueColSorted() const { return dropDown_->GetValueColSorted(); }
    virtual TgdComboCompareType GetCompareType() const { return dropDown_->GetCompareType(); }
    virtual TgdComboAutoSearchType GetAutoSearch() const { return dropDown_->GetAutoSearch(); }
    virtual bool GetAutoFill() const { return dropDown_->GetAutoFill(); }
    virtual TgdConvertCase GetAutoFillConvertCase() const { return dropDown_->GetAutoFillConvertCase(); }
    virtual bool GetAutoLookup() const { return dropDown_->GetAutoLookup(); }
    virtual TgdDropDownStyle GetDropDownStyle() const { return dropDown_->GetDropDownStyle(); }
    // Setters write through to the drop-down grid only when the value differs.
    virtual void SetDropDownRows(Integer value);
    virtual void SetDropDownCols(Integer value);
    virtual void SetValueCol(Integer value);
    virtual void SetComboDisplayCol(Integer value);
    virtual void SetValueColSorted(bool value);
    virtual void SetCompareType(TgdComboCompareType value);
    virtual void SetAutoSearch(TgdComboAutoSearchType value);
    virtual void SetAutoFill(bool value);
    virtual void SetAutoFillConvertCase(TgdConvertCase value);
    virtual void SetAutoLookup(bool value);
    virtual void SetDropDownStyle(TgdDropDownStyle value);
    // The drop-down grid back to a fresh grid's settings; an open drop-down is re-fitted.
    virtual void Reset();
    // From another combo: its drop-down grid's settings and contents.
    void Assign(TPersistent* source) override;

private:
    std::unique_ptr<TgdComboDropDown> dropDown_;
};
