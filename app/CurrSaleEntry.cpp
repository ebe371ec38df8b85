// The sale screen's article entry: by barcode and by name, a repeated article raising its
// line, typed quantity commands, and the totals recomputed after every change.
#include "app/CashierNumbers.h"
#include "app/CurrSaleLines.h"
#include "app/Money.h"
#include "app/Statements.h"
#include "app/UnitOfCurrSale.h"
#include "app/UnitOfGoodImage.h"
#include "app/UnitOfNewInput.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfViewProp.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/devices/Sound.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The call returns while the sound is still playing from memory, so SoundOK must stay alive and
// unchanged after it. SND_NODEFAULT keeps the till silent instead of playing the system's default
// sound.
void PlayOK()
{
    sndPlaySound(SoundOK.data(), SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

// The lookup dialog over articles with single selection: the barcode of the chosen
// article (the statements' first column), nothing when cancelled.
std::optional<String> LookupArticle(TComponent* owner, const char* headings, const String& firstSql,
                                    const char* searchSql, Integer paramCount)
{
    std::unique_ptr<TFormOfViewProp> lookup(new TFormOfViewProp(owner));
    lookup->HeadingList = headings;
    lookup->FirstSQL = firstSql;
    lookup->SearchSQL = searchSql;
    lookup->ParamCount = paramCount;
    lookup->SelectMode = 1;
    if (lookup->ShowModal() != 1)
        return std::nullopt;
    return RecordBuffer[0];
}

} // namespace

String TFormOfCurrSale::CellText(Integer col, Integer row) const
{
    return VarToStr(UpperGrid->ReadCellValue(col, row));
}

// A cell that holds no whole number counts as 0.
Integer TFormOfCurrSale::LineQty(Integer row) const
{
    return StrToIntDef(Trim(CellText(QtyCol, row)), 0);
}

// The offer mark is the check state of the row's last column, so it moves with the number of
// columns.
bool TFormOfCurrSale::IsOfferLine(Integer row) const
{
    return UpperGrid->GetCellCheckState(UpperGrid->GetCols(), row) == 1;
}

// Answers 0 when no line has the barcode, which is free for this because grid rows count from 1.
// The map is kept by AppendLine and rebuilt by RecalcTotals.
Integer TFormOfCurrSale::FindLine(const String& barcode) const
{
    const auto found = lineOfBarcode_.find(barcode);
    return found == lineOfBarcode_.end() ? 0 : found->second;
}

Int64 TFormOfCurrSale::LinePriceCents(Integer row) const
{
    return MoneyTextToCents(CellText(PriceCol, row));
}

// Tells which limit a line of this quantity and price would break, or answers an empty text; it
// changes nothing. Row 0 stands for a line still to be added. For an existing row its present
// share is taken out first: in a sale of 1000 cents, a line of 3 at 100 raised to 5 gives 1000 -
// 300 + 500 = 1200.
String TFormOfCurrSale::BeyondLimits(Integer row, Int64 qty, Int64 priceCents) const
{
    if (qty > kMaxLineQty)
        return "Cantidad máxima por línea: " + IntToStr(kMaxLineQty);
    const Int64 oldQty = row > 0 ? LineQty(row) : 0;
    if (qtySum_ - oldQty + qty > kMaxSaleQty)
        return "Cantidad máxima por venta: " + IntToStr(kMaxSaleQty);
    if (std::llabs(priceCents) > kMaxPriceCents)
        return "Precio máximo: " + CentsText(kMaxPriceCents);
    const Int64 oldTotal = row > 0 ? MoneyTextToCents(CellText(TotalCol, row)) : 0;
    // Multiplied only after quantity and price have passed their own limits, which keeps the
    // product within bounds. Prices and totals are compared by absolute value because they may be
    // negative.
    const Int64 total = priceCents * qty;
    const Int64 saleTotal = totalCents_ - oldTotal + total;
    if (std::llabs(total) > kMaxAmountCents || std::llabs(saleTotal) > kMaxAmountCents)
        return "Importe máximo: " + CentsText(kMaxAmountCents);
    return NegativeTotalRefusal(saleTotal);
}

// Only a change that lowers the total to below zero is refused: from 200 to -100 is refused, while
// from -500 to -300 passes, so a sale already below zero can be brought back up.
String TFormOfCurrSale::NegativeTotalRefusal(Int64 saleTotal) const
{
    // Refused where it arises, so that every sale on the screen can be paid.
    return saleTotal < 0 && saleTotal < totalCents_ ? String(kNegativeTotalRefusal) : String();
}

// Books only the difference between the new and the old line into the running sums, so the old
// quantity and total must be read before the cells are overwritten. Price and offer mark must
// already stand in the row. Limits are not tested and the totals not shown; both are left to the
// callers.
void TFormOfCurrSale::SetLineQty(Integer row, Integer qty)
{
    const Int64 oldTotal = MoneyTextToCents(CellText(TotalCol, row));
    const Int64 total = LinePriceCents(row) * qty;
    qtySum_ += qty - LineQty(row);
    totalCents_ += total - oldTotal;
    if (IsOfferLine(row))
        offerCents_ += total - oldTotal;
    UpperGrid->WriteCellValue(QtyCol, row, Variant(qty));
    UpperGrid->WriteCellValue(TotalCol, row, Variant(CentsText(total)));
}

// With row 0 no row is marked as selected, and with topRow 0 the grid's top row is not set.
void TFormOfCurrSale::SelectLine(Integer row, Integer topRow)
{
    UpperGrid->SetCurrentDataRow(row);
    if (row > 0)
        UpperGrid->SetRowSelected(row, true);
    if (topRow > 0)
        UpperGrid->SetTopRow(topRow);
}

// Adds one to a line for a repeated article. The price is the one standing in the line, not that
// of the article record just read. A refusal leaves line and sums as they were.
void TFormOfCurrSale::RaiseLine(Integer row)
{
    if (const String why = BeyondLimits(row, Int64(LineQty(row)) + 1, LinePriceCents(row)); !why.empty()) {
        ShowError(why);
        return;
    }
    SetLineQty(row, LineQty(row) + 1);
    SelectLine(row, row);
    ShowTotals();
    PlayOK();
}

// Writes the line below the last row and adds it to the sums, without testing limits or showing
// totals. AddLine does both around it; RecallDocument appends stored lines in a row and calls
// RecalcTotals once at the end.
void TFormOfCurrSale::AppendLine(const TSaleLine& line)
{
    const Integer row = UpperGrid->GetRows() + 1;
    UpperGrid->SetRows(row);
    UpperGrid->WriteCellValue(1, row, line.id ? Variant(line.id) : Variant(""));
    UpperGrid->WriteCellValue(2, row, Variant(row));
    // The texts are indexed from 0 for column 3, so texts[14] fills column 17. Cost, price,
    // quantity and total are written after the loop and therefore replace a text put in their
    // columns.
    for (Integer c = 3; c <= 17; ++c)
        UpperGrid->WriteCellValue(c, row, Variant(line.texts[c - 3]));
    // An item without article has no cost: the number 0 stands in its column.
    const bool special = line.texts[0] == kSpecialItemCode;
    UpperGrid->WriteCellValue(CostCol, row, special ? Variant(0) : Variant(CentsText(line.costCents)));
    UpperGrid->WriteCellValue(PriceCol, row, Variant(CentsText(line.priceCents)));
    // The offer mark must be set before SetLineQty, which reads it to decide whether the amount
    // also counts as an offer. SetLineQty adds the difference to what the row holds, so the
    // quantity and total cells must still read as zero here for the whole line to be counted.
    UpperGrid->SetCellCheckState(UpperGrid->GetCols(), row, line.offer ? 1 : 0);
    SetLineQty(row, line.qty);
    UpperGrid->SetRowColor(row, row % 2 == 1 ? TColor(0xE6E6E6) : TColor(0xFFFFFF));
    // emplace keeps an existing entry: when two lines share a barcode, the map goes on pointing to
    // the upper one.
    lineOfBarcode_.emplace(Trim(line.texts[BarcodeCol - 3]), row);
}

// Works on the query's current record, so the caller must have ruled out an empty result. An
// article without an update time is refused like one whose price is too old; an age equal to
// MaxPriceAgeDays still passes.
bool TFormOfCurrSale::AddArticleLine(TADOQuery* article)
{
    TField* updated = article->FieldByName("GUpdateTime");
    if (updated->IsNull() ||
        DaysFromNow(updated->GetAsDateTime()) > ApplicationState.MaxPriceAgeDays) {
        ShowError("PRECIOS DE VENTA ERROR");
        return false;
    }
    return AddLine(ArticleLine(article));
}

// Tests everything before AppendLine touches the grid, so a refused line leaves the rows and sums
// unchanged. The answer tells whether the line was added.
bool TFormOfCurrSale::AddLine(const TSaleLine& line)
{
    if (const String why = BeyondLimits(0, line.qty, line.priceCents); !why.empty()) {
        ShowError(why);
        return false;
    }
    // A line whose texts the document could not store would make the sale unsaveable.
    const String& barcode = line.texts[BarcodeCol - 3];
    for (const auto& [column, text] : {std::pair{tcLineBarcode, barcode}, std::pair{tcLineName, line.texts[NameCol - 3]}})
        if (const String why = TextTooLong(column, text); !why.empty()) {
            ShowError(barcode + "\r" + why);
            return false;
        }
    AppendLine(line);
    ShowTotals();
    PlayOK();
    const Integer rows = UpperGrid->GetRows();
    // Shows the new line with up to ten lines above it: with 25 rows the top row is 15, with 8
    // rows it is 1.
    SelectLine(rows, Max(1, rows - 10));
    return true;
}

// Acts on Enter only. A text ending in "+" or "-" is a quantity command for the current line;
// anything else is reduced to its digits and looked up as a code, which then raises the article's
// line or adds one.
void TFormOfCurrSale::UiEdit1KeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    Key = 0;
    const String text = UiEdit1->GetText();
    // This test also protects text.back() below, which is undefined for an empty string.
    if (Trim(text).empty())
        return;
    const char last = text.back();
    if (last == '+' || last == '-') {
        // A quantity command works on the current line; without one the text stays.
        if (UpperGrid->GetCurrentDataRow() > 0) {
            // "3+" passes on "3"; a lone "+" passes on an empty text, which QuantityCount takes as
            // 1.
            const String count = text.substr(0, text.size() - 1);
            if (last == '+')
                IncreaseQty(count);
            else
                DecreaseQty(count);
        }
        return;
    }
    String code;
    for (char c : text)
        if (c >= '0' && c <= '9')
            code += c;
    // A text without digits is no barcode: an empty code would find an article without
    // a secondary barcode.
    if (code.empty()) {
        ShowError("ERROR SIN BARCODE");
        FocusBarcode();
        return;
    }
    OpenOn(ADOQuery2, SqlArticleByCode(code));
    if (ADOQuery2->Eof()) {
        ShowError("ERROR SIN BARCODE");
    } else {
        // Sought by the record's GBarcode, not by the typed digits: an article found by another of
        // its codes still raises the line it already has.
        const Integer row = FindLine(Trim(ADOQuery2->FieldByName("GBarcode")->GetAsString()));
        if (row > 0)
            RaiseLine(row);
        else
            AddArticleLine(ADOQuery2);
    }
    FocusBarcode();
}

