/*
 * Starts programs and hands documents and URLs to the desktop's opener, keeping a record of each
 * launch call, failed ones included. ShellExecute and WinExec fill a LaunchRecord, find the file
 * with Locate, split the parameters with SplitCommandLine and let Start build the argument list
 * that Spawn runs. The finished record goes into one process-wide log, and only then does a
 * detached thread begin to wait for the program, since it writes the exit code back into that
 * record. The log's mutex guards every access, and its condition variable wakes
 * WaitForLaunchedProcess.
 */
#include "platform/devices/Process.h"

#include "platform/core/CodePage.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

// The mutex guards the records; "ended" is signalled whenever a launched program finishes, so a
// waiter must check for itself whether it was the one it wants.
struct Launches {
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<plat::LaunchRecord> records;
};

// Built on the first call, which the language makes safe even when several threads get here at
// once.
Launches& Log()
{
    static Launches log;
    return log;
}

// The index is taken under the same lock as the insertion, so a launch on another thread cannot
// shift it.
size_t Record(const plat::LaunchRecord& r)
{
    std::lock_guard lock(Log().mutex);
    Log().records.push_back(r);
    return Log().records.size() - 1;
}

// Collects the program's exit status so that it leaves no zombie behind.
void Reap(pid_t pid, size_t index)
{
    std::thread([pid, index] {
        int status = 0;
        // A signal can interrupt the wait before the program has ended, so only EINTR repeats it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        Launches& log = Log();
        std::lock_guard lock(log.mutex);
        // The log may have been cleared and refilled while the program ran. The index alone could
        // then point past the end or at another launch, so the pid must match too.
        if (index < log.records.size() && log.records[index].pid == pid) {
            log.records[index].finished = true;
            // A normal exit gives its own code; death by a signal gives 128 plus the signal
            // number, as shells do: signal 9 becomes 137.
            log.records[index].exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        log.ended.notify_all();
    }).detach();
}

bool IsDir(const std::string& native)
{
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& native) { return ::access(native.c_str(), F_OK) == 0; }
// On a folder the X permission means that it may be entered, so folders are ruled out before the
// permission is asked.
bool IsExecutable(const std::string& native) { return !IsDir(native) && ::access(native.c_str(), X_OK) == 0; }

// The file to start, as a native path; empty when it cannot be found.
std::string Locate(const String& file, const String& directory)
{
    const std::string native = plat::NativePath(file);
    if (native.find('/') != std::string::npos) {
        // A relative path with a folder part is tried under the given directory first, then
        // against the current folder. PATH is not searched for such names.
        if (native[0] != '/' && !directory.empty()) {
            const std::string inDir = plat::NativePath(IncludeTrailingPathDelimiter(directory)) + native;
            if (Exists(inDir))
                return inDir;
        }
        return Exists(native) ? native : std::string();
    }
    // For a bare name the directory and the current folder accept any existing file, so that
    // documents are found too; the PATH search below accepts executables only.
    if (!directory.empty()) {
        const std::string inDir = plat::NativePath(IncludeTrailingPathDelimiter(directory)) + native;
        if (Exists(inDir))
            return inDir;
    }
    if (Exists(native))
        return "./" + native;
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        std::string dir = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        // An empty PATH entry means the current folder: "/a::/b" gives "/a", "." and "/b".
        if (dir.empty())
            dir.push_back('.');
        const std::string candidate = dir + "/" + native;
        if (IsExecutable(candidate))
            return candidate;
    }
    return std::string();
}

// The executable of that name in PATH's absolute folders, as a native path; empty when
// there is none. Never the current folder, nor a folder relative to it (an empty or "."
// entry): a program put there does not stand in for the system's.
std::string FindOnPath(const String& name)
{
    const std::string native = plat::NativePath(name);
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        if (dir.empty() || dir[0] != '/')
            continue;
        const std::string candidate = dir + "/" + native;
        if (IsExecutable(candidate))
            return candidate;
    }
    return std::string();
}

std::string FindOpener() { return FindOnPath("xdg-open"); }

// Starts argv (UTF-8) detached; answers 0 or the errno of the failure.
int Spawn(const std::vector<std::string>& argv, const std::string& directory, bool hidden, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The new session detaches the program from the caller's terminal. Blocked and ignored signals
    // would otherwise be inherited through exec, so the mask is emptied and every signal set back
    // to its default action.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The program reads end-of-file at once instead of taking the caller's terminal input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in the order they are added: output must already point to /dev/null when
    // descriptor 2 is made a copy of 1.
    if (hidden) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The array must end with a null pointer. Its entries point into argv's strings, which
    // therefore have to stay unchanged until the spawn returns.
    args.push_back(nullptr);
    // posix_spawn does not search PATH, so argv[0] has to be a path already. It returns the error
    // number itself rather than setting errno.
    const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc;
}

