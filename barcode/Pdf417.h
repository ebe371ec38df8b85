// PDF417 stacked symbol: codeword generation (text, byte and numeric compaction, the
// symbol length descriptor, padding and Reed-Solomon error correction), the symbol's
// size, the row layout (row indicators and data codewords per row) and the module rows
// drawn from the codeword patterns of the three clusters.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

#include <array>
#include <vector>

enum bkPDF417Mode : Byte {
    bkPDF417Alphanumeric, bkPDF417Binary, bkPDF417BinaryHex, bkPDF417Numeric, bkPDF417AutoCode
};

enum bkPDF417ErrorCorrection : Byte {
    bkPDF417AutoEC, bkPDF417Error0, bkPDF417Error1, bkPDF417Error2, bkPDF417Error3,
    bkPDF417Error4, bkPDF417Error5, bkPDF417Error6, bkPDF417Error7, bkPDF417Error8
};

// A character the compaction mode does not accept, or a text too large for one symbol.
TALO_EXCEPTION(EPdf417Error, Exception, "");

// Limits of a PDF417 symbol.
constexpr Integer kPdf417MinRows = 3;
constexpr Integer kPdf417MaxRows = 90;
constexpr Integer kPdf417MaxCols = 30;
constexpr Integer kPdf417MaxCodewords = 928;  // data (with length descriptor) + error correction

// Start and stop patterns ('1' bar module, '0' space module).
extern const char* const kPdf417StartPattern;
extern const char* const kPdf417StopPattern;

struct TPdf417Symbol {
    Integer Cols = 0;   // data columns
    Integer Rows = 0;
    Integer Level = 0;  // error-correction level 0..8
    // Length descriptor, data, padding, then the error-correction codewords.
    std::vector<Integer> Codewords;
    // Per row: left indicator, the row's Cols codewords, right indicator. Row r is drawn
    // with cluster r mod 3.
    std::vector<std::vector<Integer>> RowCodewords;
};

// The 1-based position of the first character Mode does not accept; 0 when it takes them all.
Integer PDF417RejectedPosition(const String& Text, bkPDF417Mode Mode);
// Raises EPdf417Error for the first character Mode does not accept (1-based position).
void CheckPDF417Text(const String& Text, bkPDF417Mode Mode);
// The compaction codewords of Text, without the length descriptor.
std::vector<Integer> PDF417TextCompaction(const String& Text);
std::vector<Integer> PDF417ByteCompaction(const String& Bytes);
std::vector<Integer> PDF417NumericCompaction(const String& Digits);
// Pairs of hexadecimal digits as bytes; an odd-length text gets a leading "0".
String PDF417HexToBytes(const String& Hex);
// The generator coefficients of a level (2^(level+1) values, constant term first).
std::vector<Integer> PDF417ECCoefficients(Integer Level);
// The error-correction codewords of Data, in the order they follow the data.
std::vector<Integer> PDF417ErrorCorrection(const std::vector<Integer>& Data, Integer Level);
Integer PDF417LeftIndicator(Integer Row, Integer Rows, Integer Cols, Integer Level);
Integer PDF417RightIndicator(Integer Row, Integer Rows, Integer Cols, Integer Level);

// A codeword pattern as stored in a cluster table (modules 2 to 17, most significant bit
// first) written out as its 17 modules: "1" then the 16 bits.
String PDF417PatternString(Word Stored);
// The cluster (0, 3 or 6) of a 17-module pattern of four bars and four spaces of 1 to 6
// modules each, starting with a bar; -1 for anything else.
Integer PDF417PatternCluster(const String& Modules);

// The whole symbol. Cols > 0 asks for that many data columns (at most 30); otherwise
// Rows > 0 asks for that many rows (3 to 90); with neither, 20 columns. Raises
// EPdf417Error for a rejected character or a text that does not fit one symbol.
TPdf417Symbol EncodePDF417(const String& Text, Integer Cols, Integer Rows, bkPDF417Mode Mode,
                           bkPDF417ErrorCorrection SecurityLevel);
// Width in modules: 17 x cols + 69, or 17 x cols + 35 when truncated.
Integer PDF417SymbolWidth(const String& Text, Integer Cols, Integer Rows, Boolean Truncated,
                          bkPDF417Mode Mode, bkPDF417ErrorCorrection SecurityLevel);

// The bar-space patterns of the codewords 0..928 in the three clusters a symbol's rows
// take in turn (row r uses entry r mod 3: the clusters numbered 0, 3 and 6), each stored
// as PDF417PatternString reads it.
using TPdf417CodewordTable = std::array<std::array<Word, 929>, 3>;
const TPdf417CodewordTable& PDF417CodewordTable();
// The 17 modules of Codeword (0..928) in Cluster (0, 1 or 2).
String PDF417CodewordPattern(Integer Codeword, Integer Cluster);
// The symbol's rows of modules ('1' bar, '0' space), top row first: the start pattern,
// the left row indicator, the row's codewords, then the right row indicator and the stop
// pattern, or a single bar module when Truncated; every pattern from the row's cluster.
std::vector<String> PDF417ModuleRows(const TPdf417Symbol& Symbol, Boolean Truncated);
