/*
 * Registers the icon clipboard format and links it to TIcon; CF_ICON stays 0 until
 * InitializeClipIcon runs.
 */
#include "controls/ClipIcon.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Icon.h"
#include "platform/ui/WinApi.h"

UINT CF_ICON = 0;

namespace plat {

void InitializeClipIcon()
{
    CF_ICON = RegisterClipboardFormat("Talo Icon");
    TPicture::RegisterClipboardFormat(Word(CF_ICON), TIcon::StaticClass());
}

} // namespace plat
