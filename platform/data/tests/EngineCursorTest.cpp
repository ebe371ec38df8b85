// The stand-in engine's cursors over an engine dataset: walking, positions, sequence
// numbers, key search, native record layouts, blobs, clones and the dataset's handle.
#include "platform/data/EngineCursor.h"
#include "platform/data/FMTBcd.h"

#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Codes C1..C5 with prices 1..5 and a note blob on the second record.
std::unique_ptr<TEngineDataSet> Goods()
{
    auto ds = std::make_unique<TEngineDataSet>(nullptr);
    // The order of these Add calls fixes the field numbers used throughout the cursor tests: Code
    // is 1, Price is 2 and Note is 3. Reordering them would break every GetField, PutField and
    // OpenBlob call that passes a bare number.
    ds->GetFieldDefs()->Add("Code", ftString, 4);
    ds->GetFieldDefs()->Add("Price", ftInteger);
    ds->GetFieldDefs()->Add("Note", ftMemo);
    ds->CreateDataSet();
    for (int k = 1; k <= 5; ++k)
        ds->AppendRecord({Variant("C" + IntToStr(k)), Variant(k), k == 2 ? Variant("0123456789") : Variant(Null())});
    // Appending leaves the dataset on C5. Going back to C1 lets tests move relative to the first
    // record, as MoveBy(3) does to reach C4.
    ds->First();
    return ds;
}

std::unique_ptr<TEngineCursor> CloneOf(TEngineDataSet& ds)
{
    std::unique_ptr<TEngineCursor> c;
    // EXPECT rather than ASSERT, because the fatal googletest macros only compile in functions
    // returning void. The caller owns the clone.
    EXPECT_EQ(ds.GetHandle()->CloneCursor(true, false, c), engOk);
    return c;
}

// The code of the record in a buffer of the Goods layout.
String CodeIn(TEngineCursor& c, const std::vector<Byte>& buf)
{
    // Four characters of Code plus the terminator; blank starts as true, so a GetField that leaves
    // it alone shows up as "<blank>".
    char text[5] = {};
    bool blank = true;
    EXPECT_EQ(c.GetField(1, buf.data(), reinterpret_cast<Byte*>(text), blank), engOk);
    return blank ? String("<blank>") : String(text);
}

// Pairs a cursor with a record buffer of the size that cursor reports. It holds only a reference,
// so the cursor must outlive it. The buffer keeps the last record read, which tests then pass to
// the field and blob calls.
struct Walker {
    TEngineCursor& c;
    std::vector<Byte> buf;
    explicit Walker(TEngineCursor& cursor) : c(cursor)
    {
        TEngineCursorProps p;
        EXPECT_EQ(c.GetCursorProps(p), engOk);
        buf.assign(size_t(p.RecordBufferSize), 0);
    }
    // "C1 C2 ..." read in one direction until the cursor answers something else, then the answer.
    String Walk(bool Forward)
    {
        String out;
        TEngineResult r;
        // Walk does not position the cursor first: it carries on from wherever the last call left
        // it, so one walk can start where another ended. Over C1 to C5 it gets engOk five times,
        // then engEndOfCursor.
        while ((r = Forward ? c.GetNextRecord(buf.data(), nullptr) : c.GetPriorRecord(buf.data(), nullptr)) == engOk)
            out += CodeIn(c, buf) + " ";
        // Other answers become "fail", so an unexpected error shows up in the compared text
        // instead of passing for a normal end.
        return out + (r == engEndOfCursor ? "end" : r == engStartOfCursor ? "start" : "fail");
    }
};

}  // namespace

TEST(EngineCursor, WalksTheRecordsInTheDatasetOrderBothWays)
{
    auto ds = Goods();
    // Set before cloning, so that the cursor takes over the descending order: price 5 first, price
    // 1 last.
    ds->SetIndexFieldNames("Price DESC");
    auto c = CloneOf(*ds);
    Walker w(*c);
    ASSERT_EQ(c->SetToBegin(), engOk);
    EXPECT_EQ(w.Walk(true), "C5 C4 C3 C2 C1 end");
    // At the end the cursor stands behind the last record: prior reads it again.
    EXPECT_EQ(w.Walk(false), "C1 C2 C3 C4 C5 start");
    // The backward walk ended in front of the first record, so there is no record to read until
    // the cursor moves.
    EXPECT_EQ(c->GetRecord(w.buf.data(), nullptr), engNoCurrentRecord);
    // SetToEnd must leave the cursor in the same place as a full forward walk, behind C1 in this
    // order, so the prior walk gives the same text.
    ASSERT_EQ(c->SetToEnd(), engOk);
    EXPECT_EQ(w.Walk(false), "C1 C2 C3 C4 C5 start");
}

