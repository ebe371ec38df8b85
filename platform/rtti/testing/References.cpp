/*
 * Runs a table of references through every listed way the target can go, against one shared root.
 * Each round links a new target, destroys it, checks that the holder reports null, then redraws
 * and streams the root so that a leftover pointer gets used. Rounds share the holder, so the first
 * fatal failure or kept pointer ends the whole sweep.
 */
#include "platform/rtti/testing/References.h"

#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"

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

namespace {

void Go(const Reference& ref, Going way, TComponent* root)
{
    // Here `go` does the making and linking too, so `make` and `link` are not called.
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
    // Freeing the owner frees the target with it; deleting both would free it twice.
    if (ownOwner)
        ownOwner.reset();
    else
        delete target;
}

} // namespace

void CheckReferencesLetGo(TComponent* root, const std::vector<Reference>& references,
                          const std::function<void()>& redraw)
{
    for (const Reference& ref : references)
        for (Going way : ref.ways) {
            SCOPED_TRACE(std::string(ref.name) + ", " + GoingName(way));
            Go(ref, way, root);
            // A failed ASSERT in Go returns only from Go, so the sweep has to stop here itself.
            if (::testing::Test::HasFatalFailure()) return;
            // A holder still pointing at it would read freed memory from here on.
            if (ref.linked() != nullptr) {
                ADD_FAILURE() << "still points at what went";
                return;
            }
            if (redraw) redraw();
            TMemoryStream stream;
            WriteComponent(&stream, root);
            EXPECT_GT(stream.GetSize(), 0);
            if (ref.afterwards) ref.afterwards();
        }
}

} // namespace plat::test
