/*
 * Carries the work that the database drivers share: connection strings, scanning and rewriting of
 * SQL, column types from their declared names, and a guarded one-row execute. SQL passes through
 * NextToken, which is what keeps a colon or keyword inside a quoted piece or comment from being
 * taken for a marker or clause. RewriteTransactSql and ReplaceSqlParameters build on it, the first
 * working on a token list and the second on the text itself. OpenDbConnection chooses the driver
 * from the connection string.
 */
#include "platform/data/Provider.h"

#include "platform/core/CodePage.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace plat {

namespace {

bool IsWordChar(char c)
{
    // Digits count as word characters, so a number is a Word token, which the TOP rewrite relies
    // on. Bytes from 0x80 up keep names in double-byte text whole.
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '@' || c == '#' || c == '$' || u >= 0x80;
}

String Upper(const String& s)
{
    String r = s;
    for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace

// ---- connection strings ----------------------------------------------------------------

ConnectionString::ConnectionString(const String& text)
{
    // Items go through Set, so a key given twice keeps its first place and spelling but takes the
    // later value: "A=1;a=2" leaves A with 2.
    size_t p = 0;
    const size_t n = text.size();
    while (p < n) {
        while (p < n && (text[p] == ';' || std::isspace(static_cast<unsigned char>(text[p])))) ++p;
        if (p >= n) break;
        const size_t eq = text.find('=', p);
        if (eq == String::npos)
            throw EDatabaseError(Format("Invalid connection string: no value for '%s'",
                                        {Trim(text.substr(p))}));
        const String key = Trim(text.substr(p, eq - p));
        p = eq + 1;
        while (p < n && text[p] == ' ') ++p;
        String value;
        if (p < n && (text[p] == '"' || text[p] == '\'')) {
            // Quoted value; a doubled quote stands for one.
            const char q = text[p++];
            for (;;) {
                if (p >= n)
                    throw EDatabaseError(Format("Invalid connection string: unterminated value of '%s'", {key}));
                if (text[p] == q) {
                    if (p + 1 < n && text[p + 1] == q) { value += q; p += 2; continue; }
                    ++p;
                    break;
                }
                value += text[p++];
            }
            while (p < n && text[p] != ';') ++p;
        } else if (p < n && text[p] == '{') {
            // ODBC braces keep semicolons inside.
            const size_t close = text.find('}', p);
            if (close == String::npos)
                throw EDatabaseError(Format("Invalid connection string: unterminated value of '%s'", {key}));
            // The braces stay part of the value; Text recognises them and writes such a value
            // without quotes.
            value = text.substr(p, close - p + 1);
            p = close + 1;
            while (p < n && text[p] != ';') ++p;
        } else {
            const size_t semi = text.find(';', p);
            const size_t end = semi == String::npos ? n : semi;
            value = Trim(text.substr(p, end - p));
            p = end;
        }
        // A piece without a key, such as "=x", is dropped; an empty value is stored, so Has
        // answers true for it.
        if (!key.empty()) Set(key, value);
    }
}

bool ConnectionString::Has(const String& key) const
{
    for (const auto& kv : items_)
        if (SameText(kv.first, key)) return true;
    return false;
}

String ConnectionString::Get(const String& key, const String& def) const
{
    for (const auto& kv : items_)
        if (SameText(kv.first, key)) return kv.second;
    return def;
}

void ConnectionString::Set(const String& key, const String& value)
{
    for (auto& kv : items_)
        if (SameText(kv.first, key)) { kv.second = value; return; }
    items_.emplace_back(key, value);
}

void ConnectionString::Remove(const String& key)
{
    // erase invalidates the iterator, so the loop must end there. One match is enough, as Set
    // keeps one item per key.
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (SameText(it->first, key)) { items_.erase(it); return; }
}

String ConnectionString::Text() const
{
    String r;
    for (const auto& [k, v] : items_) {
        if (!r.empty()) r += ';';
        r += k + '=';
        const bool braces = !v.empty() && v.front() == '{' && v.back() == '}';
        if (!braces && (v.find_first_of(";\"'") != String::npos ||
                        (!v.empty() && (v.front() == ' ' || v.back() == ' ')))) {
            // Double quotes are used unless the value holds one. A value of a"b'c is written
            // 'a"b''c', with the chosen quote doubled inside, which the constructor reads back
            // unchanged.
            const char q = v.find('"') == String::npos ? '"' : '\'';
            r += q;
            for (char c : v) {
                if (c == q) r += q;
                r += c;
            }
            r += q;
        } else {
            r += v;
        }
    }
    return r;
}

// ---- SQL scanning ----------------------------------------------------------------------

namespace {

enum class Tok : uint8_t { Word, Quoted, Space, Punct };

struct Token {
    Tok type;
    String text;
};

// The token of SQL that starts at p: a word, a quoted piece ('..', "..", [..]), white space
// or a comment (as Space), or a single punctuation character. Answers its type and sets
// end past it.
Tok NextToken(const String& sql, size_t p, size_t& end)
{
    // sql[p] is read without a check, so p must lie inside the text. end comes out past p, which
    // is what moves the callers' loops on.
    const size_t n = sql.size();
    const char c = sql[p];
    if (std::isspace(static_cast<unsigned char>(c))) {
        while (p < n && std::isspace(static_cast<unsigned char>(sql[p]))) ++p;
        end = p;
        return Tok::Space;
    }
    if (c == '-' && p + 1 < n && sql[p + 1] == '-') {
        while (p < n && sql[p] != '\n') ++p;
        end = p;
        return Tok::Space;
    }
    if (c == '/' && p + 1 < n && sql[p + 1] == '*') {
        const size_t close = sql.find("*/", p + 2);
        end = close == String::npos ? n : close + 2;
        return Tok::Space;
    }
    if (c == '\'' || c == '"' || c == '[') {
        const char close = c == '[' ? ']' : c;
        ++p;
        while (p < n) {
            if (sql[p] == close) {
                // A doubled closing character is part of the text: 'it''s' is one token, and so is
                // [a]]b]. Without a closing character the token runs to the end.
                if (p + 1 < n && sql[p + 1] == close) { p += 2; continue; }
                ++p;
                break;
            }
            // A double-byte character takes its second byte along (never a quote: a
            // stray lead byte before one stands alone, as the conversions read it).
            p += Cp936CharLength(sql, p);
        }
        end = p;
        return Tok::Quoted;
    }
    // The second byte of a double-byte character can equal '[' or another punctuation code;
    // stepping by whole characters keeps it inside the word.
    if (IsWordChar(c)) {
        while (p < n && IsWordChar(sql[p])) p += Cp936CharLength(sql, p);
        end = p;
        return Tok::Word;
    }
    end = p + 1;
    return Tok::Punct;
}

// The text split into its tokens.
std::vector<Token> Tokenize(const String& sql)
{
    std::vector<Token> out;
    // The pieces cover the text without gaps, so joining the tokens gives back the same SQL.
    for (size_t p = 0, end = 0; p < sql.size(); p = end) {
        const Tok type = NextToken(sql, p, end);
        out.push_back({type, sql.substr(p, end - p)});
    }
    return out;
}

// Whether the piece of text is the word w, in any case.
bool SameWord(const String& sql, size_t p, size_t end, const char* w)
{
    const size_t n = std::strlen(w);
    return end - p == n && strncasecmp(sql.data() + p, w, n) == 0;
}

// Whether the rewrite can change the text at all: only the words MASTER (also as [master]),
// WITH and TOP start one. Most statements have none of them and are handed on as they are.
bool MayNeedRewrite(const String& sql)
{
    for (size_t p = 0, end = 0; p < sql.size(); p = end) {
        const Tok type = NextToken(sql, p, end);
        if (type == Tok::Word &&
            (SameWord(sql, p, end, "master") || SameWord(sql, p, end, "with") || SameWord(sql, p, end, "top")))
            return true;
        if (type == Tok::Quoted && sql[p] == '[' && end - p > 2 && SameWord(sql, p + 1, end - 1, "master"))
            return true;
    }
    return false;
}

bool IsWord(const Token& t, const char* w)
{
    return t.type == Tok::Word && SameText(t.text, w);
}

bool IsIdent(const Token& t, const char* w)
{
    if (IsWord(t, w)) return true;
    return t.type == Tok::Quoted && t.text.size() > 2 && t.text.front() == '[' &&
           SameText(t.text.substr(1, t.text.size() - 2), w);
}

// The index of the next token that is not white space, from i on.
size_t NextSolid(const std::vector<Token>& toks, size_t i)
{
    while (i < toks.size() && toks[i].type == Tok::Space) ++i;
    // Answers the token count when nothing solid is left, so callers test the index before using
    // it.
    return i;
}

}  // namespace

// Three passes run over the token list: catalogue names, table hints, then TOP. "SELECT TOP 5 *
// FROM t WITH (NOLOCK)" first loses the hint and then becomes "SELECT * FROM t LIMIT 5 ", the
// space before WITH staying at the end. usesCatalogue may be null.
String RewriteTransactSql(const String& sql, bool* usesCatalogue)
{
    if (!MayNeedRewrite(sql)) {
        if (usesCatalogue) *usesCatalogue = false;
        return sql;
    }
    std::vector<Token> toks = Tokenize(sql);
    bool catalogue = false;

    // master..sysdatabases and master.dbo.sysdatabases name the catalogue table.
    for (size_t i = 0; i < toks.size(); ++i) {
        if (!IsIdent(toks[i], "master")) continue;
        size_t j = i + 1;
        if (j < toks.size() && toks[j].text == ".") ++j; else continue;
        // The owner is optional: for master..sysdatabases the second dot is matched directly.
        if (j < toks.size() && (IsIdent(toks[j], "dbo"))) ++j;
        if (j < toks.size() && toks[j].text == ".") ++j; else continue;
        if (j < toks.size() && IsIdent(toks[j], "sysdatabases")) {
            toks[i] = {Tok::Word, "temp.sysdatabases"};
            toks.erase(toks.begin() + i + 1, toks.begin() + j + 1);
            catalogue = true;
        }
    }

    // Table hints, WITH (UPDLOCK, HOLDLOCK) and the like, go: a write transaction holds the
    // whole database already (it begins IMMEDIATE), and SQLite has no other locks. A WITH
    // that is not followed by hints alone (a common table expression) stays.
    static const char* const kTableHints[] = {
        "UPDLOCK", "HOLDLOCK", "ROWLOCK", "PAGLOCK", "TABLOCK", "TABLOCKX", "XLOCK", "NOLOCK", "NOWAIT",
        "READPAST", "READCOMMITTED", "READCOMMITTEDLOCK", "READUNCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE"};
    auto isHint = [](const Token& t) {
        return std::any_of(std::begin(kTableHints), std::end(kTableHints), [&](const char* h) { return IsWord(t, h); });
    };
    for (size_t i = 0; i < toks.size(); ++i) {
        if (!IsWord(toks[i], "with")) continue;
        size_t k = NextSolid(toks, i + 1);
        if (k >= toks.size() || toks[k].text != "(") continue;
        // 0 means no hint list was found; a real closing parenthesis comes after WITH, so its
        // index cannot be 0.
        size_t close = 0;
        // Hints must be separated by commas up to the closing parenthesis. Anything else, as in
        // WITH (NOLOCK, INDEX(1)), leaves close at 0 and the clause untouched.
        for (k = NextSolid(toks, k + 1); k < toks.size() && isHint(toks[k]);) {
            k = NextSolid(toks, k + 1);
            if (k < toks.size() && toks[k].text == ")") {
                close = k;
                break;
            }
            if (k >= toks.size() || toks[k].text != ",") break;
            k = NextSolid(toks, k + 1);
        }
        if (close) toks.erase(toks.begin() + i, toks.begin() + close + 1);
    }

    // SELECT [ALL|DISTINCT] TOP n | TOP (n): the count moves to a LIMIT at the end of that
    // SELECT (the closing parenthesis of a subquery, a ';' or the end of the text).
    struct Pending { int depth; String count; };
    // Works as a stack with the innermost SELECT last; depth is the number of parentheses open
    // where that SELECT stands.
    std::vector<Pending> pending;
    std::vector<Token> out;
    int depth = 0;
    auto closePending = [&](int atDepth) {
        while (!pending.empty() && pending.back().depth == atDepth) {
            // Keep trailing white space after the inserted clause.
            size_t k = out.size();
            while (k > 0 && out[k - 1].type == Tok::Space) --k;
            out.insert(out.begin() + k, Token{Tok::Word, " LIMIT " + pending.back().count});
            pending.pop_back();
        }
    };
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.type == Tok::Punct && t.text == "(") {
            ++depth;
        } else if (t.type == Tok::Punct && t.text == ")") {
            // The clause goes in before the depth drops and before the parenthesis is copied, so
            // it lands inside the subquery: "(SELECT TOP 3 a FROM t)" becomes "(SELECT a FROM t
            // LIMIT 3)".
            closePending(depth);
            --depth;
        } else if (t.type == Tok::Punct && t.text == ";") {
            closePending(depth);
        } else if (IsWord(t, "select")) {
            out.push_back(t);
            size_t j = NextSolid(toks, i + 1);
            if (j < toks.size() && (IsWord(toks[j], "distinct") || IsWord(toks[j], "all"))) {
                for (size_t k = i + 1; k <= j; ++k) out.push_back(toks[k]);
                i = j;
                j = NextSolid(toks, j + 1);
            }
            if (j < toks.size() && IsWord(toks[j], "top")) {
                size_t k = NextSolid(toks, j + 1);
                bool paren = false;
                if (k < toks.size() && toks[k].text == "(") { paren = true; k = NextSolid(toks, k + 1); }
                // The count must begin with a digit; a variable or a parameter marker raises here.
                if (k >= toks.size() || toks[k].type != Tok::Word ||
                    !std::isdigit(static_cast<unsigned char>(toks[k].text[0])))
                    throw EDatabaseError(Format("Incorrect syntax near 'TOP' in: %s", {sql}));
                const String count = toks[k].text;
                if (paren) {
                    k = NextSolid(toks, k + 1);
                    if (k >= toks.size() || toks[k].text != ")")
                        throw EDatabaseError(Format("Incorrect syntax near 'TOP' in: %s", {sql}));
                }
                const size_t after = NextSolid(toks, k + 1);
                // LIMIT has no form for a percentage or for WITH TIES, so these raise instead of
                // returning a different number of rows.
                if (after < toks.size() && (IsWord(toks[after], "percent") || IsWord(toks[after], "with")))
                    throw EDatabaseError(Format("TOP ... %s is not supported: %s",
                                                {Upper(toks[after].text), sql}));
                pending.push_back({depth, count});
                // One space replaces everything skipped; otherwise TOP(5)name would leave SELECT
                // and name joined.
                out.push_back({Tok::Space, " "});
                // The loop's own step then lands on the first token after the count. The
                // parentheses of TOP (n) are passed over here and do not reach the depth count.
                i = after - 1;
            }
            continue;
        }
        out.push_back(t);
    }
    closePending(0);
    if (usesCatalogue) *usesCatalogue = catalogue;
    String r;
    for (const Token& t : out) r += t.text;
    return r;
}

