// The icon list: its entries, change notices, the "Icons" format and form streams.
#include "ControlsTestSupport.h"

#include "controls/IcoList.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Icon.h"
#include "platform/rtti/Classes.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"

#include <gtest/gtest.h>

using namespace controls_test;

namespace {

// An 8 x 8 icon of one colour.
std::unique_ptr<TIcon> SolidIcon(TColor colour)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(8, 8);
    b.GetCanvas()->GetBrush()->SetColor(colour);
    b.GetCanvas()->FillRect(TRect{0, 0, 8, 8});
    b.SetTransparentColor(clFuchsia);   // nothing is transparent
    auto icon = std::make_unique<TIcon>();
    icon->Assign(&b);
    return icon;
}

// The colour an icon shows (drawn on white); clNone for no icon or an empty one.
TColor IconColour(TIcon* icon)
{
    // Null has to be ruled out before GetEmpty is called. A see-through icon would give clWhite,
    // not clNone, as it is drawn on white.
    if (!icon || icon->GetEmpty())
        return clNone;
    PaintSurface s(8, 8);
    s.Canvas()->Draw(0, 0, icon);
    return TColor(s.At(4, 4));
}

std::vector<TColor> Colours(const TIconList& list)
{
    std::vector<TColor> out;
    for (Integer i = 0; i < list.Count(); ++i)
        out.push_back(IconColour(list.GetIcon(i)));
    return out;
}

// A component with an icon list among its published properties.
class TIconHolder : public TComponent {
    TALO_CLASS(TIconHolder, TComponent)
public:
    using TCreateArg = TComponent;
    explicit TIconHolder(TComponent* AOwner) : TComponent(AOwner) {}
    TIconList* GetGlyphs() { return &glyphs_; }
    // Copies the entries into the holder's own list; the caller's list is not kept, and the
    // pointer from GetGlyphs stays the same.
    void SetGlyphs(TIconList* Value) { glyphs_.Assign(Value); }

private:
    TIconList glyphs_;
};

class ControlsIconList : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The form stream checks need the published
    // property, which is what gets written and read as Glyphs.
    static void SetUpTestSuite()
    {
        plat::Published<TIconHolder>().Property("Glyphs", &TIconHolder::GetGlyphs, &TIconHolder::SetGlyphs);
        RegisterClass(TIconHolder::StaticClass());
    }
    void SetUp() override
    {
        red = SolidIcon(clRed);
        blue = SolidIcon(clBlue);
        green = SolidIcon(clGreen);
    }
    std::unique_ptr<TIcon> red, blue, green;
};

} // namespace

TEST_F(ControlsIconList, IconsFormatKeepsEmptyEntriesInPlace)
{
    TIconList list;
    list.Add(red.get());
    list.Add(nullptr);   // an empty icon
    list.Add(blue.get());
    TMemoryStream s;
    list.SaveToStream(&s);
    s.SetPosition(0);
    TIconList read;
    // The green icon is there to be replaced: loading must not append to what the list held.
    read.Add(green.get());
    read.LoadFromStream(&s);
    EXPECT_EQ(Colours(read), (std::vector<TColor>{clRed, clNone, clBlue}));
    EXPECT_EQ(read.GetIcon(1), nullptr);   // an empty entry

    // The same through a form stream, as the binary property "Icons" of the list.
    TIconHolder holder(nullptr);
    holder.SetName("Holder");
    holder.GetGlyphs()->Assign(&read);
    TMemoryStream form;
    WriteComponent(&form, &holder);
    form.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&form, &text);
    const String formText(static_cast<const char*>(text.Memory()), size_t(text.GetSize()));
    EXPECT_NE(formText.find("Glyphs.Icons = {"), String::npos) << formText;
    // The conversion to text has already read this stream, so it is rewound before the second
    // reading.
    form.SetPosition(0);
    TIconHolder copy(nullptr);
    ReadComponent(&form, &copy);
    EXPECT_EQ(Colours(*copy.GetGlyphs()), (std::vector<TColor>{clRed, clNone, clBlue}));

    // An empty list writes nothing.
    TIconHolder empty(nullptr);
    TMemoryStream none;
    WriteComponent(&none, &empty);
    none.SetPosition(0);
    TMemoryStream noneText;
    ObjectBinaryToText(&none, &noneText);
    EXPECT_EQ(String(static_cast<const char*>(noneText.Memory()), size_t(noneText.GetSize())).find("Icons"),
              String::npos);
}

