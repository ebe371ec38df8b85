// The grid object: a new grid's settings, the stream values of the enumerations, the
// error messages and checks, the start-up resources, scaling, the grid's own timers and
// the messages it answers itself.
#include "GridControlTestSupport.h"

#include "grid/base/GDColumns.h"
#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDefLinks.h"
#include "grid/base/GDDropDown.h"
#include "grid/base/GDMemCanvas.h"
#include "grid/base/GDRows.h"

#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"

#include <gtest/gtest.h>

using namespace gctest;

namespace {

// Walks the ordinals upward from 0 and collects names until one no longer resolves, so the result
// holds the type's values in ordinal order and no count has to be kept here.
template <class E>
std::vector<String> EnumNames()
{
    PTypeInfo info = TypeInfoOf<E>();
    std::vector<String> names;
    for (Integer i = 0;; ++i) {
        String name = GetEnumName(info, i);
        // The loop has no upper bound of its own, so this is what ends it. Mapping the name back
        // to its ordinal also stops the walk when the lookup returns some text for an ordinal past
        // the last value.
        if (name.empty() || GetEnumValue(info, name) != i)
            break;
        names.push_back(name);
    }
    return names;
}

// A setting as text; colours by their names.
String Prop(TObject* obj, const char* name)
{
    // A colour is stored as an ordinal and would come out of VarToStr as a bare number;
    // ColorToString gives the constant's name, which is what the table in the first test holds.
    if (PropType(obj, name) == plat::ColorTypeInfo())
        return ColorToString(TColor(GetOrdProp(obj, name)));
    return VarToStr(GetPropValue(obj, name));
}

} // namespace

