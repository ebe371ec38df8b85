/*
 * Builds the connection dialog entirely in code and moves settings between its fields and the
 * DBINFO section of the settings file. FormShow decodes the stored texts into the fields. The test
 * buttons and the database list work on whatever is typed at that moment, so nothing has to be
 * saved first. Saving goes the other way: it writes the fields to the file, then calls ConnectDB,
 * and closes the dialog only if that succeeds. The fields themselves are the only state the
 * handlers share within the form, though the remote test also closes the program-wide
 * DBConnection.
 */
#include "app/UnitOfDBSet.h"

#include "app/Base64.h"
#include "app/DialogLook.h"
#include "app/FormTitleStrip.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "controls/UiTabs.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "remotedb/UntRemSql.h"
#include "remotedb/untRmoDbClient.h"

#include <memory>

namespace {

// Relative to the application folder: FormShow puts AppPath before it for the existence check,
// while the ini helpers are given it as it stands.
const char kDbIni[] = "App_Ini\\DBINI.Conf";
const char kSection[] = "DBINFO";
const char kCaption[] = "提示信息";
// Shared by the local and the remote test; the \r starts a second line in the message box.
const char kTestFailed[] = "数据库连接出错\r请点击数据库状态按钮查看数据库是否正常启动";
const Integer kTestTimeout = 10;   // seconds
// Stands in for port text that does not parse. Blank text does not parse either, so the remote
// test has to check for a blank port separately.
const Integer kDefaultServicePort = 9000;
// Moving a window by its caption, as the system menu's move command with the caption hit.
const WPARAM kMoveByCaption = 61458;

// A database drum in white on the strip's colour, filling the image (placed first).
void DrawDatabasePicture(TImage* image)
{
    // Later shapes cover earlier ones, so the order matters: background, bottom ellipse, body,
    // bands, lid. The pen keeps the strip's colour, which makes the bands and outlines show as
    // lines on the white drum.
    TCanvas* canvas = image->GetCanvas();
    const Integer w = image->GetWidth(), h = image->GetHeight();
    canvas->GetBrush()->SetColor(StripColor());
    canvas->FillRect(TRect(0, 0, w, h));
    canvas->GetPen()->SetColor(StripColor());
    canvas->GetBrush()->SetColor(clWhite);
    // For the 24 by 24 title icon this gives left 3, right 21, top 2 and bottom 22. The body then
    // fills from 5 to 19, and the bands lie at 2 + 20 / 3 = 8 and 2 + 40 / 3 = 15 in whole-number
    // division.
    const Integer left = 3, right = w - 3, top = 2, bottom = h - 2, lid = 6;
    canvas->Ellipse(left, bottom - lid, right, bottom);          // the bottom
    canvas->FillRect(TRect(left, top + lid / 2, right, bottom - lid / 2));
    // Two bands round the drum, and its lid.
    for (Integer y : {top + (bottom - top) / 3, top + 2 * (bottom - top) / 3})
        canvas->Arc(left, y - lid / 2, right, y + lid / 2, left, y, right, y);
    canvas->GetBrush()->SetColor(TColor(0x00F0D0A0));
    canvas->Ellipse(left, top, right, top + lid);
}

} // namespace

