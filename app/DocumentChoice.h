// A small list of today's documents of this terminal (number, time, amount) from which
// the cashier chooses one with Enter; Esc cancels. Result 1 with ChosenNumber, or 2.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <vector>

class TUiLabel;
class TUiListBox;

class TFormOfDocumentChoice : public TForm {
    TALO_CLASS(TFormOfDocumentChoice, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfDocumentChoice(TComponent* AOwner);

    // Set before showing: 0 completed documents, 1 held documents.
    Integer Flag = 0;
    // The number chosen (after a result of 1).
    String ChosenNumber;

    TUiLabel* FormTitle;
    TUiListBox* DocumentList;

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

private:
    std::vector<String> numbers_;
};
