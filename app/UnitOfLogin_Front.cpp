/*
 * Opens the till's session in two stages. Opening fills the texts, connects, loads the cashier
 * lists and preselects the remembered cashier; Login then checks the terminal first and the
 * cashier second, and copies both into ApplicationState. The two stages are linked by the login
 * button's enabled state, which Opening clears when the database cannot be used and which the
 * Enter key respects as well. UiBitBtn3Click runs Opening again after the settings were accepted,
 * so Opening has to work on a form that is already visible. RecordBuffer is shared by both checks,
 * and each one overwrites it.
 */
#include "app/UnitOfLogin_Front.h"

#include "app/Base64.h"
#include "app/DialogLook.h"
#include "app/Statements.h"
#include "app/UnitOfDBSet.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "controls/UiStatus.h"
#include "controls/UiTabs.h"
#include "platform/core/IniFiles.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"

#include <memory>

const char* const FrontVersionText = "Version:1.4.0";

namespace {

const char kDbIni[] = "App_Ini\\DBINI.Conf";
const char kOemIni[] = "OEM\\OEM.INI";
const char kCaption[] = "提示信息";
const TColor kPageColor = TColor(0xE0F0FF);   // a warm cream

} // namespace

// Only builds and wires the controls; nothing touches the database or the settings files until the
// form is shown.
TFormOfLogin_Front::TFormOfLogin_Front(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(472);
    SetClientHeight(304);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);

    // One page in its own colour under a wide tab.
    PageControl1 = new TUiPageControl(this);
    PageControl1->SetParent(this);
    PageControl1->SetAlign(alClient);
    PageControl1->SetTabWidth(250);
    PageControl1->SetTabHeight(36);
    PageControl1->SetBackgroundColor(clWhite);
    PageControl1->SetShowFocusRect(false);
    PageControl1->SetUseColoredTabs(true);
    TabSheet1 = new TUiTabSheet(this);
    TabSheet1->SetCaption("USER LOGIN");
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetColor(kPageColor);
    PageControl1->SetActivePage(TabSheet1);

    auto label = [this](Integer left, Integer top, Integer width, const char* caption) {
        auto* l = new TUiLabel(this);
        l->SetParent(TabSheet1);
        l->SetAutoSize(false);
        l->SetBounds(left, top, width, 22);
        l->SetLayout(tlCenter);
        l->SetCaption(caption);
        return l;
    };
    UiLabel1 = label(10, 4, 452, "");
    UiLabel1->SetAlignment(taCenter);
    UiLabel1->SetBounds(10, 4, 448, 32);
    UiLabel1->GetFont()->SetSize(18);
    UiLabel1->GetFont()->SetStyle(TFontStyles{fsBold});
    UiLabel7 = label(330, 34, 120, "");
    UiLabel7->SetAlignment(taRightJustify);

    UiMarqueeStatus1 = new TUiMarqueeStatus(this);
    UiMarqueeStatus1->SetParent(TabSheet1);
    UiMarqueeStatus1->SetBounds(10, 232, 448, 22);
    UiMarqueeStatus1->SetScrollSize(4);
    UiMarqueeStatus1->SetColor(clWhite);
    UiMarqueeStatus1->GetFont()->SetColor(clMaroon);

    auto combo = [this](Integer top) {
        auto* c = new TUiComboBox(this);
        c->SetParent(TabSheet1);
        c->SetBounds(170, top, 200, 24);
        DressComboBox(c);
        return c;
    };
    auto edit = [this](Integer top) {
        auto* e = new TUiEdit(this);
        e->SetParent(TabSheet1);
        e->SetBounds(170, top, 200, 24);
        return e;
    };
    UiLabel2 = label(40, 62, 128, "F1-LOGIN CODE：");
    UiComboBox1 = combo(62);
    // The code may be typed as well as picked. Login reads the text and not the index, so a code
    // that is absent from the list is still looked up in the database.
    UiComboBox1->SetStyle(csDropDown);
    UiComboBox1->OnCloseUp = TNotifyEvent(this, &TFormOfLogin_Front::UiComboBox1CloseUp);
    UiLabel3 = label(40, 92, 128, "USER NAME：");
    UiComboBox2 = combo(92);
    // The name is display only: it follows the code's index and Login does not read it.
    UiComboBox2->SetStyle(csDropDownList);
    UiComboBox2->SetReadOnly(true);
    UiComboBox2->SetTabStop(false);
    UiLabel4 = label(40, 122, 128, "F2-PASSWORD：");
    UiEdit2 = edit(122);
    UiEdit2->SetMaxLength(16);
    UiEdit2->SetPasswordChar('*');
    UiLabel5 = label(40, 152, 128, "DATE：");
    UiEdit3 = edit(152);
    UiEdit3->SetReadOnly(true);
    UiEdit3->SetTabStop(false);

    auto button = [this](Integer left, Integer width, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(TabSheet1);
        b->SetBounds(left, 186, width, 38);
        b->SetCaption(caption);
        return b;
    };
    UiBitBtn3 = button(60, 150, "F3-DB SET");
    DressButton(UiBitBtn3, bkHelp);
    UiBitBtn3->OnClick = TNotifyEvent(this, &TFormOfLogin_Front::UiBitBtn3Click);
    UiBitBtn2 = button(250, 160, "ENT-SI LOGIN");
    DressButton(UiBitBtn2, bkOK);
    UiBitBtn2->OnClick = TNotifyEvent(this, &TFormOfLogin_Front::UiBitBtn2Click);
    UiBitBtn1 = new TUiBitBtn(this);
    // The close button belongs to the form and not to the page, since it sits at the height of the
    // tab. The page control fills the whole client area, so the button has to be brought to the
    // front to be seen.
    UiBitBtn1->SetParent(this);
    UiBitBtn1->SetBounds(440, 6, 24, 24);
    UiBitBtn1->BringToFront();
    // A cancel kind brings its own caption, Esc handling and modal result. They are cleared after
    // SetKind, because setting the kind later would put them back; Esc goes through FormKeyDown
    // and the result comes from the click handler.
    UiBitBtn1->SetKind(bkCancel);
    UiBitBtn1->SetCaption("");
    UiBitBtn1->SetCancel(false);
    UiBitBtn1->SetModalResult(mrNone);
    UiBitBtn1->SetTabStop(false);
    UiBitBtn1->OnClick = TNotifyEvent(this, &TFormOfLogin_Front::UiBitBtn1Click);

    // Tab order: code list, password, settings, login.
    UiComboBox1->SetTabOrder(0);
    UiEdit2->SetTabOrder(1);
    UiBitBtn3->SetTabOrder(2);
    UiBitBtn2->SetTabOrder(3);
    SetActiveControl(UiComboBox1);

    OnShow = TNotifyEvent(this, &TFormOfLogin_Front::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfLogin_Front::FormKeyDown);
}

