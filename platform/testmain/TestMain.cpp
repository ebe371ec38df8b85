// The main routine of every test executable. Executables that link the object model
// (platform_rtti and everything above it) start the libraries' modules before the tests
// and stop them afterwards, as the program does; the core tests have no modules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace plat {
void StartModules() __attribute__((weak));
void StopModules() __attribute__((weak));
} // namespace plat

namespace {

// The settings store of one test run: what the libraries keep between runs (window
// places, recently used fonts) goes there and never into the user's own store. Tests
// that need an empty store make their own inside it.
class RunRegistry {
public:
    bool Make()
    {
        if (std::getenv("TALO_REGISTRY_DIR")) return true;
        std::string name = (std::filesystem::temp_directory_path() / "talo-test-registry-XXXXXX").string();
        if (!::mkdtemp(name.data())) {
            std::perror(("cannot make a settings folder for the tests " + name).c_str());
            return false;
        }
        dir_ = name;
        ::setenv("TALO_REGISTRY_DIR", dir_.c_str(), 1);
        return true;
    }
    ~RunRegistry()
    {
        if (dir_.empty()) return;
        ::unsetenv("TALO_REGISTRY_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

} // namespace

int main(int argc, char** argv)
{
    // The cases named on the command line all run, also in a program a test starts from a
    // shard of a slow program (ctest hands the shard to the program in GTEST_TOTAL_SHARDS
    // and GTEST_SHARD_INDEX, which the started program inherits): a helper case run as a
    // program of its own would otherwise fall into another shard and not run at all.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_filter=", 15) == 0) {
            ::unsetenv("GTEST_TOTAL_SHARDS");
            ::unsetenv("GTEST_SHARD_INDEX");
        }
    }
    testing::InitGoogleTest(&argc, argv);
    // Tests draw into memory unless one asks for a display itself.
    setenv("TALO_BACKEND", "headless", 0);
    // Text is drawn and fonts are listed from one fixed set of fonts, whatever else the
    // machine has installed (the programs the tests start inherit it).
    setenv("TALO_FONT_CONFIG", TALO_TEST_FONT_CONFIG, 0);
    RunRegistry registry;
    if (!registry.Make())
        return 1;
    if (plat::StartModules)
        plat::StartModules();
    int result = RUN_ALL_TESTS();
    if (plat::StopModules)
        plat::StopModules();
    return result;
}
