/*
 * Lets the cashier choose this till's printers and checkout defaults, kept as six settings in an
 * ini file. FormShow fills the lists and then selects what the file holds, read by the same rules
 * as the till's own. Saving writes each setting and reads it back to confirm it. Only when all six
 * are confirmed are they copied into ApplicationState and the dialog closed; otherwise the state
 * in memory is left alone.
 */
#include "app/UnitOfFrontPrintSet.h"

#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/UnitOfPubFunc.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "controls/UiTabs.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Printers.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/ExtCtrls.h"

namespace {

const char kSysSet[] = "App_Ini\\SysSet.Conf";
const char kCaption[] = "提示信息";
// The key of the four FrontPrint sections, which hold one value each; the two checkout flags pass
// a key of their own.
const char kKey[] = "PrintCount";

String Setting(const char* section, const char* key = kKey)
{
    return ReadIniValue(section, key, kSysSet);
}

// Selects the item equal to text, letter case included (the till compares the settings
// so); none when there is no such item.
void SelectExactly(TUiComboBox* combo, const String& text)
{
    // Stops at the first match. With FISCAL in the list, the text fiscal leaves the index at -1,
    // which clears the selection.
    Integer index = -1;
    for (Integer i = 0; i < combo->GetItems()->Count() && index < 0; ++i)
        if (combo->GetItems()->Get(i) == text)
            index = i;
    combo->SetItemIndex(index);
}

// Writes a setting; false when the file refuses the write (a folder or a file that cannot
// be written) or does not hold the value afterwards, so the save is not reported as done.
// The file keeps values without their outer blanks.
bool StoreSetting(const char* section, const String& value, const char* key = kKey)
{
    // Only the ini file's own exception counts as a refused write; other exceptions pass on to the
    // caller.
    try {
        WriteIniValue(section, key, value, kSysSet);
    } catch (const EIniFileException&) {
        return false;
    }
    // The value is trimmed before comparing because the file drops outer blanks: a name ending in
    // a blank comes back without it and must still count as stored.
    return Setting(section, key) == Trim(value);
}

} // namespace

