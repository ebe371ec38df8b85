// The printer a report lays out for: the chosen printer's settings and device metrics,
// the paper carried over from one printer to another, and the page metrics.
#include "report2/printers/R2_Printer.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/devices/Threads.h"
#include "platform/gfx/Gdi.h"

#include <cmath>
#include <mutex>

namespace {

using Guard = std::lock_guard<TCriticalSection>;

// Turns a printer list entry and the chosen paper, orientation and bin into driver settings,
// device metrics and page sizes in pixels. Things are fetched when first needed: CurrentInfo finds
// the entry, GetDevMode reads the driver's settings for it, and GetDC selects both on the
// framework printer and reads the metrics. Replacing the settings outside printing drops the
// context, so the next GetDC opens it with the new ones. Methods call one another while holding
// lock_, which therefore has to be re-entrant. Entries are shared through the printer list, and a
// custom size is stored in them.
constexpr Integer VirtualPrinterIndex = 1;
constexpr Integer ScreenPixelsPerInch = 96;

// Tenths of a millimetre in pixels at the resolution.
Integer TenthsToPixels(Integer tenths, Integer pixelsPerInch)
{
    // For an A4 width of 2100 at 96 pixels per inch: 210 mm * 0.03937 * 96 = 793.7, which rounds
    // to 794.
    return Integer(Round(double(tenths) / 10 * double(R2InchesPerMm) * pixelsPerInch));
}

}  // namespace

// ---- the printer of a report ------------------------------------------------------------

TR2CustomPrinter::TR2CustomPrinter()
    : lock_(std::make_unique<TCriticalSection>()), printer_(std::make_unique<TPrinter>())
{
}

TR2CustomPrinter::~TR2CustomPrinter()
{
    FreeDC();
    FreeDevMode();
    ClosePrinterHandle();
}

TR2PrinterInfo* TR2CustomPrinter::CurrentInfo()
{
    Guard guard(*lock_);
    if (!currentInfo_)
        currentInfo_ = GetPrinterList()->GetPrinterInfo(printerIndex_);
    return currentInfo_;
}

TR2PrinterInfo* TR2CustomPrinter::GetPrinterInfo()
{
    Guard guard(*lock_);
    return GetPrinterList()->GetPrinterInfo(printerIndex_);
}

bool TR2CustomPrinter::OnBuiltInPapers()
{
    Guard guard(*lock_);
    TR2PrinterList* list = GetPrinterList();
    // The two pseudo entries are in the count, so 2 means no installed printer. Comparing entries
    // instead of indexes also catches index 0 when it stands for the virtual printer.
    return list->Count() <= 2 || CurrentInfo() == list->GetPrinterInfo(VirtualPrinterIndex);
}

TDeviceMode* TR2CustomPrinter::GetDevMode()
{
    Guard guard(*lock_);
    if (devMode_)
        return devMode_.get();
    TR2PrinterInfo* info = CurrentInfo();
    if (!printerHandle_ && !OpenPrinter(info->Device.c_str(), &printerHandle_, nullptr))
        printerHandle_ = nullptr;
    if (DocumentProperties(nullptr, printerHandle_, info->Device.c_str(), nullptr, nullptr, 0) <= 0)
        return nullptr;
    constexpr Cardinal DM_OUT_BUFFER = 2;
    auto mode = std::make_unique<TDeviceMode>();
    if (DocumentProperties(nullptr, printerHandle_, info->Device.c_str(), mode.get(), nullptr, DM_OUT_BUFFER) < 0)
        return nullptr;
    // SetDevMode leaves this field alone, so it still holds the driver's own source when
    // SetPrinterInfo needs it for the default bin.
    DefaultBin = Word(mode->dmDefaultSource);
    devMode_ = std::move(mode);
    return devMode_.get();
}

std::unique_ptr<TDeviceMode> TR2CustomPrinter::GetDevModeCopy()
{
    Guard guard(*lock_);
    const TDeviceMode* mode = GetDevMode();
    return mode ? std::make_unique<TDeviceMode>(*mode) : nullptr;
}

void TR2CustomPrinter::SetDevMode(const TDeviceMode& Mode)
{
    Guard guard(*lock_);
    if (Printing)
        DevModeChanged = true;
    else
        FreeDC();
    devMode_ = std::make_unique<TDeviceMode>(Mode);
}

