// The formatting tool bars without their controls: each tag's action on the selected
// objects (restricted objects left alone, text objects losing their style, the sample
// format following the last one), frames of views and report pages, dialog page colours,
// the dot-matrix style bits, the enabling table of the window's controls and commands,
// what the controls show for one object and the status bar's description.
#include "designer/window/rptFormatTools.h"

#include "platform/core/CodePage.h"
#include "platform/core/Lists.h"
#include "platform/gfx/Graphics.h"
#include "report/rptBands.h"
#include "report/rptDBDataSet.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialog.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"
#include "report/rptStyles.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Gives each test a small report: one page, one band, and on the band a modifiable memo, a memo
// locked by rfDontModify and a shape. All three objects start out selected.
class FormatTools : public ::testing::Test {
protected:
    FormatTools() : report(std::make_unique<TrptReport>(nullptr)), page(new TrptReportPage(report.get()))
    {
        page->SetName("Page1");
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        memo = new TrptMemoView(band);
        memo->SetName("Memo1");
        memo->SetText(AnsiToWide("Total"));
        fixed = new TrptMemoView(band);
        fixed->SetName("Memo2");
        fixed->SetRestrictions({rfDontModify});
        shape = new TrptShapeView(band);
        shape->SetName("Shape1");
        // The style must be in the report under this name, because the tests below give it to the
        // memos with SetStyle("Heading").
        TrptStyleItem* style = report->GetStyles()->Add();
        style->SetName("Heading");
        Select({memo, fixed, shape});
    }

    // Replaces the selection instead of adding to it. The objects go in as TrptComponent pointers,
    // like those in the lists that other tests fill by hand.
    void Select(std::initializer_list<TrptComponent*> Objects)
    {
        selection.Clear();
        for (TrptComponent* o : Objects) selection.Add(o);
    }

    // Must stay declared before page: members are initialised in declaration order, and the page's
    // constructor is given report.get().
    std::unique_ptr<TrptReport> report;
    TrptReportPage* page;
    // Declared as a plain band but created as a TrptMasterData, which the cast to TrptDataBand in
    // the status bar test relies on.
    TrptBand* band;
    TrptMemoView* memo;
    TrptMemoView* fixed;
    TrptShapeView* shape;
    TList selection;
};

