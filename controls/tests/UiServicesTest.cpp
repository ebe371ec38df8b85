/*
 * Checks the services behind the themed controls: the shared blink timer, the frame controller
 * that pushes its settings to linked controls, and the settings store that writes to an ini file
 * or the registry. Probe controls stand in for real ones and count or record what reaches them, so
 * the tests see how often something was sent as well as what. Frame controller settings reach a
 * probe through its published property names, which is why the probes have to be published before
 * a controller is linked. Time in the blink test is moved on by hand.
 */
#include "ControlsTestSupport.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"
#include "platform/ui/testing/TestRobot.h"

#include "platform/testmain/TempRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fc_test {
// A side type of a control's own, in another order than TSide: only the names match.
TALO_ENUM(TProbeSide, sdBottom, sdRight, sdTop, sdLeft);
using TProbeSides = Set<TProbeSide>;
} // namespace fc_test

namespace {

using fc_test::TProbeSide;
using fc_test::TProbeSides;

// ---- blinking --------------------------------------------------------------------------

struct BlinkLog {
    // Counts the questions asked, whether or not the answer was yes.
    Integer queries = 0;
    // The WParam of each state message in order of arrival: 0 for the normal colour, 1 for the
    // blink colour.
    std::vector<WPARAM> states;
};

// Answers the blink messages itself and writes them to a log. It keeps a reference to the log, so
// the log has to be declared before the probe and outlive it.
class TBlinkProbe : public TGraphicControl {
public:
    TBlinkProbe(bool blinking, BlinkLog& log) : TGraphicControl(nullptr), blinking_(blinking), log_(log) {}
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == CM_BLINKQUERY) {
            ++log_.queries;
            // The result is the answer: 1 asks to be switched, 0 to be left alone.
            Message.Result = blinking_ ? 1 : 0;
            return;
        }
        if (Message.Msg == CM_BLINKSTATE) {
            log_.states.push_back(Message.WParam);
            return;
        }
        // Everything else takes the normal way, so the probe is still a working control.
        TGraphicControl::Dispatch(Message);
    }

private:
    bool blinking_;
    BlinkLog& log_;
};

// ---- frame controller ---------------------------------------------------------------------

// A control publishing some of the controller's property names, counting every write.
class TFcProbe : public TGraphicControl {
    TALO_CLASS(TFcProbe, TGraphicControl)
public:
    explicit TFcProbe(TComponent* owner) : TGraphicControl(owner) {}
    // Goes up on each setter call, even when the value is the same, so a needless second push
    // shows.
    Integer writes = 0;
    // These start values differ from the controller's clWindow, so a test can tell a pushed colour
    // from an untouched one.
    TColor color = clNone, focusColor = clNone;
    TFrameStyle frameStyle = fsNone;
    bool frameVisible = false, frameHotTrack = false, parentColor = false;
    TProbeSides sides;

    TColor GetColorProp() const { return color; }
    void SetColorProp(TColor v) { color = v; ++writes; }
    TColor GetFocusColor() const { return focusColor; }
    void SetFocusColor(TColor v) { focusColor = v; ++writes; }
    TFrameStyle GetFrameStyle() const { return frameStyle; }
    void SetFrameStyle(TFrameStyle v) { frameStyle = v; ++writes; }
    bool GetFrameVisible() const { return frameVisible; }
    void SetFrameVisible(bool v) { frameVisible = v; ++writes; }
    bool GetFrameHotTrack() const { return frameHotTrack; }
    void SetFrameHotTrack(bool v) { frameHotTrack = v; ++writes; }
    bool GetParentColorProp() const { return parentColor; }
    void SetParentColorProp(bool v) { parentColor = v; ++writes; }
    TProbeSides GetFrameSides() const { return sides; }
    void SetFrameSides(TProbeSides v) { sides = v; ++writes; }
};

// The same with a notification mask.
class TFcMaskedProbe : public TFcProbe {
    TALO_CLASS(TFcMaskedProbe, TFcProbe)
public:
    explicit TFcMaskedProbe(TComponent* owner) : TFcProbe(owner) {}
    // Starts with the low sixteen bits set, so nothing is filtered until a test takes something
    // out.
    TUiFrameControllerNotifications mask = TUiFrameControllerNotifications::FromMask(0xFFFF);
    TUiFrameControllerNotifications GetMask() const { return mask; }
    void SetMask(TUiFrameControllerNotifications v) { mask = v; }
};

