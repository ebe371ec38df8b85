// The grid in its own component stream (what it writes besides its published settings,
// the values of older forms it still reads) and its layouts in streams, files and the
// registry.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDRows.h"
#include "grid/base/GDStorage.h"

#include "platform/core/FileUtils.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/HostileValues.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

using namespace gctest;
using gridtest::FromText;
using gridtest::ToText;

namespace {

// The pattern is a line break, exactly two spaces, the name and " =", so a match is a value of the
// outermost object. For "Data" that is "\n  Data =", which the deeper indented "DataRow = 3" of a
// nested item does not match.
bool Writes(const String& text, const char* name) { return text.find(String("\n  ") + name + " =") != String::npos; }

// Every top-level value name of the grid's stream that is not a published property.
const char* const gridOwnValues[] = {"ColProperties", "RowProperties", "CellProperties", "Data", "ImageListIds"};

// A grid shaped and filled so that every kind of setting differs from a new grid's.
void ShapeFiveRows(TgdGrid* grid)
{
    // Sizes come first, because the loops below address columns up to 6 and rows up to 5.
    grid->SetCols(6);
    grid->SetRows(5);
    grid->SetColor(clYellow);
    grid->SetHeadingColor(clAqua);
    grid->SetFixedColCount(1);
    grid->SetGridMode(gmBrowse);
    // Storing has to be on before the loop writes: a grid without a store does not keep a written
    // value, so the cells would read back empty.
    grid->SetStoreData(true);
    const char* fields[] = {"Code", "Name", "Qty", "Price", "Total", "Note"};
    for (Integer c = 1; c <= 6; ++c) {
        grid->GetCol(c)->SetFieldName(fields[c - 1]);
        for (Integer r = 1; r <= 5; ++r)
            grid->WriteCellValue(c, r, Variant(Format("%s%d", {String(fields[c - 1]), r})));
    }
    grid->GetCol(2)->SetWidth(120);
    grid->GetCol(5)->SetVisible(false);
    // Data column 4 (Price) goes to display position 1 and data row 5 to display row 2. From here
    // on data and display numbers differ, so a load that confuses the two gives a different result
    // in Observed.
    grid->SetDisplayCol(4, 1);
    grid->SetRowDisplayRow(5, 2);
    grid->SetRowColor(3, clRed);
    grid->SetCellColor(2, 4, clBlue);
    grid->SetRowSelected(2, true);
    grid->SetRowSelected(4, true);
}

// What a grid shows of the shaped settings, as text, column and row order included.
std::vector<String> Observed(TgdGrid* grid)
{
    // The lines run from the grid as a whole to columns and rows in display order, then to cells
    // in data order. For the shaped grid that makes 2 + 6 + 5 + 30 = 43 lines, and two grids can
    // be compared with a plain ==.
    std::vector<String> seen = {
        Format("Color %d HeadingColor %d Fixed %d Mode %d", {Integer(grid->GetColor()),
                                                            Integer(grid->GetHeadingColor()),
                                                            grid->GetFixedColCount(), Integer(grid->GetGridMode())}),
        Format("Cols %d Rows %d", {grid->GetCols(), grid->GetRows()})};
    for (Integer display = 1; display <= grid->GetCols(); ++display) {
        // GetCol takes a data column while GetColWidths takes a display position, hence the
        // translation. Both widths are recorded, so a column whose own width came back but whose
        // shown width did not is still noticed.
        Integer dataCol = grid->DataColAt(display);
        TgdCol* col = grid->GetCol(dataCol);
        seen.push_back(Format("display %d: col %d %s width %d shown %d", {display, dataCol, col->GetFieldName(),
                                                                          col->GetWidth(),
                                                                          grid->GetColWidths(display)}));
    }
    for (Integer display = 1; display <= grid->GetRows(); ++display) {
        Integer dataRow = grid->DataRowAt(display);
        seen.push_back(Format("row display %d: data %d colour %d selected %d", {display, dataRow,
                                                                                Integer(grid->GetRowColor(dataRow)),
                                                                                Integer(grid->GetRowSelected(dataRow))}));
    }
    // Cells are walked by data column and row, so a moved column or row changes the lines above
    // and leaves these alone.
    for (Integer r = 1; r <= grid->GetRows(); ++r)
        for (Integer c = 1; c <= grid->GetCols(); ++c)
            seen.push_back(Format("cell %d,%d %s colour %d", {c, r, VarToStr(grid->ReadCellValue(c, r)),
                                                               Integer(grid->GetCellColor(c, r))}));
    return seen;
}

// Meant for the moment after a load, whether it finished or threw: the grid must be out of its
// update and loading state, or later calls on it would still act as if a layout were being read.
void ExpectLayoutStateReleased(TgdGrid* grid)
{
    EXPECT_EQ(grid->GetUpdateCount(), 0);
    EXPECT_FALSE(grid->IsLoadingLayout());
    // Load mode rests at true, so a load that leaves false behind is what this catches.
    EXPECT_TRUE(grid->GetLoadMode());
    EXPECT_TRUE(grid->GetLoadPropIds().Empty());
    EXPECT_TRUE(grid->CanStreamProps());
}

} // namespace

