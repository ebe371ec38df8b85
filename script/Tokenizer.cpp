/*
 * Scans script text held as one string with an added zero terminator, moving a 1-based position
 * over it and cutting out one token per call. Clear and the setters configure marks, quotes and
 * character sets; SetText must then load the text before anything is read. The token readers share
 * position_ and previous_: most first let SkipSpaces pass blanks and comments, then advance and
 * record where the token began. Helpers that fail midway put position_ back, so another reading
 * can be tried at the same place. A table of line ends built by SetText turns positions into line
 * and column.
 */
#include "script/Tokenizer.h"

#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
Integer HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    // Setting bit 0x20 folds capitals to small letters: 'B' (0x42) becomes 'b' (0x62), giving 1 +
    // 10 = 11. The caller must pass a hexadecimal digit; nothing is checked here.
    return (c | 0x20) - 'a' + 10;
}
bool IsControl(char c)
{
    const Byte b = static_cast<Byte>(c);
    // Tab is let through, but CR, LF and the zero terminator count as control bytes. That is what
    // stops a string literal at a line end or at the end of the text.
    return b < 32 && b != 9;
}
void SplitPair(const String& pair, String& open, String& close)
{
    // Only the first comma divides the pair, so a closing mark may contain a comma and an opening
    // mark cannot. Without a comma the whole text is the opening mark.
    const size_t comma = pair.find(',');
    open = pair.substr(0, comma);
    close = comma == String::npos ? String() : pair.substr(comma + 1);
}

} // namespace

TscParser::TscParser() : keywords_(std::make_unique<TStringList>())
{
    keywords_->SetSorted(true);
    Clear();
}

// Defined here because the header only forward-declares TStringList, and unique_ptr needs the
// complete type to delete it.
TscParser::~TscParser() = default;

void TscParser::Clear()
{
    keywords_->Clear();
    CommentLine1 = "//";
    SetCommentBlock1("{,}");
    SetCommentBlock2("(*,*)");
    StringQuotes.assign(1, '\'');
    HexSequence.assign(1, '$');
    SetIdentifierChars("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    SkipChar.clear();
    SkipEOL = true;
    SkipBlanks = true;
}

bool TscParser::IsKeyword(const String& text) const
{
    if (!CaseSensitive) {
        Integer index;
        return keywords_->Find(text, index);
    }
    // The list's own lookup ignores case, so an exact match has to walk the entries.
    for (Integer i = 0; i < keywords_->GetCount(); ++i)
        if (keywords_->Get(i) == text)
            return true;
    return false;
}

void TscParser::SetCommentBlock1(const String& pair) { SplitPair(pair, blockOpen1_, blockClose1_); }
void TscParser::SetCommentBlock2(const String& pair) { SplitPair(pair, blockOpen2_, blockClose2_); }
String TscParser::GetCommentBlock1() const { return blockOpen1_ + "," + blockClose1_; }
String TscParser::GetCommentBlock2() const { return blockOpen2_ + "," + blockClose2_; }

void TscParser::SetIdentifierChars(const String& text)
{
    IdentChars.reset();
    for (char c : text)
        IdentChars.set(static_cast<Byte>(c));
}

void TscParser::AddIdentifierChars(Byte first, Byte last)
{
    // The counter is wider than Byte on purpose: with last = 255 a Byte would wrap to 0 and the
    // loop would never end.
    for (Integer c = first; c <= last; ++c)
        IdentChars.set(static_cast<size_t>(c));
}

void TscParser::SetText(const String& text)
{
    text_ = text;
    // The terminator lets At read one place past the last character, so scanning loops can look
    // ahead by one without a bounds test. GetSize and GetText leave it out.
    text_ += '\0';
    position_ = previous_ = 1;
    if (!TrackLines)
        return;
    lines_.assign(1, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        // A CR followed by LF is passed over and the LF makes the entry, so CR LF counts once. For
        // "a", CR, LF, "b" the table becomes 0, 3.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            lines_.push_back(static_cast<Integer>(i + 1));
    }
}

bool TscParser::Matches(Integer p, const String& mark) const
{
    // An empty mark never matches, which is how an unset comment style stays off. The size test
    // keeps a mark from reaching into the terminator.
    if (mark.empty() || p + static_cast<Integer>(mark.size()) - 1 > GetSize())
        return false;
    return text_.compare(static_cast<size_t>(p - 1), mark.size(), mark) == 0;
}

// A line comment mark matches exactly, case included. A mark made of identifier
// characters (BasicScript's "rem") matches only as a whole word, so that "remaining" or
// "sub_rem" stay code.
bool TscParser::MatchesLineComment(const String& mark) const
{
    if (mark.empty() || !Matches(position_, mark))
        return false;
    if (!IsIdentChar(mark[0]) || IsDigit(mark[0]))
        return true;
    if (position_ > 1 && IsIdentChar(At(position_ - 1)))
        return false;
    // Matches has already shown that the mark lies inside the text, so this reads the terminator
    // at worst.
    return !IsIdentChar(At(position_ + static_cast<Integer>(mark.size())));
}

bool TscParser::IsBlank(char c) const
{
    const Byte b = static_cast<Byte>(c);
    // The zero terminator is also below 33 and would pass as a blank, so a loop over blanks must
    // test the position against the size as well.
    if (b > 32)
        return false;
    return SkipEOL || !IsLineEnd(c);
}

Integer TscParser::CharLength(Integer p) const
{
    if (!IsDBCSLeadByte(static_cast<Byte>(At(p))))
        return 1;
    // Zero means that the character cannot be stepped over. Loops that advance by this length must
    // test for it, or they would stand still for ever.
    if (p >= GetSize())
        return 0;
    // Code page 936 trail bytes are 0x40-0x7E and 0x80-0xFE: a quote, a blank or a
    // control byte after a stray lead byte stays a character of its own.
    const Byte trail = static_cast<Byte>(At(p + 1));
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE) ? 2 : 1;
}

