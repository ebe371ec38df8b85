/*
 * Keeps process-wide registries of report objects, component editors, property editors, export
 * filters and wizards, each built on the first call of its getter and kept until
 * FreeReportRegistries. Registering appends an item to a collection, and lookups by class or
 * property walk that collection, so the order of registration decides which of several fitting
 * entries wins. A component editor is made right here by the factory of the entry found. For
 * property editors the lookup gives only an index, from which the inspector's row builder takes
 * the editor class, a default or no row at all.
 */
#include "report/rptRegistry.h"

#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/Menus.h"
#include "report/rptDataSet.h"
#include "report/rptDesign.h"
#include "report/rptDesignerImages.h"
#include "report/rptDialog.h"
#include "report/rptUtils.h"

#include <memory>

TrptDesignerClass rptDesignerClassRef;

namespace {

// Empty until the matching getter is first called.
std::unique_ptr<TrptObjectCollection> gObjects;
std::unique_ptr<TrptComponentEditorCollection> gComponentEditors;
std::unique_ptr<TrptPropertyEditorCollection> gPropertyEditors;
std::unique_ptr<TrptExportFilterCollection> gExportFilters;
std::unique_ptr<TrptWizardCollection> gWizards;

template <class T>
T* Singleton(std::unique_ptr<T>& slot)
{
    if (!slot)
        slot = std::make_unique<T>();
    return slot.get();
}

// Event handler types are named "Trpt...Event", with "event" nowhere else in the name.
bool IsEventTypeName(const String& Name)
{
    // "TrptNotifyEvent" passes: "event" is found at 10, and 10 + 5 is its length, 15.
    // "TrptEventNotifyEvent" fails, since find stops at the first "event", at 4.
    const String lower = LowerCase(Name);
    const size_t at = lower.find("event");
    // The npos test is needed: npos + 5 wraps round to 4, the length of the bare name "Trpt",
    // which would otherwise pass.
    return lower.rfind("trpt", 0) == 0 && at != String::npos && at + 5 == lower.size();
}

} // namespace

// ---- report objects ----

TrptObjectItem* TrptObjectCollection::GetItem(Integer Index) const
{
    return static_cast<TrptObjectItem*>(TCollection::GetItem(Index));
}

// The pair of class and flags identifies an entry: a repeated pair is ignored and the first
// registration stays, while the same class with other flags gets an entry of its own. PageKinds 0
// asks for the kind to be derived from the class; any other value is stored as given.
void TrptObjectCollection::RegisterObjectEx(TClass ObjectClass, TBitmap* Bitmap, const String& HintKey,
                                            const String& Category, Word Flags, Integer ImageIndex,
                                            Byte PageKinds)
{
    // Categories have no class, so they skip this test; otherwise the first category would block
    // all later ones with the same flags.
    if (ObjectClass)
        for (Integer i = 0; i < GetCount(); ++i)
            if (GetItem(i)->ObjectClass == ObjectClass && GetItem(i)->Flags == Flags)
                return;
    if (ObjectClass) {
        RegisterClass(ObjectClass);
        if (PageKinds == 0) {
            // A database is a dialog component too, but it belongs with the datasets.
            if (ObjectClass->InheritsFrom(TrptDataSet::StaticClass()) ||
                ObjectClass->InheritsFrom(TrptCustomDatabase::StaticClass()))
                PageKinds = rptDataPageKind;
            else if (ObjectClass->InheritsFrom(TrptDialogComponent::StaticClass()) ||
                     ObjectClass->InheritsFrom(TrptDialogControl::StaticClass()))
                PageKinds = rptDialogPageKind;
            else
                PageKinds = rptReportPageKind;
        }
    }
    auto* item = static_cast<TrptObjectItem*>(Add());
    item->ObjectClass = ObjectClass;
    item->Bitmap = Bitmap;
    item->ImageIndex = ImageIndex;
    item->HintKey = HintKey;
    item->Category = Category;
    item->Flags = Flags;
    item->PageKinds = PageKinds;
    if (Bitmap)
        Bitmap->Dormant();
}

// With several entries for a class the first one's image counts. The result is -1 both for an
// unknown class and for one registered without an image index, as RegisterObject does.
Integer TrptObjectCollection::ImageIndexOf(TClass ObjectClass) const
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->ObjectClass == ObjectClass) return GetItem(i)->ImageIndex;
    return -1;
}

void TrptObjectCollection::RegisterObject(TClass ObjectClass, TBitmap* Bitmap, const String& Category)
{
    RegisterObjectEx(ObjectClass, Bitmap, String(), Category, 0, -1, 0);
}