// Each collection or list of the grid must stay out of the text while it has nothing to say, which
// is checked first for an untouched grid and then for one with a single moved row.
TEST(GDGridStreaming, ADefaultGridWritesNoneOfItsOwnValues)
{
    GridOnForm form;
    String text = ToText(form.grid);
    for (const char* name : gridOwnValues)
        EXPECT_FALSE(Writes(text, name)) << name << "\n" << text;

    // One moved row is one row item, naming where it came from and where it is shown.
    form.grid->SetRowDisplayRow(3, 1);
    text = ToText(form.grid);
    // The match runs from the opening of the collection through "end>", so a second item, for
    // instance for a row that the move pushed aside, would make it fail.
    EXPECT_NE(text.find("RowProperties = <\n    item\n      DataRow = 3\n      DisplayRow = 1\n    end>\n"),
              String::npos)
        << text;
    for (const char* name : {"ColProperties", "CellProperties", "Data"})
        EXPECT_FALSE(Writes(text, name)) << name;
}

TEST(GDGridStreaming, AFormStreamCarriesTheGridsSettingsAndValues)
{
    GridOnForm form;
    ShapeFiveRows(form.grid);
    // Observed does not cover the image list ids, so they are set here and compared on their own
    // at the end.
    form.grid->GetImageListIds()->SetCommaText("Glyphs,Photos");
    String text = ToText(form.grid);
    for (const char* name : gridOwnValues)
        EXPECT_TRUE(Writes(text, name)) << name << "\n" << text;

    // The stream names its grid Grid1.
    form.grid->SetName("Source");
    // The source grid has given up the name Grid1 by now, so the new grid can take it from the
    // text.
    TgdGrid* other = form.AddGrid();
    FromText(text, other);
    EXPECT_EQ(Observed(other), Observed(form.grid));
    EXPECT_EQ(other->GetImageListIds()->GetCommaText(), "Glyphs,Photos");
}

