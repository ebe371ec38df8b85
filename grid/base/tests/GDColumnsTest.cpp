/*
 * Checks grid columns, their collection and their streaming against a fake grid host instead of a
 * real control. The host records the calls a column makes on it as text in Log, so a test sets
 * some host fields, writes a property, then compares the column's state and the logged calls.
 * Comparing the whole Log fixes the order of the calls and rules out extra ones, while Logged
 * looks for a single entry. Clear empties the log between steps; without it, entries from the
 * setup would count as results. The streaming tests write columns or column items to a memory
 * stream and read them back into a second host, so that no state is shared between the two sides.
 */
#include "grid/base/GDColumns.h"
#include "grid/base/Grids_gd.h"

#include "grid/base/tests/FakeGridHost.h"
#include "grid/base/tests/PropertyStreams.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using gridtest::FakeGridHost;
using gridtest::WrittenNames;

TEST(GDPropIds, FiveByteFormAndBack)
{
    // The set is a bit field with the low bit first: 0x08 in byte 0 is bit 3. The explicit length
    // 5 is needed because the text contains zero bytes that would otherwise end it.
    EXPECT_EQ(PropIdSetToBytes({piWidth}), String("\x08\x00\x00\x00\x00", 5));
    // 0xC0 in byte 0 gives bits 6 and 7, and 0x10 in byte 3 gives bit 3 * 8 + 4 = 28, one bit for
    // each of the three ids.
    EXPECT_EQ(PropIdSetToBytes({piAlign, piAlignment, piHorzAlignment}), String("\xC0\x00\x00\x10\x00", 5));
    // Four full bytes and one more bit make 4 * 8 + 1 = 33 ids. A new id changes this text, and
    // reordering ids changes the meaning of texts already saved.
    EXPECT_EQ(PropIdSetToBytes(AllPropIds()), String("\xFF\xFF\xFF\xFF\x01", 5));
    EXPECT_EQ(PropIdSetFromBytes(String("\xFF\xFF\xFF\xFF\x01", 5)), AllPropIds());
    // A short text gives the bytes it has; a longer one only its first five.
    EXPECT_EQ(PropIdSetFromBytes(String("\x08", 1)), TgdPropIdSet{piWidth});
    EXPECT_EQ(PropIdSetFromBytes(String("\x08\x00\x00\x00\x00\xFF", 6)), TgdPropIdSet{piWidth});
}

TEST(GDColumns, HeadingFallsBackToFieldNameAndIsThenNotStored)
{
    FakeGridHost grid;
    TgdCol* col = grid.Col(2);
    // No heading has been set yet, so the field name stands in for it and there is nothing of the
    // heading's own to store.
    col->SetFieldName("Price");
    EXPECT_EQ(col->GetHeading(), "Price");
    EXPECT_FALSE(IsStoredProp(col, "Heading"));
    grid.Clear();
    col->SetHeading("&Net price");
    EXPECT_EQ(col->GetHeading(), "&Net price");
    EXPECT_EQ(col->GetAccelPos(), 1);
    EXPECT_TRUE(IsStoredProp(col, "Heading"));
    EXPECT_TRUE(grid.Logged("InvalidateCell(2,0)"));
    // An explicit heading does not displace the field name here; the heading is used once the
    // field name is empty. Then the space becomes an underscore and the ampersand stays.
    EXPECT_EQ(col->GetAttrName(), "Price");
    col->SetFieldName("");
    EXPECT_EQ(col->GetAttrName(), "&Net_price");
}