HINSTANCE Result(Integer code) { return reinterpret_cast<HINSTANCE>(intptr_t(code)); }

// Starts the located file, or hands a URL to the desktop's opener (located is then the
// URL); answers the ShellExecute-style result. Nothing goes through a shell: each word is
// one argument of the program.
Integer Start(plat::LaunchRecord& rec, const std::string& located, const std::vector<String>& params,
              const std::string& directory, bool url = false)
{
    std::vector<std::string> argv;
    // The URL flag is tested first, so a URL is never looked up as a file. Folders and files
    // without the X permission fall to the opener.
    if (!url && IsExecutable(located)) {
        argv.push_back(located);
    } else {
        const std::string opener = FindOpener();
        if (opener.empty())
            return SE_ERR_NOASSOC;
        argv = {opener, located};
    }
    for (const String& p : params)
        argv.push_back(AnsiToUtf8(p));
    pid_t pid = 0;
    const int err = Spawn(argv, directory, rec.showCmd == 0, pid);
    if (err != 0)
        return err == ENOENT ? SE_ERR_FNF : err == EACCES ? SE_ERR_ACCESSDENIED : err == ENOMEM ? SE_ERR_OOM
                                                                                               : SE_ERR_NOASSOC;
    // The pid and argv are set only after a successful start; the callers take a pid of 0 to mean
    // that there is nothing to wait for.
    rec.pid = Integer(pid);
    for (const std::string& a : argv)
        rec.argv.push_back(Utf8ToAnsi(a));
    return 42;
}

String Text(const char* s) { return s ? String(s) : String(); }

