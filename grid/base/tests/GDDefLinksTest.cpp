// Links to the mask, picture and date/time definition components, and the grid's links
// that pass the components' notifications on to a grid.
#include "MaskDefsDouble.h"
#include "grid/base/GDButtons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using gridtest::MaskDefsDouble;

// Keeps its links in the order they joined and sends no notice by itself: the test calls Changed
// or Released when it wants one. The lookups all answer that nothing is found, because only the
// traffic between list and link matters here.
class PictureList : public TgdImageListComponent {
public:
    using TgdImageListComponent::TgdImageListComponent;
    void AddLink(TgdImageLink* link) override
    {
        links.push_back(link);
        BindLink(link, true);
    }
    void RemoveLink(TgdImageLink* link) override
    {
        links.erase(std::remove(links.begin(), links.end(), link), links.end());
        BindLink(link, false);
    }
    void Changed()
    {
        for (TgdImageLink* link : links)
            link->ImageListChanged();
    }
    // Walks a copy, because a link that answers the notice by leaving would call RemoveLink and
    // erase from the vector being walked. Each link hears the notice before it is unbound, and the
    // list forgets them all at the end.
    void Released()
    {
        for (TgdImageLink* link : std::vector<TgdImageLink*>(links)) {
            link->ImageListReleased();
            BindLink(link, false);
        }
        links.clear();
    }
    const TgdImageItem* GetImage(const Variant&) override { return nullptr; }
    String GetListName() override { return "Pictures"; }
    Integer KeyOfIndex(Integer) override { return -1; }
    bool Exists(const Variant&) override { return false; }
    Integer IndexOfName(const String&) override { return -1; }
    Integer NextKey(Integer) override { return -1; }
    Integer PriorKey(Integer) override { return -1; }
    std::vector<TgdImageLink*> links;
};

// A grid that counts what its links ask of it.
class CountingGrid : public TgdLinkedGrid {
public:
    Integer GetButtonEdgeWidth() const override { return edgeWidth; }
    // Changes and releases add to the same counter, so a test reads a running total: 1 after a
    // change, 2 after the release that follows.
    void ImageLinkChanged() override { ++repaints; }
    void ImageLinkReleased() override { ++repaints; }
    void DateTimeDefRemoved(TgdDateTimeDefComponent* def) override { removed.push_back(def); }
    Integer edgeWidth = 2;
    Integer repaints = 0;
    std::vector<TgdDateTimeDefComponent*> removed;
};