TEST(EngineCursor, BookmarksAreTheDatasetsAndPutTheCursorBack)
{
    auto ds = Goods();
    ds->MoveBy(3);
    const TBookmark fourth = ds->GetBookmark();
    auto c = CloneOf(*ds);
    TEngineCursorProps p;
    ASSERT_EQ(c->GetCursorProps(p), engOk);
    // The bookmark calls take bare pointers without a length, so the sizes must agree before the
    // dataset's bookmark is handed to the cursor.
    ASSERT_EQ(p.BookmarkSize, Integer(fourth.size()));

    Walker w(*c);
    ASSERT_EQ(c->SetToBookmark(reinterpret_cast<const Byte*>(fourth.data())), engOk);
    ASSERT_EQ(c->GetRecord(w.buf.data(), nullptr), engOk);
    EXPECT_EQ(CodeIn(*c, w.buf), "C4");
    // Sized in advance, because GetBookmark writes straight into the string's storage.
    String mark(fourth.size(), '\0');
    ASSERT_EQ(c->GetBookmark(reinterpret_cast<Byte*>(mark.data())), engOk);
    EXPECT_EQ(mark, fourth);
    // The cursor stands on C4, so only C5 is left ahead of it.
    EXPECT_EQ(w.Walk(true), "C5 end");

    // Right length, wrong contents: the refusal comes from finding no such record, not from the
    // size.
    const String unknown(fourth.size(), '\x7f');
    EXPECT_EQ(c->SetToBookmark(reinterpret_cast<const Byte*>(unknown.data())), engInvalidBookmark);
}

TEST(EngineCursor, SequenceNumbersOnlyForASequencedUnfilteredDataset)
{
    auto ds = Goods();
    auto c = CloneOf(*ds);
    TEngineCursorProps p;
    ASSERT_EQ(c->GetCursorProps(p), engOk);
    EXPECT_TRUE(p.SeqNums);

    Integer seq = -1;
    ASSERT_EQ(c->SetToBegin(), engOk);
    EXPECT_EQ(c->GetSeqNo(seq), engNoCurrentRecord);   // between records
    Walker w(*c);
    // Sequence numbers count from 1, so 3 is C3, and the record properties must report the same
    // number.
    ASSERT_EQ(c->SetToSeqNo(3), engOk);
    TEngineRecordProps rp;
    ASSERT_EQ(c->GetRecord(w.buf.data(), &rp), engOk);
    EXPECT_EQ(CodeIn(*c, w.buf), "C3");
    EXPECT_EQ(rp.SeqNum, 3);
    ASSERT_EQ(c->GetSeqNo(seq), engOk);
    EXPECT_EQ(seq, 3);
    // Beyond either end the cursor stands at that end.
    EXPECT_EQ(c->SetToSeqNo(0), engStartOfCursor);
    EXPECT_EQ(w.Walk(true), "C1 C2 C3 C4 C5 end");
    EXPECT_EQ(c->SetToSeqNo(6), engEndOfCursor);
    EXPECT_EQ(w.Walk(false), "C5 C4 C3 C2 C1 start");

    // The filter leaves C3, C4 and C5. It is switched on before the clone is made, and the new
    // cursor then reports that it has no sequence numbers.
    ds->SetFilter("Price > 2");
    ds->SetFiltered(true);
    auto f = CloneOf(*ds);
    ASSERT_EQ(f->GetCursorProps(p), engOk);
    EXPECT_FALSE(p.SeqNums);
    Walker fw(*f);
    ASSERT_EQ(f->SetToBegin(), engOk);
    EXPECT_EQ(fw.Walk(true), "C3 C4 C5 end");
    ASSERT_EQ(f->GetRecord(fw.buf.data(), &rp), engNoCurrentRecord);
    // Steps back from the end onto C5. rp was filled with 3 by the first cursor, so the 0 below
    // has to be written by this one.
    ASSERT_EQ(f->GetPriorRecord(fw.buf.data(), &rp), engOk);
    EXPECT_EQ(rp.SeqNum, 0);
    EXPECT_EQ(f->GetSeqNo(seq), engNotSupported);
    EXPECT_EQ(f->SetToSeqNo(2), engNotSupported);
}

