// A design session on the till's estimate template, played with the robot as a user
// plays it: the template opened with the sale's datasets bound, ShopMemo moved two grid
// steps (undone and redone), the title given a text in the memo editor, a font made bold
// in the inspector, a text object inserted from the palette and typed in place, the file
// saved with Ctrl+S and read back, the preview from the designer, closing with and
// without the prompt, and the preview's edit button answered Yes and No.
#include "designer/surface/rptDesignerWorkspace.h"
#include "designer/surface/rptInplaceMemo.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptUnicodeCtrls.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/tools/rptInspectorRows.h"
#include "designer/tools/rptObjectInspector.h"
#include "designer/tools/rptReportTree.h"
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptObjectPaletteBar.h"
#include "designer/window/rptPreviewDesignerScope.h"
#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/data/Fields.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ComCtrlsTree.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPreviewPages.h"
#include "report/rptPreviewWindow.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/tests/PageDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

using namespace plat::test;

namespace {

// The new title: Chinese, with U+20BB7, which code page 936 lacks.
const WideString kSessionTitle = u"报价单 \U00020BB7";
const WideString kSessionNote = u"Gracias";

String SessionFileBytes(const String& File)
{
    std::ifstream in(File, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

String SessionSaved(TrptReport& Report)
{
    TStringStream stream;
    Report.SaveToStream(&stream);
    return stream.DataString();
}

// The till's estimate template copied into a folder of its own, loaded with the sale's
// two datasets bound as the sale screen binds them (over in-memory tables here).
class DesignSession : public testing::Test {
protected:
    DesignSession()
    {
        std::filesystem::copy_file(std::string(TALO_SOURCE_DIR) + "/app/appdir/App_Report/SaleDan.ru3", file);
        Table(lines, {"DBarcode", "DGoodName"}, {"DSaleCount", "DSalePrice", "DZheKou", "DZheMoney"},
              {{"6901234567892", "矿泉水 Agua"}, {"8412345678905", "Pan de molde"}});
        Table(head, {"SSaleDan", "SSaleDate", "SSaleMan", "SSaleCustom", "TName"},
              {"SSaleMoney", "SSaleZheKou", "SSaleZheMoney"}, {{"01202401010001", "2024-01-01", "Ana", "C1", "Cliente"}});
        linesSet.SetName("rptDBDataset1");
        linesSet.SetDataSet(&lines);
        headSet.SetName("rptDBDataset2");
        headSet.SetDataSet(&head);
        EXPECT_TRUE(report.LoadFromFile(file));
    }
    ~DesignSession() override
    {
        if (report.Designer) delete report.Designer;
    }

    static void Table(TMemoryDataSet& Data, std::vector<const char*> Texts, std::vector<const char*> Numbers,
                      std::vector<std::vector<const char*>> Rows)
    {
        for (const char* f : Texts) Data.GetFieldDefs()->Add(f, ftString, 40);
        for (const char* f : Numbers) Data.GetFieldDefs()->Add(f, ftFloat, 0);
        Data.CreateDataSet();
        for (Integer r = 0; r < Integer(Rows.size()); ++r) {
            Data.Append();
            for (Integer i = 0; i < Integer(Texts.size()); ++i)
                Data.Fields()->GetField(i)->SetAsString(Rows[r][i]);
            for (Integer i = 0; i < Integer(Numbers.size()); ++i)
                Data.Fields()->GetField(Integer(Texts.size()) + i)->SetAsFloat(1.5 * (r + 1) + i);
            Data.Post();
        }
    }

    TrptDesignerForm* Open()
    {
        report.DesignReport(false, false);
        RunUntilIdle();
        return dynamic_cast<TrptDesignerForm*>(report.Designer);
    }
    // Objects are looked up by name: an undo loads the report afresh.
    TrptMemoView* Memo(const char* Name) { return dynamic_cast<TrptMemoView*>(report.FindObject(Name)); }
    // A point of the named object on the surface, Dx and Dy from its top left corner.
    TPoint At(const char* Name, Integer Dx, Integer Dy) { return At(report, Name, Dx, Dy); }
    static TPoint At(TrptReport& Report, const char* Name, Integer Dx, Integer Dy)
    {
        TrptComponent* obj = Report.FindObject(Name);
        return {Integer(obj->GetAbsLeft()) + Dx, Integer(obj->GetAbsTop()) + Dy};
    }

    // ShopMemo dragged right by two grid steps on the surface.
    static void DragShopMemo(TrptDesignerForm* W)
    {
        TControl* surface = W->GetWorkspace();
        TrptReport& edited = *W->GetReport();
        const Integer distance = Integer(Round(2 * W->GetSurface()->GridX));
        Advance(1000);
        DragMouse(ScreenPoint(surface, At(edited, "ShopMemo", 30, 12)),
                  ScreenPoint(surface, At(edited, "ShopMemo", 30 + distance, 12)));
        Advance(1000);
    }
    // A double click on TitleMemo, its new text typed into the memo editor, OK.
    void EditTitle(TrptDesignerForm* W)
    {
        bool edited = false;
        AnswerNextDialog([&](TCustomForm* form) {
            auto* editor = dynamic_cast<TrptMemoEditorForm*>(form);
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->GetUnicodeMode());
            editor->GetTextBox()->SelectAll();
            TypeText(kSessionTitle);
            Click(editor->OkB);
            edited = true;
        });
        Advance(1000);
        DoubleClick(W->GetWorkspace(), At("TitleMemo", 30, 5));
        EXPECT_TRUE(edited);
        Advance(1000);
    }
    // The prepared pages of the preview window on top, as the dump shows them, the
    // window closed after.
    String DumpAndClosePreview(TCustomForm* Form)
    {
        auto* preview = dynamic_cast<TrptPreviewForm*>(Form);
        EXPECT_NE(preview, nullptr);
        Advance(100);
        String dump = DumpPreparedPages(static_cast<TrptPreviewPages*>(report.GetPreviewPages()));
        PressKey(VK_ESCAPE);
        return dump;
    }

    // Clicks the inspector's row of that name (scrolled into view), X pixels from its
    // left; twice to open or close its sub-rows.
    void ClickInspectorRow(TrptDesignerForm* W, const String& Name, Integer X, bool Twice = false)
    {
        TrptObjectInspector* inspector = W->GetInspector();
        const TrptInspectorRows& rows = inspector->GetRows();
        Integer row = -1;
        for (Integer i = 0; i < rows.Count() && row < 0; ++i)
            if (rows.Name(i) == Name) row = i;
        ASSERT_GE(row, 0) << Name;
        const Integer h = inspector->GetRowHeight();
        inspector->Box->GetVertScrollBar()->SetPosition(row * h);
        RunUntilIdle();
        const TPoint at{X, row * h + h / 2};
        if (Twice)
            DoubleClick(inspector->PB, at);
        else
            Click(inspector->PB, at);
        Advance(1000);
    }
    static Integer RegistryIndex(TClass Class)
    {
        TrptObjectCollection* registry = GetObjectRegistry();
        for (Integer i = 0; i < registry->GetCount(); ++i)
            if (registry->GetItem(i)->ObjectClass == Class) return i;
        return -1;
    }

    PlatformScope platform;
    // The window keeps its settings and layout in the report's store, the registry.
    TempRegistry registry;
    TempDir dir{"design-session"};
    const String file = dir.Path() + "/SaleDan.ru3";
    TMemoryDataSet lines{nullptr}, head{nullptr};
    TrptDBDataset linesSet{nullptr}, headSet{nullptr};
    TrptReport report{nullptr};
};

TEST_F(DesignSession, EditsAreSavedAndReadBackWithEverythingElseAsItWas)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetPage(), nullptr);
    EXPECT_EQ(w->GetPage()->GetName(), "Page1");
    TControl* surface = w->GetWorkspace();

