// Drawing of the object base (scale and offset, frames, diagonals, the background), the
// placement in a band, the factories, data binding and the expansion of bracketed
// expressions.
#include "ReportTesting.h"

#include "platform/core/Exceptions.h"
#include "platform/core/StringList.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"
#include "report2/engine/R2_Dataset.h"
#include "report2/engine/R2_Dictionary.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Factory.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Shape.h"

#include <gtest/gtest.h>

using r2test::RecordingCanvas;
using r2test::TestReport;

namespace {

// A text object 100 x 40 pixels at (10, 20) drawn during a run, its frame lines all
// visible, solid, black and 2 pixels wide.
struct FramedMemo {
    FramedMemo()
    {
        // At 96 pixels per inch the frame is drawn along x 10 to 110 and y 20 to 60, and the
        // coordinates expected by the tests below follow from that.
        Memo = T.Add<TR2MemoView>(10, 20, 100, 40);
        for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
            Memo->Frame(side)->Visible = true;
            Memo->Frame(side)->Width = FromUnits(2, r2uPixels);
        }
        // Output mode 2 is the state of a running report. An idle object (mode 0) would add a
        // white fill and corner marks to what is recorded, and the marks are Polyline calls too.
        T.Report->OutputMode = 2;
    }
    // Draws the object afresh and returns the line-drawing calls in the order they were made.
    // Clearing first keeps the calls of an earlier drawing out of the result, so a test can change
    // one property and call this again.
    std::vector<String> FrameCalls()
    {
        Out.Clear();
        Memo->Draw(&Out.Canvas);
        return Out.Calls({"Polyline", "MoveToEx", "LineTo"});
    }
    TestReport T;
    TR2MemoView* Memo;
    RecordingCanvas Out;
};

TEST(Report2Frames, FourAlikeLinesAreOneFigureOtherwiseEachLineItself)
{
    FramedMemo f;
    // With four alike lines the frame is one closed figure: five points, starting at the bottom
    // left corner and ending there again.
    EXPECT_EQ(f.FrameCalls(), (std::vector<String>{"Polyline(5,[10,60 10,20 110,20 110,60 10,60])"}));

    // One differing style is enough to break up the figure. The lines then come singly in the
    // order left, top, right, bottom, each as a MoveToEx and LineTo pair.
    f.Memo->GetTopFrame()->Style = rmpsDash;
    EXPECT_EQ(f.FrameCalls(), (std::vector<String>{"MoveToEx(10,20)", "LineTo(10,60)", "MoveToEx(10,20)",
                                                   "LineTo(110,20)", "MoveToEx(110,20)", "LineTo(110,60)",
                                                   "MoveToEx(10,60)", "LineTo(110,60)"}));

    // A double line gets a second one four pixels (twice its width) inside.
    f.Memo->GetTopFrame()->Style = rmpsSolid;
    f.Memo->GetLeftFrame()->Style = rmpsDouble;
    const auto calls = f.FrameCalls();
    // Stops the test here if too few calls came back, because the lines below index up to
    // calls[3].
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "MoveToEx(10,20)");
    // The outer left line stays at x = 10 and takes calls 0 and 1. The second line follows
    // directly, at 10 + 2 * 2 = 14, with the same top and bottom.
    EXPECT_EQ(calls[2], "MoveToEx(14,20)");
    EXPECT_EQ(calls[3], "LineTo(14,60)");

    // A frame drawn during a run needs PrintFrame (or the report's flag for all frames).
    f.Memo->SetPrintFrame(false);
    EXPECT_TRUE(f.FrameCalls().empty());
    // PrintFrame is still off at this point, so the lines that come back are due to the report's
    // flag alone.
    f.T.Report->PrintAllFrames = true;
    EXPECT_FALSE(f.FrameCalls().empty());
}

// A dashed, dotted or dash-dotted frame line 2 pixels wide shows its gaps on a bitmap, as
// on paper.
TEST(Report2Frames, WideBrokenLinesShowTheirGaps)
{
    for (const TR2PenStyle style : {rmpsDash, rmpsDot, rmpsDashDot, rmpsDashDotDot}) {
        SCOPED_TRACE(Integer(style));
        // A new fixture for each style, so the pixels of the previous style are not on the bitmap
        // that is scanned.
        FramedMemo f;
        // Changing the top line alone makes the four lines unlike, so the top one is drawn by
        // itself in the style under test.
        f.Memo->GetTopFrame()->Style = style;
        f.FrameCalls();
        Integer changes = 0;
        // Walks along the top line at y = 20 and counts the changes between black and any other
        // colour. The walk keeps ten pixels away from the corners at x = 10 and x = 110, where the
        // side lines meet the top one. An unbroken line would give 0 changes; two whole gaps give
        // 4.
        for (Integer x = 20; x < 100; ++x)
            if ((GetPixel(f.Out.Dc(), x, 20) == 0) != (GetPixel(f.Out.Dc(), x + 1, 20) == 0))
                ++changes;
        EXPECT_GE(changes, 4);
    }
}