// Compares the settings as text, then the same state through the getters, so a default that
// changes in one place but not in the other shows up here.
TEST(GDGridObject, ANewGridHasTheDocumentedSettings)
{
    // Declared before the grid so that it is destroyed after it; the grid lives entirely inside
    // the platform's scope.
    plat::test::PlatformScope platform;
    // The grid has no owner, so the unique_ptr is what frees it. It has no form or parent either,
    // so the values read below are those it was constructed with.
    std::unique_ptr<TgdGrid> grid(new TgdGrid(nullptr));
    // Each pair is a property name and the text Prop must return for it: enumerations by value
    // name, booleans as True or False, numbers in decimal. The name is also streamed into the
    // failure message, so a wrong default identifies itself.
    const std::pair<const char*, const char*> table[] = {
        {"AlwaysDetectButton", "False"}, {"AlwaysShowEditor", "True"}, {"AlwaysShowFocus", "False"},
        {"AlwaysShowScrollBar", "ssNone"}, {"AutoScale", "False"}, {"ButtonEdgeWidth", "2"},
        {"CellSelectMode", "cmRange"}, {"CenterPicture", "True"}, {"CheckBoxStyle", "stCheck"},
        {"CheckBoxValues", ""}, {"CheckMouseFocus", "True"}, {"ColMoving", "True"}, {"Cols", "4"},
        {"ColSelectMode", "csMulti"}, {"DefaultButtonHeight", "9"}, {"DefaultButtonWidth", "11"},
        {"DefaultColWidth", "64"}, {"DefaultRowHeight", "14"}, {"DrawOverlap", "doDrawColOnTop"},
        {"EditColor", "clNone"}, {"EditFontColor", "clNone"}, {"ExportDelimiter", ","}, {"FixedColCount", "0"},
        {"FixedLineColor", "clBlack"}, {"FixedRowCount", "0"}, {"FlatButtons", "True"}, {"FocusBorder", "fbDot"},
        {"FocusBorderColor", "clNone"}, {"FocusColor", "clNone"}, {"FocusFontColor", "clNone"},
        {"GridLines", "glBoth"}, {"GridMode", "gmEdit"}, {"Heading3D", "True"}, {"HeadingButton", "hbNone"},
        {"HeadingColor", "clBtnFace"}, {"HeadingHeight", "15"}, {"HeadingHorzAlignment", "htaDefault"},
        {"HeadingOn", "True"}, {"HeadingParentFont", "True"}, {"HeadingVertAlignment", "vtaDefault"},
        {"HeadingWordWrap", "wwDefault"}, {"HorzAlignment", "htaDefault"}, {"InactiveButtonState", "ibsBackGround"},
        {"Is3D", "False"}, {"KeepAspectRatio", "False"}, {"LineColor", "clSilver"}, {"PrintCols", "0"},
        {"PrintLinesPerPage", "40"}, {"PrintOrientation", "pmLandscape"}, {"PrintTitle", ""},
        {"PrintTotals", "True"}, {"PrintWithGridFormats", "True"}, {"ProvideGridMenu", "False"},
        {"ReadOnlyButton", "True"}, {"ResizeCols", "rcSingle"}, {"ResizeColsInGrid", "False"},
        {"ResizeRows", "rrAll"}, {"ResizeRowsInGrid", "False"}, {"RowBarAlignment", "vtaDefault"},
        {"RowBarIndicator", "True"}, {"RowBarOn", "True"}, {"RowBarWidth", "14"}, {"RowChangedIndicator", "riOn"},
        {"RowMoving", "True"}, {"Rows", "4"}, {"RowSelectMode", "rsMulti"}, {"ScrollBars", "ssBoth"},
        {"ScrollSpeed", "spVariable"}, {"SelectedAreaCursor", "0"}, {"SelectFixed", "True"},
        {"SelectionColor", "clHighlight"}, {"SelectionFontColor", "clHighlightText"},
        {"SelectionType", "sltDefault"}, {"ShrinkPicture", "True"}, {"SkipReadOnly", "True"},
        {"SpinButtonHeight", "9"}, {"SpinButtonWidth", "11"}, {"SpinRepeatDelay", "80"},
        {"SpinStartDelay", "500"}, {"StoreData", "False"}, {"StretchPicture", "True"}, {"TabRowWrap", "True"},
        {"ThumbTracking", "False"}, {"TransparentColor", "clNone"}, {"Version", "2.20.24"},
        {"VertAlignment", "vtaDefault"}, {"WantTabs", "True"}, {"WordWrap", "wwDefault"},
        {"Color", "clWindow"}, {"BorderStyle", "bsSingle"}, {"ParentColor", "False"}};
    for (const auto& [name, expected] : table)
        EXPECT_EQ(Prop(grid.get(), name), expected) << name;
    // Every setting with a declared default is at it, so a new grid streams none of them.
    for (PPropInfo prop : GetPropList(TgdBaseGrid::StaticClass())) {
        // Inherited properties are left out, because only those whose Owner is TgdBaseGrid declare
        // their default there. Properties without a declared default have nothing to be compared
        // with.
        if (prop->Owner == TgdBaseGrid::StaticClass() && prop->HasDefault) {
            EXPECT_TRUE(IsDefaultPropValue(grid.get(), prop)) << prop->Name;
        }
    }
    EXPECT_EQ(grid->GetDateTimeDef(), nullptr);
    EXPECT_EQ(grid->GetImageList(), nullptr);
    EXPECT_EQ(grid->GetMaskDefs(), nullptr);
    // HeadingParentFont is True in the table, so the heading takes the grid's own font.
    EXPECT_EQ(grid->GetHeadingFont()->GetName(), grid->GetFont()->GetName());

    // These counts are in display terms and include the row bar and the heading: 4 data columns
    // plus the bar make 5, and 4 data rows plus the heading make 5.
    EXPECT_EQ(grid->GetColCount(), 5);
    EXPECT_EQ(grid->GetRowCount(), 5);
    EXPECT_EQ(grid->GetCurrentDisplayCol(), 1);
    EXPECT_EQ(grid->GetCurrentDisplayRow(), 1);
    // The current cell starts at 1, 1 in data terms as well as in display terms, since index 0
    // belongs to the row bar and the heading.
    EXPECT_EQ(grid->GetCurrentDataCol(), 1);
    EXPECT_EQ(grid->GetCurrentDataRow(), 1);
    // FixedColCount and FixedRowCount are 0 in the table, yet one column and one row are fixed:
    // the row bar and the heading count here.
    EXPECT_EQ(grid->GetFixedCols(), 1);
    EXPECT_EQ(grid->GetFixedRows(), 1);
    EXPECT_EQ(grid->GetDropDownRowHeight(), 14);
    // Display column 0 is the row bar and display row 0 the heading, so these are RowBarWidth 14
    // and HeadingHeight 15 read by another way.
    EXPECT_EQ(grid->GetColWidths(0), 14);
    EXPECT_EQ(grid->GetRowHeights(0), 15);
    // Version can be written through its property without an exception, but the value is dropped,
    // so the grid goes on reporting its own.
    SetPropValue(grid.get(), "Version", Variant("9.9"));
    EXPECT_EQ(grid->GetVersion(), "2.20.24");
}

