/*
 * Answers class questions by walking the Parent links of TClassInfo, and keeps a process-wide
 * table that ties objects to 32-bit handles. HandleOf enters an object when its handle is first
 * asked for, and ObjectOf and LiveObjectAt look it up. The destructor of TObject takes the entry
 * out, then runs the actions CallWhenFreed stored under that handle. One mutex guards the table.
 */
#include "platform/core/Object.h"

#include <mutex>
#include <unordered_map>
#include <vector>

bool TClassInfo::InheritsFrom(const TClassInfo* cls) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == cls)
            return true;
    return false;
}

// Folds ASCII letters only; both names must end together, so a mere prefix does not match.
bool TClassInfo::ClassNameIs(const String& name) const
{
    const char* n = Name;
    size_t i = 0;
    for (; n[i] && i < name.size(); ++i) {
        char a = n[i], b = name[i];
        if (a >= 'a' && a <= 'z') a = char(a - 32);
        if (b >= 'a' && b <= 'z') b = char(b - 32);
        if (a != b)
            return false;
    }
    return n[i] == 0 && i == name.size();
}

TClass TObject::StaticClass()
{
    static TClassInfo info{"TObject", nullptr, plat::FactoryOf<TObject>(), nullptr, Integer(sizeof(TObject))};
    return &info;
}

namespace {

struct FreeAction {
    void (*action)(void*);
    void* data;
};

struct HandleTable {
    std::mutex lock;
    std::unordered_map<Cardinal, TObject*> objects;
    std::unordered_map<const TObject*, Cardinal> byAddress;
    std::unordered_multimap<Cardinal, FreeAction> whenFreed;   // by the object's handle
    Cardinal next = 1;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

} // namespace

TObject::~TObject()
{
    // An object never given a handle has no entry and no actions, so it is freed without taking
    // the lock.
    if (handle_ == 0)
        return;
    HandleTable& t = Table();
    std::vector<FreeAction> actions;
    {
        std::lock_guard guard(t.lock);
        t.objects.erase(handle_);
        t.byAddress.erase(this);
        if (!t.whenFreed.empty()) {
            const auto [first, last] = t.whenFreed.equal_range(handle_);
            for (auto it = first; it != last; ++it)
                actions.push_back(it->second);
            t.whenFreed.erase(first, last);
        }
    }
    // Run after the lock is released: the mutex is not recursive, and an action that calls
    // HandleOf or frees another object with a handle takes it again.
    for (const FreeAction& a : actions)
        a.action(a.data);
}

void CallWhenFreed(const TObject* obj, void (*Action)(void* Data), void* Data)
{
    if (!obj)
        return;
    // Must come before the lock, which HandleOf takes itself; it also gives obj the handle that
    // makes its destructor look for actions.
    const Cardinal handle = HandleOf(obj);
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    t.whenFreed.emplace(handle, FreeAction{Action, Data});
}

Cardinal HandleOf(const TObject* obj)
{
    if (!obj)
        return 0;
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    if (obj->handle_ == 0) {
        // Handles are never reused while the old owner lives; skip 0 and live ids on wrap.
        while (t.next == 0 || t.objects.count(t.next))
            ++t.next;
        Cardinal h = t.next++;
        t.objects[h] = const_cast<TObject*>(obj);
        t.byAddress[obj] = h;
        const_cast<TObject*>(obj)->handle_ = h;
    }
    return obj->handle_;
}

TObject* ObjectOf(Cardinal handle)
{
    if (handle == 0)
        return nullptr;
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    auto& objects = t.objects;
    auto it = objects.find(handle);
    return it == objects.end() ? nullptr : it->second;
}

TObject* LiveObjectAt(const TObject* address)
{
    if (!address)
        return nullptr;
    HandleTable& t = Table();
    std::lock_guard guard(t.lock);
    const auto it = t.byAddress.find(address);
    return it == t.byAddress.end() ? nullptr : t.objects[it->second];
}
