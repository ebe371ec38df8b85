/*
 * Holds the fixed facts about each barcode type and finds the country behind an EAN number's
 * leading digits. GetBarcodeTypeInfo uses the type's numeric value as an index into one constant
 * table, copies that row into a TBarCodeInfo and expands the row's short character-set key into
 * the characters themselves. For an EAN 13 it also passes the text to GetEanCountry, which
 * searches a second constant table of number ranges. Nothing here is modified after
 * initialisation, so the functions can be called in any order.
 */
#include "barcode/EanSpecs.h"

namespace {

// The rows name these sets directly. None of them equals a key that Charset tests for, so Charset
// hands them back unchanged.
const char* const kD = "0123456789";
const char* const kH = "0123456789ABCDEF";
const char* const kA36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// 43 characters: 36 digits and letters plus seven signs, the space among them. Charset also builds
// the "C93" set from this one, so a change here alters both.
const char* const kC39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// The 95 characters from space (32) to tilde (126), the common base of the "P95" keys.
String Printable()
{
    String s;
    for (int c = 32; c <= 126; ++c) s += static_cast<char>(c);
    return s;
}

// Turns a row's Charset field into the set of characters. The field is either one of the keys
// tested below or the set written out, so a new key needs its own branch: without one, its letters
// would be returned as if they were the permitted characters.
String Charset(const char* key)
{
    String k = key;
    if (k == "P95") return Printable();
    // The added character is the single byte 128, not a UTF-8 sequence. It is negative where char
    // is signed, so a comparison by number needs a cast to unsigned char.
    if (k == "P95+128") return Printable() + static_cast<char>(128);
    if (k == "P95+8") {
        String s = Printable();
        // Eight single bytes above the printable range, appended in this order rather than sorted.
        for (int c : {154, 232, 157, 158, 253, 225, 237, 233}) s += static_cast<char>(c);
        return s;
    }
    if (k == "C1-126") {
        // Starts at 1, so the control characters are included but the zero character is not.
        String s;
        for (int c = 1; c <= 126; ++c) s += static_cast<char>(c);
        return s;
    }
    // Adds four signs to the 43 characters of kC39, which makes 47.
    if (k == "C93") return String(kC39) + "&\"()";
    // An empty result here stands for "any", not for a type that permits no characters.
    if (k == "any") return String();
    return k;
}

// One type's entry, in the field order that the initialisers of kRows rely on. Inserting or moving
// a field means changing every row.
struct Row {
    const char* Name;
    const char* Description;
    const char* Example;
    // A key for Charset or a literal set, never null: it is made into a String without a check.
    const char* Charset;
    // Only copied to the caller; no decision in these functions depends on it.
    TTypBarCode Family;
    // 0 in the rows that give no year.
    Word Year;
    const char* Country;
    bool Supplement;
};

const char* const kPdfSample =
    "The quick brown fox jumps over the lazy dog while the till print it.";

// The position of a row is the numeric value of its type, so rows must stay in the order of
// TTypBarCode, and the blank ones keep those after them in place. Too many rows fail to compile,
// but too few leave null pointers at the end, which GetBarcodeTypeInfo would then turn into
// Strings.
const Row kRows[BarcodeTypeCount] = {
    {"", "", "", kD, bcNone, 0, "", false},
    {"EAN 8", "EAN 8 (2 or 5 digit supplement)", "1234567", kD, bcEan13, 1977, "EU", true},
    {"EAN 13", "EAN 13 (2 or 5 digit supplement)", "6925286101262", kD, bcEan13, 1977, "EU", true},
    {"Codabar", "Codabar (Monarch, NW-7, USD-4, 2 of 7 code)", "A0123+-$/:68A",
     "0123456789-$:/.+abcdtn*eABCDETN", bcCodabar, 1972, "", false},
    {"Code 39 Standard", "Code 39 Standard", "VORTALINE", kC39, bcCode39Standard, 1972, "", false},
    {"Code 39 Extended", "Code 39 Extended", "VORTALINE", "P95+128", bcCode39Standard, 1974, "", false},
    {"Code 93 Standard", "Code 93 Standard", "VORTALINE", "C93", bcCode93Standard, 1982, "", false},
    {"Code 93 Extended", "Code 93 Extended", "VORTALINE", "P95", bcCode93Standard, 1974, "", false},
    {"Code 128", "Code 128", "VORTALINE", "C1-126", bcCode128, 1981, "", false},
    {"AbcCodabar", "AbcCodabar", "ABCCBA", "0123456789-$:/.+ABCD ", bcCodabar, 1977, "", false},
    {"2/5 Datalogic", "2/5 Datalogic, Code25, 2 of 5", "123456", kD, bc25Datalogic, 1968, "", false},
    {"2/5 Interleaved (ITF)", "Code25, 2 of 5, ITF", "123456", kD, bc25Datalogic, 1972, "", false},
    {"2/5 Matrix ", "Code25, 2/5 Matrix", "123456", kD, bc25Datalogic, 1968, "", false},
    {"2/5 Industrial", "Code25, 2/5 Industrial", "123456", kD, bc25Datalogic, 1972, "", false},
    {"2/5 IATA", "Code25, 2/5 IATA", "123456", kD, bc25Datalogic, 0, "", false},
    {"2/5 INVERT", "Code25, 2/5 INVERT", "123456", kD, bc25Datalogic, 0, "", false},
    {"ITF", "ITF6, ITF14 (SSC14), ITF16", "06925286101262", kD, bc25Interleaved, 0, "", false},
    {"ISBN (Bookland)", "ISBN (International Standard Book Number)", "80-7226-102", kD, bcEan13, 0, "", true},
    {"ISSN", "ISSN (International Standard Serial Number)", "80-7226-102", kD, bcEan13, 0, "", true},
    {"ISMN", "ISMN (International Standard Music Number)", "80-7226-102", kD, bcEan13, 0, "", true},
    {"UPC-A", "UPC-A (with or without supplements)", "01234567890", kD, bcEan13, 0, "", true},
    {"UPC-E0", "UPC-E0 (with or without supplements)", "0123456", kD, bcEan13, 0, "", true},
    {"UPC-E1", "UPC-E1 (with or without supplements)", "1123456", kD, bcEan13, 0, "", true},
    {"UPC-Shipping", "UPC-Shipping", "1234567890123", kD, bc25Interleaved, 0, "", true},
    {"SCC-14", "Shipping Container Code (EAN/UCC-14,SCC-14)", "1234567890123", kD, bcCode128, 0, "", false},
    {"JAN8", "Japanese version of  EAN 8", "49123456", kD, bcEan13, 0, "", true},
    {"JAN13", "Japanese version of  EAN 13", "491234567890", kD, bcEan13, 0, "", true},
    {"MSI/Plessey", "MSI/Plessey (Modified)", "", kH, bcEan13, 0, "USA", false},
    {"PostNet", "PostNet (ZIP, ZIP+4, DPBC)", "12345678901", kH, bcPostNet, 0, "USA", true},
    {"Planet", "Planet Barcode", "12345678901", kD, bcPlanet, 0, "USA", false},
    {"Royal Mail Barcode", "Royal Mail Barcode, RMS4CC", "123456789", kA36, bcRoyalMail, 0, "UK", false},
    {"4 State barcode", "4 State barcode", "123456", kA36, bcRoyalMail, 0, "UK", false},
    {"Dutch 4-State Postal", "Dutch 4-State Postal", "3224BC10", kA36, bcRoyalMail, 0, "NL", false},
    {"Telepen", "Telepen", "123456789", "any", bcTelepen, 1972, "UK", false},
    {"SwissPostal", "Swiss Postal", "123456789", kA36, bcRoyalMail, 0, "CH", false},
    {"Singapore Post 4-State Mail Code", "Singapore Post 4-State Mail Code", "123456", kA36,
     bcRoyalMail, 0, "SGP", false},
    {"PostBar", "PostBar, CPC 4 State", "123456", kA36, bcPostBar, 0, "CAN", false},
    {"OPC", "OPC (Optical Industry Association)", "1234567897", kH, bcEan13, 0, "USA", false},
    {"UCC/EAN 128", "UCC/EAN 128", "EAN 128", "P95+8", bcCode128, 0, "", false},
    {"2/5 Coop", "Code25, 2/5 Matrix", "123456", kD, bc25Matrix, 0, "", false},
    {"Code 11", "Code 11 (USD-8)", "123456", "0123456789-", bcNone, 0, "", false},
    {"PZN", "Pharma-Zentral-Nummer", "123456", kD, bcCode39Standard, 0, "", false},
    {"PDF417", "", kPdfSample, "any", bcNone, 0, "", false},
    {"CodablockF", "Codablock F", "123ABC", "any", bcCode128, 0, "", false},
    {"SSCC", "Serial Shipping Container Code", "", "any", bcCode128, 0, "", false},
    {"", "", "", kD, bcNone, 0, "", false},
    {"Code16K", "Code 16K", "12345678901234567890", "any", bcCode128, 0, "", false},
    {"Codabar Monarch", "Codabar Monarch, NW-7", "", "0123456789$-:/.+abcdtn*eABCDETN",
     bcCodabar, 0, "SUI", false},
    {"FIM A", "", "A", "A", bcTelepen, 0, "", false},
    {"FIM B", "", "B", "B", bcTelepen, 0, "", false},
    {"FIM C", "", "C", "C", bcTelepen, 0, "", false},
    {"FIM D", "", "D", "D", bcTelepen, 0, "", false},
};

// Both ends belong to the range; a single number has From equal to To.
struct Range {
    int From;
    int To;
    const char* Country;
};

// The ranges ascend without overlapping, so at most one matches a number. Numbers in the gaps,
// such as 131 to 199, have no entry. An overlapping range added later would lose to the earlier
// one.
const Range kRanges[] = {
    {0, 130, "U.S.A. & Canada"}, {200, 290, "In-store numbers"}, {300, 370, "France"},
    {380, 380, "Bulgaria"}, {383, 383, "Slovenia"}, {385, 385, "Croatia"},
    {387, 387, "Bosnia-Herzegovina"}, {400, 440, "Germany"}, {450, 459, "Japan"},
    {460, 469, "Russian Federation"}, {471, 471, "Taiwan"}, {474, 474, "Estonia"},
    {475, 475, "Latvia"}, {477, 477, "Lithuania"}, {479, 479, "Sri Lanka"},
    {480, 480, "Philippines"}, {482, 482, "Ukraine"}, {484, 484, "Moldova"},
    {485, 485, "Armenia"}, {486, 486, "Georgia"}, {487, 487, "Kazakhstan"},
    {489, 489, "Hong Kong"}, {490, 491, "Japan"}, {500, 509, "U.K."}, {520, 520, "Greece"},
    {528, 528, "Lebanon"}, {529, 529, "Cyprus"}, {531, 531, "Macedonia"}, {535, 535, "Malta"},
    {539, 539, "Ireland"}, {540, 549, "Belgium & Luxembourg"}, {560, 560, "Portugal"},
    {569, 569, "Iceland"}, {570, 579, "Denmark"}, {590, 590, "Poland"}, {594, 594, "Rumania"},
    {599, 599, "Hungary"}, {600, 601, "South Africa"}, {609, 609, "Mauritius"},
    {611, 611, "Maroc"}, {613, 613, "Algeria"}, {619, 619, "Tunisia"}, {622, 622, "Egypt"},
    {626, 626, "Iran"}, {640, 649, "Finland"}, {690, 692, "China"}, {700, 709, "Norge"},
    {729, 729, "Israel"}, {730, 739, "Sweden"},
    {740, 745, "Guatemala, El Salvador, Honduras, Nicaragua, Costa Rica, Panama"},
    {746, 746, "Republica Dominica"}, {750, 750, "Mexico"}, {759, 759, "Venezuela"},
    {760, 769, "Suisse"}, {770, 770, "Colombia"}, {773, 773, "Uruguay"}, {775, 775, "Peru"},
    {777, 777, "Bolivia"}, {779, 779, "Argentina"}, {780, 780, "Chile"},
    {784, 784, "Paraguay"}, {786, 786, "Ecuador"}, {789, 789, "Brazil"},
    {800, 830, "Italy"}, {840, 849, "Spain"}, {850, 850, "Cuba"}, {858, 858, "Slovakia"},
    {859, 859, "Chech"}, {860, 860, "Yugoslavia"}, {869, 869, "Turkey"},
    {870, 879, "Nederland"}, {880, 880, "South Corea"}, {885, 885, "Thailand"},
    {888, 888, "Singapore"}, {890, 890, "India"}, {893, 893, "Vietnam"},
    {899, 899, "Indonesia"}, {900, 919, "Austria"}, {930, 939, "Australia"},
    {940, 949, "New Zealand"}, {955, 955, "Malaysia"}, {977, 977, "Periodicals"},
    {978, 979, "Books"}, {980, 980, "Refund receipts"}, {990, 999, "Coupons"},
};

}  // namespace