// Every control is created with the form as its owner, which frees it, so the class needs no
// destructor for them. The handlers are attached here too.
TFormOfDBSet::TFormOfDBSet(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetClientWidth(420);
    SetClientHeight(330);
    SetPosition(poScreenCenter);
    // The form sees keys before the focused control does; without this FormKeyDown would miss the
    // function keys while a field has the focus.
    SetKeyPreview(true);
    SetColor(clWhite);

    // The top strip: its shaded bar and a database picture at its left, each dragging the
    // window when pressed, with the title over them.
    TitleStrip = new TImage(this);
    TitleStrip->SetParent(this);
    TitleStrip->SetAlign(alTop);
    TitleStrip->SetHeight(32);
    SetStripPicture(TitleStrip);
    TitleStrip->OnMouseDown = TMouseEvent(this, &TFormOfDBSet::TitleStripMouseDown);
    TitleIcon = new TImage(this);
    TitleIcon->SetParent(this);
    TitleIcon->SetBounds(6, 4, 24, 24);
    DrawDatabasePicture(TitleIcon);
    TitleIcon->OnMouseDown = TMouseEvent(this, &TFormOfDBSet::TitleStripMouseDown);
    TitleLabel = new TUiLabel(this);
    TitleLabel->SetParent(this);
    TitleLabel->SetBounds(38, 6, 200, 22);
    TitleLabel->SetCaption("数据库设置");
    TitleLabel->SetTransparent(true);
    TitleLabel->GetFont()->SetColor(clWhite);
    TitleLabel->GetFont()->SetStyle(TFontStyles{fsBold});
    // The title and the icon lie over the strip and receive their own presses, so each needs the
    // handler; otherwise the window could not be dragged by them.
    TitleLabel->OnMouseDown = TMouseEvent(this, &TFormOfDBSet::TitleStripMouseDown);

    // Save, cancel and the connection choice stay below the pages.
    BottomPanel = new TUiPanel(this);
    BottomPanel->SetParent(this);
    BottomPanel->SetAlign(alBottom);
    BottomPanel->SetHeight(76);
    BottomPanel->SetBorderOuter(fsNone);
    BottomPanel->SetCaption("");
    BottomPanel->SetColor(clWhite);

    PageControl1 = new TUiPageControl(this);
    PageControl1->SetParent(this);
    // Takes the height that the strip and the bottom panel leave: 330 - 32 - 76 = 222 pixels, tabs
    // included.
    PageControl1->SetAlign(alClient);
    PageControl1->SetTabHeight(24);
    PageControl1->SetBackgroundColor(clWhite);
    auto sheet = [this](const char* caption) {
        auto* p = new TUiTabSheet(this);
        p->SetCaption(caption);
        p->SetPageControl(PageControl1);
        return p;
    };
    // Labels end at 16 + 140 = 156, just before the fields that the next helper places at 160. The
    // label is returned so that a caller can widen it, as the note on the remote page needs.
    auto label = [this](TWinControl* parent, Integer top, const char* caption) {
        auto* l = new TUiLabel(this);
        l->SetParent(parent);
        l->SetAutoSize(false);
        l->SetBounds(16, top, 140, 22);
        l->SetLayout(tlCenter);
        l->SetCaption(caption);
        return l;
    };
    auto edit = [this](TWinControl* parent, Integer top) {
        auto* e = new TUiEdit(this);
        e->SetParent(parent);
        e->SetBounds(160, top, 200, 24);
        return e;
    };
    auto button = [this](TWinControl* parent, Integer left, Integer top, const char* caption) {
        auto* b = new TUiBitBtn(this);
        b->SetParent(parent);
        b->SetBounds(left, top, 120, 32);
        b->SetCaption(caption);
        return b;
    };

    TabSheet1 = sheet("本地连接方式");
    label(TabSheet1, 12, "F1-服务器：");
    UiEdit1 = edit(TabSheet1, 12);
    label(TabSheet1, 44, "F2-用户名：");
    UiEdit2 = edit(TabSheet1, 44);
    label(TabSheet1, 76, "F3-密  码：");
    UiEdit3 = edit(TabSheet1, 76);
    UiEdit3->SetMaxLength(16);
    UiEdit3->SetPasswordChar('*');
    label(TabSheet1, 108, "F4-操作账套：");
    UiComboBox1 = new TUiComboBox(this);
    UiComboBox1->SetParent(TabSheet1);
    UiComboBox1->SetBounds(160, 108, 200, 24);
    DressComboBox(UiComboBox1);
    // The list is fetched each time the box gains the focus, so it follows the server and login
    // typed by then.
    UiComboBox1->OnEnter = TNotifyEvent(this, &TFormOfDBSet::UiComboBox1Enter);
    UiBitBtn5 = button(TabSheet1, 240, 146, "F5-测试连接");
    DressButton(UiBitBtn5, bkRetry);
    UiBitBtn5->OnClick = TNotifyEvent(this, &TFormOfDBSet::UiBitBtn5Click);

    // The remote page is there, its tab is not shown.
    TabSheet2 = sheet("远程连接方式");
    TabSheet2->SetTabVisible(false);
    auto* note = label(TabSheet2, 4, "注：采用此种连接方式，前提必须连接网络。");
    note->SetWidth(380);
    label(TabSheet2, 32, "远程服务器或域名：");
    UiEdit4 = edit(TabSheet2, 32);
    label(TabSheet2, 62, "访问用户名：");
    UiEdit5 = edit(TabSheet2, 62);
    label(TabSheet2, 92, "访问密码：");
    UiEdit6 = edit(TabSheet2, 92);
    UiEdit6->SetMaxLength(16);
    UiEdit6->SetPasswordChar('*');
    label(TabSheet2, 122, "访问端口：");
    UiEdit7 = edit(TabSheet2, 122);
    UiBitBtn1 = button(TabSheet2, 240, 154, "测试连接");
    DressButton(UiBitBtn1, bkRetry);
    UiBitBtn1->OnClick = TNotifyEvent(this, &TFormOfDBSet::UiBitBtn1Click);

    UiCheckBox1 = new TUiCheckBox(this);
    UiCheckBox1->SetParent(BottomPanel);
    UiCheckBox1->SetBounds(12, 6, 240, 20);
    UiCheckBox1->SetCaption("不再提示，采取连接方式连接");
    DressOption(UiCheckBox1);
    UiRadioButton1 = new TUiRadioButton(this);
    UiRadioButton1->SetParent(BottomPanel);
    UiRadioButton1->SetBounds(260, 6, 80, 20);
    UiRadioButton1->SetCaption("本地方式");
    DressOption(UiRadioButton1);
    // The choice that stands when there is no settings file, since FormShow then returns before
    // touching the radio buttons.
    UiRadioButton1->SetChecked(true);
    UiRadioButton2 = new TUiRadioButton(this);
    UiRadioButton2->SetParent(BottomPanel);
    UiRadioButton2->SetBounds(340, 6, 80, 20);
    UiRadioButton2->SetCaption("远程方式");
    DressOption(UiRadioButton2);
    UiRadioButton2->SetVisible(false);

    UiBitBtn2 = button(BottomPanel, 140, 34, "ENT-保  存");
    DressButton(UiBitBtn2, bkOK);
    UiBitBtn2->OnClick = TNotifyEvent(this, &TFormOfDBSet::UiBitBtn2Click);
    UiBitBtn3 = button(BottomPanel, 280, 34, "ESC-取  消");
    DressButton(UiBitBtn3, bkCancel);
    UiBitBtn3->OnClick = TNotifyEvent(this, &TFormOfDBSet::UiBitBtn3Click);

    PageControl1->SetActivePage(TabSheet1);
    SetActiveControl(UiEdit1);
    OnShow = TNotifyEvent(this, &TFormOfDBSet::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfDBSet::FormKeyDown);
}

