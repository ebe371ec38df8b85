/*
 * Makes the lists, collections, string lists and components of the Classes unit usable from
 * scripts. Each small function takes the target object from the call's arguments, converts the
 * remaining arguments, calls the native method and wraps the result in a Variant; a property
 * setter receives the new value as its first parameter and any index through the arguments.
 * RegisterClassesAdapter binds these functions to class and member names along with their argument
 * counts. The event class works in the other direction: a native event calls one of its methods,
 * which runs the script's handler through CallFunction.
 */
#include "interp/units/Classes.h"

#include "interp/units/ClassesStreams.h"
#include "interp/units/UnitSupport.h"
#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/rtti/Classes.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"

using namespace pasunit;

// ---- the event bridge ----

void TPasInterpreterClassesEvent::NotifyEvent(TObject* Sender)
{
    // CallFunction needs somewhere to put a result, but a notification has none, so it is dropped.
    Variant result;
    CallFunction(nullptr, {ObjectToVariant(Sender)}, result);
}

// Passes a help request to the script handler. The handler has two ways to answer: its function
// result becomes the return value, and its third parameter is copied back into CallHelp.
bool TPasInterpreterClassesEvent::HelpEvent(Word Command, LongInt Data, bool& CallHelp)
{
    Variant result;
    // CallHelp goes in as a Variant copy, so the script cannot change the C++ variable directly.
    // Its change is found afterwards at index 2 of Args().Values, the position it has in this
    // list.
    CallFunction(nullptr, {Variant(Command), Variant(Integer(Data)), Variant(CallHelp)}, result);
    // The answer first: a result that is no Boolean leaves CallHelp as it came.
    const bool handled = result.AsBoolean();
    CallHelp = Args().Values[2].AsBoolean();
    return handled;
}

namespace {

// ---- TList ----

TList& List(const TPasInterpreterArgs& a) { return Self<TList>(a); }

// The new list is handed out as an object value holding its handle. Nothing here keeps or deletes
// it, so its life is up to whoever receives it; the same goes for the other Create functions that
// use new.
void ListCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TList); }
// List entries are untyped pointers, so the argument is converted as a pointer and not as an
// object. The result is what the native Add returns, the index of the new entry.
void ListAdd(Variant& v, TPasInterpreterArgs& a) { v = List(a).Add(PointerArg(a, 0)); }
void ListClear(Variant&, TPasInterpreterArgs& a) { List(a).Clear(); }
void ListDelete(Variant&, TPasInterpreterArgs& a) { List(a).Delete(IntArg(a, 0)); }
void ListExchange(Variant&, TPasInterpreterArgs& a) { List(a).Exchange(IntArg(a, 0), IntArg(a, 1)); }
void ListExpand(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(List(a).Expand()); }
// Entries come back as pointer values even if an object was put in, because the list does not know
// what an entry points to. VariantToObject refuses such a value unless it is nil.
void ListFirst(Variant& v, TPasInterpreterArgs& a) { v = PointerToVariant(List(a).First()); }
void ListLast(Variant& v, TPasInterpreterArgs& a) { v = PointerToVariant(List(a).Last()); }
void ListIndexOf(Variant& v, TPasInterpreterArgs& a) { v = List(a).IndexOf(PointerArg(a, 0)); }
void ListInsert(Variant&, TPasInterpreterArgs& a) { List(a).Insert(IntArg(a, 0), PointerArg(a, 1)); }
void ListMove(Variant&, TPasInterpreterArgs& a) { List(a).Move(IntArg(a, 0), IntArg(a, 1)); }
void ListRemove(Variant& v, TPasInterpreterArgs& a) { v = List(a).Remove(PointerArg(a, 0)); }
void ListPack(Variant&, TPasInterpreterArgs& a) { List(a).Pack(); }
void ListSort(Variant&, TPasInterpreterArgs&) { NotImplemented("TList.Sort"); }
void ListGetCapacity(Variant& v, TPasInterpreterArgs& a) { v = List(a).GetCapacity(); }
void ListSetCapacity(const Variant& v, TPasInterpreterArgs& a) { List(a).SetCapacity(v.AsInteger()); }
void ListGetCount(Variant& v, TPasInterpreterArgs& a) { v = List(a).GetCount(); }
void ListSetCount(const Variant& v, TPasInterpreterArgs& a) { List(a).SetCount(v.AsInteger()); }
void ListGetItem(Variant& v, TPasInterpreterArgs& a) { v = PointerToVariant(List(a).Get(IntArg(a, 0))); }
// The index is argument 0 and the entry is the assigned value. VariantToPointer takes pointer
// values, nil and the integer 0; another number raises before the list is changed.
void ListSetItem(const Variant& v, TPasInterpreterArgs& a) { List(a).Put(IntArg(a, 0), VariantToPointer(v)); }
void ListList(Variant& v, TPasInterpreterArgs& a) { v = PointerToVariant(List(a).GetList()); }

