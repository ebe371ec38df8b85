/*
 * Lets the cashier pick one document number with the keyboard. FormShow queries the terminal's
 * documents for the day and adds each one twice in the same order, as text to the list box and as
 * a bare number to numbers_, so that a list index also finds its number. FormKeyDown turns Enter
 * on a row into ChosenNumber and a modal result.
 */
#include "app/DocumentChoice.h"

#include "app/Statements.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "controls/UiLabel.h"
#include "controls/UiListBox.h"
#include "platform/core/Format.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"

TFormOfDocumentChoice::TFormOfDocumentChoice(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(520);
    SetClientHeight(360);
    SetPosition(poScreenCenter);
    // The form sees keys before the focused list does, which lets FormKeyDown take Enter and Esc.
    SetKeyPreview(true);
    SetColor(clWhite);

    FormTitle = new TUiLabel(this);
    FormTitle->SetParent(this);
    FormTitle->SetAlign(alTop);
    FormTitle->SetAutoSize(false);
    FormTitle->SetHeight(34);
    FormTitle->SetLayout(tlCenter);
    FormTitle->GetFont()->SetSize(13);
    FormTitle->GetFont()->SetStyle(TFontStyles{fsBold});

    DocumentList = new TUiListBox(this);
    DocumentList->SetParent(this);
    DocumentList->SetAlign(alClient);
    DocumentList->GetFont()->SetName("Courier New");
    DocumentList->GetFont()->SetSize(12);

    SetActiveControl(DocumentList);
    OnShow = TNotifyEvent(this, &TFormOfDocumentChoice::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfDocumentChoice::FormKeyDown);
}

void TFormOfDocumentChoice::FormShow(TObject*)
{
    FormTitle->SetCaption(Flag == 1 ? " Documentos suspendidos   ENT-SI  ESC-NO" : " Documentos de hoy   ENT-SI  ESC-NO");
    TADOQuery query(nullptr);
    OpenQuerySQL(SqlDocumentPicker(ApplicationState.PosCode, GetDateTimeText(2), Flag), &query);
    for (query.First(); !query.Eof(); query.Next()) {
        const String number = query.FieldByName("SSaleDan")->GetAsString();
        const String time = query.FieldByName("SSaleDate")->GetAsString();
        numbers_.push_back(number);
        // Keeps the last 8 characters, the time: "2024-05-01 13:45:10" has 19, so the cut starts
        // at 11 and leaves "13:45:10". A shorter text is shown whole.
        DocumentList->GetItems()->Add(number + "  " + time.substr(time.size() >= 8 ? time.size() - 8 : 0) + "  " +
                                      FormatFloat("0.00", query.FieldByName("SSaleMoney")->GetAsFloat()));
    }
    if (!numbers_.empty())
        DocumentList->SetItemIndex(0);
}

void TFormOfDocumentChoice::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(2);
    } else if (Key == VK_RETURN) {
        Key = 0;
        const Integer i = DocumentList->GetItemIndex();
        // With an empty list the index fails this test: Enter does nothing and the form stays
        // open.
        if (i >= 0 && i < Integer(numbers_.size())) {
            ChosenNumber = numbers_[i];
            SetModalResult(1);
        }
    }
}
