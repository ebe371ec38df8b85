// What the report runtime shares with the modules that plug into the designer: five
// process-wide registries, filled at start-up by the modules that provide report objects,
// editors and wizards and read by the designer, the preview and the runtime itself (the
// dialog components' images):
//   - report object classes offered on the designer's insertion palette,
//   - component editors (an object's editor dialog and its context-menu items),
//   - property editors (which editor a row of the object inspector gets),
//   - export filters (the preview's export menu),
//   - report wizards.
// Also the base of component editors and the slot of the designer window class (nil while
// no designer is linked).
#pragma once

#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"

class TBitmap;
class TMenuItem;
class TPopupMenu;
class TrptComponent;
class TrptCustomDesigner;
class TrptReport;
struct TTypeInfo;

// A designer window class with its constructor (owner, the report it edits, whether it
// edits one prepared page of a preview).
struct TrptDesignerClass {
    TClass Class = nullptr;
    TrptCustomDesigner* (*Create)(TComponent* AOwner, TrptReport* Report, bool PreviewDesigner) = nullptr;
    explicit operator bool() const { return Class != nullptr; }

    template <class D>
    static TrptDesignerClass Of()
    {
        return {D::StaticClass(),
                [](TComponent* AOwner, TrptReport* Report, bool PreviewDesigner) -> TrptCustomDesigner* {
                    return new D(AOwner, Report, PreviewDesigner);
                }};
    }
};

// The designer window class, filled by the designer's start-up; empty means no designer.
extern TrptDesignerClass rptDesignerClassRef;

// The pages an object may be inserted on (PageKinds bits); 0 lets the registry decide.
constexpr Byte rptDataPageKind = 1;
constexpr Byte rptReportPageKind = 2;
constexpr Byte rptDialogPageKind = 4;
constexpr Byte rptDotMatrixPageKind = 8;

// ---- report objects ----

class TrptObjectItem : public TCollectionItem {
    TALO_CLASS(TrptObjectItem, TCollectionItem)
public:
    explicit TrptObjectItem(TCollection* Collection) : TCollectionItem(Collection) {}

    TClass ObjectClass = nullptr;   // nil for a category entry
    TBitmap* Bitmap = nullptr;      // the button picture, not owned
    Integer ImageIndex = -1;        // in the designer's shared image list; -1: none
    String HintKey;                 // resource key of the hint; empty: the class's description
    String Category;                // empty: a button of its own
    Word Flags = 0;                 // handed to the object's designer constructor
    Byte PageKinds = 0;
};

class TrptObjectCollection : public TCollection {
    TALO_CLASS(TrptObjectCollection, TCollection)
public:
    TrptObjectCollection() : TCollection(TrptObjectItem::StaticClass()) {}

    TrptObjectItem* GetItem(Integer Index) const;
    // Appends an entry unless one with the same class and flags exists (variants of one
    // class differ by their flags). A class is also registered by name so report files
    // can create it; automatic page kinds (0) become the data page for datasets and
    // databases, the dialog page for other dialog components and controls and the report
    // page for everything else. A given bitmap is made dormant.
    void RegisterObjectEx(TClass ObjectClass, TBitmap* Bitmap, const String& HintKey,
                          const String& Category, Word Flags, Integer ImageIndex, Byte PageKinds);
    // A button for the class: no hint key, flags 0, no image index, automatic page kinds.
    void RegisterObject(TClass ObjectClass, TBitmap* Bitmap, const String& Category = String());
    // A category button, opening a menu of the objects registered with that category.
    void RegisterCategory(const String& Category, TBitmap* Bitmap, Integer ImageIndex,
                          const String& HintKey = String());
    // Removes every entry of the class.
    void UnregisterObject(TClass ObjectClass);
    // The ImageIndex of the first entry of exactly this class; -1 when there is none.
    Integer ImageIndexOf(TClass ObjectClass) const;
};

// ---- component editors ----

