// Tables of the names classes publish, and the sweep of every published property through
// a stream, for the tests of the libraries whose classes are streamed.
//
// A table row names a class, the properties, events and methods it publishes with the
// value a new object holds where the table gives one, and the names it must not publish:
//
//     {TSample::StaticClass(), {{"Caption"}, {"Width", "64"}, {"OnClick"}}, {"Color"}}
//
// PublishedDifferences lists what a class (and a new object of it) does otherwise.
// SetEveryProperty gives every published property of an object a value other than the
// one it holds, so that a stream written from it carries each of them; NamesNotWritten
// lists the stored ones a written text leaves out.
#pragma once

#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/rtti/TypInfo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace plat::test {

// One name of a table: a property with the value a new object holds as PublishedValueText
// writes it (nullptr where the table gives none), an event or a published method.
struct PublishedName {
    const char* Name;
    const char* Default = nullptr;
};

struct PublishedClass {
    TClass Class;
    std::vector<PublishedName> Names;
    // Names the class must not publish (a table that withdraws them).
    std::vector<const char*> Withdrawn = {};
};

// A table row of a class that publishes what another row gives and names of its own.
inline PublishedClass PublishesAlso(TClass Class, const PublishedClass& Base, std::vector<PublishedName> Own,
                                    std::vector<const char*> Withdrawn = {})
{
    PublishedClass row{Class, Base.Names, Base.Withdrawn};
    for (const PublishedName& name : Own) {
        auto same = std::find_if(row.Names.begin(), row.Names.end(),
                                 [&](const PublishedName& n) { return SameText(n.Name, name.Name); });
        if (same != row.Names.end()) *same = name;
        else row.Names.push_back(name);
    }
    for (const char* name : Withdrawn) {
        row.Names.erase(std::remove_if(row.Names.begin(), row.Names.end(),
                                       [&](const PublishedName& n) { return SameText(n.Name, name); }),
                        row.Names.end());
        row.Withdrawn.push_back(name);
    }
    return row;
}

// A property's value as a table gives it: enumerations (Booleans too) by name, sets as
// "[a,b]", other ordinals and 64-bit integers in decimal, floats as FloatToStr writes them,
// strings as they are, string lists as their lines joined by "|", a font as "name,size",
// an event as its method's name, no object as "nil"; "?" for any other object.
inline String PublishedValueText(const TObject* Obj, PPropInfo Prop)
{
    const PTypeInfo type = Prop->PropType;
    switch (type->Kind) {
    case tkEnumeration: return GetEnumName(type, Integer(GetOrdProp(Obj, Prop)));
    case tkSet: return SetToString(type, GetOrdProp(Obj, Prop), true);
    case tkInteger: case tkChar: case tkWChar: case tkInt64: return IntToStr(GetOrdProp(Obj, Prop));
    case tkFloat: return FloatToStr(GetFloatProp(Obj, Prop));
    case tkString: case tkLString: case tkWString: return GetStrProp(Obj, Prop);
    case tkVariant: return VarToStr(GetPropValue(Obj, Prop->Name));
    case tkMethod: return MethodName(GetMethodProp(Obj, Prop));
    case tkClass: {
        TObject* value = GetObjectProp(Obj, Prop);
        if (!value) return "nil";
        if (auto* lines = dynamic_cast<TStrings*>(value)) {
            String text;
            for (Integer i = 0; i < lines->GetCount(); ++i) text += (i ? "|" : "") + lines->Get(i);
            return text;
        }
        if (auto* font = dynamic_cast<TFont*>(value)) return font->GetName() + "," + IntToStr(font->GetSize());
        return "?";
    }
    default: return "?";
    }
}

// What the class publishes otherwise than its row gives, one line each: a name of the row
// it does not publish (as property, event or published method), a default that Sample (a
// new object of the class; nullptr to leave the defaults unchecked) does not hold, a
// withdrawn name it publishes.
inline std::vector<String> PublishedDifferences(const PublishedClass& Row, const TObject* Sample)
{
    std::vector<String> found;
    const TPropList props = GetPropList(Row.Class);
    const auto methods = GetMethodList(Row.Class);
    auto propNamed = [&](const char* name) -> PPropInfo {
        for (PPropInfo p : props)
            if (SameText(p->Name, name)) return p;
        return nullptr;
    };
    auto methodNamed = [&](const char* name) {
        return std::any_of(methods.begin(), methods.end(), [&](const TMethodInfo* m) { return SameText(m->Name, name); });
    };
    for (const PublishedName& name : Row.Names) {
        PPropInfo prop = propNamed(name.Name);
        if (!prop && !methodNamed(name.Name)) {
            found.push_back(String("not published: ") + name.Name);
            continue;
        }
        if (prop && name.Default && Sample) {
            const String value = PublishedValueText(Sample, prop);
            if (value != name.Default)
                found.push_back(String(name.Name) + " is " + value + ", not " + name.Default);
        }
    }
    for (const char* name : Row.Withdrawn)
        if (propNamed(name) || methodNamed(name)) found.push_back(String("published though withdrawn: ") + name);
    return found;
}