void TrptObjectCollection::RegisterCategory(const String& Category, TBitmap* Bitmap, Integer ImageIndex,
                                            const String& HintKey)
{
    RegisterObjectEx(nullptr, Bitmap, HintKey, Category, 0, ImageIndex, 0);
}

// Removes the class's entries whatever their flags. Going from the end keeps the indexes still to
// be visited valid after a Delete.
void TrptObjectCollection::UnregisterObject(TClass ObjectClass)
{
    for (Integer i = GetCount() - 1; i >= 0; --i)
        if (GetItem(i)->ObjectClass == ObjectClass)
            Delete(i);
}

// ---- component editors ----

TrptComponentEditor::TrptComponentEditor(TrptComponent* Component, TrptCustomDesigner* Designer,
                                         TPopupMenu* Menu)
    : component_(Component), designer_(Designer), menu_(Menu)
{
}

bool TrptComponentEditor::Execute(Integer /*Tag*/, bool /*Checked*/)
{
    return false;
}

// Needs menu_ to be set. The item returned is already in the menu, so the caller may adjust it but
// need not add it.
TMenuItem* TrptComponentEditor::AddMenuItem(const String& Caption, Integer Tag, bool Checked)
{
    auto* item = new TMenuItem(menu_);
    item->SetCaption(Caption);
    item->SetTag(Tag);
    item->SetChecked(Checked);
    menu_->GetItems()->Add(item);
    return item;
}

TrptComponentEditorItem* TrptComponentEditorCollection::GetItem(Integer Index) const
{
    return static_cast<TrptComponentEditorItem*>(TCollection::GetItem(Index));
}

void TrptComponentEditorCollection::RegisterEditor(TClass ComponentClass, TClass EditorClass,
                                                   TrptComponentEditorFactory Factory)
{
    auto* item = static_cast<TrptComponentEditorItem*>(Add());
    item->ComponentClass = ComponentClass;
    item->EditorClass = EditorClass;
    item->Factory = Factory;
}

// An entry for the object's exact class wins at once. Failing that, the last registered entry for
// an ancestor wins, not the nearest one: with a base class at 0 and its descendant at 1, an object
// derived from both gets entry 1, but in the reverse order it gets the base's editor. Register
// base classes first.
TrptComponentEditor* TrptComponentEditorCollection::GetComponentEditor(TrptComponent* Object,
                                                                       TrptCustomDesigner* Designer,
                                                                       TPopupMenu* Menu) const
{
    if (!Object)
        return nullptr;
    const TClass cls = Object->ClassType();
    const TrptComponentEditorItem* found = nullptr;
    for (Integer i = 0; i < GetCount(); ++i) {
        const TrptComponentEditorItem* item = GetItem(i);
        if (item->ComponentClass == cls) {
            found = item;
            break;
        }
        if (item->ComponentClass && cls->InheritsFrom(item->ComponentClass))
            found = item;
    }
    return found ? found->Factory(Object, Designer, Menu) : nullptr;
}

// ---- property editors ----

TrptPropertyEditorItem* TrptPropertyEditorCollection::GetItem(Integer Index) const
{
    return static_cast<TrptPropertyEditorItem*>(TCollection::GetItem(Index));
}

// A null EditorClass hides the property, because the row builder then makes no editor. With a
// ComponentClass the entry is matched by class and name, and PropertyType plays no part.
void TrptPropertyEditorCollection::RegisterEditor(const TTypeInfo* PropertyType, TClass ComponentClass,
                                                  TClass EditorClass, const String& PropertyName)
{
    auto* item = static_cast<TrptPropertyEditorItem*>(Add());
    item->PropertyType = PropertyType;
    item->ComponentClass = ComponentClass;
    item->PropertyName = PropertyName;
    item->EditorClass = EditorClass;
}

void TrptPropertyEditorCollection::RegisterEventEditor(TClass EditorClass)
{
    RegisterEditor(nullptr, nullptr, EditorClass);
    // Entries are appended, so this index stays right as more editors are registered. A later call
    // replaces the event editor by moving the index.
    EventEditorIndex = GetCount() - 1;
}

// "Left;Top" adds two entries without an editor class. They also hold for descendants of
// ComponentClass, and a later RegisterEditor for the same class and name brings the property back,
// since FindEditor searches from the end.
void TrptPropertyEditorCollection::HideProperties(TClass ComponentClass, const String& Names)
{
    TStringList names;
    SplitStringToList(Names, &names, ';');
    for (Integer i = 0; i < names.Count(); ++i)
        RegisterEditor(nullptr, ComponentClass, nullptr, names[i]);
}

