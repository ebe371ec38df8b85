/*
 * Gives a dataset a record-level cursor that works on a copy of its records instead of on a
 * database engine. TakeSnapshot turns the viewed records into flat buffers, one slot per data
 * field, and StandInCursor moves over these rows, hands out the buffers and decodes fields and
 * blobs from them. Later changes to the dataset show up only after ForceReread. TEngineDataSet
 * opens such a cursor on the first request for its handle and drops it on closing, while the log
 * of calls stays with the dataset.
 */
#include "platform/data/EngineCursor.h"

#include "platform/data/FMTBcd.h"

#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

String EngineErrorMessage(TEngineResult Result)
{
    switch (Result) {
    case engOk: return "No error";
    case engStartOfCursor: return "At beginning of table";
    case engEndOfCursor: return "At end of table";
    case engRecordNotFound: return "Record or key not found";
    case engNoCurrentRecord: return "No current record";
    case engInvalidBookmark: return "Invalid bookmark";
    case engInvalidParameter: return "Invalid parameter";
    case engNotSupported: return "Capability not supported";
    default: return Format("Engine error $%.4X", {Integer(Result)});
    }
}

// Raises for each result other than engOk, the ends of the cursor included, so a loop that reads
// up to engEndOfCursor has to test the result itself.
void EngineCheck(TEngineResult Result)
{
    if (Result != engOk) DatabaseError(EngineErrorMessage(Result));
}

namespace plat {
namespace {

bool IsBlobType(TFieldType t)
{
    switch (t) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
        return true;
    default:
        return false;
    }
}

}  // namespace
}  // namespace plat

// The bytes a value takes in a record buffer, without the blank flag in front of it. Text has one
// more byte for its terminating zero, so a size of 20 gives 21. A blob takes 4 bytes, which hold a
// row number and not its data. 0 means the type has no native form here, and callers must skip the
// field.
Integer EngineNativeSize(const TField* f)
{
    switch (f->GetDataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid: return f->GetSize() + 1;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftAutoInc: case ftDate: case ftTime: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: return 8;
    case ftBytes: case ftVarBytes: return f->GetDataSize();
    case ftBCD: return Integer(sizeof(TBcd));
    default: return plat::IsBlobType(f->GetDataType()) ? 4 : 0;
    }
}

