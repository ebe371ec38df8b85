// The report's two design calls on a designer class of the test's own: nothing without a
// registered class or while a designer is open, the report's script items dropped and
// the modified flag cleared before the window opens, the start-up message posted, the
// modal window freed and unlinked, the non-modal window left open with its own taskbar
// button until it closes; the prepared-page call answers the window's modified flag;
// the open designer hears of a removed dataset the report uses; the preview's template
// editor never lends the designer the pages the prepared pages build from.
#include "ReportBuilder.h"
#include "platform/core/CodePage.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptMemoView.h"
#include "report/rptDesign.h"
#include "report/rptOptions.h"
#include "report/rptPreviewControl.h"
#include "report/rptPreviewPages.h"
#include "report/rptRegistry.h"
#include "script/Script.h"

#include <algorithm>
#include <functional>
#include <set>

using namespace plat::test;

namespace {

// A designer window that counts what reaches it and closes as the designer window does:
// its modified flag goes to the report and the report's link is cleared.
class TrptDesignCallTestWindow : public TrptCustomDesigner {
    TALO_CLASS(TrptDesignCallTestWindow, TrptCustomDesigner)
public:
    TrptDesignCallTestWindow(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner)
        : TrptCustomDesigner(AOwner, Report, PreviewDesigner)
    {
        ++Created;
        Last = this;
        OnClose = [this](TObject*, TCloseAction& Action) {
            GetReport()->Modified = GetModified();
            GetReport()->Designer = nullptr;
            if (!GetFormState().Contains(fsModal)) Action = caFree;
        };
    }
    ~TrptDesignCallTestWindow() override
    {
        ++Destroyed;
        if (Last == this) Last = nullptr;
    }
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_USER + 1) {
            ++StartupMessages;
            if (OnStartup) OnStartup(this);
            return;
        }
        TrptCustomDesigner::Dispatch(Message);
    }

    TStrings* GetCode() override { return nullptr; }
    String EditExpression(const String&) override { return String(); }
    void ResetSelection() override {}
    void ReloadPages(Integer) override {}
    void ReloadReport() override {}
    void UpdateDataTree() override { ++DataTreeUpdates; }
    void UpdatePage() override {}

    static inline Integer Created = 0;
    static inline Integer Destroyed = 0;
    static inline TrptDesignCallTestWindow* Last = nullptr;
    // Runs when the start-up message arrives (a modal test closes the window there).
    static inline std::function<void(TrptDesignCallTestWindow*)> OnStartup;
    Integer StartupMessages = 0;
    Integer DataTreeUpdates = 0;
};

class DesignCall : public ReportBuilder {
protected:
    DesignCall()
    {
        TrptDesignCallTestWindow::Created = TrptDesignCallTestWindow::Destroyed = 0;
        TrptDesignCallTestWindow::Last = nullptr;
        TrptDesignCallTestWindow::OnStartup = nullptr;
        rptDesignerClassRef = TrptDesignerClass::Of<TrptDesignCallTestWindow>();
    }
    ~DesignCall() override
    {
        rptDesignerClassRef = {};
        TrptDesignCallTestWindow::OnStartup = nullptr;
    }
    // A list of Count rows "Row 1" ... in "Name", the fixed text "gone" in "Gone" beside
    // each, prepared in a preview on a form.
    TrptPreview* LinesInAPreview(Integer Count)
    {
        std::vector<std::vector<Variant>> rows;
        for (Integer i = 1; i <= Count; ++i) rows.push_back({Variant("Row " + IntToStr(i))});
        Table("Lines", {"Name"}, rows);
        auto* data = Band<TrptMasterData>("MasterData1", 0, 20);
        data->SetDataSetName("Lines");
        Memo(data, "Name", u"[Lines.\"Name\"]");
        Memo(data, "Gone", u"gone", 0, 18, 200, 50);
        return PreviewOnForm();
    }
};

// Objects that count the calls of their start hook.
template <class Base>
class StartCounting : public Base {
public:
    explicit StartCounting(TComponent* AOwner) : Base(AOwner) {}
    void BeforeStart() override { ++Starts; }
    Integer Starts = 0;
};

