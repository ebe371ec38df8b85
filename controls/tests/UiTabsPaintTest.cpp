#include "ControlsTestSupport.h"

#include "controls/UiTabs.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

class UiTabPaint : public ::testing::Test {
protected:
    // A 320 x 140 form in white holding a 300 x 120 tab control at (10, 10).
    void Build()
    {
        form = NewForm(320, 140, clWhite);
        tabs = Place<TUiCustomTabControl>(form, TRect{10, 10, 310, 130});
        tabs->GetFont()->SetName("Arial");
        tabs->GetFont()->SetHeight(-11);
    }

    TUiTabData* Add(const String& caption)
    {
        auto* tab = new TUiTabData;
        tab->Caption = caption;
        tabs->GetTabs()->Add(tab);
        tabs->TabsChanged();
        return tab;
    }

    // Three tabs: the selected one, a disabled one and one with a picture (a 12 x 12
    // green square with a blue centre).
    void ThreeTabs()
    {
        images = std::make_unique<TCustomImageList>(12, 12);
        TBitmap bmp;
        bmp.SetPixelFormat(pf32bit);
        bmp.SetSize(12, 12);
        bmp.GetCanvas()->GetBrush()->SetColor(clGreen);
        bmp.GetCanvas()->FillRect(TRect{0, 0, 12, 12});
        bmp.GetCanvas()->GetBrush()->SetColor(clBlue);
        bmp.GetCanvas()->FillRect(TRect{4, 4, 8, 8});
        images->Add(&bmp, nullptr);
        tabs->SetImages(images.get());
        Add("First");
        Add("&Second")->Enabled = false;
        Add("Third")->ImageIndex = 0;
        tabs->SetTabIndex(0);
    }

    Picture Shot()
    {
        form->Show();
        plat::test::RunUntilIdle();
        return Snapshot(tabs);
    }

    PlatformScope platform;
    ThemeSandbox sandbox;
    TForm* form = nullptr;
    TUiCustomTabControl* tabs = nullptr;
    std::unique_ptr<TCustomImageList> images;
};

const char* StyleName(TUiTabStyle s)
{
    static const char* names[] = {"single", "double", "cut", "round", "back"};
    return names[s];
}

const char* SideName(TUiTabOrientation o)
{
    static const char* names[] = {"top", "left", "bottom", "right"};
    return names[o];
}

} // namespace

TEST_F(UiTabPaint, EachStyleOnEachSide)
{
    for (TUiTabStyle style : {tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsBackSlant})
        for (TUiTabOrientation side : {toTop, toLeft, toBottom, toRight}) {
            const std::string name = std::string("tabs-") + StyleName(style) + "-" + SideName(side) + ".png";
            SCOPED_TRACE(name);
            Build();
            ThreeTabs();
            tabs->SetTabStyle(style);
            tabs->SetTabOrientation(side);
            if (side == toLeft || side == toRight) {
                form->SetHeight(250);
                tabs->SetHeight(230);
                tabs->SetTextOrientation(orVertical);
            }
            EXPECT_TRUE(MatchesReference(Shot(), ReferencePath(name.c_str())));
            delete form;
        }
}

