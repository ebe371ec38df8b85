/*
 * Drives the interpreter's array functions directly, without running a script: creating arrays,
 * reading and writing elements, resizing, and refusing bad bounds and indexes. Small helpers build
 * an array inside a Variant and reach its record through VariantToArray. The Variant only refers
 * to that record, so even a const Variant can have its elements and length changed, and the tests
 * rely on this. Some failures carry an interpreter code and others are framework exceptions, which
 * are told apart by type or message.
 */
#include "interp/Arrays.h"

#include "InterpTesting.h"
#include "interp/Errors.h"
#include "platform/core/StringList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns "interpreter error" for a failure that carries a code, the message for another framework
// exception, and an empty string when nothing is thrown. EPasInterpreterError is itself an
// Exception, so its handler has to come first or the general one would swallow it.
String GeneralMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EPasInterpreterError&) {
        return "interpreter error";
    } catch (const Exception& e) {
        return e.Message();
    }
    return String();
}

// Both bounds are inclusive: 1 and 3 give three elements, and a high bound below the low one gives
// none.
Variant OneDim(Integer low, Integer high, TVarType type)
{
    return ArrayCreate(1, {low}, {high}, type, nullptr);
}

Variant Get(const Variant& a, TPasArrayBounds index)
{
    Variant v;
    ArrayGetElement(index, *VariantToArray(a), v);
    return v;
}

void Set(const Variant& a, TPasArrayBounds index, const Variant& v)
{
    ArraySetElement(index, v, *VariantToArray(a));
}

// Walks from the array's own low bound, so arrays that do not start at 0 work too. An empty array
// has a high bound below its low one and gives an empty list. One dimension only, since ArrayHigh
// refuses more.
std::vector<Integer> Elements(const Variant& a)
{
    std::vector<Integer> out;
    for (Integer i = ArrayLow(a); i <= ArrayHigh(a); ++i)
        out.push_back(Get(a, {i}).AsInteger());
    return out;
}

// Five values give the bounds 0 to 4; an empty list gives 0 to -1, an array without elements.
Variant FromList(std::initializer_list<Integer> values, TVarType type = varInteger)
{
    const Variant a = OneDim(0, Integer(values.size()) - 1, type);
    Integer i = 0;
    for (Integer v : values)
        Set(a, {i++}, v);
    return a;
}

TEST(PasArrays, SmallintElementsKeepTheirBytes)
{
    const Variant a = OneDim(1, 3, varSmallint);
    const TPasInterpreterArrayRec& rec = *VariantToArray(a);
    // Elements are packed without gaps: three of 2 bytes each take 6 bytes.
    EXPECT_EQ(rec.ElementSize, 2);
    EXPECT_EQ(rec.Storage.size(), 6u);
    // Reading -2 back as a negative number shows that the two stored bytes are widened with their
    // sign.
    Set(a, {3}, -2);
    EXPECT_EQ(Get(a, {3}).AsInteger(), -2);
    EXPECT_EQ(Get(a, {3}).Type(), varSmallint);
    // The neighbours are still zero: new storage starts cleared, and the write to element 3
    // touched only its own bytes.
    EXPECT_EQ(Get(a, {1}).AsInteger(), 0);
    EXPECT_EQ(Get(a, {2}).AsInteger(), 0);
    // The low 16 bits of 70000 are 70000 - 65536 = 4464, and no range error is raised.
    Set(a, {1}, 70000);   // cut to 16 bits
    EXPECT_EQ(Get(a, {1}).AsInteger(), 4464);
    EXPECT_EQ(ErrorCode([&] { Get(a, {4}); }), 171);
    EXPECT_EQ(ErrorCode([&] { Set(a, {0}, 1); }), 171);
}

