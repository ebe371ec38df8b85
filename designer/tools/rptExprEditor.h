// The "Expression Editor" window: an expression memo under an embedded data tree whose
// items are dropped or double-clicked into the memo. The window keeps its place in the
// report's settings, and the data tree its tab and scroll position while the program runs.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TLabel;
class TMemo;
class TPanel;
class TSplitter;
class TrptDataTreeForm;
class TrptReport;

class TrptExprEditorForm : public TForm {
    TALO_CLASS(TrptExprEditorForm, TForm)
public:
    TrptExprEditorForm(TComponent* AOwner, TrptReport* Report);

    TPanel* Panel = nullptr;
    TPanel* ExprPn = nullptr;
    TLabel* ExprL = nullptr;
    TSplitter* Splitter = nullptr;
    TMemo* ExprMemo = nullptr;
    TPanel* ButtonsPn = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;
    TrptDataTreeForm* DataTree = nullptr;

    // Replaces the memo's selection (or inserts at the caret) and focuses the memo.
    void InsertText(const String& Text);

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormResize(TObject* Sender);
    void DataTreeDblClick(TObject* Sender);
    void MemoDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
    void MemoDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
    bool IsDataTreeControl(TObject* Control) const;

    TrptReport* report_;
};

// Lets the user compose an expression starting from Expr in an expression editor owned by
// Owner: the memo's text after OK, an empty text after Cancel.
String EditExpressionText(TComponent* Owner, TrptReport* Report, const String& Expr);
