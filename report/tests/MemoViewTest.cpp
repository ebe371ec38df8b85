// Text objects: expressions and their formats, fields, hidden zeros, repeated values,
// print-time fields, highlight, heights and widths from the layout, splitting and flowing
// into another object, the attribute texts prepared pages keep, and report files with
// text objects saved, opened and saved again.
#include "report/rptMemoView.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Gdi.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptFrame.h"
#include "report/rptGraphicUtils.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"
#include "report/rptWideStrings.h"

#include "DisplayList.h"
#include "TemplateFixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

namespace {

class MemoView : public testing::Test {
protected:
    void SetUp() override
    {
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 100);
        memo = NewMemo("Memo1", 10, 0, 200, 40);
    }

    TrptMemoView* NewMemo(const String& name, Extended left, Extended top, Extended width, Extended height)
    {
        auto* m = new TrptMemoView(band);
        m->SetName(name);
        m->SetBounds(left, top, width, height);
        return m;
    }

    // One output of the object: what it shows for the record.
    WideString Output(TrptCustomMemoView* m)
    {
        m->SaveBounds();
        m->GetData();
        const WideString text = WithoutBreak(m->GetText());
        m->RestoreBounds();
        return text;
    }

    static WideString WithoutBreak(WideString text)
    {
        if (text.size() >= 2 && text.substr(text.size() - 2) == u"\r\n")
            text.resize(text.size() - 2);
        return text;
    }

    TrptReport report{nullptr};
    TrptReportPage* page = nullptr;
    TrptMasterData* band = nullptr;
    TrptMemoView* memo = nullptr;
};

TEST_F(MemoView, ExpressionsFormatsAndDelimiters)
{
    using Set = std::function<void(TrptMemoView*)>;
    auto format = [](TrptFormatKind kind, const char* pattern, const char* separator = "") {
        return [=](TrptMemoView* m) {
            m->GetDisplayFormat()->SetKind(kind);
            m->GetDisplayFormat()->SetFormatStr(pattern);
            m->GetDisplayFormat()->SetDecimalSeparator(separator);
        };
    };
    struct Case {
        const char16_t* text;
        Set set;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"Total: [1234.5 #n%2.2f]", nullptr, u"Total: 1234.50"},
        // The comma is the decimal separator: the format string takes a full stop.
        {u"[1234.5 #n%2,2f]", nullptr, u"1234,50"},
        {u"[2 #n%.3f] and [3]", nullptr, u"2.000 and 3"},
        {u"[3]", format(fkNumeric, "%.2f"), u"3.00"},
        {u"[3]", format(fkNumeric, "%.2f", ","), u"3,00"},
        {u"[1234.5]", format(fkNumeric, "#,##0.00"), u"1,234.50"},
        {u"[7.6]", format(fkNumeric, "%d"), u"8"},
        {u"['abc']", format(fkNumeric, "%d"), u"abc"},   // not a number: shown as text
        // A width no line holds is a format error: the value is shown as text.
        {u"[1 #n%999999999d]", nullptr, u"1"},
        {u"[1 = 1]", format(fkBoolean, "No,Yes"), u"Yes"},
        {u"[1 = 2]", format(fkBoolean, "No,Yes"), u"No"},
        {u"[1 = 2 #bOff,On]", nullptr, u"Off"},
        // A format text with ")" belongs to the expression.
        {u"[Length('x #y)')]", nullptr, u"5"},
        {u"[0]", [](TrptMemoView* m) { m->SetHideZeros(true); }, u""},
        {u"['0']", [](TrptMemoView* m) { m->SetHideZeros(true); }, u"0"},
        {u"[0]", nullptr, u"0"},
        {u"Page [TotalPages#] of [totalpages#]", nullptr, u"Page [TotalPages#] of [TotalPages#]"},
        {u"<%1+1%> [1+1]", [](TrptMemoView* m) { m->SetExpressionDelimiters("<%,%>"); }, u"2 [1+1]"},
        {u"<%1+1%> [1+1]", [](TrptMemoView* m) { m->SetExpressionDelimiters("<%%>"); }, u"<%1+1%> [1+1]"},
        {u"[1+1]", [](TrptMemoView* m) { m->SetAllowExpressions(false); }, u"[1+1]"},
        {u"[1+1] [2+", nullptr, u"2 [2+"},   // no closing delimiter: the rest stays
        {u"行一\r\n[1+1] 行二", nullptr, u"行一\r\n2 行二"},
    };
    for (const Case& c : cases) {
        auto* m = NewMemo("", 0, 0, 100, 20);
        m->SetText(c.text);
        if (c.set)
            c.set(m);
        EXPECT_EQ(Output(m), WideString(c.shown)) << WideToUtf8(c.text);
        EXPECT_EQ(m->GetText(), WideString(c.text) + u"\r\n");   // the design text again
        delete m;
    }
    EXPECT_TRUE(report.GetErrorLog()->Count() == 0) << report.GetErrorLog()->GetText();
}

