// The designer options dialog: its number fields read with either decimal separator, a
// step of 0 or less kept as it was, and a text that is not a number refusing OK with a
// message and no setting changed; the unit choices locked on dialog and dot-matrix pages;
// Cancel writing nothing; Restore defaults closing with OK for the designer to read them.
#include "designer/window/rptOptionsDialog.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

TrptOptionFields OptionsFieldsOf(const TrptDesignerSettings& v)
{
    return {FloatToStr(v.Grid1), FloatToStr(v.Grid2), FloatToStr(v.Grid3), FloatToStr(v.Grid4),
            IntToStr(v.BandsGap), IntToStr(v.ScriptFontSize), IntToStr(v.MemoFontSize)};
}

TEST(OptionFields, GridStepsTakeEitherSeparatorAndIgnoreStepsOfZeroOrLess)
{
    PlatformScope platform;
    struct Case {
        const char* Text;
        Extended Step;
    };
    for (Case c : std::vector<Case>{{"0,25", 0.25}, {"0.25", 0.25}, {" 0.5 ", 0.5}, {"2", 2}, {"0", 0.1}, {"-1", 0.1}}) {
        SCOPED_TRACE(c.Text);
        TrptDesignerSettings v;
        TrptOptionFields f = OptionsFieldsOf(v);
        f.Grid1 = c.Text;
        rptReadOptionFields(f, true, v);
        EXPECT_DOUBLE_EQ(v.Grid1, c.Step);
    }
    // Locked unit steps keep their values; the dialog page's step is still read.
    TrptDesignerSettings v;
    TrptOptionFields f = OptionsFieldsOf(v);
    f.Grid1 = f.Grid2 = f.Grid3 = "7";
    f.Grid4 = "8";
    rptReadOptionFields(f, false, v);
    EXPECT_DOUBLE_EQ(v.Grid1, 0.1);
    EXPECT_DOUBLE_EQ(v.Grid3, 4);
    EXPECT_DOUBLE_EQ(v.Grid4, 8);
}

TEST(OptionFields, ATextThatIsNotANumberChangesNothing)
{
    PlatformScope platform;
    using Field = String TrptOptionFields::*;
    for (Field field : {&TrptOptionFields::Grid2, &TrptOptionFields::Grid4, &TrptOptionFields::BandsGap,
                        &TrptOptionFields::ScriptFontSize, &TrptOptionFields::MemoFontSize}) {
        TrptDesignerSettings v;
        TrptOptionFields f = OptionsFieldsOf(v);
        f.Grid1 = "0.5";   // read before the faulty field
        f.BandsGap = f.BandsGap == "4" ? "6" : f.BandsGap;
        f.*field = "1x";
        try {
            rptReadOptionFields(f, true, v);
            ADD_FAILURE() << "no error for " << f.*field;
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find("1x"), String::npos);
        }
        EXPECT_DOUBLE_EQ(v.Grid1, 0.1);
        EXPECT_EQ(v.BandsGap, 4);
    }
}

