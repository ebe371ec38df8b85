// Text objects: display formats, values seen from expressions, the stream in both forms,
// expansion, repeated values (suppressed and merged copies), splitting and prepared copies.
#include "ReportTesting.h"

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "report2/R2_utils.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Shape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using r2test::RecordingCanvas;
using r2test::TestReport;

namespace {

TEST(Report2DisplayFormats, TheFirstLetterChoosesTheCategory)
{
    const struct {
        const char* format;
        const char* stored;
        Byte category, subFormat;
        char separator;
    } cases[] = {
        {"N0.00", "0.00", 1, 4, '.'},
        {"n#,##0", "#,##0", 1, 4, '.'},
        {"0.00", ".00", 1, 4, '.'},           // the digit chooses and goes like a letter
        {"000", "00", 1, 4, '.'},
        {"5", "", 1, 4, '.'},
        {"Dyyyy-mm-dd", "yyyy-mm-dd", 2, 7, ','},
        {"Thh:nn", "hh:nn", 3, 4, ','},
        {"B否;是", "否;是", 4, 4, ','},
        {"#,##0.00", "#,##0.00", 9, 9, ','},  // unrecognised: the record stays as it was
        {"", "", 0, 0, '.'},
    };
    // Each case starts from a record filled with 9, 9, 3 and ',', so a field the call leaves alone
    // still shows its filler. Numeric and empty formats put the separator back to '.', while date,
    // time and boolean formats change category and subformat but leave ',' in place.
    for (const auto& c : cases) {
        TR2MemoView memo;
        memo.Format = {9, 9, 3, ','};
        memo.SetDisplayFormat(c.format);
        EXPECT_EQ(memo.GetDisplayFormat(), c.stored) << c.format;
        EXPECT_EQ(memo.Format.Category, c.category) << c.format;
        EXPECT_EQ(memo.Format.SubFormat, c.subFormat) << c.format;
        EXPECT_EQ(memo.Format.Separator, c.separator) << c.format;
        // Decimals keeps its 3 in every case: setting the text chooses category, subformat and at
        // times the separator, and never a number of decimals.
        EXPECT_EQ(memo.Format.Decimals, 3) << c.format;
    }
}

TEST(Report2DisplayFormats, ValuesInEachCategory)
{
    TFormatSettings settings = FormatSettings;
    // The '-' differs from the '/' expected for the date with subformat 4, so 2024/03/05 can't
    // have come from the settings in force.
    settings.DateSeparator = '-';
    FormatSettingsScope scope(settings);
    const TDateTime day = EncodeDate(2024, 3, 5);
    // In category 1 the subformats 0 to 3 ignore the format text. 1234.5 gives "1234,5" with
    // separator ',' and subformat 0, and "1,234.50" with subformat 3 and two decimals. Subformat 4
    // follows the text, and category 0 pays no heed to the decimals: 3.0 shows as "3".
    const struct {
        Variant value;
        TR2FormatRecord format;
        const char* text;
        const char* shown;
    } cases[] = {
        {2.5, {0, 0, 2, '.'}, "", "2.5"},
        {3.0, {0, 0, 2, '.'}, "", "3"},
        {7, {0, 0, 2, '.'}, "", "7"},
        {"  ", {0, 0, 2, '.'}, "", ""},
        {Null(), {1, 4, 2, '.'}, "0.00", ""},
        {1234.5, {1, 0, 2, ','}, "", "1234,5"},
        {1234.5, {1, 1, 2, '.'}, "", "1234.50"},
        {1234.5, {1, 2, 1, '.'}, "", "1,234.5"},
        {1234.5, {1, 3, 2, '.'}, "", "1,234.50"},
        {0.5, {1, 4, 2, '.'}, "0.00", "0.50"},
        {"abc", {1, 4, 2, '.'}, "0.00", "abc"},   // no number: the plain text
        {VarFromDateTime(day), {2, 4, 2, '.'}, "", "2024/03/05"},
        {VarFromDateTime(day), {2, 7, 2, '.'}, "yyyy.mm.dd", "2024.03.05"},
        {VarFromDateTime(day + 0.5), {3, 2, 2, '.'}, "", "12:00"},
        {true, {4, 1, 2, '.'}, "", "是"},
        {false, {4, 1, 2, '.'}, "", "否"},
        {1, {4, 4, 2, '.'}, "off;on", "on"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.format, c.text), c.shown) << VarToStr(c.value) << " " << c.text;
    }
    // The case with separator ',' needs another decimal separator than the global one. The global
    // settings must be as before once a value is formatted, or every later conversion would write
    // 1234,5 too.
    EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
    EXPECT_EQ(FormatSettings.DateSeparator, '-');
}

