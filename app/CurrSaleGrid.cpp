// The sale screen's two grids: the lines and the strip of column totals beneath them,
// their columns from the layout table, and the strip kept aligned with the lines.
#include "app/CurrSaleLines.h"
#include "app/Statements.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfPassword.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "controls/UiBckgnd.h"
#include "controls/UiEdit.h"
#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"

#include <limits>
#include <vector>

namespace {

const char kDefaultHeadings[] = "F|序号|内部码|   商品条码   |   商品名称   |商品中名|规格|单位|型号|产地|分类|税率|预留一|"
                                "预留二|预留三|预留四|预留五|成本价|数量|售价|合计|描述|";
// The screen addresses the columns up to the line total and the offer box after it.
constexpr Integer kLayoutColumns = 22;
// Column widths and heading heights the layout tables may give, in pixels: more than any
// screen shows, far from the sizes that would overflow the grids' arithmetic.
constexpr Integer kMaxPixels = 4096;

// The value as the table holds it, as text: a number column holding something else reads
// as that text, for the caller to judge.
String FieldText(TADOQuery* query, const char* name)
{
    return VarToStr(query->FieldByName(name)->GetAsVariant());
}

} // namespace

void TFormOfCurrSale::CreateSaleGrids(TWinControl* area)
{
    BottomGrid = new TgdGrid(this);
    BottomGrid->SetName("BottomGrid");
    BottomGrid->SetParent(area);
    BottomGrid->SetAlign(alBottom);
    BottomGrid->SetHeight(39);
    BottomGrid->SetTabStop(false);
    BottomGrid->SetHeadingColor(TColor(12639424));
    BottomGrid->GetHeadingFont()->SetColor(clBlue);
    BottomGrid->SetHeadingHeight(22);
    BottomGrid->SetHeadingWordWrap(wwOff);   // a sum wider than its column stays on its line
    BottomGrid->SetResizeCols(rcNone);
    BottomGrid->SetScrollBars(ssHorizontal);
    BottomGrid->SetCols(0);
    BottomGrid->SetRows(0);
    BottomGrid->OnTopLeftChanged = TgdTopLeftChangedEvent(this, &TFormOfCurrSale::BottomGridTopLeftChanged);

    SeparatorLine = new TUiSeparator(this);
    SeparatorLine->SetParent(area);
    SeparatorLine->SetAlign(alBottom);
    SeparatorLine->SetHeight(2);

    UpperGrid = new TgdGrid(this);
    UpperGrid->SetName("UpperGrid");
    UpperGrid->SetParent(area);
    UpperGrid->SetAlign(alClient);
    UpperGrid->SetStoreData(true);
    UpperGrid->SetGridMode(gmListBox);
    UpperGrid->SetRowSelectMode(rsSingle);
    UpperGrid->SetColMoving(false);
    UpperGrid->SetRowMoving(false);
    UpperGrid->SetResizeRows(rrNone);
    // One line a row: a text wider than its column is cut at the column's edge.
    UpperGrid->SetWordWrap(wwOff);
    UpperGrid->SetDefaultRowHeight(28);
    UpperGrid->GetFont()->SetName("Arial");
    UpperGrid->GetFont()->SetHeight(-16);
    UpperGrid->SetHeadingHeight(38);
    UpperGrid->SetHeadingColor(TColor(11192063));
    UpperGrid->GetHeadingFont()->SetColor(clNavy);
    // The selected line is painted in these colours (not inverted), so its offer box
    // keeps its look.
    UpperGrid->SetSelectionType(sltColor);
    UpperGrid->SetSelectionColor(clActiveCaption);
    UpperGrid->SetSelectionFontColor(clRed);
    UpperGrid->SetRowBarWidth(22);
    UpperGrid->SetScrollBars(ssVertical);
    UpperGrid->SetCheckBoxStyle(stCheck);
    UpperGrid->SetCols(0);
    UpperGrid->SetRows(0);
    UpperGrid->OnColResized = TgdResizedEvent(this, &TFormOfCurrSale::UpperGridColResized);
    UpperGrid->OnTopLeftChanged = TgdTopLeftChangedEvent(this, &TFormOfCurrSale::UpperGridTopLeftChanged);
    UpperGrid->OnKeyDown = TKeyEvent(this, &TFormOfCurrSale::UpperGridKeyDown);

}

