// The data-aware grid's shared values: its enumerations (ordinals are stream values), the
// bookmark positions record selection works with, the two no-record values, and the
// bookmark order every part of the data-aware grid uses.
#pragma once

#include "platform/core/Types.h"
#include "platform/core/Variant.h"
#include "platform/rtti/TypInfo.h"

#include <vector>

class TDataSet;

// Which record source the grid reads through: any dataset through its data link
// (dstStandard), or an engine cursor (dstBDE, the default of a new grid).
TALO_ENUM(TgdDatasetType, dstStandard, dstBDE);
// Whether bookmarks may be ordered (bmtDefault) or only tested for equality.
TALO_ENUM(TgdBookmarkType, bmtDefault, bmtNonOrdered);
// Whether bookmarks are ordered by the dataset or as plain strings.
TALO_ENUM(TgdBookmarkCompareType, bctDefault, bctAsString);
TALO_ENUM(TgdRecordSelection, rseBookmarkRange, rseBookmarkSet);
// Whether the columns follow the dataset's fields or are designed.
TALO_ENUM(TgdFieldState, fsDefault, fsCustomized);

// A range end between records: before the first record, the gap just before a record,
// on it, the gap just after it, after the last record.
enum : Byte { bpBof = 0, bpBefore = 1, bpOn = 2, bpAfter = 3, bpEof = 4 };

// Bookmarks collected by a record scan, in the order met; read and replaced by 0-based index.
class TgdSelectedList : public std::vector<String> {
public:
    using std::vector<String>::vector;
    void AddBookmark(const String& bookmark) { push_back(bookmark); }
};

struct TgdBkmPos {
    String Bookmark;
    Byte Kind = bpOn;
};

// How the window looked: the bookmark of the top row's record and the current buffer row.
struct TgdDatasetPosition {
    String Bookmark;
    Integer Row = 0;
};

// No record: the empty bookmark (a string Variant) and no record id (Null).
const Variant& NoBookmark();
const Variant& NoRecordId();
// Set up and released by the library's start-up (counted, so repeated starts are safe).
void InitNoRecordValues();
void FreeNoRecordValues();

void SetBkmPos(const String& bookmark, TgdBkmPos& pos);
void SetBkmPosBeforeFirst(TgdBkmPos& pos);
void SetBkmPosAfterLast(TgdBkmPos& pos);

// The grid's bookmark order: as strings (bctAsString), or equal strings 0, the empty
// bookmark before every other one, then the dataset's own order. -1, 0 or 1.
Integer CompareBookmarkStrings(TDataSet* dataSet, const String& a, const String& b, TgdBookmarkCompareType type);
