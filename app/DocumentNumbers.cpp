#include "app/DocumentNumbers.h"

#include "app/CurrSaleLines.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"

String NextDocumentNumber(TADOQuery* query, const String& prefix)
{
    // The highest sequence in use, compared as a number ("10000" follows "9999"); a day
    // with a gap in its numbers never hands out a number that is taken.
    Int64 highest = 0;
    OpenOn(query, SqlDocumentNumbers(prefix));
    for (query->First(); !query->Eof(); query->Next()) {
        const String number = query->FieldByName("SSaleDan")->GetAsString();
        if (number.size() <= prefix.size() || !SameText(number.substr(0, prefix.size()), prefix))
            continue;
        const String sequence = number.substr(prefix.size());
        if (sequence.find_first_not_of("0123456789") != String::npos || sequence.size() > 15)
            continue;
        highest = Max(highest, StrToInt64(sequence));
    }
    return prefix + Format("%.4d", {highest + 1});
}

String HeldDocumentVersion(TADOQuery* query, const String& number)
{
    OpenOn(query, SqlDocumentVersionHead(number));
    if (query->Eof() || query->Fields()->GetField(0)->GetAsInteger() != 1)
        return String();
    // Fields separated by a unit separator and records by a record separator, characters
    // no stored text of the till holds.
    const auto record = [query](String& into) {
        for (Integer i = 0; i < query->FieldCount(); ++i)
            into += query->Fields()->GetField(i)->GetAsString() + '\x1f';
        into += '\x1e';
    };
    String version;
    record(version);
    OpenOn(query, SqlDocumentVersionLines(number));
    for (query->First(); !query->Eof(); query->Next())
        record(version);
    return version;
}

String SaveDocumentUnderFreeNumber(TADOQuery* query, const String& number, const TRecalledDocument& recalled,
                                   const String& prefix, const std::function<void(const String& number)>& write)
{
    // The transaction holds the write lock from its start (SQLite) or the numbers it
    // reads (the server) until it ends: what it finds free stays free until it commits.
    // The day's numbers are locked first, the number asked for after them, so that two
    // tills saving at once wait for each other in one order and never deadlock.
    DBConnection->BeginTrans();
    try {
        const String next = NextDocumentNumber(query, prefix);
        String saveAs = number;
        OpenOn(query, SqlDocumentVersionHead(number));
        if (!query->Eof()) {
            const bool ours = !recalled.version.empty() && number == recalled.number &&
                              HeldDocumentVersion(query, number) == recalled.version;
            if (ours) {
                ExecOn(query, SqlDeleteSaleLines(number));
                ExecOn(query, SqlDeleteSaleHead(number));
            } else {
                saveAs = next;
            }
        }
        write(saveAs);
        DBConnection->CommitTrans();
        return saveAs;
    } catch (...) {
        try {
            if (DBConnection->InTransaction())
                DBConnection->RollbackTrans();
        } catch (const Exception&) {
            // The statement's own failure is the one to report.
        }
        throw;
    }
}
