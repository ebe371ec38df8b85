// The designer window's Edit commands, alignment and palette insertions on the headless
// back end: each change is one undo step, Select All inside a band, Cut and Paste through
// the designer clipboard, Replace All after one question and Find Next that then finds
// nothing (on a page and on the code page), lines drawn one after another, insertions a
// designer forbids, a subreport that brings its own page, and bands from the bands menu
// with child bands; a barcode's change applied in its dialog before Cancel.
#include "barcode/EANSetupFmt.h"
#include "barcode/EanKod.h"
#include "barcode/rptBkBarcodeObject.h"
#include "designer/surface/rptDesignerWorkspace.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/tools/rptSynMemo.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerCommands.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptFileCommands.h"
#include "designer/window/rptObjectPalette.h"
#include "platform/core/CodePage.h"
#include "platform/core/Lists.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

using CommandNames = std::vector<String>;

class DesignerCommands : public testing::Test {
protected:
    DesignerCommands()
    {
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetPaperWidth(148);
        page->SetPaperHeight(210);
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 400, 60);
        left = Memo("Left", 20, "unit price");
        right = Memo("Right", 250, "PRICE");
        report.DesignReport(false, false);
        RunUntilIdle();
        w = dynamic_cast<TrptDesignerForm*>(report.Designer);
        commands = w->GetCommands();
    }
    ~DesignerCommands() override
    {
        if (report.Designer) delete report.Designer;
    }

    TrptMemoView* Memo(const char* Name, Extended Left, const char* Text)
    {
        auto* memo = new TrptMemoView(band);
        memo->SetName(Name);
        memo->SetBounds(Left, 10, 100, 20);
        memo->SetText(AnsiToWide(Text));
        return memo;
    }
    void Select(std::initializer_list<TrptComponent*> Objects)
    {
        w->GetSelectedObjects()->Clear();
        for (TrptComponent* o : Objects) w->GetSelectedObjects()->Add(o);
        w->SelectionChanged(w);
    }
    CommandNames Selected() const
    {
        CommandNames names;
        for (Integer i = 0; i < w->GetSelectedObjects()->Count(); ++i)
            names.push_back(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(i))->GetName());
        return names;
    }
    TrptMemoView* Find(const char* Name) { return dynamic_cast<TrptMemoView*>(report.FindObject(Name)); }
    // Draws a rectangle on the surface from one page point to another.
    void DrawOnSurface(TPoint From, TPoint To)
    {
        TControl* surface = w->GetWorkspace();
        MoveTo(surface, From);
        DragMouse(ScreenPoint(surface, From), ScreenPoint(surface, To));
        RunUntilIdle();
    }

    PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page;
    TrptBand* band;
    TrptMemoView* left;
    TrptMemoView* right;
    TrptDesignerForm* w = nullptr;
    TrptDesignerCommands* commands = nullptr;
};

TEST_F(DesignerCommands, AlignmentIsOneUndoStepAndRedoBringsItBack)
{
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->UndoAvailable());
    Select({left, right});
    commands->Align(acAlignRights);
    EXPECT_DOUBLE_EQ(right->GetLeft(), 20);
    EXPECT_TRUE(w->UndoAvailable());
    // Too few objects for spacing: nothing recorded.
    commands->Align(acSpaceHorz);
    w->Undo();
    EXPECT_FALSE(w->UndoAvailable());
    EXPECT_DOUBLE_EQ(Find("Right")->GetLeft(), 250);
    ASSERT_TRUE(w->RedoAvailable());
    w->Redo();
    EXPECT_DOUBLE_EQ(Find("Right")->GetLeft(), 20);
    EXPECT_FALSE(w->RedoAvailable());
}

TEST_F(DesignerCommands, SelectAllStaysInsideTheBandOfTheSelectedObject)
{
    ASSERT_NE(w, nullptr);
    auto* shape = new TrptShapeView(page);
    shape->SetName("Shape1");
    shape->SetBounds(10, 300, 50, 50);
    w->ReloadObjects();
    Select({left});
    commands->SelectAll();
    EXPECT_EQ(Selected(), (CommandNames{"Left", "Right"}));
    Select({page});
    commands->SelectAll();
    EXPECT_EQ(Selected(), (CommandNames{"MasterData1", "Shape1"}));
}

