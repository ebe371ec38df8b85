// The object inspector's rows for the selected objects: which properties get rows and
// which editors, the sub-rows of sets and objects, and what several selected objects
// share.
#include "report/rptPropertyList.h"

#include "TestObjects.h"
#include "platform/core/Lists.h"
#include "platform/gfx/Graphics.h"
#include "report/rptPropertyEditor.h"
#include "report/rptRegistry.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Not a persistent object: a property holding one gets no row.
class TlistThing : public TObject {
    TALO_CLASS(TlistThing, TObject)
};

// A persistent object that publishes nothing.
class TlistBlank : public TPersistent {
    TALO_CLASS(TlistBlank, TPersistent)
};

class TlistSample : public TComponent {
    TALO_CLASS(TlistSample, TComponent)
public:
    using TComponent::TComponent;
    Integer Count = 0;
    String Caption;
    String Zeta;
    String alpha;
    TtestOptions Options;
    Variant Data;
    Int64 Big = 0;
    TlistThing Thing;
    TlistBlank Blank;
    TtestHighlight Highlight;
    TtestHighlight* Extra = nullptr;   // nil unless a test sets it
    TNotifyEvent OnPing;
};

class TlistChild : public TlistSample {
    TALO_CLASS(TlistChild, TlistSample)
public:
    using TlistSample::TlistSample;
};

// Shares some names with the sample, one of them in other letters.
class TlistOther : public TComponent {
    TALO_CLASS(TlistOther, TComponent)
public:
    using TComponent::TComponent;
    Integer Count = 0;
    String caption;
    Extended Zeta = 0;   // the name of the sample's text, as a number
    TtestOptions Options;
    TFont Extra;         // the name of the sample's highlight, another class
};

// Editors of the tests' own: one without attributes, one for the caption's type and one
// for the sample's caption.
class TlistNameEditor : public TrptStringProperty {
    TALO_CLASS(TlistNameEditor, TrptStringProperty)
public:
    TrptPropertyAttributes GetAttributes() override { return {}; }
};
class TlistTextEditor : public TrptStringProperty {
    TALO_CLASS(TlistTextEditor, TrptStringProperty)
};
class TlistCaptionEditor : public TrptStringProperty {
    TALO_CLASS(TlistCaptionEditor, TrptStringProperty)
};

PTypeInfo TextType()
{
    static PTypeInfo type = plat::MakeStringType("TlistText");
    return type;
}

void PublishListTestClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterTestObjects();
    using S = TlistSample;
    plat::Published<S>()
        .Property("Count", [](S* s) { return s->Count; }, [](S* s, Integer v) { s->Count = v; })
        .Property("Caption", [](S* s) { return s->Caption; }, [](S* s, const String& v) { s->Caption = v; })
        .OfType(TextType())
        .Property("Zeta", [](S* s) { return s->Zeta; }, [](S* s, const String& v) { s->Zeta = v; })
        .Property("alpha", [](S* s) { return s->alpha; }, [](S* s, const String& v) { s->alpha = v; })
        .Property("Options", [](S* s) { return s->Options; }, [](S* s, TtestOptions v) { s->Options = v; })
        .Property("Data", [](S* s) { return s->Data; }, [](S* s, const Variant& v) { s->Data = v; })
        .Property("Big", [](S* s) { return s->Big; }, [](S* s, Int64 v) { s->Big = v; })
        .Property("Thing", [](S* s) { return &s->Thing; })
        .Property("Blank", [](S* s) { return &s->Blank; })
        .Property("Highlight", [](S* s) { return &s->Highlight; })
        .Property("Extra", [](S* s) { return s->Extra; })
        .Event("OnPing", &S::OnPing);
    using O = TlistOther;
    plat::Published<O>()
        .Property("Count", [](O* o) { return o->Count; }, [](O* o, Integer v) { o->Count = v; })
        .Property("caption", [](O* o) { return o->caption; }, [](O* o, const String& v) { o->caption = v; })
        .Property("Zeta", [](O* o) { return o->Zeta; }, [](O* o, Extended v) { o->Zeta = v; })
        .Property("Options", [](O* o) { return o->Options; }, [](O* o, TtestOptions v) { o->Options = v; })
        .Property("Extra", [](O* o) { return &o->Extra; });

    TrptPropertyEditorCollection* registry = GetPropertyEditorRegistry();
    registry->RegisterEditor(nullptr, TlistSample::StaticClass(), TlistNameEditor::StaticClass(), "Name");
    registry->RegisterEditor(nullptr, TlistSample::StaticClass(), TlistCaptionEditor::StaticClass(), "Caption");
    registry->RegisterEditor(TextType(), nullptr, TlistTextEditor::StaticClass());   // later, but by type only
    registry->HideProperties(TlistChild::StaticClass(), "Count");
}

std::vector<TObject*> Selection(std::initializer_list<TObject*> Objects) { return Objects; }

std::unique_ptr<TrptPropertyList> Build(std::initializer_list<TObject*> Objects)
{
    TList list;
    for (TObject* o : Objects) list.Add(o);
    return std::unique_ptr<TrptPropertyList>(BuildPropertyList(&list, nullptr));
}

std::vector<String> Names(const TrptPropertyList* List)
{
    std::vector<String> names;
    for (Integer i = 0; i < List->GetCount(); ++i) names.push_back(List->GetItem(i)->Editor->GetName());
    return names;
}

TrptPropertyItem* Row(const TrptPropertyList* List, const String& Name)
{
    for (Integer i = 0; i < List->GetCount(); ++i)
        if (List->GetItem(i)->Editor->GetName() == Name) return List->GetItem(i);
    return nullptr;
}

} // namespace

