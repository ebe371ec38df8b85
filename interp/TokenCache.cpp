#include "interp/TokenCache.h"

#include <algorithm>

void TPasTokenCache::Use(const String& Source)
{
    if (!texts_.empty() && texts_.front()->Source == Source)
        return;
    auto known = std::find_if(texts_.begin(), texts_.end(), [&](const auto& t) { return t->Source == Source; });
    if (known == texts_.end()) {
        if (texts_.size() == kTexts)
            texts_.pop_back();
        auto text = std::make_unique<Text>();
        text->Source = Source;
        texts_.insert(texts_.begin(), std::move(text));
    } else {
        std::rotate(texts_.begin(), known, known + 1);
    }
}

void TPasTokenCache::Add(Integer From, TPasCachedToken Token)
{
    if (texts_.empty() || From < 0)
        return;
    Text& text = *texts_.front();
    if (text.At.empty())
        text.At.assign(text.Source.size() + 1, 0);
    if (size_t(From) >= text.At.size())
        return;
    text.Tokens.push_back(std::move(Token));
    text.At[size_t(From)] = Integer(text.Tokens.size());
}
