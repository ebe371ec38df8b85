// The print dialog's choices and what they do to the printer list and the print options.
#include "report/rptPrintDialogModel.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/Dialogs.h"
#include "report/rptEngine.h"
#include "report/rptOptions.h"
#include "report/rptPrinter.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

TrptPrintDialogShow rptShowPrintDialog;

namespace {

constexpr Integer kCustomPaper = 256;
constexpr Integer kA4 = 9;

std::vector<String> Texts(std::initializer_list<const char*> Names)
{
    std::vector<String> texts;
    for (const char* name : Names)
        texts.push_back(GetResources()->Get(name));
    return texts;
}

}  // namespace

// The printer and its sheets come first because SetPrintMode and SheetOf search the current
// printer's papers. With no current printer FillSheets still adds the default entry, so
// sheetIndex_ 0 is valid from the start.
TrptPrintDialogModel::TrptPrintDialogModel(TrptReport* AReport)
    : report_(AReport), printModes_(Texts({"pmDefault", "pmSplit", "pmJoin", "pmScale"})),
      printPagesList_(Texts({"ppAll", "ppOdd", "ppEven"})),
      duplexList_(Texts({"dupDefault", "dupVert", "dupHorz", "dupSimpl"})),
      orderList_(Texts({"poDirect", "poReverse"}))
{
    TrptPrinters* printers = ::GetPrinters();
    TStringList* names = printers->GetPrinters();
    for (Integer i = 0; i < names->Count(); ++i)
        printers_.push_back(names->Get(i));
    if (printers->GetCurrentIndex() >= 0)
        SetPrinterIndex(printers->GetCurrentIndex());
    else
        FillSheets();
    // Taken after SetPrinterIndex, so it is the printer Cancel goes back to; it stays -1 when none
    // was current.
    openingPrinter_ = printerIndex_;

    const TrptPrintOptions* options = report_->GetPrintOptions();
    copies_ = IntToStr(Max(options->GetCopies(), 1));
    collate_ = options->GetCollate();
    pageNumbers_ = options->GetPageNumbers();
    pageChoice_ = pageNumbers_.empty() ? TPageChoice::All : TPageChoice::PageNumbers;
    printPages_ = Integer(options->GetPrintPages());
    order_ = options->GetReverse() ? 1 : 0;
    SetPrintMode(Integer(options->GetPrintMode()));
    // SetPrintMode has just offered A4 where it could; the report's own sheet replaces it here,
    // and a paper the printer lacks turns from -1 into 0, the default entry.
    if (options->GetPrintMode() != pmDefault)
        sheetIndex_ = Max(SheetOf(options->GetPrintOnSheet()), 0);
}

TrptCustomPrinter* TrptPrintDialogModel::Printer() const { return ::GetPrinters()->GetCurrentPrinter(); }

// The setters call this before they change anything, so a bad index throws and leaves the model as
// it was.
void TrptPrintDialogModel::CheckIndex(Integer Value, const std::vector<String>& List)
{
    if (Value < 0 || Value >= Integer(List.size()))
        throw EListError("List index out of bounds (%d)", {Value});
}

void TrptPrintDialogModel::FillSheets()
{
    sheets_.assign(1, GetResources()->Get("pgDefault"));
    TrptCustomPrinter* printer = Printer();
    if (!printer)
        return;
    TStringList* papers = printer->GetPaperList();
    for (Integer i = 0; i < papers->Count(); ++i)
        if (i != printer->IndexOfPaper(kCustomPaper))
            sheets_.push_back(papers->Get(i));
}

// Turns a position in the printer's paper list into one in sheets_, which has an extra first entry
// and lacks the custom paper. With custom at 0 and A4 at 3 the two shifts cancel out and the entry
// is 3; with custom at 5, or absent, A4 is entry 4. It must stay in step with FillSheets.
Integer TrptPrintDialogModel::SheetOf(Integer Paper) const
{
    // A size of the user's keeps the printer's paper: the first entry.
    if (Paper == kCustomPaper)
        return 0;
    TrptCustomPrinter* printer = Printer();
    const Integer at = printer ? printer->IndexOfPaper(Paper) : -1;
    if (at < 0)
        return -1;
    const Integer custom = printer->IndexOfPaper(kCustomPaper);
    return custom >= 0 && custom < at ? at : at + 1;
}

void TrptPrintDialogModel::SetPrinterIndex(Integer Value)
{
    CheckIndex(Value, printers_);
    TrptCustomPrinter* previous = Printer();
    // The paper number must be looked up before the switch: FillSheets replaces sheets_, and the
    // same paper may have another name or position on the new printer. The default entry gives -1
    // and so stays the default.
    const Integer paper = sheetIndex_ > 0 && previous ? previous->PaperNameToNumber(sheets_[size_t(sheetIndex_)]) : -1;
    ::GetPrinters()->SetCurrentIndex(Value);
    printerIndex_ = Value;
    FillSheets();
    const Integer sheet = paper >= 0 ? SheetOf(paper) : -1;
    sheetIndex_ = sheet >= 0 ? sheet : 0;
}

