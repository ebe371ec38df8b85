/*
 * Gives scripts the base object, list, string list, stream, component and XML classes. The
 * constructor declares their members and binds them to three handlers. When a script uses a
 * member, a handler receives the class it was declared on and its upper-case name, then runs the
 * matching branch. Arguments are fetched from the caller by position, results go back as a
 * Variant, and var parameters are written back through the caller. A member added to the
 * constructor needs a branch in a handler too, or a call to it just gives 0.
 */
#include "script/modules/ScriptModules.h"

#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/TypInfo.h"
#include "script/Languages.h"
#include "script/ScriptXML.h"
#include "script/modules/ModuleArgs.h"

#include <algorithm>

using namespace scmodule;

// Static hooks, shared by every script in the process and null until set. CallPersistent tries
// AssignLines before its own rules, and a true result means the assignment is done.
sc_iclassesrtti::TAssignLines sc_iclassesrtti::AssignLines = nullptr;
// Called by CallObject before the delete. Its result is not looked at, so throwing is the one way
// it can keep the object alive.
sc_iclassesrtti::TRefuseFree sc_iclassesrtti::RefuseFree = nullptr;

namespace {

// The script's file modes: fmCreate is 65535 there.
Word FileMode(Integer mode)
{
    // A high byte of 0xFF means a file to be created: the platform's own fmCreate is put in, and
    // of the low byte only the second hex digit, where the sharing modes 16, 32 and 64 sit, is
    // carried over. Other modes pass unchanged, so fmOpenReadWrite with fmShareDenyNone, 2 + 64 =
    // 66 or 0x42, stays 66.
    return (mode & 0xFF00) == 0xFF00 ? Word(fmCreate | (mode & 0x00F0)) : Word(mode);
}

// Handles what TObject declares, except Create, which CallMethod answers earlier. Every check of
// Free comes before the first change, so one that throws leaves both the object and the script's
// record of it as they were.
Variant CallObject(TObject* instance, const String& name, TscMethodHelper* caller)
{
    if (name == "FREE") {
        if (auto* item = dynamic_cast<TscXMLItem*>(instance); item && item->IsDocumentRoot())
            throw EInvalidOperation("The root of an XML document is freed with its document");
        // A script frees only what it made; anything else has an owner that frees it.
        TscScript* script = caller->OwnerScript;
        if (!script)
            throw EInvalidOperation(Format(SHostObject, {instance->ClassName()}));
        script->CheckMayFree(instance);
        if (sc_iclassesrtti::RefuseFree)
            sc_iclassesrtti::RefuseFree(instance);
        // Forgetting comes after the last check and before the delete. Done earlier, a refused
        // free would leave a living object out of the record; done later, the record would for a
        // moment hold a dead address.
        script->ForgetMadeObject(instance);
        delete instance;
    } else if (name == "CLASSNAME") {
        return Variant(instance->ClassName());
    }
    return Variant(0);
}

// The order of the attempts decides the outcome: the hook, then strings to strings, then
// persistent to persistent, and an unsuitable source ends in AssignError. If the hook declines, a
// nil source is still accepted by a persistent target but not by a TStrings one, whose inner test
// fails and leaves the chain.
Variant CallPersistent(TObject* instance, const String& name, TscMethodHelper* caller)
{
    if (name != "ASSIGN")
        return Variant(0);
    TObject* source = ObjectArg<TObject>(caller, 0);
    // Lists of strings are the framework's TStrings, which assign among themselves; the
    // other persistent objects take persistent sources; lists of lines of the libraries
    // above assign to and from string lists through their slot. Any other source is
    // refused by its own class name.
    if (sc_iclassesrtti::AssignLines && sc_iclassesrtti::AssignLines(instance, source))
        return Variant(0);
    if (auto* strings = dynamic_cast<TStrings*>(instance)) {
        if (auto* from = dynamic_cast<TStrings*>(source)) {
            strings->Assign(*from);
            return Variant(0);
        }
    } else if (auto* persistent = dynamic_cast<TPersistent*>(instance)) {
        // A nil source goes through to the object's own Assign as a null pointer. The cast below
        // can be static because this test leaves only nil or a TPersistent.
        if (!source || dynamic_cast<TPersistent*>(source)) {
            persistent->Assign(static_cast<TPersistent*>(source));
            return Variant(0);
        }
    } else {
        return Variant(0);
    }
    // Nothing is returned after this call, so it has to throw; otherwise the function would run
    // off its end, which C++ leaves undefined.
    plat::AssignError(source, instance);
}

// A list keeps addresses, which may outlive their objects: an entry is looked up, never
// read, and one that is no live object reads as nil.
Variant StoredObject(const void* address)
{
    return VarFromObject(LiveObjectAt(static_cast<const TObject*>(address)));
}

// Runs the TList members. Indexed access arrives as ITEMS.GET with the index as argument 0, and as
// ITEMS.SET with the index first and the new object second.
Variant CallList(TList& list, const String& name, TscMethodHelper* caller)
{
    // The argument becomes a TObject* before it becomes an untyped pointer, so IndexOf and Remove
    // compare the same address that Add stored, and StoredObject can cast it back to TObject.
    auto item = [&](Integer i) { return static_cast<Pointer>(ObjectArg<TObject>(caller, i)); };
    if (name == "ADD") return Variant(list.Add(item(0)));
    if (name == "CLEAR") list.Clear();
    else if (name == "DELETE") list.Delete(IntArg(caller, 0));
    else if (name == "INDEXOF") return Variant(list.IndexOf(item(0)));
    else if (name == "INSERT") list.Insert(IntArg(caller, 0), item(1));
    else if (name == "REMOVE") return Variant(list.Remove(item(0)));
    else if (name == "ITEMS.GET") return StoredObject(list.Get(IntArg(caller, 0)));
    else if (name == "ITEMS.SET") list.Put(IntArg(caller, 0), item(1));
    return Variant(0);
}

// Runs the members TStrings declares, for a TStringList too, which inherits them in the script.
// ObjectArg yields a pointer and RequiredArg a reference, so the object attached to a line may be
// nil, while the stream to load from or save to must be there.
Variant CallStrings(TStrings& s, const String& name, TscMethodHelper* caller)
{
    if (name == "ADD") return Variant(s.Add(StrArg(caller, 0)));
    if (name == "ADDOBJECT") return Variant(s.AddObject(StrArg(caller, 0), ObjectArg<TObject>(caller, 1)));
    if (name == "CLEAR") s.Clear();
    else if (name == "DELETE") s.Delete(IntArg(caller, 0));
    else if (name == "INDEXOF") return Variant(s.IndexOf(StrArg(caller, 0)));
    else if (name == "INDEXOFNAME") return Variant(s.IndexOfName(StrArg(caller, 0)));
    else if (name == "INDEXOFOBJECT") return Variant(s.IndexOfObject(ObjectArg<TObject>(caller, 0)));
    else if (name == "INSERT") s.Insert(IntArg(caller, 0), StrArg(caller, 1));
    else if (name == "INSERTOBJECT") s.InsertObject(IntArg(caller, 0), StrArg(caller, 1), ObjectArg<TObject>(caller, 2));
    else if (name == "LOADFROMFILE") s.LoadFromFile(StrArg(caller, 0));
    else if (name == "LOADFROMSTREAM") s.LoadFromStream(RequiredArg<TStream>(caller, 0));
    else if (name == "SAVETOFILE") s.SaveToFile(StrArg(caller, 0));
    else if (name == "MOVE") s.Move(IntArg(caller, 0), IntArg(caller, 1));
    else if (name == "SAVETOSTREAM") s.SaveToStream(RequiredArg<TStream>(caller, 0));
    else if (name == "NAMES.GET") return Variant(s.GetNames(IntArg(caller, 0)));
    else if (name == "OBJECTS.GET") return StoredObject(s.GetObjects(IntArg(caller, 0)));
    else if (name == "OBJECTS.SET") s.SetObjects(IntArg(caller, 0), ObjectArg<TObject>(caller, 1));
    else if (name == "VALUES.GET") return Variant(s.GetValues(StrArg(caller, 0)));
    else if (name == "VALUES.SET") s.SetValues(StrArg(caller, 0), StrArg(caller, 1));
    else if (name == "STRINGS.GET") return Variant(s.Get(IntArg(caller, 0)));
    else if (name == "STRINGS.SET") s.Put(IntArg(caller, 0), StrArg(caller, 1));
    return Variant(0);
}

// Holds just what TStringList adds; Add, Delete and the rest are declared on TStrings and land in
// CallStrings.
Variant CallStringList(TStringList& s, const String& name, TscMethodHelper* caller)
{
    if (name == "FIND") {
        Integer index = 0;
        const bool found = s.Find(StrArg(caller, 0), index);
        // Index is a var parameter, so the position goes back through the caller. It is written
        // whether or not the string was found, and is the starting 0 if Find leaves it alone.
        caller->SetArgValue(1, index);
        return Variant(found);
    }
    if (name == "SORT")
        s.Sort();
    return Variant(0);
}

// Runs the TStream members, with script strings serving as byte buffers. Counts and origins come
// from the script, so they are checked before they size a buffer, bound a read of memory or become
// an enumeration value.
Variant CallStream(TStream& stream, const String& name, TscMethodHelper* caller)
{
    if (name == "READ") {
        const Integer count = IntArg(caller, 1);
        // A negative count would turn into a huge size_t when the buffer is made.
        if (count < 0)
            throw ERangeError(Format("Read: %d bytes cannot be read", {count}));
        // The buffer holds no more than the stream has left, whatever Count asks for.
        const Int64 left = std::max<Int64>(0, stream.GetSize() - stream.GetPosition());
        // With 100 bytes in the stream and the position at 90, a Count of 50 gives left 10 and
        // wanted 10. At position 120 the subtraction gives -20, which max lifts to 0, so the
        // buffer is empty. The minimum is taken in 64 bits and cannot exceed Count, so it fits an
        // Integer.
        const Integer wanted = Integer(std::min<Int64>(count, left));
        String buffer(size_t(wanted), '\0');
        const Integer read = stream.Read(buffer.data(), wanted);
        // A short read cuts the buffer to the bytes received, and a negative result leaves it
        // empty. The return value still passes that result on, so the script can tell it from a
        // read of 0 bytes.
        buffer.resize(size_t(read > 0 ? read : 0));
        caller->SetArgValue(0, Variant(buffer));
        return Variant(read);
    }
    if (name == "WRITE") {
        const String buffer = StrArg(caller, 0);
        const Integer count = IntArg(caller, 1);
        // Count may be less than the length, and then the first bytes are written: 3 of "hello"
        // writes "hel". More than the length would read past the string's memory.
        if (count < 0 || size_t(count) > buffer.size())
            throw ERangeError(Format("Write: %d bytes asked of a buffer of %d", {count, Integer(buffer.size())}));
        return Variant(stream.Write(buffer.data(), count));
    }
    if (name == "SEEK") {
        const Integer origin = IntArg(caller, 1);
        if (origin < soBeginning || origin > soEnd)
            throw ERangeError(Format("Seek: %d is no origin", {origin}));
        return Variant(Integer(stream.Seek(IntArg(caller, 0), TSeekOrigin(origin))));
    }
    if (name == "COPYFROM")
        return Variant(stream.CopyFrom(&RequiredArg<TStream>(caller, 0), caller->ArgValue(1).AsInt64()));
    return Variant(0);
}

Variant CallMemoryStream(TMemoryStream& stream, const String& name, TscMethodHelper* caller)
{
    if (name == "CLEAR") stream.Clear();
    else if (name == "LOADFROMSTREAM") stream.LoadFromStream(RequiredArg<TStream>(caller, 0));
    else if (name == "LOADFROMFILE") stream.LoadFromFile(StrArg(caller, 0));
    else if (name == "SAVETOSTREAM") stream.SaveToStream(RequiredArg<TStream>(caller, 0));
    else if (name == "SAVETOFILE") stream.SaveToFile(StrArg(caller, 0));
    return Variant(0);
}

// Runs the TscXMLItem members. Find answers with a number and FindItem with the item itself. Prop
// is indexed by a string, so PROP.GET takes the property's name as argument 0, and PROP.SET adds
// the new text as argument 1.
Variant CallXMLItem(TscXMLItem* item, const String& name, TscMethodHelper* caller)
{
    if (name == "ADDITEM") item->AddItem(&RequiredArg<TscXMLItem>(caller, 0));
    else if (name == "CLEAR") item->Clear();
    else if (name == "INSERTITEM") item->InsertItem(IntArg(caller, 0), &RequiredArg<TscXMLItem>(caller, 1));
    else if (name == "ADD") return VarFromObject(item->Add());
    else if (name == "FIND") return Variant(item->Find(StrArg(caller, 0)));
    else if (name == "FINDITEM") return VarFromObject(item->FindItem(StrArg(caller, 0)));
    else if (name == "ROOT") return VarFromObject(item->Root());
    else if (name == "ITEMS.GET") return VarFromObject(item->GetItems(IntArg(caller, 0)));
    else if (name == "PROP.GET") return Variant(item->GetProp(StrArg(caller, 0)));
    else if (name == "PROP.SET") item->SetProp(StrArg(caller, 0), StrArg(caller, 1));
    return Variant(0);
}

Variant CallXMLDocument(TscXMLDocument* doc, const String& name, TscMethodHelper* caller)
{
    if (name == "SAVETOSTREAM") doc->SaveToStream(RequiredArg<TStream>(caller, 0));
    else if (name == "LOADFROMSTREAM") doc->LoadFromStream(RequiredArg<TStream>(caller, 0));
    else if (name == "SAVETOFILE") doc->SaveToFile(StrArg(caller, 0));
    else if (name == "LOADFROMFILE") doc->LoadFromFile(StrArg(caller, 0));
    return Variant(0);
}

// Turns the instance into the class whose member is being run. Casting to a reference makes a
// mismatch throw std::bad_cast instead of giving a null pointer. The instance has to exist,
// because it is dereferenced.
template <class T>
T& As(TObject* instance)
{
    return dynamic_cast<T&>(*instance);
}

} // namespace

