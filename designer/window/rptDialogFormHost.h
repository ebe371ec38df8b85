// The form of the dialog page being designed, hosted in the designer window: while the
// page is shown its own form is a child window of the designer window, placed as
// designed with a sizeable frame by which the user moves and sizes it, and the design
// surface lies over the form's controls. The end of a move or size goes into the page's
// bounds; a key on the form runs the clipboard, undo, select-all and save commands with
// Ctrl, and goes to the surface otherwise. Detached, the form is hidden and on its own
// again, as the report runs it.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/Forms.h"

#include <functional>

class TrptDesignSurface;
class TrptDialogForm;
class TrptDialogPage;

// The designer command that Ctrl and the key run on a dialog form ("CopyCmd" ...), nil
// for any other key.
const char* rptDialogFormCommand(Word Key, TShiftState Shift);

class TrptDialogFormHost {
public:
    // Window: the designer window the form goes into. Surface: the surface's window,
    // Logic: the surface that takes the form's keys.
    TrptDialogFormHost(TWinControl* Window, TWinControl* Surface, TrptDesignSurface* Logic);
    // A hosted form goes back on its own.
    ~TrptDialogFormHost();
    TrptDialogFormHost(const TrptDialogFormHost&) = delete;
    TrptDialogFormHost& operator=(const TrptDialogFormHost&) = delete;

    // The page's form comes into the window (a form hosted before goes first) and shows.
    void Attach(TrptDialogPage* Page);
    // The surface and the form leave, the form hidden and its events cleared. Nothing
    // when no form is hosted.
    void Detach();
    // The hosted form and its page (nil when none).
    TrptDialogForm* GetForm() const { return form_; }
    TrptDialogPage* GetPage() const { return page_; }

    // The user moved or sized the form; the page has its new bounds already.
    std::function<void()> OnMovedOrSized;
    // A command key was pressed on the form: the command's name.
    std::function<void(const char* Command)> OnCommand;

private:
    void KeyDown(Word& Key, TShiftState Shift);
    // The form goes (its page was freed while it was hosted): the surface leaves it first.
    void FormDestroyed();

    TWinControl* window_;
    TWinControl* surface_;
    TrptDesignSurface* logic_;
    TrptDialogForm* form_ = nullptr;
    TrptDialogPage* page_ = nullptr;
    TBorderIcons icons_;
};
