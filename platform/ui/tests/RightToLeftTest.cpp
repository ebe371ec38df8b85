// Right-to-left layout: the writing direction the application takes from the locale and
// passes to its forms, and mirroring a control's children.
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// A windowed container that counts the notices that its children were mirrored.
class TFlipBox : public TCustomControl {
    TALO_CLASS(TFlipBox, TCustomControl)
public:
    explicit TFlipBox(TComponent* owner) : TCustomControl(owner) { controlStyle_ += csAcceptsControls; }
    Integer FlippedNotices = 0;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_ALLCHILDRENFLIPPED) ++FlippedNotices;
        TCustomControl::Dispatch(m);
    }
};

template <class T>
T* Add(TWinControl* parent, TRect r)
{
    T* c = new T(parent);
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    c->SetParent(parent);
    return c;
}

TEST(RightToLeftLocale, TheApplicationAndItsFormsFollowTheLocalesWritingDirection)
{
    PlatformScope platform;
    // Whatever the environment, tests start left to right.
    EXPECT_FALSE(SysLocale.MiddleEast);
    EXPECT_EQ(Application->GetBiDiMode(), bdLeftToRight);
    auto* before = new TForm(Application);
    auto* own = new TForm(Application);
    own->SetParentBiDiMode(false);
    auto* child = Add<TFlipBox>(before, Bounds(0, 0, 10, 10));
    {
        LocaleScope arabic("ar_EG.UTF-8");
        EXPECT_TRUE(SysLocale.MiddleEast);
        EXPECT_EQ(Application->GetBiDiMode(), bdRightToLeft);
        EXPECT_TRUE(Application->UseRightToLeftAlignment());
        EXPECT_TRUE(Application->UseRightToLeftReading());
        // Forms already there follow, and their children with them; a form with a
        // direction of its own keeps it.
        EXPECT_TRUE(before->UseRightToLeftAlignment());
        EXPECT_TRUE(child->UseRightToLeftAlignment());
        EXPECT_FALSE(own->UseRightToLeftAlignment());
        // A new form starts right to left.
        auto* after = new TForm(Application);
        EXPECT_EQ(after->GetBiDiMode(), bdRightToLeft);
        EXPECT_TRUE(after->GetParentBiDiMode());
    }
    EXPECT_FALSE(SysLocale.MiddleEast);
    EXPECT_FALSE(before->UseRightToLeftAlignment());
    EXPECT_FALSE(child->UseRightToLeftAlignment());

    // Outside a locale written from right to left the application never lays out so,
    // whatever its mode says.
    LocaleScope english("en_US.UTF-8");
    Application->SetBiDiMode(bdRightToLeft);
    EXPECT_FALSE(Application->UseRightToLeftAlignment());
    EXPECT_FALSE(Application->UseRightToLeftReading());
}

TEST(RightToLeftLocale, DrawTextFlagsExchangeLeftAndRightAndReadFromTheRight)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    const struct {
        TBiDiMode mode;
        LongInt flags, expected;
    } cases[] = {
        {bdLeftToRight, DT_LEFT | DT_SINGLELINE, DT_LEFT | DT_SINGLELINE},
        {bdLeftToRight, DT_RIGHT, DT_RIGHT},
        {bdRightToLeft, DT_LEFT | DT_SINGLELINE, DT_RIGHT | DT_SINGLELINE | DT_RTLREADING},
        {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
        {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
        // Reading from the right without moving the alignment.
        {bdRightToLeftNoAlign, DT_LEFT, DT_LEFT | DT_RTLREADING},
        {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
    };
    for (const auto& c : cases) {
        form->SetBiDiMode(c.mode);
        EXPECT_EQ(form->DrawTextBiDiModeFlags(c.flags), c.expected) << int(c.mode) << " " << c.flags;
    }
}

class Flipping : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetClientWidth(300);
        form->SetClientHeight(200);
        box = Add<TFlipBox>(form, Bounds(0, 0, 300, 200));
        box->SetAlign(alClient);
        outer = Add<TFlipBox>(box, Bounds(0, 0, 40, 10));
        outer->SetAlign(alLeft);
        inner = Add<TFlipBox>(box, Bounds(40, 0, 30, 10));
        inner->SetAlign(alLeft);
        client = Add<TFlipBox>(box, Bounds(0, 0, 10, 10));
        client->SetAlign(alClient);
        free = Add<TFlipBox>(client, Bounds(10, 5, 50, 20));
        stretched = Add<TFlipBox>(client, Bounds(20, 40, 100, 20));
        stretched->SetAnchors({akLeft, akTop, akRight});
        nested = Add<TFlipBox>(free, Bounds(2, 2, 10, 10));
        form->Show();
    }

    PlatformScope platform;
    TForm* form = nullptr;
    TFlipBox *box = nullptr, *outer = nullptr, *inner = nullptr, *client = nullptr, *free = nullptr,
             *stretched = nullptr, *nested = nullptr;
};

