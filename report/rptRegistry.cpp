#include "report/rptRegistry.h"

#include "report/rptDataSet.h"

#include <memory>

TClass rptDesignerClassRef = nullptr;

namespace {

std::unique_ptr<TrptObjectCollection> gObjects;
std::unique_ptr<TrptExportFilterCollection> gExportFilters;

} // namespace

TrptObjectItem* TrptObjectCollection::GetItem(Integer Index) const
{
    return static_cast<TrptObjectItem*>(TCollection::GetItem(Index));
}

void TrptObjectCollection::RegisterObjectEx(TClass ClassRef, TBitmap* ButtonBitmap,
                                            const String& ButtonHint, const String& CategoryName,
                                            Word Group, Integer ImageIndex, Byte Kind)
{
    for (Integer i = 0; i < GetCount(); ++i)
        if (GetItem(i)->ClassRef == ClassRef && GetItem(i)->Group == Group)
            return;
    if (ClassRef) {
        RegisterClass(ClassRef);
        if (Kind == 0) {
            if (ClassRef->InheritsFrom(TrptDataSet::StaticClass()))
                Kind = 1;
            else if (ClassRef->InheritsFrom(TrptDialogComponent::StaticClass()))
                Kind = 4;
            else
                Kind = 2;
        }
    }
    auto* item = static_cast<TrptObjectItem*>(Add());
    item->ClassRef = ClassRef;
    item->ButtonBitmap = ButtonBitmap;
    item->ButtonHint = ButtonHint;
    item->CategoryName = CategoryName;
    item->Group = Group;
    item->ButtonImageIndex = ImageIndex;
    item->Kind = Kind;
}

void TrptObjectCollection::UnregisterObject(TClass ClassRef)
{
    for (Integer i = GetCount() - 1; i >= 0; --i)
        if (GetItem(i)->ClassRef == ClassRef)
            Delete(i);
}

TrptExportFilterItem* TrptExportFilterCollection::GetItem(Integer Index) const
{
    return static_cast<TrptExportFilterItem*>(TCollection::GetItem(Index));
}

TrptObjectCollection* GetObjectRegistry()
{
    if (!gObjects)
        gObjects = std::make_unique<TrptObjectCollection>();
    return gObjects.get();
}

TrptExportFilterCollection* GetExportFilterRegistry()
{
    if (!gExportFilters)
        gExportFilters = std::make_unique<TrptExportFilterCollection>();
    return gExportFilters.get();
}

namespace plat {

void FreeReportRegistries()
{
    gObjects.reset();
    gExportFilters.reset();
}

} // namespace plat
