// The sale screen's message box and the supervisor password dialog, driven by keys.
#include "AppFixture.h"

#include "app/UnitOfPassword.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "platform/devices/Sound.h"
#include "platform/gfx/Bitmap.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/gfx/Colors.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace pt = plat::test;

using apptest::Wave;

// Both dialogs run modally, so each test queues its answer before opening one and copies what it
// wants to check into locals from inside the callback. The fixture supplies the two sounds and an
// empty sound log.
class MessageDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lengths differ so that the log can tell the sounds apart: they show up as 1600 data
        // bytes for the error and 3200 for the question.
        SoundError = Wave(800);
        SoundRepeat = Wave(1600);
        plat::ClearSoundLog();
    }
    void TearDown() override
    {
        // Stopped before the buffers are cleared, because the sounds play from memory and a
        // looping one could still be reading them.
        plat::StopSound();
        SoundError.clear();
        SoundRepeat.clear();
        ApplicationState.SupervisorPassword.clear();
    }
    pt::PlatformScope platform;
};

TEST_F(MessageDialogs, EnterAndEscAnswerAndBlankTitlesTakeTheDefaults)
{
    struct Case {
        const char* key;
        Integer result;
    };
    for (const Case& c : {Case{"Enter", 1}, Case{"Esc", 2}}) {
        String title, message, hint;
        pt::AnswerNextDialog([&](TCustomForm* form) {
            auto* box = dynamic_cast<TFormOfWarnForm*>(form);
            // A failed ASSERT leaves only this callback, not the test, so the checks after the
            // dialog still run.
            ASSERT_NE(box, nullptr);
            title = box->UiLabel1->GetCaption();
            message = box->UiLabel3->GetCaption();
            hint = box->UiLabel2->GetCaption();
            pt::PressKeys(c.key);
        });
        // A title of blanks counts as none, just like the empty hint, and both are replaced by the
        // default texts.
        EXPECT_EQ(AskConfirm("Can Not Exit", "   ", ""), c.result) << c.key;
        EXPECT_EQ(title, "  INFORMATION  ");
        EXPECT_EQ(message, "Can Not Exit");
        EXPECT_EQ(hint, "ESC-CANCEL  ENT-SI... ...");
    }
    String title;
    pt::AnswerNextDialog([&](TCustomForm* form) {
        title = dynamic_cast<TFormOfWarnForm*>(form)->UiLabel1->GetCaption();
        pt::PressKeys("Enter");
    });
    // The counterpart: a title with visible text is kept as given.
    ShowError("x", "Given", "");
    EXPECT_EQ(title, "Given");
}

TEST_F(MessageDialogs, AnErrorSoundsOnceAQuestionLoopsUntilAnswered)
{
    pt::AnswerNextDialog([](TCustomForm*) { pt::PressKeys("Enter"); });
    ShowError("Article not found");
    std::vector<plat::SoundCall> log = plat::SoundLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].kind, plat::SoundCall::Play);
    EXPECT_EQ(log[0].source, "<memory>");
    EXPECT_EQ(log[0].format.sampleRate, 8000);
    EXPECT_EQ(log[0].format.dataBytes, 1600u);
    EXPECT_FALSE(log[0].loop);
    EXPECT_TRUE(log[0].flags & SND_NODEFAULT);

    // Emptied so that entry 0 below is the question's sound and not the error's.
    plat::ClearSoundLog();
    bool playingWhileOpen = false;
    pt::AnswerNextDialog([&](TCustomForm*) {
        // Time moves on while the question is still open, so a sound played only once would have
        // run out by now.
        pt::Advance(5000);
        playingWhileOpen = plat::SoundIsPlaying();
        pt::PressKeys("Esc");
    });
    EXPECT_EQ(AskConfirm("Delete the line?"), 2);
    EXPECT_TRUE(playingWhileOpen);
    EXPECT_FALSE(plat::SoundIsPlaying());
    log = plat::SoundLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].kind, plat::SoundCall::Play);
    EXPECT_TRUE(log[0].loop);
    EXPECT_EQ(log[0].format.dataBytes, 3200u);
    EXPECT_TRUE(log[0].flags & SND_NODEFAULT);
    // Answering must end the loop: the last entry is the stop, with nothing started after it.
    EXPECT_EQ(log.back().kind, plat::SoundCall::Stop);
}

