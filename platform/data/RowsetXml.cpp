/*
 * Converts between ADO persisted XML record sets and columns with typed rows, in both directions.
 * Reading runs in stages: XmlParser builds a namespace-resolved element tree, ReadSchema turns the
 * schema element into columns, and ReadRow matches row attributes to those columns and has
 * ParseValue convert each text. Writing mirrors this: each column gets a schema entry and an
 * attribute name, and ValueText and Escape produce the attribute values. TypeOf and the type
 * switch in WriteRowsetXml are two halves of one mapping, so a change to one usually needs a
 * change to the other. Damaged input raises EDatabaseError, with the line number where one is
 * known.
 */
#include "platform/data/RowsetXml.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace plat {

namespace {

// Elements and attributes are matched by these URIs, so a document may bind them to other prefixes
// than s, dt, rs and z. WriteRowsetXml spells the same URIs out in its header text, and the two
// places must stay equal.
constexpr const char* kNsSchema = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
constexpr const char* kNsDataType = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
constexpr const char* kNsRowset = "urn:schemas-microsoft-com:rowset";
constexpr const char* kNsRow = "#RowsetSchema";
// Element calls itself for each child, so this bounds the stack a document can use. The root has
// depth 0.
constexpr int kMaxDepth = 64;

// ---- a small XML reader ----------------------------------------------------------------

struct XmlAttr {
    std::string ns;      // namespace URI, empty for unprefixed attributes
    std::string local;
    std::string value;   // entities decoded, UTF-8
};

// A node owns its children, so the whole tree lives as long as the root. Character content is not
// kept, because values travel in attributes.
struct XmlElement {
    std::string ns;
    std::string local;
    std::vector<XmlAttr> attrs;
    std::vector<std::unique_ptr<XmlElement>> children;
    // Kept because errors found after parsing, when the read position is at the end, still have to
    // name the element's line.
    int line = 0;

    // The pointer leads into this element and dies with it. Null means the attribute is absent,
    // which differs from present but empty.
    const std::string* Attr(const char* ns, const char* local) const
    {
        for (const XmlAttr& a : attrs)
            if (a.local == local && a.ns == ns) return &a.value;
        return nullptr;
    }
    bool Is(const char* ns, const char* name) const { return this->ns == ns && local == name; }
};

// Holds a reference to the text, so the string must outlive the parser. An instance parses one
// document: the read position is not put back to the start, and every method expects it to stay
// within the text.
class XmlParser {
public:
    explicit XmlParser(const std::string& text) : s_(text) {}

