#include "app/DocumentNumbers.h"

#include "app/CurrSaleLines.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/data/Fields.h"

#include <optional>

namespace {

constexpr size_t kMaxSequenceDigits = 15;

// The sequence after the prefix (compared without case), when the number is the prefix
// followed by 1 to 15 digits.
std::optional<Int64> SequenceOf(const String& number, const String& prefix)
{
    if (number.size() <= prefix.size() || number.size() - prefix.size() > kMaxSequenceDigits ||
        !SameText(number.substr(0, prefix.size()), prefix))
        return std::nullopt;
    Int64 sequence = 0;
    for (size_t i = prefix.size(); i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9')
            return std::nullopt;
        sequence = sequence * 10 + (number[i] - '0');
    }
    return sequence;
}

// The highest sequence among the numbers the statement reads, compared as a number
// ("10000" follows "9999"); 0 when none is of the prefix.
Int64 HighestRead(TADOQuery* query, const String& prefix, const String& sql)
{
    Int64 highest = 0;
    OpenOn(query, sql);
    TField* field = query->Fields()->GetField(0);
    for (query->First(); !query->Eof(); query->Next())
        if (const std::optional<Int64> sequence = SequenceOf(field->GetAsString(), prefix))
            highest = Max(highest, *sequence);
    return highest;
}

// The highest sequence in use; a day with a gap in its numbers never hands out a number
// that is taken.
Int64 HighestSequence(TADOQuery* query, const String& prefix)
{
    return HighestRead(query, prefix, SqlDocumentNumbers(prefix));
}

// The highest sequence in use when it is at least the one of number, else anything
// lower. Only the numbers from that one up are read (a digit string of a value at least
// as high sorts at or after it, or is longer), not the whole day's.
Int64 HighestSequenceFrom(TADOQuery* query, const String& prefix, const String& number)
{
    if (!SequenceOf(number, prefix))
        return HighestSequence(query, prefix);
    return HighestRead(query, prefix, SqlDocumentNumbersFrom(prefix, number.substr(prefix.size())));
}

String NumberAfter(const String& prefix, Int64 sequence)
{
    return prefix + Format("%.4d", {sequence + 1});
}

} // namespace

String NextDocumentNumber(TADOQuery* query, const String& prefix)
{
    return NumberAfter(prefix, HighestSequence(query, prefix));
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

TSavedDocument SaveDocumentUnderFreeNumber(TADOQuery* query, const String& number, const TRecalledDocument& recalled,
                                           const String& prefix, const std::function<void(const String& number)>& write,
                                           plat::CommitSync sync)
{
    // The transaction holds the write lock from its start (SQLite) or the numbers it
    // reads (the server) until it ends: what it finds free stays free until it commits.
    // The day's numbers from the one asked for up are locked first, that number itself
    // after them, so that two tills saving at once wait for each other in one order and
    // never deadlock.
    DBConnection->BeginTrans(sync);
    try {
        // Only numbers from the one asked for up count: it is saved under itself when free,
        // else after the highest, which is then at least its own.
        Int64 highest = HighestSequenceFrom(query, prefix, number);
        const String next = NumberAfter(prefix, highest);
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
        plat::DiskSync onDisk = DBConnection->CommitTrans();
        // The day's numbers as read, with the one just taken: no second read for the
        // number the screen shows next.
        if (const std::optional<Int64> taken = SequenceOf(saveAs, prefix))
            highest = Max(highest, *taken);
        return {saveAs, NumberAfter(prefix, highest), std::move(onDisk)};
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
