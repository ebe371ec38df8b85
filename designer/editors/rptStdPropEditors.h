// The designer's standard property editors: the object inspector's rows for colours,
// fonts, character sets, modal results, shortcuts, cursors and dates; for the report
// objects' own kinds of values (frames, pictures, texts, lines, display formats,
// datasets and their fields, script event handlers, styles, printers and papers); for
// coordinates and page lengths in the designer's unit; and the owner-drawn previews of
// colours, brush and frame styles and Booleans. Registered at the designer's start-up.
#pragma once

#include "report/rptPropertyEditor.h"

// ---- platform types ----

// A component's name; no list, no button, and no row for more than one object. An empty
// name or one that is no identifier is refused in the designer's language.
class TrptNameProperty : public TrptStringProperty {
    TALO_CLASS(TrptNameProperty, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {}; }
    void SetValue(const String& Text) override;
};

// A font's Size: a whole number of points from 1 to kMaxFontSize, as the font size box
// takes (the inspector shows no Height).
class TrptFontSizeProperty : public TrptIntegerProperty {
    TALO_CLASS(TrptFontSizeProperty, TrptIntegerProperty)
public:
    void SetValue(const String& Text) override;
};

// A colour by identifier ("clRed") or as "$" and eight hexadecimal digits, with a
// colour swatch and the colour dialog.
class TrptColorProperty : public TrptIntegerProperty {
    TALO_CLASS(TrptColorProperty, TrptIntegerProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect, AttrOwnerDrawn}; }
    bool Edit() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
    void DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State) override;
    void DrawValue(TCanvas* Canvas, const TRect& Rect) override;
};

// A font, chosen in the font dialog (fonts that exist only).
class TrptFontProperty : public TrptClassProperty {
    TALO_CLASS(TrptFontProperty, TrptClassProperty)
public:
    TrptPropertyAttributes GetAttributes() override
    {
        return {AttrDialog, AttrMultiSelect, AttrSubProperties, AttrReadOnly};
    }
    bool Edit() override;
};

// A font's name from the installed fonts.
class TrptFontNameProperty : public TrptStringProperty {
    TALO_CLASS(TrptFontNameProperty, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrSortList, AttrMultiSelect}; }
    void GetValues() override;
};

// A font's character set by identifier ("GB2312_CHARSET") or number.
class TrptFontCharsetProperty : public TrptIntegerProperty {
    TALO_CLASS(TrptFontCharsetProperty, TrptIntegerProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrSortList, AttrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// A modal result by name ("mrOk") or number; an empty text is mrNone.
class TrptModalResultProperty : public TrptIntegerProperty {
    TALO_CLASS(TrptModalResultProperty, TrptIntegerProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// A shortcut as "Ctrl+S", or "(None)".
class TrptShortCutProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptShortCutProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// A cursor by identifier ("crHourGlass") or number.
class TrptCursorProperty : public TrptIntegerProperty {
    TALO_CLASS(TrptCursorProperty, TrptIntegerProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrSortList, AttrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// A date and time, a date or a time in the locale's formats; 0 shows and reads as an
// empty text.
class TrptDateTimeProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptDateTimeProperty, TrptPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Text) override;
};

class TrptDateProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptDateProperty, TrptPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Text) override;
};

class TrptTimeProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptTimeProperty, TrptPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Text) override;
};

// ---- report values ----

// A text object's lines in the memo dialog.
class TrptMemoProperty : public TrptClassProperty {
    TALO_CLASS(TrptMemoProperty, TrptClassProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrDialog, AttrReadOnly}; }
    bool Edit() override;
};

// A frame in the frame dialog; OK gives every object of the row the edited frame.
class TrptFrameProperty : public TrptClassProperty {
    TALO_CLASS(TrptFrameProperty, TrptClassProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrDialog, AttrMultiSelect, AttrReadOnly}; }
    bool Edit() override;
};

// A picture in the picture dialog.
class TrptPictureProperty : public TrptClassProperty {
    TALO_CLASS(TrptPictureProperty, TrptClassProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrDialog, AttrReadOnly}; }
    bool Edit() override;
    String GetValue() override;
};

// A bitmap in the picture dialog.
class TrptBitmapProperty : public TrptClassProperty {
    TALO_CLASS(TrptBitmapProperty, TrptClassProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrDialog, AttrReadOnly}; }
    bool Edit() override;
    String GetValue() override;
};

