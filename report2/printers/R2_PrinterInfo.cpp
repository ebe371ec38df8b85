// The printer list and each printer's papers and bins, with the driver's answers brought
// into one shape.
#include "report2/printers/R2_Printer.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/devices/Threads.h"
#include "report2/R2_utils.h"

#include <cstring>
#include <mutex>

namespace {

constexpr Integer CustomSizeText = 47482;
constexpr Integer DefaultPrinterText = 47007;
constexpr Integer VirtualPrinterText = 47495;
constexpr Integer DefaultBinText = 47435;
constexpr Integer VirtualPrinterIndex = 1;

using Guard = std::lock_guard<TCriticalSection>;

// The bytes of one capability list of the driver (count × item size): its count, then
// its items; empty when the driver answers no count or fails.
std::vector<char> Capability(const TR2PrinterInfo& info, Integer query, size_t itemSize)
{
    const Integer count = DeviceCapabilities(info.Device.c_str(), info.Port.c_str(), query, nullptr, nullptr);
    if (count < 1)
        return {};
    std::vector<char> buffer(size_t(count) * itemSize + 1, 0);
    if (DeviceCapabilities(info.Device.c_str(), info.Port.c_str(), query, buffer.data(), nullptr) < 1)
        return {};
    buffer.pop_back();
    return buffer;
}

// Names of a fixed width, each ending at its first zero byte or at the width.
void AddNames(TStringList& list, const std::vector<char>& names, size_t width)
{
    for (size_t at = 0; at + width <= names.size(); at += width) {
        size_t length = 0;
        while (length < width && names[at + length] != 0)
            ++length;
        list.Add(String(names.data() + at, length));
    }
}

void AddWords(TStringList& list, const std::vector<char>& bytes)
{
    for (size_t at = 0; at + sizeof(Word) <= bytes.size(); at += sizeof(Word)) {
        Word number;
        std::memcpy(&number, bytes.data() + at, sizeof number);
        list.Add(IntToStr(number));
    }
}

void DeleteFrom(TStringList& list, Integer count)
{
    while (list.Count() > count)
        list.Delete(list.Count() - 1);
}

}  // namespace

// ---- one printer ------------------------------------------------------------------------

TR2PrinterInfo::TR2PrinterInfo(const String& Driver_, const String& Port_, const String& Device_)
    : Driver(Driver_), Device(Device_), Port(Port_), PaperNames(std::make_unique<TStringList>()),
      BinNames(std::make_unique<TStringList>()), BinNumbers(std::make_unique<TStringList>()),
      PaperWidths(std::make_unique<TStringList>()), PaperHeights(std::make_unique<TStringList>()),
      PaperNumbers(std::make_unique<TStringList>()), Lock(std::make_unique<TCriticalSection>())
{
}

TR2PrinterInfo::~TR2PrinterInfo() = default;

void TR2PrinterInfo::LoadPapers(bool Virtual)
{
    Guard guard(*Lock);
    if (PapersLoaded)
        return;
    for (TStringList* list : {PaperNames.get(), BinNames.get(), BinNumbers.get(), PaperWidths.get(),
                              PaperHeights.get(), PaperNumbers.get()})
        list->Clear();
    if (Virtual) {
        for (const TPaperInfo& paper : R2PaperTable()) {
            PaperNumbers->Add(IntToStr(paper.Typ));
            PaperNames->Add(paper.Name);
            PaperWidths->Add(IntToStr(paper.X));
            PaperHeights->Add(IntToStr(paper.Y));
        }
    } else {
        LoadDriverLists();
    }
    Normalize();
    PapersLoaded = true;
}

void TR2PrinterInfo::LoadDriverLists()
{
    constexpr size_t PaperNameSize = 64, BinNameSize = 24;
    AddNames(*PaperNames, Capability(*this, DC_PAPERNAMES, PaperNameSize), PaperNameSize);
    AddWords(*PaperNumbers, Capability(*this, DC_PAPERS, sizeof(Word)));
    const std::vector<char> sizes = Capability(*this, DC_PAPERSIZE, sizeof(TPoint));
    for (size_t at = 0; at + sizeof(TPoint) <= sizes.size(); at += sizeof(TPoint)) {
        TPoint size;
        std::memcpy(&size, sizes.data() + at, sizeof size);
        PaperWidths->Add(IntToStr(size.X));
        PaperHeights->Add(IntToStr(size.Y));
    }
    AddNames(*BinNames, Capability(*this, DC_BINNAMES, BinNameSize), BinNameSize);
    AddWords(*BinNumbers, Capability(*this, DC_BINS, sizeof(Word)));
}

