// The look of the till's borderless dialogs: every dialog that closes with a picture in
// its corner shows the same white cross on the title strip's blue, and the white ones
// that open over the white sale screen show where they end.
#include "AppFixture.h"

#include "app/UnitOfCustomList.h"
#include "app/UnitOfFrontPrintSet.h"
#include "app/UnitOfGoodImage.h"
#include "app/UnitOfJieZhang.h"
#include "app/UnitOfNewInput.h"
#include "app/UnitOfPassword.h"
#include "app/UnitOfSelectDanCode.h"
#include "app/UnitOfViewProp.h"

#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace pt = plat::test;

TEST(ClosePicture, EveryDialogShowsTheSameCloseCross)
{
    pt::PlatformScope platform;
    apptest::TempAppDir dir;
    struct Dialog {
        const char* what;
        std::function<std::pair<TForm*, TImage*>()> make;
    } dialogs[] = {
        {"password", [] { auto* d = new TFormOfPassword(Application); return std::pair<TForm*, TImage*>{d, d->Image5}; }},
        {"checkout", [] { auto* d = new TFormOfJieZhang(Application); return std::pair<TForm*, TImage*>{d, d->Image4}; }},
        {"print settings",
         [] { auto* d = new TFormOfFrontPrintSet(Application); return std::pair<TForm*, TImage*>{d, d->Image5}; }},
        {"lookup", [] { auto* d = new TFormOfViewProp(Application); return std::pair<TForm*, TImage*>{d, d->Image4}; }},
        {"customer list",
         [] { auto* d = new TFormOfCustomList(Application); return std::pair<TForm*, TImage*>{d, d->Image4}; }},
        {"document picker",
         [] { auto* d = new TFormOfSelectDanCode(Application); return std::pair<TForm*, TImage*>{d, d->Image4}; }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.what);
        auto [form, image] = d.make();
        // Shown without running the dialog's opening (some read the database).
        form->OnShow.Clear();
        form->Show();
        pt::RunUntilIdle();
        const pt::Picture shown = pt::Snapshot(image);
        const Integer cx = shown.width / 2, cy = shown.height / 2;
        EXPECT_EQ(shown.ColorAt(cx, cy), RGB(255, 255, 255));                // where the cross's bars meet
        EXPECT_EQ(shown.ColorAt(cx, cy - 8), RGB(0, 64, 128));                 // the blue above the middle
        EXPECT_EQ(shown.ColorAt(cx - 4, cy - 4), RGB(255, 255, 255));         // on a bar
        delete form;
    }
}

TEST(DialogEdge, WhiteDialogsShowWhereTheyEnd)
{
    pt::PlatformScope platform;
    apptest::TempAppDir dir;
    struct Dialog {
        const char* what;
        std::function<TForm*()> make;
    } dialogs[] = {
        {"password", [] { return new TFormOfPassword(Application); }},
        {"special item", [] { return new TFormOfNewInput(Application); }},
        {"photo window without a photo", [] { return new TFormOfGoodImage(Application); }},
        {"lookup", [] { return new TFormOfViewProp(Application); }},
    };
    const COLORREF edge = RGB(0, 64, 128);
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.what);
        TForm* form = d.make();
        form->OnShow.Clear();
        form->Show();
        pt::RunUntilIdle();
        const pt::Picture shown = pt::Snapshot(form);
        const Integer w = shown.width, h = shown.height;
        // Two pixels wide in the middle of the left, right and bottom sides.
        for (const TPoint p : {TPoint{0, h / 2}, TPoint{1, h / 2}, TPoint{w - 1, h / 2}, TPoint{w - 2, h / 2},
                               TPoint{w / 2, h - 1}, TPoint{w / 2, h - 2}})
            EXPECT_EQ(shown.ColorAt(p.X, p.Y), edge) << p.X << "," << p.Y;
        EXPECT_EQ(shown.ColorAt(2, h / 2), RGB(255, 255, 255));
        delete form;
    }
}

} // namespace
