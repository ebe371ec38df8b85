// The sale screen's parts and layout, its opening and the alignment of its two grids.
#include "app/UnitOfCurrSale.h"

#include "app/CurrSaleLines.h"
#include "app/PMyBaseDebug.h"
#include "app/Statements.h"
#include "app/UnitOfFrontPrintSet.h"
#include "app/UnitOfPassword.h"
#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "controls/UiListBox.h"
#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
#include "grid/base/GDColumns.h"
#include "grid/control/GDGrid.h"
#include "platform/core/DateTime.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/ADODB.h"
#include "platform/core/Variant.h"
#include "platform/devices/FiscalPrinter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Colors.h"

#include <algorithm>
#include <cmath>

namespace {

// Text only: the constructor adds these to UiListBox1 in this order, and nothing here binds a key.
// When FormKeyDown gives a key another meaning, its line here has to be changed by hand.
const char* const kLegend[] = {
    "F1  ：  Codigo EAN", "F2  ：  Descripcion", "F3  ：  Buscar",    "F4  ：  重打发票", "F5  ：  Sin Codigo EAN",
    "F6  ：  重打预算",   "F7  ：  Suspencion",  "F8  ：  Suspencion", "F9  ：  Foto",     "F10：  Cancela",
    "F11：  Menu",        "F12：  单据结算",     "↑↓   ：  选择商品", "Supr：Anula   ",   "CTRL+P：Impresoras",
    "CTRL+Q：Imprimir Z", "Inicio：Clintes",
};

const char kSysSet[] = "App_Ini\\SysSet.Conf";

String FieldText(TADOQuery* query, const char* name)
{
    return query->FieldByName(name)->GetAsString();
}

// The price age when the rule cannot be read.
constexpr Integer kDefaultPriceAgeDays = 90;

// A label for messages, no SQL: with "TKeyValue2" it gives "KV_FU_FRONTINFO TKey=2 TKeyValue2",
// which tells the reader the record and column to correct.
String PriceRuleSetting(const char* value)
{
    return String("KV_FU_FRONTINFO TKey=2 ") + value;
}

String SysSetSetting(const char* section, const char* key)
{
    return String("SysSet.Conf [") + section + "] " + key;
}

// The bottom area's designed sizes: the gap between its panels, the entry panel's width
// and its narrowest (the fields keep room for a barcode), the width the big total asks
// for before the entry panel gives way, and the fonts of the amounts.
constexpr Integer kPanelGap = 12;
constexpr Integer kEntryWidth = 470;
constexpr Integer kEntryNarrowest = 370;
constexpr Integer kEntryFieldLeft = 150;
constexpr Integer kTotalWanted = 300;
constexpr Integer kTotalFontSize = 40;
constexpr Integer kTotalCaptionFontSize = 16;
constexpr Integer kCheckoutFontSize = 18;
constexpr Integer kSmallestAmountFont = 8;
constexpr Integer kAmountMargin = 8;

} // namespace

