// The printers reports print on. One list for the process holds a printer object per
// printer of the system (or a virtual A4 printer when there is none) and the current
// printer. A printer object knows its papers and bins, its current paper, orientation and
// unprintable margins in millimetres and its resolution; it applies the settings of each
// prepared page (paper, orientation, custom size, bin, duplex, copies) and runs print
// jobs: drawn through its canvas, or raw bytes for dot-matrix printers.
#pragma once

#include "platform/devices/Handles.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Graphics.h"

#include <memory>
#include <vector>

class TStringList;
class TrptCustomPrinter;

// What the user is told about a printer that cannot be used.
inline constexpr const char* rptInvalidPrinter = "Printer selected is not valid";

// A row of the paper table: paper number (256: a size of the user's), name and the size
// in tenths of a millimetre, portrait. In the library's namespace: the second report
// engine's paper table has rows of the same name.
namespace rpt {
struct TPaperInfo {
    Integer Typ;
    String Name;
    Integer X;
    Integer Y;
};
} // namespace rpt
// The 66 standard papers, in paper-number order.
const std::vector<rpt::TPaperInfo>& rptPaperTable();
// The portrait size in millimetres of a paper number of the table; false for a number
// it lacks (256 among them).
bool LookupPaperSize(Integer PaperSize, Extended& Width, Extended& Height);

// The drawing surface of a printer: fonts keep their point size and take the printer's
// vertical resolution, so text is measured as it will print.
class TrptPrinterCanvas : public TCanvas {
    TALO_CLASS(TrptPrinterCanvas, TCanvas)
public:
    explicit TrptPrinterCanvas(TrptCustomPrinter* APrinter) : printer_(APrinter) {}
    TrptCustomPrinter* GetPrinter() const { return printer_; }
    // The font takes the printer's vertical resolution and keeps its point size.
    void SyncFont();

protected:
    void Changing() override;

private:
    TrptCustomPrinter* printer_;
};

class TrptCustomPrinter : public TObject {
    TALO_CLASS(TrptCustomPrinter, TObject)
public:
    TrptCustomPrinter(const String& AName, const String& APort);
    ~TrptCustomPrinter() override;

    // Reads the device's settings and lists (once).
    virtual void InitDevice() = 0;
    virtual void AbortJob() = 0;
    virtual void StartJob() = 0;
    virtual void StartSheet() = 0;
    virtual void StartRawJob() = 0;
    // Ends the job; EPrinter when it could not be written or delivered.
    virtual void EndJob() = 0;
    virtual void EndSheet() = 0;
    virtual void EndRawJob() = 0;
    virtual void WriteRaw(const String& Buffer) = 0;
    // Width and Height (millimetres) matter for paper 256 only.
    virtual void SelectPaper(Integer PaperSize, TPrinterOrientation Orientation, Extended Width,
                             Extended Height) = 0;
    // The settings of the sheets that follow. Duplex: 1 as the device has it, 2 vertical,
    // 3 horizontal, 4 simplex.
    virtual void ApplyJobSettings(Integer PaperSize, TPrinterOrientation Orientation, Extended Width,
                                  Extended Height, Integer Bin, Integer Duplex, Integer Copies) = 0;
    virtual void ShowDriverDialog() = 0;

    // Index in BinList / PaperList of a number; -1 when absent.
    Integer IndexOfBin(Integer Bin) const;
    Integer IndexOfPaper(Integer Paper) const;
    // The number of the entry of that name (the first entry's for an unknown name).
    Integer BinNameToNumber(const String& Name) const;
    Integer PaperNameToNumber(const String& Name) const;

    const String& GetName() const { return name_; }
    const String& GetPort() const { return port_; }
    const String& GetTitle() const { return title_; }
    void SetTitle(const String& Value) { title_ = Value; }
    // The file the next job is printed to; empty: the device.
    const String& GetFileName() const { return fileName_; }
    void SetFileName(const String& Value) { fileName_ = Value; }
    // Names with their numbers as the items' objects.
    TStringList* GetBinList() const { return binList_.get(); }
    TStringList* GetPaperList() const { return paperList_.get(); }
    // The bin chosen in the driver's dialog; -1 when none.
    Integer GetBin() const { return bin_; }
    Integer GetPaper() const { return paper_; }
    Extended GetPaperWidth() const { return paperWidth_; }
    Extended GetPaperHeight() const { return paperHeight_; }
    Extended GetLeftMargin() const { return leftMargin_; }
    Extended GetTopMargin() const { return topMargin_; }
    Extended GetRightMargin() const { return rightMargin_; }
    Extended GetBottomMargin() const { return bottomMargin_; }
    TPrinterOrientation GetOrientation() const { return orientation_; }
    Integer GetDefaultPaper() const { return defaultPaper_; }
    Extended GetDefaultPaperWidth() const { return defaultPaperWidth_; }
    Extended GetDefaultPaperHeight() const { return defaultPaperHeight_; }
    TPrinterOrientation GetDefaultOrientation() const { return defaultOrientation_; }
    TPoint GetDPI() const { return dpi_; }
    TrptPrinterCanvas* GetCanvas() const { return canvas_.get(); }
    bool GetDeviceReady() const { return deviceReady_; }
    bool GetPrinting() const { return printing_; }

protected:
    // Adds the entry of the first list with the first entry of the resource and number.
    void ResetLists();

