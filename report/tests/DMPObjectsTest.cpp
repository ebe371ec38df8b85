/*
 * Checks report objects for character printers: how positions, sizes and paper land on cells of
 * 9.6 by 17 pixels, how font styles pass from page to object, and what is published, registered
 * and stored. The early tests build objects by hand on the shared ReportBuilder fixture, set a
 * value and read it back. Later ones prepare the report and search a text dump of its pages. The
 * last two start from a price list built in a fixture constructor and compare saved files byte for
 * byte with reference files, then load those references and save them again.
 */
#include "report/rptDMPObjects.h"
#include "report/rptBands.h"

#include "PageDump.h"
#include "ReportBuilder.h"
#include "platform/core/CodePage.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/testmain/TempDir.h"
#include "report/rptFrame.h"
#include "report/rptOptions.h"
#include "report/rptPreviewPages.h"
#include "report/rptRegistry.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using DMPObjects = ReportBuilder;

String FileText(const std::string& file)
{
    // Binary mode keeps line ends as they are on disk, which the byte comparisons need. A file
    // that cannot be opened comes back as an empty string rather than an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

// Positions and sizes land on the grid of 9.6 by 17 pixel cells: text objects cover
// whole cells, lines run through their middles.
TEST_F(DMPObjects, PositionsAndSizesSnapToTheCharacterGrid)
{
    // The three objects live through the whole table, so a case starts with whatever position,
    // size and alignment the earlier ones left.
    auto* memo = new TrptDMPMemoView(page);
    auto* line = new TrptDMPLineView(page);
    auto* command = new TrptDMPCommand(page);
    enum Which { Text, Line, Command };
    enum What { Left, Top, Width, Height };
    // Text rounds to the nearest cell: left 30 is 3.125 cells, so 3 and 28.8. Right-aligned it
    // rounds down: 37 is 3.85 cells and still gives 28.8, not 38.4. A line lands on a half cell:
    // 30 becomes 3.5 cells, 33.6, and -5 becomes -0.5 cells, -4.8, where cutting toward zero would
    // give +4.8. A line's height and a command's width stay as given.
    const struct Case {
        Which object;
        TrptAlign align;
        What what;
        Extended value;
        Extended expected;
    } cases[] = {
        {Text, baNone, Left, 30, 28.8},     {Text, baRight, Left, 37, 28.8},   {Text, baNone, Left, 37, 38.4},
        {Text, baNone, Top, 26, 34},        {Text, baNone, Width, 100, 96},    {Text, baNone, Height, 40, 34},
        {Line, baNone, Left, 30, 33.6},     {Line, baNone, Left, -5, -4.8},    {Line, baRight, Left, 30, 24.0},
        {Line, baNone, Top, 40, 42.5},      {Line, baWidth, Width, 37, 28.8},  {Line, baNone, Width, 37, 38.4},
        {Line, baNone, Height, 40, 40},     {Command, baNone, Left, 30, 28.8}, {Command, baNone, Top, 26, 34},
        {Command, baNone, Width, 37, 37},
    };
    for (const Case& c : cases) {
        // The enums print as numbers, so a failure reading "0 1 26" means the text object, its
        // top, set to 26.
        SCOPED_TRACE(testing::Message() << c.object << " " << c.what << " " << c.value);
        // Pointers to sibling classes have no common type in a conditional expression, hence the
        // casts to the base.
        TrptView* view = c.object == Text ? static_cast<TrptView*>(memo)
                         : c.object == Line ? static_cast<TrptView*>(line)
                                            : static_cast<TrptView*>(command);
        view->SetAlign(c.align);
        switch (c.what) {
        case Left: view->SetLeft(c.value); EXPECT_NEAR(view->GetLeft(), c.expected, 1e-9); break;
        case Top: view->SetTop(c.value); EXPECT_NEAR(view->GetTop(), c.expected, 1e-9); break;
        case Width: view->SetWidth(c.value); EXPECT_NEAR(view->GetWidth(), c.expected, 1e-9); break;
        case Height: view->SetHeight(c.value); EXPECT_NEAR(view->GetHeight(), c.expected, 1e-9); break;
        }
    }
}

// The bands of a dot-matrix page stand on whole cells and lines too; on other pages they
// keep what they are given.
TEST_F(DMPObjects, BandsOfADotMatrixPageStandOnWholeCells)
{
    auto* dmp = new TrptDMPPage(&report);
    auto* onGrid = new TrptMasterData(dmp);
    auto* free = new TrptMasterData(page);
    enum What { Left, Top, Height };
    // Bands round to the nearest: top 40 is 2.35 lines and goes to 34, 43 is 2.53 and goes to 51.
    // Height 8 is under half a line and collapses to 0. Left 14.4 is exactly one and a half cells
    // and goes up to 19.2.
    const struct Case {
        What what;
        Extended value;
        Extended expected;
    } cases[] = {
        {Top, 40, 34}, {Top, 43, 51}, {Height, 40, 34}, {Height, 8, 0}, {Left, 30, 28.8}, {Left, 14.4, 19.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.value);
        for (TrptBand* band : {static_cast<TrptBand*>(onGrid), static_cast<TrptBand*>(free)}) {
            // The band on the ordinary page gets the same values as a control and must return them
            // unchanged.
            const Extended expected = band == onGrid ? c.expected : c.value;
            switch (c.what) {
            case Left: band->SetLeft(c.value); EXPECT_NEAR(band->GetLeft(), expected, 1e-9); break;
            case Top: band->SetTop(c.value); EXPECT_NEAR(band->GetTop(), expected, 1e-9); break;
            case Height: band->SetHeight(c.value); EXPECT_NEAR(band->GetHeight(), expected, 1e-9); break;
            }
        }
    }
    // Width is not a band's to snap: it spans the page.
    onGrid->SetWidth(100);
    // Snapping would have turned 100 into 96, ten cells.
    EXPECT_EQ(onGrid->GetWidth(), 100);
}

// The defaults cut the paper down to whole characters and lines; the paper writers
// round to the nearest.
TEST_F(DMPObjects, PagePaperHoldsWholeCharactersAndLines)
{
    // The test builds its own page after this and does not touch the fixture's page pointer again.
    report.Clear();
    auto* dmp = new TrptDMPPage(&report);
    dmp->SetPaperSize(9);   // A4: 210 x 297 mm
    dmp->SetDefaults();
    // Paper is measured in millimetres and 3.77953 is 96 / 25.4, the pixels in a millimetre at 96
    // dpi. A cell is therefore 2.54 mm wide and about 4.498 mm high.
    const Extended charX = 9.6 / 3.77953, lineY = 17 / 3.77953;
    // 210 / 2.54 is 82.68 characters, cut to 82; 297 / 4.498 is 66.03 lines, cut to 66.
    EXPECT_NEAR(dmp->GetPaperWidth(), 82 * charX, 1e-6);
    EXPECT_NEAR(dmp->GetPaperHeight(), 66 * lineY, 1e-6);
    EXPECT_NEAR(dmp->GetPaperWidth(), 208.28, 0.01);
    EXPECT_NEAR(dmp->GetPaperHeight(), 296.86, 0.01);
    EXPECT_NEAR(dmp->GetLeftMargin(), charX, 1e-9);
    EXPECT_NEAR(dmp->GetRightMargin(), charX, 1e-9);
    EXPECT_NEAR(dmp->GetTopMargin(), lineY, 1e-9);
    EXPECT_NEAR(dmp->GetBottomMargin(), lineY, 1e-9);

    // Read back, the page keeps the paper cut down to whole cells with its paper number.
    dmp->SetName("Page1");
    TMemoryStream saved;
    report.SaveToStream(&saved);
    // Writing leaves the stream at its end, so it is rewound before loading.
    saved.SetPosition(0);
    TrptReport again{nullptr};
    again.LoadFromStream(&saved);
    auto* read = dynamic_cast<TrptDMPPage*>(again.FindObject("Page1"));
    ASSERT_NE(read, nullptr);
    // Both must survive together: setting paper number 9 by itself gives 83 characters, as the end
    // of this test shows, so loading must not let the number override the stored width of 82.
    EXPECT_EQ(read->GetPaperSize(), 9);
    EXPECT_NEAR(read->GetPaperWidth(), 82 * charX, 1e-6);
    EXPECT_NEAR(read->GetPaperHeight(), 66 * lineY, 1e-6);
    EXPECT_EQ(read->GetWidth(), dmp->GetWidth());

    dmp->SetPaperWidth(100);    // 39.37 characters
    EXPECT_NEAR(dmp->GetPaperWidth(), 39 * charX, 1e-6);
    dmp->SetPaperHeight(100);   // 22.23 lines
    EXPECT_NEAR(dmp->GetPaperHeight(), 22 * lineY, 1e-6);
    dmp->SetPaperSize(9);
    EXPECT_EQ(dmp->GetPaperSize(), 9);
    // Rounding to the nearest makes the paper 210.82 mm wide, slightly more than the sheet, where
    // the defaults stayed inside it.
    EXPECT_NEAR(dmp->GetPaperWidth(), 83 * charX, 1e-6);   // 82.68 characters
    EXPECT_NEAR(dmp->GetPaperHeight(), 66 * lineY, 1e-6);  // 66.03 lines
}

// The page's styles reach every object that follows its parent's font; an object with
// styles of its own keeps them, and giving an object styles stops it following.
TEST_F(DMPObjects, FontStylesFollowThePageOrTheObject)
{
    report.Clear();
    auto* dmp = new TrptDMPPage(&report);
    auto* band = new TrptMasterData(dmp);
    // The objects sit two levels below the page, so its style has to travel through the band to
    // reach them.
    auto* following = new TrptDMPMemoView(band);
    auto* own = new TrptDMPMemoView(band);
    auto* line = new TrptDMPLineView(band);
    // Done before the page gets its style, so the checks below show that a later change of the
    // page passes this object by.
    own->SetFontStyle({fsxItalic, fsxCondensed});
    EXPECT_FALSE(own->GetParentFont());

    dmp->SetFontStyle({fsxBold});
    EXPECT_EQ(following->GetFontStyle(), TrptDMPFontStyles{fsxBold});
    EXPECT_EQ(line->GetFontStyle(), TrptDMPFontStyles{fsxBold});
    EXPECT_TRUE(following->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(following->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(following->GetFont()->GetSize(), 12);
    EXPECT_EQ(own->GetFontStyle(), (TrptDMPFontStyles{fsxItalic, fsxCondensed}));
    // Condensed has no counterpart among the screen font's styles, so italic alone arrives there.
    EXPECT_EQ(own->GetFont()->GetStyle(), TFontStyles{fsItalic});
    EXPECT_EQ(own->GetFont()->GetName(), "Courier New");

    following->SetFontStyle({fsxUnderline});
    EXPECT_FALSE(following->GetParentFont());
    EXPECT_EQ(following->GetFont()->GetStyle(), TFontStyles{fsUnderline});
    // Replacing the style leaves the font's name and size alone.
    EXPECT_EQ(following->GetFont()->GetSize(), 12);
    // Only the screen emphasis reaches the font.
    line->SetFontStyle({fsxWide});
    EXPECT_FALSE(line->GetParentFont());
    // Following again takes the page's current style at once, without the page being set anew, and
    // the object's own wide style is lost.
    line->SetParentFont(true);
    EXPECT_EQ(line->GetFontStyle(), TrptDMPFontStyles{fsxBold});
}

// Stretching moves in whole lines, auto-width in whole characters.
TEST_F(DMPObjects, TextMeasuresInWholeLinesAndCharacters)
{
    auto* band = Band<TrptMasterData>("Data", 0, 170);
    for (const char16_t* text : {u"A", u"A\r\nB", u"A\r\nB\r\nC", u"ABCDEFGHIJK"}) {
        SCOPED_TRACE(WideToUtf8(text));
        auto* memo = new TrptDMPMemoView(band);
        // 960 pixels are 100 cells, ample for the longest text of 11 characters, so lines break
        // just where the text says.
        memo->SetWidth(960);
        memo->SetText(text);
        const Extended height = memo->CalcHeight();
        const Extended width = memo->CalcWidth();
        // A whole number of lines divided by 17 equals its own rounding; the width is tested the
        // same way with 9.6.
        EXPECT_NEAR(height / 17, Round(height / 17), 1e-9);
        EXPECT_NEAR(width / 9.6, Round(width / 9.6), 1e-9);
        // The qualified call bypasses the override and gives the unrounded measure. Rounding to
        // the nearest cell can move it by half a cell at most, which is the tolerance here and for
        // the width.
        EXPECT_NEAR(height, memo->TrptCustomMemoView::CalcHeight(), 17 / 2.0);
        EXPECT_NEAR(width, memo->TrptCustomMemoView::CalcWidth(), 9.6 / 2.0);
    }
}

// The frame of a text object lies half a cell outside its cells.
TEST_F(DMPObjects, TextFrameRunsThroughTheMiddleOfTheSurroundingCells)
{
    auto* band = Band<TrptMasterData>("Data", 0, 170);
    auto* memo = new TrptDMPMemoView(band);
    // Ten cells from the left, two lines down, ten cells wide and one line high, so the bounds are
    // already on the grid.
    memo->SetBounds(96, 34, 96, 17);
    memo->GetFrame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
    TBitmap bitmap;
    bitmap.SetWidth(300);
    bitmap.SetHeight(120);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    // A white ground first, so that a black pixel can come from nothing but the drawing.
    canvas->FillRect(TRect(0, 0, 300, 120));
    memo->Draw(canvas, 1, 1, 0, 0);
    auto black = [&](Integer x, Integer y) { return canvas->GetPixels(x, y) == clBlack; };
    // left at 96 - 4.8, top at 34 - 8.5, right at 192 + 4.8, bottom at 51 + 8.5
    EXPECT_TRUE(black(91, 42));
    EXPECT_TRUE(black(140, 26));
    // The edge falls at 196.8 and the bottom one at 59.5, so either neighbouring pixel is
    // accepted.
    EXPECT_TRUE(black(196, 42) || black(197, 42));
    EXPECT_TRUE(black(140, 59) || black(140, 60));
    // The cells' own left and top edges must stay free of the frame.
    EXPECT_FALSE(black(96, 42));
    EXPECT_FALSE(black(140, 34));
}

// A text object's bottom frame line takes a text line of its own: the lowest such object
// makes its band a line taller, and a max-height one reaches the content's bottom less
// that line.
TEST_F(DMPObjects, ABottomFrameLineTakesATextLineOfItsOwn)
{
    // Lowest ends at 34. With a frame it needs 34 + 17 = 51, which becomes the band's height;
    // without one the band is 34. Max fills the band, less 17 when it is framed itself: 51 - 17 =
    // 34, 34 - 17 = 17, and the full 51 in the last case.
    const struct {
        bool lowestFramed, maxFramed;
        const char* band;
        const char* max;
    } cases[] = {
        {true, true, "ReportTitle1 0.00 0.00 377.95 51.00", "Max 96.00 0.00 96.00 34.00"},
        {false, true, "ReportTitle1 0.00 0.00 377.95 34.00", "Max 96.00 0.00 96.00 17.00"},
        {true, false, "ReportTitle1 0.00 0.00 377.95 51.00", "Max 96.00 0.00 96.00 51.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        // The cases reuse the same object names, so each begins with a restarted report.
        Restart();
        auto* band = Band<TrptReportTitle>("ReportTitle1", 0, 170);
        // The band is created 170 high and must come out at 51 or 34, so stretching here also
        // shrinks it to its content.
        band->SetStretched(true);
        auto* lowest = new TrptDMPMemoView(band);
        lowest->SetName("Lowest");
        lowest->SetBounds(0, 0, 96, 34);
        // Keeps this object at 34, giving the band a fixed content bottom for the other one to
        // reach.
        lowest->SetStretchMode(smDontStretch);
        auto* max = new TrptDMPMemoView(band);
        max->SetName("Max");
        max->SetBounds(96, 0, 96, 17);
        max->SetStretchMode(smMaxHeight);
        if (c.lowestFramed) lowest->GetFrame()->SetTyp({ftBottom});
        if (c.maxFramed) max->GetFrame()->SetTyp({ftBottom});
        Prepare();
        const String dump = Dump();
        EXPECT_NE(dump.find(c.band), String::npos) << dump;
        EXPECT_NE(dump.find(c.max), String::npos) << dump;
    }
}

// Prepared pages store a changed style set as the bits of its members.
TEST_F(DMPObjects, PreparedPagesStoreChangedFontStylesAsBits)
{
    auto* band = Band<TrptMasterData>("Data", 0, 170);
    auto* source = new TrptDMPMemoView(band);
    auto* output = new TrptDMPMemoView(band);
    auto* sourceLine = new TrptDMPLineView(band);
    auto* outputLine = new TrptDMPLineView(band);
    // Attributes are written as differences from the source object; with equal styles nothing
    // about the style may appear.
    EXPECT_EQ(output->WriteChangedAttributes(source).find("FontStyle"), String::npos);
    output->SetFontStyle({fsxCondensed});
    // Condensed alone is the single bit 32; bold with underline below is 1 + 4 = 5. Renumbering
    // the enumeration would change the meaning of prepared files already stored.
    EXPECT_NE(output->WriteChangedAttributes(source).find(" FontStyle=\"32\""), String::npos);
    outputLine->SetFontStyle({fsxBold, fsxUnderline});
    EXPECT_NE(outputLine->WriteChangedAttributes(sourceLine).find(" FontStyle=\"5\""), String::npos);
}

// Each object publishes what a character printer can do with it: no background colour or
// hatch; the line and the command no data, frame or link either. The preview's hint is a
// view's like any other's. A file that still holds the attributes loads, and saving it
// again drops them.
TEST_F(DMPObjects, PublishWhatACharacterPrinterUses)
{
    // The names are compared as one string, so order counts: alphabetical regardless of case, with
    // Restrictions before RTLReading. Publishing or hiding a property in a base class these
    // objects share also shows up here.
    const struct {
        TClass cls;
        String names;
    } cases[] = {
        {TrptDMPMemoView::StaticClass(),
         "Align;AllowExpressions;AutoWidth;Cursor;DataField;DataSet;DataSetName;Description;DisplayFormat;"
         "ExpressionDelimiters;FirstParaBreak;FlowTo;FontStyle;Frame;GroupIndex;HAlign;Height;HideZeros;"
         "Hint;LastParaBreak;Left;Memo;Name;OnAfterData;OnAfterPrint;OnBeforePrint;OnPreviewClick;"
         "OnPreviewDblClick;ParentFont;Printable;Restrictions;RTLReading;ShiftMode;ShowHint;StretchMode;"
         "SuppressRepeated;Tag;TagStr;Top;TruncOutboundText;URL;VAlign;Visible;Width;WordWrap;"},
        {TrptDMPLineView::StaticClass(),
         "Align;Description;FontStyle;GroupIndex;Height;Hint;Left;Name;OnAfterData;OnAfterPrint;OnBeforePrint;"
         "OnPreviewClick;OnPreviewDblClick;ParentFont;Printable;Restrictions;ShiftMode;ShowHint;Tag;TagStr;Top;"
         "Visible;Width;"},
        {TrptDMPCommand::StaticClass(),
         "Align;Command;Description;GroupIndex;Height;Hint;Left;Name;OnAfterData;OnAfterPrint;OnBeforePrint;"
         "OnPreviewClick;OnPreviewDblClick;Printable;Restrictions;ShiftMode;ShowHint;Tag;Top;Visible;Width;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls->Name);
        String names;
        for (PPropInfo p : GetPropList(c.cls, true))
            names += p->Name + ";";
        EXPECT_EQ(names, c.names);
    }

    auto* dmp = new TrptDMPPage(&report);
    dmp->SetName("Dots");
    auto* band = Band<TrptMasterData>("MasterData2", 0, 34, dmp);
    auto* text = new TrptDMPMemoView(band);
    text->SetName("Text");
    auto* line = new TrptDMPLineView(band);
    line->SetName("Line");
    TMemoryStream file;
    report.SaveToStream(&file);
    String xml(static_cast<const char*>(file.Memory()), size_t(file.GetSize()));
    for (const char* name : {"Text", "Line"}) {
        // The position is looked up afresh for each name, since the previous insertion shifted the
        // text behind it. The attributes go in just before Name, inside the object's tag.
        const size_t at = xml.find(String("Name=\"") + name + "\"");
        ASSERT_NE(at, String::npos) << name;
        xml.insert(at, "Color=\"255\" BrushStyle=\"bsCross\" Hint=\"h\" Frame.Typ=\"15\" ");
    }
    TMemoryStream damaged;
    damaged.Write(xml.data(), Integer(xml.size()));
    damaged.SetPosition(0);
    TrptReport again(nullptr);
    again.GetEngineOptions()->SetNewSilentMode(simReThrow);
    again.LoadFromStream(&damaged);
    ASSERT_NE(again.FindObject("Text"), nullptr);
    ASSERT_NE(again.FindObject("Line"), nullptr);
    TMemoryStream saved;
    again.SaveToStream(&saved);
    const String out(static_cast<const char*>(saved.Memory()), size_t(saved.GetSize()));
    // A plain substring search over the whole file, so a longer attribute name ending in Color
    // would also fail it, whichever object wrote it.
    for (const char* attribute : {"Color=", "BrushStyle="})
        EXPECT_EQ(out.find(attribute), String::npos) << attribute << "\n" << out;
    EXPECT_NE(out.find("Hint=\"h\""), String::npos) << out;
    // The text object legitimately writes frame attributes, so the line's tag is cut out, up to
    // its closing bracket, and searched by itself.
    const size_t lineAt = out.find("<TrptDMPLineView");
    ASSERT_NE(lineAt, String::npos);
    EXPECT_EQ(out.substr(lineAt, out.find('>', lineAt) - lineAt).find("Frame."), String::npos) << out;
    EXPECT_NE(out.find("Frame.Typ=\"15\""), String::npos) << out;   // the text keeps its frame
}

TEST_F(DMPObjects, AreRegisteredForDotMatrixPages)
{
    EXPECT_EQ(GetClass("TrptDMPPage"), TrptDMPPage::StaticClass());
    TrptObjectCollection* objects = GetObjectRegistry();
    const struct {
        TClass cls;
        Integer image;
    } expected[] = {{TrptDMPMemoView::StaticClass(), 2}, {TrptDMPLineView::StaticClass(), 5},
                    {TrptDMPCommand::StaticClass(), 21}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.cls->Name);
        TrptObjectItem* found = nullptr;
        // The search runs to the end, so if a class were registered twice the last entry would be
        // the one checked.
        for (Integer i = 0; i < objects->GetCount(); ++i)
            if (objects->GetItem(i)->ObjectClass == e.cls) found = objects->GetItem(i);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ImageIndex, e.image);
        // Compared for equality, not as a mask: an object offered on another kind of page as well
        // would fail.
        EXPECT_EQ(found->PageKinds, rptDotMatrixPageKind);
        EXPECT_TRUE(found->Category.empty());
    }
}

namespace {

// A price list for a character printer, made with the object model: a page of whole
// characters at 12 characters per inch, a page header with a framed wide title, a line of
// characters and a printer command, and a data band whose quantity column is condensed.
class DMPSample : public ReportBuilder {
protected:
    // Both tests below compare files made from these objects with stored references, so a change
    // here that reaches the saved report needs new reference files too.
    DMPSample()
    {
        report.Clear();
        report.CheckDataPage();
        report.SetDotMatrixReport(true);
        auto* dmp = new TrptDMPPage(&report);
        dmp->SetName("Page1");
        // 150 mm is 59.06 characters and is kept as 59; the height of 100 mm becomes 22 lines.
        dmp->SetPaperWidth(150);
        dmp->SetPaperHeight(100);
        dmp->SetFontStyle({fsx12cpi});
        // Redirected before the Band calls below, which name no parent page.
        page = dmp;

        // Three lines of 17: the title, the line its bottom frame takes (the frame runs at 17 +
        // 8.5 = 25.5), and the rule.
        auto* header = Band<TrptPageHeader>("Header", 0, 51);
        auto* reset = new TrptDMPCommand(header);
        reset->SetName("Reset");
        reset->SetBounds(0, 0, 9.6, 17);
        // The command is held as this text, not as the bytes it describes; the round trip below
        // expects the same spelling back.
        reset->SetCommand("#27#64");
        auto* title = new TrptDMPMemoView(header);
        title->SetName("Title");
        title->SetBounds(9.6, 0, 288, 17);
        title->SetText(u"Price list");
        title->SetFontStyle({fsxBold, fsxWide});
        title->GetFrame()->SetTyp({ftBottom});
        auto* rule = new TrptDMPLineView(header);
        rule->SetName("Rule");
        rule->SetBounds(0, 34, 480, 0);

        // The part after the colon does not belong to the field's name: the expression below asks
        // for plain Qty.
        auto* items = Table("Items", {"Name", "Qty:I"}, {{"Bolts", 12}, {"Nuts", 140}, {"Washers", 7}});
        // The top is four whole lines, one below the header's end at 51, so snapping leaves the
        // band where it is.
        auto* data = Band<TrptMasterData>("ItemRows", 68, 17);
        data->SetDataSet(items);
        auto* name = new TrptDMPMemoView(data);
        name->SetName("ItemName");
        name->SetBounds(0, 0, 192, 17);
        name->SetText(u"[Items.\"Name\"]");
        auto* qty = new TrptDMPMemoView(data);
        qty->SetName("ItemQty");
        qty->SetBounds(192, 0, 96, 17);
        qty->SetText(u"[Items.\"Qty\"]");
        qty->SetHAlign(haRight);
        qty->SetFontStyle({fsxCondensed});
    }

    static std::string Reference(const char* name) { return std::string(TALO_TEST_DATA) + "/" + name; }

    plat::test::TempDir dir{"dmp"};
};

} // namespace

TEST_F(DMPSample, TemplateRoundTripsByteIdenticallyAsAReportFile)
{
    const String file = dir.File("pricelist.ru3");
    report.SaveToFile(file);
    const String written = FileText(file);
    // Checked against the stored reference first; the later comparison with the same bytes then
    // proves that loading and saving loses nothing.
    EXPECT_EQ(written, FileText(Reference("dot-matrix.ru3")));

    TrptReport again{nullptr};
    again.GetEngineOptions()->SetNewSilentMode(simSilent);
    // Loads the reference rather than the file just written, so reading is tested against fixed
    // input.
    again.LoadFromFile(Reference("dot-matrix.ru3"), true);
    EXPECT_TRUE(again.GetDotMatrixReport());
    auto* dmp = dynamic_cast<TrptDMPPage*>(again.FindObject("Page1"));
    ASSERT_NE(dmp, nullptr);
    EXPECT_EQ(dmp->GetFontStyle(), TrptDMPFontStyles{fsx12cpi});
    auto* title = dynamic_cast<TrptDMPMemoView*>(again.FindObject("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetFontStyle(), (TrptDMPFontStyles{fsxBold, fsxWide}));
    auto* reset = dynamic_cast<TrptDMPCommand*>(again.FindObject("Reset"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->GetCommand(), "#27#64");
    again.SaveToFile(dir.File("again.ru3"));
    EXPECT_EQ(FileText(dir.File("again.ru3")), written);
}

TEST_F(DMPSample, PreparedPagesRoundTripByteIdenticallyAsAPreparedFile)
{
    Prepare();
    const String dump = Dump();
    // Shows that the expressions were evaluated against the table's rows before any bytes are
    // compared.
    EXPECT_NE(dump.find("\"Nuts\""), String::npos) << dump;
    const String file = dir.File("pricelist.rp3");
    Pages()->SaveToFile(file);
    const String written = FileText(file);
    EXPECT_EQ(written, FileText(Reference("dot-matrix.rp3")));

    TrptReport other{nullptr};
    auto* pages = static_cast<TrptPreviewPages*>(other.GetPreviewPages());
    ASSERT_TRUE(pages->LoadFromFile(Reference("dot-matrix.rp3"), true));
    // The pages loaded from the reference must dump exactly as the freshly prepared ones did.
    EXPECT_EQ(DumpPreparedPages(pages), dump);
    // The template page behind the prepared pages has to come back as the dot-matrix class, which
    // the dump comparison need not reveal.
    EXPECT_NE(dynamic_cast<TrptDMPPage*>(pages->GetSourcePage(0)), nullptr);
    pages->SaveToFile(dir.File("again.rp3"));
    EXPECT_EQ(FileText(dir.File("again.rp3")), written);
}
