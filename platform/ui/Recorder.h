// What the program did that a test cannot see on the screen: beeps, message boxes, the
// screen's cursor as the program sets it (an hourglass over a busy loop), and (recorded
// by the device library) sounds, printed jobs and launched processes. Each entry has a
// kind ("beep", "messagebox", "cursor", "sound", "print", "launch"), a main text and
// details in a fixed order per kind.
#pragma once

#include "platform/core/Types.h"

#include <vector>

namespace plat {

struct RecordedEvent {
    String kind;
    String text;
    std::vector<String> details;
};

void Record(const String& kind, const String& text, std::vector<String> details = {});
// The entries of one kind (all kinds when empty), oldest first.
std::vector<RecordedEvent> Recorded(const String& kind = {});
void ClearRecorded();

} // namespace plat
