/*
 * Takes file names apart, joins and resolves them, and runs basic file system operations through
 * POSIX calls. Names held by the program are bytes in the ANSI code page, so the scanning helpers
 * at the top step over double-byte characters whole, and the name functions rest on them.
 * Functions that reach the disk convert a name with plat::NativePath just before the system call,
 * and names the system returns come back through plat::FromNativePath. Failures show in the return
 * value, as false, an empty string or 0. The application directory override is shared state
 * guarded by a mutex.
 */
#include "platform/core/FileUtils.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Call this only on a byte known not to be the second half of a double-byte character.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The index of the last separator, skipping second bytes of double-byte characters;
// npos when there is none.
size_t LastSeparator(const String& s)
{
    size_t last = String::npos;
    for (size_t i = 0; i < s.size();) {
        // In code page 936 the second byte of a character may be 0x5C, the code of '\', so both
        // bytes are passed over together. A lead byte at the very end has no partner and is
        // handled as a single byte.
        if (IsDBCSLeadByte(static_cast<Byte>(s[i])) && i + 1 < s.size()) {
            i += 2;
            continue;
        }
        if (IsSeparator(s[i]))
            last = i;
        ++i;
    }
    return last;
}

// The folders of a path ending in a separator: the root first ("" for "/x/", "C:" for
// "C:\x\"), empty parts from doubled separators left out.
std::vector<String> FolderParts(const String& path)
{
    std::vector<String> parts;
    String part;
    for (size_t i = 0; i < path.size();) {
        if (IsDBCSLeadByte(static_cast<Byte>(path[i])) && i + 1 < path.size()) {
            part.append(path, i, 2);
            i += 2;
            continue;
        }
        if (IsSeparator(path[i])) {
            // An empty part is kept only in first place, where it marks a rooted name: "/a//b/"
            // gives "", "a", "b".
            if (!part.empty() || parts.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
        ++i;
    }
    // Text after the last separator is dropped, which is why callers pass the result of
    // ExtractFilePath.
    return parts;
}

// The index of the '.' that starts the extension of the name part; npos when none.
size_t ExtensionDot(const String& s)
{
    // The search starts after the last separator, so the dot in "a.b/c" is not taken for an
    // extension.
    size_t start = LastSeparator(s);
    start = start == String::npos ? 0 : start + 1;
    size_t dot = String::npos;
    for (size_t i = start; i < s.size();) {
        if (IsDBCSLeadByte(static_cast<Byte>(s[i])) && i + 1 < s.size()) {
            i += 2;
            continue;
        }
        // The last dot wins: "x.tar.gz" has the extension ".gz". A leading dot counts too, so
        // ".profile" is all extension.
        if (s[i] == '.')
            dot = i;
        ++i;
    }
    return dot;
}

// True when the last byte is a separator and not the second byte of a character.
bool EndsWithSeparator(const String& s)
{
    size_t last = LastSeparator(s);
    return last != String::npos && last + 1 == s.size();
}

bool StatOf(const String& name, struct stat& st)
{
    // stat follows symbolic links, so a link is judged by its target and a dangling one counts as
    // missing. st is filled only when the result is true, so test that first.
    return !name.empty() && ::stat(plat::NativePath(name).c_str(), &st) == 0;
}

} // namespace

namespace plat {

std::string NativePath(const String& fileName)
{
    // Converted first: in UTF-8 a 0x5C byte is always the '\' character.
    std::string native = AnsiToUtf8(fileName);
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

String FromNativePath(const std::string& nativeName)
{
    return Utf8ToAnsi(nativeName);
}

} // namespace plat

String ExtractFilePath(const String& fileName)
{
    size_t p = LastSeparator(fileName);
    return p == String::npos ? String() : fileName.substr(0, p + 1);
}

String ExtractFileDir(const String& fileName)
{
    size_t p = LastSeparator(fileName);
    if (p == String::npos)
        return String();
    // Keep the separator of a root ("/x" gives "/") or of a doubled separator.
    if (p == 0 || IsSeparator(fileName[p - 1]))
        return fileName.substr(0, p + 1);
    return fileName.substr(0, p);
}

String ExtractFileName(const String& fileName)
{
    size_t p = LastSeparator(fileName);
    return p == String::npos ? fileName : fileName.substr(p + 1);
}

String ExtractFileExt(const String& fileName)
{
    size_t dot = ExtensionDot(fileName);
    return dot == String::npos ? String() : fileName.substr(dot);
}

String ExtractFileDrive(const String& fileName)
{
    if (fileName.size() >= 2 && fileName[1] == ':' && std::isalpha(static_cast<unsigned char>(fileName[0])))
        return fileName.substr(0, 2);
    if (fileName.size() < 2 || !IsSeparator(fileName[0]) || !IsSeparator(fileName[1]))
        return String();
    // "\\server\share": up to the separator after the share's name.
    Integer separators = 0;
    // For "\\srv\share\x" the separator after "srv" counts one and the one after "share" counts
    // two, which stops i there. With fewer separators the whole name is returned.
    size_t i = 2;
    for (; i < fileName.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<Byte>(fileName[i])) && i + 1 < fileName.size())
            ++i;
        else if (IsSeparator(fileName[i]) && ++separators == 2)
            break;
    }
    return fileName.substr(0, i);
}

