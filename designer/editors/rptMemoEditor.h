// The text object's editor: its text in a text box (wide text when the object's font has
// the default character set or ignores it), with buttons that insert an expression, an
// aggregate call or an inline format at the caret, and the display format and highlight
// of the same object on two further tabs. The caller sets the object's text from
// MemoText after OK; the format and the highlight are written by the dialog on OK.
#pragma once

#include "platform/ui/Forms.h"

class TButton;
class TCustomMemo;
class TPageControl;
class TTabSheet;
class TToolBar;
class TToolButton;
class TrptCustomMemoView;
class TrptFormatEditorForm;
class TrptHighlightEditorForm;

class TrptMemoEditorForm : public TForm {
    TALO_CLASS(TrptMemoEditorForm, TForm)
public:
    explicit TrptMemoEditorForm(TComponent* AOwner);

    // The object edited (not owned); set before showing.
    TrptCustomMemoView* MemoView = nullptr;
    // The text as the dialog closes.
    WideString MemoText;

    // The text box (made when the dialog is shown): a TUnicodeMemo in Unicode mode.
    TCustomMemo* GetTextBox() const { return textBox_; }
    bool GetUnicodeMode() const { return unicode_; }
    // The format and highlight editors embedded in the second and third tab, while the
    // dialog is shown.
    TrptFormatEditorForm* GetFormatEditor() const { return formatEditor_; }
    TrptHighlightEditorForm* GetHighlightEditor() const { return highlightEditor_; }
    // Puts Text in place of the text box's selection, the caret after it.
    void InsertAtCaret(const WideString& Text);

    TPageControl* PageControl;
    TTabSheet* TextTS;
    TTabSheet* FormatTS;
    TTabSheet* HighlightTS;
    TToolBar* ToolBar;
    TToolButton* ExpressionB;
    TToolButton* AggregateB;
    TToolButton* LocalFormatB;
    TToolButton* WordWrapB;
    TButton* OkB;
    TButton* CancelB;

private:
    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void FormResize(TObject* Sender);
    void ExpressionBClick(TObject* Sender);
    void AggregateBClick(TObject* Sender);
    void LocalFormatBClick(TObject* Sender);
    void WordWrapBClick(TObject* Sender);
    void TextBoxKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void CreateTextBox();
    void ApplyWordWrap();

    TCustomMemo* textBox_ = nullptr;
    bool unicode_ = false;
    TrptFormatEditorForm* formatEditor_ = nullptr;
    TrptHighlightEditorForm* highlightEditor_ = nullptr;
};
