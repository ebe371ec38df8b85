// Recording printers for tests: they keep every job with its settings, sheets and the
// drawing calls of each sheet; nothing is written anywhere.
#include "platform/devices/PrinterDevice.h"

#include <cstdio>
#include <mutex>

namespace plat {

namespace {

// Guards the three variables below; printers and jobs may be used from different threads.
std::mutex gMutex;
// Shared ownership keeps a printer alive for a holder that still has it after
// RemoveRecordingPrinters empties this list.
std::vector<std::shared_ptr<PrinterDevice>> gPrinters;
unsigned gGeneration = 0;
std::vector<RecordedJob> gJobs;

// The constructor describes the printer by filling the fields of its base class; JobEnded and
// RawJob then turn each job into a RecordedJob in the shared list.
class RecordingPrinter : public PrinterDevice {
public:
    RecordingPrinter(const String& printerName, bool makeDefault, Integer dotsPerInch)
    {
        name = printerName;
        port = "REC:";
        driver = "Recording";
        wantsDefault = makeDefault;
        dpi = dotsPerInch;
        papers = StandardPapers();
        bins = {{DMBIN_AUTO, "Automatically Select"}, {DMBIN_UPPER, "Upper Tray"}, {DMBIN_MANUAL, "Manual Feed"}};
        // In 0.1 mm, so 40 is 4 mm on every side.
        marginLeft = marginTop = marginRight = marginBottom = 40;
        canDuplex = true;
        defaults.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_DUPLEX;
        // A name longer than 31 bytes is cut to fit the 32-byte field, and the end mark is always
        // written.
        std::snprintf(defaults.dmDeviceName, sizeof defaults.dmDeviceName, "%s", name.c_str());
    }

    // Whatever is written to the job's file is thrown away; the record is built from the job
    // itself.
    String JobFile(const String&) override { return "/dev/null"; }

    void JobEnded(PrintJobInfo& job, bool aborted) override
    {
        RecordedJob r;
        r.printer = name;
        r.title = job.title;
        r.aborted = aborted;
        r.copies = job.mode.dmCopies;
        // The sheets are moved, not copied, so the job has none to rely on after this call.
        r.sheets = std::move(job.sheets);
        // Only a job printed to file keeps its file name. Otherwise the name is cleared, so
        // /dev/null does not pass for the job's output.
        if (job.toFile)
            r.outputFile = job.file;
        else
            job.file.clear();
        std::lock_guard lock(gMutex);
        gJobs.push_back(std::move(r));
    }

    // A raw job has bytes but no sheets, and its record keeps the defaults of one copy and not
    // aborted.
    void RawJob(const String& title, const String& bytes) override
    {
        RecordedJob r;
        r.printer = name;
        r.title = title;
        r.raw = true;
        r.rawData = bytes;
        std::lock_guard lock(gMutex);
        gJobs.push_back(std::move(r));
    }

    bool KeepsDrawing() const override { return true; }
};

}  // namespace

void InstallRecordingPrinter(const String& name, bool makeDefault, Integer dpi)
{
    std::lock_guard lock(gMutex);
    gPrinters.push_back(std::make_shared<RecordingPrinter>(name, makeDefault, dpi));
    ++gGeneration;
}

void InstallRecordingPrinter(const String& name, const PrinterCapabilityLists& capabilities, bool makeDefault)
{
    auto printer = std::make_shared<RecordingPrinter>(name, makeDefault, capabilities.dpi);
    // What drawing on the printer needs: the papers whose number, size and name are all
    // listed, and the bins whose number and name are.
    printer->papers.clear();
    // The shorter of the number and size lists sets the count, and a missing name becomes empty:
    // three numbers, two sizes and one name give two papers, the second without a name.
    for (size_t i = 0; i < capabilities.paperNumbers.size() && i < capabilities.paperSizes.size(); ++i)
        printer->papers.push_back({capabilities.paperNumbers[i],
                                   i < capabilities.paperNames.size() ? capabilities.paperNames[i] : String(),
                                   capabilities.paperSizes[i].X, capabilities.paperSizes[i].Y});
    printer->bins.clear();
    for (size_t i = 0; i < capabilities.binNumbers.size() && i < capabilities.binNames.size(); ++i)
        printer->bins.push_back({capabilities.binNumbers[i], capabilities.binNames[i]});
    printer->marginLeft = printer->marginRight = capabilities.offsetX;
    printer->marginTop = printer->marginBottom = capabilities.offsetY;
    // Keeps the full lists as given, including entries dropped above, so their counts can still
    // disagree.
    printer->reported = std::make_shared<const PrinterCapabilityLists>(capabilities);
    // The lock is needed only from here: until it is in the list, no other thread can reach the
    // new printer.
    std::lock_guard lock(gMutex);
    gPrinters.push_back(std::move(printer));
    ++gGeneration;
}

// Recorded jobs stay; ClearRecordedPrintJobs drops those. The count goes up here too, so that
// lists read earlier are seen to be out of date.
void RemoveRecordingPrinters()
{
    std::lock_guard lock(gMutex);
    gPrinters.clear();
    ++gGeneration;
}

unsigned RecordingPrintersGeneration()
{
    std::lock_guard lock(gMutex);
    return gGeneration;
}

// The list is a copy, but its entries are the same printer objects, not copies of them.
std::vector<std::shared_ptr<PrinterDevice>> RecordingPrinters()
{
    std::lock_guard lock(gMutex);
    return gPrinters;
}

std::vector<RecordedJob> RecordedPrintJobs()
{
    std::lock_guard lock(gMutex);
    return gJobs;
}

void ClearRecordedPrintJobs()
{
    std::lock_guard lock(gMutex);
    gJobs.clear();
}

}  // namespace plat