// How SetEveryProperty changes an object: values given by name, components a reference
// may point at, the object whose published methods handle events, names left alone.
struct SweepValues {
    // Property texts as SetPropValue takes them, by the property's path from the object
    // the sweep starts at ("QuietZone.Left") or, failing that, by its name alone.
    std::map<String, String> Values;
    // Setters run in place of the generic change, by path or name as Values.
    std::map<String, std::function<void(TObject*)>> Setters;
    // For a reference property left nil: the first of these of the property's class.
    std::vector<TComponent*> Links;
    // For an event: the first method Handler publishes with the event's signature.
    TObject* Handler = nullptr;
    // Paths or names left as they are.
    std::vector<String> Skip;

    bool Skips(const String& Path, const String& Name) const
    {
        return std::any_of(Skip.begin(), Skip.end(),
                           [&](const String& s) { return SameText(s, Path) || SameText(s, Name); });
    }
    template <class M>
    static auto Find(const M& Map, const String& Path, const String& Name)
    {
        auto it = Map.find(Path);
        return it != Map.end() ? it : Map.find(Name);
    }
};

// Gives every writable published property of Obj (in declaration order) and of the objects
// it owns through its properties (fonts, frames, option sets; not components) a value
// other than the one it holds: the value Values gives, else the opposite Boolean, the next
// enumeration value, a set with its first element turned over, a number 7 higher (a colour
// 0x336699), a float 1.25 higher, a string with "Sweep" added, two lines more in a string
// list, another font face 3 points larger in another style and colour, the first link of
// the class (not the object itself) for a nil reference, the handler's method for an
// event. The object's Name is left alone: it identifies the object in its stream; so is a
// ParentX flag beside a published X, which giving X its own value turns off.
inline void SetEveryProperty(TObject* Obj, const SweepValues& Values, const String& Prefix = String())
{
    for (PPropInfo prop : GetPropList(Obj)) {
        const String path = Prefix + prop->Name;
        if ((Prefix.empty() && SameText(prop->Name, "Name")) || Values.Skips(path, prop->Name)) continue;
        if (prop->Name.rfind("Parent", 0) == 0 && prop->Name.size() > 6 && GetPropInfo(Obj, prop->Name.substr(6)))
            continue;
        if (auto set = SweepValues::Find(Values.Setters, path, prop->Name); set != Values.Setters.end()) {
            set->second(Obj);
            continue;
        }
        const PTypeInfo type = prop->PropType;
        if (type->Kind == tkClass) {
            TObject* value = GetObjectProp(Obj, prop);
            if (!value) {
                if (!prop->IsWritable()) continue;
                for (TComponent* link : Values.Links)
                    if (link != Obj && link->InheritsFrom(type->ClassType)) {
                        SetObjectProp(Obj, prop, link);
                        break;
                    }
            } else if (auto* lines = dynamic_cast<TStrings*>(value)) {
                lines->Add("Sweep line");
                lines->Add("Sweep " + path);
            } else if (auto* font = dynamic_cast<TFont*>(value)) {
                font->SetName(font->GetName() == "Courier New" ? "Times New Roman" : "Courier New");
                font->SetSize(font->GetSize() + 3);
                font->SetStyle(font->GetStyle().Contains(fsBold) ? TFontStyles{fsItalic} : TFontStyles{fsBold, fsItalic});
                font->SetColor(TColor(font->GetColor() == 0x336699 ? 0x663399 : 0x336699));
            } else if (!dynamic_cast<TComponent*>(value)) {
                SetEveryProperty(value, Values, path + ".");
            }
            continue;
        }
        if (!prop->IsWritable()) continue;
        if (auto given = SweepValues::Find(Values.Values, path, prop->Name); given != Values.Values.end()) {
            SetPropValue(Obj, prop->Name, Variant(given->second));
            continue;
        }
        switch (type->Kind) {
        case tkEnumeration: {
            const Int64 count = type->MaxValue - type->MinValue + 1;
            SetOrdProp(Obj, prop, type->MinValue + (GetOrdProp(Obj, prop) - type->MinValue + 1) % count);
            break;
        }
        case tkSet: SetOrdProp(Obj, prop, GetOrdProp(Obj, prop) ^ 1); break;
        case tkInteger:
            if (type->Name == "TColor") SetOrdProp(Obj, prop, 0x336699);
            else SetOrdProp(Obj, prop, GetOrdProp(Obj, prop) + 7);
            break;
        case tkChar: case tkWChar: SetOrdProp(Obj, prop, GetOrdProp(Obj, prop) == 'Z' ? 'Y' : 'Z'); break;
        case tkInt64: SetOrdProp(Obj, prop, GetOrdProp(Obj, prop) + 7); break;
        case tkFloat: SetFloatProp(Obj, prop, GetFloatProp(Obj, prop) + 1.25); break;
        case tkString: case tkLString: case tkWString: SetStrProp(Obj, prop, GetStrProp(Obj, prop) + "Sweep"); break;
        case tkVariant: SetPropValue(Obj, prop->Name, Variant(String("Sweep"))); break;
        case tkMethod:
            if (Values.Handler)
                for (const TMethodInfo* method : GetMethodList(Values.Handler->ClassType(), type)) {
                    SetMethodProp(Obj, prop, TMethod{Values.Handler, method->Name});
                    break;
                }
            break;
        default: break;
        }
    }
}

