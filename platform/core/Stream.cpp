/*
 * Moves bytes between memory, files and zlib codecs behind one stream interface, and swaps a
 * file's whole content in one step. The base stream builds its whole-count transfers, size query
 * and copying on the virtual Read, Write and Seek, so a short transfer in a subclass becomes an
 * exception in ReadBuffer or WriteBuffer. The codec streams wrap another stream they do not own:
 * compression pushes output into its destination, decompression pulls input from its source, and
 * both go through a fixed buffer. Compressed output is complete only after Finish. File-level
 * failures travel through errno, which callers read straight after the failing call.
 */
#include "platform/core/Stream.h"

#include "platform/core/FileUtils.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Buffer size for CopyFrom, Pump and both codec streams; memory use stays at this size however
// long the data is.
constexpr Integer kChunk = 64 * 1024;

String SystemErrorText(int err)
{
    return String(std::strerror(err));
}

// The six characters mkstemp puts after "<file>." for a replacement being written. A
// plain word ("backup", "Before") is some other file, never taken for a temporary.
bool IsTemporarySuffix(const char* suffix)
{
    // For "app.ini.aB3xYz" the suffix "aB3xYz" passes: six alphanumerics with a digit and a
    // capital after the first place. "backup" has neither, and the capital of "Before" stands
    // first, so both are kept. A suffix of lower-case letters alone also counts as a plain word
    // and is kept.
    if (std::strlen(suffix) != 6) return false;
    bool random = false;
    for (int i = 0; i < 6; ++i) {
        const unsigned char c = static_cast<unsigned char>(suffix[i]);
        if (!std::isalnum(c)) return false;
        if (std::isdigit(c) || (i > 0 && std::isupper(c))) random = true;
    }
    return random;
}

// Removes the temporaries an interrupted replacement of `path` left beside it (a kill
// between write and rename). A replacement being written holds a lock on its temporary,
// so only those nobody holds are removed.
void RemoveStaleTemporaries(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/etc/app.ini" gives folder "/etc" and prefix "app.ini."; a bare "app.ini" is looked up in
    // ".", and "/app.ini" in "/", where substr would have given an empty name.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        if (!IsTemporarySuffix(entry->d_name + prefix.size())) continue;
        const std::string stale = folder + "/" + entry->d_name;
        // The name may belong to something other than a regular file: O_NOFOLLOW refuses a link,
        // and O_NONBLOCK keeps the open from hanging on a FIFO without a writer.
        const int fd = ::open(stale.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        // LOCK_NB makes the lock fail at once when a live writer holds it, and that file is then
        // skipped. The unlink happens while the lock is held, which is what OpenLockedTemporary
        // checks for after getting its own lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(stale.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// A new temporary for the replacement of `path`, locked for as long as it is open so no
// other replacement of the same file takes it for a leftover. -1 when none can be made.
int OpenLockedTemporary(const std::string& path, std::string& tmp)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The template is rebuilt on each attempt because mkstemp overwrites the six X characters
        // in place.
        tmp = path + ".XXXXXX";
        const int fd = ::mkstemp(tmp.data());
        if (fd < 0) return -1;
        // Another save may have removed it between its creation and the lock: then the
        // name no longer leads to this file, and another is made.
        struct stat mine {}, named {};
        // This lock waits, since a cleaner may hold the new file for a moment. Comparing inode and
        // device then shows whether the name still leads to the file just locked or was unlinked
        // meanwhile.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0 && ::stat(tmp.c_str(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    // Closing the last attempt says nothing useful in errno, so a definite reason is set for the
    // caller to report.
    errno = EAGAIN;
    return -1;
}

}  // namespace

// ------------------------------------------------------------------------ file helpers

