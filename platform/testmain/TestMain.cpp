// The main routine of every test executable. Executables that link the object model
// (platform_rtti and everything above it) start the libraries' modules before the tests
// and stop them afterwards, as the program does; the core tests have no modules.
#include <gtest/gtest.h>

namespace plat {
void StartModules() __attribute__((weak));
void StopModules() __attribute__((weak));
} // namespace plat

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (plat::StartModules)
        plat::StartModules();
    int result = RUN_ALL_TESTS();
    if (plat::StopModules)
        plat::StopModules();
    return result;
}
