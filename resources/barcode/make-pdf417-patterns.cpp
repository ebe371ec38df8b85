// Writes pdf417-patterns.txt, the bar-space patterns of the three PDF417 codeword
// clusters, from symbols drawn by another PDF417 writer (zxing-cpp, used through its
// public interface only).
//
// Built with the tests (target make_pdf417_patterns); run from the build folder:
//   barcode/make_pdf417_patterns > ../resources/barcode/pdf417-patterns.txt
//
// How: numeric texts are drawn at every error-correction level. The codewords such a
// symbol must carry follow from the standard alone (numeric compaction, length
// descriptor, padding with 900, Reed-Solomon check codewords, row indicators), computed
// here with this library's own encoder steps. Each 17-module pattern read from the
// drawing is paired with the codeword at its place; row r uses cluster r mod 3. A pattern
// met twice must carry the same codeword, every pattern must be a valid pattern of its
// cluster, and the run ends once all 3 x 929 are known. Any disagreement stops the run
// without writing, so a wrong pairing cannot reach the file.
#include "barcode/Pdf417.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ZXVersion.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kClusterSize = 929;
constexpr int kNumericLatch = 902;
constexpr int kPad = 900;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "make-pdf417-patterns: %s\n", why.c_str());
    std::exit(1);
}

// The symbol's module rows, one string per row (the writer repeats each row's line).
std::vector<std::string> ModuleRows(const ZXing::BitMatrix& m)
{
    std::vector<std::string> rows;
    for (int y = 0; y < m.height(); ++y) {
        std::string line;
        for (int x = 0; x < m.width(); ++x) line += m.get(x, y) ? '1' : '0';
        if (rows.empty() || rows.back() != line) rows.push_back(line);
    }
    return rows;
}

// The codewords of a numeric text as the standard lays them out for Cols x Rows at Level.
std::vector<Integer> ExpectedCodewords(const std::string& digits, int cols, int rows, int level)
{
    std::vector<Integer> data{0};
    const std::vector<Integer> numeric = PDF417NumericCompaction(digits);
    data.insert(data.end(), numeric.begin(), numeric.end());
    const int k = 2 << level;
    if (static_cast<int>(data.size()) + k > cols * rows) Fail("a symbol smaller than its codewords");
    data.resize(cols * rows - k, kPad);
    data[0] = static_cast<Integer>(data.size());
    const std::vector<Integer> ec = PDF417ErrorCorrection(data, level);
    data.insert(data.end(), ec.begin(), ec.end());
    return data;
}

}  // namespace

int main()
{
    std::array<std::array<int, kClusterSize>, 3> table;
    for (auto& cluster : table) cluster.fill(-1);
    int known = 0;
    std::mt19937 random(417);
    int symbols = 0;
    while (known < 3 * kClusterSize) {
        if (++symbols > 20000) Fail("the symbols drawn did not show every pattern");
        const int level = symbols % 9;
        std::string digits(13 + random() % 400, '0');
        for (char& c : digits) c = static_cast<char>('0' + random() % 10);
        const ZXing::BitMatrix matrix =
            ZXing::MultiFormatWriter(ZXing::BarcodeFormat::PDF417).setEccLevel(level).setMargin(0).encode(digits, 0, 0);
        const std::vector<std::string> lines = ModuleRows(matrix);
        const int rows = static_cast<int>(lines.size());
        const int width = static_cast<int>(lines.front().size());
        if ((width - 69) % 17 != 0 || width < 69 + 17) Fail("a symbol of unexpected width");
        const int cols = (width - 69) / 17;
        const std::vector<Integer> codewords = ExpectedCodewords(digits, cols, rows, level);
        for (int r = 0; r < rows; ++r) {
            const std::string& line = lines[r];
            if (line.compare(0, 17, kPdf417StartPattern) != 0 || line.compare(width - 18, 18, kPdf417StopPattern) != 0)
                Fail("a row without start or stop pattern");
            for (int i = 0; i < cols + 2; ++i) {
                const std::string modules = line.substr(17 + 17 * i, 17);
                const Integer value = i == 0          ? PDF417LeftIndicator(r, rows, cols, level)
                                      : i == cols + 1 ? PDF417RightIndicator(r, rows, cols, level)
                                                      : codewords[r * cols + i - 1];
                if (PDF417PatternCluster(modules) != 3 * (r % 3))
                    Fail("pattern " + modules + " is not of cluster " + std::to_string(3 * (r % 3)));
                const int stored = static_cast<int>(std::stoul(modules.substr(1), nullptr, 2));
                int& entry = table[r % 3][value];
                if (entry == -1) {
                    entry = stored;
                    ++known;
                } else if (entry != stored) {
                    Fail("codeword " + std::to_string(value) + " drawn with two patterns");
                }
            }
        }
    }
    for (const auto& cluster : table) {
        std::vector<bool> seen(1 << 16);
        for (int stored : cluster) {
            if (seen[stored]) Fail("two codewords of one cluster share a pattern");
            seen[stored] = true;
        }
    }

    std::printf("# PDF417 codeword patterns: clusters 0, 3 and 6 of 929 codewords each, in codeword\n"
                "# order. Each entry holds modules 2 to 17 of the 17-module pattern (hexadecimal, most\n"
                "# significant bit first); module 1 is always a bar.\n"
                "# Written by make-pdf417-patterns.cpp (beside this file) from %d symbols drawn by\n"
                "# zxing-cpp %d.%d; do not edit by hand.\n",
                symbols, ZXING_VERSION_MAJOR, ZXING_VERSION_MINOR);
    for (int c = 0; c < 3; ++c) {
        std::printf("# cluster %d\n", 3 * c);
        for (int v = 0; v < kClusterSize; ++v)
            std::printf("%04x%c", table[c][v], v % 16 == 15 || v == kClusterSize - 1 ? '\n' : ' ');
    }
    return 0;
}
