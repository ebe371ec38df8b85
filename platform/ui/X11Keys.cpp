// Keys and typed text of the X11 back end: X key symbols to Windows virtual-key codes
// and back, and typed UTF-8 text to code page 936.
#include "platform/core/CodePage.h"
#include "platform/ui/X11Backend.h"

#include <X11/keysym.h>

namespace plat {
namespace {

// A row of kKeys is read in both directions: VirtualKeyOfKeysym searches by `keysym`, which has
// one row per symbol, and KeysymOfVirtualKey by `vk`, which may have several.
struct KeyPair {
    unsigned long keysym;
    Word vk;
};

// The first entry of a virtual-key code is the symbol it is typed with.
const KeyPair kKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE}, {XK_KP_Space, VK_SPACE}, {XK_Pause, VK_PAUSE},
    {XK_Break, VK_CANCEL}, {XK_Cancel, VK_CANCEL}, {XK_Print, VK_SNAPSHOT},
    {XK_Sys_Req, VK_SNAPSHOT}, {XK_Caps_Lock, VK_CAPITAL}, {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU}, {XK_Meta_R, VK_MENU}, {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Super_L, VK_LWIN}, {XK_Super_R, VK_RWIN}, {XK_Menu, VK_APPS},
    {XK_Home, VK_HOME}, {XK_KP_Home, VK_HOME}, {XK_End, VK_END}, {XK_KP_End, VK_END},
    {XK_Prior, VK_PRIOR}, {XK_KP_Prior, VK_PRIOR}, {XK_Next, VK_NEXT}, {XK_KP_Next, VK_NEXT},
    {XK_Left, VK_LEFT}, {XK_KP_Left, VK_LEFT}, {XK_Right, VK_RIGHT}, {XK_KP_Right, VK_RIGHT},
    {XK_Up, VK_UP}, {XK_KP_Up, VK_UP}, {XK_Down, VK_DOWN}, {XK_KP_Down, VK_DOWN},
    {XK_Insert, VK_INSERT}, {XK_KP_Insert, VK_INSERT}, {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE}, {XK_Clear, VK_CLEAR}, {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD}, {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
    {XK_semicolon, VK_OEM_1}, {XK_colon, VK_OEM_1}, {XK_equal, VK_OEM_PLUS},
    {XK_plus, VK_OEM_PLUS}, {XK_comma, VK_OEM_COMMA}, {XK_less, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS}, {XK_underscore, VK_OEM_MINUS}, {XK_period, VK_OEM_PERIOD},
    {XK_greater, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2}, {XK_question, VK_OEM_2},
    {XK_grave, VK_OEM_3}, {XK_asciitilde, VK_OEM_3}, {XK_bracketleft, VK_OEM_4},
    {XK_braceleft, VK_OEM_4}, {XK_backslash, VK_OEM_5}, {XK_bar, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_braceright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
    {XK_quotedbl, VK_OEM_7},
};

} // namespace

// Letters lose their case here, since a virtual-key code names the key and not the character: XK_b
// gives 'A' + 1 = 'B', and so does XK_B.
Word VirtualKeyOfKeysym(unsigned long ks)
{
    if (ks >= XK_a && ks <= XK_z) return Word('A' + (ks - XK_a));
    if (ks >= XK_A && ks <= XK_Z) return Word(ks);
    if (ks >= XK_0 && ks <= XK_9) return Word(ks);
    if (ks >= XK_F1 && ks <= XK_F24) return Word(VK_F1 + (ks - XK_F1));
    // These symbols arrive with Num Lock on. With it off the same keys send XK_KP_Home, XK_KP_Left
    // and so on, which kKeys maps to the navigation keys.
    if (ks >= XK_KP_0 && ks <= XK_KP_9) return Word(VK_NUMPAD0 + (ks - XK_KP_0));
    for (const KeyPair& k : kKeys)
        if (k.keysym == ks) return k.vk;
    // Symbols outside the ranges and the table, such as XK_exclam, have no code of their own.
    return 0;
}

// Not an exact inverse of VirtualKeyOfKeysym: XK_KP_Enter gives VK_RETURN, but VK_RETURN gives
// back XK_Return.
unsigned long KeysymOfVirtualKey(Word vk)
{
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    // The key symbols of the digits have the same numbers as their ASCII codes, so the code is
    // returned as it is.
    if (vk >= '0' && vk <= '9') return vk;
    if (vk >= VK_F1 && vk <= VK_F24) return XK_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return XK_KP_0 + (vk - VK_NUMPAD0);
    // kKeys knows just the side-neutral VK_SHIFT, VK_CONTROL and VK_MENU. Without these cases the
    // left and right codes would find no row and give 0.
    switch (vk) {
    case VK_LSHIFT: return XK_Shift_L;
    case VK_RSHIFT: return XK_Shift_R;
    case VK_LCONTROL: return XK_Control_L;
    case VK_RCONTROL: return XK_Control_R;
    case VK_LMENU: return XK_Alt_L;
    case VK_RMENU: return XK_Alt_R;
    default: break;
    }
    // The first match wins, so the order of rows matters: VK_OEM_1 gives XK_semicolon because that
    // row stands before XK_colon. A shifted symbol has to stay below its unshifted one.
    for (const KeyPair& k : kKeys)
        if (k.vk == vk) return k.keysym;
    return 0;
}

// Goes through the text by UTF-16 units. `dropped` counts characters, so a surrogate pair left out
// adds one, not two.
WideString TypedTextToWide(const std::string& utf8, bool wide, Integer& dropped)
{
    dropped = 0;
    const WideString typed = Utf8ToWide(utf8);
    WideString out;
    for (size_t i = 0; i < typed.size(); ++i) {
        const char16_t c = typed[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < typed.size() && typed[i + 1] >= 0xDC00 && typed[i + 1] <= 0xDFFF) {
            // Beyond the basic plane: code page 936 has none of these characters.
            if (wide) out += typed.substr(i, 2);
            else ++dropped;
            // Steps over the low half of the pair; the loop's own step covers the high half.
            ++i;
            continue;
        }
        // Tested before the code page, so control characters such as Backspace or Enter do not add
        // to `dropped`.
        if (c < 0x20 || c == 0x7F) continue;
        // The conversion writes '?' for a character the code page lacks.
        const String a = WideToAnsi(WideString(1, c));
        // A '?' the user really typed also converts to "?", so it is exempted from the test by its
        // own code.
        if (!wide && c != u'?' && (a.empty() || a == "?")) {
            ++dropped;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace plat
