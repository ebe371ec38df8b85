// Runs a piece of a test in a child process: where the heap runs out (an address space
// that may grow only a little past what it maps when it starts, so that an allocation
// beyond that fails with std::bad_alloc as it would on a machine out of memory), or
// where the memory it takes is measured.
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

// The text `body` returns, run in a child process; "child ended: <status>" when the
// child did not return one (it crashed, or an exception left `body`: "child threw:
// <what>").
inline std::string RunInChild(const std::function<std::string()>& body)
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
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("child threw: ") + e.what();
        } catch (...) {
            out = "child threw";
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

// The field of /proc/self/statm at `index` (0: the whole size, 1: the resident part) in
// bytes; 0 when it cannot be read.
inline size_t StatmBytes(int index)
{
    unsigned long values[2] = {0, 0};
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu %lu", &values[0], &values[1]) != 2)
            values[0] = values[1] = 0;
        std::fclose(statm);
    }
    return values[index] * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// The text `body` returns, run in a child whose address space may grow by `headroom`
// bytes; "no limit" when the limit cannot be set, else as RunInChild.
inline std::string RunWithLimitedAddressSpace(size_t headroom, const std::function<std::string()>& body)
{
    return RunInChild([&]() -> std::string {
        const size_t mapped = StatmBytes(0);
        const rlim_t limit = static_cast<rlim_t>(mapped + headroom);
        const rlimit space{limit, limit};
        if (mapped == 0 || ::setrlimit(RLIMIT_AS, &space) != 0)
            return "no limit";
        return body();
    });
}

// How many bytes the resident memory grew at its peak while `body` ran, in a child
// process (so that nothing the test holds counts); -1 when it could not be measured.
// In bytes of whole pages: a test compares it with a bound far from the sizes it probes.
inline long long ResidentGrowthOf(const std::function<void()>& body)
{
    const std::string out = RunInChild([&]() -> std::string {
        const size_t before = StatmBytes(1);
        body();
        rusage usage{};
        if (before == 0 || ::getrusage(RUSAGE_SELF, &usage) != 0)
            return "-1";
        const long long peak = static_cast<long long>(usage.ru_maxrss) * 1024;
        return std::to_string(peak > static_cast<long long>(before) ? peak - static_cast<long long>(before) : 0);
    });
    try {
        return std::stoll(out);
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace plat::test