TEST(PropertyList, OneObjectHasARowForEveryPropertyWithAnEditor)
{
    PublishListTestClasses();
    TlistSample sample(nullptr);
    auto rows = Build({&sample});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->GetComponent(), &sample);
    EXPECT_EQ(rows->GetParent(), nullptr);
    // In byte order: capitals before small letters.
    EXPECT_EQ(Names(rows.get()), (std::vector<String>{"Blank", "Caption", "Count", "Extra", "Highlight", "Name",
                                                      "Options", "Tag", "Zeta", "alpha"}));
    const struct {
        const char* row;
        TClass editor;
        bool subRows;
    } cases[] = {
        {"Blank", TrptClassProperty::StaticClass(), false},     // publishes nothing
        {"Caption", TlistCaptionEditor::StaticClass(), false},  // class and name beat the type
        {"Count", TrptIntegerProperty::StaticClass(), false},
        {"Extra", TrptClassProperty::StaticClass(), false},     // nil
        {"Highlight", TrptClassProperty::StaticClass(), true},
        {"Name", TlistNameEditor::StaticClass(), false},        // kept although it refuses several objects
        {"Options", TrptSetProperty::StaticClass(), true},
        {"Zeta", TrptStringProperty::StaticClass(), false},
    };
    for (const auto& c : cases) {
        TrptPropertyItem* row = Row(rows.get(), c.row);
        ASSERT_TRUE(row) << c.row;
        EXPECT_EQ(row->Editor->ClassType(), c.editor) << c.row;
        EXPECT_EQ(row->SubList != nullptr, c.subRows) << c.row;
        EXPECT_FALSE(row->Expanded);
        EXPECT_EQ(row->Editor->Objects, Selection({&sample})) << c.row;
    }

    // A set: a row per member, lowest first, each writing its member.
    TrptPropertyItem* options = Row(rows.get(), "Options");
    EXPECT_EQ(Names(options->SubList), (std::vector<String>{"toFirst", "toSecond", "toThird", "toFourth"}));
    EXPECT_EQ(options->SubList->GetParent(), rows.get());
    EXPECT_EQ(options->SubList->GetComponent(), nullptr);
    EXPECT_EQ(options->Editor->GetValue(), "[]");
    options->SubList->GetItem(0)->Editor->SetValue("True");
    options->SubList->GetItem(2)->Editor->SetValue("true");
    EXPECT_EQ(options->Editor->GetValue(), "[toFirst,toThird]");
    EXPECT_EQ(options->SubList->GetItem(2)->Editor->GetValue(), "True");
    EXPECT_EQ(options->SubList->GetItem(1)->Editor->GetValue(), "False");

    // An object: its own rows below, their sub-rows below them.
    TrptPropertyList* highlight = Row(rows.get(), "Highlight")->SubList;
    EXPECT_EQ(highlight->GetComponent(), &sample.Highlight);
    EXPECT_EQ(Names(highlight), (std::vector<String>{"Color", "Condition", "Font"}));
    TrptPropertyList* font = Row(highlight, "Font")->SubList;
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetParent(), highlight);
    EXPECT_EQ(font->GetComponent(), sample.Highlight.GetFont());

    // Hidden on the subclass only.
    TlistChild child(nullptr);
    EXPECT_FALSE(Row(Build({&child}).get(), "Count"));
    EXPECT_FALSE(Build({}));
}

TEST(PropertyList, SeveralObjectsShareTheRowsAllOfThemHave)
{
    PublishListTestClasses();
    TlistSample first(nullptr);
    TlistOther other(nullptr);
    first.Count = 3;
    other.Count = 5;
    auto rows = Build({&first, &other});
    // Name is for one object at a time; caption has other letters, Zeta another kind.
    EXPECT_EQ(Names(rows.get()), (std::vector<String>{"Count", "Extra", "Options", "Tag"}));
    TrptPropertyItem* count = Row(rows.get(), "Count");
    EXPECT_EQ(count->Editor->Objects, Selection({&first, &other}));
    EXPECT_EQ(count->Editor->GetValue(), "3");   // the first object's
    count->Editor->SetValue("8");
    EXPECT_EQ(first.Count, 8);
    EXPECT_EQ(other.Count, 8);
    // Sub-rows of another shape (a highlight against a font) are dropped.
    EXPECT_FALSE(Row(rows.get(), "Extra")->SubList);

    // Each object changes only the member the row stands for in its own set.
    TlistSample a(nullptr), b(nullptr);
    a.Options = TtestOptions{toFirst};
    b.Options = TtestOptions{toSecond, toThird};
    auto both = Build({&a, &b});
    TrptPropertyList* members = Row(both.get(), "Options")->SubList;
    ASSERT_TRUE(members);
    EXPECT_EQ(members->GetItem(3)->Editor->Objects, Selection({&a, &b}));
    members->GetItem(3)->Editor->SetValue("True");
    members->GetItem(1)->Editor->SetValue("False");
    EXPECT_EQ(a.Options, (TtestOptions{toFirst, toFourth}));
    EXPECT_EQ(b.Options, (TtestOptions{toThird, toFourth}));

    // Sub-objects of the same class are shared; a nil one drops the sub-rows.
    TtestHighlight extra;
    a.Extra = &extra;
    b.Extra = &extra;
    EXPECT_TRUE(Row(Build({&a, &b}).get(), "Extra")->SubList);
    b.Extra = nullptr;
    EXPECT_FALSE(Row(Build({&a, &b}).get(), "Extra")->SubList);
    TrptPropertyItem* highlight = Row(both.get(), "Highlight");
    Row(highlight->SubList, "Condition")->Editor->SetValue("[Page] > 1");
    EXPECT_EQ(a.Highlight.Condition, "[Page] > 1");
    EXPECT_EQ(b.Highlight.Condition, "[Page] > 1");
}
