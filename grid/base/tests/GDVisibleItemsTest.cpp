/*
 * Checks the list that maps visible places to grid positions, the helpers that keep integer pairs
 * in a flat list, and the selection with its counters. The visible list counts from 1 and answers
 * each place with itself until a position is hidden; from then on it keeps its own items, which
 * moves and growth must hold in order. The selection tests fill the bits and the counters First,
 * Last and Count by hand through Select, then check that the methods keep them in step.
 */
#include "grid/base/GDSelection.h"
#include "grid/base/GDVisibleItems.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Reads through GetItem and not the stored array, so it works for an inactive list too.
std::vector<Integer> Items(const TgdVisibleItems& v)
{
    std::vector<Integer> out;
    for (Integer i = 1; i <= v.GetVisibleCount(); ++i)
        out.push_back(v.GetItem(i));
    return out;
}

// Positions 1..n visible except the hidden ones.
void Prepare(TgdVisibleItems& v, Integer n, std::initializer_list<Integer> hidden)
{
    // The first argument is the number of visible items, the second the position where new ones
    // start.
    v.SetCount(n, 1);
    for (Integer h : hidden)
        v.Remove(h);
}

TEST(GDVisibleItems, InactiveListIsTheIdentity)
{
    TgdVisibleItems v;
    v.SetCount(10, 1);
    EXPECT_FALSE(v.GetActive());
    EXPECT_FALSE(v.HasArray());
    EXPECT_EQ(v.GetItem(5), 5);
    bool found = false;
    EXPECT_EQ(v.Find(5, found), 5);
    EXPECT_TRUE(found);
    // When nothing is found, the answer is the place to insert at: 10 + 1 = 11 past the end, 1
    // before the start.
    EXPECT_EQ(v.Find(12, found), 11);
    EXPECT_FALSE(found);
    EXPECT_EQ(v.Find(0, found), 1);
    EXPECT_FALSE(found);
    v.Add(11);   // ignored while inactive
    EXPECT_EQ(v.GetVisibleCount(), 10);
}

TEST(GDVisibleItems, HidingAPositionActivatesTheList)
{
    TgdVisibleItems v;
    Prepare(v, 10, {3});
    EXPECT_TRUE(v.GetActive());
    EXPECT_EQ(v.GetVisibleCount(), 9);
    EXPECT_EQ(Items(v), (std::vector<Integer>{1, 2, 4, 5, 6, 7, 8, 9, 10}));
    bool found = true;
    // Position 4 now stands at place 3, where 3 would have to go back in.
    EXPECT_EQ(v.Find(3, found), 3);
    EXPECT_FALSE(found);
    // The search goes through the list's own GetItem.
    EXPECT_EQ(v.Find(9, found), 8);
    EXPECT_TRUE(found);
    v.Add(3);
    EXPECT_EQ(v.GetVisibleCount(), 10);
    EXPECT_EQ(v.GetItem(3), 3);
}

