/*
 * Checks the balanced-tree sets and the integer lists of GDSetLib. The tree tests read the nodes
 * directly: small helpers turn a tree into text, recompute its heights or list its keys, so that
 * structure and stored balances are compared and not merely membership. The string and object sets
 * add checks on ordering, copying through Assign and disposal of replaced elements. The list tests
 * pin down index bases, which differ: TgdSetList and TgdSortIntList count from 1, while
 * TgdIntegerList and TgdIntegerSetList count from 0.
 */
#include "grid/base/GDSetLib.h"

#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// GetValue is untyped, so this cast holds only for nodes of an integer set.
Integer KeyOf(TgdSetNode* n)
{
    return *static_cast<Integer*>(n->GetValue());
}

// "key" + balance ('<' -1, '=' 0, '>' +1) + "[left,right]" when it has children.
std::string Shape(TgdSetNode* n)
{
    // The dot marks a missing child so that left and right stay distinguishable: "3<[1=,.]" has a
    // left child only, "2>[.,3=]" a right one only.
    if (!n)
        return ".";
    std::string s = std::to_string(KeyOf(n)) + (n->Balance < 0 ? "<" : n->Balance > 0 ? ">" : "=");
    if (n->Left || n->Right)
        s += "[" + Shape(n->Left) + "," + Shape(n->Right) + "]";
    return s;
}

// Height of the subtree; records a failure for any balance that is not the true
// height difference or lies outside -1..1.
int CheckedHeight(TgdSetNode* n, bool& ok)
{
    if (!n)
        return 0;
    // Heights are worked out afresh from the children, so a wrong stored balance cannot hide. The
    // balance is right height minus left height. The flag is only ever cleared, which means the
    // caller must set it to true first.
    int l = CheckedHeight(n->Left, ok), r = CheckedHeight(n->Right, ok);
    if (n->Balance != r - l || n->Balance < -1 || n->Balance > 1)
        ok = false;
    return 1 + std::max(l, r);
}

// Appends left subtree, node, right subtree, which gives ascending keys if the tree is ordered
// correctly.
void InOrder(TgdSetNode* n, std::vector<Integer>& out)
{
    if (!n)
        return;
    InOrder(n->Left, out);
    out.push_back(KeyOf(n));
    InOrder(n->Right, out);
}

TEST(GDSetLibAvl, RandomAddsAndRemovesMatchAModelAndStayBalanced)
{
    TgdIntegerSet set;
    std::set<Integer> model;
    // The fixed seed makes a failing step repeatable with the same standard library.
    std::mt19937 rng(12345);
    // Only 500 values over 10000 steps, so duplicates and removals of present values both occur
    // often.
    std::uniform_int_distribution<Integer> value(0, 499);
    for (int step = 0; step < 10000; ++step) {
        Integer v = value(rng);
        if (rng() % 3 == 0) {
            set.Remove(v);
            model.erase(v);
        } else {
            // Add returns the stored value for a duplicate too, never null, which matches the
            // model where a second insert has no effect.
            const Integer* stored = set.Add(v);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(*stored, v);
            model.insert(v);
        }
        std::vector<Integer> keys;
        InOrder(set.GetRoot(), keys);
        ASSERT_EQ(keys, std::vector<Integer>(model.begin(), model.end())) << "step " << step;
        ASSERT_EQ(set.GetCount(), Integer(model.size()));
        bool ok = true;
        CheckedHeight(set.GetRoot(), ok);
        ASSERT_TRUE(ok) << "step " << step << ": " << Shape(set.GetRoot());
    }
}

struct DeleteCase {
    const char* name;
    // The order matters: it determines the shape the tree has before the removal.
    std::vector<Integer> inserts;
    std::string before;
    Integer removed;
    std::string after;
};