TEST(GDColumns, HorzAlignmentKeepsTheLegacyPairInStep)
{
    // The expected legacy pair for each value. Left and default share taLeftJustify, so Align is
    // what tells them apart.
    struct Case { TgdHorzAlignment value; TAlignment alignment; bool align; };
    const Case cases[] = {
        {htaRight, taRightJustify, true}, {htaCenter, taCenter, true},
        {htaLeft, taLeftJustify, true}, {htaDefault, taLeftJustify, false},
    };
    FakeGridHost grid;
    TgdCol* col = grid.Col(1);
    // The order of the cases matters: htaDefault comes last and leaves Align false, which the
    // checks after the loop start from.
    for (const Case& c : cases) {
        col->SetHorzAlignment(c.value);
        EXPECT_EQ(col->GetAlignment(), c.alignment) << int(c.value);
        EXPECT_EQ(col->GetAlign(), c.align) << int(c.value);
        col->SetHeadingHorzAlignment(c.value);
        EXPECT_EQ(col->GetHeadingAlignment(), c.alignment) << int(c.value);
        EXPECT_EQ(col->GetHeadingAlign(), c.align) << int(c.value);
    }
    // The legacy pair written the old way derives the alignment.
    col->SetAlignment(taRightJustify);
    // Align is still false, so the right justification is held but has no effect yet. Turning
    // Align on makes the same pair read as htaRight.
    EXPECT_EQ(col->GetHorzAlignment(), htaDefault);
    col->SetAlign(true);
    EXPECT_EQ(col->GetHorzAlignment(), htaRight);
}

TEST(GDColumns, MaxLengthAndCheckBoxValues)
{
    FakeGridHost grid;
    // Makes the column under test the current one before its edit-related properties are written.
    grid.CurrentDisplayCol = 3;
    TgdCol* col = grid.Col(3);
    // Negative lengths are clamped to 0 rather than rejected.
    col->SetMaxLength(-5);
    EXPECT_EQ(col->GetMaxLength(), 0);
    col->SetMaxLength(12);
    EXPECT_TRUE(grid.Logged("ColMaxLengthChanged(3,12)"));

    col->SetCheckBoxValues("Yes|No");
    EXPECT_TRUE(grid.Logged("UpdateCheckBoxValues()"));
    try {
        // A single part without a separator is refused. FAIL leaves the test at once if no
        // exception comes.
        col->SetCheckBoxValues("A");
        FAIL() << "no error";
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(String(e.what()), "FakeGrid: Invalid CheckBoxValues. CheckBoxValues have the format "
                                    "'Checked|Unchecked|Grayed'. The Grayed value is optional");
    }
    // The value is checked before it is stored, so the failed write leaves the earlier one in
    // place.
    EXPECT_EQ(col->GetCheckBoxValues(), "Yes|No");
    // Two parts, three parts and the empty text are all accepted and read back unchanged.
    for (const char* ok : {"A|B", "A|B|C", ""}) {
        col->SetCheckBoxValues(ok);
        EXPECT_EQ(col->GetCheckBoxValues(), ok);
    }
}

TEST(GDColumns, DisplayColOutsideTheDataAreaIsIgnored)
{
    FakeGridHost grid(4);
    TgdCol* col = grid.Col(2);
    // With four data columns the valid positions are 1 to 4, so 0, 5 and -1 are ignored. 2 is the
    // column's present position and is no move either.
    for (Integer v : {0, 5, -1, 2})
        col->SetDisplayCol(v);
    EXPECT_TRUE(grid.Log.empty());
    EXPECT_EQ(col->GetDisplayCol(), 2);

    grid.LastVisibleCol = 4;
    col->SetDisplayCol(4);
    // The per-column data (display order, visibility, width, selection) is moved before DoColMoved
    // is called, and the repainting and scroll updates come after it.
    const std::vector<std::string> moved = {
        "MoveColDisplay(2,4)", "MoveVisibleCol(2,4)", "MoveColWidth(2,4)", "MoveColSelection(2,4)",
        "FollowColMove(2,4)", "DoColMoved(4,1,0)", "InvalidateGrid()", "UpdateScrollBars()",
        "CheckTopLeft()", "ResetEditor()"};
    EXPECT_EQ(grid.Log, moved);
}

