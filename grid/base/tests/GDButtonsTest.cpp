// Cell buttons: which bitmap each kind shows and owns, and its total size.
#include "grid/base/GDButtons.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks which bitmap each cell button shows, whether it owns it, and how large the button gets,
// with EdgeGrid giving the buttons nothing but an edge width. Two tests are tables whose rows hold
// a factory, so each button is built inside the loop and freed there. Glyph supplies a private
// picture, which a button has to copy, as opposed to the shared arrow and detail glyphs, which it
// may merely point at. In each test the grid is declared ahead of the buttons that refer to it, so
// it outlives them.
class EdgeGrid : public TgdLinkedGrid {
public:
    explicit EdgeGrid(Integer edge) : edge_(edge) {}
    Integer GetButtonEdgeWidth() const override { return edge_; }
    void ImageLinkChanged() override {}
    void ImageLinkReleased() override {}
    void DateTimeDefRemoved(TgdDateTimeDefComponent*) override {}

private:
    Integer edge_;
};

std::unique_ptr<TBitmap> Glyph()
{
    auto b = std::make_unique<TBitmap>();
    b->SetSize(7, 4);
    // One red pixel marks the picture, so a test can tell copied contents from a blank bitmap of
    // the same size.
    b->GetCanvas()->SetPixels(1, 1, clRed);
    return b;
}

TEST(GDButtons, SharedGlyphsAreLoaded)
{
    // ASSERT ends the test on a null pointer, because the checks after it dereference both glyphs.
    ASSERT_NE(GridArrowBitmap(), nullptr);
    ASSERT_NE(GridDetailBitmap(), nullptr);
    EXPECT_FALSE(GridArrowBitmap()->GetEmpty());
    EXPECT_FALSE(GridDetailBitmap()->GetEmpty());
}

