/*
 * Checks a status bar from outside: how it paints, which presses it turns into sizing the form,
 * what client area and height it settles on, and how it treats the panes placed on it. Tests that
 * need a form call the fixture's helper, which builds the form with its bar and keeps pointers to
 * both. Code that uses those pointers, the command recorder included, must run after that call.
 * Other tests create bars without a form, directly or from object text. Results are judged by
 * snapshots, simulated mouse input and properties read back.
 */
#include "ControlsTestSupport.h"

#include "controls/UiPanel.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace controls_test;
using plat::test::MatchesReference;
using plat::test::Picture;
using plat::test::PlatformScope;
using plat::test::ScreenPoint;
using plat::test::Snapshot;

namespace {

class UiStatusBars : public ::testing::Test {
protected:
    // Declared first, so it is built before the sandbox and the other members and destroyed after
    // them.
    PlatformScope platform;
    ThemeSandbox sandbox;

    // A sizeable form with a status bar at its bottom.
    TUiStatusBar* BarOnForm(Integer width = 240, Integer height = 120)
    {
        // The fixture deletes neither object: the form is created with Application as its owner,
        // and the bar with the form.
        form = new TForm(Application);
        form->SetBounds(100, 100, width, height);
        bar = new TUiStatusBar(form);
        bar->SetParent(form);
        return bar;
    }

    // The system commands the form receives.
    void RecordSystemCommands()
    {
        // The earlier procedure is kept and called for each message, so the form still acts on the
        // commands recorded here. Without that call a drag would be noted but would not size
        // anything.
        TWndMethod previous = form->WindowProc;
        form->WindowProc = [this, previous](TMessage& m) {
            if (m.Msg == WM_SYSCOMMAND)
                commands.push_back(m.WParam);
            previous(m);
        };
    }

    TForm* form = nullptr;
    TUiStatusBar* bar = nullptr;
    std::vector<WPARAM> commands;
};

// A component of another class makes the cast yield null, so callers assert on the result before
// using it.
std::unique_ptr<TUiStatusBar> LoadBar(const String& text)
{
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    // Writing has left the position at the end of the binary data, and the reader has to start at
    // its beginning.
    binary.SetPosition(0);
    return std::unique_ptr<TUiStatusBar>(dynamic_cast<TUiStatusBar*>(ReadComponent(&binary, nullptr)));
}

} // namespace

TEST_F(UiStatusBars, ClassicAndGradientGrips)
{
    BarOnForm();
    form->Show();
    EXPECT_TRUE(bar->GripAllowed());
    EXPECT_EQ(bar->GetAlign(), alBottom);
    EXPECT_EQ(bar->GetHeight(), 19);
    const Picture classic = Snapshot(bar);
    // Squares of 2 by 2 in the corner: highlight, with the shadow one pixel up and left.
    const Integer r = bar->GetWidth(), b = bar->GetHeight() - 1;
    // For a bar 19 pixels high b is 18, so this samples row 7 and the shadow check below samples
    // row 5.
    EXPECT_EQ(classic.ColorAt(r - 4, b - 11), Rgb(clBtnHighlight));
    EXPECT_EQ(classic.ColorAt(r - 6, b - 13), Rgb(clBtnShadow));
    EXPECT_EQ(classic.ColorAt(r - 12, b - 3), Rgb(clBtnHighlight));
    EXPECT_EQ(classic.ColorAt(r - 14, b - 5), Rgb(clBtnShadow));
    EXPECT_EQ(classic.ColorAt(r - 9, b - 12), Rgb(clBtnFace));
    EXPECT_TRUE(MatchesReference(classic, ReferencePath("statusbar-grip-classic.png")));

    bar->SetVisualStyle(vsGradient);
    // Only the style has changed, not the size, so r and b still address the same grip pixels.
    const Picture gradient = Snapshot(bar);
    TColor stop, start, line;
    StyleGroupColors(gcsSystem, stop, start, line);
    EXPECT_EQ(gradient.ColorAt(r - 4, b - 11), Rgb(start));
    EXPECT_EQ(gradient.ColorAt(r - 6, b - 13), Rgb(line));
    // The bar's own gradient runs the other way round from a panel's: from the style's
    // stop colour at the top to its start colour at the bottom.
    EXPECT_EQ(gradient.ColorAt(40, 18), Rgb(start));
    EXPECT_LT(GetRValue(gradient.ColorAt(40, 0)), GetRValue(gradient.ColorAt(40, 17)));
    EXPECT_TRUE(MatchesReference(gradient, ReferencePath("statusbar-grip-gradient.png")));

    // No grip where the form cannot be sized.
    form->SetBorderStyle(bsSingle);
    // The gradient style is still on, so a grip painted here would again show the start colour at
    // the sampled pixel.
    const Picture fixed = Snapshot(bar);
    EXPECT_FALSE(bar->GripAllowed());
    EXPECT_NE(fixed.ColorAt(r - 4, b - 11), Rgb(start));
}

