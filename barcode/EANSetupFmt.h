// The barcode control's setup dialog: pages for the text and type, colours and fonts,
// captions, the digit mask, switches and size, PDF417, the quiet zone, a label-sheet
// calculator and the file functions, with a live example control below them. The dialog
// edits the example control while it is open; Apply and OK write the dialog's values to
// the edited control.
#pragma once

#include "barcode/EanKod.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"

#include <array>

class TBitBtn;
class TColorDialog;
class TFontDialog;
class TOpenDialog;
class TPageControl;
class TPanel;
class TSaveDialog;
class TTabSheet;
class TUpDown;

// The colours the colour lists offer, by index; index 16 is the user's own colour.
constexpr int BarcodeColorCount = 17;
extern const char* const BarcodeColorNames[BarcodeColorCount];
// The colour of entry Index of the first 16 (black for any other index).
TColor BarcodeColorValue(Integer Index);
// The index of Color among the first 16 entries, 16 when it is none of them.
Integer ColorIndexOf(TColor Color);
// True when the control's label shows its own character at Position (1-based): the mask
// is shorter or has "_" there; a position below 1 shows none.
Boolean LabelMaskShowsDigit(TCustomEAN* Control, Integer Position);
// One entry per barcode type from bcNone to bcFimD: its name, or its identifier
// ("bcEan13") when not Descriptive. The list index is the type's ordinal.
void FillTypeNames(TStrings* Strings, Boolean Descriptive);

// Opens the setup dialog on the control (at the named page when one is given); true when
// the user ended it with OK, which wrote its values to the control.
bool ExecuteSetupDialog(TCustomEAN* Control, const String& PageName);

class TEANSetupFmt : public TForm {
    TALO_CLASS(TEANSetupFmt, TForm)
public:
    explicit TEANSetupFmt(TComponent* AOwner);

    // Fills every page from the control and makes the example a copy of it.
    void LoadFromBarcode(TCustomEAN* Control);
    // Writes the dialog's values to the edited control (nothing without one).
    void ApplyToBarcode();
    // Runs the label-sheet calculation of the Print page.
    void UpdateLabelLayout();
    // Shows the page with that component name (any letter case); false when there is none.
    bool ShowPage(const String& PageName);

    TCustomEAN* GetEdited() const { return FEdited; }

    // The pages and their controls, by their component names.
    TPageControl* ZAL;
    TTabSheet *SH_MAIN, *TabSheet2, *TabSheet4, *TabSheet1, *TabSheet3, *SH_PDF417, *TabSheet6, *SHEET_PRINT,
        *TabSheet5, *SH_ABOUT;
    TComboBox* CBTyp;
    TMemo* EANMEMO;
    TLabel* ZNAKY;
    TCheckBox* AddUp;
    TComboBox *BGColor, *LinesColor;
    TCheckBox *Transparent, *FontAutoSize;
    TLabel* EAN_Font;
    TBitBtn* BitBtn2;
    TCheckBox *CA_Visible, *BCA_Visible;
    TGroupBox *GR_Caption, *BGR_CAPTION;
    TEdit *CA_TEXT, *BCA_TEXT;
    TComboBox *CA_Alignment, *BCA_Alignment;
    TCheckBox *CA_AutoCaption, *CA_AutoSize, *BCA_AutoCaption, *BCA_AutoSize;
    TLabel *CA_Font, *BCA_FONT;
    TBitBtn *FONT_UP, *FONT_DOWN;
    std::array<TCheckBox*, 30> MaskBoxes{};
    TCheckBox *StartStopLines, *ShowLabels, *SecurityZoom;
    TEdit *EAN_ANGLE, *EAN_Width, *EAN_Height;
    TUpDown *UD_Angle, *UD_Width, *UD_Height;
    TComboBox *PDF_ErrorLevel, *PDF_MODE;
    TEdit *PDF_COLS, *PDF_ROWS;
    TCheckBox* PDF_TRUNCATED;
    TCheckBox* QZ_VISIBLE;
    TEdit *QZ_LEFT, *QZ_RIGHT, *QZ_TOP, *QZ_BOTTOM, *QZ_SIZE, *QZ_PENWIDTH;
    TComboBox *QZ_STYLE, *QZ_PENCOLOR;
    TEdit *E_WIDTH, *E_HEIGHT, *E_LEFT, *E_TOP, *E_SPACEX, *E_SPACEY, *E_COUNT;
    TComboBox* E_UNITS;
    TCheckBox* E_NEXT;
    TLabel* LBL_FORMAT;
    TBitBtn* BitBtn1;
    TEdit *ED_HTML, *ED_INI, *ED_SECTION, *Edit1, *Edit2;
    TBitBtn *HTML_OPEN, *ToHTML, *btnLoadIni, *btnSaveIni, *BitBtn3, *BitBtn8;
    TPanel* Panel2;
    TEan* Ean;
    TBitBtn *BitBtn7, *BitBtn6, *BitBtn5, *BitBtn4;
    TFontDialog* FD;
    TColorDialog* CO;
    TSaveDialog* SD;
    TOpenDialog* OD;

    // The user's own colour, remembered for the program's run.
    static TColor UserColor;

private:
    void BuildPages();
    // Every page's controls from a control's settings.
    void FillControls(TCustomEAN* Source);
    void ShowTypeDependentParts();
    // Writes the dialog's values to Target (the example takes only the pages' values).
    void ApplyTo(TCustomEAN* Target);
    // The colour of a colour list's entry (its user colour for the last entry).
    TColor ListColor(TComboBox* List) const;

    // The example at least as wide as its symbol needs.
    void WidenExample();
    void CBTypChange(TObject* Sender);
    void BarCodeChange(TObject* Sender);
    void TransparentClick(TObject* Sender);
    void LinesColorChange(TObject* Sender);
    void BGColorChange(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void CA_VisibleClick(TObject* Sender);
    void CA_AutoCaptionClick(TObject* Sender);
    void PDF_ErrorLevelChange(TObject* Sender);
    void PDF_MODEChange(TObject* Sender);
    void PDF_COLSChange(TObject* Sender);
    void PDF_ROWSChange(TObject* Sender);
    void PDF_TRUNCATEDClick(TObject* Sender);
    void QZ_LEFTChange(TObject* Sender);
    void LabelLayoutChange(TObject* Sender);
    void HTML_OPENClick(TObject* Sender);
    void ToHTMLClick(TObject* Sender);
    void btnLoadIniClick(TObject* Sender);
    void btnSaveIniClick(TObject* Sender);
    void XmlClick(TObject* Sender);
    void OkClick(TObject* Sender);
    void ApplyClick(TObject* Sender);
    void BGColorDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);

    TCustomEAN* FEdited = nullptr;
    // What the "User color" entry of each list stands for.
    TColor FUserBGColor = clBlack, FUserLinesColor = clBlack;
};
