// The names the grid control publishes, with their defaults; a form holding a grid whose every
// published property (and every property of one of its columns, rows, cells and combo lists)
// is set reads back what it wrote; and the grid's layout read back into a new grid and into
// the grid it came from gives the grid it came from.
#include "GridControlTestSupport.h"
#include "GridSweepSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDDropDown.h"
#include "grid/base/GDPropElements.h"
#include "grid/base/GDRows.h"

#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/testing/PublishedSweep.h"

#include <gtest/gtest.h>

#include <memory>

using plat::test::PlatformScope;
using plat::test::PublishedNames;

namespace {

using namespace gctest;

const std::vector<PublishedNames>& Tables()
{
    static const std::vector<PublishedNames> tables = {
        {TgdGrid::StaticClass(), kFramework + kListLook + kGridOwn + kGridEvents},
        {TgdComboGrid::StaticClass(),
         kComboSettings + kListLook + NameList{"Ctl3D", "Font", "ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint"}},
        {TgdXMLExport::StaticClass(),
         {"Encoding=''", "Version='1.0'", "DataPacketVersion='2.0'", "StandAlone=True"}},
        {TgdReportPageMargins::StaticClass(), {"RightMargin", "LeftMargin", "BottomMargin", "TopMargin"}},
    };
    return tables;
}

// A grid on the form with every setting of its own, column 2 with a combo whose list has
// every setting of its own too, and every setting of column 1, row 2 and cell (3, 2).
struct SweptGrid {
    std::unique_ptr<plat::test::TSweepForm> form = NewGridSweepForm();
    TgdGrid* grid = nullptr;
    std::vector<String> problems;

    SweptGrid()
    {
        grid = new TgdGrid(form.get());
        grid->SetName("Grid1");
        grid->SetParent(form.get());
        SweepObject(form.get(), grid, "Grid1.", GridSettings, problems);
        TgdCol* col = grid->GetCol(2);
        col->SetButtonType(btCombo);
        SweepObject(form.get(), dynamic_cast<TPersistent*>(col->CreateCombo()->GetGrid()), "Grid1.Col2.Combo.",
                    ListSettings, problems);
        SweepObject(form.get(), grid->GetCol(1), "Grid1.Col1.", ColSettings, problems);
        TgdDesignRow row(grid, Variant(2));
        SweepObject(form.get(), &row, "Grid1.Row2.", nullptr, problems);
        TgdCell cell(grid, Variant(2), 3);
        SweepObject(form.get(), &cell, "Grid1.Cell3,2.", nullptr, problems);
    }
};

// What differs between two grids: their published settings (their handlers too, unless
// withEvents is false), those of their columns, rows and cells, and of column 2's combo list.
std::vector<String> GridDifferences(TgdGrid* a, TgdGrid* b, bool withEvents = true)
{
    std::vector<String> found = plat::test::PublishedValueDifferences(a, b, "Grid", withEvents);
    auto add = [&](std::vector<String> more) { found.insert(found.end(), more.begin(), more.end()); };
    for (Integer c = 1; c <= std::min(a->GetCols(), b->GetCols()); ++c)
        add(plat::test::PublishedValueDifferences(a->GetCol(c), b->GetCol(c), "Col" + IntToStr(c)));
    for (Integer r = 1; r <= std::min(a->GetRows(), b->GetRows()); ++r) {
        TgdDesignRow x(a, Variant(r)), y(b, Variant(r));
        add(plat::test::PublishedValueDifferences(&x, &y, "Row" + IntToStr(r)));
        for (Integer c = 1; c <= std::min(a->GetCols(), b->GetCols()); ++c) {
            TgdCell p(a, Variant(r), c), q(b, Variant(r), c);
            add(plat::test::PublishedValueDifferences(&p, &q, "Cell" + IntToStr(c) + "," + IntToStr(r)));
        }
    }
    TgdCombo* x = a->GetCol(2)->GetCombo();
    TgdCombo* y = b->GetCol(2)->GetCombo();
    if (!x || !y)
        found.push_back("Col2.Combo: one of the grids has none");
    else
        add(plat::test::PublishedValueDifferences(dynamic_cast<TPersistent*>(x->GetGrid()),
                                                  dynamic_cast<TPersistent*>(y->GetGrid()), "Col2.Combo"));
    return found;
}

// A layout of the grid's own settings whose grid part is the grid's form text gridText (a
// layout written before handlers were left out of it names them).
void LayoutNaming(TgdGrid* grid, const String& gridText, TMemoryStream& layout)
{
    TMemoryStream current;
    grid->SaveToStream(&current, TgdPropKinds{pkGrid}, false, AllPropIds());
    current.SetPosition(0);
    TStringStream text("");
    ObjectBinaryToText(&current, &text);
    TStringStream part(gridText);
    TMemoryStream blob;
    ObjectTextToBinary(&part, &blob);
    String hex;
    const auto* bytes = static_cast<const Byte*>(blob.Memory());
    for (Int64 i = 0; i < blob.GetSize(); ++i)
        hex += IntToHex(bytes[i], 2);
    String layoutText = text.DataString();
    size_t open = layoutText.find('{', layoutText.find("Grid = "));
    layoutText.replace(open + 1, layoutText.find('}', open) - open - 1, hex);
    TStringStream source(layoutText);
    ObjectTextToBinary(&source, &layout);
    layout.SetPosition(0);
}

} // namespace

