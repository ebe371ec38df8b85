#include "designer/tools/rptSynHighlighter.h"

#include "platform/core/CodePage.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "script/Languages.h"
#include "script/ScriptXML.h"
#include "script/Tokenizer.h"

#include <algorithm>

namespace {

const char kSqlKeywords[] =
    "active,after,all,alter,and,any,as,asc,ascending,at,auto,base_name,before,begin,between,by,cache,call,"
    "cast,check,column,commit,committed,computed,conditional,constraint,containing,count,create,current,"
    "cursor,database,debug,declare,default,delete,desc,descending,distinct,do,domain,drop,else,end,"
    "entry_point,escape,exception,execute,exists,exit,external,extract,filter,for,foreign,from,full,"
    "function,generator,grant,group,having,if,in,inactive,index,inner,insert,into,is,isolation,join,key,"
    "left,level,like,merge,names,no,not,null,of,on,only,or,order,outer,parameter,password,plan,position,"
    "primary,privileges,procedure,protected,read,retain,returns,revoke,right,rollback,schema,select,set,"
    "shadow,shared,snapshot,some,suspend,table,then,to,transaction,trigger,uncommitted,union,unique,"
    "update,user,using,values,view,wait,when,where,while,with,work";

bool IsRegisteredLanguage(const String& Name)
{
    TStringList names;
    GetScriptLanguageNames(&names);
    for (Integer i = 0; i < names.GetCount(); ++i)
        if (SameText(names[i], Name))
            return true;
    return false;
}

// The tokenizer as the editor runs it: blanks are its own tokens, lines are not counted.
void PrepareForEditor(TscParser& Parser)
{
    Parser.SkipBlanks = false;
    Parser.TrackLines = false;
}

// A fresh tokenizer's rules: a language chosen after another one inherits nothing from
// it (C++Script after BasicScript would otherwise keep "rem" as a line comment).
void ResetRules(TscParser& Parser)
{
    Parser.Clear();
    Parser.CaseSensitive = false;
    Parser.CommentLine2.clear();
    PrepareForEditor(Parser);
}

void ApplyGrammar(TscParser& Parser, const String& Grammar)
{
    TscXMLDocument doc;
    doc.LoadFromString(Grammar);
    const Integer parserIndex = doc.GetRoot()->Find("parser");
    if (parserIndex < 0)
        return;
    TscXMLItem* parser = doc.GetRoot()->GetItems(parserIndex);
    for (Integer i = 0; i < parser->Count(); ++i) {
        TscXMLItem* rule = parser->GetItems(i);
        const String key = LowerCase(rule->GetName());
        if (key == "keywords") {
            for (Integer k = 0; k < rule->Count(); ++k)
                Parser.GetKeywords()->Add(rule->GetItems(k)->GetName());
            continue;
        }
        const String value = rule->GetProp("text");
        if (key == "identchars") {
            for (char c : value)
                Parser.AddIdentifierChars(static_cast<Byte>(c), static_cast<Byte>(c));
        } else if (key == "commentline1") {
            Parser.CommentLine1 = value;
        } else if (key == "commentline2") {
            Parser.CommentLine2 = value;
        } else if (key == "commentblock1") {
            Parser.SetCommentBlock1(value);
        } else if (key == "commentblock2") {
            Parser.SetCommentBlock2(value);
        } else if (key == "stringquotes") {
            Parser.StringQuotes = value;
        } else if (key == "hexsequence") {
            Parser.HexSequence = value;
        }
    }
}

} // namespace

TrptSyntaxHighlighter::TrptSyntaxHighlighter() : parser_(std::make_unique<TscParser>())
{
    PrepareForEditor(*parser_);
}

TrptSyntaxHighlighter::~TrptSyntaxHighlighter() = default;

void TrptSyntaxHighlighter::SetSyntax(const String& Name)
{
    syntax_ = Name;
    parser_->GetKeywords()->Clear();
    if (SameText(Name, "SQL")) {
        ResetRules(*parser_);
        parser_->GetKeywords()->SetCommaText(kSqlKeywords);
        parser_->CommentLine1 = "--";
        parser_->SetCommentBlock1("/*,*/");
        parser_->SetCommentBlock2("");
        parser_->StringQuotes.assign(1, '"');
        parser_->HexSequence = "0x";
    } else if (IsRegisteredLanguage(Name)) {
        ResetRules(*parser_);
        ApplyGrammar(*parser_, GetScriptLanguageGrammar(Name));
    }
    Invalidate(1);
}

