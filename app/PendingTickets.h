// The sales this till saved for a fiscal ticket that has not printed yet. They are kept in
// "App_Ini\FiscalPending.Conf" under the application directory from just before the
// ticket is sent until it closes, so that a till stopped in between (killed, switched
// off) still knows at its next start which paid sales have no ticket.
#pragma once

#include "platform/core/Types.h"

#include <utility>
#include <vector>

// The sale with the number waits for its ticket from now on (saved today).
void NoteTicketPending(const String& number);
// The sale no longer waits: its ticket printed, or it cannot be printed from here.
void ClearTicketPending(const String& number);
// Takes out of the list the entries that no sale of the till can have written (a number
// holding a control character, as a damaged file leaves) and answers them as read, each
// "number=day" with its control characters written "\xNN", so that they are named once and
// the rest of the list still serves.
std::vector<String> SetAsideDamagedTickets();
// Every waiting sale: its number and the day it was saved ("yyyy-mm-dd"), in number order.
std::vector<std::pair<String, String>> PendingTickets();
