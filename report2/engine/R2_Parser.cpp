// The report expression parser and the named-value list.
#include "report2/engine/R2_Parser.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Strings.h"
#include "report2/R2_utils.h"

#include <cmath>
#include <limits>

namespace {

// Operator codes of the postfix text (the symbols stand for themselves).
enum : char {
    // Some codes share values with control characters: 9, 10 and 13 are also tab, line feed and
    // carriage return. CompileToPostfix skips those as blanks, so outside copied operands and
    // calls they can only mean operators in the postfix text.
    pfGreaterEqual = 1,
    pfLessEqual = 2,
    pfNotEqual = 3,
    pfOr = 4,
    pfAnd = 5,
    pfInt = 6,
    pfFrac = 7,
    pfNegate = 9,
    pfPlus = 10,
    pfStr = 11,
    pfNot = 12,
    pfMod = 13,
    pfRound = 14,
};

// A lower number binds more tightly; "(" on the stack is 5.
int Priority(char op)
{
    switch (op) {
    case pfInt: case pfFrac: case pfStr: case pfRound:
        return 0;
    // OR and AND bind like multiplication and comparisons bind more loosely, so conditions need
    // parentheses: a = 1 OR b = 2 groups as (a = (1 OR b)) = 2.
    case '*': case '/': case pfOr: case pfAnd: case pfNot: case pfMod:
        return 1;
    case '+': case '-': case pfNegate: case pfPlus:
        return 2;
    case '<': case '=': case '>': case pfGreaterEqual: case pfLessEqual: case pfNotEqual:
        return 3;
    default:
        return 5;
    }
}

bool IsBinary(char op)
{
    switch (op) {
    case pfInt: case pfFrac: case pfNegate: case pfPlus: case pfStr: case pfNot: case pfRound:
        return false;
    default:
        return true;
    }
}

bool IsSymbolOperator(char c) { return c == '*' || c == '+' || c == '-' || c == '/' || c == '<' || c == '=' || c == '>'; }

// 8 is no code, and pfPlus is left out because Evaluate skips it like a blank: a plus sign changes
// nothing.
bool IsPostfixOperator(char c) { return (c >= pfGreaterEqual && c <= pfRound && c != 8 && c != pfPlus) || IsSymbolOperator(c); }

// Characters that end a name token. Tab and line feed separate like blanks; ";" ends the
// expression also right after a name or number.
bool EndsToken(char c)
{
    return c == '\r' || c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')' || c == '[' || c == ';' ||
           IsSymbolOperator(c);
}

// The first character alone decides, so .5 and ,5 are numbers too; the text is converted later, in
// Evaluate.
bool StartsNumber(const String& token) { return !token.empty() && ((token[0] >= '0' && token[0] <= '9') || token[0] == ',' || token[0] == '.'); }

// A name token from At: leading control characters skipped, then everything up to a
// character that ends tokens, unless that character stands between an odd number of
// double quotes of the token (Customers."First Name"). Returns the position after it.
size_t ReadToken(const String& s, size_t at, String& token)
{
    while (at < s.size() && Byte(s[at]) <= 32)
        ++at;
    const size_t from = at;
    bool inQuotes = false;
    while (at < s.size()) {
        const char c = s[at];
        // A two-byte character is stepped over whole, since its second byte can have the value of
        // a separator such as "[".
        if (IsDBCSLeadByte(Byte(c)) && at + 1 < s.size()) {
            at += 2;
            continue;
        }
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && EndsToken(c))
            break;
        ++at;
    }
    token = s.substr(from, at - from);
    return at;
}

// The quoted string that opens at At, quotes included: up to the next single quote
// that is not doubled, or to the end. Returns the position after it.
size_t ReadQuoted(const String& s, size_t at, String& quoted)
{
    size_t end = at + 1;
    while (end < s.size()) {
        if (s[end] == '\'') {
            if (end + 1 < s.size() && s[end + 1] == '\'') {
                end += 2;
                continue;
            }
            ++end;
            break;
        }
        ++end;
    }
    quoted = s.substr(at, end - at);
    return end;
}