    // ShopMemo selected with a click: the inspector and the report tree show it.
    Click(surface, At("ShopMemo", 30, 5));
    Advance(1000);
    ASSERT_EQ(w->GetSelectedObjects()->Count(), 1);
    EXPECT_EQ(w->GetSelectedObjects()->Get(0), static_cast<TrptComponent*>(Memo("ShopMemo")));
    EXPECT_EQ(w->GetInspector()->ObjectsCB->GetText(), "ShopMemo: TrptMemoView");
    ASSERT_NE(w->GetReportTree()->Tree->GetSelected(), nullptr);
    EXPECT_EQ(w->GetReportTree()->Tree->GetSelected()->GetText(), "ShopMemo");

    // Dragged right by two grid steps: Left moves by exactly two steps.
    const Extended step = w->GetSurface()->GridX;
    const Extended shopLeft = Memo("ShopMemo")->GetLeft();
    DragShopMemo(w);
    EXPECT_EQ(Memo("ShopMemo")->GetLeft(), shopLeft + 2 * step);
    w->GetScrollBox()->SetFocus();
    PressKeys("Ctrl+Z");
    EXPECT_EQ(Memo("ShopMemo")->GetLeft(), shopLeft);
    ASSERT_TRUE(w->RedoAvailable());
    w->Redo();
    const Extended movedLeft = Memo("ShopMemo")->GetLeft();
    EXPECT_EQ(movedLeft, shopLeft + 2 * step);

