// Test helpers of the base grid: a grid that records what it draws and keeps its cell
// texts, and a shown form holding one, on the headless back end and the virtual clock.
#pragma once

#include "grid/base/Grids_gd.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace gridtest {

struct DrawnCell {
    Integer col, row;
    TRect rect;
    TGridDrawState state;
};

class TTestGrid : public TCustomGrid_gd {
    TALO_CLASS(TTestGrid, TCustomGrid_gd)
public:
    using TCreateArg = TComponent;
    explicit TTestGrid(TComponent* AOwner) : TCustomGrid_gd(AOwner) {}

    std::map<std::pair<Integer, Integer>, String> Texts;
    Integer MaxLength = 0;
    std::vector<DrawnCell> Drawn;
    std::vector<std::pair<Integer, Integer>> RowsMoved;
    std::map<WPARAM, Integer> TimerTicks;   // WM_TIMER messages by timer id
    // Answers of the hooks; each may also throw.
    std::function<void(Integer OldCols, Integer OldRows)> OnSizeChanged;
    std::function<bool(Integer& From, Integer& To)> OnBeginRowDrag;
    std::function<bool(Integer& From, Integer& To)> OnEndRowDrag;
    std::function<bool(Integer Col, Integer Row)> OnSelectCell;

    void DrawCell(Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState) override
    {
        Drawn.push_back({ACol, ARow, ARect, AState});
    }
    String GetCellEditText(Integer ACol, Integer ARow) override { return Texts[{ACol, ARow}]; }
    void SetCellEditText(Integer ACol, Integer ARow, const String& Value) override
    {
        Texts[{ACol, ARow}] = Value;
    }
    Integer GetEditorMaxLength() override { return MaxLength; }
    void GridSizeChanged(Integer OldCols, Integer OldRows) override
    {
        if (OnSizeChanged)
            OnSizeChanged(OldCols, OldRows);
    }
    bool BeginRowDrag(Integer& From, Integer& To, const TPoint& P) override
    {
        return OnBeginRowDrag ? OnBeginRowDrag(From, To) : TCustomGrid_gd::BeginRowDrag(From, To, P);
    }
    bool EndRowDrag(Integer& From, Integer& To, const TPoint& P) override
    {
        return OnEndRowDrag ? OnEndRowDrag(From, To) : TCustomGrid_gd::EndRowDrag(From, To, P);
    }
    bool SelectCell(Integer ACol, Integer ARow) override
    {
        return OnSelectCell ? OnSelectCell(ACol, ARow) : true;
    }
    void RowMoved(Integer From, Integer To) override { RowsMoved.push_back({From, To}); }
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_TIMER)
            ++TimerTicks[Message.WParam];
        TCustomGrid_gd::Dispatch(Message);
    }
};

// A form showing a grid at (0, 0) of the given client size; without border and scroll
// bars unless asked, so that the client area is the grid's size. The grid has the focus.
struct GridOnForm {
    plat::test::PlatformScope platform;
    TForm* form = nullptr;
    TTestGrid* grid = nullptr;

    explicit GridOnForm(Integer width = 320, Integer height = 120, bool plain = true)
    {
        form = new TForm(Application);
        form->SetBounds(0, 0, 640, 480);
        grid = new TTestGrid(form);
        if (plain) {
            grid->SetBorderStyle(bsNone);
            grid->SetScrollBars(ssNone);
        }
        grid->SetBounds(0, 0, width, height);
        grid->SetParent(form);
        form->Show();
        plat::test::RunUntilIdle();
        grid->SetFocus();
        plat::test::RunUntilIdle();
    }
    // The grid's window has nothing left to paint.
    void Painted() { plat::test::RunUntilIdle(); }
    TPoint Screen(Integer x, Integer y) { return plat::test::ScreenPoint(grid, {x, y}); }
};

// The bounding box of what is waiting to be painted in the grid; empty when nothing is.
inline TRect PendingBox(TWinControl* control)
{
    RECT r{0, 0, 0, 0};
    if (!GetUpdateRect(control->GetHandle(), &r, false))
        return {0, 0, 0, 0};
    return r;
}

// Whether the region waiting to be painted is exactly the given rectangles.
inline bool PendingIs(TWinControl* control, std::initializer_list<TRect> rects)
{
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(control->GetHandle(), pending, false);
    HRGN expected = CreateRectRgn(0, 0, 0, 0);
    for (const TRect& r : rects) {
        HRGN one = CreateRectRgnIndirect(&r);
        CombineRgn(expected, expected, one, RGN_OR);
        DeleteObject(one);
    }
    bool same = EqualRgn(pending, expected);
    DeleteObject(pending);
    DeleteObject(expected);
    return same;
}

// A component as the text form of its stream (line breaks without CR), and a text form
// read into a component.
inline String ToText(TComponent* c)
{
    TMemoryStream binary;
    WriteComponent(&binary, c);
    binary.SetPosition(0);
    TStringStream text("");
    ObjectBinaryToText(&binary, &text);
    String s = text.DataString();
    std::erase(s, '\r');
    return s;
}

inline void FromText(const String& text, TComponent* into)
{
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    binary.SetPosition(0);
    ReadComponent(&binary, into);
}

} // namespace gridtest