// The start hook reaches every object as the report prepares its script for a run, and
// only the database datasets as the designer opens.
TEST_F(DesignCall, TheStartHookReachesEveryObjectForARunAndTheDatabaseDatasetsForTheDesigner)
{
    auto* memo = new StartCounting<TrptMemoView>(Band<TrptReportTitle>("ReportTitle1", 0, 20));
    memo->SetName("Memo1");
    auto* dataSet = new StartCounting<TrptDBDataset>(&report);
    dataSet->SetName("rptDBDataset1");
    ASSERT_TRUE(report.PrepareScript());
    EXPECT_EQ(memo->Starts, 1);
    EXPECT_EQ(dataSet->Starts, 1);

    TrptDesignCallTestWindow::OnStartup = [](TrptDesignCallTestWindow* w) { w->SetModalResult(mrOk); };
    report.DesignReport(true, false);
    EXPECT_EQ(memo->Starts, 1);
    EXPECT_EQ(dataSet->Starts, 2);
}

TEST_F(DesignCall, NothingOpensWithoutADesignerClassOrWhileOneIsOpen)
{
    rptDesignerClassRef = {};
    report.Modified = true;
    report.DesignReport(false, false);
    EXPECT_FALSE(report.DesignReportInPreview());
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_TRUE(report.Modified);
    EXPECT_EQ(TrptDesignCallTestWindow::Created, 0);

    rptDesignerClassRef = TrptDesignerClass::Of<TrptDesignCallTestWindow>();
    report.DesignReport(false, false);
    TrptCustomDesigner* open = report.Designer;
    ASSERT_NE(open, nullptr);
    report.Modified = true;
    for (bool modal : {false, true}) report.DesignReport(modal, false);
    EXPECT_FALSE(report.DesignReportInPreview());
    EXPECT_EQ(report.Designer, open);
    EXPECT_TRUE(report.Modified);
    EXPECT_EQ(TrptDesignCallTestWindow::Created, 1);
    open->Close();
    RunUntilIdle();
}

