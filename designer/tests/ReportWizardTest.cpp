// The designer's report wizards: their entries in the wizard registry, the wizard window
// driven as a user drives it (the field and group lists, the steps, the previews, Finish
// with tabular and columnar output), the four steps of the dot-matrix wizard, and the
// report left exactly as it was when the window is left without Finish.
#include "EditorFixture.h"

#include "designer/surface/rptUndoBuffer.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptReportWizard.h"
#include "designer/window/rptStdWizardForm.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"

using namespace plat::test;

// Stands in for the table wizard another module may register: it adds its dataset to the
// report.
class TrptDBTableWizard : public TrptCustomWizard {
    TALO_CLASS(TrptDBTableWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    bool Execute() override
    {
        GetReport()->GetDataSets()->AddDataSet(Added);
        return true;
    }
    static inline TrptDataSet* Added = nullptr;
};

namespace {

String ReportWizardItems(TStrings* Items)
{
    String s;
    for (Integer i = 0; i < Items->GetCount(); ++i) s += (i ? "," : "") + Items->Get(i);
    return s;
}

String ReportWizardBytes(TrptReport* Report)
{
    TStringStream stream;
    Report->SaveToStream(&stream);
    return stream.DataString();
}

class ReportWizard : public edtest::EditorTest {
protected:
    // Runs the wizard; Work drives its window, which it leaves open or closes.
    template <class W>
    bool RunWizard(std::function<void(TrptStdWizardForm*)> Work)
    {
        AnswerNextDialog([Work](TCustomForm* Form) {
            auto* form = dynamic_cast<TrptStdWizardForm*>(Form);
            ASSERT_TRUE(form);
            Work(form);
        });
        W wizard(designer.get());
        return wizard.Execute();
    }
    static void Press(TControl* Control) { Click(Control, TPoint{6, 6}); }
    static void Select(TListBox* List, std::initializer_list<Integer> Rows)
    {
        List->ClearSelection();
        for (Integer row : Rows) List->SetSelected(row, true);
        List->SetItemIndex(*Rows.begin());
    }
};

TEST_F(ReportWizard, RegisteredInOrderWithDescriptionsAndImages)
{
    TrptWizardCollection* registry = GetWizardRegistry();
    const std::vector<String> ours{"TrptStdWizard", "TrptStdEmptyWizard", "TrptDotMatrixWizard", "TrptDMPEmptyWizard"};
    std::vector<String> seen;
    for (Integer i = 0; i < registry->GetCount(); ++i) {
        const TrptWizardItem* item = registry->GetItem(i);
        if (std::find(ours.begin(), ours.end(), String(item->WizardClass->Name)) == ours.end()) continue;
        seen.push_back(String(item->WizardClass->Name) + ":" + IntToStr(item->ImageIndex) + ":" +
                       registry->DescriptionOf(i) + (item->OnToolbar || item->Bitmap ? ":own picture or bar" : ""));
    }
    EXPECT_EQ(seen, (std::vector<String>{"TrptStdWizard:1:标准报表向导", "TrptStdEmptyWizard:0:标准报表",
                                         "TrptDotMatrixWizard:1:点矩阵报表向导", "TrptDMPEmptyWizard:0:点矩阵报表"}));
    // Entering them again changes nothing; the shut-down takes them out.
    const Integer all = registry->GetCount();
    RegisterReportWizards();
    EXPECT_EQ(registry->GetCount(), all);
    UnregisterReportWizards();
    EXPECT_EQ(registry->GetCount(), all - 4);
    RegisterReportWizards();
}

TEST_F(ReportWizard, FieldAndGroupListsFollowTheUser)
{
    const bool finished = RunWizard<TrptStdWizard>([&](TrptStdWizardForm* w) {
        EXPECT_EQ(w->GetCaption(), "报表向导");
        EXPECT_EQ(ReportWizardItems(w->DatasetsCB->GetItems()), "Sales");   // database datasets only
        EXPECT_EQ(ReportWizardItems(w->FieldsLB->GetItems()), "Amount,Date,Region");
        EXPECT_FALSE(w->BackB->GetEnabled());
        // No table or query wizard in this system: the buttons do nothing.
        for (TButton* button : {w->NewTableB, w->NewQueryB}) {
            EXPECT_TRUE(button->GetEnabled());
            Press(button);
            EXPECT_EQ(ReportWizardItems(w->DatasetsCB->GetItems()), "Sales");
            EXPECT_EQ(ReportWizardItems(w->FieldsLB->GetItems()), "Amount,Date,Region");
        }

        Press(w->NextB);
        Select(w->FieldsLB, {0, 2});
        Press(w->AddFieldB);
        EXPECT_EQ(ReportWizardItems(w->SelectedFieldsLB->GetItems()), "Amount,Region");
        EXPECT_EQ(ReportWizardItems(w->FieldsLB->GetItems()), "Date");
        EXPECT_EQ(w->FieldsLB->GetItemIndex(), 0);   // the place of the first moved, kept in the list
        Press(w->AddFieldB);
        Select(w->SelectedFieldsLB, {2});
        Press(w->FieldUpB);
        EXPECT_EQ(ReportWizardItems(w->SelectedFieldsLB->GetItems()), "Amount,Date,Region");
        Select(w->SelectedFieldsLB, {0});
        Press(w->FieldDownB);
        EXPECT_EQ(ReportWizardItems(w->SelectedFieldsLB->GetItems()), "Date,Amount,Region");
        EXPECT_EQ(w->SelectedFieldsLB->GetItemIndex(), 1);

        Press(w->NextB);
        EXPECT_EQ(w->PageControl->GetActivePage(), w->GroupsTab);
        EXPECT_EQ(w->AvailableFieldsLB->GetItemIndex(), 0);
        w->AvailableFieldsLB->SetItemIndex(2);
        Press(w->AddGroupB);
        EXPECT_EQ(ReportWizardItems(w->GroupsLB->GetItems()), "Region");
        EXPECT_EQ(w->AvailableFieldsLB->GetItemIndex(), 1);   // past the end: the last one
        w->AvailableFieldsLB->SetItemIndex(0);
        Press(w->AddGroupB);
        w->GroupsLB->SetItemIndex(1);
        Press(w->GroupUpB);
        EXPECT_EQ(ReportWizardItems(w->GroupsLB->GetItems()), "Date,Region");
        w->GroupsLB->SetItemIndex(1);
        Press(w->RemoveGroupB);
        EXPECT_EQ(ReportWizardItems(w->AvailableFieldsLB->GetItems()), "Amount,Region");

        // Any change of the chosen fields starts the groups again.
        Press(w->BackB);
        Select(w->SelectedFieldsLB, {2});
        Press(w->RemoveFieldB);
        EXPECT_EQ(ReportWizardItems(w->FieldsLB->GetItems()), "Region");
        EXPECT_EQ(ReportWizardItems(w->AvailableFieldsLB->GetItems()), "Date,Amount");
        EXPECT_EQ(w->GroupsLB->GetItems()->GetCount(), 0);
        Press(w->AddAllFieldsB);
        EXPECT_EQ(ReportWizardItems(w->SelectedFieldsLB->GetItems()), "Amount,Date,Region");
        Press(w->RemoveAllFieldsB);
        EXPECT_EQ(ReportWizardItems(w->FieldsLB->GetItems()), "Amount,Date,Region");
        EXPECT_EQ(w->SelectedFieldsLB->GetItems()->GetCount(), 0);
        PressKeys("Esc");
    });
    EXPECT_FALSE(finished);
}

TEST_F(ReportWizard, FinishBuildsTabularAndColumnarReports)
{
    for (bool tabular : {true, false}) {
        SCOPED_TRACE(tabular);
        const bool finished = RunWizard<TrptStdWizard>([&](TrptStdWizardForm* w) {
            w->PageControl->SetActivePage(w->FieldsTab);
            Press(w->AddAllFieldsB);
            w->PageControl->SetActivePage(w->GroupsTab);
            w->AvailableFieldsLB->SetItemIndex(2);
            Press(w->AddGroupB);
            w->PageControl->SetActivePage(w->LayoutTab);
            Press(tabular ? w->TabularRB : w->ColumnarRB);
            w->StyleLB->SetItemIndex(1);
            Press(w->FinishB);
        });
        EXPECT_TRUE(finished);
        auto* built = static_cast<TrptReportPage*>(report->GetPages(1));
        String bands, texts;
        for (Integer i = 0; i < built->ChildCount(); ++i) {
            auto* band = static_cast<TrptComponent*>(built->GetObjects()->Get(i));
            bands += (i ? "," : "") + band->GetName();
            for (Integer j = 0; j < band->ChildCount(); ++j)
                if (auto* text = dynamic_cast<TrptCustomMemoView*>(static_cast<TObject*>(band->GetObjects()->Get(j))))
                    texts += "|" + (text->GetDataField().empty() ? text->GetStyle() : "=" + text->GetDataField());
        }
        if (tabular) {
            EXPECT_EQ(bands, "ReportTitle1,PageHeader1,GroupHeader1,MasterData1,GroupFooter1,PageFooter1");
            EXPECT_EQ(texts, "|Title|Header line|Header|Header|=Region|=Amount|=Date|||");
        } else {
            EXPECT_EQ(bands, "ReportTitle1,GroupHeader1,MasterData1,GroupFooter1,PageFooter1");
            EXPECT_EQ(texts, "|Title|=Region|Header|=Amount|Header|=Date|||");
        }
        EXPECT_EQ(report->GetStyles()->GetName(), "Standard");
        EXPECT_EQ(designer->ModifiedCount, 0);   // the new item dialog marks the change
    }
}

// Finish empties the report before it builds, so a dataset that lives on the report's
// own data page is not offered (it would be gone by then); the report is built on one
// outside it.
TEST_F(ReportWizard, ADataSetOfTheReportItselfIsNotOffered)
{
    report->CheckDataPage();
    TrptPage* dataPage = nullptr;
    for (Integer p = 0; p < report->GetPagesCount(); ++p)
        if (dynamic_cast<TrptDataPage*>(report->GetPages(p))) dataPage = report->GetPages(p);
    ASSERT_NE(dataPage, nullptr);
    auto* own = new TrptDBDataset(dataPage);
    own->SetName("AOrders");
    TStringList aliases;
    aliases.Add("Number=Number");
    own->SetFieldAliases(&aliases);
    const bool finished = RunWizard<TrptStdWizard>([&](TrptStdWizardForm* w) {
        EXPECT_EQ(ReportWizardItems(w->DatasetsCB->GetItems()), "Sales");
        w->PageControl->SetActivePage(w->FieldsTab);
        Press(w->AddAllFieldsB);
        Press(w->FinishB);
    });
    ASSERT_TRUE(finished);
    ASSERT_EQ(report->GetDataSets()->GetCount(), 1);
    EXPECT_EQ(report->GetDataSets()->GetItem(0)->GetDataSet(), sales);
}

TEST_F(ReportWizard, RunFromTheDesignerWindow)
{
    TempRegistry settings;
    report->DesignReport(false, false);
    RunUntilIdle();
    auto* window = dynamic_cast<TrptDesignerForm*>(report->Designer);
    ASSERT_TRUE(window);
    Integer index = -1;
    for (Integer i = 0; i < GetWizardRegistry()->GetCount(); ++i)
        if (GetWizardRegistry()->GetItem(i)->WizardClass == TrptStdWizard::StaticClass()) index = i;
    const Integer undo = window->GetUndoBuffer()->UndoCount();
    const String before = ReportWizardBytes(report.get());

    // Left with Esc: the design and its history stay as they were.
    AnswerNextDialog([](TCustomForm*) { PressKeys("Esc"); });
    window->GetCommands()->RunWizard(index);
    EXPECT_EQ(ReportWizardBytes(report.get()), before);
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo);

