// The names the column, row and cell objects of a grid publish, with their defaults, as the
// documentation lists them: the tables of the grid library's tests and of the data-aware
// grid's (whose columns, rows and cells publish the same).
#pragma once

#include "platform/ui/testing/PublishedSweep.h"

namespace gridtest {

using plat::test::NameList;
using plat::test::operator+;

// What columns, rows and cells share: colour, font, alignments, editor, button and pictures.
inline const NameList kCellLook = {
    "ButtonType=btDefault", "DateTimeDef", "CenterPicture=dopDefault", "Color=$1FFFFFFF", "ControlType=ctDefault",
    "DropDownStyle=ddDropDown", "Font", "HorzAlignment=htaDefault", "Is3D=False", "KeepAspectRatio=dopDefault",
    "MaskName", "ParentCombo=True", "ParentFont=True", "ShrinkPicture=dopDefault", "SpinIncrement=1",
    "SpinOptions=[spoAutoRepeat,spoAutoIncrement,spoKeyEdit]", "StretchPicture=dopDefault", "VertAlignment=vtaDefault",
    "WordWrap=wwDefault"};
// What rows publish besides: their display position, height, read-only state and visibility.
inline const NameList kRowOwn = {"DisplayRow", "Height=14", "ReadOnly=False", "Visible=True"};

inline const NameList kColNames =
    kCellLook + NameList{"AllowGrayed=False", "CheckBoxValues", "DisplayCol", "FieldName", "Heading",
                         "HeadingButton=cbGrid", "HeadingFont", "HeadingHorzAlignment=htaDefault",
                         "HeadingParentFont=True", "HeadingVertAlignment=vtaDefault", "HeadingWordWrap=wwDefault",
                         "HeadingColor=$1FFFFFFF", "MaxLength=0", "ReadOnly=False", "SortPicture=spNone",
                         "Visible=True", "Width=64", "PrintTotals=False"};
// Read from older streams only.
inline const NameList kColLegacy = {"Alignment", "Align", "HeadingAlignment", "HeadingAlign"};
inline const NameList kRowNames = kCellLook + kRowOwn;
// What the designed row offers besides, but does not publish.
inline const NameList kDesignRowUnpublished = {"Align",    "Alignment", "RowChanged", "Combo",
                                              "Selected", "KeepFont",  "RowId"};
inline const NameList kCellNames = kCellLook + NameList{"ReadOnly=roDefault"};
inline const NameList kCellUnpublished = {"Alignment", "Align", "Combo", "KeepFont"};

} // namespace gridtest