TEST_F(DesignerCommands, CutRemovesThePasteBringsBackAttachedToThePointer)
{
    ASSERT_NE(w, nullptr);
    Select({left});
    commands->Cut();
    EXPECT_EQ(Find("Left"), nullptr);
    EXPECT_EQ(w->GetObjects()->IndexOf(static_cast<TrptComponent*>(left)), -1);
    EXPECT_TRUE(w->UndoAvailable());
    EXPECT_TRUE(commands->PasteEnabled());
    commands->Paste();
    ASSERT_NE(Find("Left"), nullptr);
    EXPECT_EQ(Selected(), (CommandNames{"Left"}));
    EXPECT_TRUE(w->GetSurface()->GetPasteFollow());
}

TEST_F(DesignerCommands, ReplaceAllAsksOnceAndFindNextThenFindsNothing)
{
    ASSERT_NE(w, nullptr);
    AnswerNextDialog(mrAll);
    commands->StartSearch("price", "cost", false, true);
    EXPECT_EQ(WideToAnsi(left->GetText()), "unit cost\r\n");
    EXPECT_EQ(WideToAnsi(right->GetText()), "cost\r\n");
    EXPECT_EQ(MessageBoxes().size(), 1u);
    EXPECT_TRUE(w->UndoAvailable());
    AnswerNextDialog(mrOk);
    commands->FindNext();
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_NE(MessageBoxes().back().text.find("price"), String::npos);
    // A new search starts at the first object again.
    commands->StartSearch("cost", "", false, false);
    EXPECT_EQ(Selected(), (CommandNames{"Left"}));
}

TEST_F(DesignerCommands, ReplaceOnTheCodePageReplacesTheMatchesInTheCode)
{
    ASSERT_NE(w, nullptr);
    w->SetPage(nullptr);
    RunUntilIdle();
    TrptSyntaxMemo* code = w->GetCodeWindow();
    code->GetLines()->SetText("begin\r\n  total := total + 1;\r\nend.");
    AnswerNextDialog(mrAll);
    commands->StartSearch("total", "suma", false, true);
    EXPECT_EQ(code->GetLines()->Get(1), "  suma := suma + 1;");
    EXPECT_EQ(MessageBoxes().size(), 1u);
    EXPECT_TRUE(w->GetModified());
    // Nothing is left to find: Find Next says so.
    AnswerNextDialog(mrOk);
    commands->FindNext();
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_NE(MessageBoxes().back().text.find("total"), String::npos);
    EXPECT_EQ(code->GetLines()->Get(1), "  suma := suma + 1;");
}

TEST_F(DesignerCommands, LinesAreDrawnOneAfterAnotherAndOtherObjectsEndTheInsertion)
{
    ASSERT_NE(w, nullptr);
    TrptPageSurface* surface = w->GetSurface();
    surface->StartInsertion(TrptLineView::StaticClass(), 0, 0, 0);
    DrawOnSurface({20, 300}, {120, 300});
    EXPECT_EQ(surface->GetInsertClass(), TrptLineView::StaticClass());
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_NE(dynamic_cast<TrptLineView*>(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(0))), nullptr);
    EXPECT_TRUE(w->UndoAvailable());

    surface->StartInsertion(TrptShapeView::StaticClass(), 0, 80, 16);
    DrawOnSurface({20, 400}, {120, 440});
    EXPECT_EQ(surface->GetInsertClass(), nullptr);
    EXPECT_EQ(surface->GetTool(), tlSelect);
}

// A designer that forbids inserting objects still lets the user choose a palette tool,
// but a finished insertion makes nothing and the select tool comes back, also from the
// text tool; bands still come from the bands menu.
TEST_F(DesignerCommands, AForbiddenInsertionMakesNothingButBandsStillCome)
{
    ASSERT_NE(w, nullptr);
    TrptDesigner* const before = CurrentDesigner();
    std::unique_ptr<TrptDesigner> component(new TrptDesigner(nullptr));
    component->SetRestrictions({drDontInsertObject});
    SetCurrentDesigner(component.get());
    TrptPageSurface* surface = w->GetSurface();
    const Integer objects = w->GetObjects()->Count();
    for (const bool textTool : {false, true}) {
        SCOPED_TRACE(textTool);
        commands->TextToolDown = textTool;
        surface->SetTool(textTool ? tlText : tlSelect);
        surface->StartInsertion(TrptMemoView::StaticClass(), 0, 80, 16);
        DrawOnSurface({20, 400}, {120, 440});
        EXPECT_EQ(w->GetObjects()->Count(), objects);
        EXPECT_EQ(surface->GetInsertClass(), nullptr);
        EXPECT_EQ(surface->GetTool(), tlSelect);
    }
    EXPECT_FALSE(w->UndoAvailable());
    EXPECT_NE(commands->InsertBand(0), nullptr);
    SetCurrentDesigner(before);
}

