/*
 * Checks how the report's registries store entries and which entry they pick for an object or a
 * property. The tests that register entries do so in collections of their own, so entry numbers
 * start at 0 and nothing reaches the shared registries, whose untouched state the last test relies
 * on. Marker classes and numbered editors stand in as registered values, and the expected results
 * show which registration won. Test classes are registered first wherever a test uses them.
 */
#include "report/rptRegistry.h"

#include "DialogTestControls.h"
#include "TestObjects.h"
#include "platform/core/Stream.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Menus.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptDialogComponent.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptReport.h"

#include <gtest/gtest.h>

namespace {

// Marker classes standing for editor and wizard classes.
class TtestEditorA : public TObject {
    TALO_CLASS(TtestEditorA, TObject)
};
class TtestEditorB : public TObject {
    TALO_CLASS(TtestEditorB, TObject)
};
class TtestEditorC : public TObject {
    TALO_CLASS(TtestEditorC, TObject)
};
// A subclass that gets no component editor of its own, so lookups for it must go through its
// ancestors. It also lets properties be hidden on the subclass while the base class keeps them.
class TtestViewChild : public TrptTestView {
    TALO_CLASS(TtestViewChild, TrptTestView)
public:
    using TrptTestView::TrptTestView;
};

// Component editors that tell which entry made them; the view's editor offers two
// check items and a separator.
template <int N>
class TtestComponentEditor : public TrptComponentEditor {
    TALO_CLASS(TtestComponentEditor, TrptComponentEditor)
public:
    using TrptComponentEditor::TrptComponentEditor;
    static constexpr int Which = N;
    bool HasEditor() override { return true; }
    void GetMenuItems() override
    {
        // The arguments are the caption, the number kept as the item's tag and the checked state.
        // A caption of "-" makes a separator line, which still counts as an item.
        AddMenuItem("Bold", 1, true);
        AddMenuItem("-", -1, false);
        AddMenuItem("Wide", 2, false);
    }
};
// Gives N when the editor is the one numbered N and 0 otherwise. The instantiations are unrelated
// to each other, so an editor matches at most one number.
template <int N>
int WhichEditor(TrptComponentEditor* editor)
{
    return dynamic_cast<TtestComponentEditor<N>*>(editor) ? N : 0;
}
// Since at most one term is not 0, the sum is the editor's number: editor 3 gives 0 + 0 + 3. An
// editor with another number needs a term here, or it reads as 0.
int WhichEditor(TrptComponentEditor* editor)
{
    return WhichEditor<1>(editor) + WhichEditor<2>(editor) + WhichEditor<3>(editor);
}

} // namespace

// Covers what is stored for object buttons and for categories, including the defaults of arguments
// left out and the handling of repeated registrations.
TEST(ReportRegistries, ObjectButtonsAndCategories)
{
    RegisterTestObjects();
    TrptObjectCollection registry;
    registry.RegisterObject(TrptTestView::StaticClass(), nullptr);
    registry.RegisterCategory("Other", nullptr, 23, "hintOther");
    registry.RegisterCategory("Other", nullptr, 24);
    registry.RegisterObject(TrptTestView::StaticClass(), nullptr, "Other");   // same class and flags

    // Four calls leave three entries. The repeated object is dropped even though it names a
    // category this time, while the two categories called Other both stay.
    ASSERT_EQ(registry.GetCount(), 3);
    const TrptObjectItem* button = registry.GetItem(0);
    EXPECT_EQ(button->ObjectClass, TrptTestView::StaticClass());
    EXPECT_EQ(button->Flags, 0);
    EXPECT_EQ(button->ImageIndex, -1);
    EXPECT_EQ(button->HintKey, "");
    EXPECT_EQ(button->Category, "");
    // No page kind was given, so this one was worked out from the class.
    EXPECT_EQ(button->PageKinds, rptReportPageKind);
    const TrptObjectItem* category = registry.GetItem(1);
    // A category is an entry without a class, which tells it apart from an object button.
    EXPECT_EQ(category->ObjectClass, nullptr);
    EXPECT_EQ(category->Category, "Other");
    EXPECT_EQ(category->ImageIndex, 23);
    EXPECT_EQ(category->HintKey, "hintOther");
    EXPECT_EQ(category->PageKinds, 0);   // a category sits on no page of its own
    EXPECT_EQ(registry.GetItem(2)->ImageIndex, 24);
}