TEST(GDColumns, Visibility)
{
    FakeGridHost grid(4);
    grid.CurrentDisplayCol = 2;
    TgdCol* col = grid.Col(2);
    // The current column stays when its edit cannot end.
    grid.CheckEndEditAnswer = false;
    // The refusal comes before any change: the log holds just the question, and VisibleCols has
    // not even been activated.
    col->SetVisible(false);
    EXPECT_TRUE(col->GetVisible());
    EXPECT_EQ(grid.Log, std::vector<std::string>{"CheckEndEdit(0,0)"});
    EXPECT_FALSE(grid.VisibleCols.GetActive());

    grid.CheckEndEditAnswer = true;
    // Selects the column first, so that hiding it has a selection to remove.
    grid.ColSelection.Bits.SetBits(2, true);
    grid.Clear();
    col->SetVisible(false);
    EXPECT_FALSE(col->GetVisible());
    // Hiding sets the column's width to 0 and drops its selection before the current column is
    // validated. CheckTopLeft runs between the two SetDrawLock calls, and the notifications come
    // last.
    const std::vector<std::string> hidden = {
        "CheckEndEdit(0,0)", "ChangeColWidth(2,0)", "DeselectCols(2,2)", "ValidateCurrentCol(2,0)",
        "SetDrawLock(0)", "CheckTopLeft()", "SetDrawLock(1)", "RangeColHidden(2)",
        "UpdateScrollBars()", "ResetEditor()", "FireSelectionChanged()", "UpdateGridStatus()"};
    EXPECT_EQ(grid.Log, hidden);
    bool found = false;
    grid.VisibleCols.Find(2, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(grid.VisibleCols.GetVisibleCount(), 3);

    // Moves the current column away; showing the column again then logs no CheckEndEdit.
    grid.CurrentDisplayCol = 0;
    grid.Clear();
    col->SetVisible(true);
    // The width comes back as 64, the value the column had before it was hidden, so hiding must
    // not overwrite the remembered width with 0.
    const std::vector<std::string> shown = {
        "ChangeColWidth(2,64)", "CheckTopLeft()", "ValidateCurrentCol(0,0)", "UpdateScrollBars()",
        "ResetEditor()", "FireSelectionChanged()", "UpdateGridStatus()"};
    EXPECT_EQ(grid.Log, shown);
    EXPECT_EQ(grid.VisibleCols.GetVisibleCount(), 4);
}

TEST(GDColumns, WidthFollowsTheGridAndTheRowBar)
{
    FakeGridHost grid;
    TgdCol* col = grid.Col(1);
    // A current width, as set by resizing, leaves the designed width at 64. SetWidth below changes
    // both.
    col->SetCurrentWidth(90);
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"ChangeColWidth(1,90)", "DoColResizedNotify(1)",
                                                  "ResetEditor()"}));
    EXPECT_EQ(col->GetDesignWidth(), 64);
    col->SetWidth(80);
    EXPECT_EQ(col->GetDesignWidth(), 80);
    EXPECT_EQ(col->GetWidth(), 80);

    grid.RowBarWidthFixed = false;
    grid.Clear();
    // Column 0 is the row bar: with RowBarWidthFixed off, its width is passed on to the grid.
    grid.Col(0)->SetWidth(20);
    EXPECT_TRUE(grid.Logged("SetRowBarWidth(20)"));
    // The designed width is stored even when the current width does not change.
    grid.Clear();
    // Brings the current width to 50 beforehand, so that SetWidth(50) finds nothing to change
    // there while the designed width is still 80.
    col->SetCurrentWidth(50);
    col->SetWidth(50);
    EXPECT_EQ(col->GetDesignWidth(), 50);
}

