/*
 * Drives a design surface from tests as a user would and turns what it draws and reports into
 * plain values to compare. The fixture wires the surface to the designer's object and selection
 * lists, a recording view and counting callbacks, then lays out a page. Mouse helpers take page
 * coordinates, scale them to client pixels and call the surface's handlers directly. Drawing goes
 * to a recording device context, whose call log is replayed into text. Objects a test adds later
 * reach the surface's list only after another ShowPage.
 */
#include "SurfaceFixture.h"

#include "platform/core/Format.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/ui/WinApi.h"

TrptTestPanelControl::TrptTestPanelControl(TComponent* AOwner) : TrptDialogControl(AOwner)
{
    SetControl(new TPanel(nullptr));
}

TrptTestButtonControl::TrptTestButtonControl(TComponent* AOwner) : TrptDialogControl(AOwner)
{
    SetControl(new TButton(nullptr));
}

namespace destest {

RecordingCanvas::RecordingCanvas(Integer Width, Integer Height) : dc_(plat::CreateRecordingDC(Width, Height))
{
    Canvas.SetHandle(dc_);
}

RecordingCanvas::~RecordingCanvas()
{
    // The canvas member outlives this body, so it lets go of the handle before the context is
    // deleted.
    Canvas.SetHandle(nullptr);
    DeleteDC(dc_);
}

void RecordingCanvas::Clear()
{
    plat::ClearRecordedCalls(dc_);
}

// Replays the log as a small state machine: pen, raster mode and current point carry over from
// call to call, and only LineTo yields output. Until a pen is selected, lines count as solid
// black.
std::vector<String> RecordingCanvas::Lines() const
{
    static const char* styles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "insideframe"};
    std::vector<String> out;
    String pen = " solid #000000";
    bool xorMode = false;
    TPoint at{0, 0};
    for (const plat::DrawCall& c : plat::RecordedCalls(dc_)) {
        if (c.name == "SelectPen") {
            // The mask strips the other pen flags, leaving a style that indexes the table; 7 and
            // above print as "other".
            const UINT kind = UINT(c.args[0]) & PS_STYLE_MASK;
            const COLORREF colour = COLORREF(c.args[2]);
            pen = Format(" %s #%.2x%.2x%.2x", {kind < 7 ? styles[kind] : "other", Integer(GetRValue(colour)),
                                               Integer(GetGValue(colour)), Integer(GetBValue(colour))});
        } else if (c.name == "SetROP2") {
            xorMode = c.args[0] == R2_XORPEN;
        } else if (c.name == "MoveTo" || c.name == "MoveToEx") {
            at = {Integer(c.args[0]), Integer(c.args[1])};
        } else if (c.name == "LineTo") {
            const TPoint to{Integer(c.args[0]), Integer(c.args[1])};
            out.push_back(Format("%d,%d-%d,%d", {at.X, at.Y, to.X, to.Y}) + pen + (xorMode ? " xor" : ""));
            // LineTo also moves the current point, so MoveTo 0,0, LineTo 10,0, LineTo 10,5 gives
            // "0,0-10,0" and then "10,0-10,5".
            at = to;
        }
    }
    return out;
}

std::vector<String> RecordingCanvas::Calls(const char* Prefix) const
{
    std::vector<String> out;
    for (const plat::DrawCall& c : plat::RecordedCalls(dc_)) {
        const String text = c.ToString();
        // Searching backwards from position 0 can match only at the start of the text.
        if (text.rfind(Prefix, 0) == 0)
            out.push_back(text);
    }
    return out;
}

SurfaceTest::SurfaceTest(std::unique_ptr<TrptDesignSurface> Surface)
    : surfaceHolder(std::move(Surface)), surface(*surfaceHolder)
{
    page = new TrptReportPage(&report);
    page->SetName("Page1");
    designer = std::make_unique<TtestDesignerWindow>(&report);
    // The surface works on the designer's own lists, so a selection made by either side is seen by
    // both.
    surface.Objects = designer->GetObjects();
    surface.SelectedObjects = designer->GetSelectedObjects();
    surface.Page = page;
    surface.SetView(&view);
    surface.OnModified = [this](TObject*) { ++modified; };
    surface.OnSelectChange = [this](TObject*) { ++selectChanges; };
    surface.OnInsertDone = [this](TObject*) { ++insertsDone; };
    surface.OnEditRequest = [this](TObject*) { ++editRequests; };
    surface.OnPositionInfo = [this](TObject*, const TrptFloatRect& r) { positions.push_back(r); };
    surface.SetShowBandCaptions(false);
    surface.SetPageDimensions(Integer(page->GetWidth()), Integer(page->GetHeight()), TRect{0, 0, 0, 0});
    // Comes last because it needs the page, both lists and the view in place.
    ShowPage();
}

