// The display format dialog: a category (text, number, date/time, Boolean), one of its
// predefined formats or a typed format string, and the decimal separator of numbers. It
// edits its own Format, which the caller fills before showing and reads after OK. The
// memo editor embeds its three groups into its "Format" tab instead of showing it.
#pragma once

#include "platform/stdctrls/StdCtrls.h"

#include <memory>
#include <vector>

class TTabSheet;
class TrptFormat;
struct TrptFormatItem;

class TrptFormatEditorForm : public TForm {
    TALO_CLASS(TrptFormatEditorForm, TForm)
public:
    explicit TrptFormatEditorForm(TComponent* AOwner);
    ~TrptFormatEditorForm() override;

    TrptFormat* GetFormat() const { return format_.get(); }

    // Moves the three groups onto Sheet and shows Format in them.
    void EmbedInto(TTabSheet* Sheet);
    // Takes the embedded groups' values into Format.
    void ApplyEmbedded();

    TGroupBox* CategoryGB;
    TListBox* CategoryLB;
    TGroupBox* FormatGB;
    TListBox* FormatLB;
    TGroupBox* StringGB;
    TLabel* FormatL;
    TEdit* FormatE;
    TLabel* SeparatorL;
    TEdit* SeparatorE;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void CategoryLBClick(TObject* Sender);
    void FormatLBClick(TObject* Sender);
    void FormatLBDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
    // Shows Format; takes the controls' values into it.
    void ShowFormat();
    void TakeFormat();
    // The predefined formats of the chosen category into the format list.
    void FillFormats();

    std::unique_ptr<TrptFormat> format_;
    std::vector<TrptFormatItem> items_;
};
