#include "interp/ScriptExceptions.h"

TPasInterpreterException::TPasInterpreterException(std::exception_ptr E) : exception_(std::move(E))
{
    try {
        std::rethrow_exception(exception_);
    } catch (const Exception& e) {
        class_ = e.ClassType();
        Message = e.Message();
        HelpContext = e.HelpContext();
    }
}

std::exception_ptr TPasInterpreterException::ToRaise() const
{
    try {
        std::rethrow_exception(exception_);
    } catch (Exception& e) {
        e.SetMessage(Message);
        e.SetHelpContext(HelpContext);
    }
    return exception_;
}