TEST_F(DesignCall, NonModalWindowStaysOpenWithItsOwnTaskbarButtonUntilItCloses)
{
    ASSERT_TRUE(report.PrepareScript());
    ASSERT_NE(report.GetScript()->Find("Page1"), nullptr);
    report.Modified = true;
    report.DesignReport(false, false);
    auto* window = TrptDesignCallTestWindow::Last;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(report.Designer, window);
    EXPECT_EQ(window->GetReport(), &report);
    EXPECT_FALSE(window->GetPreviewDesigner());
    EXPECT_EQ(window->GetOwner(), nullptr);
    EXPECT_EQ(report.GetScript()->Find("Page1"), nullptr);
    EXPECT_FALSE(report.Modified);
    EXPECT_TRUE(window->GetVisible());
    EXPECT_TRUE(GetWindowLong(window->GetHandle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(window->StartupMessages, 0);
    RunUntilIdle();
    EXPECT_EQ(window->StartupMessages, 1);

    window->SetModified(true);
    window->Close();
    RunUntilIdle();
    EXPECT_EQ(TrptDesignCallTestWindow::Destroyed, 1);
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_TRUE(report.Modified);
}

TEST_F(DesignCall, ModalWindowIsFreedAndUnlinkedWhenTheCallReturns)
{
    // The window closes itself when its start-up message arrives, so the message was
    // posted before the modal loop began.
    bool linkedWhileShown = false;
    TrptDesignCallTestWindow::OnStartup = [&](TrptDesignCallTestWindow* w) {
        linkedWhileShown = report.Designer == w && w->GetFormState().Contains(fsModal);
        w->SetModified(true);
        w->SetModalResult(mrOk);
    };
    report.DesignReport(true, false);
    EXPECT_TRUE(linkedWhileShown);
    EXPECT_EQ(TrptDesignCallTestWindow::Created, 1);
    EXPECT_EQ(TrptDesignCallTestWindow::Destroyed, 1);
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_TRUE(report.Modified);
    // An MDI child is asked for: this platform shows an ordinary modal window.
    report.DesignReport(true, true);
    EXPECT_EQ(TrptDesignCallTestWindow::Destroyed, 2);
}

TEST_F(DesignCall, PreviewPageCallAnswersWhetherThePageWasChanged)
{
    for (bool change : {false, true}) {
        SCOPED_TRACE(change);
        report.Modified = false;
        bool previewMode = false;
        // The prepared-page call posts no start-up message: the window is answered as
        // a dialog from the loop it runs in.
        AnswerNextDialog([&](TCustomForm* form) {
            auto* w = static_cast<TrptDesignCallTestWindow*>(form);
            previewMode = w->GetPreviewDesigner();
            w->SetModified(change);
            w->SetModalResult(mrOk);
        });
        EXPECT_EQ(report.DesignReportInPreview(), change);
        EXPECT_TRUE(previewMode);
        EXPECT_EQ(report.Designer, nullptr);
    }
    EXPECT_EQ(TrptDesignCallTestWindow::Destroyed, 2);
}

TEST_F(DesignCall, RemovingADataSetTheReportUsesRefreshesTheOpenDesignersDataTree)
{
    TrptDBDataset* used = Table("Sales", {"Name"}, {{Variant("a")}});
    auto unused = std::make_unique<TrptDBDataset>(&owner);
    unused->SetName("Other");
    report.DesignReport(false, false);
    auto* window = TrptDesignCallTestWindow::Last;
    ASSERT_NE(window, nullptr);
    unused.reset();
    EXPECT_EQ(window->DataTreeUpdates, 0);
    delete used;
    EXPECT_EQ(window->DataTreeUpdates, 1);
    // Without a designer the removal only drops the entries.
    window->Close();
    RunUntilIdle();
    TrptDBDataset* again = Table("Again", {"Name"}, {{Variant("a")}});
    delete again;
    EXPECT_EQ(report.GetDataSets()->GetCount(), 0);
}

// The template editor's designer reloads its report as an undo does and then clears it
// as a new report does; the preview pages through its prepared pages afterwards, which
// are built from their source pages again.
TEST_F(DesignCall, TemplateEditorWorksOnCopiesOfTheSourcePages)
{
    TrptPreview* preview = LinesInAPreview(40);
    ASSERT_GT(preview->GetPageCount(), 1);
    auto* pages = dynamic_cast<TrptPreviewPages*>(report.GetPreviewPages());
    ASSERT_NE(pages, nullptr);
    TrptReportPage* source = pages->GetSourcePage(0);

    bool edited = false;
    TrptDesignCallTestWindow::OnStartup = [&](TrptDesignCallTestWindow* w) {
        TrptReport* temp = w->GetReport();
        ASSERT_EQ(temp->GetPagesCount(), pages->SourcePageCount());
        EXPECT_NE(temp->GetPages(0), source);
        EXPECT_EQ(temp->GetPages(0)->GetName(), source->GetName());
        EXPECT_NE(temp->FindObject("Name"), nullptr);
        TMemoryStream snapshot;
        temp->SaveToStream(&snapshot);
        snapshot.SetPosition(0);
        temp->LoadFromStream(&snapshot);
        temp->Clear();
        w->SetModified(true);
        w->SetModalResult(mrOk);
        edited = true;
    };
    preview->EditTemplate();
    EXPECT_TRUE(edited);
    EXPECT_EQ(pages->GetSourcePage(0), source);
    for (Integer p = 1; p <= preview->GetPageCount(); ++p) {
        preview->SetShownPage(p);
        RunUntilIdle();
    }
    EXPECT_NE(pages->BuildPage(preview->GetPageCount() - 1), nullptr);
}

// A prepared dot-matrix page is edited as a dot-matrix page, and stays one when it
// replaces the prepared page.
TEST_F(DesignCall, APreparedDotMatrixPageIsEditedAsOne)
{
    report.Clear();
    report.GetEngineOptions()->SetNewSilentMode(simSilent);
    report.GetEngineOptions()->SetDestroyForms(false);
    page = new TrptDMPPage(&report);
    page->SetName("Page1");
    Memo(Band<TrptReportTitle>("ReportTitle1", 0, 34), "Heading", u"Heading");
    TrptPreview* preview = PreviewOnForm();
    bool dotMatrix = false;
    AnswerNextDialog([&](TCustomForm* f) {
        auto* w = static_cast<TrptDesignCallTestWindow*>(f);
        dotMatrix = dynamic_cast<TrptDMPPage*>(w->GetReport()->GetPages(0)) != nullptr;
        w->SetModified(true);
        w->SetModalResult(mrOk);
    });
    preview->EditPage();
    RunUntilIdle();
    EXPECT_TRUE(dotMatrix);
    EXPECT_NE(dynamic_cast<TrptDMPPage*>(report.GetPreviewPages()->BuildPage(0)), nullptr);
}

// The page designer gets every object of a prepared page, rows that repeat a name
// included, and a kept change replaces the page by all of them.
TEST_F(DesignCall, APreparedPageOfManyRowsIsEditedWhole)
{
    Table("Items", {"Name"}, {{"one"}, {"two"}, {"three"}, {"four"}});
    Memo(Band<TrptReportTitle>("ReportTitle1", 0, 30), "Heading", u"Heading");
    auto* rows = Band<TrptMasterData>("MasterData1", 40, 20);
    rows->SetDataSetName("Items");
    Memo(rows, "Name", u"[Items.\"Name\"]");
    TrptPreview* preview = PreviewOnForm();
    // The texts of a page's text objects, top to bottom.
    auto texts = [](TrptReportPage* page) {
        std::vector<std::pair<Extended, String>> found;
        TList* all = page->GetAllObjects();
        for (Integer i = 0; i < all->GetCount(); ++i)
            if (auto* memo = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(all->Get(i))))
                found.emplace_back(memo->GetAbsTop(), TrimRight(String(WideToUtf8(memo->GetText()))));
        std::sort(found.begin(), found.end());
        std::vector<String> result;
        for (const auto& f : found) result.push_back(f.second);
        return result;
    };
    const std::vector<String> expected{"Heading", "one", "two", "three", "four"};
    ASSERT_EQ(texts(report.GetPreviewPages()->BuildPage(0)), expected);
    for (bool change : {false, true}) {
        SCOPED_TRACE(change);
        std::vector<String> designed;
        std::set<String> names;
        AnswerNextDialog([&](TCustomForm* f) {
            auto* w = static_cast<TrptDesignCallTestWindow*>(f);
            designed = texts(static_cast<TrptReportPage*>(w->GetReport()->GetPages(0)));
            names.clear();
            TList* all = w->GetReport()->GetPages(0)->GetAllObjects();
            for (Integer i = 0; i < all->GetCount(); ++i)
                if (auto* memo = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(all->Get(i))))
                    names.insert(memo->GetName());
            w->SetModified(change);
            w->SetModalResult(mrOk);
        });
        preview->EditPage();
        RunUntilIdle();
        EXPECT_EQ(designed, expected);
        EXPECT_EQ(texts(report.GetPreviewPages()->BuildPage(0)), expected);
        // The first row keeps its name; the others are named afresh, each name once.
        EXPECT_EQ(names.size(), expected.size());
        EXPECT_TRUE(names.count("Heading") && names.count("Name"));
    }
}

