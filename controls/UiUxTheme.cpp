/*
 * Binds the functions of uxtheme.dll at run time to global pointers shared through a reference
 * count. LoadThemeLibrary fills the pointers from a slot table on the first successful load, and
 * UnloadThemeLibrary clears them when the last reference goes; both work under gLock. Without the
 * library the pointers are null, so callers check the load result first.
 */
#include "controls/UiUxTheme.h"

#include <mutex>

#define UI_THEME_DEFINE(Name, Result, Params) T##Name Name = nullptr;
UI_THEME_ENTRY_POINTS(UI_THEME_DEFINE)
#undef UI_THEME_DEFINE

namespace {

std::mutex gLock;
Integer gReferences = 0;
plat::ThemeModule* gLibrary = nullptr;

struct Slot {
    const char* name;
    void** pointer;
};

const Slot* Slots()
{
// Expands the same entry point list that defines the pointers, so each exported name stays paired
// with its own variable.
#define UI_THEME_SLOT(Name, Result, Params) {#Name, reinterpret_cast<void**>(&Name)},
    static const Slot slots[] = {UI_THEME_ENTRY_POINTS(UI_THEME_SLOT)};
#undef UI_THEME_SLOT
    static_assert(std::size(slots) == ThemeEntryPointCount);
    return slots;
}

void ClearPointers()
{
    const Slot* slots = Slots();
    for (Integer i = 0; i < ThemeEntryPointCount; ++i)
        *slots[i].pointer = nullptr;
}

// The entry points the control library calls; without any one of them the library is
// of no use and is treated as missing, so no caller ever reaches a null pointer.
bool RequiredBound()
{
    return OpenThemeData && CloseThemeData && DrawThemeBackground && DrawThemeText &&
           GetThemeTextExtent && GetThemeColor && IsThemeBackgroundPartiallyTransparent &&
           DrawThemeParentBackground && IsAppThemed && IsThemeActive && GetThemeAppProperties;
}

} // namespace

bool LoadThemeLibrary()
{
    std::lock_guard guard(gLock);
    // Counted even when loading fails, so every call needs a matching UnloadThemeLibrary. A later
    // call tries the load again.
    ++gReferences;
    if (!gLibrary) {
        gLibrary = plat::LoadThemeModule("uxtheme.dll");
        if (gLibrary) {
            const Slot* slots = Slots();
            for (Integer i = 0; i < ThemeEntryPointCount; ++i)
                *slots[i].pointer = plat::ThemeModuleProc(gLibrary, slots[i].name);
            if (!RequiredBound()) {
                ClearPointers();
                plat::FreeThemeModule(gLibrary);
                gLibrary = nullptr;
            }
        }
    }
    return gLibrary != nullptr;
}

void UnloadThemeLibrary()
{
    std::lock_guard guard(gLock);
    if (gReferences > 0)
        --gReferences;
    if (gLibrary && gReferences == 0) {
        plat::FreeThemeModule(gLibrary);
        gLibrary = nullptr;
        ClearPointers();
    }
}

bool AppThemesActive()
{
    // Guards the two calls below, whose pointers are null without the library. The lock is not
    // taken here, so the caller should hold a reference.
    if (!gLibrary)
        return false;
    return IsAppThemed() && IsThemeActive();
}

namespace plat {

Integer ThemeLibraryReferences()
{
    std::lock_guard guard(gLock);
    return gReferences;
}

Integer BoundThemeEntryPoints()
{
    std::lock_guard guard(gLock);
    const Slot* slots = Slots();
    Integer n = 0;
    for (Integer i = 0; i < ThemeEntryPointCount; ++i)
        n += *slots[i].pointer != nullptr;
    return n;
}

} // namespace plat