// ---- TPersistent ----

// A string list, persistent in the framework but not in the platform, belongs to no owner
// that could lead its path: its path is its class name.
void PersistentGetNamePath(Variant& v, TPasInterpreterArgs& a)
{
    // String lists do get here, because TStrings is registered below with TPersistent as its
    // script parent. They have to be picked out first, since Self<TPersistent> asks for a native
    // type they do not derive from.
    if (const auto* lines = dynamic_cast<const TStrings*>(a.Obj))
        v = lines->ClassName();
    else
        v = Self<TPersistent>(a).GetNamePath();
}

// ---- TCollectionItem and TCollection ----

TCollectionItem& Item(const TPasInterpreterArgs& a) { return Self<TCollectionItem>(a); }
TCollection& Collection(const TPasInterpreterArgs& a) { return Self<TCollection>(a); }

// The argument is the collection the new item is to join. It is converted to TCollection before
// the item is built, so an object of another class fails without leaving an item behind.
void ItemCreate(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(new TCollectionItem(ObjectArgAs<TCollection>(a, 0)));
}
void ItemGetCollection(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Item(a).GetCollection()); }
void ItemSetCollection(const Variant& v, TPasInterpreterArgs& a)
{
    // ObjectAs converts the assigned value itself, where ObjectArgAs would look at a call
    // argument; a property without an index has its value in v only.
    Item(a).SetCollection(ObjectAs<TCollection>(v));
}
void ItemGetID(Variant& v, TPasInterpreterArgs& a) { v = Item(a).GetID(); }
void ItemGetIndex(Variant& v, TPasInterpreterArgs& a) { v = Item(a).GetIndex(); }
void ItemSetIndex(const Variant& v, TPasInterpreterArgs& a) { Item(a).SetIndex(v.AsInteger()); }
void ItemGetDisplayName(Variant& v, TPasInterpreterArgs& a) { v = Item(a).GetDisplayName(); }
void ItemSetDisplayName(const Variant& v, TPasInterpreterArgs& a) { Item(a).SetDisplayName(v.AsString()); }

// The items of a collection are TCollectionItem or one of its descendants.
void CollectionCreate(Variant& v, TPasInterpreterArgs& a)
{
    const TClass itemClass = VariantToClass(Arg(a, 0));
    // The null test has to come first, because the class pointer is used for InheritsFrom. The
    // error text makes the same distinction and prints "nil" where there is no class name to show.
    if (!itemClass || !itemClass->InheritsFrom(TCollectionItem::StaticClass()))
        throw EInvalidCast("A collection holds TCollectionItem or its descendants, not %s",
                           {String(itemClass ? itemClass->Name : "nil")});
    v = ObjectToVariant(new TCollection(itemClass));
}
// The collection builds the item from the class it was created with, so the script gets an
// instance of that class and not always a plain TCollectionItem.
void CollectionAdd(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Collection(a).Add()); }
// Begin and end are separate script calls with nothing here to pair them, so a script that raises
// between them has to call EndUpdate itself, for example in a finally block.
void CollectionBeginUpdate(Variant&, TPasInterpreterArgs& a) { Collection(a).BeginUpdate(); }
void CollectionEndUpdate(Variant&, TPasInterpreterArgs& a) { Collection(a).EndUpdate(); }
void CollectionClear(Variant&, TPasInterpreterArgs& a) { Collection(a).Clear(); }
void CollectionFindItemID(Variant& v, TPasInterpreterArgs& a)
{
    // If no item has the ID, a null pointer becomes a nil object value, which scripts can compare
    // or store like any other object.
    v = ObjectToVariant(Collection(a).FindItemID(IntArg(a, 0)));
}
void CollectionCount(Variant& v, TPasInterpreterArgs& a) { v = Collection(a).GetCount(); }
// The item class travels as a class value, which scripts may hand to TCollection.Create.
void CollectionItemClass(Variant& v, TPasInterpreterArgs& a) { v = ClassToVariant(Collection(a).GetItemClass()); }
void CollectionGetItem(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(Collection(a).GetItem(IntArg(a, 0)));
}
void CollectionSetItem(const Variant& v, TPasInterpreterArgs& a)
{
    // Two sources are combined here: the position comes from the index argument and the item from
    // the assigned value, which must be a TCollectionItem.
    Collection(a).SetItem(IntArg(a, 0), ObjectAs<TCollectionItem>(v));
}

