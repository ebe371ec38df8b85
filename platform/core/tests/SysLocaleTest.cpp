/*
 * Checks how a locale name is turned into a writing direction and which environment variable
 * supplies that name. The first test feeds names straight to SysLocaleOf. The second changes the
 * process environment step by step, and its later steps build on the variables set before them, so
 * their order matters.
 */
#include "platform/core/SysLocale.h"

#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(SysLocale, TheLanguageOfTheLocaleNameDecidesTheWritingDirection)
{
    const struct {
        const char* name;
        bool rightToLeft;
    } cases[] = {
        {"ar_EG.UTF-8", true}, {"he_IL", true}, {"fa_IR.UTF-8@euro", true}, {"ur", true},
        {"AR_SA.utf8", true},  {"iw_IL", true}, {"ckb_IQ.UTF-8", true},     {"ug_CN", true},
        // Languages merely sharing a prefix with one written from right to left.
        {"arn_CL.UTF-8", false}, {"hr_HR", false}, {"fy_NL", false},
        {"zh_CN.GB2312", false}, {"en_US.UTF-8", false}, {"C", false}, {"POSIX", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::SysLocaleOf(c.name).MiddleEast, c.rightToLeft) << c.name;
}

TEST(SysLocale, TheMessagesLocaleIsTakenFromLcAllThenLcMessagesThenLang)
{
    using plat::test::EnvScope;
    // The three variables start out unset, so the settings of the machine cannot decide the
    // result; with none of them set the name is "C".
    EnvScope all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt), lang("LANG", std::nullopt);
    EXPECT_EQ(plat::MessagesLocaleName(), "C");
    ::setenv("LANG", "he_IL.UTF-8", 1);
    EXPECT_EQ(plat::MessagesLocaleName(), "he_IL.UTF-8");
    ::setenv("LC_MESSAGES", "en_GB.UTF-8", 1);
    EXPECT_EQ(plat::MessagesLocaleName(), "en_GB.UTF-8");
    // An empty variable counts as not set.
    ::setenv("LC_ALL", "", 1);
    EXPECT_EQ(plat::MessagesLocaleName(), "en_GB.UTF-8");
    ::setenv("LC_ALL", "ar_SA.UTF-8", 1);
    EXPECT_EQ(plat::MessagesLocaleName(), "ar_SA.UTF-8");
}

} // namespace
