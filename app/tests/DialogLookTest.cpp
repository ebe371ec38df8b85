// The till's dialogs give their push buttons, option controls and combo boxes one look:
// hot-tracked buttons with the complementary ring on a light grey face and a two-picture
// glyph, hot-tracked option glyphs, combo boxes with a flat frame, a flat drop-down button
// and a hot frame.
#include "AppFixture.h"

#include "app/UnitOfCustomList.h"
#include "app/UnitOfDBSet.h"
#include "app/UnitOfFrontPrintSet.h"
#include "app/UnitOfJieZhang.h"
#include "app/UnitOfLogin_Front.h"
#include "app/UnitOfNewInput.h"
#include "app/UnitOfOptCustomList.h"
#include "app/UnitOfPassword.h"
#include "app/UnitOfViewProp.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiGlyphButton.h"
#include "platform/ui/testing/TestRobot.h"

#include <functional>
#include <memory>

namespace {

TEST(DialogLook, EveryDialogDressesItsControls)
{
    plat::test::PlatformScope platform;
    apptest::TempAppDir dir;
    const std::pair<const char*, std::function<TForm*()>> dialogs[] = {
        {"checkout", [] { return new TFormOfJieZhang(Application); }},
        {"password", [] { return new TFormOfPassword(Application); }},
        {"special item", [] { return new TFormOfNewInput(Application); }},
        {"login", [] { return new TFormOfLogin_Front(Application); }},
        {"database settings", [] { return new TFormOfDBSet(Application); }},
        {"print settings", [] { return new TFormOfFrontPrintSet(Application); }},
        {"customer list", [] { return new TFormOfCustomList(Application); }},
        {"customer", [] { return new TFormOfOptCustomList(Application); }},
        {"article lookup", [] { return new TFormOfViewProp(Application); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<TForm> form(make());
        Integer buttons = 0;
        for (Integer i = 0; i < form->GetComponentCount(); ++i) {
            TComponent* c = form->GetComponent(i);
            SCOPED_TRACE(c->GetName() + " " + c->ClassName());
            if (auto* b = dynamic_cast<TUiBitBtn*>(c)) {
                // The login's close cross is a picture button of its own kind.
                if (b->GetCaption().empty())
                    continue;
                ++buttons;
                EXPECT_TRUE(b->GetHotTrack());
                EXPECT_EQ(b->GetHotTrackColorType(), htctComplement);
                EXPECT_EQ(b->GetColor(), TColor(0x00E8E8E8));
                EXPECT_EQ(b->GetNumGlyphs(), 2);
            } else if (auto* o = dynamic_cast<TUiCustomGlyphButton*>(c)) {
                EXPECT_TRUE(o->GetHotTrack());
            } else if (auto* combo = dynamic_cast<TUiCustomComboBox*>(c)) {
                EXPECT_TRUE(combo->GetFrameVisible());
                EXPECT_TRUE(combo->GetFlatButtons());
                EXPECT_TRUE(combo->GetFrameHotTrack());
            }
        }
        EXPECT_GT(buttons, 0);
    }
    // The print settings' port list carries each port as its value too.
    TFormOfFrontPrintSet settings(Application);
    ASSERT_EQ(settings.UiComboBox3->GetValues()->Count(), 8);
    for (Integer i = 0; i < 8; ++i)
        EXPECT_EQ(settings.UiComboBox3->GetValues()->Get(i), settings.UiComboBox3->GetItems()->Get(i));
}

} // namespace