TEST(GDColumns, WritersAreSilentWhenTheValueIsUnchanged)
{
    FakeGridHost grid;
    grid.CurrentDisplayCol = 1;
    TgdCol* col = grid.Col(1);
    TFont font;
    font.SetName("Other");
    // All writes go to the same column and their effects add up; those after SetVisible(false)
    // therefore run on a hidden column. A new setter that should be silent on repetition belongs
    // in this list.
    std::vector<std::function<void()>> writes = {
        [&] { col->SetColor(clRed); },
        [&] { col->SetHorzAlignment(htaRight); },
        [&] { col->SetVertAlignment(vtaCenter); },
        [&] { col->SetWordWrap(wwOn); },
        [&] { col->SetAllowGrayed(true); },
        [&] { col->SetIs3D(true); },
        [&] { col->SetReadOnly(true); },
        [&] { col->SetControlType(ctCheck); },
        [&] { col->SetButtonType(btNormal); },
        [&] { col->SetMaskName("Phone"); },
        [&] { col->SetMaxLength(7); },
        [&] { col->SetCheckBoxValues("Y|N"); },
        [&] { col->SetHeadingColor(clBlue); },
        [&] { col->SetHeadingButton(cbButton); },
        [&] { col->SetSortPicture(spUp); },
        [&] { col->SetStretchPicture(dopOn); },
        [&] { col->SetCurrentWidth(99); },
        [&] { col->SetVisible(false); },
        [&] { col->SetParentFont(false); },
        [&] { col->SetKeepFont(true); },
    };
    for (size_t i = 0; i < writes.size(); ++i) {
        // The first call brings the property to the value and may log. After Clear, the second
        // call writes the same value and must leave the log empty.
        writes[i]();
        grid.Clear();
        writes[i]();
        // The message is built just when the check fails, so front() is not called on an empty
        // log.
        EXPECT_TRUE(grid.Log.empty()) << "write " << i << " repeated: " << grid.Log.front();
    }
}

TEST(GDColumns, OwnFontChangeClearsParentFontUnlessLocked)
{
    FakeGridHost grid;
    grid.CurrentDisplayCol = 2;
    TgdCol* col = grid.Col(2);
    // A column that follows the grid's font has no font object of its own outside loading, so
    // callers must expect null.
    EXPECT_EQ(col->GetFont(), nullptr);
    // While the grid is read, the column hands out a copy of the grid's font to read into;
    // copying it does not count as a change.
    grid.Loading = true;
    TFont* font = col->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetName(), "Fake Sans");
    EXPECT_TRUE(col->GetParentFont());
    EXPECT_TRUE(grid.Log.empty());
    // The column listens to the font it handed out: a change made through the pointer, without any
    // setter of the column, clears ParentFont and notifies the grid.
    font->SetSize(14);
    EXPECT_FALSE(col->GetParentFont());
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"ColPropChanged(2)", "ResetEditor()", "CellFontsChanged()"}));
    grid.Loading = false;

    // Following the grid again drops the copy; a parent font is not written.
    col->SetParentFont(true);
    EXPECT_EQ(col->GetFont(), nullptr);
    col->SetParentFont(false);
    // With ParentFont off, the font is available while the grid is being saved.
    grid.Saving = true;
    EXPECT_NE(col->GetFont(), nullptr);
    grid.Saving = false;

    // Heading fonts: the change repaints the heading cell.
    grid.Clear();
    TFont bold;
    bold.SetStyle({fsBold});
    col->SetHeadingFont(&bold);
    EXPECT_FALSE(col->GetHeadingParentFont());
    EXPECT_TRUE(grid.Logged("CellPropChanged(2,0)"));
    grid.Clear();
    // Here the whole log is compared: a heading font change reports cell (2,0), the heading row,
    // and does not touch the editor or the other cell fonts.
    col->GetHeadingFont()->SetSize(20);
    EXPECT_EQ(grid.Log, (std::vector<std::string>{"CellPropChanged(2,0)"}));
}