    std::unique_ptr<XmlElement> Parse()
    {
        // A UTF-8 byte order mark is not white space to SkipSpace, so it has to be stepped over
        // before the prolog is read.
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) p_ = 3;
        Misc();
        if (p_ >= s_.size() || s_[p_] != '<') Fail("the document has no root element");
        // One map per open element, from prefix to URI, innermost last. The empty prefix stands
        // for the default namespace.
        std::vector<std::map<std::string, std::string>> scopes;
        auto root = Element(scopes, 0);
        Misc();
        if (p_ < s_.size()) Fail("text after the root element");
        return root;
    }
    // Meaningful after Parse, since the encoding is found while the prolog is read. The parser
    // itself converts no bytes; ParseValue uses this to choose the conversion.
    bool Cp936() const { return cp936_; }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        throw EDatabaseError(Format("Invalid XML record set (line %d): %s", {Line(), String(what)}));
    }
    // The line of the read position. The position only moves forward, so the count goes
    // on from where it was last taken: every element asks, and a large record set must
    // not be scanned from its start each time.
    int Line() const
    {
        const size_t to = std::min(p_, s_.size());
        // Counting starts again if the position ever lies before the part already counted.
        if (to < linePos_) {
            linePos_ = 0;
            line_ = 1;
        }
        for (; linePos_ < to; ++linePos_)
            if (s_[linePos_] == '\n') ++line_;
        return line_;
    }
    // compare clamps the length at the end of the text, so a short remainder simply does not
    // match. A position beyond the end would make it throw.
    bool Starts(const char* t) const { return s_.compare(p_, std::strlen(t), t) == 0; }
    void SkipSpace()
    {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r' || s_[p_] == '\n')) ++p_;
    }
    void SkipPast(const char* end, const char* what)
    {
        const size_t e = s_.find(end, p_);
        if (e == std::string::npos) Fail(std::string("unterminated ") + what);
        p_ = e + std::strlen(end);
    }
    // Declarations, comments, processing instructions and white space.
    void Misc()
    {
        for (;;) {
            SkipSpace();
            if (Starts("<?")) {
                const size_t start = p_;
                SkipPast("?>", "processing instruction");
                const std::string decl = s_.substr(start, p_ - start);
                const size_t enc = decl.find("encoding");
                if (enc != std::string::npos) {
                    // The search runs from the word "encoding" onward and in lower case, so
                    // encoding="GB2312" and encoding='gbk' both set the flag. A declaration
                    // without an encoding leaves it unchanged.
                    std::string e = decl.substr(enc);
                    for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
                    cp936_ = e.find("gb2312") != std::string::npos || e.find("gbk") != std::string::npos ||
                             e.find("936") != std::string::npos || e.find("gb18030") != std::string::npos;
                }
            } else if (Starts("<!--")) {
                SkipPast("-->", "comment");
            } else if (Starts("<!DOCTYPE")) {
                Fail("document type declarations are not supported");
            } else {
                return;
            }
        }
    }
    static bool NameChar(char c)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        // The colon counts as a name character, so a qualified name such as rs:data is read whole
        // and split later. Bytes from 0x80 up are accepted so that names may hold non-ASCII
        // letters.
        return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':' || u >= 0x80;
    }
    std::string Name()
    {
        const size_t start = p_;
        while (p_ < s_.size() && NameChar(s_[p_])) ++p_;
        if (p_ == start) Fail("a name is expected");
        return s_.substr(start, p_ - start);
    }
    void AppendCodePoint(std::string& out, unsigned long cp)
    {
        // Rejects zero, surrogate halves and values past the Unicode range, none of which may be
        // written as UTF-8 text. An overlong number is caught too, since strtoul answers its
        // largest value on overflow.
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) Fail("invalid character reference");
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
        else if (cp < 0x10000) {
            // For example U+4E2D gives 0xE0|4, 0x80|0x38 and 0x80|0x2D, which are the bytes E4 B8
            // AD.
            out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
        }
    }
    // Decodes entities up to the terminator; the terminator is consumed.
    std::string Text(char term)
    {
        std::string out;
        for (;;) {
            if (p_ >= s_.size()) Fail("unterminated value");
            // Working byte by byte also suits code page 936: its second bytes start at 0x40, so
            // none can be mistaken for a quote, '<' or '&'.
            const char c = s_[p_];
            if (c == term) { ++p_; return out; }
            if (c == '<') Fail("'<' inside a value");
            if (c == '&') {
                const size_t semi = s_.find(';', p_);
                // The distance limit keeps a stray '&' from taking a semicolon far away in the
                // text as its end.
                if (semi == std::string::npos || semi - p_ > 12) Fail("unterminated entity");
                const std::string ent = s_.substr(p_ + 1, semi - p_ - 1);
                if (ent == "lt") out += '<';
                else if (ent == "gt") out += '>';
                else if (ent == "amp") out += '&';
                else if (ent == "quot") out += '"';
                else if (ent == "apos") out += '\'';
                else if (ent.size() > 1 && ent[0] == '#') {
                    const bool hex = ent[1] == 'x' || ent[1] == 'X';
                    const std::string digits = ent.substr(hex ? 2 : 1);
                    // strtoul would accept a sign, white space or a second 0x prefix and stop
                    // quietly at a bad digit, so the digits are checked before the call.
                    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
                        Fail("invalid character reference");
                    AppendCodePoint(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
                } else {
                    Fail("unknown entity &" + ent + ";");
                }
                p_ = semi + 1;
                continue;
            }
            out += c;
            ++p_;
        }
    }
    // Expects the read position on '<' and leaves it just past the element's end. Attributes are
    // first collected raw and resolved once the tag is complete, because an xmlns declaration may
    // stand after the names that use its prefix.
    std::unique_ptr<XmlElement> Element(std::vector<std::map<std::string, std::string>>& scopes, int depth)
    {
        if (depth > kMaxDepth) Fail("elements nest too deeply");
        auto el = std::make_unique<XmlElement>();
        el->line = Line();
        ++p_;   // '<'
        const std::string qname = Name();
        std::vector<std::pair<std::string, std::string>> raw;
        std::map<std::string, std::string> scope;
        bool empty = false;
        for (;;) {
            // If SkipSpace does not move and the tag has not ended, two attributes touch, as in
            // a='1'b='2', which XML forbids.
            const size_t before = p_;
            SkipSpace();
            if (p_ >= s_.size()) Fail("unterminated start tag <" + qname + ">");
            if (s_[p_] == '/') {
                if (p_ + 1 >= s_.size() || s_[p_ + 1] != '>') Fail("'>' expected");
                p_ += 2;
                empty = true;
                break;
            }
            if (s_[p_] == '>') { ++p_; break; }
            if (p_ == before) Fail("white space expected between attributes");
            const std::string an = Name();
            SkipSpace();
            if (p_ >= s_.size() || s_[p_] != '=') Fail("'=' expected after " + an);
            ++p_;
            SkipSpace();
            if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\'')) Fail("quoted value expected for " + an);
            const char q = s_[p_++];
            std::string value = Text(q);
            // Names are compared as written, prefix included, before any namespace is resolved.
            for (const auto& r : raw)
                if (r.first == an) Fail("attribute " + an + " repeated");
            if (an == "xmlns") scope[""] = value;
            else if (an.compare(0, 6, "xmlns:") == 0) scope[an.substr(6)] = value;
            raw.emplace_back(an, std::move(value));
        }
        // Pushed before resolving, so an element's own declarations apply to its own name and
        // attributes. The matching pop comes after the children, which inherit them.
        scopes.push_back(std::move(scope));
        auto resolve = [&](const std::string& prefix, bool attribute) -> std::string {
            // By the XML namespace rules a default namespace does not reach unprefixed attributes.
            // This is why the readers ask for "name" with an empty URI.
            if (prefix.empty() && attribute) return std::string();
            if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
            // Searches from the innermost element outward, so a nearer declaration hides an outer
            // one with the same prefix.
            for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
                auto f = it->find(prefix);
                if (f != it->end()) return f->second;
            }
            // An unprefixed element without a default namespace is legal and gets the empty URI;
            // an unknown prefix is an error.
            if (!prefix.empty()) Fail("undeclared namespace prefix '" + prefix + "'");
            return std::string();
        };
        auto split = [](const std::string& q, std::string& prefix, std::string& local) {
            const size_t colon = q.find(':');
            prefix = colon == std::string::npos ? std::string() : q.substr(0, colon);
            local = colon == std::string::npos ? q : q.substr(colon + 1);
        };
        std::string prefix;
        split(qname, prefix, el->local);
        el->ns = resolve(prefix, false);
        for (auto& [an, value] : raw) {
            // Namespace declarations have done their work in the scope and are kept out of the
            // attribute list, where ReadRow would otherwise meet xmlns as an unknown column.
            if (an == "xmlns" || an.compare(0, 6, "xmlns:") == 0) continue;
            XmlAttr a;
            split(an, prefix, a.local);
            a.ns = resolve(prefix, true);
            a.value = std::move(value);
            el->attrs.push_back(std::move(a));
        }
        if (!empty) {
            for (;;) {
                if (p_ >= s_.size()) Fail("element <" + qname + "> is not closed");
                if (Starts("</")) {
                    p_ += 2;
                    const std::string closing = Name();
                    // The names must agree as written, so the same namespace under another prefix
                    // does not close the element.
                    if (closing != qname) Fail("</" + closing + "> closes <" + qname + ">");
                    SkipSpace();
                    if (p_ >= s_.size() || s_[p_] != '>') Fail("'>' expected");
                    ++p_;
                    break;
                }
                if (Starts("<!--")) { SkipPast("-->", "comment"); continue; }
                if (Starts("<![CDATA[")) { SkipPast("]]>", "CDATA section"); continue; }
                if (Starts("<?")) { SkipPast("?>", "processing instruction"); continue; }
                if (s_[p_] == '<') {
                    // The call returns with the position after the child's end tag, so the loop
                    // goes on with the next sibling.
                    el->children.push_back(Element(scopes, depth + 1));
                    continue;
                }
                // Character content: the record set form has none that matters.
                while (p_ < s_.size() && s_[p_] != '<') ++p_;
            }
        }
        scopes.pop_back();
        return el;
    }

    const std::string& s_;
    size_t p_ = 0;
    bool cp936_ = false;
    // Mutable because Line is const and is called from the const Fail; the pair only caches the
    // count and must change together.
    mutable size_t linePos_ = 0;   // Line(): newlines counted up to here
    mutable int line_ = 1;
};

