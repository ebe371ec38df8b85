// The customer list: the customers of the till's customer table in a data-aware grid.
// As a picker (menu bar hidden, filter bar shown) Enter chooses the current customer and
// its fields come back in RecordBuffer in the order of the list statement (slot 0 the
// id, 1 the code, 2 the name …); as a maintenance form its menu bar adds, edits and
// deletes customers through the customer editor.
//
// Built in two sources: UnitOfCustomList.cpp (panels, menu, filter, status bar and the
// menu's actions) and CustomListGrid.cpp (the grid and the list it shows).
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TUiPanel;
class TUiLabel;
class TUiEdit;
class TUiBitBtn;
class TUiStatusBar;
class TUiGlyphStatus;
class TImage;
class TgdDBGrid;
class TADOQuery;
class TDataSource;

class TFormOfCustomList : public TForm {
    TALO_CLASS(TFormOfCustomList, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfCustomList(TComponent* AOwner);

    // The headings of the list's columns ("F" hides the id and the two flags).
    static const char* const Headings;

    TUiPanel* TitlePanel;
    TUiLabel* FormTitle;
    TImage* Image4;                    // close picture
    TUiPanel* MenuBar;
    TUiBitBtn* NewButton;              // tag 1
    TUiBitBtn* EditButton;             // tag 2
    TUiBitBtn* DeleteButton;           // tag 3
    TUiBitBtn* ExitButton;             // tag 4
    TUiPanel* UiPanel2;                // filter bar, shown when picking
    TUiEdit* UiEdit13;                 // filter text
    TgdDBGrid* gdDBGrid1;
    TUiStatusBar* UiStatusBar1;
    TUiGlyphStatus* UiGlyphStatus1;    // record count
    TUiGlyphStatus* UiGlyphStatus2;
    TADOQuery* ADOQuery1;
    TDataSource* DataSource1;

    // Picker use: menu bar hidden, filter bar shown.
    void SetPickerMode();

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Image4Click(TObject* Sender);
    void MenuButtonClick(TObject* Sender);
    void UiEdit13KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdDBGrid1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // Opens the list with the statement, dresses its columns, counts it in the status bar.
    void LoadList(const String& sql);
    // Picker: the selected customer into RecordBuffer, or with none selected an empty
    // buffer (no customer); result 1 either way.
    void ChooseCurrent();
    void AddCustomers();
    void EditCurrent();
    void DeleteCurrent();

private:
    void CreateGrid(TWinControl* parent);
    void FocusList();
    // Makes the first selected customer current; false when none is selected.
    bool SelectCustomer();
    // False (the cashier told) when no customer is selected.
    bool HasCurrent();
    bool picking_ = false;
};
