// Printers: the framework's TPrinter over the printers of the system, the device-mode
// record, paper and bin capabilities, and raw (pass-through) jobs.
//
// The printers come from three back ends: the PDF printer "PDF" (always there; each job
// becomes a PDF file in the Spool folder of the application folder), the destinations of
// a CUPS server when one answers (jobs go to it as PDF), and recording printers that
// tests install (they keep every job, sheet, setting and drawing). Every printer draws
// on a vector device context, so text and drawings stay vector in the output.
//
// The environment variable TALO_PRINTERS=pdf leaves CUPS out, TALO_PRINTERS=none leaves
// out the PDF printer and CUPS (recording printers stay); TALO_DEFAULT_PRINTER names the
// default printer (else the CUPS default, else "PDF").
#pragma once

#include "platform/core/Object.h"
#include "platform/gfx/Gdi.h"
#include "platform/devices/Handles.h"

#include <memory>
#include <vector>

class TCanvas;
class TStrings;
class TStringList;
namespace plat {
class PrinterDevice;
struct PrintJobInfo;
}  // namespace plat

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };
enum TPrinterCapability : uint8_t { pcCopies, pcOrientation, pcCollation };
using TPrinterCapabilities = Set<TPrinterCapability>;

// The device-mode record: the settings of one job or page.
constexpr Cardinal DM_ORIENTATION = 0x00000001;
constexpr Cardinal DM_PAPERSIZE = 0x00000002;
constexpr Cardinal DM_PAPERLENGTH = 0x00000004;
constexpr Cardinal DM_PAPERWIDTH = 0x00000008;
constexpr Cardinal DM_COPIES = 0x00000100;
constexpr Cardinal DM_DEFAULTSOURCE = 0x00000200;
constexpr Cardinal DM_PRINTQUALITY = 0x00000400;
constexpr Cardinal DM_COLOR = 0x00000800;
constexpr Cardinal DM_DUPLEX = 0x00001000;
constexpr Cardinal DM_COLLATE = 0x00008000;
constexpr SmallInt DMORIENT_PORTRAIT = 1;
constexpr SmallInt DMORIENT_LANDSCAPE = 2;
constexpr SmallInt DMPAPER_LETTER = 1;
constexpr SmallInt DMPAPER_A3 = 8;
constexpr SmallInt DMPAPER_A4 = 9;
constexpr SmallInt DMPAPER_A5 = 11;
constexpr SmallInt DMPAPER_USER = 256;
constexpr SmallInt DMBIN_UPPER = 1;
constexpr SmallInt DMBIN_LOWER = 2;
constexpr SmallInt DMBIN_MANUAL = 4;
constexpr SmallInt DMBIN_AUTO = 7;
constexpr SmallInt DMBIN_TRACTOR = 8;
constexpr SmallInt DMDUPLEX_SIMPLEX = 1;
constexpr SmallInt DMDUPLEX_VERTICAL = 2;
constexpr SmallInt DMDUPLEX_HORIZONTAL = 3;

struct TDeviceMode {
    char dmDeviceName[32] = {};
    Cardinal dmFields = 0;
    SmallInt dmOrientation = DMORIENT_PORTRAIT;
    SmallInt dmPaperSize = DMPAPER_A4;
    SmallInt dmPaperLength = 0;   // 0.1 mm, for DMPAPER_USER
    SmallInt dmPaperWidth = 0;    // 0.1 mm, for DMPAPER_USER
    SmallInt dmCopies = 1;
    SmallInt dmDefaultSource = DMBIN_AUTO;
    SmallInt dmDuplex = DMDUPLEX_SIMPLEX;
    SmallInt dmCollate = 0;
};
using DEVMODE = TDeviceMode;

// DeviceCapabilities queries.
constexpr Integer DC_PAPERS = 2;      // output: Word paper numbers
constexpr Integer DC_PAPERSIZE = 3;   // output: TPoint sizes in 0.1 mm
constexpr Integer DC_BINS = 6;        // output: Word bin numbers
constexpr Integer DC_DUPLEX = 7;
constexpr Integer DC_BINNAMES = 12;   // output: 24 characters per name
constexpr Integer DC_PAPERNAMES = 16; // output: 64 characters per name
constexpr Integer DC_ORIENTATION = 17;
constexpr Integer DC_COPIES = 18;
// Answers the count (or value) asked for, -1 for an unknown printer or query; with a
// null output only the count.
Integer DeviceCapabilities(const char* Device, const char* Port, Integer Capability, void* Output,
                           const TDeviceMode* DevMode);

