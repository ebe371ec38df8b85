#include "report/rptPropertyEditor.h"

#include "platform/gfx/Graphics.h"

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
    void SetFont(TFont* Value) { font->Assign(Value); }
    String caption;
    Integer count = 0;
    Extended scale = 1;
    std::unique_ptr<TFont> font = std::make_unique<TFont>();
};
class TeditFixed : public TeditSample {
    TALO_CLASS(TeditFixed, TeditSample)
};

void Publish()
{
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

template <class Editor>
std::unique_ptr<Editor> EditorFor(std::vector<TObject*> objects, const String& property)
{
    std::unique_ptr<Editor> e(static_cast<Editor*>(TrptPropertyEditor::Create(Editor::StaticClass(), nullptr)));
    for (TObject* o : objects) {
        e->Objects.push_back(o);
        e->PropInfos.push_back(GetPropInfo(o, property));
    }
    return e;
}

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
    Publish();
    TeditSample a, c;
    TeditFixed b;
    a.caption = "first";
    b.caption = "fixed";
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
    EXPECT_EQ(count->GetValue(), "(Unknown)");
}

TEST(PropertyEditors, BaseEditStepsThroughTheValuesAndWraps)
{
    Publish();
    TeditSample a;
    auto e = EditorFor<TwordProperty>({&a}, "Caption");
    EXPECT_FALSE(e->Edit());   // no values
    e->words = {"red", "green", "blue"};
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
    Publish();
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