bool plat::ReadWholeFile(const String& fileName, String& data)
{
    int fd = ::open(NativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Cleared only once the file is open, so a failed open leaves the caller's data as it was; a
    // read error later leaves the part read so far.
    data.clear();
    char buf[16384];
    int err = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    errno = err;   // the caller may need to tell a missing file from an unreadable one
    return err == 0;
}

// Writes the data to a locked temporary beside the file and renames it over the target, so a
// reader opening the name sees either the old content or the new, never a half-written file. The
// temporary must be in the same folder because rename cannot cross file systems. On failure the
// temporary is removed, false is returned and errno holds the reason.
bool plat::ReplaceFile(const String& fileName, const void* data, size_t size)
{
    std::string path = NativePath(fileName);
    // A link stays a link: the file it names is the one replaced.
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISLNK(old.st_mode))
        if (char* target = ::realpath(path.c_str(), nullptr)) {
            path = target;
            std::free(target);
        }
    // Fills old again through the final path: after the lstat above it may describe the link, and
    // the permissions copied below must be those of the file itself.
    const bool existed = ::stat(path.c_str(), &old) == 0;
    RemoveStaleTemporaries(path);
    std::string tmp;
    int fd = OpenLockedTemporary(path, tmp);
    if (fd < 0)
        return false;
    // The lock lives as long as one descriptor of the file is open: this one stays open
    // until the rename is done.
    const int lock = ::dup(fd);
    bool ok = true;
    const char* bytes = static_cast<const char*>(data);
    // write may accept only part of the data, so the loop goes on from the first byte not yet
    // taken.
    for (size_t done = 0; ok && done < size;) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // A new file is created as any other file would be (0666 less the umask); one that is
    // replaced keeps its permissions.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 a new file gets 0644; a replaced file of mode 0600 stays 0600. The mode
    // must be set explicitly because mkstemp creates its file for the owner alone.
    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~mask);
    // The data is forced to disk before the rename; otherwise a crash could leave the name leading
    // to a file whose content was never stored.
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    // close can report a write error that came late, so it counts as a failure too. The lock
    // survives this close because the duplicate shares the same open file.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) {
        if (lock >= 0) ::close(lock);
        return true;
    }
    // Saved before unlink and close, which may change errno.
    if (ok)
        err = errno;
    ::unlink(tmp.c_str());
    if (lock >= 0) ::close(lock);
    errno = err;   // the caller may report why
    return false;
}

// ---------------------------------------------------------------------------- TStream

// The most one call of Read or Write is asked to move.
constexpr Int64 kLargestPart = Int64(1) << 30;

// Delivers exactly count bytes or throws. After a throw the stream may have advanced and the
// buffer may be partly filled. A count of 0 returns without calling Read.
void TStream::ReadBuffer(void* buffer, Int64 count)
{
    if (count < 0)
        throw EReadError("Stream read error: negative count %d", {count});
    auto* at = static_cast<Byte*>(buffer);
    while (count > 0) {
        // Read takes an Integer count, so a larger Int64 request is split: 2.5 GiB goes as 1 GiB,
        // 1 GiB and 0.5 GiB.
        const auto part = Integer(std::min(count, kLargestPart));
        if (Read(at, part) != part)
            throw EReadError();
        at += part;
        count -= part;
    }
}

// The counterpart of ReadBuffer: a Write that takes fewer bytes than asked raises EWriteError, and
// what was written before it stays written.
void TStream::WriteBuffer(const void* buffer, Int64 count)
{
    if (count < 0)
        throw EWriteError("Stream write error: negative count %d", {count});
    const auto* at = static_cast<const Byte*>(buffer);
    while (count > 0) {
        const auto part = Integer(std::min(count, kLargestPart));
        if (Write(at, part) != part)
            throw EWriteError();
        at += part;
        count -= part;
    }
}