String Unquote(const String& quoted)
{
    // Needs at least the opening quote. The closing one may be missing, as ReadQuoted accepts a
    // string that runs to the end. 'it''s' gives it's.
    String inner = quoted.substr(1);
    if (!inner.empty() && inner.back() == '\'')
        inner.pop_back();
    String text;
    for (size_t i = 0; i < inner.size(); ++i) {
        text += inner[i];
        if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'')
            ++i;
    }
    return text;
}

// The bracketed text that opens at At (0-based); Next becomes the position after "]".
String Bracketed(const String& s, size_t at, size_t& next)
{
    Integer start = Integer(at + 1), finish = 0;
    String inner = FindBracketedExpression(s, start, finish);
    if (finish == start)
        throw ER2ParserError("Nothing closes the \"[\" at position %d of %s", {start, s});
    // Finish is the place of "]" counted from 1, and the same number counted from 0 is the
    // position after it: 3 for "[a]".
    next = size_t(finish);
    return inner;
}

char WordOperator(const String& upper)
{
    static const std::pair<const char*, char> words[] = {
        {"INT", pfInt}, {"FRAC", pfFrac}, {"ROUND", pfRound}, {"OR", pfOr},
        {"AND", pfAnd}, {"NOT", pfNot},   {"STR", pfStr},     {"MOD", pfMod},
    };
    for (const auto& [word, op] : words)
        if (upper == word)
            return op;
    return 0;
}

// A real snapped to the nearest whole number when it lies within 1e-10 of it.
Double Snapped(Double v)
{
    const Double nearest = std::round(v);
    return std::fabs(nearest - v) < 1e-10 ? nearest : v;
}

}  // namespace

// Cuts the text after an opening parenthesis into unevaluated argument texts. Start is the place
// of the first character after "(", counted from 1; Finish is the place of the matching ")"
// counted from 1, which is the index after it counted from 0. For IF(a,b,c) Start is 4, Finish is
// 9, and the slots hold a, b and c, then empty strings.
std::vector<Variant> R2ReadArguments(const String& Text, Integer Start, Integer& Finish)
{
    std::vector<Variant> slots;
    Integer depth = 1;
    bool inQuote = false;
    size_t from = size_t(Start - 1);
    for (size_t at = from; at < Text.size(); ++at) {
        const char c = Text[at];
        // A doubled quote flips this twice and leaves the state as it was.
        if (c == '\'')
            inQuote = !inQuote;
        if (inQuote)
            continue;
        // Only commas at depth 1 split: F(G(1,2),3) gives G(1,2) and 3. For the same reason 1,5
        // inside a call is two arguments, and a decimal there needs a dot.
        if (c == '(')
            ++depth;
        else if ((c == ')' && --depth == 0) || (c == ',' && depth == 1)) {
            if (Integer(slots.size()) == R2MaxArguments)
                throw ER2ParserError("A function takes at most %d arguments: %s", {R2MaxArguments, Text});
            slots.emplace_back(Text.substr(from, at - from));
            from = at + 1;
            if (depth == 0) {
                Finish = Integer(at + 1);
                // Padding to a fixed number of slots lets CallFunction index an argument that was
                // not given; it reads as an empty text.
                slots.resize(R2ArgumentSlots, Variant(String()));
                return slots;
            }
        }
    }
    throw ER2ParserError("");
}

