// A temporary application directory for one test: AppPath points at it and the data
// provider's relative folders start there; both are put back and the folder removed
// afterwards.
#pragma once

#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/FileUtils.h"
#include "platform/testmain/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {

// A short mono 16-bit PCM wave at 8000 Hz (samples × 2 data bytes).
inline String Wave(Integer samples)
{
    auto u32 = [](Cardinal v) { return String{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](Word v) { return String{char(v), char(v >> 8)}; };
    const Cardinal bytes = Cardinal(samples) * 2;
    return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) +
           u16(2) + u16(16) + "data" + u32(bytes) + String(bytes, '\0');
}

class TempAppDir {
public:
    TempAppDir()
    {
        savedAppPath_ = ApplicationState.AppPath;
        savedDataDir_ = plat::ApplicationDir();
        ApplicationState.AppPath = Path();
        plat::SetApplicationDir(Path());
        std::filesystem::create_directories(Native("App_Ini"));
        std::filesystem::create_directories(Native("OEM"));
    }
    ~TempAppDir()
    {
        FreeDBConnection();
        ApplicationState.AppPath = savedAppPath_;
        plat::SetApplicationDir(savedDataDir_);
    }
    TempAppDir(const TempAppDir&) = delete;
    TempAppDir& operator=(const TempAppDir&) = delete;

    // The folder with a trailing '/'.
    const String& Path() const { return dir_.PathWithDelim(); }
    std::string Native(const std::string& rel = {}) const
    {
        return rel.empty() ? dir_.Native() : dir_.Native() + "/" + rel;
    }

    void WriteFile(const std::string& rel, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(Native(rel)).parent_path());
        std::ofstream(Native(rel), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string ReadFile(const std::string& rel) const
    {
        std::ifstream in(Native(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    plat::test::TempDir dir_{"talo-app"};   // removed once the destructor has put the state back
    String savedAppPath_;
    String savedDataDir_;
};

} // namespace apptest