void TFormOfLogin_Front::FormShow(TObject*)
{
    Opening();
}

// Safe to repeat only because it rewrites every text and refills both lists. Each early return
// leaves the form open, with the settings button still usable.
void TFormOfLogin_Front::Opening()
{
    UiLabel7->SetCaption(FrontVersionText);
    UiEdit3->SetText(GetDateTimeText(1));
    UiLabel1->SetCaption(ApplicationState.AppName);
    UiMarqueeStatus1->SetCaption("SYSTEM：" + ReadIniValue("SYSTEMFACE", "SUPPERCOMP", kOemIni) +
                                 "   SUPPORTER：" + ReadIniValue("SYSTEMFACE", "SUPPERTELE", kOemIni));
    Application->SetTitle(ApplicationState.AppName);

    if (!ConnectDB()) {
        MessageBox(GetHandle(), "数据库连接出错\r请确认数据库配置是否正确\r或者确认数据库是否运行", kCaption,
                   MB_ICONERROR);
        // This bars the Enter key too, as FormKeyDown asks this button before it logs in.
        // UiBitBtn3Click enables it again.
        UiBitBtn2->SetEnabled(false);
        return;
    }
    // A database that cannot be read (a damaged file, a missing table) is said with its
    // own error, and no login is tried on it.
    if (!FillStringLists(SqlFrontUsers(), UiComboBox1->GetItems(), UiComboBox2->GetItems())) {
        ShowQueryFailure(GetHandle(), QueryFailure);
        UiBitBtn2->SetEnabled(false);
        return;
    }

    // From here LoginUserCode holds the remembered cashier, not one who has logged in; Login
    // replaces it after the password matched. A blank value leaves both lists without a
    // preselection.
    ApplicationState.LoginUserCode = ReadIniValue("FRONT_LOGININFO", "FRONT_LOGINUSER", kDbIni);
    if (Trim(ApplicationState.LoginUserCode).empty())
        return;
    // The first code that matches without regard to case wins. If none does, the index stays -1,
    // which clears the selection in both lists and keeps the focus on the code instead of the
    // password.
    Integer found = -1;
    TStrings* codes = UiComboBox1->GetItems();
    for (Integer i = 0; i < codes->Count() && found < 0; ++i)
        if (SameText(codes->Get(i), ApplicationState.LoginUserCode))
            found = i;
    // One index serves both lists, because one statement filled them side by side.
    UiComboBox1->SetItemIndex(found);
    UiComboBox2->SetItemIndex(found);
    TWinControl* focus = found < 0 ? static_cast<TWinControl*>(UiComboBox1) : static_cast<TWinControl*>(UiEdit2);
    // SetFocus needs a window that is already visible, as it is after the settings dialog. While
    // the form is still being shown, the active control is set instead and receives the focus when
    // the window appears.
    if (GetVisible() && focus->CanFocus())
        focus->SetFocus();
    else
        SetActiveControl(focus);
}