// The dialog's handle makes it the owner of the box, so the dialog cannot be used until the
// message is answered.
void TFormOfDBSet::Tell(const char* text, UINT flags)
{
    MessageBox(GetHandle(), text, kCaption, flags);
}

// Reads the three local fields at the time of the call. The database list passes master as the
// catalogue, the local test the text of the database box.
String TFormOfDBSet::TypedConnection(const String& catalog) const
{
    return DatabaseConnectionString(UiEdit1->GetText(), UiEdit2->GetText(), UiEdit3->GetText(), catalog, true);
}

void TFormOfDBSet::FormShow(TObject*)
{
    if (!FileExists(ApplicationState.AppPath + kDbIni))
        return;
    // The eight field texts are stored in Base64; the two flags further down are plain text and
    // must not go through this helper.
    auto value = [](const char* key) { return Base64Decode(ReadIniValue(kSection, key, kDbIni)); };
    UiEdit1->SetText(value("SysDBName"));
    UiEdit2->SetText(value("SysUserName"));
    UiEdit3->SetText(value("SysPasswd"));
    UiComboBox1->SetText(value("SysUseDB"));
    UiEdit4->SetText(value("DescSysDBName"));
    UiEdit5->SetText(value("DescSysUserName"));
    UiEdit6->SetText(value("DescSysPasswd"));
    UiEdit7->SetText(value("DescSysPort"));
    // Only the exact text 1 means local; any other text selects the remote button, even though
    // that button is hidden.
    if (ReadIniValue(kSection, "ConnectType", kDbIni) == "1")
        UiRadioButton1->SetChecked(true);
    else
        UiRadioButton2->SetChecked(true);
    UiCheckBox1->SetChecked(ReadIniValue(kSection, "Information", kDbIni) == "1");
}