// Finds an article by name on Enter. A single match is taken directly and several open the lookup;
// the barcode won either way raises its line or adds one. Once the search has run, each way out
// goes through done, which empties the edit and returns to the barcode field.
void TFormOfCurrSale::UiEdit2KeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    Key = 0;
    const String text = UiEdit2->GetText();
    if (Trim(text).empty())
        return;
    auto done = [this]() {
        UiEdit2->SetText("");
        FocusBarcode();
    };
    String barcode;
    {
        auto search = std::make_unique<TADOQuery>(nullptr);
        search->SetConnection(DBConnection);
        OpenOn(search.get(), SqlArticleNameSearch(text));
        if (search->Eof()) {
            ShowError("Goods Not Exists");
            done();
            return;
        }
        // Read before Next moves on, since that step only serves to see whether a second article
        // matches.
        barcode = search->FieldByName("GBarCode")->GetAsString();
        search->Next();
        if (!search->Eof()) {
            // Several articles match: the cashier chooses one, or none, in the lookup.
            search.reset();
            const auto chosen = LookupArticle(
                this, "    EAN    |            Articulo            |    Articulo      | Precio |    Fecha    |",
                SqlArticleNameSearch(text), SqlArticleNameSearchPattern, 2);
            if (!chosen) {
                done();
                return;
            }
            barcode = *chosen;
        }
    }
    UiEdit2->SetText(barcode);
    if (Trim(barcode).empty()) {
        ShowError("ERROR SIN BARCODE");
    } else if (const Integer row = FindLine(barcode); row > 0) {
        RaiseLine(row);
    } else {
        OpenOn(ADOQuery2, SqlArticleByNameField(barcode));
        if (ADOQuery2->Eof())
            ShowError("PRERROR SIN BARCODE");
        else
            AddArticleLine(ADOQuery2);
    }
    done();
}

