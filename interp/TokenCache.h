// The tokens the evaluator has read, by the offset of the text each was read from.
// Loops and calls read the same places of a text again and again; there the token is
// taken from here instead of being scanned, classified and converted once more, and the
// positions come out as the tokenizer gives them. Each source text has its own tokens,
// and a text that changes is another text: nothing read from a text is used for any
// other. The last few texts are kept, for units whose routines call each other.
#pragma once

#include "platform/core/Variant.h"

#include <memory>
#include <vector>

struct TPasCachedToken {
    String Text;
    Integer Kind = 0;
    Variant Value;            // what the token sets the evaluator's TokenValue to
    bool SetsValue = false;   // tokens that leave TokenValue as it is
    Integer Start = 0;        // offset of its first character
    Integer End = 0;          // offset after it
};

class TPasTokenCache {
public:
    // The text read from now on; the tokens read from it before come back.
    void Use(const String& Source);
    // Forgets every text.
    void Clear() { texts_.clear(); }
    // The token read before from offset From of the text in use, or nullptr.
    const TPasCachedToken* Find(Integer From) const
    {
        if (texts_.empty() || From < 0 || size_t(From) >= texts_.front()->At.size())
            return nullptr;
        const Integer i = texts_.front()->At[size_t(From)];
        return i ? &texts_.front()->Tokens[size_t(i - 1)] : nullptr;
    }
    // Keeps the token read from offset From of the text in use.
    void Add(Integer From, TPasCachedToken Token);

private:
    static constexpr size_t kTexts = 4;
    struct Text {
        String Source;
        std::vector<Integer> At;   // by offset: 1 + the index of the token read there, 0 none
        std::vector<TPasCachedToken> Tokens;
    };
    std::vector<std::unique_ptr<Text>> texts_;   // the text in use first
};