String ParseSqlParameters(const String& sql, std::vector<String>* names)
{
    // names receives a repeated marker once per use, in text order, so its entries line up with
    // the '?' signs. It may be null when only the text is wanted.
    return ReplaceSqlParameters(sql, [names](const String& name) {
        if (names) names->push_back(name);
        return String("?");
    });
}

String ReplaceSqlParameters(const String& sql, const std::function<String(const String& name)>& marker)
{
    // Markers are ':' followed by a word or a double-quoted name, not preceded by ':'. The
    // text between markers is copied in one piece.
    String r;
    size_t copied = 0;
    const size_t n = sql.size();
    for (size_t p = 0, end = 0; p < n; p = end) {
        // A colon inside quotes or a comment belongs to that token and is not seen here: in "t=:x
        // and h='12:30'" only x is a marker. A colon that ends the text stays.
        if (NextToken(sql, p, end) != Tok::Punct || sql[p] != ':' || end >= n)
            continue;
        size_t nameEnd = 0;
        const Tok next = NextToken(sql, end, nameEnd);
        if (next == Tok::Punct && sql[end] == ':') {
            end = nameEnd;   // "::" stays as it is
            continue;
        }
        // The name must touch the colon; a space, a single-quoted text or a [name] after it leaves
        // the colon as it is.
        if (next != Tok::Word && !(next == Tok::Quoted && sql[end] == '"'))
            continue;
        r.append(sql, copied, p - copied);
        r += next == Tok::Word ? marker(sql.substr(end, nameEnd - end))
                               : marker(sql.substr(end + 1, nameEnd - end - 2));
        copied = end = nameEnd;
    }
    // A replaced marker leaves copied at 2 or more, so 0 means there was none.
    if (copied == 0)
        return sql;
    r.append(sql, copied, n - copied);
    return r;
}

