#include "report/rptXMLSerializer.h"

#include "platform/core/CodePage.h"
#include "platform/core/Crc32.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptComponent.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"
#include "report/rptWideStrings.h"
#include "report/rptXML.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace {

// What the value of a property of a class type, not a component, is to the writer.
enum class SubObject { Strings, WideStrings, Persistent, Other };

SubObject SubObjectOf(TClass cls)
{
    return cls->InheritsFrom(TStrings::StaticClass())       ? SubObject::Strings
           : cls->InheritsFrom(TWideStrings::StaticClass()) ? SubObject::WideStrings
           : cls->InheritsFrom(TPersistent::StaticClass())  ? SubObject::Persistent
                                                            : SubObject::Other;
}

// Asks for the memory of an object to be brought into the cache.
void PrefetchObject(const TObject* Obj)
{
    const auto* bytes = reinterpret_cast<const char*>(Obj);
    const size_t size = size_t(Obj->ClassType()->InstanceSize);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset);
}

// Sets the writing flag of a report object and its ancestor (either may be nil) while the
// object's properties are written (form-data writers look at it).
class WritingScope {
public:
    WritingScope(TrptComponent* obj, TrptComponent* ancestor) : a_(obj), b_(ancestor)
    {
        if (a_) {
            oldA_ = a_->Writing;
            a_->Writing = true;
        }
        if (b_) {
            oldB_ = b_->Writing;
            b_->Writing = true;
        }
    }
    ~WritingScope()
    {
        if (a_)
            a_->Writing = oldA_;
        if (b_)
            b_->Writing = oldB_;
    }
    WritingScope(const WritingScope&) = delete;
    WritingScope& operator=(const WritingScope&) = delete;

private:
    TrptComponent* a_;
    TrptComponent* b_;
    bool oldA_ = false;
    bool oldB_ = false;
};

// Whether objects of the class are made inside another object when read: anything but a
// report, which is only ever a file's root (each one inside would bring a whole second
// report with its own script engine).
bool MayStandInside(TClass cls)
{
    return !cls->InheritsFrom(TrptReport::StaticClass());
}

String NotInsideMessage(const String& ClassName)
{
    return Format("%s cannot stand inside a report and is left out", {ClassName});
}

// The lines of a list joined by CR LF, without the final one.
template <class Text>
Text JoinedLines(Text text)
{
    if (text.size() >= 2 && text[text.size() - 2] == '\r' && text.back() == '\n')
        text.resize(text.size() - 2);
    return text;
}

// Numbers with a point (a variable's value is read as an expression); a date as its text.
String VariantText(const Variant& v)
{
    if ((VarIsFloat(v) && VarType(v) != varDate) || VarType(v) == varCurrency)
        return FloatToXMLText(v.AsDouble());
    return VarIsNull(v) || VarIsEmpty(v) ? String() : VarToStr(v);
}

// The number of an attribute. The plain decimal form writers produce ("-12.25") is
// converted directly, to the same correctly rounded value; any other form (a decimal
// comma, blanks, an exponent) goes to the general reader.
Extended AttributeNumber(std::string_view text)
{
    const char* const first = text.data();
    const char* const last = first + text.size();
    auto digits = [last](const char* p) {
        while (p != last && *p >= '0' && *p <= '9')
            ++p;
        return p;
    };
    const char* whole = first != last && *first == '-' ? first + 1 : first;
    const char* p = digits(whole);
    bool plain = p != whole;
    if (plain && p != last && *p == '.') {
        const char* fraction = p + 1;
        p = digits(fraction);
        plain = p != fraction;
    }
    if (plain && p == last) {
        // Up to fifteen digits in all: the digits as a whole number (exact in a double)
        // divided by a power of ten (exact up to 10^22) is one correctly rounded
        // operation, the value from_chars gives for far less.
        Int64 digitsValue = 0;
        Integer count = 0;
        Integer decimals = 0;
        bool afterPoint = false;
        for (const char* q = whole; q != last; ++q) {
            if (*q == '.') {
                afterPoint = true;
                continue;
            }
            if (++count <= 15)
                digitsValue = digitsValue * 10 + (*q - '0');
            decimals += afterPoint ? 1 : 0;
        }
        if (count <= 15) {
            static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double magnitude = double(digitsValue) / kPowers[decimals];
            return whole != first ? -magnitude : magnitude;
        }
        double value = 0;
        const auto end = std::from_chars(first, last, value);
        if (end.ec == std::errc() && end.ptr == last)
            return value;
    }
    return StrToFloatAnySeparator(String(text));
}

// Numbers a file gives are kept within what a page can hold: a measure beyond a million
// report units or millimetres (some 260 metres), or a font taller than 10,000 pixels,
// is refused with an error naming the attribute, and the object keeps its value.
constexpr Int64 kMaxFileFontHeight = 10000;

Extended FileMeasure(std::string_view Name, std::string_view Value)
{
    const Extended number = AttributeNumber(Value);
    if (!(std::fabs(number) <= rptMaxFileMeasure))
        throw ERangeError(Format(GetResources()->Get("clBeyondPage"), {String(Name), String(Value)}));
    return number;
}