// A control that reads the controller itself.
class TFcFramed : public TFcProbe, public IFramedByController {
    TALO_CLASS(TFcFramed, TFcProbe)
public:
    explicit TFcFramed(TComponent* owner) : TFcProbe(owner) {}
    // Counts the calls. The inherited write counter stays in use next to it, to show whether
    // properties were written as well.
    Integer applied = 0;
    void ApplyFrameController() override { ++applied; }
};

// Gives the probes their published properties, through which the controller finds them by name.
// The fixture calls it before each test, and the static flag makes the registration happen once
// per process. DisabledColor is left out, which lets a test check that unknown names are skipped.
void PublishProbes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    plat::Published<TFcProbe>()
        .Property("Color", &TFcProbe::GetColorProp, &TFcProbe::SetColorProp).OfType(plat::ColorTypeInfo())
        .Property("FocusColor", &TFcProbe::GetFocusColor, &TFcProbe::SetFocusColor)
        .OfType(plat::ColorTypeInfo())
        .Property("ParentColor", &TFcProbe::GetParentColorProp, &TFcProbe::SetParentColorProp)
        .Property("FrameStyle", &TFcProbe::GetFrameStyle, &TFcProbe::SetFrameStyle)
        .OfType(FrameStyleTypeInfo())
        .Property("FrameVisible", &TFcProbe::GetFrameVisible, &TFcProbe::SetFrameVisible)
        .Property("FrameHotTrack", &TFcProbe::GetFrameHotTrack, &TFcProbe::SetFrameHotTrack)
        .Property("FrameSides", &TFcProbe::GetFrameSides, &TFcProbe::SetFrameSides);
    // The mask is itself found as a published property. The other properties come from the base
    // probe.
    plat::Published<TFcMaskedProbe>().Property("FrameControllerNotifications", &TFcMaskedProbe::GetMask,
                                              &TFcMaskedProbe::SetMask);
}

class ControlsFrameController : public ::testing::Test {
protected:
    void SetUp() override { PublishProbes(); }
};

} // namespace

TEST(ControlsBlink, TicksQueryEveryMemberAndSwitchOnlyBlinkingOnes)
{
    plat::test::PlatformScope platform;
    BlinkLog on, off;
    TBlinkProbe blinking(true, on), steady(false, off);
    // The list is shared and reached through a global, which the end of this test expects to be
    // empty again.
    TUiBlinkingControlsList* list = NeedBlinkingControlsList();
    list->Register(&blinking);
    list->Register(&steady);
    list->OnInterval = 200;

    // One millisecond short of the first tick, to pin the interval at exactly 500.
    plat::test::Advance(499);
    EXPECT_EQ(on.queries, 0);
    plat::test::Advance(1);   // 500 ms: the normal colour first
    EXPECT_EQ(on.states, std::vector<WPARAM>{0});
    // The steady probe is asked as well, but gets no state message since it answered 0.
    EXPECT_EQ(off.queries, 1);
    EXPECT_TRUE(off.states.empty());

    plat::test::Advance(500);   // 1000 ms: the blink colour, for OnInterval
    EXPECT_EQ(on.states, (std::vector<WPARAM>{0, 1}));
    // The change comes in the middle of the blink phase, which still lasts its 200 ms from 1000 to
    // 1200. The phase after it is the first to last 100, up to 1300.
    list->OffInterval = 100;    // takes effect when the normal colour next shows
    plat::test::Advance(199);
    EXPECT_EQ(on.states.size(), 2u);
    plat::test::Advance(1);     // 1200 ms
    EXPECT_EQ(on.states, (std::vector<WPARAM>{0, 1, 0}));
    plat::test::Advance(100);   // 1300 ms
    EXPECT_EQ(on.states, (std::vector<WPARAM>{0, 1, 0, 1}));
    // One query for each tick: at 500, 1000, 1200 and 1300 ms.
    EXPECT_EQ(off.queries, 4);
    EXPECT_TRUE(off.states.empty());

    list->Unregister(&blinking);
    // Does nothing while a member is left, so the global still points to the same list.
    ReleaseBlinkListIfEmpty();
    ASSERT_EQ(BlinkingControlsList, list);   // one member left
    list->Unregister(&steady);
    list->Unregister(&steady);               // not a member any more: no effect
    // With the last member gone the global is cleared, and the local pointer must not be used from
    // here on.
    ReleaseBlinkListIfEmpty();
    EXPECT_EQ(BlinkingControlsList, nullptr);
}