void TscParser::SkipLineEnd()
{
    if (At(position_) == '\r')
        ++position_;
    if (At(position_) == '\n')
        ++position_;
}

// Each round removes blanks, one continuation character or one comment, and starts again until a
// round finds nothing to remove, so these may follow one another in any order.
void TscParser::SkipSpaces()
{
    const Integer size = GetSize();
    // After a continuation character the next line end (past blanks and comments) is
    // skipped as well. Tracked here rather than by a nested call, so that any number of
    // continuation characters costs no stack.
    bool continuation = false;
    for (;;) {
        while (position_ <= size && IsBlank(At(position_)))
            ++position_;
        // Reached with a line end only when SkipEOL is off, since otherwise the blank loop has
        // taken it. The whole run of adjacent line ends goes, and the flag is then used up.
        if (continuation && IsLineEnd(At(position_))) {
            while (IsLineEnd(At(position_)))
                ++position_;
            continuation = false;
            continue;
        }
        if (!SkipChar.empty() && position_ <= size && At(position_) == SkipChar[0]) {
            ++position_;
            continuation = true;
            continue;
        }
        // A mark may also start at the last character (a lone "'" ending the text).
        if (position_ > size)
            break;
        if (MatchesLineComment(CommentLine1) || MatchesLineComment(CommentLine2)) {
            // A comment that starts a line vanishes with its line end; after code it
            // leaves the line end to be read as a token when line ends matter.
            const bool wholeLine = AtLineStart(position_);
            while (position_ <= size && !IsLineEnd(At(position_)) && CharLength(position_) > 0)
                position_ += CharLength(position_);
            if (!SkipEOL && wholeLine)
                SkipLineEnd();
            continue;
        }
        const String* close = nullptr;
        Integer openLength = 0;
        if (Matches(position_, blockOpen1_)) {
            close = &blockClose1_;
            openLength = static_cast<Integer>(blockOpen1_.size());
        } else if (Matches(position_, blockOpen2_)) {
            close = &blockClose2_;
            openLength = static_cast<Integer>(blockOpen2_.size());
        }
        if (!close)
            break;
        position_ += openLength;
        // Block comments do not nest: the first closing mark ends them. With no closing mark, or
        // an empty one, the comment runs to the end of the text.
        while (position_ <= size && !Matches(position_, *close) && CharLength(position_) > 0)
            position_ += CharLength(position_);
        if (position_ <= size && !Matches(position_, *close))
            break;   // a character cut short by the end of the text
        // An unclosed comment has position_ at size + 1 already; the limit stops the length of the
        // missing mark from pushing it past the terminator.
        position_ = std::min(position_ + static_cast<Integer>(close->size()), size + 1);
    }
    previous_ = position_;
}

bool TscParser::GetEOL()
{
    // Runs whatever SkipBlanks says. With SkipEOL on it swallows the line ends too, so this method
    // can succeed only with SkipEOL off.
    SkipSpaces();
    if (!IsLineEnd(At(position_)))
        return false;
    while (IsLineEnd(At(position_)))
        ++position_;
    return true;
}