namespace plat {
namespace {

// Values follow a one-byte flag and so often lie at unaligned addresses; copying the bytes works
// at any address.
template <class T>
void Put(Byte* p, T v) { std::memcpy(p, &v, sizeof v); }

// The value of the dataset's active record for a field, in its native layout.
void WriteNative(const TField* f, Byte* p, Integer size)
{
    // Other types get 0, so that their values are not asked for as dates.
    const TDateTime dt = (f->GetDataType() == ftDate || f->GetDataType() == ftTime ||
                          f->GetDataType() == ftDateTime) ? f->GetAsDateTime() : TDateTime(0);
    const double days = std::trunc(double(dt));
    const Integer dayNo = Integer(days) + DateDelta;
    // The fraction of a TDateTime counts forward from midnight even when the value is negative,
    // hence fabs: -1.25 gives day -1 and 0.25 of a day, 21600000 ms or 6:00, not a time before
    // that day.
    const Integer msecs = Integer(std::llround(std::fabs(double(dt) - days) * MSecsPerDay));
    switch (f->GetDataType()) {
    case ftSmallint: Put(p, int16_t(f->GetAsInteger())); break;
    case ftWord: Put(p, uint16_t(f->GetAsInteger())); break;
    case ftBoolean: Put(p, int16_t(f->GetAsBoolean() ? 1 : 0)); break;
    case ftInteger: case ftAutoInc: Put(p, int32_t(f->GetAsInteger())); break;
    case ftFloat: case ftCurrency: Put(p, double(f->GetAsFloat())); break;
    case ftDate: Put(p, int32_t(dayNo)); break;
    case ftTime: Put(p, int32_t(msecs)); break;
    // Date and time together are one count of milliseconds, held in a double because it exceeds 32
    // bits.
    case ftDateTime: Put(p, double(dayNo) * MSecsPerDay + msecs); break;
    case ftBCD: {
        TBcd bcd;
        // The value comes through Currency, which has four decimals, so a larger field size is cut
        // to 4.
        CurrToBCD(f->GetAsCurrency(), bcd, 32, std::clamp(f->GetSize(), 0, 4));
        std::memcpy(p, &bcd, sizeof bcd);
        break;
    }
    case ftBytes: case ftVarBytes: {
        const String b = f->GetAsString();
        // A short value leaves the remaining bytes as they are, which is why both callers clear
        // the buffer first.
        std::memcpy(p, b.data(), std::min(b.size(), size_t(size)));
        break;
    }
    default: {   // text: at most Size characters, zero-terminated
        const String s = f->GetAsString();
        // The terminating zero is not written here: the last byte is left out of the copy and
        // stays zero from the caller's clearing. The size must be at least 1, or size - 1 would
        // wrap around; both callers check that.
        std::memcpy(p, s.data(), std::min(s.size(), size_t(size - 1)));
        break;
    }
    }
}

struct FieldSlot {
    Word fieldNo;
    Integer offset;   // the blank flag; the value follows
    Integer size;
    bool blob;
    TFieldType type;
};

struct Row {
    String bookmark;
    std::vector<Byte> buffer;
    std::vector<String> blobs;   // by blob field, in field order
};

// What a cursor and its clones read: the records of the dataset at one moment.
struct Snapshot {
    std::vector<FieldSlot> fields;
    std::vector<Row> rows;
    Integer bufferSize = 0;
    // Stays at 4 when there are no rows to take the length from.
    Integer bookmarkSize = 4;
    bool seqNums = false;
    Integer keyFieldNo = 0;   // the first field the dataset is ordered by, 0 none
};

String Trimmed(const String& s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

// Reads the dataset in two passes: the fields give the slot layout, then each viewed record is
// written into a buffer of that layout. It moves the dataset's display index on the way and puts
// it back at the end.
std::shared_ptr<const Snapshot> TakeSnapshot(TDataSet* ds)
{
    auto snap = std::make_shared<Snapshot>();
    Integer offset = 0;
    std::vector<TField*> blobFields;
    for (Integer k = 0; k < ds->GetFieldCount(); ++k) {
        TField* f = ds->GetFields()->GetField(k);
        // The same test stands in the loop over the records. The two must agree, since that loop
        // uses the slot it finds without checking that there is one.
        if (f->GetFieldKind() != fkData || f->GetFieldNo() <= 0) continue;
        const bool blob = IsBlobType(f->GetDataType());
        const Integer size = EngineNativeSize(f);
        snap->fields.push_back({Word(f->GetFieldNo()), offset, size, blob, f->GetDataType()});
        if (blob) blobFields.push_back(f);
        // One byte for the blank flag, then the value: an ftInteger followed by an ftString of
        // size 10 start at 0 and 5, and the buffer is 17 bytes long.
        offset += 1 + size;
    }
    snap->bufferSize = offset;
    // With a filter on, a row's place in the snapshot is not its place in the whole dataset, so no
    // sequence numbers are offered.
    snap->seqNums = ds->IsSequenced() && !ds->GetFiltered();
    if (auto* mem = dynamic_cast<TMemoryDataSet*>(ds)) {
        const String names = mem->GetIndexFieldNames();
        // Without a semicolon find returns npos and substr takes the whole text; "Name; Code"
        // gives "Name".
        const String first = Trimmed(names.substr(0, names.find(';')));
        if (TField* key = first.empty() ? nullptr : ds->FindField(first)) snap->keyFieldNo = key->GetFieldNo();
    }

    const Integer saved = ds->DisplayIndex();
    for (Integer i = 0; i < ds->ViewCount(); ++i) {
        ds->SetDisplayIndex(i);
        Row row;
        row.bookmark = ds->GetBookmark();
        if (row.bookmark.empty()) continue;   // the record being inserted
        row.buffer.assign(size_t(snap->bufferSize), 0);
        // The engine holds the records as posted, not an edit in progress.
        ds->ReadStoredValues(i, [&] {
        for (Integer k = 0; k < ds->GetFieldCount(); ++k) {
            TField* f = ds->GetFields()->GetField(k);
            if (f->GetFieldKind() != fkData || f->GetFieldNo() <= 0) continue;
            const auto& slot = *std::find_if(snap->fields.begin(), snap->fields.end(),
                                             [&](const FieldSlot& s) { return s.fieldNo == f->GetFieldNo(); });
            Byte* p = row.buffer.data() + slot.offset;
            p[0] = f->IsNull() ? 1 : 0;
            if (slot.blob) {
                // The row is appended only after its fields are read, so the present row count is
                // the index it will get. Counting display positions instead would go wrong after a
                // skipped record.
                Put(p + 1, int32_t(snap->rows.size()));
                // A blank blob gets an empty entry too, because Blob finds the text by counting
                // the blob fields in front of it.
                row.blobs.push_back(f->IsNull() ? String() : f->GetAsString());
            } else if (!f->IsNull() && slot.size > 0) {
                WriteNative(f, p + 1, slot.size);
            }
        }
        });
        snap->bookmarkSize = Integer(row.bookmark.size());
        snap->rows.push_back(std::move(row));
    }
    ds->SetDisplayIndex(saved);
    return snap;
}

class StandInCursor : public TEngineCursor {
public:
    StandInCursor(TDataSet* ds, std::shared_ptr<EngineCallLog> log)
        : ds_(ds), log_(std::move(log)), snap_(TakeSnapshot(ds)) {}

    // The clone takes a snapshot of its own and starts in front of the first record. It shares the
    // log and takes over showDeleted_, but not the position; both flags passed in are ignored.
    TEngineResult CloneCursor(bool, bool, std::unique_ptr<TEngineCursor>& Clone) override
    {
        Log("CloneCursor");
        if (!ds_->GetActive()) return engNoCurrentRecord;
        auto c = std::make_unique<StandInCursor>(ds_, log_);
        c->showDeleted_ = showDeleted_;
        Clone = std::move(c);
        return engOk;
    }
    TEngineResult CloseCursor() override
    {
        Log("CloseCursor");
        // The rows stay until the cursor object itself is destroyed.
        return engOk;
    }
    TEngineResult GetCursorProps(TEngineCursorProps& Props) override
    {
        Log("GetCursorProps");
        Props = {snap_->bufferSize, snap_->bookmarkSize, snap_->seqNums};
        return engOk;
    }

    TEngineResult SetToBegin() override
    {
        Log("SetToBegin");
        return Stand(0, false);
    }
    TEngineResult SetToEnd() override
    {
        Log("SetToEnd");
        // One past the last row, so that GetPriorRecord reads the last one.
        return Stand(Count(), false);
    }
    TEngineResult SetToBookmark(const Byte* Bookmark) override
    {
        Log("SetToBookmark");
        if (!Bookmark) return engInvalidBookmark;
        // Bookmark must point to at least bookmarkSize bytes, as GetCursorProps reports them; they
        // are compared as a whole, zeros included.
        const String b(reinterpret_cast<const char*>(Bookmark), size_t(snap_->bookmarkSize));
        for (Integer i = 0; i < Count(); ++i)
            if (snap_->rows[size_t(i)].bookmark == b) return Stand(i, true);
        return engInvalidBookmark;
    }
    TEngineResult SetToSeqNo(Integer SeqNo) override
    {
        Log("SetToSeqNo " + IntToStr(SeqNo));
        if (!snap_->seqNums) return engNotSupported;
        // Sequence numbers start at 1. Out of range, the cursor still moves to the nearer end
        // before the error is returned: with 3 rows, 0 puts it in front of the first and 4 behind
        // the last, while 2 stands on index 1.
        if (SeqNo < 1) return Stand(0, false), engStartOfCursor;
        if (SeqNo > Count()) return Stand(Count(), false), engEndOfCursor;
        return Stand(SeqNo - 1, true);
    }
    TEngineResult SetToKey(const Byte* KeyBuffer) override
    {
        Log("SetToKey");
        // A dataset without an order has keyFieldNo 0, which matches no slot, as slots have
        // numbers above 0.
        const FieldSlot* key = Slot(Word(snap_->keyFieldNo));
        if (!key || !KeyBuffer || key->blob || key->size == 0) return engNotSupported;
        Integer i = 0;
        while (i < Count() && CompareKey(*key, snap_->rows[size_t(i)].buffer.data(), KeyBuffer) < 0) ++i;
        // Stops in front of the first row not below the key, without standing on it, so
        // GetNextRecord reads that row. With keys 10, 20 and 30, a search for 20 stops at index 1,
        // for 25 at 2 and for 40 at 3, where the next read reports the end. The search relies on
        // the rows ascending by this field.
        return Stand(i, false);
    }

    TEngineResult GetNextRecord(Byte* RecordBuffer, TEngineRecordProps* Props) override
    {
        Log("GetNextRecord");
        // In front of a row, that row itself is the next one; standing on it, the one after it is.
        const Integer target = on_ ? pos_ + 1 : pos_;
        if (target >= Count()) return Stand(Count(), false), engEndOfCursor;
        Stand(target, true);
        return Read(RecordBuffer, Props);
    }
    TEngineResult GetPriorRecord(Byte* RecordBuffer, TEngineRecordProps* Props) override
    {
        Log("GetPriorRecord");
        // No such distinction is needed here: whether the cursor stands on row 2 or in front of
        // it, the prior one is row 1.
        if (pos_ - 1 < 0) return Stand(0, false), engStartOfCursor;
        Stand(pos_ - 1, true);
        return Read(RecordBuffer, Props);
    }
    TEngineResult GetRecord(Byte* RecordBuffer, TEngineRecordProps* Props) override
    {
        Log("GetRecord");
        return on_ ? Read(RecordBuffer, Props) : engNoCurrentRecord;
    }
    TEngineResult GetBookmark(Byte* Bookmark) override
    {
        Log("GetBookmark");
        if (!on_) return engNoCurrentRecord;
        const String& b = snap_->rows[size_t(pos_)].bookmark;
        // The caller's buffer must have room for the bookmark size given by GetCursorProps.
        std::memcpy(Bookmark, b.data(), b.size());
        return engOk;
    }
    TEngineResult GetSeqNo(Integer& SeqNo) override
    {
        Log("GetSeqNo");
        if (!snap_->seqNums) return engNotSupported;
        if (!on_) return engNoCurrentRecord;
        SeqNo = pos_ + 1;
        return engOk;
    }
    TEngineResult ForceReread() override
    {
        Log("ForceReread");
        // Keep the record the cursor stood on when it is still there, else its place.
        const String b = on_ ? snap_->rows[size_t(pos_)].bookmark : String();
        snap_ = TakeSnapshot(ds_);
        // If the record is gone, the cursor ends up in front of the row now in its place, which
        // GetNextRecord then reads. With fewer rows than before, the place is cut back to the end:
        // from index 4 to 3 when 3 rows are left.
        pos_ = std::min(pos_, Count());
        if (on_) {
            on_ = false;
            for (Integer i = 0; i < Count(); ++i)
                if (snap_->rows[size_t(i)].bookmark == b) Stand(i, true);
        }
        return engOk;
    }

    TEngineResult GetProp(Cardinal Prop, bool& Value) override
    {
        Log("GetProp");
        if (Prop != engPropShowDeleted) return engNotSupported;
        Value = showDeleted_;
        return engOk;
    }
    TEngineResult SetProp(Cardinal Prop, bool Value) override
    {
        Log(Format("SetProp %s", {Value ? "True" : "False"}));
        if (Prop != engPropShowDeleted) return engNotSupported;
        showDeleted_ = Value;
        return engOk;
    }

    TEngineResult GetField(Word FieldNo, const Byte* RecordBuffer, Byte* Dest, bool& Blank) override
    {
        const FieldSlot* s = Slot(FieldNo);
        if (!s || !RecordBuffer) return engInvalidParameter;
        if (s->blob || s->size == 0) return engNotSupported;
        Blank = RecordBuffer[s->offset] != 0;
        // Dest may be null to ask for the blank flag alone; otherwise it must hold the field's
        // EngineNativeSize.
        if (Dest) std::memcpy(Dest, RecordBuffer + s->offset + 1, size_t(s->size));
        return engOk;
    }
    // Changes only the caller's buffer, not the snapshot or the dataset. A buffer filled this way
    // has the layout SetToKey expects for its key.
    TEngineResult PutField(Word FieldNo, Byte* RecordBuffer, const Byte* Source) override
    {
        const FieldSlot* s = Slot(FieldNo);
        if (!s || !RecordBuffer) return engInvalidParameter;
        if (s->blob || s->size == 0) return engNotSupported;
        // A null Source makes the field blank, and the old value is zeroed with it.
        RecordBuffer[s->offset] = Source ? 0 : 1;
        if (Source) std::memcpy(RecordBuffer + s->offset + 1, Source, size_t(s->size));
        else std::memset(RecordBuffer + s->offset + 1, 0, size_t(s->size));
        return engOk;
    }

    TEngineResult OpenBlob(const Byte* RecordBuffer, Word FieldNo) override
    {
        Log("OpenBlob");
        return Blob(RecordBuffer, FieldNo) ? engOk : engInvalidParameter;
    }
    TEngineResult GetBlobSize(const Byte* RecordBuffer, Word FieldNo, Cardinal& Size) override
    {
        const String* b = Blob(RecordBuffer, FieldNo);
        if (!b) return engInvalidParameter;
        Size = Cardinal(b->size());
        return engOk;
    }
    TEngineResult GetBlob(const Byte* RecordBuffer, Word FieldNo, Cardinal Offset, Cardinal Length,
                          Byte* Dest, Cardinal& Read) override
    {
        const String* b = Blob(RecordBuffer, FieldNo);
        if (!b || !Dest) return engInvalidParameter;
        // Reads past the end are shortened, not refused: of a 10-byte blob, offset 8 and length 5
        // give 2 bytes, and offset 10 gives 0 with engOk. Testing the offset first keeps the
        // subtraction from wrapping.
        Read = Offset >= b->size() ? 0 : std::min<Cardinal>(Length, Cardinal(b->size() - Offset));
        if (Read > 0) std::memcpy(Dest, b->data() + Offset, Read);
        return engOk;
    }
    TEngineResult FreeBlob(const Byte* RecordBuffer, Word FieldNo) override
    {
        Log("FreeBlob");
        return Blob(RecordBuffer, FieldNo) ? engOk : engInvalidParameter;
    }

private:
    Integer Count() const { return Integer(snap_->rows.size()); }
    void Log(const String& Call) { if (log_) log_->push_back(Call); }
    TEngineResult Stand(Integer Pos, bool On)
    {
        pos_ = Pos;
        on_ = On;
        return engOk;
    }
    TEngineResult Read(Byte* RecordBuffer, TEngineRecordProps* Props) const
    {
        const Row& r = snap_->rows[size_t(pos_)];
        if (RecordBuffer) std::memcpy(RecordBuffer, r.buffer.data(), r.buffer.size());
        // The row's place is filled in even when there are no sequence numbers, whose value is
        // then 0.
        if (Props) *Props = {snap_->seqNums ? pos_ + 1 : 0, pos_ + 1, 0};
        return engOk;
    }
    const FieldSlot* Slot(Word FieldNo) const
    {
        for (const FieldSlot& s : snap_->fields)
            if (s.fieldNo == FieldNo) return &s;
        return nullptr;
    }
    // The blob value a record buffer of this cursor refers to.
    const String* Blob(const Byte* RecordBuffer, Word FieldNo) const
    {
        const FieldSlot* s = Slot(FieldNo);
        if (!s || !s->blob || !RecordBuffer) return nullptr;
        int32_t row = 0;
        // The row number comes from the buffer and not from the cursor's position, so a buffer
        // still finds its blobs after the cursor has moved on. It counts rows of the present
        // snapshot, so buffers must be read again after ForceReread.
        std::memcpy(&row, RecordBuffer + s->offset + 1, sizeof row);
        if (row < 0 || row >= Count()) return nullptr;
        // The index among the blob fields alone: with a blob, an integer and a second blob, the
        // last one has k = 1.
        Integer k = 0;
        for (const FieldSlot& f : snap_->fields) {
            if (&f == s) break;
            if (f.blob) ++k;
        }
        return &snap_->rows[size_t(row)].blobs[size_t(k)];
    }
    // Orders a record's key value against a searched one: blank first, text without case.
    static int CompareKey(const FieldSlot& s, const Byte* Record, const Byte* Key)
    {
        const bool rb = Record[s.offset] != 0, kb = Key[s.offset] != 0;
        // A blank record against a filled key gives 0 - 1 = -1 and so sorts first; two blanks give
        // 0 and are equal.
        if (rb || kb) return int(kb) - int(rb);
        const Byte* a = Record + s.offset + 1;
        const Byte* b = Key + s.offset + 1;
        auto cmp = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
        // The second argument serves only to name the type to read.
        auto get = [](const Byte* p, auto v) { std::memcpy(&v, p, sizeof v); return v; };
        switch (s.type) {
        case ftSmallint: case ftBoolean: return cmp(get(a, int16_t()), get(b, int16_t()));
        case ftWord: return cmp(get(a, uint16_t()), get(b, uint16_t()));
        case ftInteger: case ftAutoInc: case ftDate: case ftTime: return cmp(get(a, int32_t()), get(b, int32_t()));
        case ftFloat: case ftCurrency: case ftDateTime: return cmp(get(a, double()), get(b, double()));
        case ftBytes: case ftVarBytes: return std::memcmp(a, b, size_t(s.size));
        default:
            // For text the comparison ends at the terminating zero, and the size bounds it.
            return strncasecmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), size_t(s.size));
        }
    }