TEST(GDColumns, KeepFontHoldsACopyOfTheGridFont)
{
    FakeGridHost grid;
    TgdCol* col = grid.Col(3);
    col->SetKeepFont(true);
    // The grid keeps a list of the columns that hold a copy; column 3 is its first entry.
    EXPECT_EQ(grid.FontKeepingCols.IndexOf(3), 0);
    TFont* copy = col->GetFont();
    ASSERT_NE(copy, nullptr);
    // Holding a copy is not the same as having an own font: ParentFont stays true although GetFont
    // returns an object.
    EXPECT_TRUE(col->GetParentFont());
    grid.Font.SetName("Changed");
    // Brings the grid's new font into the existing copy. The pointer taken earlier stays valid,
    // and the update does not count as an own font change that would clear ParentFont.
    col->UpdateParentFont();
    EXPECT_EQ(copy->GetName(), "Changed");
    EXPECT_TRUE(col->GetParentFont());
    // Takes the column off the grid's list, and since it still follows the grid's font, the copy
    // goes too.
    col->SetKeepFont(false);
    EXPECT_EQ(grid.FontKeepingCols.GetCount(), 0);
    EXPECT_EQ(col->GetFont(), nullptr);
}

TEST(GDColumns, ResetProps)
{
    FakeGridHost grid;
    TgdCol* col = grid.Col(2);
    // Moves many properties away from their defaults, and is used twice so that the full and the
    // partial reset start from the same state.
    auto dress = [&] {
        TFont font;
        font.SetSize(20);
        col->SetColor(clRed);
        col->SetFont(&font);
        col->SetHorzAlignment(htaCenter);
        col->SetHeadingColor(clBlue);
        col->SetCurrentWidth(120);
        col->SetVisible(false);
        col->SetReadOnly(true);
        col->SetMaskName("m");
        col->SetButtonType(btNormal);
        col->SetControlType(ctCheck);
        col->SetDropDownStyle(ddDropDownList);
        col->SetShrinkPicture(dopOn);
        col->SetSpinIncrement(2.5);
        col->SetSpinOptions({spoKeyEdit});
        col->SetData(7);
    };
    dress();
    EXPECT_FALSE(col->IsDefault());
    grid.Clear();
    // An empty set means reset nothing, not reset everything.
    col->ResetProps({});
    EXPECT_TRUE(grid.Log.empty());
    EXPECT_EQ(col->GetColor(), clRed);

    col->ResetProps(AllPropIds());
    EXPECT_TRUE(col->IsDefault());
    // A full reset clears the user data as well, and the hidden column counts as visible again.
    EXPECT_EQ(col->GetData(), 0);
    EXPECT_TRUE(grid.VisibleCols.GetVisibleCount() == 4);

    // A subset resets only its properties.
    dress();
    // This pair also clears the heading colour, for which no separate id is given. Width reads 64
    // although the column stays hidden, because visibility is not in the set.
    col->ResetProps({piColor, piWidth});
    EXPECT_EQ(col->GetColor(), gdNoColor);
    EXPECT_EQ(col->GetHeadingColor(), gdNoColor);
    EXPECT_EQ(col->GetWidth(), 64);
    EXPECT_EQ(col->GetHorzAlignment(), htaCenter);
    EXPECT_FALSE(col->GetVisible());
}

TEST(GDColumns, AssignCopiesSettingsButNotPositionOrUserData)
{
    FakeGridHost source, target;
    TgdCol* from = source.Col(1);
    TFont font;
    font.SetName("Own");
    from->SetHeading("Qty");
    from->SetFont(&font);
    // Sets just the current width; the source's designed width stays 64. Assign takes over the
    // current width and makes it the target's designed width too, hence 150 for both below.
    from->SetCurrentWidth(150);
    from->SetData(5);
    TgdCol* to = target.Col(3);
    to->Assign(from);
    EXPECT_EQ(to->GetHeading(), "Qty");
    EXPECT_EQ(to->GetDisplayCol(), 3);
    EXPECT_EQ(to->GetData(), 0);
    EXPECT_EQ(to->GetWidth(), 150);
    EXPECT_EQ(to->GetDesignWidth(), 150);
    ASSERT_NE(to->GetFont(), nullptr);
    // Each column must own its font: a shared object would tie later changes in one grid to the
    // other.
    EXPECT_NE(to->GetFont(), from->GetFont());
    EXPECT_EQ(to->GetFont()->GetName(), "Own");
    EXPECT_FALSE(to->GetParentFont());
    EXPECT_TRUE(target.Logged("ChangeColWidth(3,150)"));
    EXPECT_TRUE(target.Logged("DoColResizedNotify(3)"));
}

