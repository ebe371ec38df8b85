/*
 * Exercises owned collections of items: ids, order, change notices, copying, name paths and
 * streaming. The helper classes override Update and Notify and turn what they hear into strings,
 * so a test can compare a whole sequence of calls at once. The fixture publishes the properties of
 * these classes before the tests run; name paths and streaming rely on that step. The last test
 * goes from text through binary to live objects, to show that references to components survive the
 * replacement of the items that hold them.
 */
#include "SampleComponents.h"

#include "platform/core/Stream.h"
#include "platform/rtti/ObjectText.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Records Update and Notify calls.
class TTrackedCollection : public TOwnedCollection {
    TALO_CLASS(TTrackedCollection, TOwnedCollection)
public:
    using TOwnedCollection::TOwnedCollection;
    std::vector<String> log;

protected:
    void Update(TCollectionItem* Item) override
    {
        // A null item stands for a change of the collection as a whole. The cast relies on the
        // collection having been made for TSampleItem.
        log.push_back(Item ? "update " + static_cast<TSampleItem*>(Item)->GetCaption() : "update all");
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // The id is read during the notice, so a removed item must still carry it at that moment;
        // the test expects "cnDeleting 1" and "cnExtracting 1".
        log.push_back(GetEnumName(TypeInfoOf<TCollectionNotification>(), Action) + " " +
                      std::to_string(Item->GetID()));
    }
};

class TItemsOwner : public TComponent {
    TALO_CLASS(TItemsOwner, TComponent)
public:
    explicit TItemsOwner(TComponent* AOwner)
        : TComponent(AOwner), items_(this, TSampleItem::StaticClass())
    {
    }
    TTrackedCollection* GetColumns() { return &items_; }

private:
    TTrackedCollection items_;
};

class TLinkItem : public TCollectionItem {
    TALO_CLASS(TLinkItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    TComponent* GetLink() const { return link_; }
    void SetLink(TComponent* v) { link_ = v; }

private:
    TComponent* link_ = nullptr;
};

class TLinkOwner : public TComponent {
    TALO_CLASS(TLinkOwner, TComponent)
public:
    explicit TLinkOwner(TComponent* AOwner)
        : TComponent(AOwner), links_(this, TLinkItem::StaticClass())
    {
    }
    TOwnedCollection* GetLinks() { return &links_; }
    // Copies the items into the member collection instead of keeping v, so links_ stays the
    // collection that this component holds by value.
    void SetLinks(TOwnedCollection* v) { links_.Assign(v); }

private:
    TOwnedCollection links_;
};

class RttiCollection : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterSampleClasses();
        // Published with a getter alone, which ReadOnlyPropertiesAreNotStreamed depends on. The
        // name given here is also the one expected in "Grid1.Columns".
        plat::Published<TItemsOwner>().Property("Columns", &TItemsOwner::GetColumns);
        plat::Published<TLinkItem>().Property("Link", &TLinkItem::GetLink, &TLinkItem::SetLink);
        plat::Published<TLinkOwner>().Property("Links", &TLinkOwner::GetLinks, &TLinkOwner::SetLinks);
        // The reader makes the root from its class name in the last test, so the class has to be
        // registered. TItemsOwner is read into an existing object there and needs no such entry.
        RegisterClass(TLinkOwner::StaticClass());
    }
};

TSampleItem* Add(TCollection& c, const char* caption)
{
    // Valid just for collections created with TSampleItem as their item class, since the cast is
    // not checked.
    auto* item = static_cast<TSampleItem*>(c.Add());
    item->SetCaption(caption);
    return item;
}

TEST_F(RttiCollection, ItemsKeepUniqueIdsAndMove)
{
    TCollection c(TSampleItem::StaticClass());
    Add(c, "a");
    Add(c, "b");
    Add(c, "c");
    c.Delete(1);
    // The ids so far were 0, 1 and 2. With id 1 deleted, the new item gets 3 and the order by id
    // is 0, 2, 3, which puts id 2 at index 1.
    TSampleItem* d = Add(c, "d");
    EXPECT_EQ(d->GetID(), 3);   // ids are never reused
    EXPECT_EQ(c.FindItemID(2), c.GetItem(1));
    EXPECT_EQ(c.FindItemID(1), nullptr);
    // Moving d to the front gives d, a, c; the others shift and their indexes follow.
    d->SetIndex(0);
    EXPECT_EQ(static_cast<TSampleItem*>(c.GetItem(0))->GetCaption(), "d");
    EXPECT_EQ(c.GetItem(2)->GetIndex(), 2);
    auto* inserted = static_cast<TSampleItem*>(c.Insert(1));
    EXPECT_EQ(inserted->GetIndex(), 1);
    EXPECT_EQ(c.GetCount(), 4);
    // Four items have the indexes 0 to 3, so 4 is already out of range for a move.
    EXPECT_THROW(d->SetIndex(4), EListError);
    EXPECT_THROW(c.GetItem(-1), EListError);
    EXPECT_THROW(c.Insert(9), EListError);
    delete inserted;            // an item freed on its own leaves the collection
    EXPECT_EQ(c.GetCount(), 3);
    c.Clear();
    EXPECT_EQ(c.GetCount(), 0);
}

