// The date/time drop-down and pop-up of date/time cells: the control of the cell's
// definition on a form of its own, dropped down below the cell (closed again by a press
// elsewhere; the grid keeps the focus and hands the control its keys) or shown as a
// modal pop-up window whose control takes the keys, and the chosen value taken into the
// cell as its text.
#include "grid/control/GDGrid.h"
#include "grid/control/GDGridImpl.h"

#include "grid/base/GDCommon.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDateTimeControl.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDDropDown.h"
#include "grid/base/GDEditors.h"

#include "platform/core/Variant.h"
#include "platform/ui/WinApi.h"

// ---- the form and the control ------------------------------------------------------------------------------------

TgdDropDownForm* TgdBaseGrid::GetDateTimeForm()
{
    if (!dateTimeForm_) {
        dateTimeForm_ = new TgdDropDownForm(this);
        dateTimeForm_->SetVisible(false);
        dateTimeForm_->SetEnabled(false);
        dateTimeForm_->SetCtl3D(false);
        dateTimeForm_->SetFont(GetFont());
    }
    return dateTimeForm_;
}

void TgdBaseGrid::PrepareDateTimeControl(Integer dataCol, Integer dataRow)
{
    TgdDateTimeDefComponent* def = DateTimeDefAt(dataCol, dataRow);
    if (dateTimeControl_ && (!def || dateTimeControl_->ClassType() != def->GetControlClass())) {
        delete dateTimeControl_;
        dateTimeControl_ = nullptr;
        ClearDateTimeDropDown();
    }
    if (!def || dateTimeControl_)
        return;
    TClass cls = def->GetControlClass();
    TgdDropDownForm* form = GetDateTimeForm();
    TObject* made = cls && cls->Factory ? cls->Factory(form) : nullptr;
    auto* control = dynamic_cast<TgdDateTimeControl*>(made);
    if (!control) {
        delete made;
        GridError(Format("Class %s is not a date/time control", {String(cls ? cls->Name : "")}));
    }
    dateTimeControl_ = control;
    control->SetParent(form);
    control->OnAccept = TNotifyEvent(this, &TgdBaseGrid::DateTimeAcceptRequested);
    control->OnCancel = TNotifyEvent(this, &TgdBaseGrid::DateTimeCancelRequested);
}

void TgdBaseGrid::InitDateTimeControl(Integer dataCol, Integer dataRow, TgdButtonType type)
{
    TgdDateTimeDefComponent* def = DateTimeDefAt(dataCol, dataRow);
    if (dateTimeControl_ && def != preparedDateTimeDef_) {
        dateTimeControl_->Define(def);
        preparedDateTimeDef_ = def;
    }
    if (dateTimeControl_)
        dateTimeControl_->SetPopup(type == btDateTimePopup);
    DoDateTimeInit(def, dataCol, Variant(dataRow));
}

void TgdBaseGrid::ClearDateTimeDropDown() { preparedDateTimeDef_ = nullptr; }

void TgdBaseGrid::DateTimeDefReplaced(TgdDateTimeDefComponent* def)
{
    if (def && def == preparedDateTimeDef_)
        ClearDateTimeDropDown();
}

void TgdBaseGrid::DateTimeDefFreed(TgdDateTimeDefComponent* def) { DateTimeDefReplaced(def); }

void TgdBaseGrid::SetDateTimeFormStyle(TgdButtonType type)
{
    TgdDropDownForm* form = GetDateTimeForm();
    bool dropDown = type != btDateTimePopup;
    form->SetBorderStyle(dropDown ? bsNone : bsToolWindow);
    form->SetBorderIcons(dropDown ? TBorderIcons{} : TBorderIcons{biSystemMenu});
    form->SetCaption(dropDown || !dateTimeControl_ ? String() : dateTimeControl_->GetCaption());
    form->SetDropDown(dropDown);
}

void TgdBaseGrid::PlaceDateTimeForm(Integer dataCol, Integer dataRow)
{
    TgdDropDownForm* form = GetDateTimeForm();
    Integer displayCol = GetDisplayCol(dataCol), displayRow = DisplayRowOf(dataRow);
    Integer columnWidth = GetColWidths(displayCol);
    if (dateTimeControl_) {
        dateTimeControl_->SetLeft(0);
        dateTimeControl_->SetTop(0);
        form->SetClientWidth(dateTimeControl_->GetWidth());
        form->SetClientHeight(dateTimeControl_->GetHeight());
    } else {
        form->SetClientWidth(columnWidth);
        form->SetClientHeight(15);
    }
    TSize size{form->GetWidth(), form->GetHeight()};
    TRect cell = BoxRect(displayCol, displayRow, displayCol, displayRow);
    TPoint point = ClientToScreen(TPoint{cell.Left, cell.Bottom});
    // A form narrower than its column ends where the column ends.
    if (size.cx < columnWidth)
        point.X += columnWidth - size.cx;
    FitToWorkArea(dataCol, dataRow, point, size);
    form->SetBounds(point.X, point.Y, size.cx, size.cy);
}

