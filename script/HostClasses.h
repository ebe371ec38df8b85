// Host classes as scripts see them. A registration module declares a class record
// (TscClassVariable) for a host class; the record declares the class's published
// properties by itself and takes the members the module adds: constructors, methods,
// properties read and written through the module's handlers, index and default
// properties, events, and the components a registered form owns. Members are looked up
// along the chain of ancestor names, so a member declared on TStrings serves a
// TStringList too (its handler then receives TStrings as ClassType).
//
// Objects travel in scripts as their handles (HandleOf): a freed object's handle reads
// as nil. The class name used as a value is a class token, not an object: constructor
// members create an object of exactly the named class from it, every other member on a
// token raises "Class type required".
#pragma once

#include "script/ScriptItems.h"

class TComponent;
struct TPropInfo;

// The read and write handlers of properties a module declares (Instance, the class under
// which the property was declared, its name in upper case).
using TscReadHandler = TEvent<Variant(TObject* Instance, TClass ClassType, const String& PropName)>;
using TscWriteHandler =
    TEvent<void(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value)>;

class TscPropertyHelper;
class TscEventHelper;
class TscComponentHelper;

// The class record of a host class. Used as a value, the record gives the argument of a
// typecast (TFoo(x) is x) or else the class token.
class TscClassVariable : public TscCustomVariable {
    TALO_CLASS(TscClassVariable, TscCustomVariable)
public:
    // Declares the published properties of hostClass (alphabetically); script gives the
    // names of the enumeration and set types they use.
    TscClassVariable(TClass hostClass, const String& ancestorName, TscScript* script);
    ~TscClassVariable() override;

    Variant ReadValue() override;
    TClass ScriptClass() const override { return HostClass; }
    // A member of this class or of the ancestors named by AncestorName; nullptr when none.
    TscCustomVariable* FindMember(const String& name) const override;
    TscCustomVariable* DefaultMember() const override { return DefaultProperty; }

    // "constructor Create(AOwner: TComponent)" becomes the function Create with the same
    // parameters and the result type Constructor.
    TscMethodHelper* AddConstructor(const String& declaration, const TscCallHandlerEx& handler);
    TscMethodHelper* AddMethod(const String& declaration, const TscCallHandlerEx& handler);
    // Read-only when no write handler is given.
    TscPropertyHelper* AddProperty(const String& name, const String& typeName, const TscReadHandler& read,
                                   const TscWriteHandler& write = nullptr);
    // An index property: a method "name(p0: type0; p1: type1 ...): typeName" whose
    // handler gets "NAME.GET" and "NAME.SET" (the value stored is the last argument).
    TscMethodHelper* AddIndexProperty(const String& name, const String& indexTypes, const String& typeName,
                                      const TscCallHandlerEx& handler, bool readOnly);
    // The same, and it becomes the class's default property (obj[i]).
    TscMethodHelper* AddDefaultProperty(const String& name, const String& indexTypes, const String& typeName,
                                        const TscCallHandlerEx& handler, bool readOnly);
    // An event property; assigning it a procedure name connects the procedure through a
    // bridge of eventClass (a TscCustomEvent class).
    TscEventHelper* AddEvent(const String& name, TClass eventClass);
    // A component owned by a registered form, reachable as a member by its name.
    TscComponentHelper* AddComponentMember(TComponent* component);

    Integer MemberCount() const { return MemberList.Count(); }
    TscCustomVariable* MemberAt(Integer index) const;

    String AncestorName;
    TClass HostClass;
    TscCustomVariable* DefaultProperty = nullptr;
    TscItemList MemberList;
    TscScript* OwnerScript;

private:
    TscCustomVariable* FindMemberFrom(const String& name, Integer depth) const;
    void DeclarePublishedProperties();
    TscMethodHelper* AddMember(TscMethodHelper* member, const TscCallHandlerEx& handler);
};

// A property member: published ones are read and written through the object model,
// the others through the module's handlers. Reading a property of nil gives Null;
// writing one raises.
class TscPropertyHelper : public TscCustomHelper {
    TALO_CLASS(TscPropertyHelper, TscCustomHelper)
public:
    using TscCustomHelper::TscCustomHelper;

    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;

    TClass HostClass = nullptr;
    bool Published = false;
    TscReadHandler ReadHandler;
    TscWriteHandler WriteHandler;

private:
    Variant ReadPublished(TObject* instance, const TPropInfo* prop) const;
    void WritePublished(TObject* instance, const TPropInfo* prop, const Variant& value) const;
};

// A component of a registered form; its value is the component (nil once it is freed).
class TscComponentHelper : public TscCustomHelper {
    TALO_CLASS(TscComponentHelper, TscCustomHelper)
public:
    explicit TscComponentHelper(TComponent* component);

    Variant ReadValue() override;

    Cardinal HeldComponent;   // the component's handle
};

// An event property member. Reading gives ''. Writing the text "0" clears the event;
// any other text names a procedure of the script, which a bridge of EventClass then
// connects to the object's event ("Event handler must be a procedure" otherwise).
class TscEventHelper : public TscCustomHelper {
    TALO_CLASS(TscEventHelper, TscCustomHelper)
public:
    TscEventHelper(const String& name, TClass eventClass);

    Variant ReadValue() override;
    void WriteValue(const Variant& value) override;

    TClass HostClass = nullptr;
    TClass EventClass;
};

class TscScript;

// Whether a host class is base or derives from it as the script sees the classes: through
// the host's own ancestors, or through the ancestor a class record of the script names
// (the classes module registers TStrings under TPersistent, as the framework derives
// it), and so on from there.
bool ScriptClassDerives(const TscScript* script, TClass cls, TClass base);

// Raises EInvalidCast naming both classes when instance is not of the class a member was
// declared under (as the script sees the classes): a handler never works on an object of
// another class. Nothing happens for nil or without a declaring class.
void CheckMemberInstance(const TscScript* script, const TObject* instance, TClass hostClass,
                         const String& member);

// The object a script value refers to: a live handle in an integer value; nullptr for
// nil, a freed or unknown handle, a class token and every other kind of value.
TObject* ScriptObjectOf(const Variant& value);
// The class record whose token the value is; nullptr for every other value.
TscClassVariable* ScriptClassToken(const Variant& value);
