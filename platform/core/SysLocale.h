// The framework's facts about the locale the process runs in (SysLocale): whether its
// language is written from right to left. The platform reads them from the locale the
// process shows its messages in; tests replace them.
#pragma once

#include "platform/core/Types.h"

struct TSysLocale {
    // The language is written from right to left (Arabic, Hebrew, Persian, Urdu ...), so
    // windows may be laid out mirrored.
    bool MiddleEast = false;
};

// Read from the process environment when the program starts.
extern TSysLocale SysLocale;

namespace plat {

// The name of the locale the process shows its messages in: LC_ALL, else LC_MESSAGES,
// else LANG, the first one set and not empty ("C" when none is).
String MessagesLocaleName();
// The facts of a POSIX locale name ("ar_EG.UTF-8", "he", "fa_IR@euro", "C"): its
// language, the part before the territory, code set and modifier, decides.
TSysLocale SysLocaleOf(const String& LocaleName);

} // namespace plat