// What the template editor changes on the copies comes back onto the template pages: the
// prepared pages are drawn with it where their records do not say otherwise, and a saved
// prepared report holds it. An object the editor deleted leaves the template pages and
// the prepared pages with it (its records show nothing); an object it added joins the
// template pages (no prepared page holds a record of it).
TEST_F(DesignCall, TemplateEditsComeBackOntoTheSourcePages)
{
    TrptPreview* preview = LinesInAPreview(2);
    auto* pages = dynamic_cast<TrptPreviewPages*>(report.GetPreviewPages());
    ASSERT_NE(pages, nullptr);
    TrptComponent* source = pages->GetSourcePage(0)->FindObject("Name");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(pages->BuildPage(0), nullptr);   // built before the edit: drawn again after it

    TrptDesignCallTestWindow::OnStartup = [&](TrptDesignCallTestWindow* w) {
        auto* name = static_cast<TrptMemoView*>(w->GetReport()->FindObject("Name"));
        name->SetLeft(150);
        name->GetFont()->SetColor(clRed);
        delete w->GetReport()->FindObject("Gone");
        auto* added = new TrptMemoView(w->GetReport()->FindObject("MasterData1"));
        added->SetName("Added");
        added->SetText(u"added");
        added->SetBounds(0, 0, 40, 18);
        w->SetModified(true);
        w->SetModalResult(mrOk);
    };
    preview->EditTemplate();
    TrptDesignCallTestWindow::OnStartup = nullptr;

    auto check = [](TrptComponent* memo, const char* where) {
        ASSERT_NE(memo, nullptr) << where;
        EXPECT_DOUBLE_EQ(memo->GetLeft(), 150) << where;
        EXPECT_EQ(static_cast<TrptMemoView*>(memo)->GetFont()->GetColor(), clRed) << where;
    };
    // The template page of a prepared report: the edited object, the added one under
    // the band it was added to, the deleted one gone.
    auto checkTemplate = [&](TrptReportPage* page, const char* where) {
        check(page->FindObject("Name"), where);
        EXPECT_EQ(page->FindObject("Gone"), nullptr) << where;
        auto* added = dynamic_cast<TrptMemoView*>(page->FindObject("Added"));
        ASSERT_NE(added, nullptr) << where;
        EXPECT_EQ(added->GetText(), u"added\r\n") << where;
        EXPECT_EQ(added->GetParent(), page->FindObject("MasterData1")) << where;
    };
    // The texts of a built prepared page.
    auto texts = [](TrptReportPage* built) {
        std::vector<std::pair<TrptMemoView*, String>> found;
        std::function<void(TrptComponent*)> collect = [&](TrptComponent* parent) {
            for (Integer i = 0; i < parent->ChildCount(); ++i) {
                if (auto* memo = dynamic_cast<TrptMemoView*>(parent->Child(i)))
                    found.emplace_back(memo, TrimRight(String(WideToUtf8(memo->GetText()))));
                collect(parent->Child(i));
            }
        };
        collect(built);
        return found;
    };
    EXPECT_EQ(pages->GetSourcePage(0)->FindObject("Name"), source);
    checkTemplate(pages->GetSourcePage(0), "template");
    TrptReportPage* built = pages->BuildPage(0);
    ASSERT_NE(built, nullptr);
    std::vector<String> shown;
    for (const auto& [memo, text] : texts(built)) {
        shown.push_back(text);
        check(memo, "prepared page");
    }
    EXPECT_EQ(shown, (std::vector<String>{"Row 1", "Row 2"}));

    TMemoryStream saved;
    pages->SaveToStream(&saved);
    saved.SetPosition(0);
    TrptReport reader(nullptr);
    TrptPreviewPages read(&reader);
    read.LoadFromStream(&saved);
    checkTemplate(read.GetSourcePage(0), "saved file");
    ASSERT_NE(read.BuildPage(0), nullptr);
    EXPECT_EQ(texts(read.BuildPage(0)).size(), 2u);
}

