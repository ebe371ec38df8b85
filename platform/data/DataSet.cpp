/*
 * Keeps a table of records in memory and serves it to fields, data sources and links. records_
 * owns the records; view_ lists pointers to the ones shown, in order, and positionOfId_ maps a
 * record id to its place there. cur_ is the current record, display_ the one that field reads look
 * at. Open fills the records, binds fields to row slots and builds the view; Edit and Insert work
 * on editBuffer_, which Post stores. DataEvent passes changes through TDataSource to TDataLink,
 * which keeps a window of rows around the current one. FilterExpression parses the filter text
 * once and is then run against record after record.
 */
#include "platform/data/DataSet.h"

#include "platform/core/CodePage.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/core/Variant.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using plat::DataRecord;
using plat::DbKind;
using plat::DbRow;
using plat::DbValue;

// The component's name goes in front of the message when it has one, as in "Orders: Record not
// found". Both paths throw, and callers rely on that: they use the value they have just checked
// without a return or an else.
void DatabaseError(const String& Message, TComponent* Component)
{
    if (Component && !Component->GetName().empty())
        throw EDatabaseError(Component->GetName() + ": " + Message);
    throw EDatabaseError(Message);
}

// ---- filter expressions ----------------------------------------------------------------

namespace plat {

// The dataset's Filter text: comparisons of fields and constants joined by AND, OR and
// NOT, with IS [NOT] NULL, LIKE ('%' and '_') and IN (...). A string constant ending in
// '*' matches by prefix unless foNoPartialCompare is set.
class FilterExpression {
public:
    // The whole text is parsed here and field names are looked up in ds, so a bad filter fails on
    // construction and not in the middle of a pass over the records. Tokens left over after a
    // complete expression are an error: in "A = 1 B" the parser stops before B.
    FilterExpression(const String& text, TDataSet* ds) : ds_(ds)
    {
        Tokenize(text);
        root_ = Or();
        if (pos_ < toks_.size()) Fail("unexpected '" + toks_[pos_].text + "'");
    }

    // The row and options are parked in members so that the recursive Eval need not pass them
    // down; the row has to live only for the call. A result that is not a boolean, such as that of
    // the filter "Price + 1", accepts no row.
    bool Matches(const DbRow& row, TFilterOptions options) const
    {
        row_ = &row;
        options_ = options;
        const Variant v = Eval(*root_);
        return VarType(v) == varBoolean && v.AsBoolean();
    }

private:
    enum class T : uint8_t { Name, Str, Num, Op, End };
    struct Tok { T type; String text; };
    enum class N : uint8_t { Const, Field, And, Or, Not, Cmp, IsNull, Like, In, Arith, Neg };
    // What op and kids hold depends on kind. Cmp and Arith keep their symbol in op, while IsNull,
    // Like and In keep "not" or nothing. For In, kids[0] is the tested value and the list starts
    // at kids[1].
    struct Node {
        N kind;
        String op;
        Variant value;
        TField* field = nullptr;
        bool partial = false;   // a string constant ending in '*'
        std::vector<std::unique_ptr<Node>> kids;
    };

    [[noreturn]] void Fail(const String& what) const
    {
        DatabaseError(Format("Filter expression error: %s", {what}));
    }