// cls is the class a member was declared on, not the instance's own: TStringList declares no Add,
// so its Add comes in with cls TStrings. Classes are compared for identity, and a pair of class
// and name that no branch knows gives 0. The constructor branches do not use instance; the object
// they make is the result.
Variant sc_iclassesrtti::TFunctions::CallMethod(TObject* instance, TClass cls, const String& name, TscMethodHelper* caller)
{
    // The constructors without arguments create the class the script named.
    if (name == "CREATE" && (cls == TObject::StaticClass() || cls == TscXMLItem::StaticClass() ||
                             cls == TscXMLDocument::StaticClass()))
        return VarFromObject(CreateObject(caller->ConstructedClass));
    // Has to follow the Create test above, because CallObject knows no CREATE and would answer 0.
    if (cls == TObject::StaticClass()) return CallObject(instance, name, caller);
    if (cls == TPersistent::StaticClass()) return CallPersistent(instance, name, caller);
    if (cls == TCollection::StaticClass()) {
        auto& c = As<TCollection>(instance);
        if (name == "CLEAR") c.Clear();
        if (name == "ITEMS.GET") return VarFromObject(c.GetItem(IntArg(caller, 0)));
        return Variant(0);
    }
    if (cls == TList::StaticClass()) return CallList(As<TList>(instance), name, caller);
    if (cls == TStrings::StaticClass()) return CallStrings(As<TStrings>(instance), name, caller);
    if (cls == TStringList::StaticClass()) return CallStringList(As<TStringList>(instance), name, caller);
    if (cls == TStream::StaticClass()) return CallStream(As<TStream>(instance), name, caller);
    // This constructor needs a name and a mode, so it has a branch of its own. It makes a
    // TFileStream directly, without a look at ConstructedClass.
    if (cls == TFileStream::StaticClass() && name == "CREATE")
        return VarFromObject(new TFileStream(StrArg(caller, 0), FileMode(IntArg(caller, 1))));
    if (cls == TMemoryStream::StaticClass()) return CallMemoryStream(As<TMemoryStream>(instance), name, caller);
    // Serves every component class that declares no Create of its own; ConstructedClass tells
    // which one to make. The owner may be nil.
    if (cls == TComponent::StaticClass() && name == "CREATE")
        return VarFromObject(CreateObject(caller->ConstructedClass, ObjectArg<TComponent>(caller, 0)));
    if (cls == TscXMLItem::StaticClass()) return CallXMLItem(dynamic_cast<TscXMLItem*>(instance), name, caller);
    if (cls == TscXMLDocument::StaticClass())
        return CallXMLDocument(dynamic_cast<TscXMLDocument*>(instance), name, caller);
    return Variant(0);
}