// ---- opening ------------------------------------------------------------------------------------------------------

void TgdBaseGrid::BeginDateTimeDropDown(Integer dataCol, Integer dataRow)
{
    if (dropDownDataCol_ >= 0)
        return;
    RecordDropDownCell(dataCol, dataRow,
                       [&] { DoDateTimeDropDown(DateTimeDefAt(dataCol, dataRow), dataCol, Variant(dataRow)); });
}

void TgdBaseGrid::EndDateTimeDropDown()
{
    if (dropDownDataCol_ < 0)
        return;
    Integer dataCol = dropDownDataCol_, dataRow = dropDownDataRow_;
    dropDownDataCol_ = dropDownDataRow_ = -1;
    DoDateTimeRollUp(DateTimeDefAt(dataCol, dataRow), dataCol, Variant(dataRow));
}

// The pop-up window is active: its control takes the keys.
void TgdBaseGrid::DateTimeFormShown(TObject*)
{
    if (dateTimeControl_ && dateTimeControl_->CanFocus())
        dateTimeControl_->SetFocus();
}

void TgdBaseGrid::ShowDateTimeForm()
{
    TgdDropDownForm* form = GetDateTimeForm();
    form->SetEnabled(true);
    if (form->IsDropDown()) {
        form->Show();
        return;
    }
    dateTimeAcceptPending_ = false;
    form->OnShown = TNotifyEvent(this, &TgdBaseGrid::DateTimeFormShown);
    TModalResult result = mrNone;
    try {
        result = form->ShowModal();
    } catch (...) {
        // The pop-up failed: it is given up as a cancelled one is (OnDateTimeRollUp follows
        // the OnDateTimeDropDown it had) and nothing stays open for the cell. Should the
        // roll-up handler fail as well, its failure is the one passed on.
        form->OnShown = nullptr;
        dateTimeOpen_ = false;
        EndDateTimeDropDown();
        throw;
    }
    form->OnShown = nullptr;
    // The pop-up ended: taken by the control, or given up however it was closed.
    if (result == mrOk && dateTimeAcceptPending_)
        AcceptDateTimeDropDown();
    else
        CancelDateTimeDropDown();
}

void TgdBaseGrid::OpenDateTime(Integer dataCol, Integer dataRow)
{
    TgdDropDownStyle style = ddDropDown;
    TgdButtonType type = ButtonTypeAt(dataCol, dataRow, style);
    PrepareDateTimeControl(dataCol, dataRow);
    if (dateTimeControl_)
        dateTimeControl_->ClearValue();
    InitDateTimeControl(dataCol, dataRow, type);
    SetDateTimeFormStyle(type);
    if (dateTimeControl_ && VarIsEmpty(dateTimeControl_->GetValue())) {
        Variant value;
        GetCurrentCellDateTime(value);
        dateTimeControl_->SetValue(value);
    }
    BeginDateTimeDropDown(dataCol, dataRow);
    // A handler of the drop-down event that opened the drop-down again has opened it in full.
    if (dateTimeOpen_)
        return;
    PlaceDateTimeForm(dataCol, dataRow);
    dateTimeOpen_ = true;
    ShowDateTimeForm();
    if (!GetDateTimeForm()->IsDropDown())
        return;
    // A drop-down leaves the focus with the grid, which hands the control its keys.
    GetDateTimeForm()->Update();
    if (CanFocus())
        SetFocus();
}

void TgdBaseGrid::DropDownDateTime(Integer dataCol, Integer dataRow)
{
    CloseDropDowns(false);
    TgdDropDownStyle style = ddDropDown;
    bool dropDown = ButtonTypeAt(dataCol, dataRow, style) != btDateTimePopup;
    OpenDateTime(dataCol, dataRow);
    if (dropDown && dateTimeOpen_)
        AddDropDownHook(this);
}

bool TgdBaseGrid::ToggleDateTime(Integer dataCol, Integer dataRow)
{
    if (IsDateTimeDroppedDown() && dropDownDataCol_ == dataCol && dropDownDataRow_ == dataRow) {
        CloseDropDowns(false);
        return true;
    }
    bool current = dataCol == GetCurrentDataCol() && dataRow == GetCurrentDataRow();
    if (!current && !CheckEndEdit(dataCol, dataRow, true))
        return false;
    DropDownDateTime(dataCol, dataRow);
    return true;
}

bool TgdBaseGrid::ToggleCurrentDateTime()
{
    Integer dataCol = GetCurrentDataCol(), dataRow = GetCurrentDataRow();
    if (IsDateTimeDroppedDown() && dropDownDataCol_ == dataCol && dropDownDataRow_ == dataRow) {
        CloseDropDowns(false);
        return true;
    }
    return CanDropDownCell(dataCol, dataRow, DateTimeButtons()) && ToggleDateTime(dataCol, dataRow);
}