// A font's Height (pixels) or Size (points, at the font's pixels per inch).
Int64 FileFontHeight(std::string_view Name, std::string_view Value, const TFont* Font, bool Points)
{
    const Int64 number = StrToInt64(String(Value));
    const Extended pixels = Points ? Extended(number) * Font->GetPixelsPerInch() / 72 : Extended(number);
    if (std::fabs(pixels) > kMaxFileFontHeight)
        throw ERangeError(Format(GetResources()->Get("clBeyondPage"), {String(Name), String(Value)}));
    return number;
}

bool IsOrdinalKind(TTypeKind kind)
{
    return kind == tkInteger || kind == tkChar || kind == tkWChar || kind == tkEnumeration ||
           kind == tkSet;
}

// How the writer writes a property's value, by its type.
enum class WrittenAs : uint8_t { Number, Enumeration, Float, Text, Variant, Component, Object, Nothing };

WrittenAs WrittenAsOf(PPropInfo prop)
{
    const TTypeKind kind = prop->PropType->Kind;
    if (kind == tkEnumeration)
        return WrittenAs::Enumeration;
    if (IsOrdinalKind(kind))
        return WrittenAs::Number;
    switch (kind) {
    case tkFloat: return WrittenAs::Float;
    case tkString: case tkLString: case tkWString: return WrittenAs::Text;
    case tkVariant: return WrittenAs::Variant;
    case tkClass: {
        const TClass cls = prop->PropType->ClassType;
        return cls && cls->InheritsFrom(TComponent::StaticClass()) ? WrittenAs::Component : WrittenAs::Object;
    }
    default: return WrittenAs::Nothing;   // methods, 64-bit integers and other kinds
    }
}

// Whether an element's attributes turn ParentFont off for obj, that is carry the object's
// own font.
bool TurnsParentFontOff(TPersistent* obj, const String& value)
{
    PPropInfo prop = GetPropInfo(obj, "ParentFont");
    if (!prop || value.empty())
        return false;
    Int64 number = 0;
    if (TryStrToInt64(value, number))
        return number == 0;
    return prop->PropType->Kind == tkEnumeration && GetEnumValue(prop->PropType, value) == 0;
}

// Gives every stored ordinal property of obj that has a declared default that default:
// the state a writer without an ancestor compares with, so what it left out reads back.
void ResetDeclaredDefaults(TPersistent* obj)
{
    for (PPropInfo prop : GetPropList(obj))
        if (IsOrdinalKind(prop->PropType->Kind) && prop->HasDefault && prop->IsWritable() &&
            IsStoredProp(obj, prop))
            SetOrdProp(obj, prop, prop->Default);
}

// A new object starts with its parent's font, but an own font was written as its
// differences from a fresh font: an object whose attribute text turns ParentFont off
// starts from that one instead.
void StartFromWrittenFont(TrptComponent* obj, const String& attributes)
{
    const String parentFont = AttributeValue(attributes, "ParentFont");
    if (!parentFont.empty() && GetPropInfo(obj, "Font") && TurnsParentFontOff(obj, parentFont))
        ResetDeclaredDefaults(obj->GetFont());
}

// The element's name: the class, or "inherited" for an object that comes from the
// ancestor report.
String ElementNameOf(TrptComponent* Obj, bool Copying)
{
    return Obj->IsAncestor() && !Copying ? String("inherited") : Obj->ClassName();
}

} // namespace

// What a serializer keeps between the objects it writes: what it needs of each class met
// (asked for once per class, not for every object), and the stream and writer of form data.
struct TrptXMLSerializer::WrittenClass {
    struct Property {
        PPropInfo prop;
        WrittenAs how;
        String attribute;   // the name, '=' and the opening quote
        // A sub-object's class as met last at this property: the same class nearly always.
        mutable const WrittenClass* sub = nullptr;
    };
    TClass cls;
    bool reportObject;       // the class is a report object's
    SubObject asSubObject;   // what an object of the class is as a property value
    std::vector<Property> props;
};

struct TrptXMLSerializer::WriteCache {
    using ClassEntry = WrittenClass;

    const ClassEntry& Of(TClass cls)
    {
        for (const auto& [c, entry] : index)
            if (c == cls)
                return *entry;
        ClassEntry& entry = entries.emplace_back();
        entry.cls = cls;
        entry.reportObject = cls->InheritsFrom(TrptComponent::StaticClass());
        entry.asSubObject = SubObjectOf(cls);
        for (PPropInfo prop : GetPropList(cls))
            if (prop->Stored != TStoredRule::Never)
                entry.props.push_back({prop, WrittenAsOf(prop), prop->Name + "=\""});
        index.emplace_back(cls, &entry);
        return entry;
    }
    // The entry of a property value's class, found once for each class a property holds.
    const ClassEntry& OfValue(const WrittenClass::Property& Prop, TObject* Value)
    {
        const TClass cls = Value->ClassType();
        if (!Prop.sub || Prop.sub->cls != cls)
            Prop.sub = &Of(cls);
        return *Prop.sub;
    }