    // Cuts the text into toks_ before any parsing. Each branch has to move p forward or fail,
    // since the loop ends only when p reaches the end of the text.
    void Tokenize(const String& s)
    {
        size_t p = 0;
        while (p < s.size()) {
            const char c = s[p];
            if (std::isspace(static_cast<unsigned char>(c))) { ++p; continue; }
            if (c == '\'' || c == '"') {
                String v;
                ++p;
                for (;;) {
                    if (p >= s.size()) Fail("unterminated string");
                    if (s[p] == c) {
                        // A doubled quote of the kind that opened the string stands for one such
                        // character: 'it''s' gives it's. The other kind needs no doubling, as only
                        // c is tested.
                        if (p + 1 < s.size() && s[p + 1] == c) { v += c; p += 2; continue; }
                        ++p;
                        break;
                    }
                    // The lead byte of a double-byte character is copied together with its trail
                    // byte. Otherwise a trail byte that happens to equal the quote character would
                    // end the string early.
                    if (IsDBCSLeadByte(Byte(s[p])) && p + 1 < s.size()) v += s[p++];
                    v += s[p++];
                }
                toks_.push_back({T::Str, v});
            } else if (c == '[') {
                // Brackets allow names with spaces or punctuation. There is no escape inside them:
                // the first ']' ends the name, and the text between is taken as it stands, with no
                // trimming.
                const size_t close = s.find(']', p);
                if (close == String::npos) Fail("unterminated field name");
                toks_.push_back({T::Name, s.substr(p + 1, close - p - 1)});
                p = close + 1;
            } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && p + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[p + 1])))) {
                const size_t start = p;
                while (p < s.size() && (std::isdigit(static_cast<unsigned char>(s[p])) || s[p] == '.')) ++p;
                // Digits and dots are gathered without checking their arrangement, so 1.2.3
                // becomes one token here and is turned down later by Unary. A minus sign is not
                // part of the number; it arrives as an operator.
                toks_.push_back({T::Num, s.substr(start, p - start)});
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
                const size_t start = p;
                while (p < s.size() && (std::isalnum(static_cast<unsigned char>(s[p])) || s[p] == '_' ||
                                        static_cast<unsigned char>(s[p]) >= 0x80))
                    ++p;
                toks_.push_back({T::Name, s.substr(start, p - start)});
            } else {
                static const char* const two[] = {"<>", "<=", ">=", "!="};
                String op(1, c);
                // A two-character operator replaces the single character found first, so "<=" is
                // one token and not "<" followed by "=". The size of op then decides how far p
                // moves.
                for (const char* t : two)
                    if (s.compare(p, 2, t) == 0) op = t;
                if (String("=<>!+-*/(),").find(c) == String::npos) Fail(Format("unexpected character '%s'", {op}));
                p += op.size();
                toks_.push_back({T::Op, op});
            }
        }
    }

    const Tok& Peek() const
    {
        // Past the last token a shared End token is returned, so Word, Op and the parsing methods
        // can look ahead without testing pos_ against the size.
        static const Tok end{T::End, String()};
        return pos_ < toks_.size() ? toks_[pos_] : end;
    }
    // Keywords match without regard to case, and only unquoted words qualify: the string 'and' has
    // type Str and stays a value.
    bool Word(const char* w) const { return Peek().type == T::Name && SameText(Peek().text, w); }
    bool Op(const char* o) const { return Peek().type == T::Op && Peek().text == o; }
    void Expect(const char* o)
    {
        if (!Op(o)) Fail(Format("'%s' expected", {String(o)}));
        ++pos_;
    }
    std::unique_ptr<Node> Make(N kind, String op = String())
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->op = std::move(op);
        return n;
    }

    // The parsing methods call each other from the loosest binding to the tightest: Or, And,
    // NotExpr, Compare, Sum, Product, Unary. So A OR B AND C becomes Or(A, And(B, C)). The loop
    // makes each finished node the left side of the next, which groups repeated operators from the
    // left.
    std::unique_ptr<Node> Or()
    {
        auto left = And();
        while (Word("or")) {
            ++pos_;
            auto n = Make(N::Or);
            n->kids.push_back(std::move(left));
            n->kids.push_back(And());
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<Node> And()
    {
        auto left = NotExpr();
        while (Word("and")) {
            ++pos_;
            auto n = Make(N::And);
            n->kids.push_back(std::move(left));
            n->kids.push_back(NotExpr());
            left = std::move(n);
        }
        return left;
    }
    // NOT takes in a whole comparison: NOT A = 1 means NOT (A = 1). Calling itself, and not
    // Compare, lets NOT be repeated.
    std::unique_ptr<Node> NotExpr()
    {
        if (Word("not")) {
            ++pos_;
            auto n = Make(N::Not);
            n->kids.push_back(NotExpr());
            return n;
        }
        return Compare();
    }
    // Reads one value and at most one test after it. Comparisons do not chain: in A < B < C the
    // second "<" is left unread, and the caller that expects the end or a closing parenthesis
    // reports it. With no test following, the value itself is returned, which is how a bare
    // boolean field can serve as a condition.
    std::unique_ptr<Node> Compare()
    {
        auto left = Sum();
        if (Word("is")) {
            ++pos_;
            bool negate = false;
            if (Word("not")) { negate = true; ++pos_; }
            if (!Word("null")) Fail("NULL expected after IS");
            ++pos_;
            auto n = Make(N::IsNull, negate ? "not" : "");
            n->kids.push_back(std::move(left));
            return n;
        }
        // This NOT stands after the value, as in Name NOT LIKE 'A%', and differs from the one
        // NotExpr reads in front of a comparison. It is legal only before LIKE or IN, which is
        // checked once both have been ruled out.
        bool negate = false;
        if (Word("not")) { negate = true; ++pos_; }
        if (Word("like")) {
            ++pos_;
            auto n = Make(N::Like, negate ? "not" : "");
            n->kids.push_back(std::move(left));
            n->kids.push_back(Sum());
            return n;
        }
        if (Word("in")) {
            ++pos_;
            auto n = Make(N::In, negate ? "not" : "");
            n->kids.push_back(std::move(left));
            Expect("(");
            for (;;) {
                // List items are read with Sum, so they may be calculated or name fields, but a
                // comparison needs its own parentheses. At least one item is required, because Sum
                // fails on an immediate ")".
                n->kids.push_back(Sum());
                if (Op(",")) { ++pos_; continue; }
                break;
            }
            Expect(")");
            return n;
        }
        if (negate) Fail("LIKE or IN expected after NOT");
        for (const char* o : {"=", "<>", "!=", "<", ">", "<=", ">="}) {
            if (Op(o)) {
                ++pos_;
                // Both spellings of "not equal" are stored as "<>", so Eval has one form to test.
                auto n = Make(N::Cmp, String(o) == "!=" ? "<>" : o);
                n->kids.push_back(std::move(left));
                n->kids.push_back(Sum());
                return n;
            }
        }
        return left;
    }
    std::unique_ptr<Node> Sum()
    {
        auto left = Product();
        while (Op("+") || Op("-")) {
            // The operator's text must be taken before pos_ moves on, since Peek then shows the
            // next token. Each round wraps what was read so far, so 10 - 3 - 2 is (10 - 3) - 2,
            // which gives 5.
            auto n = Make(N::Arith, Peek().text);
            ++pos_;
            n->kids.push_back(std::move(left));
            n->kids.push_back(Product());
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<Node> Product()
    {
        auto left = Unary();
        while (Op("*") || Op("/")) {
            auto n = Make(N::Arith, Peek().text);
            ++pos_;
            n->kids.push_back(std::move(left));
            n->kids.push_back(Unary());
            left = std::move(n);
        }
        return left;
    }
    std::unique_ptr<Node> Unary()
    {
        if (Op("-")) {
            ++pos_;
            auto n = Make(N::Neg);
            n->kids.push_back(Unary());
            return n;
        }
        // A parenthesis starts again at the loosest level, so it can hold a full condition as well
        // as arithmetic. The inner node is returned directly; the tree's shape already records the
        // grouping.
        if (Op("(")) {
            ++pos_;
            auto n = Or();
            Expect(")");
            return n;
        }
        const Tok t = Peek();
        if (t.type == T::End) Fail("unexpected end of the expression");
        ++pos_;
        auto n = Make(N::Const);
        switch (t.type) {
        case T::Str:
            // Only the flag is set here and the '*' stays in the value. Whether it means a prefix
            // depends on options that are not known until Matches runs.
            if (!t.text.empty() && t.text.back() == '*') n->partial = true;
            n->value = t.text;
            return n;
        case T::Num: {
            // Whole numbers stay integers as long as they fit 64 bits. Longer digit strings fail
            // the conversion and go on to the floating-point path below.
            if (t.text.find('.') == String::npos) {
                Int64 i = 0;
                if (TryStrToInt64(t.text, i)) { n->value = i; return n; }
            }
            // Constants in the expression always use '.' whatever the locale says.
            char* end = nullptr;
            const double d = std::strtod(t.text.c_str(), &end);
            // The entire token has to be consumed. For 1.2.3 the conversion stops at the second
            // dot, *end is not zero, and the expression is refused.
            if (!end || *end) Fail(Format("invalid number %s", {t.text}));
            n->value = d;
            return n;
        }
        case T::Name:
            if (SameText(t.text, "null")) { n->value = Null(); return n; }
            if (SameText(t.text, "true")) { n->value = true; return n; }
            if (SameText(t.text, "false")) { n->value = false; return n; }
            n->kind = N::Field;
            // The field is resolved once, while parsing, and the node keeps its pointer. The
            // expression therefore must not outlive the dataset's fields; Close drops filter_
            // before it destroys the default ones.
            n->field = ds_->FindField(t.text);
            if (!n->field) DatabaseError(Format("Field '%s' not found", {t.text}));
            return n;
        default: Fail(Format("unexpected '%s'", {t.text}));
        }
    }

    // The value comes from the row under test and not from the dataset's current record. The slot
    // is read at evaluation time, and a field with no slot, or one beyond the row's end, counts as
    // Null.
    Variant FieldValue(TField* f) const
    {
        const Integer slot = f->slot_;
        if (slot < 0 || size_t(slot) >= row_->size()) return Null();
        return DbToVariant((*row_)[size_t(slot)], f->GetDataType());
    }

    // Text comparison honouring the options; a pattern ending in '*' compares a prefix.
    int CompareText2(String a, String b, bool partial) const
    {
        // For the constant 'Ab*' and the value 'Abcd', the star is removed from b, a is cut to two
        // characters, and the texts compare equal. A shorter value such as 'A' is left alone and
        // so stays different. With foNoPartialCompare the star is compared as an ordinary
        // character.
        if (partial && !options_.Contains(foNoPartialCompare)) {
            b.pop_back();
            if (a.size() > b.size()) a.resize(b.size());
        }
        return options_.Contains(foCaseInsensitive) ? AnsiCompareText(a, b) : AnsiCompareStr(a, b);
    }

    // Matches the pattern from pi against the text from si, walking both forward by whole
    // characters. The entire text has to be used up, so 'Ab' matches 'Ab%' but not 'A'.
    static bool LikeMatch(const String& s, size_t si, const String& p, size_t pi, bool nocase)
    {
        while (pi < p.size()) {
            if (p[pi] == '%') {
                // '%' may stand for nothing or for any run of characters, so the rest of the
                // pattern is tried at each remaining position, the end of the text included. That
                // last try lets a closing '%' match an empty remainder.
                for (size_t k = si; k <= s.size(); ++k)
                    if (LikeMatch(s, k, p, pi + 1, nocase)) return true;
                return false;
            }
            if (si >= s.size()) return false;
            // Widths are worked out separately for pattern and text because '_' is one byte in the
            // pattern but has to step over a double-byte character in the text as a whole.
            const size_t plen = IsDBCSLeadByte(Byte(p[pi])) && pi + 1 < p.size() ? 2 : 1;
            const size_t slen = IsDBCSLeadByte(Byte(s[si])) && si + 1 < s.size() ? 2 : 1;
            if (p[pi] != '_') {
                if (plen != slen) return false;
                for (size_t k = 0; k < plen; ++k) {
                    char a = s[si + k], b = p[pi + k];
                    // Case is folded for single bytes only. Applied to half of a double-byte
                    // character, toupper could turn it into a different character.
                    if (nocase && plen == 1) { a = char(std::toupper(Byte(a))); b = char(std::toupper(Byte(b))); }
                    if (a != b) return false;
                }
            }
            si += slen;
            pi += plen;
        }
        return si == s.size();
    }

    Variant Eval(const Node& n) const
    {
        switch (n.kind) {
        case N::Const: return n.value;
        case N::Field: return FieldValue(n.field);
        case N::And: {
            const Variant a = Eval(*n.kids[0]);
            // A false left side settles the result without evaluating the right one. A left side
            // that is Null or no boolean is not settled here, yet the line after next still makes
            // the result false.
            if (VarType(a) == varBoolean && !a.AsBoolean()) return false;
            const Variant b = Eval(*n.kids[1]);
            return VarType(a) == varBoolean && VarType(b) == varBoolean && b.AsBoolean();
        }
        case N::Or: {
            const Variant a = Eval(*n.kids[0]);
            if (VarType(a) == varBoolean && a.AsBoolean()) return true;
            const Variant b = Eval(*n.kids[1]);
            return VarType(b) == varBoolean && b.AsBoolean();
        }
        case N::Not: {
            const Variant a = Eval(*n.kids[0]);
            // Anything but true turns into true. A comparison with Null has already become false
            // by then, so NOT (A = 1) accepts a row where A is Null.
            return !(VarType(a) == varBoolean && a.AsBoolean());
        }
        case N::IsNull: {
            const bool isNull = VarIsNull(Eval(*n.kids[0]));
            return n.op == "not" ? !isNull : isNull;
        }
        case N::Like: {
            const Variant a = Eval(*n.kids[0]);
            const Variant b = Eval(*n.kids[1]);
            // A Null on either side fails both LIKE and NOT LIKE, which is why this test stands
            // before the negation is applied.
            if (VarIsNull(a) || VarIsNull(b)) return false;
            const bool m = LikeMatch(VarToStr(a), 0, VarToStr(b), 0, options_.Contains(foCaseInsensitive));
            return n.op == "not" ? !m : m;
        }
        case N::In: {
            const Variant a = Eval(*n.kids[0]);
            bool found = false;
            // The search stops at the first equal item. Relation answers 2 for Null, so a Null in
            // the list or on the left never counts as found.
            for (size_t k = 1; k < n.kids.size() && !found; ++k) found = Relation(a, *n.kids[k]) == 0;
            return n.op == "not" ? !found : found;
        }
        case N::Cmp: {
            const int r = Relation(Eval(*n.kids[0]), *n.kids[1]);
            if (r == 2) return false;   // Null on either side
            const String& o = n.op;
            if (o == "=") return r == 0;
            if (o == "<>") return r != 0;
            if (o == "<") return r < 0;
            if (o == ">") return r > 0;
            if (o == "<=") return r <= 0;
            return r >= 0;
        }
        case N::Arith: {
            const Variant a = Eval(*n.kids[0]);
            const Variant b = Eval(*n.kids[1]);
            // Null spreads through arithmetic: Price * Qty is Null if either is, and a comparison
            // with that result is then false.
            if (VarIsNull(a) || VarIsNull(b)) return Null();
            if (n.op == "+") return a + b;
            if (n.op == "-") return a - b;
            if (n.op == "*") return a * b;
            return a / b;
        }
        case N::Neg: {
            const Variant a = Eval(*n.kids[0]);
            return VarIsNull(a) ? Null() : -a;
        }
        }
        return Null();
    }

    // -1, 0, 1, or 2 when either side is Null.
    int Relation(const Variant& a, const Node& rightNode) const
    {
        const Variant b = Eval(rightNode);
        // Null is sorted out before any type is looked at. The 2 lies outside the -1 to 1 range so
        // that Eval can tell "unknown" from an ordering, and it has to test for it first, since 2
        // would also pass as "greater".
        if (VarIsNull(a) || VarIsNull(b) || VarIsEmpty(a) || VarIsEmpty(b)) return 2;
        if (VarIsStr(a) || VarIsStr(b)) {
            // The prefix rule applies only to a constant written on the right: Name = 'Ab*'
            // compares a prefix, 'Ab*' = Name does not.
            const bool partial = rightNode.kind == N::Const && rightNode.partial;
            // Numbers against text compare as numbers when the text is one.
            if (VarIsStr(a) && VarIsStr(b)) {
                const int c = CompareText2(VarToStr(a), VarToStr(b), partial);
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            // Text against a date is converted to a date, so that the two are ordered by time and
            // not by their spelling.
            if (VarType(a) == varDate || VarType(b) == varDate) {
                const TDateTime x = VarToDateTime(a), y = VarToDateTime(b);
                return x < y ? -1 : (x > y ? 1 : 0);
            }
        }
        switch (VarCompareValue(a, b)) {
        case vrEqual: return 0;
        case vrLessThan: return -1;
        case vrGreaterThan: return 1;
        // Values that VarCompareValue cannot order count as different, so "=" and IN do not match
        // them.
        default: return 1;
        }
    }

    TDataSet* ds_;
    std::vector<Tok> toks_;
    size_t pos_ = 0;
    std::unique_ptr<Node> root_;
    // Set by Matches for the length of one evaluation, which is why a const method can change it.
    // One expression object therefore cannot serve two evaluations at the same time.
    mutable const DbRow* row_ = nullptr;
    mutable TFilterOptions options_;
};

}  // namespace plat

// ---- TDataSet --------------------------------------------------------------------------

namespace {

// The id is stored lowest byte first, whatever the machine's own byte order: 258 gives the bytes
// 2, 1, 0, 0. IdOfBookmark reads it back in the same order, so the two must change together.
String BookmarkOf(Cardinal id)
{
    String b(4, '\0');
    for (int k = 0; k < 4; ++k) b[size_t(k)] = char((id >> (8 * k)) & 0xFF);
    return b;
}

bool IdOfBookmark(const String& b, Cardinal& id)
{
    if (b.size() != 4) return false;
    id = 0;
    for (int k = 0; k < 4; ++k) id |= Cardinal(Byte(b[size_t(k)])) << (8 * k);
    // Zero is not accepted as an id, so four zero bytes are rejected just like a bookmark of the
    // wrong length.
    return id != 0;
}

std::vector<String> SplitNames(const String& names)
{
    std::vector<String> out;
    String cur;
    // The added ";" makes the last name end like the others, so no extra step is needed after the
    // loop. "A; ;B" gives A and B: names are trimmed and blank ones dropped.
    for (char c : names + ";") {
        if (c == ';') {
            const String t = Trim(cur);
            if (!t.empty()) out.push_back(t);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

// Runs a step of Post, Delete or Edit; on EDatabaseError the dataset's error event may
// ask for a retry or a silent abort.
template <class Step>
void RunChecked(TDataSet* ds, TDataSetErrorEvent& onError, Step step)
{
    for (;;) {
        try {
            // The step may run several times, so it must be repeatable after a failure. Without a
            // handler the action stays daFail and the original exception goes on to the caller; an
            // action other than daFail and daAbort goes round the loop again.
            step();
            return;
        } catch (EDatabaseError& e) {
            TDataAction action = daFail;
            if (onError) onError(ds, &e, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
}

}  // namespace

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), fields_(std::make_unique<TFields>(this)),
      fieldDefs_(std::make_unique<TFieldDefs>(this))
{
}

TDataSet::~TDataSet()
{
    destroying_ = true;
    // Links and fields owned by others forget this dataset before it goes.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources) s->SetDataSet(nullptr);
    DestroyDefaultFields();
    // The fields left at this point are not the dataset's to delete. They are detached, so that
    // they hold neither a pointer to it nor a slot number.
    for (TField* f : fields_->list_) {
        f->dataSet_ = nullptr;
        f->slot_ = -1;
    }
    fields_->list_.clear();
}

void TDataSet::CheckActive() const
{
    if (state_ == dsInactive) DatabaseError("Cannot perform this operation on a closed dataset", const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() const
{
    if (state_ != dsInactive) DatabaseError("Cannot perform this operation on an open dataset", const_cast<TDataSet*>(this));
}

void TDataSet::SetActive(bool Value)
{
    if (Value) Open();
    else Close();
}

void TDataSet::AddField(TField* Field)
{
    fields_->list_.push_back(Field);
    Field->dataSet_ = this;
}

void TDataSet::RemoveField(TField* Field)
{
    auto& l = fields_->list_;
    l.erase(std::remove(l.begin(), l.end(), Field), l.end());
    Field->dataSet_ = nullptr;
    Field->slot_ = -1;
}

void TDataSet::CreateDefaultFields()
{
    for (Integer k = 0; k < fieldDefs_->GetCount(); ++k) {
        TFieldDef* d = fieldDefs_->GetItem(k);
        // Such a column gets no field object but keeps its slot, because slots are counted over
        // the definitions and not over the fields.
        if (!DefaultFieldClass(d->GetDataType())) continue;   // types without a field class
        d->CreateField(this);
    }
    defaultFields_ = true;
}

void TDataSet::DestroyDefaultFields()
{
    if (!defaultFields_) return;
    defaultFields_ = false;
    // The list is copied so that it may change while fields are deleted. Only fields owned by the
    // dataset itself go, and only when CreateDefaultFields made the set; fields created beforehand
    // survive a close.
    const std::vector<TField*> list = fields_->list_;
    for (TField* f : list)
        if (f->GetOwner() == this) delete f;
}

// The width of a row: one slot for each field definition, then one for each field that is not
// fkData. With 5 definitions and 2 calculated fields it is 7, and the calculated ones sit in slots
// 5 and 6.
Integer TDataSet::SlotCount() const
{
    Integer extra = 0;
    for (TField* f : fields_->list_)
        if (f->GetFieldKind() != fkData) ++extra;
    return fieldDefs_->GetCount() + extra;
}

// Gives each field its slot in the rows. Data fields are matched to definitions by name, so their
// order may differ from that of the columns; the others are numbered after the last column. This
// has to run before rows are widened or calculated, as both use the slots.
void TDataSet::BindFields()
{
    if (fields_->list_.empty()) CreateDefaultFields();
    Integer extra = fieldDefs_->GetCount();
    hasComputedFields_ = false;
    for (TField* f : fields_->list_) {
        if (f->GetFieldKind() == fkData) {
            const Integer k = fieldDefs_->IndexOf(f->GetFieldName());
            if (k < 0) DatabaseError(Format("Field '%s' not found", {f->GetFieldName()}), this);
            const TFieldDef* d = fieldDefs_->GetItem(k);
            const DbKind want = plat::KindOfFieldType(d->GetDataType());
            const DbKind have = plat::KindOfFieldType(f->GetDataType());
            // A field object made beforehand may differ from its column as long as both store the
            // same kind of value. Narrow and wide strings are interchangeable here, and so are
            // strings and bytes; other differences are reported now and not at the first read.
            if (want != have && !(want == DbKind::Str && have == DbKind::WStr) &&
                !(want == DbKind::WStr && have == DbKind::Str) &&
                !(want == DbKind::Bytes && have == DbKind::Str) && !(want == DbKind::Str && have == DbKind::Bytes))
                DatabaseError(Format("Type mismatch for field '%s', expecting: %s actual: %s",
                                     {f->GetFieldName(), String(plat::FieldTypeName(f->GetDataType())),
                                      String(plat::FieldTypeName(d->GetDataType()))}), this);
            f->slot_ = k;
            f->fieldNo_ = k + 1;
        } else {
            f->slot_ = extra++;
            f->fieldNo_ = 0;
            hasComputedFields_ = true;
        }
    }
}

// The reference stays valid while records_ grows, since the vector moves only the owning pointers.
// The new record is not in view_ yet: BuildView has to run before it can be seen.
DataRecord& TDataSet::AddRecord(DbRow Values)
{
    auto rec = std::make_unique<DataRecord>();
    rec->id = nextId_++;
    rec->values = std::move(Values);
    records_.push_back(std::move(rec));
    return *records_.back();
}

void TDataSet::ClearRecords()
{
    // view_ holds plain pointers into records_ and pending_, so it is emptied before they are
    // freed. nextId_ is not reset, so bookmarks taken earlier do not match records added later.
    view_.clear();
    positionOfId_.clear();
    firstId_ = nextId_;
    pending_.reset();
    records_.clear();
    cur_ = display_ = -1;
}

void TDataSet::FieldDefsFromColumns(const std::vector<plat::DbColumn>& Columns)
{
    fieldDefs_->Clear();
    for (const plat::DbColumn& c : Columns) {
        String name = c.name;
        // Unnamed and repeated result columns get distinct names, as the framework does.
        if (name.empty()) name = "COLUMN" + IntToStr(fieldDefs_->GetCount() + 1);
        // Three columns named ID become ID, ID_1 and ID_2: the loop tries suffixes until the name
        // is free. Names must be distinct because BindFields finds columns by name.
        for (Integer n = 1; fieldDefs_->IndexOf(name) >= 0; ++n) name = c.name + "_" + IntToStr(n);
        TFieldDef* d = fieldDefs_->AddFieldDef();
        d->SetName(name);
        d->SetDataType(c.type);
        // For the BCD types the definition's size holds the number of decimals, so the scale goes
        // there. ColumnsFromFieldDefs splits it again by the same test.
        d->SetSize(c.type == ftBCD || c.type == ftFMTBcd ? c.scale : c.size);
        d->SetPrecision(c.precision);
        TFieldAttributes attrs;
        if (c.required) attrs += faRequired;
        if (c.readOnly) attrs += faReadonly;
        if (c.fixed) attrs += faFixed;
        d->SetAttributes(attrs);
    }
}

std::vector<plat::DbColumn> TDataSet::ColumnsFromFieldDefs() const
{
    std::vector<plat::DbColumn> cols;
    for (Integer k = 0; k < fieldDefs_->GetCount(); ++k) {
        const TFieldDef* d = fieldDefs_->GetItem(k);
        plat::DbColumn c;
        c.name = d->GetName();
        c.type = d->GetDataType();
        if (c.type == ftBCD || c.type == ftFMTBcd) c.scale = d->GetSize();
        else c.size = d->GetSize();
        c.precision = d->GetPrecision();
        c.required = d->GetRequired();
        c.readOnly = d->GetAttributes().Contains(faReadonly);
        c.fixed = d->GetAttributes().Contains(faFixed);
        c.autoInc = c.type == ftAutoInc;
        cols.push_back(c);
    }
    return cols;
}

void TDataSet::Open()
{
    if (GetActive()) return;
    if (BeforeOpen) BeforeOpen(this);
    try {
        // Leftovers go before InternalOpen fills in the records, and binding comes after it
        // because the definitions may be known only then. Nothing has been announced yet, so a
        // failure can be undone without the links having seen an open dataset.
        ClearRecords();
        InternalOpen();
        BindFields();
        // Calculated and lookup fields take slots after the data; a pass over the records
        // only when there are some.
        const size_t slots = size_t(SlotCount());
        state_ = dsBrowse;   // calculations and filters see an open dataset
        // Rows are widened to the full slot count when there are computed fields or the rows came
        // in at another width. Only the first row's width is looked at, so InternalOpen has to
        // deliver rows of equal length.
        if (hasComputedFields_ || (!records_.empty() && records_.front()->values.size() != slots)) {
            for (auto& r : records_) {
                r->values.resize(slots);
                CalculateFields(r->values);
            }
        }
        if (filtered_ && !Trim(filterText_).empty())
            filter_ = std::make_unique<plat::FilterExpression>(filterText_, this);
        BuildView();
    } catch (...) {
        // Puts back the closed state after a failure at any of the steps above, then passes the
        // error on. State and filter are reset first, before the records and default fields they
        // refer to are released.
        state_ = dsInactive;
        filter_.reset();
        ClearRecords();
        InternalClose();
        DestroyDefaultFields();
        throw;
    }
    fieldDefs_->SetUpdated(true);
    cur_ = display_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    modified_ = false;
    // The state goes back to inactive for a moment because SetState does nothing when the value is
    // unchanged. Position and flags are already set, so the links find a complete dataset when
    // they are told.
    state_ = dsInactive;
    SetState(dsBrowse);
    if (AfterOpen) AfterOpen(this);
    if (!view_.empty() && AfterScroll) AfterScroll(this);
}

// Setting destroying_ first keeps Close from calling BeforeClose and AfterClose, whose handlers
// may belong to objects that are going away too.
void TDataSet::CloseForDestruction()
{
    destroying_ = true;
    Close();
}

void TDataSet::Close()
{
    if (!GetActive()) return;
    if (BeforeClose && !destroying_) BeforeClose(this);
    // The links are told before anything is released, so that they stop reading while the records
    // still exist. The order below matters as well: the filter goes before the default fields it
    // points to.
    SetState(dsInactive);
    InternalClose();
    ClearRecords();
    editBuffer_.clear();
    oldValues_.clear();
    filter_.reset();
    DestroyDefaultFields();
    for (TField* f : fields_->list_) f->slot_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    if (AfterClose && !destroying_) AfterClose(this);
}

// Does nothing when the state is unchanged, so code that has to announce a state already stored
// sends deUpdateState itself. Each real change clears modified_, which CheckBrowseMode uses to
// choose between Post and Cancel.
void TDataSet::SetState(TDataSetState Value)
{
    if (state_ == Value) return;
    state_ = Value;
    modified_ = false;
    DataEvent(deUpdateState);
}

// The filter text is tried first, and the event runs only for rows that pass it; a row needs the
// consent of both.
bool TDataSet::RecordVisible(DataRecord& Rec)
{
    if (!filtered_) return true;
    if (filter_ && !filter_->Matches(Rec.values, filterOptions_)) return false;
    if (OnFilterRecord) {
        const TDataSetState saved = state_;
        DbRow* savedOverride = override_;
        state_ = dsFilter;
        // While the event runs, override_ makes ActiveValues return the tested row, so field reads
        // in the handler see it and not the current record. State and override go back on both
        // ways out, because a handler may throw.
        override_ = &Rec.values;
        bool accept = true;
        try {
            OnFilterRecord(this, accept);
        } catch (...) {
            state_ = saved;
            override_ = savedOverride;
            throw;
        }
        state_ = saved;
        override_ = savedOverride;
        return accept;
    }
    return true;
}

// Rebuilds the visible list and the id index from records_. A record being inserted lives in
// pending_ and not in records_, so it drops out here, and Resync puts it back. cur_ and display_
// are left as they are; callers have to find their record again.
void TDataSet::BuildView()
{
    view_.clear();
    viewStale_ = false;
    view_.reserve(records_.size());
    for (auto& r : records_)
        if (!filtered_ || RecordVisible(*r)) view_.push_back(r.get());
    // A refresh gives rows read again their records' old ids: the list starts at the
    // lowest id in view.
    firstId_ = nextId_;
    for (const DataRecord* r : view_) firstId_ = std::min(firstId_, r->id);
    positionOfId_.clear();
    // For records with ids 7, 9 and 8 in that order, firstId_ is 7 and positionOfId_ becomes 0, 2,
    // 1: id 9 lies at offset 2 and holds position 1.
    IndexView(0);
}

void TDataSet::IndexView(size_t From, size_t To)
{
    To = std::min(To, view_.size());
    for (size_t k = From; k < To; ++k) {
        const Cardinal id = view_[k]->id;
        if (id < firstId_) {
            // An id below the lowest one known shifts the whole table: with firstId_ 7 and id 5,
            // two empty entries are put in front. Ids above the end extend it with -1, which means
            // "not in view".
            positionOfId_.insert(positionOfId_.begin(), firstId_ - id, -1);
            firstId_ = id;
        }
        const size_t slot = id - firstId_;
        if (slot >= positionOfId_.size()) positionOfId_.resize(slot + 1, -1);
        positionOfId_[slot] = Integer(k);
    }
}

void TDataSet::EraseFromView(Integer Index)
{
    // The entry is cleared while the record is still in the list, because its id is read through
    // view_. The records behind it have moved down one place, so they are indexed again from Index
    // on.
    positionOfId_[view_[size_t(Index)]->id - firstId_] = -1;
    view_.erase(view_.begin() + Index);
    IndexView(size_t(Index));
}

// Fills the computed slots of one row: calculated fields are blanked, lookup fields fetched, then
// OnCalcFields runs. In dsCalcFields, SetFieldData writes straight into this row. calculating_
// stops a handler that touches fields from starting a second calculation inside the first.
void TDataSet::CalculateFields(DbRow& Values)
{
    if (!hasComputedFields_ || calculating_) return;
    calculating_ = true;
    const TDataSetState saved = state_;
    DbRow* savedOverride = override_;
    state_ = dsCalcFields;
    override_ = &Values;
    try {
        for (TField* f : fields_->list_) {
            if (f->GetFieldKind() == fkCalculated || f->GetFieldKind() == fkInternalCalc) {
                // Cleared on each pass, so a handler that leaves a field unset yields Null and not
                // the value of an earlier calculation.
                Values[size_t(f->slot_)] = DbValue::Null();
            } else if (f->GetFieldKind() == fkLookup) {
                DbValue v;
                TDataSet* lookup = f->GetLookupDataSet();
                if (lookup && lookup->GetActive()) {
                    const std::vector<TField*> keys = FieldList(f->GetKeyFields());
                    std::vector<Variant> values;
                    for (TField* k : keys) values.push_back(k->GetValue());
                    // Lookup takes a single key as a plain value and several as an array, so the
                    // key is packed the same way here. If the lookup dataset is missing or closed,
                    // v stays as constructed.
                    const Variant key = values.size() == 1 ? values[0] : VarArrayOf(values);
                    v = plat::VariantToDb(lookup->Lookup(f->GetLookupKeyFields(), key, f->GetLookupResultField()));
                    if (!v.IsNull()) v = plat::DbCoerce(v, f->GetDataType());
                }
                Values[size_t(f->slot_)] = v;
            }
        }
        if (OnCalcFields) OnCalcFields(this);
    } catch (...) {
        state_ = saved;
        override_ = savedOverride;
        calculating_ = false;
        throw;
    }
    state_ = saved;
    override_ = savedOverride;
    calculating_ = false;
}

void TDataSet::CalculateRecords(Integer From, Integer Count)
{
    if (!hasComputedFields_) return;
    const bool editing = state_ == dsEdit || state_ == dsInsert;
    const Integer end = std::min(From + Count, Integer(view_.size()));
    for (Integer k = std::max(From, 0); k < end; ++k) {
        // The record being edited has its live values in editBuffer_, and an unposted one has no
        // stored values yet, so both are passed over. From and the end are clipped to the view, so
        // callers may ask for more rows than there are.
        if (editing && k == cur_) continue;
        if (view_[size_t(k)] == pending_.get()) continue;
        CalculateFields(view_[size_t(k)]->values);
    }
}
// Decides which row field reads see. An override from a filter or calculation comes first, then
// the key buffer; next comes a row picked through display_, then the edit buffer, and last the
// stored current record. Null means there is no row, so callers have to test for it.
const DbRow* TDataSet::ActiveValues() const
{
    // Browsing the current record: what nearly every field read asks.
    if (state_ == dsBrowse && display_ == cur_ && !override_)
        return cur_ >= 0 && cur_ < Integer(view_.size()) ? &view_[size_t(cur_)]->values : nullptr;
    if (override_) return override_;
    if (state_ == dsInactive) return nullptr;
    if (state_ == dsSetKey) return &keyBuffer_;
    if (display_ != cur_)
        return display_ >= 0 && display_ < Integer(view_.size()) ? &view_[size_t(display_)]->values : nullptr;
    if ((state_ == dsEdit || state_ == dsInsert) && !editBuffer_.empty()) return &editBuffer_;
    if (cur_ < 0 || cur_ >= Integer(view_.size())) return nullptr;
    return &view_[size_t(cur_)]->values;
}
// The state decides where the value goes: into the row being calculated, the key buffer or the
// edit buffer. Stored records are not touched here; the edit buffer reaches them through Post.
void TDataSet::SetFieldData(TField* Field, const DbValue& Value)
{
    if (state_ == dsCalcFields && override_) {
        (*override_)[size_t(Field->slot_)] = Value;
        return;
    }
    if (state_ == dsSetKey) {
        keyBuffer_[size_t(Field->slot_)] = Value;
        modified_ = true;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    editBuffer_[size_t(Field->slot_)] = Value;
    modified_ = true;
    // Recalculates on changes to data fields only, so that a write to a computed field does not
    // trigger another pass.
    if (autoCalcFields_ && Field->GetFieldKind() == fkData) CalculateFields(editBuffer_);
}

// During an edit this is the value from before the first change. A new record has no earlier
// values and gives Null, and in the other states the old value is the present one.
DbValue TDataSet::OldFieldData(const TField* Field) const
{
    if (Field->slot_ < 0) return DbValue::Null();
    if (state_ == dsEdit && size_t(Field->slot_) < oldValues_.size()) return oldValues_[size_t(Field->slot_)];
    if (state_ == dsInsert) return DbValue::Null();
    const DbRow* row = ActiveValues();
    return row && size_t(Field->slot_) < row->size() ? (*row)[size_t(Field->slot_)] : DbValue::Null();
}

// ---- navigation ------------------------------------------------------------------------

bool TDataSet::IsEmpty() const
{
    return view_.empty();
}

Integer TDataSet::GetRecordCount() const
{
    CheckActive();
    // A record being inserted is already in view_ but is not counted until it is posted.
    return Integer(view_.size()) - (pending_ ? 1 : 0);
}

Integer TDataSet::GetRecNo() const
{
    if (state_ == dsInactive) return 0;
    const Integer k = display_;
    if (k < 0 || k >= Integer(view_.size())) return 0;
    if (!pending_) return k + 1;
    if (view_[size_t(k)] == pending_.get()) return -1;
    // The record being inserted is not counted.
    const Integer at = IndexOfId(pending_->id);
    // With an unposted record at position 2, the record at position 1 has number 2 and the one at
    // position 3 has number 3, the same as before the insert. The new record itself is reported as
    // -1.
    return at >= 0 && at < k ? k : k + 1;
}
void TDataSet::MoveTo(Integer Index)
{
    const Integer old = cur_;
    cur_ = Index;
    display_ = cur_;
    // The scroll event goes out only on a real move. Callers set bof_ and eof_ beforehand, so that
    // links reading them during the event see the new values.
    if (cur_ != old) DataEvent(deDataSetScroll);
}

// Moves by Distance, stops at either end and returns the distance really covered. With 10 records
// and the last but one current, MoveBy(5) aims at position 13, lands on 9, sets eof_ and returns
// 1.
Integer TDataSet::MoveBy(Integer Distance)
{
    // Ends a running edit first, by posting or cancelling it, so view_ may have changed; this is
    // why the size is read only afterwards.
    CheckBrowseMode();
    if (Distance == 0 || view_.empty()) {
        if (Distance > 0) eof_ = true;
        if (Distance < 0) bof_ = true;
        return 0;
    }
    if ((Distance > 0 && eof_) || (Distance < 0 && bof_)) return 0;
    if (BeforeScroll) BeforeScroll(this);
    const Integer last = Integer(view_.size()) - 1;
    // The sum is taken in 64 bits, so a very large Distance cannot overflow before it is cut to
    // the list.
    Int64 target = Int64(cur_) + Distance;
    bof_ = eof_ = false;
    // eof_ is set by trying to pass the last record, not by reaching it. A loop that calls Next
    // until the end therefore still handles the last record.
    if (target > last) { target = last; eof_ = true; }
    if (target < 0) { target = 0; bof_ = true; }
    const Integer moved = Integer(target) - cur_;
    MoveTo(Integer(target));
    if (AfterScroll) AfterScroll(this);
    return moved;
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

void TDataSet::First()
{
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    // The flags stand before the links hear of the move, as MoveBy's do.
    bof_ = true;
    eof_ = view_.empty();
    MoveTo(view_.empty() ? -1 : 0);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    eof_ = true;
    bof_ = view_.empty();
    MoveTo(Integer(view_.size()) - 1);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::SetRecNo(Integer Value)
{
    CheckBrowseMode();
    if (view_.empty()) return;
    // Numbers start at 1 and are clamped: with 10 records, 0 goes to the first and 99 to the last.
    const Integer target = std::clamp(Value, 1, Integer(view_.size())) - 1;
    if (target == cur_) return;
    if (BeforeScroll) BeforeScroll(this);
    bof_ = eof_ = false;
    MoveTo(target);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::SetDisplayIndex(Integer Index)
{
    display_ = Index;
}
void TDataSet::UpdateCursorPos()
{
    display_ = cur_;
}

// Rebuilds the view around the same record. If that record is gone, the position is kept, or the
// last record is taken when the list has become shorter. An edit in progress is left alone, unlike
// in the methods that go through CheckBrowseMode.
void TDataSet::Resync()
{
    CheckActive();
    const DataRecord* current = cur_ >= 0 && cur_ < Integer(view_.size()) ? view_[size_t(cur_)] : nullptr;
    BuildView();
    if (pending_) {
        Integer at = std::clamp(cur_, 0, Integer(view_.size()));
        // BuildView leaves out the unposted record, so it is put back at the position it had, and
        // the entries from there on are indexed again.
        view_.insert(view_.begin() + at, pending_.get());
        IndexView(size_t(at));
        cur_ = at;
    } else {
        const Integer k = RecordIndexOf(current);
        cur_ = k >= 0 ? k : std::min(cur_, Integer(view_.size()) - 1);
        if (cur_ < 0 && !view_.empty()) cur_ = 0;
    }
    display_ = cur_;
    if (view_.empty()) bof_ = eof_ = true;
    DataEvent(deDataSetChange);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    if (BeforeRefresh) BeforeRefresh(this);
    // The id is remembered and not the pointer, because InternalRefresh may replace the record
    // objects. Until BuildView has run, the pointers in view_ must not be followed.
    const Cardinal id = cur_ >= 0 && cur_ < Integer(view_.size()) ? view_[size_t(cur_)]->id : 0;
    const Integer oldPos = cur_;
    InternalRefresh();
    const Integer slots = SlotCount();
    for (auto& r : records_) {
        r->values.resize(size_t(slots));
        CalculateFields(r->values);
    }
    BuildView();
    const Integer k = IndexOfId(id);
    cur_ = k >= 0 ? k : std::min(oldPos, Integer(view_.size()) - 1);
    if (cur_ < 0 && !view_.empty()) cur_ = 0;
    display_ = cur_;
    bof_ = eof_ = view_.empty();
    DataEvent(deDataSetChange);
    if (AfterRefresh) AfterRefresh(this);
}

// Moves one record within records_. To is its final index, since it is put back after being taken
// out. No event is sent, so telling the links is left to the caller.
void TDataSet::MoveRecord(size_t From, size_t To)
{
    if (From >= records_.size() || To >= records_.size() || From == To) return;
    // When the view shows the records one for one, the same move can be repeated on it cheaply.
    // Otherwise viewStale_ is set, which makes Post rebuild the view and not trust its order.
    const bool mirrored = !filtered_ && !viewStale_ && !pending_ && view_.size() == records_.size() &&
                          view_[From] == records_[From].get();
    auto rec = std::move(records_[From]);
    records_.erase(records_.begin() + std::ptrdiff_t(From));
    records_.insert(records_.begin() + std::ptrdiff_t(To), std::move(rec));
    if (!mirrored) {
        viewStale_ = true;
        return;
    }
    DataRecord* moved = view_[From];
    view_.erase(view_.begin() + std::ptrdiff_t(From));
    view_.insert(view_.begin() + std::ptrdiff_t(To), moved);
    // Only the stretch between the two places has shifted, so only that is indexed again.
    IndexView(std::min(From, To), std::max(From, To) + 1);
    // Positions follow their records.
    const Integer from = Integer(From), to = Integer(To);
    // For a move from 1 to 3, a cursor on 1 goes to 3, and cursors on 2 and 3 step back by one. A
    // move the other way pushes the cursors in between forward, so each cursor stays on its
    // record.
    for (Integer* i : {&cur_, &display_}) {
        if (*i == from) *i = to;
        else if (from < to && *i > from && *i <= to) --*i;
        else if (to < from && *i >= to && *i < from) ++*i;
    }
}

// Goes through the list comparing pointers and does not look into Rec, so a null pointer or a
// record already removed simply gives -1.
Integer TDataSet::RecordIndexOf(const DataRecord* Rec) const
{
    for (size_t k = 0; k < view_.size(); ++k)
        if (view_[k] == Rec) return Integer(k);
    return -1;
}

void TDataSet::RecordsReordered()
{
    CheckBrowseMode();
    const DataRecord* current = cur_ >= 0 && cur_ < Integer(view_.size()) ? view_[size_t(cur_)] : nullptr;
    BuildView();
    const Integer k = RecordIndexOf(current);
    cur_ = k >= 0 ? k : (view_.empty() ? -1 : 0);
    display_ = cur_;
    bof_ = eof_ = false;
    if (view_.empty()) bof_ = eof_ = true;
    DataEvent(deDataSetChange);
}

// ---- editing ---------------------------------------------------------------------------

bool TDataSet::GetCanModify() const
{
    return GetActive() && !readOnly_ && GetCanModifyData();
}

// On an empty dataset editing means inserting. Otherwise the current row is copied to editBuffer_,
// and the stored record stays unchanged until Post.
void TDataSet::Edit()
{
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckActive();
    if (view_.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    if (BeforeEdit) BeforeEdit(this);
    RunChecked(this, OnEditError, [this] { InternalEdit(); });
    editBuffer_ = view_[size_t(cur_)]->values;
    CalculateFields(editBuffer_);
    // Taken after the calculation, so the old values include the computed fields. InternalPost
    // receives them to compare with the new ones.
    oldValues_ = editBuffer_;
    display_ = cur_;
    SetState(dsEdit);
    DataEvent(deRecordChange);
    if (AfterEdit) AfterEdit(this);
}
void TDataSet::Insert()
{
    StartInsert(false);
}
void TDataSet::Append()
{
    StartInsert(true);
}

// Puts a blank record into the view at once so that links can show it, while pending_ owns it
// apart from records_. Insert places it before the current record, Append at the end; the latter
// also applies when there is no current record.
void TDataSet::StartInsert(bool AtEnd)
{
    CheckBrowseMode();
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    if (BeforeInsert) BeforeInsert(this);
    if (BeforeScroll) BeforeScroll(this);
    pending_ = std::make_unique<DataRecord>();
    pending_->id = nextId_++;
    pending_->values.assign(size_t(SlotCount()), DbValue::Null());
    const Integer at = AtEnd || cur_ < 0 ? Integer(view_.size()) : cur_;
    view_.insert(view_.begin() + at, pending_.get());
    IndexView(size_t(at));
    cur_ = display_ = at;
    editBuffer_ = pending_->values;
    oldValues_ = editBuffer_;
    bof_ = false;
    eof_ = AtEnd;
    state_ = dsInsert;
    DataEvent(deUpdateState);
    // Default values can be set here because the state is already dsInsert, so field writes reach
    // editBuffer_.
    try {
        if (OnNewRecord) OnNewRecord(this);
    } catch (...) {
        // A failing new record leaves nothing behind: back to browsing, then the error.
        DropEdit();
        throw;
    }
    // Defaults filled in by OnNewRecord do not count as changes. If the user then moves on without
    // typing, CheckBrowseMode cancels the record and does not post it.
    modified_ = false;
    DataEvent(deDataSetChange);
    if (AfterInsert) AfterInsert(this);
    if (AfterScroll) AfterScroll(this);
}
void TDataSet::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
        DatabaseError("Dataset not in edit or insert mode", this);
    // Asks the links to write what is still held in their controls into the fields. It has to come
    // before the buffer is checked or stored.
    DataEvent(deUpdateRecord);
}

void TDataSet::CheckRequiredFields()
{
    for (TField* f : fields_->list_) {
        // Read-only and auto-increment fields are let off, since the user cannot be expected to
        // fill them. Computed fields have no place among the stored data and are skipped too.
        if (!f->GetRequired() || f->GetReadOnly() || f->GetFieldKind() != fkData || f->GetDataType() == ftAutoInc) continue;
        if (editBuffer_[size_t(f->slot_)].IsNull()) {
            f->FocusControl();
            DatabaseError(Format("Field '%s' must have a value", {f->GetDisplayName()}), this);
        }
    }
}

// Stores the edit buffer. Controls are flushed first, then BeforePost may still change values,
// then required fields are checked, and InternalPost runs last. An error up to there leaves the
// state and buffer as they were, so the user can correct the record and post again. In dsSetKey it
// only ends the key entry.
void TDataSet::Post()
{
    UpdateRecord();
    if (state_ == dsSetKey) {
        DataEvent(deCheckBrowseMode);
        LeaveKeyState();
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    if (BeforePost) BeforePost(this);
    CheckRequiredFields();
    const bool inserting = state_ == dsInsert;
    // InternalPost works on a copy under the record's id. Changes it makes to the copy are taken
    // over below, but only once it has succeeded.
    DataRecord work{inserting ? pending_->id : view_[size_t(cur_)]->id, editBuffer_};
    RunChecked(this, OnPostError, [&] { InternalPost(work, inserting, oldValues_); });
    DataRecord* target = nullptr;
    if (inserting) {
        // The new record joins the records before the visible one that follows it.
        DataRecord* next = cur_ + 1 < Integer(view_.size()) ? view_[size_t(cur_) + 1] : nullptr;
        auto pos = records_.end();
        if (next)
            pos = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.get() == next; });
        target = pending_.get();
        // Ownership passes to records_ and pending_ becomes null, so from here on the record
        // counts in GetRecordCount. The object itself does not move, and the pointer already in
        // view_ stays valid.
        records_.insert(pos, std::move(pending_));
    } else {
        target = view_[size_t(cur_)];
    }
    target->values = std::move(work.values);
    CalculateFields(target->values);
    InternalRecordPosted(*target);
    editBuffer_.clear();
    oldValues_.clear();
    // Without a filter the visible list is the records in their order, the posted one
    // already in its place: it is rebuilt only when a filter may now hide the record or
    // the records changed order in ways not followed. Rebuilding on every post made
    // filling a dataset record by record quadratic.
    const bool inPlace = !filtered_ && !viewStale_ && view_.size() == records_.size() && cur_ >= 0 &&
                         cur_ < Integer(view_.size()) && view_[size_t(cur_)] == target;
    if (!inPlace) {
        const Integer oldPos = cur_;
        BuildView();
        const Integer k = RecordIndexOf(target);
        // If the filter now hides the posted record, the cursor stays at its old position, where
        // the following record has moved up, or goes to the last one.
        cur_ = k >= 0 ? k : std::min(oldPos, Integer(view_.size()) - 1);
    }
    display_ = cur_;
    if (view_.empty()) bof_ = eof_ = true;
    // Both events follow once buffer, view and cursor agree. The state is assigned directly
    // because a second event for the rows has to come after the one for the state.
    state_ = dsBrowse;
    modified_ = false;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
    if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel()
{
    if (state_ == dsSetKey) {
        DataEvent(deCheckBrowseMode);
        LeaveKeyState();
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    if (BeforeCancel) BeforeCancel(this);
    // Dropping a new record moves to another one: that is a scroll.
    const bool inserting = state_ == dsInsert;
    if (inserting && BeforeScroll) BeforeScroll(this);
    DropEdit();
    if (AfterCancel) AfterCancel(this);
    if (inserting && AfterScroll) AfterScroll(this);
}

// Drops the edit and returns to browsing; Cancel and a failed StartInsert share it. No user events
// are called here, so Cancel can put its own around it.
void TDataSet::DropEdit()
{
    if (state_ == dsInsert) {
        const Integer at = IndexOfId(pending_->id);
        // The view entry has to go before pending_ is freed, since its id is read through the
        // pointer. The next record then takes over the position, or the last one if the new record
        // stood at the end.
        if (at >= 0) EraseFromView(at);
        pending_.reset();
        if (cur_ >= Integer(view_.size())) cur_ = Integer(view_.size()) - 1;
        if (view_.empty()) bof_ = eof_ = true;
    }
    editBuffer_.clear();
    oldValues_.clear();
    display_ = cur_;
    state_ = dsBrowse;
    modified_ = false;
    DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
}
// Deletes the current record, or just cancels when a new record or key entry is in progress.
// InternalDelete runs before anything is removed, so its failure leaves records, view and an open
// edit untouched.
void TDataSet::Delete()
{
    CheckActive();
    if (state_ == dsInsert || state_ == dsSetKey) {
        Cancel();
        return;
    }
    if (view_.empty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete) BeforeDelete(this);
    if (BeforeScroll) BeforeScroll(this);
    DataRecord* rec = view_[size_t(cur_)];
    RunChecked(this, OnDeleteError, [&] { InternalDelete(*rec); });
    if (state_ == dsEdit) {
        editBuffer_.clear();
        oldValues_.clear();
        state_ = dsBrowse;
        modified_ = false;
        DataEvent(deUpdateState);
    }
    // The order matters: EraseFromView reads the record's id, so the record has to be freed after
    // it. cur_ keeps its value and now points at the next record; only when there is none does it
    // step back, and then eof_ is set.
    EraseFromView(cur_);
    records_.erase(std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r.get() == rec; }));
    if (cur_ >= Integer(view_.size())) {
        cur_ = Integer(view_.size()) - 1;
        eof_ = true;
    }
    if (view_.empty()) bof_ = eof_ = true;
    display_ = cur_;
    DataEvent(deDataSetChange);
    if (AfterDelete) AfterDelete(this);
    if (AfterScroll) AfterScroll(this);
}
void TDataSet::InternalPost(DataRecord&, bool, const DbRow&)
{
}

void TDataSet::InternalDelete(DataRecord&)
{
}

// Called before the dataset moves or changes mode, so that no half-done edit is carried along. It
// can post, run user events and throw; positions and sizes read earlier are out of date
// afterwards.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert) {
        // Controls are flushed before modified_ is looked at, because text typed but not yet
        // passed on sets the flag only now. Without this step such an edit would look unchanged
        // and be cancelled.
        UpdateRecord();
        if (modified_) Post();
        else Cancel();
    } else if (state_ == dsSetKey) {
        Post();
    }
}

void TDataSet::StartKeyState()
{
    CheckBrowseMode();
    // The key buffer is as wide as a full row, so fields use their ordinary slots while key values
    // are entered.
    keyBuffer_.assign(size_t(SlotCount()), DbValue::Null());
    SetState(dsSetKey);
    DataEvent(deDataSetChange);
}

void TDataSet::LeaveKeyState()
{
    if (state_ != dsSetKey) return;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
}
void TDataSet::ClearFields()
{
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    for (TField* f : fields_->list_)
        if (f->GetFieldKind() == fkData) editBuffer_[size_t(f->slot_)] = DbValue::Null();
    modified_ = true;
    DataEvent(deRecordChange);
}

// Values go to the fields by position. An empty Variant leaves its field with the default from
// OnNewRecord, while Null is assigned. A computed field uses up its value without storing it, and
// surplus values are ignored.
void TDataSet::AppendRecord(std::initializer_list<Variant> Values)
{
    Append();
    Integer k = 0;
    for (const Variant& v : Values) {
        if (k >= fields_->GetCount()) break;
        TField* f = fields_->GetField(k++);
        if (f->GetFieldKind() == fkData && !VarIsEmpty(v)) f->SetValue(v);
    }
    Post();
}

void TDataSet::InsertRecord(std::initializer_list<Variant> Values)
{
    Insert();
    Integer k = 0;
    for (const Variant& v : Values) {
        if (k >= fields_->GetCount()) break;
        TField* f = fields_->GetField(k++);
        if (f->GetFieldKind() == fkData && !VarIsEmpty(v)) f->SetValue(v);
    }
    Post();
}

// ---- fields ----------------------------------------------------------------------------

TField* TDataSet::FindField(const String& FieldName) const
{
    return fields_->FindField(FieldName);
}

TField* TDataSet::FieldByName(const String& FieldName) const
{
    TField* f = fields_->FindField(FieldName);
    if (!f) DatabaseError(Format("Field '%s' not found", {FieldName}), const_cast<TDataSet*>(this));
    return f;
}

std::vector<TField*> TDataSet::FieldList(const String& Names) const
{
    std::vector<TField*> out;
    for (const String& n : SplitNames(Names)) out.push_back(FieldByName(n));
    return out;
}

// One name gives the plain value, while several, as in "A;B", give an array in the order named.
// SetFieldValues takes the same two forms.
Variant TDataSet::GetFieldValues(const String& FieldNames) const
{
    const std::vector<TField*> list = FieldList(FieldNames);
    if (list.size() == 1) return list[0]->GetValue();
    std::vector<Variant> values;
    for (TField* f : list) values.push_back(f->GetValue());
    return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value)
{
    const std::vector<TField*> list = FieldList(FieldNames);
    if (list.size() == 1) {
        list[0]->SetValue(Value);
        return;
    }
    // The array's own lower bound is added, so arrays that start at 0 and at 1 both work.
    for (size_t k = 0; k < list.size(); ++k) list[k]->SetValue(Value.GetElement({VarArrayLowBound(Value, 1) + Integer(k)}));
}

void TDataSet::GetFieldNames(TStrings* List)
{
    if (fields_->GetCount() > 0) {
        fields_->GetFieldNames(List);
        return;
    }
    // On a closed dataset the definitions are read once if they are not up to date, so names can
    // be listed without opening it.
    if (!GetActive() && !fieldDefs_->GetUpdated()) fieldDefs_->Update();
    List->BeginUpdate();
    List->Clear();
    for (Integer k = 0; k < fieldDefs_->GetCount(); ++k) List->Add(fieldDefs_->GetItem(k)->GetName());
    List->EndUpdate();
}
// ---- searching -------------------------------------------------------------------------

bool TDataSet::MatchesKeys(const DbRow& Row, const std::vector<TField*>& Keys, const std::vector<Variant>& Values,
                           TLocateOptions Options)
{
    // All keys must match, and Values must hold an entry for each of them. A Null or empty wanted
    // value matches only a Null in the row, so it can be used to search for missing data.
    for (size_t k = 0; k < Keys.size(); ++k) {
        const TField* f = Keys[k];
        const DbValue& have = Row[size_t(f->slot_)];
        const Variant& want = Values[k];
        if (VarIsNull(want) || VarIsEmpty(want)) {
            if (!have.IsNull()) return false;
            continue;
        }
        if (have.IsNull()) return false;
        const DbKind kind = plat::KindOfFieldType(f->GetDataType());
        if (kind == DbKind::Str || kind == DbKind::WStr) {
            String a = plat::DbToStr(have);
            const String b = VarToStr(want);
            // With loPartialKey the stored text is cut to the length of the key: Smith is compared
            // as Smi when the key is Smi. A stored text shorter than the key is not cut and so
            // fails.
            if (Options.Contains(loPartialKey) && a.size() > b.size()) a.resize(b.size());
            const bool same = Options.Contains(loCaseInsensitive) ? AnsiSameText(a, b) : a == b;
            if (!same) return false;
            continue;
        }
        DbValue w;
        try {
            // The key is converted to the field's type before comparing. A key that cannot be
            // converted, such as a word for an integer field, means "no match" and not an error.
            w = plat::DbCoerce(plat::VariantToDb(want), f->GetDataType());
        } catch (const Exception&) {
            return false;
        }
        if (kind == DbKind::Float || kind == DbKind::Date) {
            if (plat::DbToFloat(have) != plat::DbToFloat(w)) return false;
        } else if (!(plat::DbCoerce(have, f->GetDataType()) == w)) {
            return false;
        }
    }
    return true;
}

// Searches the visible records from the first one, whatever the current position. When nothing
// matches, the cursor stays and no scroll events run, though CheckBrowseMode may already have
// ended an edit.
bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    const std::vector<TField*> keys = FieldList(KeyFields);
    std::vector<Variant> values;
    if (keys.size() == 1) values.push_back(KeyValues);
    else
        for (size_t k = 0; k < keys.size(); ++k) values.push_back(KeyValues.GetElement({VarArrayLowBound(KeyValues, 1) + Integer(k)}));
    for (size_t k = 0; k < view_.size(); ++k) {
        if (!MatchesKeys(view_[k]->values, keys, values, Options)) continue;
        if (BeforeScroll) BeforeScroll(this);
        bof_ = eof_ = false;
        MoveTo(Integer(k));
        if (AfterScroll) AfterScroll(this);
        return true;
    }
    return false;
}

// Unlike Locate, this leaves the cursor and a running edit alone, so calculations in another
// dataset can call it. It reads stored rows, skips an unposted record and sees only what the
// filter lets through; Null means nothing was found.
Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields)
{
    CheckActive();
    const std::vector<TField*> keys = FieldList(KeyFields);
    const std::vector<TField*> results = FieldList(ResultFields);
    std::vector<Variant> values;
    if (keys.size() == 1) values.push_back(KeyValues);
    else
        for (size_t k = 0; k < keys.size(); ++k) values.push_back(KeyValues.GetElement({VarArrayLowBound(KeyValues, 1) + Integer(k)}));
    for (DataRecord* r : view_) {
        if (r == pending_.get() || !MatchesKeys(r->values, keys, values, {})) continue;
        if (results.size() == 1) return plat::DbToVariant(r->values[size_t(results[0]->slot_)], results[0]->GetDataType());
        std::vector<Variant> out;
        for (TField* f : results) out.push_back(plat::DbToVariant(r->values[size_t(f->slot_)], f->GetDataType()));
        return VarArrayOf(out);
    }
    return Null();
}

// The one place where the filter settings change; the setters and Refilter pass in the old values
// for what stays the same.
void TDataSet::SetFilterState(bool Filtered, const String& Text, TFilterOptions Options)
{
    std::unique_ptr<plat::FilterExpression> expr;
    // The new text is parsed before any member is changed, so a faulty expression throws and
    // leaves the old filter working. On a closed dataset the text is only stored, and Open parses
    // it.
    if (Filtered && GetActive() && !Trim(Text).empty()) expr = std::make_unique<plat::FilterExpression>(Text, this);
    const bool wasFiltered = filtered_;
    filterText_ = Text;
    filtered_ = Filtered;
    filterOptions_ = Options;
    filter_ = std::move(expr);
    // The records shown change only when a filter applies before or after.
    if (!GetActive() || (!Filtered && !wasFiltered)) return;
    CheckBrowseMode();
    const DataRecord* current = cur_ >= 0 && cur_ < Integer(view_.size()) ? view_[size_t(cur_)] : nullptr;
    BuildView();
    const Integer k = RecordIndexOf(current);
    cur_ = k >= 0 ? k : (view_.empty() ? -1 : 0);
    display_ = cur_;
    // If the current record is filtered out, the cursor goes to the first visible one, which
    // counts as the beginning.
    bof_ = k < 0 || cur_ == 0;
    eof_ = view_.empty();
    DataEvent(deDataSetChange);
}

void TDataSet::SetFilter(const String& Value)
{
    if (Value == filterText_) return;
    SetFilterState(filtered_, Value, filterOptions_);
}

void TDataSet::SetFiltered(bool Value)
{
    if (Value == filtered_) return;
    SetFilterState(Value, filterText_, filterOptions_);
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
    if (Value == filterOptions_) return;
    SetFilterState(filtered_, filterText_, Value);
}

void TDataSet::Refilter()
{
    SetFilterState(filtered_, filterText_, filterOptions_);
}

// ---- bookmarks -------------------------------------------------------------------------

TBookmarkStr TDataSet::GetBookmark() const
{
    // The bookmark holds the record's id and not its position, so it still finds the record after
    // sorting or filtering. It follows display_, so a link can take one for a row it is drawing. A
    // closed dataset and an unposted record give an empty one.
    if (state_ == dsInactive) return TBookmarkStr();
    const Integer k = display_;
    if (k < 0 || k >= Integer(view_.size()) || view_[size_t(k)] == pending_.get()) return TBookmarkStr();
    return BookmarkOf(view_[size_t(k)]->id);
}
void TDataSet::SetBookmark(const TBookmarkStr& Value)
{
    GotoBookmark(Value);
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    CheckBrowseMode();
    const Integer k = IndexOfBookmark(Bookmark);
    if (k < 0) DatabaseError("Record not found", this);
    if (BeforeScroll) BeforeScroll(this);
    bof_ = eof_ = false;
    MoveTo(k);
    if (AfterScroll) AfterScroll(this);
}

bool TDataSet::BookmarkValid(const TBookmark& Bookmark) const
{
    return GetActive() && IndexOfBookmark(Bookmark) >= 0;
}

Integer TDataSet::IndexOfBookmark(const TBookmark& Bookmark) const
{
    Cardinal id = 0;
    return IdOfBookmark(Bookmark, id) ? IndexOfId(id) : -1;
}

// Returns -1, 0 or 1. Two unreadable bookmarks are equal, and an unreadable one comes before a
// readable one.
Integer TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const
{
    Cardinal a = 0, b = 0;
    const bool va = IdOfBookmark(Bookmark1, a), vb = IdOfBookmark(Bookmark2, b);
    if (!va || !vb) return va == vb ? 0 : (va ? 1 : -1);
    if (a == b) return 0;
    // Records compare by their order; records not shown (filtered out) by their ids.
    const Integer pa = IndexOfId(a), pb = IndexOfId(b);
    if (pa < 0 || pb < 0) return a < b ? -1 : 1;
    return pa < pb ? -1 : 1;
}

// ---- blob streams ----------------------------------------------------------------------

TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
    auto* blob = dynamic_cast<TBlobField*>(Field);
    if (!blob || Field->GetDataSet() != this)
        DatabaseError(Format("Field '%s' is not a blob field of this dataset", {Field ? Field->GetFieldName() : String()}), this);
    // The caller owns the stream and has to delete it. For a writing mode that has to happen
    // before Post, because the data reaches the field in the stream's destructor.
    return new TBlobStream(blob, Mode);
}

TBlobStream::TBlobStream(TBlobField* Field, TBlobStreamMode Mode) : field_(Field), mode_(Mode)
{
    // Writing modes are checked now, while an error can still reach the caller; the destructor,
    // which does the storing, reports nothing.
    if (Mode != bmRead) {
        TDataSet* ds = Field->GetDataSet();
        if (Field->GetReadOnly()) DatabaseError(Format("Field '%s' cannot be modified", {Field->GetFieldName()}));
        if (ds->GetState() != dsEdit && ds->GetState() != dsInsert) DatabaseError("Dataset not in edit or insert mode", ds);
    }
    if (Mode == bmWrite) {
        modified_ = true;   // writing starts from nothing, even if nothing is written
    } else {
        const String data = field_->GetAsString();
        // The base class is called by name so that loading the old contents does not pass through
        // this class's Write. The position then goes back to the start for the caller.
        if (!data.empty()) TMemoryStream::Write(data.data(), Integer(data.size()));
        SetPosition(0);
    }
    // Until this line Write and SetSize neither object to read mode nor set modified_. From here
    // on they do both.
    loading_ = false;
}

TBlobStream::~TBlobStream()
{
    // Nothing is stored for a stream that was only read or never changed, so opening one for
    // reading and writing does not by itself mark the record as edited.
    if (mode_ == bmRead || !modified_) return;
    try {
        SetPosition(0);
        field_->LoadFromStream(this);
    } catch (const Exception&) {
        // A destructor cannot report; the checks made on creation keep this rare.
    }
}

Integer TBlobStream::Write(const void* buffer, Integer count)
{
    if (!loading_) {
        if (mode_ == bmRead) throw EStreamError("Cannot write to a blob stream opened for reading");
        modified_ = true;
    }
    return TMemoryStream::Write(buffer, count);
}

void TBlobStream::SetSize(Int64 newSize)
{
    if (!loading_) {
        if (mode_ == bmRead) throw EStreamError("Cannot change the size of a blob stream opened for reading");
        modified_ = true;
    }
    TMemoryStream::SetSize(newSize);
}

void TBlobStream::Truncate()
{
    SetSize(GetPosition());
}

// ---- notifications ---------------------------------------------------------------------

void TDataSet::DisableControls()
{
    // Calls may be nested, and only the outermost one records the state, so that EnableControls
    // can tell whether it changed in the meantime.
    if (disableCount_++ == 0) {
        disabledState_ = state_;
        enableEvent_ = deDataSetChange;
    }
}
void TDataSet::EnableControls()
{
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    display_ = cur_;
    // The links hear of a changed state before the rows, since they have to be active to take the
    // second event. That event is one full update in place of all those held back.
    if (disabledState_ != state_) NotifyLinks(deUpdateState, nullptr);
    if (disabledState_ != dsInactive && state_ != dsInactive) NotifyLinks(enableEvent_, nullptr);
}
// Distributes a change. Events about rows or state first bring display_ back to the current
// record; the field-level ones leave it, as they can occur while a link has another row selected.
// After a move the current row is calculated before the links read it.
void TDataSet::DataEvent(TDataEvent Event, const void* Info)
{
    if (Event != deFieldChange && Event != deRecordChange && Event != deFocusControl &&
        Event != deCheckBrowseMode && Event != deUpdateRecord)
        display_ = cur_;
    const bool moves = Event == deDataSetChange || Event == deDataSetScroll || Event == deLayoutChange;
    if (moves) CalculateRecords(cur_, 1);
    if (disableCount_ > 0) {
        // Opening and closing still reach the links so they never read a closed dataset.
        if (Event == deUpdateState && (state_ == dsInactive || disabledState_ == dsInactive)) {
            disabledState_ = state_;
            NotifyLinks(Event, Info);
        } else if (moves) {
            // A layout change outranks a data change: once one has occurred, it is what
            // EnableControls sends at the end.
            if (Event == deLayoutChange) enableEvent_ = deLayoutChange;
            TrackLinks(Event);
        }
        return;
    }
    NotifyLinks(Event, Info);
}
void TDataSet::NotifyLinks(TDataEvent Event, const void* Info)
{
    if (sources_.empty()) return;
    // A copy is walked because a handler may attach or detach data sources during the event.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources) s->DataEvent(Event, Info);
}

// While controls are disabled the links still shift their windows, without being told to redraw.
// The argument matches TDataLink::DataEvent: a plain scroll keeps the window where it can, other
// changes keep the row.
void TDataSet::TrackLinks(TDataEvent Event)
{
    for (TDataSource* s : sources_) {
        if (s->state_ == dsInactive) continue;
        for (TDataLink* l : s->links_)
            if (l->active_) l->Follow(Event != deDataSetScroll);
    }
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        // A lookup dataset that is going away is forgotten by the fields, so CalculateFields finds
        // a null pointer and yields no lookup value.
        for (TField* f : fields_->list_)
            if (f->GetLookupDataSet() == AComponent) f->lookupDataSet_ = nullptr;
    }
}

// ---- TDataSource -----------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    // Set first so that the detaching below does not call OnStateChange. The links are walked as a
    // copy because each one removes itself from links_.
    destroying_ = true;
    SetDataSet(nullptr);
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links) l->SetDataSource(nullptr);
}

// Follows the chain upwards: the dataset's own source, that source's dataset, and so on. Meeting
// this source means that attaching DataSet would close a circle, in which events would run round
// without end.
bool TDataSource::IsLinkedTo(TDataSet* DataSet) const
{
    while (DataSet) {
        TDataSource* src = DataSet->GetDataSource();
        if (!src) break;
        if (src == this) return true;
        DataSet = src->GetDataSet();
    }
    return false;
}

void TDataSource::SetDataSet(TDataSet* Value)
{
    if (Value == dataSet_) return;
    if (Value && IsLinkedTo(Value)) DatabaseError("Circular datalinks are not allowed", this);
    if (dataSet_) {
        auto& v = dataSet_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        // The dataset's notification list is left alone while the dataset is being destroyed. The
        // pointer is switched only after the old side is undone, and NotifyState then lets the
        // links see the new dataset.
        if (!(dataSet_->GetComponentState().Contains(csDestroying))) dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = Value;
    if (dataSet_) {
        dataSet_->sources_.push_back(this);
        dataSet_->FreeNotification(this);
    }
    NotifyState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == dataSet_) SetDataSet(nullptr);
}

void TDataSource::SetEnabled(bool Value)
{
    if (enabled_ == Value) return;
    enabled_ = Value;
    NotifyState();
}

void TDataSource::Edit()
{
    if (autoEdit_ && dataSet_ && state_ == dsBrowse) dataSet_->Edit();
}

// The source's own state is the dataset's, or dsInactive when it is disabled or has no dataset.
// The links are updated even if the state is the same, as the dataset behind it may be another
// one; OnStateChange runs only on a difference.
void TDataSource::NotifyState()
{
    const TDataSetState st = enabled_ && dataSet_ ? dataSet_->GetState() : dsInactive;
    const bool changed = st != state_;
    state_ = st;
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links) l->UpdateState();
    if (changed && OnStateChange && !destroying_) OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent Event, const void* Info)
{
    if (Event == deUpdateState) {
        NotifyState();
        return;
    }
    if (state_ == dsInactive) return;
    const std::vector<TDataLink*> links = links_;
    // The links are served before the user's handlers, so in OnUpdateData the controls have
    // already written their values to the fields. Info carries the changed field for
    // deFieldChange, and OnDataChange gets null when the whole record is meant.
    for (TDataLink* l : links) l->DataEvent(Event, Info);
    switch (Event) {
    case deFieldChange:
        if (OnDataChange) OnDataChange(this, const_cast<TField*>(static_cast<const TField*>(Info)));
        break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData) OnUpdateData(this);
        break;
    default: break;
    }
}

void TDataSource::AddDataLink(TDataLink* Link)
{
    links_.push_back(Link);
}

void TDataSource::RemoveDataLink(TDataLink* Link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), Link), links_.end());
}

