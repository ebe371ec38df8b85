/*
 * Converts colour values to text and back, and resolves system colours to fixed RGB values. A
 * negative colour value holds an index into a constant scheme, while other values are literal
 * colours. Printing looks for a name first and falls back to hex; reading takes the same path in
 * reverse, names first and then integer text. The tables are constant, so results depend on the
 * arguments alone.
 */
#include "platform/gfx/Colors.h"

#include "platform/core/Exceptions.h"

#include <cstdio>

namespace {

// The classic Windows colour scheme, by COLOR_* index.
constexpr COLORREF kSysColors[] = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // index 25 has no name
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

struct ColorName {
    TColor color;
    const char* name;
};

// Searches by value stop at the first match, and each value has one row here. 0xC0C0C0 therefore
// prints as clSilver; clLtGray has the same value but no row. The row order is also the order
// GetColorValues reports.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"},
    {clOlive, "clOlive"}, {clNavy, "clNavy"}, {clPurple, "clPurple"},
    {clTeal, "clTeal"}, {clGray, "clGray"}, {clSilver, "clSilver"},
    {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},
    {clWhite, "clWhite"}, {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"}, {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"}, {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"},
    {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// Folds only A to Z, so the result does not vary with the locale.
bool SameAsciiText(const String& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    // Both texts must end together. "clBtn" runs out while "clBtnFace" still has an F, so a mere
    // prefix is no match.
    return i == a.size() && b[i] == 0;
}

// Decimal or $hex / 0x hex, with an optional sign, as integer text is read.
bool ParseInteger(const String& s, Integer& out)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') { base = 16; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
    // Empty text, a lone sign or a bare prefix such as "$" has no digits and is refused.
    if (i >= s.size()) return false;
    Int64 v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        // Checking after each digit keeps v within 32 bits before the next multiplication, so a
        // long digit string cannot overflow the 64-bit total.
        if (v > 0xFFFFFFFFLL) return false;
    }
    // Decimal text must fit a signed 32-bit integer, but hex may fill all 32 bits, because system
    // colours have the top bit set.
    if (base == 10 && v > (neg ? 0x80000000LL : 0x7FFFFFFFLL)) return false;
    // Going through Cardinal wraps the bits into the signed type: "$80000005" becomes the negative
    // value of clWindow.
    out = Integer(Cardinal(neg ? -v : v));
    return true;
}

} // namespace

COLORREF GetSysColor(Integer index)
{
    if (index < 0 || index >= Integer(std::size(kSysColors))) return 0;
    return kSysColors[index];
}

COLORREF ColorToRGB(TColor color)
{
    // The sign bit marks a system colour and the low byte is its index: clWindow, 0x80000005,
    // gives entry 5, white. clNone and clDefault are positive, so they pass through as numbers.
    if (color < 0) return GetSysColor(color & 0xFF);
    return COLORREF(color);
}

bool ColorToIdent(Integer color, String& ident)
{
    for (const ColorName& n : kColorNames) {
        if (n.color == color) {
            ident = n.name;
            return true;
        }
    }
    return false;
}

bool IdentToColor(const String& ident, Integer& color)
{
    for (const ColorName& n : kColorNames) {
        if (SameAsciiText(ident, n.name)) {
            color = n.color;
            return true;
        }
    }
    return false;
}

String ColorToString(TColor color)
{
    String s;
    if (ColorToIdent(color, s)) return s;
    char buf[16];
    // The digits follow the value's own layout, blue before green before red: RGB(1, 2, 3) prints
    // as "$00030201". The cast shows negative values as their bit pattern.
    std::snprintf(buf, sizeof buf, "$%.8X", Cardinal(color));
    return buf;
}

TColor StringToColor(const String& s)
{
    Integer c = 0;
    // Both attempts leave c alone on failure, so the second starts from the same state. Text that
    // is neither a name nor an integer raises the error below.
    if (IdentToColor(s, c) || ParseInteger(s, c)) return c;
    throw EConvertError("'" + s + "' is not a valid integer value");
}

void GetColorValues(void (*proc)(const String& name, void* data), void* data)
{
    for (const ColorName& n : kColorNames) proc(n.name, data);
}
