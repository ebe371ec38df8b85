// The designer component: its defaults, the extension rule, the copied font, the one
// current component, and its properties streamed with a form.
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptPreviewDesignerScope.h"

#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Gives the component's text form by streaming it to binary first and then converting that binary,
// so a test can look for "Name = value" lines in it.
String DesignerComponentText(TComponent* Component)
{
    TMemoryStream binary;
    WriteComponent(&binary, Component);
    // Writing leaves the position at the end; without the rewind the converter would find nothing
    // to read.
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&binary, &text);
    // The length comes from the stream, so the result does not depend on a terminating zero in its
    // memory.
    return String(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
}

TEST(DesignerComponent, Defaults)
{
    TrptDesigner d(nullptr);
    EXPECT_TRUE(d.GetCloseQuery());
    EXPECT_EQ(d.GetDefaultScriptLanguage(), "PascalScript");
    EXPECT_EQ(d.GetDefaultFont()->GetName(), "Arial");
    EXPECT_EQ(d.GetDefaultFont()->GetSize(), 10);
    for (Extended m : {d.GetDefaultLeftMargin(), d.GetDefaultRightMargin(), d.GetDefaultTopMargin(),
                       d.GetDefaultBottomMargin()})
        EXPECT_EQ(m, 10);
    EXPECT_EQ(d.GetDefaultPaperSize(), 9);
    EXPECT_EQ(d.GetDefaultOrientation(), poPortrait);
    // The default is already in the form the setter keeps, without a leading dot.
    EXPECT_EQ(d.GetTemplatesExt(), "ru3");
    EXPECT_TRUE(d.GetTemplateDir().empty());
    EXPECT_FALSE(d.GetStandalone());
    EXPECT_TRUE(d.GetRestrictions().Empty());
    EXPECT_FALSE(d.GetRTLLanguage());
    EXPECT_FALSE(d.GetMemoParentFont());
}

TEST(DesignerComponent, TemplatesExtLosesOneLeadingDot)
{
    // A dot goes only from the front, only once, and only when something follows it: "..x" keeps
    // ".x", while a lone "." stays as it is.
    const struct {
        const char* set;
        const char* kept;
    } cases[] = {{".frf", "frf"}, {"frf", "frf"}, {".", "."}, {"..x", ".x"}, {"", ""}};
    // One component takes all the rows in turn, so each set must replace the value before it; the
    // last row turns ".x" into an empty extension, not back into the default.
    TrptDesigner d(nullptr);
    for (const auto& c : cases) {
        d.SetTemplatesExt(c.set);
        EXPECT_EQ(d.GetTemplatesExt(), c.kept) << c.set;
    }
}

TEST(DesignerComponent, TheDefaultFontIsACopy)
{
    TrptDesigner d(nullptr);
    TFont font;
    font.SetName("Tahoma");
    font.SetSize(14);
    d.SetDefaultFont(&font);
    // Changing the source after the set tells a copy from a shared font: a shared one would now
    // answer "Courier New".
    font.SetName("Courier New");
    EXPECT_NE(d.GetDefaultFont(), &font);
    EXPECT_EQ(d.GetDefaultFont()->GetName(), "Tahoma");
    EXPECT_EQ(d.GetDefaultFont()->GetSize(), 14);
}

TEST(DesignerComponent, TheNewestIsCurrentAndAnyDestroyedClearsIt)
{
    // The current component is shared by the whole program, so this holds only if earlier tests
    // have destroyed theirs.
    EXPECT_EQ(CurrentDesigner(), nullptr);
    auto first = std::make_unique<TrptDesigner>(nullptr);
    EXPECT_EQ(CurrentDesigner(), first.get());
    auto second = std::make_unique<TrptDesigner>(nullptr);
    EXPECT_EQ(CurrentDesigner(), second.get());
    // The older component is not the current one here, yet destroying it still clears the current
    // one, although the second is alive.
    first.reset();
    EXPECT_EQ(CurrentDesigner(), nullptr);
    // The survivor does not become current by itself; it has to be set again.
    SetCurrentDesigner(second.get());
    EXPECT_EQ(CurrentDesigner(), second.get());
    second.reset();
    EXPECT_EQ(CurrentDesigner(), nullptr);
}

