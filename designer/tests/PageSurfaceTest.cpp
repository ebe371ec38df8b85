// The report page's surface with its tools, page guides, column lines, field button,
// paste-follow and the drops of fields and guides, driven by synthetic input on an A4
// page; a small host stands in for the designer window.
#include "SurfaceFixture.h"

#include "designer/surface/rptBandLayout.h"
#include "designer/surface/rptPageSurface.h"
#include "designer/surface/rptUnits.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/ui/WinApi.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptOptions.h"

namespace {

using Names = std::vector<String>;

// A dataset of the report with fixed fields: names and display widths.
class TtestFieldDataSet : public TrptDataSet {
public:
    TtestFieldDataSet(TComponent* AOwner, std::vector<std::pair<String, Integer>> Fields)
        : TrptDataSet(AOwner), fields_(std::move(Fields))
    {
    }
    Integer FieldsCount() override { return Integer(fields_.size()); }
    void GetFieldList(TStrings* List) override
    {
        for (auto& f : fields_)
            List->Add(f.first);
    }
    // The order and widths are fixed, so expected sizes can be worked out by hand. An unknown name
    // throws and doesn't fall back to a width, so a wrong field name shows up in the test.
    Integer DisplayWidthOf(const String& FieldName) override
    {
        for (auto& f : fields_)
            if (f.first == FieldName)
                return f.second;
        throw Exception("Field '" + FieldName + "' not found");
    }

private:
    std::vector<std::pair<String, Integer>> fields_;
};

// Answers the surface from plain fields that a test can set, and keeps the reload requests and the
// scroll position for it to check.
class FakeHost : public TrptPageSurfaceHost {
public:
    void ReloadPages(Integer Index) override { Reloads.push_back(Index); }
    Extended GetScale() override { return Surface->GetScale(); }
    // A requested scale goes through rptLimitScale together with the current one, so the zoom
    // tests see the limited scale and not the one asked for.
    void SetScale(Extended Value) override { Surface->SetScale(rptLimitScale(Value, Surface->GetScale())); }
    TPoint GetScrollPosition() override { return Scroll; }
    void SetScrollPosition(const TPoint& P) override
    {
        // Ends at the range like a scroll bar: asked for -5 it gives 0. The hand and zoom tool
        // tests count on this.
        Scroll = {std::clamp(P.X, 0, ScrollRange.X), std::clamp(P.Y, 0, ScrollRange.Y)};
    }
    TSize GetViewSize() override { return View; }
    bool GetDropFields() override { return DropFields; }
    bool InsertAllowed() override { return Insert; }
    // 5 mm at 3.77953 pixels per mm; dropped fields must take this height.
    Extended DefaultObjectHeight() override { return 18.89765; }
    void ApplySampleFormat(TrptCustomMemoView* Memo) override { Memo->GetFont()->SetName("Sample"); }
    bool FieldDragFrom(TObject*, TrptFieldDrag&) override { return false; }
    bool GuideDragFrom(TObject*, bool&) override { return false; }

    // Set by the PageSurface constructor. The surface is given the host's address before that, so
    // the scale methods can't be called while it is being built.
    TrptDesignSurface* Surface = nullptr;
    std::vector<Integer> Reloads;
    TPoint Scroll{0, 0};
    TPoint ScrollRange{10000, 10000};
    TSize View{600, 400};
    bool DropFields = true;
    bool Insert = true;
};

// Bases are built before members and in the order listed. With the host in a base ahead of
// SurfaceTest it exists when the surface takes its address, and outlives the surface at the end;
// as a member of PageSurface it would come too late.
struct HostHolder {
    FakeHost host;
};

class PageSurface : public HostHolder, public destest::SurfaceTest {
protected:
    PageSurface() : SurfaceTest(std::make_unique<TrptPageSurface>(&host))
    {
        host.Surface = &surface;
        ps().SetShowGuides(true);
        // Name is narrow enough to keep its own width; City at 150 exceeds the 100 characters a
        // dropped object may have.
        customers = new TtestFieldDataSet(&owner, {{"Name", 30}, {"City", 150}});
        customers->SetName("Customers");
        report.GetDataSets()->AddDataSet(customers);
    }
    TrptPageSurface& ps() { return static_cast<TrptPageSurface&>(surface); }
    TStrings* HGuides() { return page->GetHGuides(); }
    TStrings* VGuides() { return page->GetVGuides(); }
    Names Guides(TStrings* List)
    {
        Names out;
        for (Integer i = 0; i < List->Count(); ++i)
            out.push_back(List->Get(i));
        return out;
    }
    // The objects of the page by name, in the page's order.
    Names PageObjects()
    {
        Names out;
        TList* all = page->GetAllObjects();
        for (Integer i = 0; i < all->Count(); ++i)
            out.push_back(rptListObject(all, i)->GetName());
        return out;
    }
    // Takes page coordinates and turns them into surface pixels at the current scale: 100 at scale
    // 1.75 is pixel 175. The move comes first, as a real pointer arrives before it presses.
    void ClickWith(Byte Tool, Extended X, Extended Y, TMouseButton Button = mbLeft)
    {
        ps().SetTool(Tool);
        const Integer x = Integer(Round(X * surface.GetScale())), y = Integer(Round(Y * surface.GetScale()));
        surface.MouseMove({}, x, y);
        surface.MouseDown(Button, {}, x, y);
        surface.MouseUp(Button, {}, x, y);
    }

