/*
 * Shows the customers in a list and works in two ways: as a maintenance window with a menu to add,
 * edit and delete, or, after SetPickerMode, as a picker with a filter field. The constructor only
 * builds the parts; the records are loaded when the form is shown, and a caption set before then
 * appears in the title strip. The menu's changes go through the editor form or a delete statement,
 * after which the full list is read again, so ADOQuery1 is the one source of what is on screen and
 * which customer is current.
 */
#include "app/UnitOfCustomList.h"

#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/ListGrid.h"
#include "app/Statements.h"
#include "app/UnitOfOptCustomList.h"
#include "app/UnitOfPubDB.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

#include <memory>

namespace {

const char kCaption[] = "提示信息";

} // namespace

TFormOfCustomList::TFormOfCustomList(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(800);
    SetClientHeight(520);
    SetPosition(poDesktopCenter);
    SetKeyPreview(true);
    SetColor(clWhite);
    SetCaption("FormOfCustomList");

    const TFormTitleStrip strip = MakeFormTitleStrip(this, this, TNotifyEvent(this, &TFormOfCustomList::Image4Click));
    TitlePanel = strip.Panel;
    FormTitle = strip.Title;
    Image4 = strip.Close;
    Image4->SetName("Image4");

    MenuBar = new TUiPanel(this);
    MenuBar->SetParent(this);
    // Parts aligned to the top are stacked by their Top, so setting it before the alignment puts
    // the menu under the title strip; the filter bar below takes its place in the same way.
    MenuBar->SetTop(TitlePanel->GetHeight());
    MenuBar->SetAlign(alTop);
    MenuBar->SetHeight(38);
    MenuBar->SetCaption("");
    // The tag sets both the place and the action: tags 1 to 4 put the 90 wide buttons at 6, 102,
    // 198 and 294, and MenuButtonClick chooses by the same number.
    auto menuButton = [this](Integer tag, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(MenuBar);
        b->SetBounds(6 + (tag - 1) * 96, 4, 90, 30);
        b->SetCaption(caption);
        b->SetTag(tag);
        b->SetTabStop(false);
        b->OnClick = TNotifyEvent(this, &TFormOfCustomList::MenuButtonClick);
        return b;
    };
    NewButton = menuButton(1, "新建");
    DressButton(NewButton, bkYes);
    EditButton = menuButton(2, "修改");
    DressButton(EditButton, bkRetry);
    DeleteButton = menuButton(3, "删除");
    DressButton(DeleteButton, bkAbort);
    ExitButton = menuButton(4, "退出");
    DressButton(ExitButton, bkClose);

    UiPanel2 = new TUiPanel(this);
    UiPanel2->SetParent(this);
    UiPanel2->SetTop(TitlePanel->GetHeight() + MenuBar->GetHeight());
    UiPanel2->SetAlign(alTop);
    UiPanel2->SetHeight(36);
    UiPanel2->SetCaption("");
    UiPanel2->SetVisible(false);
    auto* filterLabel = new TUiLabel(this);
    filterLabel->SetParent(UiPanel2);
    filterLabel->SetAutoSize(false);
    filterLabel->SetBounds(8, 4, 110, 28);
    filterLabel->SetLayout(tlCenter);
    filterLabel->SetCaption("F1-客户过滤：");
    UiEdit13 = new TUiEdit(this);
    UiEdit13->SetParent(UiPanel2);
    UiEdit13->SetBounds(120, 6, 240, 24);
    UiEdit13->OnKeyDown = TKeyEvent(this, &TFormOfCustomList::UiEdit13KeyDown);

    UiStatusBar1 = new TUiStatusBar(this);
    UiStatusBar1->SetParent(this);
    UiStatusBar1->SetAlign(alBottom);
    UiStatusBar1->SetHeight(22);
    UiGlyphStatus1 = new TUiGlyphStatus(this);
    UiGlyphStatus1->SetParent(UiStatusBar1);
    UiGlyphStatus1->SetAlign(alLeft);
    UiGlyphStatus1->SetWidth(200);
    UiGlyphStatus2 = new TUiGlyphStatus(this);
    UiGlyphStatus2->SetParent(UiStatusBar1);
    UiGlyphStatus2->SetAlign(alClient);

    ADOQuery1 = NewListQuery(this);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);
    CreateGrid(this);

    OnShow = TNotifyEvent(this, &TFormOfCustomList::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfCustomList::FormKeyDown);
    OnClose = TCloseEvent(this, &TFormOfCustomList::FormClose);
}