// Returns an index into this collection, or -1 to leave the choice to the caller's default. An
// entry that names the property beats one for the type alone, and among named entries the latest
// wins. With type-only entries at 2 and 5 the result is 2, but a matching named entry at 1 is
// still reached and returned instead.
Integer TrptPropertyEditorCollection::FindEditor(const TTypeInfo* PropertyType, TObject* Object,
                                                 const String& PropertyName) const
{
    // Event types are settled before the search, so named and hiding entries have no effect on
    // them.
    if (PropertyType && IsEventTypeName(PropertyType->Name))
        return EventEditorIndex;
    Integer result = -1;
    for (Integer i = GetCount() - 1; i >= 0; --i) {
        const TrptPropertyEditorItem* item = GetItem(i);
        if (!item->ComponentClass) {
            // Types are compared by address, so both sides must use the same type record.
            if (item->PropertyType != PropertyType)
                continue;
            if (item->PropertyName.empty()) {
                result = i;   // an earlier entry for the type alone takes over
            } else if (SameText(item->PropertyName, PropertyName)) {
                return i;
            }
        } else if (Object && Object->InheritsFrom(item->ComponentClass) &&
                   SameText(item->PropertyName, PropertyName)) {
            return i;
        }
    }
    return result;
}

// ---- export filters, wizards ----

TrptExportFilterItem* TrptExportFilterCollection::GetItem(Integer Index) const
{
    return static_cast<TrptExportFilterItem*>(TCollection::GetItem(Index));
}

TrptWizardItem* TrptWizardCollection::GetItem(Integer Index) const
{
    return static_cast<TrptWizardItem*>(TCollection::GetItem(Index));
}

// A class is listed once: registering it again changes neither its image nor its description.
void TrptWizardCollection::RegisterWizard(TClass WizardClass, Integer ImageIndex,
                                          TrptWizardDescription Description)
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->WizardClass == WizardClass)
            return;
    auto* item = static_cast<TrptWizardItem*>(Add());
    item->WizardClass = WizardClass;
    item->ImageIndex = ImageIndex;
    item->Description = Description;
}

// A wizard that has a bitmap but no index gets its picture added to the designer's images on the
// first call. The index is stored, so later calls don't add the picture again. Without a bitmap
// the result stays -1.
Integer TrptWizardCollection::ImageIndexOf(Integer Index)
{
    TrptWizardItem* item = GetItem(Index);
    if (item->ImageIndex == -1 && item->Bitmap)
        item->ImageIndex = rptAddDesignerButtonImages(item->Bitmap, clDefault);
    return item->ImageIndex;
}

// The function is called each time and its text is not kept; a wizard without one gives an empty
// text.
String TrptWizardCollection::DescriptionOf(Integer Index) const
{
    const TrptWizardItem* item = GetItem(Index);
    return item->Description ? item->Description() : String();
}

// An owner that is not a designer is accepted and leaves both designer and report null. The report
// is read through designer_, so that member must be declared before report_ in the class.
TrptCustomWizard::TrptCustomWizard(TComponent* AOwner)
    : TComponent(AOwner)
    , designer_(dynamic_cast<TrptCustomDesigner*>(AOwner))
    , report_(designer_ ? designer_->GetReport() : nullptr)
{
}

void TrptWizardCollection::UnregisterWizard(TClass WizardClass)
{
    for (Integer i = GetCount() - 1; i >= 0; --i)
        if (GetItem(i)->WizardClass == WizardClass)
            Delete(i);
}

// ---- the registries ----

TrptObjectCollection* GetObjectRegistry() { return Singleton(gObjects); }
TrptComponentEditorCollection* GetComponentEditorRegistry() { return Singleton(gComponentEditors); }
TrptPropertyEditorCollection* GetPropertyEditorRegistry() { return Singleton(gPropertyEditors); }
TrptExportFilterCollection* GetExportFilterRegistry() { return Singleton(gExportFilters); }
TrptWizardCollection* GetWizardRegistry() { return Singleton(gWizards); }

namespace plat {

// Pointers obtained from the getters are dead after this. Calling a getter again builds a new,
// empty registry without the earlier registrations.
void FreeReportRegistries()
{
    gObjects.reset();
    gComponentEditors.reset();
    gPropertyEditors.reset();
    gExportFilters.reset();
    gWizards.reset();
}

} // namespace plat
