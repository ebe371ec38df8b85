#include "barcode/Pdf417.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <tuple>

namespace {

using Cw = std::vector<Integer>;

struct TextCase {
    const char* text;
    Cw codewords;
};

// Worked by hand: values per sub-mode, latches 27/28/25, shift 29, odd count padded with 29.
class Pdf417TextCompaction : public testing::TestWithParam<TextCase> {};

TEST_P(Pdf417TextCompaction, GivesTheHandWorkedCodewords)
{
    EXPECT_EQ(PDF417TextCompaction(GetParam().text), GetParam().codewords) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    SubModes, Pdf417TextCompaction,
    testing::Values(TextCase{"", {}}, TextCase{"A", {29}}, TextCase{"ABC", {1, 89}},
                    TextCase{"PDF417", {453, 178, 121, 239}},
                    TextCase{"a", {810}},               // latch lower
                    TextCase{"Ab", {27, 59}},           // upper -> lower latch
                    TextCase{"aB", {810, 811}},         // one-character shift to upper
                    TextCase{"aBC", {810, 868, 32}},    // two uppers: latch via mixed
                    TextCase{"a b", {810, 781}},        // space stays in lower
                    TextCase{"A\tB", {28, 388, 59}},   // tab in mixed, back to upper
                    TextCase{"1A", {841, 840}}, TextCase{"1a", {841, 810}},
                    TextCase{"1;", {841, 870}},         // shift to punctuation from mixed
                    TextCase{"A;", {29, 29}},           // shift: next is not punctuation
                    TextCase{";A", {870, 29}},
                    TextCase{"A;<", {28, 750, 59}},     // latch punctuation through mixed
                    TextCase{";<A", {865, 1, 870}},     // punctuation -> upper
                    TextCase{";<a", {865, 1, 897, 29}}, // punctuation -> lower
                    TextCase{";<1", {865, 1, 898, 59}}, // punctuation -> mixed
                    TextCase{"\n", {885}}));            // line feed exists only in punctuation

TEST(Pdf417Compaction, BytesNumbersAndHex)
{
    EXPECT_EQ(PDF417ByteCompaction("ABCDEFG"), (Cw{901, 109, 326, 368, 127, 330, 71}));
    EXPECT_EQ(PDF417ByteCompaction("ABCDEF"), (Cw{924, 109, 326, 368, 127, 330}));
    EXPECT_EQ(PDF417ByteCompaction("\xFF"), (Cw{901, 255}));
    EXPECT_EQ(PDF417ByteCompaction(String("\0\0\0\0\0\0", 6)), (Cw{924, 0, 0, 0, 0, 0}));

    EXPECT_EQ(PDF417NumericCompaction("123"), (Cw{902, 1, 223}));
    EXPECT_EQ(PDF417NumericCompaction("000"), (Cw{902, 1, 100}));  // leading zeros kept
    EXPECT_EQ(PDF417NumericCompaction("12345678901234567890123456789012345678901234"),
              (Cw{902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 12, 434}));
    // 45 digits: a full group of 44, then "1" + "5" = 15.
    const Cw two = PDF417NumericCompaction(String(44, '9') + "5");
    EXPECT_EQ(two, (Cw{902, 874, 223, 532, 264, 888, 236, 358, 185, 93, 795, 72, 289, 146, 822, 199, 15}));

    EXPECT_EQ(PDF417HexToBytes("A5"), "\xA5");
    EXPECT_EQ(PDF417HexToBytes("5"), String("\x05"));
    EXPECT_EQ(PDF417HexToBytes("abc"), String("\x0A\xBC"));
}

TEST(Pdf417ErrorCorrection, KnownCoefficientsAndCodewords)
{
    EXPECT_EQ(PDF417ECCoefficients(0), (Cw{27, 917}));
    EXPECT_EQ(PDF417ECCoefficients(1), (Cw{522, 568, 723, 809}));
    EXPECT_EQ(PDF417ECCoefficients(8).size(), 512u);
    // "PDF417" at level 1.
    EXPECT_EQ(PDF417ErrorCorrection({5, 453, 178, 121, 239}, 1), (Cw{452, 327, 657, 619}));
}

// Every codeword sequence with its error correction is a multiple of the generator: it
// vanishes at 3^1 .. 3^k.
TEST(Pdf417ErrorCorrection, CodewordPolynomialHasTheGeneratorRoots)
{
    const Cw data{12, 900, 0, 928, 17, 300, 455, 1};
    for (Integer level = 0; level <= 8; ++level) {
        Cw all = data;
        const Cw ec = PDF417ErrorCorrection(data, level);
        ASSERT_EQ(ec.size(), size_t(2) << level);
        all.insert(all.end(), ec.begin(), ec.end());
        Integer root = 1;
        for (size_t i = 1; i <= ec.size(); ++i) {
            root = root * 3 % 929;
            Integer value = 0;
            for (Integer c : all) value = (value * root + c) % 929;
            EXPECT_EQ(value, 0) << "level " << level << " root 3^" << i;
        }
    }
}

TEST(Pdf417Symbol, SizeLengthDescriptorAndPadding)
{
    // "A": b = 2, level 2 (8 check codewords), 10 columns; one row would be too few, so
    // the data is padded to the three-row minimum.
    TPdf417Symbol s = EncodePDF417("A", 10, 0, bkPDF417Alphanumeric, bkPDF417AutoEC);
    EXPECT_EQ(std::tie(s.Cols, s.Rows, s.Level), std::make_tuple(10, 3, 2));
    ASSERT_EQ(s.Codewords.size(), 30u);
    EXPECT_EQ(s.Codewords[0], 22);
    EXPECT_EQ(s.Codewords[1], 29);
    for (int i = 2; i < 22; ++i) EXPECT_EQ(s.Codewords[i], 900) << i;
    const Cw data(s.Codewords.begin(), s.Codewords.begin() + 22);
    EXPECT_EQ(Cw(s.Codewords.begin() + 22, s.Codewords.end()), PDF417ErrorCorrection(data, 2));

    struct SizeCase { Integer cols, rows; Integer wantCols, wantRows; };
    for (const SizeCase& c : {SizeCase{0, 0, 20, 3}, SizeCase{-1, -4, 20, 3}, SizeCase{0, 5, 2, 5},
                              SizeCase{0, 1, 4, 3}, SizeCase{0, 200, 1, 90}, SizeCase{40, 0, 30, 3},
                              SizeCase{3, 7, 3, 4}}) {
        s = EncodePDF417("A", c.cols, c.rows, bkPDF417Alphanumeric, bkPDF417AutoEC);
        EXPECT_EQ(std::tie(s.Cols, s.Rows), std::tie(c.wantCols, c.wantRows)) << c.cols << "x" << c.rows;
        EXPECT_EQ(s.Codewords.size(), size_t(s.Cols * s.Rows));
        EXPECT_EQ(s.Codewords[0], s.Cols * s.Rows - 8);
    }

    // Automatic level by data size; an explicit level is kept.
    struct LevelCase { size_t bytes; Integer level; };
    for (const LevelCase& c : {LevelCase{42, 2}, LevelCase{48, 3}, LevelCase{200, 4}, LevelCase{400, 5},
                               LevelCase{1033, 5}}) {
        // 16 columns: 1033 bytes (863 data codewords + 64) fill exactly 928 codewords.
        s = EncodePDF417(String(c.bytes, 'x'), 16, 0, bkPDF417Binary, bkPDF417AutoEC);
        EXPECT_EQ(s.Level, c.level) << c.bytes;
    }
    // One byte more chooses level 6, whose 128 check codewords no longer fit.
    EXPECT_THROW(EncodePDF417(String(1034, 'x'), 16, 0, bkPDF417Binary, bkPDF417AutoEC), EPdf417Error);
    EXPECT_EQ(EncodePDF417("A", 10, 0, bkPDF417Alphanumeric, bkPDF417Error0).Level, 0);
    EXPECT_EQ(EncodePDF417("A", 10, 0, bkPDF417Alphanumeric, bkPDF417Error8).Codewords.size(), 520u);
}

TEST(Pdf417Symbol, RowIndicatorsAndWidth)
{
    // 3 columns, 7 rows, level 1 ("A": 2 data + 4 check, padded to 21).
    const TPdf417Symbol s = EncodePDF417("A", 0, 7, bkPDF417Alphanumeric, bkPDF417Error1);
    ASSERT_EQ(std::tie(s.Cols, s.Rows), std::make_tuple(1, 7));
    const Integer expected[7][2] = {{2, 0}, {3, 2}, {0, 3}, {32, 30}, {33, 32}, {30, 33}, {62, 60}};
    ASSERT_EQ(s.RowCodewords.size(), 7u);
    for (int r = 0; r < 7; ++r) {
        const Cw& row = s.RowCodewords[r];
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row.front(), expected[r][0]) << r;
        EXPECT_EQ(row[1], s.Codewords[r]) << r;
        EXPECT_EQ(row.back(), expected[r][1]) << r;
    }
    EXPECT_EQ(PDF417SymbolWidth("A", 10, 0, false, bkPDF417Alphanumeric, bkPDF417AutoEC), 239);
    EXPECT_EQ(PDF417SymbolWidth("A", 10, 0, true, bkPDF417Alphanumeric, bkPDF417AutoEC), 205);
}

