// Report objects under a designer: geometry, drawing and regions at its zoom, the band
// under an object on its page, its own restrictions, and the editors and popup menus
// objects offer it.
#include "ReportTesting.h"

#include "platform/stdctrls/Menus.h"
#include "report2/objects/R2_Bands.h"
#include "report2/objects/R2_CalcMemo.h"
#include "report2/objects/R2_Designer.h"
#include "report2/objects/R2_Dialog.h"
#include "report2/objects/R2_Memo.h"
#include "report2/objects/R2_Picture.h"
#include "report2/objects/R2_Shape.h"

#include <gtest/gtest.h>

using r2test::TestReport;

namespace {

// A designer without a window. Its answers come from public fields that a test sets directly, and
// its notifications and dialog requests are written to Log in the order they arrive, so a test can
// compare the whole sequence.
class FakeDesigner : public TR2Designer {
public:
    Integer Zoom() const override { return ZoomPercent; }
    TR2CustomPage* Page() const override { return ShownPage; }
    std::vector<TR2View*> Selection() const override { return Selected; }
    Byte Restrictions() const override { return RestrictionBits; }
    void BeforeChange() override { Log.push_back("before"); }
    void AfterChange() override { Log.push_back("after"); }
    void ShowDialog(TR2DesignerDialog Dialog, TR2View* View) override
    {
        // Writes the dialog as its number followed by the object's name, for example "dialog 1
        // Memo1".
        Log.push_back("dialog " + std::to_string(int(Dialog)) + " " + View->GetName());
    }