// ---- TStrings ----

TStrings& Strings(const TPasInterpreterArgs& a) { return Self<TStrings>(a); }

void StringsAdd(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).Add(TextArg(a, 0)); }
void StringsAddObject(Variant& v, TPasInterpreterArgs& a)
{
    // The list stores only the address of the object, next to the text. It does not keep the
    // object alive, which is why StringsGetObjects checks the address when it is read.
    v = Strings(a).AddObject(TextArg(a, 0), ObjectArg(a, 1));
}
void StringsAppend(Variant&, TPasInterpreterArgs& a) { Strings(a).Append(TextArg(a, 0)); }
// Required gives a reference to an object of the named class, so the native method can be called
// without a null test at this point.
void StringsAddStrings(Variant&, TPasInterpreterArgs& a) { Strings(a).AddStrings(Required<TStrings>(a, 0)); }

// String lists take the lines of other string lists; another persistent object (or nil)
// is the assignment error of persistent objects, and any other object is no TPersistent
// (the invalid cast of an object argument).
void StringsAssign(Variant&, TPasInterpreterArgs& a)
{
    // The target is converted before the argument is looked at, so a wrong target is reported
    // first.
    TStrings& self = Strings(a);
    // The cast gives null both for a nil argument and for an object that is no string list, so the
    // two share the error path below.
    const auto* lines = dynamic_cast<const TStrings*>(ObjectArg(a, 0));
    if (!lines)
        plat::AssignError(ObjectArgAs<TPersistent>(a, 0), &self);
    self.Assign(*lines);
}
void StringsBeginUpdate(Variant&, TPasInterpreterArgs& a) { Strings(a).BeginUpdate(); }
void StringsEndUpdate(Variant&, TPasInterpreterArgs& a) { Strings(a).EndUpdate(); }
void StringsClear(Variant&, TPasInterpreterArgs& a) { Strings(a).Clear(); }
void StringsDelete(Variant&, TPasInterpreterArgs& a) { Strings(a).Delete(IntArg(a, 0)); }
void StringsEquals(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).Equals(Required<TStrings>(a, 0)); }
void StringsExchange(Variant&, TPasInterpreterArgs& a) { Strings(a).Exchange(IntArg(a, 0), IntArg(a, 1)); }
void StringsIndexOf(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).IndexOf(TextArg(a, 0)); }
void StringsIndexOfName(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).IndexOfName(TextArg(a, 0)); }
void StringsIndexOfObject(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).IndexOfObject(ObjectArg(a, 0)); }
void StringsInsert(Variant&, TPasInterpreterArgs& a) { Strings(a).Insert(IntArg(a, 0), TextArg(a, 1)); }
void StringsInsertObject(Variant&, TPasInterpreterArgs& a)
{
    Strings(a).InsertObject(IntArg(a, 0), TextArg(a, 1), ObjectArg(a, 2));
}
void StringsLoadFromFile(Variant&, TPasInterpreterArgs& a) { Strings(a).LoadFromFile(TextArg(a, 0)); }
void StringsSaveToFile(Variant&, TPasInterpreterArgs& a) { Strings(a).SaveToFile(TextArg(a, 0)); }
void StringsLoadFromStream(Variant&, TPasInterpreterArgs& a)
{
    // The stream stays the caller's: it is used for this call only and neither closed nor freed
    // here.
    Strings(a).LoadFromStream(Required<TStream>(a, 0));
}
void StringsSaveToStream(Variant&, TPasInterpreterArgs& a) { Strings(a).SaveToStream(Required<TStream>(a, 0)); }
void StringsMove(Variant&, TPasInterpreterArgs& a) { Strings(a).Move(IntArg(a, 0), IntArg(a, 1)); }
void StringsGetCapacity(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).GetCapacity(); }
void StringsSetCapacity(const Variant& v, TPasInterpreterArgs& a) { Strings(a).SetCapacity(v.AsInteger()); }
void StringsGetCommaText(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).GetCommaText(); }
void StringsSetCommaText(const Variant& v, TPasInterpreterArgs& a) { Strings(a).SetCommaText(v.AsString()); }
void StringsCount(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).GetCount(); }
void StringsNames(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).GetNames(IntArg(a, 0)); }
// Values is indexed by a name and not by a number, so the index argument is read as text.
void StringsGetValues(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).GetValues(TextArg(a, 0)); }
void StringsSetValues(const Variant& v, TPasInterpreterArgs& a)
{
    Strings(a).SetValues(TextArg(a, 0), v.AsString());
}
// The list keeps an address, which may outlive its object: it is looked up, never read,
// and one that is no live object reads as nil.
void StringsGetObjects(Variant& v, TPasInterpreterArgs& a)
{
    // ObjectToVariant gets either a live object or null, never the raw stored address, so a script
    // that asks for the object of a freed entry sees nil.
    v = ObjectToVariant(LiveObjectAt(Strings(a).GetObjects(IntArg(a, 0))));
}
void StringsSetObjects(const Variant& v, TPasInterpreterArgs& a)
{
    // Conversion happens before the store: the forms of nil become a null pointer, and a value
    // that is neither an object nor nil raises, leaving the entry as it was.
    Strings(a).SetObjects(IntArg(a, 0), VariantToObject(v));
}
void StringsGetStrings(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).GetStrings(IntArg(a, 0)); }
void StringsSetStrings(const Variant& v, TPasInterpreterArgs& a)
{
    Strings(a).SetStrings(IntArg(a, 0), v.AsString());
}
void StringsGetText(Variant& v, TPasInterpreterArgs& a) { v = Strings(a).GetText(); }
void StringsSetText(const Variant& v, TPasInterpreterArgs& a) { Strings(a).SetText(v.AsString()); }
// String lists here have no adapter interface.
void StringsGetAdapter(Variant& v, TPasInterpreterArgs& a)
{
    // Called only for its conversion of the target; the reference is not used, and the answer is
    // nil for every string list.
    Strings(a);
    v = PointerToVariant(nullptr);
}
void StringsSetAdapter(const Variant&, TPasInterpreterArgs&) { NotImplemented("TStrings.StringsAdapter"); }