// Needs a current line, which UiEdit1KeyPress checks before calling.
void TFormOfCurrSale::IncreaseQty(const String& text)
{
    const Integer row = UpperGrid->GetCurrentDataRow();
    // Counted in 64 bits: a count near the integer's end must not wrap the quantity.
    const TQuantityCount n = QuantityCount(text);
    const Int64 qty = Int64(LineQty(row)) + n.Count;
    if (!n.Refusal.empty()) {
        ShowError("Error + \r" + n.Refusal);
    } else if (const String why = BeyondLimits(row, qty, LinePriceCents(row)); !why.empty()) {
        ShowError("Error + \r" + why);
    } else {
        // BeyondLimits has already refused a quantity above kMaxLineQty, so the narrowing to
        // Integer sees only smaller values.
        SetLineQty(row, Integer(qty));
        ShowTotals();
        PlayOK();
    }
    FocusBarcode();
}

// Takes a count off the current line once a supervisor agrees; the approval is asked before the
// count is even read. On a line of 5, "2-" leaves 3, "5-" deletes the line and "6-" is refused.
void TFormOfCurrSale::DecreaseQty(const String& text)
{
    const Integer row = UpperGrid->GetCurrentDataRow();
    if (!AskSupervisor(false, "-减少操作")) {
        FocusBarcode();
        return;
    }
    const TQuantityCount n = QuantityCount(text);
    const Int64 left = LineQty(row) - n.Count;
    // The refusal comes first because a refused text has a count of 0, which would otherwise pass
    // as a change that leaves the line as it is.
    if (!n.Refusal.empty()) {
        ShowError("Error - \r" + n.Refusal);
    } else if (left < 0) {
        ShowError("Error - \rLa línea tiene " + IntToStr(LineQty(row)) + ": no se pueden quitar " + IntToStr(n.Count) +
                  ".");
    } else if (const String why = BeyondLimits(row, left, LinePriceCents(row)); !why.empty()) {
        // a negative line lowered raises the total; a line lowered or gone may leave it below zero
        ShowError("Error - \r" + why);
    } else if (left == 0) {
        UpperGrid->DeleteRows(row, row);
        // Deleting moves the rows below up by one, so line numbers, row colours and the barcode
        // map are all out of step until they are rebuilt.
        RecalcTotals();
    } else {
        SetLineQty(row, Integer(left));
        ShowTotals();
        PlayOK();
    }
    FocusBarcode();
}