TEST(GridControlPublished, EachClassPublishesItsNamesWithTheirDefaults)
{
    PlatformScope platform;
    std::unique_ptr<TForm> form(new TForm(nullptr));
    // Unparented, as a reader starts from it.
    auto* grid = new TgdGrid(form.get());
    std::vector<String> found;
    for (const PublishedNames& table : Tables()) {
        // A combo's list takes the look its owner gives it: no new one to compare with.
        TObject* fresh = table.cls == TgdGrid::StaticClass()        ? static_cast<TObject*>(grid)
                         : table.cls == TgdXMLExport::StaticClass() ? grid->GetXMLExport()
                                                                    : nullptr;
        auto differences = plat::test::PublishedDifferences(table, fresh);
        found.insert(found.end(), differences.begin(), differences.end());
    }
    EXPECT_EQ(plat::test::Lines(found), "");
}

// A grid with every setting of its own, handlers of the form's own, references to a menu,
// mask definitions, pictures, date/time definitions and a report: the form read back holds
// the same grid and writes the same text.
TEST(GridControlPublished, AFormSettingEveryPropertyOfAGridReadsBackAsWritten)
{
    PlatformScope platform;
    SweptGrid swept;
    std::vector<String> found = swept.problems;
    const auto differences = plat::test::FormRoundTrip(swept.form.get(), "Grid1", [&](TComponent* read) {
        auto* grid = dynamic_cast<TgdGrid*>(read);
        return grid ? GridDifferences(swept.grid, grid) : std::vector<String>{"the form read back holds no Grid1"};
    });
    found.insert(found.end(), differences.begin(), differences.end());
    EXPECT_EQ(plat::test::Lines(found), "");
}

// The grid's layout (every kind, the cell values too) read back into the grid it came from
// leaves the grid (its handlers, the form's, included) as it was; read into a new grid it
// gives the grid it came from, save the handlers, which a layout does not hold (and the tab
// order, which the two grids on one form cannot share).
TEST(GridControlPublished, ALayoutReadsBackIntoTheGridItCameFromAndIntoANewGrid)
{
    PlatformScope platform;
    SweptGrid swept;
    TMemoryStream layout;
    swept.grid->SaveAllToStream(&layout, true);
    const String before = plat::test::FormText(swept.form.get());
    layout.SetPosition(0);
    ASSERT_NO_THROW(swept.grid->LoadFromStream(&layout));
    EXPECT_EQ(plat::test::FirstDifferentLine(before, plat::test::FormText(swept.form.get())), "");

    auto* fresh = new TgdGrid(swept.form.get());
    fresh->SetName("Grid2");
    fresh->SetParent(swept.form.get());
    layout.SetPosition(0);
    ASSERT_NO_THROW(fresh->LoadFromStream(&layout));
    std::vector<String> found = GridDifferences(swept.grid, fresh, false);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const String& line) { return line.rfind("Grid.TabOrder:", 0) == 0; }),
                found.end());
    EXPECT_EQ(plat::test::Lines(found), "");
}

// A layout written before handlers were left out of it names the form's handlers: they are
// found on the form. One naming a handler the form lacks cannot be read and leaves the grid
// as it was (it had been reset by then).
TEST(GridControlPublished, ALayoutNamingHandlersBindsTheFormsAndOneThatFailsLeavesTheGridAsItWas)
{
    PlatformScope platform;
    SweptGrid swept;
    TgdGrid* grid = swept.grid;
    const String before = plat::test::FormText(swept.form.get());
    TMemoryStream failing;
    LayoutNaming(grid, "object Grid1: TgdGrid\n  FixedLineColor = clAqua\n  OnClick = HandleNothing\nend\n", failing);
    EXPECT_THROW(grid->LoadFromStream(&failing), EReadError);
    EXPECT_EQ(plat::test::FirstDifferentLine(before, plat::test::FormText(swept.form.get())), "");

    TMemoryStream named;
    LayoutNaming(grid, "object Grid1: TgdGrid\n  FixedLineColor = clAqua\n  OnClick = HandleNotifyEvent\nend\n", named);
    ASSERT_NO_THROW(grid->LoadFromStream(&named));
    EXPECT_EQ(grid->GetFixedLineColor(), clAqua);
    EXPECT_EQ(GetMethodProp(grid, "OnClick"), (TMethod{swept.form.get(), "HandleNotifyEvent"}));
}
