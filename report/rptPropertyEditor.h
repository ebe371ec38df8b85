// The designer's property editors: how one row of the object inspector reads, shows,
// lists, parses, edits and paints one published property of the selected objects. This
// is the base every property editor derives from, and the default editor of each kind of
// property: numbers, characters, texts, enumerations, sets and their elements, objects
// (a font, a pen, a barcode control..., shown with the object's own properties below)
// and references to other components.
//
// A text an editor cannot take raises before anything is written: the message is the
// resource string "prInvProp", or the platform's conversion error for numbers.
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
    void SetObjectValue(TObject* Value);
    // Appends a text to Values (the callback of the name enumerations).
    void AddValue(const String& Text) { Values.Add(Text); }

    TrptCustomDesigner* Designer = nullptr;
    std::vector<TObject*> Objects;     // in selection order
    std::vector<PPropInfo> PropInfos;  // the property on each object (same index)
    Integer ItemHeight = 0;            // pixels, set by the inspector before painting
    TStringList Values;
};

// Raises the error of a text a property cannot take (resource string "prInvProp").
[[noreturn]] void rptInvalidPropertyValue();

// A property holding an object: shown as its type name in parentheses, read-only, with
// the object's own properties as sub-rows.
class TrptClassProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptClassProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrMultiSelect, AttrSubProperties, AttrReadOnly}; }
    String GetValue() override;
};

// Whole numbers in decimal.
class TrptIntegerProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptIntegerProperty, TrptPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Text) override;
};

// Floating-point numbers; either "," or "." is taken as the decimal separator.
class TrptFloatProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptFloatProperty, TrptPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Text) override;
};

// A character: itself, or "#" and its code below 33; "#" and a code sets any character.
class TrptCharProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptCharProperty, TrptPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Text) override;
};

class TrptStringProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptStringProperty, TrptPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Text) override;
};

// A member of an enumeration (Booleans too), chosen from the sorted member names.
class TrptEnumProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptEnumProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrSortList, AttrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;
};

// A set: its members as "[a,b]", edited through one sub-row per member.
class TrptSetProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptSetProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrMultiSelect, AttrSubProperties, AttrReadOnly}; }
    String GetValue() override;
};

// One member of a set (the row under the set's row), "True" while the set holds it.
// Writing changes that member in each object's own set and keeps its other members.
class TrptSetElementProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptSetElementProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrSortList, AttrMultiSelect}; }
    // The member's name.
    String GetName() override;
    String GetValue() override;
    void GetValues() override;
    void SetValue(const String& Text) override;

    Integer Element = 0;   // the member's ordinal
};

// A reference to another component, by its name. The names offered are those of the
// objects of the first object's page (of the first object itself when it is not on a
// page) that the property can hold; a name is looked up in the first object's report.
class TrptComponentProperty : public TrptPropertyEditor {
    TALO_CLASS(TrptComponentProperty, TrptPropertyEditor)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrSortList, AttrMultiSelect}; }
    String GetValue() override;
    void GetValues() override;
    // Empty: no component. A name needs the first object to be a report object in a
    // report, holding an object of that name of a class the property can hold.
    void SetValue(const String& Text) override;
};
