// Exceptions held by scripts: the variable of an "on E: EClass do" clause, or an
// exception a script unit makes for "raise". The object carries a copy of the
// exception's message and help context, which the script may read and change, and its
// class is the exception's class (so EConvertError objects answer InheritsFrom and the
// members registered for Exception as objects of that class would). Raising it throws
// the platform exception again, with the message and help context it has then, so native
// code up the stack catches it as usual.
#pragma once

#include "platform/core/Exceptions.h"

#include <exception>
#include <memory>

class TPasInterpreterException final : public TObject {
public:
    // E holds an Exception (or a descendant).
    explicit TPasInterpreterException(std::exception_ptr E);

    TClass ClassType() const override { return class_; }
    // The exception to throw for "raise": the held one, given the current message and
    // help context.
    std::exception_ptr ToRaise() const;

    String Message;
    Integer HelpContext = 0;

private:
    std::exception_ptr exception_;
    TClass class_ = nullptr;
};

// What "raise" of an object that is no exception object throws: the object travels by
// its handle, "on" clauses match its class and the handler's variable is the object
// itself. Native code above the script sees an exception saying what was raised. An
// object the script made goes with the last copy of the exceptions that carry it (a
// handler's bare "raise" or its "raise E" sends the same object on), unless the script
// freed it before; other objects are never freed here.
class EPasInterpreterRaisedObject : public Exception {
    TALO_EXCEPTION_CLASS(EPasInterpreterRaisedObject, Exception)
public:
    explicit EPasInterpreterRaisedObject(const TObject& Raised);
    Cardinal Handle;      // the object's
    TClass RaisedClass;   // the object's class, for "on" clauses after it went

private:
    struct Owner;
    std::shared_ptr<const Owner> owner_;
};

// Marks an exception as handled by a script handler ("except" part) while it lives;
// handlers nest, and the innermost one is the exception the script unit's ExceptObject
// answers. The script's object of the exception is made on first use and freed when the
// handler ends (unless the handler raised it, which freed it already); a raised object
// goes with its exception (EPasInterpreterRaisedObject).
class TPasHandledException {
public:
    explicit TPasHandledException(std::exception_ptr E);
    ~TPasHandledException();
    TPasHandledException(const TPasHandledException&) = delete;
    TPasHandledException& operator=(const TPasHandledException&) = delete;

    // The script's object of the exception: the same one for every ask during the handler
    // (for a raised object, that object, or nil once it went).
    TObject* Object();
    // The class "on" clauses match: the exception's, or the raised object's.
    TClass MatchedClass() const;
    // For a bare "raise": the message and help context the handler gave the object (when
    // it made one) become the exception's, which then goes on.
    void KeepChanges();
    // The exception itself, and as it can be raised again.
    const Exception& Native() const { return *native_; }
    const std::exception_ptr& Held() const { return exception_; }

    // The innermost handled exception of this thread; nil outside every handler.
    static TPasHandledException* Current();
    // The handled exception this handler runs inside of; nil for the outermost.
    TPasHandledException* Outer() const { return outer_; }

private:
    std::exception_ptr exception_;
    const Exception* native_ = nullptr;
    Cardinal handle_ = 0;
    TPasHandledException* outer_;
};
