// The printer layer's paper tables: the built-in papers (the standard paper numbers and
// the custom size) and the five extra papers every printer offers, with their names
// taken from the library texts.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/devices/Handles.h"

#include <memory>
#include <vector>

struct TPaperInfo {
    Integer Typ = 0;      // the paper number
    String Name;
    Integer X = 0, Y = 0;   // width and height in tenths of a millimetre, portrait
};

// The paper number of the custom size.
inline constexpr Integer R2CustomPaper = 256;

// The built-in papers in table order (the standard numbers, then 256) and the extra
// papers 800 to 804.
const std::vector<TPaperInfo>& R2PaperTable();
const std::vector<TPaperInfo>& R2ExtraPapers();

// The built-in paper's name; 256 gives the custom paper's name, any other number
// "Unknown".
String StandardPaperName(Integer Number);
// The built-in paper's size; 0 x 0 for a number the table lacks.
void StandardPaperSize(Integer Number, Integer& Width, Integer& Height);
// "210 x 297 mm" for 2100 x 2970 tenths of a millimetre.
String CustomPaperSizeName(Integer Width, Integer Height);
// Names the papers from the library texts: at start-up and whenever the texts change.
void LoadPaperNames();

// ---- printers ---------------------------------------------------------------------------

struct HDC__;
using HDC = HDC__*;
class TCriticalSection;
class TPrinter;
class TStringList;
struct TDeviceMode;

// The conversion between tenths of a millimetre and pixels: inches per millimetre, kept
// in single precision as the stored reports were laid out with it.
inline constexpr float R2InchesPerMm = 0.03937f;
// The bin number that stands for the driver's default source.
inline constexpr Integer R2DefaultBin = 65535;

// One printer: its driver, device and port, its papers (the four paper lists run in
// parallel, sizes in tenths of a millimetre, portrait) and its bins (names and numbers in
// parallel). Numbers and sizes are kept as decimal texts.
class TR2PrinterInfo : public TObject {
    TALO_CLASS(TR2PrinterInfo, TObject)
public:
    TR2PrinterInfo(const String& Driver, const String& Port, const String& Device);
    ~TR2PrinterInfo() override;

    // Fills the lists once (until PapersLoaded is cleared): the built-in papers for the
    // virtual printer, else what the driver answers, then brought into shape: as many
    // names as numbers, a custom paper, no paper without a size, the extra papers before
    // the custom paper (which is last) and a default bin.
    void LoadPapers(bool Virtual);

    Integer PaperCount();
    Integer PaperNumber(Integer Index);
    Integer PaperWidth(Integer Index);
    Integer PaperHeight(Integer Index);
    void SetPaperWidth(Integer Index, Integer Value);
    void SetPaperHeight(Integer Index, Integer Value);
    // The index of the paper number; the last index (the custom paper) when absent.
    Integer PaperIndex(Integer Number);
    // The number of the custom paper (the last one); 256 while there are no papers.
    Integer CustomPaperNumber();

    String Driver, Device, Port;
    bool IsValid = true;
    bool PapersLoaded = false;
    // Papers at this index or later (the extra papers and the custom paper) are
    // requested with an explicit size.
    Integer FirstExtraPaperIndex = 0;
    const std::unique_ptr<TStringList> PaperNames, BinNames, BinNumbers, PaperWidths, PaperHeights,
        PaperNumbers;
    const std::unique_ptr<TCriticalSection> Lock;

private:
    void LoadDriverLists();
    void Normalize();
};

// The installed printers, after two pseudo entries: the default printer (index 0) and the
// virtual printer (index 1), whose papers are the built-in ones.
class TR2PrinterList : public TObject {
    TALO_CLASS(TR2PrinterList, TObject)
public:
    TR2PrinterList();
    ~TR2PrinterList() override;

    Integer Count();
    // The printer at the index, 0 standing for DefaultIndex; its papers are loaded on
    // first access. Nil outside the list.
    TR2PrinterInfo* GetPrinterInfo(Integer Index);
    // The display name of the entry.
    String GetPrinterName(Integer Index);
    void Clear();

    // The index of the system's default printer; 1 (the virtual printer) when none.
    Integer DefaultIndex = 1;

private:
    void Build();

    const std::unique_ptr<TStringList> printers_;   // display name -> owned info
    const std::unique_ptr<TCriticalSection> lock_;
};

// The process's printer list, built on first use; FreePrinterList drops it with the
// default report printer (the next use builds them again from the printers installed
// then).
TR2PrinterList* GetPrinterList();
void FreePrinterList();