void TR2PrinterInfo::Normalize()
{
    const Integer numbers = PaperNumbers->Count();
    // As many names as numbers: surplus names go, missing ones are made from the numbers.
    if (PaperNames->Count() > numbers) {
        DeleteFrom(*PaperNames, numbers);
    } else if (PaperNames->Count() < numbers) {
        PaperNames->Clear();
        for (Integer i = 0; i < numbers; ++i) {
            const Integer number = StrToInt((*PaperNumbers)[i]);
            String name = StandardPaperName(number);
            if (name == "Unknown")
                name = i < PaperWidths->Count() ? CustomPaperSizeName(StrToInt((*PaperWidths)[i]),
                                                                     StrToInt((*PaperHeights)[i]))
                                                : "Unknown: " + IntToStr(number);
            PaperNames->Add(name);
        }
    }
    // A size for every paper: the standard one of its number where the driver listed none
    // or listed 0, each list for itself (a standard paper a driver reports as 0 x 0 keeps
    // its place). Sizes past the last number belong to no paper. (Done before the custom
    // paper may be appended, so that the lists stay in step.)
    DeleteFrom(*PaperWidths, numbers);
    DeleteFrom(*PaperHeights, numbers);
    for (Integer i = 0; i < numbers; ++i) {
        Integer standard[2];
        StandardPaperSize(StrToInt((*PaperNumbers)[i]), standard[0], standard[1]);
        TStringList* const sizes[2] = {PaperWidths.get(), PaperHeights.get()};
        for (Integer k = 0; k < 2; ++k) {
            if (i >= sizes[k]->Count())
                sizes[k]->Add(IntToStr(standard[k]));
            else if ((*sizes[k])[i] == "0")
                sizes[k]->Put(i, IntToStr(standard[k]));
        }
    }

    // The custom paper: number 256, else the first paper whose name says so.
    const String customName = LibraryText(CustomSizeText);
    Integer custom = PaperNumbers->IndexOf(IntToStr(R2CustomPaper));
    for (Integer i = 0; custom < 0 && i < PaperNames->Count(); ++i) {
        const String upper = AnsiUpperCase((*PaperNames)[i]);
        if (Pos("CUSTOM", upper) > 0 || Pos("USER", upper) > 0)
            custom = i;
    }
    if (custom >= 0) {
        PaperNames->Put(custom, customName);
    } else {
        PaperNames->Add(customName);
        PaperNumbers->Add(IntToStr(R2CustomPaper));
        PaperWidths->Add("0");
        PaperHeights->Add("0");
    }

    // Papers without a size go, except the custom paper.
    TStringList* const papers[] = {PaperNames.get(), PaperNumbers.get(), PaperWidths.get(), PaperHeights.get()};
    for (Integer i = PaperNumbers->Count() - 1; i >= 0; --i)
        if (((*PaperWidths)[i] == "0" || (*PaperHeights)[i] == "0") && (*PaperNames)[i] != customName)
            for (TStringList* list : papers)
                list->Delete(i);

    // The custom paper last, the extra papers just before it.
    const Integer last = PaperNames->Count() - 1;
    const Integer at = PaperNames->IndexOf(customName);
    for (TStringList* list : papers)
        list->Move(at, last);
    FirstExtraPaperIndex = last;
    for (const TPaperInfo& extra : R2ExtraPapers()) {
        const Integer at = PaperNumbers->Count() - 1;
        PaperNames->Insert(at, extra.Name);
        PaperNumbers->Insert(at, IntToStr(extra.Typ));
        PaperWidths->Insert(at, IntToStr(extra.X));
        PaperHeights->Insert(at, IntToStr(extra.Y));
    }

    // Bins: names and numbers in step, with the default bin among them.
    const Integer bins = Min(BinNames->Count(), BinNumbers->Count());
    DeleteFrom(*BinNames, bins);
    DeleteFrom(*BinNumbers, bins);
    const String defaultBin = LibraryText(DefaultBinText);
    if (BinNames->IndexOf(defaultBin) < 0) {
        BinNames->Insert(0, defaultBin);
        BinNumbers->Insert(0, IntToStr(R2DefaultBin));
    }
}

