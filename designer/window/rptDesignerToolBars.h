// The tool bars of the designer window: the Standard bar (the file and page commands, the
// clipboard, undo, grouping, the grid and the zoom), the Text, Frame and Alignment bars (TextTB, FrameTB,
// AlignTB) with the rotation and dot-matrix style menus. Every formatting control runs
// the window's formatting command with its tag, every alignment button its alignment
// command, and UpdateControls puts the controls in the state the selection asks for.
#pragma once

#include "designer/window/rptAlignment.h"
#include "designer/window/rptFormatTools.h"

#include <functional>
#include <vector>

class TComponent;
class TList;
class TMenuItem;
class TObject;
class TPopupMenu;
class TToolBar;
class TToolButton;
class TWinControl;
class TrptComboBox;
class TrptDesignerForm;
class TrptFontComboBox;
class TrptReport;

class TrptDesignerToolBars {
public:
    // The bars are owned by Owner and docked into Dock.
    TrptDesignerToolBars(TrptDesignerForm* Window, TWinControl* Dock);

    // StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB: the bars whose places the layout
    // store keeps.
    std::vector<TToolBar*> Bars() const { return {StandardTB, TextTB, FrameTB, AlignTB, ExtraToolsTB}; }
    // The Extra Tools bar's buttons, one per wizard registered for it; without any the
    // bar stays hidden.
    void BuildExtraTools();
    // Enables the controls by the table and shows the values of a single selected object
    // (nothing for none or several); FontB drops down the dot-matrix styles on a
    // dot-matrix report instead of opening the font dialog.
    void UpdateControls(const TrptEnabling& Enabling, TList* Selected, bool DotMatrixReport);
    // The grid buttons and the zoom box show the window's options.
    void ShowOptions(bool ShowGrid, bool GridAlign, Extended Scale);
    // The zoom box shows the zoom in force (after the wheel or the zoom tool changed it),
    // with no entry chosen, so that choosing any entry again takes effect.
    void ShowScale(Extended Scale);
    // Enter in the font size, frame width or zoom box (Focused) applies the typed text as
    // choosing it from the list would; false when Focused is none of them.
    bool ApplyTypedValue(TWinControl* Focused);
    // The style box: "no style" and the report's styles.
    void ReloadStyles(TrptReport* Report);
    // The zoom box's choice: its page-width and whole-page entries fit the report page to
    // the view, another entry or a typed text is read as a percentage (either decimal
    // separator); then the box shows the number taken (the zoom in force where it was
    // bounded or the text was no number) and the page has the focus again. A text without
    // a number does nothing.
    void ApplyZoomBox();
    // The alignment palette's button of a command.
    TToolButton* AlignButton(TrptAlignCommand Command) const { return alignButtons_[Command]; }

    TToolBar* StandardTB;
    TToolBar* TextTB;
    TToolBar* FrameTB;
    TToolBar* AlignTB;
    TToolBar* ExtraToolsTB;
    // The Standard bar's command buttons run the window's commands (TrptDesignerActions).
    TToolButton* NewB;
    TToolButton* OpenB;
    TToolButton* SaveB;
    TToolButton* PreviewB;
    TToolButton* NewPageB;
    TToolButton* NewDialogB;
    TToolButton* DeletePageB;
    TToolButton* PageSettingsB;
    TToolButton* VariablesB;
    TToolButton* CutB;
    TToolButton* CopyB;
    TToolButton* PasteB;
    TToolButton* UndoB;
    TToolButton* RedoB;
    TToolButton* GroupB;
    TToolButton* UngroupB;
    TToolButton* ShowGridB;
    TToolButton* AlignToGridB;
    TToolButton* SetToGridB;
    TrptComboBox* ScaleCB;
    TrptComboBox* StyleCB;
    TrptFontComboBox* FontNameCB;
    TrptComboBox* FontSizeCB;
    TrptComboBox* FrameWidthCB;
    TToolButton* BoldB;
    TToolButton* ItalicB;
    TToolButton* UnderlineB;
    TToolButton* FontB;
    TToolButton* FontColorB;
    TToolButton* HighlightB;
    TToolButton* RotateB;
    TToolButton* TextAlignLeftB;
    TToolButton* TextAlignCenterB;
    TToolButton* TextAlignRightB;
    TToolButton* TextAlignBlockB;
    TToolButton* TextAlignTopB;
    TToolButton* TextAlignMiddleB;
    TToolButton* TextAlignBottomB;
    TToolButton* FrameTopB;
    TToolButton* FrameBottomB;
    TToolButton* FrameLeftB;
    TToolButton* FrameRightB;
    TToolButton* FrameAllB;
    TToolButton* FrameNoB;
    TToolButton* ShadowB;
    TToolButton* FillColorB;
    TToolButton* FrameColorB;
    TToolButton* FrameStyleB;
    // RotateB's menu (0, 45, 90, 180 and 270 degrees) and FontB's on dot-matrix reports.
    TPopupMenu* RotationPopup;
    TPopupMenu* DMPPopup;

private:
    void ShowZoomText(const String& Text);
    TToolBar* NewBar(TWinControl* Dock, const char* Name, Integer CaptionId, Integer Left,
                     Integer Top);
    // A check button (Check), grouped with its checked neighbours (Grouped), else a plain
    // one; ImageIndex -1 for none.
    TToolButton* NewButton(TToolBar* Bar, Integer Tag, Integer HintId, Integer ImageIndex, bool Check,
                           bool Grouped = false);
    void NewSeparator(TToolBar* Bar);
    TrptComboBox* NewCombo(TToolBar* Bar, Integer Tag, Integer HintId, Integer Width);
    // The one handler of every formatting control, told apart by the sender's tag.
    void FormatClick(TObject* Sender);
    void ColorClick(TObject* Sender);
    void LineStyleClick(TObject* Sender);
    // The values the formatting command needs, read from the controls.
    TrptFormatValues ControlValues(TObject* Sender) const;
    void CreateStandardBar(TWinControl* Dock);
    // A plain button of the standard bar that runs Action.
    TToolButton* NewCommand(Integer HintId, Integer ImageIndex, std::function<void()> Action);
    // A button of the standard bar that a command of the window takes over.
    TToolButton* CommandButton(Integer HintId, Integer ImageIndex);
    void ShowValues(TList* Selected);
    void FitWidth(TToolBar* Bar);

    TrptDesignerForm* window_;
    TToolButton* alignButtons_[acSpaceVert + 1] = {};
    // The colour and the line style last chosen in the pickers.
    Integer currentColor_ = 0;
    TrptFrameStyle currentLineStyle_ = fsSolid;
    // Set while UpdateControls sets the controls: their handlers do nothing.
    bool updating_ = false;
};