// "Show editor after insert" opens the editor of an inserted object or band, as the
// Edit command would; switched off, nothing opens.
TEST_F(DesignerCommands, TheEditorOpensAfterAnInsertWhenTheOptionAsks)
{
    ASSERT_NE(w, nullptr);
    for (const bool option : {true, false}) {
        SCOPED_TRACE(option);
        TrptDesignerSettings settings = w->CurrentSettings();
        settings.EditAfterInsert = option;
        w->ApplySettings(settings);
        ASSERT_EQ(w->GetEditAfterInsert(), option);
        std::vector<String> opened;
        auto note = [&](TCustomForm* Form) {
            opened.push_back(Form->ClassName());
            Form->SetModalResult(mrCancel);
        };
        if (option) AnswerNextDialog(note);
        // Clear of the band inserted before, and no double click with the last press.
        Advance(1000);
        const Integer y = option ? 300 : 500;
        w->GetSurface()->StartInsertion(TrptMemoView::StaticClass(), 0, 80, 16);
        DrawOnSurface({20, y}, {120, y + 30});
        if (option) AnswerNextDialog(note);
        ASSERT_NE(commands->InsertBand(6), nullptr);
        EXPECT_EQ(opened, option ? (std::vector<String>{"TrptMemoEditorForm", "TrptDataBandEditorForm"})
                                 : std::vector<String>{});
        EXPECT_EQ(PendingAnswers(), 0);
    }
}

TEST_F(DesignerCommands, ASubreportBringsItsOwnPage)
{
    ASSERT_NE(w, nullptr);
    // The page is of the kind a new page of the report is: dot-matrix in a dot-matrix
    // report.
    for (const bool dotMatrix : {false, true}) {
        SCOPED_TRACE(dotMatrix ? "dot-matrix report" : "report");
        report.SetDotMatrixReport(dotMatrix);
        const Integer pages = report.GetPagesCount();
        w->GetSurface()->StartInsertion(TrptSubreport::StaticClass(), 0, 80, 16);
        DrawOnSurface({20, 400}, {120, 440});
        ASSERT_EQ(report.GetPagesCount(), pages + 1);
        auto* shown = dynamic_cast<TrptReportPage*>(w->GetPage());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, report.GetPages(pages));
        EXPECT_EQ(dynamic_cast<TrptDMPPage*>(shown) != nullptr, dotMatrix);
        ASSERT_NE(shown->GetSubreport(), nullptr);
        // The tab is named after the subreport.
        EXPECT_EQ(w->GetTabControl()->GetTabs()->Get(pages + 1), shown->GetSubreport()->GetName());
    }
}

// A subreport brings a page of its own, so a designer that forbids new pages refuses
// it: no object, no page, nothing to undo, the select tool back. Other objects still
// come.
TEST_F(DesignerCommands, NoSubreportWhereNewPagesAreForbidden)
{
    ASSERT_NE(w, nullptr);
    TrptDesigner* const before = CurrentDesigner();
    std::unique_ptr<TrptDesigner> component(new TrptDesigner(nullptr));
    component->SetRestrictions({drDontCreatePage});
    SetCurrentDesigner(component.get());
    TrptPageSurface* surface = w->GetSurface();
    const Integer pages = report.GetPagesCount();
    const Integer objects = w->GetObjects()->Count();
    surface->StartInsertion(TrptSubreport::StaticClass(), 0, 80, 16);
    DrawOnSurface({20, 400}, {120, 440});
    EXPECT_EQ(report.GetPagesCount(), pages);
    EXPECT_EQ(w->GetObjects()->Count(), objects);
    EXPECT_FALSE(w->UndoAvailable());
    EXPECT_EQ(surface->GetInsertClass(), nullptr);
    EXPECT_EQ(surface->GetTool(), tlSelect);
    Advance(1000);
    surface->StartInsertion(TrptShapeView::StaticClass(), 0, 80, 16);
    DrawOnSurface({20, 400}, {120, 440});
    EXPECT_EQ(w->GetObjects()->Count(), objects + 1);
    SetCurrentDesigner(before);
}

