/*
 * Turns a text into a string of bar modules for the selected barcode type and stretches it to a
 * drawing width. EncodeBarcode first lets NormalizeBarCode fill in the check digit, then has
 * CheckBarcodeText validate the completed text, and only then passes it through Encode to the
 * encoder of the type. A refused text gives an empty string, with the reason, position and
 * character left in the FLastPaintError fields. FMarkers is shared state: EncodeBarcode clears and
 * shifts it, and ScaleBarPattern rescales it in place, so each encoding should be scaled once,
 * after it was made.
 */
#include "barcode/BarcodeEncoder.h"

#include "barcode/EncoderParts.h"

namespace {

// A non-digit counts as 0, because check digits are computed before the characters are validated;
// the offending character is still in the text for CheckBarcodeText to report.
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// The first character gets oddWeight, the next evenWeight, and so on from the left. With weights 3
// and 1, "1234567" sums to 3+2+9+4+15+6+21 = 60. The outer modulo then turns 10 - 0 = 10 into 0;
// without it the result would be ':', the character after '9'.
Char WeightedCheck(const String& digits, int oddWeight, int evenWeight)
{
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        sum += DigitValue(digits[i]) * (i % 2 == 0 ? oddWeight : evenWeight);
    return static_cast<Char>('0' + (10 - sum % 10) % 10);
}

String WithoutHyphens(const String& text)
{
    String s;
    for (char c : text)
        if (c != '-') s += c;
    return s;
}

// Blank appended at exactly `bare` characters; from `bare + 1` characters on, the
// character at 1-based `checkPos` is replaced by `check` of the characters before it.
template <class F>
void PlaceCheck(String& s, size_t bare, size_t checkPos, F check)
{
    // The blank only makes room: the callers pass checkPos = bare + 1, so the next line overwrites
    // it at once. "1234567" with 7 and 8 becomes "1234567 " and then "12345670". A check digit
    // that was already typed is overwritten in the same way, and shorter texts stay unchanged.
    if (s.size() == bare) s += ' ';
    if (s.size() >= checkPos) s[checkPos - 1] = check(s.substr(0, checkPos - 1));
}

// The ISBN check character is the 10th significant (non-hyphen) character of the number
// before the first blank; an add-on after the blank is left as it is. A number of nine
// significant characters without an add-on is completed when it is written in 11
// characters ("-" and the check appended) or in 12 (the check appended); any other text
// is left for validation to refuse.
void PlaceIsbnCheck(String& s)
{
    // Without a blank, find returns npos, the largest size value, so the minimum is the whole
    // length.
    const size_t end = Min(s.find(' '), s.size());
    size_t significant = 0;
    for (size_t i = 0; i < end; ++i) {
        if (s[i] == '-') continue;
        if (++significant == 10) {
            // The part before index i holds nine significant characters and perhaps hyphens, which
            // IsbnCheckDigit strips itself.
            s[i] = IsbnCheckDigit(s.substr(0, i));
            return;
        }
    }
    if (significant != 9 || end != s.size()) return;
    // The order of these two tests matters: the added hyphen brings 11 characters to 12, so the
    // second test then appends the check. "0-306-40615" becomes "0-306-40615-" and then
    // "0-306-40615-2".
    if (s.size() == 11) s += '-';
    if (s.size() == 12) s += IsbnCheckDigit(s);
}

// Restores the 11 digits of the UPC-A number that a UPC-E number abbreviates. It needs at least
// seven characters, the number system and six digits; the last of the six tells where the zeros
// were dropped. "0123453" ends in 3, so it becomes "0123" + "00000" + "45" = "01230000045". A
// non-digit in that place gives an empty string.
String ExpandUpcE(const String& s)
{
    const char c7 = s[6];
    if (c7 >= '0' && c7 <= '2') return s.substr(0, 3) + c7 + "0000" + s.substr(3, 3);
    if (c7 == '3') return s.substr(0, 4) + "00000" + s.substr(4, 2);
    if (c7 == '4') return s.substr(0, 5) + "00000" + s.substr(5, 1);
    if (c7 >= '5' && c7 <= '9') return s.substr(0, 6) + "0000" + c7;
    return String();
}

}  // namespace

