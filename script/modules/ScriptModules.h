// The registration modules of the host's classes, in the order they register into a
// script after the built-in functions: INI files, the framework's base classes, dialogs,
// graphics, forms. Each is the class TFunctions of its unit, told apart by the unit's
// namespace (sc_iinirtti, sc_iclassesrtti, sc_idialogsrtti, sc_igraphicsrtti,
// sc_iformsrtti). Each declares, when a script instantiates its modules, the host's
// constants, enumerations, classes with the members their published properties do not
// cover, and global objects and functions, and carries out the members' calls on the
// host objects (dispatched on the class that declared the member, then on the member's
// name in upper case; an unknown member gives 0 and writes nothing).
#pragma once

#include "script/Script.h"

// TCustomIniFile, TIniFile, TMemIniFile, and storing string lists in sections.
namespace sc_iinirtti {
class TFunctions : public TscRTTIModule {
    TALO_CLASS(TFunctions, TscRTTIModule)
public:
    explicit TFunctions(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
};
} // namespace sc_iinirtti

// TObject, TPersistent, collections, lists, string lists, streams, TComponent and the
// script XML classes, the file-mode and seek-origin constants.
namespace sc_iclassesrtti {
class TFunctions : public TscRTTIModule {
    TALO_CLASS(TFunctions, TscRTTIModule)
public:
    explicit TFunctions(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
    void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

// Assign between the framework's string lists and the lists of lines of a library above
// this one (the report's wide lists), which cannot be named here: the library fills
// the slot at start-up with a function that copies Source into Dest and answers false
// for a pair it does not know.
using TAssignLines = bool (*)(TObject* Dest, TObject* Source);
extern TAssignLines AssignLines;

// Free of an object the script made, asked of a library above this one before it frees:
// the library fills the slot at start-up with a function that raises when one of its
// objects is in use where a script cannot see it (a report object during its report's
// run).
using TRefuseFree = void (*)(TObject* Instance);
extern TRefuseFree RefuseFree;
} // namespace sc_iclassesrtti

// The common dialogs and MessageDlg, InputBox, InputQuery.
namespace sc_idialogsrtti {
class TFunctions : public TscRTTIModule {
    TALO_CLASS(TFunctions, TscRTTIModule)
public:
    explicit TFunctions(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
};
} // namespace sc_idialogsrtti

// Fonts, pens, brushes, canvases, graphics, pictures, bitmaps and metafiles, the colour
// constants and the enumerations of font, pen and brush properties.
namespace sc_igraphicsrtti {
class TFunctions : public TscRTTIModule {
    TALO_CLASS(TFunctions, TscRTTIModule)
public:
    explicit TFunctions(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
    void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};
} // namespace sc_igraphicsrtti

// Controls, forms and the application object, their events, the modal-result, cursor,
// border-style, alignment and virtual-key constants.
namespace sc_iformsrtti {
class TFunctions : public TscRTTIModule {
    TALO_CLASS(TFunctions, TscRTTIModule)
public:
    explicit TFunctions(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
    void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};
} // namespace sc_iformsrtti

// This library's start-up: the modules join the script engine's module list.
void InitializeScriptModules();
void FinalizeScriptModules();
