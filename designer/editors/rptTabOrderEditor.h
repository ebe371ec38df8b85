// The tab order dialog: the windowed dialog controls of the first selected object (or of
// the dialog page shown) in their order, moved up and down. Anything but OK puts the
// former order back.
#pragma once

#include "designer/editors/rptTabOrder.h"
#include "platform/stdctrls/StdCtrls.h"

#include <memory>

class TrptTabOrderEditorForm : public TForm {
    TALO_CLASS(TrptTabOrderEditorForm, TForm)
public:
    // Owner: the designer window.
    explicit TrptTabOrderEditorForm(TComponent* AOwner);
    ~TrptTabOrderEditorForm() override;

    TListBox* ControlsLB;
    TButton* UpB;
    TButton* DownB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void UpBClick(TObject* Sender);
    void DownBClick(TObject* Sender);
    void Fill(Integer Selected);

    std::unique_ptr<TrptTabOrder> order_;
};
