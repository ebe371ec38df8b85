// The output of a command-line tool that a test reads a file back with (pdftotext and
// pdfinfo of poppler-utils): its standard output and errors; a tool that fails or cannot
// be run fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace plat::test {

inline std::string ToolOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        EXPECT_EQ(::pclose(p), 0) << command << ": " << out;
    } else {
        ADD_FAILURE() << "cannot run " << command;
    }
    return out;
}

}  // namespace plat::test
