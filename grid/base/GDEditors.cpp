/*
 * Puts the grid's in-place editor controls behind one common interface. A strategy's constructor
 * creates its control through NewEditorControl and hands it to the base class, which keeps the
 * pointer together with a handle for the destructor. The placing setters compare with the
 * control's present state and pass on changes alone, while values, selection and painting go to
 * the edit box or check box behind the pointer.
 */
#include "grid/base/GDEditors.h"

// The handle is taken while the control is alive; the destructor compares the object found under
// it with the pointer before deleting.
TgdCustomGridControl::TgdCustomGridControl(TgdGridControl* Control)
    : control_(Control), controlHandle_(HandleOf(Control))
{
}

TgdCustomGridControl::~TgdCustomGridControl()
{
    // The grid owns the control as well and may have freed it first.
    if (ObjectOf(controlHandle_) == control_)
        delete control_;
}

void TgdCustomGridControl::SetLeft(Integer Value)
{
    if (Value != GetLeft())
        control_->SetLeft(Value);
}

void TgdCustomGridControl::SetTop(Integer Value)
{
    if (Value != GetTop())
        control_->SetTop(Value);
}

void TgdCustomGridControl::SetWidth(Integer Value)
{
    if (Value != GetWidth())
        control_->SetWidth(Value);
}

void TgdCustomGridControl::SetHeight(Integer Value)
{
    if (Value != GetHeight())
        control_->SetHeight(Value);
}

void TgdCustomGridControl::SetParent(TWinControl* Value)
{
    if (Value != GetParent())
        control_->SetParent(Value);
}

void TgdCustomGridControl::SetParentWindow(HWND Value)
{
    if (Value != GetParentWindow())
        control_->SetParentWindow(Value);
}

HWND TgdCustomGridControl::GetHandle() const
{
    return control_->GetParent() || control_->GetParentWindow() ? control_->GetHandle() : nullptr;
}

void TgdCustomGridControl::SetVisible(bool Value)
{
    if (Value != GetVisible())
        control_->SetVisible(Value);
}

// ---- the strategies ----------------------------------------------------------------------------

namespace {

// The editor controls start hidden and tiny, without 3-D look; the grid places them.
template <class C>
C* NewEditorControl(TComponent* Grid)
{
    auto* control = new C(Grid);
    control->SetVisible(false);
    control->SetParentCtl3D(false);
    control->SetCtl3D(false);
    control->SetBounds(0, 0, 1, 1);
    return control;
}

} // namespace

TgdDefaultGridControl::TgdDefaultGridControl(TComponent* Grid)
    : TgdCustomGridControl(NewEditorControl<TgdGridControl>(Grid))
{
}

// The template argument must stay a TgdGridEditBox, because GetEditBox casts the base pointer to
// that type without a check.
TgdEditGridControl::TgdEditGridControl(TComponent* Grid)
    : TgdCustomGridControl(NewEditorControl<TgdGridEditBox>(Grid))
{
}

void TgdEditGridControl::SetValue(const Variant& Value)
{
    if (GetControl()->CanChange(false))
        GetEditBox()->SetEditText(VarToStr(Value));
}

void TgdEditGridControl::SetValueByUser(const Variant& Value, bool Interactive)
{
    // When StartEdit refuses, the text stays as it was and the caller is not told.
    if (GetControl()->StartEdit(false))
        GetEditBox()->SetEditTextByUser(VarToStr(Value), Interactive);
}

void TgdEditGridControl::SyncSelection()
{
    // Both values are read before either is written, so a length that changes when the start is
    // set is still put back.
    TgdGridEditBox* box = GetEditBox();
    Integer start = box->GetSelStart(), length = box->GetSelLength();
    box->SetSelStart(start);
    box->SetSelLength(length);
}

void TgdEditGridControl::PaintCell(TCanvas* Canvas, Integer CellHeight, const TRect& Rect, Integer Left,
                                   Integer Top, bool Focused)
{
    GetEditBox()->PaintText(Canvas, CellHeight, Rect, Left, Top, Focused);
}

TgdCheckGridControl::TgdCheckGridControl(TComponent* Grid)
    : TgdCustomGridControl(NewEditorControl<TgdGridCheckBox>(Grid))
{
    GetCheckBox()->SetCaption("");
    GetCheckBox()->SetTabStop(false);
}

void TgdCheckGridControl::SetMouseCapture(bool Value)
{
    // The capture goes first, then the tracking ends; taking the capture leaves the tracking
    // alone.
    GetControl()->SetMouseCapture(Value);
    if (!Value)
        GetCheckBox()->EndMouseTracking();
}

void TgdCheckGridControl::PaintCell(TCanvas* Canvas, Integer, const TRect& Rect, Integer Left, Integer Top,
                                    bool Focused)
{
    // Only the right and bottom edges come from Rect, and the cell height is not used.
    GetCheckBox()->PaintCheck(Canvas, {Left, Top, Rect.Right, Rect.Bottom}, Focused);
}
