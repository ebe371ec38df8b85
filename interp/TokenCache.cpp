#include "interp/TokenCache.h"

#include "interp/Tokenizer.h"

#include <algorithm>

namespace {

bool IsNumber(Integer kind) { return kind == PasToken::IntegerLiteral || kind == PasToken::FloatLiteral; }

} // namespace

std::shared_ptr<const String> TPasTokenCache::Use(const String& Source)
{
    auto known = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return *t->Source == Source; });
    if (known == texts_.end()) {
        if (texts_.size() == kTexts)
            texts_.pop_back();
        auto text = std::make_unique<Text>();
        text->Source = std::make_shared<const String>(Source);
        texts_.insert(texts_.begin(), std::move(text));
    } else {
        std::rotate(texts_.begin(), known, known + 1);
    }
    return texts_.front()->Source;
}

bool TPasTokenCache::Find(Integer From, String& TokenText, Integer& Kind, Integer& Start, Integer& End,
                          Variant& Number) const
{
    if (texts_.empty() || From < 0)
        return false;
    const Text& text = *texts_.front();
    const size_t page = size_t(From) / kPage;
    if (page >= text.Pages.size() || !text.Pages[page].At)
        return false;
    const Page& p = text.Pages[page];
    const uint16_t i = p.At[size_t(From) % kPage];
    if (i == 0)
        return false;
    const Token& t = p.Tokens[i - 1];
    Kind = int8_t(t.KindAndExtra & 0xFF);
    const uint32_t extra = t.KindAndExtra >> 8;
    Start = From + t.Skipped;
    End = Start + t.Length;
    if (Kind == PasToken::IntegerLiteral) {
        const Int64 value = text.Numbers[extra - 1].Whole;
        Number = value >= INT32_MIN && value <= INT32_MAX ? Variant(Integer(value)) : Variant(value);
    } else if (Kind == PasToken::FloatLiteral) {
        Number = text.Numbers[extra - 1].Real;
    }
    if (extra != 0 && !IsNumber(Kind))
        TokenText = text.Texts[extra - 1];
    else
        TokenText.assign(*text.Source, size_t(Start), size_t(t.Length));
    return true;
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
    // A token past a very long comment, a very long literal or more than 2^24 texts and
    // numbers is read from the text each time.
    const size_t extras = text.Texts.size() + text.Numbers.size();
    if (Start - From > UINT16_MAX || End - Start > UINT16_MAX || extras >= (size_t(1) << 24) - 1)
        return;
    uint32_t extra = 0;
    if (Number) {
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
    if (!page.At)
        page.At = std::make_unique<uint16_t[]>(kPage);   // zeroed
    page.Tokens.push_back({uint16_t(Start - From), uint16_t(End - Start), (extra << 8) | uint8_t(int8_t(Kind))});
    page.At[size_t(From) % kPage] = uint16_t(page.Tokens.size());
}
