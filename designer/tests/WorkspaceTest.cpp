// The design surface's window on a plain test form, driven by the test robot on the
// headless back end: clicks and drags reach the surface, the paper hands on presses on
// its margins, the scroll box follows a drag, the in-place editor opens with Alt, grows
// while typing and writes back (Esc throws the edit away), and the picture of it all.
#include "SurfaceFixture.h"

#include "designer/surface/rptDesignerWorkspace.h"
#include "designer/surface/rptGuides.h"
#include "designer/surface/rptInplaceMemo.h"
#include "designer/surface/rptMarginsPanel.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdWindowClasses.h"
#include "platform/testmain/TestPaths.h"
#include "platform/ui/WinApi.h"
#include "platform/gfx/Bitmap.h"
#include "report/rptFrame.h"
#include "report/rptShapeView.h"

using namespace plat::test;

namespace {

using Names = std::vector<String>;

// The designer window's way with keys: no focus moves on Tab or arrows, every key goes
// to the control that has the focus.
class THostForm : public TForm {
public:
    THostForm() : TForm(nullptr) {}
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == CM_DIALOGKEY) {
            Message.Result = 0;
            return;
        }
        TForm::Dispatch(Message);
    }
};

// The surface keeping the alignment lines of the last drag step, which its paint draws
// once and lets go.
class TLineKeepingSurface : public TrptDesignSurface {
public:
    std::vector<TrptFloatRect> Lines;

protected:
    void AlignDelta(Extended& Dx, Extended& Dy, bool& Skip) override
    {
        TrptDesignSurface::AlignDelta(Dx, Dy, Skip);
        Lines.clear();
        TrptVirtualGuides* guides = GetGuideAligner()->GetGuides();
        for (Integer i = 0; i < guides->GetCount(); ++i) {
            const TrptGuideItem* g = guides->GetItems(i);
            Lines.push_back(MakeFloatRect(g->X1, g->Y1, g->X2, g->Y2));
        }
    }
};

// A form with a scroll box holding the surface of an A5 page with 10 mm margins at
// scale 1: a page header and a master band with two text objects, band captions shown.
class Workspace : public testing::Test {
protected:
    Workspace()
    {
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetPaperWidth(148);
        page->SetPaperHeight(210);
        for (auto margin : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetTopMargin,
                            &TrptReportPage::SetRightMargin, &TrptReportPage::SetBottomMargin})
            (page->*margin)(10);
        auto* header = new TrptPageHeader(page);
        header->SetName("PageHeader1");
        header->SetBounds(0, 0, 400, 40);
        auto* title = Memo(header, "Title", 150, 10, 200, 20, u"Sales");
        title->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 100, 400, 60);
        band->SetRowCount(5);
        left = Memo(band, "Left", 20, 10, 150, 20, u"[Items.\"Name\"]");
        right = Memo(band, "Right", 250, 10, 100, 20, u"12.50");

        designer = std::make_unique<TtestDesignerWindow>(&report);
        form = new THostForm();
        form->SetBounds(0, 0, 700, 500);
        box = new TScrollBox(form);
        box->SetParent(form);
        box->SetAlign(alClient);
        auto keeping = std::make_unique<TLineKeepingSurface>();
        lineKeeper = keeping.get();
        workspace = new TrptDesignerWorkspace(form, std::move(keeping));
        workspace->SetParent(box);
        surface = workspace->GetSurface();
        surface->Objects = designer->GetObjects();
        surface->SelectedObjects = designer->GetSelectedObjects();
        surface->Page = page;
        surface->OnModified = [this](TObject*) { ++modified; };
        surface->SetShowBandCaptions(true);
        surface->BandsGap = 4;
        const Integer m = Integer(Round(10 * 3.77953));
        surface->SetPageDimensions(Integer(page->GetWidth()), Integer(page->GetHeight()), TRect{m, m, m, m});
        workspace->SetOrigin({10, 10});
        destest::ListPageObjects(designer->GetObjects(), &report, page);
        designer->GetSelectedObjects()->Add(page);
        surface->UnlockInput();
        surface->AdjustBands(true);
        form->Show();
        RunUntilIdle();
    }
    ~Workspace() override { delete form; }

    TrptMemoView* Memo(TrptComponent* Parent, const char* Name, Extended L, Extended T, Extended W, Extended H,
                       const WideString& Text)
    {
        auto* memo = new TrptMemoView(Parent);
        memo->SetName(Name);
        memo->SetBounds(L, T, W, H);
        memo->SetText(Text);
        return memo;
    }
    // A page point on the surface window.
    TPoint At(Extended X, Extended Y) const { return {Integer(Round(X)), Integer(Round(Y))}; }
    Names SelectedNames() const
    {
        Names names;
        for (Integer i = 0; i < designer->GetSelectedObjects()->Count(); ++i)
            names.push_back(static_cast<TrptComponent*>(designer->GetSelectedObjects()->Get(i))->GetName());
        return names;
    }

    PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page;
    TrptMasterData* band;
    TrptMemoView* left;
    TrptMemoView* right;
    std::unique_ptr<TtestDesignerWindow> designer;
    TForm* form;
    TScrollBox* box;
    TrptDesignerWorkspace* workspace;
    TrptDesignSurface* surface;
    TLineKeepingSurface* lineKeeper;
    Integer modified = 0;
};

