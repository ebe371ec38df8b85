// Calculated text objects: the aggregates over a band's rows, invisible rows, filters,
// formulas, empty maxima, the printed text and the stream.
#include "ReportTesting.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"

#include <gtest/gtest.h>

using r2test::TestReport;

namespace {

// A data band whose rows give Amount, and a calculated object in a footer summing them.
struct CalcFixture {
    CalcFixture()
    {
        Band = T.Add<TR2BandMasterData>(0, 0, 600, 20);
        Footer = T.Add<TR2BandFooter>(0, 40, 600, 20);
        Calc = T.Add<TR2CalcMemoView>(10, 40, 100, 20);
        Calc->ParentBand = Footer;
        Calc->GetCalcOptions()->AggrBandName = "masterdata1";
        T.Report->OnGetValue = [this](const String& Name, Variant& Value) {
            if (Name == "Amount")
                Value = Amount;
        };
        T.Report->CalcBand = Band;
    }
    void Prepare(const String& Text)
    {
        Calc->GetMemo()->SetText(Text);
        Calc->Prepare();
        Calc->PrepareValues();
    }
    void Row(Variant Value, bool Visible = true)
    {
        Amount = Value;
        Band->Visible = Visible;
        Calc->Accumulate();
    }
    String Text()
    {
        Calc->ExpandText();
        return Calc->GetMemo1()->Get(0);
    }

