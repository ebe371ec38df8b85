// A walk through SQL text one character at a time (a double-byte character as one, so a
// trail byte is never taken for a quote, a bracket or a bar), knowing whether the
// character belongs to quoted text: '..', ".." or [..], the quotes included, a doubled
// quote staying inside; and whether it belongs to a comment: "--" to the end of its line,
// or "/*" to "*/", the marks included. A quote in a comment opens nothing.
#pragma once

#include "platform/core/Types.h"

class TSqlScanner {
public:
    // The text must outlive the scanner.
    explicit TSqlScanner(const String& Sql);

    bool AtEnd() const { return pos_ >= sql_.size(); }
    // The byte where the character starts, its size in bytes and its first byte.
    size_t Pos() const { return pos_; }
    size_t Size() const { return size_; }
    char Char() const { return sql_[pos_]; }
    bool Quoted() const { return quoted_; }
    bool Commented() const { return commented_; }
    void Next();

private:
    void Classify();

    const String& sql_;
    size_t pos_ = 0;
    size_t size_ = 0;
    char closing_ = 0;
    bool quoted_ = false;
    enum { NoComment, LineComment, BlockComment } comment_ = NoComment;
    bool commented_ = false;
    size_t blockStart_ = 0;             // the "/" of "/*"
    size_t blockEnd_ = String::npos;    // the "/" of "*/", once seen
};
