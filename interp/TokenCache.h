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
//
// A token read a third time is also kept ready, with its text and the value it gives, in
// a small table by its place: the body of a loop or of a routine called again and again
// is read from there as fast as from whole tokens, while the memory stays that of the
// compact tokens plus the table.
#pragma once

#include "platform/core/Variant.h"

#include <cstdint>
#include <memory>
#include <vector>

// A token as the evaluator takes it: its text, kind and extent, and the value it gives
// (SetsValue: tokens such as operators give none).
struct TPasReadyToken {
    String Text;
    Integer Kind = 0;
    Integer Start = 0;
    Integer End = 0;
    Variant Value;
    bool SetsValue = false;
};

class TPasTokenCache {
public:
    // The text read from now on, with the tokens read from it before: one of the texts
    // kept (no copy is made) or a new one. The tokenizer reads the text answered.
    std::shared_ptr<const String> Use(const String& Source);
    // The same for a text shared with its owner (a unit's text): found by the string
    // itself before any comparing of texts, and kept as it is when new.
    std::shared_ptr<const String> Use(std::shared_ptr<const String> Source);
    // Where the text in use ends: at its first NUL character, or at its end.
    size_t UsedEnd() const { return texts_.front()->End; }
    // Forgets every text.
    void Clear()
    {
        texts_.clear();
        ready_.reset();
    }

    // The token read from offset From of the text in use, kept ready; nullptr when none is.
    const TPasReadyToken* Ready(Integer From) const
    {
        if (!ready_ || texts_.empty())
            return nullptr;
        const ReadySlot& r = ready_[size_t(From) % kReady];
        return r.From == From && r.Serial == texts_.front()->Serial ? &r.Token : nullptr;
    }
    // Keeps ready the token just read from offset From of the text in use, found among the
    // tokens read there before (the third read of a place).
    void KeepReady(Integer From, const TPasReadyToken& Token);

    // The token read before from offset From of the text in use: its text, kind and
    // extent, and for a number literal its value in Number (left alone for any other
    // token). False when none is kept.
    bool Find(Integer From, String& TokenText, Integer& Kind, Integer& Start, Integer& End, Variant& Number) const
    {
        if (texts_.empty() || From < 0)
            return false;
        const Text& text = *texts_.front();
        const size_t page = size_t(From) / kPage;
        if (page >= text.Pages.size())
            return false;
        const Page& p = text.Pages[page];
        const uint16_t i = p.At ? p.At[size_t(From) % kPage] : 0;
        if (i == 0)
            return false;
        const Token& t = p.Tokens[i - 1];
        Kind = int8_t(t.KindAndExtra & 0xFF);
        Start = From + t.Skipped;
        End = Start + t.Length;
        const uint32_t extra = t.KindAndExtra >> 8;
        if (extra == 0)
            TokenText.assign(text.Source->data() + Start, t.Length);
        else
            Expand(text, Kind, extra, Start, t.Length, TokenText, Number);
        return true;
    }
    // The token just read from offset From of the text in use, with the value of a number
    // literal (Number, else nil; a 32-bit or 64-bit integer or a floating value): kept
    // when it is the second time a token is read there.
    void Add(Integer From, const String& Text, Integer Kind, Integer Start, Integer End, const Variant* Number);

private:
    static constexpr size_t kTexts = 4;
    static constexpr size_t kReady = 1024;   // places of ready tokens
    static constexpr uint32_t kSmallNumber = uint32_t(1) << 23;
    static constexpr size_t kPage = 4096;   // offsets per page

    // A token by the place it was read from: the blanks and comments skipped before it,
    // its length, its kind and either 1 + the index of its own text or number (0: none)
    // or, for an integer literal below kSmallNumber, kSmallNumber + its value.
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
        uint64_t Serial = 0;   // tells a text from every other one made before
        std::shared_ptr<const String> Source;
        size_t End = 0;               // UsedEnd
        std::vector<uint64_t> Seen;   // a bit per offset a token was read from once
        std::vector<Page> Pages;      // made as tokens are kept
        std::vector<String> Texts;
        std::vector<NumberValue> Numbers;
    };
    // Makes the text at It (one of texts_) the text in use, or Source a new one.
    std::shared_ptr<const String> Bring(std::vector<std::unique_ptr<Text>>::iterator It,
                                        std::shared_ptr<const String> Source);
    std::vector<std::unique_ptr<Text>> texts_;   // the text in use first
    uint64_t serials_ = 0;
    struct ReadySlot {
        Integer From = -1;
        uint64_t Serial = 0;
        TPasReadyToken Token;
    };
    std::unique_ptr<ReadySlot[]> ready_;   // by offset modulo kReady; made at the first use

    // The text or number a token holds in Extra (see Token), with the text of a number.
    static void Expand(const Text& In, Integer Kind, uint32_t Extra, Integer Start, size_t Length, String& TokenText,
                       Variant& Number);
};
