#include "script/Parser.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/Expressions.h"
#include "script/Languages.h"
#include "script/Script.h"
#include "script/ScriptXML.h"
#include "script/Tokenizer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

namespace {

enum class NodeKind : uint8_t {
    Rule, Sequence, Char, Keyword, Ident, Number, String, RptString, Eol,
    Switch, OptionalSwitch, Loop, OptionalLoop, Optional, Reference,
};

NodeKind KindOf(const String& name)
{
    static const struct {
        const char* name;
        NodeKind kind;
    } kinds[] = {
        {"sequence", NodeKind::Sequence}, {"char", NodeKind::Char},
        {"keyword", NodeKind::Keyword}, {"ident", NodeKind::Ident},
        {"number", NodeKind::Number}, {"string", NodeKind::String},
        {"rptstring", NodeKind::RptString}, {"eol", NodeKind::Eol},
        {"switch", NodeKind::Switch}, {"optionalswitch", NodeKind::OptionalSwitch},
        {"loop", NodeKind::Loop}, {"optionalloop", NodeKind::OptionalLoop},
        {"optional", NodeKind::Optional},
    };
    for (const auto& k : kinds)
        if (name == k.name)
            return k.kind;
    return NodeKind::Reference;
}

const char* const kXMLHeader = "<?xml version=\"1.0\"?>";

// Grammar nodes that may be interpreted one inside the other. A bracket level of an
// expression takes about ten, so hundreds of levels still parse.
constexpr Integer kMaxNodeDepth = 5000;

// Counts one level of node interpretation for the life of the object.
class DepthGuard {
public:
    explicit DepthGuard(Integer& depth) : depth_(depth) { ++depth_; }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    Integer& depth_;
};

// The unescaped value of the text attribute of one output line.
String LineText(const String& line)
{
    const size_t at = line.find(" text=\"");
    if (at == String::npos)
        return String();
    const size_t start = at + 7;
    const size_t end = line.find('"', start);
    return UnescapeScriptXMLText(line.substr(start, end == String::npos ? String::npos : end - start));
}

} // namespace

// What the interpreter needs of a grammar node, read once per node.
struct TscILParser::NodeInfo {
    NodeKind kind;
    String text;       // lower case
    String node;       // lower case
    String add;
    String addText;
    bool hasAddText = false;
    String message;    // of the error recorded when the node fails ('' for none)
    bool skip0 = false;   // char: no blanks before it
    bool skip1 = false;   // loops: drop the recorded error at the end
    bool term = false;
    TscXMLItem* rule = nullptr;   // references: the rule referred to
};

// A language's grammar document and what the interpreter needs of its nodes, both read
// once and shared by every parser of that grammar (a report compiles its script on each
// run). The document is never changed once loaded; the node table fills as parsers meet
// the nodes, under the lock.
struct TscILParser::Grammar {
    TscXMLDocument doc;
    TscLanguageRules rules;
    std::mutex lock;
    std::unordered_map<const TscXMLItem*, std::unique_ptr<NodeInfo>> nodes;
    // The IL texts of programs read before (no unit included, no language switched), by
    // their text, apart for identifiers with and without the characters 128-255.
    std::mutex readingsLock;
    std::unordered_map<String, String> readings[2];

    // A few report scripts are read again and again; a host that compiles ever new texts
    // does not make the table grow without end.
    static constexpr size_t kMaxReadings = 64;

    bool FindReading(const String& text, bool extended, String& il)
    {
        std::lock_guard guard(readingsLock);
        auto& table = readings[extended ? 1 : 0];
        auto it = table.find(text);
        if (it == table.end())
            return false;
        il = it->second;
        return true;
    }
    void KeepReading(const String& text, bool extended, const String& il)
    {
        std::lock_guard guard(readingsLock);
        auto& table = readings[extended ? 1 : 0];
        if (table.size() >= kMaxReadings)
            table.clear();
        table.insert_or_assign(text, il);
    }
};

