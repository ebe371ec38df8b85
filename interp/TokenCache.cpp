/*
 * Moves the text asked for to the front of a short list, where Find, Ready, Add and KeepReady look
 * for it. Add marks an offset on its first read and packs the token into the offset's page on the
 * second; Find unpacks it, going through Expand when the token's text or value isn't plain source.
 * Use has to come first: without a text in use those four do nothing, and UsedEnd needs one.
 */
#include "interp/TokenCache.h"

#include "interp/Tokenizer.h"

#include <algorithm>
#include <bit>

namespace {

bool IsNumber(Integer kind) { return kind == PasToken::IntegerLiteral || kind == PasToken::FloatLiteral; }

} // namespace

std::shared_ptr<const String> TPasTokenCache::Use(const String& Source)
{
    auto known = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return *t->Source == Source; });
    // The null is never read, since Bring takes Source only when It is the end.
    return Bring(known, known == texts_.end() ? std::make_shared<const String>(Source) : nullptr);
}

std::shared_ptr<const String> TPasTokenCache::Use(std::shared_ptr<const String> Source)
{
    auto known = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return t->Source == Source; });
    if (known == texts_.end())
        known = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return *t->Source == *Source; });
    return Bring(known, std::move(Source));
}

std::shared_ptr<const String> TPasTokenCache::Bring(std::vector<std::unique_ptr<Text>>::iterator It,
                                                    std::shared_ptr<const String> Source)
{
    if (It == texts_.end()) {
        // The list runs from latest to earliest use, so the last text goes.
        if (texts_.size() == kTexts)
            texts_.pop_back();
        auto text = std::make_unique<Text>();
        // Counting starts at 1 and goes on after Clear, so neither an empty ready slot (Serial 0)
        // nor one left by a dropped text can match.
        text->Serial = ++serials_;
        // Has to precede the move below; without a NUL, find gives npos and min picks the size.
        text->End = std::min(Source->find('\0'), Source->size());
        text->Source = std::move(Source);
        texts_.insert(texts_.begin(), std::move(text));
    } else {
        // Keeps the others in order: using C in A B C D gives C A B D.
        std::rotate(texts_.begin(), It, It + 1);
    }
    return texts_.front()->Source;
}

void TPasTokenCache::KeepReady(Integer From, const TPasReadyToken& Token)
{
    if (texts_.empty() || From < 0)
        return;
    if (!ready_)
        ready_ = std::make_unique<ReadySlot[]>(kReady);
    // Offsets 5 and 1029 share slot 5 and the later one replaces the other; Ready compares From
    // and Serial to tell them apart.
    ReadySlot& r = ready_[size_t(From) % kReady];
    r.From = From;
    r.Serial = texts_.front()->Serial;
    r.Token = Token;
}

void TPasTokenCache::Expand(const Text& In, Integer Kind, uint32_t Extra, Integer Start, size_t Length,
                            String& TokenText, Variant& Number)
{
    if (!IsNumber(Kind)) {
        TokenText = In.Texts[Extra - 1];
        return;
    }
    TokenText.assign(In.Source->data() + Start, Length);
    if (Extra & kSmallNumber) {
        Number = Integer(Extra & (kSmallNumber - 1));
    } else if (Kind == PasToken::FloatLiteral) {
        Number = In.Numbers[Extra - 1].Real;
    } else {
        const Int64 value = In.Numbers[Extra - 1].Whole;
        // A literal of 8388608 is too big to be packed but comes back as Integer, while 3000000000
        // stays Int64.
        Number = value >= INT32_MIN && value <= INT32_MAX ? Variant(Integer(value)) : Variant(value);
    }
}

void TPasTokenCache::Add(Integer From, const String& TokenText, Integer Kind, Integer Start, Integer End,
                         const Variant* Number)
{
    if (texts_.empty() || From < 0)
        return;
    Text& text = *texts_.front();
    const String& source = *text.Source;
    if (size_t(From) > source.size())
        return;
    // The first read from here only marks the place.
    if (text.Seen.empty())
        text.Seen.assign(source.size() / 64 + 1, 0);
    uint64_t& bits = text.Seen[size_t(From) / 64];
    const uint64_t bit = uint64_t(1) << (size_t(From) % 64);
    if (!(bits & bit)) {
        bits |= bit;
        return;
    }
    // A token past a very long comment, a very long literal or more than 2^23 texts and
    // numbers is read from the text each time.
    const size_t extras = text.Texts.size() + text.Numbers.size();
    // Both distances must fit 16 bits, and an index must stay below the kSmallNumber bit that
    // marks a packed value.
    if (Start - From > UINT16_MAX || End - Start > UINT16_MAX || extras >= kSmallNumber - 1)
        return;
    uint32_t extra = 0;
    if (Number && Kind == PasToken::IntegerLiteral && Number->AsInt64() >= 0 &&
        Number->AsInt64() < Int64(kSmallNumber)) {
        // 42 becomes 0x80002A; even 0 gives a nonzero extra, so Find still goes to Expand for it.
        extra = kSmallNumber | uint32_t(Number->AsInt64());
    } else if (Number) {
        NumberValue value{};
        if (Kind == PasToken::FloatLiteral)
            value.Real = Number->AsDouble();
        else
            value.Whole = Number->AsInt64();
        text.Numbers.push_back(value);
        extra = uint32_t(text.Numbers.size());
    } else if (TokenText.compare(0, String::npos, source, size_t(Start), size_t(End - Start)) != 0) {
        text.Texts.push_back(TokenText);
        extra = uint32_t(text.Texts.size());
    }
    if (text.Pages.empty())
        text.Pages.resize(source.size() / kPage + 1);
    Page& page = text.Pages[size_t(From) / kPage];
    if (!page.At) {
        page.At = std::make_unique<uint16_t[]>(kPage);   // zeroed
        // Room for a token at each place of the page read once so far: those are the
        // ones read again (a vector grown by doubling would take up to twice that).
        size_t seen = 0;
        // The page's first word in Seen: offset 5000 is on page 1, whose bits are words 64 to 127.
        const size_t first = size_t(From) / kPage * (kPage / 64);
        for (size_t w = first; w < std::min(first + kPage / 64, text.Seen.size()); ++w)
            seen += size_t(std::popcount(text.Seen[w]));
        page.Tokens.reserve(seen);
    }
    page.Tokens.push_back({uint16_t(Start - From), uint16_t(End - Start), (extra << 8) | uint8_t(int8_t(Kind))});
    // Taken after the push, so the size is 1 + the new token's index.
    page.At[size_t(From) % kPage] = uint16_t(page.Tokens.size());
}
