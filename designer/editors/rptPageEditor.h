// The page settings dialog: paper, orientation, margins and trays on one tab, columns,
// duplex and printing switches on the other, for the report page the designer shows.
// Lengths are shown and typed in the designer's units. OK reads every field before it
// changes anything: a text that is not a number, or sizes that leave no printable area,
// keep the dialog open with a message naming the field.
#pragma once

#include "designer/editors/rptPageLayout.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"

class TImage;
class TrptCustomDesigner;

class TrptPageEditorForm : public TForm {
    TALO_CLASS(TrptPageEditorForm, TForm)
public:
    // Owner: the designer window whose current page the dialog edits.
    explicit TrptPageEditorForm(TComponent* AOwner);

    TPageControl* PageControl;
    TTabSheet* PaperTS;
    TTabSheet* OtherTS;
    TComboBox* PaperCB;
    TEdit* WidthE;
    TEdit* HeightE;
    TRadioButton* PortraitRB;
    TRadioButton* LandscapeRB;
    TImage* PortraitImg;
    TImage* LandscapeImg;
    TEdit* LeftE;
    TEdit* TopE;
    TEdit* RightE;
    TEdit* BottomE;
    TComboBox* FirstBinCB;
    TComboBox* OtherBinCB;
    TEdit* ColumnsE;
    TUpDown* ColumnsUD;
    TEdit* ColumnWidthE;
    TMemo* PositionsM;
    TComboBox* DuplexCB;
    TCheckBox* PrintOnPreviousCB;
    TCheckBox* MirrorMarginsCB;
    TCheckBox* LargeHeightCB;
    TCheckBox* EndlessWidthCB;
    TCheckBox* EndlessHeightCB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void OrientationClick(TObject* Sender);
    void PaperClick(TObject* Sender);
    void SizeChange(TObject* Sender);
    void ColumnsClick(TObject* Sender, TUDBtnType Button);
    // Runs the paper step: the sides of the chosen paper in the chosen orientation.
    void UpdatePaper();
    // The settings the fields hold; EConvertError naming the field and the text that is
    // not a number.
    TrptPageLayout ReadFields() const;
    // EConvertError naming the field when Layout leaves no printable area: a side of the
    // paper not above 0, a margin below 0, or margins as wide or as high as the paper.
    void CheckPrintableArea(const TrptPageLayout& Layout) const;
    Extended ReadLength(const String& Text, TLabel* Label, bool Horizontal) const;
    String ShowLength(Extended MM, bool Horizontal) const;
    TrptReportPage* Page() const;
    TPrinterOrientation ChosenOrientation() const;
    TLabel* AddLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Id);
    // A label, an edit EditOffset right of it and the unit after the edit.
    TEdit* AddLength(TWinControl* Parent, Integer Left, Integer Top, Integer Id, TLabel*& Label, Integer EditOffset = 72);

    TrptCustomDesigner* designer_;
    TLabel* widthL_ = nullptr;
    TLabel* heightL_ = nullptr;
    TLabel* leftL_ = nullptr;
    TLabel* topL_ = nullptr;
    TLabel* rightL_ = nullptr;
    TLabel* bottomL_ = nullptr;
    TLabel* columnWidthL_ = nullptr;
    TLabel* positionsL_ = nullptr;
    String unit_;
    TPrinterOrientation shown_ = poPortrait;
    bool updating_ = false;
};