// Writes its name to a log shared by several links, so that the log shows who was told and in what
// order. It holds the log by reference, so the log has to be declared before the links and outlive
// them.
class LoggingDateTimeLink : public TgdDateTimeLink {
public:
    LoggingDateTimeLink(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void DateTimeDefReleased(TgdDateTimeDefComponent*) override { log_.push_back(name_); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(GDDefLinks, MaskLinkRelinksOnlyToAnotherComponent)
{
    MaskDefsDouble a(nullptr), b(nullptr);
    {
        TgdMaskLink link;
        EXPECT_EQ(link.FindMask("Date"), nullptr);   // no component: not asked
        link.SetMaskDefs(&a);
        EXPECT_EQ(link.GetMaskDefs(), &a);
        link.SetMaskDefs(&a);
        // Two calls with the same component leave a single "add": setting what is already set
        // neither leaves nor joins again.
        EXPECT_EQ(a.log, (std::vector<std::string>{"add"}));

        EXPECT_EQ(link.FindMask(""), nullptr);
        link.FindMask("Date");
        EXPECT_EQ(a.log.back(), "find Date");

        link.SetMaskDefs(&b);
        EXPECT_EQ(a.log.back(), "remove");
        EXPECT_EQ(b.log, (std::vector<std::string>{"add"}));
        EXPECT_EQ(link.GetMaskDefs(), &b);
    }
    // The link leaves its component when it goes.
    EXPECT_EQ(b.log.back(), "remove");
    EXPECT_TRUE(b.links.empty());
}

TEST(GDDefLinks, ReleasedComponentLeavesTheLinkEmpty)
{
    TgdMaskLink link;
    // Held by pointer so that the component can go before the link, the reverse of the order in
    // the test above. Afterwards the link must answer as if it had never had a component.
    auto defs = std::make_unique<MaskDefsDouble>(nullptr);
    link.SetMaskDefs(defs.get());
    defs.reset();
    EXPECT_EQ(link.GetMaskDefs(), nullptr);
    EXPECT_EQ(link.FindMask("Date"), nullptr);
}

TEST(GDDefLinks, DateTimeLinkIsCountedPerUse)
{
    TgdDateTimeDefComponent def(nullptr);
    TgdDateTimeLink link, other;
    link.LinkTo(&def);
    link.LinkTo(&def);
    other.LinkTo(&def);
    link.LinkTo(nullptr);   // ignored
    // Three calls that count give two entries: one for link with 2 uses and one for other with 1.
    ASSERT_EQ(def.LinkCount(), 2);
    EXPECT_EQ(def.GetLinkUses(0), 2);

    link.UnlinkFrom(&def);
    EXPECT_EQ(def.LinkCount(), 2);   // one use left
    link.UnlinkFrom(&def);
    EXPECT_EQ(def.LinkCount(), 1);
    // The second unlinking takes the last use, so the entry goes and other moves up to index 0.
    EXPECT_EQ(def.GetLink(0), &other);
    link.UnlinkFrom(&def);   // not listed any more: ignored
    EXPECT_EQ(def.LinkCount(), 1);

    link.LinkTo(&def);
    link.LinkTo(&def);
    def.RemoveLink(&link, true);   // every use at once
    EXPECT_EQ(def.LinkCount(), 1);
}

TEST(GDDefLinks, DestroyedComponentTellsEveryLinkInOrder)
{
    std::vector<std::string> log;
    LoggingDateTimeLink first(log, "first"), second(log, "second"), third(log, "third");
    auto def = std::make_unique<TgdDateTimeDefComponent>(nullptr);
    // Linked in an order that differs from the declarations, so the log proves that the order of
    // linking decides. The link used twice is told once, at its first place.
    second.LinkTo(def.get());
    first.LinkTo(def.get());
    first.LinkTo(def.get());
    third.LinkTo(def.get());
    def.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "third"}));
}

TEST(GDDefLinks, LinkGoneBeforeItsComponentIsNotCalled)
{
    std::vector<std::string> log;
    TgdDateTimeDefComponent def(nullptr);
    {
        // Both uses have to go with the link, not just one; otherwise the count below would stay
        // at 1 and the component would hold a pointer to a destroyed link.
        LoggingDateTimeLink gone(log, "gone");
        gone.LinkTo(&def);
        gone.LinkTo(&def);
    }
    EXPECT_EQ(def.LinkCount(), 0);
    // A link that unlinks itself while it is told does not upset the others.
    struct SelfUnlinking : TgdDateTimeLink {
        void DateTimeDefReleased(TgdDateTimeDefComponent* d) override { UnlinkFrom(d); }
    } self;
    LoggingDateTimeLink kept(log, "kept");
    auto other = std::make_unique<TgdDateTimeDefComponent>(nullptr);
    // Linked first on purpose: its entry vanishes while the component is still telling its links,
    // and the one behind it must not be skipped.
    self.LinkTo(other.get());
    kept.LinkTo(other.get());
    other.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
}

TEST(GDGridLinks, PassNotificationsToTheGrid)
{
    CountingGrid grid;
    PictureList pictures(nullptr);
    TgdGridImageLink imageLink(&grid);
    imageLink.SetImageList(&pictures);
    pictures.Changed();
    EXPECT_EQ(grid.repaints, 1);
    pictures.Released();
    EXPECT_EQ(grid.repaints, 2);
    EXPECT_EQ(imageLink.GetImageList(), nullptr);

    auto def = std::make_unique<TgdDateTimeDefComponent>(nullptr);
    // The address is kept for the comparison after the component is gone; it is compared but not
    // dereferenced.
    TgdDateTimeDefComponent* raw = def.get();
    TgdGridDateTimeLink dateLink(&grid);
    dateLink.LinkTo(raw);
    def.reset();
    EXPECT_EQ(grid.removed, (std::vector<TgdDateTimeDefComponent*>{raw}));

    // The grid's mask link adds no reaction of its own.
    MaskDefsDouble masks(nullptr);
    // Still 2 below, the total left by the picture list's two notices, so the mask notice asked
    // for no repaint.
    TgdGridMaskLink maskLink(&grid);
    maskLink.SetMaskDefs(&masks);
    maskLink.MaskDefsChanged();
    EXPECT_EQ(grid.repaints, 2);
}

} // namespace