TEST_F(Workspace, ThePaperLiesUnderTheSurfaceOverThePrintableArea)
{
    TMarginsPanel* paper = workspace->GetPaper();
    EXPECT_EQ(paper->GetParent(), box);
    EXPECT_EQ(paper->GetBoundsRect(), Bounds(10, 10, 559, 794));
    EXPECT_EQ(workspace->GetBoundsRect(), Bounds(48, 48, 484, 719));
}

TEST_F(Workspace, TheRobotSelectsAndDragsObjects)
{
    Click(workspace, At(30, left->GetAbsTop() + 5));
    EXPECT_EQ(SelectedNames(), Names{"Left"});
    // The press took the focus into the scroll box without scrolling it.
    EXPECT_EQ(box->GetVertScrollBar()->GetPosition(), 0);
    // Later than a double-click.
    Advance(1000);
    const Extended top = left->GetAbsTop();
    DragMouse(ScreenPoint(workspace, At(30, top + 5)), ScreenPoint(workspace, At(70, top + 5)));
    EXPECT_NEAR(left->GetLeft(), 20 + 10 * 3.77953, 1e-6);
    EXPECT_EQ(modified, 1);
    // The keyboard reaches the surface: Tab walks on to the next object.
    workspace->SetFocus();
    PressKey(VK_TAB);
    EXPECT_EQ(SelectedNames(), Names{"Right"});
}

TEST_F(Workspace, APressOnTheMarginsReachesTheSurface)
{
    // Above the printable area: the surface sees a point above its top, hits nothing and
    // starts a rubber band that takes the objects it crosses.
    TMarginsPanel* paper = workspace->GetPaper();
    const TPoint from = paper->ClientToScreen({30, 20});
    DragMouse(from, ScreenPoint(workspace, At(160, left->GetAbsTop() + 5)));
    EXPECT_EQ(SelectedNames(), (Names{"Title", "Left"}));
}

TEST_F(Workspace, TheScrollBoxFollowsADragBeyondItsEdge)
{
    Click(workspace, At(30, left->GetAbsTop() + 5));
    Advance(1000);
    const TPoint from = ScreenPoint(workspace, At(30, left->GetAbsTop() + 5));
    MouseDown(from);
    MoveMouse({from.X, form->ClientToScreen({0, 495}).Y});
    MoveMouse({from.X, form->ClientToScreen({0, 498}).Y});
    EXPECT_GT(box->GetVertScrollBar()->GetPosition(), 0);
    MouseUp({from.X, form->ClientToScreen({0, 498}).Y});
}

