// The designer's options dialog: grid units and steps, grid display and snapping, the
// fonts of the code window and the memo editor, the workspace and tool window colours and
// the band placement of the design surface. It edits a copy of the designer's working
// settings; OK reads every field first and refuses to close on a text that is not a
// number, so the settings change completely or not at all.
#pragma once

#include "designer/window/rptDesignerSettings.h"
#include "platform/ui/Forms.h"

class TButton;
class TCheckBox;
class TColorDialog;
class TComboBox;
class TEdit;
class TLabel;
class TPaintBox;
class TRadioButton;

// The texts of the dialog's number fields.
struct TrptOptionFields {
    String Grid1, Grid2, Grid3, Grid4;
    String BandsGap;
    String ScriptFontSize, MemoFontSize;
};

// Reads the number fields into Values, each read one way (rptTypedNumber): grid steps
// (a step of 0 or less keeps the old one; the three unit steps only with
// UnitStepsEnabled), the gap between bands as a whole number of pixels up to 1000 and the
// font sizes as whole numbers of points from 1 to kMaxFontSize. A text that is no such
// number raises EConvertError naming its field, and Values stay as they were.
void rptReadOptionFields(const TrptOptionFields& Fields, bool UnitStepsEnabled, TrptDesignerSettings& Values);

class TrptOptionsEditor : public TForm {
    TALO_CLASS(TrptOptionsEditor, TForm)
public:
    // Values: the settings shown and, after OK, changed. GridType: the design surface's
    // grid (3 dialog page and 4 characters keep the units and their steps). Standalone:
    // the startup screen switch is shown.
    TrptOptionsEditor(TComponent* AOwner, TrptDesignerSettings& Values, Integer GridType, bool Standalone);

    TRadioButton* CMRB;
    TRadioButton* InchesRB;
    TRadioButton* PixelsRB;
    TEdit* CME;
    TEdit* InchesE;
    TEdit* PixelsE;
    TEdit* DialogFormE;
    TCheckBox* ShowGridCB;
    TCheckBox* AlignGridCB;
    TComboBox* CodeWindowFontCB;
    TComboBox* CodeWindowSizeCB;
    TComboBox* MemoEditorFontCB;
    TComboBox* MemoEditorSizeCB;
    TCheckBox* ObjectFontCB;
    TButton* WorkspaceB;
    TPaintBox* WorkspacePB;
    TButton* ToolB;
    TPaintBox* ToolPB;
    TCheckBox* LCDCB;
    TCheckBox* EditAfterInsCB;
    TCheckBox* BandsCaptionsCB;
    TCheckBox* DropFieldsCB;
    TCheckBox* FreeBandsCB;
    TCheckBox* StartupCB;
    TEdit* GapE;
    TButton* RestoreDefaultsB;
    TButton* OkB;
    TButton* CancelB;
    TColorDialog* ColorDialog;

    // Restore defaults closed the dialog: the designer is to read its settings and layout
    // again from the built-in default layout, and Values are left as they were.
    bool GetDefaultsRestored() const { return defaultsRestored_; }

private:
    // The controls show the settings (each time the dialog is shown).
    void FormShow(TObject* Sender);
    void LoadControls();
    TrptOptionFields Fields() const;
    // Values from the controls; EConvertError for a field that is not a number.
    TrptDesignerSettings ReadControls() const;
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void ColorClick(TObject* Sender);
    void SwatchPaint(TObject* Sender);
    void RestoreDefaultsClick(TObject* Sender);
    TLabel* AddLabel(TWinControl* Parent, Integer Left, Integer Top, Integer Width, const String& Caption);
    TCheckBox* AddCheck(TWinControl* Parent, Integer Left, Integer Top, Integer Id);

    TrptDesignerSettings& values_;
    bool unitsEnabled_;
    TColor workspaceColor_ = clWindow;
    TColor toolsColor_ = clWindow;
    bool defaultsRestored_ = false;
};