namespace {

// The rules of the parser section's "precedence" (one "level" child a level, tightest
// first, its text the operators) and "casebreak" (1: a break ends the case statement).
TscLanguageRules ReadLanguageRules(const TscXMLItem* root)
{
    TscLanguageRules rules;
    const Integer parserIndex = root->Find("parser");
    if (parserIndex < 0)
        return rules;
    const TscXMLItem* parser = root->GetItems(parserIndex);
    for (Integer i = 0; i < parser->Count(); ++i) {
        const TscXMLItem* setting = parser->GetItems(i);
        const String key = LowerCase(setting->Name);
        if (key == "casebreak") {
            rules.CaseConsumesBreak = setting->GetProp("text") == "1";
        } else if (key == "precedence") {
            std::vector<String> levels;
            for (Integer k = 0; k < setting->Count(); ++k)
                levels.push_back(setting->GetItems(k)->GetProp("text"));
            rules.Precedence = TscOperatorPrecedence(levels);
        }
    }
    return rules;
}

// The grammar of the language of that name; a grammar registered anew under the name is
// read again. Shared between threads.
std::shared_ptr<TscILParser::Grammar> LoadedGrammar(const String& name, const String& text)
{
    struct Loaded {
        String text;
        std::shared_ptr<TscILParser::Grammar> grammar;
    };
    static std::mutex lock;
    static std::map<String, Loaded> loaded;
    std::lock_guard guard(lock);
    Loaded& entry = loaded[UpperCase(name)];
    if (!entry.grammar || entry.text != text) {
        auto grammar = std::make_shared<TscILParser::Grammar>();
        grammar->doc.LoadFromString(text);
        grammar->rules = ReadLanguageRules(grammar->doc.GetRoot());
        entry = {text, std::move(grammar)};
    }
    return entry.grammar;
}

} // namespace

TscILParser::TscILParser(TscScript* script)
    : CompiledScript(script),
      ILDoc(std::make_unique<TscXMLDocument>()), Scanner(std::make_unique<TscParser>()),
      IncludedUnits(std::make_unique<TStringList>()), grammar_(std::make_shared<Grammar>()),
      unitTexts_(std::make_shared<std::map<String, String>>())
{
    GrammarDoc = std::shared_ptr<const TscXMLDocument>(grammar_, &grammar_->doc);
    Root = GrammarDoc->GetRoot();
    Rules = std::shared_ptr<const TscLanguageRules>(grammar_, &grammar_->rules);
    IncludedUnits->SetSorted(true);
    IncludedUnits->SetDuplicates(dupIgnore);
}

TscILParser::~TscILParser() = default;

void TscILParser::SelectLanguage(const String& name)
{
    const String grammar = GetScriptLanguageGrammar(name);
    Scanner->Clear();
    // Settings that the tokenizer's Clear keeps: a language selected after another one
    // must not inherit them.
    Scanner->CaseSensitive = false;
    Scanner->CommentLine2.clear();
    DeclarationsRequired = true;
    LanguageName = name;
    nodes_.clear();
    grammar_ = LoadedGrammar(name, grammar);
    GrammarDoc = std::shared_ptr<const TscXMLDocument>(grammar_, &grammar_->doc);
    Root = GrammarDoc->GetRoot();
    Rules = std::shared_ptr<const TscLanguageRules>(grammar_, &grammar_->rules);

    const Integer parserIndex = Root->Find("parser");
    if (parserIndex >= 0) {
        TscXMLItem* parser = Root->GetItems(parserIndex);
        for (Integer i = 0; i < parser->Count(); ++i) {
            TscXMLItem* setting = parser->GetItems(i);
            const String key = LowerCase(setting->Name);
            if (key == "keywords") {
                for (Integer k = 0; k < setting->Count(); ++k)
                    Scanner->GetKeywords()->Add(setting->GetItems(k)->Name);
                continue;
            }
            const String value = setting->GetProp("text");
            if (key == "identchars")
                Scanner->SetIdentifierChars(value);
            else if (key == "commentline1")
                Scanner->CommentLine1 = value;
            else if (key == "commentline2")
                Scanner->CommentLine2 = value;
            else if (key == "commentblock1")
                Scanner->SetCommentBlock1(value);
            else if (key == "commentblock2")
                Scanner->SetCommentBlock2(value);
            else if (key == "stringquotes")
                Scanner->StringQuotes = value;
            else if (key == "hexsequence")
                Scanner->HexSequence = value;
            else if (key == "declarevars")
                DeclarationsRequired = value != "0";
            else if (key == "skipeol")
                Scanner->SkipEOL = value != "0";
            else if (key == "skipchar")
                Scanner->SkipChar = value;
            else if (key == "casesensitive")
                Scanner->CaseSensitive = value == "1";
        }
    }
    extendedIdentChars_ = CompiledScript && CompiledScript->ExtendedIdentChars;
    if (extendedIdentChars_)
        Scanner->AddIdentifierChars(128, 255);
}