    // The title's text from the memo editor, opened with a double click.
    EditTitle(w);
    EXPECT_EQ(Memo("TitleMemo")->GetText(), kSessionTitle + u"\r\n");

    // DocumentMemo's font made bold in the inspector: Font, its Style, fsBold.
    Advance(1000);
    Click(surface, At("DocumentMemo", 30, 5));
    Advance(1000);
    ASSERT_EQ(w->GetSelectedObjects()->Get(0), static_cast<TrptComponent*>(Memo("DocumentMemo")));
    ClickInspectorRow(w, "Font", 40, true);
    ClickInspectorRow(w, "Style", 40, true);
    ClickInspectorRow(w, "fsBold", 40);
    TypeText("True");
    PressKeys("Enter");
    EXPECT_EQ(Memo("DocumentMemo")->GetFont()->GetStyle(), TFontStyles{fsBold});

    // A text object from the palette into the page header, typed in place.
    Click(w->GetObjectPalette()->EntryButton(RegistryIndex(TrptMemoView::StaticClass())));
    Advance(1000);
    const TrptComponent* header = report.FindObject("PageHeader1");
    const TPoint free{450, Integer(header->GetAbsTop()) + 56};
    // "Show editor after insert" (on by default) opens the text editor: closed as it came.
    AnswerNextDialog(mrCancel);
    Click(surface, free);
    EXPECT_EQ(PendingAnswers(), 0);
    Advance(1000);
    ASSERT_EQ(w->GetSelectedObjects()->Count(), 1);
    auto* inserted = dynamic_cast<TrptMemoView*>(static_cast<TrptComponent*>(w->GetSelectedObjects()->Get(0)));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetParent(), header);
    const String insertedName = inserted->GetName();
    KeyDown(VK_MENU);
    Click(surface, At(insertedName.c_str(), 5, 5));
    KeyUp(VK_MENU);
    ASSERT_TRUE(w->GetWorkspace()->GetInplaceEditor()->GetVisible());
    TypeText(kSessionNote);
    Click(surface, {450, Integer(report.FindObject("MasterData1")->GetAbsTop()) + 40});
    EXPECT_EQ(Memo(insertedName.c_str())->GetText(), kSessionNote + u"\r\n");

    // Ctrl+S: saved under the template's name; the caption and the flag follow.
    ASSERT_TRUE(w->GetModified());
    w->GetScrollBox()->SetFocus();
    PressKeys("Ctrl+S");
    EXPECT_FALSE(w->GetModified());
    EXPECT_EQ(w->GetCaption(), "ZeraVurudi - SaleDan.ru3");

    // Read back: the edits are there, everything else as in the original file.
    TrptReport original(nullptr), saved(nullptr);
    ASSERT_TRUE(original.LoadFromFile(std::string(TALO_SOURCE_DIR) + "/app/appdir/App_Report/SaleDan.ru3"));
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(saved.GetErrorLog()->Count(), 0) << saved.GetErrorLog()->GetText();
    auto memo = [&](TrptReport& r, const String& name) { return dynamic_cast<TrptMemoView*>(r.FindObject(name)); };
    ASSERT_NE(memo(saved, "ShopMemo"), nullptr);
    EXPECT_EQ(memo(saved, "ShopMemo")->GetLeft(), movedLeft);
    EXPECT_EQ(memo(saved, "TitleMemo")->GetText(), kSessionTitle + u"\r\n");
    EXPECT_EQ(memo(saved, "DocumentMemo")->GetFont()->GetStyle(), TFontStyles{fsBold});
    ASSERT_NE(memo(saved, insertedName), nullptr);
    EXPECT_EQ(memo(saved, insertedName)->GetText(), kSessionNote + u"\r\n");
    EXPECT_EQ(saved.GetPrintOptions()->GetPrinter(), "预设");
    // Put the edits back on the original, with the band places the designer's layout
    // gave and the time of the save: the two files then say the same.
    for (const char* band : {"PageHeader1", "Header1", "MasterData1", "ReportSummary1"})
        original.FindObject(band)->SetTop(saved.FindObject(band)->GetTop());
    original.GetReportOptions()->SetLastChange(saved.GetReportOptions()->GetLastChange());
    memo(original, "ShopMemo")->SetLeft(movedLeft);
    memo(original, "TitleMemo")->SetText(kSessionTitle + u"\r\n");
    memo(original, "DocumentMemo")->GetFont()->SetStyle(TFontStyles{fsBold});
    auto* note = new TrptMemoView(original.FindObject("PageHeader1"));
    note->Assign(memo(saved, insertedName));
    note->SetName(insertedName);
    EXPECT_EQ(SessionSaved(original), SessionSaved(saved));
    // Saved once more, the same bytes.
    EXPECT_EQ(SessionSaved(saved), SessionFileBytes(file));
}

