// Settings the till reads as numbers and dates from its INI files and the database. A
// value that is not one (a word, an empty text, a number beyond what the setting can
// take) gives the setting's default in its place and is noted, so that the till can name
// it (which setting, which value, what is used instead) and go on.
#pragma once

#include "platform/core/Types.h"

#include <limits>
#include <optional>
#include <vector>

class TSettingFaults {
public:
    // The whole number of text (blanks around it ignored) when it is one within low..high;
    // otherwise nothing, and the setting is noted with instead, what the caller uses in its
    // place.
    std::optional<Integer> Number(const String& setting, const String& text, const String& instead,
                                  Integer low = std::numeric_limits<Integer>::min(),
                                  Integer high = std::numeric_limits<Integer>::max());
    // The same with the fallback in its place.
    Integer Whole(const String& setting, const String& text, Integer fallback,
                  Integer low = std::numeric_limits<Integer>::min(),
                  Integer high = std::numeric_limits<Integer>::max());
    // The date and time of text; nothing when it is not one, noted as above.
    std::optional<TDateTime> Date(const String& setting, const String& text, const String& instead);

    // Notes a setting the caller found faulty itself.
    void Note(const String& setting, const String& text, const String& instead);
    // Notes a fault in the caller's own words (where the value must not be shown, or the
    // fault is no single value's).
    void NoteLine(const String& line) { lines_.push_back(line); }

    bool Empty() const { return lines_.empty(); }
    // One line a faulty setting: "<setting> = '<value>'，使用 <instead>".
    const std::vector<String>& Lines() const { return lines_; }
    // The message naming every faulty setting; empty when there is none.
    String Message() const;

private:
    std::vector<String> lines_;
};