    std::vector<std::pair<TClass, const ClassEntry*>> index;
    std::deque<ClassEntry> entries;   // stays in place as it grows
    TMemoryStream propBytes;
    std::unique_ptr<TWriter> propWriter;
    bool propWriterBusy = false;
};

// Per class read: what the attribute names met name, and which name came at each place of
// an element.
struct TrptXMLSerializer::ReadCache {
    // Names looked up by their text as written. A file may name any number of different
    // elements and attributes (a damaged or hostile one too): each is found by hashing,
    // not by a walk over the names met before.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view Name) const { return std::hash<std::string_view>()(Name); }
    };
    template <class T>
    using ByName = std::unordered_map<String, T, NameHash, std::equal_to<>>;
    // What one attribute name of a class was found to name. Each property is kept with the
    // class it was looked up in and used again only for an object of that class: the parts
    // of a dotted name ("Font.Name": the element's Font, then the font's Name) as the walk
    // through the sub-objects met them, and the property the rest of the name names (the
    // rest from offset, after the parts walked). Also the enumeration value read there
    // last, by its text.
    struct Attribute {
        struct Part {
            TClass cls = nullptr;
            const TPropInfo* prop = nullptr;
        };
        std::vector<Part> parts;
        Part rest;
        size_t offset = 0;
        const TPropInfo* enumProp = nullptr;
        String enumText;
        Integer enumOrdinal = 0;
    };
    struct ClassAttributes {
        ByName<Attribute> byName;
        // The attribute at each place of an element: the elements of one class mostly carry
        // the same attributes in the same order, so the name met there last is tried first.
        // The names are the keys of byName, whose entries stay in place.
        std::vector<std::pair<std::string_view, Attribute*>> byPlace;
    };
    std::unordered_map<TClass, ClassAttributes> attributes;
    // The class whose attributes were read last: an element's attributes come one after another.
    TClass lastClass = nullptr;
    ClassAttributes* last = nullptr;
    // What the attribute at Position (from 0) of an element of Class was found to name.
    Attribute& AttributeOf(TClass Class, std::string_view Name, size_t Position);
    // The names learnt here.
    size_t names = 0;
    // The ordinals of enumeration values written by name, by type and name as written.
    std::unordered_map<const TTypeInfo*, ByName<Integer>> enumValues;
};

// What the serializers of one thread learnt of the classes they met: a report's run makes
// a serializer for every small copy and text, and a till runs the same report again and
// again, so each learns what the ones before learnt. The entries point at the classes'
// published properties: they are dropped once any property is published (again, which
// replaces the entry), and once the reader has learnt very many names (a damaged or hostile
// file may name any number), each only while no serializer of the thread is at work, which
// might be holding an entry.
struct TrptXMLSerializer::Learnt {
    unsigned generation = 0;
    Integer serializers = 0;   // alive on the thread
    std::unique_ptr<WriteCache> write;
    std::unique_ptr<ReadCache> read;
};

namespace {

// The names the reader may learn before it starts learning afresh.
constexpr size_t kMostNamesLearnt = 65536;

} // namespace

TrptXMLSerializer::Learnt& TrptXMLSerializer::ThreadLearnt()
{
    thread_local Learnt learnt;
    return learnt;
}

TrptXMLSerializer::WriteCache& TrptXMLSerializer::Cache()
{
    return *learnt_->write;
}

TrptXMLSerializer::ReadCache& TrptXMLSerializer::Known()
{
    return *learnt_->read;
}

TrptXMLSerializer::TrptXMLSerializer(TStream* Stream)
    : stream_(Stream)
    , errors_(std::make_unique<TStringList>())
    , propData_(std::make_unique<TMemoryStream>())
    , reader_(std::make_unique<TReader>(propData_.get()))
    , learnt_(&ThreadLearnt())
{
    errors_->SetSorted(true);
    errors_->SetDuplicates(dupIgnore);
    Learnt& learnt = *learnt_;
    if (learnt.serializers == 0) {
        const unsigned generation = PublishedPropertiesGeneration();
        if (!learnt.read || learnt.generation != generation || learnt.read->names > kMostNamesLearnt) {
            learnt.write = std::make_unique<WriteCache>();
            learnt.read = std::make_unique<ReadCache>();
            learnt.generation = generation;
        }
    }
    ++learnt.serializers;
}

TrptXMLSerializer::~TrptXMLSerializer()
{
    --learnt_->serializers;
    reader_->EndReferences();
}

void TrptXMLSerializer::AddError(const String& Message)
{
    errors_->Add(Message);
}

String TrptXMLSerializer::DecodeString(std::string_view Raw) const
{
    const String text = UnescapeXMLText(Raw);
    return LegacyFormat ? text : Utf8ToAnsi(text);
}

// ---------------------------------------------------------------------------------------
// Writing

