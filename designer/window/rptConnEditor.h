// The connections dialog: the named database connections of the machine and of the user
// in one list, with buttons to add, change, delete and try them. The list is read from
// the registry each time the dialog is shown and written back when it is closed with its
// Close button (or Esc); the window's close box throws the changes away. What could not
// be written is shown to the user, and the registry keeps what it had for it.
#pragma once

#include "designer/window/rptConnections.h"
#include "platform/ui/Forms.h"

#include <functional>
#include <vector>

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TListView;
class TRadioButton;
class TrptDesignerForm;
class TrptReport;

// One connection entered or changed: its name, its connection string and its kind.
class TrptConnectionItemEdit : public TForm {
    TALO_CLASS(TrptConnectionItemEdit, TForm)
public:
    // Report: the report whose OnConnectionStringEdit edits the string (nil: none).
    TrptConnectionItemEdit(TComponent* AOwner, TrptReport* Report);

    void SetConnection(const TrptConnection& Value);
    TrptConnection GetConnection() const;
    // Why the entered connection cannot be taken (empty: it can); OK is refused with
    // that text while it answers one.
    std::function<String(const TrptConnection&)> Check;

    TLabel* NameL;
    TEdit* NameE;
    TLabel* ConnL;
    TEdit* ConnE;
    TButton* ConnB;
    TGroupBox* TypeGB;
    TRadioButton* SystemRB;
    TRadioButton* UserRB;
    TButton* OkB;
    TButton* CancelB;

private:
    // The report's connection string editor, when it has one, edits the string shown.
    void ConnBClick(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    TrptReport* report_;
};

class TrptConnEditorForm : public TForm {
    TALO_CLASS(TrptConnEditorForm, TForm)
public:
    // Store: where the connections are read from and written to.
    TrptConnEditorForm(TComponent* AOwner, TrptReport* Report, const TrptConnectionStore& Store = TrptConnectionStore());

    // The rows as the dialog shows them.
    const std::vector<TrptConnection>& GetRows() const { return rows_; }

    TListView* ConnLV;
    TButton* NewB;
    TButton* EditB;
    TButton* DeleteB;
    TButton* TestB;
    TButton* OKB;

protected:
    void DoShow() override;
    void DoHide() override;

private:
    // The list shows rows_, with row Selected selected (-1: none).
    void FillList(Integer Selected);
    // The item dialog for row Index (-1: a new row); true when it was closed with OK.
    bool EditRow(Integer Index);
    void NewBClick(TObject* Sender);
    void EditBClick(TObject* Sender);
    void DeleteBClick(TObject* Sender);
    void TestBClick(TObject* Sender);
    void OKBClick(TObject* Sender);

    TrptReport* report_;
    TrptConnectionStore store_;
    std::vector<TrptConnection> rows_;
};

// The designer window's Connections command: the connections dialog, without owner,
// for the window's report.
void rptConnectionsCommand(TrptDesignerForm* Window);