TFormOfFrontPrintSet::TFormOfFrontPrintSet(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(407);
    SetClientHeight(252);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);

    FormTitle = new TUiLabel(this);
    FormTitle->SetParent(this);
    FormTitle->SetAlign(alTop);
    FormTitle->SetAutoSize(false);
    FormTitle->SetHeight(32);
    FormTitle->SetLayout(tlCenter);
    FormTitle->SetCaption("前台本地设置");
    FormTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    Image5 = new TImage(this);
    Image5->SetParent(this);
    // Ends at 379 + 22 = 401, six pixels from the right edge of the 407 wide form, matching its
    // distance from the top.
    Image5->SetBounds(379, 6, 22, 22);
    Image5->OnClick = TNotifyEvent(this, &TFormOfFrontPrintSet::UiBitBtn20Click);
    SetClosePicture(Image5);

    PageControl1 = new TUiPageControl(this);
    PageControl1->SetParent(this);
    // Fills what the title and the bottom panel leave: 252 - 32 - 48 = 172 pixels, tabs included.
    PageControl1->SetAlign(alClient);
    PageControl1->SetTabHeight(24);
    auto sheet = [this](const char* caption) {
        auto* p = new TUiTabSheet(this);
        p->SetCaption(caption);
        p->SetPageControl(PageControl1);
        return p;
    };
    auto label = [this](TWinControl* parent, Integer top, const char* caption) {
        auto* l = new TUiLabel(this);
        l->SetParent(parent);
        l->SetAutoSize(false);
        l->SetBounds(12, top, 150, 22);
        l->SetLayout(tlCenter);
        l->SetCaption(caption);
    };
    auto combo = [this](TWinControl* parent, Integer top) {
        auto* c = new TUiComboBox(this);
        c->SetParent(parent);
        c->SetBounds(166, top, 200, 24);
        // No free typing in this style: the text is one of the items, or empty when none is
        // selected.
        c->SetStyle(csDropDownList);
        DressComboBox(c);
        return c;
    };
    auto radio = [this](TWinControl* parent, Integer left, Integer top, Integer width, const char* caption) {
        auto* r = new TUiRadioButton(this);
        r->SetParent(parent);
        r->SetBounds(left, top, width, 20);
        r->SetCaption(caption);
        DressOption(r);
        return r;
    };

    TabSheet1 = sheet("打印机设置");
    label(TabSheet1, 10, "发票打印机选择：");
    UiComboBox1 = combo(TabSheet1, 10);
    label(TabSheet1, 40, "发票打印机端口：");
    UiComboBox3 = combo(TabSheet1, 40);
    label(TabSheet1, 70, "预算单打印机选择：");
    UiComboBox2 = combo(TabSheet1, 70);
    UiRadioButton3 = radio(TabSheet1, 40, 102, 150, "预算单打A4纸张");
    UiRadioButton4 = radio(TabSheet1, 200, 102, 150, "预算单打小票");
    // The ports, each with its own text as its value.
    for (Integer i = 1; i <= 8; ++i) {
        UiComboBox3->GetItems()->Add("Com" + IntToStr(i));
        UiComboBox3->GetValues()->Add("Com" + IntToStr(i));
    }

    TabSheet2 = sheet("收银设置");
    UiRadioButton1 = radio(TabSheet2, 20, 16, 180, "结算时默认打发票方式");
    UiRadioButton2 = radio(TabSheet2, 200, 16, 185, "结算时默认打预算单方式");
    UiCheckBox1 = new TUiCheckBox(this);
    UiCheckBox1->SetParent(TabSheet2);
    UiCheckBox1->SetBounds(20, 52, 300, 20);
    UiCheckBox1->SetCaption("结算时按回车，金额自动填写");
    DressOption(UiCheckBox1);

    BottomPanel = new TUiPanel(this);
    BottomPanel->SetParent(this);
    BottomPanel->SetAlign(alBottom);
    BottomPanel->SetHeight(48);
    BottomPanel->SetBorderOuter(fsNone);
    BottomPanel->SetCaption("");
    auto button = [this](Integer left, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(BottomPanel);
        b->SetBounds(left, 7, 110, 34);
        b->SetCaption(caption);
        return b;
    };
    UiBitBtn10 = button(80, "确  定");
    DressButton(UiBitBtn10, bkOK);
    UiBitBtn10->OnClick = TNotifyEvent(this, &TFormOfFrontPrintSet::UiBitBtn10Click);
    UiBitBtn20 = button(220, "取  消");
    DressButton(UiBitBtn20, bkCancel);
    UiBitBtn20->SetCancel(true);
    UiBitBtn20->OnClick = TNotifyEvent(this, &TFormOfFrontPrintSet::UiBitBtn20Click);

    PageControl1->SetActivePage(TabSheet1);

    OnShow = TNotifyEvent(this, &TFormOfFrontPrintSet::FormShow);
}