// DrawRect is worked out by BeginDraw, so the frame styles are changed between one EndDraw and the
// next BeginDraw, and the rectangle is read while a drawing is open.
TEST(Report2Frames, DoubleLinesShrinkTheDrawingRectangle)
{
    FramedMemo f;
    f.Memo->BeginDraw();
    const TRect plain = f.Memo->DrawRect;
    f.Memo->EndDraw();
    // 2-pixel lines: half a line inside on the left and top (rounded half to even: 1),
    // (2 - 1) / 2 rounded to 0 on the right and bottom, one past the edge.
    EXPECT_EQ(plain, (TRect{11, 21, 111, 61}));
    f.Memo->GetLeftFrame()->Style = rmpsDouble;
    f.Memo->GetBottomFrame()->Style = rmpsDouble;
    f.Memo->BeginDraw();
    // The second line of a double frame takes twice the line width, 4 pixels, from its own side:
    // left 11 + 4 = 15 and bottom 61 - 4 = 57. Top and right keep their single lines and their
    // values.
    EXPECT_EQ(f.Memo->DrawRect, (TRect{15, 21, 111, 57}));
    f.Memo->EndDraw();
}

// The pattern number selects a set of lines. Pattern 1 is the diagonal from the top left corner.
// Pattern 3 adds lines from that corner to the middle of the bottom edge (x = 10 + 100 / 2 = 60)
// and of the right edge (y = 20 + 40 / 2 = 40). Pattern 5 runs from the middles of the left and
// bottom edges to the top right corner and does not include the line of pattern 1.
TEST(Report2Frames, DiagonalLinesFromTheCorners)
{
    FramedMemo f;
    // Frame lines use the same MoveToEx and LineTo calls, so they are hidden to leave just the
    // diagonals in the record.
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        f.Memo->Frame(side)->Visible = false;
    const struct {
        Word pattern;
        std::vector<String> lines;
    } cases[] = {
        {1, {"MoveToEx(10,20)", "LineTo(110,60)"}},
        {3, {"MoveToEx(10,20)", "LineTo(110,60)", "MoveToEx(10,20)", "LineTo(60,60)", "MoveToEx(10,20)", "LineTo(110,40)"}},
        {5, {"MoveToEx(10,40)", "LineTo(110,20)", "MoveToEx(60,60)", "LineTo(110,20)"}},
    };
    for (const auto& c : cases) {
        f.Memo->DiagonalLines = c.pattern;
        EXPECT_EQ(f.FrameCalls(), c.lines) << "pattern " << c.pattern;
    }
}

// Scaling works on the object's own fields between BeginDraw and EndDraw, so EndDraw has to put
// the stored values back. Otherwise each drawing would start from the enlarged values of the one
// before.
TEST(Report2Frames, DrawingAtAScaleLeavesTheStoredGeometry)
{
    FramedMemo f;
    f.Memo->GetMemo()->SetText("text");
    f.Memo->FontScaleWidth = 7;
    f.Memo->ScaleX = f.Memo->ScaleY = 2;
    f.Memo->OffsetX = 5;
    // These are the stored measures in internal units, taken before any drawing, for the
    // comparison at the end.
    const Integer width = f.Memo->Width, gap = f.Memo->GapLeft, frame = f.Memo->GetLeftFrame()->Width;
    f.Memo->BeginDraw();
    // The offset is added after scaling: 10 * 2 + 5 = 25. Scaling the sum instead would give 30.
    EXPECT_EQ(f.Memo->spLeft(), 25);
    EXPECT_EQ(f.Memo->spWidth(), 200);
    EXPECT_EQ(f.Memo->FontScaleWidth, 14);
    EXPECT_EQ(f.Memo->GetLeftFrame()->WidthPixels(), 4);
    f.Memo->EndDraw();
    // A second, complete drawing after the pair above. A font width left at 14 by the first would
    // show up below instead of 7.
    f.Memo->Draw(&f.Out.Canvas);
    EXPECT_EQ(f.Memo->Width, width);
    EXPECT_EQ(f.Memo->GapLeft, gap);
    EXPECT_EQ(f.Memo->GetLeftFrame()->Width, frame);
    EXPECT_EQ(f.Memo->FontScaleWidth, 7);
}