namespace {

// The pixels where two pictures of the same size differ.
std::vector<TPoint> Differences(const Picture& a, const Picture& b)
{
    std::vector<TPoint> points;
    for (Integer y = 0; y < a.height; ++y)
        for (Integer x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                points.push_back(TPoint{x, y});
    return points;
}

} // namespace

TEST_F(UiTabPaint, TheSelectedTabsBarLiesAlongItsOuterEdgeWithinItsShape)
{
    Build();
    ThreeTabs();
    tabs->SetShowFocusRect(false);
    tabs->GetTabColors()->SetHighlightBar(clRed);
    const Picture pic = Shot();
    const TRect r = tabs->TabRect(0);
    const COLORREF red = Rgb(clRed);
    // The bar runs from one above the tab to 6 deep; the outline covers its top row.
    EXPECT_EQ(pic.ColorAt(r.Left + 10, r.Top + 1), red);
    EXPECT_EQ(pic.ColorAt(r.Left + 10, r.Top + 4), red);
    EXPECT_NE(pic.ColorAt(r.Left + 10, r.Top + 5), red);
    // Beside the slanted edge, outside the tab's shape, nothing of the bar shows.
    EXPECT_NE(pic.ColorAt(r.Right - 3, r.Top + 2), red);
    // Without hot tracking in the tab style there is no bar.
    tabs->SetHotTrackStyle(htsText);
    EXPECT_NE(Shot().ColorAt(r.Left + 10, r.Top + 2), red);
}

TEST_F(UiTabPaint, AnAcceleratorUnderlinesExactlyOneCharacter)
{
    auto caption = [&](const String& text, bool underlined) {
        Build();
        tabs->SetShowFocusRect(false);
        tabs->SetHotTrack(false);
        Add(text);
        tabs->SetTabIndex(0);
        if (underlined)
            tabs->GetFont()->SetStyle(TFontStyles{fsUnderline});
        const Picture pic = Shot();
        delete form;
        return pic;
    };
    // "&Wx" draws as "Wx" with W underlined: the difference is one short underline
    // (a line of at most two rows, the font being smoothed).
    const std::vector<TPoint> diff = Differences(caption("&Wx", false), caption("Wx", false));
    ASSERT_FALSE(diff.empty());
    Integer left = diff.front().X, right = left;
    for (const TPoint& p : diff) {
        EXPECT_LE(p.Y - diff.front().Y, 1);
        left = std::min(left, p.X);
        right = std::max(right, p.X);
    }
    Build();
    const Integer wWidth = tabs->GetCanvas()->TextWidth("W");
    delete form;
    EXPECT_LE(right - left + 1, wWidth + 1);
    EXPECT_GE(right - left + 1, wWidth - 3);

    // "A&&B" draws "A&B" without an underline: the rows an underlined font adds are empty.
    const Picture plain = caption("A&&B", false), underlined = caption("A&&B", true);
    const std::vector<TPoint> rows = Differences(plain, underlined);
    ASSERT_FALSE(rows.empty());
    for (const TPoint& p : rows)
        EXPECT_NE(plain.ColorAt(p.X, p.Y), Rgb(clBlack)) << p.X << "," << p.Y;
}

TEST_F(UiTabPaint, WithoutTheFullFrameOnlyTheEdgeAlongTheTabsIsDrawn)
{
    Build();
    ThreeTabs();
    tabs->SetShowFullFrame(false);
    const Picture pic = Shot();
    const COLORREF flat = Rgb(clBtnShadow);
    const Integer y = tabs->CardRect(0).Top;
    const TRect selected = tabs->TabRect(0), third = tabs->TabRect(2);
    EXPECT_EQ(pic.ColorAt(third.Right + 20, y), flat);         // along the strip
    EXPECT_EQ(pic.ColorAt(third.Left + 30, y), flat);          // under another tab
    EXPECT_NE(pic.ColorAt(selected.Left + 10, y), flat);       // broken at the selected tab
    EXPECT_NE(pic.ColorAt(0, y + 30), flat);                   // no left edge
    EXPECT_NE(pic.ColorAt(299, y + 30), flat);                 // no right edge
    EXPECT_NE(pic.ColorAt(100, 119), flat);                    // no bottom edge
    EXPECT_NE(pic.ColorAt(100, 118), flat);
}

TEST_F(UiTabPaint, TheShadowIsBlendedIntoWhatLiesBehind)
{
    Build();
    form->SetColor(clYellow);
    ThreeTabs();
    const Picture pic = Shot();
    const TRect card = tabs->CardRect(0);   // right and bottom inclusive: 299, 119
    ASSERT_EQ(card.Right, 299);
    ASSERT_EQ(card.Bottom, 119);
    const COLORREF inner = Rgb(BlendedColor(clBlack, clYellow, 30));
    const COLORREF outer = Rgb(BlendedColor(clBlack, clYellow, 15));
    EXPECT_EQ(pic.ColorAt(298, 60), inner);
    EXPECT_EQ(pic.ColorAt(299, 60), outer);
    EXPECT_EQ(pic.ColorAt(100, 118), inner);
    EXPECT_EQ(pic.ColorAt(100, 119), outer);
    // The frame itself is drawn two pixels inside.
    EXPECT_EQ(pic.ColorAt(297, 60), Rgb(clBtnShadow));
    EXPECT_EQ(pic.ColorAt(100, 117), Rgb(clBtnShadow));
}

TEST_F(UiTabPaint, ATextColourHandlerMayRecolourOneKindOfTab)
{
    Build();
    ThreeTabs();
    tabs->SetShowFocusRect(false);
    tabs->OnGetTextColor = [](TObject*, Integer, TUiTextStyle style, TColor& color, bool& handled) {
        if (style == txsDisabled) {
            color = clRed;
            handled = true;
        }
    };
    const Picture pic = Shot();
    auto redPixels = [&](const TRect& r) {
        Integer n = 0;
        for (Integer y = std::max(r.Top, 0); y < std::min(r.Bottom, pic.height); ++y)
            for (Integer x = std::max(r.Left, 0); x < std::min(r.Right, pic.width); ++x)
                if (GetRValue(pic.ColorAt(x, y)) > 160 && GetGValue(pic.ColorAt(x, y)) < 120)
                    ++n;
        return n;
    };
    EXPECT_GT(redPixels(tabs->TabContentRect(tabs->TabRect(1))), 5);
    EXPECT_EQ(redPixels(tabs->TabContentRect(tabs->TabRect(0))), 0);
    EXPECT_EQ(redPixels(tabs->TabContentRect(tabs->TabRect(2))), 0);
}

TEST_F(UiTabPaint, ColouredTabsAsTheLoginDialogShowsThem)
{
    Build();
    form->SetWidth(420);
    tabs->SetWidth(400);
    tabs->SetTabWidth(250);
    tabs->SetTabHeight(36);
    tabs->SetUseColoredTabs(true);
    tabs->SetBackgroundColor(clWhite);
    Add("Login")->Color = TColor(0xE0F0FF);
    tabs->SetTabIndex(0);
    tabs->SetShowFocusRect(false);
    const Picture pic = Shot();
    // The form's own white: the strip goes on following its parent.
    EXPECT_TRUE(tabs->GetParentBackgroundColor());
    const TRect tab = tabs->TabRect(0);
    EXPECT_EQ(tab.Width(), 250);
    EXPECT_EQ(tab.Height(), 36);
    // The tab and the card in the sheet's colour, the strip beside the tab in the
    // background colour.
    EXPECT_EQ(pic.ColorAt(tab.Left + 20, tab.Top + 20), 0xE0F0FFu);
    EXPECT_EQ(pic.ColorAt(100, 80), 0xE0F0FFu);
    EXPECT_EQ(pic.ColorAt(300, 10), Rgb(clWhite));
    EXPECT_TRUE(MatchesReference(pic, ReferencePath("tabs-login.png")));
}

TEST_F(UiTabPaint, ATransparentStripShowsItsParentAndDisabledImagesFollowTheirIndex)
{
    Build();
    form->SetColor(clYellow);
    ThreeTabs();
    tabs->SetTransparent(true);
    Picture pic = Shot();
    // Beside the tabs the form shows through.
    EXPECT_EQ(pic.ColorAt(290, 3), Rgb(clYellow));

    // A disabled tab draws its image greyed, or the image its DisabledIndex names.
    TBitmap red;
    red.SetPixelFormat(pf32bit);
    red.SetSize(12, 12);
    red.GetCanvas()->GetBrush()->SetColor(clRed);
    red.GetCanvas()->FillRect(TRect{0, 0, 12, 12});
    images->Add(&red, nullptr);
    TUiTabData* third = tabs->GetTabs()->Items(2);
    third->Enabled = false;
    tabs->TabsChanged();
    auto imageColours = [&]() {
        const Picture p = Shot();
        const TRect c = tabs->TabContentRect(tabs->TabRect(2));
        Integer green = 0, red = 0;
        for (Integer y = c.Top; y < c.Bottom; ++y)
            for (Integer x = c.Left; x < c.Right; ++x) {
                if (p.ColorAt(x, y) == Rgb(clGreen))
                    ++green;
                if (p.ColorAt(x, y) == Rgb(clRed))
                    ++red;
            }
        return std::pair{green, red};
    };
    EXPECT_EQ(imageColours(), (std::pair{0, 0}));   // greyed
    third->DisabledIndex = 1;
    tabs->TabsChanged();
    EXPECT_EQ(imageColours().second, 144);          // image 1 as it is
}
