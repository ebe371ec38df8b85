/*
 * Exercises the TEan barcode control through its public interface: the values a new control holds,
 * when writers repaint or raise events, how texts gain check digits, and what copying and
 * streaming carry over. Each test opens a PlatformScope, builds its own controls and compares
 * getter results with worked-out values. CountingEan serves the repaint test, TLegacyRep the
 * refusal test, and HasLine the streaming test. Tests that expect a message box queue its answer
 * before the call that opens it and read the recorded boxes afterwards. Order matters inside a
 * test, since a type change replaces the text and can widen the control.
 */
#include "barcode/EanKod.h"

#include "platform/stdctrls/Menus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using plat::test::PlatformScope;

// A barcode control that counts its repaint requests.
class CountingEan : public TEan {
public:
    using TEan::TEan;
    // Counts the request first, then forwards it, so the control still behaves as an ordinary TEan
    // while it is being watched.
    void Invalidate() override
    {
        ++invalidations;
        TEan::Invalidate();
    }
    // Runs up until a test resets it; the repaint test sets it to zero before each case.
    int invalidations = 0;
};

// A component of the class a legacy report is made of.
class TLegacyRep : public TComponent {
    TALO_CLASS(TLegacyRep, TComponent)
public:
    using TComponent::TComponent;
};

// True when some line of the streamed text begins with start at an indent of exactly two spaces.
// The newline and indent tie the match to the beginning of a property name, so "BarCode = " is not
// found inside "FirstBarCode = ". The end is left open: a start without its value matches whatever
// value follows.
bool HasLine(const String& text, const String& start)
{
    return text.find("\n  " + start) != String::npos;
}

TEST(BarcodeControl, ANewControlHoldsTheDefaults)
{
    // Declared first, as in the other tests, so that it exists before the controls are built and
    // is destroyed after them.
    PlatformScope platform;
    TEan ean(nullptr);
    EXPECT_EQ(ean.GetBarCode(), "9771210107001");
    EXPECT_EQ(ean.GetTypBarCode(), bcEan13);
    EXPECT_EQ(ean.GetWidth(), 123);   // 8 label blanks + 95 modules + 20
    EXPECT_EQ(ean.GetHeight(), 80);
    EXPECT_EQ(ean.GetFont()->GetName(), "Arial");
    EXPECT_EQ(ean.GetFont()->GetSize(), 16);
    EXPECT_TRUE(ean.GetShowLabels());
    EXPECT_TRUE(ean.GetStartStopLines());
    EXPECT_TRUE(ean.GetAutoSize());
    EXPECT_TRUE(ean.GetAutoCheckDigit());
    EXPECT_EQ(ean.GetBackgroundColor(), clWhite);
    EXPECT_EQ(ean.GetLinesColor(), clBlack);
    EXPECT_EQ(ean.GetLastPaintError(), erOK);
    // Both captions start out visible but without text, and with a smaller font than the 16 points
    // of the control itself.
    for (TBarcodeCaption* caption : {ean.GetCaption(), ean.GetCaptionBottom()}) {
        EXPECT_TRUE(caption->GetVisible());
        EXPECT_EQ(caption->GetText(), "");
        EXPECT_EQ(caption->GetFont()->GetName(), "Arial");
        EXPECT_EQ(caption->GetFont()->GetSize(), 10);
    }
    EXPECT_FALSE(ean.GetQuietZone()->GetVisible());
    EXPECT_EQ(ean.GetQuietZone()->GetIndicatorSize(), 5);
    EXPECT_EQ(ean.GetQuietZone()->GetStyle(), qzLines);
    EXPECT_EQ(ean.GetPDF417()->GetCols(), 10);
    EXPECT_TRUE(ean.GetPDF417()->GetPaintIfSmall());
    EXPECT_EQ(ean.GetHorzLines()->GetLinesCount(), 0);
}