// The template editor opened while the report is still being prepared: an object deleted
// there leaves the template pages, and the rows the run records afterwards carry it whole
// (the report itself still has it), every page drawn.
TEST_F(DesignCall, AnObjectDeletedFromTheTemplateDuringARunIsRecordedWholeAfterwards)
{
    TrptPreview* preview = LinesInAPreview(60);
    auto* pages = dynamic_cast<TrptPreviewPages*>(report.GetPreviewPages());
    ASSERT_NE(pages, nullptr);
    bool edited = false;
    TrptDesignCallTestWindow::OnStartup = [&](TrptDesignCallTestWindow* w) {
        delete w->GetReport()->FindObject("Gone");
        w->SetModified(true);
        w->SetModalResult(mrOk);
        edited = true;
    };
    report.OnProgress = [&](TrptReport*, TrptProgressType kind, Integer progress) {
        if (kind == ptRunning && progress == 2 && !edited) preview->EditTemplate();
    };
    Prepare();
    report.OnProgress = nullptr;
    TrptDesignCallTestWindow::OnStartup = nullptr;
    ASSERT_TRUE(edited);
    EXPECT_EQ(pages->GetSourcePage(0)->FindObject("Gone"), nullptr);
    ASSERT_GT(pages->PageCount(), 2);
    Integer gone = 0;
    for (Integer p = 0; p < pages->PageCount(); ++p) {
        TrptReportPage* built = pages->BuildPage(p);
        ASSERT_NE(built, nullptr);
        TList* all = built->GetAllObjects();
        for (Integer i = 0; i < all->GetCount(); ++i)
            if (auto* memo = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(all->Get(i))))
                gone += memo->GetText().rfind(u"gone", 0) == 0;
    }
    EXPECT_GT(gone, 0);
}

} // namespace
