/*
 * Checks how script record values lie over native C++ structs, from describing a type to reading,
 * copying and freeing its values. A type is described first, field by field with byte offsets;
 * values are then made from that description and reached two ways, by field name through an
 * adapter and by raw pointer into the same memory. Comparing the two shows whether scripts and
 * native code see the same bytes. The later tests turn to custom create, copy and destroy
 * routines, the checks made while a type is described, and types found by name in the global
 * adapter.
 */
#include "interp/Records.h"

#include "interp/Adapter.h"
#include "interp/Arrays.h"
#include "InterpTesting.h"
#include "interp/Errors.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

namespace {

// A native record with a field of every kind a record can hold.
struct Sample {
    SmallInt Small;
    Byte Tiny;
    Integer Count;
    Integer Flag;   // a Boolean in 4 bytes
    Double Amount;
    Double Stamp;   // a date
    String Name;
    Variant Extra;
    Cardinal Owner;   // an object's handle
};

// Offsets come from offsetof, so the description follows the struct if its layout changes, but a
// new field still needs its own row here. varEmpty marks a field that is itself a Variant and so
// may hold a value of any kind.
PasRecordRef SampleType()
{
    // The three nulls stand where a type can supply its own create, destroy and copy routines.
    // Without them the record type must start, copy and release the String and Variant fields
    // itself.
    auto desc = std::make_shared<TPasInterpreterRecord>("TSample", Integer(sizeof(Sample)), nullptr,
                                                        nullptr, nullptr);
    const TPasInterpreterRecField fields[] = {
        {"Small", offsetof(Sample, Small), varSmallint, nullptr},
        {"Tiny", offsetof(Sample, Tiny), varByte, nullptr},
        {"Count", offsetof(Sample, Count), varInteger, nullptr},
        {"Flag", offsetof(Sample, Flag), varBoolean, nullptr},
        {"Amount", offsetof(Sample, Amount), varDouble, nullptr},
        {"Stamp", offsetof(Sample, Stamp), varDate, nullptr},
        {"Name", offsetof(Sample, Name), varString, nullptr},
        {"Extra", offsetof(Sample, Extra), varEmpty, nullptr},
        {"Owner", offsetof(Sample, Owner), PasObjectVarType(), nullptr},
    };
    for (const auto& f : fields)
        desc->AddField(f);
    return desc;
}

// Gives the live memory of the record, not a copy: a write through it changes the record even
// though the Variant is const, and shows in each Variant sharing that record. The reference must
// not outlive the last of them.
Sample& Memory(const Variant& v)
{
    return *static_cast<Sample*>(VariantToRecord(v));
}

class PasRecords : public ::testing::Test {
protected:
    // Reads and writes fields as scripts do: through an adapter with the record as target.
    Variant Read(const Variant& record, const String& name)
    {
        TPasInterpreterArgs args;
        args.SetTarget(record);
        Variant v;
        EXPECT_TRUE(adapter_.GetValue(nullptr, name, v, args)) << name;
        return v;
    }
    void Write(const Variant& record, const String& name, const Variant& value)
    {
        TPasInterpreterArgs args;
        args.SetTarget(record);
        EXPECT_TRUE(adapter_.SetValue(nullptr, name, value, args)) << name;
    }

