// The setup dialog with a PDF417 symbol in numeric mode: a text the mode refuses is told
// to the user, not raised out of the dialog's handlers; digits give the symbol its width.
#include "barcode/EANSetupFmt.h"

#include "barcode/EanKod.h"
#include "barcode/EanSpecs.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void Change(TComboBox* list, Integer index)
{
    list->SetItemIndex(index);
    if (list->OnChange) list->OnChange(list);
}

void Type(TMemo* memo, const String& text)
{
    memo->SetText(text);
    if (memo->OnChange) memo->OnChange(memo);
}

} // namespace

TEST(SetupDialogPdf417, ATextTheNumericModeRefusesIsShownAndDigitsFit)
{
    plat::test::PlatformScope platform;
    std::unique_ptr<TForm> form(new TForm(Application));
    auto* ean = new TEan(form.get());
    ean->SetParent(form.get());
    ean->SetTypBarCode(bcPDF417);
    ean->GetPDF417()->SetMode(bkPDF417Numeric);
    ean->SetBarCode("12345678");
    ASSERT_GT(ean->MinimalWidth(), 0);

    plat::test::AnswerNextDialog([&](TCustomForm* f) {
        auto* d = dynamic_cast<TEANSetupFmt*>(f);
        ASSERT_NE(d, nullptr);
        // Back to PDF417 through another type: its example has letters.
        Change(d->CBTyp, Integer(bcEan13));
        plat::test::AnswerNextDialog(mrOk);
        EXPECT_NO_THROW(Change(d->CBTyp, Integer(bcPDF417)));
        EXPECT_EQ(d->Ean->GetTypBarCode(), bcPDF417);
        EXPECT_EQ(d->EANMEMO->GetText(), d->Ean->GetBarCode());
        EXPECT_TRUE(d->SH_PDF417->GetTabVisible());
        // A letter typed after the digits is told too; the digits alone fit again.
        plat::test::AnswerNextDialog(mrOk);
        EXPECT_NO_THROW(Type(d->EANMEMO, "123A"));
        EXPECT_NO_THROW(Type(d->EANMEMO, "1234567890"));
        EXPECT_GE(d->Ean->GetWidth(), d->Ean->MinimalWidth());
        f->SetModalResult(mrCancel);
    });
    ean->ShowSetupDialog("");
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text.rfind("Bad char in PDF417, position 1, char : ", 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[1].text, "Bad char in PDF417, position 4, char : A");
}
