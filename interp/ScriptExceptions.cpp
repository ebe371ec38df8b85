/*
 * Carries platform exceptions and raised objects between native throws and script handlers. Each
 * running handler has a TPasHandledException on a per-thread stack linked through outer_, and
 * Object makes the script's object when first asked. What a script changes in that object reaches
 * the real exception only through ToRaise. Objects are kept by handle and looked up at each use,
 * because a script may free them in between.
 */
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
        // Throwing and catching by reference is the way to reach the exception inside exception_.
        // The changes stick only where rethrow_exception throws that same object and not a copy.
        std::rethrow_exception(exception_);
    } catch (Exception& e) {
        e.SetMessage(Message);
        e.SetHelpContext(HelpContext);
    }
    return exception_;
}

struct EPasInterpreterRaisedObject::Owner {
    explicit Owner(Cardinal h) : handle(h) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    Cardinal handle;
    ~Owner()
    {
        // Looked up at the last moment, since the script may have freed the object already.
        TObject* obj = ObjectOf(handle);
        if (IsMadeByScript(obj))
            delete obj;
    }
};

EPasInterpreterRaisedObject::EPasInterpreterRaisedObject(const TObject& Raised)
    : Exception("Object of class " + Raised.ClassName() + " raised"), Handle(HandleOf(&Raised)),
      RaisedClass(Raised.ClassType())
{
    // Raised again from a handler of its own exception: the object stays until both go.
    for (const TPasHandledException* h = TPasHandledException::Current(); h && !owner_; h = h->Outer())
        if (const auto* held = dynamic_cast<const EPasInterpreterRaisedObject*>(&h->Native()); held && held->Handle == Handle)
            owner_ = held->owner_;
    // A second Owner for the same handle would delete the object while the other exception still
    // carries it.
    if (!owner_)
        owner_ = std::make_shared<const Owner>(Handle);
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

// The object made for the handler goes with it (a raised object goes with its exception).
TPasHandledException::~TPasHandledException()
{
    // Handlers must end in reverse order of their start, as nested local variables do, or tHandled
    // would point at a dead one.
    tHandled = outer_;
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
    // Without an object made by Object there is nothing to carry over. ToRaise's result is dropped
    // because its effect on the exception is what counts.
    if (auto* held = dynamic_cast<TPasInterpreterException*>(ObjectOf(handle_)))
        held->ToRaise();
}

TPasHandledException* TPasHandledException::Current()
{
    return tHandled;
}