TEST_F(UiStatusBars, APressInTheGripSizesTheFormFromItsCorner)
{
    BarOnForm();
    RecordSystemCommands();
    form->Show();
    // Five pixels from the right edge is inside the grip; the 20 pixels used further down are
    // outside it.
    const TPoint grip = ScreenPoint(bar, TPoint{bar->GetWidth() - 5, 10});
    plat::test::DragMouse(grip, TPoint{grip.X + 60, grip.Y + 40});
    // The whole drag counts as one command, however many mouse moves it is made of.
    EXPECT_EQ(commands, std::vector<WPARAM>{61448});
    // The top left corner stays put, and the drag by 60 and 40 turns 240 by 120 into 300 by 160.
    EXPECT_EQ(form->GetBoundsRect(), Bounds(100, 100, 300, 160));

    // Left of the grip the bar takes the press as a panel does.
    commands.clear();
    Integer presses = 0;
    bar->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; });
    plat::test::Click(bar, TPoint{bar->GetWidth() - 20, 10});
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(presses, 1);

    struct Case {
        const char* name;
        TFormBorderStyle border;
        TWindowState state;
        bool showGrip;
    };
    // Each case breaks one condition for sizing while the other two still hold, so a failure
    // points to the condition that was ignored.
    const Case without[] = {
        {"maximized", bsSizeable, wsMaximized, true},
        {"not sizeable", bsSingle, wsNormal, true},
        {"grip hidden", bsSizeable, wsNormal, false},
    };
    for (const Case& c : without) {
        SCOPED_TRACE(c.name);
        form->SetBorderStyle(c.border);
        form->SetWindowState(c.state);
        bar->SetShowSizeGrip(c.showGrip);
        // The click point is measured from the bar's right edge, which moves when the form is
        // maximized, so the change has to be worked off first.
        plat::test::RunUntilIdle();
        // Only the press count starts again here. The commands are not cleared, so one sent in
        // this case would fail the later cases as well.
        presses = 0;
        plat::test::Click(bar, TPoint{bar->GetWidth() - 5, 10});
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(presses, 1);
        // The next case sets its border before its window state, so the form returns to normal
        // first.
        form->SetWindowState(wsNormal);
        bar->SetShowSizeGrip(true);
    }
}

TEST_F(UiStatusBars, ACaptionlessFormMovesByItsOwnStripThroughTheMoveCommand)
{
    TForm* dialog = NewForm(200, 100);
    dialog->SetLeft(300);
    dialog->SetTop(200);
    auto* strip = Place<TUiPanel>(dialog, TRect{0, 0, 200, 20});
    strip->OnMouseDown = TMouseEvent([dialog](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        // The press has given the strip the mouse capture, which must be let go before the form's
        // move loop can follow the mouse.
        ReleaseCapture();
        // HTCAPTION in the low bits makes this a move by mouse, as if a title bar had been grabbed
        // at the pointer.
        SendMessage(dialog->GetHandle(), WM_SYSCOMMAND, WPARAM(SC_MOVE) | WPARAM(HTCAPTION), 0);
    });
    dialog->Show();
    const TPoint from = ScreenPoint(strip);
    plat::test::DragMouse(from, TPoint{from.X - 50, from.Y + 30});
    // 300 - 50 = 250 and 200 + 30 = 230, with the size unchanged.
    EXPECT_EQ(dialog->GetBoundsRect(), Bounds(250, 230, 200, 100));
}

TEST_F(UiStatusBars, TheGripShowsTheDiagonalSizingCursor)
{
    BarOnForm();
    form->Show();
    plat::test::MoveTo(bar, TPoint{bar->GetWidth() - 4, 10});
    EXPECT_EQ(GetCursor(), Screen->GetCursors(crSizeNWSE));
    plat::test::MoveTo(bar, TPoint{20, 10});
    EXPECT_NE(GetCursor(), Screen->GetCursors(crSizeNWSE));
}

