/*
 * Gives the socket components a lock wrapped round the platform's critical section, a message pump
 * and small text helpers that keep no state between calls.
 */
#include "remotedb/NxString.h"

#include "platform/core/Strings.h"
#include "platform/devices/Threads.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"

TNxCritical::TNxCritical() : section_(std::make_unique<TCriticalSection>()) {}
TNxCritical::~TNxCritical() = default;
void TNxCritical::Enter() { section_->Enter(); }
void TNxCritical::Leave() { section_->Leave(); }

TNxComponent::TNxComponent(TComponent* AOwner)
    : TComponent(AOwner), critical_(std::make_unique<TNxCritical>())
{
}

TNxComponent::~TNxComponent() = default;

void NxProcessMessages()
{
    if (std::this_thread::get_id() != MainThreadID() || !Application)
        return;
    MSG msg{};
    // PM_REMOVE takes each message off the queue, so the loop ends once the queue is empty. Window
    // procedures run inside DispatchMessage, so the caller's own code can be entered again before
    // this returns.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void NxSleep(Cardinal ms) { Sleep(ms); }

bool NxIsDigit(char c) { return c >= '0' && c <= '9'; }

bool NxIsDigitsAndDots(const String& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!NxIsDigit(c) && c != '.')
            return false;
    return true;
}

Integer NxFindText(const String& sub, const String& text) { return Pos(sub, text); }

String NxThousands(Int64 value)
{
    String digits = IntToStr(value < 0 ? -value : value);
    String out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 has n = 7, so at
        // i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void NxWarningBox(const String& caption, const String& text)
{
    MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
}

// NxMakeVersion(2, 1) gives 0x0102.
Word NxMakeVersion(Byte major, Byte minor) { return Word(major | (Word(minor) << 8)); }