bool TscILParser::MakeILScript(const String& text)
{
    if (CurrentUnit.empty() && CompiledScript)
        CompiledScript->ErrorUnitName.clear();
    const bool ok = Parse(text);
    if (CompiledScript) {
        CompiledScript->ErrorText = errorText_;
        CompiledScript->ErrorPosition = errorPosition_;
    }
    return ok;
}

bool TscILParser::Parse(const String& text)
{
    output_.clear();
    errors_.clear();
    errorText_.clear();
    errorPosition_.clear();
    unitFailed_ = false;
    softErrors_ = 0;
    depth_ = 0;
    tooDeep_ = false;

    // The program's own text (a unit's text is read with its includer), before any unit
    // is included, without a "#language" line.
    const bool reusable = ReuseReadings && CurrentUnit.empty() && IncludedUnits->GetCount() == 0 &&
                          unitTexts_->empty() && (text.empty() || text[0] != '#');
    if (reusable) {
        String il;
        if (grammar_->FindReading(text, extendedIdentChars_, il)) {
            Scanner->SetText(text);
            LoadIL(il);
            return true;
        }
    }

    // "#language Name" on the first line chooses the language.
    Integer start = 1;
    if (!text.empty() && text[0] == '#') {
        size_t i = 1;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
            ++j;
        if (SameText(text.substr(i, j - i), "language")) {
            size_t end = text.find_first_of("\r\n", j);
            const String name = Trim(text.substr(j, end == String::npos ? String::npos : end - j));
            SelectLanguage(name);
            if (end == String::npos) {
                end = text.size();
            } else {
                if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                    ++end;
                ++end;
            }
            start = static_cast<Integer>(end) + 1;
        }
    }
    Scanner->SetText(text);
    Scanner->SetPosition(start);

    TscXMLItem* program = FindRule("program");
    if (!program)
        throw Exception(SInvalidLanguage);
    bool ok = InterpretNode(program, true);
    if (tooDeep_) {
        // Whatever else was recorded on the way, this is why the text was not read.
        errorText_ = SNestedTooDeeply;
        errorPosition_ = tooDeepPosition_;
        return false;
    }
    if (!ok && errors_.empty()) {
        // A text of nothing but blanks, comments and line ends is an empty program,
        // also in a language whose program needs at least one line.
        Scanner->SetPosition(start);
        if (AtEnd()) {
            ok = true;
            output_.clear();
        } else {
            Scanner->SetPosition(start);
        }
    }

    // What follows a program that ends on a token of its own (PascalScript's final point,
    // C++Script's main block) is not examined. A program that ends in a list stops where
    // it cannot read on: only blanks, comments and line ends may follow it, so that a
    // statement the grammar cannot read does not end the program silently.
    const Integer reached = Scanner->GetPosition();
    if (!ok || (!ProgramEndsOnAToken() && !AtEnd())) {
        // A failed parse always reports an error: at the first token nobody read, unless
        // an error was recorded on the way.
        RecordError(StatementExpected(), ok ? Scanner->GetPosition() : reached, false);
        ok = false;
    }
    // An error recorded in a program that matched fails it, unless it was a look ahead
    // that the parser then read past.
    if (std::any_of(errors_.begin(), errors_.end(), [](const ParseError& e) { return !e.soft; }))
        ok = false;
    if (unitFailed_)
        ok = false;
    if (!ok) {
        ReportError();
        return false;
    }

    String il = kXMLHeader;
    il += "<program>";
    for (const String& line : output_)
        il += line;
    il += "</program>";
    // A text that included a unit depends on files and on the host's OnGetUnit.
    if (reusable && IncludedUnits->GetCount() == 0 && unitTexts_->empty())
        grammar_->KeepReading(text, extendedIdentChars_, il);
    LoadIL(il);
    return true;
}

