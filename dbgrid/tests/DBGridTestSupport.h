// Test helpers of the data-aware grid: a shown form holding a TgdDBGrid on the headless
// back end, and a memory dataset of articles (Code, Name, Price) behind a data source.
#pragma once

#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBSelection.h"

#include "grid/base/GDDropDown.h"

#include "grid/control/tests/GridControlTestSupport.h"

#include "platform/core/Strings.h"
#include "platform/data/MemoryDataSet.h"

#include <vector>

namespace dbtest {

// A dataset whose records have no sequence numbers (RecNo and RecordCount do not apply).
class Unsequenced : public TMemoryDataSet {
public:
    using TMemoryDataSet::TMemoryDataSet;
    bool IsSequenced() const override { return false; }
};

// Records "C01".."Cnn", "Name 1".., prices 1.5, 2.5 ...
inline void FillArticles(TMemoryDataSet& ds, Integer records)
{
    ds.GetFieldDefs()->Add("Code", ftString, 10);
    ds.GetFieldDefs()->Add("Name", ftString, 20);
    ds.GetFieldDefs()->Add("Price", ftFloat);
    ds.CreateDataSet();
    ds.DisableControls();
    for (Integer k = 1; k <= records; ++k)
        ds.AppendRecord({Variant(Format("C%.2d", {k})), Variant("Name " + IntToStr(k)), Variant(k + 0.5)});
    ds.First();
    ds.EnableControls();
    ds.FieldByName("Code")->SetDisplayLabel("Article");
    ds.FieldByName("Name")->SetDisplayLabel("Description");
}

template <class G = TgdDBGrid>
struct DBGridOnForm {
    plat::test::PlatformScope platform;
    TForm* form = nullptr;
    G* grid = nullptr;
    TMemoryDataSet* ds = nullptr;
    TDataSource* src = nullptr;

    explicit DBGridOnForm(Integer records = 50, Integer width = 300, Integer height = 200)
    {
        form = new TForm(Application);
        form->SetBounds(0, 0, 800, 600);
        ds = new TMemoryDataSet(form);
        if (records >= 0) {
            FillArticles(*ds, records);
            for (ds->First(); !ds->Eof(); ds->Next())
                bookmarks.push_back(ds->GetBookmark());
            ds->First();
        }
        src = new TDataSource(form);
        src->SetDataSet(ds);
        grid = new G(form);
        grid->SetName("Grid1");
        grid->SetBorderStyle(bsNone);
        grid->SetBounds(0, 0, width, height);
        grid->SetParent(form);
        form->Show();
        plat::test::RunUntilIdle();
    }
    void Bind() { grid->SetDataSource(src); }
    plat::test::Picture Snap()
    {
        plat::test::RunUntilIdle();
        return plat::test::Snapshot(grid);
    }
    // The text a bound cell shows.
    String Cell(Integer dataCol, Integer dataRow) { return VarToStr(grid->ReadCellValue(dataCol, dataRow)); }
    String Code() { return ds->FieldByName("Code")->GetAsString(); }
    // The bookmark of record k (1-based), taken before the grid was bound.
    std::vector<String> bookmarks;
    String BookmarkOf(Integer k) { return bookmarks[size_t(k - 1)]; }
};

using gctest::ErrorOf;

// A bound grid that makes combos as the plain grid does (the combo drop-downs of a record's
// row or cell are plain combo grids).
class ComboMakingGrid : public TgdDBGrid {
public:
    using TgdDBGrid::TgdDBGrid;
    TgdCombo* CreateCombo() override { return new TgdCombo(this); }
    TgdComboDropDown* CreateComboGrid() override
    {
        auto* grid = new TgdComboGrid(GetDropDownForm(), this);
        grid->PlaceOn(GetDropDownForm());
        return grid;
    }
};

// A dataset of words (one field "Word" of 20 characters) owned by the form, on its first
// record, and a data source over it.
struct WordList {
    TMemoryDataSet* words;
    TDataSource* source;

    WordList(TComponent* owner, const std::vector<String>& entries)
        : words(new TMemoryDataSet(owner)), source(new TDataSource(owner))
    {
        words->GetFieldDefs()->Add("Word", ftString, 20);
        words->CreateDataSet();
        for (const String& entry : entries)
            words->AppendRecord({Variant(entry)});
        words->First();
        source->SetDataSet(words);
    }
};

// The grid edits with Tab wrapping, has the focus and stands on the last record.
inline void EditAtTheLastRecord(DBGridOnForm<>& f)
{
    f.grid->SetGridMode(gmEdit);
    f.grid->SetTabRowWrap(true);
    f.Bind();
    f.grid->SetFocus();
    f.ds->Last();
    plat::test::RunUntilIdle();
}

inline TPoint CentreOf(TgdDBGrid* grid, Integer col, Integer row)
{
    const TRect r = grid->CellRect(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// The selected records by number ("2,3,4"), walked through the selection.
inline String SelectedRecords(DBGridOnForm<>& f)
{
    String text;
    TgdDBSelection* sel = f.grid->GetSelection();
    for (Variant v = sel->First(); !VarIsEmpty(v); v = sel->Next(v))
        for (Integer k = 1; k <= Integer(f.bookmarks.size()); ++k)
            if (f.BookmarkOf(k) == VarToStr(v))
                text += (text.empty() ? "" : ",") + IntToStr(k);
    return text;
}

// "from,from+1,...,to".
inline String Stretch(Integer from, Integer to)
{
    String text;
    for (Integer k = from; k <= to; ++k)
        text += (text.empty() ? "" : ",") + IntToStr(k);
    return text;
}

}  // namespace dbtest
