// The font combo box while its list is dropped: the floating preview beside it showing
// the highlighted font, and the font-type pictures in the list.
#include "platform/core/Registry.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptCtrls.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

class FontPreview : public testing::Test {
protected:
    // A form at Left, Top with a font combo box at its top left; the two fonts chosen
    // last are recently used entries.
    TrptFontComboBox* ComboOnForm(Integer Left, Integer Top)
    {
        form = new TForm(Application);
        form->SetBounds(Left, Top, 300, 120);
        auto* combo = new TrptFontComboBox(form);
        combo->SetParent(form);
        combo->SetBounds(8, 8, 150, 21);
        form->Show();
        combo->ReloadFonts();
        for (Integer pick : {3, 5}) {
            combo->SetItemIndex(combo->GetMRUCount() + pick);
            combo->UpdateMRU();
        }
        RunUntilIdle();
        return combo;
    }
    // What the user sees: the form, the dropped list and the preview, each where it
    // stands on the screen, on a white background.
    static Picture Screenshot(const std::vector<HWND>& windows)
    {
        TRect area;
        GetWindowRect(windows.front(), &area);
        for (HWND w : windows) {
            RECT r;
            GetWindowRect(w, &r);
            area = TRect(std::min(area.Left, r.Left), std::min(area.Top, r.Top), std::max(area.Right, r.Right),
                         std::max(area.Bottom, r.Bottom));
        }
        Picture shot;
        shot.width = area.Width();
        shot.height = area.Height();
        shot.px.assign(size_t(shot.width) * size_t(shot.height), 0xFFFFFF);
        for (HWND w : windows) {
            RECT r;
            GetWindowRect(w, &r);
            const Picture part = SnapshotWindow(w);
            for (Integer y = 0; y < part.height; ++y)
                for (Integer x = 0; x < part.width; ++x)
                    shot.px[size_t(r.Top - area.Top + y) * size_t(shot.width) + size_t(r.Left - area.Left + x)] =
                        part.At(x, y);
        }
        return shot;
    }

    PlatformScope platform;
    TempRegistry registry;
    TForm* form = nullptr;
};

TEST_F(FontPreview, ShowsTheHighlightedFontBesideTheDroppedList)
{
    const Integer screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        const char* where;
        Integer left, top;
        bool leftOfBox, aboveBox;
        // The current font: a recently used one (the list opens on the most recent
        // font) or one of the full list (the list opens on it).
        bool recentCurrent;
    } cases[] = {
        {"room right and below", 100, 100, false, false, true},
        {"at the screen's right edge", screenWidth - 250, 100, true, false, false},
        {"at the screen's bottom", 100, screenHeight - 130, false, true, true},
    };
    for (const auto& c : cases) {
        TrptFontComboBox* combo = ComboOnForm(c.left, c.top);
        TrptFontPreview* preview = combo->GetPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->IsShown());
        combo->SetItemIndex(c.recentCurrent ? 1 : combo->GetMRUCount() + 8);
        combo->SetDroppedDown(true);
        RunUntilIdle();
        ASSERT_TRUE(preview->IsShown()) << c.where;
        const Integer highlighted = c.recentCurrent ? 0 : combo->GetMRUCount() + 8;
        const String font = combo->GetItems()->Get(highlighted);
        EXPECT_EQ(SendMessage(combo->GetListHandle(), LB_GETCURSEL, 0, 0), highlighted) << c.where;
        EXPECT_EQ(preview->GetPanel()->GetCaption(), font) << c.where;
        EXPECT_EQ(preview->GetPanel()->GetFont()->GetName(), font) << c.where;

        RECT box, shown;
        GetWindowRect(combo->GetHandle(), &box);
        GetWindowRect(preview->GetHandle(), &shown);
        EXPECT_EQ(TRect(shown).Width(), 200);
        EXPECT_EQ(TRect(shown).Height(), 50);
        EXPECT_EQ(shown.Left, c.leftOfBox ? box.Left - 200 : box.Right) << c.where;
        EXPECT_EQ(shown.Top, c.aboveBox ? box.Top - 50 : box.Bottom) << c.where;

        // The highlight moves down the list; the preview follows it.
        PressKey(VK_DOWN);
        RunUntilIdle();
        EXPECT_EQ(preview->GetPanel()->GetCaption(), combo->GetItems()->Get(highlighted + 1)) << c.where;
        PressKey(VK_ESCAPE);
        RunUntilIdle();
        EXPECT_FALSE(combo->GetDroppedDown());
        EXPECT_FALSE(preview->IsShown()) << c.where;
        delete form;
    }
}