// A device context on the named printer (the default printer for a null or empty name)
// with the mode (null: the printer's defaults). Each document drawn on it, from StartDoc
// to EndDoc, becomes a print job of the printer, or is written to DOCINFO.lpszOutput when
// StartDoc names a file there (it then does not reach the printer). Null, with
// ERROR_INVALID_PRINTER_NAME, for an unknown printer.
HDC CreateDC(const char* Driver, const char* Device, const char* Output, const TDeviceMode* Mode);

// Raw jobs: the bytes go to the printer as they are (dot-matrix control codes).
struct DOC_INFO_1 {
    const char* pDocName = nullptr;
    const char* pOutputFile = nullptr;
    const char* pDatatype = nullptr;   // "RAW"
};
bool OpenPrinter(const char* PrinterName, HANDLE* Printer, void* Defaults);
bool ClosePrinter(HANDLE Printer);
// Level 1 only; answers the job id, 0 on failure.
Cardinal StartDocPrinter(HANDLE Printer, Cardinal Level, const DOC_INFO_1* DocInfo);
bool StartPagePrinter(HANDLE Printer);
bool WritePrinter(HANDLE Printer, const void* Buf, Cardinal Count, Cardinal* Written);
bool EndPagePrinter(HANDLE Printer);
bool EndDocPrinter(HANDLE Printer);
bool AbortPrinter(HANDLE Printer);
// DocumentProperties modes: write the mode to Output, take Input, show the dialog.
constexpr Cardinal DM_OUT_BUFFER = 2;
constexpr Cardinal DM_IN_PROMPT = 4;
constexpr Cardinal DM_IN_BUFFER = 8;
// The driver's settings dialog. There is none: the mode is copied unchanged (IDOK). A
// zero mode answers the size of the mode record.
Integer DocumentProperties(HWND Wnd, HANDLE Printer, const char* DeviceName, TDeviceMode* Output,
                           const TDeviceMode* Input, Cardinal Mode);
bool PrinterProperties(HWND Wnd, HANDLE Printer);

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;

    void BeginDoc();
    void NewPage();
    // Ends the job; EPrinter when its document could not be written or delivered (the
    // job is then given up).
    void EndDoc();
    // Ends the job and throws its output away.
    void Abort();
    // Reads the list of printers again.
    void Refresh();

    bool GetAborted() const { return aborted_; }
    bool GetPrinting() const { return printing_; }
    Integer GetPageNumber() const { return pageNumber_; }
    // The drawing surface: the job's pages while printing, else the printer's
    // information context (for measuring).
    TCanvas* GetCanvas();
    HDC GetHandle();
    TPrinterCapabilities GetCapabilities();
    Integer GetCopies();
    void SetCopies(Integer Value);
    TPrinterOrientation GetOrientation();
    void SetOrientation(TPrinterOrientation Value);
    // The printable area in device pixels.
    Integer GetPageWidth();
    Integer GetPageHeight();
    TStrings* GetPrinters();
    // -1 selects the default printer.
    Integer GetPrinterIndex();
    void SetPrinterIndex(Integer Value);
    // The index of a printer name (any letter case), -1 when there is none.
    Integer IndexOfPrinter(const String& Name);
    const String& GetTitle() const { return title_; }
    void SetTitle(const String& Value) { title_ = Value; }
    // A file for the next job: BeginDoc writes that job's PDF there instead of sending
    // it to the printer (print to file). Each job takes it once; empty: the printer.
    const String& GetOutputFile() const { return outputFile_; }
    void SetOutputFile(const String& Value) { outputFile_ = Value; }
    // The current printer's name, port and settings; SetPrinter selects the printer named
    // Device and applies Mode (when given). While printing, SetPrinter applies the mode
    // to the pages that follow (paper, orientation, bin, duplex).
    void GetPrinter(String& Device, String& Driver, String& Port, TDeviceMode& Mode);
    void SetPrinter(const String& Device, const String& Driver, const String& Port, const TDeviceMode* Mode);
    // The file the last finished job of a file-writing printer went to.
    const String& GetLastOutputFile() const { return lastOutput_; }

