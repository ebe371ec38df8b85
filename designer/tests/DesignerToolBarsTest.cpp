// The designer window's Text, Frame and Alignment tool bars and its surface context menu,
// driven with the robot: a click on a button changes every selected object with one undo
// step, the selection decides which controls are enabled and what they show, the bars
// keep their places from one opening to the next, and the context menu offers the
// selected object's component editor items and runs them.
#include "designer/surface/rptRuler.h"
#include "designer/surface/rptPageWorkspace.h"
#include "designer/surface/rptUnits.h"
#include "designer/tests/ImageCells.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerToolBars.h"
#include "designer/window/rptPagePopup.h"
#include "platform/core/Lists.h"
#include "platform/core/Strings.h"
#include "platform/gfx/ImageList.h"
#include "platform/stdctrls/ComCtrlsToolBar.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptCtrls.h"
#include "report/rptDMPObjects.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using namespace plat::test;

// A wizard with a button on the Extra Tools bar that counts its runs.
class TrptToolBarTestWizard : public TrptCustomWizard {
    TALO_CLASS(TrptToolBarTestWizard, TrptCustomWizard)
public:
    using TrptCustomWizard::TrptCustomWizard;
    static String GetDescription() { return "Address labels"; }
    bool Execute() override
    {
        ++Runs;
        return true;
    }
    static inline Integer Runs = 0;
};

namespace {

// A report page with a band holding two text objects, opened by the report's own
// (non-modal) design call.
class DesignerToolBars : public testing::Test {
protected:
    DesignerToolBars()
    {
        report.CheckDataPage();
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetPaperWidth(148);
        page->SetPaperHeight(210);
        auto* band = new TrptMasterData(page);
        band->SetName("Band1");
        band->SetBounds(0, 100, 400, 60);
        AddMemo(band, "First", 20);
        AddMemo(band, "Second", 200);
    }
    ~DesignerToolBars() override
    {
        if (report.Designer) delete report.Designer;
    }
    static void AddMemo(TrptBand* Band, const char* Name, Extended Left)
    {
        auto* memo = new TrptMemoView(Band);
        memo->SetName(Name);
        memo->SetBounds(Left, 110 + Left / 10, 150, 20);
    }
    TrptDesignerForm* Open()
    {
        report.DesignReport(false, false);
        RunUntilIdle();
        w = dynamic_cast<TrptDesignerForm*>(report.Designer);
        bars = w ? w->GetToolBars() : nullptr;
        return w;
    }
    TrptMemoView* Memo(const char* Name) { return dynamic_cast<TrptMemoView*>(report.FindObject(Name)); }
    // Selects the named objects as the surface would, and tells the window.
    void Select(std::initializer_list<const char*> Names)
    {
        TList* selected = w->GetSelectedObjects();
        selected->Clear();
        for (const char* name : Names) selected->Add(report.FindObject(name));
        w->SelectionChanged(w);
    }

    PlatformScope platform;
    TempRegistry registry;
    TrptReport report{nullptr};
    TrptDesignerForm* w = nullptr;
    TrptDesignerToolBars* bars = nullptr;
};

TEST_F(DesignerToolBars, AButtonChangesEverySelectedObjectWithOneUndoStep)
{
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(bars, nullptr);
    Memo("Second")->SetRestrictions({rfDontModify});
    Select({"First", "Second"});
    // Nothing to undo right after loading.
    EXPECT_FALSE(bars->UndoB->GetEnabled());
    const Integer undoBefore = w->GetUndoBuffer()->UndoCount();

    Click(bars->BoldB);
    EXPECT_TRUE(Memo("First")->GetFont()->GetStyle().Contains(fsBold));
    // An object that may not be modified keeps its format.
    EXPECT_FALSE(Memo("Second")->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), undoBefore + 1);

