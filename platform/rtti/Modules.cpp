#include "platform/rtti/Modules.h"

#include "platform/rtti/Classes.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Persistent.h"

#include <vector>

// The start-up functions of every library. The references are weak: a library that is
// not linked into the program leaves its entry null and is skipped.
#define TALO_MODULE(Library)                                                          \
    void Initialize##Library() __attribute__((weak));                                 \
    void Finalize##Library() __attribute__((weak));
TALO_MODULE(Gfx)
TALO_MODULE(Ui)
TALO_MODULE(StdCtrls)
TALO_MODULE(Data)
TALO_MODULE(Devices)
TALO_MODULE(Script)
TALO_MODULE(Report)
TALO_MODULE(Barcode)
TALO_MODULE(Designer)
TALO_MODULE(Interp)
TALO_MODULE(Report2)
TALO_MODULE(Grid)
TALO_MODULE(DbGrid)
TALO_MODULE(Controls)
TALO_MODULE(RemoteDb)
TALO_MODULE(App)
#undef TALO_MODULE

namespace {

struct Module {
    void (*initialize)();
    void (*finalize)();
};

// The system's start-up order: the platform bottom-up, then the libraries in the order
// their registrations depend on each other, the application last.
const Module kModules[] = {
    {&InitializeRtti, &FinalizeRtti},
    {&InitializeGfx, &FinalizeGfx},
    {&InitializeUi, &FinalizeUi},
    {&InitializeStdCtrls, &FinalizeStdCtrls},
    {&InitializeData, &FinalizeData},
    {&InitializeDevices, &FinalizeDevices},
    {&InitializeScript, &FinalizeScript},
    {&InitializeReport, &FinalizeReport},
    {&InitializeBarcode, &FinalizeBarcode},
    {&InitializeDesigner, &FinalizeDesigner},
    {&InitializeInterp, &FinalizeInterp},
    {&InitializeReport2, &FinalizeReport2},
    {&InitializeGrid, &FinalizeGrid},
    {&InitializeDbGrid, &FinalizeDbGrid},
    {&InitializeControls, &FinalizeControls},
    {&InitializeRemoteDb, &FinalizeRemoteDb},
    {&InitializeApp, &FinalizeApp},
};

std::vector<const Module*>& Started()
{
    static std::vector<const Module*> started;
    return started;
}

bool gStarted = false;

} // namespace

namespace plat {

void StartModules()
{
    if (gStarted)
        return;
    gStarted = true;
    for (const Module& m : kModules) {
        if (!m.initialize)
            continue;
        // Recorded first: a start-up that fails half-way still gets its shut-down.
        Started().push_back(&m);
        m.initialize();
    }
}

void StopModules()
{
    auto& started = Started();
    while (!started.empty()) {
        const Module* m = started.back();
        started.pop_back();
        if (m->finalize)
            m->finalize();
    }
    gStarted = false;
}

bool ModulesStarted()
{
    return gStarted;
}

} // namespace plat

void InitializeRtti()
{
    RegisterEventType<TNotifyEvent>("TNotifyEvent");
    RegisterEventType<THelpEvent>("THelpEvent");
    plat::Published<TComponent>()
        .Property("Name", &TComponent::GetName, &TComponent::SetName).Stored(false)
        .Property("Tag", &TComponent::GetTag, &TComponent::SetTag).Default(0);
    RegisterClasses({TPersistent::StaticClass(), TComponent::StaticClass(),
                     TCollection::StaticClass(), TCollectionItem::StaticClass(),
                     TOwnedCollection::StaticClass()});
}

void FinalizeRtti()
{
    UnRegisterClass(TOwnedCollection::StaticClass());
    UnRegisterClass(TCollectionItem::StaticClass());
    UnRegisterClass(TCollection::StaticClass());
    UnRegisterClass(TComponent::StaticClass());
    UnRegisterClass(TPersistent::StaticClass());
}