TEST_F(ControlsFrameController, LinkingPushesOnceAndOnlyOnce)
{
    TUiFrameController fc(nullptr);
    TFcProbe probe(nullptr);
    fc.SetFrameStyle(fsGroove);
    fc.LinkControl(&probe);
    // Linking again adds no second entry and pushes nothing; with a second push the write count
    // below would be 14.
    fc.LinkControl(&probe);
    EXPECT_EQ(fc.LinkedControlCount(), 1);
    EXPECT_EQ(probe.frameStyle, fsGroove);
    EXPECT_EQ(probe.color, clWindow);
    EXPECT_EQ(probe.focusColor, clWindow);
    // Every published name once: Color, FocusColor, ParentColor, FrameStyle, FrameVisible,
    // FrameHotTrack, FrameSides; names it does not publish are skipped.
    EXPECT_EQ(probe.writes, 7);
    fc.UnlinkControl(&probe);
    EXPECT_EQ(fc.LinkedControlCount(), 0);
    probe.writes = 0;
    // The style does change here, so the zero that follows comes from the unlinking and not from
    // an unchanged value.
    fc.SetFrameStyle(fsBump);
    EXPECT_EQ(probe.writes, 0);
}

TEST_F(ControlsFrameController, SinglePushesByNameAndSidesByText)
{
    TUiFrameController fc(nullptr);
    TFcProbe probe(nullptr);
    fc.LinkControl(&probe);
    // Linking already pushed the controller's sides, which are all four at the start.
    EXPECT_EQ(probe.sides, (TProbeSides{fc_test::sdLeft, fc_test::sdTop, fc_test::sdRight, fc_test::sdBottom}));
    probe.writes = 0;

    fc.SetFrameSides(TSides{sdLeft, sdBottom});
    // The two side types list their members in different orders, so the set travels as names and
    // not as bits.
    EXPECT_EQ(probe.sides, (TProbeSides{fc_test::sdLeft, fc_test::sdBottom}));
    fc.SetFrameVisible(true);
    EXPECT_TRUE(probe.frameVisible);
    fc.SetDisabledColor(clRed);        // not published by the probe: skipped
    fc.SetFrameVisible(true);          // unchanged: no push
    // One write for the sides and one for the visibility.
    EXPECT_EQ(probe.writes, 2);
}

TEST_F(ControlsFrameController, NotificationMaskFiltersProperties)
{
    TUiFrameController fc(nullptr);
    TFcMaskedProbe probe(nullptr);
    // Takes two properties out of the full mask. The probe then keeps its own values for them,
    // both when linked and at later changes.
    probe.mask = TUiFrameControllerNotifications::FromMask(0xFFFF) - fcpColor - fcpFrameStyle;
    fc.LinkControl(&probe);
    EXPECT_EQ(probe.color, clNone);
    EXPECT_EQ(probe.frameStyle, fsNone);
    EXPECT_EQ(probe.focusColor, clWindow);
    fc.SetColor(clRed);
    fc.SetFrameStyle(fsBump);
    EXPECT_EQ(probe.color, clNone);
    EXPECT_EQ(probe.frameStyle, fsNone);
}

TEST_F(ControlsFrameController, FramedControlsOnlyGetApplyFrameController)
{
    TUiFrameController fc(nullptr);
    TFcFramed framed(nullptr);
    fc.LinkControl(&framed);
    fc.SetFrameStyle(fsRaised);
    fc.SetColor(clYellow);
    // One call for linking and one for each of the two changes. The probe publishes the same
    // properties as its base, yet none is written: the interface takes the place of the pushes.
    EXPECT_EQ(framed.applied, 3);
    EXPECT_EQ(framed.writes, 0);
    // Objects that are not controls are left alone.
    TUiRegIniFile notAControl(nullptr);
    // There is nothing to compare here; the call just has to return.
    fc.PushToControl(&notAControl, fcpAll);
}

