// The printing and sound libraries are loaded when they are first used, not when the
// program starts: a fresh copy of this program (the death-test machinery starts one that
// runs only the statement below, after the modules' start-up) watches its own mappings.
#include "platform/core/StringList.h"
#include "platform/devices/Printers.h"
#include "platform/devices/Sound.h"
#include "platform/testmain/MappedLibraries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

using plat::test::FindLibrary;
using plat::test::MappedLibraries;

// Ends the fresh copy with a message when a library is (or is not) mapped. _exit: the copy
// has nothing to tidy, and its leak check would only see the libraries' own caches.
void ExpectLibraryMapped(bool mapped, const char* prefix, const char* when)
{
    const std::string found = FindLibrary(MappedLibraries(), {prefix});
    if (found.empty() == mapped) {
        std::fprintf(stderr, "%s %s %s\n", prefix, mapped ? "is not mapped" : "is mapped", when);
        _exit(1);
    }
}

// 10 ms of silence, 8-bit mono at 8000 Hz.
std::vector<uint8_t> SilentWaveOf10Ms()
{
    const uint32_t bytes = 80;
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F', uint8_t(36 + bytes), 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                              16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                              'd', 'a', 't', 'a', uint8_t(bytes), 0, 0, 0};
    v.resize(v.size() + bytes, 128);
    return v;
}

TEST(DeviceLibraries, PrintingAndSoundLibrariesLoadWhenFirstUsed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExpectLibraryMapped(false, "libcups.", "after start-up");
            ExpectLibraryMapped(false, "libasound.", "after start-up");
            ::unsetenv("TALO_PRINTERS");
            // A print server is named (nothing answers there): the printers are asked of it.
            ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
            Printer()->GetPrinters();
            ExpectLibraryMapped(true, "libcups.", "once the printers are listed");
            ExpectLibraryMapped(false, "libasound.", "before a sound plays");
            plat::SetSoundDevice("default");
            const std::vector<uint8_t> wave = SilentWaveOf10Ms();
            sndPlaySound(reinterpret_cast<const char*>(wave.data()), SND_MEMORY | SND_SYNC);
            ExpectLibraryMapped(true, "libasound.", "once a sound has played");
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Where no print server is set up (none named, no client.conf, no local scheduler, nothing
// on the IPP port), listing the printers lists the PDF printer without loading the printing
// library: there is no server to list printers or take jobs.
TEST(DeviceLibraries, WithoutAPrintServerThePrintingLibraryIsNotLoaded)
{
    for (const char* socket : {"/run/cups/cups.sock", "/var/run/cups/cups.sock"})
        if (::access(socket, F_OK) == 0) GTEST_SKIP() << "this machine has a print server (" << socket << ")";
    char folder[] = "/tmp/talo-no-cups-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::unsetenv("TALO_PRINTERS");
            ::unsetenv("CUPS_SERVER");
            ::setenv("CUPS_SERVERROOT", folder, 1);
            ::setenv("HOME", folder, 1);
            ::setenv("IPP_PORT", "1", 1);
            const bool listed = Printer()->GetPrinters()->Count() > 0;
            ExpectLibraryMapped(false, "libcups.", "with no print server set up");
            _exit(listed ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    ::rmdir(folder);
}

} // namespace