String TscParser::GetIdent()
{
    if (SkipBlanks)
        SkipSpaces();
    const Integer start = position_;
    const char first = At(position_);
    // AddIdentifierChars can make code 0 an identifier character, so the terminator is ruled out
    // by name. On failure the blanks skipped above stay consumed.
    if (first == '\0' || !IsIdentChar(first) || IsDigit(first) || CharLength(position_) == 0)
        return String();
    // Only the first byte of a double-byte character is looked up in IdentChars; its trail byte
    // comes along untested.
    while (position_ <= GetSize() && IsIdentChar(At(position_)) && CharLength(position_) > 0)
        position_ += CharLength(position_);
    previous_ = start;
    return text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(position_ - start));
}

String TscParser::GetWord()
{
    String word = GetIdent();
    return IsKeyword(word) ? String() : word;
}

String TscParser::GetChar()
{
    const Byte c = static_cast<Byte>(At(position_));
    // The underscore (95) lies within 91-96, so it can be read here even while it is an identifier
    // character.
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
        (c >= 123 && c <= 126)) {
        previous_ = position_;
        ++position_;
        return String(1, static_cast<char>(c));
    }
    return String();
}

bool TscParser::ReadInteger()
{
    const Integer start = position_;
    // An empty HexSequence makes every number hexadecimal, with no prefix expected.
    bool hex = HexSequence.empty();
    if (!hex && Matches(position_, HexSequence)) {
        position_ += static_cast<Integer>(HexSequence.size());
        hex = true;
    }
    const Integer digitsStart = position_;
    while (hex ? IsHexDigit(At(position_)) : IsDigit(At(position_)))
        ++position_;
    // A prefix without digits is no number, so the prefix is given back as well.
    if (position_ == digitsStart) {
        position_ = start;
        return false;
    }
    return true;
}

String TscParser::GetNumber()
{
    if (SkipBlanks)
        SkipSpaces();
    const Integer start = position_;
    if (!ReadInteger())
        return String();
    // A fraction and an exponent may follow any integer, hexadecimal ones included (the
    // conversion of the text decides what it is worth). A point needs a digit after it:
    // "1..5" and "1.e5" leave the point unread.
    if (At(position_) == '.' && IsDigit(At(position_ + 1))) {
        position_ += 2;
        while (IsDigit(At(position_)))
            ++position_;
    }
    if (At(position_) == 'e' || At(position_) == 'E') {
        // The exponent is tried with a separate index and accepted only once a digit is found:
        // "1e+5" is read whole, while "2else" yields "2" and leaves "else". In "$1E+5" the E was
        // already taken as a hexadecimal digit, so the number ends before the plus.
        Integer p = position_ + 1;
        if (At(p) == '+' || At(p) == '-')
            ++p;
        if (IsDigit(At(p))) {
            while (IsDigit(At(p)))
                ++p;
            position_ = p;
        }
    }
    previous_ = start;
    String text = text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(position_ - start));
    // With a HexSequence of "&H", "&H1F" is returned as "$1F".
    if (!HexSequence.empty() && HexSequence != "$")
        text = StringReplace(text, HexSequence, "$", TReplaceFlags{rfReplaceAll});
    return text;
}