TEST(PasArrays, EveryElementTypeReadsBackWhatWasStored)
{
    TStringList list;
    int cell = 0;
    // expected differs from stored where the element type narrows the value: 258 in a byte keeps
    // its low 8 bits, 258 - 256 = 2.
    struct Case {
        TVarType type;
        Variant stored;
        Variant expected;
    };
    const Case cases[] = {
        {varInteger, Variant(-7), Variant(-7)},
        {varByte, Variant(258), Variant(Byte(2))},
        {varDouble, Variant(2.5), Variant(2.5)},
        {varDate, VarFromDateTime(45000.25), VarFromDateTime(45000.25)},
        {varBoolean, Variant(true), Variant(true)},
        {varString, Variant("ab"), Variant("ab")},
        {varEmpty, Variant("any"), Variant("any")},
        {PasObjectVarType(), ObjectToVariant(&list), ObjectToVariant(&list)},
        {PasPointerVarType(), PointerToVariant(&cell), PointerToVariant(&cell)},
    };
    for (const Case& c : cases) {
        const Variant a = OneDim(0, 1, c.type);
        // Element 1 is used and not 0, because a wrong element size would show only past the first
        // element.
        Set(a, {1}, c.stored);
        const Variant back = Get(a, {1});
        EXPECT_EQ(back.Type(), c.expected.Type()) << c.type;
        // Objects and pointers have to come back as the same address; the other kinds are compared
        // by value.
        if (c.type == PasObjectVarType())
            EXPECT_EQ(VariantToObject(back), &list);
        else if (c.type == PasPointerVarType())
            EXPECT_EQ(VariantToPointer(back), &cell);
        else
            EXPECT_TRUE(VarSameValue(back, c.expected)) << c.type;
    }
    // Currency is not accepted as an element type, so creation itself fails.
    EXPECT_EQ(ErrorCode([] { OneDim(0, 1, varCurrency); }), 2);
}

TEST(PasArrays, DimensionsAndBounds)
{
    // Lows and highs come as separate lists, so this is 0..1 by 0..2, with 2 * 3 = 6 elements.
    const Variant a = ArrayCreate(2, {0, 0}, {1, 2}, varInteger, nullptr);
    const TPasInterpreterArrayRec& rec = *VariantToArray(a);
    EXPECT_EQ(rec.ElementCount, 6);
    // The first index runs fastest. The offset here is i + 2 * j, which gives 1 for {1, 0}, 2 for
    // {0, 1} and 1 + 2 * 2 = 5 for {1, 2}. It counts elements, not bytes.
    EXPECT_EQ(ArrayElementOffset(2, rec.LowBounds, rec.HighBounds, {1, 0}), 1);
    EXPECT_EQ(ArrayElementOffset(2, rec.LowBounds, rec.HighBounds, {0, 1}), 2);
    EXPECT_EQ(ArrayElementOffset(2, rec.LowBounds, rec.HighBounds, {1, 2}), 5);
    // Offset 2 would lie inside the storage, but each index is checked against its own bounds, and
    // 2 is above the first high bound of 1.
    EXPECT_EQ(ErrorCode([&] { ArrayElementOffset(2, rec.LowBounds, rec.HighBounds, {2, 0}); }), 171);
    Set(a, {1, 2}, 12);
    EXPECT_EQ(Get(a, {1, 2}).AsInteger(), 12);

    struct Case {
        Integer dims;
        TPasArrayBounds low, high;
        Integer code;       // 0: made
        Integer elements;
    };
    // Dimension counts 0 and 11 give 174, while 10 is accepted. Bounds left out count as 0..0, so
    // ten such dimensions hold one element. With two dimensions, an empty one passes here when its
    // high bound is -1, whatever its low, but 5..4 is refused. The 100000 by 100000 case has
    // 10000000000 elements, a product that would wrap in 32 bits.
    const Case cases[] = {
        {11, {}, {}, 174, 0},
        {0, {}, {}, 174, 0},
        {1, {5}, {4}, 0, 0},          // one dimension may be empty
        {1, {5}, {2}, 0, 0},          // or run backwards: still no elements
        {2, {5, 0}, {4, 1}, 175, 0},
        {2, {0, 0}, {-1, 1}, 0, 0},   // [0..-1] and [y..-1] are allowed
        {2, {3, 0}, {-1, 1}, 0, 0},
        {10, {}, {}, 0, 1},
        {2, {0, 0}, {99999, 99999}, 175, 0},   // beyond 32-bit element counts
        {1, {1}, {16777217}, 175, 0},          // beyond what one value may hold
        {1, {1}, {2147483647}, 175, 0},
        {1, {-5}, {-1}, 0, 5},
    };
    for (const Case& c : cases) {
        Variant made;
        // ErrorCode gives 0 when nothing is thrown, which lets accepted and refused shapes share
        // one check.
        EXPECT_EQ(ErrorCode([&] { made = ArrayCreate(c.dims, c.low, c.high, varInteger, nullptr); }), c.code)
            << c.dims << " " << c.low[0] << ".." << c.high[0];
        if (c.code == 0) {
            EXPECT_EQ(VariantToArray(made)->ElementCount, c.elements);
        }
    }
}