TEST_F(FormatTools, EachTagChangesTheSelectedObjectsThatMayBeModified)
{
    // Lives outside the loop because values.Font only points to it while the format is applied.
    TFont chosen;
    chosen.SetName("Courier New");
    chosen.SetSize(14);
    struct Case {
        Integer Tag;
        // Fills only the fields of TrptFormatValues that the case's tag reads; the others keep
        // their defaults.
        std::function<void(TrptFormatValues&)> Set;
        std::function<bool(TrptMemoView*)> Done;   // true for the changed memo, false for the untouched one
        // Whether the change detaches the memo from its named style. Attributes such as font name,
        // frame and fill do, while alignment, rotation, fitting to the grid and the whole-font tag
        // leave the style name in place.
        bool DropsStyle;
    };
    // The button helpers turn pressed states into a value: with none of the three horizontal
    // buttons down the result is haBlock, and (false, true) gives vaCenter. The frame width "2,5"
    // is read with a decimal comma as 2.5.
    const Case cases[] = {
        {fmtFontName, [](TrptFormatValues& v) { v.Text = "Times New Roman"; },
         [](TrptMemoView* m) { return m->GetFont()->GetName() == "Times New Roman"; }, true},
        {fmtFontSize, [](TrptFormatValues& v) { v.Text = "24"; }, [](TrptMemoView* m) { return m->GetFont()->GetSize() == 24; }, true},
        {fmtBold, [](TrptFormatValues& v) { v.Down = true; }, [](TrptMemoView* m) { return m->GetFont()->GetStyle().Contains(fsBold); }, true},
        {fmtUnderline, [](TrptFormatValues& v) { v.Down = true; },
         [](TrptMemoView* m) { return m->GetFont()->GetStyle().Contains(fsUnderline); }, true},
        {fmtFontColor, [](TrptFormatValues& v) { v.Color = 0x0000FF; }, [](TrptMemoView* m) { return m->GetFont()->GetColor() == 0x0000FF; }, true},
        {fmtHAlignFirst + 3, [](TrptFormatValues& v) { v.HAlign = rptHAlignOfButtons(false, false, false); },
         [](TrptMemoView* m) { return m->GetHAlign() == haBlock; }, false},
        {fmtVAlignFirst + 1, [](TrptFormatValues& v) { v.VAlign = rptVAlignOfButtons(false, true); },
         [](TrptMemoView* m) { return m->GetVAlign() == vaCenter; }, false},
        {fmtFrameLeft, [](TrptFormatValues& v) { v.Down = true; },
         [](TrptMemoView* m) { return m->GetFrame()->GetTyp() == TrptFrameTypes{ftLeft}; }, true},
        {fmtFrameAll, [](TrptFormatValues&) {},
         [](TrptMemoView* m) { return m->GetFrame()->GetTyp() == TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom}; }, true},
        {fmtFillColor, [](TrptFormatValues& v) { v.Color = 0x00FF00; }, [](TrptMemoView* m) { return m->GetColor() == 0x00FF00; }, true},
        {fmtFrameColor, [](TrptFormatValues& v) { v.Color = 0xFF0000; }, [](TrptMemoView* m) { return m->GetFrame()->GetColor() == 0xFF0000; }, true},
        {fmtFrameStyle, [](TrptFormatValues& v) { v.LineStyle = fsDot; }, [](TrptMemoView* m) { return m->GetFrame()->GetStyle() == fsDot; }, true},
        {fmtFrameWidth, [](TrptFormatValues& v) { v.Text = "2,5"; }, [](TrptMemoView* m) { return m->GetFrame()->GetWidth() == 2.5; }, true},
        {fmtShadow, [](TrptFormatValues& v) { v.Down = true; }, [](TrptMemoView* m) { return m->GetFrame()->GetDropShadow(); }, true},
        {fmtRotation, [](TrptFormatValues& v) { v.Rotation = 90; }, [](TrptMemoView* m) { return m->GetRotation() == 90; }, false},
        {fmtFitToGrid, [](TrptFormatValues& v) { v.GridX = v.GridY = 4; }, [](TrptMemoView* m) { return m->GetWidth() == 4; }, false},
        {fmtFont, [&](TrptFormatValues& v) { v.Font = &chosen; },
         [](TrptMemoView* m) { return m->GetFont()->GetName() == "Courier New" && m->GetFont()->GetSize() == 14; }, false},
    };
    for (const Case& c : cases) {
        // A memo with default attributes, used to undo what the previous case did to both memos.
        // Without it a leftover value could make Done true for the wrong reason.
        TrptMemoView fresh(nullptr);
        for (TrptMemoView* m : {memo, fixed}) {
            m->Assign(&fresh);
            // One unit is off the grid of 4 that the fmtFitToGrid case uses, so fitting must widen
            // the memo from 1 to 4.
            m->SetBounds(1, 1, 1, 1);
            // Set after Assign, so that the style name is there whatever was taken over from the
            // fresh memo, which has none.
            m->SetStyle("Heading");
        }
        // Set again after Assign from an unrestricted memo, so the object is locked in every case.
        fixed->SetRestrictions({rfDontModify});
        // A new sample for each case, so what it shows below can only come from this one call. It
        // must follow the memo even though the shape comes last in the selection.
        TSampleFormat sample;
        TrptFormatValues values;
        c.Set(values);
        const TrptFormatResult result = rptApplyFormat(c.Tag, values, &selection, &sample);
        // One modifiable object is enough to report a change; the locked memo in the same
        // selection does not prevent it.
        EXPECT_TRUE(result.Changed) << c.Tag;
        EXPECT_TRUE(c.Done(memo)) << c.Tag;
        EXPECT_FALSE(c.Done(fixed)) << c.Tag;
        // Checked in both directions: the style must go where DropsStyle is set and must stay
        // where it is not.
        EXPECT_EQ(memo->GetStyle().empty(), c.DropsStyle) << c.Tag;
        EXPECT_EQ(fixed->GetStyle(), "Heading") << c.Tag;
        // The next new text object looks like the changed one.
        EXPECT_EQ(sample.GetMemo()->GetFont()->GetName(), memo->GetFont()->GetName()) << c.Tag;
        EXPECT_EQ(sample.GetMemo()->GetFrame()->GetTyp(), memo->GetFrame()->GetTyp()) << c.Tag;
        EXPECT_EQ(sample.GetMemo()->GetHAlign(), memo->GetHAlign()) << c.Tag;
    }
}

