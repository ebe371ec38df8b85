// The printer layer's paper tables.
#include "report2/printers/R2_Printer.h"

#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "report2/R2_utils.h"

namespace {

// Keeps the built-in and the extra papers in two lists made on first use, their names empty until
// LoadPaperNames fills them. Lookups by number search the built-in list alone, so extra paper 800
// gets the name "Unknown" and the size 0 x 0.
constexpr Integer FirstPaperText = 47008;
constexpr Integer FirstExtraPaperText = 47490;
constexpr Integer CustomSizeText = 47482;

std::vector<TPaperInfo>& Table()
{
    static std::vector<TPaperInfo> table = [] {
        std::vector<TPaperInfo> papers;
        for (const plat::PaperInfo& paper : plat::StandardPapers())
            papers.push_back({paper.number, String(), paper.width, paper.height});
        papers.push_back({R2CustomPaper, String(), 0, 0});
        return papers;
    }();
    return table;
}

std::vector<TPaperInfo>& Extras()
{
    static std::vector<TPaperInfo> extras = {
        {800, String(), 1840, 2600}, {801, String(), 1300, 1840}, {802, String(), 1400, 2030},
        {803, String(), 3778, 2794}, {804, String(), 2159, 2794},
    };
    return extras;
}

const TPaperInfo* Find(Integer Number)
{
    for (const TPaperInfo& paper : Table())
        if (paper.Typ == Number)
            return &paper;
    return nullptr;
}

}  // namespace

const std::vector<TPaperInfo>& R2PaperTable() { return Table(); }

const std::vector<TPaperInfo>& R2ExtraPapers() { return Extras(); }

String StandardPaperName(Integer Number)
{
    // This name is read from the library on each call, so unlike the others it does not depend on
    // LoadPaperNames having run.
    if (Number == R2CustomPaper)
        return LibraryText(CustomSizeText);
    const TPaperInfo* paper = Find(Number);
    return paper ? paper->Name : String("Unknown");
}

void StandardPaperSize(Integer Number, Integer& Width, Integer& Height)
{
    const TPaperInfo* paper = Find(Number);
    Width = paper ? paper->X : 0;
    Height = paper ? paper->Y : 0;
}

String CustomPaperSizeName(Integer Width, Integer Height)
{
    // Integer division drops parts of a millimetre: 2159 x 2794 gives "215 x 279 mm".
    return IntToStr(Width / 10) + " x " + IntToStr(Height / 10) + " mm";
}

void LoadPaperNames()
{
    // Texts go by position, not by paper number: the first paper takes 47008, the second 47009.
    // Reordering a list would shift the names.
    Integer text = FirstPaperText;
    for (TPaperInfo& paper : Table())
        paper.Name = LibraryText(text++);
    text = FirstExtraPaperText;
    for (TPaperInfo& paper : Extras())
        paper.Name = LibraryText(text++);
}
