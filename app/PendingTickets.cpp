#include "app/PendingTickets.h"

#include "app/UnitOfPubFunc.h"

#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"

#include <algorithm>

namespace {

const char kFile[] = "App_Ini\\FiscalPending.Conf";
const char kSection[] = "PendingTicket";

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

std::vector<std::pair<String, String>> PendingTickets()
{
    TIniFile ini(ApplicationState.AppPath + kFile);
    TStringList numbers;
    ini.ReadSection(kSection, numbers);
    std::vector<std::pair<String, String>> pending;
    for (Integer i = 0; i < numbers.Count(); ++i)
        pending.emplace_back(numbers.Get(i), ini.ReadString(kSection, numbers.Get(i), ""));
    std::sort(pending.begin(), pending.end());
    return pending;
}