namespace plat::barcode {

// Chooses the encoder by ctx.Type alone and tests nothing in the text, so callers must have
// validated it. Related types share an encoder, which can still tell them apart by ctx.Type.
String EncodeSymbol(EncodeContext& ctx, const String& Text)
{
    switch (ctx.Type) {
    case bcEan8:
    case bcJAN8:
        return EncodeEan8(ctx, Text);
    case bcEan13:
    case bcJAN13:
    case bcISBN:
    case bcISSN:
    case bcISMN:
        return EncodeEan13(ctx, Text);
    case bcUPCA:
        return EncodeUpcA(ctx, Text);
    case bcUPCE0:
    case bcUPCE1:
        return EncodeUpcE(ctx, Text);
    case bcCode39Standard:
        return EncodeCode39(ctx, Text);
    case bcCode39Full:
        return EncodeCode39Full(ctx, Text);
    case bcPZN:
        return EncodePzn(ctx, Text);
    case bcCode93Standard:
        return EncodeCode93(ctx, Text);
    case bcCode93Full:
        return EncodeCode93Full(ctx, Text);
    case bcCode128:
        return EncodeCode128(ctx, Text, false);
    case bcEan128:
        return EncodeCode128(ctx, Text, true);
    case bcCodabar:
        return EncodeCodabar(ctx, Text);
    case bcABCCodabar:
        return EncodeAbcCodabar(ctx, Text);
    case bcCodabarMonarch:
        return EncodeCodabarMonarch(ctx, Text);
    case bcCode11:
        return EncodeCode11(ctx, Text);
    case bc25Datalogic:
    case bc25Matrix:
    case bc25Coop:
    case bc25Industrial:
    case bc25IATA:
    case bc25Invert:
        return EncodeTwoOfFive(ctx, Text);
    case bc25Interleaved:
    case bcITF:
    case bcOPC:
        return EncodeInterleaved(ctx, Text);
    case bcUPCShipping:
        return EncodeUpcShipping(ctx, Text);
    case bcMSIPlessey:
        return EncodeMsi(ctx, Text);
    case bcPostNet:
        return EncodePostNet(ctx, Text);
    case bcPlanet:
        return EncodePlanet(ctx, Text);
    case bcRoyalMail:
    case bc4State:
    case bcDutch4StatePostal:
    case bcSingapore4StatePostalCode:
        return EncodeFourState(ctx, Text);
    case bcFimA:
    case bcFimB:
    case bcFimC:
    case bcFimD:
        // The text is not passed on, as the symbol depends on the type only; CheckBarcodeText
        // nevertheless refuses an empty text for these types.
        return EncodeFim(ctx);
    default:  // bcNone: nothing drawn; bcSCC14, bcSSCC, bcSISAC, bcSwissPostal, bcPostBar are
              // refused by CheckBarcodeText; bcPDF417 has its own encoder; bcTelepen,
              // bcCodablockF, bcCode16K cannot be chosen.
        return String();
    }
}

}  // namespace plat::barcode

// Weights are counted from the left, so the length decides which function fits: the digit next to
// the check must weigh 3. That makes this one right for the 12 digits of EAN-13, and UpcCheckDigit
// for bodies of odd length such as 7, 11 or 13 digits.
Char EanCheckDigit(const String& Digits) { return WeightedCheck(Digits, 1, 3); }
Char UpcCheckDigit(const String& Digits) { return WeightedCheck(Digits, 3, 1); }

// Multiplies the first nine significant characters by their positions 1 to 9 and takes the sum
// modulo 11, writing a remainder of 10 as 'X'. "0-306-40615" gives 6+24+20+42+8+45 = 145,
// remainder 2. Characters after the ninth are ignored.
Char IsbnCheckDigit(const String& Text)
{
    const String s = WithoutHyphens(Text);
    int sum = 0;
    for (size_t j = 1; j <= 9 && j <= s.size(); ++j) sum += static_cast<int>(j) * DigitValue(s[j - 1]);
    const int r = sum % 11;
    return r == 10 ? 'X' : static_cast<Char>('0' + r);
}

// Doubles the first, third, fifth digit and so on from the left. This agrees with doubling from
// the right only for an odd number of digits, such as the nine that bcOPC passes.
Char LuhnCheckDigit(const String& Digits)
{
    int sum = 0;
    for (size_t i = 0; i < Digits.size(); ++i) {
        int v = DigitValue(Digits[i]);
        if (i % 2 == 0) {
            v *= 2;
            // Subtracting 9 equals adding the two digits of the product: 7 doubled is 14, and 1 +
            // 4 = 14 - 9 = 5.
            if (v >= 10) v -= 9;
        }
        sum += v;
    }
    return static_cast<Char>('0' + (10 - sum % 10) % 10);
}

