/*
 * Keeps the list of printers and carries output to them by three routes: the TPrinter object, a
 * printer DC from CreateDC, and raw jobs through a printer handle. Each route finds its
 * PrinterDevice in the list built by PrinterDevices, turns a TDeviceMode into a paper size where
 * pages are drawn, and ends by handing the output to JobEnded or RawJob. TPrinter is either idle,
 * measuring on an information context, or printing on a job DC, and its members switch between the
 * two states together. A document must be started before its pages or data and ended or aborted
 * afterwards. The PDF and CUPS devices are cached in one registry shared by the whole process.
 */
#include "platform/devices/Printers.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/PrinterDevice.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace plat {

// ---- the paper table ----------------------------------------------------------------

const std::vector<PaperInfo>& StandardPapers()
{
    // Width and height are in 0.1 mm: Letter is 8.5 x 254 = 2159 wide. The numbers skip 48 and 49,
    // so an entry must be found by its number and not by its position. Some forms, such as Ledger,
    // are wider than tall even before any landscape swap.
    static const std::vector<PaperInfo> papers = {
        {1, "Letter, 8 1/2 x 11\"", 2159, 2794},
        {2, "Letter small, 8 1/2 x 11\"", 2159, 2794},
        {3, "Tabloid, 11 x 17\"", 2794, 4318},
        {4, "Ledger, 17 x 11\"", 4318, 2794},
        {5, "Legal, 8 1/2 x 14\"", 2159, 3556},
        {6, "Statement, 5 1/2 x 8 1/2\"", 1397, 2159},
        {7, "Executive, 7 1/4 x 10 1/2\"", 1842, 2667},
        {8, "A3 297 x 420 mm", 2970, 4200},
        {9, "A4 210 x 297 mm", 2100, 2970},
        {10, "A4 small sheet, 210 x 297 mm", 2100, 2970},
        {11, "A5 148 x 210 mm", 1480, 2100},
        {12, "B4 250 x 354 mm", 2500, 3540},
        {13, "B5 182 x 257 mm", 1820, 2570},
        {14, "Folio, 8 1/2 x 13\"", 2159, 3302},
        {15, "Quarto Sheet, 215 x 275 mm", 2150, 2750},
        {16, "10 x 14\"", 2540, 3556},
        {17, "11 x 17\"", 2794, 4318},
        {18, "Note, 8 1/2 x 11\"", 2159, 2794},
        {19, "9 Envelope, 3 7/8 x 8 7/8\"", 984, 2254},
        {20, "#10 Envelope, 4 1/8  x 9 1/2\"", 1048, 2413},
        {21, "#11 Envelope, 4 1/2 x 10 3/8\"", 1143, 2635},
        {22, "#12 Envelope, 4 3/4 x 11\"", 1207, 2794},
        {23, "#14 Envelope, 5 x 11 1/2\"", 1270, 2921},
        {24, "C Sheet, 17 x 22\"", 4318, 5588},
        {25, "D Sheet, 22 x 34\"", 5588, 8636},
        {26, "E Sheet, 34 x 44\"", 8636, 11176},
        {27, "DL Envelope, 110 x 220 mm", 1100, 2200},
        {28, "C5 Envelope, 162 x 229 mm", 1620, 2290},
        {29, "C3 Envelope,  324 x 458 mm", 3240, 4580},
        {30, "C4 Envelope,  229 x 324 mm", 2290, 3240},
        {31, "C6 Envelope,  114 x 162 mm", 1140, 1620},
        {32, "C65 Envelope, 114 x 229 mm", 1140, 2290},
        {33, "B4 Envelope,  250 x 353 mm", 2500, 3530},
        {34, "B5 Envelope,  176 x 250 mm", 1760, 2500},
        {35, "B6 Envelope,  176 x 125 mm", 1760, 1250},
        {36, "Italy Envelope, 110 x 230 mm", 1100, 2300},
        {37, "Monarch Envelope, 3 7/8 x 7 1/2\"", 984, 1905},
        {38, "6 3/4 Envelope, 3 5/8 x 6 1/2\"", 920, 1651},
        {39, "US Std Fanfold, 14 7/8 x 11\"", 3778, 2794},
        {40, "German Std Fanfold, 8 1/2 x 12\"", 2159, 3048},
        {41, "German Legal Fanfold, 8 1/2 x 13\"", 2159, 3302},
        {42, "B4 (ISO) 250 x 353 mm", 2500, 3530},
        {43, "Japanese Postcard 100 x 148 mm", 1000, 1480},
        {44, "9 x 11\"", 2286, 2794},
        {45, "10 x 11\"", 2540, 2794},
        {46, "15 x 11\"", 3810, 2794},
        {47, "Envelope Invite 220 x 220 mm", 2200, 2200},
        {50, "Letter Extra 9/275 x 12\"", 2355, 3048},
        {51, "Legal Extra 9/275 x 15\"", 2355, 3810},
        {52, "Tabloid Extra 11.69 x 18\"", 2969, 4572},
        {53, "A4 Extra 9.27 x 12.69\"", 2354, 3223},
        {54, "Letter Transverse 8/275 x 11\"", 2101, 2794},
        {55, "A4 Transverse 210 x 297 mm", 2100, 2970},
        {56, "Letter Extra Transverse 9/275 x 12\"", 2355, 3048},
        {57, "SuperASuperAA4 227 x 356 mm", 2270, 3560},
        {58, "SuperBSuperBA3 305 x 487 mm", 3050, 4870},
        {59, "Letter Plus 8.5 x 12.69\"", 2159, 3223},
        {60, "A4 Plus 210 x 330 mm", 2100, 3300},
        {61, "A5 Transverse 148 x 210 mm", 1480, 2100},
        {62, "B5 (JIS) Transverse 182 x 257 mm", 1820, 2570},
        {63, "A3 Extra 322 x 445 mm", 3220, 4450},
        {64, "A5 Extra 174 x 235 mm", 1740, 2350},
        {65, "B5 (ISO) Extra 201 x 276 mm", 2010, 2760},
        {66, "A2 420 x 594 mm", 4200, 5940},
        {67, "A3 Transverse 297 x 420 mm", 2970, 4200},
        {68, "A3 Extra Transverse 322 x 445 mm", 3220, 4450},
    };
    return papers;
}