void TscILParser::LoadIL(const String& il)
{
    ILDoc->LoadFromString(il);
    const Integer typesIndex = Root->Find("types");
    TscXMLItem* types = ILDoc->GetRoot()->Add();
    if (typesIndex >= 0)
        types->Assign(Root->GetItems(typesIndex));
    else
        types->Name = "types";
}

bool TscILParser::AtEnd()
{
    do {
        Scanner->SkipSpaces();
    } while (Scanner->GetEOL());
    return Scanner->GetPosition() > Scanner->GetSize();
}

TscXMLItem* TscILParser::FindRule(const String& name) const
{
    const Integer i = Root->Find(name);
    return i >= 0 ? Root->GetItems(i) : nullptr;
}

const TscILParser::NodeInfo& TscILParser::Info(TscXMLItem* node)
{
    auto it = nodes_.find(node);
    if (it != nodes_.end())
        return *it->second;
    std::lock_guard guard(grammar_->lock);
    std::unique_ptr<NodeInfo>& shared = grammar_->nodes[node];
    if (!shared) {
        auto info = std::make_unique<NodeInfo>();
        const String name = LowerCase(node->Name);
        info->kind = node->GetParent() == Root ? NodeKind::Rule : KindOf(name);
        info->text = LowerCase(node->GetProp("text"));
        info->node = LowerCase(node->GetProp("node"));
        info->add = node->GetProp("add");
        info->addText = node->GetProp("addtext");
        info->hasAddText = !info->addText.empty();
        const String err = node->GetProp("err");
        if (!err.empty()) {
            info->message = ErrorMessage(err);
            if (info->message.empty())
                info->message = err;
        }
        const String skip = node->GetProp("skip");
        info->skip0 = skip == "0";
        info->skip1 = skip == "1";
        info->term = node->GetProp("term") == "1";
        if (info->kind == NodeKind::Reference) {
            info->rule = FindRule(node->Name);
            if (!info->rule) {
                grammar_->nodes.erase(node);
                throw Exception(SInvalidLanguage);
            }
        }
        shared = std::move(info);
    }
    return *nodes_.emplace(node, shared.get()).first->second;
}

String TscILParser::PositionAfterBlanks(Integer p)
{
    const Integer savedPosition = Scanner->GetPosition();
    const Integer savedPrevious = Scanner->GetPreviousPosition();
    Scanner->SetPosition(p);
    Scanner->SkipSpaces();
    const String pos = Scanner->GetXYPosition();
    Scanner->RestorePosition(savedPosition, savedPrevious);
    return pos;
}

Integer TscILParser::AfterBlanks(Integer p)
{
    const Integer savedPosition = Scanner->GetPosition();
    const Integer savedPrevious = Scanner->GetPreviousPosition();
    Scanner->SetPosition(p);
    Scanner->SkipSpaces();
    const Integer after = Scanner->GetPosition();
    Scanner->RestorePosition(savedPosition, savedPrevious);
    return after;
}

void TscILParser::RecordError(const String& message, Integer startPosition, bool terminal)
{
    if (!message.empty())
        errors_.push_back(ParseError{message, AfterBlanks(startPosition), terminal, false});
}

void TscILParser::DropErrors(size_t from, bool all)
{
    auto first = errors_.begin() + static_cast<std::ptrdiff_t>(from);
    errors_.erase(std::remove_if(first, errors_.end(),
                                 [this, all](const ParseError& e) {
                                     if (!all && !e.terminal)
                                         return false;
                                     softErrors_ -= e.soft ? 1 : 0;
                                     return true;
                                 }),
                  errors_.end());
}

void TscILParser::SoftenErrors(size_t from)
{
    for (size_t i = from; i < errors_.size(); ++i)
        if (!errors_[i].soft) {
            errors_[i].soft = true;
            ++softErrors_;
        }
}

void TscILParser::ReadPast(Integer tokenStart)
{
    if (softErrors_ == 0)
        return;
    errors_.erase(std::remove_if(errors_.begin(), errors_.end(),
                                 [this, tokenStart](const ParseError& e) {
                                     if (!e.soft || e.at > tokenStart)
                                         return false;
                                     --softErrors_;
                                     return true;
                                 }),
                  errors_.end());
}

