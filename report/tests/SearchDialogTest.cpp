// The find dialog: the last confirmed text comes back in any later dialog, OK keeps the
// new text and the options, Cancel keeps nothing.
#include "report/rptSearchDialog.h"

#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Each step of the first test opens a new dialog, types into it and closes it with one of its
// buttons, with LastSearchDialogText carrying the text from one dialog to the next. That global
// outlives the dialogs, so both tests set it before creating one. The second test shows the dialog
// without a modal loop and compares its picture with a stored one.
TEST(SearchDialog, TheTextConfirmedLastComesBackAndCancelKeepsNothing)
{
    PlatformScope platform;
    LastSearchDialogText = "";
    struct Step {
        const char* typed;
        bool top, matchCase;
        TModalResult result;
        // What the field holds on opening, and what the global holds after closing. The steps
        // depend on their order: the cancelled "pear" leaves "apple" in place, so "plum" is
        // offered "apple" too.
        const char* offered;
        const char* kept;
    } steps[] = {
        {"apple", true, false, mrOk, "", "apple"},
        {"pear", false, true, mrCancel, "apple", "apple"},
        {"plum", false, true, mrOk, "apple", "plum"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        String offered;
        // Set up before ShowModal, which returns only once the handler's click has closed the
        // dialog.
        AnswerNextDialog([&](TCustomForm* form) {
            auto* d = dynamic_cast<TrptSearchDialog*>(form);
            ASSERT_NE(d, nullptr);
            offered = d->TextE->GetText();
            // The offered text is selected, so typing replaces it.
            TypeText(s.typed);
            d->TopCB->SetChecked(s.top);
            d->CaseCB->SetChecked(s.matchCase);
            Click(s.result == mrOk ? d->OkB : d->CancelB);
        });
        TrptSearchDialog dialog(Application);
        EXPECT_EQ(dialog.ShowModal(), s.result);
        EXPECT_EQ(offered, s.offered);
        // The controls keep what was entered even after Cancel; only the global tells the two
        // outcomes apart.
        EXPECT_EQ(dialog.TextE->GetText(), s.typed);
        EXPECT_EQ(dialog.TopCB->GetChecked(), s.top);
        EXPECT_EQ(dialog.CaseCB->GetChecked(), s.matchCase);
        EXPECT_EQ(LastSearchDialogText, s.kept);
    }
}

TEST(SearchDialog, ItsLayoutInTheClassicLook)
{
    PlatformScope platform;
    // The text appears in the picture, so it has to be fixed here.
    LastSearchDialogText = "total";
    TrptSearchDialog dialog(Application);
    dialog.Show();
    RunUntilIdle();
    EXPECT_EQ(dialog.GetClientHeight(), 49 + 105);
    EXPECT_TRUE(MatchesReference(Snapshot(&dialog), std::string(TALO_TEST_DATA) + "/search-dialog.png",
                                 CompareOptions{16, {}, 12}));
}

} // namespace