    TComponent owner{nullptr};
    TtestFieldDataSet* customers = nullptr;
};

// ---- tools -----------------------------------------------------------------------------

TEST_F(PageSurface, ZoomToolClicksStepTheScaleAndCentreTheClickedPoint)
{
    struct Case {
        Extended from;
        TMouseButton button;
        Extended to;
    };
    // From 1 upwards a click steps in by 1, below it by 0.25: 0.75 goes in to 1. At 0.4 going out
    // and at 20 going in there is no step left and the scale stays.
    const Case cases[] = {{1.75, mbLeft, 2.75}, {0.75, mbLeft, 1.0}, {1, mbLeft, 2}, {2, mbRight, 1},
                          {0.5, mbRight, 0.25}, {0.4, mbRight, 0.4}, {20, mbLeft, 20}};
    for (const Case& c : cases) {
        surface.SetScale(c.from);
        ClickWith(tlZoom, 100, 50, c.button);
        EXPECT_DOUBLE_EQ(surface.GetScale(), c.to) << c.from;
        // The clicked page point (no margins on this page) lands in the view's middle.
        const Extended x = Round(100 * c.from) / c.from, y = Round(50 * c.from) / c.from;
        // 300 and 200 are half the view. The point is taken back from the rounded pixel, as that
        // is what the surface gets. At scale 20 the x scroll is 100 x 20 - 300 = 1700; at 2.75 it
        // would be -25 and is held at 0.
        EXPECT_EQ(host.Scroll.X, std::max<Integer>(0, Integer(Round(x * c.to - 300)))) << c.from;
        EXPECT_EQ(host.Scroll.Y, std::max<Integer>(0, Integer(Round(y * c.to - 200)))) << c.from;
    }
}

TEST_F(PageSurface, ZoomToolRectangleFillsTheViewUnlessItIsThinAsAClick)
{
    page->SetLeftMargin(10);
    page->SetTopMargin(5);
    ps().SetTool(tlZoom);
    // 292 by 100 pixels into a view of 600 by 400: the width decides (292 / 584 > 100 / 384).
    surface.MouseDown(mbLeft, {}, 50, 60);
    surface.MouseMove({}, 342, 160);
    surface.MouseUp(mbLeft, {}, 342, 160);
    // The width allows 584 / 292 = 2 and the height 384 / 100 = 3.84. The smaller scale is taken,
    // or the rectangle's sides would be cut off. The view counts as 16 pixels smaller each way.
    EXPECT_DOUBLE_EQ(surface.GetScale(), 2.0);
    // The margins are added to the rectangle's corner before scaling: (50 + 37.8) x 2 gives 176.
    EXPECT_EQ(host.Scroll, TPoint(Integer(Round((50 + 10 * rpt01cm) * 2)), Integer(Round((60 + 5 * rpt01cm) * 2))));

    // 5 by 100 pixels is a click: one step in.
    surface.SetScale(1);
    surface.MouseDown(mbLeft, {}, 50, 60);
    surface.MouseMove({}, 55, 160);
    surface.MouseUp(mbLeft, {}, 55, 160);
    EXPECT_DOUBLE_EQ(surface.GetScale(), 2.0);
}

TEST_F(PageSurface, HandToolScrollsTheViewWithThePointerUntilABarEnds)
{
    host.Scroll = {100, 5};
    ps().SetTool(tlHand);
    surface.MouseMove({}, 200, 200);
    EXPECT_EQ(view.Cursor, TCursor(crHand));
    surface.MouseDown(mbLeft, {}, 200, 200);
    surface.MouseMove({}, 170, 210);
    // Left by 30 scrolls right by 30; down by 10 reaches the top at 0.
    EXPECT_EQ(host.Scroll, TPoint(130, 0));
    surface.MouseMove({}, 160, 230);
    // Pointer positions count from the surface, which moves along with the scroll. Each move is
    // therefore measured from the pressed point, 200, and added to the scroll reached: 130 + (200
    // - 160) = 170, not 140.
    EXPECT_EQ(host.Scroll, TPoint(170, 0));
    surface.MouseUp(mbLeft, {}, 160, 230);
    EXPECT_TRUE(view.Scrolls.empty());
}

TEST_F(PageSurface, TextToolEditsTheClickedTextOrDrawsANewOne)
{
    auto* band = Band<TrptMasterData>("MasterData1", 0, 60);
    TrptMemoView* old = Memo(band, "Old", 20, 10, 100, 20);
    ShowPage();
    surface.OnInsertDone = [this](TObject*) {
        // What the window does: the object of the insertion class at the insertion rectangle.
        auto* memo = static_cast<TrptCustomMemoView*>(
            TrptComponent::CreateForDesigner(surface.GetInsertClass(), page, 0));
        // The insertion rectangle holds width and height in Right and Bottom, so it goes to
        // SetBounds as it is.
        const TrptFloatRect& r = surface.GetInsertRect();
        memo->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
        memo->SetName("New");
        Objects()->Add(memo);
        Select({memo});
        ++insertsDone;
    };
    // Inside Old, which spans 20 to 120 by 10 to 30, so the tool edits it and asks for no
    // insertion.
    ClickWith(tlText, 30, 15);
    EXPECT_EQ(insertsDone, 0);
    ASSERT_EQ(view.Edited.size(), 1u);
    EXPECT_EQ(view.Edited[0], old);
    EXPECT_EQ(SelectedNames(), Names{"Old"});

    // A drag of at least 5 by 5 makes an object on the grid and edits it.
    surface.GridX = surface.GridY = 10;
    surface.MouseDown(mbLeft, {}, 203, 305);
    surface.MouseMove({}, 258, 331);
    surface.MouseUp(mbLeft, {}, 258, 331);
    EXPECT_EQ(insertsDone, 1);
    EXPECT_EQ(surface.GetInsertClass(), TrptMemoView::StaticClass());
    // Both corners go down to the grid of 10: 203, 305 to 200, 300 and 258, 331 to 250, 330, which
    // makes 50 by 30.
    const TrptFloatRect r = surface.GetInsertRect();
    EXPECT_EQ((std::vector<Extended>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<Extended>{200, 300, 50, 30}));
    ASSERT_EQ(view.Edited.size(), 2u);
    EXPECT_EQ(view.Edited[1]->GetName(), "New");

    // A click where no text object is does nothing.
    ClickWith(tlText, 500, 900);
    EXPECT_EQ(view.Edited.size(), 2u);
    EXPECT_EQ(insertsDone, 1);
}

TEST_F(PageSurface, TextToolOnADotMatrixPageMakesDotMatrixText)
{
    auto* dmp = new TrptDMPPage(&report);
    surface.Page = dmp;
    TClass made = nullptr;
    // Only the class is noted and no object is made, as the choice of class by the type of page is
    // all that is tested.
    surface.OnInsertDone = [&](TObject*) { made = surface.GetInsertClass(); };
    ps().SetTool(tlText);
    surface.MouseDown(mbLeft, {}, 10, 10);
    surface.MouseMove({}, 60, 60);
    surface.MouseUp(mbLeft, {}, 60, 60);
    EXPECT_EQ(made, TrptDMPMemoView::StaticClass());
}

TEST_F(PageSurface, FormatCopyGivesTheFirstSelectedTextsLookToTheClickedOneUnlessProtected)
{
    auto* band = Band<TrptMasterData>("MasterData1", 0, 60);
    TrptMemoView* source = Memo(band, "Source", 20, 10, 100, 20);
    TrptMemoView* target = Memo(band, "Target", 200, 10, 100, 20);
    TrptMemoView* locked = Memo(band, "Locked", 400, 10, 100, 20);
    locked->SetRestrictions({rfDontModify});
    ShowPage();
    source->SetColor(0x00FF00);
    source->GetFont()->SetSize(20);
    source->GetFrame()->SetTyp({ftLeft, ftTop});
    source->SetHAlign(haCenter);
    source->SetVAlign(vaBottom);
    source->SetBrushStyle(bsDiagCross);

    Select({source});
    ClickWith(tlFormatCopy, 250, 20);
    EXPECT_EQ(target->GetColor(), 0x00FF00);
    EXPECT_EQ(target->GetFont()->GetSize(), 20);
    EXPECT_TRUE(target->GetFrame()->GetTyp().Contains(ftTop));
    EXPECT_EQ(target->GetHAlign(), haCenter);
    EXPECT_EQ(target->GetVAlign(), vaBottom);
    EXPECT_EQ(target->GetBrushStyle(), bsDiagCross);
    EXPECT_EQ(modified, 1);

    Select({source});
    ClickWith(tlFormatCopy, 450, 20);
    // Locked refuses the format, and a click on the source gives it its own look. Neither counts
    // as a change, nor does the click with the page selected: modified is still 1 at the end.
    ClickWith(tlFormatCopy, 50, 20);
    EXPECT_NE(locked->GetColor(), 0x00FF00);
    // With the page selected there is no format to copy.
    Select({page});
    ClickWith(tlFormatCopy, 250, 20);
    EXPECT_EQ(modified, 1);
}

TEST_F(PageSurface, DoubleClickEditsOnlyWithTheSelectionTool)
{
    auto* band = Band<TrptMasterData>("MasterData1", 100, 60);
    TrptMemoView* memo = Memo(band, "Memo1", 20, 10, 100, 20);
    ShowPage();
    Select({memo});
    ps().SetTool(tlHand);
    surface.DblClick();
    EXPECT_EQ(editRequests, 0);
    ps().SetTool(tlSelect);
    surface.DblClick();
    EXPECT_EQ(editRequests, 1);
}

// ---- page guides and columns -------------------------------------------------------------

TEST_F(PageSurface, GuidesAreTakenNearByAndMoveInGridStepsOrFreely)
{
    HGuides()->Add("100");
    VGuides()->Add("200");
    // A guide is taken from 3 pixels away. Its text is a position in page pixels, and the cursor
    // shows the direction it moves in, across its line.
    MoveTo(150, 103);
    EXPECT_EQ(surface.GetMouseMode(), mmGuideDrag);
    EXPECT_EQ(view.Cursor, crVSplit);
    EXPECT_FALSE(ps().GetGuideVertical());
    // Near both: the vertical guide wins.
    MoveTo(196, 102);
    // The vertical guide is 4 away and the horizontal one 2, so the direction decides here and not
    // the distance.
    EXPECT_TRUE(ps().GetGuideVertical());
    EXPECT_EQ(view.Cursor, crHSplit);
    MoveTo(300, 300);
    EXPECT_EQ(surface.GetMouseMode(), mmIdle);

    // With the grid of 1 mm a guide moves by whole steps only.
    surface.GridX = surface.GridY = 3.77953;
    MoveTo(150, 100);
    Press(150, 100);
    // 2 pixels are less than one grid step of 3.77953, so nothing moves yet. At 108 the 8 pixels
    // hold two whole steps, giving 107.55906. The steps count from the guide's start and don't
    // pull it onto the grid's own lines.
    MoveTo(150, 102);
    EXPECT_EQ(Guides(HGuides()), Names{"100"});
    MoveTo(150, 108);
    EXPECT_EQ(Guides(HGuides()), Names{FloatToStr(rptRound8(100 + 2 * 3.77953))});
    Release(150, 108);
    EXPECT_EQ(modified, 1);

    // Without it the guide follows the pointer, in fractions at a zoom.
    surface.GridAlign = false;
    surface.SetScale(2);
    MoveTo(200, 400);
    Press(200, 400);
    // At scale 2 this is pixel 425, so the guide can stop at half a page pixel.
    MoveTo(212.5, 400);
    Release(212.5, 400);
    EXPECT_EQ(Guides(VGuides()), Names{"212.5"});
}

TEST_F(PageSurface, AGuideDraggedOffThePageIsRemoved)
{
    surface.GridAlign = false;
    HGuides()->Add("100");
    HGuides()->Add("300");
    VGuides()->Add("50");
    MoveTo(10, 100);
    Press(10, 100);
    // A guide let go within about 3 pixels of the edge counts as off the page: 2 removes it here,
    // while 4 keeps it in the last case.
    MoveTo(10, 2);
    Release(10, 2);
    EXPECT_EQ(Guides(HGuides()), Names{"300"});
    EXPECT_EQ(modified, 1);

    // Past the right edge of the surface (794 pixels wide) less 3.
    MoveTo(50, 500);
    Press(50, 500);
    MoveTo(792, 500);
    Release(792, 500);
    EXPECT_TRUE(VGuides()->Count() == 0);
    // A guide moved within the page stays.
    MoveTo(10, 300);
    Press(10, 300);
    MoveTo(10, 4);
    Release(10, 4);
    EXPECT_EQ(Guides(HGuides()), Names{"4"});
}

TEST_F(PageSurface, ColumnLinesAndGuidesAreDrawnUnderTheObjects)
{
    page->SetLeftMargin(10);
    page->SetRightMargin(10);
    page->SetColumns(2);
    HGuides()->Add("100");
    VGuides()->Add("50.5");
    surface.SetScale(2);
    destest::RecordingCanvas canvas;
    surface.Paint(&canvas.Canvas);
    // Half of 210 less two margins of 10 is 95 mm, about 718 pixels at scale 2. The left margin
    // isn't added, since the surface begins inside it.
    const Integer column = Integer(Round(95 * rpt01cm * 2));
    const Names lines = canvas.Lines();
    auto has = [&](const String& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(Format("%d,0-%d,%d solid #C0C0C0", {column, column, surface.GetPageHeight() * 2})));
    EXPECT_TRUE(has(Format("0,200-%d,200 solid #00CCFF", {surface.GetPageWidth() * 2})));
    EXPECT_TRUE(has(Format("101,0-101,%d solid #00CCFF", {surface.GetPageHeight() * 2})));

    // Guides hidden: none drawn, none taken.
    ps().SetShowGuides(false);
    canvas.Clear();
    surface.Paint(&canvas.Canvas);
    for (const String& line : canvas.Lines())
        EXPECT_EQ(line.find("#00CCFF"), String::npos) << line;
}

// Hidden guides are neither taken nor dragged: the pointer reaches the object under
// them. Shown, the same gesture moves the guide and leaves the object.
TEST_F(PageSurface, HiddenGuidesLeaveThePointerToTheObjectsUnderThem)
{
    surface.GridAlign = false;
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        auto* text = Memo(page, "Text", 50, 90);
        ShowPage();
        // The pass before moved or left a guide here, so the list starts fresh.
        HGuides()->Clear();
        HGuides()->Add("100");
        ps().SetShowGuides(shown);
        // This point lies on the text and one pixel from the guide, so the same gesture could take
        // either.
        MoveTo(60, 101);
        EXPECT_EQ(surface.GetMouseMode() == mmGuideDrag, shown);
        Press(60, 101);
        MoveTo(60, 131);
        Release(60, 131);
        EXPECT_EQ(Guides(HGuides()), shown ? Names{"130"} : Names{"100"});
        EXPECT_NEAR(text->GetAbsTop(), shown ? 90 : 120, 1e-9);
        // Freed before the next pass makes its own Text; ShowPage then lets the surface take the
        // page without it.
        delete text;
        ShowPage();
    }
}

