// What the report runtime knows of its neighbours: the registry of report object classes
// (the designer's object bar and the dialog components' images read it), the registry of
// export filters, and the slot of the designer window class (nil while no designer is
// linked).
#pragma once

#include "platform/rtti/Collection.h"

class TBitmap;
class TComponent;

// The designer window class, filled by the designer's start-up; nil means no designer.
extern TClass rptDesignerClassRef;

class TrptObjectItem : public TCollectionItem {
    TALO_CLASS(TrptObjectItem, TCollectionItem)
public:
    explicit TrptObjectItem(TCollection* Collection) : TCollectionItem(Collection) {}

    TClass ClassRef = nullptr;
    TBitmap* ButtonBitmap = nullptr;   // not owned
    String ButtonHint;
    String CategoryName;
    Word Group = 0;
    Integer ButtonImageIndex = -1;   // -1: no image
    Byte Kind = 0;
};

class TrptObjectCollection : public TCollection {
    TALO_CLASS(TrptObjectCollection, TCollection)
public:
    TrptObjectCollection() : TCollection(TrptObjectItem::StaticClass()) {}

    TrptObjectItem* GetItem(Integer Index) const;
    // Appends an entry unless one with the class and group exists; a class is registered
    // with the class registry, and kind 0 becomes 1 for datasets, 4 for dialog
    // components and 2 for every other report object.
    void RegisterObjectEx(TClass ClassRef, TBitmap* ButtonBitmap, const String& ButtonHint,
                          const String& CategoryName, Word Group, Integer ImageIndex, Byte Kind);
    // Removes every entry of the class.
    void UnregisterObject(TClass ClassRef);
};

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

// The process-wide registries, created empty on first use.
TrptObjectCollection* GetObjectRegistry();
TrptExportFilterCollection* GetExportFilterRegistry();

namespace plat {
// Frees both registries (shut-down).
void FreeReportRegistries();
} // namespace plat