TEST_F(MemoView, FieldsHiddenZerosAndRepeatedValues)
{
    TComponent form(nullptr);
    TMemoryDataSet data(nullptr);
    data.GetFieldDefs()->Add("Name", ftString, 10);
    data.GetFieldDefs()->Add("Qty", ftInteger);
    data.CreateDataSet();
    data.AppendRecord({"苹果", 0});
    data.AppendRecord({"梨", 5});
    data.First();
    auto* dataSet = new TrptDBDataset(&form);
    dataSet->SetName("Lines");
    dataSet->SetDataSet(&data);
    report.GetDataSets()->AddDataSet(dataSet);

    memo->SetDataSet(dataSet);
    memo->SetDataField("Qty");
    memo->SetHideZeros(true);
    auto* name = NewMemo("Memo2", 0, 0, 100, 20);
    name->SetDataSet(dataSet);
    name->SetDataField("Name");
    auto* formatted = NewMemo("Memo3", 0, 0, 100, 20);
    formatted->SetDataSet(dataSet);
    formatted->SetDataField("Qty");
    formatted->GetDisplayFormat()->SetKind(fkNumeric);
    formatted->GetDisplayFormat()->SetFormatStr("%.1f");

    EXPECT_EQ(Output(memo), u"");
    EXPECT_EQ(Output(name), u"苹果");
    EXPECT_EQ(Output(formatted), u"0.0");
    EXPECT_TRUE(VarSameValue(memo->Value, 0));
    data.Next();
    EXPECT_EQ(Output(memo), u"5");
    EXPECT_EQ(Output(name), u"梨");
    EXPECT_EQ(Output(formatted), u"5.0");

    // Of three equal values only the first prints, until the value is reset.
    auto* repeated = NewMemo("Memo4", 0, 0, 100, 20);
    repeated->SetText(u"[1+1]");
    repeated->SetSuppressRepeated(true);
    std::vector<WideString> shown;
    for (Integer i = 0; i < 3; ++i)
        shown.push_back(Output(repeated));
    repeated->ResetSuppressedValue();
    shown.push_back(Output(repeated));
    EXPECT_EQ(shown, (std::vector<WideString>{u"2", u"", u"", u"2"}));
}

TEST_F(MemoView, PrintTimeFieldsRotationCaptionsAndCharsets)
{
    memo->SetText(u"Page [Page#] of [TotalPages#] [CopyName#]");
    memo->TotalPages = 12;
    memo->CopyNumber = 1;
    rptGlobalVariables->SetVariables("CopyName1", "副本");
    EXPECT_EQ(memo->GetOutputText(), "Page [Page#] of 12 [CopyName#]\r\n");
    memo->ReplacePrintTimeFields();
    EXPECT_EQ(memo->GetText(), u"Page [Page#] of 12 副本\r\n");
    rptGlobalVariables->DeleteVariable("CopyName1");
    memo->SetText(u"[TotalPages#]|[CopyName#]");
    memo->ReplacePrintTimeFields();
    EXPECT_EQ(memo->GetText(), u"12|\r\n");
    memo->SetText(u"[TotalPages#]");
    memo->SetAllowExpressions(false);
    memo->ReplacePrintTimeFields();
    EXPECT_EQ(memo->GetText(), u"[TotalPages#]\r\n");

    for (auto [written, stored] : {std::pair{450, 90}, {-90, -90}, {720, 0}, {-450, -90}, {359, 359}}) {
        memo->SetRotation(written);
        EXPECT_EQ(memo->GetRotation(), stored) << written;
    }

    EXPECT_EQ(memo->TypeCaption(), "文本对象");
    TrptSysMemoView sys(nullptr);
    EXPECT_EQ(sys.TypeCaption(), "系统文本");

    // 8-bit text in the code page of the font's charset; a symbol font's too.
    const struct {
        Byte charset;
        const char* bytes;
        const char16_t* wide;
    } charsets[] = {
        {RUSSIAN_CHARSET, "\xCF\xF0\xE8", u"При\r\n"},
        {SYMBOL_CHARSET, "abc\xE4", u"\uF061\uF062\uF063\uF0E4\r\n"},
    };
    for (const auto& c : charsets) {
        memo->GetFont()->SetCharset(c.charset);
        memo->SetAnsiText(c.bytes);
        EXPECT_EQ(memo->GetText(), c.wide) << int(c.charset);
        EXPECT_EQ(memo->GetAnsiText(), String(c.bytes) + "\r\n") << int(c.charset);
    }
}

