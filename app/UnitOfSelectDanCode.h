// The document picker: today's documents of this terminal in one state (completed or
// held) in a data-aware grid, the lines of the document under the cursor in a plain grid
// below it, a search field that narrows the list to numbers containing the typed text.
// Enter on the list chooses the current document, Esc or the close icon cancels.
//
// The form is built in two sources: UnitOfSelectDanCode.cpp makes the panels, fields and
// labels, SelectDanCodeGrids.cpp the grids and everything that reads them (the panel and
// grid headers cannot share one translation unit).
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <cstdint>

class TUiPanel;
class TUiSizePanel;
class TUiLabel;
class TUiEdit;
class TImage;
class TgdDBGrid;
class TgdGrid;
class TADOQuery;
class TDataSource;
class TField;
enum TgdSelectType : uint8_t;

class TFormOfSelectDanCode : public TForm {
    TALO_CLASS(TFormOfSelectDanCode, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfSelectDanCode(TComponent* AOwner);

    // Set before showing: 0 completed documents, 1 held documents.
    Integer Flag = 0;
    // The number of the chosen document (after a result of 1).
    String ChosenNumber;

    // The heading lists of the document list and of the line grid.
    static const char* const DocumentHeadings;
    static const char* const LineHeadings;

    TUiPanel* TitlePanel;
    TUiLabel* FormTitle;
    TImage* Image4;                    // close icon
    TUiPanel* SearchPanel;
    TUiEdit* UiEdit13;                 // search text
    TUiLabel* Label2;                  // the document under the cursor
    TgdDBGrid* gdDBGrid1;              // the documents
    TgdGrid* gdGrid2;                  // strip beneath the documents
    TUiSizePanel* UiSizePanel1;        // holds the lines, resizable
    TgdGrid* gdGrid3;                  // the lines of the current document
    TgdGrid* gdGrid1;                  // strip beneath the lines
    TADOQuery* ADOQuery1;
    TDataSource* DataSource1;

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void Image4Click(TObject* Sender);
    void gdDBGrid1SelectChanged(TObject* Sender, TgdSelectType SelectType, bool ByUser);
    void UiEdit13KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdDBGrid1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdDBGrid1DblClick(TObject* Sender);
    void DataSource1DataChange(TObject* Sender, TField* Field);

    // Lists the documents: all of them (empty text) or those whose number contains text.
    void LoadDocuments(const String& text);
    // The number of the current document; empty when the list has none.
    String CurrentNumber() const;

private:
    void CreateGrids(TWinControl* documentArea, TWinControl* lineArea);
    // The number of the first selected document, made current; empty when none is.
    String SelectedNumber();
    // Shows the selected document in the selection label and its lines in the line grid,
    // unless that document is shown already.
    void ShowCurrentDocument();
    // The documents' counts, amounts and amounts due summed in the strip beneath them;
    // counts and discounts shown whole.
    void ShowDocumentSums();
    // The lines' counts and discounts shown whole, their counts, amounts and amounts due
    // summed in the strip; the barcode column made wide enough for every barcode.
    void ShowLineFigures();
    // Moves the current document (without the focus on the list) or, with Ctrl held, the
    // current line by one row.
    void MoveBy(Integer delta, bool lines);
    void ChooseCurrent();
    bool DocumentListFocused();

    String shownNumber_;
    bool shownOnce_ = false;
};