// ---- schema ----------------------------------------------------------------------------

struct ColumnMap {
    std::string attr;   // the XML attribute that carries the value
    // The name here is the one shown to callers and may differ from attr, which is what row
    // attributes are matched against.
    DbColumn column;
};

bool Flag(const XmlElement& e, const char* ns, const char* name, bool def = false)
{
    const std::string* v = e.Attr(ns, name);
    if (!v) return def;
    // Accepts -1 as well, the numeric form of a true OLE boolean. Other text counts as false; def
    // applies only when the attribute is absent.
    return SameText(*v, "true") || *v == "1" || *v == "-1";
}

Integer IntAttr(const XmlElement& e, const char* ns, const char* name, Integer def = 0)
{
    const std::string* v = e.Attr(ns, name);
    if (!v) return def;
    char* end = nullptr;
    const long long n = std::strtoll(v->c_str(), &end, 10);
    // Empty text leaves end at the start and trailing text leaves it before the terminator, so
    // both fail. Numbers too long for long long are clamped by strtoll and then fail the 32-bit
    // range test.
    if (end == v->c_str() || *end != 0 || n < INT32_MIN || n > INT32_MAX)
        throw EDatabaseError(Format("Invalid XML record set (line %d): %s='%s' is not a number",
                                    {e.line, String(name), String(*v)}));
    return Integer(n);
}