// ---- TStringList ----

TStringList& StringList(const TPasInterpreterArgs& a) { return Self<TStringList>(a); }

void StringListCreate(Variant& v, TPasInterpreterArgs&) { v = ObjectToVariant(new TStringList); }
void StringListFind(Variant& v, TPasInterpreterArgs& a)
{
    // The native method returns the position through a reference, which a Variant cannot stand in
    // for, so a local takes it first.
    Integer index = 0;
    v = StringList(a).Find(TextArg(a, 0), index);
    // Writes the position into the script's second argument, which the registration lists as {1}.
    // It is written whether or not the text was found, and the value the script passed in is not
    // read.
    a.Values[1] = index;
}
void StringListSort(Variant&, TPasInterpreterArgs& a) { StringList(a).Sort(); }
// Scripts see the setting as a number, which they can compare with the dupIgnore, dupAccept and
// dupError constants registered below.
void StringListGetDuplicates(Variant& v, TPasInterpreterArgs& a) { v = Byte(StringList(a).GetDuplicates()); }
// Stored as a byte, as written; a kind other than the three accepts duplicates.
void StringListSetDuplicates(const Variant& v, TPasInterpreterArgs& a)
{
    // The cut to a byte comes before the cast to the enumeration, so only the low 8 bits count:
    // 258 is stored as 2.
    StringList(a).SetDuplicates(TDuplicates(Byte(v.AsInteger())));
}
void StringListGetSorted(Variant& v, TPasInterpreterArgs& a) { v = StringList(a).GetSorted(); }
void StringListSetSorted(const Variant& v, TPasInterpreterArgs& a) { StringList(a).SetSorted(v.AsBoolean()); }