bool TscParser::ReadStringPiece(String& value)
{
    const char quote = StringQuotes.empty() ? '\'' : StringQuotes[0];
    if (At(position_) != quote)
        return false;
    // Backslash escapes exist only when the double quote is the sole quote setting. In the other
    // mode a doubled quote stands for one, so 'it''s' gives it's.
    const bool escapes = StringQuotes == "\"";
    const Integer start = position_;
    // Collected apart from value, so that a literal that fails halfway adds nothing to what the
    // caller has gathered.
    String piece;
    ++position_;
    for (;;) {
        const char c = At(position_);
        if (IsControl(c)) {
            position_ = start;
            return false;
        }
        if (c == quote) {
            if (!escapes && At(position_ + 1) == quote) {
                piece += quote;
                position_ += 2;
                continue;
            }
            ++position_;
            break;
        }
        if (escapes && c == '\\') {
            const char e = At(position_ + 1);
            if (IsControl(e) || CharLength(position_ + 1) == 0) {
                position_ = start;
                return false;
            }
            if (CharLength(position_ + 1) == 2) {
                // An escaped double-byte character stands for itself.
                piece += e;
                piece += At(position_ + 2);
                position_ += 3;
                continue;
            }
            position_ += 2;
            // The folding makes \N equal to \n, but the default branch adds e as written, which
            // covers an escaped quote or backslash.
            switch (e | 0x20) {
            case 'n':
                piece += '\n';
                break;
            case 'r':
                piece += '\r';
                break;
            case 'x': {
                Integer code = 0;
                bool any = false;
                while (IsHexDigit(At(position_))) {
                    // Takes as many hexadecimal digits as follow and keeps the low byte: \x41
                    // gives 65, while \x414 gives 0x414, cut to 0x14. The mask keeps a long run
                    // from overflowing.
                    code = (code * 16 + HexValue(At(position_))) & 0xFFFF;
                    any = true;
                    ++position_;
                }
                if (any)
                    piece += static_cast<char>(code & 0xFF);
                break;
            }
            default:
                piece += e;
            }
            continue;
        }
        const Integer n = CharLength(position_);
        if (n == 0) {
            position_ = start;
            return false;
        }
        piece.append(text_, static_cast<size_t>(position_ - 1), static_cast<size_t>(n));
        position_ += n;
    }
    value += piece;
    return true;
}

bool TscParser::ReadCharCode(String& value)
{
    if (At(position_) != '#')
        return false;
    const Integer start = position_;
    ++position_;
    const Integer digits = position_;
    if (!ReadInteger()) {
        position_ = start;
        return false;
    }
    String number = text_.substr(static_cast<size_t>(digits - 1), static_cast<size_t>(position_ - digits));
    // ReadInteger reports only success, so the prefix is looked for again to choose the base.
    const bool hex = HexSequence.empty() || Matches(digits, HexSequence);
    if (hex && !HexSequence.empty())
        number.erase(0, HexSequence.size());
    Integer code = 0;
    for (char c : number)
        code = (code * (hex ? 16 : 10) + HexValue(c)) & 0xFFFF;
    // Just the low byte survives: #65 and #321 both give 'A', as 321 - 256 = 65.
    value += static_cast<char>(code & 0xFF);
    return true;
}

String TscParser::GetString()
{
    if (SkipBlanks)
        SkipSpaces();
    const Integer start = position_;
    String value;
    // Tells an empty literal, returned as two quotes, from no literal at all, returned as empty
    // text.
    bool any = false;
    // Pieces must touch, as no blanks are skipped between them: 'ab'#13'cd' is one value. A piece
    // that fails restores position_, so the token ends after the last good one.
    while (ReadStringPiece(value) || ReadCharCode(value))
        any = true;
    if (!any)
        return String();
    previous_ = start;
    return "'" + value + "'";
}

String TscParser::GetRptString()
{
    const Integer start = position_;
    // Starts at 1 for the bracket already read. Both bracket kinds share the count: in "a[1]>" it
    // goes to 2, back to 1, then to 0 at '>', giving "a[1]" with position_ left on the '>'.
    // Brackets inside quotes are not counted, and without a closing bracket the rest of the text
    // is returned.
    Integer depth = 1;
    bool inDouble = false;
    bool inSingle = false;
    while (position_ <= GetSize()) {
        const char c = At(position_);
        if (CharLength(position_) != 1) {
            if (CharLength(position_) == 0)
                break;   // a character cut short: the closing bracket is missing
            position_ += 2;
            continue;
        }
        if (c == '"' && !inSingle) {
            inDouble = !inDouble;
        } else if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
        } else if (!inDouble && !inSingle) {
            if (c == '<' || c == '[') {
                ++depth;
            } else if (c == '>' || c == ']') {
                if (--depth == 0)
                    break;
            }
        }
        ++position_;
    }
    previous_ = start;
    return text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(position_ - start));
}

String TscParser::GetXYPositionOf(Integer position) const
{
    position = HeldToText(position);
    // Entries below the position: the line end that closes a line belongs to it.
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), position);
    const Integer line = static_cast<Integer>(it - lines_.begin());
    const Integer column = position - lines_[static_cast<size_t>(line - 1)];
    return IntToStr(line) + ":" + IntToStr(column);
}

String TscParser::GetXYPosition() const
{
    return GetXYPositionOf(position_);
}

Integer TscParser::GetPlainPosition(Integer x, Integer y) const
{
    if (y - 1 < 0 || y - 1 >= static_cast<Integer>(lines_.size()))
        return -1;
    return x + lines_[static_cast<size_t>(y - 1)];
}
