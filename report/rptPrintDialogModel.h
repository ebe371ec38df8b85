// What the print dialog holds and does, apart from its window: the printer (made current
// as it is picked, the one of the opening restored on cancel), print to file, the pages,
// copies and collation, the print mode with its sheet, odd or even pages, duplex and
// order. Confirming writes the choices into the report's print options, which Print
// restores after the job; the duplex choice goes back to Print.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <vector>

class TrptReport;
class TrptCustomPrinter;

class TrptPrintDialogModel {
public:
    // Which pages: all, the page the preview shows, or the page numbers typed.
    enum class TPageChoice : uint8_t { All, CurrentPage, PageNumbers };
    // How a confirmation ends: printing; the dialog stays open (Error says why); or
    // cancelled (the file dialog was cancelled).
    enum class TConfirmation : uint8_t { Print, StayOpen, Cancel };
    // The field a refusal is about.
    enum class TField : uint8_t { None, Copies, PageNumbers };

    // Fills the lists, makes the printer list follow the current printer and shows the
    // report's print options.
    explicit TrptPrintDialogModel(TrptReport* AReport);

    TrptReport* GetReport() const { return report_; }

    // The printers, as the report's printer list names them.
    const std::vector<String>& GetPrinters() const { return printers_; }
    Integer GetPrinterIndex() const { return printerIndex_; }
    // Makes the printer current; the sheet chosen stays chosen where it has that paper.
    void SetPrinterIndex(Integer Value);
    // The port of the current printer.
    String GetPort() const;
    // Opens the current printer's driver dialog.
    void ShowPrinterProperties();
    bool GetPrintToFile() const { return printToFile_; }
    void SetPrintToFile(bool Value) { printToFile_ = Value; }

    TPageChoice GetPageChoice() const { return pageChoice_; }
    void SetPageChoice(TPageChoice Value) { pageChoice_ = Value; }
    const String& GetPageNumbers() const { return pageNumbers_; }
    // Typing page numbers chooses them.
    void SetPageNumbers(const String& Value);

    // The copies field as typed (digits).
    const String& GetCopies() const { return copies_; }
    void SetCopies(const String& Value) { copies_ = Value; }
    bool GetCollate() const { return collate_; }
    void SetCollate(bool Value) { collate_ = Value; }

    // Print modes in their order (default, split, join, scale).
    const std::vector<String>& GetPrintModes() const { return printModes_; }
    Integer GetPrintMode() const { return printMode_; }
    // The default mode shows and locks the first sheet entry; the others unlock the list
    // and offer A4 in place of the first entry.
    void SetPrintMode(Integer Value);
    // The sheets: the printer's own paper first ("default"), then its papers.
    const std::vector<String>& GetSheets() const { return sheets_; }
    Integer GetSheetIndex() const { return sheetIndex_; }
    void SetSheetIndex(Integer Value);
    bool GetSheetsEnabled() const { return sheetsEnabled_; }

    const std::vector<String>& GetPrintPagesList() const { return printPagesList_; }
    Integer GetPrintPages() const { return printPages_; }
    void SetPrintPages(Integer Value);
    // 0 as each page says, 1 vertical, 2 horizontal, 3 simplex.
    const std::vector<String>& GetDuplexList() const { return duplexList_; }
    Integer GetDuplex() const { return duplex_; }
    void SetDuplex(Integer Value);
    // 0 first page first, 1 reverse.
    const std::vector<String>& GetOrderList() const { return orderList_; }
    Integer GetOrder() const { return order_; }
    void SetOrder(Integer Value);

    // OK: checks the copies and the page numbers, asks for the output file when printing
    // to a file and writes the print options. Copies that are not a number from 1 keep the
    // dialog open with the field back at 1; page numbers that name no page of the
    // prepared report keep it open as typed; a cancelled file dialog cancels.
    TConfirmation Confirm();
    // Cancel: the printer current at the opening is current again; the options stay.
    void Cancel();
    bool GetConfirmed() const { return confirmed_; }
    // Why the dialog stays open, and the field to correct.
    const String& GetError() const { return error_; }
    TField GetErrorField() const { return errorField_; }

private:
    TrptCustomPrinter* Printer() const;
    void FillSheets();
    // The sheet entry of a paper number on the current printer; -1 when it has none.
    Integer SheetOf(Integer Paper) const;
    static void CheckIndex(Integer Value, const std::vector<String>& List);

    TrptReport* report_;
    std::vector<String> printers_;
    Integer printerIndex_ = -1;
    Integer openingPrinter_ = -1;
    bool printToFile_ = false;
    TPageChoice pageChoice_ = TPageChoice::All;
    String pageNumbers_;
    String copies_ = "1";
    bool collate_ = true;
    std::vector<String> printModes_;
    Integer printMode_ = 0;
    std::vector<String> sheets_;
    Integer sheetIndex_ = 0;
    bool sheetsEnabled_ = false;
    std::vector<String> printPagesList_, duplexList_, orderList_;
    Integer printPages_ = 0, duplex_ = 0, order_ = 0;
    bool confirmed_ = false;
    String error_;
    TField errorField_ = TField::None;
};

// Shows the print dialog for a model, modally; the window confirms or cancels the model.
// Nothing installed: the dialog is confirmed as it opened (the options unchanged).
using TrptPrintDialogShow = std::function<void(TrptPrintDialogModel& Dialog)>;
extern TrptPrintDialogShow rptShowPrintDialog;