bool StandardPaperSize(Integer number, Integer& width, Integer& height)
{
    // When no entry matches, width and height are left untouched, so a caller has to look at the
    // result before using them.
    for (const PaperInfo& p : StandardPapers()) {
        if (p.number == number) {
            width = p.width;
            height = p.height;
            return true;
        }
    }
    return false;
}

// ---- one printer ----------------------------------------------------------------------

void PrinterDevice::PaperFor(const TDeviceMode& mode, Integer& width, Integer& height) const
{
    // The size comes from the first source that has one: the custom size in the mode, this
    // printer's own papers, the standard size of the printer's default paper, and finally A4.
    // Width and height are therefore set on every path.
    bool found = false;
    // A custom size counts only when both dimensions are positive. A mode that gives just one of
    // them falls through to the lookup by paper number.
    if (mode.dmPaperSize == DMPAPER_USER || (mode.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH))) {
        if (mode.dmPaperLength > 0 && mode.dmPaperWidth > 0) {
            width = mode.dmPaperWidth;
            height = mode.dmPaperLength;
            found = true;
        }
    }
    for (size_t i = 0; !found && i < papers.size(); ++i) {
        if (papers[i].number == mode.dmPaperSize) {
            width = papers[i].width;
            height = papers[i].height;
            found = true;
        }
    }
    // The call fills width and height as a side effect when it succeeds. It looks up the default
    // paper, because the number in the mode was not among this printer's papers.
    if (!found && !StandardPaperSize(defaults.dmPaperSize, width, height)) {
        width = 2100;
        height = 2970;
    }
    // The swap comes last so that it applies to every source, custom sizes included: A4 in
    // landscape gives 2970 x 2100.
    if (mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(width, height);
}

// An inch is 254 tenths of a millimetre. At 600 dpi the A4 width of 2100 gives 2100 * 600 / 254 =
// 4960.6, rounded to 4961 pixels.
Integer PrinterDevice::Pixels(Integer tenthsMm) const { return Integer(std::lround(tenthsMm * dpi / 254.0)); }

String SafeFileTitle(const String& title)
{
    // At most 100 bytes, cut between characters: half a double-byte character would not
    // convert to a file name.
    constexpr size_t kMaxBytes = 100;
    String out;
    for (size_t i = 0; i < title.size(); ++i) {
        const unsigned char c = Byte(title[i]);
        // Both bytes of a double-byte character are copied unexamined, because the second may have
        // the value of a reserved character such as the backslash and replacing it would destroy
        // the character. A lead byte at the very end has no partner and is treated as a single
        // byte.
        if (IsDBCSLeadByte(c) && i + 1 < title.size()) {
            // With 99 bytes already written a pair would make 101, so the name ends at 99 rather
            // than with half a character.
            if (out.size() + 2 > kMaxBytes)
                break;
            out += title[i];
            out += title[++i];
        } else {
            if (out.size() + 1 > kMaxBytes)
                break;
            // Control characters are tested first, which also keeps a zero byte away from strchr,
            // where it would match the terminator.
            out += c < 0x20 || std::strchr("\\/:*?\"<>|", c) ? '_' : char(c);
        }
    }
    return out.empty() ? String("Document") : out;
}

