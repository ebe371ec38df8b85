// List view: the item list and its selection events, the report style (header, columns
// and sub-items, grid lines, whole-row selection, clicks, keys, scrolling), the icon style
// (cells wrapping at the client width, pictures, keys across rows), hot tracking, the
// published properties, and a picture of each style.
#include "platform/stdctrls/ComCtrlsListView.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Puts a list view on a shown form, works it by mouse, keys, wheel and scroll messages, and checks
// selection, geometry and pixels. The fixture logs selection events as "+caption" and "-caption",
// so a test can compare their order as well as the final state. Click positions mostly come from
// the view's own DisplayRect and so follow scrolling and layout. Pixel checks take a fresh picture
// with Shown and read it through ClientPixel, which allows for the window's edge. A second fixture
// adds pictures for the icon style.
const CompareOptions ListViewTextTolerance{16, {}, 12};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 400, 300);
        view = new TListView(form);
        view->SetParent(form);
        view->SetBounds(10, 10, 300, 200);
        view->OnSelectItem = TLVSelectItemEvent([this](TObject*, TListItem* item, bool selected) {
            // The caption is copied into the log instead of keeping the item, because tests delete
            // items and read the log afterwards.
            events.push_back(String(selected ? "+" : "-") + item->GetCaption());
        });
        form->Show();
    }

    // Adds items captioned by `captions`; each keeps its position as its data.
    void Fill(std::initializer_list<const char*> captions)
    {
        for (const char* caption : captions) {
            TListItem* item = view->GetItems()->Add();
            item->SetCaption(caption);
            // This is the index at the time of adding. A later insertion shifts the item but not
            // this number, which lets a test recognise the item at its new place.
            item->Data = reinterpret_cast<Pointer>(intptr_t(item->GetIndex()));
        }
    }
    // Three report columns; each item's sub-items are "<caption>-1" and "<caption>-2".
    void MakeReport(std::initializer_list<const char*> captions)
    {
        view->SetViewStyle(vsReport);
        // The columns cover x from 0 to 100, 100 to 180 and 180 to 270 in a view 300 wide. Click
        // positions and cell edges in the tests below rest on these numbers, so a changed width
        // means changing them too.
        for (auto [caption, width] : {std::pair<const char*, Integer>{"Name", 100}, {"Type", 80}, {"Database", 90}}) {
            TListColumn* column = view->GetColumns()->Add();
            column->SetCaption(caption);
            column->SetWidth(width);
        }
        Fill(captions);
        for (Integer i = 0; i < view->GetItems()->GetCount(); ++i) {
            TListItem* item = view->GetItems()->GetItem(i);
            // The sub-items repeat the caption, so it must be set before this loop runs, which is
            // why Fill comes first.
            item->GetSubItems()->Add(item->GetCaption() + "-1");
            item->GetSubItems()->Add(item->GetCaption() + "-2");
        }
    }
    TPoint Middle(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
    TPoint RowPoint(Integer index, Integer x)
    {
        // Only the height comes from the row, so the row must be scrolled into view for a click
        // there to reach it. x is a plain client coordinate and does not move with sideways
        // scrolling.
        return Point(x, Middle(view->GetItems()->GetItem(index)->DisplayRect(drBounds)).Y);
    }
    String SelectedCaption() { return view->GetSelected() ? view->GetSelected()->GetCaption() : "none"; }

    // The view as shown, read at client coordinates (the sunken edge lies around them).
    Picture Shown()
    {
        // Without the forced repaint and the idle run, the picture could show the view as it was
        // before the last property change.
        view->Invalidate();
        RunUntilIdle();
        return Snapshot(view);
    }
    COLORREF ClientPixel(const Picture& pic, Integer x, Integer y)
    {
        RECT window;
        GetWindowRect(view->GetHandle(), &window);
        const TPoint origin = view->ClientToScreen(Point(0, 0));
        // The picture begins at the window's corner, the coordinates at the client area's. If the
        // edge were 2 pixels wide, client point (0, 0) would be read at (2, 2).
        return pic.ColorAt(x + origin.X - window.Left, y + origin.Y - window.Top);
    }
    // Whether text ink (anything but the background) shows in the client rectangle.
    bool HasInk(const Picture& pic, const TRect& r, COLORREF background)
    {
        // Right and bottom are exclusive, and the search stops at the first pixel that differs.
        // Lines or edges inside the rectangle would count as ink too, so callers pass rectangles
        // drawn in a little.
        for (Integer y = r.Top; y < r.Bottom; ++y)
            for (Integer x = r.Left; x < r.Right; ++x)
                if (ClientPixel(pic, x, y) != background) return true;
        return false;
    }

    // Declared ahead of the pointers and the log, so it is there before them and outlives them.
    // The form belongs to Application and is not deleted here.
    PlatformScope platform;
    TForm* form = nullptr;
    TListView* view = nullptr;
    std::vector<String> events;
};