HDC TR2CustomPrinter::GetDC()
{
    Guard guard(*lock_);
    TR2PrinterInfo* info = CurrentInfo();
    // An entry that failed before is not tried again: this return comes ahead of the line that
    // sets IsValid, and the entry is shared with other printer objects.
    if (dc_ || !info || !info->IsValid)
        return dc_;
    // The printer is selected by its name on the framework printer of this object, whose
    // information context then answers the metrics.
    try {
        printer_->SetPrinter(info->Device, info->Driver, info->Port, GetDevMode());
        dc_ = printer_->GetHandle();
    } catch (const EPrinter&) {
        dc_ = nullptr;
    }
    info->IsValid = dc_ != nullptr;
    if (dc_)
        ReadDeviceCaps();
    return dc_;
}

void TR2CustomPrinter::ReadDeviceCaps()
{
    Guard guard(*lock_);
    DpiX = GetDeviceCaps(dc_, LOGPIXELSX);
    DpiY = GetDeviceCaps(dc_, LOGPIXELSY);
    PhysicalWidth = GetDeviceCaps(dc_, PHYSICALWIDTH);
    PhysicalHeight = GetDeviceCaps(dc_, PHYSICALHEIGHT);
    OffsetLeft = GetDeviceCaps(dc_, PHYSICALOFFSETX);
    OffsetTop = GetDeviceCaps(dc_, PHYSICALOFFSETY);
    HorzRes = GetDeviceCaps(dc_, HORZRES);
    VertRes = GetDeviceCaps(dc_, VERTRES);
    // The device reports the left and top offsets alone, so the far margins are what remains:
    // physical width 2480, offset 50 and printable width 2380 leave 50.
    OffsetRight = PhysicalWidth - OffsetLeft - HorzRes;
    OffsetBottom = PhysicalHeight - OffsetTop - VertRes;
    IsColorDevice = !(GetDeviceCaps(dc_, SIZEPALETTE) == 2 && GetDeviceCaps(dc_, NUMCOLORS) == 2);
}

void TR2CustomPrinter::FreeDC()
{
    Guard guard(*lock_);
    // The context belongs to the framework printer, which drops it when the printer or
    // its settings change; this object only stops using it.
    dc_ = nullptr;
}

void TR2CustomPrinter::FreeDevMode()
{
    Guard guard(*lock_);
    devMode_.reset();
}

void TR2CustomPrinter::ClosePrinterHandle()
{
    Guard guard(*lock_);
    if (printerHandle_)
        ClosePrinter(printerHandle_);
    printerHandle_ = nullptr;
}

void TR2CustomPrinter::FreeAll()
{
    Guard guard(*lock_);
    if (Printing)
        return;
    FreeDC();
    FreeDevMode();
    ClosePrinterHandle();
}

void TR2CustomPrinter::SetPrinterIndex(Integer Index)
{
    Guard guard(*lock_);
    // A new object already has index 0 but no entry, so an equal index is a reason to leave only
    // once an entry is cached.
    if (Printing || Index < 0 || (Index == printerIndex_ && currentInfo_))
        return;
    FreeDC();
    TR2PrinterInfo* info = GetPrinterList()->GetPrinterInfo(Index);
    if (!info)
        return;
    printerIndex_ = Index;
    // Index 0 and the default printer's own index share one entry. Moving between them keeps the
    // paper, handle and settings.
    if (info == currentInfo_)
        return;
    // The current paper's size, so that the new printer's paper of that size is taken.
    Integer width = -1, height = -1;
    if (currentInfo_ && currentInfo_->PaperCount() > 0) {
        const Integer paper = currentInfo_->PaperIndex(PaperSize);
        width = currentInfo_->PaperWidth(paper);
        height = currentInfo_->PaperHeight(paper);
    }
    // Both belong to the old device. If they stayed, GetDevMode would go on returning the old
    // printer's settings for the new one.
    ClosePrinterHandle();
    FreeDevMode();
    currentInfo_ = info;
    if (width > 0 && height > 0) {
        // Stays when no paper matches. A match may differ by 1 on each side, so 2100 x 2970
        // accepts a listed 2101 x 2969, and the first one found wins.
        PaperSize = R2CustomPaper;
        for (Integer i = 0; i < info->PaperCount(); ++i)
            if (std::abs(info->PaperWidth(i) - width) <= 1 && std::abs(info->PaperHeight(i) - height) <= 1) {
                PaperSize = info->PaperNumber(i);
                break;
            }
    }
}