    TestReport T;
    TR2BandMasterData* Band;
    TR2BandFooter* Footer;
    TR2CalcMemoView* Calc;
    Variant Amount;
};

TEST(Report2CalcMemos, AggregatesOverTheBandsRows)
{
    const struct {
        TR2DBCalcType type;
        const char* text;
        const char* shown;
    } cases[] = {
        {rmdcSum, "Sum [Amount #N0.00]", "Sum 12.50"},
        {rmdcCount, "Rows [Amount]", "Rows 3"},
        {rmdcAvg, "[Amount]", "4.16666667"},
        {rmdcMax, "[Amount]", "8"},
        {rmdcMin, "[Amount]", "0.5"},
        {rmdcCount, "Rows ", "Rows 3"},   // no brackets: a count follows the label
        {rmdcSum, "Total ", "Total "},    // a sum leaves the label alone
    };
    for (const auto& c : cases) {
        CalcFixture f;
        f.Calc->GetCalcOptions()->CalcType = c.type;
        f.Prepare(c.text);
        f.Row(4);
        f.Row(8);
        f.Row("0.5");
        EXPECT_EQ(f.Text(), c.shown) << c.text;
    }
}

TEST(Report2CalcMemos, InvisibleRowsFiltersAndFormulas)
{
    CalcFixture f;
    f.Calc->GetCalcOptions()->CalcType = rmdcCount;
    f.Prepare("[Amount]");
    f.Row(1), f.Row(2), f.Row(3), f.Row(4, false);
    EXPECT_EQ(f.Text(), "3");
    f.Calc->ResetAggregate();
    f.Calc->GetCalcOptions()->SetCalcNoVisible(true);
    f.Row(1), f.Row(2), f.Row(3), f.Row(4, false);
    EXPECT_EQ(f.Text(), "4");

    // A filter and another band's rows leave the aggregate alone.
    CalcFixture g;
    g.Calc->GetCalcOptions()->Filter = " [Amount] > 2 ";
    g.Prepare("[Amount]");
    g.Row(2), g.Row(4);
    g.T.Report->CalcBand = g.Footer;
    g.Row(100);
    EXPECT_EQ(g.Text(), "4");

    // An average of the rows 2 and 4.
    CalcFixture a;
    a.Calc->GetCalcOptions()->CalcType = rmdcAvg;
    a.Prepare("[Amount]");
    a.Row(2), a.Row(4);
    EXPECT_EQ(a.Text(), "3");

    // A formula: the start value, then the new value for every row.
    CalcFixture u;
    u.Calc->GetCalcOptions()->CalcType = rmdcUser;
    u.Calc->GetCalcOptions()->IntalizeValue = "100";
    u.Calc->GetCalcOptions()->AggregateValue = "[Memo1.CALCVALUE] - [Amount]";
    u.Calc->SetName("Memo1");
    u.Prepare("Left ");
    u.Row(30), u.Row(5);
    EXPECT_EQ(u.Text(), "Left 65");
}

TEST(Report2CalcMemos, AMaximumOverNoRowsIsEmptyAndEachGroupStartsAfresh)
{
    CalcFixture f;
    f.Calc->GetCalcOptions()->CalcType = rmdcMax;
    f.Calc->PreparedForm = true;
    f.Prepare("Max [Amount]");
    f.Row(5, false), f.Row(9, false);
    EXPECT_EQ(f.Text(), "Max ");
    Variant value;
    f.Calc->GetPropValue(f.Calc, "VALUE", value);
    EXPECT_TRUE(VarIsNull(value));

    TMemoryStream page;
    f.T.Report->OutputMode = 2;
    f.Calc->Print(&page);   // ResetAfterPrint: the next group starts from nothing
    f.Row(3);
    EXPECT_EQ(f.Text(), "Max 3");
    f.Calc->Print(&page);
    f.Row(2), f.Row(1);
    EXPECT_EQ(f.Text(), "Max 2");

    // With HideZeros (the default) a zero sum prints nothing.
    CalcFixture z;
    z.Prepare("[Amount]");
    z.Row(0);
    EXPECT_EQ(z.Text(), "");
    z.Calc->SetOutBigNum(true);
    z.Row(12.5);
    EXPECT_EQ(z.Text(), CurrencyToChineseCapital(Currency::FromDouble(12.5)));
}

// A capital money amount comes from the number, whatever text the display format gives
// it: grouped thousands, a decimal comma or words around the digits.
TEST(Report2CalcMemos, ACapitalAmountIsMadeFromTheNumberNotItsText)
{
    const struct {
        const char* text;
        TR2FormatRecord own;   // the object's own display format
        const char* ownText;
    } cases[] = {
        {"[Amount #N#,##0.00]", {}, ""},
        {"[Amount #N0.00元]", {}, ""},
        {"[Amount]", {1, 3, 2, ','}, ""},   // thousands grouped, decimal comma
        {"[Amount]", {1, 4, 2, '.'}, "#,##0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CalcFixture f;
        f.Calc->Format = c.own;
        f.Calc->SetDisplayFormat(c.ownText);
        f.Calc->SetOutBigNum(true);
        f.Prepare(c.text);
        f.Row(13000), f.Row(345.5);
        String text;
        EXPECT_NO_THROW(text = f.Text());
        EXPECT_EQ(text, "壹万叁仟叁佰肆拾伍元伍角整");
    }
}

TEST(Report2CalcMemos, TwoPassesRecordTheFirstPassValues)
{
    CalcFixture f;
    f.Calc->ParentBand = f.T.Add<TR2BandGroupHeader>();
    f.T.Report->DoublePass = true;
    f.Prepare("[Amount]");
    f.Row(1), f.Row(2);
    f.Calc->StoreValue();
    f.Calc->ResetAggregate();
    f.Row(10);
    f.Calc->StoreValue();
    EXPECT_EQ(f.Calc->GetStoredValues()->GetText(), "3\r\n10\r\n");
    f.T.Report->FinalPass = true;
    f.Calc->ValueIndex = 0;
    EXPECT_EQ(f.Calc->CurrentValue(), 3);
    f.Calc->StoreValue();
    EXPECT_EQ(f.Calc->CurrentValue(), 10);
}

TEST(Report2CalcMemos, TheStreamRoundTrips)
{
    TR2CalcMemoView calc;
    TR2CalcOptions* options = calc.GetCalcOptions();
    options->CalcType = rmdcUser;
    options->AggrBandName = "MasterData1";
    options->Filter = "  [A] > 1 ";
    options->IntalizeValue.assign(1, '0');
    options->AggregateValue = "[A]";
    options->ResetAfterPrint = false;
    options->SetTotalCalc(true);
    TMemoryStream design;
    calc.SaveToStream(&design);
    design.SetPosition(0);
    TR2CalcMemoView loaded;
    loaded.LoadFromStream(&design);
    EXPECT_EQ(design.GetPosition(), design.GetSize());
    EXPECT_EQ(loaded.GetCalcOptions()->CalcType, rmdcUser);
    EXPECT_EQ(loaded.GetCalcOptions()->Filter, "[A] > 1");
    EXPECT_FALSE(loaded.GetCalcOptions()->ResetAfterPrint);
    EXPECT_TRUE(loaded.GetCalcOptions()->GetTotalCalc());
    EXPECT_EQ(loaded.GetCalcOptions()->AggregateValue, "[A]");

    calc.PreparedForm = true;
    TMemoryStream prepared;
    calc.SaveToStream(&prepared);
    prepared.SetPosition(0);
    TR2CalcMemoView page;
    page.PreparedForm = true;
    page.LoadFromStream(&prepared);
    EXPECT_EQ(prepared.GetPosition(), prepared.GetSize());
    EXPECT_EQ(page.ObjectType, 4);
}

}  // namespace