// Handles keys pressed without Shift, Ctrl or Alt and leaves the rest to the focused control. The
// buttons are worked through Click, so a key and a mouse press run the same handler.
void TFormOfDBSet::FormKeyDown(TObject*, Word& Key, TShiftState Shift)
{
    if (!Shift.Empty())
        return;
    TWinControl* field = nullptr;
    switch (Key) {
    case VK_F1: field = UiEdit1; break;
    case VK_F2: field = UiEdit2; break;
    case VK_F3: field = UiEdit3; break;
    case VK_F4: field = UiComboBox1; break;
    case VK_F5: UiBitBtn5->Click(); break;
    case VK_RETURN: UiBitBtn2->Click(); break;
    case VK_ESCAPE: UiBitBtn3->Click(); break;
    default: return;
    }
    // Focusing a control that cannot take the focus raises an error, hence the check. For the keys
    // that click a button, field stays null.
    if (field && field->CanFocus())
        field->SetFocus();
    // Marks the key as used, so the focused control does not act on it as well. Keys not listed
    // have already returned with their value intact.
    Key = 0;
}

void TFormOfDBSet::TitleStripMouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer)
{
    if (Button != mbLeft)
        return;
    // The pressed control holds the mouse capture; it must be let go before the system's own move
    // loop can follow the mouse.
    ReleaseCapture();
    SendMessage(GetHandle(), WM_SYSCOMMAND, kMoveByCaption, 0);
}

// Refills the database choices from the typed server. The work is done in the handler itself, so
// the dialog waits until the query ends or fails.
void TFormOfDBSet::UiComboBox1Enter(TObject*)
{
    TStrings* list = UiComboBox1->GetItems();
    // Clearing first keeps repeated visits from adding names twice, and leaves no names of an
    // earlier server behind when the connection fails.
    list->Clear();
    TADOQuery query(nullptr);
    try {
        // The catalogue is read through master, so listing does not depend on a database having
        // been chosen yet.
        query.SetConnectionString(TypedConnection("master"));
        query.SetCommandTimeout(kTestTimeout);
        query.SQL()->Add(SqlDatabaseCatalogue());
        query.Open();
        for (query.First(); !query.Eof(); query.Next()) {
            // Fields count from 0, so this is the second column. The search minds letter case:
            // KV01 and ShopKV are listed, kv01 is not.
            const String name = query.Fields()->GetField(1)->GetAsString();
            if (name.find("KV") != String::npos)
                list->Add(name);
        }
    } catch (const Exception&) {
        Tell("数据库连接出错");
    }
    // Reached after success and after a caught failure alike, which is why the query is declared
    // outside the try block.
    query.Close();
}

// Opens a small statement on the typed database with a query of its own. Nothing is written to the
// settings file, and the query is closed before either message appears.
void TFormOfDBSet::UiBitBtn5Click(TObject*)
{
    TADOQuery query(nullptr);
    try {
        query.SetConnectionString(TypedConnection(UiComboBox1->GetText()));
        query.SetCommandTimeout(kTestTimeout);
        query.SQL()->Add(SqlConnectionTest());
        query.Open();
        query.Close();
        Tell("测试连接成功");
    } catch (const Exception&) {
        query.Close();
        Tell(kTestFailed);
    }
}

