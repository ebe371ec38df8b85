/*
 * Converts property values of the selected objects to text and typed text back to values, with one
 * editor class per kind of property. Reading goes through GetOrdValue and its siblings, which ask
 * a single component; writing goes through the matching setters, which loop over all the objects.
 * Create sets only the designer, so Objects and PropInfos must be filled before a value is
 * written. Text that names no valid value ends in an exception before anything is assigned.
 */
#include "report/rptPropertyEditor.h"

#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/Lists.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "report/rptComponent.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

TrptPropertyEditor* TrptPropertyEditor::Create(TClass EditorClass, TrptCustomDesigner* Designer)
{
    // Rejects a null class, a class outside this hierarchy and one without a factory. The ancestry
    // test is what makes the static_cast below valid.
    if (!EditorClass || !EditorClass->InheritsFrom(TrptPropertyEditor::StaticClass()) || !EditorClass->Factory)
        throw Exception(Format("%s is not a property editor class", {EditorClass ? EditorClass->Name : "nil"}));
    auto* editor = static_cast<TrptPropertyEditor*>(EditorClass->Factory(nullptr));
    editor->Designer = Designer;
    return editor;
}

// Steps to the next value in the list and wraps at the end: with False and True listed, True is at
// 1, 2 is past the end, so entry 0, False, is set. A current value not in the list also leads to
// the first entry. With no values it changes nothing and returns false.
bool TrptPropertyEditor::Edit()
{
    GetValues();
    if (Values.GetCount() == 0) return false;
    const Integer at = Values.IndexOf(GetValue());
    SetValue(Values.Get(at < 0 || at + 1 >= Values.GetCount() ? 0 : at + 1));
    return true;
}

String TrptPropertyEditor::GetName()
{
    PPropInfo prop = GetPropInfo();
    return prop ? prop->Name : String();
}

// Overrides call this before adding their entries: it drops those of the previous call and sets
// the sorting while the list is empty, so later additions fall into order.
void TrptPropertyEditor::GetValues()
{
    Values.Clear();
    Values.SetSorted(GetAttributes().Contains(AttrSortList));
}

// Leaves a blank strip to the left of the text: with ItemHeight 16 the text starts 20 pixels in.
// An index out of range draws an empty row, and a control that is neither list nor combo box is
// left alone. The grey pen stays set on the canvas after the return.
void TrptPropertyEditor::DrawListItem(TWinControl* ListControl, Integer Index, const TRect& Rect, TOwnerDrawState)
{
    TCanvas* canvas = nullptr;
    String text;
    if (auto* list = dynamic_cast<TCustomListBox*>(ListControl)) {
        canvas = list->GetCanvas();
        if (Index >= 0 && Index < list->GetItems()->GetCount()) text = list->GetItems()->Get(Index);
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(ListControl)) {
        canvas = combo->GetCanvas();
        if (Index >= 0 && Index < combo->GetItems()->GetCount()) text = combo->GetItems()->Get(Index);
    }
    if (!canvas) return;
    canvas->FillRect(Rect);
    canvas->TextOut(Rect.Left + ItemHeight + 4, Rect.Top + 1, text);
    canvas->GetPen()->SetColor(RGB(128, 128, 128));
}

void TrptPropertyEditor::DrawValue(TCanvas* Canvas, const TRect& Rect)
{
    Canvas->TextOut(Rect.Left + ItemHeight - 2, Rect.Top, GetValue());
    Canvas->GetPen()->SetColor(RGB(128, 128, 128));
}

TrptComponent* TrptPropertyEditor::GetReportComponent() const { return dynamic_cast<TrptComponent*>(GetComponent()); }

Int64 TrptPropertyEditor::GetOrdValue() const { return GetOrdProp(GetComponent(), GetPropInfo()); }

Extended TrptPropertyEditor::GetFloatValue() const { return GetFloatProp(GetComponent(), GetPropInfo()); }

String TrptPropertyEditor::GetStrValue() const { return GetStrProp(GetComponent(), GetPropInfo()); }

TObject* TrptPropertyEditor::GetObjectValue() const { return GetObjectProp(GetComponent(), GetPropInfo()); }

// Objects and PropInfos run in parallel: entry i of the second describes the property for object
// i, so both must have the same length. Objects whose property is read-only are skipped without an
// error. The three setters below follow the same pattern.
void TrptPropertyEditor::SetOrdValue(Int64 Value)
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) SetOrdProp(Objects[i], PropInfos[i], Value);
}

