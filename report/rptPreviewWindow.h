// The window a report shows its prepared pages in when the application links no preview
// of its own: a tool bar with the buttons the report's preview options allow, the
// preview control, and a status bar with the page and the object under the mouse.
#pragma once

#include "platform/ui/Forms.h"

#include <map>

class TCustomImageList;
class TEdit;
class TMenuItem;
class TPopupMenu;
class TSpeedButton;
class TStatusBar;
class TToolBar;
class TToolButton;
class TrptComboBox;
class TrptExportFilter;
class TrptPreview;
class TrptReport;
class TrptTBPanel;

// The preview's button pictures (one strip of 16 x 16 images), made on first use.
TCustomImageList* rptPreviewButtonImages();
namespace plat {
// Frees them (shut-down).
void FreePreviewButtonImages();
} // namespace plat

class TrptPreviewForm : public TForm {
    TALO_CLASS(TrptPreviewForm, TForm)
public:
    explicit TrptPreviewForm(TComponent* AOwner);
    ~TrptPreviewForm() override;

    // Takes buttons, zoom, export menu and caption from the report the preview is
    // linked to; run once after linking.
    void SetupFromReport();
    // Enables the commands for the preview's state (running, pages present).
    void UpdateControls();
    // The zoom box shows the preview's zoom in whole percent.
    void UpdateZoomText();
    // Text of the object under the mouse (panel 1) or its hint (panel 2).
    void SetStatusText(const String& Text, bool IsHint);
    bool GetFullScreen() const { return fullScreen_; }
    void SetFullScreen(bool Value);

    TrptPreview* Preview = nullptr;
    bool FreeOnClose = false;
    TrptExportFilter* PdfExportFilter = nullptr;
    TrptExportFilter* MailExportFilter = nullptr;

    TToolBar* ToolBar;
    TToolButton *PrintB, *OpenB, *SaveB, *ExportB, *PdfB, *EmailB, *FindB, *Sep1, *ZoomPlusB, *ZoomMinusB,
        *FullScreenBtn, *Sep2, *OutlineB, *ThumbB, *PageSettingsB, *DesignerB, *Sep5, *FirstB, *PriorB, *NextB,
        *LastB;
    TSpeedButton* CancelB;
    TrptTBPanel *Sep3, *Sep4, *frTBPanel1;
    TrptComboBox* ZoomCB;
    TEdit* PageE;
    // Nil until the constructor made it (resizing may come first).
    TStatusBar* StatusBar = nullptr;
    TPopupMenu *ExportPopup, *HiddenMenu, *RightMenu;
    TMenuItem *Showtemplate1, *CollapseMI, *ExpandMI, *N1;

    void PrintBClick(TObject* Sender);
    void OpenBClick(TObject* Sender);
    void SaveBClick(TObject* Sender);
    void FindBClick(TObject* Sender);
    void ZoomPlusBClick(TObject* Sender);
    void ZoomMinusBClick(TObject* Sender);
    void ZoomCBClick(TObject* Sender);
    void FullScreenBtnClick(TObject* Sender);
    void OutlineBClick(TObject* Sender);
    void ThumbBClick(TObject* Sender);
    void PageSettingsBClick(TObject* Sender);
    void DesignerBClick(TObject* Sender);
    void FirstBClick(TObject* Sender);
    void PriorBClick(TObject* Sender);
    void NextBClick(TObject* Sender);
    void LastBClick(TObject* Sender);
    void PageEClick(TObject* Sender);
    void CancelBClick(TObject* Sender);
    void PdfBClick(TObject* Sender);
    void EmailBClick(TObject* Sender);
    void ExportMenuClick(TObject* Sender);
    void Showtemplate1Click(TObject* Sender);
    void CollapseAllClick(TObject* Sender);
    void ExpandAllClick(TObject* Sender);
    void NewPageBClick(TObject* Sender);
    void DelPageBClick(TObject* Sender);

protected:
    void Dispatch(TMessage& Message) override;
    void Resize() override;

private:
    TrptReport* Report() const;
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormMouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void DesignerBMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
    void PageChanged(TObject* Sender, Integer PageNo);
    void PreviewDblClick(TObject* Sender);
    void ExportThrough(TrptExportFilter* Filter);
    void BuildRightMenu();
    void ToggleDrillDown(bool Expand);

    // The right-click menu's copy of each command button.
    std::map<TToolButton*, TMenuItem*> rightMenuItems_;
    bool fullScreen_ = false;
    TFormBorderStyle savedBorderStyle_ = bsSizeable;
    TWindowState savedWindowState_ = wsNormal;
};