// The stored angle is the written one with whole turns removed and then cut towards zero to a
// multiple of 90. So 450 leaves 90, 135 drops to 90 rather than rounding up to 180, and 45 becomes
// 0. The sign survives: -450 gives -90, not 270.
TEST(BarcodeControl, AngleIsAWholeTurnOfRightAngles)
{
    PlatformScope platform;
    TEan ean(nullptr);
    struct Case { Integer written, stored; };
    for (const Case& c : {Case{100, 90}, Case{450, 90}, Case{-90, -90}, Case{360, 0}, Case{45, 0},
                          Case{135, 90}, Case{-450, -90}, Case{270, 270}}) {
        ean.SetAngle(c.written);
        EXPECT_EQ(ean.GetAngle(), c.stored) << c.written;
    }
}

TEST(BarcodeControl, WritersRepaintOnlyWhenTheValueChanges)
{
    PlatformScope platform;
    CountingEan ean(nullptr);
    // Here same rewrites the value the control already holds and changed writes a different one;
    // name only labels a failure.
    struct Case { const char* name; std::function<void()> same, changed; };
    // The cases run in order on one control, and what a case changes stays changed for the later
    // ones. That works because a property is altered only in its own case, so same can still
    // repeat the value of a new control. Angle shows that the stored value is what counts: 45 is
    // cut to 0, which is already there, so no repaint may follow. The two cases with an empty same
    // have only a change to test, made through a nested font or pen.
    const Case cases[] = {
        {"BackgroundColor", [&] { ean.SetBackgroundColor(clWhite); }, [&] { ean.SetBackgroundColor(clYellow); }},
        {"Transparent", [&] { ean.SetTransparent(false); }, [&] { ean.SetTransparent(true); }},
        {"ShowLabels", [&] { ean.SetShowLabels(true); }, [&] { ean.SetShowLabels(false); }},
        {"StartStopLines", [&] { ean.SetStartStopLines(true); }, [&] { ean.SetStartStopLines(false); }},
        {"LinesColor", [&] { ean.SetLinesColor(clBlack); }, [&] { ean.SetLinesColor(clRed); }},
        {"Ean13AddUp", [&] { ean.SetEan13AddUp(true); }, [&] { ean.SetEan13AddUp(false); }},
        {"FontAutoSize", [&] { ean.SetFontAutoSize(true); }, [&] { ean.SetFontAutoSize(false); }},
        {"Security", [&] { ean.SetSecurity(false); }, [&] { ean.SetSecurity(true); }},
        {"LabelMask", [&] { ean.SetLabelMask(""); }, [&] { ean.SetLabelMask("__x"); }},
        {"Angle", [&] { ean.SetAngle(45); }, [&] { ean.SetAngle(180); }},
        {"AutoCheckDigit", [&] { ean.SetAutoCheckDigit(true); }, [&] { ean.SetAutoCheckDigit(false); }},
        {"BarCode", [&] { ean.SetBarCode("9771210107001"); }, [&] { ean.SetBarCode("200012301234"); }},
        {"Caption.Text", [&] { ean.GetCaption()->SetText(""); }, [&] { ean.GetCaption()->SetText("x"); }},
        {"Caption.Font", [] {}, [&] { ean.GetCaptionBottom()->GetFont()->SetSize(12); }},
        {"QuietZone.Left", [&] { ean.GetQuietZone()->SetMargin(0, 0); },
         [&] { ean.GetQuietZone()->SetMargin(0, 10); }},
        {"QuietZone.Pen", [] {}, [&] { ean.GetQuietZone()->GetPen()->SetColor(clRed); }},
        {"QuietZone.Visible", [&] { ean.GetQuietZone()->SetVisible(false); },
         [&] { ean.GetQuietZone()->SetVisible(true); }},
        {"HorzLines.LinesCount", [&] { ean.GetHorzLines()->SetLinesCount(0); },
         [&] { ean.GetHorzLines()->SetLinesCount(2); }},
        {"HorzLines.Color", [&] { ean.GetHorzLines()->SetColor(clBlack); },
         [&] { ean.GetHorzLines()->SetColor(clRed); }},
        {"PDF417.Cols", [&] { ean.GetPDF417()->SetCols(10); }, [&] { ean.GetPDF417()->SetCols(4); }},
    };
    for (const Case& c : cases) {
        ean.invalidations = 0;
        c.same();
        EXPECT_EQ(ean.invalidations, 0) << c.name;
        c.changed();
        // At least one repaint is asked for, not exactly one, so a writer that touches several
        // things may request more. The counter needs no second reset because same has just been
        // checked to leave it at zero.
        EXPECT_GE(ean.invalidations, 1) << c.name;
    }
}