TEST_F(ControlsFrameController, SuspendedPushesCollapseIntoOne)
{
    TUiFrameController fc(nullptr);
    TFcFramed framed(nullptr);
    fc.LinkControl(&framed);
    framed.applied = 0;
    // Suspending nests, so two calls need two resumes before anything is pushed.
    fc.SuspendPushes();
    fc.SuspendPushes();
    fc.SetFrameStyle(fsRaised);
    fc.SetFrameColor(clRed);
    fc.ResumePushes();
    EXPECT_EQ(framed.applied, 0);
    fc.ResumePushes();
    // Two settings changed in the meantime, yet one push carries both.
    EXPECT_EQ(framed.applied, 1);
    // Without that floor the count would stay at -1, and a later suspend would only bring it back
    // to zero and hold nothing back.
    fc.ResumePushes();   // below zero counts as zero: pushes again
    EXPECT_EQ(framed.applied, 2);
    fc.SetFrameColor(clBlue);
    EXPECT_EQ(framed.applied, 3);
}

TEST_F(ControlsFrameController, ColorDragsFocusColorAlongWithoutPushingIt)
{
    TUiFrameController fc(nullptr);
    TFcProbe probe(nullptr);
    fc.SetParentColor(true);
    fc.LinkControl(&probe);
    EXPECT_EQ(probe.color, clNone);   // a controller with ParentColor leaves Color alone
    EXPECT_TRUE(probe.parentColor);
    probe.writes = 0;

    fc.SetColor(clYellow);
    // FocusColor equalled Color before, both clWindow, so it follows to yellow. Setting a colour
    // also switches the controller's ParentColor off.
    EXPECT_EQ(fc.GetFocusColor(), clYellow);
    EXPECT_FALSE(fc.GetParentColor());
    EXPECT_EQ(probe.color, clYellow);
    // The probe still has the value from linking: the controller's focus colour moved, but only
    // Color was sent.
    EXPECT_EQ(probe.focusColor, clWindow);   // not pushed
    EXPECT_TRUE(probe.parentColor);          // nor this
    EXPECT_EQ(probe.writes, 1);

    // Once FocusColor differs it stays.
    fc.SetFocusColor(clAqua);
    fc.SetColor(clRed);
    EXPECT_EQ(fc.GetFocusColor(), clAqua);

    // ParentColor off pushes ParentColor, then Color.
    fc.SetParentColor(true);
    // Counts from here, so that switching ParentColor on is not included.
    probe.writes = 0;
    fc.SetParentColor(false);
    EXPECT_FALSE(probe.parentColor);
    EXPECT_EQ(probe.writes, 2);
}

TEST_F(ControlsFrameController, HotTrackShowsTheFrameOnAllSides)
{
    TUiFrameController fc(nullptr);
    TFcProbe probe(nullptr);
    fc.SetFrameSides(TSides{sdLeft});
    fc.LinkControl(&probe);
    probe.writes = 0;
    fc.SetFrameHotTrack(true);
    EXPECT_TRUE(fc.GetFrameVisible());
    // The controller started with the left side alone; hot tracking widens it to all four and
    // makes the frame visible.
    EXPECT_EQ(fc.GetFrameSides(), AllSides);
    EXPECT_TRUE(probe.frameVisible);
    EXPECT_TRUE(probe.frameHotTrack);
    EXPECT_EQ(probe.sides, TProbeSides{fc_test::sdLeft});   // sides are stored, not pushed
    // One write for FrameVisible and one for FrameHotTrack.
    EXPECT_EQ(probe.writes, 2);
}

namespace {

// Turns form text into a component: the text is converted to the binary form, which the reader
// then takes in. With no instance given, the reader creates one from the class name in the text.
// The caller owns the result, and a component of another class gives null.
TUiFrameController* LoadController(const String& text)
{
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    // Writing left the position at the end, so reading has to start over from 0.
    binary.SetPosition(0);
    return dynamic_cast<TUiFrameController*>(ReadComponent(&binary, nullptr));
}

} // namespace