    Memo("Second")->SetRestrictions({});
    Select({"First", "Second"});
    Click(bars->FrameAllB);
    for (const char* name : {"First", "Second"})
        EXPECT_EQ(Memo(name)->GetFrame()->GetTyp(), (TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom})) << name;
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), undoBefore + 2);

    Click(bars->TextAlignRightB);
    EXPECT_EQ(Memo("First")->GetHAlign(), haRight);
    EXPECT_EQ(Memo("Second")->GetHAlign(), haRight);

    // The alignment palette moves the second object to the first one's left edge.
    w->GetToolBars()->AlignTB->SetVisible(true);
    Select({"First", "Second"});
    Click(bars->AlignButton(acAlignLefts));
    EXPECT_DOUBLE_EQ(Memo("Second")->GetLeft(), Memo("First")->GetLeft());

    // One undo takes back the alignment only.
    ASSERT_TRUE(bars->UndoB->GetEnabled());
    Click(bars->UndoB);
    EXPECT_DOUBLE_EQ(Memo("Second")->GetLeft(), 200);
    EXPECT_EQ(Memo("Second")->GetHAlign(), haRight);
}

TEST_F(DesignerToolBars, TheSelectionDecidesWhatTheControlsEnableAndShow)
{
    ASSERT_NE(Open(), nullptr);
    TrptMemoView* first = Memo("First");
    first->GetFont()->SetName("Arial");
    first->GetFont()->SetSize(14);
    first->GetFont()->SetStyle({fsItalic});
    first->SetHAlign(haCenter);
    first->SetVAlign(vaBottom);
    first->GetFrame()->SetTyp({ftTop});
    first->GetFrame()->SetWidth(1.5);

    Select({"First"});
    EXPECT_TRUE(bars->ItalicB->GetEnabled());
    EXPECT_TRUE(bars->ItalicB->GetDown());
    EXPECT_FALSE(bars->BoldB->GetDown());
    EXPECT_EQ(bars->FontNameCB->GetText(), "Arial");
    EXPECT_EQ(bars->FontSizeCB->GetText(), "14");
    EXPECT_TRUE(bars->TextAlignCenterB->GetDown());
    EXPECT_FALSE(bars->TextAlignLeftB->GetDown());
    EXPECT_TRUE(bars->TextAlignBottomB->GetDown());
    EXPECT_TRUE(bars->FrameTopB->GetDown());
    EXPECT_FALSE(bars->FrameLeftB->GetDown());
    EXPECT_EQ(bars->FrameWidthCB->GetText(), FloatToStr(1.5));
    EXPECT_EQ(bars->StyleCB->GetItemIndex(), 0);

    // A band has a frame and a colour but no text: its alignment buttons are released
    // and disabled.
    Select({"Band1"});
    EXPECT_FALSE(bars->TextAlignCenterB->GetEnabled());
    EXPECT_FALSE(bars->TextAlignCenterB->GetDown());
    EXPECT_FALSE(bars->RotateB->GetEnabled());

    // Several objects: everything may be set for all of them, nothing is shown.
    Select({"First", "Second"});
    EXPECT_TRUE(bars->TextAlignCenterB->GetEnabled());
    EXPECT_FALSE(bars->ItalicB->GetDown());
    EXPECT_FALSE(bars->FrameTopB->GetDown());
    EXPECT_EQ(bars->FontNameCB->GetText(), "");

    // On the code page nothing of a page can be formatted.
    w->SetPage(nullptr);
    EXPECT_FALSE(bars->BoldB->GetEnabled());
    EXPECT_FALSE(bars->FrameAllB->GetEnabled());
    EXPECT_FALSE(bars->FillColorB->GetEnabled());
}

TEST_F(DesignerToolBars, EveryButtonOfTheBarsShowsAPictureOfItsOwn)
{
    ASSERT_NE(Open(), nullptr);
    std::set<Integer> shown;
    Integer buttons = 0;
    for (TToolBar* bar : bars->Bars()) {
        for (Integer i = 0; i < bar->GetButtonCount(); ++i) {
            auto* button = dynamic_cast<TToolButton*>(bar->GetButton(i));
            if (!button || button->GetStyle() == tbsSeparator || !button->GetVisible()) continue;
            ++buttons;
            const String where = bar->GetName() + " " + IntToStr(i) + " \"" + button->GetHint() + "\"";
            const Integer index = button->GetImageIndex();
            ASSERT_GE(index, 0) << where;
            ASSERT_LT(index, bar->GetImages()->GetCount()) << where;
            // Something is drawn on the transparent background, and no two buttons share
            // a picture.
            const std::vector<TColor> colours = DrawnImageCell(bar->GetImages(), index);
            EXPECT_NE(std::count(colours.begin(), colours.end(), clWhite), Integer(colours.size())) << where;
            EXPECT_TRUE(shown.insert(index).second) << where;
        }
    }
    EXPECT_GT(buttons, 0);
}

