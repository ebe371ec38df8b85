// Document numbers of the sale screen and the one transaction that saves a document
// under a number: the number is settled inside the transaction, so that two tills given
// one terminal code (or a till and a copy restored from its image) never save over each
// other's sales.
#pragma once

#include "platform/core/Types.h"

#include <functional>

class TADOQuery;

// The number after the highest sequence in use with the prefix (terminal code and day),
// the sequence written "%.4d": prefix + "0001" for the first document of the day.
String NextDocumentNumber(TADOQuery* query, const String& prefix);

// Saves a document in one transaction on DBConnection, every statement run on query, and
// answers the number it was saved under. The number asked for is kept when no document
// holds it, or when the document holding it is heldNumber (the held document this till
// recalled and saves again) and is still held: that one is deleted and replaced. Any
// other holder (a sale saved meanwhile, by another process too) keeps its number, and
// the document takes the next free one with the prefix. write inserts the document's
// lines and head under the number it is given. A failing statement rolls everything
// back and is raised.
String SaveDocumentUnderFreeNumber(TADOQuery* query, const String& number, const String& heldNumber,
                                   const String& prefix, const std::function<void(const String& number)>& write);
