/*
 * Lets the user add a customer or edit an existing one in a modal dialog built entirely in code.
 * The caller sets CustomerID before showing it; FormShow then loads that row or works out the next
 * order number, and leaves the number in the hidden OrderEdit. UiBitBtn1Click takes it back from
 * there, checks the entries and runs an update or an insert. A failed write raises, so the dialog
 * answers 1 only after its statement has run.
 */
#include "app/UnitOfOptCustomList.h"

#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

#include <limits>

namespace {

const char kCaption[] = "提示信息";

void Warn(const char* text)
{
    Application->MessageBox(text, kCaption, MB_ICONWARNING);
}

} // namespace

TFormOfOptCustomList::TFormOfOptCustomList(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(420);
    SetClientHeight(520);
    SetPosition(poDesktopCenter);
    // With key preview the form sees a key before the focused edit does; FormKeyDown needs this to
    // catch Esc from any field.
    SetKeyPreview(true);
    SetColor(clWhite);
    SetCaption("使用单位设置");

    const TFormTitleStrip strip = MakeFormTitleStrip(this, this, TNotifyEvent(this, &TFormOfOptCustomList::Cancel));
    TitlePanel = strip.Panel;
    FormTitle = strip.Title;
    FormTitle->SetCaption("使用单位设置");
    Image4 = strip.Close;
    Image4->SetName("Image4");

    MenuBar = new TUiPanel(this);
    MenuBar->SetParent(this);
    MenuBar->SetTop(TitlePanel->GetHeight());
    MenuBar->SetAlign(alTop);
    MenuBar->SetHeight(26);
    MenuBar->SetCaption("");

    // The running row position, captured by reference: each call of field moves it down 32, so
    // creation order is screen order. Eleven rows take 352, the check box 40 and the buttons 34;
    // with the 36 of menu bar and gap that makes 462 below the title strip, so a client height of
    // 520 leaves room for a strip of up to 58.
    Integer top = TitlePanel->GetHeight() + MenuBar->GetHeight() + 10;
    auto field = [&](const char* caption, TTextColumnId column) {
        auto* l = new TUiLabel(this);
        l->SetParent(this);
        l->SetAutoSize(false);
        l->SetBounds(10, top, 100, 26);
        l->SetLayout(tlCenter);
        l->SetAlignment(taRightJustify);
        l->SetCaption(caption);
        auto* e = new TUiEdit(this);
        e->SetParent(this);
        e->SetBounds(116, top + 1, 290, 24);
        // The limit comes from the column the text is stored in, so an entry cannot be typed
        // longer than that width.
        e->SetMaxLength(TextColumn(column).Width);
        top += 32;
        return e;
    };
    UiEdit1 = field("*客户编号：", tcCustomerCode);
    UiEdit2 = field("客户简称：", tcCustomerNameJian);
    UiEdit3 = field("*客户名称：", tcCustomerName);
    UiEdit4 = field("联 系 人：", tcCustomerPerson);
    UiEdit5 = field("联系手机：", tcCustomerHandset);
    UiEdit6 = field("联系电话：", tcCustomerPhone);
    UiEdit7 = field("联系传真：", tcCustomerFax);
    UiEdit8 = field("网址：", tcCustomerUrl);
    UiEdit9 = field("电子邮箱：", tcCustomerEmail);
    UiEdit10 = field("单位地址：", tcCustomerAddress);
    UiEdit11 = field("备注信息：", tcCustomerMemo);

    UiCheckBox1 = new TUiCheckBox(this);
    UiCheckBox1->SetParent(this);
    UiCheckBox1->SetBounds(116, top, 120, 24);
    UiCheckBox1->SetCaption("停止使用");
    DressOption(UiCheckBox1);
    OrderEdit = new TUiEdit(this);
    OrderEdit->SetParent(this);
    OrderEdit->SetVisible(false);
    top += 40;

    auto button = [&](Integer left, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(this);
        b->SetBounds(left, top, 110, 34);
        b->SetCaption(caption);
        return b;
    };
    UiBitBtn1 = button(116, "确  定");
    DressButton(UiBitBtn1, bkOK);
    UiBitBtn1->OnClick = TNotifyEvent(this, &TFormOfOptCustomList::UiBitBtn1Click);
    UiBitBtn2 = button(236, "取  消");
    DressButton(UiBitBtn2, bkCancel);
    UiBitBtn2->OnClick = TNotifyEvent(this, &TFormOfOptCustomList::Cancel);

    // Loading waits for OnShow because CustomerID is still 0 while the constructor runs.
    OnShow = TNotifyEvent(this, &TFormOfOptCustomList::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfOptCustomList::FormKeyDown);
}