TEST(EngineCursor, KeySearchStandsInFrontOfTheFirstRecordNotBelowTheKey)
{
    auto ds = Goods();
    ds->SetIndexFieldNames("Price");
    auto c = CloneOf(*ds);
    Walker w(*c);
    // Each rest is what a forward walk reads after the search. Key 3 stops before C3, so C3 itself
    // is read next; key 9 is above every price, yet the search still answers engOk and leaves the
    // cursor at the end.
    struct Case {
        int32_t key;
        const char* rest;
    } cases[] = {{0, "C1 C2 C3 C4 C5 end"}, {3, "C3 C4 C5 end"}, {5, "C5 end"}, {9, "end"}};
    for (const Case& k : cases) {
        // A search key is a whole record buffer in the cursor's layout with the index field filled
        // in, here Price as field 2.
        std::vector<Byte> key(w.buf.size(), 0);
        ASSERT_EQ(c->PutField(2, key.data(), reinterpret_cast<const Byte*>(&k.key)), engOk);
        ASSERT_EQ(c->SetToKey(key.data()), engOk);
        EXPECT_EQ(w.Walk(true), k.rest) << "key " << k.key;
    }

    // Without index field names there is no order to search in, so the call is refused whatever
    // the key holds.
    auto unordered = Goods();
    auto u = CloneOf(*unordered);
    std::vector<Byte> key(w.buf.size(), 0);
    EXPECT_EQ(u->SetToKey(key.data()), engNotSupported);
}

TEST(EngineCursor, RecordBuffersHoldTheNativeLayouts)
{
    TEngineDataSet ds(nullptr);
    ds.GetFieldDefs()->Add("S", ftString, 4);
    ds.GetFieldDefs()->Add("Small", ftSmallint);
    ds.GetFieldDefs()->Add("W", ftWord);
    ds.GetFieldDefs()->Add("B", ftBoolean);
    ds.GetFieldDefs()->Add("F", ftFloat);
    ds.GetFieldDefs()->Add("D", ftDate);
    ds.GetFieldDefs()->Add("T", ftTime);
    ds.GetFieldDefs()->Add("DT", ftDateTime);
    ds.GetFieldDefs()->Add("Empty", ftInteger);
    ds.CreateDataSet();
    const TDateTime noon = EncodeTime(12, 0, 0, 0);
    const TDateTime y2k = EncodeDate(2000, 1, 1);
    // One value per field in definition order. The two Chinese characters take two bytes each in
    // the engine's text and fill the four-byte field exactly; 65535 needs all 16 bits of an
    // unsigned word.
    ds.AppendRecord({"苹果", -1, 65535, true, 2.5, y2k, noon, TDateTime(double(y2k) + double(noon)), Null()});
    auto c = CloneOf(ds);
    Walker w(*c);
    ASSERT_EQ(c->GetNextRecord(w.buf.data(), nullptr), engOk);

    auto field = [&](Word no, size_t size, bool expectBlank = false) {
        // Eight spare bytes of 0xEE follow the field's size, and the first of them must survive
        // the read. blank starts as the opposite of what is expected, so the check passes only if
        // GetField sets it.
        std::vector<Byte> v(size + 8, 0xEE);
        bool blank = !expectBlank;
        EXPECT_EQ(c->GetField(no, w.buf.data(), v.data(), blank), engOk);
        EXPECT_EQ(blank, expectBlank) << "field " << no;
        EXPECT_EQ(v[size], 0xEE) << "field " << no << " wrote past its size";
        return v;
    };
    // Copies the bytes out instead of casting the pointer, which avoids alignment and aliasing
    // trouble; t only supplies the type.
    auto as = [](const std::vector<Byte>& v, auto t) { std::memcpy(&t, v.data(), sizeof t); return t; };

    // Size characters of the engine's text and the terminator.
    const std::vector<Byte> s = field(1, 5);
    EXPECT_EQ(String(reinterpret_cast<const char*>(s.data())), "苹果");
    EXPECT_EQ(as(field(2, 2), int16_t()), -1);
    EXPECT_EQ(as(field(3, 2), uint16_t()), 65535);
    EXPECT_NE(as(field(4, 2), int16_t()), 0);
    EXPECT_EQ(as(field(5, 8), double()), 2.5);
    EXPECT_EQ(as(field(6, 4), int32_t()), 730120);   // day 1 is 1 January of year 1
    // Time of day in milliseconds: 12 * 3600 * 1000.
    EXPECT_EQ(as(field(7, 4), int32_t()), 43200000);
    // Days times 86400000 plus the milliseconds of the day, here 63082411200000. A double holds
    // that exactly, so plain equality works.
    EXPECT_EQ(as(field(8, 8), double()), 730120.0 * 86400000.0 + 43200000.0);
    field(9, 4, true);

    // Writing a field into a buffer reads back; a null source blanks it.
    const int16_t seven = 7;
    ASSERT_EQ(c->PutField(2, w.buf.data(), reinterpret_cast<const Byte*>(&seven)), engOk);
    EXPECT_EQ(as(field(2, 2), int16_t()), 7);
    ASSERT_EQ(c->PutField(2, w.buf.data(), nullptr), engOk);
    field(2, 2, true);

    bool blank = false;
    // The layout has nine fields, so 42 is out of range and the null destination is never needed.
    EXPECT_EQ(c->GetField(42, w.buf.data(), nullptr, blank), engInvalidParameter);
}

