// Test helpers of the engine source: a form, and grids over engine datasets whose client
// area holds an exact number of rows.
#pragma once

#include "dbgrid/tests/DBGridTestSupport.h"

#include "platform/data/EngineCursor.h"

#include <algorithm>
#include <functional>
#include <map>

namespace dbtest {

constexpr Integer RowHeight = 20;

// A grid whose top row the test chooses, as the engine source sees it.
class TopRowGrid : public TgdDBGrid {
public:
    using TgdDBGrid::TgdDBGrid;
    Integer EngineTopRow() override { return topRow > 0 ? topRow : TgdDBGrid::EngineTopRow(); }
    Integer topRow = 0;
};

// A grid over an engine dataset of articles whose client area holds exactly `rows` rows
// below a heading of one row height.
template <class G = TgdDBGrid>
struct EngineGrid {
    G* grid = nullptr;
    TEngineDataSet* ds = nullptr;
    TDataSource* src = nullptr;

    EngineGrid(TForm* form, Integer records, Integer rows, bool exactCount = true, Integer left = 0)
        : EngineGrid(form, [records](TEngineDataSet& d) { FillArticles(d, records); }, rows, exactCount, left)
    {
    }
    // Over a dataset the filler defines and fills (codes are read from its first field).
    EngineGrid(TForm* form, const std::function<void(TEngineDataSet&)>& fill, Integer rows, bool exactCount = true,
               Integer left = 0)
    {
        ds = new TEngineDataSet(form);
        fill(*ds);
        for (ds->First(); !ds->Eof(); ds->Next())
            codes[ds->GetBookmark()] = ds->GetFields()->GetField(0)->GetAsString();
        ds->First();
        src = new TDataSource(form);
        src->SetDataSet(ds);
        grid = new G(form);
        grid->SetName(form->FindComponent("Grid1") ? "Grid2" : "Grid1");
        grid->SetBorderStyle(bsNone);
        grid->SetScrollBars(ssNone);
        grid->SetBounds(left, 0, 300, RowHeight * (rows + 1));
        grid->SetParent(form);
        grid->SetDefaultRowHeight(RowHeight);
        grid->SetHeadingHeight(RowHeight);
        grid->SetExactRowCount(exactCount);
        plat::test::RunUntilIdle();
        grid->SetDataSource(src);
    }
    TgdScrollDataset* Source() const { return grid->GetEngineSource(); }
    // The codes of the records in the window (found by bookmark: moving the dataset would
    // move the window too).
    std::vector<String> Window() const
    {
        std::vector<String> shown;
        for (Integer row = 1; row <= grid->GetRows(); ++row) {
            auto it = codes.find(grid->GetBookmarkOfRow(row));
            shown.push_back(it == codes.end() ? String("-") : it->second);
        }
        return shown;
    }
    std::map<String, String> codes;
    String Current() const { return ds->GetFields()->GetField(0)->GetAsString(); }
    String BookmarkOf(const String& code) const
    {
        for (const auto& [bookmark, c] : codes)
            if (c == code)
                return bookmark;
        return String();
    }
    // The first column's text of every row of the window.
    std::vector<String> Shown() const
    {
        std::vector<String> first;
        for (const auto& row : Texts())
            first.push_back(row.empty() ? String() : row.front());
        return first;
    }
    // The text every cell of the window shows, row by row.
    std::vector<std::vector<String>> Texts() const
    {
        std::vector<std::vector<String>> rows;
        for (Integer row = 1; row <= grid->GetRows(); ++row) {
            rows.emplace_back();
            for (Integer col = 1; col <= grid->GetCols(); ++col)
                rows.back().push_back(VarToStr(grid->ReadCellValue(col, row)));
        }
        return rows;
    }
};

inline std::vector<String> Codes(Integer from, Integer to)
{
    std::vector<String> codes;
    for (Integer k = from; k <= to; ++k)
        codes.push_back(Format("C%.2d", {k}));
    return codes;
}

// The engine calls made that start with the text.
inline long Calls(TEngineDataSet* ds, const String& call)
{
    const auto& log = ds->CallLog();
    return std::count_if(log.begin(), log.end(), [&](const String& c) { return c.rfind(call, 0) == 0; });
}

struct Form {
    plat::test::PlatformScope platform;
    TForm* form = nullptr;
    Form()
    {
        form = new TForm(Application);
        form->SetBounds(0, 0, 800, 600);
        form->Show();
        plat::test::RunUntilIdle();
    }
};


}  // namespace dbtest