// The precision and scale of c must be filled in before the call: the choice between the two
// decimal types reads them, and the currency case overwrites them with 19 and 4. An unknown type
// answers ftUnknown and leaves the error to the caller.
TFieldType TypeOf(const std::string& dtType, const std::string& dbType, bool isLong, bool fixed,
                  bool autoInc, DbColumn& c)
{
    // Lower case lets dateTime, the spelling WriteRowsetXml uses, match the comparisons below.
    const String t = LowerCase(dtType);
    const String db = LowerCase(dbType);
    if (t == "string" || t == "char") {
        if (isLong) return ftMemo;
        // The dbtype alone separates the two string types: "str" is ANSI text, and anything else,
        // including none, is wide text.
        if (db == "str") return ftString;
        return ftWideString;
    }
    if (t == "int" || t == "i4") return autoInc ? ftAutoInc : ftInteger;
    if (t == "i2") return ftSmallint;
    if (t == "i1") return ftSmallint;
    if (t == "ui1" || t == "ui2") return ftWord;
    // An unsigned 32-bit value can reach 4294967295, beyond a signed Integer, so ui4 needs the
    // 64-bit type.
    if (t == "ui4" || t == "i8" || t == "ui8") return ftLargeint;
    if (t == "r4" || t == "r8" || t == "float") return ftFloat;
    if (t == "number" || t == "fixed.14.4") {
        if (db == "currency" || t == "fixed.14.4") { c.precision = 19; c.scale = 4; return ftCurrency; }
        // A numeric(18,4) column becomes ftBCD, while numeric(19,4) or numeric(18,6) becomes
        // ftFMTBcd.
        if (db == "numeric" || db == "decimal" || db == "varnumeric")
            return c.scale <= 4 && c.precision <= 18 ? ftBCD : ftFMTBcd;
        return ftFloat;
    }
    if (t == "boolean") return ftBoolean;
    if (t == "datetime" || t == "datetime.tz") return ftDateTime;
    if (t == "date") return ftDate;
    if (t == "time" || t == "time.tz") return ftTime;
    if (t == "bin.hex" || t == "bin.base64") {
        if (isLong) return ftBlob;
        return fixed ? ftBytes : ftVarBytes;
    }
    if (t == "uuid") return ftGuid;
    return ftUnknown;
}

std::vector<ColumnMap> ReadSchema(const XmlElement& schema, bool& base64)
{
    const XmlElement* rowType = nullptr;
    for (const auto& ch : schema.children) {
        const std::string* name = ch->Attr("", "name");
        // There is no break, so if several element types are named "row" the last one is used.
        if (ch->Is(kNsSchema, "ElementType") && name && *name == "row") rowType = ch.get();
    }
    if (!rowType)
        throw EDatabaseError(Format("Invalid XML record set (line %d): the schema has no row element type",
                                    {schema.line}));
    std::vector<ColumnMap> cols;
    for (const auto& at : rowType->children) {
        // A row type also holds children that are not columns, such as the s:extends element
        // WriteRowsetXml emits.
        if (!at->Is(kNsSchema, "AttributeType")) continue;
        const std::string* name = at->Attr("", "name");
        if (!name || name->empty())
            throw EDatabaseError(Format("Invalid XML record set (line %d): a column has no name", {at->line}));
        ColumnMap m;
        m.attr = *name;
        const std::string* shown = at->Attr(kNsRowset, "name");
        DbColumn& c = m.column;
        // rs:name carries the real column name when it could not serve as an XML attribute name;
        // without it the two are the same.
        c.name = shown ? *shown : *name;
        const XmlElement* dt = nullptr;
        for (const auto& ch : at->children)
            if (ch->Is(kNsSchema, "datatype")) dt = ch.get();
        // The type attributes may sit on the s:datatype child or on the column itself.
        auto attr = [&](const char* ns, const char* n) -> const std::string* {
            // The datatype child wins over the column element when both carry the attribute.
            if (dt) if (const std::string* v = dt->Attr(ns, n)) return v;
            return at->Attr(ns, n);
        };
        auto flag = [&](const char* ns, const char* n) {
            // Unlike the text lookup, a flag is on if either element sets it; false on the child
            // does not cancel true on the column.
            return (dt && Flag(*dt, ns, n)) || Flag(*at, ns, n);
        };
        auto integer = [&](const char* ns, const char* n) {
            if (dt && dt->Attr(ns, n)) return IntAttr(*dt, ns, n);
            return IntAttr(*at, ns, n);
        };
        const std::string* type = attr(kNsDataType, "type");
        const std::string* dbType = attr(kNsRowset, "dbtype");
        c.precision = integer(kNsRowset, "precision");
        c.scale = integer(kNsRowset, "scale");
        c.fixed = flag(kNsRowset, "fixedlength");
        c.autoInc = flag(kNsRowset, "autoincrement");
        const bool isLong = flag(kNsRowset, "long");
        const Integer maxLength = integer(kNsDataType, "maxLength");
        // Runs after precision, scale, fixed and autoInc are set because TypeOf reads them. A
        // column without dt:type is treated as a string.
        c.type = TypeOf(type ? *type : "string", dbType ? *dbType : "", isLong, c.fixed, c.autoInc, c);
        if (c.type == ftUnknown)
            throw EDatabaseError(Format("Invalid XML record set (line %d): unknown data type '%s' of column '%s'",
                                        {at->line, String(type ? *type : ""), String(c.name)}));
        if (type && *type == "bin.base64") base64 = true;
        if (c.type == ftString || c.type == ftWideString || c.type == ftBytes || c.type == ftVarBytes)
            c.size = maxLength > 0 ? maxLength : 255;
        // The text form of a GUID has 36 characters, plus two braces.
        if (c.type == ftGuid) c.size = 38;
        const bool nullable = flag(kNsRowset, "nullable") || flag(kNsRowset, "maybenull");
        // A column is required unless the schema says otherwise, which is why WriteRowsetXml marks
        // nullable columns explicitly. Auto-increment columns are exempt, since the database
        // supplies their value.
        c.required = !nullable && !c.autoInc;
        c.readOnly = !(flag(kNsRowset, "write") || flag(kNsRowset, "writeunknown"));
        c.name = Utf8ToAnsi(c.name);
        cols.push_back(std::move(m));
    }
    if (cols.empty())
        throw EDatabaseError(Format("Invalid XML record set (line %d): the schema has no columns", {rowType->line}));
    return cols;
}