// Answers the plain properties; the indexed ones go to CallMethod as .GET and .SET. The declaring
// class is matched first, so Count of a TStringList is answered under TStrings. What no branch
// takes falls to the 0 at the end.
Variant sc_iclassesrtti::TFunctions::GetProp(TObject* instance, TClass cls, const String& name)
{
    if (cls == TCollection::StaticClass() && name == "COUNT") return Variant(As<TCollection>(instance).GetCount());
    if (cls == TList::StaticClass() && name == "COUNT") return Variant(As<TList>(instance).GetCount());
    if (cls == TStrings::StaticClass()) {
        auto& s = As<TStrings>(instance);
        if (name == "COMMATEXT") return Variant(s.GetCommaText());
        if (name == "COUNT") return Variant(s.GetCount());
        if (name == "TEXT") return Variant(s.GetText());
    }
    if (cls == TStringList::StaticClass()) {
        auto& s = As<TStringList>(instance);
        if (name == "DUPLICATES") return Variant(Integer(s.GetDuplicates()));
        if (name == "SORTED") return Variant(s.GetSorted());
    }
    if (cls == TStream::StaticClass()) {
        if (name == "POSITION") return Variant(As<TStream>(instance).GetPosition());
        if (name == "SIZE") return Variant(As<TStream>(instance).GetSize());
    }
    if (cls == TComponent::StaticClass() && name == "OWNER") return VarFromObject(As<TComponent>(instance).GetOwner());
    if (cls == TscXMLItem::StaticClass()) {
        auto& item = As<TscXMLItem>(instance);
        if (name == "DATA") return Variant(item.Data);
        if (name == "COUNT") return Variant(item.GetCount());
        if (name == "NAME") return Variant(item.Name);
        if (name == "PARENT") return VarFromObject(item.GetParent());
        if (name == "TEXT") return Variant(item.Text);
    }
    if (cls == TscXMLDocument::StaticClass() && name == "ROOT")
        return VarFromObject(As<TscXMLDocument>(instance).GetRoot());
    return Variant(0);
}

