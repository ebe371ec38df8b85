/*
 * Checks how the property editors read, convert and write published properties, for a single
 * object and for a selection. The tests work on the small classes declared here, on a test view
 * from the shared test objects, and on a small report for references by name. Registration has to
 * come first, since an editor reaches its objects through the property information that
 * GetPropInfo finds by name. A test then fills the editor's lists of objects and property
 * information, calls SetValue, Edit or GetValues, and compares the objects' own fields or the text
 * the editor shows.
 */
#include "report/rptPropertyEditor.h"

#include "TestObjects.h"
#include "platform/core/Exceptions.h"
#include "platform/gfx/Graphics.h"
#include "report/rptBands.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

namespace {

// Two objects with a writable and a read-only property each, and an object property.
class TeditSample : public TPersistent {
    TALO_CLASS(TeditSample, TPersistent)
public:
    String GetCaption() const { return caption; }
    void SetCaption(const String& Value) { caption = Value; }
    Integer GetCount() const { return count; }
    void SetCount(Integer Value) { count = Value; }
    Extended GetScale() const { return scale; }
    void SetScale(Extended Value) { scale = Value; }
    TFont* GetFont() const { return font.get(); }
    // The sample keeps its own font and copies the contents of the given one, so the pointer that
    // GetFont returns does not change here.
    void SetFont(TFont* Value) { font->Assign(Value); }
    String caption;
    Integer count = 0;
    Extended scale = 1;
    std::unique_ptr<TFont> font = std::make_unique<TFont>();
};
// Adds no storage or code: the difference from its base lies in what is published for it, getters
// without setters.
class TeditFixed : public TeditSample {
    TALO_CLASS(TeditFixed, TeditSample)
};

void PublishEditorTestClasses()
{
    // Several tests call this in one process; the flag keeps the classes from being published
    // twice.
    static bool done = false;
    if (done) return;
    done = true;
    plat::Published<TeditSample>()
        .Property("Caption", &TeditSample::GetCaption, &TeditSample::SetCaption)
        .Property("Count", &TeditSample::GetCount, &TeditSample::SetCount)
        .Property("Scale", &TeditSample::GetScale, &TeditSample::SetScale)
        .Property("Font", &TeditSample::GetFont, &TeditSample::SetFont);
    // The same names, read-only.
    plat::Published<TeditFixed>()
        .Property("Caption", &TeditFixed::GetCaption)
        .Property("Count", &TeditFixed::GetCount)
        .Property("Scale", &TeditFixed::GetScale);
}

// An editor listing three words; its value is the caption.
class TwordProperty : public TrptPropertyEditor {
    TALO_CLASS(TwordProperty, TrptPropertyEditor)
public:
    String GetValue() override { return GetStrValue(); }
    void SetValue(const String& Text) override { SetStrValue(Text); }
    void GetValues() override
    {
        TrptPropertyEditor::GetValues();
        for (const String& w : words) AddValue(w);
    }
    std::vector<String> words;
};

// Builds an editor for a selection. The editor holds plain pointers, so the objects must outlive
// it; the tests create them before the editor. Objects and PropInfos run in parallel: entry i of
// one belongs to entry i of the other.
template <class Editor>
std::unique_ptr<Editor> EditorFor(std::vector<TObject*> objects, const String& property)
{
    std::unique_ptr<Editor> e(static_cast<Editor*>(TrptPropertyEditor::Create(Editor::StaticClass(), nullptr)));
    for (TObject* o : objects) {
        e->Objects.push_back(o);
        // The lookup is done per object, since classes may publish the same name differently:
        // Caption has a setter in TeditSample and none in TeditFixed.
        e->PropInfos.push_back(GetPropInfo(o, property));
    }
    return e;
}

// Packs the attribute set into bits by ordinal, so that one number can be compared: ordinals 0, 1
// and 3 give 1 + 2 + 8 = 11. Ordinals 0 to 6 are looked at; a higher one would not show in the
// result.
uint8_t AttributeByte(TrptPropertyAttributes a)
{
    uint8_t b = 0;
    for (int i = 0; i < 7; ++i)
        if (a.Contains(TrptPropertyAttribute(i))) b |= uint8_t(1 << i);
    return b;
}

} // namespace

