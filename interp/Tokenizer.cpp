/*
 * Scans script text in two separate steps. The parser object holds a shared text, the offset where
 * it ends and the current position; Token first lets Skip pass blanks and comments, then picks a
 * scanning rule from the first character and returns the token's characters as a new string.
 * TokenType and the other free functions keep no state and work from their arguments alone, so a
 * caller can classify a token text at any time. Reserved words are found through a hash table
 * built and checked during compilation. The kinds that TokenType returns are what
 * TypeTokenPriority ranks.
 */
#include "interp/Tokenizer.h"

#include "interp/Errors.h"
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <array>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Tab, line feed, carriage return and space. Any other control character is not skipped: Token
// hands it out as a one-character token, which TokenType calls Other.
bool IsBlank(char c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// Bytes of the character at i: a double-byte character is never split, so a trail byte
// that looks like "}" or ")" does not end a comment.
size_t CharLen(const String& s, size_t i, size_t end)
{
    // A lead byte that is the last byte before end counts as a single character, so no caller
    // steps past end.
    if (!IsDBCSLeadByte(Byte(s[i])) || i + 1 >= end)
        return 1;
    // A lead byte followed by something outside the trail range counts alone. The byte after it,
    // perhaps a quote (0x27) or a line break, is then still examined by itself.
    const Byte trail = Byte(s[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

// ---- reserved words ------------------------------------------------------------------

struct ReservedWord {
    const char* text;
    Integer kind;
};

// The order is the index the hash table stores.
constexpr ReservedWord kReservedWords[] = {
    {"true", PasToken::True},
    {"false", PasToken::False},
    {"or", PasToken::Or},
    {"and", PasToken::And},
    {"not", PasToken::Not},
    {"div", PasToken::Div},
    {"mod", PasToken::Mod},
    {"begin", PasToken::Begin},
    {"end", PasToken::EndWord},
    {"if", PasToken::If},
    {"then", PasToken::Then},
    {"else", PasToken::Else},
    {"while", PasToken::While},
    {"do", PasToken::Do},
    {"repeat", PasToken::Repeat},
    {"until", PasToken::Until},
    {"procedure", PasToken::Procedure},
    {"function", PasToken::Function},
    {"for", PasToken::For},
    {"to", PasToken::To},
    {"break", PasToken::Break},
    {"continue", PasToken::Continue},
    {"var", PasToken::Var},
    {"try", PasToken::Try},
    {"finally", PasToken::Finally},
    {"except", PasToken::Except},
    {"on", PasToken::On},
    {"raise", PasToken::Raise},
    {"external", PasToken::External},
    {"unit", PasToken::Unit},
    {"uses", PasToken::Uses},
    {"const", PasToken::Const},
    {"public", PasToken::Public},
    {"private", PasToken::Private},
    {"protected", PasToken::Protected},
    {"published", PasToken::Published},
    {"property", PasToken::Property},
    {"class", PasToken::Class},
    {"type", PasToken::Type},
    {"interface", PasToken::Interface},
    {"implementation", PasToken::Implementation},
    {"exit", PasToken::Exit},
    {"array", PasToken::Array},
    {"of", PasToken::Of},
    {"case", PasToken::Case},
    {"program", PasToken::Program},
    {"in", PasToken::In},
    {"record", PasToken::Record},
    {"downto", PasToken::Downto},
};
constexpr size_t kWordCount = std::size(kReservedWords);

// Letter weights of the hash, by (character code - 97) mod 32: upper-case letters fall on
// the indexes of their lower-case forms.
constexpr Integer kWeights[32] = {35, 28, 4,  32, 19, 6,  7,  25, 28, 7,  3,  32, 20, 25, 5,  36,
                                  10, 4,  44, 9,  39, 37, 37, 40, 2,  34, 19, 19, 40, 0,  20, 2};
constexpr Integer kSlots = 177;

// The mask also handles codes below 97: "A" is 65 - 97 = -32, and -32 & 31 = 0, the index of "a".
// The underscore, code 95, lands on index 30. Any byte gives a valid index, so no check is needed
// before the call.
constexpr Integer Weight(char c) { return kWeights[(Byte(c) - 97) & 31]; }

// h = n + w(W1) + w(W2) + w(Wn), plus w(W3) when n >= 3; -1 outside 2..14 characters.
constexpr Integer WordHash(const char* w, size_t n)
{
    if (n < 2 || n > 14)
        return -1;
    // For "end": 3 + 19 (e) + 25 (n) + 32 (last letter d) = 76, then 32 more for the third letter,
    // again d, makes 111. For "if" the second letter is also the last: 2 + 28 + 6 + 6 = 42.
    Integer h = Integer(n) + Weight(w[0]) + Weight(w[1]) + Weight(w[n - 1]);
    if (n >= 3)
        h += Weight(w[2]);
    return h;
}

constexpr size_t Length(const char* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Slot -> index of the reserved word with that hash, or -1.
constexpr std::array<int8_t, kSlots> MakeSlots()
{
    // The array starts out as zeros, and 0 is a valid word index, so every slot must be set to -1
    // before the words go in.
    std::array<int8_t, kSlots> slots{};
    for (auto& s : slots)
        s = -1;
    for (size_t i = 0; i < kWordCount; ++i) {
        const Integer h = WordHash(kReservedWords[i].text, Length(kReservedWords[i].text));
        // Two words on one slot, or a hash outside the table, end the build here. A new reserved
        // word may therefore need other weights or a larger kSlots, and a word longer than 14
        // characters needs a wider limit in WordHash.
        if (h < 0 || h >= kSlots || slots[size_t(h)] != -1)
            throw "the reserved-word hash is not perfect";   // stops the compilation
        slots[size_t(h)] = int8_t(i);
    }
    return slots;
}
constexpr std::array<int8_t, kSlots> kSlotTable = MakeSlots();

// ---- token kinds of single characters -------------------------------------------------

// Kinds of the characters "(" to ">" (codes 40 to 62).
constexpr Integer kSingleKinds[] = {
    PasToken::LParen, PasToken::RParen, PasToken::Multiply, PasToken::Plus, PasToken::Comma,
    PasToken::Minus, PasToken::Dot, PasToken::Divide,
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11,   // the digits
    PasToken::Colon, PasToken::Semicolon, PasToken::Less, PasToken::Equal, PasToken::Greater,
};

} // namespace

// ---- TPasInterpreterParser ---------------------------------------------------------------

void TPasInterpreterParser::SetSource(const String& Source)
{
    SetSharedSource(std::make_shared<const String>(Source));
}

void TPasInterpreterParser::SetSharedSource(std::shared_ptr<const String> Source)
{
    // find returns npos, the largest size_t, when the text has no NUL, so the smaller of the two
    // is then the full length. The end is worked out before Source is moved from.
    const size_t end = std::min(Source->find('\0'), Source->size());
    SetSharedSource(std::move(Source), end);
}

// The other two setters end up here. Source must not be null, because scanning dereferences it,
// and End is stored as given, so it must lie within the text.
void TPasInterpreterParser::SetSharedSource(std::shared_ptr<const String> Source, size_t End)
{
    source_ = std::move(Source);
    end_ = End;
    Init();
}

void TPasInterpreterParser::SetPos(Integer Pos)
{
    // A negative offset becomes 0 and one past the end becomes end_: with end_ at 20, both 20 and
    // 50 give 20. The token start moves along, so it does not keep pointing at a token from before
    // the jump.
    pos_ = Pos < 0 ? 0 : Min(size_t(Pos), end_);
    tokenStart_ = pos_;
}

// Each branch moves p to the offset after the token, and pos_ is written only once the token is
// complete. The start is recorded after Skip, so it refers to the token itself and not to the
// blanks or comments before it.
String TPasInterpreterParser::Token()
{
    Skip();
    const String& s = *source_;
    const size_t start = pos_;
    tokenStart_ = start;
    if (start >= end_)
        return String();
    // Reads past the end give a NUL, which matches none of the tests below, so looking one or two
    // characters ahead needs no bounds check.
    auto at = [&](size_t i) { return i < end_ ? s[i] : '\0'; };
    const char c = s[start];
    size_t p = start + 1;
    String token;
    if (IsLetter(c)) {
        while (IsLetter(at(p)) || IsDigit(at(p)))
            ++p;
    } else if (IsDigit(c)) {
        // A dot belongs to the number unless another dot follows it, which keeps ranges apart:
        // "1..5" gives "1", "..", "5". "1.2.3" stays one token, and TokenType then refuses it as a
        // number.
        while (IsDigit(at(p)) || (at(p) == '.' && at(p + 1) != '.'))
            ++p;
    } else if (c == '$' && IsHexDigit(at(p))) {
        while (IsHexDigit(at(p)))
            ++p;
    } else if (c == '\'') {
        pos_ = ScanString(start, token);
        return token;
    } else if (c == '#' && IsDigit(at(p))) {
        while (IsDigit(at(p)))
            ++p;
        // "#321" gives code 321, whose low byte is 65, so the token is 'A' with its quotes. The
        // conversion runs before pos_ moves, so when it raises, the position is still at the "#".
        const Integer code = StrToInt(s.substr(start + 1, p - start - 1));
        pos_ = p;
        return String{'\'', char(code & 0xFF), '\''};
    } else if ((c == '.' && at(p) == '.') || (c == '>' && at(p) == '=') ||
               (c == '<' && (at(p) == '=' || at(p) == '>'))) {
        ++p;
    } else {
        // Everything else is one whole character, including a "$" or "#" without a digit after it.
        // A double-byte character comes out as a two-byte token.
        p = start + CharLen(s, start, end_);
    }
    pos_ = p;
    return s.substr(start, p - start);
}

// A string literal from the quote at `start`: sets token, returns the position after it.
size_t TPasInterpreterParser::ScanString(size_t start, String& token) const
{
    const String& source = *source_;
    size_t p = start + 1;
    while (p < end_) {
        // A quote followed by another quote is text, so both are passed; a quote with anything
        // else after it, or at the end of the text, closes the literal.
        if (source[p] == '\'') {
            if (p + 1 < end_ && source[p + 1] == '\'') {
                p += 2;
                continue;
            }
            break;
        }
        p += CharLen(source, p, end_);
    }
    if (p >= end_) {
        // Not closed: the rest of the text and a NUL, which no token kind accepts.
        token = source.substr(start, end_ - start);
        token += '\0';
        return end_;
    }
    // For 'it''s' the loop meets the first inner quote at index 3 and erases it. The second quote
    // slides into index 3 and i moves on to 4, so one quote of the pair remains. The outer quotes
    // lie outside the loop's range.
    token = source.substr(start, p + 1 - start);
    // One quote of every doubled pair inside goes.
    for (size_t i = 1; i + 1 < token.size(); ++i)
        if (token[i] == '\'')
            token.erase(i, 1);
    return p + 1;
}

// Each round passes at most one comment and then a run of blanks, and the loop ends when a round
// moves nothing, so comments and blanks may alternate freely. Only the local p advances; pos_ is
// written at the end, which leaves the position alone when an error is raised.
void TPasInterpreterParser::Skip()
{
    const String& s = *source_;
    auto at = [&](size_t i) { return i < end_ ? s[i] : '\0'; };
    size_t p = pos_;
    for (;;) {
        const size_t before = p;
        const char c = at(p);
        if (c == '{') {
            size_t q = p + 1;
            while (q < end_ && s[q] != '}')
                q += CharLen(s, q, end_);
            if (q >= end_)
                PasInterpreterError(101, Integer(p));
            p = q + 1;
        } else if (c == '(' && at(p + 1) == '*') {
            // The search starts after the "(*", so in "(*)" the opening star is not taken as part
            // of the closing mark. Comments do not nest: the first "*)" ends this one.
            size_t q = p + 2;
            while (q < end_ && !(s[q] == '*' && at(q + 1) == ')'))
                q += CharLen(s, q, end_);
            if (q >= end_)
                PasInterpreterError(101, Integer(p));
            p = q + 2;
        } else if ((c == '*' && at(p + 1) == ')') || c == '}') {
            PasInterpreterError(101, Integer(p));
        } else if (c == '/' && at(p + 1) == '/') {
            // Stops in front of the line break, which the blank loop below then takes. Reaching
            // the end of the text is no error here, unlike in the two bracketed forms.
            while (p < end_ && s[p] != 13 && s[p] != 10)
                ++p;
        }
        while (p < end_ && IsBlank(s[p]))
            ++p;
        if (p == before)
            break;
    }
    pos_ = p;
}

// ---- classification -------------------------------------------------------------------------

Integer ReservedWordToken(const String& Word)
{
    const Integer h = WordHash(Word.data(), Word.size());
    if (h < 0 || h >= kSlots)
        return -1;
    const int8_t index = kSlotTable[size_t(h)];
    // The hash only names the one candidate; many other names share its slot, so the full
    // comparison decides. It ignores letter case, as the hash does, so "END" finds "end".
    if (index < 0 || !SameIdentifier(Word, kReservedWords[index].text))
        return -1;
    return kReservedWords[index].kind;
}

Integer TokenType(const String& Token)
{
    const size_t n = Token.size();
    if (n == 0)
        return PasToken::End;
    const char c = Token[0];
    if (n == 1) {
        // The table is indexed from "(", code 40: ";" is code 59 and takes entry 19. Characters
        // outside the range, such as a letter, fall through to the tests further down.
        if (c >= '(' && c <= '>')
            return kSingleKinds[c - '('];
        if (c == '[')
            return PasToken::LBracket;
        if (c == ']')
            return PasToken::RBracket;
    } else {
        if (c == '$') {
            size_t i = 1;
            while (i < n && IsHexDigit(Token[i]))
                ++i;
            if (i == n)
                return PasToken::IntegerLiteral;
        }
        if (c == '.' && Token[1] == '.')
            return PasToken::DotDot;
        if (Token == "<=")
            return PasToken::LessEqual;
        if (Token == "<>")
            return PasToken::NotEqual;
        if (Token == ">=")
            return PasToken::GreaterEqual;
    }
    // A number is a text made up of digits and at most one dot: "1.5" has 1 + 2 = 3 of 3
    // characters and is a float, while "1.2.3" has two dots and is refused. A lone "." and ".."
    // have returned above, so at least one digit is present.
    size_t dots = 0, digits = 0;
    for (char ch : Token) {
        if (ch == '.')
            ++dots;
        else if (IsDigit(ch))
            ++digits;
    }
    if (dots + digits == n && dots <= 1)
        return dots ? PasToken::FloatLiteral : PasToken::IntegerLiteral;
    if (n >= 2 && c == '\'' && Token[n - 1] == '\'')
        return PasToken::StringLiteral;
    // Must come before the identifier test, which every reserved word would pass as well.
    const Integer word = ReservedWordToken(Token);
    if (word != -1)
        return word;
    if (IsLetter(c)) {
        size_t i = 1;
        while (i < n && (IsLetter(Token[i]) || IsDigit(Token[i])))
            ++i;
        if (i == n)
            return PasToken::Identifier;
    }
    return PasToken::Other;
}

// "and" ranks between the multiplying and the adding operators, and "or" ranks with "+". "=",
// "<>", "<" and ">" bind tighter than ">=" and "<=". A result of 0 also covers brackets,
// separators and the end of text.
Integer TypeTokenPriority(Integer Kind)
{
    switch (Kind) {
    case PasToken::Not: return 8;
    case PasToken::Multiply:
    case PasToken::Divide:
    case PasToken::Div:
    case PasToken::Mod: return 6;
    case PasToken::And: return 5;
    case PasToken::Plus:
    case PasToken::Minus:
    case PasToken::Or: return 4;
    case PasToken::Equal:
    case PasToken::Greater:
    case PasToken::Less:
    case PasToken::NotEqual: return 3;
    case PasToken::GreaterEqual:
    case PasToken::LessEqual: return 2;
    default: return 0;
    }
}

// ---- text helpers ---------------------------------------------------------------------------

Integer LineOfPosition(const String& Text, Integer Pos)
{
    // The sign is tested first because a negative Pos cast to size_t would become huge. Pos equal
    // to the text's length is accepted and counts the whole text.
    if (Pos > 0 && size_t(Pos) > Text.size())
        return -1;
    const size_t n = Pos < 0 ? 0 : size_t(Pos);
    Integer lines = 0;
    for (size_t i = 0; i < n; ++i)
        if (Text[i] == '\n' ? i == 0 || Text[i - 1] != '\r' : Text[i] == '\r')
            ++lines;
    return lines;
}

String NthSubString(const String& S, Integer Index, const String& Separator)
{
    if (Index < 0 || S.empty() || Separator.empty())
        return String();
    size_t start = 0;
    for (Integer i = 0; i < Index; ++i) {
        const size_t sep = S.find(Separator, start);
        if (sep == String::npos)
            return String();
        start = sep + Separator.size();
        if (start >= S.size())
            return String();
    }
    // The search starts one past start, so a separator standing at start itself ends up inside the
    // piece. The test below uses that to recognise an empty piece: for "A,,C" and index 1 the
    // piece is ",C", which begins with the separator and gives "".
    size_t stop = S.find(Separator, start + 1);
    if (stop == String::npos)
        stop = S.size();
    const String piece = S.substr(start, stop - start);
    if (piece.size() >= Separator.size() && SameText(piece.substr(0, Separator.size()), Separator))
        return String();
    return piece;
}

bool SameFoldedIdentifier(const String& S1, const String& S2) { return SameText(S1, S2); }

Integer CompareIdentifiers(const String& S1, const String& S2)
{
    return CompareText(S1, S2);
}