TEST(GDSetLibAvl, DeletionShapes)
{
    // Take "double rotation, e = +1": removing 1 leaves node 3 with a left height of 1 and a right
    // height of 3. Its right child 7 leans left, so 5 moves up to the root. Node 3 keeps 2 and
    // becomes "<", while 7 takes over 6 and becomes "=". In "single rotation, R balanced" the
    // height stays 3 after the rotation, so the new root leans left.
    const DeleteCase cases[] = {
        {"leaf", {2, 1, 3}, "2=[1=,3=]", 1, "2>[.,3=]"},
        {"one child", {2, 1, 3, 4}, "2>[1=,3>[.,4=]]", 3, "2=[1=,4=]"},
        // The successor 3 (not the predecessor 1) takes the root.
        {"two children, adjacent successor", {2, 1, 3}, "2=[1=,3=]", 2, "3<[1=,.]"},
        {"two children, deep successor", {4, 2, 6, 1, 3, 5, 7}, "4=[2=[1=,3=],6=[5=,7=]]", 4,
         "5=[2=[1=,3=],6>[.,7=]]"},
        // The successor inherits the deleted node's balance +1.
        {"inherited balance", {2, 1, 4, 3, 5}, "2>[1=,4=[3=,5=]]", 2, "3>[1=,4>[.,5=]]"},
        {"single rotation, R balanced", {2, 1, 4, 3, 5}, "2>[1=,4=[3=,5=]]", 1,
         "4<[2>[.,3=],5=]"},
        {"single rotation, R heavy", {2, 1, 3, 4}, "2>[1=,3>[.,4=]]", 1, "3=[2=,4=]"},
        {"double rotation, e = 0", {2, 1, 4, 3}, "2>[1=,4<[3=,.]]", 1, "3=[2=,4=]"},
        {"double rotation, e = +1", {3, 2, 7, 1, 5, 8, 6}, "3>[2<[1=,.],7<[5>[.,6=],8=]]", 1,
         "5=[3<[2=,.],7=[6=,8=]]"},
        {"double rotation, e = -1", {3, 2, 7, 1, 5, 8, 4}, "3>[2<[1=,.],7<[5<[4=,.],8=]]", 1,
         "5=[3=[2=,4=],7>[.,8=]]"},
    };
    for (const DeleteCase& c : cases) {
        TgdIntegerSet set;
        for (Integer v : c.inserts)
            set.Add(v);
        // Confirms the starting shape first; otherwise a fault in inserting would look like one in
        // deleting.
        ASSERT_EQ(Shape(set.GetRoot()), c.before) << c.name;
        set.Remove(c.removed);
        EXPECT_EQ(Shape(set.GetRoot()), c.after) << c.name;
        EXPECT_EQ(set.GetCount(), Integer(c.inserts.size()) - 1) << c.name;
        EXPECT_EQ(set.Find(c.removed), nullptr) << c.name;
    }
}

TEST(GDSetLibAvl, RemovingAbsentOrOnlyValue)
{
    TgdIntegerSet set;
    set.Add(5);
    // An absent value must leave both the count and the shape untouched.
    set.Remove(6);
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_EQ(Shape(set.GetRoot()), "5=");
    set.Remove(5);
    EXPECT_EQ(set.GetRoot(), nullptr);
    EXPECT_EQ(set.GetCount(), 0);
}

TEST(GDSetLibStringSet, OrdinalCaseSensitiveOrderAndDuplicates)
{
    TgdStringSet set;
    const String* abc = set.Add("abc");
    set.Add("ABC");
    set.Add("ab");
    const String* again = set.Add("abc");
    // The duplicate returns the very same stored string, so pointers from Add stay usable after a
    // repeated Add.
    EXPECT_EQ(again, abc);
    EXPECT_EQ(set.GetCount(), 3);
    TgdSetList* list = set.CreateList();
    ASSERT_EQ(list->GetCount(), 3);
    // Ordinal order puts upper case before lower case, and a prefix before the longer string:
    // "ABC", "ab", "abc".
    EXPECT_EQ(*static_cast<String*>(list->GetItem(1)), "ABC");
    EXPECT_EQ(*static_cast<String*>(list->GetItem(2)), "ab");
    EXPECT_EQ(*static_cast<String*>(list->GetItem(3)), "abc");
    EXPECT_EQ(list->GetItem(0), nullptr);
    EXPECT_EQ(list->GetItem(4), nullptr);
    // CreateList hands the list over to the caller, who has to delete it.
    delete list;
    EXPECT_EQ(set.Find("Abc"), nullptr);
    ASSERT_NE(set.Find("ABC"), nullptr);
}

std::string StringShape(TgdSetNode* n)
{
    if (!n)
        return ".";
    // Unlike Shape, the balance is written as a number, so a lone "q" reads "q0".
    std::string s = *static_cast<String*>(n->GetValue()) + std::to_string(n->Balance);
    if (n->Left || n->Right)
        s += "[" + StringShape(n->Left) + "," + StringShape(n->Right) + "]";
    return s;
}

// Records whether each node was made while Assign was running.
class RecordingStringSet : public TgdStringSet {
public:
    std::vector<bool> assigning;

protected:
    TgdSetNode* CreateNode(const void* value) override
    {
        // Noted before the base class builds the node, giving one entry per node created.
        assigning.push_back(IsAssigning());
        return TgdStringSet::CreateNode(value);
    }
};