// Builds the screen in code, the form owning its parts, and reads no database: the two queries get
// their connection in OpenSale, when the form is shown.
TFormOfCurrSale::TFormOfCurrSale(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetCaption("VENTAS");
    SetClientWidth(1016);
    SetClientHeight(622);
    SetWindowState(wsMaximized);
    SetKeyPreview(true);
    SetColor(clWhite);

    // The size is a height for alTop and alBottom and a width for alLeft and alRight; with
    // alClient or alNone it goes unused, so 0 is passed there.
    auto panel = [this](TWinControl* parent, TAlign align, Integer size) {
        auto* p = new TUiPanel(this);
        p->SetParent(parent);
        p->SetAlign(align);
        if (align == alTop || align == alBottom)
            p->SetHeight(size);
        else if (align == alLeft || align == alRight)
            p->SetWidth(size);
        p->SetCaption("");
        return p;
    };
    // Automatic sizing stays off so that a label keeps its box whatever text it gets. FitCaption
    // measures against that box and would have nothing to fit to if the label grew with its text.
    auto label = [this](TWinControl* parent, Integer left, Integer top, Integer width, Integer height,
                        const char* caption, Integer size = 12) {
        auto* l = new TUiLabel(this);
        l->SetParent(parent);
        l->SetAutoSize(false);
        l->SetBounds(left, top, width, height);
        l->SetLayout(tlCenter);
        l->SetCaption(caption);
        l->GetFont()->SetSize(size);
        return l;
    };

    // ---- top bar
    UiPanel2 = panel(this, alTop, 72);
    UiPanel2->SetColor(TColor(0x00503010));
    UiPanel2->GetFont()->SetColor(clWhite);
    label(UiPanel2, 8, 4, 190, 30, ">>>VENTAS NO.<<<", 14)->GetFont()->SetStyle(TFontStyles{fsBold});
    label(UiPanel2, 8, 38, 22, 30, "№", 14);
    Label26 = label(UiPanel2, 30, 38, 240, 30, "", 16);
    Label26->GetFont()->SetStyle(TFontStyles{fsBold});
    label(UiPanel2, 290, 4, 110, 30, "CAJERA NO.:");
    Label19 = label(UiPanel2, 400, 4, 260, 30, "");
    label(UiPanel2, 290, 38, 80, 30, "FECHA：");
    UiClockStatus1 = new TUiClockStatus(this);
    UiClockStatus1->SetParent(UiPanel2);
    UiClockStatus1->SetBounds(370, 42, 200, 22);
    UiClockStatus1->SetInterval(1000);
    Label2 = label(UiPanel2, 580, 38, 100, 30, "");
    Label3 = label(UiPanel2, 680, 38, 180, 30, "");
    label(UiPanel2, 800, 4, 210, 30, "Punto de Venta", 16)->GetFont()->SetStyle(TFontStyles{fsBold});

    // ---- bottom area (made before the line area so that the client area is what is left)
    UiStatusBar1 = new TUiStatusBar(this);
    UiStatusBar1->SetParent(this);
    UiStatusBar1->SetAlign(alBottom);
    UiStatusBar1->SetHeight(20);
    UiPanel1 = panel(this, alBottom, 142);
    UiPanel1->OnResize = TNotifyEvent(this, &TFormOfCurrSale::UiPanel1Resize);
    UiPanel6 = panel(UiPanel1, alLeft, kEntryWidth);
    auto entry = [this](TWinControl* parent, Integer top) {
        auto* e = new TUiEdit(this);
        e->SetParent(parent);
        e->SetBounds(kEntryFieldLeft, top, kEntryWidth - kEntryFieldLeft - 10, 48);
        e->SetColor(clBlack);
        e->GetFont()->SetColor(clWhite);
        e->GetFont()->SetHeight(-32);
        e->GetFont()->SetStyle(TFontStyles{fsBold});
        return e;
    };
    label(UiPanel6, 8, 14, 140, 44, "F1.Barcode", 14);
    UiEdit1 = entry(UiPanel6, 12);
    UiEdit1->OnKeyPress = TKeyPressEvent(this, &TFormOfCurrSale::UiEdit1KeyPress);
    label(UiPanel6, 8, 76, 140, 44, "F2.Articulos", 14);
    UiEdit2 = entry(UiPanel6, 74);
    UiEdit2->OnKeyPress = TKeyPressEvent(this, &TFormOfCurrSale::UiEdit2KeyPress);

    UiPanel3 = panel(UiPanel1, alRight, 250);
    auto money = [&](Integer top, const char* caption) {
        label(UiPanel3, 10, top, 90, 40, caption, 14);
        TUiLabel* l = label(UiPanel3, 100, top, 140, 40, "0.00", kCheckoutFontSize);
        l->SetAlignment(taRightJustify);
        l->GetFont()->SetStyle(TFontStyles{fsBold});
        return l;
    };
    Label14 = money(6, "TOTAL:");
    Label16 = money(50, "PAGA:");
    Label15 = money(94, "VELTO:");

    // Not aligned, because PlaceTotalPanel sets its left edge and width. The starting left of 482
    // is kEntryWidth plus kPanelGap.
    UiPanel5 = panel(UiPanel1, alNone, 0);
    UiPanel5->SetBounds(482, 0, 250, 142);
    UiPanel5->SetColor(clBlack);
    TotalCaption = label(UiPanel5, 0, 6, 250, 30, ">>> TOTAL <<<", kTotalCaptionFontSize);
    TotalCaption->SetAlign(alTop);
    TotalCaption->SetAlignment(taCenter);
    TotalCaption->GetFont()->SetColor(clYellow);
    TopMoney = label(UiPanel5, 0, 40, 250, 90, "0.00", kTotalFontSize);
    TopMoney->SetAlign(alClient);
    TopMoney->SetAlignment(taCenter);
    TopMoney->GetFont()->SetColor(clLime);
    TopMoney->GetFont()->SetStyle(TFontStyles{fsBold});

    // ---- line area: the legend at the right of both grids, so that while it is shown
    // the strip keeps the line grid's width and scrolls its columns with it
    UiPanel4 = panel(this, alClient, 0);
    UiPanel8 = panel(UiPanel4, alRight, 230);
    UiPanel8->SetVisible(false);
    UiListBox1 = new TUiListBox(this);
    UiListBox1->SetParent(UiPanel8);
    UiListBox1->SetAlign(alClient);
    UiListBox1->SetTabStop(false);
    for (const char* line : kLegend)
        UiListBox1->GetItems()->Add(line);
    GridArea = panel(UiPanel4, alClient, 0);
    GridArea->SetBorderOuter(fsNone);
    GridArea->OnResize = TNotifyEvent(this, &TFormOfCurrSale::GridAreaResize);

    CreateSaleGrids(GridArea);

    // ---- not shown
    auto hiddenSum = [this]() {
        auto* e = new TUiNumericEdit(this);
        e->SetParent(this);
        e->SetVisible(false);
        e->SetIntegersOnly(false);
        e->SetDisplayFormat(",0.00;(,0.00)");
        e->SetValue(0);
        return e;
    };
    UiNumericEdit_OF = hiddenSum();
    UiNumericEdit_OK = hiddenSum();
    FiscalPrinter1 = new TFiscalPrinter(this);
    ADOQuery1 = new TADOQuery(this);
    ADOQuery2 = new TADOQuery(this);
    CreateEstimateReport();

    SetActiveControl(UiEdit1);
    OnShow = TNotifyEvent(this, &TFormOfCurrSale::FormShow);
    OnKeyDown = TKeyEvent(this, &TFormOfCurrSale::FormKeyDown);
    OnClose = TCloseEvent(this, &TFormOfCurrSale::FormClose);
}

