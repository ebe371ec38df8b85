/*
 * Tests the published properties of classes through their run-time type information. Declared
 * names and defaults are compared with an expected list, a sweep changes an object's properties to
 * values that will be stored, and a form is written as text, read back and compared. TSweepForm is
 * the root: it owns the components under test, supplies the components and event handlers that a
 * sweep assigns, and decides which children are written. Handlers must therefore be published, and
 * components to refer to created, before the sweep runs. Findings are gathered as lines of text
 * that carry the property's path, so one run can report many.
 */
#include "platform/ui/testing/PublishedSweep.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/ui/Controls.h"

#include <algorithm>
#include <memory>
#include <typeindex>

namespace plat::test {

namespace {

// The kinds whose declared default and held value PublishedDifferences compares as numbers.
// tkInt64 is not among them; it goes the way of strings and is compared as text.
bool IsOrdinal(TTypeKind kind)
{
    return kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration || kind == tkSet;
}

// A number as a form text gives it: decimal, or hexadecimal after "$" or "0x".
bool ParseNumber(const String& text, Int64& value)
{
    // The sign is taken off before the base prefix, so "-$10" is read as -16. `value` is written
    // on success alone; a caller keeps its old value when the result is false.
    String t = Trim(text);
    bool negative = !t.empty() && t[0] == '-';
    if (negative)
        t = t.substr(1);
    int base = 10;
    if (!t.empty() && t[0] == '$') {
        t = t.substr(1);
        base = 16;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        // The length test above needs a digit after the prefix: a bare "0x" stays decimal and
        // fails at the 'x'.
        t = t.substr(2);
        base = 16;
    }
    if (t.empty())
        return false;
    Int64 v = 0;
    for (char c : t) {
        // 99 stands above both bases, so a foreign character fails the same test as a hexadecimal
        // letter in a decimal number. "$1F" gives 1 * 16 + 15 = 31.
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : 99;
        if (digit >= base)
            return false;
        v = v * base + digit;
    }
    value = negative ? -v : v;
    return true;
}

// The ordinal value a form text names for a property: an enumeration value, a set in
// brackets, an identifier of a named integer type (clRed), a number or a character in quotes.
bool ParseOrdinal(PPropInfo prop, const String& text, Int64& value)
{
    PTypeInfo t = prop->PropType;
    switch (t->Kind) {
    case tkEnumeration: {
        // A negative result means the name is unknown. Unlike the other kinds, an enumeration does
        // not go on to ParseNumber.
        Integer v = GetEnumValue(t, text);
        if (v < 0)
            return false;
        value = v;
        return true;
    }
    case tkSet:
        // A plain number is taken as the set's bits: "5" is the elements 0 and 2. Other text goes
        // to StringToSet, whose exception becomes a false result here.
        if (ParseNumber(text, value))
            return true;
        try {
            value = StringToSet(t, text);
        } catch (const Exception&) {
            return false;
        }
        return true;
    case tkChar: case tkWChar:
        // One byte between quotes: 'A' gives 65. The cast to unsigned char keeps bytes above 127
        // from becoming negative. Longer quoted text falls to ParseNumber and fails there.
        if (text.size() == 3 && text.front() == '\'' && text.back() == '\'') {
            value = static_cast<unsigned char>(text[1]);
            return true;
        }
        return ParseNumber(text, value);
    default:
        // A type without registered identifiers, or a text that is none of them, falls through to
        // the number, so a colour may be given as clRed or as $FF.
        if (TIdentToInt toInt = FindIdentToInt(t)) {
            LongInt v = 0;
            if (toInt(text, v)) {
                value = v;
                return true;
            }
        }
        return ParseNumber(text, value);
    }
}

// Takes off one outer pair of quotes and leaves quotes inside as they are, so a doubled quote
// stays doubled.
String Unquoted(const String& text)
{
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        return text.substr(1, text.size() - 2);
    return text;
}

// A property's value as a form text shows it; held objects by their class (compared apart).
String ValueText(const TObject* obj, PPropInfo prop)
{
    PTypeInfo t = prop->PropType;
    switch (t->Kind) {
    case tkEnumeration:
        return GetEnumName(t, Integer(GetOrdProp(obj, prop)));
    case tkSet:
        return SetToString(t, GetOrdProp(obj, prop), true);
    case tkInteger: {
        Int64 v = GetOrdProp(obj, prop);
        String ident;
        // The identifier is preferred where the type has one for this value, so a colour reads
        // clRed in a report and not 255.
        if (TIntToIdent toIdent = FindIntToIdent(t); toIdent && toIdent(LongInt(v), ident))
            return ident;
        return IntToStr(v);
    }
    case tkChar: case tkWChar: case tkInt64:
        // Characters are shown by their code, 65 for 'A', a form ParseOrdinal reads back as a
        // number.
        return IntToStr(GetOrdProp(obj, prop));
    case tkFloat:
        return FloatToStr(GetFloatProp(obj, prop));
    case tkString: case tkLString:
        return "'" + GetStrProp(obj, prop) + "'";
    case tkWString:
        return "'" + GetStrProp(obj, prop) + "'";
    case tkVariant: {
        Variant v = GetVariantProp(obj, prop->Name);
        // The variant's type goes in front of its text, so the number 1 and the string "1" count
        // as different.
        return IntToStr(VarType(v)) + ":" + VarToStrDef(v, "Null");
    }
    case tkMethod:
        // The handler's name alone, without the object it belongs to: a form and its copy read
        // back have different roots but should compare equal.
        return GetMethodProp(obj, prop).Name;
    case tkClass: {
        TObject* held = GetObjectProp(obj, prop);
        if (!held)
            return "nil";
        // Components are named, again so that those of two forms can be compared. One without a
        // name is shown by its class.
        if (auto* component = dynamic_cast<TComponent*>(held))
            return component->GetName().empty() ? held->ClassName() : component->GetName();
        return "(" + held->ClassName() + ")";
    }
    default:
        return "?";
    }
}

// A Boolean "Parent..." property: on, another property follows the parent's value.
bool IsParentSwitch(PPropInfo prop)
{
    // A Boolean is recognised as an enumeration with two names. The length test leaves out a
    // property called just "Parent"; "ParentFont" passes.
    return prop->PropType->Kind == tkEnumeration && prop->PropType->EnumNames.size() == 2 &&
           prop->Name.size() > 6 && prop->Name.compare(0, 6, "Parent") == 0;
}

// Colours and cursors a sweep gives, in turn, so that two properties seldom get the same
// one (a focus colour equal to the colour is not stored, say).
const char* const kSweepColors[] = {"clRed", "clLime", "clNavy", "clTeal", "clPurple", "clOlive", "clMaroon",
                                    "clFuchsia", "clAqua", "clYellow", "clGreen", "clBlue"};
// Fewer than the tries SetOne makes, so its loop comes past each of these cursors before it gives
// up.
const char* const kSweepCursors[] = {"crHandPoint", "crCross", "crIBeam", "crSizeAll"};

} // namespace

// ---- the names a class publishes ----

NameList operator+(NameList a, const NameList& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An entry is "Name" or "Name=value". With a bare name it is enough that the property is
// published. With a null `fresh` the declarations are checked and the values a new object holds
// are not.
std::vector<String> PublishedDifferences(const PublishedNames& expected, const TObject* fresh)
{
    std::vector<String> found;
    const String cls = expected.cls->Name;
    for (const String& entry : expected.names) {
        // The first '=' divides the entry; further ones belong to the expected value.
        size_t eq = entry.find('=');
        String name = eq == String::npos ? entry : entry.substr(0, eq);
        PPropInfo prop = GetPropInfo(expected.cls, name);
        if (!prop) {
            found.push_back(cls + ": " + name + " is not published");
            continue;
        }
        if (eq == String::npos)
            continue;
        String text = entry.substr(eq + 1);
        if (IsOrdinal(prop->PropType->Kind)) {
            Int64 value = 0;
            if (!ParseOrdinal(prop, text, value)) {
                found.push_back(cls + ": the default " + text + " of " + name + " names no value of its type");
                continue;
            }
            // The declared default and the value held are tested apart, since either can be wrong
            // alone. One entry can thus give two lines.
            if (!prop->HasDefault)
                found.push_back(cls + ": " + name + " declares no default (expected " + text + ")");
            else if (prop->Default != value)
                found.push_back(cls + ": " + name + " declares the default " + IntToStr(prop->Default) +
                                ", expected " + text);
            if (fresh && GetOrdProp(fresh, prop) != value)
                found.push_back(cls + ": a new one's " + name + " is " + ValueText(fresh, prop) + ", expected " +
                                text);
        } else if (fresh) {
            String actual = ValueText(fresh, prop);
            // Floats are compared as numbers, so "1.50" matches 1.5. Other kinds match with or
            // without quotes, so a list may say Caption=Text or Caption='Text'.
            bool same = prop->PropType->Kind == tkFloat
                            ? GetFloatProp(fresh, prop) == StrToFloat(text)
                            : actual == text || Unquoted(actual) == Unquoted(text);
            if (!same)
                found.push_back(cls + ": a new one's " + name + " is " + actual + ", expected " + text);
        }
    }
    for (const String& name : expected.notPublished)
        if (GetPropInfo(expected.cls, name))
            found.push_back(cls + ": " + name + " is published");
    // Covers the properties the expected list does not mention. One that it does mention may be
    // reported a second time here.
    if (fresh) {
        std::vector<String> defaults = DefaultsNotHeld(fresh);
        found.insert(found.end(), defaults.begin(), defaults.end());
    }
    return found;
}

// The writer leaves out a value equal to its declared default. If a new object starts with another
// value, that omitted default is lost on reading, so the two must agree.
std::vector<String> DefaultsNotHeld(const TObject* fresh)
{
    std::vector<String> found;
    for (PPropInfo prop : GetPropList(fresh)) {
        // A property whose stored rule says no is not written in any case, so its default does not
        // matter here.
        if (!IsOrdinal(prop->PropType->Kind) || !prop->HasDefault || !IsStoredProp(fresh, prop))
            continue;
        if (GetOrdProp(fresh, prop) != prop->Default)
            found.push_back(fresh->ClassName() + ": " + prop->Name + " declares the default " +
                            IntToStr(prop->Default) + " but a new one holds " + ValueText(fresh, prop));
    }
    return found;
}

// ---- the root of the streams ----

TSweepForm::TSweepForm(TComponent* AOwner) : TForm(AOwner) {}

// Decides what WriteComponent puts below the form: the components owned by Root, visual or not.
void TSweepForm::GetChildren(TGetChildProc Proc, TComponent* Root)
{
    for (Integer i = 0; i < GetComponentCount(); ++i) {
        TComponent* c = GetComponent(i);
        // A control on another control is written by that one (the pages of a page control).
        auto* control = dynamic_cast<TControl*>(c);
        // A control that sits on the form, or has no parent, is passed on here. One with another
        // parent is left to it, or it would be written twice.
        if (c->GetOwner() == Root && !(control && control->GetParent() && control->GetParent() != this))
            Proc(c);
    }
}

// Publishes one handler for an event signature, the first time that signature is seen; later calls
// return without calling `publish`. TNotifyEvent gives the name HandleNotifyEvent.
void PublishSweepHandler(const std::type_info& signature, const std::function<void(const String& name)>& publish)
{
    // Kept for the life of the program, as handlers are published for a class and not for one
    // form.
    static std::map<std::type_index, String> published;
    if (published.count(std::type_index(signature)))
        return;
    String type = FindEventTypeName(signature);
    String name = "Handle" + (type.size() > 1 && type[0] == 'T' ? type.substr(1) : type);
    // Two signatures may end in the same name. The later one gets the number of handlers published
    // so far: with three in the map its name ends in 3.
    bool taken = std::any_of(published.begin(), published.end(), [&](const auto& p) { return p.second == name; });
    if (taken)
        name += IntToStr(Int64(published.size()));
    published[std::type_index(signature)] = name;
    publish(name);
}

// Has to run before a sweep that sets events: SetOne searches the root's class for a handler of
// the property's type and reports a problem when there is none.
void PublishFrameworkHandlers()
{
    PublishSweepHandlers<TNotifyEvent, TMouseEvent, TMouseMoveEvent, TKeyEvent, TKeyPressEvent, TMouseWheelEvent,
                         TMouseWheelUpDownEvent, TCanResizeEvent, TConstrainedResizeEvent, TContextPopupEvent,
                         TDragOverEvent, TDragDropEvent, TStartDragEvent, TEndDragEvent, TStartDockEvent,
                         TDockOverEvent, TDockDropEvent, TUnDockEvent>();
}

// ---- setting every property ----

PropertySweep::PropertySweep(TComponent* root) : root_(root) {}

// `path` is relative to the object swept, with dots for inner objects. A second value for the same
// path replaces the first. A value for an object property also keeps the sweep from going into
// that object.
PropertySweep& PropertySweep::Value(const String& path, const String& text)
{
    values_[path] = text;
    return *this;
}

// Skipping an object property leaves out what lies inside it too, even inner paths that were given
// a value, because the sweep never descends there.
PropertySweep& PropertySweep::Skip(const String& path)
{
    skipped_.insert(path);
    return *this;
}

// Stronger than Skip: an event property is left out even when a value was given for it.
PropertySweep& PropertySweep::SkipEvents()
{
    skipEvents_ = true;
    return *this;
}

// Works in two passes, first setting and then checking. `pathPrefix` is for the reports; values
// and skips are looked up without it. Problems and finished paths add up over several calls.
void PropertySweep::SetEvery(TPersistent* obj, const String& pathPrefix)
{
    // The two lists run in parallel: setPaths_[i] is the path of set_[i]. They are filled together
    // and belong to one call.
    set_.clear();
    setPaths_.clear();
    // A std::function and not a plain lambda, because the sweep calls itself for inner objects.
    std::function<void(TPersistent*, const String&)> sweep = [&](TPersistent* target, const String& rel) {
        for (PPropInfo prop : GetPropList(target)) {
            const String path = rel.empty() ? prop->Name : rel + "." + prop->Name;
            // A value given wins over a property skipped.
            if ((skipped_.count(path) && !values_.count(path)) || prop->Name == "Name" ||
                prop->Stored == TStoredRule::Never || (skipEvents_ && prop->PropType->Kind == tkMethod))
                continue;
            // A parent switch is left off: on, the property it governs follows the parent and is
            // not stored (a colour, a font).
            if (IsParentSwitch(prop) && !values_.count(path)) {
                // A switch that is off by default would only be set to that default, and Check
                // would then report it. Others go on to SetOne, which turns them off.
                if (prop->HasDefault && prop->Default == 0)
                    continue;
            }
            // Chooses between going into the held object and setting the property as a whole. An
            // inner object's own properties are then recorded one by one, not the object itself.
            if (prop->PropType->Kind == tkClass && !values_.count(path)) {
                TObject* held = GetObjectProp(target, prop);
                auto* component = dynamic_cast<TComponent*>(held);
                // A component property counts as a reference unless the target owns the component
                // it holds. Going into a reference would change some other component of the form;
                // an empty one is a reference as well.
                bool reference = prop->PropType->ClassType->InheritsFrom(TComponent::StaticClass()) &&
                                 !(component && component->GetOwner() == target);
                auto* persistent = dynamic_cast<TPersistent*>(held);
                // Graphics, fonts and collections are not entered; they go to SetOne and from
                // there to SetObject.
                if (!reference && persistent && !dynamic_cast<TGraphic*>(held) && !dynamic_cast<TFont*>(held) &&
                    !dynamic_cast<TCollection*>(held)) {
                    sweep(persistent, path);
                    continue;
                }
            }
            // An object property without a setter still passes, since SetObject can assign into
            // the object it holds.
            if (!prop->IsWritable() && prop->PropType->Kind != tkClass)
                continue;
            // A setter that raises costs one problem line and the sweep goes on. The property is
            // not recorded, so Check does not look at it.
            try {
                SetOne(target, prop, path);
            } catch (const Exception& e) {
                problems_.push_back(pathPrefix + path + ": setting it raised " + e.ClassName() + " \"" +
                                    e.Message() + "\"");
                continue;
            }
            set_.push_back({target, prop});
            setPaths_.push_back(path);
        }
    };
    sweep(obj, String());
    // Checked once everything is set: a later setter may have undone an earlier one.
    for (size_t i = 0; i < set_.size(); ++i)
        Check(set_[i].first, set_[i].second, pathPrefix + setPaths_[i]);
}

// A value given for the path comes first. Otherwise a value is derived from the current one and
// the declared default, meant to differ from both so that the property will be written.
void PropertySweep::SetOne(TPersistent* obj, PPropInfo prop, const String& path)
{
    if (auto it = values_.find(path); it != values_.end()) {
        if (!SetFromText(obj, prop, it->second, path))
            problems_.push_back(path + ": " + it->second + " is no value of its type");
        return;
    }
    PTypeInfo t = prop->PropType;
    // Without a declared default this is 0, so the search among three or more enumeration values
    // passes over the first value too.
    const Int64 declared = prop->HasDefault ? prop->Default : 0;
    switch (t->Kind) {
    case tkEnumeration: {
        Int64 current = GetOrdProp(obj, prop);
        Int64 count = Int64(t->EnumNames.size());
        Int64 next = current;
        // False for a parent switch. For other two-valued types the opposite of the default, or of
        // the current value where none is declared: a default of 1 gives 0.
        if (IsParentSwitch(prop))
            next = 0;
        else if (count == 2)
            next = prop->HasDefault ? 1 - declared : 1 - current;
        else
            for (Int64 v = 0; v < count; ++v)
                if (v != current && v != declared) {
                    // The lowest value that is neither current nor default: with current 0 and
                    // default 1 it is 2. When there is none, `next` stays at the current value.
                    next = v;
                    break;
                }
        SetOrdProp(obj, prop, next);
        break;
    }
    case tkSet:
        // Flips the first element and keeps the rest: a default of 6 gives 7, and 7 gives 6.
        // Starting from the default makes the result differ from it.
        SetOrdProp(obj, prop, (prop->HasDefault ? prop->Default : GetOrdProp(obj, prop)) ^ 1);
        break;
    case tkInteger: {
        Int64 current = GetOrdProp(obj, prop);
        if (t->Name == "TColor" || t->Name == "TCursor") {
            bool color = t->Name == "TColor";
            for (int tries = 0; tries < 12; ++tries) {
                // `turn_` is shared by colours and cursors and runs on from property to property,
                // so the next property starts at the following name. Names equal to the current
                // value or the default are passed over.
                String name = color ? kSweepColors[turn_++ % std::size(kSweepColors)]
                                    : kSweepCursors[turn_++ % std::size(kSweepCursors)];
                Int64 v = 0;
                ParseOrdinal(prop, name, v);
                if (v != current && v != declared) {
                    SetOrdProp(obj, prop, v);
                    break;
                }
            }
        } else {
            // One above the default may be what the object already holds: default 0 and current 1
            // give 1, which is then raised to 2.
            Int64 next = (prop->HasDefault ? declared : current) + 1;
            if (next == current)
                ++next;
            SetOrdProp(obj, prop, next);
        }
        break;
    }
    case tkChar: case tkWChar:
        SetOrdProp(obj, prop, GetOrdProp(obj, prop) == 'A' ? 'B' : 'A');
        break;
    case tkInt64:
        SetOrdProp(obj, prop, GetOrdProp(obj, prop) + 1);
        break;
    case tkFloat: {
        Extended current = GetFloatProp(obj, prop);
        SetFloatProp(obj, prop, current == 0 ? 2.5 : current * 2 + 0.5);
        break;
    }
    case tkString: case tkLString: case tkWString: {
        String current = GetStrProp(obj, prop);
        SetStrProp(obj, prop, current.empty() ? String("Sweep") : current + "x");
        break;
    }
    case tkVariant:
        SetPropValue(obj, prop->Name, Variant(String("Sweep")));
        break;
    case tkMethod: {
        // The handler is looked up in the root's class by event type, and the first one serves. A
        // missing one is a problem line and not an exception.
        std::vector<const TMethodInfo*> handlers = GetMethodList(root_->ClassType(), t);
        if (handlers.empty()) {
            problems_.push_back(path + ": the form has no handler of type " + t->Name);
            return;
        }
        SetMethodProp(obj, prop, TMethod{root_, handlers.front()->Name});
        break;
    }
    case tkClass:
        SetObject(obj, prop, path);
        break;
    default:
        problems_.push_back(path + ": a property of kind " + IntToStr(Int64(t->Kind)) + " is not swept");
    }
}

void PropertySweep::SetObject(TPersistent* obj, PPropInfo prop, const String& path)
{
    TObject* held = GetObjectProp(obj, prop);
    TClass type = prop->PropType->ClassType;
    // Hands the new value to the setter, or assigns it into the held object when there is no
    // setter. The values passed are locals of SetObject, so a setter has to copy them and not keep
    // the pointer.
    auto put = [&](TObject* value, TPersistent* into) {
        if (prop->IsWritable())
            SetObjectProp(obj, prop, value);
        else if (into)
            into->Assign(dynamic_cast<TPersistent*>(value));
    };
    if (type->InheritsFrom(TComponent::StaticClass())) {
        // A reference: the first component of the form that fits, other than obj itself.
        for (Integer i = 0; i < root_->GetComponentCount(); ++i) {
            TComponent* c = root_->GetComponent(i);
            if (c != obj && c->ClassType()->InheritsFrom(type)) {
                SetObjectProp(obj, prop, c);
                return;
            }
        }
        problems_.push_back(path + ": the form has no " + type->Name + " to refer to");
        return;
    }
    if (auto* strings = dynamic_cast<TStrings*>(held)) {
        TStringList list;
        list.Add("Sweep1");
        list.Add("Sweep2");
        if (prop->IsWritable())
            SetObjectProp(obj, prop, &list);
        else
            strings->Assign(list);
        return;
    }
    // There is no font to start from here, so fixed values are used.
    if (!held && type->InheritsFrom(TFont::StaticClass()) && prop->IsWritable()) {
        // An object that has no font of its own yet (it follows another's): given one.
        TFont given;
        given.SetName("Arial");
        given.SetSize(13);
        given.SetColor(clMaroon);
        SetObjectProp(obj, prop, &given);
        return;
    }
    // Starts from a copy and changes name, size, bold and colour, so losing one of them shows in a
    // comparison. Arial at 8 becomes Courier New at 11.
    if (auto* font = dynamic_cast<TFont*>(held)) {
        TFont changed;
        changed.Assign(font);
        changed.SetName(font->GetName() == "Arial" ? "Courier New" : "Arial");
        changed.SetSize(font->GetSize() + 3);
        TFontStyles style = font->GetStyle();
        if (style.Contains(fsBold))
            style.Exclude(fsBold);
        else
            style.Include(fsBold);
        changed.SetStyle(style);
        changed.SetColor(font->GetColor() == clRed ? clBlue : clRed);
        put(&changed, font);
        return;
    }
    // A bitmap 6 wide and 3 high whose left three columns are red.
    if (auto* graphic = dynamic_cast<TGraphic*>(held)) {
        TBitmap picture;
        picture.SetSize(6, 3);
        picture.GetCanvas()->GetBrush()->SetColor(clRed);
        picture.GetCanvas()->FillRect(TRect{0, 0, 3, 3});
        put(&picture, graphic);
        return;
    }
    if (dynamic_cast<TCollection*>(held)) {
        problems_.push_back(path + ": a collection is not swept");
        return;
    }
    problems_.push_back(path + (held ? ": an object of class " + held->ClassName() + " is not swept"
                                     : String(": holds no object")));
}

// False means the text is no value of the type, and SetOne reports that. StrToFloat raises
// instead, which SetEvery catches.
bool PropertySweep::SetFromText(TPersistent* obj, PPropInfo prop, const String& text, const String& path)
{
    PTypeInfo t = prop->PropType;
    switch (t->Kind) {
    case tkFloat:
        SetFloatProp(obj, prop, StrToFloat(text));
        return true;
    case tkString: case tkLString: case tkWString:
        SetStrProp(obj, prop, Unquoted(text));
        return true;
    case tkVariant:
        SetPropValue(obj, prop->Name, Variant(Unquoted(text)));
        return true;
    case tkInt64: {
        Int64 v = 0;
        if (!ParseNumber(text, v))
            return false;
        SetOrdProp(obj, prop, v);
        return true;
    }
    case tkMethod:
        // "nil" clears the event. Another text is taken as the name of a method of the root,
        // without a look-up here.
        SetMethodProp(obj, prop, text == "nil" ? TMethod() : TMethod{root_, text});
        return true;
    case tkClass: {
        if (text == "nil") {
            SetObjectProp(obj, prop, nullptr);
            return true;
        }
        // A component of the form, or "Module.Name" of another form or data module.
        size_t dot = text.find('.');
        TComponent* c = dot == String::npos ? root_->FindComponent(text) : FindGlobalComponent(text.substr(0, dot));
        if (c && dot != String::npos)
            c = c->FindComponent(text.substr(dot + 1));
        if (!c) {
            // Returns true although nothing was set: the problem is already noted, and false would
            // make SetOne add a second, less exact line.
            problems_.push_back(path + ": the form has no component " + text);
            return true;
        }
        SetObjectProp(obj, prop, c);
        return true;
    }
    default: {
        Int64 v = 0;
        if (!ParseOrdinal(prop, text, v))
            return false;
        SetOrdProp(obj, prop, v);
        return true;
    }
    }
}

// Asks whether the writer would keep the property. One that is not stored or equals its default
// would be missing from the text, and a round trip would prove nothing about it.
void PropertySweep::Check(TPersistent* obj, PPropInfo prop, const String& path)
{
    if (!IsStoredProp(obj, prop)) {
        problems_.push_back(path + ": not stored once set (" + ValueText(obj, prop) + ")");
        return;
    }
    // Object properties are exempt from the default test and are judged by their stored rule
    // alone.
    if (prop->PropType->Kind != tkClass && IsDefaultPropValue(obj, prop)) {
        problems_.push_back(path + ": still holds its default (" + ValueText(obj, prop) + ")");
        return;
    }
    done_.push_back(path);
}

// ---- the round trip ----

String FormText(TComponent* root)
{
    TMemoryStream binary;
    WriteComponent(&binary, root);
    // Writing leaves the position at the end, so without this the conversion would find nothing to
    // read. ReadFormText rewinds for the same reason.
    binary.SetPosition(0);
    TStringStream text("");
    ObjectBinaryToText(&binary, &text);
    return text.DataString();
}

// The way back from FormText. `root` must already exist; it receives the properties and children
// the text describes.
void ReadFormText(const String& text, TComponent* root)
{
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    binary.SetPosition(0);
    ReadComponent(&binary, root);
}

// Writes a form holding one new component of the class and reads it into a second form. An empty
// result means success.
String FormFileReadError(TClass cls)
{
    TSweepForm form(nullptr);
    form.SetName("Host");
    // The cast is not checked, so `cls` has to be a TComponent class.
    auto* component = static_cast<TComponent*>(CreateObject(cls, &form));
    component->SetName("Sample");
    if (auto* control = dynamic_cast<TControl*>(component))
        control->SetParent(&form);
    // Outside the try block: an exception while writing goes to the caller, and only one raised by
    // reading becomes the result.
    const String text = FormText(&form);
    TSweepForm read(nullptr);
    try {
        ReadFormText(text, &read);
    } catch (const Exception& e) {
        return e.Message();
    }
    // Reading may end without an exception and still not have made the component, so it is looked
    // up by name.
    return read.FindComponent("Sample") ? String() : String("not read back");
}

String Lines(const std::vector<String>& lines)
{
    String all;
    for (const String& line : lines)
        all += line + "\n";
    return all;
}

String FirstDifferentLine(const String& a, const String& b)
{
    size_t i = 0, j = 0;
    for (Integer line = 1; i < a.size() || j < b.size(); ++line) {
        // find gives npos on a last line without a line break, and min turns that into the end of
        // the text.
        const size_t ei = std::min(a.find('\n', i), a.size()), ej = std::min(b.find('\n', j), b.size());
        const String x = a.substr(i, ei - i), y = b.substr(j, ej - j);
        // The lines are compared with their indentation but shown trimmed, so lines that look
        // equal in the message differ in their outer blanks.
        if (x != y)
            return "line " + IntToStr(line) + ": " + Trim(x) + " against " + Trim(y);
        i = std::min(ei + 1, a.size());
        j = std::min(ej + 1, b.size());
    }
    return String();
}

// Checks the copy in two ways: `compare` looks at the component called `name`, then the copy is
// written again and the texts compared, which also covers the rest of the form. An exception from
// reading goes to the caller.
std::vector<String> FormRoundTrip(TComponent* form, const String& name,
                                  const std::function<std::vector<String>(TComponent* read)>& compare,
                                  const String& lead)
{
    const String text = FormText(form);
    TSweepForm copy(nullptr);
    ReadFormText(text, &copy);
    // `compare` gets null when the copy has no such component, and has to cope with that. The
    // component belongs to `copy`, so it must not be kept after the call.
    std::vector<String> found = compare(copy.FindComponent(name));
    if (const String again = FormText(&copy); again != text)
        found.push_back(lead + "the form read back writes another text: " + FirstDifferentLine(text, again));
    return found;
}

// Compares what two objects publish and goes into the objects they hold; the path grows on the way
// down, so a line names the inner property.
std::vector<String> PublishedValueDifferences(TPersistent* a, TPersistent* b, const String& pathPrefix,
                                              bool withEvents)
{
    std::vector<String> found;
    // Objects of different classes have no common property list, so this ends the comparison. Two
    // nulls are reported as well.
    if (!a || !b || a->ClassType() != b->ClassType()) {
        found.push_back(pathPrefix + ": " + (a ? a->ClassName() : String("nil")) + " against " +
                        (b ? b->ClassName() : String("nil")));
        return found;
    }
    for (PPropInfo prop : GetPropList(a)) {
        const String path = pathPrefix.empty() ? prop->Name : pathPrefix + "." + prop->Name;
        if (prop->Stored == TStoredRule::Never || (!withEvents && prop->PropType->Kind == tkMethod))
            continue;
        if (prop->PropType->Kind == tkClass) {
            TObject* x = GetObjectProp(a, prop);
            TObject* y = GetObjectProp(b, prop);
            auto* cx = dynamic_cast<TComponent*>(x);
            // The same rule as in SetEvery. References are compared by name and not entered: that
            // would lead to other components, and possibly round in a circle.
            bool reference = prop->PropType->ClassType->InheritsFrom(TComponent::StaticClass()) &&
                             !(cx && cx->GetOwner() == a);
            if (reference || !x || !y) {
                if (ValueText(a, prop) != ValueText(b, prop))
                    found.push_back(path + ": " + ValueText(a, prop) + " against " + ValueText(b, prop));
            } else if (auto* sx = dynamic_cast<TStrings*>(x)) {
                auto* sy = dynamic_cast<TStrings*>(y);
                if (!sy || sx->GetText() != sy->GetText())
                    found.push_back(path + ": the lists differ");
            } else if (auto* gx = dynamic_cast<TGraphic*>(x)) {
                auto* gy = dynamic_cast<TGraphic*>(y);
                // Two empty graphics are equal, and their bytes are not asked for.
                if (!gy || gx->GetEmpty() != gy->GetEmpty() ||
                    (!gx->GetEmpty() && gx->SaveToBytes() != gy->SaveToBytes()))
                    found.push_back(path + ": the pictures differ");
            } else if (auto* lx = dynamic_cast<TCollection*>(x)) {
                auto* ly = dynamic_cast<TCollection*>(y);
                // With different counts the items no longer pair up by index, so one line stands
                // for the whole collection.
                if (!ly || lx->GetCount() != ly->GetCount()) {
                    found.push_back(path + ": the collections differ in size");
                    continue;
                }
                for (Integer i = 0; i < lx->GetCount(); ++i) {
                    auto more = PublishedValueDifferences(lx->GetItem(i), ly->GetItem(i),
                                                          path + "[" + IntToStr(i) + "]", withEvents);
                    found.insert(found.end(), more.begin(), more.end());
                }
            } else if (auto* px = dynamic_cast<TPersistent*>(x)) {
                // If y is no TPersistent the cast gives null, and the call reports the difference
                // in class.
                auto more = PublishedValueDifferences(px, dynamic_cast<TPersistent*>(y), path, withEvents);
                found.insert(found.end(), more.begin(), more.end());
            }
            continue;
        }
        // Values are compared as ValueText shows them, so floats are equal when their texts are.
        String x = ValueText(a, prop);
        String y = ValueText(b, prop);
        if (x != y)
            found.push_back(path + ": " + x + " against " + y);
    }
    return found;
}

} // namespace plat::test
