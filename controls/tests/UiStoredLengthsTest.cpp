// Lengths read from a form (frame widths, margins, offsets, tab sizes) that no control can
// use: each form loads, shows and paints in bounded work, and the control keeps a length
// its arithmetic can hold.
#include "ControlsTestSupport.h"

#include "controls/UiBorder.h"
#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "controls/UiStatus.h"
#include "controls/UiTabs.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace controls_test;
using plat::test::PlatformScope;
using plat::test::Snapshot;

namespace {

// The platform is declared first so that it outlives the sandbox.
class UiStoredLengths : public ::testing::Test {
protected:
    PlatformScope platform;
    ThemeSandbox sandbox;
};

} // namespace

// Each case is loaded from text, has one property read back, and is then shown and painted on a
// real form. Reading back alone would miss a length that is stored within limits but still upsets
// layout or painting.
TEST_F(UiStoredLengths, LengthsNoControlCanUseLoadBoundedAndPaint)
{
    struct Case {
        // Put directly after "object C1: ", so the class must come first and each setting needs a
        // line of its own.
        const char* classAndSettings; // the object's class, then its settings, one a line
        const char* property;         // read back after loading
        Int64 kept;
    };
    // Three outcomes occur. A length that is too large is held at a limit, a negative width or
    // depth becomes 0, and margins and offsets, which may be negative, are held at the limit on
    // either side. Tab strips instead keep the value they would have without the setting, such as
    // 6 for CutCornerSize or -1 for TabOverlap.
    const Case cases[] = {
        // labels: the frame is painted ring by ring, the size fits text, frames and shadow
        {"TUiLabel\n  AutoSize = False\n  BorderWidth = 1000000000", "BorderWidth", MaxControlExtent},
        {"TUiLabel\n  BorderWidth = 2000000000", "BorderWidth", MaxControlExtent},
        {"TUiLabel\n  BorderWidth = -1000", "BorderWidth", 0},
        {"TUiLabel\n  BorderOuter = fsStatus\n  BevelWidth = -50", "BevelWidth", 0},
        {"TUiLabel\n  TextStyle = tsShadow\n  ShadowDepth = 2147483647", "ShadowDepth", MaxControlExtent},
        {"TUiLabel\n  ShadowDepth = -2147483647", "ShadowDepth", 0},
        {"TUiLabel\n  TextMargin = -2000000000", "TextMargin", -MaxControlExtent},
        // borders
        {"TUiBorder\n  BorderOuter = fsPopup\n  BevelWidth = 2147483647", "BevelWidth", MaxControlExtent},
        {"TUiBorder\n  BorderWidth = -2147483648", "BorderWidth", 0},
        // panels: the framework's widths are held to what a child window reaches
        {"TUiPanel\n  Caption = 'Total'\n  TextMargin = -2147483648", "TextMargin", -MaxControlExtent},
        {"TUiPanel\n  Caption = 'Total'\n  TextMarginVertical = 2147483647", "TextMarginVertical", MaxControlExtent},
        {"TUiPanel\n  BorderWidth = 2147483647", "BorderWidth", plat::MaxChildReach},
        {"TUiPanel\n  BorderOuter = fsStatus\n  BevelWidth = 2147483647", "BevelWidth", plat::MaxChildReach},
        // status panes
        {"TUiStatusPane\n  Caption = 'Ready'\n  BorderWidth = 2147483647", "BorderWidth", MaxControlExtent},
        {"TUiStatusPane\n  Caption = 'Ready'\n  AutoSize = True\n  CaptionOffset = 2147483647", "CaptionOffset",
         MaxControlExtent},
        {"TUiStatusPane\n  Caption = 'Ready'\n  Alignment = taRightJustify\n  CaptionOffset = -2147483648",
         "CaptionOffset", -MaxControlExtent},
        {"TUiGlyphStatus\n  Caption = 'Ready'\n  AutoSize = True\n  GlyphOffset = 2147483647", "GlyphOffset",
         MaxControlExtent},
        {"TUiGlyphStatus\n  Caption = 'Ready'\n  GlyphAlignment = gaRight\n  GlyphOffset = -2147483648", "GlyphOffset",
         -MaxControlExtent},
        // tab strips: a length the layout cannot add up is ignored, as a negative one is
        {"TUiPageControl\n  TabHeight = 2147483647", "TabHeight", 0},
        {"TUiPageControl\n  Margin = 2147483647", "Margin", 0},
        {"TUiPageControl\n  TabStyle = tsCutCorner\n  TabOverlap = -2147483648", "TabOverlap", -1},
        {"TUiPageControl\n  TabStyle = tsCutCorner\n  TabOverlap = 2147483647", "TabOverlap", -1},
        {"TUiPageControl\n  CutCornerSize = 2147483647", "CutCornerSize", 6},
        {"TUiPageControl\n  MultiLine = True\n  RowOverlap = 2147483647", "RowOverlap", 5},
        {"TUiPageControl\n  MultiLine = True\n  RowIndent = 2147483647", "RowIndent", 5},
        {"TUiPageControl\n  ImageMargin = 2147483647", "ImageMargin", 2},
        {"TUiPageControl\n  TabOrientation = toLeft\n  TabWidth = 2147483647", "TabWidth", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classAndSettings);
        const std::string text = std::string("object C1: ") + c.classAndSettings + "\nend\n";
        std::unique_ptr<TControl> control;
        // The control is declared outside the macro so that it is still there for the checks that
        // follow. An exception here ends the whole test, not just the case.
        ASSERT_NO_THROW(control = LoadFromText<TControl>(text));
        ASSERT_NE(control, nullptr);
        // Reads the property by its name, which lets one loop serve all the classes in the table.
        EXPECT_EQ(GetOrdProp(control.get(), c.property), c.kept);
        TForm* form = NewForm(240, 120);
        // Gives each control the same area to paint in, whatever size it came with after loading.
        control->SetBounds(4, 4, 200, 80);
        control->SetParent(form);
        // A page control without pages has no tabs to lay out, so the tab lengths would not be put
        // to use.
        if (auto* pages = dynamic_cast<TUiPageControl*>(control.get()))
            for (const char* caption : {"Sale", "Returns"}) {
                // Owned by the form, not by the page control, so the sheets are freed along with
                // the form below.
                auto* sheet = new TUiTabSheet(form);
                sheet->SetPageControl(pages);
                sheet->SetCaption(caption);
            }
        form->Show();
        // The picture itself is not looked at; what counts is that painting comes to an end.
        Snapshot(form);
        // A sum that ran past the integer range could show up as a negative size.
        EXPECT_GE(control->GetWidth(), 0);
        EXPECT_GE(control->GetHeight(), 0);
        // The smart pointer owns the control. It is taken off the form first, or deleting the form
        // would destroy it as a child and the pointer would free it a second time.
        control->SetParent(nullptr);
        delete form;
    }
}

TEST_F(UiStoredLengths, ATabFontOfAnyHeightLaysOut)
{
    TForm* form = NewForm(240, 120);
    auto* tabs = Place<TUiPageControl>(form, TRect{4, 4, 204, 84});
    auto* sheet = new TUiTabSheet(form);
    sheet->SetPageControl(tabs);
    sheet->SetCaption("Sale");
    // The lowest 32-bit integer, written as a difference because 2147483648 does not fit an int.
    // It has no positive counterpart in 32 bits, so plain negation cannot turn it into a height.
    tabs->GetTabFont()->SetHeight(-2147483647 - 1);
    form->Show();
    Snapshot(tabs);
    // The sheet added above supplies tab 0; without it there would be no tab to measure.
    EXPECT_GE(tabs->TabRect(0).Height(), 0);
    delete form;
}