TEST_F(ControlsFrameController, OldFormsLoadThroughRetiredProperties)
{
    std::unique_ptr<TUiFrameController> flat(LoadController("object FC1: TUiFrameController\n"
                                                            "  FrameSides = [sdLeft]\n"
                                                            "  FrameFlat = True\n"
                                                            "  FrameFlatStyle = fsBump\n"
                                                            "end\n"));
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->GetFrameHotTrack());
    EXPECT_TRUE(flat->GetFrameVisible());
    // FrameFlat = True comes out as hot tracking with a visible frame, and the fsBump of
    // FrameFlatStyle appears in neither of the two styles read back.
    EXPECT_EQ(flat->GetFrameStyle(), fsStatus);
    EXPECT_EQ(flat->GetFrameHotStyle(), fsLowered);
    // At run time, switching hot tracking on sets all four sides. While loading it must not, or
    // the sides stored before it in the stream would be lost.
    EXPECT_EQ(flat->GetFrameSides(), TSides{sdLeft});   // loading keeps the stored sides

    std::unique_ptr<TUiFrameController> focus(LoadController("object FC2: TUiFrameController\n"
                                                             "  FrameFlat = False\n"
                                                             "  FrameFocusStyle = fsPopup\n"
                                                             "end\n"));
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->GetFrameHotTrack());
    EXPECT_EQ(focus->GetFrameStyle(), fsFlat);
    // FrameFocusStyle lives on as the hot style.
    EXPECT_EQ(focus->GetFrameHotStyle(), fsPopup);
    // A name that is no frame style is a damaged form, as for a published style.
    for (const char* style : {"fsNothing", "fsFlatRounded"}) {
        SCOPED_TRACE(style);
        EXPECT_THROW(LoadController(std::string("object FC3: TUiFrameController\n  FrameFocusStyle = ") + style +
                                    "\nend\n"),
                     EReadError);
    }
}

TEST_F(ControlsFrameController, RetiredSetPropertyIsSkipped)
{
    // A component of labels and panels registers "FrameSides" this way.
    class TOldPanel : public TComponent {
    public:
        TOldPanel() : TComponent(nullptr) {}
        void DefineProperties(TFiler* Filer) override
        {
            TComponent::DefineProperties(Filer);
            // An empty writer and false mean that the name is read but not written again.
            Filer->DefineProperty("OldSides", &TUiOldPropReader::SkipSetValue, {}, false);
            Filer->DefineProperty("OldFlag", &TUiOldPropReader::SkipBooleanValue, {}, false);
        }
    };
    TOldPanel panel;
    TStringStream source("object P1: TComponent\n"
                         "  OldSides = [sdLeft, sdTop]\n"
                         "  OldFlag = True\n"
                         "  Tag = 7\n"
                         "end\n");
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    binary.SetPosition(0);
    // Reads into the existing panel, so no new component is created from the class name in the
    // text.
    ReadComponent(&binary, &panel);
    // Tag comes after the two skipped values. It arrives intact only if each skip used up exactly
    // its own value, the whole set included.
    EXPECT_EQ(panel.GetTag(), 7);
}

TEST_F(ControlsFrameController, AssignCopiesSettingsAndPushesOnce)
{
    TUiFrameController source(nullptr), target(nullptr);
    source.SetFrameStyle(fsPopup);
    source.SetColor(clLime);
    source.SetFramingPreference(fpCustomFraming);
    TFcFramed framed(nullptr);
    target.LinkControl(&framed);
    framed.applied = 0;
    target.Assign(&source);
    EXPECT_EQ(target.GetFrameStyle(), fsPopup);
    EXPECT_EQ(target.GetColor(), clLime);
    // Setting the colour on the source took its focus colour along, and the copy holds both.
    EXPECT_EQ(target.GetFocusColor(), clLime);
    EXPECT_EQ(target.GetFramingPreference(), fpCustomFraming);
    // Several settings were copied, but the linked control hears of them once.
    EXPECT_EQ(framed.applied, 1);
}

