/*
 * Keeps the waiting sales in one ini section, the sale number as key and the day as value, so
 * noting a number again replaces its day. Nothing is held in memory here between calls.
 * PendingTickets lists damaged entries too, unless SetAsideDamagedTickets has taken them out
 * before.
 */
#include "app/PendingTickets.h"

#include "app/UnitOfPubFunc.h"

#include "platform/core/Format.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"

#include <algorithm>

namespace {

const char kFile[] = "App_Ini\\FiscalPending.Conf";
const char kSection[] = "PendingTicket";

bool IsControl(char c)
{
    // Compared as a Byte, since a signed char from 0x80 up, as in Chinese text, would be negative
    // and pass for a control character.
    return Byte(c) < 0x20 || c == 0x7F;
}

// The text with its control characters written "\xNN", so that a box can show it.
String Shown(const String& text)
{
    String shown;
    for (char c : text)
        shown += IsControl(c) ? Format("\\x%.2X", {Integer(Byte(c))}) : String(1, c);
    return shown;
}

} // namespace

void NoteTicketPending(const String& number)
{
    WriteIniValue(kSection, number, GetDateTimeText(2), kFile);
}

void ClearTicketPending(const String& number)
{
    TIniFile ini(ApplicationState.AppPath + kFile);
    ini.DeleteKey(kSection, number);
}

std::vector<String> SetAsideDamagedTickets()
{
    TIniFile ini(ApplicationState.AppPath + kFile);
    TStringList numbers;
    // The keys are copied out first, so deleting one in the loop does not shift the indexes.
    ini.ReadSection(kSection, numbers);
    std::vector<String> damaged;
    for (Integer i = 0; i < numbers.Count(); ++i) {
        const String& number = numbers.Get(i);
        if (std::none_of(number.begin(), number.end(), IsControl))
            continue;
        damaged.push_back(Shown(number + "=" + ini.ReadString(kSection, number, "")));
        ini.DeleteKey(kSection, number);
    }
    return damaged;
}

std::vector<std::pair<String, String>> PendingTickets()
{
    TIniFile ini(ApplicationState.AppPath + kFile);
    TStringList numbers;
    ini.ReadSection(kSection, numbers);
    std::vector<std::pair<String, String>> pending;
    for (Integer i = 0; i < numbers.Count(); ++i)
        pending.emplace_back(numbers.Get(i), ini.ReadString(kSection, numbers.Get(i), ""));
    // Numbers compare as text, so "10" comes before "9".
    std::sort(pending.begin(), pending.end());
    return pending;
}