// Turns infix text into postfix with an operator stack. Operands are written with a blank after
// them, operators as single characters, and calls are copied whole, their arguments being compiled
// when they are evaluated. 1 + 2 * 3 gives "1 2 3 *+": the * binds more tightly than the waiting
// +, so it goes on top and comes out first.
String TR2Parser::CompileToPostfix(const String& Expression)
{
    String out, stack;   // the stack's first character is its top
    // Tells a minus or plus between operands from a sign. ")" leaves it alone, since the operand
    // inside has set it, so (a) - b subtracts.
    bool afterOperand = false;
    auto pushOperator = [&](char op) {
        afterOperand = false;
        // A prefix operator (a sign, NOT, INT ...) comes before its operand: nothing
        // pending is complete yet, so nothing is output for it. Otherwise 2 * -3 or
        // a AND NOT b would output the operator before them without its right operand.
        if (stack.empty() || !IsBinary(op) || Priority(op) < Priority(stack[0])) {
            stack.insert(stack.begin(), op);
            return;
        }
        // Equal priority pops too, which makes operators group from the left: 8 - 3 - 2 is (8 - 3)
        // - 2. A waiting NOT binds more tightly than a comparison, so NOT a = b becomes (NOT a) =
        // b.
        while (!stack.empty() && !(Priority(op) < Priority(stack[0]))) {
            out += stack[0];
            stack.erase(0, 1);
        }
        stack.insert(stack.begin(), op);
    };

    const String& s = Expression;
    for (size_t p = 0; p < s.size();) {
        const char c = s[p];
        if (c == '\r' || c == ' ' || c == '\t' || c == '\n') {
            ++p;
        } else if (c == '(') {
            stack.insert(stack.begin(), '(');
            afterOperand = false;
            ++p;
        } else if (c == ')') {
            const size_t open = stack.find('(');
            // The stack runs from its top, so the part before "(" is already in output order. A
            // ")" without a partner is ignored.
            if (open != String::npos) {
                out += stack.substr(0, open);
                stack.erase(0, open + 1);
            }
            ++p;
        } else if (c == ';') {
            break;
        } else if (IsSymbolOperator(c)) {
            char op = c;
            const char next = p + 1 < s.size() ? s[p + 1] : 0;
            if (c == '<' && next == '>')
                op = pfNotEqual;
            else if (c == '>' && next == '=')
                op = pfGreaterEqual;
            else if (c == '<' && next == '=')
                op = pfLessEqual;
            else if (!afterOperand && c == '-')
                op = pfNegate;
            else if (!afterOperand && c == '+')
                op = pfPlus;
            p += op == pfNotEqual || op == pfGreaterEqual || op == pfLessEqual ? 2 : 1;
            pushOperator(op);
        } else {
            afterOperand = true;
            const size_t start = p;
            String operand;
            if (c == '%' && p + 1 < s.size()) {
                operand = s.substr(p, 2);
                p += 2;
            }
            // Strings and bracketed names keep their delimiters, so Evaluate can tell blanks and
            // operator characters inside them from real ones.
            if (p < s.size() && s[p] == '\'') {
                String quoted;
                p = ReadQuoted(s, p, quoted);
                operand += quoted;
            } else if (p < s.size() && s[p] == '[') {
                operand += '[';
                operand += Bracketed(s, p, p);
                operand += ']';
            } else {
                String token;
                p = ReadToken(s, p, token);
                operand += token;
                if (p < s.size() && s[p] == '[') {
                    // A name with a bracket directly after it stays one operand, which Evaluate
                    // turns into a GETARRAY call.
                    operand += '[';
                    operand += Bracketed(s, p, p);
                    operand += ']';
                }
            }
            if (StartsNumber(operand)) {
                out += operand + " ";
            } else if (const char op = WordOperator(AnsiUpperCase(operand))) {
                // Tested before the call below, so INT(x) is the operator INT on a parenthesised
                // operand, not a function call.
                pushOperator(op);
            } else if (p < s.size() && s[p] == '(') {
                Integer finish = 0;
                // Called only to find where the call ends; Evaluate reads the arguments again. The
                // + 2 steps past "(" and changes from counting by 0 to counting by 1. With a blank
                // before "(" the word would be a plain name instead.
                R2ReadArguments(s, Integer(p + 2), finish);
                out += s.substr(start, size_t(finish) - start);
                p = size_t(finish);
            } else {
                out += operand + " ";
            }
        }
    }
    // A "(" that nothing closed is left out.
    for (const char op : stack)
        if (op != '(')
            out += op;
    return out;
}

Variant TR2Parser::EvaluateExpression(const String& Expression)
{
    // A text nesting calls or names without end would otherwise end the program when the
    // stack runs out.
    if (depth_ >= R2MaxExpressionDepth)
        throw ER2ParserError("Expressions may nest at most %d deep", {R2MaxExpressionDepth});
    // The destructor lowers the depth on every way out, exceptions included. Arguments evaluated
    // by CallFunction come back through this method and count as a further level.
    struct Nested {
        Integer& depth;
        explicit Nested(Integer& Depth) : depth(++Depth) {}
        ~Nested() { --depth; }
    } nested(depth_);
    return Evaluate(CompileToPostfix(Expression));
}