TEST(PasArrays, SetLengthDeleteAndInsert)
{
    Variant a = FromList({10, 11, 12, 13, 14});
    ArraySetLength(a, 2);
    EXPECT_EQ(ArrayLow(a), 0);
    EXPECT_EQ(ArrayHigh(a), 1);
    EXPECT_EQ(Elements(a), (std::vector<Integer>{10, 11}));
    // Growing again fills with zeros; the 12, 13 and 14 cut off before do not come back.
    ArraySetLength(a, 8);
    EXPECT_EQ(ArrayHigh(a), 7);
    EXPECT_EQ(ArrayLength(a), 8);
    EXPECT_EQ(Elements(a), (std::vector<Integer>{10, 11, 0, 0, 0, 0, 0, 0}));
    // Both refused lengths raise before anything is changed, so the length is still 8 afterwards.
    EXPECT_THROW(ArraySetLength(a, -1), ERangeError);
    EXPECT_THROW(ArraySetLength(a, Integer(PasMaxArrayElements) + 1), ERangeError);
    EXPECT_EQ(ArrayLength(a), 8);

    Variant b = FromList({10, 20, 30});
    // The later elements move down to close the gap, and the high bound falls from 2 to 1.
    ArrayDelete(b, 0);
    EXPECT_EQ(Elements(b), (std::vector<Integer>{20, 30}));
    EXPECT_EQ(ArrayHigh(b), 1);
    ArrayInsert(b, 1, 99);
    EXPECT_EQ(Elements(b), (std::vector<Integer>{20, 99, 30}));
    // The index must name an existing element, so inserting just behind the last one is an error
    // and does not append.
    EXPECT_EQ(ErrorCode([&] { ArrayInsert(b, ArrayHigh(b) + 1, 5); }), 171);
    EXPECT_EQ(ErrorCode([&] { ArrayDelete(b, -1); }), 171);
    // A value the element cannot take leaves the array as it was.
    EXPECT_THROW(ArrayInsert(b, 0, "x"), EVariantTypeCastError);
    EXPECT_EQ(Elements(b), (std::vector<Integer>{20, 99, 30}));

    // The low bound stays where it was.
    Variant c = OneDim(3, 4, varInteger);
    // The new high bound is low + length - 1, here 3 + 4 - 1 = 6.
    ArraySetLength(c, 4);
    EXPECT_EQ(ArrayLow(c), 3);
    EXPECT_EQ(ArrayHigh(c), 6);
}

