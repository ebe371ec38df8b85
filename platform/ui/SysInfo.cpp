// System information: metrics and parameters of a classic-look Windows of the NT family
// (version 5.1), the recorders of beeps and other outside effects, and sounds.
#include "platform/core/Strings.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Recorder.h"
#include "platform/ui/WinApi.h"

#include <cstring>
#include <mutex>

namespace plat {
namespace {

// Built on first call, so code that records during static initialisation still finds a live
// vector. The reference is unguarded: callers take JournalLock() first and keep it for as long as
// they use the vector.
std::vector<RecordedEvent>& Journal()
{
    static std::vector<RecordedEvent> j;
    return j;
}

// Devices may record from their worker threads.
std::mutex& JournalLock()
{
    static std::mutex m;
    return m;
}

// A negative height asks for character height rather than cell height, so -12 means 12 pixels
// without internal leading.
void SetFace(LOGFONT& lf, const char* face, Integer height, Integer weight)
{
    // Clearing everything first also supplies the face name's terminator, since the strncpy below
    // writes at most LF_FACESIZE - 1 bytes.
    lf = LOGFONT{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
}

} // namespace

void Record(const String& kind, const String& text, std::vector<String> details)
{
    std::lock_guard<std::mutex> g(JournalLock());
    Journal().push_back({kind, text, std::move(details)});
}

// Returns copies, so a caller may walk the result while other threads go on recording or clear the
// journal.
std::vector<RecordedEvent> Recorded(const String& kind)
{
    std::lock_guard<std::mutex> g(JournalLock());
    // The copy is made before the guard releases the lock.
    if (kind.empty()) return Journal();
    std::vector<RecordedEvent> out;
    for (const RecordedEvent& e : Journal())
        if (e.kind == kind) out.push_back(e);
    return out;
}

void ClearRecorded()
{
    std::lock_guard<std::mutex> g(JournalLock());
    Journal().clear();
}

} // namespace plat

using namespace plat;

// Screen-dependent values are computed from the backend's size on each call; the rest are
// constants. An unknown index gives 0, which a caller cannot tell from a real 0.
Integer GetSystemMetrics(Integer index)
{
    TSize screen = CurrentBackend().ScreenSize();
    switch (index) {
    case SM_CXSCREEN: case SM_CXFULLSCREEN: case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return screen.cy;
    // Takes off one caption, the same 19 as SM_CYCAPTION: a 768-high screen gives 749.
    case SM_CYFULLSCREEN: return screen.cy - 19;
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    // A maximized window hangs its 4-pixel sizing frame (SM_CXFRAME) over both edges, hence 8
    // more: 1024 gives 1032.
    case SM_CXMAXIMIZED: return screen.cx + 8;
    case SM_CYMAXIMIZED: return screen.cy + 8;
    case SM_DBCSENABLED: case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_SWAPBUTTON: case SM_REMOTESESSION: return 0;
    default: return 0;
    }
}

// The action alone decides what type data must point to; the size and flags arguments are ignored.
// A null data fails without touching the last error, which only an unknown action sets.
BOOL SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA: {
        if (!data) return false;
        *static_cast<RECT*>(data) = CurrentBackend().WorkArea();
        return true;
    }
    case SPI_GETWHEELSCROLLLINES:
        if (!data) return false;
        *static_cast<UINT*>(data) = 3;
        return true;
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICS*>(data);
        if (!m) return false;
        m->iBorderWidth = 1;
        m->iScrollWidth = m->iScrollHeight = 16;
        // One less than the 19 of SM_CYCAPTION and equal to SM_CXSIZE; change them together.
        m->iCaptionWidth = m->iCaptionHeight = 18;
        m->iSmCaptionWidth = m->iSmCaptionHeight = 14;
        m->iMenuWidth = m->iMenuHeight = 18;
        SetFace(m->lfCaptionFont, "宋体", -12, FW_BOLD);
        SetFace(m->lfSmCaptionFont, "宋体", -12, FW_BOLD);
        SetFace(m->lfMenuFont, "宋体", -12, FW_NORMAL);
        SetFace(m->lfStatusFont, "宋体", -12, FW_NORMAL);
        SetFace(m->lfMessageFont, "宋体", -12, FW_NORMAL);
        return true;
    }
    case SPI_GETKEYBOARDDELAY:
    case SPI_GETKEYBOARDSPEED:
        if (!data) return false;
        *static_cast<UINT*>(data) = action == SPI_GETKEYBOARDDELAY ? 1 : 31;
        return true;
    case SPI_GETBEEP: case SPI_GETDRAGFULLWINDOWS: case SPI_GETKEYBOARDCUES:
    case SPI_GETMENUANIMATION: case SPI_GETCOMBOBOXANIMATION: case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETFLATMENU: case SPI_GETSHOWSOUNDS: case SPI_GETMENUDROPALIGNMENT:
    case SPI_GETICONTITLEWRAP: {
        if (!data) return false;
        // Three of the grouped switches report on; the animations, gradients, flat menus and the
        // others report off.
        bool on = action == SPI_GETBEEP || action == SPI_GETDRAGFULLWINDOWS || action == SPI_GETICONTITLEWRAP;
        *static_cast<BOOL*>(data) = on;
        return true;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
}

BOOL GetVersionEx(OSVERSIONINFO* info)
{
    if (!info) return false;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // strncpy zero-fills up to its limit, so this short text ends properly even in an uncleared
    // structure.
    std::strncpy(info->szCSDVersion, "Service Pack 3", sizeof info->szCSDVersion - 1);
    return true;
}

BOOL MessageBeep(UINT type)
{
    // Widening the unsigned type to Int64 keeps 0xFFFFFFFF as "4294967295" instead of -1.
    Record("beep", IntToStr(Int64(type)));
    return true;
}

BOOL Beep(DWORD frequency, DWORD duration)
{
    // Shares the kind "beep" with MessageBeep; the duration in details tells them apart. Beep(440,
    // 200) records "440" with {"200"} and returns without waiting.
    Record("beep", IntToStr(Int64(frequency)), {IntToStr(Int64(duration))});
    return true;
}