TEST_F(UiStatusBars, ClientRectangleByThemeLibraryAndMode)
{
    struct Case {
        bool libraryPresent, simple;
        TRect expected;   // of a 200 x 19 bar
    };
    // With or without the library, simple mode takes one pixel off the left, top and right and
    // none off the bottom: {0, 0, 200, 19} becomes {1, 1, 199, 19}.
    const Case cases[] = {
        {false, false, {-1, 1, 201, 20}},
        {false, true, {0, 2, 200, 20}},
        {true, false, {0, 0, 200, 19}},
        {true, true, {1, 1, 199, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.libraryPresent ? "library" : "no library") + (c.simple ? ", simple" : ""));
        // The global services are dropped before the library's presence changes, so that none from
        // the previous case serve this one.
        plat::FreeGlobalThemeServices();
        plat::uxtheme::SetLibraryPresent(c.libraryPresent);
        TUiStatusBar bar(nullptr);
        bar.SetBounds(0, 0, 200, 19);
        bar.SetSimpleStatus(c.simple);
        EXPECT_EQ(bar.GetClientRect(), c.expected);
    }
}

TEST_F(UiStatusBars, AutoStyleUntilAFrameIsSet)
{
    std::unique_ptr<TUiStatusBar> plain(LoadBar("object S1: TUiStatusBar\n"
                                                "  Height = 30\n"
                                                "end\n"));
    ASSERT_NE(plain, nullptr);
    // An automatic bar decides its own height, so the stored 30 gives way to 19. The framed bar
    // below keeps its 30.
    EXPECT_EQ(plain->GetHeight(), 19);
    EXPECT_TRUE(plain->GetAutoStyle());

    std::unique_ptr<TUiStatusBar> framed(LoadBar("object S2: TUiStatusBar\n"
                                                 "  Height = 30\n"
                                                 "  BorderOuter = fsRaised\n"
                                                 "end\n"));
    ASSERT_NE(framed, nullptr);
    EXPECT_FALSE(framed->GetAutoStyle());
    EXPECT_EQ(framed->GetBorderOuter(), fsRaised);
    EXPECT_EQ(framed->GetHeight(), 30);

    TUiStatusBar bar(nullptr);
    bar.SetBorderSides(AllSides);   // unchanged: stays automatic
    EXPECT_TRUE(bar.GetAutoStyle());
    bar.SetBorderSides(TSides{sdTop});
    EXPECT_FALSE(bar.GetAutoStyle());
}

TEST_F(UiStatusBars, PanesGrowWithTheBarByTheirShare)
{
    BarOnForm(100, 120);
    // Without a border the bar is as wide as the form, so panes of 70 and 30 pixels have shares of
    // 0.7 and 0.3.
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 100, 120);
    bar->SetAutoScalePanes(true);
    form->Show();
    auto* pane = Place<TUiPanel>(bar, TRect{0, 0, 70, 19});
    auto* other = Place<TUiPanel>(bar, TRect{70, 0, 100, 19});
    form->SetWidth(105);
    // 5 x 0.7: 3.5 exactly, but 0.7 in single precision is a little less: 3.
    EXPECT_EQ(pane->GetWidth(), 73);
    EXPECT_EQ(other->GetWidth(), 32);   // 5 x 0.3 = 1.5 in both: rounds to 2
    form->SetWidth(95);
    EXPECT_EQ(pane->GetWidth(), 66);   // -10 x 73/105 = -6.95
    // -10 x 32/105 = -3.05 rounds to -3, and 66 + 29 fills the 95 pixels again.
    EXPECT_EQ(other->GetWidth(), 29);
    bar->SetAutoScalePanes(false);
    form->SetWidth(200);
    EXPECT_EQ(pane->GetWidth(), 66);
}

TEST_F(UiStatusBars, SimpleModeHidesThePanesAndShowsOneCaption)
{
    BarOnForm();
    auto* pane = Place<TUiPanel>(bar, TRect{0, 0, 80, 19});
    auto* hidden = Place<TUiPanel>(bar, TRect{80, 0, 160, 19});
    hidden->SetVisible(false);
    bar->SetSimpleCaption("Listo");
    bar->SetSimpleStatus(true);
    EXPECT_FALSE(pane->GetVisible());
    EXPECT_FALSE(hidden->GetVisible());
    bar->SetSimpleStatus(false);
    EXPECT_TRUE(pane->GetVisible());
    // Earlier visibility is not remembered: leaving simple mode also shows the pane that was
    // hidden before it.
    EXPECT_TRUE(hidden->GetVisible());
}