TEST(Report2Frames, AnIdleObjectIsFilledWhiteAndMarkedAtItsCorners)
{
    FramedMemo f;
    f.T.Report->OutputMode = 0;
    // Visible frame lines would be recorded as a Polyline and mix with the corner marks.
    for (Integer side = r2sLeft; side <= r2sBottom; ++side)
        f.Memo->Frame(side)->Visible = false;
    f.Out.Clear();
    f.Memo->Draw(&f.Out.Canvas);
    // The fill reaches one pixel past the edges, to 10 + 100 + 1 = 111 and 20 + 40 + 1 = 61, and
    // is made twice in white (16777215 is 0xFFFFFF). The marks are open three-point angles in the
    // order top left, bottom left, top right, bottom right.
    EXPECT_EQ(f.Out.Calls({"FillRect", "Polyline"}),
              (std::vector<String>{"FillRect(10,20,111,61,16777215)", "FillRect(10,20,111,61,16777215)",
                                   "Polyline(3,[10,23 10,20 14,20])", "Polyline(3,[10,57 10,60 14,60])",
                                   "Polyline(3,[107,20 110,20 110,24])", "Polyline(3,[107,60 110,60 110,56])"}));
    // During a run an object without a fill colour leaves the background alone.
    f.T.Report->OutputMode = 2;
    f.Out.Clear();
    f.Memo->Draw(&f.Out.Canvas);
    EXPECT_TRUE(f.Out.Calls({"FillRect"}).empty());
}

TEST(Report2Bands, ObjectsAlignInTheirBand)
{
    TestReport t;
    auto* band = t.Add<TR2BandMasterData>(0, 100, 600, 50);
    auto* cross = t.Add<TR2BandCrossData>(200, 0, 80, 400);
    auto* memo = t.Add<TR2MemoView>(30, 110, 40, 20);
    t.Report->OutputMode = 2;
    // The printable width of A4 at 96 pixels per inch less two 15 mm margins.
    const Integer w = t.Page->PrintableWidthPixels();
    // A4 is 210 mm wide, 793.7 pixels, rounded to 794; a margin of 15 mm is 56.7 pixels, rounded
    // to 57. That leaves w = 680.
    EXPECT_EQ(w, 794 - 2 * 57);
    // On the master data band the sides are those of the printable page, not of the band's own 600
    // pixels: right gives 680 - 40 = 640 and centre 320. On the cross band they are the band's
    // own: right gives 200 + 80 - 40 = 240 and centre 200 + (80 - 40) / 2 = 220. Bottom gives 100
    // + 50 - 20 = 130.
    const struct {
        TR2CustomBandView* band;
        TR2BandAlign align;
        Integer left, top;
    } cases[] = {
        {band, rmbaRight, w - 40, 110}, {cross, rmbaRight, 240, 110}, {band, rmbaLeft, 0, 110},
        {cross, rmbaLeft, 200, 110},    {band, rmbaBottom, 30, 130},  {band, rmbaTop, 30, 100},
        {band, rmbaCenter, (w - 40) / 2, 110}, {cross, rmbaCenter, 220, 110},
    };
    for (const auto& c : cases) {
        // AdjustToBand writes the new position into the object, so each case starts again from
        // (30, 110). The coordinate an alignment does not touch must still have that value
        // afterwards.
        memo->SetSpLeft(30);
        memo->SetSpTop(110);
        memo->BandAlign = c.align;
        t.Report->CurBand = c.band;
        memo->AdjustToBand(nullptr);
        EXPECT_EQ(memo->spLeft(), c.left) << int(c.align) << " on " << c.band->GetName();
        EXPECT_EQ(memo->spTop(), c.top) << int(c.align) << " on " << c.band->GetName();
    }
    // With no alignment the two parent flags act alone: the object takes the printable width from
    // x = 0, and the top and height of the band.
    memo->BandAlign = rmbaNone;
    memo->SetFlag(r2fParentWidth, true);
    memo->SetFlag(r2fParentHeight, true);
    t.Report->CurBand = band;
    memo->AdjustToBand(nullptr);
    EXPECT_EQ(memo->spLeft(), 0);
    EXPECT_EQ(memo->spWidth(), w);
    EXPECT_EQ(memo->spTop(), 100);
    EXPECT_EQ(memo->spHeight(), 50);
    // Placing an object also leaves it as the report's current view.
    EXPECT_EQ(t.Report->CurView, memo);
}

