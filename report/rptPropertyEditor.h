// The designer's property editors: how one row of the object inspector reads, shows,
// lists, parses, edits and paints one published property of the selected objects. This
// is the base every property editor derives from, and the editor of properties that hold
// an object (a font, a pen, a barcode control...), which the inspector shows with the
// object's own properties below it.
#pragma once

#include "platform/core/StringList.h"
#include "platform/core/Types.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/StdCtrls.h"

#include <vector>

class TrptComponent;
class TrptCustomDesigner;

// What an editor offers, as the inspector reads it; the set's byte is the sum of the bits
// (AttrValueList 1, AttrSortList 2, AttrDialog 4, AttrMultiSelect 8, AttrSubProperties 16,
// AttrReadOnly 32, AttrOwnerDrawn 64).
TALO_ENUM(TrptPropertyAttribute, AttrValueList, AttrSortList, AttrDialog, AttrMultiSelect, AttrSubProperties,
          AttrReadOnly, AttrOwnerDrawn);
using TrptPropertyAttributes = Set<TrptPropertyAttribute>;

class TrptPropertyEditor : public TObject {
    TALO_CLASS(TrptPropertyEditor, TObject)
public:
    TrptPropertyEditor() = default;
    // The editor of that class for the designer (every editor class is made this way).
    static TrptPropertyEditor* Create(TClass EditorClass, TrptCustomDesigner* Designer);

    // A double click or the ellipsis button. The base takes the value after the current
    // one in GetValues (wrapping round, the first when the current one is not listed) and
    // returns true; false when there are no values.
    virtual bool Edit();
    // The base: {AttrMultiSelect}.
    virtual TrptPropertyAttributes GetAttributes() { return {AttrMultiSelect}; }
    // The row caption: the property's name.
    virtual String GetName();
    // Extra width of an owner-drawn drop-down list: ItemHeight + 2.
    virtual Integer GetExtraListWidth() { return ItemHeight + 2; }
    // The value as text. The base: "(Unknown)".
    virtual String GetValue() { return "(Unknown)"; }
    // Fills Values; the base clears it and sorts it when the attributes hold AttrSortList.
    virtual void GetValues();
    // Parses a text and writes it to the objects. The base does nothing.
    virtual void SetValue(const String&) {}
    // Draws list item Index of the drop-down list: the item's text after a place for a
    // picture, the pen left grey for what an override draws next.
    virtual void DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState State);
    // Draws the value cell of an owner-drawn row: GetValue, the pen left grey.
    virtual void DrawValue(TCanvas* Canvas, const TRect& Rect);

    // The first object, the one whose value is shown; as a report object when it is one.
    TObject* GetComponent() const { return Objects.empty() ? nullptr : Objects.front(); }
    TrptComponent* GetReportComponent() const;
    PPropInfo GetPropInfo() const { return PropInfos.empty() ? nullptr : PropInfos.front(); }
    // The first object's value.
    Int64 GetOrdValue() const;
    Extended GetFloatValue() const;
    String GetStrValue() const;
    TObject* GetObjectValue() const;
    // Writes every object whose property can be written, in order; the others are skipped.
    void SetOrdValue(Int64 Value);
    void SetFloatValue(Extended Value);
    void SetStrValue(const String& Value);
    // Appends a text to Values (the callback of the name enumerations).
    void AddValue(const String& Text) { Values.Add(Text); }

    TrptCustomDesigner* Designer = nullptr;
    std::vector<TObject*> Objects;     // in selection order
    std::vector<PPropInfo> PropInfos;  // the property on each object (same index)
    Integer ItemHeight = 0;            // pixels, set by the inspector before painting
    TStringList Values;
};

// A property holding an object: shown as its type name in parentheses, read-only, with
// the object's own properties as sub-rows.
class TrptClassProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptClassProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrMultiSelect, AttrSubProperties, AttrReadOnly}; }
    String GetValue() override;
};
