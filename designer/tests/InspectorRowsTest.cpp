// The object inspector's rows without its window: properties and events apart, rows
// shared by several objects and written to all, the row found again after another
// selection, sub-rows opened and closed, descriptions, refused texts, string lists, and
// where the drop-down list and the hints go.
#include "designer/tools/rptInspectorRows.h"

#include "SurfaceFixture.h"
#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptStdPropEditors.h"
#include "platform/core/Stream.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDialog.h"
#include "report/rptDialogControls.h"
#include "report/rptMemoView.h"
#include "report/rptPropertyEditor.h"
#include "report/rptPropertyList.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"

using namespace plat::test;

namespace {

using Names = std::vector<String>;

class InspectorRows : public testing::Test {
protected:
    InspectorRows()
    {
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        memo1 = Memo("Memo1", 10);
        memo2 = Memo("Memo2", 30);
        shape = new TrptShapeView(band);
        shape->SetName("Shape1");
        // Coordinates show as the pixels they are stored in.
        designer.Units = unPixels;
    }
    TrptMemoView* Memo(const char* Name, Extended Left)
    {
        auto* memo = new TrptMemoView(band);
        memo->SetName(Name);
        memo->SetBounds(Left, 5, 80, 20);
        return memo;
    }
    void Inspect(std::initializer_list<TrptComponent*> Objects)
    {
        selection.Clear();
        for (TrptComponent* c : Objects) selection.Add(c);
        rows.Inspect(&selection);
    }
    Names RowNames() const
    {
        Names names;
        for (Integer i = 0; i < rows.Count(); ++i) names.push_back(rows.Name(i));
        return names;
    }
    Integer RowOf(const String& Name) const
    {
        for (Integer i = 0; i < rows.Count(); ++i)
            if (rows.Name(i) == Name) return i;
        return -1;
    }

