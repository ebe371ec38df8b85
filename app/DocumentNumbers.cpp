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

// The highest sequence among the day's numbers, compared as a number ("10000" follows
// "9999"); 0 when none is of the prefix. A day with a gap in its numbers never hands out a
// number that is taken.
Int64 HighestSequence(TADOQuery* query, const String& prefix)
{
    Int64 highest = 0;
    OpenOn(query, SqlDocumentNumbers(prefix));
    TField* field = query->Fields()->GetField(0);
    for (query->First(); !query->Eof(); query->Next())
        if (const std::optional<Int64> sequence = SequenceOf(field->GetAsString(), prefix))
            highest = Max(highest, *sequence);
    return highest;
}

String NumberAfter(const String& prefix, Int64 sequence)
{
    return prefix + Format("%.4d", {sequence + 1});
}

// The sequence of a number written as the till writes them, the prefix and "%.4d"; nothing
// for any other.
std::optional<Int64> TillSequenceOf(const String& number, const String& prefix)
{
    const std::optional<Int64> sequence = SequenceOf(number, prefix);
    if (!sequence || *sequence < 1 || number.compare(prefix.size(), String::npos, Format("%.4d", {*sequence})) != 0)
        return std::nullopt;
    return sequence;
}

bool Taken(TADOQuery* query, const String& number)
{
    OpenOn(query, SqlDocumentVersionHead(number));
    return !query->Eof();
}

// The number is held by the held document this till recalled, still the version read at
// the recall.
bool Recalled(TADOQuery* query, const String& number, const TRecalledDocument& recalled)
{
    return !recalled.version.empty() && number == recalled.number &&
           HeldDocumentVersion(query, number) == recalled.version;
}

void RollBack()
{
    try {
        if (DBConnection->InTransaction())
            DBConnection->RollbackTrans();
    } catch (const Exception&) {
        // The statement's own failure is the one to report.
    }
}

// One try at the save, in a transaction of its own. The transaction holds the write lock
// from its start (SQLite) or the numbers it reads (the server) until it ends: what it finds
// free stays free until it commits. Each try locks the numbers it reads in ascending order,
// so that two tills saving at once wait for each other in one order and never deadlock.
//
// The quick try reads two numbers alone, whatever the day holds: the number asked for (a
// number of the till's own form, the day's next as the screen shows it) and the one after
// it. When both are free the document goes under the first and the next takes the second.
// Otherwise it rolls back and answers nothing, and the whole day's numbers settle it: the
// number asked for when it is free or the recalled held document, else the one after the
// highest.
std::optional<TSavedDocument> TrySave(TADOQuery* query, const String& number, const TRecalledDocument& recalled,
                                      const String& prefix, const std::function<void(const String& number)>& write,
                                      plat::CommitSync sync, bool wholeDay)
{
    const std::optional<Int64> tillSequence = TillSequenceOf(number, prefix);
    if (!wholeDay && !tillSequence)
        return std::nullopt;
    DBConnection->BeginTrans(sync);
    try {
        const auto unsettled = [] {
            RollBack();
            return std::optional<TSavedDocument>();
        };
        Int64 highest = wholeDay ? HighestSequence(query, prefix) : 0;
        String saveAs = number;
        bool replace = false;
        if (Taken(query, number)) {
            if (!wholeDay)
                return unsettled();
            replace = Recalled(query, number, recalled);
            if (!replace)
                saveAs = NumberAfter(prefix, highest);
        }
        String next;
        if (!wholeDay) {
            next = NumberAfter(prefix, *tillSequence);
            if (Taken(query, next))
                return unsettled();
        }
        if (replace) {
            ExecOn(query, SqlDeleteSaleLines(number));
            ExecOn(query, SqlDeleteSaleHead(number));
        }
        write(saveAs);
        plat::DiskSync onDisk = DBConnection->CommitTrans();
        if (wholeDay) {
            // The day's numbers as read, with the one just taken: no second read for the
            // number the screen shows next.
            if (const std::optional<Int64> taken = SequenceOf(saveAs, prefix))
                highest = Max(highest, *taken);
            next = NumberAfter(prefix, highest);
        }
        return TSavedDocument{saveAs, next, std::move(onDisk)};
    } catch (...) {
        RollBack();
        throw;
    }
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
    // A day's sales are numbered one after another, so the quick try settles nearly every
    // save however many the day holds.
    if (std::optional<TSavedDocument> saved = TrySave(query, number, recalled, prefix, write, sync, false))
        return std::move(*saved);
    return std::move(*TrySave(query, number, recalled, prefix, write, sync, true));
}
