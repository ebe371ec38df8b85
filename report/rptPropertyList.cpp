#include "report/rptPropertyList.h"

#include "platform/core/Lists.h"
#include "platform/core/StringList.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptPropertyEditor.h"
#include "report/rptRegistry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The editor a property of that type gets when the registry names none.
TClass DefaultEditor(PTypeInfo Type)
{
    switch (Type->Kind) {
    case tkInteger: return TrptIntegerProperty::StaticClass();
    case tkChar: case tkWChar: return TrptCharProperty::StaticClass();
    case tkEnumeration: return TrptEnumProperty::StaticClass();
    case tkFloat: return TrptFloatProperty::StaticClass();
    case tkString: case tkLString: case tkWString: return TrptStringProperty::StaticClass();
    case tkSet: return TrptSetProperty::StaticClass();
    case tkClass:
        if (Type->ClassType && Type->ClassType->InheritsFrom(TComponent::StaticClass()))
            return TrptComponentProperty::StaticClass();
        // A string list is a persistent object too, though it sits below the object model.
        if (Type->ClassType && (Type->ClassType->InheritsFrom(TPersistent::StaticClass()) ||
                                Type->ClassType->InheritsFrom(TStrings::StaticClass())))
            return TrptClassProperty::StaticClass();
        return nullptr;
    default: return nullptr;
    }
}

// The editor of Prop on Object: the registry's, else Default; nil when the property is
// hidden or there is no editor.
TrptPropertyEditor* NewEditor(TrptCustomDesigner* Designer, TObject* Object, PPropInfo Prop, TClass Default)
{
    TrptPropertyEditorCollection* registry = GetPropertyEditorRegistry();
    const Integer entry = registry->FindEditor(Prop->PropType, Object, Prop->Name);
    const TClass cls = entry < 0 ? Default : registry->GetItem(entry)->EditorClass;
    if (!cls) return nullptr;
    TrptPropertyEditor* editor = TrptPropertyEditor::Create(cls, Designer);
    editor->Objects.push_back(Object);
    editor->PropInfos.push_back(Prop);
    return editor;
}

PPropInfo PropOf(const TrptPropertyItem* Item) { return Item->Editor->GetPropInfo(); }

bool HasRow(const TrptPropertyList* List, PPropInfo Prop)
{
    for (Integer i = 0; i < List->GetCount(); ++i) {
        PPropInfo other = PropOf(List->GetItem(i));
        if (other->Name == Prop->Name && other->PropType->Kind == Prop->PropType->Kind) return true;
    }
    return false;
}

// A's rows stay when their editors allow several objects and B has a row of the same
// name and kind.
void Keep(TrptPropertyList* A, const TrptPropertyList* B)
{
    for (Integer i = A->GetCount() - 1; i >= 0; --i) {
        TrptPropertyItem* item = A->GetItem(i);
        if (!item->Editor->GetAttributes().Contains(AttrMultiSelect) || !HasRow(B, PropOf(item))) A->Delete(i);
    }
}

// Rows at the same places with the same names and kinds, their sub-rows alike too.
bool SameShape(TrptPropertyList* A, TrptPropertyList* B)
{
    if (!A || !B) return A == B;
    if (A->GetCount() != B->GetCount()) return false;
    for (Integer i = 0; i < A->GetCount(); ++i) {
        TrptPropertyItem* a = A->GetItem(i);
        TrptPropertyItem* b = B->GetItem(i);
        if (a->Editor->GetName() != b->Editor->GetName() ||
            PropOf(a)->PropType->Kind != PropOf(b)->PropType->Kind || !SameShape(a->SubList, b->SubList))
            return false;
    }
    return true;
}

// B's object joins each row of A at the same place; sub-rows likewise when both rows
// have the same sub-rows, else A's row loses its sub-rows.
void Merge(TrptPropertyList* A, TrptPropertyList* B)
{
    for (Integer i = 0; i < A->GetCount() && i < B->GetCount(); ++i) {
        TrptPropertyItem* a = A->GetItem(i);
        TrptPropertyItem* b = B->GetItem(i);
        a->Editor->Objects.push_back(b->Editor->Objects.front());
        a->Editor->PropInfos.push_back(b->Editor->PropInfos.front());
        if (!a->SubList) continue;
        if (SameShape(a->SubList, b->SubList)) {
            Merge(a->SubList, b->SubList);
        } else {
            delete a->SubList;
            a->SubList = nullptr;
        }
    }
}

} // namespace

