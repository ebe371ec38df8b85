// The mouse: right clicks, cell and spin buttons with the repeat on the virtual clock,
// heading buttons, the cursor by position, the grid menu, and releases that end badly.
#include "grid/control/tests/GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDDefLinks.h"

#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/stdctrls/Menus.h"

#include <gtest/gtest.h>

using namespace gctest;
using plat::test::Picture;

namespace {

// Gives the centre of a cell in the grid's client coordinates. Click and DoubleClick take such a
// point together with the grid, while MouseDown, MoveMouse and MouseUp take a screen point, so the
// callers pass the result through OnScreen for those. Column 0 is the row bar and row 0 the
// heading.
TPoint CellPoint(TgdBaseGrid* g, Integer col, Integer row)
{
    TRect r = g->CellRect(col, row);
    // Integer division rounds the half down: a cell from 60 to 125 gives 60 + 65 / 2 = 92.
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// A point on the current cell's button: the upper (lower) half of a spin button.
TPoint ButtonPoint(TgdBaseGrid* g, Integer col, Integer row, bool upper = true)
{
    TgdCellDrawRecord cell;
    // The button's place is read from the draw record rather than worked out from the cell, so the
    // point follows the layout the grid has at the time of the call.
    g->BuildDrawRecord(col, row, cell, true);
    TRect r = cell.ButtonRect;
    // Both points keep one pixel away from the rectangle's rim. Bottom lies just past the last
    // pixel row, so for a button from 20 to 40 the upper point is at 21 and the lower at 38.
    return {r.Left + r.Width() / 2, upper ? r.Top + 1 : r.Bottom - 2};
}

// Logs the grid's heading-button events as "down 2", "up 2" and "click 2".
void LogHeadingEvents(TgdBaseGrid* g, std::vector<String>& log)
{
    // The three handlers write to one vector, so a test compares the order of the events across
    // kinds and not just how often each came.
    g->OnHeadingDown = [&log](TObject*, Integer col) { log.push_back(Format("down %d", {col})); };
    g->OnHeadingUp = [&log](TObject*, Integer col) { log.push_back(Format("up %d", {col})); };
    g->OnHeadingClick = [&log](TObject*, Integer col) { log.push_back(Format("click %d", {col})); };
}

} // namespace

// The two clicks differ in whether the row under the pointer is selected. Outside the selection a
// right click drops it and moves the current cell; inside it both stay as they were.
TEST(GDGridMouse, ARightClickMovesToAnUnselectedCellOnly)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetRows(6);
    g->SetRowSelected(4, true);
    plat::test::Click(g, CellPoint(g, 3, 2), mbRight);
    EXPECT_EQ(g->GetCurrentDataCol(), 3);
    EXPECT_EQ(g->GetCurrentDataRow(), 2);
    // Kind 0 shows that the selection of row 4 went away with the move to row 2.
    EXPECT_EQ(g->GetSelectionKind(), 0);
    // The first click dropped the selection, so it is made again. The current cell is still (3,
    // 2), which differs from the next click's (2, 4) in both column and row, so a wrong move would
    // show in either check.
    g->SetRowSelected(4, true);
    plat::test::Click(g, CellPoint(g, 2, 4), mbRight);
    EXPECT_EQ(g->GetCurrentDataCol(), 3);
    EXPECT_EQ(g->GetCurrentDataRow(), 2);
    EXPECT_TRUE(g->GetRowSelected(4));
}