// Checks the address, then the port, and stops at the first bad one with the focus on its field.
// Only then does it connect to the service and run the test statement through it.
void TFormOfDBSet::UiBitBtn1Click(TObject*)
{
    if (Trim(UiEdit4->GetText()).empty()) {
        Tell("请正确填写远程服务器");
        if (UiEdit4->CanFocus())
            UiEdit4->SetFocus();
        return;
    }
    // A port that is no number is the service's usual one; a number that is no TCP port
    // (0, negative, above 65535) is refused like a blank one.
    const Integer port = StrToIntDef(Trim(UiEdit7->GetText()), kDefaultServicePort);
    // Blank text has already become 9000 and would pass the range check, so it is tested by
    // itself. For example, abc is tried as 9000, while 70000 is refused.
    if (Trim(UiEdit7->GetText()).empty() || port < 1 || port > 65535) {
        Tell("请正确填写服务端口");
        if (UiEdit7->CanFocus())
            UiEdit7->SetFocus();
        return;
    }
    // The helper, its client, connection and keep-alive timer live for this test only.
    auto helper = std::make_unique<TRmoHelper>(port);
    if (DBConnection)
        DBConnection->Close();
    helper->SetConnection(nullptr);
    helper->GetClient()->SetKeyFieldFound(true);
    // The user and password must be on the client before Connect is called below.
    helper->GetClient()->SetUserName(UiEdit5->GetText());
    helper->GetClient()->SetPassword(UiEdit6->GetText());
    if (!helper->Connect(UiEdit4->GetText(), -1)) {
        Tell("连接数据库服务程序失败，请先启动服务程序!");
        return;
    }
    // Declared after the helper, so it is destroyed before the helper whose connection it was
    // opened through.
    TADOQuery query(nullptr);
    query.SetCommandTimeout(kTestTimeout);
    try {
        helper->OpenSQL(&query, SqlConnectionTest());
        query.Close();
        Tell("测试连接成功");
    } catch (const Exception&) {
        query.Close();
        Tell(kTestFailed);
    }
}

void TFormOfDBSet::UiBitBtn2Click(TObject*)
{
    // Pairs each key with its field. The keys must match those FormShow reads, so a new setting
    // has to be added in both places.
    const struct {
        const char* key;
        TWinControl* field;
    } values[] = {{"SysDBName", UiEdit1},     {"SysUserName", UiEdit2},     {"SysPasswd", UiEdit3},
                  {"SysUseDB", UiComboBox1},  {"DescSysDBName", UiEdit4},   {"DescSysUserName", UiEdit5},
                  {"DescSysPasswd", UiEdit6}, {"DescSysPort", UiEdit7}};
    for (const auto& v : values)
        WriteIniValue(kSection, v.key, Base64Encode(v.field->GetText()), kDbIni);
    // Only the local button is read; whenever it is not checked, 0 is stored.
    WriteIniValue(kSection, "ConnectType", UiRadioButton1->GetChecked() ? "1" : "0", kDbIni);
    WriteIniValue(kSection, "Information", UiCheckBox1->GetChecked() ? "1" : "0", kDbIni);
    // ConnectDB is handed none of the typed values, so the file has to be written before this
    // call. If it fails, the new settings stay in the file and the dialog stays open for
    // correction.
    if (ConnectDB()) {
        SetModalResult(1);
        return;
    }
    Tell("数据库连接出错\r请确认数据库配置是否正确\r或者确认数据库是否运行", MB_ICONERROR);
}

// Closes without writing to the file; Escape also arrives here, through FormKeyDown.
void TFormOfDBSet::UiBitBtn3Click(TObject*)
{
    SetModalResult(2);
}