// The checkout panel keeps its width, the entry panel gives way between its two limits, and the
// total takes the rest. At a client width of 1016 the room is 1016 - 250 - 24 = 742, so the entry
// panel gets 442, its fields 282 and the total 300. At 1920 the entry panel stops at 470 and the
// total gets 1176; at 800 it stops at 370 and the total is left with 156.
void TFormOfCurrSale::PlaceTotalPanel()
{
    const Integer room = UiPanel1->GetClientWidth() - UiPanel3->GetWidth() - 2 * kPanelGap;
    UiPanel6->SetWidth(std::clamp(room - kTotalWanted, kEntryNarrowest, kEntryWidth));
    for (TUiEdit* field : {UiEdit1, UiEdit2})
        field->SetWidth(UiPanel6->GetWidth() - kEntryFieldLeft - 10);
    UiPanel5->SetLeft(UiPanel6->GetLeft() + UiPanel6->GetWidth() + kPanelGap);
    UiPanel5->SetWidth(UiPanel3->GetLeft() - UiPanel5->GetLeft() - kPanelGap);
    // The fonts come last: FitCaption measures the labels at their present width, which follows
    // the panel width just set.
    FitCaption(TotalCaption, kTotalCaptionFontSize);
    FitCaption(TopMoney, kTotalFontSize);
}

// The caption is set first because FitCaption measures what the label holds. Only TopMoney is
// fitted from 40; other labels start from 18, so TotalCaption, designed at 16, goes to FitCaption
// directly.
void TFormOfCurrSale::ShowAmount(TUiLabel* Label, const String& Text)
{
    Label->SetCaption(Text);
    FitCaption(Label, Label == TopMoney ? kTotalFontSize : kCheckoutFontSize);
}

// Starts from the designed size on each call, not from the present one, so the font grows back
// when the text gets shorter or the panel wider.
void TFormOfCurrSale::FitCaption(TUiLabel* Label, Integer DesignedSize)
{
    // A customer reads the amounts from afar: cut, "1.15" shows as ".1", read as ten cents.
    const Integer room = Label->GetClientWidth() - kAmountMargin;
    TBitmap measure;
    measure.GetCanvas()->SetFont(Label->GetFont());
    Integer size = DesignedSize;
    // With a designed size of 40 the sizes from 40 down to 9 are measured and the first that fits
    // is taken; if none does, the loop ends at 8 without measuring it.
    for (; size > kSmallestAmountFont; --size) {
        measure.GetCanvas()->GetFont()->SetSize(size);
        if (measure.GetCanvas()->TextWidth(Label->GetCaption()) <= room)
            break;
    }
    Label->GetFont()->SetSize(size);
}

void TFormOfCurrSale::GridAreaResize(TObject*)
{
    FitNameColumn();
}