// ---- TDataLink -------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    if (dataSource_) dataSource_->RemoveDataLink(this);
}

TDataSet* TDataLink::GetDataSet() const
{
    return dataSource_ ? dataSource_->GetDataSet() : nullptr;
}

void TDataLink::SetDataSource(TDataSource* Value)
{
    if (Value == dataSource_) return;
    if (dataSource_) dataSource_->RemoveDataLink(this);
    dataSource_ = Value;
    if (dataSource_) dataSource_->AddDataLink(this);
    UpdateState();
}

void TDataLink::SetReadOnly(bool Value)
{
    if (readOnly_ == Value) return;
    readOnly_ = Value;
    UpdateState();
}

// Derives both flags from the source. Activity is settled first, so a link is told that it is
// active before it hears about editing. A read-only link does not enter the editing state, even
// when the dataset does.
void TDataLink::UpdateState()
{
    const bool nowActive = dataSource_ && dataSource_->state_ != dsInactive;
    SetActive(nowActive);
    const bool nowEditing = nowActive && !readOnly_ &&
                            (dataSource_->state_ == dsEdit || dataSource_->state_ == dsInsert);
    if (nowEditing != editing_) {
        editing_ = nowEditing;
        EditingChanged();
    }
}

void TDataLink::SetActive(bool Value)
{
    if (Value == active_) return;
    active_ = Value;
    top_ = 0;
    row_ = 0;
    // The window is placed and its rows calculated before ActiveChanged, which may want to draw at
    // once.
    if (active_) Follow(false);
    ActiveChanged();
}