// Writes the properties registered with a set handler. A name without a branch is ignored
// silently, so a new writable property needs one here as well as in the constructor.
void sc_iclassesrtti::TFunctions::SetProp(TObject* instance, TClass cls, const String& name, const Variant& value)
{
    if (cls == TStrings::StaticClass()) {
        auto& s = As<TStrings>(instance);
        if (name == "COMMATEXT") s.SetCommaText(value.AsString());
        if (name == "TEXT") s.SetText(value.AsString());
    } else if (cls == TStringList::StaticClass()) {
        auto& s = As<TStringList>(instance);
        if (name == "DUPLICATES") {
            // Checked before the cast, so a number outside dupIgnore to dupError throws and leaves
            // the list's setting as it was.
            const Integer mode = value.AsInteger();
            if (mode < dupIgnore || mode > dupError)
                throw ERangeError(Format("%d is no TDuplicates value", {mode}));
            s.SetDuplicates(TDuplicates(mode));
        }
        if (name == "SORTED") s.SetSorted(value.AsBoolean());
    } else if (cls == TStream::StaticClass() && name == "POSITION") {
        As<TStream>(instance).SetPosition(value.AsInt64());
    } else if (cls == TscXMLItem::StaticClass()) {
        auto& item = As<TscXMLItem>(instance);
        if (name == "DATA") item.Data = value.AsInteger();
        if (name == "NAME") item.Name = value.AsString();
        if (name == "TEXT") item.Text = value.AsString();
    }
}

