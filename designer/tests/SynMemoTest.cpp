// The script code editor window on the test robot: what it paints where (selection,
// active line, gutter marks, error bar), the caret under clicks and keys, typed Chinese,
// the wheel, and the completion pop-up.
#include "designer/tools/rptSynMemo.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptPopupForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace plat::test;

namespace {

class SynMemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(0, 0, 520, 320);
        memo = new TrptSyntaxMemo(form);
        memo->SetParent(form);
        memo->SetBorderStyle(bsNone);
        memo->SetBounds(0, 0, 480, 260);
        memo->SetSyntax("PascalScript");
        memo->OnChangePos = [this](TObject*) { ++moves; };
        memo->OnChangeText = [this](TObject*) { ++edits; };
        TStringList script;
        for (const char* line : {"begin", "  x := 1; // note", "  Report.", "end."})
            script.Add(line);
        memo->SetLines(&script);
        form->Show();
        memo->SetFocus();
        RunUntilIdle();
        cw = memo->GetCharWidth();
        ch = memo->GetCharHeight();
        gutter = memo->GetGutterWidth();
    }
    String Line(Integer Y) const { return memo->GetLines()->Get(Y - 1); }
    // The client point of the top-left pixel of a cell in view.
    TPoint Cell(Integer X, Integer Y) const { return {gutter + (X - 1) * cw, (Y - 1) * ch}; }
    COLORREF Pixel(Integer X, Integer Y) { return Snapshot(memo).ColorAt(X, Y); }

    PlatformScope platform;
    TForm* form = nullptr;
    TrptSyntaxMemo* memo = nullptr;
    Integer cw = 0, ch = 0, gutter = 0;
    Integer moves = 0, edits = 0;
};

void FillCompletion(const String& Name, TStrings* List, String& Asked)
{
    Asked = Name;
    List->AddObject("Name: String", reinterpret_cast<TObject*>(intptr_t(1)));
    List->AddObject("Add(Value: Integer): Integer", reinterpret_cast<TObject*>(intptr_t(3)));
    List->AddObject("Free", reinterpret_cast<TObject*>(intptr_t(2)));
}

} // namespace