TEST_F(FormatTools, FramesOfPagesColoursOfDialogPagesAndCancelledFonts)
{
    Select({page});
    TrptFormatValues values;
    values.Down = true;
    // The sample format is optional: null is passed when no new text object has to follow the
    // change.
    rptApplyFormat(fmtFrameBottom, values, &selection, nullptr);
    EXPECT_EQ(page->GetFrame()->GetTyp(), TrptFrameTypes{ftBottom});
    values.Color = 0x123456;
    // values still has Down set from the frame call, and the fill tag takes no notice of it. On a
    // report page the colour changes without the workspace flag, which the dialog page below does
    // raise.
    EXPECT_FALSE(rptApplyFormat(fmtFillColor, values, &selection, nullptr).WorkspaceColor);
    EXPECT_EQ(page->GetColor(), 0x123456);

    auto* dialog = new TrptDialogPage(report.get());
    Select({dialog});
    const TrptFormatResult result = rptApplyFormat(fmtFillColor, values, &selection, nullptr);
    EXPECT_TRUE(result.WorkspaceColor);
    EXPECT_EQ(dialog->GetColor(), 0x123456);

    // The font dialog cancelled: nothing changes and nothing is recorded.
    Select({memo});
    const String before = memo->GetFont()->GetName();
    // Values built with defaults carry no font, which is how a cancelled font dialog reaches
    // rptApplyFormat.
    EXPECT_FALSE(rptApplyFormat(fmtFont, TrptFormatValues{}, &selection, nullptr).Changed);
    EXPECT_EQ(memo->GetFont()->GetName(), before);
    // Only restricted objects: nothing changed.
    Select({fixed});
    // "30" is a valid size, so the false result can only come from the restriction.
    values.Text = "30";
    EXPECT_FALSE(rptApplyFormat(fmtFontSize, values, &selection, nullptr).Changed);
}