// ---- values ----------------------------------------------------------------------------

String HexDecode(const std::string& s, int line)
{
    if (s.size() % 2) throw EDatabaseError(Format("Invalid XML record set (line %d): odd hexadecimal length", {line}));
    String out;
    out.reserve(s.size() / 2);
    for (size_t k = 0; k < s.size(); k += 2) {
        auto nib = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            throw EDatabaseError(Format("Invalid XML record set (line %d): bad hexadecimal digit", {line}));
        };
        // The first digit is the high half: "4F" gives 4 * 16 + 15 = 79. Two digits make a byte,
        // so an odd length is refused above.
        out += char(nib(s[k]) * 16 + nib(s[k + 1]));
    }
    return out;
}

String Base64Decode(const std::string& s, int line)
{
    String out;
    unsigned buf = 0;
    int bits = 0;
    for (char c : s) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=' || c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
        else throw EDatabaseError(Format("Invalid XML record set (line %d): bad base64 text", {line}));
        buf = (buf << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buf >> bits) & 0xFF);
        }
    }
    return out;
}

// The column's type picks the conversion, and numbers must use up the whole text: "12x" in an
// integer column raises an error rather than reading as 12.
DbValue ParseValue(const std::string& text, const DbColumn& c, bool cp936, bool base64, int line)
{
    // Always throws; the DbValue return type just lets the cases below write "return bad()".
    auto bad = [&]() -> DbValue {
        throw EDatabaseError(Format("Invalid XML record set (line %d): '%s' is not a valid value of column '%s'",
                                    {line, cp936 ? String(text) : Utf8ToAnsi(text), c.name}));
    };
    switch (KindOfFieldType(c.type)) {
    case DbKind::Bool: {
        if (SameText(text, "true") || text == "1" || text == "-1") return DbValue::Bool(true);
        if (SameText(text, "false") || text == "0") return DbValue::Bool(false);
        return bad();
    }
    case DbKind::Int: {
        char* end = nullptr;
        // strtoll reports overflow through errno but does not clear it on success, so an old error
        // would reject a good value.
        errno = 0;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || *end || errno) return bad();
        return DbValue::Int(n);
    }
    case DbKind::Float:
    case DbKind::Curr: {
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        if (text.empty() || *end || !std::isfinite(d)) return bad();
        if (c.type == ftFloat || c.type == ftFMTBcd) return DbValue::Float(d);
        // Money keeps its four decimals exactly: read the digits, not the double.
        const size_t dot = text.find('.');
        const std::string whole = text.substr(0, dot);
        std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
        // With an exponent, as in 1.5e3, the characters after the point are not plain decimal
        // places, so the value is taken from the double.
        if (frac.find_first_of("eE") != std::string::npos) return DbValue::Curr(Currency::FromDouble(d));
        // Rounding looks at the fifth decimal, half away from zero. For "-12.34567" the kept
        // digits are 3456 and the next is 7, so scaled is 120000 + 3456 + 1 = 123457, negated to
        // -12.3457.
        bool up = frac.size() > 4 && frac[4] >= '5';
        frac = (frac + "0000").substr(0, 4);
        // The sign comes from the character, not the number: "-0.5" has a whole part of zero,
        // which would lose it.
        const bool neg = !whole.empty() && whole[0] == '-';
        const long long w = std::llabs(std::strtoll(whole.c_str(), nullptr, 10));
        if (w > 922337203685477LL) return bad();
        Int64 scaled = w * 10000 + std::strtoll(frac.c_str(), nullptr, 10) + (up ? 1 : 0);
        return DbValue::Curr(Currency::FromScaled(neg ? -scaled : scaled));
    }
    case DbKind::Date: {
        TDateTime d = 0;
        if (c.type == ftTime) {
            TDateTime t = 0;
            // 1899-12-30 is day zero of TDateTime, so the result holds just the fraction of the
            // day.
            if (ParseIsoDateTime("1899-12-30T" + text, t)) return DbValue::Date(t);
            return bad();
        }
        if (!ParseIsoDateTime(text, d)) return bad();
        return DbValue::Date(d);
    }
    case DbKind::Bytes:
        return DbValue::Bytes(base64 ? Base64Decode(text, line) : HexDecode(text, line));
    case DbKind::WStr:
        return DbValue::WStr(cp936 ? AnsiToWide(text) : Utf8ToWide(text));
    case DbKind::Str:
    case DbKind::Null: break;
    }
    // Narrow strings are kept in the ANSI code page: code page 936 input is taken as it stands,
    // UTF-8 is converted.
    return DbValue::Str(cp936 ? String(text) : Utf8ToAnsi(text));
}

