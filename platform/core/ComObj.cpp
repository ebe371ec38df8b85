/*
 * Keeps a process-wide table of automation classes and calls members of automation objects by
 * name. CreateOleObject finds a factory in the table and runs it, and DispatchInvoke takes an
 * object out of a Variant, turns the member name into an id and then invokes that id. Failed
 * lookups and calls end in RaiseOleError, which turns the code into an exception. SimpleDispatch
 * is the receiving side: it answers both steps from its member list, where the id is the position.
 * The class table is shared between threads and guarded by its mutex.
 */
#include "platform/core/ComObj.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <mutex>

namespace {

struct OleClass {
    String Name;
    plat::OleClassFactory Factory;
};

// The lock guards classes. Names in it are unique regardless of case, because registering a known
// name replaces its factory.
struct OleClassTable {
    std::mutex lock;
    std::vector<OleClass> classes;
};

OleClassTable& OleClasses()
{
    // Built on first use, so a class can be registered from another file's static initialiser.
    static OleClassTable table;
    return table;
}

} // namespace

Variant VarFromDispatch(IDispatchPtr disp)
{
    Variant v;
    v.SetInterface(varDispatch, std::move(disp));
    return v;
}

IDispatch* VarToDispatch(const Variant& v)
{
    return v.Type() == varDispatch ? dynamic_cast<IDispatch*>(v.CustomData()) : nullptr;
}

IDispatchPtr CreateOleObject(const String& className)
{
    plat::OleClassFactory factory;
    {
        // The factory is copied under the lock but run after its release, so a factory may itself
        // create or register classes without deadlocking on this mutex.
        OleClassTable& t = OleClasses();
        std::lock_guard guard(t.lock);
        for (const OleClass& c : t.classes)
            if (SameText(c.Name, className))
                factory = c.Factory;
    }
    IDispatchPtr disp = factory ? factory() : nullptr;
    // A factory that returns nullptr is reported in the same way as an unknown class name.
    if (!disp)
        throw EOleSysError(SysErrorMessage(Cardinal(CO_E_CLASSSTRING)));
    return disp;
}

namespace plat {

void RegisterOleClass(const String& className, OleClassFactory factory)
{
    OleClassTable& t = OleClasses();
    std::lock_guard guard(t.lock);
    for (OleClass& c : t.classes) {
        if (SameText(c.Name, className)) {
            c.Factory = std::move(factory);
            return;
        }
    }
    t.classes.push_back(OleClass{className, std::move(factory)});
}

void UnregisterOleClass(const String& className)
{
    OleClassTable& t = OleClasses();
    std::lock_guard guard(t.lock);
    std::erase_if(t.classes, [&](const OleClass& c) { return SameText(c.Name, className); });
}

void RaiseOleError(HRESULT code, const String& name, const EXCEPINFO* info)
{
    // The code goes through Cardinal before it is widened, so a negative HRESULT is not
    // sign-extended to sixteen digits.
    String message = "OLE error " + IntToHex(Int64(Cardinal(code)), 8) + ": " + name + ": " +
                     SysErrorMessage(Cardinal(code));
    if (info) {
        if (!info->Source.empty())
            message += "\r\nSource        ::  " + info->Source;
        if (!info->Description.empty())
            message += "\r\nDescription ::  " + info->Description;
        if (!info->HelpFile.empty())
            message += "\r\nHelp File     ::  " + info->HelpFile;
    }
    throw EOleError(message);
}

Variant DispatchInvoke(const Variant& disp, const String& name, Word flags, std::span<const Variant> args,
                       bool wantResult)
{
    IDispatch* object = VarToDispatch(disp);
    if (!object)
        throw EVariantTypeCastError("Invalid variant type conversion: " + VarTypeAsText(disp.Type()) +
                                    " is no automation object");
    DISPID id = DISPID_UNKNOWN;
    const HRESULT found = object->GetIDsOfNames(AnsiToWide(name), id);
    if (found != S_OK)
        RaiseOleError(found, name);

    // Automation takes the arguments last first.
    std::vector<Variant> reversed(args.rbegin(), args.rend());
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    static constexpr DISPID kPutId[] = {DISPID_PROPERTYPUT};
    // DISPPARAMS holds views, so reversed and kPutId must outlive the Invoke call. After the
    // reversal a put's value is the first argument, where the named one belongs.
    DISPPARAMS params{reversed, put ? std::span<const DISPID>(kPutId) : std::span<const DISPID>()};
    Variant result = Null();
    EXCEPINFO info;
    const HRESULT hr = object->Invoke(id, flags, params, wantResult && !put ? &result : nullptr, &info);
    if (hr != S_OK)
        RaiseOleError(hr, name, &info);
    return result;
}

// ---------------------------------------------------------------------------------------
// SimpleDispatch

SimpleDispatch& SimpleDispatch::AddProperty(const String& name, Getter get, Setter set)
{
    // The empty Call marks this member as a property; Invoke relies on that to tell it from a
    // method.
    members_.push_back(Member{name, std::move(get), std::move(set), nullptr});
    return *this;
}

SimpleDispatch& SimpleDispatch::AddMethod(const String& name, Method method)
{
    members_.push_back(Member{name, nullptr, nullptr, std::move(method)});
    return *this;
}

// The id is the index plus one. Members are only appended, so an id stays valid; of two members
// with the same name the first is found.
HRESULT SimpleDispatch::GetIDsOfNames(const WideString& name, DISPID& dispId)
{
    const String text = WideToAnsi(name);
    for (size_t i = 0; i < members_.size(); ++i) {
        if (SameText(members_[i].Name, text)) {
            dispId = DISPID(i + 1);
            return S_OK;
        }
    }
    dispId = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT SimpleDispatch::Invoke(DISPID dispId, Word flags, const DISPPARAMS& params, Variant* result,
                               EXCEPINFO* excepInfo)
{
    if (dispId < 1 || size_t(dispId) > members_.size())
        return DISP_E_MEMBERNOTFOUND;
    const Member& m = members_[size_t(dispId - 1)];
    // Puts the arguments back in written order: 3, 2 arrives and the member sees 2, 3.
    const std::vector<Variant> args(params.Args.rbegin(), params.Args.rend());
    try {
        Variant value = Null();
        // Tested before the method case, so a put on a method, which has no setter, ends in
        // DISP_E_MEMBERNOTFOUND.
        if (flags & DISPATCH_PROPERTYPUT) {
            if (!m.Set)
                return DISP_E_MEMBERNOTFOUND;
            if (args.size() != 1 || params.NamedArgs.size() != 1 || params.NamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_BADPARAMCOUNT;
            m.Set(args[0]);
        } else if (m.Call) {
            if (!(flags & DISPATCH_METHOD))
                return DISP_E_MEMBERNOTFOUND;
            value = m.Call(args);
        } else {
            if (!args.empty())
                return DISP_E_BADPARAMCOUNT;
            value = m.Get();
        }
        if (result)
            *result = value;
        return S_OK;
    } catch (const Exception& e) {
        if (excepInfo)
            *excepInfo = EXCEPINFO{ClassName, e.Message(), String()};
        return DISP_E_EXCEPTION;
    }
}

} // namespace plat
