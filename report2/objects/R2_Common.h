// The roots of the report engine's classes and its process-wide registries:
//   TR2CustomComponent - every report object and page; lists, reads and writes its
//                        published properties by name, dotted names reaching into owned
//                        objects (Font.Name, LeftFrame.Width);
//   TR2CustomView      - the root of report objects;
//   TR2CustomReport    - the root of the report component, with what its dictionary and
//                        parser ask of it;
//   TR2CustomFunctionLibrary - functions that extend the report expression language,
//                        with the registry of libraries every report asks;
// and the registry of add-in object classes the object factory consults.
#pragma once

#include "platform/rtti/Component.h"

#include <memory>
#include <vector>

class TStringList;
class TStrings;
class Variant;
class TR2Dataset;
class TR2Parser;
class TR2Variables;

// The kind of a published property as the report engine sees it.
enum TR2PropertyKind : Byte {
    rpkUnsupported = 0,
    rpkInteger = 1,
    rpkSingle = 2,
    rpkDouble = 3,
    rpkExtended = 4,   // extended precision and comp
    rpkCurrency = 5,
    rpkChar = 6,
    rpkString = 7,
    rpkBoolean = 11,   // only GetPropertyInfo tells Booleans apart from enumerations
    rpkVariant = 12,
    rpkObject = 14,
    rpkEnumeration = 15,
};

// What GetPropertyInfo tells about one published property.
struct TR2PropertyInfo {
    String Name;               // as declared
    TClass ClassType = nullptr; // the declared class of an object property
    String TypeName;           // the type name of an enumeration ("Boolean", ...)
    Byte Kind = rpkUnsupported;
};

class TR2CustomComponent : public TPersistent {
    TALO_CLASS(TR2CustomComponent, TPersistent)
public:
    TR2CustomComponent() = default;

    // Obj is any object with published properties (the component or an object it
    // owns); descendants add names of their own in overrides and fall back to these.

    // Describes Obj's published property PropName (no dots; any letter case).
    virtual bool GetPropertyInfo(TPersistent* Obj, const String& PropName, TR2PropertyInfo& Info);
    // Appends the upper-cased names of Obj's data properties, sorted by name, with the
    // properties of the objects its object properties hold after them, dotted
    // (FONT, FONT.CHARSET, FONT.COLOR ...).
    virtual void GetPropertyList(TPersistent* Obj, TStrings* List);
    // Appends the upper-cased names of Obj's events.
    virtual void GetEventList(TPersistent* Obj, TStrings* List);
    // Reads a property, dotted names included: ordinals (Booleans too) as integers,
    // floats as floats, texts, variants, a TStrings property as its text (every line
    // followed by CR LF) and any other object as its handle. False, Value unchanged,
    // for an unknown name or a currency or unsupported property.
    virtual bool GetPropValue(TPersistent* Obj, const String& PropName, Variant& Value);
    // Writes a property: Booleans as 0 or 1, enumerations from the low byte, an object
    // from its handle (0 writes nil; any number that is not a live object of the
    // property's class raises EInvalidCast). False for an unknown name or a currency or
    // unsupported property. The platform's conversion errors pass to the caller.
    virtual bool SetPropValue(TPersistent* Obj, const String& PropName, const Variant& Value);
};

// The preview settings of a report.
TALO_ENUM(TR2PreviewZoom, pzDefault, pzPageWidth, pzOnePage, pzTwoPages);
// In the library's namespace: the report runtime's preview buttons have the same value names.
namespace r2 {
TALO_ENUM(TR2PreviewButton, pbZoom, pbLoad, pbSave, pbPrint, pbFind, pbPageSetup, pbExit, pbDesign, pbSaveToXLS);
} // namespace r2
using r2::TR2PreviewButton;
using TR2PreviewButtons = Set<TR2PreviewButton>;

class TR2CustomView : public TR2CustomComponent {
    TALO_CLASS(TR2CustomView, TR2CustomComponent)
};

// The report component's root. Its dictionary evaluates expressions with the report's
// parser and falls back to the report's variables; the report resolves field references.
class TR2CustomReport : public TComponent {
    TALO_CLASS(TR2CustomReport, TComponent)
public:
    explicit TR2CustomReport(TComponent* AOwner) : TComponent(AOwner) {}

    virtual TR2Parser* GetParser() = 0;
    virtual TR2Variables* GetVariables() = 0;
    // The dataset and field a field reference names (Customers.Name, "Name"), from the
    // dataset of the band being printed; false when it names no field of a dataset.
    virtual bool ResolveFieldReference(const String& Reference, TR2Dataset*& DataSet, String& FieldName) = 0;

    // Set while the dictionary evaluates one of its expressions.
    bool InDictionaryExpression = false;
    // The run is to stop.
    bool Terminated = false;
};

// A description of a function for report authors.
struct TR2FunctionDesc {
    String FuncName;
    String Category;
    String Description;   // signature, "|", explanation
    String ParamTypes;    // a letter per parameter: S text, N number, D date, B Boolean, E/V any
};

class TR2CustomFunctionLibrary : public TObject {
    TALO_CLASS(TR2CustomFunctionLibrary, TObject)
public:
    TR2CustomFunctionLibrary();
    ~TR2CustomFunctionLibrary() override;

    // Computes the function when the library has it: the report's function handler asks
    // every registered library in turn. Params hold the arguments' source texts (the
    // parser evaluates them); DoFunction gets a copy of them.
    virtual bool OnFunction(TR2Parser* Parser, const String& FuncName, Variant& Result,
                            const std::vector<Variant>& Params);
    void AddFunctionDesc(const String& FuncName, const String& Category, const String& Description,
                         const String& ParamTypes);
    void ClearFunctionDescs();

    // The names the library answers (upper case); a name's index is its function number.
    TStringList* GetFunctionNames() const { return functionNames_.get(); }
    const std::vector<std::unique_ptr<TR2FunctionDesc>>& GetFunctionDescs() const { return functionDescs_; }

protected:
    virtual void DoFunction(Integer FNo, TR2Parser* Parser, Variant& Result, std::vector<Variant>& Params) = 0;

private:
    std::vector<std::unique_ptr<TR2FunctionDesc>> functionDescs_;
    std::unique_ptr<TStringList> functionNames_;
};

// The registered function libraries: one instance per class, in registration order.
Integer FunctionLibraryCount();
// Nil outside 0 .. count - 1.
TR2CustomFunctionLibrary* GetFunctionLibrary(Integer Index);
// Offers a call to the registered libraries in turn; false when none has the function.
bool CallLibraryFunction(TR2Parser* Parser, const String& FuncName, Variant& Result,
                         const std::vector<Variant>& Params);
// Makes one instance of the class (nothing when one of that class name is registered).
void AddFunctionLibrary(TClass LibraryClass);
// Frees the instance of that class name (nothing when none is registered).
void RemoveFunctionLibrary(TClass LibraryClass);

// Report object classes from add-ins, stored in report files by class name. The count
// is -1 while none was ever registered; a class outside the range is nil.
Integer AddInObjectCount();
TClass GetAddInObject(Integer Index);
void RegisterAddInObject(TClass ViewClass);

// The engine's shut-down: frees the add-in registry and the function libraries.
void FreeCommonRegistries();