// Reads show the first object; writes reach every object whose property can be written.
TEST(PropertyEditors, ReadTheFirstObjectAndWriteEveryWritableOne)
{
    PublishEditorTestClasses();
    TeditSample a, c;
    TeditFixed b;
    a.caption = "first";
    b.caption = "fixed";
    // The read-only object stands in the middle, so a write that stopped at it instead of passing
    // over it would leave c unchanged.
    std::vector<TObject*> selection{&a, &b, &c};
    auto caption = EditorFor<TwordProperty>(selection, "Caption");
    EXPECT_EQ(caption->GetValue(), "first");
    EXPECT_EQ(caption->GetName(), "Caption");
    caption->SetStrValue("new");
    auto count = EditorFor<TrptPropertyEditor>(selection, "Count");
    count->SetOrdValue(7);
    auto scale = EditorFor<TrptPropertyEditor>(selection, "Scale");
    scale->SetFloatValue(2.5);
    for (TeditSample* o : {static_cast<TeditSample*>(&a), static_cast<TeditSample*>(&c)}) {
        EXPECT_EQ(o->caption, "new");
        EXPECT_EQ(o->count, 7);
        EXPECT_EQ(o->scale, 2.5);
    }
    EXPECT_EQ(b.caption, "fixed");
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(count->GetOrdValue(), 7);
    EXPECT_EQ(scale->GetFloatValue(), 2.5);
    // The base editor has no text for the value, although GetOrdValue returns 7; derived editors
    // supply the text by overriding GetValue.
    EXPECT_EQ(count->GetValue(), "(Unknown)");
}

TEST(PropertyEditors, BaseEditStepsThroughTheValuesAndWraps)
{
    PublishEditorTestClasses();
    TeditSample a;
    auto e = EditorFor<TwordProperty>({&a}, "Caption");
    EXPECT_FALSE(e->Edit());   // no values
    e->words = {"red", "green", "blue"};
    // The words keep the order they were added in, which is not alphabetical: blue is last and
    // wraps to red. A value missing from the list, violet, goes to the first word.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {{"red", "green"}, {"green", "blue"}, {"blue", "red"}, {"violet", "red"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        a.caption = c.before;
        EXPECT_TRUE(e->Edit());
        EXPECT_EQ(a.caption, c.after);
    }
}

TEST(PropertyEditors, AttributesAndTheObjectPropertyText)
{
    PublishEditorTestClasses();
    TeditSample a;
    auto base = EditorFor<TrptPropertyEditor>({&a}, "Caption");
    auto font = EditorFor<TrptClassProperty>({&a}, "Font");
    EXPECT_EQ(AttributeByte(base->GetAttributes()), 8);
    EXPECT_EQ(AttributeByte(font->GetAttributes()), 56);   // multi-select, sub-properties, read-only
    EXPECT_EQ(font->GetValue(), "(TFont)");
    EXPECT_EQ(font->GetObjectValue(), a.font.get());
    base->ItemHeight = 16;
    EXPECT_EQ(base->GetExtraListWidth(), 18);
    EXPECT_THROW(TrptPropertyEditor::Create(TeditSample::StaticClass(), nullptr), Exception);
}

