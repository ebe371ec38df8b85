// The tokens the evaluator has read again, by the offset of the text each was read from.
// Loops and calls read the same places of a text again and again; there the token is
// taken from here instead of being scanned, classified and converted once more, and the
// positions come out as the tokenizer gives them. A token is kept the second time it is
// read from a place, so what runs once (a main block, the declarations) costs a bit per
// character and nothing more. A kept token takes 8 bytes and its place 2: its extent and
// kind, with its text only where the text is not the source's (string literals) and its
// value only where it is a number. Each source text has its own tokens, and a text that
// changes is another text: nothing read from a text is used for any other. The last few
// texts are kept, shared with the tokenizer that reads them, for units whose routines
// call each other.
#pragma once

#include "platform/core/Variant.h"

#include <cstdint>
#include <memory>
#include <vector>

class TPasTokenCache {
public:
    // The text read from now on, with the tokens read from it before: one of the texts
    // kept (no copy is made) or a new one. The tokenizer reads the text answered.
    std::shared_ptr<const String> Use(const String& Source);
    // Forgets every text.
    void Clear() { texts_.clear(); }

    // The token read before from offset From of the text in use: its text, kind and
    // extent, and for a number literal its value in Number. False when none is kept.
    bool Find(Integer From, String& Text, Integer& Kind, Integer& Start, Integer& End, Variant& Number) const;
    // The token just read from offset From of the text in use, with the value of a number
    // literal (Number, else nil; a 32-bit or 64-bit integer or a floating value): kept
    // when it is the second time a token is read there.
    void Add(Integer From, const String& Text, Integer Kind, Integer Start, Integer End, const Variant* Number);

private:
    static constexpr size_t kTexts = 4;
    static constexpr size_t kPage = 4096;   // offsets per page

    // A token by the place it was read from: the blanks and comments skipped before it,
    // its length, its kind and 1 + the index of its own text or number (0: none).
    struct Token {
        uint16_t Skipped;
        uint16_t Length;
        uint32_t KindAndExtra;   // the kind in the low byte
    };
    // The tokens read from the offsets of one page of the text.
    struct Page {
        std::unique_ptr<uint16_t[]> At;   // by offset: 1 + the index in Tokens, 0 none
        std::vector<Token> Tokens;
    };
    // A number literal's value: an integer (32-bit when it fits) or a floating value.
    union NumberValue {
        Int64 Whole;
        Double Real;
    };
    struct Text {
        std::shared_ptr<const String> Source;
        std::vector<uint64_t> Seen;   // a bit per offset a token was read from once
        std::vector<Page> Pages;      // made as tokens are kept
        std::vector<String> Texts;
        std::vector<NumberValue> Numbers;
    };
    std::vector<std::unique_ptr<Text>> texts_;   // the text in use first
};