TEST_F(ControlsIconList, DamagedDataRaisesAndLeavesTheList)
{
    TIconList good;
    good.Add(red.get());
    TMemoryStream valid;
    good.SaveToStream(&valid);
    const auto* bytes = static_cast<const Byte*>(valid.Memory());
    const std::vector<Byte> whole(bytes, bytes + valid.GetSize());

    // Loads the bytes into a list that already holds a blue icon and returns the exception's class
    // name, or "loaded". After a failure the old entry must still be there, so a load may not
    // touch the list before all the data has proved good.
    auto load = [&](std::vector<Byte> data) {
        TIconList list;
        list.Add(blue.get());
        TMemoryStream s;
        s.WriteBuffer(data.data(), Integer(data.size()));
        s.SetPosition(0);
        try {
            list.LoadFromStream(&s);
        } catch (const Exception& e) {
            EXPECT_EQ(Colours(list), std::vector<TColor>{clBlue});
            return String(e.ClassName());
        }
        return String("loaded");
    };
    // Ends the stream within the data of its only icon.
    std::vector<Byte> cut(whole.begin(), whole.end() - 10);
    std::vector<Byte> bigCount = whole;
    // Announces 200 entries while the data holds one.
    bigCount[0] = 200;
    std::vector<Byte> bigSize = whole;
    // This is the last byte before the icon data; the change makes the size far larger than what
    // is left in the stream.
    bigSize[7] = 0x7F;
    std::vector<Byte> badIcon = whole;
    badIcon[8] = 0x55;   // the icon file's first bytes
    badIcon[10] = 0x55;
    EXPECT_EQ(load(whole), "loaded");
    EXPECT_EQ(load(cut), "EReadError");
    EXPECT_EQ(load(bigCount), "EReadError");
    EXPECT_EQ(load(bigSize), "EReadError");
    // The lengths still agree here, so the reading succeeds and it is the icon's own data that is
    // refused, with a different exception.
    EXPECT_EQ(load(badIcon), "EInvalidGraphic");
}

TEST_F(ControlsIconList, EveryEditFiresOnceAndAnUpdateOnceAtItsEnd)
{
    TIconList list;
    Integer changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    struct Step {
        const char* what;
        std::function<void()> edit;
        std::vector<TColor> after;
    };
    // Each step starts from the entries the one before left, so their order matters. Exchange
    // turns green, red, blue into blue, red, green; Move then takes blue from 0 to 2 and the
    // others close up. SetIcon at index 3, equal to Count, appends, and assigning to an icon
    // inside the list counts as an edit of the list.
    const Step steps[] = {
        {"add", [&] { EXPECT_EQ(list.Add(red.get()), 0); }, {clRed}},
        {"add", [&] { EXPECT_EQ(list.Add(blue.get()), 1); }, {clRed, clBlue}},
        {"insert", [&] { list.Insert(0, green.get()); }, {clGreen, clRed, clBlue}},
        {"exchange", [&] { list.Exchange(0, 2); }, {clBlue, clRed, clGreen}},
        {"move", [&] { list.Move(0, 2); }, {clRed, clGreen, clBlue}},
        {"set at the end", [&] { list.SetIcon(3, red.get()); }, {clRed, clGreen, clBlue, clRed}},
        {"set", [&] { list.SetIcon(1, blue.get()); }, {clRed, clBlue, clBlue, clRed}},
        {"an icon changed", [&] { list.GetIcon(0)->Assign(green.get()); }, {clGreen, clBlue, clBlue, clRed}},
        {"delete", [&] { list.Delete(1); }, {clGreen, clBlue, clRed}},
    };
    for (const Step& step : steps) {
        changes = 0;
        step.edit();
        EXPECT_EQ(changes, 1) << step.what;
        EXPECT_EQ(Colours(list), step.after) << step.what;
    }
    // The list owns copies: the caller's icons stay its own.
    EXPECT_EQ(list.IndexOf(red.get()), -1);
    // Entry 2 is red as well, yet the search for the caller's red icon gave -1: entries are found
    // by pointer, not by picture.
    EXPECT_EQ(list.IndexOf(list.GetIcon(2)), 2);

    changes = 0;
    // Updates nest: the first EndUpdate only undoes the inner BeginUpdate, and the held-back
    // notice goes out with the second.
    list.BeginUpdate();
    list.BeginUpdate();
    list.GetIcon(0)->Assign(red.get());
    list.EndUpdate();
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);

    changes = 0;
    list.Clear();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Count(), 0);
    // The list is empty by now, so index 0 names no entry and an insert at 1 lies beyond Count.
    // SetIcon accepts an index equal to Count, as shown above, but not a negative one.
    for (auto bad : std::vector<std::function<void()>>{[&] { list.GetIcon(0); }, [&] { list.Delete(0); },
                                                        [&] { list.Insert(1, red.get()); },
                                                        [&] { list.SetIcon(-1, red.get()); }})
        EXPECT_THROW(bad(), EListError);
}

TEST_F(ControlsIconList, AssignTakesListsAndIconsAndClearsForNothing)
{
    TIconList source;
    source.Add(red.get());
    source.Add(blue.get());
    TIconList list;
    list.Add(green.get());
    Integer changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Colours(list), (std::vector<TColor>{clRed, clBlue}));
    // Different pointers show that Assign made new icons instead of sharing those of the source.
    EXPECT_NE(list.GetIcon(0), source.GetIcon(0));
    list.Assign(green.get());
    EXPECT_EQ(Colours(list), std::vector<TColor>{clGreen});
    list.Assign(nullptr);
    EXPECT_EQ(list.Count(), 0);
    TBitmap bitmap;
    // A bitmap is a graphic but not an icon, and it is refused rather than converted.
    EXPECT_THROW(list.Assign(&bitmap), EConvertError);
}