TEST(Report2DisplayFormats, TheSuffixOfABracketedExpression)
{
    TR2MemoView memo;
    memo.SetDisplayFormat("N0.0");
    String expression = "Total #N#,##0.00", format;
    TR2FormatRecord record;
    // The cut falls at the first '#'; the later ones belong to the format. The blank before it
    // goes as well, and the N that chose the category is dropped, which leaves "Total" and
    // "#,##0.00".
    SplitFormatSuffix(&memo, expression, format, record);
    EXPECT_EQ(expression, "Total");
    EXPECT_EQ(format, "#,##0.00");
    expression = "Amount";
    SplitFormatSuffix(&memo, expression, format, record);
    EXPECT_EQ(format, "0.0");   // the object's own format
    EXPECT_EQ(record.Category, 1);
    // With neither a suffix nor an object, both outputs must be cleared. The variables still hold
    // "0.0" and category 1 from the call before, so a result left unwritten would show here.
    SplitFormatSuffix(nullptr, expression, format, record);
    EXPECT_EQ(format, "");
    EXPECT_EQ(record.Category, 0);
    // A format starting with a digit loses it: "Qty #000" shows 7 as 07.
    expression = "Qty #000";
    SplitFormatSuffix(nullptr, expression, format, record);
    EXPECT_EQ(format, "00");
    EXPECT_EQ(FormatValue(7, record, format), "07");
}

// Every record of a prepared page stream, read back.
std::vector<std::unique_ptr<TR2View>> ReadRecords(TStream& Stream)
{
    std::vector<std::unique_ptr<TR2View>> views;
    // Printing leaves the position behind the last record written, so reading has to go back to
    // the start first.
    Stream.SetPosition(0);
    while (Stream.GetPosition() < Stream.GetSize()) {
        const Byte type = StreamLoadByte(&Stream);
        // The type byte comes first in each record. Only type 100 has a string behind it, naming
        // the class to create, and it must be read before the object reads its own data.
        std::unique_ptr<TR2View> view(CreateObjectByType(type, type == 100 ? StreamLoadString(&Stream) : String()));
        // The flag has to be set before loading, because the prepared form stores other fields
        // than the design form. With the wrong form the reader would stop at the wrong byte and
        // every record after it would be misread.
        view->PreparedForm = true;
        view->LoadFromStream(&Stream);
        views.push_back(std::move(view));
    }
    return views;
}

// A data band with a text object whose value comes from the row being printed.
struct PrintFixture {
    PrintFixture()
    {
        T.Report->OutputMode = 2;
        Band = T.Add<TR2BandMasterData>(0, 0, 600, 20);
        Memo = T.Add<TR2MemoView>(10, 0, 100, 20);
        Memo->ParentBand = Band;
        Memo->PreparedForm = true;
        Memo->GetMemo()->SetText("[V]");
        T.Report->CurBand = Band;
        // The handler captures the fixture's address, so a fixture must stay where it was made:
        // don't copy or move one. A name missing from Values leaves Value as the caller passed it.
        T.Report->OnGetValue = [this](const String& Name, Variant& Value) {
            if (Values.contains(Name))
                Value = Values[Name];
        };
    }
    void PrintRow(const String& Value, Integer Row)
    {
        Values["V"] = Value;
        // Rows are 20 pixels apart, the height of the object, so each row starts where the one
        // above ends: row 1 covers 20 to 40. The heights expected of merged copies rest on this.
        Memo->SetSpTop(Row * 20);
        Memo->Print(&Out);
    }

    TestReport T;
    TR2BandMasterData* Band;
    TR2MemoView* Memo;
    std::map<String, Variant> Values;
    // Records of successive prints follow one another here. A test that wants to look at one print
    // alone clears the stream before it.
    TMemoryStream Out;
};

