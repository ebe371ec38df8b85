// The token classes of the script editor's characters: which words are keywords, where
// comments, strings and numbers are, by the rules of a script language's grammar or of
// the built-in SQL table. The classes are computed lazily, line by line, only as far as
// the editor needs them, and an edit drops them from the line before it on.
#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <vector>

class TStrings;
class TscParser;

// Token classes, one per character.
constexpr Byte caText = 1;      // identifiers that are no keywords, operators, anything else
constexpr Byte caComment = 3;   // comments and the blanks between tokens
constexpr Byte caKeyword = 4;
constexpr Byte caString = 5;
constexpr Byte caNumber = 6;

class TrptSyntaxHighlighter {
public:
    TrptSyntaxHighlighter();
    ~TrptSyntaxHighlighter();
    TrptSyntaxHighlighter(const TrptSyntaxHighlighter&) = delete;
    TrptSyntaxHighlighter& operator=(const TrptSyntaxHighlighter&) = delete;

    // Takes the rules of "SQL" (any case) or of a registered script language; another
    // name leaves the keywords empty and the other rules as they were. Every class
    // computed so far is dropped.
    void SetSyntax(const String& Name);
    const String& GetSyntax() const { return syntax_; }
    // The tokenizer holding the current rules.
    TscParser* GetParser() const { return parser_.get(); }

    // Drops the classes from the line before Line (1-based) on.
    void Invalidate(Integer Line);
    // Computes the classes of the lines up to UpTo (1-based; clamped to the text).
    void Update(const TStrings& Lines, Integer UpTo);
    // The class of column X on line Y (both 1-based); caText where none is computed.
    Byte CodeAt(Integer X, Integer Y) const;
    // The lines whose classes are known.
    Integer ParsedLines() const { return static_cast<Integer>(codes_.size()); }
    // Set while Update runs.
    bool Updating() const { return updating_; }

private:
    void Classify(const TStrings& Lines, Integer FirstLine, Integer FirstColumn, Integer LastLine);

    std::unique_ptr<TscParser> parser_;
    String syntax_;
    // One string per line with one class per byte of the line; 0 where not yet classed.
    std::vector<String> codes_;
    bool updating_ = false;
};