// Twelve digits are completed to thirteen. For 200012301234 the digits in odd places add up to 10
// and those in even places to 8, which counts three times: 10 + 24 = 34, and 6 more reach the next
// ten, hence the final 6.
TEST(BarcodeControl, TheTextIsStoredWithItsCheckDigits)
{
    PlatformScope platform;
    TEan ean(nullptr);
    int changes = 0;
    ean.OnChangeBarCode = TNotifyEvent([&](TObject*) { ++changes; });
    ean.SetBarCode("200012301234");
    EXPECT_EQ(ean.GetBarCode(), "2000123012346");
    ean.SetBarCode("2000123012341");   // the placeholder check digit of the estimate
    EXPECT_EQ(ean.GetBarCode(), "2000123012346");
    // The second write ends in the text that was already stored, yet it counts as a change because
    // the written text differed from it. Writing the stored text itself, as below, raises nothing.
    EXPECT_EQ(changes, 2);
    ean.SetBarCode("2000123012346");
    EXPECT_EQ(changes, 2);
}

TEST(BarcodeControl, ANewTypeTakesItsExample)
{
    PlatformScope platform;
    TEan ean(nullptr);
    std::vector<String> events;
    ean.OnChangeBarCode = TNotifyEvent([&](TObject*) { events.push_back("text " + ean.GetBarCode()); });
    ean.OnChangeTypCode = TNotifyEvent([&](TObject*) { events.push_back("type"); });
    ean.SetTypBarCode(bcCode39Standard);
    EXPECT_EQ(ean.GetBarCode(), "VORTALINE");
    // The text event comes first and its handler already reads the new example; the type event
    // follows once the text is in place.
    EXPECT_EQ(events, (std::vector<String>{"text VORTALINE", "type"}));

    // An ISBN is stored hyphenated with its check character; the automatic caption is off.
    ean.GetCaption()->SetAutoCaption(true);
    // The type change has to switch off the automatic caption that was turned on just before, so
    // the caption must be enabled again after it.
    ean.SetTypBarCode(bcISBN);
    EXPECT_EQ(ean.GetBarCode(), "80-7226-102-9");
    EXPECT_FALSE(ean.GetCaption()->GetAutoCaption());
    // Switched on, the caption follows the text.
    ean.GetCaption()->SetAutoCaption(true);
    EXPECT_EQ(ean.GetCaption()->GetText(), "ISBN 80-7226-102-9");
    // Nine digits gain their check character: weighted from 10 down to 2 they add up to 130, and 2
    // more make 132, a multiple of 11. The caption picks up the completed number, not the text as
    // written.
    ean.SetBarCode("0-306-40615");
    EXPECT_EQ(ean.GetCaption()->GetText(), "ISBN 0-306-40615-2");
    EXPECT_TRUE(ean.GetCaption()->GetVisible());

    // Drops the events recorded so far, so that the list shows only what writing the current type
    // again raises, which is nothing.
    events.clear();
    ean.SetTypBarCode(bcISBN);
    EXPECT_TRUE(events.empty());
}

