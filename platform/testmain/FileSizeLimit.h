// Holds the files this process writes to at most Bytes bytes for its lifetime, as a full
// disk would: a write past the limit fails (EFBIG) instead of ending the process. For
// tests of what a failed file write leaves behind; it works for the superuser too, whom
// file permissions do not stop.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace plat::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace plat::test
