// Edit masks: parsing and placing values into them.
#include "platform/core/MaskUtils.h"

#include "platform/core/FormatSettings.h"

#include <algorithm>
#include <cctype>

namespace plat {

namespace {

// The fields of an edit mask, split at ';' that are not escaped.
std::vector<String> MaskFields(const String& mask)
{
    // Starts with one empty field, so the result holds one to three entries and the caller can
    // read entry 0 even for an empty mask.
    std::vector<String> fields(1);
    for (size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        // The backslash stays in the field with the character it protects: an escaped ';' does not
        // split here, and the constructor can still see that the character is a literal.
        if (c == '\\' && i + 1 < mask.size()) {
            fields.back() += c;
            fields.back() += mask[++i];
        } else if (c == ';' && fields.size() < 3) {
            // Once three fields exist, a further ';' is ordinary text of the third.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool IsInputChar(char c) { return String("LlAaCc09#").find(c) != String::npos; }

} // namespace

EditMaskInfo::EditMaskInfo(const TEditMask& mask)
{
    std::vector<String> f = MaskFields(mask);
    // Empty second and third fields leave the defaults alone. In the second, anything but a
    // leading '0' keeps the literals.
    if (f.size() > 1 && !f[1].empty()) saveLiterals_ = f[1][0] != '0';
    if (f.size() > 2 && !f[2].empty()) blank_ = f[2][0];
    const String& m = f[0];
    Integer caseMode = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        char c = m[i];
        Position p;
        if (c == '!') {
            leadingBlanks_ = true;
            continue;
        }
        if (c == '>') {
            if (i + 1 < m.size() && m[i + 1] == '<') {
                caseMode = 0;
                ++i;
            } else {
                caseMode = 1;
            }
            continue;
        }
        if (c == '<') {
            caseMode = -1;
            continue;
        }
        // A backslash at the very end has nothing to protect and becomes a literal itself.
        if (c == '\\' && i + 1 < m.size()) {
            p.literal = true;
            p.ch = m[++i];
        } else if (IsInputChar(c)) {
            p.ch = c;
            p.caseMode = caseMode;
        } else {
            p.literal = true;
            // The separators are taken from FormatSettings at parse time, so a later change there
            // does not reach a mask already parsed.
            p.ch = c == ':' ? FormatSettings.TimeSeparator : c == '/' ? FormatSettings.DateSeparator : c == '_' ? ' ' : c;
        }
        positions_.push_back(p);
    }
}

bool EditMaskInfo::Required(Integer pos) const
{
    const Position& p = positions_[size_t(pos)];
    return !p.literal && (p.ch == 'L' || p.ch == 'A' || p.ch == 'C' || p.ch == '0');
}

char EditMaskInfo::Accept(Integer pos, char c) const
{
    const Position& p = positions_[size_t(pos)];
    if (p.literal) return 0;
    Byte b = Byte(c);
    // Bytes from 0x80 up, such as the lead byte of a double-byte character, match no input
    // position, whatever the locale says of them.
    bool ascii = b < 0x80;
    bool digit = ascii && std::isdigit(b);
    bool letter = ascii && std::isalpha(b);
    bool ok = false;
    switch (p.ch) {
    case 'L': case 'l': ok = letter; break;
    case 'A': case 'a': ok = letter || digit; break;
    case 'C': case 'c': ok = b >= 32 && ascii; break;
    case '0': case '9': ok = digit; break;
    case '#': ok = digit || c == '+' || c == '-'; break;
    default: break;
    }
    if (!ok) return 0;
    if (p.caseMode > 0 && letter) return char(std::toupper(b));
    if (p.caseMode < 0 && letter) return char(std::tolower(b));
    return c;
}

String EditMaskInfo::EmptyText() const
{
    String s;
    for (const Position& p : positions_) s += p.literal ? p.ch : blank_;
    return s;
}

Integer EditMaskInfo::NextInput(Integer pos) const
{
    for (Integer i = std::max<Integer>(pos, 0); i < Length(); ++i)
        if (!IsLiteral(i)) return i;
    return Length();
}

Integer EditMaskInfo::PrevInput(Integer pos) const
{
    for (Integer i = std::min(pos, Length() - 1); i >= 0; --i)
        if (!IsLiteral(i)) return i;
    return -1;
}

// Yields exactly one character per input position: where the text is shorter than the mask, it
// counts as blank.
String EditMaskInfo::Strip(const String& editText) const
{
    String s;
    for (Integer i = 0; i < Length(); ++i) {
        if (IsLiteral(i)) continue;
        char c = i < Integer(editText.size()) ? editText[size_t(i)] : blank_;
        s += c == blank_ ? ' ' : c;
    }
    return s;
}

// Fills the input positions in order. With "!999" and "12" there are three of them, so skip is 1
// and the result is "_12"; without the '!' it is "12_". Surplus input is dropped.
String EditMaskInfo::Place(const String& inputs) const
{
    String s = EmptyText();
    Integer inputCount = 0;
    for (Integer i = 0; i < Length(); ++i)
        if (!IsLiteral(i)) ++inputCount;
    // With leading blanks a short value fills the input positions from the end.
    Integer skip = leadingBlanks_ ? std::max<Integer>(0, inputCount - Integer(inputs.size())) : 0;
    Integer k = 0;
    for (Integer i = 0; i < Length(); ++i) {
        if (IsLiteral(i)) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        if (k < Integer(inputs.size())) {
            char c = inputs[size_t(k++)];
            // A space means not filled and is not offered to Accept, which would take it at a 'C'
            // position. A rejected character still uses up its position, which stays blank.
            char a = c == ' ' ? 0 : Accept(i, c);
            s[size_t(i)] = a ? a : blank_;
        }
    }
    return s;
}

} // namespace plat

String FormatMaskText(const TEditMask& EditMask, const String& Value)
{
    plat::EditMaskInfo m(EditMask);
    if (m.Empty()) return Value;
    String shown;
    // Here Value lines up with the mask position by position, and a rejected character leaves its
    // blank. "(00)0" takes "(12)3" this way, while "(00)0;0" takes "123" through Place and shows
    // the same text.
    if (m.SaveLiterals()) {
        shown = m.EmptyText();
        for (Integer i = 0; i < m.Length() && i < Integer(Value.size()); ++i) {
            if (m.IsLiteral(i)) continue;
            char a = m.Accept(i, Value[size_t(i)]);
            if (a) shown[size_t(i)] = a;
        }
    } else {
        shown = m.Place(Value);
    }
    for (char& c : shown)
        if (c == m.Blank()) c = ' ';
    return shown;
}
