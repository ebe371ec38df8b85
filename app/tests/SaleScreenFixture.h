// The sale screen on the demo database under the test robot: the virtual clock stands at
// 2 March 2024 10:00, the print set-up is complete, cashier "001" is logged in. Helpers
// answer the screen's message boxes and password dialogs and remember what they showed.
#pragma once

#include "DemoFixture.h"

#include "app/UnitOfCurrSale.h"
#include "app/UnitOfJieZhang.h"
#include "app/UnitOfPassword.h"
#include "app/UnitOfSelectDanCode.h"
#include "app/UnitOfWarnForm.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiLabel.h"
#include "grid/control/GDGrid.h"
#include "platform/data/ADODB.h"
#include "platform/core/DateTime.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace apptest {

namespace pt = plat::test;

// The numbers the document picker lists, in order; its current document stays where it was.
inline std::vector<String> ListedDocuments(TFormOfSelectDanCode* d)
{
    std::vector<String> numbers;
    TADOQuery* q = d->ADOQuery1;
    if (!q->GetActive())
        return numbers;
    const String current = d->CurrentNumber();
    q->DisableControls();
    for (q->First(); !q->Eof(); q->Next())
        numbers.push_back(q->FieldByName("SSaleDan")->GetAsString());
    q->Locate("SSaleDan", Variant(current), {});
    q->EnableControls();
    return numbers;
}

class SaleScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSysSet("FISCAL", "Com3", "PDF", "1", "1", "1");
        ApplicationState.LoginUserCode = "001";
        ApplicationState.LoginUserName = "Ana García 安娜";
    }
    void TearDown() override
    {
        pt::ClearAnswers();
        ApplicationState = TApplicationState{};
    }

    void WriteSysSet(const String& model, const String& port, const String& printer, const String& a4,
                     const String& ticket, const String& cash)
    {
        // Into the application directory in use (a test may make a fresh one).
        std::ofstream(plat::NativePath(ApplicationState.AppPath + "App_Ini/SysSet.Conf"),
                      std::ios::binary | std::ios::trunc)
            << "[FrontPrint1]\r\nPrintCount=" + model + "\r\n[FrontPrint2]\r\nPrintCount=" + port +
                          "\r\n[FrontPrint3]\r\nPrintCount=" + printer + "\r\n[FrontPrint4]\r\nPrintCount=" + a4 +
                          "\r\n[DefaultJieSuanPiaoFlag]\r\nJieSuanPiaoFlag=" + ticket +
                          "\r\n[DefaultJieSuanMoneyFlag]\r\nJieSuanMoneyFlag=" + cash + "\r\n";
    }

    // Shows the screen (its opening runs).
    TFormOfCurrSale* Open()
    {
        screen = new TFormOfCurrSale(Application);
        screen->Show();
        pt::RunUntilIdle();
        return screen;
    }

    // The next message box of the screen is answered with Enter (1) or Esc (2); its
    // message is kept in boxes.
    void Box(Integer result = 1)
    {
        pt::AnswerNextDialog([this, result](TCustomForm* form) {
            auto* box = dynamic_cast<TFormOfWarnForm*>(form);
            boxes.push_back(box ? box->MessageText : "(not the message box: " + form->GetCaption() + ")");
            form->SetModalResult(result);
        });
    }
    // The next dialog is the supervisor password dialog: the password is typed and "SI"
    // pressed, or (null) the dialog is cancelled. Whether it was kept on top and its
    // operation text are kept.
    void Password(const char* typed = "888")
    {
        pt::AnswerNextDialog([this, typed](TCustomForm* form) {
            auto* dialog = dynamic_cast<TFormOfPassword*>(form);
            passwords.push_back(!dialog ? "(not the password dialog)"
                                        : String(form->GetFormStyle() == fsStayOnTop ? "top:" : "") +
                                              dialog->OperationText);
            if (!dialog || !typed) {
                form->SetModalResult(2);
                return;
            }
            dialog->UiEdit2->SetText(typed);
            pt::Click(dialog->UiBitBtn10);
        });
    }

    // The next dialog is the document picker: the numbers it lists are kept in listed; the
    // document with that number is found through the search field and chosen with Enter,
    // or (empty number) the picker is cancelled with Esc.
    void Choose(const String& number)
    {
        pt::AnswerNextDialog([this, number](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfSelectDanCode*>(form);
            ASSERT_NE(d, nullptr);
            listed = ListedDocuments(d);
            if (number.empty()) {
                pt::PressKey(VK_ESCAPE);
                return;
            }
            pt::TypeText(number + "\r");
            pt::PressKey(VK_RETURN);
        });
    }
    // The next dialog is the checkout: the cash is typed into its cash field and "SI"
    // clicked.
    static void AnswerCheckout(const String& cash)
    {
        pt::AnswerNextDialog([cash](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfJieZhang*>(form);
            ASSERT_NE(d, nullptr);
            d->UiNumericEdit2->SetFocus();
            pt::TypeText(cash);
            pt::Click(d->UiBitBtn5);
        });
    }
    // Types into the barcode field and presses Enter.
    void Scan(const String& text)
    {
        screen->UiEdit1->SetFocus();
        pt::TypeText(text + "\r");
    }
    void Name(const String& text)
    {
        screen->UiEdit2->SetFocus();
        pt::TypeText(text + "\r");
    }

    String Cell(Integer col, Integer row) const { return VarToStr(screen->UpperGrid->ReadCellValue(col, row)); }
    Integer LineCount() const { return screen->UpperGrid->GetRows(); }
    // Barcode and quantity of every line.
    std::vector<std::pair<String, String>> SaleLines() const
    {
        std::vector<std::pair<String, String>> lines;
        for (Integer row = 1; row <= LineCount(); ++row)
            lines.emplace_back(Cell(TFormOfCurrSale::BarcodeCol, row), Cell(TFormOfCurrSale::QtyCol, row));
        return lines;
    }

    pt::PlatformScope platform{EncodeDate(2024, 3, 2) + EncodeTime(10, 0, 0, 0)};
    DemoAppDir dir;
    TFormOfCurrSale* screen = nullptr;
    std::vector<String> boxes;
    std::vector<String> passwords;
    std::vector<String> listed;
};

// Whether a grid cell on the screen shows one line of text only: below the first line (the
// height of the grid's font) every pixel row is of one colour (background or grid line).
inline bool ShowsOneLine(TControl* grid, TFont* font, const TRect& cell)
{
    TBitmap measure;
    measure.GetCanvas()->SetFont(font);
    const Integer below = cell.Top + measure.GetCanvas()->TextHeight("Ag") + 2;
    const pt::Picture shown = pt::Snapshot(grid);
    for (Integer y = below; y < std::min(cell.Bottom + 1, shown.height); ++y)
        for (Integer x = cell.Left + 2; x < cell.Right - 2; ++x)
            if (shown.At(x, y) != shown.At(cell.Left + 2, y))
                return false;
    return true;
}

// Demo articles.
inline const char* const kRice = "8412340000374";       // 1.15, secondary 2000000000015
inline const char* const kOil = "8412340000749";        // 4.95
inline const char* const kMilk = "6912340001118";       // 0.89, VAT 4
inline const char* const kStale = "6912340002221";      // price 400 days old
inline const char* const kOfferBiscuits = "8412340011479";   // "OF. Galletas pack 3", 2.00
inline const char* const kStamp = "8412340010731";      // VAT 0, 0.78

} // namespace apptest