void TrptPropertyEditor::SetFloatValue(Extended Value)
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) SetFloatProp(Objects[i], PropInfos[i], Value);
}

void TrptPropertyEditor::SetStrValue(const String& Value)
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) SetStrProp(Objects[i], PropInfos[i], Value);
}

void TrptPropertyEditor::SetObjectValue(TObject* Value)
{
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) SetObjectProp(Objects[i], PropInfos[i], Value);
}

// Does not return. Callers count on that and use the checked value straight afterwards.
void rptInvalidPropertyValue()
{
    throw Exception(GetResources()->Get("prInvProp"));
}

// Shows the type instead of a value, such as "(TFont)" for a property of type TFont; without type
// information it gives "()".
String TrptClassProperty::GetValue()
{
    PPropInfo prop = GetPropInfo();
    return "(" + (prop && prop->PropType ? prop->PropType->Name : String()) + ")";
}

// ---- numbers, characters, texts ----

namespace {

// A number the property's type cannot hold is no value of it.
void CheckOrdinalRange(PPropInfo Prop, Int64 Value)
{
    // Both bounds are allowed: for a type holding 0 to 255, 255 passes and 256 throws.
    if (Value < Prop->PropType->MinValue || Value > Prop->PropType->MaxValue) rptInvalidPropertyValue();
}

} // namespace

String TrptIntegerProperty::GetValue() { return IntToStr(GetOrdValue()); }

void TrptIntegerProperty::SetValue(const String& Text)
{
    // "$" and hexadecimal digits, as colours and other codes are written; else a number
    // typed as people type one, within what the property's type holds.
    PPropInfo prop = GetPropInfo();
    // Trimmed first, so blanks before the "$" do not hide it. "$1F" is stored as 31.
    if (const String text = Trim(Text); !text.empty() && text[0] == '$') {
        const Int64 value = StrToInt64(text);
        CheckOrdinalRange(prop, value);
        SetOrdValue(value);
        return;
    }
    SetOrdValue(Int64(rptTypedNumber(Text, GetName(), Extended(prop->PropType->MinValue),
                                     Extended(prop->PropType->MaxValue), true)));
}

String TrptFloatProperty::GetValue() { return FloatToStr(GetFloatValue()); }

void TrptFloatProperty::SetValue(const String& Text)
{
    // What the report file can give back when it is read again.
    SetFloatValue(rptTypedNumber(Text, GetName(), -rptMaxFileMeasure, rptMaxFileMeasure));
}

String TrptCharProperty::GetValue()
{
    const Int64 code = GetOrdValue();
    // Control characters and the space (32) would be invisible, so they are shown by code: a tab
    // reads "#9", while 65 reads "A".
    if (code < 33) return Format("#%d", {Integer(code)});
    if (GetPropInfo()->PropType->Kind == tkWChar) return WideToAnsi(WideString(1, char16_t(code)));
    return String(1, Char(code));
}

void TrptCharProperty::SetValue(const String& Text)
{
    // A wide character typed as text is one character however many bytes it takes.
    const bool wide = GetPropInfo()->PropType->Kind == tkWChar;
    const WideString asWide = wide ? AnsiToWide(Text) : WideString();
    Int64 code = 0;
    // A single character is taken literally before "#" is considered: "5" means code 53 and "#"
    // alone means 35, while "#65" means the letter A. Empty text leaves the code at 0. The Byte
    // cast keeps characters above 127 from turning negative.
    if (wide && asWide.size() == 1) code = asWide[0];
    else if (Text.size() == 1) code = Byte(Text[0]);
    else if (!Text.empty()) {
        if (Text[0] != '#') rptInvalidPropertyValue();
        code = StrToInt(Text.substr(1, 254));
    }
    // Needed because a number after "#" may be larger than the character type holds.
    CheckOrdinalRange(GetPropInfo(), code);
    SetOrdValue(code);
}

String TrptStringProperty::GetValue() { return GetStrValue(); }

void TrptStringProperty::SetValue(const String& Text) { SetStrValue(Text); }

// ---- enumerations and sets ----

String TrptEnumProperty::GetValue() { return GetEnumName(GetPropInfo()->PropType, Integer(GetOrdValue())); }

