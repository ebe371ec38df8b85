#include "designer/window/rptDialogFormHost.h"

#include "designer/surface/rptDesignSurface.h"
#include "report/rptDialog.h"

const char* rptDialogFormCommand(Word Key, TShiftState Shift)
{
    if (Shift != TShiftState{ssCtrl}) return nullptr;
    switch (Key) {
    case 'C': return "CopyCmd";
    case 'V': return "PasteCmd";
    case 'X': return "CutCmd";
    case 'Z': return "UndoCmd";
    case 'Y': return "RedoCmd";
    case 'A': return "SelectAllCmd";
    case 'S': return "SaveCmd";
    default: return nullptr;
    }
}

TrptDialogFormHost::TrptDialogFormHost(TWinControl* Window, TWinControl* Surface, TrptDesignSurface* Logic)
    : window_(Window), surface_(Surface), logic_(Logic)
{
}

TrptDialogFormHost::~TrptDialogFormHost()
{
    Detach();
}

void TrptDialogFormHost::Attach(TrptDialogPage* Page)
{
    Detach();
    page_ = Page;
    form_ = Page->GetForm();
    // Placed where the page says, in the window's client area; the frame without
    // buttons (the form cannot be closed, minimized or maximized while designed).
    icons_ = form_->GetBorderIcons();
    form_->SetPosition(poDesigned);
    form_->SetBorderStyle(bsSizeable);
    form_->SetBorderIcons({});
    form_->SetParent(window_);
    form_->SetBounds(Integer(Round(Page->GetLeft())), Integer(Round(Page->GetTop())), Integer(Round(Page->GetWidth())),
                     Integer(Round(Page->GetHeight())));
    // Aligned before it comes in: at the size it had on a report page it would give the
    // form scroll bars.
    surface_->SetAlign(alClient);
    surface_->SetBounds(0, 0, 0, 0);
    surface_->SetParent(form_);
    form_->OnMovedOrSized = TNotifyEvent([this](TObject*) {
        page_->SyncBounds();
        if (OnMovedOrSized) OnMovedOrSized();
    });
    form_->OnKeyDown = TKeyEvent([this](TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); });
    form_->OnKeyUp = TKeyEvent([this](TObject*, Word& Key, TShiftState Shift) { logic_->KeyUp(Key, Shift); });
    // Typed characters have nothing to do on the surface.
    form_->OnKeyPress = TKeyPressEvent([](TObject*, char&) {});
    // The form is freed with its page: whatever frees the page while the form is here,
    // the surface leaves the form before the form's children go with it.
    form_->AfterConstruction();
    form_->OnDestroy = TNotifyEvent([this](TObject*) { FormDestroyed(); });
    form_->Show();
    // Over the controls, which paint through it.
    surface_->BringToFront();
}

void TrptDialogFormHost::Detach()
{
    if (!form_) return;
    TrptDialogForm* form = form_;
    surface_->SetAlign(alNone);
    surface_->SetParent(nullptr);
    form->Hide();
    form->SetParent(nullptr);
    form->OnMovedOrSized = nullptr;
    form->OnKeyDown = nullptr;
    form->OnKeyUp = nullptr;
    form->OnKeyPress = nullptr;
    form->OnDestroy = nullptr;
    form->SetBorderIcons(icons_);
    form_ = nullptr;
    page_ = nullptr;
}

void TrptDialogFormHost::KeyDown(Word& Key, TShiftState Shift)
{
    if (const char* command = rptDialogFormCommand(Key, Shift)) {
        Key = 0;
        if (OnCommand) OnCommand(command);
        return;
    }
    logic_->KeyDown(Key, Shift);
}

void TrptDialogFormHost::FormDestroyed()
{
    surface_->SetAlign(alNone);
    surface_->SetParent(nullptr);
    form_ = nullptr;
    page_ = nullptr;
}