TEST_F(Workspace, ARightClickOpensThePopupOnTheObject)
{
    auto* menu = new TPopupMenu(form);
    workspace->SetPopupMenu(menu);
    bool opened = false;
    menu->OnPopup = [&](TObject*) {
        opened = true;
        EXPECT_EQ(SelectedNames(), Names{"Right"});
    };
    Click(workspace, At(260, right->GetAbsTop() + 5), mbRight);
    EXPECT_TRUE(opened);
}

TEST_F(Workspace, TheInPlaceEditorOpensWithAltAndWritesBack)
{
    TInplaceMemo* editor = workspace->GetInplaceEditor();
    KeyDown(VK_MENU);
    Click(workspace, At(270, right->GetAbsTop() + 5));
    KeyUp(VK_MENU);
    ASSERT_TRUE(editor->GetVisible());
    EXPECT_EQ(editor->GetEditedObject(), right);
    EXPECT_EQ(editor->GetBoundsRect(), Bounds(250, Integer(Round(right->GetAbsTop())), 101, 21));
    // Typing replaces the selected text; a long line widens the editor.
    TypeText("Total amount due this month");
    const Integer grown = editor->GetWidth();
    EXPECT_GT(grown, 101);
    Click(workspace, At(30, 300));
    EXPECT_FALSE(editor->GetVisible());
    EXPECT_EQ(right->GetText(), u"Total amount due this month\r\n");
    EXPECT_NEAR(right->GetWidth(), grown + 5, 1e-9);
    EXPECT_EQ(modified, 1);
}

// Lines typed beyond the editor's height make it grow; grown, it shows the text from its
// first line again instead of staying scrolled to the last one.
TEST_F(Workspace, TheGrownInPlaceEditorShowsItsFirstLine)
{
    TInplaceMemo* editor = workspace->GetInplaceEditor();
    workspace->OpenInplaceEditor(right);
    const Integer height = editor->GetHeight();
    TypeText("one");
    for (const char* line : {"two", "three", "four"}) {
        PressKey(VK_RETURN);
        TypeText(line);
        EXPECT_EQ(editor->Perform(EM_GETFIRSTVISIBLELINE, 0, 0), 0) << line;
    }
    EXPECT_GT(editor->GetHeight(), height);
    workspace->EndInplaceEdit();
    EXPECT_EQ(right->GetText(), u"one\r\ntwo\r\nthree\r\nfour\r\n");
}

TEST_F(Workspace, TheInPlaceEditorKeepsWhatTheCodePageLacks)
{
    const WideString text = u"Total \u0E01\u0E32 \U0001F600";
    workspace->OpenInplaceEditor(right);
    TypeText(text);
    workspace->EndInplaceEdit();
    EXPECT_EQ(right->GetText(), text + u"\r\n");
    workspace->OpenInplaceEditor(right);
    EXPECT_EQ(GetMemoWideText(workspace->GetInplaceEditor()), text);
    workspace->EndInplaceEdit();
}

TEST_F(Workspace, EscThrowsTheEditAway)
{
    TInplaceMemo* editor = workspace->GetInplaceEditor();
    KeyDown(VK_MENU);
    Click(workspace, At(270, right->GetAbsTop() + 5));
    KeyUp(VK_MENU);
    TypeText("A much longer text than before");
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(editor->GetVisible());
    EXPECT_EQ(right->GetText(), u"12.50\r\n");
    EXPECT_EQ(right->GetWidth(), 100);
    EXPECT_EQ(modified, 0);
}

