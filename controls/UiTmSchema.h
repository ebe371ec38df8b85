// Constants of the visual-style API that the control library names: theme property
// identifiers and the part and state numbers of the elements it draws.
#pragma once

#include "platform/core/Types.h"

// Colour properties (GetThemeColor).
enum : Integer {
    TMT_BORDERCOLOR = 3801,
    TMT_FILLCOLOR = 3802,
    TMT_TEXTCOLOR = 3803,
    TMT_EDGELIGHTCOLOR = 3804,
    TMT_EDGEHIGHLIGHTCOLOR = 3805,
    TMT_EDGESHADOWCOLOR = 3806,
    TMT_EDGEDKSHADOWCOLOR = 3807,
    TMT_EDGEFILLCOLOR = 3808,
    TMT_TRANSPARENTCOLOR = 3809,
    TMT_GRADIENTCOLOR1 = 3810,
    TMT_GRADIENTCOLOR2 = 3811,
    TMT_GRADIENTCOLOR3 = 3812,
    TMT_GRADIENTCOLOR4 = 3813,
    TMT_GRADIENTCOLOR5 = 3814,
};

// Parts of the "button" class.
enum : Integer {
    BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4, BP_USERBUTTON = 5,
};
// Parts of the "combobox", "edit", "explorerbar" and "status" classes used here.
enum : Integer { CP_DROPDOWNBUTTON = 1 };
enum : Integer { EP_EDITTEXT = 1, EP_CARET = 2 };
enum : Integer {
    EBP_HEADERBACKGROUND = 1, EBP_HEADERCLOSE = 2, EBP_HEADERPIN = 3,
    EBP_IEBARMENU = 4, EBP_NORMALGROUPBACKGROUND = 5, EBP_NORMALGROUPCOLLAPSE = 6,
    EBP_NORMALGROUPEXPAND = 7, EBP_NORMALGROUPHEAD = 8, EBP_SPECIALGROUPBACKGROUND = 9,
    EBP_SPECIALGROUPCOLLAPSE = 10, EBP_SPECIALGROUPEXPAND = 11, EBP_SPECIALGROUPHEAD = 12,
};
enum : Integer { SP_PANE = 1, SP_GRIPPERPANE = 2, SP_GRIPPER = 3 };