TEST(GDGridStreaming, ValuesOfOlderFormsAreRead)
{
    // Each case pairs two old values with the settings they must become. The mapping is not one to
    // one: taLeftJustify gives htaDefault, not a left alignment, and an unknown name such as
    // taSomethingElse also gives htaDefault instead of raising an error.
    const struct { const char* values; TgdGridMode mode; TgdHorzAlignment heading; } cases[] = {
        {"EditMode = emBrowse\n  HeadingAlignment = taLeftJustify", gmBrowse, htaDefault},
        {"EditMode = emNone\n  HeadingAlignment = taRightJustify", gmListBox, htaRight},
        {"EditMode = emEditInsert\n  HeadingAlignment = taCenter", gmEditInsert, htaCenter},
        {"EditMode = emEdit\n  HeadingAlignment = taSomethingElse", gmEdit, htaDefault},
    };
    GridOnForm form;
    for (const auto& c : cases) {
        TgdGrid* grid = form.AddGrid();
        // Both settings start at something other than the expected result, so a value that the
        // reader merely skipped would show. A case expecting gmListBox starts at gmEdit, the
        // others at gmListBox; likewise htaCenter starts from htaRight and the rest from
        // htaCenter.
        grid->SetGridMode(gmListBox == c.mode ? gmEdit : gmListBox);
        grid->SetHeadingHorzAlignment(htaCenter == c.heading ? htaRight : htaCenter);
        FromText(String("object Old: TgdGrid\n  ") + c.values + "\nend\n", grid);
        EXPECT_EQ(grid->GetGridMode(), c.mode) << c.values;
        EXPECT_EQ(grid->GetHeadingHorzAlignment(), c.heading) << c.values;
        // All cases read an object named Old, so this grid goes before the next one is added.
        delete grid;
    }
    // A size list longer than the grid sets what the grid has and skips the rest.
    FromText("object Grid1: TgdGrid\n  ColWidths = (\n    20\n    30\n    40\n    50\n    60\n    70\n    80)\n"
             "  RowHeights = (\n    16\n    22)\n  Tag = 7\nend\n",
             form.grid);
    // The lists start at position 0, so column 1 takes the second entry, 30, and column 4 the
    // fifth, 60; 70 and 80 have no column to go to. In the same way row 1 takes 22, not 16.
    EXPECT_EQ(form.grid->GetColWidths(1), 30);
    EXPECT_EQ(form.grid->GetColWidths(4), 60);
    EXPECT_EQ(form.grid->GetRowHeights(1), 22);
    // Tag stands after both lists in the text, so its value shows that the reader consumed the
    // surplus entries and was still in step.
    EXPECT_EQ(form.grid->GetTag(), 7);
}

TEST(GDGridStreaming, ALayoutWithValuesReproducesTheGrid)
{
    GridOnForm form;
    ShapeFiveRows(form.grid);
    TMemoryStream stream;
    form.grid->SaveAllToStream(&stream, true);
    // Saving leaves the position at the end of the stream, and loading reads from the current
    // position.
    stream.SetPosition(0);
    TgdGrid* fresh = form.AddGrid();
    // Without a second argument the load gives the grid the saved shape: it is added with 4
    // columns and must end with 6 columns and 5 rows, as Observed compares the counts too. Passing
    // 0, as other tests do, keeps the grid's own columns.
    fresh->LoadFromStream(&stream);
    EXPECT_EQ(Observed(fresh), Observed(form.grid));
    ExpectLayoutStateReleased(fresh);
}

TEST(GDGridStreaming, LoadedByFieldNameValuesFollowTheirColumns)
{
    GridOnForm form;
    ShapeFiveRows(form.grid);
    TMemoryStream stream;
    // The column kind is the only one asked for, yet the cell values travel too, and the checks
    // below rely on them.
    form.grid->SaveToStream(&stream, {pkCols}, true, AllPropIds());
    stream.SetPosition(0);
    // The target knows three of the fields, in another order, and one field of its own.
    TgdGrid* target = form.AddGrid();
    // The row count is set by hand so that the values of all five saved rows have a place to go.
    target->SetRows(5);
    const char* fields[] = {"Price", "Code", "Extra", "Name"};
    for (Integer c = 1; c <= 4; ++c)
        target->GetCol(c)->SetFieldName(fields[c - 1]);
    // Columns are paired by field name: saved column 4 (Price) goes to 1, 1 (Code) to 2 and 2
    // (Name) to 4. Qty, Total and Note find no partner and are dropped, so the column count stays
    // 4.
    target->LoadFromStream(&stream, 0);
    EXPECT_EQ(target->GetCols(), 4);
    // 120 was set on Name, column 2 of the source, and has to arrive at column 4 here.
    EXPECT_EQ(target->GetCol(4)->GetWidth(), 120);
    for (Integer r = 1; r <= 5; ++r) {
        EXPECT_EQ(VarToStr(target->ReadCellValue(1, r)), Format("Price%d", {r}));
        EXPECT_EQ(VarToStr(target->ReadCellValue(2, r)), Format("Code%d", {r}));
        // Extra has no partner in the layout, so its cells must stay empty and not pick up values
        // by position, which would be those of Qty.
        EXPECT_TRUE(VarIsEmpty(target->ReadCellValue(3, r))) << r;
        EXPECT_EQ(VarToStr(target->ReadCellValue(4, r)), Format("Name%d", {r}));
    }
    ExpectLayoutStateReleased(target);
}

