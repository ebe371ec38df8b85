/*
 * Works out, from the flags and settings kept in one struct, the background colour a field shows
 * and the look of its flat frame. The field passes in its enabled and read-only state, while
 * InControl and MouseOver must already be current.
 */
#include "controls/UiFieldLook.h"

#include "controls/UiThemeSrv.h"
#include "platform/gfx/Graphics.h"

TUiFieldLook::TColorRule TUiFieldLook::ColorRule(bool Enabled, bool ReadOnly) const
{
    if (!Enabled)
        return crDisabled;
    if (InControl)
        return ReadOnly && ReadOnlyColorOnFocus ? crReadOnly : crFocused;
    return ReadOnly ? crReadOnly : crNormal;
}

TColor TUiFieldLook::StateColor(bool Enabled, bool ReadOnly) const
{
    // The order must match TColorRule, whose value is the index: crDisabled is 0, crNormal is 3.
    const TColor colors[] = {DisabledColor, FocusColor, ReadOnlyColor, NormalColor};
    return colors[ColorRule(Enabled, ReadOnly)];
}

void TUiFieldLook::ColorChanged(TColor NewColor)
{
    if (UpdatingColor)
        return;
    // Compared before NormalColor is overwritten, otherwise the link between the two colours could
    // not be seen.
    if (FocusColor == NormalColor)
        FocusColor = NewColor;
    NormalColor = NewColor;
}

bool TUiFieldLook::UseThemes() const
{
    return FramingPreference == fpXPThemes && GlobalThemeServices()->ThemingEnabled();
}

void TUiFieldLook::PaintFrame(TCanvas* Canvas, Integer Width, Integer Height, TColor EraseColor) const
{
    const bool hot = Hot();
    PaintControlFrame(Canvas, Width, Height, false, FrameSides, hot ? FrameHotColor : FrameColor, EraseColor,
                      hot ? FrameHotStyle : FrameStyle);
}

bool TUiFieldLook::FocusColorStored() const
{
    return !ControllerOwns(fcpFocusColor) && ColorToRGB(FocusColor) != ColorToRGB(NormalColor);
}