// The base of component editors: opens an object's editor and contributes items to the
// designer's context menu. An editor lives for one call sequence (an edit, a menu fill or
// one menu command) and keeps no state between them.
class TrptComponentEditor : public TObject {
    TALO_CLASS(TrptComponentEditor, TObject)
public:
    TrptComponentEditor(TrptComponent* Component, TrptCustomDesigner* Designer, TPopupMenu* Menu);

    // Opens the object's editor; true when the user confirmed a change. The base: false.
    virtual bool Edit() { return false; }
    // Whether Edit does anything. The base: false.
    virtual bool HasEditor() { return false; }
    // Adds the object's items to Menu with AddMenuItem. The base: none.
    virtual void GetMenuItems() {}
    // Carries out the item with that tag for its new check state; true when an object
    // changed. The base: false.
    virtual bool Execute(Integer Tag, bool Checked);

    TrptComponent* GetComponent() const { return component_; }
    TrptCustomDesigner* GetDesigner() const { return designer_; }
    TPopupMenu* GetMenu() const { return menu_; }

protected:
    // Appends an item owned by Menu ("-" with tag -1 is a separator).
    TMenuItem* AddMenuItem(const String& Caption, Integer Tag, bool Checked);

private:
    TrptComponent* component_;
    TrptCustomDesigner* designer_;
    TPopupMenu* menu_;
};

// The editor classes are created through this signature.
using TrptComponentEditorFactory = TrptComponentEditor* (*)(TrptComponent* Component,
                                                           TrptCustomDesigner* Designer,
                                                           TPopupMenu* Menu);

class TrptComponentEditorItem : public TCollectionItem {
    TALO_CLASS(TrptComponentEditorItem, TCollectionItem)
public:
    explicit TrptComponentEditorItem(TCollection* Collection) : TCollectionItem(Collection) {}

    TClass ComponentClass = nullptr;
    TClass EditorClass = nullptr;
    TrptComponentEditorFactory Factory = nullptr;
};

class TrptComponentEditorCollection : public TCollection {
    TALO_CLASS(TrptComponentEditorCollection, TCollection)
public:
    TrptComponentEditorCollection() : TCollection(TrptComponentEditorItem::StaticClass()) {}

    TrptComponentEditorItem* GetItem(Integer Index) const;
    // Appends an entry (no duplicate check). Editor is a TrptComponentEditor descendant
    // with the base's constructor.
    template <class Editor>
    void RegisterEditor(TClass ComponentClass)
    {
        RegisterEditor(ComponentClass, Editor::StaticClass(),
                       [](TrptComponent* c, TrptCustomDesigner* d, TPopupMenu* m) -> TrptComponentEditor* {
                           return new Editor(c, d, m);
                       });
    }
    void RegisterEditor(TClass ComponentClass, TClass EditorClass, TrptComponentEditorFactory Factory);
    // A new editor for the object, owned by the caller, or nil: the entry of exactly the
    // object's class (the first one), else the last registered entry of an ancestor.
    TrptComponentEditor* GetComponentEditor(TrptComponent* Object, TrptCustomDesigner* Designer,
                                            TPopupMenu* Menu) const;
};

// ---- property editors ----

class TrptPropertyEditorItem : public TCollectionItem {
    TALO_CLASS(TrptPropertyEditorItem, TCollectionItem)
public:
    explicit TrptPropertyEditorItem(TCollection* Collection) : TCollectionItem(Collection) {}

    const TTypeInfo* PropertyType = nullptr;   // nil: any type
    TClass ComponentClass = nullptr;           // nil: any class
    String PropertyName;                       // empty: any name
    TClass EditorClass = nullptr;              // nil: the property is hidden
};

class TrptPropertyEditorCollection : public TCollection {
    TALO_CLASS(TrptPropertyEditorCollection, TCollection)
public:
    TrptPropertyEditorCollection() : TCollection(TrptPropertyEditorItem::StaticClass()) {}