Char MsiCheckDigit(const String& Digits)
{
    // Modulo 10 (Luhn) from the right: the last digit and every second one before it are
    // doubled and add the digits of the product.
    int sum = 0;
    bool doubled = true;
    // Walking from the right keeps the last digit doubled for even and odd lengths alike. "12"
    // gives 4 + 1 = 5 and check 5, where LuhnCheckDigit would give 2 + 2 = 4 and check 6. The test
    // decrements i before the body uses it, so the unsigned index stops correctly at 0.
    for (size_t i = Digits.size(); i-- > 0; doubled = !doubled) {
        int v = DigitValue(Digits[i]);
        if (doubled) {
            v *= 2;
            if (v >= 10) v -= 9;
        }
        sum += v;
    }
    return static_cast<Char>('0' + (10 - sum % 10) % 10);
}

// Completes the unweighted digit sum to a multiple of 10: "12345" sums to 15, so the check is 5.
Char DigitSumCheckDigit(const String& Digits)
{
    int sum = 0;
    for (char c : Digits) sum += DigitValue(c);
    return static_cast<Char>('0' + (10 - sum % 10) % 10);
}

// Puts the EAN prefix of the type before the number without its hyphens. The number's own check
// character then falls on position 13, where the EAN check replaces it: "0-306-40615-2" becomes
// "9780306406152" and then "9780306406157". An add-on after it stays as it is.
String IsbnToEan13(const String& Text, TTypBarCode Type)
{
    String s;
    if (Type == bcISBN) s = "978";
    else if (Type == bcISSN) s = "977";
    else if (Type == bcISMN) s = "979";
    s += WithoutHyphens(Text);
    if (s.size() == 12) s += ' ';
    else if (s.size() > 12) s[12] = EanCheckDigit(s.substr(0, 12));
    return s;
}

// Works on a copy and reports no error: a text whose length does not fit the rule of its type
// comes back without a check digit, for CheckBarcodeText to judge. Types without a case here are
// returned unchanged.
String NormalizeBarCode(TTypBarCode Type, const String& Text)
{
    String s = Text;
    switch (Type) {
    case bcEan8:
    case bcJAN8:
        PlaceCheck(s, 7, 8, UpcCheckDigit);
        break;
    case bcEan13:
    case bcJAN13:
        PlaceCheck(s, 12, 13, EanCheckDigit);
        break;
    case bcISBN:
    case bcISSN:
    case bcISMN:
        PlaceIsbnCheck(s);
        break;
    case bcUPCA:
        PlaceCheck(s, 11, 12, UpcCheckDigit);
        break;
    case bcUPCE0:
    case bcUPCE1:
        // Six digits get the type's number system in front.
        if (s.size() == 6) s = (Type == bcUPCE1 ? "1" : "0") + s;
        // The UPC-E check digit is that of the expanded UPC-A number, not of the short one.
        // "0123453" expands to "01230000045", whose weighted sum is 29, so the text becomes
        // "01234531".
        PlaceCheck(s, 7, 8, [](const String& head) {
            const String e = ExpandUpcE(head);
            return e.empty() ? '0' : UpcCheckDigit(e);
        });
        break;
    case bcITF:
        // A body of 5, 13 or 15 digits grows by one place, and the next test fills that place. A
        // text already at full length has its last character recomputed too.
        if (s.size() == 5 || s.size() == 13 || s.size() == 15) s += ' ';
        if (s.size() == 6 || s.size() == 14 || s.size() == 16)
            s.back() = UpcCheckDigit(s.substr(0, s.size() - 1));
        break;
    case bcUPCShipping:
        PlaceCheck(s, 13, 14, UpcCheckDigit);
        break;
    case bcOPC:
        PlaceCheck(s, 9, 10, LuhnCheckDigit);
        break;
    case bcPZN:
        // Positions 1 to 6 weigh 2 to 7, and the sum is taken modulo 11. "123456" gives
        // 2+6+12+20+30+42 = 112, remainder 2, so the result is "1234562".
        if (s.size() == 6 || s.size() == 7) {
            if (s.size() == 6) s += ' ';
            int sum = 0;
            for (int i = 1; i <= 6; ++i) sum += (i + 1) * DigitValue(s[i - 1]);
            // A remainder of 10 has no digit; ':' marks it so validation rejects the text.
            s[6] = static_cast<Char>('0' + sum % 11);
        }
        break;
    default:
        break;
    }
    return s;
}

