// The look that the library's text and list fields share (edits, combo boxes, list boxes):
// a background colour that follows the field's state (disabled, focused, read-only, or the
// colour the form gave), a flat frame painted into the non-client area with a "hot" style
// while the field is focused or under the mouse, and the rules of what the form stream
// keeps while a frame controller owns a setting.
#pragma once

#include "controls/UiCommon.h"

class TCanvas;

struct TUiFieldLook {
    // The colour the form (or ParentColor) chose, as opposed to the colour shown.
    TColor NormalColor = clWindow;
    // Set while the field itself changes Color to show a state.
    bool UpdatingColor = false;
    bool InControl = false;
    bool MouseOver = false;
    TColor DisabledColor = clBtnFace;
    TColor FocusColor = clWindow;
    TColor ReadOnlyColor = clInfoBk;
    bool ReadOnlyColorOnFocus = false;
    bool FrameVisible = false;
    TFrameStyle FrameStyle = fsFlat;
    TColor FrameColor = clBtnShadow;
    bool FrameHotTrack = false;
    TFrameStyle FrameHotStyle = fsFlatBold;
    TColor FrameHotColor = clBtnShadow;
    TSides FrameSides = AllSides;
    TFramingPreference FramingPreference = fpXPThemes;
    TUiFrameController* FrameController = nullptr;
    TUiFrameControllerNotifications FrameControllerNotifications =
        TUiFrameControllerNotifications::FromMask(AllFrameControllerNotifications);

    enum TColorRule : uint8_t { crDisabled, crFocused, crReadOnly, crNormal };
    // Which colour the state shows: disabled first, then focused (a read-only field keeps
    // its read-only colour when ReadOnlyColorOnFocus), then read-only, else normal.
    TColorRule ColorRule(bool Enabled, bool ReadOnly) const;
    TColor StateColor(bool Enabled, bool ReadOnly) const;
    // A colour change that did not come from the field itself: the new colour is the
    // normal one, and a focus colour that was the same goes with it.
    void ColorChanged(TColor NewColor);

    // The flat frame is left to the visual theme: fpXPThemes while themes are active.
    bool UseThemes() const;
    // The frame is painted by the field (visible, and not left to the theme).
    bool PaintsFrame() const { return FrameVisible && !UseThemes(); }
    bool Hot() const { return FrameHotTrack && (InControl || MouseOver); }
    // The flat frame over the whole window (Width x Height), erasing in EraseColor.
    void PaintFrame(TCanvas* Canvas, Integer Width, Integer Height, TColor EraseColor) const;

    bool ControllerOwns(TUiFrameControllerProperty Property) const
    {
        return FrameController && FrameControllerNotifications.Contains(Property);
    }
    // The stream keeps the colour the form set (NormalColor) as Color, never a state colour
    // the field shows while focused, read-only or disabled; FocusColor only when it differs
    // from it.
    bool ColorStored() const { return !ControllerOwns(fcpColor); }
    bool FocusColorStored() const;
};

// Hot tracking of a field's frame needs the frame shown; switched on outside loading it
// frames every side. Answers whether the setting changed, so the field repaints its way.
template <class Field>
bool SetFieldFrameHotTrack(Field* F, TUiFieldLook& Look, bool Value)
{
    if (Look.FrameHotTrack == Value)
        return false;
    Look.FrameHotTrack = Value;
    if (Value) {
        F->SetFrameVisible(true);
        if (!F->GetComponentState().Contains(csLoading))
            F->SetFrameSides(AllSides);
    }
    return true;
}
