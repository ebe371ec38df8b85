// The registration modules of the host's classes, in the order they register into a
// script after the built-in functions: INI files, the framework's base classes, dialogs,
// graphics, forms. Each declares, when a script instantiates its modules, the host's
// constants, enumerations, classes with the members their published properties do not
// cover, and global objects and functions, and carries out the members' calls on the
// host objects (dispatched on the class that declared the member, then on the member's
// name in upper case; an unknown member gives 0 and writes nothing).
#pragma once

#include "script/Script.h"

// TCustomIniFile, TIniFile, TMemIniFile, and storing string lists in sections.
class TscIniModule : public TscRTTIModule {
    TALO_CLASS(TscIniModule, TscRTTIModule)
public:
    explicit TscIniModule(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
};

// TObject, TPersistent, collections, lists, string lists, streams, TComponent and the
// script XML classes, the file-mode and seek-origin constants.
class TscClassesModule : public TscRTTIModule {
    TALO_CLASS(TscClassesModule, TscRTTIModule)
public:
    explicit TscClassesModule(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
    void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

// The common dialogs and MessageDlg, InputBox, InputQuery.
class TscDialogsModule : public TscRTTIModule {
    TALO_CLASS(TscDialogsModule, TscRTTIModule)
public:
    explicit TscDialogsModule(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
};

// Fonts, pens, brushes, canvases, graphics, pictures, bitmaps and metafiles, the colour
// constants and the enumerations of font, pen and brush properties.
class TscGraphicsModule : public TscRTTIModule {
    TALO_CLASS(TscGraphicsModule, TscRTTIModule)
public:
    explicit TscGraphicsModule(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
    void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

// Controls, forms and the application object, their events, the modal-result, cursor,
// border-style, alignment and virtual-key constants.
class TscFormsModule : public TscRTTIModule {
    TALO_CLASS(TscFormsModule, TscRTTIModule)
public:
    explicit TscFormsModule(TscScript* script);

private:
    // The handlers of the members it declares.
    Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TscMethodHelper* Caller);
    Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
    void SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value);
};

// This library's start-up: the modules join the script engine's module list.
void InitializeScriptModules();
void FinalizeScriptModules();