// A text object binds to a field; a system text, whatever it inherits, does not publish the
// binding: no file, script or inspector reaches it there.
TEST(MemoViewPublished, OnlyTheTextObjectPublishesAFieldBinding)
{
    struct Case {
        TClass cls;
        const char* property;
        bool published;
    };
    const Case cases[] = {
        {TrptMemoView::StaticClass(), "DataField", true},
        {TrptMemoView::StaticClass(), "DataSet", true},
        {TrptMemoView::StaticClass(), "DataSetName", true},
        {TrptSysMemoView::StaticClass(), "DataField", false},
        {TrptSysMemoView::StaticClass(), "DataSet", false},
        {TrptSysMemoView::StaticClass(), "DataSetName", false},
        {TrptSysMemoView::StaticClass(), "Memo", true},
        {TrptSysMemoView::StaticClass(), "Frame", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPublishedProp(c.cls, c.property), c.published) << c.cls->Name << "." << c.property;
        const TPropList list = GetPropList(c.cls);
        const bool listed = std::any_of(list.begin(), list.end(), [&](PPropInfo p) { return p->Name == c.property; });
        EXPECT_EQ(listed, c.published) << c.cls->Name << "." << c.property;
    }
}

TEST_F(MemoView, HeightAndWidthFollowTheLayout)
{
    memo->SetText(u"一段很长的中文文字，需要换行才能放得下。\r\nsecond line");
    memo->GetFrame()->SetTyp({ftTop, ftBottom, ftLeft});
    memo->GetFrame()->SetWidth(2);
    const Extended height = memo->CalcHeight();
    TrptDrawText* drawer = report.GetDrawText();
    const Integer lines = drawer->GetLines()->Count();
    EXPECT_GT(lines, 2);
    TEXTMETRIC tm;
    GetTextMetrics(drawer->GetCanvas()->GetHandle(), &tm);
    // Lines (their characters and spacing of 2), the leading once, the gaps (1 above and
    // below) and the frame.
    const Extended text = lines * ((tm.tmHeight - tm.tmInternalLeading) / 6.25 + 2) + tm.tmInternalLeading / 6.25 - 2;
    EXPECT_EQ(height, Round(text + 2 * 1 + 0.5 + 1));
    EXPECT_EQ(memo->VerticalExtra(), 3.5);

    const Extended width = memo->CalcWidth();   // on one line each
    EXPECT_EQ(drawer->GetLines()->Count(), 2);
    EXPECT_EQ(width, Round(drawer->TextWidth() + 2 * 2 + 0.5));

    // A highlight in a larger font makes it taller.
    memo->GetHighlight()->GetFont()->SetSize(20);
    memo->GetHighlight()->SetCondition("1 = 1");
    Output(memo);
    EXPECT_TRUE(memo->GetHighlight()->GetActive());
    EXPECT_GT(memo->CalcHeight(), height);

    // An object that takes the width of its text keeps its right edge when right-aligned.
    auto* label = NewMemo("Label", 300, 0, 200, 20);
    label->SetText(u"ab");
    label->SetAutoWidth(true);
    label->SetHAlign(haRight);
    const Extended natural = label->CalcWidth();
    label->PrepareTextDrawer(nullptr, 1, 1, 0, 0);
    EXPECT_NEAR(label->GetWidth(), natural, 0.5);
    EXPECT_NEAR(label->GetLeft() + label->GetWidth(), 500, 1e-9);
}

