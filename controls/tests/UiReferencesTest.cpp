// What the themed controls point at without owning it: the frame controller of labels,
// borders, panels, edits, combo and list boxes, glyph buttons and status panes; the image
// lists of bitmap buttons, tab controls and glyph panes; a frame controller's settings
// file; a page control's default page. Each goes while shown, in every way it can go; the
// control lets go of it and paints, streams and works on without it.

#include "controls/UiBorder.h"
#include "controls/UiButton.h"
#include "controls/UiComboBox.h"
#include "controls/UiCommon.h"
#include "controls/UiEdit.h"
#include "controls/UiGlyphButton.h"
#include "controls/UiLabel.h"
#include "controls/UiListBox.h"
#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
#include "controls/UiTabs.h"
#include "platform/gfx/ImageList.h"
#include "platform/rtti/testing/References.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat::test;

namespace {

// Makes a control that the form both owns and shows: the owner frees it, and the parent gives it
// its place on screen. Callers therefore keep bare pointers and never delete them. The rectangle
// is turned into left, top, width and height, as SetBounds takes a size rather than a right and
// bottom edge.
template <class C>
C* OnForm(TForm* form, const char* name, TRect bounds)
{
    auto* c = new C(form);
    c->SetName(name);
    c->SetParent(form);
    c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    return c;
}

// Makes an image list for whatever owner the check hands in. It holds no pictures, so the image
// index 0 set on the button, the glyph pane and the tab sheet points past its end even while the
// list is there.
TComponent* Images(TComponent* owner)
{
    auto* list = new TImageList(owner);
    list->SetWidth(16);
    list->SetHeight(16);
    return list;
}

// Returns the base type so that it fits the same factory slot as Images. The owner comes from the
// caller, because being freed along with an owner is one of the ways a reference can go.
TComponent* Controller(TComponent* owner)
{
    return new TUiFrameController(owner);
}

// The frame controller reference of a control that has one.
template <class C>
Reference FrameControllerOf(const char* name, C* control)
{
    // Bundles a label for messages, the factory, and a setter and getter for the property. The
    // lambdas take the control by value: they outlive this call, and a captured reference to the
    // parameter would dangle. The cast holds because Controller makes nothing but frame
    // controllers.
    return Reference(
        String("FrameController of ") + name, Controller,
        [control](TComponent* t) { control->SetFrameController(static_cast<TUiFrameController*>(t)); },
        [control]() -> TComponent* { return control->GetFrameController(); });
}

} // namespace