// The error of a failed parse: that of a failed unit, else the first one recorded.
void TscILParser::ReportError()
{
    if (unitFailed_)
        return;   // errorText_ and errorPosition_ hold the unit's error
    if (errors_.empty())
        return;
    errorText_ = errors_.front().message;
    errorPosition_ = Scanner->GetXYPositionOf(errors_.front().at);
}

bool TscILParser::ProgramEndsOnAToken()
{
    TscXMLItem* node = FindRule("program");
    // A bound on the walk: a rule whose last element refers back to itself ends nowhere.
    for (Integer steps = 0; node && steps < 100; ++steps) {
        const NodeInfo& info = Info(node);
        if (info.kind == NodeKind::Reference) {
            node = info.rule;
            continue;
        }
        const bool token = info.kind >= NodeKind::Char && info.kind <= NodeKind::RptString;
        if (!token && info.kind != NodeKind::Rule && info.kind != NodeKind::Sequence)
            return false;   // a list, an alternative, an optional part or a line end
        if (node->Count() == 0)
            return token;
        node = node->GetItems(node->Count() - 1);   // what the node ends with
    }
    return false;
}

String TscILParser::StatementExpected() const
{
    const String message = ErrorMessage("err3");
    return message.empty() ? String("Statement expected") : message;
}

String TscILParser::ErrorMessage(const String& key) const
{
    const Integer p = Root->Find("parser");
    if (p < 0)
        return String();
    TscXMLItem* parser = Root->GetItems(p);
    const Integer e = parser->Find("errors");
    if (e < 0)
        return String();
    TscXMLItem* errors = parser->GetItems(e);
    const Integer m = errors->Find(key);
    return m >= 0 ? errors->GetItems(m)->GetProp("text") : String();
}

void TscILParser::Emit(const String& name, const String& text)
{
    output_.push_back("<" + name + " text=\"" + EscapeScriptXMLText(text) + "\" pos=\"" +
                      Scanner->GetXYPosition() + "\"/>");
}

void TscILParser::EmitGetCall(const String& text)
{
    const String pos = " pos=\"" + Scanner->GetXYPosition() + "\"";
    output_.push_back("<dsgn" + pos + ">");
    output_.push_back("<node text=\"Get\"" + pos + "/>");
    output_.push_back("<expr" + pos + ">");
    output_.push_back("<string text=\"" + EscapeScriptXMLText("'" + text + "'") + "\"" + pos + "/>");
    output_.push_back("</expr>");
    output_.push_back("</dsgn>");
}

bool TscILParser::InterpretChildren(TscXMLItem* node)
{
    for (Integer i = 0; i < node->Count(); ++i)
        if (!InterpretNode(node->GetItems(i), false))
            return false;
    return true;
}

bool TscILParser::InterpretSwitch(TscXMLItem* node, const NodeInfo& info)
{
    const Integer start = Scanner->GetPosition();
    for (Integer i = 0; i < node->Count(); ++i)
        if (InterpretNode(node->GetItems(i), false))
            return true;
    Scanner->SetPosition(start);
    if (info.kind == NodeKind::OptionalSwitch)
        return true;
    RecordError(info.message, start, info.term);
    return false;
}

