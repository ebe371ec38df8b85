// The preview's state apart from its windows: page and zoom limits, fitting zooms, the
// wheel, the keyboard map, commands refused during a run and the status refresh rate.
#include "report/rptPreviewState.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

namespace {

// A new state stands on page 1, so the returned flag tells whether the limited page differs from
// 1. Asking for 0 or -3 of 5 is raised to 1 and reports no change, while 10 of 5 is lowered to 5
// and reports one. With no pages the upper limit wins over the lower: 1 of 0 shows page 0.
TEST(PreviewState, ThePageStaysWithinThePages)
{
    struct Case {
        Integer value, pageCount, shown;
        bool changed;
    } cases[] = {
        {0, 5, 1, false}, {-3, 5, 1, false}, {3, 5, 3, true}, {10, 5, 5, true}, {1, 0, 0, true}, {4, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.pageCount);
        TrptPreviewState state;  // page 1
        EXPECT_EQ(state.SetShownPage(c.value, c.pageCount), c.changed);
        EXPECT_EQ(state.GetShownPage(), c.shown);
    }
}

TEST(PreviewState, AUserZoomHasALowerLimitAndLeavesTheFittingModes)
{
    TrptPreviewState state;
    // A fitting mode is set first so that the return to zmDefault below can only come from
    // SetZoom.
    state.SetZoomMode(zmWholePage);
    state.SetZoom(0.1);
    EXPECT_DOUBLE_EQ(state.GetZoom(), 0.25);
    EXPECT_EQ(state.GetZoomMode(), zmDefault);
    state.SetZoom(1.5);
    EXPECT_DOUBLE_EQ(state.GetZoom(), 1.5);
    // Zooms from the report's options or computed for a mode are taken as they are.
    state.SetZoomMode(zmPageWidth);
    state.StoreZoom(0.1);
    EXPECT_DOUBLE_EQ(state.GetZoom(), 0.1);
    EXPECT_EQ(state.GetZoomMode(), zmPageWidth);

    // A step is 0.1 and takes only its direction from delta: -1 moves 1.0 to 0.9 just as a full
    // notch would, and 0 leaves it. Downward steps stop at 0.3, so 0.35 gives 0.3 and not 0.25,
    // yet a zoom already below that stays put: 0.25 is not raised to 0.3.
    struct Wheel {
        Extended zoom;
        Integer delta;
        Extended result;
    } wheels[] = {{0.35, -120, 0.3}, {0.3, -120, 0.3}, {0.31, -120, 0.3}, {0.25, -120, 0.25},
                  {0.25, 120, 0.35},  {1.0, 120, 1.1},  {1.0, -1, 0.9},     {1.0, 0, 1.0}};
    // Steps of 0.1 are not exact in binary, hence the tolerance.
    for (const Wheel& w : wheels) EXPECT_NEAR(TrptPreviewState::WheelZoom(w.zoom, w.delta), w.result, 1e-12);
}

TEST(PreviewState, FittingZoomsTakeTheTighterSideOfThePage)
{
    // An A4 page (794 x 1123) in a control of 800 x 600 whose main view is 780 x 600,
    // with a 17-pixel scroll bar.
    struct Case {
        TrptZoomMode mode;
        TPoint page;
        TSize client;
        // Every fitted side loses 26 pixels, and the width also the scroll bar. For the first case
        // the height gives 574 / 1123 = 0.51 and the width 737 / 794 = 0.93, so the smaller one is
        // expected. A page height of 0 keeps the initial zoom of 1.0.
        Extended zoom;
    } cases[] = {
        {zmWholePage, {794, 1123}, {800, 600}, (600.0 - 26) / 1123},   // taller: the height
        {zmWholePage, {1123, 794}, {800, 1200}, (780.0 - 17 - 26) / 1123},  // wider: the width
        {zmPageWidth, {794, 1123}, {800, 600}, (780.0 - 17 - 26) / 794},
        {zmDefault, {794, 1123}, {800, 600}, 1.0},
        {zmManyPages, {794, 1123}, {800, 600}, 1.0},
        {zmWholePage, {794, 0}, {800, 600}, 1.0},  // no page: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Integer(c.mode) << " " << c.page.X << "x" << c.page.Y);
        TrptPreviewState state;
        state.SetZoomMode(c.mode);
        // The view is narrower than the control, 780 against 800, so a zoom computed from the
        // wrong width fails the cases fitted by width.
        TSize view{780, c.client.cy};
        EXPECT_DOUBLE_EQ(state.FittingZoom(c.page, c.client, view, 17), c.zoom);
    }
}

TEST(PreviewState, TheZoomBoxReadsPercentagesAndShowsWholePercent)
{
    // Three outcomes are kept apart: a number is taken and divided by 100, with the comma as
    // decimal sign ("12,5" gives 0.125); a text with nothing but blanks and a percent sign returns
    // false; anything else throws.
    struct Case {
        const char* text;
        bool taken;
        Extended zoom;
    } cases[] = {
        {"150 %", true, 1.5}, {"75%", true, 0.75}, {" 2 0 0 ", true, 2.0}, {"12,5", true, 0.125},
        {"%", false, 0}, {"", false, 0}, {" % ", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No valid text yields -1, so finding it afterwards proves the output was not written.
        Extended zoom = -1;
        EXPECT_EQ(TrptPreviewState::ZoomFromText(c.text, zoom), c.taken);
        EXPECT_DOUBLE_EQ(zoom, c.taken ? c.zoom : -1);
    }
    // A rest that is no number read one way is refused with the conversion error, the zoom
    // untouched.
    for (const char* text : {"page", "1%%", "1x0", "1,500", "1e3"}) {
        Extended zoom = -1;
        EXPECT_THROW(TrptPreviewState::ZoomFromText(text, zoom), EConvertError) << text;
        EXPECT_DOUBLE_EQ(zoom, -1) << text;
    }
    EXPECT_EQ(TrptPreviewState::ZoomText(1.5), "150%");
    EXPECT_EQ(TrptPreviewState::ZoomText(0.125), "12%");  // half to even
    EXPECT_EQ(TrptPreviewState::ZoomText(0.3), "30%");
}

TEST(PreviewState, FileAndPageCommandsWaitForTheRunButSearchAndCancelDoNot)
{
    TrptPreviewState state;
    // This relies on pcCancel being the last command: one added after it would not be checked
    // here.
    for (Integer c = 0; c <= Integer(pcCancel); ++c) EXPECT_TRUE(state.Allows(TrptPreviewCommand(c)));
    state.Running = true;
    // This list and the next are kept by hand, so a new command has to be added to the one it
    // belongs to.
    for (TrptPreviewCommand c : {pcPrint, pcExport, pcSave, pcLoad, pcPageSettings, pcAddPage, pcDeletePage, pcClear})
        EXPECT_FALSE(state.Allows(c)) << Integer(c);
    for (TrptPreviewCommand c : {pcFind, pcFindNext, pcEditPage, pcEditTemplate, pcCancel})
        EXPECT_TRUE(state.Allows(c)) << Integer(c);
}

TEST(PreviewState, KeysScrollTurnPagesAndRunTheCommandsTheButtonsAllow)
{
    using A = TrptPreviewKeyAction;
    const auto ctrl = Set<TShiftStateItem>{ssCtrl};
    const TrptPreviewButtons all = TrptPreviewButtons::FromMask(4095);
    // Save stays in this set so that Ctrl+S still works while F3 and Ctrl+F, which need the find
    // button, do nothing.
    const TrptPreviewButtons noFind = TrptPreviewButtons{pbPrint, pbSave, pbLoad};
    struct Case {
        const char* name;
        Word key;
        Set<TShiftStateItem> shift;
        TrptPreviewButtons buttons;
        A::TKind kind;
        Integer dx, dy, step;
        // In rows that expect no command, pcPrint is only a filler.
        TrptPreviewCommand command;
    } cases[] = {
        {"up", VK_UP, {}, all, A::kaScroll, 0, -8, 0, pcPrint},
        {"right", VK_RIGHT, {}, all, A::kaScroll, 8, 0, 0, pcPrint},
        {"page down", VK_NEXT, {}, all, A::kaScroll, 0, 300, 0, pcPrint},
        {"ctrl page up", VK_PRIOR, ctrl, all, A::kaPageStep, 0, 0, -1, pcPrint},
        {"home", VK_HOME, {}, all, A::kaPageFirst, 0, 0, 0, pcPrint},
        {"end", VK_END, {}, all, A::kaPageLast, 0, 0, 0, pcPrint},
        {"F3", VK_F3, {}, all, A::kaCommand, 0, 0, 0, pcFindNext},
        {"F3 without find", VK_F3, {}, noFind, A::kaNone, 0, 0, 0, pcPrint},
        {"ctrl P", 'P', ctrl, all, A::kaCommand, 0, 0, 0, pcPrint},
        {"P alone", 'P', {}, all, A::kaNone, 0, 0, 0, pcPrint},
        {"ctrl S", 'S', ctrl, noFind, A::kaCommand, 0, 0, 0, pcSave},
        {"ctrl F without find", 'F', ctrl, noFind, A::kaNone, 0, 0, 0, pcPrint},
        {"ctrl O", 'O', ctrl, all, A::kaCommand, 0, 0, 0, pcLoad},
        {"other", 'X', ctrl, all, A::kaNone, 0, 0, 0, pcPrint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        A a = TrptPreviewState::KeyAction(c.key, c.shift, c.buttons);
        EXPECT_EQ(a.Kind, c.kind);
        EXPECT_EQ(a.DX, c.dx);
        EXPECT_EQ(a.DY, c.dy);
        EXPECT_EQ(a.PageStep, c.step);
        // Command is compared only for kaCommand, so its value for other kinds is left open.
        if (c.kind == A::kaCommand) {
            EXPECT_EQ(a.Command, c.command);
        }
    }
}

TEST(PreviewState, QuickRunsRefreshTheStatusLessOften)
{
    // The values sit on both sides of each limit: 50 up to 4 ms, 20 from 5 to 9 ms, and 5 from 10
    // ms on.
    struct Case {
        Cardinal ms;
        Integer interval;
    } cases[] = {{0, 50}, {4, 50}, {5, 20}, {9, 20}, {10, 5}, {1000, 5}};
    for (const Case& c : cases) EXPECT_EQ(TrptPreviewState::RefreshInterval(c.ms), c.interval) << c.ms;
}

} // namespace
