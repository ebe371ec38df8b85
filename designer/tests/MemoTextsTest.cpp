// What the format, memo and system-text editors compute without a window: the format
// categories and their predefined formats, inline format tags, expression insertion
// and aggregate calls.
#include "designer/editors/rptFormatCatalog.h"
#include "designer/editors/rptMemoTexts.h"
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatCatalog, CategoriesAndTheirPredefinedFormats)
{
    EXPECT_EQ(rptFormatCategoryTexts(), (std::vector<String>{"文本 (未格式化)", "数字", "日期/时间", "布林"}));
    // index is the position of both the sample and the format string in the kind's list, so the
    // lookup by string has to lead back to the same item.
    const struct {
        TrptFormatKind kind;
        size_t count;
        Integer index;
        const char* sample;
        const char* format;
    } cases[] = {
        {fkNumeric, 4, 2, "1,234.50", "%2.2n"},
        {fkDateTime, 7, 6, "02:14am, November 28, 2002", "hh:mm am/pm, mmmm dd, yyyy"},
        {fkBoolean, 4, 1, "No,Yes", "No,Yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::vector<TrptFormatItem> items = rptPredefinedFormats(c.kind);
        ASSERT_EQ(items.size(), c.count);
        EXPECT_EQ(items[size_t(c.index)].Sample, c.sample);
        EXPECT_EQ(rptFindPredefinedFormat(items, c.format), c.index);
    }
    // Plain text has no predefined formats, and a format string that is not in the list gives -1,
    // not the nearest item.
    EXPECT_TRUE(rptPredefinedFormats(fkText).empty());
    EXPECT_EQ(rptFindPredefinedFormat(rptPredefinedFormats(fkNumeric), "%5.3f"), -1);
    // Several items with one format string: the last one.
    EXPECT_EQ(rptFindPredefinedFormat({{"a", "x"}, {"b", "y"}, {"c", "x"}}, "x"), 2);
}

TEST(FormatCatalog, InlineTags)
{
    // The decimal separator is fixed for this test, so the row without a separator of its own does
    // not depend on the machine's locale.
    TFormatSettings settings = TFormatSettings::Default();
    settings.DecimalSeparator = '.';
    FormatSettingsScope locale(settings);
    // The tag is a blank, "#", a letter for the kind and the format string. In numeric formats the
    // separator replaces the dot and also the minus: "%-8.2n" becomes "%.8.2n". Date formats keep
    // their dots even with "," set, and text has no tag.
    const struct {
        TrptFormatKind kind;
        const char* format;
        const char* separator;
        const char* tag;
    } cases[] = {
        {fkNumeric, "%2.2f", ",", " #n%2,2f"},
        {fkNumeric, "%-8.2n", "", " #n%.8.2n"},   // no separator of its own: the locale's
        {fkDateTime, "dd.mm.yyyy", ",", " #ddd.mm.yyyy"},
        {fkBoolean, "No,Yes", "", " #bNo,Yes"},
        {fkText, "x", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TrptFormat format;
        format.SetKind(c.kind);
        format.SetFormatStr(c.format);
        format.SetDecimalSeparator(c.separator);
        EXPECT_EQ(rptLocalFormatTag(format), c.tag);
    }
}

TEST(FormatCatalog, TheSeparatorIsTheFirstCharacter)
{
    EXPECT_EQ(rptFirstCharacter(""), "");
    EXPECT_EQ(rptFirstCharacter(".,"), ".");
    EXPECT_EQ(rptFirstCharacter("，."), "，");   // a double-byte character stays whole
}

TEST(MemoTexts, ExpressionsGoBetweenTheDelimiters)
{
    // The delimiters are one string, split at the comma. Angle brackets are dropped when they
    // enclose the whole expression; in "<A> * <B>" the first and last bracket do not belong
    // together, so both stay, as does one without a partner.
    const struct {
        const char* expression;
        const char* delimiters;
        const char* inserted;
    } cases[] = {
        {"<Sales.\"Amount\">", "[,]", "[Sales.\"Amount\"]"},
        {"<Sales.\"Amount\"> * <Sales.\"Rate\">", "[,]", "[<Sales.\"Amount\"> * <Sales.\"Rate\">]"},
        {"<Page#>", "<%,%>", "<%Page#%>"},
        {"Date", "[,]", "[Date]"},
        {"<Date", "[,]", "[<Date]"},
    };
    for (const auto& c : cases) EXPECT_EQ(rptExpressionInsertion(c.expression, c.delimiters), c.inserted);
}

TEST(MemoTexts, AggregateCalls)
{
    // The choice lists function, expression, dataset, field, band, then the flags for invisible
    // bands (1) and running total (2). An expression wins over the field. COUNT takes neither, and
    // it keeps the comma for an empty band when flags follow: "COUNT(,3)".
    const struct {
        TrptAggregateChoice choice;
        const char* call;
    } cases[] = {
        {{"SUM", "", "Sales", "Amount", "MasterData1", false, false}, "SUM(<Sales.\"Amount\">,MasterData1)"},
        {{"SUM", "", "Sales", "Amount", "MasterData1", true, true}, "SUM(<Sales.\"Amount\">,MasterData1,3)"},
        // Without a band the flags are left out as well.
        {{"MAX", "", "Sales", "Amount", "", true, true}, "MAX(<Sales.\"Amount\">)"},
        {{"AVG", "<Sales.\"Amount\"> * 2", "Sales", "Amount", "MasterData1", false, true},
         "AVG(<Sales.\"Amount\"> * 2,MasterData1,2)"},
        {{"MIN", "", "", "", "", false, false}, "MIN()"},
        {{"COUNT", "", "Sales", "Amount", "MasterData1", true, true}, "COUNT(MasterData1,3)"},
        {{"COUNT", "", "", "", "", true, true}, "COUNT(,3)"},
        {{"COUNT", "", "", "", "MasterData1", false, false}, "COUNT(MasterData1)"},
    };
    for (const auto& c : cases) EXPECT_EQ(rptAggregateCall(c.choice), c.call);
}

TEST(MemoTexts, SystemVariablesAndTheFinalLineBreak)
{
    EXPECT_EQ(rptSystemVariables(), (std::vector<String>{"[DATE]", "[TIME]", "[PAGE#]", "[TOTALPAGES#]",
                                                          "[PAGE#] of [TOTALPAGES#]", "[LINE#]"}));
    // Just a break at the very end is removed; one between two lines stays, and an empty text is
    // accepted.
    EXPECT_EQ(rptWithoutFinalLineBreak(u"[PAGE#]\r\n"), u"[PAGE#]");
    EXPECT_EQ(rptWithoutFinalLineBreak(u"a\r\nb"), u"a\r\nb");
    EXPECT_EQ(rptWithoutFinalLineBreak(u""), u"");
}

} // namespace