// A text object stretched to its text is as tall as the lines it draws: the drawn block
// of n lines is n line advances high and its last line ends at the bottom gap.
TEST_F(MemoView, AStretchedTextIsAsTallAsItsDrawnLines)
{
    memo->GetFont()->SetName("Arial");
    memo->GetFont()->SetSize(10);
    memo->SetText(u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12");
    const Integer n = 12;
    memo->SetHeight(memo->CalcHeight());
    const Extended advance = report.GetDrawText()->LineAdvance();

    rpttest::DisplayList list;
    memo->Draw(&list.Canvas, 1, 1, 0, 0);
    std::vector<Integer> tops;
    for (const String& call : list.Calls({"text"})) {
        Integer x = 0, y = 0;
        ASSERT_EQ(std::sscanf(call.c_str(), "text %d,%d", &x, &y), 2) << call;
        tops.push_back(y);
    }
    ASSERT_EQ(tops.size(), size_t(n));
    // The lines step by the advance (rounded per line), n of them make n advances.
    const Integer step = Integer(Round(advance));
    for (size_t i = 1; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i] - tops[i - 1], advance, 1) << i;
    EXPECT_NEAR(tops.back() - tops.front() + step, n * advance, 1);

    // The last line's cell (characters and leading) ends at the bottom gap, not a line
    // or more above it.
    TCanvas& c = list.Canvas;
    c.GetFont()->Assign(memo->GetFont());
    TEXTMETRIC tm;
    GetTextMetrics(c.GetHandle(), &tm);
    const Extended bottom = 20 + memo->GetTop() + memo->GetHeight() - memo->GetGapY();
    EXPECT_LE(tops.back() + tm.tmHeight, bottom + 1);
    EXPECT_GE(tops.back() + tm.tmHeight, bottom - 2);
}

TEST_F(MemoView, SplitPartsCarryParagraphMarksAndFlowGoesOn)
{
    // Four lines in an object two lines high.
    memo->SetText(u"one two three four five six seven eight");
    memo->SetWidth(80);
    memo->CalcHeight();   // the drawer takes the object's font
    const Extended line = report.GetDrawText()->LineAdvance();
    memo->SetHeight(Round(2 * line + 3));
    TrptMemoView reference(nullptr);

    memo->BeginSplit();
    const Extended free = memo->FillPart();
    EXPECT_GE(free, 0.0001);
    EXPECT_LT(free, line);
    const WideString first = memo->GetText();
    const String part1 = memo->WriteChangedAttributes(&reference);
    EXPECT_NE(part1.find(" LastParaBreak=\"1\""), String::npos) << part1;
    EXPECT_EQ(part1.find("FirstParaBreak"), String::npos) << part1;
    EXPECT_TRUE(memo->GetFirstParaBreak());
    EXPECT_FALSE(memo->GetLastParaBreak());
    memo->FillPart();
    const String part2 = memo->WriteChangedAttributes(&reference);
    EXPECT_NE(part2.find(" FirstParaBreak=\"1\""), String::npos) << part2;
    EXPECT_EQ(memo->PendingText, u"");
    EXPECT_EQ(WithoutBreak(first) + WithoutBreak(memo->GetText()), u"one two three four five six seven eight");

    // Not even one line fits: the object's height comes back and nothing is kept.
    memo->SetText(u"one");
    memo->SetHeight(2);
    memo->BeginSplit();
    EXPECT_EQ(memo->FillPart(), 2);
    EXPECT_EQ(memo->GetText(), u"");
    EXPECT_EQ(memo->PendingText, u"one\r\n");

    // The lines that do not fit go on in FlowTo, whose expressions are off.
    memo->SetHeight(Round(2 * line + 3));
    auto* next = NewMemo("Next", 0, 50, 80, 100);
    memo->SetFlowTo(next);
    memo->SetText(u"one two three four five six [1+1]");
    Output(memo);
    EXPECT_FALSE(next->GetAllowExpressions());
    EXPECT_NE(next->GetText().find(u"2"), WideString::npos);
    delete next;
    EXPECT_EQ(memo->GetFlowTo(), nullptr);
}