TrptPropertyItem::~TrptPropertyItem()
{
    delete Editor;
    delete SubList;
}

TrptPropertyList::TrptPropertyList(TrptCustomDesigner* ADesigner, TrptPropertyList* AParent)
    : TCollection(TrptPropertyItem::StaticClass()), designer_(ADesigner), parent_(AParent)
{
}

TrptPropertyItem* TrptPropertyList::GetItem(Integer Index) const
{
    return static_cast<TrptPropertyItem*>(TCollection::GetItem(Index));
}

void TrptPropertyList::SetComponent(TObject* Object)
{
    component_ = Object;
    Clear();
    if (!Object) return;
    TPropList props = GetPropList(Object->ClassType());
    std::erase_if(props, [](PPropInfo p) { return p->PropType->Kind == tkUnknown || p->PropType->Kind == tkMethod; });
    std::sort(props.begin(), props.end(),
              [](PPropInfo a, PPropInfo b) { return std::strcmp(a->Name.c_str(), b->Name.c_str()) < 0; });
    for (PPropInfo prop : props) AddRow(Object, prop);
}

bool TrptPropertyList::OnChain(TObject* Object) const
{
    for (const TrptPropertyList* list = this; list; list = list->parent_)
        if (list->component_ == Object) return true;
    return false;
}

void TrptPropertyList::AddRow(TObject* Object, PPropInfo Prop)
{
    const TClass defaultEditor = DefaultEditor(Prop->PropType);
    if (!defaultEditor) return;
    TrptPropertyEditor* editor = NewEditor(designer_, Object, Prop, defaultEditor);
    if (!editor) return;
    auto* item = static_cast<TrptPropertyItem*>(Add());
    item->Editor = editor;
    if (Prop->PropType->Kind == tkSet) {
        auto members = std::make_unique<TrptPropertyList>(designer_, this);
        PTypeInfo element = Prop->PropType->CompType;
        for (Int64 m = element->MinValue; m <= element->MaxValue; ++m) {
            TrptPropertyEditor* member = NewEditor(designer_, Object, Prop, TrptSetElementProperty::StaticClass());
            if (!member) continue;
            if (auto* setElement = dynamic_cast<TrptSetElementProperty*>(member)) setElement->Element = Integer(m);
            static_cast<TrptPropertyItem*>(members->Add())->Editor = member;
        }
        item->SubList = members.release();
    } else if (defaultEditor == TrptClassProperty::StaticClass()) {
        TObject* sub = GetObjectProp(Object, Prop);
        if (!sub || OnChain(sub)) return;
        auto rows = std::make_unique<TrptPropertyList>(designer_, this);
        rows->SetComponent(sub);
        if (rows->GetCount() > 0) item->SubList = rows.release();
    }
}

TrptPropertyList* BuildPropertyList(TList* Objects, TrptCustomDesigner* Designer)
{
    if (!Objects || Objects->Count() == 0) return nullptr;
    std::vector<std::unique_ptr<TrptPropertyList>> lists;
    for (Integer i = 0; i < Objects->Count(); ++i) {
        lists.push_back(std::make_unique<TrptPropertyList>(Designer));
        lists.back()->SetComponent(static_cast<TObject*>(Objects->Get(i)));
    }
    TrptPropertyList* first = lists.front().get();
    for (size_t i = 1; i < lists.size(); ++i) Keep(first, lists[i].get());
    for (size_t i = 1; i < lists.size(); ++i) {
        Keep(lists[i].get(), first);
        // An editor of the other object that refuses several objects takes the row
        // from the first list too, so that the rows stay at the same places.
        Keep(first, lists[i].get());
        Merge(first, lists[i].get());
    }
    return lists.front().release();
}
