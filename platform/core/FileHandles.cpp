// Files by handle, file dates and attributes, searches and disks (FileUtils.h).
#include "platform/core/FileUtils.h"

#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/core/SysError.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// Fails a call: the last error from errno, and the failure value.
template <class T>
T Failed(T value)
{
    // Reads errno, so nothing that could overwrite errno may run between the failed system call
    // and this line.
    plat::SetLastErrorFromErrno();
    return value;
}

// Packs from the top bit down: 7 bits of years since 1980, 4 of month, 5 of day, 5 of hour, 6 of
// minute, 5 of half seconds. 2024-03-15 10:30:45 stores 44, 3, 15, 10, 30 and 22, so it reads back
// as 10:30:44. From 2044 the year sets the sign bit and the result is negative, so test for
// failure with -1, not with "below zero".
Integer PackFileDate(const std::tm& t)
{
    const Integer year = t.tm_year + 1900;
    // Seven bits hold 0 to 127, hence 1980 to 2107. The 0 returned otherwise can't be mistaken for
    // a date, since its month and day would be 0.
    if (year < 1980 || year > 2107)
        return 0;
    return Integer((Cardinal(year - 1980) << 25) | (Cardinal(t.tm_mon + 1) << 21) |
                   (Cardinal(t.tm_mday) << 16) | (Cardinal(t.tm_hour) << 11) |
                   (Cardinal(t.tm_min) << 5) | Cardinal(t.tm_sec / 2));
}

// Converts to local time, the scale file dates use here; -1 means the conversion failed, 0 a year
// that can't be packed.
Integer FileDateOf(time_t when)
{
    std::tm local{};
    if (!::localtime_r(&when, &local))
        return -1;
    return PackFileDate(local);
}

// The attributes of an entry by its name and status.
Integer AttributesOf(const String& name, const struct stat& st)
{
    Integer attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    // Looks at the owner's write bit only, whoever runs the program.
    if (!(st.st_mode & S_IWUSR))
        attr |= faReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attr |= faHidden;
    return attr;
}

// ---- name masks ----

Byte Fold(char c)
{
    // Unsigned, so bytes from 0x80 up, such as halves of double-byte characters, pass through
    // unchanged.
    const Byte b = static_cast<Byte>(c);
    return b >= 'a' && b <= 'z' ? Byte(b - 32) : b;
}

// '*' any run of characters, '?' one character (both bytes of a double-byte one),
// other characters equal ignoring the case of ASCII letters.
bool MatchesMask(const char* mask, const char* name)
{
    for (; *mask; ++mask) {
        if (*mask == '*') {
            // Collapses a run of stars, which would otherwise add a level of recursion for each
            // one.
            while (mask[1] == '*')
                ++mask;
            // Tries the rest of the mask at each tail of the name: "*.txt" on "a.b.txt" fails on
            // "a.b.txt", ".b.txt" and "b.txt", then matches ".txt". The empty tail is tried too,
            // so a final star may match nothing.
            for (const char* rest = name;; ++rest) {
                if (MatchesMask(mask + 1, rest))
                    return true;
                if (!*rest)
                    return false;
            }
        }
        if (!*name)
            return false;
        if (*mask == '?') {
            // The name[1] test keeps a lead byte at the very end from moving the pointer past the
            // terminator.
            if (IsDBCSLeadByte(static_cast<Byte>(*name)) && name[1])
                ++name;
        } else if (Fold(*mask) != Fold(*name)) {
            return false;
        }
        ++name;
    }
    return !*name;
}

// "x.*" also matches "x": a name without an extension has an empty one.
bool MatchesFileMask(const String& mask, const String& name)
{
    if (MatchesMask(mask.c_str(), name.c_str()))
        return true;
    // "*.*" on "Makefile" fails above for want of a dot, then matches here as "*".
    return mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
           MatchesMask(mask.substr(0, mask.size() - 2).c_str(), name.c_str());
}

// ---- open searches ----

struct FoundEntry {
    String name;
    Integer attr;
    Int64 size;
    Integer time;
};

struct Search {
    // A snapshot taken by FindFirst and sorted by name; later changes in the folder don't show.
    std::vector<FoundEntry> entries;
    // Index of the entry the next FindNext hands out.
    size_t next = 0;
};

// Guards both gSearches and gLastSearch.
std::mutex gSearchLock;
std::map<Integer, Search> gSearches;
Integer gLastSearch = 0;

void Fill(TSearchRec& f, const FoundEntry& e)
{
    f.Name = e.name;
    f.Attr = e.attr;
    f.Size = e.size;
    f.Time = e.time;
}

// The attributes a search leaves out unless asked for. faReadOnly isn't among them, so read-only
// entries are found whatever the caller passes.
constexpr Integer kExcludable = faHidden | faSysFile | faVolumeID | faDirectory;

} // namespace