Variant TR2Parser::NameValue(const String& Name)
{
    Variant value = Unassigned();
    if (OnGetValue)
        OnGetValue(Name, value);
    return value;
}

// Name arrives in upper case and Params as texts, each evaluated only when arg asks for it.
Variant TR2Parser::CallFunction(const String& Name, std::vector<Variant>& Params)
{
    auto arg = [&](size_t i) { return EvaluateExpression(VarToStr(Params[i])); };
    if (Name == "COPY") {
        const Variant from = arg(1), count = arg(2), text = arg(0);
        return Copy(VarToStr(text), from.AsInteger(), count.AsInteger());
    }
    // Only the chosen branch is evaluated, so a call in the other one does not run.
    if (Name == "IF")
        return arg(0).AsBoolean() ? arg(1) : arg(2);
    if (Name == "STRTODATE")
        return VarFromDateTime(StrToDate(VarToStr(arg(0))));
    if (Name == "STRTOTIME")
        return VarFromDateTime(StrToTime(VarToStr(arg(0))));
    if (Name == "CNUMBER")
        return NumberToChineseWords(VarToStr(arg(0)));
    Variant result = Unassigned();
    bool handled = false;
    // The handler gets the argument texts unevaluated, with the index of the last slot. If it sets
    // no result, the call gives Unassigned.
    if (OnFunctionCall)
        OnFunctionCall(Name, Params, handled, result, R2ArgumentSlots - 1);
    return result;
}

// Walks the postfix text once, pushing operands and letting each operator replace its operands by
// the result. For "1 2 3 *+" the * leaves 1 and 6, and the + leaves 7.
Variant TR2Parser::Evaluate(const String& Postfix)
{
    std::vector<Variant> stack;
    auto need = [&](size_t count) {
        if (stack.size() < count)
            throw ER2ParserError("An operator lacks its operand in %s", {Postfix});
    };
    const String& s = Postfix;
    for (size_t p = 0; p < s.size();) {
        const char c = s[p];
        if (c == ' ' || c == pfPlus) {
            ++p;
        } else if (IsPostfixOperator(c)) {
            ++p;
            need(IsBinary(c) ? 2 : 1);
            Variant& top = stack.back();
            if (IsBinary(c)) {
                // The right operand was pushed last and is on top; the result goes into the left
                // one's slot before the top is popped.
                Variant& a = stack[stack.size() - 2];
                const Variant& b = top;
                switch (c) {
                // OR adds and AND multiplies, which works because comparisons give 1 or 0. Two
                // true conditions joined by OR give 2, not 1, and any nonzero number counts as
                // true.
                case '+': case pfOr: a = a + b; break;
                case '-': a = a - b; break;
                case '*': case pfAnd: a = a * b; break;
                // Dividing by zero gives 0 and raises nothing.
                case '/': a = b == Variant(0) ? Variant(0) : a / b; break;
                case pfMod: a = VarMod(a, b); break;
                case '=': a = Integer(a == b); break;
                case pfNotEqual: a = Integer(!(a == b)); break;
                case '<': a = Integer(a < b); break;
                case '>': a = Integer(a > b); break;
                case pfLessEqual: a = Integer(a <= b); break;
                case pfGreaterEqual: a = Integer(a >= b); break;
                }
                stack.pop_back();
                continue;
            }
            switch (c) {
            // Snapping absorbs floating-point noise: 0.29 * 100 comes out as 28.999999999999996,
            // for which INT gives 29 and FRAC 0. Real fractions are cut towards zero, so -2.7
            // gives -2.
            case pfInt: top = std::trunc(Snapped(top.AsDouble())); break;
            case pfFrac: {
                const Double v = Snapped(top.AsDouble());
                top = v - std::trunc(v);
                break;
            }
            case pfRound: {
                const Int64 rounded = Round(top.AsDouble());
                // The result is kept as Integer; a value outside its range raises an error instead
                // of wrapping.
                if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
                    throw EVariantOverflowError();
                top = Integer(rounded);
                break;
            }
            case pfNegate: top = VarNeg(top); break;
            case pfStr: top = VarIsNull(top) ? String() : VarToStr(top); break;
            case pfNot: top = Integer(top == Variant(0)); break;
            }
        } else if (c == '\'') {
            String quoted;
            p = ReadQuoted(s, p, quoted);
            stack.emplace_back(Unquote(quoted));
        } else if (c == '[') {
            // The bracketed name is passed on as written, whereas a plain name is upper-cased
            // first.
            const String name = Bracketed(s, p, p);
            stack.push_back(NameValue(name));
        } else {
            String token;
            p = ReadToken(s, p, token);
            // ReadToken gives an empty token when it meets a separator straight away; without this
            // error an empty name would be looked up.
            if (token.empty())
                throw ER2ParserError("Unexpected \"%s\" in %s", {p < s.size() ? s.substr(p, 1) : String(), s});
            const char next = p < s.size() ? s[p] : 0;
            const String upper = AnsiUpperCase(token);
            if (StartsNumber(token)) {
                String number = token;
                // Both signs become the decimal separator in force, so 1.5 and 1,5 read alike
                // under any setting.
                for (char& ch : number)
                    if (ch == ',' || ch == '.')
                        ch = FormatSettings.DecimalSeparator;
                stack.emplace_back(Double(StrToFloat(number)));
            } else if (upper == "TRUE" || upper == "FALSE") {
                stack.emplace_back(Integer(upper == "TRUE"));
            } else if (next == '[') {
                const String index = Bracketed(s, p, p);
                // Evaluated as a new expression with its own nesting level. CallFunction does not
                // handle GETARRAY itself, so the call goes to OnFunctionCall.
                stack.push_back(EvaluateExpression("GETARRAY(" + token + ", " + index + ")"));
            } else if (next == '(') {
                Integer finish = 0;
                std::vector<Variant> params = R2ReadArguments(s, Integer(p + 2), finish);
                p = size_t(finish);
                stack.push_back(CallFunction(upper, params));
            } else {
                stack.push_back(NameValue(upper));
            }
        }
    }
    // An empty expression gives 0; otherwise the bottom of the stack is the answer.
    return stack.empty() ? Variant(0) : stack.front();
}