// Finds the size by seeking to the end and back, so the position is unchanged afterwards. It needs
// a Seek that accepts soEnd; one that refuses it throws from here.
Int64 TStream::GetSize()
{
    Int64 pos = Seek(0, soCurrent);
    Int64 size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

// The default for streams of fixed size; a resizable stream overrides it.
void TStream::SetSize(Int64)
{
    throw EStreamError("Stream size cannot be changed");
}

// A count of 0 copies the whole source from its start, while a positive count copies from the
// source's current position. A negative count copies nothing. A source that ends early raises
// EReadError, with the earlier chunks already written.
Int64 TStream::CopyFrom(TStream* source, Int64 count)
{
    if (count < 0)
        return 0;
    if (count == 0) {
        source->SetPosition(0);
        count = source->GetSize();
    }
    std::vector<Byte> buffer(static_cast<size_t>(std::min<Int64>(count, kChunk)));
    Int64 left = count;
    while (left > 0) {
        // 150000 bytes go as 65536, 65536 and 18928.
        Integer n = static_cast<Integer>(std::min<Int64>(left, kChunk));
        source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

// ---------------------------------------------------------------- TCustomMemoryStream

Integer TCustomMemoryStream::Read(void* buffer, Integer count)
{
    // Seek may leave the position beyond the end, where there is nothing to read; without this
    // test the remaining length would be negative.
    if (count <= 0 || position_ >= size_)
        return 0;
    Int64 n = std::min<Int64>(count, size_ - position_);
    std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<Integer>(n);
}

// soEnd with offset -4 on 10 bytes gives position 6. Positions beyond the end are accepted:
// reading there returns 0, and TMemoryStream fills the gap when it writes there.
Int64 TCustomMemoryStream::Seek(Int64 offset, TSeekOrigin origin)
{
    Int64 base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : size_;
    Int64 pos = base + offset;
    if (pos < 0)
        throw EStreamError("Seek before the start of the stream");
    position_ = pos;
    return position_;
}

// Adopts the block without copying it and leaves the position alone.
void TCustomMemoryStream::SetPointer(void* ptr, Int64 size)
{
    memory_ = static_cast<Byte*>(ptr);
    size_ = size;
}

// Writes the content from its first byte whatever the position is, and leaves the position
// unchanged.
void TCustomMemoryStream::SaveToStream(TStream* stream)
{
    Int64 left = size_;
    const Byte* p = memory_;
    while (left > 0) {
        Integer n = static_cast<Integer>(std::min<Int64>(left, 1 << 30));
        stream->WriteBuffer(p, n);
        p += n;
        left -= n;
    }
}

void TCustomMemoryStream::SaveToFile(const String& fileName)
{
    if (!plat::ReplaceFile(fileName, memory_, static_cast<size_t>(size_)))
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemErrorText(errno));
}

// ---------------------------------------------------------------------- TMemoryStream

TMemoryStream::~TMemoryStream()
{
    // The block comes from realloc in SetCapacity, so it must be released with free.
    std::free(memory_);
}

void TMemoryStream::SetCapacity(Int64 newCapacity)
{
    if (newCapacity == capacity_)
        return;
    // Handled apart because the result of realloc with size 0 differs between C libraries.
    if (newCapacity == 0) {
        std::free(memory_);
        memory_ = nullptr;
        capacity_ = 0;
        return;
    }
    void* p = std::realloc(memory_, static_cast<size_t>(newCapacity));
    // A failed realloc leaves the old block valid, and memory_ still points to it, so the stream
    // keeps its content when this throws.
    if (!p)
        throw EOutOfMemory();
    memory_ = static_cast<Byte*>(p);
    capacity_ = newCapacity;
}

void TMemoryStream::SetSize(Int64 newSize)
{
    if (newSize < 0)
        throw EStreamError("Invalid stream size");
    // Grows by at least half so that many small writes do not each reallocate: with capacity 1000,
    // size 1001 allocates 1500, while size 4000 allocates 4000. Shrinking keeps the block for
    // later use.
    if (newSize > capacity_)
        SetCapacity(std::max<Int64>(newSize, capacity_ + capacity_ / 2));
    // Bytes gained by growing read as zero, including those left over from an earlier, longer
    // content.
    if (newSize > size_)
        std::memset(memory_ + size_, 0, static_cast<size_t>(newSize - size_));
    size_ = newSize;
    if (position_ > size_)
        position_ = size_;
}

Integer TMemoryStream::Write(const void* buffer, Integer count)
{
    if (count <= 0)
        return 0;
    // Writing 5 bytes at position 20 of a 10-byte stream gives end 25: SetSize zeroes bytes 10 to
    // 24, then the data lands on 20 to 24.
    Int64 end = position_ + count;
    if (end > size_) {
        Int64 pos = position_;
        SetSize(end);
        position_ = pos;
    }
    std::memcpy(memory_ + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

void TMemoryStream::Clear()
{
    // Unlike SetSize(0), this gives the block back.
    SetCapacity(0);
    size_ = 0;
    position_ = 0;
}

// Replaces the content with the whole source, rewinding it first, so the source must be able to
// seek and tell its size. The position ends at the start, ready for reading.
void TMemoryStream::LoadFromStream(TStream* stream)
{
    stream->SetPosition(0);
    Int64 count = stream->GetSize();
    SetSize(count);
    for (Int64 done = 0; done < count;) {
        Integer n = static_cast<Integer>(std::min<Int64>(count - done, 1 << 30));
        stream->ReadBuffer(memory_ + done, n);
        done += n;
    }
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

// ---------------------------------------------------------------------- TStringStream

TStringStream::TStringStream(const String& data)
{
    WriteString(data);
    // The write left the position at the end; reading is to begin with the first byte.
    position_ = 0;
}

String TStringStream::DataString() const
{
    // Returns the whole content regardless of the position, zero bytes included.
    return String(reinterpret_cast<const char*>(memory_), static_cast<size_t>(size_));
}

String TStringStream::ReadString(Integer count)
{
    // The string is made at full length as the read buffer, then cut to what arrived: asking for
    // 10 with 4 bytes left returns 4. A negative count returns an empty string.
    String s(static_cast<size_t>(std::max<Integer>(count, 0)), '\0');
    s.resize(static_cast<size_t>(Read(s.data(), count)));
    return s;
}

void TStringStream::WriteString(const String& s)
{
    WriteBuffer(s.data(), static_cast<Integer>(s.size()));
}

// ---------------------------------------------------------------------- THandleStream

Integer THandleStream::Read(void* buffer, Integer count)
{
    // Repeats short reads, as pipes give them, until count is reached. A smaller result therefore
    // means end of data or an error; the two look alike here, and ReadBuffer raises EReadError for
    // both.
    if (count <= 0)
        return 0;
    Integer done = 0;
    while (done < count) {
        ssize_t n = ::read(handle_, static_cast<Byte*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Integer THandleStream::Write(const void* buffer, Integer count)
{
    if (count <= 0)
        return 0;
    // As in Read, partial transfers are continued, so a result below count means the descriptor
    // stopped accepting data.
    Integer done = 0;
    while (done < count) {
        ssize_t n = ::write(handle_, static_cast<const Byte*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Int64 THandleStream::Seek(Int64 offset, TSeekOrigin origin)
{
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(handle_, static_cast<off_t>(offset), whence);
    if (pos < 0)
        throw EStreamError("Seek failed. " + SystemErrorText(errno));
    return pos;
}

void THandleStream::SetSize(Int64 newSize)
{
    // ftruncate does not move the file offset, so a position beyond the new end is pulled back to
    // it; otherwise the next write would leave a gap of zeros.
    Int64 pos = GetPosition();
    if (::ftruncate(handle_, static_cast<off_t>(newSize)) != 0)
        throw EStreamError("Cannot change the stream size. " + SystemErrorText(errno));
    if (pos > newSize)
        Seek(newSize, soBeginning);
}

// ------------------------------------------------------------------------ TFileStream

namespace {

int OpenFile(const String& fileName, Word mode)
{
    std::string path = plat::NativePath(fileName);
    // The whole fmCreate pattern must be present, so a mode sharing only some of its bits is
    // opened as an existing file. Creating empties a file that is already there.
    if ((mode & fmCreate) == fmCreate) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemErrorText(errno));
        return fd;
    }
    int access = (mode & 3) == fmOpenWrite ? O_WRONLY
               : (mode & 3) == fmOpenReadWrite ? O_RDWR
                                               : O_RDONLY;
    int fd = ::open(path.c_str(), access | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemErrorText(errno));
    // A folder opens for reading here; as a file it is refused, as Windows refuses it.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        // The calls before this one succeeded and left no reason in errno, so the code is given
        // directly.
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemErrorText(EISDIR));
    }
    return fd;
}

}  // namespace

// The file is opened while the base is being built: if OpenFile throws, no stream exists and no
// descriptor is left open.
TFileStream::TFileStream(const String& fileName, Word mode)
    : THandleStream(OpenFile(fileName, mode)), fileName_(fileName)
{
}

TFileStream::~TFileStream()
{
    ::close(handle_);
}

// ------------------------------------------------------------------------------- zlib

namespace plat {
// Starts zeroed, which makes zlib use its default allocator. zlib keeps a pointer back to its
// z_stream, so the structure must stay at one address; the streams hold it on the heap.
struct ZState {
    z_stream s{};
};
}  // namespace plat

namespace {

int ZLevel(TCompressionLevel level)
{
    switch (level) {
    case TCompressionLevel::clNone: return Z_NO_COMPRESSION;
    case TCompressionLevel::clFastest: return Z_BEST_SPEED;
    case TCompressionLevel::clMax: return Z_BEST_COMPRESSION;
    case TCompressionLevel::clDefault: break;
    }
    return Z_DEFAULT_COMPRESSION;
}

String ZMessage(const z_stream& s, int code)
{
    // zlib sets msg only for some errors; for the others the text comes from the code.
    if (s.msg)
        return String(s.msg);
    switch (code) {
    case Z_MEM_ERROR: return "out of memory";
    case Z_BUF_ERROR: return "buffer error";
    case Z_STREAM_ERROR: return "stream error";
    default: return "data error";
    }
}

}  // namespace

// The destination is not owned and must outlive this stream, since even the destructor may still
// write to it.
TCompressionStream::TCompressionStream(TCompressionLevel level, TStream* dest, bool gzip)
    : dest_(dest), z_(std::make_unique<plat::ZState>()), buffer_(kChunk)
{
    // 15 is the window size as a power of two (32 KiB); adding 16 makes zlib write a gzip header
    // and trailer instead of its own. 8 is zlib's default memory level.
    int rc = deflateInit2(&z_->s, ZLevel(level), Z_DEFLATED, gzip ? 15 + 16 : 15, 8,
                          Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        throw ECompressionError("Cannot start compression: " + ZMessage(z_->s, rc), rc);
}

TCompressionStream::~TCompressionStream()
{
    try {
        Finish();
    } catch (const Exception&) {
        // A destructor cannot report; callers who need to know call Finish first.
    }
    deflateEnd(&z_->s);
}

// Runs deflate until it has nothing more to hand over. A completely filled buffer may hide further
// output, so another round follows; Z_FINISH also goes on until the end marker is out. Z_BUF_ERROR
// is not a failure here: it only says that the extra round had nothing to do.
void TCompressionStream::Deflate(int flush)
{
    int rc;
    do {
        z_->s.next_out = buffer_.data();
        z_->s.avail_out = static_cast<uInt>(buffer_.size());
        rc = deflate(&z_->s, flush);
        if (rc == Z_STREAM_ERROR)
            throw ECompressionError("Compression failed: " + ZMessage(z_->s, rc), rc);
        Integer have = static_cast<Integer>(buffer_.size() - z_->s.avail_out);
        dest_->WriteBuffer(buffer_.data(), have);
        bytesOut_ += have;
    } while (z_->s.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
}

Integer TCompressionStream::Read(void*, Integer)
{
    throw ECompressionError("Invalid stream operation: a compression stream cannot be read");
}

Integer TCompressionStream::Write(const void* buffer, Integer count)
{
    if (finished_)
        throw ECompressionError("Invalid stream operation: compression already finished");
    if (count <= 0)
        return 0;
    // zlib's input pointer is not const, but deflate does not change the data. Deflate uses up the
    // input before returning, so the caller may reuse its buffer afterwards.
    z_->s.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    z_->s.avail_in = static_cast<uInt>(count);
    Deflate(Z_NO_FLUSH);
    bytesIn_ += count;
    return count;
}

Int64 TCompressionStream::Seek(Int64 offset, TSeekOrigin origin)
{
    // Only the query for the current position is answered, in uncompressed bytes taken so far.
    if (offset == 0 && origin == soCurrent)
        return bytesIn_;
    throw ECompressionError("Invalid stream operation: a compression stream cannot seek");
}

void TCompressionStream::Finish()
{
    if (finished_)
        return;
    // Set before the work, so that after a failure here the destructor does not try to finish the
    // broken output again.
    finished_ = true;
    z_->s.next_in = nullptr;
    z_->s.avail_in = 0;
    Deflate(Z_FINISH);
}

Double TCompressionStream::CompressionRate() const
{
    if (bytesIn_ == 0)
        return 0;
    // 1000 bytes in and 250 out give 75; data that grows from 100 to 120 gives -20. The figure is
    // final only after Finish, as zlib holds output back until then.
    return (1.0 - static_cast<Double>(bytesOut_) / static_cast<Double>(bytesIn_)) * 100.0;
}

// Data begins at the source's current position, which is remembered for Restart. The source is not
// owned and must outlive this stream.
TDecompressionStream::TDecompressionStream(TStream* source)
    : source_(source), sourceStart_(source->GetPosition()),
      z_(std::make_unique<plat::ZState>()), buffer_(kChunk)
{
    // 15 + 32: accept both zlib and gzip headers.
    int rc = inflateInit2(&z_->s, 15 + 32);
    if (rc != Z_OK)
        throw EDecompressionError("Cannot start decompression: " + ZMessage(z_->s, rc), rc);
}

TDecompressionStream::~TDecompressionStream()
{
    inflateEnd(&z_->s);
}

Integer TDecompressionStream::Read(void* buffer, Integer count)
{
    if (count <= 0 || ended_)
        return 0;
    z_->s.next_out = static_cast<Bytef*>(buffer);
    z_->s.avail_out = static_cast<uInt>(count);
    bool sourceDry = false;
    while (z_->s.avail_out > 0) {
        // Input left from the previous call is used up before the source is asked again. Once the
        // source is dry, inflate is still called, because it may hold output it has not delivered
        // yet.
        if (z_->s.avail_in == 0 && !sourceDry) {
            Integer n = source_->Read(buffer_.data(), static_cast<Integer>(buffer_.size()));
            sourceDry = n == 0;
            z_->s.next_in = buffer_.data();
            z_->s.avail_in = static_cast<uInt>(n);
        }
        int rc = inflate(&z_->s, Z_NO_FLUSH);
        // No progress with the source used up: the data stops before its end marker.
        if (rc == Z_BUF_ERROR && sourceDry)
            throw EDecompressionError("Compressed data is cut short: it ends before its end marker", rc);
        if (rc == Z_STREAM_END) {
            // Later reads return 0 until Restart, even if more data follows in the source.
            ended_ = true;
            // Give back what was read past the end so the source sits right after it.
            if (z_->s.avail_in > 0)
                source_->Seek(-static_cast<Int64>(z_->s.avail_in), soCurrent);
            z_->s.avail_in = 0;
            break;
        }
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
            throw EDecompressionError("Compressed data is damaged: " + ZMessage(z_->s, rc), rc);
    }
    Integer done = count - static_cast<Integer>(z_->s.avail_out);
    position_ += done;
    return done;
}

Integer TDecompressionStream::Write(const void*, Integer)
{
    throw EDecompressionError("Invalid stream operation: a decompression stream cannot be written");
}

void TDecompressionStream::Restart()
{
    // inflateReset keeps the header detection chosen at creation. The buffered input must be
    // dropped as well, since the source is read again from its starting position.
    inflateReset(&z_->s);
    z_->s.avail_in = 0;
    source_->Seek(sourceStart_, soBeginning);
    position_ = 0;
    ended_ = false;
}

// Compressed data can only be walked forwards: a later target is reached by decompressing and
// discarding, an earlier one by starting over. From 10000, a seek to 4000 restarts and discards
// 4000 bytes. A target beyond the end stops at the end, so callers should check the returned
// position.
Int64 TDecompressionStream::Seek(Int64 offset, TSeekOrigin origin)
{
    Int64 target;
    if (origin == soBeginning)
        target = offset;
    else if (origin == soCurrent)
        target = position_ + offset;
    else
        throw EDecompressionError("Invalid stream operation: cannot seek from the end of a decompression stream");
    if (target < 0)
        throw EDecompressionError("Invalid stream operation: seek before the start");
    if (target < position_)
        Restart();
    Byte scratch[4096];
    while (position_ < target) {
        Integer n = static_cast<Integer>(std::min<Int64>(target - position_, sizeof scratch));
        if (Read(scratch, n) == 0)
            break;
    }
    return position_;
}

// ------------------------------------------------------------------- whole-stream helpers

namespace {

// Copies from the current position until Read returns 0. It never asks for the size, which a
// decompression stream cannot tell, so CopyFrom with count 0 would not do here.
void Pump(TStream* in, TStream* out)
{
    std::vector<Byte> buffer(kChunk);
    for (;;) {
        Integer n = in->Read(buffer.data(), kChunk);
        if (n == 0)
            break;
        out->WriteBuffer(buffer.data(), n);
    }
}

void Compress(TStream* in, TStream* out, TCompressionLevel level, bool gzip)
{
    TCompressionStream z(level, out, gzip);
    Pump(in, &z);
    // Called explicitly so that a failure while writing the last block reaches the caller; the
    // destructor would swallow it.
    z.Finish();
}

}  // namespace

void ZCompressStream(TStream* in, TStream* out, TCompressionLevel level)
{
    Compress(in, out, level, false);
}

// Decompresses one zlib or gzip stream and leaves the input just behind its end marker, which
// GZipDecompressStream needs to find the next member.
void ZDecompressStream(TStream* in, TStream* out)
{
    TDecompressionStream z(in);
    Pump(&z, out);
}

void GZipCompressStream(TStream* in, TStream* out, TCompressionLevel level)
{
    Compress(in, out, level, true);
}

void GZipDecompressStream(TStream* in, TStream* out)
{
    // A gzip file may hold several members one after another; each decompresses in turn.
    bool first = true;
    for (;;) {
        Byte magic[2];
        Int64 at = in->GetPosition();
        Integer n = in->Read(magic, 2);
        // The end of input is normal only after a member; empty input fails the signature test
        // below.
        if (n == 0 && !first)
            return;
        // The signature is checked here because the decompression stream would also accept zlib
        // data.
        if (n < 2 || magic[0] != 0x1F || magic[1] != 0x8B)
            throw EDecompressionError(first ? "Not gzip data: the gzip signature is missing"
                                            : "Damaged gzip data after the first member");
        // Inflate needs the header from its first byte, so the two bytes are given back; the input
        // must therefore be able to seek.
        in->Seek(at, soBeginning);
        ZDecompressStream(in, out);
        first = false;
    }
}

String ZCompressStr(const String& data, TCompressionLevel level)
{
    // The input stream starts at position 0 and holds its own copy of the data.
    TStringStream in(data), out;
    ZCompressStream(&in, &out, level);
    return out.DataString();
}

String ZDecompressStr(const String& data)
{
    TStringStream in(data), out;
    ZDecompressStream(&in, &out);
    return out.DataString();
}

String GZipDecompressStr(const String& data)
{
    TStringStream in(data), out;
    GZipDecompressStream(&in, &out);
    return out.DataString();
}