    AnswerNextDialog([](TCustomForm* Form) {
        auto* w = static_cast<TrptStdWizardForm*>(Form);
        w->PageControl->SetActivePage(w->FieldsTab);
        Press(w->AddAllFieldsB);
        Press(w->FinishB);
    });
    window->GetCommands()->RunWizard(index);
    RunUntilIdle();
    EXPECT_TRUE(window->GetModified());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo + 1);
    EXPECT_EQ(window->GetPage(), report->GetPages(1));
    EXPECT_TRUE(report->FindObject("MasterData1"));
    EXPECT_TRUE(report->FindObject("PageHeader1"));
    delete report->Designer;
}

TEST_F(ReportWizard, DotMatrixWizardHasFourSteps)
{
    const bool finished = RunWizard<TrptDotMatrixWizard>([&](TrptStdWizardForm* w) {
        EXPECT_EQ(w->PageControl->GetPageCount(), 4);
        for (const char* step : {"Data", "Fields", "Groups", "Layout"}) {
            SCOPED_TRACE(step);
            EXPECT_EQ(w->BackB->GetEnabled(), w->PageControl->GetActivePage() != w->DataTab);
            EXPECT_EQ(w->NextB->GetEnabled(), w->PageControl->GetActivePage() != w->LayoutTab);
            if (w->NextB->GetEnabled()) Press(w->NextB);
        }
        EXPECT_EQ(w->PageControl->GetActivePage(), w->LayoutTab);
        Press(w->FinishB);
    });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(report->GetDotMatrixReport());
    EXPECT_EQ(report->GetStyles()->GetCount(), 0);
}

