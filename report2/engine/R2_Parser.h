// The report expression language: TR2Parser compiles an expression ([Price] * 1.17,
// IF([Qty] > 0, 'yes', 'no'), COPY([Name], 1, 3)) into a postfix text in which every
// operator is one character, and evaluates postfix texts on a stack of Variants. Names
// and functions it does not know go to its owner through OnGetValue and OnFunctionCall.
// TR2Variables is the ordered list of named values that report variables, the
// process-wide variables and the dictionary are made of.
#pragma once

#include "platform/core/Variant.h"
#include "platform/rtti/Event.h"

#include <vector>

class TR2CustomReport;

// The parser's own failures: a call whose parentheses do not close (empty message, as
// report authors have always seen it), a call with too many arguments, an operator
// without its operands, a "[" that nothing closes, expressions nested too deep.
TALO_EXCEPTION(ER2ParserError, Exception, "");

// The argument slots of a function call: the arguments' source texts, the unused slots
// the empty text. A call takes at most R2MaxArguments arguments.
inline constexpr Integer R2ArgumentSlots = 11;
inline constexpr Integer R2MaxArguments = 10;
// How deep expressions may be evaluated inside each other (a call's arguments, a name's
// expression): far beyond any report's texts, well within the program's stack.
inline constexpr Integer R2MaxExpressionDepth = 256;

using TR2GetValueEvent = TEvent<void(const String& Name, Variant& Value)>;
using TR2FunctionCallEvent = TEvent<void(const String& Name, std::vector<Variant>& Params, bool& Handled,
                                         Variant& Result, Integer HighIndex)>;

class TR2Parser : public TObject {
    TALO_CLASS(TR2Parser, TObject)
public:
    explicit TR2Parser(TR2CustomReport* Report = nullptr) : report_(Report) {}

    // The postfix text of an expression; everything after a ";" is left out.
    String CompileToPostfix(const String& Expression);
    // The value of a postfix text; 0 for an empty one.
    Variant Evaluate(const String& Postfix);
    // Compiles and evaluates. Calls and names evaluate their parts as expressions of their
    // own: nested deeper than R2MaxExpressionDepth, ER2ParserError.
    Variant EvaluateExpression(const String& Expression);

    // The report that made the parser: the root of component paths for the functions.
    TR2CustomReport* GetReport() const { return report_; }

    // A name's value: plain names arrive upper-cased, bracketed names as written.
    TR2GetValueEvent OnGetValue;
    // A function the parser does not know: the upper-cased name and the argument slots.
    TR2FunctionCallEvent OnFunctionCall;

private:
    Variant NameValue(const String& Name);
    Variant CallFunction(const String& Name, std::vector<Variant>& Params);

    TR2CustomReport* report_;
    Integer depth_ = 0;   // expressions being evaluated inside each other
};

// Reads the argument list of a call whose "(" is just before position Start (1-based)
// of Text: the raw texts between the separating commas (depth and single quotes
// counted) go into R2ArgumentSlots slots, the rest empty; Finish becomes the position of
// the closing ")". ER2ParserError when the parentheses do not close or there are more
// than R2MaxArguments arguments.
std::vector<Variant> R2ReadArguments(const String& Text, Integer Start, Integer& Finish);

// Named values in the order they were added; names match without regard to case.
class TR2Variables : public TObject {
    TALO_CLASS(TR2Variables, TObject)
public:

    // Adds the name or overwrites its value; either way the value counts as an
    // expression from now on.
    void SetVariable(const String& Name, const Variant& Value);
    // Stores a value taken as it is from now on (nothing outside 0 .. Count - 1).
    void SetStoredValue(Integer Index, const Variant& Value);
    // Null for an unknown name.
    Variant GetVariable(const String& Name) const;
    // The integer 0 and the empty text outside 0 .. Count - 1.
    Variant ValueAt(Integer Index) const;
    String NameAt(Integer Index) const;
    bool IsExpressionAt(Integer Index) const;
    Integer IndexOf(const String& Name) const;
    Integer Count() const;
    // Nothing outside the range.
    void Delete(Integer Index);
    void Clear();

private:
    struct Entry {
        String Name;
        Variant Value;
        bool IsExpression = false;
    };
    std::vector<Entry> entries_;
};
