// Golden report runs: small reports, one behaviour each, whose whole run is compared
// through the canonical dump of their prepared pages, and whose design is the same after
// the run. The expected records are worked out by hand from the designs: positions are
// the design's pixels in internal units (20 pixels are 5292), rows follow each other by
// their band's height, a text object made in code keeps its defaults (gaps of 2 pixels,
// stretchable, no fill, four hidden frame lines of one pixel), a text line of 10 points is
// 13 pixels high with 2 pixels between lines, and line widths are measured here through
// the report's measuring canvas.
#include "BuildTesting.h"
#include "PreparedDump.h"
#include "ReportFixture.h"
#include "ReportTesting.h"

#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Shape.h"

#include <gtest/gtest.h>

#include <functional>

using r2test::BuildFixture;

namespace {

using Lines = std::vector<String>;

Integer Px(Integer Pixels) { return FromUnits(Pixels, r2uPixels); }

using r2test::Load;
using r2test::Saved;

// Every finished page here is the design's A4 page laid out for the virtual printer
// (794 x 1123 pixels).
String PageLine(Integer Number)
{
    return Format("page %d paper 2100,2970 size 9 orientation 0 bin 65535 duplex 0 background 0 design page 1 "
                  "margins 15000,15000,15000,15000 printer 0,0 page 794,1123 offset 0,0",
                  {Number});
}

Lines RunLines(Integer Pages)
{
    return {Format("result 1 error 0 total pages %d cancelled 0", {Pages}),
            "background 0 at 0,0 size -1,-1 picture none", "prepared pages " + IntToStr(Pages)};
}

String CommonPart(const String& Flags)
{
    return "gaps 529,529 flags " + Flags +
           " fill 1FFFFFFF align 0 restrictions 0 frames 0:0:0:265 0:0:0:265 0:0:0:265 0:0:0:265 diagonals 0 visible 1";
}

Integer Measured(TR2Report* Report, const String& Face, const String& Text)
{
    TFont font;
    font.SetName(Face);
    font.SetSize(10);
    font.SetCharset(134);
    TCanvas* canvas = Report->MeasureCanvas();
    canvas->GetFont()->Assign(&font);
    return canvas->TextWidth(Text);
}

// A text record: its prepared lines, the lines whose widths it keeps (all of them unless
// given) and the height of the whole text it was laid out with (its own lines unless
// given).
struct Text {
    Byte type;
    String name;
    Integer left, top, width, height;
    Lines lines;
    Lines measured = {};
    Integer laidOutLines = 0;
    String face = "Arial";