TEST_F(ListViewTest, ItemsAddInsertDeleteAndClearWithTheSelectionFollowing)
{
    Fill({"Alpha", "Beta", "Gamma"});
    TListItems* items = view->GetItems();
    TListItem* inserted = items->Insert(1);
    inserted->SetCaption("Between");
    EXPECT_EQ(items->GetCount(), 4);
    const char* order[] = {"Alpha", "Between", "Beta", "Gamma"};
    for (Integer i = 0; i < 4; ++i) {
        EXPECT_EQ(items->GetItem(i)->GetCaption(), order[i]);
        EXPECT_EQ(items->GetItem(i)->GetIndex(), i);
    }
    // Gamma was added third and so carries 2; finding that 2 at index 3 shows that the insertion
    // moved the item whole, data included.
    EXPECT_EQ(reinterpret_cast<intptr_t>(items->GetItem(3)->Data), 2);
    // Four items use the indexes 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(items->GetItem(4), EListError);
    EXPECT_THROW(items->Insert(6), EListError);
    EXPECT_THROW(items->Delete(-1), EListError);

    view->SetItemIndex(2);
    EXPECT_EQ(view->GetSelected(), items->GetItem(2));
    EXPECT_TRUE(items->GetItem(2)->GetSelected());
    // Selecting one item takes the selection from the other: Beta's loss is logged before Alpha's
    // gain.
    items->GetItem(0)->SetSelected(true);
    EXPECT_EQ(view->GetItemIndex(), 0);
    items->GetItem(3)->SetSelected(false);   // not the selected one: nothing happens
    EXPECT_EQ(view->GetItemIndex(), 0);
    // Removing the selected item deselects it first; removing others keeps the selection.
    items->Delete(1);
    EXPECT_EQ(view->GetItemIndex(), 0);
    // The selected item deletes itself here, which must log "-Alpha" and leave no selection
    // pointing at it.
    items->GetItem(0)->Delete();
    EXPECT_EQ(view->GetSelected(), nullptr);
    // Beta and Gamma are left, so index 1 is now Gamma.
    view->SetItemIndex(1);
    items->Clear();
    EXPECT_EQ(items->GetCount(), 0);
    EXPECT_EQ(view->GetItemIndex(), -1);
    view->SetItemIndex(5);   // outside the list: no selection
    // The whole history in one comparison. "Between" is missing because it was never selected, and
    // the two calls that should do nothing, SetSelected(false) on an unselected item and the index
    // outside the list, leave no entry.
    EXPECT_EQ(events, (std::vector<String>{"+Beta", "-Beta", "+Alpha", "-Alpha", "+Gamma", "-Gamma"}));
}

TEST_F(ListViewTest, ChangeEventsTellCaptionPictureAndSelection)
{
    Fill({"One", "Two"});
    std::vector<std::pair<String, TItemChange>> changes;
    // Installed after Fill, so the first setting of the captions is not recorded.
    view->OnChange = TLVChangeEvent([&](TObject*, TListItem* item, TItemChange change) {
        changes.emplace_back(item->GetCaption(), change);
    });
    TListItem* one = view->GetItems()->GetItem(0);
    one->SetCaption("First");
    one->SetCaption("First");   // unchanged: no event
    one->SetImageIndex(3);
    view->SetSelected(one);
    // Moving the selection reports two changes, one for the item that loses it and one for the
    // item that gains it. With the single change from the line before, that makes three icState
    // entries.
    view->SetSelected(view->GetItems()->GetItem(1));
    EXPECT_EQ(changes, (std::vector<std::pair<String, TItemChange>>{
                           {"First", icText}, {"First", icImage}, {"First", icState}, {"First", icState}, {"Two", icState}}));
}

