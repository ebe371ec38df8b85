// The checkout dialog: amount due and change in cents, the discount behind the supervisor
// password, paying, and the choice of the fiscal ticket.
#include "AppFixture.h"

#include "app/Money.h"
#include "app/UnitOfJieZhang.h"
#include "app/UnitOfPassword.h"

#include "controls/UiButton.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/core/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/testing/TestRobot.h"

namespace {

namespace pt = plat::test;

class CheckoutDialog : public ::testing::Test {
protected:
    void SetUp() override { ApplicationState.SupervisorPassword = "888"; }
    void TearDown() override
    {
        pt::ClearAnswers();
        ApplicationState = TApplicationState{};
    }

    // Shows the dialog for a sale; work runs once it is shown. Answers its result.
    Integer Run(Int64 total, Int64 offer, const std::function<void(TFormOfJieZhang*)>& work)
    {
        dialog = std::make_unique<TFormOfJieZhang>(Application);
        dialog->SetSale(total, total - offer, offer);
        pt::AnswerNextDialog([&](TCustomForm*) { work(dialog.get()); });
        return dialog->ShowModal();
    }
    // The next dialog is the password dialog: right password, or cancelled.
    void Password(bool right)
    {
        pt::AnswerNextDialog([right](TCustomForm* form) {
            auto* p = dynamic_cast<TFormOfPassword*>(form);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(form->GetFormStyle(), fsStayOnTop);
            if (!right) {
                form->SetModalResult(2);
                return;
            }
            p->UiEdit2->SetText("888");
            pt::Click(p->UiBitBtn10);
        });
    }
    static void TypeInto(TUiEdit* edit, const String& text)
    {
        edit->SetFocus();
        edit->SelectAll();
        pt::TypeText(text);
    }