void TFormOfCurrSale::SetupSaleGrid()
{
    TStringList headings, visibility;
    std::vector<Integer> widths;
    OpenOn(ADOQuery1, SqlSaleGridLayout());
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
        headings.Add(FieldText(ADOQuery1, "TVisibleName"));
        widths.push_back(settingFaults_.Whole("KV_TABLEPROP TNo=" + FieldText(ADOQuery1, "TNo") + " TWidth",
                                              FieldText(ADOQuery1, "TWidth"), 0, 0, kMaxPixels));
        visibility.Add(FieldText(ADOQuery1, "TVisible"));
    }
    const bool fromTable = headings.Count() >= kLayoutColumns;
    if (!fromTable) {
        // The screen needs every line column; a shorter layout would make each entry fail.
        if (headings.Count() > 0)
            settingFaults_.NoteLine("KV_TABLEPROP：" + IntToStr(headings.Count()) + " 列，少于 " +
                                    IntToStr(kLayoutColumns) + " 列，使用默认布局");
        SplitByChar(kDefaultHeadings, '|', headings);
    }
    SetGridColumns(UpperGrid, headings, fromTable ? &widths : nullptr, fromTable ? &visibility : nullptr,
                   BottomGrid);

    UpperGrid->GetCol(Variant(UpperGrid->GetCols()))->SetControlType(ctCheck);
    nameColWidth_ = UpperGrid->GetCol(Variant(NameCol))->GetWidth();
    FitNameColumn();
    // The strip shows its sums in its headings: they stand right-aligned under the
    // lines' right-aligned columns, behind a row bar as wide as the lines' one.
    BottomGrid->SetRowBarWidth(UpperGrid->GetRowBarWidth());
    for (Integer c : {QtyCol, PriceCol, TotalCol}) {
        UpperGrid->GetCol(Variant(c))->SetHorzAlignment(htaRight);
        BottomGrid->GetCol(Variant(c))->SetHorzAlignment(htaRight);
        BottomGrid->GetCol(Variant(c))->SetHeadingHorzAlignment(htaRight);
    }

    // Heading heights and colours: the defaults, or each of the four values of the table
    // that is a number (a height one the screen can show).
    Integer heights[2] = {38, 22};
    TColor colours[2] = {TColor(11192063), TColor(12639424)};
    OpenOn(ADOQuery1, SqlHeadingStyle());
    if (!ADOQuery1->Eof()) {
        auto value = [this](const char* name, Integer fallback, Integer low, Integer high) {
            return settingFaults_.Whole(String("KV_FU_FRONTINFO TKey=1 ") + name, FieldText(ADOQuery1, name), fallback,
                                        low, high);
        };
        heights[0] = value("TKeyValue1", heights[0], 0, kMaxPixels);
        heights[1] = value("TKeyValue2", heights[1], 0, kMaxPixels);
        constexpr Integer anyLow = std::numeric_limits<Integer>::min(), anyHigh = std::numeric_limits<Integer>::max();
        colours[0] = TColor(value("TKeyValue3", colours[0], anyLow, anyHigh));
        colours[1] = TColor(value("TKeyValue4", colours[1], anyLow, anyHigh));
    }
    UpperGrid->SetHeadingHeight(heights[0]);
    BottomGrid->SetHeadingHeight(heights[1]);
    UpperGrid->SetHeadingColor(colours[0]);
    BottomGrid->SetHeadingColor(colours[1]);

    OpenOn(ADOQuery1, SqlSupervisorPassword());
    ApplicationState.SupervisorPassword = ADOQuery1->Eof() ? String() : FieldText(ADOQuery1, "TKeyValue1");
    // Kept as it is (never shown), but named: no supervisor action can be approved with it.
    if (Integer(ApplicationState.SupervisorPassword.size()) > PasswordFieldLength)
        settingFaults_.NoteLine("KV_FU_FRONTINFO TKey=3 TKeyValue1：主管密码长于 " + IntToStr(PasswordFieldLength) +
                                " 个字符，密码框输入不了，主管操作无法进行");
    RecalcTotals();
}

void TFormOfCurrSale::UpperGridColResized(TObject*, Integer RowColnr)
{
    if (BottomGrid->GetCols() != UpperGrid->GetCols()) {
        BottomGrid->SetCols(UpperGrid->GetCols());
        for (Integer c = 1; c <= UpperGrid->GetCols(); ++c) {
            BottomGrid->GetCol(Variant(c))->SetWidth(UpperGrid->GetCol(Variant(c))->GetWidth());
            BottomGrid->GetCol(Variant(c))->SetVisible(UpperGrid->GetCol(Variant(c))->GetVisible());
        }
    }
    if (RowColnr == -1) {
        for (Integer c = 1; c <= UpperGrid->GetCols(); ++c)
            BottomGrid->GetCol(Variant(c))->SetWidth(UpperGrid->GetCol(Variant(c))->GetWidth());
    } else if (RowColnr > 0 && RowColnr <= UpperGrid->GetCols()) {
        BottomGrid->GetCol(Variant(RowColnr))->SetWidth(UpperGrid->GetCol(Variant(RowColnr))->GetWidth());
    } else if (RowColnr == 0) {
        BottomGrid->SetRowBarWidth(UpperGrid->GetRowBarWidth());
    }
}

void TFormOfCurrSale::UpperGridTopLeftChanged(TObject*, Integer, Integer, Integer, Integer, bool)
{
    BottomGrid->SetLeftCol(UpperGrid->GetLeftCol());
}

void TFormOfCurrSale::BottomGridTopLeftChanged(TObject*, Integer, Integer, Integer, Integer, bool)
{
    UpperGrid->SetLeftCol(BottomGrid->GetLeftCol());
}

void TFormOfCurrSale::UpperGridKeyDown(TObject*, Word&, TShiftState)
{
    UiEdit1->SetFocus();
}