// Previewed from the designer, the prepared page shows the edits; the design and its
// history are as before; closing after the save asks nothing, and a change made in a
// second opening is saved by Yes at the prompt.
TEST_F(DesignSession, PreviewCloseAndOpenAgain)
{
    TrptDesignerForm* w = Open();
    ASSERT_NE(w, nullptr);
    const Extended step = w->GetSurface()->GridX;
    DragShopMemo(w);
    const Extended movedLeft = Memo("ShopMemo")->GetLeft();
    EditTitle(w);
    w->GetScrollBox()->SetFocus();
    PressKeys("Ctrl+S");
    ASSERT_FALSE(w->GetModified());
    // A change undone: there is something to redo too.
    DragMouse(ScreenPoint(w->GetWorkspace(), At("DocumentMemo", 30, 5)),
              ScreenPoint(w->GetWorkspace(), At("DocumentMemo", 60, 5)));
    PressKeys("Ctrl+Z");
    const Integer undos = w->GetUndoBuffer()->UndoCount(), redos = w->GetUndoBuffer()->RedoCount();
    ASSERT_EQ(redos, 1);
    const String design = SessionSaved(report);

    String dump;
    AnswerNextDialog([&](TCustomForm* form) { dump = DumpAndClosePreview(form); });
    PressKeys("Ctrl+P");
    std::map<String, String> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string page, kind, name;
        words >> page >> kind >> name;
        lines[name] = line;
    }
    ASSERT_TRUE(lines.count("ShopMemo")) << dump;
    EXPECT_EQ(lines["ShopMemo"].find(Format("0 TrptMemoView ShopMemo %.2f ", {movedLeft})), 0u) << lines["ShopMemo"];
    EXPECT_NE(lines["TitleMemo"].find("\"" + WideToUtf8(kSessionTitle) + "\""), String::npos) << lines["TitleMemo"];
    EXPECT_NE(lines["DocumentMemo"].find("\"No. 01202401010001\""), String::npos) << lines["DocumentMemo"];
    EXPECT_EQ(SessionSaved(report), design);
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), undos);
    EXPECT_EQ(w->GetUndoBuffer()->RedoCount(), redos);
    EXPECT_TRUE(w->GetModified());

    // Nothing changed since the save: closing asks nothing.
    PressKeys("Ctrl+S");
    const size_t asked = MessageBoxes().size();
    w->Close();
    RunUntilIdle();
    EXPECT_EQ(MessageBoxes().size(), asked);
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_FALSE(report.Modified);

    // Opened again: a change closed with Yes is saved, and the report says it changed.
    w = Open();
    ASSERT_NE(w, nullptr);
    DragShopMemo(w);
    AnswerNextDialog(mrYes);
    w->Close();
    RunUntilIdle();
    EXPECT_EQ(MessageBoxes().size(), asked + 1);
    EXPECT_EQ(report.Designer, nullptr);
    EXPECT_TRUE(report.Modified);
    TrptReport saved(nullptr);
    ASSERT_TRUE(saved.LoadFromFile(file));
    EXPECT_EQ(saved.FindObject("ShopMemo")->GetLeft(), movedLeft + 2 * step);
}