// A line spacing as negative as the font is tall (or more) puts every line where the
// first one stands: splitting keeps all of them in the part, none is lost or read
// outside the lines, and nothing raises; a FlowTo object gets nothing.
TEST_F(MemoView, LinesThatStandInOnePlaceAllStayInThePart)
{
    const WideString text = u"one two three four five six seven eight";
    memo->SetText(text);
    memo->SetWidth(80);
    memo->SetHeight(30);
    memo->CalcHeight();   // the drawer takes the object's font
    const Extended tall = report.GetDrawText()->LineAdvance() - memo->GetLineSpacing();
    auto* next = NewMemo("Next", 0, 50, 80, 100);
    for (Extended spacing : {-tall, -tall - 0.22, -100.0}) {
        SCOPED_TRACE(spacing);
        memo->SetLineSpacing(spacing);
        memo->SetText(text);
        memo->BeginSplit();
        EXPECT_EQ(memo->FillPart(), 0.0001);
        EXPECT_EQ(memo->PendingText, u"");
        EXPECT_EQ(WithoutBreak(memo->GetText()), text);

        memo->SetText(text);
        memo->SetFlowTo(next);
        next->SetText(u"");
        Output(memo);
        EXPECT_EQ(WithoutBreak(next->GetText()), u"");
        memo->SetFlowTo(nullptr);
    }
}

TEST_F(MemoView, ChangedAttributesAlwaysCarryTheText)
{
    TrptMemoView reference(nullptr);
    struct Case {
        std::function<void(TrptMemoView*)> set;
        const char* attributes;
    };
    const Case cases[] = {
        {[](TrptMemoView*) {}, " u=\"\""},
        {[](TrptMemoView* m) { m->SetText(u"a\r\nb <c>"); }, " u=\"a&#13;&#10;b &#60;c&#62;\""},
        {[](TrptMemoView* m) { m->SetText(u"价"); }, " u=\"\xE4\xBB\xB7\""},
        {[](TrptMemoView* m) {
             m->SetHAlign(haRight);
             m->SetGapX(3);
             m->SetRotation(90);
             m->SetWordWrap(false);
             m->GetHighlight()->SetActive(true);
         },
         " GapX=\"3\" HAlign=\"1\" Highlight.Active=\"1\" u=\"\" Rotation=\"90\" WordWrap=\"0\""},
        // The width of an object that takes its text's width is never stored.
        {[](TrptMemoView* m) {
             m->SetAutoWidth(true);
             m->SetWidth(55);
             m->SetLeft(3);
         },
         " l=\"3\" AutoWidth=\"1\" u=\"\""},
    };
    for (const Case& c : cases) {
        TrptMemoView m(nullptr);
        c.set(&m);
        EXPECT_EQ(m.WriteChangedAttributes(&reference), c.attributes);
    }
}

// Saves the report, opens the result and saves it again: the same bytes; the copy read.
String SaveOpenSave(TrptReport& report, TrptReport& reopened)
{
    TStringStream first;
    report.SaveToStream(&first);
    first.SetPosition(0);
    reopened.LoadFromStream(&first);
    EXPECT_EQ(reopened.GetErrorLog()->Count(), 0) << reopened.GetErrorLog()->GetText();
    TStringStream second;
    reopened.SaveToStream(&second);
    EXPECT_EQ(second.DataString(), first.DataString());
    return first.DataString();
}

