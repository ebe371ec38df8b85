// Every box the till's dialogs show is owned by the dialog and seen above it, also when
// the dialog is kept on top (the supervisor password), and the keyboard reaches the box
// the cashier sees and then the dialog again.
#include "SaleScreenFixture.h"

#include "app/UnitOfCustomList.h"
#include "app/UnitOfDBSet.h"
#include "app/UnitOfFrontPrintSet.h"
#include "app/UnitOfLogin_Front.h"
#include "app/UnitOfNewInput.h"
#include "app/UnitOfOptCustomList.h"

#include "controls/UiComboBox.h"
#include "controls/UiTabs.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace apptest;

class BoxesAbove : public SaleScreenTest {
protected:
    void SetUp() override
    {
        SaleScreenTest::SetUp();
        ApplicationState.SupervisorPassword = "888";
        Open();
        Scan(kRice);
        Scan(kOil);
    }
    // The next dialog is the supervisor password: a wrong password is typed with Enter; the
    // box it brings must be seen above the dialog and take the Enter pressed next; what is
    // typed then reaches the password field, and Esc cancels.
    void WrongPassword()
    {
        pt::AnswerNextDialog([this](TCustomForm* form) {
            auto* dialog = dynamic_cast<TFormOfPassword*>(form);
            ASSERT_NE(dialog, nullptr) << "not the password dialog: " << form->GetCaption();
            ASSERT_EQ(dialog->GetFormStyle(), fsStayOnTop);
            pt::AnswerNextDialog([this, dialog](TCustomForm* box) {
                seen.push_back(pt::BoxSeenAbove(box, dialog->GetHandle()));
                pt::PressKey(VK_RETURN);
            });
            pt::TypeText("0000\r");
            EXPECT_EQ(dialog->GetModalResult(), 0);
            pt::TypeText("12");
            EXPECT_EQ(dialog->UiEdit2->GetText(), "12") << "the password typed after the box is lost";
            pt::PressKey(VK_ESCAPE);
        });
    }
    // The next dialog runs `open`, which makes it show a box: the box must be seen above the
    // dialog and take Enter; then `close` ends the dialog.
    void BoxFromDialog(std::function<void(TCustomForm*)> open, std::function<void(TCustomForm*)> close)
    {
        pt::AnswerNextDialog([this, open, close](TCustomForm* dialog) {
            pt::AnswerNextDialog([this, dialog](TCustomForm* box) {
                seen.push_back(pt::BoxSeenAbove(box, dialog->GetHandle()));
                pt::PressKey(VK_RETURN);
            });
            open(dialog);
            close(dialog);
        });
    }

    std::vector<String> seen;
};

} // namespace

// The supervisor's password dialog, kept on top, at each place that asks for it: a wrong
// password brings "Password is Wrong" above it.
TEST_F(BoxesAbove, AWrongSupervisorPasswordIsSaidAboveThePasswordDialog)
{
    struct Place {
        const char* name;
        Integer confirmations;   // boxes of the sale screen answered with Enter first
        std::function<void()> ask;
        bool inDialog;           // the password is asked from a dialog of the sale
    };
    auto checkout = [this] {
        pt::AnswerNextDialog([this](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfJieZhang*>(form);
            ASSERT_NE(d, nullptr);
            d->UiNumericEdit5->SetFocus();
            pt::TypeText("10");
            WrongPassword();
            pt::PressKey(VK_F2);   // leaving the discount field asks for the password
            form->SetModalResult(2);
        });
        pt::PressKey(VK_F12);
    };
    auto specialItem = [this] {
        pt::AnswerNextDialog(mrYes);
        pt::AnswerNextDialog([this](TCustomForm* form) {
            auto* d = dynamic_cast<TFormOfNewInput*>(form);
            ASSERT_NE(d, nullptr);
            d->UiEdit1->SetFocus();
            pt::TypeText("Vale\r");
            WrongPassword();
            pt::TypeText("-2\r");
            form->SetModalResult(2);
        });
        pt::PressKey(VK_F5);
    };
    const Place places[] = {
        {"delete line", 1, [] { pt::PressKeys("Delete"); }, false},
        {"clear", 0, [] { pt::PressKeys("F10"); }, false},
        {"hold", 1, [] { pt::PressKeys("F7"); }, false},
        {"daily close", 1, [] { pt::PressKeys("Ctrl+Q"); }, false},
        {"closing with open lines", 1, [] { pt::PressKeys("Esc"); }, false},
        {"checkout discount", 0, checkout, true},
        {"negative special-item price", 0, specialItem, true},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        seen.clear();
        for (Integer i = 0; i < p.confirmations; ++i)
            Box(1);
        if (!p.inDialog)
            WrongPassword();
        p.ask();
        EXPECT_EQ(seen, std::vector<String>{""});
        EXPECT_EQ(pt::PendingAnswers(), 0);
        pt::ClearAnswers();
        EXPECT_EQ(SaleLines().size(), 2u) << "nothing done without the password";
    }
}

