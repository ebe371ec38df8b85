// A walk through SQL text one character at a time (a double-byte character as one, so a
// trail byte is never taken for a quote, a bracket or a bar), knowing whether the
// character belongs to quoted text: '..', ".." or [..], the quotes included, a doubled
// quote staying inside.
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
    void Next();

private:
    void Classify();

    const String& sql_;
    size_t pos_ = 0;
    size_t size_ = 0;
    char closing_ = 0;
    bool quoted_ = false;
};
