// Cells as they are drawn: which level decides each attribute, the looks of check, 3-D and
// picture cells, the draw-information hook, the focus frame, cell buttons of inactive
// cells and heading buttons. Geometry as in the paint tests: row bar 14, heading 15,
// columns 64 and rows 14 wide and high with their lines inside.
#include "GridControlTestSupport.h"

#include "grid/base/GDButtons.h"
#include "grid/base/GDCheckBox.h"
#include "grid/base/GDColumns.h"
#include "grid/base/GDEditors.h"
#include "grid/base/GDRows.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <array>
#include <map>
#include <gtest/gtest.h>

using namespace gctest;
using plat::test::Picture;

namespace {

enum Level { lvCell, lvRow, lvCol, lvGrid };

// One attribute: how each level is given the value X or Y (nullptr: the level has no
// such setting), how the effective value of cell (2, 3) is read, and what it is when no
// level has one.
struct Attribute {
    const char* name;
    std::array<std::function<void(TgdGrid*, bool x)>, 4> set;
    std::function<std::string(TgdGrid*)> get;
    std::string x, fallback;
    // True: any level that has it turns it on (3-D looks).
    bool anyLevel = false;
};

// The level that decides, among those that have a value.
Integer Winner(unsigned mask, TgdDrawOverlap overlap)
{
    const Integer colFirst[] = {lvCell, lvCol, lvRow, lvGrid};
    const Integer rowFirst[] = {lvCell, lvRow, lvCol, lvGrid};
    for (Integer level : overlap == doDrawColOnTop ? colFirst : rowFirst)
        if (mask & (1u << level))
            return level;
    return -1;
}

std::string Name(TFont* font) { return font ? font->GetName() : "(none)"; }

} // namespace