TEST_F(ListViewTest, ReportClicksSelectOnTheCaptionColumnOrAnywhereOnAWholeRow)
{
    MakeReport({"Shop", "Office", "Store"});
    // The columns end at 270, so 260 is still in the last one while 285 is inside the view but
    // beyond every column. The same x of 150 appears with both settings to show that only
    // RowSelect makes the difference.
    struct Case {
        bool rowSelect;
        Integer x;            // client x of the click on the second row
        const char* selected;
    } cases[] = {
        {false, 50, "Office"},    // the caption's column
        {false, 150, "none"},     // a sub-item's column
        {true, 150, "Office"},
        {true, 260, "Office"},    // the last column
        {true, 285, "none"},      // right of every column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row select " << c.rowSelect << " at " << c.x);
        // Starting from another selected item makes "none" meaningful: the click has to clear the
        // selection, not merely leave it alone.
        view->SetSelected(view->GetItems()->GetItem(0));
        view->SetRowSelect(c.rowSelect);
        Click(view, RowPoint(1, c.x));
        EXPECT_EQ(SelectedCaption(), c.selected);
        EXPECT_TRUE(view->Focused());
    }
    // Below the last row, and on the header: nothing is selected.
    view->SetSelected(view->GetItems()->GetItem(0));
    // Three rows leave empty space at the bottom of the view, and a click there clears the
    // selection.
    Click(view, Point(50, view->GetClientHeight() - 5));
    EXPECT_EQ(view->GetSelected(), nullptr);
    Click(view, Point(50, view->HeaderHeight() / 2));
    EXPECT_EQ(view->GetSelected(), nullptr);
}

TEST_F(ListViewTest, ADoubleClickSeesTheItemItPressed)
{
    MakeReport({"Shop", "Office"});
    std::vector<String> seen;
    // Both handlers read the selection while they run, which shows that the press has selected the
    // item before either event arrives.
    view->OnClick = TNotifyEvent([&](TObject*) { seen.push_back("click " + SelectedCaption()); });
    view->OnDblClick = TNotifyEvent([&](TObject*) { seen.push_back("double " + SelectedCaption()); });
    DoubleClick(view, RowPoint(1, 40));
    EXPECT_EQ(seen, (std::vector<String>{"click Office", "double Office"}));
    // A single entry: the second press finds the item selected and neither drops nor selects it
    // again.
    EXPECT_EQ(events, (std::vector<String>{"+Office"}));
}