// A value's position in the list is its ordinal, so htaDefault must stay 3 and csMulti 1. The
// whole vector is compared: a rename, a swap, or a value inserted or appended fails the line of
// its type.
TEST(GDGridObject, EnumerationsKeepTheirStreamValues)
{
    using Names = std::vector<String>;
    EXPECT_EQ(EnumNames<TgdHorzAlignment>(), (Names{"htaLeft", "htaRight", "htaCenter", "htaDefault"}));
    EXPECT_EQ(EnumNames<TgdVertAlignment>(), (Names{"vtaTop", "vtaBottom", "vtaCenter", "vtaDefault"}));
    EXPECT_EQ(EnumNames<TgdGridMode>(), (Names{"gmListBox", "gmEdit", "gmEditInsert", "gmBrowse"}));
    EXPECT_EQ(EnumNames<TgdColSelectMode>(), (Names{"csNone", "csMulti"}));
    EXPECT_EQ(EnumNames<TgdRowSelectMode>(), (Names{"rsNone", "rsSingle", "rsMulti"}));
    EXPECT_EQ(EnumNames<TgdCellSelectMode>(), (Names{"cmNone", "cmRange"}));
    EXPECT_EQ(EnumNames<TgdResizeRows>(), (Names{"rrNone", "rrSingle", "rrAll"}));
    EXPECT_EQ(EnumNames<TgdResizeCols>(), (Names{"rcNone", "rcSingle", "rcAll"}));
    EXPECT_EQ(EnumNames<TgdGridLines>(), (Names{"glNone", "glVertLines", "glHorzLines", "glBoth"}));
    EXPECT_EQ(EnumNames<TgdDrawOverlap>(), (Names{"doDrawColOnTop", "doDrawRowOnTop"}));
    EXPECT_EQ(EnumNames<TgdControlType>(), (Names{"ctNone", "ctText", "ctCheck", "ctPicture", "ctDefault"}));
    EXPECT_EQ(EnumNames<TgdCheckBoxStyle>(), (Names{"stFlat", "stCheck", "stCross"}));
    EXPECT_EQ(EnumNames<TgdScrollSpeed>(), (Names{"spHigh", "spLow", "spVariable"}));
    EXPECT_EQ(EnumNames<TgdPropKind>(), (Names{"pkGrid", "pkCols", "pkRows", "pkCells"}));
    EXPECT_EQ(EnumNames<TgdSpinOption>(), (Names{"spoAutoRepeat", "spoAutoIncrement", "spoKeyEdit"}));
    EXPECT_EQ(EnumNames<TgdButtonType>(), (Names{"btCombo", "btNormal", "btNone", "btDefault", "btVertSpin",
                                                 "btHorzSpin", "btDateTimeDropDown", "btDateTimePopup"}));
    EXPECT_EQ(EnumNames<TgdInactiveButtonState>(), (Names{"ibsBackGround", "ibsPicture", "ibsNone"}));
    EXPECT_EQ(EnumNames<TgdDropDownStyle>(), (Names{"ddDropDown", "ddDropDownList"}));
    // TgdControlType uses the ct prefix too. EnumNames passes the type info of one type at a time,
    // so equal prefixes in different enumerations do not mix.
    EXPECT_EQ(EnumNames<TgdComboCompareType>(), (Names{"ctCaseSensitive", "ctCaseInsensitive", "ctOwn"}));
    EXPECT_EQ(EnumNames<TgdComboAutoSearchType>(), (Names{"asNone", "asTop", "asBottom", "asCenter"}));
    EXPECT_EQ(EnumNames<TgdHeadingButton>(), (Names{"hbCell", "hbButton", "hbNone"}));
    EXPECT_EQ(EnumNames<TgdColHeadingButton>(), (Names{"cbCell", "cbButton", "cbGrid", "cbNone"}));
    EXPECT_EQ(EnumNames<TgdSortPicture>(), (Names{"spUp", "spDown", "spBullet", "spNone"}));
    EXPECT_EQ(EnumNames<TgdWordWrap>(), (Names{"wwOn", "wwOff", "wwDefault"}));
    EXPECT_EQ(EnumNames<TgdReadOnly>(), (Names{"roOn", "roOff", "roDefault"}));
    EXPECT_EQ(EnumNames<TgdDrawOption>(), (Names{"dopOn", "dopOff", "dopDefault"}));
    EXPECT_EQ(EnumNames<TgdFocusBorder>(), (Names{"fbNone", "fbDot", "fbSingle", "fbDouble", "fbDash"}));
    EXPECT_EQ(EnumNames<TgdSelectionType>(), (Names{"sltDefault", "sltInvert", "sltColor"}));
    EXPECT_EQ(EnumNames<TgdRowChangedIndicator>(), (Names{"riOn", "riOff", "riAutoReset"}));
    EXPECT_EQ(EnumNames<TgdConvertCase>(), (Names{"afcOnEdit", "afcOnExit", "afcNone"}));
    EXPECT_EQ(EnumNames<TgdPrintMode>(), (Names{"pmPortrait", "pmLandscape"}));
    // A scroll style type rather than one with the grid's Tgd prefix, but the ScrollBars and
    // AlwaysShowScrollBar settings are stored in its terms, so its order matters to the grid as
    // well.
    EXPECT_EQ(EnumNames<TScrollStyle>(), (Names{"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}));
}

TEST(GDGridObject, ErrorsNameTheGrid)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    // Row 0 is refused because data rows count from the 1 passed last. Of the 4 columns, index 4
    // is the last that passes and 6 is past the end.
    EXPECT_EQ(ErrorOf([&] { grid->CheckIndexRange(ikRow, 0, grid->GetRows(), 1); }),
              "Grid1: Row index 0 out of range");
    EXPECT_EQ(ErrorOf([&] { grid->CheckIndexRange(ikCol, 6, grid->GetCols(), 1); }),
              "Grid1: Column index 6 out of range");
    TgdCombo* combo = grid->GetGridCombo();
    // The combo hands its grid out as another type, so the cast checks that it really is a base
    // grid. The assertion must stand before the uses of dropDown below.
    auto* dropDown = dynamic_cast<TgdBaseGrid*>(combo->GetGrid());
    ASSERT_NE(dropDown, nullptr);
    EXPECT_TRUE(dropDown->IsComboGrid());
    // The drop-down grid is reported under its parent's name with .Combo added, so a message from
    // it can be traced to the grid it belongs to.
    EXPECT_EQ(ErrorOf([&] { dropDown->CheckIndexRange(ikRow, 0, dropDown->GetRows(), 1); }),
              "Grid1.Combo: Row index 0 out of range");

    // With range errors off the same check answers through its return value instead of raising, so
    // callers then have to look at the result.
    grid->SetRangeErrors(false);
    EXPECT_FALSE(grid->CheckIndexRange(ikRow, 0, grid->GetRows(), 1));
    EXPECT_FALSE(grid->CheckIndexRange(ikCol, 6, grid->GetCols(), 1));
    EXPECT_TRUE(grid->CheckIndexRange(ikCol, 4, grid->GetCols(), 1));
    // Switched back on so that the value checks below run with errors raised, as at the start of
    // the test.
    grid->SetRangeErrors(true);

    // Values against control types at run time.
    struct Case {
        TgdControlType type;
        Variant value;
        // A null pointer stands for an accepted value; the loop turns it into "(no error)", the
        // text ErrorOf returns when nothing is raised.
        const char* error;
    };
    // Text takes narrow and wide strings but no number. A check box takes null, an integer or a
    // string but not 1.5. A picture takes an integer or a narrow string, while the same name as a
    // wide string is refused. ctNone lets through even the 1.5 that a check box refuses.
    const Case cases[] = {
        {ctText, Variant("a"), nullptr},
        {ctText, Variant(u"wide"), nullptr},
        {ctText, Variant(Integer(5)), "Grid1: Invalid cell value. A text column requires a value of type string"},
        {ctCheck, Null(), nullptr},
        {ctCheck, Variant(Integer(1)), nullptr},
        {ctCheck, Variant("Y"), nullptr},
        {ctCheck, Variant(1.5),
         "Grid1: Invalid cell value. A checkbox column requires a value of type TCheckBoxState or string"},
        {ctPicture, Variant(Integer(7)), nullptr},
        {ctPicture, Variant("Logo"), nullptr},
        {ctPicture, Variant(u"Logo"),
         "Grid1: Invalid cell value. A picture column requires a value of type TBitmap or string"},
        {ctNone, Variant(1.5), nullptr},
    };
    for (const Case& c : cases) {
        // When a value is refused the exception leaves the lambda before EXPECT_TRUE has a result,
        // so the inner check covers accepted values only and the text comparison covers both.
        std::string got = ErrorOf([&] { EXPECT_TRUE(grid->CheckCellValueType(c.type, c.value)); });
        EXPECT_EQ(got, c.error ? c.error : "(no error)") << VarToStr(c.value);
    }
    // A grid assigned from one being designed checks nothing.
    grid->SetAssignedFromDesign(true);
    EXPECT_TRUE(grid->InDesignMode());
    // The flag was set on the outer grid alone; its drop-down must report design mode along with
    // it.
    EXPECT_TRUE(dropDown->InDesignMode());
    // The same integer in a text column was refused by the loop above, so passing here shows that
    // design mode turns the check off.
    EXPECT_TRUE(grid->CheckCellValueType(ctText, Variant(Integer(5))));
    grid->SetAssignedFromDesign(false);

    // A grid class without a combo factory.
    class TPlainBase : public TgdCustomGrid {
    public:
        using TgdCustomGrid::TgdCustomGrid;
        // The qualified calls go straight to TgdBaseGrid and skip what TgdCustomGrid does, which
        // brings out the base class's own answer. Both overrides are public so that the test can
        // call them directly.
        TgdCombo* CreateCombo() override { return TgdBaseGrid::CreateCombo(); }
        TgdComboDropDown* CreateComboGrid() override { return TgdBaseGrid::CreateComboGrid(); }
    };
    // The form is the grid's owner while the unique_ptr frees it. Locals are destroyed in reverse
    // order, so the grid goes first, while the form still exists.
    std::unique_ptr<TPlainBase> plain(new TPlainBase(f.form));
    // The name becomes the prefix of the messages expected below.
    plain->SetName("Plain");
    EXPECT_EQ(ErrorOf([&] { plain->CreateCombo(); }),
              "Plain: Cannot create combo box. Method CreateCombo has not been not implemented in derived class");
    EXPECT_EQ(ErrorOf([&] { plain->CreateComboGrid(); }),
              "Plain: Cannot create combo box. Method CreateComboGrid has not been not implemented in derived class");
}

TEST(GDGridObject, StartUpLoadsTheGlyphsCursorsAndCanvases)
{
    plat::test::PlatformScope platform;
    // Every name in the start-up list must have a glyph; the assertion stops the test before a
    // null one is used for its width.
    for (const String& name : GridBitmapNames()) {
        TBitmap* glyph = GridGlyph(name.c_str());
        ASSERT_NE(glyph, nullptr) << name;
        EXPECT_GT(glyph->GetWidth(), 0) << name;
    }
    EXPECT_NE(CheckerBitmap(), nullptr);
    // The pattern alternates by pixel: of the points probed, those with an even x + y are black,
    // (0, 0) and (7, 7), and those with an odd one are white, (1, 0) and (3, 4).
    EXPECT_EQ(CheckerBitmap()->GetCanvas()->GetPixels(0, 0), clBlack);
    EXPECT_EQ(ColorToRGB(CheckerBitmap()->GetCanvas()->GetPixels(1, 0)), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(CheckerBitmap()->GetCanvas()->GetPixels(3, 4)), 0xFFFFFFu);
    EXPECT_EQ(CheckerBitmap()->GetCanvas()->GetPixels(7, 7), clBlack);

    // A missing resource stops the start-up with its name and leaves nothing loaded.
    std::vector<String> bitmaps = GridBitmapNames();
    // Placed fourth, so real glyphs come before it in the list and the failure happens with part
    // of the list already behind it.
    bitmaps.insert(bitmaps.begin() + 3, "GDNOSUCHGLYPH");
    // A plain try is used because the message is examined too; ADD_FAILURE covers the path on
    // which nothing is raised.
    try {
        LoadGridResources(bitmaps, GridCursorNames());
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_NE(std::string(e.Message()).find("GDNOSUCHGLYPH"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(GridGlyph("GDDOTARROWRIGHT"), nullptr);
    // The checker bitmap was there before the failed call, so a failure also clears what an
    // earlier, complete load had put in place.
    EXPECT_EQ(CheckerBitmap(), nullptr);
    std::vector<String> cursors = GridCursorNames();
    // This time the bitmap list is complete and a cursor fails; the glyphs must not stay behind on
    // their own.
    cursors.push_back("GDNOSUCHCURSOR");
    EXPECT_THROW(LoadGridResources(GridBitmapNames(), cursors), EResNotFound);
    EXPECT_EQ(GridGlyph("GDSPINUP"), nullptr);
    // A full load has to work after the two failures, so a failed one may leave nothing that
    // blocks the next attempt.
    LoadGridResources(GridBitmapNames(), GridCursorNames());
    EXPECT_NE(GridGlyph("GDSPINRIGHT"), nullptr);
    // The cursors by their ids, the two off-screen canvases.
    for (TCursor id : {crGdArrowRev, crGdHorArrowRight, crGdVertArrowDown})
        EXPECT_NE(Screen->GetCursors(id), Screen->GetCursors(crDefault)) << id;
    // No grid has painted in this test, so nobody has taken the paint canvas yet. The line after
    // it compares addresses: painting and editors each need a canvas of their own.
    EXPECT_EQ(PaintMemoryCanvas().GetUserCount(), 0);
    EXPECT_NE(&PaintMemoryCanvas(), &EditorsMemoryCanvas());
}

TEST(GDGridObject, ScalingFollowsAutoScale)
{
    struct Case {
        bool autoScale;
        Integer M, D;
        // The expected sizes after scaling; width2 belongs to column 2, which has its own width of
        // 50 instead of the default.
        Integer colWidth, width2, heading, rowBar, dropDownRow;
    };
    // With AutoScale off a factor of 2/1 changes nothing, and with it on 3/3 changes nothing
    // either. At 2/1 every size doubles: 64 to 128, 50 to 100, 15 to 30 and 14 to 28.
    const Case cases[] = {
        {false, 2, 1, 64, 50, 15, 14, 14},
        {true, 3, 3, 64, 50, 15, 14, 14},
        {true, 2, 1, 128, 100, 30, 28, 28},
    };
    for (const Case& c : cases) {
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->GetCol(Variant(Integer(2)))->SetWidth(50);
        // Set before ScaleBy, since the sizes are scaled, or left alone, during that call.
        grid->SetAutoScale(c.autoScale);
        grid->ScaleBy(c.M, c.D);
        SCOPED_TRACE(std::to_string(c.autoScale) + " " + std::to_string(c.M) + "/" + std::to_string(c.D));
        EXPECT_EQ(grid->GetDefaultColWidth(), c.colWidth);
        // Column 1 has no width of its own and must follow the scaled default; column 2 must have
        // its own width scaled once.
        EXPECT_EQ(grid->GetCol(Variant(Integer(1)))->GetWidth(), c.colWidth);
        EXPECT_EQ(grid->GetCol(Variant(Integer(2)))->GetWidth(), c.width2);
        EXPECT_EQ(grid->GetColWidths(2), c.width2);
        EXPECT_EQ(grid->GetHeadingHeight(), c.heading);
        // The heading and the row bar are read both as settings and as display row 0 and column 0,
        // so the layout has to follow the settings.
        EXPECT_EQ(grid->GetRowHeights(0), c.heading);
        EXPECT_EQ(grid->GetRowBarWidth(), c.rowBar);
        EXPECT_EQ(grid->GetColWidths(0), c.rowBar);
        EXPECT_EQ(grid->GetDropDownRowHeight(), c.dropDownRow);
    }
}

TEST(GDGridObject, EraseBackgroundLeavesTheSurfaceAlone)
{
    GridOnForm f;
    HDC dc = GetDC(f.grid->GetHandle());
    RECT all{0, 0, 400, 200};
    // A Win32 colour has red in its lowest byte, so 0x0000FF is red here, while the picture's
    // pixels carry red in the highest byte and are compared with 0xFF0000.
    HBRUSH red = CreateSolidBrush(0x0000FF);
    FillRect(dc, &all, red);
    // If the grid filled its background on this message, the red would be gone at both points. No
    // f.Painted() comes before the picture, because an ordinary paint would cover the red as well.
    SendMessage(f.grid->GetHandle(), WM_ERASEBKGND, WPARAM(dc), 0);
    DeleteObject(red);
    ReleaseDC(f.grid->GetHandle(), dc);
    plat::test::Picture p = plat::test::Snapshot(f.grid);
    // One point lies below the last data row, which ends at y = 70, and the other in the corner
    // where the heading meets the row bar.
    EXPECT_EQ(p.At(200, 100), 0xFF0000u);
    EXPECT_EQ(p.At(0, 0), 0xFF0000u);
}

TEST(GDGridObject, AcceleratorOfAHeadingClicksIt)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    // The ampersand makes Q the heading's accelerator.
    grid->GetCol(Variant(Integer(2)))->SetHeading("&Qty");
    std::vector<Integer> clicked;
    grid->OnHeadingClick = [&](TObject*, Integer dataCol) { clicked.push_back(dataCol); };
    grid->SetFocus();
    f.Painted();
    plat::test::PressKeys("Alt+Q");
    EXPECT_EQ(clicked, (std::vector<Integer>{2}));
    // The accelerator clicks the heading without moving the current cell, which stays in column 1.
    EXPECT_EQ(grid->GetCurrentDataCol(), 1);
    // A lower-case q matches as well, so case does not count. A result of 1 says the grid has used
    // the character; 0 for Z, which no heading claims, leaves it to others.
    EXPECT_EQ(grid->Perform(CM_DIALOGCHAR, 'q', 0), 1);
    EXPECT_EQ(grid->Perform(CM_DIALOGCHAR, 'Z', 0), 0);
    // The second 2 comes from the q sent through Perform; Z has added nothing.
    EXPECT_EQ(clicked, (std::vector<Integer>{2, 2}));
}

// A grid freed while it has the focus, after its combo list or its date/time drop-down
// has been shown (their forms are the grid's): the forms go and the focus leaves it while
// it is still a control, so nothing asks the half-freed grid about its form.
TEST(GDGridObject, AFocusedGridFreedAfterItsDropDownsGoesCleanly)
{
    // Both passes show the date/time drop-down and then the combo list. They differ only in
    // whether the combo list is still open when the grid is deleted.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "a drop-down still open" : "the drop-downs closed again");
        GridOnForm f;
        TgdGrid* grid = f.grid;
        grid->SetStoreData(true);
        TgdCol* combo = grid->GetCol(Variant(Integer(2)));
        combo->SetButtonType(btCombo);
        combo->CreateCombo();
        // The form owns the definition, so it outlives the grid that refers to it and needs no
        // delete here.
        auto* def = new TgdDateTimeDefComponent(f.form);
        TgdCol* date = grid->GetCol(Variant(Integer(3)));
        date->SetButtonType(btDateTimeDropDown);
        date->SetDateTimeDef(def);
        grid->SetFocus();
        f.Painted();
        grid->MoveToCell(3, 1);
        grid->DropDownDateTime(3, 1);
        // The date/time drop-down is closed again in both passes: its form has been used by then
        // but is no longer showing.
        grid->CloseDropDowns(false);
        grid->MoveToCell(2, 1);
        grid->DropDownCombo(2, 1);
        if (!open)
            grid->CloseDropDowns(false);
        f.Painted();
        // Without the focus on the grid the delete below would not exercise the path this test is
        // about, so the pass stops here if it is elsewhere. This has to hold with the list open
        // too.
        ASSERT_EQ(Screen->GetActiveControl(), grid);

        // The grid was created for the form by GridOnForm; deleting it must also take it off the
        // form, which is itself destroyed at the end of the pass.
        delete grid;
        EXPECT_NE(Screen->GetActiveControl(), static_cast<TWinControl*>(grid));
        // Painting the form once more would run into anything that still refers to the deleted
        // grid.
        f.Painted();
    }
}

TEST(GDGridObject, TheGridsOwnTimers)
{
    GridOnForm f;
    TgdGrid* grid = f.grid;
    grid->StartTimer(gdButtonTimer, 50, false);
    EXPECT_TRUE(grid->TimerRunning(gdButtonTimer));
    grid->StartTimer(gdSpinTimer, 500, false);
    // Starting a timer that is already running is allowed and leaves it running. The two intervals
    // are the defaults of SpinStartDelay, 500, and SpinRepeatDelay, 80: a long first wait, then
    // quick repeats.
    grid->StartTimer(gdSpinTimer, 80, true);
    EXPECT_TRUE(grid->TimerRunning(gdSpinTimer));
    grid->StopTimer(gdButtonTimer);
    EXPECT_FALSE(grid->TimerRunning(gdButtonTimer));
    // Timers are stopped one by one; stopping the button timer must not touch the spin timer.
    EXPECT_TRUE(grid->TimerRunning(gdSpinTimer));
    // The base grid's auto-scroll timer is not the grid's to start.
    grid->StartTimer(TCustomGrid_gd::AutoScrollTimerId, 60, true);
    // The start request just above was ignored, not answered with an error.
    EXPECT_FALSE(grid->TimerRunning(TCustomGrid_gd::AutoScrollTimerId));
}

// In a form designer the grid takes the mouse only where it sizes rows and columns; every
// other point is the designer's, and the cursor there is the arrow.
TEST(GDGridObject, TheDesignerLeavesOnlySizingPointsToTheGrid)
{
    GridOnForm f(400, 200);
    TgdGrid* g = f.grid;
    g->SetDesigning(true);
    f.Painted();
    // Puts the designer's question to the grid for a point in client coordinates; any result but 0
    // means the grid wants the mouse there.
    auto hit = [&](TPoint p) { return g->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(p.X, p.Y)) != 0; };
    // Moves the pointer to the point, which is converted to screen coordinates, then sends the
    // message with which Windows asks for a cursor, and returns the cursor that results. The
    // leading :: selects the Win32 function.
    auto cursorOver = [&](TPoint client) {
        plat::test::MoveMouse(OnScreen(g, client));
        SendMessage(g->GetHandle(), WM_SETCURSOR, WPARAM(g->GetHandle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    // CellRect takes a display column and row, so (2, 0) is the heading of column 2 and (0, 2) the
    // row bar beside row 2. Right and Bottom lie just past the cell, and taking 1 off gives a
    // point on the border.
    Integer colBorder = g->CellRect(2, 0).Right - 1, rowBorder = g->CellRect(0, 2).Bottom - 1;
    // These points keep 5 or 10 pixels away from the cells' edges so that they do not count as
    // borders.
    TPoint heading{g->CellRect(2, 0).Left + 5, 5}, rowBar{5, g->CellRect(0, 2).Top + 5},
        cell{g->CellRect(2, 2).Left + 10, g->CellRect(2, 2).Top + 5};
    struct Case {
        const char* where;
        TPoint at;
        bool grid;
        TCursor cursor;
        TgdMouseStatus status;
    };
    // In the corner cell the lower edge sizes the heading, at y = 15 - 1 = 14, and the right edge
    // sizes the row bar, at x = 14 - 1 = 13. For every point the cursor, the mouse status and the
    // hit test must agree.
    const Case cases[] = {
        {"column border in the heading", {colBorder, 5}, true, crHSplit, msColSizing},
        {"row border in the row bar", {5, rowBorder}, true, crVSplit, msRowSizing},
        {"bottom of the heading in the corner", {5, g->GetHeadingHeight() - 1}, true, crVSplit, msHeadingSizing},
        {"right of the row bar in the corner", {g->GetRowBarWidth() - 1, 5}, true, crHSplit, msRowBarSizing},
        {"heading of a column", heading, false, crArrow, msNone},
        {"row bar", rowBar, false, crArrow, msNone},
        {"data cell", cell, false, crArrow, msNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The pointer's move sets the cursor before the designer asks about the point.
        EXPECT_EQ(cursorOver(c.at), Screen->GetCursors(c.cursor));
        // Read after cursorOver, because the pointer's move is what updates the status.
        EXPECT_EQ(g->GetMouseStatus(), c.status);
        EXPECT_EQ(hit(c.at), c.grid);
    }
    // A sizing under way keeps the mouse wherever the pointer goes.
    g->SetMouseStatus(msColSizing);
    // The same data cell was left to the designer in the table above; only the sizing status makes
    // the difference.
    EXPECT_TRUE(hit(cell));
    // Cleared so that the next check is answered by the border itself and not by a sizing in
    // progress.
    g->SetMouseStatus(msNone);
    // Without sizing allowed, a border is the designer's as well.
    g->SetResizeCols(rcNone);
    // This border belonged to the grid in the first case of the table.
    EXPECT_FALSE(hit({colBorder, 5}));
}

TEST(GDGridObject, TabGoesFromCellToCellWhereverTheGridNavigatesCells)
{
    // Tab stays inside only when WantTabs is on and the mode is not gmListBox: the current column
    // then goes from 1 to 2. Otherwise the focus passes to the other grid and the column stays 1.
    const struct {
        TgdGridMode mode;
        bool wantTabs;
        bool staysInTheGrid;
    } cases[] = {
        {gmEdit, true, true}, {gmEditInsert, true, true}, {gmBrowse, true, true},
        {gmListBox, true, false}, {gmEdit, false, false}, {gmBrowse, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(Integer(c.mode)) + (c.wantTabs ? " tabs" : ""));
        GridOnForm f;
        // Gives Tab somewhere to go; without a second control the focus could not be seen to
        // leave.
        TgdGrid* other = f.AddGrid("Other");
        other->SetBounds(0, 250, 200, 100);
        other->SetGridMode(gmListBox); // no editor of its own to take the focus from it
        f.grid->SetGridMode(c.mode);
        f.grid->SetWantTabs(c.wantTabs);
        f.grid->SetFocus();
        f.Painted();
        plat::test::PressKeys("Tab");
        f.Painted();
        EXPECT_EQ(other->Focused(), !c.staysInTheGrid);
        EXPECT_EQ(f.grid->GetCurrentDataCol(), c.staysInTheGrid ? 2 : 1);
    }
}

// A grid made taller while scrolled to its end brings earlier rows into view before
// OnResize fires, so the handler sees the top row the grid will show.
TEST(GDGridObject, OnResizeSeesTheViewCheckedForTheNewSize)
{
    // Of the 100 pixels the heading takes 15, and the remaining 85 hold 6 whole rows of 14.
    GridOnForm f(300, 100);
    TgdGrid* grid = f.grid;
    // Without scroll bars the whole height is left for rows, and no bar comes or goes during the
    // resize.
    grid->SetScrollBars(ssNone);
    grid->SetRows(20);
    grid->SetFocus();
    f.Painted();
    plat::test::PressKeys("Ctrl+End");
    Integer bottomTop = grid->GetTopRow();
    // Makes sure the grid has really scrolled; with 6 of 20 rows in view the top row should be
    // near 15. From the top there would be no earlier rows to bring back.
    ASSERT_GT(bottomTop, 10);
    std::vector<Integer> seen;
    // Notes the top row at the moment the event fires, to be compared later with the one the grid
    // settles on.
    grid->OnResize = TNotifyEvent([&](TObject*) { seen.push_back(grid->GetTopRow()); });
    // Now 185 pixels are left below the heading, room for 13 whole rows, so the top row has to go
    // back to show the additional ones.
    grid->SetHeight(200);
    f.Painted();
    ASSERT_LT(grid->GetTopRow(), bottomTop);
    // A vector with one element also demands that the event fired exactly once for the change of
    // height.
    EXPECT_EQ(seen, std::vector<Integer>{grid->GetTopRow()});
}