TEST(GDGridCells, EachAttributeComesFromTheFirstLevelThatHasIt)
{
    const Integer col = 2, row = 3;
    auto font = [](const char* name) {
        auto* f = new TFont();
        f->SetName(name);
        return std::unique_ptr<TFont>(f);
    };
    std::unique_ptr<TFont> courier = font("Courier New"), arial = font("Arial");
    auto fontOf = [&](bool x) { return x ? courier.get() : arial.get(); };
    auto c = [](TgdGrid* g) { return g->GetCol(Variant(Integer(2))); };
#define PICTURE_ATTRIBUTE(Name)                                                                        \
    Attribute                                                                                          \
    {                                                                                                  \
        #Name,                                                                                         \
            {[](TgdGrid* g, bool x) { g->SetCell##Name(col, row, x ? dopOn : dopOff); },                \
             [](TgdGrid* g, bool x) { g->SetRow##Name(row, x ? dopOn : dopOff); },                      \
             [&](TgdGrid* g, bool x) { c(g)->Set##Name(x ? dopOn : dopOff); }, nullptr},                \
            [](TgdGrid* g) { return GetEnumName(TypeInfoOf<TgdDrawOption>(), g->Name##At(col, row)); }, \
            "dopOn", "dopDefault"                                                                      \
    }
    const std::vector<Attribute> attributes = {
        {"Color",
         {[](TgdGrid* g, bool x) { g->SetCellColor(col, row, x ? clRed : clGreen); },
          [](TgdGrid* g, bool x) { g->SetRowColor(row, x ? clRed : clGreen); },
          [&](TgdGrid* g, bool x) { c(g)->SetColor(x ? clRed : clGreen); },
          [](TgdGrid* g, bool x) { g->SetColor(x ? clRed : clGreen); }},
         [](TgdGrid* g) { return ColorToString(g->ColorAt(col, row, false)); }, "clRed", "clWindow"},
        {"Font",
         {[&](TgdGrid* g, bool x) { g->SetCellFont(col, row, fontOf(x)); },
          [&](TgdGrid* g, bool x) { g->SetRowFont(row, fontOf(x)); },
          [&](TgdGrid* g, bool x) { c(g)->SetFont(fontOf(x)); },
          [&](TgdGrid* g, bool x) { g->GetFont()->SetName(fontOf(x)->GetName()); }},
         [](TgdGrid* g) { return Name(g->FontAt(col, row)); }, "Courier New", ""},
        {"WordWrap",
         {[](TgdGrid* g, bool x) { g->SetCellWordWrap(col, row, x ? wwOn : wwOff); },
          [](TgdGrid* g, bool x) { g->SetRowWordWrap(row, x ? wwOn : wwOff); },
          [&](TgdGrid* g, bool x) { c(g)->SetWordWrap(x ? wwOn : wwOff); },
          [](TgdGrid* g, bool x) { g->SetWordWrap(x ? wwOn : wwOff); }},
         [](TgdGrid* g) { return GetEnumName(TypeInfoOf<TgdWordWrap>(), g->WordWrapAt(col, row)); }, "wwOn",
         "wwDefault"},
        {"HorzAlignment",
         {[](TgdGrid* g, bool x) { g->SetCellHorzAlignment(col, row, x ? htaRight : htaCenter); },
          [](TgdGrid* g, bool x) { g->SetRowHorzAlignment(row, x ? htaRight : htaCenter); },
          [&](TgdGrid* g, bool x) { c(g)->SetHorzAlignment(x ? htaRight : htaCenter); },
          [](TgdGrid* g, bool x) { g->SetHorzAlignment(x ? htaRight : htaCenter); }},
         [](TgdGrid* g) { return GetEnumName(TypeInfoOf<TgdHorzAlignment>(), g->HorzAlignmentAt(col, row)); },
         "htaRight", "htaLeft"},
        {"VertAlignment",
         {[](TgdGrid* g, bool x) { g->SetCellVertAlignment(col, row, x ? vtaBottom : vtaCenter); },
          [](TgdGrid* g, bool x) { g->SetRowVertAlignment(row, x ? vtaBottom : vtaCenter); },
          [&](TgdGrid* g, bool x) { c(g)->SetVertAlignment(x ? vtaBottom : vtaCenter); },
          [](TgdGrid* g, bool x) { g->SetVertAlignment(x ? vtaBottom : vtaCenter); }},
         [](TgdGrid* g) { return GetEnumName(TypeInfoOf<TgdVertAlignment>(), g->VertAlignmentAt(col, row)); },
         "vtaBottom", "vtaTop"},
        {"Is3D",
         {[](TgdGrid* g, bool) { g->SetCellIs3D(col, row, true); }, [](TgdGrid* g, bool) { g->SetRowIs3D(row, true); },
          [&](TgdGrid* g, bool) { c(g)->SetIs3D(true); }, [](TgdGrid* g, bool) { g->SetIs3D(true); }},
         [](TgdGrid* g) { return std::string(g->Is3DAt(col, row) ? "3-D" : "flat"); }, "3-D", "flat", true},
        {"ControlType",
         {[](TgdGrid* g, bool x) { g->SetCellControlType(col, row, x ? ctCheck : ctPicture); },
          [](TgdGrid* g, bool x) { g->SetRowControlType(row, x ? ctCheck : ctPicture); },
          [&](TgdGrid* g, bool x) { c(g)->SetControlType(x ? ctCheck : ctPicture); }, nullptr},
         [](TgdGrid* g) { return GetEnumName(TypeInfoOf<TgdControlType>(), g->ControlTypeAt(col, row)); }, "ctCheck",
         "ctText"},
        {"ButtonType",
         {[](TgdGrid* g, bool x) { g->SetCellButtonType(col, row, x ? btNormal : btVertSpin); },
          [](TgdGrid* g, bool x) { g->SetRowButtonType(row, x ? btNormal : btVertSpin); },
          [&](TgdGrid* g, bool x) { c(g)->SetButtonType(x ? btNormal : btVertSpin); }, nullptr},
         [](TgdGrid* g) { return GetEnumName(TypeInfoOf<TgdButtonType>(), g->ButtonTypeOnlyAt(col, row)); },
         "btNormal", "btNone"},
        {"MaskName",
         {[](TgdGrid* g, bool x) { g->SetCellMaskName(col, row, x ? "X" : "Y"); },
          [](TgdGrid* g, bool x) { g->SetRowMaskName(row, x ? "X" : "Y"); },
          [&](TgdGrid* g, bool x) { c(g)->SetMaskName(x ? "X" : "Y"); }, nullptr},
         [](TgdGrid* g) { return std::string(g->MaskNameAt(col, row)); }, "X", ""},
        {"CheckBoxValues",
         {nullptr, nullptr, [&](TgdGrid* g, bool x) { c(g)->SetCheckBoxValues(x ? "1|0" : "Y|N"); },
          [](TgdGrid* g, bool x) { g->SetCheckBoxValues(x ? "1|0" : "Y|N"); }},
         [](TgdGrid* g) { return std::string(g->CheckBoxValuesAt(col, row)); }, "1|0", ""},
        PICTURE_ATTRIBUTE(StretchPicture),
        PICTURE_ATTRIBUTE(ShrinkPicture),
        PICTURE_ATTRIBUTE(CenterPicture),
        PICTURE_ATTRIBUTE(KeepAspectRatio),
    };
#undef PICTURE_ATTRIBUTE
    GridOnForm f(400, 200, false);
    String gridFont = f.grid->GetFont()->GetName();
    for (const Attribute& a : attributes) {
        for (TgdDrawOverlap overlap : {doDrawColOnTop, doDrawRowOnTop}) {
            for (unsigned mask = 0; mask < 16; ++mask) {
                bool usable = true;
                for (Integer level = 0; level < 4; ++level)
                    usable = usable && (!(mask & (1u << level)) || a.set[size_t(level)]);
                if (!usable)
                    continue;
                std::unique_ptr<TgdGrid> grid(new TgdGrid(f.form));
                grid->SetDrawOverlap(overlap);
                Integer winner = Winner(mask, overlap);
                for (Integer level = 0; level < 4; ++level)
                    if (mask & (1u << level))
                        a.set[size_t(level)](grid.get(), a.anyLevel || level == winner);
                std::string expected = mask == 0 ? a.fallback : a.x;
                if (expected.empty() && std::string(a.name) == "Font")
                    expected = gridFont;
                EXPECT_EQ(a.get(grid.get()), expected) << a.name << " mask " << mask << " overlap " << int(overlap);
            }
        }
    }

    // The column's legacy alignment counts when nothing else aligns the cell.
    std::unique_ptr<TgdGrid> grid(new TgdGrid(f.form));
    TgdCol* legacy = grid->GetCol(Variant(Integer(2)));
    legacy->SetAlignment(taRightJustify);
    legacy->SetAlign(false);
    EXPECT_EQ(legacy->GetHorzAlignment(), htaDefault);
    grid->SetHorzAlignment(htaCenter);
    EXPECT_EQ(grid->HorzAlignmentAt(col, row), htaRight);
    // Without ReadOnlyButton a read-only cell has no button.
    grid->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
    grid->SetCellReadOnly(col, row, roOn);
    EXPECT_EQ(grid->ButtonTypeOnlyAt(col, row), btNormal);
    grid->SetReadOnlyButton(false);
    EXPECT_EQ(grid->ButtonTypeOnlyAt(col, row), btNone);
    EXPECT_EQ(grid->ButtonTypeOnlyAt(col, 2), btNormal);
    // Outside the grid cells have nothing.
    EXPECT_EQ(grid->ControlTypeAt(5, 1), ctNone);
    EXPECT_EQ(grid->ButtonTypeOnlyAt(2, 5), btNone);
    EXPECT_EQ(grid->MaskNameAt(0, 1), "");
}

TEST(GDGridCells, CheckAnd3DCells)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetStoreData(true);
    grid->GetCol(Variant(Integer(2)))->SetControlType(ctCheck);
    grid->GetCol(Variant(Integer(3)))->SetIs3D(true);
    grid->SetRowColor(1, clYellow);
    for (Integer row = 1; row <= 4; ++row)
        grid->SetCellCheckState(2, row, 1);
    Picture p = f.Snap();
    // Column 2 spans 78..140 (line at 141); row 1 15..27, row 2 29..41.
    EXPECT_EQ(p.At(82, 20), 0xE3E3E3u);
    EXPECT_EQ(p.At(82, 34), 0xFFFFFFu);
    EXPECT_EQ(p.At(20 + 14, 20), Rgb(clYellow));
    // A 3-D cell on a window-coloured grid shows the button face.
    EXPECT_EQ(p.At(170, 35), Rgb(clBtnFace));
    // The check box is centred in the cell after its 3-pixel margin.
    TgdCheckGridControl checkBox(grid);
    TRect source;
    DWORD rop = 0;
    TBitmap* strip = checkBox.GetCheckBitmap(1, false, source, rop);
    Integer left = 78 + 3 + (63 - 3 - source.Width()) / 2, top = 29 + (13 - source.Height()) / 2;
    for (Integer y = 0; y < source.Height(); ++y)
        for (Integer x = 0; x < source.Width(); ++x)
            ASSERT_EQ(p.At(left + x, top + y),
                      Rgb(TColor(ColorToRGB(strip->GetCanvas()->GetPixels(source.Left + x, source.Top + y)))))
                << x << "," << y;
    // Selected in colour, a check cell takes the selection colour.
    grid->SetSelectionType(sltColor);
    grid->SetRowSelected(1, true);
    p = f.Snap();
    EXPECT_EQ(p.At(82, 20), Rgb(clHighlight));
    EXPECT_EQ(p.At(82, 34), 0xFFFFFFu);
}

TEST(GDGridCells, TheDrawInformationHook)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetStoreData(true);
    grid->GetCol(Variant(Integer(2)))->SetHorzAlignment(htaRight);
    grid->WriteCellValue(2, 1, Variant("WWW"));
    auto firstDark = [](const Picture& p) {
        for (Integer x = 78; x < 141; ++x)
            for (Integer y = 15; y < 28; ++y)
                if (p.At(x, y) < 0x808080)
                    return x;
        return -1;
    };
    Integer right = firstDark(f.Snap());
    EXPECT_GT(right, 95);
    std::vector<TColor> given;
    grid->OnGetDrawInfo = [&](TObject*, Integer col, Integer row, TgdDrawInfo& info) {
        if (col == 2 && row == 1) {
            given.push_back(info.TransparentColor);
            info.HorzAlignment = htaDefault;
        }
    };
    grid->Invalidate();
    Integer left = firstDark(f.Snap());
    EXPECT_GE(left, 78 + 3);
    EXPECT_LE(left, 78 + 4);
    ASSERT_FALSE(given.empty());
    EXPECT_EQ(given[0], gdTransparentNotGiven);
}

// A look given while the cell's value loads shows in the same paint: set on the cell, its
// row or its column by the OnCellLoaded handler, or given by OnGetDrawInfo from the value
// just loaded.
TEST(GDGridCells, ALookGivenWhileTheValueLoadsShowsInThatPaint)
{
    // Cell (2, 2) loads "neg", every other cell "pos". What the case does while cell (2, 2)
    // loads; nullptr: OnGetDrawInfo colours the cells that loaded "neg". Then which of
    // cells (2, 2), (3, 2) and (2, 3) show red.
    const struct {
        const char* name;
        std::function<void(TgdGrid*)> whileLoading;
        std::array<bool, 3> red;
    } cases[] = {
        {"the cell's colour", [](TgdGrid* g) { g->SetCellColor(2, 2, clRed); }, {true, false, false}},
        {"the row's colour", [](TgdGrid* g) { g->SetRowColor(2, clRed); }, {true, true, false}},
        {"the column's colour", [](TgdGrid* g) { g->GetCol(Variant(Integer(2)))->SetColor(clRed); },
         {true, false, true}},
        {"the draw information of the loaded value", nullptr, {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 200, false);
        TgdGrid* grid = f.grid;
        std::map<std::pair<Integer, Integer>, String> loaded;
        grid->OnCellLoaded = [&](TObject*, Integer col, Integer row, Variant& value) {
            value = Variant(col == 2 && row == 2 ? "neg" : "pos");
            loaded[{col, row}] = value.AsString();
            if (col == 2 && row == 2 && c.whileLoading)
                c.whileLoading(grid);
        };
        if (!c.whileLoading)
            grid->OnGetDrawInfo = [&](TObject*, Integer col, Integer row, TgdDrawInfo& info) {
                if (loaded[{col, row}] == "neg")
                    info.Color = clRed;
            };
        f.form->Show();
        Picture p = f.Snap();
        // Cell (2, 2) spans 78..140 x 29..41, its text at the left; cell (3, 2) 142..204;
        // cell (2, 3) 43..55.
        EXPECT_EQ(p.At(135, 35) == Rgb(clRed), c.red[0]);
        EXPECT_EQ(p.At(200, 35) == Rgb(clRed), c.red[1]);
        EXPECT_EQ(p.At(135, 49) == Rgb(clRed), c.red[2]);
    }
}

TEST(GDGridCells, TheTransparentColourOfAPicture)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->GetCol(Variant(Integer(2)))->SetControlType(ctPicture);
    grid->SetColor(clWhite);
    TBitmap picture;
    picture.SetSize(2, 1);
    picture.GetCanvas()->SetPixels(0, 0, clRed);
    picture.GetCanvas()->SetPixels(1, 0, clBlue);
    grid->OnCellLoaded = [&](TObject*, Integer col, Integer row, Variant& value) {
        if (col == 2 && row == 1)
            value = Variant(Integer(HandleOf(&picture)));
    };
    // Not given: the picture is copied as it is (stretched over the cell).
    Picture p = f.Snap();
    EXPECT_EQ(p.At(85, 20), Rgb(clRed));
    EXPECT_EQ(p.At(135, 20), Rgb(clBlue));
    grid->OnGetDrawInfo = [](TObject*, Integer col, Integer row, TgdDrawInfo& info) {
        if (col == 2 && row == 1)
            info.TransparentColor = clRed;
    };
    grid->Invalidate();
    p = f.Snap();
    EXPECT_EQ(p.At(85, 20), Rgb(clWhite));
    EXPECT_EQ(p.At(135, 20), Rgb(clBlue));

    // A transparent picture the current cell holds for editing leaves out its own transparent
    // colour, which becomes the grid's.
    grid->OnGetDrawInfo = nullptr;
    grid->OnCellLoaded = nullptr;
    grid->SetCurrentDataCell(2, 1);
    TBitmap clear;
    clear.Assign(&picture);
    clear.SetTransparentColor(clBlue);
    clear.SetTransparent(true);
    grid->SetEditorValue(Variant(Integer(HandleOf(&clear))), false, true);
    grid->Invalidate();
    p = f.Snap();
    EXPECT_EQ(p.At(85, 20), Rgb(clRed));
    EXPECT_EQ(p.At(135, 20), Rgb(clWhite));
    EXPECT_EQ(grid->GetTransparentColor(), clBlue);
}

// A picture cell painted selected in colour, or showing the focus mark in its colour, is
// shaded: every other pixel takes the colour, the pixels between show the picture mixed
// (XOR) with it, so that no pixel keeps the bare picture.
TEST(GDGridCells, ASelectedOrFocusedPictureIsShadedWithItsColour)
{
    const TColor picture = TColor(0x996633), selection = TColor(0x00C0FF), focus = TColor(0x80FF00);
    const struct {
        const char* name;
        std::function<void(TgdGrid*)> mark;
        TColor shade;
    } cases[] = {
        {"selected in colour",
         [&](TgdGrid* g) {
             g->SetSelectionType(sltColor);
             g->SetSelectionColor(selection);
             g->SetRowSelected(1, true);
         },
         selection},
        {"the focus mark's colour",
         [&](TgdGrid* g) {
             g->SetGridMode(gmBrowse);
             g->SetAlwaysShowFocus(true);
             g->SetFocusColor(focus);
             g->MoveToCell(2, 1);
         },
         focus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->GetCol(Variant(Integer(2)))->SetControlType(ctPicture);
        TBitmap bitmap;
        bitmap.SetSize(4, 4);
        bitmap.GetCanvas()->GetBrush()->SetColor(picture);
        bitmap.GetCanvas()->FillRect({0, 0, 4, 4});
        grid->OnCellLoaded = [&](TObject*, Integer col, Integer, Variant& value) {
            if (col == 2)
                value = Variant(Integer(HandleOf(&bitmap)));
        };
        c.mark(grid);
        grid->Invalidate();
        Picture p = f.Snap();
        const uint32_t shade = Rgb(c.shade), mixed = Rgb(picture) ^ Rgb(c.shade);
        // Cell (2, 1) shows the picture over 78..140 x 15..27.
        for (Integer y = 17; y < 26; ++y)
            for (Integer x = 80; x < 130; ++x) {
                uint32_t here = p.At(x, y), right = p.At(x + 1, y);
                ASSERT_TRUE(here == shade || here == mixed) << x << "," << y << " " << std::hex << here;
                ASSERT_NE(here, right) << x << "," << y;
            }
    }
}

TEST(GDGridCells, ASingleFocusFrameCoversTheLinesAroundTheCell)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetGridMode(gmBrowse);
    grid->SetAlwaysShowFocus(true);
    grid->SetFocusBorder(fbSingle);
    grid->SetFocusBorderColor(clRed);
    grid->MoveToCell(2, 2);
    Picture p = f.Snap();
    // Cell (2, 2) spans 78..141 x 29..42 with its lines; the frame one pixel further out
    // to the left and top, over the neighbours' lines.
    const uint32_t red = Rgb(clRed);
    EXPECT_EQ(p.At(77, 35), red);
    EXPECT_EQ(p.At(141, 35), red);
    EXPECT_EQ(p.At(100, 28), red);
    EXPECT_EQ(p.At(100, 42), red);
    EXPECT_EQ(p.At(100, 35), Rgb(clWindow));
    EXPECT_EQ(p.At(76, 35), Rgb(clWindow));
    grid->MoveToCell(3, 3);
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(grid->GetHandle(), pending, false);
    EXPECT_TRUE(PtInRegion(pending, 77, 28));
    EXPECT_TRUE(PtInRegion(pending, 141, 42));
    DeleteObject(pending);
    p = f.Snap();
    EXPECT_EQ(p.At(77, 35), 0xC0C0C0u);
}

TEST(GDGridCells, ButtonsOfCellsNotBeingEdited)
{
    // Column 2 has a detail button: 15 pixels wide at the right of its cells (126..140);
    // a flat face is inset by the edge width at the right and top.
    struct Case {
        TgdInactiveButtonState state;
        bool face, glyph;
    };
    for (const Case& c : {Case{ibsBackGround, true, true}, Case{ibsPicture, false, true}, Case{ibsNone, false, false}}) {
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        grid->SetInactiveButtonState(c.state);
        Picture p = f.Snap();
        SCOPED_TRACE(int(c.state));
        for (Integer row : {2, 3}) {
            Integer top = 15 + 14 * (row - 1);
            EXPECT_EQ(p.At(127, top + 3), c.face ? Rgb(clBtnFace) : Rgb(clWindow));
            bool black = false;
            for (Integer y = top; y < top + 13; ++y)
                for (Integer x = 126; x < 141; ++x)
                    black = black || p.At(x, y) == 0;
            EXPECT_EQ(black, c.glyph);
        }
    }
}

TEST(GDGridCells, HeadingButtons)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetHeadingButton(hbButton);
    TgdCellDrawRecord cell;
    grid->BuildDrawRecord(2, 0, cell, true);
    EXPECT_TRUE(cell.HasButton);
    EXPECT_LE(cell.ButtonRect.Height(), 14);
    EXPECT_EQ(cell.ButtonRect.Right, cell.CellRect.Right);
    EXPECT_GT(cell.ButtonRect.Left, cell.CellRect.Left + 40);
    EXPECT_EQ(cell.ContentRect.Left, cell.CellRect.Left);
    // The button reaches the heading's bottom line: its shadow on the row just above it.
    EXPECT_EQ(cell.ButtonRect.Bottom, cell.CellRect.Bottom + 1);
    Picture p = f.Snap();
    EXPECT_EQ(p.At(cell.ButtonRect.Left + 5, cell.CellRect.Bottom - 1), Rgb(clBtnShadow));
    EXPECT_EQ(p.At(cell.ButtonRect.Left + 5, cell.CellRect.Bottom), 0x808080u);
    grid->GetCol(Variant(Integer(2)))->SetHeadingHorzAlignment(htaRight);
    grid->BuildDrawRecord(2, 0, cell, true);
    EXPECT_EQ(cell.ButtonRect.Left, cell.CellRect.Left);
    EXPECT_LE(cell.ButtonRect.Width(), 14);
    EXPECT_EQ(cell.ContentRect.Left, cell.CellRect.Left + 12);
    // A heading that is neither a button nor sorted has no button.
    grid->SetHeadingButton(hbNone);
    grid->BuildDrawRecord(2, 0, cell, true);
    EXPECT_FALSE(cell.HasButton);
    grid->GetCol(Variant(Integer(2)))->SetHeadingButton(cbCell);
    grid->GetCol(Variant(Integer(2)))->SetSortPicture(spUp);
    grid->BuildDrawRecord(2, 0, cell, true);
    EXPECT_TRUE(cell.HasButton);
}

TEST(GDGridCells, TheOwnerDrawHookAndTheRowsLoaded)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->SetStoreData(true);
    grid->WriteCellValue(2, 2, Variant("WWW"));
    grid->WriteCellValue(2, 3, Variant("WWW"));
    std::vector<Integer> loaded;
    grid->OnRowLoaded = [&](TObject*, Integer row) { loaded.push_back(row); };
    // The handler shows another value for cell (2, 3).
    grid->OnCellLoaded = [&](TObject*, Integer col, Integer row, Variant& value) {
        if (col == 2 && row == 3)
            value = Variant();
    };
    grid->OnPaintCell = [&](TObject*, Integer col, Integer row, const TRect&, Integer state, bool& cancel) {
        if (col != 2 || row != 2)
            return;
        EXPECT_EQ(state & gdsSelected, 0);
        EXPECT_EQ(grid->GetCanvas()->GetBrush()->GetColor(), grid->GetColor()) << "the cell's brush comes first";
        grid->GetCanvas()->GetBrush()->SetColor(clRed);
        grid->GetCanvas()->GetFont()->SetColor(clBlue);
        cancel = true;
    };
    grid->Invalidate();
    Picture p = f.Snap();
    // Cell (2, 2) is painted by the grid with the handler's brush and font: red ground,
    // its value in blue.
    EXPECT_EQ(p.At(139, 40), Rgb(clRed));
    bool blueText = false;
    for (Integer y = 29; y < 42; ++y)
        for (Integer x = 78; x < 141; ++x)
            blueText |= (p.At(x, y) & 0xFF) > (p.At(x, y) >> 16);
    EXPECT_TRUE(blueText);
    EXPECT_EQ(p.At(100, 42), 0xC0C0C0u);
    // Cell (2, 3) shows the handler's empty value instead of its stored one.
    for (Integer y = 44; y < 56; ++y)
        for (Integer x = 78; x < 141; ++x)
            ASSERT_EQ(p.At(x, y), 0xFFFFFFu) << x << "," << y;
    // Each row is loaded once per paint, in the order it is painted, and again next paint.
    EXPECT_EQ(loaded, (std::vector<Integer>{1, 2, 3, 4}));
    loaded.clear();
    grid->InvalidateRow(2);
    f.Painted();
    EXPECT_EQ(loaded, (std::vector<Integer>{2}));
}

namespace {

// The top-left of the dark pixels within an area of a picture: the leftmost column and
// the topmost row holding one ({-1, -1} when none).
TPoint DarkCorner(const Picture& p, const TRect& area)
{
    TPoint corner{-1, -1};
    for (Integer y = area.Top; y < area.Bottom; ++y)
        for (Integer x = area.Left; x < area.Right; ++x)
            if (p.At(x, y) < 0x404040) {
                corner.X = corner.X < 0 ? x : std::min(corner.X, x);
                corner.Y = corner.Y < 0 ? y : std::min(corner.Y, y);
            }
    return corner;
}

} // namespace

TEST(GDGridCells, HeadingsHeldDown)
{
    // Heading cell 2 spans 78..140 x 0..13 inside its lines.
    {
        SCOPED_TRACE("a heading cell held down is pushed in, its caption a pixel right and down");
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetHeadingButton(hbCell);
        grid->GetCol(Variant(Integer(2)))->SetHeading("WW");
        const TRect inside{80, 2, 120, 14};
        Picture up = f.Snap();
        EXPECT_EQ(up.At(78, 7), Rgb(clBtnHighlight));
        TPoint caption = DarkCorner(up, inside);
        ASSERT_GE(caption.X, 0);
        TPoint press = OnScreen(grid, {110, 7});
        plat::test::MouseDown(press);
        Picture down = f.Snap();
        EXPECT_EQ(down.At(78, 7), Rgb(cl3DDkShadow));
        EXPECT_EQ(down.At(100, 0), Rgb(cl3DDkShadow));
        TPoint moved = DarkCorner(down, inside);
        EXPECT_EQ(moved.X, caption.X + 1);
        EXPECT_EQ(moved.Y, caption.Y + 1);
        // Off the heading it stands out again; the other headings never change.
        EXPECT_EQ(down.At(142, 7), Rgb(clBtnHighlight));
        plat::test::MoveMouse(OnScreen(grid, {110, 40}));
        Picture off = f.Snap();
        EXPECT_EQ(off.At(78, 7), Rgb(clBtnHighlight));
        EXPECT_EQ(DarkCorner(off, inside).X, caption.X);
        plat::test::MouseUp(OnScreen(grid, {110, 40}));
    }
    {
        SCOPED_TRACE("a sort picture moves with its heading held down");
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetHeadingButton(hbCell);
        grid->GetCol(Variant(Integer(2)))->SetSortPicture(spUp);
        const TRect area{110, 1, 141, 14};
        TPoint picture = DarkCorner(f.Snap(), area);
        ASSERT_GE(picture.X, 0);
        plat::test::MouseDown(OnScreen(grid, {100, 7}));
        // The button area follows the shifted caption area, and the picture moves within it.
        TPoint moved = DarkCorner(f.Snap(), area);
        EXPECT_EQ(moved.X, picture.X + 2);
        EXPECT_EQ(moved.Y, picture.Y + 1);
        plat::test::MouseUp(OnScreen(grid, {100, 7}));
    }
}

namespace {

// A grid that may give its own up-arrow sort picture: white on black.
class TOwnSortGrid : public TgdGrid {
public:
    using TgdGrid::TgdGrid;
    bool own = false;
    TBitmap arrow;
    TBitmap* GetSortPicture(TgdSortPicture picture) override
    {
        return own && picture == spUp ? &arrow : TgdGrid::GetSortPicture(picture);
    }
};

} // namespace

// Sort pictures are drawn on black, and the black is left out over the heading's colour,
// for the grid's own pictures and for one a descendant gives.
TEST(GDGridCells, ASortPictureLeavesOutItsBlack)
{
    const struct {
        const char* name;
        TgdSortPicture picture;
        bool own;
        TColor arrow;
    } cases[] = {
        {"up", spUp, false, clNavy},
        {"down", spDown, false, clNavy},
        {"bullet", spBullet, false, clNavy},
        {"a descendant's own", spUp, true, clWhite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnFormOf<TOwnSortGrid> f(400, 200, false);
        TOwnSortGrid* g = f.grid;
        g->arrow.SetSize(7, 4);
        g->arrow.GetCanvas()->GetBrush()->SetColor(clBlack);
        g->arrow.GetCanvas()->FillRect({0, 0, 7, 4});
        g->arrow.GetCanvas()->GetBrush()->SetColor(clWhite);
        g->arrow.GetCanvas()->FillRect({2, 1, 5, 3});
        g->own = c.own;
        f.form->Show();
        g->SetHeadingColor(clYellow);
        g->SetHeadingButton(hbCell);
        g->GetCol(Variant(Integer(2)))->SetHeading("");
        g->GetCol(Variant(Integer(2)))->SetSortPicture(c.picture);
        TgdCellDrawRecord cell;
        g->BuildDrawRecord(2, 0, cell, true);
        ASSERT_TRUE(cell.HasButton);
        plat::test::RunUntilIdle();
        Picture p = plat::test::Snapshot(g);
        Integer black = 0, arrow = 0;
        for (Integer y = cell.ButtonRect.Top; y < cell.ButtonRect.Bottom; ++y)
            for (Integer x = cell.ButtonRect.Left; x < cell.ButtonRect.Right; ++x) {
                black += p.At(x, y) == Rgb(clBlack);
                arrow += p.At(x, y) == Rgb(c.arrow);
            }
        EXPECT_EQ(black, 0);
        EXPECT_GT(arrow, 0);
    }
}

TEST(GDGridCells, CellButtonsHeldDownOrUnderThePointer)
{
    {
        SCOPED_TRACE("a cell button held down shows its glyph a pixel right and down");
        GridOnForm f;
        TgdGrid* grid = f.grid;
        // Not flat, the button keeps its face when held down.
        grid->SetFlatButtons(false);
        grid->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        grid->MoveToCell(2, 1);
        grid->SetFocus();
        TgdCellDrawRecord cell;
        grid->BuildDrawRecord(2, 1, cell, true);
        // Less the dark outer edge of the raised face along its right and bottom lines.
        TRect area = cell.ButtonRect;
        --area.Right;
        --area.Bottom;
        TPoint glyph = DarkCorner(f.Snap(), area);
        ASSERT_GE(glyph.X, 0);
        TPoint on{cell.ButtonRect.Left + cell.ButtonRect.Width() / 2, cell.ButtonRect.Top + 3};
        plat::test::MouseDown(OnScreen(grid, on));
        TPoint moved = DarkCorner(f.Snap(), area);
        EXPECT_EQ(moved.X, glyph.X + 1);
        EXPECT_EQ(moved.Y, glyph.Y + 1);
        plat::test::MouseUp(OnScreen(grid, on));
    }
    {
        SCOPED_TRACE("the half of a spin button held down moves its glyph a pixel right and down");
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->GetCol(Variant(Integer(3)))->SetButtonType(btVertSpin);
        grid->MoveToCell(3, 1);
        grid->SetFocus();
        TgdCellDrawRecord cell;
        grid->BuildDrawRecord(3, 1, cell, true);
        TRect halves[2];
        grid->SpinButtonParts(cell, grid->GetButtonObject(3, btVertSpin), halves);
        // The tip of the upper arrow: its first dark pixel row by row.
        auto tip = [&](const Picture& p) {
            for (Integer y = halves[0].Top; y < halves[0].Bottom; ++y)
                for (Integer x = halves[0].Left; x < halves[0].Right; ++x)
                    if (p.At(x, y) < 0x404040)
                        return TPoint{x, y};
            return TPoint{-1, -1};
        };
        TPoint up = tip(f.Snap());
        ASSERT_GE(up.X, 0);
        TPoint on{halves[0].Left + halves[0].Width() / 2, halves[0].Top + 1};
        plat::test::MouseDown(OnScreen(grid, on));
        TPoint moved = tip(f.Snap());
        EXPECT_EQ(moved.X, up.X + 1);
        EXPECT_EQ(moved.Y, up.Y + 1);
        plat::test::MouseUp(OnScreen(grid, on));
    }
    {
        SCOPED_TRACE("a flat button under the pointer shows the button face");
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        grid->SetInactiveButtonState(ibsPicture);
        Integer top = 15 + 14 * (3 - 1);
        EXPECT_EQ(f.Snap().At(128, top + 3), Rgb(clWindow));
        plat::test::MoveMouse(OnScreen(grid, {133, top + 5}));
        ASSERT_EQ(grid->GetHoverCell().Y, 3);
        EXPECT_EQ(f.Snap().At(128, top + 3), Rgb(clBtnFace));
    }
}

TEST(GDGridCells, TheFlatButtonOfTheCurrent3DCell)
{
    // A flat button of a 3-D cell stands out along its top, except in the current cell
    // while that shows its focus mark, unless the mark is a single frame.
    for (TgdFocusBorder border : {fbSingle, fbDot}) {
        SCOPED_TRACE(int(border));
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetGridMode(gmBrowse);
        grid->SetAlwaysShowFocus(true);
        grid->SetFocusBorder(border);
        grid->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        grid->GetCol(Variant(Integer(2)))->SetIs3D(true);
        grid->MoveToCell(2, 1);
        TgdCellDrawRecord current, other;
        grid->BuildDrawRecord(2, 1, current, true);
        grid->BuildDrawRecord(2, 2, other, true);
        Picture p = f.Snap();
        Integer x = current.ButtonRect.Left + 4;
        uint32_t edge = p.At(x, other.ButtonRect.Top + 2);
        EXPECT_EQ(edge, Rgb(clBtnHighlight));
        EXPECT_EQ(p.At(x, current.ButtonRect.Top + 2), border == fbSingle ? edge : Rgb(clBtnFace));
    }
    {
        // The editor shown in a text cell draws the cell, not a focus mark, and can show only
        // while nothing is selected: the flat button stands out along its top as elsewhere.
        SCOPED_TRACE("the editor shown");
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetGridMode(gmEdit);
        grid->SetFocusBorder(fbDot);
        grid->GetCol(Variant(Integer(2)))->SetButtonType(btNormal);
        grid->GetCol(Variant(Integer(2)))->SetIs3D(true);
        grid->MoveToCell(2, 1);
        grid->SetFocus();
        TgdCellDrawRecord current;
        grid->BuildDrawRecord(2, 1, current, true);
        Picture p = f.Snap();
        ASSERT_TRUE(grid->GetCurrentEditor() && grid->GetCurrentEditor()->GetVisible());
        EXPECT_EQ(p.At(current.ButtonRect.Left + 4, current.ButtonRect.Top + 2), Rgb(clBtnHighlight));
    }
}

TEST(GDGridCells, AFocusFrameOverTheFixedEdgeLeavesWithTheScroll)
{
    // The frame of a cell next to the heading (row bar) lies over the heading's bottom
    // (the row bar's right) line; the cell scrolled away takes it along.
    struct Case {
        const char* name;
        Integer col, row;
        UINT message;
        Integer code;
        TPoint onEdge;
    } cases[] = {
        {"rows scroll up", 2, 1, WM_VSCROLL, SB_LINEDOWN, {100, 14}},
        {"rows scroll up by a page", 2, 1, WM_VSCROLL, SB_PAGEDOWN, {100, 14}},
        {"columns scroll left", 1, 2, WM_HSCROLL, SB_LINEDOWN, {13, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetCols(12);
        grid->SetRows(40);
        grid->SetGridMode(gmBrowse);
        grid->SetAlwaysShowFocus(true);
        grid->SetFocusBorder(fbSingle);
        grid->SetFocusBorderColor(clRed);
        grid->MoveToCell(c.col, c.row);
        EXPECT_EQ(f.Snap().At(c.onEdge.X, c.onEdge.Y), Rgb(clRed));
        SendMessage(grid->GetHandle(), c.message, c.code, 0);
        EXPECT_GT(grid->GetTopRow() + grid->GetLeftCol(), 2);
        EXPECT_EQ(f.Snap().At(c.onEdge.X, c.onEdge.Y), 0x808080u);
    }
}

TEST(GDGridCells, TheGlyphOfACellButtonSitsInItsFace)
{
    // Column 2 shows a button of its own, 11 x 9 with a black glyph 7 wide and 4 high, in
    // cell (2, 2), which is not the current cell. The glyph is centred in the button face,
    // but never nearer the cell's left edge than ButtonEdgeWidth + 3. The face of a flat
    // button is inset by ButtonEdgeWidth at the right and top and is the button's height
    // with its edges; a raised face starts a pixel right of the button area.
    struct Case {
        const char* name;
        bool flat;
        Integer edge, rowHeight, colWidth;
        Integer left, top; // the glyph's corner from the button area's corner
        TgdInactiveButtonState state = ibsBackGround;
    };
    const Case cases[] = {
        // Face 13 x 11 from (0, 2): the glyph 3 across and 3 down in it.
        {"flat", true, 2, 14, 64, 3, 5},
        // Face 15 x 9 from (0, 4): 4 across, 2 down.
        {"flat with wider edges", true, 4, 14, 64, 4, 6},
        // Face 14 x 13 from (1, 0): 3 across, 4 down.
        {"raised", false, 2, 14, 64, 4, 4},
        // A high row: the face keeps its 13 pixels at the top and the glyph stays in it.
        {"flat in a high row", true, 2, 40, 64, 3, 6},
        // A cell 9 pixels wide: the button area and its face start 3 pixels into it and are
        // 6 and 4 wide; centred, the glyph would start left of the face; it starts 5 pixels
        // into the cell.
        {"flat in a narrow cell", true, 2, 14, 10, 2, 5},
        // Not flat, off the current cell and without the raised look: the raised face's place.
        {"not flat, drawn without its edges", false, 2, 14, 64, 4, 4, ibsPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 300);
        TgdGrid* grid = f.grid;
        grid->SetFlatButtons(c.flat);
        grid->SetInactiveButtonState(c.state);
        grid->SetButtonEdgeWidth(c.edge);
        grid->SetDefaultRowHeight(c.rowHeight);
        TBitmap glyph;
        glyph.SetSize(7, 4);
        glyph.GetCanvas()->GetBrush()->SetColor(clBlack);
        glyph.GetCanvas()->FillRect({0, 0, 7, 4});
        TgdCol* col = grid->GetCol(Variant(Integer(2)));
        col->SetWidth(c.colWidth);
        col->SetButton(&glyph, gdNoColor, 9, 11);
        col->SetButtonType(btNormal);
        TgdCellDrawRecord cell;
        grid->BuildDrawRecord(2, 2, cell, true);
        ASSERT_EQ(cell.ButtonRect.Width(), IntMin(11 + 2 * c.edge, c.colWidth - 1 - 3));
        // The raised face's dark outer edge lies along its right and bottom lines.
        TRect area = cell.ButtonRect;
        --area.Right;
        --area.Bottom;
        TPoint corner = DarkCorner(f.Snap(), area);
        EXPECT_EQ(corner.X - cell.ButtonRect.Left, c.left);
        EXPECT_EQ(corner.Y - cell.ButtonRect.Top, c.top);
    }
}

// The edges of a raised, hot or pressed cell button: a silver line left of the face (and above
// it where no horizontal line is drawn), the right and bottom edges only where the face is
// not cut short, and a held button sunken outside on the left and top, inside on the right.
TEST(GDGridCells, TheEdgesOfACellButtonFollowItsState)
{
    enum Look { Raised, Hot, Pressed };
    struct Case {
        const char* name;
        Look look;
        TgdGridLines lines;
        Integer colWidth;
        // the colours at the face's top-left pixel, the pixel above it, and the face's right
        // edge near its top
        TColor topLeft, above, right;
    };
    const Case cases[] = {
        {"raised", Raised, glBoth, 64, clBtnHighlight, clNone, cl3DDkShadow},
        {"raised, no horizontal lines", Raised, glVertLines, 64, clBtnHighlight, clSilver, cl3DDkShadow},
        {"raised in a narrow cell", Raised, glBoth, 12, clBtnHighlight, clNone, clBtnFace},
        {"hot, no lines", Hot, glNone, 64, clBtnHighlight, clSilver, cl3DDkShadow},
        {"pressed", Pressed, glBoth, 64, clBtnShadow, clNone, cl3DLight},
        {"pressed in a narrow cell", Pressed, glBoth, 12, clBtnShadow, clNone, clBtnFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridOnForm f(400, 300);
        TgdGrid* g = f.grid;
        g->SetGridMode(gmEdit);
        g->SetGridLines(c.lines);
        g->SetFlatButtons(c.look != Raised);
        g->SetDefaultRowHeight(20);
        TgdCol* col = g->GetCol(Variant(Integer(2)));
        col->SetWidth(c.colWidth);
        col->SetButtonType(btNormal);
        g->SetFocus();
        g->SetCurrentDataCell(c.look == Pressed ? 2 : 1, 2);
        f.Painted();
        TgdCellDrawRecord cell;
        g->BuildDrawRecord(2, 2, cell, true);
        TPoint on{cell.ButtonRect.Left + cell.ButtonRect.Width() / 2, cell.ButtonRect.Top + 5};
        if (c.look == Hot)
            plat::test::MoveMouse(OnScreen(g, on));
        if (c.look == Pressed)
            plat::test::MouseDown(OnScreen(g, on));
        Picture shot = f.Snap();
        Integer lineWidth = c.lines == glBoth ? 1 : 0;
        TPoint face{cell.ButtonRect.Left + 1, cell.ButtonRect.Top + 1 - lineWidth};
        EXPECT_EQ(shot.At(face.X, face.Y), Rgb(c.topLeft));
        if (c.above != clNone) {
            EXPECT_EQ(shot.At(face.X, face.Y - 1), Rgb(c.above));
        }
        EXPECT_EQ(shot.At(cell.ButtonRect.Right - 1, face.Y + 2), Rgb(c.right));
        if (c.look == Pressed)
            plat::test::MouseUp(OnScreen(g, on));
    }
}

TEST(GDGridCells, OnlyACellInsideTheGridCanBeReadOnly)
{
    // Three columns by four rows: column 1 and row 3 read-only, row 2 hidden.
    GridOnForm f;
    TgdGrid* g = f.grid;
    g->SetCols(3);
    g->SetRows(4);
    g->GetCol(Variant(Integer(1)))->SetReadOnly(true);
    g->SetRowVisible(2, false);
    g->SetRowReadOnly(3, true);
    const struct {
        Integer col, row;
        bool readOnly;
    } cases[] = {
        {1, 0, false}, {0, 2, false}, {1, g->GetRowCount() + 2, false}, {4, 3, false}, {0, 1, false},
        {1, 1, true},  {2, 2, true},  {2, 3, true},                     {2, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g->IsCellReadOnly(c.col, c.row), c.readOnly) << c.col << "," << c.row;
}

// A cell named by column and DataRow has a control type and combo only inside the grid.
TEST(GDGridCells, OnlyACellInsideTheGridHasAControlTypeOrCombo)
{
    GridOnForm f;
    TgdGrid* g = f.grid;
    g->SetCols(3);
    g->SetRows(4);
    TgdCol* col = g->GetCol(Variant(Integer(2)));
    col->SetControlType(ctCheck);
    col->SetButtonType(btCombo);
    TgdCombo* combo = col->CreateCombo();
    const struct {
        Integer col;
        Variant row;
        bool inside;
    } cases[] = {
        {2, Variant(Integer(1)), true},  {2, Variant(Integer(4)), true},   {2, Variant(Integer(0)), false},
        {2, Variant(Integer(5)), false}, {2, Variant(String("1")), false}, {2, Variant(true), false},
        {0, Variant(Integer(1)), false}, {4, Variant(Integer(1)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(VarToStr(c.row));
        EXPECT_EQ(g->GetCellControlType(c.col, c.row), c.inside ? ctCheck : ctNone) << c.col;
        EXPECT_EQ(g->GetCellCombo(c.col, c.row), c.inside ? combo : nullptr) << c.col;
    }
}

// Each half of a spin button is half its face, at least 3 pixels, and at most half the
// button's whole height (width): in a tall row the halves keep the button's size.
TEST(GDGridCells, ASpinButtonsHalvesAreAtMostHalfTheButton)
{
    const struct {
        TgdButtonType type;
        Integer rowHeight, colWidth, half;
    } cases[] = {
        // The vertical spin is 9 + 1 + 9 high; the horizontal one 19 wide.
        {btVertSpin, 14, 64, 6}, {btVertSpin, 30, 64, 9}, {btVertSpin, 60, 64, 9},
        {btHorzSpin, 30, 20, 8}, {btHorzSpin, 30, 64, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%d row %d col %d", {Integer(c.type), c.rowHeight, c.colWidth}));
        GridOnForm f;
        TgdGrid* g = f.grid;
        g->GetCol(Variant(Integer(2)))->SetButtonType(c.type);
        g->GetCol(Variant(Integer(2)))->SetWidth(c.colWidth);
        g->SetRowHeights(1, c.rowHeight);
        TgdCellDrawRecord cell;
        g->BuildDrawRecord(2, 1, cell, true);
        TRect parts[2];
        g->SpinButtonParts(cell, g->GetButtonObject(2, c.type), parts);
        bool vertical = c.type == btVertSpin;
        Integer first = vertical ? parts[0].Height() : parts[0].Width();
        Integer second = vertical ? parts[1].Height() : parts[1].Width();
        EXPECT_EQ(first, c.half);
        EXPECT_EQ(second, c.half);
    }
}

TEST(GDGridCells, TheHorizontalSpinHasTheVerticalOnesSizesTheOtherWayRound)
{
    GridOnForm f;
    TgdGrid* g = f.grid;
    g->SetSpinButtonHeight(9);
    g->SetSpinButtonWidth(11);
    TgdCustomButton* vert = g->GetButtonObject(1, btVertSpin);
    TgdCustomButton* horz = g->GetButtonObject(1, btHorzSpin);
    EXPECT_EQ(vert->GetHeight(), 9);
    EXPECT_EQ(vert->GetWidth(), 11);
    EXPECT_EQ(horz->GetHeight(), 11);
    EXPECT_EQ(horz->GetWidth(), 9);
    EXPECT_EQ(horz->GetTotalWidth(), 19);
    // Made again after a change, it keeps the swap.
    g->SetSpinButtonWidth(13);
    EXPECT_EQ(g->GetButtonObject(1, btHorzSpin)->GetHeight(), 13);
}