// The designer of a prepared page keeps its own component current while it is open, even
// when the program frees its component meanwhile (saving stays off); at its end the
// program's component is current again, or none when it was freed.
TEST(DesignerComponent, APreparedPagesDesignerOutlivesTheProgramsComponent)
{
    for (bool freed : {false, true}) {
        SCOPED_TRACE(freed);
        auto program = std::make_unique<TrptDesigner>(nullptr);
        program->SetRestrictions({drDontInsertObject});
        {
            TrptPreviewDesignerScope scope;
            // The program's component restricts only inserting, so this refusal comes from the
            // scope.
            EXPECT_FALSE(rptDesignerAllows(drDontSaveReport));
            EXPECT_FALSE(rptDesignerAllows(drDontInsertObject));
            if (freed) program.reset();
            EXPECT_FALSE(rptDesignerAllows(drDontSaveReport));
            // Still refused after the program's component is gone, so the scope does not depend on
            // that component for its restrictions.
            EXPECT_FALSE(rptDesignerAllows(drDontInsertObject));
        }
        // After the reset get() is null, so one comparison covers both rounds.
        EXPECT_EQ(CurrentDesigner(), program.get());
        // With the component alive its own restriction counts again and the answer is false; once
        // freed, no component restricts anything and it is true.
        EXPECT_EQ(rptDesignerAllows(drDontInsertObject), freed);
        EXPECT_TRUE(rptDesignerAllows(drDontSaveReport));
    }
}

// The window's report files have the component's extension, "ru3" without one.
TEST(DesignerComponent, TheWindowTakesTheComponentsExtension)
{
    PlatformScope platform;
    TempRegistry registry;
    for (auto [given, ext] : std::vector<std::pair<const char*, const char*>>{
             {nullptr, "ru3"}, {"frf", "frf"}, {".frf", "frf"}, {".", "."}}) {
        SCOPED_TRACE(given ? given : "no component");
        // Declared outside the if so that it lives until the round ends, and before the report so
        // that it is destroyed after it.
        std::unique_ptr<TrptDesigner> component;
        if (given) {
            component = std::make_unique<TrptDesigner>(nullptr);
            component->SetTemplatesExt(given);
        }
        TrptReport report(nullptr);
        report.DesignReport(false, false);
        RunUntilIdle();
        auto* w = dynamic_cast<TrptDesignerForm*>(report.Designer);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetTemplatesExt(), ext);
        // For "." the caption has to contain "Untitled..", since the dot before the extension is
        // added to whatever was kept.
        EXPECT_NE(w->GetCaption().find(String("Untitled.") + ext), String::npos) << w->GetCaption();
        w->Close();
        RunUntilIdle();
    }
}

TEST(DesignerComponent, PropertiesAndRestrictionsStreamWithTheirNames)
{
    PlatformScope platform;
    TrptDesigner* d = new TrptDesigner(nullptr);
    // Takes ownership, because the component was created without an owner that would delete it.
    std::unique_ptr<TrptDesigner> owned(d);
    d->SetName("Designer1");
    d->SetRestrictions({drDontInsertObject, drDontSaveReport, drDontEditInternalDatasets});
    d->SetTemplatesExt(".frf");
    d->SetCloseQuery(false);
    d->SetDefaultOrientation(poLandscape);
    const String text = DesignerComponentText(d);
    EXPECT_NE(text.find("Restrictions = [drDontInsertObject, drDontSaveReport, drDontEditInternalDatasets]"),
              String::npos)
        << text;
    EXPECT_NE(text.find("TemplatesExt = 'frf'"), String::npos) << text;
    EXPECT_NE(text.find("CloseQuery = False"), String::npos) << text;
    EXPECT_NE(text.find("DefaultOrientation = poLandscape"), String::npos) << text;
    // Standalone was left at its default, and a property at its default is not written.
    EXPECT_EQ(text.find("Standalone"), String::npos) << text;

    // Every value checked below differs from a new component's default, so a match can only come
    // from the stream.
    TrptDesigner back(nullptr);
    TMemoryStream binary;
    WriteComponent(&binary, d);
    binary.SetPosition(0);
    ReadComponent(&binary, &back);
    EXPECT_EQ(back.GetRestrictions(),
              TrptDesignerRestrictions({drDontInsertObject, drDontSaveReport, drDontEditInternalDatasets}));
    EXPECT_EQ(back.GetTemplatesExt(), "frf");
    EXPECT_FALSE(back.GetCloseQuery());
    EXPECT_EQ(back.GetDefaultOrientation(), poLandscape);
}

} // namespace
