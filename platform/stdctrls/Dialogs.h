// The common dialogs: open and save file names, a folder, colour, font, print, printer
// set-up and find. Each shows a small form of its own in the classic look, worded as the
// system's dialogs are on a Chinese desktop; a provider installed
// with plat::SetCommonDialogProvider answers them instead (tests). The message dialogs
// (MessageDlg, ShowMessage, InputBox) come with the window layer and are included here.
#pragma once

#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Dialogs.h"

#include <functional>

TALO_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
          ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
          ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
          ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
          ofForceShowHidden);
using TOpenOptions = Set<TOpenOption>;
// The open dialog's file name box: an edit, or a combo box offering the history list.
TALO_ENUM(TFileEditStyle, fsEdit, fsComboBox);
TALO_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor);
using TColorDialogOptions = Set<TColorDialogOption>;
TALO_ENUM(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist,
          fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp,
          fdWysiwyg, fdLimitSize, fdScalableOnly, fdApplyButton);
using TFontDialogOptions = Set<TFontDialogOption>;
// Whose fonts the font dialog lists; the printers here have the screen's fonts.
TALO_ENUM(TFontDialogDevice, fdScreen, fdPrinter, fdBoth);
TALO_ENUM(TPrintRange, prAllPages, prSelection, prPageNums);
TALO_ENUM(TPrintDialogOption, poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile);
using TPrintDialogOptions = Set<TPrintDialogOption>;
TALO_ENUM(TFindOption, frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
          frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord,
          frShowHelp);
using TFindOptions = Set<TFindOption>;

class TCommonDialog : public TComponent {
    TALO_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    // Shows the dialog; true when the user accepted it.
    virtual bool Execute();
    Integer GetHelpContext() const { return helpContext_; }
    void SetHelpContext(Integer Value) { helpContext_ = Value; }
    bool GetCtl3D() const { return ctl3D_; }
    void SetCtl3D(bool Value) { ctl3D_ = Value; }
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

protected:
    // Shows the dialog's own form; true for OK.
    virtual bool ShowOwnForm() = 0;
    virtual String DefaultTitle() const = 0;

private:
    Integer helpContext_ = 0;
    bool ctl3D_ = true;
};

class TOpenDialog : public TCommonDialog {
    TALO_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;
    const String& GetFileName() const { return fileName_; }
    void SetFileName(const String& Value) { fileName_ = Value; }
    TStrings* GetFiles() const { return files_.get(); }
    // "Text files (*.txt)|*.txt|All files (*.*)|*.*": description and patterns in pairs;
    // several patterns of one entry are separated by ';'.
    const String& GetFilter() const { return filter_; }
    void SetFilter(const String& Value) { filter_ = Value; }
    // 1-based index of the filter shown.
    Integer GetFilterIndex() const { return filterIndex_; }
    void SetFilterIndex(Integer Value) { filterIndex_ = Value; }
    const String& GetDefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const String& Value) { defaultExt_ = Value; }
    const String& GetInitialDir() const { return initialDir_; }
    void SetInitialDir(const String& Value) { initialDir_ = Value; }
    TOpenOptions GetOptions() const { return options_; }
    void SetOptions(TOpenOptions Value) { options_ = Value; }
    const String& GetTitle() const { return title_; }
    void SetTitle(const String& Value) { title_ = Value; }
    // With fsComboBox the file name box drops down the history list's names.
    TFileEditStyle GetFileEditStyle() const { return fileEditStyle_; }
    void SetFileEditStyle(TFileEditStyle Value) { fileEditStyle_ = Value; }
    TStrings* GetHistoryList() const { return historyList_.get(); }
    // Takes a copy of the names (nil empties the list).
    void SetHistoryList(TStrings* Value);

    TCloseQueryEvent OnCanClose;
    TNotifyEvent OnTypeChange;
    TNotifyEvent OnFolderChange;

    // The filter entries: description and pattern list.
    std::vector<std::pair<String, String>> FilterEntries() const;
    // The file name completed the way OK does: the default extension added to a name
    // without one, a relative name taken from dir.
    String CompleteFileName(const String& Name, const String& Dir) const;
    // Checks a chosen name against the options (file or path must exist, overwrite
    // prompt); false keeps the dialog open.
    virtual bool AcceptFileName(const String& FullName);

protected:
    bool ShowOwnForm() override;
    String DefaultTitle() const override { return "打开"; }
    virtual bool IsSaveDialog() const { return false; }

