// The no-record values and the bookmark order of the data-aware grid.
#include "dbgrid/GDDBTypes.h"

#include "platform/data/DataSet.h"

namespace {
Integer noRecordStarts = 0;
Variant& NoBookmarkValue()
{
    static Variant value;
    return value;
}
Variant& NoRecordIdValue()
{
    static Variant value;
    return value;
}
}  // namespace

const Variant& NoBookmark() { return NoBookmarkValue(); }
const Variant& NoRecordId() { return NoRecordIdValue(); }

void InitNoRecordValues()
{
    if (noRecordStarts++ > 0)
        return;
    NoBookmarkValue() = Variant(String());
    NoRecordIdValue() = Null();
}

void FreeNoRecordValues()
{
    if (noRecordStarts == 0 || --noRecordStarts > 0)
        return;
    NoBookmarkValue() = Variant();
    NoRecordIdValue() = Variant();
}

void SetBkmPos(const String& bookmark, TgdBkmPos& pos) { pos = TgdBkmPos{bookmark, bpOn}; }

void SetBkmPosBeforeFirst(TgdBkmPos& pos) { pos = TgdBkmPos{String(), bpBof}; }

void SetBkmPosAfterLast(TgdBkmPos& pos) { pos = TgdBkmPos{String(), bpEof}; }

Integer CompareBookmarkStrings(TDataSet* dataSet, const String& a, const String& b, TgdBookmarkCompareType type)
{
    if (type == bctAsString) {
        Integer c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a == b)
        return 0;
    if (a.empty())
        return -1;
    if (b.empty())
        return 1;
    Integer c = dataSet ? dataSet->CompareBookmarks(a, b) : a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