TEST_F(ReportWizard, LeavingWithoutFinishKeepsTheReport)
{
    auto* memo = new TrptMemoView(masterData);
    memo->SetName("Kept");
    memo->SetText(u"designed");
    report->SetFileName("designed.ru3");
    const String before = ReportWizardBytes(report.get());
    using Leave = std::function<void(TrptStdWizardForm*)>;
    for (const Leave& leave : {Leave([](TrptStdWizardForm*) { PressKeys("Esc"); }),
                               Leave([](TrptStdWizardForm* w) { w->Close(); })}) {
        const bool finished = RunWizard<TrptStdWizard>([&](TrptStdWizardForm* w) {
            w->PageControl->SetActivePage(w->FieldsTab);
            Press(w->AddAllFieldsB);
            w->PageControl->SetActivePage(w->LayoutTab);
            leave(w);
        });
        EXPECT_FALSE(finished);
        EXPECT_EQ(ReportWizardBytes(report.get()), before);
        EXPECT_EQ(report->GetFileName(), "designed.ru3");
        EXPECT_EQ(report->FindObject("Kept"), memo);
    }
}

TEST_F(ReportWizard, ADataSetWizardsChangeIsUndoneOnCancel)
{
    TrptDBDataset orders(nullptr);
    orders.SetName("Orders");
    TStringList aliases;
    aliases.Add("Number=Number");
    aliases.Add("Total=Total");
    orders.SetFieldAliases(&aliases);
    TrptDBTableWizard::Added = &orders;
    GetWizardRegistry()->RegisterWizard<TrptDBTableWizard>(-1);
    report->CheckDataPage();   // as every report the designer shows has one
    const String before = ReportWizardBytes(report.get());
    const bool finished = RunWizard<TrptStdWizard>([&](TrptStdWizardForm* w) {
        ASSERT_TRUE(w->NewTableB->GetEnabled());
        Press(w->NewTableB);
        EXPECT_EQ(w->DatasetsCB->GetText(), "Orders");
        EXPECT_EQ(ReportWizardItems(w->FieldsLB->GetItems()), "Number,Total");
        EXPECT_EQ(report->GetDataSets()->GetCount(), 0);
        PressKeys("Esc");
    });
    GetWizardRegistry()->UnregisterWizard(TrptDBTableWizard::StaticClass());
    EXPECT_FALSE(finished);
    EXPECT_EQ(report->GetDataSets()->GetCount(), 2);
    EXPECT_EQ(ReportWizardBytes(report.get()), before);
}

