// Script units and programs. TPasInterpreterUnit reads "unit" sources (uses, const, var,
// type and routine declarations), registers what they declare in the component's own
// adapter, loads used units through OnGetUnitSource, runs a unit's routine "main" and
// lets native code call script routines by name. TPasInterpreterProgram is what a host
// owns: the script text in Pas, the host hooks, and "program" sources.
//
// A host creates a program, assigns OnGetValue / OnSetValue for the names the script and
// the registered script units do not know, puts the text into Pas and calls Run; failures
// come as EPasInterpreterError (code, located message, position), or as the exception a
// native routine raised. The component stays usable: the next Run starts afresh.
#pragma once

#include "interp/Function.h"
#include "platform/core/StringList.h"

// Supplies the source of a used unit; Done (false on entry) tells whether it did.
using TPasInterpreterGetUnitSource = TEvent<void(const String& UnitName, String& Source, bool& Done)>;

class TPasInterpreterUnit : public TPasInterpreterFunction {
    TALO_CLASS(TPasInterpreterUnit, TPasInterpreterFunction)
public:
    explicit TPasInterpreterUnit(TComponent* AOwner = nullptr);

    // By the first token of the source: "begin" or "var" runs it as one routine body;
    // "procedure" or "function" declares that routine; "unit" reads the unit and runs
    // its routine "main" (error 55 without one); anything else is an expression.
    void Run() override;
    // Reads the source as a unit (error 103 unless it is one) without running anything.
    void Compile();

    // Names nothing else knows may be script routines (qualified with a unit name, or
    // of the running unit and then of any unit), or the names of source units.
    bool GetValue(const String& Identifier, Variant& Value, TPasInterpreterArgs& Args) override;
    // Compiles the source first when no run has read it; error 104 for an unknown routine.
    void CallScriptFunctionIn(TObject* Instance, const String& UnitName, const String& FunName,
                              TPasInterpreterArgs* Args, const std::vector<Variant>& Params,
                              Variant& Result) override;

    TPasInterpreterGetUnitSource OnGetUnitSource;

protected:
    void PrepareRun() override;
    // Asks OnGetUnitSource for a used unit; false when it did not supply it.
    virtual bool GetUnitSource(const String& UnitName, String& Source);
    // Runs the source whose first token is current, as Run describes.
    void RunUnitSource();
    // The declarations of a unit or a program, one at the current token.
    void ReadFunction();
    void ReadUses(std::vector<String>& UsesList);
    void ReadTypeDeclaration();
    // Registers a unit-level "var" or "const" entry.
    TPasDeclareProc UnitDeclaration();

    // 0: no section seen, 1: inside "interface", 2: inside "implementation".
    Byte UnitSection = 0;

private:
    void ReadUnit();
    void ReadParameters(const String& Routine, std::vector<Word>& Types, std::vector<String>& Names);
    void ReadExternal(const String& Routine, const std::vector<Word>& Types, Word ResultType);
    void ReadClass(const String& Name);
    void ReadRecord(const String& Name);
    void LoadSourceUnit(const String& Name);
    void ExecFunction(const TPasInterpreterFunDesc& FunDesc, TPasInterpreterArgs& Caller);
};

class TPasInterpreterProgram;

// The program's text: every change hands the whole text to the program.
class TPasInterpreterProgramStrings : public TStringList {
    TALO_CLASS(TPasInterpreterProgramStrings, TStringList)
public:
    explicit TPasInterpreterProgramStrings(TPasInterpreterProgram* Program = nullptr) : program_(Program) {}

protected:
    void Changed() override;

private:
    TPasInterpreterProgram* program_;
};

class TPasInterpreterProgram : public TPasInterpreterUnit {
    TALO_CLASS(TPasInterpreterProgram, TPasInterpreterUnit)
public:
    explicit TPasInterpreterProgram(TComponent* AOwner = nullptr);
    ~TPasInterpreterProgram() override;

    // The script text (the source always equals it); assigning copies the lines.
    TStrings* GetPas() const { return pas_.get(); }
    void SetPas(TStrings* Value);

    // A source whose first token is "program" runs as a program: its declarations, then
    // its main block "begin" ... "end." (text after the "." is ignored; "exit" ends the
    // program). Any other source runs as TPasInterpreterUnit::Run says.
    void Run() override;

    // Called with the program before every statement and at every ";".
    TNotifyEvent OnStatement;

protected:
    void DoOnStatement() override;

private:
    void RunMainBlock(const std::vector<String>& UsesList);

    std::unique_ptr<TPasInterpreterProgramStrings> pas_;
};

// Publishes the program's properties and events and names the interpreter's event types
// (done once, at the library's start-up).
void PublishPasInterpreterProgram();