TEST(GDVisibleItems, MoveItemTable)
{
    struct Case {
        Integer count;
        std::initializer_list<Integer> hidden;
        Integer from, to;
        std::vector<Integer> expected;
    };
    // In each row the hidden positions shift along with the visible ones, so a move can change
    // which number is missing.
    const Case cases[] = {
        {6, {4}, 2, 5, {1, 2, 4, 5, 6}},      // 3 and 5 shift down, 2 lands at 5
        {6, {4}, 5, 2, {1, 2, 3, 4, 6}},      // 2 and 3 shift up, 5 lands at 2
        {5, {3, 5}, 4, 5, {1, 2, 5}},         // the last item moves past the end
        {5, {3}, 3, 5, {1, 2, 3, 4}},         // a hidden position moves: 4, 5 shift down
        {4, {3}, 3, 1, {2, 3, 4}},            // a hidden position moves up
        {6, {4}, 2, 2, {1, 2, 3, 5, 6}},      // no move
    };
    for (const Case& c : cases) {
        TgdVisibleItems v;
        Prepare(v, c.count, c.hidden);
        v.MoveItem(c.from, c.to);
        EXPECT_EQ(Items(v), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(GDVisibleItems, GrowingWhileActiveShowsNewPositions)
{
    TgdVisibleItems v;
    Prepare(v, 5, {2});
    // The grid gets a sixth position: one more visible item, starting at 6.
    v.SetCount(5, 6);
    EXPECT_EQ(Items(v), (std::vector<Integer>{1, 3, 4, 5, 6}));
    EXPECT_EQ(v.GetVisibleCount(), 5);
    // The places hold 1, 3, 4, 5, 6 and now 7, since position 2 is still hidden.
    v.SetCount(6, 7);
    EXPECT_EQ(v.GetItem(6), 7);

    TgdVisibleItems copy;
    copy.Assign(v);
    EXPECT_TRUE(copy.GetActive());
    EXPECT_EQ(Items(copy), Items(v));
    // A plain sorted list is refused, not copied item by item.
    TgdSortIntList plain;
    EXPECT_THROW(copy.Assign(plain), EConvertError);
}

TEST(GDVisibleItems, IntegerPairs)
{
    TgdCoordList list;
    AddIntPair(list, 1, 2);
    AddIntPair(list, 1, 3);
    RemoveIntPair(list, 1, 3);
    // Four entries less one pair leaves 1, 2; the count is of entries, not pairs.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(1), 2);

    // Only pairs at even indexes match: (2, 1) straddles the pairs (1, 2), (1, 5).
    AddIntPair(list, 1, 5);
    RemoveIntPair(list, 2, 1);
    EXPECT_EQ(list.GetCount(), 4);

    // Overwrites the second pair, so the entries become 1, 2, 7, 8.
    SetIntPair(list, 2, 7, 8);
    SetIntPair(list, 3, 9, 9);   // index 3 is the last entry: ignored
    // The index is moved on by two with each pair found, and the outputs are set to 0 when none is
    // left.
    Integer i = 0, a, b;
    ASSERT_TRUE(NextIntPair(list, i, a, b));
    EXPECT_EQ(i, 2);
    ASSERT_TRUE(NextIntPair(list, i, a, b));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_FALSE(NextIntPair(list, i, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    list.Add(4);   // an odd entry at the end is no pair
    EXPECT_FALSE(NextIntPair(list, i, a, b));
}

// A selection of the given size with the positions selected, counters in step.
void Select(TgdSelection& s, Integer size, std::initializer_list<Integer> selected)
{
    s.Bits.SetSize(size);
    for (Integer i : selected) {
        s.Bits.SetBits(i, true);
        // First is negative while nothing is selected, so the first position is taken whatever its
        // value.
        if (s.First < 0 || i < s.First)
            s.First = i;
        if (i > s.Last)
            s.Last = i;
        ++s.Count;
    }
}

TEST(GDSelection, CountingAndResizing)
{
    TgdSelection s;
    Select(s, 10, {2, 3, 5});
    // The ends may come in either order and both count, while NextSelected and PrevSelected leave
    // out their starting position.
    EXPECT_EQ(s.CountSelected(5, 2), 3);
    EXPECT_EQ(s.CountSelected(3, 4), 1);
    EXPECT_EQ(s.CountSelected(6, 9), 0);
    EXPECT_EQ(s.NextSelected(3), 5);
    EXPECT_EQ(s.NextSelected(5), -1);
    EXPECT_EQ(s.PrevSelected(5), 3);
    EXPECT_EQ(s.PrevSelected(2), -1);

    TgdSelection t;
    Select(t, 10, {3, 7});
    // The range is cut to the size of the selection.
    EXPECT_EQ(t.CountSelected(1, 100), 2);

    TgdSelection u;
    Select(u, 10, {2, 4, 8});
    // Size 5 keeps the positions 0 to 4: 8 is lost, so Count falls to 2 and Last to 4.
    u.SetSize(5);
    EXPECT_EQ(u.Count, 2);
    EXPECT_EQ(u.Last, 4);
    EXPECT_EQ(u.First, 2);
    EXPECT_EQ(u.GetSize(), 5);

    TgdSelection z;
    // Sets bit 0 directly, yet IsSelected must deny it, as it denies 4, the first position past
    // the end.
    Select(z, 4, {0});
    EXPECT_FALSE(z.IsSelected(0));
    EXPECT_FALSE(z.IsSelected(4));
    // Clears bits and counters but keeps the size.
    z.Clear();
    EXPECT_EQ(z.GetSize(), 4);
    EXPECT_EQ(z.First, -1);
    EXPECT_FALSE(z.Bits.GetBits(0));
}

TEST(GDSelection, AssignAnswersWhetherAnythingChanged)
{
    TgdSelection a, b, empty1, empty2;
    Select(a, 8, {1, 6});
    Select(b, 8, {1, 6});
    // Equal contents answer false, so callers can tell that nothing changed.
    EXPECT_FALSE(b.Assign(a));
    empty1.Bits.SetSize(8);
    empty2.Bits.SetSize(8);
    EXPECT_FALSE(empty1.Assign(empty2));
    EXPECT_TRUE(empty1.Assign(a));
    EXPECT_TRUE(empty1.IsSelected(6));
    EXPECT_EQ(empty1.Count, 2);
    EXPECT_TRUE(a.Assign(empty2));
    EXPECT_FALSE(a.IsSelected(6));
    EXPECT_EQ(a.Count, 0);
}

} // namespace