bool TscILParser::InterpretLoop(TscXMLItem* node, const NodeInfo& info)
{
    const Integer start = Scanner->GetPosition();
    Integer attempts = 0;
    Integer noted = start;
    bool allMatched = false;
    // The errors noted from the start of the last attempt on; whether that attempt came
    // after a separator (and where the element before the separator ended), and whether
    // it failed after it had read something.
    size_t attemptErrors = errors_.size();
    bool afterSeparator = false;
    Integer beforeSeparator = start;
    bool brokeOff = false;
    for (;;) {
        ++attempts;
        const Integer attemptStart = Scanner->GetPosition();
        attemptErrors = errors_.size();
        allMatched = InterpretChildren(node);
        noted = Scanner->GetPosition();
        // A failed attempt that read nothing, and that no separator asked for, is where
        // the list ends: its errors only look ahead. An attempt after a separator had to
        // read an element; one that read a token (an operator) and then failed is an
        // element broken off, whose errors stand.
        brokeOff = !allMatched && noted != attemptStart;
        if (!allMatched && !brokeOff && !afterSeparator)
            SoftenErrors(attemptErrors);
        if (allMatched && !info.text.empty()) {
            Scanner->SkipSpaces();
            if (Scanner->GetChar() == info.text) {
                afterSeparator = true;
                beforeSeparator = noted;
                continue;
            }
            Scanner->SetPosition(noted);
            break;
        }
        if (!allMatched || Scanner->GetPosition() == attemptStart)
            break;
    }
    if (attempts >= 2) {
        // A separator with no element after it does not end the list, unless the list may
        // end on its separator (skip 1): the list ends before it, for what follows to
        // refuse, and what the attempt noted stands.
        if (!allMatched && afterSeparator && !info.skip1) {
            Scanner->SetPosition(beforeSeparator);
            return true;
        }
        Scanner->SetPosition(noted);
        // The list ended where an element was looked for and none began: what that look
        // noted goes (all of it, or its terminal errors). The errors of the elements read
        // and of one broken off stay.
        if (!allMatched && !brokeOff)
            DropErrors(attemptErrors, info.skip1);
        return true;
    }
    if (allMatched)
        return true;
    Scanner->SetPosition(start);
    if (info.kind == NodeKind::OptionalLoop)
        return true;
    RecordError(info.message, start, info.term);
    return false;
}

bool TscILParser::InterpretNode(TscXMLItem* node, bool ruleDefinition)
{
    // Once the bound is reached every node fails at once, so that unwinding does not try
    // the alternatives of every level again.
    if (tooDeep_)
        return false;
    const DepthGuard guard(depth_);
    if (depth_ > kMaxNodeDepth) {
        tooDeep_ = true;
        tooDeepPosition_ = PositionAfterBlanks(Scanner->GetPosition());
        return false;
    }
    const NodeInfo& info = Info(node);
    const Integer startPosition = Scanner->GetPosition();
    const size_t startIndex = output_.size();
    const NodeKind kind = ruleDefinition ? NodeKind::Rule : info.kind;

    bool matched = true;
    String token;
    bool tokenNode = true;
    switch (kind) {
    case NodeKind::Rule:
    case NodeKind::Sequence:
        tokenNode = false;
        break;
    case NodeKind::Char:
        if (!info.skip0)
            Scanner->SkipSpaces();
        token = Scanner->GetChar();
        break;
    case NodeKind::Keyword:
        token = Scanner->GetIdent();
        break;
    case NodeKind::Ident:
        token = Scanner->GetWord();
        break;
    case NodeKind::Number:
        token = Scanner->GetNumber();
        break;
    case NodeKind::String:
        token = Scanner->GetString();
        break;
    case NodeKind::RptString:
        token = Scanner->GetRptString();
        if (!token.empty())
            EmitGetCall(token);
        break;
    case NodeKind::Eol:
        tokenNode = false;
        matched = Scanner->GetEOL();
        break;
    case NodeKind::Switch:
    case NodeKind::OptionalSwitch:
        return InterpretSwitch(node, info);
    case NodeKind::Loop:
    case NodeKind::OptionalLoop:
        return InterpretLoop(node, info);
    case NodeKind::Optional:
        if (!InterpretChildren(node))
            Scanner->SetPosition(startPosition);
        return true;
    case NodeKind::Reference:
        tokenNode = false;
        matched = InterpretNode(info.rule, true);
        break;
    }

    if (tokenNode) {
        matched = !token.empty();
        if (matched && !info.text.empty())
            matched = Scanner->CaseSensitive ? token == info.text : SameText(token, info.text);
    }
    if (matched && kind != NodeKind::Rule && kind != NodeKind::Sequence && kind != NodeKind::Reference)
        ReadPast(Scanner->GetPreviousPosition());

    bool ok = matched;
    if (matched) {
        if (kind != NodeKind::Rule)
            CloseNode(info.node, startIndex, startPosition, true);
        if (!info.add.empty())
            Emit(info.add, info.hasAddText ? info.addText : token);
        ok = InterpretChildren(node);
    }
    if (!ok) {
        if (!matched)
            RecordError(info.message, startPosition, info.term);
        Scanner->SetPosition(startPosition);
    }
    if (kind == NodeKind::Rule)
        CloseNode(info.node, startIndex, startPosition, ok);
    return ok;
}