// Parents are given by name, and each one is registered before its descendants, starting from
// TObject, which has none. Members are added only if AddClass returns a class variable. The
// handlers are bound to this module, so it has to live as long as scripts may call them.
sc_iclassesrtti::TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script)
{
    // call serves methods, constructors and indexed properties; get and set serve the plain ones.
    // A property given get alone, such as Count, has no writer.
    const TscCallHandlerEx call(this, &sc_iclassesrtti::TFunctions::CallMethod);
    const TscReadHandler get(this, &sc_iclassesrtti::TFunctions::GetProp);
    const TscWriteHandler set(this, &sc_iclassesrtti::TFunctions::SetProp);

    // The open modes take the lowest hex digit and the sharing modes the next, which is the layout
    // FileMode relies on. The soFrom values must match TSeekOrigin, to which CallStream casts
    // them.
    const struct {
        const char* name;
        Integer value;
    } constants[] = {
        {"fmCreate", 65535}, {"fmOpenRead", 0}, {"fmOpenWrite", 1}, {"fmOpenReadWrite", 2},
        {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32}, {"fmShareDenyNone", 64},
        {"soFromBeginning", 0}, {"soFromCurrent", 1}, {"soFromEnd", 2},
    };
    for (const auto& c : constants)
        script->AddConst(c.name, "Integer", c.value);
    script->AddEnum("TDuplicates", "dupIgnore, dupAccept, dupError");
    script->AddEnum("TPrinterOrientation", "poPortrait, poLandscape");

    if (TscClassVariable* c = script->AddClass(TObject::StaticClass(), "")) {
        // TList, TStringList and TMemoryStream declare no constructor and inherit this one:
        // TStringList.Create reaches CallMethod with cls TObject, and ConstructedClass says
        // TStringList.
        c->AddConstructor("constructor Create", call);
        c->AddMethod("procedure Free", call);
        c->AddMethod("function ClassName: String", call);
    }
    if (TscClassVariable* c = script->AddClass(TPersistent::StaticClass(), "TObject"))
        c->AddMethod("procedure Assign(Source: TPersistent)", call);
    script->AddClass(TCollectionItem::StaticClass(), "TPersistent");
    if (TscClassVariable* c = script->AddClass(TCollection::StaticClass(), "TPersistent")) {
        c->AddMethod("procedure Clear", call);
        c->AddProperty("Count", "Integer", get);
        // The last argument makes Items read-only, which is why CallMethod has an ITEMS.GET for
        // collections and no ITEMS.SET. TList passes false and has both.
        c->AddDefaultProperty("Items", "Integer", "TCollectionItem", call, true);
    }
    if (TscClassVariable* c = script->AddClass(TList::StaticClass(), "TObject")) {
        c->AddMethod("function Add(Item: TObject): Integer", call);
        c->AddMethod("procedure Clear", call);
        c->AddMethod("procedure Delete(Index: Integer)", call);
        c->AddMethod("function IndexOf(Item: TObject): Integer", call);
        c->AddMethod("procedure Insert(Index: Integer; Item: TObject)", call);
        c->AddMethod("function Remove(Item: TObject): Integer", call);
        c->AddProperty("Count", "Integer", get);
        c->AddDefaultProperty("Items", "Integer", "TObject", call, false);
    }
    if (TscClassVariable* c = script->AddClass(TStrings::StaticClass(), "TPersistent")) {
        c->AddMethod("function Add(const S: string): Integer", call);
        c->AddMethod("function AddObject(const S: string; AObject: TObject): Integer", call);
        c->AddMethod("procedure Clear", call);
        c->AddMethod("procedure Delete(Index: Integer)", call);
        c->AddMethod("function IndexOf(const S: string): Integer", call);
        c->AddMethod("function IndexOfName(const Name: string): Integer", call);
        c->AddMethod("function IndexOfObject(AObject: TObject): Integer", call);
        c->AddMethod("procedure Insert(Index: Integer; const S: string)", call);
        c->AddMethod("procedure InsertObject(Index: Integer; const S: string; AObject: TObject)", call);
        c->AddMethod("procedure LoadFromFile(const FileName: string)", call);
        c->AddMethod("procedure LoadFromStream(Stream: TStream)", call);
        c->AddMethod("procedure SaveToFile(const FileName: string)", call);
        c->AddMethod("procedure Move(CurIndex, NewIndex: Integer)", call);
        c->AddMethod("procedure SaveToStream(Stream: TStream)", call);
        c->AddProperty("CommaText", "string", get, set);
        c->AddProperty("Count", "Integer", get);
        c->AddIndexProperty("Names", "Integer", "string", call, true);
        c->AddIndexProperty("Objects", "Integer", "TObject", call, false);
        // Indexed by a name rather than a number, so CallStrings reads argument 0 as a string.
        c->AddIndexProperty("Values", "String", "string", call, false);
        c->AddDefaultProperty("Strings", "Integer", "string", call, false);
        c->AddProperty("Text", "string", get, set);
    }
    if (TscClassVariable* c = script->AddClass(TStringList::StaticClass(), "TStrings")) {
        c->AddMethod("function Find(s: String; var Index: Integer): Boolean", call);
        c->AddMethod("procedure Sort", call);
        c->AddProperty("Duplicates", "TDuplicates", get, set);
        c->AddProperty("Sorted", "Boolean", get, set);
    }
    if (TscClassVariable* c = script->AddClass(TStream::StaticClass(), "TObject")) {
        c->AddMethod("function Read(var Buffer: string; Count: Longint): Longint", call);
        c->AddMethod("function Write(Buffer: string; Count: Longint): Longint", call);
        c->AddMethod("function Seek(Offset: Longint; Origin: Word): Longint", call);
        c->AddMethod("function CopyFrom(Source: TStream; Count: Longint): Longint", call);
        c->AddProperty("Position", "Longint", get, set);
        c->AddProperty("Size", "Longint", get);
    }
    if (TscClassVariable* c = script->AddClass(TFileStream::StaticClass(), "TStream"))
        c->AddConstructor("constructor Create(Filename: String; Mode: Word)", call);
    if (TscClassVariable* c = script->AddClass(TMemoryStream::StaticClass(), "TStream")) {
        c->AddMethod("procedure Clear", call);
        c->AddMethod("procedure LoadFromStream(Stream: TStream)", call);
        c->AddMethod("procedure LoadFromFile(Filename: String)", call);
        c->AddMethod("procedure SaveToStream(Stream: TStream)", call);
        c->AddMethod("procedure SaveToFile(Filename: String)", call);
    }
    if (TscClassVariable* c = script->AddClass(TComponent::StaticClass(), "TPersistent")) {
        c->AddConstructor("constructor Create(AOwner: TComponent)", call);
        c->AddProperty("Owner", "TComponent", get);
    }
    // Count, Items and Parent are read-only; a script changes the tree through AddItem,
    // InsertItem, Add and Clear.
    if (TscClassVariable* c = script->AddClass(TscXMLItem::StaticClass(), "TObject")) {
        c->AddConstructor("constructor Create", call);
        c->AddMethod("procedure AddItem(Item: TscXMLItem)", call);
        c->AddMethod("procedure Clear", call);
        c->AddMethod("procedure InsertItem(Index: Integer; Item: TscXMLItem)", call);
        c->AddMethod("function Add: TscXMLItem", call);
        c->AddMethod("function Find(const Name: String): Integer", call);
        c->AddMethod("function FindItem(const Name: String): TscXMLItem", call);
        c->AddMethod("function Root: TscXMLItem", call);
        c->AddProperty("Data", "Integer", get, set);
        c->AddProperty("Count", "Integer", get);
        c->AddDefaultProperty("Items", "Integer", "TscXMLItem", call, true);
        c->AddIndexProperty("Prop", "String", "String", call, false);
        c->AddProperty("Name", "String", get, set);
        c->AddProperty("Parent", "TscXMLItem", get);
        c->AddProperty("Text", "String", get, set);
    }
    // Root has no writer, so a script cannot replace the root item, and CallObject refuses to free
    // it.
    if (TscClassVariable* c = script->AddClass(TscXMLDocument::StaticClass(), "TObject")) {
        c->AddConstructor("constructor Create", call);
        c->AddMethod("procedure SaveToStream(Stream: TStream)", call);
        c->AddMethod("procedure LoadFromStream(Stream: TStream)", call);
        c->AddMethod("procedure SaveToFile(const FileName: String)", call);
        c->AddMethod("procedure LoadFromFile(const FileName: String)", call);
        c->AddProperty("Root", "TscXMLItem", get);
    }
}