String ChangeFileExt(const String& fileName, const String& ext)
{
    size_t dot = ExtensionDot(fileName);
    return (dot == String::npos ? fileName : fileName.substr(0, dot)) + ext;
}

String ExtractRelativePath(const String& baseName, const String& destName)
{
    const std::vector<String> base = FolderParts(ExtractFilePath(baseName));
    const std::vector<String> dest = FolderParts(ExtractFilePath(destName));
    // Both absolute names on the same root ("/..." or the same drive "C:\..."), or both
    // relative to the same folder.
    const auto root = [](const std::vector<String>& parts) {
        return !parts.empty() && (parts[0].empty() || (parts[0].size() == 2 && parts[0][1] == ':'));
    };
    const bool baseRooted = root(base), destRooted = root(dest);
    // Drive letters compare without regard to case, while the folder names below compare exactly.
    // For names starting with a separator both first parts are empty and match.
    if (baseRooted != destRooted || (baseRooted && !SameText(base[0], dest[0])))
        return destName;
    // The root was compared above, so counting starts behind it. Base "/a/b/x" and destination
    // "/a/c/y" share "" and "a", so common ends at 2; one ".." replaces "b", and the result is
    // "../c/y".
    size_t common = baseRooted ? 1 : 0;
    while (common < base.size() && common < dest.size() && base[common] == dest[common])
        ++common;
    // The separator destName uses, else baseName's, else the platform's.
    size_t sepAt = destName.find_first_of("\\/");
    const Char sep = sepAt != String::npos ? destName[sepAt]
                     : (sepAt = baseName.find_first_of("\\/")) != String::npos ? baseName[sepAt]
                                                                                : PathDelim;
    String result;
    for (size_t i = common; i < base.size(); ++i)
        result += String("..") + sep;
    for (size_t i = common; i < dest.size(); ++i)
        result += dest[i] + sep;
    return result + ExtractFileName(destName);
}

String IncludeTrailingPathDelimiter(const String& path)
{
    // An empty path becomes "/", the root. FileSearch and SetApplicationDir therefore test for an
    // empty string before they call this.
    return EndsWithSeparator(path) ? path : path + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& path)
{
    if (path.size() > 1 && EndsWithSeparator(path))
        return path.substr(0, path.size() - 1);
    return path;
}