TEST(BarcodeControl, UnsupportedTypesAreRefusedWithAMessage)
{
    PlatformScope platform;
    for (TTypBarCode refused : {bcTelepen, bcCodablockF, bcCode16K}) {
        // A fresh control for each refused type, so both attempts begin from the EAN-13 defaults.
        TEan ean(nullptr);
        int events = 0;
        ean.OnChangeTypCode = TNotifyEvent([&](TObject*) { ++events; });
        ean.OnChangeBarCode = TNotifyEvent([&](TObject*) { ++events; });
        // On an EAN-13 control nothing changes.
        plat::test::AnswerNextDialog(mrOk);
        ean.SetTypBarCode(refused);
        EXPECT_EQ(ean.GetTypBarCode(), bcEan13);
        EXPECT_EQ(ean.GetBarCode(), "9771210107001");
        // Checked before the switch to Code 39 below, because that accepted change raises events
        // of its own.
        EXPECT_EQ(events, 0);
        // Another type becomes EAN-13 with its example.
        ean.SetTypBarCode(bcCode39Standard);
        plat::test::AnswerNextDialog(mrOk);
        ean.SetTypBarCode(refused);
        EXPECT_EQ(ean.GetTypBarCode(), bcEan13);
        // This is the example of the type, not the text a new control starts with, so the fallback
        // goes through a real type change.
        EXPECT_EQ(ean.GetBarCode(), "6925286101262");
    }
    const auto boxes = plat::test::MessageBoxes();
    // Three refused types with two attempts each give six boxes; the record runs on across the
    // controls within the scope.
    ASSERT_EQ(boxes.size(), 6u);
    for (const auto& box : boxes) EXPECT_EQ(box.text, "Sorry,not supported now. In next weeks.");
}

TEST(BarcodeControl, ALegacyReportRefusesTheControl)
{
    PlatformScope platform;
    TComponent owner(nullptr);
    // The owner takes the component, which is how the constructor of the control can find it
    // there. No pointer is kept because the owner frees it.
    new TLegacyRep(&owner);
    plat::test::AnswerNextDialog(mrOk);
    EXPECT_THROW(new TEan(&owner), EAbort);
    // Only the legacy component is left: a constructor that throws must not leave a half-built
    // control in its owner's list.
    EXPECT_EQ(owner.GetComponentCount(), 1);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please, not place non legacy report components on the legacy report.");

    // An owner without such a component accepts the control, so the refusal depends on what the
    // owner holds.
    TComponent form(nullptr);
    auto* ean = new TEan(&form);
    EXPECT_EQ(ean->GetOwner(), &form);
}

TEST(BarcodeControl, MinimalWidthIsThePdf417SymbolWidth)
{
    PlatformScope platform;
    TEan ean(nullptr);
    // Zero means that no minimum applies, as for the EAN-13 type of a new control.
    EXPECT_EQ(ean.MinimalWidth(), 0);
    // AutoSize goes off first so that the width of 50 stands until the type changes. The columns
    // are set before the type as well, because the widening uses the count in force at that
    // moment.
    ean.SetAutoSize(false);
    ean.SetWidth(50);
    ean.GetPDF417()->SetCols(4);
    ean.SetTypBarCode(bcPDF417);
    // Start, left row indicator, 4 data columns, right row indicator (17 modules each) and
    // the 18-module stop pattern; truncated, the right indicator and the stop give way to
    // a one-module stop bar.
    EXPECT_EQ(ean.MinimalWidth(), 17 * 4 + 69);
    EXPECT_EQ(ean.GetWidth(), 17 * 4 + 69);   // the type change widened the control
    ean.GetPDF417()->SetTruncated(true);
    EXPECT_EQ(ean.MinimalWidth(), 17 * 4 + 35);

    // Switching AutoSize on widens a narrower control.
    ean.SetWidth(50);
    ean.SetAutoSize(true);
    EXPECT_EQ(ean.GetWidth(), 17 * 4 + 35);
}

