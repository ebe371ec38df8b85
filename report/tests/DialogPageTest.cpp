// Dialog pages shown before a run: the answer on the first page decides whether the
// report runs at all; the page's script procedures hear its window; report files keep
// the pages and their controls.
#include "DialogTestControls.h"
#include "ReportBuilder.h"

#include "platform/core/Stream.h"
#include "report/rptEngine.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewWindow.h"
#include "report/rptVariables.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"

namespace {

using namespace plat::test;

class DialogPages : public ReportBuilder {
protected:
    DialogPages() { RegisterTestDialogControls(); }

    TrptTestButtonControl* Button(TrptComponent* on, const char* name, const char* caption, TModalResult result,
                                  Extended left)
    {
        auto* button = new TrptTestButtonControl(on);
        button->SetName(name);
        button->SetCaption(caption);
        button->SetModalResult(result);
        button->SetBounds(left, 10, 75, 25);
        return button;
    }
    // A dialog page ahead of the report page, with OK and Cancel buttons.
    TrptDialogPage* AskingPage(const char* name)
    {
        auto* dialog = new TrptDialogPage(&report);
        dialog->SetName(name);
        dialog->SetCaption(name);
        Button(dialog, (String(name) + "Ok").c_str(), "OK", mrOk, 10);
        Button(dialog, (String(name) + "Cancel").c_str(), "Cancel", mrCancel, 90);
        return dialog;
    }
    // Answers the next dialog page with the button of that caption; records the page.
    void Answer(const char* caption)
    {
        AnswerNextDialog([this, caption](TCustomForm* form) {
            shown += (shown.empty() ? "" : " ") + form->GetCaption();
            EXPECT_TRUE(form->GetVisible());
            Click(Find(form, caption));
        });
    }
    static TControl* Find(TCustomForm* form, const char* caption)
    {
        for (Integer i = 0; i < form->GetControlCount(); ++i)
            if (form->GetControls(i)->GetText() == caption)
                return form->GetControls(i);
        ADD_FAILURE() << "no control " << caption;
        return form;
    }
    // The value of a variable of the report's script.
    String ScriptValue(const char* name)
    {
        Variant value;
        EXPECT_TRUE(report.DoGetValue(name, value)) << name;
        return VarToStr(value);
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

// A host that shows dialog pages its own way: no window of the page opens, and the
// answer it leaves in the page decides the run.
TEST_F(DialogPages, AHostsDialogRunnerShowsThePagesInstead)
{
    Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"total");
    AskingPage("First");
    for (TModalResult answer : {mrOk, mrCancel}) {
        shown.clear();
        Engine()->DialogRunner = [this, answer](TrptDialogPage* page) {
            shown = page->GetName();
            page->SetModalResult(answer);
        };
        EXPECT_EQ(report.PrepareReport(), answer == mrOk);
        EXPECT_EQ(shown, "First");
    }
    Engine()->DialogRunner = nullptr;
}

// The window on its own refuses to close; the page that shows it lets it close.
TEST_F(DialogPages, TheWindowOnItsOwnRefusesToClose)
{
    TrptDialogPage* page = AskingPage("Alone");
    page->GetForm()->Show();
    page->GetForm()->Close();
    EXPECT_TRUE(page->GetForm()->GetVisible());
    page->GetForm()->Hide();
}

// The page follows the window when the user moves it, while it is still shown; its
// controls hear each activation, with the page as Sender and the bounds already taken.
TEST_F(DialogPages, ThePageFollowsTheUsersMovesAndItsControlsHearActivation)
{
    TrptDialogPage* page = AskingPage("Moving");
    page->SetPosition(poDesigned);
    page->SetBounds(100, 80, 300, 200);
    auto* ok = static_cast<TrptTestButtonControl*>(page->FindObject("MovingOk"));
    std::vector<Extended> activatedAt;
    ok->OnPageActivate = [&](TObject* sender) {
        EXPECT_EQ(sender, page);
        activatedAt.push_back(page->GetLeft());
    };
    AnswerNextDialog([&](TCustomForm* form) {
        EXPECT_EQ(form->GetLeft(), 100);
        DragMouse({form->GetLeft() + 150, form->GetTop() + 8}, {form->GetLeft() + 190, form->GetTop() + 38});
        EXPECT_EQ(page->GetLeft(), 140);
        EXPECT_EQ(page->GetTop(), 110);
        Click(Find(form, "OK"));
    });
    EXPECT_EQ(page->ShowModal(), mrOk);
    ASSERT_FALSE(activatedAt.empty());
    EXPECT_EQ(activatedAt.front(), 100);
}

TEST_F(DialogPages, PositionsOnThePageDoNotIncludeTheWindowsPlace)
{
    TrptDialogPage* page = AskingPage("Placed");
    page->SetBounds(100, 80, 300, 200);
    auto* ok = page->FindObject("PlacedOk");
    EXPECT_EQ(ok->GetAbsLeft(), 10);
    EXPECT_EQ(ok->GetAbsTop(), 10);
}

TEST_F(DialogPages, ThePagesScriptProceduresHearItsWindow)
{
    Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"total");
    TrptDialogPage* page = AskingPage("Ask");
    page->SetWindowState(wsMaximized);
    auto* amount = new TrptTestEditControl(page);
    amount->SetName("Amount");
    amount->SetBounds(10, 40, 100, 21);
    amount->SetCaption("");
    page->OnShow = "AskShow";
    page->OnActivate = "AskActivate";
    page->OnCloseQuery = "AskCloseQuery";
    page->OnKeyPress = "AskKeyPress";
    page->OnKeyDown = "AskKeyDown";
    page->OnHide = "AskHide";
    // The first close is refused; an "a" typed anywhere on the page becomes a "b".
    report.GetScriptText()->SetText(
        "var Trace: String; Tries: Integer;\r\n"
        "procedure AskShow(Sender: TObject); begin Trace := Trace + 'show;' end;\r\n"
        "procedure AskActivate(Sender: TObject); begin Trace := Trace + 'activate;' end;\r\n"
        "procedure AskHide(Sender: TObject); begin Trace := Trace + 'hide;' end;\r\n"
        "procedure AskCloseQuery(Sender: TObject; var CanClose: Boolean);\r\n"
        "begin Tries := Tries + 1; CanClose := Tries > 1; Trace := Trace + 'query;' end;\r\n"
        "procedure AskKeyDown(Sender: TObject; var Key: Word; Shift: Integer);\r\n"
        "begin Trace := Trace + 'down' + IntToStr(Key) + ';' end;\r\n"
        "procedure AskKeyPress(Sender: TObject; var Key: String);\r\n"
        "begin if Key = 'a' then Key := 'b' end;\r\n"
        "begin end.");
    AnswerNextDialog([&](TCustomForm* form) {
        EXPECT_EQ(form->GetWindowState(), wsMaximized);
        Click(amount->GetControl());
        TypeText("a1a");
        Click(Find(form, "OK"));
    });
    // The window is still there after the refused close.
    AnswerNextDialog([&](TCustomForm* form) {
        EXPECT_EQ(ScriptValue("Trace"), "show;activate;down65;down49;down65;query;");
        Click(Find(form, "OK"));
    });
    EXPECT_TRUE(report.PrepareReport()) << report.GetErrorLog()->GetText();
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(amount->GetCaption(), "b1b");
    EXPECT_EQ(ScriptValue("Trace"), "show;activate;down65;down49;down65;query;query;hide;");
}

// Reports that keep their forms after a run (DestroyForms off) let the pages' script
// procedures run outside a run too; the others only during one.
TEST_F(DialogPages, EventsOutsideARunFireOnlyWhenTheReportKeepsItsForms)
{
    TrptDialogPage* page = AskingPage("Kept");
    page->OnShow = "KeptShow";
    report.GetScriptText()->SetText(
        "var Trace: String;\r\n"
        "procedure KeptShow(Sender: TObject); begin Trace := Trace + 'show;' end;\r\n"
        "begin end.");
    for (bool destroyForms : {false, true}) {
        report.GetEngineOptions()->SetDestroyForms(destroyForms);
        ASSERT_TRUE(report.PrepareScript());
        page->InitForm();
        page->GetForm()->Show();
        RunUntilIdle();
        EXPECT_EQ(ScriptValue("Trace"), destroyForms ? "" : "show;") << destroyForms;
        page->GetForm()->Hide();
    }
}

// A report file holding a dialog page with its controls reads back into the same page,
// and that writes the same bytes again (the first load adds the data page).
TEST_F(DialogPages, AReportFileKeepsTheDialogPageAndItsControls)
{
    TrptDialogPage* page = AskingPage("Ask");
    page->SetCaption("折扣");
    page->SetBorderStyle(bsDialog);
    page->SetPosition(poDesigned);
    page->SetWindowState(wsMaximized);
    page->SetColor(clInfoBk);
    page->SetBounds(40, 30, 320, 200);
    page->OnShow = "AskShow";
    page->OnKeyDown = "AskKeyDown";
    auto* ok = static_cast<TrptDialogControl*>(page->FindObject("AskOk"));
    ok->SetHint("确认");
    ok->SetShowHint(true);
    ok->SetEnabled(false);
    ok->SetGroupIndex(2);
    TFont arial;
    arial.Assign(page->GetFont());
    arial.SetName("Arial");
    ok->SetFont(&arial);
    auto* amount = new TrptTestEditControl(page);
    amount->SetName("Amount");
    amount->SetCaption("10");

    TMemoryStream first;
    report.SaveToStream(&first);
    TrptReport copy{nullptr};
    first.SetPosition(0);
    copy.LoadFromStream(&first);
    ASSERT_EQ(copy.GetErrorLog()->Count(), 0) << copy.GetErrorLog()->GetText();

    auto* back = dynamic_cast<TrptDialogPage*>(copy.FindObject("Ask"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCaption(), "折扣");
    EXPECT_EQ(back->GetBorderStyle(), bsDialog);
    EXPECT_EQ(back->GetPosition(), poDesigned);
    EXPECT_EQ(back->GetWindowState(), wsMaximized);
    EXPECT_EQ(back->GetColor(), clInfoBk);
    EXPECT_EQ(back->GetForm()->GetBoundsRect(), Rect(40, 30, 360, 230));
    EXPECT_EQ(back->OnShow, "AskShow");
    EXPECT_EQ(back->OnKeyDown, "AskKeyDown");
    auto* okBack = dynamic_cast<TrptTestButtonControl*>(copy.FindObject("AskOk"));
    ASSERT_NE(okBack, nullptr);
    EXPECT_EQ(okBack->GetControl()->GetParent(), back->GetForm());
    EXPECT_EQ(okBack->GetCaption(), "OK");
    EXPECT_EQ(okBack->GetModalResult(), mrOk);
    EXPECT_FALSE(okBack->GetControl()->GetEnabled());
    EXPECT_EQ(okBack->GetControl()->GetHint(), "确认");
    EXPECT_EQ(okBack->GetGroupIndex(), 2);
    EXPECT_EQ(okBack->GetControl()->GetFont()->GetName(), "Arial");
    EXPECT_EQ(static_cast<TrptTestEditControl*>(copy.FindObject("Amount"))->Edit()->GetText(), "10");

    TMemoryStream second;
    copy.SaveToStream(&second);
    TrptReport again{nullptr};
    second.SetPosition(0);
    again.LoadFromStream(&second);
    TMemoryStream third;
    again.SaveToStream(&third);
    const String text(static_cast<const char*>(second.Memory()), size_t(second.GetSize()));
    EXPECT_NE(text.find("<TrptTestEditControl Name=\"Amount\""), String::npos) << text;
    EXPECT_EQ(String(static_cast<const char*>(third.Memory()), size_t(third.GetSize())), text);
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

namespace {

// A report that reads itself back after its run (DestroyForms) is again the report its file
// made before the run: what the run changed in its objects, dialog page and controls,
// variables, datasets, options and script goes; the password, the error log and the
// settings a file cannot change are kept.
TEST_F(DialogPages, AReportReadBackAfterItsRunIsWhatItsFileMakes)
{
    TrptDBDataset* items = Table("Items", {"Name"}, {{"a"}, {"b"}});
    auto* data = Band<TrptMasterData>("MasterData1", 40, 20);
    data->SetDataSetName("Items");
    Memo(data, "Memo1", u"[Items.\"Name\"] — цена", 0, 18);
    TrptDialogPage* dialog = AskingPage("Ask");
    dialog->SetCaption("折扣");
    auto* amount = new TrptTestEditControl(dialog);
    amount->SetName("Amount");
    amount->SetCaption("10");
    report.GetVariables()->SetVariables("Total", "'начало'");
    report.GetReportOptions()->SetName("Смета");
    report.GetEngineOptions()->SetDestroyForms(true);
    report.GetEngineOptions()->SetMaxMemSize(20);
    report.SetDesignInfo(0x00140028);
    // As the report is once read from its file (which gives it its data page).
    TStringStream file;
    report.SaveToStream(&file);
    file.SetPosition(0);
    report.LoadFromStream(&file);
    ASSERT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
    TStringStream before;
    report.SaveToStream(&before);
    const Integer memSize = report.GetEngineOptions()->GetMaxMemSize();
    data = static_cast<TrptMasterData*>(report.FindObject("MasterData1"));
    dialog = static_cast<TrptDialogPage*>(report.FindObject("Ask"));
    amount = static_cast<TrptTestEditControl*>(report.FindObject("Amount"));
    report.GetReportOptions()->SetPassword("secret");

    report.OnBeginDoc = [&](TObject*) {
        static_cast<TrptMemoView*>(report.FindObject("Memo1"))->SetHAlign(haRight);
        Memo(data, "Added", u"new", 0, 18, 120);
        data->SetHeight(30);
        dialog->SetCaption("changed");
        amount->SetCaption("20");
        report.GetVariables()->SetVariables("Total", 5);
        report.GetVariables()->SetVariables("Extra", "1");
        report.GetReportOptions()->SetName("changed");
        report.GetScriptText()->Add("{ added by the run }");
        // Read from the file again; the maximum memory, which a file cannot change, is kept.
        report.GetEngineOptions()->SetDoublePass(true);
        report.GetEngineOptions()->SetMaxMemSize(77);
    };
    Answer("OK");
    Prepare();
    EXPECT_EQ(shown, "changed");
    EXPECT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();

    EXPECT_EQ(report.GetReportOptions()->GetPassword(), "secret");
    EXPECT_TRUE(report.GetEngineOptions()->GetDestroyForms());
    EXPECT_FALSE(report.GetEngineOptions()->GetDoublePass());
    EXPECT_EQ(report.GetEngineOptions()->GetMaxMemSize(), 77);
    EXPECT_EQ(report.GetDesignInfo(), 0x00140028);
    EXPECT_EQ(report.FindObject("Added"), nullptr);
    auto* memo = dynamic_cast<TrptMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetText(), u"[Items.\"Name\"] — цена\r\n");
    EXPECT_EQ(VarToStr(report.GetVariables()->GetVariables("Total")), "'начало'");
    EXPECT_EQ(report.GetVariables()->IndexOf("Extra"), -1);
    ASSERT_EQ(report.GetDataSets()->GetCount(), 1);
    EXPECT_EQ(report.GetDataSets()->GetItem(0)->GetDataSet(), items);
    auto* amountBack = dynamic_cast<TrptTestEditControl*>(report.FindObject("Amount"));
    ASSERT_NE(amountBack, nullptr);
    EXPECT_EQ(amountBack->Edit()->GetText(), "10");

    report.GetReportOptions()->SetPassword(String());
    report.GetEngineOptions()->SetMaxMemSize(memSize);
    TStringStream after;
    report.SaveToStream(&after);
    EXPECT_EQ(after.DataString(), before.DataString());
}

} // namespace

// The preview window opened for the run closes again when a dialog page is cancelled:
// there is nothing to show.
TEST_F(DialogPages, CancelClosesTheReportsOwnPreviewWindow)
{
    using namespace plat::test;
    Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"total");
    AskingPage("First");
    TempRegistry registry;
    report.GetPreviewOptions()->SetModal(false);
    for (TModalResult answer : {mrOk, mrCancel}) {
        Engine()->DialogRunner = [answer](TrptDialogPage* page) { page->SetModalResult(answer); };
        report.ShowReport();
        ASSERT_NE(report.PreviewWindow, nullptr);
        Advance(60);
        RunUntilIdle();
        if (answer == mrOk) {
            ASSERT_NE(report.PreviewWindow, nullptr);
            EXPECT_EQ(report.PreviewWindow->Preview->GetPageCount(), 1);
            report.PreviewWindow->Close();
            RunUntilIdle();
        }
        EXPECT_EQ(report.PreviewWindow, nullptr);
    }
    Engine()->DialogRunner = nullptr;
}