String ExpandFileName(const String& fileName)
{
    if (fileName.empty())
        return String();
    std::string native = plat::NativePath(fileName);
    if (native.empty() || native[0] != '/') {
        std::string cwd = plat::NativePath(GetCurrentDir());
        native = cwd + (cwd.empty() || cwd.back() != '/' ? "/" : "") + native;
    }
    // Resolve "." and ".." and collapse repeated separators.
    std::vector<std::string> parts;
    size_t i = 0;
    // After the last part i is size() + 1, which ends the loop. With "/a" as current directory,
    // "b/../c/" pushes a and b, drops b, pushes c and gives "/a/c/".
    while (i <= native.size()) {
        size_t j = native.find('/', i);
        if (j == std::string::npos)
            j = native.size();
        std::string part = native.substr(i, j - i);
        // Parts are resolved as text, without asking the disk about links. A ".." at the root has
        // nothing to drop and is ignored, so "/../x" gives "/x".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // A trailing separator of the input stays: it names a directory.
    if (result.empty() || (native.back() == '/' && !parts.empty()))
        result += "/";
    return plat::FromNativePath(result);
}

String ExpandUNCFileName(const String& fileName)
{
    return ExpandFileName(fileName);
}

String FileSearch(const String& name, const String& dirList)
{
    if (FileExists(name))
        return name;
    size_t start = 0;
    while (start <= dirList.size()) {
        size_t end = dirList.find(';', start);
        if (end == String::npos)
            end = dirList.size();
        const String dir = Trim(dirList.substr(start, end - start));
        if (!dir.empty()) {
            const String candidate = IncludeTrailingPathDelimiter(dir) + name;
            if (FileExists(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return String();
}

bool FileExists(const String& fileName)
{
    struct stat st;
    return StatOf(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& dirName)
{
    struct stat st;
    return StatOf(dirName, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const String& dirName)
{
    if (dirName.empty())
        return false;
    // With the trailing separator gone, ExtractFileDir gives the parent rather than the same
    // folder again.
    String dir = ExcludeTrailingPathDelimiter(dirName);
    if (DirectoryExists(dir))
        return true;
    String parent = ExtractFileDir(dir);
    // An empty parent means the current directory, and a parent equal to dir means the root; both
    // end the recursion.
    if (!parent.empty() && parent != dir && !ForceDirectories(parent))
        return false;
    // Another process may create the directory after the test above; mkdir then fails, but the
    // goal is reached.
    return CreateDir(dir) || DirectoryExists(dir);
}

bool CreateDir(const String& dirName)
{
    return !dirName.empty() && ::mkdir(plat::NativePath(dirName).c_str(), 0777) == 0;
}

bool RemoveDir(const String& dirName)
{
    return !dirName.empty() && ::rmdir(plat::NativePath(dirName).c_str()) == 0;
}

bool DeleteFile(const String& fileName)
{
    return !fileName.empty() && ::unlink(plat::NativePath(fileName).c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName)
{
    if (oldName.empty() || newName.empty())
        return false;
    std::string from = plat::NativePath(oldName);
    std::string to = plat::NativePath(newName);
    // With this flag the test for an existing target and the rename are one step in the kernel.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the flag or the call is not supported. Other errors, such as
    // EEXIST, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse to replace by itself: look first.
    struct stat st;
    // lstat does not follow links, so a dangling link also counts as an existing name.
    if (::lstat(to.c_str(), &st) == 0)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

String GetCurrentDir()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer is too small, so it is doubled and the call repeated; other
        // errors give up.
        if (errno != ERANGE)
            return String();
        buffer.resize(buffer.size() * 2);
    }
    return plat::FromNativePath(buffer.data());
}

bool SetCurrentDir(const String& dirName)
{
    return !dirName.empty() && ::chdir(plat::NativePath(dirName).c_str()) == 0;
}

String GetTempPath()
{
    const char* dir = std::getenv("TMPDIR");
    String path = plat::FromNativePath(dir && *dir ? dir : "/tmp");
    return IncludeTrailingPathDelimiter(path);
}

Cardinal GetTempFileName(const String& path, const String& prefix, Cardinal unique,
                         String& tempFileName)
{
    String base = IncludeTrailingPathDelimiter(path) + prefix.substr(0, 3);
    auto nameOf = [&base](Cardinal n) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", n);
        return base + hex + ".TMP";
    };
    if (unique != 0) {
        tempFileName = nameOf(unique & 0xFFFF);
        return unique & 0xFFFF;
    }
    // Start somewhere different for each process and call, then walk the 16-bit numbers.
    static std::atomic<Cardinal> counter{static_cast<Cardinal>(::getpid()) * 7919u};
    Cardinal start = ++counter;
    for (Cardinal k = 0; k < 0xFFFF; ++k) {
        // The number lies in 1 .. 0xFFFF and is never 0, because 0 is the answer for failure.
        Cardinal n = (start + k) % 0xFFFF + 1;
        String name = nameOf(n);
        // O_EXCL makes the test and the creation one step, so two processes cannot both be given
        // the same new file.
        int fd = ::open(plat::NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            ::close(fd);
            tempFileName = name;
            return n;
        }
        // Only a taken name is worth another number; a missing folder, for instance, would fail
        // for the next one as well.
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

namespace {
std::mutex gAppDirLock;
// Empty means that no override is set. Read and write it only under gAppDirLock.
String gAppDir;
} // namespace

namespace plat {

String ApplicationDir()
{
    {
        std::lock_guard lock(gAppDirLock);
        if (!gAppDir.empty())
            return gAppDir;
    }
    char buf[4096];
    // readlink does not end the text with a zero byte, so the string is built from the length n.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return IncludeTrailingPathDelimiter(GetCurrentDir());
    return ExtractFilePath(FromNativePath(std::string(buf, size_t(n))));
}

void SetApplicationDir(const String& dir)
{
    std::lock_guard lock(gAppDirLock);
    // Storing an empty string removes the override, and ApplicationDir goes back to the
    // executable's folder.
    gAppDir = dir.empty() ? dir : IncludeTrailingPathDelimiter(dir);
}

} // namespace plat