// The preview's edit button opens the designer on the shown prepared page, with the
// file, page and report commands off; a move kept with Yes reaches the previewed page,
// the same move thrown away with No leaves it as it was.
TEST_F(DesignSession, ThePreviewsEditButtonChangesTheShownPageOnlyOnYes)
{
    // The program's designer component, put back when the page editor closes.
    TrptDesigner program(nullptr);
    program.SetRestrictions({drDontEditReportScript});
    Integer dialogs = 0;
    auto previous = plat::SetCommonDialogProvider([&](TCommonDialog*) {
        ++dialogs;
        return false;
    });
    Extended before = -1;
    std::vector<Extended> shown;
    auto preparedLeft = [&] {
        TrptReportPage* page = report.GetPreviewPages()->BuildPage(0);
        TrptComponent* memo = page ? page->FindObject("ShopMemo") : nullptr;
        return memo ? memo->GetLeft() : -1;
    };
    AnswerNextDialog([&](TCustomForm* form) {
        auto* preview = dynamic_cast<TrptPreviewForm*>(form);
        ASSERT_NE(preview, nullptr);
        Advance(100);
        before = preparedLeft();
        for (TModalResult answer : {mrYes, mrNo}) {
            AnswerNextDialog([&, answer](TCustomForm* f) {
                auto* w = dynamic_cast<TrptDesignerForm*>(f);
                ASSERT_NE(w, nullptr);
                EXPECT_TRUE(w->GetPreviewDesigner());
                ASSERT_NE(CurrentDesigner(), &program);
                EXPECT_EQ(CurrentDesigner()->GetRestrictions(),
                          rptPreviewPageRestrictions({drDontEditReportScript}));
                EXPECT_TRUE(CurrentDesigner()->GetRestrictions().Contains(drDontSaveReport));
                TrptPage* page = w->GetPage();
                ASSERT_NE(page, nullptr);
                // No file to save, no report to run, no other page to show.
                w->GetScrollBox()->SetFocus();
                PressKeys("Ctrl+S");
                PressKeys("Ctrl+P");
                EXPECT_EQ(dialogs, 0);
                const TRect tab = w->GetTabControl()->TabRect(0);
                Click(w->GetTabControl(), {(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2});
                EXPECT_EQ(w->GetPage(), page);
                DragShopMemo(w);
                ASSERT_TRUE(w->GetModified());
                AnswerNextDialog(answer);
                w->Close();
            });
            Click(preview->DesignerB);
            RunUntilIdle();
            shown.push_back(preparedLeft());
        }
        PressKey(VK_ESCAPE);
    });
    report.ShowReport();
    RunUntilIdle();
    plat::SetCommonDialogProvider(previous);
    EXPECT_EQ(CurrentDesigner(), &program);
    ASSERT_GE(before, 0);
    const Extended step = 3.77953;
    EXPECT_EQ(shown, (std::vector<Extended>{before + 2 * step, before + 2 * step}));
    EXPECT_EQ(PendingAnswers(), 0);
}

} // namespace