private:
    // The selected printer (the default one when none was chosen).
    plat::PrinterDevice& Device();
    void CheckPrinting() const;
    void CheckNotPrinting() const;
    void DropInfoContext();
    void StartSheet();
    void FinishSheet();

    std::vector<std::shared_ptr<plat::PrinterDevice>> devices_;
    unsigned devicesGeneration_ = 0;   // the recording printers' count the list was read under
    std::unique_ptr<plat::PrintJobInfo> job_;
    std::unique_ptr<TStringList> printers_;
    std::unique_ptr<TCanvas> canvas_;
    Integer index_ = -2;   // -2: not chosen yet
    TDeviceMode mode_;
    HDC ic_ = nullptr;
    HDC dc_ = nullptr;
    bool printing_ = false, aborted_ = false;
    Integer pageNumber_ = 0;
    String title_;
    String outputFile_;
    String lastOutput_;
    // Device modes applied since the last sheet began (recorded with the next sheet).
    Integer modeChanges_ = 0;
};

// The process's printer; created on first use.
TPrinter* Printer();
// Replaces it (the old one is returned, not freed).
TPrinter* SetPrinter(TPrinter* NewPrinter);

namespace plat {

// Frees the process's printer (shut-down).
void FreePrinter();

struct PaperInfo {
    Integer number = 0;
    String name;
    Integer width = 0, height = 0;   // 0.1 mm, portrait
};
// The standard paper numbers 1..68 (no 48, 49) with their names and sizes.
const std::vector<PaperInfo>& StandardPapers();
// The size of a standard paper number in 0.1 mm (portrait); false when unknown.
bool StandardPaperSize(Integer number, Integer& width, Integer& height);

struct PrinterListEntry {
    String name, port, driver;
    bool isDefault = false;
};
// The printers as the system lists them, with their ports.
std::vector<PrinterListEntry> EnumPrinterEntries();

// One sheet of a recorded job: the settings it was printed with and what was drawn on it
// (device pixels).
struct RecordedSheet {
    TDeviceMode mode;
    Integer paperWidth = 0, paperHeight = 0;   // 0.1 mm, as oriented
    Integer pageWidth = 0, pageHeight = 0;     // printable device pixels
    // The device modes TPrinter::SetPrinter applied since the sheet before (for the first
    // sheet, since the printer's last job).
    Integer modeChanges = 0;
    std::vector<String> calls;                 // DrawCall::ToString of each call
};
struct RecordedJob {
    String printer, title;
    String outputFile;   // the file the job was printed to; empty: the printer
    bool raw = false;
    bool aborted = false;
    Integer copies = 1;
    String rawData;
    std::vector<RecordedSheet> sheets;
};
// Adds a recording printer (600 dots per inch unless said otherwise; A4, 4 mm margins).
void InstallRecordingPrinter(const String& name, bool makeDefault = false, Integer dpi = 600);
// What the driver of a test printer answers to the paper and bin queries, list by list.
// The counts may disagree, as some drivers' do; an empty list makes its query answer 0.
struct PrinterCapabilityLists {
    std::vector<String> paperNames;
    std::vector<Integer> paperNumbers;
    std::vector<TPoint> paperSizes;   // 0.1 mm, portrait
    std::vector<String> binNames;
    std::vector<Integer> binNumbers;
    Integer dpi = 600;
    // The physical offsets of the printable area (the margins on every side), 0.1 mm.
    Integer offsetX = 40, offsetY = 40;
};
// Adds a recording printer whose driver answers with those lists.
void InstallRecordingPrinter(const String& name, const PrinterCapabilityLists& capabilities,
                             bool makeDefault = false);
void RemoveRecordingPrinters();
// Counts the installs and removals of recording printers: a printer object that read its
// list under another count reads it again, so a test sees the printers it installed.
unsigned RecordingPrintersGeneration();
std::vector<RecordedJob> RecordedPrintJobs();
void ClearRecordedPrintJobs();

}  // namespace plat