TEST_F(ReportWizard, PreviewsAndAStyleSheetOfTheApplicationFolder)
{
    TrptStdWizardForm form(designer.get());
    form.Designer = designer.get();
    form.Report = report.get();
    form.Show();
    RunUntilIdle();
    EXPECT_EQ(ReportWizardItems(form.StyleLB->GetItems()), "ZeraVurudi,Standard,Soft gray,Corporate");
    TrptReport* layout = form.GetLayoutPreview();
    // The tabular sample styled with the first set; the columnar one after the choice.
    auto layoutTexts = [layout] {
        std::vector<TrptCustomMemoView*> texts;
        TList* all = layout->GetAllObjects();
        for (Integer i = 0; i < all->Count(); ++i)
            if (auto* text = dynamic_cast<TrptCustomMemoView*>(static_cast<TObject*>(all->Get(i))))
                texts.push_back(text);
        return texts;
    };
    ASSERT_EQ(layoutTexts().size(), 15u);
    TrptCustomMemoView* title = layoutTexts()[0];
    EXPECT_EQ(title->GetColor(), 8421504);
    EXPECT_NEAR(title->GetWidth(), 338.1107, 1e-9);
    EXPECT_NEAR(layoutTexts()[3]->GetTop(), 49.13389, 1e-9);   // a tabular data row
    form.PageControl->SetActivePage(form.LayoutTab);
    RunUntilIdle();
    Click(form.ColumnarRB, TPoint{4, 4});
    ASSERT_EQ(layoutTexts().size(), 15u);
    EXPECT_NEAR(layoutTexts()[2]->GetLeft(), 82.89765, 1e-9);   // a columnar value
    Click(form.LandscapeRB, TPoint{4, 4});
    // The previews keep their boxes' sizes: a larger sample is cut off at the box's edge.
    EXPECT_EQ(form.LayoutPB->GetBoundsRect(), Rect(4, 4, 232, 202));
    EXPECT_EQ(form.StylePB->GetBoundsRect(), Rect(4, 4, 271, 205));
    EXPECT_TRUE(form.LandscapeImg->GetVisible());
    EXPECT_FALSE(form.PortraitImg->GetVisible());
    form.PageControl->SetActivePage(form.StyleTab);
    RunUntilIdle();
    EXPECT_EQ(form.GetStylePreview()->GetStyles()->GetName(), "ZeraVurudi");
    Click(form.StyleLB, TPoint{4, form.StyleLB->ItemRect(3).Top + 4});
    EXPECT_EQ(form.GetStylePreview()->GetStyles()->GetName(), "Corporate");
    form.Hide();

    // A "wizstyle.xml" beside the program stands in for the built-in sets.
    TStringList sheet;
    sheet.Add("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    sheet.Add("<stylesheet><style Name=\"House\"><item Name=\"Title\" Color=\"255\"/></style></stylesheet>");
    sheet.SaveToFile(temp.File("wizstyle.xml"));
    TrptStyleSheet own;
    rptLoadWizardStyleSheet(&own, temp.Path());
    ASSERT_EQ(own.Count(), 1);
    EXPECT_EQ(own.GetItems(0)->GetName(), "House");
    rptLoadWizardStyleSheet(&own, temp.File("nothing-here"));
    EXPECT_EQ(own.Count(), 4);
}