// Until a text object is formatted, new ones take the designer component's default font,
// reading order and parent-font choice; the window reads them when it opens.
TEST_F(DesignerCommands, NewTextObjectsStartInTheComponentsFont)
{
    ASSERT_NE(w, nullptr);
    delete report.Designer;
    for (const bool parentFont : {false, true}) {
        SCOPED_TRACE(parentFont ? "parent font" : "own font");
        TrptDesigner component(nullptr);
        TFont font;
        font.SetName("SimSun");
        font.SetSize(14);
        component.SetDefaultFont(&font);
        component.SetRTLLanguage(true);
        component.SetMemoParentFont(parentFont);
        for (TrptComponent* parent : {static_cast<TrptComponent*>(page), static_cast<TrptComponent*>(band)}) {
            parent->GetFont()->SetName("Courier New");
            parent->GetFont()->SetSize(9);
        }
        report.DesignReport(false, false);
        RunUntilIdle();
        w = dynamic_cast<TrptDesignerForm*>(report.Designer);
        ASSERT_NE(w, nullptr);
        TrptDesignerSettings settings = w->CurrentSettings();
        settings.EditAfterInsert = false;
        w->ApplySettings(settings);
        w->GetSurface()->StartInsertion(TrptMemoView::StaticClass(), 0, 80, 16);
        DrawOnSurface({20, 112}, {120, 132});
        ASSERT_EQ(Selected().size(), 1u);
        auto* made = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(0)));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->GetRTLReading());
        EXPECT_EQ(made->GetParentFont(), parentFont);
        EXPECT_EQ(made->GetFont()->GetName(), parentFont ? "Courier New" : "SimSun");
        EXPECT_EQ(made->GetFont()->GetSize(), parentFont ? 9 : 14);

        // A formatted object keeps its own font, and the next new one still follows the
        // component's parent-font choice.
        TrptFormatValues bold;
        bold.Down = true;
        w->GetCommands()->Format(fmtBold, bold);
        EXPECT_TRUE(made->GetFont()->GetStyle().Contains(fsBold));
        w->GetSurface()->StartInsertion(TrptMemoView::StaticClass(), 0, 80, 16);
        DrawOnSurface({20, 135}, {120, 155});
        ASSERT_EQ(Selected().size(), 1u);
        auto* next = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(0)));
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next, made);
        EXPECT_EQ(next->GetParentFont(), parentFont);
        EXPECT_EQ(next->GetFont()->GetStyle().Contains(fsBold), !parentFont);
        delete report.Designer;
    }
    w = nullptr;
}

TEST_F(DesignerCommands, BandsFromTheMenuAndChildBands)
{
    ASSERT_NE(w, nullptr);
    TrptBand* title = commands->InsertBand(0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Selected(), (CommandNames{title->GetName()}));
    EXPECT_FALSE(rptBandsItemEnabled(page, 0));
    EXPECT_TRUE(w->UndoAvailable());

    Select({band});
    commands->AddChildBand();
    TrptChild* first = band->GetChild();
    ASSERT_NE(first, nullptr);
    Select({band});
    commands->AddChildBand();
    ASSERT_NE(band->GetChild(), first);
    EXPECT_EQ(band->GetChild()->GetChild(), first);
    EXPECT_EQ(w->GetObjects()->IndexOf(static_cast<TrptComponent*>(first)) >= 0, true);
}

} // namespace

// The barcode's setup dialog writes to the symbol on Apply: closed with Cancel after it,
// the change stays, and the report is marked modified so that it is saved or asked for.
TEST_F(DesignerCommands, ABarcodeChangeAppliedBeforeCancelMarksTheReportModified)
{
    auto* barcode = new TrptBkBarcodeObject(band);
    barcode->SetName("BkBarcodeObject1");
    barcode->SetBounds(20, 40, 200, 18);
    w->SetModified(false);
    Select({barcode});
    AnswerNextDialog([](TCustomForm* form) {
        auto* dialog = dynamic_cast<TEANSetupFmt*>(form);
        ASSERT_NE(dialog, nullptr);
        dialog->EANMEMO->SetText("2000123012346");
        Click(dialog->BitBtn6);   // Apply
        Click(dialog->BitBtn4);   // Cancel
    });
    EXPECT_TRUE(commands->Edit());
    EXPECT_EQ(barcode->GetBarcode()->GetBarCode(), "2000123012346");
    EXPECT_TRUE(w->GetModified());
    EXPECT_EQ(PendingAnswers(), 0);
}

// A new report starts with the select tool, whatever tool or insertion was chosen before.
TEST_F(DesignerCommands, ANewReportStartsWithTheSelectTool)
{
    ASSERT_NE(w, nullptr);
    TrptPageSurface* surface = w->GetSurface();
    for (const Byte tool : {tlHand, tlZoom, tlSelect}) {
        SCOPED_TRACE(Integer(tool));
        surface->SetTool(tool);
        if (tool == tlSelect) surface->StartInsertion(TrptMemoView::StaticClass(), 0, 80, 16);
        w->GetFileCommands()->NewReport(w->GetSurface()->GetBandCaptionHeight());
        EXPECT_EQ(w->GetSurface()->GetInsertClass(), nullptr);
        EXPECT_EQ(w->GetSurface()->GetTool(), tlSelect);
    }
}