// A new editor writes in 10-point Courier New, its character cell measured in the bold
// face (the widest the colouring uses).
TEST_F(SynMemoTest, ANewEditorMeasuresItsCellInBoldTenPointCourierNew)
{
    EXPECT_EQ(memo->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(memo->GetFont()->GetSize(), 10);
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.GetCanvas()->GetFont()->SetName("Courier New");
    measure.GetCanvas()->GetFont()->SetSize(10);
    measure.GetCanvas()->GetFont()->SetStyle({fsBold});
    EXPECT_EQ(cw, measure.GetCanvas()->TextWidth("W"));
    EXPECT_EQ(ch, measure.GetCanvas()->TextHeight("Wg") + 1);
}

TEST_F(SynMemoTest, SelectionActiveLineGutterMarksAndErrorBarArePaintedWhereTheyBelong)
{
    ASSERT_GT(cw, 0);
    memo->CodeText().SetSelection({3, 2}, {5, 2});
    memo->SetActiveLine(4);
    memo->ToggleBreakPoint(1, "");
    memo->AddBookmark(1, 7);
    memo->SetRunLine(3, true);
    Picture pic = Snapshot(memo);
    const COLORREF highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
    EXPECT_EQ(pic.ColorAt(Cell(3, 2).X + 1, Cell(3, 2).Y), highlight);
    EXPECT_EQ(pic.ColorAt(Cell(5, 2).X + 1, Cell(5, 2).Y), window);
    // The active line reaches the right edge; other lines end with the text.
    EXPECT_EQ(pic.ColorAt(memo->GetClientWidth() - 3, Cell(1, 4).Y), highlight);
    EXPECT_EQ(pic.ColorAt(memo->GetClientWidth() - 3, Cell(1, 3).Y), window);
    EXPECT_EQ(pic.ColorAt(2, 2), ColorToRGB(clBtnFace));
    EXPECT_EQ(pic.ColorAt(gutter - 4, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(pic.ColorAt(7, 9), ColorToRGB(clRed));
    EXPECT_EQ(pic.ColorAt(21, ch + 13), ColorToRGB(clGreen));
    EXPECT_EQ(pic.ColorAt(6, 2 * ch + 9), ColorToRGB(clBlue));
    EXPECT_EQ(pic.ColorAt(5, 2 * ch + 7), ColorToRGB(clAqua));

    memo->SetErrorText("Undeclared identifier: 'y'");
    pic = Snapshot(memo);
    EXPECT_EQ(pic.ColorAt(1, memo->GetClientHeight() - 2), ColorToRGB(clMaroon));
    memo->SetPos(1, 1);   // placing the caret takes the bar away
    EXPECT_EQ(memo->GetErrorText(), "");
    EXPECT_NE(Pixel(1, memo->GetClientHeight() - 2), ColorToRGB(clMaroon));
}

// Only whole rows are drawn: the strip under the last whole row, too low for a row,
// stays in the editor's colour.
TEST_F(SynMemoTest, NoPartOfARowIsDrawnUnderTheLastWholeOne)
{
    TStringList script;
    for (Integer i = 0; i < 20; ++i) script.Add("begin WWWWWWWW; end;");
    memo->SetLines(&script);
    memo->SetHeight(4 * ch + ch / 2 + memo->GetHeight() - memo->GetClientHeight());
    RunUntilIdle();
    ASSERT_EQ(memo->GetClientHeight(), 4 * ch + ch / 2);
    const Picture pic = Snapshot(memo);
    const COLORREF window = ColorToRGB(clWindow);
    Integer inked = 0;
    for (Integer y = 4 * ch; y < memo->GetClientHeight(); ++y)
        for (Integer x = gutter + 1; x < gutter + 20 * cw; ++x) inked += pic.ColorAt(x, y) != window;
    EXPECT_EQ(inked, 0);
    // The fourth row above it is drawn.
    Integer fourth = 0;
    for (Integer y = 3 * ch; y < 4 * ch; ++y)
        for (Integer x = gutter + 1; x < gutter + 20 * cw; ++x) fourth += pic.ColorAt(x, y) != window;
    EXPECT_GT(fourth, 0);
}

TEST_F(SynMemoTest, WithoutTheGutterTextStartsAtTheLeftEdgeAndNoMarksAreDrawn)
{
    memo->SetShowGutter(false);
    memo->ToggleBreakPoint(1, "");
    memo->CodeText().SetSelection({1, 1}, {3, 1});
    const Picture pic = Snapshot(memo);
    EXPECT_EQ(pic.ColorAt(3, 0), ColorToRGB(clHighlight));   // the caret is at 0..1
    EXPECT_NE(pic.ColorAt(7, 9), ColorToRGB(clRed));
    memo->SetPos(2, 1);
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.X, cw);
}

TEST_F(SynMemoTest, TheCaretFollowsClicksKeysAndTheView)
{
    Click(memo, {Cell(5, 2).X + 2, Cell(5, 2).Y + 2});
    EXPECT_EQ(memo->GetPos(), (TPoint{5, 2}));
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.X, Cell(5, 2).X);
    EXPECT_EQ(caret.Y, Cell(5, 2).Y);
    const Integer movesBefore = moves;
    TypeText("ab");
    EXPECT_EQ(Line(2), "  x ab:= 1; // note");
    EXPECT_EQ(edits, 2);
    EXPECT_GT(moves, movesBefore);
    PressKeys("Ctrl+Z");
    EXPECT_EQ(Line(2), "  x := 1; // note");
    PressKeys("End");
    EXPECT_EQ(memo->GetPos(), (TPoint{18, 2}));
    // Enter and Tab reach the editor, not the form's focus keys.
    PressKeys("Enter");
    PressKeys("Tab");
    EXPECT_EQ(Line(3), "       ");
    EXPECT_EQ(memo->GetPos(), (TPoint{8, 3}));
    EXPECT_TRUE(memo->Focused());

    // Scrolled right past the caret's column the caret leaves the window.
    memo->CodeText().SetOffset({30, 0});
    GetCaretPos(&caret);
    EXPECT_EQ(caret.X, -100);
}

TEST_F(SynMemoTest, TypedChineseIsOneCharacterForTheCaretAndBackspace)
{
    Click(memo, {Cell(6, 1).X + 2, Cell(6, 1).Y + 2});
    TypeText(" 中文");
    EXPECT_EQ(Line(1), "begin 中文");
    EXPECT_EQ(memo->GetPos().X, 11);
    PressKeys("Left");
    EXPECT_EQ(memo->GetPos().X, 9);
    PressKeys("Backspace");
    EXPECT_EQ(Line(1), "begin 文");
    PressKeys("Delete");
    EXPECT_EQ(Line(1), "begin ");
}

TEST_F(SynMemoTest, AGutterClickSetsABreakPointAndTheWheelScrollsALine)
{
    Click(memo, {8, Cell(1, 3).Y + 3});
    EXPECT_TRUE(memo->IsBreakPoint(3));
    EXPECT_EQ(memo->GetCursor(), crArrow);
    MoveTo(memo, {gutter + 20, 5});
    EXPECT_EQ(memo->GetCursor(), crIBeam);

    TStringList many;
    for (Integer i = 0; i < 100; ++i)
        many.Add("line " + IntToStr(i + 1));
    memo->SetLines(&many);
    Wheel(memo, -120);
    Wheel(memo, -120);
    EXPECT_EQ(memo->CodeText().GetOffset().Y, 2);
    EXPECT_EQ(memo->GetVertOffset(), 2);
    memo->SetPos(1, 90);
    EXPECT_EQ(memo->GetVertOffset(), memo->CodeText().GetOffset().Y);
    EXPECT_EQ(memo->CodeText().GetOffset().Y, 90 - memo->CodeText().GetWindowSize().Y);
}

TEST_F(SynMemoTest, CompletionListsTheHostsItemsBelowTheCaretAndInsertsTheChosenOne)
{
    String asked;
    memo->OnCodeCompletion = [&](const String& Name, TStrings* List) { FillCompletion(Name, List, asked); };
    memo->SetPos(10, 3);
    PressKeys("Ctrl+Space");
    TrptPopupForm* popup = memo->GetCompletionForm();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(asked, "Report");
    EXPECT_TRUE(popup->GetVisible());
    const TPoint below = memo->ClientToScreen({gutter + cw * 9, ch * 3});
    EXPECT_EQ(popup->GetLeft(), below.X);
    EXPECT_EQ(popup->GetTop(), below.Y);
    TListBox* list = memo->GetCompletionList();
    EXPECT_EQ(list->GetItems()->Get(0), "Add(Value: Integer): Integer");   // sorted

    PressKeys("Enter");
    RunUntilIdle();
    EXPECT_EQ(Line(3), "  Report.Add()");
    EXPECT_EQ(memo->GetPos(), (TPoint{14, 3}));
    EXPECT_EQ(memo->GetCompletionForm(), nullptr);

    PressKeys("Ctrl+Space");
    PressKeys("Down");
    PressKeys("Down");
    PressKeys("Escape");
    RunUntilIdle();
    EXPECT_EQ(memo->GetCompletionForm(), nullptr);
    EXPECT_EQ(Line(3), "  Report.Add()");
    EXPECT_TRUE(memo->Focused());

    // Nothing to offer: no pop-up.
    memo->OnCodeCompletion = [](const String&, TStrings*) {};
    PressKeys("Ctrl+Space");
    EXPECT_EQ(memo->GetCompletionForm(), nullptr);
}

// A picture for a person to look at: a coloured script with a selection, the active
// line, the three gutter marks and the error bar. Written when TALO_SCREENSHOTS names a
// folder.
TEST_F(SynMemoTest, Screenshot)
{
    const char* folder = std::getenv("TALO_SCREENSHOTS");
    if (!folder)
        GTEST_SKIP() << "TALO_SCREENSHOTS not set";
    TStringList script;
    for (const char* line : {"// 打印前计算合计", "procedure Memo1OnBeforePrint(Sender: TrptComponent);",
                             "var s: String;", "begin", "  s := '合计: ' + IntToStr($FF + 12);",
                             "  { block", "    comment }", "  Memo1.Text := s;", "end;", "", "begin", "end."})
        script.Add(line);
    memo->SetLines(&script);
    memo->CodeText().SetSelection({3, 5}, {18, 5});
    memo->SetActiveLine(8);
    memo->ToggleBreakPoint(8, "");
    memo->AddBookmark(3, 1);
    for (Integer line : {5, 8, 11})
        memo->SetRunLine(line, true);
    memo->SetErrorText("Undeclared identifier: 'Memo1'");
    EXPECT_TRUE(SavePng(memo, std::string(folder) + "/code-editor.png"));

    String asked;
    memo->OnCodeCompletion = [&](const String& Name, TStrings* List) { FillCompletion(Name, List, asked); };
    memo->SetPos(9, 8);
    PressKeys("Ctrl+Space");
    ASSERT_NE(memo->GetCompletionForm(), nullptr);
    EXPECT_TRUE(SavePng(memo->GetCompletionForm(), std::string(folder) + "/code-completion.png"));
}

// The cell is measured in the bold token font. A code window made on a hidden panel (the
// designer's code page) realizes that font only when the panel shows, and then shows
// what a window made on a shown panel shows, with a view as large.
TEST(SynMemoShowing, AWindowMadeHiddenMeasuresItsCellOnlyWhenItShows)
{
    PlatformScope platform;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 620, 320);
    form->Show();
    TStringList script;
    for (const char* line : {"begin", "  x := 'text'; // note", "  Report.Run;", "end."})
        script.Add(line);
    // An unusual size, so that no other test has realized the bold font.
    auto makeMemo = [&](Integer Left, bool Shown) {
        auto* panel = new TPanel(form);
        panel->SetVisible(Shown);
        panel->SetParent(form);
        panel->SetBounds(Left, 0, 300, 200);
        auto* memo = new TrptSyntaxMemo(form);
        memo->SetParent(panel);
        memo->SetAlign(alClient);
        memo->GetFont()->SetSize(23);
        memo->SetSyntax("PascalScript");
        memo->SetLines(&script);
        return std::pair{panel, memo};
    };
    auto boldRealized = [] {
        const std::vector<LOGFONT> fonts = plat::RealizedFonts();
        return std::any_of(fonts.begin(), fonts.end(), [](const LOGFONT& f) {
            return String(f.lfFaceName) == "Courier New" && f.lfHeight == -31 && f.lfWeight == FW_BOLD;
        });
    };

    auto [hiddenPanel, hidden] = makeMemo(0, false);
    RunUntilIdle();
    EXPECT_FALSE(boldRealized());
    hiddenPanel->SetVisible(true);
    RunUntilIdle();
    EXPECT_TRUE(boldRealized());

    auto [shownPanel, shown] = makeMemo(310, true);
    RunUntilIdle();
    EXPECT_EQ(hidden->CodeText().GetWindowSize(), shown->CodeText().GetWindowSize());
    EXPECT_GT(hidden->CodeText().GetWindowSize().Y, 0);
    EXPECT_EQ(hidden->GetCharWidth(), shown->GetCharWidth());
    const Picture a = Snapshot(hidden), b = Snapshot(shown);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(a.px, b.px);
}