// The bounds stay within Integer: an array that would reach past 2147483647, or an empty
// one starting at -2147483648 (whose high bound would be -2147483649), is refused with
// ERangeError and left as it was; one element less is allowed.
TEST(PasArrays, ResizingKeepsTheBoundsWithinInteger)
{
    const Integer top = INT32_MAX, bottom = INT32_MIN;
    // highAfter is the high bound expected at the end; for a refused change that is the old one.
    // Emptying an array that starts one above the smallest Integer still works, because its high
    // bound then lands exactly on that smallest value.
    struct Case {
        Integer low, high;
        std::function<void(const Variant&)> change;
        bool refused;
        Integer highAfter;
    } cases[] = {
        {top - 1, top, [](const Variant& a) { ArrayInsert(a, INT32_MAX, 5); }, true, top},
        {top - 2, top - 1, [](const Variant& a) { ArrayInsert(a, INT32_MAX - 1, 5); }, false, top},
        {top - 1, top, [](const Variant& a) { ArraySetLength(a, 3); }, true, top},
        {top - 1, top, [](const Variant& a) { ArraySetLength(a, 1); }, false, top - 1},
        {bottom, bottom, [](const Variant& a) { ArrayDelete(a, INT32_MIN); }, true, bottom},
        {bottom, bottom + 1, [](const Variant& a) { ArrayDelete(a, INT32_MIN); }, false, bottom},
        {bottom, bottom + 1, [](const Variant& a) { ArraySetLength(a, 0); }, true, bottom + 1},
        {bottom, bottom + 1, [](const Variant& a) { ArraySetLength(a, 1); }, false, bottom},
        {bottom + 1, bottom + 1, [](const Variant& a) { ArrayDelete(a, INT32_MIN + 1); }, false, bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        const Variant a = OneDim(c.low, c.high, varInteger);
        // Taken before the change, so a refused one can be shown to have kept the length.
        const Integer length = ArrayLength(a);
        if (c.refused) {
            EXPECT_THROW(c.change(a), ERangeError);
            EXPECT_EQ(ArrayLength(a), length);
        } else {
            c.change(a);
        }
        EXPECT_EQ(ArrayLow(a), c.low);
        EXPECT_EQ(ArrayHigh(a), c.highAfter);
        // The bounds and the length must agree after either outcome. The subtraction is done in 64
        // bits; the emptied array gives -1 + 1 = 0.
        EXPECT_EQ(Int64(ArrayHigh(a)) - ArrayLow(a) + 1, ArrayLength(a));
    }
}

TEST(PasArrays, StringArraysResizeTheirList)
{
    Variant a = OneDim(1, 2, varString);
    Set(a, {1}, "a");
    Set(a, {2}, "b");
    // The list goes from a, b to a, x, b; length 4 appends an empty string, and deleting index 1
    // then removes a.
    ArrayInsert(a, 2, "x");
    ArraySetLength(a, 4);
    ArrayDelete(a, 1);
    // String elements are kept in the record's Strings list, which has to shrink and grow along
    // with the bounds.
    EXPECT_EQ(VariantToArray(a)->Strings, (std::vector<String>{"x", "b", ""}));
    EXPECT_EQ(ArrayHigh(a), 3);
    EXPECT_EQ(Get(a, {3}).AsString(), "");
}

TEST(PasArrays, OneDimensionalOperationsOnly)
{
    const Variant a = ArrayCreate(2, {0, 0}, {1, 1}, varInteger, nullptr);
    // The dimension check throws a plain Exception without a code, so the texts are compared. The
    // wording depends on the function.
    EXPECT_EQ(GeneralMessage([&] { ArrayLength(a); }), "Sorry. For one-dimensional arrays only.");
    EXPECT_EQ(GeneralMessage([&] { ArrayHigh(a); }), "Sorry. For one-dimensional arrays only.");
    EXPECT_EQ(GeneralMessage([&] { ArrayDelete(a, 0); }), "Sorry. For one-dimensional arrays only.");
    EXPECT_EQ(GeneralMessage([&] { ArrayInsert(a, 0, 1); }), "Sorry.For one-dimensional arrays only.");
    EXPECT_EQ(GeneralMessage([&] { ArraySetLength(a, 1); }),
              "Sorry. Dynamic arrays support is made for one-dimensional arrays only.");
    // A value that is no array at all is an interpreter error with a code, unlike a wrong number
    // of dimensions.
    EXPECT_EQ(ErrorCode([] { ArrayLength(Variant(3)); }), 176);
}

} // namespace
