// The socket library's base: the component base with its critical section, and
// small text, wait and message routines the socket component and its users share.
#pragma once

#include "platform/core/Types.h"
#include "platform/rtti/Component.h"

#include <memory>

class TCriticalSection;

// One critical section, made with the object and released with it.
class TNxCritical {
public:
    TNxCritical();
    ~TNxCritical();
    TNxCritical(const TNxCritical&) = delete;
    TNxCritical& operator=(const TNxCritical&) = delete;

    void Enter();
    void Leave();

private:
    std::unique_ptr<TCriticalSection> section_;
};

// The base of the socket components: a component that owns one critical section.
class TNxComponent : public TComponent {
    TALO_CLASS(TNxComponent, TComponent)
public:
    explicit TNxComponent(TComponent* AOwner);
    ~TNxComponent() override;

    // The library's release date; writing it changes nothing.
    String GetReleaseDate() const { return "2003-04-15"; }
    void SetReleaseDate(const String&) {}

    // The component's lock, for users that share it between threads (this library
    // uses each component from one thread at a time and never takes it).
    TNxCritical& GetCritical() { return *critical_; }

private:
    std::unique_ptr<TNxCritical> critical_;
};

// Handles the window messages waiting for the calling thread (the user-interface thread
// only; other threads have no message queue and nothing happens).
void NxProcessMessages();
// Suspends the calling thread for ms milliseconds.
void NxSleep(Cardinal ms);
bool NxIsDigit(char c);
// True when the text holds only decimal digits and dots (and is not empty).
bool NxIsDigitsAndDots(const String& text);
// 1-based position of sub in text, 0 when absent.
Integer NxFindText(const String& sub, const String& text);
// A decimal number with "," between every group of three digits from the right.
String NxThousands(Int64 value);
// A system-modal warning box.
void NxWarningBox(const String& caption, const String& text);
// The WinSock version word: low byte major, high byte minor.
Word NxMakeVersion(Byte major, Byte minor);