// ---- factories ------------------------------------------------------------------------------

class TTestAddIn : public TR2ReportView {
    TALO_CLASS(TTestAddIn, TR2ReportView)
public:
    // Nothing is drawn: the test needs this class just to be registered and created by name.
    void Draw(TCanvas*) override {}
};

TEST(Report2Factories, TypeBytesMakeTheirObjects)
{
    // The type bytes have gaps. For 3, 5, 62 and 99 the factory returns null instead of throwing,
    // so a caller has to check the result.
    const struct {
        Byte type;
        const char* className;   // nullptr: nothing is made
    } cases[] = {
        {0, "TR2MemoView"},          {1, "TR2PictureView"},       {2, "TR2SubReportView"},
        {3, nullptr},                {4, "TR2CalcMemoView"},      {5, nullptr},
        {6, "TR2ShapeView"},         {50, "TR2BandReportTitle"},  {53, "TR2BandPageFooter"},
        {59, "TR2BandGroupFooter"},  {61, "TR2BandDetailData"},   {62, nullptr},
        {65, "TR2BandCrossFooter"},  {66, "TR2BandOverlay"},      {99, nullptr},
    };
    for (const auto& c : cases) {
        // The factory hands the new object over to the caller, who has to free it.
        std::unique_ptr<TR2View> view(CreateObjectByType(c.type, String()));
        if (!c.className) {
            EXPECT_EQ(view, nullptr) << int(c.type);
            continue;
        }
        ASSERT_NE(view, nullptr) << int(c.type);
        EXPECT_EQ(view->ClassName(), c.className);
        EXPECT_EQ(view->ObjectType, c.type);
    }
    std::unique_ptr<TR2View> overlay(CreateObjectByType(66, String()));
    EXPECT_EQ(static_cast<TR2CustomBandView*>(overlay.get())->BandType, rmbtOverlay);
    EXPECT_EQ(overlay->BaseName, "Overlay");
    EXPECT_TRUE(overlay->IsBand);

    try {
        // Type 100 is looked up by class name among the registered add-ins. An unknown name
        // throws, with the name and a carriage return as the message. The delete frees the object
        // should one be made after all.
        delete CreateObjectByType(100, "TNoSuchView");
        FAIL() << "an unregistered add-in was made";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "TNoSuchView\r");
    }
    RegisterAddInObject(TTestAddIn::StaticClass());
    // Once registered, the class is found whatever the case of the name.
    std::unique_ptr<TR2View> addIn(CreateObjectByType(100, "ttestaddin"));
    ASSERT_NE(addIn, nullptr);
    EXPECT_EQ(addIn->ClassName(), "TTestAddIn");
}

TEST(Report2Factories, PagesByClassName)
{
    TR2Report report(nullptr);
    // Page classes are found without regard to case too, and an unknown name gives null, unlike an
    // unknown add-in, which throws. The pages are declared after the report and so are freed
    // before it.
    std::unique_ptr<TR2CustomPage> dialog(CreatePageByClassName(&report, "tr2dialogpage"));
    std::unique_ptr<TR2CustomPage> page(CreatePageByClassName(&report, "TR2ReportPage"));
    EXPECT_EQ(dialog->ClassName(), "TR2DialogPage");
    EXPECT_EQ(page->ClassName(), "TR2ReportPage");
    EXPECT_EQ(page->GetReport(), &report);
    EXPECT_EQ(CreatePageByClassName(&report, "TOtherPage"), nullptr);
}

// ---- binding -----------------------------------------------------------------------------------