// Guides and column positions a damaged file holds (no number, beyond any page) are
// passed over by drawing, by the pointer and by the guides' pull on a drag; the page and
// its objects are drawn and nothing is raised. A comma is a decimal separator.
TEST_F(PageSurface, DamagedGuidesAndColumnPositionsArePassedOver)
{
    auto* text = Memo(page, "Text", 40, 40);
    text->SetText(u"Total");
    ShowPage();
    page->SetColumns(2);
    surface.SetScale(2);
    for (const char* damaged : {"abc", "", "1e308", "-1e308"}) {
        SCOPED_TRACE(damaged);
        // The damaged entry stands before a good one, so the good one is reached only if the bad
        // one is skipped and doesn't end the loop. 12,5 is drawn at 25 at scale 2.
        for (TStrings* list : {HGuides(), VGuides(), page->GetColumnPositions()}) {
            list->Clear();
            list->Add(damaged);
            list->Add("12,5");
        }
        destest::RecordingCanvas canvas;
        ASSERT_NO_THROW(surface.Paint(&canvas.Canvas));
        const Names lines = canvas.Lines();
        auto has = [&](const String& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
        EXPECT_TRUE(has(Format("0,25-%d,25 solid #00CCFF", {surface.GetPageWidth() * 2})));
        EXPECT_TRUE(has(Format("25,0-25,%d solid #00CCFF", {surface.GetPageHeight() * 2})));
        const std::vector<String> calls = canvas.Calls("");
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const String& c) { return c.find("'Total'") != String::npos; }));
        ASSERT_NO_THROW(MoveTo(45, 45));
        EXPECT_NE(surface.GetMouseMode(), mmGuideDrag);
        Select({text});
        // The drag has the guides pull on the text, so the lists are read on this way too.
        ASSERT_NO_THROW(Drag(45, 45, 60, 60));
    }
}