TEST_F(Workspace, InPlaceEditingStartsWithoutTheFinalLineBreakOnAWhiteBackground)
{
    EXPECT_EQ(rptInplaceStartText(u"a\r\nb\r\n"), u"a\r\nb");
    EXPECT_EQ(rptInplaceStartText(u"a\n"), u"a");
    EXPECT_EQ(rptInplaceStartText(u""), u"");
    TInplaceMemo* editor = workspace->GetInplaceEditor();
    workspace->OpenInplaceEditor(left);
    EXPECT_EQ(editor->GetColor(), clWhite);
    EXPECT_EQ(editor->GetText(), "[Items.\"Name\"]");
    workspace->EndInplaceEdit();
    EXPECT_EQ(modified, 0);
}

// Each step of a drag repaints only what it changed: the moved objects where they were and
// where they are, the alignment lines shown before and now. The window after every step
// and after the release is compared with the whole surface painted afresh (with the
// step's alignment lines): a part left out of the repaint shows as stale pixels.
TEST_F(Workspace, EveryDragStepLeavesTheWindowAsAWholePaintWould)
{
    form->SetBounds(0, 0, 720, 900);
    surface->SetShowGuides(true);
    surface->GridAlign = false;
    page->GetVGuides()->Add("300");
    TrptComponent* header = page->FindObject("PageHeader1");
    // A double frame standing out of its box, a small object with the event and ancestor
    // marks (and corner marks) larger than itself, a line with arrow heads, a figure with
    // a thick outline, a text with a drop shadow and underlines, a text running out of its
    // box.
    auto* boxed = Memo(band, "Boxed", 180, 36, 60, 16, u"Boxed");
    boxed->GetFrame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
    boxed->GetFrame()->SetStyle(fsDouble);
    boxed->GetFrame()->SetWidth(5);
    auto* tiny = Memo(band, "Tiny", 380, 40, 2, 2, u"");
    tiny->FromAncestor = true;
    tiny->OnBeforePrint = "TinyBeforePrint";
    auto* arrow = new TrptLineView(band);
    arrow->SetName("Arrow");
    arrow->SetBounds(20, 50, 120, 0);
    arrow->SetArrowStart(true);
    arrow->SetArrowEnd(true);
    arrow->SetArrowWidth(9);
    auto* figure = new TrptShapeView(band);
    figure->SetName("Figure");
    figure->SetBounds(300, 34, 30, 20);
    figure->GetFrame()->SetWidth(4);
    auto* shadowed = Memo(band, "Shadowed", 330, 34, 40, 20, u"Shadow\nlines");
    shadowed->GetFrame()->SetDropShadow(true);
    shadowed->GetFrame()->SetShadowWidth(4);
    shadowed->SetUnderlines(true);
    auto* loose = Memo(header, "Loose", 10, 10, 40, 20, u"A text running far out of its box");
    loose->SetClipped(false);
    destest::ListPageObjects(designer->GetObjects(), &report, page);
    surface->AdjustBands(true);
    RunUntilIdle();

    // What the scroll box shows of the surface window.
    auto visible = [&] {
        const TRect b = workspace->GetBoundsRect();
        return TRect{std::max(0, -b.Left), std::max(0, -b.Top), std::min(b.Width(), box->GetClientWidth() - b.Left),
                     std::min(b.Height(), box->GetClientHeight() - b.Top)};
    };
    auto expectAsWholePaint = [&](const std::string& Where) {
        const Picture shown = Snapshot(workspace);
        TBitmap whole;
        whole.SetSize(shown.width, shown.height);
        TrptVirtualGuides* guides = surface->GetGuideAligner()->GetGuides();
        if (surface->GetButtonDown())
            for (const TrptFloatRect& l : lineKeeper->Lines)
                guides->Add(l.Left, l.Top, l.Right, l.Bottom);
        surface->Paint(whole.GetCanvas());
        const Picture fresh = Snapshot(whole.GetHandle());
        ASSERT_EQ(shown.width, fresh.width);
        ASSERT_EQ(shown.height, fresh.height);
        Integer stale = 0;
        TRect at{};
        const TRect v = visible();
        for (Integer y = v.Top; y < v.Bottom; ++y)
            for (Integer x = v.Left; x < v.Right; ++x)
                if (shown.At(x, y) != fresh.At(x, y) && stale++ == 0)
                    at = Bounds(x, y, 1, 1);
        EXPECT_EQ(stale, 0) << Where << ": first at " << at.Left << "," << at.Top;
    };
    struct Case {
        std::vector<const char*> selected;
        const char* pressed;
        std::vector<TPoint> steps;
        // After this step the window is painted whole by other means (uncovered), which
        // draws no alignment lines: the next step cannot keep the lines it had drawn.
        size_t uncoveredAfter = SIZE_MAX;
    } cases[] = {
        // Along the lines of the top and bottom edges it shares with Right, the window
        // uncovered between two steps; back where it started.
        {{"Left"}, "Left", {{8, 0}, {8, 0}, {-16, 0}}, 0},
        // Onto the title's left edge (alignment lines), then away from it and down.
        {{"Right"}, "Right", {{-100, 0}, {8, 0}, {8, 0}, {0, 8}, {0, -30}}},
        {{"Left", "Boxed", "Tiny", "Arrow", "Figure", "Shadowed"},
         "Left",
         {{8, 0}, {8, 8}, {0, -16}, {40, 0}, {-3, 5}}},
        // A band with everything in it.
        {{"MasterData1"}, nullptr, {{0, 8}, {0, 8}, {0, -24}}},
        {{"Loose"}, "Loose", {{8, 0}, {0, 8}}},
    };
    TrptComponent* right = page->FindObject("Right");
    const Extended rightLeft = right->GetLeft();
    // At a scale the pixels of an object round differently.
    for (const Extended scale : {1.0, 1.5}) {
        surface->SetScale(scale);
        RunUntilIdle();
        auto client = [&](Extended X, Extended Y) {
            return TPoint{Integer(Round(X * scale)), Integer(Round(Y * scale))};
        };
        const std::string at1 = " at scale " + std::to_string(scale);
        expectAsWholePaint("before" + at1);
        for (const Case& c : cases) {
            TList* selection = designer->GetSelectedObjects();
            selection->Clear();
            for (const char* name : c.selected)
                selection->Add(page->FindObject(name));
            surface->SelectionChanged();
            RunUntilIdle();
            Advance(1000);
            TrptComponent* pressed = c.pressed ? page->FindObject(c.pressed) : band;
            // Inside the pressed object, clear of its corners (of the band: below its texts).
            TPoint at = c.pressed ? client(pressed->GetAbsLeft() + 12, pressed->GetAbsTop() + 5)
                                  : client(280, pressed->GetAbsTop() + 57);
            const std::string name = c.selected[0] + at1;
            MoveMouse(ScreenPoint(workspace, at));
            MouseDown(ScreenPoint(workspace, at));
            for (size_t i = 0; i < c.steps.size(); ++i) {
                at = {at.X + c.steps[i].X, at.Y + c.steps[i].Y};
                MoveMouse(ScreenPoint(workspace, at));
                if (i == c.uncoveredAfter) {
                    InvalidateRect(workspace->GetHandle(), nullptr, false);
                    UpdateWindow(workspace->GetHandle());
                    continue;
                }
                expectAsWholePaint(name + " step " + std::to_string(i + 1));
            }
            MouseUp(ScreenPoint(workspace, at));
            expectAsWholePaint(name + " released");
        }
    }
    // Both passes moved it: 84 client pixels left at either scale.
    EXPECT_NEAR(right->GetLeft(), rightLeft - 84 - 84 / 1.5, 1e-6);
}

TEST_F(Workspace, ThePicture)
{
    // The title comes from an ancestor report.
    page->FindObject("Title")->FromAncestor = true;
    designer->GetSelectedObjects()->Clear();
    designer->GetSelectedObjects()->Add(left);
    surface->SelectionChanged();
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(form), std::string(TALO_TEST_DATA) + "/workspace.png",
                                 CompareOptions{16, {}, 40}));
}

} // namespace