void RemoveJobFile(const String& file)
{
    struct stat info{};
    // stat follows links, so the type tested is that of the target. A missing file or an empty
    // name is passed over silently, and a failed removal is not reported.
    if (!file.empty() && ::stat(NativePath(file).c_str(), &info) == 0 && S_ISREG(info.st_mode))
        std::remove(NativePath(file).c_str());
}

// ---- the list of printers --------------------------------------------------------------

namespace {

// The mutex guards the cached devices. They are shared pointers, so a device that someone still
// holds outlives a refresh of the registry.
struct Registry {
    std::mutex mutex;
    std::shared_ptr<PrinterDevice> pdf;
    // Kept apart from the list so that an empty answer from CUPS is remembered too and not asked
    // for again on each call.
    bool cupsLoaded = false;
    std::vector<std::shared_ptr<PrinterDevice>> cups;
};

Registry& TheRegistry()
{
    static Registry r;
    return r;
}

// Exactly one device of a non-empty list ends up as the default. The order of precedence is the
// name in the environment, a recording printer that wants it, any other device that wants it, then
// the first in the list. An environment name that matches nothing is ignored.
void MarkDefault(std::vector<std::shared_ptr<PrinterDevice>>& all)
{
    const char* env = std::getenv("TALO_DEFAULT_PRINTER");
    std::shared_ptr<PrinterDevice> chosen;
    for (auto& d : all)
        if (env && SameText(d->name, env))
            chosen = d;
    // A recording printer a test asked to be the default wins over the system's default.
    for (auto& d : all)
        if (!chosen && d->wantsDefault && d->driver == "Recording")
            chosen = d;
    for (auto& d : all)
        if (!chosen && d->wantsDefault)
            chosen = d;
    if (!chosen && !all.empty())
        chosen = all.front();
    // The flag is written on every device, not just the chosen one, because cached devices come
    // back in later listings and would otherwise keep an old mark.
    for (auto& d : all)
        d->isDefault = d == chosen;
}

}  // namespace

std::vector<std::shared_ptr<PrinterDevice>> PrinterDevices()
{
    // TALO_PRINTERS is read on every call: "pdf" leaves the print server out, "none"
    // the PDF printer as well.
    const char* only = std::getenv("TALO_PRINTERS");
    const bool withPdf = !only || !SameText(only, "none");
    // Any value other than "pdf" and "none" behaves as if the variable were not set.
    const bool withCups = !only || (!SameText(only, "pdf") && !SameText(only, "none"));
    Registry& r = TheRegistry();
    std::vector<std::shared_ptr<PrinterDevice>> all;
    {
        std::lock_guard lock(r.mutex);
        if (withPdf) {
            if (!r.pdf)
                r.pdf = MakePdfPrinter();
            all.push_back(r.pdf);
        }
        if (withCups) {
            // The flag is set only after CupsPrinters has returned, so if that call throws, the
            // next listing tries again.
            if (!r.cupsLoaded) {
                r.cups = CupsPrinters();
                r.cupsLoaded = true;
            }
            all.insert(all.end(), r.cups.begin(), r.cups.end());
        }
    }
    // Recording printers are not cached here: they are fetched on every call, so a change in them
    // shows in the next listing without a refresh.
    for (auto& d : RecordingPrinters())
        all.push_back(d);
    // The default is chosen on the complete list, so it can change from call to call with the
    // environment and the recording printers.
    MarkDefault(all);
    return all;
}

void RefreshPrinterDevices()
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.pdf.reset();
    r.cups.clear();
    r.cupsLoaded = false;
}

std::shared_ptr<PrinterDevice> FindPrinterDevice(const String& name)
{
    // Each lookup builds the list anew. When two printers share a name the earlier one wins, in
    // the order PDF, CUPS, recording.
    for (auto& d : PrinterDevices())
        if (SameText(d->name, name))
            return d;
    return nullptr;
}

std::vector<PrinterListEntry> EnumPrinterEntries()
{
    std::vector<PrinterListEntry> out;
    for (auto& d : PrinterDevices())
        out.push_back({d->name, d->port, d->driver, d->isDefault});
    return out;
}

}  // namespace plat

// ---- DeviceCapabilities -----------------------------------------------------------------