// Clears the markers as well, so label positions of an earlier symbol do not outlive the error.
void TBarcodeEncoder::ReportPaintError(TLastPaintError Error, Integer Position, Char Ch)
{
    Fail(Error, Position, Ch);
    FMarkers.fill(0);
}

// The constant false lets a check record its error and refuse the text in one expression, as in
// "return Fail(...)" or "condition || Fail(...)".
Boolean TBarcodeEncoder::Fail(TLastPaintError error, Integer position, Char ch)
{
    FLastPaintError = error;
    FErrorPosition = position;
    FErrorChar = ch;
    return false;
}

String TBarcodeEncoder::GetTypeCharset() const
{
    return GetBarcodeTypeInfo(TypBarCode).Charset;
}

String TBarcodeEncoder::GetCharsetDisplay() const
{
    String out;
    for (char c : GetTypeCharset()) {
        // Where char is signed, characters above 127 are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 32) {
            out += '^';
            out += static_cast<char>(u + 65);
        } else {
            out += c;
        }
        out += ' ';
    }
    return out;
}

Boolean TBarcodeEncoder::CheckCharset(const String& Text)
{
    // For an empty text the range is 1 to 0, so nothing is tested and the result is true.
    const std::array<Integer, 2> all{1, static_cast<Integer>(Text.size())};
    return CheckCharsetAt(Text, &all, 1);
}

// Tests the 1-based inclusive ranges of Text that exist; a rejected character is reported
// with its position in Text itself.
Boolean TBarcodeEncoder::CheckCharsetAt(const String& Text, const std::array<Integer, 2>* pieces,
                                        int count)
{
    const String charset = GetTypeCharset();
    // An empty character set means the type restricts nothing here.
    if (charset.empty()) return true;
    for (int p = 0; p < count; ++p) {
        // A range may reach past the end of the text, so callers can name the add-on positions
        // without knowing whether there is an add-on. The first rejected character ends the search
        // and is the one reported.
        for (Integer i = pieces[p][0]; i <= pieces[p][1] && i <= static_cast<Integer>(Text.size()); ++i) {
            const char c = Text[i - 1];
            if (charset.find(c) == String::npos) return Fail(erCharOutOfSet, i, c);
        }
    }
    return true;
}

