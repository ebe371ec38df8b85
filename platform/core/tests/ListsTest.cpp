/*
 * Exercises a pointer list, an object list that can own its items, and a bit set. Small integers
 * cast to pointers serve as items of the plain list, so whole contents can be compared by value.
 * Ownership is checked with objects that log their own destruction in a vector that outlives the
 * list. Failing calls go through a helper that compares the text of the list error.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Counts its own destructions so ownership can be checked.
class Tracked : public TObject {
public:
    Tracked(int id, std::vector<int>& freed) : id_(id), freed_(freed) {}
    ~Tracked() override { freed_.push_back(id_); }

private:
    int id_;
    std::vector<int>& freed_;
};

// The result is a number in pointer form: it may be stored and compared but must not be
// dereferenced.
Pointer P(intptr_t v) { return reinterpret_cast<Pointer>(v); }

std::vector<intptr_t> Items(const TList& l)
{
    std::vector<intptr_t> r;
    for (Integer i = 0; i < l.GetCount(); ++i)
        r.push_back(reinterpret_cast<intptr_t>(l[i]));
    return r;
}

// Catches only EListError; any other exception passes through and fails the test. A call that
// returns normally is recorded as a failure, and the checks after it still run.
void ExpectListError(const std::function<void()>& f, const char* message)
{
    try {
        f();
        ADD_FAILURE() << "no EListError, expected: " << message;
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), message);
    }
}

} // namespace

TEST(ListsTList, EditsKeepOrderAndIndexes)
{
    TList l;
    EXPECT_EQ(l.Add(P(1)), 0);
    EXPECT_EQ(l.Add(P(2)), 1);
    l.Add(P(3));
    l.Insert(0, P(4));           // 4 1 2 3
    l.Insert(4, P(5));           // insert at Count appends
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{4, 1, 2, 3, 5}));
    l.Move(0, 3);                // 1 2 3 4 5
    l.Exchange(0, 4);            // 5 2 3 4 1
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{5, 2, 3, 4, 1}));
    // Remove returns the index the item had, or -1 if it is absent, while Extract returns the item
    // itself or nil. Together they turn 5 2 3 4 1 into 5 2 1.
    EXPECT_EQ(l.Remove(P(3)), 2);
    EXPECT_EQ(l.Remove(P(3)), -1);
    EXPECT_EQ(l.Extract(P(4)), P(4));
    EXPECT_EQ(l.Extract(P(9)), nullptr);
    EXPECT_EQ(l.First(), P(5));
    EXPECT_EQ(l.Last(), P(1));
    l.Delete(0);
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{2, 1}));

    l.SetCount(4);               // grows with nils
    l.Pack();
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{2, 1}));

    TList copy;
    // The 7 must be gone afterwards: Assign replaces the contents and does not append.
    copy.Add(P(7));
    copy.Assign(l);
    EXPECT_EQ(Items(copy), Items(l));
    l.Clear();
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.GetCapacity(), 0);
}

TEST(ListsTList, IndexErrorsNameTheIndex)
{
    TList l;
    l.Add(P(1));
    ExpectListError([&] { l.Get(1); }, "List index out of bounds (1)");
    ExpectListError([&] { l.Delete(-1); }, "List index out of bounds (-1)");
    // Insert accepts 0 to Count, so with one item 2 is the first index that fails; Move below
    // already fails at 1.
    ExpectListError([&] { l.Insert(2, P(2)); }, "List index out of bounds (2)");
    ExpectListError([&] { l.Exchange(0, 5); }, "List index out of bounds (5)");
    ExpectListError([&] { l.Move(0, 1); }, "List index out of bounds (1)");
    // The capacity may not fall below Count, which is 1 here.
    ExpectListError([&] { l.SetCapacity(0); }, "List capacity out of bounds (0)");
    ExpectListError([&] { l.SetCount(-1); }, "List count out of bounds (-1)");
    // Beyond the most items a list holds: the list's error, not an allocation that fails.
    ExpectListError([&] { l.SetCapacity(2147483647); }, "List capacity out of bounds (2147483647)");
    ExpectListError([&] { l.SetCount(2147483647); }, "List count out of bounds (2147483647)");
    EXPECT_EQ(l.GetCount(), 1);
    TList empty;
    ExpectListError([&] { empty.First(); }, "List index out of bounds (0)");
    ExpectListError([&] { empty.Last(); }, "List index out of bounds (-1)");
}

TEST(ListsTList, SortIsStableAndTakesAFunction)
{
    TList l;
    // Sort by tens only: items with the same tens keep their order.
    for (intptr_t v : {31, 12, 33, 11, 22, 34})
        l.Add(P(v));
    // Integer division makes 31, 33 and 34 all compare as 3, so the result is 0 and their input
    // order must survive.
    l.Sort([](Pointer a, Pointer b) {
        return Integer(reinterpret_cast<intptr_t>(a) / 10 - reinterpret_cast<intptr_t>(b) / 10);
    });
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{12, 11, 22, 31, 33, 34}));
}

TEST(ListsTList, ExpandGrowsAFullListOnly)
{
    TList list;
    struct Step {
        Integer count;
        Integer capacityAfter;
    };
    // full lists grow by 4, 16 or a quarter; a list with room keeps its capacity
    const Step steps[] = {{0, 4}, {4, 8}, {8, 12}, {12, 28}, {70, 87}};
    for (const Step& s : steps) {
        // Count equal to capacity makes the list full, so the first Expand must grow it: 12 gives
        // 28, and 70 gives 70 + 70 / 4 = 87. The second Expand finds room and changes nothing.
        list.SetCount(s.count);
        list.SetCapacity(s.count);
        EXPECT_EQ(list.Expand(), &list);
        EXPECT_EQ(list.GetCapacity(), s.capacityAfter) << s.count;
        EXPECT_EQ(list.Expand()->GetCapacity(), s.capacityAfter) << s.count;
    }
    EXPECT_EQ(TList().GetList(), nullptr);
    EXPECT_EQ(list.GetList()[0], nullptr);
}

TEST(ListsTObjectList, FreesWhatItOwnsAndOnlyThat)
{
    std::vector<int> freed;
    {
        TObjectList l;
        EXPECT_TRUE(l.GetOwnsObjects());
        for (int id = 1; id <= 6; ++id)
            l.Add(new Tracked(id, freed));
        l.Delete(0);                               // frees 1
        EXPECT_EQ(l.Remove(l[0]), 0);              // frees 2
        // Extract passes ownership to the caller, hence the delete below. The list now holds 4 5
        // 6.
        TObject* kept = l.Extract(l[0]);           // 3 leaves without being freed
        l.SetItems(0, new Tracked(7, freed));      // replaces 4: frees it
        EXPECT_EQ(freed, (std::vector<int>{1, 2, 4}));
        delete kept;
        freed.clear();
        l.SetCount(2);                             // drops 6
        EXPECT_EQ(freed, (std::vector<int>{6}));
        freed.clear();
    }                                              // destruction frees 7 and 5
    // The last item is freed first: a list of 7 5 logs 5, then 7.
    EXPECT_EQ(freed, (std::vector<int>{5, 7}));

    freed.clear();
    // This object lives on the stack, so neither Clear nor the list's destructor may delete it.
    Tracked a(1, freed);
    {
        TObjectList notOwning(false);
        notOwning.Add(&a);
        notOwning.Clear();
        notOwning.Add(&a);
    }
    EXPECT_TRUE(freed.empty());
}

TEST(ListsTBits, SizeBitsAndOpenBit)
{
    TBits b;
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(b.OpenBit(), 0);
    b.SetSize(70);
    // More bits are set than a 64-bit word holds, so the search for the first clear bit has to
    // cross a word boundary.
    for (Integer i = 0; i < 66; ++i)
        b.SetBits(i, true);
    EXPECT_EQ(b.OpenBit(), 66);
    b.SetBits(3, false);
    EXPECT_EQ(b.OpenBit(), 3);
    EXPECT_FALSE(b[3]);
    EXPECT_TRUE(b[65]);

    // Setting past the end grows; reading past the end raises.
    b.SetBits(99, true);
    EXPECT_EQ(b.GetSize(), 100);
    EXPECT_THROW(b.GetBits(100), EBitsError);
    EXPECT_THROW(b.GetBits(-1), EBitsError);
    EXPECT_THROW(b.SetBits(-1, true), EBitsError);
    EXPECT_THROW(b.SetSize(-1), EBitsError);

    // Shrinking forgets the bits cut off, even inside the last kept word.
    b.SetSize(2);
    // Growing again makes the cut-off bits readable; 0 and 1 are still set, so the first open bit
    // is 2.
    b.SetSize(100);
    for (Integer i = 2; i < 100; ++i)
        EXPECT_FALSE(b[i]) << i;
    EXPECT_EQ(b.OpenBit(), 2);
}
