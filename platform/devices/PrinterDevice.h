// What a printer back end (PDF files, CUPS, recording) provides for one printer; the
// printer list and TPrinter are built on it. Internal to the devices library.
#pragma once

#include "platform/devices/Printers.h"

#include <memory>
#include <vector>

namespace plat {

struct BinInfo {
    Integer number = 0;
    String name;
};

// A finished (or aborted) job handed back to its printer.
struct PrintJobInfo {
    String title;
    String file;          // the PDF the pages were drawn into
    bool toFile = false;  // file is the caller's output file, not the printer's
    TDeviceMode mode;     // the settings at the start of the job
    std::vector<RecordedSheet> sheets;
};

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;

    String name, port, driver;
    bool wantsDefault = false;   // the back end's own default (or the test's wish)
    bool isDefault = false;      // the default of the whole list
    Integer dpi = 600;
    std::vector<PaperInfo> papers;
    std::vector<BinInfo> bins;
    Integer marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;   // 0.1 mm
    TDeviceMode defaults;
    bool canDuplex = false;
    bool canCollate = true;
    Integer maxCopies = 999;
    // The answers to the paper and bin queries when the driver lists them apart (a test
    // printer's, whose lists may disagree); null: they come from papers and bins.
    std::shared_ptr<const PrinterCapabilityLists> reported;

    // The file a job's PDF is written to; raises EPrinter when there can be none.
    virtual String JobFile(const String& title) = 0;
    // After the document ended: keep, submit or record the job; an aborted job's output
    // is removed. A job printed to the caller's file (toFile) is not delivered: the file
    // is the output. Raises EPrinter when the job cannot be delivered.
    virtual void JobEnded(PrintJobInfo& job, bool aborted) = 0;
    // A raw job; raises EPrinter when it cannot be delivered.
    virtual void RawJob(const String& title, const String& bytes) = 0;
    // True: the drawing calls of each sheet are kept for the job.
    virtual bool KeepsDrawing() const { return false; }

    // Paper size in 0.1 mm for the mode, as oriented.
    void PaperFor(const TDeviceMode& mode, Integer& width, Integer& height) const;
    // Device pixels of a length in 0.1 mm.
    Integer Pixels(Integer tenthsMm) const;
};

// The printers of every back end, in list order: PDF, CUPS, recording.
std::vector<std::shared_ptr<PrinterDevice>> PrinterDevices();
std::shared_ptr<PrinterDevice> FindPrinterDevice(const String& name);
// Forgets the PDF and CUPS printers so that the next listing asks the back ends again.
void RefreshPrinterDevices();

// Back ends.
std::shared_ptr<PrinterDevice> MakePdfPrinter();
std::vector<std::shared_ptr<PrinterDevice>> CupsPrinters();
std::vector<std::shared_ptr<PrinterDevice>> RecordingPrinters();
// A file name part made of a job title (no separators or reserved characters).
String SafeFileTitle(const String& title);
// Removes the output of a job that was given up: a plain file only, never a device such
// as /dev/null that a job may have been written to.
void RemoveJobFile(const String& file);

}  // namespace plat