// ---- TComponent ----

TComponent& Component(const TPasInterpreterArgs& a) { return Self<TComponent>(a); }

// E_UNEXPECTED: no automation object handles a safe-call exception here.
constexpr Integer kUnexpected = Integer(0x8000FFFFu);

void ComponentDestroyComponents(Variant&, TPasInterpreterArgs& a) { Component(a).DestroyComponents(); }
void ComponentDestroying(Variant&, TPasInterpreterArgs& a) { Component(a).Destroying(); }
void ComponentFindComponent(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(Component(a).FindComponent(TextArg(a, 0)));
}
void ComponentFreeNotification(Variant&, TPasInterpreterArgs& a)
{
    // FreeNotification takes a pointer while Required gives a reference, hence the address
    // operator, here and in the insert and remove functions below.
    Component(a).FreeNotification(&Required<TComponent>(a, 0));
}
// Only an automation object is told to free the component on its release, and no
// automation object runs on this platform.
void ComponentFreeOnRelease(Variant&, TPasInterpreterArgs& a) { Component(a); }
void ComponentGetParentComponent(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(Component(a).GetParentComponent());
}
void ComponentHasParent(Variant& v, TPasInterpreterArgs& a) { v = Component(a).HasParent(); }
void ComponentInsertComponent(Variant&, TPasInterpreterArgs& a)
{
    // Only the link between the two components is made here; both must already exist, and the
    // argument must be a TComponent or a descendant.
    Component(a).InsertComponent(&Required<TComponent>(a, 0));
}
void ComponentRemoveComponent(Variant&, TPasInterpreterArgs& a)
{
    Component(a).RemoveComponent(&Required<TComponent>(a, 0));
}
void ComponentSafeCallException(Variant& v, TPasInterpreterArgs& a)
{
    // The result is not needed, but a target that is no component must still raise before anything
    // is returned.
    Component(a);
    ObjectArg(a, 0);    // the arguments are converted by their kinds, then not used
    PointerArg(a, 1);
    // Seen as a signed 32-bit Integer, the code 0x8000FFFF is -2147418113, so a script that tests
    // it for failure finds a negative number.
    v = kUnexpected;
}
void ComponentComObject(Variant&, TPasInterpreterArgs& a)
{
    // This getter has no successful result. The target is converted while the message is built, so
    // a wrong target raises its own error instead of this one.
    throw EComponentError("\"%s\" has not been registered as a COM class", {Component(a).ClassName()});
}
void ComponentComponents(Variant& v, TPasInterpreterArgs& a)
{
    v = ObjectToVariant(Component(a).GetComponent(IntArg(a, 0)));
}
void ComponentCount(Variant& v, TPasInterpreterArgs& a) { v = Component(a).GetComponentCount(); }
void ComponentGetIndex(Variant& v, TPasInterpreterArgs& a) { v = Component(a).GetComponentIndex(); }
void ComponentSetIndex(const Variant& v, TPasInterpreterArgs& a) { Component(a).SetComponentIndex(v.AsInteger()); }
void ComponentState(Variant&, TPasInterpreterArgs&) { NotImplemented("TComponent.ComponentState"); }
void ComponentStyle(Variant&, TPasInterpreterArgs&) { NotImplemented("TComponent.ComponentStyle"); }
void ComponentGetDesignInfo(Variant& v, TPasInterpreterArgs& a) { v = Component(a).GetDesignInfo(); }
void ComponentSetDesignInfo(const Variant& v, TPasInterpreterArgs& a)
{
    Component(a).SetDesignInfo(v.AsInteger());
}
void ComponentOwner(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Component(a).GetOwner()); }
void ComponentGetVCLComObject(Variant& v, TPasInterpreterArgs& a)
{
    v = PointerToVariant(Component(a).GetVCLComObject());
}
void ComponentSetVCLComObject(const Variant& v, TPasInterpreterArgs& a)
{
    // The value is kept as a bare pointer, so the setter takes what VariantToPointer takes: a
    // pointer value, nil or 0.
    Component(a).SetVCLComObject(VariantToPointer(v));
}
void ComponentGetName(Variant& v, TPasInterpreterArgs& a) { v = Component(a).GetName(); }
void ComponentSetName(const Variant& v, TPasInterpreterArgs& a) { Component(a).SetName(v.AsString()); }
// The cast fixes the script type as Integer whatever width the native Tag has, matching the
// setter, which reads an Integer.
void ComponentGetTag(Variant& v, TPasInterpreterArgs& a) { v = Integer(Component(a).GetTag()); }
void ComponentSetTag(const Variant& v, TPasInterpreterArgs& a) { Component(a).SetTag(v.AsInteger()); }