String TrptXMLSerializer::PropDataOf(WriteCache& cache, TPersistent* Obj)
{
    if (cache.propWriterBusy) {
        // Form data written while other form data is being written: a writer of its own.
        TMemoryStream data;
        {
            TWriter writer(&data);
            writer.SetRoot(owner_);
            writer.WriteDefinedProperties(Obj);
        }
        return String(static_cast<const char*>(data.Memory()), size_t(data.GetSize()));
    }
    if (cache.propBytes.GetSize() != 0)
        cache.propBytes.SetSize(0);
    if (!cache.propWriter)
        cache.propWriter = std::make_unique<TWriter>(&cache.propBytes);
    cache.propWriterBusy = true;
    try {
        cache.propWriter->SetRoot(owner_);
        cache.propWriter->WriteDefinedProperties(Obj);
    } catch (...) {
        // A writer left halfway is not used again.
        cache.propWriter.reset();
        cache.propWriterBusy = false;
        throw;
    }
    cache.propWriterBusy = false;
    return String(static_cast<const char*>(cache.propBytes.Memory()), size_t(cache.propBytes.GetSize()));
}

String TrptXMLSerializer::PropertiesToXML(TPersistent* Obj, const String& Prefix,
                                          TPersistent* Ancestor)
{
    String out;
    String prefix = Prefix;
    AppendProperties(out, Obj, Cache().Of(Obj->ClassType()), prefix, Ancestor);
    return out;
}

void TrptXMLSerializer::AppendProperties(String& Out, TPersistent* Obj, const WrittenClass& Class,
                                         String& Prefix, TPersistent* Ancestor)
{
    WriteCache& cache = Cache();
    auto* component = Class.reportObject ? static_cast<TrptComponent*>(Obj) : nullptr;
    if (!Ancestor && component && AncestorLookup)
        Ancestor = AncestorLookup(component->GetName());
    if (Ancestor && Ancestor->ClassType() != Obj->ClassType())
        Ancestor = nullptr;   // only an object of the same class can be compared with
    // The ancestor, of the same class, is a report object when the object is one.
    auto* ancestorComponent = component && Ancestor ? static_cast<TrptComponent*>(Ancestor) : nullptr;
    WritingScope writing(component, ancestorComponent);

    // An attribute whose value is escaped straight into Out: open writes ' Prefix Name="'
    // (given 'Name="'), close the closing quote, or takes the attribute back out when its
    // value is empty.
    size_t attributeStart = 0;
    size_t valueStart = 0;
    auto open = [&](std::string_view nameEquals) {
        attributeStart = Out.size();
        Out += ' ';
        if (!Prefix.empty())
            Out += Prefix;
        Out += nameEquals;
        valueStart = Out.size();
    };
    auto close = [&] {
        if (Out.size() == valueStart)
            Out.resize(attributeStart);
        else
            Out += '"';
    };
    auto put = [&](std::string_view nameEquals, std::string_view text) {
        if (text.empty())
            return;
        open(nameEquals);
        Out += text;
        Out += '"';
    };
    auto putString = [&](std::string_view nameEquals, const String& value) {
        open(nameEquals);
        AppendReportXMLText(Out, LegacyFormat ? value : AnsiToUtf8(value));
        close();
    };
    char number[24];
    // Where string values the getters make are kept while they are compared and written.
    String made;
    String madeBefore;
    // Writing into Out cannot change the class's entry: its bounds are read once.
    const WrittenClass::Property* const end = Class.props.data() + Class.props.size();
    for (const WrittenClass::Property* entry = Class.props.data(); entry != end; ++entry) {
        const PPropInfo prop = entry->prop;
        // Properties never stored are not in the class's entry.
        if (prop->Stored != TStoredRule::Always && !prop->StoredFunc->IsStored(Obj))
            continue;
        const WrittenAs how = entry->how;
        if (how == WrittenAs::Number || how == WrittenAs::Enumeration) {
            const Int64 value = prop->Access->GetOrd(Obj);
            bool write;
            if (WriteDefaults)
                write = true;
            else if (Ancestor)
                write = value != prop->Access->GetOrd(Ancestor);
            else
                write = !prop->HasDefault || value != prop->Default;
            if (!write)
                continue;
            if (how == WrittenAs::Enumeration)
                put(entry->attribute, GetEnumName(prop->PropType, Integer(value)));
            else
                put(entry->attribute, std::string_view(number, size_t(std::to_chars(number, number + sizeof number, value).ptr - number)));
        } else if (how == WrittenAs::Float) {
            const Extended value = GetFloatProp(Obj, prop);
            if (!Ancestor || std::fabs(value - GetFloatProp(Ancestor, prop)) >= 0.000001) {
                open(entry->attribute);
                // The shortest text, with the locale's decimal separator: readers take
                // either separator.
                const size_t start = Out.size();
                AppendFloatXMLText(Out, value);
                if (FormatSettings.DecimalSeparator != '.')
                    std::replace(Out.begin() + std::ptrdiff_t(start), Out.end(), '.', FormatSettings.DecimalSeparator);
                close();
            }
        } else if (how == WrittenAs::Text) {
            const String& value = GetStrPropRef(Obj, prop, made);
            if (WriteDefaults || (Ancestor ? value != GetStrPropRef(Ancestor, prop, madeBefore) : !value.empty()))
                putString(entry->attribute, value);
        } else if (how == WrittenAs::Variant) {
            const String value = VariantText(prop->Access->GetVar(Obj));
            if (!Ancestor || value != VariantText(prop->Access->GetVar(Ancestor)))
                putString(entry->attribute, value);
        } else if (how == WrittenAs::Component || how == WrittenAs::Object) {
            TObject* value = prop->Access->GetObj(Obj);
            TObject* before = Ancestor ? prop->Access->GetObj(Ancestor) : nullptr;
            if (how == WrittenAs::Component) {
                auto* comp = rptObjectAs<TComponent>(value);
                auto* old = rptObjectAs<TComponent>(before);
                if (!Ancestor) {
                    if (comp)
                        put(entry->attribute, ComponentReferencePath(owner_, comp));
                } else if ((comp == nullptr) != (old == nullptr) ||
                           (comp && !SameText(comp->GetName(), old->GetName()))) {
                    put(entry->attribute, comp ? ComponentReferencePath(owner_, comp) : String("nil"));
                }
            } else if (value) {
                const WrittenClass& valueClass = cache.OfValue(*entry, value);
                switch (valueClass.asSubObject) {
                case SubObject::Strings: {
                    const String text = JoinedLines(static_cast<TStrings*>(value)->GetText());
                    auto* old = rptObjectAs<TStrings>(before);
                    if (!old || text != JoinedLines(old->GetText()))
                        putString(prop->Name + ".Text=\"", text);
                    break;
                }
                case SubObject::WideStrings:
                    break;   // wide lists are not attributes (text objects carry theirs as Text)
                case SubObject::Persistent: {
                    // The sub-object's properties are named by the path to it.
                    const size_t path = Prefix.size();
                    Prefix += prop->Name;
                    Prefix += '.';
                    AppendProperties(Out, static_cast<TPersistent*>(value), valueClass, Prefix,
                                     rptObjectAs<TPersistent>(before));
                    Prefix.resize(path);
                    break;
                }
                case SubObject::Other:
                    break;
                }
            }
        }
        // Methods, 64-bit integers and other kinds are not written.
    }

    if (component) {
        if (TWideStrings* lines = component->TextLines()) {
            TWideStrings* before = ancestorComponent ? ancestorComponent->TextLines() : nullptr;
            if (!before || JoinedLines(lines->GetText()) != JoinedLines(before->GetText())) {
                // The lines joined by CR LF, escaped line by line: no joined copy is made.
                open("Text=\"");
                for (Integer i = 0; i < lines->Count(); ++i) {
                    if (i > 0)
                        AppendReportXMLText(Out, std::u16string_view(u"\r\n"));
                    AppendReportXMLText(Out, std::u16string_view(lines->LineAt(i)));
                }
                close();
            }
        }
    }

    const String data = PropDataOf(cache, Obj);
    if (!data.empty()) {
        bool write = true;
        if (Ancestor) {
            const String before = PropDataOf(cache, Ancestor);
            write = Crc32(data) != Crc32(before);
        }
        if (write) {
            TMemoryStream bytes;
            bytes.WriteBuffer(data.data(), Int64(data.size()));
            put("PropData=\"", StreamToHexText(&bytes));
        }
    }
}