SurfaceTest::~SurfaceTest()
{
    // The view is declared after the surface's holder and so is destroyed first; detaching it
    // keeps the surface from holding a dead pointer.
    surface.SetView(nullptr);
}

TrptMemoView* SurfaceTest::Memo(TrptComponent* Parent, const char* Name, Extended Left, Extended Top,
                                Extended Width, Extended Height)
{
    auto* memo = new TrptMemoView(Parent);
    memo->SetName(Name);
    memo->SetBounds(Left, Top, Width, Height);
    return memo;
}

void ListPageObjects(TList* Objects, TrptReport* Report, TrptPage* Page)
{
    Objects->Clear();
    TList* all = Page->GetAllObjects();
    for (Integer i = 0; i < all->Count(); ++i)
        Objects->Add(all->Get(i));
    // The casts store the same pointer type that SelectedNames casts items back to.
    Objects->Add(static_cast<TrptComponent*>(Report));
    Objects->Add(static_cast<TrptComponent*>(Page));
}

void SurfaceTest::ShowPage()
{
    ListPageObjects(designer->GetObjects(), &report, page);
    Select({page});
    surface.UnlockInput();
    surface.AdjustBands(true);
}

// Fills the list directly, in the order given, without going through the surface; an empty
// argument leaves nothing selected, not even the page.
void SurfaceTest::Select(std::initializer_list<TrptComponent*> Objects)
{
    Selection()->Clear();
    for (TrptComponent* c : Objects)
        Selection()->Add(c);
}

std::vector<String> SurfaceTest::SelectedNames() const
{
    std::vector<String> names;
    for (Integer i = 0; i < Selection()->Count(); ++i)
        names.push_back(static_cast<TrptComponent*>(Selection()->Get(i))->GetName());
    return names;
}

namespace {

Integer Client(Extended V, Extended Scale)
{
    return Integer(Round(V * Scale));
}

} // namespace

void SurfaceTest::Press(Extended X, Extended Y, TShiftState Shift, TMouseButton Button)
{
    const Extended s = surface.GetScale();
    surface.MouseDown(Button, Shift, Client(X, s), Client(Y, s));
}

void SurfaceTest::MoveTo(Extended X, Extended Y, TShiftState Shift)
{
    const Extended s = surface.GetScale();
    // Set before the event, so a surface asking the view for the pointer gets the point it is
    // being sent.
    view.Pointer = {Client(X, s), Client(Y, s)};
    surface.MouseMove(Shift, Client(X, s), Client(Y, s));
}

void SurfaceTest::Release(Extended X, Extended Y, TShiftState Shift)
{
    const Extended s = surface.GetScale();
    surface.MouseUp(mbLeft, Shift, Client(X, s), Client(Y, s));
}

void SurfaceTest::Click(Extended X, Extended Y, TShiftState Shift)
{
    MoveTo(X, Y, Shift);
    Press(X, Y, Shift);
    Release(X, Y, Shift);
}

void SurfaceTest::Drag(Extended X1, Extended Y1, Extended X2, Extended Y2, TShiftState Shift, Integer Steps)
{
    MoveTo(X1, Y1, Shift);
    Press(X1, Y1, Shift);
    // Counting from 1 makes the last move land on the end point: 10 to 40 in 3 steps visits 20,
    // 30, 40. With 0 steps the button is released without a move in between.
    for (Integer i = 1; i <= Steps; ++i)
        MoveTo(X1 + (X2 - X1) * i / Steps, Y1 + (Y2 - Y1) * i / Steps, Shift);
    Release(X2, Y2, Shift);
}

void SurfaceTest::Key(Word K, TShiftState Shift)
{
    surface.KeyDown(K, Shift);
    surface.KeyUp(K, Shift);
}

} // namespace destest