// Hiding the menu bar takes the add, edit and delete buttons away while picking; the visible
// filter bar is what makes F1 work in FormKeyDown.
void TFormOfCustomList::SetPickerMode()
{
    picking_ = true;
    MenuBar->SetVisible(false);
    UiPanel2->SetVisible(true);
}

void TFormOfCustomList::FormShow(TObject*)
{
    FormTitle->SetCaption(GetCaption());
    try {
        LoadList(SqlCustomerList());
    } catch (const EAbort&) {
        // Reported by the list's statement; the list stays empty.
    }
    FocusList();
}

// Setting Key to 0 uses the key up, so the focused control does not act on it too. Under ShowModal
// the result 2 ends the dialog as cancelled; a form shown on its own has no caller waiting for a
// result and is closed.
void TFormOfCustomList::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        if (GetFormState().Contains(fsModal))
            SetModalResult(2);
        else
            Close();
    } else if (Key == VK_F1 && UiPanel2->GetVisible()) {
        Key = 0;
        UiEdit13->SetFocus();
    }
}

void TFormOfCustomList::FormClose(TObject*, TCloseAction& Action)
{
    ADOQuery1->Close();
    // Shown on its own (maintenance), the form is nobody's to free; shown modally, its
    // caller frees it after reading the result.
    if (!GetFormState().Contains(fsModal))
        Action = caFree;
}

void TFormOfCustomList::Image4Click(TObject*)
{
    if (GetFormState().Contains(fsModal))
        SetModalResult(2);
    else
        Close();
}

void TFormOfCustomList::MenuButtonClick(TObject* Sender)
{
    switch (dynamic_cast<TComponent*>(Sender)->GetTag()) {
    case 1: AddCustomers(); break;
    case 2: EditCurrent(); break;
    case 3: DeleteCurrent(); break;
    case 4: Close(); break;
    default: break;
    }
}

void TFormOfCustomList::UiEdit13KeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN)
        return;
    Key = 0;
    // The typed text is the pattern: "%" where the cashier wants any text.
    LoadList(SqlCustomerSearch(UiEdit13->GetText()));
    FocusList();
}

// Edit and delete call this first, because both go on to read fields of ADOQuery1's current
// record.
bool TFormOfCustomList::HasCurrent()
{
    if (SelectCustomer())
        return true;
    Application->MessageBox("请选择一条信息", kCaption, MB_ICONWARNING);
    FocusList();
    return false;
}

// Each round makes a fresh editor, freed when the round ends; CustomerID 0 stands for a new
// customer. The list is read again after each accepted one, before the next editor opens.
void TFormOfCustomList::AddCustomers()
{
    // One customer after another, until the editor is cancelled.
    for (;;) {
        auto editor = std::make_unique<TFormOfOptCustomList>(this);
        editor->CustomerID = 0;
        if (editor->ShowModal() != 1)
            return;
        LoadList(SqlCustomerList());
    }
}

// TID of the current record tells the editor which customer to open; with a result other than 1
// the list is left as it is.
void TFormOfCustomList::EditCurrent()
{
    if (!HasCurrent())
        return;
    auto editor = std::make_unique<TFormOfOptCustomList>(this);
    editor->CustomerID = ADOQuery1->FieldByName("TID")->GetAsInteger();
    if (editor->ShowModal() == 1)
        LoadList(SqlCustomerList());
}

// Three tests come before the statement: a chosen record, the user's yes, and TCANDEL below 1. A
// customer whose TCANDEL is 1 or more is already in use and stays.
void TFormOfCustomList::DeleteCurrent()
{
    if (!HasCurrent())
        return;
    if (Application->MessageBox("确认删除此条信息", kCaption, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    if (ADOQuery1->FieldByName("TCANDEL")->GetAsInteger() >= 1) {
        Application->MessageBox("此信息已启用，无法删除", kCaption, MB_ICONINFORMATION);
        return;
    }
    ExecuteSQL(SqlDeleteCustomer(ADOQuery1->FieldByName("TID")->GetAsInteger()));
    LoadList(SqlCustomerList());
}
