// A temporary application directory for one test: AppPath points at it and the data
// provider's relative folders start there; both are put back and the folder removed
// afterwards.
#pragma once

#include "app/UnitOfPubDB.h"
#include "app/UnitOfPubFunc.h"

#include "platform/core/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {

class TempAppDir {
public:
    TempAppDir()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/talo-app-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        native_ = pattern;
        path_ = plat::FromNativePath(pattern) + "/";
        savedAppPath_ = ApplicationState.AppPath;
        savedDataDir_ = plat::ApplicationDir();
        ApplicationState.AppPath = path_;
        plat::SetApplicationDir(path_);
        std::filesystem::create_directories(native_ + "/App_Ini");
        std::filesystem::create_directories(native_ + "/OEM");
    }
    ~TempAppDir()
    {
        FreeDBConnection();
        ApplicationState.AppPath = savedAppPath_;
        plat::SetApplicationDir(savedDataDir_);
        std::error_code ec;
        std::filesystem::remove_all(native_, ec);
    }
    TempAppDir(const TempAppDir&) = delete;
    TempAppDir& operator=(const TempAppDir&) = delete;

    // The folder with a trailing '/'.
    const String& Path() const { return path_; }
    std::string Native(const std::string& rel = {}) const { return rel.empty() ? native_ : native_ + "/" + rel; }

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
    std::string native_;
    String path_;
    String savedAppPath_;
    String savedDataDir_;
};

} // namespace apptest
