// The document picker's grids: the documents bound to the query, the lines of the current
// document, the strips beneath both, and what the keys do with them.
#include "app/UnitOfSelectDanCode.h"

#include "app/ListGrid.h"
#include "app/Money.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "dbgrid/GDDBGrid.h"
#include "dbgrid/GDDBSelection.h"
#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"

const char* const TFormOfSelectDanCode::DocumentHeadings =
    "F|   销售单号   |     销售时间     | 销售数量 |销售金额|折扣|折扣金额|销售人员|";
const char* const TFormOfSelectDanCode::LineHeadings = "商品条码|     商品名称     |数量|单价|金额|折扣|折扣金额|";

namespace {

// The columns of the document list (the picker's statement) and of the line grid
// (SqlDocumentLines) that hold figures: counts, amounts and the discount in percent.
constexpr Integer dcCount = 4, dcMoney = 5, dcDue = 7;
constexpr Integer lcBarcode = 1, lcCount = 3, lcTotal = 5, lcDiscount = 6, lcDue = 7;

// A figure's text in its column: a count or a percentage whole, an amount in cents.
String FigureText(Double value, bool whole)
{
    return FormatFloat(whole ? "0" : "0.00", value);
}

// Figures read from the right, as on the sale screen, the strip's sums beneath them too.
void AlignFigures(TgdBaseGrid* grid, TgdGrid* strip, Integer from, Integer to)
{
    for (Integer c = from; c <= to && c <= strip->GetCols(); ++c) {
        grid->GetCol(Variant(c))->SetHorzAlignment(htaRight);
        strip->GetCol(Variant(c))->SetHeadingHorzAlignment(htaRight);
    }
}

// A grid showing only its heading row, beneath a list whose columns it follows.
TgdGrid* MakeStrip(TComponent* owner, TWinControl* parent)
{
    auto* strip = new TgdGrid(owner);
    strip->SetParent(parent);
    strip->SetAlign(alBottom);
    strip->SetHeight(24);
    strip->SetTabStop(false);
    strip->SetHeadingColor(TColor(12639424));
    strip->GetHeadingFont()->SetColor(clBlue);
    strip->SetHeadingHeight(22);
    strip->SetResizeCols(rcNone);
    strip->SetScrollBars(ssNone);
    strip->SetCols(0);
    strip->SetRows(0);
    return strip;
}

} // namespace

void TFormOfSelectDanCode::CreateGrids(TWinControl* documentArea, TWinControl* lineArea)
{
    gdGrid2 = MakeStrip(this, documentArea);
    gdGrid2->SetName("gdGrid2");
    gdDBGrid1 = new TgdDBGrid(this);
    gdDBGrid1->SetName("gdDBGrid1");
    SetupListGrid(gdDBGrid1, documentArea);
    gdDBGrid1->SetDataSource(DataSource1);
    gdDBGrid1->OnSelectChanged = TgdSelectChangedEvent(this, &TFormOfSelectDanCode::gdDBGrid1SelectChanged);
    gdDBGrid1->OnKeyDown = TKeyEvent(this, &TFormOfSelectDanCode::gdDBGrid1KeyDown);
    gdDBGrid1->OnDblClick = TNotifyEvent(this, &TFormOfSelectDanCode::gdDBGrid1DblClick);

    gdGrid1 = MakeStrip(this, lineArea);
    gdGrid1->SetName("gdGrid1");
    gdGrid3 = new TgdGrid(this);
    gdGrid3->SetName("gdGrid3");
    SetupListGrid(gdGrid3, lineArea);
    gdGrid3->SetStoreData(true);
    gdGrid3->SetTabStop(false);
    gdGrid3->SetCols(0);
    gdGrid3->SetRows(0);
    SetGridHeadings(gdGrid3, LineHeadings, gdGrid1);
    AlignFigures(gdGrid3, gdGrid1, lcCount, lcDue);
}

void TFormOfSelectDanCode::LoadDocuments(const String& text)
{
    const String pos = ApplicationState.PosCode;
    const String day = GetDateTimeText(2);
    shownOnce_ = false;
    gdDBGrid1->SetCols(0);   // one column per field once the query is open
    OpenQuerySQL(text.empty() ? SqlDocumentPicker(pos, day, Flag) : SqlDocumentPickerSearch(pos, day, Flag, text),
                 ADOQuery1);
    SetDBGridHeadings(gdDBGrid1, DocumentHeadings, gdGrid2, 10);
    for (Integer c = 1; c <= gdGrid2->GetCols(); ++c) {
        TgdCol* col = gdGrid2->GetCol(Variant(c));
        if (col->GetVisible()) {
            col->SetHeading("合    计");
            break;
        }
    }
    ShowDocumentSums();
    ShowCurrentDocument();
}

void TFormOfSelectDanCode::ShowDocumentSums()
{
    if (!ADOQuery1->GetActive() || gdGrid2->GetCols() < dcDue)
        return;
    // Counts and the discount read whole; the amounts stay as money.
    for (const char* name : {"SSaleCount", "SSaleZheKou"})
        if (auto* field = dynamic_cast<TNumericField*>(ADOQuery1->FindField(name)))
            field->SetDisplayFormat("0");
    Double count = 0;
    Int64 money = 0, due = 0;
    if (!ADOQuery1->IsEmpty()) {
        const TBookmarkStr current = ADOQuery1->GetBookmark();
        ADOQuery1->DisableControls();
        for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
            count += ADOQuery1->FieldByName("SSaleCount")->GetAsFloat();
            money += MoneyToCents(ADOQuery1->FieldByName("SSaleMoney")->GetAsFloat());
            due += MoneyToCents(ADOQuery1->FieldByName("SSaleZheMoney")->GetAsFloat());
        }
        ADOQuery1->GotoBookmark(current);
        ADOQuery1->EnableControls();
    }
    gdGrid2->GetCol(Variant(dcCount))->SetHeading(FigureText(count, true));
    gdGrid2->GetCol(Variant(dcMoney))->SetHeading(CentsText(money));
    gdGrid2->GetCol(Variant(dcDue))->SetHeading(CentsText(due));
    AlignFigures(gdDBGrid1, gdGrid2, dcCount, dcDue);
}

