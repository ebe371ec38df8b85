// Error codes, their texts and the operating-system error exception.
#include "platform/core/CommandLine.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/SysError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(SysError, CodesTextsAndTheOsErrorException)
{
    // The first three errno values have a counterpart of their own. EXDEV comes back as
    // ERROR_INVALID_PARAMETER, so a caller cannot tell from that code what the system call
    // reported.
    EXPECT_EQ(plat::ErrorCodeFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(plat::ErrorCodeFromErrno(EACCES), ERROR_ACCESS_DENIED);
    EXPECT_EQ(plat::ErrorCodeFromErrno(EEXIST), ERROR_FILE_EXISTS);
    EXPECT_EQ(plat::ErrorCodeFromErrno(EXDEV), ERROR_INVALID_PARAMETER);

    // Expecting strerror's own wording keeps these two checks true whichever C library the tests
    // run on.
    EXPECT_EQ(SysErrorMessage(ERROR_FILE_NOT_FOUND), std::strerror(ENOENT));
    EXPECT_EQ(SysErrorMessage(ERROR_ACCESS_DENIED), std::strerror(EACCES));
    EXPECT_EQ(SysErrorMessage(ERROR_NO_MORE_FILES), "There are no more files");
    // A code without a text still gives a message, with its number written into it.
    EXPECT_EQ(SysErrorMessage(99999), "Unknown error 99999");

    // Win32Check takes its code from the last error, so this has to come right before it;
    // ERROR_ACCESS_DENIED is the 5 in the expected message.
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        Win32Check(false);
        FAIL() << "no exception";
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), "System Error.  Code: 5.\r\n" + SysErrorMessage(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(Win32Check(true));
    // With ERROR_SUCCESS there is no code to quote, so the exception carries a general text
    // instead.
    SetLastError(ERROR_SUCCESS);
    try {
        RaiseLastOSError();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), "A call to an OS function failed");
    }
    EXPECT_THROW(OutOfMemoryError(), EOutOfMemory);
}

TEST(LocaleInfo, TheOneLocaleAnswersFromItsFormats)
{
    struct Case {
        Integer locale;
        Integer type;
        const char* text;
    };
    const Case cases[] = {
        {LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, "."},
        {LOCALE_SYSTEM_DEFAULT, LOCALE_STHOUSAND, ","},
        {LOCALE_ZH_CN, LOCALE_SSHORTDATE, "yyyy-mm-dd"},
        {LOCALE_NEUTRAL, LOCALE_SCURRENCY, "￥"},
        {LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1, "星期一"},
        {LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + 6, "星期日"},
        {LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + 11, "十二月"},
        {LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, "936"},
        {LOCALE_USER_DEFAULT, LOCALE_ICURRDIGITS, "2"},
        {LOCALE_USER_DEFAULT, 0x7777, "default"},   // information the locale does not give
        {0x0409, LOCALE_SDECIMAL, "default"},        // another locale
    };
    // Day names count from Monday, so LOCALE_SDAYNAME1 + 6 is Sunday; month names count from
    // January, so + 11 is December. An unknown type or locale hands back the caller's default.
    for (const Case& c : cases)
        EXPECT_EQ(GetLocaleStr(c.locale, c.type, "default"), c.text) << c.type;
    EXPECT_EQ(GetLocaleChar(LOCALE_USER_DEFAULT, LOCALE_SDATE, '/'), '-');
    EXPECT_EQ(GetLocaleChar(LOCALE_USER_DEFAULT, 0x7777, '/'), '/');

    // The formats the program changed come back from the locale.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    GetFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
    // FormatSettings is global, so a changed copy would reach the tests that run later in this
    // process.
    FormatSettings = saved;
}

TEST(CommandLine, ArgumentsAsTheProgramWasStarted)
{
    // This list includes the program's own name, which ParamCount leaves out: hence the minus one
    // below.
    const std::vector<std::string> argv = testing::internal::GetArgvs();
    ASSERT_EQ(ParamCount(), Integer(argv.size()) - 1);
    for (Integer i = 1; i <= ParamCount(); ++i)
        EXPECT_EQ(ParamStr(i), argv[size_t(i)]);
    EXPECT_NE(ParamStr(0).find("platform_core_tests"), String::npos);
    // An index outside 0..ParamCount() gives an empty text, not an error.
    EXPECT_EQ(ParamStr(-1), "");
    EXPECT_EQ(ParamStr(ParamCount() + 1), "");
}
