// What the control library sets up when the program starts.
#include "controls/ClipIcon.h"
#include "controls/RXConst.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtti/Modules.h"
// WinApi.h first: the control headers use its window types.
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

namespace {

TPoint HotSpot(HCURSOR cursor)
{
    ICONINFO info;
    if (!GetIconInfo(cursor, &info))
        return TPoint{-1, -1};
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return TPoint{Integer(info.xHotspot), Integer(info.yHotspot)};
}

} // namespace

TEST(ControlsStartup, ScreenCursorsAndTheIconClipboardFormat)
{
    // A fresh start of every library, as the program makes it.
    plat::StopModules();
    plat::StartModules();

    // The hand and the dragging hand from the program's cursors.
    HCURSOR hand = Screen->GetCursors(ui::crHand), drag = Screen->GetCursors(ui::crDragHand);
    EXPECT_NE(hand, Screen->GetCursors(crDefault));
    EXPECT_NE(drag, Screen->GetCursors(crDefault));
    EXPECT_NE(hand, drag);
    EXPECT_EQ(HotSpot(hand), (TPoint{7, 0}));
    EXPECT_EQ(HotSpot(drag), (TPoint{0, 0}));

    // One format for icons, found again under its name, and known to hold icons.
    ASSERT_NE(CF_ICON, 0u);
    EXPECT_EQ(RegisterClipboardFormat("Talo Icon"), CF_ICON);
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(Word(CF_ICON)));
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(Word(CF_ICON + 1)));
}
