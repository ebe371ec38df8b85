/*
 * Gives scripts the unit SysUtils: small handlers that read a call's arguments and leave the
 * answer in a Variant, and one registration routine that ties them to the names scripts use. An
 * exception reaches a script as a TPasInterpreterException wrapped around a native one; the
 * constructors build that wrapper, and the property handlers read and change it. The routines
 * about the exception in progress ask TPasHandledException for it. The larger groups of routines
 * come from SysUtilsRoutines.h and are registered in between the ones defined here.
 */
#include "interp/units/SysUtils.h"

#include "interp/ScriptExceptions.h"
#include "interp/units/SysUtilsRoutines.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/core/SysError.h"
#include "platform/ui/WinApi.h"

using namespace pasunit;

namespace {

// ---- Exception ----

// The script's object of a new exception of the class Exception.
Variant NewException(const String& message, Integer helpContext = 0)
{
    // The help context must be set before make_exception_ptr, which copies e: a later change to e
    // would not reach the script's object.
    Exception e(message);
    e.SetHelpContext(helpContext);
    return ObjectToVariant(new TPasInterpreterException(std::make_exception_ptr(e)));
}

// The platform has no numbered string resources: every number is unknown, and an
// unknown number gives the empty text.
String ResourceString(Integer) { return String(); }

// A constructor is registered as a getter on the class, so the new object is simply its result. No
// help context is given here, which leaves it 0.
void Create(Variant& v, TPasInterpreterArgs& a) { v = NewException(TextArg(a, 0)); }
// The number is read but cannot change the outcome: CreateRes(5) and CreateRes(900) both make an
// exception with an empty message.
void CreateRes(Variant& v, TPasInterpreterArgs& a) { v = NewException(ResourceString(IntArg(a, 0))); }
void CreateHelp(Variant& v, TPasInterpreterArgs& a) { v = NewException(TextArg(a, 0), IntArg(a, 1)); }
void CreateResHelp(Variant& v, TPasInterpreterArgs& a)
{
    v = NewException(ResourceString(IntArg(a, 0)), IntArg(a, 1));
}
void CreateFmt(Variant&, TPasInterpreterArgs&) { NotImplemented("Exception.CreateFmt"); }
void CreateResFmt(Variant&, TPasInterpreterArgs&) { NotImplemented("Exception.CreateResFmt"); }
void CreateFmtHelp(Variant&, TPasInterpreterArgs&) { NotImplemented("Exception.CreateFmtHelp"); }
void CreateResFmtHelp(Variant&, TPasInterpreterArgs&) { NotImplemented("Exception.CreateResFmtHelp"); }

void GetHelpContext(Variant& v, TPasInterpreterArgs& a) { v = Self<TPasInterpreterException>(a).HelpContext; }
// In a setter v is the value being assigned, not a result, hence the const reference; the object
// comes from the arguments through Self.
void SetHelpContext(const Variant& v, TPasInterpreterArgs& a)
{
    Self<TPasInterpreterException>(a).HelpContext = v.AsInteger();
}
void GetMessage(Variant& v, TPasInterpreterArgs& a) { v = Self<TPasInterpreterException>(a).Message; }
void SetMessage(const Variant& v, TPasInterpreterArgs& a)
{
    Self<TPasInterpreterException>(a).Message = v.AsString();
}

// ---- the exception being handled ----

void ExceptObject(Variant& v, TPasInterpreterArgs&)
{
    // Outside a handler there is no current exception, and the script gets nil instead of an
    // object.
    TPasHandledException* handled = TPasHandledException::Current();
    v = ObjectToVariant(handled ? handled->Object() : nullptr);
}

void ExceptAddr(Variant& v, TPasInterpreterArgs&)
{
    TPasHandledException* handled = TPasHandledException::Current();
    // The address of the native exception object serves as the answer. PointerToVariant takes a
    // pointer to non-const data, hence the cast; nothing is written through it here.
    v = PointerToVariant(handled ? const_cast<Exception*>(&handled->Native()) : nullptr);
}

// The text that describes an exception object: its class, the program and its message
// (this platform has no code addresses to name).
String ExceptionText(const TObject* obj)
{
    // With nil the text is empty, so ExceptionErrorMessage answers 0 for it whatever the size.
    if (!obj)
        return String();
    String message;
    // An object of another class has no message to read; its text then ends after the line with
    // the class and the program.
    if (const auto* held = dynamic_cast<const TPasInterpreterException*>(obj))
        message = held->Message;
    // A full stop is added only after a character that sorts above '.': "Disk full" becomes "Disk
    // full.", while "Done." and "Stop!" stay as they are. The cast to Byte makes characters from
    // 128 up count as above it too, even where char is signed.
    if (!message.empty() && Byte(message.back()) > '.')
        message += '.';
    // ParamStr(0) is the program's path, cut to its file name. The message, if there is one,
    // starts on a second line.
    return "Exception " + obj->ClassName() + " in module " + ExtractFileName(ParamStr(0)) + ".\n" + message;
}

// The text goes to a buffer of Size characters with its terminator; the characters
// placed are counted.
void ExceptionErrorMessage(Variant& v, TPasInterpreterArgs& a)
{
    const String text = ExceptionText(ObjectArg(a, 0));
    const Integer size = IntArg(a, 3);
    // One place is kept for the terminator: a text of 50 characters counts 19 for a size of 20 and
    // 50 for a size of 100. A size of 0 or less counts 0, never a negative number.
    v = size <= 0 ? 0 : Min(::Length(text), size - 1);
}

void ShowException(Variant&, TPasInterpreterArgs& a)
{
    const String text = ExceptionText(ObjectArg(a, 0));
    MessageBox(nullptr, text.c_str(), "Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

// The handler's name differs from the platform's Abort, so the unqualified call inside it still
// finds the platform routine.
void AbortRoutine(Variant&, TPasInterpreterArgs&) { Abort(); }
void OutOfMemory(Variant&, TPasInterpreterArgs&) { OutOfMemoryError(); }
void BeepRoutine(Variant&, TPasInterpreterArgs&) { MessageBeep(0); }

// ---- packages and system errors ----

// The platform loads no packages, so none can be loaded and no handle names one.
void LoadPackage(Variant&, TPasInterpreterArgs& a)
{
    throw EPackageError("Can't load package %s: packages are not supported", {TextArg(a, 0)});
}
void UnloadPackage(Variant&, TPasInterpreterArgs& a)
{
    throw EPackageError("Invalid package handle %d: no package is loaded", {IntArg(a, 0)});
}
void RaiseLastWin32Error(Variant&, TPasInterpreterArgs&) { RaiseLastOSError(); }
void Win32CheckRoutine(Variant& v, TPasInterpreterArgs& a) { v = Win32Check(BoolArg(a, 0)); }

} // namespace

void RegisterSysUtilsAdapter(TPasInterpreterAdapter& Adapter)
{
    TUnitRegistrar r(Adapter, "SysUtils");
    const TClass exception = Exception::StaticClass();
    r.Class(exception, "Exception");
    // The last number is how many arguments the script passes, and it must cover the highest index
    // the handler reads. Properties such as HelpContext give none.
    r.Get(exception, "Create", &Create, 1);
    r.Get(exception, "CreateFmt", &CreateFmt, 2);
    r.Get(exception, "CreateRes", &CreateRes, 1);
    r.Get(exception, "CreateResFmt", &CreateResFmt, 2);
    r.Get(exception, "CreateHelp", &CreateHelp, 2);
    r.Get(exception, "CreateFmtHelp", &CreateFmtHelp, 3);
    r.Get(exception, "CreateResHelp", &CreateResHelp, 2);
    r.Get(exception, "CreateResFmtHelp", &CreateResFmtHelp, 3);
    r.Get(exception, "HelpContext", &GetHelpContext);
    r.Set(exception, "HelpContext", &SetHelpContext);
    r.Get(exception, "Message", &GetMessage);
    r.Set(exception, "Message", &SetMessage);

    // These classes bring no members of their own here; constructors and properties are registered
    // on Exception alone. A new exception class needs an entry in this list before scripts can
    // name it.
    const TClass classes[] = {
        EAbort::StaticClass(),           EOutOfMemory::StaticClass(),      EInOutError::StaticClass(),
        EIntError::StaticClass(),        EDivByZero::StaticClass(),        ERangeError::StaticClass(),
        EIntOverflow::StaticClass(),     EMathError::StaticClass(),        EInvalidOp::StaticClass(),
        EZeroDivide::StaticClass(),      EOverflow::StaticClass(),         EUnderflow::StaticClass(),
        EInvalidPointer::StaticClass(),  EInvalidCast::StaticClass(),      EConvertError::StaticClass(),
        EAccessViolation::StaticClass(), EPrivilege::StaticClass(),        EControlC::StaticClass(),
        EVariantError::StaticClass(),    EPropReadOnly::StaticClass(),     EPropWriteOnly::StaticClass(),
        EExternalException::StaticClass(), EAssertionFailed::StaticClass(), EAbstractError::StaticClass(),
        EIntfCastError::StaticClass(),   EInvalidContainer::StaticClass(), EInvalidInsert::StaticClass(),
        EPackageError::StaticClass(),    EOSError::StaticClass(),
    };
    for (TClass cls : classes)
        r.Class(cls, cls->Name);

    // The groups and the single routines below keep the unit's order, which is why the double-byte
    // group comes later, between Beep and LoadPackage.
    RegisterSysUtilsStrings(r);
    RegisterSysUtilsFiles(r);
    RegisterSysUtilsBuffers(r);
    RegisterSysUtilsFormatting(r);
    r.Function("ExceptObject", &ExceptObject);
    r.Function("ExceptAddr", &ExceptAddr);
    r.Function("ExceptionErrorMessage", &ExceptionErrorMessage, 4);
    r.Function("ShowException", &ShowException, 2);
    r.Function("Abort", &AbortRoutine);
    r.Function("OutOfMemoryError", &OutOfMemory);
    r.Function("Beep", &BeepRoutine);
    RegisterSysUtilsMultiByte(r);
    r.Function("LoadPackage", &LoadPackage, 1);
    r.Function("UnloadPackage", &UnloadPackage, 1);
    r.Function("RaiseLastWin32Error", &RaiseLastWin32Error);
    r.Function("Win32Check", &Win32CheckRoutine, 1);

    // The values are the platform's own constants, so a mode or attribute a script passes means
    // the same to the file routines.
    const std::pair<const char*, Integer> constants[] = {
        {"fmOpenRead", fmOpenRead},           {"fmOpenWrite", fmOpenWrite},
        {"fmOpenReadWrite", fmOpenReadWrite}, {"fmShareCompat", fmShareCompat},
        {"fmShareExclusive", fmShareExclusive}, {"fmShareDenyWrite", fmShareDenyWrite},
        {"fmShareDenyRead", fmShareDenyRead}, {"fmShareDenyNone", fmShareDenyNone},
        {"faReadOnly", faReadOnly},           {"faHidden", faHidden},
        {"faSysFile", faSysFile},             {"faVolumeID", faVolumeID},
        {"faDirectory", faDirectory},         {"faArchive", faArchive},
        {"faAnyFile", faAnyFile},
    };
    for (const auto& [name, value] : constants)
        r.Const(name, value);
    // This one takes the adapter and not the registrar, because it adds a record type and names
    // the unit itself.
    RegisterSearchRec(Adapter);
}