Integer DeviceCapabilities(const char* Device, const char*, Integer Capability, void* Output, const TDeviceMode*)
{
    // A null or unknown name and an unknown capability both answer -1. For the list capabilities a
    // null Output gives just the count, so a caller can ask once for the size, allocate, and ask
    // again for the data.
    auto dev = Device ? plat::FindPrinterDevice(Device) : nullptr;
    if (!dev)
        return -1;
    // The driver's lists: those it reports apart, else the papers and bins it draws with.
    std::vector<String> paperNames, binNames;
    std::vector<Integer> paperNumbers, binNumbers;
    std::vector<TPoint> paperSizes;
    if (dev->reported) {
        paperNames = dev->reported->paperNames;
        paperNumbers = dev->reported->paperNumbers;
        paperSizes = dev->reported->paperSizes;
        binNames = dev->reported->binNames;
        binNumbers = dev->reported->binNumbers;
    } else {
        // The name, number and size lists are filled in step, so the same index means the same
        // paper in all three.
        for (const plat::PaperInfo& p : dev->papers) {
            paperNames.push_back(p.name);
            paperNumbers.push_back(p.number);
            paperSizes.push_back({p.width, p.height});
        }
        for (const plat::BinInfo& b : dev->bins) {
            binNames.push_back(b.name);
            binNumbers.push_back(b.number);
        }
    }
    // Names are packed into slots of fixed width without separators: name i starts at i * width.
    // The slot is zeroed first and at most width - 1 bytes are copied, so a name is always
    // terminated; a 64-byte slot holds up to 63 bytes of name.
    auto names = [&](const std::vector<String>& list, size_t width) {
        if (Output) {
            char* out = static_cast<char*>(Output);
            for (size_t i = 0; i < list.size(); ++i) {
                std::memset(out + i * width, 0, width);
                std::memcpy(out + i * width, list[i].data(), std::min(list[i].size(), width - 1));
            }
        }
        return Integer(list.size());
    };
    // The numbers are written as 16-bit words, so the caller's buffer needs two bytes for each
    // entry.
    auto words = [&](const std::vector<Integer>& list) {
        if (Output)
            for (size_t i = 0; i < list.size(); ++i)
                static_cast<Word*>(Output)[i] = Word(list[i]);
        return Integer(list.size());
    };
    switch (Capability) {
    case DC_PAPERS:
        return words(paperNumbers);
    case DC_PAPERSIZE:
        if (Output)
            std::copy(paperSizes.begin(), paperSizes.end(), static_cast<TPoint*>(Output));
        return Integer(paperSizes.size());
    case DC_PAPERNAMES:
        return names(paperNames, 64);
    case DC_BINS:
        return words(binNumbers);
    case DC_BINNAMES:
        return names(binNames, 24);
    case DC_DUPLEX:
        return dev->canDuplex ? 1 : 0;
    case DC_ORIENTATION:
        return 90;   // landscape turns the page a quarter counter-clockwise
    case DC_COPIES:
        return dev->maxCopies;
    default:
        return -1;
    }
}

Integer DocumentProperties(HWND, HANDLE, const char* DeviceName, TDeviceMode* Output, const TDeviceMode* Input,
                           Cardinal Mode)
{
    auto dev = DeviceName ? plat::FindPrinterDevice(DeviceName) : nullptr;
    if (!dev)
        return -1;
    // Mode 0 asks only for the size of the structure and must be answered before any buffer is
    // touched.
    if (Mode == 0)
        return Integer(sizeof(TDeviceMode));
    // The input is copied whole and not merged with the defaults field by field; the defaults are
    // used only when there is no input.
    if ((Mode & DM_OUT_BUFFER) && Output)
        *Output = Input ? *Input : dev->defaults;
    return 1;   // IDOK: no dialog to show, the settings stay as they are
}

bool PrinterProperties(HWND, HANDLE Printer) { return Printer != nullptr; }

// ---- raw jobs -------------------------------------------------------------------------

namespace {

// The object behind a printer HANDLE. It collects the whole document in memory, and the device
// sees nothing until EndDocPrinter. Holding the device by shared pointer keeps the handle usable
// after the printer list is refreshed.
struct RawPrinter {
    std::shared_ptr<plat::PrinterDevice> device;
    bool inDoc = false;
    String title;
    String data;
};

RawPrinter* Raw(HANDLE h) { return static_cast<RawPrinter*>(h); }

}  // namespace

bool OpenPrinter(const char* PrinterName, HANDLE* Printer, void*)
{
    auto dev = PrinterName ? plat::FindPrinterDevice(PrinterName) : nullptr;
    if (!dev || !Printer) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // The caller owns the handle and must give it to ClosePrinter, which deletes this object.
    auto* p = new RawPrinter;
    p->device = dev;
    *Printer = p;
    return true;
}

bool ClosePrinter(HANDLE Printer)
{
    RawPrinter* p = Raw(Printer);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Closing with a document still open discards its data, since delivery happens only in
    // EndDocPrinter.
    delete p;
    return true;
}