// Lines of text in the lines dialog.
class TrptStringsProperty : public TrptClassProperty {
    TALO_CLASS(TrptStringsProperty, TrptClassProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrDialog, AttrReadOnly}; }
    bool Edit() override;
};

// A text object's display format in the format dialog; OK gives it to every selected
// text object the user may modify.
class TrptDisplayFormatProperty : public TrptStringProperty {
    TALO_CLASS(TrptDisplayFormatProperty, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrDialog, AttrMultiSelect, AttrReadOnly}; }
    bool Edit() override;
    String GetValue() override { return String(); }
};

// A dataset by the name the report knows it under. Setting it (and a data field) makes
// every text object of the row that has both show the field's expression.
class TrptDataSetProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptDataSetProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// A field of the first object's dataset.
class TrptDataFieldProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptDataFieldProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect}; }
    String GetValue() override { return GetStrValue(); }
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// A script event handler by procedure name: the script's procedures that fit the event
// are offered, and a double click opens the handler in the code, making it first when
// the script lacks it.
class TrptEventProperty : public TrptStringProperty {
    TALO_CLASS(TrptEventProperty, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect}; }
    bool Edit() override;
    void GetValues() override;
};

// A style of the report's styles.
class TrptStyleProperty : public TrptStringProperty {
    TALO_CLASS(TrptStyleProperty, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect}; }
    void GetValues() override;
};

// An installed printer, or the default one.
class TrptPrinterProperty : public TrptStringProperty {
    TALO_CLASS(TrptPrinterProperty, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList}; }
    void GetValues() override;
};

// A paper number shown and chosen as one of the current printer's paper names.
class TrptPaperProperty : public TrptIntegerProperty {
    TALO_CLASS(TrptPaperProperty, TrptIntegerProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// Enumerations drawn with a preview: brush styles, frame line styles and Booleans; their
// members are listed in their own order.
class TrptBrushProperty : public TrptEnumProperty {
    TALO_CLASS(TrptBrushProperty, TrptEnumProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect, AttrOwnerDrawn}; }
    void DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State) override;
    void DrawValue(TCanvas* Canvas, const TRect& Rect) override;
};

class TrptFrameStyleProperty : public TrptEnumProperty {
    TALO_CLASS(TrptFrameStyleProperty, TrptEnumProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect, AttrOwnerDrawn}; }
    Integer GetExtraListWidth() override { return 36; }
    void DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State) override;
    void DrawValue(TCanvas* Canvas, const TRect& Rect) override;
};

class TrptBooleanProperty : public TrptEnumProperty {
    TALO_CLASS(TrptBooleanProperty, TrptEnumProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect, AttrOwnerDrawn}; }
    void DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State) override;
    void DrawValue(TCanvas* Canvas, const TRect& Rect) override;
};

// ---- lengths in the designer's unit ----

// An object coordinate or size (stored in pixels) in the designer's unit; Ratio is a
// character cell's width (X) or height (Y) for the character unit.
class TrptLocSizeXProperty : public TrptFloatProperty {
    TALO_CLASS(TrptLocSizeXProperty, TrptFloatProperty)
public:
    TrptLocSizeXProperty();
    TrptPropertyAttributes GetAttributes() override { return {AttrMultiSelect}; }
    String GetValue() override;
    void SetValue(const String& Text) override;

    Extended Ratio;
};

class TrptLocSizeYProperty : public TrptLocSizeXProperty {
    TALO_CLASS(TrptLocSizeYProperty, TrptLocSizeXProperty)
public:
    TrptLocSizeYProperty();
};

// A page length (stored in millimetres) in the designer's unit.
class TrptPaperXProperty : public TrptFloatProperty {
    TALO_CLASS(TrptPaperXProperty, TrptFloatProperty)
public:
    TrptPaperXProperty();
    TrptPropertyAttributes GetAttributes() override { return {AttrMultiSelect}; }
    String GetValue() override;
    void SetValue(const String& Text) override;

    Extended Ratio;
};

class TrptPaperYProperty : public TrptPaperXProperty {
    TALO_CLASS(TrptPaperYProperty, TrptPaperXProperty)
public:
    TrptPaperYProperty();
};

// Enters the editors of the platform's types (the first block of the start-up).
void RegisterPlatformPropertyEditors();
// Enters the editors of the report objects' properties and hides the properties the
// inspector does not offer (after the component editors).
void RegisterReportPropertyEditors();
