/*
 * Turns setting texts into numbers and dates and collects the ones it had to reject. Number and
 * Date try the conversion and hand a failure to Note, which adds a line to lines_; Whole builds on
 * Number. Message joins the collected lines for display, and since nothing here clears them, it
 * covers the whole life of the object.
 */
#include "app/SettingValues.h"

#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/core/TypedNumber.h"

namespace {

// A damaged value can be long: the message shows its first characters.
constexpr Integer kShownChars = 40;

String ValueShown(const String& text)
{
    return plat::ShortenedText(text, kShownChars);
}

} // namespace

std::optional<Integer> TSettingFaults::Number(const String& setting, const String& text, const String& instead,
                                              Integer low, Integer high)
{
    Integer value = 0;
    // Bad syntax and a value out of range end in the same note: with 1..9 allowed, " 12 " parses
    // as 12 and is still refused.
    if (TryStrToInt(Trim(text), value) && value >= low && value <= high)
        return value;
    Note(setting, text, instead);
    return std::nullopt;
}

Integer TSettingFaults::Whole(const String& setting, const String& text, Integer fallback, Integer low, Integer high)
{
    return Number(setting, text, IntToStr(fallback), low, high).value_or(fallback);
}

std::optional<TDateTime> TSettingFaults::Date(const String& setting, const String& text, const String& instead)
{
    TDateTime value = 0;
    if (TryStrToDateTime(Trim(text), value))
        return value;
    Note(setting, text, instead);
    return std::nullopt;
}

void TSettingFaults::Note(const String& setting, const String& text, const String& instead)
{
    lines_.push_back(setting + " = '" + ValueShown(text) + "'，使用 " + instead);
}

String TSettingFaults::Message() const
{
    if (lines_.empty())
        return String();
    String message = "以下设置无效，已使用默认值，请联系管理员：";
    for (const String& line : lines_)
        message += "\r" + line;
    return message;
}
