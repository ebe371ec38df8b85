// The objects of data and dialog pages: non-visual components shown as buttons with
// their names, controls that forward their properties to the platform control they wrap,
// the window of a dialog page, and the pop-up window.
#include "DialogTestControls.h"

#include "platform/core/Clock.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptDataSet.h"
#include "report/rptDialogComponent.h"
#include "report/rptOptions.h"
#include "report/rptPopupForm.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

class TrptTestQuery : public TrptDialogComponent {
    TALO_CLASS(TrptTestQuery, TrptDialogComponent)
public:
    explicit TrptTestQuery(TComponent* AOwner) : TrptDialogComponent(AOwner) {}
};

// A control class whose name has neither "Trpt" nor "Control" in it.
class TTestKnob : public TrptDialogControl {
    TALO_CLASS(TTestKnob, TrptDialogControl)
public:
    explicit TTestKnob(TComponent* AOwner) : TrptDialogControl(AOwner) { SetControl(new TPanel(nullptr)); }
};

// A dialog object around any platform control.
template <class Control>
class Wrapping : public TrptDialogControl {
public:
    explicit Wrapping(TComponent* AOwner) : TrptDialogControl(AOwner) { SetControl(new Control(nullptr)); }
    Control* Wrapped() const { return static_cast<Control*>(GetControl()); }
};

TBitmap* Filled(TBitmap& Bitmap, Integer Width, Integer Height, TColor Color)
{
    Bitmap.SetSize(Width, Height);
    Bitmap.GetCanvas()->GetBrush()->SetColor(Color);
    Bitmap.GetCanvas()->FillRect(Rect(0, 0, Width, Height));
    return &Bitmap;
}

COLORREF PixelAt(TBitmap& Bitmap, Integer X, Integer Y)
{
    return ColorToRGB(Bitmap.GetCanvas()->GetPixels(X, Y));
}

String FormStreamText(TComponent* Component)
{
    TMemoryStream binary;
    WriteComponent(&binary, Component);
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&binary, &text);
    return String(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
}

// ---- dialog components ---------------------------------------------------------------------