TEST(GDSetLibStringSet, AssignCopiesShapeAndBalances)
{
    TgdStringSet source;
    for (const char* s : {"m", "c", "x", "a", "e", "z", "d", "b", "y"})
        source.Add(s);
    // Adding "y" below "z" has rotated "y" above "x" and "z"; taking "x" out leaves "y" leaning
    // right. The source then reads "m-1[c0[a1[.,b0],e-1[d0,.]],y1[.,z0]]", with leaning nodes in
    // both directions for the copy to reproduce.
    source.Remove("x");
    RecordingStringSet copy;
    copy.Add("only");
    copy.Clear();
    // Drops the entry made by the plain Add of "only", so that just the nodes created by Assign
    // are examined.
    copy.assigning.clear();
    EXPECT_FALSE(copy.IsAssigning());
    copy.Assign(source);
    EXPECT_FALSE(copy.IsAssigning());
    EXPECT_EQ(StringShape(copy.GetRoot()), StringShape(source.GetRoot()));
    EXPECT_EQ(copy.GetCount(), source.GetCount());
    ASSERT_EQ(copy.assigning.size(), size_t(source.GetCount()));
    for (bool a : copy.assigning)
        EXPECT_TRUE(a);
    // The copy is independent of the source.
    source.Clear();
    EXPECT_NE(copy.Find("m"), nullptr);

    // Assigned over its own content, a set holds the source's elements only; assigned
    // from itself it stays as it is.
    TgdStringSet small;
    small.Add("q");
    copy.Assign(small);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_EQ(copy.Find("m"), nullptr);
    EXPECT_NE(copy.Find("q"), nullptr);
    // Clearing the target before copying would empty the source here, so self-assignment has to be
    // recognised.
    copy.Assign(copy);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_NE(copy.Find("q"), nullptr);
}

TEST(GDSetLibStringSet, CreateListOfEmptySet)
{
    TgdStringSet set;
    TgdSetList* list = set.CreateList();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetItem(1), nullptr);
    delete list;
}

// An element keyed by one integer that counts its disposals.
class CountedElement : public TgdSetElement {
public:
    // The counter is held by reference and must outlive the element.
    CountedElement(Integer key, int& disposed) : key_(key), disposed_(disposed) {}
    void Dispose(Integer flag) override
    {
        ++disposed_;
        TgdSetElement::Dispose(flag);
    }
    Byte CompareElement(const TgdCustomSet* set, const TgdSetElement* other) const override
    {
        // Reuses CompareKey with the other element's key, so adding and searching share one order.
        // The cast requires a set that holds nothing but CountedElement objects.
        return CompareKey(set, {Variant(static_cast<const CountedElement*>(other)->key_)});
    }
    Byte CompareKey(const TgdCustomSet*, const TgdKeyList& key) const override
    {
        Integer k = key[0].AsInteger();
        // The result places the searched key relative to this element: gdLess means the key is
        // smaller.
        return k < key_ ? gdLess : k > key_ ? gdGreater : gdEqual;
    }
    Integer key_;

private:
    int& disposed_;
};

TEST(GDSetLibObjectSet, ReplacesAndDisposesEqualKeys)
{
    // Declared outside the block because the set's destructor still counts into it.
    int disposed = 0;
    {
        TgdObjectSet set;
        auto* first = new CountedElement(1, disposed);
        set.Add(first);
        set.Add(new CountedElement(2, disposed));
        // Treating this as an ordinary replacement would dispose the object that is being stored.
        set.Add(first);   // the same object again changes nothing
        EXPECT_EQ(disposed, 0);
        EXPECT_EQ(set.GetCount(), 2);

        auto* replacement = new CountedElement(1, disposed);
        // A different object with an equal key takes the old one's place: one disposal, and the
        // count stays 2.
        set.Add(replacement);
        EXPECT_EQ(disposed, 1);
        EXPECT_EQ(set.GetCount(), 2);
        EXPECT_EQ(set.Find({Variant(1)}), replacement);

        set.Remove({Variant(2)});
        EXPECT_EQ(disposed, 2);
        EXPECT_EQ(set.Find({Variant(2)}), nullptr);
        set.Remove({Variant(7)});
        EXPECT_EQ(disposed, 2);
    }
    EXPECT_EQ(disposed, 3);   // the set's destruction disposes the rest
}

TEST(GDSetLibObjectSet, AssignOfElementsThatCannotBeCopiedRaisesWithoutSharing)
{
    int disposed = 0;
    TgdObjectSet source;
    source.Add(new CountedElement(1, disposed));
    TgdObjectSet copy;
    EXPECT_THROW(copy.Assign(source), EInvalidOperation);
    // The failed copy must leave no element behind, as two sets holding one object would both
    // dispose it. The assigning state must also end despite the exception.
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_FALSE(copy.IsAssigning());
}