void TrptXMLSerializer::AppendElementText(String& Out, TrptComponent* Obj, bool IsRoot)
{
    if (!IsRoot) {
        Out += "Name=\"";
        Out += Obj->GetName();
        Out += '"';
    }
    String prefix;
    AppendProperties(Out, Obj, Cache().Of(Obj->ClassType()), prefix, nullptr);
}

void TrptXMLSerializer::WriteObject(TrptComponent* Obj, TrptXMLItem* Item, bool SaveChildren,
                                    bool Copying, bool IsRoot)
{
    Item->SetName(ElementNameOf(Obj, Copying));
    String text;
    AppendElementText(text, Obj, IsRoot);
    Item->SetText(std::move(text));
    if (!SaveChildren)
        return;
    for (Integer i = 0; i < Obj->ChildCount(); ++i)
        WriteObject(Obj->Child(i), Item->Add(), true, Copying, false);
}

void TrptXMLSerializer::WriteObject(TrptComponent* Obj, TrptXMLWriter& Writer, Integer Level,
                                    bool SaveChildren, bool Copying, bool IsRoot)
{
    const String name = ElementNameOf(Obj, Copying);
    Writer.BeginElement(name, Level);
    if (!IsRoot)
        Writer.Text() += ' ';   // the properties bring their own blanks
    AppendElementText(Writer.Text(), Obj, IsRoot);
    const bool children = SaveChildren && Obj->ChildCount() > 0;
    Writer.EndStartTag(children);
    if (!children)
        return;
    // The getters of one object read fields all over it (a text object spans some thirty
    // cache lines): while one child is written, the whole of the next is asked for, so that
    // its lines come in together rather than one wait at a time.
    for (Integer i = 0; i < Obj->ChildCount(); ++i) {
        if (i + 1 < Obj->ChildCount())
            PrefetchObject(Obj->Child(i + 1));
        WriteObject(Obj->Child(i), Writer, Level + 1, true, Copying, false);
    }
    Writer.EndElement(name, Level);
}