TEST(BarcodeControl, APdf417TextTheSymbolCannotCarryNeedsNoWidthAndTheWritersComplete)
{
    PlatformScope platform;
    // The type's example has letters, which the numeric mode refuses.
    TEan numeric(nullptr);
    numeric.GetPDF417()->SetMode(bkPDF417Numeric);
    int typeChanges = 0;
    numeric.OnChangeTypCode = TNotifyEvent([&](TObject*) { ++typeChanges; });
    // The failed encoding must not escape from the writer: the type and its example are stored and
    // the type event is still raised, while the minimal width falls back to zero.
    EXPECT_NO_THROW(numeric.SetTypBarCode(bcPDF417));
    EXPECT_EQ(numeric.GetTypBarCode(), bcPDF417);
    EXPECT_EQ(numeric.GetBarCode(), GetBarcodeTypeInfo(bcPDF417).Example);
    EXPECT_EQ(typeChanges, 1);
    EXPECT_EQ(numeric.MinimalWidth(), 0);
    numeric.SetBarCode("1234567890");
    // Digits suit the numeric mode, so the width is known again: ten default columns give 170 + 69
    // = 239.
    EXPECT_EQ(numeric.MinimalWidth(), 17 * 10 + 69);

    // More bytes than one symbol holds.
    TEan full(nullptr);
    full.SetAutoSize(false);
    full.GetPDF417()->SetMode(bkPDF417Binary);
    full.SetTypBarCode(bcPDF417);
    full.SetBarCode(String(2000, 'x'));
    // Set after the type, since changing to this type can widen the control. With no minimum to
    // apply, AutoSize then leaves the 50 alone.
    full.SetWidth(50);
    EXPECT_NO_THROW(full.SetAutoSize(true));
    EXPECT_TRUE(full.GetAutoSize());
    EXPECT_EQ(full.GetWidth(), 50);
}

TEST(BarcodeControl, QuietZoneMarginsStayWithinAHundredPerCent)
{
    PlatformScope platform;
    TEan ean(nullptr);
    TQuietZone* zone = ean.GetQuietZone();
    // The first margin is put at its upper limit, so the 150 that follows must leave 100. The -1
    // likewise leaves the second at 0.
    zone->SetMargin(0, 100);
    zone->SetMargin(0, 150);
    zone->SetMargin(1, -1);
    zone->SetMargin(2, 30);
    EXPECT_EQ(zone->GetMargin(0), 100);
    EXPECT_EQ(zone->GetMargin(1), 0);
    EXPECT_EQ(zone->GetMargin(2), 30);
    // Reading an index that was never set, even one as high as 7, gives zero instead of failing.
    EXPECT_EQ(zone->GetMargin(7), 0);

    TEan other(nullptr);
    other.GetQuietZone()->Assign(zone);
    EXPECT_EQ(other.GetQuietZone()->GetMargin(2), 30);
    zone->Clear();
    EXPECT_EQ(zone->GetMargin(0), 0);
    EXPECT_EQ(zone->GetMargin(2), 0);
}

