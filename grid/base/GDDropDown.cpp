/*
 * Keeps one list of grids with an open drop-down and closes those drop-downs when the mouse is
 * pressed elsewhere or a window's activation changes. Two message observers do the watching:
 * adding the first grid installs them and removing the last one takes them off. The pop-up form
 * supplies the window a drop-down is shown in. A combo owns its drop-down grid, places it on that
 * form and forwards its settings to it, while the settings class holds the values and passes size
 * and style changes back to the grid.
 */
#include "grid/base/GDDropDown.h"

#include "grid/base/GDEditors.h"
#include "platform/ui/MessageObservers.h"
#include "platform/ui/WinApi.h"

#include <algorithm>

// ---- the open drop-down list and its observers ---------------------------------------------

namespace {

struct DropDownList {
    std::vector<GridHost*> grids;
    // An observer id of 0 means that the observer is not installed.
    Integer mouseObserver = 0;
    Integer activationObserver = 0;
};

DropDownList& List()
{
    static DropDownList list;
    return list;
}

// Compares the pointer without dereferencing it, so it can be asked about a grid that has left the
// list and may be gone already.
bool Listed(GridHost* grid)
{
    auto& grids = List().grids;
    return std::find(grids.begin(), grids.end(), grid) != grids.end();
}

// The grid holds a press on its own window, its drop-down grid, its editor or its
// date/time drop-down.
bool HoldsPress(GridHost* grid, HWND target)
{
    if (target == grid->GetWindowHandle())
        return true;
    if (HWND combo = grid->GetComboGridWindow(); combo && target == combo)
        return true;
    if (TgdCustomGridControl* editor = grid->GetCurrentEditor(); editor && target == editor->GetHandle())
        return true;
    return grid->IsDateTimeDropDownWindow(target);
}

void MousePressed(HWND target, Cardinal msg)
{
    if (msg != WM_LBUTTONDOWN && msg != WM_RBUTTONDOWN && msg != WM_NCLBUTTONDOWN && msg != WM_NCRBUTTONDOWN)
        return;
    // Closing a drop-down may change the list, so the walk goes over a copy and asks Listed again
    // before it touches a grid.
    std::vector<GridHost*> walk = List().grids;
    // The newest grid comes first. With A added before B and neither being designed, a press in
    // A's window closes B's drop-downs, then stops at A, which stays open.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        GridHost* grid = *it;
        if (!Listed(grid))
            continue;
        if (HoldsPress(grid, target))
            return;
        // A designed grid with no date/time drop-down open ends the walk, so grids added before it
        // are left open as well.
        if (grid->InDesignMode() && !grid->IsDateTimeDroppedDown())
            return;
        grid->CloseDropDowns(false);
    }
}

void WindowActivated(HWND, Cardinal msg)
{
    // Windows sends WM_NCACTIVATE both when a window gains and when it loses the activation, and
    // either one closes the drop-downs.
    if (msg != WM_NCACTIVATE)
        return;
    std::vector<GridHost*> walk = List().grids;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        GridHost* grid = *it;
        if (Listed(grid) && (!grid->InDesignMode() || grid->IsDateTimeDroppedDown()))
            grid->CloseDropDowns(false);
    }
}

} // namespace

void AddDropDownHook(GridHost* grid)
{
    DropDownList& list = List();
    if (!list.mouseObserver)
        list.mouseObserver = plat::AddMessageObserver(MousePressed);
    if (!list.activationObserver)
        list.activationObserver = plat::AddMessageObserver(WindowActivated);
    // A grid is listed once, so that its one removal takes it off the list (and, when it was
    // the last, takes the observers off too).
    if (std::find(list.grids.begin(), list.grids.end(), grid) == list.grids.end())
        list.grids.push_back(grid);
}

void RemoveDropDownHook(GridHost* grid)
{
    DropDownList& list = List();
    auto it = std::find(list.grids.begin(), list.grids.end(), grid);
    if (it != list.grids.end())
        list.grids.erase(it);
    // The observers stay while another grid is listed. Afterwards the ids go back to 0 so that the
    // next AddDropDownHook installs them again.
    if (!list.grids.empty())
        return;
    plat::RemoveMessageObserver(list.mouseObserver);
    plat::RemoveMessageObserver(list.activationObserver);
    list.mouseObserver = list.activationObserver = 0;
}

// Hands out the live list, not a copy: adding or removing a grid during an iteration over it can
// invalidate the iterators.
const std::vector<GridHost*>& DropDownGrids() { return List().grids; }

// ---- TgdDropDownForm --------------------------------------------------------------------------

TgdDropDownForm::TgdDropDownForm(TComponent* owner) : TCustomForm(owner)
{
    SetAutoScroll(false);
}

void TgdDropDownForm::SetDropDown(bool value)
{
    if (value == dropDown_)
        return;
    dropDown_ = value;
    // CreateParams reads the flag only while a window is being made, so an existing window has to
    // be made again. Without a handle, the first creation picks the value up.
    if (HandleAllocated())
        RecreateWnd();
}

void TgdDropDownForm::CreateParams(TCreateParams& params)
{
    TCustomForm::CreateParams(params);
    if (dropDown_) {
        // Assigned rather than or-ed in, so any caption or border bits from the base class are
        // dropped.
        params.Style = WS_POPUP;
        params.ExStyle = WS_EX_NOACTIVATE;
    }
    params.WindowClass.style = CS_DBLCLKS;
    // For a pop-up window WndParent names its owner, above which Windows keeps it. There is none
    // when the component owner is not a window control or is being designed.
    params.WndParent = nullptr;
    auto* owner = dynamic_cast<TWinControl*>(GetOwner());
    if (owner && !owner->GetComponentState().Contains(csDesigning))
        params.WndParent = owner->GetHandle();
}