void TrptSyntaxHighlighter::Invalidate(Integer Line)
{
    const Integer keep = std::max<Integer>(Line - 1, 1) - 1;
    if (keep < ParsedLines())
        codes_.resize(static_cast<size_t>(std::max<Integer>(keep, 0)));
}

Byte TrptSyntaxHighlighter::CodeAt(Integer X, Integer Y) const
{
    if (Y < 1 || Y > ParsedLines() || X < 1)
        return caText;
    const String& line = codes_[static_cast<size_t>(Y - 1)];
    if (X > static_cast<Integer>(line.size()))
        return caText;
    const Byte code = static_cast<Byte>(line[static_cast<size_t>(X - 1)]);
    return code == 0 ? caText : code;
}

void TrptSyntaxHighlighter::Update(const TStrings& Lines, Integer UpTo)
{
    UpTo = std::min(UpTo, Lines.GetCount());
    const Integer known = ParsedLines();
    if (known >= UpTo)
        return;
    updating_ = true;
    for (Integer y = known + 1; y <= UpTo; ++y)
        codes_.emplace_back(Lines.Get(y - 1).size(), '\0');

    // Restart at the last run of plain-text characters already classed: the tokenizer was
    // between tokens there, so reading on from it classes what follows as a reading from
    // the start would.
    Integer line = 1, column = 1;
    for (Integer y = known; y >= 1; --y) {
        const String& codes = codes_[static_cast<size_t>(y - 1)];
        Integer x = static_cast<Integer>(codes.size());
        while (x >= 1 && codes[static_cast<size_t>(x - 1)] != caText)
            --x;
        if (x < 1)
            continue;
        while (x > 1 && codes[static_cast<size_t>(x - 2)] == caText)
            --x;
        line = y;
        column = x;
        break;
    }
    Classify(Lines, line, column, UpTo);
    updating_ = false;
}

// Reads the text of lines FirstLine..LastLine (joined by CR LF) from FirstColumn of the
// first one and gives every character not classed yet the class of the token it belongs
// to. A block comment that goes on after the last line is classed as far as that line.
void TrptSyntaxHighlighter::Classify(const TStrings& Lines, Integer FirstLine, Integer FirstColumn,
                                     Integer LastLine)
{
    String text;
    std::vector<Integer> starts;   // index in text (0-based) of each line's first byte
    for (Integer y = FirstLine; y <= LastLine; ++y) {
        if (y > FirstLine)
            text += "\r\n";
        starts.push_back(static_cast<Integer>(text.size()));
        text += Lines.Get(y - 1);
    }
    auto mark = [&](Integer From, Integer To, Byte Code) {
        // From, To: 1-based text positions, To excluded.
        auto it = std::upper_bound(starts.begin(), starts.end(), From - 1);
        Integer index = static_cast<Integer>(it - starts.begin()) - 1;
        for (Integer p = From; p < To; ++p) {
            while (index + 1 < static_cast<Integer>(starts.size()) && p - 1 >= starts[static_cast<size_t>(index + 1)])
                ++index;
            const Integer x = p - 1 - starts[static_cast<size_t>(index)];
            String& codes = codes_[static_cast<size_t>(FirstLine + index - 1)];
            if (x < static_cast<Integer>(codes.size()) && codes[static_cast<size_t>(x)] == 0)
                codes[static_cast<size_t>(x)] = static_cast<char>(Code);
        }
    };

    TscParser& parser = *parser_;
    parser.SetText(text);
    parser.SetPosition(FirstColumn);
    const Integer size = parser.GetSize();
    while (parser.GetPosition() <= size) {
        const Integer blanks = parser.GetPosition();
        parser.SkipSpaces();
        mark(blanks, parser.GetPosition(), caComment);
        const Integer start = parser.GetPosition();
        if (start > size)
            break;
        Byte code;
        if (const String ident = parser.GetIdent(); !ident.empty()) {
            code = parser.IsKeyword(ident) ? caKeyword : caText;
        } else if (!parser.GetNumber().empty()) {
            code = caNumber;
        } else if (!parser.GetString().empty()) {
            code = caString;
        } else {
            // Anything else is stepped over a whole character at a time, so that the
            // second byte of a double-byte character never starts a comment or a string.
            const Byte b = static_cast<Byte>(text[static_cast<size_t>(start - 1)]);
            parser.SetPosition(start + (IsDBCSLeadByte(b) && start < size ? 2 : 1));
            code = caText;
        }
        mark(start, parser.GetPosition(), code);
    }
}