TEST_F(DesignerToolBars, EnterInTheSizeWidthAndZoomBoxesAppliesTheTypedValue)
{
    report.GetStyles()->Add()->SetName("Big");
    Memo("First")->SetStyle("Big");
    ASSERT_NE(Open(), nullptr);
    Select({"First"});
    TrptMemoView* first = Memo("First");
    auto typeIn = [](TrptComboBox* Box, const char* Text) {
        Box->SetFocus();
        Box->SetText(String());
        TypeText(Text);
        PressKey(VK_RETURN);
        RunUntilIdle();
    };
    struct Case {
        TrptComboBox* Box;
        const char* Typed;
        const char* Told;   // the refusal; none: taken
    };
    // A refused value is told why; a width no page draws (it ended the designer at the next
    // paint) is refused like a text that is no number.
    const Case cases[] = {
        {bars->FontSizeCB, "big", "字体大小: \"big\" 不是有效的数字."},
        {bars->FontSizeCB, "0", "字体大小: \"0\" 必须在 1 到 1638 之间."},
        {bars->FontSizeCB, "2147483647", "字体大小: \"2147483647\" 必须在 1 到 1638 之间."},
        {bars->FrameWidthCB, "-3", "外框宽度: \"-3\" 必须在 0 到 1000 之间."},
        {bars->FrameWidthCB, "1e308", "外框宽度: \"1e308\" 不是有效的数字."},
        {bars->FrameWidthCB, "1001", "外框宽度: \"1001\" 必须在 0 到 1000 之间."},
        {bars->FontSizeCB, "17", nullptr},
        {bars->FrameWidthCB, "2,5", nullptr},
    };
    for (const Case& c : cases) {
        const Integer size = first->GetFont()->GetSize();
        const Extended width = first->GetFrame()->GetWidth();
        const Integer undoBefore = w->GetUndoBuffer()->UndoCount();
        const size_t shown = MessageBoxes().size();
        if (c.Told) AnswerNextDialog(mrOk);
        typeIn(c.Box, c.Typed);
        const bool taken = !c.Told;
        EXPECT_EQ(MessageBoxes().size(), shown + (taken ? 0 : 1)) << c.Typed;
        if (c.Told && MessageBoxes().size() > shown) {
            EXPECT_EQ(MessageBoxes().back().text, c.Told);
        }
        ClearAnswers();
        // Still the one object selected, changed by one undo step or not at all.
        ASSERT_EQ(w->GetSelectedObjects()->Count(), 1) << c.Typed;
        EXPECT_EQ(w->GetSelectedObjects()->Get(0), first) << c.Typed;
        EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), undoBefore + (taken ? 1 : 0)) << c.Typed;
        // The page has the focus again, so that the arrows move the object.
        EXPECT_EQ(w->GetActiveControl(), static_cast<TWinControl*>(w->GetWorkspace())) << c.Typed;
        if (taken) {
            EXPECT_EQ(bars->StyleCB->GetItemIndex(), 0) << c.Typed;   // the style went
            continue;
        }
        EXPECT_EQ(first->GetFont()->GetSize(), size) << c.Typed;
        EXPECT_EQ(first->GetFrame()->GetWidth(), width) << c.Typed;
        // Nothing changed: the object keeps its style and the box shows its value again.
        EXPECT_EQ(first->GetStyle(), "Big") << c.Typed;
        EXPECT_EQ(bars->StyleCB->GetText(), "Big") << c.Typed;
        EXPECT_NE(c.Box->GetText(), c.Typed);
    }
    EXPECT_EQ(first->GetFont()->GetSize(), 17);
    EXPECT_DOUBLE_EQ(first->GetFrame()->GetWidth(), 2.5);

    // The zoom box: a typed percentage zooms, text that is no number leaves the zoom.
    typeIn(bars->ScaleCB, "150%");
    EXPECT_DOUBLE_EQ(w->GetScale(), 1.5);
    AnswerNextDialog(mrOk);
    typeIn(bars->ScaleCB, "much");
    EXPECT_DOUBLE_EQ(w->GetScale(), 1.5);
    EXPECT_EQ(bars->ScaleCB->GetText(), "150%");
    // Either decimal separator.
    typeIn(bars->ScaleCB, "150,4");
    EXPECT_DOUBLE_EQ(w->GetScale(), 1.504);
    typeIn(bars->ScaleCB, "75.5 %");
    EXPECT_DOUBLE_EQ(w->GetScale(), 0.755);
}