private:
    String fileName_;
    std::unique_ptr<TStringList> files_;
    String filter_;
    Integer filterIndex_ = 1;
    String defaultExt_;
    String initialDir_;
    TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
    String title_;
    TFileEditStyle fileEditStyle_ = fsEdit;
    std::unique_ptr<TStringList> historyList_;
};

class TSaveDialog : public TOpenDialog {
    TALO_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
    String DefaultTitle() const override { return "另存为"; }
    bool IsSaveDialog() const override { return true; }
};

// The colour dialog: the sixteen basic colours, and opened full (cdFullOpen) also the red,
// green and blue of any colour.
class TColorDialog : public TCommonDialog {
    TALO_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    TColor GetColor() const { return color_; }
    void SetColor(TColor Value) { color_ = Value; }
    TStrings* GetCustomColors() const { return customColors_.get(); }
    // Copies the lines; nil gets the list's assignment error.
    void SetCustomColors(TStrings* Value);
    TColorDialogOptions GetOptions() const { return options_; }
    void SetOptions(TColorDialogOptions Value) { options_ = Value; }

protected:
    bool ShowOwnForm() override;
    String DefaultTitle() const override { return "颜色"; }

private:
    TColor color_ = clBlack;
    std::unique_ptr<TStringList> customColors_;
    TColorDialogOptions options_;
};

class TFontDialog : public TCommonDialog {
    TALO_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value) { font_->Assign(Value); }
    TFontDialogOptions GetOptions() const { return options_; }
    void SetOptions(TFontDialogOptions Value) { options_ = Value; }
    Integer GetMinFontSize() const { return minFontSize_; }
    void SetMinFontSize(Integer Value) { minFontSize_ = Value; }
    Integer GetMaxFontSize() const { return maxFontSize_; }
    void SetMaxFontSize(Integer Value) { maxFontSize_ = Value; }
    TFontDialogDevice GetDevice() const { return device_; }
    void SetDevice(TFontDialogDevice Value) { device_ = Value; }
    TNotifyEvent OnApply;

protected:
    bool ShowOwnForm() override;
    String DefaultTitle() const override { return "字体"; }

private:
    std::unique_ptr<TFont> font_;
    TFontDialogOptions options_{fdEffects};
    Integer minFontSize_ = 0, maxFontSize_ = 0;
    TFontDialogDevice device_ = fdScreen;
};

// The print dialog's own form chooses the printer (Printer()), the page range, copies,
// collation and printing to a file. Whoever answers the dialog, OK hands Copies and
// Collate on to Printer().
class TPrintDialog : public TCommonDialog {
    TALO_CLASS(TPrintDialog, TCommonDialog)
public:
    explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
    Integer GetCopies() const { return copies_; }
    void SetCopies(Integer Value) { copies_ = Value; }
    bool GetCollate() const { return collate_; }
    void SetCollate(bool Value) { collate_ = Value; }
    Integer GetFromPage() const { return fromPage_; }
    void SetFromPage(Integer Value) { fromPage_ = Value; }
    Integer GetToPage() const { return toPage_; }
    void SetToPage(Integer Value) { toPage_ = Value; }
    Integer GetMinPage() const { return minPage_; }
    void SetMinPage(Integer Value) { minPage_ = Value; }
    Integer GetMaxPage() const { return maxPage_; }
    void SetMaxPage(Integer Value) { maxPage_ = Value; }
    TPrintRange GetPrintRange() const { return printRange_; }
    void SetPrintRange(TPrintRange Value) { printRange_ = Value; }
    bool GetPrintToFile() const { return printToFile_; }
    void SetPrintToFile(bool Value) { printToFile_ = Value; }
    TPrintDialogOptions GetOptions() const { return options_; }
    void SetOptions(TPrintDialogOptions Value) { options_ = Value; }

protected:
    bool ShowOwnForm() override;
    String DefaultTitle() const override { return "打印"; }

private:
    Integer copies_ = 1;
    bool collate_ = false;
    Integer fromPage_ = 0, toPage_ = 0, minPage_ = 0, maxPage_ = 0;
    TPrintRange printRange_ = prAllPages;
    bool printToFile_ = false;
    TPrintDialogOptions options_;
};

// The printer set-up dialog's own form chooses the printer, the paper size and source
// from that printer's lists, and the orientation; OK writes them to Printer().
class TPrinterSetupDialog : public TCommonDialog {
    TALO_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

protected:
    bool ShowOwnForm() override;
    String DefaultTitle() const override { return "打印设置"; }
};