// A form "Form1" holding the dataset component Customers over a memory dataset with the
// fields Name and City, and a report owned by another form "Form2" holding a dataset
// component Orders with the field Name.
struct BindingFixture {
    BindingFixture()
    {
        // The components are created with an owner, and the fixture itself deletes none of them.
        Form1 = new TForm(Application);
        Form1->SetName("Form1");
        Table = new TMemoryDataSet(Form1);
        Table->GetFieldDefs()->Add("Name", ftString, 20);
        Table->GetFieldDefs()->Add("City", ftString, 20);
        Table->CreateDataSet();
        Customers = new TR2DBDataSet(Form1);
        Customers->SetName("Customers");
        Customers->SetDataSet(Table);
        // A plain component between the form and a dataset, which gives the tests a path with
        // three dots: Form1.Module.Nested.City.
        Module = new TComponent(Form1);
        Module->SetName("Module");
        Nested = new TR2DBDataSet(Module);
        Nested->SetName("Nested");
        // Nested and Customers share one table, so a reference that picks the wrong one of them
        // shows in the dataset pointer, not in the field name.
        Nested->SetDataSet(Table);

        Form2 = new TForm(Application);
        Form2->SetName("Form2");
        OrdersTable = new TMemoryDataSet(Form2);
        // City is left out on purpose of the cases below: a reference to it through Orders has to
        // fail, while the same name through Form1 succeeds.
        OrdersTable->GetFieldDefs()->Add("Name", ftString, 20);
        OrdersTable->CreateDataSet();
        Orders = new TR2DBDataSet(Form2);
        Orders->SetName("Orders");
        Orders->SetDataSet(OrdersTable);
        Report = new TR2Report(Form2);
        Page = static_cast<TR2ReportPage*>(Report->GetPages()->Add(new TR2ReportPage(Report)));
        Report->SetCurPage(Page);
        Band = new TR2BandMasterData();
        Band->SetParentPage(Page);
        // This dataset is the one a field name without dots is looked up in.
        Band->Dataset = Orders;
        Report->CurBand = Band;
    }

    plat::test::PlatformScope Platform;
    TForm* Form1;
    TMemoryDataSet* Table;
    TR2DBDataSet* Customers;
    TComponent* Module;
    TR2DBDataSet* Nested;
    TForm* Form2;
    TMemoryDataSet* OrdersTable;
    TR2DBDataSet* Orders;
    TR2Report* Report;
    TR2ReportPage* Page;
    TR2BandMasterData* Band;
};

// ResolveDataField takes the dataset to start from and overwrites both the dataset and the field.
// Orders is reached without naming its form, because the report belongs to Form2; datasets of
// Form1 need the form's name in front.
TEST(Report2Binding, FieldReferencesWithNoneToThreeDots)
{
    BindingFixture f;
    const struct {
        const char* text;
        TR2Dataset* dataSet;
        const char* field;
    } cases[] = {
        {"Name", f.Orders, "Name"},
        {"\"Name\"", f.Orders, "Name"},
        {"City", f.Orders, ""},                 // the band's dataset has no City
        {"Orders.Name", f.Orders, "Name"},
        {"Form1.Customers.City", f.Customers, "City"},
        {"Form1.Module.Nested.City", f.Nested, "City"},
        {"Missing.Name", nullptr, ""},
    };
    for (const auto& c : cases) {
        TR2Dataset* dataSet = BandDataSet(f.Report);
        // A leftover value, so that the cases expecting an empty field prove that it was cleared.
        // When just the field is unknown the dataset stays set, so a caller has to test the field
        // name as well.
        String field = "stale";
        ResolveDataField(f.Report, c.text, dataSet, field);
        EXPECT_EQ(dataSet, c.dataSet) << c.text;
        EXPECT_EQ(field, c.field) << c.text;
    }
}

TEST(Report2Binding, AnObjectWhoseTextIsOneBracketedNameBindsToItsField)
{
    BindingFixture f;
    // Binding needs the brackets, a name inside them and an object that is not marked as text
    // only. If one of these is missing, both the dataset and the field stay empty.
    const struct {
        const char* text;
        bool textOnly;
        TR2Dataset* dataSet;
        const char* field;
    } cases[] = {
        {"[Name]", false, f.Orders, "Name"},
        {"[Orders.Name]", false, f.Orders, "Name"},
        {"[Form1.Customers.Name]", false, f.Customers, "Name"},
        {"[Name]", true, nullptr, ""},
        {"Name", false, nullptr, ""},
        {"[]", false, nullptr, ""},
    };
    for (const auto& c : cases) {
        auto* memo = new TR2MemoView();
        memo->SetParentPage(f.Page);
        memo->ParentBand = f.Band;
        memo->GetMemo()->SetText(c.text);
        memo->SetFlag(r2fTextOnly, c.textOnly);
        // Prepare does the binding, so the text, the parent band and the flag have to be set
        // before it.
        memo->Prepare();
        EXPECT_EQ(memo->DataSet, c.dataSet) << c.text;
        EXPECT_EQ(memo->DataField, c.field) << c.text;
    }
}