DbRow ReadRow(const XmlElement& row, const std::vector<ColumnMap>& cols, bool cp936, bool base64,
              const DbRow* base = nullptr)
{
    // Columns the row does not mention keep the value from base or, without one, a default
    // DbValue. Values are in column order, not in the order of the attributes.
    DbRow values = base ? *base : DbRow(cols.size());
    for (const XmlAttr& a : row.attrs) {
        if (!a.ns.empty()) continue;
        size_t k = 0;
        while (k < cols.size() && cols[k].attr != a.local) ++k;
        // A name outside the schema means the rows and the schema do not belong together, so it is
        // an error and not skipped.
        if (k == cols.size())
            throw EDatabaseError(Format("Invalid XML record set (line %d): unknown column '%s'",
                                        {row.line, String(a.local)}));
        values[k] = ParseValue(a.value, cols[k].column, cp936, base64, row.line);
    }
    return values;
}

// ---- writing ---------------------------------------------------------------------------

void Escape(std::string& out, const std::string& utf8)
{
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        // Line breaks and tabs go out as character references because XML readers turn literal
        // ones inside an attribute value into spaces.
        case '\n': out += "&#xa;"; break;
        case '\r': out += "&#xd;"; break;
        case '\t': out += "&#x9;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                // Other control characters cannot appear in XML 1.0; they are dropped.
                break;
            }
            out += c;
        }
    }
}

