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
