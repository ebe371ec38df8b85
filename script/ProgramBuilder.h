// The program builder: the second step of a compile. It walks the intermediate program
// and creates in the script everything that runs: variables, constants, procedures with
// their local scripts, statements, expressions and designators, resolving names and
// types and checking assignments and calls on the way. The first error raises an
// Exception; BuildPosition and UnitName say where it happened.
//
// The same builder binds a designator while the script runs (a chain that followed a
// Variant that was Null when the script was compiled).
//
// Internal to the script library.
#pragma once

#include "script/Designators.h"

#include <map>
#include <memory>
#include <vector>

class TscParser;
class TscStatement;
class TscXMLItem;

class TscProgramBuilder {
public:
    struct Settings {
        TscScript* Script = nullptr;   // the script being compiled
        TscBindingContext Context;
        // The grammar's type aliases; may be nullptr.
        const TscXMLItem* GrammarTypes = nullptr;
        // Texts of the main program ('' key) and of the included units, for the source
        // text of expressions; may be nullptr.
        const std::map<String, String>* Texts = nullptr;
        // Binding a chain while the script runs.
        bool Runtime = false;
    };

    explicit TscProgramBuilder(const Settings& settings);
    ~TscProgramBuilder();
    TscProgramBuilder(const TscProgramBuilder&) = delete;
    TscProgramBuilder& operator=(const TscProgramBuilder&) = delete;

    // Builds a program element (the root, a unit's program, a procedure's body) into
    // script: procedures are declared first, then everything is built in order.
    void BuildProgram(const TscXMLItem* element, TscScript* script);

    enum class DesignatorKind { Plain, New, Delete };
    std::unique_ptr<TscDesignator> BuildDesignator(const TscXMLItem* element, TscScript* script,
                                                   DesignatorKind kind);

    // Where the element being built is (line:column); its unit ('' for the main text).
    String BuildPosition;
    String UnitName;
    // The values a run-time binding depended on.
    std::vector<TscBindingCheck> Checks;

private:
    struct WithTarget {
        String Name;
        TscCustomVariable* Variable;
    };

    // Declarations.
    void DeclareProcedures(const TscXMLItem* element, TscScript* script);
    void DeclareProcedure(const TscXMLItem* element, TscScript* script);
    void BuildParameters(const TscXMLItem* element, TscProcVariable* proc);
    void BuildVariables(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildConstant(const TscXMLItem* element, TscScript* script);
    TscCustomVariable* CreateVariable(const TscXMLItem* element, Integer identIndex, const String& name,
                                      bool parameter, bool byRef, TscScript* script, TscStatement* list);
    Variant BuildArray(const TscXMLItem* element, TscVarType elementCode, const String& elementType,
                       TscScript* script, TscArrayHelper*& helper);
    TscTypeRecord ResolveType(const String& name, TscScript* script);
    TscCustomVariable* FindOrDeclareVariable(const String& name, TscScript* script);
    void CheckRedeclared(const String& name, const TscScript* script) const;

    // Statements.
    void BuildStatement(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildChildren(const TscXMLItem* element, TscScript* script, TscStatement* list);
    // A procedure's or function's body, into its local script.
    void BuildBody(const TscXMLItem* element, TscScript* script);
    void BuildAssignStatement(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildAssignment(const TscXMLItem* target, const String& modifier, const TscXMLItem* source,
                         const String& pos, TscScript* script, TscStatement* list);
    void BuildCall(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildDelete(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildCallOf(const TscXMLItem* element, TscScript* script, TscStatement* list, DesignatorKind kind);
    void BuildIf(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildCase(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildFor(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildVbFor(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildCppFor(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildWhile(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildRepeat(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildTry(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildWith(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildReturn(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildJump(const TscXMLItem* element, TscScript* script, TscStatement* list);
    void BuildUses(const TscXMLItem* element, TscScript* script);
    void BuildLoopBody(const TscXMLItem* element, TscScript* script, TscStatement* body);
    TscCustomVariable* LoopVariable(const TscXMLItem* ident, TscScript* script);
    // A bound or step of a for loop, checked against the loop variable.
    std::unique_ptr<TscExpression> BuildBound(const TscXMLItem* element, const TscCustomVariable* variable,
                                              TscScript* script);

    // Expressions.
    std::unique_ptr<TscExpression> BuildExpression(const TscXMLItem* element, TscScript* script);
    void AddExpressionItems(const TscXMLItem* element, TscExpression& expr, TscScript* script);
    std::unique_ptr<TscSetExpression> BuildSet(const TscXMLItem* element, TscScript* script);
    Variant EvaluateConstant(const TscXMLItem* element, TscScript* script);
    String SourceTextOf(const TscXMLItem* element);
    void CheckAssignable(const TscCustomVariable* target, const TscCustomVariable* source, const TscScript* script);
    void CheckCompatible(const TscCustomVariable* target, const TscCustomVariable* source, const TscScript* script);

    // Designators.
    bool ResolveFirst(TscDesignator& d, const TscXMLItem* element, const TscXMLItem* node, TscScript* script,
                      DesignatorKind kind);
    // How a name after the first one resolved: to an item, to nothing yet (the chain is
    // bound at run time), or to an automation object (the rest are calls by name).
    enum class Resolution { Resolved, Deferred, Automation };
    Resolution ResolveNext(TscDesignator& d, const TscXMLItem* element, const TscXMLItem* node, TscScript* script);
    void BuildAutomationCalls(TscDesignator& d, const TscXMLItem* element, Integer from, TscScript* script);
    Variant InspectValue(TscDesignator& d, TscCustomVariable* item, TscScript* script);
    void Defer(TscDesignator& d, const TscXMLItem& source);
    std::unique_ptr<TscDesignator> Specialize(std::unique_ptr<TscDesignator> d, TscScript* script);
    void CheckArguments(TscDesignatorItem* item, TscScript* script);

    Settings settings_;
    const TscXMLItem* programElement_ = nullptr;
    std::vector<WithTarget> withStack_;
    Integer loopDepth_ = 0;
    Integer caseDepth_ = 0;
    // Line tables of the texts, for the source text of expressions.
    std::map<String, std::unique_ptr<TscParser>> lineTables_;
};

// "Incompatible types: 'A', 'B'".
String IncompatibleTypesText(const TscCustomVariable* target, const TscCustomVariable* source);