// Without given kinds, the registry derives the page kind from what the class descends from: views
// go on report pages, datasets and databases on data pages, dialog components and controls on
// dialog pages.
TEST(ReportRegistries, AutomaticPageKindsFollowTheClass)
{
    RegisterTestObjects();
    RegisterTestDialogControls();
    const struct {
        TClass cls;
        Byte pageKinds;
    } cases[] = {
        {TrptTestView::StaticClass(), rptReportPageKind},
        {TrptUserDataSet::StaticClass(), rptDataPageKind},
        {TrptCustomDatabase::StaticClass(), rptDataPageKind},
        {TrptDialogComponent::StaticClass(), rptDialogPageKind},
        {TrptTestButtonControl::StaticClass(), rptDialogPageKind},
    };
    for (const auto& c : cases) {
        // A new registry for each class keeps the indexes fixed: 0 is the automatic entry and 1
        // the explicit one.
        TrptObjectCollection registry;
        registry.RegisterObject(c.cls, nullptr);
        EXPECT_EQ(registry.GetItem(0)->PageKinds, c.pageKinds) << c.cls->Name;
        // The flags are 1 here against 0 above, so the same class gets a second entry instead of
        // being dropped as a repeat.
        registry.RegisterObjectEx(c.cls, nullptr, "", "", 1, -1, rptDotMatrixPageKind);
        EXPECT_EQ(registry.GetItem(1)->PageKinds, rptDotMatrixPageKind) << c.cls->Name;   // given kinds stay
    }
}

// An entry for the object's own class wins wherever it stands. Without one, the latest registered
// ancestor wins, not the nearest: the child gets editor 3, although editor 1 is registered for its
// direct base class.
TEST(ReportRegistries, ComponentEditorOfExactClassElseLatestAncestor)
{
    RegisterTestObjects();
    TrptComponentEditorCollection registry;
    registry.RegisterEditor<TtestComponentEditor<1>>(TrptTestView::StaticClass());
    registry.RegisterEditor<TtestComponentEditor<2>>(TrptReportComponent::StaticClass());
    registry.RegisterEditor<TtestComponentEditor<3>>(TrptComponent::StaticClass());

    TrptTestView view(nullptr);
    TtestViewChild child(nullptr);
    TrptTestBand band(nullptr);
    TrptComponent plain(nullptr);
    const struct {
        TrptComponent* object;
        int editor;
    } cases[] = {
        {&view, 1},    // exact class, although ancestors were registered after it
        {&child, 3},   // no exact entry: the most recently registered ancestor
        {&band, 3},
        {&plain, 3},
    };
    for (const auto& c : cases) {
        // The registry makes a new editor for each call and the caller has to free it, hence the
        // unique_ptr.
        std::unique_ptr<TrptComponentEditor> editor(registry.GetComponentEditor(c.object, nullptr, nullptr));
        ASSERT_TRUE(editor) << c.object->ClassName();
        EXPECT_EQ(WhichEditor(editor.get()), c.editor) << c.object->ClassName();
        EXPECT_EQ(editor->GetComponent(), c.object);
    }

    TrptComponentEditorCollection empty;
    // With no matching entry the result is null, so callers must check it before use.
    EXPECT_EQ(empty.GetComponentEditor(&view, nullptr, nullptr), nullptr);
    TrptComponentEditorCollection onlyViews;
    onlyViews.RegisterEditor<TtestComponentEditor<1>>(TrptTestView::StaticClass());
    // The band does not descend from the view class, so the single entry does not apply to it.
    EXPECT_EQ(onlyViews.GetComponentEditor(&band, nullptr, nullptr), nullptr);
}

// The editor adds its items to the menu passed when it was made, in the order of its AddMenuItem
// calls.
TEST(ReportRegistries, ComponentEditorFillsTheMenuItIsGiven)
{
    RegisterTestObjects();
    TrptComponentEditorCollection registry;
    registry.RegisterEditor<TtestComponentEditor<1>>(TrptTestView::StaticClass());
    TrptTestView view(nullptr);
    // Declared before the editor, so it outlives the editor that refers to it.
    TPopupMenu menu(nullptr);
    std::unique_ptr<TrptComponentEditor> editor(registry.GetComponentEditor(&view, nullptr, &menu));
    editor->GetMenuItems();

    TMenuItem* items = menu.GetItems();
    ASSERT_EQ(items->GetCount(), 3);
    EXPECT_EQ(items->GetItems(0)->GetCaption(), "Bold");
    EXPECT_EQ(items->GetItems(0)->GetTag(), 1);
    EXPECT_TRUE(items->GetItems(0)->GetChecked());
    EXPECT_TRUE(items->GetItems(1)->IsLine());
    EXPECT_EQ(items->GetItems(1)->GetTag(), -1);
    EXPECT_EQ(items->GetItems(2)->GetTag(), 2);
    EXPECT_FALSE(items->GetItems(2)->GetChecked());
    // The items belong to the menu and not to the editor, so they stay when the editor is freed.
    EXPECT_EQ(items->GetItems(2)->GetOwner(), &menu);
    EXPECT_FALSE(editor->Edit());   // the base's
    // The number 1 is the tag of "Bold", but this editor overrides neither Edit nor Execute, so
    // both report that nothing was done.
    EXPECT_FALSE(editor->Execute(1, false));
}