// Follows one press on the upper half through its whole life on the virtual clock. A first repeat
// event comes with the press itself, the next after a start delay of 500, the later ones every 80.
// The number after "repeat" is the count, the last one the button, 1 for the upper half.
TEST(GDGridMouse, ASpinButtonRepeatsWhileHeldOnItsHalf)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    // The spin has to find a number in the cell and leave the new one there, so that the press can
    // be checked by reading the value back.
    g->SetStoreData(true);
    g->GetCol(Variant(Integer(2)))->SetButtonType(btVertSpin);
    g->WriteCellValue(2, 1, Variant("5"));
    g->MoveCurrentToData(2, 1);
    g->SetFocus();
    f.Painted();
    std::vector<String> log;
    g->OnSpinButtonDown = [&](TObject*, Integer, Integer, Integer b) { log.push_back(Format("down %d", {b})); };
    g->OnSpinRepeat = [&](TObject*, Integer, Integer, Integer count, Integer b) {
        log.push_back(Format("repeat %d %d", {count, b}));
    };
    g->OnSpinButtonClick = [&](TObject*, Integer, Integer, Integer b) { log.push_back(Format("click %d", {b})); };
    g->OnSpinButtonUp = [&](TObject*, Integer, Integer, Integer b) { log.push_back(Format("up %d", {b})); };

    TPoint on = OnScreen(g, ButtonPoint(g, 2, 1));
    TgdCellDrawRecord cell;
    g->BuildDrawRecord(2, 1, cell, true);
    TRect halves[2];
    // Splits the button's area into its upper half at index 0 and its lower half at index 1.
    g->SpinButtonParts(cell, g->GetButtonObject(2, btVertSpin), halves);
    // One point on the left edge of each half, where a pressed half shows the shadow colour.
    // Comparing both tells a pressed half from a button pressed as a whole.
    TPoint upperEdge{halves[0].Left, halves[0].Top + 1}, lowerEdge{halves[1].Left, halves[1].Top + 1};
    plat::test::MouseDown(on);
    // The first repeat needs no time to pass: it follows the down event at once with count 1, and
    // it has already stepped the value from 5 to 6.
    EXPECT_EQ(log, (std::vector<String>{"down 1", "repeat 1 1"}));
    // The upper half is drawn pressed, the lower one is not.
    Picture held = f.Snap();
    EXPECT_EQ(held.At(upperEdge.X, upperEdge.Y), Rgb(clBtnShadow));
    EXPECT_NE(held.At(lowerEdge.X, lowerEdge.Y), Rgb(clBtnShadow));
    EXPECT_EQ(g->ReadCellValue(2, 1).AsString(), "6");
    // One short of the start delay, so nothing may have been added. The next step of 1 reaches 500
    // and brings count 2, and the 160 after it holds two periods of 80, which bring counts 3 and
    // 4.
    plat::test::Advance(499);
    EXPECT_EQ(log.size(), 2u);
    plat::test::Advance(1);
    plat::test::Advance(160);
    EXPECT_EQ(log, (std::vector<String>{"down 1", "repeat 1 1", "repeat 2 1", "repeat 3 1", "repeat 4 1"}));
    // Off the button the repeat stops; on the other half it does not come back.
    log.clear();
    plat::test::MoveMouse(OnScreen(g, CellPoint(g, 3, 2)));
    // The button is still held here, yet it must no longer look pressed once the pointer is off
    // it.
    EXPECT_NE(f.Snap().At(upperEdge.X, upperEdge.Y), Rgb(clBtnShadow));
    plat::test::Advance(1000);
    // The hold belongs to the half that was pressed. Resting on the lower half neither resumes the
    // repeat of button 1 nor starts one for button 2.
    plat::test::MoveMouse(OnScreen(g, ButtonPoint(g, 2, 1, false)));
    plat::test::Advance(1000);
    EXPECT_TRUE(log.empty());
    // Back on the same half it starts over, at the repeat pace since repeats had come.
    plat::test::MoveMouse(on);
    // The count begins at 1 again although four repeats came before the pointer left, so a handler
    // sees a fresh run.
    plat::test::Advance(80);
    EXPECT_EQ(log, (std::vector<String>{"repeat 1 1"}));
    plat::test::Advance(80);
    EXPECT_EQ(log, (std::vector<String>{"repeat 1 1", "repeat 2 1"}));
    log.clear();
    plat::test::MouseUp(on);
    // For a cell's button the click comes before the up event; a heading button reports them the
    // other way round.
    EXPECT_EQ(log, (std::vector<String>{"click 1", "up 1"}));
    EXPECT_EQ(g->GetMouseStatus(), msNone);
    // A wait longer than both the start delay and the pace shows that the release stopped the
    // timer: the log stays at its two entries.
    plat::test::Advance(1000);
    EXPECT_EQ(log.size(), 2u);
    // Left and found again before the first repeat, it waits the start delay once more.
    log.clear();
    // In this second press just the repeat that came with the press itself has been seen when the
    // pointer leaves. That one does not count as repeating, so the full 500 applies on return and
    // not 80.
    plat::test::MouseDown(on);
    plat::test::MoveMouse(OnScreen(g, CellPoint(g, 3, 2)));
    plat::test::MoveMouse(on);
    plat::test::Advance(499);
    EXPECT_EQ(log, (std::vector<String>{"down 1", "repeat 1 1"}));
    plat::test::Advance(1);
    // The second "repeat 1 1" is the restarted run: coming back set the count to 1 again instead
    // of going on with 2.
    EXPECT_EQ(log, (std::vector<String>{"down 1", "repeat 1 1", "repeat 1 1"}));
    plat::test::MouseUp(on);
}