// Each list must be filled before its setting is selected, because SelectExactly looks only among
// the items present. The port list is the exception here, filled once in the constructor.
void TFormOfFrontPrintSet::FormShow(TObject*)
{
    // Emptied first so that showing the form again does not add the entry twice.
    UiComboBox1->GetItems()->Clear();
    UiComboBox1->GetItems()->Add("FISCAL");
    // Each setting is shown as the till reads it: the names exactly, a blank paper setting
    // as A4, the flags as whole numbers.
    SelectExactly(UiComboBox1, Setting("FrontPrint1"));
    // The items are spelled Com1 to Com8, so a stored COM1 selects nothing.
    SelectExactly(UiComboBox3, Setting("FrontPrint2"));
    // Replaces the items with the printers known to the system at this moment; a stored name that
    // is not among them leaves the box without a selection.
    UiComboBox2->GetItems()->Assign(*Printer()->GetPrinters());
    SelectExactly(UiComboBox2, Setting("FrontPrint3"));
    // A blank setting becomes 1 and selects A4; a stored 0 selects the small ticket.
    if (ReceiptOnA4Setting(Setting("FrontPrint4")) == "1")
        UiRadioButton3->SetChecked(true);
    else
        UiRadioButton4->SetChecked(true);
    // Compared as a number, so 01 also selects the fiscal ticket, while 0, 2 or text that is no
    // number selects the estimate.
    if (CheckoutFlag(Setting("DefaultJieSuanPiaoFlag", "JieSuanPiaoFlag")) == 1)
        UiRadioButton1->SetChecked(true);
    else
        UiRadioButton2->SetChecked(true);
    UiCheckBox1->SetChecked(CheckoutFlag(Setting("DefaultJieSuanMoneyFlag", "JieSuanMoneyFlag")) == 1);
}

void TFormOfFrontPrintSet::UiBitBtn10Click(TObject*)
{
    // A list without a choice has the empty text: nothing chosen is saved as empty.
    const String model = UiComboBox1->GetText();
    const String port = UiComboBox3->GetText();
    const String printer = UiComboBox2->GetText();
    const String onA4 = UiRadioButton3->GetChecked() ? "1" : "0";
    const bool fiscalTicket = UiRadioButton1->GetChecked();
    const bool enterFills = UiCheckBox1->GetChecked();
    bool stored = StoreSetting("FrontPrint1", model);
    // The call stands to the left of && so that it always runs. With stored first, one failure
    // would skip the writing of all later settings.
    stored = StoreSetting("FrontPrint2", port) && stored;
    stored = StoreSetting("FrontPrint3", printer) && stored;
    stored = StoreSetting("FrontPrint4", onA4) && stored;
    stored = StoreSetting("DefaultJieSuanPiaoFlag", fiscalTicket ? "1" : "0", "JieSuanPiaoFlag") && stored;
    stored = StoreSetting("DefaultJieSuanMoneyFlag", enterFills ? "1" : "0", "JieSuanMoneyFlag") && stored;
    if (!stored) {
        // The running till keeps the settings it works with; the dialog stays open so the
        // cashier can try again once the file can be written.
        MessageBox(GetHandle(), ("信息设置失败\r无法写入 " + ApplicationState.AppPath + kSysSet).c_str(), kCaption,
                   MB_ICONERROR);
        return;
    }
    // The texts are read back from the file, so the running till holds them as they will be read
    // next time, without outer blanks. The two flags come straight from the controls, since they
    // can only be 1 or 0.
    ApplicationState.FiscalPrinterModel = Setting("FrontPrint1");
    ApplicationState.FiscalPrinterPort = Setting("FrontPrint2");
    ApplicationState.ReceiptPrinterName = Setting("FrontPrint3");
    ApplicationState.ReceiptOnA4 = Setting("FrontPrint4");
    ApplicationState.DefaultFiscalTicket = fiscalTicket ? 1 : 0;
    ApplicationState.EnterFillsCash = enterFills ? 1 : 0;
    MessageBox(GetHandle(), "信息设置成功", kCaption, MB_ICONINFORMATION);
    // Set after the message, and only on this path, so a result of 1 means that every setting was
    // stored.
    SetModalResult(1);
}

// Only blank text is replaced; anything else is returned unchanged, its outer blanks included.
String ReceiptOnA4Setting(const String& text)
{
    return Trim(text).empty() ? String("1") : text;
}

// Blanks round the number do not matter: 1 with spaces about it gives 1, while empty text or a
// word gives 0.
Integer CheckoutFlag(const String& text)
{
    return StrToIntDef(Trim(text), 0);
}

// Serves the cancel button and the close picture alike. Neither the file nor ApplicationState is
// touched.
void TFormOfFrontPrintSet::UiBitBtn20Click(TObject*)
{
    SetModalResult(2);
}
