// The lookup dialog: a list of records over a statement, a search field that runs a
// second statement with the typed text, and a panel with the photo of the article on the
// current record. The caller gives the headings and statements before showing it; with
// single selection Enter or a double click on a record chooses it: its fields go into
// RecordBuffer and the dialog answers 1. Esc and the close icon answer 2, and so does a
// choice without a record, which must not pass for an empty one.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TADOQuery;
class TDataSource;
class TgdDBGrid;
class TImage;
class TUiBitBtn;
class TUiEdit;
class TUiGlyphStatus;
class TUiLabel;
class TUiPanel;
class TUiStatusBar;

class TFormOfViewProp : public TForm {
    TALO_CLASS(TFormOfViewProp, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfViewProp(TComponent* AOwner);

    // ---- given by the caller
    // Column headings of the list, "|"-separated ("F" hides a column).
    String HeadingList;
    // The statement listed at opening (nothing when blank).
    String FirstSQL;
    // The search statement: a format text whose ParamCount "%s" places take the typed
    // text; with any count other than 1 to 5 a search lists FirstSQL again.
    String SearchSQL;
    Integer ParamCount = 0;
    // 1: one record can be chosen; anything else: several rows can be marked, none chosen.
    Integer SelectMode = 1;

    TUiLabel* FormTitle;              // "Buscar"
    TImage* Image4;                   // close icon
    TUiEdit* UiEdit13;                // search text
    TUiBitBtn* UiBitBtn4;             // search
    TUiBitBtn* UiBitBtn1;             // "F9-POTO"
    TgdDBGrid* gdDBGrid1;
    TADOQuery* ADOQuery1;
    TDataSource* DataSource1;
    TUiStatusBar* UiStatusBar1;
    TUiGlyphStatus* UiGlyphStatus1;   // "Record：" + count
    TUiPanel* UiPanel2;               // photo panel, hidden at start
    TImage* Image5;                   // the photo
    TADOQuery* PhotoQuery;

    void FormShow(TObject* Sender);
    void UiBitBtn4Click(TObject* Sender);
    void UiEdit13KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdDBGrid1DblClick(TObject* Sender);
    void gdDBGrid1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdDBGrid1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void UiBitBtn1Click(TObject* Sender);
    void Image4Click(TObject* Sender);

    // The photo of the current record's article in the photo panel, which is shown.
    void ShowPhoto();
    void HidePhoto();
    bool PhotoShown() const;
    // The statement a search runs for the typed text.
    String SearchStatement(const String& text) const;

private:
    // The result list, made in the grid's own source.
    void CreateResultGrid(TWinControl* parent);
    // Lists the statement; one that fails is said with the database's error (the list left
    // empty) and ends the caller silently (EAbort).
    void List(const String& sql);
    void Choose();
};
