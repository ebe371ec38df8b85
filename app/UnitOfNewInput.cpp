/*
 * Takes a name and a price for a special item, records the item and closes with 1. The name is
 * picked from the grid or typed; Enter leads from either to the price, and from the price to
 * UiBitBtn5Click, which holds all the checks. A check that fails leaves the dialog open with
 * nothing recorded, so a result of 1 means that the insert went through. The form's caption has to
 * be set before showing, because FormShow copies it into the title strip.
 */
#include "app/UnitOfNewInput.h"

#include "app/CashierNumbers.h"
#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/ListGrid.h"
#include "app/Money.h"
#include "app/Statements.h"
#include "app/UnitOfPassword.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "dbgrid/GDDBGrid.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"

#include <cstdlib>

namespace {

const char kNameHeadings[] = "F|     特殊商品名称     |F|F|F|F|";

void Tell(const char* text)
{
    TellCashier(text, MB_OK | MB_ICONINFORMATION);
}

} // namespace

TFormOfNewInput::TFormOfNewInput(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(494);
    SetClientHeight(347);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetColor(clWhite);

    // Rows flow from the query through the data source to the grid, which is bound to it further
    // down.
    ADOQuery1 = NewListQuery(this);
    DataSource1 = new TDataSource(this);
    DataSource1->SetDataSet(ADOQuery1);

    auto label = [this](Integer left, Integer top, Integer width, const char* caption) {
        auto* l = new TUiLabel(this);
        l->SetParent(this);
        l->SetAutoSize(false);
        l->SetBounds(left, top, width, 30);
        l->SetLayout(tlCenter);
        l->SetCaption(caption);
        l->GetFont()->SetSize(12);
        return l;
    };
    FormTitle = label(0, 0, 494, "");
    // The strip has to be opaque, or its background colour would not be painted.
    FormTitle->SetTransparent(false);
    FormTitle->SetAlignment(taCenter);
    FormTitle->SetColor(TColor(0x00503010));
    FormTitle->GetFont()->SetColor(clWhite);
    FormTitle->GetFont()->SetSize(14);
    FormTitle->GetFont()->SetStyle(TFontStyles{fsBold});

    label(10, 42, 130, "F1-Articulo：");
    UiEdit1 = new TUiEdit(this);
    UiEdit1->SetParent(this);
    UiEdit1->SetBounds(140, 42, 344, 30);
    UiEdit1->GetFont()->SetSize(12);
    // The name goes into a column of this width; the statement refuses a longer one.
    UiEdit1->SetMaxLength(TextColumn(tcSpecialItemName).Width);
    UiEdit1->OnKeyPress = TKeyPressEvent(this, &TFormOfNewInput::UiEdit1KeyPress);

    label(10, 80, 130, "F2-Precio：");
    UiNumericEdit1 = new TUiNumericEdit(this);
    UiNumericEdit1->SetParent(this);
    UiNumericEdit1->SetBounds(140, 80, 180, 30);
    UiNumericEdit1->GetFont()->SetSize(12);
    UiNumericEdit1->SetIntegersOnly(false);
    // A negative price is allowed and shown in parentheses: -5 appears as (5.00).
    UiNumericEdit1->SetDisplayFormat(",0.00;(,0.00)");
    UiNumericEdit1->SetValue(0);
    UiNumericEdit1->OnKeyPress = TKeyPressEvent(this, &TFormOfNewInput::UiNumericEdit1KeyPress);
    RefuseInSpanish(UiNumericEdit1, "Precio");

    UiCheckBox1 = new TUiCheckBox(this);
    UiCheckBox1->SetParent(this);
    UiCheckBox1->SetBounds(334, 80, 150, 30);
    UiCheckBox1->SetCaption("F3-DES.(OF.)");
    DressOption(UiCheckBox1);
    UiCheckBox1->SetTabStop(false);

    label(10, 114, 130, "F4-Grid");
    gdDBGrid1 = new TgdDBGrid(this);
    gdDBGrid1->SetName("gdDBGrid1");
    gdDBGrid1->SetParent(this);
    gdDBGrid1->SetBounds(10, 144, 474, 150);
    gdDBGrid1->SetGridMode(gmListBox);
    gdDBGrid1->SetRowSelectMode(rsSingle);
    gdDBGrid1->SetWordWrap(wwOff);   // one line a row, cut at the column's edge
    gdDBGrid1->GetFont()->SetSize(11);
    gdDBGrid1->SetDataSource(DataSource1);
    // After binding: the grid's first row would keep the height it had before.
    gdDBGrid1->SetDefaultRowHeight(24);
    gdDBGrid1->OnKeyPress = TKeyPressEvent(this, &TFormOfNewInput::gdDBGrid1KeyPress);

    auto button = [this](Integer left, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(this);
        b->SetBounds(left, 302, 100, 36);
        b->SetCaption(caption);
        b->SetTabStop(false);
        return b;
    };
    UiBitBtn5 = button(274, "SI");
    DressButton(UiBitBtn5, bkOK);
    UiBitBtn5->OnClick = TNotifyEvent(this, &TFormOfNewInput::UiBitBtn5Click);
    UiBitBtn1 = button(384, "NO");
    DressButton(UiBitBtn1, bkCancel);
    UiBitBtn1->OnClick = TNotifyEvent(this, &TFormOfNewInput::UiBitBtn1Click);

    // The grid comes first, so a known item needs only Enter, the price and Enter again. A new
    // name starts with F1.
    SetActiveControl(gdDBGrid1);
    SetDialogEdge(this);
    OnShow = TNotifyEvent(this, &TFormOfNewInput::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfNewInput::FormKeyDown);
}