// A URL begins with its scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
// A single letter before ":" is a drive letter, not a scheme.
bool IsUrl(const String& file)
{
    const size_t colon = file.find(':');
    // In "C:\a.txt" the colon is at index 1, so it is a drive; in "mailto:x" it is at 6. An empty
    // name has no colon and leaves before file[0] is read. The Byte cast keeps bytes above 127
    // from reaching isalpha as negative values.
    if (colon == String::npos || colon < 2 || !std::isalpha(Byte(file[0])))
        return false;
    return std::all_of(file.begin(), file.begin() + std::ptrdiff_t(colon),
                       [](char c) { return std::isalnum(Byte(c)) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

HINSTANCE ShellExecute(HWND, const char* Operation, const char* File, const char* Parameters,
                       const char* Directory, Integer ShowCmd)
{
    plat::LaunchRecord rec;
    rec.operation = Text(Operation);
    rec.file = Text(File);
    rec.parameters = Text(Parameters);
    rec.directory = Text(Directory);
    rec.showCmd = ShowCmd;
    const String verb = rec.operation.empty() ? String("open") : rec.operation;
    std::string dir = rec.directory.empty() ? std::string() : plat::NativePath(rec.directory);
    // The checks run in order and the first that fails sets the result. A missing working
    // directory is thus reported even for a URL, which would not need it to be found.
    if (!SameText(verb, "open")) {
        rec.result = SE_ERR_NOASSOC;
    } else if (rec.file.empty()) {
        rec.result = SE_ERR_FNF;
    } else if (!dir.empty() && !IsDir(dir)) {
        rec.result = SE_ERR_PNF;
    } else if (IsUrl(rec.file)) {
        rec.result = Start(rec, AnsiToUtf8(rec.file), plat::SplitCommandLine(rec.parameters), dir, true);
    } else {
        const std::string located = Locate(rec.file, rec.directory);
        if (located.empty()) {
            const String folder = ExtractFilePath(rec.file);
            // For "docs\a.txt" the answer is "path not found" when docs is missing and "file not
            // found" when only a.txt is. A bare name has no folder and always gives the latter.
            rec.result = !folder.empty() && !DirectoryExists(folder) ? SE_ERR_PNF : SE_ERR_FNF;
        } else {
            rec.result = Start(rec, located, plat::SplitCommandLine(rec.parameters), dir);
        }
    }
    // The record goes in before the waiting thread starts; a program that ends at once would
    // otherwise find no entry to mark as finished.
    const size_t index = Record(rec);
    if (rec.pid)
        Reap(pid_t(rec.pid), index);
    return Result(rec.result);
}

Cardinal WinExec(const char* CmdLine, Cardinal CmdShow)
{
    plat::LaunchRecord rec;
    rec.operation = "WinExec";
    rec.showCmd = Integer(CmdShow);
    std::vector<String> words = plat::SplitCommandLine(Text(CmdLine));
    if (!words.empty()) {
        rec.file = words.front();
        words.erase(words.begin());
    }
    // This joined text is for the record only and loses the quotes: the line app "a b" c records
    // the parameters as a b c, while Start receives "a b" and "c" as separate words.
    for (const String& w : words)
        rec.parameters += (rec.parameters.empty() ? "" : " ") + w;
    // Catches an empty line as well as one whose first word is an empty pair of quotes.
    if (rec.file.empty()) {
        rec.result = Integer(ERROR_FILE_NOT_FOUND);
    } else {
        const std::string located = Locate(rec.file, String());
        if (located.empty()) {
            const String folder = ExtractFilePath(rec.file);
            rec.result = Integer(!folder.empty() && !DirectoryExists(folder) ? ERROR_PATH_NOT_FOUND
                                                                             : ERROR_FILE_NOT_FOUND);
        } else if (!IsExecutable(located)) {
            rec.result = Integer(ERROR_BAD_FORMAT);
        } else {
            const Integer r = Start(rec, located, words, std::string());
            // Start's 42 becomes 33. Of its errors only "file not found" keeps its meaning; the
            // others, such as access denied, become ERROR_BAD_FORMAT.
            rec.result = r > 32 ? 33 : r == SE_ERR_FNF ? Integer(ERROR_FILE_NOT_FOUND) : Integer(ERROR_BAD_FORMAT);
        }
    }
    const size_t index = Record(rec);
    if (rec.pid)
        Reap(pid_t(rec.pid), index);
    return Cardinal(rec.result);
}

namespace plat {

// Uses the same URL test, search and permission test as ShellExecute, so its answer holds only
// while those stay in step.
bool StartsProgram(const String& file, const String& directory)
{
    if (file.empty() || IsUrl(file))
        return false;
    const std::string located = Locate(file, directory);
    return !located.empty() && IsExecutable(located);
}

// Returns a copy, because waiting threads may change the log as soon as the lock is released.
std::vector<LaunchRecord> LaunchedProcesses()
{
    std::lock_guard lock(Log().mutex);
    return Log().records;
}

void ClearLaunchedProcesses()
{
    std::lock_guard lock(Log().mutex);
    Log().records.clear();
}

bool WaitForLaunchedProcess(size_t index, Cardinal timeoutMs)
{
    Launches& log = Log();
    std::unique_lock lock(log.mutex);
    // The lock is released while waiting, so the program's thread can mark the record. An index
    // that is not in the log does not fail at once: it waits for such a record until the time runs
    // out.
    return log.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return index < log.records.size() && log.records[index].finished;
    });
}

String FindProgram(const String& name)
{
    // A name with a folder part, written with either slash, answers empty without a search.
    const std::string found = name.find_first_of("/\\") == String::npos ? FindOnPath(name) : std::string();
    return found.empty() ? String() : FromNativePath(found);
}

std::vector<String> SplitCommandLine(const String& commandLine)
{
    std::vector<String> words;
    size_t i = 0;
    const size_t n = commandLine.size();
    while (true) {
        while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        String word;
        bool quoted = false;
        // A blank ends the word only outside quotes; an unclosed quote takes the rest of the line
        // into the word.
        while (i < n && (quoted || (commandLine[i] != ' ' && commandLine[i] != '\t'))) {
            const char c = commandLine[i];
            if (c == '\\') {
                // Backslashes are literal unless they stand before a quote: then each
                // pair gives one backslash and an odd one makes the quote literal.
                size_t count = 0;
                while (i < n && commandLine[i] == '\\') {
                    ++count;
                    ++i;
                }
                // Three backslashes and a quote give one backslash and a literal quote. Two and a
                // quote give one backslash, and the quote is left for the next pass to open or
                // close a group. In C:\dir\x no quote follows, so both stay.
                if (i < n && commandLine[i] == '"') {
                    word.append(count / 2, '\\');
                    if (count % 2) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                // The quote itself is dropped and does not end the word: a"b c"d gives the single
                // word ab cd, and "" gives an empty word.
                quoted = !quoted;
                ++i;
                continue;
            }
            // In code page 936 a second byte can have the value of a backslash, so it is copied
            // together with its lead byte and never reaches the backslash test.
            word += c;
            // The second byte of a double-byte character is never a quote or a blank.
            if (IsDBCSLeadByte(Byte(c)) && i + 1 < n)
                word += commandLine[++i];
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

}  // namespace plat
