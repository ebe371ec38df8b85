// Events: a callable plus, for streaming and the designer, the object and the name of the
// published method bound to it. `if (OnClick) OnClick(this);` fires one.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <utility>

// An event value as seen through the metadata: the object and the published method name.
// Data == nullptr with an empty Name is "not assigned".
struct TMethod {
    TObject* Data = nullptr;
    String Name;
    friend bool operator==(const TMethod&, const TMethod&) = default;
};

template <class Signature>
class TEvent;

template <class R, class... A>
class TEvent<R(A...)> {
public:
    using Signature = R(A...);
    using Handler = std::function<R(A...)>;

    TEvent() = default;
    TEvent(std::nullptr_t) {}
    // A handler without a name (code that wires events by hand); it is not streamed.
    template <class F>
        requires std::is_invocable_r_v<R, F&, A...> &&
                 (!std::is_same_v<std::decay_t<F>, TEvent>) &&
                 (!std::is_same_v<std::decay_t<F>, std::nullptr_t>)
    TEvent(F f) : fn_(std::move(f)) {}
    // A member function of obj: `OnClick = TEvent<...>(this, &TForm1::Button1Click)`.
    template <class C>
    TEvent(C* obj, R (C::*method)(A...))
        : fn_([obj, method](A... a) -> R { return (obj->*method)(std::forward<A>(a)...); })
        , data_(obj)
    {
    }
    // A handler bound to the published method `name` of data (set by the metadata).
    TEvent(TObject* data, String name, Handler fn)
        : fn_(std::move(fn)), data_(data), name_(std::move(name))
    {
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool Assigned() const { return static_cast<bool>(fn_); }
    R operator()(A... a) const { return fn_(std::forward<A>(a)...); }

    void Clear() { *this = TEvent(); }
    TObject* Data() const { return data_; }
    // The name of the published method bound to the event; empty for a plain callable.
    const String& MethodName() const { return name_; }
    TMethod Method() const { return {data_, name_}; }
    const Handler& Function() const { return fn_; }

    friend bool operator==(const TEvent& e, std::nullptr_t) { return !e.fn_; }

private:
    Handler fn_;
    TObject* data_ = nullptr;
    String name_;
};

// The event type of most notifications: the sender only.
using TNotifyEvent = TEvent<void(TObject* Sender)>;
