// Wrapping memo text into lines that fit a width, with the rules for double-byte
// (Chinese) text: a double-byte character is never split, and full-width punctuation
// does not begin a line.
#include "report2/R2_utils.h"
#include "report2/R2_utilsGraphics.h"

#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"

#include <array>
#include <vector>

namespace {

// The full-width punctuation that must not begin a line.
const std::array<const char*, 42> kLineStartForbidden = {
    "。", "，", "、", "；", "：", "？", "！", "…", "—", "·", "ˉ", "‘", "’", "“",
    "”", "～", "∶", "＂", "＇", "｀", "｜", "〔", "〕", "〈", "〉", "《", "》", "「",
    "」", "『", "』", "．", "〖", "〗", "【", "】", "（", "）", "［", "］", "｛", "｝"};

// The single-byte characters that end a word: carriage return, blank and hyphen.
bool IsWrapSeparator(char c) { return c == '\r' || c == ' ' || c == '-'; }

bool IsLead(char c) { return IsDBCSLeadByte(Byte(c)); }

// The length in bytes of the character at `at`: 2 for a double-byte character.
size_t CharLength(const String& s, size_t at) { return IsLead(s[at]) && at + 1 < s.size() ? 2 : 1; }

bool IsLineStartForbidden(const String& c)
{
    for (const char* p : kLineStartForbidden)
        if (c == p)
            return true;
    return false;
}

class MemoWrapper {
public:
    MemoWrapper(TStrings* target, TCanvas* canvas, bool horizontal, bool mangeTag, bool wordBreak, Integer lineStep,
                Integer maxWidth)
        : target_(target), canvas_(canvas), horizontal_(horizontal), mangeTag_(mangeTag), wordBreak_(wordBreak),
          lineStep_(lineStep), maxWidth_(maxWidth)
    {
    }

    Integer Result() const { return result_; }

    void WrapLine(String text)
    {
        std::erase(text, '\n');
        if (SplitAt(text, '\r') || (mangeTag_ && SplitAt(text, '`')))
            return;
        line_.clear();
        flushed_ = false;
        size_t at = 0;
        while (at < text.size()) {
            const size_t length = TokenLength(text, at);
            const String token = text.substr(at, length);
            at += length;
            // A character that may not begin a line takes the token before it along.
            if (wordBreak_ && text.size() - at > 1 && IsLead(text[at]) && !line_.empty()) {
                const String next = text.substr(at, 2);
                if (IsLineStartForbidden(next) && Measure(line_ + token + next) > maxWidth_)
                    NewLine();
            }
            AddToken(token);
        }
        if (!flushed_)
            NewLine();
    }

private:
    // Wraps the pieces between separators as lines of their own; false when the text
    // holds no separator. A trail byte that looks like the separator is not one.
    bool SplitAt(const String& text, char separator)
    {
        std::vector<size_t> at;
        for (size_t i = 0; i < text.size(); i += CharLength(text, i))
            if (text[i] == separator)
                at.push_back(i);
        if (at.empty())
            return false;
        size_t from = 0;
        for (size_t i : at) {
            WrapLine(text.substr(from, i - from));
            from = i + 1;
        }
        WrapLine(text.substr(from));
        return true;
    }

    // The next token from `at`: one double-byte character, or the single-byte characters
    // up to and with a word separator, up to the end, or up to a double-byte character.
    static size_t TokenLength(const String& text, size_t at)
    {
        if (IsLead(text[at]))
            return CharLength(text, at);
        size_t end = at;
        while (end < text.size() && !IsLead(text[end])) {
            if (IsWrapSeparator(text[end++]))
                break;
        }
        return end - at;
    }

    void NewLine()
    {
        target_->Add(line_);
        result_ = ClampToInteger(Int64(result_) + lineStep_);
        line_.clear();
        flushed_ = true;
    }

    void AddToken(String token)
    {
        // Every round puts out a line or takes a character of the token, so a width of
        // 0 or less ends too (a character a line).
        while (!token.empty() && Measure(line_ + token) > maxWidth_) {
            if (line_.empty()) {
                // A word wider than the line breaks between characters; the line takes
                // at least its first character.
                size_t taken = 0;
                while (taken < token.size()) {
                    const size_t length = CharLength(token, taken);
                    if (Measure(line_ + token.substr(taken, length)) >= maxWidth_)
                        break;
                    line_ += token.substr(taken, length);
                    taken += length;
                }
                if (taken == 0) {
                    taken = CharLength(token, 0);
                    line_ = token.substr(0, taken);
                }
                token.erase(0, taken);
            }
            NewLine();
        }
        line_ += token;
        if (!token.empty())
            flushed_ = false;
    }

    Integer Measure(const String& text)
    {
        if (horizontal_)
            return canvas_->TextWidth(text);
        // Text set top to bottom: the heights of the characters added up, the tag
        // markers switching between the font's size and half of it.
        TFont* font = canvas_->GetFont();
        const Integer size = font->GetSize();
        const Integer half = Max(size / 2, 6);
        // Heights of huge fonts add up past the integer range: summed in 64 bits.
        Int64 total = 0;
        size_t at = 0;
        while (at < text.size()) {
            if (mangeTag_) {
                if (text[at] == '_') {
                    font->SetSize(half);
                    ++at;
                }
                if (at < text.size() && text[at] == '~') {
                    font->SetSize(half);
                    ++at;
                }
                if (at < text.size() && text[at] == '|') {
                    font->SetSize(size);
                    ++at;
                }
                if (at >= text.size())
                    break;
            }
            const size_t length = CharLength(text, at);
            total += canvas_->TextHeight(text.substr(at, length));
            at += length;
        }
        font->SetSize(size);
        return ClampToInteger(total);
    }

    TStrings* target_;
    TCanvas* canvas_;
    bool horizontal_, mangeTag_, wordBreak_;
    Integer lineStep_, maxWidth_;
    String line_;
    bool flushed_ = false;
    Integer result_ = 0;
};

}  // namespace

Integer WrapMemoLines(TStrings* Source, TStrings* Target, TCanvas* Canvas, bool Horizontal, bool MangeTag,
                      bool WordBreak, Integer LineStep, Integer MaxWidth)
{
    MemoWrapper wrapper(Target, Canvas, Horizontal, MangeTag, WordBreak, LineStep, MaxWidth);
    Target->BeginUpdate();
    try {
        for (Integer i = 0; i < Source->GetCount(); ++i)
            wrapper.WrapLine(Source->Get(i));
    } catch (...) {
        Target->EndUpdate();
        throw;
    }
    Target->EndUpdate();
    return wrapper.Result();
}