// Looks at the first three characters only; what follows them is neither checked nor used. A
// shorter text, a non-digit among the three or a number outside the ranges gives an empty string.
String GetEanCountry(const String& Text)
{
    if (Text.size() < 3) return String();
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = Text[i];
        if (c < '0' || c > '9') return String();
        // Builds the number digit by digit: "692" gives 6, 69, then 692, which falls in 690 to
        // 692, "China". Leading zeros vanish, so "012" is looked up as 12.
        n = n * 10 + (c - '0');
    }
    for (const Range& r : kRanges)
        if (n >= r.From && n <= r.To) return r.Country;
    return String();
}

TBarCodeInfo GetBarcodeTypeInfo(TTypBarCode Type, const String& Text)
{
    TBarCodeInfo info;
    // A value past the table returns the info as default-constructed, before kRows is indexed.
    if (static_cast<int>(Type) >= BarcodeTypeCount) return info;
    const Row& r = kRows[Type];
    info.Name = r.Name;
    info.Description = r.Description;
    info.Example = r.Example;
    info.Charset = Charset(r.Charset);
    info.Family = r.Family;
    info.Year = r.Year;
    info.Country = r.Country;
    info.Supplement = r.Supplement;
    // Tests the type itself, not its family, so JAN13 or ISBN gets no country although its family
    // is bcEan13. The name is cut to 30 characters, which turns the longest entry into "Guatemala,
    // El Salvador, Hondur"; an empty name passes through substr unharmed.
    if (Type == bcEan13) info.CountryOfRange = GetEanCountry(Text).substr(0, 30);
    return info;
}
