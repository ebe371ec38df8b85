/*
 * Decides, for a key event offered to the designer window, whether the window uses it or lets it
 * go on to the focused control. KeyDown tries its steps in order and stops at the first that
 * claims the key, while KeyUp repeats just the surface step. No state is kept between keys: page,
 * focus and debugger are asked of the window each time, and a null page stands for the code page.
 */
#include "designer/window/rptDesignerKeys.h"

#include "designer/surface/rptPageSurface.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptCodeToolBar.h"
#include "designer/window/rptDebugger.h"
#include "designer/window/rptDesignerActions.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptDesgn.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/ActnList.h"
#include "report/rptDialog.h"
#include "report/rptPages.h"

bool rptIsTextBox(TWinControl* Control)
{
    // The parent is tested too because the edit part of a combo box can be a child control of its
    // own. No focused control gives false.
    return Control && (dynamic_cast<TCustomEdit*>(Control) || dynamic_cast<TCustomComboBox*>(Control) ||
                       dynamic_cast<TCustomComboBox*>(Control->GetParent()));
}

bool rptTextBoxKeepsKey(TWinControl* Focused, TShortCut Key)
{
    if (!rptIsTextBox(Focused)) return false;
    // The whole shortcut is compared, so Ctrl+Z stays with the box while Ctrl+Shift+Z does not.
    for (Word letter : {Word('C'), Word('V'), Word('X'), Word('Z'), Word('A')})
        if (Key == ShortCut(letter, {ssCtrl})) return true;
    return false;
}

bool TrptDesignerKeys::InInspectorEdit() const
{
    TWinControl* focused = window_->GetActiveControl();
    return focused && focused == window_->GetInspector()->Edit1;
}

bool TrptDesignerKeys::InSurface() const
{
    // Climbs from the focused control through its parents, so the focus may be on the workspace
    // itself or at any depth inside it.
    for (TWinControl* c = window_->GetActiveControl(); c; c = c->GetParent())
        if (c == window_->GetWorkspace()) return true;
    return false;
}

bool TrptDesignerKeys::RunCommand(const char* Name)
{
    // Name must be a command the actions know, as the result of Find is used unchecked.
    window_->GetActions()->Find(Name)->Execute();
    return true;
}

bool TrptDesignerKeys::SurfaceTakesKeys() const
{
    TrptPage* page = window_->GetPage();
    // Focus inside the surface is left out because the surface then gets the key itself and would
    // handle it twice. On the code page both casts give null, so the answer is false.
    return (dynamic_cast<TrptDataPage*>(page) || dynamic_cast<TrptDialogPage*>(page)) && !InInspectorEdit() &&
           !InSurface();
}

bool TrptDesignerKeys::KeyUp(Word Key, TShiftState Shift)
{
    if (!SurfaceTakesKeys()) return false;
    window_->GetSurface()->KeyUp(Key, Shift);
    return true;
}

bool TrptDesignerKeys::KeyDown(Word Key, TShiftState Shift)
{
    TrptPage* page = window_->GetPage();
    // 1. The data page and a dialog page take the keys wherever the focus is, but in the
    //    inspector's box.
    //    The window's other keys (Ctrl+Y, Ctrl+E, F9 ...) still follow.
    if (SurfaceTakesKeys()) {
        // The surface gets a copy, which it sets to 0 when it has used the key; otherwise the
        // steps below still compare the original value.
        Word key = Key;
        window_->GetSurface()->KeyDown(key, Shift);
        if (key == 0) return true;
    }
    // 2. A value typed into a tool bar box.
    if (Key == VK_RETURN && Shift.Empty() && page && window_->GetToolBars()->ApplyTypedValue(window_->GetActiveControl()))
        return true;
    // 3. The clipboard's other keys on a page, and Redo on a dialog page (the form being
    //    designed passes Ctrl+Y on; report and data pages have no key for Redo); a text
    //    box keeps them.
    if (page && !rptIsTextBox(window_->GetActiveControl())) {
        if (Key == 'Y' && Shift == TShiftState{ssCtrl} && dynamic_cast<TrptDialogPage*>(page))
            return RunCommand("RedoCmd");
        if (Key == VK_INSERT && Shift == TShiftState{ssShift}) return RunCommand("PasteCmd");
        if (Key == VK_INSERT && Shift == TShiftState{ssCtrl}) return RunCommand("CopyCmd");
        if (Key == VK_DELETE && Shift == TShiftState{ssShift}) return RunCommand("CutCmd");
    }
    // 4. The code page.
    if (Key == 'E' && Shift == TShiftState{ssCtrl}) {
        if (page && !window_->GetPreviewDesigner() && !window_->GetDebugger()->GetRunning() &&
            rptDesignerAllows(drDontEditReportScript))
            window_->SetPage(nullptr);
        // Ctrl+E counts as handled even when the conditions above keep the page as it is.
        return true;
    }
    // 5. The debugger.
    TrptScriptDebugger* debugger = window_->GetDebugger();
    const Integer line = window_->GetCodeWindow()->GetPos().Y;
    if (!page && Shift.Empty()) {
        if (Key == VK_F4) {
            debugger->RunToCursor(line);
            return true;
        }
        if (Key == VK_F5) {
            debugger->ToggleBreakPoint(line);
            window_->GetCodeWindow()->Invalidate();
            return true;
        }
    }
    // There is no page test here or at F9 below, so a script can be stopped or run from any page.
    if (Key == VK_F2 && Shift == TShiftState{ssCtrl}) {
        debugger->Stop();
        return true;
    }
    if (Key == VK_F7 && Shift == TShiftState{ssCtrl} && !page) {
        window_->GetCodeToolBar()->Evaluate();
        return true;
    }
    if (Key == VK_F9 && Shift.Empty()) {
        debugger->Run();
        return true;
    }
    // Both keys take the same single step. Shift must be empty, which keeps this apart from
    // Ctrl+F7 above.
    if ((Key == VK_F7 || Key == VK_F8) && Shift.Empty() && !page) {
        debugger->Step();
        return true;
    }
    return false;
}
