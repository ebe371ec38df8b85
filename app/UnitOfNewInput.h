// The special-item dialog: an article without a barcode is sold under a name and a price
// typed or picked from the list of article categories and earlier special items. "SI"
// records the item (a negative price only with the supervisor password) and answers 1;
// "NO" and Esc answer 2.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <functional>

class TADOQuery;
class TDataSource;
class TgdDBGrid;
class TUiBitBtn;
class TUiCheckBox;
class TUiEdit;
class TUiLabel;
class TUiNumericEdit;

class TFormOfNewInput : public TForm {
    TALO_CLASS(TFormOfNewInput, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfNewInput(TComponent* AOwner);

    TUiLabel* FormTitle;               // the caption the caller gives
    TUiEdit* UiEdit1;                  // "F1-Articulo：" the name
    TUiNumericEdit* UiNumericEdit1;    // "F2-Precio：" the price
    TUiCheckBox* UiCheckBox1;          // "F3-DES.(OF.)" an offer: no discount
    TgdDBGrid* gdDBGrid1;              // "F4-Grid" names to pick from
    TADOQuery* ADOQuery1;
    TDataSource* DataSource1;
    TUiBitBtn* UiBitBtn5;              // "SI"
    TUiBitBtn* UiBitBtn1;              // "NO"

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void UiEdit1KeyPress(TObject* Sender, char& Key);
    void UiNumericEdit1KeyPress(TObject* Sender, char& Key);
    void gdDBGrid1KeyPress(TObject* Sender, char& Key);
    void UiBitBtn5Click(TObject* Sender);
    void UiBitBtn1Click(TObject* Sender);

    // The price typed, in whole cents.
    Int64 PriceCents();

    // Set by the caller: why the sale cannot take the item as a line (empty when it can),
    // asked before the item is recorded.
    std::function<String(Int64 priceCents)> LineRefusal;
};