TEST(BarcodeControl, AssignCopiesTheSymbolButNotFontCheckDigitsOrPdf417)
{
    PlatformScope platform;
    TEan from(nullptr), to(nullptr);
    // The type goes before the text because a type change would replace the text with an example.
    // The values that follow differ from those of a new control, so a property that is not copied
    // shows up in the checks.
    from.SetTypBarCode(bcCode128);
    from.SetBarCode("abc");
    from.SetAngle(90);
    from.SetLabelMask("_x");
    from.SetSecurity(true);
    from.SetTransparent(true);
    from.SetFirstBarCode("first");
    from.SetAutoInc(true);
    from.SetDisableEditor(true);
    from.GetCaption()->SetText("top");
    from.GetCaptionBottom()->SetAlignment(taCenter);
    from.GetHorzLines()->SetLinesCount(3);
    from.GetQuietZone()->SetVisible(true);
    from.GetFont()->SetSize(30);
    from.SetAutoCheckDigit(false);
    from.GetPDF417()->SetCols(3);
    int events = 0;
    // The handlers sit on the target before the copy. The source has none, so after Assign the
    // target's own are gone, and the copy itself may not have called them.
    to.OnChangeBarCode = TNotifyEvent([&](TObject*) { ++events; });
    to.OnChangeTypCode = TNotifyEvent([&](TObject*) { ++events; });

    to.Assign(&from);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(to.GetTypBarCode(), bcCode128);
    EXPECT_EQ(to.GetBarCode(), "abc");
    EXPECT_EQ(to.GetAngle(), 90);
    EXPECT_EQ(to.GetLabelMask(), "_x");
    EXPECT_TRUE(to.GetSecurity());
    EXPECT_TRUE(to.GetTransparent());
    EXPECT_EQ(to.GetFirstBarCode(), "first");
    EXPECT_TRUE(to.GetAutoInc());
    EXPECT_TRUE(to.GetDisableEditor());
    EXPECT_EQ(to.GetCaption()->GetText(), "top");
    EXPECT_EQ(to.GetCaptionBottom()->GetAlignment(), taCenter);
    EXPECT_EQ(to.GetHorzLines()->GetLinesCount(), 3);
    EXPECT_TRUE(to.GetQuietZone()->GetVisible());
    // The events travel with the rest.
    EXPECT_FALSE(bool(to.OnChangeBarCode));
    // Not copied.
    EXPECT_EQ(to.GetFont()->GetSize(), 16);
    // The source holds false and 3 columns here; finding the values of a new control proves that
    // the target kept its own.
    EXPECT_TRUE(to.GetAutoCheckDigit());
    EXPECT_EQ(to.GetPDF417()->GetCols(), 10);
}

TEST(BarcodeControl, StreamsLeaveOutOnlyTheirThreeDefaults)
{
    PlatformScope platform;
    TComponent owner(nullptr);
    auto* ean = new TEan(&owner);
    ean->SetName("Ean1");
    ean->SetTypBarCode(bcCode39Standard);
    ean->SetBarCode("ABC-1");
    ean->SetLabelMask("__");
    ean->SetFirstBarCode("A");
    ean->GetCaption()->SetText("Caption");

    const String text = plat::test::FormText(ean);
    // Many of these values are those of a new control, so finding them shows that they are written
    // even when nothing was changed.
    for (const char* stored :
         {"AutoInc = False", "AutoIncFrom = 0", "AutoIncTo = 0", "FirstBarCode = 'A'", "BackgroundColor = clWhite",
          "Transparent = False", "ShowLabels = True", "StartStopLines = True", "TypBarCode = bcCode39Standard",
          "LinesColor = clBlack", "Ean13AddUp = True", "FontAutoSize = True", "Security = False",
          "Font.Name = 'Arial'", "BarCode = 'ABC-1'", "LabelMask = '__'", "Caption.Text = 'Caption'",
          "Caption.Font.Name = 'Arial'", "HorzLines.LinesCount = 0", "AutoCheckDigit = True",
          "QuietZone.Style = qzLines", "QuietZone.Left = 0", "QuietZone.Visible = False",
          "PDF417.Mode = bkPDF417Alphanumeric", "PDF417.Truncated = False"})
        EXPECT_TRUE(HasLine(text, stored)) << stored << "\n" << text;
    // Angle, AutoSize and DisableEditor are left out only while they hold their defaults; the
    // second text, taken after they change, must contain them.
    for (const char* left : {"Angle", "AutoSize", "DisableEditor", "LastPaintError", "PDF417.Cols", "PDF417.Rows",
                             "Caption.Visible", "Caption.AutoSize"})
        EXPECT_FALSE(HasLine(text, String(left) + " =")) << left << "\n" << text;
    // The type comes before the text, so that reading keeps the stored text.
    EXPECT_LT(text.find("\n  TypBarCode"), text.find("\n  BarCode = "));

    ean->SetAngle(270);
    ean->SetAutoSize(false);
    ean->SetDisableEditor(true);
    const String changed = plat::test::FormText(ean);
    for (const char* stored : {"Angle = 270", "AutoSize = False", "DisableEditor = True"})
        EXPECT_TRUE(HasLine(changed, stored)) << stored;

    // A separate owner keeps the copy apart from the original, and the copy starts from defaults,
    // so what it holds afterwards came from the text.
    TComponent other(nullptr);
    auto* back = new TEan(&other);
    plat::test::ReadFormText(changed, back);
    EXPECT_EQ(back->GetTypBarCode(), bcCode39Standard);
    EXPECT_EQ(back->GetBarCode(), "ABC-1");
    EXPECT_EQ(back->GetAngle(), 270);
    EXPECT_FALSE(back->GetAutoSize());
    EXPECT_TRUE(back->GetDisableEditor());
    EXPECT_EQ(back->GetCaption()->GetText(), "Caption");
    EXPECT_EQ(back->GetLabelMask(), "__");

    // The caption is read before the type; an automatic ISBN caption survives.
    ean->SetTypBarCode(bcISBN);
    // Switched on after the type, because on a live control a type change turns it off. Reading
    // sets the type after the caption and must not have that effect.
    ean->GetCaption()->SetAutoCaption(true);
    TComponent third(nullptr);
    auto* isbn = new TEan(&third);
    plat::test::ReadFormText(plat::test::FormText(ean), isbn);
    EXPECT_EQ(isbn->GetTypBarCode(), bcISBN);
    EXPECT_TRUE(isbn->GetCaption()->GetAutoCaption());
    EXPECT_EQ(isbn->GetCaption()->GetText(), "ISBN 80-7226-102-9");
}