// The find dialog is modeless: Execute shows it and returns; each "Find Next" fires
// OnFind with FindText and Options set.
class TFindDialog : public TCommonDialog {
    TALO_CLASS(TFindDialog, TCommonDialog)
public:
    explicit TFindDialog(TComponent* AOwner);
    ~TFindDialog() override;
    const String& GetFindText() const { return findText_; }
    void SetFindText(const String& Value);
    TFindOptions GetOptions() const { return options_; }
    void SetOptions(TFindOptions Value) { options_ = Value; }
    // The screen position of the dialog: where the shown form is, else where it will be
    // shown ((-1, -1): centred). Setting it moves a shown form.
    TPoint GetPosition() const;
    void SetPosition(TPoint Value);
    Integer GetLeft() const { return GetPosition().X; }
    void SetLeft(Integer Value) { SetPosition({Value, GetPosition().Y}); }
    Integer GetTop() const { return GetPosition().Y; }
    void SetTop(Integer Value) { SetPosition({GetPosition().X, Value}); }
    bool Execute() override;
    void CloseDialog();
    // The dialog's form while it is shown, else nullptr.
    TForm* GetForm() const { return form_; }
    TNotifyEvent OnFind;

protected:
    bool ShowOwnForm() override;
    String DefaultTitle() const override { return "查找"; }
    virtual void Find();
    // A provider confirmed the dialog: a search for the next match.
    virtual void Answered();
    // Makes the form: the search text, the options and the buttons down its right side
    // (Find Next, then Cancel). With ButtonRows extra buttons, their rows are left free
    // between the two and a second text row below the search text.
    virtual void BuildForm(Integer ButtonRows = 0);
    // Takes the search text and the options from the form.
    void ReadForm();
    // Places a button in the column of buttons, in row Row (0 is Find Next).
    TButton* PlaceButton(Integer Row, const String& Caption);
    TEdit* PlaceTextRow(Integer Row, const String& Caption);

private:
    String findText_;
    TFindOptions options_{frDown};
    TPoint position_{-1, -1};
    TForm* form_ = nullptr;
    TEdit* findEdit_ = nullptr;
    TCheckBox* matchCase_ = nullptr;
    TCheckBox* wholeWord_ = nullptr;
    TRadioButton* up_ = nullptr;
    TRadioButton* down_ = nullptr;
};

// The replace dialog: the find dialog with a replacement text. "Replace" and "Replace
// All" fire OnReplace with frReplace or frReplaceAll in Options (and ReplaceText set);
// a provider's answer with either option is a replacement, otherwise a search.
class TReplaceDialog : public TFindDialog {
    TALO_CLASS(TReplaceDialog, TFindDialog)
public:
    explicit TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner) {}
    const String& GetReplaceText() const { return replaceText_; }
    void SetReplaceText(const String& Value);
    TNotifyEvent OnReplace;

protected:
    String DefaultTitle() const override { return "替换"; }
    void Answered() override;
    void BuildForm(Integer ButtonRows = 0) override;
    virtual void Replace();

private:
    void ReplaceFromForm(TFindOption Option);
    String replaceText_;
    TEdit* replaceEdit_ = nullptr;
};

// The folder chooser: the folders inside the one shown, entered by a double click ("..":
// the folder above); OK takes the folder in the path box, where a click on a listed folder
// puts it and where the user may type one. A path that names no folder keeps the dialog
// open.
class TFolderDialog : public TCommonDialog {
    TALO_CLASS(TFolderDialog, TCommonDialog)
public:
    explicit TFolderDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    // Before: the folder shown first (empty: the current folder); after OK: the folder
    // chosen, without a trailing delimiter.
    const String& GetDirectory() const { return directory_; }
    void SetDirectory(const String& Value) { directory_ = Value; }
    const String& GetTitle() const { return title_; }
    void SetTitle(const String& Value) { title_ = Value; }

protected:
    bool ShowOwnForm() override;
    String DefaultTitle() const override { return "浏览文件夹"; }

private:
    String directory_;
    String title_;
};

namespace plat {

// Answers common dialogs without showing them: called with the dialog, it sets the
// result properties (FileName, Color...) and returns true for OK, false for Cancel.
using CommonDialogProvider = std::function<bool(TCommonDialog* Dialog)>;
// Installs a provider (an empty one shows the dialogs again); returns the previous one.
CommonDialogProvider SetCommonDialogProvider(CommonDialogProvider Provider);

// True when name matches a file pattern ("*.txt", "data?.db"), ignoring ASCII case.
bool MatchesFilePattern(const String& Name, const String& Pattern);

} // namespace plat