void TgdBaseGrid::DateTimeButtonPressed(Integer dataCol, Integer dataRow)
{
    if (!CanDropDownCell(dataCol, dataRow, DateTimeButtons()) || !ToggleDateTime(dataCol, dataRow))
        CloseDropDowns(false);
}

void TgdBaseGrid::DateTimePopupClicked(Integer dataCol, Integer dataRow)
{
    ForgetHover();
    if (CanDropDownCell(dataCol, dataRow, DateTimeButtons()))
        DropDownDateTime(dataCol, dataRow);
}

// ---- closing and taking the value -------------------------------------------------------------------------------

bool TgdBaseGrid::IsDateTimeDroppedDown() { return dateTimeForm_ && dateTimeForm_->GetVisible(); }

bool TgdBaseGrid::IsDateTimeDropDownWindow(HWND window)
{
    if (!window || !dateTimeForm_ || !dateTimeForm_->HandleAllocated())
        return false;
    return window == dateTimeForm_->GetHandle() || (dateTimeControl_ && IsHandleInControl(window, dateTimeControl_));
}

bool TgdBaseGrid::CloseDateTimeDropDown(bool activateParent, bool updateNow)
{
    if (!IsDateTimeDroppedDown() && !dateTimeOpen_)
        return false;
    dateTimeOpen_ = false;
    TgdDropDownForm* form = GetDateTimeForm();
    if (form->IsDropDown()) {
        form->Hide();
        RemoveDropDownHook(this);
    } else if (form->GetVisible()) {
        // A modal pop-up ends its loop; the grid takes its value or not afterwards.
        form->Close();
    }
    if (updateNow)
        Update();
    if (activateParent)
        ShowActiveParentForm();
    return true;
}

void TgdBaseGrid::AcceptDateTimeDropDown()
{
    dateTimeAcceptPending_ = false;
    Variant chosen = dateTimeControl_ ? dateTimeControl_->GetValue() : Variant();
    if (VarIsEmpty(chosen) || (InDesignMode() && !GetStoreData())) {
        UpdateEditor();
        CloseDropDowns(false);
        if (CanFocus())
            SetFocus();
        return;
    }
    bool wasOpen = CloseDateTimeDropDown(false, true);
    try {
        DateTimeDropDownValue(dateTimeControl_->GetKind(), GetCurrentDataCol(), GetCurrentDataRow(), chosen);
        // A value the cell refuses (its edit was refused) is not put into the editor
        // either: the editor's text would become the cell's value when the cell is left.
        AcceptDropDownValue(chosen);
    } catch (...) {
        UpdateEditor();
        if (wasOpen)
            EndDateTimeDropDown();
        throw;
    }
    UpdateEditor();
    if (wasOpen)
        EndDateTimeDropDown();
    if (CanFocus())
        SetFocus();
}

void TgdBaseGrid::CancelDateTimeDropDown()
{
    UpdateEditor();
    CloseDropDowns(false);
    if (!Focused() && !(currentEditor_ && currentEditor_->Focused()) && CanFocus())
        SetFocus();
}

void TgdBaseGrid::DateTimeAcceptRequested(TObject*)
{
    dateTimeAcceptPending_ = true;
    TgdDropDownForm* form = GetDateTimeForm();
    if (form->IsDropDown())
        AcceptDateTimeDropDown();
    else
        form->SetModalResult(mrOk);
}

void TgdBaseGrid::DateTimeCancelRequested(TObject*)
{
    TgdDropDownForm* form = GetDateTimeForm();
    if (form->IsDropDown())
        CancelDateTimeDropDown();
    else
        form->SetModalResult(mrCancel);
}

// ---- keys while it is open ----------------------------------------------------------------------------------------

bool TgdBaseGrid::DateTimeDropDownKeyDown(Word key, TShiftState shift)
{
    if (!dateTimeControl_ || !dateTimeControl_->HandleAllocated())
        return false;
    HWND control = dateTimeControl_->GetHandle();
    bool alt = shift.Contains(ssAlt), ctrl = shift.Contains(ssCtrl), shifted = shift.Contains(ssShift);
    bool plain = !alt && !ctrl && !shifted;
    auto send = [control](Word k) { SendMessage(control, WM_KEYDOWN, k, 0); };
    if (key == VK_TAB && !alt && !ctrl) {
        // Leaving the cell gives the date/time up; the grid then moves on.
        send(VK_ESCAPE);
        return false;
    }
    if ((key == VK_F4 && plain) || (alt && !ctrl && !shifted && (key == VK_UP || key == VK_DOWN))) {
        send(VK_ESCAPE);
        return true;
    }
    if (!plain)
        return false;
    switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: send(key); return true;
    default: return false;
    }
}
