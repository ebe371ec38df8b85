// Test helpers of the grid control: a shown form holding a TgdGrid on the headless back
// end and the virtual clock, pixel and colour helpers, and the pending update region.
#pragma once

#include "grid/base/GDDropDown.h"
#include "grid/base/tests/GridTestSupport.h"
#include "grid/control/GDGrid.h"

#include "platform/gfx/Colors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <functional>
#include <string>

namespace gctest {

// 0xRRGGBB of a colour (system colours resolved), as Picture::At answers pixels.
inline uint32_t Rgb(TColor c)
{
    COLORREF v = ColorToRGB(c);
    return (uint32_t(GetRValue(v)) << 16) | (uint32_t(GetGValue(v)) << 8) | GetBValue(v);
}

// A form showing a grid named Grid1 at (0, 0) of the given client size, without border,
// so that the client area is the grid's size; painted once. G: the grid's class, a
// TgdGrid or a class derived from it that the test overrides members of.
template <class G = TgdGrid>
struct GridOnFormOf {
    plat::test::PlatformScope platform;
    TForm* form = nullptr;
    G* grid = nullptr;

    explicit GridOnFormOf(Integer width = 400, Integer height = 200, bool show = true)
    {
        form = new TForm(Application);
        form->SetBounds(0, 0, 800, 600);
        grid = new G(form);
        grid->SetName("Grid1");
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, width, height);
        grid->SetParent(form);
        if (show) {
            form->Show();
            plat::test::RunUntilIdle();
        }
    }
    void Painted() { plat::test::RunUntilIdle(); }
    // Another grid on the same form (a second form would end this test's platform).
    TgdGrid* AddGrid(const String& name = "")
    {
        auto* another = new TgdGrid(form);
        another->SetName(name);
        another->SetParent(form);
        return another;
    }
    plat::test::Picture Snap()
    {
        plat::test::RunUntilIdle();
        return plat::test::Snapshot(grid);
    }
};

using GridOnForm = GridOnFormOf<>;

using gridtest::PendingIs;

// The message of the exception the action raises; "(no error)" when it raises none.
inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no error)";
}

inline bool NothingPending(TWinControl* control)
{
    RECT r{0, 0, 0, 0};
    return !GetUpdateRect(control->GetHandle(), &r, false);
}

// A point of a grid's client area on the screen.
inline TPoint OnScreen(TgdBaseGrid* g, TPoint client) { return plat::test::ScreenPoint(g, client); }

// The middle of a row's cell in the row bar (column 0).
inline TPoint RowBarPoint(TgdBaseGrid* g, Integer row)
{
    TRect r = g->CellRect(0, row);
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// The middle of a cell's button (combo, date/time, ...) in the grid's client coordinates.
inline TPoint CellButtonCentre(TgdBaseGrid* grid, Integer dataCol, Integer dataRow)
{
    TgdCellDrawRecord draw;
    grid->BuildDrawRecord(dataCol, dataRow, draw, true);
    return {draw.ButtonRect.Left + draw.ButtonRect.Width() / 2, draw.ButtonRect.Top + draw.ButtonRect.Height() / 2};
}

// A window that takes no activation, shown over the grid's form as a drop-down list is;
// the caller frees it. WindowAtGridPoint tells which top-level window is in front.
inline TgdDropDownForm* CoverGridForm(GridOnForm& f)
{
    auto* cover = new TgdDropDownForm(Application);
    cover->SetDropDown(true);
    cover->SetBounds(0, 0, 300, 150);
    ShowWindow(cover->GetHandle(), SW_SHOWNA);
    f.Painted();
    return cover;
}

// The top-level window at the grid's client point (100, 50), which a cover lies over.
inline HWND WindowAtGridPoint(TgdBaseGrid* g)
{
    return GetAncestor(WindowFromPoint(g->ClientToScreen(TPoint{100, 50})), GA_ROOT);
}

} // namespace gctest