// Splits the declaration into a name and its arguments: "decimal(10, 2)" gives DECIMAL with 10 and
// 2, which ends as ftBCD. The tests below run in order, exact names before partial ones, since
// BIGINT also contains INT and NVARCHAR contains CHAR.
DbColumn ColumnFromDeclaredType(const String& name, const String& declared)
{
    DbColumn c;
    c.name = name;
    String base;
    std::vector<Integer> args;
    size_t p = 0;
    const String d = Upper(Trim(declared));
    while (p < d.size() && d[p] != '(') base += d[p++];
    base = Trim(base);
    if (p < d.size()) {
        ++p;
        String num;
        for (; p < d.size() && d[p] != ')'; ++p) {
            if (d[p] == ',') { args.push_back(StrToIntDef(Trim(num), 0)); num.clear(); }
            else num += d[p];
        }
        // MAX is held as -1, which marks a column without a length limit; a missing or unreadable
        // number is 0.
        if (Trim(num) == "MAX") args.push_back(-1);
        else args.push_back(StrToIntDef(Trim(num), 0));
    }
    auto has = [&](const char* w) { return base.find(w) != String::npos; };
    const Integer a0 = args.empty() ? 0 : args[0];
    if (base == "BIGINT") c.type = ftLargeint;
    else if (base == "SMALLINT") c.type = ftSmallint;
    else if (base == "TINYINT") c.type = ftWord;
    else if (base == "BIT" || base == "BOOLEAN" || base == "BOOL") c.type = ftBoolean;
    else if (has("INT")) c.type = ftInteger;
    else if (has("MONEY")) { c.type = ftCurrency; c.precision = 19; c.scale = 4; }
    else if (base == "DECIMAL" || base == "NUMERIC") {
        c.precision = a0 ? a0 : 18;
        c.scale = args.size() > 1 ? args[1] : 0;
        // ftBCD takes up to 18 digits with 4 decimals; DECIMAL(18, 6) goes to ftFMTBcd.
        c.type = c.scale <= 4 && c.precision <= 18 ? ftBCD : ftFMTBcd;
    }
    else if (has("REAL") || has("FLOA") || has("DOUB")) c.type = ftFloat;
    else if (base == "DATE") c.type = ftDate;
    else if (base == "TIME") c.type = ftTime;
    else if (has("DATE") || base == "TIMESTAMP") c.type = ftDateTime;
    else if (base == "NVARCHAR" || base == "NCHAR" || base == "NATIONAL CHARACTER VARYING") {
        // NVARCHAR(50) gives size 50, NVARCHAR(MAX) a memo with size 0, and plain NVARCHAR size
        // 255.
        c.type = a0 < 0 ? ftMemo : ftWideString;
        c.size = a0 > 0 ? a0 : (a0 < 0 ? 0 : 255);
        c.fixed = base == "NCHAR";
    }
    else if (base == "TEXT" || base == "NTEXT" || base == "CLOB") c.type = ftMemo;
    else if (has("CHAR") || has("CLOB")) {
        c.type = a0 < 0 ? ftMemo : ftString;
        c.size = a0 > 0 ? a0 : (a0 < 0 ? 0 : 255);
        c.fixed = base == "CHAR" || base == "CHARACTER";
    }
    else if (base == "BINARY") { c.type = ftBytes; c.size = a0 > 0 ? a0 : 1; c.fixed = true; }
    else if (base == "VARBINARY") { c.type = a0 > 0 ? ftVarBytes : ftBlob; c.size = a0 > 0 ? a0 : 0; }
    else if (base == "IMAGE" || has("BLOB")) c.type = ftBlob;
    else if (base == "UNIQUEIDENTIFIER" || base == "GUID") { c.type = ftGuid; c.size = 38; }
    else c.type = ftUnknown;   // decided from the values
    return c;
}