TEST_F(Flipping, ChildrenTakeTheirMirrorPlacesAndAlignmentAndAnchorsChangeSides)
{
    ASSERT_EQ(client->GetBoundsRect(), Rect(70, 0, 300, 200));
    box->FlipChildren(true);
    // The outermost control aligned left becomes the outermost aligned right.
    EXPECT_EQ(outer->GetAlign(), alRight);
    EXPECT_EQ(outer->GetBoundsRect(), Rect(260, 0, 300, 200));
    EXPECT_EQ(inner->GetBoundsRect(), Rect(230, 0, 260, 200));
    EXPECT_EQ(client->GetBoundsRect(), Rect(0, 0, 230, 200));
    // Within the client control (230 wide) every level is mirrored.
    EXPECT_EQ(free->GetBoundsRect(), Rect(170, 5, 220, 25));
    EXPECT_EQ(free->GetAnchors(), (TAnchors{akRight, akTop}));
    EXPECT_EQ(stretched->GetBoundsRect(), Rect(110, 40, 210, 60));
    EXPECT_EQ(stretched->GetAnchors(), (TAnchors{akLeft, akTop, akRight}));
    EXPECT_EQ(nested->GetBoundsRect(), Rect(38, 2, 48, 12));
    // Each container that mirrored its children is told once.
    EXPECT_EQ(box->FlippedNotices, 1);
    EXPECT_EQ(client->FlippedNotices, 1);
    EXPECT_EQ(free->FlippedNotices, 1);
    EXPECT_EQ(nested->FlippedNotices, 0);

    // The anchors now hold the right edge: a wider window keeps the distances to it.
    form->SetClientWidth(400);
    EXPECT_EQ(client->GetWidth(), 330);
    EXPECT_EQ(free->GetBoundsRect(), Rect(270, 5, 320, 25));
    EXPECT_EQ(stretched->GetBoundsRect(), Rect(110, 40, 310, 60));

    // Mirroring again brings every control back to the left.
    box->FlipChildren(true);
    EXPECT_EQ(outer->GetBoundsRect(), Rect(0, 0, 40, 200));
    EXPECT_EQ(inner->GetBoundsRect(), Rect(40, 0, 70, 200));
    EXPECT_EQ(free->GetBoundsRect(), Rect(10, 5, 60, 25));
    EXPECT_EQ(free->GetAnchors(), (TAnchors{akLeft, akTop}));
    EXPECT_EQ(nested->GetBoundsRect(), Rect(2, 2, 12, 12));
}

TEST_F(Flipping, OneLevelLeavesTheGrandchildrenWhereTheyAre)
{
    box->FlipChildren(false);
    EXPECT_EQ(outer->GetBoundsRect(), Rect(260, 0, 300, 200));
    EXPECT_EQ(free->GetBoundsRect(), Rect(10, 5, 60, 25));
    EXPECT_EQ(client->FlippedNotices, 0);
    // A control without children has nothing to mirror and hears nothing.
    nested->FlipChildren(true);
    EXPECT_EQ(nested->FlippedNotices, 0);
}

} // namespace