// ---- the field button ------------------------------------------------------------------

TEST_F(PageSurface, TheFieldButtonIsOfferedOnTextInBandsWithFieldsAndPicksAField)
{
    auto* data = Band<TrptMasterData>("MasterData1", 0, 60);
    data->SetDataSet(customers);
    TrptMemoView* memo = Memo(data, "Memo1", 20, 10, 100, 20);
    auto* plain = Band<TrptMasterData>("MasterData2", 300, 40);
    TrptMemoView* title = Memo(plain, "Title", 20, 10, 100, 20);
    ShowPage();
    const Extended titleTop = title->GetAbsTop();
    Integer requests = 0;
    ps().OnFieldListRequest = [&](TObject*) { ++requests; };

    MoveTo(50, 15);
    EXPECT_EQ(ps().GetFieldMemo(), memo);
    // The button is 16 pixels square at the text's right end, 2 below its top: 20 + 100 - 16 = 104
    // and 10 + 2 = 12.
    EXPECT_EQ(ps().FieldButtonRect(), Bounds(104, 12, 16, 16));
    MoveTo(50, titleTop + 5);
    EXPECT_EQ(ps().GetFieldMemo(), nullptr);

    MoveTo(50, 15);
    Press(110, 12);
    EXPECT_EQ(requests, 1);
    // The button takes the press for itself; otherwise the same press would begin to drag the
    // text.
    EXPECT_FALSE(surface.GetButtonDown());
    TStringList fields;
    ps().GetFieldList(&fields);
    ASSERT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields.Get(1), "City");
    // Only the field's name is given; the dataset comes from the band.
    ps().ChooseField("City");
    EXPECT_EQ(memo->GetDataField(), "City");
    EXPECT_EQ(memo->GetDataSet(), customers);
    EXPECT_EQ(modified, 1);

    // Without DropFields the button is neither drawn nor pressed.
    host.DropFields = false;
    Release(110, 12);
    MoveTo(50, 15);
    Press(110, 12);
    EXPECT_EQ(requests, 1);
    Release(110, 12);

    // On a text lower than the button, a press on the part of the button below the text
    // opens the list too.
    host.DropFields = true;
    // The text now ends at 18 but the button reaches from 12 to 28, so y = 24 hits only the
    // button.
    memo->SetBounds(20, 10, 100, 8);
    MoveTo(50, 15);
    ASSERT_EQ(ps().GetFieldMemo(), memo);
    Press(110, 24);
    EXPECT_EQ(requests, 2);
}