// The press is made on the button of cell (2, 1) and the release either there or in cell (3, 3).
// Down and up come in each case; the click depends on the button type of the column released on.
TEST(GDGridMouse, AButtonReleasedElsewhereClicksOnlyOverADropDownCell)
{
    struct Case {
        const char* name;
        // The type given to column 3, which matters when the release happens there.
        TgdButtonType releaseCellType;
        bool onButton;
        std::vector<String> events;
    } cases[] = {
        {"released on the button", btNone, true, {"down", "click", "up"}},
        {"released outside it", btNone, false, {"down", "up"}},
        {"released on a combo cell", btCombo, false, {"down", "click", "up"}},
        {"released on a date-time cell", btDateTimeDropDown, false, {"down", "click", "up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        g->GetCol(Variant(Integer(3)))->SetButtonType(c.releaseCellType);
        g->MoveCurrentToData(2, 1);
        g->SetFocus();
        f.Painted();
        std::vector<String> log;
        // Events must name the column that was pressed, even when the release lies in column 3;
        // another column is logged as "?" and fails the comparison.
        g->OnButtonDown = [&](TObject*, Integer col, Integer) { log.push_back(col == 2 ? "down" : "?"); };
        g->OnButtonClick = [&](TObject*, Integer col, Integer) { log.push_back(col == 2 ? "click" : "?"); };
        g->OnButtonUp = [&](TObject*, Integer col, Integer) { log.push_back(col == 2 ? "up" : "?"); };
        TPoint press = OnScreen(g, ButtonPoint(g, 2, 1));
        TgdCellDrawRecord cell;
        g->BuildDrawRecord(2, 1, cell, true);
        // A point of the button's left edge: sunken while held down.
        TPoint edge{cell.ButtonRect.Left + 1, cell.ButtonRect.Top + 2};
        // Checked before the press so that the shadow found afterwards can be put down to the
        // press.
        EXPECT_NE(f.Snap().At(edge.X, edge.Y), Rgb(clBtnShadow));
        plat::test::MouseDown(press);
        EXPECT_EQ(f.Snap().At(edge.X, edge.Y), Rgb(clBtnShadow));
        TPoint release = c.onButton ? press : OnScreen(g, CellPoint(g, 3, 3));
        // The pointer is moved before the release, so the grid has seen it leave the button by the
        // time the button comes up.
        plat::test::MoveMouse(release);
        plat::test::MouseUp(release);
        EXPECT_EQ(log, c.events);
    }
}

// Runs one press on the heading of column 2 twice, released on it and released on a cell below,
// and checks events, mouse status and drawn look at each step.
TEST(GDGridMouse, AHeadingButtonClicksOnlyWhenReleasedOnIt)
{
    for (bool releaseOn : {true, false}) {
        SCOPED_TRACE(releaseOn);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetHeadingButton(hbButton);
        f.Painted();
        std::vector<String> log;
        LogHeadingEvents(g, log);
        TRect heading = g->CellRect(2, 0);
        TPoint press = OnScreen(g, {heading.Left + heading.Width() / 2, heading.Top + 5});
        TgdCellDrawRecord cell;
        // Taken before the press, as the raised state to compare with: the button's rectangle
        // changes while it is held.
        g->BuildDrawRecord(2, 0, cell, true);
        // A point of the button's left edge: raised, sunken while held down on it (black
        // with the shadow inside).
        TPoint edge{cell.ButtonRect.Left, cell.ButtonRect.Top + 2};
        EXPECT_EQ(f.Snap().At(edge.X, edge.Y), Rgb(clBtnHighlight));
        plat::test::MouseDown(press);
        EXPECT_EQ(log, std::vector<String>{"down 2"});
        EXPECT_EQ(g->GetMouseStatus(), msHeadingButton);
        EXPECT_EQ(f.Snap().At(edge.X, edge.Y), Rgb(clBlack));
        EXPECT_EQ(f.Snap().At(edge.X + 1, edge.Y), Rgb(clBtnShadow));
        // Held down, the button's area is a pixel wider and a pixel lower.
        TgdCellDrawRecord held;
        g->BuildDrawRecord(2, 0, held, true);
        EXPECT_EQ(held.ButtonRect, (TRect{cell.ButtonRect.Left, cell.ButtonRect.Top, cell.ButtonRect.Right + 1,
                                          cell.ButtonRect.Bottom + 1}));
        TPoint release = releaseOn ? press : OnScreen(g, CellPoint(g, 2, 2));
        plat::test::MoveMouse(release);
        // Still held at this point. Moving off the heading raises the button at once, and the
        // release then finds it already up.
        EXPECT_EQ(f.Snap().At(edge.X, edge.Y), Rgb(releaseOn ? clBlack : clBtnHighlight));
        plat::test::MouseUp(release);
        // Up comes first and the click follows it, and just for a release on the heading.
        std::vector<String> expected{"down 2", "up 2"};
        if (releaseOn)
            expected.push_back("click 2");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
        EXPECT_EQ(f.Snap().At(edge.X, edge.Y), Rgb(clBtnHighlight));
        // Pressing a heading is not a move: the current cell stays in column 1 although column 2
        // was pressed.
        EXPECT_EQ(g->GetCurrentDataCol(), 1);
    }
}

// Asks the grid directly which cursor belongs to a point, without moving the pointer. Each case
// gets a new grid, so one case's settings cannot reach the next.
TEST(GDGridMouse, TheCursorByPosition)
{
    using Setup = std::function<void(TgdGrid*)>;
    // An empty setUp leaves the grid at its defaults. The point is a function because it depends
    // on the layout, which is known just after the setup and the painting.
    struct Case {
        const char* name;
        Setup setUp;
        std::function<TPoint(TgdGrid*)> at;
        TCursor cursor;
    } cases[] = {
        {"a column border on the heading", nullptr,
         [](TgdGrid* g) { return TPoint{g->CellRect(2, 0).Right - 1, 5}; }, crHSplit},
        {"a row border on the row bar", nullptr,
         [](TgdGrid* g) { return TPoint{5, g->CellRect(0, 2).Bottom - 1}; }, crVSplit},
        {"the row bar with multi select", nullptr, [](TgdGrid* g) { return CellPoint(g, 0, 2); },
         crGdHorArrowRight},
        {"the row bar with single select", [](TgdGrid* g) { g->SetRowSelectMode(rsSingle); },
         [](TgdGrid* g) { return CellPoint(g, 0, 2); }, crGdHorArrowRight},
        {"the row bar without row selection", [](TgdGrid* g) { g->SetRowSelectMode(rsNone); },
         [](TgdGrid* g) { return CellPoint(g, 0, 2); }, crCross},
        {"the heading with column selection", nullptr, [](TgdGrid* g) { return CellPoint(g, 2, 0); },
         crGdVertArrowDown},
        {"a cell's left edge with range selection", nullptr,
         [](TgdGrid* g) { return TPoint{g->CellRect(2, 2).Left + 1, CellPoint(g, 2, 2).Y}; }, crGdArrowRev},
        {"an editable text cell", nullptr, [](TgdGrid* g) { return CellPoint(g, 2, 2); }, crIBeam},
        {"a list box cell", [](TgdGrid* g) { g->SetGridMode(gmListBox); },
         [](TgdGrid* g) { return CellPoint(g, 2, 2); }, crCross},
        {"beyond the client area", nullptr, [](TgdGrid* g) { return TPoint{g->GetClientWidth(), 5}; }, crDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        // Gives the control's own Cursor a value that no special place uses. A case that expects
        // crCross therefore shows that the grid fell back to that property.
        g->SetCursor(crCross);
        if (c.setUp)
            c.setUp(g);
        f.Painted();
        TPoint p = c.at(g);
        // The coordinate holds the column in X and the row in Y, while GetCursorAt takes the row
        // before the column, hence cell.Y ahead of cell.X below.
        TGridCoord cell = g->MouseCoord(p.X, p.Y);
        // No case expects crNone, so a cursor left unset by the call fails the comparison.
        TCursor cursor = crNone;
        EXPECT_TRUE(g->GetCursorAt(p.X, p.Y, cell.Y, cell.X, cursor));
        EXPECT_EQ(cursor, c.cursor);
    }
}

// The grid's entries can stand in a menu of its own or be added to the application's popup menu.
// The test follows both, then links a report, whose captions replace the standard ones.
TEST(GDGridMouse, TheGridMenuEntries)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetProvideGridMenu(true);
    auto captions = [](TPopupMenu* menu) {
        std::vector<String> items;
        for (Integer i = 0; i < menu->GetItems()->GetCount(); ++i) {
            TMenuItem* item = menu->GetItems()->GetItems(i);
            // The entries the grid adds carry the tag 999, the separator among them; whatever
            // lacks it is marked as the application's own, which is how the lists below tell the
            // two apart.
            items.push_back(item->GetCaption() + (item->GetTag() == 999 ? "" : " (own)"));
        }
        return items;
    };
    g->CreateGridMenu();
    EXPECT_EQ(captions(g->GetGridMenu()),
              (std::vector<String>{"Preview Grid...", "Print Grid...", "Export Grid..."}));

    auto* popup = new TPopupMenu(f.form);
    auto* own = new TMenuItem(popup);
    own->SetCaption("Delete");
    popup->GetItems()->Add(own);
    g->SetPopupMenu(popup);
    g->AddGridMenuItems(popup);
    // The second call must add nothing: the list below still has one separator and one set of
    // entries.
    g->AddGridMenuItems(popup);
    EXPECT_EQ(captions(popup),
              (std::vector<String>{"Delete (own)", "-", "Preview Grid...", "Print Grid...", "Export Grid..."}));

    auto* report = new TgdCustomGridReport(f.form);
    // The export caption is left unset on this report, and so the final list has no export entry.
    report->SetPreviewCaption("Vista previa");
    report->SetPrintCaption("Imprimir");
    g->SetGridReport(report);
    // Linking the report takes the grid's entries out of the popup at once, with their separator,
    // and leaves "Delete" in place. They return with the next AddGridMenuItems.
    EXPECT_EQ(captions(popup), std::vector<String>{"Delete (own)"});
    g->AddGridMenuItems(popup);
    EXPECT_EQ(captions(popup), (std::vector<String>{"Delete (own)", "-", "Vista previa", "Imprimir"}));
}

// The grid's own menu, once made, shows the entries again after a report linked later
// took them away for its own captions.
TEST(GDGridMouse, TheOwnGridMenuTakesTheCaptionsOfAReportLinkedLater)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetProvideGridMenu(true);
    auto captions = [](TPopupMenu* menu) {
        std::vector<String> items;
        for (Integer i = 0; i < menu->GetItems()->GetCount(); ++i)
            items.push_back(menu->GetItems()->GetItems(i)->GetCaption());
        return items;
    };
    // The first showing makes the menu with the standard captions, which gives the later link
    // something to replace.
    g->ShowGridMenu(10, 10);
    g->GetGridMenu()->CloseMenu();
    EXPECT_EQ(captions(g->GetGridMenu()),
              (std::vector<String>{"Preview Grid...", "Print Grid...", "Export Grid..."}));
    auto* report = new TgdCustomGridReport(f.form);
    report->SetPreviewCaption("Vista previa");
    report->SetPrintCaption("Imprimir");
    // With all three captions set the menu has three entries again, unlike a report that names
    // just two.
    report->SetExportCaption("Exportar");
    g->SetGridReport(report);
    g->ShowGridMenu(10, 10);
    g->GetGridMenu()->CloseMenu();
    EXPECT_EQ(captions(g->GetGridMenu()), (std::vector<String>{"Vista previa", "Imprimir", "Exportar"}));
}

// What happens to a heading held down decides its events: a press taken away (a window
// shown over the grid cancels the mouse mode) comes up unclicked, as the release made for
// it lies on no heading; another button pressed meanwhile presses no heading of its own.
TEST(GDGridMouse, AHeldHeadingComesUpOnceAsItsReleaseSays)
{
    // Each case runs its step between the left press and the left release, and gets the pressed
    // point in client coordinates.
    const struct {
        const char* name;
        std::function<void(TgdGrid*, TPoint)> meanwhile;
        std::vector<String> events;
    } cases[] = {
        {"taken away", [](TgdGrid* g, TPoint) { SendMessage(g->GetHandle(), WM_CANCELMODE, 0, 0); },
         {"down 2", "up 2"}},
        {"middle button",
         [](TgdGrid* g, TPoint at) {
             // Calls the grid's own mouse methods, which take client coordinates. The shift states
             // keep ssLeft throughout, since the left button is still down while the middle one
             // goes down and up.
             g->MouseDown(mbMiddle, {ssLeft, ssMiddle}, at.X, at.Y);
             g->MouseUp(mbMiddle, {ssLeft}, at.X, at.Y);
         },
         {"down 2", "up 2", "click 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetHeadingButton(hbButton);
        f.Painted();
        std::vector<String> log;
        LogHeadingEvents(g, log);
        TRect heading = g->CellRect(2, 0);
        TPoint at{heading.Left + heading.Width() / 2, heading.Top + 5};
        plat::test::MouseDown(OnScreen(g, at));
        // Without the heading mode there would be nothing to take away or disturb, so the case
        // ends here.
        ASSERT_EQ(g->GetMouseStatus(), msHeadingButton);
        c.meanwhile(g, at);
        // In the cancelled case the heading has already come up, and this real release must not
        // add a second "up 2".
        plat::test::MouseUp(OnScreen(g, at));
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
        // The press captures the mouse. Whichever way the hold ended, the capture must be gone, or
        // later mouse input would still go to this grid.
        EXPECT_EQ(GetCaptureControl(), nullptr);
    }
}

// Three rows and two columns leave room in the 500 x 300 form, so the point (480, 280) lies past
// the last column and the last row.
TEST(GDGridMouse, ReleasesOutsideTheCellsAndFailingHandlers)
{
    GridOnForm f(500, 300);
    TgdGrid* g = f.grid;
    g->SetRows(3);
    g->SetCols(2);
    g->SetRowMoving(false);
    f.Painted();
    // A release beyond the last column and row ends the drag selection at the last row.
    plat::test::MouseDown(OnScreen(g, CellPoint(g, 0, 2)));
    EXPECT_EQ(g->GetMouseStatus(), msRowSelect);
    plat::test::MouseUp(OnScreen(g, {480, 280}));
    EXPECT_EQ(g->GetMouseStatus(), msNone);
    EXPECT_TRUE(g->GetRowSelected(2));
    EXPECT_TRUE(g->GetRowSelected(3));

    // A handler's failure reaches the caller, whatever its text; the action has ended.
    struct Case {
        // The text thrown by the handler. One reads like a range error of the grid, the other does
        // not, and both must come through unchanged.
        const char* text;
        Integer row;
    } cases[] = {{"Grid index out of range", 3}, {"Something else", 1}};
    for (const Case& c : cases) {
        const char* text = c.text;
        SCOPED_TRACE(text);
        // The handler keeps a copy of the pointer, not a reference to the loop's variable; the
        // literal it points to lasts for the whole program.
        g->OnMouseUp = [text](TObject*, TMouseButton, TShiftState, Integer, Integer) {
            throw EInvalidGridOperation(text);
        };
        plat::test::MouseDown(OnScreen(g, CellPoint(g, 0, c.row)));
        ASSERT_EQ(g->GetMouseStatus(), msRowSelect);
        // MouseUp is called directly so that the exception passes straight to ErrorOf, which
        // returns its text. The status checked next shows that the row selection ended in spite of
        // the throw.
        EXPECT_EQ(ErrorOf([&] { g->MouseUp(mbLeft, {}, 480, 280); }), text);
        EXPECT_EQ(g->GetMouseStatus(), msNone);
        // Taken off first, as the release below would otherwise run it and throw again.
        g->OnMouseUp = nullptr;
        // The direct call did not touch the simulated mouse, whose left button is still down; this
        // brings it up before the next case presses it.
        plat::test::MouseUp(OnScreen(g, {480, 280}));
    }
}

// Compares whole pictures: the flat one is kept as the reference, and each time the hover ends the
// form must match it pixel for pixel.
TEST(GDGridMouse, AFlatButtonIsRaisedWhileThePointerIsOnIt)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->GetCol(Variant(Integer(3)))->SetButtonType(btNormal);
    g->SetFocus();
    Picture flat = f.Snap();
    TPoint on = OnScreen(g, ButtonPoint(g, 3, 2));
    plat::test::MoveMouse(on);
    EXPECT_EQ(g->GetHoverCell().X, 3);
    EXPECT_EQ(g->GetHoverCell().Y, 2);
    Picture raised = f.Snap();
    EXPECT_NE(raised.px, flat.px);
    // Onto a cell without a button: flat again.
    plat::test::MoveMouse(OnScreen(g, CellPoint(g, 1, 3)));
    // A column of -1 stands for no hover cell.
    EXPECT_EQ(g->GetHoverCell().X, -1);
    EXPECT_EQ(f.Snap().px, flat.px);
    // Leaving the grid altogether: the button timer notices.
    plat::test::MoveMouse(on);
    ASSERT_EQ(g->GetHoverCell().X, 3);
    // The point is outside the 400 x 200 form, so no mouse move reaches the grid to tell it that
    // the pointer left. The clock has to be advanced for the hover to end.
    plat::test::MoveMouse(plat::test::ScreenPoint(f.form, {700, 500}));
    plat::test::Advance(60);
    EXPECT_EQ(g->GetHoverCell().X, -1);
    EXPECT_EQ(f.Snap().px, flat.px);
    // In a list box buttons have no mouse-over look.
    g->SetGridMode(gmListBox);
    plat::test::MoveMouse(on);
    EXPECT_EQ(g->GetHoverCell().X, -1);
}

// Each log entry gives column, row and place of the press, then those of the release. In the
// expected texts place 3 is an ordinary cell and place 1 the row bar.
TEST(GDGridMouse, ClicksAndDoubleClicksNameTheirCellsAndPlaces)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetRowMoving(false);
    g->SetFocus();
    f.Painted();
    std::vector<String> log;
    g->OnClickCell = [&](TObject*, Integer colDown, Integer rowDown, Integer colUp, Integer rowUp,
                         TgdClickPosition down, TgdClickPosition up) {
        log.push_back(Format("click %d,%d %d > %d,%d %d", {colDown, rowDown, Integer(down), colUp, rowUp, Integer(up)}));
    };
    g->OnDblClickCell = [&](TObject*, Integer col, Integer row, TgdClickPosition pos) {
        log.push_back(Format("double %d,%d %d", {col, row, Integer(pos)}));
    };
    // Columns 3 and 2 swapped: the events name data columns.
    g->SetDisplayCol(3, 2);
    f.Painted();
    plat::test::Click(g, CellPoint(g, 2, 2));
    // Lets enough time pass that the next press counts as a new click and not as the second half
    // of a double click.
    plat::test::Advance(1000);
    // Pressed on a cell and released on the row bar of the same row: one click event names both
    // ends.
    plat::test::DragMouse(OnScreen(g, CellPoint(g, 1, 3)), OnScreen(g, CellPoint(g, 0, 3)));
    plat::test::Advance(1000);
    // A double click gives one click event for its first half and then the double event; the
    // second half adds no click of its own.
    plat::test::DoubleClick(g, CellPoint(g, 0, 4));
    EXPECT_EQ(log, (std::vector<String>{"click 3,2 3 > 3,2 3", "click 1,3 3 > 0,3 1", "click 0,4 1 > 0,4 1",
                                        "double 0,4 1"}));
}

TEST(GDGridMouse, ThePointerTakesTheCursorOfItsPlaceUnlessTheApplicationSetsOne)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    f.Painted();
    // Moves the pointer, then sends the WM_SETCURSOR that Windows sends on a mouse move over the
    // client area, and returns the cursor handle now in effect. The checks turn cursor numbers
    // into handles through Screen to compare.
    auto cursorOver = [&](TPoint client) {
        plat::test::MoveMouse(OnScreen(g, client));
        SendMessage(g->GetHandle(), WM_SETCURSOR, WPARAM(g->GetHandle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    EXPECT_EQ(cursorOver(CellPoint(g, 0, 2)), Screen->GetCursors(crGdHorArrowRight));
    EXPECT_EQ(cursorOver(CellPoint(g, 2, 0)), Screen->GetCursors(crGdVertArrowDown));
    EXPECT_EQ(cursorOver({g->CellRect(2, 0).Right - 1, 5}), Screen->GetCursors(crHSplit));
    // An application-wide cursor wins.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(cursorOver(CellPoint(g, 0, 3)), Screen->GetCursors(crHourGlass));
    // Screen is shared by the whole program, so the hourglass has to be taken back for the checks
    // and tests that follow.
    Screen->SetCursor(crDefault);
    // With the grid's own cursors switched off the row bar and the heading show the
    // control's Cursor, as the base grid does; switched on again, their own come back.
    EXPECT_TRUE(g->GetCellCursors());
    g->SetCursor(crHandPoint);
    g->SetCellCursors(false);
    EXPECT_EQ(cursorOver(CellPoint(g, 0, 3)), Screen->GetCursors(crHandPoint));
    EXPECT_EQ(cursorOver(CellPoint(g, 2, 0)), Screen->GetCursors(crHandPoint));
    g->SetCellCursors(true);
    EXPECT_EQ(cursorOver(CellPoint(g, 0, 3)), Screen->GetCursors(crGdHorArrowRight));
    // Guards the checks above: if both numbers gave the same handle, they could not tell the
    // grid's cursor from the control's.
    EXPECT_NE(Screen->GetCursors(crGdHorArrowRight), Screen->GetCursors(crHandPoint));
}

// A column or row cut by the edge of the client area has its border out of sight: the
// pointer near that edge is on the cell, not on a sizing border.
TEST(GDGridMouse, NoSizingBorderAtTheEdgeOfACutColumnOrRow)
{
    // Ten columns and thirty rows of height 20 need 600 pixels for the rows alone, far more than
    // the form's 200, so the last visible ones are cut.
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetCols(10);
    g->SetRows(30);
    g->SetDefaultRowHeight(20);
    f.Painted();
    auto cursorOver = [&](TPoint client) {
        plat::test::MoveMouse(OnScreen(g, client));
        SendMessage(g->GetHandle(), WM_SETCURSOR, WPARAM(g->GetHandle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    Integer width = g->GetClientWidth(), height = g->GetClientHeight();
    TRect cutCol = g->CellRect(g->GetLastVisibleCol(), 0), cutRow = g->CellRect(0, g->GetLastVisibleRow());
    // Left plus the full width is where the column would end if nothing cut it. Were it to fit,
    // its border would be in sight and the test would prove nothing, so it stops here.
    ASSERT_GT(cutCol.Left + g->GetColWidths(g->GetLastVisibleCol()), width);
    ASSERT_GT(cutRow.Top + g->GetRowHeights(g->GetLastVisibleRow()), height);
    EXPECT_EQ(cursorOver({width - 2, 5}), Screen->GetCursors(crGdVertArrowDown));
    EXPECT_EQ(cursorOver({5, height - 2}), Screen->GetCursors(crGdHorArrowRight));
    // The borders in sight still size.
    EXPECT_EQ(cursorOver({cutCol.Left - 2, 5}), Screen->GetCursors(crHSplit));
    EXPECT_EQ(cursorOver({5, cutRow.Top - 2}), Screen->GetCursors(crVSplit));
}

// The second press of a double click arrives as a message of its own kind, and the heading must
// treat it as another full press. Two quick clicks so give two complete rounds of events.
TEST(GDGridMouse, ADoubleClickOnAHeadingButtonPressesItTwice)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetHeadingButton(hbButton);
    g->SetFocus();
    f.Painted();
    std::vector<String> log;
    LogHeadingEvents(g, log);
    // Logged to show its absence: the expected list has no "double", as the heading takes both
    // presses for itself.
    g->OnDblClick = [&](TObject*) { log.push_back("double"); };
    TRect heading = g->CellRect(2, 0);
    plat::test::DoubleClick(g, {heading.Left + heading.Width() / 2, heading.Top + 5});
    EXPECT_EQ(log, (std::vector<String>{"down 2", "up 2", "click 2", "down 2", "up 2", "click 2"}));
    EXPECT_EQ(g->GetMouseStatus(), msNone);
}

// One press does two things, for either mouse button: it closes the list opened from cell (2, 1)
// and moves the current cell to the one pressed.
TEST(GDGridMouse, APressOnAnotherCellClosesTheOpenDropDown)
{
    for (TMouseButton button : {mbLeft, mbRight}) {
        SCOPED_TRACE(button == mbLeft ? "left" : "right");
        std::vector<String> log;   // outlives the grid, which may report on its way out
        GridOnForm f(400, 200);
        TgdGrid* g = f.grid;
        g->SetStoreData(true);
        TgdCol* col = g->GetCol(Variant(Integer(2)));
        col->SetButtonType(btCombo);
        TgdCombo* combo = col->CreateCombo();
        // The drop-down list is itself a grid, filled here with two rows of stored values.
        auto* list = dynamic_cast<TgdBaseGrid*>(combo->GetGrid());
        list->SetStoreData(true);
        list->SetRows(2);
        list->WriteCellValue(1, 1, Variant("one"));
        list->WriteCellValue(1, 2, Variant("two"));
        g->OnComboRollUp = [&](TObject*, TgdBaseGrid*, Integer c, Integer r) { log.push_back(Format("rollup %d,%d", {c, r})); };
        g->MoveToCell(2, 1);
        g->SetFocus();
        f.Painted();
        g->DropDownCombo(2, 1);
        ASSERT_TRUE(g->IsComboDroppedDown());
        plat::test::Click(g, CellPoint(g, 1, 3), button);
        EXPECT_FALSE(g->IsComboDroppedDown());
        // The roll-up is reported once and names the cell the list belonged to, not the cell (1,
        // 3) that was pressed.
        EXPECT_EQ(log, std::vector<String>{"rollup 2,1"});
        EXPECT_EQ(g->GetCurrentDataCol(), 1);
        EXPECT_EQ(g->GetCurrentDataRow(), 3);
    }
}

// A single click has to move the current cell to row 3 and press the button there; no second click
// is needed once the cell has become current.
TEST(GDGridMouse, APressOnTheButtonPlaceOfAnotherCellInTheColumnPressesItsButton)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
    g->MoveCurrentToData(2, 1);
    g->SetFocus();
    f.Painted();
    std::vector<String> log;
    g->OnButtonDown = [&](TObject*, Integer col, Integer row) { log.push_back(Format("down %d,%d", {col, row})); };
    g->OnButtonClick = [&](TObject*, Integer col, Integer row) { log.push_back(Format("click %d,%d", {col, row})); };
    g->OnButtonUp = [&](TObject*, Integer col, Integer row) { log.push_back(Format("up %d,%d", {col, row})); };
    // Where the button of cell (2, 3) stands once that cell is current.
    TPoint button = ButtonPoint(g, 2, 1);
    TRect row1 = g->CellRect(2, 1), row3 = g->CellRect(2, 3);
    // The button of row 1 is moved down by the distance between the rows. With row 1 at 25 and row
    // 3 at 75 the point goes down by 50 and keeps its place within the cell.
    button.Y += row3.Top - row1.Top;
    plat::test::Click(g, button);
    EXPECT_EQ(g->GetCurrentDataRow(), 3);
    EXPECT_EQ(log, (std::vector<String>{"down 2,3", "click 2,3", "up 2,3"}));
}

// The button answers when the mode allows editing and the column is not read-only, or when buttons
// are set to answer always. So edit mode with a read-only column gives 0 presses, and 1 once
// "always" is on.
TEST(GDGridMouse, ACellButtonIsPressedOnlyInAnEditableCellUnlessButtonsAnswerAlways)
{
    struct Case {
        TgdGridMode mode;
        bool readOnly, always;
        Integer presses; // OnButtonDown and OnButtonClick each
    };
    const Case cases[] = {
        {gmEdit, false, false, 1},       {gmEditInsert, false, false, 1}, {gmEdit, true, false, 0},
        {gmEdit, true, true, 1},         {gmBrowse, false, false, 0},     {gmBrowse, false, true, 1},
        {gmEditInsert, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(Integer(c.mode)) + (c.readOnly ? " read-only" : "") +
                     (c.always ? " always" : ""));
        GridOnForm f;
        TgdGrid* g = f.grid;
        g->SetCols(3);
        g->SetRows(3);
        g->SetGridMode(c.mode);
        TgdCol* col = g->GetCol(Variant(Integer(2)));
        col->SetButtonType(btNormal);
        col->SetReadOnly(c.readOnly);
        g->SetAlwaysDetectButton(c.always);
        g->SetFocus();
        f.Painted();
        g->SetCurrentDataCell(2, 1);
        f.Painted();
        // Counted apart, so that a press that goes down without completing its click would show.
        Integer downs = 0, clicks = 0;
        g->OnButtonDown = [&](TObject*, Integer, Integer) { ++downs; };
        g->OnButtonClick = [&](TObject*, Integer, Integer) { ++clicks; };
        plat::test::Click(g, CellButtonCentre(g, 2, 1));
        f.Painted();
        EXPECT_EQ(downs, c.presses);
        EXPECT_EQ(clicks, c.presses);
    }
}

// In a list box a press on the current cell's button place is a press on its row, as
// anywhere else in the row: the row is selected and no button goes down.
TEST(GDGridMouse, AListBoxTakesAPressOnTheCurrentCellsButtonForItsRow)
{
    // Both row selection modes must give the same result for a plain click.
    for (TgdRowSelectMode mode : {rsSingle, rsMulti}) {
        SCOPED_TRACE(Integer(mode));
        GridOnForm f;
        TgdGrid* g = f.grid;
        g->SetGridMode(gmListBox);
        g->SetRowSelectMode(mode);
        // Even the setting that makes buttons answer in browse mode must not make them answer in a
        // list box.
        g->SetAlwaysDetectButton(true);
        g->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        g->SetFocus();
        g->MoveToCell(2, 2);
        // Row 3 is selected beforehand, so the click has to clear it as well as select row 2; in
        // multi mode this shows that the click replaces the selection.
        g->SetRowSelected(3, true);
        f.Painted();
        Integer downs = 0;
        g->OnButtonDown = [&](TObject*, Integer, Integer) { ++downs; };
        plat::test::Click(g, CellButtonCentre(g, 2, 2));
        f.Painted();
        EXPECT_TRUE(g->GetRowSelected(2));
        EXPECT_FALSE(g->GetRowSelected(3));
        EXPECT_EQ(g->GetCurrentDataRow(), 2);
        EXPECT_EQ(downs, 0);
    }
}

// The focus frame of cell (2, 3) runs along lines it shares with its neighbours. Redrawing a
// neighbour for its hover look must not wipe that part of the frame.
TEST(GDGridMouse, TheFocusFrameStaysWholeWhileTheNeighboursButtonIsHovered)
{
    struct Case {
        TgdFocusBorder border;
        Integer col, row; // the neighbour of the current cell (2, 3) with a button
    };
    // The neighbour to the left and the one above, each with a single and a double frame.
    for (const Case& c : {Case{fbSingle, 1, 3}, Case{fbSingle, 2, 2}, Case{fbDouble, 1, 3}, Case{fbDouble, 2, 2}}) {
        SCOPED_TRACE(std::to_string(Integer(c.border)) + " " + std::to_string(c.col) + "," + std::to_string(c.row));
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetGridMode(gmBrowse);
        grid->SetAlwaysDetectButton(true);
        grid->SetAlwaysShowFocus(true);
        grid->SetFocusBorder(c.border);
        grid->SetFocusBorderColor(clRed);
        grid->SetFlatButtons(true);
        grid->SetInactiveButtonState(ibsPicture);
        grid->SetCellButtonType(c.col, c.row, btNormal);
        grid->MoveToCell(2, 3);
        f.Painted();
        TRect current = grid->CellRect(2, 3);
        TgdCellDrawRecord cell;
        grid->BuildDrawRecord(c.col, c.row, cell, true);
        // The frame's pixel on the line shared with the neighbour, next to its button.
        TPoint edge = c.row == 3 ? TPoint{current.Left - 1, current.Top + 5}
                                 : TPoint{cell.ButtonRect.Left + cell.ButtonRect.Width() / 2, current.Top - 1};
        ASSERT_EQ(f.Snap().At(edge.X, edge.Y), Rgb(clRed));
        TPoint button{cell.ButtonRect.Left + cell.ButtonRect.Width() / 2, cell.ButtonRect.Top + 5};
        // First onto the button, then away from it: both the start and the end of the hover redraw
        // the neighbour, and the frame must outlast both.
        for (TPoint pointer : {button, TPoint{390, 190}}) {
            plat::test::MoveMouse(OnScreen(grid, pointer));
            EXPECT_EQ(grid->IsHoverCell(c.col, c.row), pointer.X == button.X);
            EXPECT_EQ(f.Snap().At(edge.X, edge.Y), Rgb(clRed)) << pointer.X;
        }
    }
}

// The style decides, not the kind of drop-down: with the list-only style a press on the cell's
// text opens it, with the other style it does not.
TEST(GDGridMouse, APressAnywhereInAListOnlyCellOpensItsDropDown)
{
    for (TgdButtonType type : {btCombo, btDateTimeDropDown})
        for (TgdDropDownStyle style : {ddDropDown, ddDropDownList}) {
            SCOPED_TRACE(std::to_string(Integer(type)) + " " + std::to_string(Integer(style)));
            GridOnForm f;
            TgdGrid* g = f.grid;
            g->SetCols(3);
            g->SetRows(3);
            g->SetGridMode(gmEdit);
            g->SetDateTimeDef(new TgdDateTimeDefComponent(f.form));
            TgdCol* col = g->GetCol(Variant(Integer(2)));
            col->SetButtonType(type);
            col->SetDropDownStyle(style);
            if (type == btCombo)
                col->CreateCombo();
            g->SetFocus();
            g->SetCurrentDataCell(2, 1);
            f.Painted();
            TRect cell = g->CellRect(2, 1);
            // Close to the left edge and away from the button. A press on the button would open
            // either style and hide the difference.
            plat::test::Click(g, TPoint{cell.Left + 8, (cell.Top + cell.Bottom) / 2});
            EXPECT_EQ(g->IsDropDownOpen(), style == ddDropDownList);
            // Runs for both styles, also when nothing was opened, so that no drop-down is left
            // open when the form goes.
            g->CloseDropDowns(false);
        }
}

// Both events must carry the exact client point, also where there is no cell under it: right of
// the columns, below the rows, and both at once.
TEST(GDGridMouse, OnMouseUpIsToldThePointReleasedOn)
{
    // Two columns and two rows leave most of 600 x 300 empty.
    const TPoint points[] = {{30, 25}, {550, 25}, {30, 250}, {550, 250}};
    for (TMouseButton button : {mbLeft, mbRight})
        for (TPoint at : points) {
            SCOPED_TRACE(std::to_string(Integer(button)) + " " + std::to_string(at.X) + "," + std::to_string(at.Y));
            GridOnForm f(600, 300);
            TgdGrid* g = f.grid;
            g->SetCols(2);
            g->SetRows(2);
            f.Painted();
            // Starts with a point that is not among those clicked, so an event that never comes
            // fails the checks.
            TPoint down{-1, -1}, up{-1, -1};
            g->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) { down = {x, y}; };
            g->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) { up = {x, y}; };
            plat::test::Click(g, at, button);
            EXPECT_EQ(down.X, at.X);
            EXPECT_EQ(down.Y, at.Y);
            EXPECT_EQ(up.X, at.X);
            EXPECT_EQ(up.Y, at.Y);
        }
}

// A held button the pointer leaves (or a spin button whose other half it moves onto) is drawn
// raised and hot; back where the press started it is drawn pressed again.
TEST(GDGridMouse, AHeldButtonThePointerLeavesIsDrawnHot)
{
    // The normal button is left for another cell; the spin button is also tried by moving from its
    // upper to its lower half.
    const struct {
        const char* what;
        TgdButtonType type;
        bool otherHalf;   // else: onto another cell
    } cases[] = {{"normal button, off the cell", btNormal, false},
                 {"spin button, off the cell", btVertSpin, false},
                 {"spin button, onto its other half", btVertSpin, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridOnForm f;
        TgdGrid* g = f.grid;
        g->SetGridMode(gmEdit);
        g->GetCol(Variant(Integer(2)))->SetButtonType(c.type);
        g->SetFocus();
        g->SetCurrentDataCell(2, 1);
        f.Painted();
        TPoint on = OnScreen(g, ButtonPoint(g, 2, 1));
        plat::test::MouseDown(on);
        EXPECT_TRUE(g->IsPressedButtonCell(2, 1));
        plat::test::MoveMouse(c.otherHalf ? OnScreen(g, ButtonPoint(g, 2, 1, false)) : OnScreen(g, CellPoint(g, 3, 3)));
        // Pressed and hot exclude each other. The held cell counts as hovered even though the
        // pointer may be over cell (3, 3), and coming back makes it pressed again.
        EXPECT_FALSE(g->IsPressedButtonCell(2, 1));
        EXPECT_TRUE(g->IsHoverCell(2, 1));
        plat::test::MoveMouse(on);
        EXPECT_TRUE(g->IsPressedButtonCell(2, 1));
        // Brings the simulated button up before the next case presses it on a new grid.
        plat::test::MouseUp(on);
    }
}

// The release settles the look: over the button it stays hot, as the pointer is still on it;
// elsewhere it goes back to its plain state, although it was hot for as long as it was held.
TEST(GDGridMouse, AButtonReleasedWhereItWasPressedIsDrawnHot)
{
    const struct {
        TgdButtonType type;
        bool releasedOnIt;
    } cases[] = {{btNormal, true}, {btVertSpin, true}, {btNormal, false}, {btVertSpin, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(Integer(c.type)) + (c.releasedOnIt ? " on it" : " off it"));
        GridOnForm f;
        TgdGrid* g = f.grid;
        g->SetGridMode(gmEdit);
        g->GetCol(Variant(Integer(2)))->SetButtonType(c.type);
        g->SetFocus();
        g->SetCurrentDataCell(2, 1);
        f.Painted();
        TPoint on = OnScreen(g, CellButtonCentre(g, 2, 1));
        plat::test::MouseDown(on);
        TPoint release = c.releasedOnIt ? on : OnScreen(g, CellPoint(g, 3, 3));
        // Just the cases released elsewhere need the move; in the others the pointer is already
        // where it comes up.
        if (!c.releasedOnIt)
            plat::test::MoveMouse(release);
        plat::test::MouseUp(release);
        EXPECT_EQ(g->IsHoverCell(2, 1), c.releasedOnIt);
    }
}
