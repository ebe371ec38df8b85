// The exception classes of the runtime. Every failure is raised as an exception that
// carries a message text and a help context; the classes and their default messages are
// the framework's. Each class has class metadata like the objects' (name and parent,
// Exception's parent being TObject, no factory), so that code holding a caught exception
// can ask its class and whether that class descends from another one by class reference.
#pragma once

#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(String message) : message_(std::move(message)) {}
    // The message made by Format: `throw EConvertError("'%s' is not valid", {text});`
    Exception(const String& fmt, std::initializer_list<TVarRec> args) : message_(Format(fmt, args)) {}
    ~Exception() override = default;

    const String& Message() const { return message_; }
    void SetMessage(const String& message) { message_ = message; }
    // The help topic of the failure; 0 when it has none.
    Integer HelpContext() const { return helpContext_; }
    void SetHelpContext(Integer helpContext) { helpContext_ = helpContext; }
    const char* what() const noexcept override { return message_.c_str(); }

    static TClass StaticClass();
    // The class of the exception as raised (the most derived class with metadata).
    virtual TClass ClassType() const { return StaticClass(); }
    // The class name, for the error box and for logs.
    const char* ClassName() const { return ClassType()->Name; }
    bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }

private:
    String message_;
    Integer helpContext_ = 0;
};

// Gives an exception class its metadata; put it first in the body of an exception class
// written out by hand (TALO_EXCEPTION does it for the others). It leaves the class body
// in the `private:` section.
#define TALO_EXCEPTION_CLASS(Name, Base)                                        \
public:                                                                         \
    using inherited = Base;                                                     \
    static TClass StaticClass()                                                 \
    {                                                                           \
        static TClassInfo info{#Name, Base::StaticClass(), nullptr, nullptr,    \
                               Integer(sizeof(Name))};                          \
        return &info;                                                           \
    }                                                                           \
    TClass ClassType() const override { return StaticClass(); }                 \
                                                                                \
private:

// Declares an exception class with the framework's default message (empty: none).
#define TALO_EXCEPTION(Name, Base, DefaultMessage)                              \
    class Name : public Base {                                                  \
        TALO_EXCEPTION_CLASS(Name, Base)                                        \
    public:                                                                     \
        Name() : Base(String(DefaultMessage)) {}                                \
        explicit Name(String message) : Base(std::move(message)) {}             \
        Name(const String& fmt, std::initializer_list<TVarRec> args)            \
            : Base(fmt, args) {}                                                \
    }

TALO_EXCEPTION(EAbort, Exception, "Operation aborted");
TALO_EXCEPTION(EHeapException, Exception, "");
TALO_EXCEPTION(EOutOfMemory, EHeapException, "Out of memory");
TALO_EXCEPTION(EInvalidPointer, EHeapException, "Invalid pointer operation");
TALO_EXCEPTION(EInOutError, Exception, "I/O error");
TALO_EXCEPTION(EExternal, Exception, "External exception");
TALO_EXCEPTION(EIntError, EExternal, "Integer error");
TALO_EXCEPTION(EDivByZero, EIntError, "Division by zero");
TALO_EXCEPTION(ERangeError, EIntError, "Range check error");
TALO_EXCEPTION(EIntOverflow, EIntError, "Integer overflow");
TALO_EXCEPTION(EMathError, EExternal, "Floating point error");
TALO_EXCEPTION(EInvalidOp, EMathError, "Invalid floating point operation");
TALO_EXCEPTION(EZeroDivide, EMathError, "Floating point division by zero");
TALO_EXCEPTION(EOverflow, EMathError, "Floating point overflow");
TALO_EXCEPTION(EUnderflow, EMathError, "Floating point underflow");
TALO_EXCEPTION(EAccessViolation, EExternal, "Access violation");
TALO_EXCEPTION(EInvalidCast, Exception, "Invalid class typecast");
TALO_EXCEPTION(EConvertError, Exception, "");
TALO_EXCEPTION(EVariantError, Exception, "Invalid variant operation");
TALO_EXCEPTION(EAssertionFailed, Exception, "Assertion failed");
TALO_EXCEPTION(EOSError, Exception, "A call to an OS function failed");
TALO_EXCEPTION(EIntfCastError, Exception, "Interface not supported");
TALO_EXCEPTION(EAbstractError, Exception, "Abstract Error");
TALO_EXCEPTION(EPrivilege, EExternal, "Privileged instruction");
TALO_EXCEPTION(EControlC, EExternal, "Control-C hit");
TALO_EXCEPTION(EExternalException, EExternal, "External exception");
TALO_EXCEPTION(EPropReadOnly, Exception, "Property is read-only");
TALO_EXCEPTION(EPropWriteOnly, Exception, "Property is write-only");
TALO_EXCEPTION(EInvalidContainer, Exception, "Invalid container");
TALO_EXCEPTION(EInvalidInsert, Exception, "Cannot insert here");
TALO_EXCEPTION(EPackageError, Exception, "");

TALO_EXCEPTION(EStreamError, Exception, "");
TALO_EXCEPTION(EFCreateError, EStreamError, "");
TALO_EXCEPTION(EFOpenError, EStreamError, "");
TALO_EXCEPTION(EFilerError, EStreamError, "");
TALO_EXCEPTION(EReadError, EFilerError, "Stream read error");
TALO_EXCEPTION(EWriteError, EFilerError, "Stream write error");
TALO_EXCEPTION(EClassNotFound, EFilerError, "");
TALO_EXCEPTION(EMethodNotFound, EFilerError, "");
TALO_EXCEPTION(EInvalidImage, EFilerError, "Invalid stream format");
TALO_EXCEPTION(EResNotFound, Exception, "");
TALO_EXCEPTION(EListError, Exception, "");
TALO_EXCEPTION(EBitsError, Exception, "Bits index out of range");
TALO_EXCEPTION(EStringListError, Exception, "");
TALO_EXCEPTION(EComponentError, Exception, "");
TALO_EXCEPTION(EParserError, Exception, "");
TALO_EXCEPTION(EOutOfResources, EOutOfMemory, "Out of system resources");
TALO_EXCEPTION(EInvalidOperation, Exception, "");
TALO_EXCEPTION(EThread, Exception, "");

TALO_EXCEPTION(EDatabaseError, Exception, "");
TALO_EXCEPTION(ERegistryException, Exception, "");
TALO_EXCEPTION(EOleError, Exception, "");
TALO_EXCEPTION(EOleSysError, EOleError, "");
TALO_EXCEPTION(EOleException, EOleSysError, "");
TALO_EXCEPTION(EPrinter, Exception, "");
TALO_EXCEPTION(EInvalidGraphic, Exception, "");
TALO_EXCEPTION(EInvalidGraphicOperation, Exception, "");
TALO_EXCEPTION(EMenuError, Exception, "");

// Raises EAbort: the "silent" exception the message loop swallows.
[[noreturn]] void Abort();
// Raises EOutOfMemory with its default message.
[[noreturn]] void OutOfMemoryError();