TEST(Report2Binding, PropertyOwnersAndBandDatasets)
{
    BindingFixture f;
    auto* memo = new TR2MemoView();
    memo->SetParentPage(f.Page);
    f.Report->CurView = memo;
    // FindPropertyOwner cuts the name down to the property part and puts the object found in
    // owner. A name without a dot belongs to the current view. Pages are addressed as "Page" and
    // an index from 0, in any case. An unknown object or page index gives a null owner, yet the
    // name is still cut.
    const struct {
        const char* name;
        TR2CustomComponent* owner;
        const char* property;
    } cases[] = {
        {"Left", memo, "Left"},
        {"Memo1.Top", memo, "Top"},
        {"PAGE0.Name", f.Page, "Name"},
        {"page7.Name", nullptr, "Name"},
        {"MasterData1.Height", f.Band, "Height"},
        {"Nobody.Left", nullptr, "Left"},
    };
    for (const auto& c : cases) {
        String name = c.name;
        // Starts from a valid object, so that the null cases show the owner being reset.
        TR2CustomComponent* owner = memo;
        FindPropertyOwner(f.Report, name, owner);
        EXPECT_EQ(owner, c.owner) << c.name;
        EXPECT_EQ(name, c.property) << c.name;
    }
    // An object whose name begins with "Page" is found as an object; "PAGE" followed by
    // anything else that is no object is a conversion error.
    f.Band->SetName("PageHeader1");
    String name = "PageHeader1.Top";
    TR2CustomComponent* owner = nullptr;
    FindPropertyOwner(f.Report, name, owner);
    EXPECT_EQ(owner, f.Band);
    name = "PageX.Top";
    EXPECT_THROW(FindPropertyOwner(f.Report, name, owner), EConvertError);

    // The dataset of the current band's kind, kept only when it is a framework dataset.
    auto* title = new TR2BandReportTitle();
    title->SetParentPage(f.Page);
    f.Report->CurBand = title;
    EXPECT_EQ(BandDataSet(f.Report), f.Orders);
    auto* overlay = new TR2BandOverlay();
    overlay->SetParentPage(f.Page);
    // An overlay has no such data band behind it, so the report's own dataset decides: null at
    // first, then Customers, then null again for a user dataset.
    f.Report->CurBand = overlay;
    EXPECT_EQ(BandDataSet(f.Report), nullptr);
    f.Report->SetDataset(f.Customers);
    EXPECT_EQ(BandDataSet(f.Report), f.Customers);
    TR2UserDataset user(nullptr);
    f.Report->SetDataset(&user);
    EXPECT_EQ(BandDataSet(f.Report), nullptr);
    // The user dataset lives on the stack and is destroyed before the fixture, so the report must
    // let go of it first.
    f.Report->SetDataset(nullptr);

    TR2Dataset* counted = nullptr;
    // A number in place of a name makes a new dataset that ends after that many records. It
    // belongs to the caller, who deletes it below. A name, as in the second call, gives an
    // existing dataset that must not be deleted.
    ResolveBandDataSet(f.Report, "25", true, counted);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->GetRangeEnd(), rmreCount);
    EXPECT_EQ(counted->GetRangeEndCount(), 25);
    delete counted;
    TR2Dataset* named = nullptr;
    ResolveBandDataSet(f.Report, "Orders", false, named);
    EXPECT_EQ(named, f.Orders);
}

// ---- expansion -----------------------------------------------------------------------------------

TEST(Report2Expansion, BracketsBecomeValuesOnce)
{
    TestReport t;
    auto* memo = t.Add<TR2MemoView>();
    // Supplies the values for the names in brackets. B returns text that itself looks like an
    // expression, to show whether results are scanned again.
    t.Report->OnGetValue = [](const String& Name, Variant& Value) {
        if (Name == "A")
            Value = "x";
        else if (Name == "B")
            Value = "[A]";
        else if (Name == "N")
            Value = 3;
    };
    const struct {
        const char* line;
        const char* expanded;
    } cases[] = {
        {"[A] and [N]", "x and 3"},
        {"\\[A] is [A]", "[A] is x"},     // the backslash goes, its bracket stays text
        {"[B]", "[A]"},                   // a value is never expanded again
        {"[N #N0.00]", "3.00"},
        {"open [A", "open [A"},           // nothing closes it: text
        {"end [", "end ["},
        {"[A][A]", "xx"},
    };
    for (const auto& c : cases) {
        String line = c.line;
        // The line is expanded in place, so each case works on its own copy.
        memo->ExpandExpressions(line);
        EXPECT_EQ(line, c.expanded) << c.line;
    }
}

}  // namespace
