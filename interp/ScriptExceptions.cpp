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

namespace {
thread_local TPasHandledException* tHandled = nullptr;
}

TPasHandledException::TPasHandledException(std::exception_ptr E) : exception_(std::move(E)), outer_(tHandled)
{
    try {
        std::rethrow_exception(exception_);
    } catch (const Exception& e) {
        native_ = &e;   // the exception object lives as long as exception_ refers to it
    }
    tHandled = this;
}

TPasHandledException::~TPasHandledException()
{
    tHandled = outer_;
    delete ObjectOf(handle_);
}

TPasInterpreterException* TPasHandledException::Object()
{
    if (auto* held = dynamic_cast<TPasInterpreterException*>(ObjectOf(handle_)))
        return held;
    auto* held = new TPasInterpreterException(exception_);
    handle_ = HandleOf(held);
    return held;
}

void TPasHandledException::KeepChanges()
{
    if (auto* held = dynamic_cast<TPasInterpreterException*>(ObjectOf(handle_)))
        held->ToRaise();
}

TPasHandledException* TPasHandledException::Current()
{
    return tHandled;
}
