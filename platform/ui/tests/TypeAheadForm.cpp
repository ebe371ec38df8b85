/*
 * Builds one form and keeps its pointers in a function-local static, not in the TypeAheadForm
 * object, so the accessors read the form constructed last. Typed characters reach an entry's
 * KeyPress, which collects them in Typed; Code and Qty return references to those strings, which
 * grow as more keys arrive.
 */
#include "platform/ui/tests/TypeAheadForm.h"

#include "platform/ui/Forms.h"

namespace uitest {
namespace {

class TEntry : public TCustomControl {
    TALO_CLASS(TEntry, TCustomControl)
public:
    explicit TEntry(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    String Typed;

    void KeyPress(char& Key) override
    {
        TCustomControl::KeyPress(Key);
        // The Byte cast keeps double-byte text where char is signed: 0xD6 would compare as -42 and
        // be dropped. Control characters such as Enter (13) are left out.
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
    f.code = AddEntry(f.form, 10);
    f.qty = AddEntry(f.form, 50);
    f.qty->OnKeyDown = TKeyEvent([](TObject*, Word& key, TShiftState) {
        // MessageBox returns only after the box is closed, so this handler stays on the stack
        // meanwhile.
        if (key == VK_RETURN) Application->MessageBox("ERROR SIN BARCODE", "错误信息", MB_OK);
    });
    f.form->Show();
    f.code->SetFocus();
}

HWND TypeAheadForm::Handle() const { return Current().form->GetHandle(); }
const String& TypeAheadForm::Code() const { return Current().code->Typed; }
const String& TypeAheadForm::Qty() const { return Current().qty->Typed; }

void ProcessApplicationMessages() { Application->ProcessMessages(); }

HWND ModalWindow()
{
    TCustomForm* modal = Application->ModalForm();
    return modal ? modal->GetHandle() : nullptr;
}

void CancelModal()
{
    // Does nothing when no form is modal.
    if (TCustomForm* modal = Application->ModalForm()) modal->SetModalResult(mrCancel);
}

} // namespace uitest