void TFormOfOptCustomList::FormShow(TObject*)
{
    if (MenuBar->GetControlCount() == 0)
        MenuBar->SetCaption("KV-TALO");
    // Paired by index with the column names below: UiEdit1 shows TNumCode, UiEdit11 shows TMemo. A
    // field added or moved here needs the same change there.
    TUiEdit* const fields[] = {UiEdit1, UiEdit2, UiEdit3, UiEdit4, UiEdit5, UiEdit6,
                               UiEdit7, UiEdit8, UiEdit9, UiEdit10, UiEdit11};
    if (CustomerID != 0) {
        TADOQuery query(nullptr);
        OpenQuerySQL(SqlCustomerById(CustomerID), &query);
        const char* const columns[] = {"TNumCode", "TNameJian", "TName", "TPerson", "THandSet", "TPhone",
                                       "TFax", "TURL", "TEMail", "TAddress", "TMemo"};
        // An id without a row leaves every field blank. The code is read-only in this branch, so
        // the empty-code check in UiBitBtn1Click then stops a save.
        for (size_t i = 0; i < std::size(fields); ++i)
            fields[i]->SetText(query.Eof() ? String() : query.FieldByName(columns[i])->GetAsString());
        OrderEdit->SetText(IntToStr(CustomerID));
        UiCheckBox1->SetChecked(!query.Eof() && query.FieldByName("TStopFlag")->GetAsString() == "1");
        UiEdit1->SetReadOnly(true);
    } else {
        for (TUiEdit* e : fields)
            e->SetText("");
        UiCheckBox1->SetChecked(false);
        // The buffer of this dialog: the shared one may hold a picker's choice.
        TRecordBuffer buffer;
        // A table that cannot be read is said as such, never taken for one without
        // customers (whose first code another customer may already hold).
        if (SelectRecordToBuffer(buffer, 0, SqlMaxCustomerOrder()) < 0) {
            ShowQueryFailure(GetHandle(), QueryFailure);
            // Setting the modal result while the form is being shown ends the dialog as a cancel;
            // the return keeps the code below from proposing a number.
            SetModalResult(2);
            return;
        }
        // Order numbers are 32-bit: after the last one no customer can be added.
        const Int64 highest = StrToInt64Def(Trim(buffer[0]), 0);
        // The comparison is made in 64 bits, before the narrowing below: with 2147483647 as the
        // highest number, adding one as an Integer would overflow.
        if (highest >= std::numeric_limits<Integer>::max()) {
            Warn("客户序号已用完，无法新建客户");
            SetModalResult(2);
            return;
        }
        // An empty table leaves buffer[0] empty, which counts as 0, so the first customer gets 1
        // and the code KH00001. A highest number of 41 gives KH00042; five digits are a minimum,
        // so 100000 gives KH100000.
        const Integer order = Integer(highest) + 1;
        OrderEdit->SetText(IntToStr(order));
        UiEdit1->SetText(Format("KH%.5d", {order}));
    }
    // The code is already filled in or fixed, so typing starts at the name.
    UiEdit3->SetFocus();
}

void TFormOfOptCustomList::FormKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key == VK_ESCAPE) {
        Key = 0;
        SetModalResult(2);
    }
}

void TFormOfOptCustomList::Cancel(TObject*)
{
    SetModalResult(2);
}

void TFormOfOptCustomList::UiBitBtn1Click(TObject*)
{
    const String code = UiEdit1->GetText();
    // Trim serves only this test; the code goes to the duplicate check and the insert as it was
    // typed.
    if (Trim(code).empty()) {
        Warn("请正确输入客户编号");
        UiEdit1->SetFocus();
        return;
    }
    // Bytes of code page 936: one Chinese character is enough.
    if (Trim(UiEdit3->GetText()).size() < 2) {
        Warn("请正确输入客户名称");
        UiEdit3->SetFocus();
        return;
    }
    const Integer stopFlag = UiCheckBox1->GetChecked() ? 1 : 0;
    // Filled by position, starting at UiEdit2 because the code is passed separately. The members
    // given here are all texts, so two swapped entries would still compile and be saved in each
    // other's columns.
    const TCustomerFields f{UiEdit2->GetText(), UiEdit3->GetText(), UiEdit4->GetText(), UiEdit5->GetText(),
                            UiEdit6->GetText(), UiEdit7->GetText(), UiEdit8->GetText(), UiEdit9->GetText(),
                            UiEdit10->GetText(), UiEdit11->GetText()};
    const Integer id = StrToIntDef(OrderEdit->GetText(), 0);
    if (CustomerID != 0) {
        // The code is not part of the update: an edit never changes it.
        ExecuteSQL(SqlUpdateCustomer(f, stopFlag, id));
    } else {
        TRecordBuffer buffer;
        // A duplicate check that fails is said as such; nothing is added unchecked.
        const Integer duplicate = SelectRecordToBuffer(buffer, 1, SqlCustomerByCodeOrName(code, f.Name));
        // Three answers are possible: below 0 the check itself failed, 1 means a customer with
        // this code or name exists, and 0 lets the insert go on. Both early returns keep the
        // dialog open with the entries intact.
        if (duplicate < 0) {
            ShowQueryFailure(GetHandle(), QueryFailure);
            return;
        }
        if (duplicate == 1) {
            Warn("相同的客户编号或客户名称，请重新输入！");
            UiEdit1->SetFocus();
            return;
        }
        ExecuteSQL(SqlInsertCustomer(code, f, stopFlag, id));
    }
    SetModalResult(1);
}
