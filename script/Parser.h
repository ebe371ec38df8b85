// TscILParser: the first step of a compile. It selects a language's grammar document,
// configures the tokenizer from it, walks the grammar over the source text and writes
// the intermediate program: an XML document whose elements name the declarations,
// statements and expression pieces of the script in language-neutral form. Included
// units are parsed by nested parsers of the same language and spliced in, from the last
// one the include clause lists to the first.
//
// Parse errors are not exceptions: when the text does not read as a program, the first
// error recorded reaches the script's ErrorText and ErrorPosition; ErrorUnitName names a
// failing unit, whose error wins. An error recorded while the program matched fails it
// too (an operator without its operand), except where a list without a separator simply
// ended and the parser read on past that place; a list does not end on its separator
// unless its grammar lets it (skip 1). Text after a program that ends on a token of its
// own (PascalScript's final point) is not examined. A grammar that refers to a missing
// rule or ranks an operator it does not know raises Exception(SInvalidLanguage); an unknown
// language raises Exception(SLangNotFound); an include file that cannot be read raises
// the platform's file error. A text nested deeper than the parser's bound fails with
// SNestedTooDeeply.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class TStringList;
struct TscLanguageRules;
class TscParser;
class TscScript;
class TscXMLDocument;
class TscXMLItem;

class TscILParser : public TObject {
    TALO_CLASS(TscILParser, TObject)
public:
    explicit TscILParser(TscScript* script);
    ~TscILParser() override;

    // Loads the language's grammar and configures the tokenizer from it.
    void SelectLanguage(const String& name);
    // Parses text into ILDoc; true on success. The error message and position (empty on
    // success) are stored into the script in every case.
    bool MakeILScript(const String& text);
    // Builds the program of ILDoc into the script. A failure does not raise: the
    // script's ErrorText, ErrorPosition and ErrorUnitName describe it; what was built
    // before it stays in the script.
    void MakeScript();
    // The texts of the units included so far, by unit name.
    const std::map<String, String>& UnitTexts() const { return *unitTexts_; }

    TscXMLDocument* GetILDoc() const { return ILDoc.get(); }
    const TscXMLDocument* GetGrammarDoc() const { return GrammarDoc.get(); }
    TscParser* GetScanner() const { return Scanner.get(); }

    // A language's grammar as the parsers of that language share it.
    struct Grammar;

    TscScript* CompiledScript;
    // The grammar's document, shared by every parser of the same grammar, never changed.
    std::shared_ptr<const TscXMLDocument> GrammarDoc;
    TscXMLItem* Root = nullptr;
    std::unique_ptr<TscXMLDocument> ILDoc;
    std::unique_ptr<TscParser> Scanner;
    String LanguageName;
    // False when the grammar lets scripts use undeclared variables.
    bool DeclarationsRequired = true;
    // What the grammar says of the way programs run (operator precedence, the case
    // statement's break), read once per grammar.
    std::shared_ptr<const TscLanguageRules> Rules;
    // Units included so far (ignoring case); passed down to and back from unit parsers.
    std::unique_ptr<TStringList> IncludedUnits;
    // The unit this parser works on; empty for the script's own text.
    String CurrentUnit;
    // Lets MakeILScript take the reading of a text this grammar has read before, with the
    // scanner as SelectLanguage set it up: a text that includes no unit and switches no
    // language reads the same every time. Set by a script's Compile, which leaves the
    // scanner alone.
    bool ReuseReadings = false;

private:
    struct NodeInfo;
    const NodeInfo& Info(TscXMLItem* node);
    TscXMLItem* FindRule(const String& name) const;
    bool InterpretNode(TscXMLItem* node, bool ruleDefinition);
    bool InterpretChildren(TscXMLItem* node);
    bool InterpretSwitch(TscXMLItem* node, const NodeInfo& info);
    bool InterpretLoop(TscXMLItem* node, const NodeInfo& info);
    void CloseNode(const String& nodeName, size_t startIndex, Integer startPosition, bool matched);
    // Notes an error met at startPosition (after blanks); '' notes nothing.
    void RecordError(const String& message, Integer startPosition, bool terminal);
    // Forgets the errors noted since index from: all of them, or the terminal ones.
    void DropErrors(size_t from, bool all);
    // Makes the errors noted since index from look-ahead errors (see ParseError::soft).
    void SoftenErrors(size_t from);
    // A token starting at tokenStart was read: look-ahead errors up to there are void.
    void ReadPast(Integer tokenStart);
    // Whether the program rule ends on a token of its own rather than on a list.
    bool ProgramEndsOnAToken();
    // Fills errorText_ and errorPosition_ for a parse that failed.
    void ReportError();
    String ErrorMessage(const String& key) const;
    String StatementExpected() const;
    Integer AfterBlanks(Integer p);
    void EmitGetCall(const String& text);
    void Emit(const String& name, const String& text);
    // "line:column" of the first character at or after p that is no blank or comment.
    String PositionAfterBlanks(Integer p);
    void IncludeUnits(size_t startIndex);
    void LoadUnit(const String& fileName);
    String ReadUnitFile(const String& fileName) const;
    bool Parse(const String& text);
    // Fills ILDoc from the program's IL text and the grammar's types.
    void LoadIL(const String& il);
    // Skips blanks, comments and line ends; true when nothing else is left.
    bool AtEnd();

    struct ParseError {
        String message;
        Integer at;        // text index, after blanks and comments
        bool terminal;
        // Met in a loop attempt that failed without a separator before it: where a list
        // ended (an empty parameter list, a point that starts a range rather than a
        // member). It does not fail a program that reads, and is forgotten once a token
        // is read at or past it; a failed parse still reports it when it came first.
        bool soft;
    };
    std::vector<String> output_;
    // Errors met so far, in order; the first one is reported when the parse fails.
    std::vector<ParseError> errors_;
    Integer softErrors_ = 0;
    String errorText_;
    String errorPosition_;
    // An included unit did not parse: errorText_ and errorPosition_ hold its error.
    bool unitFailed_ = false;
    // Grammar nodes being interpreted, one inside the other; beyond a bound the text is
    // refused (SNestedTooDeeply) before the recursion exhausts the stack.
    Integer depth_ = 0;
    bool tooDeep_ = false;
    String tooDeepPosition_;
    std::shared_ptr<Grammar> grammar_;
    // Whether SelectLanguage let identifiers take the characters 128-255.
    bool extendedIdentChars_ = false;
    // The nodes met so far, in the grammar's shared table.
    std::unordered_map<const TscXMLItem*, const NodeInfo*> nodes_;
    // Shared with the parsers of included units.
    std::shared_ptr<std::map<String, String>> unitTexts_;
};