String TFormOfSelectDanCode::CurrentNumber() const
{
    if (!ADOQuery1->GetActive() || ADOQuery1->IsEmpty())
        return String();
    return ADOQuery1->FieldByName("SSaleDan")->GetAsString();
}

String TFormOfSelectDanCode::SelectedNumber()
{
    if (!ADOQuery1->GetActive() || ADOQuery1->IsEmpty())
        return String();
    const Variant first = gdDBGrid1->GetSelection()->First();
    if (VarIsEmpty(first) || VarIsNull(first))
        return String();
    const String bookmark = VarToStr(first);
    if (bookmark != ADOQuery1->GetBookmark())
        ADOQuery1->GotoBookmark(bookmark);
    return CurrentNumber();
}

void TFormOfSelectDanCode::ShowCurrentDocument()
{
    const String number = SelectedNumber();
    if (shownOnce_ && number == shownNumber_)
        return;
    shownOnce_ = true;
    shownNumber_ = number;
    Label2->SetCaption(number.empty() ? String()
                                      : "【" + number + "  " + ADOQuery1->FieldByName("SSalePos")->GetAsString() +
                                            "  " + ADOQuery1->FieldByName("SSaleMan")->GetAsString() + "】");
    gdGrid3->SetRows(0);
    if (!number.empty() && !FillGridFromSQL(SqlDocumentLines(number), gdGrid3)) {
        // Lines that cannot be read are said with the database's error, never shown as a
        // document without lines: no sums are shown for them.
        for (const Integer col : {lcCount, lcTotal, lcDue})
            gdGrid1->GetCol(Variant(col))->SetHeading(String());
        ShowQueryFailure(GetHandle(), QueryFailure);
        return;
    }
    ShowLineFigures();
}

void TFormOfSelectDanCode::ShowLineFigures()
{
    Double count = 0;
    Int64 total = 0, due = 0;
    Integer barcodeWidth = gdGrid3->GetCol(Variant(lcBarcode))->GetWidth();
    for (Integer row = 1; row <= gdGrid3->GetRows(); ++row) {
        const auto figure = [this, row](Integer col) { return StrToFloatDef(VarToStr(gdGrid3->ReadCellValue(col, row)), 0); };
        count += figure(lcCount);
        total += MoneyToCents(figure(lcTotal));
        due += MoneyToCents(figure(lcDue));
        // Counts and the discount read whole.
        for (const Integer col : {lcCount, lcDiscount})
            gdGrid3->WriteCellValue(col, row, Variant(FigureText(figure(col), true)));
        // A barcode shows whole, however many digits it has.
        barcodeWidth = Max(barcodeWidth, gdGrid3->GetCellTextWidth(lcBarcode, row) + 8);
    }
    gdGrid3->GetCol(Variant(lcBarcode))->SetWidth(barcodeWidth);
    gdGrid1->GetCol(Variant(lcBarcode))->SetWidth(barcodeWidth);
    gdGrid1->GetCol(Variant(lcCount))->SetHeading(FigureText(count, true));
    gdGrid1->GetCol(Variant(lcTotal))->SetHeading(CentsText(total));
    gdGrid1->GetCol(Variant(lcDue))->SetHeading(CentsText(due));
}

void TFormOfSelectDanCode::gdDBGrid1SelectChanged(TObject*, TgdSelectType, bool)
{
    ShowCurrentDocument();
}

void TFormOfSelectDanCode::DataSource1DataChange(TObject*, TField*)
{
    ShowCurrentDocument();
}

void TFormOfSelectDanCode::UiEdit13KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    Key = 0;
    LoadDocuments(UiEdit13->GetText());
    gdDBGrid1->SetFocus();
}

void TFormOfSelectDanCode::gdDBGrid1KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    Key = 0;
    ChooseCurrent();
}

void TFormOfSelectDanCode::gdDBGrid1DblClick(TObject*)
{
    ChooseCurrent();
}

void TFormOfSelectDanCode::ChooseCurrent()
{
    // An empty list offers nothing to choose: the picker stays open.
    const String number = CurrentNumber();
    if (number.empty())
        return;
    ChosenNumber = number;
    SetModalResult(1);
}

bool TFormOfSelectDanCode::DocumentListFocused()
{
    return gdDBGrid1->Focused();
}

void TFormOfSelectDanCode::MoveBy(Integer delta, bool lines)
{
    if (lines) {
        const Integer row = gdGrid3->GetCurrentDataRow() + delta;
        if (row >= 1 && row <= gdGrid3->GetRows())
            gdGrid3->SetCurrentDataRow(row);
        return;
    }
    if (ADOQuery1->GetActive()) {
        if (delta > 0)
            ADOQuery1->Next();
        else
            ADOQuery1->Prior();
    }
    gdDBGrid1->SetFocus();
}