    void AppendTo(Lines& Out, TR2Report* Report) const
    {
        Out.push_back(Format("object %d - %s at %d,%d size %d,%d ", {Integer(type), name, left, top, width, height}) +
                      CommonPart("18000020"));
        for (const String& line : lines)
            Out.push_back("  line " + line);
        String widths;
        for (const String& line : measured.empty() ? lines : measured)
            widths += " " + IntToStr(Measured(Report, face, line));
        const Integer textLines = laidOutLines ? laidOutLines : Integer(lines.size());
        Out.push_back(Format("  font %s 10 0 0 134 align 0,0 spacing 2,0 rotation 0 scale 0,0 text height %d widths%s",
                             {face, textLines * 15 - 2, widths}));
    }
};

struct Golden {
    const char* name;
    std::function<void(BuildFixture&)> build;
    std::function<Lines(TR2Report*)> expected;
};

// The hand-written report: one band over a virtual dataset of three empty records, its
// text object showing the record number.
void HandWritten(BuildFixture& F, const std::vector<std::string>& Script = {})
{
    r2test::FixtureOptions options;
    options.Script = Script;
    Load(*F.Report, r2test::FixtureReport(options));
}

Lines HandWrittenRows(TR2Report* Report, const String& Shown)
{
    Lines out = RunLines(1);
    out.push_back(PageLine(1));
    for (Integer row = 0; row < 3; ++row)
        Text{0, "Memo1", 0, 7938 * row, 50000, 7938, {Shown.empty() ? IntToStr(row + 1) : Shown}, {}, 0, "宋体"}
            .AppendTo(out, Report);
    return out;
}

const Golden goldens[] = {
    {"a band over a virtual count of records", [](BuildFixture& f) { HandWritten(f); },
     [](TR2Report* r) { return HandWrittenRows(r, ""); }},

    {"text set by the report's script", [](BuildFixture& f) { HandWritten(f, {"begin Memo1.Memo.Text := 'x'; end."}); },
     [](TR2Report* r) { return HandWrittenRows(r, "x"); }},

    {"a group with its header and footer",
     [](BuildFixture& f) {
         f.AddTable("Orders", {"Cust", "Order"}, {{"A", 1}, {"A", 2}, {"B", 3}});
         f.AddBand<TR2BandGroupHeader>(0, 20)->GroupCondition = "[Orders.Cust]";
         f.AddObject(0, 0, 100, 20, "[Orders.Cust]");
         f.AddBand<TR2BandMasterData>(20, 20)->SetDataSetName("Orders");
         f.AddObject(0, 20, 100, 20, "[Orders.Order]");
         f.AddBand<TR2BandGroupFooter>(40, 20);
         f.AddObject(0, 40, 100, 20, "end [Orders.Cust]");
     },
     [](TR2Report* r) {
         Lines out = RunLines(1);
         out.push_back(PageLine(1));
         const Integer row = Px(20), width = Px(100);
         const std::pair<const char*, const char*> rows[] = {{"Memo1", "A"}, {"Memo2", "1"},   {"Memo2", "2"},
                                                            {"Memo3", "end A"}, {"Memo1", "B"}, {"Memo2", "3"},
                                                            {"Memo3", "end B"}};
         Integer top = 0;
         for (const auto& [name, text] : rows) {
             Text{0, name, 0, top, width, row, {text}}.AppendTo(out, r);
             top += row;
         }
         return out;
     }},

    {"a total of all rows in the header, known in the second pass",
     [](BuildFixture& f) {
         f.Report->DoublePass = true;
         f.AddTable("Sales", {"Amount"}, {{10}, {20}, {12}});
         f.AddBand<TR2BandHeader>(0, 20);
         f.AddObject<TR2CalcMemoView>(0, 0, 100, 20, "[Sales.Amount]")->GetCalcOptions()->AggrBandName =
             "MasterData1";
         f.AddObject(120, 0, 100, 20, "[_RM_TotalPages]");
         f.AddBand<TR2BandMasterData>(40, 20)->SetDataSetName("Sales");
         f.AddObject(0, 40, 100, 20, "[Sales.Amount]");
     },
     [](TR2Report* r) {
         Lines out = RunLines(1);
         out.push_back(PageLine(1));
         const Integer row = Px(20), width = Px(100);
         Text{4, "CalcMemo1", 0, 0, width, row, {"42"}}.AppendTo(out, r);
         Text{0, "Memo1", Px(120), 0, width, row, {"1"}}.AppendTo(out, r);
         Text{0, "Memo2", 0, row, width, row, {"10"}}.AppendTo(out, r);
         Text{0, "Memo2", 0, 2 * row, width, row, {"20"}}.AppendTo(out, r);
         Text{0, "Memo2", 0, 3 * row, width, row, {"12"}}.AppendTo(out, r);
         return out;
     }},

    {"a band split over two pages: the text goes on, the shape is cut",
     [](BuildFixture& f) {
         f.AddBand<TR2BandReportTitle>(0, 900);
         auto* band = f.AddBand<TR2BandMasterData>(900, 400);
         band->SetDataSetName("1");
         band->SetFlag(r2bPageBreaked, true);
         String text;
         for (Integer i = 1; i <= 10; ++i)
             text += "line" + IntToStr(i) + "\r\n";
         f.AddObject(0, 900, 100, 400, text);
         f.AddObject<TR2ShapeView>(200, 900, 100, 400);
     },
     [](TR2Report* r) {
         // The band starts 900 pixels down; what is left above the page's bottom margin
         // (1123 pixels less two margins of 15 mm) holds seven lines of 15 pixels below the
         // 2-pixel gap; the rest goes to the top of the next page, as tall as its three
         // lines and both gaps (529 units each).
         const Integer top = Px(900);
         const Integer left = Px(1123) - 30000 - top;
         Lines out = RunLines(2);
         out.push_back(PageLine(1));
         Text{0, "Memo1", 0, top, Px(100), left,
              {"line1", "line2", "line3", "line4", "line5", "line6", "line7"},
              {"line1", "line2", "line3", "line4", "line5", "line6", "line7", "line8"}, 10}
             .AppendTo(out, r);
         out.push_back("object 6 - Shape1 at " + IntToStr(Px(200)) + "," + IntToStr(top) + " size " +
                       IntToStr(Px(100)) + "," + IntToStr(left) + " " + CommonPart("18000000"));
         out.push_back("  shape 0");
         out.push_back(PageLine(2));
         Text{0, "Memo1", 0, 0, Px(100), Px(3 * 15) + 2 * 529, {"line8", "line9", "line10"}}.AppendTo(out, r);
         return out;
     }},

    {"three columns filled across",
     [](BuildFixture& f) {
         auto* master = f.AddBand<TR2BandMasterData>(0, 20);
         master->SetDataSetName("4");
         master->Columns = 3;
         master->ColumnWidth = Px(200);
         master->ColumnGap = Px(20);
         f.AddObject(0, 0, 100, 20, "[_RM_Line]");
     },
     [](TR2Report* r) {
         Lines out = RunLines(1);
         out.push_back(PageLine(1));
         const Integer row = Px(20), width = Px(100), step = Px(200) + Px(20);
         Text{0, "Memo1", 0, 0, width, row, {"1"}}.AppendTo(out, r);
         Text{0, "Memo1", step, 0, width, row, {"2"}}.AppendTo(out, r);
         Text{0, "Memo1", 2 * step, 0, width, row, {"3"}}.AppendTo(out, r);
         Text{0, "Memo1", 0, row, width, row, {"4"}}.AppendTo(out, r);
         return out;
     }},
};

TEST(Report2Golden, SmallReportsPrepareToTheirHandCheckedDumps)
{
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.name);
        BuildFixture f;
        golden.build(f);
        const std::string design = Saved(*f.Report);
        const bool result = f.Prepare();
        EXPECT_EQ(r2test::CanonicalDump(*f.Report, result), golden.expected(f.Report));
        EXPECT_EQ(Saved(*f.Report), design) << "the design is back after the run";
    }
}

}  // namespace
