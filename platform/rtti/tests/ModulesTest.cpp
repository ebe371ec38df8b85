#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Modules.h"

#include <gtest/gtest.h>

namespace {

TEST(RttiModules, TheTestMainStartsTheModulesAndTheyRestart)
{
    // The test main has run StartModules: the object model's classes are registered.
    ASSERT_TRUE(plat::ModulesStarted());
    EXPECT_EQ(GetClass("TCollection"), TCollection::StaticClass());
    plat::StartModules();   // a second start does nothing
    plat::StopModules();
    EXPECT_FALSE(plat::ModulesStarted());
    EXPECT_EQ(GetClass("TCollection"), nullptr);
    plat::StartModules();
    EXPECT_TRUE(plat::ModulesStarted());
    EXPECT_EQ(GetClass("TComponent"), TComponent::StaticClass());
    EXPECT_EQ(GetPropList(TComponent::StaticClass()).size(), 2u);   // Name, Tag: not doubled
}

} // namespace