TEST_F(ListViewTest, ReportKeysMoveTheSelectionAndScrollItIntoView)
{
    MakeReport({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15"});
    // Height less client height is what the edges take. Adding the header and four rows makes room
    // for exactly four whole rows, the number the table below counts on.
    view->SetHeight(view->GetHeight() - view->GetClientHeight() + view->HeaderHeight() + 4 * view->RowHeight());
    RunUntilIdle();
    view->SetFocus();
    // From r0 a page leads to r3, the last row in view, so the top stays. The next page leads to
    // r6, which fits only with r3 on top. At the end r15 needs r12 on top, as 15 - 3 = 12, and a
    // page up from there lands on r12 without scrolling.
    struct Step {
        Word key;
        const char* selected;
        const char* top;
    } steps[] = {
        {VK_DOWN, "r0", "r0"},     // from no selection: the first item
        {VK_DOWN, "r1", "r0"},
        {VK_UP, "r0", "r0"},
        {VK_UP, "r0", "r0"},       // the first item stays
        {VK_NEXT, "r3", "r0"},     // a page of four rows moves three
        {VK_NEXT, "r6", "r3"},
        {VK_END, "r15", "r12"},
        {VK_DOWN, "r15", "r12"},
        {VK_PRIOR, "r12", "r12"},
        {VK_HOME, "r0", "r0"},
        {VK_RIGHT, "r0", "r0"},    // no sideways moves in a report
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key);
        PressKey(s.key);
        EXPECT_EQ(SelectedCaption(), s.selected);
        // Stops the test here if there is no top item, since the next line uses it.
        ASSERT_NE(view->GetTopItem(), nullptr);
        EXPECT_EQ(view->GetTopItem()->GetCaption(), s.top);
    }
}

TEST_F(ListViewTest, AListLongerThanTheViewScrollsByItsBarAndTheWheel)
{
    MakeReport({"r0", "r1", "r2"});
    // Reads the window's own style bit, so it tells whether the bar is really present and not what
    // the view believes.
    auto barShown = [&] { return (GetWindowLong(view->GetHandle(), GWL_STYLE) & WS_VSCROLL) != 0; };
    EXPECT_FALSE(barShown());
    for (Integer i = 3; i < 30; ++i) view->GetItems()->Add()->SetCaption("r" + IntToStr(i));
    EXPECT_TRUE(barShown());
    // The division drops a row that is only partly visible, so this is the number of whole rows.
    const Integer visible = (view->GetClientHeight() - view->HeaderHeight()) / view->RowHeight();
    Wheel(view, -120);
    // One wheel notch of 120 moves three rows, from r0 to r3, and the bar's position counts in
    // rows as well.
    EXPECT_EQ(view->GetTopItem()->GetCaption(), "r3");
    EXPECT_EQ(GetScrollPos(view->GetHandle(), SB_VERT), 3);
    SendMessage(view->GetHandle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    // A page by the bar moves by all the visible rows, whereas the page keys above keep one row in
    // common.
    EXPECT_EQ(view->GetTopItem()->GetIndex(), 3 + visible);
    SendMessage(view->GetHandle(), WM_VSCROLL, SB_BOTTOM, 0);
    // Scrolling stops when the last of the 30 rows is the last whole one in view. With 10 visible
    // rows, for example, the top would be row 20.
    EXPECT_EQ(view->GetTopItem()->GetIndex(), 30 - visible);
    // The high word of wParam carries the thumb's position, which is taken as the index of the top
    // row.
    SendMessage(view->GetHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
    EXPECT_EQ(view->GetTopItem()->GetCaption(), "r5");
    // A click lands on the row shown under the mouse; MakeVisible brings an item back.
    Click(view, RowPoint(7, 40));
    EXPECT_EQ(SelectedCaption(), "r7");
    view->GetItems()->GetItem(0)->MakeVisible();
    EXPECT_EQ(view->GetTopItem()->GetCaption(), "r0");
    // Fewer items again: back to the top and no bar.
    view->GetItems()->BeginUpdate();
    while (view->GetItems()->GetCount() > 2) view->GetItems()->Delete(2);
    // The deletions are wrapped in an update block, so the bar and the top row are checked only
    // after it has ended.
    view->GetItems()->EndUpdate();
    EXPECT_FALSE(barShown());
    EXPECT_EQ(view->GetTopItem()->GetCaption(), "r0");
}

TEST_F(ListViewTest, ColumnsWiderThanTheViewScrollSideways)
{
    MakeReport({"Shop", "Office"});
    view->SetRowSelect(true);
    auto hasBar = [&] { return (GetWindowLong(view->GetHandle(), GWL_STYLE) & WS_HSCROLL) != 0; };
    // The row's left edge in client coordinates starts at 0 and turns negative as the view scrolls
    // right, so it serves as the scroll offset with its sign reversed.
    auto rowLeft = [&] { return view->GetItems()->GetItem(0)->DisplayRect(drBounds).Left; };
    EXPECT_FALSE(hasBar());
    // A wider column makes the columns overrun the view.
    view->GetColumns()->GetItems(2)->SetWidth(200);
    // 100 + 80 + 200 = 380, more than the 300 of the whole view.
    EXPECT_EQ(view->ColumnsWidth(), 380);
    EXPECT_TRUE(hasBar());
    view->SetFocus();
    PressKey(VK_RIGHT);
    // One press of the arrow key scrolls by 10 pixels. The selection does not move sideways in a
    // report.
    EXPECT_EQ(rowLeft(), -10);
    PressKey(VK_LEFT);
    // The second press has nothing left to scroll and must stop at 0 instead of moving the row to
    // the right.
    PressKey(VK_LEFT);
    EXPECT_EQ(rowLeft(), 0);
    SendMessage(view->GetHandle(), WM_HSCROLL, SB_BOTTOM, 0);
    // A negative number: at the far end the right edge of the last column meets the right edge of
    // the client area. The bar's position is the same distance, counted as positive.
    const Integer end = view->GetClientWidth() - 380;
    EXPECT_EQ(rowLeft(), end);
    EXPECT_EQ(GetScrollPos(view->GetHandle(), SB_HORZ), -end);
    // Clicks and the header go with the columns.
    Click(view, RowPoint(1, view->GetClientWidth() - 5));
    // The click was 5 pixels from the right edge, which after scrolling lies in the last column;
    // with RowSelect on, that selects the row.
    EXPECT_EQ(SelectedCaption(), "Office");
    Click(view, RowPoint(0, 0));
    EXPECT_EQ(SelectedCaption(), "Shop");
    // Room enough again: back to the left edge, no bar.
    view->SetWidth(420);
    EXPECT_FALSE(hasBar());
    EXPECT_EQ(rowLeft(), 0);
}

TEST_F(ListViewTest, ReportPaintsTheHeaderCaptionsAndSubItemsInTheirColumns)
{
    MakeReport({"Shop", "Office"});
    // Only the second sub-item goes, so this row keeps its text under "Type" and has none under
    // "Database".
    view->GetItems()->GetItem(1)->GetSubItems()->Delete(1);   // a row without its last text
    view->GetItems()->Add()->SetCaption("Bare");
    const Picture pic = Shown();
    const Integer header = view->HeaderHeight();
    const COLORREF window = ColorToRGB(clWindow);
    const COLORREF face = ColorToRGB(clBtnFace);
    // The header: face-coloured sections with their captions, then the rest of the width.
    EXPECT_EQ(ClientPixel(pic, 60, header / 2), face);
    // The rectangles stay 3 pixels away from the header's top and bottom, so its border lines are
    // not taken for text.
    EXPECT_TRUE(HasInk(pic, Rect(4, 3, 60, header - 3), face));
    EXPECT_TRUE(HasInk(pic, Rect(104, 3, 150, header - 3), face));
    // The sections end at 270; beyond them the header goes on without text.
    EXPECT_FALSE(HasInk(pic, Rect(274, 3, 290, header - 3), face));
    // Rows 1 and 2 have fewer sub-items than columns, and their missing cells must stay blank. The
    // first row also has a cell right of every column, where nothing may be drawn.
    struct Cell {
        Integer row, left, right;
        bool text;
    } cells[] = {
        {0, 0, 100, true}, {0, 100, 180, true}, {0, 180, 270, true}, {0, 270, 290, false},
        {1, 0, 100, true}, {1, 100, 180, true}, {1, 180, 270, false},
        {2, 0, 100, true}, {2, 100, 180, false},
    };
    for (const Cell& c : cells) {
        const TRect row = view->GetItems()->GetItem(c.row)->DisplayRect(drBounds);
        // The cell is drawn in by a pixel on each side, so that ink from its neighbours or its
        // borders does not decide the result.
        EXPECT_EQ(HasInk(pic, Rect(c.left + 1, row.Top + 1, c.right - 1, row.Bottom - 1), window), c.text)
            << "row " << c.row << " at " << c.left;
    }
}

TEST_F(ListViewTest, GridLinesAndTheSelectionOfAWholeRow)
{
    MakeReport({"Shop", "Office"});
    const Integer rowHeight = view->RowHeight();
    // The last pixel line of the first row, which is where its grid line will lie.
    const Integer firstRowBottom = view->HeaderHeight() + rowHeight - 1;
    const COLORREF window = ColorToRGB(clWindow);
    Picture pic = Shown();
    // Both points lie where grid lines will appear, and they must show the plain window colour
    // while the lines are off.
    EXPECT_EQ(ClientPixel(pic, 99, firstRowBottom + 5), window);
    EXPECT_EQ(ClientPixel(pic, 50, firstRowBottom), window);
    view->SetGridLines(true);
    // A column's line takes its last pixel: 99 for the column from 0 to 100, 179 for the one
    // ending at 180. The point three rows below the first row's line belongs to a fourth row,
    // though there are only two items.
    pic = Shown();
    // Rows are ruled across the client width, down past the last item; columns to the bottom.
    for (TPoint p : {Point(99, firstRowBottom + 5), Point(50, firstRowBottom), Point(285, firstRowBottom + 3 * rowHeight),
                     Point(179, view->GetClientHeight() - 2)})
        EXPECT_EQ(ClientPixel(pic, p.X, p.Y), ColorToRGB(clBtnFace)) << p.X << "," << p.Y;

    // The focused selection: the caption's text only, or the whole row.
    view->SetFocus();
    view->SetItemIndex(1);
    const TRect row = view->GetItems()->GetItem(1)->DisplayRect(drBounds);
    // Close to the top of the row, away from the grid line at its bottom.
    const Integer y = row.Top + 2;
    pic = Shown();
    EXPECT_EQ(ClientPixel(pic, 2, y), ColorToRGB(clHighlight));
    // x = 200 is in the third column, so it shows the highlight only when the whole row is
    // selected.
    EXPECT_EQ(ClientPixel(pic, 200, y), window);
    view->SetRowSelect(true);
    pic = Shown();
    EXPECT_EQ(ClientPixel(pic, 200, y), ColorToRGB(clHighlight));
    // Even a whole-row selection ends with the last column at 270, so 280 keeps the window colour.
    EXPECT_EQ(ClientPixel(pic, 280, y), window);
    // Unfocused the selection goes, or stays in the face colour with HideSelection off.
    auto* other = new TEdit(form);
    other->SetParent(form);
    // The edit begins at 320, right of the view's edge at 310, so it takes the focus without
    // covering pixels that are read later.
    other->SetBounds(320, 10, 60, 24);
    other->SetFocus();
    EXPECT_EQ(ClientPixel(Shown(), 200, y), window);
    view->SetHideSelection(false);
    EXPECT_EQ(ClientPixel(Shown(), 200, y), ColorToRGB(clBtnFace));
}

// Icon style over solid 32 x 32 pictures: 0 red, 1 blue.
class ListViewIconsTest : public ListViewTest {
protected:
    // The base goes first because it creates the view that receives the pictures. The view style
    // is not set, so these tests use the one the view starts with.
    void SetUp() override
    {
        ListViewTest::SetUp();
        for (TColor colour : {clRed, clBlue}) {
            TBitmap bitmap;
            bitmap.SetSize(32, 32);
            bitmap.GetCanvas()->GetBrush()->SetColor(colour);
            bitmap.GetCanvas()->FillRect(Rect(0, 0, 32, 32));
            images.Add(&bitmap, nullptr);
        }
        view->SetLargeImages(&images);
    }
    // A member of the derived fixture is destroyed before those of the base, so the platform scope
    // is still there when the pictures go.
    TCustomImageList images{32, 32};
};

TEST_F(ListViewIconsTest, CellsWrapAtTheClientWidthWithCaptionsUnderThePictures)
{
    Fill({"Tabular report", "Columnar report", "Dot matrix", "Label", "Blank"});
    const TSize cell = view->IconCellSize();
    // Only whole cells count; what is left of the client width stays empty at the right.
    const Integer columns = view->GetClientWidth() / cell.cx;
    ASSERT_EQ(view->IconColumns(), columns);
    // With five or more columns all the items would fit in one row, and the wrapping would go
    // untested.
    ASSERT_LT(columns, 5);
    for (Integer i = 0; i < 5; ++i) {
        TListItem* item = view->GetItems()->GetItem(i);
        const TRect bounds = item->DisplayRect(drBounds);
        // Items fill a row from left to right before starting the next. With three columns, item 4
        // is at column 4 % 3 = 1 and row 4 / 3 = 1.
        EXPECT_EQ(bounds.Left, (i % columns) * cell.cx) << i;
        EXPECT_EQ(bounds.Top, (i / columns) * cell.cy) << i;
        const TRect icon = item->DisplayRect(drIcon);
        const TRect label = item->DisplayRect(drLabel);
        EXPECT_EQ(icon.Width(), 32);
        // The picture is centred in its cell, and the label must start below it and end within the
        // cell.
        EXPECT_EQ((icon.Left + icon.Right) / 2, (bounds.Left + bounds.Right) / 2);
        EXPECT_GE(label.Top, icon.Bottom);
        EXPECT_LE(label.Bottom, bounds.Bottom);
        EXPECT_LE(label.Width(), cell.cx);
    }
    // A caption longer than two lines is cut to them with an ellipsis.
    TListItem* longOne = view->GetItems()->GetItem(4);
    // "Blank" fits on one line, so its label gives the height of a line whatever the font.
    const Integer oneLine = longOne->DisplayRect(drLabel).Height();
    longOne->SetCaption("A blank report with a caption far too long for two lines of its cell");
    EXPECT_LE(longOne->DisplayRect(drLabel).Height(), 2 * oneLine);
    // Together with the upper bound this shows that the long caption did grow past one line before
    // it was cut.
    EXPECT_GT(longOne->DisplayRect(drLabel).Height(), oneLine);
    // A wider view takes more cells in a row.
    view->SetWidth(view->GetWidth() + 2 * cell.cx);
    // Adding exactly two cell widths gives two more columns, however much space was left over at
    // the right before.
    EXPECT_EQ(view->IconColumns(), columns + 2);
    // The item at index columns used to start the second row; now it has moved up into the first.
    EXPECT_EQ(view->GetItems()->GetItem(columns)->DisplayRect(drBounds).Top, 0);
}

TEST_F(ListViewIconsTest, PicturesShowAndAClickOnAPictureOrCaptionSelects)
{
    Fill({"Red", "Blue", "None"});
    view->GetItems()->GetItem(0)->SetImageIndex(0);
    view->GetItems()->GetItem(1)->SetImageIndex(1);
    view->GetItems()->GetItem(2)->SetImageIndex(7);   // outside the list: no picture
    const Picture pic = Shown();
    auto iconMiddle = [&](Integer i) { return Middle(view->GetItems()->GetItem(i)->DisplayRect(drIcon)); };
    EXPECT_EQ(ClientPixel(pic, iconMiddle(0).X, iconMiddle(0).Y), ColorToRGB(clRed));
    EXPECT_EQ(ClientPixel(pic, iconMiddle(1).X, iconMiddle(1).Y), ColorToRGB(clBlue));
    // An index without a picture leaves the window's background showing where the picture would
    // be.
    EXPECT_EQ(ClientPixel(pic, iconMiddle(2).X, iconMiddle(2).Y), ColorToRGB(clWindow));

    Click(view, iconMiddle(1));
    EXPECT_EQ(SelectedCaption(), "Blue");
    Click(view, Middle(view->GetItems()->GetItem(0)->DisplayRect(drLabel)));
    EXPECT_EQ(SelectedCaption(), "Red");
    // Beside the picture within the cell, and right of the last cell: nothing.
    const TRect bounds = view->GetItems()->GetItem(0)->DisplayRect(drBounds);
    // The cell is wider than its picture, so a point 2 pixels from the cell's left edge misses it.
    // Red was selected before, so the click must clear the selection.
    Click(view, Point(bounds.Left + 2, bounds.Top + 10));
    EXPECT_EQ(view->GetSelected(), nullptr);
    Click(view, Point(view->GetClientWidth() - 2, 20));
    EXPECT_EQ(view->GetSelected(), nullptr);
}

TEST_F(ListViewIconsTest, KeysMoveAlongAndAcrossRowsAndScroll)
{
    for (Integer i = 0; i < 14; ++i) view->GetItems()->Add()->SetCaption("i" + IntToStr(i));
    // Leaves room for exactly two rows of cells, which the page step and the top rows below depend
    // on.
    view->SetHeight(view->GetHeight() - view->GetClientHeight() + 2 * view->IconCellSize().cy);
    RunUntilIdle();
    const Integer columns = view->IconColumns();
    // The table below is worked out for three columns, so the test stops here if there is another
    // number.
    ASSERT_EQ(columns, 3);   // 300 pixels less the edge and the scroll bar
    view->SetFocus();
    // Fourteen items in three columns make five rows, the last holding 12 and 13. Down goes from 1
    // to 4 and 7; item 7 is in row 2, so row 1 comes to the top. The end key needs row 4 in view,
    // hence row 3 on top. A page up from 10 goes back two rows, 10 - 6 = 4.
    struct Step {
        Word key;
        Integer selected;
        Integer topRow;
    } steps[] = {
        {VK_RIGHT, 0, 0},   // from no selection: the first item
        {VK_RIGHT, 1, 0},
        {VK_DOWN, 4, 0},
        {VK_DOWN, 7, 1},
        {VK_LEFT, 6, 1},
        {VK_END, 13, 3},
        {VK_DOWN, 13, 3},   // no row below: stays
        {VK_UP, 10, 3},
        {VK_PRIOR, 4, 1},   // two rows up
        {VK_HOME, 0, 0},
        {VK_UP, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key);
        PressKey(s.key);
        EXPECT_EQ(view->GetItemIndex(), s.selected);
        // The top item is the first one of the top row: row 3 starts with item 9.
        EXPECT_EQ(view->GetTopItem()->GetIndex(), s.topRow * columns);
    }
    Wheel(view, -120);
    // In the icon style a wheel notch moves one row of cells, so the top goes from item 0 to item
    // 3.
    EXPECT_EQ(view->GetTopItem()->GetIndex(), columns);
}

TEST_F(ListViewTest, HotTrackingMarksTheItemUnderTheMouseAndSelectsItWhenTheMouseRests)
{
    MakeReport({"Shop", "Office"});
    view->SetRowSelect(true);
    MoveTo(view, RowPoint(1, 40));
    EXPECT_EQ(view->GetHotItem(), nullptr);   // off until switched on
    view->SetHotTrack(true);
    // Switching the tracking on marks nothing by itself here; the mouse has to move again, so x
    // goes from 40 to 50.
    MoveTo(view, RowPoint(1, 50));
    EXPECT_EQ(view->GetHotItem(), view->GetItems()->GetItem(1));
    // One step short of the hover time the item is hot but not yet selected.
    Advance(view->GetHoverTime() - 1);
    EXPECT_EQ(view->GetSelected(), nullptr);
    // The hot text is drawn in the hot colour.
    const TRect label = view->GetItems()->GetItem(1)->DisplayRect(drLabel);
    const Picture pic = Shown();
    // HasInk would accept any colour other than the background, so this looks for the hot colour
    // itself and stops at the first match.
    bool hotInk = false;
    for (Integer y = label.Top; y < label.Bottom && !hotInk; ++y)
        for (Integer x = label.Left; x < label.Right && !hotInk; ++x)
            hotInk = ClientPixel(pic, x, y) == ColorToRGB(clHotLight);
    EXPECT_TRUE(hotInk);
    // The last step completes the wait, and the selection follows.
    Advance(1);
    EXPECT_EQ(SelectedCaption(), "Office");
    // Moving on restarts the wait; leaving the view ends the tracking.
    MoveTo(view, RowPoint(0, 50));
    // Half the wait goes by on the first row before the mouse leaves, so no selection is due yet.
    Advance(view->GetHoverTime() / 2);
    // The view ends at 310 across and 210 down, so this point is on the bare form.
    MoveTo(form, Point(380, 250));
    Advance(view->GetHoverTime());
    EXPECT_EQ(view->GetHotItem(), nullptr);
    // A full hover time after leaving, the half-finished wait has not selected Shop.
    EXPECT_EQ(SelectedCaption(), "Office");
}

TEST_F(ListViewTest, PublishedPropertiesSetTheViewByName)
{
    // The view is made from its registered class, without naming a constructor, and then given a
    // parent like any other control.
    TListView* named = static_cast<TListView*>(CreateObject(FindClass("TListView"), form));
    named->SetParent(form);
    // The view style is passed as the name of its value, the others as Booleans. HideSelection is
    // set to false because it is on to begin with, so the check can tell that the setting arrived.
    const std::pair<const char*, Variant> props[] = {
        {"ViewStyle", Variant("vsReport")}, {"GridLines", Variant(true)}, {"RowSelect", Variant(true)},
        {"HotTrack", Variant(true)},        {"ReadOnly", Variant(true)},  {"HideSelection", Variant(false)},
    };
    for (const auto& [name, value] : props) SetPropValue(named, name, value);
    EXPECT_EQ(named->GetViewStyle(), vsReport);
    EXPECT_TRUE(named->GetGridLines() && named->GetRowSelect() && named->GetHotTrack() && named->GetReadOnly());
    EXPECT_FALSE(named->GetHideSelection());
    // Reading by name gives the value's name back, not its number.
    EXPECT_EQ(VarToStr(GetPropValue(named, "ViewStyle")), "vsReport");
}

TEST_F(ListViewTest, PictureOfTheReportStyle)
{
    // The third row mixes Chinese characters with the plain "-1" and "-2" of its sub-items.
    MakeReport({"Shop", "Office", "中文连接"});
    view->SetGridLines(true);
    view->SetRowSelect(true);
    view->SetFocus();
    // Selects the middle row while the view has the focus, so the picture shows the focused
    // highlight with an unselected row above and below.
    view->SetItemIndex(1);
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(view), std::string(TALO_TEST_DATA) + "/pictures/list-view-report.png",
                                 ListViewTextTolerance));
}

TEST_F(ListViewIconsTest, PictureOfTheIconStyle)
{
    Fill({"Tabular report", "Columnar report", "Dot matrix report with a long name", "模板"});
    // The remainder alternates the two pictures: red for items 0 and 2, blue for 1 and 3.
    for (Integer i = 0; i < 4; ++i) view->GetItems()->GetItem(i)->SetImageIndex(i % 2);
    view->SetFocus();
    view->SetItemIndex(1);
    // Pending paints are finished first, so that the picture shows the focus and the selection
    // just set.
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(view), std::string(TALO_TEST_DATA) + "/pictures/list-view-icons.png",
                                 ListViewTextTolerance));
}

} // namespace