// The other dialogs' boxes: the print settings saved, the customer list without a
// customer chosen, a discount out of range and a cash text that is no amount at the
// checkout, a special item without a name, the customer editor without a code, the
// database settings without a server, the login with a wrong password.
TEST_F(BoxesAbove, EachDialogsBoxIsSeenAboveIt)
{
    struct Place {
        const char* name;
        std::function<void(TCustomForm*)> open;   // makes the dialog show its box
        std::function<void()> ask;                // opens the dialog
        bool askedFirst;                          // a question comes before the dialog
    };
    const auto closeIt = [](TCustomForm* dialog) {
        if (dialog->GetModalResult() == mrNone) dialog->SetModalResult(2);
    };
    const Place places[] = {
        {"print settings saved", [](TCustomForm* d) { pt::Click(static_cast<TFormOfFrontPrintSet*>(d)->UiBitBtn10); },
         [] { pt::PressKeys("Ctrl+P"); }, false},
        {"deleting a customer",
         [](TCustomForm* d) { pt::Click(static_cast<TFormOfCustomList*>(d)->DeleteButton); },
         [] {
             auto list = std::make_unique<TFormOfCustomList>(Application);
             list->ShowModal();
         },
         false},
        {"checkout discount out of range",
         [](TCustomForm* d) {
             static_cast<TFormOfJieZhang*>(d)->UiNumericEdit5->SetFocus();
             pt::TypeText("150");
             pt::PressKey(VK_RETURN);   // on to the cash field: refused
         },
         [] { pt::PressKeys("F12"); }, false},
        {"special item without a name",
         [](TCustomForm* d) {
             static_cast<TFormOfNewInput*>(d)->UiEdit1->SetFocus();
             pt::TypeText("   \r2\r");
         },
         [] { pt::PressKeys("F5"); }, true},
        {"checkout cash that is no amount",
         [](TCustomForm* d) {
             static_cast<TFormOfJieZhang*>(d)->UiNumericEdit2->SetFocus();
             pt::TypeText("2.500");
             pt::PressKey(VK_RETURN);
         },
         [] { pt::PressKeys("F12"); }, false},
        {"customer editor without a code",
         [](TCustomForm* d) {
             auto* e = static_cast<TFormOfOptCustomList*>(d);
             e->UiEdit1->SetFocus();
             e->UiEdit1->SelectAll();
             pt::TypeText("   ");
             pt::Click(e->UiBitBtn1);
         },
         [] {
             auto editor = std::make_unique<TFormOfOptCustomList>(Application);
             editor->ShowModal();
         },
         false},
        {"database settings without a server",
         [](TCustomForm* d) {
             auto* s = static_cast<TFormOfDBSet*>(d);
             s->TabSheet2->SetTabVisible(true);
             s->PageControl1->SetActivePage(s->TabSheet2);
             s->UiEdit4->SetText("  ");
             pt::Click(s->UiBitBtn1);
         },
         [] {
             auto settings = std::make_unique<TFormOfDBSet>(Application);
             settings->ShowModal();
         },
         false},
        {"login with a wrong password",
         [](TCustomForm*) {
             pt::PressKeys("F1");
             pt::TypeText("001");
             pt::PressKeys("F2");
             pt::TypeText("999\r");
         },
         [] {
             auto login = std::make_unique<TFormOfLogin_Front>(Application);
             login->ShowModal();
         },
         false},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        seen.clear();
        if (p.askedFirst)
            pt::AnswerNextDialog(mrYes);
        BoxFromDialog(p.open, closeIt);
        p.ask();
        EXPECT_EQ(seen, std::vector<String>{""});
        EXPECT_EQ(pt::PendingAnswers(), 0);
        pt::ClearAnswers();
    }
}

// The sale screen's own boxes, kept above it: an error, a question of the screen's own
// look and the system's question, each answered with what leaves the sale as it was.
TEST_F(BoxesAbove, TheSaleScreensBoxesAreSeenAboveIt)
{
    struct Place {
        const char* name;
        std::function<void()> ask;
        std::vector<String> answer;   // the keys pressed in the box
    };
    const Place places[] = {
        {"an unknown barcode", [this] { Scan("0000000000017"); }, {"Esc"}},
        {"deleting a line", [] { pt::PressKeys("Delete"); }, {"Esc"}},
        {"holding the sale", [] { pt::PressKeys("F7"); }, {"Esc"}},
        // Yes and No, without Cancel: Esc does nothing, No is chosen with Tab.
        {"entering a special item", [] { pt::PressKeys("F5"); }, {"Tab", "Enter"}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        seen.clear();
        pt::AnswerNextDialog([this, &p](TCustomForm* box) {
            seen.push_back(pt::BoxSeenAbove(box, screen->GetHandle()));
            for (const String& key : p.answer)
                pt::PressKeys(key);
        });
        p.ask();
        EXPECT_EQ(seen, std::vector<String>{""});
        EXPECT_EQ(pt::PendingAnswers(), 0);
        pt::ClearAnswers();
        EXPECT_EQ(SaleLines().size(), 2u) << "the box answered: nothing done";
    }
}
