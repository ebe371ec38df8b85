/*
 * Builds the probe forms and reaches the running modal box through plain functions. Each form's
 * pointers live in a function-local static, not in the probe object, so an accessor reads the form
 * constructed last and needs a constructor to have run first. The forms are owned by Application
 * and the probes delete nothing. The modal helpers hold no state and ask Application for its modal
 * form on each call.
 */
#include "platform/ui/tests/FormProbes.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace uitest {
namespace {

class TEntry : public TCustomControl {
    TALO_CLASS(TEntry, TCustomControl)
public:
    explicit TEntry(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    String Typed;

    // The inherited call comes first because Key is a reference it may change; what is left in Key
    // gets recorded. The cast to Byte keeps bytes from 0x80 up, which a signed char would make
    // negative, while Tab (9) and Enter (13) are dropped.
    void KeyPress(char& Key) override
    {
        TCustomControl::KeyPress(Key);
        if (Byte(Key) >= ' ') Typed += Key;
    }
};

struct Fields {
    TForm* form = nullptr;
    TEntry* code = nullptr;
    TEntry* qty = nullptr;
};

Fields& Current()
{
    static Fields f;
    return f;
}

struct Maximized {
    TForm* form = nullptr;
    TWindowState atShow = wsNormal;
};

Maximized& CurrentMaximized()
{
    static Maximized m;
    return m;
}

TEntry* AddEntry(TForm* form, Integer top)
{
    auto* e = new TEntry(form);
    e->SetBounds(10, top, 150, 24);
    e->SetParent(form);
    return e;
}

} // namespace

TypeAheadForm::TypeAheadForm()
{
    Fields& f = Current();
    f.form = new TForm(Application);
    f.form->SetCaption("VENTAS");
    f.form->SetBounds(100, 100, 300, 160);
    // Parented before the quantity, so Tab goes from this field to that one.
    f.code = AddEntry(f.form, 10);
    f.qty = AddEntry(f.form, 50);
    f.qty->OnKeyDown = TKeyEvent([](TObject*, Word& key, TShiftState) {
        if (key == VK_RETURN) Application->MessageBox("ERROR SIN BARCODE", "错误信息", MB_OK);
    });
    f.form->Show();
    f.code->SetFocus();
}

HWND TypeAheadForm::Handle() const { return Current().form->GetHandle(); }
const String& TypeAheadForm::Code() const { return Current().code->Typed; }
const String& TypeAheadForm::Qty() const { return Current().qty->Typed; }

MaximizedForm::MaximizedForm(bool maximizeBeforeShow)
{
    Maximized& m = CurrentMaximized();
    m.form = new TForm(Application);
    m.form->SetCaption("VENTAS");
    m.form->SetBoundsRect(Designed);
    // The lambda may hold m by reference because m is static and outlives this constructor.
    m.form->OnShow = TNotifyEvent([&m](TObject*) { m.atShow = m.form->GetWindowState(); });
    if (maximizeBeforeShow) m.form->SetWindowState(wsMaximized);
    m.form->Show();
    if (!maximizeBeforeShow) m.form->SetWindowState(wsMaximized);
}

HWND MaximizedForm::Handle() const { return CurrentMaximized().form->GetHandle(); }
Integer MaximizedForm::StateAtShow() const { return CurrentMaximized().atShow; }
Integer MaximizedForm::State() const { return CurrentMaximized().form->GetWindowState(); }
TRect MaximizedForm::Bounds() const { return CurrentMaximized().form->GetBoundsRect(); }
void MaximizedForm::Restore() { CurrentMaximized().form->SetWindowState(wsNormal); }

Integer AskYesNoCancel(const String& Text) { return MessageDlg(Text, mtConfirmation, {mbYes, mbNo, mbCancel}, 0); }

// Index counts from 0: with three buttons, 2 is the last and 3 gives an empty rectangle. A button
// at (300, 200) sized 80 by 25 yields (300, 200, 380, 225).
TRect ModalBoxButton(Integer Index)
{
    TCustomForm* box = Application->ModalForm();
    if (!box) return {};
    const std::vector<plat::DialogButtonInfo> buttons = plat::DialogButtons(box);
    if (Index < 0 || Index >= Integer(buttons.size())) return {};
    TWinControl* button = buttons[size_t(Index)].control;
    const TPoint topLeft = button->ClientToScreen({0, 0});
    return Bounds(topLeft.X, topLeft.Y, button->GetWidth(), button->GetHeight());
}

void ProcessApplicationMessages() { Application->ProcessMessages(); }

HWND ModalWindow()
{
    TCustomForm* modal = Application->ModalForm();
    return modal ? modal->GetHandle() : nullptr;
}

void CancelModal()
{
    // This only sets the result; the form's own modal loop then ends. Without a modal form nothing
    // happens.
    if (TCustomForm* modal = Application->ModalForm()) modal->SetModalResult(mrCancel);
}

} // namespace uitest