// A zoom typed into the box is taken as typed and shown so; one beyond 2000 percent or
// below 25 percent is bounded and the box shows the zoom in force, as it does after a text that is no number
// read one way (told why) or a zoom that is no positive number (both leave the zoom). A
// text without a number changes nothing, not even the box.
TEST_F(DesignerToolBars, ATypedZoomIsTakenAndShownAsTyped)
{
    ASSERT_NE(Open(), nullptr);
    TrptComboBox* box = bars->ScaleCB;
    struct Case {
        const char* Typed;
        Extended Scale;
        const char* Shown;
        bool PageFocused;
        const char* Told = nullptr;   // the refusal of a text that is no number
    };
    // Below a quarter the zoom is held to a quarter (as above 2000 % to 2000 %), so the
    // page still shows and the box never reads "0%", also after it refused a text.
    const Case cases[] = {
        {"150.5", 1.505, "150.5%", true},
        {"37,5 %", 0.375, "37.5%", true},
        {"25,1", 0.251, "25.1%", true},
        {"25", 0.25, "25%", true},
        {"150", 1.5, "150%", true},
        {"24,9", 0.25, "25%", true},
        {"12", 0.25, "25%", true},
        {"0,0001", 0.25, "25%", true},
        {"2.500", 0.25, "25%", true, "显示比率: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字."},
        {"3000", 20, "2000%", true},
        {"-50", 20, "2000%", true},
        {"abc", 20, "2000%", true, "显示比率: \"abc\" 不是有效的数字."},
        {"1,500%", 20, "2000%", true, "显示比率: \"1,500\" 可读作 1.5 或 1500，请输入不带千位分隔符的数字."},
        {"%", 20, "%", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        const size_t shown = MessageBoxes().size();
        if (c.Told) AnswerNextDialog(mrOk);
        box->SetFocus();
        box->SetText(String());
        TypeText(c.Typed);
        PressKey(VK_RETURN);
        RunUntilIdle();
        ASSERT_EQ(MessageBoxes().size(), shown + (c.Told ? 1 : 0));
        if (c.Told) {
            EXPECT_EQ(MessageBoxes().back().text, c.Told);
        }
        EXPECT_DOUBLE_EQ(w->GetScale(), c.Scale);
        EXPECT_DOUBLE_EQ(w->GetSurface()->GetScale(), c.Scale);
        EXPECT_EQ(box->GetText(), c.Shown);
        EXPECT_EQ(w->GetActiveControl() != box, c.PageFocused);
    }
}

// The zoom box shows the zoom in force however it was changed, so each of its entries
// can be chosen again; it offers the page width and the whole page, and a choice gives
// the page the focus back.
TEST_F(DesignerToolBars, TheZoomBoxShowsTheZoomInForceAndFitsThePage)
{
    ASSERT_NE(Open(), nullptr);
    TrptComboBox* box = bars->ScaleCB;
    // The page (the scroll box or the surface in it) has the focus.
    auto pageFocused = [&] {
        TWinControl* active = w->GetActiveControl();
        while (active && active != w->GetScrollBox()) active = active->GetParent();
        return active != nullptr;
    };
    auto choose = [&](Integer Item) {
        box->SetFocus();
        box->SetItemIndex(Item - 1);
        PressKey(VK_DOWN);
        RunUntilIdle();
    };
    ASSERT_EQ(box->GetItems()->Count(), 8);
    EXPECT_EQ(box->GetItems()->Get(6), "页宽");
    EXPECT_EQ(box->GetItems()->Get(7), "整页");

    choose(5);
    EXPECT_DOUBLE_EQ(w->GetScale(), 2);
    EXPECT_TRUE(pageFocused());
    KeyDown(VK_CONTROL);
    Wheel(w->GetWorkspace(), 120);
    KeyUp(VK_CONTROL);
    EXPECT_EQ(box->GetText(), "205%");
    choose(5);
    EXPECT_DOUBLE_EQ(w->GetScale(), 2);
    EXPECT_EQ(box->GetText(), "200%");

    TScrollBox* view = w->GetScrollBox();
    choose(6);
    EXPECT_DOUBLE_EQ(w->GetScale(), rptPageWidthZoom(view->GetWidth(), 148) / 100.0);
    EXPECT_EQ(box->GetText(), rptZoomText(w->GetScale()));
    choose(7);
    EXPECT_DOUBLE_EQ(w->GetScale(), rptWholePageZoom(view->GetWidth(), view->GetHeight(), 148, 210) / 100.0);
    EXPECT_EQ(box->GetText(), rptZoomText(w->GetScale()));
    EXPECT_TRUE(pageFocused());

    // Settings given back (the options dialog's defaults) zoom the page shown as well.
    TrptDesignerSettings settings = w->CurrentSettings();
    settings.Scale = 1.5;
    w->ApplySettings(settings);
    EXPECT_DOUBLE_EQ(w->GetSurface()->GetScale(), 1.5);
    EXPECT_EQ(box->GetText(), "150%");
}

TEST_F(DesignerToolBars, TheRotationAndDotMatrixMenusSetTheirValues)
{
    ASSERT_NE(Open(), nullptr);
    Select({"First"});
    ASSERT_EQ(bars->RotationPopup->GetItems()->GetCount(), 5);
    bars->RotationPopup->GetItems()->GetItems(2)->Click();
    EXPECT_EQ(Memo("First")->GetRotation(), 90);
    // Not a dot-matrix report: the font button opens the font dialog, no menu.
    EXPECT_EQ(bars->FontB->GetDropdownMenu(), nullptr);

    // On a dot-matrix report the font button drops down the printer styles, checked by
    // the selected object's; an item switches its style.
    report.SetDotMatrixReport(true);
    auto* dots = new TrptDMPMemoView(report.GetPages(1));
    dots->SetName("Dots");
    dots->SetBounds(10, 10, 100, 17);
    dots->SetFontStyle({fsxWide});
    Select({"Dots"});
    EXPECT_EQ(bars->FontB->GetDropdownMenu(), bars->DMPPopup);
    TMenuItem* styles = bars->DMPPopup->GetItems();
    ASSERT_EQ(styles->GetCount(), 9);
    EXPECT_TRUE(styles->GetItems(fsxWide)->GetChecked());
    EXPECT_FALSE(styles->GetItems(fsxBold)->GetChecked());
    styles->GetItems(fsxBold)->Click();
    EXPECT_EQ(dots->GetFontStyle(), (TrptDMPFontStyles{fsxBold, fsxWide}));
    EXPECT_TRUE(styles->GetItems(fsxBold)->GetChecked());
    styles->GetItems(fsxWide)->Click();
    EXPECT_EQ(dots->GetFontStyle(), (TrptDMPFontStyles{fsxBold}));

    // With several selected the menu shows the first one's styles, not those of the
    // object selected before: Bold on two plain objects sets it on both.
    TrptDMPMemoView* plain[2];
    for (Integer i = 0; i < 2; ++i) {
        plain[i] = new TrptDMPMemoView(report.GetPages(1));
        plain[i]->SetName("Plain" + IntToStr(i + 1));
        plain[i]->SetBounds(10, 40 + 20 * i, 100, 17);
    }
    Select({"Dots"});
    EXPECT_TRUE(styles->GetItems(fsxBold)->GetChecked());
    Select({"Plain1", "Plain2"});
    EXPECT_FALSE(styles->GetItems(fsxBold)->GetChecked());
    styles->GetItems(fsxBold)->Click();
    for (TrptDMPMemoView* p : plain) EXPECT_EQ(p->GetFontStyle(), (TrptDMPFontStyles{fsxBold})) << p->GetName();
    Select({"Dots", "Plain1"});
    EXPECT_TRUE(styles->GetItems(fsxBold)->GetChecked());
}

TEST_F(DesignerToolBars, TheBarsKeepTheirPlacesFromOneOpeningToTheNext)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(bars->TextTB->GetParent(), w->GetDockTop());
    EXPECT_TRUE(bars->TextTB->GetVisible());
    EXPECT_FALSE(bars->AlignTB->GetVisible());
    bars->AlignTB->SetVisible(true);
    bars->FrameTB->SetVisible(false);
    w->Close();
    RunUntilIdle();
    ASSERT_EQ(report.Designer, nullptr);

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(bars->AlignTB->GetParent(), w->GetDockTop());
    EXPECT_TRUE(bars->AlignTB->GetVisible());
    EXPECT_FALSE(bars->FrameTB->GetVisible());
    EXPECT_TRUE(bars->TextTB->GetVisible());
}