TEST(GDColumns, GridColsLookUp)
{
    FakeGridHost grid(3);
    TgdGridCols& cols = grid.GetGridCols();
    // Three data columns plus column 0 make four entries, so the valid indexes are 0 to 3.
    EXPECT_EQ(cols.GetCount(), 4);
    cols.GetCol(2)->SetFieldName("Name");
    // A text in the variant is looked up as a field name regardless of case, and an unknown name
    // gives null without an error. An integer is taken as an index.
    EXPECT_EQ(cols.GetCol(Variant(String("NAME"))), cols.GetCol(2));
    EXPECT_EQ(cols.GetCol(Variant(String("none"))), nullptr);
    EXPECT_EQ(cols.GetCol(Variant(Integer(0)))->GetDisplayCol(), 0);
    for (Integer bad : {-1, 4}) {
        try {
            cols.GetCol(bad);
            FAIL() << bad;
        } catch (const EInvalidGridOperation& e) {
            EXPECT_EQ(String(e.what()), Format("FakeGrid: Column index %d out of range", {bad}));
        }
    }
    // With RangeErrors off, the same bad index gives null instead of an exception, so callers must
    // check the result.
    grid.RangeErrors = false;
    EXPECT_EQ(cols.GetCol(4), nullptr);
    // Creation numbers ascend; moved entries leave cleared slots behind.
    EXPECT_LT(cols.GetCol(1)->GetCreationNumber(), cols.GetCol(2)->GetCreationNumber());
    // Fetched before the move, because afterwards no entry refers to this column and it could not
    // be freed.
    TgdCol* second = cols.GetCol(2);
    TgdCol* third = cols.GetCol(3);
    // Moves one entry from index 3 to index 2. Slot 3 is cleared so that the column is not listed
    // twice.
    cols.MoveEntries(3, 2, 1);
    EXPECT_EQ(cols.GetCol(2), third);
    EXPECT_EQ(cols.GetCol(3), nullptr);
    delete second;   // overwritten: the caller frees what it replaces
}