// Clears the previous error, then applies the rule of the type. On true FLastPaintError is erOK;
// on false it holds the first rule that failed, so the order of the tests decides which error the
// user sees.
Boolean TBarcodeEncoder::CheckBarcodeText(const String& Text)
{
    FErrorPosition = 0;
    FErrorChar = 0;
    if (Text.empty()) return Fail(erEmptyCode);
    FLastPaintError = erOK;
    const auto len = static_cast<Integer>(Text.size());
    auto lengthIn = [len](std::initializer_list<Integer> allowed) {
        for (Integer a : allowed)
            if (len == a) return true;
        return false;
    };

    // EAN/UPC with optional add-on: main length m (check digit at m), blank at m + 1.
    auto eanRule = [&](Integer m, std::initializer_list<Integer> lengths, Char (*check)(const String&)) {
        // The length has to be settled first: the accepted lengths start at m - 1, which
        // guarantees that position m exists in the copy once the blank is added.
        if (!lengthIn(lengths)) return Fail(erBarcodeLengthInvalid);
        String copy = Text;
        if (len == m - 1) copy += ' ';
        // The computed check stands in the copy, so the character typed at that position is
        // neither tested nor compared.
        copy[m - 1] = check(copy.substr(0, m - 1));
        // Position m + 1 is left out because the character set test would judge the separating
        // blank. For m = 13 the ranges are 1 to 13 and 15 to 19, which covers add-ons of two
        // characters (length 16) and five (length 19).
        const std::array<Integer, 2> pieces[2] = {{1, m}, {m + 2, m + 6}};
        if (!CheckCharsetAt(copy, pieces, 2)) return false;
        if (len > m && Text[m] != ' ') return Fail(erCharMustBeSpace, m + 1);
        return true;
    };

    // A JAN number begins with Japan's prefix 45 or 49.
    auto janPrefix = [&]() {
        // Runs only after eanRule has accepted the text, so the first two characters exist.
        if (Text[0] != '4') return Fail(erCharOutOfSet, 1, Text[0]);
        if (Text[1] != '5' && Text[1] != '9') return Fail(erCharOutOfSet, 2, Text[1]);
        return true;
    };

    switch (TypBarCode) {
    case bcEan8:
        return eanRule(8, {7, 8, 11, 14}, UpcCheckDigit);
    case bcJAN8:
        return eanRule(8, {7, 8, 11, 14}, UpcCheckDigit) && janPrefix();
    case bcEan13:
        return eanRule(13, {12, 13, 16, 19}, EanCheckDigit);
    case bcJAN13:
        return eanRule(13, {12, 13, 16, 19}, EanCheckDigit) && janPrefix();
    case bcUPCA:
        return eanRule(12, {11, 12, 15, 18}, UpcCheckDigit);
    case bcISBN:
    case bcISSN:
    case bcISMN: {
        // The positions below count without hyphens: ten characters, then optionally a blank and
        // an add-on of two or five, giving 10, 13 or 16. The blank is tested before the length, so
        // a 13-digit number is refused for its 11th character.
        const String s = WithoutHyphens(Text);
        if (s.size() > 10 && s[10] != ' ') return Fail(erCharMustBeSpace, 11);
        if (s.size() != 10 && s.size() != 13 && s.size() != 16) return Fail(erBarcodeLengthInvalid);
        // The check character (position 10) may be 'X'; it is recomputed when drawn.
        const std::array<Integer, 2> pieces[2] = {{1, 9}, {12, 16}};
        if (!CheckCharsetAt(s, pieces, 2)) return false;
        const char check = s[9];
        if (!((check >= '0' && check <= '9') || check == 'X')) return Fail(erCharOutOfSet, 10, check);
        return true;
    }
    case bcUPCE0:
    case bcUPCE1: {
        // Seven digits are not accepted here, because NormalizeBarCode has already brought six or
        // seven to eight.
        if (!lengthIn({8, 11, 14})) return Fail(erBarcodeLengthInvalid);
        const std::array<Integer, 2> pieces[2] = {{1, 8}, {10, 14}};
        if (!CheckCharsetAt(Text, pieces, 2)) return false;
        // UPC-E0 is number system 0, UPC-E1 number system 1.
        if (TypBarCode == bcUPCE0 && Text[0] != '0') return Fail(erFirstCharMustBeZero, 1, Text[0]);
        if (TypBarCode == bcUPCE1 && Text[0] != '1') return Fail(erCharOutOfSet, 1, Text[0]);
        return true;
    }
    case bcUPCShipping: {
        if (!lengthIn({14, 21})) return Fail(erBarcodeLengthInvalid);
        const std::array<Integer, 2> pieces[2] = {{1, 14}, {16, 21}};
        if (!CheckCharsetAt(Text, pieces, 2)) return false;
        return true;
    }
    case bcITF:
        // The interleaved digit codes cover digits only, so the characters are checked too.
        if (!lengthIn({6, 14, 16})) return Fail(erBarcodeLengthInvalid);
        return CheckCharset(Text);
    case bc25Interleaved:
        if (!CheckCharset(Text)) return false;
        // Interleaved codes draw digits in pairs, one in the bars and one in the spaces, so an odd
        // digit would have no partner.
        if (len % 2 != 0) return Fail(erCountCharMustBeEven);
        return true;
    case bcABCCodabar: {
        if (!CheckCharset(Text)) return false;
        // Start and stop letters are A to D in either case. The character set was tested before,
        // so lower case gets this far only if the type admits it.
        auto isStartStop = [](char c) {
            const char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            return u >= 'A' && u <= 'D';
        };
        if (!isStartStop(Text.front())) return Fail(erCharOutOfSet, 1, Text.front());
        if (!isStartStop(Text.back())) return Fail(erCharOutOfSet, len, Text.back());
        return true;
    }
    case bcMSIPlessey:
        if (len > 13) return Fail(erBarcodeLengthInvalid);
        if (!CheckCharset(Text)) return false;
        // The check digit is computed over decimal digits; a hexadecimal letter is drawn
        // only in a one-character text, which carries no check digit.
        if (len > 1)
            for (Integer i = 0; i < len; ++i)
                if (Text[i] < '0' || Text[i] > '9') return Fail(erCharOutOfSet, i + 1, Text[i]);
        return true;
    case bcPostNet:
        if (!lengthIn({5, 9, 11})) return Fail(erBarcodeLengthInvalid);
        if (!CheckCharset(Text)) return false;
        // PostNet has bar codes for digits only.
        for (Integer i = 0; i < len; ++i)
            if (Text[i] < '0' || Text[i] > '9') return Fail(erCharOutOfSet, i + 1, Text[i]);
        return true;
    case bcPlanet:
        if (!CheckCharset(Text)) return false;
        return lengthIn({11, 13}) || Fail(erBarcodeLengthInvalid);
    case bcSingapore4StatePostalCode:
        if (!CheckCharset(Text)) return false;
        return len == 6 || Fail(erBarcodeLengthInvalid);
    case bcOPC:
        if (len != 10) return Fail(erBarcodeLengthInvalid);
        if (!CheckCharset(Text)) return false;
        // The interleaved digit codes cover digits only.
        for (Integer i = 0; i < len; ++i)
            if (Text[i] < '0' || Text[i] > '9') return Fail(erCharOutOfSet, i + 1, Text[i]);
        return true;
    case bcPZN:
        if (!CheckCharset(Text)) return false;
        return lengthIn({6, 7}) || Fail(erBarcodeLengthInvalid);
    case bcSCC14:
    case bcSSCC:
    case bcSISAC:
    case bcSwissPostal:
    case bcPostBar:
        return Fail(erTypeNotSupported);
    case bcEan128:
        if (!CheckCharset(Text)) return false;
        // The extra bytes the type admits have no Code 128 value.
        for (Integer i = 0; i < len; ++i)
            if (static_cast<unsigned char>(Text[i]) > 126) return Fail(erCharOutOfSet, i + 1, Text[i]);
        return true;
    default:
        return CheckCharset(Text);
    }
}