// ---- named values --------------------------------------------------------------------

void TR2Variables::SetVariable(const String& Name, const Variant& Value)
{
    // An existing entry is overwritten in place and keeps its position and the spelling of its
    // name; a new one goes to the end.
    const Integer index = IndexOf(Name);
    Entry& entry = index >= 0 ? entries_[size_t(index)] : entries_.emplace_back(Entry{Name, {}, false});
    entry.Value = Value;
    entry.IsExpression = true;
}

void TR2Variables::SetStoredValue(Integer Index, const Variant& Value)
{
    if (Index < 0 || Index >= Count())
        return;
    entries_[size_t(Index)].Value = Value;
    // Marks the value as final, where SetVariable marks it as an expression;
    // TR2Dictionary::GetValue tells the two apart by this flag.
    entries_[size_t(Index)].IsExpression = false;
}

Variant TR2Variables::GetVariable(const String& Name) const
{
    const Integer index = IndexOf(Name);
    // An unknown name gives Null, whereas ValueAt gives 0 for an index outside the list.
    return index >= 0 ? entries_[size_t(index)].Value : Null();
}

Variant TR2Variables::ValueAt(Integer Index) const
{
    return Index >= 0 && Index < Count() ? entries_[size_t(Index)].Value : Variant(0);
}

String TR2Variables::NameAt(Integer Index) const
{
    return Index >= 0 && Index < Count() ? entries_[size_t(Index)].Name : String();
}

bool TR2Variables::IsExpressionAt(Integer Index) const
{
    return Index >= 0 && Index < Count() && entries_[size_t(Index)].IsExpression;
}

Integer TR2Variables::IndexOf(const String& Name) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (AnsiSameText(entries_[i].Name, Name))
            return Integer(i);
    return -1;
}

Integer TR2Variables::Count() const { return Integer(entries_.size()); }

void TR2Variables::Delete(Integer Index)
{
    // Later entries move down by one, so indexes taken before a deletion no longer fit, and a loop
    // that deletes has to run from the end.
    if (Index >= 0 && Index < Count())
        entries_.erase(entries_.begin() + Index);
}

void TR2Variables::Clear() { entries_.clear(); }