String TrptPrintDialogModel::GetPort() const
{
    TrptCustomPrinter* printer = Printer();
    return printer ? printer->GetPort() : String();
}

void TrptPrintDialogModel::ShowPrinterProperties()
{
    if (TrptCustomPrinter* printer = Printer())
        printer->ShowDriverDialog();
}

void TrptPrintDialogModel::SetPageNumbers(const String& Value)
{
    pageNumbers_ = Value;
    pageChoice_ = TPageChoice::PageNumbers;
}

// Only the first entry gives way to A4, so a sheet already chosen survives a change from split to
// join. A printer without A4 leaves the first entry selected.
void TrptPrintDialogModel::SetPrintMode(Integer Value)
{
    CheckIndex(Value, printModes_);
    printMode_ = Value;
    sheetsEnabled_ = Value != pmDefault;
    if (!sheetsEnabled_) {
        sheetIndex_ = 0;
    } else if (sheetIndex_ == 0) {
        const Integer a4 = SheetOf(kA4);
        if (a4 >= 0)
            sheetIndex_ = a4;
    }
}

void TrptPrintDialogModel::SetSheetIndex(Integer Value)
{
    CheckIndex(Value, sheets_);
    if (sheetsEnabled_)
        sheetIndex_ = Value;
}

void TrptPrintDialogModel::SetPrintPages(Integer Value)
{
    CheckIndex(Value, printPagesList_);
    printPages_ = Value;
}

void TrptPrintDialogModel::SetDuplex(Integer Value)
{
    CheckIndex(Value, duplexList_);
    duplex_ = Value;
}

void TrptPrintDialogModel::SetOrder(Integer Value)
{
    CheckIndex(Value, orderList_);
    order_ = Value;
}

// The checks run first and the options are written last, so a refusal or a cancelled file dialog
// leaves the report's options untouched.
TrptPrintDialogModel::TConfirmation TrptPrintDialogModel::Confirm()
{
    error_.clear();
    errorField_ = TField::None;
    confirmed_ = false;
    Integer copies = 0;
    if (!TryStrToInt(Trim(copies_), copies) || copies < 1 || copies > rptMaxCopies) {
        // Nothing is printed on a guess: the field shows one copy and the user confirms.
        error_ = GetResources()->Get("clBadCopies");
        errorField_ = TField::Copies;
        copies_ = "1";
        return TConfirmation::StayOpen;
    }
    // Page numbers that name no page would print every page or none, without a word.
    TrptCustomPreviewPages* prepared = report_->GetPreviewPages();
    const Integer pageCount = prepared ? prepared->PageCount() : 0;
    if (pageChoice_ == TPageChoice::PageNumbers && !PageNumbersNameAPage(pageNumbers_, pageCount)) {
        error_ = PageNumbersRefusal(pageNumbers_, pageCount);
        errorField_ = TField::PageNumbers;
        return TConfirmation::StayOpen;
    }
    TrptCustomPrinter* printer = Printer();
    // Clears the file name an earlier job may have left, so that a job not meant for a file does
    // not reuse it.
    if (printer)
        printer->SetFileName("");
    if (printToFile_ && printer) {
        TSaveDialog fileDlg(nullptr);
        fileDlg.SetFilter("Printer files (*.prn)|*.prn");
        fileDlg.SetTitle("Print To File");
        if (!fileDlg.Execute()) {
            Cancel();
            return TConfirmation::Cancel;
        }
        printer->SetFileName(ChangeFileExt(fileDlg.GetFileName(), ".prn"));
    }

    TrptPrintOptions* options = report_->GetPrintOptions();
    options->SetCopies(copies);
    options->SetCollate(collate_);
    switch (pageChoice_) {
    case TPageChoice::All:
        options->SetPageNumbers("");
        break;
    // The current page becomes an ordinary page number; without prepared pages, or with a preview
    // page below 1, it is page 1.
    case TPageChoice::CurrentPage: {
        const TrptCustomPreviewPages* pages = report_->GetPreviewPages();
        options->SetPageNumbers(IntToStr(pages ? Max(pages->PreviewPageNo, 1) : 1));
        break;
    }
    case TPageChoice::PageNumbers:
        options->SetPageNumbers(pageNumbers_);
        break;
    }
    options->SetPrintPages(TrptPrintPages(printPages_));
    options->SetReverse(order_ == 1);
    options->SetPrintMode(TrptPrintMode(printMode_));
    // A name the printer's list lacks, such as the text of the default entry, gives the number of
    // the list's first entry, the custom paper 256; SheetOf turns 256 back into entry 0 at the
    // next opening.
    options->SetPrintOnSheet(printer ? printer->PaperNameToNumber(sheets_[size_t(sheetIndex_)]) : kCustomPaper);
    confirmed_ = true;
    return TConfirmation::Print;
}

// Reselects only when the printer changed, and only when there was one at the opening.
void TrptPrintDialogModel::Cancel()
{
    confirmed_ = false;
    if (openingPrinter_ >= 0 && ::GetPrinters()->GetCurrentIndex() != openingPrinter_)
        ::GetPrinters()->SetCurrentIndex(openingPrinter_);
    printerIndex_ = openingPrinter_;
}