    PasRecordRef type_ = SampleType();
    TPasInterpreterAdapter adapter_;
};

TEST_F(PasRecords, NewValuesStartEmpty)
{
    const Variant r = NewRecordValue(type_);
    EXPECT_EQ(r.Type(), PasRecordVarType());
    EXPECT_EQ(Memory(r).Count, 0);
    EXPECT_EQ(Memory(r).Name, "");
    EXPECT_TRUE(VarIsNull(Memory(r).Extra));
    EXPECT_EQ(VariantToRecHolder(r)->RecordType, "TSample");
}

TEST_F(PasRecords, EveryFieldKindIsReadAndWritten)
{
    // Serves only as some object for the Owner field to refer to.
    TPasInterpreterAdapter owner;
    const Variant r = NewRecordValue(type_);
    struct Case {
        const char* field;
        Variant written;
        // Kept apart from the written value because the field's type decides what comes back.
        Variant read;
    };
    // Tiny keeps only the low byte: 300 - 256 = 44. Small comes back as a SmallInt although an
    // Integer was written. The last row spells "owner" in lower case, since field names match
    // regardless of case.
    const Case cases[] = {
        {"Small", Variant(-3), Variant(SmallInt(-3))},
        {"Tiny", Variant(300), Variant(Byte(44))},
        {"Count", Variant(123456), Variant(123456)},
        {"Flag", Variant(true), Variant(true)},
        {"Amount", Variant(2.25), Variant(2.25)},
        {"Stamp", VarFromDateTime(45100.5), VarFromDateTime(45100.5)},
        {"Name", Variant("收银"), Variant("收银")},
        {"Extra", Variant(7), Variant(7)},
        {"owner", ObjectToVariant(&owner), ObjectToVariant(&owner)},
    };
    // The type is compared as well as the value, because equal numbers of different types could
    // pass as the same value. Objects are compared by pointer.
    for (const Case& c : cases) {
        Write(r, c.field, c.written);
        const Variant back = Read(r, c.field);
        EXPECT_EQ(back.Type(), c.read.Type()) << c.field;
        if (c.read.Type() == PasObjectVarType())
            EXPECT_EQ(VariantToObject(back), &owner);
        else
            EXPECT_TRUE(VarSameValue(back, c.read)) << c.field;
    }
    // Written where native code sees it: True as 1, the text in the String.
    EXPECT_EQ(Memory(r).Flag, 1);
    EXPECT_EQ(Memory(r).Name, "收银");
    // The field holds the object's handle, a number, rather than its address; reading it through
    // the adapter turns it back into the object.
    EXPECT_EQ(Memory(r).Owner, HandleOf(&owner));
    EXPECT_EQ(Memory(r).Amount, 2.25);

    // No such field: not handled; a value the field cannot take raises.
    TPasInterpreterArgs args;
    // Calls the adapter directly, as Read would report the expected false as a failure.
    args.SetTarget(r);
    Variant v;
    EXPECT_FALSE(adapter_.GetValue(nullptr, "Missing", v, args));
    EXPECT_THROW(Write(r, "Count", "abc"), EVariantTypeCastError);
}

TEST_F(PasRecords, AssignCopiesEveryFieldIntoTheRecordHeld)
{
    const Variant src = NewRecordValue(type_);
    Memory(src).Count = 5;
    Memory(src).Flag = 1;
    Memory(src).Amount = 1.5;
    Memory(src).Name = "from source";
    Memory(src).Extra = ArrayCreate(1, {0}, {1}, varInteger, nullptr);

    Variant dest = NewRecordValue(type_);
    Variant alias = dest;   // another place sharing dest's record
    AssignValue(dest, src);
    EXPECT_EQ(VariantToRecord(dest), VariantToRecord(alias));   // copied into, not replaced
    EXPECT_NE(VariantToRecord(dest), VariantToRecord(src));
    EXPECT_EQ(Memory(alias).Count, 5);
    EXPECT_EQ(Memory(alias).Flag, 1);
    EXPECT_EQ(Memory(alias).Amount, 1.5);
    EXPECT_EQ(Memory(alias).Name, "from source");   // strings are copied too
    // An array inside a Variant field is shared by the copy, not duplicated, unlike the record
    // around it.
    EXPECT_EQ(VariantToArray(Memory(alias).Extra), VariantToArray(Memory(src).Extra));

    // Into a place holding no record of the type: a record of its own.
    Variant fresh = 3;
    AssignValue(fresh, src);
    ASSERT_EQ(fresh.Type(), PasRecordVarType());
    EXPECT_NE(VariantToRecord(fresh), VariantToRecord(src));
    // The new record has its own String, so changing it leaves the source's text alone.
    Memory(fresh).Name = "changed";
    EXPECT_EQ(Memory(src).Name, "from source");

    // Reading out of a place shares the record.
    Variant read;
    CopyValue(read, src);
    EXPECT_EQ(VariantToRecord(read), VariantToRecord(src));

    FreeValue(fresh);
    EXPECT_TRUE(VarIsNull(fresh));
}

TEST_F(PasRecords, NativeRoutinesCreateCopyAndDestroy)
{
    // Static so that the destroy routine can count without capturing anything. It is zeroed in a
    // separate statement because a static's initializer runs only once, and a repeated run would
    // carry on from the old count.
    static int destroyed;
    destroyed = 0;
    // The copy routine multiplies by 10 so that its use shows: X = 4 arrives as 40, where a plain
    // field copy would give 4.
    auto point = std::make_shared<TPasInterpreterRecord>(
        "TCountedPoint", Integer(sizeof(TPoint)), [] { return AllocRecordMemory(Integer(sizeof(TPoint))); },
        [](void* m) { ++destroyed; std::free(m); },
        [](void* d, const void* s) { static_cast<TPoint*>(d)->X = static_cast<const TPoint*>(s)->X * 10; });
    point->AddField({"X", 0, varInteger, nullptr});
    {
        const Variant a = NewRecordValue(point);
        static_cast<TPoint*>(VariantToRecord(a))->X = 4;
        Variant b = NewRecordValue(point);
        AssignValue(b, a);
        EXPECT_EQ(static_cast<TPoint*>(VariantToRecord(b))->X, 40);
    }
    // Both Variants left scope with the block above, giving one destroy per record; the assignment
    // copied into b's record and made no third.
    EXPECT_EQ(destroyed, 2);
}

TEST_F(PasRecords, FieldsAreCheckedWhenTheyAreAdded)
{
    TPasInterpreterRecord rec("TBad", 16, nullptr, nullptr, nullptr);
    // An Integer at offset 14 would end at byte 18 of a 16-byte record.
    EXPECT_EQ(ErrorCode([&] { rec.AddField({"Out", 14, varInteger, nullptr}); }), 2);
    EXPECT_EQ(ErrorCode([&] { rec.AddField({"Neg", -1, varByte, nullptr}); }), 2);
    EXPECT_EQ(ErrorCode([&] { rec.AddField({"Cur", 0, varCurrency, nullptr}); }), 2);
    EXPECT_EQ(ErrorCode([&] { rec.AddField({"Var", 0, varEmpty, nullptr}); }), 2);   // 16 < a Variant
    TPasInterpreterRecord text("TText", 64, nullptr, nullptr, nullptr);
    EXPECT_EQ(ErrorCode([&] { text.AddField({"S", 4, varString, nullptr}); }), 2);   // misaligned
    text.AddField({"S", 0, varString, nullptr});
    EXPECT_EQ(ErrorCode([&] { text.AddField({"Over", 8, varInteger, nullptr}); }), 2);   // inside S
    // Only S counts: the refused fields were not added.
    EXPECT_EQ(text.FieldCount(), 1);

    // At most 33 fields: the 34th raises and leaves the type as it was.
    TPasInterpreterRecord wide("TWide", 200, nullptr, nullptr, nullptr);
    // One-byte fields at offsets 0 to 32 fit easily into 200 bytes without overlapping, so only
    // the limit on their number can refuse the next one.
    for (Integer i = 0; i < 33; ++i)
        wide.AddField({Format("F%d", {i}), i, varByte, nullptr});
    EXPECT_EQ(ErrorCode([&] { wide.AddField({"F33", 33, varByte, nullptr}); }), 2);
    EXPECT_EQ(wide.FieldCount(), 33);
}

TEST_F(PasRecords, ValuesOfRegisteredAndUnknownTypes)
{
    // Right is the third 4-byte integer of TRect, hence offset 8 and the value 3 read below.
    // Fields may be left out of a description, as Top and Bottom are here.
    PasInterpreterGlobalAdapter()->AddRecord("Test", "TTestRect", Integer(sizeof(TRect)),
                                             {{"Left", 0, varInteger, nullptr},
                                              {"Right", 8, varInteger, nullptr}},
                                             nullptr, nullptr, nullptr);
    const Variant r = RecordValueOf("ttestrect", Rect(1, 2, 3, 4));
    EXPECT_EQ(Read(r, "Right").AsInteger(), 3);
    EXPECT_EQ(VariantToRecHolder(r)->RecordDesc, PasInterpreterGlobalAdapter()->FindRecord("TTestRect"));
    Variant bound = r;
    EXPECT_TRUE(adapter_.BindRecordType(bound));

    EXPECT_EQ(ErrorCode([] { RecordValueOf("TNowhere", Point(1, 2)); }), 31);
    EXPECT_THROW(RecordToVariant("", AllocRecordMemory(4)), EAssertionFailed);
    EXPECT_EQ(ErrorCode([] { VariantToRecord(Variant(5)); }), 109);
    EXPECT_EQ(ErrorCode([&] { ObjectToRecord(&adapter_); }), 109);
    // A record's holder is itself an object and leads to the same memory as its Variant; another
    // object, like the adapter above, raises 109.
    EXPECT_EQ(ObjectToRecord(VariantToRecHolder(r)), VariantToRecord(r));
    Variant notRecord = 5;
    EXPECT_FALSE(adapter_.BindRecordType(notRecord));
}

} // namespace