TEST_F(ControlsFrameController, RegIniFileReferenceClearsWhenFreed)
{
    TUiFrameController fc(nullptr);
    auto settings = std::make_unique<TUiRegIniFile>(nullptr);
    fc.SetRegIniFile(settings.get());
    EXPECT_EQ(fc.GetRegIniFile(), settings.get());
    // Freeing the settings object must clear the controller's reference, or it would point at
    // freed memory.
    settings.reset();
    EXPECT_EQ(fc.GetRegIniFile(), nullptr);
}

TEST(ControlsRegIniFile, AnIniFileThatCannotBeWrittenIsReported)
{
    // The write names the file it could not write instead of being lost without a word.
    const plat::test::TempRegistry registry;
    const std::filesystem::path dir = registry.Dir().Native();
    // Two places that cannot be opened as a file: a directory itself, and a file below a directory
    // that does not exist.
    const std::string places[] = {dir.string(), (dir / "missing" / "till.ini").string()};
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        TUiRegIniFile settings(nullptr);
        settings.SetPath(place);
        try {
            settings.WriteString("Till", "Name", "Caja 1");
            // Reached only if the write did not throw; it marks the test as failed without ending
            // it.
            ADD_FAILURE() << "written";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find("Unable to write to"), String::npos) << e.Message();
            EXPECT_NE(e.Message().find(settings.Location()), String::npos) << e.Message();
        }
        EXPECT_THROW(settings.WriteInteger("Till", "Drawer", 3), Exception);
        EXPECT_THROW(settings.WriteBool("Till", "Beep", true), Exception);
    }
    // Written where it can be, a value that reads back empty is no failure.
    TUiRegIniFile settings(nullptr);
    settings.SetPath((dir / "till.ini").string());
    EXPECT_NO_THROW(settings.WriteString("Till", "Note", ""));
    EXPECT_NO_THROW(settings.EraseSection("Till"));
    // The section is gone, so the default comes back. An empty string here would mean that the
    // entry was still there.
    EXPECT_EQ(settings.ReadString("Till", "Note", "gone"), "gone");
}

TEST(ControlsRegIniFile, IniFileAndRegistryBackEnds)
{
    const plat::test::TempRegistry registry;
    // Declared before the variable is overwritten at the end of this test.
    const plat::test::EnvScope configHome("XDG_CONFIG_HOME");
    const std::filesystem::path dir = registry.Dir().Native();

    TUiRegIniFile settings(nullptr);
    settings.SetPath((dir / "till.ini").string());
    settings.WriteString("Till", "Name", "Caja 1");
    settings.WriteInteger("Till", "Drawer", 3);
    settings.WriteBool("Till", "Beep", true);
    // Each read passes a default that differs from the stored value, so a value that was not found
    // would show.
    EXPECT_EQ(settings.ReadString("Till", "Name", ""), "Caja 1");
    EXPECT_EQ(settings.ReadInteger("Till", "Drawer", 0), 3);
    EXPECT_TRUE(settings.ReadBool("Till", "Beep", false));
    EXPECT_TRUE(std::filesystem::exists(dir / "till.ini"));

    // Switching the location reopens it: the registry knows nothing yet.
    settings.SetPathType(ptRegistry);
    settings.SetPath("\\Software\\Talo\\Controls");
    EXPECT_EQ(settings.ReadString("Till", "Name", "none"), "none");
    settings.WriteString("Till", "Name", "Caja 2");
    EXPECT_EQ(settings.ReadString("Till", "Name", ""), "Caja 2");
    settings.EraseSection("Till");
    EXPECT_EQ(settings.ReadString("Till", "Name", "gone"), "gone");

    // A special folder is the base of a relative path.
    settings.SetPathType(ptIniFile);
    settings.SetPath("talo/till.ini");
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // The variable is set before this call, since the folder is worked out from it. The relative
    // path is then put below that folder; only the location is checked and nothing is written.
    settings.SetSpecialFolder(sfUserAppDataRoaming);
    EXPECT_EQ(settings.Location(), dir.string() + "/talo/till.ini");
}