// Moves the window of bufferCount_ rows so that the current record lies inside it, and returns how
// far its top has moved. KeepRow holds the record on the same row of the window; without it the
// window shifts only as far as needed.
Integer TDataLink::PlaceWindow(bool KeepRow)
{
    TDataSet* ds = GetDataSet();
    const Integer old = top_;
    if (!ds || !active_) return 0;
    const Integer count = ds->ViewCount();
    const Integer p = ds->CurrentIndex();
    const Integer n = bufferCount_;
    if (count == 0 || p < 0) {
        top_ = 0;
        row_ = 0;
        return top_ - old;
    }
    Integer top = KeepRow ? p - std::clamp(row_, 0, n - 1) : top_;
    if (p < top) top = p;
    // With 5 rows, top_ 0 and the current record moving to 7, the top becomes 3 and the record
    // sits on row 4. With KeepRow and the record on row 2, the top would be 5.
    if (p >= top + n) top = p - n + 1;
    // Near the end the window is pulled back so that it stays full: with 8 records and 5 rows the
    // top can be 3 at most. With fewer records than rows it is 0.
    top = std::min(top, std::max(0, count - n));
    top = std::max(top, 0);
    top_ = top;
    row_ = p - top_;
    return top_ - old;
}

Integer TDataLink::Follow(bool KeepRow)
{
    const Integer distance = PlaceWindow(KeepRow);
    // Computed fields are filled for the visible rows only, so a large dataset is not recalculated
    // on every scroll. It has to follow PlaceWindow, which sets top_.
    if (TDataSet* ds = GetDataSet()) ds->CalculateRecords(top_, GetRecordCount());
    return distance;
}