// Gives the name column what the row bar and the other visible columns leave, but no less than its
// layout width. With a client width of 1000, 620 taken by the rest and a layout width of 200, it
// becomes 380; at 770 only 150 would be left, so it stays at 200.
void TFormOfCurrSale::FitNameColumn()
{
    // A resize may come before SetupSaleGrid has run, as the handler is connected in the
    // constructor; without this test GetCol would be asked for a column the grid does not have.
    if (UpperGrid->GetCols() < NameCol)
        return;
    // A name column the layout hides (or gives no width) stays as it is.
    TgdCol* name = UpperGrid->GetCol(Variant(NameCol));
    if (!name->GetVisible() || nameColWidth_ <= 0)
        return;
    Integer others = UpperGrid->GetRowBarWidth();
    for (Integer c = 1; c <= UpperGrid->GetCols(); ++c)
        if (c != NameCol && UpperGrid->GetCol(Variant(c))->GetVisible())
            others += UpperGrid->GetCol(Variant(c))->GetWidth();
    // The lower bound is nameColWidth_ and not the present width, otherwise a column once widened
    // could not shrink back when the area narrows.
    name->SetWidth(std::max(nameColWidth_, UpperGrid->GetClientWidth() - others));
}

void TFormOfCurrSale::UiPanel1Resize(TObject*)
{
    PlaceTotalPanel();
}

void TFormOfCurrSale::FormShow(TObject*)
{
    PlaceTotalPanel();
    // The opening reads the database as the main form is first shown, outside the message
    // loop's error box: a database that cannot be read (a statement that fails, a value a
    // column of its type cannot hold) is said here and the till ends.
    try {
        OpenSale();
    } catch (const Exception& e) {
        if (BaseDebug)
            BaseDebug->Log("The sale screen could not open on the database: " + e.Message());
        ShowQueryFailure(nullptr, e.Message());
        Application->Terminate();
    }
}

// ADOQuery1 serves both the price rule and the terminal, so the fields of one must be read before
// the query is opened for the other. Settings that cannot be used are gathered in settingFaults_
// and shown together near the end, so a step that may add one belongs before that message.
void TFormOfCurrSale::OpenSale()
{
    settingFaults_ = TSettingFaults();
    // The screen's queries work on the one connection; attached before the first use.
    ADOQuery1->SetConnection(DBConnection);
    ADOQuery2->SetConnection(DBConnection);

    OpenOn(ADOQuery1, SqlPriceAgeRule());
    // Set before the rule is read, so that a missing record, an unreadable value or a day count
    // below 1 leaves 90 in force.
    ApplicationState.MaxPriceAgeDays = kDefaultPriceAgeDays;
    if (!ADOQuery1->Eof()) {
        // A rule that cannot be read keeps the default age.
        const String instead = "价格有效期 " + IntToStr(kDefaultPriceAgeDays) + " 天";
        // Three outcomes: 1 means an age in days from TKeyValue2, another number (0 too) a cut-off
        // date from TKeyValue4, and no number keeps the default. With "1" and "30" the age is 30;
        // with "1" and "0" it stays 90. A cut-off date loses its time of day before the days are
        // counted.
        const auto fixedAge = settingFaults_.Number(PriceRuleSetting("TKeyValue1"), FieldText(ADOQuery1, "TKeyValue1"),
                                                    instead);
        if (fixedAge == 1) {
            const auto days = settingFaults_.Number(PriceRuleSetting("TKeyValue2"),
                                                    FieldText(ADOQuery1, "TKeyValue2"), instead);
            if (days && *days >= 1)
                ApplicationState.MaxPriceAgeDays = *days;
        } else if (fixedAge) {
            // Prices set before the cut-off date are refused.
            if (const auto cutOff =
                    settingFaults_.Date(PriceRuleSetting("TKeyValue4"), FieldText(ADOQuery1, "TKeyValue4"), instead))
                ApplicationState.MaxPriceAgeDays = DaysFromNow(std::trunc(*cutOff));
        }
    }

    // A machine without an address is no registered terminal, whatever the table holds.
    const String ip = GetLocalIP();
    bool registered = false;
    if (HasLocalAddress(ip)) {
        OpenOn(ADOQuery1, SqlTerminalByIP(ip));
        registered = !ADOQuery1->Eof();
    }
    if (!registered) {
        ShowError("此机器无法开始销售，请联系管理员开通销售,系统将退出");
        Application->Terminate();
        // Terminate does not leave this method, so the return is needed: there is no terminal
        // record for the code below to read.
        return;
    }
    ApplicationState.PosCode = FieldText(ADOQuery1, "FCODE");
    ApplicationState.PosName = FieldText(ADOQuery1, "FNAME");
    Label19->SetCaption("[" + ApplicationState.PosCode + "]" + ApplicationState.PosName);
    // A terminal code the documents cannot store would make every sale unsaveable: named.
    // (A document number is the code, the date and four digits.)
    for (const auto& [column, text] : {std::pair{tcSalePos, ApplicationState.PosCode},
                                       std::pair{tcSaleDocument, ApplicationState.PosCode + String(12, '0')}})
        if (const String why = TextTooLong(column, text); !why.empty())
            settingFaults_.NoteLine("KV_FRONTLIST FCODE '" + ApplicationState.PosCode + "'：" + why);

    SetupSaleGrid();
    // Needs PosCode, since a document number begins with the terminal's code.
    ShowNextDocumentNumber();

    // The key is PrintCount in all four sections, though none is used as a count here: FrontPrint1
    // gives the fiscal printer's model, FrontPrint2 its port, FrontPrint3 the receipt printer's
    // name and FrontPrint4 the A4 choice.
    ApplicationState.FiscalPrinterModel = ReadIniValue("FrontPrint1", "PrintCount", kSysSet);
    ApplicationState.FiscalPrinterPort = ReadIniValue("FrontPrint2", "PrintCount", kSysSet);
    ApplicationState.ReceiptPrinterName = ReadIniValue("FrontPrint3", "PrintCount", kSysSet);
    ApplicationState.ReceiptOnA4 = ReceiptOnA4Setting(ReadIniValue("FrontPrint4", "PrintCount", kSysSet));
    if (!Trim(ApplicationState.FiscalPrinterModel).empty() && !Trim(ApplicationState.FiscalPrinterPort).empty() &&
        !Trim(ApplicationState.ReceiptPrinterName).empty()) {
        // The fiscal printer's port number is the port's last character.
        const String port = Trim(ApplicationState.FiscalPrinterPort);
        // The port is not empty here, so back() is valid. "Com3" passes; a port ending in a letter
        // is noted with Com1 as its replacement, while the text in ApplicationState stays as read.
        if (port.back() < '0' || port.back() > '9')
            settingFaults_.Note(SysSetSetting("FrontPrint2", "PrintCount"), port, "Com1");
        ReadCheckoutFlags();
    } else {
        AskConfirm("Reset Print");
        // Without the password the dialog is skipped and the opening goes on, with the checkout
        // flags left unread.
        if (AskSupervisor(false, "PASSWORD CHECKED")) {
            auto* dialog = new TFormOfFrontPrintSet(this);
            const Integer result = dialog->ShowModal();
            delete dialog;
            if (result == 1)
                ReadCheckoutFlags();
            else
                AskConfirm("请正确设置打印机");
        }
    }
    if (!settingFaults_.Empty()) {
        if (BaseDebug)
            for (const String& line : settingFaults_.Lines())
                BaseDebug->Log("Setting not usable: " + line);
        ShowError(settingFaults_.Message());
    }
    TellPendingTickets();
    // Comes last, because the boxes shown before it may have taken the focus.
    FocusBarcode();
}

