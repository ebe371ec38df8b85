#include "platform/core/SysLocale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace plat {

String MessagesLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

TSysLocale SysLocaleOf(const String& LocaleName)
{
    // The languages written from right to left that POSIX systems have locales for, by
    // their ISO 639 codes ("iw" and "ji" are the old codes of Hebrew and Yiddish).
    static constexpr std::array<std::string_view, 13> rightToLeft = {
        "ar", "ckb", "dv", "fa", "he", "iw", "ji", "ps", "sd", "syr", "ug", "ur", "yi"};
    String language = LocaleName.substr(0, LocaleName.find_first_of("_.@-"));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    TSysLocale locale;
    locale.MiddleEast = std::find(rightToLeft.begin(), rightToLeft.end(), language) != rightToLeft.end();
    return locale;
}

} // namespace plat

TSysLocale SysLocale = plat::SysLocaleOf(plat::MessagesLocaleName());