// What each default editor shows and what it makes of a text: the text, the value it
// shows afterwards, or the error it raises (leaving the value as it was).
TEST(PropertyEditors, DefaultEditorsConvertTextBothWays)
{
    RegisterTestObjects();
    // Shows means that SetValue succeeds. Invalid means an Exception with the prInvProp text, for
    // input such as AB for one character or an unknown enum name. ConvertError means
    // EConvertError, for text that gives no usable number. In the two failing cases the shown text
    // is the view's starting value.
    enum Outcome { Shows, Invalid, ConvertError };
    const struct {
        TClass editor;
        const char* property;
        const char* text;
        Outcome outcome;
        const char* shown;
    } cases[] = {
        {TrptIntegerProperty::StaticClass(), "Count", "42", Shows, "42"},
        {TrptIntegerProperty::StaticClass(), "Count", "-7", Shows, "-7"},
        {TrptIntegerProperty::StaticClass(), "Count", "4x", ConvertError, "0"},
        {TrptFloatProperty::StaticClass(), "Ratio", " 2,5 ", Shows, "2.5"},
        {TrptFloatProperty::StaticClass(), "Ratio", "0.25", Shows, "0.25"},
        {TrptFloatProperty::StaticClass(), "Ratio", "1 5", ConvertError, "0"},
        {TrptCharProperty::StaticClass(), "Letter", "B", Shows, "B"},
        {TrptCharProperty::StaticClass(), "Letter", "#65", Shows, "A"},
        {TrptCharProperty::StaticClass(), "Letter", "#32", Shows, "#32"},
        {TrptCharProperty::StaticClass(), "Letter", "", Shows, "#0"},
        {TrptCharProperty::StaticClass(), "Letter", "AB", Invalid, "A"},
        {TrptCharProperty::StaticClass(), "Letter", "#x", ConvertError, "A"},
        // Numbers the property's type cannot hold, and typed numbers without one reading,
        // are refused naming the row.
        {TrptIntegerProperty::StaticClass(), "Count", "3000000000", ConvertError, "0"},
        {TrptIntegerProperty::StaticClass(), "Count", "-2147483649", ConvertError, "0"},
        {TrptIntegerProperty::StaticClass(), "Count", "2,500", ConvertError, "0"},
        {TrptIntegerProperty::StaticClass(), "Count", "10,5", ConvertError, "0"},
        {TrptIntegerProperty::StaticClass(), "Count", "2147483647", Shows, "2147483647"},
        {TrptIntegerProperty::StaticClass(), "Count", "$10", Shows, "16"},
        {TrptFloatProperty::StaticClass(), "Ratio", "1.234,5", Shows, "1234.5"},
        {TrptFloatProperty::StaticClass(), "Ratio", "2.500", ConvertError, "0"},
        // no more than a report file gives back
        {TrptFloatProperty::StaticClass(), "Ratio", "1e308", ConvertError, "0"},
        {TrptFloatProperty::StaticClass(), "Ratio", "2000000", ConvertError, "0"},
        {TrptCharProperty::StaticClass(), "Letter", "#300", Invalid, "A"},
        {TrptCharProperty::StaticClass(), "Letter", "#-1", Invalid, "A"},
        // Codes above 127 are characters too.
        {TrptCharProperty::StaticClass(), "Letter", "#200", Shows, "\xC8"},
        {TrptCharProperty::StaticClass(), "Letter", "#255", Shows, "\xFF"},
        {TrptStringProperty::StaticClass(), "Caption", "text", Shows, "text"},
        {TrptEnumProperty::StaticClass(), "Shape", "tsround", Shows, "tsRound"},
        {TrptEnumProperty::StaticClass(), "Shape", "round", Invalid, "tsSquare"},
        {TrptEnumProperty::StaticClass(), "Align", "baClient", Shows, "baClient"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.property) + " <- '" + c.text + "'");
        // A new view for each row keeps the rows independent: a refused text must leave the
        // starting value, 0 for Count and Ratio, A for Letter, tsSquare for Shape.
        TrptTestView view(nullptr);
        std::unique_ptr<TrptPropertyEditor> e(TrptPropertyEditor::Create(c.editor, nullptr));
        e->Objects.push_back(&view);
        e->PropInfos.push_back(GetPropInfo(&view, c.property));
        switch (c.outcome) {
        case Shows: e->SetValue(c.text); break;
        case Invalid:
            // The message is compared, which EXPECT_THROW cannot do. ADD_FAILURE records a failure
            // without leaving the test, so an accepted text also goes on to the check of the shown
            // value.
            try {
                e->SetValue(c.text);
                ADD_FAILURE() << "accepted";
            } catch (const Exception& error) {
                EXPECT_EQ(error.Message(), GetResources()->Get("prInvProp"));
            }
            break;
        case ConvertError: EXPECT_THROW(e->SetValue(c.text), EConvertError); break;
        }
        EXPECT_EQ(e->GetValue(), c.shown);
    }

    // Whatever a character row shows reads back as the same code.
    for (Integer code : {0, 32, 33, 65, 127, 128, 200, 255}) {
        // The codes sit around the borders: 32 and 33, where the display changes from number to
        // character, and 127 and 128, where a signed char turns negative.
        SCOPED_TRACE(code);
        TrptTestView view(nullptr);
        std::unique_ptr<TrptPropertyEditor> e(TrptPropertyEditor::Create(TrptCharProperty::StaticClass(), nullptr));
        e->Objects.push_back(&view);
        e->PropInfos.push_back(GetPropInfo(&view, "Letter"));
        // Set through the property information, past the editor, so the starting code does not
        // depend on the text conversion being tested.
        SetOrdProp(&view, e->PropInfos[0], code);
        EXPECT_EQ(GetOrdProp(&view, e->PropInfos[0]), code);
        const String shown = e->GetValue();
        EXPECT_EQ(shown, code < 33 ? "#" + IntToStr(code) : String(1, char(code)));
        // Another letter is put in between, otherwise a SetValue that did nothing would go
        // unnoticed for codes such as 200.
        SetOrdProp(&view, e->PropInfos[0], 'A');
        e->SetValue(shown);
        EXPECT_EQ(GetOrdProp(&view, e->PropInfos[0]), code);
    }
}

