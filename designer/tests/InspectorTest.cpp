// The object inspector's window driven by the test robot on the headless back end: its
// layout, typing values in place with Enter, Esc and the arrow keys, refused texts, the
// row found again, opening sub-rows, the check box beside the splitter, the drop-down
// list, the object list, the event tab, hints for long texts and the picture of it.
#include "designer/tools/rptObjectInspector.h"

#include "SurfaceFixture.h"
#include "designer/editors/rptStdPropEditors.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptPopupForm.h"
#include "report/rptPropertyEditor.h"
#include "report/rptPropertyList.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"

using namespace plat::test;

namespace {

// A shape whose Visible row gets a check box editor and whose TagStr row a list of as
// many values as a test asks for.
class TinspShape : public TrptShapeView {
    TALO_CLASS(TinspShape, TrptShapeView)
public:
    explicit TinspShape(TComponent* AOwner) : TrptShapeView(AOwner) {}
};

// Read by TinspListProperty each time its values are asked for, so a test sets it before opening
// the list. It is global because the registry creates the editors, and the fixture's destructor
// puts it back to zero so that one test's count does not reach the next.
Integer listValues = 0;

// Takes over the TagStr row of TinspShape, giving it a drop-down list whose length a test controls
// through listValues.
class TinspListProperty : public TrptStringProperty {
    TALO_CLASS(TinspListProperty, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {AttrValueList, AttrMultiSelect}; }
    void GetValues() override
    {
        // The base class fills the list first and the numbered values follow. With listValues at 3
        // the rows added are "value 1", "value 2" and "value 3"; at 0 the loop adds nothing.
        TrptStringProperty::GetValues();
        for (Integer i = 1; i <= listValues; ++i) Values.Add(Format("value %d", {i}));
    }
};

void RegisterTestEditors()
{
    // The registry outlives a single test while every fixture calls this function. The initializer
    // of a function-local static runs once, so the editors are registered a single time per
    // process.
    static const bool registered = [] {
        GetPropertyEditorRegistry()->RegisterEditor(nullptr, TinspShape::StaticClass(),
                                                    TrptBooleanProperty::StaticClass(), "Visible");
        GetPropertyEditorRegistry()->RegisterEditor(nullptr, TinspShape::StaticClass(),
                                                    TinspListProperty::StaticClass(), "TagStr");
        return true;
    }();
    (void)registered;
}

TPoint Middle(const TRect& R)
{
    // The division drops the half pixel: a rectangle from 10 to 61 across gives 35, still inside
    // it.
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// Builds a small report (page, master band, two memos and a shape), a designer window over it and
// the inspector owned by that designer. Tests set the selection with Select, reach rows by name
// through RowOf and ClickRow, and then check the report objects and the two event counters.
class Inspector : public testing::Test {
protected:
    explicit Inspector(bool Preview = false)
    {
        // The editors have to be registered before a TinspShape is first inspected, or its Visible
        // and TagStr rows would be built without them.
        RegisterTestEditors();
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        // The memos differ in Left (10 and 30) and share Top 5. Tests compare against these
        // numbers to tell whose value is shown or was written.
        memo1 = Memo("Memo1", 10);
        memo2 = Memo("Memo2", 30);
        shape = new TinspShape(band);
        shape->SetName("Shape1");
        designer = std::make_unique<TtestDesignerWindow>(&report, Preview);
        // Coordinates show as the pixels they are stored in.
        designer->Units = unPixels;
        // The fixture keeps a plain pointer and does not delete the inspector; the designer is
        // passed as its owner.
        inspector = new TrptObjectInspector(designer.get());
        // The two counters let a test tell one change from several, and a choice made by the user
        // from a selection set by the program.
        inspector->OnModify = [this](TObject*) { ++modified; };
        inspector->OnSelectionChanged = [this](TObject*) { ++selectionChanges; };
        // The size matters to the tests: the height decides how many rows fit in the box and so
        // the paging and scrolling, the width how much is left for values beside the splitter.
        inspector->SetBounds(100, 50, 220, 520);
        inspector->Show();
        RunUntilIdle();
        // Away from the start of the clock and from a drop-down closed by an earlier
        // test, where every press would look like the one that closed a drop-down.
        PopupFormCloseTime = 0;
        Advance(1000);
    }
    ~Inspector() override { listValues = 0; }

    TrptMemoView* Memo(const char* Name, Extended Left)
    {
        auto* memo = new TrptMemoView(band);
        memo->SetName(Name);
        memo->SetBounds(Left, 5, 80, 20);
        return memo;
    }
    // Rewrites the designer's own selection list in place and only then calls Inspect, so the list
    // already holds the new objects when the inspector hears of the change. The order given is
    // kept: the first object is the one whose value the tests expect in the editor.
    void Select(std::initializer_list<TrptComponent*> Objects)
    {
        TList* selection = designer->GetSelectedObjects();
        selection->Clear();
        for (TrptComponent* c : Objects) selection->Add(c);
        inspector->Inspect(selection);
        RunUntilIdle();
    }
    // Gives -1 for a name that has no row. Indexes shift when sub-rows open or close or the
    // selection changes, so look a row up again after such a step.
    Integer RowOf(const String& Name) const
    {
        const TrptInspectorRows& rows = inspector->GetRows();
        for (Integer i = 0; i < rows.Count(); ++i)
            if (rows.Name(i) == Name) return i;
        return -1;
    }
    // A point of a row in the paint box.
    TPoint AtRow(Integer Row, Integer X) const { return {X, Row * inspector->GetRowHeight() + inspector->GetRowHeight() / 2}; }
    // Scrolls the row into view (when it is not) and clicks it.
    void ClickRow(const String& Name, Integer X = 20)
    {
        // The name must belong to a row of the current tab. For a missing one RowOf gives -1, and
        // the click would land above the first row.
        ShowRow(RowOf(Name));
        Click(inspector->PB, AtRow(RowOf(Name), X));
    }
    // A row fully in view leaves the scroll position alone; otherwise the row is asked to the top
    // of the box. With rows 20 high, a client height of 200 and position 100, row 14 (280 to 300)
    // stays put, while row 15 (300 to 320) moves the position to 300.
    void ShowRow(Integer Row)
    {
        TControlScrollBar* bar = inspector->Box->GetVertScrollBar();
        const Integer y = Row * inspector->GetRowHeight();
        if (y < bar->GetPosition() || y + inspector->GetRowHeight() > bar->GetPosition() + inspector->Box->GetClientHeight())
            bar->SetPosition(y);
        RunUntilIdle();
    }
    String Selected() const
    {
        // An item index below zero means no row is selected, which is returned as an empty string
        // instead of reading a name at -1.
        const TrptInspectorRows& rows = inspector->GetRows();
        return rows.GetItemIndex() < 0 ? String() : rows.Name(rows.GetItemIndex());
    }
    bool PopupOpen() const { return inspector->GetPopupList() != nullptr; }

    // Members are destroyed in reverse order: the designer goes first, then the report it works
    // on, and the platform last, after the windows that need it. Keep the declarations in this
    // order.
    PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page;
    TrptMasterData* band;
    TrptMemoView* memo1;
    TrptMemoView* memo2;
    TinspShape* shape;
    std::unique_ptr<TtestDesignerWindow> designer;
    TrptObjectInspector* inspector;
    Integer modified = 0;
    Integer selectionChanges = 0;
};

// The same report and inspector, with the designer window created in preview mode.
class PreviewInspector : public Inspector {
protected:
    PreviewInspector() : Inspector(true) {}
};

TEST(InspectorWindow, TheOwnerMustBeADesigner)
{
    PlatformScope platform;
    TForm form(nullptr);
    try {
        new TrptObjectInspector(&form);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The Owner of the object inspector should be TrptCustomDesigner");
    }
    // The constructor threw, so the form must not keep an entry for the object that was never
    // completed.
    EXPECT_EQ(form.GetComponentCount(), 0);
}

TEST_F(Inspector, LayoutAndTexts)
{
    EXPECT_EQ(inspector->GetCaption(), "对象查看器");
    EXPECT_EQ(inspector->TabControl->GetTabs()->GetStrings(0), "属性");
    EXPECT_EQ(inspector->TabControl->GetTabs()->GetStrings(1), "事件");
    EXPECT_EQ(inspector->TabControl->GetTabIndex(), 0);
    EXPECT_EQ(inspector->TabControl->GetTop(), inspector->ObjectsCB->GetTop() + inspector->ObjectsCB->GetHeight() + 4);
    EXPECT_EQ(inspector->TabControl->GetHeight(), 22);
    // The panel starts 2 pixels above the lower edge of the tabs, so the two overlap: 20 pixels
    // below the top of a tab control 22 high.
    EXPECT_EQ(inspector->BackPanel->GetTop(), inspector->TabControl->GetTop() + 22 - 2);
    EXPECT_EQ(inspector->HintPanel->GetHeight(), 65);
    EXPECT_EQ(inspector->ObjectsCB->GetItemHeight(), 15);
    // TextHeight measures with the canvas's current font, so the canvas first takes the window's
    // font; otherwise the expected row height could come from another one.
    inspector->GetCanvas()->GetFont()->Assign(inspector->GetFont());
    EXPECT_EQ(inspector->GetRowHeight(), inspector->GetCanvas()->TextHeight("Wg") + 3);
    EXPECT_EQ(inspector->GetItemIndex(), -1);
    inspector->SetHintPanelHeight(80);
    EXPECT_EQ(inspector->GetHintPanelHeight(), 80);
}

TEST_F(Inspector, NothingSelectedNothingToEdit)
{
    Select({});
    EXPECT_FALSE(inspector->Edit1->GetVisible());
    EXPECT_FALSE(inspector->EditPanel->GetVisible());
    EXPECT_FALSE(inspector->ComboPanel->GetVisible());
    EXPECT_EQ(inspector->PropL->GetCaption(), "");
    EXPECT_EQ(inspector->DescrL->GetCaption(), "");
    // With no rows, neither a click nor an arrow key may select anything or report a change.
    Click(inspector->PB, {20, 5});
    PressKeys("Down");
    EXPECT_EQ(inspector->GetItemIndex(), -1);
    EXPECT_EQ(modified, 0);
}

TEST_F(Inspector, ATextTypedOverTheValueOfTwoObjectsMovesBoth)
{
    // memo2 comes first, so the editor shows its Left, 30, and not memo1's 10.
    Select({memo2, memo1});
    ClickRow("Left");
    EXPECT_EQ(Selected(), "Left");
    EXPECT_TRUE(inspector->Edit1->Focused());
    EXPECT_EQ(inspector->Edit1->GetText(), "30");
    EXPECT_EQ(inspector->PropL->GetCaption(), "Left");
    EXPECT_EQ(inspector->DescrL->GetCaption(), "对象的左边位置。");
    // No text is deleted beforehand: the click on the row leaves the value selected, so typing
    // replaces it. Enter writes to both memos but reports one modification, and selects the text
    // again for the next typing.
    TypeText("55");
    PressKeys("Enter");
    EXPECT_EQ(memo1->GetLeft(), 55);
    EXPECT_EQ(memo2->GetLeft(), 55);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(inspector->Edit1->GetSelText(), "55");
}

TEST_F(Inspector, ARefusedTextIsReportedAndTheValueComesBack)
{
    Select({memo1});
    ClickRow("Left");
    TypeText("12x");
    // The answer is set up before Enter because the error box comes up while that key is being
    // handled.
    AnswerNextDialog(mrOk);
    PressKeys("Enter");
    const std::vector<MessageBoxRecord> boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, GetResources()->Get("mbError"));
    EXPECT_EQ(boxes[0].text, "Left: \"12x\" 不是有效的数字");
    // The refused text is dropped and the editor goes back to the stored value; since nothing was
    // written, no modification is counted.
    EXPECT_EQ(inspector->Edit1->GetText(), "10");
    EXPECT_EQ(memo1->GetLeft(), 10);
    EXPECT_EQ(modified, 0);
}

TEST_F(Inspector, KeysMoveBetweenRowsAndEscThrowsTheTypingAway)
{
    Select({memo1});
    ClickRow("Left");
    TypeText("99");
    PressKeys("Esc");
    EXPECT_EQ(inspector->Edit1->GetText(), "10");
    // Leaving the row would write a changed text, so Left still being 10 after this move shows
    // that Esc really discarded the 99.
    PressKeys("Down");
    EXPECT_EQ(inspector->GetItemIndex(), RowOf("Left") + 1);
    EXPECT_EQ(memo1->GetLeft(), 10);
    PressKeys("Up");
    PressKeys("Up");
    EXPECT_EQ(inspector->GetItemIndex(), RowOf("Left") - 1);
    // A changed text is written when another row is chosen.
    ClickRow("Top");
    TypeText("40");
    PressKeys("Down");
    EXPECT_EQ(memo1->GetTop(), 40);
    EXPECT_EQ(inspector->GetItemIndex(), RowOf("Top") + 1);
    ClickRow("Left");
    // A page is the number of whole rows in the box's height, and paging stops at the first and
    // last row. With 40 rows, a page of 16 and Left at row 20, PageUp goes to 4 and the four
    // PageDowns to 20, 36, 39 and 39.
    const Integer page = inspector->Box->GetHeight() / inspector->GetRowHeight();
    PressKeys("PageUp");
    EXPECT_EQ(inspector->GetItemIndex(), std::max(0, RowOf("Left") - page));
    PressKeys("PageDown");
    PressKeys("PageDown");
    PressKeys("PageDown");
    PressKeys("PageDown");
    EXPECT_EQ(inspector->GetItemIndex(), inspector->GetRows().Count() - 1);
    PressKeys("Up");
    EXPECT_EQ(inspector->GetItemIndex(), inspector->GetRows().Count() - 2);
}

TEST_F(Inspector, ATextIsWrittenWhenTheWindowLosesTheFocusUnlessLocked)
{
    Select({memo1});
    ClickRow("Top");
    TypeText("40");
    // While locked, losing the focus to another window must not write the 40, so Top keeps its 5.
    // The typed text stays in the editor, and the same loss of focus after Unlock writes it.
    inspector->Lock();
    TForm other(nullptr);
    other.Show();
    RunUntilIdle();
    EXPECT_EQ(memo1->GetTop(), 5);
    inspector->Unlock();
    // The editor needs the focus back first, as the write is triggered by losing it.
    inspector->SetFocus();
    inspector->Edit1->SetFocus();
    RunUntilIdle();
    other.SetFocus();
    RunUntilIdle();
    EXPECT_EQ(memo1->GetTop(), 40);
    EXPECT_EQ(modified, 1);
}

// The designer changes its selection list and inspects it again: a text typed for the
// objects before is written to them, not to the objects selected now, unless the
// inspector is locked (the designer resetting its selection).
TEST_F(Inspector, ATextTypedGoesToItsObjectsWhenTheSelectionChanges)
{
    // Inspect runs when the shared list already names memo2, so the inspector has to remember on
    // its own that the 44 was typed for memo1.
    Select({memo1});
    ClickRow("Left");
    TypeText("44");
    Select({memo2});
    EXPECT_EQ(memo1->GetLeft(), 44);
    EXPECT_EQ(memo2->GetLeft(), 30);
    EXPECT_EQ(inspector->Edit1->GetText(), "30");
    EXPECT_EQ(modified, 1);

    ClickRow("Left");
    TypeText("77");
    // Under the lock the 77 is dropped: it reaches neither memo2, for which it was typed, nor
    // memo1, which is selected next, and the count stays at 1.
    inspector->Lock();
    Select({memo1});
    inspector->Unlock();
    EXPECT_EQ(memo1->GetLeft(), 44);
    EXPECT_EQ(memo2->GetLeft(), 30);
    EXPECT_EQ(modified, 1);
}

TEST_F(Inspector, TheLastPropertyIsSelectedAgain)
{
    Select({memo1});
    ClickRow("Font");
    Select({band});
    EXPECT_EQ(Selected(), "Font");
    Select({shape});
    // The shape offers no Font row, so the first row is chosen instead. That fallback does not
    // replace the remembered name: memo2, inspected next, gets Font again.
    EXPECT_EQ(inspector->GetItemIndex(), 0);
    Select({memo2});
    EXPECT_EQ(Selected(), "Font");
}

TEST_F(Inspector, SubRowsOpenOnTheBoxOrByDoubleClick)
{
    Select({memo1});
    const Integer count = inspector->GetRows().Count();
    const Integer font = RowOf("Font");
    // An X of 5 hits the box that opens the row, while 40, used further down, lies on the name,
    // where it takes a double-click to open or close.
    ClickRow("Font", 5);
    EXPECT_GT(inspector->GetRows().Count(), count);
    EXPECT_EQ(inspector->RowPanel->GetHeight(), inspector->GetRows().Count() * inspector->GetRowHeight());
    // The double-click after a press on the box does not close it again.
    ShowRow(font);
    DoubleClick(inspector->PB, AtRow(font, 5));
    EXPECT_GT(inspector->GetRows().Count(), count);
    // Moves the clock on so that the next double-click is not taken together with the presses
    // before it.
    Advance(1000);
    DoubleClick(inspector->PB, AtRow(font, 40));
    EXPECT_EQ(inspector->GetRows().Count(), count);
    Advance(1000);
    DoubleClick(inspector->PB, AtRow(font, 40));
    EXPECT_GT(inspector->GetRows().Count(), count);
}

TEST_F(Inspector, TheCheckBoxBesideTheSplitterFlipsWithoutSelecting)
{
    Select({shape});
    ClickRow("Left");
    // Five pixels right of the splitter is where the check box of a Boolean row sits. The same X
    // on Top, which has no check box, selects the row as usual and changes nothing.
    const Integer x = inspector->GetSplitterPos() + 5;
    ClickRow("Visible", x);
    EXPECT_FALSE(shape->GetVisible());
    EXPECT_EQ(Selected(), "Left");
    EXPECT_EQ(modified, 1);
    Advance(1000);
    ClickRow("Top", x);
    EXPECT_EQ(Selected(), "Top");
    EXPECT_EQ(modified, 1);
}

TEST_F(Inspector, TheDropDownListShowsUpToEightRows)
{
    Select({shape});
    const Integer rh = inspector->GetRowHeight();
    struct Case {
        Integer values;
        bool opens;
        Integer height;
    };
    // Eight values just fit, nine keep the height of eight rows and have to scroll, and none opens
    // no list. With rows 18 high the popup is 8 * 18 + 2 = 146 pixels.
    const Case cases[] = {{8, true, 8 * rh + 2}, {9, true, 8 * rh + 2}, {0, false, 0}};
    for (const Case& c : cases) {
        listValues = c.values;
        ClickRow("TagStr");
        ASSERT_TRUE(inspector->ComboPanel->GetVisible());
        Click(inspector->ComboBtn);
        ASSERT_EQ(PopupOpen(), c.opens) << c.values;
        if (!c.opens) continue;
        TListBox* list = inspector->GetPopupList();
        EXPECT_EQ(list->GetItems()->GetCount(), c.values);
        EXPECT_EQ(list->GetParent()->GetHeight(), c.height);
        // A press outside the list closes it. The clock then moves on so that the next case's
        // press on the button is not mistaken for the one that closed the list.
        Click(inspector->PB, AtRow(0, 20));
        Advance(1000);
        EXPECT_FALSE(PopupOpen());
    }
}

TEST_F(Inspector, AValuePickedFromTheListIsWritten)
{
    Select({shape});
    listValues = 3;
    ClickRow("TagStr");
    Click(inspector->ComboBtn);
    ASSERT_TRUE(PopupOpen());
    TListBox* list = inspector->GetPopupList();
    // One row height plus 3 pixels down falls inside the second row, hence "value 2".
    Click(list, {10, inspector->GetRowHeight() + 3});
    EXPECT_EQ(shape->GetTagStr(), "value 2");
    EXPECT_EQ(inspector->Edit1->GetText(), "value 2");
    EXPECT_EQ(modified, 1);
    RunUntilIdle();
    EXPECT_FALSE(PopupOpen());
}

TEST_F(Inspector, PressingTheButtonOfAnOpenListClosesItForGood)
{
    Select({shape});
    listValues = 3;
    ClickRow("TagStr");
    Click(inspector->ComboBtn);
    ASSERT_TRUE(PopupOpen());
    // The press itself takes the focus from the list and closes it, so without a check on how
    // recently it closed, the same click would open it again at once.
    Click(inspector->ComboBtn);
    EXPECT_FALSE(PopupOpen());
    EXPECT_TRUE(inspector->Edit1->Focused());
    // Later the button opens it again.
    Advance(200);
    Click(inspector->ComboBtn);
    EXPECT_TRUE(PopupOpen());
}

TEST_F(Inspector, ChoosingFromTheObjectListSelectsThatObjectAlone)
{
    designer->GetObjects()->Clear();
    // Added out of order on purpose: the combo box is expected to sort by name, giving
    // MasterData1, Memo1, Memo2 and Shape1.
    for (TrptComponent* c : {static_cast<TrptComponent*>(shape), static_cast<TrptComponent*>(memo2),
                             static_cast<TrptComponent*>(memo1), static_cast<TrptComponent*>(band)})
        designer->GetObjects()->Add(c);
    inspector->SetObjects(designer->GetObjects());
    TStrings* items = inspector->ObjectsCB->GetItems();
    EXPECT_EQ(items->GetStrings(0), "MasterData1: TrptMasterData");
    EXPECT_EQ(items->GetStrings(1), "Memo1: TrptMemoView");
    EXPECT_EQ(items->GetStrings(3), "Shape1: TinspShape");
    Select({memo1, memo2});
    // Several selected objects have no single entry to show, so the combo box has no selection.
    EXPECT_EQ(inspector->ObjectsCB->GetItemIndex(), -1);
    Select({memo1});
    EXPECT_EQ(inspector->ObjectsCB->GetItemIndex(), 1);
    // Selections made by the designer do not raise OnSelectionChanged; the event is for choices
    // made in the combo box.
    EXPECT_EQ(selectionChanges, 0);

    inspector->ObjectsCB->SetFocus();
    // Down goes from Memo1 at index 1 to Memo2 at index 2. The inspector then replaces the
    // contents of the designer's selection list itself and shows the rows of the new object.
    PressKeys("Down");
    EXPECT_EQ(selectionChanges, 1);
    ASSERT_EQ(designer->GetSelectedObjects()->Count(), 1);
    EXPECT_EQ(designer->GetSelectedObjects()->Get(0), memo2);
    EXPECT_EQ(inspector->GetRows().Value(RowOf("Left")), "30");
}

TEST_F(Inspector, ARenamedObjectIsRenamedInTheObjectList)
{
    designer->GetObjects()->Add(memo1);
    inspector->SetObjects(designer->GetObjects());
    Select({memo1});
    ClickRow("Name");
    TypeText("Total");
    PressKeys("Enter");
    EXPECT_EQ(memo1->GetName(), "Total");
    // Writing Name through the inspector must also refresh the entry in the combo box, whose text
    // was built from the old name.
    EXPECT_EQ(inspector->ObjectsCB->GetText(), "Total: TrptMemoView");
}

TEST_F(Inspector, EventsOnTheirOwnTab)
{
    Select({memo1});
    Click(inspector->TabControl, Middle(inspector->TabControl->TabRect(1)));
    EXPECT_EQ(inspector->TabControl->GetTabIndex(), 1);
    EXPECT_EQ(inspector->GetRows().Name(0), "OnAfterData");
    Click(inspector->TabControl, Middle(inspector->TabControl->TabRect(0)));
    EXPECT_EQ(inspector->GetRows().GetTab(), 0);
}

TEST_F(PreviewInspector, APreparedPageHasNoEventTab)
{
    Select({memo1});
    // The click on the second tab is turned back: the tab control returns to index 0 and the rows
    // stay on the properties.
    Click(inspector->TabControl, Middle(inspector->TabControl->TabRect(1)));
    EXPECT_EQ(inspector->TabControl->GetTabIndex(), 0);
    EXPECT_EQ(inspector->GetRows().GetTab(), 0);
}

TEST_F(Inspector, LongTextsShowInAHint)
{
    Select({band});
    // Selects Left now, because the last check needs it to be the selected row.
    ClickRow("Left");
    const Integer row = RowOf("PrintChildIfInvisible");
    ASSERT_NE(row, -1);
    ShowRow(row);
    MoveTo(inspector->PB, AtRow(row, 20));
    // The hint's window handle exists only while a hint is showing, so an allocated handle stands
    // for a visible hint in the checks here.
    ASSERT_TRUE(inspector->HintWindow->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(inspector->HintWindow->GetHandle()));
    EXPECT_EQ(inspector->HintWindow->GetText(), "PrintChildIfInvisible");
    // A short name has none, nor has the selected row's value.
    ShowRow(RowOf("Top"));
    MoveTo(inspector->PB, AtRow(RowOf("Top"), 20));
    EXPECT_FALSE(inspector->HintWindow->HandleAllocated());
    // At 180 in a window 220 wide, less than 40 pixels remain for values, and X 190 points into
    // that narrow column.
    inspector->SetSplitterPos(180);
    ShowRow(RowOf("Left"));
    MoveTo(inspector->PB, AtRow(RowOf("Left"), 190));
    EXPECT_FALSE(inspector->HintWindow->HandleAllocated());
}

// Rows are painted as the box shows them: at the top, in the middle and at the end of a
// list longer than the box, every row in view has its name written in its cell.
TEST_F(Inspector, EveryRowScrolledIntoViewIsPainted)
{
    Select({memo1});
    const Integer rows = inspector->GetRows().Count(), height = inspector->GetRowHeight();
    TControlScrollBar* bar = inspector->Box->GetVertScrollBar();
    const Integer shown = inspector->Box->GetClientHeight() / height;
    // With more than two boxes full of rows, the start, middle and end positions show different
    // parts of the list.
    ASSERT_GT(rows, 2 * shown);
    // The last position, the full height of all rows, lies beyond the farthest the box can scroll,
    // so the bar has to stop at the end.
    for (Integer position : {0, rows * height / 2, rows * height}) {
        bar->SetPosition(position);
        RunUntilIdle();
        const Picture box = SnapshotWindow(inspector->Box->GetHandle());
        // The picture starts at the window's outer corner while row positions are taken in screen
        // coordinates, so the frame's Left and Top are subtracted before a pixel is read.
        RECT frame;
        GetWindowRect(inspector->Box->GetHandle(), &frame);
        const TPoint client = inspector->Box->ClientToScreen({0, 0});
        Integer checked = 0;
        for (Integer row = 0; row < rows; ++row) {
            const Integer y = inspector->PB->ClientToScreen({0, row * height}).Y;
            // Rows cut off by the upper or lower edge are skipped, as their text may lie outside
            // the view.
            if (y < client.Y || y + height > client.Y + inspector->Box->GetClientHeight()) continue;
            SCOPED_TRACE(inspector->GetRows().Name(row));
            bool ink = false;
            // Looks for one dark pixel in the name cell, leaving out the row's last line, the
            // first 14 pixels and the strip by the splitter. Dark means that the three colour
            // channels add up to less than 384: black gives 0, a light grey of 192 each gives 576
            // and does not count.
            for (Integer py = y - frame.Top; py < y - frame.Top + height - 1 && !ink; ++py)
                for (Integer px = client.X - frame.Left + 14; px < client.X - frame.Left + inspector->GetSplitterPos() - 2; ++px)
                    if (const uint32_t c = box.At(px, py); (c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF) < 0x180) {
                        ink = true;
                        break;
                    }
            EXPECT_TRUE(ink);
            ++checked;
        }
        // Guards against a loop that checked nothing. A position inside a row costs one whole row:
        // with a client height of 200 and rows of 18, 11 fit when aligned, but 10 when scrolled 9
        // pixels into a row.
        EXPECT_GE(checked, shown - 1) << position;
    }
}

TEST_F(Inspector, Picture)
{
    Select({memo1});
    // Opening Font and then selecting Left puts sub-rows and an active editor into the same
    // picture.
    ClickRow("Font", 5);
    ClickRow("Left");
    RunUntilIdle();
    EXPECT_TRUE(MatchesReference(Snapshot(inspector), std::string(TALO_TEST_DATA) + "/inspector.png",
                                 CompareOptions{16, {}, 60}));
}

} // namespace
