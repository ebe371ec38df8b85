/*
 * Runs a dialog in three steps: the constructor builds the fixed controls, FormShow creates what
 * depends on the edited object, and FormHide collects the results and deletes the two embedded
 * editors. MemoView has to be set before the dialog is shown; without it FormShow and FormHide
 * return at once. The mode in unicode_ is decided when the text box is made and steers how text is
 * loaded, read and replaced until the next showing. The three insert buttons each build a piece of
 * text and pass it to InsertAtCaret.
 */
#include "designer/editors/rptMemoEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptFormatCatalog.h"
#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptHighlightEditor.h"
#include "designer/editors/rptMemoTexts.h"
#include "designer/editors/rptSysMemoEditor.h"
#include "designer/surface/rptUnicodeCtrls.h"
#include "platform/core/CodePage.h"
#include "platform/core/IniFiles.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDesign.h"
#include "report/rptDock.h"
#include "report/rptHelp.h"
#include "report/rptMemoView.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptWideStrings.h"

namespace {

// FormShow reads and FormHide writes under this one section, so a word wrap choice made in one
// showing returns in the next.
const char* const SettingsSection = "Form4.TrptMemoEditorForm";

} // namespace

// Neither the text box nor the embedded editors are made here, because MemoView is still null at
// this point and the kind of text box depends on its font.
TrptMemoEditorForm::TrptMemoEditorForm(TComponent* AOwner) : TForm(AOwner)
{
    rptSetupEditorWindow(this, 3900);
    SetClientWidth(440);
    SetClientHeight(320);

    PageControl = rptPlace<TPageControl>(this, this, 4, 4, 432, 279);
    TextTS = new TTabSheet(this);
    TextTS->SetPageControl(PageControl);
    TextTS->SetCaption(GetResourceString(3905));
    FormatTS = new TTabSheet(this);
    FormatTS->SetPageControl(PageControl);
    FormatTS->SetCaption(GetResourceString(3906));
    HighlightTS = new TTabSheet(this);
    HighlightTS->SetPageControl(PageControl);
    HighlightTS->SetCaption(GetResourceString(3907));
    PageControl->SetActivePage(TextTS);

    ToolBar = rptEditorToolBar(this, TextTS);
    ExpressionB = rptToolButton(this, ToolBar, rptExpressionImage, 3901);
    AggregateB = rptToolButton(this, ToolBar, rptAggregateImage, 3902);
    LocalFormatB = rptToolButton(this, ToolBar, rptFormatImage, 3903);
    WordWrapB = rptToolButton(this, ToolBar, rptWordWrapImage, 3904);
    // A check button keeps its down state between clicks; ApplyWordWrap reads the wrap choice from
    // that state.
    WordWrapB->SetStyle(tbsCheck);
    ExpressionB->OnClick = TNotifyEvent(this, &TrptMemoEditorForm::ExpressionBClick);
    AggregateB->OnClick = TNotifyEvent(this, &TrptMemoEditorForm::AggregateBClick);
    LocalFormatB->OnClick = TNotifyEvent(this, &TrptMemoEditorForm::LocalFormatBClick);
    WordWrapB->OnClick = TNotifyEvent(this, &TrptMemoEditorForm::WordWrapBClick);

    TrptOkCancel buttons = rptAddOkCancel(this, 282, 291);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    OnShow = TNotifyEvent(this, &TrptMemoEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptMemoEditorForm::FormHide);
    OnResize = TNotifyEvent(this, &TrptMemoEditorForm::FormResize);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

// Anchors the buttons to the bottom right corner and gives the pages the rest. With buttons 25
// high and a client height of 320, buttonsTop is 291 and the page control gets 291 - 12 = 279, the
// height set in the constructor.
void TrptMemoEditorForm::FormResize(TObject*)
{
    const Integer w = GetClientWidth(), h = GetClientHeight();
    const Integer buttonsTop = h - 4 - CancelB->GetHeight();
    CancelB->SetBounds(w - 4 - CancelB->GetWidth(), buttonsTop, CancelB->GetWidth(), CancelB->GetHeight());
    OkB->SetBounds(CancelB->GetLeft() - 4 - OkB->GetWidth(), buttonsTop, OkB->GetWidth(), OkB->GetHeight());
    PageControl->SetBounds(4, 4, w - 8, buttonsTop - 8 - 4);
}

void TrptMemoEditorForm::CreateTextBox()
{
    // The box of an earlier showing is replaced, since another object may need the other kind. On
    // the first showing the pointer is null and the delete does nothing.
    delete textBox_;
    unicode_ = MemoView->GetFont()->GetCharset() == DEFAULT_CHARSET || MemoView->GetUseDefaulCharset();
    textBox_ = unicode_ ? new TUnicodeMemo(this) : new TMemo(this);
    textBox_->SetParent(TextTS);
    textBox_->SetAlign(alClient);
    textBox_->SetScrollBars(ssBoth);
    // Tab then types a tab character into the text instead of moving the focus to the next
    // control.
    textBox_->SetWantTabs(true);
    textBox_->OnKeyDown = TKeyEvent(this, &TrptMemoEditorForm::TextBoxKeyDown);
}

// The text box comes first because the word wrap, font and text steps below all use it. The
// embedded editors are made anew on each showing, matching their deletion in FormHide.
void TrptMemoEditorForm::FormShow(TObject*)
{
    if (!MemoView) return;
    CreateTextBox();

    // The format and highlight editors belong to the designer window, as when they are
    // shown as dialogs of their own.
    formatEditor_ = new TrptFormatEditorForm(GetOwner());
    // The embedded editor works on its own format object; the text object receives a format only
    // in FormHide, after OK.
    formatEditor_->GetFormat()->Assign(MemoView->GetDisplayFormat());
    formatEditor_->EmbedInto(FormatTS);
    highlightEditor_ = new TrptHighlightEditorForm(GetOwner());
    // Has to precede EmbedInto, which already shows the highlight of this object.
    highlightEditor_->MemoView = MemoView;
    highlightEditor_->EmbedInto(HighlightTS);

    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    if (designer) SetIcon(designer->GetIcon());
    // Without a designer the object's own report supplies the settings. If that is null too, the
    // position is not restored and word wrap starts off.
    TrptReport* report = designer ? designer->GetReport() : MemoView->GetReport();
    bool wordWrap = false;
    if (report) {
        std::unique_ptr<TCustomIniFile> settings = report->GetIniFile();
        settings->WriteBool(SettingsSection, "Visible", true);
        wordWrap = settings->ReadBool(SettingsSection, "WordWrap", false);
        RestoreFormPosition(settings.get(), this);
    }
    WordWrapB->SetDown(wordWrap);
    ApplyWordWrap();

    if (designer && designer->UseObjectFont) {
        textBox_->GetFont()->Assign(MemoView->GetFont());
        // The object's own colour is replaced, so text in white or a pale colour stays readable
        // while it is edited.
        textBox_->GetFont()->SetColor(clBlack);
    } else if (designer && !designer->MemoFontName.empty()) {
        textBox_->GetFont()->SetName(designer->MemoFontName);
        textBox_->GetFont()->SetSize(designer->MemoFontSize);
    }

    // A box that is not in Unicode mode holds text converted to the font's character set; FormHide
    // converts it back with the same character set.
    if (unicode_)
        SetMemoWideText(textBox_, MemoView->GetText());
    else
        textBox_->SetText(WideToAnsiStr(MemoView->GetText(), MemoView->GetFont()->GetCharset()));
    PageControl->SetActivePage(TextTS);
    if (textBox_->CanFocus()) textBox_->SetFocus();
    textBox_->SetSelStart(0);
    textBox_->SetSelLength(0);
}

// Collects the results while the controls still exist. MemoText is filled whatever button closed
// the dialog, so the caller has to check the modal result before using it.
void TrptMemoEditorForm::FormHide(TObject*)
{
    if (!MemoView || !textBox_) return;
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    TrptReport* report = designer ? designer->GetReport() : MemoView->GetReport();
    if (report) {
        std::unique_ptr<TCustomIniFile> settings = report->GetIniFile();
        SaveFormPosition(settings.get(), this);
        settings->WriteBool(SettingsSection, "WordWrap", textBox_->GetWordWrap());
    }
    MemoText = unicode_ ? GetMemoWideText(textBox_)
                        : AnsiToWideStr(textBox_->GetText(), MemoView->GetFont()->GetCharset());

    const TModalResult result = GetModalResult();
    // Called for every result, before the format is read; only OK passes that format on to the
    // object. The editor may be deleted only after that, because GetFormat belongs to it.
    formatEditor_->ApplyEmbedded();
    if (result == mrOk) MemoView->SetDisplayFormat(formatEditor_->GetFormat());
    delete formatEditor_;
    formatEditor_ = nullptr;
    highlightEditor_->ApplyEmbedded(result);
    delete highlightEditor_;
    highlightEditor_ = nullptr;
}

// Needs an existing text box, which is why WordWrapBClick checks for one first. Wrapped lines
// never run past the right edge, so the horizontal bar is dropped.
void TrptMemoEditorForm::ApplyWordWrap()
{
    const bool wrap = WordWrapB->GetDown();
    textBox_->SetWordWrap(wrap);
    textBox_->SetScrollBars(wrap ? ssVertical : ssBoth);
}

void TrptMemoEditorForm::WordWrapBClick(TObject*)
{
    if (textBox_) ApplyWordWrap();
}

// The wide text is replaced as a whole: the parts before and after the selection are joined around
// Text. With "abcd", the caret at 2 and nothing selected, inserting "X" gives "abXcd" and puts the
// caret at 3.
void TrptMemoEditorForm::InsertAtCaret(const WideString& Text)
{
    if (!textBox_) return;
    if (!unicode_) {
        textBox_->SetSelText(WideToAnsiStr(Text, MemoView->GetFont()->GetCharset()));
        return;
    }
    // The window counts its wide text in UTF-16 units.
    const WideString text = GetMemoWideText(textBox_);
    // Both values are limited to the text just read: a start past its end would make substr throw,
    // and size minus start would wrap round to a huge number.
    const size_t start = std::min<size_t>(size_t(textBox_->GetSelStart()), text.size());
    const size_t length = std::min<size_t>(size_t(textBox_->GetSelLength()), text.size() - start);
    SetMemoWideText(textBox_, text.substr(0, start) + Text + text.substr(start + length));
    textBox_->SetSelStart(Integer(start + Text.size()));
    textBox_->SetSelLength(0);
}

void TrptMemoEditorForm::ExpressionBClick(TObject*)
{
    TrptCustomDesigner* designer = rptDesignerOf(GetOwner());
    if (!designer || !MemoView) return;
    const String expression = designer->EditExpression(String());
    // An empty expression counts as nothing chosen, so no bare pair of delimiters is inserted.
    if (expression.empty()) return;
    InsertAtCaret(AnsiToWide(rptExpressionInsertion(expression, MemoView->GetExpressionDelimiters())));
}

void TrptMemoEditorForm::AggregateBClick(TObject*)
{
    TrptSysMemoEditorForm editor(GetOwner());
    // Set before ShowModal so that it is in force when the editor opens.
    editor.AggregateOnly = true;
    if (editor.ShowModal() == mrOk) InsertAtCaret(editor.MemoText);
}

void TrptMemoEditorForm::LocalFormatBClick(TObject*)
{
    if (!textBox_) return;
    String tag;
    {
        TrptFormatEditorForm editor(GetOwner());
        if (editor.ShowModal() != mrOk) return;
        tag = rptLocalFormatTag(*editor.GetFormat());
    }
    if (tag.empty()) return;
    // A tag typed right after an expression goes inside its closing bracket.
    const Integer caret = textBox_->GetSelStart();
    // Only the text up to the caret matters, cut in the units of the current mode: UTF-16 units in
    // the wide box, bytes in the other.
    WideString before;
    if (unicode_)
        before = GetMemoWideText(textBox_).substr(0, size_t(caret));
    else
        before = AnsiToWideStr(textBox_->GetText().substr(0, size_t(caret)), MemoView->GetFont()->GetCharset());
    if (!before.empty() && before.back() == u']') {
        // With "[Total]" and the caret at 7, the caret moves to 6 and the tag lands between
        // "Total" and the bracket. The selection is cleared so that the insertion does not
        // overwrite the bracket; in the other case a selection is replaced by the tag.
        textBox_->SetSelStart(caret - 1);
        textBox_->SetSelLength(0);
    }
    InsertAtCaret(AnsiToWide(tag));
}

void TrptMemoEditorForm::TextBoxKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    if (rptCloseKey(this, Key, Shift)) return;
    // The shift state has to be exactly Ctrl, so Ctrl+Shift+A is left alone. Clearing Key keeps
    // the box from handling the key a second time.
    if (Key == 'A' && Shift == TShiftState{ssCtrl}) {
        Key = 0;
        textBox_->SelectAll();
    }
}