void TgdDropDownForm::Dispatch(TMessage& message)
{
    // The drop-down's contents cover it: no background erase.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    TCustomForm::Dispatch(message);
}

void TgdDropDownForm::DoShow()
{
    TCustomForm::DoShow();
    if (OnShown)
        OnShown(this);
}

// ---- TgdComboGridSettings -------------------------------------------------------------------

TgdComboGridSettings& TgdComboGridSettings::operator=(const TgdComboGridSettings& other)
{
    // The fields are copied directly, not through the setters, so nothing is re-fitted, no editor
    // is reset and the AutoFill rule does not run.
    dropDownRows_ = other.dropDownRows_;
    dropDownCols_ = other.dropDownCols_;
    valueCol_ = other.valueCol_;
    comboDisplayCol_ = other.comboDisplayCol_;
    valueColSorted_ = other.valueColSorted_;
    compareType_ = other.compareType_;
    autoSearch_ = other.autoSearch_;
    autoFill_ = other.autoFill_;
    convertCase_ = other.convertCase_;
    dropDownStyle_ = other.dropDownStyle_;
    return *this;
}

void TgdComboGridSettings::SetDropDownRows(Integer value)
{
    if (dropDownRows_ == value)
        return;
    dropDownRows_ = value;
    grid_->UpdateDropDownSize(dropDownCols_, dropDownRows_);
}

void TgdComboGridSettings::SetDropDownCols(Integer value)
{
    if (dropDownCols_ == value)
        return;
    dropDownCols_ = value;
    grid_->UpdateDropDownSize(dropDownCols_, dropDownRows_);
}

void TgdComboGridSettings::SetAutoFill(bool value)
{
    if (autoFill_ == value)
        return;
    autoFill_ = value;
    // While a layout loads, the search type is left as it is. Switching filling off later does not
    // turn asTop back into asNone.
    if (value && !grid_->IsLoadingLayout() && autoSearch_ == asNone)
        grid_->SetAutoSearch(asTop);
}

void TgdComboGridSettings::SetDropDownStyle(TgdDropDownStyle value)
{
    if (dropDownStyle_ == value)
        return;
    dropDownStyle_ = value;
    if (GridHost* owner = grid_->GetOwnerGrid())
        owner->ResetEditor(false);
}

// ---- TgdCombo ------------------------------------------------------------------------------------

TgdCombo::TgdCombo(GridHost* grid) : dropDown_(grid->CreateComboGrid())
{
    dropDown_->PlaceOn(grid->GetDropDownForm());
    dropDown_->SetOwnerCombo(this);
    if (!dropDown_->IsLoadingLayout()) {
        grid->SetupComboGrid(dropDown_.get());
        grid->InitComboGrid(this);
    }
}

TgdCombo::~TgdCombo()
{
    // The pointer is null after DropDownFreed. Otherwise the link back is cut before the member
    // frees the grid, so the grid cannot reach a half-destroyed combo.
    if (dropDown_)
        dropDown_->SetOwnerCombo(nullptr);
}

// The comparison asks the drop-down grid itself, not the combo's virtual getter, so an overridden
// getter does not decide whether a value is written.
#define TALO_COMBO_SETTER(Name, Type)                                                        \
    void TgdCombo::Set##Name(Type value)                                                   \
    {                                                                                      \
        if (dropDown_->Get##Name() != value)                                               \
            dropDown_->Set##Name(value);                                                   \
    }
TALO_COMBO_SETTER(DropDownRows, Integer)
TALO_COMBO_SETTER(DropDownCols, Integer)
TALO_COMBO_SETTER(ValueCol, Integer)
TALO_COMBO_SETTER(ComboDisplayCol, Integer)
TALO_COMBO_SETTER(ValueColSorted, bool)
TALO_COMBO_SETTER(CompareType, TgdComboCompareType)
TALO_COMBO_SETTER(AutoSearch, TgdComboAutoSearchType)
TALO_COMBO_SETTER(AutoFill, bool)
TALO_COMBO_SETTER(AutoFillConvertCase, TgdConvertCase)
TALO_COMBO_SETTER(AutoLookup, bool)
TALO_COMBO_SETTER(DropDownStyle, TgdDropDownStyle)
#undef TALO_COMBO_SETTER

void TgdCombo::Reset()
{
    GridHost* owner = dropDown_->GetOwnerGrid();
    if (owner)
        owner->ComboChanged(this, false);
    // Both locks are counted and must be released once for each time they are taken, also when
    // RestoreDefaults throws.
    dropDown_->SetDrawLock(false);
    dropDown_->SetDropDownFitLock(false);
    try {
        dropDown_->RestoreDefaults();
    } catch (...) {
        dropDown_->SetDropDownFitLock(true);
        dropDown_->SetDrawLock(true);
        throw;
    }
    dropDown_->SetDropDownFitLock(true);
    dropDown_->SetDrawLock(true);
    // Re-fitted once, after the locks are released and with the restored sizes.
    if (owner && owner->IsComboDroppedDown())
        dropDown_->UpdateDropDownSize(GetDropDownCols(), GetDropDownRows());
}

void TgdCombo::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TgdCombo*>(source)) {
        dropDown_->AssignFrom(other->dropDown_.get());
        return;
    }
    TPersistent::Assign(source);
}