    String name_, port_, title_, fileName_;
    std::unique_ptr<TStringList> binList_, paperList_;
    Integer bin_ = -1;
    Integer paper_ = 0;
    Extended paperWidth_ = 0, paperHeight_ = 0;
    Extended leftMargin_ = 0, topMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0;
    TPrinterOrientation orientation_ = poPortrait;
    Integer defaultPaper_ = 0;
    Extended defaultPaperWidth_ = 0, defaultPaperHeight_ = 0;
    TPrinterOrientation defaultOrientation_ = poPortrait;
    TPoint dpi_{0, 0};
    std::unique_ptr<TrptPrinterCanvas> canvas_;
    bool deviceReady_ = false;
    bool printing_ = false;
};

// A printer of the system. Its jobs run on the process's TPrinter, which it selects with
// its own settings; between jobs it keeps an information context for measuring.
class TrptPrinter : public TrptCustomPrinter {
    TALO_CLASS(TrptPrinter, TrptCustomPrinter)
public:
    TrptPrinter(const String& AName, const String& APort);
    ~TrptPrinter() override;

    void InitDevice() override;
    void AbortJob() override;
    void StartJob() override;
    void StartSheet() override;
    void StartRawJob() override;
    void EndJob() override;
    void EndSheet() override;
    void EndRawJob() override;
    void WriteRaw(const String& Buffer) override;
    void SelectPaper(Integer PaperSize, TPrinterOrientation Orientation, Extended Width, Extended Height) override;
    void ApplyJobSettings(Integer PaperSize, TPrinterOrientation Orientation, Extended Width, Extended Height,
                          Integer Bin, Integer Duplex, Integer Copies) override;
    void ShowDriverDialog() override;

    const TDeviceMode& GetDeviceMode() const { return mode_; }

private:
    // The information context for the current device mode (and, while printing, the
    // job's device context as the canvas's handle); then the metrics. False when the
    // device answers no resolution ("Printer selected is not valid").
    bool UpdateContext();
    bool ReadMetrics();
    void ReleaseDevice();

    HANDLE handle_ = nullptr;
    TDeviceMode mode_;
    HDC ic_ = nullptr;
    TDeviceMode icMode_{};       // the mode ic_ was made with
    Integer icFreshState_ = 0;   // ic_'s saved state as it was made
    bool docStarted_ = false;
};

// The printer a machine without printers has: A4 at 600 by 600 dots per inch, 5 mm
// margins, the whole paper table; jobs print nothing.
class TrptVirtualPrinter : public TrptCustomPrinter {
    TALO_CLASS(TrptVirtualPrinter, TrptCustomPrinter)
public:
    TrptVirtualPrinter(const String& AName, const String& APort);

    void InitDevice() override;
    void AbortJob() override {}
    void StartJob() override {}
    void StartSheet() override {}
    void StartRawJob() override {}
    void EndJob() override {}
    void EndSheet() override {}
    void EndRawJob() override {}
    void WriteRaw(const String&) override {}
    void SelectPaper(Integer PaperSize, TPrinterOrientation Orientation, Extended Width, Extended Height) override;
    void ApplyJobSettings(Integer PaperSize, TPrinterOrientation Orientation, Extended Width, Extended Height,
                          Integer Bin, Integer Duplex, Integer Copies) override;
    void ShowDriverDialog() override {}
};

class TrptPrinters : public TObject {
    TALO_CLASS(TrptPrinters, TObject)
public:
    // Lists the printers and makes the system's default printer current.
    TrptPrinters();
    ~TrptPrinters() override;

    // Nil for an index out of range.
    TrptCustomPrinter* GetItem(Integer Index) const;
    // The printer of that name (any letter case); -1 when none.
    Integer IndexOf(const String& Name) const;
    TrptCustomPrinter* GetCurrentPrinter() const { return GetItem(currentIndex_); }
    Integer GetCurrentIndex() const { return currentIndex_; }
    // -1: the system's default printer. The printer made current is initialised.
    void SetCurrentIndex(Integer Value);
    void Clear();
    void Fill();
    String GetDefaultPrinterName() const;
    TStringList* GetPrinters() const { return printers_.get(); }
    Integer Count() const { return Integer(items_.size()); }
    bool GetHasRealPrinters() const { return hasRealPrinters_; }

private:
    std::vector<std::unique_ptr<TrptCustomPrinter>> items_;
    std::unique_ptr<TStringList> printers_;
    Integer currentIndex_ = -1;
    bool hasRealPrinters_ = false;
};

// The process's printer list, made on first use.
TrptPrinters* GetPrinters();
// Frees it (shut-down; tests that change the system's printers read them anew).
void FreePrinters();