// A step the designer cannot snap by (far too small or larger than any page) is refused
// with the field and its range, and nothing is taken; the ends of the range are taken.
TEST(OptionFields, GridStepsOutsideTheUsableRangeAreRefused)
{
    PlatformScope platform;
    using Field = String TrptOptionFields::*;
    const struct {
        Field field;
        const char* text;
        const char* message;  // empty: taken
    } cases[] = {
        {&TrptOptionFields::Grid1, "150", "厘米: \"150\" 必须在 0.001 到 100 之间"},
        {&TrptOptionFields::Grid1, "0,0001", "厘米: \"0,0001\" 必须在 0.001 到 100 之间"},
        {&TrptOptionFields::Grid2, "41", "英寸: \"41\" 必须在 0.001 到 40 之间"},
        {&TrptOptionFields::Grid3, "0,001", "像素: \"0,001\" 必须在 0.01 到 4000 之间"},
        // an exponent, or a text read two ways, is no step typed
        {&TrptOptionFields::Grid1, "1e-300", "厘米: \"1e-300\" 不是有效的数字"},
        {&TrptOptionFields::Grid2, "1e308", "英寸: \"1e308\" 不是有效的数字"},
        {&TrptOptionFields::Grid3, "1,500", "像素: \"1,500\" 可读作 1.5 或 1500，请输入不带千位分隔符的数字"},
        {&TrptOptionFields::Grid4, "5000", "对话框: \"5000\" 必须在 0.01 到 4000 之间"},
        {&TrptOptionFields::Grid1, "100", ""},
        {&TrptOptionFields::Grid2, "0,001", ""},
        {&TrptOptionFields::Grid3, "0.01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TrptDesignerSettings v;
        const TrptDesignerSettings before = v;
        TrptOptionFields f = OptionsFieldsOf(v);
        f.BandsGap = "6";
        f.*(c.field) = c.text;
        try {
            rptReadOptionFields(f, true, v);
            EXPECT_STREQ(c.message, "") << "taken";
            EXPECT_EQ(v.BandsGap, 6);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(v.Grid1, before.Grid1);
            EXPECT_EQ(v.Grid2, before.Grid2);
            EXPECT_EQ(v.Grid3, before.Grid3);
            EXPECT_EQ(v.Grid4, before.Grid4);
            EXPECT_EQ(v.BandsGap, before.BandsGap);
        }
    }
}

TEST(OptionsDialog, ANonNumberRefusesOkUntilItIsMended)
{
    PlatformScope platform;
    TrptDesignerSettings values;
    values.Units = 1;
    TrptOptionsEditor dialog(nullptr, values, 1, false);
    EXPECT_EQ(dialog.CMRB->GetCaption(), "厘米:");
    EXPECT_FALSE(dialog.StartupCB->GetVisible());

    AnswerNextDialog([&](TCustomForm*) {
        EXPECT_TRUE(dialog.InchesRB->GetChecked());
        EXPECT_EQ(dialog.CME->GetText(), "0.1");
        EXPECT_EQ(dialog.CodeWindowSizeCB->GetText(), "10");
        dialog.CME->SetText("0,5");
        dialog.GapE->SetText("wide");
        dialog.PixelsRB->SetChecked(true);
        Click(dialog.OkB);
    });
    AnswerNextDialog(mrOk);   // the message about the gap
    AnswerNextDialog([&](TCustomForm*) {
        EXPECT_EQ(values.Units, 1);   // nothing applied yet
        EXPECT_DOUBLE_EQ(values.Grid1, 0.1);
        dialog.GapE->SetText("8");
        Click(dialog.OkB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_NE(MessageBoxes().back().text.find("wide"), String::npos);
    EXPECT_EQ(values.Units, 2);
    EXPECT_DOUBLE_EQ(values.Grid1, 0.5);
    EXPECT_EQ(values.BandsGap, 8);
}

TEST(OptionsDialog, CancelWritesNothingAndDialogPagesLockTheUnits)
{
    PlatformScope platform;
    TrptDesignerSettings values;
    TrptOptionsEditor dialog(nullptr, values, 3, true);
    for (TControl* c : std::initializer_list<TControl*>{dialog.CMRB, dialog.InchesRB, dialog.PixelsRB, dialog.CME,
                                                        dialog.InchesE, dialog.PixelsE})
        EXPECT_FALSE(c->GetEnabled());
    EXPECT_TRUE(dialog.DialogFormE->GetEnabled());
    EXPECT_TRUE(dialog.StartupCB->GetVisible());

    AnswerNextDialog([&](TCustomForm*) {
        dialog.DialogFormE->SetText("12");
        dialog.ShowGridCB->SetChecked(false);
        Click(dialog.CancelB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_DOUBLE_EQ(values.Grid4, 4);
    EXPECT_TRUE(values.ShowGrid);

    AnswerNextDialog([&](TCustomForm*) {
        dialog.DialogFormE->SetText("12");
        dialog.PixelsRB->SetChecked(true);
        Click(dialog.OkB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_DOUBLE_EQ(values.Grid4, 12);
    EXPECT_EQ(values.Units, 0);
}

// Restore defaults closes the dialog with OK and leaves the reading of the default layout
// to the designer (DesignerWindowTools): the controls are not applied, not even one that
// holds no number.
TEST(OptionsDialog, RestoreDefaultsClosesWithOkLeavingTheControlsUnread)
{
    PlatformScope platform;
    TrptDesignerSettings values;
    values.Grid3 = 9;
    values.ShowGrid = false;
    TrptOptionsEditor dialog(nullptr, values, 1, false);
    EXPECT_FALSE(dialog.GetDefaultsRestored());
    AnswerNextDialog([&](TCustomForm*) {
        dialog.PixelsE->SetText("abc");
        dialog.ShowGridCB->SetChecked(true);
        Click(dialog.RestoreDefaultsB);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(dialog.GetDefaultsRestored());
    EXPECT_TRUE(MessageBoxes().empty());
    EXPECT_DOUBLE_EQ(values.Grid3, 9);
    EXPECT_FALSE(values.ShowGrid);
}

} // namespace
