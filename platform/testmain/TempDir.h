// A fresh folder for one test under the system's temporary folder, removed with
// everything in it when the object goes.
#pragma once

#include "platform/core/FileUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace plat::test {

class TempDir {
public:
    // Makes "<temporary folder>/<prefix>-XXXXXX" with a unique tail. The folder's real
    // path is kept (no symbolic links), so it compares equal to what getcwd reports.
    explicit TempDir(const std::string& prefix)
    {
        const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(name.data(), ec);
        native_ = ec ? std::string(name.data()) : real.string();
        path_ = plat::FromNativePath(native_);
        delimited_ = path_ + PathDelim;
    }
    // A folder that cannot be removed fails the running test.
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(native_, ec);
        if (ec)
            ADD_FAILURE() << "cannot remove the temporary folder " << native_ << ": " << ec.message();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder as the operating system names it (UTF-8), without a trailing '/'.
    const std::string& Native() const { return native_; }
    // The folder as code page 936 text, without a trailing separator.
    const String& Path() const { return path_; }
    // The folder as code page 936 text with a trailing separator.
    const String& PathWithDelim() const { return delimited_; }
    // A file (or a relative path) inside the folder, as code page 936 text.
    String File(const String& name) const { return delimited_ + name; }

private:
    std::string native_;
    String path_;
    String delimited_;
};

}  // namespace plat::test
