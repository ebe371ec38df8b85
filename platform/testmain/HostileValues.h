// The values a reader or a function is tried with where a number comes from outside the
// program (a file, a setting, an expression): the ends of the 32-bit range, -1, 0, huge
// floats, NaN and infinity, a word where a number goes, and nothing. Each table of such
// cases names, per value, what the code must answer.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace plat::test {

struct HostileValue {
    const char* Name;   // also the value's text, where a file holds it as text
    Variant Value;
};

inline constexpr size_t HostileValueCount = 10;

inline std::array<HostileValue, HostileValueCount> HostileValues()
{
    return {{
        {"-2147483648", Variant(Integer(INT32_MIN))},
        {"2147483647", Variant(Integer(INT32_MAX))},
        {"-1", Variant(Integer(-1))},
        {"0", Variant(Integer(0))},
        {"1e308", Variant(Double(1e308))},
        {"-1e308", Variant(Double(-1e308))},
        {"NAN", Variant(std::numeric_limits<Double>::quiet_NaN())},
        {"INF", Variant(std::numeric_limits<Double>::infinity())},
        {"abc", Variant(String("abc"))},
        {"", Variant(String())},
    }};
}

// What running a case gives, to compare with a table: the text of its value (a text of
// more than 40 characters as "<length> chars"), or "!" and the class of the framework's
// exception it raised. Any other exception fails the test where it is thrown.
template <class F>
String OutcomeOf(F&& Run)
{
    try {
        const String text = VarToStr(Run());
        return text.size() > 40 ? IntToStr(Integer(text.size())) + " chars" : text;
    } catch (const Exception& e) {
        return String("!") + e.ClassName();
    }
}

// One row of a table: Run with each value gives the outcome expected for it, in the order
// of HostileValues.
template <class F>
void ExpectOutcomes(const String& Row, const std::array<const char*, HostileValueCount>& Expected, F&& RunWith)
{
    const auto values = HostileValues();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(OutcomeOf([&] { return RunWith(values[i].Value); }), Expected[i])
            << Row << " with " << (*values[i].Name ? values[i].Name : "nothing");
}

} // namespace plat::test
