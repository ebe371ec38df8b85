// The sale screen, the till's main window: the lines of the current sale in a grid with a
// strip of column totals beneath it, the barcode and name fields, the big total, the
// totals of the last checkout, the document number, the terminal, the customer and a
// clock. Every operation starts from a key (FormKeyDown sees each key first); the sale
// lives in the line grid until it is checked out, held or cleared.
#pragma once

#include "app/DocumentNumbers.h"
#include "app/SettingValues.h"
#include "app/UnitOfPrintDan.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <optional>
#include <unordered_map>
#include <vector>

class TUiPanel;
class TUiLabel;
class TUiEdit;
class TUiNumericEdit;
class TUiListBox;
class TUiClockStatus;
class TUiStatusBar;
class TUiSeparator;
class TgdGrid;
class TADOQuery;
class TFiscalPrinter;
class TFormOfJieZhang;
class TrptReport;
class TrptDBDataset;
struct TSaleLine;

class TFormOfCurrSale : public TForm {
    TALO_CLASS(TFormOfCurrSale, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfCurrSale(TComponent* AOwner);

    // Fixed columns of the line grid.
    static constexpr Integer BarcodeCol = 4;
    static constexpr Integer NameCol = 5;
    static constexpr Integer VatCol = 12;
    static constexpr Integer CostCol = 18;
    static constexpr Integer QtyCol = 19;
    static constexpr Integer PriceCol = 20;
    static constexpr Integer TotalCol = 21;

    // ---- top bar
    TUiPanel* UiPanel2;
    TUiLabel* Label26;                 // document number
    TUiLabel* Label19;                 // "[" terminal code "]" terminal name
    TUiClockStatus* UiClockStatus1;
    TUiLabel* Label2;                  // customer code
    TUiLabel* Label3;                  // customer name
    // ---- lines
    TUiPanel* UiPanel4;
    TgdGrid* UpperGrid;                // the sale lines
    TUiSeparator* SeparatorLine;
    TgdGrid* BottomGrid;               // the column totals, in its headings
    TUiPanel* GridArea;                // the two grids, left of the legend
    TUiPanel* UiPanel8;                // key legend, F11
    TUiListBox* UiListBox1;
    // ---- bottom area
    TUiPanel* UiPanel1;
    TUiPanel* UiPanel6;
    TUiEdit* UiEdit1;                  // barcode
    TUiEdit* UiEdit2;                  // article name
    TUiPanel* UiPanel5;
    TUiLabel* TotalCaption;            // ">>> TOTAL <<<"
    TUiLabel* TopMoney;                // total of the sale on screen
    TUiPanel* UiPanel3;
    TUiLabel* Label14;                 // due of the last checkout
    TUiLabel* Label16;                 // cash of the last checkout
    TUiLabel* Label15;                 // change of the last checkout
    TUiStatusBar* UiStatusBar1;
    // ---- not shown
    TUiNumericEdit* UiNumericEdit_OF;  // sum of the lines without offer mark
    TUiNumericEdit* UiNumericEdit_OK;  // sum of the offer lines
    TFiscalPrinter* FiscalPrinter1;
    TADOQuery* ADOQuery1;
    TADOQuery* ADOQuery2;
    // The estimate's report; templates reach the document through the two datasets.
    TrptReport* rptReport1;
    TrptDBDataset* rptDBDataset1;      // the document's lines, on ADOQuery1
    TrptDBDataset* rptDBDataset2;      // the document's head and customer, on ADOQuery2

    // ---- opening and layout
    // The opening; a database that cannot be read shows the failed-query box and ends the
    // till.
    void FormShow(TObject* Sender);
    // The big total fills the bottom area up to the checkout panel, at every size the
    // screen takes (it is maximised after its opening); on a narrow screen the entry
    // fields give up some of their width to it.
    void PlaceTotalPanel();
    void UiPanel1Resize(TObject* Sender);
    // An amount label's text, in the largest font up to its designed size in which it
    // shows whole.
    void ShowAmount(TUiLabel* Label, const String& Text);
    void FitCaption(TUiLabel* Label, Integer DesignedSize);
    // The article name column takes the width the layout leaves free in the line grid (and
    // the strip follows), so that the lines fill a wide screen.
    void FitNameColumn();
    void GridAreaResize(TObject* Sender);
    // What the opening reads: the price-age rule, this terminal (not registered: said,
    // and the till ends), the grids, the document number and the print settings. A
    // setting that is not a number or date where one is read takes its default and is
    // named in one message at the end.
    void OpenSale();
    void SetupSaleGrid();
    void UpperGridColResized(TObject* Sender, Integer RowColnr);
    void UpperGridTopLeftChanged(TObject* Sender, Integer OldCol, Integer OldRow, Integer NewCol, Integer NewRow,
                                 bool ByUser);
    void BottomGridTopLeftChanged(TObject* Sender, Integer OldCol, Integer OldRow, Integer NewCol, Integer NewRow,
                                 bool ByUser);
    void UpperGridKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // ---- article entry, quantities, totals
    void UiEdit1KeyPress(TObject* Sender, char& Key);
    void UiEdit2KeyPress(TObject* Sender, char& Key);
    void IncreaseQty(const String& text);
    void DecreaseQty(const String& text);
    void RecalcTotals();
    // F3: the article lookup; a chosen article is entered as if scanned.
    void LookupGoods();
    // F9: the photo of the current line's article.
    void ShowGoodImage();
    // F5: an item without barcode, recorded and added as a line.
    void AddSpecialItem();

    // ---- keys, lines, clearing, closing
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void DeleteLine();
    void ClearSale();
    void DailyClose();
    // Home: the customer list as a picker; the chosen customer's code and name.
    void SelectCustomer();

    // ---- documents
    // The next free number of today on this terminal, shown in Label26.
    void ShowNextDocumentNumber();
    // The next number a save settled, shown in Label26; read afresh when the day changed
    // since.
    void ShowNextDocumentNumber(const String& afterSave);
    void Checkout();
    void HoldDocument();
    void RecallDocument();
    // Lets the cashier choose one of today's documents of this terminal with the flag
    // (0 completed, 1 held); nothing when cancelled.
    std::optional<String> ChooseDocument(Integer flag);

    // ---- fiscal ticket
    void ReprintFiscal();

    // ---- estimate
    // Prints the estimate of one of today's completed documents again (A4).
    void ReprintReceipt();

    // The sum of the line totals in cents, as the strip shows it.
    Int64 SaleTotalCents() const { return totalCents_; }

private:
    // The two grids of the line area, made in the area's alignment order.
    void CreateSaleGrids(TWinControl* area);
    void ToggleLegend();
    // The supervisor password dialog; true when the right password was given.
    bool AskSupervisor(bool onTop, const String& operation = String());
    // The barcode field emptied and focused.
    void FocusBarcode();
    // The focus back on the barcode field, what it holds kept.
    void BackToBarcode();
    // A line of the debug log, for the supervisor (nothing while the log is not running).
    static void LogLine(const String& line);
    // Column texts of line row.
    String CellText(Integer col, Integer row) const;
    Integer LineQty(Integer row) const;
    Int64 LinePriceCents(Integer row) const;
    // Why the sale cannot take line row (0: a new line) at the quantity for the unit price:
    // a quantity, a price or an amount beyond what the screen shows whole (kMaxLineQty,
    // kMaxSaleQty, kMaxPriceCents, kMaxAmountCents); empty when it can.
    String BeyondLimits(Integer row, Int64 qty, Int64 priceCents) const;
    // Why a change that leaves the sale at saleTotal is refused: it would take the total
    // below zero (or further below); empty when it is not.
    String NegativeTotalRefusal(Int64 saleTotal) const;
    bool IsOfferLine(Integer row) const;
    // The first line holding the barcode (0 when none); raising it by one.
    Integer FindLine(const String& barcode) const;
    void RaiseLine(Integer row);
    // Adds the article of the query's current record as a new line (with its price-age
    // check); false when the price is too old.
    bool AddArticleLine(TADOQuery* article);
    void AppendLine(const TSaleLine& line);
    // Appends the line and selects it, with the totals and the sound of a new line; a line
    // beyond the limits is refused with the reason shown (false).
    bool AddLine(const TSaleLine& line);
    void SetLineQty(Integer row, Integer qty);
    void SelectLine(Integer row, Integer topRow);
    void ResetScreen();
    // Each line's amount after the discount, adding up to the amount due.
    std::vector<Int64> LineAmountsOnScreen(Double discount, Int64 dueCents) const;
    // Writes the sale in one transaction: completed with the discount, the amount due and
    // each line's amount after the discount, or held. It goes under the number on screen,
    // or under the next free one (then shown) when another sale took that number
    // meanwhile; the held document recalled onto the screen is replaced only while it is
    // still the version recalled (otherwise the cashier is told where the sale went).
    // Answers what the save settled (the number the next document takes, and the wait for
    // the disk when sync leaves it to the background); nothing (rolled back, the box
    // shown, the database's reason in the debug log) on failure.
    std::optional<TSavedDocument> SaveDocument(bool held, Double discount, Int64 dueCents,
                                               const std::vector<Int64>& amounts,
                                               plat::CommitSync sync = plat::CommitSync::Now);
    // The fiscal ticket of the sale on screen after a checkout, each line printing its
    // amount as saved.
    void PrintCheckoutTicket(const std::vector<Int64>& amounts, Int64 cashCents);
    // Runs the ticket's items and payment on the control; the failure path cancels.
    // Answers why the ticket did not print (empty when it did).
    struct TTicketItem {
        String name;
        Double qty;
        Double price;
        Double vat;
    };
    String RunFiscalTicket(const std::vector<TTicketItem>& items, Double payment);
    // The items that print one line's amount for its quantity.
    static void AddTicketItems(std::vector<TTicketItem>& items, const String& name, Integer qty, Int64 amountCents,
                               Double vat);
    bool FiscalPrinterConfigured();
    // At opening: the sales saved for a fiscal ticket that never printed (the till
    // stopped in between), so that the cashier prints them with F4.
    void TellPendingTickets();

    // The estimate's report and its two datasets, bound to the screen's queries.
    void CreateEstimateReport();
    // The estimate of the document just saved, on the template the print settings choose;
    // beforePrinting as for PrintEstimate.
    void PrintCheckoutEstimate(const String& number, Int64 dueCents, const std::function<void()>& beforePrinting);
    // Prints an estimate; an unusable template is shown in the message box with the
    // note appended. Answers whether it was printed.
    bool RunEstimate(const TEstimate& estimate, const String& note, const std::function<void()>& beforePrinting = {});

    // Shows the running sums in the strip, the big total and the hidden sums.
    void ShowTotals();

    // Running sums of the lines and the first line of each barcode, kept up to date as
    // lines are added or their quantities change, so that an entry costs the same
    // however many lines the sale has; RecalcTotals counts them again after deletions.
    Int64 qtySum_ = 0;
    Int64 totalCents_ = 0;
    Int64 offerCents_ = 0;
    std::unordered_map<String, Integer> lineOfBarcode_;
    // The held document now on screen (recalled) and its version read at the recall:
    // saving replaces it only while it is still that version.
    String recalledNumber_;
    String recalledVersion_;
    // The estimate template rptReport1 holds, read again only when its file changes.
    TLoadedTemplate estimateTemplate_;
    // The settings the opening found faulty.
    TSettingFaults settingFaults_;
    // The article name column's width as the layout gives it, before FitNameColumn widens it.
    Integer nameColWidth_ = 0;
    // The checkout flags of the print settings.
    void ReadCheckoutFlags();
};

// Reading of the fiscal-ticket rules, shared by the checkout and the reprint.
// The VAT rate of an item: the text as a number, 21 when it is empty or not a number.
Double FiscalVatRate(const String& text);
// The item description: the first 19 characters, a double-byte character never split.
String FiscalDescription(const String& name);
// The fiscal printer's port number from "Com1".."Com8": the last character, 1 when it is
// not a digit.
Integer FiscalPortNumber(const String& port);