Cardinal StartDocPrinter(HANDLE Printer, Cardinal Level, const DOC_INFO_1* DocInfo)
{
    RawPrinter* p = Raw(Printer);
    // Only level 1 is accepted, and a second document cannot start on the handle until the open
    // one has ended or been aborted.
    if (!p || Level != 1 || !DocInfo || p->inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    p->inDoc = true;
    p->title = DocInfo->pDocName ? DocInfo->pDocName : "";
    p->data.clear();
    // The ids run across all handles of the process and start at 1, because 0 is the failure
    // result.
    static Cardinal jobId = 0;
    return ++jobId;
}

// Page calls only check that a document is open. Page boundaries leave no trace in the data, which
// goes to the device exactly as written.
bool StartPagePrinter(HANDLE Printer) { return Raw(Printer) && Raw(Printer)->inDoc; }
bool EndPagePrinter(HANDLE Printer) { return Raw(Printer) && Raw(Printer)->inDoc; }

bool WritePrinter(HANDLE Printer, const void* Buf, Cardinal Count, Cardinal* Written)
{
    RawPrinter* p = Raw(Printer);
    // A null buffer is accepted when Count is 0. The data is appended by length, so zero bytes
    // inside it are kept.
    if (!p || !p->inDoc || (Count && !Buf)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    p->data.append(static_cast<const char*>(Buf), Count);
    if (Written)
        *Written = Count;
    return true;
}

bool EndDocPrinter(HANDLE Printer)
{
    RawPrinter* p = Raw(Printer);
    if (!p || !p->inDoc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Cleared before delivery, so that the handle can start another document even if this one
    // fails.
    p->inDoc = false;
    // Callers of this interface expect a result and an error code, so the exception a device
    // raises for a failed delivery is turned into those here.
    try {
        p->device->RawJob(p->title, p->data);
    } catch (const Exception&) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool AbortPrinter(HANDLE Printer)
{
    RawPrinter* p = Raw(Printer);
    if (!p)
        return false;
    // Succeeds with no document open as well. After it EndDocPrinter refuses, so the dropped data
    // cannot be delivered.
    p->inDoc = false;
    p->data.clear();
    return true;
}

// ---- TPrinter ---------------------------------------------------------------------------

namespace {

// There are 72 points to the inch: the A4 width of 2100 gives 2100 * 72 / 254 = 595.28 points.
double Points(Integer tenthsMm) { return tenthsMm * 72.0 / 254.0; }

// A vector DC for the device with the mode: a job's pages or, for file "/dev/null", an
// information context to measure with.
HDC CreateDeviceDC(const plat::PrinterDevice& d, const TDeviceMode& mode, const String& file)
{
    Integer w, h;
    d.PaperFor(mode, w, h);
    // The paper size goes in as points but the margins as device pixels.
    return plat::CreatePdfDC(file, Points(w), Points(h), d.dpi, d.Pixels(d.marginLeft), d.Pixels(d.marginTop));
}

// A sheet of a job begins on the DC: its settings, and the drawing kept for printers
// that keep it.
void BeginSheet(const plat::PrinterDevice& d, const TDeviceMode& mode, HDC dc, plat::PrintJobInfo& job)
{
    plat::RecordedSheet sheet;
    sheet.mode = mode;
    d.PaperFor(mode, sheet.paperWidth, sheet.paperHeight);
    sheet.pageWidth = ::GetDeviceCaps(dc, HORZRES);
    sheet.pageHeight = ::GetDeviceCaps(dc, VERTRES);
    job.sheets.push_back(std::move(sheet));
    // The log is created once for a DC and reused by the later sheets; EndSheet empties it between
    // them.
    if (d.KeepsDrawing() && !plat::DCOf(dc)->log)
        plat::DCOf(dc)->log = std::make_unique<std::vector<plat::DrawCall>>();
}

void EndSheet(const plat::PrinterDevice& d, HDC dc, plat::PrintJobInfo& job)
{
    if (!d.KeepsDrawing() || job.sheets.empty())
        return;
    // The calls are added to the last sheet in the job, so this must run before BeginSheet adds
    // the next one.
    for (const plat::DrawCall& c : plat::RecordedCalls(dc))
        job.sheets.back().calls.push_back(c.ToString());
    // Without this the next sheet would record the drawing of this one again.
    plat::ClearRecordedCalls(dc);
}

// The jobs of a printer DC made by CreateDC: each document StartDoc begins without an
// output file of its own becomes a job of the printer.
class PrinterJobs : public plat::DocumentSink {
public:
    PrinterJobs(std::shared_ptr<plat::PrinterDevice> device, const TDeviceMode& mode)
        : device_(std::move(device)), mode_(mode) {}

    String Begin(const String& title) override
    {
        // A device that can offer no file raises EPrinter; here that becomes an empty name with no
        // job left behind. The page callbacks and End use job_ unchecked, so they need a Begin
        // that succeeded.
        try {
            job_ = std::make_unique<plat::PrintJobInfo>();
            job_->title = title;
            job_->mode = mode_;
            job_->file = device_->JobFile(title);
            return job_->file;
        } catch (const Exception&) {
            job_.reset();
            return {};
        }
    }
    void PageStarted(HDC dc) override { BeginSheet(*device_, mode_, dc, *job_); }
    void PageEnded(HDC dc) override { EndSheet(*device_, dc, *job_); }
    bool End(const String&, bool aborted) override
    {
        // The job is moved out first, so the sink holds none even if delivery fails and the next
        // Begin starts afresh.
        std::unique_ptr<plat::PrintJobInfo> job = std::move(job_);
        try {
            device_->JobEnded(*job, aborted);
            return true;
        } catch (const Exception&) {
            return false;
        }
    }

private:
    std::shared_ptr<plat::PrinterDevice> device_;
    TDeviceMode mode_;
    std::unique_ptr<plat::PrintJobInfo> job_;
};

}  // namespace

HDC CreateDC(const char*, const char* Device, const char*, const TDeviceMode* Mode)
{
    std::shared_ptr<plat::PrinterDevice> d;
    // A null or empty device name selects the default printer.
    for (const auto& p : plat::PrinterDevices())
        if ((Device && *Device) ? SameText(p->name, Device) : p->isDefault)
            d = p;
    if (!d) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    const TDeviceMode mode = Mode ? *Mode : d->defaults;
    HDC dc = CreateDeviceDC(*d, mode, "");
    // The sink holds its own reference to the device and a copy of the mode, so neither the
    // caller's structure nor the printer list has to outlive this call.
    if (dc)
        plat::SetDocumentSink(dc, std::make_unique<PrinterJobs>(d, mode));
    return dc;
}

TPrinter::TPrinter() : printers_(std::make_unique<TStringList>()), canvas_(std::make_unique<TCanvas>()) {}

TPrinter::~TPrinter()
{
    // An open document is given up rather than delivered. The exception is caught because one
    // leaving a destructor would end the program.
    if (printing_) {
        try {
            Abort();
        } catch (const Exception&) {
            // Nothing left to report to at destruction.
        }
    }
    // The canvas lets go of its DC before the information context is deleted.
    canvas_->SetHandle(nullptr);
    DropInfoContext();
}

void TPrinter::Refresh()
{
    CheckNotPrinting();
    // The printer is remembered by name, since its index may differ in the new list.
    const String current = index_ >= 0 && index_ < Integer(devices_.size()) ? devices_[size_t(index_)]->name : String();
    plat::RefreshPrinterDevices();
    devices_.clear();
    printers_->Clear();
    // A negative index means that nothing is selected, and Device then picks the default. This is
    // what remains when the former printer is gone. When it is found again, selecting it resets
    // the mode to its defaults.
    index_ = -2;
    DropInfoContext();
    if (!current.empty()) {
        const Integer i = IndexOfPrinter(current);
        if (i >= 0)
            SetPrinterIndex(i);
    }
}

TStrings* TPrinter::GetPrinters()
{
    // A change in the recording printers makes the list stale. It is left alone during a job,
    // where index_ must keep meaning the same device. Refresh may come back into this method, but
    // by then devices_ is empty and the call goes straight to filling it.
    if (!devices_.empty() && !printing_ && devicesGeneration_ != plat::RecordingPrintersGeneration())
        Refresh();
    if (devices_.empty()) {
        // The generation is noted before the listing, so a change made in between is seen as stale
        // at the next call instead of being missed.
        devicesGeneration_ = plat::RecordingPrintersGeneration();
        devices_ = plat::PrinterDevices();
        printers_->Clear();
        for (auto& d : devices_)
            printers_->Add(d->name);
    }
    return printers_.get();
}

Integer TPrinter::IndexOfPrinter(const String& Name)
{
    GetPrinters();
    for (size_t i = 0; i < devices_.size(); ++i)
        if (SameText(devices_[i]->name, Name))
            return Integer(i);
    return -1;
}

Integer TPrinter::GetPrinterIndex()
{
    // Called for its side effect: it selects the default printer if none is selected, and raises
    // EPrinter when there is none.
    Device();
    return index_;
}

void TPrinter::SetPrinterIndex(Integer Value)
{
    CheckNotPrinting();
    GetPrinters();
    // -1 stands for the default printer and is replaced by its index. Other values must lie within
    // the list.
    if (Value == -1) {
        for (size_t i = 0; i < devices_.size(); ++i)
            if (devices_[i]->isDefault)
                Value = Integer(i);
        if (Value == -1)
            throw EPrinter("There is no default printer currently selected");
    }
    if (Value < 0 || Value >= Integer(devices_.size()))
        throw EPrinter("Printer index out of range");
    index_ = Value;
    // Settings belong to a printer, so selecting one, even the same one again, discards the
    // changes made to the mode. The information context goes too, as it was made from the old
    // settings.
    mode_ = devices_[size_t(Value)]->defaults;
    DropInfoContext();
}

plat::PrinterDevice& TPrinter::Device()
{
    // This may refresh the list and clear the selection, so the index is checked after it. The
    // returned reference is good only until the list is next rebuilt.
    GetPrinters();
    if (index_ < 0 || index_ >= Integer(devices_.size()))
        SetPrinterIndex(-1);
    return *devices_[size_t(index_)];
}

void TPrinter::CheckPrinting() const
{
    if (!printing_)
        throw EPrinter("Printer is not currently printing");
}

void TPrinter::CheckNotPrinting() const
{
    if (printing_)
        throw EPrinter("Printing in progress");
}

void TPrinter::DropInfoContext()
{
    if (!ic_)
        return;
    // While a job runs the canvas is attached to the job's DC and must stay there. Otherwise it
    // may hold this context and has to release it before the deletion.
    if (canvas_ && !printing_)
        canvas_->SetHandle(nullptr);
    ::DeleteDC(ic_);
    ic_ = nullptr;
}

HDC TPrinter::GetHandle()
{
    if (printing_)
        return dc_;
    // The context is made on first use and kept until the printer or mode is replaced. Its output
    // goes to /dev/null because it serves only for measuring.
    if (!ic_) {
        ic_ = CreateDeviceDC(Device(), mode_, "/dev/null");
        if (!ic_)
            throw EPrinter("The printer %s cannot be reached", {Device().name});
    }
    return ic_;
}

TCanvas* TPrinter::GetCanvas()
{
    HDC h = GetHandle();
    // The canvas is attached anew only when the DC has changed, for example after the settings
    // replaced the information context. The font then needs the resolution of the new DC.
    if (canvas_->GetHandle() != h) {
        canvas_->SetHandle(h);
        canvas_->GetFont()->SetPixelsPerInch(::GetDeviceCaps(h, LOGPIXELSY));
    }
    return canvas_.get();
}

TPrinterCapabilities TPrinter::GetCapabilities()
{
    plat::PrinterDevice& d = Device();
    TPrinterCapabilities caps{pcOrientation};
    if (d.maxCopies > 1)
        caps += pcCopies;
    if (d.canCollate)
        caps += pcCollation;
    return caps;
}

Integer TPrinter::GetCopies()
{
    Device();
    return mode_.dmCopies;
}

void TPrinter::SetCopies(Integer Value)
{
    CheckNotPrinting();
    Device();
    // The value is clamped, not refused: with a maximum of 999, 0 becomes 1 and 1200 becomes 999.
    // The information context can stay, since copies do not alter the page size.
    mode_.dmCopies = SmallInt(Max(1, Min(Value, Integer(Device().maxCopies))));
    mode_.dmFields |= DM_COPIES;
}

TPrinterOrientation TPrinter::GetOrientation()
{
    Device();
    return mode_.dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    Device();
    // The change is made on a copy and goes through SetPrinter, which drops the information
    // context when idle and saves the mode for the next sheet during a job. That is why
    // orientation may change while printing although copies may not.
    TDeviceMode m = mode_;
    m.dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    m.dmFields |= DM_ORIENTATION;
    String device, driver, port;
    TDeviceMode current;
    GetPrinter(device, driver, port, current);
    SetPrinter(device, driver, port, &m);
}

// During a job these measure the job's DC, otherwise the information context for the current
// settings.
Integer TPrinter::GetPageWidth() { return ::GetDeviceCaps(GetHandle(), HORZRES); }
Integer TPrinter::GetPageHeight() { return ::GetDeviceCaps(GetHandle(), VERTRES); }

void TPrinter::GetPrinter(String& Device_, String& Driver, String& Port, TDeviceMode& Mode)
{
    plat::PrinterDevice& d = Device();
    Device_ = d.name;
    Driver = d.driver;
    Port = d.port;
    Mode = mode_;
}

void TPrinter::SetPrinter(const String& Device_, const String&, const String&, const TDeviceMode* Mode)
{
    const Integer i = IndexOfPrinter(Device_);
    if (i < 0)
        throw EPrinter("There is no printer named %s", {Device_});
    // During a job the printer cannot change, but its settings can. The sheet already begun keeps
    // its size.
    if (printing_) {
        if (i != index_)
            throw EPrinter("Printing in progress");
        if (Mode) {
            mode_ = *Mode;   // the next sheet takes it (StartSheet)
            ++modeChanges_;
        }
        return;
    }
    // Selecting the printer loads its defaults, so it has to come before the given mode is stored.
    // With a null Mode those defaults remain, or the present settings if the printer is the same.
    if (i != index_)
        SetPrinterIndex(i);
    if (Mode) {
        ++modeChanges_;
        mode_ = *Mode;
        if (mode_.dmCopies < 1)
            mode_.dmCopies = 1;
        DropInfoContext();
    }
}

void TPrinter::BeginDoc()
{
    CheckNotPrinting();
    plat::PrinterDevice& d = Device();
    auto job = std::make_unique<plat::PrintJobInfo>();
    job->title = title_;
    job->mode = mode_;
    // The output file serves this one job.
    job->toFile = !outputFile_.empty();
    // The device is asked for a file name only when the caller has not set an output file.
    job->file = job->toFile ? outputFile_ : d.JobFile(title_);
    outputFile_.clear();
    // The canvas may still be attached to the information context; it is bound to the job's DC
    // only after the first sheet has started.
    canvas_->SetHandle(nullptr);
    dc_ = CreateDeviceDC(d, mode_, job->file);
    if (!dc_)
        throw EPrinter("Cannot create the print file %s", {job->file});
    DOCINFO info;
    info.lpszDocName = title_.c_str();
    if (::StartDoc(dc_, &info) <= 0) {
        ::DeleteDC(dc_);
        dc_ = nullptr;
        throw EPrinter("The printer %s did not start the document", {d.name});
    }
    // The members change to the printing state only once the document has started, so a failure
    // above leaves the object idle. StartSheet below already needs dc_ and job_.
    job_ = std::move(job);
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    StartSheet();
    canvas_->SetHandle(dc_);
    canvas_->GetFont()->SetPixelsPerInch(d.dpi);
}

void TPrinter::StartSheet()
{
    plat::PrinterDevice& d = Device();
    Integer w, h;
    d.PaperFor(mode_, w, h);
    // The size is set before StartPage so that a mode changed during the last sheet takes effect
    // with this one.
    plat::SetPdfPageSize(dc_, Points(w), Points(h));
    ::StartPage(dc_);
    BeginSheet(d, mode_, dc_, *job_);
    // Counts the settings given through SetPrinter since the previous sheet began, including those
    // before BeginDoc. Two changes before the job give the first sheet 2, and the next sheet 0 if
    // nothing more is set.
    job_->sheets.back().modeChanges = modeChanges_;
    modeChanges_ = 0;
}

void TPrinter::FinishSheet()
{
    ::EndPage(dc_);
    EndSheet(Device(), dc_, *job_);
}

void TPrinter::NewPage()
{
    CheckPrinting();
    // The old sheet must be closed first, because its recorded calls go to the last sheet in the
    // job.
    FinishSheet();
    StartSheet();
    canvas_->Refresh();
    ++pageNumber_;
}

void TPrinter::EndDoc()
{
    CheckPrinting();
    FinishSheet();
    // The result is kept and acted on only after the DC is released and the state reset, so that
    // an exception below leaves the printer idle and ready for another BeginDoc.
    const bool written = ::EndDoc(dc_) > 0;
    canvas_->SetHandle(nullptr);
    ::DeleteDC(dc_);
    dc_ = nullptr;
    printing_ = false;
    pageNumber_ = 0;
    modeChanges_ = 0;
    std::unique_ptr<plat::PrintJobInfo> job = std::move(job_);
    if (!written) {
        // A document that could not be written (a full disk) is no job: given up.
        Device().JobEnded(*job, true);
        throw EPrinter("The print job %s could not be written", {job->title});
    }
    Device().JobEnded(*job, false);
    // Set only after successful delivery, and read after JobEnded because the device receives the
    // job by reference and may change its file.
    lastOutput_ = job->file;
}

void TPrinter::Abort()
{
    // The current sheet is not finished first, so its recorded drawing is not added to the job.
    CheckPrinting();
    ::AbortDoc(dc_);
    canvas_->SetHandle(nullptr);
    ::DeleteDC(dc_);
    dc_ = nullptr;
    printing_ = false;
    aborted_ = true;
    pageNumber_ = 0;
    modeChanges_ = 0;
    std::unique_ptr<plat::PrintJobInfo> job = std::move(job_);
    Device().JobEnded(*job, true);
}

namespace {
// Guards the pointer only; calls on the TPrinter itself are not serialized by it.
std::mutex gPrinterMutex;
TPrinter* gPrinter = nullptr;
}  // namespace

TPrinter* Printer()
{
    std::lock_guard lock(gPrinterMutex);
    // Created on first use, and again after FreePrinter or after SetPrinter was given null.
    if (!gPrinter)
        gPrinter = new TPrinter();
    return gPrinter;
}

void plat::FreePrinter()
{
    std::lock_guard lock(gPrinterMutex);
    // Deleting the printer aborts a document that is still open. With no printer this does
    // nothing.
    delete gPrinter;
    gPrinter = nullptr;
}

TPrinter* SetPrinter(TPrinter* NewPrinter)
{
    std::lock_guard lock(gPrinterMutex);
    // The former printer is returned, not deleted, and passes to the caller; it is null if none
    // existed. The new one will be deleted by FreePrinter, so it must come from new.
    TPrinter* old = gPrinter;
    gPrinter = NewPrinter;
    return old;
}