// A column whose only setting differs from a new column's is written, so that the
// setting comes back from a layout and from a form stream.
TEST(GDGridStreaming, AColumnWithASingleSettingTravels)
{
    // One setting to try: set changes it on a column, and back tells whether the column that was
    // read has it.
    struct Case {
        const char* name;
        std::function<void(TgdCol*)> set;
        std::function<bool(TgdCol*)> back;
    };
    const Case cases[] = {
        {"PrintTotals", [](TgdCol* c) { c->SetPrintTotals(true); }, [](TgdCol* c) { return c->GetPrintTotals(); }},
        {"Color", [](TgdCol* c) { c->SetColor(clRed); }, [](TgdCol* c) { return c->GetColor() == clRed; }},
        {"ReadOnly", [](TgdCol* c) { c->SetReadOnly(true); }, [](TgdCol* c) { return c->GetReadOnly(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case keeps the settings apart; on a shared grid, column 2 would
        // already differ from a new column because of the case before, and would be written for
        // that reason.
        GridOnForm form;
        form.grid->SetCols(3);
        c.set(form.grid->GetCol(2));

        TMemoryStream stream;
        form.grid->SaveAllToStream(&stream, true);
        stream.SetPosition(0);
        TgdGrid* fromLayout = form.AddGrid();
        fromLayout->SetCols(3);
        fromLayout->LoadFromStream(&stream);
        EXPECT_TRUE(c.back(fromLayout->GetCol(2))) << "layout";

        // The text has to be taken before the rename, while the grid is still called Grid1.
        String text = ToText(form.grid);
        form.grid->SetName("Source");   // the stream names its grid Grid1
        TgdGrid* fromForm = form.AddGrid();
        FromText(text, fromForm);
        EXPECT_TRUE(c.back(fromForm->GetCol(2))) << "form stream";
    }
}

// A layout of column widths merged by field name keeps the grid's columns: the columns
// it names take its widths, the others keep theirs, and no other setting moves.
TEST(GDGridStreaming, AWidthLayoutMergedByFieldNameKeepsTheOtherColumnsWidths)
{
    GridOnForm form;
    TgdGrid* source = form.grid;
    source->SetCols(3);
    const char* sourceFields[] = {"A", "B", "C"};
    for (Integer c = 1; c <= 3; ++c)
        source->GetCol(c)->SetFieldName(sourceFields[c - 1]);
    // B is the one column with a changed width. A and C stay at a new column's 64, and the
    // expected widths below show that this value is carried as well.
    source->GetCol(2)->SetWidth(120);
    TMemoryStream stream;
    // Limiting the save to piWidth is what keeps the target's red colour out of reach of the load.
    source->SaveToStream(&stream, {pkCols}, false, {piWidth});
    stream.SetPosition(0);

    TgdGrid* target = form.AddGrid();
    target->SetCols(5);
    const char* targetFields[] = {"C", "B", "X", "A", "Y"};
    for (Integer c = 1; c <= 5; ++c) {
        target->GetCol(c)->SetFieldName(targetFields[c - 1]);
        // 77 and red are not found in the source, so whatever the load overwrites by mistake can
        // be told from what it leaves alone.
        target->GetCol(c)->SetWidth(77);
        target->GetCol(c)->SetColor(clRed);
    }
    target->LoadFromStream(&stream, 0);
    EXPECT_EQ(target->GetCols(), 5);
    // In target order: C takes 64, B takes 120, X is not in the layout and keeps 77, A takes 64, Y
    // keeps 77.
    const Integer widths[] = {64, 120, 77, 64, 77};
    for (Integer c = 1; c <= 5; ++c) {
        SCOPED_TRACE(targetFields[c - 1]);
        EXPECT_EQ(target->GetCol(c)->GetWidth(), widths[c - 1]);
        // The width is read a second time by display position, because the shown width must follow
        // the column's own.
        EXPECT_EQ(target->GetColWidths(target->GetDisplayCol(c)), widths[c - 1]);
        EXPECT_EQ(target->GetCol(c)->GetColor(), clRed);
    }
}

TEST(GDGridStreaming, EveryKindTravelsAloneInALayout)
{
    GridOnForm form;
    ShapeFiveRows(form.grid);
    // shows is part of a line that must arrive with the saved kind, keeps part of a line proving
    // that another kind did not come along. Colours appear as decimal numbers: 65535 is clYellow,
    // 16776960 clAqua, 16711680 clBlue, and 65280 the clLime given to the new grid.
    const struct { TgdPropKinds kinds; const char* shows; const char* keeps; } cases[] = {
        {{pkGrid}, "Color 65535 HeadingColor 16776960 Fixed 1 Mode 3", "display 1: col 1"},
        {{pkCols}, "display 1: col 4 Price width 64", "Color 65280"},
        {{pkRows}, "row display 2: data 5", "display 1: col 1"},
        {{pkCells}, "cell 2,4 Name4 colour 16711680", "row display 2: data 2"},
    };
    // The cases name just a piece of a line, so a substring is searched and not a whole entry.
    auto contains = [](const std::vector<String>& seen, const char* text) {
        for (const String& s : seen)
            if (s.find(text) != String::npos)
                return true;
        return false;
    };
    for (const auto& c : cases) {
        TMemoryStream stream;
        form.grid->SaveToStream(&stream, c.kinds, true, AllPropIds());
        stream.SetPosition(0);
        TgdGrid* fresh = form.AddGrid();
        // The size is set beforehand so that data row 5 and cell 2,4 exist even for a kind that
        // does not bring the grid's size with it.
        fresh->SetCols(6);
        fresh->SetRows(5);
        fresh->SetColor(clLime);
        fresh->LoadFromStream(&stream);
        std::vector<String> seen = Observed(fresh);
        delete fresh;
        EXPECT_TRUE(contains(seen, c.shows)) << c.shows << "\n" << ::testing::PrintToString(seen);
        EXPECT_TRUE(contains(seen, c.keeps)) << c.keeps << "\n" << ::testing::PrintToString(seen);
    }
}

TEST(GDGridStreaming, BrokenLayoutsRaiseAndReleaseTheGrid)
{
    GridOnForm form;
    ShapeFiveRows(form.grid);
    TMemoryStream full;
    form.grid->SaveAllToStream(&full, true);
    // The cuts fall early, in the middle and three bytes before the end, so the data runs out at
    // different depths of the reading.
    const Int64 cuts[] = {full.GetSize() / 4, full.GetSize() / 2, full.GetSize() - 3};
    for (Int64 cut : cuts) {
        TMemoryStream broken;
        broken.WriteBuffer(full.Memory(), Integer(cut));
        broken.SetPosition(0);
        TgdGrid* target = form.AddGrid();
        // The parity of the cut picks the load option: an even length loads with 1, an odd one
        // with 0. Which cut meets which option therefore depends on the size of the saved layout.
        EXPECT_THROW(target->LoadFromStream(&broken, cut % 2 == 0 ? 1 : 0), Exception) << cut;
        ExpectLayoutStateReleased(target);
        delete target;
    }
    // Damaged bytes in the middle.
    TMemoryStream damaged;
    damaged.WriteBuffer(full.Memory(), Integer(full.GetSize()));
    auto* bytes = static_cast<Byte*>(damaged.Memory());
    // Twelve bytes from one third of the way in are overwritten while the length stays the same,
    // so the error has to come from the content and not from a stream that ends too soon.
    for (Int64 i = full.GetSize() / 3; i < full.GetSize() / 3 + 12; ++i)
        bytes[i] = 0xFF;
    damaged.SetPosition(0);
    TgdGrid* target = form.AddGrid();
    EXPECT_THROW(target->LoadFromStream(&damaged), Exception);
    ExpectLayoutStateReleased(target);
}

TEST(GDGridStreaming, ALayoutInAFileNamedInTheRegistry)
{
    plat::test::TempRegistry registry;
    plat::test::TempDir files{"talo-grid-layouts"};
    const String key = "\\\\HKEY_CURRENT_USER\\Software\\Till\\Grids";
    GridOnForm form;
    ShapeFiveRows(form.grid);
    String oldDir = GetCurrentDir();
    // The file name given below is relative, so the current directory decides where the layout
    // lands. It is put back right after the save, before any check can leave the test.
    ASSERT_TRUE(SetCurrentDir(files.Path()));
    form.grid->SaveAllToRegistry(key, "Sale", true, "sale.layout");
    SetCurrentDir(oldDir);
    std::unique_ptr<TRegistry> reg(OpenRegistryPath(key, false));
    ASSERT_NE(reg, nullptr);
    // The registry must hold the full path. With the bare name, the load below would look in the
    // restored directory and find nothing.
    EXPECT_EQ(reg->ReadString("Sale"), files.File("sale.layout"));

    TgdGrid* fresh = form.AddGrid();
    EXPECT_TRUE(fresh->LoadFromRegistry(key, "Sale"));
    EXPECT_EQ(Observed(fresh), Observed(form.grid));
    // A missing value and a missing key are both reported as false and not as an exception.
    EXPECT_FALSE(fresh->LoadFromRegistry(key, "Missing"));
    EXPECT_FALSE(fresh->LoadFromRegistry(key + "\\Nowhere", "Sale"));
}

namespace {

// A form whose grid's events are set to its methods, and which streams every component it
// owns (the popup menu too, not only its controls).
class TGridHostForm : public TForm {
    TALO_CLASS(TGridHostForm, TForm)
public:
    using TForm::TForm;
    // The owner check limits the streamed components to those belonging to Root, which keeps the
    // menu and the grid in the text although the menu is no control.
    void GetChildren(TGetChildProc Proc, TComponent* Root) override
    {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (GetComponent(i)->GetOwner() == Root)
                Proc(GetComponent(i));
    }
    // The handlers stay empty because the test compares bindings by method name and does not raise
    // the events; what counts is that each can be published on the form.
    void CompareTexts(TObject*, const String&, const String&, Integer&) {}
    void CompareStarts(TObject*, const String&, const String&, Integer, Integer&) {}
    void TextResized(TObject*, bool) {}
    void StartDock(TObject*, TDragDockObject*&) {}
    void EndDock(TObject*, TObject*, Integer, Integer) {}
};

} // namespace

// The popup menu link and the events a form sets on its grid travel in the form file; a new
// grid's colour, parent colour and tab stop are its defaults and are not written.
TEST(GDGridStreaming, AFormFileCarriesTheGridsMenuAndEventsButNotItsDefaults)
{
    plat::test::PlatformScope platform;
    // The reader creates components from the class names in the text, so both classes must be
    // registered before the form is read.
    RegisterClasses({TgdGrid::StaticClass(), TPopupMenu::StaticClass()});
    using H = TGridHostForm;
    // Events are stored as method names, and publishing the methods lets those names be resolved
    // on the form that reads them.
    plat::Published<H>()
        .Method("CompareTexts", &H::CompareTexts)
        .Method("CompareStarts", &H::CompareStarts)
        .Method("TextResized", &H::TextResized)
        .Method("StartDock", &H::StartDock)
        .Method("EndDock", &H::EndDock);
    H form(Application);
    form.SetName("Host");
    auto* menu = new TPopupMenu(&form);
    menu->SetName("Menu1");
    auto* grid = new TgdGrid(&form);
    grid->SetName("Grid1");
    grid->SetParent(&form);

    // Taken before the menu and events are set, so it shows what a new grid writes by itself.
    const String fresh = gridtest::ToText(&form);
    const char* const events[] = {"OnComboCompareValue", "OnComboLCompareValue", "OnEditTextResized", "OnEndDock",
                                  "OnStartDock"};
    // The grid is nested in the form here, so its values stand four spaces in; Writes, which looks
    // for two, would miss them.
    for (const char* name : {"Color", "ParentColor", "TabStop", "PopupMenu"})
        EXPECT_EQ(fresh.find(String("\n    ") + name + " ="), String::npos) << name << "\n" << fresh;

    grid->SetPopupMenu(menu);
    const std::pair<const char*, const char*> bindings[] = {
        {"OnComboCompareValue", "CompareTexts"}, {"OnComboLCompareValue", "CompareStarts"},
        {"OnEditTextResized", "TextResized"},    {"OnEndDock", "EndDock"},
        {"OnStartDock", "StartDock"},
    };
    for (const auto& [event, method] : bindings)
        SetMethodProp(grid, event, TMethod{&form, method});
    const String text = gridtest::ToText(&form);
    EXPECT_NE(text.find("PopupMenu = Menu1"), String::npos) << text;
    for (const char* name : events)
        EXPECT_NE(text.find(String(name) + " ="), String::npos) << name << "\n" << text;

    H read(nullptr);
    gridtest::FromText(text, &read);
    auto* copy = dynamic_cast<TgdGrid*>(read.FindComponent("Grid1"));
    ASSERT_NE(copy, nullptr);
    // The link must lead to the menu of the form that was read, not to the one of the form that
    // was written.
    EXPECT_EQ(copy->GetPopupMenu(), read.FindComponent("Menu1"));
    for (const auto& [event, method] : bindings) {
        TMethod m = GetMethodProp(copy, event);
        // The bound object is the reading form, so the events of the copy do not point back into
        // the original.
        EXPECT_EQ(m.Data, &read) << event;
        EXPECT_EQ(m.Name, method) << event;
    }
    // Writing the copy again must give the same text, which also covers values not checked one by
    // one above.
    EXPECT_EQ(gridtest::ToText(&read), text);
}

// Colour and parent colour are written only where they differ from a new grid's, and come
// back as they were.
TEST(GDGridStreaming, TheGridsColourIsWrittenOnlyWhereItDiffers)
{
    // written lists the names that must appear in the text; of the three names tried, those not
    // listed must be absent. A grid following its parent's colour thus writes ParentColor but no
    // Color.
    struct Case {
        const char* what;
        std::function<void(TgdGrid*)> set;
        std::vector<const char*> written;
        TColor color;   // clNone: the parent's, not checked here
        bool parentColor;
    };
    const Case cases[] = {
        {"a new grid", [](TgdGrid*) {}, {}, clWindow, false},
        {"a yellow grid", [](TgdGrid* g) { g->SetColor(clYellow); }, {"Color"}, clYellow, false},
        {"the parent's colour", [](TgdGrid* g) { g->SetParentColor(true); }, {"ParentColor"}, clNone, true},
        {"no tab stop", [](TgdGrid* g) { g->SetTabStop(false); }, {"TabStop"}, clWindow, false},
    };
    for (const Case& c : cases) {
        GridOnForm form;
        c.set(form.grid);
        const String text = ToText(form.grid);
        for (const char* name : {"Color", "ParentColor", "TabStop"}) {
            bool expected = std::find_if(c.written.begin(), c.written.end(),
                                         [&](const char* w) { return String(w) == name; }) != c.written.end();
            EXPECT_EQ(Writes(text, name), expected) << c.what << ": " << name << "\n" << text;
        }
        // The text carries the name Grid1, so the source gives it up before a second grid on the
        // form reads it.
        form.grid->SetName("Source");
        TgdGrid* other = form.AddGrid();
        FromText(text, other);
        if (c.color != clNone) {
            EXPECT_EQ(other->GetColor(), c.color) << c.what;
        }
        EXPECT_EQ(other->GetParentColor(), c.parentColor) << c.what;
        EXPECT_EQ(other->GetTabStop(), form.grid->GetTabStop()) << c.what;
    }
}

// Every number of a layout (in its text form: each integer and float value in turn) given
// each hostile value: the layout is refused with an error of the framework, or loads into
// a grid that then paints and saves its layout again; never an overflow, a loop without
// end or rows and columns without number.
TEST(GDGridStreaming, EveryNumberOfALayoutTakesHostileValues)
{
    GridOnForm form;
    ShapeFiveRows(form.grid);
    // A changed column width and row height put further numbers into the layout for the loop to
    // replace.
    form.grid->GetCol(3)->SetWidth(70);
    form.grid->SetRowHeights(2, 30);
    TMemoryStream full;
    form.grid->SaveAllToStream(&full, true);
    full.SetPosition(0);
    TStringStream text("");
    // In text form a number can be exchanged for one of another length, and ObjectTextToBinary
    // then builds a well-formed stream around it.
    ObjectBinaryToText(&full, &text);
    const String layout = text.DataString();
    // The numbers of the text form: after " = ", or inside a list or a set of values.
    std::vector<std::pair<size_t, size_t>> numbers;
    for (size_t at = 0; at < layout.size();) {
        // A number starts with a digit or a minus sign directly after a space, "(" or "[". The 1
        // of "Grid1" or "Price1" follows a letter and is passed over.
        const bool starts = (layout[at] == '-' || (layout[at] >= '0' && layout[at] <= '9')) && at > 0 &&
                            (layout[at - 1] == ' ' || layout[at - 1] == '(' || layout[at - 1] == '[');
        if (!starts) {
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < layout.size() && (std::isdigit(Byte(layout[end])) || layout[end] == '.' || layout[end] == 'E'))
            ++end;
        numbers.emplace_back(at, end - at);
        at = end;
    }
    // Without this the loops below could run zero times and the test would pass without having
    // tried anything.
    ASSERT_FALSE(numbers.empty());
    for (const auto& [at, length] : numbers)
        for (const plat::test::HostileValue& value : plat::test::HostileValues()) {
            // Each round patches a fresh copy, so one number differs at a time and the offsets,
            // which were measured in layout, stay right although the replacement may be longer or
            // shorter.
            String patched = layout;
            patched.replace(at, length, value.Name);
            // The trace is the line up to the number, followed by the new value. With the last
            // line break at 40 and the number at 55 it takes 14 characters from 41. On the first
            // line rfind gives npos, and the unsigned arithmetic wraps to a start of 0 and a
            // length of at.
            SCOPED_TRACE(layout.substr(layout.rfind('\n', at) + 1, at - layout.rfind('\n', at) - 1) + value.Name);
            TStringStream source(patched);
            TMemoryStream binary;
            try {
                ObjectTextToBinary(&source, &binary);
            } catch (const Exception&) {
                // A value the text parser refuses does not get as far as the grid, so there is
                // nothing more to check.
                continue;
            }
            binary.SetPosition(0);
            TgdGrid* target = form.AddGrid();
            try {
                target->LoadFromStream(&binary);
            } catch (const Exception&) {
                ExpectLayoutStateReleased(target);
                delete target;
                continue;
            }
            // The product is formed in 64 bits, so two huge counts cannot wrap round to a small
            // number and pass the limit.
            EXPECT_LE(Int64(target->GetCols()) * target->GetRows(), 100000);
            // A value can be accepted by the load and still do harm later, so the grid is also
            // painted and saved once before it is deleted.
            target->Repaint();
            form.Painted();
            TMemoryStream again;
            target->SaveAllToStream(&again, true);
            delete target;
        }
}