std::string FloatText(double d)
{
    char buf[40];
    // Takes the shortest of 15 to 17 digits that reads back as the same double; 17 always
    // suffices. So 0.1 stays "0.1", while 0.1 + 0.2 needs all 17 and becomes 0.30000000000000004.
    for (int prec = 15; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

std::string CurrencyText(Int64 scaled)
{
    const bool neg = scaled < 0;
    // Negated as unsigned, since the smallest Int64 has no positive counterpart and negating it
    // directly would overflow.
    const UInt64 u = neg ? UInt64(0) - UInt64(scaled) : UInt64(scaled);
    std::string s = std::to_string(u / 10000);
    UInt64 frac = u % 10000;
    if (frac) {
        char buf[8];
        // The padding to four digits keeps the place value: a remainder of 5 is ".0005", not ".5".
        // For -123450 the parts are 12 and ".3450", and after trimming the result is "-12.345".
        // The trimming stops before the point because the remainder is not zero.
        std::snprintf(buf, sizeof buf, ".%04u", unsigned(frac));
        std::string f = buf;
        while (f.back() == '0') f.pop_back();
        s += f;
    }
    return neg ? "-" + s : s;
}

std::string ValueText(const DbValue& v, const DbColumn& c)
{
    // Coerced first, so the text follows the type declared in the schema even when the row holds
    // another kind of value.
    const DbValue x = DbCoerce(v, c.type);
    switch (x.Kind()) {
    case DbKind::Null: return std::string();
    case DbKind::Bool: return x.IntValue() ? "True" : "False";
    case DbKind::Int: return std::to_string(x.IntValue());
    case DbKind::Float: return FloatText(x.FloatValue());
    case DbKind::Curr: return CurrencyText(x.IntValue());
    case DbKind::Date: {
        // The text is cut by position: ten characters of date, one separator, then eight of time
        // with the milliseconds behind.
        const std::string t = IsoDateTimeText(x.FloatValue(), true);
        std::string date = t.substr(0, 10);
        std::string time = t.substr(11);
        // Whole seconds are written without a fraction: "10:20:30.000" becomes "10:20:30", while
        // "10:20:30.250" stays.
        if (time.size() > 8 && time.compare(8, 4, ".000") == 0) time = time.substr(0, 8);
        if (c.type == ftDate) return date;
        if (c.type == ftTime) return time;
        return date + "T" + time;
    }
    case DbKind::WStr: return WideToUtf8(WideString(x.WideValue()));
    case DbKind::Bytes: {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char b : x.TextValue()) { out += hex[b >> 4]; out += hex[b & 15]; }
        return out;
    }
    case DbKind::Str: break;
    }
    return AnsiToUtf8(String(x.TextValue()));
}

// XML attribute names: letters, digits, '_', '-', '.'; others get a generated name.
bool ValidXmlName(const std::string& n)
{
    if (n.empty() || std::isdigit(static_cast<unsigned char>(n[0])) || n[0] == '-' || n[0] == '.') return false;
    for (char c : n) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The colon is refused here although the parser takes it in names, because it would read
        // back as a namespace prefix.
        if (!(std::isalnum(u) || c == '_' || c == '-' || c == '.' || u >= 0x80)) return false;
    }
    // XML reserves names that begin with "xml" in any case, and a column called xmlns would read
    // back as a namespace declaration.
    return SameText(n.substr(0, 3), "xml") == false;
}

}  // namespace

// Answers the current rows: inserted rows are included, updated rows appear with their new values,
// and deleted rows are left out.
PersistedRowset ReadRowsetXml(const std::string& xml)
{
    XmlParser parser(xml);
    std::unique_ptr<XmlElement> root = parser.Parse();
    const XmlElement* schema = nullptr;
    const XmlElement* data = nullptr;
    // Both parts are located before either is read, so their order in the document does not
    // matter. Other children of the root are ignored.
    for (const auto& ch : root->children) {
        if (ch->Is(kNsSchema, "Schema")) schema = ch.get();
        else if (ch->Is(kNsRowset, "data")) data = ch.get();
    }
    if (!schema) throw EDatabaseError("Invalid XML record set: the s:Schema element is missing");
    bool base64 = false;
    const std::vector<ColumnMap> cols = ReadSchema(*schema, base64);
    PersistedRowset out;
    for (const ColumnMap& m : cols) out.columns.push_back(m.column);
    // A schema without a data element is a valid empty record set that still has its columns.
    if (!data) return out;
    const bool cp936 = parser.Cp936();
    for (const auto& ch : data->children) {
        if (ch->Is(kNsRow, "row")) {
            out.rows.push_back(ReadRow(*ch, cols, cp936, base64));
        } else if (ch->Is(kNsRowset, "insert")) {
            for (const auto& r : ch->children)
                if (r->Is(kNsRow, "row")) out.rows.push_back(ReadRow(*r, cols, cp936, base64));
        } else if (ch->Is(kNsRowset, "update")) {
            // The changed row carries the new values; the rest come from rs:original.
            const XmlElement* original = nullptr;
            for (const auto& r : ch->children)
                if (r->Is(kNsRowset, "original"))
                    for (const auto& o : r->children)
                        if (o->Is(kNsRow, "row")) original = o.get();
            DbRow base;
            // The original row is read in full first, because the changed row may list nothing but
            // the attributes that differ.
            if (original) base = ReadRow(*original, cols, cp936, base64);
            for (const auto& r : ch->children)
                if (r->Is(kNsRow, "row"))
                    out.rows.push_back(ReadRow(*r, cols, cp936, base64, original ? &base : nullptr));
        } else if (ch->Is(kNsRowset, "delete")) {
            // Deleted rows are no longer current; they are still checked for damage.
            for (const auto& r : ch->children)
                if (r->Is(kNsRow, "row")) ReadRow(*r, cols, cp936, base64);
        } else {
            // An unknown kind of change is refused, since skipping it could quietly lose rows.
            throw EDatabaseError(Format("Invalid XML record set (line %d): unexpected element '%s' in rs:data",
                                        {ch->line, String(ch->local)}));
        }
    }
    return out;
}