void TscILParser::CloseNode(const String& nodeName, size_t startIndex, Integer startPosition, bool matched)
{
    if (nodeName.empty())
        return;
    if (nodeName == "uses") {
        IncludeUnits(startIndex);
        return;
    }
    if (!matched) {
        output_.resize(startIndex);
        return;
    }
    String open = "<" + nodeName + " pos=\"" + PositionAfterBlanks(startPosition) + "\"";
    if (nodeName == "expr")
        open += " pos1=\"" + Scanner->GetXYPosition() + "\"";
    open += ">";
    output_.insert(output_.begin() + static_cast<std::ptrdiff_t>(startIndex), open);
    output_.push_back("</" + nodeName + ">");
}

// Replaces the file tokens of an include clause by the units' programs, taken from the
// last listed to the first: the units are read and built in the reverse order of the
// clause, so a unit may rely on the units listed after it.
void TscILParser::IncludeUnits(size_t startIndex)
{
    std::vector<String> files;
    for (size_t i = output_.size(); i > startIndex; --i) {
        const String value = LineText(output_[i - 1]);
        files.push_back(value.size() >= 2 ? value.substr(1, value.size() - 2) : String());
    }
    output_.resize(startIndex);
    for (const String& file : files)
        LoadUnit(file);
}

String TscILParser::ReadUnitFile(const String& fileName) const
{
    namespace fs = std::filesystem;
    String path = fileName;
    const TStringList* dirs = CompiledScript ? CompiledScript->GetIncludeDirs() : nullptr;
    const Integer count = dirs ? dirs->GetCount() : 0;
    for (Integer i = 0; i < count; ++i) {
        String dir = dirs->Get(i);
        if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
            dir += PathDelim;
        path = dir + fileName;
        if (FileExists(path))
            break;
        // Templates come from a system whose file names ignore case: a file whose name
        // differs only in case is taken too.
        const String folder = ExtractFilePath(path);
        const String name = ExtractFileName(path);
        std::error_code ec;
        const fs::path native = plat::NativePath(folder.empty() ? String(".") : folder);
        bool found = false;
        for (const auto& entry : fs::directory_iterator(native, ec)) {
            const String candidate = plat::FromNativePath(entry.path().filename().string());
            if (SameText(candidate, name) && FileExists(folder + candidate)) {
                path = folder + candidate;
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    TFileStream stream(path, fmOpenRead | fmShareDenyWrite);
    String text(static_cast<size_t>(stream.GetSize()), '\0');
    if (!text.empty())
        stream.ReadBuffer(text.data(), static_cast<Integer>(text.size()));
    return text;
}

void TscILParser::LoadUnit(const String& fileName)
{
    Integer index;
    if (IncludedUnits->Find(fileName, index))
        return;
    IncludedUnits->Add(fileName);

    String text;
    if (CompiledScript && CompiledScript->OnGetUnit)
        CompiledScript->OnGetUnit(CompiledScript, fileName, text);
    else
        text = ReadUnitFile(fileName);

    String unitIL;
    if (!text.empty()) {
        (*unitTexts_)[fileName] = text;
        TscILParser unit(CompiledScript);
        unit.unitTexts_ = unitTexts_;
        unit.CurrentUnit = fileName;
        unit.SelectLanguage(LanguageName);
        unit.IncludedUnits->Assign(*IncludedUnits);
        if (unit.MakeILScript(text)) {
            IncludedUnits->Assign(*unit.IncludedUnits);
            unitIL = unit.ILDoc->SaveToString().substr(String(kXMLHeader).size());
        } else {
            if (!unitFailed_) {
                unitFailed_ = true;
                errorText_ = unit.errorText_;
                errorPosition_ = unit.errorPosition_;
            }
            if (CompiledScript && CompiledScript->ErrorUnitName.empty())
                CompiledScript->ErrorUnitName = fileName;
        }
    }
    output_.push_back("<uses unit=\"" + EscapeScriptXMLText(fileName) + "\">");
    output_.push_back(unitIL);
    output_.push_back("</uses>");
}
