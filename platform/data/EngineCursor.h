// Cursors of the database engine: the record-level interface data-aware controls use to
// read a dataset's records through a cursor of their own (position, bookmarks, sequence
// numbers, native record buffers and blobs), the engine's result codes and locale, a
// stand-in engine that serves the records of any open TDataSet, and the engine dataset
// that owns such a cursor.
#pragma once

#include "platform/data/MemoryDataSet.h"

#include <memory>
#include <vector>

using TEngineResult = Word;

// Result codes. The start and end answers are expected while walking a cursor; every
// other non-zero code is a failure whose text EngineErrorMessage gives.
constexpr TEngineResult engOk = 0;
constexpr TEngineResult engStartOfCursor = 0x2201;
constexpr TEngineResult engEndOfCursor = 0x2202;
constexpr TEngineResult engRecordNotFound = 0x2203;
constexpr TEngineResult engNoCurrentRecord = 0x2204;
constexpr TEngineResult engInvalidBookmark = 0x2205;
constexpr TEngineResult engBlobData = 8711;          // a blob read that delivered data
constexpr TEngineResult engBlobCountUnchanged = 9998;  // a blob read whose count is unchanged
constexpr TEngineResult engInvalidParameter = 0x2702;
constexpr TEngineResult engNotSupported = 0x2E05;

// The cursor property that tells whether the cursor shows records marked deleted; a
// clone takes it over from the cursor it was made from.
constexpr Cardinal engPropShowDeleted = 0x05050003;

String EngineErrorMessage(TEngineResult Result);
// The bytes of a field's value in a record buffer (the layouts below); 0 when the engine
// has no layout for the field's type.
Integer EngineNativeSize(const TField* Field);
// The field's value in its native layout into Buffer (EngineNativeSize bytes); false, with
// nothing written, when the field is Null.
bool EngineNativeValue(const TField* Field, Byte* Buffer);
// Raises EDatabaseError with the engine's message for a failing result (0 passes).
void EngineCheck(TEngineResult Result);

struct TEngineCursorProps {
    Integer RecordBufferSize = 0;
    Integer BookmarkSize = 0;
    bool SeqNums = false;   // sequence numbers name the records' positions
};

struct TEngineRecordProps {
    Integer SeqNum = 0;      // 1-based position, 0 without sequence numbers
    Integer PhyRecNum = 0;   // the record's place among the cursor's records
    Byte Status = 0;         // 0 for an unchanged record
};

// The engine's character set against the program's (ANSI) text.
class TEngineLocale {
public:
    virtual ~TEngineLocale() = default;
    virtual String NativeToAnsi(const String& Native) const = 0;
    virtual String AnsiToNative(const String& Ansi) const = 0;
};

// One engine cursor. A cursor stands on a record or between two (before the first, after
// the last, in front of a key searched for); reading the next or prior record moves it.
// Field values in record buffers are in the native layouts:
//   string: zero-terminated engine text of at most Size characters;
//   smallint / word: 16-bit signed / unsigned; integer, autoinc: 32-bit signed;
//   Boolean: 16-bit, 0 False, anything else True; float, currency: 8-byte double;
//   BCD: a TBcd (FMTBcd.h) of 32 digits with the field's Size as its places;
//   date: 32-bit day number (day 1 = 1 January of year 1); time: 32-bit milliseconds
//   since midnight; date-time: 8-byte double of milliseconds since day 1 began;
//   bytes, var bytes: DataSize raw bytes; blobs through the blob calls only.
class TEngineCursor {
public:
    virtual ~TEngineCursor() = default;

    virtual TEngineResult CloneCursor(bool ReadOnly, bool Unidirectional,
                                      std::unique_ptr<TEngineCursor>& Clone) = 0;
    virtual TEngineResult CloseCursor() = 0;
    virtual TEngineResult GetCursorProps(TEngineCursorProps& Props) = 0;