TEST_F(PageSurface, AMoveRepaintsTheFieldButtonWhereverItIsDrawn)
{
    // The button sits at the text's own left, which in a vertical band is not its place on
    // the page: the repaint of a move must take it in besides the text.
    auto* column = Band<TrptMasterData>("Column", 0, 60);
    column->SetVertical(true);
    column->SetDataSet(customers);
    column->SetBounds(200, 0, 150, 400);
    TrptMemoView* memo = Memo(column, "Memo1", 20, 10, 100, 20);
    ShowPage();
    view.Size = {794, 1123};
    // The hover that offers the button uses the text's own left, while the drag below presses at
    // its place on the page.
    MoveTo(memo->GetLeft() + 30, memo->GetAbsTop() + 5);
    ASSERT_EQ(ps().GetFieldMemo(), memo);
    const TRect before = ps().FieldButtonRect();
    const Extended x = memo->GetAbsLeft() + 30, y = memo->GetAbsTop() + 5;
    Press(x, y);
    MoveTo(x + 8, y);
    const TRect after = ps().FieldButtonRect();
    ASSERT_NE(after, before);
    auto covered = [&](const TRect& R) {
        // One repainted rectangle has to hold the whole button; several that cover it together
        // don't count.
        for (const TRect& r : view.RepaintedRects)
            if (r.Left <= R.Left && r.Top <= R.Top && R.Right <= r.Right && R.Bottom <= r.Bottom)
                return true;
        return false;
    };
    EXPECT_TRUE(covered(before));
    EXPECT_TRUE(covered(after));
    Release(x + 8, y);
}