TEST(PropertyEditors, DefaultEditorsAttributesAndValueLists)
{
    RegisterTestObjects();
    TrptTestView view(nullptr);
    // The table's rows only read the view, so these settings hold for all of them. They decide the
    // set's text and the True of the set element row, whose Element is left at its initial value.
    view.Options = TtestOptions{toFirst, toThird};
    view.Shape = tsStar;
    const struct {
        TClass editor;
        const char* property;
        uint8_t attributes;
        std::vector<String> values;
        const char* shown;
    } cases[] = {
        {TrptIntegerProperty::StaticClass(), "Count", 8, {}, "0"},
        {TrptFloatProperty::StaticClass(), "Ratio", 8, {}, "0"},
        {TrptCharProperty::StaticClass(), "Letter", 8, {}, "A"},
        {TrptStringProperty::StaticClass(), "Caption", 8, {}, ""},
        {TrptEnumProperty::StaticClass(), "Shape", 11, {"tsRound", "tsSquare", "tsStar"}, "tsStar"},
        {TrptEnumProperty::StaticClass(), "Visible", 11, {"False", "True"}, "True"},
        {TrptSetProperty::StaticClass(), "Options", 56, {}, "[toFirst,toThird]"},
        {TrptSetElementProperty::StaticClass(), "Options", 11, {"False", "True"}, "True"},
        {TrptComponentProperty::StaticClass(), "Link", 11, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        std::unique_ptr<TrptPropertyEditor> e(TrptPropertyEditor::Create(c.editor, nullptr));
        e->Objects.push_back(&view);
        e->PropInfos.push_back(GetPropInfo(&view, c.property));
        EXPECT_EQ(AttributeByte(e->GetAttributes()), c.attributes);
        e->GetValues();
        std::vector<String> values;
        for (Integer i = 0; i < e->Values.GetCount(); ++i) values.push_back(e->Values.Get(i));
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(e->GetValue(), c.shown);
    }

    // The base Edit takes the next value of the sorted list, the last one wrapping.
    auto shape = EditorFor<TrptEnumProperty>({&view}, "Shape");
    EXPECT_TRUE(shape->Edit());
    EXPECT_EQ(view.Shape, tsRound);
    auto element = EditorFor<TrptSetElementProperty>({&view}, "Options");
    // Element picks the member by its ordinal, 1 being toSecond. The row is then named after the
    // member, not after the property, and shows whether the member is in the set.
    element->Element = 1;
    EXPECT_EQ(element->GetName(), "toSecond");
    EXPECT_EQ(element->GetValue(), "False");
    EXPECT_THROW(element->SetValue("yes"), Exception);
    element->Element = 40;   // beyond the bits: nothing changes
    element->SetValue("True");
    // The whole set is compared after both attempts, so this also proves that the refused text
    // changed nothing.
    EXPECT_EQ(view.Options, (TtestOptions{toFirst, toThird}));
}

// Several objects: a member of a set changes in each object's own set only.
TEST(PropertyEditors, SetElementsChangeOneMemberOfEachObjectsSet)
{
    RegisterTestObjects();
    TrptTestView a(nullptr), b(nullptr);
    a.Options = TtestOptions{toFirst};
    b.Options = TtestOptions{toSecond, toThird};
    auto fourth = EditorFor<TrptSetElementProperty>({&a, &b}, "Options");
    fourth->Element = 3;
    fourth->SetValue("True");
    // Removing toSecond leaves a as it is, with toFirst and toFourth. b goes from second and
    // third, through second, third and fourth, to third and fourth. Writing the first object's set
    // to both would have given b toFirst as well.
    auto second = EditorFor<TrptSetElementProperty>({&a, &b}, "Options");
    second->Element = 1;
    second->SetValue("FALSE");
    EXPECT_EQ(a.Options, (TtestOptions{toFirst, toFourth}));
    EXPECT_EQ(b.Options, (TtestOptions{toThird, toFourth}));
}

TEST(PropertyEditors, ComponentReferencesByName)
{
    RegisterTestObjects();
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    auto* band = new TrptMasterData(page);
    band->SetName("MasterData1");
    auto* child = new TrptChild(page);
    child->SetName("Child1");
    auto* view = new TrptTestView(band);
    view->SetName("View1");
    auto* other = new TrptTestView(band);
    other->SetName("View2");
    auto* elsewhere = new TrptReportPage(&report);
    elsewhere->SetName("Page2");
    (new TrptTestView(elsewhere))->SetName("View3");

    // View1 comes first and so decides the page the names come from. View2 is offered although it
    // belongs to the selection too; only the first object is left out.
    auto link = EditorFor<TrptComponentProperty>({view, other}, "Link");
    link->GetValues();
    std::vector<String> offered;
    for (Integer i = 0; i < link->Values.GetCount(); ++i) offered.push_back(link->Values.Get(i));
    // The objects of the first object's page, the first object itself left out, sorted.
    EXPECT_EQ(offered, (std::vector<String>{"Child1", "MasterData1", "View2"}));
    link->SetValue("view3");   // any object of the report, by its name in any letters
    EXPECT_EQ(view->Link, report.FindObject("View3"));
    EXPECT_EQ(other->Link, view->Link);
    EXPECT_EQ(link->GetValue(), "View3");
    EXPECT_THROW(link->SetValue("Nothing1"), Exception);
    EXPECT_EQ(link->GetValue(), "View3");
    link->SetValue("");
    EXPECT_EQ(view->Link, nullptr);

    // A band's child band: only bands are offered and taken.
    auto chain = EditorFor<TrptComponentProperty>({band}, "Child");
    chain->GetValues();
    // ASSERT rather than EXPECT, because entry 0 is read next. Of the page's two bands,
    // MasterData1 is the object being edited, which leaves Child1.
    ASSERT_EQ(chain->Values.GetCount(), 1);
    EXPECT_EQ(chain->Values.Get(0), "Child1");
    // View1 exists in the report, so the refusal comes from its type and not from a failed lookup.
    EXPECT_THROW(chain->SetValue("View1"), Exception);
    EXPECT_EQ(band->GetChild(), nullptr);
    chain->SetValue("Child1");
    EXPECT_EQ(band->GetChild(), child);

    // Outside a report there is nothing to look a name up in.
    TrptTestView loose(nullptr);
    // View1 exists in the report above, yet the name is refused: loose belongs to no report, and
    // another report's objects do not count.
    auto nowhere = EditorFor<TrptComponentProperty>({&loose}, "Link");
    EXPECT_THROW(nowhere->SetValue("View1"), Exception);
    nowhere->SetValue("");
    EXPECT_EQ(loose.Link, nullptr);
}