// The page metrics a report page keeps: printer pixels, screen pixels of the page (96 per
// inch) and the printable area's offsets in printer pixels.
struct TR2PrinterPageInfo {
    Integer PrinterWidth = 0, PrinterHeight = 0;
    Integer PageWidth = 0, PageHeight = 0;
    Integer OffsetX = 0, OffsetY = 0;
};

// The printer a report lays its pages out for: one entry of the printer list with the
// paper, orientation and bin chosen, and the device metrics read from the printer. The
// printer is selected on a framework printer of its own, whose information context gives
// the metrics. Nothing here starts a print job.
class TR2CustomPrinter : public TObject {
    TALO_CLASS(TR2CustomPrinter, TObject)
public:
    TR2CustomPrinter();
    ~TR2CustomPrinter() override;

    // The driver's settings for the current printer, read on first use; nil when the
    // printer has none (the pseudo entries without printers, the virtual printer).
    TDeviceMode* GetDevMode();
    // A copy of those settings for the caller to change (and hand back with SetDevMode);
    // nil when the printer has none.
    std::unique_ptr<TDeviceMode> GetDevModeCopy();
    // Replaces the settings; the context is opened again with them.
    void SetDevMode(const TDeviceMode& Mode);
    // The information context on the current printer with the settings; nil when the
    // printer cannot be reached.
    HDC GetDC();
    void FreeDC();
    void FreeDevMode();
    void ClosePrinterHandle();
    void FreeAll();

    TR2PrinterInfo* GetPrinterInfo();
    // Selects the list's printer at the index, carrying the paper over by its size.
    void SetPrinterIndex(Integer Index);
    Integer GetPrinterIndex() const { return printerIndex_; }
    // The current paper's width and height in tenths of a millimetre, as oriented.
    Integer PaperWidth();
    Integer PaperHeight();
    // The printable area's offsets in printer pixels (all 0 without a context).
    void GetPrintableMargins(TRect& Margins);

    bool IsColorDevice = true;
    bool Printing = false;
    bool DevModeChanged = false;
    Integer DefaultBin = 0;
    Integer OffsetLeft = 0, OffsetTop = 0, OffsetRight = 0, OffsetBottom = 0;
    Integer DpiX = 0, DpiY = 0, PhysicalWidth = 0, PhysicalHeight = 0, VertRes = 0, HorzRes = 0;
    Integer DefaultPaperWidth = 0, DefaultPaperHeight = 0;
    double FactorX = 0, FactorY = 0;
    Integer CustomPaperWidth = 0, CustomPaperHeight = 0;
    Byte Duplex = 0;   // 0 none, 1 horizontal, 2 vertical
    Integer PaperSize = 0;
    Byte Orientation = 0;   // 0 portrait, 1 landscape
    Integer Bin = -1;
    Integer DefaultPaper = 0;

protected:
    // The printer in use (the list's entry for the index, looked up on first need).
    TR2PrinterInfo* CurrentInfo();
    // True for the virtual printer, and whenever no printer is installed.
    bool OnBuiltInPapers();
    void ReadDeviceCaps();
    Integer PaperSide(bool Width);

    const std::unique_ptr<TCriticalSection> lock_;

private:
    TR2PrinterInfo* currentInfo_ = nullptr;
    Integer printerIndex_ = 0;
    HANDLE printerHandle_ = nullptr;
    std::unique_ptr<TDeviceMode> devMode_;
    std::unique_ptr<TPrinter> printer_;
    HDC dc_ = nullptr;
};

class TR2Printer : public TR2CustomPrinter {
    TALO_CLASS(TR2Printer, TR2CustomPrinter)
public:
    TR2Printer();

    // Paper, bin and orientation from the driver's settings.
    void ReadDefaults();
    // Requests a paper (256: the printer's custom paper) with its size in tenths of a
    // millimetre as the page is oriented; nothing changes when the settings already
    // match (sizes within 3) unless Force is set.
    void SetPrinterInfo(Integer Paper, Integer Width, Integer Height, Byte Orientation, Integer Bin,
                        bool Force);
    // The page metrics of the current paper.
    void FillPageInfo(TR2PrinterPageInfo& Info);

    Integer Copies = 1;
};

// The printer reports lay out for unless they have one of their own: the default
// printer with its own paper; created on first use.
TR2Printer* GetDefaultReportPrinter();
void FreeDefaultReportPrinter();