// ---- files by handle ----------------------------------------------------------------------

Integer FileOpen(const String& fileName, Cardinal mode)
{
    int flags = O_CLOEXEC;
    // Only the two low bits of mode choose the access; the others have no effect here.
    switch (mode & 3) {
    case fmOpenRead: flags |= O_RDONLY; break;
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return -1;
    }
    const int fd = ::open(plat::NativePath(fileName).c_str(), flags);
    // The handle is the descriptor itself, so 0 can be a valid one and only -1 means failure.
    return fd >= 0 ? fd : Failed(-1);
}

Integer FileCreate(const String& fileName)
{
    const int fd = ::open(plat::NativePath(fileName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd >= 0 ? fd : Failed(-1);
}

Integer FileRead(Integer handle, void* buffer, Integer count)
{
    // A negative count would turn into a huge size_t in the call below.
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    ssize_t n;
    // Repeats a read that a signal interrupted before any data arrived. The result may still be
    // less than count, and is 0 at the end of the file.
    while ((n = ::read(handle, buffer, size_t(count))) < 0 && errno == EINTR) {
    }
    return n >= 0 ? Integer(n) : Failed(-1);
}

Integer FileWrite(Integer handle, const void* buffer, Integer count)
{
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    ssize_t n;
    while ((n = ::write(handle, buffer, size_t(count))) < 0 && errno == EINTR) {
    }
    // May be less than count; writing the remainder is left to the caller.
    return n >= 0 ? Integer(n) : Failed(-1);
}

Int64 FileSeek(Integer handle, Int64 offset, Integer origin)
{
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    const off_t at = ::lseek(handle, off_t(offset), whence[origin]);
    return at >= 0 ? Int64(at) : Failed(Int64(-1));
}

void FileClose(Integer handle)
{
    ::close(handle);
}

// ---- dates --------------------------------------------------------------------------------

Integer DateTimeToFileDate(TDateTime dateTime)
{
    Word year, month, day, hour, min, sec, msec;
    DecodeDate(dateTime, year, month, day);
    DecodeTime(dateTime, hour, min, sec, msec);
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    return PackFileDate(t);
}

TDateTime FileDateToDateTime(Integer fileDate)
{
    // Unsigned, so the shifts bring in zeros for dates from 2044 on, which are negative as
    // Integer.
    const Cardinal d = Cardinal(fileDate);
    // A fileDate of 0 has month 0 and day 0, so EncodeDate raises EConvertError.
    const TDateTime date = EncodeDate(Word((d >> 25) + 1980), Word((d >> 21) & 0x0F), Word((d >> 16) & 0x1F));
    const TDateTime time = EncodeTime(Word((d >> 11) & 0x1F), Word((d >> 5) & 0x3F), Word((d & 0x1F) * 2), 0);
    return date + time;
}

Integer FileAge(const String& fileName)
{
    struct stat st;
    if (fileName.empty() || ::stat(plat::NativePath(fileName).c_str(), &st) != 0)
        return Failed(-1);
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return -1;
    }
    return FileDateOf(st.st_mtime);
}

Integer FileGetDate(Integer handle)
{
    struct stat st;
    if (::fstat(handle, &st) != 0)
        return Failed(-1);
    return FileDateOf(st.st_mtime);
}

// Returns 0 or the error code itself, unlike the functions above that return -1 and set the last
// error.
Integer FileSetDate(Integer handle, Integer age)
{
    const Cardinal d = Cardinal(age);
    std::tm t{};
    t.tm_year = Integer(d >> 25) + 80;
    t.tm_mon = Integer((d >> 21) & 0x0F) - 1;
    t.tm_mday = Integer((d >> 16) & 0x1F);
    t.tm_hour = Integer((d >> 11) & 0x1F);
    t.tm_min = Integer((d >> 5) & 0x3F);
    t.tm_sec = Integer(d & 0x1F) * 2;
    // Lets mktime work out whether daylight saving time applied at that moment.
    t.tm_isdst = -1;
    // The bit fields can hold hour 31, minute 63 or second 62, which mktime would carry over into
    // a later time instead of refusing.
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
        return Integer(ERROR_INVALID_PARAMETER);
    const time_t when = ::mktime(&t);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    if (when == time_t(-1) || ::futimens(handle, times) != 0)
        return Integer(plat::ErrorCodeFromErrno(errno));
    return 0;
}

// ---- attributes ---------------------------------------------------------------------------

Integer FileGetAttr(const String& fileName)
{
    struct stat st;
    if (fileName.empty() || ::stat(plat::NativePath(fileName).c_str(), &st) != 0)
        return Failed(-1);
    // Without its trailing delimiter "a/.git/" still yields ".git"; otherwise the name would be
    // empty and the folder not hidden.
    return AttributesOf(ExtractFileName(ExcludeTrailingPathDelimiter(fileName)), st);
}

Integer FileSetAttr(const String& fileName, Integer attr)
{
    const std::string native = plat::NativePath(fileName);
    struct stat st;
    if (fileName.empty() || ::stat(native.c_str(), &st) != 0)
        return Integer(plat::ErrorCodeFromErrno(errno));
    mode_t mode = st.st_mode & 07777;
    // Setting read-only removes write permission for everyone, clearing it restores the owner's
    // alone: 0664 becomes 0444, then 0644. Other bits of attr are ignored.
    if (attr & faReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(native.c_str(), mode) != 0)
        return Integer(plat::ErrorCodeFromErrno(errno));
    return 0;
}

// ---- searches -----------------------------------------------------------------------------

Integer FindFirst(const String& path, Integer attr, TSearchRec& f)
{
    // Reads f.FindHandle, so it must be 0 or come from an earlier search, which is released here.
    // If this call then fails, the handle stays 0.
    FindClose(f);
    // With attr 0 only entries that are neither hidden nor folders remain; passing faDirectory
    // adds folders to the files rather than selecting them alone.
    f.ExcludeAttr = ~attr & kExcludable;
    const String folder = ExtractFilePath(path);
    const String mask = ExtractFileName(path);
    const std::string nativeFolder = plat::NativePath(folder.empty() ? String(".") : folder);
    DIR* dir = ::opendir(nativeFolder.c_str());
    if (!dir)
        return Integer(ERROR_PATH_NOT_FOUND);
    Search search;
    while (const dirent* d = ::readdir(dir)) {
        const String name = plat::FromNativePath(d->d_name);
        if (!MatchesFileMask(mask, name))
            continue;
        struct stat st;
        if (::stat((nativeFolder + "/" + d->d_name).c_str(), &st) != 0)
            continue;   // a link to nothing, or gone meanwhile
        const Integer entryAttr = AttributesOf(name, st);
        if (entryAttr & f.ExcludeAttr)
            continue;
        search.entries.push_back({name, entryAttr, S_ISDIR(st.st_mode) ? 0 : Int64(st.st_size),
                                  FileDateOf(st.st_mtime)});
    }
    ::closedir(dir);
    if (search.entries.empty())
        return Integer(ERROR_FILE_NOT_FOUND);
    // readdir promises no order, so sorting makes the results repeatable.
    std::sort(search.entries.begin(), search.entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    // Entry 0 is handed out right here, so FindNext starts at 1.
    search.next = 1;
    Fill(f, search.entries[0]);
    std::lock_guard lock(gSearchLock);
    // Skips numbers still in use and those not positive, since 0 marks a record without an open
    // search.
    do
        ++gLastSearch;
    while (gLastSearch <= 0 || gSearches.count(gLastSearch));
    f.FindHandle = gLastSearch;
    gSearches.emplace(f.FindHandle, std::move(search));
    return 0;
}

Integer FindNext(TSearchRec& f)
{
    std::lock_guard lock(gSearchLock);
    const auto it = gSearches.find(f.FindHandle);
    if (it == gSearches.end())
        return Integer(ERROR_INVALID_HANDLE);
    Search& search = it->second;
    // The search stays open at its end: f keeps the last entry, and further calls give the same
    // code until FindClose.
    if (search.next >= search.entries.size())
        return Integer(ERROR_NO_MORE_FILES);
    Fill(f, search.entries[search.next++]);
    return 0;
}

void FindClose(TSearchRec& f)
{
    if (f.FindHandle == 0)
        return;
    std::lock_guard lock(gSearchLock);
    gSearches.erase(f.FindHandle);
    f.FindHandle = 0;
}

// ---- disks --------------------------------------------------------------------------------

namespace {

bool DiskOf(Byte drive, struct statvfs& vfs)
{
    // Drive numbers 0 to 26 are accepted, and each reports on the file system of the current
    // directory.
    return drive <= 26 && ::statvfs(".", &vfs) == 0;
}

} // namespace

Int64 DiskFree(Byte drive)
{
    struct statvfs vfs;
    // Counts the blocks open to ordinary users, widened to 64 bits before multiplying.
    return DiskOf(drive, vfs) ? Int64(vfs.f_bavail) * Int64(vfs.f_frsize) : -1;
}

Int64 DiskSize(Byte drive)
{
    struct statvfs vfs;
    // Includes blocks reserved for the system, so size minus DiskFree can exceed the space in use.
    return DiskOf(drive, vfs) ? Int64(vfs.f_blocks) * Int64(vfs.f_frsize) : -1;
}