TEST(Pdf417Symbol, RejectsBadCharactersAndOverfullTexts)
{
    struct BadCase { const char* text; bkPDF417Mode mode; const char* message; };
    for (const BadCase& c : {BadCase{"AB\x01", bkPDF417Alphanumeric, "Bad char in PDF417, position 3, char : \x01"},
                             BadCase{"12a", bkPDF417Numeric, "Bad char in PDF417, position 3, char : a"},
                             BadCase{"0G", bkPDF417BinaryHex, "Bad char in PDF417, position 2, char : G"},
                             BadCase{"\xB0\xA1", bkPDF417Alphanumeric, "Bad char in PDF417, position 1, char : \xB0"}}) {
        try {
            EncodePDF417(c.text, 10, 0, c.mode, bkPDF417AutoEC);
            ADD_FAILURE() << c.text;
        } catch (const EPdf417Error& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_NO_THROW(EncodePDF417("\x01\xB0", 10, 0, bkPDF417Binary, bkPDF417AutoEC));
    EXPECT_NO_THROW(EncodePDF417("A\t\r\n~", 10, 0, bkPDF417Alphanumeric, bkPDF417AutoEC));

    // More codewords than a symbol holds, or than the rows allow at the asked width.
    EXPECT_THROW(EncodePDF417(String(1100, 'x'), 0, 0, bkPDF417Binary, bkPDF417AutoEC), EPdf417Error);
    EXPECT_THROW(EncodePDF417(String(500, 'x'), 30, 0, bkPDF417Binary, bkPDF417Error8), EPdf417Error);
    EXPECT_THROW(EncodePDF417(String(100, 'x'), 1, 0, bkPDF417Binary, bkPDF417AutoEC), EPdf417Error);
    EXPECT_THROW(EncodePDF417(String(2000, '7'), 0, 3, bkPDF417Numeric, bkPDF417AutoEC), EPdf417Error);
    EXPECT_NO_THROW(EncodePDF417(String(100, 'x'), 2, 0, bkPDF417Binary, bkPDF417AutoEC));
}

}  // namespace

namespace {

TEST(Pdf417Patterns, StoredBitsAndClusters)
{
    EXPECT_EQ(PDF417PatternString(0xD5C0), "11101010111000000");
    EXPECT_EQ(PDF417PatternString(0x0000), "10000000000000000");
    struct ClusterCase { const char* modules; Integer cluster; };
    for (const ClusterCase& c : {ClusterCase{"11101010111000000", 0},   // bars 3 1 1 3
                                 ClusterCase{"11110001000100010", 3},   // bars 4 1 1 1
                                 ClusterCase{"11111101011010000", 6},   // bars 6 1 2 1
                                 ClusterCase{"11000100010001000", -1},  // bars 2 1 1 1: cluster 1
                                 ClusterCase{"11111111010101000", -1},  // start pattern: an 8-wide bar
                                 ClusterCase{"11111111111111111", -1},
                                 ClusterCase{"1110101011100000", -1},   // 16 modules
                                 ClusterCase{"11101010111000001", -1},  // ends with a bar
                                 ClusterCase{"1110101011100000x", -1}}) {
        EXPECT_EQ(PDF417PatternCluster(c.modules), c.cluster) << c.modules;
    }
}

}  // namespace

namespace {

// Each cluster holds 929 distinct patterns of four bars and four spaces, 1 to 6 modules
// each and 17 in all, whose bar-space sum puts them in the cluster they are stored for.
TEST(Pdf417Patterns, ClusterTablesHaveThePatternStructure)
{
    for (Integer cluster = 0; cluster < 3; ++cluster) {
        std::set<String> seen;
        for (Integer codeword = 0; codeword < 929; ++codeword) {
            const String modules = PDF417CodewordPattern(codeword, cluster);
            ASSERT_EQ(PDF417PatternCluster(modules), 3 * cluster) << codeword << ": " << modules;
            EXPECT_TRUE(seen.insert(modules).second) << "cluster " << 3 * cluster << " repeats " << modules;
        }
    }
    // The standard's first entry of cluster 0: bar-space widths 3 1 1 1 1 1 3 6.
    EXPECT_EQ(PDF417CodewordPattern(0, 0), "11101010111000000");
    EXPECT_THROW(PDF417CodewordPattern(929, 0), std::out_of_range);
}

// The codeword (and its cluster number) a 17-module pattern stands for, looked up in all
// three tables.
std::pair<Integer, Integer> Lookup(const String& modules)
{
    for (Integer cluster = 0; cluster < 3; ++cluster)
        for (Integer codeword = 0; codeword < 929; ++codeword)
            if (PDF417CodewordPattern(codeword, cluster) == modules) return {codeword, 3 * cluster};
    return {-1, -1};
}

TEST(Pdf417Symbol, ModuleRowsCarryTheRowCodewordsInTheirCluster)
{
    struct RowCase { Integer cols, rows; bkPDF417ErrorCorrection level; bool truncated; };
    for (const RowCase& c : {RowCase{3, 0, bkPDF417Error1, false}, RowCase{3, 0, bkPDF417Error1, true},
                             RowCase{0, 7, bkPDF417Error3, false}, RowCase{1, 0, bkPDF417Error0, true}}) {
        const TPdf417Symbol symbol = EncodePDF417("Till 7, row test", c.cols, c.rows, bkPDF417Alphanumeric, c.level);
        const std::vector<String> rows = PDF417ModuleRows(symbol, c.truncated);
        ASSERT_EQ(rows.size(), size_t(symbol.Rows));
        const size_t width = 17 * symbol.Cols + (c.truncated ? 35 : 69);
        for (Integer r = 0; r < symbol.Rows; ++r) {
            const String& row = rows[r];
            ASSERT_EQ(row.size(), width) << "row " << r;
            EXPECT_EQ(row.substr(0, 17), "11111111010101000") << "row " << r;
            EXPECT_EQ(row.substr(17 + 17 * (symbol.Cols + (c.truncated ? 1 : 2))),
                      c.truncated ? "1" : "111111101000101001")
                << "row " << r;
            // Left indicator, data and (unless truncated) right indicator, each of the
            // row's cluster.
            const size_t patterns = symbol.RowCodewords[r].size() - (c.truncated ? 1 : 0);
            for (size_t i = 0; i < patterns; ++i) {
                const auto [codeword, cluster] = Lookup(row.substr(17 + 17 * i, 17));
                EXPECT_EQ(cluster, 3 * (r % 3)) << "row " << r << " pattern " << i;
                EXPECT_EQ(codeword, symbol.RowCodewords[r][i]) << "row " << r << " pattern " << i;
            }
        }
        EXPECT_EQ(Integer(width), PDF417SymbolWidth("Till 7, row test", c.cols, c.rows, c.truncated,
                                                    bkPDF417Alphanumeric, c.level));
    }
}

}  // namespace
