// The report object base and the report component: units, names, property overrides,
// the common stream part, the error text of a failed calculation and the printer choice.
#include "ReportTesting.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/devices/Threads.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Shape.h"
#include "report2/printers/R2_Printer.h"

#include <gtest/gtest.h>

#include <functional>

using r2test::TestReport;

namespace {

TEST(Report2Units, ConversionsRoundHalfToEvenWithTheSinglePrecisionInch)
{
    // Internal units are thousandths of a millimetre, so a pixel at 96 per inch is about 264.58 of
    // them: 1 pixel rounds up to 265, 2 pixels (529.17) round down to 529. The ties 7.5 and 6.5 go
    // to the even neighbours 8 and 6. An unknown unit such as 9 gives 0.
    const struct {
        Double value;
        Integer unit;
        Integer internal;
    } cases[] = {
        {1, r2uPixels, 265}, {2, r2uPixels, 529}, {10, r2uPixels, 2646}, {28, r2uPixels, 7408},
        {1, r2uInches, 25400}, {2.5, r2uMillimetres, 2500}, {7.5, r2uInternal, 8}, {6.5, r2uInternal, 6},
        {1, 9, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUnits(c.value, c.unit), c.internal) << c.value << " in unit " << c.unit;
    }
    // Pixels come back as a whole number, although 2646 / 264.58 is slightly more than 10.
    // Millimetres keep their fraction.
    EXPECT_EQ(ToUnits(2646, r2uPixels), 10);
    EXPECT_EQ(ToUnits(2500, r2uMillimetres), 2.5);
    EXPECT_EQ(ToUnits(2500, 7), 0);
    EXPECT_EQ(UnitsToPixels(r2uMillimetres, 10), 38);
    // The inch factor is single precision, so the result is compared with a tolerance, not for
    // equality.
    EXPECT_NEAR(PixelsToUnits(96, r2uInches), 1.0, 1e-4);
}

TEST(Report2Views, GeometryReadsAndWritesInTheCurrentUnit)
{
    TestReport t;
    auto* memo = t.Add<TR2MemoView>();
    memo->SetLeft(10);   // pixels: the display unit at start-up
    EXPECT_EQ(memo->Left, 2646);
    EXPECT_EQ(memo->GetLeft(), 10);
    // The unit is a global setting. It changes how the next values are read, not what is stored: 5
    // now means 5 mm, or 5000 internal units.
    R2Units = r2uMillimetres;
    memo->SetTop(5);
    EXPECT_EQ(memo->Top, 5000);
    t.Report->OutputMode = 2;   // during a run objects measure in pixels
    // 5000 / 264.58 is 18.9, read as 19 pixels although the display unit is still millimetres.
    EXPECT_EQ(memo->GetTop(), 19);
    // Back to pixels, because the rest of this test and the tests after it count on that unit.
    R2Units = r2uPixels;

    // A designed object keeps the geometry its restrictions forbid to change.
    t.Report->OutputMode = 0;
    t.Report->Designing = true;
    // Forbidding moves still lets the width change; forbidding modification, further down, keeps
    // the height at 20. A refused write is dropped without an error.
    memo->Restrictions = {rmrtDontMove};
    memo->SetLeft(50);
    memo->SetWidth(50);
    EXPECT_EQ(memo->GetLeft(), 10);
    EXPECT_EQ(memo->GetWidth(), 50);
    memo->Restrictions = {rmrtDontModify};
    memo->SetHeight(40);
    EXPECT_EQ(memo->spHeight(), 20);
}

// Geometry written by name or by a script beyond what a page holds (as a file keeps it)
// is refused with the measure named, the old value kept; at the largest a page holds an
// object draws (the sanitizers watch its corner sums), and text whose text, width or
// height changed is laid out again.
TEST(Report2Views, GeometryWritesKeepThePagesBounds)
{
    TestReport t;
    auto* memo = t.Add<TR2MemoView>(10, 10, 100, 20);
    // The measures are checked before they are narrowed to 32 bits: 1e7 pixels make 2645838601,
    // more than an Integer holds, and the message still shows the full number. In SetPixels the
    // index 0 stands for the left edge, 2 for the width and 3 for the height.
    const struct {
        std::function<void()> write;
        const char* message;
    } writes[] = {
        {[&] { memo->SetPropValue(memo, "Left", 1e7); }, "The left edge 2645838601 lies outside"},
        {[&] { memo->SetPropValue(memo, "Width", -1e7); }, "The width -2645838601 lies outside"},
        {[&] { memo->SetPixels(0, 9000000); }, "The left edge 2381254741 lies outside"},
        {[&] { memo->SetPixels(3, INT32_MIN); }, "The height -568189513016 lies outside"},
        {[&] { memo->SetPropValue(memo, "LeftFrame.Width", 1e7); }, "The frame line width 2645838601 lies outside"},
        {[&] { memo->SetPropValue(memo, "GapTop", 1e7); }, "The top gap 2645838601 lies outside"},
    };
    const std::string before = Saved(*memo);
    for (const auto& w : writes) {
        SCOPED_TRACE(w.message);
        try {
            w.write();
            ADD_FAILURE() << "written";
        } catch (const ERangeError& e) {
            // The table holds the part of the message that differs; the permitted range at its end
            // is the same for each measure.
            EXPECT_EQ(e.Message(), String(w.message) + " -3276700..3276700, more than a page holds");
        }
    }
    EXPECT_EQ(Saved(*memo), before);

    // Left and width each take half of the largest extent, so that their sum, the right edge,
    // comes close to the limit.
    memo->SetPixels(0, Integer(ToUnits(R2MaxPageExtent / 2, r2uPixels)));
    memo->SetPixels(2, Integer(ToUnits(R2MaxPageExtent / 2, r2uPixels)));
    r2test::RecordingCanvas out;
    // Idle and running objects are drawn differently, so both modes are tried at this size.
    for (const Byte mode : {Byte(0), Byte(2)}) {
        t.Report->OutputMode = mode;
        memo->Draw(&out.Canvas);
    }

    // Laid out again after a new text by name, and a new width or height by a script.
    t.Report->OutputMode = 0;
    const std::function<void()> changes[] = {
        [&] { memo->SetPropValue(memo, "MEMO", "two words"); },
        [&] { memo->SetPixels(2, 40); },
        [&] { memo->SetPixels(3, 40); },
    };
    for (const auto& change : changes) {
        // Reset before each change. Otherwise the flag set by the first change would let the
        // others pass.
        memo->NeedsLayout = false;
        change();
        EXPECT_TRUE(memo->NeedsLayout);
    }
}

TEST(Report2Views, NewObjectsTakeTheFirstFreeNameOfTheirKind)
{
    TestReport t;
    // Names are given when an object is placed, as the lowest free number. The second object
    // starts as Memo2 and is renamed MEMO3, which frees Memo2 for the third. The fourth then has
    // to skip 3 and becomes Memo4.
    EXPECT_EQ(t.Add<TR2MemoView>()->GetName(), "Memo1");
    t.Add<TR2MemoView>()->SetName("MEMO3");
    EXPECT_EQ(t.Add<TR2MemoView>()->GetName(), "Memo2");
    EXPECT_EQ(t.Add<TR2MemoView>()->GetName(), "Memo4");   // Memo3 is taken, whatever its case
    t.Add<TR2MemoView>()->SetName("Memo05");
    EXPECT_EQ(t.Add<TR2MemoView>()->GetName(), "Memo5");   // another name than Memo05
    EXPECT_EQ(t.Add<TR2ShapeView>()->GetName(), "Shape1");

    // Dialog objects also pass by the components of the hidden dialog form.
    plat::test::PlatformScope platform;
    TForm form(nullptr);
    // The dialog form is a global pointer. It is kept here and put back below, before the local
    // form goes out of scope.
    TForm* engineForm = R2DialogForm();
    SetR2DialogForm(&form);
    // A plain component, not a report object, holds the name View1, so the dialog object moves on
    // to View2. It is declared after its owner and so is destroyed before it.
    TComponent taken(&form);
    taken.SetName("View1");
    auto* dialogObject = new TR2DialogComponent();
    dialogObject->SetParentPage(t.Page);
    EXPECT_EQ(dialogObject->GetName(), "View2");
    SetR2DialogForm(engineForm);

    // A designed report refuses a name another object has; a prepared-form object is
    // not renamed when it is placed.
    t.Report->Designing = true;
    dialogObject->SetName("Memo1");
    EXPECT_EQ(dialogObject->GetName(), "View2");
    auto* prepared = new TR2MemoView();
    // Has to be set before SetParentPage, since that is the call that gives out names.
    prepared->PreparedForm = true;
    prepared->SetParentPage(t.Page);
    EXPECT_EQ(prepared->GetName(), "");
    // The report and the page find the same object, and neither minds the case of the name.
    EXPECT_EQ(t.Report->FindObject("memo4"), t.Page->FindObject("MEMO4"));
}

TEST(Report2Views, MemoAndMemo1ReadAsTheirTextWithoutTheLastLineBreak)
{
    TestReport t;
    auto* memo = t.Add<TR2MemoView>();
    Variant value;
    ASSERT_TRUE(memo->GetPropValue(memo, "MEMO", value));
    EXPECT_EQ(value.AsString(), "");
    ASSERT_TRUE(memo->SetPropValue(memo, "MEMO", "one\r\ntwo"));
    // The text is split into lines at the line breaks. The list ends its last line with a break as
    // well, which reading by MEMO takes off again.
    EXPECT_EQ(memo->GetMemo()->Count(), 2);
    ASSERT_TRUE(memo->GetPropValue(memo, "MEMO", value));
    EXPECT_EQ(value.AsString(), "one\r\ntwo");
    // MEMO1 is a second text of the object. Writing it leaves MEMO as it was, as the next read of
    // the first text shows.
    ASSERT_TRUE(memo->SetPropValue(memo, "MEMO1", "x"));
    ASSERT_TRUE(memo->GetPropValue(memo, "MEMO1", value));
    EXPECT_EQ(value.AsString(), "x");
    // Names arrive upper-cased; other spellings go to the published properties.
    ASSERT_TRUE(memo->GetPropValue(memo, "Memo", value));
    EXPECT_EQ(value.AsString(), "one\r\ntwo\r\n");
    // A dotted name reaches into the frame line. Its width reads as 1 because it is given in the
    // display unit, pixels here.
    ASSERT_TRUE(memo->GetPropValue(memo, "LEFTFRAME.WIDTH", value));
    EXPECT_EQ(value.AsDouble(), 1);
}

// The common part of every printable object, written by hand.
std::vector<Byte> ViewCommonPart()
{
    // The order and size of the fields below are the file format. A change here has to go with the
    // same change in saving and loading.
    TMemoryStream s;
    const auto word = [&](Word v) { s.WriteBuffer(&v, 2); };
    const auto i32 = [&](Integer v) { s.WriteBuffer(&v, 4); };
    const auto byte = [&](Byte v) { s.WriteBuffer(&v, 1); };
    // Strings are a 16-bit length followed by the bytes, with no terminator.
    const auto text = [&](const String& v) {
        word(Word(v.size()));
        s.WriteBuffer(v.data(), Integer(v.size()));
    };
    word(1);
    text("Shape1");
    // In pixels these are 10, 20, 100, 20, 2 and 2, already rounded to internal units, so loading
    // and saving must not convert them again.
    for (Integer v : {2646, 5292, 26458, 5292, 529, 529})
        i32(v);
    i32(0x18000000);
    i32(0xFF);
    byte(rmbaRight);
    byte(0x05);
    // Each frame line is a visible byte, a style byte and two 32-bit values, the second of them
    // the width: 529 is 2 pixels and 265 is 1. The four differ, so lines read in the wrong order
    // would be noticed.
    byte(1), byte(rmpsDash), i32(0x00FF00), i32(529);   // left
    byte(0), byte(0), i32(0), i32(265);                  // top
    byte(0), byte(0), i32(0), i32(265);                  // right
    byte(1), byte(rmpsDouble), i32(0), i32(265);         // bottom
    // Read back as DiagonalLines.
    word(3);
    byte(1);
    // Read back as StreamWord, which has to survive loading and saving unchanged.
    word(0x1234);
    text("N0.00");
    // The text has a 32-bit length, unlike the other strings. It must match the 9 bytes written
    // next, or whatever follows is read from the wrong place. The last line is empty and still
    // counts, which makes three lines.
    i32(9);
    s.WriteBuffer("a\r\nbb\r\n\r\n", 9);
    text("Memo1");
    text("");
    // The first two bytes come back as the format's category 1 and sub-format 4.
    s.WriteBuffer("\x01\x04\x02.", 4);
    // Copies the bytes out, because the stream and its memory end with this function.
    std::vector<Byte> bytes(static_cast<const Byte*>(s.Memory()), static_cast<const Byte*>(s.Memory()) + s.GetSize());
    return bytes;
}

// Returns the bytes an object writes for itself, so that two states can be compared in full
// without naming their properties.
std::vector<Byte> Saved(TR2View* View)
{
    TMemoryStream s;
    View->SaveToStream(&s);
    return {static_cast<const Byte*>(s.Memory()), static_cast<const Byte*>(s.Memory()) + s.GetSize()};
}

TEST(Report2Views, TheCommonPartRoundTripsByteForByte)
{
    // A shape writes the common part and 16 bytes of its own: the common part is what
    // comes before them.
    const std::vector<Byte> common = ViewCommonPart();
    TMemoryStream stream;
    stream.WriteBuffer(common.data(), Integer(common.size()));
    TR2ShapeView shape;
    // Finds the shape's own bytes without relying on their number. The qualified call writes just
    // the common part of an equally new shape, its size tells where that part ends, and the rest
    // of the full record is kept.
    const std::vector<Byte> ownPart = [&] {
        std::vector<Byte> all = Saved(&shape);
        TMemoryStream plain;
        TR2ShapeView empty;
        empty.TR2ReportView::SaveToStream(&plain);
        return std::vector<Byte>(all.begin() + plain.GetSize(), all.end());
    }();
    stream.WriteBuffer(ownPart.data(), Integer(ownPart.size()));
    // Writing left the position at the end, so the stream is rewound before loading.
    stream.SetPosition(0);
    TR2ShapeView loaded;
    loaded.LoadFromStream(&stream);
    // Loading has to use up the record exactly. In a file the next object would otherwise start at
    // the wrong byte.
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    EXPECT_EQ(loaded.GetName(), "Shape1");
    EXPECT_EQ(loaded.spLeft(), 10);
    EXPECT_EQ(loaded.BandAlign, rmbaRight);
    EXPECT_TRUE(loaded.Restrictions.Contains(rmrtDontMove));
    EXPECT_EQ(loaded.GetLeftFrame()->Style, rmpsDash);
    EXPECT_EQ(loaded.GetDisplayFormat(), "N0.00");   // stored as written, not parsed again
    EXPECT_EQ(loaded.Format.Category, 1);
    EXPECT_EQ(loaded.Format.SubFormat, 4);
    EXPECT_EQ(loaded.StreamWord, 0x1234u);
    EXPECT_EQ(loaded.GetMemo()->Count(), 3);
    EXPECT_EQ(loaded.GetShiftWith(), "Memo1");
    std::vector<Byte> again = Saved(&loaded);
    // Cuts off the shape's own bytes, leaving the part that was written by hand.
    again.resize(common.size());
    EXPECT_EQ(again, common);

    // The prepared form writes the expanded text in place of the design fields.
    loaded.GetMemo1()->SetText("shown");
    loaded.PreparedForm = true;
    TMemoryStream prepared;
    loaded.TR2ReportView::SaveToStream(&prepared);
    prepared.SetPosition(0);
    TR2ShapeView reloaded;
    // The reader must know the form before it loads, because the two forms hold different fields.
    reloaded.PreparedForm = true;
    reloaded.TR2ReportView::LoadFromStream(&prepared);
    EXPECT_EQ(prepared.GetPosition(), prepared.GetSize());
    EXPECT_EQ(reloaded.GetMemo()->GetText(), "shown\r\n");
    EXPECT_EQ(reloaded.Frame(r2sBottom)->Style, rmpsDouble);
    EXPECT_EQ(reloaded.DiagonalLines, 3);
}

TEST(Report2Views, AssignCopiesThroughTheStream)
{
    TestReport t;
    auto* source = t.Add<TR2MemoView>(5, 6, 70, 30);
    source->GetMemo()->SetText("[Name]");
    source->PreparedForm = true;
    source->Selected = true;
    TR2MemoView copy;
    copy.Assign(source);
    // Assign switches the source to the design form and leaves it so. That is why the copy gets
    // the text "[Name]" and not an expanded one.
    EXPECT_FALSE(source->PreparedForm);
    EXPECT_EQ(copy.GetName(), "Memo1");
    EXPECT_EQ(copy.spWidth(), 70);
    EXPECT_EQ(copy.GetMemo()->GetText(), "[Name]\r\n");
    EXPECT_TRUE(copy.Selected);

    // An object of another class is refused, the target as it was.
    auto* shape = t.Add<TR2ShapeView>(1, 2, 30, 40);
    auto* picture = t.Add<TR2PictureView>(3, 4, 50, 60);
    // Pairs of target and source. The memo appears on both sides, so the refusal is checked in
    // both directions.
    const std::pair<TR2View*, TR2View*> kinds[] = {{shape, source}, {source, shape}, {picture, source}};
    for (auto [target, from] : kinds) {
        SCOPED_TRACE(target->ClassName() + " from " + from->ClassName());
        const std::vector<Byte> before = Saved(target);
        const Byte type = target->ObjectType;
        EXPECT_THROW(target->Assign(from), EConvertError);
        EXPECT_EQ(Saved(target), before);
        EXPECT_EQ(target->ObjectType, type);
    }
    // After the refused copies the report must still save and load cleanly: its memo, shape and
    // picture come back with no warning. The copy was never placed on a page and so is not
    // counted.
    TR2Report again(nullptr);
    r2test::Load(again, r2test::Saved(*t.Report));
    EXPECT_EQ(again.GetPages()->GetPages(0)->ObjectCount(), 3);
    EXPECT_EQ(again.GetLoadWarnings(), std::vector<String>{});
}

// A report of many objects keeps their names as its records give them.
TEST(Report2Views, AReportOfManyObjectsKeepsTheirNames)
{
    TestReport t;
    for (Integer i = 0; i < 2000; ++i)
        t.Add<TR2ShapeView>(0, 0, 10, 10)->SetName(Format("Box%d", {2000 - i}));
    TR2Report again(nullptr);
    r2test::Load(again, r2test::Saved(*t.Report));
    ASSERT_EQ(again.GetPages()->GetPages(0)->ObjectCount(), 2000);
    EXPECT_EQ(again.GetPages()->GetPages(0)->GetObjects().front()->GetName(), "Box2000");
    EXPECT_EQ(again.GetPages()->GetPages(0)->GetObjects().back()->GetName(), "Box1");
}

TEST(Report2Report, ACalculationErrorNamesTheReportTheObjectAndItsText)
{
    TestReport t;
    t.Report->SetName("Sales");
    auto* memo = t.Add<TR2MemoView>();
    memo->GetMemo()->SetText("[Price]\r\n[Qty]");
    t.Report->CurView = memo;
    t.Report->BuildCalcErrorText(EConvertError("'x' is not a valid integer value"));
    EXPECT_TRUE(t.Report->ErrorFlag);
    EXPECT_TRUE(t.Report->Terminated);
    // The memo's lines are joined by single carriage returns, followed by the names of the report
    // and the object and, last, the message of the error. Without a current view the text and the
    // object's line drop out, as the second case shows.
    EXPECT_EQ(t.Report->ErrorText, "计算时发生错误\r[Price]\r[Qty]\r\r报表: Sales\r对象: Memo1\r\r'x' is not a valid integer value");
    t.Report->CurView = nullptr;
    // Standard exceptions are accepted as well as the platform's own.
    t.Report->BuildCalcErrorText(std::runtime_error("lost"));
    EXPECT_EQ(t.Report->ErrorText, "计算时发生错误\r\r报表: Sales\r\rlost");
}

TEST(Report2Report, SetPrinterNameChoosesAnEntryOfThePrinterList)
{
    plat::test::EnvScope printers("TALO_PRINTERS", "pdf");
    // Drops a list built earlier, so that the next one is made with the printer setting of this
    // test.
    FreePrinterList();
    TestReport t;
    TR2PrinterList* list = GetPrinterList();
    // Entries 0 and 1 are the default and the virtual printer, so a listed printer needs at least
    // three entries.
    ASSERT_GE(list->Count(), 3);
    const String listed = list->GetPrinterName(2);
    const struct {
        String name;
        Integer index;
    } cases[] = {
        {"", 0}, {"Default Printer", 0}, {"Virtual Printer", 1}, {AnsiLowerCase(listed), 2}, {"No Such Printer", 0},
    };
    for (const auto& c : cases) {
        t.Report->SetPrinterName(c.name);
        EXPECT_EQ(t.Report->ReportPrinter()->GetPrinterIndex(), c.index) << c.name;
        // An unknown name falls back to entry 0, yet the report keeps the name as it was given.
        EXPECT_EQ(t.Report->GetPrinterName(), c.name);
    }
    // Puts the shared printer and the list back to their initial state for the tests that follow.
    t.Report->SetPrinterName("");
    FreeDefaultReportPrinter();
    FreePrinterList();
}

TEST(Report2Report, OnlyAMultiThreadedProgramGivesAReportAPrinterOfItsOwn)
{
    plat::test::EnvScope printers("TALO_PRINTERS", "pdf");
    // The flag holds for the whole program, so its value is kept and restored at the end.
    const bool multiThread = IsMultiThread;
    IsMultiThread = false;
    TR2Report single(nullptr);
    EXPECT_EQ(single.ReportPrinter(), GetDefaultReportPrinter());
    IsMultiThread = true;
    TR2Report designed(nullptr);
    // A report being designed shares the default printer even in a multi-threaded program.
    designed.Designing = true;
    EXPECT_EQ(designed.ReportPrinter(), GetDefaultReportPrinter());
    TR2Report threaded(nullptr);
    TR2Printer* own = threaded.ReportPrinter();
    EXPECT_NE(own, GetDefaultReportPrinter());
    // The report keeps its own printer: a second call returns the same one and does not make
    // another.
    EXPECT_EQ(threaded.ReportPrinter(), own);
    IsMultiThread = multiThread;
    FreeDefaultReportPrinter();
    FreePrinterList();
}

TEST(Report2Report, DefaultsAndTheFlagWord)
{
    TR2Report report(nullptr);
    EXPECT_EQ(report.FileName, "Untitled");
    // 383 is 511 - 128: bits 0 to 6 and bit 8 are set, bit 7 is not.
    EXPECT_EQ(report.PreviewButtons.Mask(), 383u);
    EXPECT_FALSE(report.PreviewButtons.Contains(r2::pbDesign));
    EXPECT_TRUE(report.ShowErrorMessages);
    EXPECT_FALSE(report.DesignReport());
    EXPECT_EQ(report.GetBaseName(), "Report");
    report.SetReportFlag(0, true);
    report.SetReportFlag(3, true);
    // Flag 0 is bit 0 of the word. Setting flag 3 leaves no trace, so the word is 1 and not 9.
    EXPECT_EQ(report.ReportFlags, 1);
    report.SetReportFlag(0, false);
    EXPECT_EQ(report.ReportFlags, 0);
    TCanvas* canvas = report.MeasureCanvas();
    // The measuring canvas is made once and then reused. Its 96 pixels per inch match the pixel
    // unit of the geometry.
    EXPECT_EQ(canvas, report.MeasureCanvas());
    EXPECT_EQ(canvas->GetFont()->GetPixelsPerInch(), 96);
}

}  // namespace