void TFormOfNewInput::FormShow(TObject*)
{
    FormTitle->SetCaption(GetCaption());
    // Read anew on each showing. The query is opened before the headings are set, so they are
    // applied to a grid that already has its result.
    OpenQuerySQL(SqlSpecialItems(), ADOQuery1);
    SetDBGridHeadings(gdDBGrid1, kNameHeadings, nullptr, 10);
    gdDBGrid1->SetFocus();
}

// Keys not listed return with Key untouched and reach the focused control. Enter is left out on
// purpose of this switch: its meaning differs between grid, name and price, and each has its own
// handler.
void TFormOfNewInput::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    switch (Key) {
    case VK_ESCAPE: UiBitBtn1Click(this); break;
    case VK_F1: UiEdit1->SetFocus(); break;
    case VK_F2: UiNumericEdit1->SetFocus(); break;
    case VK_F3: UiCheckBox1->SetChecked(!UiCheckBox1->GetChecked()); break;
    case VK_F4: gdDBGrid1->SetFocus(); break;
    default: return;
    }
    Key = 0;
}

void TFormOfNewInput::gdDBGrid1KeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    Key = 0;
    // Without an open query or without rows there is no current record to read. The name then
    // stays as typed, and the focus still goes on to the price.
    if (ADOQuery1->GetActive() && !ADOQuery1->IsEmpty())
        UiEdit1->SetText(ADOQuery1->FieldByName("AGName")->GetAsString());
    UiNumericEdit1->SetFocus();
}

void TFormOfNewInput::UiEdit1KeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    Key = 0;
    UiNumericEdit1->SetFocus();
    // Selected so that typing replaces the price already there.
    UiNumericEdit1->SelectAll();
}

void TFormOfNewInput::UiNumericEdit1KeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    Key = 0;
    UiBitBtn5Click(this);
}

Int64 TFormOfNewInput::PriceCents()
{
    // Works on whole cents, so an entry of 0.004 gives 0 and is refused by UiBitBtn5Click as no
    // price.
    return MoneyToCents(UiNumericEdit1->GetValue());
}

// Shared by the SI button, which never takes the tab focus, and by Enter in the price field. The
// checks run from the cheapest to the one that needs a second person, and each returns with the
// focus on the field to correct, apart from the refused password.
void TFormOfNewInput::UiBitBtn5Click(TObject*)
{
    // A price that is no amount is refused with its message, never read as another.
    UiNumericEdit1->ValidateEdit();
    if (Trim(UiEdit1->GetText()).empty()) {
        Tell("Enter Name");
        UiEdit1->SetFocus();
        return;
    }
    // Compared in cents: a price that rounds to nothing is no price.
    const Int64 price = PriceCents();
    if (price == 0) {
        Tell("Enter Precio ");
        UiNumericEdit1->SetFocus();
        return;
    }
    // The limit holds on both sides of zero, hence the absolute value. A price of exactly
    // kMaxPriceCents passes.
    if (std::llabs(price) > kMaxPriceCents) {
        TellCashier(("Precio máximo: " + CentsText(kMaxPriceCents)).c_str(), MB_OK | MB_ICONINFORMATION);
        UiNumericEdit1->SetFocus();
        return;
    }
    // An item the sale cannot take is neither recorded nor sold.
    if (const String why = LineRefusal ? LineRefusal(price) : String(); !why.empty()) {
        // The text that LineRefusal returns is itself the message. When LineRefusal is not set the
        // reason is empty and nothing is refused here.
        TellCashier(why.c_str(), MB_OK | MB_ICONINFORMATION);
        UiNumericEdit1->SetFocus();
        return;
    }
    // Asked last, so a supervisor is called only for an item that has passed the other checks. A
    // refused password leaves name and price as they were.
    if (price < 0 && !AskSupervisorPassword(this, true))
        return;
    // A failing insert raises: the dialog stays open and nothing is sold.
    ExecuteSQL(SqlInsertSpecialItem(UiEdit1->GetText(), CentsValue(price), UiCheckBox1->GetChecked() ? 1 : 0, 1));
    SetModalResult(1);
}

void TFormOfNewInput::UiBitBtn1Click(TObject*)
{
    // Shared by the NO button and Esc; nothing has been recorded at this point, as the insert is
    // followed at once by result 1.
    SetModalResult(2);
}