TEST(EngineCursor, BlobsAreReadInPiecesFromTheirRecord)
{
    auto ds = Goods();
    auto c = CloneOf(*ds);
    Walker w(*c);
    ASSERT_EQ(c->SetToSeqNo(2), engOk);
    // The blob calls identify their record by the buffer, so C2, the only record with a note, must
    // be read into it first.
    ASSERT_EQ(c->GetRecord(w.buf.data(), nullptr), engOk);
    ASSERT_EQ(c->OpenBlob(w.buf.data(), 3), engOk);
    Cardinal size = 0;
    ASSERT_EQ(c->GetBlobSize(w.buf.data(), 3, size), engOk);
    EXPECT_EQ(size, 10u);
    char piece[8] = {};
    Cardinal read = 0;
    // Asks for 8 bytes from offset 6 of 10. Only four remain, and read reports 4.
    ASSERT_EQ(c->GetBlob(w.buf.data(), 3, 6, 8, reinterpret_cast<Byte*>(piece), read), engOk);
    EXPECT_EQ(String(piece, read), "6789");
    // Starting exactly at the end is no error: the call succeeds with nothing read, which can end
    // a piecewise loop.
    ASSERT_EQ(c->GetBlob(w.buf.data(), 3, 10, 8, reinterpret_cast<Byte*>(piece), read), engOk);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(c->FreeBlob(w.buf.data(), 3), engOk);
    // A blob is not a record-buffer field, and a plain field has no blob.
    bool blank = false;
    EXPECT_EQ(c->GetField(3, w.buf.data(), reinterpret_cast<Byte*>(piece), blank), engNotSupported);
    EXPECT_EQ(c->OpenBlob(w.buf.data(), 2), engInvalidParameter);
}

TEST(EngineCursor, ClonesReadTheRecordsAnewAndReReadingCatchesUp)
{
    auto ds = Goods();
    auto first = CloneOf(*ds);
    ASSERT_EQ(first->SetProp(engPropShowDeleted, true), engOk);
    // Appended after the first cursor took its records, so that cursor still ends at C5 until it
    // rereads.
    ds->AppendRecord({"C6", 6, Null()});

    Walker w(*first);
    ASSERT_EQ(first->SetToSeqNo(5), engOk);
    EXPECT_EQ(w.Walk(true), "end");
    // The walk left the cursor at the end, so it is put back on C5 before the reread.
    ASSERT_EQ(first->SetToSeqNo(5), engOk);
    ASSERT_EQ(first->ForceReread(), engOk);   // stays on its record
    EXPECT_EQ(w.Walk(true), "C6 end");

    std::unique_ptr<TEngineCursor> second;
    ASSERT_EQ(first->CloneCursor(true, false, second), engOk);
    // Starts as false, so true can only come from the property handed on to the clone.
    bool flag = false;
    ASSERT_EQ(second->GetProp(engPropShowDeleted, flag), engOk);
    EXPECT_TRUE(flag);
    EXPECT_EQ(second->GetProp(0x1234, flag), engNotSupported);
    Walker w2(*second);
    ASSERT_EQ(second->SetToEnd(), engOk);
    EXPECT_EQ(w2.Walk(false), "C6 C5 C4 C3 C2 C1 start");
}