// ---- paste-follow, deletion -------------------------------------------------------------

TEST_F(PageSurface, PastedObjectsFollowThePointerAndEscRemovesThem)
{
    auto* band = Band<TrptMasterData>("MasterData1", 100, 60);
    TrptMemoView* kept = Memo(band, "Kept", 300, 10, 100, 20);
    ShowPage();
    // Two objects as a paste leaves them: new on the page, selected.
    TrptMemoView* a = Memo(page, "PastedA", 20, 120, 50, 20);
    TrptMemoView* b = Memo(page, "PastedB", 80, 120, 50, 20);
    Objects()->Add(a);
    Objects()->Add(b);
    Select({a, b});
    // From here on the selection follows the pointer with no button held, until a click drops it
    // or Esc deletes it.
    ps().StartPasteMove();
    EXPECT_TRUE(ps().GetPasteFollow());
    MoveTo(60, 200);
    EXPECT_GT(a->GetAbsLeft(), 20);
    EXPECT_GT(b->GetAbsTop(), 120);
    Word esc = VK_ESCAPE;
    surface.KeyDown(esc, {});
    // PastedA and PastedB are gone from the page, so a and b must not be used after this. The
    // selection falls back to the page.
    EXPECT_EQ(PageObjects(), (Names{"MasterData1", "Kept"}));
    EXPECT_EQ(SelectedNames(), Names{"Page1"});
    (void)kept;

    // After the pasted objects are dropped Esc no longer deletes.
    TrptMemoView* c = Memo(page, "PastedC", 20, 300, 50, 20);
    Objects()->Add(c);
    Select({c});
    ps().StartPasteMove();
    // The click ends the following, which turns PastedC into an ordinary object that Esc leaves
    // alone.
    Press(100, 400);
    Release(100, 400);
    EXPECT_FALSE(ps().GetPasteFollow());
    esc = VK_ESCAPE;
    surface.KeyDown(esc, {});
    EXPECT_EQ(PageObjects(), (Names{"MasterData1", "Kept", "PastedC"}));
}