TEST(GDButtons, BitmapsSharedOrOwned)
{
    EdgeGrid grid(2);
    auto own = Glyph();
    TBitmap* arrow = GridArrowBitmap();
    TBitmap* detail = GridDetailBitmap();
    using Make = std::function<TgdCustomButton*()>;
    struct Case {
        const char* name;
        Make make;
        // nullptr also covers a button without any bitmap, as in the spin row; the loop tells the
        // two apart by GetOwnBitmap.
        TBitmap* shows;        // nullptr: an owned copy
        bool isDefault;
    };
    const Case cases[] = {
        {"combo with the arrow", [&] { return new TgdComboButton(&grid, 9, 11, clNone, arrow); }, arrow, true},
        {"combo without a bitmap", [&] { return new TgdComboButton(&grid, 9, 11, clNone, nullptr); }, arrow, true},
        {"combo with its own", [&] { return new TgdComboButton(&grid, 9, 11, clNone, own.get()); }, nullptr, false},
        {"detail with the detail glyph", [&] { return new TgdNormalButton(&grid, 9, 11, clNone, detail); }, detail, true},
        {"detail with its own", [&] { return new TgdNormalButton(&grid, 9, 11, clNone, own.get()); }, nullptr, false},
        {"detail with the arrow copies it", [&] { return new TgdNormalButton(&grid, 9, 11, clNone, arrow); }, nullptr, false},
        {"pop-up date button", [&] { return new TgdDateTimeButton(&grid, 9, 11, clNone, detail); }, detail, true},
        {"drop-down date button", [&] { return new TgdDateTimeButton(&grid, 9, 11, clNone, arrow); }, arrow, true},
        {"date button with its own", [&] { return new TgdDateTimeButton(&grid, 9, 11, clNone, own.get()); }, nullptr, false},
        {"spin buttons draw no bitmap", [&] { return new TgdVertSpinButton(&grid, 9, 11, clNone, nullptr); }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes over the raw pointer from the factory and frees the button before the next row;
        // own lives on past the loop.
        std::unique_ptr<TgdCustomButton> b(c.make());
        EXPECT_EQ(b->IsDefaultBitmap(), c.isDefault);
        if (c.shows) {
            EXPECT_EQ(b->GetBitmap(), c.shows);
            EXPECT_EQ(b->GetOwnBitmap(), nullptr);
        } else if (b->GetOwnBitmap()) {
            // A copy: the caller's bitmap may go, the button keeps the picture.
            EXPECT_EQ(b->GetBitmap(), b->GetOwnBitmap());
            EXPECT_NE(b->GetOwnBitmap(), own.get());
            // Both sources of a copy must be 7 wide: the picture from Glyph and, in the row that
            // hands the arrow to a detail button, the shared arrow.
            EXPECT_EQ(b->GetOwnBitmap()->GetWidth(), 7);
        } else {
            EXPECT_EQ(b->GetBitmap(), nullptr);
        }
    }
}

TEST(GDButtons, DateTimeLooks)
{
    EdgeGrid grid(2);
    auto own = Glyph();
    // The look follows from the bitmap handed in: the detail glyph alone makes a pop-up button,
    // while the arrow and a private picture do not.
    EXPECT_TRUE(TgdDateTimeButton(&grid, 9, 11, clNone, GridDetailBitmap()).IsPopup());
    EXPECT_FALSE(TgdDateTimeButton(&grid, 9, 11, clNone, GridArrowBitmap()).IsPopup());
    EXPECT_FALSE(TgdDateTimeButton(&grid, 9, 11, clNone, own.get()).IsPopup());
}

TEST(GDButtons, OwnedCopySurvivesTheOriginal)
{
    EdgeGrid grid(2);
    auto own = Glyph();
    TgdComboButton button(&grid, 9, 11, clFuchsia, own.get());
    // The original goes before the first read, so the checks below can succeed only on a copy of
    // its pixels.
    own.reset();
    ASSERT_NE(button.GetBitmap(), nullptr);
    EXPECT_EQ(button.GetBitmap()->GetCanvas()->GetPixels(1, 1), clRed);
    EXPECT_EQ(button.GetTransparentColor(), clFuchsia);
    // Handing it the shared arrow drops the copy.
    button.SetBitmap(GridArrowBitmap());
    EXPECT_EQ(button.GetOwnBitmap(), nullptr);
    EXPECT_TRUE(button.IsDefaultBitmap());
}

TEST(GDButtons, TotalSizes)
{
    struct Case {
        Integer edge;
        std::function<TgdCustomButton*(TgdLinkedGrid*)> make;
        Integer width, height;
    };
    // The second constructor argument is the height and the third the width. The edge counts on
    // both sides: 11 + 2 * 2 = 15 wide and 9 + 2 * 2 = 13 high. Spin buttons double one direction
    // instead: 2 * 7 + 1 = 15 high for the vertical one, 2 * 9 + 1 = 19 wide for the horizontal
    // one.
    const Case cases[] = {
        {2, [](TgdLinkedGrid* g) { return new TgdComboButton(g, 9, 11, clNone, nullptr); }, 15, 13},
        {0, [](TgdLinkedGrid* g) { return new TgdNormalButton(g, 9, 11, clNone, nullptr); }, 11, 9},
        // Two arrows with a pixel between them, whatever the edge.
        {2, [](TgdLinkedGrid* g) { return new TgdVertSpinButton(g, 7, 11, clNone, nullptr); }, 15, 15},
        {5, [](TgdLinkedGrid* g) { return new TgdVertSpinButton(g, 7, 11, clNone, nullptr); }, 21, 15},
        {2, [](TgdLinkedGrid* g) { return new TgdHorzSpinButton(g, 11, 9, clNone, nullptr); }, 19, 15},
    };
    for (const Case& c : cases) {
        EdgeGrid grid(c.edge);
        std::unique_ptr<TgdCustomButton> b(c.make(&grid));
        EXPECT_EQ(b->GetTotalWidth(), c.width) << b->ClassName() << " edge " << c.edge;
        EXPECT_EQ(b->GetTotalHeight(), c.height) << b->ClassName() << " edge " << c.edge;
    }
}

} // namespace
