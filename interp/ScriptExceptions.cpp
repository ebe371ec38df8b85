#include "interp/ScriptExceptions.h"

#include "interp/Values.h"

#include <exception>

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

EPasInterpreterRaisedObject::EPasInterpreterRaisedObject(const TObject& Raised)
    : Exception("Object of class " + Raised.ClassName() + " raised"), Handle(HandleOf(&Raised)),
      RaisedClass(Raised.ClassType())
{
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

// The object made for the handler goes with it; so does a raised object the script made
// (what a handled exception's object does), unless the handler freed it already or sent
// it on (a bare "raise", or "raise E" leaving the handler by the exception).
TPasHandledException::~TPasHandledException()
{
    tHandled = outer_;
    if (const auto* raised = dynamic_cast<const EPasInterpreterRaisedObject*>(native_)) {
        TObject* obj = ObjectOf(raised->Handle);
        if (IsMadeByScript(obj) && !raisedAgain_ && std::uncaught_exceptions() == 0)
            delete obj;
        return;
    }
    delete ObjectOf(handle_);
}

TObject* TPasHandledException::Object()
{
    if (const auto* raised = dynamic_cast<const EPasInterpreterRaisedObject*>(native_))
        return ObjectOf(raised->Handle);
    if (auto* held = dynamic_cast<TPasInterpreterException*>(ObjectOf(handle_)))
        return held;
    auto* held = new TPasInterpreterException(exception_);
    handle_ = HandleOf(held);
    return held;
}

TClass TPasHandledException::MatchedClass() const
{
    const auto* raised = dynamic_cast<const EPasInterpreterRaisedObject*>(native_);
    return raised ? raised->RaisedClass : native_->ClassType();
}

void TPasHandledException::KeepChanges()
{
    raisedAgain_ = true;
    if (auto* held = dynamic_cast<TPasInterpreterException*>(ObjectOf(handle_)))
        held->ToRaise();
}

TPasHandledException* TPasHandledException::Current()
{
    return tHandled;
}
