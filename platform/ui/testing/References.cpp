/*
 * Puts references from holders to other objects through the ways their target can disappear, and
 * checks that the holder has let go. In each round of CheckReferencesLetGo, Go makes, links and
 * destroys a target, or runs the reference's own go(), and then linked() must give null. Only
 * after that are the windows repainted and the root streamed, since both may follow whatever the
 * holder still keeps.
 */
#include "platform/ui/testing/References.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <memory>

namespace plat::test {

const char* GoingName(Going way)
{
    switch (way) {
    case Going::BySelf: return "freed by itself beside the holder";
    case Going::WithOwner: return "freed with its owner";
    case Going::Unowned: return "freed by itself without an owner";
    case Going::Custom: return "gone the program's way";
    }
    return "?";
}

void RepaintAllWindows()
{
    std::vector<HWND> shown;
    EnumWindows(
        [](HWND wnd, LPARAM data) -> BOOL {
            if (IsWindowVisible(wnd)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    // Painting runs program code, so a window collected earlier may be gone by its turn.
    for (HWND wnd : shown)
        if (IsWindow(wnd))
            RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunUntilIdle();
}

namespace {

void Go(const Reference& ref, Going way, TComponent* root)
{
    if (way == Going::Custom) {
        ASSERT_TRUE(ref.go) << "no way of its own to go";
        ref.go();
        return;
    }
    std::unique_ptr<TComponent> ownOwner;
    TComponent* owner = nullptr;
    if (way == Going::BySelf) owner = root;
    if (way == Going::WithOwner) {
        ownOwner = std::make_unique<TComponent>(nullptr);
        owner = ownOwner.get();
    }
    TComponent* target = ref.make(owner);
    ref.link(target);
    ASSERT_EQ(ref.linked(), target) << "not linked";
    RunUntilIdle();
    // Freeing the owner frees the target with it; deleting the target as well would free it twice.
    if (ownOwner)
        ownOwner.reset();
    else
        delete target;
}

} // namespace

void CheckReferencesLetGo(TComponent* root, const std::vector<Reference>& references)
{
    for (const Reference& ref : references)
        for (Going way : ref.ways) {
            SCOPED_TRACE(std::string(ref.name) + ", " + GoingName(way));
            Go(ref, way, root);
            // The ASSERTs in Go return only from Go, so a failure there has to be looked for here
            // before the next step.
            if (::testing::Test::HasFatalFailure()) return;
            // A holder still pointing at it would read freed memory from here on.
            if (ref.linked() != nullptr) {
                ADD_FAILURE() << "still points at what went";
                return;
            }
            RepaintAllWindows();
            TMemoryStream stream;
            WriteComponent(&stream, root);
            EXPECT_GT(stream.GetSize(), 0);
            if (ref.afterwards) ref.afterwards();
        }
}

} // namespace plat::test