TEST_F(PageSurface, DeletingASubreportReloadsThePageTabs)
{
    auto* band = Band<TrptMasterData>("MasterData1", 100, 60);
    auto* sub = new TrptSubreport(band);
    sub->SetName("Subreport1");
    sub->SetBounds(10, 10, 100, 20);
    TrptMemoView* memo = Memo(band, "Memo1", 200, 10, 100, 20);
    ShowPage();
    Select({memo});
    surface.DeleteObjects();
    EXPECT_TRUE(host.Reloads.empty());
    Select({sub});
    surface.DeleteObjects();
    // Deleting the text asked for nothing; the subreport asks for exactly one reload, for the page
    // at index 0.
    EXPECT_EQ(host.Reloads, std::vector<Integer>{0});
}

// ---- drops -------------------------------------------------------------------------------

TEST(FieldDrops, NamesWidthsAndGuidePositions)
{
    // Brackets, quotes and dots drop out, and so do bytes that aren't plain letters, digits or
    // underscores, and digits at the start. If nothing is left, the name is Memo.
    const std::pair<const char*, const char*> names[] = {
        {"<Customers.\"Name\">", "CustomersName"}, {"<Value>", "Value"}, {"<1Total>", "Total"},
        {"<\xBF\xCD\xBB\xA7.\"\xC3\xFB\xB3\xC6\">", "Memo"}, {"<Orders.\"Qty2\">", "OrdersQty2"}, {"<1.\"2\">", "Memo"},
        {"_x", "_x"}};
    for (auto [text, ident] : names)
        EXPECT_EQ(FieldNameToIdent(text), ident) << text;

    // A character counts as 8 pixels and at most 100 characters are taken: 150 gives 800. 10
    // characters are 80 pixels, nearest to 21 steps of 3.77953.
    EXPECT_DOUBLE_EQ(rptFieldObjectWidth(150, 1), 800);
    EXPECT_DOUBLE_EQ(rptFieldObjectWidth(10, 3.77953), 21 * 3.77953);
    // 2.5 grid steps round to the even 2.
    EXPECT_DOUBLE_EQ(rptFieldObjectWidth(5, 16), 32);

    // 10.5 page pixels at scale 2 on a grid of 1 mm: two whole steps.
    const TrptFloatPoint p = rptGuideDropPoint(21, 9, 2, true, 3.77953, 3.77953);
    EXPECT_DOUBLE_EQ(p.X, 7.55906);
    EXPECT_DOUBLE_EQ(p.Y, 3.77953);
    // With the grid off the pixel is only divided by the scale.
    EXPECT_DOUBLE_EQ(rptGuideDropPoint(21, 9, 2, false, 3.77953, 3.77953).X, 10.5);
}