// The picture of each font's type stands left of its name; a line parts the recently used
// fonts from the full list. Reference looked at: the box with the list dropped and the
// preview beside it.
TEST_F(FontPreview, TheListShowsTheFontTypesAndTheRecentFontsApart)
{
    TrptFontComboBox* combo = ComboOnForm(40, 40);
    // A recently used device font (registry), the others TrueType.
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(combo->GetMRURegKey(), false));
        reg.WriteInteger("FontType1", TrptFontComboBox::FontTypeDevice);
    }
    combo->ReloadFonts();
    combo->SetItemIndex(0);
    combo->SetDroppedDown(true);
    RunUntilIdle();
    const Picture list = SnapshotWindow(combo->GetListHandle());
    const Integer row = combo->GetItemHeight();
    // TrueType: the black T's bar at the left of the row; device font: the printer's grey body.
    EXPECT_EQ(list.At(2, (row - 12) / 2 + 1 + 1), 0x000000u);
    EXPECT_EQ(list.At(3, row + (row - 12) / 2 + 5 + 1), 0x808080u);
    // The parting line at the bottom of the last recent font and the top of the next row.
    EXPECT_EQ(list.At(40, 2 * row - 2 + 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(list.At(40, 2 * row + 1), ColorToRGB(clBtnShadow));
    EXPECT_TRUE(MatchesReference(
        Screenshot({form->GetHandle(), combo->GetListHandle(), combo->GetPreview()->GetHandle()}),
        std::string(TALO_TEST_DATA) + "/font-combo-preview.png", CompareOptions{16, {}, 200}));
    combo->SetDroppedDown(false);
    delete form;
}

// Rows follow the font, and in the font box never get lower than its pictures.
TEST_F(FontPreview, RowsFollowTheFontButKeepRoomForThePictures)
{
    TrptFontComboBox* fonts = ComboOnForm(40, 40);
    auto* plain = new TrptComboBox(form);
    plain->SetParent(form);
    plain->GetItems()->Add("100%");
    RunUntilIdle();
    const Integer usual = plain->GetItemHeight();
    const struct {
        Integer size;
        bool taller;
    } cases[] = {{4, false}, {20, true}};
    for (const auto& c : cases) {
        for (TrptCustomComboBox* combo : std::initializer_list<TrptCustomComboBox*>{fonts, plain}) {
            combo->GetFont()->SetSize(c.size);
            RunUntilIdle();
            EXPECT_EQ(SendMessage(combo->GetListHandle(), LB_GETITEMHEIGHT, 0, 0), combo->GetItemHeight()) << c.size;
        }
        EXPECT_EQ(plain->GetItemHeight() > usual, c.taller) << c.size;
        if (c.taller)
            EXPECT_EQ(fonts->GetItemHeight(), plain->GetItemHeight());
        else
            EXPECT_EQ(fonts->GetItemHeight(), 13);
    }
    delete form;
}

TEST_F(FontPreview, NoPreviewIsMadeInDesignMode)
{
    TForm designed(Application);
    designed.SetDesigning(true);
    TrptFontComboBox combo(&designed);
    EXPECT_EQ(combo.GetPreview(), nullptr);
}

} // namespace