TEST(UiReferences, EachControlLetsGoOfWhatGoes)
{
    PlatformScope platform;
    // The form owns all the controls below, directly or through its tree, so they stay alive for
    // as long as the lambdas use them.
    auto* form = new TForm(Application);
    form->SetName("Form1");
    form->SetBounds(0, 0, 800, 600);
    auto* label = OnForm<TUiLabel>(form, "Label1", Bounds(10, 10, 100, 20));
    label->SetCaption("Total");
    auto* border = OnForm<TUiBorder>(form, "Border1", Bounds(10, 40, 100, 20));
    auto* panel = OnForm<TUiPanel>(form, "Panel1", Bounds(10, 70, 100, 40));
    auto* edit = OnForm<TUiEdit>(form, "Edit1", Bounds(10, 120, 100, 24));
    auto* combo = OnForm<TUiComboBox>(form, "Combo1", Bounds(10, 150, 100, 24));
    auto* listBox = OnForm<TUiListBox>(form, "List1", Bounds(10, 180, 100, 60));
    listBox->GetItems()->Add("Uno");
    auto* check = OnForm<TUiCheckBox>(form, "Check1", Bounds(10, 250, 100, 20));
    auto* pane = OnForm<TUiStatusPane>(form, "Pane1", Bounds(10, 280, 100, 20));
    auto* glyph = OnForm<TUiGlyphStatus>(form, "Glyph1", Bounds(10, 310, 100, 20));
    // An image index is set before there is a list, so that a list, once assigned, is asked for a
    // picture while painting.
    glyph->SetImageIndex(0);
    auto* bitBtn = OnForm<TUiBitBtn>(form, "BitBtn1", Bounds(200, 10, 100, 30));
    bitBtn->SetCaption("SI");
    bitBtn->SetImageIndex(0);
    auto* pages = OnForm<TUiPageControl>(form, "Pages1", Bounds(200, 60, 300, 200));
    // A page that stays through the whole test. The checks on pages below count on it being there
    // when the others are gone.
    auto* sheet = new TUiTabSheet(form);
    sheet->SetName("Sheet1");
    sheet->SetPageControl(pages);
    sheet->SetCaption("Uno");
    sheet->SetImageIndex(0);
    // This one is not a reference under test itself: it is the holder whose settings file comes
    // and goes.
    auto* controller = new TUiFrameController(form);
    controller->SetName("Controller1");
    form->Show();
    // Lets the first painting finish, so that the check starts from windows at rest.
    RunUntilIdle();

    // Each entry names a factory, a setter and a getter; some add a last step that uses the
    // control once the reference is gone. The lambdas capture locals of this test by reference, so
    // they must not be kept after it returns.
    CheckReferencesLetGo(
        form,
        {
            FrameControllerOf("a label", label),
            FrameControllerOf("a border", border),
            FrameControllerOf("a panel", panel),
            FrameControllerOf("an edit", edit),
            FrameControllerOf("a combo box", combo),
            FrameControllerOf("a list box", listBox),
            FrameControllerOf("a check box", check),
            FrameControllerOf("a status pane", pane),
            Reference("Images of a bitmap button", Images,
                      [&](TComponent* t) { bitBtn->SetImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return bitBtn->GetImages(); },
                      [&]() { Click(bitBtn); }),
            Reference("Images of a glyph pane", Images,
                      [&](TComponent* t) { glyph->SetImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return glyph->GetImages(); }),
            Reference("Images of a page control", Images,
                      [&](TComponent* t) { pages->SetImages(static_cast<TCustomImageList*>(t)); },
                      [&]() -> TComponent* { return pages->GetImages(); }),
            Reference("RegIniFile of a frame controller",
                      [](TComponent* owner) -> TComponent* { return new TUiRegIniFile(owner); },
                      [&](TComponent* t) { controller->SetRegIniFile(static_cast<TUiRegIniFile*>(t)); },
                      [&]() -> TComponent* { return controller->GetRegIniFile(); }),
            Reference("ActivePageDefault of a page control",
                      [&](TComponent* owner) -> TComponent* {
                          // The new page joins the same page control that will point at it, so
                          // freeing it has to clear two links: its place among the pages and the
                          // default page. The page count of 1 afterwards is the page Sheet1 alone.
                          auto* other = new TUiTabSheet(owner);
                          other->SetCaption("Dos");
                          other->SetPageControl(pages);
                          return other;
                      },
                      [&](TComponent* t) { pages->SetActivePageDefault(static_cast<TUiTabSheet*>(t)); },
                      [&]() -> TComponent* { return pages->GetActivePageDefault(); },
                      [&]() { EXPECT_EQ(pages->PageCount(), 1); }),
            Reference("ActivePage of a page control",
                      [&](TComponent* owner) -> TComponent* {
                          // Here the page being shown is the one that goes. The control does not
                          // move on to the page that is left, so its tab index is -1 until a page
                          // is set.
                          auto* other = new TUiTabSheet(owner);
                          other->SetCaption("Dos");
                          other->SetPageControl(pages);
                          return other;
                      },
                      [&](TComponent* t) { pages->SetActivePage(static_cast<TUiTabSheet*>(t)); },
                      [&]() -> TComponent* { return pages->GetActivePage(); },
                      [&]() {
                          // No page is shown until one is chosen.
                          EXPECT_EQ(pages->GetTabIndex(), -1);
                          // Chooses the remaining page by hand, which also leaves the control in a
                          // usable state if the step runs again.
                          pages->SetActivePage(sheet);
                          // The point lies on the first tab, which now belongs to the remaining
                          // page, so the click must keep that page active and not bring back the
                          // one that went.
                          Click(pages, {20, 10});
                          EXPECT_EQ(pages->GetActivePage(), sheet);
                      }),
        },
        RepaintAllWindows);
}