void TrptXMLSerializer::WriteRootComponent(TrptComponent* Root, bool SaveChildren,
                                           TrptXMLItem* Item, bool Copying)
{
    if (!owner_)
        owner_ = Root;
    if (Item) {
        WriteObject(Root, Item, SaveChildren, Copying, true);
        return;
    }
    // A file of its own: its string values are UTF-8, as its declaration says. The elements
    // are written as they are made (no tree of items).
    LegacyFormat = false;
    TrptXMLWriter writer(stream_, true);
    writer.WriteHeader(false);
    WriteObject(Root, writer, 0, SaveChildren, Copying, true);
    writer.Flush();
}

String TrptXMLSerializer::ObjectToText(TrptComponent* Component)
{
    if (!owner_)
        owner_ = Component->GetReport();
    return Component->ClassName() + PropertiesToXML(Component);
}

void TrptXMLSerializer::WriteComponentText(TrptComponent* Component)
{
    const String text = '<' + ObjectToText(Component) + "/>";
    stream_->WriteBuffer(text.data(), Int64(text.size()));
}

// ---------------------------------------------------------------------------------------
// Reading

void TrptXMLSerializer::ReadPropData(TPersistent* Obj, const String& Hex)
{
    try {
        propData_->Clear();
        HexTextToStream(Hex, propData_.get());
        propData_->SetPosition(0);
        while (propData_->GetPosition() < propData_->GetSize())
            reader_->ReadProperty(Obj);
    } catch (const std::exception&) {
        // Form data that does not read stops there; the attributes go on.
    }
}

TrptXMLSerializer::ReadCache::Attribute& TrptXMLSerializer::ReadCache::AttributeOf(TClass Class, std::string_view Name,
                                                                                  size_t Position)
{
    if (lastClass != Class || !last) {
        last = &attributes[Class];
        lastClass = Class;
    }
    ClassAttributes& known = *last;
    if (Position < known.byPlace.size() && known.byPlace[Position].first == Name)
        return *known.byPlace[Position].second;
    auto found = known.byName.find(Name);
    if (found == known.byName.end()) {
        found = known.byName.emplace(String(Name), Attribute()).first;
        ++names;
    }
    if (Position >= known.byPlace.size()) {
        names += Position + 1 - known.byPlace.size();
        known.byPlace.resize(Position + 1);
    }
    known.byPlace[Position] = {std::string_view(found->first), &found->second};
    return found->second;
}

