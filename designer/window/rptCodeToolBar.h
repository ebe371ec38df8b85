// The code page's tool bar (CodeTB, over the code window): the script language, opening
// and saving script files, and the debugger's commands: run, run to cursor, step, stop,
// evaluate and breakpoint. The buttons are enabled by the debugger's state: the language
// and Open only while no script runs, Stop while one runs, Evaluate while one is held.
#pragma once

#include "platform/core/Types.h"

class TComboBox;
class TLabel;
class TOpenDialog;
class TSaveDialog;
class TToolBar;
class TToolButton;
class TWinControl;
class TrptDesignerForm;

// Where the script dialogs start for a script language: the filter's place (1 Pascal,
// 2 C++, 3 JavaScript, 4 Basic, 5 all files) and the extension a name without one gets.
struct TrptScriptFileKind {
    Integer FilterIndex;
    String DefaultExt;
};
// Language compared ignoring case; any other language gets all files and no extension.
TrptScriptFileKind rptScriptFileKind(const String& Language);

class TrptCodeToolBar {
public:
    // The bar and the script dialogs are owned by Window; the bar sits at the top of Parent.
    TrptCodeToolBar(TrptDesignerForm* Window, TWinControl* Parent);

    // The report's language in LangCB; the code window's colouring and the script dialogs
    // follow it.
    void ShowLanguage();
    // Enables the controls for the debugger's state.
    void UpdateControls();
    // Evaluates in the report's script: the evaluate window, with the code window's
    // selected text as its expression.
    void Evaluate();

    TToolBar* CodeTB;
    TLabel* LangL;
    TComboBox* LangCB;
    TToolButton* OpenScriptB;
    TToolButton* SaveScriptB;
    TToolButton* RunScriptB;
    TToolButton* RunToCursorB;
    TToolButton* StepScriptB;
    TToolButton* StopScriptB;
    TToolButton* EvaluateB;
    TToolButton* BreakPointB;
    TOpenDialog* OpenScriptDialog;
    TSaveDialog* SaveScriptDialog;

private:
    TToolButton* NewButton(Integer HintId, Integer ImageIndex, void (TrptCodeToolBar::*Action)());
    void LanguageChange();
    void OpenScript();
    void SaveScript();
    void RunScript();
    void RunToCursor();
    void StepScript();
    void StopScript();
    void ToggleBreakPoint();

    TrptDesignerForm* window_;
};