TEST_F(FormatTools, TypedTextThatIsNoValueChangesNothing)
{
    Select({memo});
    // Known start values that differ from the ones checked after the loop.
    memo->GetFont()->SetName("Arial");
    memo->GetFont()->SetSize(10);
    memo->GetFrame()->SetWidth(1);
    struct Case {
        Integer Tag;
        const char* Text;
        bool Taken;
    };
    // Blanks around a value are trimmed, but a text of blanks only is refused. Font sizes are
    // whole numbers from 1 to 1638. Widths take either a comma or a point as the decimal sign, yet
    // "2,500" is refused because it could mean 2.5 or 2500.
    const Case cases[] = {
        {fmtFontName, " Courier New ", true}, {fmtFontName, "", false},    {fmtFontName, "   ", false},
        {fmtFontSize, "14", true},            {fmtFontSize, " 9 ", true},  {fmtFontSize, "1638", true},
        {fmtFontSize, "1639", false},         {fmtFontSize, "0", false},   {fmtFontSize, "-8", false},
        {fmtFontSize, "abc", false},          {fmtFontSize, "10,5", false}, {fmtFontSize, "", false},
        // a width from 0 (the finest line the device draws) to what a page draws
        {fmtFrameWidth, "0", true},           {fmtFrameWidth, "2,5", true}, {fmtFrameWidth, "0.5", true},
        {fmtFrameWidth, "-1", false},         {fmtFrameWidth, "wide", false}, {fmtFrameWidth, "inf", false},
        {fmtFrameWidth, "nan", false},        {fmtFrameWidth, "1e308", false}, {fmtFrameWidth, "1001", false},
        {fmtFrameWidth, "2,500", false},      {fmtFontSize, "2147483647", false},
    };
    for (const Case& c : cases) {
        // The separate validity check and rptApplyFormat must agree on every text, so both are
        // held to the same Taken value.
        EXPECT_EQ(rptFormatTextValid(c.Tag, c.Text), c.Taken) << c.Tag << " '" << c.Text << "'";
        // Read again for each case, because accepted values stay on the memo and become the
        // starting point of the next case.
        const String name = memo->GetFont()->GetName();
        const Integer size = memo->GetFont()->GetSize();
        const Extended width = memo->GetFrame()->GetWidth();
        TrptFormatValues values;
        values.Text = c.Text;
        EXPECT_EQ(rptApplyFormat(c.Tag, values, &selection, nullptr).Changed, c.Taken) << c.Text;
        // For accepted texts the loop checks only the Changed flag; the values themselves are
        // checked once at the end.
        if (c.Taken) continue;
        EXPECT_EQ(memo->GetFont()->GetName(), name) << c.Text;
        EXPECT_EQ(memo->GetFont()->GetSize(), size) << c.Text;
        EXPECT_EQ(memo->GetFrame()->GetWidth(), width) << c.Text;
    }
    // What remains is the last accepted text of each tag: the name without its blanks, 1638 after
    // 14 and 9, and 0.5 after 0 and 2.5.
    EXPECT_EQ(memo->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(memo->GetFont()->GetSize(), 1638);
    EXPECT_DOUBLE_EQ(memo->GetFrame()->GetWidth(), 0.5);
}

TEST_F(FormatTools, DotMatrixStyleItemsToggleTheirBit)
{
    auto* dmpPage = new TrptDMPPage(report.get());
    auto* dmpMemo = new TrptDMPMemoView(dmpPage);
    // Memo and page are selected together, so one call has to change the font style of both kinds
    // of object.
    Select({dmpMemo, dmpPage});
    TrptFormatValues values;
    // Checked is the item's state before the click, so false switches the style on and true
    // switches it off.
    values.Checked = false;
    rptApplyFormat(fmtDMPFirst + 5, values, &selection, nullptr);   // condensed on
    rptApplyFormat(fmtDMPFirst + 0, values, &selection, nullptr);   // bold on
    EXPECT_EQ(dmpMemo->GetFontStyle(), (TrptDMPFontStyles{fsxCondensed, fsxBold}));
    EXPECT_EQ(dmpPage->GetFontStyle(), (TrptDMPFontStyles{fsxCondensed, fsxBold}));
    // The offset from fmtDMPFirst is also the bit number in DMPStyle: offsets 0 and 5 give 1 + 32
    // = 33.
    EXPECT_EQ(rptControlValues(dmpMemo).DMPStyle, (1u << 0) | (1u << 5));
    values.Checked = true;
    // The item now counts as checked, so the same tag clears condensed and leaves bold alone.
    rptApplyFormat(fmtDMPFirst + 5, values, &selection, nullptr);
    EXPECT_EQ(dmpMemo->GetFontStyle(), TrptDMPFontStyles{fsxBold});
}

TEST_F(FormatTools, EnablingFollowsTheSelectionAndThePage)
{
    auto* line = new TrptLineView(band);
    auto* dmpPage = new TrptDMPPage(report.get());
    auto* dmpMemo = new TrptDMPMemoView(dmpPage);
    struct Case {
        const char* What;
        std::vector<TrptComponent*> Selected;
        TrptPage* Page;
        // font, font button, text alignment, style, frame lines, frame look, fill, cut/copy,
        // object commands, edit, group, report page tools
        std::vector<bool> Enabled;
    };
    // Some rows differ in one point only: a second object switches off just Edit. A selected page
    // cannot be cut, grouped or given object commands. Dot-matrix objects keep the font button
    // although the font controls are off. With no page at all, only cut and copy remain.
    const Case cases[] = {
        {"memo", {memo}, page, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"two objects", {memo, shape}, page, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
        // A line publishes no font, and its frame has no lines to switch.
        {"line", {line}, page, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
        {"page", {page}, page, {1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1}},
        {"band", {band}, page, {1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {"dot-matrix text", {dmpMemo}, dmpPage, {0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1}},
        {"dot-matrix page", {dmpPage}, dmpPage, {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
        {"code page", {}, nullptr, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TList selected;
        for (TrptComponent* o : c.Selected) selected.Add(o);
        TrptEnablingInput input;
        input.Selected = &selected;
        input.Page = c.Page;
        // The same count in every case, so that differences come only from the selection and the
        // page.
        input.ObjectCount = 10;
        const TrptEnabling e = rptControlEnabling(input);
        // The order here must match the columns of the Enabled table, since the vectors are
        // compared by position. A new flag has to be added at the same place in both.
        const std::vector<bool> enabled{e.FontControls, e.FontButton, e.TextAlignment, e.StyleControls,
                                        e.FrameLines,   e.FrameLook,  e.Fill,          e.CutCopy,
                                        e.ObjectCommands, e.Edit,     e.Group,         e.ReportPageTools};
        EXPECT_EQ(enabled, c.Enabled) << c.What;
    }
}

TEST_F(FormatTools, CommandEnablingFollowsHistoryPagesAndRestrictions)
{
    TList selected;
    selected.Add(static_cast<TrptComponent*>(page));
    TrptEnablingInput input;
    input.Selected = &selected;
    input.Page = page;
    input.ObjectCount = 2;
    input.PageCount = 3;
    // A single undo entry is not enough to enable Undo; it takes two, as the next step shows. For
    // Redo one entry is enough.
    input.UndoCount = 1;
    TrptEnabling e = rptControlEnabling(input);
    EXPECT_FALSE(e.Undo);
    EXPECT_FALSE(e.Redo);
    EXPECT_FALSE(e.Save);
    EXPECT_FALSE(e.SelectAll);   // nothing but the report and the page
    EXPECT_TRUE(e.PageSettings);
    EXPECT_TRUE(e.DeletePage);

    input.UndoCount = 2;
    input.RedoCount = 1;
    input.Modified = true;
    // One object more than the report and the page, which is what turns SelectAll on.
    input.ObjectCount = 3;
    // The page count is still 3, so DeletePage, allowed a moment ago, is now off because of the
    // restriction alone.
    input.Restrictions = {drDontChangePageOptions, drDontDeletePage};
    e = rptControlEnabling(input);
    EXPECT_TRUE(e.Undo);
    EXPECT_TRUE(e.Redo);
    EXPECT_TRUE(e.Save);
    EXPECT_TRUE(e.SelectAll);
    EXPECT_FALSE(e.PageSettings);
    EXPECT_FALSE(e.DeletePage);

    // This replaces the earlier restrictions, so deleting the page is no longer forbidden; it is
    // off because only 2 pages are left. Save is off although Modified is still true.
    input.Restrictions = {drDontSaveReport};
    input.PageCount = 2;
    e = rptControlEnabling(input);
    EXPECT_FALSE(e.Save);
    EXPECT_FALSE(e.DeletePage);
    // The code page: redo off, select all on (the code window's).
    selected.Clear();
    // RedoCount is still 1 here, so it is the missing page that turns Redo off.
    input.Page = nullptr;
    e = rptControlEnabling(input);
    EXPECT_FALSE(e.Redo);
    EXPECT_TRUE(e.SelectAll);
}

TEST_F(FormatTools, ControlsShowTheOneSelectedObject)
{
    // The style first: it gives the memo its font and frame.
    memo->SetStyle("Heading");
    memo->GetFont()->SetName("Arial");
    memo->GetFont()->SetSize(12);
    memo->GetFont()->SetStyle({fsItalic});
    memo->SetHAlign(haCenter);
    memo->SetVAlign(vaBottom);
    memo->GetFrame()->SetTyp({ftTop, ftBottom});
    memo->GetFrame()->SetWidth(1.5);
    // Sizes and widths come back as text ready for the edit controls. The width is written with a
    // point, "1.5", although typed input may use a comma as well.
    const TrptControlValues v = rptControlValues(memo);
    EXPECT_EQ(v.FontName, "Arial");
    EXPECT_EQ(v.FontSize, "12");
    EXPECT_FALSE(v.Bold);
    EXPECT_TRUE(v.Italic);
    EXPECT_TRUE(v.HasTextAlignment);
    EXPECT_EQ(v.HAlign, haCenter);
    EXPECT_EQ(v.VAlign, vaBottom);
    EXPECT_TRUE(v.HasStyle);
    EXPECT_EQ(v.StyleName, "Heading");
    EXPECT_EQ(v.FrameLines, (TrptFrameTypes{ftTop, ftBottom}));
    EXPECT_EQ(v.FrameWidth, "1.5");
    // An ordinary memo has no dot-matrix style, so no bit is set.
    EXPECT_EQ(v.DMPStyle, 0);
    // A band has no frame, and HasFrame tells the caller so.
    EXPECT_FALSE(rptControlValues(band).HasFrame);
}

TEST_F(FormatTools, TheStatusBarDescribesOneObject)
{
    auto* group = new TrptGroupHeader(page);
    group->SetName("GroupHeader1");
    group->Condition = "[Sales.\"Region\"]";
    auto* dataSet = new TrptDBDataset(page);
    dataSet->SetName("Sales");
    auto* bound = new TrptMemoView(band);
    bound->SetName("Price");
    bound->SetDataSet(dataSet);
    // The field goes with the dataset set just before; the description joins the two as alias,
    // point and quoted field name.
    bound->SetDataField("Price");
    // Valid only because the fixture created the band as a TrptMasterData. The dataset setters
    // used below are reached through this type.
    auto* bandWithData = static_cast<TrptDataBand*>(band);
    report->SetName("Sale");
    struct Case {
        std::vector<TrptComponent*> Selected;
        String Text;
    };
    // An object with nothing to add is shown by its name alone, and two objects or none give an
    // empty text. The memo's text "Total" comes back with a line end that the test never wrote.
    // The alias is asked from the report, so the case holds whatever alias the dataset gets.
    const Case cases[] = {
        {{memo}, "Memo1: Total\r\n"},
        {{group}, "GroupHeader1: [Sales.\"Region\"]"},
        {{shape}, "Shape1"},
        {{bound}, "Price: " + report->GetDataSetAlias(dataSet) + ".\"Price\""},
        {{memo, shape}, ""},
        {{}, ""},
        {{page}, "Page1"},
        {{report.get()}, "Sale"},
    };
    for (const Case& c : cases) {
        TList selected;
        for (TrptComponent* o : c.Selected) selected.Add(o);
        EXPECT_EQ(rptSelectionDescription(&selected), c.Text);
    }
    // A dataset the report does not hold is named as the band keeps it.
    bandWithData->SetDataSetName("rptDBDataset1");
    Select({band});
    EXPECT_EQ(rptSelectionDescription(&selection), "MasterData1: rptDBDataset1");
    bandWithData->SetDataSet(dataSet);
    Select({band});
    EXPECT_EQ(rptSelectionDescription(&selection), "MasterData1: Sales");
    // Long texts are cut to their first 128 characters.
    memo->SetText(WideString(300, u'x'));
    Select({memo});
    EXPECT_EQ(rptSelectionDescription(&selection), "Memo1: " + String(128, 'x'));
}

} // namespace