void TrptXMLSerializer::ReadPropertyValue(TPersistent* Obj, TrptComponent* ObjComponent,
                                          std::string_view Name, std::string_view Value,
                                          size_t Position)
{
    // What the name was found to name before, asked for only when a property is looked up.
    ReadCache::Attribute* knownAttribute = nullptr;
    auto known = [&]() -> ReadCache::Attribute& {
        if (!knownAttribute)
            knownAttribute = &Known().AttributeOf(Obj->ClassType(), Name, Position);
        return *knownAttribute;
    };
    // The property a name names in an object's class, as found before for that class.
    auto propertyOf = [](ReadCache::Attribute::Part& part, TObject* object, std::string_view propName) {
        const TClass cls = object->ClassType();
        if (part.cls != cls)
            part = {cls, GetPropInfo(cls, String(propName))};
        return part.prop;
    };
    // Dotted names lead through persistent sub-objects (never into other components).
    TObject* current = Obj;
    std::string_view name = Name;
    for (size_t walked = 0;; ++walked) {
        const size_t dot = name.find('.');
        if (dot == std::string_view::npos)
            break;
        std::vector<ReadCache::Attribute::Part>& parts = known().parts;
        if (walked == parts.size())
            parts.emplace_back();
        PPropInfo prop = propertyOf(parts[walked], current, name.substr(0, dot));
        TObject* sub = prop && prop->PropType->Kind == tkClass ? GetObjectProp(current, prop) : nullptr;
        if (!sub || rptObjectAs<TComponent>(sub))
            break;
        current = sub;
        name = name.substr(dot + 1);
    }

    auto* component = current == Obj ? ObjComponent : rptObjectAs<TrptComponent>(current);
    if (component && name.size() == 1) {
        switch (name[0]) {
        case 'l': component->SetLeft(FileMeasure(Name, Value)); return;
        case 't': component->SetTop(FileMeasure(Name, Value)); return;
        case 'w': component->SetWidth(FileMeasure(Name, Value)); return;
        case 'h': component->SetHeight(FileMeasure(Name, Value)); return;
        case 'u':
            if (TWideStrings* lines = component->TextLines()) {
                lines->SetText(Utf8ToWide(UnescapeXMLText(Value)));
                return;
            }
            break;
        case 'x':
            if (TWideStrings* lines = component->TextLines()) {
                lines->SetText(AnsiToWide(UnescapeXMLText(Value), CP_ACP));
                return;
            }
            break;
        default:
            break;
        }
    }
    if (name == "Text") {
        if (component) {
            if (TWideStrings* lines = component->TextLines()) {
                lines->SetText(Utf8ToWide(UnescapeXMLText(Value)));
                return;
            }
        } else if (auto* strings = rptObjectAs<TStrings>(current)) {
            strings->SetText(DecodeString(Value));
            return;
        } else if (auto* wide = rptObjectAs<TWideStrings>(current)) {
            wide->SetText(AnsiToWide(UnescapeXMLText(Value), CP_ACP));
            return;
        }
    }
    if (name == "PropData") {
        if (auto* persistent = rptObjectAs<TPersistent>(current))
            ReadPropData(persistent, String(Value));
        return;
    }
    if (name == "Name" && rptObjectAs<TrptReport>(current))
        return;

    ReadCache::Attribute& attribute = known();
    const size_t offset = Name.size() - name.size();
    if (attribute.offset != offset) {
        attribute.offset = offset;
        attribute.rest = {};
    }
    PPropInfo prop = propertyOf(attribute.rest, current, name);
    if (!prop || !prop->IsWritable())
        return;
    switch (prop->PropType->Kind) {
    case tkInteger: case tkChar: case tkWChar: case tkSet:
        if (auto* font = rptObjectAs<TFont>(current); font && (name == "Height" || name == "Size"))
            SetOrdProp(current, prop, FileFontHeight(Name, Value, font, name == "Size"));
        else
            SetOrdProp(current, prop, StrToInt64(String(Value)));
        break;
    case tkEnumeration: {
        // A value is a number or a name; a name (it begins with a letter or an underscore,
        // which no number does) is looked up in the type once.
        const bool named = !Value.empty() && ((Value[0] >= 'A' && Value[0] <= 'Z') || (Value[0] >= 'a' && Value[0] <= 'z') || Value[0] == '_');
        Int64 number = 0;
        if (!named && TryStrToInt64(String(Value), number)) {
            SetOrdProp(current, prop, number);
            break;
        }
        if (attribute.enumProp != prop || attribute.enumText != Value) {
            auto& ordinals = Known().enumValues[prop->PropType];
            auto found = ordinals.find(Value);
            if (found == ordinals.end()) {
                const Integer ordinal = GetEnumValue(prop->PropType, String(Value));
                if (ordinal < 0)
                    throw EPropertyConvertError("'%s' is not a value of %s", {String(Value), prop->Name});
                found = ordinals.emplace(String(Value), ordinal).first;
                ++Known().names;
            }
            attribute.enumProp = prop;
            attribute.enumText = Value;
            attribute.enumOrdinal = found->second;
        }
        SetOrdProp(current, prop, attribute.enumOrdinal);
        break;
    }
    case tkFloat:
        SetFloatProp(current, prop, FileMeasure(Name, Value));
        break;
    case tkString: case tkLString: case tkWString:
        SetStrProp(current, prop, DecodeString(Value));
        break;
    case tkClass:
        fixups_.push_back({HandleOf(current), prop, String(Value)});
        break;
    case tkVariant:
        prop->Access->SetVar(current, Variant(DecodeString(Value)));
        break;
    default:
        break;   // methods and 64-bit integers are not read
    }
}

void TrptXMLSerializer::ReadProperties(std::string_view Text, TPersistent* Obj)
{
    const std::string_view text = Text;
    const size_t n = text.size();
    TrptComponent* const component = rptObjectAs<TrptComponent>(Obj);
    size_t i = 0;
    for (size_t position = 0;; ++position) {
        while (i < n && Byte(text[i]) <= ' ')
            ++i;
        const size_t equals = text.find('=', i);
        if (equals == std::string_view::npos)
            return;
        // The name without the blanks (and other bytes up to the blank) before '='.
        size_t nameEnd = equals;
        while (nameEnd > i && Byte(text[nameEnd - 1]) <= ' ')
            --nameEnd;
        const std::string_view name = text.substr(i, nameEnd - i);
        if (name.empty())
            return;
        const size_t open = text.find('"', equals);
        if (open == std::string_view::npos)
            return;
        size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
            close = n;
        const std::string_view value = text.substr(open + 1, close - open - 1);
        i = close + 1;
        try {
            ReadPropertyValue(Obj, component, name, value, position);
        } catch (const std::exception& e) {
            AddError(e.what());
        }
        if (i >= n)
            return;
    }
}

