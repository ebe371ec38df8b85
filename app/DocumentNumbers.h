// Document numbers of the sale screen and the one transaction that saves a document
// under a number: the number is settled inside the transaction, so that two tills given
// one terminal code (or a till and a copy restored from its image) never save over each
// other's sales.
#pragma once

#include "platform/core/Types.h"
#include "platform/data/DiskSync.h"

#include <functional>

class TADOQuery;

// The number after the highest sequence in use with the prefix (terminal code and day),
// the sequence written "%.4d": prefix + "0001" for the first document of the day.
String NextDocumentNumber(TADOQuery* query, const String& prefix);

// The held document a till recalled: its number and its version as read at the recall.
struct TRecalledDocument {
    String number;
    String version;
};

// What tells one saved version of a held document from another: the identities the
// database gave its head and lines (a save inserts them anew) with what they hold. Empty
// when no held document has the number (none at all, or a completed one).
String HeldDocumentVersion(TADOQuery* query, const String& number);

// What a save settled: the number the document went under, and the free number the next
// document takes (unless another till saves first: the save of that document finds it
// taken then), the one after the day's highest sequence or, for a save that read two
// numbers alone (below), the one after the number saved; and, for a save committed with
// plat::CommitSync::Background, the wait for it to be on the disk.
struct TSavedDocument {
    String number;
    String next;
    plat::DiskSync onDisk;
};

// Saves a document in one transaction on DBConnection, every statement run on query, and
// answers the number it was saved under with the next one. The number asked for is kept when no document
// holds it, or when the document holding it is the held one this till recalled and is
// still the version read at the recall: that one is deleted and replaced. Any other
// holder (a sale saved meanwhile, or the recalled document held again or completed by
// another till, in another process too) keeps its number and everything in it, and the
// document takes the number after the day's highest sequence. A save whose number and the
// one after it are free reads those two numbers alone, so that it costs the same however
// many sales the day holds (the next is then the one after it, also when a number further
// up was saved past a gap); any other reads the day's numbers. write inserts the
// document's lines and head under the number it is given. A failing statement rolls
// everything back and is raised. sync says when the commit reaches the disk.
TSavedDocument SaveDocumentUnderFreeNumber(TADOQuery* query, const String& number, const TRecalledDocument& recalled,
                                           const String& prefix, const std::function<void(const String& number)>& write,
                                           plat::CommitSync sync = plat::CommitSync::Now);
