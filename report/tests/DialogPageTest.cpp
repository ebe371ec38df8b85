// Dialog pages shown before a run: the answer on the first page decides whether the
// report runs at all.
#include "ReportBuilder.h"

#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDialog.h"

namespace {

using namespace plat::test;

// A push button on a dialog page, closing the page with its modal result.
class TrptTestButton : public TrptDialogControl {
public:
    TrptTestButton(TrptComponent* AOwner, const char* Caption, TModalResult Result) : TrptDialogControl(AOwner)
    {
        auto* button = new TButton(nullptr);
        button->SetModalResult(Result);
        SetControl(button);
        SetCaption(Caption);
    }
    TButton* Button() const { return static_cast<TButton*>(GetControl()); }
};

class DialogPages : public ReportBuilder {
protected:
    // A dialog page ahead of the report page, with OK and Cancel buttons.
    TrptDialogPage* AskingPage(const char* name)
    {
        auto* dialog = new TrptDialogPage(&report);
        dialog->SetName(name);
        dialog->SetCaption(name);
        auto* ok = new TrptTestButton(dialog, "OK", mrOk);
        ok->SetBounds(10, 10, 75, 25);
        auto* cancel = new TrptTestButton(dialog, "Cancel", mrCancel);
        cancel->SetBounds(90, 10, 75, 25);
        return dialog;
    }
    // Answers the next dialog page with the button of that caption; records the page.
    void Answer(const char* caption)
    {
        AnswerNextDialog([this, caption](TCustomForm* form) {
            shown += (shown.empty() ? "" : " ") + form->GetCaption();
            EXPECT_TRUE(form->GetVisible());
            for (Integer i = 0; i < form->GetControlCount(); ++i)
                if (form->GetControls(i)->GetText() == caption)
                    Click(form->GetControls(i));
        });
    }

    String shown;
};

TEST_F(DialogPages, CancelOnAPageStopsTheRunAndShowsNoFurtherPage)
{
    Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"total");
    AskingPage("First");
    AskingPage("Second");
    const struct {
        std::vector<const char*> answers;
        bool runs;
        const char* shown;
    } cases[] = {
        {{"OK", "OK"}, true, "First Second"},
        {{"Cancel"}, false, "First"},
        {{"OK", "Cancel"}, false, "First Second"},
    };
    for (const auto& c : cases) {
        shown.clear();
        for (const char* answer : c.answers)
            Answer(answer);
        EXPECT_EQ(report.PrepareReport(), c.runs) << c.shown;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(PendingAnswers(), 0);
    }
}

// Pages without controls and hidden pages are not shown; the page keeps where the user
// left the window.
TEST_F(DialogPages, OnlyVisiblePagesWithControlsAreShown)
{
    Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"total");
    auto* empty = new TrptDialogPage(&report);
    empty->SetName("Empty");
    AskingPage("Hidden")->SetVisible(false);
    TrptDialogPage* shownPage = AskingPage("Shown");
    AnswerNextDialog([this](TCustomForm* form) {
        shown = form->GetCaption();
        form->SetBounds(40, 30, 320, 210);
        Click(form->GetControls(0));
    });
    EXPECT_TRUE(report.PrepareReport());
    EXPECT_EQ(shown, "Shown");
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(shownPage->GetLeft(), 40);
    EXPECT_EQ(shownPage->GetWidth(), 320);
}

// The window of a page closes only through the page that shows it.
TEST_F(DialogPages, TheWindowOnItsOwnRefusesToClose)
{
    TrptDialogPage* page = AskingPage("Alone");
    page->GetForm()->Show();
    page->GetForm()->Close();
    EXPECT_TRUE(page->GetForm()->GetVisible());
    page->GetForm()->Hide();
}

TEST_F(DialogPages, ThePageWindowWithItsControls)
{
    TrptDialogPage* page = AskingPage("Discount");
    page->SetBounds(100, 100, 190, 80);
    page->GetForm()->Show();
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(page->GetForm()), std::string(TALO_TEST_DATA) + "/dialog-page.png",
                                 CompareOptions{16, {}, 12}));
    page->GetForm()->Hide();
}

} // namespace