// Publishes the two event methods under the names by which AddEventHandler refers to them. The
// texts here and in RegisterClassesAdapter must stay the same, and nothing checks that at compile
// time.
void PublishBridge()
{
    // Publishing belongs to the class and not to an adapter, so the flag lasts for the whole
    // process: registering a second adapter skips this part but repeats the rest.
    static bool published = false;
    if (published)
        return;
    published = true;
    plat::Published<TPasInterpreterClassesEvent>()
        .Method("NotifyEvent", &TPasInterpreterClassesEvent::NotifyEvent)
        .Method("HelpEvent", &TPasInterpreterClassesEvent::HelpEvent);
}

} // namespace

// Fills one adapter with the constants, classes, members and event types of the unit. Names and
// functions are tied together by these calls alone, so a new member needs both its function above
// and a line here, with an argument count that covers the highest index the function reads.
void RegisterClassesAdapter(TPasInterpreterAdapter& Adapter)
{
    TUnitRegistrar r(Adapter, "Classes");
    // The ss constants are element numbers and not bit masks. A set built from ssShift and ssCtrl
    // has elements 0 and 2, which VariantToSet turns into 1 + 4 = 5.
    r.Constants({
        {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter},
        {"ssShift", 0}, {"ssAlt", 1}, {"ssCtrl", 2}, {"ssLeft", 3}, {"ssRight", 4}, {"ssMiddle", 5}, {"ssDouble", 6},
    });

    const TClass list = TList::StaticClass();
    r.Class(list, "TList");
    // Constructors are registered like other methods; what sets them apart is that their function
    // ignores the target and returns a new object.
    r.Get(list, "Create", &ListCreate);
    r.Get(list, "Add", &ListAdd, 1);
    r.Get(list, "Clear", &ListClear);
    r.Get(list, "Delete", &ListDelete, 1);
    r.Get(list, "Exchange", &ListExchange, 2);
    r.Get(list, "Expand", &ListExpand);
    r.Get(list, "First", &ListFirst);
    r.Get(list, "IndexOf", &ListIndexOf, 1);
    // The count is 2 because ListInsert reads arguments 0 and 1, the index and the pointer.
    // Members without a number, such as Clear, read no arguments.
    r.Get(list, "Insert", &ListInsert, 2);
    r.Get(list, "Last", &ListLast);
    r.Get(list, "Move", &ListMove, 2);
    r.Get(list, "Remove", &ListRemove, 1);
    r.Get(list, "Pack", &ListPack);
    r.Get(list, "Sort", &ListSort, 1);
    r.Property(list, "Capacity", &ListGetCapacity, &ListSetCapacity);
    r.Property(list, "Count", &ListGetCount, &ListSetCount);
    // The closing true is given to Items here, to a collection's Items and to Strings of a string
    // list, the members that Object Pascal declares as default array properties.
    r.Indexed(list, "Items", &ListGetItem, &ListSetItem, true);
    // Registered with Get instead of Property, so there is a reader and no setter; ID, Count of
    // the collections and Owner are made read-only in the same way.
    r.Get(list, "List", &ListList);

    const TClass persistent = TPersistent::StaticClass();
    r.Class(persistent, "TPersistent");
    r.Get(persistent, "Assign", &PersistentAssign, 1);
    r.Get(persistent, "GetNamePath", &PersistentGetNamePath);

    const TClass item = TCollectionItem::StaticClass();
    r.Class(item, "TCollectionItem");
    r.Get(item, "Create", &ItemCreate, 1);
    r.Property(item, "Collection", &ItemGetCollection, &ItemSetCollection);
    r.Get(item, "ID", &ItemGetID);
    r.Property(item, "Index", &ItemGetIndex, &ItemSetIndex);
    r.Property(item, "DisplayName", &ItemGetDisplayName, &ItemSetDisplayName);

    const TClass collection = TCollection::StaticClass();
    r.Class(collection, "TCollection");
    r.Get(collection, "Create", &CollectionCreate, 1);
    r.Get(collection, "Add", &CollectionAdd);
    r.Get(collection, "Assign", &PersistentAssign, 1);
    r.Get(collection, "BeginUpdate", &CollectionBeginUpdate);
    r.Get(collection, "EndUpdate", &CollectionEndUpdate);
    r.Get(collection, "Clear", &CollectionClear);
    r.Get(collection, "FindItemID", &CollectionFindItemID, 1);
    r.Get(collection, "Count", &CollectionCount);
    r.Get(collection, "ItemClass", &CollectionItemClass);
    r.Indexed(collection, "Items", &CollectionGetItem, &CollectionSetItem, true);

    const TClass strings = TStrings::StaticClass();
    // The third argument names TPersistent as the script parent, a relation the native classes do
    // not have. Scripts can thus treat a string list as persistent, and functions registered for
    // TPersistent must be ready to receive one.
    r.Class(strings, "TStrings", persistent);
    r.Get(strings, "Add", &StringsAdd, 1);
    r.Get(strings, "AddObject", &StringsAddObject, 2);
    r.Get(strings, "Append", &StringsAppend, 1);
    r.Get(strings, "AddStrings", &StringsAddStrings, 1);
    // String lists need an Assign of their own instead of the PersistentAssign used above, because
    // they are no native TPersistent.
    r.Get(strings, "Assign", &StringsAssign, 1);
    r.Get(strings, "BeginUpdate", &StringsBeginUpdate);
    r.Get(strings, "EndUpdate", &StringsEndUpdate);
    r.Get(strings, "Clear", &StringsClear);
    r.Get(strings, "Delete", &StringsDelete, 1);
    r.Get(strings, "Equals", &StringsEquals, 1);
    r.Get(strings, "Exchange", &StringsExchange, 2);
    r.Get(strings, "IndexOf", &StringsIndexOf, 1);
    r.Get(strings, "IndexOfName", &StringsIndexOfName, 1);
    r.Get(strings, "IndexOfObject", &StringsIndexOfObject, 1);
    r.Get(strings, "Insert", &StringsInsert, 2);
    r.Get(strings, "InsertObject", &StringsInsertObject, 3);
    r.Get(strings, "LoadFromFile", &StringsLoadFromFile, 1);
    r.Get(strings, "LoadFromStream", &StringsLoadFromStream, 1);
    r.Get(strings, "Move", &StringsMove, 2);
    r.Get(strings, "SaveToFile", &StringsSaveToFile, 1);
    r.Get(strings, "SaveToStream", &StringsSaveToStream, 1);
    r.Property(strings, "Capacity", &StringsGetCapacity, &StringsSetCapacity);
    r.Property(strings, "CommaText", &StringsGetCommaText, &StringsSetCommaText);
    r.Get(strings, "Count", &StringsCount);
    // The null setter makes Names read-only; Components of TComponent is registered the same way.
    r.Indexed(strings, "Names", &StringsNames, nullptr);
    r.Indexed(strings, "Values", &StringsGetValues, &StringsSetValues);
    r.Indexed(strings, "Objects", &StringsGetObjects, &StringsSetObjects);
    r.Indexed(strings, "Strings", &StringsGetStrings, &StringsSetStrings, true);
    r.Property(strings, "Text", &StringsGetText, &StringsSetText);
    r.Property(strings, "StringsAdapter", &StringsGetAdapter, &StringsSetAdapter);

    r.Constants({{"dupIgnore", dupIgnore}, {"dupAccept", dupAccept}, {"dupError", dupError}});

    const TClass stringList = TStringList::StaticClass();
    r.Class(stringList, "TStringList");
    r.Get(stringList, "Create", &StringListCreate);
    // The functions written for TStrings serve here unchanged, since a TStringList is a TStrings
    // and their target conversion accepts it. Only Create, Find, Sort, Duplicates and Sorted have
    // functions of their own.
    r.Get(stringList, "Add", &StringsAdd, 1);
    r.Get(stringList, "Clear", &StringsClear);
    r.Get(stringList, "Delete", &StringsDelete, 1);
    r.Get(stringList, "Exchange", &StringsExchange, 2);
    // The 2 counts the arguments and {1} is the position of the one written back, the same index
    // that StringListFind stores into. The two have to be changed together.
    r.Get(stringList, "Find", &StringListFind, 2, {1});
    r.Get(stringList, "IndexOf", &StringsIndexOf, 1);
    r.Get(stringList, "Insert", &StringsInsert, 2);
    r.Get(stringList, "Sort", &StringListSort);
    r.Property(stringList, "Duplicates", &StringListGetDuplicates, &StringListSetDuplicates);
    r.Property(stringList, "Sorted", &StringListGetSorted, &StringListSetSorted);

    // The stream classes are added through the same registrar, so they land in the same unit,
    // "Classes", as everything else here.
    RegisterClassesStreams(r);

    r.Constants({
        {"csLoading", csLoading},   {"csReading", csReading},     {"csWriting", csWriting},
        {"csDestroying", csDestroying}, {"csDesigning", csDesigning}, {"csAncestor", csAncestor},
        {"csUpdating", csUpdating}, {"csFixups", csFixups},       {"csInheritable", csInheritable},
        {"csCheckPropAvail", csCheckPropAvail},
    });

    const TClass component = TComponent::StaticClass();
    r.Class(component, "TComponent");
    // Uses the shared CreateOwned template in place of a function above; its one argument is the
    // owner.
    r.Get(component, "Create", &CreateOwned<TComponent>, 1);
    r.Get(component, "DestroyComponents", &ComponentDestroyComponents);
    r.Get(component, "Destroying", &ComponentDestroying);
    r.Get(component, "FindComponent", &ComponentFindComponent, 1);
    r.Get(component, "FreeNotification", &ComponentFreeNotification, 1);
    r.Get(component, "FreeOnRelease", &ComponentFreeOnRelease);
    r.Get(component, "GetParentComponent", &ComponentGetParentComponent);
    r.Get(component, "HasParent", &ComponentHasParent);
    r.Get(component, "InsertComponent", &ComponentInsertComponent, 1);
    r.Get(component, "RemoveComponent", &ComponentRemoveComponent, 1);
    r.Get(component, "SafeCallException", &ComponentSafeCallException, 2);
    r.Get(component, "ComObject", &ComponentComObject);
    r.Indexed(component, "Components", &ComponentComponents, nullptr);
    r.Get(component, "ComponentCount", &ComponentCount);
    r.Property(component, "ComponentIndex", &ComponentGetIndex, &ComponentSetIndex);
    r.Get(component, "ComponentState", &ComponentState);
    r.Get(component, "ComponentStyle", &ComponentStyle);
    r.Property(component, "DesignInfo", &ComponentGetDesignInfo, &ComponentSetDesignInfo);
    r.Get(component, "Owner", &ComponentOwner);
    r.Property(component, "VCLComObject", &ComponentGetVCLComObject, &ComponentSetVCLComObject);
    r.Property(component, "Name", &ComponentGetName, &ComponentSetName);
    r.Property(component, "Tag", &ComponentGetTag, &ComponentSetTag);

    // Done before the handlers are added, so the method names they mention are already published.
    PublishBridge();
    // Links a script event type to the bridge class and, by name, to the method with the matching
    // native signature. A further event type needs a method on the class, a line in PublishBridge
    // and a line here.
    Adapter.AddEventHandler("Classes", "TNotifyEvent", TPasInterpreterClassesEvent::StaticClass(), "NotifyEvent");
    Adapter.AddEventHandler("Classes", "THelpEvent", TPasInterpreterClassesEvent::StaticClass(), "HelpEvent");

    // This registration is separate from the adapter's and takes the class objects themselves.
    // TList is known to the adapter but is not in this list.
    RegisterClasses({TPersistent::StaticClass(), TCollection::StaticClass(), TCollectionItem::StaticClass(),
                     TStrings::StaticClass(), TStringList::StaticClass(), TComponent::StaticClass()});
}