    // Not owned. It must outlive the cursor, as CloneCursor and ForceReread read it again.
    TDataSet* ds_;
    std::shared_ptr<EngineCallLog> log_;
    std::shared_ptr<const Snapshot> snap_;
    Integer pos_ = 0;    // the record stood on, or the one the cursor stands in front of
    // False while the cursor is between records, where GetRecord, GetBookmark and GetSeqNo have
    // nothing to return.
    bool on_ = false;
    // Kept for GetProp and for clones; it does not affect which rows are read.
    bool showDeleted_ = false;
};

}  // namespace

std::unique_ptr<TEngineCursor> OpenStandInCursor(TDataSet* DataSet, std::shared_ptr<EngineCallLog> Log)
{
    if (!DataSet->GetActive()) DatabaseError("Cannot perform this operation on a closed dataset", DataSet);
    return std::make_unique<StandInCursor>(DataSet, std::move(Log));
}

}  // namespace plat

// Writes one field of the active record without a cursor. Buffer must hold EngineNativeSize bytes
// and is left untouched when the result is false, as for a null, a blob or a type without a native
// form.
bool EngineNativeValue(const TField* Field, Byte* Buffer)
{
    const Integer size = EngineNativeSize(Field);
    if (Field->IsNull() || size <= 0 || plat::IsBlobType(Field->GetDataType()))
        return false;
    std::memset(Buffer, 0, size_t(size));
    plat::WriteNative(Field, Buffer, size);
    return true;
}

// The log is made once and shared with the cursors, so the calls of successive handles collect in
// one list.
TEngineDataSet::TEngineDataSet(TComponent* AOwner)
    : TMemoryDataSet(AOwner), log_(std::make_shared<plat::EngineCallLog>())
{
}

TEngineDataSet::~TEngineDataSet() = default;

// The dataset owns the cursor and returns the same one until it closes; its rows date from the
// first request. A closed dataset gives nullptr.
TEngineCursor* TEngineDataSet::GetHandle()
{
    if (!GetActive()) return nullptr;
    if (!handle_) handle_ = plat::OpenStandInCursor(this, log_);
    return handle_.get();
}

void TEngineDataSet::InternalClose()
{
    // Pointers handed out by GetHandle end here. The next opening must not meet the old rows, so
    // the cursor goes with the data it copied.
    handle_.reset();
    TMemoryDataSet::InternalClose();
}