TEST(Report2Memos, SuppressedRepeatsPrintEmptyCopies)
{
    PrintFixture f;
    f.Memo->GetRepeatedOptions()->SuppressRepeated = true;
    f.Memo->Prepare();
    f.PrintRow("A", 0);
    // The first value counts as a change, although there is no earlier one to compare it with.
    EXPECT_TRUE(f.Memo->ValueChanged);
    f.PrintRow("A", 1);
    f.PrintRow("B", 2);
    const auto records = ReadRecords(f.Out);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->GetMemo()->GetText(), "A\r\n");
    // A suppressed row still writes its record, at its own place but without text. That is why
    // three rows give three records here, while merging gives only two.
    EXPECT_EQ(records[1]->GetMemo()->GetText(), "");
    EXPECT_EQ(records[1]->spTop(), 20);
    EXPECT_EQ(records[2]->GetMemo()->GetText(), "B\r\n");
    Variant last;
    f.Memo->GetPropValue(f.Memo, "LASTVALUE", last);
    EXPECT_EQ(last.AsString(), "B");
}

TEST(Report2Memos, MergedRepeatsEnlargeTheFirstCopy)
{
    PrintFixture f;
    f.Memo->GetRepeatedOptions()->SuppressRepeated = true;
    f.Memo->GetRepeatedOptions()->MergeRepeated = true;
    f.Memo->Prepare();
    f.PrintRow("A", 0);
    // This print adds no record. It enlarges the copy already in the stream from 20 to 40, the
    // bottom of row 1, and only the new value "B" starts another record.
    f.PrintRow("A", 1);
    EXPECT_FALSE(f.Memo->ValueChanged);
    f.PrintRow("B", 2);
    EXPECT_TRUE(f.Memo->ValueChanged);
    const auto records = ReadRecords(f.Out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->spTop(), 0);
    EXPECT_EQ(records[0]->spHeight(), 40);   // down to the second row's bottom
    EXPECT_EQ(records[0]->GetMemo()->GetText(), "A\r\n");
    EXPECT_EQ(records[1]->spTop(), 40);
    EXPECT_EQ(f.Memo->spTop(), 40);          // the object's own geometry is kept
    EXPECT_EQ(f.Memo->spHeight(), 20);
}

TEST(Report2Memos, AMergedCopyOfAnotherLengthLeavesTheRecordsAfterItIntact)
{
    // The second row is highlighted in a font of a longer name: its record is longer
    // than the first copy's.
    PrintFixture f;
    f.Memo->GetRepeatedOptions()->SuppressRepeated = true;
    f.Memo->GetRepeatedOptions()->MergeRepeated = true;
    f.Memo->GetHighlight()->Condition = "[HL]";
    f.Memo->GetHighlight()->GetFont()->SetName("Times New Roman");
    f.Memo->Prepare();
    // The shape's record stands right behind the first copy. Were the enlarged copy written with
    // the second row's longer font name, it would run into the shape's type byte, and reading back
    // would go wrong from there.
    auto* shape = f.T.Add<TR2ShapeView>(200, 0, 30, 20);
    shape->PreparedForm = true;
    f.Values["HL"] = 0;
    f.PrintRow("A", 0);
    shape->Print(&f.Out);
    f.Values["HL"] = 1;
    f.PrintRow("A", 1);
    const auto records = ReadRecords(f.Out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->spHeight(), 40);
    // The merged copy keeps the look of the row it was first printed for; the highlight of the
    // second row changes nothing but the height.
    EXPECT_EQ(static_cast<TR2MemoView*>(records[0].get())->GetFont()->GetName(), "Arial");
    EXPECT_EQ(records[1]->ClassName(), "TR2ShapeView");
    EXPECT_EQ(records[1]->spLeft(), 200);
    EXPECT_FALSE(f.T.Report->ErrorFlag);
}

TEST(Report2Memos, ExpandedTextBecomesLines)
{
    PrintFixture f;
    const struct {
        const char* text;
        Variant value;
        const char* lines;
    } cases[] = {
        {"[V]", "\r\n", ""},
        {"[V]", "one\r\ntwo", "one\r\ntwo\r\n"},
        {"a\r\n\r\n[V]", "x", "a\r\n\r\nx\r\n"},
        {"[V]", "", ""},
    };
    // The cases share one object, so each expansion must replace the lines of the one before. A
    // value that is only a line break leaves no line at all, yet an empty line between two texts
    // is kept.
    for (const auto& c : cases) {
        f.Memo->GetMemo()->SetText(c.text);
        f.Values["V"] = c.value;
        f.Memo->ExpandText();
        EXPECT_EQ(f.Memo->GetMemo1()->GetText(), c.lines) << c.text;
    }
    // With this flag the brackets are plain characters: the text comes out as "[V]" and V is not
    // evaluated.
    f.Memo->SetFlag(r2fTextOnly, true);
    f.Memo->GetMemo()->SetText("[V]");
    f.Memo->ExpandText();
    EXPECT_EQ(f.Memo->GetMemo1()->GetText(), "[V]\r\n");
}

