// Automation objects: members called by name at run time through IDispatch
// (GetIDsOfNames, then Invoke with the member's dispatch id), the way scripts use them.
// The platform has no system-wide automation server; its stand-in is a registry of
// automation classes by class name that CreateOleObject creates from, filled by the host
// or by tests (plat::RegisterOleClass), and SimpleDispatch, an automation object whose
// members are a table of getters, setters and methods.
//
// A dispatch object travels in a Variant of kind varDispatch (VarFromDispatch); the
// copies of the Variant share it, and it is freed with the last one.
//
// Calling a member late-bound by name, as an interpreter does:
//
//     Variant calc = VarFromDispatch(CreateOleObject("Test.Calc"));
//     Variant sum = plat::DispatchInvoke(calc, "Add", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
//                                        {Variant(2), Variant(3)}, true);
//     plat::DispatchInvoke(calc, "Value", DISPATCH_PROPERTYPUT, {Variant(5)}, false);
#pragma once

#include "platform/core/SysError.h"
#include "platform/core/Variant.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

// Invoke's call kinds, combinable (a read of a name that may be a method or a property
// passes both DISPATCH_METHOD and DISPATCH_PROPERTYGET).
enum : Word { DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4 };

using DISPID = Integer;
// The id GetIDsOfNames gives for a name the object does not know.
constexpr DISPID DISPID_UNKNOWN = -1;
// The named id of the value a property put stores.
constexpr DISPID DISPID_PROPERTYPUT = -3;

// What a member that failed with DISP_E_EXCEPTION reports about the failure.
struct EXCEPINFO {
    String Source;
    String Description;
    String HelpFile;
};

// Invoke's arguments, in reverse order (the last written argument first), as automation
// passes them; NamedArgs holds the ids of the named ones, which come first in Args (a
// property put names its value DISPID_PROPERTYPUT).
struct DISPPARAMS {
    std::span<const Variant> Args;
    std::span<const DISPID> NamedArgs;
};

// An automation object.
class IDispatch : public TCustomVarData {
public:
    // S_OK and the member's id, or DISP_E_UNKNOWNNAME and DISPID_UNKNOWN. Names compare
    // without regard to case.
    virtual HRESULT GetIDsOfNames(const WideString& name, DISPID& dispId) = 0;
    // Runs the member: S_OK, or an error code (DISP_E_MEMBERNOTFOUND,
    // DISP_E_BADPARAMCOUNT, DISP_E_TYPEMISMATCH, DISP_E_EXCEPTION with excepInfo filled).
    // result may be nullptr when the caller wants no result.
    virtual HRESULT Invoke(DISPID dispId, Word flags, const DISPPARAMS& params, Variant* result,
                           EXCEPINFO* excepInfo) = 0;
};
using IDispatchPtr = std::shared_ptr<IDispatch>;

// A Variant of kind varDispatch holding the object (nullptr gives an empty dispatch
// value).
Variant VarFromDispatch(IDispatchPtr disp);
// The object of a varDispatch Variant (it lives as long as a copy of the Variant does);
// nullptr for every other value.
IDispatch* VarToDispatch(const Variant& v);

// A new object of the automation class registered under the name (compared without
// regard to case); EOleSysError "Invalid class string" for an unknown name.
IDispatchPtr CreateOleObject(const String& className);

namespace plat {

using OleClassFactory = std::function<IDispatchPtr()>;
// Registers (or replaces) the automation class of that name; unregistering an unknown
// name does nothing.
void RegisterOleClass(const String& className, OleClassFactory factory);
void UnregisterOleClass(const String& className);

// Raises EOleError "OLE error <code as 8 hexadecimal digits>: <name>: <the code's text>",
// followed by the non-empty parts of info, each on a line of its own ("Source        ::  ",
// "Description ::  ", "Help File     ::  ").
[[noreturn]] void RaiseOleError(HRESULT code, const String& name, const EXCEPINFO* info = nullptr);

// Calls the member name of the dispatch object in disp (EVariantTypeCastError when disp
// holds none): the name is looked up first (an unknown name raises the OLE error of
// DISP_E_UNKNOWNNAME without invoking), the arguments go in written order; with
// DISPATCH_PROPERTYPUT the last argument is the value stored, passed as the named
// argument DISPID_PROPERTYPUT. The result is the member's when wantResult is set and the
// call is no put, else Null. A failing Invoke raises RaiseOleError.
Variant DispatchInvoke(const Variant& disp, const String& name, Word flags, std::span<const Variant> args,
                       bool wantResult);

// An automation object whose members are given as a table: properties with a getter and
// an optional setter, methods taking the arguments in written order. A property is read
// by DISPATCH_PROPERTYGET or DISPATCH_METHOD without arguments and written by
// DISPATCH_PROPERTYPUT; a method accepts DISPATCH_METHOD, with DISPATCH_PROPERTYGET or
// without. An Exception raised by a member comes back as DISP_E_EXCEPTION with its
// message as the description and ClassName as the source.
class SimpleDispatch : public IDispatch {
public:
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant& value)>;
    using Method = std::function<Variant(std::span<const Variant> args)>;

    explicit SimpleDispatch(String className) : ClassName(std::move(className)) {}

    SimpleDispatch& AddProperty(const String& name, Getter get, Setter set = nullptr);
    SimpleDispatch& AddMethod(const String& name, Method method);

    HRESULT GetIDsOfNames(const WideString& name, DISPID& dispId) override;
    HRESULT Invoke(DISPID dispId, Word flags, const DISPPARAMS& params, Variant* result,
                   EXCEPINFO* excepInfo) override;

    const String ClassName;

private:
    struct Member {
        String Name;
        Getter Get;
        Setter Set;
        Method Call;
    };
    std::vector<Member> members_;
};

} // namespace plat