// A "wizstyle.xml" that does not read is told with its name and the built-in sets stand
// in; the wizard still opens.
TEST_F(ReportWizard, AStyleSheetThatDoesNotReadIsToldAndTheBuiltInSetsServe)
{
    const char* const contents[] = {"this is not xml <<<", "",
                                    "<?xml version=\"1.0\"?><stylesheet><style Name=\"House\"><item"};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        TStringList sheet;
        sheet.SetText(content);
        sheet.SaveToFile(temp.File("wizstyle.xml"));
        const size_t shown = MessageBoxes().size();
        AnswerNextDialog(mrOk);
        TrptStyleSheet own;
        rptLoadWizardStyleSheet(&own, temp.Path());
        EXPECT_EQ(own.Count(), 4);
        ASSERT_EQ(MessageBoxes().size(), shown + 1);
        EXPECT_NE(MessageBoxes().back().text.find(temp.File("wizstyle.xml")), String::npos);
    }
}

TEST_F(ReportWizard, LayoutStepPicture)
{
    TrptStdWizardForm form(designer.get());
    form.Designer = designer.get();
    form.Report = report.get();
    form.Show();
    form.PageControl->SetActivePage(form.LayoutTab);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(&form), std::string(TALO_TEST_DATA) + "/report-wizard-layout.png",
                                 CompareOptions{16, {}, 40}));
    form.Hide();
}

} // namespace