TEST(EngineCursor, AnEditInProgressIsNotInTheEnginesRecords)
{
    auto ds = Goods();
    ds->Next();
    ds->Edit();
    ds->FieldByName("Code")->SetAsString("XX");
    // Made and re-read while the dataset edits C2: the engine still holds the posted record.
    auto c = CloneOf(*ds);
    Walker w(*c);
    ASSERT_EQ(c->SetToBegin(), engOk);
    EXPECT_EQ(w.Walk(true), "C1 C2 C3 C4 C5 end");
    EXPECT_EQ(ds->FieldByName("Code")->GetAsString(), "XX") << "the edit goes on";
    // The field's own value in the same layout is the edited one.
    Byte native[5] = {};
    // Checked before the write below: four characters and the terminator fill native exactly.
    ASSERT_EQ(EngineNativeSize(ds->FieldByName("Code")), 5);
    ASSERT_TRUE(EngineNativeValue(ds->FieldByName("Code"), native));
    EXPECT_STREQ(reinterpret_cast<const char*>(native), "XX");
    ds->Post();
    // Posting alone does not reach an existing cursor; it keeps its records until told to reread
    // them.
    ASSERT_EQ(c->ForceReread(), engOk);
    ASSERT_EQ(c->SetToBegin(), engOk);
    EXPECT_EQ(w.Walk(true), "C1 XX C3 C4 C5 end");
    // The dataset is on the record that has a note, so false here is due to the field's type and
    // not to a missing value.
    EXPECT_FALSE(EngineNativeValue(ds->FieldByName("Note"), native)) << "blobs have no value in the buffer";
}

TEST(EngineDataSet, OwnsItsCursorWhileOpenAndLogsTheCalls)
{
    auto ds = Goods();
    ASSERT_NE(ds->GetHandle(), nullptr);
    EXPECT_EQ(ds->GetLocale()->NativeToAnsi("苹果"), "苹果");
    ds->ClearCallLog();
    auto c = CloneOf(*ds);
    ASSERT_EQ(c->SetToSeqNo(4), engOk);
    // Both pointers may be null: the cursor moves on without handing out the record.
    ASSERT_EQ(c->GetNextRecord(nullptr, nullptr), engOk);
    ASSERT_EQ(c->CloseCursor(), engOk);
    // Calls made on a clone land in the log of the dataset it came from, in call order, with the
    // argument for SetToSeqNo.
    EXPECT_EQ(ds->CallLog(), (plat::EngineCallLog{"CloneCursor", "SetToSeqNo 4", "GetNextRecord", "CloseCursor"}));

    ds->Close();
    EXPECT_EQ(ds->GetHandle(), nullptr);
    EXPECT_THROW(plat::OpenStandInCursor(ds.get(), nullptr), EDatabaseError);
}

TEST(EngineResults, FailuresRaiseTheEnginesMessage)
{
    EXPECT_NO_THROW(EngineCheck(engOk));
    // EXPECT_THROW checks only the type, so the message needs a real catch; FAIL covers the case
    // where nothing is raised.
    try {
        EngineCheck(engInvalidBookmark);
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Invalid bookmark");
    }
    // A code without a text of its own is shown in hexadecimal.
    EXPECT_EQ(EngineErrorMessage(0x3F01), "Engine error $3F01");
}

TEST(EngineBcd, ConvertsToCurrencyWhileItFits)
{
    // scaled counts ten-thousandths, as Currency does, so 123450 is 12.3450. Keeping two decimals
    // gives 12.34, not 12.35, hence 123400. The smallest value matters on its own: its magnitude
    // is one more than INT64_MAX, so it cannot simply be negated in 64 bits.
    struct Case {
        Int64 scaled;
        Integer decimals;
        Int64 back;
    } cases[] = {
        {123450, 2, 123400},                 // 12.345 kept to two places
        {-5, 4, -5},                         // -0.0005
        {0, 0, 0},
        {INT64_MAX, 4, INT64_MAX},           // the largest Currency
        {INT64_MIN, 4, INT64_MIN},           // and the smallest
    };
    for (const Case& c : cases) {
        TBcd bcd;
        ASSERT_TRUE(CurrToBCD(Currency::FromScaled(c.scaled), bcd, 32, c.decimals)) << c.scaled;
        Currency back;
        ASSERT_TRUE(BCDToCurr(bcd, back)) << c.scaled;
        EXPECT_EQ(back.Scaled(), c.back) << c.scaled;
    }
    // 10^19 has no Currency; the value asked for stays as it was.
    TBcd big;
    // Each byte holds two digits, so 0x10 is a 1 and a 0; with precision 20 that makes a 1
    // followed by nineteen zeros.
    big.Precision = 20;
    big.Fraction[0] = 0x10;
    // Any value other than the default would do; it shows whether a failed conversion touches its
    // output.
    Currency value = 7;
    EXPECT_FALSE(BCDToCurr(big, value));
    EXPECT_EQ(value, Currency(7));
    TBcd narrow;
    EXPECT_FALSE(CurrToBCD(Currency(1000), narrow, 3, 0)) << "four digits do not fit in three";
}
