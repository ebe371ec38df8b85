/*
 * Puts the installed printers, or a virtual one where there are none, behind one base class that
 * gives the report paper lists, sizes in millimetres, margins and a canvas. TrptPrinters owns them
 * and readies a device only when its printer is made current. A real printer keeps its settings in
 * mode_ and measures them through an information context, while drawing moves to the platform's
 * print job once the first sheet starts. A job runs StartJob, then ApplyJobSettings and StartSheet
 * for its sheets, then EndJob or AbortJob; raw jobs bypass the canvas and write straight to the
 * spooler.
 */
#include "report/rptPrinter.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Paper and bin numbers ride in the lists as the items' objects.
TObject* AsObject(Integer Number) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(Number)); }
Integer NumberOf(const TStringList* List, Integer Index)
{
    return Integer(reinterpret_cast<intptr_t>(List->GetObject(Index)));
}

Integer IndexOfNumber(const TStringList* List, Integer Number)
{
    for (Integer i = 0; i < List->Count(); ++i)
        if (NumberOf(List, i) == Number)
            return i;
    return -1;
}

// An unknown name gives the number of the first entry, which after ResetLists is the custom paper
// or the automatic bin; an empty list gives 0. A caller therefore cannot tell a missing name from
// the first entry.
Integer NumberOfName(const TStringList* List, const String& Name)
{
    Integer i = List->IndexOf(Name);
    if (i < 0)
        i = 0;
    return i < List->Count() ? NumberOf(List, i) : 0;
}

// Tenths of a millimetre of a device mode field (at most what the field holds).
SmallInt Tenths(Extended Millimetres) { return SmallInt(Min<Int64>(Round(Millimetres * 10), 32767)); }

constexpr Integer kListMax = 256;

// Device modes are compared byte for byte.
static_assert(std::has_unique_object_representations_v<TDeviceMode>);
constexpr const char* kDefaultTitle = "Vellumor Report Document";

}  // namespace

// ---------------------------------------------------------------------------------------
// The paper table

const std::vector<rpt::TPaperInfo>& rptPaperTable()
{
    static const std::vector<rpt::TPaperInfo> table = [] {
        std::vector<rpt::TPaperInfo> rows;
        for (const plat::PaperInfo& p : plat::StandardPapers())
            rows.push_back({p.number, p.name, p.width, p.height});
        return rows;
    }();
    return table;
}

