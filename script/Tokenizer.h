// TscParser: the configurable scanner under every script language. It has no grammar of
// its own: the grammar-driven parser calls one reading operation per grammar leaf, and
// the language's grammar document configures blanks, comments, identifiers, strings and
// hexadecimal numbers. Every reading operation either consumes a token and returns its
// text, or returns an empty text and leaves the position where it was.
//
// Line ends are CR LF, LF or a lone CR, wherever they occur: a text written with any of
// them scans the same.
//
// The text is code page 936: inside strings, comments, report expressions and
// identifiers a lead byte (0x81-0xFE) takes the next byte with it when that byte can be
// a trail byte (0x40-0x7E, 0x80-0xFE), so a trail byte that looks like a backslash or a
// closing bracket never ends anything; a quote, a blank or a control byte after a stray
// lead byte is read as itself. A lead byte that is the last byte of the text is a
// character cut short: nothing reads it, so the parser stops there with an error.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <bitset>
#include <memory>
#include <vector>

class TStringList;

class TscParser : public TObject {
    TALO_CLASS(TscParser, TObject)
public:
    TscParser();
    ~TscParser() override;

    // Empties the keywords and restores the default settings (CaseSensitive,
    // CommentLine2 and TrackLines keep their values).
    void Clear();

    // Reserved words, sorted, compared without regard to case unless CaseSensitive.
    TStringList* GetKeywords() const { return keywords_.get(); }
    bool IsKeyword(const String& text) const;

    // "open,close" pairs of block comment marks; a missing part is empty.
    void SetCommentBlock1(const String& pair);
    void SetCommentBlock2(const String& pair);
    String GetCommentBlock1() const;
    String GetCommentBlock2() const;
    // Replaces the identifier characters by exactly the characters of text.
    void SetIdentifierChars(const String& text);
    void AddIdentifierChars(Byte first, Byte last);
    bool IsIdentChar(char c) const { return IdentChars[static_cast<Byte>(c)]; }

    // The text to scan; position and previous position go to 1.
    void SetText(const String& text);
    String GetText() const { return text_.substr(0, text_.size() - 1); }
    Integer GetSize() const { return static_cast<Integer>(text_.size()) - 1; }
    // Positions are held to the text, 1 .. Size + 1 (just past its end).
    Integer GetPosition() const { return position_; }
    Integer GetPreviousPosition() const { return previous_; }
    void SetPosition(Integer p) { position_ = previous_ = HeldToText(p); }
    // Puts back a position and a previous position read before.
    void RestorePosition(Integer position, Integer previous)
    {
        position_ = HeldToText(position);
        previous_ = HeldToText(previous);
    }

    // Skips blanks, continuations and comments; PreviousPosition becomes the result.
    void SkipSpaces();
    // After blanks: one or more line ends, consumed; false (only blanks consumed) when
    // the next character is no line end.
    bool GetEOL();
    // An identifier or keyword; the first character must not be a digit.
    String GetIdent();
    // GetIdent, but a keyword reads as '' (and stays consumed: the caller restores the
    // position).
    String GetWord();
    // One punctuation character (codes 33-47, 58-64, 91-96, 123-126); skips nothing.
    String GetChar();
    // A string literal; its value comes back in single quotes (inner quotes as they are).
    String GetString();
    // A number; a hexadecimal prefix comes back as '$'.
    String GetNumber();
    // The text of a bracketed report expression, after its opening '<' was read, up to
    // (not including) the bracket that closes it. Skips nothing.
    String GetRptString();

    // "line:column" of the position, both 1-based.
    String GetXYPosition() const;
    String GetXYPositionOf(Integer position) const;
    // Text index of column x on line y (1-based); -1 when there is no such line.
    Integer GetPlainPosition(Integer x, Integer y) const;

    // Settings, filled from the grammar document.
    bool CaseSensitive = false;
    String CommentLine1 = "//";
    String CommentLine2;
    String StringQuotes = "'";
    String HexSequence = "$";
    std::bitset<256> IdentChars;
    String SkipChar;
    bool SkipEOL = true;
    bool SkipBlanks = true;
    bool TrackLines = true;

private:
    Integer HeldToText(Integer p) const { return p < 1 ? 1 : p > GetSize() + 1 ? GetSize() + 1 : p; }
    char At(Integer p) const { return text_[static_cast<size_t>(p - 1)]; }
    bool Matches(Integer p, const String& mark) const;
    bool MatchesLineComment(const String& mark) const;
    bool IsBlank(char c) const;
    // Bytes of the character at p: 2 for a lead byte with a trail byte after it, 0 for a
    // lead byte that ends the text, 1 otherwise.
    Integer CharLength(Integer p) const;
    bool IsLineEnd(char c) const { return c == '\r' || c == '\n'; }
    bool AtLineStart(Integer p) const { return p == 1 || IsLineEnd(At(p - 1)); }
    void SkipLineEnd();
    bool ReadInteger();
    bool ReadStringPiece(String& value);
    bool ReadCharCode(String& value);

    // 1-based index of the next character, and of the start of the current token.
    Integer position_ = 1;
    Integer previous_ = 1;
    std::unique_ptr<TStringList> keywords_;
    String blockOpen1_, blockClose1_, blockOpen2_, blockClose2_;
    String text_ = String(1, '\0');
    // Entry 0 is 0; entry k is the index of the last character of the k-th line end.
    std::vector<Integer> lines_{0};
};
