// Start-up and shut-down of the control library.
#include "controls/ClipIcon.h"
#include "controls/ControlsRegister.h"
#include "controls/RXConst.h"
#include "controls/UiButton.h"
#include "controls/UiCommon.h"
#include "controls/UiThemeSrv.h"
#include "controls/UiUxTheme.h"

#include "platform/gfx/Resources.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

namespace {

// The library's cursors as the screen got them, destroyed again at shut-down.
HCURSOR gHandCursor = nullptr;
HCURSOR gDragHandCursor = nullptr;

void LoadCursors()
{
    gHandCursor = plat::Resources::LoadCursor("RX_HANDCUR");
    gDragHandCursor = plat::Resources::LoadCursor("RX_DRAGCUR");
    Screen->SetCursors(ui::crHand, gHandCursor);
    Screen->SetCursors(ui::crDragHand, gDragHandCursor);
}

void FreeCursor(TCursor index, HCURSOR& cursor)
{
    if (Screen && Screen->GetCursors(index) == cursor)
        Screen->SetCursors(index, nullptr);
    if (cursor)
        DestroyCursor(cursor);
    cursor = nullptr;
}

} // namespace

void InitializeControls()
{
    plat::InitializeUiCommon();
    plat::InitializeClipIcon();
    plat::RegisterControlClasses();
    LoadCursors();
}

void FinalizeControls()
{
    FreeCursor(ui::crHand, gHandCursor);
    FreeCursor(ui::crDragHand, gDragHandCursor);
    plat::UnregisterControlClasses();
    plat::FreeButtonKindGlyphs();
    plat::FreeGlobalThemeServices();
    plat::FinalizeUiCommon();
    // Whatever references are still held on the theme library are given back.
    while (plat::ThemeLibraryReferences() > 0)
        UnloadThemeLibrary();
}