TEST_F(DesignerToolBars, TheExtraToolsBarRunsTheWizardsRegisteredForIt)
{
    // Without such wizards the bar stays hidden.
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(bars->ExtraToolsTB->GetVisible());
    EXPECT_EQ(bars->ExtraToolsTB->GetButtonCount(), 0);
    delete report.Designer;

    TrptWizardCollection* wizards = GetWizardRegistry();
    wizards->RegisterWizard<TrptToolBarTestWizard>(-1);
    wizards->GetItem(wizards->GetCount() - 1)->OnToolbar = true;
    struct Unregister {
        ~Unregister() { GetWizardRegistry()->UnregisterWizard(TrptToolBarTestWizard::StaticClass()); }
    } unregister;
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(bars->ExtraToolsTB->GetButtonCount(), 1);
    auto* button = dynamic_cast<TToolButton*>(bars->ExtraToolsTB->GetButton(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetHint(), "Address labels");
    bars->ExtraToolsTB->SetVisible(true);
    const Integer undoBefore = w->GetUndoBuffer()->UndoCount();
    TrptToolBarTestWizard::Runs = 0;
    Click(button);
    EXPECT_EQ(TrptToolBarTestWizard::Runs, 1);
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), undoBefore + 1);
}

TEST_F(DesignerToolBars, TheSurfaceMenuListsTheEditorItemsOfTheObjectAndRunsThem)
{
    ASSERT_NE(Open(), nullptr);
    TrptMemoView* first = Memo("First");
    Click(w->GetWorkspace(), {Integer(first->GetAbsLeft()) + 10, Integer(first->GetAbsTop()) + 5});
    Advance(1000);
    Click(w->GetWorkspace(), {Integer(first->GetAbsLeft()) + 10, Integer(first->GetAbsTop()) + 5}, mbRight);
    TrptPagePopup* popup = w->GetPagePopup();
    ASSERT_TRUE(popup->IsOpen());
    // A text object's editor lists its own items and the view items, among them Shift
    // (checked, as the object shifts) and Visible.
    auto itemOf = [popup](const char* Caption) -> TMenuItem* {
        for (TMenuItem* item : popup->EditorItems())
            if (item->GetCaption() == GetResources()->Get(Caption)) return item;
        return nullptr;
    };
    const size_t itemCount = popup->EditorItems().size();
    ASSERT_NE(itemOf("mvShift"), nullptr);
    EXPECT_TRUE(itemOf("mvShift")->GetChecked());
    TMenuItem* visible = itemOf("mvVisible");
    ASSERT_NE(visible, nullptr);
    EXPECT_TRUE(visible->GetChecked());
    EXPECT_TRUE(popup->SepMI12->GetVisible());
    EXPECT_FALSE(popup->AddChildMI->GetVisible());
    popup->CloseMenu();

    const Integer undoBefore = w->GetUndoBuffer()->UndoCount();
    visible->Click();
    EXPECT_FALSE(Memo("First")->GetVisible());
    EXPECT_EQ(w->GetUndoBuffer()->UndoCount(), undoBefore + 1);

    // Opened again, the items are made afresh from the object's state, not added twice.
    Click(w->GetWorkspace(), {Integer(first->GetAbsLeft()) + 10, Integer(first->GetAbsTop()) + 5}, mbRight);
    ASSERT_EQ(popup->EditorItems().size(), itemCount);
    ASSERT_NE(itemOf("mvVisible"), nullptr);
    EXPECT_FALSE(itemOf("mvVisible")->GetChecked());
    popup->CloseMenu();

    // A band offers its child band.
    auto* band = dynamic_cast<TrptBand*>(report.FindObject("Band1"));
    Click(w->GetWorkspace(), {Integer(band->GetAbsLeft()) + 10, Integer(band->GetAbsTop()) + 55}, mbRight);
    ASSERT_EQ(w->GetSelectedObjects()->Get(0), band);
    EXPECT_TRUE(popup->AddChildMI->GetVisible());
    popup->CloseMenu();
}

} // namespace