    Integer ZoomPercent = 100;
    TR2CustomPage* ShownPage = nullptr;
    std::vector<TR2View*> Selected;
    Byte RestrictionBits = 0;
    std::vector<String> Log;
};

// A report being designed by the fake designer, which shows its page.
struct DesignedReport {
    // Sets both the Designing flag and the designer, since zoom applies only when the two are
    // present together. The page is the one where objects look for the band under them.
    DesignedReport()
    {
        T.Report->Designing = true;
        T.Report->Designer = &Designer;
        Designer.ShownPage = T.Page;
    }
    // Selects the objects (the designer's selection, each Selected).
    void Select(std::initializer_list<TR2View*> Views)
    {
        // Marks each object and also adds it to the designer's list, because a menu item changes
        // an object only if both hold. Repeated calls add to the selection; nothing is cleared.
        for (TR2View* view : Views) {
            view->Selected = true;
            Designer.Selected.push_back(view);
        }
    }
    TestReport T;
    FakeDesigner Designer;
};

// Takes over the region: it is deleted here once its bounding box is read, so the caller must not
// use the handle again.
TRect RegionBox(HRGN Region)
{
    TRect box{};
    GetRgnBox(Region, &box);
    DeleteObject(Region);
    return box;
}

TEST(Report2Designer, GeometryAndDrawingFollowTheZoomWhileDesigned)
{
    DesignedReport d;
    auto* memo = d.T.Add<TR2MemoView>(10, 20, 100, 40);
    d.Designer.ZoomPercent = 150;
    // Index by index: left, top, width, height, right and bottom, each times 1.5. The right edge
    // is (10 + 100) * 1.5 = 165 and the bottom (20 + 40) * 1.5 = 90. Index 6 is past the last
    // measure and gives 0.
    const Integer expected[] = {15, 30, 150, 60, 165, 90, 0};
    for (Integer i = 0; i <= 6; ++i)
        EXPECT_EQ(memo->GetDesignPixels(i), expected[i]) << "index " << i;
    // Rounded half to even.
    EXPECT_EQ(memo->ScaleByDesignerZoom(7), 10);
    // 9 at 150 % is 13.5 and goes up to 14, while the 10.5 from 7 goes down to 10. Rounding halves
    // up would give 11 there.
    EXPECT_EQ(memo->ScaleByDesignerZoom(9), 14);

    // From here until EndDraw the sp getters return zoomed values, and DrawRect is set to match.
    // The calls must be paired: only EndDraw brings the width back from 150 to 100.
    memo->BeginDraw();
    EXPECT_EQ(memo->ScaleX, 1.5);
    EXPECT_EQ(memo->spLeft(), 15);
    EXPECT_EQ(memo->spWidth(), 150);
    EXPECT_EQ(memo->DrawRect.Left, 15);
    EXPECT_EQ(memo->DrawRect.Top, 30);
    memo->EndDraw();
    EXPECT_EQ(memo->spWidth(), 100);

    // Not designed (or designed without a designer), the zoom is 100 %.
    for (const bool withDesigner : {true, false}) {
        // The first pass has a designer but is not designing, the second is designing without a
        // designer. The zoom is still 150 in both, yet the right edge stays 10 + 100 = 110.
        d.T.Report->Designing = withDesigner ? false : true;
        d.T.Report->Designer = withDesigner ? &d.Designer : nullptr;
        EXPECT_EQ(memo->GetDesignPixels(4), 110);
        EXPECT_EQ(memo->ScaleByDesignerZoom(7), 7);
        memo->BeginDraw();
        EXPECT_EQ(memo->ScaleX, 1.0);
        memo->EndDraw();
    }
}

TEST(Report2Designer, ClipRegionsCoverTheObjectAndItsVisibleFrameLines)
{
    DesignedReport d;
    auto* memo = d.T.Add<TR2MemoView>(10, 20, 100, 40);
    auto* dialogObject = new TR2DialogControl();
    dialogObject->SetParentPage(d.T.Page);
    dialogObject->SetSpLeft(10);
    dialogObject->SetSpTop(20);
    dialogObject->SetSpWidth(100);
    dialogObject->SetSpHeight(40);
    // Frame lines 4 pixels wide, visible or not, at a zoom, with or without the margin.
    // The top edge moves up by the top line's half width, visible or not.
    const struct {
        // Indexed by side: left, top, right, bottom. With no visible line at 100 %, the box is
        // left 10, top 20 - 2 = 18, right 110 + 1 and bottom 60 + 1. Visible lines push the left
        // edge out to 8 and the right and bottom to 113 and 63. The extended form adds 10 pixels
        // on each side, and still 10 at 200 %.
        bool visible[4];
        Integer zoom;
        bool extended;
        TRect box;
    } cases[] = {
        {{false, false, false, false}, 100, false, {10, 18, 111, 61}},
        {{false, false, false, false}, 100, true, {0, 8, 121, 71}},
        {{true, true, true, true}, 100, false, {8, 18, 113, 63}},
        {{true, true, true, true}, 200, false, {16, 36, 224, 124}},
        {{true, true, true, true}, 200, true, {6, 26, 234, 134}},
        {{false, false, true, false}, 100, false, {10, 18, 113, 61}},
        {{true, false, false, true}, 200, false, {16, 36, 221, 124}},
    };
    for (const auto& c : cases) {
        for (Integer side = r2sLeft; side <= r2sBottom; ++side) {
            // All four lines get the same width even when hidden, because the hidden top line
            // still moves the top edge.
            memo->Frame(side)->Visible = c.visible[side];
            memo->Frame(side)->Width = FromUnits(4, r2uPixels);
        }
        d.Designer.ZoomPercent = c.zoom;
        const TRect box = RegionBox(memo->GetClipRgn(c.extended));
        EXPECT_EQ(box, c.box) << "zoom " << c.zoom << (c.extended ? " extended" : "") << " visible " << c.visible[0]
                              << c.visible[1] << c.visible[2] << c.visible[3];
    }
    // An object without frame lines: its own rectangle at the zoom, one pixel more to the
    // right and below.
    d.Designer.ZoomPercent = 200;
    // At 200 % the corner is 20,40 and the far edges are 220 + 1 and 120 + 1. No half line width
    // is taken off the top here, unlike the memo.
    EXPECT_EQ(RegionBox(dialogObject->GetClipRgn(false)), (TRect{20, 40, 221, 121}));
    EXPECT_EQ(RegionBox(dialogObject->GetClipRgn(true)), (TRect{10, 30, 231, 131}));
}

TEST(Report2Designer, OutsideARunObjectsAlignInTheLastBandUnderThem)
{
    DesignedReport d;
    // The two bands overlap between 120 and 150, so a point in that strip lies in both and the
    // order in which they were added decides.
    d.T.Add<TR2BandMasterData>(0, 100, 600, 50);
    d.T.Add<TR2BandMasterData>(0, 120, 600, 50);
    auto* memo = d.T.Add<TR2MemoView>(30, 110, 40, 20);
    memo->BandAlign = rmbaTop;
    // The object's top left corner picks the band, not its whole box: at top 110 the memo reaches
    // down to 130, into the second band, yet aligns to the first one's 100. Both ends of a band
    // count, so 170 = 120 + 50 is still inside and 171 is not.
    const struct {
        Integer left, top;
        bool designer;
        Integer alignedTop;
    } cases[] = {
        {30, 110, true, 100},   // the first band only
        {30, 125, true, 120},   // both: the last one
        {600, 170, true, 120},  // the band's right and bottom pixels count
        {30, 171, true, 171},   // under no band
        {30, 125, false, 125},  // no designer, no band
    };
    for (const auto& c : cases) {
        d.T.Report->Designer = c.designer ? &d.Designer : nullptr;
        // The position is set afresh for each case, since the alignment before it may have changed
        // the top.
        memo->SetSpLeft(c.left);
        memo->SetSpTop(c.top);
        // No band is passed in, so the object has to look for one on the page the designer shows.
        // Without a designer it finds none and keeps its top.
        memo->AdjustToBand(nullptr);
        EXPECT_EQ(memo->spTop(), c.alignedTop) << c.left << "," << c.top;
    }
}

TEST(Report2Designer, TheDesignersRestrictionsKeepTheGeometryTheyForbid)
{
    DesignedReport d;
    auto* memo = d.T.Add<TR2MemoView>(10, 20, 100, 40);
    // The constants are bit numbers, not masks, so they are shifted into place. The last row sets
    // two other bits and expects them to hold back neither moving nor sizing.
    const struct {
        Byte bits;
        bool moves, sizes;
    } cases[] = {
        {0, true, true},
        {1 << r2drDontModify, false, false},
        {1 << r2drDontSize, true, false},
        {1 << r2drDontMove, false, true},
        {1 << 0 | 1 << 4, true, true},
    };
    for (const auto& c : cases) {
        // The geometry is put back through the SetSp setters before the new bits are set. The
        // plain setters further down are the ones under test, and they run with this case's bits.
        memo->SetSpLeft(10);
        memo->SetSpTop(20);
        memo->SetSpWidth(100);
        memo->SetSpHeight(40);
        d.Designer.RestrictionBits = c.bits;
        memo->SetLeft(50);
        memo->SetTop(60);
        memo->SetWidth(70);
        memo->SetHeight(80);
        EXPECT_EQ(memo->spLeft(), c.moves ? 50 : 10) << int(c.bits);
        EXPECT_EQ(memo->spTop(), c.moves ? 60 : 20) << int(c.bits);
        EXPECT_EQ(memo->spWidth(), c.sizes ? 70 : 100) << int(c.bits);
        EXPECT_EQ(memo->spHeight(), c.sizes ? 80 : 40) << int(c.bits);
    }
    // Only while the report is designed.
    d.Designer.RestrictionBits = 1 << r2drDontModify;
    d.T.Report->Designing = false;
    memo->SetLeft(90);
    EXPECT_EQ(memo->spLeft(), 90);
}

// The items of a popup menu: caption, "+" when checked, "(off)" when disabled.
std::vector<String> MenuItems(TR2View* View)
{
    // A new menu is filled on every call, so the captions and marks reflect the object's options
    // at that moment.
    TPopupMenu menu(nullptr);
    View->DefinePopupMenu(&menu);
    std::vector<String> items;
    for (Integer i = 0; i < menu.GetItems()->GetCount(); ++i) {
        TMenuItem* item = menu.GetItems()->GetItems(i);
        items.push_back(item->GetCaption() + (item->GetChecked() ? "+" : "") + (item->GetEnabled() ? "" : "(off)"));
    }
    return items;
}

// Clicks the item of View's popup menu with that caption.
void ClickMenuItem(TR2View* View, const String& Caption)
{
    TPopupMenu menu(nullptr);
    View->DefinePopupMenu(&menu);
    TMenuItem* item = menu.GetItems()->Find(Caption);
    // A failed assertion leaves only this helper, and the calling test carries on. The caption is
    // looked up without the "+" and "(off)" marks that MenuItems adds.
    ASSERT_NE(item, nullptr) << Caption;
    item->Click();
}

TEST(Report2Designer, PopupMenusShowTheOptionsOfTheObject)
{
    DesignedReport d;
    auto* memo = d.T.Add<TR2MemoView>();
    // Options that are on by default are cleared first, so that the only marks expected are those
    // of the options set next.
    memo->Flags = 0;
    memo->SetStretched(true);
    memo->SetFlag(r2fTextOnly, true);
    auto* calc = d.T.Add<TR2CalcMemoView>();
    calc->Flags = 0;
    calc->SetFlag(r2fWordWrap, true);
    // This option lives in the calc options and not among the flags, so it is given its value
    // separately.
    calc->GetCalcOptions()->ResetAfterPrint = false;
    auto* stretched = d.T.Add<TR2PictureView>();
    stretched->Flags = 0;
    stretched->SetPictureStretched(true);
    stretched->SetPictureRatio(true);
    auto* plain = d.T.Add<TR2PictureView>();
    plain->Flags = 0;
    plain->SetPictureCenter(true);
    // The ratio is set here too, but this picture is not stretched: its item must come out
    // disabled and without a check mark, although the option itself is on.
    plain->SetPictureRatio(true);
    auto* shape = d.T.Add<TR2ShapeView>();

    using L = std::vector<String>;
    const L textItems = {"变量格式...", "字体...", "-", "伸展+", "自动折行", "自动大小", "只能是文本+", "隐藏零值"};
    EXPECT_EQ(MenuItems(memo), textItems);
    EXPECT_EQ(MenuItems(calc), (L{"变量格式...", "字体...", "-", "伸展", "自动折行+", "自动大小", "只能是文本", "隐藏零值",
                                  "-", "统计类型...", "打印后初始化"}));
    EXPECT_EQ(MenuItems(stretched), (L{"-", "伸展+", "图片中心化", "保持纵横比+"}));
    // The aspect ratio is kept only by a stretched picture.
    EXPECT_EQ(MenuItems(plain), (L{"-", "伸展", "图片中心化+", "保持纵横比(off)"}));
    // A shape adds nothing at all, not even the separator that a picture's menu starts with.
    EXPECT_TRUE(MenuItems(shape).empty());
}

TEST(Report2Designer, MenuItemsChangeEverySelectedObjectBetweenTheNotifications)
{
    DesignedReport d;
    auto* first = d.T.Add<TR2MemoView>();
    auto* second = d.T.Add<TR2MemoView>();
    auto* unselected = d.T.Add<TR2MemoView>();
    auto* picture = d.T.Add<TR2PictureView>();
    for (TR2View* view : {first, second, unselected})
        view->SetFlag(r2fWordWrap, false);
    d.Select({first, second, picture});
    // Put into the list directly, without the Selected mark that Select would set. Its word wrap
    // must stay off, which shows that being listed is not enough.
    d.Designer.Selected.push_back(unselected);   // in the list, no longer Selected

    ClickMenuItem(first, "自动折行");
    EXPECT_TRUE(first->GetFlag(r2fWordWrap));
    EXPECT_TRUE(second->GetFlag(r2fWordWrap));
    EXPECT_FALSE(unselected->GetFlag(r2fWordWrap));
    // One pair of notifications covers the whole click, however many objects are selected.
    EXPECT_EQ(d.Designer.Log, (std::vector<String>{"before", "after"}));
    // Checked now, the item clears the option.
    ClickMenuItem(second, "自动折行");
    EXPECT_FALSE(first->GetFlag(r2fWordWrap));
    EXPECT_FALSE(second->GetFlag(r2fWordWrap));

    // A picture's item sets its own option on the pictures of the selection.
    ASSERT_TRUE(picture->GetPictureStretched());
    ClickMenuItem(picture, "伸展");
    EXPECT_FALSE(picture->GetPictureStretched());

    // Each calculated object turns its own reset option over.
    auto* calcOn = d.T.Add<TR2CalcMemoView>();
    auto* calcOff = d.T.Add<TR2CalcMemoView>();
    calcOn->GetCalcOptions()->ResetAfterPrint = true;
    calcOff->GetCalcOptions()->ResetAfterPrint = false;
    // These two join the objects selected earlier. One starts on and the other off, and they must
    // end up swapped; a click that gave all of them one value would leave them equal.
    d.Select({calcOn, calcOff});
    ClickMenuItem(calcOn, "打印后初始化");
    EXPECT_FALSE(calcOn->GetCalcOptions()->ResetAfterPrint);
    EXPECT_TRUE(calcOff->GetCalcOptions()->ResetAfterPrint);

    // Dialog items and editors open the designer's dialogs for the object.
    d.Designer.Log.clear();
    // Find must be given the caption with its dots. These items and the editors only ask for a
    // dialog, so the log compared below holds no before or after entries.
    ClickMenuItem(first, "变量格式...");
    ClickMenuItem(first, "字体...");
    ClickMenuItem(calcOn, "统计类型...");
    first->ShowEditor();
    picture->ShowEditor();
    EXPECT_EQ(d.Designer.Log, (std::vector<String>{"dialog 1 Memo1", "dialog 2 Memo1", "dialog 3 CalcMemo1",
                                                   "dialog 0 Memo1", "dialog 4 Picture1"}));

    // Without a designer an item changes nothing.
    d.T.Report->Designer = nullptr;
    // The menu still offers the item without a designer, or the lookup in the helper would fail.
    // Word wrap was left off by the second click above and must stay off.
    ClickMenuItem(first, "自动折行");
    EXPECT_FALSE(first->GetFlag(r2fWordWrap));
}

TEST(Report2Designer, BandMenusOfferTheOptionsOfTheirKind)
{
    DesignedReport d;
    using L = std::vector<String>;
    // Every list begins with a separator, and for the column footer and the overlay that is all
    // there is. The flags are cleared before each comparison, so no item may carry a check mark.
    const struct {
        TR2CustomBandView* band;
        L items;
    } cases[] = {
        {d.T.Add<TR2BandReportTitle>(), L{"-", "强迫换页", "伸展", "分隔"}},
        {d.T.Add<TR2BandPageHeader>(), L{"-", "伸展", "分隔", "在第一页"}},
        {d.T.Add<TR2BandPageFooter>(), L{"-", "在第一页", "在最后一页"}},
        {d.T.Add<TR2BandHeader>(), L{"-", "伸展", "分隔", "显示所有页"}},
        {d.T.Add<TR2BandFooter>(), L{"-", "强迫换页", "伸展", "分隔"}},
        {d.T.Add<TR2BandMasterData>(), L{"-", "强迫换页", "为空时打印", "伸展", "分隔", "自动增加空行"}},
        {d.T.Add<TR2BandDetailData>(), L{"-", "强迫换页", "为空时打印", "伸展", "分隔", "自动增加空行"}},
        {d.T.Add<TR2BandGroupHeader>(), L{"-", "强迫换页", "伸展", "分隔", "显示所有页"}},
        {d.T.Add<TR2BandGroupFooter>(), L{"-", "伸展", "分隔"}},
        {d.T.Add<TR2BandCrossHeader>(), L{"-", "伸展", "分隔", "显示所有页"}},
        {d.T.Add<TR2BandColumnFooter>(), L{"-"}},
        {d.T.Add<TR2BandOverlay>(), L{"-"}},
    };
    for (const auto& c : cases) {
        c.band->Flags = 0;
        EXPECT_EQ(MenuItems(c.band), c.items) << c.band->GetName();
    }

    // An item turns the band's own option over; it is checked while the option is set.
    auto* master = d.T.Add<TR2BandMasterData>();
    auto* other = d.T.Add<TR2BandMasterData>();
    master->Flags = other->Flags = 0;
    // Both bands are selected, yet only the one whose menu was clicked may change. Band items act
    // on their own band and not on the selection, unlike the memo's word wrap item.
    d.Select({master, other});
    ClickMenuItem(master, "自动增加空行");
    EXPECT_TRUE(master->GetFlag(r2bAutoAppendBlank));
    EXPECT_FALSE(other->GetFlag(r2bAutoAppendBlank));
    EXPECT_EQ(MenuItems(master), (L{"-", "强迫换页", "为空时打印", "伸展", "分隔", "自动增加空行+"}));
    ClickMenuItem(master, "自动增加空行");
    EXPECT_FALSE(master->GetFlag(r2bAutoAppendBlank));
}

TEST(Report2Designer, FontSizeNamesRunFromTheLargestChineseSizeToTheLargestPointSize)
{
    // The table holds 13 Chinese size names followed by plain point sizes. The split at 13 is
    // written twice below, so a Chinese name added to the table means changing both places and the
    // expected list.
    const std::vector<String> names(std::begin(R2FontSizeNames), std::end(R2FontSizeNames));
    const std::vector<String> chinese(names.begin(), names.begin() + 13);
    EXPECT_EQ(chinese, (std::vector<String>{"初号", "小初", "一号", "小一", "二号", "小二", "三号", "小三", "四号", "小四",
                                            "五号", "小五", "六号"}));
    std::vector<Integer> points;
    for (auto it = names.begin() + 13; it != names.end(); ++it)
        points.push_back(std::stoi(*it));
    EXPECT_EQ(points, (std::vector<Integer>{5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}));
}

}  // namespace