    pt::PlatformScope platform;
    std::unique_ptr<TFormOfJieZhang> dialog;
};

TEST_F(CheckoutDialog, DueAndChangeInCents)
{
    struct Case {
        Int64 total, offer;
        const char* discount;
        const char* cash;
        Int64 due, change;
    } cases[] = {
        {10000, 3000, "10", "100", 9300, 700},    // 70 × 0.9 + 30
        {10000, 0, "0", "100", 10000, 0},
        {909, 0, "0", "9.09", 909, 0},            // an exact payment is enough
        {999, 0, "10", "10", 899, 101},           // 8.991 rounds to 8.99
        {1005, 0, "50", "5.03", 503, 0},          // 5.025 rounds half away from zero
        {2000, 2000, "30", "20", 2000, 0},        // offer lines take no discount
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        ASSERT_EQ(Run(c.total, c.offer,
                      [&](TFormOfJieZhang* d) {
                          if (std::string(c.discount) != "0") {
                              Password(true);
                              TypeInto(d->UiNumericEdit5, c.discount);
                              pt::PressKey(VK_RETURN);   // on to the cash field
                          }
                          TypeInto(d->UiNumericEdit2, c.cash);
                          EXPECT_EQ(d->DueCents(), c.due);
                          EXPECT_EQ(d->ChangeCents(), c.change);
                          pt::Click(d->UiBitBtn5);
                      }),
                  1);
        EXPECT_EQ(dialog->DueCents(), c.due);
        EXPECT_EQ(dialog->CashCents(), MoneyTextToCents(c.cash));
        EXPECT_EQ(dialog->Discount(), StrToFloat(c.discount));
        EXPECT_EQ(pt::PendingAnswers(), 0);
    }
}

TEST_F(CheckoutDialog, ADiscountWithoutThePasswordGoesBackToZero)
{
    ASSERT_EQ(Run(10000, 3000,
                  [&](TFormOfJieZhang* d) {
                      Password(false);
                      TypeInto(d->UiNumericEdit5, "10");
                      pt::PressKey(VK_RETURN);
                      EXPECT_EQ(d->Discount(), 0);
                      EXPECT_EQ(d->DueCents(), 10000);
                      pt::PressKey(VK_ESCAPE);
                  }),
              2);
}

TEST_F(CheckoutDialog, TheChangeFollowsADiscountGivenAfterTheCash)
{
    ASSERT_EQ(Run(10000, 0,
                  [&](TFormOfJieZhang* d) {
                      TypeInto(d->UiNumericEdit2, "100");
                      EXPECT_EQ(d->ChangeCents(), 0);
                      Password(true);
                      pt::PressKey(VK_F1);
                      pt::TypeText("20");
                      pt::PressKey(VK_F2);   // leaving the discount field
                      EXPECT_EQ(d->DueCents(), 8000);
                      EXPECT_EQ(d->ChangeCents(), 2000);
                      pt::Click(d->UiBitBtn5);
                  }),
              1);
}

// Until cash is typed the change reads 0.00, not minus the amount due, also after a
// discount; then it is the cash less the amount due.
TEST_F(CheckoutDialog, NoChangeIsShownBeforeCashIsTyped)
{
    ASSERT_EQ(Run(1003, 0,
                  [&](TFormOfJieZhang* d) {
                      EXPECT_EQ(d->UiNumericEdit3->GetText(), "0.00");
                      Password(true);
                      TypeInto(d->UiNumericEdit5, "10");
                      pt::PressKey(VK_RETURN);
                      EXPECT_EQ(d->DueCents(), 903);
                      EXPECT_EQ(d->UiNumericEdit3->GetText(), "0.00");
                      pt::TypeText("5");
                      EXPECT_EQ(d->UiNumericEdit3->GetText(), "-4.03");
                      pt::TypeText("0");
                      EXPECT_EQ(d->ChangeCents(), 4097);
                      pt::Click(d->UiBitBtn5);
                  }),
              1);
}

// A sale cannot pay money out (there is no refund document, and the fiscal printer
// refuses a negative ticket): a negative amount due is refused, whatever the cash.
TEST_F(CheckoutDialog, ANegativeAmountDueIsRefused)
{
    struct Case {
        const char* what;
        Int64 total, offer;
        const char* discount;
    } cases[] = {
        {"a negative sale", -90, 0, "0"},
        {"a negative offer line left after the discount", 500, -600, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t shown = pt::MessageBoxes().size();
        ASSERT_EQ(Run(c.total, c.offer,
                      [&](TFormOfJieZhang* d) {
                          if (std::string(c.discount) != "0") {
                              Password(true);
                              TypeInto(d->UiNumericEdit5, c.discount);
                              pt::PressKey(VK_RETURN);
                          }
                          EXPECT_LT(d->DueCents(), 0);
                          TypeInto(d->UiNumericEdit2, "10");
                          pt::AnswerNextDialog(mrOk);
                          pt::Click(d->UiBitBtn5);
                          ASSERT_EQ(pt::MessageBoxes().size(), shown + 1);
                          EXPECT_EQ(pt::MessageBoxes().back().text,
                                    "Total negativo: la caja no devuelve dinero.\rAnule la línea negativa o agregue "
                                    "artículos.");
                          EXPECT_EQ(d->GetModalResult(), 0);
                          pt::PressKey(VK_ESCAPE);
                      }),
                  2);
    }
}

TEST_F(CheckoutDialog, TooLittleCashIsRefusedAndNothingDueNeedsNoCash)
{
    ASSERT_EQ(Run(1000, 0,
                  [&](TFormOfJieZhang* d) {
                      TypeInto(d->UiNumericEdit2, "9.99");
                      pt::AnswerNextDialog(mrOk);
                      pt::Click(d->UiBitBtn5);
                      ASSERT_EQ(pt::MessageBoxes().size(), 1u);
                      EXPECT_EQ(pt::MessageBoxes()[0].text, "Check Pay");
                      EXPECT_EQ(pt::MessageBoxes()[0].caption, "Information");
                      // The button speaks the cashier's Spanish.
                      EXPECT_EQ(pt::MessageBoxes()[0].buttons, std::vector<String>{"Aceptar"});
                      EXPECT_EQ(d->GetModalResult(), 0);
                      pt::PressKey(VK_ESCAPE);
                  }),
              2);
    // A sale whose amount due is 0 confirms with no cash.
    ASSERT_EQ(Run(500, 0,
                  [&](TFormOfJieZhang* d) {
                      Password(true);
                      TypeInto(d->UiNumericEdit5, "100");
                      pt::PressKey(VK_RETURN);
                      EXPECT_EQ(d->DueCents(), 0);
                      pt::Click(d->UiBitBtn5);
                  }),
              1);
}

// With "Enter fills cash" only an empty cash field takes the amount due: cash the cashier
// typed is what the customer gave.
TEST_F(CheckoutDialog, EnterInTheCashFieldPaysTheAmountDueWhenSoSet)
{
    struct Case {
        Integer fills;
        Int64 total;
        const char* cash;
        Integer result;
        Int64 cashCents, change;   // when confirmed
    } cases[] = {
        {1, 265, "", 1, 265, 0},
        {1, 265, "5", 1, 500, 235},
        {1, 495, "1", 2, 0, 0},     // too little: "Check Pay"
        {0, 1234, "", 2, 0, 0},     // nothing given: "Check Pay"
        {0, 1234, "20", 1, 2000, 766},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.cash) + " fills " + IntToStr(c.fills));
        ApplicationState.EnterFillsCash = c.fills;
        const size_t boxes = pt::MessageBoxes().size();
        const Integer result = Run(c.total, 0, [&](TFormOfJieZhang* d) {
            TypeInto(d->UiNumericEdit2, c.cash);
            if (c.result == 2)
                pt::AnswerNextDialog(mrOk);   // "Check Pay"
            pt::PressKey(VK_RETURN);
            if (c.result == 2)
                pt::PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(result, c.result);
        if (c.result == 1) {
            EXPECT_EQ(dialog->CashCents(), c.cashCents);
            EXPECT_EQ(dialog->ChangeCents(), c.change);
            EXPECT_EQ(pt::MessageBoxes().size(), boxes);
        } else {
            ASSERT_EQ(pt::MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(pt::MessageBoxes().back().text, "Check Pay");
        }
    }
}

// A discount is a whole percentage from 0 to 100: anything else typed or pasted is refused
// with a message, the cashier stays in the field, nothing is asked of the supervisor and
// the amount due stays; never a typo read as another discount.
TEST_F(CheckoutDialog, ADiscountIsAWholePercentageOrRefused)
{
    struct Case {
        const char* typed;     // pasted when it starts with "paste:"
        const char* refusal;   // the message
    } cases[] = {
        {"10,5", "Descuento: '10,5' no es un número entero."},
        {"5.5", "Descuento: '5.5' no es un número entero."},
        {"paste:10,5", "Descuento: '10,5' no es un número entero."},
        {"1e2", "Descuento: '1e2' no es un número."},
        {"150", "Descuento: de 0 a 100 %"},
        {"-10", "Descuento: de 0 a 100 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t boxes = pt::MessageBoxes().size();
        ASSERT_EQ(Run(1149805, 0,
                      [&](TFormOfJieZhang* d) {
                          const String typed = c.typed;
                          if (typed.rfind("paste:", 0) == 0) {
                              d->UiNumericEdit5->SetFocus();
                              d->UiNumericEdit5->SelectAll();
                              Clipboard()->SetAsText(typed.substr(6));
                              d->UiNumericEdit5->Perform(WM_PASTE, 0, 0);
                          } else {
                              TypeInto(d->UiNumericEdit5, typed);
                          }
                          pt::AnswerNextDialog(mrOk);
                          pt::PressKey(VK_RETURN);   // on to the cash field: refused
                          ASSERT_EQ(pt::MessageBoxes().size(), boxes + 1);
                          EXPECT_EQ(pt::MessageBoxes().back().text, c.refusal);
                          // The checkout speaks Spanish, its refusals and their buttons too.
                          EXPECT_EQ(pt::MessageBoxes().back().buttons, std::vector<String>{"Aceptar"});
                          EXPECT_TRUE(d->UiNumericEdit5->Focused());
                          EXPECT_EQ(d->DueCents(), 1149805);
                          // Paying nothing is still too little.
                          pt::AnswerNextDialog(mrOk);
                          pt::Click(d->UiBitBtn5);
                          EXPECT_EQ(d->GetModalResult(), 0);
                          pt::PressKey(VK_ESCAPE);
                      }),
                  2);
        EXPECT_EQ(pt::PendingAnswers(), 0);
    }
    // A whole percentage asks the supervisor, who sees the discount and the amount due.
    String asked;
    ASSERT_EQ(Run(10000, 0,
                  [&](TFormOfJieZhang* d) {
                      pt::AnswerNextDialog([&asked](TCustomForm* form) {
                          auto* p = dynamic_cast<TFormOfPassword*>(form);
                          ASSERT_NE(p, nullptr);
                          asked = p->OperationText;
                          p->UiEdit2->SetText("888");
                          pt::Click(p->UiBitBtn10);
                      });
                      TypeInto(d->UiNumericEdit5, "10");
                      pt::PressKey(VK_RETURN);
                      EXPECT_EQ(d->DueCents(), 9000);
                      TypeInto(d->UiNumericEdit2, "90");
                      pt::Click(d->UiBitBtn5);
                  }),
              1);
    EXPECT_EQ(asked, "Descuento 10 %   PAGA 90.00");
}

// Cash is an amount the till takes: a text that is no amount, or more digits than an
// amount keeps, is refused with a message; so is cash beyond the largest sale.
TEST_F(CheckoutDialog, CashThatIsNoAmountOrTooLargeIsRefused)
{
    struct Case {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"1e3", "Efectivo: '1e3' no es un número."},
        {"12345678901234567", "Efectivo: '12345678901234567' tiene demasiadas cifras."},
        {"95000000000000000", "Efectivo: '95000000000000000' tiene demasiadas cifras."},
        {"1000000", "Efectivo máximo: 999999.99"},
        {"999999999999999", "Efectivo máximo: 999999.99"},
    };
    for (Integer fills : {0, 1}) {
        ApplicationState.EnterFillsCash = fills;
        for (const Case& c : cases) {
            SCOPED_TRACE(String(c.typed) + " fills " + IntToStr(fills));
            const size_t boxes = pt::MessageBoxes().size();
            ASSERT_EQ(Run(495, 0,
                          [&](TFormOfJieZhang* d) {
                              TypeInto(d->UiNumericEdit2, c.typed);
                              pt::AnswerNextDialog(mrOk);
                              pt::PressKey(VK_RETURN);
                              ASSERT_EQ(pt::MessageBoxes().size(), boxes + 1);
                              EXPECT_EQ(pt::MessageBoxes().back().text, c.refusal);
                              EXPECT_EQ(pt::MessageBoxes().back().buttons, std::vector<String>{"Aceptar"});
                          // The checkout speaks Spanish, its refusals and their buttons too.
                          EXPECT_EQ(pt::MessageBoxes().back().buttons, std::vector<String>{"Aceptar"});
                              EXPECT_EQ(d->GetModalResult(), 0);
                              EXPECT_EQ(d->UiNumericEdit2->GetText(), c.typed);
                              pt::PressKey(VK_ESCAPE);
                          }),
                      2);
        }
    }
}

TEST_F(CheckoutDialog, TheFiscalTicketBoxStartsFromTheSettingAndToggles)
{
    for (Integer flag : {1, 0}) {
        ApplicationState.DefaultFiscalTicket = flag;
        Run(100, 0, [&](TFormOfJieZhang* d) {
            EXPECT_EQ(d->FiscalTicket(), flag == 1);
            EXPECT_EQ(d->Label7->GetCaption(), flag == 1 ? "P" : "");
            pt::PressKey(VK_F9);
            EXPECT_EQ(d->FiscalTicket(), flag != 1);
            EXPECT_EQ(d->Label7->GetCaption(), flag != 1 ? "P" : "");
            pt::Click(d->UiBitBtn6);
        });
    }
    ASSERT_EQ(Run(100, 0, [](TFormOfJieZhang* d) { pt::Click(d->Image4); }), 2);
}

} // namespace
