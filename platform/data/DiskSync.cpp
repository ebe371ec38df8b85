/*
 * Flushes files on a separate thread and keeps the first failure for the caller. The constructor
 * opens the files, the thread flushes and closes them, and Wait joins it and raises the recorded
 * text. That text needs no lock: while the thread runs only the thread touches it, and Wait reads
 * it after the join.
 */
#include "platform/data/DiskSync.h"

#include "platform/core/Exceptions.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/SysError.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace plat {

struct DiskSync::Flush {
    std::thread thread;
    String failure;   // the first file that could not be flushed, and why
};

namespace {

String Failure(const String& path, int error)
{
    return Format("Cannot write %s to the disk: %s", {path, SysErrorMessage(ErrorCodeFromErrno(error))});
}

}  // namespace

DiskSync::DiskSync(const std::vector<File>& files) : flush_(std::make_unique<Flush>())
{
    struct Open {
        int fd;
        File file;
    };
    std::vector<Open> open;
    for (const File& file : files) {
        const int fd = ::open(NativePath(file.path).c_str(), O_RDONLY | O_CLOEXEC | (file.directory ? O_DIRECTORY : 0));
        if (fd >= 0)
            open.push_back({fd, file});
        else if (flush_->failure.empty())
            flush_->failure = Failure(file.path, errno);
    }
    // The lambda holds the address of the heap-allocated Flush, not of the DiskSync, so the
    // DiskSync can be moved while the thread runs.
    auto flushAll = [flush = flush_.get(), open = std::move(open)] {
        for (const Open& o : open) {
            // A file's data alone, as the database's own commit flushes it; a directory's
            // entries are its metadata.
            const int rc = o.file.directory ? ::fsync(o.fd) : ::fdatasync(o.fd);
            // Taken before close, which may overwrite errno.
            const int error = rc == 0 ? 0 : errno;
            ::close(o.fd);
            if (error != 0 && flush->failure.empty())
                flush->failure = Failure(o.file.path, error);
        }
    };
    try {
        // The thread gets a copy of flushAll, so the open files are still listed for the call
        // below if no thread starts.
        flush_->thread = std::thread(flushAll);
    } catch (const std::system_error&) {
        flushAll();   // no thread to be had: the flush is done before the commit returns
    }
}

DiskSync::DiskSync() noexcept = default;
DiskSync::DiskSync(DiskSync&&) noexcept = default;

DiskSync& DiskSync::operator=(DiskSync&& other) noexcept
{
    if (this != &other) {
        // The old thread is joined before its Flush is replaced, since destroying a joinable
        // std::thread ends the program.
        if (flush_ && flush_->thread.joinable())
            flush_->thread.join();
        flush_ = std::move(other.flush_);
    }
    return *this;
}

DiskSync::~DiskSync()
{
    if (flush_ && flush_->thread.joinable())
        flush_->thread.join();
}

void DiskSync::Wait()
{
    if (!flush_)
        return;
    if (flush_->thread.joinable())
        flush_->thread.join();
    if (!flush_->failure.empty())
        throw EDatabaseError(flush_->failure);
}

}  // namespace plat