// On a form whose file holds the components it owns (the sweep form).
TEST(BarcodeControl, ItsPopupMenuAndHelpContextTravelInAFormFile)
{
    PlatformScope platform;
    plat::test::TSweepForm form(Application);
    form.SetName("Host");
    auto* menu = new TPopupMenu(&form);
    // The name is what the file stores for the reference, and what FindComponent looks up after
    // reading.
    menu->SetName("Menu1");
    auto* ean = new TEan(&form);
    ean->SetName("Ean1");
    ean->SetParent(&form);
    // Taken before either property is set, to show that both are left out at their defaults.
    const String fresh = plat::test::FormText(&form);
    for (const char* name : {"PopupMenu", "HelpContext"})
        EXPECT_EQ(fresh.find(String(name) + " ="), String::npos) << name << "\n" << fresh;

    ean->SetPopupMenu(menu);
    ean->SetHelpContext(7);
    const String text = plat::test::FormText(&form);
    EXPECT_NE(text.find("PopupMenu = Menu1"), String::npos) << text;
    EXPECT_NE(text.find("HelpContext = 7"), String::npos) << text;

    plat::test::TSweepForm read(nullptr);
    plat::test::ReadFormText(text, &read);
    auto* copy = dynamic_cast<TEan*>(read.FindComponent("Ean1"));
    // The cast gives null when the component is absent or of another class, so the test stops here
    // before the pointer is used.
    ASSERT_NE(copy, nullptr);
    // The reference must lead to the menu of the form that was read, not to the original one. The
    // next check rules out a match of two null pointers.
    EXPECT_EQ(copy->GetPopupMenu(), read.FindComponent("Menu1"));
    EXPECT_NE(copy->GetPopupMenu(), nullptr);
    EXPECT_EQ(copy->GetHelpContext(), 7);
}

TEST(BarcodeControl, DoubleClickAndResizeEvents)
{
    PlatformScope platform;
    TEan ean(nullptr);
    int clicks = 0, resizes = 0;
    ean.OnResize = TNotifyEvent([&](TObject*) { ++resizes; });
    // Two identical calls raise two events, so a handler cannot take the event as proof that the
    // size differs.
    ean.SetBounds(0, 0, 200, 80);
    ean.SetBounds(0, 0, 200, 80);   // reported even when nothing moved
    EXPECT_EQ(resizes, 2);

    ean.OnDblClick = TNotifyEvent([&](TObject*) { ++clicks; });
    ean.DblClick();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