Integer TR2CustomPrinter::PaperSide(bool Width)
{
    Guard guard(*lock_);
    GetDC();
    TR2PrinterInfo* info = CurrentInfo();
    const Integer paper = info->PaperIndex(PaperSize);
    // The lists hold portrait sizes, so landscape swaps the sides. Asking for the width with
    // Orientation 1 gives true != true, hence false, and the height is read: 2970 for A4.
    const bool listedWidth = Width != (Orientation == 1);
    const Integer listed = listedWidth ? info->PaperWidth(paper) : info->PaperHeight(paper);
    if (listed != 0)
        return listed;
    // A paper without a listed size (the custom one before it is set): the device's.
    const Integer dpi = Width ? DpiX : DpiY;
    const Integer physical = Width ? PhysicalWidth : PhysicalHeight;
    const Integer custom = Width ? CustomPaperWidth : CustomPaperHeight;
    if (dpi <= 0 || physical <= 0)
        return 0;
    // Pixels back to tenths of a millimetre: 4961 pixels at 600 per inch give 2100.2, rounded to
    // 2100.
    const Integer size = Integer(Round(double(physical) * 10 / dpi / double(R2InchesPerMm)));
    return std::abs(size - custom) <= 1 ? custom : size;
}

Integer TR2CustomPrinter::PaperWidth() { return PaperSide(true); }

Integer TR2CustomPrinter::PaperHeight() { return PaperSide(false); }

void TR2CustomPrinter::GetPrintableMargins(TRect& Margins)
{
    Guard guard(*lock_);
    Margins = GetDC() ? TRect{OffsetLeft, OffsetTop, OffsetRight, OffsetBottom} : TRect{0, 0, 0, 0};
}

// ---- the report printer -----------------------------------------------------------------

TR2Printer::TR2Printer() { PaperSize = DMPAPER_A4; }

void TR2Printer::ReadDefaults()
{
    Guard guard(*lock_);
    const TDeviceMode* mode = GetDevMode();
    if (!mode)
        return;
    PaperSize = mode->dmPaperSize;
    Bin = mode->dmDefaultSource;
    Orientation = mode->dmOrientation == DMORIENT_PORTRAIT ? 0 : 1;
}

void TR2Printer::SetPrinterInfo(Integer Paper, Integer Width, Integer Height, Byte Orientation_, Integer Bin_,
                                bool Force)
{
    Guard guard(*lock_);
    if (Printing)
        return;
    TR2PrinterInfo* info = CurrentInfo();
    // A printer's custom paper can have another number than 256. It is translated first because
    // PaperSize is compared with the printer's own number below.
    if (Paper == R2CustomPaper)
        Paper = info->CustomPaperNumber();
    if (!Force && Paper == PaperSize && Orientation_ == Orientation && (Bin_ == Bin || Bin_ == -1) &&
        std::abs(Int64(PaperWidth()) - Width) <= 3 && std::abs(Int64(PaperHeight()) - Height) <= 3)
        return;
    PaperSize = Paper;
    Orientation = Orientation_;
    Bin = Bin_;
    const bool landscape = Orientation == 1;
    // The lists keep portrait sizes.
    const Integer portraitWidth = landscape ? Height : Width;
    const Integer portraitHeight = landscape ? Width : Height;

    const Integer last = info->PaperCount() - 1;
    if (PaperSize == info->CustomPaperNumber()) {
        // The last entry is the custom paper, and PaperWidth and PaperHeight read the size back
        // from there. A landscape request of 2970 x 2100 is stored as 2100 x 2970.
        info->SetPaperWidth(last, portraitWidth);
        info->SetPaperHeight(last, portraitHeight);
        if (OnBuiltInPapers())
            return;
    }
    const TDeviceMode* current = GetDevMode();
    if (!current)
        return;
    TDeviceMode mode = *current;
    const Integer index = info->PaperIndex(PaperSize);
    CustomPaperWidth = Width;
    CustomPaperHeight = Height;

    // The flags tell the driver which members to heed, so they start afresh here; the size and
    // source members get theirs below when they are set.
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX;
    mode.dmPaperSize = SmallInt(PaperSize);
    if (index >= info->FirstExtraPaperIndex) {
        // Extra and custom papers are requested by their size, as the custom paper
        // number of the printer.
        mode.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
        mode.dmPaperSize = SmallInt(info->CustomPaperNumber());
        // Extra paper 801 asks for 1300 x 1840 from its list entry, while the custom paper takes
        // the requested size. Both are portrait, as dmOrientation does the turning.
        mode.dmPaperWidth = SmallInt(index == last ? portraitWidth : info->PaperWidth(index));
        mode.dmPaperLength = SmallInt(index == last ? portraitHeight : info->PaperHeight(index));
    }
    mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmCopies = SmallInt(Copies > 0 ? Copies : 1);
    // Bin -1 (the 16-bit 65535) is the driver's default source.
    const Integer bin = Word(Bin);
    if (info->BinNumbers->IndexOf(IntToStr(bin)) >= 0) {
        // 65535 is the list's number for the default bin, so the source noted by GetDevMode is
        // sent instead.
        mode.dmDefaultSource = SmallInt(bin == R2DefaultBin ? DefaultBin : bin);
        mode.dmFields |= DM_DEFAULTSOURCE;
    }
    mode.dmDuplex = Duplex == 2 ? DMDUPLEX_VERTICAL : Duplex == 1 ? DMDUPLEX_HORIZONTAL : DMDUPLEX_SIMPLEX;
    SetDevMode(mode);
}

