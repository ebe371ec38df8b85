/*
 * Edits a format that the form itself owns through two lists and two edits. ShowFormat copies the
 * format into the controls and TakeFormat copies them back: on show and hide when the form runs as
 * a dialog, or through EmbedInto and ApplyEmbedded when its groups sit on a tab sheet. The entries
 * in items_ stand in the same order as the rows of the format list, so clicking and drawing find
 * their entry by row index.
 */
#include "designer/editors/rptFormatEditor.h"

#include "designer/editors/rptEditorControls.h"
#include "designer/editors/rptFormatCatalog.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptHelp.h"
#include "report/rptResources.h"
#include "report/rptView.h"

TrptFormatEditorForm::TrptFormatEditorForm(TComponent* AOwner)
    : TForm(AOwner), format_(std::make_unique<TrptFormat>())
{
    rptSetupEditorDialog(this, 316, 264, 4500);

    CategoryGB = rptPlace<TGroupBox>(this, this, 8, 4, 145, 150);
    CategoryGB->SetCaption(GetResourceString(4501));
    CategoryLB = rptPlace<TListBox>(this, CategoryGB, 8, 18, 129, 122);
    CategoryLB->OnClick = TNotifyEvent(this, &TrptFormatEditorForm::CategoryLBClick);

    FormatGB = rptPlace<TGroupBox>(this, this, 160, 4, 148, 150);
    FormatGB->SetCaption(GetResourceString(4502));
    FormatLB = rptPlace<TListBox>(this, FormatGB, 8, 18, 132, 122);
    FormatLB->SetStyle(lbOwnerDrawFixed);
    FormatLB->OnClick = TNotifyEvent(this, &TrptFormatEditorForm::FormatLBClick);
    FormatLB->OnDrawItem = TDrawItemEvent(this, &TrptFormatEditorForm::FormatLBDrawItem);

    StringGB = rptPlace<TGroupBox>(this, this, 8, 158, 300, 68);
    FormatL = rptPlace<TLabel>(this, StringGB, 8, 20, 110, 13);
    FormatL->SetCaption(GetResourceString(4503));
    FormatE = rptPlace<TEdit>(this, StringGB, 120, 16, 172, 21);
    SeparatorL = rptPlace<TLabel>(this, StringGB, 8, 44, 110, 13);
    SeparatorL->SetCaption(GetResourceString(4504));
    SeparatorE = rptPlace<TEdit>(this, StringGB, 120, 40, 30, 21);
    // Only a starting text: ShowFormat replaces it with the format's own separator, which may be
    // empty.
    SeparatorE->SetText(",");

    TrptOkCancel buttons = rptAddOkCancel(this, 154, 233);
    OkB = buttons.OkB;
    CancelB = buttons.CancelB;

    OnShow = TNotifyEvent(this, &TrptFormatEditorForm::FormShow);
    OnHide = TNotifyEvent(this, &TrptFormatEditorForm::FormHide);
    rptMirrorForRightToLeft(this);
    rptOpenHelpOnF1(this);
}

TrptFormatEditorForm::~TrptFormatEditorForm() = default;

void TrptFormatEditorForm::EmbedInto(TTabSheet* Sheet)
{
    // Only the parent changes. The form still owns the groups and handles their events, so it must
    // live as long as the sheet shows them.
    for (TGroupBox* group : {CategoryGB, FormatGB, StringGB}) group->SetParent(Sheet);
    ShowFormat();
}

void TrptFormatEditorForm::ApplyEmbedded()
{
    TakeFormat();
}

void TrptFormatEditorForm::FormShow(TObject*)
{
    ShowFormat();
}

void TrptFormatEditorForm::FormHide(TObject*)
{
    // Runs whichever button closed the dialog, so the caller has to look at the modal result
    // before using Format.
    TakeFormat();
}

void TrptFormatEditorForm::ShowFormat()
{
    CategoryLB->GetItems()->Clear();
    for (const String& text : rptFormatCategoryTexts()) CategoryLB->GetItems()->Add(text);
    // The order counts from here on: FillFormats reads the category row set here, and the search
    // after it needs the items_ that FillFormats loads.
    CategoryLB->SetItemIndex(format_->GetKind());
    FillFormats();
    // A format string typed by hand matches no item, and the resulting -1 leaves the list without
    // a selection.
    FormatLB->SetItemIndex(rptFindPredefinedFormat(items_, format_->GetFormatStr()));
    FormatE->SetText(format_->GetFormatStr());
    SeparatorE->SetText(format_->GetDecimalSeparator());
}

void TrptFormatEditorForm::TakeFormat()
{
    // Row numbers serve as kinds; with no row selected the kind falls back to 0, the first
    // category.
    format_->SetKind(TrptFormatKind(CategoryLB->GetItemIndex() < 0 ? 0 : CategoryLB->GetItemIndex()));
    format_->SetFormatStr(FormatE->GetText());
    format_->SetDecimalSeparator(rptFirstCharacter(SeparatorE->GetText()));
}

void TrptFormatEditorForm::FillFormats()
{
    const Integer category = CategoryLB->GetItemIndex();
    const bool numeric = category == fkNumeric;
    SeparatorE->SetEnabled(numeric);
    SeparatorL->SetEnabled(numeric);
    items_ = category < 0 ? std::vector<TrptFormatItem>() : rptPredefinedFormats(TrptFormatKind(category));
    FormatLB->GetItems()->Clear();
    for (const TrptFormatItem& item : items_) FormatLB->GetItems()->Add(item.Sample);
}

void TrptFormatEditorForm::CategoryLBClick(TObject*)
{
    FillFormats();
}

void TrptFormatEditorForm::FormatLBClick(TObject*)
{
    const Integer index = FormatLB->GetItemIndex();
    // The edit is what TakeFormat reads, so a click counts only through the text copied here.
    if (index >= 0 && index < Integer(items_.size())) FormatE->SetText(items_[size_t(index)].FormatStr);
}

void TrptFormatEditorForm::FormatLBDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState)
{
    TCanvas* canvas = FormatLB->GetCanvas();
    canvas->FillRect(Rect);
    if (Index >= 0 && Index < Integer(items_.size()))
        canvas->TextOut(Rect.Left + 2, Rect.Top, items_[size_t(Index)].Sample);
}