    PlatformScope platform;
    TrptReport report{nullptr};
    TrptReportPage* page;
    TrptMasterData* band;
    TrptMemoView* memo1;
    TrptMemoView* memo2;
    TrptShapeView* shape;
    TtestDesignerWindow designer{&report};
    TList selection;
    TrptInspectorRows rows{&designer};
};

TEST(InspectorEvents, TypeNamesOfScriptEvents)
{
    const std::pair<const char*, bool> cases[] = {
        {"TrptNotifyEvent", true},       {"TrptPreviewClickEvent", true}, {"TrptEvent", true},
        {"TNotifyEvent", false},         {"trptNotifyEvent", false},      {"TrptEventNotifyEvent", false},
        {"TrptEvents", false},           {"String", false},
    };
    for (auto [name, event] : cases)
        EXPECT_EQ(IsEventTypeName(name), event) << name;
}

TEST_F(InspectorRows, NothingInspectedNoRows)
{
    Inspect({});
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.GetPropertyList(), nullptr);
    EXPECT_EQ(rows.GetEventList(), nullptr);
    rows.Select(3);
    EXPECT_EQ(rows.GetItemIndex(), -1);
    rows.SetTab(1);
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(InspectorRows, EventsHaveATabOfTheirOwn)
{
    Inspect({memo1});
    const Names properties = RowNames();
    EXPECT_NE(RowOf("Name"), -1);
    EXPECT_EQ(std::count_if(properties.begin(), properties.end(), [](const String& n) { return n.rfind("On", 0) == 0; }),
              0);
    rows.Select(2);
    rows.SetTab(1);
    EXPECT_EQ(rows.GetItemIndex(), -1);
    EXPECT_EQ(RowNames(), (Names{"OnAfterData", "OnAfterPrint", "OnBeforePrint", "OnPreviewClick", "OnPreviewDblClick"}));
    rows.SetTab(0);
    EXPECT_EQ(RowNames(), properties);
}

TEST_F(InspectorRows, TwoObjectsShareTheirRowsShowTheFirstAndTakeTheTextBoth)
{
    Inspect({memo2, memo1});
    const Integer left = RowOf("Left");
    ASSERT_NE(left, -1);
    EXPECT_EQ(rows.Value(left), "30");
    EXPECT_EQ(rows.Commit(left, "50"), std::nullopt);
    EXPECT_EQ(memo1->GetLeft(), 50);
    EXPECT_EQ(memo2->GetLeft(), 50);
}

TEST_F(InspectorRows, RefusedTextsChangeNothing)
{
    Inspect({memo1});
    // A text that is no value of the row is reported in the designer's own words, as the
    // texts its editors refuse: a typed number with the reason, any other value as invalid.
    const struct {
        const char* row;
        const char* text;
        String error;
    } cases[] = {{"Left", "abc", "Left: \"abc\" 不是有效的数字"},
                 {"Width", "1,5x", "Width: \"1,5x\" 不是有效的数字"},
                 {"Tag", "2,500", "Tag: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字"},
                 {"ShiftMode", "smNever", GetResources()->Get("prInvProp")},
                 {"Visible", "Maybe", GetResources()->Get("prInvProp")}};
    for (const auto& c : cases) {
        const Integer at = RowOf(c.row);
        const String before = rows.Value(at);
        const std::optional<String> error = rows.Commit(at, c.text);
        ASSERT_TRUE(error) << c.row;
        EXPECT_EQ(*error, c.error) << c.row;
        EXPECT_EQ(rows.Value(at), before) << c.row;
    }
}

// A font size no page shows (the text vanished and the saved template held another
// height) and a name no object can have are refused in the designer's language, the value
// kept; what is taken is what the saved template holds.
TEST_F(InspectorRows, FontSizesAndNamesTheDesignerCannotKeepAreRefused)
{
    const struct {
        const char* row;
        const char* text;
        const char* told;   // none: taken
    } cases[] = {
        {"Size", "2147483647", "Size: \"2147483647\" 必须在 1 到 1638 之间"},
        {"Size", "0", "Size: \"0\" 必须在 1 到 1638 之间"},
        {"Size", "10,5", "Size: \"10,5\" 不是整数"},
        {"Size", "14", nullptr},
        {"Name", "", "名称不能为空"},
        {"Name", "Memo 1", "\"Memo 1\" 不是有效的对象名称"},
        {"Name", "Memo9", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.row) + " '" + c.text + "'");
        Inspect({memo1});
        rows.ToggleExpanded(RowOf("Font"));
        // The font's rows are one level down; the object's own name is a row of its own.
        const Integer depth = String(c.row) == "Name" ? 0 : 1;
        Integer at = -1;
        for (Integer i = 0; i < rows.Count() && at < 0; ++i)
            if (rows.Name(i) == c.row && rows.Rows()[size_t(i)].Depth == depth) at = i;
        ASSERT_NE(at, -1);
        const String before = rows.Value(at);
        const std::optional<String> error = rows.Commit(at, c.text);
        if (!c.told) {
            EXPECT_EQ(error, std::nullopt);
            continue;
        }
        EXPECT_EQ(error.value_or("(taken)"), c.told);
        EXPECT_EQ(rows.Value(at), before);
    }
    TStringStream saved;
    report.SaveToStream(&saved);
    saved.SetPosition(0);
    TrptReport again(nullptr);
    again.LoadFromStream(&saved);
    auto* back = dynamic_cast<TrptMemoView*>(again.FindObject("Memo9"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFont()->GetSize(), 14);
    EXPECT_EQ(again.GetErrorLog()->Count(), 0) << again.GetErrorLog()->GetText();
}

TEST_F(InspectorRows, TheLastPropertyIsFoundAgainAfterAnotherSelection)
{
    Inspect({memo1});
    rows.Select(RowOf("Font"));
    EXPECT_EQ(rows.GetLastPropertyName(), "Font");
    Inspect({band});
    EXPECT_EQ(rows.GetItemIndex(), -1);
    EXPECT_EQ(rows.Name(rows.LastPropertyRow()), "Font");
    // Without the property: the first row, and the name is kept.
    Inspect({shape});
    EXPECT_EQ(RowOf("Font"), -1);
    EXPECT_EQ(rows.LastPropertyRow(), 0);
    rows.Select(0, false);
    EXPECT_EQ(rows.GetLastPropertyName(), "Font");
    Inspect({memo2});
    EXPECT_EQ(rows.Name(rows.LastPropertyRow()), "Font");
    Inspect({});
    EXPECT_EQ(rows.LastPropertyRow(), -1);
}

TEST_F(InspectorRows, SubRowsOpenBelowTheirRowAndTheSelectionStaysOnItsRow)
{
    Inspect({memo1});
    const Integer font = RowOf("Font");
    const Integer count = rows.Count();
    rows.Select(RowOf("Left"));
    ASSERT_TRUE(rows.HasSubRows(font));
    EXPECT_FALSE(rows.HasSubRows(RowOf("Left")));
    rows.ToggleExpanded(font);
    const Integer fontRows = rows.GetCurrentList()->GetItem(font)->SubList->GetCount();
    EXPECT_EQ(rows.Count(), count + fontRows);
    EXPECT_EQ(rows.Rows()[size_t(font + 1)].Depth, 1);
    EXPECT_EQ(rows.Rows()[size_t(font)].Depth, 0);
    EXPECT_EQ(rows.Name(rows.GetItemIndex()), "Left");
    // A sub-row of an object opens further.
    const Integer frame = RowOf("Frame");
    rows.ToggleExpanded(frame);
    EXPECT_GT(rows.Count(), count + fontRows);
    rows.ToggleExpanded(font);
    rows.ToggleExpanded(RowOf("Frame"));
    EXPECT_EQ(rows.Count(), count);
    // A row without sub-rows does not open.
    rows.ToggleExpanded(RowOf("Left"));
    EXPECT_EQ(rows.Count(), count);
}

TEST_F(InspectorRows, DescriptionsByNameAndClass)
{
    Inspect({memo1});
    rows.ToggleExpanded(RowOf("Font"));
    rows.ToggleExpanded(RowOf("Restrictions"));
    const Integer member = RowOf("Restrictions") + 1;
    Integer fontColor = -1;
    for (Integer i = RowOf("Font") + 1; i < rows.Count() && rows.Rows()[size_t(i)].Depth == 1; ++i)
        if (rows.Name(i) == "Color") fontColor = i;
    ASSERT_NE(fontColor, -1);
    EXPECT_EQ(rows.DescriptionKey(RowOf("Left")), "propLeft");
    // The memo's own colour has no text of its class; the font's colour has.
    EXPECT_EQ(rows.DescriptionKey(RowOf("Color")), "propColor");
    EXPECT_EQ(rows.DescriptionKey(fontColor), "propColor.TFont");
    EXPECT_EQ(GetResources()->Get("propColor.TFont"), "文本的颜色。");
    // A member of a set has no object and no description.
    EXPECT_EQ(rows.DescriptionKey(member), "");
}

TEST(InspectorDropDown, PlacedUnderTheValue)
{
    struct Case {
        const char* what;
        Integer count, widest, extra;
        TPoint anchor;
        TRect bounds;
        Integer shown;
    };
    // Items 16 high, a value column 100 wide, scroll bars 17 wide, a screen 768 high.
    const Case cases[] = {
        {"narrow: the column's width from 3 left of the editor", 3, 40, 0, {200, 100}, Bounds(197, 100, 101, 50), 3},
        {"8 values: 8 rows, no scroll bar", 8, 40, 0, {200, 100}, Bounds(197, 100, 101, 130), 8},
        {"9 values: 8 rows and the scroll bar", 9, 40, 0, {200, 100}, Bounds(197, 100, 101, 130), 8},
        {"wide: ends at the column's right edge", 3, 150, 0, {200, 100}, Bounds(140, 100, 158, 50), 3},
        {"owner-drawn lists are wider", 3, 80, 18, {200, 100}, Bounds(192, 100, 106, 50), 3},
        {"never left of the screen", 3, 300, 0, {10, 100}, Bounds(0, 100, 308, 50), 3},
        {"moved up to end at the screen's bottom", 9, 40, 0, {200, 700}, Bounds(197, 638, 101, 130), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TrptDropDownPlace place = DropDownPlace(c.count, 16, c.widest, c.extra, c.anchor, 100, 17, 768);
        EXPECT_EQ(place.Bounds, c.bounds);
        EXPECT_EQ(place.ShownRows, c.shown);
    }
    // With the scroll bar the list is 17 wider than it would be.
    EXPECT_EQ(DropDownPlace(9, 16, 150, 0, {200, 100}, 100, 17, 768).Bounds.Width(),
              DropDownPlace(8, 16, 150, 0, {200, 100}, 100, 17, 768).Bounds.Width() + 17);
}

TEST_F(InspectorRows, HintsForTextsThatMayNotFit)
{
    Inspect({memo1});
    rows.ToggleExpanded(RowOf("Font"));
    const Integer left = RowOf("Left"), fontName = RowOf("Font") + 1;
    rows.Select(left);
    struct Case {
        Integer row, x;
        std::optional<String> text;
        Integer hintLeft, available;
    };
    const Case cases[] = {
        {fontName, 12, std::nullopt, 0, 0},                    // the expansion box
        {fontName, 40, rows.Name(fontName), 24, 76},           // a sub-row's name
        {RowOf("Top"), 97, rows.Value(RowOf("Top")), 101, 100}, // right of splitter - 4
        {left, 150, std::nullopt, 0, 0},                       // never the selected value
        {left, 30, String("Left"), 12, 88},
        {rows.Count(), 30, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<TrptCellHint> hint = CellHintAt(rows, c.row, c.x, 100, 200);
        ASSERT_EQ(hint.has_value(), c.text.has_value()) << c.row << "," << c.x;
        if (!hint) continue;
        EXPECT_EQ(hint->Text, *c.text);
        EXPECT_EQ(hint->Left, c.hintLeft);
        EXPECT_EQ(hint->Available, c.available);
    }
}

// The string lists of the dialog controls (a list box's and a combo box's items, a memo
// box's lines) have rows whose button opens the lines dialog; OK puts its lines in.
TEST(InspectorStringLists, ListsHaveRowsEditedInTheLinesDialog)
{
    PlatformScope platform;
    TrptReport report{nullptr};
    auto* dialog = new TrptDialogPage(&report);
    dialog->SetName("Ask");
    auto* list = new TrptListBoxControl(dialog);
    list->SetName("List");
    auto* combo = new TrptComboBoxControl(dialog);
    combo->SetName("Combo");
    auto* memo = new TrptMemoControl(dialog);
    memo->SetName("Box");
    TtestDesignerWindow designer{&report};
    const struct {
        TrptComponent* Object;
        const char* Row;
        TStrings* Lines;
    } cases[] = {
        {list, "Items", list->ListBox()->GetItems()},
        {combo, "Items", combo->ComboBox()->GetItems()},
        {memo, "Lines", memo->Memo()->GetLines()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Object->GetName());
        TList selection;
        selection.Add(c.Object);
        TrptInspectorRows rows{&designer};
        rows.Inspect(&selection);
        Integer row = -1;
        for (Integer i = 0; i < rows.Count(); ++i)
            if (rows.Name(i) == c.Row) row = i;
        ASSERT_NE(row, -1);
        rows.Select(row);
        TrptPropertyEditor* editor = rows.SelectedItem()->Editor;
        EXPECT_NE(dynamic_cast<TrptStringsProperty*>(editor), nullptr);
        EXPECT_TRUE(editor->GetAttributes().Contains(AttrDialog));
        const Integer before = c.Lines->Count();
        for (const TModalResult result : {mrCancel, mrOk}) {
            AnswerNextDialog([result](TCustomForm* form) {
                auto* lines = dynamic_cast<TrptStringsEditorForm*>(form);
                ASSERT_NE(lines, nullptr);
                lines->Memo->GetLines()->SetText("现金\r\n刷卡\r\n");
                lines->SetModalResult(result);
            });
            EXPECT_EQ(editor->Edit(), result == mrOk);
            EXPECT_EQ(c.Lines->Count(), result == mrOk ? 2 : before);
        }
        EXPECT_EQ(c.Lines->Get(1), "刷卡");
    }
}

} // namespace