void TR2Printer::FillPageInfo(TR2PrinterPageInfo& Info)
{
    Guard guard(*lock_);
    // This branch leaves the printer pixels and offsets in Info untouched. In a fresh Info they
    // are 0, and both factors below become 0.
    if (OnBuiltInPapers()) {
        TR2PrinterInfo* info = CurrentInfo();
        const Integer paper = info->PaperIndex(PaperSize);
        const bool landscape = Orientation == 1;
        Info.PageWidth = TenthsToPixels(landscape ? info->PaperHeight(paper) : info->PaperWidth(paper),
                                        ScreenPixelsPerInch);
        Info.PageHeight = TenthsToPixels(landscape ? info->PaperWidth(paper) : info->PaperHeight(paper),
                                         ScreenPixelsPerInch);
    } else {
        // These calls open the context, which fills DpiX, DpiY and the offsets, so they have to
        // come before the lines that use them.
        const Integer width = PaperWidth(), height = PaperHeight();
        Info.PageWidth = TenthsToPixels(width, ScreenPixelsPerInch);
        Info.PageHeight = TenthsToPixels(height, ScreenPixelsPerInch);
        Info.PrinterWidth = TenthsToPixels(width, DpiX);
        Info.PrinterHeight = TenthsToPixels(height, DpiY);
        Info.OffsetX = OffsetLeft;
        Info.OffsetY = OffsetTop;
    }
    // An empty page has no factor (rather than an infinite one).
    FactorX = Info.PageWidth > 0 ? double(Info.PrinterWidth) / Info.PageWidth : 0;
    FactorY = Info.PageHeight > 0 ? double(Info.PrinterHeight) / Info.PageHeight : 0;
}

// ---- the default report printer ---------------------------------------------------------

namespace {

// Taken before the list's mutex when the default printer is built. FreePrinterList keeps to that
// by freeing this printer before it locks the list; the opposite order could deadlock.
std::mutex gDefaultMutex;
std::unique_ptr<TR2Printer> gDefaultPrinter;

}  // namespace

TR2Printer* GetDefaultReportPrinter()
{
    std::lock_guard lock(gDefaultMutex);
    if (!gDefaultPrinter) {
        auto printer = std::make_unique<TR2Printer>();
        printer->SetPrinterIndex(0);
        printer->ReadDefaults();
        // ReadDefaults has to run first: these three fields record the paper it found, with the
        // sides as oriented.
        printer->DefaultPaper = printer->PaperSize;
        printer->DefaultPaperWidth = printer->PaperWidth();
        printer->DefaultPaperHeight = printer->PaperHeight();
        gDefaultPrinter = std::move(printer);
    }
    return gDefaultPrinter.get();
}

void FreeDefaultReportPrinter()
{
    std::lock_guard lock(gDefaultMutex);
    gDefaultPrinter.reset();
}