// ---- connections -----------------------------------------------------------------------

String DbConnection::SavepointSql(SavepointStep step) const
{
    switch (step) {
    case SavepointStep::Set: return "SAVEPOINT talo_one_row";
    case SavepointStep::Rollback: return "ROLLBACK TO SAVEPOINT talo_one_row";
    case SavepointStep::Release: return "RELEASE SAVEPOINT talo_one_row";
    }
    return String();
}

// Lets a statement stand only if it changes at most one row. The count is returned either way: 3
// means that three rows were hit and the change was taken back, so the caller has to check for
// more than 1.
Int64 DbConnection::ExecuteOneRow(const String& sql, const std::vector<DbValue>& params, Integer timeoutSeconds)
{
    // The statement runs in a transaction of its own, or under a savepoint of the
    // caller's transaction, so that a change of several rows can be taken back.
    const bool own = !InTransaction();
    auto step = [&](SavepointStep which) {
        const String text = SavepointSql(which);
        if (!text.empty()) Execute(text, {}, timeoutSeconds);
    };
    auto finish = [&](bool keep) {
        if (own) {
            if (keep) CommitTrans();
            else RollbackTrans();
            return;
        }
        // Rolling back to a savepoint does not remove it, so the release follows in both cases.
        if (!keep) step(SavepointStep::Rollback);
        step(SavepointStep::Release);
    };
    // This stands before the try block: if it fails there is nothing to undo.
    if (own) BeginTrans(timeoutSeconds, CommitSync::Now);
    else step(SavepointStep::Set);
    Int64 rows = 0;
    try {
        rows = Execute(sql, params, timeoutSeconds);
    } catch (...) {
        try {
            finish(false);
        } catch (const Exception&) {
            // The statement's own error is the one to report.
        }
        throw;
    }
    // Outside the try block, so a failed commit reaches the caller and finish is not run twice.
    finish(rows <= 1);
    return rows;
}

// Builds one condition of a WHERE clause. args grows only when a '?' is written, so markers and
// values stay in step; null needs IS NULL because = does not match it. For long text and byte
// columns the result is empty and gives the caller no condition.
String DbConnection::ValueCriterion(const DbColumn& column, const DbValue& value, std::vector<DbValue>& args) const
{
    const String name = "[" + column.baseColumn + "]";
    if (value.IsNull()) return name + " IS NULL";
    if (column.type == ftMemo || column.type == ftFmtMemo || KindOfFieldType(column.type) == DbKind::Bytes)
        return String();
    args.push_back(value);
    return name + "=?";
}

std::unique_ptr<DbConnection> OpenDbConnection(const ConnectionSettings& settings)
{
    const String source = settings.text.Get("Data Source");
    // The prefix is matched in any case; a source shorter than 7 characters cannot match and goes
    // to ODBC.
    if (SameText(source.substr(0, 7), "sqlite:")) return OpenSqliteConnection(settings);
    return OpenOdbcConnection(settings);
}

}  // namespace plat