TEST(MemoViewFile, TheHandWrittenTemplateLoadsCompletelyAndIsStable)
{
    TrptReport report(nullptr);
    TStringStream file(TemplateBytes());
    report.LoadFromStream(&file);
    EXPECT_EQ(report.GetErrorLog()->Count(), 0) << report.GetErrorLog()->GetText();
    auto* total = dynamic_cast<TrptMemoView*>(report.FindObject("Memo4"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->GetText(), u"[rptDBDataset1.\"DTotal\" #n%2.2f]\r\n");
    EXPECT_EQ(total->GetHAlign(), haRight);
    auto* name = dynamic_cast<TrptMemoView*>(report.FindObject("Memo3"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetStretchMode(), smActualHeight);
    EXPECT_EQ(dynamic_cast<TrptMemoView*>(report.FindObject("Memo5"))->GetText(),
              u"[SUM(<rptDBDataset1.\"DTotal\">,MasterData1)]\r\n");
    ASSERT_TRUE(report.FindObject("SumCountMemo"));

    TStringStream once;
    report.SaveToStream(&once);
    TrptReport reopened(nullptr);
    once.SetPosition(0);
    reopened.LoadFromStream(&once);
    TrptReport third(nullptr);
    SaveOpenSave(reopened, third);
}

TEST(MemoViewFile, ASampleReportWithTextObjectsSavesOpensAndSavesAgain)
{
    TrptReport report(nullptr);
    report.GetStyles()->Add()->SetName("Title");
    report.GetStyles()->Find("Title")->SetColor(clYellow);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    auto* band = new TrptReportTitle(page);
    band->SetName("ReportTitle1");
    band->SetBounds(0, 0, 700, 80);
    auto* memo = new TrptMemoView(band);
    memo->SetName("Memo1");
    memo->SetBounds(10, 5, 300, 40);
    memo->SetText(u"估价单 [1+1 #n%2.2f]\r\n第二行 & <b>粗体</b>\r\n");
    memo->SetAllowHTMLTags(true);
    memo->SetHAlign(haCenter);
    memo->SetVAlign(vaBottom);
    memo->SetStretchMode(smMaxHeight);
    memo->SetRotation(450);
    memo->SetGapX(3.5);
    memo->SetLineSpacing(4);
    memo->SetExpressionDelimiters("<%,%>");
    memo->GetHighlight()->SetCondition("Value > 1");
    memo->GetHighlight()->SetColor(clRed);
    memo->GetHighlight()->GetFont()->SetStyle({fsBold});
    memo->GetDisplayFormat()->SetKind(fkNumeric);
    memo->GetDisplayFormat()->SetFormatStr("%.2f");
    memo->GetDisplayFormat()->SetDecimalSeparator(",");
    memo->GetFrame()->SetTyp({ftLeft, ftBottom});
    memo->GetFont()->SetName("宋体");
    memo->GetFont()->SetStyle({fsItalic});
    auto* styled = new TrptMemoView(band);
    styled->SetName("Memo2");
    styled->SetBounds(320, 5, 100, 20);
    styled->SetStyle("Title");
    styled->SetFlowTo(memo);
    const WideString outsideCodePage = u"ő €\r\n";
    styled->SetText(outsideCodePage);
    auto* sys = new TrptSysMemoView(band);
    sys->SetName("SysMemo1");
    sys->SetText(u"[Date]");
    sys->SetHideZeros(true);

    report.CheckDataPage();
    TrptReport reopened(nullptr);
    const String file = SaveOpenSave(report, reopened);
    EXPECT_NE(file.find("<TrptSysMemoView Name=\"SysMemo1\""), String::npos);
    auto* m = dynamic_cast<TrptMemoView*>(reopened.FindObject("Memo1"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->GetText(), memo->GetText());
    EXPECT_EQ(m->GetRotation(), 90);
    EXPECT_EQ(m->GetGapX(), 3.5);
    EXPECT_EQ(m->GetLineSpacing(), 4);
    EXPECT_EQ(m->GetExpressionDelimiters(), "<%,%>");
    EXPECT_EQ(m->GetHighlight()->GetCondition(), "Value > 1");
    EXPECT_EQ(m->GetHighlight()->GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ(m->GetDisplayFormat()->GetDecimalSeparator(), ",");
    EXPECT_EQ(m->GetFont()->GetName(), "宋体");
    EXPECT_EQ(m->GetStretchMode(), smMaxHeight);
    auto* s = dynamic_cast<TrptMemoView*>(reopened.FindObject("Memo2"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetFlowTo(), m);
    EXPECT_EQ(s->GetColor(), clYellow);
    EXPECT_EQ(s->GetText(), outsideCodePage);
    EXPECT_TRUE(dynamic_cast<TrptSysMemoView*>(reopened.FindObject("SysMemo1"))->GetHideZeros());
}

} // namespace
