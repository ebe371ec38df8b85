/*
 * Converts a component tree between its binary stream form and its text form. Going to text, a
 * recursive walk pulls values from a TReader and appends to one string; going to binary, a
 * recursive-descent parser with one token of lookahead feeds a TWriter as it goes. Both directions
 * handle one root object after a signature: first its properties, then its child objects, each
 * list closed by its own end marker. What one side writes must stay readable by the other, so
 * quoting, number suffixes, line joins and the order of fields have to be changed in both classes
 * together.
 */
#include "platform/rtti/ObjectText.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

constexpr const char* kEol = "\r\n";
constexpr Integer kLineLength = 64;     // characters of string text per line
// 32 bytes give 64 hex digits, the same width as a full line of string text.
constexpr Integer kBytesPerLine = 32;   // bytes of binary data per line
// Objects and values count together in both directions: an integer in a list of the root object
// sits at depth 3 (object, list, integer). The limit bounds the recursion, and so the stack,
// whatever the input holds.
constexpr Integer kMaxNesting = 200;

String Indent(Integer level)
{
    return String(size_t(level) * 2, ' ');
}

// The words for the values that have no digits, as the framework's float text spells
// them; the reader takes them in any letter case, with a sign and the kind suffixes.
constexpr const char* kNaN = "NAN";
constexpr const char* kInfinity = "INF";

// The shortest decimal text that reads back as exactly v (in T's precision), as plain
// decimals for moderate magnitudes; always shows it is a float.
template <class T>
String ShortestText(T v)
{
    // The check parses in T's own precision. For the float nearest 0.1 the text "0.1" passes with
    // strtof; parsed as long double it would differ from the widened float and many needless
    // digits would follow.
    auto readBack = [](const char* text) -> T {
        if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
        else if constexpr (std::is_same_v<T, double>) return std::strtod(text, nullptr);
        else return std::strtold(text, nullptr);
    };
    // Widening to long double is exact, so one printf format serves the three types.
    long double x = v;
    // NaN has to leave here: it is unequal even to itself, so no text would pass the read-back
    // checks below. Its sign is dropped.
    if (std::isnan(x))
        return kNaN;
    if (std::isinf(x))
        return x < 0 ? String("-") + kInfinity : String(kInfinity);
    char buf[80];
    long double magnitude = std::fabs(x);
    if (magnitude >= 1e-4L && magnitude < 1e15L) {
        // Starting at one decimal guarantees a point: 3 gives "3.0", and 0.25 fails at one decimal
        // and passes as "0.25". At 1e-4 the first significant digit is the fourth decimal, so 24
        // decimals still reach 21 significant digits, the ceiling of the loop below.
        for (int decimals = 1; decimals <= 24; ++decimals) {
            std::snprintf(buf, sizeof buf, "%.*Lf", decimals, x);
            if (readBack(buf) == v)
                return buf;
        }
    }
    // Takes very small and very large values and also zero, which fails the lower bound above. If
    // no precision reads back exactly, the 21-digit text stands.
    for (int precision = 1; precision <= 21; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*LG", precision, x);
        if (readBack(buf) == v)
            break;
    }
    String text = buf;
    // %LG drops a bare point, so zero arrives as "0" and becomes "0.0"; without this the parser
    // would take it for an integer. "1E+15" already shows it is a float.
    if (text.find_first_of(".E") == String::npos)
        text += ".0";
    return text;
}