// Rebuilds the sums and the barcode map from the cells, where SetLineQty only adjusts them. It is
// needed after rows are removed, since the removal itself leaves sums and map as they were. With
// no rows all three sums end at zero.
void TFormOfCurrSale::RecalcTotals()
{
    qtySum_ = totalCents_ = offerCents_ = 0;
    lineOfBarcode_.clear();
    const Integer rows = UpperGrid->GetRows();
    for (Integer row = 1; row <= rows; ++row) {
        // The line number follows the line's place, also after a deletion above it.
        if (VarToStr(UpperGrid->ReadCellValue(2, row)) != IntToStr(row))
            UpperGrid->WriteCellValue(2, row, Variant(row));
        const Int64 lineTotal = MoneyTextToCents(CellText(TotalCol, row));
        qtySum_ += LineQty(row);
        totalCents_ += lineTotal;
        if (IsOfferLine(row))
            offerCents_ += lineTotal;
        lineOfBarcode_.emplace(Trim(CellText(BarcodeCol, row)), row);
        UpperGrid->SetRowColor(row, row % 2 == 1 ? TColor(0xE6E6E6) : TColor(0xFFFFFF));
    }
    ShowTotals();
}

// Shows the sums as they stand without computing them. Total less offers goes to the second edit:
// 2000 cents with 500 on offer show as 5 and 15. Checkout reads both edits back to fill the
// payment dialog, so they must be refreshed after a change of the sums.
void TFormOfCurrSale::ShowTotals()
{
    if (BottomGrid->GetCols() >= TotalCol) {
        BottomGrid->GetCol(Variant(QtyCol))->SetHeading(FormatFloat("0.00", Double(qtySum_)));
        BottomGrid->GetCol(Variant(TotalCol))->SetHeading(CentsText(totalCents_));
    }
    UiNumericEdit_OK->SetValue(CentsValue(offerCents_));
    UiNumericEdit_OF->SetValue(CentsValue(totalCents_ - offerCents_));
    ShowAmount(TopMoney, CentsText(totalCents_));
}