String TBarcodeEncoder::EncodeBarcode(const String& Text)
{
    // Cleared before anything can fail, so a refused text leaves no markers of the previous
    // symbol.
    FMarkers.fill(0);
    const String text = NormalizeBarCode(TypBarCode, Text);
    if (!CheckBarcodeText(text)) return String();
    String pattern = Encode(text);
    switch (TypBarCode) {
    case bcEan13:
    case bcJAN13:
    case bcISBN:
    case bcISSN:
    case bcISMN:
    case bcUPCA:
    case bcUPCE0:
    case bcUPCE1:
        // An empty pattern must stay empty, since callers recognise a failure by it. The markers
        // move by the same eight places as the bars, so a marker at 3 becomes 11 and still names
        // the same module.
        if (ShowLabels && !pattern.empty()) {
            pattern = String(8, ' ') + pattern;
            for (Integer& m : FMarkers) m += 8;
        }
        break;
    default:
        break;
    }
    return pattern;
}

// Neither completes nor validates the text; EncodeBarcode does both before it calls this.
String TBarcodeEncoder::Encode(const String& Text)
{
    plat::barcode::EncodeContext ctx{TypBarCode, ShowLabels, AutoCheckDigit, FMarkers};
    return plat::barcode::EncodeSymbol(ctx, Text);
}

String TBarcodeEncoder::ScaleBarPattern(const String& Pattern, Integer Width, Boolean WholeModules)
{
    if (Pattern.empty()) return String();
    const auto n = static_cast<Integer>(Pattern.size());
    if (WholeModules) {
        // Every module gets the same whole number of characters, so the result may be narrower
        // than Width: 95 modules in 200 give k = 2 and 190 characters. If Width is smaller than
        // the module count, k is 0 and the pattern does not fit.
        const Integer k = Width / n;
        if (k <= 0) {
            FLastPaintError = erOutOfSecurityBox;
            return String();
        }
        String out;
        out.reserve(static_cast<size_t>(n) * k);
        for (char c : Pattern) out.append(static_cast<size_t>(k), c);
        for (Integer& m : FMarkers) m *= k;
        return out;
    }
    if (Width <= 0) return String();
    String out;
    // The new positions go into a copy because the loop compares the old ones with i; a marker
    // rescaled in place could match again at a later module.
    TLabelMarkers scaled = FMarkers;
    Integer acc = 0;
    for (Integer i = 1; i <= n; ++i) {
        // A marker on module i becomes the number of characters written before that module.
        // Markers of 0 match no module, as i starts at 1, and stay 0.
        for (int m = 0; m < 6; ++m)
            if (FMarkers[m] == i) scaled[m] = static_cast<Integer>(out.size());
        // Spreads the rounding evenly and yields exactly Width characters. With 3 modules and
        // Width 5, acc runs -5, -2, 1, then -4, -1, 2, then -3, 0, so the modules get 2, 2 and 1
        // characters. If Width is less than the module count, some modules get none.
        acc -= Width;
        while (acc < 0) {
            out += Pattern[i - 1];
            acc += n;
        }
    }
    FMarkers = scaled;
    return out;
}
