// The disk write of a database commit that returned before its changes were on the disk:
// the changes are written and every connection sees them, and a thread of its own flushes
// the files they went to while the program goes on with work that does not depend on it.
#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <vector>

namespace plat {

// When a transaction's changes reach the disk: before its commit returns, or on a thread
// of their own after it (DiskSync waits for them).
enum class CommitSync : uint8_t { Now, Background };

class DiskSync {
public:
    // A file to flush; a directory has its entries flushed.
    struct File {
        String path;
        bool directory = false;
    };

    // Nothing to wait for: a commit that was on the disk when it returned.
    DiskSync() noexcept;
    // Opens the files at once, so that the flush reaches the files as they are now, and
    // flushes them on a thread of its own.
    explicit DiskSync(const std::vector<File>& files);
    DiskSync(DiskSync&&) noexcept;
    DiskSync& operator=(DiskSync&&) noexcept;
    // Waits for the flush, if it was not waited for.
    ~DiskSync();

    // Returns once the files are flushed; raises EDatabaseError, naming the file, when
    // one could not be, each time it is called.
    void Wait();

private:
    struct Flush;
    std::unique_ptr<Flush> flush_;
};

}  // namespace plat
