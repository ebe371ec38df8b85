// Property ids shared by columns, rows, cell property elements and the layout stream,
// their 5-byte set form, and the enumerations of the published column, row and cell
// properties.
#pragma once

#include "grid/base/GDCommon.h"
#include "platform/gfx/Colors.h"
#include "platform/rtti/TypInfo.h"

// One number per property that can be reset or stored per row or cell; also the key of
// the row and cell property elements. Id 19 has no property.
enum TgdPropId : uint8_t {
    piColor = 0, piFont = 1, piPosition = 2, piWidth = 3, piHeight = 4, piReadOnly = 5,
    piAlign = 6, piAlignment = 7, piIs3D = 8, piSelected = 9, piVisible = 10,
    piRowChanged = 11, piHeadingButton = 12, piSortPicture = 13, piMaxLength = 14,
    piWordWrap = 15, piButtonType = 16, piDropDownStyle = 17, piCellReadOnly = 18,
    piParentFont = 20, piMaskName = 21, piCombo = 22, piParentCombo = 23,
    piPictureOptions = 24, piControlType = 25, piSpinOptions = 26, piSpinIncrement = 27,
    piHorzAlignment = 28, piVertAlignment = 29, piDateTimeDef = 30, piData = 31,
    piObject = 32
};
constexpr Integer gdPropIdCount = 33;

using TgdPropIdSet = Set<TgdPropId>;

// Every id 0..32 (the bytes FF FF FF FF 01).
constexpr TgdPropIdSet AllPropIds() { return TgdPropIdSet::FromMask((uint64_t(1) << gdPropIdCount) - 1); }
// The stored form: 5 bytes, id n is bit (n mod 8) of byte (n div 8).
String PropIdSetToBytes(TgdPropIdSet set);
// Takes min(5, length) bytes; missing bytes are 0, bits of no id are dropped.
TgdPropIdSet PropIdSetFromBytes(const String& bytes);

// The kinds of properties a layout holds: grid-level, column, row and cell properties.
TALO_ENUM(TgdPropKind, pkGrid, pkCols, pkRows, pkCells);
using TgdPropKinds = Set<TgdPropKind>;
constexpr TgdPropKinds AllPropKinds() { return {pkGrid, pkCols, pkRows, pkCells}; }

TALO_ENUM(TgdControlType, ctNone, ctText, ctCheck, ctPicture, ctDefault);
TALO_ENUM(TgdButtonType, btCombo, btNormal, btNone, btDefault, btVertSpin, btHorzSpin,
          btDateTimeDropDown, btDateTimePopup);
TALO_ENUM(TgdDropDownStyle, ddDropDown, ddDropDownList);
TALO_ENUM(TgdColHeadingButton, cbCell, cbButton, cbGrid, cbNone);
TALO_ENUM(TgdSortPicture, spUp, spDown, spBullet, spNone);
TALO_ENUM(TgdDrawOption, dopOn, dopOff, dopDefault);
// The read-only setting of a cell; roDefault takes the row's or column's.
TALO_ENUM(TgdReadOnly, roOn, roOff, roDefault);
TALO_ENUM(TgdSpinOption, spoAutoRepeat, spoAutoIncrement, spoKeyEdit);
using TgdSpinOptions = Set<TgdSpinOption>;
constexpr TgdSpinOptions AllSpinOptions() { return {spoAutoRepeat, spoAutoIncrement, spoKeyEdit}; }

// The "no colour of its own" value of a colour property.
constexpr TColor gdNoColor = TColor(0x1FFFFFFF);

// Names the value names of the alignment and word-wrap enumerations for the streams.
void RegisterPropertyEnumTypes();