TEST(Report2Memos, BlankRowsPrintOnlyObjectsThatAskForIt)
{
    PrintFixture f;
    f.Values["V"] = "x";
    f.T.Report->AppendingBlank = true;
    f.Memo->ExpandText();
    EXPECT_EQ(f.Memo->GetMemo1()->Count(), 0);
    f.Memo->SetFlag(r2fPrintAtAppendBlank, true);
    f.Memo->ExpandText();
    EXPECT_EQ(f.Memo->GetMemo1()->GetText(), "x\r\n");
    // The expansion must leave the report's flag as it found it; the part below, with the page
    // header as parent, still relies on blank rows being under way.
    EXPECT_TRUE(f.T.Report->AppendingBlank);
    // Outside data bands the object prints, its expressions giving nothing.
    f.Memo->ParentBand = f.T.Add<TR2BandPageHeader>();
    f.Memo->SetFlag(r2fPrintAtAppendBlank, false);
    f.Memo->GetMemo()->SetText("Page [V]");
    f.Memo->ExpandText();
    EXPECT_EQ(f.Memo->GetMemo1()->GetText(), "Page \r\n");
}

TEST(Report2Memos, ValueOfTheObject)
{
    PrintFixture f;
    Variant value;
    f.Memo->EmptyValueIsText = true;
    f.Memo->GetPropValue(f.Memo, "VALUE", value);
    EXPECT_TRUE(VarIsStr(value));
    EXPECT_EQ(value.AsString(), "");

    // An expression that gave 0, hidden by HideZeros: the value is the number 0.
    f.Values["V"] = 0;
    // No line is left to read the number back from, so the value has to come from the evaluated
    // expression and not from the printed text.
    f.Memo->ExpandText();
    EXPECT_EQ(f.Memo->GetMemo1()->Count(), 0);
    f.Memo->GetPropValue(f.Memo, "VALUE", value);
    EXPECT_EQ(VarType(value), varInteger);
    EXPECT_EQ(value.AsInteger(), 0);

    f.Values["V"] = "12";
    f.Memo->ExpandText();
    f.Memo->GetPropValue(f.Memo, "CALCVALUE", value);
    EXPECT_EQ(value.AsString(), "12");
    f.Memo->ValueChanged = true;
    f.Memo->GetPropValue(f.Memo, "VALUECHANGED", value);
    EXPECT_TRUE(value.AsBoolean());
}