TEST_F(PageSurface, DroppedFieldsBecomeNamedBoundTextObjectsWithCaptionsAbove)
{
    auto* band = Band<TrptMasterData>("MasterData1", 100, 200);
    ShowPage();
    surface.GridX = surface.GridY = 1;
    // The last two flags ask for the field object and for its caption; here only the field is
    // made.
    const TrptFieldDrag field{"<Customers.\"Name\">", true, true, false};
    ASSERT_TRUE(ps().AcceptsField(field));
    ps().FieldDragOver(field, 58, 158);
    EXPECT_EQ(surface.GetInsertState(), isDragOver);
    // The insertion follows the last pointer position, and the object ends up 8 pixels left of and
    // above the pointer: 108, 158 gives 100, 150.
    ps().FieldDragOver(field, 108, 158);
    ps().DropField(field, 108, 158);
    EXPECT_EQ(surface.GetInsertState(), isNone);
    auto* memo = dynamic_cast<TrptMemoView*>(report.FindObject("CustomersName"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->GetDataSet(), customers);
    EXPECT_EQ(memo->GetDataField(), "Name");
    EXPECT_EQ(memo->GetParent(), band);
    EXPECT_DOUBLE_EQ(memo->GetAbsLeft(), 100);
    EXPECT_DOUBLE_EQ(memo->GetAbsTop(), 150);
    EXPECT_DOUBLE_EQ(memo->GetWidth(), 240);
    EXPECT_DOUBLE_EQ(memo->GetHeight(), 18.89765);
    EXPECT_EQ(memo->GetFont()->GetName(), "Sample");
    EXPECT_EQ(SelectedNames(), Names{"CustomersName"});
    EXPECT_EQ(modified, 1);

    // The same field again gets a number; field and caption: the caption directly above.
    const TrptFieldDrag both{"<Customers.\"Name\">", true, true, true};
    ps().FieldDragOver(both, 58, 258);
    ps().DropField(both, 58, 258);
    // CustomersName is taken by the first drop, so the next free numbers go to the field first and
    // then to its caption.
    auto* second = report.FindObject("CustomersName1");
    auto* caption = dynamic_cast<TrptCustomMemoView*>(report.FindObject("CustomersName2"));
    ASSERT_TRUE(second && caption);
    EXPECT_EQ(caption->GetText(), u"Name\r\n");
    EXPECT_DOUBLE_EQ(caption->GetAbsTop() + caption->GetHeight(), second->GetAbsTop());
    EXPECT_DOUBLE_EQ(caption->GetWidth(), second->GetWidth());
    EXPECT_EQ(SelectedNames(), (Names{"CustomersName1", "CustomersName2"}));

    // Only the caption: one object at the drop position.
    const TrptFieldDrag captionOnly{"<Customers.\"City\">", true, false, true};
    ps().FieldDragOver(captionOnly, 408, 108);
    ps().DropField(captionOnly, 408, 108);
    // The caption gets a number although CustomersCity itself is free.
    EXPECT_EQ(SelectedNames(), Names{"CustomersCity1"});
    auto* city = report.FindObject("CustomersCity1");
    EXPECT_DOUBLE_EQ(city->GetAbsTop(), 100);
    // A display width of 150 is cut to 100 characters.
    EXPECT_DOUBLE_EQ(city->GetWidth(), 800);
}

TEST_F(PageSurface, DroppedVariablesAndUnnamableItemsGetTextInBrackets)
{
    Band<TrptMasterData>("MasterData1", 100, 200);
    ShowPage();
    const TrptFieldDrag variable{"<Total>", false, false, false};
    ps().FieldDragOver(variable, 58, 158);
    ps().DropField(variable, 58, 158);
    auto* memo = dynamic_cast<TrptCustomMemoView*>(report.FindObject("Total"));
    ASSERT_TRUE(memo);
    // A variable has no dataset to bind to, so it becomes an expression in the text: the angle
    // brackets give way to square ones.
    EXPECT_EQ(memo->GetText(), u"[Total]\r\n");
    EXPECT_EQ(memo->GetDataSet(), nullptr);

    const TrptFieldDrag function{"IIF(, , )", false, false, false};
    ps().FieldDragOver(function, 58, 258);
    ps().DropField(function, 58, 258);
    // The function call gives the object no name of its own, so it is called Memo1, and its text
    // is kept whole, empty arguments included.
    auto* call = dynamic_cast<TrptCustomMemoView*>(report.FindObject("Memo1"));
    ASSERT_TRUE(call);
    EXPECT_EQ(call->GetText(), u"[IIF(, , )]\r\n");
}

TEST_F(PageSurface, DropsAreRefusedWhereTheyDoNotBelong)
{
    const TrptFieldDrag field{"<Customers.\"Name\">", true, true, false};
    host.Insert = false;
    EXPECT_FALSE(ps().AcceptsField(field));
    // Guides don't depend on whether objects may be inserted.
    EXPECT_TRUE(ps().AcceptsGuide());
    host.Insert = true;
    EXPECT_FALSE(ps().AcceptsField(TrptFieldDrag{}));
    ps().SetShowGuides(false);
    EXPECT_FALSE(ps().AcceptsGuide());
    // Guides are shown again, so that the refusal below comes from the data page alone.
    ps().SetShowGuides(true);
    auto* data = new TrptDataPage(&report);
    surface.Page = data;
    EXPECT_FALSE(ps().AcceptsField(field));
    EXPECT_FALSE(ps().AcceptsGuide());
}

TEST_F(PageSurface, GuidesDroppedFromTheRulersLandOnTheGrid)
{
    surface.SetScale(2);
    ps().GuideDragOver(true, 21, 9);
    EXPECT_EQ(surface.GetInsertState(), isDragOver);
    ps().DropGuide(true, 21, 9);
    // The same point serves both kinds: 21 / 2 = 10.5 goes down to two grid steps for the vertical
    // guide, and 9 / 2 = 4.5 to one for the horizontal guide.
    ps().DropGuide(false, 21, 9);
    EXPECT_EQ(Guides(VGuides()), Names{"7.55906"});
    EXPECT_EQ(Guides(HGuides()), Names{"3.77953"});
    EXPECT_EQ(surface.GetInsertState(), isNone);
    EXPECT_EQ(modified, 2);
}

// ---- a field drag that leaves the surface ----------------------------------------------------

TEST_F(PageSurface, AFieldDragLeavingTheSurfaceEndsItsInsertion)
{
    const TrptFieldDrag field{"<Customers.\"Name\">", true, true, false};
    ps().FieldDragOver(field, 58, 158);
    EXPECT_EQ(surface.GetInsertClass(), TrptMemoView::StaticClass());
    // The drag set up an insertion of a text object. Without this reset the next click would carry
    // it out.
    surface.CancelHover();
    EXPECT_EQ(surface.GetInsertState(), isNone);
    // A click afterwards selects, it inserts nothing.
    Click(300, 300);
    EXPECT_EQ(insertsDone, 0);
}

} // namespace
