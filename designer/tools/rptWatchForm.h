// The designer's watch list: a tool window listing watch expressions with their values
// while the report's script is stopped at a line ("not accessible" otherwise), with
// buttons to add, delete and edit them. It cannot be closed by its close button; the
// designer shows and hides it.
#pragma once

#include "designer/tools/rptWatchList.h"
#include "platform/ui/Forms.h"

class TListBox;
class TToolBar;
class TToolButton;

class TrptWatchForm : public TForm {
    TALO_CLASS(TrptWatchForm, TForm)
public:
    explicit TrptWatchForm(TComponent* AOwner);

    // The script the watches are evaluated in, and whether it runs (set by the designer
    // around a run).
    void SetScript(TscScript* Value) { watches_.Script = Value; }
    void SetScriptRunning(bool Value) { watches_.ScriptRunning = Value; }
    // The watch expressions in the order entered (the designer keeps them in its settings).
    TStringList* GetWatches() const { return watches_.GetWatches(); }
    // Lists every watch with its value again.
    void UpdateWatches();
    String CalcWatch(const String& Expression) const { return watches_.CalcWatch(Expression); }

    TToolBar* ToolBar1 = nullptr;
    TToolButton* AddB = nullptr;
    TToolButton* DeleteB = nullptr;
    TToolButton* EditB = nullptr;
    TListBox* WatchLB = nullptr;

private:
    // Asks for an expression in the evaluate window; false when cancelled.
    bool AskExpression(String& Expression);
    void AddClick(TObject* Sender);
    void DeleteClick(TObject* Sender);
    void EditClick(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    TrptWatchList watches_;
};