// Text that is no whole number counts as 0 and is noted in settingFaults_, so OpenSale calls this
// before it shows the faults.
void TFormOfCurrSale::ReadCheckoutFlags()
{
    ApplicationState.DefaultFiscalTicket =
        settingFaults_.Whole(SysSetSetting("DefaultJieSuanPiaoFlag", "JieSuanPiaoFlag"),
                             ReadIniValue("DefaultJieSuanPiaoFlag", "JieSuanPiaoFlag", kSysSet), 0);
    ApplicationState.EnterFillsCash =
        settingFaults_.Whole(SysSetSetting("DefaultJieSuanMoneyFlag", "JieSuanMoneyFlag"),
                             ReadIniValue("DefaultJieSuanMoneyFlag", "JieSuanMoneyFlag", kSysSet), 0);
}

bool TFormOfCurrSale::AskSupervisor(bool onTop, const String& operation)
{
    return AskSupervisorPassword(this, onTop, operation);
}

// Only the visibility changes; the alignment then widens or narrows GridArea by the legend's 230,
// and its resize handler fits the name column anew.
void TFormOfCurrSale::ToggleLegend()
{
    UiPanel8->SetVisible(!UiPanel8->GetVisible());
}

// Drops whatever was typed; BackToBarcode is the one to use where the entry has to survive.
void TFormOfCurrSale::FocusBarcode()
{
    UiEdit1->SetText("");
    BackToBarcode();
}

// A hidden or disabled control cannot take the focus and SetFocus would raise an exception, so the
// field is asked first.
void TFormOfCurrSale::BackToBarcode()
{
    if (UiEdit1->CanFocus())
        UiEdit1->SetFocus();
}