TEST(GDSetLibSortIntList, EdgeCases)
{
    TgdSortIntList list;
    bool found = true;
    // Find returns a 1-based position: that of the value, or where it would be inserted. An empty
    // list therefore gives 1, and 8 in {3, 7, 9} gives 3.
    EXPECT_EQ(list.Find(5, found), 1);
    EXPECT_FALSE(found);
    // Position 0 is out of range, yet the value is stored at 1. The first entry allocates 1 + 100
    // places.
    list.Insert(0, 7);
    EXPECT_EQ(list.GetItem(1), 7);
    EXPECT_EQ(list.GetCapacity(), 101);
    list.Delete(0);
    list.Delete(list.GetCount() + 1);
    EXPECT_EQ(list.GetCount(), 1);
    list.Add(7);
    EXPECT_EQ(list.GetCount(), 1);
    list.Add(3);
    list.Add(9);
    EXPECT_EQ(list.GetItem(1), 3);
    EXPECT_EQ(list.GetItem(3), 9);
    EXPECT_EQ(list.GetItem(4), 0);
    EXPECT_EQ(list.Find(8, found), 3);
    EXPECT_FALSE(found);
    EXPECT_EQ(list.Find(9, found), 3);
    EXPECT_TRUE(found);
    list.Remove(7);
    EXPECT_EQ(list.GetCount(), 2);

    // The capacity is kept until fewer than Capacity - 100 entries are needed.
    TgdSortIntList big;
    for (Integer i = 1; i <= 150; ++i)
        big.Add(i);
    EXPECT_EQ(big.GetCapacity(), 202);   // grown at 102 entries by 100 spare
    // Removing down to 102 keeps all 202 places, because 102 is not below 202 - 100. The next
    // removal leaves 101, which is below it, and the array shrinks to exactly that.
    for (Integer i = 150; i > 102; --i)
        big.Remove(i);
    EXPECT_EQ(big.GetCount(), 102);
    EXPECT_EQ(big.GetCapacity(), 202);
    big.Remove(102);
    EXPECT_EQ(big.GetCapacity(), 101);
    EXPECT_EQ(big.GetItem(101), 101);

    TgdSortIntList empty;
    big.Assign(empty);
    EXPECT_FALSE(big.HasArray());
    EXPECT_EQ(big.GetCount(), 0);
    EXPECT_EQ(big.GetCapacity(), 0);
    big.Assign(list);
    EXPECT_EQ(big.GetCount(), 2);
    EXPECT_EQ(big.GetItem(2), 9);
}

// Stores tenths: the search must read items through the override.
class TenfoldList : public TgdSortIntList {
public:
    Integer GetItem(Integer index) const override { return TgdSortIntList::GetItem(index) * 10; }
};

TEST(GDSetLibSortIntList, FindReadsThroughTheOverride)
{
    TenfoldList list;
    // Inserts by position because Add searches first: it would compare the raw 2 with the 10 read
    // through the override and put it in the wrong place.
    for (Integer v : {1, 2, 3, 4})
        list.Insert(list.GetCount() + 1, v);
    bool found = false;
    EXPECT_EQ(list.Find(30, found), 3);
    EXPECT_TRUE(found);
    // Read through the override the first item is 10, so 3 belongs in front of it; a search on the
    // stored values would have found it at position 3.
    EXPECT_EQ(list.Find(3, found), 1);
    EXPECT_FALSE(found);
}

TEST(GDSetLibIntegerLists, RemoveAndSetAssign)
{
    TgdIntegerList list;
    list.Add(4);
    list.Add(5);
    list.Add(4);
    // Returns the 0-based index of the first match and removes only that one: {4, 5, 4} becomes
    // {5, 4}.
    EXPECT_EQ(list.Remove(4), 0);
    EXPECT_EQ(list.GetItem(1), 4);
    EXPECT_EQ(list.Remove(9), -1);
    EXPECT_THROW(list.GetItem(2), EListError);

    TgdIntegerSetList sets, copy;
    sets.SetCount(3);
    copy.SetCount(2);
    auto* s = new TgdIntegerSet();
    s->Add(8);
    sets.SetItem(1, s);
    sets.SetItem(2, new TgdIntegerSet());
    copy.Assign(sets);
    // The target keeps its own count of 2, so the source's third set has no counterpart. Null
    // entries stay null, and sets are copied, not shared.
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetItem(0), nullptr);
    ASSERT_NE(copy.GetItem(1), nullptr);
    EXPECT_NE(copy.GetItem(1), s);
    EXPECT_NE(copy.GetItem(1)->Find(8), nullptr);
    sets.ClearSets();
    // ClearSets empties the slots but keeps their number.
    EXPECT_EQ(sets.GetCount(), 3);
    EXPECT_EQ(sets.GetItem(1), nullptr);
}

} // namespace