void TDataLink::DataEvent(TDataEvent Event, const void* Info)
{
    if (!active_) return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        // While UpdateData is writing a control's value into its field, the resulting change event
        // is ignored. Otherwise the control would be reloaded in the middle of storing its own
        // text.
        if (!updating_) RecordChanged(const_cast<TField*>(static_cast<const TField*>(Info)));
        break;
    case deDataSetChange:
        Follow(true);
        DataSetChanged();
        break;
    case deLayoutChange:
        Follow(true);
        LayoutChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(Follow(false));
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(const_cast<TField**>(static_cast<TField* const*>(Info)));
        break;
    default: break;
    }
}

Integer TDataLink::GetActiveRecord() const
{
    TDataSet* ds = GetDataSet();
    if (!active_ || !ds || ds->ViewCount() == 0) return 0;
    return ds->DisplayIndex() - top_;
}
// Lets a control read another row: Value counts from the window's top, and field reads then follow
// display_. The current record does not change. The control has to set the old row again, or the
// next row or state event does it.
void TDataLink::SetActiveRecord(Integer Value)
{
    TDataSet* ds = GetDataSet();
    if (!active_ || !ds) return;
    ds->SetDisplayIndex(top_ + Value);
}
void TDataLink::SetBufferCount(Integer Value)
{
    // At least one row is kept, because PlaceWindow clamps the row to a range ending at n - 1,
    // which needs n to be 1 or more.
    if (Value < 1) Value = 1;
    if (Value == bufferCount_) return;
    bufferCount_ = Value;
    Follow(true);
}

Integer TDataLink::GetRecordCount() const
{
    TDataSet* ds = GetDataSet();
    if (!active_ || !ds) return 0;
    // The number of window rows that hold a record: with 8 records, top_ 6 and 5 rows it is 2. An
    // inactive link gives 0.
    return std::clamp(ds->ViewCount() - top_, 0, bufferCount_);
}

bool TDataLink::Edit()
{
    if (!readOnly_ && dataSource_) dataSource_->Edit();
    // The answer is whether editing really began. Edit changes the dataset's state, the event
    // comes back through UpdateState, and editing_ is set there; a read-only link or a source
    // without autoEdit_ leaves it as it was.
    return editing_;
}

void TDataLink::UpdateRecord()
{
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        // The flag is cleared on a failure too. If it stayed set, this link would ignore all later
        // field and record changes.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

bool TDataLink::ExecuteAction(TBasicAction*)
{
    return false;
}

bool TDataLink::UpdateAction(TBasicAction*)
{
    return false;
}
