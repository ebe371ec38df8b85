// The frame dialog: which of the four lines are drawn, the colour, style and width of one
// line or of all of them, and the drop shadow. It edits its own Frame, which the caller
// fills before showing and takes back after OK.
#pragma once

#include "designer/editors/rptFrameEdits.h"
#include "platform/stdctrls/StdCtrls.h"

#include <memory>

class TSpeedButton;
class TrptFrame;

class TrptFrameEditorForm : public TForm {
    TALO_CLASS(TrptFrameEditorForm, TForm)
public:
    explicit TrptFrameEditorForm(TComponent* AOwner);
    ~TrptFrameEditorForm() override;

    TrptFrame* GetFrame() const { return frame_.get(); }

    TSpeedButton* TopB;
    TSpeedButton* BottomB;
    TSpeedButton* LeftB;
    TSpeedButton* RightB;
    TSpeedButton* AllB;
    TSpeedButton* NoneB;
    TComboBox* LineCB;
    TSpeedButton* LineColorB;
    TSpeedButton* LineStyleB;
    TComboBox* LineWidthCB;
    TSpeedButton* ShadowB;
    TSpeedButton* ShadowColorB;
    TComboBox* ShadowWidthCB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    // OK with a width list's text that is no width tells why and keeps the dialog open.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // Every button, toggle, list and picker of the dialog: the action of its Tag.
    void ControlClick(TObject* Sender);
    void LineChange(TObject* Sender);
    // Shows the frame in the controls; Typing is a width list whose text stays as typed.
    void Refresh(TComboBox* Typing = nullptr);

    std::unique_ptr<TrptFrame> frame_;
    TrptFrameEdits edits_;
    bool updating_ = false;
};