    TrptPropertyEditorItem* GetItem(Integer Index) const;
    // Appends an entry (no duplicate check). Used by type; by type and name; by class and
    // name (the type is then not compared).
    void RegisterEditor(const TTypeInfo* PropertyType, TClass ComponentClass, TClass EditorClass,
                        const String& PropertyName = String());
    // The editor of every event property; its entry's index is EventEditorIndex.
    void RegisterEventEditor(TClass EditorClass);
    // Hides the ";"-separated properties of the class (and its descendants).
    void HideProperties(TClass ComponentClass, const String& Names);
    // The index of the entry that decides the property's editor, or -1 (the default
    // editor of its kind). An event type (a "Trpt...Event" name) always gets
    // EventEditorIndex. Otherwise an entry for the name wins, the last registered
    // first: by type and name, or by an ancestor class of Object and name; failing that
    // the earliest entry for the type alone.
    Integer FindEditor(const TTypeInfo* PropertyType, TObject* Object, const String& PropertyName) const;

    Integer EventEditorIndex = -1;
};

// ---- export filters ----

class TrptExportFilterItem : public TCollectionItem {
    TALO_CLASS(TrptExportFilterItem, TCollectionItem)
public:
    explicit TrptExportFilterItem(TCollection* Collection) : TCollectionItem(Collection) {}

    TComponent* Filter = nullptr;   // not owned
};

class TrptExportFilterCollection : public TCollection {
    TALO_CLASS(TrptExportFilterCollection, TCollection)
public:
    TrptExportFilterCollection() : TCollection(TrptExportFilterItem::StaticClass()) {}

    TrptExportFilterItem* GetItem(Integer Index) const;
};

// ---- wizards ----

// The base of report wizards: made by the designer with itself as the owner, a wizard
// works on the designer's report.
class TrptCustomWizard : public TComponent {
    TALO_CLASS(TrptCustomWizard, TComponent)
public:
    // AOwner: the designer (anything else leaves the wizard without designer and report).
    explicit TrptCustomWizard(TComponent* AOwner);

    // What the wizard makes, for the list of new items; a class operation (the registry
    // keeps it with the class). The base: empty.
    static String GetDescription() { return String(); }
    // Runs the wizard; true when it finished.
    virtual bool Execute() = 0;

    TrptCustomDesigner* GetDesigner() const { return designer_; }
    TrptReport* GetReport() const { return report_; }

private:
    TrptCustomDesigner* designer_;
    TrptReport* report_;
};

using TrptWizardDescription = String (*)();

class TrptWizardItem : public TCollectionItem {
    TALO_CLASS(TrptWizardItem, TCollectionItem)
public:
    explicit TrptWizardItem(TCollection* Collection) : TCollectionItem(Collection) {}

    TClass WizardClass = nullptr;
    TBitmap* Bitmap = nullptr;   // not owned
    Integer ImageIndex = -1;
    bool OnToolbar = false;
    TrptWizardDescription Description = nullptr;   // nil: no description
};

class TrptWizardCollection : public TCollection {
    TALO_CLASS(TrptWizardCollection, TCollection)
public:
    TrptWizardCollection() : TCollection(TrptWizardItem::StaticClass()) {}

    TrptWizardItem* GetItem(Integer Index) const;
    // Appends an entry unless the class has one.
    template <class Wizard>
    void RegisterWizard(Integer ImageIndex)
    {
        RegisterWizard(Wizard::StaticClass(), ImageIndex, &Wizard::GetDescription);
    }
    void RegisterWizard(TClass WizardClass, Integer ImageIndex, TrptWizardDescription Description = nullptr);
    // The entry's picture in the designer's button images. An entry that has a bitmap
    // and no image yet gets the bitmap added there, once.
    Integer ImageIndexOf(Integer Index);
    // The entry's description (empty without one).
    String DescriptionOf(Integer Index) const;
    // Removes every entry of the class.
    void UnregisterWizard(TClass WizardClass);
};

// The process-wide registries, created empty on first use.
TrptObjectCollection* GetObjectRegistry();
TrptComponentEditorCollection* GetComponentEditorRegistry();
TrptPropertyEditorCollection* GetPropertyEditorRegistry();
TrptExportFilterCollection* GetExportFilterRegistry();
TrptWizardCollection* GetWizardRegistry();

namespace plat {
// Frees the registries (shut-down): objects, component editors, property editors,
// export filters, wizards.
void FreeReportRegistries();
} // namespace plat