TEST(DialogComponents, DrawAsAButtonWithTheirPictureAndTheirNameUnderIt)
{
    PlatformScope platform;
    TBitmap red;
    const Integer image = rptObjectButtonImages()->Add(Filled(red, 16, 16, clRed), nullptr);
    GetObjectRegistry()->RegisterObjectEx(TrptTestQuery::StaticClass(), nullptr, "", "", 0, image, 0);

    TrptTestQuery query(nullptr);
    query.SetName("Query1");
    query.SetBounds(40, 10, 100, 60);
    TBitmap target;
    Filled(target, 140, 80, clWhite);
    // Scales and offsets do not move or size the button.
    query.Draw(target.GetCanvas(), 2, 2, 7, 7);

    EXPECT_EQ(query.GetWidth(), 28);
    EXPECT_EQ(query.GetHeight(), 28);
    EXPECT_EQ(PixelAt(target, 43, 13), ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelAt(target, 64, 35), ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelAt(target, 41, 11), ColorToRGB(clBtnHighlight));   // the raised edge
    EXPECT_EQ(PixelAt(target, 67, 37), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(PixelAt(target, 46, 16), ColorToRGB(clRed));
    EXPECT_EQ(PixelAt(target, 61, 31), ColorToRGB(clRed));
    EXPECT_EQ(PixelAt(target, 45, 15), ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelAt(target, 69, 20), ColorToRGB(clWhite));

    // The name in dark pixels below the square, centred under it.
    Integer left = 1000, right = -1, top = 1000;
    for (Integer y = 38; y < 80; ++y)
        for (Integer x = 0; x < 140; ++x)
            if (GetRValue(PixelAt(target, x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    ASSERT_GE(right, left);
    EXPECT_GE(top, 42);
    EXPECT_NEAR((left + right + 1) / 2.0, 54, 2);
    EXPECT_GT(right - left, 28);   // "Query1" is wider than the button

    GetObjectRegistry()->UnregisterObject(TrptTestQuery::StaticClass());
    rptObjectButtonImages()->Delete(image);
}

// A dataset's place on the data page is not a published property: it travels in its own
// stream values, inside a report only.
TEST(DialogComponents, KeepTheirPlaceInReportFilesAndStreamItOnlyInsideAReport)
{
    TrptReport report{nullptr};
    auto* data = new TrptDataPage(&report);
    data->SetName("Data");
    auto* sales = new TrptUserDataSet(data);
    sales->SetName("Sales");
    sales->SetBounds(60.4, 19.5, 28, 28);

    TMemoryStream file;
    report.SaveToStream(&file);
    file.SetPosition(0);
    TrptReport copy{nullptr};
    copy.LoadFromStream(&file);
    TrptComponent* back = copy.FindObject("Sales");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLeft(), 60);
    EXPECT_EQ(back->GetTop(), 20);   // whole numbers, ties to even

    const String inReport = FormStreamText(sales);
    EXPECT_NE(inReport.find("pLeft = 60"), String::npos) << inReport;
    EXPECT_NE(inReport.find("pTop = 20"), String::npos) << inReport;
    TrptTestQuery alone(nullptr);
    alone.SetBounds(60, 20, 28, 28);
    const String outside = FormStreamText(&alone);
    EXPECT_EQ(outside.find("pLeft"), String::npos) << outside;
    EXPECT_EQ(outside.find("pTop"), String::npos) << outside;
}

// ---- dialog controls -----------------------------------------------------------------------

class DialogControls : public testing::Test {
protected:
    DialogControls()
    {
        page = new TrptDialogPage(&report);
        page->SetName("DialogPage1");
    }

    PlatformScope platform;
    TrptReport report{nullptr};
    TrptDialogPage* page;
};

TEST_F(DialogControls, NewNamesComeFromTheClassWithoutTrptAndControl)
{
    TrptDialogControl* button = new TrptTestButtonControl(page);
    TrptDialogControl* knob = new TTestKnob(page);
    button->CreateUniqueName();
    knob->CreateUniqueName();
    EXPECT_EQ(button->GetName(), "TestButton1");
    EXPECT_EQ(knob->GetName(), "TTestKnob1");
}

TEST_F(DialogControls, ACaptionShowingTheOldNameFollowsARename)
{
    const struct {
        const char* caption;
        bool reading;
        const char* after;
    } cases[] = {
        {"Button1", false, "OkButton"},
        {"Press me", false, "Press me"},
        {"Button1", true, "Button1"},
    };
    for (const auto& c : cases) {
        auto* button = new TrptTestButtonControl(page);
        button->SetName("Button1");
        button->SetCaption(c.caption);
        button->LoadingAttributes = c.reading;
        button->SetName("OkButton");
        EXPECT_EQ(button->GetName(), "OkButton");
        EXPECT_EQ(button->GetCaption(), c.after) << c.caption << " " << c.reading;
        delete button;
    }
    // A new control, still without a caption, shows its first name.
    auto* fresh = new TrptTestButtonControl(page);
    fresh->SetName("Button2");
    EXPECT_EQ(fresh->Button()->GetCaption(), "Button2");
}

TEST_F(DialogControls, TheirPropertiesLiveInTheWrappedControl)
{
    auto* edit = new TrptTestEditControl(page);
    TEdit* control = edit->Edit();
    edit->SetBounds(10.5, 11.5, 75.4, 20.6);
    EXPECT_EQ(control->GetBoundsRect(), Rect(10, 12, 85, 33));
    edit->SetVisible(false);
    EXPECT_FALSE(control->GetVisible());
    edit->SetEnabled(false);
    edit->SetHint("Amount in yuan");
    edit->SetShowHint(true);
    edit->SetColor(clYellow);
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_EQ(control->GetHint(), "Amount in yuan");
    EXPECT_TRUE(control->GetShowHint());
    EXPECT_EQ(control->GetColor(), clYellow);
    control->SetEnabled(true);
    EXPECT_TRUE(edit->GetEnabled());

    // The font follows the page's until the control gets its own.
    TFont font;
    font.SetName("Arial");
    font.SetSize(12);
    page->SetFont(&font);
    EXPECT_EQ(control->GetFont()->GetName(), "Arial");
    EXPECT_EQ(page->GetForm()->GetFont()->GetName(), "Arial");
    font.SetName("Courier New");
    edit->SetFont(&font);
    EXPECT_FALSE(edit->GetParentFont());
    EXPECT_FALSE(control->GetParentFont());
    font.SetName("Tahoma");
    page->SetFont(&font);
    EXPECT_EQ(control->GetFont()->GetName(), "Courier New");
    edit->SetParentFont(true);
    EXPECT_EQ(control->GetFont()->GetName(), "Tahoma");
    EXPECT_TRUE(control->GetParentFont());
}

TEST_F(DialogControls, TheirControlsSitOnTheWindowOfWhatHoldsThem)
{
    auto* panel = new TTestKnob(page);
    auto* inner = new TrptTestEditControl(panel);
    EXPECT_EQ(panel->GetControl()->GetParent(), page->GetForm());
    EXPECT_EQ(inner->GetControl()->GetParent(), panel->GetControl());

    // Without a dialog page or control above it the control lives on the hidden form.
    inner->SetParent(nullptr);
    EXPECT_EQ(inner->GetControl()->GetParent(), DialogParentForm());
    EXPECT_FALSE(DialogParentForm()->GetVisible());
    inner->SetParent(panel);
    EXPECT_EQ(inner->GetControl()->GetParent(), panel->GetControl());
    TrptTestButtonControl loose(nullptr);
    EXPECT_EQ(loose.GetControl()->GetParent(), DialogParentForm());

    // Freeing the outer object frees the inner one and both controls, once each.
    delete panel;
    EXPECT_EQ(page->GetForm()->GetControlCount(), 0);
    EXPECT_EQ(page->ChildCount(), 0);
}

// At shut-down the hidden form lets go of the controls still on it: their objects free
// them, once.
TEST_F(DialogControls, ShutDownLeavesTheHiddenFormsControlsToTheirObjects)
{
    auto* loose = new TrptTestEditControl(nullptr);
    auto* other = new TrptTestButtonControl(nullptr);
    plat::FreeDialogParentForm();
    EXPECT_EQ(loose->GetControl()->GetParent(), nullptr);
    EXPECT_EQ(other->GetControl()->GetParent(), nullptr);
    delete loose;
    delete other;
    EXPECT_EQ(DialogParentForm()->GetControlCount(), 0);
}

// The hidden form has its window from the start; WM_USER + 1 makes the window of the
// control it names (by its handle), WM_USER + 2 destroys it; other messages are the
// form's own.
TEST_F(DialogControls, TheHiddenFormMakesAndDestroysTheWindowsOfItsControls)
{
    plat::FreeDialogParentForm();
    TParentForm* form = DialogParentForm();
    EXPECT_TRUE(form->HandleAllocated());
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    struct Case {
        UINT message;
        bool allocated;
    };
    for (const Case& c : {Case{WM_USER + 1, true}, Case{WM_USER + 2, false}, Case{WM_USER + 1, true}}) {
        SendMessage(form->GetHandle(), c.message, WPARAM(HandleOf(edit)), 0);
        EXPECT_EQ(edit->HandleAllocated(), c.allocated) << c.message;
    }
    SendMessage(form->GetHandle(), WM_USER + 2, 0, 0);   // no control: nothing happens
    EXPECT_TRUE(edit->HandleAllocated());
    delete edit;
}

// The designer's picture of a control: the control painted at its place in the report,
// windowed or not.
TEST_F(DialogControls, DrawPaintsTheControlAtItsPlace)
{
    auto* holder = new TTestKnob(nullptr);
    holder->SetBounds(10, 20, 100, 60);
    auto* panel = new Wrapping<TPanel>(holder);
    panel->Wrapped()->SetBevelOuter(bvNone);
    auto* label = new Wrapping<TLabel>(holder);
    label->Wrapped()->SetAutoSize(false);
    label->Wrapped()->SetTransparent(false);
    for (TrptDialogControl* control : std::initializer_list<TrptDialogControl*>{panel, label}) {
        control->SetBounds(5, 5, 40, 20);
        control->SetColor(clRed);
        TBitmap target;
        Filled(target, 120, 90, clWhite);
        control->Draw(target.GetCanvas(), 1, 1, 0, 0);
        EXPECT_EQ(PixelAt(target, 15, 25), ColorToRGB(clRed));
        EXPECT_EQ(PixelAt(target, 54, 44), ColorToRGB(clRed));
        EXPECT_EQ(PixelAt(target, 55, 30), ColorToRGB(clWhite));
        EXPECT_EQ(PixelAt(target, 14, 30), ColorToRGB(clWhite));
        EXPECT_EQ(PixelAt(target, 30, 45), ColorToRGB(clWhite));
    }
    // A standard control paints through its window, which the drawing makes.
    auto* button = new TrptTestButtonControl(holder);
    button->SetBounds(5, 30, 60, 24);
    button->SetCaption("确定");
    TBitmap target;
    Filled(target, 120, 90, clWhite);
    button->Draw(target.GetCanvas(), 1, 1, 0, 0);
    Integer dark = 0;
    for (Integer y = 55; y < 69; ++y)
        for (Integer x = 20; x < 70; ++x)
            dark += GetRValue(PixelAt(target, x, y)) < 100;
    EXPECT_GT(dark, 10);
    EXPECT_EQ(PixelAt(target, 45, 52), ColorToRGB(clBtnFace));
    delete holder;
}

// ---- the page's window ---------------------------------------------------------------------

// A thread-safe report builds the window without its stored layout; the page sets what
// it needs either way, and keeps its own Tag.
TEST(DialogForms, AThreadSafeReportsPageWindowSkipsItsStoredLayout)
{
    PlatformScope platform;
    for (bool threadSafe : {false, true}) {
        TrptReport report{nullptr};
        report.GetEngineOptions()->SetThreadSafe(threadSafe);
        auto* page = new TrptDialogPage(&report);
        TrptDialogForm* form = page->GetForm();
        EXPECT_EQ(form->GetSkipLayout(), threadSafe);
        EXPECT_EQ(form->GetCaption(), threadSafe ? "" : " ");
        EXPECT_EQ(page->GetTag(), 0);
        EXPECT_TRUE(form->GetKeyPreview());
        EXPECT_TRUE(form->GetShowHint());
        EXPECT_EQ(form->GetFont()->GetName(), "Tahoma");
        EXPECT_EQ(form->GetBoundsRect(), Rect(265, 150, 565, 350));
    }
}

// ---- the pop-up window ---------------------------------------------------------------------

class TestPopup : public TrptPopupForm {
public:
    explicit TestPopup(bool& Gone) : TrptPopupForm(nullptr), gone_(Gone) {}
    ~TestPopup() override { gone_ = true; }

private:
    bool& gone_;
};

TEST(PopupForm, ClosesAndGoesWhenItLosesTheFocusAndTellsWhen)
{
    PlatformScope platform;
    bool gone = false;
    auto* popup = new TestPopup(gone);
    EXPECT_EQ(popup->GetClientRect(), Rect(0, 0, 658, 28));
    EXPECT_EQ(popup->GetFormStyle(), fsStayOnTop);
    popup->Show();
    RunUntilIdle();
    EXPECT_TRUE(popup->GetActive());
    platform.Clock().Advance(1234);
    PopupFormCloseTime = 0;
    const Cardinal lostAt = GetTickCount();

    TForm other(nullptr);
    other.Show();
    RunUntilIdle();
    EXPECT_TRUE(gone);
    EXPECT_EQ(PopupFormCloseTime, lostAt);
    EXPECT_NE(lostAt, 0u);
}

TEST(PopupForm, StaysWhileADialogOpenedFromItHasTheFocus)
{
    PlatformScope platform;
    bool gone = false;
    auto* popup = new TestPopup(gone);
    popup->Show();
    RunUntilIdle();
    PopupFormCloseTime = 0;
    popup->StayOpen = true;
    {
        TForm dialog(nullptr);
        dialog.Show();
        RunUntilIdle();
    }
    RunUntilIdle();
    EXPECT_FALSE(gone);
    EXPECT_EQ(PopupFormCloseTime, 0u);
    popup->StayOpen = false;
    popup->Close();
    RunUntilIdle();
    EXPECT_TRUE(gone);
}

} // namespace