// The chosen barcode is put in the edit and Enter is simulated, so it passes through the same
// lookup, price age and limit tests as a typed one. The key is a local variable because the
// handler takes it by reference and clears it.
void TFormOfCurrSale::LookupGoods()
{
    const auto chosen = LookupArticle(
        this, "    EAN    |           Articulo            |    Articulo      |    Articulo      | Precio |    Fecha    |",
        SqlLookupFirst, SqlLookupSearchPattern, 4);
    if (chosen) {
        UiEdit1->SetText(*chosen);
        char key = '\r';
        UiEdit1KeyPress(UiEdit1, key);
    }
    BackToBarcode();
}

void TFormOfCurrSale::ShowGoodImage()
{
    std::unique_ptr<TFormOfGoodImage> window(new TFormOfGoodImage(this));
    const Integer row = UpperGrid->GetCurrentDataRow();
    // Without a current line the window opens with an empty barcode.
    window->Barcode = row > 0 ? CellText(BarcodeCol, row) : String();
    window->ShowModal();
}

void TFormOfCurrSale::AddSpecialItem()
{
    if (TellCashier("de entrada de los productos básicos Especial", MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    {
        std::unique_ptr<TFormOfNewInput> dialog(new TFormOfNewInput(this));
        dialog->SetCaption("SIN CODIGO");
        // The sale's limits are asked before the item is recorded.
        dialog->LineRefusal = [this](Int64 priceCents) { return BeyondLimits(0, 1, priceCents); };
        if (dialog->ShowModal() == 1) {
            // An item without article: its code stands in both code columns.
            TSaleLine line;
            line.texts[0] = line.texts[1] = kSpecialItemCode;
            line.texts[2] = dialog->UiEdit1->GetText();
            line.priceCents = dialog->PriceCents();
            line.offer = dialog->UiCheckBox1->GetChecked();
            // AddLine tests the limits again and also the length of the typed name, so the line
            // can still be refused after the dialog was accepted.
            AddLine(line);
        }
    }
    FocusBarcode();
}
