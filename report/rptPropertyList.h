// The rows of the object inspector: the published properties of the selected objects,
// each with the editor that reads and writes it. Sets have a row per member below their
// own, properties holding an object a row per property of that object. With several
// objects selected only the rows all of them have are kept, and each row's editor
// writes to every object.
#pragma once

#include "platform/rtti/Collection.h"

class TList;
class TrptCustomDesigner;
class TrptPropertyEditor;
class TrptPropertyList;

// One row; freeing it frees its editor and its sub-rows.
class TrptPropertyItem : public TCollectionItem {
    TALO_CLASS(TrptPropertyItem, TCollectionItem)
public:
    explicit TrptPropertyItem(TCollection* Collection) : TCollectionItem(Collection) {}
    ~TrptPropertyItem() override;

    TrptPropertyEditor* Editor = nullptr;   // owned
    bool Expanded = false;                  // the sub-rows are shown
    TrptPropertyList* SubList = nullptr;    // owned; nil: no sub-rows
};

class TrptPropertyList : public TCollection {
    TALO_CLASS(TrptPropertyList, TCollection)
public:
    // AParent: the list holding the row whose sub-rows this list is (nil at the top).
    explicit TrptPropertyList(TrptCustomDesigner* ADesigner, TrptPropertyList* AParent = nullptr);

    TrptPropertyItem* GetItem(Integer Index) const;
    // The object whose properties the rows are (nil for the members of a set).
    TObject* GetComponent() const { return component_; }
    TrptCustomDesigner* GetDesigner() const { return designer_; }
    TrptPropertyList* GetParent() const { return parent_; }
    // Replaces the rows by those of Object's published properties, in the byte order of
    // their names. A property gets the editor the property editor registry names, else
    // the default editor of its kind; hidden properties and kinds without a default
    // editor (variants, 64-bit numbers, events...) get no row. A sub-object that is nil,
    // publishes nothing or contains the object whose row holds it gets no sub-rows.
    void SetComponent(TObject* Object);

private:
    // The row of Prop, or nothing.
    void AddRow(TObject* Object, PPropInfo Prop);
    bool OnChain(TObject* Object) const;

    TrptCustomDesigner* designer_;
    TrptPropertyList* parent_;
    TObject* component_ = nullptr;
};

// The rows for the selected objects (TObject pointers), owned by the caller; nil when
// nothing is selected. One object: all of its rows. Several: only the rows whose editors
// allow several objects and which every object has under the same name and kind; each
// row shows the first object's value and writes to all of them. A row whose sub-rows
// differ between the objects (sub-objects of different classes, or a nil one) keeps none.
TrptPropertyList* BuildPropertyList(TList* Objects, TrptCustomDesigner* Designer);
