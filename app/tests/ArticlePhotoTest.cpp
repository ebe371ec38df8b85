// The article photo: the photo window (F9 on the sale screen) and reading a photo.
#include "DemoFixture.h"

#include "app/UnitOfGoodImage.h"
#include "app/UnitOfViewProp.h"

#include "controls/UiLabel.h"
#include "platform/core/DateTime.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

namespace apptest {

TGraphic* ShownPhoto(TFormOfViewProp* d)
{
    return d->Image5->GetPicture()->GetGraphic();
}

} // namespace apptest

namespace {

using namespace apptest;
namespace pt = plat::test;

const char* const kRice = "8412340000374";   // the article with the demo photo

// The photo window on its own.
class PhotoWindow : public ::testing::Test {
protected:
    void TearDown() override { pt::ClearAnswers(); }
    // Shows the window for the barcode; work runs in it and must close it.
    void Show(const String& barcode, std::function<void(TFormOfGoodImage*)> work)
    {
        auto* w = new TFormOfGoodImage(Application);
        w->Barcode = barcode;
        pt::AnswerNextDialog([work](TCustomForm* form) { work(static_cast<TFormOfGoodImage*>(form)); });
        w->ShowModal();
        delete w;
    }

    pt::PlatformScope platform{EncodeDate(2024, 3, 2) + EncodeTime(10, 0, 0, 0)};
    DemoAppDir dir;
};

TEST_F(PhotoWindow, ShowsAReadableJpegAndNothingElse)
{
    ExecuteSQL("Insert Into KV_FU_GOODIMAGE(ESID,ESPHOTO) Values('8412340000749',X'')");
    ExecuteSQL("Insert Into KV_FU_GOODIMAGE(ESID,ESPHOTO) Values('6912340001118',X'FFD8FFE000104A46494600')");
    ExecuteSQL("Insert Into KV_FU_GOODIMAGE(ESID,ESPHOTO) Values('8412340001487',X'0102030405')");
    struct Case {
        const char* barcode;
        bool picture;
    };
    const Case cases[] = {
        {kRice, true},             // the demo photo
        {"8412340001852", false},  // no photo row
        {"8412340000749", false},  // an empty photo
        {"6912340001118", false},  // a JPEG cut short
        {"8412340001487", false},  // not a JPEG at all
        {"   ", false},            // no article
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barcode);
        bool shown = true, saysNone = false;
        Show(c.barcode, [&](TFormOfGoodImage* w) {
            TGraphic* g = w->Image1->GetPicture()->GetGraphic();
            shown = g && !g->GetEmpty() && g->GetHeight() > 0;
            saysNone = w->NoPhotoLabel->GetVisible() && w->NoPhotoLabel->GetCaption() == "Sin foto";
            pt::PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(shown, c.picture);
        EXPECT_EQ(saysNone, !c.picture);   // without a picture the window says so
    }
    EXPECT_TRUE(pt::MessageBoxes().empty());
}

TEST_F(PhotoWindow, EnterDoublesItAndAPressOnThePictureMovesIt)
{
    Show(kRice, [](TFormOfGoodImage* w) {
        pt::PressKey(VK_RETURN);
        pt::PressKey(VK_RETURN);
        EXPECT_EQ(w->GetWidth(), 388 * 4);
        EXPECT_EQ(w->GetHeight(), 286 * 4);
        pt::PressKey(VK_ESCAPE);
    });
    TPoint moved{0, 0};
    Show(kRice, [&](TFormOfGoodImage* w) {
        const TPoint from = pt::ScreenPoint(w->Image1, {100, 100});
        const TPoint start{w->GetLeft(), w->GetTop()};
        pt::DragMouse(from, {from.X + 40, from.Y + 25});
        moved = {w->GetLeft() - start.X, w->GetTop() - start.Y};
        pt::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(moved.X, 40);
    EXPECT_EQ(moved.Y, 25);
}

// The lookup dialog's close icon is a picture as well.
using LookupCloseIcon = PhotoWindow;

TEST_F(LookupCloseIcon, CancelsTheDialog)
{
    auto* d = new TFormOfViewProp(Application);
    pt::AnswerNextDialog([](TCustomForm* form) { pt::Click(static_cast<TFormOfViewProp*>(form)->Image4); });
    EXPECT_EQ(d->ShowModal(), 2);
    delete d;
}

} // namespace
