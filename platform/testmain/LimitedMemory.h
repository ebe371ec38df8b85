// Runs a piece of a test where the heap runs out: in a child process whose address space
// may grow only a little past what it maps when it starts, so that an allocation beyond
// that fails with std::bad_alloc as it would on a machine out of memory.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace plat::test {

// The allocators of AddressSanitizer and ThreadSanitizer end the program instead of
// throwing std::bad_alloc, and they reserve more address space than any limit leaves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kAllocationFailuresThrow = false;
#else
inline constexpr bool kAllocationFailuresThrow = true;
#endif

// The text `body` returns, run in a child whose address space may grow by `headroom`
// bytes; "child ended: <status>" when the child did not return one (it crashed, or an
// exception left `body`: "child threw: <what>").
inline std::string RunWithLimitedAddressSpace(size_t headroom, const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no child";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string out;
        unsigned long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
        const rlimit space{limit, limit};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &space) != 0) {
            out = "no limit";
        } else {
            try {
                out = body();
            } catch (const std::exception& e) {
                out = std::string("child threw: ") + e.what();
            } catch (...) {
                out = "child threw";
            }
        }
        const char* p = out.data();
        for (size_t left = out.size(); left > 0;) {
            const ssize_t n = ::write(pipeFds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child ended: " + std::to_string(status);
    return out;
}

}  // namespace plat::test