// The value counts ten-thousandths: 12345 gives "1.2345", 15000 gives "1.5" and -5000 gives
// "-0.5".
String CurrencyText(Int64 scaled)
{
    bool negative = scaled < 0;
    // Negated as unsigned, because the lowest Int64 has no positive counterpart and plain negation
    // would overflow.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    String text = std::to_string(magnitude / 10000);
    uint64_t frac = magnitude % 10000;
    if (frac) {
        char buf[8];
        // The padding keeps the place of the digits: 10050 leaves 50, which must read "0050" and
        // trim to "005" for "1.005", not "1.5". As the fraction is not zero, the trimming stops
        // before the text is empty.
        std::snprintf(buf, sizeof buf, "%04u", unsigned(frac));
        String digits = buf;
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}

// Each Convert method consumes one complete construct from reader_ and appends its text to out_,
// so the order of the reads is the binary format itself. An instance serves one conversion, since
// out_ and depth_ are not reset.
class BinaryToText {
public:
    BinaryToText(TStream* input) : reader_(input) {}

    String Convert()
    {
        reader_.ReadSignature();
        ConvertObject(0);
        return out_;
    }

private:
    void NewLine(Integer level)
    {
        out_ += kEol;
        out_ += Indent(level);
    }

    // Depth 200 passes and 201 throws. Callers lower depth_ on their normal way out; after an
    // exception the count no longer matters, as the converter is abandoned.
    void Nest()
    {
        if (++depth_ > kMaxNesting)
            throw EReadError("Invalid stream format");
    }

    // The binary holds prefix, class name, instance name, property list, child list. The text puts
    // the instance name before the class and leaves it out with its colon when it is empty.
    void ConvertObject(Integer level)
    {
        Nest();
        TFilerFlags flags;
        Integer position = 0;
        reader_.ReadPrefix(flags, position);
        String className = reader_.ReadStr();
        String name = reader_.ReadStr();
        out_ += Indent(level);
        // The text has room for one keyword, so ffInherited wins when both flags are set.
        out_ += flags.Contains(ffInherited) ? "inherited " : flags.Contains(ffInline) ? "inline " : "object ";
        if (!name.empty())
            out_ += name + ": ";
        out_ += className;
        if (flags.Contains(ffChildPos))
            out_ += " [" + IntToStr(position) + "]";
        out_ += kEol;
        // EndOfList looks at the marker without consuming it; the ReadListEnd after each loop
        // takes it. Skipping the first one would make the child loop see the end of the properties
        // and stop at once.
        while (!reader_.EndOfList())
            ConvertProperty(level + 1);
        reader_.ReadListEnd();
        while (!reader_.EndOfList())
            ConvertObject(level + 1);
        reader_.ReadListEnd();
        out_ += Indent(level) + "end" + kEol;
        --depth_;
    }

    void ConvertProperty(Integer level)
    {
        String name = reader_.ReadStr();
        // An empty name has no text form: the parser needs an identifier before '='.
        if (name.empty())
            throw EReadError("Invalid stream format");
        out_ += Indent(level) + name + " = ";
        ConvertValue(level);
        out_ += kEol;
    }

    // Writes printable runs in quotes and other bytes, the quote included, as #code with nothing
    // between the pieces: it's becomes 'it'#39's'. Lengths are counted in source bytes, not in
    // output columns. 100 plain characters start on a line of their own as 64, then " +", then 36
    // on the next line.
    void ConvertString(const String& s, Integer level)
    {
        if (s.empty()) {
            out_ += "''";
            return;
        }
        Integer len = Integer(s.size());
        if (len > kLineLength)
            NewLine(level + 1);
        Integer i = 0;
        Integer lineStart = 0;
        while (i < len) {
            bool lineBreak = false;
            unsigned char c = static_cast<unsigned char>(s[size_t(i)]);
            // The byte is unsigned here, so codes from 128 up count as printable and go inside
            // quotes as they are; as a signed char they would compare below the space.
            if (c >= ' ' && c != '\'') {
                Integer j = i;
                while (i < len) {
                    unsigned char d = static_cast<unsigned char>(s[size_t(i)]);
                    if (d < ' ' || d == '\'')
                        break;
                    // Tested after the quote and control check, so a code that follows a full run
                    // of 64 still joins its line. A double-byte character starting at the 64th
                    // byte takes the line to 65.
                    if (i - lineStart >= kLineLength) {
                        lineBreak = true;
                        break;
                    }
                    // A double-byte character is never split across lines. A lead byte
                    // without a trail byte after it (a quote, a control character) is a
                    // character of its own, so the byte after it is still looked at.
                    unsigned char next = i + 1 < len ? static_cast<unsigned char>(s[size_t(i) + 1]) : 0;
                    i += IsDBCSLeadByte(d) && next >= ' ' && next != '\'' ? 2 : 1;
                }
                out_ += '\'';
                out_.append(s, size_t(j), size_t(i - j));
                out_ += '\'';
            } else {
                out_ += '#';
                out_ += IntToStr(Integer(c));
                ++i;
                lineBreak = i - lineStart >= kLineLength;
            }
            // No " +" goes after the last piece, because the parser insists on another string
            // behind each '+'.
            if (lineBreak && i < len) {
                out_ += " +";
                NewLine(level + 1);
                lineStart = i;
            }
        }
    }

    // Text with codes up to 127 takes the loop below and reads back as an 8-bit string, so the
    // wide kind itself is not kept for it.
    void ConvertWideString(const WideString& s, Integer level)
    {
        if (s.empty()) {
            out_ += "''";
            return;
        }
        // Character codes up to 255 read back as bytes of 8-bit text; only a code above
        // 255 makes the value wide again. Text whose highest character lies between 128
        // and 255 is written as 8-bit text when that holds it, else it cannot be written.
        char16_t highest = *std::max_element(s.begin(), s.end());
        if (highest >= 128 && highest <= 255) {
            // The round trip is the test: if a character has no place in the 8-bit code page,
            // converting back gives different text and the value is refused instead of being
            // altered.
            String narrow = WideToAnsi(s);
            if (AnsiToWide(narrow) != s)
                throw EWriteError("Wide text has characters that the text form cannot hold");
            ConvertString(narrow, level);
            return;
        }
        Integer len = Integer(s.size());
        if (len > kLineLength)
            NewLine(level + 1);
        Integer i = 0;
        Integer lineStart = 0;
        while (i < len) {
            bool lineBreak = false;
            char16_t c = s[size_t(i)];
            // Only ASCII goes in quotes, since the parser decodes quoted bytes through the 8-bit
            // code page. Other characters become codes: U+4E2D is written #20013. A code such as
            // #233 beside it is fine, as the larger one makes the parser use its wide copy, where
            // 233 is the character itself.
            if (c >= u' ' && c < 127 && c != u'\'') {
                String run;
                while (i < len && s[size_t(i)] >= u' ' && s[size_t(i)] < 127 && s[size_t(i)] != u'\'') {
                    if (i - lineStart >= kLineLength) {
                        lineBreak = true;
                        break;
                    }
                    run += char(s[size_t(i)]);
                    ++i;
                }
                out_ += '\'';
                out_ += run;
                out_ += '\'';
            } else {
                out_ += '#';
                out_ += IntToStr(Integer(c));
                ++i;
                lineBreak = i - lineStart >= kLineLength;
            }
            if (lineBreak && i < len) {
                out_ += " +";
                NewLine(level + 1);
                lineStart = i;
            }
        }
    }

    // After the type byte come a four-byte count, low byte first, and the data. 70 bytes give
    // lines of 32, 32 and 6; no data gives "{}".
    void ConvertBinary(Integer level)
    {
        reader_.ReadValue();
        uint8_t b[4];
        reader_.Read(b, 4);
        // Held in 64 bits so that a count with the top bit set stays positive. The data is read a
        // line at a time, so no buffer is sized from this number.
        Int64 count = Int64(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                            (uint32_t(b[3]) << 24));
        out_ += "{";
        static const char hex[] = "0123456789ABCDEF";
        while (count > 0) {
            NewLine(level + 1);
            Integer n = Integer(std::min<Int64>(count, kBytesPerLine));
            uint8_t buf[kBytesPerLine];
            reader_.Read(buf, n);
            for (Integer k = 0; k < n; ++k) {
                out_ += hex[buf[k] >> 4];
                out_ += hex[buf[k] & 15];
            }
            count -= n;
        }
        out_ += "}";
    }

    // NextValue only peeks at the type. Each case must therefore consume it, either with ReadValue
    // before reading raw contents or through a typed read that takes the type itself; doing both
    // or neither puts the reader out of step.
    void ConvertValue(Integer level)
    {
        Nest();
        switch (reader_.NextValue()) {
        case vaList:
            reader_.ReadValue();
            out_ += "(";
            while (!reader_.EndOfList()) {
                NewLine(level + 1);
                ConvertValue(level + 1);
            }
            reader_.ReadListEnd();
            out_ += ")";
            break;
        // The stored width is not shown in the text; all four widths print as a plain number.
        case vaInt8: case vaInt16: case vaInt32: case vaInt64:
            out_ += IntToStr(reader_.ReadInt64());
            break;
        case vaExtended:
            out_ += ShortestText(reader_.ReadExtended());
            break;
        // The letter after the digits keeps the kind: 's' single, 'c' currency, 'd' date, none for
        // extended. The parser picks the write call by it.
        case vaSingle:
            out_ += ShortestText(reader_.ReadSingle()) + "s";
            break;
        case vaCurrency: {
            reader_.ReadValue();
            uint8_t b[8];
            reader_.Read(b, 8);
            uint64_t v = 0;
            // The bytes are stored low first, so folding from b[7] down rebuilds the number on any
            // host.
            for (int k = 7; k >= 0; --k)
                v = (v << 8) | b[k];
            out_ += CurrencyText(Int64(v)) + "c";
            break;
        }
        case vaDate:
            out_ += ShortestText(double(reader_.ReadDate())) + "d";
            break;
        case vaString: case vaLString:
            ConvertString(reader_.ReadString(), level);
            break;
        case vaWString: case vaUString: case vaUTF8String:
            ConvertWideString(reader_.ReadWideString(), level);
            break;
        case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull:
            out_ += reader_.ReadIdent();
            break;
        case vaBinary:
            ConvertBinary(level);
            break;
        // A set has no list-end marker: element names follow each other until an empty string.
        case vaSet: {
            reader_.ReadValue();
            out_ += "[";
            bool first = true;
            for (;;) {
                String element = reader_.ReadStr();
                if (element.empty())
                    break;
                if (!first)
                    out_ += ", ";
                out_ += element;
                first = false;
            }
            out_ += "]";
            break;
        }
        case vaCollection:
            reader_.ReadValue();
            out_ += "<";
            while (!reader_.EndOfList()) {
                NewLine(level + 1);
                out_ += "item";
                // An item may carry an integer index before its property list. It has to be read
                // before ReadListBegin, and is printed as "item [n]".
                TValueType n = reader_.NextValue();
                if (n == vaInt8 || n == vaInt16 || n == vaInt32)
                    out_ += " [" + IntToStr(reader_.ReadInteger()) + "]";
                out_ += kEol;
                reader_.ReadListBegin();
                while (!reader_.EndOfList())
                    ConvertProperty(level + 2);
                reader_.ReadListEnd();
                out_ += Indent(level + 1) + "end";
            }
            reader_.ReadListEnd();
            out_ += ">";
            break;
        // An unknown type cannot be skipped, because its length is not known.
        default:
            throw EReadError("Invalid stream format");
        }
        --depth_;
    }

    TReader reader_;
    String out_;
    Integer depth_ = 0;
};

// ---------------------------------------------------------------------------------------
// Text -> binary

enum class Tok { End, Symbol, String, WString, Integer, Float, Char };

// Parser contract: a Convert method starts with tok_ on the first token of its construct and
// leaves tok_ on the token after it. Output is written while parsing, so a syntax error can leave
// part of an object in the output stream.
class TextToBinary {
public:
    TextToBinary(const String& text, TStream* output) : text_(text), writer_(output) {}

    void Convert()
    {
        // Loads the first token, which ConvertObject expects to find in tok_.
        Next();
        writer_.WriteSignature();
        ConvertObject();
    }

private:
    [[noreturn]] void Error(const String& what)
    {
        // line_ is where the scanner stands. Checks made after Next, such as those on name length,
        // can therefore report the line of the following token.
        throw EParserError(Format("%s on line %d", {what, line_}));
    }

    void Nest()
    {
        if (++depth_ > kMaxNesting)
            Error("Nesting too deep");
    }

    char Peek(size_t ahead = 0) const
    {
        // Past the end this gives '\0', which is neither digit, letter nor quote, so the scanning
        // loops stop there without bounds checks of their own.
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    static bool IsIdentStart(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void SkipBlanks()
    {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            // Only '\n' counts, so a CR LF pair is one line.
            if (c == '\n')
                ++line_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++pos_;
            else
                break;
        }
    }

    // Reads one token into tok_/token_ (and str_/wstr_ for strings).
    void Next()
    {
        SkipBlanks();
        token_.clear();
        floatSuffix_ = 0;
        if (pos_ >= text_.size()) {
            tok_ = Tok::End;
            return;
        }
        char c = text_[pos_];
        if (IsIdentStart(c)) {
            size_t start = pos_;
            while (IsIdentStart(Peek()) || IsDigit(Peek()))
                ++pos_;
            token_ = text_.substr(start, pos_ - start);
            tok_ = Tok::Symbol;
        } else if (c == '\'' || c == '#') {
            ReadStringToken();
        } else if (c == '$') {
            size_t start = ++pos_;
            while (std::isxdigit(static_cast<unsigned char>(Peek())))
                ++pos_;
            if (pos_ == start)
                Error("Invalid hexadecimal number");
            token_ = text_.substr(start, pos_ - start);
            // 16 digits fill 64 bits, leading zeros included. The bits are taken as they are, so
            // $FFFFFFFFFFFFFFFF becomes -1.
            if (token_.size() > 16)
                Error("Number too large");
            intValue_ = Int64(std::strtoull(token_.c_str(), nullptr, 16));
            // A sign belongs to the number only when a digit follows at once. Otherwise it becomes
            // a Char token, which is how '+' between strings and the sign of -INF arrive.
            tok_ = Tok::Integer;
        } else if (IsDigit(c) || ((c == '-' || c == '+') && IsDigit(Peek(1)))) {
            size_t start = pos_++;
            bool isFloat = false;
            while (IsDigit(Peek()))
                ++pos_;
            if (Peek() == '.' && IsDigit(Peek(1))) {
                isFloat = true;
                ++pos_;
                while (IsDigit(Peek()))
                    ++pos_;
            }
            // The exponent is taken only with digits behind it; otherwise the letter stays for the
            // next token. Skipping two characters passes the E and its sign or first digit.
            if ((Peek() == 'E' || Peek() == 'e') &&
                (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
                isFloat = true;
                pos_ += 2;
                while (IsDigit(Peek()))
                    ++pos_;
            }
            token_ = text_.substr(start, pos_ - start);
            char suffix = Peek();
            if (suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd' ||
                suffix == 'D') {
                // Setting bit 0x20 lowers the letter. A suffix alone makes a float: 5c is currency
                // although it has no point.
                floatSuffix_ = char(suffix | 0x20);
                isFloat = true;
                ++pos_;
            }
            if (isFloat) {
                tok_ = Tok::Float;
            } else {
                // strtoll sets errno on failure but never clears it, so an old ERANGE would reject
                // a good number.
                errno = 0;
                intValue_ = std::strtoll(token_.c_str(), nullptr, 10);
                if (errno == ERANGE)
                    Error("Number too large");
                tok_ = Tok::Integer;
            }
        } else {
            ++pos_;
            token_ = String(1, c);
            tok_ = Tok::Char;
        }
    }

    // Quoted parts and codes that touch form one token, so 'it'#39's' yields it's. Both the 8-bit
    // and the wide form are built throughout, because a code above 255 may come only at the end.
    void ReadStringToken()
    {
        String bytes;          // the text as 8-bit characters
        WideString wide;       // the text as UTF-16, used when it needs wide characters
        bool needWide = false;
        for (;;) {
            char c = Peek();
            if (c == '\'') {
                ++pos_;
                String part;
                for (;;) {
                    // A quoted part must close on its own line; longer text is joined with '+'.
                    // Two quotes in a row stand for one.
                    if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r')
                        Error("Unterminated string");
                    if (text_[pos_] == '\'') {
                        if (Peek(1) == '\'') {
                            part += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    part += text_[pos_++];
                }
                bytes += part;
                wide += AnsiToWide(part);
            } else if (c == '#') {
                ++pos_;
                Int64 code = 0;
                if (Peek() == '$') {
                    ++pos_;
                    size_t start = pos_;
                    // Eight digits at most, so the conversion cannot overflow before the range
                    // check below.
                    while (std::isxdigit(static_cast<unsigned char>(Peek())) && pos_ - start < 8)
                        ++pos_;
                    if (pos_ == start)
                        Error("Invalid character code");
                    code = Int64(std::strtoul(text_.substr(start, pos_ - start).c_str(), nullptr, 16));
                } else {
                    size_t start = pos_;
                    while (IsDigit(Peek()) && pos_ - start < 8)
                        ++pos_;
                    if (pos_ == start)
                        Error("Invalid character code");
                    code = std::strtoll(text_.substr(start, pos_ - start).c_str(), nullptr, 10);
                }
                if (code > 0xFFFF)
                    Error("Invalid character code");
                // Up to 255 a code is one byte of 8-bit text (CP936 text is written
                // as its bytes); a larger one makes the value wide.
                if (code > 255)
                    needWide = true;
                // A code above 255 is cut to one byte here, which does no harm: needWide then
                // makes the wide form the one that is written.
                bytes += char(code);
                wide += char16_t(code);
            } else {
                break;
            }
        }
        str_ = bytes;
        wstr_ = wide;
        tok_ = needWide ? Tok::WString : Tok::String;
    }

    bool IsSymbol(const char* s) const
    {
        return tok_ == Tok::Symbol && SameText(token_, s);
    }

    // A keyword, unless it is a property of that name ("End = 3", "Object.X = 1").
    bool IsKeyword(const char* s) const
    {
        if (!IsSymbol(s))
            return false;
        // Looks at the raw text just after the token, without reading another one. Line ends are
        // not skipped, so an '=' on the next line does not turn the word into a property name.
        size_t p = pos_;
        while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t'))
            ++p;
        return p >= text_.size() || (text_[p] != '=' && text_[p] != '.');
    }

    bool IsChar(char c) const
    {
        return tok_ == Tok::Char && token_[0] == c;
    }

    void ExpectChar(char c)
    {
        if (!IsChar(c))
            Error(Format("'%s' expected", {String(1, c)}));
        Next();
    }

    String ExpectSymbol()
    {
        if (tok_ != Tok::Symbol)
            Error("Identifier expected");
        // Copied first, since Next overwrites token_.
        String s = token_;
        Next();
        return s;
    }

    // Parses keyword, optional name with colon, class, optional [position], then properties,
    // children and "end". Once a child has started, a further property is an error, because the
    // binary form holds all properties before the children.
    void ConvertObject()
    {
        Nest();
        TFilerFlags flags;
        if (IsSymbol("inherited"))
            flags.Include(ffInherited);
        else if (IsSymbol("inline"))
            flags.Include(ffInline);
        else if (!IsSymbol("object"))
            Error("'object' expected");
        Next();
        String name;
        // The first identifier counts as the class until a colon shows it was the name: "object
        // Button1: TButton" moves Button1 to name and reads TButton as the class.
        String className = ExpectSymbol();
        if (IsChar(':')) {
            Next();
            name = className;
            className = ExpectSymbol();
        }
        Integer position = 0;
        if (IsChar('[')) {
            Next();
            if (tok_ != Tok::Integer)
                Error("Integer expected");
            position = Integer(intValue_);
            flags.Include(ffChildPos);
            Next();
            ExpectChar(']');
        }
        if (name.size() > 255 || className.size() > 255)
            Error("Name too long");
        writer_.WritePrefix(flags, position);
        writer_.WriteStr(className);
        writer_.WriteStr(name);
        while (!IsKeyword("end") && !IsKeyword("object") && !IsKeyword("inherited") &&
               !IsKeyword("inline")) {
            if (tok_ == Tok::End)
                Error("'end' expected");
            ConvertProperty();
        }
        // Written even when there are no properties: the reader expects two end markers for each
        // object, this one and the one after the children.
        writer_.WriteListEnd();
        while (!IsKeyword("end")) {
            if (tok_ == Tok::End)
                Error("'end' expected");
            ConvertObject();
        }
        Next();
        writer_.WriteListEnd();
        --depth_;
    }

    // Ident{.Ident}, at most 255 characters (tooLong says what else).
    String ExpectDottedName(const char* tooLong)
    {
        // The parts are joined with bare dots, so "Font . Name" and "Font.Name" give the same
        // single string.
        String name = ExpectSymbol();
        while (IsChar('.')) {
            Next();
            name += '.';
            name += ExpectSymbol();
        }
        if (name.size() > 255)
            Error(tooLong);
        return name;
    }

    void ConvertProperty()
    {
        writer_.WriteStr(ExpectDottedName("Property name too long"));
        ExpectChar('=');
        ConvertValue();
    }

    // A string value continues over '+' and line ends.
    void ReadStringValue(String& bytes, WideString& wide, bool& isWide)
    {
        // Copied out before Next, which may load the next string into the same fields.
        bytes = str_;
        wide = wstr_;
        isWide = tok_ == Tok::WString;
        Next();
        while (IsChar('+')) {
            Next();
            if (tok_ != Tok::String && tok_ != Tok::WString)
                Error("String expected");
            // Both forms grow with each part, so a wide part at the end still makes the earlier
            // ones wide without reading them again.
            bytes += str_;
            wide += wstr_;
            isWide = isWide || tok_ == Tok::WString;
            Next();
        }
    }

    void ConvertValue()
    {
        Nest();
        if (tok_ == Tok::String || tok_ == Tok::WString) {
            String bytes;
            WideString wide;
            bool isWide = false;
            ReadStringValue(bytes, wide, isWide);
            if (isWide)
                writer_.WriteWideString(wide);
            else
                writer_.WriteString(bytes);
        } else if (tok_ == Tok::Integer) {
            writer_.WriteInteger(intValue_);
            Next();
        } else if (tok_ == Tok::Float) {
            WriteFloatToken();
            Next();
        } else if (tok_ == Tok::Symbol) {
            // Tried before identifiers, so NAN, INF and their suffixed forms cannot be used as
            // names of enumeration values.
            if (WriteSpecialFloat(false)) {
                Next();
            } else {
                // Dotted: a reference to a component of another root (Other.Target).
                writer_.WriteIdent(ExpectDottedName("Identifier too long"));
            }
        } else if (IsChar('-') || IsChar('+')) {
            // A sign reaches this point as a token of its own only when no digit follows it, so
            // nothing but NAN or INF may come next.
            bool negative = IsChar('-');
            Next();
            if (tok_ != Tok::Symbol || !WriteSpecialFloat(negative))
                Error("Invalid property value");
            Next();
        } else if (IsChar('[')) {
            Next();
            writer_.WriteValue(vaSet);
            if (!IsChar(']')) {
                for (;;) {
                    String element = ExpectSymbol();
                    if (element.size() > 255)
                        Error("Identifier too long");
                    writer_.WriteStr(element);
                    if (IsChar(']'))
                        break;
                    ExpectChar(',');
                }
            }
            Next();
            // The empty string ends the set; "[]" writes the type and this terminator alone.
            writer_.WriteStr(String());
        } else if (IsChar('(')) {
            Next();
            writer_.WriteListBegin();
            // List elements stand side by side without commas, and each may itself be a list or a
            // collection.
            while (!IsChar(')')) {
                if (tok_ == Tok::End)
                    Error("')' expected");
                ConvertValue();
            }
            Next();
            writer_.WriteListEnd();
        } else if (IsChar('{')) {
            // Called with pos_ just behind the brace. A Next first would split the hex digits into
            // numbers and identifiers.
            ConvertBinary();
        } else if (IsChar('<')) {
            Next();
            writer_.WriteValue(vaCollection);
            while (!IsChar('>')) {
                if (!IsSymbol("item"))
                    Error("'item' expected");
                Next();
                if (IsChar('[')) {
                    Next();
                    if (tok_ != Tok::Integer)
                        Error("Integer expected");
                    writer_.WriteInteger(intValue_);
                    Next();
                    ExpectChar(']');
                }
                writer_.WriteListBegin();
                while (!IsKeyword("end")) {
                    if (tok_ == Tok::End)
                        Error("'end' expected");
                    ConvertProperty();
                }
                Next();
                writer_.WriteListEnd();
            }
            Next();
            writer_.WriteListEnd();
        } else {
            Error("Invalid property value");
        }
        --depth_;
    }

    // The float values without digits: NAN and INF in any letter case, with the kind
    // suffixes of the other floats (NANs, INFd); false for any other identifier.
    bool WriteSpecialFloat(bool negative)
    {
        String word = UpperCase(token_);
        char suffix = 0;
        // The length test keeps plain INF and NAN whole and lets INFD or NANS lose their last
        // letter. 'C' is not accepted, as currency has neither value.
        if (word.size() == 4 && (word.back() == 'S' || word.back() == 'D')) {
            suffix = word.back();
            word.pop_back();
        }
        long double v;
        if (word == kNaN)
            v = NAN;
        else if (word == kInfinity)
            v = HUGE_VALL;
        else
            return false;
        if (negative)
            v = -v;
        if (suffix == 'S')
            writer_.WriteSingle(float(v));
        else if (suffix == 'D')
            writer_.WriteDate(double(v));
        else
            writer_.WriteExtended(v);
        // tok_ still stands on the word, so the caller must call Next. When the result is false
        // nothing has been written.
        return true;
    }

    void WriteFloatToken()
    {
        String digits = token_;
        if (floatSuffix_ == 'c') {
            // Scales to ten-thousandths: 1.2345c gives 12345, with nearbyint removing what the
            // multiplication is off by.
            long double v = std::strtold(digits.c_str(), nullptr) * 10000.0L;
            v = std::nearbyint(v);
            // The limit lies a little below 2^63, so the cast that follows is in range. Infinity
            // from a huge exponent fails the comparison and is rejected too.
            if (!(std::fabs(v) < 9.2e18L))
                Error("Number too large");
            writer_.WriteCurrency(Currency::FromScaled(Int64(v)));
        } else if (floatSuffix_ == 's') {
            // Parsed straight to float, as ShortestText checks it; going through a wider type
            // could round twice.
            writer_.WriteSingle(std::strtof(digits.c_str(), nullptr));
        } else if (floatSuffix_ == 'd') {
            writer_.WriteDate(std::strtod(digits.c_str(), nullptr));
        } else {
            writer_.WriteExtended(std::strtold(digits.c_str(), nullptr));
        }
    }

    void ConvertBinary()
    {
        // The hex digits run to '}' across lines; read them straight from the text.
        String data;
        // Holds the high digit of a byte while its low digit is awaited, -1 when none is: "4A"
        // stores 4, then appends 4 * 16 + 10 = 74. Blanks may stand even between the two digits.
        int half = -1;
        for (;;) {
            if (pos_ >= text_.size())
                Error("'}' expected");
            char c = text_[pos_++];
            if (c == '}')
                break;
            // SkipBlanks is bypassed here, so the lines have to be counted for later error
            // messages.
            if (c == '\n')
                ++line_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            int v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else Error("Invalid binary value");
            if (half < 0) {
                half = v;
            } else {
                data += char(half * 16 + v);
                half = -1;
            }
        }
        if (half >= 0)
            Error("Invalid binary value");
        // The digits are collected before anything is written because the count precedes the data,
        // low byte first as the reader expects.
        writer_.WriteValue(vaBinary);
        uint8_t len[4] = {uint8_t(data.size()), uint8_t(data.size() >> 8),
                          uint8_t(data.size() >> 16), uint8_t(data.size() >> 24)};
        writer_.Write(len, 4);
        writer_.Write(data.data(), Integer(data.size()));
        // Goes back to tokens with the one after '}'.
        Next();
    }

    // A reference, so the caller's string must outlive the parser.
    const String& text_;
    TWriter writer_;
    // First character not yet read, just behind the token in tok_.
    size_t pos_ = 0;
    Integer line_ = 1;
    Tok tok_ = Tok::End;
    String token_;
    // Set by string tokens and left alone by others, so it is meaningful only while tok_ is String
    // or WString; the same holds for wstr_.
    String str_;
    WideString wstr_;
    Int64 intValue_ = 0;
    char floatSuffix_ = 0;
    Integer depth_ = 0;
};

} // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output)
{
    // The whole text is built before the first write, so a conversion that throws leaves Output
    // untouched.
    String text = BinaryToText(Input).Convert();
    Output->WriteBuffer(text.data(), Int64(text.size()));
}

void ObjectTextToBinary(TStream* Input, TStream* Output)
{
    // Takes everything from the current position to the end, so the input has to know its size. A
    // position past the end counts as empty text; without the max below, a negative size would
    // turn into a huge length.
    Int64 size = Input->GetSize() - Input->GetPosition();
    String text(size_t(std::max<Int64>(size, 0)), '\0');
    if (size > 0)
        Input->ReadBuffer(text.data(), Int64(size));
    TextToBinary(text, Output).Convert();
}