TEST_F(MessageDialogs, TheTitleBlinksRedAndALineBreakGivesTwoLines)
{
    TColor normal = 0, blinking = 0;
    Integer oneLine = 0, twoLines = 0;
    pt::AnswerNextDialog([&](TCustomForm* form) {
        auto* box = dynamic_cast<TFormOfWarnForm*>(form);
        // Read before the clock moves, so this is the title's resting colour.
        normal = box->UiLabel1->DisplayColor();
        // The blink's phase is not assumed: up to four steps of 500 are tried, ending at the first
        // red. Without any red, `blinking` stays 0 and the check fails.
        for (int i = 0; i < 4 && blinking != clRed; ++i) {
            pt::Advance(500);
            if (box->UiLabel1->DisplayColor() == clRed)
                blinking = clRed;
        }
        TBitmap bitmap;
        bitmap.SetWidth(8);
        bitmap.SetHeight(8);
        TCanvas* canvas = bitmap.GetCanvas();
        // Measured in the label's own font, as another font would give other line heights and wrap
        // elsewhere.
        canvas->SetFont(box->UiLabel3->GetFont());
        oneLine = canvas->TextHeight("C");
        RECT r{0, 0, box->UiLabel3->GetWidth(), 0};
        // DT_CALCRECT only measures, and the return value is the text's height at the label's
        // width. With a line height of 20, two lines give 40; if either part also wrapped, it
        // would be 60 and the check would fail.
        twoLines = DrawText(canvas->GetHandle(), box->MessageText.c_str(), -1, &r,
                             DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        pt::SavePng(box, ::testing::TempDir() + "warn-form.png");
        pt::PressKeys("Enter");
    });
    ShowError("Can Not Exit \rENT-Exit  ESC-Cancel");
    EXPECT_EQ(normal, clWhite);
    EXPECT_EQ(blinking, clRed);
    EXPECT_EQ(twoLines, 2 * oneLine);
}

// The password dialog: what is typed, what it answers, and the message when it refuses.
TEST_F(MessageDialogs, PasswordMustMatchExactly)
{
    struct Case {
        const char* stored;
        const char* typed;
        Integer result;      // 0: refused, the dialog stays
    };
    // The two refused entries differ from the stored password only by a trailing blank and by the
    // case of one letter, so neither trimming nor folding may take place.
    for (const Case& c : {Case{"Boss1", "Boss1\r", 1}, Case{"Boss1", "Boss1 \r", 0}, Case{"Boss1", "boss1\r", 0},
                          Case{"", "\r", 1}}) {
        ApplicationState.SupervisorPassword = c.stored;
        const size_t boxesBefore = pt::MessageBoxes().size();
        String title;
        bool selectedAndFocused = false;
        TFormOfPassword dialog(Application);
        pt::AnswerNextDialog([&](TCustomForm*) {
            title = dialog.FormTitle->GetCaption();
            // Queued only when a refusal is expected; left over after an accepted password, it
            // would answer the next round's dialog instead.
            if (c.result == 0)
                pt::AnswerNextDialog(mrOk);
            pt::TypeText(c.typed);
            if (c.result == 0) {
                // The whole entry must be selected, so that typing again replaces it. The \r is
                // not part of the text: "boss1\r" has 6 characters, so 5 are selected.
                selectedAndFocused = dialog.UiEdit2->Focused() &&
                                     dialog.UiEdit2->GetSelLength() == Integer(strlen(c.typed) - 1);
                // A refused password leaves the dialog open, so it has to be closed here; this Esc
                // is where the result 2 comes from.
                pt::PressKeys("Esc");
            }
        });
        const Integer result = dialog.ShowModal();
        EXPECT_EQ(title, "PassWord Check");
        const auto boxes = pt::MessageBoxes();
        if (c.result == 0) {
            EXPECT_EQ(result, 2) << c.typed;
            ASSERT_EQ(boxes.size(), boxesBefore + 1) << c.typed;
            EXPECT_EQ(boxes.back().text, "Password is Wrong");
            EXPECT_EQ(boxes.back().caption, "Information");
            EXPECT_TRUE(selectedAndFocused) << c.typed;
        } else {
            EXPECT_EQ(result, 1) << c.typed;
            EXPECT_EQ(boxes.size(), boxesBefore);
        }
    }
}

TEST_F(MessageDialogs, PasswordNoAndTheCloseIconCancel)
{
    ApplicationState.SupervisorPassword.assign(1, 'x');
    for (int way = 0; way < 2; ++way) {
        TFormOfPassword dialog(Application);
        pt::AnswerNextDialog([&](TCustomForm*) {
            // The matching password is typed first, so a result of 2 shows that the click cancels
            // whatever the field holds.
            pt::TypeText("x");
            // The casts give both branches one type, which the conditional operator needs for
            // pointers to different control classes.
            pt::Click(way == 0 ? static_cast<TControl*>(dialog.UiBitBtn20) : static_cast<TControl*>(dialog.Image5));
        });
        EXPECT_EQ(dialog.ShowModal(), 2) << way;
    }
}

} // namespace
