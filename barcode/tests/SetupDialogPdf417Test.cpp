// The setup dialog with a PDF417 symbol in numeric mode: a text the mode refuses raises
// nothing out of the dialog's handlers, and the example shows why it draws no symbol;
// digits give the symbol its width again.
#include "barcode/EANSetupFmt.h"

#include "barcode/EanKod.h"
#include "barcode/EanSpecs.h"
#include "barcode/tests/SymbolReader.h"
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

// What the example says when painted.
String ExampleMessage(TEan* example)
{
    bctest::Sheet sheet(example->GetWidth(), example->GetHeight());
    PaintBarcode(sheet.Canvas(), TRect(0, 0, example->GetWidth(), example->GetHeight()), example);
    return example->GetLastPaintError() == erOK ? String() : GetPaintErrorText(example);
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
        EXPECT_NO_THROW(Change(d->CBTyp, Integer(bcPDF417)));
        EXPECT_EQ(d->Ean->GetTypBarCode(), bcPDF417);
        EXPECT_EQ(d->EANMEMO->GetText(), d->Ean->GetBarCode());
        EXPECT_TRUE(d->SH_PDF417->GetTabVisible());
        EXPECT_EQ(ExampleMessage(d->Ean).rfind("Unvailable char for this type of barcode.(1.char - ", 0), 0u);
        // A letter typed after the digits is shown too; the digits alone fit again.
        EXPECT_NO_THROW(Type(d->EANMEMO, "123A"));
        EXPECT_EQ(ExampleMessage(d->Ean), "Unvailable char for this type of barcode.(4.char - A)");
        EXPECT_NO_THROW(Type(d->EANMEMO, "1234567890"));
        EXPECT_EQ(ExampleMessage(d->Ean), "");
        EXPECT_GE(d->Ean->GetWidth(), d->Ean->MinimalWidth());
        f->SetModalResult(mrCancel);
    });
    ean->ShowSetupDialog("");
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
}