// The comments beside the registrations give the entry numbers that the table below expects, so
// adding or moving a registration shifts them. A match on class and name, or on type and name,
// beats a match on the type alone.
TEST(ReportRegistries, PropertyEditorLookup)
{
    RegisterTestObjects();
    const PTypeInfo text = plat::TypeOf(plat::BuiltinType::String);
    const PTypeInfo number = plat::TypeOf(plat::BuiltinType::Integer);
    // Built by hand, since the lookup goes by the kind and the name: a method type with "Event"
    // once in its name counts as an event type.
    TTypeInfo event;
    event.Kind = tkMethod;
    event.Name = "TrptProgressEvent";
    TTypeInfo notEvent;   // "event" twice: not an event type by its name
    notEvent.Kind = tkMethod;
    notEvent.Name = "TrptEventLogEvent";

    TrptPropertyEditorCollection registry;
    EXPECT_EQ(registry.FindEditor(&event, nullptr, "OnProgress"), -1);   // no event editor yet
    registry.RegisterEditor(text, nullptr, TtestEditorA::StaticClass());                      // 0 by type
    registry.RegisterEditor(nullptr, TrptReportComponent::StaticClass(), TtestEditorB::StaticClass(),
                            "Caption");                                                        // 1 class+name
    registry.RegisterEditor(text, nullptr, TtestEditorC::StaticClass());                      // 2 by type
    registry.RegisterEditor(text, nullptr, TtestEditorC::StaticClass(), "TagStr");            // 3 type+name
    // One call makes one entry per name in the list, so it takes up two numbers.
    registry.HideProperties(TtestViewChild::StaticClass(), "Caption;Ratio");                  // 4, 5
    registry.RegisterEditor(&notEvent, nullptr, TtestEditorA::StaticClass());                 // 6
    registry.RegisterEventEditor(TtestEditorB::StaticClass());                                // 7
    // Registered for exactly this type, yet the table expects entry 7 for it: the event editor
    // goes first for event types.
    registry.RegisterEditor(&event, nullptr, TtestEditorA::StaticClass());                    // 8

    TrptTestView view(nullptr);
    TtestViewChild child(nullptr);
    // Entries 0 and 2 both match a plain string and the earlier one wins, unlike component
    // editors, where the latest ancestor does. For the child's Caption both entry 1 and entry 4
    // match, and the hiding entry 4 is expected.
    const struct {
        const char* what;
        PTypeInfo type;
        TObject* object;
        const char* name;
        Integer index;
    } cases[] = {
        {"type alone: the earliest entry", text, &view, "Hint", 0},
        {"class and name beat the type", text, &view, "Caption", 1},
        {"the name ignores case", text, &view, "caption", 1},
        {"type and name beat the type", text, &view, "TagStr", 3},
        {"hidden on the subclass only", text, &child, "Caption", 4},
        {"hidden whatever its type", number, &child, "Ratio", 5},
        {"the base class keeps it", number, &view, "Ratio", -1},
        {"a name entry needs its type", number, &view, "TagStr", -1},
        {"no entry: the default editor", number, &view, "Count", -1},
        {"an event type takes the event editor", &event, &view, "OnPing", 7},
        {"not an event type", &notEvent, &view, "OnLog", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry.FindEditor(c.type, c.object, c.name), c.index) << c.what;
    // A hidden property is an entry without an editor class. That differs from -1, which means no
    // entry was found.
    EXPECT_EQ(registry.GetItem(4)->EditorClass, nullptr);
    EXPECT_EQ(registry.GetItem(5)->PropertyName, "Ratio");
}

// Event properties hold handler names as strings but carry a type named after the kind of handler.
// They must therefore get the event editor, entry 1, and not the string editor, entry 0.
TEST(ReportRegistries, ScriptEventsOfReportObjectsTakeTheEventEditor)
{
    RegisterTestDialogControls();
    TrptPropertyEditorCollection registry;
    registry.RegisterEditor(plat::TypeOf(plat::BuiltinType::String), nullptr, TtestEditorA::StaticClass());
    registry.RegisterEventEditor(TtestEditorB::StaticClass());

    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    auto* band = new TrptMasterData(page);
    auto* memo = new TrptMemoView(band);
    auto* dialog = new TrptDialogPage(&report);
    auto* button = new TrptTestButtonControl(dialog);
    const struct {
        TObject* object;
        const char* property;
        const char* type;   // the handler's kind, by which its parameter list is found
    } cases[] = {
        {memo, "OnBeforePrint", "TrptNotifyEvent"},
        {memo, "OnPreviewClick", "TrptPreviewClickEvent"},
        {band, "OnBeforePrint", "TrptNotifyEvent"},
        {band, "OnAfterCalcHeight", "TrptNotifyEvent"},
        {page, "OnBeforePrint", "TrptNotifyEvent"},
        {dialog, "OnCloseQuery", "TrptCloseQueryEvent"},
        {dialog, "OnKeyDown", "TrptKeyEvent"},
        {&report, "OnRunDialogs", "TrptRunDialogsEvent"},
        {button, "OnClick", "TrptNotifyEvent"},
        {button, "OnDblClick", "TrptNotifyEvent"},
        {button, "OnEnter", "TrptNotifyEvent"},
        {button, "OnExit", "TrptNotifyEvent"},
        {button, "OnKeyDown", "TrptKeyEvent"},
        {button, "OnKeyPress", "TrptKeyPressEvent"},
        {button, "OnKeyUp", "TrptKeyEvent"},
        {button, "OnMouseDown", "TrptMouseEvent"},
        {button, "OnMouseMove", "TrptMouseMoveEvent"},
        {button, "OnMouseUp", "TrptMouseEvent"},
    };
    for (const auto& c : cases) {
        PPropInfo prop = GetPropInfo(c.object, c.property);
        // Stops at a property that is not published, before its type is read through the pointer.
        ASSERT_TRUE(prop) << c.object->ClassName() << "." << c.property;
        EXPECT_EQ(prop->PropType->Name, c.type) << c.object->ClassName() << "." << c.property;
        EXPECT_EQ(registry.FindEditor(prop->PropType, c.object, c.property), registry.EventEditorIndex)
            << c.object->ClassName() << "." << c.property;
    }
    PPropInfo tag = GetPropInfo(memo, "TagStr");
    EXPECT_EQ(registry.FindEditor(tag->PropType, memo, "TagStr"), 0);   // a plain string

    // The handler names travel with the report as the strings they are.
    button->SetName("Button1");
    button->OnClick = "Button1OnClick";
    button->OnMouseMove = "Button1OnMouseMove";
    TMemoryStream stream;
    report.SaveToStream(&stream);
    TrptReport copy(nullptr);
    // Saving leaves the position at the end of the stream, so loading needs it back at the start.
    stream.SetPosition(0);
    copy.LoadFromStream(&stream);
    auto* read = dynamic_cast<TrptTestButtonControl*>(copy.FindObject("Button1"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->OnClick, "Button1OnClick");
    EXPECT_EQ(read->OnMouseMove, "Button1OnMouseMove");
    // An event that was never set comes back empty.
    EXPECT_EQ(read->OnKeyUp, "");
}

// The first registration of a class stays: the second call for the same class changes neither the
// count nor the image, which remains 3 and not 4.
TEST(ReportRegistries, WizardsAreRegisteredOncePerClass)
{
    TrptWizardCollection registry;
    registry.RegisterWizard(TtestEditorA::StaticClass(), 3);
    registry.RegisterWizard(TtestEditorA::StaticClass(), 4);
    registry.RegisterWizard(TtestEditorB::StaticClass(), 5);
    ASSERT_EQ(registry.GetCount(), 2);
    EXPECT_EQ(registry.GetItem(0)->ImageIndex, 3);
    EXPECT_EQ(registry.GetItem(0)->Bitmap, nullptr);
    EXPECT_FALSE(registry.GetItem(0)->OnToolbar);
    // Removing the first entry moves the next one down, so index 0 now holds the other class.
    registry.UnregisterWizard(TtestEditorA::StaticClass());
    ASSERT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(registry.GetItem(0)->WizardClass, TtestEditorB::StaticClass());
}

TEST(ReportRegistries, OneOfEachPerProcess)
{
    EXPECT_EQ(GetComponentEditorRegistry(), GetComponentEditorRegistry());
    EXPECT_EQ(GetPropertyEditorRegistry(), GetPropertyEditorRegistry());
    EXPECT_EQ(GetWizardRegistry(), GetWizardRegistry());
    // Holds only while nothing in the test program registers an event editor in the shared
    // registry; -1 means there is none.
    EXPECT_EQ(GetPropertyEditorRegistry()->EventEditorIndex, -1);
}