void TrptEnumProperty::GetValues()
{
    TrptPropertyEditor::GetValues();
    PTypeInfo type = GetPropInfo()->PropType;
    // Relies on the type's values being contiguous, from MinValue to MaxValue inclusive.
    for (Int64 i = type->MinValue; i <= type->MaxValue; ++i)
        Values.Add(GetEnumName(type, Integer(i)));
}

void TrptEnumProperty::SetValue(const String& Text)
{
    const Integer value = GetEnumValue(GetPropInfo()->PropType, Text);
    if (value < 0) rptInvalidPropertyValue();
    SetOrdValue(value);
}

String TrptSetProperty::GetValue()
{
    PTypeInfo element = GetPropInfo()->PropType->CompType;
    const Int64 bits = GetOrdValue();
    String names;
    // Bit i stands for the element with ordinal i: with elements A, B and C, the value 5 (bits 0
    // and 2) gives "[A,C]", and 0 gives "[]". The 64-bit 1 keeps the shift to bit 31 clear of the
    // sign.
    for (Integer i = 0; i < 32; ++i) {
        if (bits & (Int64(1) << i)) {
            if (!names.empty()) names += ',';
            names += GetEnumName(element, i);
        }
    }
    return "[" + names + "]";
}

// This editor stands for one member of the set, so it goes by the element's name rather than the
// property's.
String TrptSetElementProperty::GetName() { return GetEnumName(GetPropInfo()->PropType->CompType, Element); }

String TrptSetElementProperty::GetValue()
{
    return Element >= 0 && Element < 32 && (GetOrdValue() & (Int64(1) << Element)) ? "True" : "False";
}

void TrptSetElementProperty::GetValues()
{
    TrptPropertyEditor::GetValues();
    Values.Add("False");
    Values.Add("True");
}

void TrptSetElementProperty::SetValue(const String& Text)
{
    const bool member = SameText(Text, "True");
    // Comes before the range test, so wrong text throws even for an element outside 0 to 31, for
    // which valid text is ignored.
    if (!member && !SameText(Text, "False")) rptInvalidPropertyValue();
    if (Element < 0 || Element > 31) return;
    const Int64 bit = Int64(1) << Element;
    // Each object's own set: only this member changes in it.
    for (size_t i = 0; i < Objects.size(); ++i)
        if (PropInfos[i]->IsWritable()) {
            // SetOrdValue would write one whole set over all the objects. Here, adding element 2
            // (bit value 4) turns 1 into 5 in one object and 3 into 7 in another; removing it
            // turns 5 into 1.
            const Int64 bits = GetOrdProp(Objects[i], PropInfos[i]);
            SetOrdProp(Objects[i], PropInfos[i], member ? bits | bit : bits & ~bit);
        }
}

// ---- references to components ----

String TrptComponentProperty::GetValue()
{
    // An empty reference reads as empty text, which SetValue takes back as a cleared reference.
    auto* component = dynamic_cast<TComponent*>(GetObjectValue());
    return component ? component->GetName() : String();
}

void TrptComponentProperty::GetValues()
{
    TrptPropertyEditor::GetValues();
    TrptComponent* first = GetReportComponent();
    if (!first) return;
    // The search covers the page a report component lies on; a component of another kind, or one
    // without a page, is searched from itself.
    TrptComponent* root = first;
    if (dynamic_cast<TrptReportComponent*>(first))
        if (TrptPage* page = first->GetPage()) root = page;
    const TClass wanted = GetPropInfo()->PropType->ClassType;
    TList* all = root->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i) {
        auto* object = static_cast<TrptComponent*>(all->Get(i));
        // The first object is left out, so the list does not offer it a reference to itself. The
        // class test keeps out names SetValue would reject.
        if (object != first && object->InheritsFrom(wanted)) Values.Add(object->GetName());
    }
}

void TrptComponentProperty::SetValue(const String& Text)
{
    if (Text.empty()) {
        SetObjectValue(nullptr);
        return;
    }
    TrptComponent* first = GetReportComponent();
    // Looks through the whole report, wider than the page GetValues lists from, so a typed name
    // may be accepted though the list lacks it. No report, an unknown name and a wrong class all
    // end in the same exception.
    TrptReport* report = first ? first->GetReport() : nullptr;
    TrptComponent* found = report ? report->FindObject(Text) : nullptr;
    if (!found || !found->InheritsFrom(GetPropInfo()->PropType->ClassType)) rptInvalidPropertyValue();
    SetObjectValue(found);
}