// The table is in tenths of a millimetre, the results in millimetres: a width of 2100 becomes 210.
// An unknown number returns false and leaves Width and Height as they were.
bool LookupPaperSize(Integer PaperSize, Extended& Width, Extended& Height)
{
    for (const rpt::TPaperInfo& p : rptPaperTable()) {
        if (p.Typ == PaperSize) {
            Width = p.X / 10.0;
            Height = p.Y / 10.0;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// TrptPrinterCanvas

void TrptPrinterCanvas::Changing()
{
    TCanvas::Changing();
    SyncFont();
}

// The size in points is read before the resolution changes and set again after it, so text keeps
// its point size while its pixel height follows the printer.
void TrptPrinterCanvas::SyncFont()
{
    const Integer dpi = printer_ ? printer_->GetDPI().Y : 0;
    if (dpi > 0 && GetFont()->GetPixelsPerInch() != dpi) {
        const Integer size = GetFont()->GetSize();
        GetFont()->SetPixelsPerInch(dpi);
        GetFont()->SetSize(size);
    }
}

// ---------------------------------------------------------------------------------------
// TrptCustomPrinter

TrptCustomPrinter::TrptCustomPrinter(const String& AName, const String& APort)
    : name_(AName), port_(APort), binList_(std::make_unique<TStringList>()),
      paperList_(std::make_unique<TStringList>()), canvas_(std::make_unique<TrptPrinterCanvas>(this))
{
    ResetLists();
}

TrptCustomPrinter::~TrptCustomPrinter() = default;

void TrptCustomPrinter::ResetLists()
{
    binList_->Clear();
    paperList_->Clear();
    binList_->AddObject(GetResources()->Get("prDefault"), AsObject(DMBIN_AUTO));
    paperList_->AddObject(GetResources()->Get("prCustom"), AsObject(DMPAPER_USER));
}

Integer TrptCustomPrinter::IndexOfBin(Integer Bin) const { return IndexOfNumber(binList_.get(), Bin); }
Integer TrptCustomPrinter::IndexOfPaper(Integer Paper) const { return IndexOfNumber(paperList_.get(), Paper); }
Integer TrptCustomPrinter::BinNameToNumber(const String& Name) const { return NumberOfName(binList_.get(), Name); }
Integer TrptCustomPrinter::PaperNameToNumber(const String& Name) const
{
    return NumberOfName(paperList_.get(), Name);
}

// ---------------------------------------------------------------------------------------
// TrptPrinter

TrptPrinter::TrptPrinter(const String& AName, const String& APort) : TrptCustomPrinter(AName, APort) {}

TrptPrinter::~TrptPrinter()
{
    if (printing_) {
        try {
            AbortJob();
        } catch (const Exception&) {
            // Nothing is left to tell at destruction.
        }
    }
    ReleaseDevice();
}

// The canvas lets go of the context before it is deleted, and both handles become null, so a
// second call finds nothing to free.
void TrptPrinter::ReleaseDevice()
{
    canvas_->SetHandle(nullptr);
    if (ic_)
        ::DeleteDC(ic_);
    ic_ = nullptr;
    if (handle_)
        ::ClosePrinter(handle_);
    handle_ = nullptr;
}

// Each failure returns with deviceReady_ still false, so the next selection of the printer tries
// again; after a success later calls do nothing.
void TrptPrinter::InitDevice()
{
    if (deviceReady_)
        return;
    // The driver's default settings.
    if (!handle_ && !::OpenPrinter(name_.c_str(), &handle_, nullptr))
        return;
    if (::DocumentProperties(nullptr, handle_, name_.c_str(), nullptr, nullptr, 0) <= 0 ||
        ::DocumentProperties(nullptr, handle_, name_.c_str(), &mode_, nullptr, DM_OUT_BUFFER) < 0) {
        ReleaseDevice();
        return;
    }
    if (!UpdateContext()) {
        ReleaseDevice();
        return;
    }
    defaultPaper_ = paper_ = mode_.dmPaperSize;
    defaultPaperWidth_ = paperWidth_;
    defaultPaperHeight_ = paperHeight_;
    defaultOrientation_ = orientation_ = mode_.dmOrientation == DMORIENT_PORTRAIT ? poPortrait : poLandscape;

    // The driver's papers and bins, each list at most kListMax long; the entries the
    // lists begin with stand for the custom paper and the automatic bin.
    ResetLists();
    auto fill = [&](Integer numbersQuery, Integer namesQuery, size_t nameWidth, Integer skip, TStringList* list) {
        // The buffers take all the driver has; the list keeps the first kListMax.
        const Integer listed = ::DeviceCapabilities(name_.c_str(), port_.c_str(), numbersQuery, nullptr, &mode_);
        if (listed <= 0)
            return;
        const Integer count = Min(listed, kListMax);
        std::vector<Word> numbers(size_t(listed), 0);
        ::DeviceCapabilities(name_.c_str(), port_.c_str(), numbersQuery, numbers.data(), &mode_);
        const Integer named = Max(::DeviceCapabilities(name_.c_str(), port_.c_str(), namesQuery, nullptr, &mode_), 0);
        // Sized for the larger of the two counts: a driver that reports fewer names than numbers
        // leaves the remaining names empty instead of having the loop read past the end.
        std::vector<char> names(size_t(Max(named, count)) * nameWidth, 0);
        if (named > 0)
            ::DeviceCapabilities(name_.c_str(), port_.c_str(), namesQuery, names.data(), &mode_);
        for (Integer i = 0; i < count; ++i) {
            if (numbers[size_t(i)] == skip)
                continue;
            const char* text = names.data() + size_t(i) * nameWidth;
            // A name that fills its whole field, 64 characters for a paper or 24 for a bin, has no
            // terminating zero, hence the bounded length.
            list->AddObject(String(text, ::strnlen(text, nameWidth)), AsObject(numbers[size_t(i)]));
        }
    };
    fill(DC_PAPERS, DC_PAPERNAMES, 64, DMPAPER_USER, paperList_.get());
    fill(DC_BINS, DC_BINNAMES, 24, DMBIN_AUTO, binList_.get());
    bin_ = -1;
    deviceReady_ = true;
}

// Returns false when the context cannot be made or reports no resolution. A failed CreateDC
// returns before anything is replaced, so the old context and icMode_ stay a matching pair.
bool TrptPrinter::UpdateContext()
{
    // Measuring always uses an information context with the current mode, so the
    // metrics follow a change at once, also in the middle of a job (whose device
    // context takes the change with its next sheet). Jobs mostly apply the mode the
    // context already has: it is kept then, with its drawing state put back to the
    // fresh one it had, as a new context would start.
    HDC made = nullptr;
    if (!ic_ || std::memcmp(&icMode_, &mode_, sizeof mode_) != 0) {
        made = ::CreateDC(nullptr, name_.c_str(), nullptr, &mode_);
        if (!made)
            return false;
    }
    canvas_->SetHandle(nullptr);
    if (made) {
        if (ic_)
            ::DeleteDC(ic_);
        ic_ = made;
        icMode_ = mode_;
    } else {
        ::RestoreDC(ic_, icFreshState_);
    }
    // RestoreDC uses up the saved state, so a new one is saved each time for the next call.
    icFreshState_ = ::SaveDC(ic_);
    // Once a job has its first sheet, drawing goes to the job's own context; the resolution and
    // metrics below still come from ic_.
    canvas_->SetHandle(printing_ && docStarted_ ? Printer()->GetHandle() : ic_);
    canvas_->Refresh();
    dpi_ = TPoint(::GetDeviceCaps(ic_, LOGPIXELSX), ::GetDeviceCaps(ic_, LOGPIXELSY));
    canvas_->SyncFont();
    return ReadMetrics();
}

// Each length is rounded to whole millimetres, and the right and bottom margins are what remains.
// At 600 dpi a width of 4960 dots gives 210, a printable width of 4760 gives 202 and an offset of
// 100 gives 4, so the right margin is 210 - 202 - 4 = 4.
bool TrptPrinter::ReadMetrics()
{
    if (dpi_.X == 0 || dpi_.Y == 0) {
        ShowErrorMessage(rptInvalidPrinter);
        return false;
    }
    auto mm = [](Integer dots, Integer dpi) { return Extended(Round(Extended(dots) / dpi * 25.4)); };
    paperHeight_ = mm(::GetDeviceCaps(ic_, PHYSICALHEIGHT), dpi_.Y);
    paperWidth_ = mm(::GetDeviceCaps(ic_, PHYSICALWIDTH), dpi_.X);
    leftMargin_ = mm(::GetDeviceCaps(ic_, PHYSICALOFFSETX), dpi_.X);
    topMargin_ = mm(::GetDeviceCaps(ic_, PHYSICALOFFSETY), dpi_.Y);
    rightMargin_ = paperWidth_ - mm(::GetDeviceCaps(ic_, HORZRES), dpi_.X) - leftMargin_;
    bottomMargin_ = paperHeight_ - mm(::GetDeviceCaps(ic_, VERTRES), dpi_.Y) - topMargin_;
    return true;
}

// A custom size must be stored after the inner call, whose ReadMetrics would otherwise overwrite
// it with the A4 size; the margins stay those measured for A4.
void TrptPrinter::SelectPaper(Integer PaperSize, TPrinterOrientation Orientation, Extended Width, Extended Height)
{
    if (PaperSize == DMPAPER_USER) {
        // The device stays on A4; the layout takes the size of its own.
        SelectPaper(DMPAPER_A4, Orientation, 0, 0);
        paperHeight_ = Height;
        paperWidth_ = Width;
    } else {
        mode_.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        mode_.dmPaperSize = SmallInt(PaperSize);
        mode_.dmOrientation = Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        if (!UpdateContext())
            return;
    }
    paper_ = PaperSize;
    orientation_ = Orientation;
}

// Call it before the StartSheet it is meant for: the first sheet opens the job with mode_, and
// later ones get it through the SetPrinter call below.
void TrptPrinter::ApplyJobSettings(Integer PaperSize, TPrinterOrientation Orientation, Extended Width,
                                   Extended Height, Integer Bin, Integer Duplex, Integer Copies)
{
    mode_.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE;
    if (Duplex != 1)
        mode_.dmFields |= DM_DUPLEX;
    if (PaperSize == DMPAPER_USER) {
        mode_.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
        const bool portrait = Orientation == poPortrait;
        // The device mode describes the sheet upright and turns it by dmOrientation, so a
        // landscape page swaps its sides: 297 x 210 gives a length of 2970 and a width of 2100, as
        // portrait 210 x 297 does.
        mode_.dmPaperLength = Tenths(portrait ? Height : Width);
        mode_.dmPaperWidth = Tenths(portrait ? Width : Height);
    } else {
        mode_.dmPaperLength = 0;
        mode_.dmPaperWidth = 0;
    }
    mode_.dmPaperSize = SmallInt(PaperSize);
    mode_.dmOrientation = Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode_.dmCopies = SmallInt(Copies);
    // bin_ holds the source taken over in ShowDriverDialog and outranks the report's bin until
    // EndJob puts it back to -1.
    if (bin_ != -1)
        Bin = bin_;
    if (Bin != DMBIN_AUTO)
        mode_.dmDefaultSource = SmallInt(Bin);
    // The values 2 and 3 are the device mode's own for vertical and horizontal. Simplex comes in
    // as 4, because 1, its number in the device mode, asks for no change here.
    if (Duplex == 2 || Duplex == 3)
        mode_.dmDuplex = SmallInt(Duplex);
    else if (Duplex == 4)
        mode_.dmDuplex = DMDUPLEX_SIMPLEX;
    if (printing_ && docStarted_)
        Printer()->SetPrinter(name_, "", "", &mode_);   // the sheets that follow
    if (!UpdateContext())
        return;
    paper_ = PaperSize;
    orientation_ = Orientation;
}

void TrptPrinter::StartJob()
{
    printing_ = true;
    docStarted_ = false;
}

void TrptPrinter::StartSheet()
{
    TPrinter* device = Printer();
    if (!docStarted_) {
        // The job begins with its first sheet, so that the sheet has the settings
        // applied after StartJob.
        if (device->IndexOfPrinter(name_) < 0)
            device->Refresh();   // the printer was installed after the list was read
        device->SetPrinter(name_, "", "", &mode_);
        device->SetTitle(title_.empty() ? String(kDefaultTitle) : title_);
        device->SetOutputFile(fileName_);
        device->BeginDoc();
        docStarted_ = true;
    } else {
        device->NewPage();
    }
    canvas_->SetHandle(device->GetHandle());
    canvas_->Refresh();
    canvas_->SyncFont();
}

void TrptPrinter::EndSheet()
{
    // The sheet is closed by the next StartSheet or by the end of the job.
}

// The flags, the bin and the canvas are reset before EndDoc, so an exception from it leaves no job
// marked as running. EndDoc is skipped when no sheet was started or the platform's job is already
// over.
void TrptPrinter::EndJob()
{
    const bool started = docStarted_;
    printing_ = false;
    docStarted_ = false;
    bin_ = -1;
    canvas_->SetHandle(ic_);
    canvas_->Refresh();
    // A failure to write or deliver the job is the caller's to report.
    TPrinter* device = Printer();
    if (started && device->GetPrinting())
        device->EndDoc();
}

// Clearing docStarted_ before EndJob makes EndJob skip EndDoc, so the aborted document is not also
// ended.
void TrptPrinter::AbortJob()
{
    TPrinter* device = Printer();
    if (docStarted_ && device->GetPrinting())
        device->Abort();
    docStarted_ = false;
    EndJob();
}

// Raw jobs leave docStarted_ false, so the canvas stays on ic_. WriteRaw and EndRawJob go on with
// the same handle_, and printing_ is set only once both the document and its page have started.
void TrptPrinter::StartRawJob()
{
    if (!handle_ && !::OpenPrinter(name_.c_str(), &handle_, nullptr))
        throw EPrinter("There is no printer named %s", {name_});
    DOC_INFO_1 info;
    const String title = title_.empty() ? String(kDefaultTitle) : title_;
    info.pDocName = title.c_str();
    info.pDatatype = "RAW";
    if (::StartDocPrinter(handle_, 1, &info) == 0 || !::StartPagePrinter(handle_))
        throw EPrinter("The printer %s did not start the document", {name_});
    printing_ = true;
}

void TrptPrinter::WriteRaw(const String& Buffer)
{
    Cardinal written = 0;
    if (!::WritePrinter(handle_, Buffer.data(), Cardinal(Buffer.size()), &written))
        throw EPrinter("Cannot write to the printer %s", {name_});
}

// The result of ending the page is kept and the document is ended even when that failed, so it is
// not left open; either failure then throws.
void TrptPrinter::EndRawJob()
{
    printing_ = false;
    const bool ok = ::EndPagePrinter(handle_);
    if (!::EndDocPrinter(handle_) || !ok)
        throw EPrinter("The print job %s could not be delivered", {title_});
}

// Needs the handle that InitDevice opened. mode_ goes in and comes out, so the dialog opens on the
// current settings, and UpdateContext then measures what came back.
void TrptPrinter::ShowDriverDialog()
{
    if (!handle_)
        return;
    if (::DocumentProperties(nullptr, handle_, name_.c_str(), &mode_, &mode_,
                             DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) > 0) {
        bin_ = mode_.dmDefaultSource;
        UpdateContext();
    }
}

// ---------------------------------------------------------------------------------------
// TrptVirtualPrinter

TrptVirtualPrinter::TrptVirtualPrinter(const String& AName, const String& APort) : TrptCustomPrinter(AName, APort) {}

// Adds the standard papers behind the custom entry the constructor made; deviceReady_ keeps a
// second selection from adding them twice.
void TrptVirtualPrinter::InitDevice()
{
    if (deviceReady_)
        return;
    dpi_ = TPoint(600, 600);
    defaultPaper_ = DMPAPER_A4;
    defaultOrientation_ = poPortrait;
    defaultPaperWidth_ = 210;
    defaultPaperHeight_ = 297;
    for (const rpt::TPaperInfo& p : rptPaperTable())
        paperList_->AddObject(p.Name, AsObject(p.Typ));
    // It starts on its A4 paper, as a device starts on its default.
    SelectPaper(DMPAPER_A4, poPortrait, 0, 0);
    bin_ = -1;
    deviceReady_ = true;
}

// A known paper ignores the given size and turns its own: A4 in landscape becomes 297 x 210. An
// unknown number becomes the custom paper, with Width and Height taken as given and not turned.
void TrptVirtualPrinter::SelectPaper(Integer PaperSize, TPrinterOrientation Orientation, Extended Width,
                                     Extended Height)
{
    Extended w = 0, h = 0;
    if (PaperSize != DMPAPER_USER && LookupPaperSize(PaperSize, w, h)) {
        Width = Orientation == poPortrait ? w : h;
        Height = Orientation == poPortrait ? h : w;
    } else {
        PaperSize = DMPAPER_USER;
    }
    orientation_ = Orientation;
    paper_ = PaperSize;
    paperWidth_ = Width;
    paperHeight_ = Height;
    leftMargin_ = topMargin_ = rightMargin_ = bottomMargin_ = 5;
}

void TrptVirtualPrinter::ApplyJobSettings(Integer PaperSize, TPrinterOrientation Orientation, Extended Width,
                                          Extended Height, Integer Bin, Integer, Integer)
{
    SelectPaper(PaperSize, Orientation, Width, Height);
    bin_ = Bin;
}

// ---------------------------------------------------------------------------------------
// TrptPrinters

TrptPrinters::TrptPrinters() : printers_(std::make_unique<TStringList>())
{
    Fill();
    if (!items_.empty()) {
        hasRealPrinters_ = true;
        // The default printer is tried first; where the system names none, or one not in the list,
        // the first printer is taken.
        SetCurrentIndex(IndexOf(GetDefaultPrinterName()));
        if (currentIndex_ == -1)
            SetCurrentIndex(0);
    } else {
        items_.push_back(std::make_unique<TrptVirtualPrinter>(GetResources()->Get("prVirtual"), ""));
        printers_->Add(items_.back()->GetName());
        hasRealPrinters_ = false;
        SetCurrentIndex(0);
    }
}

TrptPrinters::~TrptPrinters() { Clear(); }

void TrptPrinters::Clear()
{
    items_.clear();
    printers_->Clear();
    currentIndex_ = -1;
}

// The names and items_ must grow together, because an index picked from the names selects the
// printer at the same position.
void TrptPrinters::Fill()
{
    Clear();
    for (const plat::PrinterListEntry& e : plat::EnumPrinterEntries()) {
        items_.push_back(std::make_unique<TrptPrinter>(e.name, e.port));
        printers_->Add(e.name);
    }
}

TrptCustomPrinter* TrptPrinters::GetItem(Integer Index) const
{
    return Index >= 0 && Index < Count() ? items_[size_t(Index)].get() : nullptr;
}

Integer TrptPrinters::IndexOf(const String& Name) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (SameText(items_[size_t(i)]->GetName(), Name))
            return i;
    return -1;
}

String TrptPrinters::GetDefaultPrinterName() const
{
    for (const plat::PrinterListEntry& e : plat::EnumPrinterEntries())
        if (e.isDefault)
            return e.name;
    return String();
}

// A value of -1 asks for the system's default printer. The device is readied here, at selection,
// so filling the list opens no printer.
void TrptPrinters::SetCurrentIndex(Integer Value)
{
    currentIndex_ = Value == -1 ? IndexOf(GetDefaultPrinterName()) : Value;
    if (TrptCustomPrinter* p = GetItem(currentIndex_))
        p->InitDevice();
}

namespace {
TrptPrinters* gPrinters = nullptr;
}

TrptPrinters* GetPrinters()
{
    if (!gPrinters)
        gPrinters = new TrptPrinters();
    return gPrinters;
}

// The printers end with the list that owns them, so pointers to them must not be kept past this
// call; a later GetPrinters builds a new list.
void FreePrinters()
{
    delete gPrinters;
    gPrinters = nullptr;
}