TEST(GDColumnStreams, OldAlignmentValuesSetTheHorizontalAlignment)
{
    FakeGridHost grid;
    TgdCol* col = grid.Col(1);
    TMemoryStream stream;
    {
        // The block ends the writer's life before the stream is rewound, so that everything it
        // buffered has reached the stream.
        TWriter writer(&stream);
        // Writes the legacy properties by hand, name followed by value. Each pair must be combined
        // on reading: taRightJustify with Align true becomes htaRight.
        writer.WriteStr("Alignment");
        writer.WriteIdent("taRightJustify");
        writer.WriteStr("Align");
        writer.WriteBoolean(true);
        writer.WriteStr("HeadingAlignment");
        writer.WriteIdent("taCenter");
        writer.WriteStr("HeadingAlign");
        writer.WriteBoolean(true);
        // The reading loop stops at this end marker; without it EndOfList would not become true
        // after the last property.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    while (!reader.EndOfList())
        reader.ReadProperty(col);
    EXPECT_EQ(col->GetHorzAlignment(), htaRight);
    EXPECT_EQ(col->GetHeadingHorzAlignment(), htaCenter);
    EXPECT_TRUE(grid.Logged("ColPropChanged(1)"));
    EXPECT_TRUE(grid.Logged("InvalidateCell(1,0)"));
    // They are never written back in the old form.
    EXPECT_EQ(WrittenNames(col), (std::vector<String>{"HeadingHorzAlignment", "HorzAlignment"}));
}

TEST(GDColumnStreams, OnlyValuesOtherThanTheDefaultsAreWrittenInOrder)
{
    FakeGridHost grid;
    TgdCol* col = grid.Col(2);
    EXPECT_TRUE(WrittenNames(col).empty());
    // The properties are set in a different order from the one expected below, which shows that
    // the written order is alphabetical and does not depend on the calls.
    col->SetWidth(80);
    col->SetColor(clRed);
    col->SetSpinIncrement(0.5);
    col->SetHeading("Qty");
    col->SetAllowGrayed(true);
    EXPECT_EQ(WrittenNames(col), (std::vector<String>{"AllowGrayed", "Color", "Heading",
                                                     "SpinIncrement", "Width"}));

    FakeGridHost other;
    TgdCol* copy = other.Col(1);
    gridtest::CopyThroughStream(col, copy);
    EXPECT_EQ(copy->GetWidth(), 80);
    EXPECT_EQ(copy->GetColor(), clRed);
    EXPECT_EQ(copy->GetSpinIncrement(), 0.5);
    EXPECT_EQ(copy->GetHeading(), "Qty");
    EXPECT_TRUE(copy->GetAllowGrayed());
}

namespace {
// Writes a collection as a layout does and reads it back into another one.
void CopyThroughStream(TCollection& from, TCollection& to)
{
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteCollection(&from);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    // ReadCollection starts behind this marker, so it has to be consumed first.
    reader.ReadValue();   // the collection marker
    reader.ReadCollection(&to);
}
} // namespace

TEST(GDColumnStreams, ItemsMatchColumnsByDataColOrByFieldName)
{
    FakeGridHost source(3);
    source.Col(2)->SetFieldName("Price");
    source.Col(2)->SetCurrentWidth(120);
    source.Col(3)->SetFieldName("Gone");
    source.Col(3)->SetColor(clRed);
    TgdColCollection saved(&source);
    for (Integer c : {2, 3}) {
        auto* item = static_cast<TgdColItem*>(saved.Add());
        // The data column is set before the field name, because setting the name is what triggers
        // the matching and the map entry needs the data column.
        item->SetDataCol(c);
        item->SetFieldName(source.Col(c)->GetFieldName());
    }

    // By DataCol: the values land on the same data columns.
    {
        FakeGridHost target(3);
        TgdColCollection loaded(&target);
        CopyThroughStream(saved, loaded);
        EXPECT_EQ(target.Col(2)->GetWidth(), 120);
        EXPECT_EQ(target.Col(3)->GetColor(), clRed);
        EXPECT_EQ(target.ColumnMap, nullptr);
    }
    // By FieldName: a found column is reset by the load-time ids first and mapped; an
    // unknown name reads into the scratch column and maps to 0.
    {
        // The matching column sits at another position and its name differs in case, so neither
        // the index nor an exact comparison could find it.
        FakeGridHost target(4);
        target.Col(4)->SetFieldName("price");
        target.Col(4)->SetColor(clBlue);
        target.Col(4)->SetHorzAlignment(htaCenter);
        // Just the colour is reset before loading. The saved item carries no colour, so blue gives
        // way to gdNoColor, while the centred alignment, not in the set, survives.
        target.LoadPropIds = {piColor};
        TgdColCollection loaded(&target);
        loaded.SetMatchByDataCol(false);
        CopyThroughStream(saved, loaded);
        TgdCol* price = target.Col(4);
        EXPECT_EQ(price->GetWidth(), 120);
        EXPECT_EQ(price->GetColor(), gdNoColor);
        EXPECT_EQ(price->GetHorzAlignment(), htaCenter);
        EXPECT_EQ(price->GetFieldName(), "Price");
        ASSERT_NE(target.ColumnMap, nullptr);
        // The map is indexed by saved data column minus 1. Saved column 2 is entry 1 and maps to
        // column 4; saved column 3 is entry 2 and maps to 0. Entry 0 stands for column 1, which
        // was not saved, so the count is 3.
        ASSERT_EQ(target.ColumnMap->GetCount(), 3);
        EXPECT_EQ(target.ColumnMap->GetItem(1), 4);
        EXPECT_EQ(target.ColumnMap->GetItem(2), 0);
        EXPECT_EQ(target.Count("CreateScratchGrid"), 1);
        // The red colour of the unknown column ends up in the scratch column, which keeps the
        // stream readable without touching the target's real columns.
        EXPECT_EQ(static_cast<TgdColItem*>(loaded.GetItem(1))->GetCol()->GetColor(), clRed);
        for (Integer c = 1; c <= 3; ++c)
            EXPECT_EQ(target.Col(c)->GetColor(), gdNoColor) << c;
    }
}

TEST(GDColumnStreams, StreamedDataColOutOfRangeIsRejected)
{
    for (bool rangeErrors : {true, false}) {
        FakeGridHost grid(3);
        grid.RangeErrors = rangeErrors;
        // The name exists in the grid, so a rejection can come from the data column alone and not
        // from a failed name lookup.
        grid.Col(1)->SetFieldName("A");
        TgdColCollection loaded(&grid);
        loaded.SetMatchByDataCol(false);
        // Above 1 the map grows to the data column: one beyond any grid's columns must not
        // reach it.
        for (Integer bad : {0, -3, MaxExtentCount - 1, std::numeric_limits<Integer>::max()}) {
            auto* item = static_cast<TgdColItem*>(loaded.Add());
            // The bad number is accepted here and checked when the field name is set: with
            // RangeErrors on that throws, otherwise the item is passed over. The map stays empty
            // in both cases.
            item->SetDataCol(bad);
            if (rangeErrors)
                EXPECT_THROW(item->SetFieldName("A"), EInvalidGridOperation) << bad;
            else
                item->SetFieldName("A");
        }
        EXPECT_TRUE(!grid.ColumnMap || grid.ColumnMap->GetCount() == 0);
    }
}

TEST(GDColumnStreams, TheOwnComboIsWrittenOnlyForComboButtons)
{
    using gridtest::FakeComboGrid;
    FakeGridHost grid;
    TgdCol* col = grid.Col(2);
    // Set before the combo is created, because CreateCombo hands the column's style on to the new
    // combo.
    col->SetDropDownStyle(ddDropDownList);
    TgdCombo* combo = col->CreateCombo();
    EXPECT_FALSE(col->GetParentCombo());
    EXPECT_EQ(combo->GetDropDownStyle(), ddDropDownList);
    // The last call to the combo's grid fits its drop-down to the column's width, 64 by default.
    EXPECT_EQ(static_cast<FakeComboGrid*>(combo->GetGrid())->Calls.back(), "FitDropDownColWidth(64)");
    combo->SetDropDownRows(9);

    // The own combo still exists, but with this button type it is left out of the stream;
    // switching to btCombo brings it back in.
    col->SetButtonType(btNormal);
    std::vector<String> names = WrittenNames(col);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Combo"), 0);
    col->SetButtonType(btCombo);
    names = WrittenNames(col);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Combo"), 1);

    FakeGridHost other;
    TgdCol* copy = other.Col(1);
    gridtest::CopyThroughStream(col, copy);
    // Reading the Combo property creates an own combo in a column that had none.
    ASSERT_NE(copy->GetCombo(), nullptr);
    EXPECT_EQ(copy->GetCombo()->GetDropDownRows(), 9);
    EXPECT_EQ(static_cast<FakeComboGrid*>(copy->GetCombo()->GetGrid())->Calls.back(), "ClearName");

    // Following the grid's combo again frees the own one.
    col->SetParentCombo(true);
    EXPECT_EQ(col->GetCombo(), nullptr);
    EXPECT_TRUE(grid.Logged("ComboChanged(1)"));
    // Gives the column an own combo once more, with the 9 rows of the one passed in. The log is
    // not cleared in this test, so the Logged checks cover all calls since its start.
    col->SetCombo(copy->GetCombo());
    ASSERT_NE(col->GetCombo(), nullptr);
    EXPECT_EQ(col->GetCombo()->GetDropDownRows(), 9);
    EXPECT_TRUE(grid.Logged("ComboRemoved()"));
    col->ResetProps({piCombo});
    EXPECT_EQ(col->GetCombo(), nullptr);
}