TEST_F(RttiCollection, UpdatesWaitForEndUpdateAndNotifyTellsTheAction)
{
    TItemsOwner owner(nullptr);
    TTrackedCollection& c = *owner.GetColumns();
    Add(c, "x");
    c.BeginUpdate();
    Add(c, "y");
    // The move puts y at index 0 and x at index 1. It adds no notice of its own to the log, only a
    // part in the single update sent at EndUpdate.
    c.GetItem(0)->SetIndex(1);
    c.EndUpdate();
    // Index 0 now holds y, whose id is 1; hence the log ends with notices for id 1, not 0.
    c.Delete(0);
    EXPECT_EQ(c.log, (std::vector<String>{"cnAdded 0", "update all", "cnAdded 1", "update all",
                                          "cnDeleting 1", "cnExtracting 1", "update all"}));
}

// Reads every item as its own class whenever the collection changes.
class TCheckedCollection : public TCollection {
    TALO_CLASS(TCheckedCollection, TCollection)
public:
    TCheckedCollection() : TCollection(TSampleItem::StaticClass()) {}
    std::vector<String> seen;

protected:
    void Update(TCollectionItem*) override
    {
        String line;
        // While a base class constructor runs, the object is not yet a TSampleItem and
        // dynamic_cast gives null. An update sent that early would show up as "half-made".
        for (Integer i = 0; i < GetCount(); ++i)
            line += dynamic_cast<TSampleItem*>(GetItem(i)) ? "item " : "half-made ";
        seen.push_back(line);
    }
};

TEST_F(RttiCollection, UpdateAfterAnAdditionSeesTheNewItemWhole)
{
    TCheckedCollection c;
    c.Add();
    // Insert is expected to cause two updates, and the new item must be complete in both.
    c.Insert(0);
    EXPECT_EQ(c.seen, (std::vector<String>{"item ", "item item ", "item item "}));
}

TEST_F(RttiCollection, AssignAndNamePath)
{
    TItemsOwner owner(nullptr);
    owner.SetName("Grid1");
    TCollection source(TSampleItem::StaticClass());
    Add(source, "one")->SetWidth(5);
    Add(source, "two");
    owner.GetColumns()->Assign(&source);
    ASSERT_EQ(owner.GetColumns()->GetCount(), 2);
    auto* first = static_cast<TSampleItem*>(owner.GetColumns()->GetItem(0));
    EXPECT_EQ(first->GetCaption(), "one");
    EXPECT_EQ(first->GetWidth(), 5);
    EXPECT_EQ(owner.GetColumns()->GetOwner(), &owner);
    EXPECT_EQ(owner.GetColumns()->GetNamePath(), "Grid1.Columns");
    EXPECT_EQ(owner.GetColumns()->GetItem(1)->GetNamePath(), "Grid1.Columns[1]");
    // This collection has no owner to take a name from, so the path starts with its class name.
    EXPECT_EQ(source.GetItem(0)->GetNamePath(), "TCollection[0]");
    EXPECT_EQ(first->GetDisplayName(), "TSampleItem");
}

TEST_F(RttiCollection, ReadOnlyPropertiesAreNotStreamed)
{
    TItemsOwner owner(nullptr);
    owner.SetName("Grid1");
    Add(*owner.GetColumns(), "a");
    TMemoryStream s;
    WriteComponent(&s, &owner);
    s.SetPosition(0);
    TItemsOwner copy(nullptr);
    ReadComponent(&s, &copy);
    // Only properties with a setter are written (the framework's rule): publish
    // collections with a setter that assigns.
    EXPECT_EQ(copy.GetColumns()->GetCount(), 0);
}

TEST_F(RttiCollection, ItemReferencesResolveAfterReadingEvenWhenItemsWereReplaced)
{
    // The second Links value replaces the first one's items while their references
    // are still pending.
    const char* text =
        "object Root: TLinkOwner\n"
        "  Links = <item Link = Root end>\n"
        "  Links = <item Link = Root end item end>\n"
        "end\n";
    TMemoryStream in, bin;
    in.WriteBuffer(text, Integer(std::strlen(text)));
    in.SetPosition(0);
    ObjectTextToBinary(&in, &bin);
    bin.SetPosition(0);
    std::unique_ptr<TComponent> root(ReadComponent(&bin, nullptr));
    auto* links = static_cast<TLinkOwner*>(root.get())->GetLinks();
    // Two items, not three: the second value replaces the items of the first instead of adding to
    // them.
    ASSERT_EQ(links->GetCount(), 2);
    EXPECT_EQ(static_cast<TLinkItem*>(links->GetItem(0))->GetLink(), root.get());
    EXPECT_EQ(static_cast<TLinkItem*>(links->GetItem(1))->GetLink(), nullptr);
}

} // namespace