    virtual TEngineResult SetToBegin() = 0;
    virtual TEngineResult SetToEnd() = 0;
    virtual TEngineResult SetToBookmark(const Byte* Bookmark) = 0;
    virtual TEngineResult SetToSeqNo(Integer SeqNo) = 0;
    // Stands in front of the first record whose first key field is at least the value in
    // KeyBuffer (a record buffer holding that field).
    virtual TEngineResult SetToKey(const Byte* KeyBuffer) = 0;

    // RecordBuffer and Props may be nullptr.
    virtual TEngineResult GetNextRecord(Byte* RecordBuffer, TEngineRecordProps* Props) = 0;
    virtual TEngineResult GetPriorRecord(Byte* RecordBuffer, TEngineRecordProps* Props) = 0;
    virtual TEngineResult GetRecord(Byte* RecordBuffer, TEngineRecordProps* Props) = 0;
    virtual TEngineResult GetBookmark(Byte* Bookmark) = 0;
    // engNoCurrentRecord while the cursor stands between records.
    virtual TEngineResult GetSeqNo(Integer& SeqNo) = 0;
    virtual TEngineResult ForceReread() = 0;

    virtual TEngineResult GetProp(Cardinal Prop, bool& Value) = 0;
    virtual TEngineResult SetProp(Cardinal Prop, bool Value) = 0;

    // FieldNo is the field's 1-based number among the dataset's data fields.
    virtual TEngineResult GetField(Word FieldNo, const Byte* RecordBuffer, Byte* Dest, bool& Blank) = 0;
    virtual TEngineResult PutField(Word FieldNo, Byte* RecordBuffer, const Byte* Source) = 0;

    virtual TEngineResult OpenBlob(const Byte* RecordBuffer, Word FieldNo) = 0;
    virtual TEngineResult GetBlobSize(const Byte* RecordBuffer, Word FieldNo, Cardinal& Size) = 0;
    // Reads up to Length bytes from Offset; Read answers how many came.
    virtual TEngineResult GetBlob(const Byte* RecordBuffer, Word FieldNo, Cardinal Offset,
                                  Cardinal Length, Byte* Dest, Cardinal& Read) = 0;
    virtual TEngineResult FreeBlob(const Byte* RecordBuffer, Word FieldNo) = 0;
};

namespace plat {

// The engine text of the program: both are CP936.
class AnsiEngineLocale : public TEngineLocale {
public:
    String NativeToAnsi(const String& Native) const override { return Native; }
    String AnsiToNative(const String& Ansi) const override { return Ansi; }
};

// The calls made on the stand-in engine's cursors, in order ("SetToSeqNo 40"), for tests.
using EngineCallLog = std::vector<String>;

// Makes a stand-in engine cursor over the visible records of an open dataset, in the
// dataset's order, read when the cursor is made and again on ForceReread. Its clones share
// the call log. Sequence numbers are offered when the dataset is sequenced and unfiltered.
std::unique_ptr<TEngineCursor> OpenStandInCursor(TDataSet* DataSet,
                                                 std::shared_ptr<EngineCallLog> Log);

}  // namespace plat

// A dataset served through an engine cursor: an in-memory dataset whose records the
// stand-in engine reads. Controls clone its cursor to read records on their own.
class TEngineDataSet : public TMemoryDataSet {
    TALO_CLASS(TEngineDataSet, TMemoryDataSet)
public:
    explicit TEngineDataSet(TComponent* AOwner);
    ~TEngineDataSet() override;

    // The dataset's own cursor while open (made on first use), else nullptr.
    TEngineCursor* GetHandle();
    const TEngineLocale* GetLocale() const { return &locale_; }
    // Every call made on this dataset's cursor and its clones.
    const plat::EngineCallLog& CallLog() const { return *log_; }
    void ClearCallLog() { log_->clear(); }

protected:
    void InternalClose() override;

private:
    std::unique_ptr<TEngineCursor> handle_;
    plat::AnsiEngineLocale locale_;
    std::shared_ptr<plat::EngineCallLog> log_;
};