TEST(Report2Memos, TheStreamRoundTripsInBothForms)
{
    TR2MemoView memo;
    memo.SetName("Memo7");
    memo.GetMemo()->SetText("[Qty]");
    memo.GetFont()->SetName("Courier New");
    memo.GetFont()->SetStyle({fsItalic});
    memo.HAlign = rmhEuqal;
    memo.VAlign = rmvBottom;
    memo.LineSpacing = 4;
    memo.CharacterSpacing = 1;
    memo.RotationType = rmrt270;
    memo.ScaleFontType = rmstByWidth;
    memo.FontScaleWidth = 6;
    memo.GetRepeatedOptions()->MasterMemoView = "Memo1";
    memo.GetRepeatedOptions()->MergeRepeated = true;
    memo.GetHighlight()->Condition = "[Qty] > 5";
    memo.GetHighlight()->Color = clRed;

    TMemoryStream design;
    memo.SaveToStream(&design);
    EXPECT_TRUE(memo.GetFlag(r2fMergeRepeated));
    EXPECT_FALSE(memo.GetFlag(r2fSuppressRepeated));
    design.SetPosition(0);
    TR2MemoView loaded;
    loaded.LoadFromStream(&design);
    // The reader must use up exactly the bytes the writer stored. A shorter or longer read would
    // shift every object that follows in a real stream.
    EXPECT_EQ(design.GetPosition(), design.GetSize());
    EXPECT_EQ(loaded.GetFont()->GetName(), "Courier New");
    EXPECT_EQ(loaded.RotationType, rmrt270);
    EXPECT_TRUE(loaded.GetRepeatedOptions()->MergeRepeated);
    EXPECT_EQ(loaded.GetHighlight()->Condition, "[Qty] > 5");
    TMemoryStream again;
    loaded.SaveToStream(&again);
    // The sizes must agree before the bytes are compared, since the comparison reads the design's
    // length from both buffers. Comparing the bytes also covers the properties that have no check
    // of their own above.
    ASSERT_EQ(again.GetSize(), design.GetSize());
    EXPECT_EQ(0, std::memcmp(again.Memory(), design.Memory(), size_t(design.GetSize())));

    // The prepared form carries the text height and the widths of the drawn lines (and
    // one more) in place of the highlight.
    memo.PreparedForm = true;
    // The prepared form stores these expanded lines in place of the design text. After loading,
    // the page copy therefore has "a", "b", "c" as its own text, and "[Qty]" is gone.
    memo.GetMemo1()->SetText("a\r\nb\r\nc");
    memo.TextHeight = 40;
    memo.LineWidths = {11, 22, 33};
    // One drawn line and one more make two stored widths, so 33 is left out and 11 and 22 come
    // back.
    memo.LinesDrawn = 1;
    TMemoryStream prepared;
    memo.SaveToStream(&prepared);
    prepared.SetPosition(0);
    TR2MemoView page;
    page.PreparedForm = true;
    page.LoadFromStream(&prepared);
    EXPECT_EQ(prepared.GetPosition(), prepared.GetSize());
    EXPECT_EQ(page.GetMemo()->GetText(), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(page.TextHeight, 40);
    EXPECT_EQ(page.LineWidths, (std::vector<Integer>{11, 22}));
    TMemoryStream preparedAgain;
    // Loading fills the text, but saving takes the expanded lines, so they are copied across
    // before the page is stored again.
    page.GetMemo1()->Assign(*page.GetMemo());
    // Five drawn lines would ask for six widths where only two exist. The count stops at what is
    // there, and so the size stays the same.
    page.LinesDrawn = 5;
    page.SaveToStream(&preparedAgain);
    EXPECT_EQ(preparedAgain.GetSize(), prepared.GetSize());
}

TEST(Report2Memos, ACountOfLineWidthsPastTheStreamIsRejected)
{
    TR2MemoView memo;
    memo.PreparedForm = true;
    memo.LineWidths = {5};
    TMemoryStream prepared;
    memo.SaveToStream(&prepared);
    // At four bytes a width this count needs 2 to the power of 32 bytes, which wraps to 0 in
    // 32-bit arithmetic. A check that multiplies in 32 bits would let it pass.
    const Integer huge = 0x40000000;
    // The record ends with the count and the single width, four bytes each, so the count starts 8
    // bytes before the end.
    prepared.SetPosition(prepared.GetSize() - 8);
    prepared.WriteBuffer(&huge, 4);
    prepared.SetPosition(0);
    TR2MemoView page;
    page.PreparedForm = true;
    EXPECT_THROW(page.LoadFromStream(&prepared), EReadError);
}

TEST(Report2Memos, ASplitPrintsWhatFitsAndKeepsTheRest)
{
    PrintFixture f;
    f.Memo->GetMemo()->SetText("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
    // Four lines of 15 pixels (13-pixel Arial and a line spacing of 2) below a 2-pixel gap.
    f.Memo->SetSpHeight(2 + 4 * 15);
    // The band measures its objects first, then prints the part that fits.
    f.Memo->CalcHeight();
    EXPECT_EQ(f.Memo->GetMemo1()->Count(), 10);
    // The split state is set after measuring and holds for one print, which puts it back to 0. It
    // has to be set again for each further part.
    f.Memo->SplitState = 2;
    f.Memo->Print(&f.Out);
    EXPECT_EQ(f.Memo->LinesDrawn, 4);
    EXPECT_EQ(f.Memo->SplitState, 0);
    EXPECT_EQ(f.Memo->GetMemo1()->GetText(), "5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    const auto records = ReadRecords(f.Out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetMemo()->GetText(), "1\r\n2\r\n3\r\n4\r\n");

    // The rest continues: a new layout is not made from the design text.
    f.Memo->SplitState = 2;
    f.Out.Clear();
    f.Memo->Print(&f.Out);
    EXPECT_EQ(ReadRecords(f.Out)[0]->GetMemo()->GetText(), "5\r\n6\r\n7\r\n8\r\n");
    EXPECT_EQ(f.Memo->GetMemo1()->GetText(), "9\r\n10\r\n");
}

// The height of what is left after a split counts the frame lines in internal units: half
// of each visible top and bottom line, twice more for a double one.
TEST(Report2Memos, TheRestOfASplitCountsItsFrameLinesInInternalUnits)
{
    // Two lines of 15 pixels are left, 30 pixels or 7938 units, and two gaps of 2 pixels add 1058.
    // A solid line of 265 adds 132, the half rounded down. A double one of 529 adds 264 and twice
    // 529, so 1322 for the top line alone.
    const struct {
        Integer width;   // internal units
        TR2PenStyle style;
        bool top, bottom;
        Integer remaining;
    } cases[] = {
        {265, rmpsSolid, true, true, 7938 + 1058 + 132 + 132},
        {794, rmpsSolid, true, true, 7938 + 1058 + 397 + 397},
        {529, rmpsDouble, true, false, 7938 + 1058 + 264 + 1058},
        {265, rmpsSolid, false, false, 7938 + 1058},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%d units, style %d", {c.width, Integer(c.style)}));
        PrintFixture f;
        f.Memo->GetMemo()->SetText("1\r\n2\r\n3");
        // Of the 30 pixels the top gap takes 2, and the 28 left hold one line of 15 but not two.
        f.Memo->SetSpHeight(30);   // room for one line of 15 pixels, whatever the frame lines
        for (const Integer side : {Integer(r2sTop), Integer(r2sBottom)}) {
            f.Memo->Frame(side)->Visible = side == r2sTop ? c.top : c.bottom;
            f.Memo->Frame(side)->Width = c.width;
            f.Memo->Frame(side)->Style = c.style;
        }
        f.Memo->CalcHeight();
        f.Memo->SplitState = 2;
        f.Memo->Print(&f.Out);
        // The expected heights are worked out for exactly two remaining lines, so a different
        // split must stop the test here.
        ASSERT_EQ(f.Memo->GetMemo1()->Count(), 2);
        EXPECT_EQ(f.Memo->RemainHeight(), c.remaining);
    }
}

// A nil written to the text of a text object is refused like a nil font or frame line.
TEST(Report2Memos, ANilTextIsRefused)
{
    TestReport t;
    auto* memo = t.Add<TR2MemoView>();
    // The 0 stands for nil. All the names are tried on the same object, one of them a property of
    // a nested object, so a refused write must leave it fit for the next.
    for (const char* property : {"Memo", "Font", "LeftFrame", "Highlight.Font", "RepeatedOptions"}) {
        SCOPED_TRACE(property);
        EXPECT_THROW(memo->SetPropValue(memo, property, 0), EConvertError);
    }
}

TEST(Report2Memos, APreparedCopyDrawsItsLinesWithoutLayingThemOutAgain)
{
    PrintFixture f;
    f.Memo->SetFlag(r2fWordWrap, true);
    f.Memo->SetSpWidth(30);
    f.Values["V"] = "wrapped into several lines";
    // The object is printed without being measured first, so the print itself has to break the
    // text to the width of 30.
    f.Memo->Print(&f.Out);
    auto records = ReadRecords(f.Out);
    ASSERT_EQ(records.size(), 1u);
    // The pointer only borrows the object; the records own it and must live until the drawing is
    // done.
    auto* copy = static_cast<TR2MemoView*>(records[0].get());
    const String lines = copy->GetMemo()->GetText();
    EXPECT_GT(copy->GetMemo()->Count(), 2);
    // Drawn much wider: the stored lines are drawn as they are.
    copy->SetSpWidth(400);
    // A copy read from the stream belongs to no page yet, so it is given one before it draws.
    copy->SetParentPage(f.T.Page);
    RecordingCanvas out;
    copy->Draw(&out.Canvas);
    String drawn;
    // Each text call counts as one line. Were the text broken anew at 400 pixels, more words would
    // share a line and the joined text would differ from the stored one.
    for (const plat::DrawCall& call : out.All())
        if (call.name == "ExtTextOut")
            drawn += call.text + "\r\n";
    EXPECT_EQ(drawn, lines);
}

}  // namespace