void TrptXMLSerializer::ReadObject(TrptXMLItem* Item, TrptComponent* Parent, TrptComponent* Root,
                                   std::vector<Cardinal>& Read)
{
    const String& element = Item->GetName();
    const bool inherited = SameText(element, "inherited");
    TClass cls = nullptr;
    if (!inherited) {
        cls = GetClass(element);
        if (!cls || !cls->InheritsFrom(TrptComponent::StaticClass())) {
            AddError(GetResources()->Get("xrCantFindClass") + " " + element);
            return;
        }
        if (Parent && !MayStandInside(cls)) {
            AddError(NotInsideMessage(element));
            return;
        }
    }
    TrptComponent* obj = Root;
    if (Parent) {
        const String name = Item->GetProp("Name");
        obj = name.empty() || !owner_ ? nullptr : rptObjectAs<TrptComponent>(owner_->FindComponent(name));
        if (!obj) {
            if (inherited)
                return;
            obj = rptObjectAs<TrptComponent>(CreateObject(cls, Parent));
            StartFromWrittenFont(obj, Item->GetText());
        }
    }
    obj->LoadingAttributes = true;
    Read.push_back(HandleOf(obj));
    ReadProperties(Item->GetText(), obj);
    for (Integer i = 0; i < Item->Count(); ++i)
        ReadObject(Item->GetItem(i), obj, Root, Read);
}

void TrptXMLSerializer::FinishRead(const std::vector<Cardinal>& Read)
{
    for (Cardinal handle : Read) {
        auto* obj = rptObjectAs<TrptComponent>(ObjectOf(handle));
        if (!obj)
            continue;
        obj->LoadingAttributes = false;
        if (!rptObjectAs<TrptReport>(obj))
            obj->Loaded();
    }
}

std::unique_ptr<TrptXMLDocument> TrptXMLSerializer::ReadDocument()
{
    auto document = std::make_unique<TrptXMLDocument>();
    document->LoadFromStream(stream_);
    LegacyFormat = document->GetLegacyHeader();
    return document;
}

void TrptXMLSerializer::ReadRootComponent(TrptComponent* Root, TrptXMLItem* Item)
{
    std::unique_ptr<TrptXMLDocument> document;
    if (!Item) {
        document = ReadDocument();
        Item = document->GetRoot();
    }
    if (!owner_)
        owner_ = Root;
    reader_->SetRoot(owner_);
    reader_->BeginReferences();
    std::vector<Cardinal> read;
    try {
        ReadObject(Item, nullptr, Root, read);
        FixupReferences();
    } catch (...) {
        fixups_.clear();
        reader_->EndReferences();
        for (Cardinal handle : read)
            if (auto* obj = rptObjectAs<TrptComponent>(ObjectOf(handle)))
                obj->LoadingAttributes = false;
        throw;
    }
    FinishRead(read);
}

void TrptXMLSerializer::FixupReferences()
{
    std::vector<Fixup> pending;
    pending.swap(fixups_);
    for (const Fixup& f : pending) {
        TObject* obj = ObjectOf(f.object);
        if (!obj)
            continue;
        TComponent* target = nullptr;
        if (!SameText(f.value, "nil")) {
            if (auto* root = rptObjectAs<TrptComponent>(owner_))
                target = root->FindObject(f.value);
            if (!target)
                target = rpt::FindComponentByPath(owner_, f.value);
            if (!target)
                continue;   // unresolved references stay as they are
        }
        try {
            SetObjectProp(obj, f.prop, target);
        } catch (const Exception& e) {
            AddError(e.Message());
        }
    }
    reader_->FixupReferences();
    reader_->EndReferences();
}

TrptComponent* TrptXMLSerializer::CreateObjectFromText(TComponent* Owner, const String& Text,
                                                       bool KeepReferences)
{
    // The text without the blanks and control characters around it.
    std::string_view text = Text;
    while (!text.empty() && Byte(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && Byte(text.back()) <= ' ')
        text.remove_suffix(1);
    if (text.empty())
        return nullptr;
    const size_t blank = text.find(' ');
    const String className(text.substr(0, blank));
    TClass cls = FindClass(className);
    if (!cls->InheritsFrom(TrptComponent::StaticClass()))
        throw EClassNotFound("Class %s not found", {className});
    if (!MayStandInside(cls))
        throw EInvalidOperation(NotInsideMessage(className));
    auto* obj = static_cast<TrptComponent*>(CreateObject(cls, Owner));
    StartFromWrittenFont(obj, Text);
    owner_ = Owner;
    reader_->SetRoot(Owner);
    reader_->BeginReferences();
    obj->LoadingAttributes = true;
    auto finish = [&] {
        if (KeepReferences) {
            fixups_.clear();
            reader_->EndReferences();
        } else {
            FixupReferences();
        }
        obj->LoadingAttributes = false;
        if (!rptObjectAs<TrptReport>(obj))
            obj->Loaded();
    };
    try {
        ReadProperties(blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1), obj);
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return obj;
}

void TrptXMLSerializer::ReadCollectionItem(TComponent* Owner, TCollectionItem* Item,
                                           const String& Text)
{
    owner_ = Owner;
    reader_->SetRoot(Owner);
    reader_->BeginReferences();
    ReadProperties(Text, Item);
    FixupReferences();
}
