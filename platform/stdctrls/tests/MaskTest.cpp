// Edit masks: formatting, typing into a masked edit, Text and EditText, validation.
#include "platform/stdctrls/Mask.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

struct FormatCase {
    const char* mask;
    const char* value;
    const char* expect;
};

TEST(MaskFormatTest, FormatMaskTextPlacesValuesIntoTheMask)
{
    const FormatCase cases[] = {
        {"000-0000;1;_", "555-1234", "555-1234"},
        {"000-0000;0;_", "5551234", "555-1234"},
        {"000-0000;0;_", "555", "555-    "},
        {"!999;0;_", "12", " 12"},                 // leading blanks
        {">LL-00;0;_", "ab12", "AB-12"},           // upper case
        {"<LL;0;_", "AB", "ab"},
        {"\\(000\\);0;_", "123", "(123)"},          // escaped literals
        {"00:00;0;_", "1230", "12:30"},            // the time separator
        {"0000/00/00;0;_", "20240105", "2024-01-05"},   // the date separator of the locale
        {"00;0;_", "x9", " 9"},                    // a character the mask refuses stays blank
        {"", "free", "free"},                      // no mask
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FormatMaskText(c.mask, c.value), c.expect);
    }
}

class MaskEditTest : public ::testing::Test {
protected:
    PlatformScope platform;
    TForm* form = nullptr;
    TMaskEdit* edit = nullptr;
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(100, 100, 300, 200);
        edit = new TMaskEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 150, 24);
        auto* other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 50, 150, 24);
        form->Show();
    }
};

TEST_F(MaskEditTest, TypingFillsInputPositionsAndSkipsLiterals)
{
    edit->SetEditMask("(000) 000;1;_");
    EXPECT_EQ(edit->GetEditText(), "(___) ___");
    edit->SetFocus();
    edit->SetSelStart(0);
    TypeText("12x345");      // the letter is refused with a beep
    EXPECT_EQ(edit->GetEditText(), "(123) 45_");
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(edit->GetText(), "(123) 45 ");
    PressKey(VK_BACK);
    EXPECT_EQ(edit->GetEditText(), "(123) 4__");
    edit->SetEditMask("(000) 000;0;_");
    EXPECT_EQ(edit->GetText(), "1234");
}

TEST_F(MaskEditTest, CaseConversionAndTextRoundTrip)
{
    edit->SetEditMask(">LL<ll;0;*");
    edit->SetText("abCD");
    EXPECT_EQ(edit->GetEditText(), "ABcd");
    EXPECT_EQ(edit->GetText(), "ABcd");
    edit->SetText("a");
    EXPECT_EQ(edit->GetEditText(), "A***");
    EXPECT_TRUE(edit->IsMasked());
    edit->SetEditMask("");
    EXPECT_FALSE(edit->IsMasked());
    edit->SetText("free text");
    EXPECT_EQ(edit->GetText(), "free text");
}

TEST_F(MaskEditTest, ValidateEditRaisesForAMissingRequiredPosition)
{
    edit->SetEditMask("00-99;1;_");
    edit->SetFocus();
    edit->SetSelStart(0);
    TypeText("1");
    EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
    EXPECT_EQ(edit->GetSelStart(), 1);     // the caret goes to the missing position
    TypeText("2");
    EXPECT_NO_THROW(edit->ValidateEdit());  // optional positions may stay empty
    // Esc abandons the changes made since the control was entered.
    PressKey(VK_ESCAPE);
    EXPECT_EQ(edit->GetEditText(), "__-__");
    EXPECT_FALSE(edit->GetModified());
}

} // namespace