std::string WriteRowsetXml(const std::vector<DbColumn>& columns, const std::vector<DbRow>& rows)
{
    std::string out =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
        "\txmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'>\n"
        "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n";
    std::vector<std::string> attrNames;
    for (size_t k = 0; k < columns.size(); ++k) {
        const DbColumn& c = columns[k];
        const std::string utf8 = AnsiToUtf8(c.name);
        // "Unit Price" at index 2 is not a valid attribute name because of its space, so it
        // becomes c2 and its real name goes into rs:name below.
        std::string attr = ValidXmlName(utf8) ? utf8 : "c" + std::to_string(k);
        // XML forbids repeating an attribute in one element, so a second column of the same name
        // also gets a generated one.
        for (const std::string& used : attrNames)
            if (used == attr) attr = "c" + std::to_string(k);
        // One entry per column, in column order; the row loop below relies on the matching index.
        attrNames.push_back(attr);
        out += "\t\t<s:AttributeType name='";
        Escape(out, attr);
        out += "'";
        if (attr != utf8) { out += " rs:name='"; Escape(out, utf8); out += "'"; }
        out += " rs:number='" + std::to_string(k + 1) + "'";
        if (!c.required) out += " rs:nullable='true'";
        if (!c.readOnly) out += " rs:write='true'";
        if (c.autoInc) out += " rs:autoincrement='true'";
        out += ">\n\t\t\t<s:datatype";
        std::string type, dbType;
        Integer maxLength = 0;
        // Starts from the column's own flag; the types with a fixed storage size switch it on
        // below.
        bool isLong = false, fixed = c.fixed;
        switch (c.type) {
        case ftString: case ftFixedChar: type = "string"; dbType = "str"; maxLength = c.size; break;
        // No dbtype is given on purpose: its absence is what makes TypeOf read the column back as
        // wide text.
        case ftWideString: type = "string"; maxLength = c.size; break;
        // The long flag, not the length, makes TypeOf answer a memo type.
        case ftMemo: case ftFmtMemo: type = "string"; dbType = "str"; maxLength = 2147483647; isLong = true; break;
        case ftSmallint: type = "i2"; maxLength = 2; fixed = true; break;
        case ftWord: type = "ui2"; maxLength = 2; fixed = true; break;
        // Both types share "int"; the rs:autoincrement attribute written above tells them apart on
        // reading.
        case ftInteger: case ftAutoInc: type = "int"; maxLength = 4; fixed = true; break;
        case ftLargeint: type = "i8"; maxLength = 8; fixed = true; break;
        case ftBoolean: type = "boolean"; maxLength = 2; fixed = true; break;
        case ftFloat: type = "float"; maxLength = 8; fixed = true; break;
        case ftCurrency: type = "number"; dbType = "currency"; maxLength = 8; fixed = true; break;
        // Without the "numeric" dbtype TypeOf would read the column as ftFloat. The scale is
        // written even when zero, as TypeOf needs it to choose between the two decimal types.
        case ftBCD: case ftFMTBcd: type = "number"; dbType = "numeric"; maxLength = 19; fixed = true; break;
        case ftDate: type = "date"; maxLength = 6; fixed = true; break;
        case ftTime: type = "time"; maxLength = 6; fixed = true; break;
        case ftDateTime: case ftTimeStamp: type = "dateTime"; dbType = "variantdate"; maxLength = 16; fixed = true; break;
        case ftBytes: type = "bin.hex"; maxLength = c.size; fixed = true; break;
        case ftVarBytes: type = "bin.hex"; maxLength = c.size; break;
        case ftGuid: type = "uuid"; maxLength = 16; fixed = true; break;
        default: type = "bin.hex"; maxLength = 2147483647; isLong = true; break;   // blobs
        }
        out += " dt:type='" + type + "'";
        if (!dbType.empty()) out += " rs:dbtype='" + dbType + "'";
        if (maxLength > 0) out += " dt:maxLength='" + std::to_string(maxLength) + "'";
        if (c.precision > 0) out += " rs:precision='" + std::to_string(c.precision) + "'";
        if (c.type == ftBCD || c.type == ftFMTBcd) out += " rs:scale='" + std::to_string(c.scale) + "'";
        if (fixed) out += " rs:fixedlength='true'";
        if (isLong) out += " rs:long='true'";
        if (c.required) out += " rs:maybenull='false'";
        out += "/>\n\t\t</s:AttributeType>\n";
    }
    out += "\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    for (const DbRow& row : rows) {
        out += "\t<z:row";
        // A row may be shorter than the column list; the columns it lacks are left out as if null.
        for (size_t k = 0; k < columns.size() && k < row.size(); ++k) {
            // A null is shown by leaving its attribute out, which keeps it distinct from an empty
            // string, written as ''.
            if (row[k].IsNull()) continue;
            // The name needs no escaping: it either passed ValidXmlName or was generated.
            out += " " + attrNames[k] + "='";
            Escape(out, ValueText(row[k], columns[k]));
            out += "'";
        }
        out += "/>\n";
    }
    out += "</rs:data>\n</xml>\n";
    return out;
}

}  // namespace plat