// The stored published properties of Obj (and of the objects it owns through its
// properties) that Text, the object's own part of a stream (ObjectTextOf), does not name:
// a property is named where its path ("Caption.Font") stands after a blank, a line's start
// or "<" and before "=", " =" or a dot. Read-only values, which no stream carries, are
// left out, and so are events when Events is false (a format that does not carry them).
inline std::vector<String> NamesNotWritten(TObject* Obj, const String& Text, bool Events,
                                           const std::vector<String>& Skip = {}, const String& Prefix = String())
{
    auto named = [&](const String& path) {
        for (size_t at = Text.find(path); at != String::npos; at = Text.find(path, at + 1)) {
            const char before = at ? Text[at - 1] : ' ';
            const size_t end = at + path.size();
            const char after = end < Text.size() ? Text[end] : '\0';
            if ((before == ' ' || before == '\n' || before == '<') &&
                (after == '=' || after == '.' || (after == ' ' && Text.compare(end, 2, " =") == 0)))
                return true;
        }
        return false;
    };
    std::vector<String> missing;
    for (PPropInfo prop : GetPropList(Obj)) {
        const String path = Prefix + prop->Name;
        if (std::any_of(Skip.begin(), Skip.end(), [&](const String& s) { return SameText(s, path) || SameText(s, prop->Name); }))
            continue;
        if (!IsStoredProp(Obj, prop) || (prop->PropType->Kind == tkMethod && !Events)) continue;
        if (!prop->IsWritable() && prop->PropType->Kind != tkClass) continue;
        if (prop->PropType->Kind == tkClass) {
            TObject* value = GetObjectProp(Obj, prop);
            if (value && !dynamic_cast<TComponent*>(value) && !dynamic_cast<TStrings*>(value) &&
                !dynamic_cast<TFont*>(value)) {
                for (const String& name : NamesNotWritten(value, Text, Events, Skip, path + "."))
                    missing.push_back(name);
                continue;
            }
        }
        if (!named(path)) missing.push_back(path);
    }
    return missing;
}

// The part of a stream's text that holds the object named Name: in a form file's text the
// lines from "object Name:" to its "end", in a report file's the element with the
// attribute Name="Name" up to its ">"; empty when there is none.
inline String ObjectTextOf(const String& Text, const String& Name)
{
    const size_t object = Text.find("object " + Name + ":");
    if (object != String::npos) {
        const size_t lineStart = Text.rfind('\n', object) + 1;
        const String end = "\n" + Text.substr(lineStart, object - lineStart) + "end";
        const size_t last = Text.find(end, object);
        return Text.substr(object, last == String::npos ? String::npos : last + end.size() - object);
    }
    const size_t attribute = Text.find(" Name=\"" + Name + "\"");
    if (attribute == String::npos) return String();
    const size_t start = Text.rfind('<', attribute);
    return Text.substr(start, Text.find('>', attribute) + 1 - start);
}

// Every published property of two objects (and of the objects they own) that differs, as
// "path: a / b"; events only when Events is true.
inline std::vector<String> PropertiesThatDiffer(TObject* A, TObject* B, bool Events,
                                                const std::vector<String>& Skip = {}, const String& Prefix = String())
{
    std::vector<String> differ;
    for (PPropInfo prop : GetPropList(A)) {
        const String path = Prefix + prop->Name;
        if (std::any_of(Skip.begin(), Skip.end(), [&](const String& s) { return SameText(s, path) || SameText(s, prop->Name); }))
            continue;
        if (prop->PropType->Kind == tkMethod && !Events) continue;
        PPropInfo other = GetPropInfo(B, prop->Name);
        if (!other) {
            differ.push_back(path + ": not published by " + B->ClassName());
            continue;
        }
        if (prop->PropType->Kind == tkClass) {
            TObject* a = GetObjectProp(A, prop);
            TObject* b = GetObjectProp(B, other);
            if (a && b && !dynamic_cast<TComponent*>(a) && !dynamic_cast<TStrings*>(a) && !dynamic_cast<TFont*>(a)) {
                for (const String& d : PropertiesThatDiffer(a, b, Events, Skip, path + ".")) differ.push_back(d);
                continue;
            }
            if (auto* c = dynamic_cast<TComponent*>(a)) {
                auto* d = dynamic_cast<TComponent*>(b);
                if (!d || c->GetName() != d->GetName())
                    differ.push_back(path + ": " + c->GetName() + " / " + (d ? d->GetName() : String("nil")));
                continue;
            }
        }
        const String a = PublishedValueText(A, prop), b = PublishedValueText(B, other);
        if (a != b) differ.push_back(path + ": " + a + " / " + b);
    }
    return differ;
}

} // namespace plat::test
