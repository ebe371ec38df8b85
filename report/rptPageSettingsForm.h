// The page settings dialog of the preview: paper size, orientation and margins of one
// report page in the designer's unit (centimetres or inches), and whether the change is
// meant for the current page or for all pages.
#pragma once

#include "platform/ui/Forms.h"

#include <map>
#include <optional>

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
class TShape;
class TrptReport;
class TrptReportPage;

class TrptPageSettingsForm : public TForm {
    TALO_CLASS(TrptPageSettingsForm, TForm)
public:
    explicit TrptPageSettingsForm(TComponent* AOwner);

    // The page edited (not owned) and its report (for the settings store).
    TrptReportPage* Page = nullptr;
    TrptReport* Report = nullptr;
    // 0, 2, 3: centimetres; 1: inches.
    Byte Units = 0;
    bool GetApplyToAll() const;

    TGroupBox* SizeL;
    TComboBox* SizeCB;
    TLabel *WidthL, *HeightL, *UnitL1, *UnitL2;
    TEdit *WidthE, *HeightE;
    TGroupBox* OrientationL;
    TRadioButton *PortraitRB, *LandscapeRB;
    TShape *PortraitImg, *LandscapeImg;
    TGroupBox* MarginsL;
    TLabel *LeftL, *TopL, *RightL, *BottomL, *UnitL3, *UnitL4, *UnitL5, *UnitL6;
    TEdit *MarginLeftE, *MarginTopE, *MarginRightE, *MarginBottomE;
    TGroupBox* OtherL;
    TRadioButton *ApplyToCurRB, *ApplyToAllRB;
    TButton *OKB, *CancelB;

private:
    // Paper sides and margins in millimetres, as the fields give them.
    struct TPageLengths {
        Extended Width, Height, Left, Top, Right, Bottom;
    };

    void FormShow(TObject* Sender);
    // OK is taken only with sizes and margins read one way that leave room to print;
    // otherwise the user is told why and the dialog stays open.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormHide(TObject* Sender);
    void PortraitRBClick(TObject* Sender);
    void SizeCBClick(TObject* Sender);
    void WidthEChange(TObject* Sender);
    // The unit the lengths are shown in: centimetres for Units 0, 2 and 3, inches for 1.
    Byte LengthUnits() const;
    Extended ToUnits(Extended Millimetres) const;
    void ShowValue(TEdit* Edit, Extended Millimetres);
    // The edit's value in millimetres (rptReadPageLength, naming the field by Label); the
    // value it was filled with when it still shows what the dialog wrote for it: values
    // the user did not touch keep their precision.
    Extended Edited(TEdit* Edit, TLabel* Label) const;

    bool updating_ = false;
    // The lengths OK was accepted with.
    std::optional<TPageLengths> accepted_;
    // What each edit was filled with: its text and the millimetres it stands for.
    std::map<TEdit*, std::pair<String, Extended>> shown_;
};