Integer TR2PrinterInfo::PaperCount()
{
    Guard guard(*Lock);
    return PaperNumbers->Count();
}

Integer TR2PrinterInfo::PaperNumber(Integer Index)
{
    Guard guard(*Lock);
    return StrToInt((*PaperNumbers)[Index]);
}

Integer TR2PrinterInfo::PaperWidth(Integer Index)
{
    Guard guard(*Lock);
    return StrToInt((*PaperWidths)[Index]);
}

Integer TR2PrinterInfo::PaperHeight(Integer Index)
{
    Guard guard(*Lock);
    return StrToInt((*PaperHeights)[Index]);
}

void TR2PrinterInfo::SetPaperWidth(Integer Index, Integer Value)
{
    Guard guard(*Lock);
    PaperWidths->Put(Index, IntToStr(Value));
}

void TR2PrinterInfo::SetPaperHeight(Integer Index, Integer Value)
{
    Guard guard(*Lock);
    PaperHeights->Put(Index, IntToStr(Value));
}

Integer TR2PrinterInfo::PaperIndex(Integer Number)
{
    Guard guard(*Lock);
    const Integer index = PaperNumbers->IndexOf(IntToStr(Number));
    return index >= 0 ? index : PaperNumbers->Count() - 1;
}

Integer TR2PrinterInfo::CustomPaperNumber()
{
    Guard guard(*Lock);
    return PaperNumbers->Count() > 0 ? StrToInt((*PaperNumbers)[PaperNumbers->Count() - 1]) : R2CustomPaper;
}

// ---- the printer list -------------------------------------------------------------------

TR2PrinterList::TR2PrinterList()
    : printers_(std::make_unique<TStringList>(true)), lock_(std::make_unique<TCriticalSection>())
{
    Build();
}

TR2PrinterList::~TR2PrinterList() = default;

void TR2PrinterList::Build()
{
    Guard guard(*lock_);
    Clear();
    String defaultName;
    for (const plat::PrinterListEntry& entry : plat::EnumPrinterEntries()) {
        printers_->AddObject(entry.name, new TR2PrinterInfo(entry.driver, entry.port, entry.name));
        if (entry.isDefault)
            defaultName = entry.name;
    }
    for (auto [index, text] : {std::pair{0, DefaultPrinterText}, std::pair{1, VirtualPrinterText}}) {
        const String name = LibraryText(text);
        printers_->InsertObject(index, name, new TR2PrinterInfo(String(), String(), name));
    }
    DefaultIndex = VirtualPrinterIndex;
    for (Integer i = 0; !defaultName.empty() && i < printers_->Count(); ++i)
        if (static_cast<TR2PrinterInfo*>(printers_->GetObjects(i))->Device == defaultName) {
            DefaultIndex = i;
            break;
        }
}

Integer TR2PrinterList::Count()
{
    Guard guard(*lock_);
    return printers_->Count();
}

TR2PrinterInfo* TR2PrinterList::GetPrinterInfo(Integer Index)
{
    Guard guard(*lock_);
    if (Index == 0)
        Index = DefaultIndex;
    if (Index < 0 || Index >= printers_->Count())
        return nullptr;
    auto* info = static_cast<TR2PrinterInfo*>(printers_->GetObjects(Index));
    info->LoadPapers(Index == VirtualPrinterIndex);
    return info;
}

String TR2PrinterList::GetPrinterName(Integer Index)
{
    Guard guard(*lock_);
    return Index >= 0 && Index < printers_->Count() ? (*printers_)[Index] : String();
}

void TR2PrinterList::Clear()
{
    Guard guard(*lock_);
    printers_->Clear();
}

namespace {

std::mutex gListMutex;
std::unique_ptr<TR2PrinterList> gPrinterList;

}  // namespace

TR2PrinterList* GetPrinterList()
{
    std::lock_guard lock(gListMutex);
    if (!gPrinterList)
        gPrinterList = std::make_unique<TR2PrinterList>();
    return gPrinterList.get();
}

void FreePrinterList()
{
    // The default report printer points into the list: it goes too, and is made again
    // from the new list on its next use.
    FreeDefaultReportPrinter();
    std::lock_guard lock(gListMutex);
    gPrinterList.reset();
}
