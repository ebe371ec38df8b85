// The PDF417 codeword patterns, kept as data (resources/barcode/pdf417-patterns.txt,
// compiled in), and the module rows of a symbol drawn from them.
#include "barcode/Pdf417.h"

#include "platform/core/Embedded.h"

#include <charconv>
#include <span>
#include <string_view>

// Generated from resources/barcode by the build (talo_embed).
std::span<const plat::EmbeddedFile> BarcodeDataFiles();

namespace {

// The table file: lines beginning with '#' are comments; the rest hold the 3 x 929
// entries as hexadecimal numbers separated by blanks, cluster by cluster.
TPdf417CodewordTable LoadCodewordTable()
{
    const plat::EmbeddedFile* file = plat::FindEmbedded(BarcodeDataFiles(), "pdf417-patterns.txt");
    if (!file) throw Exception("The PDF417 codeword patterns are missing from the program");
    TPdf417CodewordTable table{};
    size_t count = 0;
    std::string_view text = file->Text();
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.starts_with('#')) continue;
        while (!line.empty()) {
            const size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string_view::npos) break;
            line.remove_prefix(start);
            unsigned value = 0;
            const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value, 16);
            if (error != std::errc() || value > 0xFFFF || count >= 3 * 929)
                throw Exception("The PDF417 codeword patterns are damaged");
            table[count / 929][count % 929] = static_cast<Word>(value);
            ++count;
            line.remove_prefix(static_cast<size_t>(next - line.data()));
        }
    }
    if (count != 3 * 929) throw Exception("The PDF417 codeword patterns are incomplete");
    return table;
}

}  // namespace

const TPdf417CodewordTable& PDF417CodewordTable()
{
    static const TPdf417CodewordTable table = LoadCodewordTable();
    return table;
}

String PDF417CodewordPattern(Integer Codeword, Integer Cluster)
{
    return PDF417PatternString(PDF417CodewordTable().at(Cluster).at(Codeword));
}

std::vector<String> PDF417ModuleRows(const TPdf417Symbol& Symbol, Boolean Truncated)
{
    std::vector<String> rows;
    for (size_t r = 0; r < Symbol.RowCodewords.size(); ++r) {
        const std::vector<Integer>& codewords = Symbol.RowCodewords[r];
        const Integer cluster = static_cast<Integer>(r % 3);
        // A truncated row keeps the left indicator and the data; one bar ends it.
        const size_t drawn = Truncated ? codewords.size() - 1 : codewords.size();
        String row = kPdf417StartPattern;
        for (size_t i = 0; i < drawn; ++i) row += PDF417CodewordPattern(codewords[i], cluster);
        row += Truncated ? "1" : kPdf417StopPattern;
        rows.push_back(std::move(row));
    }
    return rows;
}
