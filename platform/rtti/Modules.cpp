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
TALO_MODULE(ScriptModules)
TALO_MODULE(Report)
TALO_MODULE(Barcode)
TALO_MODULE(Designer)
TALO_MODULE(Interp)
TALO_MODULE(Report2)
TALO_MODULE(Grid)
TALO_MODULE(GridControl)
TALO_MODULE(DbGrid)
TALO_MODULE(Controls)
TALO_MODULE(RemoteDb)
TALO_MODULE(App)
#undef TALO_MODULE

namespace {

struct Module {
    const char* name;
    void (*initialize)();
    void (*finalize)();
};

#define TALO_MODULE_ENTRY(Library) {#Library, &Initialize##Library, &Finalize##Library}

// The system's start-up order: every library after the libraries it links (the
// platform bottom-up), then the libraries in the order their registrations depend on
// each other, the application last. Shut-down runs the other way, so a library is still
// up while the libraries above it finish.
const Module kModules[] = {
    TALO_MODULE_ENTRY(Rtti),
    TALO_MODULE_ENTRY(Gfx),
    TALO_MODULE_ENTRY(Devices),
    TALO_MODULE_ENTRY(Ui),
    TALO_MODULE_ENTRY(StdCtrls),
    TALO_MODULE_ENTRY(Data),
    TALO_MODULE_ENTRY(Script),
    TALO_MODULE_ENTRY(ScriptModules),
    TALO_MODULE_ENTRY(Report),
    TALO_MODULE_ENTRY(Barcode),
    TALO_MODULE_ENTRY(Designer),
    TALO_MODULE_ENTRY(Interp),
    TALO_MODULE_ENTRY(Report2),
    TALO_MODULE_ENTRY(Grid),
    TALO_MODULE_ENTRY(GridControl),
    TALO_MODULE_ENTRY(DbGrid),
    TALO_MODULE_ENTRY(Controls),
    TALO_MODULE_ENTRY(RemoteDb),
    TALO_MODULE_ENTRY(App),
};

#undef TALO_MODULE_ENTRY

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

std::vector<const char*> StartedModules()
{
    std::vector<const char*> names;
    for (const Module* m : Started())
        names.push_back(m->name);
    return names;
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