void TFormOfLogin_Front::Login()
{
    // Without an address no row may match: a blank address would find a terminal row
    // whose address is empty on servers that ignore trailing blanks.
    // A statement that fails is said with the database's error rather than as a missing
    // permission or a wrong password, which would send the cashier to the wrong cause.
    const String ip = GetLocalIP();
    const Integer terminal = HasLocalAddress(ip) ? SelectRecordToBuffer(RecordBuffer, 35, SqlLoginTerminal(ip)) : 0;
    // Below zero means that the statement failed, zero that no row was found.
    if (terminal < 0) {
        ShowQueryFailure(GetHandle(), QueryFailure);
        return;
    }
    if (terminal == 0) {
        MessageBox(GetHandle(), "请到后台开启使用权限", kCaption, MB_OK);
        return;
    }
    // Copied before the next query, which overwrites RecordBuffer with the cashier's row. Both
    // values stay set even if the cashier is then refused.
    ApplicationState.PosCode = RecordBuffer[1];
    ApplicationState.PosName = RecordBuffer[2];

    // The cashier's row by code; its stored Base64 password must equal the typed one's
    // byte for byte. Code and name are taken from the row, not from the lists.
    const Integer cashier = SelectRecordToBuffer(RecordBuffer, 35, SqlActiveCashier(UiComboBox1->GetText()));
    if (cashier < 0) {
        ShowQueryFailure(GetHandle(), QueryFailure);
        return;
    }
    // Exactly one row is required, so a code that matches two rows is refused like an unknown one.
    // A typed 1234 is compared as MTIzNA==, and upper and lower case count.
    if (cashier == 1 && RecordBuffer[2] == Base64Encode(UiEdit2->GetText())) {
        ApplicationState.LoginUserCode = RecordBuffer[1];
        ApplicationState.LoginUserName = RecordBuffer[0];
        // The cashier who last logged in is offered next time; a file that cannot keep
        // the name is said, and the login goes on.
        try {
            WriteIniValue("FRONT_LOGININFO", "FRONT_LOGINUSER", ApplicationState.LoginUserCode, kDbIni);
        } catch (const EIniFileException& e) {
            MessageBox(GetHandle(), ("无法保存登录用户\r" + e.Message()).c_str(), kCaption, MB_ICONWARNING);
        }
        SetModalResult(1);
        return;
    }
    // Reached with no row, with several rows or with another password; the same message covers
    // them all, and the focus returns to the code for a new try.
    MessageBox(GetHandle(), "用户名或者密码错误或此用户已经停止使用", kCaption, MB_ICONERROR);
    if (UiComboBox1->CanFocus())
        UiComboBox1->SetFocus();
}

// Shared by Enter in the code field and by closing the drop-down. If the typed code is no list
// entry, the index is -1 and the name is cleared instead of showing another cashier's.
void TFormOfLogin_Front::CodeChosen()
{
    UiComboBox2->SetItemIndex(UiComboBox1->GetItemIndex());
    if (UiEdit2->CanFocus())
        UiEdit2->SetFocus();
}

void TFormOfLogin_Front::FormKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    // Combinations with Shift, Ctrl or Alt are left to the controls.
    if (!Shift.Empty())
        return;
    switch (Key) {
    case VK_F1:
        UiComboBox1->SelectAll();
        if (UiComboBox1->CanFocus())
            UiComboBox1->SetFocus();
        break;
    case VK_F2:
        UiEdit2->SelectAll();
        if (UiEdit2->CanFocus())
            UiEdit2->SetFocus();
        break;
    case VK_F3:
        UiBitBtn3->Click();
        break;
    case VK_ESCAPE:
        UiBitBtn1->Click();
        break;
    case VK_RETURN:
        // Enter depends on the focus: it logs in from the password and moves on from the code.
        // Anywhere else it returns with Key untouched, so that a focused button still gets its own
        // Enter.
        if (GetActiveControl() == UiEdit2) {
            // Login is called directly and not through the button's click, so the enabled state
            // has to be checked here.
            if (UiBitBtn2->GetEnabled())
                Login();
        } else if (GetActiveControl() == UiComboBox1) {
            CodeChosen();
        } else {
            return;
        }
        break;
    default:
        return;
    }
    // Reached only by keys handled above; clearing the key keeps it from the focused control.
    Key = 0;
}

void TFormOfLogin_Front::UiBitBtn1Click(TObject*)
{
    SetModalResult(2);
}

void TFormOfLogin_Front::UiBitBtn2Click(TObject*)
{
    Login();
}

void TFormOfLogin_Front::UiBitBtn3Click(TObject*)
{
    // The pointer destroys the dialog when the handler ends, even if ShowModal raises.
    std::unique_ptr<TFormOfDBSet> settings(new TFormOfDBSet(Application));
    if (settings->ShowModal() == 1) {
        // Enabled before Opening and not after it, since Opening disables the login button again
        // if the new settings do not work either.
        UiBitBtn2->SetEnabled(true);
        UiBitBtn3->SetEnabled(true);
        Opening();
    }
}

void TFormOfLogin_Front::UiComboBox1CloseUp(TObject*)
{
    CodeChosen();
}
