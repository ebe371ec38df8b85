// The tokenizer of the Pascal-like script language: TPasInterpreterParser cuts a source
// text into token texts, TokenType classifies a token text into the token kind the
// evaluator switches on, TypeTokenPriority gives the operator priorities. Also the two
// text helpers of the interpreter: LineOfPosition (error lines) and NthSubString (uses
// lists), and SameIdentifier, the one name comparison of the interpreter.
#pragma once

#include "platform/core/Types.h"

#include <memory>

// Token kinds. The numbers are part of the language's implementation: the evaluator's
// cases and the priority table use them.
namespace PasToken {
enum : Integer {
    Other = -1,   // anything the rules do not name (a lone "$", "1.2.3", an unclosed literal)
    End = 0,      // end of text: the empty token
    Identifier = 10,
    IntegerLiteral = 11,
    FloatLiteral = 12,
    StringLiteral = 13,
    Not = 21,
    Multiply = 22,
    Divide = 23,
    Div = 24,
    Mod = 25,
    And = 26,
    Plus = 27,
    Minus = 28,
    Or = 29,
    Equal = 30,
    Greater = 31,
    Less = 32,
    NotEqual = 33,
    GreaterEqual = 34,
    LessEqual = 35,
    LParen = 40,
    RParen = 41,
    Comma = 42,
    Dot = 43,
    Colon = 44,
    Semicolon = 45,
    LBracket = 46,
    RBracket = 47,
    DotDot = 48,
    // reserved words (besides "or", "and", "not", "div" and "mod" above)
    False = 63,
    True = 65,
    Begin = 66,
    EndWord = 67,
    If = 68,
    Then = 69,
    Else = 70,
    While = 71,
    Do = 72,
    Repeat = 73,
    Until = 74,
    Procedure = 75,
    Function = 76,
    For = 77,
    To = 78,
    Break = 79,
    Continue = 80,
    Var = 81,
    Try = 82,
    Finally = 83,
    Except = 84,
    On = 85,
    Raise = 86,
    External = 87,
    Unit = 88,
    Uses = 89,
    Const = 90,
    Public = 91,
    Private = 92,
    Protected = 93,
    Published = 94,
    Property = 95,
    Class = 96,
    Type = 97,
    Interface = 98,
    Implementation = 99,
    Exit = 100,
    Array = 101,
    Of = 102,
    Case = 103,
    Program = 104,
    In = 105,
    Record = 106,
    Downto = 107,
};
} // namespace PasToken

// Walks a source text: skips blanks and comments and hands out the next token's text.
// Its state is the text and the current offset. A NUL character ends the text, as the
// end of the string does.
class TPasInterpreterParser {
public:
    TPasInterpreterParser() = default;

    const String& GetSource() const { return *source_; }
    // Stores the text and rewinds to its start.
    void SetSource(const String& Source);
    // Reads a text shared with its owner (the evaluator's kept texts) and rewinds; End,
    // when given, is where the text ends (its first NUL character, or its end).
    void SetSharedSource(std::shared_ptr<const String> Source);
    void SetSharedSource(std::shared_ptr<const String> Source, size_t End);
    const std::shared_ptr<const String>& SharedSource() const { return source_; }
    // Back to the first character of the source.
    void Init() { pos_ = tokenStart_ = 0; }

    // The next token's text, moving past it; "" at the end of text (the position then
    // stays at the end). Raises error 101 for a bad comment, at the offset of the
    // offending "{", "(", "*" or "}" (the position is then not moved); a character code
    // "#n" that is no 32-bit integer raises EConvertError. String literals come with
    // their quotes and with doubled quotes reduced to one ("'it''s'" gives "'it's'"); an
    // unclosed literal runs to the end of text and ends in a NUL character. "#n" gives
    // the one-character literal of code n's low byte.
    String Token();

    // The zero-based offset of the current position. Writing moves to an offset read
    // before (rewinding to re-read a statement); it is kept within the text.
    Integer GetPos() const { return Integer(pos_); }
    void SetPos(Integer Pos);
    // Moves past a token read before from the current position: the token began at
    // Start and ended before End, as Token found it.
    void PassToken(Integer Start, Integer End)
    {
        tokenStart_ = size_t(Start);
        pos_ = size_t(End);
    }
    // The offset of the first character of the token Token returned last (error
    // positions point there).
    Integer GetTokenStart() const { return Integer(tokenStart_); }

private:
    void Skip();
    size_t ScanString(size_t start, String& token) const;

    std::shared_ptr<const String> source_ = std::make_shared<const String>();
    size_t end_ = 0;   // the end of text: the first NUL, or the string's end
    size_t pos_ = 0;
    size_t tokenStart_ = 0;
};

// The kind of a token text (PasToken).
Integer TokenType(const String& Token);
// The kind of a reserved word, in any letter case; -1 for any other text. One probe of a
// perfect hash table and one comparison.
Integer ReservedWordToken(const String& Word);
// The priority of an operator kind (larger binds tighter); 0 for every other kind.
Integer TypeTokenPriority(Integer Kind);

// The number of line breaks among the first Pos characters of Text (CR, LF and CR LF
// each count once): the zero-based line of offset Pos. -1 when the text has fewer than Pos
// characters (the offset is not in it); a negative Pos gives 0.
Integer LineOfPosition(const String& Text, Integer Pos);
// The piece number Index (from 0) of S split at Separator, untrimmed; "" when there is no
// such piece or the piece is empty.
String NthSubString(const String& S, Integer Index, const String& Separator);

// SameIdentifier past its quick answers: the names compared with letters folded.
bool SameFoldedIdentifier(const String& S1, const String& S2);
// The interpreter's comparison of names: same length and equal ignoring letter case. A
// name is mostly written as it was declared, and names of one length mostly differ in
// their first letter: both are answered without folding the whole of them.
inline bool SameIdentifier(const String& S1, const String& S2)
{
    if (S1.size() != S2.size())
        return false;
    if (S1.empty() || S1 == S2)
        return true;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return upper(S1[0]) == upper(S2[0]) && SameFoldedIdentifier(S1, S2);
}
// The interpreter's ordering of names (ignoring letter case), for its sorted lists.
Integer CompareIdentifiers(const String& S1, const String& S2);
